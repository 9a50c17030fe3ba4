#!/usr/bin/python3
"""Writes vnamath_numpy.json: reference values for tst_VNAMath with numpy as the oracle.

- unwrap (radians) against numpy.unwrap, on random sequences and on jumps of exactly +-pi;
- unwrapPhaseDeg against numpy.unwrap(period=360), jumps below 540 degrees, never exactly 180;
- wrapPhaseDeg against numpy.angle(exp(1j*x), deg=True);
- InterpolateVector / VecotForNewFreq against numpy.interp (ascending queries);
- ComplexVectorToDb against 20*log10(abs(z)).

Run from this folder: /usr/bin/python3 make_vnamath_numpy.py
"""
import json

import numpy as np


def listed(a):
    return [float(v) for v in a]


def main():
    rng = np.random.default_rng(7101)
    out = {"unwrap": [], "unwrapDeg": [], "wrapDeg": [], "interp": [], "db": []}

    for n in (2, 5, 50, 400):
        p = rng.uniform(-np.pi, np.pi, n) + rng.integers(-3, 4, n) * 2 * np.pi
        out["unwrap"].append({"in": listed(p), "out": listed(np.unwrap(p))})
    for p in ([0.0, np.pi], [0.0, -np.pi], [np.pi, 0.0, np.pi, 2 * np.pi, np.pi],
              [1.0, 1.0 + np.pi, 1.0, 1.0 - np.pi], [3.0, -3.0, 3.0]):
        out["unwrap"].append({"in": listed(p), "out": listed(np.unwrap(np.array(p)))})

    for n in (3, 40, 300):
        steps = rng.uniform(-539, 539, n)
        steps[np.abs(np.abs(steps) - 180) < 1e-6] = 10
        p = np.cumsum(steps)
        out["unwrapDeg"].append({"in": listed(p), "out": listed(np.unwrap(p, period=360))})

    x = np.concatenate([rng.uniform(-2000, 2000, 200), [190, -190, 540, -180, 180, 0, 360, -720.5]])
    out["wrapDeg"].append({"in": listed(x), "out": listed(np.angle(np.exp(1j * np.deg2rad(x)), deg=True))})

    for n, m in ((2, 7), (10, 40), (500, 800)):
        g = np.sort(rng.uniform(0, 100, n))
        y = rng.normal(0, 10, n)
        f = np.sort(rng.uniform(-10, 110, m))
        f[0] = g[0]
        f[-1] = g[-1]
        out["interp"].append({"grid": listed(g), "values": listed(y), "at": listed(f),
                              "out": listed(np.interp(f, g, y))})

    z = rng.normal(0, 1, 300) + 1j * rng.normal(0, 1, 300)
    z = np.concatenate([z, [3 + 4j, 1e-12 + 0j, -2.5e6 - 1e-3j]])
    out["db"].append({"re": listed(z.real), "im": listed(z.imag), "out": listed(20 * np.log10(np.abs(z)))})

    with open("vnamath_numpy.json", "w") as f:
        json.dump(out, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
