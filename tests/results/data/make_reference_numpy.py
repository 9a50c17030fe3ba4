#!/usr/bin/python3
"""Writes reference_numpy.json: reference data files brought onto a test grid, computed with
numpy, for tst_ReferenceBuilder.

Each case has a file frequency list (uneven, ascending) and a grid that starts below and ends
above the file's range and hits some file frequencies exactly. Phases are wrapped into
(-180, 180] and step by less than 540 degrees between file points, where numpy.unwrap and an
unwrapping by one turn per step agree. Expected:
- magnitudes: numpy.interp (flat beyond the file's range), S11 also 10^(mg/20);
- phases: numpy.unwrap(period=360), then numpy.interp (the unwrapped field), then
  numpy.angle(exp(j*x), deg=True) (the wrapped field);
- adapter: numpy.interp of the real and of the imaginary parts.

Run from this folder: /usr/bin/python3 make_reference_numpy.py
"""
import json

import numpy as np


def listed(a):
    return [float(v) for v in np.asarray(a, dtype=float).ravel()]


def wrapped(deg):
    # numpy.angle gives (-180, 180]; the file's phases are given in that range too.
    return np.angle(np.exp(1j * np.deg2rad(deg)), deg=True)


def random_phase(rng, n):
    steps = rng.uniform(-500.0, 500.0, n)
    return wrapped(np.cumsum(steps) + rng.uniform(-180, 180))


def on_grid_phase(freq, ph, grid):
    turn = np.interp(grid, freq, np.unwrap(ph, period=360.0))
    return turn, wrapped(turn)


def case(rng, n_file, n_grid):
    freq = np.sort(rng.uniform(10.0, 8000.0, n_file))
    inner = np.sort(rng.uniform(freq[0], freq[-1], n_grid - 6))
    grid = np.sort(np.concatenate([[1.0, 5.0], freq[[0, 3, -1]], inner, [9000.0]]))
    lists = {}
    for name in ("s11mg", "s21mg", "s12mg", "s22mg"):
        lists[name] = rng.uniform(-60.0, 0.0, n_file)
    for name in ("s11ph", "s21ph", "s12ph", "s22ph"):
        lists[name] = random_phase(rng, n_file)
    expected = {}
    for key in ("s11", "s21", "s12", "s22"):
        mg = np.interp(grid, freq, lists[key + "mg"])
        turn, wrap = on_grid_phase(freq, lists[key + "ph"], grid)
        expected[key + "Mg"] = listed(mg)
        expected[key + "PhTurn"] = listed(turn)
        expected[key + "Ph"] = listed(wrap)
        # The adapter reads the same lists as real and imaginary parts.
        expected["adapter_" + key + "_re"] = listed(mg)
        expected["adapter_" + key + "_im"] = listed(np.interp(grid, freq, lists[key + "ph"]))
    expected["s11MgLin"] = listed(10.0 ** (np.asarray(expected["s11Mg"]) / 20.0))
    return {
        "freq": listed(freq),
        "grid": listed(grid),
        "lists": {k: listed(v) for k, v in lists.items()},
        "expected": expected,
    }


def main():
    rng = np.random.default_rng(20261217)
    cases = [case(rng, 12, 40), case(rng, 40, 25), case(rng, 7, 101)]
    with open("reference_numpy.json", "w") as f:
        json.dump({"cases": cases}, f)
        f.write("\n")


if __name__ == "__main__":
    main()
