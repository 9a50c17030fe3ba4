#ifndef CALKITUNCERTAINTY_H
#define CALKITUNCERTAINTY_H

#include "BandValue.h"

// The calibration-kit uncertainty input: rows [start, stop, a, b, c], one table per value.
class CalKitUncertainty
{
public:
    // A trailing incomplete row is ignored; a cell that is not a number reads as 0.
    static CalKitUncertainty fromList(const QVariantList& list);

    QVector<BandValue> a;
    QVector<BandValue> b;
    QVector<BandValue> c;
};

#endif // CALKITUNCERTAINTY_H
