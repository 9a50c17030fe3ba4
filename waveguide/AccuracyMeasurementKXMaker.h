#pragma once

#include "IWaveguidesMaker.h"

// Test "AccuracyMeasurement210KX" without a key: takes config and instruction_name over from
// the analyzer's unkeyed test, cuts its noise-floor, measurement and calculation bands to the
// waveguide band, sets its range to the band and removes waveguide_config.
class AccuracyMeasurementKXMaker : public IWaveguidesMaker
{
public:
    ~AccuracyMeasurementKXMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
