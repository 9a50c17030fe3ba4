#!/usr/bin/python3
"""Writes accuracy_blocks_numpy.json: the reflection and transmission accuracy curves of random
coefficient sets, computed with numpy, for tst_ReflectionAccuracy and tst_TransmissionAccuracy2.

Reflection (one case per set): a residual-parameter table of two rows [start, stop, ten linear
values], the block's band (2 reads past the last row, so the last row), a linear and a dB axis,
and worst-point and limit records [ed, es, er] (dB) for bands 0 to band.
- table terms D = |c0|, S = |c1|, R = |c4| of the band's row; limit terms |10^(ed/20)|,
  |10^(es/20)|, |1 - 10^(er/20)|; point terms |10^(ed/20)|, |10^(es/20)|, |10^(er/20)|;
- linear curve | |x|*r + d + x^2*s |; with G = 10^(x/20), c = (|G|*r + d + G^2*s) / G,
  dB = -20*log10(1 - c), degrees = asin(c) in degrees + 1.

Transmission (one case per set): a grid (MHz), "ET" bands, residual rows looked up by frequency
(the first row holding f: f <= stop and (f > start, or the first row and f == start)),
calibration power, forward and reverse noise floors, the IF bandwidth, the block's band and the
worst-point vectors of every band.
- table mode at the first grid frequency above the start of the band, result mode at
  freq_points[band]; K = c3, E = c5, phase = c9, PW = power;
- N = 10^((20*log10(E) + 10 - PW + 10*log10(ifbw)) / 20), Np the same with the noise floor
  (dB) in place of 20*log10(E), from S21 for port 0 and S12 for port 1;
- tracking: table K, limit 1 - 10^(-EtLim/20), point 1 - 10^(-EtData/20);
- with X = 10^(x/20), c = n / X + t, dB = -20*log10(1 - c), degrees = asin(c) in degrees + phase.

NaN is written null, the infinities "inf" and "-inf".

Run from this folder: /usr/bin/python3 make_accuracy_blocks_numpy.py
"""
import json

import numpy as np


def number(v):
    v = float(v)
    if np.isnan(v):
        return None
    if np.isinf(v):
        return "inf" if v > 0 else "-inf"
    return v


def listed(a):
    return [number(v) for v in np.atleast_1d(np.asarray(a, dtype=float)).ravel()]


def db_curve(c):
    with np.errstate(invalid="ignore", divide="ignore"):
        return -20 * np.log10(1 - c)


def deg_curve(c, addend):
    with np.errstate(invalid="ignore"):
        return np.degrees(np.arcsin(c)) + addend


def reflection_curves(lin_axis, log_axis, d, s, r):
    g = 10 ** (log_axis / 20)
    c = (np.abs(g) * r + d + g ** 2 * s) / g
    return {"lin": listed(np.abs(np.abs(lin_axis) * r + d + lin_axis ** 2 * s)),
            "db": listed(db_curve(c)), "deg": listed(deg_curve(c, 1.0))}


def reflection_case(rng, band):
    rows = []
    for k in range(2):
        values = rng.uniform(0.001, 0.05, 10) * rng.choice([-1, 1], 10)
        rows.append([100.0 * k, 100.0 * (k + 1)] + [float(v) for v in values])
    row = rows[min(band, len(rows) - 1)]
    lin_axis = np.concatenate([[-0.5, 0.0], np.sort(rng.uniform(0.0, 1.0, 6))])
    log_axis = np.concatenate([np.arange(-40.0, 0.1, 5.0), [rng.uniform(-30.0, 0.0)]])
    points = [[rng.uniform(-60, -30), rng.uniform(-50, -25), rng.uniform(-50, -25)] for _ in range(band + 1)]
    limits = [[rng.uniform(-45, -30), rng.uniform(-40, -25), rng.uniform(0.02, 0.3)] for _ in range(band + 1)]
    p, lim = points[band], limits[band]
    return {
        "rows": rows,
        "band": band,
        "lin_axis": listed(lin_axis),
        "log_axis": listed(log_axis),
        "points": points,
        "limits": limits,
        "table": reflection_curves(lin_axis, log_axis, abs(row[2]), abs(row[3]), abs(row[6])),
        "limit": reflection_curves(lin_axis, log_axis, abs(10 ** (lim[0] / 20)), abs(10 ** (lim[1] / 20)),
                                   abs(1 - 10 ** (lim[2] / 20))),
        "point": reflection_curves(lin_axis, log_axis, abs(10 ** (p[0] / 20)), abs(10 ** (p[1] / 20)),
                                   abs(10 ** (p[2] / 20))),
    }


