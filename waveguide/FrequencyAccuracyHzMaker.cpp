/*
 * Passes its own test name to FrequencyAccuracyMaker::rewrite, so both tests are rewritten by the
 * same steps.
 */
#include "FrequencyAccuracyHzMaker.h"

#include "FrequencyAccuracyMaker.h"

FrequencyAccuracyHzMaker::~FrequencyAccuracyHzMaker() = default;

void FrequencyAccuracyHzMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    FrequencyAccuracyMaker::rewrite(config, analyzerConfig, QStringLiteral("FrequencyAccuracyHz"));
}
