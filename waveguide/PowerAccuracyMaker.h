#pragma once

#include "IWaveguidesMaker.h"

// Test "PowerAccuracyV2": Takes config and instruction_name over from the analyzer; every power level then
// measures at the waveguide's frequencies with the specification of its first old frequency.
class PowerAccuracyMaker : public IWaveguidesMaker
{
public:
    ~PowerAccuracyMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
    static void rewritePowerList(const QDomNode& testA);
};
