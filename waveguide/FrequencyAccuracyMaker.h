#pragma once

#include "IWaveguidesMaker.h"

// Test "FrequencyAccuracy": Takes config and instruction_name over from the analyzer, then the waveguide's
// test frequencies.
class FrequencyAccuracyMaker : public IWaveguidesMaker
{
public:
    ~FrequencyAccuracyMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
    // Rewrites the test `name` as the frequency-accuracy tests are rewritten.
    static void rewrite(QDomDocument& config, QDomDocument& analyzerConfig, const QString& name);
    // config/frequency takes the text of waveguide_config/frequency ("" when missing).
    static void setFrequencyFromWaveguideConfig(const QDomNode& testA);
};
