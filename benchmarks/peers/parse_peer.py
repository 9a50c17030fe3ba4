#!/usr/bin/python3
"""The outside peer of the page's parse of an analyzer answer: numpy reads the same
100,001 complex points of text.

Usage: parse_peer.py [ROUNDS]   Prints the milliseconds of each round.
"""
import sys
import time

import numpy as np


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    i = np.arange(2 * 100001)
    answer = ",".join("%.9e" % v for v in np.sin(i) * 1e-3) + "\n"
    for _ in range(rounds):
        start = time.perf_counter()
        values = np.array(answer.strip().split(","), dtype=float)
        assert values.size == 2 * 100001
        print("%.3f" % ((time.perf_counter() - start) * 1e3))


if __name__ == "__main__":
    main()
