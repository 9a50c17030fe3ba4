// Uncertainty budgets and complex residual ratios of VNAMath.

#include "VNAMath.h"

#include <QDebug>

#include <cmath>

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

// Converts every list first, then applies `value` per point over the shortest list.
template <typename Value>
QVariantList perPointDb(std::initializer_list<QVariantList> lists, Value value)
{
    QVector<VNAMath::ComplexVector> vectors;
    int n = -1;
    for (const QVariantList& list : lists) {
        vectors.append(VNAMath::VariantListToComplexVector(list));
        n = n < 0 ? vectors.last().size() : qMin(n, vectors.last().size());
    }
    VNAMath::ComplexVector result(qMax(n, 0));
    for (int i = 0; i < result.size(); ++i)
        result[i] = value(vectors, i);
    return VNAMath::complexToDbList(result);
}

// The same on interleaved number arrays.
template <typename Value>
Numbers perPointDb(std::initializer_list<const Numbers*> lists, Value value)
{
    QVector<VNAMath::ComplexVector> vectors;
    int n = -1;
    for (const Numbers* list : lists) {
        vectors.append(VNAMath::complexFromInterleaved(*list));
        n = n < 0 ? vectors.last().size() : qMin(n, vectors.last().size());
    }
    VNAMath::ComplexVector result(qMax(n, 0));
    for (int i = 0; i < result.size(); ++i)
        result[i] = value(vectors, i);
    return VNAMath::complexToDb(result);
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
    return perPointDb({a, b, c}, [](const QVector<ComplexVector>& v, int i) {
        return (v[0][i] - v[1][i]) / v[2][i] + kOffset;
    });
}

QVariantList ratioDb(const QVariantList& a, const QVariantList& b)
{
    return perPointDb({a, b}, [](const QVector<ComplexVector>& v, int i) { return v[1][i] / v[0][i]; });
}

QVariantList ratioMinusOneDb(const QVariantList& a, const QVariantList& b)
{
    return perPointDb({a, b}, [](const QVector<ComplexVector>& v, int i) { return v[1][i] / v[0][i] - 1.0; });
}

QVariantList differenceDb(const QVariantList& a, const QVariantList& b)
{
    return perPointDb({a, b}, [](const QVector<ComplexVector>& v, int i) { return v[0][i] - v[1][i] + kOffset; });
}

Numbers residualRatioDb(const Numbers& a, const Numbers& b, const Numbers& c)
{
    return perPointDb({&a, &b, &c}, [](const QVector<ComplexVector>& v, int i) {
        return (v[0][i] - v[1][i]) / v[2][i] + kOffset;
    });
}

Numbers ratioDb(const Numbers& a, const Numbers& b)
{
    return perPointDb({&a, &b}, [](const QVector<ComplexVector>& v, int i) { return v[1][i] / v[0][i]; });
}

Numbers ratioMinusOneDb(const Numbers& a, const Numbers& b)
{
    return perPointDb({&a, &b}, [](const QVector<ComplexVector>& v, int i) { return v[1][i] / v[0][i] - 1.0; });
}

Numbers differenceDb(const Numbers& a, const Numbers& b)
{
    return perPointDb({&a, &b}, [](const QVector<ComplexVector>& v, int i) { return v[0][i] - v[1][i] + kOffset; });
}

} // namespace VNAMath
