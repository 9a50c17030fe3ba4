/*
 * Judges reflection magnitudes in dB against three lines and writes one result row per band.
 * setData(), setLimits() and updateBaseInfo() store their input and pass through reevaluate(),
 * which calls calcResult() when all three lines are present and resizeData() succeeds, and blanks
 * the rows otherwise. calcResult() picks the worst point of a band, expresses it relative to the
 * nominal and has one of the two uncertainty methods compute its spread in dB. setShortIndex()
 * only stores, so it belongs before the call whose row is to use it.
 */
#include "PlotDataThreeLimit.h"

#include "BandWalk.h"
#include "PlotDataCells.h"
#include "UncertaintyBudgets.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VerdictRow.h"

#include <QDebug>

#include <cmath>

using namespace PlotDataCells;

namespace {

// Signed distance to the line on the value's side of the nominal: negative inside. With no
// nominal the value is measured against the nearer violated line.
double threeLineMargin(double v, double hi, double ref, double low)
{
    if (std::isnan(ref))
        return twoLineMargin(v, hi, low);
    // A value equal to the nominal falls to the lower side. With hi 1, nominal 0 and low -2, a
    // value of 0.5 gives -0.5 and a value of -3 gives 1.
    if (v > ref)
        return v > hi ? v - hi : -(hi - v);
    return v < low ? low - v : -(v - low);
}

} // namespace

PlotDataThreeLimit::PlotDataThreeLimit(const BaseInfo& info, PlotDataType type_)
    : BasePlotData(info)
    , type(type_)
{
}

PlotDataThreeLimit::PlotDataThreeLimit(const QVector<int>& traces_, const QString& name_, const BaseInfo& info,
                                       PlotDataType type_)
    : BasePlotData(traces_, name_, info)
    , type(type_)
{
}

PlotDataThreeLimit::~PlotDataThreeLimit() = default;

VNAPlot* PlotDataThreeLimit::vnaPlot() const
{
    // Null for a missing plot and for one of another class, so the callers test the pointer before
    // they use it.
    return dynamic_cast<VNAPlot*>(plot.data());
}

void PlotDataThreeLimit::setData(int trace, const QVector<double>& values)
{
    qDebug() << "PlotDataThreeLimit::setData";
    data.insert(trace, values);
    if (plot)
        plot->setData(trace, VNAMath::VectorToVariantList(values));
    reevaluate();
}

void PlotDataThreeLimit::setLimits(const Bands& bands_, const QVector<double>& hi, const QVector<double>& ref,
                                   const QVector<double>& low)
{
    bands = bands_;
    hiLimit = hi;
    refLimit = ref;
    lowLimit = low;
    if (plot) {
        plot->setLimit(VerdictRow::kHi, VNAMath::VectorToVariantList(hiLimit));
        plot->setLimit(VerdictRow::kRef, VNAMath::VectorToVariantList(refLimit));
        plot->setLimit(VerdictRow::kLow, VNAMath::VectorToVariantList(lowLimit));
    }
    reevaluate();
}

void PlotDataThreeLimit::updateBaseInfo(const BaseInfo& info)
{
    // Replaces the BaseInfo part alone; the three lines held by this class stay and are applied
    // again under the new information.
    static_cast<BaseInfo&>(*this) = info;
    reevaluate();
}

void PlotDataThreeLimit::setShortIndex(int index)
{
    shortIndex = index;
}

void PlotDataThreeLimit::removeTrace(int trace)
{
    data.remove(trace);
    if (VNAPlot* p = vnaPlot())
        p->resetSeries(trace);
    // The rows go blank and are not recomputed from the remaining traces until the next
    // evaluation. A trace at or above count_ports leaves them as they are.
    if (trace < count_ports)
        clearTable();
}

void PlotDataThreeLimit::clear()
{
    // The lines stay, so the next setData() can be judged without another setLimits().
    data.clear();
    if (VNAPlot* p = vnaPlot())
        p->resetSeries(-1);
    clearTable();
}

void PlotDataThreeLimit::clearAll()
{
    if (plot)
        plot->clear();
    clearTable();
    data.clear();
    // With the lines empty, reevaluate() keeps the rows blank until setLimits() supplies all three
    // again.
    hiLimit.clear();
    refLimit.clear();
    lowLimit.clear();
}

void PlotDataThreeLimit::clearTable()
{
    writeBlankRows(table_result.data(), name, bands.count);
}

void PlotDataThreeLimit::reevaluate()
{
    // Having no nominal means a refLimit filled with NaN; an empty refLimit stops the evaluation
    // altogether.
    if (!hiLimit.isEmpty() && !refLimit.isEmpty() && !lowLimit.isEmpty() && resizeData())
        calcResult();
    else
        clearTable();
}

