#!/usr/bin/python3
"""Writes receiver_terms_skrf.json (reference data for tst_ReceiverTermKernels), made with
scikit-rf and numpy.

A pair of ports with random one-port terms and random transmission terms (the eight-term
error boxes), random switch terms, and a lossy delayed reciprocal thru with small
mismatches. scikit-rf's eight-term model with the switch terms (EightTerm.embed) turns the
thru into the raw measurements the pages send: r1 = S11m, t1 = S21m (port 1 drives), r2 = S22m,
t2 = S12m (port 2 drives). The receiver readings of the same sweeps are a reference reading
ra (random) and the other port's reading X·ra, with the switch ratios X = S21m·gamma_f and
Y = S12m·gamma_r.

Expected:
- "model": the load match and transmission tracking of both directions that the chosen terms
  give (the twelve-term form of the chosen eight-term terms);
- "skrf": what scikit-rf's unknown-thru calibration solves from short, open and load on both
  ports and the thru (its thru estimate, a lossless line of the true delay, only picks the
  root of the transmission tracking).

Complex arrays are stored interleaved [re0, im0, re1, im1, ...].

Run from this folder: /usr/bin/python3 make_receiver_terms_skrf.py
"""
import json
import sys
import warnings

import numpy as np
import skrf

from make_twoport_skrf import interleaved, rand_complex, rand_unit, two_port

cal_module = sys.modules["skrf.calibration.calibration"]
EightTerm = cal_module.EightTerm
UnknownThru = cal_module.UnknownThru
convert_8term_2_12term = cal_module.convert_8term_2_12term

POINTS = 101
DELAY = 1.2e-9


def reflect(freq, gamma):
    n = len(freq)
    g = np.full(n, gamma, dtype=complex)
    return two_port(freq, g, np.zeros(n), np.zeros(n), g)


def main():
    warnings.simplefilter("ignore")
    rng = np.random.default_rng(8112)
    n = POINTS
    freq = skrf.Frequency(10, 8500, n, "MHz")
    f = freq.f

    coefs = {
        "forward directivity": rand_complex(rng, 0.03, n),
        "forward source match": rand_complex(rng, 0.08, n),
        "forward reflection tracking": rand_unit(rng, 0.7, 1.2, n),
        "reverse directivity": rand_complex(rng, 0.03, n),
        "reverse source match": rand_complex(rng, 0.08, n),
        "reverse reflection tracking": rand_unit(rng, 0.7, 1.2, n),
        "k": rand_unit(rng, 0.7, 1.2, n),
        "forward switch term": rand_complex(rng, 0.05, n),
        "reverse switch term": rand_complex(rng, 0.05, n),
        "forward isolation": np.zeros(n, dtype=complex),
        "reverse isolation": np.zeros(n, dtype=complex),
    }
    boxes = EightTerm.from_coefs(freq, coefs)

    line = 10 ** (-2.5 * np.sqrt(f / f[-1]) / 20) * np.exp(-2j * np.pi * f * DELAY)
    thru = two_port(freq, rand_complex(rng, 0.01, n) + 0.02, line, line, rand_complex(rng, 0.01, n) - 0.02)
    raw = boxes.embed(thru)
    gamma_f = coefs["forward switch term"]
    gamma_r = coefs["reverse switch term"]
    x = raw.s[:, 1, 0] * gamma_f
    y = raw.s[:, 0, 1] * gamma_r
    ra1 = rand_unit(rng, 0.5, 2.0, n)
    ra2 = rand_unit(rng, 0.5, 2.0, n)

    model = convert_8term_2_12term(coefs)

    ideals = [reflect(freq, -1), reflect(freq, 1), reflect(freq, 0),
              two_port(freq, np.zeros(n), np.exp(-2j * np.pi * f * DELAY), np.exp(-2j * np.pi * f * DELAY),
                       np.zeros(n))]
    measured = [boxes.embed(s) for s in ideals[:3]] + [raw]
    switch_terms = (skrf.Network(frequency=freq, s=gamma_f), skrf.Network(frequency=freq, s=gamma_r))
    solved = UnknownThru(measured=measured, ideals=ideals, switch_terms=switch_terms).coefs_12term

    names = {"ELF": "forward load match", "ETF": "forward transmission tracking",
             "ELR": "reverse load match", "ETR": "reverse transmission tracking"}
    out = {
        "frequency": [float(v) for v in freq.f_scaled],
        "ED1": interleaved(coefs["forward directivity"]), "ES1": interleaved(coefs["forward source match"]),
        "ER1": interleaved(coefs["forward reflection tracking"]),
        "ED2": interleaved(coefs["reverse directivity"]), "ES2": interleaved(coefs["reverse source match"]),
        "ER2": interleaved(coefs["reverse reflection tracking"]),
        "r1": interleaved(raw.s[:, 0, 0]), "t1": interleaved(raw.s[:, 1, 0]),
        "r2": interleaved(raw.s[:, 1, 1]), "t2": interleaved(raw.s[:, 0, 1]),
        "ra1": interleaved(ra1), "ta1": interleaved(x * ra1),
        "ra2": interleaved(ra2), "ta2": interleaved(y * ra2),
        "model": {k: interleaved(model[v]) for k, v in names.items()},
        "skrf": {k: interleaved(solved[v]) for k, v in names.items()},
    }
    with open("receiver_terms_skrf.json", "w") as fh:
        json.dump(out, fh, separators=(",", ":"))


if __name__ == "__main__":
    main()
