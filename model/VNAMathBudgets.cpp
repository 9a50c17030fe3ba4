// Uncertainty budgets and complex residual ratios of VNAMath.

#include "VNAMath.h"

#include "PointRanges.h"
#include "VectorMath.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double kSqrt3 = 1.7320508075688772;

// A contribution in dB as a deviation from unity and as a level below unity.
double deviation(double db)
{
    return 1.0 - std::pow(10.0, -db / 20.0);
}

double level(double db)
{
    return std::pow(10.0, -db / 20.0);
}

// Twice the root sum of squares.
double expanded(std::initializer_list<double> terms)
{
    double sum = 0.0;
    for (double u : terms)
        sum += u * u;
    return 2.0 * std::sqrt(sum);
}

// One debug line: the prefix, the name with its colon padded to `width`, then two numbers.
void logArgument(const char* prefix, const char* name, int width, double first, double second)
{
    const QString label = QLatin1String(prefix) + (QLatin1String(name) + QLatin1Char(':')).leftJustified(width);
    qDebug().noquote() << label << first << second;
}

double reflectionBudget(const char* prefix, double mg, double ed, double es, double er, double ambient,
                        double sysrep, double conrep)
{
    const double g = std::pow(10.0, mg / 20.0);
    logArgument(prefix, "mg", 12, mg, g);
    logArgument(prefix, "ed", 12, ed, level(ed));
    logArgument(prefix, "es", 12, es, level(es));
    logArgument(prefix, "er", 12, er, deviation(er));
    logArgument(prefix, "ambient", 12, ambient, level(ambient));
    logArgument(prefix, "sysrep", 12, sysrep, level(sysrep));
    logArgument(prefix, "conrep", 12, conrep, level(conrep));
    return expanded({0.5 * g * g * level(es), 0.5 * g * deviation(er), level(ambient) / kSqrt3,
                     0.5 * level(sysrep), 0.5 * level(conrep), 0.5 * level(ed)});
}

using Complex = std::complex<double>;

// Squared magnitudes inside these bounds are computed from the parts without losing
// digits to overflow or to subnormal numbers; outside them a point takes the scalar path.
constexpr double kTinySquare = 1e-280;
constexpr double kHugeSquare = 1e280;

bool safeSquare(double m)
{
    return m >= kTinySquare && m <= kHugeSquare;
}

// A point's squared magnitude from its parts, or NaN where the scalar path must give it.
double squareOrScalar(double re, double im)
{
    const double m = re * re + im * im;
    return safeSquare(m) ? m : std::numeric_limits<double>::quiet_NaN();
}

// z + 1e-10 for z = d / c, squared magnitude, without a complex division; NaN where the
// scalar path must give it.
double offsetQuotientSquare(double dr, double di, double cr, double ci)
{
    const double c2 = cr * cr + ci * ci;
    const double d2 = dr * dr + di * di;
    if (!safeSquare(c2) || !(d2 <= kHugeSquare))
        return std::numeric_limits<double>::quiet_NaN();
    const double re = (dr * cr + di * ci) / c2 + 1e-10;
    const double im = (di * cr - dr * ci) / c2;
    return squareOrScalar(re, im);
}

// |b / a|² without a complex division; NaN where the scalar path must give it.
double ratioSquare(double ar, double ai, double br, double bi, double minus)
{
    const double a2 = ar * ar + ai * ai;
    if (!safeSquare(a2))
        return std::numeric_limits<double>::quiet_NaN();
    if (minus == 0.0) {
        const double b2 = br * br + bi * bi;
        const double q = b2 / a2;
        return safeSquare(b2) && safeSquare(q) ? q : std::numeric_limits<double>::quiet_NaN();
    }
    if (!(br * br + bi * bi <= kHugeSquare))
        return std::numeric_limits<double>::quiet_NaN();
    const double re = (br * ar + bi * ai) / a2 - minus;
    const double im = (bi * ar - br * ai) / a2;
    return squareOrScalar(re, im);
}

// Per point over the shortest of the interleaved arrays [re0, im0, re1, im1, ...], read in
// place: 20·log10 of the magnitude of `value`, written into `out`, whose storage is reused.
// The figure is taken as 10·log10 of the squared magnitude (`square`), in vector loops; a
// point whose square is NaN (a NaN or infinite part, zero, overflow or subnormal range)
// takes 20·log10(hypot) of `value` instead, so such points give what they always gave.
// Every length is checked before any value is written.
template <size_t N, typename Square, typename Value>
void perPointDb(const std::array<const Numbers*, N>& arrays, Numbers& out, Square square, Value value)
{
    size_t n = std::numeric_limits<size_t>::max();
    for (const Numbers* array : arrays) {
        if (array->size() % 2 != 0)
            throw VNAMath::Exception(QStringLiteral("VariantListToComplexVector: Error length!"));
        n = std::min(n, array->size() / 2);
    }
    out.resize(n);
    std::array<const double*, N> parts;
    for (size_t k = 0; k < N; ++k)
        parts[k] = arrays[k]->data();
    PointRanges::forEach(n, [&](size_t begin, size_t end) {
        double* const o = out.data();
        for (size_t i = begin; i < end; ++i)
            o[i] = square(parts, i);
        VectorMath::log10Scaled(o + begin, o + begin, end - begin, 10.0);
        for (size_t i = begin; i < end; ++i) {
            if (!std::isnan(o[i]))
                continue;
            Complex v[N];
            for (size_t k = 0; k < N; ++k)
                v[k] = Complex(parts[k][2 * i], parts[k][2 * i + 1]);
            const Complex z = value(v);
            o[i] = 20.0 * std::log10(std::hypot(z.real(), z.imag()));
        }
    });
}

