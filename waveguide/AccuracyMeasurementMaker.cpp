/*
 * Runs the shared accuracy-measurement rewrite with an empty key and the Pavo flag off, so noise
 * floor and transmission are cut too.
 */
#include "AccuracyMeasurementMaker.h"

#include "AccuracyMeasurementBands.h"

AccuracyMeasurementMaker::~AccuracyMeasurementMaker() = default;

void AccuracyMeasurementMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    using AccuracyMeasurementBands::rewriteAccuracyMeasurementTest;
    rewriteAccuracyMeasurementTest(config, analyzerConfig,
                                   QStringLiteral("AccuracyMeasurement"), QString(), false);
}
