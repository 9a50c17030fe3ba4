#pragma once

#include "IWaveguidesMaker.h"

// Test "FrequencyAccuracyHz": As the frequency-accuracy maker.
class FrequencyAccuracyHzMaker : public IWaveguidesMaker
{
public:
    ~FrequencyAccuracyHzMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