void PlotDataThreeLimit::calcResult()
{
    qDebug() << "PlotDataThreeLimit::calcResult()";
    const QVector<int> scanned = leadingTracesBelow(traces, count_ports);
    int start = 0;
    for (int b = 0; b < bands.count; ++b) {
        WorstPoint worst;
        start = walkBand(bands, b, vector_frequency, start, scanned, data, [&](int t, int j, double v) {
            const double hi = at(hiLimit, j);
            const double low = at(lowLimit, j);
            if (!std::isnan(hi) && !std::isnan(low))
                worst.offer(threeLineMargin(v, hi, at(refLimit, j), low), t, j);
        });
        const double v = worst.found ? at(data.value(worst.trace), worst.point) : kNaN;

        TableResultV2Row row = emptyRow();
        // A worst value that is not finite turns all five cells to NOTHING, so no verdict is given
        // and no marker is set.
        if (!worst.found || !std::isfinite(v)) {
            row.loLim = row.res = row.hiLim = row.mu = row.ver = blank(TableResultV2CellState::NOTHING);
        } else {
            const double f = vector_frequency.at(worst.point);
            qInfo() << "-------------- PlotDataThreeLimit ------------------- ";
            qInfo() << "STR: " << rowKey(name, b);
            qInfo() << "CalcMarker() b: " << b;
            qInfo() << "CalcMarker() max_num_port: " << worst.trace;
            qInfo() << "CalcMarker() max_f: " << worst.point;
            qInfo() << "CalcMarker() frequency.at( max_f ): " << f;
            if (VNAPlot* p = vnaPlot())
                p->setMaxMarker(b, worst.trace, worst.point, f, 1);
            // Without a nominal the row shows absolute values.
            const double nominal = at(refLimit, worst.point);
            const double ref = std::isfinite(nominal) ? nominal : 0.0;
            row.port = worst.trace;
            row.num_point = worst.point;
            row.freq = f;
            row.ref = ref;
            row.k = worst.margin;
            // Value and lines are shifted by the same amount, which leaves the margin unchanged.
            // With v -0.3, nominal -0.1, hi 0.2 and low -0.5 the row shows -0.2 between -0.4 and
            // 0.3.
            row.hiLim = number(at(hiLimit, worst.point) - ref);
            row.loLim = number(at(lowLimit, worst.point) - ref);
            row.res = number(v - ref);
            const double u = type == LOW_REFLECTION_MAGNITUDE ? calcUncLowRefleection(worst.trace, worst.point)
                                                              : calcUncHighReflection(worst.trace, worst.point);
            qInfo() << "UNC: " << u;
            row.mu = number(u);
            // A value exactly on its line has margin 0 and passes.
            row.ver = verdict(worst.margin <= 0);
        }
        if (table_result)
            table_result->Set(rowKey(name, b), row);
    }
}

// Sets the linear error d against the linear magnitude G and returns the drop from G to G - d in
// dB. For mg -20, G is 0.1, and a d of 0.01 gives -20 log10(0.9), about 0.92 dB. A d equal to G
// gives infinity and a larger one NaN; number() writes both as NOTHING.
double PlotDataThreeLimit::calcUncLowRefleection(int trace, int point)
{
    const double f = at(vector_frequency, point);
    const double mg = at(data.value(trace), point);
    const std::optional<double> budget = reflectionBudget(*this, f, mg, false);
    const double d = budget ? *budget : unc_attenuator.reflection.valueAt(f);
    const double G = std::pow(10.0, mg / 20.0);
    qInfo() << "calcUncLowRefleection() mg: " << mg << G;
    qInfo() << "calcUncLowRefleection() d(lin): " << d;
    return -20.0 * std::log10(1.0 - d / G);
}

double PlotDataThreeLimit::calcUncHighReflection(int trace, int point)
{
    const double f = at(vector_frequency, point);
    const double mg = at(data.value(trace), point);
    std::optional<double> d = reflectionBudget(*this, f, mg, true);
    if (!d) {
        // Without the set-up's budget: the short's own magnitude characterisation.
        const auto it = unc_short.constFind(static_cast<uint>(shortIndex));
        // An index without an entry gives NaN, which ends the calculation here and leaves the mu
        // cell NOTHING while the verdict still stands.
        d = it == unc_short.constEnd() ? kNaN : it->first.valueAt(f);
        if (std::isnan(*d))
            return kNaN;
    }
    return -20.0 * std::log10(1.0 - *d / std::pow(10.0, mg / 20.0));
}
