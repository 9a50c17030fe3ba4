#!/usr/bin/python3
"""Writes twoport_skrf.json (reference data for tst_TwoPortErrorTermKernels) and
../../model/data/cable210_skrf.json (the 210-series page data for tst_VNAModelUncorrected),
made with scikit-rf and numpy.

- "thru": per seed, random one-port terms of two ports, a random reciprocal thru (A, B, T)
  and chosen load match and transmission tracking of both directions; scikit-rf's
  twelve-term model (TwelveTerm.embed, no isolation) turns them into the raw thru
  measurements r1 = S11m, t1 = S21m (port 1 drives) and r2 = S22m, t2 = S12m (port 2 drives).
- "cable": a lossy delayed cable with small mismatches; the calibration at the cable's end is
  the port's error box cascaded with the cable. scikit-rf removes the port's box again with
  its inverse, which gives the cable the kernel must find: its reflection at the far end, at
  the port side and its s21*s12. The transmission root expected is numpy's principal root at
  the first point, continued with the cable's own smooth phase.

Complex arrays are stored interleaved [re0, im0, re1, im1, ...].

Run from this folder: /usr/bin/python3 make_twoport_skrf.py
"""
import json
import sys
import warnings

import numpy as np
import skrf

TwelveTerm = sys.modules["skrf.calibration.calibration"].TwelveTerm

POINTS = 201


def interleaved(z):
    return [float(v) for c in np.asarray(z) for v in (c.real, c.imag)]


def rand_complex(rng, scale, n):
    return scale * (rng.normal(size=n) + 1j * rng.normal(size=n))


def rand_unit(rng, lo, hi, n):
    return rng.uniform(lo, hi, n) * np.exp(1j * rng.uniform(-np.pi, np.pi, n))


def two_port(freq, s11, s21, s12, s22):
    s = np.empty((len(freq), 2, 2), dtype=complex)
    s[:, 0, 0], s[:, 1, 0], s[:, 0, 1], s[:, 1, 1] = s11, s21, s12, s22
    return skrf.Network(frequency=freq, s=s)


def random_terms(rng, n):
    """One-port terms of two ports and the load match and tracking of both directions."""
    return {
        "ED1": rand_complex(rng, 0.03, n), "ES1": rand_complex(rng, 0.08, n), "ER1": rand_unit(rng, 0.7, 1.2, n),
        "ED2": rand_complex(rng, 0.03, n), "ES2": rand_complex(rng, 0.08, n), "ER2": rand_unit(rng, 0.7, 1.2, n),
        "ELF": rand_complex(rng, 0.08, n), "ETF": rand_unit(rng, 0.7, 1.2, n),
        "ELR": rand_complex(rng, 0.08, n), "ETR": rand_unit(rng, 0.7, 1.2, n),
    }


def measured_raw(freq, t, thru):
    """The raw S-parameters of `thru` through scikit-rf's twelve-term model (no isolation)."""
    coefs = {
        "forward directivity": t["ED1"], "forward source match": t["ES1"],
        "forward reflection tracking": t["ER1"], "forward transmission tracking": t["ETF"],
        "forward load match": t["ELF"],
        "reverse directivity": t["ED2"], "reverse source match": t["ES2"],
        "reverse reflection tracking": t["ER2"], "reverse transmission tracking": t["ETR"],
        "reverse load match": t["ELR"],
    }
    return TwelveTerm.from_coefs(freq, coefs).embed(thru)


def thru_case(seed):
    rng = np.random.default_rng(seed)
    n = POINTS
    freq = skrf.Frequency(10, 8500, n, "MHz")
    terms = random_terms(rng, n)
    terms.update({"A": rand_complex(rng, 0.1, n), "B": rand_complex(rng, 0.1, n), "T": rand_unit(rng, 0.3, 1.0, n)})
    raw = measured_raw(freq, terms, two_port(freq, terms["A"], terms["T"], terms["T"], terms["B"]))
    case = {"seed": seed, "points": n}
    case.update({k: interleaved(v) for k, v in terms.items()})
    case["r1"] = interleaved(raw.s[:, 0, 0])
    case["t1"] = interleaved(raw.s[:, 1, 0])
    case["r2"] = interleaved(raw.s[:, 1, 1])
    case["t2"] = interleaved(raw.s[:, 0, 1])
    return case


