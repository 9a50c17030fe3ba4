#pragma once

#include "IWaveguidesMaker.h"

#include <QDomNode>

// Test "MeasurementAccuracyAcm": takes config and instruction_name over from the analyzer,
// resolves "MIN" and "MAX" with the analyzer's range, sets the range to the waveguide band,
// cuts the calibration bands, the stability limits and every grade's limits to the band (a
// piece keeps the values of every row covering it, as in the accuracy test) and removes
// waveguide_config. A rebuilt calibration band holds Mhz ("start,stop"), count_points, power
// and ifbw, the names the page reads; an old band may name its edges MHz or Mhz.
class AccuracyMeasurementACMMaker : public IWaveguidesMaker
{
public:
    ~AccuracyMeasurementACMMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    static void resolveAcmMinMax(const QDomNode& test);
    static void rewriteAcmCalibration(const QDomNode& test, double min, double max);
    static void rewriteAcmGrades(const QDomNode& test, double min, double max);
};
