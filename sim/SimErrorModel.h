#pragma once

#include <QVector>
#include <QtGlobal>

#include <complex>
#include <functional>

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
        // A term derived from others (see curve()); empty: the shape below.
        std::function<SimComplex(double)> m_derived;
        double m_baseDb = 0, m_slopeDb = 0, m_rippleDb = 0, m_ripplePeriod = 1, m_ripplePhase = 0;
        double m_phase = 0, m_delay = 0, m_lowDb = 0, m_highDb = 0, m_maxFrequency = 1;
        bool m_tracking = false;   // loss grows with the square root of frequency
    };

    SimErrorModel(quint64 seed, double maxFrequency);

    // A term of the hardware. The tracking of the path from the higher port to the lower
    // one is not drawn but follows from the others, as it does in hardware whose ports each
    // have one error box and a switch: ET(r,s)·ET(s,r)·(1 - ED(s)·Γ(s,r))·(1 - ED(r)·Γ(r,s))
    // = ER(r)·ER(s). Calibrations that solve for eight terms and two switch terms then find
    // the same twelve terms as the model holds.
    Curve curve(SimTerm term, int receiver, int source, bool systemCorrection) const;
    // The switch term of `port` while `source` drives: the ratio of the wave its switch sends
    // back to the wave its test receiver reads, Γ = (EL - ES) / (ER + ED·(EL - ES)) with the
    // port's ED, ES, ER and the path's EL.
    Curve switchCurve(int port, int source, bool systemCorrection) const;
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
    Curve shape(SimTerm term, int receiver, int source, bool systemCorrection) const;

    quint64 m_seed;
    double m_maxFrequency;
};
