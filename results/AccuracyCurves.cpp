/*
 * Turns error terms in dB into error curves with one value per axis point. pointTerms() or
 * limitTerms() makes the coefficients for the reflection curves, while transmissionRelative()
 * takes its two ready-made. The relative functions yield c, which magnitudeDb() and phaseDegrees()
 * convert independently of each other.
 */
#include "AccuracyCurves.h"

#include "PlotDataCells.h"

#include <cmath>

namespace AccuracyCurves {

namespace {

double linear(double db)
{
    // Amplitude ratio, hence 20 and not 10: -20 dB gives 0.1.
    return std::pow(10.0, db / 20.0);
}

} // namespace

ReflectionTerms pointTerms(double ed, double es, double er)
{
    return {std::abs(linear(ed)), std::abs(linear(es)), std::abs(linear(er))};
}

ReflectionTerms limitTerms(double ed, double es, double er)
{
    // The third term is a deviation from 1: 0 dB gives 0, and about -6.02 dB gives 0.5.
    return {std::abs(linear(ed)), std::abs(linear(es)), std::abs(1.0 - linear(er))};
}

QVector<double> reflectionLinear(const QVector<double>& axis, const ReflectionTerms& k)
{
    QVector<double> values(axis.size());
    for (int i = 0; i < axis.size(); ++i) {
        const double x = axis.at(i);
        values[i] = std::abs(std::abs(x) * k.r + k.d + x * x * k.s);
    }
    return values;
}

QVector<double> reflectionRelative(const QVector<double>& axisDb, const ReflectionTerms& k)
{
    QVector<double> c(axisDb.size());
    for (int i = 0; i < axisDb.size(); ++i) {
        const double g = linear(axisDb.at(i));
        // Dividing by g makes the constant term dominate at low levels: d = 0.01 adds 0.01 at 0 dB
        // but 0.1 at -20 dB.
        c[i] = (std::abs(g) * k.r + k.d + g * g * k.s) / g;
    }
    return c;
}

QVector<double> transmissionRelative(const QVector<double>& axisDb, double noise, double tracking)
{
    QVector<double> c(axisDb.size());
    for (int i = 0; i < axisDb.size(); ++i)
        c[i] = noise / linear(axisDb.at(i)) + tracking;
    return c;
}

QVector<double> magnitudeDb(const QVector<double>& c)
{
    QVector<double> values(c.size());
    // For example, c = 0.1 gives about 0.92 dB.
    for (int i = 0; i < c.size(); ++i)
        values[i] = -20.0 * std::log10(1.0 - c.at(i));
    return values;
}

QVector<double> phaseDegrees(const QVector<double>& c, double addend)
{
    QVector<double> values(c.size());
    for (int i = 0; i < c.size(); ++i)
        values[i] = std::asin(c.at(i)) * PlotDataCells::kDegreesPerRadian + addend;
    return values;
}

} // namespace AccuracyCurves
