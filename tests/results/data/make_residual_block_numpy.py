#!/usr/bin/python3
"""Writes residual_block_numpy.json: the residual terms of random calibrations, their limit
curves from random tables and the worst point of every band, computed with numpy, for
tst_Residual.

- grid: uneven frequencies (MHz), some beyond every table;
- residual parameters: rows [start, stop, ten linear values]; calibration kits: rows
  [start, stop, dB] per term, not covering the whole grid; band lists per term key.
  A band or row holds f when f <= stop and (f > start, or it is the first and f == start);
  the first row holding f gives the value.
- traces: 20*log10|(a - b)/c + 1e-10| (directivity), 20*log10|a - b + 1e-10| (source and
  load match), 20*log10|b/a| (reflection tracking), 20*log10|b/a + 1e-10| (transmission
  tracking), where a is the user calibration's term and b the reference's;
- limits: reflection terms g = 10^(-u/20) where -20*log10(r) > u, else r, then
  sqrt(g^2 + 10^(-v/10)) with a reference value, 20*log10(g); tracking terms
  g = 1 - 10^(-u/20) where u > -20*log10(r), else r, then sqrt(g^2 + (1 - 10^(-v/20))^2),
  -20*log10(1 - g); NaN without band, r or u;
- worst points: per "ER" band the first index of the largest 10^(ED/20) + 2*10^(ES/20),
  per "ET" band the first index of the largest |ET|.

Complex arrays are stored interleaved [re0, im0, re1, im1, ...].

Run from this folder: /usr/bin/python3 make_residual_block_numpy.py
"""
import json

import numpy as np

TERMS = ["ED", "ES", "EL", "ET", "ER"]
COLUMN = {"ED": 0, "ES": 1, "EL": 2, "ET": 3, "ER": 4}
TRACKING = {"ED": False, "ES": False, "EL": False, "ET": True, "ER": True}


def listed(a):
    return [None if np.isnan(v) else float(v) for v in np.asarray(a, dtype=float).ravel()]


def interleaved(z):
    return [float(v) for c in np.asarray(z) for v in (c.real, c.imag)]


def holds(f, start, stop, first):
    return (f <= stop) & ((f > start) | (first & (f == start)))


def first_value(f, rows, column):
    """The value column of the first row holding each f; NaN where none does."""
    out = np.full(len(f), np.nan)
    taken = np.zeros(len(f), dtype=bool)
    for k, row in enumerate(rows):
        h = holds(f, row[0], row[1], k == 0) & ~taken
        out[h] = row[column]
        taken |= h
    return out


def in_any_band(f, bands):
    h = np.zeros(len(f), dtype=bool)
    for k, (s, e) in enumerate(bands):
        h |= holds(f, s, e, k == 0)
    return h


def limit_curve(term, f, bands, residual, user, reference):
    r = first_value(f, residual, 2 + COLUMN[term])
    u = first_value(f, user[term], 2)
    v = first_value(f, reference[term], 2)
    with np.errstate(invalid="ignore", divide="ignore"):
        r_db = -20 * np.log10(r)
        if TRACKING[term]:
            g = np.where(u > r_db, 1 - 10 ** (-u / 20), r)
            g = np.where(np.isnan(v), g, np.sqrt(g ** 2 + (1 - 10 ** (-v / 20)) ** 2))
            value = -20 * np.log10(1 - g)
        else:
            g = np.where(r_db > u, 10 ** (-u / 20), r)
            g = np.where(np.isnan(v), g, np.sqrt(g ** 2 + 10 ** (-v / 10)))
            value = 20 * np.log10(g)
    value[np.isnan(r) | np.isnan(u) | ~in_any_band(f, bands)] = np.nan
    return value


def rand_complex(rng, scale, n):
    return scale * (rng.normal(size=n) + 1j * rng.normal(size=n))


