/*
 * Splits one flat list of five-cell rows into three band tables, one for each value column.
 */
#include "AttenuatorUncertainty.h"

AttenuatorUncertainty AttenuatorUncertainty::fromList(const QVariantList& list)
{
    AttenuatorUncertainty result;
    result.reflection = BandTable::fromColumn(list, 5, 2);
    result.transmission_magnitude = BandTable::fromColumn(list, 5, 3);
    result.transmission_phase = BandTable::fromColumn(list, 5, 4);
    return result;
}
