#pragma once

#include "IWaveguidesMaker.h"

// Test "CalibrationKit": Fills the calibration-kit table from the waveguide data and moves the waveguide
// frequency range into the test's config; the test keeps its own config otherwise.
class CalibrationKitMaker : public IWaveguidesMaker
{
public:
    ~CalibrationKitMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
    // tA's waveguide_config/frequency appended to its config, the band rows of the waveguide
    // file written into initialization/CalibrationKitDataTable.
    static void applyCalibrationKitData(QDomDocument& config, const QDomNode& testA);
};
