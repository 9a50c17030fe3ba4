#include "AccuracyMeasurementACMMaker.h"

#include "AccuracyTestMaker.h"
#include "BandList.h"
#include "WaveguideElements.h"

#include <QDomElement>

using namespace WaveguideElements;

namespace {

const BandList::Layout kCalibrationBand{{QStringLiteral("Mhz")}, true, {QStringLiteral("power"), QStringLiteral("ifbw")}};

QDomElement calibrationChild(const QDomNode& test, const char* name)
{
    return configElement(test, QStringLiteral("calibration")).firstChildElement(QLatin1String(name));
}

void resolveText(const QDomNode& node, double oldMin, double oldMax)
{
    setTextOf(node, stripAndReplaceMinMax(textOf(node), oldMin, oldMax));
}

// The limit texts among the children cut to [min, max] and given back their brackets.
void rebandEnclosed(const QDomNode& parent, double min, double max)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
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
    if (testA.isNull())
        return;
    const double min = readWaveguideMin(config);
    const double max = readWaveguideMax(config);
    resolveAcmMinMax(testA);
    configValueNode(testA, QStringLiteral("min_freq")).setNodeValue(formatNumber(min));
    configValueNode(testA, QStringLiteral("max_freq")).setNodeValue(formatNumber(max));
    rewriteAcmCalibration(testA, min, max);
    rewriteAcmGrades(testA, min, max);
    removeWaveguideConfig(testA);
}

void AccuracyMeasurementACMMaker::resolveAcmMinMax(const QDomNode& test)
{
    const double oldMin = readConfigNumber(test, QStringLiteral("min_freq"));
    const double oldMax = readConfigNumber(test, QStringLiteral("max_freq"));
    const QDomElement bands = calibrationChild(test, "bands");
    for (QDomElement band = bands.firstChildElement(); !band.isNull(); band = band.nextSiblingElement()) {
        for (QDomElement child = band.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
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
            if (child.nodeName() != QLatin1String("name"))
                resolveText(child, oldMin, oldMax);
        }
    }
}

void AccuracyMeasurementACMMaker::rewriteAcmCalibration(const QDomNode& test, double min, double max)
{
    rebandEnclosed(calibrationChild(test, "stabilities"), min, max);
    const double points = readWaveguideConfigNumber(test, QStringLiteral("calibration_band_points_unique"));
    BandList::rewrite(calibrationChild(test, "bands"), kCalibrationBand, min, max, points);
}

void AccuracyMeasurementACMMaker::rewriteAcmGrades(const QDomNode& test, double min, double max)
{
    const QDomElement grades = configElement(test, QStringLiteral("grades"));
    for (QDomNode grade = grades.firstChild(); !grade.isNull(); grade = grade.nextSibling())
        rebandEnclosed(grade, min, max);
}
