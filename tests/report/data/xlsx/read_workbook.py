"""Reads an xlsx workbook back for the export's tests and prints what they check as JSON.

Values, fonts, alignment, merged ranges, sheet order and tab selection come from openpyxl;
column widths and the overlap checks from the sheets' own XML, which xmllint must also accept.
"""
import json
import re
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils import range_boundaries

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"


def overlapping(ranges):
    boxes = [range_boundaries(r) for r in ranges]
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]:
                return True
    return False


def sheet_files(archive):
    """Sheet name -> the part holding its XML, in workbook order."""
    book = ET.fromstring(archive.read("xl/workbook.xml"))
    rels = ET.fromstring(archive.read("xl/_rels/workbook.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in rels}
    return {s.get("name"): "xl/" + targets[s.get(REL)] for s in book.find("m:sheets", NS)}


def main(path):
    result = {"sheets": [], "active": None, "selected": [], "cells": {}, "merged": {}, "widths": {},
              "columnOverlap": {}, "mergeOverlap": {}, "xmllint": [], "sheetXml": {}}
    book = openpyxl.load_workbook(path)
    result["sheets"] = book.sheetnames
    result["active"] = book.active.title if book.active is not None else None
    for sheet in book.worksheets:
        if sheet.sheet_view.tabSelected:
            result["selected"].append(sheet.title)
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                cells[cell.coordinate] = {"value": cell.value, "type": cell.data_type, "bold": bool(cell.font.b),
                                          "horizontal": cell.alignment.horizontal,
                                          "vertical": cell.alignment.vertical}
        result["cells"][sheet.title] = cells
        result["merged"][sheet.title] = sorted(str(r) for r in sheet.merged_cells.ranges)

    with zipfile.ZipFile(path) as archive:
        for name, part in sheet_files(archive).items():
            data = archive.read(part)
            result["sheetXml"][name] = data.decode("utf-8")
            lint = subprocess.run(["xmllint", "--noout", "-"], input=data, capture_output=True)
            if lint.returncode != 0:
                result["xmllint"].append(name + ": " + lint.stderr.decode("utf-8", "replace"))
            root = ET.fromstring(data)
            widths = {}
            spans = []
            for col in root.iter("{%s}col" % NS["m"]):
                low, high = int(col.get("min")), int(col.get("max"))
                spans.append((low, high))
                for column in range(low, high + 1):
                    widths[str(column)] = float(col.get("width"))
            result["widths"][name] = widths
            spans.sort()
            result["columnOverlap"][name] = any(b[0] <= a[1] for a, b in zip(spans, spans[1:]))
            merges = [m.get("ref") for m in root.iter("{%s}mergeCell" % NS["m"])]
            result["mergeOverlap"][name] = overlapping(merges)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
