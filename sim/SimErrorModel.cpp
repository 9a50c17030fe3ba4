/*
 * Produces the analyzer's error terms as smooth functions of frequency. Each curve is built on
 * demand from random draws keyed by the seed and the arguments, so no curve is stored in the
 * model. shape() draws the parameters of a term, curve() replaces some transmission tracking terms
 * with ones derived from other curves, and Curve::at() evaluates either kind. calibrated()
 * combines such a curve with a small residual drawn for one calibration.
 */
#include "SimErrorModel.h"

#include "SimRandom.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double TwoPi = 6.283185307179586;

// Residual size of each term relative to the directivity residual of the kit, in dB.
double residualOffsetDb(SimTerm term)
{
    switch (term) {
    case SimTerm::ED: return 0;
    case SimTerm::ES: return 6;
    case SimTerm::ER: return 1;
    case SimTerm::EL: return 2;
    case SimTerm::ET: return -4;
    case SimTerm::EX: return -30;
    }
    return 0;
}
} // namespace

// The maximum frequency divides in Curve::at(), so zero or a negative value is replaced by 1 GHz.
SimErrorModel::SimErrorModel(quint64 seed, double maxFrequency)
    : m_seed(seed), m_maxFrequency(maxFrequency > 0 ? maxFrequency : 1e9)
{
}

// Transmission tracking is drawn only for receiver >= source; the opposite direction is computed
// from it. The recursion ends because the forward term goes straight to shape() and the other
// terms are never ET.
SimErrorModel::Curve SimErrorModel::curve(SimTerm term, int receiver, int source, bool systemCorrection) const
{
    if (term != SimTerm::ET || receiver >= source)
        return shape(term, receiver, source, systemCorrection);
    const Curve forward = shape(SimTerm::ET, source, receiver, systemCorrection);
    const Curve erR = curve(SimTerm::ER, receiver, receiver, systemCorrection);
    const Curve erS = curve(SimTerm::ER, source, source, systemCorrection);
    const Curve edR = curve(SimTerm::ED, receiver, receiver, systemCorrection);
    const Curve edS = curve(SimTerm::ED, source, source, systemCorrection);
    const Curve switchR = switchCurve(receiver, source, systemCorrection);
    const Curve switchS = switchCurve(source, receiver, systemCorrection);
    Curve c;
    // Captures by value: the returned curve outlives these locals and needs its own copies.
    c.m_derived = [=](double f) {
        // Ties the two directions together: forward times reverse tracking, times the two switch
        // factors, equals the product of both reflection trackings. With zero switch terms this is
        // simply forward * reverse = erR * erS.
        return erR.at(f) * erS.at(f)
               / (forward.at(f) * (1.0 - edS.at(f) * switchS.at(f)) * (1.0 - edR.at(f) * switchR.at(f)));
    };
    return c;
}

// Solves EL = ES + ER * G / (1 - ED * G) for G, the reflection at the port while `source` drives.
// It is zero when EL equals ES.
SimErrorModel::Curve SimErrorModel::switchCurve(int port, int source, bool systemCorrection) const
{
    const Curve ed = curve(SimTerm::ED, port, port, systemCorrection);
    const Curve es = curve(SimTerm::ES, port, port, systemCorrection);
    const Curve er = curve(SimTerm::ER, port, port, systemCorrection);
    const Curve el = curve(SimTerm::EL, port, source, systemCorrection);
    Curve c;
    c.m_derived = [=](double f) {
        const SimComplex d = el.at(f) - es.at(f);
        return d / (er.at(f) + ed.at(f) * d);
    };
    return c;
}

