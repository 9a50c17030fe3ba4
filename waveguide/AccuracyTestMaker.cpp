#include "AccuracyTestMaker.h"

#include "BandList.h"
#include "BandRowText.h"
#include "WaveguideElements.h"

#include <QDomElement>
#include <QStringList>
#include <QVector>

using namespace WaveguideElements;

namespace {

struct ValueRow
{
    double start = 0;
    double stop = 0;
    QVector<double> values;
};

QDomElement configChild(const QDomNode& test, const char* name)
{
    return test.firstChildElement(QStringLiteral("config")).firstChildElement(QLatin1String(name));
}

double configNumber(const QDomNode& test, const char* name)
{
    return IWaveguidesMaker::readNumber(textOf(configChild(test, name)));
}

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
    resolveAccuracyTestPlaceholders(testA);
    configValueNode(testA, QStringLiteral("min_freq")).setNodeValue(formatNumber(min));
    configValueNode(testA, QStringLiteral("max_freq")).setNodeValue(formatNumber(max));
    rewriteAccuracyTestMeasurementBands(testA, min, max);
    rewriteAccuracyTestCalculation(testA, min, max);
    removeWaveguideConfig(testA);
}

void AccuracyTestMaker::resolveAccuracyTestPlaceholders(const QDomNode& test)
{
    const double oldMin = configNumber(test, "min_freq");
    const double oldMax = configNumber(test, "max_freq");
    const QDomElement measurement = configChild(test, "measurement");
    for (QDomNode band = measurement.firstChild(); !band.isNull(); band = band.nextSibling())
        resolveText(band.firstChildElement(QStringLiteral("MHz")), oldMin, oldMax);

    const QDomElement calculation = configChild(test, "calculation");
    for (QDomNode group = calculation.firstChild(); !group.isNull(); group = group.nextSibling()) {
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

void AccuracyTestMaker::rewriteAccuracyTestMeasurementBands(const QDomNode& test, double min, double max)
{
    const QDomElement measurement = configChild(test, "measurement");
    if (measurement.isNull())
        return;
    const double points = readNumber(textOf(test.firstChildElement(QStringLiteral("waveguide_config"))
                                                .firstChildElement(QStringLiteral("measurement_band_points_unique"))));
    const BandList::Layout edgesOnly{{QStringLiteral("MHz")}, false, {}};
    const QVector<BandList::Band> ranges = BandList::read(measurement, edgesOnly);
    const QVector<double> edges = collectBandEdges(ranges, min, max);

    // Only elements are bands; a piece inside two overlapping bands is copied from each.
    QVector<QDomNode> copies;
    int index = 0;
    for (QDomElement band = measurement.firstChildElement(); !band.isNull(); band = band.nextSiblingElement()) {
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
    removeAllNodes(measurement.childNodes());
    QDomElement list = measurement;
    for (const QDomNode& copy : copies)
        list.appendChild(copy);
}

void AccuracyTestMaker::rewriteAccuracyTestCalculation(const QDomNode& test, double min, double max)
{
    const QDomElement calculation = configChild(test, "calculation");
    for (const char* group : {"uncorrected", "stabilities", "compression", "shorts"}) {
        const QDomElement element = calculation.firstChildElement(QLatin1String(group));
        if (!element.isNull())
            rebandLimitTexts(element.childNodes(), min, max);
    }
    const QDomElement attenuators = calculation.firstChildElement(QStringLiteral("attenuators"));
    for (QDomNode attenuator = attenuators.firstChild(); !attenuator.isNull(); attenuator = attenuator.nextSibling())
        rebandLimitTexts(attenuator.childNodes(), min, max);
}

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

QString AccuracyTestMaker::rebandLimitText(const QString& text, double min, double max)
{
    QVector<ValueRow> rows;
    for (const QVector<double>& numbers : BandRowText::textToNumberRows(text))
        rows.append({numbers.value(0), numbers.value(1), numbers.mid(2)});
    if (rows.isEmpty())
        return QString();
    const QVector<double> edges = collectBandEdges(rows, min, max);
    QStringList texts;
    for (int i = 0; i + 1 < edges.size(); ++i) {
        QStringList numbers{formatNumber(edges.at(i)), formatNumber(edges.at(i + 1))};
        for (const ValueRow& row : rows) {
            if (row.start <= edges.at(i) && edges.at(i + 1) <= row.stop) {
                for (double value : row.values)
                    numbers.append(formatNumber(value));
            }
        }
        texts.append(QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return texts.join(QLatin1Char(','));
}
