#!/usr/bin/python3
"""Writes formulas_numpy.json: reference values for tst_VNAMathErrors, tst_VNAMathVerdicts and
tst_VNAModelUncorrected, computed with numpy array operations on random inputs.

- transmission and reflection error of linear terms (scalar formulas, vectorised);
- transmission limits from band rows, with and without kit rows, scale rows and extra rows;
- the power-sum corrections of dB limits (plain and tracking form);
- the transmission and reflection error curves from residual band columns, kit bands,
  per-point measurement settings and extra tables;
- worst points of traces against an upper limit, upper/lower limits and a band of
  low/reference/high limits (numpy.argmax keeps the first of equal maxima);
- the uncorrected terms in dB: 20*log10|ED/ER| and 20*log10|ES|.

Band membership: a band row [start, stop, ...] holds f when start < f <= stop, the first
row also when f == start; "closed" rows when start <= f <= stop.

Run from this folder: /usr/bin/python3 make_formulas_numpy.py
"""
import json

import numpy as np

DEG = 180.0 / np.pi


def listed(a):
    return [float(v) for v in np.asarray(a, dtype=float).ravel()]


def rows_listed(rows):
    return [[float(v) for v in row] for row in rows]


def first_row_mask(rows, f):
    """Boolean matrix [row, point]: row holds point under the first-row-closed rule."""
    starts = np.array([r[0] for r in rows])[:, None]
    stops = np.array([r[1] for r in rows])[:, None]
    m = (starts < f[None, :]) & (f[None, :] <= stops)
    if len(rows):
        m[0] |= f == starts[0]
    return m


def first_row_index(rows, f):
    """Index of the first row holding each point, -1 for none."""
    if not len(rows):
        return np.full(f.shape, -1)
    m = first_row_mask(rows, f)
    idx = np.argmax(m, axis=0)
    return np.where(m.any(axis=0), idx, -1)


def closed_mask(rows, f):
    starts = np.array([r[0] for r in rows])[:, None]
    stops = np.array([r[1] for r in rows])[:, None]
    return (starts <= f[None, :]) & (f[None, :] <= stops)


def t_error(mode, s11, s22, s21, tr, sm, lm, iso, base):
    x = tr + sm * np.abs(s11) + lm * np.abs(s22) + iso / np.abs(s21)
    with np.errstate(all="ignore"):
        if mode == 1:
            return base - 20 * np.log10(1 - x)
        return base + np.arcsin(x) * DEG


def worsen(term, kit_rows, f, tracking):
    """Every kit row holding f (first-row-closed) may worsen the term, in row order."""
    term = term.copy()
    if not len(kit_rows):
        return term
    m = first_row_mask(kit_rows, f)
    with np.errstate(all="ignore"):
        for r, row in enumerate(kit_rows):
            v = row[2]
            if tracking:
                hit = m[r] & (v > -20 * np.log10(1 - term))
                term = np.where(hit, 1 - 10 ** (-v / 20), term)
            else:
                hit = m[r] & (-20 * np.log10(term) > v)
                term = np.where(hit, 10 ** (-v / 20), term)
    return term


def band_rows(rng, edges, width):
    return [[edges[i], edges[i + 1]] + list(rng.uniform(0.001, 0.05, width)) for i in range(len(edges) - 1)]


def cases_scalar(rng, out):
    n = 200
    s11, s22, s21 = rng.uniform(0.01, 1, n), rng.uniform(0.01, 1, n), rng.uniform(0.01, 1, n)
    tr, sm, lm = rng.uniform(0, 0.05, n), rng.uniform(0, 0.05, n), rng.uniform(0, 0.05, n)
    iso, base = rng.uniform(0, 1e-4, n), rng.uniform(-1, 1, n)
    for mode in (0, 1, 2):
        out["transmissionError"].append({
            "mode": mode, "s11": listed(s11), "s22": listed(s22), "s21": listed(s21), "tracking": listed(tr),
            "sourceMatch": listed(sm), "loadMatch": listed(lm), "isolation": listed(iso), "base": listed(base),
            "out": listed(t_error(mode, s11, s22, s21, tr, sm, lm, iso, base))})
    gamma = rng.uniform(0.05, 1, n)
    ed, es, er = rng.uniform(0, 0.02, n), rng.uniform(0, 0.02, n), rng.uniform(0, 0.02, n)
    for mode in (0, 1):
        h = gamma * (gamma * es + er) + ed
        res = base + h if mode == 1 else base + np.arcsin(h / gamma) * DEG
        out["reflectionError"].append({
            "mode": mode, "gamma": listed(gamma), "ed": listed(ed), "es": listed(es), "er": listed(er),
            "base": listed(base), "out": listed(res)})


