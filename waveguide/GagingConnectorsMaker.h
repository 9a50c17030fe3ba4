#pragma once

#include "IWaveguidesMaker.h"

// Test "GagingConnectors": Takes config over from the analyzer.
class GagingConnectorsMaker : public IWaveguidesMaker
{
public:
    ~GagingConnectorsMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
