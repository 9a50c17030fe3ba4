#ifndef SOLT2ERRORTERMS_H
#define SOLT2ERRORTERMS_H

#include <QVector>

#include <complex>

// The error terms of a two-port calibration, one element per frequency point: directivity,
// source match, load match, reflection tracking and transmission tracking, first of the
// forward direction (the first port of the pair drives), then of the reverse direction.
class SOLT2ErrorTerms
{
public:
    using ComplexVector = QVector<std::complex<double>>;

    ComplexVector EDF;
    ComplexVector ESF;
    ComplexVector ELF;
    ComplexVector ERF;
    ComplexVector ETF;
    ComplexVector EDR;
    ComplexVector ESR;
    ComplexVector ELR;
    ComplexVector ERR;
    ComplexVector ETR;
};

#endif // SOLT2ERRORTERMS_H
