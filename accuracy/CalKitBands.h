#ifndef CALKITBANDS_H
#define CALKITBANDS_H

#include "BandValue.h"

// The specified terms of one calibration kit per band, in dB as the page sends them.
// The constructor takes the lists in the order ed, es, el, er, et; the record keeps et
// before er.
class CalKitBands
{
public:
    CalKitBands() = default;
    // Each list holds rows [start, stop, value]; a trailing incomplete row is ignored and a
    // cell that is not a number reads as 0.
    CalKitBands(const QVariantList& ed_, const QVariantList& es_, const QVariantList& el_, const QVariantList& er_,
                const QVariantList& et_);

    QVector<BandValue> ed;
    QVector<BandValue> es;
    QVector<BandValue> el;
    QVector<BandValue> et;
    QVector<BandValue> er;
};

#endif // CALKITBANDS_H
