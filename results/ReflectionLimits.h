#ifndef REFLECTIONLIMITS_H
#define REFLECTIONLIMITS_H

// The magnitude lines of a reflection standard (a short or the low-reflection attenuator):
// its linear reference magnitude plus and minus the expected measurement error, in dB or
// linear.

#include <QVector>

class BaseInfo;

namespace ReflectionLimits {

struct Lines
{
    QVector<double> upper;
    QVector<double> nominal;
    QVector<double> lower;
};

// The linear magnitude below which a reference is too low to be judged: 10^(L/20) of the
// test's low limit L in dB (0 for the default lowest double).
double threshold(const BaseInfo& info);

// upper = linear + error and lower = linear - error. In dB both become 20·log10 and the
// nominal line is nominalDb; a lower bound at or below 0 gives -inf, no lower limit, so
// that the point is still judged against its upper line. Linear: the nominal is linear.
Lines magnitudeLines(const QVector<double>& linear, const QVector<double>& nominalDb, const QVector<double>& error,
                     bool inDb);

} // namespace ReflectionLimits

#endif // REFLECTIONLIMITS_H
