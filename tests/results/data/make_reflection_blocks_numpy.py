#!/usr/bin/python3
"""Writes reflection_blocks_numpy.json: the limit lines of a short and of the low-reflection
attenuator, and the limit lines, phase deviations and result rows of one attenuator's
transmission, computed with numpy from the tables stored beside them, for
tst_HighReflection, tst_LowReflection and tst_Transmission.

- A band or table row holds f when f <= stop and (f > start, or it is the first and
  f == start); the first row holding f gives a table's value, every kit row holding f may
  worsen a term.
- Reflection error at |G| (linear): NaN outside the bands and, where the threshold applies
  (phase always, magnitude in dB), below the threshold 10^(low/20). Ed, Es, Er = residual
  columns 0, 1, 4, worsened by the kit (a match term t becomes 10^(-v/20) where
  -20*log10(t) > v, a tracking term 1 - 10^(-v/20) where v > -20*log10(1 - t));
  w = G*(Es*G + Er) + Ed; magnitude: w + column 6, phase: asin(w/G) in degrees + column 7;
  then the root sum of squares with the standard's own accuracy (degrees for the short's
  phase, asin(b/G) in degrees for the attenuator's phase).
- Magnitude lines: G + e and G - e, in dB 20*log10 of each; a lower bound <= 0 is -inf.
- Transmission error: Es, El, Et = residual columns 1, 2, 3 worsened by the kit,
  n = 10^((10*log10(ifbw) - power + 10)/20) * column 5 per sweep point,
  x = Et + Es*|s11| + El*|s22| + n/|s21|; magnitude: column 8 - 20*log10(1 - x), combined
  with the attenuator's magnitude uncertainty u as -20*log10(1 - sqrt(a^2 + b^2)),
  a = 1 - 10^(-r/20), b = 1 - 10^(-u/20); phase: column 9 + asin(x) in degrees, combined as
  sqrt(r^2 + u^2).
- Phase deviation: numpy.unwrap with period 360, one turn towards the reference when the
  first points lie more than 180 degrees apart, minus the unwrapped reference.
- Rows: per band the first point with the strictly largest margin over the traces in
  order; magnitude margin v - hi above the nominal, low - v otherwise; phase margin
  max(v - hi, low - v).

Run from this folder: /usr/bin/python3 make_reflection_blocks_numpy.py
"""
import json
import math

import numpy as np

DEG = 57.29577951308232


def linear(db):
    """10^(x/20) through the C library's pow, as the program computes it: numpy's own power
    may differ in the last bit, and the threshold test compares exactly."""
    return np.array([math.pow(10.0, x / 20.0) for x in db])


def listed(a):
    out = []
    for v in np.asarray(a, dtype=float).ravel():
        if np.isnan(v):
            out.append(None)
        elif np.isinf(v):
            out.append("inf" if v > 0 else "-inf")
        else:
            out.append(float(v))
    return out


def holds(f, start, stop, first):
    return f <= stop and (f > start or (first and f == start))


def first_value(f, rows, column):
    for k, row in enumerate(rows):
        if holds(f, row[0], row[1], k == 0):
            return row[column]
    return np.nan


def in_bands(f, bands):
    return any(holds(f, s, e, k == 0) for k, (s, e) in enumerate(bands))


def worsen_match(t, rows, f):
    for k, row in enumerate(rows):
        if holds(f, row[0], row[1], k == 0) and -20 * np.log10(t) > row[2]:
            t = 10 ** (-row[2] / 20)
    return t


def worsen_tracking(t, rows, f):
    for k, row in enumerate(rows):
        if holds(f, row[0], row[1], k == 0) and row[2] > -20 * np.log10(1 - t):
            t = 1 - 10 ** (-row[2] / 20)
    return t


def reflection_error(grid, g_lin, kind, thresholded, bands, residual, kit, extra, threshold):
    out = np.full(len(grid), np.nan)
    for i, f in enumerate(grid):
        g = g_lin[i]
        if (thresholded and threshold > g) or not in_bands(f, bands):
            continue
        ed = worsen_match(first_value(f, residual, 2), kit["ED"], f)
        es = worsen_match(first_value(f, residual, 3), kit["ES"], f)
        er = worsen_tracking(first_value(f, residual, 6), kit["ER"], f)
        a = first_value(f, residual, 8 if kind == 1 else 9)
        w = g * (es * g + er) + ed
        r = w + a if kind == 1 else np.arcsin(w / g) * DEG + a
        b = first_value(f, extra, 2)
        if not np.isnan(b):
            if kind == 2:
                b = np.arcsin(b / g) * DEG
            r = np.sqrt(r * r + b * b)
        out[i] = r
    return out


