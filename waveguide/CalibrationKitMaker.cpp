/*
 * Fills the calibration-kit test from the main element's waveguide_cal_kit_data and its own
 * waveguide_config. The data must be applied before removeWaveguideConfig runs, because the
 * frequency element is taken from there.
 */
#include "CalibrationKitMaker.h"

#include "WaveguideElements.h"

using namespace WaveguideElements;

CalibrationKitMaker::~CalibrationKitMaker() = default;

void CalibrationKitMaker::make(QDomDocument& config, QDomDocument&)
{
    const QDomNode testA = findTestNode(config, QStringLiteral("CalibrationKit"));
    applyCalibrationKitData(config, testA);
    removeWaveguideConfig(testA);
}

void CalibrationKitMaker::applyCalibrationKitData(QDomDocument& config, const QDomNode& testA)
{
    if (testA.isNull())
        return;
    QDomElement frequency = testA.firstChildElement(QStringLiteral("waveguide_config"))
                                .firstChildElement(QStringLiteral("frequency"));
    const QString table = textOf(mainElement(config).firstChildElement(QStringLiteral("waveguide_cal_kit_data")));
    setTextOf(testA.firstChildElement(QStringLiteral("initialization"))
                  .firstChildElement(QStringLiteral("CalibrationKitDataTable")),
              table);
    QDomElement testConfig = testA.firstChildElement(QStringLiteral("config"));
    // appendChild moves the element out of waveguide_config instead of copying it. Without a
    // frequency or a config to receive it, nothing is moved.
    if (!frequency.isNull() && !testConfig.isNull())
        testConfig.appendChild(frequency);
}
