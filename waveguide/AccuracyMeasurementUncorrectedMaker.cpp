/*
 * Runs the shared accuracy-measurement rewrite for the key "Uncorrected" with the Pavo flag off,
 * which selects the five-section family including load_match values.
 */
#include "AccuracyMeasurementUncorrectedMaker.h"

#include "AccuracyMeasurementBands.h"

AccuracyMeasurementUncorrectedMaker::~AccuracyMeasurementUncorrectedMaker() = default;

void AccuracyMeasurementUncorrectedMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    using AccuracyMeasurementBands::rewriteAccuracyMeasurementTest;
    rewriteAccuracyMeasurementTest(config, analyzerConfig,
                                   QStringLiteral("AccuracyMeasurement"), QStringLiteral("Uncorrected"), false);
}
