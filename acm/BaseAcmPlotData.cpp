/*
 * Keeps one plot's curves and limit and turns them into viewer lines and result rows. Curves are
 * stored per port as well as passed on, so that update can have the limit judge all of them
 * together and reduce its records to one row per band. All rows go through writeRow, which drops
 * them while rows are disabled or no result table exists. The viewer gets only what is set after
 * setPlot, so it has to be bound before curves and limits arrive.
 */
#include "BaseAcmPlotData.h"

#include "BaseAcmData.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"
#include "VerdictRow.h"

#include <limits>

namespace {

TableResultV2Cell cell(TableResultV2CellState state, const QVariant& value)
{
    TableResultV2Cell c;
    c.state = state;
    c.value = value;
    return c;
}

QVariant emptyText()
{
    return QVariant(QStringLiteral(""));
}

// How a band's row ranks when several band runs report for the same band: a failing run's
// row wins over a passing one, and a judged row over one without data.
enum class RowRank { NoData = 0, Pass = 1, Fail = 2 };

} // namespace

BaseAcmPlotData::BaseAcmPlotData(QSharedPointer<BaseAcmData> data)
    : QObject(nullptr)
    , acmData(std::move(data))
{
}

BaseAcmPlotData::~BaseAcmPlotData() = default;

// Nothing stored earlier is sent again to the new viewer. The kind matters to update, which uses
// it to choose the lower-limit cell.
void BaseAcmPlotData::setPlot(QSharedPointer<VNAPlot> viewer, int plotKind)
{
    plot = std::move(viewer);
    kind = plotKind;
}

void BaseAcmPlotData::setFrequency(const QVector<double>& frequency)
{
    if (plot)
        plot->setFrequency(VNAMath::VectorToVariantList(frequency));
}

void BaseAcmPlotData::setData(int port, const QVector<double>& values)
{
    // The port's earlier curve stays in series, so the port still counts in allPortsHaveData; only
    // clear takes curves out.
    if (values.isEmpty())
        return;
    series.insert(port, values);
    if (plot)
        plot->setData(port, VNAMath::VectorToVariantList(values));
}

void BaseAcmPlotData::setLimit(QSharedPointer<AcmLimit> newLimit)
{
    if (!newLimit)
        return;
    const int t = newLimit->type();
    // The type is checked before the member is replaced, so a refused limit leaves the former one
    // in force with its lines and rows.
    if (t != AcmLimit::Upper && t != AcmLimit::Lower && t != AcmLimit::UpperLower)
        return;
    limit = std::move(newLimit);

    if (plot) {
        if (t != AcmLimit::Lower)
            plot->setLimit(VerdictRow::kHi, VNAMath::VectorToVariantList(limit->upperPoints()));
        if (t != AcmLimit::Upper)
            plot->setLimit(VerdictRow::kLow, VNAMath::VectorToVariantList(limit->lowerPoints()));
    }

    if (!rowsEnabled)
        return;
    for (int i = 0; i < limit->count; ++i) {
        // A limit alone gives no result or verdict, so those two cells are marked NO_UPDATE. For
        // an Upper limit with two bands, rows 0 and 1 carry bandUpper(0) and bandUpper(1) as high
        // limit and a NAN_VALUE cell as low limit.
        TableResultV2Row row;
        row.loLim = t == AcmLimit::Upper ? cell(TableResultV2CellState::NAN_VALUE, emptyText())
                                         : cell(TableResultV2CellState::VALUE, limit->bandLower(i));
        row.res = cell(TableResultV2CellState::NO_UPDATE, 0);
        row.hiLim = t == AcmLimit::Lower ? cell(TableResultV2CellState::NAN_VALUE, emptyText())
                                         : cell(TableResultV2CellState::VALUE, limit->bandUpper(i));
        row.mu = cell(TableResultV2CellState::EMPTY, QVariant());
        row.ver = cell(TableResultV2CellState::NO_UPDATE, emptyText());
        writeRow(i, row);
    }
}

bool BaseAcmPlotData::allPortsHaveData() const
{
    // Compares the number of stored curves with count_ports, not the port numbers: with
    // count_ports 2, curves on ports 0 and 1 pass, a single curve or three curves do not.
    return acmData && series.size() == acmData->count_ports;
}

