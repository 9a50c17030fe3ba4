#!/usr/bin/python3
"""Writes dut_numpy.json: reference values for tst_DutAcm, computed with numpy.

A reference two-port on a coarse grid and a measurement on a finer grid inside it; the
reference magnitudes are put onto the measured grid with numpy.interp, and the deviation
curves are 20*log10|m - r| (S11, S22) and 20*log10|m / r| (S21, S12).

Run from this folder: /usr/bin/python3 make_dut_numpy.py
"""
import json

import numpy as np

KEYS = ["S11amp", "S21amp", "S12amp", "S22amp"]


def listed(v):
    return [float(x) for x in v]


def main():
    rng = np.random.default_rng(46213)
    ref_f = np.linspace(1e9, 5e9, 5)
    meas_f = np.linspace(1.2e9, 5e9, 17)
    reference = {"frequency": listed(ref_f)}
    measured = {"frequency": listed(meas_f)}
    for k in KEYS:
        low = k in ("S11amp", "S22amp")
        reference[k] = listed(rng.uniform(0.01, 0.1, 5) if low else rng.uniform(0.5, 0.9, 5))
        measured[k] = listed(rng.uniform(0.01, 0.1, 17) if low else rng.uniform(0.5, 0.9, 17))
    on_grid = {k: np.interp(meas_f, ref_f, reference[k]) for k in KEYS}
    m = {k: np.asarray(measured[k]) for k in KEYS}
    curves = {
        "S11": listed(20 * np.log10(np.abs(m["S11amp"] - on_grid["S11amp"]))),
        "S22": listed(20 * np.log10(np.abs(m["S22amp"] - on_grid["S22amp"]))),
        "S21": listed(20 * np.log10(np.abs(m["S21amp"] / on_grid["S21amp"]))),
        "S12": listed(20 * np.log10(np.abs(m["S12amp"] / on_grid["S12amp"]))),
    }
    with open("dut_numpy.json", "w") as f:
        json.dump({"reference": reference, "measured": measured, "curves": curves}, f)


if __name__ == "__main__":
    main()
