#ifndef THRUMEASUREMENT_H
#define THRUMEASUREMENT_H

#include <QVector>

#include <complex>

// What a test keeps of the raw data measured with a thru connected, with one port of the pair
// as the source, one element per frequency point: the reflection at that port, the
// transmission to the other port and the maximum transmission (kept for the pages; the
// two-port kernels read only the first two).
class ThruMeasurement
{
public:
    using ComplexVector = QVector<std::complex<double>>;

    ThruMeasurement() = default;
    ThruMeasurement(const ComplexVector& r_, const ComplexVector& t_, const ComplexVector& t_max_)
        : r(r_)
        , t(t_)
        , t_max(t_max_)
    {
    }

    ComplexVector r;
    ComplexVector t;
    ComplexVector t_max;
};

#endif // THRUMEASUREMENT_H
