#pragma once

#include "IWaveguidesMaker.h"

#include <QDomNode>
#include <QDomNodeList>
#include <QString>

// Test "AccuracyTest": takes config and instruction_name over from the analyzer, resolves "MIN"
// and "MAX" with the analyzer's range, sets the range to the waveguide band, splits every
// measurement band at the edges inside the band (each piece a deep copy of the band it lies
// in, so every setting of the band survives) and cuts every limit table of config/calculation,
// then removes waveguide_config.
class AccuracyTestMaker : public IWaveguidesMaker
{
public:
    ~AccuracyTestMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    // The MHz texts of the bands and the limit texts of the calculation groups (of each
    // attenuator, also its name) with the test's config/min_freq and config/max_freq.
    static void resolveAccuracyTestPlaceholders(const QDomNode& test);
    static void rewriteAccuracyTestMeasurementBands(const QDomNode& test, double min, double max);
    static void rewriteAccuracyTestCalculation(const QDomNode& test, double min, double max);

    // Each node's limit text ("[start,stop,values...],..." without enclosing brackets) cut to
    // [min, max]: one row per piece, holding the values of every row covering it in their
    // order, or [lo,hi] alone where none does. Nodes named "name" and nodes whose text is no
    // table (a flag such as "true") are left alone; a table without rows becomes "".
    static void rebandLimitTexts(const QDomNodeList& nodes, double min, double max);
    // Whether rebandLimitTexts cuts the node: not a "name", and its text empty or a table.
    static bool isLimitText(const QDomNode& node);
    // One limit text cut as above.
    static QString rebandLimitText(const QString& text, double min, double max);
};
