"""Error terms of the waveguide transmission test, worked out apart from the program.
Reads lines from standard input and prints one line of numbers (repr) per line:
  kit c1 c2 c4     -> e f g   (e = 1 - 10^(-c4/20), f = 10^(-c1/20), g = 10^(-c2/20))
  noise B P        -> h       (receiver noise -133 dBm/Hz over B Hz, +10 dB, relative to P dBm)
  residual r8      -> h       (10 dB above the residual term |r8|)"""
import sys

import numpy as np


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        values = np.array([float(w) for w in words[1:]], dtype=np.float64)
        if words[0] == "kit":
            c1, c2, c4 = values
            out = [1.0 - np.power(10.0, -c4 / 20.0), np.power(10.0, -c1 / 20.0), np.power(10.0, -c2 / 20.0)]
        elif words[0] == "noise":
            bandwidth, power = values
            noise_dbm = -133.0 + 10.0 * np.log10(bandwidth)
            out = [np.power(10.0, (noise_dbm + 10.0 - power) / 20.0)]
        elif words[0] == "residual":
            out = [np.power(10.0, (10.0 + 20.0 * np.log10(np.abs(values[0]))) / 20.0)]
        else:
            sys.exit("unknown line: " + line)
        print(" ".join(repr(float(v)) for v in out))


if __name__ == "__main__":
    main()