def magnitude_lines(g_lin, nominal_db, error, in_db):
    upper = g_lin + error
    lower = g_lin - error
    if not in_db:
        return {"upper": listed(upper), "nominal": listed(g_lin), "lower": listed(lower)}
    with np.errstate(invalid="ignore", divide="ignore"):
        upper_db = 20 * np.log10(upper)
        lower_db = np.where(lower <= 0, -np.inf, 20 * np.log10(np.where(lower > 0, lower, 1)))
    lower_db[np.isnan(lower)] = np.nan
    return {"upper": listed(upper_db), "nominal": listed(nominal_db), "lower": listed(lower_db)}


def transmission_error(grid, s21, mode, bands, settings, residual, kit, s11, s22, extra):
    power = np.concatenate([np.full(int(r[2]), r[3]) for r in settings])
    ifbw = np.concatenate([np.full(int(r[2]), r[4]) for r in settings])
    out = np.full(len(grid), np.nan)
    for i, f in enumerate(grid):
        if not in_bands(f, bands):
            continue
        es = worsen_match(first_value(f, residual, 3), kit["ES"], f)
        el = worsen_match(first_value(f, residual, 4), kit["EL"], f)
        et = worsen_tracking(first_value(f, residual, 5), kit["ET"], f)
        n = 10 ** ((10 * np.log10(ifbw[i]) - power[i] + 10) / 20) * first_value(f, residual, 7)
        a = first_value(f, residual, 10 if mode == 1 else 11)
        x = et + es * 10 ** (s11[i] / 20) + el * 10 ** (s22[i] / 20) + n / 10 ** (s21[i] / 20)
        r = a - 20 * np.log10(1 - x) if mode == 1 else a + np.arcsin(x) * DEG
        u = first_value(f, extra, 3 if mode == 1 else 4)
        if not np.isnan(u):
            if mode == 1:
                r = -20 * np.log10(1 - np.sqrt((1 - 10 ** (-r / 20)) ** 2 + (1 - 10 ** (-u / 20)) ** 2))
            else:
                r = np.sqrt(r * r + u * u)
        out[i] = r
    return out


def deviation(t_ph, turn):
    ph = np.unwrap(np.asarray(t_ph, dtype=float), period=360)
    if abs(turn[0] - ph[0]) > 180:
        ph = ph + (-360 if ph[0] > turn[0] else 360)
    return ph - np.asarray(turn)


def rows_of(grid, bands, traces, data, margin_of, row_of):
    rows = []
    for b, (s, e) in enumerate(bands):
        worst = None
        for t in traces:
            for j, f in enumerate(grid):
                if not holds(f, s, e, b == 0):
                    continue
                m = margin_of(t, j)
                if not np.isnan(m) and (worst is None or m > worst[0]):
                    worst = (m, t, j)
        rows.append(row_of(*worst))
    return rows


