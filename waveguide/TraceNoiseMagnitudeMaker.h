#pragma once

#include "IWaveguidesMaker.h"

// Test "TraceNoiseMagnitude": Takes config and instruction_name over from the analyzer and cuts under_range to
// the waveguide band.
class TraceNoiseMagnitudeMaker : public IWaveguidesMaker
{
public:
    ~TraceNoiseMagnitudeMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
