/*
 * Derives the twelve error terms of a port pair from one-port calibrations and a thru measured in
 * both directions. buildReceiverMatrices() turns the thru readings into transfer matrices, and
 * calcReceiverTerms() combines these with the calibrations, so both need the same order of first
 * and second. The transmission tracking comes out of a square root whose sign is open;
 * meanThruDelay() and negatesTrackingRoot() settle it from the phase slope over the whole grid.
 * Both builders return a new object that the caller must delete.
 */
#include "ReceiverTermKernels.h"

#include "ReceiverMatrices.h"
#include "VNAMath.h"

#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using Complex = std::complex<double>;
using ComplexVector = QVector<Complex>;

const double kDegPerRad = 57.29577951308232;
const double kSpeedOfLight = 299792458.0;
const double kTwoPi = 6.283185307179586;
// Points at the start of the grid that the mean delay leaves out when there are more.
const int kSkippedPoints = 20;

// Cuts the work to the shortest input so that no index runs past an end: a count of 201 with lists
// of 201 and 200 gives 200, and a negative count gives 0.
int commonLength(int count, std::initializer_list<int> sizes)
{
    int n = std::max(count, 0);
    for (int size : sizes)
        n = std::min(n, size);
    return n;
}

Complex det(const Eigen::Matrix2cd& a)
{
    const Complex p = a(0, 0) * a(1, 1);
    const Complex q = a(1, 0) * a(0, 1);
    return p - q;
}

// The slope of the phase between points a and b; false when their frequencies are equal.
bool slope(const QVector<double>& phi, const QVector<double>& f, int a, int b, double& out)
{
    if (qFuzzyCompare(f[a], f[b]))
        return false;
    out = (phi[b] - phi[a]) / (f[b] - f[a]);
    return true;
}

} // namespace

ReceiverMatrices* buildReceiverMatrices(int count, const ReceiverMeasurement& first,
                                        const ReceiverMeasurement& second, const ThruMeasurement& firstThru,
                                        const ThruMeasurement& secondThru)
{
    const int n = commonLength(count, {first.ratio.size(), second.ratio.size(), firstThru.r.size(),
                                       firstThru.t.size(), secondThru.r.size(), secondThru.t.size()});
    auto* result = new ReceiverMatrices;
    result->matrices.reserve(n);
    for (int i = 0; i < n; ++i) {
        const Complex x = first.ratio[i];
        const Complex y = second.ratio[i];
        const Complex rp = firstThru.r[i], tp = firstThru.t[i];
        const Complex rq = secondThru.r[i], tq = secondThru.t[i];
        // Removes the effect of the switch ratios x and y by solving both sweeps together. With x
        // = y = 0, d is 1 and e1 to e4 are simply the readings rp, tp, tq and rq.
        const Complex d = 1.0 - x * y;
        const Complex e1 = (rp - x * tq) / d;
        const Complex e2 = (tp - x * rq) / d;
        const Complex e3 = (tq - y * rp) / d;
        const Complex e4 = (rq - y * tp) / d;
        // Everything is scaled by 1 / e2, so a point without transmission becomes infinite or NaN
        // without disturbing its neighbours. A perfect thru, e1 = e4 = 0 and e2 = e3 = 1, gives
        // the identity.
        const Complex k = 1.0 / e2;
        Eigen::Matrix2cd t;
        t(0, 0) = (e2 * e3 - e1 * e4) * k;
        t(1, 0) = (-e4) * k;
        t(0, 1) = k * e1;
        t(1, 1) = k;
        result->matrices.push_back(t);
    }
    return result;
}

// Takes MHz and radians and returns seconds. A phase falling 3.6 degrees over 10 MHz has a slope
// of -3.6e-7 degrees per Hz, and times -1/360 that is 1 ns.
double meanThruDelay(const QVector<double>& frequency, const QVector<double>& phase)
{
    const int n = std::min(frequency.size(), phase.size());
    QVector<int> points;
    QVector<double> finitePhase;
    QVector<double> f;
    for (int i = 0; i < n; ++i) {
        // Points without a finite phase are left out before unwrapping, and the slopes then span
        // the gap. The list of points keeps the original indices, which the skip at the start of
        // the grid needs.
        if (std::isfinite(phase[i])) {
            points.append(i);
            finitePhase.append(phase[i]);
            f.append(frequency[i] * 1000000.0);
        }
    }
    const int m = points.size();
    if (m < 2)
        return 0.0;
    QVector<double> phi = VNAMath::unwrap(finitePhase);
    for (double& v : phi)
        v *= kDegPerRad;

    // Judged on the full length: 20 points all count, while of 21 points only the last does.
    const int firstCounted = n > kSkippedPoints ? kSkippedPoints : 0;
    double sum = 0.0;
    int counted = 0;
    for (int j = 0; j < m; ++j) {
        double d = 0.0;
        double left = 0.0, right = 0.0;
        if (j == 0) {
            if (slope(phi, f, 0, 1, right))
                d = right * (-1.0 / 360.0);
        } else if (j == m - 1) {
            if (slope(phi, f, m - 2, m - 1, left))
                d = left * (-1.0 / 360.0);
        } else if (slope(phi, f, j - 1, j, left) && slope(phi, f, j, j + 1, right)) {
            // The mean of the two slopes divided by 360, hence 720.
            d = (left + right) * (-1.0 / 720.0);
        }
        if (points[j] >= firstCounted && std::isfinite(d)) {
            sum += d;
            ++counted;
        }
    }
    return counted > 0 ? sum / counted : 0.0;
}

bool negatesTrackingRoot(double delta)
{
    // Both angles lie within ±180 degrees, so their distance can reach 360. Angles of 170 and -170
    // are 340 apart here but really only 20, which is why the window closes again at 270.
    return delta > 90.0 && delta < 270.0;
}

