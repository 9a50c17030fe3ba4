#include "WaveguideRanges.h"

#include "XmlLoader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>

#include <cmath>

namespace {

// Waveguide band edges are given in GHz; an analyzer's range in whole hertz.
constexpr double kHertzPerGigahertz = 1e9;

} // namespace

QVector<WaveguideRange> WaveguideRanges::read(QIODevice& file)
{
    QDomDocument document;
    // A file that is not well-formed or nests too deep lists nothing; the loader logs why.
    if (file.isOpen() || file.open(QIODevice::ReadOnly))
        Tools::XmlLoader::setContent(document, file, false);
    return read(document);
}

QVector<WaveguideRange> WaveguideRanges::read(const QDomDocument& document)
{
    const QDomElement ranges = document.documentElement().firstChildElement(QStringLiteral("WaveguidesRanges"));
    // Edges in whole hertz: 1.001 GHz must equal an analyzer limit of 1001000000 Hz, which the
    // product 1.001 * 1e9 misses by a fraction.
    const auto hertz = [](const QDomElement& entry, const QString& edge) {
        return std::round(entry.firstChildElement(edge).text().toDouble() * kHertzPerGigahertz);
    };
    QVector<WaveguideRange> result;
    for (QDomElement entry = ranges.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        WaveguideRange range;
        range.tag = entry.tagName();
        range.name = QString(range.tag).remove(QStringLiteral("WGFlag"));
        range.startHz = hertz(entry, QStringLiteral("start"));
        range.stopHz = hertz(entry, QStringLiteral("stop"));
        result.append(range);
    }
    return result;
}

QStringList WaveguideRanges::supported(const QVector<WaveguideRange>& ranges, double minHz, double maxHz)
{
    QStringList names;
    for (const WaveguideRange& range : ranges) {
        if (minHz <= range.startHz && range.stopHz <= maxHz)
            names.append(range.name);
    }
    return names;
}
