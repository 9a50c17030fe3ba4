#ifndef REFLECTIONACCURACYPLOTDATA_H
#define REFLECTIONACCURACYPLOTDATA_H

#include "BasePlotData.h"

#include <QVector>

// The small adaptor through which the accuracy blocks write to one plot: an axis, the "low"
// limit line, one series per port, and clearing. Without an attached viewer every operation
// does nothing; values reach the viewer as lists of doubles.
class ReflectionAccuracyPlotData : public BasePlotData
{
public:
    ReflectionAccuracyPlotData();
    explicit ReflectionAccuracyPlotData(const BaseInfo& info);
    ~ReflectionAccuracyPlotData() override;

    // True once a viewer is attached: the blocks call an adaptor without one absent.
    bool isAttached() const { return !plot.isNull(); }

    // Empties the whole viewer.
    void clear() override;
    // Empties series `index`; reaches only a viewer that is a plot.
    void clearSeries(int index);
    void setFrequency(const QVector<double>& axis);
    void setLowLimit(const QVector<double>& values);
    void setSeries(int index, const QVector<double>& values);
};

#endif // REFLECTIONACCURACYPLOTDATA_H