SOLT2ErrorTerms* calcReceiverTerms(int count, const QVector<double>& frequency, const ReceiverMatrices& matrices,
                                   const ReceiverMeasurement& first, const ReceiverMeasurement& second,
                                   const ThruMeasurement& firstThru, const ThruMeasurement& secondThru,
                                   const OnePortCalibration& firstCal, const OnePortCalibration* secondCal)
{
    // Without a second calibration the far port's directivity, match and tracking are worked out
    // from the thru.
    const bool farEnd = secondCal == nullptr;
    int n = commonLength(count, {frequency.size(), int(matrices.matrices.size()), first.ratio.size(),
                                 second.ratio.size(), firstThru.t.size(), secondThru.t.size(), firstCal.ed.size(),
                                 firstCal.es.size(), firstCal.er.size()});
    if (!farEnd)
        n = commonLength(n, {secondCal->ed.size(), secondCal->es.size(), secondCal->er.size()});

    auto* terms = new SOLT2ErrorTerms;
    const ComplexVector& ed1 = firstCal.ed;
    const ComplexVector& es1 = firstCal.es;
    const ComplexVector& er1 = firstCal.er;
    ComplexVector ed2 = farEnd ? ComplexVector(n) : secondCal->ed;
    ComplexVector es2 = farEnd ? ComplexVector(n) : secondCal->es;
    ComplexVector er2 = farEnd ? ComplexVector(n) : secondCal->er;
    ComplexVector elf(n), etf(n), elr(n), etr(n), b(n), c(n), ratio(n);
    QVector<double> g(n);

    const Eigen::Matrix2cd identity = Eigen::Matrix2cd::Identity();
    for (int i = 0; i < n; ++i) {
        const Eigen::Matrix2cd& tm = matrices.matrices[size_t(i)];
        Eigen::Matrix2cd p;
        p(0, 0) = er1[i] - ed1[i] * es1[i];
        p(1, 0) = -es1[i];
        p(0, 1) = ed1[i];
        p(1, 1) = 1.0;
        const Eigen::Matrix2cd pInverse = p.inverse();
        if (farEnd) {
            // The flush thru's transfer matrix is the identity.
            const Eigen::Matrix2cd r = identity.inverse() * pInverse * tm;
            // r has the layout of v below times one unknown factor, and dividing by r(1,1) removes
            // it. For r = (1.8, 0.4; -0.2, 2) this gives ed2 = 0.1, es2 = 0.2 and er2 = 0.9 + 0.02
            // = 0.92.
            ed2[i] = -r(1, 0) / r(1, 1);
            es2[i] = r(0, 1) / r(1, 1);
            er2[i] = r(0, 0) / r(1, 1) + es2[i] * ed2[i];
        }
        Eigen::Matrix2cd v;
        v(0, 0) = er2[i] - ed2[i] * es2[i];
        v(1, 0) = -ed2[i];
        v(0, 1) = es2[i];
        v(1, 1) = 1.0;
        b[i] = 1.0 - (ed2[i] * first.ratio[i]) / firstThru.t[i];
        c[i] = 1.0 - (second.ratio[i] * ed1[i]) / secondThru.t[i];
        // The complex square root yields the principal root, which may be the negative of the
        // wanted one; the second loop decides.
        etf[i] = std::sqrt((det(v) * det(p) / det(tm)) * (1.0 / (b[i] * b[i])));
        const Eigen::Matrix2cd m = (b[i] * (pInverse * tm)) * v.inverse();
        ratio[i] = 1.0 / m(1, 1);
        // Squaring cancels the sign of etf, so the phase in g does not depend on which root was
        // taken.
        const Complex q = (ratio[i] * ratio[i]) / (etf[i] * etf[i]);
        g[i] = std::atan2(q.imag(), q.real());
    }

    // G is the phase of (I / ETF)^2, whose delay is twice the thru's: half the mean delay
    // predicts the phase of I / ETF itself.
    const double length = meanThruDelay(frequency.mid(0, n), g) * kSpeedOfLight * 0.5;
    // A second loop is needed because the delay is a mean over the g of all points.
    for (int i = 0; i < n; ++i) {
        const double phi = -kTwoPi * frequency[i] * 1000000.0 * length / kSpeedOfLight;
        // Wraps the predicted phase into ±180 degrees to match alpha: -3.5 pi becomes 0.5 pi.
        const double beta = std::atan2(std::sin(phi), std::cos(phi));
        const Complex q = ratio[i] / etf[i];
        const double alpha = std::atan2(q.imag(), q.real());
        // A point without a finite phase keeps the principal root.
        if (std::isfinite(g[i]) && negatesTrackingRoot(std::abs(alpha - beta) * kDegPerRad))
            etf[i] = -etf[i];
        // Must follow the sign decision: the product of etf and etr is fixed by er1, er2, b and c,
        // so negating etf negates etr too.
        etr[i] = (er2[i] * er1[i]) / ((b[i] * etf[i]) * c[i]);
        elf[i] = es2[i] + (first.ratio[i] * er2[i]) / (firstThru.t[i] * b[i]);
        elr[i] = es1[i] + (second.ratio[i] * er1[i]) / (secondThru.t[i] * c[i]);
    }

    // The calibration's vectors are passed on at their full length, which can exceed the n points
    // computed for the other terms.
    terms->EDF = ed1;
    terms->ESF = es1;
    terms->ELF = elf;
    terms->ERF = er1;
    terms->ETF = etf;
    terms->EDR = ed2;
    terms->ESR = es2;
    terms->ELR = elr;
    terms->ERR = er2;
    terms->ETR = etr;
    return terms;
}
