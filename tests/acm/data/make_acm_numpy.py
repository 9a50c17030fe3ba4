#!/usr/bin/python3
"""Writes acm_numpy.json: reference values for tst_BaseAcmData and tst_AcmLimit, computed with numpy.

- "uncertainty": a module calibration A and a reference B; the residual of B seen through A
  (the closed form of the comparison plus 1e-10 on each real part), as 20*log10|z| and
  angle(z) in degrees.
- "stability": three module calibrations; per point the worst of the pairs (1,2), (1,3), (2,3):
  the greatest dB value for ED and ES, the dB value of greatest magnitude for ER, EL and ET.
- "worst": random curves of two ports against a banded limit of each type, with the worst
  point of every band found by a plain walk over the points (see worst_points).

Run from this folder: /usr/bin/python3 make_acm_numpy.py
"""
import json

import numpy as np

from make_compare_skrf import MEMBERS, closed_form, interleaved, random_terms

TERMS = {"edf": ("ED", 0), "esf": ("ES", 0), "elf": ("EL", 0), "erf": ("ER", 0), "etf": ("ET", 0),
         "edr": ("ED", 1), "esr": ("ES", 1), "elr": ("EL", 1), "err": ("ER", 1), "etr": ("ET", 1)}


def residual(a, b):
    return {m: v + 1e-10 for m, v in closed_form(a, b).items()}


def db(z):
    return 20 * np.log10(np.abs(z))


def listed(v):
    return [float(x) for x in v]


def band_of(bands, f):
    for j, (start, stop) in enumerate(bands):
        if f <= stop and (f > start or (j == 0 and f == start)):
            return j
    return -1


def worst_points(kind, bands, lower, upper, grid, series):
    """One record per band: the worst point over both curves and whether every point lies within."""
    records = []
    for j in range(len(bands)):
        points = [i for i, f in enumerate(grid) if band_of(bands, f) == j]
        if kind == 0:
            outside = [(v[i] - upper[j], k, i) for k, v in enumerate(series) for i in points if v[i] > upper[j]]
            if outside:
                # the farthest point above the limit, the first of equal ones
                d, k, i = max(outside, key=lambda t: (t[0], -t[1], -t[2]))
            else:
                d, k, i = min(((upper[j] - v[i], k, i) for k, v in enumerate(series) for i in points))
            records.append({"band": j, "res": series[k][i], "freq": grid[i], "ver": 0.0 if outside else 1.0})
        else:
            def margin(v):
                if v > upper[j] or v < lower[j]:
                    return max(v - upper[j], lower[j] - v)
                return v - upper[j] if v > 0 else lower[j] - v

            m, k, i = max(((margin(v[i]), k, i) for k, v in enumerate(series) for i in points),
                          key=lambda t: (t[0], -t[1], -t[2]))
            records.append({"band": j, "res": series[k][i], "freq": grid[i], "ver": 0.0 if m > 0 else 1.0})
    return records


def main():
    rng = np.random.default_rng(45212)
    out = {}
    n = 40

    a = random_terms(rng, n, 0.05)
    b = {m: a[m] + (rng.uniform(-1, 1, n) + 1j * rng.uniform(-1, 1, n)) * 0.01 for m in MEMBERS}
    r = residual(a, b)
    out["uncertainty"] = {
        "a": {m: interleaved(a[m]) for m in MEMBERS}, "b": {m: interleaved(b[m]) for m in MEMBERS},
        "db": {m: listed(db(r[m])) for m in MEMBERS},
        "phase": {m: listed(np.degrees(np.angle(r[m]))) for m in MEMBERS},
    }

    cals = [random_terms(rng, n, 0.02) for _ in range(3)]
    pairs = [(0, 1), (0, 2), (1, 2)]
    worst = {}
    for m in MEMBERS:
        curves = np.array([db(residual(cals[p], cals[q])[m]) for p, q in pairs])
        signed = TERMS[m][0] in ("ED", "ES")
        pick = np.argmax(curves if signed else np.abs(curves), axis=0)
        worst[m] = listed(curves[pick, np.arange(n)])
    out["stability"] = {"calibrations": [{m: interleaved(c[m]) for m in MEMBERS} for c in cals], "worst": worst}

    grid = list(np.linspace(1e6, 40e6, n))
    bands = [(1e6, 12e6), (12e6, 25e6), (25e6, 40e6)]
    series = [listed(rng.normal(-42, 2.0, n)), listed(rng.normal(-42, 2.0, n))]
    upper0 = [-38.0, -40.0, -44.0]
    limit0 = [x for (s, e), u in zip(bands, upper0) for x in (s, e, u)]
    twoside = [listed(rng.normal(0, 0.3, n)), listed(rng.normal(0, 0.3, n))]
    lower2, upper2 = [-0.8, -0.4, 0.1], [0.8, 0.5, 0.6]
    limit2 = [x for (s, e), lo, hi in zip(bands, lower2, upper2) for x in (s, e, lo, hi)]
    out["worst"] = {
        "grid": listed(grid),
        "type0": {"limit": limit0, "series": series, "records": worst_points(0, bands, None, upper0, grid, series)},
        "type2": {"limit": limit2, "series": twoside,
                  "records": worst_points(2, bands, lower2, upper2, grid, twoside)},
    }
    with open("acm_numpy.json", "w") as f:
        json.dump(out, f)


if __name__ == "__main__":
    main()
