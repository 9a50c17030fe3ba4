/*
 * Turns three reflection terms into error curves and writes them to three plot adaptors. The terms
 * come from the residual table until updateMaxSumm delivers a worst point and its limits for a
 * port; from then on the port is in held and keeps its result until a call with find false. Every
 * redraw computes its curves over the stored linScale and logScale, so the scales have to be set
 * before a result can give curves with points.
 */
#include "ReflectionAccuracy.h"

#include "ReflectionAccuracyPlotData.h"

#include <QDebug>

#include <cmath>

using namespace AccuracyCurves;

namespace {

// The +1.0 degree of the reflection phase curves, where the transmission curves carry
// their phase term.
constexpr double kPhaseAddend = 1.0;

} // namespace

// The BaseInfo part is constructed before the members, so the adaptors can already take it from
// *this here.
ReflectionAccuracy::ReflectionAccuracy()
    : linPlot(std::make_unique<ReflectionAccuracyPlotData>(*this))
    , dbPlot(std::make_unique<ReflectionAccuracyPlotData>(*this))
    , degPlot(std::make_unique<ReflectionAccuracyPlotData>(*this))
{
}

ReflectionAccuracy::ReflectionAccuracy(const BaseInfo& info, int band_)
    : BaseInfo(info)
    , band(band_)
    , linPlot(std::make_unique<ReflectionAccuracyPlotData>(info))
    , dbPlot(std::make_unique<ReflectionAccuracyPlotData>(info))
    , degPlot(std::make_unique<ReflectionAccuracyPlotData>(info))
{
}

// Defined here because the header only forward-declares the adaptor class, and unique_ptr needs
// the complete type to delete it.
ReflectionAccuracy::~ReflectionAccuracy() = default;

void ReflectionAccuracy::setBandIndex(int band_)
{
    // Only stores the index. The curves keep showing the old band until the next scale, test
    // information or result redraws them.
    band = band_;
}

void ReflectionAccuracy::setLinPlot(QSharedPointer<VNAViewer> plot)
{
    linPlot->setPlot(plot);
}

void ReflectionAccuracy::setDbPlot(QSharedPointer<VNAViewer> plot)
{
    dbPlot->setPlot(plot);
}

void ReflectionAccuracy::setDegPlot(QSharedPointer<VNAViewer> plot)
{
    degPlot->setPlot(plot);
}

ReflectionTerms ReflectionAccuracy::tableTerms() const
{
    const BandColumns& table = residual_parameters;
    if (table.columns[0].isEmpty() || table.columns[1].isEmpty() || table.columns[4].isEmpty())
        qWarning().noquote() << QStringLiteral("ReflectionAccuracy: no residual parameters, the table curves of band %1 "
                                               "are not numbers")
                                    .arg(band);
    // Only the sizes of the terms count, so a table value of -0.02 gives the same curve as 0.02.
    // NaN passes through abs unchanged, and the redraw still goes ahead with it.
    return {std::abs(table.column0At(band)), std::abs(table.column1At(band)), std::abs(table.column4At(band))};
}

void ReflectionAccuracy::setLinScale(const AxisScale& scale)
{
    // Stored before the check, so later redraws use the new axis even without a viewer now. This
    // class sends the axis itself to the viewer only in this method, so the viewer should be
    // attached first.
    linScale = scale;
    if (!linPlot->isAttached()) {
        qWarning() << "ReflectionAccuracy::setLinScale(): linPlot is NULL";
        return;
    }
    linPlot->setFrequency(linScale.points);
    linPlot->setLowLimit(reflectionLinear(linScale.points, tableTerms()));
}

void ReflectionAccuracy::setLogScale(const AxisScale& scale)
{
    logScale = scale;
    // One relative curve serves both the dB and the degree plot. Each plot is then checked on its
    // own, so a missing one does not keep the other from being drawn.
    const QVector<double> c = reflectionRelative(logScale.points, tableTerms());
    if (dbPlot->isAttached()) {
        dbPlot->setFrequency(logScale.points);
        dbPlot->setLowLimit(magnitudeDb(c));
    } else {
        qWarning() << "ReflectionAccuracy::setLogScale(): linPlot is NULL";
    }
    if (degPlot->isAttached()) {
        degPlot->setFrequency(logScale.points);
        degPlot->setLowLimit(phaseDegrees(c, kPhaseAddend));
    } else {
        qWarning() << "ReflectionAccuracy::setLogScale(): degPlot is NULL";
    }
}

void ReflectionAccuracy::updateBaseInfo(const BaseInfo& info)
{
    // Assigns the BaseInfo part alone; band, scales, held and the adaptors survive. It has to
    // precede the loop, which relies on the new count_ports and the new table.
    static_cast<BaseInfo&>(*this) = info;
    for (int port = 0; port < count_ports; ++port) {
        if (!held.contains(port))
            updateMaxSumm(false, port, {}, {});
    }
}

void ReflectionAccuracy::updateMaxSumm(bool find, int PORT, const QVector<PointSOLT1<double>>& points,
                                       const QVector<PointSOLT1<double>>& limits)
{
    if (!find) {
        held.remove(PORT);
        const ReflectionTerms table = tableTerms();
        const QVector<double> c = reflectionRelative(logScale.points, table);
        // No attachment checks are needed on this path, since the adaptors do nothing without a
        // viewer.
        linPlot->clearSeries(PORT);
        linPlot->setLowLimit(reflectionLinear(linScale.points, table));
        dbPlot->clearSeries(PORT);
        dbPlot->setLowLimit(magnitudeDb(c));
        degPlot->clearSeries(PORT);
        degPlot->setLowLimit(phaseDegrees(c, kPhaseAddend));
        return;
    }
    // Both lists are indexed by band, so band 2 needs at least three records in each. Returning
    // before held changes leaves the port in its previous state.
    if (band < 0 || points.size() <= band || limits.size() <= band) {
        qWarning().noquote() << QStringLiteral("ReflectionAccuracy::updateMaxSumm(): port %1: %2 points and %3 limits "
                                               "hold no record of band %4; nothing drawn")
                                    .arg(PORT)
                                    .arg(points.size())
                                    .arg(limits.size())
                                    .arg(band);
        return;
    }
    held.insert(PORT);
    const PointSOLT1<double>& l = limits.at(band);
    const PointSOLT1<double>& p = points.at(band);
    // The two records go through different conversions. As Residual fills them, er is the
    // reflection tracking limit in a limit record but repeats source match in a point record.
    const ReflectionTerms limit = limitTerms(l.ed, l.es, l.er);
    const ReflectionTerms point = pointTerms(p.ed, p.es, p.er);
    const QVector<double> cLimit = reflectionRelative(logScale.points, limit);
    const QVector<double> cPoint = reflectionRelative(logScale.points, point);
    linPlot->setLowLimit(reflectionLinear(linScale.points, limit));
    linPlot->setSeries(PORT, reflectionLinear(linScale.points, point));
    dbPlot->setLowLimit(magnitudeDb(cLimit));
    dbPlot->setSeries(PORT, magnitudeDb(cPoint));
    degPlot->setLowLimit(phaseDegrees(cLimit, kPhaseAddend));
    degPlot->setSeries(PORT, phaseDegrees(cPoint, kPhaseAddend));
}