def cases_limits(rng, out):
    n = 120
    f = np.sort(rng.uniform(0, 100, n))
    f[:3] = [10.0, 40.0, 70.0]  # on band edges
    f = np.sort(f)
    s21 = rng.uniform(-60, -1, n)
    s11 = rng.uniform(-40, -5, n)
    s22 = rng.uniform(-40, -5, n)
    bands = band_rows(rng, [10.0, 40.0, 70.0, 90.0], 5)
    for row in bands:
        row[2 + 3] = rng.uniform(1e-7, 1e-6)  # isolation, divided by |s21| down to -60 dB
    idx = first_row_index(bands, f)
    terms = np.array([row[2:] for row in bands] + [[0.0] * 5])[idx]  # row -1 -> zeros, unused
    for mode, factor in ((0, 1.0), (1, 1.0), (1, -1.0), (2, 2.0)):
        start = np.zeros(n) if mode == 0 else s21.copy()
        err = t_error(mode, 10 ** (s11 / 20), 10 ** (s22 / 20), 10 ** (s21 / 20), terms[:, 0], terms[:, 1],
                      terms[:, 2], terms[:, 3], terms[:, 4])
        res = np.where(idx >= 0, start + factor * err, start)
        out["transmissionLimits"].append({
            "frequency": listed(f), "s21": listed(s21), "s11": listed(s11), "s22": listed(s22),
            "bands": rows_listed(bands), "mode": mode, "factor": factor, "out": listed(res)})

    # with kit rows, scale rows and extra rows; extra rows also outside the band rows
    source = [[0.0, 50.0, 30.0], [50.0, 100.0, 45.0], [20.0, 30.0, 20.0]]
    load = [[10.0, 100.0, 35.0]]
    tracking = [[0.0, 60.0, 0.05], [60.0, 100.0, 0.5]]
    scale = [[10.0, 50.0, 201.0, 1000.0, -10.0], [50.0, 95.0, 101.0, 100.0, 0.0]]
    extra = [[0.0, 20.0, 0.1], [15.0, 100.0, 0.3], [95.0, 100.0, 0.05]]
    for mode, factor in ((0, 1.0), (1, 1.0), (2, 1.5)):
        start = np.zeros(n) if mode == 0 else s21.copy()
        sm = worsen(terms[:, 1], source, f, False)
        lm = worsen(terms[:, 2], load, f, False)
        tr = worsen(terms[:, 0], tracking, f, True)
        sidx = first_row_index(scale, f)
        sc = np.array([row for row in scale] + [[0, 0, 0, 1.0, 0.0]])[sidx]
        iso = terms[:, 3] * 10 ** ((10 * np.log10(sc[:, 3]) - sc[:, 4]) / 20)
        err = t_error(mode, 10 ** (s11 / 20), 10 ** (s22 / 20), 10 ** (s21 / 20), tr, sm, lm, iso, terms[:, 4])
        term = np.where(idx >= 0, err, 0.0)
        em = closed_mask(extra, f)
        vals = np.array([r[2] for r in extra])[:, None]
        m = np.where(em, vals, -np.inf).max(axis=0)
        with np.errstate(all="ignore"):
            if mode == 1:
                combined = -20 * np.log10(1 - np.sqrt((10 ** (term / 20) - 1) ** 2 + (10 ** (m / 20) - 1) ** 2))
            else:
                combined = np.sqrt(term ** 2 + m ** 2)
        term = np.where(em.any(axis=0), combined, term)
        out["transmissionLimitsWithCalKit"].append({
            "frequency": listed(f), "s21": listed(s21), "s11": listed(s11), "s22": listed(s22),
            "bands": rows_listed(bands), "extra": rows_listed(extra), "scale": rows_listed(scale),
            "source": rows_listed(source), "load": rows_listed(load), "tracking": rows_listed(tracking),
            "mode": mode, "factor": factor, "out": listed(start + term * factor)})

    lim = rng.uniform(-50, -20, n)
    rows = [[0.0, 30.0, 40.0], [20.0, 60.0, 45.0], [80.0, 100.0, 30.0]]
    em = closed_mask(rows, f)
    vals = np.array([r[2] for r in rows])[:, None]
    m = np.where(em, -vals, -np.inf).max(axis=0)
    res = np.where(em.any(axis=0), 20 * np.log10(np.sqrt(10 ** (lim / 10) + 10 ** (m / 10))), lim)
    out["limAndCorrect"].append({"frequency": listed(f), "limits": listed(lim), "bands": rows_listed(rows),
                                 "out": listed(res)})
    limt = rng.uniform(0.05, 0.3, n)
    rowst = [[0.0, 30.0, -0.1], [20.0, 60.0, -0.2], [80.0, 100.0, -0.05]]
    em = closed_mask(rowst, f)
    vals = np.array([r[2] for r in rowst])[:, None]
    m = np.where(em, -vals, np.inf).min(axis=0)
    with np.errstate(all="ignore"):
        corr = -20 * np.log10(1 - np.sqrt((1 - 10 ** (limt / 20)) ** 2 + (1 - 10 ** (m / 20)) ** 2))
    res = np.where(em.any(axis=0), corr, limt)
    out["limAndCorrectErEt"].append({"frequency": listed(f), "limits": listed(limt), "bands": rows_listed(rowst),
                                     "out": listed(res)})


