#pragma once

#include "IWaveguidesMaker.h"

// Test "VisualIntpector": Takes config and instruction_name over from the analyzer.
class VisualInspectorMaker : public IWaveguidesMaker
{
public:
    ~VisualInspectorMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
