/*
 * Rebuilds the reflection test from the analyzer's config and fits its bands to the waveguide
 * range. make first brings in the analyzer's settings, then cuts the measurement bands, and the
 * bands returned by that cut supply the ranges for the calculation texts. waveguide_config goes
 * last, since the cut still reads its point count.
 */
#include "HighLowReflectionMaker.h"

#include "WaveguideElements.h"

#include <QDomElement>
#include <QStringList>

using namespace WaveguideElements;

namespace {

const QString kName = QStringLiteral("HighLowReflection");

// One MHz element holds both edges, and count_points is written after it. Power and ifbw of one
// parent stand side by side because create only reuses the parent it wrote last.
const BandList::Layout kBand{{QStringLiteral("MHz")},
                             true,
                             {QStringLiteral("calibration/power"), QStringLiteral("calibration/ifbw"),
                              QStringLiteral("low_reflection/power"), QStringLiteral("low_reflection/ifbw"),
                              QStringLiteral("high_reflection/power"), QStringLiteral("high_reflection/ifbw")}};

// The test takes the analyzer's template version, and its dir (whose last character is the
// version's first) follows. Without a version in the analyzer's test nothing changes.
void alignTemplateVersion(const QDomNode& testA, const QString& versionA, const QString& versionB)
{
    // The check for an empty versionB also protects versionB.at(0) below.
    if (versionA == versionB || versionB.isEmpty())
        return;
    QDomElement test = testA.toElement();
    if (test.hasAttribute(QStringLiteral("version_template")))
        test.setAttribute(QStringLiteral("version_template"), versionB);
    const QDomElement dir = test.firstChildElement(QStringLiteral("dir"));
    QString text = textOf(dir);
    if (!text.isEmpty()) {
        // Only one character is swapped: with versionB "3.1", a dir text "abc2" becomes "abc3".
        text[text.size() - 1] = versionB.at(0);
        setTextOf(dir, text);
    }
}

} // namespace

HighLowReflectionMaker::~HighLowReflectionMaker() = default;

void HighLowReflectionMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QDomNode testA = findTestNode(config, kName);
    if (testA.isNull())
        return;
    alignTemplateVersion(testA, readTestVersionTemplate(config, kName), readTestVersionTemplate(analyzerConfig, kName));
    const QDomNode testB = findTestNode(analyzerConfig, kName);
    // Comes before the band rewrite, which has to work on the analyzer's bands and range, not on
    // those the test held before.
    replaceConfig(testA, testB);
    replaceInstructionName(testA, testB);
    rewriteHighLowReflectionBands(testA, readWaveguideMin(config), readWaveguideMax(config));
    removeWaveguideConfig(testA);
}

void HighLowReflectionMaker::rewriteHighLowReflectionBands(const QDomNode& test, double min, double max)
{
    writeBandRangesToCalculation(configElement(test, QStringLiteral("calculation")), rewriteMeasurementBands(test, kBand, min, max));
}

void HighLowReflectionMaker::writeBandRangesToCalculation(const QDomNode& calculation,
                                                          const QVector<BandList::Band>& bands)
{
    QStringList ranges;
    // Bands 8000-10000 and 10000-12400 end up as "[[8000,10000],[10000,12400]]".
    for (const BandList::Band& band : bands)
        ranges.append(QLatin1Char('[') + joinNumbers<2>({band.start, band.stop}) + QLatin1Char(']'));
    const QString text = QLatin1Char('[') + ranges.join(QLatin1Char(',')) + QLatin1Char(']');
    for (QDomNode child = calculation.firstChild(); !child.isNull(); child = child.nextSibling())
        setTextOf(child, text);
}

QVector<BandList::Band> HighLowReflectionMaker::rewriteMeasurementBands(const QDomNode& test,
                                                                        const BandList::Layout& layout, double min,
                                                                        double max)
{
    const double points = readWaveguideConfigNumber(test, QStringLiteral("measurement_band_points_unique"));
    // The old range has to be read before min_freq and max_freq are overwritten at the end of this
    // method.
    const double oldMin = readConfigNumber(test, QStringLiteral("min_freq"));
    const double oldMax = readConfigNumber(test, QStringLiteral("max_freq"));
    const QDomElement measurement = configElement(test, QStringLiteral("measurement"));
    // Resolves "MIN" and "MAX" before the bands are read; readNumber would turn such words into 0
    // and so shift the edges of the cut.
    replaceMinMaxInMhz(measurement, oldMin, oldMax);
    const QVector<BandList::Band> bands = BandList::rewrite(measurement, layout, min, max, points);
    configValueNode(test, QStringLiteral("min_freq")).setNodeValue(formatNumber(min));
    configValueNode(test, QStringLiteral("max_freq")).setNodeValue(formatNumber(max));
    return bands;
}