def cases_curves(rng, out):
    # frequency grid: the segmented sweep of the device bands
    seg = [(10.0, 40.0, 31, -10.0, 1000.0), (40.0, 90.0, 51, 0.0, 100.0)]
    f = np.concatenate([np.linspace(a, b, n) for a, b, n, _, _ in seg])
    power = np.concatenate([np.full(n, p) for _, _, n, p, _ in seg])
    ifbw = np.concatenate([np.full(n, w) for _, _, n, _, w in seg])
    n = len(f)
    bands = [[15.0, 40.0], [40.0, 85.0]]  # judged bands: points below 15 and above 85 are outside
    residual_edges = [10.0, 50.0, 90.0]
    residual = [[residual_edges[i], residual_edges[i + 1]] + list(rng.uniform(0.001, 0.03, 10))
                for i in range(2)]
    for row in residual:
        row[2 + 5] = rng.uniform(1e-7, 1e-6)  # isolation, before the noise factor of up to 50 dB
    kit = {"ed": [[10.0, 90.0, 40.0]], "es": [[10.0, 45.0, 30.0], [45.0, 90.0, 38.0]], "el": [[30.0, 90.0, 33.0]],
           "et": [[10.0, 90.0, 0.1]], "er": [[10.0, 60.0, 0.05], [60.0, 90.0, 0.2]]}
    att = [[10.0, 50.0, 0.02, 0.05, 0.3], [50.0, 80.0, 0.03, 0.08, 0.5]]  # reflection, magnitude, phase
    s21 = rng.uniform(-40, -1, n)
    s11 = rng.uniform(-40, -10, n)
    s22 = rng.uniform(-40, -10, n)

    inband = first_row_index([[b[0], b[1]] for b in bands], f) >= 0
    ridx = first_row_index(residual, f)
    cols = np.array([row[2:] for row in residual] + [[np.nan] * 10])[ridx]
    for mode in (0, 1):
        sm = worsen(cols[:, 1], kit["es"], f, False)
        lm = worsen(cols[:, 2], kit["el"], f, False)
        tr = worsen(cols[:, 3], kit["et"], f, True)
        iso = cols[:, 5] * 10 ** ((10 * np.log10(ifbw) - power + 10) / 20)
        base = cols[:, 8] if mode == 1 else cols[:, 9]
        r = t_error(mode, 10 ** (s11 / 20), 10 ** (s22 / 20), 10 ** (s21 / 20), tr, sm, lm, iso, base)
        aidx = first_row_index(att, f)
        u = np.array([row[3 if mode == 1 else 4] for row in att] + [np.nan])[aidx]
        with np.errstate(all="ignore"):
            if mode == 1:
                comb = -20 * np.log10(1 - np.sqrt((1 - 10 ** (-r / 20)) ** 2 + (1 - 10 ** (-u / 20)) ** 2))
            else:
                comb = np.sqrt(r ** 2 + u ** 2)
        r = np.where(np.isnan(u), r, comb)
        r = np.where(inband, r, np.nan)
        out["transmissionErrorVector"].append({
            "frequency": listed(f), "s21": listed(s21), "s11": listed(s11), "s22": listed(s22), "mode": mode,
            "bands": listed(np.array(bands).ravel()),
            "device": [v for a, b, k, p, w in seg for v in (a, b, k, p, w)],
            "residual": listed(np.array(residual).ravel()), "kit": kit, "attenuator": listed(np.array(att).ravel()),
            "out": listed(r)})

    actual = rng.uniform(0.02, 1, n)
    extra = [[10.0, 30.0, 0.01], [30.0, 70.0, 0.02]]
    for kind, flag, threshold in ((1, 0, 0.5), (1, 1, 0.3), (0, 0, 0.1), (2, 0, 0.1)):
        ed = worsen(cols[:, 0], kit["ed"], f, False)
        es = worsen(cols[:, 1], kit["es"], f, False)
        er = worsen(cols[:, 4], kit["er"], f, True)
        a = cols[:, 6] if kind == 1 else cols[:, 7]
        w = actual * (es * actual + er) + ed
        with np.errstate(all="ignore"):
            r = w + a if kind == 1 else np.arcsin(w / actual) * DEG + a
            eidx = first_row_index(extra, f)
            b = np.array([row[2] for row in extra] + [np.nan])[eidx]
            if kind == 2:
                b = np.arcsin(b / actual) * DEG
            r = np.where(np.isnan(b), r, np.sqrt(r ** 2 + b ** 2))
        r = np.where(inband, r, np.nan)
        if kind != 1 or flag == 1:
            r = np.where(threshold > actual, np.nan, r)
        out["reflectionErrorDB"].append({
            "frequency": listed(f), "actual": listed(actual), "kind": kind, "flag": flag, "threshold": threshold,
            "bands": listed(np.array(bands).ravel()), "residual": listed(np.array(residual).ravel()), "kit": kit,
            "extra": listed(np.array(extra).ravel()), "out": listed(r)})


