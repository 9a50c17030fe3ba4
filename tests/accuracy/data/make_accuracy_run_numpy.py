#!/usr/bin/python3
"""Writes accuracy_run_numpy.json: the reference files and the corrected measurements of a
two-port accuracy test (two attenuators, one short, 101 points) and of the high- and
low-reflection page (two shorts), and the result rows of the attenuators' transmission,
the low reflection and the shorts, computed with numpy, for tst_AccuracyTestReferences and
tst_HighLowReflectionTest.

- The devices are smooth functions of frequency; a reference file holds them at 21
  frequencies from 200 to 2000 MHz, phases wrapped into (-180, 180]; the measurements are
  the same functions on the 101-point grid (100 to 2100 MHz) with small deviations, and
  one point well outside the limits.
- A reference on the grid: numpy.interp of the magnitude, and of the phase after
  numpy.unwrap(period=360) along the file.
- Limit lines, phase deviations and rows as in ../../results/data/make_reflection_blocks_numpy.py,
  whose functions are used here: the transmission per direction, the low reflection at
  port 0 (its phase difference folded by whole turns), the shorts (phase aligned by whole
  turns, then every point's difference brought into [-180, 180]); the shorts of the high-
  and low-reflection page in the linear format.

Run from this folder: /usr/bin/python3 make_accuracy_run_numpy.py
"""
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "results", "data"))
from make_reflection_blocks_numpy import (  # noqa: E402
    deviation, linear, listed, magnitude_lines, reflection_error, rows_of, transmission_error)

GRID = 100.0 + 20.0 * np.arange(101)
FILE = 100.0 + 100.0 * np.arange(21)
BANDS = [[100, 1100], [1100, 2100]]
SETTINGS = [[100, 1100, 51, -10, 1000], [1100, 2100, 50, 0, 100]]
RESIDUAL = [[100, 1100, 0.001, 0.004, 0.005, 0.002, 0.003, 1e-5, 0.001, 0.2, 0.01, 0.1],
            [1100, 2100, 0.0015, 0.006, 0.007, 0.003, 0.004, 2e-5, 0.002, 0.3, 0.02, 0.15]]
KIT = {"ED": [[100, 2100, 50]], "ES": [[100, 2100, 40]], "EL": [[100, 2100, 40]], "ER": [[100, 2100, 0.02]],
       "ET": [[100, 2100, 0.03]]}
ATTEN_UNC = [[100, 1100, 0.002, 0.05, 0.4], [1100, 2100, 0.003, 0.08, 0.6]]
SHORT_UNC = [[[100, 1100, 0.01, 1.0], [1100, 2100, 0.02, 1.5]],
             [[100, 1100, 0.015, 1.2], [1100, 2100, 0.025, 1.8]]]
LOW_LIMIT = -40.0


def wrap(ph):
    return np.degrees(np.arctan2(np.sin(np.radians(ph)), np.cos(np.radians(ph))))


def truth(f):
    return {
        "s11mg": -30 + 2 * np.sin(f / 300), "s11ph": 60 - 0.5 * f,
        "s21mg": -20 - 0.0004 * f, "s21ph": 5 - 0.3 * f,
        "s12mg": -20.02 - 0.0004 * f, "s12ph": 4 - 0.3 * f,
        "s22mg": -32 + np.cos(f / 400), "s22ph": -20 - 0.45 * f,
    }


def short_truth(f, level):
    if level == 0:
        return {"mg": -0.4 - 0.0002 * f, "ph": 178 - 0.4 * f}
    return {"mg": -0.05 - 0.0001 * f, "ph": 175 - 0.35 * f}


def on_grid(values, phase):
    v = np.asarray(values, dtype=float)
    if phase:
        v = np.unwrap(v, period=360)
    return np.interp(GRID, FILE, v)


def file_lists(d):
    return {k: listed(wrap(v) if k.endswith("ph") else v) for k, v in d.items()}


def three_limit_rows(traces, values, lines):
    def margin(t, j):
        v = values[t][j]
        if np.isnan(lines["upper"][j]) or np.isnan(lines["lower"][j]):
            return np.nan
        return v - lines["upper"][j] if v > lines["nominal"][j] else lines["lower"][j] - v

    def row(m, t, j):
        n = lines["nominal"][j]
        return {"port": t, "point": j, "hi": lines["upper"][j] - n, "lo": lines["lower"][j] - n,
                "res": values[t][j] - n, "ver": "pass" if m <= 0 else "fail"}

    return rows_of(GRID, BANDS, traces, values, margin, row)


def two_limit_rows(traces, values, hi, lo):
    def margin(t, j):
        return max(values[t][j] - hi[j], lo[j] - values[t][j])

    def row(m, t, j):
        v = values[t][j]
        return {"port": t, "point": j, "hi": hi[j], "lo": lo[j], "res": v,
                "ver": "pass" if lo[j] <= v <= hi[j] else "fail"}

    return rows_of(GRID, BANDS, traces, values, margin, row)


