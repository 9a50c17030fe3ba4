#ifndef ACMUNCERTAINTYDATA_H
#define ACMUNCERTAINTYDATA_H

#include "AcmTermMap.h"

// A module calibration seen against the reference calibration of its port pair:
// magnitudes in dB and phases in degrees, in the same term and direction layout.
struct AcmUncertaintyData
{
    AcmTermMap magnitudes;
    AcmTermMap phases;
};

#endif // ACMUNCERTAINTYDATA_H
