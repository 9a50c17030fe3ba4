#ifndef RECEIVERTERMKERNELS_H
#define RECEIVERTERMKERNELS_H

// The two-port terms of a port pair from an unknown (reciprocal) thru: the thru measured from
// both sides together with the raw receiver readings of the same sweeps, and the one-port
// calibrations of both ports.
//
// The switch ratios correct the thru's four raw S-parameters; the corrected thru becomes one
// transfer matrix per point (buildReceiverMatrices). The transmission tracking is the square
// root of a product of determinants; its sign is chosen per point against the phase that the
// thru's mean delay predicts (calcReceiverTerms). Every kernel computes over n = the smallest
// of count and the lengths of what it reads, so nothing is read past the end of a short input.
// Pure functions: no state, no report; zero divisors give the runtime's infinities or NaN at
// their point only.

#include "OnePortCalibration.h"
#include "ReceiverMeasurement.h"
#include "SOLT2ErrorTerms.h"
#include "ThruMeasurement.h"

#include <QVector>

class ReceiverMatrices;

// The transfer matrices of the thru between first and second, corrected with both sweeps'
// switch ratios. The caller owns the record (complete type in ReceiverMatrices.h).
ReceiverMatrices* buildReceiverMatrices(int count, const ReceiverMeasurement& first,
                                        const ReceiverMeasurement& second, const ThruMeasurement& firstThru,
                                        const ThruMeasurement& secondThru);

// The pair's terms from the matrices and the one-port terms of both ports; with a null
// secondCal the second port's terms are derived from the thru taken as a flush thru, so that
// they refer to its far end. frequency is the test's grid in MHz. The caller owns the record.
SOLT2ErrorTerms* calcReceiverTerms(int count, const QVector<double>& frequency, const ReceiverMatrices& matrices,
                                   const ReceiverMeasurement& first, const ReceiverMeasurement& second,
                                   const ThruMeasurement& firstThru, const ThruMeasurement& secondThru,
                                   const OnePortCalibration& firstCal, const OnePortCalibration* secondCal);

// The mean group delay in seconds of the phase (radians) over frequency (MHz), both over
// their common length n. Only points with a finite phase take part: they are unwrapped and
// differentiated among themselves (a per-point delay is the mean of its two neighbouring
// slopes, and 0 beside a repeated frequency). Above 20 points the first 20 are left out of
// the mean; fewer than two finite points give 0.
double meanThruDelay(const QVector<double>& frequency, const QVector<double>& phase);

// True when a root whose phase lies delta degrees (0 to 360) away from the predicted phase is
// the farther of the two roots and has to be negated.
bool negatesTrackingRoot(double delta);

#endif // RECEIVERTERMKERNELS_H
