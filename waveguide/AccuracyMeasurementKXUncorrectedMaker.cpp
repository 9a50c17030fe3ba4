/*
 * Runs the shared KX accuracy rewrite for the test keyed "Uncorrected"; the key is all it adds.
 */
#include "AccuracyMeasurementKXUncorrectedMaker.h"

#include "KXAccuracyBands.h"

AccuracyMeasurementKXUncorrectedMaker::~AccuracyMeasurementKXUncorrectedMaker() = default;

void AccuracyMeasurementKXUncorrectedMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    KXAccuracyBands::rewriteKXAccuracyTest(config, analyzerConfig, QStringLiteral("Uncorrected"));
}
