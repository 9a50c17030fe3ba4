#pragma once

#include "IWaveguidesMaker.h"

#include <QDomNode>
#include <QString>
#include <QVector>

// Test "Uncertainties": takes config and instruction_name over from the analyzer, cuts the
// accuracy tables of its standards and instruments ([[start,stop,values...],...]) to the
// waveguide band and replaces its calibration-kit residual parameters by the waveguide's
// calibration-kit rows (main/waveguide_cal_kit_data), then removes waveguide_config. Placeholders
// and the test's range are left as they are.
class UncertaintiesMaker : public IWaveguidesMaker
{
public:
    ~UncertaintiesMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    // The table config/<name> cut to the band: one row per piece, with the values of the last
    // row covering it (a piece no row covers repeats the row before it, the lowest the last
    // row's); "[]" without rows.
    static void rebandUncertaintyTable(const QDomNode& test, const QDomDocument& config, const QString& name,
                                       int columns);
    // Rows of `columns` numbers: missing numbers read 0, a part without numbers is no row.
    static QVector<QVector<double>> readUncertaintyRows(const QString& text, int columns);
    static QString writeUncertaintyRows(const QVector<QVector<double>>& rows, int columns);
    static void copyCalibrationKitParameters(const QDomNode& test, const QDomDocument& config);
};