SimErrorModel::Curve SimErrorModel::shape(SimTerm term, int receiver, int source, bool systemCorrection) const
{
    // systemCorrection is part of the key, so the corrected curve is a separate draw and not a
    // scaled copy of the uncorrected one.
    const quint64 key = SimRandom::key({m_seed, 0x7465726dULL, quint64(term), quint64(receiver), quint64(source),
                                        quint64(systemCorrection)});
    // `k` names a draw: the same number under the same key repeats the same draw, so each
    // parameter of a term needs its own. Renumbering changes the curves.
    auto u = [key](int k, double low, double high) { return SimRandom::uniform(SimRandom::key({key, quint64(k)}), low, high); };
    Curve c;
    c.m_maxFrequency = m_maxFrequency;
    // A period of 0.25 to 0.8 of the range puts 1.25 to 4 ripples across it.
    c.m_ripplePeriod = m_maxFrequency * u(1, 0.25, 0.8);
    c.m_ripplePhase = u(2, 0, TwoPi);
    c.m_phase = u(3, 0, TwoPi);
    c.m_tracking = isTracking(term);
    switch (term) {
    case SimTerm::ED:
        c.m_baseDb = systemCorrection ? u(4, -50, -45) : u(4, -35, -30);
        c.m_slopeDb = u(5, -2, 2);
        c.m_rippleDb = u(6, 0.5, 2);
        c.m_delay = u(7, 0.1e-9, 0.5e-9);
        // The limits lie just outside what base, slope and ripple can add up to: uncorrected, from
        // -35 - 2 - 2 = -39 to -30 + 2 + 2 = -26 dB. They therefore act only beyond the maximum
        // frequency, where the slope keeps growing.
        c.m_lowDb = systemCorrection ? -60 : -40;
        c.m_highDb = systemCorrection ? -40 : -25;
        break;
    case SimTerm::ES:
    case SimTerm::EL:
        c.m_baseDb = systemCorrection ? u(4, -42, -38) : u(4, -21.5, -18.5);
        c.m_slopeDb = u(5, -1.5, 1.5);
        c.m_rippleDb = u(6, 0.3, 1.5);
        c.m_delay = u(7, 0.2e-9, 1e-9);
        c.m_lowDb = systemCorrection ? -50 : -25;
        c.m_highDb = systemCorrection ? -30 : -15;
        break;
    case SimTerm::ER:
    case SimTerm::ET:
        // Tracking: a slow loss that grows with frequency, a little ripple and the phase of
        // the test-port cable (twice its length for reflection).
        c.m_baseDb = 0;
        c.m_slopeDb = systemCorrection ? 0 : -u(5, 0.5, 1.5);
        c.m_rippleDb = systemCorrection ? u(6, 0.005, 0.02) : u(6, 0.02, 0.1);
        c.m_delay = systemCorrection ? 0 : (term == SimTerm::ER ? u(7, 4e-9, 8e-9) : u(7, 2e-9, 4e-9));
        // Replaces the full-circle phase drawn above; with the delay at 0 as well, the corrected
        // tracking stays close to 1.
        if (systemCorrection)
            c.m_phase = u(3, -0.01, 0.01);
        c.m_lowDb = -3;
        c.m_highDb = 0.5;
        break;
    case SimTerm::EX:
        c.m_baseDb = systemCorrection ? u(4, -130, -120) : u(4, -115, -100);
        c.m_slopeDb = u(5, 0, 5);
        c.m_rippleDb = u(6, 1, 3);
        c.m_delay = u(7, 0.1e-9, 1e-9);
        c.m_lowDb = -150;
        c.m_highDb = -91;
        break;
    }
    return c;
}

// The calibration seed is in the key, so another calibration seed draws other residuals for the
// same term and ports.
SimErrorModel::Curve SimErrorModel::residualCurve(quint64 calibrationSeed, SimTerm term, int receiver, int source,
                                                  double levelDb) const
{
    const quint64 key = SimRandom::key({m_seed, 0x7265736964ULL, calibrationSeed, quint64(term),
                                        quint64(receiver), quint64(source)});
    auto u = [key](int k, double low, double high) { return SimRandom::uniform(SimRandom::key({key, quint64(k)}), low, high); };
    Curve c;
    c.m_maxFrequency = m_maxFrequency;
    // With levelDb = -40, ES gets a base of -40 + 6 - 4 = -38 to -40 + 6 - 1 = -35 dB.
    c.m_baseDb = levelDb + residualOffsetDb(term) + u(1, -4, -1);
    c.m_slopeDb = u(2, -1, 1);
    c.m_rippleDb = u(3, 0.5, 2);
    c.m_ripplePeriod = m_maxFrequency * u(4, 0.2, 0.7);
    c.m_ripplePhase = u(5, 0, TwoPi);
    c.m_phase = u(6, 0, TwoPi);
    c.m_delay = u(7, 0.2e-9, 1e-9);
    c.m_lowDb = -200;
    c.m_highDb = 0;
    return c;
}

SimComplex SimErrorModel::Curve::at(double frequency) const
{
    // A derived curve ignores the shape parameters, which stay unset in it.
    if (m_derived)
        return m_derived(frequency);
    const double x = frequency / m_maxFrequency;
    double db = m_baseDb + m_rippleDb * std::sin(TwoPi * frequency / m_ripplePeriod + m_ripplePhase);
    // Tracking slope follows the square root, so a quarter of the range already has half the loss.
    // The max() keeps a negative frequency from giving NaN.
    db += m_tracking ? m_slopeDb * std::sqrt(std::max(x, 0.0)) : m_slopeDb * x;
    db = std::clamp(db, m_lowDb, m_highDb);
    constexpr double DbToNeper = 0.11512925464970229;   // ln(10) / 20
    // Converts dB to amplitude through the exponential: -20 dB becomes exp(-2.303) = 0.1.
    return std::polar(std::exp(db * DbToNeper), m_phase - TwoPi * frequency * m_delay);
}

SimComplex SimErrorModel::term(SimTerm term, int receiver, int source, double frequency, bool systemCorrection) const
{
    return curve(term, receiver, source, systemCorrection).at(frequency);
}

QVector<SimComplex> SimErrorModel::calibrated(quint64 calibrationSeed, SimTerm t, int receiver, int source,
                                              const QVector<double> &frequencies, bool systemCorrection,
                                              double levelDb) const
{
    // Both curves are built once before the loop, since a derived one takes many draws; calling
    // term() per point would rebuild it each time.
    const Curve value = curve(t, receiver, source, systemCorrection);
    const Curve error = residualCurve(calibrationSeed, t, receiver, source, levelDb);
    QVector<SimComplex> out(frequencies.size());
    for (int k = 0; k < out.size(); ++k) {
        const double f = frequencies.at(k);
        // The residual is relative for tracking and absolute for the rest: at -40 dB it moves a
        // tracking term by 1 % of its size, but adds 0.01 to a directivity of whatever size.
        out[k] = isTracking(t) ? value.at(f) * (1.0 + error.at(f)) : value.at(f) + error.at(f);
    }
    return out;
}
