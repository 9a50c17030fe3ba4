#!/usr/bin/python3
"""Writes deembedding_skrf.json: one-port error terms and load matches moved through a
reference adapter with scikit-rf, for tst_Uncorrected.

- adapter: a random two-port, port 1 facing the analyzer, port 2 the device (s11 = a,
  s21 = b, s12 = c, s22 = d);
- calibration: the error box measured at the adapter's device side, a two-port with
  s11 = ed, s22 = es, s21 * s12 = er; the analyzer's own error box is that two-port
  cascaded with the adapter's inverse: box ** adapter.inv, whose s11, s22 and s21 * s12 are
  the expected ed, es and er;
- load match: x measured at the adapter's device side; the reflection at its analyzer side
  is the one-port flipped(adapter).inv ** x.

Complex arrays are stored interleaved [re0, im0, re1, im1, ...].

Run from this folder: /usr/bin/python3 make_deembedding_skrf.py
"""
import json
import warnings

import numpy as np

warnings.filterwarnings("ignore")
import skrf as rf  # noqa: E402

N = 16
rng = np.random.default_rng(37)


def cplx(scale=1.0, offset=0.0):
    return offset + scale * (rng.normal(size=N) + 1j * rng.normal(size=N))


def interleaved(z):
    return [float(v) for c in np.asarray(z) for v in (c.real, c.imag)]


freq = rf.Frequency(1, N, N, unit="ghz")

a, b, c, d = cplx(0.1), cplx(0.1, 0.9), cplx(0.1, 0.9), cplx(0.1)
adapter = rf.Network(frequency=freq, s=np.stack([np.stack([a, c], -1), np.stack([b, d], -1)], -2))

ed, es, er = cplx(0.05), cplx(0.1), cplx(0.1, 1.0)
box = rf.Network(frequency=freq, s=np.stack([np.stack([ed, er], -1), np.stack([np.ones(N), es], -1)], -2))
own = box ** adapter.inv

x = cplx(0.2)
load = rf.Network(frequency=freq, s=x.reshape(N, 1, 1))
gamma = (adapter.flipped().inv ** load).s[:, 0, 0]

out = {
    "adapter": {"s11": interleaved(a), "s21": interleaved(b), "s12": interleaved(c), "s22": interleaved(d)},
    "calibration": {"ed": interleaved(ed), "es": interleaved(es), "er": interleaved(er)},
    "deembedded": {
        "ed": interleaved(own.s[:, 0, 0]),
        "es": interleaved(own.s[:, 1, 1]),
        "er": interleaved(own.s[:, 0, 1] * own.s[:, 1, 0]),
    },
    "load_match": interleaved(x),
    "load_match_deembedded": interleaved(gamma),
}

with open("deembedding_skrf.json", "w") as f:
    json.dump(out, f, indent=1)
