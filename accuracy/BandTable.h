#ifndef BANDTABLE_H
#define BANDTABLE_H

#include "Bands.h"

// Bands with one value each: one-value limits, per-band settings and one-value
// uncertainty inputs. Look-ups follow the membership rule of Bands.
class BandTable : public Bands
{
public:
    // From rows [start, stop, value, ...]; a trailing incomplete row is ignored and a cell
    // that is not a number reads as 0.
    static BandTable fromList(const QVariantList& list);
    // From rows of `width` cells, taking start (cell 0), stop (cell 1) and the value in
    // cell `column`; a row in which one of these three cells is not a number is dropped.
    static BandTable fromColumn(const QVariantList& list, int width, int column);

    void append(QPair<double, double> band, double value);

    // The value of the first band holding f; NaN when none holds it.
    double valueAt(double f) const { return Bands::valueAt(f, values); }
    // Value i; NaN outside the table.
    double value(int i) const;
    // The first value; NaN for an empty table.
    double firstValue() const { return value(0); }

    QVector<double> values;
};

// The one-value limit tables ("uncorrected" and the stability limits) are band tables.
using LimitTable = BandTable;

#endif // BANDTABLE_H
