#!/usr/bin/python3
"""Writes accuracy_numpy.json: reference values for tst_VNAModelAccuracy and
tst_VNAModelAttenuator.

- reflection accuracy per band and port direction from a table of residual terms: the worst
  point (largest 10^(eED/20) + 10^(eES/20) + |10^(eER/20)|, numpy.argmax keeps the first),
  E(G) = D + T*G + S*G^2 as linear, -20*log10(1 - E/G) and asin(E/G) in degrees + 1, the
  limit lines from the limits at the worst point of the last port that had one;
- transmission accuracy per band and port: the worst point (largest |eET|), the calibration
  power at it, the isolation term 10^((E + 10 - Pc + 10*log10(IFBW))/20) / A, the magnitude
  -20*log10(1 - X) and the phase asin(X) in degrees plus the band's addend;
- the attenuator's reference data brought onto the measured grid: numpy.unwrap(period=360)
  then numpy.interp for the phase, numpy.interp for the magnitude, the phase wrapped back
  with numpy.angle; the reference and the measured data come from a measured low-pass
  filter, the Touchstone file LFCN-2352+_Plus25degC.s2p of the shared test data (read with
  scikit-rf; the measurement is scikit-rf's linear interpolation of the network onto the
  measured grid). Only the arrays are committed, in the json file.

Run from this folder: /usr/bin/python3 make_accuracy_numpy.py <path of LFCN-2352+_Plus25degC.s2p>
"""
import json
import sys
import warnings

import numpy as np

DEG = 57.29577951308232


def listed(a):
    return [float(v) for v in np.asarray(a, dtype=float).ravel()]


def clean(v):
    if isinstance(v, float) and not np.isfinite(v):
        return None if np.isnan(v) else ("inf" if v > 0 else "-inf")
    if isinstance(v, list):
        return [clean(x) for x in v]
    if isinstance(v, dict):
        return {k: clean(x) for k, x in v.items()}
    return v


def in_band(f, start, stop, b):
    return ((f > start) | ((f == start) & (b == 0))) & (f <= stop)


def reflection_curves(d, t, s, lin, log):
    with np.errstate(all="ignore"):
        g = 10 ** (log / 20)
        ratio = (d + t * g + s * g * g) / g
        return (d + t * np.abs(lin) + s * lin * lin, -20 * np.log10(1 - ratio), np.arcsin(ratio) * DEG + 1)


def reflection(rng):
    f = np.arange(100.0, 501.0, 10.0)
    n = len(f)
    bands = [[100.0, 300.0], [300.0, 500.0]]
    store = {"frequency": listed(f), "reflection_count_bands": [2], "count_ports": [2],
             "bands_reflection": bands,
             # page limits as the residual computation reads them; source match corrected
             "lim_residual_directivity": [[100.0, -40.0], [500.0, -40.0]],
             "lim_residual_source_match": [[100.0, -35.0], [500.0, -35.0]],
             "c_lim_residual_source_match": [[100.0, 500.0, 40.0]],
             "lim_residual_reflection_tracking": [[100.0, 0.1], [500.0, 0.1]]}
    corrected_source = 20 * np.log10(np.sqrt(10 ** (-35 / 10) + 10 ** (-40 / 10)))
    lin = np.linspace(0, 1, 11)
    log = np.arange(-40.0, 0.1, 5.0)
    spec = [(0.01, 0.02, 0.005), (0.02, 0.03, 0.01)]  # Ed, Es, Er per band
    for i, (ed, es, er) in enumerate(spec):
        store["band_%d_k_reflection_Ed" % i] = [ed]
        store["band_%d_k_reflection_Es" % i] = [es]
        store["band_%d_k_reflection_Er" % i] = [er]
        store["band_%d_reflection_S11_linear" % i] = listed(lin)
        store["band_%d_reflection_S11_log" % i] = listed(log)
    res = {}
    for d in ("F", "R"):
        for term, lo, hi in (("eED", -60, -40), ("eES", -50, -35), ("eER", -50, -30)):
            res[term + d] = rng.uniform(lo, hi, n)
            store[term + d] = listed(res[term + d])
    expected = []
    for i, (ed, es, er) in enumerate(spec):
        cd, ct, cs = ed, er, es
        series = {}
        for p, d in enumerate(("F", "R")):
            score = 10 ** (res["eED" + d] / 20) + 10 ** (res["eES" + d] / 20) + np.abs(10 ** (res["eER" + d] / 20))
            score = np.where(in_band(f, bands[i][0], bands[i][1], i), score, -np.inf)
            w = int(np.argmax(score))
            cd = 10 ** (-40 / 20)
            ct = 1 - 10 ** (0.1 / 20)
            cs = 10 ** (corrected_source / 20)
            curves = reflection_curves(10 ** (res["eED" + d][w] / 20), 10 ** (res["eER" + d][w] / 20),
                                       10 ** (res["eES" + d][w] / 20), lin, log)
            series[str(p)] = [listed(c) for c in curves]
        limits = reflection_curves(abs(cd), abs(ct), abs(cs), lin, log)
        expected.append({"series": series, "limits": [listed(c) for c in limits]})
    return {"store": store, "bands": expected}


