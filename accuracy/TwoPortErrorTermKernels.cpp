#include "TwoPortErrorTermKernels.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using Complex = std::complex<double>;
using ComplexVector = QVector<Complex>;

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kHalfTurn = 3.141592653589793;

// The number of points a kernel can compute: count, cut to the shortest input it reads.
int commonLength(int count, std::initializer_list<const ComplexVector*> inputs)
{
    int n = std::max(count, 0);
    for (const ComplexVector* v : inputs)
        n = std::min(n, v->size());
    return n;
}

// The transfer matrix of a one-port error box.
Eigen::Matrix2cd errorBox(const Complex& ed, const Complex& es, const Complex& er)
{
    Eigen::Matrix2cd m;
    m(0, 0) = -(ed * es - er);
    m(0, 1) = -ed;
    m(1, 0) = es;
    m(1, 1) = Complex(1.0, 0.0);
    return m;
}

} // namespace

ThruTrackingTerms* calcThruTracking(int count, const OnePortCalibration& port, const ThruMeasurement& thru)
{
    const int n = commonLength(count, {&port.ed, &port.es, &port.er, &thru.r, &thru.t});
    auto* terms = new ThruTrackingTerms;
    terms->ed = port.ed;
    terms->es = port.es;
    terms->er = port.er;
    terms->et = ComplexVector(n);
    const Complex* ed = port.ed.constData();
    const Complex* es = port.es.constData();
    const Complex* er = port.er.constData();
    const Complex* r = thru.r.constData();
    const Complex* t = thru.t.constData();
    Complex* et = terms->et.data();
    for (int i = 0; i < n; ++i) {
        const Complex m = r[i] - ed[i];
        const Complex q = (es[i] * m) / er[i];
        et[i] = t[i] / (1.0 + q);
    }
    return terms;
}

SOLT2ErrorTerms calcTwoPortErrorTermsModel(int count, const OnePortCalibration& first,
                                           const OnePortCalibration& second, const ThruTwoPort& thru,
                                           const ThruMeasurement& firstThru, const ThruMeasurement& secondThru)
{
    const int n = commonLength(count, {&first.ed, &first.es, &first.er, &second.ed, &second.es, &second.er,
                                       &thru.s11, &thru.s22, &thru.t, &firstThru.r, &firstThru.t, &secondThru.r,
                                       &secondThru.t});
    ComplexVector elf(n);
    ComplexVector etf(n);
    ComplexVector elr(n);
    ComplexVector etr(n);
    Complex* elfOut = elf.data();
    Complex* etfOut = etf.data();
    Complex* elrOut = elr.data();
    Complex* etrOut = etr.data();
    const Complex* ed1 = first.ed.constData();
    const Complex* es1 = first.es.constData();
    const Complex* er1 = first.er.constData();
    const Complex* ed2 = second.ed.constData();
    const Complex* es2 = second.es.constData();
    const Complex* er2 = second.er.constData();
    const Complex* a = thru.s11.constData();
    const Complex* b = thru.s22.constData();
    const Complex* tt = thru.t.constData();
    const Complex* r1 = firstThru.r.constData();
    const Complex* t1 = firstThru.t.constData();
    const Complex* r2 = secondThru.r.constData();
    const Complex* t2 = secondThru.t.constData();
    for (int i = 0; i < n; ++i) {
        // The thru's S-matrix determinant, with s21 = s12 = t.
        const Complex ab = a[i] * b[i];
        const Complex t2t = tt[i] * tt[i];
        const Complex delta = ab - t2t;

        // Forward: the load match seen by port 1 through the thru, then the tracking that
        // makes t1 the measured transmission.
        const Complex m1 = r1[i] - ed1[i];
        const Complex sa1 = 1.0 - es1[i] * a[i];
        const Complex lf = (sa1 * m1 - er1[i] * a[i]) / ((b[i] - es1[i] * delta) * m1 - er1[i] * delta);
        elfOut[i] = lf;
        etfOut[i] = ((sa1 - b[i] * lf) + delta * (es1[i] * lf)) * t1[i] / tt[i];

        // Reverse: the same with the thru turned round.
        const Complex m2 = r2[i] - ed2[i];
        const Complex sb2 = 1.0 - b[i] * es2[i];
        const Complex lr = (sb2 * m2 - er2[i] * b[i]) / ((a[i] - delta * es2[i]) * m2 - er2[i] * delta);
        elrOut[i] = lr;
        etrOut[i] = ((sb2 - a[i] * lr) + delta * (lr * es2[i])) * t2[i] / tt[i];
    }

    SOLT2ErrorTerms terms;
    terms.EDF = first.ed;
    terms.ESF = first.es;
    terms.ELF = elf;
    terms.ERF = first.er;
    terms.ETF = etf;
    terms.EDR = second.ed;
    terms.ESR = second.es;
    terms.ELR = elr;
    terms.ERR = second.er;
    terms.ETR = etr;
    return terms;
}

