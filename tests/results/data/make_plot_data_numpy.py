#!/usr/bin/python3
"""Writes plot_data_numpy.json: worst points, margins, verdicts and uncertainties of the
plot-data classes for tst_PlotDataGolden, with numpy as the oracle.

Each walk case is a random ascending grid with ascending bands (adjacent or apart, edges
on grid points now and then), four traces with a few NaN values and random limit lines
with a few NaN points. numpy takes the points of a band by the membership rule alone
(band 0: start <= f <= stop; later bands: start < f <= stop), not by a carried walk, and
keeps the first of the largest margins in trace order, then frequency order:

- two lines: max(v - hi, low - v), a NaN line left out; pass when low <= v <= hi;
- three lines: v - hi above the nominal, low - v otherwise, no nominal: as two lines;
  pass when the margin is <= 0; one direction skips a point with a NaN upper or lower
  line, both directions only leave out a NaN margin;
- one limit per band: v - L; pass when L > v;
- both directions: lines per direction (traces 0, 2 forward, 1, 3 reverse).

A worst value that is not finite gives no result. The uncertainty cases draw random
budgets and check each conversion: phase of a reflection standard asin(d / G) in degrees,
its magnitude -20 log10(1 - d / G), transmission magnitude -20 log10(1 - d), transmission
phase asin(d) in degrees + 0.2, and the uncorrected-term budget.

Run from this folder: /usr/bin/python3 make_plot_data_numpy.py
"""
import json

import numpy as np

rng = np.random.default_rng(20261217)
DEG = 57.29577951308232


def plain(x):
    """JSON form: NaN as null, infinities as "inf" and "-inf"."""
    if isinstance(x, dict):
        return {k: plain(v) for k, v in x.items()}
    if isinstance(x, (list, tuple)):
        return [plain(v) for v in x]
    if isinstance(x, np.ndarray):
        return plain(x.tolist())
    if isinstance(x, (bool, np.bool_)):
        return bool(x)
    if isinstance(x, (float, np.floating)):
        x = float(x)
        if np.isnan(x):
            return None
        if np.isinf(x):
            return "inf" if x > 0 else "-inf"
        return x
    return x


def grid_and_bands():
    n = int(rng.integers(20, 60))
    grid = np.sort(rng.choice(np.arange(1, 400), size=n, replace=False)).astype(float) * 2.5
    count = int(rng.integers(1, 5))
    cuts = np.sort(rng.choice(grid, size=2 * count, replace=False))
    bands = []
    for i in range(count):
        start, stop = cuts[2 * i], cuts[2 * i + 1]
        if i > 0 and rng.random() < 0.5:
            start = bands[-1][1]  # adjacent: the shared edge belongs to the lower band
        if rng.random() < 0.3:
            start -= 1.25  # edge between grid points
        bands.append([float(start), float(stop)])
    if rng.random() < 0.3:
        bands.append([float(grid[-1]) + 1, float(grid[-1]) + 2])  # beyond the grid: no points
    return grid, bands


def in_band(grid, bands, b):
    start, stop = bands[b]
    return (grid <= stop) & ((grid > start) | ((b == 0) & (grid == start)))


def sprinkle_nan(a, p):
    a = a.copy()
    a[rng.random(a.shape) < p] = np.nan
    return a


def worst(margins, values, mask, traces):
    """margins, values: [trace][point]; first largest margin in trace, then point order."""
    best = None
    for t in traces:
        for j in np.nonzero(mask)[0]:
            m = margins[t][j]
            if np.isnan(m):
                continue
            if best is None or m > best[2]:
                best = (int(t), int(j), float(m))
    if best is None or not np.isfinite(values[best[0]][best[1]]):
        return None
    return best


def two_line_margin(v, hi, low):
    with np.errstate(invalid="ignore"):
        up = np.where(np.isnan(hi), -np.inf, v - hi)
        down = np.where(np.isnan(low), -np.inf, low - v)
        m = np.maximum(up, down)
    m[np.isnan(hi) & np.isnan(low)] = np.nan
    m[np.isnan(v)] = np.nan
    return m