def reflection_blocks():
    grid = np.array([10.0, 25, 50, 100, 150, 200, 260, 300])
    residual = [
        [10, 100, 0.01, 0.02, 0.015, 0.003, 0.004, 1e-6, 0.001, 0.2, 0.01, 0.1],
        [100, 300, 0.02, 0.03, 0.025, 0.005, 0.006, 2e-6, 0.002, 0.3, 0.02, 0.15],
    ]
    kit = {"ED": [[10, 50, 36]], "ES": [[150, 300, 25]], "EL": [[10, 300, 30]], "ER": [[0, 60, 0.1]],
           "ET": [[100, 300, 0.08]]}
    bands = [[10, 100], [100, 260]]
    low_limit = -20.0
    threshold = math.pow(10.0, low_limit / 20.0)

    # Point 2 lies on the threshold, point 3 just below it; at point 4 the error exceeds |G|.
    short_mg = np.array([-0.1, -0.2, -20, -20.0001, -19, -0.3, -0.5, -0.4])
    short_unc = [[10, 100, 0.01, 1.0], [100, 300, 0.15, 2.0]]
    short_lin = linear(short_mg)
    short = {"mg": listed(short_mg), "unc": short_unc}
    for name, flag in (("db", 1), ("linear", 0)):
        e_mg = reflection_error(grid, short_lin, 1, flag == 1, bands, residual, kit, short_unc, threshold)
        e_ph = reflection_error(grid, short_lin, 0, True, bands, residual, kit,
                                [[r[0], r[1], r[3]] for r in short_unc], threshold)
        lines = magnitude_lines(short_lin, short_mg, e_mg, flag == 1)
        lines["phase"] = listed(e_ph)
        short[name] = lines
    assert short["db"]["lower"][4] == "-inf" and short["db"]["upper"][3] is None
    assert short["db"]["upper"][2] is not None

    atten_mg = np.array([-15, -18, -20, -20.0001, -19, -12, -16, -14])
    atten_unc = [[10, 100, 0.01, 0.05, 0.5], [100, 300, 0.11, 0.05, 0.5]]
    atten_lin = linear(atten_mg)
    e_mg = reflection_error(grid, atten_lin, 1, True, bands, residual, kit, atten_unc, threshold)
    e_ph = reflection_error(grid, atten_lin, 2, True, bands, residual, kit, atten_unc, threshold)
    attenuator = magnitude_lines(atten_lin, atten_mg, e_mg, True)
    attenuator["phase"] = listed(e_ph)
    attenuator.update({"s11mg": listed(atten_mg), "unc": atten_unc})
    assert attenuator["lower"][4] == "-inf" and attenuator["upper"][3] is None

    return {"grid": listed(grid), "residual": residual, "kit": kit, "bands": bands, "low_limit": low_limit,
            "short": short, "attenuator": attenuator}


