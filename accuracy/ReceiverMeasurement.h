#ifndef RECEIVERMEASUREMENT_H
#define RECEIVERMEASUREMENT_H

#include <QVector>

#include <complex>

// The raw receiver readings of one thru sweep with one port of a pair as the source, one
// element per frequency point: the reading r of the source port's receiver, the reading t of
// the other port's, and their ratio t / r (the switch ratio of that sweep), over the points
// both readings hold. A zero in r gives the runtime's infinity or NaN at that point only.
class ReceiverMeasurement
{
public:
    using ComplexVector = QVector<std::complex<double>>;

    ReceiverMeasurement() = default;
    ReceiverMeasurement(const ComplexVector& r_, const ComplexVector& t_)
        : r(r_)
        , t(t_)
    {
        const int n = qMin(r.size(), t.size());
        ratio.resize(n);
        for (int i = 0; i < n; ++i)
            ratio[i] = t[i] / r[i];
    }

    ComplexVector ratio;
    ComplexVector r;
    ComplexVector t;
};

#endif // RECEIVERMEASUREMENT_H
