#ifndef TWOPORTERRORTERMKERNELS_H
#define TWOPORTERRORTERMKERNELS_H

// The error terms of a port pair from one-port calibrations and thru data, point by point in
// complex arithmetic (12-term model without the isolation terms).
//
// Every kernel takes count, the caller's number of frequency points, and computes over
// n = the smallest of count and the lengths of the vectors it reads, so nothing is read past
// the end of a short input; the vectors it computes have n elements. The kernels check and
// report nothing else: a zero divisor gives the runtime's infinities or NaN at that point only.
// Pure functions: no state, safe to run concurrently.

#include "OnePortCalibration.h"
#include "SOLT2ErrorTerms.h"
#include "ThruMeasurement.h"
#include "ThruTrackingTerms.h"
#include "ThruTwoPort.h"

// The transmission tracking of a flush thru driven from a port: copies of the port's
// ed, es, er and et = t / (1 + es·(r − ed)/er). The caller owns the record.
ThruTrackingTerms* calcThruTracking(int count, const OnePortCalibration& port, const ThruMeasurement& thru);

// The two-port terms of the pair (first, second) from the thru two-port between them and the
// thru measurements with each port as the source. The record holds copies of each port's
// ed, es, er (in their own lengths) and the computed load match and transmission tracking of
// both directions. The caller owns the record.
SOLT2ErrorTerms* calcTwoPortErrorTerms(int count, const OnePortCalibration& first, const OnePortCalibration& second,
                                       const ThruTwoPort& thru, const ThruMeasurement& firstThru,
                                       const ThruMeasurement& secondThru);

// The same computation as calcTwoPortErrorTerms, returned by value.
SOLT2ErrorTerms calcTwoPortErrorTermsModel(int count, const OnePortCalibration& first,
                                           const OnePortCalibration& second, const ThruTwoPort& thru,
                                           const ThruMeasurement& firstThru, const ThruMeasurement& secondThru);

// The cable between a port and its far end, from a calibration at the port (atPort) and one
// at the cable's end (atCableEnd): s11 is the reflection at the cable's end, s22 that at the
// port side. Only s21·s12 is determined; the split is normalised to s21 = 1/Q11. t is the
// square root of s21·s12 with its sign kept continuous over the points. The caller owns the
// record.
ThruTwoPort* calcCableFromCalibrations(int count, const OnePortCalibration& atPort,
                                       const OnePortCalibration& atCableEnd);

#endif // TWOPORTERRORTERMKERNELS_H
