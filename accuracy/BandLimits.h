#ifndef BANDLIMITS_H
#define BANDLIMITS_H

#include "BandTable.h"

// Two values per band, as two band tables over copies of the same bands (the "short"
// uncertainty: magnitude first, phase second).
class BandLimits
{
public:
    // From rows [start, stop, a, b, ...]: first takes a, second b; each table drops the
    // rows whose start, stop or own value is not a number.
    static BandLimits fromList(const QVariantList& list);

    BandTable first;
    BandTable second;
};

#endif // BANDLIMITS_H
