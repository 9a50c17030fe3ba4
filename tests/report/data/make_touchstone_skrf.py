#!/usr/bin/python3
"""Writes the scikit-rf reference of tst_VNALoadFileTouchstone.

- skrf/: Touchstone files that scikit-rf writes, one- and two-port, in DB, MA and RI, with
  frequencies in Hz, kHz, MHz and GHz;
- touchstone_skrf.json: for those files and for every one- and two-port file of touchstone/,
  the point count and, on up to about 50 points each, the frequency in Hz and every S-parameter
  as scikit-rf reads it: dB, magnitude, angle in degrees, real and imaginary part.

Run from this folder: /usr/bin/python3 make_touchstone_skrf.py
"""
import glob
import json
import os

import numpy as np
import skrf

PAIRS = {"S11": (0, 0), "S21": (1, 0), "S12": (0, 1), "S22": (1, 1)}


def listed(a):
    return [None if np.isnan(v) else ("inf" if v == np.inf else "-inf" if v == -np.inf else float(v))
            for v in a]


def write_generated():
    rng = np.random.default_rng(12107)
    os.makedirs("skrf", exist_ok=True)
    for unit, start, stop in (("hz", 1e3, 9e8), ("khz", 10.0, 2.0e6), ("mhz", 0.3, 8500.0), ("ghz", 0.01, 67.0)):
        for ports in (1, 2):
            f = skrf.Frequency(start, stop, 7, unit=unit)
            s = rng.uniform(-1, 1, (7, ports, ports)) + 1j * rng.uniform(-1, 1, (7, ports, ports))
            net = skrf.Network(frequency=f, s=s, z0=50)
            for form in ("db", "ma", "ri"):
                net.name = "skrf_%s_%s_%dport" % (form, unit, ports)
                net.write_touchstone(dir="skrf", form=form)


def reference(path):
    net = skrf.Network(path)
    n = len(net.f)
    idx = sorted(set(list(range(0, n, max(1, n // 50))) + [n - 1]))
    entry = {"points": n, "ports": net.nports, "index": idx, "f": listed(net.f[idx])}
    for name, (i, j) in PAIRS.items():
        if i >= net.nports or j >= net.nports:
            continue
        entry[name] = {
            "db": listed(net.s_db[idx, i, j]),
            "mag": listed(net.s_mag[idx, i, j]),
            "deg": listed(net.s_deg[idx, i, j]),
            "re": listed(net.s_re[idx, i, j]),
            "im": listed(net.s_im[idx, i, j]),
        }
    return entry


def main():
    write_generated()
    files = sorted(glob.glob("skrf/*.s[12]p"))
    files += sorted(p for p in glob.glob("touchstone/*") if p.lower().endswith((".s1p", ".s2p")))
    out = {p: reference(p) for p in files}
    with open("touchstone_skrf.json", "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
