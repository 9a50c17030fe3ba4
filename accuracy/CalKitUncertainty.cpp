/*
 * Reads the same five-cell rows three times, taking cell 2, 3, then 4.
 */
#include "CalKitUncertainty.h"

CalKitUncertainty CalKitUncertainty::fromList(const QVariantList& list)
{
    CalKitUncertainty result;
    result.a = bandValuesFromList(list, 5, 2);
    result.b = bandValuesFromList(list, 5, 3);
    result.c = bandValuesFromList(list, 5, 4);
    return result;
}