def transmission_block():
    grid = np.array([100.0, 500, 1000, 2000, 4000])
    residual = [
        [100, 1000, 0.01, 0.02, 0.015, 0.003, 0.004, 1e-5, 0.001, 0.2, 0.02, 0.2],
        [1000, 4000, 0.02, 0.03, 0.025, 0.005, 0.006, 2e-5, 0.002, 0.3, 0.03, 0.3],
    ]
    kit = {"ED": [], "ES": [[500, 4000, 28]], "EL": [[100, 4000, 30]], "ER": [], "ET": [[1000, 4000, 0.08]]}
    bands = [[100, 1000], [1000, 3000]]
    settings = [[100, 1000, 3, -10, 1000], [1000, 4000, 2, 0, 100]]
    unc = [[100, 1000, 0.01, 0.05, 0.5], [1000, 4000, 0.01, 0.08, 0.8]]
    ref = {
        "s11mg": np.array([-30.0, -31, -29, -28, -27]),
        "s22mg": np.array([-32.0, -33, -30, -29, -26]),
        "s21mg": np.array([-20.0, -20.05, -20.1, -20.2, -20.4]),
        "s12mg": np.array([-20.01, -20.06, -20.12, -20.21, -20.42]),
        "s21ph_turn": np.array([-10.0, -60, -130, -260, -400]),
        "s12ph_turn": np.array([-12.0, -63, -133, -262, -403]),
    }
    mg_offset = {0: [0.01, -0.02, 0.03, -0.2, 0.0], 1: [-0.01, 0.02, 0.05, 0.01, 0.1],
                 2: [0.0, 0.01, -0.06, 0.02, 0.0], 3: [0.02, -0.01, 0.0, 0.25, 0.0]}
    ph_offset = {0: [0.1, -0.2, 0.3, -0.4, 0.0], 1: [0.2, 0.1, -0.5, 0.3, 0.0],
                 2: [-0.1, 0.4, 0.2, -0.1, 0.0], 3: [0.0, -0.3, 0.1, 0.6, 0.0]}
    # Port 0 as the analyzer shows it (wrapped), port 2 a turn above the reference, port 3
    # a turn below.
    turns = {0: None, 1: 0, 2: 360, 3: -360}
    measured = {}
    for p in range(4):
        forward = p % 2 == 0
        base_mg = ref["s21mg"] if forward else ref["s12mg"]
        base_ph = ref["s21ph_turn"] if forward else ref["s12ph_turn"]
        ph = base_ph + np.array(ph_offset[p])
        ph = (ph + 180) % 360 - 180 if turns[p] is None else ph + turns[p]
        measured[p] = {"t_mg": base_mg + np.array(mg_offset[p]), "t_ph": ph}

    limits = {}
    for key, s21, s11, s22 in ((2, ref["s21mg"], ref["s11mg"], ref["s22mg"]),
                               (4, ref["s12mg"], ref["s22mg"], ref["s11mg"])):
        e_mg = transmission_error(grid, s21, 1, bands, settings, residual, kit, s11, s22, unc)
        e_ph = transmission_error(grid, s21, 0, bands, settings, residual, kit, s11, s22, unc)
        limits[key] = {"upper": s21 + e_mg, "nominal": s21, "lower": s21 - e_mg, "hi": e_ph, "low": -e_ph}

    dev = {p: deviation(measured[p]["t_ph"], ref["s21ph_turn"] if p % 2 == 0 else ref["s12ph_turn"])
           for p in range(4)}

    def key(t):
        return 2 if t % 2 == 0 else 4

    def mg_margin(t, j):
        lim = limits[key(t)]
        v = measured[t]["t_mg"][j]
        return v - lim["upper"][j] if v > lim["nominal"][j] else lim["lower"][j] - v

    def mg_row(m, t, j):
        lim = limits[key(t)]
        ref_ = lim["nominal"][j]
        return {"port": t, "point": j, "hi": lim["upper"][j] - ref_, "lo": lim["lower"][j] - ref_,
                "res": measured[t]["t_mg"][j] - ref_, "k": m, "ver": "pass" if m <= 0 else "fail"}

    def ph_margin(t, j):
        lim = limits[key(t)]
        return max(dev[t][j] - lim["hi"][j], lim["low"][j] - dev[t][j])

    def ph_row(m, t, j):
        lim = limits[key(t)]
        v = dev[t][j]
        ok = lim["low"][j] <= v <= lim["hi"][j]
        return {"port": t, "point": j, "hi": lim["hi"][j], "lo": lim["low"][j], "res": v, "k": m,
                "ver": "pass" if ok else "fail"}

    rows = {"mg": rows_of(grid, bands, range(4), measured, mg_margin, mg_row),
            "ph": rows_of(grid, bands, range(4), dev, ph_margin, ph_row)}
    assert {r["ver"] for r in rows["mg"]} == {"pass", "fail"}

    def json_rows(rs):
        return [{k: (float(v) if isinstance(v, (float, np.floating)) else v) for k, v in r.items()} for r in rs]

    reference = {k: listed(v) for k, v in ref.items()}
    reference["s21ph"] = listed((ref["s21ph_turn"] + 180) % 360 - 180)
    reference["s12ph"] = listed((ref["s12ph_turn"] + 180) % 360 - 180)
    return {
        "grid": listed(grid), "residual": residual, "kit": kit, "bands": bands, "settings": settings, "unc": unc,
        "reference": reference,
        "measured": {str(p): {"t_mg": listed(m["t_mg"]), "t_ph": listed(m["t_ph"])} for p, m in measured.items()},
        "limits": {str(k): {n: listed(v) for n, v in lim.items()} for k, lim in limits.items()},
        "deviation": {str(p): listed(d) for p, d in dev.items()},
        "rows": {"mg": json_rows(rows["mg"]), "ph": json_rows(rows["ph"])},
    }


def unwrap_case():
    rng = np.random.default_rng(205)
    steps = rng.uniform(-170, 170, 40)
    steps[10] = 179.0
    steps[11] = -179.0
    phase = np.cumsum(steps) + 1000
    wrapped = (phase + 180) % 360 - 180
    return {"wrapped": listed(wrapped), "unwrapped": listed(np.unwrap(wrapped, period=360))}


def main():
    out = {"reflection": reflection_blocks(), "transmission": transmission_block(), "unwrap": unwrap_case()}
    with open("reflection_blocks_numpy.json", "w") as fh:
        json.dump(out, fh, indent=1)


if __name__ == "__main__":
    main()