// The list forms: the page's lists converted as VariantListToVector does, then the same.
template <typename Call>
QVariantList onNumbers(std::initializer_list<QVariantList> lists, Call call)
{
    std::vector<Numbers> arrays;
    arrays.reserve(lists.size());
    for (const QVariantList& list : lists) {
        Numbers array(size_t(list.size()));
        for (int i = 0; i < list.size(); ++i)
            array[size_t(i)] = list.at(i).toDouble();
        arrays.push_back(std::move(array));
    }
    Numbers out;
    call(arrays, out);
    return VNAMath::NumbersToVariantList(out);
}

const Complex kOffset(1e-10, 0.0);

} // namespace

namespace VNAMath {

double calcUncLowTransmission(double mg, double linear, double isolation, double tracenoise, double cable,
                              double ambient, double conrep, double es, double el, double et)
{
    const char* prefix = "calcUncLowTransmission(): ";
    const double s = std::pow(10.0, mg / 20.0);
    logArgument(prefix, "mg", 14, s, mg);
    logArgument(prefix, "linear", 14, deviation(linear), linear);
    logArgument(prefix, "isolation/ex", 14, level(isolation), isolation);
    logArgument(prefix, "tracenoise", 14, deviation(tracenoise), tracenoise);
    logArgument(prefix, "cable", 14, deviation(cable), cable);
    logArgument(prefix, "ambient", 14, deviation(ambient), ambient);
    logArgument(prefix, "conrep", 14, deviation(conrep), conrep);
    logArgument(prefix, "es", 14, level(es), es);
    logArgument(prefix, "el", 14, level(el), el);
    logArgument(prefix, "et", 14, deviation(et), et);
    return expanded({0.5 * deviation(et), 0.5 * deviation(linear), level(isolation) / (s * kSqrt3),
                     0.5 * deviation(cable), deviation(ambient) / kSqrt3, 0.5 * deviation(tracenoise),
                     0.5 * deviation(conrep), 0.5 * s * s * level(es) * level(el)});
}

double calcUncLowReflection(double mg, double ed, double es, double er, double ambient, double sysrep, double conrep)
{
    return reflectionBudget("calcUncLowReflection(): ", mg, ed, es, er, ambient, sysrep, conrep);
}

double calcUncHighReflection(double mg, double ed, double es, double er, double ambient, double sysrep,
                             double conrep)
{
    return reflectionBudget("calcUncHighReflection(): ", mg, ed, es, er, ambient, sysrep, conrep);
}

QVariantList residualRatioDb(const QVariantList& a, const QVariantList& b, const QVariantList& c)
{
    return onNumbers({a, b, c}, [](const std::vector<Numbers>& v, Numbers& out) {
        residualRatioDb(v[0], v[1], v[2], out);
    });
}

QVariantList ratioDb(const QVariantList& a, const QVariantList& b)
{
    return onNumbers({a, b}, [](const std::vector<Numbers>& v, Numbers& out) { ratioDb(v[0], v[1], out); });
}

QVariantList ratioMinusOneDb(const QVariantList& a, const QVariantList& b)
{
    return onNumbers({a, b}, [](const std::vector<Numbers>& v, Numbers& out) { ratioMinusOneDb(v[0], v[1], out); });
}

QVariantList differenceDb(const QVariantList& a, const QVariantList& b)
{
    return onNumbers({a, b}, [](const std::vector<Numbers>& v, Numbers& out) { differenceDb(v[0], v[1], out); });
}

void residualRatioDb(const Numbers& a, const Numbers& b, const Numbers& c, Numbers& out)
{
    perPointDb<3>(
        {&a, &b, &c}, out,
        [](const std::array<const double*, 3>& p, size_t i) {
            return offsetQuotientSquare(p[0][2 * i] - p[1][2 * i], p[0][2 * i + 1] - p[1][2 * i + 1], p[2][2 * i],
                                        p[2][2 * i + 1]);
        },
        [](const Complex* v) { return (v[0] - v[1]) / v[2] + kOffset; });
}

void ratioDb(const Numbers& a, const Numbers& b, Numbers& out)
{
    perPointDb<2>(
        {&a, &b}, out,
        [](const std::array<const double*, 2>& p, size_t i) {
            return ratioSquare(p[0][2 * i], p[0][2 * i + 1], p[1][2 * i], p[1][2 * i + 1], 0.0);
        },
        [](const Complex* v) { return v[1] / v[0]; });
}

void ratioMinusOneDb(const Numbers& a, const Numbers& b, Numbers& out)
{
    perPointDb<2>(
        {&a, &b}, out,
        [](const std::array<const double*, 2>& p, size_t i) {
            return ratioSquare(p[0][2 * i], p[0][2 * i + 1], p[1][2 * i], p[1][2 * i + 1], 1.0);
        },
        [](const Complex* v) { return v[1] / v[0] - 1.0; });
}

void differenceDb(const Numbers& a, const Numbers& b, Numbers& out)
{
    perPointDb<2>(
        {&a, &b}, out,
        [](const std::array<const double*, 2>& p, size_t i) {
            return squareOrScalar(p[0][2 * i] - p[1][2 * i] + 1e-10, p[0][2 * i + 1] - p[1][2 * i + 1]);
        },
        [](const Complex* v) { return v[0] - v[1] + kOffset; });
}

void magnitudeDb(const Numbers& a, Numbers& out)
{
    perPointDb<1>(
        {&a}, out,
        [](const std::array<const double*, 1>& p, size_t i) { return squareOrScalar(p[0][2 * i], p[0][2 * i + 1]); },
        [](const Complex* v) { return v[0]; });
}

} // namespace VNAMath
