#pragma once

#include "IWaveguidesMaker.h"

// Test "AccuracyMeasurement" with key "Uncorrected": takes config and instruction_name over from
// the analyzer (the test of the same idd and key), cuts its noise-floor, calibration,
// uncorrected-parameter, reflection and transmission bands to the waveguide band and removes
// waveguide_config.
class AccuracyMeasurementUncorrectedMaker : public IWaveguidesMaker
{
public:
    ~AccuracyMeasurementUncorrectedMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