def cases_verdicts(rng, out):
    for n in (1, 7, 300):
        f = np.sort(rng.uniform(0, 1000, n))
        data = np.round(rng.normal(0, 3, n), 1)  # rounded: ties of the worst margin occur
        lim = np.round(rng.normal(2, 1, n), 1)
        margin = data - lim
        w = int(np.argmax(margin))
        out["hiLimit"].append({"frequency": listed(f), "data": listed(data), "limits": listed(lim),
                               "w": w, "k": float(margin[w]), "ver": bool(lim[w] >= data[w])})
        hi = np.abs(np.round(rng.normal(3, 1, n), 1))
        low = -np.abs(np.round(rng.normal(3, 1, n), 1))
        margin = np.where(data >= 0, data - hi, low - data)
        w = int(np.argmax(margin))
        out["hiLowLimit"].append({"frequency": listed(f), "data": listed(data), "hi": listed(hi), "low": listed(low),
                                  "w": w, "k": float(margin[w]),
                                  "ver": bool(hi[w] >= data[w] and low[w] <= data[w])})
        ref = np.round(rng.normal(0, 0.5, n), 1)
        for start, stop, strict in ((f[0], f[-1], 0), (f[0], f[-1], 1), (200.0, 700.0, 0)):
            inside = (f >= start) & (f <= stop) & ~((f == start) & (strict != 0))
            margin = np.where(data > ref, np.where(data <= hi, -np.abs(hi - data), np.abs(data - hi)),
                              np.where(data >= low, -np.abs(low - data), np.abs(data - low)))
            margin = np.where(inside, margin, -np.inf)
            if inside.any():
                w = int(np.argmax(margin))
                k = float(margin[w])
            else:
                w, k = 0, -9e20
            out["hiRefLowLimit"].append({
                "frequency": listed(f), "data": listed(data), "hi": listed(hi), "low": listed(low),
                "ref": listed(ref), "start": float(start), "stop": float(stop), "strict": strict,
                "w": w, "k": k, "judged": bool(inside.any()),
                "res": float(data[w] - ref[w]), "lowOut": float(-abs(ref[w] - low[w])),
                "hiOut": float(abs(ref[w] - hi[w]))})


