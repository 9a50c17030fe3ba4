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

SimErrorModel::SimErrorModel(quint64 seed, double maxFrequency)
    : m_seed(seed), m_maxFrequency(maxFrequency > 0 ? maxFrequency : 1e9)
{
}

SimErrorModel::Shape SimErrorModel::shape(quint64 key, SimTerm term, bool systemCorrection) const
{
    auto u = [key](int k, double low, double high) { return SimRandom::uniform(SimRandom::key({key, quint64(k)}), low, high); };
    Shape s{};
    s.ripplePeriod = m_maxFrequency * u(1, 0.25, 0.8);
    s.ripplePhase = u(2, 0, TwoPi);
    s.phase = u(3, 0, TwoPi);
    s.tracking = isTracking(term);
    switch (term) {
    case SimTerm::ED:
        s.baseDb = systemCorrection ? u(4, -50, -45) : u(4, -35, -30);
        s.slopeDb = u(5, -2, 2);
        s.rippleDb = u(6, 0.5, 2);
        s.delay = u(7, 0.1e-9, 0.5e-9);
        s.lowDb = systemCorrection ? -60 : -40;
        s.highDb = systemCorrection ? -40 : -25;
        break;
    case SimTerm::ES:
    case SimTerm::EL:
        s.baseDb = systemCorrection ? u(4, -42, -38) : u(4, -21.5, -18.5);
        s.slopeDb = u(5, -1.5, 1.5);
        s.rippleDb = u(6, 0.3, 1.5);
        s.delay = u(7, 0.2e-9, 1e-9);
        s.lowDb = systemCorrection ? -50 : -25;
        s.highDb = systemCorrection ? -30 : -15;
        break;
    case SimTerm::ER:
    case SimTerm::ET:
        // Tracking: a slow loss that grows with frequency, a little ripple and the phase of
        // the test-port cable (twice its length for reflection).
        s.baseDb = 0;
        s.slopeDb = systemCorrection ? 0 : -u(5, 0.5, 1.5);
        s.rippleDb = systemCorrection ? u(6, 0.005, 0.02) : u(6, 0.02, 0.1);
        s.delay = systemCorrection ? 0 : (term == SimTerm::ER ? u(7, 4e-9, 8e-9) : u(7, 2e-9, 4e-9));
        if (systemCorrection)
            s.phase = u(3, -0.01, 0.01);
        s.lowDb = -3;
        s.highDb = 0.5;
        break;
    case SimTerm::EX:
        s.baseDb = systemCorrection ? u(4, -130, -120) : u(4, -115, -100);
        s.slopeDb = u(5, 0, 5);
        s.rippleDb = u(6, 1, 3);
        s.delay = u(7, 0.1e-9, 1e-9);
        s.lowDb = -150;
        s.highDb = -91;
        break;
    }
    return s;
}

SimComplex SimErrorModel::evaluate(const Shape &s, double frequency) const
{
    const double x = frequency / m_maxFrequency;
    double db = s.baseDb + s.rippleDb * std::sin(TwoPi * frequency / s.ripplePeriod + s.ripplePhase);
    db += s.tracking ? s.slopeDb * std::sqrt(std::max(x, 0.0)) : s.slopeDb * x;
    db = std::clamp(db, s.lowDb, s.highDb);
    return std::polar(std::pow(10.0, db / 20.0), s.phase - TwoPi * frequency * s.delay);
}

SimComplex SimErrorModel::term(SimTerm term, int receiver, int source, double frequency, bool systemCorrection) const
{
    const quint64 key = SimRandom::key({m_seed, 0x7465726dULL, quint64(term), quint64(receiver), quint64(source),
                                        quint64(systemCorrection)});
    return evaluate(shape(key, term, systemCorrection), frequency);
}

SimComplex SimErrorModel::residual(quint64 calibrationSeed, SimTerm term, int receiver, int source,
                                   double frequency, double levelDb) const
{
    const quint64 key = SimRandom::key({m_seed, 0x7265736964ULL, calibrationSeed, quint64(term),
                                        quint64(receiver), quint64(source)});
    auto u = [key](int k, double low, double high) { return SimRandom::uniform(SimRandom::key({key, quint64(k)}), low, high); };
    Shape s{};
    s.baseDb = levelDb + residualOffsetDb(term) + u(1, -4, -1);
    s.slopeDb = u(2, -1, 1);
    s.rippleDb = u(3, 0.5, 2);
    s.ripplePeriod = m_maxFrequency * u(4, 0.2, 0.7);
    s.ripplePhase = u(5, 0, TwoPi);
    s.phase = u(6, 0, TwoPi);
    s.delay = u(7, 0.2e-9, 1e-9);
    s.lowDb = -200;
    s.highDb = 0;
    s.tracking = false;
    return evaluate(s, frequency);
}

SimComplex SimErrorModel::calibrated(quint64 calibrationSeed, SimTerm t, int receiver, int source,
                                     double frequency, bool systemCorrection, double levelDb) const
{
    const SimComplex value = term(t, receiver, source, frequency, systemCorrection);
    const SimComplex delta = residual(calibrationSeed, t, receiver, source, frequency, levelDb);
    return isTracking(t) ? value * (1.0 + delta) : value + delta;
}
