#ifndef TWOLIMITTABLE_H
#define TWOLIMITTABLE_H

#include "Bands.h"

// A lower and an upper limit per band, expanded onto a frequency grid.
class TwoLimitTable : public Bands
{
public:
    TwoLimitTable() = default;
    // rows: [start, stop, lower, upper, ...] (a cell that is not a number reads as 0). Each
    // band holding a grid point writes its limits there, so of overlapping bands the last
    // wins; a point in no band gets NaN in both.
    TwoLimitTable(const QVariantList& rows, const QVector<double>& grid);

    QVector<double> upper;
    QVector<double> lower;
    QVector<double> upper_at_point;
    QVector<double> lower_at_point;
};

#endif // TWOLIMITTABLE_H