def within(v, hi, low):
    return bool((np.isnan(hi) or v <= hi) and (np.isnan(low) or v >= low))


def side_margin(v, hi, ref, low):
    """Towards the line on the value's side of the nominal; NaN when that line is NaN."""
    with np.errstate(invalid="ignore"):
        m = np.where(v > ref, v - hi, low - v)
        return np.where(np.isnan(ref), two_line_margin(v, hi, low), m)


def three_line_margin(v, hi, ref, low):
    """One direction: a point with a NaN upper or lower line is not judged at all."""
    m = side_margin(v, hi, ref, low)
    m[np.isnan(hi) | np.isnan(low) | np.isnan(v)] = np.nan
    return m


def lines(ref):
    n = len(ref)
    hi = ref + rng.uniform(0.8, 3, n)
    low = ref - rng.uniform(0.8, 3, n)
    return sprinkle_nan(hi, 0.05), sprinkle_nan(ref, 0.05), sprinkle_nan(low, 0.05)


def walk_case():
    grid, bands = grid_and_bands()
    n = len(grid)
    ports = int(rng.choice([2, 4]))
    nominal = rng.normal(-20, 3, n)
    lines2 = lines(nominal)
    lines4 = lines(nominal + rng.normal(0, 0.3, n))
    # Values near the nominal of their direction, so that bands pass and fail.
    data = np.array([nominal + rng.normal(0, 0.4, n) for t in range(4)])
    data = sprinkle_nan(data, 0.05)
    if rng.random() < 0.3:
        data[int(rng.integers(0, 4)), int(rng.integers(0, n))] = np.inf
    limits = rng.normal(-14, 4, len(bands))
    case = {"grid": grid, "bands": bands, "ports": ports, "data": data, "limits": limits,
            "hi": lines2[0], "ref": lines2[1], "low": lines2[2],
            "hi4": lines4[0], "ref4": lines4[1], "low4": lines4[2]}
    judged = list(range(ports))
    key_of = [0, 1, 0, 1]
    two, three, uncorrected, two_two, two_three = [], [], [], [], []
    m2 = [two_line_margin(data[t], lines2[0], lines2[2]) for t in range(4)]
    m3 = [three_line_margin(data[t], *lines2) for t in range(4)]
    dir_lines = [lines2, lines4]
    d2 = [two_line_margin(data[t], dir_lines[key_of[t]][0], dir_lines[key_of[t]][2]) for t in range(4)]
    d3 = [side_margin(data[t], *dir_lines[key_of[t]]) for t in range(4)]
    for b in range(len(bands)):
        mask = in_band(grid, bands, b)

        w = worst(m2, data, mask, judged)
        two.append(None if w is None else
                   [*w, within(data[w[0]][w[1]], lines2[0][w[1]], lines2[2][w[1]])])
        w = worst(m3, data, mask, judged)
        three.append(None if w is None else [*w, w[2] <= 0])
        L = limits[b]
        mu = [data[t] - L for t in range(4)]
        w = worst(mu, data, mask, judged)
        uncorrected.append(None if w is None else [*w, bool(L > data[w[0]][w[1]])])
        # The phase object judges every trace it shows, the magnitude object the ports.
        w = worst(d2, data, mask, range(4))
        two_two.append(None if w is None else
                       [*w, within(data[w[0]][w[1]], dir_lines[key_of[w[0]]][0][w[1]],
                                   dir_lines[key_of[w[0]]][2][w[1]])])
        w = worst(d3, data, mask, judged)
        two_three.append(None if w is None else [*w, w[2] <= 0])
    case.update({"two_limit": two, "three_limit": three, "uncorrected": uncorrected,
                 "two_direction_two_limit": two_two, "two_direction_three_limit": two_three})
    return case


def P(x):
    return 10 ** (-x / 20)


