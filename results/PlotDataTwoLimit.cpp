/*
 * Judges traces against an upper and a lower line and writes one result row per band, laid out
 * according to type. New data, lines and test information meet in reevaluate(), which leads either
 * to calcResult() or to blank rows. The reflection phase types also get a plot marker and an
 * uncertainty in degrees, derived from the magnitudes in referenceData. setReferenceData(),
 * setShortIndex() and setBands() only store, so they belong before the setData() or setLimits()
 * call that is to use them. The setTurnPh methods feed the plot alone and have no influence on the
 * verdict.
 */
#include "PlotDataTwoLimit.h"

#include "BandWalk.h"
#include "PlotDataCells.h"
#include "UncertaintyBudgets.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"
#include "VerdictRow.h"

#include <QDebug>

#include <cmath>
#include <limits>

using namespace PlotDataCells;

namespace {

// For these types the limit and uncertainty cells are NO_UPDATE in blank rows and in result rows
// alike; only res and ver differ between the two.
bool hasNoUpdateLimits(PlotDataType type)
{
    return type == STABILITY || type == COMPRESSION;
}

// Decides in calcResult() whether a band gets a marker and an uncertainty; the remaining types get
// neither.
bool isReflectionPhase(PlotDataType type)
{
    return type == HIGH_REFLECTION_PHASE || type == LOW_REFLECTION_PHASE;
}

} // namespace

PlotDataTwoLimit::PlotDataTwoLimit(const BaseInfo& info, PlotDataType type_)
    : BasePlotData(info)
    , type(type_)
{
}

PlotDataTwoLimit::PlotDataTwoLimit(const QVector<int>& traces_, const QString& name_, const BaseInfo& info,
                                   PlotDataType type_)
    : BasePlotData(traces_, name_, info)
    , type(type_)
{
}

PlotDataTwoLimit::~PlotDataTwoLimit() = default;

VNAPlot* PlotDataTwoLimit::vnaPlot() const
{
    return dynamic_cast<VNAPlot*>(plot.data());
}

QString PlotDataTwoLimit::rowKey(int band) const
{
    return PlotDataCells::rowKey(name, band);
}

void PlotDataTwoLimit::setData(int trace, const QVector<double>& values)
{
    data.insert(trace, values);
    if (plot)
        plot->setData(trace, VNAMath::VectorToVariantList(values));
    reevaluate();
}

void PlotDataTwoLimit::setLimits(const QVector<double>& hi, const QVector<double>& low)
{
    hiLimit = hi;
    lowLimit = low;
    if (plot) {
        plot->setLimit(VerdictRow::kHi, VNAMath::VectorToVariantList(hiLimit));
        plot->setLimit(VerdictRow::kLow, VNAMath::VectorToVariantList(lowLimit));
    }
    reevaluate();
}

void PlotDataTwoLimit::setLimits(const Bands& bands_, const QVector<double>& hi, const QVector<double>& low)
{
    // The bands have to be in place first, because the call below evaluates at once and would
    // otherwise write rows for the old bands.
    bands = bands_;
    setLimits(hi, low);
}

void PlotDataTwoLimit::setBands(const Bands& bands_)
{
    bands = bands_;
}

void PlotDataTwoLimit::updateBaseInfo(const BaseInfo& info)
{
    static_cast<BaseInfo&>(*this) = info;
    reevaluate();
}

void PlotDataTwoLimit::setReferenceData(int trace, const QVector<double>& values)
{
    // These values are read as magnitudes in dB by reflectionUncertainty(). For a trace without
    // them the reference is NaN.
    referenceData.insert(trace, values);
}

void PlotDataTwoLimit::setShortIndex(int index)
{
    shortIndex = index;
}

void PlotDataTwoLimit::setTurnPhMeas(int trace, const QVector<double>& values)
{
    if (plot)
        plot->setDataTurnPhMeas(trace, VNAMath::VectorToVariantList(values));
}

void PlotDataTwoLimit::setTurnPhLoad(const QVector<double>& values)
{
    if (!plot)
        return;
    const QVariantList list = VNAMath::VectorToVariantList(values);
    // One load curve serves as the comparison for each trace from 0 to device_type - 1, so the
    // list is converted once and handed out repeatedly.
    for (int trace = 0; trace < device_type; ++trace)
        plot->setDataTurnPhLoad(trace, list);
}

void PlotDataTwoLimit::removeTrace(int trace)
{
    data.remove(trace);
    referenceData.remove(trace);
    if (VNAPlot* p = vnaPlot())
        p->resetSeries(trace);
    // The blank rows remain until the next evaluation; the traces still held are not judged again
    // here.
    if (trace < count_ports)
        clearTable();
}

// Removes both traces of the pair that contains port: 0 or 1 removes traces 0 and 1, while 2 or 3
// removes traces 2 and 3.
void PlotDataTwoLimit::removePortPair(int port)
{
    // Compared unsigned: a negative port names the second pair.
    const int first = static_cast<unsigned>(port) <= 1u ? 0 : 2;
    if (VNAPlot* p = vnaPlot()) {
        p->resetSeries(first);
        p->resetSeries(first + 1);
    }
    data.remove(first);
    data.remove(first + 1);
    referenceData.remove(first);
    referenceData.remove(first + 1);
    if (port < count_ports)
        clearTable();
}

void PlotDataTwoLimit::clear()
{
    // Only the measured and reference data go. The lines stay, so a later setData() is judged
    // against them straight away.
    if (VNAPlot* p = vnaPlot())
        p->resetSeries(-1);
    clearTable();
    data.clear();
    referenceData.clear();
}

