#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QString>

// The band lists of the accuracy-measurement tests cut to the waveguide band. Each section of
// the test's config (noise_floor, calibration, uncorrected_parameters, reflection,
// transmission) keeps its bands in `bands`: one `band` element per frequency range, with MHz
// ("start,stop") and the range's settings and limits. A section rewrite replaces them by
// bands cut at every edge of the old ones inside [min, max], each with the values of the last
// old band covering it (a band no old band covers repeats the band before it). Values are
// written in the waveguide number format; a missing or unreadable value is 0.
namespace AccuracyMeasurementBands {

// "AccuracyMeasurement" family: noise floor, calibration, uncorrected parameters, reflection
// and transmission. The "MIN" and "MAX" of calibration bands stand for the test's
// config/min_freq and config/max_freq, or for the waveguide band where the test has none.
void rewriteAccuracyMeasurementBands(const QDomNode& test, double min, double max);
// "AccuracyMeasurementPavo" family: calibration, uncorrected parameters and reflection, with
// "MIN" and "MAX" standing for config/min_freq and config/max_freq (0 where missing).
void rewriteAccuracyMeasurementPavoBands(const QDomNode& test, double min, double max);

void rewriteNoiseFloorBands(const QDomNode& test, double min, double max, double pointsPerBand);
void rewriteCalibrationBands(const QDomNode& test, double min, double max, double placeholderMin,
                             double placeholderMax, double pointsPerBand);
// Both uncorrected-parameter rewrites also write config/uncorrected_parameters/count_source_port
// back in the number format.
void rewriteUncorrectedParametersBands(const QDomNode& test, double min, double max);
void rewriteReflectionBands(const QDomNode& test, double min, double max);
void rewriteTransmissionBands(const QDomNode& test, double min, double max);
void rewritePavoUncorrectedParametersBands(const QDomNode& test, double min, double max, double placeholderMin,
                                           double placeholderMax);
void rewritePavoReflectionBands(const QDomNode& test, double min, double max, double placeholderMin,
                                double placeholderMax);

// The whole rewrite of an accuracy-measurement maker: the test `idd` (with `key`, unless it is
// empty) takes config and instruction_name over from the analyzer, its band lists are cut to
// the waveguide band of `config`, and its waveguide_config goes.
void rewriteAccuracyMeasurementTest(QDomDocument& config, QDomDocument& analyzerConfig, const QString& idd,
                                    const QString& key, bool pavo);

} // namespace AccuracyMeasurementBands
