#!/usr/bin/python3
"""Writes compare_skrf.json: reference values for the calibration comparison of tst_BaseAcmData.

Two random two-port 12-term calibrations A and B per point. scikit-rf embeds ideal short, open,
load and thru standards in error model B (what an analyzer with B's terms measures), corrects
them with A and solves a 12-term calibration on the corrected standards: its terms are the
residual error that remains when B's data are corrected with A's terms.

The file also holds the closed-form residual of the comparison, recomputed with numpy, for the
load match and transmission tracking, whose closed form is an approximation of the exact
residual; the script prints how far the approximation lies from the exact terms.

Run from this folder: /usr/bin/python3 make_compare_skrf.py
"""
import json
import warnings

import numpy as np

warnings.filterwarnings("ignore")
import skrf  # noqa: E402
from skrf.calibration import TwelveTerm  # noqa: E402

MEMBERS = ["edf", "esf", "elf", "erf", "etf", "edr", "esr", "elr", "err", "etr"]
SKRF = {
    "edf": "forward directivity", "esf": "forward source match", "elf": "forward load match",
    "erf": "forward reflection tracking", "etf": "forward transmission tracking",
    "edr": "reverse directivity", "esr": "reverse source match", "elr": "reverse load match",
    "err": "reverse reflection tracking", "etr": "reverse transmission tracking",
}


def random_terms(rng, n, spread):
    def small(scale):
        return scale * (rng.uniform(-1, 1, n) + 1j * rng.uniform(-1, 1, n))

    def tracking():
        return (1 + small(spread)) * np.exp(1j * rng.uniform(-np.pi, np.pi, n))

    return {"edf": small(0.05), "esf": small(0.1), "elf": small(0.1), "erf": tracking(), "etf": tracking(),
            "edr": small(0.05), "esr": small(0.1), "elr": small(0.1), "err": tracking(), "etr": tracking()}


def calibration(frequency, t):
    n = len(frequency)
    coefs = {SKRF[m]: t[m] for m in MEMBERS}
    coefs["forward isolation"] = np.zeros(n, complex)
    coefs["reverse isolation"] = np.zeros(n, complex)
    return TwelveTerm.from_coefs(frequency, coefs)


def standards(frequency):
    n = len(frequency)
    result = []
    for gamma in (-1.0, 1.0, 0.0):
        s = np.zeros((n, 2, 2), complex)
        s[:, 0, 0] = gamma
        s[:, 1, 1] = gamma
        result.append(skrf.Network(frequency=frequency, s=s))
    s = np.zeros((n, 2, 2), complex)
    s[:, 0, 1] = 1
    s[:, 1, 0] = 1
    result.append(skrf.Network(frequency=frequency, s=s))
    return result


def closed_form(a, b):
    """The comparison's own formulas, term for term, without the 1e-10 shift."""
    d1 = 1 - a["esf"] * (a["edf"] - b["edf"]) / a["erf"]
    d2 = 1 - a["esr"] * (a["edr"] - b["edr"]) / a["err"]
    x = (b["elf"] - b["esr"]) / (b["edr"] * (b["elf"] - b["esr"]) + b["err"])
    y = (b["elr"] - b["esf"]) / (b["edf"] * (b["elr"] - b["esf"]) + b["erf"])
    return {
        "edf": ((b["edf"] - a["edf"]) / a["erf"]) / d1,
        "esf": b["esf"] - a["esf"] * (b["erf"] / a["erf"]) / d1,
        "elf": b["elf"] - a["elf"] * (b["err"] / a["err"]) / d2,
        "erf": (b["erf"] / a["erf"]) / (d1 * d1),
        "etf": ((b["etf"] / a["etf"]) * (1 - b["edr"] * x) / (1 - a["edr"] * x)) / (d2 * d1),
        "edr": ((b["edr"] - a["edr"]) / a["err"]) / d2,
        "esr": b["esr"] - a["esr"] * (b["err"] / a["err"]) / d2,
        "elr": b["elr"] - (b["erf"] / a["erf"]) * a["elr"] / d1,
        "err": (b["err"] / a["err"]) / (d2 * d2),
        "etr": ((b["etr"] / a["etr"]) * (1 - y * b["edf"]) / (1 - y * a["edf"])) / (d2 * d1),
    }


def interleaved(z):
    return [float(v) for c in z for v in (c.real, c.imag)]


def main():
    rng = np.random.default_rng(40212)
    n = 16
    frequency = skrf.Frequency(1, n, n, unit="GHz")
    # Calibrations close to each other, as a module's calibrations are, and far apart.
    cases = []
    for name, spread in (("close", 0.02), ("apart", 0.3)):
        a = random_terms(rng, n, spread)
        b = {m: a[m] + (rng.uniform(-1, 1, n) + 1j * rng.uniform(-1, 1, n)) * spread * 0.1 for m in MEMBERS}
        ideals = standards(frequency)
        measured = [calibration(frequency, b).embed(s) for s in ideals]
        corrected = [calibration(frequency, a).apply_cal(m) for m in measured]
        solved = TwelveTerm(measured=corrected, ideals=ideals, n_thrus=1)
        exact = {m: solved.coefs[SKRF[m]] for m in MEMBERS}
        formula = closed_form(a, b)
        for m in ("elf", "elr", "etf", "etr"):
            dev = np.abs(formula[m] - exact[m])
            print(f"{name}: {m} closed form - exact residual: largest |difference| {np.max(dev):.3g}, "
                  f"largest |exact| {np.max(np.abs(exact[m])):.3g}, "
                  f"largest dB difference {np.max(np.abs(20 * np.log10(np.abs(formula[m]) / np.abs(exact[m])))):.3g}")
        for m in ("edf", "esf", "erf", "edr", "esr", "err"):
            dev = np.max(np.abs(formula[m] - exact[m]) / np.maximum(np.abs(exact[m]), 1e-300))
            assert dev < 1e-9, (name, m, dev)
        cases.append({
            "name": name,
            "a": {m: interleaved(a[m]) for m in MEMBERS},
            "b": {m: interleaved(b[m]) for m in MEMBERS},
            "exact": {m: interleaved(exact[m]) for m in MEMBERS},
            "formula": {m: interleaved(formula[m]) for m in MEMBERS},
        })
    with open("compare_skrf.json", "w") as f:
        json.dump({"cases": cases}, f)


if __name__ == "__main__":
    main()
