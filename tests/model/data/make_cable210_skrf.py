#!/usr/bin/python3
"""Writes cable210_skrf.json: the page data of an analyzer of the 210 series for
tst_VNAModelUncorrected, made with scikit-rf and numpy.

Ports 1 and 2 have random one-port terms and chosen load match and transmission tracking.
Port 2 is calibrated again at the far end of a lossy delayed cable (its error box cascaded
with the cable), and the cable is measured raw between the ports with its far end on port 1,
through scikit-rf's twelve-term model (TwelveTerm.embed, no isolation). The page's own
"ELf1" and "ELr1" are deliberately wrong; the model must replace them by the chosen load
match, whose dB values are given as "ELFdb" and "ELRdb".

Complex arrays are stored interleaved [re0, im0, re1, im1, ...].

Run from this folder: /usr/bin/python3 make_cable210_skrf.py
"""
import json
import sys
import warnings

import numpy as np
import skrf

TwelveTerm = sys.modules["skrf.calibration.calibration"].TwelveTerm
POINTS = 21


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


def main():
    warnings.simplefilter("ignore")
    rng = np.random.default_rng(7120)
    n = POINTS
    freq = skrf.Frequency(100, 8500, n, "MHz")
    f = freq.f
    t = {
        "ED1": rand_complex(rng, 0.03, n), "ES1": rand_complex(rng, 0.08, n), "ER1": rand_unit(rng, 0.7, 1.2, n),
        "ED2": rand_complex(rng, 0.03, n), "ES2": rand_complex(rng, 0.08, n), "ER2": rand_unit(rng, 0.7, 1.2, n),
        "ELF": rand_complex(rng, 0.08, n), "ETF": rand_unit(rng, 0.7, 1.2, n),
        "ELR": rand_complex(rng, 0.08, n), "ETR": rand_unit(rng, 0.7, 1.2, n),
    }
    tau = 10 ** (-2 * np.sqrt(f / f[-1]) / 20) * np.exp(-2j * np.pi * f * 0.8e-9)
    port_side = rand_complex(rng, 0.03, n)
    far_end = rand_complex(rng, 0.03, n)
    cable = two_port(freq, port_side, tau, tau, far_end)

    box2 = two_port(freq, t["ED2"], t["ER2"], np.ones(n), t["ES2"])
    at_end = box2 ** cable

    coefs = {
        "forward directivity": t["ED1"], "forward source match": t["ES1"],
        "forward reflection tracking": t["ER1"], "forward transmission tracking": t["ETF"],
        "forward load match": t["ELF"],
        "reverse directivity": t["ED2"], "reverse source match": t["ES2"],
        "reverse reflection tracking": t["ER2"], "reverse transmission tracking": t["ETR"],
        "reverse load match": t["ELR"],
    }
    # The far end of the cable faces port 1.
    thru = two_port(freq, far_end, tau, tau, port_side)
    raw = TwelveTerm.from_coefs(freq, coefs).embed(thru)

    out = {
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
    with open("cable210_skrf.json", "w") as fh:
        json.dump(out, fh, separators=(",", ":"))


if __name__ == "__main__":
    main()
