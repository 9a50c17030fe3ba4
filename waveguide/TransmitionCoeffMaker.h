#pragma once

#include "BandRowText.h"
#include "IWaveguidesMaker.h"

// Test "TransCoeffMagPhAcc": takes config and instruction_name over from the analyzer, cuts
// under_range to the waveguide band and rebuilds the attenuator table for the band. Every row
// of every attenuation group gets the error terms of the waveguide: e, f and g from the
// waveguide calibration kit, h from the residual parameters of the analyzer when it has any,
// else from the receiver noise of the band's under_range segment.
class TransmitionCoeffMaker : public IWaveguidesMaker
{
public:
    ~TransmitionCoeffMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    // under_range and attenuators of the test rewritten for [min, max].
    static void rewriteConfig(const QDomNode& testA, double min, double max, const QString& residual);
    // config/attenuators of the test cut to [min, max], as text.
    static QString buildAttenuatorsText(const QDomNode& testA, double min, double max, const QString& calKit,
                                        const QString& residual);
    // Each group cut to [min, max] on its own edges, the rows taking the waveguide's error
    // terms and the limits of the covering old row. No number written is ever infinite or NaN:
    // a term that cannot be worked out keeps the value of the row before (with a warning).
    static QVector<AttenuatorGroup> recutAttenuators(const QVector<AttenuatorGroup>& table, double min, double max,
                                                     const QString& calKit, const QString& segments,
                                                     const QString& residual);

    // e, f and g of the waveguide calibration kit: from the first band row's second, third and
    // fifth value c1, c2, c4 (missing values read 0): e = 1 - 10^(-c4/20), f = 10^(-c1/20),
    // g = 10^(-c2/20).
    struct KitTerms
    {
        double e = 0;
        double f = 1;
        double g = 1;
    };
    static KitTerms calibrationKitTerms(const QString& calKit);
    // The noise term of a band from its segment's IF bandwidth (Hz) and source power (dBm).
    static double noiseTerm(double ifbw, double power);
    // The term of a residual row from its eighth number.
    static double residualTerm(double value);
};
