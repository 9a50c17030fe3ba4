/*
 * Runs the shared accuracy-measurement rewrite for the Pavo test keyed "Uncorrected"; idd and flag
 * belong together, as the flag alone picks the layouts.
 */
#include "AccuracyMeasurementPavoUncorrectedMaker.h"

#include "AccuracyMeasurementBands.h"

AccuracyMeasurementPavoUncorrectedMaker::~AccuracyMeasurementPavoUncorrectedMaker() = default;

void AccuracyMeasurementPavoUncorrectedMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    using AccuracyMeasurementBands::rewriteAccuracyMeasurementTest;
    rewriteAccuracyMeasurementTest(config, analyzerConfig,
                                   QStringLiteral("AccuracyMeasurementPavo"), QStringLiteral("Uncorrected"), true);
}
