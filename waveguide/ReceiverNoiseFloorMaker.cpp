/*
 * Leaves the whole rewrite to UnderRangeRewrite and supplies just the name of the test.
 */
#include "ReceiverNoiseFloorMaker.h"

#include "UnderRangeRewrite.h"

ReceiverNoiseFloorMaker::~ReceiverNoiseFloorMaker() = default;

void ReceiverNoiseFloorMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    UnderRangeRewrite::rewriteNoiseTest(config, analyzerConfig, QStringLiteral("ReceiverNoiseFloor"));
}
