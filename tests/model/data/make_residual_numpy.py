#!/usr/bin/python3
"""Writes residual_numpy.json: reference values for tst_VNAMathBudgets and tst_VNAModelResidual,
computed with numpy.

- the three uncertainty budgets term by term from their tables (contributions in dB turned
  into L(x) = 1 - 10^(-x/20) or P(x) = 10^(-x/20), rectangular terms divided by sqrt(3),
  normal half-widths of 0.5, twice the root sum of squares);
- the residuals of random complex two-port calibrations: 20*log10|(a - b)/c + 1e-10|,
  20*log10|a - b + 1e-10|, 20*log10|b/a| and 20*log10|b/a - 1|.

Run from this folder: /usr/bin/python3 make_residual_numpy.py
"""
import json

import numpy as np

SQRT3 = np.sqrt(3.0)


def L(x):
    return 1 - 10 ** (-x / 20)


def P(x):
    return 10 ** (-x / 20)


def listed(a):
    return [float(v) for v in np.asarray(a, dtype=float).ravel()]


def interleaved(z):
    return [float(v) for c in z for v in (c.real, c.imag)]


def db(z):
    return 20 * np.log10(np.abs(z))


def main():
    rng = np.random.default_rng(7115)
    out = {"transmission": [], "reflection": [], "calibrations": []}

    n = 60
    args = {"mg": rng.uniform(-80, 0, n), "linear": rng.uniform(20, 60, n), "isolation": rng.uniform(60, 140, n),
            "tracenoise": rng.uniform(30, 70, n), "cable": rng.uniform(30, 70, n), "ambient": rng.uniform(30, 70, n),
            "conrep": rng.uniform(30, 70, n), "es": rng.uniform(20, 50, n), "el": rng.uniform(20, 50, n),
            "et": rng.uniform(20, 60, n)}
    s = 10 ** (args["mg"] / 20)
    terms = [0.5 * L(args["et"]), 0.5 * L(args["linear"]), P(args["isolation"]) / (s * SQRT3), 0.5 * L(args["cable"]),
             L(args["ambient"]) / SQRT3, 0.5 * L(args["tracenoise"]), 0.5 * L(args["conrep"]),
             0.5 * s ** 2 * P(args["es"]) * P(args["el"])]
    out["transmission"] = {k: listed(v) for k, v in args.items()}
    out["transmission"]["out"] = listed(2 * np.sqrt(sum(t ** 2 for t in terms)))

    args = {"mg": rng.uniform(-60, 0, n), "ed": rng.uniform(20, 60, n), "es": rng.uniform(20, 50, n),
            "er": rng.uniform(20, 60, n), "ambient": rng.uniform(30, 70, n), "sysrep": rng.uniform(30, 70, n),
            "conrep": rng.uniform(30, 70, n)}
    g = 10 ** (args["mg"] / 20)
    terms = [0.5 * g ** 2 * P(args["es"]), 0.5 * g * L(args["er"]), P(args["ambient"]) / SQRT3,
             0.5 * P(args["sysrep"]), 0.5 * P(args["conrep"]), 0.5 * P(args["ed"])]
    out["reflection"] = {k: listed(v) for k, v in args.items()}
    out["reflection"]["out"] = listed(2 * np.sqrt(sum(t ** 2 for t in terms)))

    points = 41
    for _ in range(2):
        cal = {}
        for set_ in "12":
            for d in "FR":
                cal["ED" + d + set_] = rng.normal(0, 0.02, points) + 1j * rng.normal(0, 0.02, points)
                cal["ES" + d + set_] = rng.normal(0, 0.05, points) + 1j * rng.normal(0, 0.05, points)
                cal["EL" + d + set_] = rng.normal(0, 0.05, points) + 1j * rng.normal(0, 0.05, points)
                cal["ER" + d + set_] = rng.uniform(0.8, 1.2, points) * np.exp(1j * rng.uniform(-np.pi, np.pi, points))
                cal["ET" + d + set_] = rng.uniform(0.8, 1.2, points) * np.exp(1j * rng.uniform(-np.pi, np.pi, points))
        res = {}
        for d in "FR":
            res["eED" + d] = db((cal["ED" + d + "1"] - cal["ED" + d + "2"]) / cal["ER" + d + "1"] + 1e-10)
            res["eES" + d] = db(cal["ES" + d + "1"] - cal["ES" + d + "2"] + 1e-10)
            res["eEL" + d] = db(cal["EL" + d + "1"] - cal["EL" + d + "2"] + 1e-10)
            res["eER" + d + "_abs"] = db(cal["ER" + d + "2"] / cal["ER" + d + "1"])
            res["eER" + d] = db(cal["ER" + d + "2"] / cal["ER" + d + "1"] - 1)
            res["eET" + d + "_abs"] = db(cal["ET" + d + "2"] / cal["ET" + d + "1"])
        out["calibrations"].append({"frequency": listed(np.linspace(100, 500, points)),
                                    "terms": {k: interleaved(v) for k, v in cal.items()},
                                    "residuals": {k: listed(v) for k, v in res.items()}})

    with open("residual_numpy.json", "w") as fh:
        json.dump(out, fh, separators=(",", ":"))
        fh.write("\n")


if __name__ == "__main__":
    main()
