/*
 * Rebuilds the magnitude, phase and coefficient lists of a reflection test for the waveguide band.
 * rewriteConfig reads the old elements into records, cuts those, empties the three containers and
 * fills them with new elements. Reading has to be finished before the containers are emptied,
 * since the records are then the sole source. A magnitude band and its coefficients travel in one
 * record, which keeps the two lists in step after bands are split or dropped.
 */
#include "ReflectionCoeffMaker.h"

#include "BandRowText.h"
#include "WaveguideElements.h"

#include <QDomElement>
#include <QStringList>

#include <tuple>

using namespace WaveguideElements;

namespace {

const QString kBand = QStringLiteral("band");

// An empty name matches elements of whatever name. Text and comment nodes are not elements, so
// positions in the result count elements alone.
QVector<QDomElement> childElements(const QDomElement& parent, const QString& name = QString())
{
    QVector<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        children.append(child);
    return children;
}

// Start and stop of a band's first child's text "start,stop".
std::pair<double, double> readEdges(const QVector<QDomElement>& children)
{
    // value() gives an empty string for a missing part, so a band without children or without a
    // comma causes no out-of-range access.
    const QStringList parts = children.isEmpty() ? QStringList() : textOf(children.first()).split(QLatin1Char(','));
    return {IWaveguidesMaker::readNumber(parts.value(0)), IWaveguidesMaker::readNumber(parts.value(1))};
}

template<std::size_t N>
std::array<QString, N> readLevels(const QVector<QDomElement>& children)
{
    std::array<QString, N> levels;
    // Child 0 holds the edges, so the levels start at child 1; with N = 3 they are children 1, 2
    // and 3. A missing child gives a null element.
    for (std::size_t i = 0; i < N; ++i)
        levels[i] = textOf(children.value(int(i) + 1));
    return levels;
}

QDomElement createBand(QDomDocument& document, const QStringList& names)
{
    QDomElement band = document.createElement(kBand);
    // The text "data" is a filler that setChildTexts overwrites in rewriteConfig.
    for (const QString& name : names)
        band.appendChild(createTextElement(name, QStringLiteral("data"), document));
    return band;
}

QString edgesText(double start, double stop)
{
    return IWaveguidesMaker::joinNumbers<2>({start, stop});
}

// Writes `texts` into the children of `element`, in order.
void setChildTexts(const QDomElement& element, const QStringList& texts)
{
    // Matching is by position, not by name, so the texts must follow the order in which createBand
    // was given the child names.
    QDomElement child = element.firstChildElement();
    for (const QString& text : texts) {
        setTextOf(child, text);
        child = child.nextSiblingElement();
    }
}

// The source of a piece may be a band that is merely carried on, so its edges decide. For a source
// of 100 to 200, a piece 150 to 200 is covered and a piece 200 to 250 is not.
template<typename Band>
bool covered(const BandPiece<Band>& piece)
{
    return piece.source->start <= piece.start && piece.stop <= piece.source->stop;
}

} // namespace

ReflectionCoeffMaker::~ReflectionCoeffMaker() = default;

void ReflectionCoeffMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, QStringLiteral("ReflCoeffMagPhAcc"));
    // New elements are created in the same document that the waveguide range is read from.
    rewriteConfig(testA, config, readWaveguideMin(config), readWaveguideMax(config));
}

QVector<ReflectionCoeffMaker::MagnitudeBand>
ReflectionCoeffMaker::readMagnitudeBands(const QVector<QDomElement>& bands, const QVector<QDomElement>& coefficients)
{
    QVector<MagnitudeBand> records;
    for (int i = 0; i < bands.size(); ++i) {
        const QVector<QDomElement> children = childElements(bands.at(i));
        MagnitudeBand record;
        std::tie(record.start, record.stop) = readEdges(children);
        record.levels = readLevels<3>(children);
        // Coefficients are found by the band's index. Past the end of the list value() gives a
        // null element, and the four reads below then work on empty elements.
        const QDomElement coefficient = coefficients.value(i);
        const auto read = [&coefficient](const char* name) {
            return readNumber(textOf(coefficient.firstChildElement(QLatin1String(name))));
        };
        record.Ed = read("Ed");
        record.Er = read("Er");
        record.Es = read("Es");
        record.El = read("El");
        records.append(record);
    }
    return records;
}

QVector<ReflectionCoeffMaker::PhaseBand> ReflectionCoeffMaker::readPhaseBands(const QVector<QDomElement>& bands)
{
    QVector<PhaseBand> records;
    for (const QDomElement& band : bands) {
        const QVector<QDomElement> children = childElements(band);
        PhaseBand record;
        std::tie(record.start, record.stop) = readEdges(children);
        // Phase bands have two levels and no coefficients, so their index does not matter.
        record.levels = readLevels<2>(children);
        records.append(record);
    }
    return records;
}

