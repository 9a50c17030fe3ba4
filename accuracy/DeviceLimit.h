#ifndef DEVICELIMIT_H
#define DEVICELIMIT_H

#include "Bands.h"

// The measurement settings of one device per band (sweep points, source power in dBm, IF
// bandwidth in Hz), expanded onto the points of the segmented sweep the page measures:
// band after band, each band's settings repeated for its number of points.
class DeviceLimit : public Bands
{
public:
    DeviceLimit() = default;
    // rows: [start, stop, points, power, ifbw, ...]; points is read as an integer and a band
    // with no points adds none.
    explicit DeviceLimit(const QVariantList& rows);

    // The settings at sweep point i; NaN past the expanded points.
    double pointPower(int i) const;
    double pointIfbw(int i) const;

    QVector<double> points;
    QVector<double> power;
    QVector<double> ifbw;
    QVector<double> power_at_point;
    QVector<double> ifbw_at_point;
};

#endif // DEVICELIMIT_H
