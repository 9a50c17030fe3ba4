/*
 * Takes the test over from the analyzer, resolves the placeholders in its calculation texts and
 * leaves the measurement bands to the shared rewrite in HighLowReflectionMaker. Unlike the bands,
 * the calculation texts are not cut to the waveguide band.
 */
#include "AccuracyTestUncorrectedAndStabilitiesMaker.h"

#include "HighLowReflectionMaker.h"
#include "WaveguideElements.h"

#include <QDomElement>

using namespace WaveguideElements;

namespace {

// Besides its range, a rebuilt band carries count_points and these two calibration values, in this
// order.
const BandList::Layout kBand{{QStringLiteral("MHz")},
                             true,
                             {QStringLiteral("calibration/power"), QStringLiteral("calibration/ifbw")}};

} // namespace

AccuracyTestUncorrectedAndStabilitiesMaker::~AccuracyTestUncorrectedAndStabilitiesMaker() = default;

void AccuracyTestUncorrectedAndStabilitiesMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QDomNode testA
        = takeTestFromAnalyzer(config, analyzerConfig, QStringLiteral("AccuracyTestUncorrectedAndStabilities"));
    if (testA.isNull())
        return;
    rewriteUncorrectedAndStabilitiesBands(testA, readWaveguideMin(config), readWaveguideMax(config));
    removeWaveguideConfig(testA);
}

// The placeholders go first, while min_freq and max_freq still hold the analyzer's range; the band
// rewrite sets them to the waveguide band.
void AccuracyTestUncorrectedAndStabilitiesMaker::rewriteUncorrectedAndStabilitiesBands(const QDomNode& test,
                                                                                        double min, double max)
{
    replaceMinMaxInCalculationLeaves(configElement(test, QStringLiteral("calculation")),
                                     readConfigNumber(test, QStringLiteral("min_freq")),
                                     readConfigNumber(test, QStringLiteral("max_freq")));
    HighLowReflectionMaker::rewriteMeasurementBands(test, kBand, min, max);
}

// Works exactly two levels down, group and then leaf. Each leaf's text is written back even when
// it holds no placeholder.
void AccuracyTestUncorrectedAndStabilitiesMaker::replaceMinMaxInCalculationLeaves(const QDomNode& calculation,
                                                                                  double min, double max)
{
    for (QDomNode group = calculation.firstChild(); !group.isNull(); group = group.nextSibling()) {
        for (QDomNode leaf = group.firstChild(); !leaf.isNull(); leaf = leaf.nextSibling())
            setTextOf(leaf, stripAndReplaceMinMax(textOf(leaf), min, max));
    }
}