QVector<ReflectionCoeffMaker::MagnitudeBand>
ReflectionCoeffMaker::recutMagnitudeBands(const QVector<QDomElement>& bands, const QVector<QDomElement>& coefficients,
                                          double min, double max)
{
    // Must outlive the loop below, because the source of each piece points to a record in this
    // list.
    const QVector<MagnitudeBand> old = readMagnitudeBands(bands, coefficients);
    QVector<MagnitudeBand> cut;
    for (const BandPiece<MagnitudeBand>& piece : BandRowText::recut(old, min, max)) {
        // Starts from a full copy so that the coefficients come along; the edges are then
        // replaced.
        MagnitudeBand record = *piece.source;
        record.start = piece.start;
        record.stop = piece.stop;
        // Just the levels are cleared. With old bands 100 to 200 and 300 to 400, the new piece 200
        // to 300 has empty levels but the coefficients of the first band.
        if (!covered(piece))
            record.levels = {};
        cut.append(record);
    }
    return cut;
}

QVector<ReflectionCoeffMaker::PhaseBand> ReflectionCoeffMaker::recutPhaseBands(const QVector<QDomElement>& bands,
                                                                               double min, double max)
{
    const QVector<PhaseBand> old = readPhaseBands(bands);
    QVector<PhaseBand> cut;
    // The same rule for phase: an uncovered piece keeps its place in the list with empty level
    // texts.
    for (const BandPiece<PhaseBand>& piece : BandRowText::recut(old, min, max))
        cut.append({piece.start, piece.stop, covered(piece) ? piece.source->levels : std::array<QString, 2>{}});
    return cut;
}

void ReflectionCoeffMaker::rewriteConfig(const QDomNode& testA, QDomDocument& document, double min, double max)
{
    const QDomElement config = testA.firstChildElement(QStringLiteral("config"));
    QDomElement magnitude = config.firstChildElement(QStringLiteral("magnitude_bands"));
    QDomElement phase = config.firstChildElement(QStringLiteral("phase_bands"));
    QDomElement coefficients = config.firstChildElement(QStringLiteral("calibration_coefficients"));

    // Both lists go in together because the records pair them by index.
    const QVector<MagnitudeBand> magnitudeBands
        = recutMagnitudeBands(childElements(magnitude, kBand), childElements(coefficients), min, max);
    const QVector<PhaseBand> phaseBands = recutPhaseBands(childElements(phase, kBand), min, max);

    // Everything goes, comments and white space included.
    removeAllNodes(magnitude.childNodes());
    // The cut records hold copies of the texts and numbers, so they stay valid when the old nodes
    // go.
    removeAllNodes(phase.childNodes());
    removeAllNodes(coefficients.childNodes());

    // Appending one element to each container per record keeps equal indexes belonging together.
    for (const MagnitudeBand& band : magnitudeBands) {
        QDomElement bandElement = createMagnitudeBandElement(document);
        setChildTexts(bandElement, {edgesText(band.start, band.stop), band.levels[0], band.levels[1], band.levels[2]});
        magnitude.appendChild(bandElement);
        QDomElement coefficientElement = createCoefficientsElement(document);
        // Coefficients were parsed to numbers and are formatted anew, so their spelling can differ
        // from the old text; level texts are written unchanged.
        setChildTexts(coefficientElement, {formatNumber(band.Ed), formatNumber(band.Er), formatNumber(band.Es),
                                           formatNumber(band.El)});
        coefficients.appendChild(coefficientElement);
    }
    for (const PhaseBand& band : phaseBands) {
        QDomElement bandElement = createPhaseBandElement(document);
        setChildTexts(bandElement, {edgesText(band.start, band.stop), band.levels[0], band.levels[1]});
        phase.appendChild(bandElement);
    }
}

QDomElement ReflectionCoeffMaker::createMagnitudeBandElement(QDomDocument& document)
{
    // The three dB children match the three levels of MagnitudeBand, after the MHz child for the
    // edges.
    return createBand(document, {QStringLiteral("MHz"), QStringLiteral("dB"), QStringLiteral("dB"),
                                 QStringLiteral("dB")});
}

QDomElement ReflectionCoeffMaker::createPhaseBandElement(QDomDocument& document)
{
    return createBand(document, {QStringLiteral("MHz"), QStringLiteral("dB"), QStringLiteral("dB")});
}

QDomElement ReflectionCoeffMaker::createCoefficientsElement(QDomDocument& document)
{
    // The element itself is named "band" like the others. Reading finds it again because
    // coefficient elements are collected without a name filter.
    return createBand(document, {QStringLiteral("Ed"), QStringLiteral("Er"), QStringLiteral("Es"),
                                 QStringLiteral("El")});
}
