/*
 * Runs the shared KX accuracy rewrite with an empty key, which selects the unkeyed test.
 */
#include "AccuracyMeasurementKXMaker.h"

#include "KXAccuracyBands.h"

AccuracyMeasurementKXMaker::~AccuracyMeasurementKXMaker() = default;

void AccuracyMeasurementKXMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    KXAccuracyBands::rewriteKXAccuracyTest(config, analyzerConfig, QString());
}
