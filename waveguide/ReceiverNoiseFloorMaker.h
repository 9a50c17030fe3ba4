#pragma once

#include "IWaveguidesMaker.h"

// Test "ReceiverNoiseFloor": Takes config and instruction_name over from the analyzer and cuts under_range to
// the waveguide band.
class ReceiverNoiseFloorMaker : public IWaveguidesMaker
{
public:
    ~ReceiverNoiseFloorMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
