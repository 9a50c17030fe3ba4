/*
 * Rebuilds the under_range segments of a test from the analyzer's rows and the waveguide's point
 * count. The two come from different children of the same test: the rows from config, which must
 * already be the analyzer's, and the count from waveguide_config, which must not yet be removed.
 * rewriteNoiseTest keeps that order.
 */
#include "UnderRangeRewrite.h"

#include "BandRowText.h"
#include "WaveguideElements.h"

namespace UnderRangeRewrite {

using namespace WaveguideElements;

void rewriteUnderRange(const QDomNode& testA, double min, double max)
{
    QDomNode value = configValueNode(testA, QStringLiteral("under_range"));
    if (!value.isNull())
        value.setNodeValue(buildUnderRangeText(testA, min, max));
}

QString buildUnderRangeText(const QDomNode& testA, double min, double max)
{
    const double points = readUnderRangePoints(testA);
    const QVector<SegmentRow> rows
        = BandRowText::textToSegmentRows(configValueNode(testA, QStringLiteral("under_range")).nodeValue());
    QVector<SegmentRow> cut;
    // For example, with a count of 11 the piece 8 to 12 of segment [1,20,201,10,-5] becomes
    // [8,12,11,10,-5].
    for (const BandPiece<SegmentRow>& piece : BandRowText::recut(rows, min, max))
        cut.append({piece.start, piece.stop, points, piece.source->ifbw, piece.source->value});
    return BandRowText::segmentRowsToText(cut);
}

void rewriteNoiseTest(QDomDocument& config, QDomDocument& analyzerConfig, const QString& name)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, name);
    const double min = readWaveguideMin(config);
    const double max = readWaveguideMax(config);
    rewriteUnderRange(testA, min, max);
    // Has to come last, as the point count is read from this element.
    removeWaveguideConfig(testA);
}

} // namespace UnderRangeRewrite
