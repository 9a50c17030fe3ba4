#!/usr/bin/python3
"""Writes accuracy210kx_skrf.json: the page data of the 210 KX accuracy measurement for a
one-path KX analyzer and for the two-port 210, made with scikit-rf, and what the test must
publish from them, worked out with numpy (for tst_Accuracy210KXGolden).

The analyzer: random one-port terms of two ports and chosen load match and transmission
tracking of both directions (make_twoport_skrf.random_terms).

- Calibrations: scikit-rf's OnePort solves the raw short, open and load of each port.
  Number 0 uses the user's kit, whose standards differ from the nominal values it is solved
  with; number 1 the reference kit, solved with its true values (so it gives back the
  analyzer's terms); number 2 (210 only) the reference kit at the far end of a lossy delayed
  cable on port 2, so its terms are those of port 2's error box cascaded with the cable.
- Thru: scikit-rf's twelve-term model (no isolation) measures the thru raw: a flush thru on
  the KX, the cable on the 210 with its far end facing port 1.
- Expected two-port terms of each calibration: scikit-rf's TwelveTerm from the same raw
  reflect measurements with the ideals of that calibration and the thru's true S-parameters
  (on the KX only the forward terms count).
- Residual traces (numpy): 20*log10|(a.ed - b.ed)/a.er + 1e-10|, 20*log10|a.es - b.es + 1e-10|,
  20*log10|b.er/a.er|, 20*log10|a.el - b.el + 1e-10|, 20*log10|b.et/a.et + 1e-10|, where a is
  the user calibration's term and b the reference's.
- Limit curves: make_residual_block_numpy.limit_curve with both kits. Rows of directivity,
  source match and load match: per band the first point, ports in order, with the largest
  trace minus limit; res = -trace, loLim = -limit, pass when limit > trace.
- Raw terms: the last calibration sent for a port is number 1: 20*log10|ed/er| and
  20*log10|es|; load match: the reference calibration's ELF (port 1) and ELR (port 2) on the
  210, the thru's S11 in dB on the KX.

Ports are numbered from 0 in the file. Complex arrays are stored interleaved
[re0, im0, re1, im1, ...]; NaN as null.

Run from this folder: /usr/bin/python3 make_accuracy210kx_skrf.py
"""
import json
import os
import sys
import warnings

import numpy as np
import skrf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "results", "data"))
from make_residual_block_numpy import holds, limit_curve, listed  # noqa: E402
from make_twoport_skrf import interleaved, measured_raw, rand_complex, random_terms, two_port  # noqa: E402

TwelveTerm = sys.modules["skrf.calibration.calibration"].TwelveTerm

POINTS = 31
BANDS = [[100.0, 3000.0], [3000.0, 8500.0]]
USER_KIT = {"ED": 40.0, "ES": 36.0, "EL": 36.0, "ET": 0.05, "ER": 0.05}
REFERENCE_KIT = {"ED": 50.0, "ES": 46.0, "EL": 46.0, "ET": 0.02, "ER": 0.02}


def one_port(freq, gamma):
    s = np.asarray(gamma, dtype=complex).reshape(-1, 1, 1)
    return skrf.Network(frequency=freq, s=s)


def standards(rng, freq, deviation):
    """Short, open and load whose true values differ from the nominal -1, 1, 0."""
    n = len(freq)
    short = -(1 - deviation * rng.uniform(0, 1, n)) * np.exp(1j * deviation * rng.normal(size=n))
    open_ = (1 - deviation * rng.uniform(0, 1, n)) * np.exp(1j * deviation * rng.normal(size=n))
    load = rand_complex(rng, deviation / 2, n)
    return [short, open_, load]


NOMINAL = [-1.0, 1.0, 0.0]


def raw_reflect(freq, box, gamma):
    return (box ** one_port(freq, gamma)).s[:, 0, 0]


def solve_one_port(freq, raw, ideals):
    n = len(freq)
    cal = skrf.OnePort(measured=[one_port(freq, m) for m in raw],
                       ideals=[one_port(freq, np.broadcast_to(g, n)) for g in ideals])
    c = cal.coefs
    return {"ed": c["directivity"], "es": c["source match"], "er": c["reflection tracking"]}


