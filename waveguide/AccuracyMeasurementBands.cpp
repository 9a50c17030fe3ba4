/*
 * Cuts the per-frequency band lists of an accuracy-measurement test down to the waveguide band.
 * Each list is described by a constant Section, which names the config child it sits in and the
 * values its bands carry, and rewriteSection does the same work for all of them: find the list,
 * resolve placeholders where asked, rebuild it through BandList. rewriteAccuracyMeasurementTest is
 * the whole run: it takes the test over from the analyzer, rewrites the sections of one of two
 * families, and drops waveguide_config last, because the point count for new bands is read from
 * there.
 */
#include "AccuracyMeasurementBands.h"

#include "BandList.h"
#include "IWaveguidesMaker.h"
#include "WaveguideElements.h"

#include <QDomElement>
#include <QStringList>
#include <QVector>

namespace AccuracyMeasurementBands {

using namespace WaveguideElements;

namespace {

// What one section keeps per band besides MHz, in the order it is written.
struct Section
{
    // Name of the child of config that holds the `bands` list.
    QString element;
    BandList::Layout layout;
};

// Builds a Section whose range is read from "MHz"; countPoints tells whether its bands carry a
// count_points element.
Section section(const char* element, bool countPoints, const QStringList& values)
{
    return {QLatin1String(element), {{QStringLiteral("MHz")}, countPoints, values}};
}

// Shared by several sections below. Constants of one source file are initialised from top to
// bottom, so this list and kS11 must stay above the sections built from them. The order matters
// too: the Pavo sections take the first two entries by position.
const QStringList kUncorrected = {QStringLiteral("directivity/specification"),
                                  QStringLiteral("source_match/specification"),
                                  QStringLiteral("load_match/specification")};
const QStringList kS11 = {QStringLiteral("S11_linear/start"), QStringLiteral("S11_linear/stop"),
                          QStringLiteral("S11_linear/step"),  QStringLiteral("S11_log/start"),
                          QStringLiteral("S11_log/stop"),     QStringLiteral("S11_log/step")};

const Section kNoiseFloor = section("noise_floor", true,
                                    {QStringLiteral("ifbw"), QStringLiteral("power"), QStringLiteral("specification")});
const Section kCalibration = section("calibration", true, {QStringLiteral("ifbw"), QStringLiteral("power")});
const Section kUncorrectedParameters = section("uncorrected_parameters", false, kUncorrected);
// Eleven values per band, in writing order: six S11 limits, three uncorrected ones, then tracking
// and phase.
const Section kReflection = section("reflection", false,
                                    kS11 + kUncorrected
                                        + QStringList{QStringLiteral("reflection_tracking/specification"),
                                                      QStringLiteral("phase_reflection")});
const Section kTransmission = section("transmission", false,
                                      {QStringLiteral("S21_log/start"), QStringLiteral("S21_log/stop"),
                                       QStringLiteral("S21_log/step"), QStringLiteral("transmission_tracking/specification"),
                                       QStringLiteral("ifbw"), QStringLiteral("phase_transmission")});
// mid(0, 2) keeps directivity and source_match and drops load_match, so a Pavo band is rebuilt
// without a load_match value.
const Section kPavoUncorrectedParameters = section("uncorrected_parameters", false, kUncorrected.mid(0, 2));
const Section kPavoReflection = section("reflection", false,
                                        kS11 + kUncorrected.mid(0, 2)
                                            + QStringList{QStringLiteral("reflection_tracking/specification"),
                                                          QStringLiteral("phase_reflection")});

// The frequencies that "MIN" and "MAX" stand for. They are kept apart from the min and max of the
// cut, since the test's own range may differ from the waveguide band.
struct Placeholders
{
    double min = 0;
    double max = 0;
};

// A missing element at any step gives a null element, and looking up a child of that gives null
// again, so the caller needs only one check at the end.
QDomElement bandsOf(const QDomNode& test, const Section& section)
{
    return test.firstChildElement(QStringLiteral("config"))
        .firstChildElement(section.element)
        .firstChildElement(QStringLiteral("bands"));
}

// The rewrite every section shares; `placeholders` null where the section keeps "MIN" and
// "MAX" as they are.
void rewriteSection(const QDomNode& test, const Section& section, double min, double max,
                    const Placeholders* placeholders, double pointsPerBand)
{
    const QDomElement bands = bandsOf(test, section);
    if (bands.isNull())
        return;
    // Must come before the rewrite, which reads the edges as numbers: an unresolved "MIN" would
    // count as 0.
    if (placeholders)
        replaceMinMaxInMhz(bands, placeholders->min, placeholders->max);
    // With old bands 10 to 20 and 20 to 40 and a cut to 15 to 30, the new bands are 15 to 20 with
    // the first one's values and 20 to 30 with the second's.
    BandList::rewrite(bands, section.layout, min, max, pointsPerBand);
}

// Changes the text node inside count_source_port in place; when the element is missing or empty
// there is no such node and nothing is written.
void rewriteCountSourcePort(const QDomNode& test)
{
    QDomNode value = test.firstChildElement(QStringLiteral("config"))
                         .firstChildElement(QStringLiteral("uncorrected_parameters"))
                         .firstChildElement(QStringLiteral("count_source_port"))
                         .firstChild();
    if (!value.isNull())
        value.setNodeValue(IWaveguidesMaker::formatNumber(IWaveguidesMaker::readNumber(value.nodeValue())));
}

// One count serves every rebuilt band of a section. It has to be read before waveguide_config is
// removed from the test.
double pointsPerBand(const QDomNode& test)
{
    return readWaveguideConfigNumber(test, QStringLiteral("calibration_band_points_unique"));
}

} // namespace

void rewriteNoiseFloorBands(const QDomNode& test, double min, double max, double pointsPerBand)
{
    rewriteSection(test, kNoiseFloor, min, max, nullptr, pointsPerBand);
}

// Two ranges are at work: a "MIN,MAX" band with placeholders 10 and 50 first becomes 10 to 50, and
// a cut to 20 to 30 then leaves 20 to 30.
void rewriteCalibrationBands(const QDomNode& test, double min, double max, double placeholderMin,
                             double placeholderMax, double pointsPerBand)
{
    const Placeholders placeholders{placeholderMin, placeholderMax};
    rewriteSection(test, kCalibration, min, max, &placeholders, pointsPerBand);
}

// The point count is passed as 0 because this section's layout has no count_points; the same holds
// for reflection and transmission.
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

// All three sections resolve "MIN" and "MAX" here, while the other family does so for calibration
// only. Noise floor and transmission are not touched.
void rewriteAccuracyMeasurementPavoBands(const QDomNode& test, double min, double max)
{
    const double minFreq = readConfigNumber(test, QStringLiteral("min_freq"));
    const double maxFreq = readConfigNumber(test, QStringLiteral("max_freq"));
    const double points = pointsPerBand(test);
    rewriteCalibrationBands(test, min, max, minFreq, maxFreq, points);
    rewritePavoUncorrectedParametersBands(test, min, max, minFreq, maxFreq);
    rewritePavoReflectionBands(test, min, max, minFreq, maxFreq);
}

// The band comes from `config`, not from the analyzer. When no test could be taken over, the
// function returns before any band is cut.
void rewriteAccuracyMeasurementTest(QDomDocument& config, QDomDocument& analyzerConfig, const QString& idd,
                                    const QString& key, bool pavo)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, idd, key);
    if (testA.isNull())
        return;
    const double min = readWaveguideMin(config);
    const double max = readWaveguideMax(config);
    if (pavo)
        rewriteAccuracyMeasurementPavoBands(testA, min, max);
    else
        rewriteAccuracyMeasurementBands(testA, min, max);
    // Last, since the rewrites above still read the point count from it.
    removeWaveguideConfig(testA);
}

} // namespace AccuracyMeasurementBands
