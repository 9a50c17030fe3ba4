#ifndef ERRORTERMDIFFERENCES_H
#define ERRORTERMDIFFERENCES_H

#include "OnePortCalibration.h"
#include "PlotDataMap.h"
#include "PlotDataType.h"

#include <QSharedPointer>
#include <QVector>

#include <array>
#include <complex>

class BaseInfo;
class PlotDataTwoLimit;
class UncorrectedPlotData;
class VNAViewer;

// What the blocks share that judge the difference of two sets of error terms of one port:
// the residual terms (user kit a against reference kit b) and the stabilities (calibration a
// against calibration b).
//
// Their terms: directivity "eED", source match "eES" and load match "eEL" (absent on the
// one-path analyzer, device_type 1) against one upper limit; reflection tracking "eER" and
// transmission tracking "eET" between two lines. A trace is a port.
//
// The differences are in dB, over the points both sets hold. A small offset added to the
// real part keeps identical terms at -200 dB instead of minus infinity; the reflection
// tracking, a ratio, goes without it.
namespace ErrorTermDifferences {

using ComplexVector = QVector<std::complex<double>>;

// |(a.ed - b.ed) / a.er|
QVector<double> directivity(const OnePortCalibration& a, const OnePortCalibration& b);
// |a.es - b.es|
QVector<double> sourceMatch(const OnePortCalibration& a, const OnePortCalibration& b);
// |b.er / a.er|
QVector<double> reflectionTracking(const OnePortCalibration& a, const OnePortCalibration& b);
// |a - b|
QVector<double> loadMatch(const ComplexVector& a, const ComplexVector& b);
// |b / a|
QVector<double> transmissionTracking(const ComplexVector& a, const ComplexVector& b);

// The names of a block's plot data, in the order eED, eES, eEL, eER, eET.
using Names = std::array<const char*, 5>;

// The block's plot data of `type`, traces 0 to 3, into its two maps.
void makePlotData(PlotDataMap<UncorrectedPlotData>& oneLimit, PlotDataMap<PlotDataTwoLimit>& twoLimits,
                  const BaseInfo& info, PlotDataType type, const Names& names);
// Binds "eED", "eES", "eER" and "eET".
void setPlots(const PlotDataMap<UncorrectedPlotData>& oneLimit, const PlotDataMap<PlotDataTwoLimit>& twoLimits,
              const QSharedPointer<VNAViewer>& ed, const QSharedPointer<VNAViewer>& es,
              const QSharedPointer<VNAViewer>& er, const QSharedPointer<VNAViewer>& et);
// Binds "eEL" where the block has it.
void setLoadMatchPlot(const PlotDataMap<UncorrectedPlotData>& oneLimit, const QSharedPointer<VNAViewer>& el);
// Empties every term's plot data.
void clear(const PlotDataMap<UncorrectedPlotData>& oneLimit, const PlotDataMap<PlotDataTwoLimit>& twoLimits);

} // namespace ErrorTermDifferences

#endif // ERRORTERMDIFFERENCES_H
