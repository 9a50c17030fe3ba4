#!/usr/bin/python3
"""The outside peer of the model benchmarks: the accuracy measurement (with the uncorrected
terms, or without them) computed with numpy on float arrays, from the inputs the C++
benchmark pushes (benchmarks/model/AccuracyInputs.h), with the same formulas.

Usage: accuracy_peer.py TYPE POINTS [RUNS]
Prints one line per run: the wall and CPU milliseconds of one whole update, inputs already
in arrays. The first run of the process is the cold one; before each later run a new
calibration (the compared set of the first port pair) replaces the old one, as in the C++
benchmark.
"""
import sys
import time

import numpy as np

F0, F1 = 10.0, 8500.0
BANDS = 10
PORTS = 4


def interleaved(n, scale=1.0, phase=0.0):
    i = np.arange(n)
    return scale * np.cos(i * 0.01 + phase) + 1j * scale * np.sin(i * 0.01 + phase)


def inputs(n):
    f = F0 + np.arange(n) * ((F1 - F0) / (n - 1))
    d = {"frequency": f}
    for port in ("f1", "r1", "f2", "r2"):
        for term in ("ED", "ES", "EL", "ER"):
            d[term + port] = interleaved(n, 1.0 if term == "ER" else 0.02)
    for s in "1234":
        k = 1.01 if s in "24" else 1.0
        for direction in "FR":
            for term in ("ED", "ES", "EL", "ER", "ET"):
                scale = 1.0 if term in ("ER", "ET") else 0.02
                d[term + direction + s] = interleaved(n, scale * k, 0.1)
    edges = [F0 + b * (F1 - F0) / BANDS for b in range(BANDS + 1)]
    d["bands"] = [(edges[b], edges[b + 1]) for b in range(BANDS)]
    return d


def new_calibration(d, n, turn):
    for direction in "FR":
        for term in ("ED", "ES", "EL", "ER", "ET"):
            scale = 1.0 if term in ("ER", "ET") else 0.02
            d[term + direction + "2"] = interleaved(n, scale * 1.01, 0.1 + turn)


def db(z):
    return 20.0 * np.log10(np.abs(z))


def band_range(f, start, stop, b):
    """The index range of the band's points on the ascending frequencies: f > start (the first
    band also f = start) and f <= stop."""
    first = np.searchsorted(f, start, side="left" if b == 0 else "right")
    return first, np.searchsorted(f, stop, side="right")


def worst(margin, band):
    first, last = band
    if last <= first:
        return None
    return first + int(np.argmax(margin[first:last]))


def update(d, with_uncorrected):
    f = d["frequency"]
    rows = {}
    if with_uncorrected:
        limit = np.interp(f, [F0, F1], [-30.0, -30.0])
        traces = {}
        for g, port in enumerate(("f1", "r1", "f2", "r2")):
            er = d["ER" + port]
            for term in ("ED", "ES", "EL"):
                traces[term, g] = db(d[term + port] / er if term == "ED" else d[term + port])
        for term in ("ED", "ES", "EL"):
            band = band_range(f, F0, F1, 0)
            margins = [traces[term, g] - limit for g in range(PORTS)]
            best = max(m[worst(m, band)] for m in margins)
            rows["result_" + term] = best
    # residual terms
    limits = {}
    for name, value in (("ed", -40.0), ("es", -35.0), ("el", -35.0), ("er", 0.1), ("et", 0.2)):
        limits[name] = np.interp(f, [F0, F1], [value, value])
    low = {"er": -limits["er"], "et": -limits["et"]}
    res = {}
    for base, comp, suffix in (("1", "2", ""), ("3", "4", "2")):
        for direction in "FR":
            a = lambda t: d[t + direction + base]
            b = lambda t: d[t + direction + comp]
            res["ED" + direction + suffix] = db((a("ED") - b("ED")) / a("ER") + 1e-10)
            res["ES" + direction + suffix] = db(a("ES") - b("ES") + 1e-10)
            res["EL" + direction + suffix] = db(a("EL") - b("EL") + 1e-10)
            res["ER" + direction + suffix] = db(b("ER") / a("ER"))
            res["ER1" + direction + suffix] = db(b("ER") / a("ER") - 1.0)
            res["ET" + direction + suffix] = db(b("ET") / a("ET"))
    margins = {}
    for term, lim in (("ED", "ed"), ("ES", "es"), ("EL", "el")):
        margins[term] = [res[term + x] - limits[lim] for x in ("F", "R", "F2", "R2")]
    for term, lim in (("ER", "er"), ("ET", "et")):
        margins[term] = [np.where(r >= 0, r - limits[lim], low[lim] - r)
                         for r in (res[term + x] for x in ("F", "R", "F2", "R2"))]
    bands = [band_range(f, start, stop, b) for b, (start, stop) in enumerate(d["bands"])]
    for b, band in enumerate(bands):
        for term in ("ED", "ES", "EL", "ER", "ET"):
            rows[term, b] = max(m[worst(m, band)] for m in margins[term])
    # reflection and transmission accuracy at the worst point of every band and port
    lin = np.arange(100) * 0.01
    lg = 10 ** ((-40.0 + np.arange(100) * 0.4) / 20)
    s21 = 10 ** ((-60.0 + np.arange(100) * 0.6) / 20)
    curves = []
    scores = {}
    for x in ("F", "R", "F2", "R2"):
        ed, es, er = 10 ** (res["ED" + x] / 20), 10 ** (res["ES" + x] / 20), 10 ** (res["ER1" + x] / 20)
        scores[x] = (ed, es, er, ed + es + np.abs(er), np.abs(res["ET" + x]))
    for b, band in enumerate(bands):
        for x in ("F", "R", "F2", "R2"):
            ed, es, er, score, tracking = scores[x]
            w = worst(score, band)
            e = ed[w] + er[w] * lg + es[w] * lg * lg
            curves.append((ed[w] + er[w] * lin + es[w] * lin * lin, -20 * np.log10(1 - e / lg),
                           np.degrees(np.arcsin(e / lg)) + 1))
            t = res["ET" + x]
            w = worst(tracking, band)
            y = 10 ** (abs(t[w]) / 20)
            e = abs(y - 1) + 10 ** ((-115 + 10 + 10 + 20) / 20) / s21
            curves.append((-20 * np.log10(1 - e), np.degrees(np.arcsin(e)) + 0.5))
    return rows, curves


def main():
    kind, n = int(sys.argv[1]), int(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    d = inputs(n)
    for run in range(runs):
        if run > 0:
            new_calibration(d, n, 0.001 * run)
        cpu = time.process_time()
        start = time.perf_counter()
        update(d, kind == 4)
        print("%.3f %.3f" % ((time.perf_counter() - start) * 1e3, (time.process_time() - cpu) * 1e3), flush=True)


if __name__ == "__main__":
    main()