void BaseAcmPlotData::update()
{
    if (!limit)
        return;
    // A verdict from only some of the ports would look final, so results are blanked until the
    // last curve is there.
    if (!allPortsHaveData()) {
        writeBlankRows();
        return;
    }
    if (!rowsEnabled)
        return;

    // Rows follow bands: each record goes to the row of its run's band, and a run outside
    // every band has no row.
    QMap<int, QPair<RowRank, TableResultV2Row>> rows;
    const QVector<AcmLimit::WorstPoint> records = limit->calcWorstPoints(series);
    for (const AcmLimit::WorstPoint& record : records) {
        // A record without a band entry reads as -1 and is dropped like a run outside every band.
        const int band = static_cast<int>(record.value(AcmLimit::KeyBand, -1.0));
        if (band < 0)
            continue;
        const bool judged = record.value(AcmLimit::KeyJudged, 0.0) != 0.0;
        // NaN counts as non-zero, that is as a pass.
        const bool pass = record.value(VerdictRow::kVer, 0.0) != 0.0;

        TableResultV2Row row;
        // For kind 0 the low cell is marked NO_UPDATE, because setLimit has already filled it when
        // the limit was set.
        row.loLim = kind == 0 ? cell(TableResultV2CellState::NO_UPDATE, emptyText())
                              : cell(TableResultV2CellState::VALUE, record.value(VerdictRow::kLow, 0.0));
        row.res = cell(TableResultV2CellState::VALUE, record.value(VerdictRow::kRes, 0.0));
        row.hiLim = cell(TableResultV2CellState::VALUE, record.value(VerdictRow::kHi, 0.0));
        // The uncertainty is read at the frequency of the worst point, so it can change with the
        // curves even when the table does not.
        row.mu = cell(TableResultV2CellState::VALUE, uncertaintyAt(record.value(VerdictRow::kFreq, 0.0)));
        // A band without a single judged value has no verdict yet.
        row.ver = judged ? cell(TableResultV2CellState::VALUE, verdictToString(pass))
                         : cell(TableResultV2CellState::EMPTY, emptyText());

        // Judged is tested first: a run without data ranks lowest whatever its pass flag says.
        const RowRank rank = !judged ? RowRank::NoData : pass ? RowRank::Pass : RowRank::Fail;
        const auto kept = rows.constFind(band);
        // The strict comparison keeps the first row among equals: for runs ranked Pass, Fail, Fail
        // the first failing row stays.
        if (kept == rows.cend() || rank > kept->first)
            rows.insert(band, qMakePair(rank, row));
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        writeRow(it.key(), it->second);
}

// The limit itself is kept, so curves set afterwards can be judged without sending it again.
void BaseAcmPlotData::clear()
{
    series.clear();
    if (plot)
        plot->resetSeries(-1);
    if (limit && limit->count > 0)
        writeBlankRows();
}

QVector<QPair<double, bool>> BaseAcmPlotData::checkLimits(const QVector<QSharedPointer<AcmLimit>>& limits) const
{
    QVector<QPair<double, bool>> result;
    result.reserve(limits.size());
    // A null limit yields a passing pair instead of being skipped, so that result i always belongs
    // to limit i.
    for (const QSharedPointer<AcmLimit>& l : limits)
        result.append(l ? l->checkLimits(series) : qMakePair(0.0, true));
    return result;
}

void BaseAcmPlotData::writeRow(int index, const TableResultV2Row& row)
{
    if (!rowsEnabled || !acmData || !acmData->resultTable)
        return;
    acmData->resultTable->Set(resultName + QLatin1Char('_') + QString::number(index), row);
}

void BaseAcmPlotData::writeBlankRows()
{
    if (!rowsEnabled || !limit)
        return;
    // Both limit cells are marked NO_UPDATE since the limits do not depend on the curves; result,
    // uncertainty and verdict are emptied.
    TableResultV2Row row;
    row.loLim = cell(TableResultV2CellState::NO_UPDATE, emptyText());
    row.res = cell(TableResultV2CellState::EMPTY, emptyText());
    row.hiLim = cell(TableResultV2CellState::NO_UPDATE, emptyText());
    row.mu = cell(TableResultV2CellState::EMPTY, emptyText());
    row.ver = cell(TableResultV2CellState::EMPTY, emptyText());
    for (int i = 0; i < limit->count; ++i)
        writeRow(i, row);
}

double BaseAcmPlotData::uncertaintyAt(double frequency) const
{
    if (!acmData)
        return std::numeric_limits<double>::quiet_NaN();
    // The table is looked up by key on each call, so one sent later counts from the next update
    // on. Without data or a table for the key the answer is NaN.
    const auto table = acmData->uncertainties.constFind(uncertaintyKey);
    if (table == acmData->uncertainties.cend())
        return std::numeric_limits<double>::quiet_NaN();
    return table->valueAt(frequency);
}