def solve_two_port(freq, raw1, raw2, ideals, thru_raw, thru_ideal):
    """The twelve terms of one calibration: the reflects measured on both ports at once."""
    n = len(freq)
    zero = np.zeros(n)
    measured = [two_port(freq, a, zero, zero, b) for a, b in zip(raw1, raw2)] + [thru_raw]
    ideal = [two_port(freq, np.broadcast_to(g, n), zero, zero, np.broadcast_to(g, n)) for g in ideals]
    cal = TwelveTerm(measured=measured, ideals=ideal + [thru_ideal], n_thrus=1)
    c = cal.coefs
    return {"ELF": c["forward load match"], "ETF": c["forward transmission tracking"],
            "ELR": c["reverse load match"], "ETR": c["reverse transmission tracking"]}


def db(z):
    with np.errstate(divide="ignore"):
        return 20 * np.log10(np.abs(z))


def kit_rows(kit):
    return {term: [[100.0, 8500.0, value]] for term, value in kit.items()}


def worst_rows(f, traces, limit):
    """Rows of a one-limit residual term: traces is a list of (port, dB trace)."""
    rows = []
    for k, (s, e) in enumerate(BANDS):
        inside = np.nonzero(holds(f, s, e, k == 0))[0]
        best = None
        for port, trace in traces:
            for j in inside:
                if np.isnan(limit[j]):
                    continue
                margin = trace[j] - limit[j]
                if best is None or margin > best[0]:
                    best = (margin, port, j)
        v = dict(traces)[best[1]][best[2]] if best else np.nan
        if not np.isfinite(v):
            rows.append(None)
            continue
        margin, port, j = best
        rows.append({"res": float(-v), "loLim": float(-limit[j]), "ver": "pass" if limit[j] > v else "fail",
                     "port": port, "freq": float(f[j])})
    return rows


