#ifndef BANDVALUE_H
#define BANDVALUE_H

#include <QVariantList>
#include <QVector>

// The membership rule of the band tables (see Bands): row `index` [start, stop] holds f
// when f <= stop and either f > start, or the row is the first and f == start.
inline bool bandHolds(double start, double stop, int index, double f)
{
    return f <= stop && (f > start || (index == 0 && f == start));
}

// One band with its value in one element: the shape of the calibration-kit tables.
struct BandValue
{
    double start = 0.0;
    double stop = 0.0;
    double value = 0.0;
};

// The value of the first element whose band holds f; NaN when none holds it.
double bandValueAt(const QVector<BandValue>& table, double f);

// Rows [start, stop, value, ...] of `width` cells taken from a flat list, one element per
// complete row with the value in cell `column`; a cell that is not a number reads as 0.
QVector<BandValue> bandValuesFromList(const QVariantList& list, int width, int column);

#endif // BANDVALUE_H