def reflection_budget(mg, ed, es, er, amb, sys, con):
    g = 10 ** (mg / 20)
    terms = [0.5 * g * g * P(es), 0.5 * g * (1 - P(er)), P(amb) / np.sqrt(3), 0.5 * P(sys), 0.5 * P(con),
             0.5 * P(ed)]
    return 2 * np.sqrt(sum(t * t for t in terms))


def transmission_budget(mg, lin, iso, tn, cab, amb, rep, es, el, et):
    s = 10 ** (mg / 20)
    dev = lambda x: 1 - P(x)
    terms = [0.5 * dev(et), 0.5 * dev(lin), P(iso) / (s * np.sqrt(3)), 0.5 * dev(cab), dev(amb) / np.sqrt(3),
             0.5 * dev(tn), 0.5 * dev(rep), 0.5 * s * s * P(es) * P(el)]
    return 2 * np.sqrt(sum(t * t for t in terms))


def uncertainty_cases(count):
    cases = []
    with np.errstate(invalid="ignore", divide="ignore"):
        for _ in range(count):
            c = {
                "mg": float(rng.uniform(-20, -0.5)), "ed": float(rng.uniform(30, 50)),
                "es": float(rng.uniform(25, 45)), "el": float(rng.uniform(25, 45)),
                "er": float(rng.uniform(0.01, 0.2)), "et": float(rng.uniform(0.01, 0.2)),
                "amb": float(rng.uniform(45, 60)), "sys": float(rng.uniform(40, 70)),
                "con": float(rng.uniform(40, 70)), "lin": float(rng.uniform(0.005, 0.05)),
                "iso": float(rng.uniform(80, 120)), "tn": float(rng.uniform(0.001, 0.02)),
                "cab": float(rng.uniform(0.005, 0.05)), "amb_t": float(rng.uniform(0.005, 0.05)),
                "rep_t": float(rng.uniform(0.005, 0.05)),
                "r_ed": float(rng.uniform(0.001, 0.01)), "r_es": float(rng.uniform(0.001, 0.05)),
                "r_er": float(rng.uniform(0.001, 0.05)), "unc_value": float(rng.uniform(-30, -5)),
            }
            g = 10 ** (c["mg"] / 20)
            d = reflection_budget(c["mg"], c["ed"], c["es"], c["er"], c["amb"], c["sys"], c["con"])
            c["reflection_phase"] = float(np.arcsin(d / g) * DEG)
            c["reflection_magnitude"] = float(-20 * np.log10(1 - d / g))
            t = transmission_budget(c["mg"], c["lin"], c["iso"], c["tn"], c["cab"], c["amb_t"], c["rep_t"],
                                    c["es"], c["el"], c["et"])
            c["transmission_magnitude"] = float(-20 * np.log10(1 - t))
            c["transmission_phase"] = float(np.arcsin(t) * DEG + 0.2)
            # Uncorrected term: the larger of the residual and the kit term, then the
            # root-sum-square of the budget, or the linear sum without the set-up's tables.
            v = c["unc_value"]
            g = 10 ** (v / 20)
            ed = max(c["r_ed"], P(c["ed"]))
            es = max(c["r_es"], P(c["es"]))
            er = max(c["r_er"], 1 - P(c["er"]))
            rss = 2 * np.sqrt((ed / 2) ** 2 + (es * g * g / 2) ** 2 + (er * g / 2) ** 2 + P(c["amb"]) ** 2 / 3
                              + (P(c["sys"]) / 2) ** 2 + (P(c["con"]) / 2) ** 2)
            lin = ed + er * g + es * g * g
            c["uncorrected_rss"] = float(-20 * np.log10(1 - rss / g))
            c["uncorrected_linear"] = float(-20 * np.log10(1 - lin / g))
            cases.append(c)
    return cases


def main():
    out = {"walks": [walk_case() for _ in range(16)], "uncertainties": uncertainty_cases(24)}
    with open("plot_data_numpy.json", "w") as f:
        json.dump(plain(out), f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
