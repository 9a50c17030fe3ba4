#include "PlotDataTwoLimit.h"

#include "BandValue.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"
#include "VerdictRow.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Element i, or NaN past the end: the pages send full-length vectors, a short one is
// missing data, never a read past its end.
double at(const QVector<double>& values, int i)
{
    return i >= 0 && i < values.size() ? values.at(i) : kNaN;
}

TableResultV2Cell blank(TableResultV2CellState state)
{
    return {state, QVariant(QString(""))};
}

// A number cell; a value that is not finite cannot be shown and is written NOTHING.
TableResultV2Cell number(double value)
{
    if (!std::isfinite(value))
        return blank(TableResultV2CellState::NOTHING);
    return {TableResultV2CellState::VALUE, value};
}

bool hasNoUpdateLimits(PlotDataType type)
{
    return type == STABILITY || type == COMPRESSION;
}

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
    return name + QLatin1Char('_') + QString::number(band);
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
    for (int trace = 0; trace < device_type; ++trace)
        plot->setDataTurnPhLoad(trace, list);
}

void PlotDataTwoLimit::removeTrace(int trace)
{
    data.remove(trace);
    referenceData.remove(trace);
    if (VNAPlot* p = vnaPlot())
        p->resetSeries(trace);
    if (trace < count_ports)
        clearTable();
}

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
        if (hasNoUpdateLimits(type))
            row.loLim = row.hiLim = row.mu = blank(TableResultV2CellState::NO_UPDATE);
        table_result->Set(rowKey(b), row);
    }
}

void PlotDataTwoLimit::reevaluate()
{
    if (!hiLimit.isEmpty() && !lowLimit.isEmpty() && resizeData())
        calcResult();
    else
        clearTable();
}

void PlotDataTwoLimit::calcResult()
{
    const int points = vector_frequency.size();
    int start = 0;
    for (int b = 0; b < bands.count; ++b) {
        const double stop = bands.bandStop(b);
        double worst = std::numeric_limits<double>::lowest();
        int worstTrace = 0;
        int worstPoint = 0;
        bool found = false;
        int next = start;
        for (int t : traces) {
            if (t >= count_ports)
                break;
            const QVector<double> series = data.value(t);
            int j = start;
            for (; j < points; ++j) {
                const double f = vector_frequency.at(j);
                if (bands.isInBand(f, b)) {
                    const double v = at(series, j);
                    const double hi = at(hiLimit, j);
                    const double low = at(lowLimit, j);
                    // A NaN line is no limit; with neither line the point is not judged.
                    double margin = kNaN;
                    if (!std::isnan(hi) && !std::isnan(low))
                        margin = std::max(v - hi, low - v);
                    else if (!std::isnan(hi))
                        margin = v - hi;
                    else if (!std::isnan(low))
                        margin = low - v;
                    if (margin > worst) {
                        worst = margin;
                        worstTrace = t;
                        worstPoint = j;
                        found = true;
                    }
                    continue;
                }
                if (f >= stop)
                    break;
            }
            next = j;
        }
        start = next;

        const double v = found ? at(data.value(worstTrace), worstPoint) : kNaN;
        found = found && std::isfinite(v);

        TableResultV2Row row;
        const TableResultV2Cell empty{TableResultV2CellState::EMPTY, QVariant()};
        row.loLim = row.res = row.hiLim = row.mu = row.ver = empty;
        const bool limitsShown = type == HIGH_REFLECTION_PHASE || type == LOW_REFLECTION_PHASE || type == RESIDUAL;
        if (hasNoUpdateLimits(type))
            row.loLim = row.hiLim = row.mu = blank(TableResultV2CellState::NO_UPDATE);
        if (!found) {
            row.res = row.ver = blank(TableResultV2CellState::NOTHING);
            if (limitsShown)
                row.loLim = row.hiLim = row.mu = blank(TableResultV2CellState::NOTHING);
        } else {
            const double f = vector_frequency.at(worstPoint);
            const double hi = at(hiLimit, worstPoint);
            const double low = at(lowLimit, worstPoint);
            if (isReflectionPhase(type)) {
                if (VNAPlot* p = vnaPlot())
                    p->setMaxMarker(b, worstTrace, worstPoint, f, 0);
            }
            row.port = worstTrace;
            row.num_point = worstPoint;
            row.freq = f;
            row.k = worst;
            row.res = {TableResultV2CellState::VALUE, v};
            if (limitsShown) {
                row.hiLim = number(hi);
                row.loLim = number(low);
            }
            if (isReflectionPhase(type)) {
                qDebug() << "-------------- PlotDataTwoLimit ------------------- ";
                qDebug() << "STR: " << rowKey(b);
                const double u = type == HIGH_REFLECTION_PHASE ? calcUncHighReflection(worstTrace, worstPoint)
                                                               : calcUncLowReflection(worstTrace, worstPoint);
                qDebug() << "UNC: " << u;
                row.mu = number(u);
            }
            const bool pass = (std::isnan(hi) || v <= hi) && (std::isnan(low) || v >= low);
            row.ver = {TableResultV2CellState::VALUE, verdictToString(pass)};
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

double PlotDataTwoLimit::reflectionUncertainty(int trace, int point, bool high)
{
    const double f = at(vector_frequency, point);
    const double r = at(referenceData.value(trace), point);
    const double a = unc_ambient_r.valueAt(f);
    const double s = unc_sys_rep.valueAt(f);
    const double c = unc_con_rep_r.valueAt(f);
    double d;
    if (std::isnan(a) && std::isnan(s) && std::isnan(c)) {
        // Without the set-up's budget the standard's own characterisation stands alone.
        if (high) {
            const auto it = unc_short.constFind(static_cast<uint>(shortIndex));
            return it == unc_short.constEnd() ? kNaN : it->second.valueAt(f);
        }
        d = unc_attenuator.reflection.valueAt(f);
        if (std::isnan(d))
            return kNaN;
    } else {
        const double ed = bandValueAt(user_calibration_kit.ed, f);
        const double es = bandValueAt(user_calibration_kit.es, f);
        const double er = bandValueAt(user_calibration_kit.er, f);
        d = high ? VNAMath::calcUncHighReflection(r, ed, es, er, a, s, c)
                 : VNAMath::calcUncLowReflection(r, ed, es, er, a, s, c);
    }
    qDebug() << (high ? "calcUncHighReflection() d: " : "calcUncLowReflection() d: ") << d;
    return std::asin(d / std::pow(10.0, r / 20.0)) * kDegreesPerRadian;
}
