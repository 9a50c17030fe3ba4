#include "AccuracyMeasurementBands.h"

#include "BandRowText.h"
#include "IWaveguidesMaker.h"
#include "WaveguideElements.h"

#include <QDomElement>
#include <QStringList>
#include <QVector>

namespace AccuracyMeasurementBands {

using namespace WaveguideElements;

namespace {

// What one section keeps per band besides MHz: its value paths in the order they are written
// ("a/b" is element b inside element a; neighbouring paths of one parent share it).
struct Section
{
    QString element;
    bool countPoints;
    QStringList values;
};

const QStringList kUncorrected = {QStringLiteral("directivity/specification"),
                                  QStringLiteral("source_match/specification"),
                                  QStringLiteral("load_match/specification")};
const QStringList kS11 = {QStringLiteral("S11_linear/start"), QStringLiteral("S11_linear/stop"),
                          QStringLiteral("S11_linear/step"),  QStringLiteral("S11_log/start"),
                          QStringLiteral("S11_log/stop"),     QStringLiteral("S11_log/step")};

const Section kNoiseFloor{QStringLiteral("noise_floor"), true,
                          {QStringLiteral("ifbw"), QStringLiteral("power"), QStringLiteral("specification")}};
const Section kCalibration{QStringLiteral("calibration"), true, {QStringLiteral("ifbw"), QStringLiteral("power")}};
const Section kUncorrectedParameters{QStringLiteral("uncorrected_parameters"), false, kUncorrected};
const Section kReflection{QStringLiteral("reflection"), false,
                          kS11 + kUncorrected
                              + QStringList{QStringLiteral("reflection_tracking/specification"),
                                            QStringLiteral("phase_reflection")}};
const Section kTransmission{QStringLiteral("transmission"), false,
                            {QStringLiteral("S21_log/start"), QStringLiteral("S21_log/stop"),
                             QStringLiteral("S21_log/step"), QStringLiteral("transmission_tracking/specification"),
                             QStringLiteral("ifbw"), QStringLiteral("phase_transmission")}};
const Section kPavoUncorrectedParameters{QStringLiteral("uncorrected_parameters"), false, kUncorrected.mid(0, 2)};
const Section kPavoReflection{QStringLiteral("reflection"), false,
                              kS11 + kUncorrected.mid(0, 2)
                                  + QStringList{QStringLiteral("reflection_tracking/specification"),
                                                QStringLiteral("phase_reflection")}};

struct SourceBand
{
    double start = 0;
    double stop = 0;
    QVector<double> values;
};

struct Placeholders
{
    double min = 0;
    double max = 0;
};

double readPath(const QDomElement& band, const QString& path)
{
    QDomElement element = band;
    for (const QString& name : path.split(QLatin1Char('/')))
        element = element.firstChildElement(name);
    return IWaveguidesMaker::readNumber(textOf(element));
}

QDomElement bandsOf(const QDomNode& test, const Section& section)
{
    return test.firstChildElement(QStringLiteral("config"))
        .firstChildElement(section.element)
        .firstChildElement(QStringLiteral("bands"));
}

QDomElement createBand(QDomDocument document, const Section& section, double start, double stop, double points,
                       const QVector<double>& values)
{
    QDomElement band = document.createElement(QStringLiteral("band"));
    const QString edges = IWaveguidesMaker::joinNumbers<2>({start, stop});
    band.appendChild(createTextElement(QStringLiteral("MHz"), edges, document));
    if (section.countPoints)
        band.appendChild(createTextElement(QStringLiteral("count_points"), IWaveguidesMaker::formatNumber(points),
                                           document));
    for (int i = 0; i < section.values.size(); ++i) {
        const QStringList path = section.values.at(i).split(QLatin1Char('/'));
        const QString text = IWaveguidesMaker::formatNumber(values.value(i));
        const QDomNode value = createTextElement(path.last(), text, document);
        if (path.size() == 1) {
            band.appendChild(value);
            continue;
        }
        QDomElement parent = band.lastChildElement();
        if (parent.tagName() != path.first())
            parent = band.appendChild(document.createElement(path.first())).toElement();
        parent.appendChild(value);
    }
    return band;
}

// The rewrite every section shares; `placeholders` null where the section keeps "MIN" and
// "MAX" as they are.
void rewriteSection(const QDomNode& test, const Section& section, double min, double max,
                    const Placeholders* placeholders, double pointsPerBand)
{
    QDomElement bands = bandsOf(test, section);
    if (bands.isNull())
        return;
    if (placeholders)
        replaceMinMaxInMhz(bands, placeholders->min, placeholders->max);

    // Only elements are bands: a comment or white space between them is dropped below with
    // the rest, but never read as a band of zeros.
    QVector<SourceBand> sources;
    for (QDomElement band = bands.firstChildElement(); !band.isNull(); band = band.nextSiblingElement()) {
        const QStringList edges = textOf(band.firstChildElement()).split(QLatin1Char(','));
        SourceBand source;
        source.start = IWaveguidesMaker::readNumber(edges.value(0));
        source.stop = IWaveguidesMaker::readNumber(edges.value(1));
        for (const QString& path : section.values)
            source.values.append(readPath(band, path));
        sources.append(source);
    }
    const QVector<BandPiece<SourceBand>> pieces = BandRowText::recut(sources, min, max);

    removeAllNodes(bands.childNodes());
    for (const BandPiece<SourceBand>& piece : pieces)
        bands.appendChild(
            createBand(test.ownerDocument(), section, piece.start, piece.stop, pointsPerBand, piece.source->values));
}

void rewriteCountSourcePort(const QDomNode& test)
{
    QDomNode value = test.firstChildElement(QStringLiteral("config"))
                         .firstChildElement(QStringLiteral("uncorrected_parameters"))
                         .firstChildElement(QStringLiteral("count_source_port"))
                         .firstChild();
    if (!value.isNull())
        value.setNodeValue(IWaveguidesMaker::formatNumber(IWaveguidesMaker::readNumber(value.nodeValue())));
}

double pointsPerBand(const QDomNode& test)
{
    const QDomElement points = test.firstChildElement(QStringLiteral("waveguide_config"))
                                   .firstChildElement(QStringLiteral("calibration_band_points_unique"));
    return IWaveguidesMaker::readNumber(textOf(points));
}

} // namespace

void rewriteNoiseFloorBands(const QDomNode& test, double min, double max, double pointsPerBand)
{
    rewriteSection(test, kNoiseFloor, min, max, nullptr, pointsPerBand);
}

void rewriteCalibrationBands(const QDomNode& test, double min, double max, double placeholderMin,
                             double placeholderMax, double pointsPerBand)
{
    const Placeholders placeholders{placeholderMin, placeholderMax};
    rewriteSection(test, kCalibration, min, max, &placeholders, pointsPerBand);
}

void rewriteUncorrectedParametersBands(const QDomNode& test, double min, double max)
{
    rewriteSection(test, kUncorrectedParameters, min, max, nullptr, 0);
    rewriteCountSourcePort(test);
}

void rewriteReflectionBands(const QDomNode& test, double min, double max)
{
    rewriteSection(test, kReflection, min, max, nullptr, 0);
}

void rewriteTransmissionBands(const QDomNode& test, double min, double max)
{
    rewriteSection(test, kTransmission, min, max, nullptr, 0);
}

void rewritePavoUncorrectedParametersBands(const QDomNode& test, double min, double max, double placeholderMin,
                                           double placeholderMax)
{
    const Placeholders placeholders{placeholderMin, placeholderMax};
    rewriteSection(test, kPavoUncorrectedParameters, min, max, &placeholders, 0);
    rewriteCountSourcePort(test);
}

void rewritePavoReflectionBands(const QDomNode& test, double min, double max, double placeholderMin,
                                double placeholderMax)
{
    const Placeholders placeholders{placeholderMin, placeholderMax};
    rewriteSection(test, kPavoReflection, min, max, &placeholders, 0);
}

void rewriteAccuracyMeasurementBands(const QDomNode& test, double min, double max)
{
    const double points = pointsPerBand(test);
    // "MIN,MAX" of a calibration band is the test's own range, and without one the
    // waveguide's: read as 0 it would cover nothing, and the band would silently take the
    // settings of another.
    const QDomNode minFreq = configValueNode(test, QStringLiteral("min_freq"));
    const QDomNode maxFreq = configValueNode(test, QStringLiteral("max_freq"));
    const double placeholderMin = minFreq.isNull() ? min : IWaveguidesMaker::readNumber(minFreq.nodeValue());
    const double placeholderMax = maxFreq.isNull() ? max : IWaveguidesMaker::readNumber(maxFreq.nodeValue());

    rewriteNoiseFloorBands(test, min, max, points);
    rewriteCalibrationBands(test, min, max, placeholderMin, placeholderMax, points);
    rewriteUncorrectedParametersBands(test, min, max);
    rewriteReflectionBands(test, min, max);
    rewriteTransmissionBands(test, min, max);
}

void rewriteAccuracyMeasurementPavoBands(const QDomNode& test, double min, double max)
{
    const double minFreq = IWaveguidesMaker::readNumber(configValueNode(test, QStringLiteral("min_freq")).nodeValue());
    const double maxFreq = IWaveguidesMaker::readNumber(configValueNode(test, QStringLiteral("max_freq")).nodeValue());
    const double points = pointsPerBand(test);
    rewriteCalibrationBands(test, min, max, minFreq, maxFreq, points);
    rewritePavoUncorrectedParametersBands(test, min, max, minFreq, maxFreq);
    rewritePavoReflectionBands(test, min, max, minFreq, maxFreq);
}

void rewriteAccuracyMeasurementTest(QDomDocument& config, QDomDocument& analyzerConfig, const QString& idd,
                                    const QString& key, bool pavo)
{
    const auto find = [&idd, &key](const QDomDocument& document) {
        return key.isEmpty() ? findTestNode(document, idd) : findTestNodeByKey(document, idd, key);
    };
    const QDomNode testA = find(config);
    if (testA.isNull())
        return;
    const QDomNode testB = find(analyzerConfig);
    replaceConfig(testA, testB);
    replaceInstructionName(testA, testB);
    const double min = readWaveguideMin(config);
    const double max = readWaveguideMax(config);
    if (pavo)
        rewriteAccuracyMeasurementPavoBands(testA, min, max);
    else
        rewriteAccuracyMeasurementBands(testA, min, max);
    removeWaveguideConfig(testA);
}

} // namespace AccuracyMeasurementBands
