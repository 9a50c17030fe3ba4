/*
 * Turns a list of band elements into Band values, cuts them to a new frequency range and builds
 * fresh elements from the pieces. The Layout passed in names the child elements for edges and
 * settings, so reading and writing use the same paths. rewrite chains the three steps; values stay
 * in layout order throughout, matched to their paths by index alone.
 */
#include "BandList.h"

#include "BandRowText.h"
#include "IWaveguidesMaker.h"
#include "WaveguideElements.h"

namespace BandList {

namespace {

// Follows the path one child at a time. A missing step yields a null element, and further steps
// from it stay null, so the loop needs no check of its own.
QDomElement elementAt(const QDomElement& band, const QString& path)
{
    QDomElement element = band;
    for (const QString& name : path.split(QLatin1Char('/')))
        element = element.firstChildElement(name);
    return element;
}

double readPath(const QDomElement& band, const QString& path)
{
    return IWaveguidesMaker::readNumber(WaveguideElements::textOf(elementAt(band, path)));
}

QDomElement edgesElement(const QDomElement& band, const QString& name)
{
    for (QDomElement child = band.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return band.firstChildElement();
}

} // namespace

QVector<Band> read(const QDomElement& list, const Layout& layout)
{
    QVector<Band> bands;
    for (QDomElement element = list.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        Band band;
        if (layout.edges.size() == 2) {
            band.start = readPath(element, layout.edges.at(0));
            band.stop = readPath(element, layout.edges.at(1));
        } else {
            QString text = WaveguideElements::textOf(edgesElement(element, layout.edges.value(0)));
            for (const QChar c : {QLatin1Char(' '), QLatin1Char('"'), QLatin1Char('['), QLatin1Char(']')})
                text.remove(c);
            // Text without a comma has no second part; value(1) then gives an empty string, which
            // readNumber turns into 0.
            const QStringList edges = text.split(QLatin1Char(','));
            band.start = IWaveguidesMaker::readNumber(edges.value(0));
            band.stop = IWaveguidesMaker::readNumber(edges.value(1));
        }
        for (const QString& path : layout.values)
            band.values.append(readPath(element, path));
        bands.append(band);
    }
    return bands;
}

QVector<Band> cut(const QVector<Band>& bands, double min, double max, double points)
{
    QVector<Band> pieces;
    // Each source points into the bands passed in, so the values are copied out here. Bands 0-10
    // and 5-20 cut to 2-15 give 2-5 with the first band's values, then 5-10 and 10-15 with the
    // second's.
    for (const BandPiece<Band>& piece : BandRowText::recut(bands, min, max))
        pieces.append({piece.start, piece.stop, points, piece.source->values});
    return pieces;
}

QDomElement create(QDomDocument document, const Layout& layout, const Band& band)
{
    const auto formatNumber = &IWaveguidesMaker::formatNumber;
    QVector<QPair<QString, QString>> leaves;
    if (layout.edges.size() == 2) {
        leaves.append({layout.edges.at(0), formatNumber(band.start)});
        leaves.append({layout.edges.at(1), formatNumber(band.stop)});
    } else {
        leaves.append({layout.edges.value(0), IWaveguidesMaker::joinNumbers<2>({band.start, band.stop})});
    }
    if (layout.countPoints)
        leaves.append({QStringLiteral("count_points"), formatNumber(band.points)});
    // A band with fewer values than the layout has paths gets 0 for the rest.
    for (int i = 0; i < layout.values.size(); ++i)
        leaves.append({layout.values.at(i), formatNumber(band.values.value(i))});

    QDomElement element = document.createElement(QStringLiteral("band"));
    for (const auto& leaf : leaves) {
        const QStringList path = leaf.first.split(QLatin1Char('/'));
        const QDomNode value = WaveguideElements::createTextElement(path.last(), leaf.second, document);
        if (path.size() == 1) {
            element.appendChild(value);
            continue;
        }
        // Only the last child is compared, so the paths a/x, a/y share one parent a, while a/x,
        // b/x, a/y would create a second a.
        QDomElement parent = element.lastChildElement();
        if (parent.tagName() != path.first())
            parent = element.appendChild(document.createElement(path.first())).toElement();
        parent.appendChild(value);
    }
    return element;
}

void write(const QDomElement& list, const Layout& layout, const QVector<Band>& bands)
{
    if (list.isNull())
        return;
    WaveguideElements::removeAllNodes(list.childNodes());
    QDomElement parent = list;
    for (const Band& band : bands)
        parent.appendChild(create(list.ownerDocument(), layout, band));
}

QVector<Band> rewrite(const QDomElement& list, const Layout& layout, double min, double max, double points)
{
    if (list.isNull())
        return {};
    // The pieces hold their own numbers by now, so write can clear the old elements they came
    // from.
    const QVector<Band> pieces = cut(read(list, layout), min, max, points);
    write(list, layout, pieces);
    return pieces;
}

} // namespace BandList