def lines_array(lines):
    return {k: np.array([np.nan if v is None else (-np.inf if v == "-inf" else (np.inf if v == "inf" else v))
                         for v in lines[k]]) for k in lines}


def align_by_turns(u, reference):
    distance = u[0] - reference
    if abs(distance) <= 180:
        return u
    turns = math.ceil((abs(distance) - 180) / 360)
    return u + (-360.0 if distance > 0 else 360.0) * turns


def fold_by_turns(d):
    out = d.copy()
    for i, x in enumerate(out):
        if x > 0 and np.isfinite(x):
            k = math.trunc((x + 90) / 360)
            if k >= 1:
                out[i] = x - 360 * k
    return out


def wrap_half_turn(d):
    out = d.copy()
    for i, x in enumerate(out):
        if np.isfinite(x) and abs(x) > 180:
            out[i] = x + (-360.0 if x > 0 else 360.0) * math.ceil((abs(x) - 180) / 360)
    return out


def short_rows(prefix, ref, measured, traces, unc, in_db):
    threshold = math.pow(10.0, LOW_LIMIT / 20.0)
    lin = linear(ref["mg"])
    e_mg = reflection_error(GRID, lin, 1, in_db, BANDS, RESIDUAL, KIT, unc, threshold)
    e_ph = reflection_error(GRID, lin, 0, True, BANDS, RESIDUAL, KIT, [[r[0], r[1], r[3]] for r in unc], threshold)
    lines = lines_array(magnitude_lines(lin, ref["mg"], e_mg, in_db))
    shown = {t: (measured[t]["mg"] if in_db else linear(measured[t]["mg"])) for t in traces}
    dev = {t: wrap_half_turn(align_by_turns(np.unwrap(measured[t]["ph"], period=360), ref["ph_turn"][0])
                             - ref["ph_turn"])
           for t in traces}
    return {prefix + "_mg": three_limit_rows(traces, shown, lines),
            prefix + "_ph": two_limit_rows(traces, dev, e_ph, -e_ph)}


