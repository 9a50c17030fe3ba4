#pragma once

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
    SimErrorModel(quint64 seed, double maxFrequency);

    // The term as the hardware presents it: the raw values with system correction off
    // (directivity -25 to -40 dB, source and load match -15 to -25 dB, tracking near 0 dB,
    // isolation below -90 dB), the much smaller factory-corrected values with it on.
    SimComplex term(SimTerm term, int receiver, int source, double frequency, bool systemCorrection) const;

    // The error a calibration makes in a term: small and smooth, drawn per calibration
    // (`calibrationSeed`). `levelDb` is the directivity residual of the kit in use; the other
    // terms follow at fixed offsets. Added to ED, ES, EL and EX; ER and ET are scaled by
    // (1 + residual).
    SimComplex residual(quint64 calibrationSeed, SimTerm term, int receiver, int source,
                        double frequency, double levelDb) const;

    // The term as a calibration measures it: term() with the residual applied.
    SimComplex calibrated(quint64 calibrationSeed, SimTerm term, int receiver, int source,
                          double frequency, bool systemCorrection, double levelDb) const;

    static bool isTracking(SimTerm term) { return term == SimTerm::ER || term == SimTerm::ET; }

private:
    struct Shape {
        double baseDb, slopeDb, rippleDb, ripplePeriod, ripplePhase, phase, delay;
        double lowDb, highDb;
        bool tracking;
    };
    Shape shape(quint64 key, SimTerm term, bool systemCorrection) const;
    SimComplex evaluate(const Shape &s, double frequency) const;

    quint64 m_seed;
    double m_maxFrequency;
};
