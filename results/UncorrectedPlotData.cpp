/*
 * Holds the dB traces of one error term per port, judges them against an upper limit and writes
 * one table row per band. setData stores and draws a trace, then evaluate picks the judgement by
 * type: RESIDUAL compares each point with the curve in hiValues, the other types use one limit per
 * band. Both look for the worst point over all measured ports. New limits or test information
 * repeat the judgement only while mode is 1; new bands wait for the next one.
 */
#include "UncorrectedPlotData.h"

#include "BandValue.h"
#include "BandWalk.h"
#include "PlotDataCells.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VerdictRow.h"

#include <QDebug>

#include <cmath>

using namespace PlotDataCells;

UncorrectedPlotData::UncorrectedPlotData(const QVector<int>& traces_, const QString& name_, const BaseInfo& info)
    : BasePlotData(traces_, name_, info)
{
}

UncorrectedPlotData::~UncorrectedPlotData() = default;

VNAPlot* UncorrectedPlotData::vnaPlot() const
{
    return dynamic_cast<VNAPlot*>(plot.data());
}

void UncorrectedPlotData::setData(int trace, const QVector<double>& valuesDb, int mode_)
{
    // Without a plot nothing is stored, not even the mode, so values sent before the plot is bound
    // have to be sent again.
    if (!plot)
        return;
    mode = mode_;
    // Ports arrive in ascending order: a trace measured again invalidates the later ones.
    for (int t : traces) {
        // With count_ports 2, new values for trace 0 also drop trace 1, while new values for trace
        // 1 keep trace 0.
        if (t < trace || t >= count_ports)
            continue;
        data.remove(t);
        if (VNAPlot* p = vnaPlot())
            p->resetSeries(t);
    }
    // Mode 1 draws in any case, mode 0 only while no values are held for the trace; other modes
    // just store and judge.
    if (mode == 1 || (mode == 0 && data.value(trace).isEmpty()))
        plot->setData(trace, VNAMath::VectorToVariantList(valuesDb));
    data.insert(trace, valuesDb);
    evaluate();
}

void UncorrectedPlotData::evaluate()
{
    if (type == RESIDUAL)
        calcResultByKey();
    else
        calcResult();
}

void UncorrectedPlotData::publishLine()
{
    hiLine = VNAMath::VectorToVariantList(hiValues);
    if (plot)
        plot->setLimit(VerdictRow::kHi, hiLine);
}

void UncorrectedPlotData::setLimit(const BandTable& limit_)
{
    limit = limit_;
    hiValues.clear();
    hiValues.reserve(vector_frequency.size());
    // The band limit is spread over the frequency grid for drawing only; calcResult reads the band
    // table itself.
    for (double f : vector_frequency)
        hiValues.append(limit.valueAt(f));
    publishLine();
    if (mode == 1 && type != RESIDUAL)
        calcResult();
}

void UncorrectedPlotData::setLimitCurve(const QVector<double>& curve)
{
    hiValues = curve;
    publishLine();
    if (!resizeData())
        clearTable();
    else if (mode == 1 && type == RESIDUAL)
        calcResultByKey();
}

void UncorrectedPlotData::setBands(const Bands& bands_)
{
    bands = bands_;
}

void UncorrectedPlotData::updateBaseInfo(const BaseInfo& info)
{
    // The cast assigns only the BaseInfo part and leaves the rest of the object as it is.
    static_cast<BaseInfo&>(*this) = info;
    if (mode == 1)
        evaluate();
}

void UncorrectedPlotData::removePortPair(int port)
{
    // Compared unsigned: a negative port names the second pair.
    const int first = static_cast<unsigned>(port) <= 1u ? 0 : 2;
    for (int t : {first, first + 1}) {
        data.remove(t);
        if (VNAPlot* p = vnaPlot())
            p->resetSeries(t);
    }
    if (port < count_ports)
        clearTable();
}

void UncorrectedPlotData::clear()
{
    data.clear();
    if (VNAPlot* p = vnaPlot())
        p->resetSeries(-1);
    clearTable();
}

