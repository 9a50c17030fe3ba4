/*
 * Recuts one calibration table and three limit tables of a test, each by the same path: text to
 * rows, rows to band pieces, pieces back to text. The values of a piece come from the analyzer's
 * covering row, while the calibration point count comes from the waveguide's own waveguide_config.
 * That element is deleted at the end of make, so the count has to be read first.
 */
#include "UncorrectedParametersMaker.h"

#include "WaveguideElements.h"

using namespace WaveguideElements;

UncorrectedParametersMaker::~UncorrectedParametersMaker() = default;

void UncorrectedParametersMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QString name = QStringLiteral("UncorrectedParameters");
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, name);
    // Reads 0 when the count is missing or is not a whole decimal number, and that 0 then goes
    // into every calibration segment.
    const int points = readWaveguideCount(testA, QStringLiteral("calibration_points_unique"));
    rewriteConfig(testA, readWaveguideMin(config), readWaveguideMax(config), points);
    removeWaveguideConfig(testA);
}

void UncorrectedParametersMaker::rewriteConfig(const QDomNode& testA, double min, double max, int points)
{
    QDomNode calibration = configValueNode(testA, QStringLiteral("calibration"));
    // Null when the element is missing or holds no text; such a table is left as it is.
    if (!calibration.isNull())
        calibration.setNodeValue(
            recutCalibration(BandRowText::textToSegmentRows(calibration.nodeValue()), min, max, points));
    for (const char* limit : {"limitED", "limitES", "limitEL"}) {
        const QString name = QLatin1String(limit);
        QDomNode value = configValueNode(testA, name);
        if (!value.isNull())
            value.setNodeValue(rewriteLimit(name, testA, min, max));
    }
}

QString UncorrectedParametersMaker::recutCalibration(const QVector<SegmentRow>& rows, double min, double max,
                                                     int points)
{
    QVector<SegmentRow> cut;
    // The old point count is dropped and the other columns are kept. With points 51, the piece 8
    // to 12 of segment [1,20,201,100,-10] becomes [8,12,51,100,-10].
    for (const BandPiece<SegmentRow>& piece : BandRowText::recut(rows, min, max))
        cut.append({piece.start, piece.stop, double(points), piece.source->ifbw, piece.source->value});
    return BandRowText::segmentRowsToText(cut);
}

QString UncorrectedParametersMaker::rewriteLimit(const QString& name, const QDomNode& testA, double min, double max)
{
    // Reads the text as it now stands in the test, so the analyzer's config must already have been
    // moved in.
    return recutLimitRows(BandRowText::textToLimitRows(configValueNode(testA, name).nodeValue()), min, max);
}

QString UncorrectedParametersMaker::recutLimitRows(const QVector<LimitRow>& rows, double min, double max)
{
    QVector<LimitRow> cut;
    for (const BandPiece<LimitRow>& piece : BandRowText::recut(rows, min, max))
        cut.append({piece.start, piece.stop, piece.source->value});
    return BandRowText::limitRowsToText(cut);
}
