/*
 * Runs the shared accuracy-measurement rewrite for the key "NoUncorrected" with the Pavo flag off;
 * uncorrected parameters are still cut where the config has them.
 */
#include "AccuracyMeasurementNoUncorrectedMaker.h"

#include "AccuracyMeasurementBands.h"

AccuracyMeasurementNoUncorrectedMaker::~AccuracyMeasurementNoUncorrectedMaker() = default;

void AccuracyMeasurementNoUncorrectedMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    using AccuracyMeasurementBands::rewriteAccuracyMeasurementTest;
    rewriteAccuracyMeasurementTest(config, analyzerConfig,
                                   QStringLiteral("AccuracyMeasurement"), QStringLiteral("NoUncorrected"), false);
}