def cable210_page():
    """The page data of an analyzer of the 210 series: ports 1 and 2 with random one-port
    terms and chosen load match and tracking; port 2 calibrated again at the far end of a
    lossy delayed cable (its error box cascaded with the cable); the cable measured raw
    between the ports with its far end on port 1. The page's own "ELf1" and "ELr1" are
    deliberately wrong; the model must replace them by the chosen load match ("ELF", "ELR",
    in dB "ELFdb", "ELRdb")."""
    rng = np.random.default_rng(7120)
    n = 21
    freq = skrf.Frequency(100, 8500, n, "MHz")
    f = freq.f
    t = random_terms(rng, n)
    tau = 10 ** (-2 * np.sqrt(f / f[-1]) / 20) * np.exp(-2j * np.pi * f * 0.8e-9)
    port_side = rand_complex(rng, 0.03, n)
    far_end = rand_complex(rng, 0.03, n)
    at_end = two_port(freq, t["ED2"], t["ER2"], np.ones(n), t["ES2"]) ** two_port(freq, port_side, tau, tau, far_end)
    # The far end of the cable faces port 1.
    raw = measured_raw(freq, t, two_port(freq, far_end, tau, tau, port_side))
    return {
        "frequency": [float(x) for x in freq.f_scaled],
        "EDf1": interleaved(t["ED1"]), "ESf1": interleaved(t["ES1"]), "ERf1": interleaved(t["ER1"]),
        "EDr1": interleaved(t["ED2"]), "ESr1": interleaved(t["ES2"]), "ERr1": interleaved(t["ER2"]),
        "EDr5": interleaved(at_end.s[:, 0, 0]), "ESr5": interleaved(at_end.s[:, 1, 1]),
        "ERr5": interleaved(at_end.s[:, 1, 0] * at_end.s[:, 0, 1]),
        "S11": interleaved(raw.s[:, 0, 0]), "S21": interleaved(raw.s[:, 1, 0]),
        "S12": interleaved(raw.s[:, 0, 1]), "S22": interleaved(raw.s[:, 1, 1]),
        "ELf1": interleaved(np.full(n, 0.5 + 0j)), "ELr1": interleaved(np.full(n, 0.25 + 0j)),
        "ELF": interleaved(t["ELF"]), "ELR": interleaved(t["ELR"]),
        "ELFdb": [float(x) for x in 20 * np.log10(np.abs(t["ELF"]))],
        "ELRdb": [float(x) for x in 20 * np.log10(np.abs(t["ELR"]))],
    }


def cable_case():
    rng = np.random.default_rng(8106)
    n = POINTS
    freq = skrf.Frequency(10, 8500, n, "MHz")
    f = freq.f
    # 1.2 ns and 3 dB at the top: the phase turns by about 18 degrees per point.
    tau = 10 ** (-3 * np.sqrt(f / f[-1]) / 20) * np.exp(-2j * np.pi * f * 1.2e-9)
    c11 = rand_complex(rng, 0.02, n)
    c22 = rand_complex(rng, 0.02, n)
    cable = two_port(freq, c11, tau, tau, c22)

    ed, es, er = rand_complex(rng, 0.03, n), rand_complex(rng, 0.08, n), rand_unit(rng, 0.7, 1.2, n)
    box = two_port(freq, ed, er, np.ones(n), es)
    at_end = box ** cable
    removed = box.inv ** at_end

    root = np.sqrt(removed.s[:, 1, 0] * removed.s[:, 0, 1])
    sign = 1.0 if abs(root[0] - tau[0]) < abs(root[0] + tau[0]) else -1.0
    return {
        "points": n,
        "edA": interleaved(ed), "esA": interleaved(es), "erA": interleaved(er),
        "edB": interleaved(at_end.s[:, 0, 0]), "esB": interleaved(at_end.s[:, 1, 1]),
        "erB": interleaved(at_end.s[:, 1, 0] * at_end.s[:, 0, 1]),
        "s11": interleaved(removed.s[:, 1, 1]), "s22": interleaved(removed.s[:, 0, 0]),
        "s21s12": interleaved(removed.s[:, 1, 0] * removed.s[:, 0, 1]),
        "t": interleaved(sign * tau),
        "principal0": interleaved(root[:1]),
    }


def main():
    warnings.simplefilter("ignore")
    out = {"thru": [thru_case(seed) for seed in (1, 2, 3)], "cable": cable_case()}
    with open("twoport_skrf.json", "w") as f:
        json.dump(out, f, separators=(",", ":"))
    with open("../../model/data/cable210_skrf.json", "w") as f:
        json.dump(cable210_page(), f, separators=(",", ":"))


if __name__ == "__main__":
    main()
