/*
 * Extracts from the parsed waveguides XML a waveguide's band in MHz and the calibration-kit values
 * for a given band. For the kit values, calKitItems first collects the items of a device's list
 * together with their edges; buildWaveguideCalKitData then cuts the band at those edges, picks one
 * item for each sub-band and hands the rows to bandRowsToText. The functions keep no state between
 * calls, and missing elements lead to empty results, not to errors.
 */
#include "WaveguidesFile.h"

#include "IWaveguidesMaker.h"
#include "WaveguideElements.h"
#include "WaveguideRanges.h"

#include <QDomNamedNodeMap>
#include <QStringList>

namespace WaveguidesFile {

namespace {

constexpr double kHertzPerMegahertz = 1e6;

// One calibration-kit item: its range and its values in document order.
struct CalKitItem
{
    double start = 0;
    double stop = 0;
    QVector<double> values;
};

// Returns the items of the chosen list and appends their distinct edges to `edges`, in order of
// appearance and unsorted. What `edges` already holds stays in it.
QVector<CalKitItem> calKitItems(const QDomDocument& waveguides, const QString& device, QVector<double>& edges)
{
    const QDomElement ranges = waveguides.documentElement().firstChildElement(QStringLiteral("FrequencyRanges"));
    // General is the fallback and is overridden when a child carries the device's name; of several
    // such children the last one counts. If neither exists, the list stays null and the loop below
    // yields no items.
    QDomElement list = ranges.firstChildElement(QStringLiteral("General"));
    for (QDomElement child = ranges.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == device)
            list = child;
    }
    const auto addEdge = [&edges](double edge) {
        if (!edges.contains(edge))
            edges.append(edge);
    };
    QVector<CalKitItem> items;
    // Elements only: a comment beside the items or values is not one of them.
    for (QDomElement element = list.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QString name = attributes.item(i).nodeName();
            // Edges come from attributes that are present, so an item without a start or stop adds
            // no cut point for it.
            if (name == QLatin1String("start") || name == QLatin1String("stop"))
                addEdge(IWaveguidesMaker::readNumber(attributes.item(i).nodeValue()));
        }
        CalKitItem item;
        item.start = IWaveguidesMaker::readNumber(element.attribute(QStringLiteral("start")));
        item.stop = IWaveguidesMaker::readNumber(element.attribute(QStringLiteral("stop")));
        for (QDomElement value = element.firstChildElement(); !value.isNull(); value = value.nextSiblingElement())
            item.values.append(IWaveguidesMaker::readNumber(WaveguideElements::textOf(value)));
        items.append(item);
    }
    return items;
}

} // namespace

QVector<double> readWaveguideRange(const QDomElement& mainA, const QDomDocument& waveguides)
{
    const QString model = WaveguideElements::textOf(
        mainA.firstChildElement(QStringLiteral("device_info")).firstChildElement(QStringLiteral("model")));
    // Stays empty without a match and grows by two numbers for each match, so entries that repeat
    // a model give four or more.
    QVector<double> range;
    // The edges as whole hertz, as the start screen compares them, so that 8.2 GHz is 8200 MHz
    // exactly and meets a calibration-kit edge written 8200.
    for (const WaveguideRange& entry : WaveguideRanges::read(waveguides)) {
        if (entry.name == model)
            range << entry.startHz / kHertzPerMegahertz << entry.stopHz / kHertzPerMegahertz;
    }
    return range;
}

QString buildWaveguideCalKitData(const QDomDocument& waveguides, const QString& device, double min, double max)
{
    QVector<double> edges;
    const QVector<CalKitItem> items = calKitItems(waveguides, device, edges);
    // The band's own ends are cut points too, so the first and last rows can begin or end inside
    // an item.
    for (double edge : {min, max}) {
        if (!edges.contains(edge))
            edges.append(edge);
    }
    IWaveguidesMaker::sortBetween(min, max, edges);

    QVector<QVector<double>> rows;
    // Neighbouring edges form the sub-bands, which needs them in ascending order. With items 8200
    // to 10000 and 10000 to 12400 and a band of 9000 to 11000, the edges 9000, 10000, 11000 give
    // the rows 9000 to 10000 and 10000 to 11000. A single edge, as when min equals max, gives no
    // row.
    for (int i = 0; i + 1 < edges.size(); ++i) {
        const double lo = edges.at(i);
        const double hi = edges.at(i + 1);
        // Where items overlap, the later item in the file holds for the sub-band.
        const CalKitItem* covering = nullptr;
        for (const CalKitItem& item : items) {
            if (item.start <= lo && hi <= item.stop)
                covering = &item;
        }
        // The pointer refers into `items`, which must stay unchanged while it is used.
        if (covering)
            rows.append(QVector<double>{lo, hi} + covering->values);
    }
    return bandRowsToText(rows);
}

QString bandRowsToText(const QVector<QVector<double>>& rows)
{
    QStringList texts;
    for (const QVector<double>& row : rows) {
        QStringList numbers;
        for (double value : row)
            numbers.append(IWaveguidesMaker::formatNumber(value));
        texts.append(QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace WaveguidesFile
