/*
 * Judges the transmission magnitudes of two directions together and writes one row per band for
 * the worse of them. setLimits() stores the lines of one direction under its key, and reevaluate()
 * holds calcResult() back until the lines of all directions are there. DirectionLine then picks
 * the lines that belong to a trace, so that each value is compared with those of its own
 * direction. The worst point also supplies the magnitude from which calcUncMgTransmission()
 * derives the uncertainty.
 */
#include "PlotTwoDataThreeLimit.h"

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

namespace {

// Towards the line on the value's side of the nominal, negative inside; with no nominal,
// towards the nearer violated line.
double margin(double v, double hi, double ref, double low)
{
    if (std::isnan(ref))
        return twoLineMargin(v, hi, low);
    // A value on the nominal counts to the lower side. With hi 1, nominal 0 and low -1, a value of
    // 0.4 gives -0.6 and a value of -1.5 gives 0.5.
    return v > ref ? v - hi : low - v;
}

} // namespace

void PlotTwoDataThreeLimit::setLimits(int key, const Bands& bands_, const QVector<double>& hi,
                                      const QVector<double>& ref, const QVector<double>& low)
{
    // The bands are shared by both directions, so the latest call decides them for the whole
    // table.
    bands = bands_;
    hiLimits.insert(key, hi);
    refLimits.insert(key, ref);
    lowLimits.insert(key, low);
    if (const auto p = plots.value(key)) {
        p->setLimit(VerdictRow::kHi, VNAMath::VectorToVariantList(hi));
        p->setLimit(VerdictRow::kRef, VNAMath::VectorToVariantList(ref));
        p->setLimit(VerdictRow::kLow, VNAMath::VectorToVariantList(low));
    }
    reevaluate();
}

void PlotTwoDataThreeLimit::clear()
{
    clearTable();
    // The lines are kept, so new data can be judged without setting them again.
    data.clear();
    resetAllSeries(plots);
}

void PlotTwoDataThreeLimit::clearAll()
{
    clearTable();
    data.clear();
    emptyVectors(hiLimits);
    emptyVectors(refLimits);
    emptyVectors(lowLimits);
    clearPlots(plots);
}

void PlotTwoDataThreeLimit::reevaluate()
{
    // Until the lines of every direction are known the rows keep what they show.
    if (!hasLines(hiLimits, device_type) || !hasLines(lowLimits, device_type) || !hasLines(refLimits, device_type))
        return;
    if (resizeData())
        calcResult();
    else
        clearTable();
}

void PlotTwoDataThreeLimit::calcResult()
{
    // Traces without data are left out, so a band can be judged while only one direction has been
    // measured.
    QVector<int> scanned;
    for (int t = 0; t < count_ports; ++t) {
        if (!data.value(t).isEmpty())
            scanned.append(t);
    }
    const DirectionLine hi(hiLimits);
    const DirectionLine ref(refLimits);
    const DirectionLine low(lowLimits);
    int start = 0;
    for (int b = 0; b < bands.count; ++b) {
        BandWorst worst;
        start = walkBand(bands, b, vector_frequency, start, scanned, data, [&](int t, int j, double v) {
            worst.offer(margin(v, at(hi.of(t), j), at(ref.of(t), j), at(low.of(t), j)), t, j);
        });
        const WorstPoint& w = worst.worst;
        const double v = w.found ? at(data.value(w.trace), w.point) : kNaN;

        TableResultV2Row row = emptyRow();
        if (!w.found || !std::isfinite(v)) {
            row.loLim = row.res = row.hiLim = row.mu = row.ver = blank(TableResultV2CellState::NOTHING);
        } else {
            // Receives the whole BandWorst and not just w, because each direction gets a marker
            // while the row reports a single point.
            setMarkers(plots, b, worst, vector_frequency, 1);
            // Without a nominal the row shows absolute values.
            const double nominal = at(ref.of(w.trace), w.point);
            const double shift = std::isfinite(nominal) ? nominal : 0.0;
            row.port = w.trace;
            row.num_point = w.point;
            row.freq = vector_frequency.at(w.point);
            row.ref = shift;
            row.k = w.margin;
            // The lines come from the direction of the worst trace. With hi -19, nominal -20 and v
            // -19.4 the row shows 0.6 against an upper limit of 1.
            row.hiLim = number(at(hi.of(w.trace), w.point) - shift);
            row.loLim = number(at(low.of(w.trace), w.point) - shift);
            row.res = number(v - shift);
            qInfo() << "-------------- PlotTwoDataThreeLimit ------------------- ";
            qInfo() << "STR: " << rowKey(name, b);
            const double u = calcUncMgTransmission(w.trace, w.point);
            qInfo() << "UNC: " << u;
            row.mu = number(u);
            row.ver = verdict(w.margin <= 0);
        }
        if (table_result)
            table_result->Set(rowKey(name, b), row);
    }
}

// The budget d is already relative to the transmitted magnitude, so it is not divided by mg as in
// the reflection case. A d of 0.01 gives -20 log10(0.99), about 0.087 dB; a d of 1 gives infinity
// and a larger one NaN.
double PlotTwoDataThreeLimit::calcUncMgTransmission(int trace, int point)
{
    const double f = at(vector_frequency, point);
    const double mg = at(data.value(trace), point);
    const std::optional<double> d = transmissionBudget(*this, f, mg);
    if (!d) {
        // Without the set-up's budget the attenuator's own characterisation stands alone.
        const double u = unc_attenuator.transmission_magnitude.valueAt(f);
        // This value is in dB already and skips the conversion below.
        qDebug() << "calcUncMgTransmission() d(dB): " << u;
        return u;
    }
    qDebug() << "calcUncMgTransmission() d(lin): " << *d;
    return -20.0 * std::log10(1.0 - *d);
}