def first_value(f, rows, column):
    for k, row in enumerate(rows):
        if f <= row[1] and (f > row[0] or (k == 0 and f == row[0])):
            return row[column]
    return np.nan


def cut_rows(rng, low, high, count, values):
    """count rows [start, stop, value...] over [low, high] at random cuts."""
    cuts = np.concatenate([[low], np.sort(rng.uniform(low, high, count - 1)), [high]])
    return [[float(cuts[k]), float(cuts[k + 1])] + [float(v) for v in values(k)] for k in range(count)]


def transmission_curves(axis, n, t, phase):
    c = n / 10 ** (axis / 20) + t
    return {"db": listed(db_curve(c)), "deg": listed(deg_curve(c, phase))}


def transmission_case(rng):
    grid = np.sort(rng.uniform(10.0, 9000.0, 40))
    et_bands = [[10.0, 3000.0], [3000.0, 6000.0], [6000.0, 9000.0]]
    band = int(rng.integers(0, 3))
    residual = cut_rows(rng, 10.0, 9000.0, 4, lambda k: np.concatenate(
        [rng.uniform(0.001, 0.05, 3), [rng.uniform(0.001, 0.02)], [rng.uniform(0.001, 0.05)],
         [10 ** rng.uniform(-7, -5)], rng.uniform(0.001, 0.05, 3), [rng.uniform(0.0, 0.5)]]))
    power = cut_rows(rng, 10.0, 9000.0, 3, lambda k: [rng.uniform(-10.0, 5.0)])
    s21 = cut_rows(rng, 10.0, 9000.0, 3, lambda k: [rng.uniform(-120.0, -90.0)])
    s12 = cut_rows(rng, 10.0, 9000.0, 2, lambda k: [rng.uniform(-120.0, -90.0)])
    ifbw = float(rng.choice([1.0, 10.0, 100.0, 1000.0]))
    freq_points, et_data, et_lim = [], [], []
    for start, stop in et_bands:
        inside = grid[(grid > start) & (grid <= stop)]
        freq_points.append(float(rng.choice(inside)))
        et_data.append(rng.uniform(-0.1, 0.1))
        et_lim.append(rng.uniform(0.02, 0.2))
    axis = np.concatenate([np.arange(-80.0, 0.1, 10.0), [rng.uniform(-60.0, 0.0)]])

    def noise(level, pw):
        return 10 ** ((level + 10 - pw + 10 * np.log10(ifbw)) / 20)

    f = float(grid[grid > et_bands[band][0]][0])
    k, e, ph = (first_value(f, residual, 2 + c) for c in (3, 5, 9))
    table = transmission_curves(axis, noise(20 * np.log10(e), first_value(f, power, 2)), k, ph)

    fr = freq_points[band]
    e, ph, pw = first_value(fr, residual, 7), first_value(fr, residual, 11), first_value(fr, power, 2)
    limit = transmission_curves(axis, noise(20 * np.log10(e), pw), 1 - 10 ** (-et_lim[band] / 20), ph)
    tp = 1 - 10 ** (-et_data[band] / 20)
    point = [transmission_curves(axis, noise(first_value(fr, floor, 2), pw), tp, ph) for floor in (s21, s12)]
    return {
        "grid": listed(grid),
        "et_bands": et_bands,
        "band": band,
        "residual": residual,
        "power": power,
        "s21": s21,
        "s12": s12,
        "ifbw": ifbw,
        "freq_points": freq_points,
        "points": et_data,
        "limits": et_lim,
        "axis": listed(axis),
        "table": table,
        "limit": limit,
        "point": point,
    }


def main():
    rng = np.random.default_rng(20261217)
    out = {
        "reflection": [reflection_case(rng, band) for band in (0, 1, 2, 1)],
        "transmission": [transmission_case(rng) for _ in range(4)],
    }
    with open("accuracy_blocks_numpy.json", "w") as fh:
        json.dump(out, fh)
        fh.write("\n")


if __name__ == "__main__":
    main()