def cases_uncorrected(rng, out):
    n = 101
    f = np.linspace(100.0, 300.0, n)
    limits = [[100.0, -40.0], [200.0, -40.0], [200.0, -35.0], [300.0, -35.0]]
    ports = []
    for _ in range(4):
        ed = rng.normal(0, 0.01, n) + 1j * rng.normal(0, 0.01, n)
        er = rng.uniform(0.5, 1.5, n) * np.exp(1j * rng.uniform(-np.pi, np.pi, n))
        es = rng.normal(0, 0.05, n) + 1j * rng.normal(0, 0.05, n)
        ports.append({"ED": [v for z in ed for v in (z.real, z.imag)], "ER": [v for z in er for v in (z.real, z.imag)],
                      "ES": [v for z in es for v in (z.real, z.imag)],
                      "EDdb": listed(20 * np.log10(np.abs(ed / er))), "ESdb": listed(20 * np.log10(np.abs(es)))})
    # worst port and point per band of the directivity, limits by band (flat inside a band)
    bands = [(100.0, 200.0, -40.0, True), (200.0, 300.0, -35.0, False)]
    rows = []
    for start, stop, lim, first in bands:
        inside = (f > start) & (f <= stop) | ((f == start) & first)
        best = None
        for p, port in enumerate(ports):
            db = np.array(port["EDdb"])
            margin = np.where(inside, db - lim, -np.inf)
            w = int(np.argmax(margin))
            if best is None or margin[w] > best[0]:
                best = (float(margin[w]), p, w)
        k, p, w = best
        db = ports[p]["EDdb"][w]
        rows.append({"k": k, "port": p, "freq": float(f[w]), "res": -db, "low": -lim, "ver": bool(lim >= db)})
    out["uncorrected"].append({"frequency": listed(f), "limits": limits, "ports": ports, "rows": rows})


def main():
    rng = np.random.default_rng(7114)
    out = {k: [] for k in ("transmissionError", "reflectionError", "transmissionLimits",
                           "transmissionLimitsWithCalKit", "limAndCorrect", "limAndCorrectErEt",
                           "transmissionErrorVector", "reflectionErrorDB", "hiLimit", "hiLowLimit",
                           "hiRefLowLimit", "uncorrected")}
    cases_scalar(rng, out)
    cases_limits(rng, out)
    cases_curves(rng, out)
    cases_verdicts(rng, out)
    cases_uncorrected(rng, out)

    def clean(v):
        if isinstance(v, float) and not np.isfinite(v):
            return None if np.isnan(v) else ("inf" if v > 0 else "-inf")
        if isinstance(v, list):
            return [clean(x) for x in v]
        if isinstance(v, dict):
            return {k: clean(x) for k, x in v.items()}
        return v

    with open("formulas_numpy.json", "w") as fh:
        json.dump(clean(out), fh, separators=(",", ":"))
        fh.write("\n")


if __name__ == "__main__":
    main()
