/*
 * Builds and searches tables whose elements each carry a band's edges and its value.
 */
#include "BandValue.h"

#include <limits>

double bandValueAt(const QVector<BandValue>& table, double f)
{
    for (int i = 0; i < table.size(); ++i) {
        const BandValue& row = table.at(i);
        // The index is passed because only row 0 holds its own start: with rows [1, 2] and [2, 3],
        // f = 2 gives the first row's value.
        if (bandHolds(row.start, row.stop, i, f))
            return row.value;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

QVector<BandValue> bandValuesFromList(const QVariantList& list, int width, int column)
{
    QVector<BandValue> result;
    if (width < 2 || column < 0 || column >= width)
        return result;
    for (int r = 0; (r + 1) * width <= list.size(); ++r) {
        const int base = r * width;
        result.append({list.at(base).toDouble(), list.at(base + 1).toDouble(), list.at(base + column).toDouble()});
    }
    return result;
}
