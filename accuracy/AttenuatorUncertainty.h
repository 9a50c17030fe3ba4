#ifndef ATTENUATORUNCERTAINTY_H
#define ATTENUATORUNCERTAINTY_H

#include "BandTable.h"

// The attenuator uncertainty input: rows [start, stop, reflection, transmission magnitude,
// transmission phase].
class AttenuatorUncertainty
{
public:
    // Each table drops the rows whose start, stop or own value is not a number.
    static AttenuatorUncertainty fromList(const QVariantList& list);

    BandTable reflection;
    BandTable transmission_phase;
    BandTable transmission_magnitude;
};

#endif // ATTENUATORUNCERTAINTY_H
