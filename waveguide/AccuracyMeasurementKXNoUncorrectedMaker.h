#pragma once

#include "IWaveguidesMaker.h"

// Test "AccuracyMeasurement210KX" with key "NoUncorrected": as AccuracyMeasurementKXMaker, from
// the analyzer's test of the same key.
class AccuracyMeasurementKXNoUncorrectedMaker : public IWaveguidesMaker
{
public:
    ~AccuracyMeasurementKXNoUncorrectedMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
