"""Checks a rewritten report configuration apart from the program: every text holding a table
(a "[") parses as JSON once wrapped in brackets (so the forms without outer brackets count too),
no text holds nan or inf, and every number of a table written without blanks reads back to the
same text in C's "%.6g" (or, in an attenuator table, "%.10f"). Prints one line per fault and
exits 1 when there is any."""
import json
import re
import sys
import xml.etree.ElementTree as ElementTree

NUMBER = re.compile(r"-?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?")
NOT_FINITE = re.compile(r"\b(?:nan|inf|infinity)\b", re.IGNORECASE)


def faults(path):
    for element in ElementTree.parse(path).getroot().iter():
        text = (element.text or "").strip()
        if NOT_FINITE.search(text):
            yield "%s: not a finite number: %s" % (element.tag, text)
        if "[" not in text:
            continue
        try:
            json.loads("[" + text + "]")
        except ValueError as error:
            yield "%s: not JSON (%s): %s" % (element.tag, error, text)
            continue
        if " " in text:
            continue  # as authored, not as written by the rewrite
        for number in NUMBER.findall(text):
            fixed = re.fullmatch(r"-?\d+\.\d{10}", number) is not None
            written = "%.10f" % float(number) if fixed else "%.6g" % float(number)
            if written != number:
                yield "%s: %s is written %s by C" % (element.tag, number, written)


def main():
    found = list(faults(sys.argv[1]))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
