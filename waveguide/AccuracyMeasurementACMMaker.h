#pragma once

#include "IWaveguidesMaker.h"

#include <QDomNode>

// Test "MeasurementAccuracyAcm": takes config and instruction_name over from the analyzer,
// resolves "MIN" and "MAX" with the analyzer's range, sets the range to the waveguide band,
// cuts the calibration segments, the stability limits and every grade's limits to the band (a
// piece keeps the values of every row covering it, as in the accuracy test) and removes
// waveguide_config.
//
// The calibration segments are the `segment` children of config/calibration, the form the page
// and its configuration mask read: Mhz ("[start, stop]"), count_points, power and ifbw. They are
// cut in place, each piece with calibration_band_points_unique points (the segment's own count
// when the waveguide gives none). A config/calibration/bands list, where a configuration has
// one, is cut too; a rebuilt band holds Mhz ("start,stop"), count_points, power and ifbw, and an
// old band may name its edges MHz or Mhz.
class AccuracyMeasurementACMMaker : public IWaveguidesMaker
{
public:
    ~AccuracyMeasurementACMMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    static void resolveAcmMinMax(const QDomNode& test);
    static void rewriteAcmCalibration(const QDomNode& test, double min, double max);
    static void rewriteAcmGrades(const QDomNode& test, double min, double max);
};
