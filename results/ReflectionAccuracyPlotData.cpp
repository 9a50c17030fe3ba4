/*
 * Forwards each write to the viewer if there is one, converting the doubles to the variant lists
 * that its calls take.
 */
#include "ReflectionAccuracyPlotData.h"

#include "VNAMath.h"
#include "VNAPlot.h"
#include "VerdictRow.h"

ReflectionAccuracyPlotData::ReflectionAccuracyPlotData() = default;

ReflectionAccuracyPlotData::ReflectionAccuracyPlotData(const BaseInfo& info)
    : BasePlotData(info)
{
}

ReflectionAccuracyPlotData::~ReflectionAccuracyPlotData() = default;

void ReflectionAccuracyPlotData::clear()
{
    if (plot)
        plot->clear();
}

void ReflectionAccuracyPlotData::clearSeries(int index)
{
    // The cast gives null both without a viewer and for a viewer of another type, so this single
    // test covers both cases; resetSeries is called through VNAPlot.
    if (VNAPlot* p = dynamic_cast<VNAPlot*>(plot.data()))
        p->resetSeries(index);
}

void ReflectionAccuracyPlotData::setFrequency(const QVector<double>& axis)
{
    if (plot)
        plot->setFrequency(VNAMath::VectorToVariantList(axis));
}

void ReflectionAccuracyPlotData::setLowLimit(const QVector<double>& values)
{
    if (plot)
        plot->setLimit(VerdictRow::kLow, VNAMath::VectorToVariantList(values));
}

void ReflectionAccuracyPlotData::setSeries(int index, const QVector<double>& values)
{
    if (plot)
        plot->setData(index, VNAMath::VectorToVariantList(values));
}
