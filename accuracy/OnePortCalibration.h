#ifndef ONEPORTCALIBRATION_H
#define ONEPORTCALIBRATION_H

#include <QVector>

#include <complex>

// The one-port error terms of one calibration, one element per frequency point: directivity,
// source match and reflection tracking. The vectors are shared copies of the caller's;
// their lengths are not compared.
class OnePortCalibration
{
public:
    using ComplexVector = QVector<std::complex<double>>;

    OnePortCalibration() = default;
    OnePortCalibration(const ComplexVector& ed_, const ComplexVector& es_, const ComplexVector& er_)
        : ed(ed_)
        , es(es_)
        , er(er_)
    {
    }

    ComplexVector ed;
    ComplexVector es;
    ComplexVector er;
};

#endif // ONEPORTCALIBRATION_H
