#!/usr/bin/python3
"""The outside peer of the report save: Python's xml.etree copies a parsed report,
serialises it, writes it and syncs it to disk, as the saver copies, writes and commits.

Usage: save_peer.py REPORT [ROUNDS]   (REPORT: the 20 MB report bench_VNAConfig leaves)
Prints the milliseconds of each round.
"""
import copy
import os
import sys
import tempfile
import time
import xml.etree.ElementTree as ET


def main():
    tree = ET.parse(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "report.orf")
        for _ in range(rounds):
            start = time.perf_counter()
            root = copy.deepcopy(tree.getroot())
            data = ET.tostring(root, encoding="utf-8")
            with open(path, "wb") as out:
                out.write(data)
                out.flush()
                os.fsync(out.fileno())
            print("%.3f" % ((time.perf_counter() - start) * 1e3))


if __name__ == "__main__":
    main()
