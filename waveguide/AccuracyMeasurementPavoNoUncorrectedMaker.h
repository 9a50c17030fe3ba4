#pragma once

#include "IWaveguidesMaker.h"

// Test "AccuracyMeasurementPavo" with key "NoUncorrected": takes config and instruction_name over
// from the analyzer (the test of the same idd and key), cuts its calibration, uncorrected-parameter
// and reflection bands to the waveguide band and removes waveguide_config.
class AccuracyMeasurementPavoNoUncorrectedMaker : public IWaveguidesMaker
{
public:
    ~AccuracyMeasurementPavoNoUncorrectedMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
