#pragma once

#include "BandRowText.h"
#include "IWaveguidesMaker.h"

// Test "UncorrectedParameters": takes config and instruction_name over from the analyzer and
// cuts the calibration segments and the directivity, source-match and load-match limits to the
// waveguide band, each table on its own edges.
class UncorrectedParametersMaker : public IWaveguidesMaker
{
public:
    ~UncorrectedParametersMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    // calibration, limitED, limitES and limitEL of the test cut to [min, max].
    static void rewriteConfig(const QDomNode& testA, double min, double max, int points);
    // Rows [lo, hi, points, IF bandwidth, power] of the covering old segment.
    static QString recutCalibration(const QVector<SegmentRow>& rows, double min, double max, int points);
    // The limit table config/<name> cut to [min, max].
    static QString rewriteLimit(const QString& name, const QDomNode& testA, double min, double max);
    // Rows [lo, hi, specification] of the covering old row.
    static QString recutLimitRows(const QVector<LimitRow>& rows, double min, double max);
};