def accuracy_run():
    i = np.arange(len(GRID))
    ref_file = truth(FILE)
    ref = {k: on_grid(v, k.endswith("ph")) for k, v in ref_file.items()}
    t = truth(GRID)
    attenuators = []
    for n in range(2):
        dm = 0.02 * np.sin(i / 7 + n)
        dp = 0.3 * np.cos(i / 5 + n)
        m = {0: {"r_mg": t["s11mg"] + 0.1 * dm, "r_ph": wrap(t["s11ph"] + dp),
                 "t_mg": t["s21mg"] + dm, "t_ph": wrap(t["s21ph"] + dp)},
             1: {"r_mg": t["s22mg"] - 0.1 * dm, "r_ph": wrap(t["s22ph"] - dp),
                 "t_mg": t["s12mg"] - dm, "t_ph": wrap(t["s12ph"] - dp)}}
        m[1]["t_mg"][80 - 30 * n] += 0.5
        m[0]["t_ph"] = wrap(m[0]["t_ph"] + np.where(i == 20 + 40 * n, 8.0, 0.0))
        attenuators.append(m)
    m0 = attenuators[0][0]
    m0["r_mg"][60] += 2.0

    rows = {}
    s11lin = linear(ref["s11mg"])
    threshold = math.pow(10.0, LOW_LIMIT / 20.0)
    for n in range(2):
        m = attenuators[n]
        limits = {}
        for key, s21, s11, s22 in ((2, ref["s21mg"], ref["s11mg"], ref["s22mg"]),
                                   (4, ref["s12mg"], ref["s22mg"], ref["s11mg"])):
            e_mg = transmission_error(GRID, s21, 1, BANDS, SETTINGS, RESIDUAL, KIT, s11, s22, ATTEN_UNC)
            e_ph = transmission_error(GRID, s21, 0, BANDS, SETTINGS, RESIDUAL, KIT, s11, s22, ATTEN_UNC)
            limits[key] = {"upper": s21 + e_mg, "nominal": s21, "lower": s21 - e_mg, "hi": e_ph, "low": -e_ph}
        dev = {p: deviation(m[p]["t_ph"], ref["s21ph"] if p == 0 else ref["s12ph"]) for p in (0, 1)}
        key = {0: 2, 1: 4}

        def mg_margin(p, j, limits=limits, m=m, key=key):
            lim = limits[key[p]]
            v = m[p]["t_mg"][j]
            return v - lim["upper"][j] if v > lim["nominal"][j] else lim["lower"][j] - v

        def mg_row(mm, p, j, limits=limits, m=m, key=key):
            lim = limits[key[p]]
            r = lim["nominal"][j]
            return {"port": p, "point": j, "hi": lim["upper"][j] - r, "lo": lim["lower"][j] - r,
                    "res": m[p]["t_mg"][j] - r, "ver": "pass" if mm <= 0 else "fail"}

        def ph_margin(p, j, limits=limits, dev=dev, key=key):
            lim = limits[key[p]]
            return max(dev[p][j] - lim["hi"][j], lim["low"][j] - dev[p][j])

        def ph_row(mm, p, j, limits=limits, dev=dev, key=key):
            lim = limits[key[p]]
            v = dev[p][j]
            return {"port": p, "point": j, "hi": lim["hi"][j], "lo": lim["low"][j], "res": v,
                    "ver": "pass" if lim["low"][j] <= v <= lim["hi"][j] else "fail"}

        prefix = "attenuation_transmission_atten_%d" % n
        rows[prefix + "_mg"] = rows_of(GRID, BANDS, (0, 1), None, mg_margin, mg_row)
        rows[prefix + "_ph"] = rows_of(GRID, BANDS, (0, 1), None, ph_margin, ph_row)

    e_mg = reflection_error(GRID, s11lin, 1, True, BANDS, RESIDUAL, KIT, ATTEN_UNC, threshold)
    e_ph = reflection_error(GRID, s11lin, 2, True, BANDS, RESIDUAL, KIT, ATTEN_UNC, threshold)
    lines = lines_array(magnitude_lines(s11lin, ref["s11mg"], e_mg, True))
    rows["attenuation_reflection_mg"] = three_limit_rows((0,), {0: m0["r_mg"]}, lines)
    u = align_by_turns(np.unwrap(m0["r_ph"], period=360), ref["s11ph"][0])
    dev = fold_by_turns(u - ref["s11ph"])
    rows["attenuation_reflection_ph"] = two_limit_rows((0,), {0: dev}, e_ph, -e_ph)

    short_file = short_truth(FILE, 1)
    short_ref = {"mg": on_grid(short_file["mg"], False), "ph_turn": on_grid(wrap(short_file["ph"]), True)}
    st = short_truth(GRID, 1)
    shorts = {p: {"mg": st["mg"] + 0.01 * np.sin(i / 6 + p), "ph": wrap(st["ph"] + 0.5 * np.cos(i / 8 + p))}
              for p in (0, 1)}
    shorts[1]["ph"][90] = wrap(shorts[1]["ph"][90] + 10)
    rows.update(short_rows("high_reflection_shotr_0", short_ref, shorts, (0, 1), SHORT_UNC[1], True))

    return {
        "grid": listed(GRID), "bands": BANDS, "settings": SETTINGS, "residual": RESIDUAL, "kit": KIT,
        "attenuator_unc": ATTEN_UNC, "short_unc": SHORT_UNC[1], "low_limit": LOW_LIMIT,
        "file": {"frequency": listed(FILE), **file_lists(ref_file)},
        "short_file": {"frequency": listed(FILE), **file_lists(short_file)},
        "attenuators": [{str(p): {k: listed(v) for k, v in mp.items()} for p, mp in m.items()} for m in attenuators],
        "shorts": {str(p): {k: listed(v) for k, v in s.items()} for p, s in shorts.items()},
        "rows": json_rows(rows),
    }


def high_low_page():
    i = np.arange(len(GRID))
    rows = {}
    files = []
    measured = []
    for level, prefix in ((0, "low_refl_short"), (1, "high_refl_short")):
        f = short_truth(FILE, level)
        ref = {"mg": on_grid(f["mg"], False), "ph_turn": on_grid(wrap(f["ph"]), True)}
        st = short_truth(GRID, level)
        m = {p: {"mg": st["mg"] + 0.01 * np.cos(i / 5 + p + level), "ph": wrap(st["ph"] + 0.4 * np.sin(i / 9 + p))}
             for p in (0, 1)}
        m[level]["mg"][30 + 40 * level] -= 0.3
        rows.update(short_rows(prefix, ref, m, (0, 1), SHORT_UNC[level], False))
        files.append({"frequency": listed(FILE), **file_lists(f)})
        measured.append({str(p): {k: listed(v) for k, v in mp.items()} for p, mp in m.items()})
    return {"short_unc": SHORT_UNC, "files": files, "shorts": measured, "rows": json_rows(rows)}


def json_rows(rows):
    out = {}
    for prefix, band_rows in rows.items():
        for b, r in enumerate(band_rows):
            out["%s_%d" % (prefix, b)] = {k: (float(v) if isinstance(v, (float, np.floating)) else
                                              (int(v) if isinstance(v, (int, np.integer)) else v))
                                          for k, v in r.items()}
    return out


def main():
    out = {"accuracy_run": accuracy_run(), "high_low_page": high_low_page()}
    verdicts = [r["ver"] for part in out.values() for r in part["rows"].values()]
    assert "pass" in verdicts and "fail" in verdicts
    with open("accuracy_run_numpy.json", "w") as fh:
        json.dump(out, fh, indent=1)


if __name__ == "__main__":
    main()
