#!/usr/bin/python3
"""Calibrations of the calibration-module test made by scikit-rf, and what they must give.

A true two-port error model (12 terms, smooth in frequency) measures the short, open, load
and thru standards; scikit-rf's twelve-term calibration, solved from those measurements with
a little noise added, gives three module calibrations and one reference calibration. The
residual terms of module calibration 3 seen through the reference are worked out here with
numpy, term by term, and the grade verdicts follow from them.

Run once with Debian's python3 (python3-scikit-rf, python3-numpy) from the repository root:
    /usr/bin/python3 tests/acm/data/make_acm_skrf.py
It writes tests/acm/data/acm_skrf.json.
"""
import json
import os

import numpy as np
import skrf
from skrf.calibration import TwelveTerm

POINTS = 9
COUNT_MEAS = 3
frequency = skrf.Frequency(1, 5, POINTS, 'ghz')
x = np.linspace(0.0, 1.0, POINTS)
rng = np.random.default_rng(20261217)


def smooth(magnitude, turns):
    return magnitude * (1 + 0.2 * x) * np.exp(2j * np.pi * turns * x)


true_terms = {}
for direction, shift in (('forward', 0.0), ('reverse', 0.1)):
    true_terms[direction + ' directivity'] = smooth(0.02 + shift * 0.01, 0.7 + shift)
    true_terms[direction + ' source match'] = smooth(0.05, -0.4 + shift)
    true_terms[direction + ' load match'] = smooth(0.04, 0.3 - shift)
    true_terms[direction + ' reflection tracking'] = smooth(0.9 - shift, -1.5)
    true_terms[direction + ' transmission tracking'] = smooth(0.85 - shift, -1.2)
    true_terms[direction + ' isolation'] = np.zeros(POINTS, dtype=complex)
true_model = TwelveTerm.from_coefs(frequency, true_terms)


def standard(s):
    return skrf.Network(frequency=frequency, s=np.tile(np.array(s, dtype=complex), (POINTS, 1, 1)))


ideals = [standard([[-1, 0], [0, -1]]), standard([[1, 0], [0, 1]]), standard([[0, 0], [0, 0]]),
          standard([[0, 1], [1, 0]])]
measured = [true_model.embed(ideal) for ideal in ideals]


def calibrate(noise):
    noisy = []
    for m in measured:
        copy = m.copy()
        copy.s = m.s + noise * (rng.standard_normal(m.s.shape) + 1j * rng.standard_normal(m.s.shape))
        noisy.append(copy)
    cal = TwelveTerm(measured=noisy, ideals=ideals, n_thrus=1)
    cal.run()
    c = cal.coefs
    return {
        'edf': c['forward directivity'], 'esf': c['forward source match'], 'elf': c['forward load match'],
        'erf': c['forward reflection tracking'], 'etf': c['forward transmission tracking'],
        'edr': c['reverse directivity'], 'esr': c['reverse source match'], 'elr': c['reverse load match'],
        'err': c['reverse reflection tracking'], 'etr': c['reverse transmission tracking'],
    }


# Module calibrations 1 .. 3 are noisier than the reference (0).
calibrations = {str(n): calibrate(3e-3) for n in range(1, COUNT_MEAS + 1)}
calibrations['0'] = calibrate(2e-4)


def residual(a, b):
    """The error terms left when data measured with calibration b's terms are corrected with
    calibration a's: the ten terms per point, with 1e-10 added to every real part."""
    one = 1.0
    d1 = one - a['esf'] * (a['edf'] - b['edf']) / a['erf']
    d2 = one - a['esr'] * (a['edr'] - b['edr']) / a['err']
    rf = b['erf'] / a['erf']
    rr = b['err'] / a['err']
    xf = (b['elf'] - b['esr']) / (b['edr'] * (b['elf'] - b['esr']) + b['err'])
    yr = (b['elr'] - b['esf']) / (b['edf'] * (b['elr'] - b['esf']) + b['erf'])
    r = {
        'edf': (b['edf'] - a['edf']) / a['erf'] / d1,
        'esf': b['esf'] - a['esf'] * rf / d1,
        'erf': rf / (d1 * d1),
        'etf': (b['etf'] / a['etf']) * (one - b['edr'] * xf) / (one - a['edr'] * xf) / (d2 * d1),
        'edr': (b['edr'] - a['edr']) / a['err'] / d2,
        'esr': b['esr'] - a['esr'] * rr / d2,
        'err': rr / (d2 * d2),
        'etr': (b['etr'] / a['etr']) * (one - yr * b['edf']) / (one - yr * a['edf']) / (d2 * d1),
    }
    return {k: v + 1e-10 for k, v in r.items()}


def db(z):
    return 20.0 * np.log10(np.abs(z))


res = residual(calibrations[str(COUNT_MEAS)], calibrations['0'])
residual_db = {
    'directivity': [db(res['edf']), db(res['edr'])],
    'source_match': [db(res['esf']), db(res['esr'])],
    'reflection': [db(res['erf']), db(res['err'])],
    'transmission': [db(res['etf']), db(res['etr'])],
}
worst = {q: float(np.max(np.concatenate(v))) for q, v in residual_db.items()}
extreme = {q: float(np.max(np.abs(np.concatenate(v)))) for q, v in residual_db.items()}
start, stop = float(frequency.f[0]), float(frequency.f[-1])


def grade(margins):
    """Limits a given number of dB beyond (positive) or inside (negative) the worst values."""
    return {
        'directivity': [[start, stop, worst['directivity'] + margins[0]]],
        'source_match': [[start, stop, worst['source_match'] + margins[1]]],
        'reflection': [[start, stop, -(extreme['reflection'] + margins[2]), extreme['reflection'] + margins[2]]],
        'transmission': [[start, stop, -(extreme['transmission'] + margins[3]),
                          extreme['transmission'] + margins[3]]],
    }


grades = [grade([1, 1, 1e-3, 1e-3]), grade([-1, 1, 1e-3, 1e-3]), grade([1, -1, 1e-3, 1e-3]),
          grade([1, 1, -1e-4, 1e-3]), grade([1, 1, 1e-3, -1e-4])]


def verdict(g):
    """Passed when every residual value of the four quantities lies within its grade's limits."""
    ok = True
    for quantity in ('directivity', 'source_match'):
        ok = ok and all(np.all(v <= g[quantity][0][2]) for v in residual_db[quantity])
    for quantity in ('reflection', 'transmission'):
        low, high = g[quantity][0][2], g[quantity][0][3]
        ok = ok and all(np.all((v >= low) & (v <= high)) for v in residual_db[quantity])
    return bool(ok)


def interleaved(z):
    out = np.empty(2 * len(z))
    out[0::2] = z.real
    out[1::2] = z.imag
    return out.tolist()


golden = {
    'source': 'scikit-rf ' + skrf.__version__ + ' TwelveTerm calibrations; residual terms and verdicts by numpy',
    'frequency': frequency.f.tolist(),
    'count_meas': COUNT_MEAS,
    'calibrations': {n: {k: interleaved(v) for k, v in c.items()} for n, c in calibrations.items()},
    'residual_db': {q: [v[0].tolist(), v[1].tolist()] for q, v in residual_db.items()},
    'grades': grades,
    'verdicts': [verdict(g) for g in grades],
}
path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'acm_skrf.json')
with open(path, 'w') as out:
    json.dump(golden, out, indent=1)
    out.write('\n')
