#!/usr/bin/python3
"""Writes plot_markers_numpy.json: marker cases for tst_VNAPlot with numpy as the oracle.

Each case is a random ascending axis with series 0, the limit lines and up to fifteen
max and user markers. Lines are read with numpy.interp. A max marker takes the axis
points of its band (f >= start, or f > start when the first axis frequency lies below
start; the walk ends at the first point above stop), the margin of each point
(v - hi when v > ref, else low - v) and keeps the first of the largest margins.

Run from this folder: /usr/bin/python3 make_plot_markers_numpy.py
"""
import json

import numpy as np


def band_indices(axis, start, stop):
    open_start = axis[0] < start
    picked = []
    for i, f in enumerate(axis):
        if (f <= start) if open_start else (f < start):
            continue
        if f > stop:
            break
        picked.append(i)
    return picked


def max_marker(case, start, stop):
    axis = np.array(case["axis"])
    series = np.array(case["series"])
    idx = band_indices(axis, start, stop)
    if not idx:
        return None
    bf = axis[idx]
    bv = series[idx]
    turn = case["mode"] == "turn"
    ref = np.zeros(len(idx)) if turn else np.interp(bf, axis, case["ref"])
    hi = np.interp(bf, axis, case["hi"])
    low = np.interp(bf, axis, case["low"])
    margin = np.where(bv > ref, bv - hi, low - bv)
    k = int(np.argmax(margin))  # the first of equal maxima
    f = bf[k]
    err = bv[k] - ref[k]
    line = low[k] if err < 0 else hi[k]
    if turn:
        value = np.interp(f, axis, case["meas"])
        reference = np.interp(f, axis, case["load"])
        limit = line
    else:
        value = bv[k]
        reference = ref[k]
        limit = line - ref[k]
    return [float(f), float(value), float(reference), float(err), float(limit)]


def user_marker(case, f):
    axis = np.array(case["axis"])
    f = min(f, axis[-1])
    f = max(f, axis[0])
    at = lambda line: float(np.interp(f, axis, line))
    if case["mode"] == "turn":
        value, reference = at(case["meas"]), at(case["load"])
        err = value - reference
        limit = at(case["hi"]) if at(case["series"]) >= 0 else at(case["low"])
    else:
        value, reference = at(case["series"]), at(case["ref"])
        err = value - reference
        limit = (at(case["low"]) if err < 0 else at(case["hi"])) - reference
    return [float(f), value, reference, err, limit]


def make_case(rng, mode, n, markers):
    axis = np.cumsum(rng.uniform(0.5, 5.0, n)) + rng.uniform(300, 400)  # MHz, above 0
    ref = rng.normal(0, 1, n)
    hi = ref + rng.uniform(0.5, 2.0, n)
    low = ref - rng.uniform(0.5, 2.0, n)
    series = ref + rng.normal(0, 1.5, n)
    case = {"mode": mode, "axis": axis.tolist(), "series": series.tolist(),
            "hi": hi.tolist(), "low": low.tolist(), "ref": ref.tolist(), "meas": [], "load": []}
    if mode == "turn":
        case["ref"] = []
        case["hi"] = rng.uniform(0.5, 2.0, n).tolist()
        case["low"] = (-rng.uniform(0.5, 2.0, n)).tolist()
        case["meas"] = rng.uniform(-180, 180, n).tolist()
        case["load"] = rng.uniform(-180, 180, n).tolist()
    lo, top = axis[0], axis[-1]
    span = top - lo
    bands = []
    for i in range(markers):
        a, b = sorted(rng.uniform(lo - 0.1 * span, top + 0.1 * span, 2))
        if i == 0:
            a, b = lo, top          # the whole axis, closed lower edge
        elif i == 1:
            a, b = axis[2], axis[5]  # band edges on axis points
        bands.append([float(a), float(b)])
    # User markers are placed with right edge -1: they must stay above it, or the
    # plot would take them for a max marker band.
    users = [float(f) for f in rng.uniform(lo - 0.2 * span, top + 0.2 * span, markers)]
    users[0] = float(axis[3])
    case["max_bands"] = bands
    case["user"] = users
    case["expected_max"] = [max_marker(case, a, b) for a, b in bands]
    case["expected_user"] = [user_marker(case, f) for f in users]
    return case


def main():
    rng = np.random.default_rng(20240611)
    cases = []
    for mode in ("ref", "turn"):
        for n, markers in ((8, 3), (40, 8), (300, 15)):
            cases.append(make_case(rng, mode, n, markers))
    with open("plot_markers_numpy.json", "w") as out:
        json.dump(cases, out, indent=None, separators=(",", ":"))
        out.write("\n")


if __name__ == "__main__":
    main()
