/*
 * Judges the transmission phases of two directions against an upper and a lower line each and
 * writes one row per band for the worst point of both. Lines and magnitudes are only stored, so
 * they have to be set before the phase data whose evaluation reads them. reevaluate() leaves the
 * rows untouched while lines are missing, and otherwise ends in calcResult() or in blank rows. The
 * turn phases go to the plots alone.
 */
#include "PlotTwoDataTwoLimit.h"

#include "PlotDataCells.h"
#include "TwoDirections.h"
#include "UncertaintyBudgets.h"
#include "VNAMath.h"
#include "VNAViewer.h"
#include "VerdictRow.h"

#include <QDebug>

#include <cmath>

using namespace PlotDataCells;
using namespace TwoDirections;

void PlotTwoDataTwoLimit::setLimits(int key, const Bands& bands_, const QVector<double>& hi,
                                    const QVector<double>& low)
{
    // No evaluation: the data of the direction follow.
    bands = bands_;
    hiLimits.insert(key, hi);
    lowLimits.insert(key, low);
    if (const auto p = plots.value(key)) {
        p->setLimit(VerdictRow::kHi, VNAMath::VectorToVariantList(hi));
        p->setLimit(VerdictRow::kLow, VNAMath::VectorToVariantList(low));
    }
}

void PlotTwoDataTwoLimit::setMagnitudeData(int trace, const QVector<double>& values)
{
    // Does not evaluate. calcUncPhTransmission() reads these values in dB for the worst phase
    // point, and without them the magnitude it passes on is NaN.
    magnitudeData.insert(trace, values);
}

void PlotTwoDataTwoLimit::setTurnPhMeas(int trace, const QVector<double>& values)
{
    // The trace decides the direction and with it the plot; a direction without a plot is skipped.
    if (const auto p = plots.value(keyOf(trace)))
        p->setDataTurnPhMeas(trace, VNAMath::VectorToVariantList(values));
}

void PlotTwoDataTwoLimit::setTurnPhLoad(int key, const QVector<double>& values)
{
    const auto p = plots.value(key);
    if (!p)
        return;
    // The load phase is the same for both pairs of a four-port analyzer.
    const QVariantList list = VNAMath::VectorToVariantList(values);
    // Forward curves belong to traces 0 and 2, those of the other key to traces 1 and 3, hence the
    // step of 2 to the second pair.
    const int first = key == kForward ? 0 : 1;
    p->setDataTurnPhLoad(first, list);
    if (device_type == 4)
        p->setDataTurnPhLoad(first + 2, list);
}

void PlotTwoDataTwoLimit::clearData()
{
    // Blanks the rows and empties the phases but leaves the plots alone; clear() adds the reset of
    // the drawn series, and clearAll() also empties the lines.
    clearTable();
    emptyVectors(data);
}

void PlotTwoDataTwoLimit::clear()
{
    clearData();
    resetAllSeries(plots);
}

void PlotTwoDataTwoLimit::clearAll()
{
    clearData();
    emptyVectors(hiLimits);
    emptyVectors(lowLimits);
    clearPlots(plots);
}

void PlotTwoDataTwoLimit::reevaluate()
{
    // Until the lines of every direction are known the rows keep what they show.
    if (!hasLines(hiLimits, device_type) || !hasLines(lowLimits, device_type))
        return;
    if (resizeData())
        calcResult();
    else
        clearTable();
}

void PlotTwoDataTwoLimit::calcResult()
{
    // Every trace shown is judged, whatever the port count.
    QVector<int> scanned;
    for (int t : traces) {
        if (!data.value(t).isEmpty())
            scanned.append(t);
    }
    const DirectionLine hiLine(hiLimits);
    const DirectionLine lowLine(lowLimits);
    int start = 0;
    for (int b = 0; b < bands.count; ++b) {
        BandWorst worst;
        start = walkBand(bands, b, vector_frequency, start, scanned, data, [&](int t, int j, double v) {
            // Both lines are looked up by trace, so margins from the two directions compete
            // directly and the larger one decides the band. With hi 5 and low -5, a value of 4
            // gives -1 and a value of -7 gives 2.
            worst.offer(twoLineMargin(v, at(hiLine.of(t), j), at(lowLine.of(t), j)), t, j);
        });
        const WorstPoint& w = worst.worst;
        const double v = w.found ? at(data.value(w.trace), w.point) : kNaN;

        TableResultV2Row row = emptyRow();
        // Without a finite worst value the limits are hidden too, and markers and uncertainty are
        // left out.
        if (!w.found || !std::isfinite(v)) {
            row.loLim = row.res = row.hiLim = row.mu = row.ver = blank(TableResultV2CellState::NOTHING);
        } else {
            setMarkers(plots, b, worst, vector_frequency, 0);
            const double hi = at(hiLine.of(w.trace), w.point);
            const double low = at(lowLine.of(w.trace), w.point);
            row.port = w.trace;
            row.num_point = w.point;
            row.freq = vector_frequency.at(w.point);
            row.k = w.margin;
            // The row shows absolute phases, since there is no nominal line to subtract.
            row.hiLim = number(hi);
            row.loLim = number(low);
            row.res = number(v);
            qInfo() << "-------------- PlotTwoDataTwoLimit ------------------- ";
            qInfo() << "STR: " << rowKey(name, b);
            const double u = calcUncPhTransmission(w.trace, w.point);
            qInfo() << "UNC: " << u;
            row.mu = number(u);
            row.ver = verdict(withinLines(v, hi, low));
        }
        if (table_result)
            table_result->Set(rowKey(name, b), row);
    }
}

// Turns the relative linear error d into an angle in degrees and adds a fixed 0.2 degrees. A d of
// 0.01 gives about 0.573 + 0.2 = 0.773 degrees; a d above 1 gives NaN, which ends as a NOTHING
// cell. The fallback value is returned without the addition.
double PlotTwoDataTwoLimit::calcUncPhTransmission(int trace, int point)
{
    const double f = at(vector_frequency, point);
    const double mg = at(magnitudeData.value(trace), point);
    const std::optional<double> d = transmissionBudget(*this, f, mg);
    // Without the set-up's budget the attenuator's own characterisation stands alone.
    if (!d)
        return unc_attenuator.transmission_phase.valueAt(f);
    return std::asin(*d) * kDegreesPerRadian + 0.2;
}