void UncorrectedPlotData::clearTable()
{
    if (!table_result)
        return;
    // The limit table sets the number of rows; the band list serves while no limit is set.
    const int count = limit.count > 0 ? limit.count : bands.count;
    const bool limitsKept = type == UNCORRECTED || type == STABILITY;
    for (int b = 0; b < count; ++b) {
        TableResultV2Row row = emptyRow();
        if (limitsKept)
            row.loLim = row.hiLim = blank(TableResultV2CellState::NO_UPDATE);
        row.res = row.mu = row.ver = blank(TableResultV2CellState::EMPTY);
        table_result->Set(rowKey(name, b), row);
    }
}

QVector<int> UncorrectedPlotData::measuredTraces() const
{
    QVector<int> measured;
    for (int t = 0; t < count_ports; ++t) {
        if (!data.value(t).isEmpty())
            measured.append(t);
    }
    return measured;
}

void UncorrectedPlotData::calcResult()
{
    const QVector<int> scanned = measuredTraces();
    int start = 0;
    for (int b = 0; b < limit.count; ++b) {
        const double L = limit.value(b);
        WorstPoint worst;
        // start carries the grid position from one band to the next. L is constant within a band,
        // so the worst margin belongs to the highest value.
        start = walkBand(limit, b, vector_frequency, start, scanned, data,
                         [&](int t, int j, double v) { worst.offer(v - L, t, j); });
        const double v = worst.found ? at(data.value(worst.trace), worst.point) : kNaN;

        TableResultV2Row row = emptyRow();
        row.loLim = row.hiLim = blank(TableResultV2CellState::NO_UPDATE);
        if (type == STABILITY)
            row.mu = blank(TableResultV2CellState::NO_UPDATE);
        // An infinite value, such as the dB of a zero magnitude, counts as no result.
        if (!worst.found || !std::isfinite(v)) {
            row.res = row.ver = blank(TableResultV2CellState::NOTHING);
            if (type == UNCORRECTED)
                row.mu = blank(TableResultV2CellState::NOTHING);
        } else {
            const double f = vector_frequency.at(worst.point);
            row.port = worst.trace;
            row.freq = f;
            row.k = worst.margin;
            // The cell shows the value with its sign turned: v = -35 against L = -30 gives margin
            // -5, a cell of 35 and a true comparison below. That comparison is strict, so a value
            // equal to the limit does not meet it.
            row.res = number(-v);
            if (type == UNCORRECTED) {
                qDebug() << "------------- UncorrectedPlotData --------------";
                qDebug() << "str: " << rowKey(name, b);
                const double u = calcUncUncorrected(f, v);
                qDebug() << "UNC: " << u;
                row.mu = number(u);
            }
            row.ver = verdict(L > v);
        }
        if (table_result)
            table_result->Set(rowKey(name, b), row);
    }
}

void UncorrectedPlotData::calcResultByKey()
{
    const QVector<int> scanned = measuredTraces();
    int start = 0;
    for (int b = 0; b < bands.count; ++b) {
        WorstPoint worst;
        double worstLimit = kNaN;
        start = walkBand(bands, b, vector_frequency, start, scanned, data, [&](int t, int j, double v) {
            // The limit may vary inside the band, so the worst point need not be the highest: -40
            // against -42 exceeds by 2, while -35 against -30 stays 5 below. Points without a
            // limit are skipped, and worstLimit has to move with each accepted point.
            const double L = at(hiValues, j);
            if (!std::isnan(L) && worst.offer(v - L, t, j))
                worstLimit = L;
        });
        const double v = worst.found ? at(data.value(worst.trace), worst.point) : kNaN;

        TableResultV2Row row = emptyRow();
        row.hiLim = row.mu = blank(TableResultV2CellState::NO_UPDATE);
        if (!worst.found || !std::isfinite(v)) {
            row.res = row.ver = row.loLim = blank(TableResultV2CellState::NOTHING);
        } else {
            row.port = worst.trace;
            row.freq = vector_frequency.at(worst.point);
            row.k = worst.margin;
            row.res = number(-v);
            // Turning both signs makes the upper limit a lower one: -30 is written as 30, to be
            // read against the result cell.
            row.loLim = number(-worstLimit);
            row.ver = verdict(worstLimit > v);
        }
        qInfo() << "name_result_key: " << rowKey(name, b) << row.res.value;
        if (table_result)
            table_result->Set(rowKey(name, b), row);
    }
}