def transmission(rng):
    f = np.arange(100.0, 501.0, 10.0)
    n = len(f)
    bands = [[100.0, 300.0], [300.0, 500.0]]
    power = [100.0, 300.0, -10.0, 300.0, 500.0, 0.0]
    limit = np.full(n, 0.3)
    store = {"frequency": listed(f), "transmission_count_bands": [2], "count_ports": [2],
             "bands_transmission": bands, "calibration_power_bands": power,
             "lim_residual_transmission_tracking": [[100.0, 0.3], [500.0, 0.3]]}
    grid = np.arange(-40.0, 0.1, 5.0)
    spec = [(0.01, 1000.0, 0.5, -100.0), (0.02, 100.0, 0.0, -95.0)]  # Et, IFBW, addend, Ex
    measured = {"S21": -110.0, "S12": -105.0}
    for i, (et, ifbw, addend, ex) in enumerate(spec):
        store["band_%d_k_transmission_Et" % i] = [et]
        store["band_%d_transmission_S21_log" % i] = listed(grid)
        store["band_%d_transmission_ifbw" % i] = [ifbw]
        store["band_%d_phase_transmission" % i] = [addend]
        store["band_%d_k_transmission_Ex" % i] = [ex]
        for s, e in measured.items():
            store["band_%d_k_transmission_Ex_%s_meas" % (i, s)] = [e + i]
    r = {"eETF": rng.uniform(-0.2, 0.2, n), "eETR": rng.uniform(-0.2, 0.2, n)}
    for k, v in r.items():
        store[k] = listed(v)

    def pc_at(x):
        for b in range(2):
            start, stop, p = power[3 * b:3 * b + 3]
            if (x > start or (b == 0 and x >= start)) and x <= stop:
                return p
        return np.nan

    a = 10 ** (grid / 20)
    expected = []
    for i, (et, ifbw, addend, ex) in enumerate(spec):
        t = et
        series = {}
        limits = None
        for p, (name, s) in enumerate((("eETF", "S21"), ("eETR", "S12"))):
            score = np.where(in_band(f, bands[i][0], bands[i][1], i), np.abs(r[name]), -np.inf)
            w = int(np.argmax(score))
            t = 1 - 10 ** (-limit[w] / 20)
            pc = pc_at(f[w])
            o = 10 ** ((ex + 10 - pc + 10 * np.log10(ifbw)) / 20)
            om = 10 ** ((measured[s] + i + 10 - pc + 10 * np.log10(ifbw)) / 20)
            x = np.abs(10 ** (abs(r[name][w]) / 20) - 1) + om / a
            series[str(p)] = [listed(-20 * np.log10(1 - x)), listed(np.arcsin(x) * DEG + addend)]
            x = t + o / a
            limits = [listed(-20 * np.log10(1 - x)), listed(np.arcsin(x) * DEG + addend)]
        expected.append({"series": series, "limits": limits})
    return {"store": store, "bands": expected}


def attenuator(touchstone):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        import skrf
        network = skrf.Network(touchstone)
    f = network.f / 1e6
    pick = (f >= 8000) & (f <= 12000)  # S21 and S11 wrap through 180 degrees here
    load_f = f[pick]
    meas_f = np.arange(8010.0, 11991.0, 40.0)
    measured = network.interpolate(skrf.Frequency.from_f(meas_f, unit="mhz"), kind="linear")
    store = {"loadFreq20": listed(load_f), "measFreq": listed(meas_f)}
    expected = {}
    for name, (i, j) in (("S11", (0, 0)), ("S21", (1, 0)), ("S12", (0, 1)), ("S22", (1, 1))):
        mg = network.s_db[pick, i, j]
        ph = network.s_deg[pick, i, j]
        store["load%smg20" % name] = listed(mg)
        store["load%sph20" % name] = listed(ph)
        unwrapped = np.interp(meas_f, load_f, np.unwrap(ph, period=360))
        expected["load%smg20_intrp" % name] = listed(np.interp(meas_f, load_f, mg))
        expected["load%sph20_unwrap" % name] = listed(unwrapped)
        expected["load%sph20_intrp" % name] = listed(np.angle(np.exp(1j * np.deg2rad(unwrapped)), deg=True))
        if name in ("S21", "S12"):
            meas_ph = np.unwrap(measured.s_deg[:, i, j], period=360)
            store["meas%smg20" % name] = listed(measured.s_db[:, i, j])
            store["meas%sph20" % name] = listed(meas_ph)
            expected["meas%sph20_diff" % name] = listed(meas_ph - unwrapped)
    return {"store": store, "expected": expected}


def main():
    rng = np.random.default_rng(7103)
    out = {"reflection": reflection(rng), "transmission": transmission(rng), "attenuator": attenuator(sys.argv[1])}
    with open("accuracy_numpy.json", "w") as fh:
        json.dump(clean(out), fh, separators=(",", ":"))
        fh.write("\n")


if __name__ == "__main__":
    main()