SOLT2ErrorTerms* calcTwoPortErrorTerms(int count, const OnePortCalibration& first, const OnePortCalibration& second,
                                       const ThruTwoPort& thru, const ThruMeasurement& firstThru,
                                       const ThruMeasurement& secondThru)
{
    return new SOLT2ErrorTerms(calcTwoPortErrorTermsModel(count, first, second, thru, firstThru, secondThru));
}

ThruTwoPort* calcCableFromCalibrations(int count, const OnePortCalibration& atPort,
                                       const OnePortCalibration& atCableEnd)
{
    const int n = commonLength(count, {&atPort.ed, &atPort.es, &atPort.er, &atCableEnd.ed, &atCableEnd.es,
                                       &atCableEnd.er});
    // Sized once and written by index: appending element by element costs more than the
    // arithmetic at a hundred thousand points.
    auto* cable = new ThruTwoPort(ComplexVector(n), ComplexVector(n), ComplexVector(n), ComplexVector(n),
                                  ComplexVector(n));
    Complex* s11 = cable->s11.data();
    Complex* s21 = cable->s21.data();
    Complex* s12 = cable->s12.data();
    Complex* s22 = cable->s22.data();
    Complex* t = cable->t.data();
    std::vector<double> magnitude(n);
    std::vector<double> phase(n);

    for (int i = 0; i < n; ++i) {
        // Removing the port's error box from the one at the cable's end leaves the cable.
        const Eigen::Matrix2cd inverse = errorBox(atPort.ed[i], atPort.es[i], atPort.er[i]).inverse();
        const Eigen::Matrix2cd q = inverse * errorBox(atCableEnd.ed[i], atCableEnd.es[i], atCableEnd.er[i]);

        const Complex h = 1.0 / q(1, 1);
        s11[i] = h * q(1, 0);
        s21[i] = h * 1.0;
        s12[i] = h * (q(1, 1) * q(0, 0) - q(0, 1) * q(1, 0));
        s22[i] = (-q(0, 1)) * h;

        const Complex root = std::sqrt(s21[i] * s12[i]);
        magnitude[i] = std::sqrt(root.real() * root.real() + root.imag() * root.imag());
        // The one-argument arctangent: the root's sign is not known, only its axis.
        phase[i] = std::atan(root.imag() / root.real());
    }

    // Keep the sign continuous: a jump of the axis angle by more than a quarter turn between
    // neighbours is a change of sign of the principal root, turned back by half a turn.
    double offset = 0.0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            const double d = phase[i - 1] - phase[i];
            if (d > kQuarterTurn)
                offset += kHalfTurn;
            else if (d < -kQuarterTurn)
                offset -= kHalfTurn;
        }
        const double psi = phase[i] + offset;
        const double theta = std::atan2(std::sin(psi), std::cos(psi));
        t[i] = magnitude[i] * Complex(std::cos(theta), std::sin(theta));
    }
    return cable;
}
