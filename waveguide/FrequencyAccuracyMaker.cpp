/*
 * Rewrites a frequency-accuracy test in three steps that all work on the node returned by
 * takeTestFromAnalyzer. The test name is a parameter of rewrite, so FrequencyAccuracyHzMaker can
 * share it.
 */
#include "FrequencyAccuracyMaker.h"

#include "WaveguideElements.h"

using namespace WaveguideElements;

FrequencyAccuracyMaker::~FrequencyAccuracyMaker() = default;

void FrequencyAccuracyMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    rewrite(config, analyzerConfig, QStringLiteral("FrequencyAccuracy"));
}

void FrequencyAccuracyMaker::rewrite(QDomDocument& config, QDomDocument& analyzerConfig, const QString& name)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, name);
    // Follows the take-over so that the analyzer's config does not replace this text, and precedes
    // the removal of waveguide_config, its source.
    setFrequencyFromWaveguideConfig(testA);
    removeWaveguideConfig(testA);
}

void FrequencyAccuracyMaker::setFrequencyFromWaveguideConfig(const QDomNode& testA)
{
    const QString frequency = QStringLiteral("frequency");
    setTextOf(testA.firstChildElement(QStringLiteral("config")).firstChildElement(frequency),
              textOf(testA.firstChildElement(QStringLiteral("waveguide_config")).firstChildElement(frequency)));
}
