#include "ReflectionLimits.h"

#include "BaseInfo.h"
#include "VNAMath.h"

#include <cmath>
#include <limits>

namespace ReflectionLimits {

double threshold(const BaseInfo& info)
{
    return std::pow(10.0, info.reflection_low_limit / 20.0);
}

Lines magnitudeLines(const QVector<double>& linear, const QVector<double>& nominalDb, const QVector<double>& error,
                     bool inDb)
{
    Lines lines;
    lines.upper = VNAMath::addVectors(linear, error);
    lines.lower = VNAMath::subtractVectors(linear, error);
    if (!inDb) {
        lines.nominal = linear;
        return lines;
    }
    lines.nominal = nominalDb;
    for (double& v : lines.upper)
        v = 20.0 * std::log10(v);
    // An error as large as the magnitude itself leaves no lower limit; log10 would give NaN
    // below 0, which the plot data read as "no limit at all" and never judge the upper line.
    for (double& v : lines.lower)
        v = v <= 0.0 ? -std::numeric_limits<double>::infinity() : 20.0 * std::log10(v);
    return lines;
}

} // namespace ReflectionLimits
