/*
 * Routes the change of each error term between two calibrations of a port to the plot data that
 * draw and judge it. The constructor fills two maps, one for terms with a single limit and one for
 * terms between two lines, and later calls look up their target by key. The measurement setters
 * let ErrorTermDifferences work out the difference and pass the result on under the port index;
 * limits arrive separately through setLimit and setTwoLimit.
 */
#include "Stabilities.h"

#include "ErrorTermDifferences.h"
#include "PlotDataTwoLimit.h"
#include "UncorrectedPlotData.h"

Stabilities::Stabilities(const BaseInfo& info)
{
    // The names are matched by position: directivity, source match, load match, reflection,
    // transmission.
    ErrorTermDifferences::makePlotData(uncorrectedTerms, twoLimitTerms, info, STABILITY,
                                       {"stabilities_directivity", "stabilities_source_match",
                                        "stabilities_load_match", "stabilities_reflection",
                                        "stabilities_transmission"});
}

// Defined here because the header only forward-declares the plot data classes, and destroying the
// owned objects needs their full definitions.
Stabilities::~Stabilities() = default;

UncorrectedPlotData* Stabilities::uncorrected(const QString& key) const
{
    return plotDataAt(uncorrectedTerms, key);
}

PlotDataTwoLimit* Stabilities::twoLimit(const QString& key) const
{
    return plotDataAt(twoLimitTerms, key);
}

void Stabilities::setPlots(QSharedPointer<VNAViewer> ed, QSharedPointer<VNAViewer> es, QSharedPointer<VNAViewer> er,
                           QSharedPointer<VNAViewer> et)
{
    ErrorTermDifferences::setPlots(uncorrectedTerms, twoLimitTerms, ed, es, er, et);
}

void Stabilities::setLoadMatchPlot(QSharedPointer<VNAViewer> plot)
{
    ErrorTermDifferences::setLoadMatchPlot(uncorrectedTerms, plot);
}

void Stabilities::setLimit(const QString& key, const LimitTable& limit)
{
    if (UncorrectedPlotData* data = uncorrected(key))
        data->setLimit(limit);
}

void Stabilities::setTwoLimit(const QString& key, const TwoLimitTable& table)
{
    if (PlotDataTwoLimit* data = twoLimit(key))
        data->setLimits(table, table.upper_at_point, table.lower_at_point);
}

void Stabilities::setCalibrations(int port, const OnePortCalibration& a, const OnePortCalibration& b)
{
    // Used without a null check, because only "eEL" depends on the analyzer type.
    uncorrected(QStringLiteral("eED"))->setData(port, ErrorTermDifferences::directivity(a, b), 1);
    uncorrected(QStringLiteral("eES"))->setData(port, ErrorTermDifferences::sourceMatch(a, b), 1);
    twoLimit(QStringLiteral("eER"))->setData(port, ErrorTermDifferences::reflectionTracking(a, b));
}

void Stabilities::setLoadMatch(int port, const ComplexVector& a, const ComplexVector& b)
{
    UncorrectedPlotData* data = uncorrected(QStringLiteral("eEL"));
    if (!data)
        return;
    data->setData(port, ErrorTermDifferences::loadMatch(a, b), 1);
}

void Stabilities::setTransmissionTracking(int port, const ComplexVector& a, const ComplexVector& b)
{
    twoLimit(QStringLiteral("eET"))->setData(port, ErrorTermDifferences::transmissionTracking(a, b));
}

void Stabilities::removePortPair(int port)
{
    // Only the terms measured between two ports are dropped; the port's directivity, source match
    // and reflection tracking stay.
    if (UncorrectedPlotData* data = uncorrected(QStringLiteral("eEL")))
        data->removePortPair(port);
    twoLimit(QStringLiteral("eET"))->removePortPair(port);
}

void Stabilities::clearReflectionTerms()
{
    uncorrected(QStringLiteral("eED"))->clear();
    uncorrected(QStringLiteral("eES"))->clear();
    twoLimit(QStringLiteral("eER"))->clear();
}

void Stabilities::clear()
{
    ErrorTermDifferences::clear(uncorrectedTerms, twoLimitTerms);
}
