/*
 * Runs the shared accuracy-measurement rewrite for the Pavo test keyed "NoUncorrected"; the flag
 * must be true so that the Pavo layouts, without load_match, are used.
 */
#include "AccuracyMeasurementPavoNoUncorrectedMaker.h"

#include "AccuracyMeasurementBands.h"

AccuracyMeasurementPavoNoUncorrectedMaker::~AccuracyMeasurementPavoNoUncorrectedMaker() = default;

void AccuracyMeasurementPavoNoUncorrectedMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    using AccuracyMeasurementBands::rewriteAccuracyMeasurementTest;
    rewriteAccuracyMeasurementTest(config, analyzerConfig,
                                   QStringLiteral("AccuracyMeasurementPavo"), QStringLiteral("NoUncorrected"), true);
}
