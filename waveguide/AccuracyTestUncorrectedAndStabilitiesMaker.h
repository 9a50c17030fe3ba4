#pragma once

#include "IWaveguidesMaker.h"

#include <QDomNode>

// Test "AccuracyTestUncorrectedAndStabilities": takes config and instruction_name over from the
// analyzer, resolves "MIN" and "MAX" of its calculation limit texts with the analyzer's range
// (the texts keep their rows: they are not cut), cuts its measurement bands (MHz, count_points,
// calibration power and ifbw) to the waveguide band, sets its range to the band and removes
// waveguide_config.
class AccuracyTestUncorrectedAndStabilitiesMaker : public IWaveguidesMaker
{
public:
    ~AccuracyTestUncorrectedAndStabilitiesMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    static void rewriteUncorrectedAndStabilitiesBands(const QDomNode& test, double min, double max);
    // Every grandchild text of calculation without quotes and blanks, "MIN" and "MAX" replaced.
    static void replaceMinMaxInCalculationLeaves(const QDomNode& calculation, double min, double max);
};
