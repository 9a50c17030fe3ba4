/*
 * Moves the ACM accuracy test out of the analyzer configuration and fits its frequency ranges to
 * the waveguide. make() first turns min/max references into numbers using the test's old limits,
 * then stores the waveguide's limits, and finally cuts calibration segments, bands, stabilities
 * and grades to them. The helpers edit the DOM in place, and QDom handles share their nodes, so
 * changes made through a copied element show in the document.
 */
#include "AccuracyMeasurementACMMaker.h"

#include "AccuracyTestMaker.h"
#include "BandList.h"
#include "WaveguideElements.h"

#include <QDomElement>

using namespace WaveguideElements;

namespace {

const BandList::Layout kCalibrationBand{{QStringLiteral("Mhz")}, true, {QStringLiteral("power"), QStringLiteral("ifbw")}};

// The calibration segments as the page and its configuration mask read them: `segment`
// children of config/calibration, each with Mhz "[start, stop]", count_points, power and ifbw.
const QString kSegment = QStringLiteral("segment");
// The order of the last list matters: the pieces carry these as values 0, 1 and 2, and the code
// below reads count_points, power and ifbw by those positions.
const BandList::Layout kSegmentRead{{QStringLiteral("Mhz")}, false,
                                    {QStringLiteral("count_points"), QStringLiteral("power"), QStringLiteral("ifbw")}};

// A missing element comes back as a null QDomElement. Its child lookups are null too, so loops
// over it simply run zero times.
QDomElement calibrationChild(const QDomNode& test, const char* name)
{
    return configElement(test, QStringLiteral("calibration")).firstChildElement(QLatin1String(name));
}

// Collected into a vector up front so that callers can insert and remove siblings without
// disturbing the walk.
QVector<QDomElement> segmentsOf(const QDomNode& test)
{
    QVector<QDomElement> segments;
    const QDomElement calibration = configElement(test, QStringLiteral("calibration"));
    for (QDomElement e = calibration.firstChildElement(kSegment); !e.isNull(); e = e.nextSiblingElement(kSegment))
        segments.append(e);
    return segments;
}

QDomElement createSegment(QDomDocument document, const BandList::Band& band)
{
    const auto number = &IWaveguidesMaker::formatNumber;
    QDomElement segment = document.createElement(kSegment);
    segment.appendChild(createTextElement(
        QStringLiteral("Mhz"), QStringLiteral("[%1, %2]").arg(number(band.start), number(band.stop)), document));
    // Taken from band.points and not from value 0, because the caller has already decided which
    // point count applies.
    segment.appendChild(createTextElement(QStringLiteral("count_points"), number(band.points), document));
    segment.appendChild(createTextElement(QStringLiteral("power"), number(band.values.value(1)), document));
    segment.appendChild(createTextElement(QStringLiteral("ifbw"), number(band.values.value(2)), document));
    return segment;
}

// The segments cut to [min, max] by the rule of the band lists, in the place of the old ones.
// Each piece keeps the power and IF bandwidth of the segment it comes from, and takes the
// waveguide's point count when one is configured, else that segment's own.
void rewriteSegments(const QDomNode& test, double min, double max, double points)
{
    const QVector<QDomElement> old = segmentsOf(test);
    // Without segments there is nothing to cut, and old.first() below needs at least one.
    if (old.isEmpty())
        return;
    QDomElement calibration = configElement(test, QStringLiteral("calibration"));
    // A detached parent that holds nothing but the segments, so the band reader does not meet the
    // other children of calibration. It is never inserted into the document.
    QDomElement holder = calibration.ownerDocument().createElement(QStringLiteral("segments"));
    // Cloned because appendChild() would move the original out of calibration, where it still
    // serves as the insertion point.
    for (const QDomElement& segment : old)
        holder.appendChild(segment.cloneNode(true));
    QVector<BandList::Band> pieces = BandList::cut(BandList::read(holder, kSegmentRead), min, max, points);
    QDomDocument document = calibration.ownerDocument();
    for (BandList::Band& piece : pieces) {
        // Written as a negation so that zero, negative and NaN all fall back to the count_points
        // of the source segment.
        if (!(points > 0))
            piece.points = piece.values.value(0);
        // Inserting each piece before the same old segment keeps their order: with S1 as anchor,
        // P1 gives P1 S1, then P2 gives P1 P2 S1. If the cut leaves no pieces, the old segments
        // are still removed below.
        calibration.insertBefore(createSegment(document, piece), old.first());
    }
    // A comment among the old segments speaks of them: it goes with them.
    QVector<QDomNode> gone;
    // The walk starts at the first old segment, so the new pieces in front of it are not touched.
    // For S1, comment, X, S2 it collects S1, the comment and S2, and leaves X. Removal waits until
    // afterwards because a removed node has no next sibling to continue from.
    for (QDomNode node = old.first(); !node.isNull(); node = node.nextSibling()) {
        if (node.isComment() || node == old.last() || old.contains(node.toElement()))
            gone.append(node);
        if (node == old.last())
            break;
    }
    for (const QDomNode& node : qAsConst(gone))
        calibration.removeChild(node);
}

void resolveText(const QDomNode& node, double oldMin, double oldMax)
{
    setTextOf(node, stripAndReplaceMinMax(textOf(node), oldMin, oldMax));
}

// The limit texts among the children cut to [min, max] and given back their brackets.
void rebandEnclosed(const QDomNode& parent, double min, double max)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Other children, which are not limit texts, keep their text as it is.
        if (AccuracyTestMaker::isLimitText(child))
            setTextOf(child, QLatin1Char('[') + AccuracyTestMaker::rebandLimitText(textOf(child), min, max)
                                 + QLatin1Char(']'));
    }
}

} // namespace