double UncorrectedPlotData::calcUncUncorrected(double f, double v) const
{
    const double r_ed = residual_parameters.valueAt(0, f);
    const double r_es = residual_parameters.valueAt(1, f);
    const double r_er = residual_parameters.valueAt(4, f);
    // Kit terms are in dB and are converted to linear, 40 dB to 0.01; the residual terms are used
    // as read.
    const double ed_k = std::pow(10.0, -bandValueAt(user_calibration_kit.ed, f) / 20.0);
    const double es_k = std::pow(10.0, -bandValueAt(user_calibration_kit.es, f) / 20.0);
    // Tracking is taken as a deviation from 1: 0 dB gives 0 and 0.1 dB about 0.0115.
    const double er_k = 1.0 - std::pow(10.0, -bandValueAt(user_calibration_kit.er, f) / 20.0);
    // The larger of the analyzer's residual term and the kit's; fmax takes a lone number.
    const double ed = std::fmax(r_ed, ed_k);
    const double es = std::fmax(r_es, es_k);
    const double er = std::fmax(r_er, er_k);
    // An error term is NaN here only when the residual table and the kit both lack it.
    if (std::isnan(ed) || std::isnan(v) || std::isnan(es) || std::isnan(er))
        return kNaN;

    const double g = std::pow(10.0, v / 20.0);
    qDebug() << "calcUncUncorrected(): freq:    " << f;
    qDebug() << "calcUncUncorrected(): res:     " << v;
    qDebug() << "calcUncUncorrected(): res_lin: " << g;
    qDebug() << "calcUncUncorrected(): r_ed:      " << r_ed;
    qDebug() << "calcUncUncorrected(): r_es:      " << r_es;
    qDebug() << "calcUncUncorrected(): r_er:      " << r_er;
    qDebug() << "calcUncUncorrected(): ed:      " << ed;
    qDebug() << "calcUncUncorrected(): es:      " << es;
    qDebug() << "calcUncUncorrected(): er:      " << er;

    const double amb = unc_ambient_r.valueAt(f);
    const double sys = unc_sys_rep.valueAt(f);
    const double con = unc_con_rep_r.valueAt(f);
    double d;
    if (std::isnan(amb) && std::isnan(sys) && std::isnan(con)) {
        // Without the set-up's budget: the worst-case linear sum of the three terms.
        d = ed + er * g + es * g * g;
    } else {
        qDebug() << "calcUncUncorrected(): amb:     " << amb << std::pow(10.0, amb / 20.0) - 1.0;
        qDebug() << "calcUncUncorrected(): sysrep:  " << sys << std::pow(10.0, -sys / 20.0);
        qDebug() << "calcUncUncorrected(): conrep:  " << con << 1.0 - std::pow(10.0, -con / 20.0);
        // Normal terms halved, the ambient term rectangular (divided by the square of the
        // square root of 3); the root-sum-square is expanded by 2. A table that misses f
        // leaves the budget incomplete: NaN.
        const auto sq = [](double x) { return x * x; };
        d = 2.0
            * std::sqrt(sq(ed / 2.0) + sq(es * g * g / 2.0) + sq(er * g / 2.0)
                        + sq(std::pow(10.0, -amb / 20.0)) / 2.9999999999999996 + sq(std::pow(10.0, -sys / 20.0) / 2.0)
                        + sq(std::pow(10.0, -con / 20.0) / 2.0));
    }
    qDebug() << "calcUncUncorrected(): d: " << d;
    // Expresses d relative to g in dB, on the low side: d 0.012 at g 0.1 gives about 1.11 dB. The
    // result grows to infinity as d reaches g and is NaN beyond.
    return -20.0 * std::log10(1.0 - d / g);
}
