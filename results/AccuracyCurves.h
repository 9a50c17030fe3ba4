#ifndef ACCURACYCURVES_H
#define ACCURACYCURVES_H

// The accuracy curves of the reflection and transmission accuracy blocks over an axis.
//
// Both blocks reduce a point x of a dB axis to a relative error c, then show it as a
// magnitude error -20·log10(1 - c) in dB and as a phase error asin(c) in degrees plus a
// fixed addend. Nothing is guarded: c = 1 gives +inf dB, c > 1 NaN in dB and degrees, and
// NaN coefficients give NaN curves; an empty axis gives empty curves.

#include <QVector>

namespace AccuracyCurves {

// Linear reflection terms: a constant term d, r proportional to the reflection magnitude,
// s proportional to its square.
struct ReflectionTerms
{
    double d = 0.0;
    double s = 0.0;
    double r = 0.0;
};

// From the three terms of a worst point or of its limits (dB each): d and s as
// |10^(dB/20)|; the third term as |10^(er/20)| for a point, |1 - 10^(er/20)| for a limit.
ReflectionTerms pointTerms(double ed, double es, double er);
ReflectionTerms limitTerms(double ed, double es, double er);

// | |x|·r + d + x²·s | for every linear magnitude x.
QVector<double> reflectionLinear(const QVector<double>& axis, const ReflectionTerms& k);
// c = (|G|·r + d + G²·s) / G with G = 10^(x/20), for every level x in dB.
QVector<double> reflectionRelative(const QVector<double>& axisDb, const ReflectionTerms& k);
// c = noise / X + tracking with X = 10^(x/20), for every level x in dB.
QVector<double> transmissionRelative(const QVector<double>& axisDb, double noise, double tracking);

// -20·log10(1 - c) for every c.
QVector<double> magnitudeDb(const QVector<double>& c);
// asin(c) in degrees plus `addend` for every c.
QVector<double> phaseDegrees(const QVector<double>& c, double addend);

} // namespace AccuracyCurves

#endif // ACCURACYCURVES_H
