/*
 * Stores rows of two band edges and ten values column by column, and reads a value back by band
 * index or by frequency.
 */
#include "BandColumns.h"

#include <limits>

BandColumns BandColumns::fromList(const QVariantList& list)
{
    // 2 + 10 = 12 cells a row: a list of 30 cells gives two rows and its last 6 are ignored.
    constexpr int width = 2 + ColumnCount;
    BandColumns table;
    for (int base = 0; base + width <= list.size(); base += width) {
        table.append(list.at(base).toDouble(), list.at(base + 1).toDouble());
        for (int c = 0; c < ColumnCount; ++c)
            table.columns[c].append(list.at(base + 2 + c).toDouble());
    }
    return table;
}

double BandColumns::columnAt(int column, int i) const
{
    if (column < 0 || column >= ColumnCount || columns[column].isEmpty() || i < 0)
        return std::numeric_limits<double>::quiet_NaN();
    const QVector<double>& values = columns[column];
    // With three rows, index 5 reads element 2.
    return values.at(qMin(i, values.size() - 1));
}

double BandColumns::valueAt(int column, double f) const
{
    if (column < 0 || column >= ColumnCount)
        return std::numeric_limits<double>::quiet_NaN();
    return Bands::valueAt(f, columns[column]);
}
