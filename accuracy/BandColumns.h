#ifndef BANDCOLUMNS_H
#define BANDCOLUMNS_H

#include "Bands.h"

// Bands with ten values each: the analyzer's residual parameters.
//
// Columns: 0 directivity, 1 source match, 2 load match, 3 transmission tracking,
// 4 reflection tracking, 5 isolation (before the noise factor of the measurement's power
// and IF bandwidth), 6 and 7 the additive terms of reflection magnitude and phase errors,
// 8 and 9 those of transmission magnitude and phase errors. Terms are linear.
class BandColumns : public Bands
{
public:
    static constexpr int ColumnCount = 10;

    // From rows [start, stop, c0, ..., c9]; a trailing incomplete row is ignored and a cell
    // that is not a number reads as 0.
    static BandColumns fromList(const QVariantList& list);

    // Value i of a column, by band index: at or past the end of the column its last value,
    // so that a table with fewer rows than the test has bands repeats its last row; NaN
    // for an empty column or a column number outside 0..9.
    double columnAt(int column, int i) const;
    // The value of a column at f (the first band holding f); NaN when none holds it.
    double valueAt(int column, double f) const;

    double column0At(int i) const { return columnAt(0, i); }
    double column1At(int i) const { return columnAt(1, i); }
    double column2At(int i) const { return columnAt(2, i); }
    double column3At(int i) const { return columnAt(3, i); }
    double column4At(int i) const { return columnAt(4, i); }
    double column5At(int i) const { return columnAt(5, i); }
    double column6At(int i) const { return columnAt(6, i); }
    double column7At(int i) const { return columnAt(7, i); }
    double column8At(int i) const { return columnAt(8, i); }
    double column9At(int i) const { return columnAt(9, i); }

    QVector<double> columns[ColumnCount];
};

#endif // BANDCOLUMNS_H
