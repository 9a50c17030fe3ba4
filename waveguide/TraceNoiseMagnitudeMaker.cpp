/*
 * Passes the test's name to UnderRangeRewrite, which carries out the takeover and the cut.
 */
#include "TraceNoiseMagnitudeMaker.h"

#include "UnderRangeRewrite.h"

TraceNoiseMagnitudeMaker::~TraceNoiseMagnitudeMaker() = default;

void TraceNoiseMagnitudeMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    UnderRangeRewrite::rewriteNoiseTest(config, analyzerConfig, QStringLiteral("TraceNoiseMagnitude"));
}
