#ifndef AXISSCALE_H
#define AXISSCALE_H

#include <QVariantMap>
#include <QVector>

// The sample points of one plot axis: start, start + step, ... while not beyond stop, and
// the last point moved onto stop, so the axis always ends exactly at stop.
class AxisScale
{
public:
    AxisScale() = default;
    // From the keys "start", "stop" and "step" (a missing key reads as 0). A step that is
    // not a positive number, a stop below start, or more than a million points give the
    // start alone, with a warning.
    explicit AxisScale(const QVariantMap& scale);

    double start = 0.0;
    double stop = 0.0;
    double step = 0.0;
    QVector<double> points;
};

#endif // AXISSCALE_H