AccuracyMeasurementACMMaker::~AccuracyMeasurementACMMaker() = default;

void AccuracyMeasurementACMMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, QStringLiteral("MeasurementAccuracyAcm"));
    // Without this test there is nothing to adapt, and the steps below are skipped.
    if (testA.isNull())
        return;
    const double min = readWaveguideMin(config);
    const double max = readWaveguideMax(config);
    // Must run before the next two lines: it reads the old limits from the same min_freq and
    // max_freq nodes that they overwrite. In the other order, references to min and max would
    // resolve to the waveguide's limits instead of the test's own.
    resolveAcmMinMax(testA);
    configValueNode(testA, QStringLiteral("min_freq")).setNodeValue(formatNumber(min));
    configValueNode(testA, QStringLiteral("max_freq")).setNodeValue(formatNumber(max));
    // Cutting works on numbers, so it follows the resolving step.
    rewriteAcmCalibration(testA, min, max);
    rewriteAcmGrades(testA, min, max);
    // Comes last because rewriteAcmCalibration() still reads the point count from the waveguide
    // settings.
    removeWaveguideConfig(testA);
}

void AccuracyMeasurementACMMaker::resolveAcmMinMax(const QDomNode& test)
{
    const double oldMin = readConfigNumber(test, QStringLiteral("min_freq"));
    const double oldMax = readConfigNumber(test, QStringLiteral("max_freq"));
    // Segments and bands go into one list because both keep their range in a child of the same
    // name, which the loop below resolves.
    QVector<QDomElement> bands = segmentsOf(test);
    const QDomElement bandList = calibrationChild(test, "bands");
    for (QDomElement band = bandList.firstChildElement(); !band.isNull(); band = band.nextSiblingElement())
        bands.append(band);
    for (const QDomElement& band : qAsConst(bands)) {
        for (QDomElement child = band.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            // The configuration spells this tag "Mhz" and DOM names are case-sensitive, so the
            // comparison ignores case to accept either spelling.
            if (child.tagName().compare(QLatin1String("MHz"), Qt::CaseInsensitive) == 0)
                resolveText(child, oldMin, oldMax);
        }
    }
    const QDomElement stabilities = calibrationChild(test, "stabilities");
    for (QDomNode child = stabilities.firstChild(); !child.isNull(); child = child.nextSibling())
        resolveText(child, oldMin, oldMax);
    const QDomElement grades = configElement(test, QStringLiteral("grades"));
    for (QDomNode grade = grades.firstChild(); !grade.isNull(); grade = grade.nextSibling()) {
        for (QDomNode child = grade.firstChild(); !child.isNull(); child = child.nextSibling()) {
            // The name is a label, so a "min" or "max" inside it must not be replaced by a number.
            if (child.nodeName() != QLatin1String("name"))
                resolveText(child, oldMin, oldMax);
        }
    }
}

void AccuracyMeasurementACMMaker::rewriteAcmCalibration(const QDomNode& test, double min, double max)
{
    rebandEnclosed(calibrationChild(test, "stabilities"), min, max);
    // Read once and used for both lists below, so segments and bands get the same configured
    // count. With no positive value, each segment piece keeps its source's count.
    const double points = readWaveguideConfigNumber(test, QStringLiteral("calibration_band_points_unique"));
    rewriteSegments(test, min, max, points);
    BandList::rewrite(calibrationChild(test, "bands"), kCalibrationBand, min, max, points);
}

void AccuracyMeasurementACMMaker::rewriteAcmGrades(const QDomNode& test, double min, double max)
{
    const QDomElement grades = configElement(test, QStringLiteral("grades"));
    // Limits are cut within each grade separately; a missing grades element leaves the loop
    // without work.
    for (QDomNode grade = grades.firstChild(); !grade.isNull(); grade = grade.nextSibling())
        rebandEnclosed(grade, min, max);
}
