/*
 * Fits the accuracy test taken from the analyzer to the waveguide band. make first turns "MIN" and
 * "MAX" into numbers while the test still holds the analyzer's range, then overwrites that range
 * and cuts the measurement bands and the limit tables. Bands are XML elements and are split by
 * cloning; limit tables are bracketed text and are parsed, cut and written back. Both take their
 * cut points from collectBandEdges.
 */
#include "AccuracyTestMaker.h"

#include "BandList.h"
#include "BandRowText.h"
#include "WaveguideElements.h"

#include <QDomElement>
#include <QStringList>
#include <QVector>

using namespace WaveguideElements;

namespace {

void resolveText(const QDomNode& node, double oldMin, double oldMax)
{
    setTextOf(node, stripAndReplaceMinMax(textOf(node), oldMin, oldMax));
}

} // namespace

AccuracyTestMaker::~AccuracyTestMaker() = default;

void AccuracyTestMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, QStringLiteral("AccuracyTest"));
    if (testA.isNull())
        return;
    const double min = readWaveguideMin(config);
    const double max = readWaveguideMax(config);
    // Must run before min_freq and max_freq are overwritten below. With an analyzer minimum of 10
    // and a waveguide minimum of 20, a row from "MIN" to 15 would otherwise become 20 to 15.
    resolveAccuracyTestPlaceholders(testA);
    // Setting the value of a null node does nothing, so a range element the test lacks is not
    // created.
    configValueNode(testA, QStringLiteral("min_freq")).setNodeValue(formatNumber(min));
    configValueNode(testA, QStringLiteral("max_freq")).setNodeValue(formatNumber(max));
    rewriteAccuracyTestMeasurementBands(testA, min, max);
    rewriteAccuracyTestCalculation(testA, min, max);
    removeWaveguideConfig(testA);
}

void AccuracyTestMaker::resolveAccuracyTestPlaceholders(const QDomNode& test)
{
    const double oldMin = readConfigNumber(test, QStringLiteral("min_freq"));
    const double oldMax = readConfigNumber(test, QStringLiteral("max_freq"));
    const QDomElement measurement = configElement(test, QStringLiteral("measurement"));
    for (QDomNode band = measurement.firstChild(); !band.isNull(); band = band.nextSibling())
        resolveText(band.firstChildElement(QStringLiteral("MHz")), oldMin, oldMax);

    const QDomElement calculation = configElement(test, QStringLiteral("calculation"));
    for (QDomNode group = calculation.firstChild(); !group.isNull(); group = group.nextSibling()) {
        // Groups hold either tables directly or, for attenuators, one more level; whether the
        // child has text of its own decides which it is.
        for (QDomNode table = group.firstChild(); !table.isNull(); table = table.nextSibling()) {
            if (!textOf(table).isEmpty()) {
                resolveText(table, oldMin, oldMax);
                continue;
            }
            // An attenuator: its name and its limit texts.
            for (QDomNode child = table.firstChild(); !child.isNull(); child = child.nextSibling())
                resolveText(child, oldMin, oldMax);
        }
    }
}

