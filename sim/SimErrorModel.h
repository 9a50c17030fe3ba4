#pragma once

#include <QVector>
#include <QtGlobal>

#include <complex>

using SimComplex = std::complex<double>;

// The twelve-term error model of the simulated hardware, per port and per ordered port pair.
// ED, ES and ER belong to a port (receiver = source); EL, ET and EX to a path from a
// source port to a receiver port. Every term is a smooth, seeded function of frequency.
enum class SimTerm { ED, ES, ER, EL, ET, EX };

class SimErrorModel
{
public:
    // One term as a function of frequency. Drawing its shape costs far more than evaluating
    // it, so callers that sweep many points take the curve once.
    class Curve
    {
    public:
        SimComplex at(double frequency) const;

    private:
        friend class SimErrorModel;
        double m_baseDb = 0, m_slopeDb = 0, m_rippleDb = 0, m_ripplePeriod = 1, m_ripplePhase = 0;
        double m_phase = 0, m_delay = 0, m_lowDb = 0, m_highDb = 0, m_maxFrequency = 1;
        bool m_tracking = false;   // loss grows with the square root of frequency
    };

    SimErrorModel(quint64 seed, double maxFrequency);

    Curve curve(SimTerm term, int receiver, int source, bool systemCorrection) const;
    Curve residualCurve(quint64 calibrationSeed, SimTerm term, int receiver, int source, double levelDb) const;

    // The term as the hardware presents it: the raw values with system correction off
    // (directivity -25 to -40 dB, source and load match -15 to -25 dB, tracking near 0 dB,
    // isolation below -90 dB), the much smaller factory-corrected values with it on.
    SimComplex term(SimTerm term, int receiver, int source, double frequency, bool systemCorrection) const;

    // A term as a calibration measures it over `frequencies`: the hardware's term with the
    // error of this calibration (`calibrationSeed`) on top, small and smooth. `levelDb` is the
    // directivity residual of the kit in use; the other terms follow at fixed offsets. The
    // error adds to ED, ES, EL and EX and scales ER and ET by (1 + error).
    QVector<SimComplex> calibrated(quint64 calibrationSeed, SimTerm term, int receiver, int source,
                                   const QVector<double> &frequencies, bool systemCorrection, double levelDb) const;

    static bool isTracking(SimTerm term) { return term == SimTerm::ER || term == SimTerm::ET; }

private:
    quint64 m_seed;
    double m_maxFrequency;
};