def worst(f, bands, score):
    out = []
    for k, (s, e) in enumerate(bands):
        idx = np.nonzero(holds(f, s, e, k == 0))[0]
        out.append(int(idx[np.argmax(score[idx])]))
    return out


def main():
    rng = np.random.default_rng(20261217)
    n = 80
    f = np.sort(np.concatenate([rng.uniform(100.0, 6000.0, n - 3), [100.0, 2000.0, 6500.0]]))

    residual = []
    for s, e in [(50.0, 1000.0), (1000.0, 3000.0), (3000.0, 5500.0)]:
        cells = [rng.uniform(0.003, 0.05) for _ in range(10)]
        residual.append([s, e] + cells)

    def kit(low, high, covered):
        rows = {}
        for term in TERMS:
            edges = np.sort(rng.uniform(100.0, covered, 2))
            values = rng.uniform(low[term], high[term], 3)
            rows[term] = [[100.0, edges[0], values[0]], [edges[0], edges[1], values[1]],
                          [edges[1], covered, values[2]]]
        return rows

    # Reflection kit terms in dB of return loss; tracking terms mostly small deviations,
    # some large enough to take the other branch of the comparison.
    low = {"ED": 25.0, "ES": 25.0, "EL": 25.0, "ET": 0.02, "ER": 0.02}
    high = {"ED": 50.0, "ES": 50.0, "EL": 50.0, "ET": 0.3, "ER": 0.3}
    user = kit(low, high, 5800.0)
    reference = kit(low, high, 4000.0)
    for term in ("ET", "ER"):
        user[term][1][2] = 45.0

    bands = {}
    for term in TERMS:
        cuts = np.sort(rng.choice(f[5:-5], 3, replace=False))
        bands[term] = [[float(f[0]), float(cuts[0])], [float(cuts[0]), float(cuts[1])],
                       [float(cuts[1]), float(cuts[2])]]

    limits = {term: listed(limit_curve(term, f, bands[term], residual, user, reference)) for term in TERMS}

    ued, ues, uer = rand_complex(rng, 0.02, n), rand_complex(rng, 0.05, n), 1 + rand_complex(rng, 0.1, n)
    red, res, rer = ued + rand_complex(rng, 0.002, n), ues + rand_complex(rng, 0.005, n), \
        uer * (1 + rand_complex(rng, 0.01, n))
    uel, rel = rand_complex(rng, 0.05, n), rand_complex(rng, 0.05, n)
    uet = 1 + rand_complex(rng, 0.1, n)
    ret = uet * (1 + rand_complex(rng, 0.01, n))
    traces = {
        "ED": 20 * np.log10(np.abs((ued - red) / uer + 1e-10)),
        "ES": 20 * np.log10(np.abs(ues - res + 1e-10)),
        "ER": 20 * np.log10(np.abs(rer / uer)),
        "EL": 20 * np.log10(np.abs(uel - rel + 1e-10)),
        "ET": 20 * np.log10(np.abs(ret / uet + 1e-10)),
    }
    score = 10 ** (traces["ED"] / 20) + 2 * 10 ** (traces["ES"] / 20)

    out = {
        "grid": listed(f),
        "residual_parameters": residual,
        "user_kit": user,
        "reference_kit": reference,
        "bands": bands,
        "user": {"ed": interleaved(ued), "es": interleaved(ues), "er": interleaved(uer),
                 "el": interleaved(uel), "et": interleaved(uet)},
        "reference": {"ed": interleaved(red), "es": interleaved(res), "er": interleaved(rer),
                      "el": interleaved(rel), "et": interleaved(ret)},
        "limits": limits,
        "traces": {k: listed(v) for k, v in traces.items()},
        "worst_er": worst(f, bands["ER"], score),
        "worst_et": worst(f, bands["ET"], np.abs(traces["ET"])),
    }
    with open("residual_block_numpy.json", "w") as fh:
        json.dump(out, fh)
        fh.write("\n")


if __name__ == "__main__":
    main()
