#pragma once

#include "IWaveguidesMaker.h"

// Test "GagingConnectorsV2": Takes config over from the analyzer.
class GagingConnectorsV2Maker : public IWaveguidesMaker
{
public:
    ~GagingConnectorsV2Maker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
