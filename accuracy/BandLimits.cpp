/*
 * Reads four-cell rows into two band tables, one per value column.
 */
#include "BandLimits.h"

BandLimits BandLimits::fromList(const QVariantList& list)
{
    BandLimits limits;
    limits.first = BandTable::fromColumn(list, 4, 2);
    limits.second = BandTable::fromColumn(list, 4, 3);
    return limits;
}
