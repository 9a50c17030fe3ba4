// Uncertainty budgets and complex residual ratios of VNAMath.

#include "VNAMath.h"

#include "PointRanges.h"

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

// Applies `value` per point over the shortest of the interleaved arrays
// [re0, im0, re1, im1, ...], read in place, and writes 20·log10 of each magnitude into
// `out`, whose storage is reused. Every length is checked before any value is written.
template <size_t N, typename Value>
void perPointDb(const std::array<const Numbers*, N>& arrays, Numbers& out, Value value)
{
    size_t n = std::numeric_limits<size_t>::max();
    for (const Numbers* array : arrays) {
        if (array->size() % 2 != 0)
            throw VNAMath::Exception(QStringLiteral("VariantListToComplexVector: Error length!"));
        n = std::min(n, array->size() / 2);
    }
    out.resize(n);
    PointRanges::forEach(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            Complex v[N];
            for (size_t k = 0; k < N; ++k)
                v[k] = Complex((*arrays[k])[2 * i], (*arrays[k])[2 * i + 1]);
            const Complex z = value(v);
            out[i] = 20.0 * std::log10(std::hypot(z.real(), z.imag()));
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
    perPointDb<3>({&a, &b, &c}, out, [](const Complex* v) { return (v[0] - v[1]) / v[2] + kOffset; });
}

void ratioDb(const Numbers& a, const Numbers& b, Numbers& out)
{
    perPointDb<2>({&a, &b}, out, [](const Complex* v) { return v[1] / v[0]; });
}

void ratioMinusOneDb(const Numbers& a, const Numbers& b, Numbers& out)
{
    perPointDb<2>({&a, &b}, out, [](const Complex* v) { return v[1] / v[0] - 1.0; });
}

void differenceDb(const Numbers& a, const Numbers& b, Numbers& out)
{
    perPointDb<2>({&a, &b}, out, [](const Complex* v) { return v[0] - v[1] + kOffset; });
}

void magnitudeDb(const Numbers& a, Numbers& out)
{
    perPointDb<1>({&a}, out, [](const Complex* v) { return v[0]; });
}

} // namespace VNAMath
