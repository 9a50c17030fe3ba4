/*
 * Cuts the band lists of one accuracy test to the waveguide range by pairing each list with a
 * layout and handing both to BandList. Control runs from rewriteKXAccuracyTest, which takes the
 * test over, through rewriteKXAccuracyConfig to the two band rewrites and KXCalculation. The old
 * range in min_freq and max_freq is shared input for these steps, so it is overwritten after them.
 * The point counts come from waveguide_config, so that element is removed at the very end.
 */
#include "KXAccuracyBands.h"

#include "IWaveguidesMaker.h"
#include "KXCalculation.h"
#include "WaveguideElements.h"

#include <QDomElement>

namespace KXAccuracyBands {

using namespace WaveguideElements;

namespace {

// Must stay above the two layouts: objects in one source file are initialised in order of
// definition, and both layouts are built from this list.
const QStringList kEdges = {QStringLiteral("mhz/start"), QStringLiteral("mhz/finish")};
const BandList::Layout kNoiseFloor{kEdges, true, {QStringLiteral("ifbw"), QStringLiteral("power")}};
const BandList::Layout kMeasurement{kEdges, true,
                                    {QStringLiteral("calibration/ifbw"), QStringLiteral("calibration/power")}};

QDomElement noiseFloorList(const QDomNode& test)
{
    return configElement(test, QStringLiteral("noise_floor")).firstChildElement(QStringLiteral("bands"));
}

QDomElement measurementList(const QDomNode& test)
{
    // The bands are direct children of this element; there is no inner "bands" element as in
    // noise_floor.
    return configElement(test, QStringLiteral("measurement"));
}

void rewriteList(const QDomNode& test, const QDomElement& list, const BandList::Layout& layout, double min,
                 double max, double points)
{
    if (list.isNull())
        return;
    // BandList::rewrite gets the new range alone, so the old one has to be written into the edge
    // texts first. With an old range of 10 to 9000, a MIN to MAX band becomes 10 to 9000 before it
    // is cut.
    resolveBandMinMax(list, readConfigNumber(test, QStringLiteral("min_freq")),
                      readConfigNumber(test, QStringLiteral("max_freq")));
    BandList::rewrite(list, layout, min, max, points);
}

} // namespace

void rewriteKXAccuracyConfig(const QDomNode& test, double min, double max)
{
    const double noisePoints = readWaveguideConfigNumber(test, QStringLiteral("noise_floor_band_points_unique"));
    const double measurementPoints = readWaveguideConfigNumber(test, QStringLiteral("measurement_band_points_unique"));
    rewriteKXNoiseFloorBands(test, min, max, noisePoints);
    rewriteKXMeasurementBands(test, min, max, measurementPoints);
    // This call reads min_freq and max_freq from the test by itself, so both must still hold the
    // analyzer's range here.
    KXCalculation::rewriteKXCalculation(test, min, max);
    configValueNode(test, QStringLiteral("min_freq")).setNodeValue(IWaveguidesMaker::formatNumber(min));
    configValueNode(test, QStringLiteral("max_freq")).setNodeValue(IWaveguidesMaker::formatNumber(max));
}

void rewriteKXNoiseFloorBands(const QDomNode& test, double min, double max, double pointsPerBand)
{
    rewriteList(test, noiseFloorList(test), kNoiseFloor, min, max, pointsPerBand);
}

void rewriteKXMeasurementBands(const QDomNode& test, double min, double max, double pointsPerBand)
{
    rewriteList(test, measurementList(test), kMeasurement, min, max, pointsPerBand);
}

void resolveBandMinMax(const QDomNode& list, double oldMin, double oldMax)
{
    // A QDomElement is a handle to a shared node, so the texts change in the document itself
    // although the list is passed as const.
    for (QDomElement band = list.firstChildElement(); !band.isNull(); band = band.nextSiblingElement()) {
        const QDomElement mhz = band.firstChildElement(QStringLiteral("mhz"));
        const QDomElement start = mhz.firstChildElement(QStringLiteral("start"));
        const QDomElement finish = mhz.firstChildElement(QStringLiteral("finish"));
        // The whole text is compared, so "-MIN" stays as it is here, while KXCalculation replaces
        // the word inside a longer text.
        if (textOf(start) == QLatin1String("MIN"))
            setTextOf(start, IWaveguidesMaker::formatNumber(oldMin));
        if (textOf(finish) == QLatin1String("MAX"))
            setTextOf(finish, IWaveguidesMaker::formatNumber(oldMax));
    }
}

QVector<BandList::Band> readNoiseFloorBands(const QDomNode& list)
{
    // Placeholders are not resolved on this path; a list with MIN or MAX has to pass through
    // resolveBandMinMax beforehand.
    return BandList::read(list.toElement(), kNoiseFloor);
}

QVector<BandList::Band> readMeasurementBands(const QDomNode& list)
{
    return BandList::read(list.toElement(), kMeasurement);
}

QVector<BandList::Band> noiseFloorBandsForRange(const QDomNode& list, double min, double max, double pointsPerBand)
{
    // Returns the cut bands to the caller, whereas rewriteKXNoiseFloorBands puts them into the
    // list.
    return BandList::cut(readNoiseFloorBands(list), min, max, pointsPerBand);
}

QVector<BandList::Band> measurementBandsForRange(const QDomNode& list, double min, double max, double pointsPerBand)
{
    return BandList::cut(readMeasurementBands(list), min, max, pointsPerBand);
}

void rewriteKXAccuracyTest(QDomDocument& config, QDomDocument& analyzerConfig, const QString& key)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, QStringLiteral("AccuracyMeasurement210KX"), key);
    // Without a test there is nothing to cut, and the waveguide range is not read.
    if (testA.isNull())
        return;
    rewriteKXAccuracyConfig(testA, readWaveguideMin(config), readWaveguideMax(config));
    removeWaveguideConfig(testA);
}

} // namespace KXAccuracyBands
