/*
 * Keeps one value per band in a vector parallel to the bands of the base class. append() extends
 * both, so index i means the same row in each.
 */
#include "BandTable.h"

#include <limits>

namespace {

bool readNumber(const QVariant& cell, double& value)
{
    bool ok = false;
    value = cell.toDouble(&ok);
    return ok;
}

} // namespace

BandTable BandTable::fromList(const QVariantList& list)
{
    BandTable table;
    for (int r = 0; 3 * r + 2 < list.size(); ++r) {
        table.append(qMakePair(list.at(3 * r).toDouble(), list.at(3 * r + 1).toDouble()),
                     list.at(3 * r + 2).toDouble());
    }
    return table;
}

BandTable BandTable::fromColumn(const QVariantList& list, int width, int column)
{
    BandTable table;
    // The value's cell must lie inside the row, or reading it would run into the next row or off
    // the list.
    if (width < 2 || column < 0 || column >= width)
        return table;
    for (int base = 0; base + width <= list.size(); base += width) {
        double start, stop, value;
        if (readNumber(list.at(base), start) && readNumber(list.at(base + 1), stop)
            && readNumber(list.at(base + column), value))
            table.append(qMakePair(start, stop), value);
    }
    return table;
}

void BandTable::append(QPair<double, double> band, double value)
{
    Bands::append(band.first, band.second);
    values.append(value);
}

double BandTable::value(int i) const
{
    return i >= 0 && i < values.size() ? values.at(i) : std::numeric_limits<double>::quiet_NaN();
}
