#pragma once

#include "IWaveguidesMaker.h"

// Test "AccuracyMeasurement" (no key): takes config and instruction_name over from the analyzer
// (the test of the same idd and key), cuts its noise-floor, calibration, uncorrected-parameter,
// reflection and transmission bands to the waveguide band and removes waveguide_config.
class AccuracyMeasurementMaker : public IWaveguidesMaker
{
public:
    ~AccuracyMeasurementMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
