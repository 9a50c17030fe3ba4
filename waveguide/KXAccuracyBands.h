#pragma once

#include "BandList.h"

#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include <QVector>

// The KX accuracy-measurement test ("AccuracyMeasurement210KX", with or without a key) cut to
// the waveguide band: its noise-floor bands (config/noise_floor/bands), its measurement bands
// (config/measurement itself), its calculation section (KXCalculation) and its range
// (config/min_freq, config/max_freq). A band's edges are mhz/start and mhz/finish; a whole
// "MIN" start or "MAX" finish stands for the test's range as the analyzer gives it.
namespace KXAccuracyBands {

// The three rewrites with the point counts of the test's waveguide_config, then the waveguide
// band written into config/min_freq and config/max_freq (last: the rewrites read the old range).
void rewriteKXAccuracyConfig(const QDomNode& test, double min, double max);
void rewriteKXNoiseFloorBands(const QDomNode& test, double min, double max, double pointsPerBand);
void rewriteKXMeasurementBands(const QDomNode& test, double min, double max, double pointsPerBand);

// A start text that is exactly "MIN" becomes oldMin, a finish text exactly "MAX" oldMax.
void resolveBandMinMax(const QDomNode& list, double oldMin, double oldMax);
// Values of a noise-floor band: ifbw, power; of a measurement band: calibration/ifbw,
// calibration/power.
QVector<BandList::Band> readNoiseFloorBands(const QDomNode& list);
QVector<BandList::Band> readMeasurementBands(const QDomNode& list);
QVector<BandList::Band> noiseFloorBandsForRange(const QDomNode& list, double min, double max, double pointsPerBand);
QVector<BandList::Band> measurementBandsForRange(const QDomNode& list, double min, double max, double pointsPerBand);

// The whole rewrite of a KX maker: the test (with `key`, unless it is empty) takes config and
// instruction_name over from the analyzer, is cut to the waveguide band of `config`, and loses
// its waveguide_config.
void rewriteKXAccuracyTest(QDomDocument& config, QDomDocument& analyzerConfig, const QString& key);

} // namespace KXAccuracyBands
