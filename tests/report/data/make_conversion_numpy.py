#!/usr/bin/python3
"""Writes conversion_numpy.json: reference values for tst_TraceConversion, numpy as the oracle.

- frequency lists between Hz, kHz, MHz and GHz (codes 1 to 4), every pair of units;
- value pairs between DB, MA and RI (codes 0 to 2), every pair of formats, computed through
  numpy complex numbers: the angle of an RI pair is numpy.angle in degrees.

Run from this folder: /usr/bin/python3 make_conversion_numpy.py
"""
import json

import numpy as np

HZ = {1: 1.0, 2: 1e3, 3: 1e6, 4: 1e9}


def listed(a):
    return [float(v) for v in a]


def to_complex(fmt, a, b):
    if fmt == 0:
        return 10 ** (a / 20) * np.exp(1j * np.deg2rad(b))
    if fmt == 1:
        return a * np.exp(1j * np.deg2rad(b))
    return a + 1j * b


def from_complex(fmt, z, a, b, source):
    """The pair in format fmt; angles pass unchanged between DB and MA."""
    if fmt == 2:
        return z.real, z.imag
    angle = b if source != 2 else np.angle(z, deg=True)
    if fmt == 1:
        return (a if source == 1 else np.abs(z)), angle
    return (a if source == 0 else 20 * np.log10(np.abs(z))), angle


def main():
    rng = np.random.default_rng(12108)
    out = {"freq": [], "pair": []}
    freq = np.concatenate(([0.0, 1.0, 999.0, 1234.5, 2.5e9], rng.uniform(1, 1e4, 6)))
    for src in range(1, 5):
        for dst in range(1, 5):
            out["freq"].append({"from": src, "to": dst, "in": listed(freq),
                                "out": listed(freq * HZ[src] / HZ[dst])})
    inputs = {
        0: (np.concatenate(([0.0, -20.0, -6.0206, 3.5], rng.uniform(-80, 20, 8))),
            np.concatenate(([0.0, 90.0, -179.5, 180.0], rng.uniform(-180, 180, 8)))),
        1: (np.concatenate(([1.0, 0.1, 2.0, 0.5], rng.uniform(1e-4, 3, 8))),
            np.concatenate(([0.0, -90.0, 90.0, 180.0], rng.uniform(-180, 180, 8)))),
        2: (np.concatenate(([0.0, -1.0, 1.0, 0.3926], rng.uniform(-2, 2, 8))),
            np.concatenate(([1.0, 0.0, 1.0, -0.1211], rng.uniform(-2, 2, 8)))),
    }
    for src in range(3):
        a, b = inputs[src]
        z = to_complex(src, a, b)
        for dst in range(3):
            ra, rb = from_complex(dst, z, a, b, src)
            out["pair"].append({"from": src, "to": dst, "a": listed(a), "b": listed(b),
                                "amp": listed(ra), "phase": listed(rb)})
    with open("conversion_numpy.json", "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
