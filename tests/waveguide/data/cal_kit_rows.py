"""Band rows of every waveguide of a waveguides configuration file, worked out apart from the
program: for each WaveguidesRanges entry, the General calibration-kit items (or the list named
by the second argument) cut to the waveguide's band. Each sub-band between adjacent edges takes
the values of the last item covering it; a sub-band no item covers has no row. Prints one line
per waveguide: its name, a blank, its rows as [[lo,hi,v...],...] with numbers as "%.6g"."""
import sys
import xml.etree.ElementTree as ET
from decimal import Decimal


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return 0.0


def main(path, device=""):
    root = ET.parse(path).getroot()
    ranges = root.find("FrequencyRanges")
    items = []
    if ranges is not None:
        chosen = ranges.find("General")
        for child in ranges:
            if child.tag == device:
                chosen = child
        for item in (chosen if chosen is not None else []):
            values = [number(value.text) for value in item]
            items.append((number(item.get("start")), number(item.get("stop")), values))
    for entry in root.find("WaveguidesRanges"):
        # GHz to MHz in decimal, so that 8.2 GHz is exactly 8200 MHz.
        low = float(Decimal(entry.find("start").text.strip()) * 1000)
        high = float(Decimal(entry.find("stop").text.strip()) * 1000)
        edges = sorted({low, high} | {e for start, stop, _ in items for e in (start, stop) if low <= e <= high})
        rows = []
        for lo, hi in zip(edges, edges[1:]):
            covering = [values for start, stop, values in items if start <= lo and hi <= stop]
            if covering:
                rows.append("[" + ",".join("%.6g" % v for v in [lo, hi] + covering[-1]) + "]")
        print(entry.tag.replace("WGFlag", ""), "[" + ",".join(rows) + "]")


if __name__ == "__main__":
    main(*sys.argv[1:])
