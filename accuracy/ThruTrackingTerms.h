#ifndef THRUTRACKINGTERMS_H
#define THRUTRACKINGTERMS_H

#include <QVector>

#include <complex>

// The one-port terms of a port (directivity, source match, reflection tracking) with the
// transmission tracking of a flush thru driven from that port, one element per frequency
// point.
class ThruTrackingTerms
{
public:
    using ComplexVector = QVector<std::complex<double>>;

    ComplexVector ed;
    ComplexVector es;
    ComplexVector er;
    ComplexVector et;
};

#endif // THRUTRACKINGTERMS_H
