/*
 * Unrolls settings given per band into one value per sweep point, so that a lookup by point index
 * needs no search through the bands.
 */
#include "DeviceLimit.h"

#include <limits>

namespace {

double element(const QVector<double>& values, int i)
{
    return i >= 0 && i < values.size() ? values.at(i) : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

DeviceLimit::DeviceLimit(const QVariantList& rows)
{
    for (int base = 0; base + 5 <= rows.size(); base += 5) {
        append(rows.at(base).toDouble(), rows.at(base + 1).toDouble());
        const int n = rows.at(base + 2).toInt();
        const double p = rows.at(base + 3).toDouble();
        const double w = rows.at(base + 4).toDouble();
        points.append(n);
        power.append(p);
        ifbw.append(w);
        // Bands of 3 and 2 points fill indices 0 to 2 and 3 to 4; index 5 then reads as NaN.
        for (int k = 0; k < n; ++k) {
            power_at_point.append(p);
            ifbw_at_point.append(w);
        }
    }
}

double DeviceLimit::pointPower(int i) const
{
    return element(power_at_point, i);
}

double DeviceLimit::pointIfbw(int i) const
{
    return element(ifbw_at_point, i);
}
