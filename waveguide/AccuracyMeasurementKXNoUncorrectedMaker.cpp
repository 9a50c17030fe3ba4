/*
 * Runs the shared KX accuracy rewrite for the test keyed "NoUncorrected"; the key is all this
 * maker adds.
 */
#include "AccuracyMeasurementKXNoUncorrectedMaker.h"

#include "KXAccuracyBands.h"

AccuracyMeasurementKXNoUncorrectedMaker::~AccuracyMeasurementKXNoUncorrectedMaker() = default;

void AccuracyMeasurementKXNoUncorrectedMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    KXAccuracyBands::rewriteKXAccuracyTest(config, analyzerConfig, QStringLiteral("NoUncorrected"));
}
