#!/usr/bin/python3
"""Writes stability_compression_numpy.json: stability terms and compression ratios of
random complex measurements, computed with numpy, for tst_Stabilities and tst_Compression.

- stability terms of two measurements a and b of one port, in dB (20*log10|z|):
  directivity (a.ed - b.ed)/a.er + 1e-10, source match a.es - b.es + 1e-10,
  reflection tracking b.er/a.er, load match a.el - b.el + 1e-10,
  transmission tracking b.et/a.et + 1e-10 (the addend on the real part);
- compression: reflection s11_max/s11, transmission t_max/(t + 1e-10), in dB; t is zero at
  one point.

Complex arrays are stored interleaved [re0, im0, re1, im1, ...].

Run from this folder: /usr/bin/python3 make_stability_compression_numpy.py
"""
import json

import numpy as np

N = 24
rng = np.random.default_rng(20261217)


def cplx(scale=1.0, offset=0.0):
    return offset + scale * (rng.normal(size=N) + 1j * rng.normal(size=N))


def interleaved(z):
    return [float(v) for c in np.asarray(z) for v in (c.real, c.imag)]


def db(z):
    return [float(v) for v in 20 * np.log10(np.abs(z))]


a = {"ed": cplx(0.05), "es": cplx(0.1), "er": cplx(0.1, 1.0), "el": cplx(0.1), "et": cplx(0.1, 1.0)}
b = {k: v + cplx(1e-3) for k, v in a.items()}

s11 = cplx(0.1, -0.9)
s11_max = s11 * (1 + cplx(0.01))
t = cplx(0.1, 0.9)
t[5] = 0
t_max = t * (1 + cplx(0.01))
t_max[5] = 0.8 + 0.1j

out = {
    "stabilities": {
        "a": {k: interleaved(v) for k, v in a.items()},
        "b": {k: interleaved(v) for k, v in b.items()},
        "traces": {
            "eED": db((a["ed"] - b["ed"]) / a["er"] + 1e-10),
            "eES": db(a["es"] - b["es"] + 1e-10),
            "eER": db(b["er"] / a["er"]),
            "eEL": db(a["el"] - b["el"] + 1e-10),
            "eET": db(b["et"] / a["et"] + 1e-10),
        },
    },
    "compression": {
        "s11": interleaved(s11),
        "s11_max": interleaved(s11_max),
        "t": interleaved(t),
        "t_max": interleaved(t_max),
        "reflection": db(s11_max / s11),
        "transmission": db(t_max / (t + 1e-10)),
    },
}

with open("stability_compression_numpy.json", "w") as f:
    json.dump(out, f, indent=1)