void PlotDataTwoLimit::clearAll()
{
    if (plot)
        plot->clear();
    clearTable();
    data.clear();
    referenceData.clear();
}

void PlotDataTwoLimit::clearTable()
{
    if (!table_result)
        return;
    for (int b = 0; b < bands.count; ++b) {
        TableResultV2Row row;
        const TableResultV2Cell empty = blank(TableResultV2CellState::EMPTY);
        row.loLim = row.res = row.hiLim = row.mu = row.ver = empty;
        // The NO_UPDATE cells replace the EMPTY ones just set, which leaves res and ver as the
        // cells that are blanked for these types.
        if (hasNoUpdateLimits(type))
            row.loLim = row.hiLim = row.mu = blank(TableResultV2CellState::NO_UPDATE);
        table_result->Set(rowKey(b), row);
    }
}

void PlotDataTwoLimit::reevaluate()
{
    // A one-sided limit therefore needs a vector filled with NaN for the absent line; an empty
    // vector blocks the evaluation.
    if (!hiLimit.isEmpty() && !lowLimit.isEmpty() && resizeData())
        calcResult();
    else
        clearTable();
}

void PlotDataTwoLimit::calcResult()
{
    const QVector<int> scanned = leadingTracesBelow(traces, count_ports);
    int start = 0;
    for (int b = 0; b < bands.count; ++b) {
        WorstPoint worst;
        start = walkBand(bands, b, vector_frequency, start, scanned, data, [&](int t, int j, double v) {
            // With hi 10 and low -10, a value of 12 gives max(2, -22) = 2 and a value of 8 gives
            // max(-2, -18) = -2, so the largest margin marks the point furthest out or closest to
            // a line.
            worst.offer(twoLineMargin(v, at(hiLimit, j), at(lowLimit, j)), t, j);
        });
        const double v = worst.found ? at(data.value(worst.trace), worst.point) : kNaN;
        const bool found = worst.found && std::isfinite(v);

        TableResultV2Row row = emptyRow();
        // Types outside this list are judged against the lines as well, but their rows do not show
        // the limits. RESIDUAL shows them without an uncertainty, so its mu cell stays EMPTY when
        // a point is found.
        const bool limitsShown = type == HIGH_REFLECTION_PHASE || type == LOW_REFLECTION_PHASE || type == RESIDUAL;
        if (hasNoUpdateLimits(type))
            row.loLim = row.hiLim = row.mu = blank(TableResultV2CellState::NO_UPDATE);
        if (!found) {
            row.res = row.ver = blank(TableResultV2CellState::NOTHING);
            if (limitsShown)
                row.loLim = row.hiLim = row.mu = blank(TableResultV2CellState::NOTHING);
        } else {
            const double f = vector_frequency.at(worst.point);
            const double hi = at(hiLimit, worst.point);
            const double low = at(lowLimit, worst.point);
            if (isReflectionPhase(type)) {
                if (VNAPlot* p = vnaPlot())
                    p->setMaxMarker(b, worst.trace, worst.point, f, 0);
            }
            row.port = worst.trace;
            row.num_point = worst.point;
            row.freq = f;
            row.k = worst.margin;
            // The value is known to be finite in this branch, so it needs no pass through
            // number().
            row.res = {TableResultV2CellState::VALUE, v};
            if (limitsShown) {
                row.hiLim = number(hi);
                row.loLim = number(low);
            }
            if (isReflectionPhase(type)) {
                qDebug() << "-------------- PlotDataTwoLimit ------------------- ";
                qDebug() << "STR: " << rowKey(b);
                const double u = type == HIGH_REFLECTION_PHASE ? calcUncHighReflection(worst.trace, worst.point)
                                                               : calcUncLowReflection(worst.trace, worst.point);
                qDebug() << "UNC: " << u;
                row.mu = number(u);
            }
            // Both comparisons include the line itself, so a value equal to hi or low passes.
            row.ver = verdict(withinLines(v, hi, low));
        }
        if (table_result)
            table_result->Set(rowKey(b), row);
    }
}

double PlotDataTwoLimit::calcUncLowReflection(int trace, int point)
{
    return reflectionUncertainty(trace, point, false);
}

double PlotDataTwoLimit::calcUncHighReflection(int trace, int point)
{
    return reflectionUncertainty(trace, point, true);
}

// Converts a linear error d into the largest phase angle it can cause on a reflection of r dB. For
// r -20 the linear magnitude is 0.1, and a d of 0.01 gives asin(0.1), about 5.7 degrees. A d above
// the magnitude makes asin return NaN, which number() writes as NOTHING.
double PlotDataTwoLimit::reflectionUncertainty(int trace, int point, bool high)
{
    const double f = at(vector_frequency, point);
    const double r = at(referenceData.value(trace), point);
    const std::optional<double> budget = reflectionBudget(*this, f, r, high);
    double d;
    if (!budget) {
        // Without the set-up's budget the standard's own characterisation stands alone.
        if (high) {
            const auto it = unc_short.constFind(static_cast<uint>(shortIndex));
            // The second entry is already a phase in degrees and bypasses the asin formula, unlike
            // the attenuator value below, which is a linear error like the budget.
            return it == unc_short.constEnd() ? kNaN : it->second.valueAt(f);
        }
        d = unc_attenuator.reflection.valueAt(f);
        if (std::isnan(d))
            return kNaN;
    } else {
        d = *budget;
    }
    qDebug() << (high ? "calcUncHighReflection() d: " : "calcUncLowReflection() d: ") << d;
    return std::asin(d / std::pow(10.0, r / 20.0)) * kDegreesPerRadian;
}
