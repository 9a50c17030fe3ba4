#include "AxisScale.h"

#include <QDebug>

#include <cmath>

AxisScale::AxisScale(const QVariantMap& scale)
    : start(scale.value(QStringLiteral("start")).toDouble())
    , stop(scale.value(QStringLiteral("stop")).toDouble())
    , step(scale.value(QStringLiteral("step")).toDouble())
{
    // An axis of more points than any plot shows is refused as well: the walk must end.
    constexpr double maxPoints = 1e6;
    if (!(std::isfinite(start) && std::isfinite(stop) && std::isfinite(step) && step > 0 && stop >= start
          && (stop - start) / step <= maxPoints)) {
        qWarning().noquote() << QStringLiteral("AxisScale: start %1, stop %2, step %3 make no axis; "
                                               "the axis holds its start only.")
                                    .arg(start, 0, 'g', 17)
                                    .arg(stop, 0, 'g', 17)
                                    .arg(step, 0, 'g', 17);
        points.append(start);
        return;
    }
    double point = start;
    while (point <= stop) {
        points.append(point);
        const double next = point + step;
        // A step too small to move a point this large would never reach stop.
        if (!(next > point))
            break;
        point = next;
    }
    if (points.last() != stop)
        points.last() = stop;
}