def setup(kind):
    rng = np.random.default_rng(21008 if kind == "kx" else 21005)
    n = POINTS
    freq = skrf.Frequency(100, 8500, n, "MHz")
    f = freq.f_scaled
    t = random_terms(rng, n)
    boxes = [two_port(freq, t["ED1"], t["ER1"], np.ones(n), t["ES1"]),
             two_port(freq, t["ED2"], t["ER2"], np.ones(n), t["ES2"])]
    user_std = standards(rng, freq, 0.03)
    ref_std = standards(rng, freq, 0.005)

    residual = []
    for s, e in [(50.0, 3000.0), (3000.0, 6000.0), (6000.0, 8600.0)]:
        residual.append([s, e] + [float(rng.uniform(0.003, 0.05)) for _ in range(10)])

    ports = [0] if kind == "kx" else [0, 1]
    raw = {(p, c): [raw_reflect(freq, boxes[p], g) for g in (user_std if c == 0 else ref_std)]
           for p in (0, 1) for c in (0, 1)}
    cals = {(p, 0): solve_one_port(freq, raw[p, 0], NOMINAL) for p in (0, 1)}
    cals.update({(p, 1): solve_one_port(freq, raw[p, 1], ref_std) for p in (0, 1)})
    for p in (0, 1):
        for key, name in (("ed", "ED"), ("es", "ES"), ("er", "ER")):
            assert np.allclose(cals[p, 1][key], t[name + str(p + 1)], rtol=1e-9, atol=1e-12)

    if kind == "kx":
        thru = two_port(freq, np.zeros(n), np.ones(n), np.ones(n), np.zeros(n))
    else:
        tau = 10 ** (-1.5 * np.sqrt(f / f[-1]) / 20) * np.exp(-2j * np.pi * f * 1e6 * 0.2e-9)
        port_side = rand_complex(rng, 0.02, n)
        far_end = rand_complex(rng, 0.02, n)
        cable = two_port(freq, port_side, tau, tau, far_end)
        at_end = boxes[1] ** cable
        raw_end = [raw_reflect(freq, at_end, g) for g in ref_std]
        cals[1, 2] = solve_one_port(freq, raw_end, ref_std)
        assert np.allclose(cals[1, 2]["ed"], at_end.s[:, 0, 0], rtol=1e-9, atol=1e-12)
        # The far end faces port 0.
        thru = two_port(freq, far_end, tau, tau, port_side)
    thru_raw = measured_raw(freq, t, thru)

    expected = {c: solve_two_port(freq, raw[0, c], raw[1, c], NOMINAL if c == 0 else ref_std, thru_raw, thru)
                for c in (0, 1)}
    for name in ("ELF", "ETF", "ELR", "ETR"):
        assert np.allclose(expected[1][name], t[name], rtol=1e-9, atol=1e-12)

    user, ref = cals[0, 0], cals[0, 1]
    series = {"residual_directivity": {}, "residual_source_match": {}, "residual_reflection_tracking": {},
              "residual_transmission_tracking": {}, "uncorrected_directivity": {},
              "uncorrected_source_match": {}, "uncorrected_load_match": {}}
    if kind != "kx":
        series["residual_load_match"] = {}
    for p in ports:
        a, b = cals[p, 0], cals[p, 1]
        series["residual_directivity"][p] = db((a["ed"] - b["ed"]) / a["er"] + 1e-10)
        series["residual_source_match"][p] = db(a["es"] - b["es"] + 1e-10)
        series["residual_reflection_tracking"][p] = db(b["er"] / a["er"])
        series["uncorrected_directivity"][p] = db(b["ed"] / b["er"])
        series["uncorrected_source_match"][p] = db(b["es"])
        el, et = ("ELF", "ETF") if p == 0 else ("ELR", "ETR")
        series["residual_transmission_tracking"][p] = db(expected[1][et] / expected[0][et] + 1e-10)
        if kind != "kx":
            series["residual_load_match"][p] = db(expected[0][el] - expected[1][el] + 1e-10)
            series["uncorrected_load_match"][p] = db(expected[1][el])
    if kind == "kx":
        series["uncorrected_load_match"][0] = db(thru_raw.s[:, 0, 0])

    user_kit, reference_kit = kit_rows(USER_KIT), kit_rows(REFERENCE_KIT)
    limits = {term: limit_curve(term, f, BANDS, residual, user_kit, reference_kit)
              for term in ("ED", "ES", "EL", "ET", "ER")}
    rows = {
        "residual_directivity": worst_rows(f, [(p, series["residual_directivity"][p]) for p in ports], limits["ED"]),
        "residual_source_match": worst_rows(f, [(p, series["residual_source_match"][p]) for p in ports],
                                            limits["ES"]),
    }
    if kind != "kx":
        rows["residual_load_match"] = worst_rows(f, [(p, series["residual_load_match"][p]) for p in ports],
                                                 limits["EL"])

    page_cals = {f"{p},{c}": {k: interleaved(v) for k, v in cal.items()} for (p, c), cal in cals.items()
                 if kind != "kx" or p == 0}
    thrus = {"0": {"r": interleaved(thru_raw.s[:, 0, 0]), "t": interleaved(thru_raw.s[:, 1, 0])}}
    if kind != "kx":
        thrus["1"] = {"r": interleaved(thru_raw.s[:, 1, 1]), "t": interleaved(thru_raw.s[:, 0, 1])}
    noise = [{"freq_start": s, "freq_finish": e, "res": -90.0 - 5 * k, "ver": k == 0} for k, (s, e) in
             enumerate(BANDS)]
    return {
        "grid": listed(f),
        "residual_parameters": residual,
        "user_kit": user_kit,
        "reference_kit": reference_kit,
        "bands": BANDS,
        "calibrations": page_cals,
        "thru": thrus,
        "s11_db": listed(db(thru_raw.s[:, 0, 0])),
        "noise_max": noise,
        "noise_meas": {"S21": [-131.5, -128.0], "S12": [-130.5, -127.0]},
        "terms": {str(c): {k: interleaved(v) for k, v in expected[c].items()} for c in (0, 1)},
        "limits": {k: listed(v) for k, v in limits.items()},
        "series": {name: {str(p): listed(v) for p, v in by_port.items()} for name, by_port in series.items()},
        "rows": rows,
    }


def main():
    warnings.simplefilter("ignore")
    out = {"kx": setup("kx"), "marlow210": setup("marlow210")}
    with open("accuracy210kx_skrf.json", "w") as fh:
        json.dump(out, fh, separators=(",", ":"))
        fh.write("\n")


if __name__ == "__main__":
    main()
