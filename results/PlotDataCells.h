#ifndef PLOTDATACELLS_H
#define PLOTDATACELLS_H

// What every plot-data class writes the same way: a value read from a series that may be
// shorter than the grid, and the cells of a result row.

#include "VNATableResultV2.h"

#include <QString>
#include <QVector>

#include <cmath>
#include <limits>

namespace PlotDataCells {

inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Element i, or NaN past the end: the pages send full-length vectors, a short one is
// missing data, never a read past its end.
inline double at(const QVector<double>& values, int i)
{
    return i >= 0 && i < values.size() ? values.at(i) : kNaN;
}

// A cell in `state` holding an empty text.
inline TableResultV2Cell blank(TableResultV2CellState state)
{
    return {state, QVariant(QString(""))};
}

// A number cell; a value that is not finite cannot be shown and is written NOTHING.
inline TableResultV2Cell number(double value)
{
    if (!std::isfinite(value))
        return blank(TableResultV2CellState::NOTHING);
    return {TableResultV2CellState::VALUE, value};
}

inline TableResultV2Cell verdict(bool pass)
{
    return {TableResultV2CellState::VALUE, verdictToString(pass)};
}

// A row whose five cells are EMPTY without a value and whose numbers are 0.
inline TableResultV2Row emptyRow()
{
    TableResultV2Row row;
    const TableResultV2Cell empty{TableResultV2CellState::EMPTY, QVariant()};
    row.loLim = row.res = row.hiLim = row.mu = row.ver = empty;
    return row;
}

// The margin of v against an upper and a lower line: how far it lies beyond the nearer
// violated line, negative inside. A NaN line is no limit; with neither line, NaN.
inline double twoLineMargin(double v, double hi, double low)
{
    if (!std::isnan(hi) && !std::isnan(low))
        return std::max(v - hi, low - v);
    if (!std::isnan(hi))
        return v - hi;
    if (!std::isnan(low))
        return low - v;
    return kNaN;
}

// Within both lines; a NaN line does not judge.
inline bool withinLines(double v, double hi, double low)
{
    return (std::isnan(hi) || v <= hi) && (std::isnan(low) || v >= low);
}

// The row key of band b: name + "_" + b.
inline QString rowKey(const QString& name, int band)
{
    return name + QLatin1Char('_') + QString::number(band);
}

// The empty rows of bands 0 to count - 1: five EMPTY cells with an empty text, numbers 0.
inline void writeBlankRows(VNATableResultV2* table, const QString& name, int count)
{
    if (!table)
        return;
    for (int b = 0; b < count; ++b) {
        TableResultV2Row row;
        row.loLim = row.res = row.hiLim = row.mu = row.ver = blank(TableResultV2CellState::EMPTY);
        table->Set(rowKey(name, b), row);
    }
}

} // namespace PlotDataCells

#endif // PLOTDATACELLS_H