// Each old band yields one clone for every piece lying fully inside it. Bands 10 to 30 and 20 to
// 40 with edges 15, 20, 30 and 35 give 15 to 20 and 20 to 30 from the first, then 20 to 30 and 30
// to 35 from the second. The result is grouped by source band, not sorted by frequency. A band
// outside the waveguide gets no clone and disappears, and a piece no band covers is not filled.
void AccuracyTestMaker::rewriteAccuracyTestMeasurementBands(const QDomNode& test, double min, double max)
{
    const QDomElement measurement = configElement(test, QStringLiteral("measurement"));
    if (measurement.isNull())
        return;
    const double points = readWaveguideConfigNumber(test, QStringLiteral("measurement_band_points_unique"));
    // Only the ranges are needed here, as the other settings travel with the clones.
    const BandList::Layout edgesOnly{{QStringLiteral("MHz")}, false, {}};
    const QVector<BandList::Band> ranges = BandList::read(measurement, edgesOnly);
    const QVector<double> edges = collectBandEdges(ranges, min, max);

    // Only elements are bands; a piece inside two overlapping bands is copied from each.
    QVector<QDomNode> copies;
    int index = 0;
    for (QDomElement band = measurement.firstChildElement(); !band.isNull(); band = band.nextSiblingElement()) {
        // Ranges are matched to elements by position, so BandList::read has to return one entry
        // per child element in document order.
        const BandList::Band& range = ranges.at(index++);
        for (int i = 0; i + 1 < edges.size(); ++i) {
            const double lo = edges.at(i);
            const double hi = edges.at(i + 1);
            if (!(lo >= range.start && hi <= range.stop))
                continue;
            const QDomNode copy = band.cloneNode(true);
            setTextOf(copy.firstChildElement(QStringLiteral("MHz")), joinNumbers<2>({lo, hi}));
            setTextOf(copy.firstChildElement(QStringLiteral("count_points")), formatNumber(points));
            copies.append(copy);
        }
    }
    // Only now, because the loop above still walks and clones the old bands.
    removeAllNodes(measurement.childNodes());
    // A second handle to the same element, not a copy: appendChild is not const, and `measurement`
    // is.
    QDomElement list = measurement;
    for (const QDomNode& copy : copies)
        list.appendChild(copy);
}

// The four named groups hold their tables directly, while attenuators hold them one level deeper.
// A group the test lacks is skipped; a missing attenuators element simply has no children to loop
// over.
void AccuracyTestMaker::rewriteAccuracyTestCalculation(const QDomNode& test, double min, double max)
{
    const QDomElement calculation = configElement(test, QStringLiteral("calculation"));
    for (const char* group : {"uncorrected", "stabilities", "compression", "shorts"}) {
        const QDomElement element = calculation.firstChildElement(QLatin1String(group));
        if (!element.isNull())
            rebandLimitTexts(element.childNodes(), min, max);
    }
    const QDomElement attenuators = calculation.firstChildElement(QStringLiteral("attenuators"));
    for (QDomNode attenuator = attenuators.firstChild(); !attenuator.isNull(); attenuator = attenuator.nextSibling())
        rebandLimitTexts(attenuator.childNodes(), min, max);
}

// Only texts change, so the node list keeps its length while it is indexed.
void AccuracyTestMaker::rebandLimitTexts(const QDomNodeList& nodes, double min, double max)
{
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomNode node = nodes.item(i);
        if (isLimitText(node))
            setTextOf(node, rebandLimitText(textOf(node), min, max));
    }
}

bool AccuracyTestMaker::isLimitText(const QDomNode& node)
{
    // A flag beside the tables (a grade's "enable") would otherwise be rewritten as an empty
    // table.
    const QString text = textOf(node);
    return node.nodeName() != QLatin1String("name") && (text.isEmpty() || text.contains(QLatin1Char('[')));
}

// Rows 0 to 10 with value 1 and 5 to 20 with value 2, cut at edges 2, 5, 10 and 15, become 2 to 5
// with 1, 5 to 10 with 1 and 2, and 10 to 15 with 2. Overlapping rows therefore give longer rows,
// not repeated ones.
QString AccuracyTestMaker::rebandLimitText(const QString& text, double min, double max)
{
    const QVector<NumberRow> rows = BandRowText::textToNumberRows(text);
    if (rows.isEmpty())
        return QString();
    const QVector<double> edges = collectBandEdges(rows, min, max);
    QStringList texts;
    for (int i = 0; i + 1 < edges.size(); ++i) {
        QStringList numbers{formatNumber(edges.at(i)), formatNumber(edges.at(i + 1))};
        for (const NumberRow& row : rows) {
            if (row.start <= edges.at(i) && edges.at(i + 1) <= row.stop) {
                // The first two numbers of a row are its old start and stop, already replaced by
                // the edges of the piece.
                for (double value : row.numbers.mid(2))
                    numbers.append(formatNumber(value));
            }
        }
        texts.append(QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return texts.join(QLatin1Char(','));
}
