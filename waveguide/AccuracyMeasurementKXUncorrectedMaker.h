#pragma once

#include "IWaveguidesMaker.h"

// Test "AccuracyMeasurement210KX" with key "Uncorrected": as AccuracyMeasurementKXMaker, from
// the analyzer's test of the same key.
class AccuracyMeasurementKXUncorrectedMaker : public IWaveguidesMaker
{
public:
    ~AccuracyMeasurementKXUncorrectedMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
