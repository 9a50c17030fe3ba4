/*
 * Splits five flat lists into band tables, reading rows of three cells with the value in cell 2.
 */
#include "CalKitBands.h"

CalKitBands::CalKitBands(const QVariantList& ed_, const QVariantList& es_, const QVariantList& el_,
                         const QVariantList& er_, const QVariantList& et_)
    : ed(bandValuesFromList(ed_, 3, 2))
    , es(bandValuesFromList(es_, 3, 2))
    , el(bandValuesFromList(el_, 3, 2))
    , et(bandValuesFromList(et_, 3, 2))
    , er(bandValuesFromList(er_, 3, 2))
{
}
