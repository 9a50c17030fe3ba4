#ifndef THRUTWOPORT_H
#define THRUTWOPORT_H

#include <QVector>

#include <complex>

// The S-parameters of the two-port connected as a thru between the ports of a pair, one
// element per frequency point. s11 faces the first port of the pair, s22 the second; t is the
// transmission of the reciprocal model (t·t stands for s21·s12). A flush thru is
// (0, 1, 1, 0, 1) at every point.
class ThruTwoPort
{
public:
    using ComplexVector = QVector<std::complex<double>>;

    ThruTwoPort() = default;
    ThruTwoPort(const ComplexVector& s11_, const ComplexVector& s21_, const ComplexVector& s12_,
                const ComplexVector& s22_, const ComplexVector& t_)
        : s11(s11_)
        , s21(s21_)
        , s12(s12_)
        , s22(s22_)
        , t(t_)
    {
    }

    ComplexVector s11;
    ComplexVector s21;
    ComplexVector s12;
    ComplexVector s22;
    ComplexVector t;
};

#endif // THRUTWOPORT_H
