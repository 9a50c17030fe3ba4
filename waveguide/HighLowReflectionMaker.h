#pragma once

#include "BandList.h"
#include "IWaveguidesMaker.h"

#include <QDomNode>
#include <QVector>

// Test "HighLowReflection": aligns its template version with the analyzer's, takes config and
// instruction_name over from the analyzer, cuts its measurement bands (config/measurement,
// each band MHz, count_points and the calibration, low- and high-reflection power and ifbw)
// to the waveguide band, sets its range to the band, lists the new band ranges in every
// calculation text and removes waveguide_config.
class HighLowReflectionMaker : public IWaveguidesMaker
{
public:
    ~HighLowReflectionMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    static void rewriteHighLowReflectionBands(const QDomNode& test, double min, double max);
    // "[[start,stop],...]" of the bands into the text of every child of calculation; "[]"
    // without bands.
    static void writeBandRangesToCalculation(const QDomNode& calculation, const QVector<BandList::Band>& bands);

    // The band-list rewrite this test shares with the uncorrected-and-stabilities test: "MIN"
    // and "MAX" of the MHz texts resolved with the analyzer's range, the bands cut to [min, max]
    // with waveguide_config/measurement_band_points_unique points each, written in `layout`,
    // and the range set to [min, max]. Returns the bands written.
    static QVector<BandList::Band> rewriteMeasurementBands(const QDomNode& test, const BandList::Layout& layout,
                                                           double min, double max);
};
