// The settings tables of the tests that calibrate the analyzer before they measure: uncorrected
// parameters, accuracy measurement, its Pavo variant and the test of uncorrected parameters and
// stabilities.
#include "Instruction.h"

#include "Helpers.h"

namespace {

// The analyzers measured over one path only: a one-port calibration and a cable measurement
// take the place of the two-port calibration.
bool isOnePath(const QString& model, bool netScopeT)
{
    // The model is tested by containment, so a longer model text that includes Marlow210 also
    // counts as one-path, but the letter case must match. The family arrives as a flag because
    // this free function can't call familyIn itself.
    return netScopeT || model.contains(QLatin1String("Marlow210"), Qt::CaseSensitive);
}

} // namespace

// Turns the children of a band list into table lines. The position counts comment nodes too, while
// only the other nodes give lines. Since getSegmentLine puts the menu label on position 0 alone, a
// list of comment, band, band yields positions 1 and 2 and so two lines without a label.
QVector<SegmentLine> Instruction::bandLines(const QDomElement& list, const QString& minText, const QString& maxText,
                                            int kind) const
{
    QVector<SegmentLine> lines;
    int position = 0;
    for (QDomNode band = list.firstChild(); !band.isNull(); band = band.nextSibling(), ++position) {
        // A node that is neither comment nor element becomes a null element here, and its line
        // then has empty fields rather than being skipped.
        if (!band.isComment())
            lines.append(getSegmentLine(band.toElement(), minText, maxText, kind, position));
    }
    return lines;
}

QString Instruction::calibrationSteps(bool onePath) const
{
    // Both paths must start empty: getCalibrationMenuPaths leaves them untouched for families it
    // has no menu for, and the steps are then built from the empty texts.
    QString kitPath;
    QString calibrationPath;
    if (onePath) {
        getCalibrationMenuPaths(kitPath, calibrationPath, QStringLiteral("1"), 1);
        return addOnePortCalibrationStep(kitPath, calibrationPath) + addCableMeasurementStep();
    }
    getCalibrationMenuPaths(kitPath, calibrationPath, QStringLiteral("2"), 1);
    return addTwoPortCalibrationStep(kitPath, calibrationPath);
}

QString Instruction::ProcessUncorrectedParameters(const QDomElement& config, const QString& model) const
{
    static const char warning[] = "Instruction::ProcessUncorrectedParameters::bad data in 'calibration' tag.";
    const ValueMatrix matrix = StringToValueMatrix(config.firstChildElement(QStringLiteral("calibration")).text());
    // Only the first row decides whether the table is built at all. The check also guarantees that
    // lines is not empty when the label is set on lines.first() further down.
    if (matrix.isEmpty() || matrix.first().size() != 5) {
        qWarning("%s", warning);
        return QString();
    }
    // A later row shorter than the first leaves its missing items empty.
    bool shortRow = false;
    QVector<SegmentLine> lines;
    for (const ValueRow& row : matrix) {
        QString items[5];
        for (int i = 0; i < 5; ++i) {
            // Items after the fifth are ignored. A later row of three items fills items[0] to
            // items[2], leaves the last two empty and sets shortRow, so one warning covers however
            // many short rows there are.
            if (i < row.size())
                items[i] = row.at(i).toHtmlEscaped();
            else
                shortRow = true;
        }
        lines.append({QString(), items[0], items[1], items[2], items[3], items[4]});
    }
    if (shortRow)
        qWarning("%s", warning);
    // The menu path stands on the first line only, as it does in getSegmentLine; other families
    // get no label.
    if (familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        lines.first().label = menuPath(QStringLiteral("%1, %2,<br> %3, %4"),
                                       words({"Stimulus", "Segment_table", "list_ifbw", "list_power"}));

    QString html = openSettingsTable() + addSegmentSweepConfigurationStep(lines, true, true, QString());
    return html + calibrationSteps(isOnePath(model, familyIn({Family::NetScopeT}))) + instrTableEnd();
}

QString Instruction::ProcessAccuracyMeasurement(const QDomElement& config, const QString& model) const
{
    const bool onePath = isOnePath(model, familyIn({Family::NetScopeT}));
    // The kind must agree with the layout of the bands: 2 reads start and finish from a 'mhz'
    // child, 1 reads a pair of values from 'MHz'. It applies to the noise floor bands as well as
    // to the calibration bands.
    const int kind = onePath ? 2 : 1;
    const QString minText = config.firstChildElement(QStringLiteral("min_freq")).text().toHtmlEscaped();
    const QString maxText = config.firstChildElement(QStringLiteral("max_freq")).text().toHtmlEscaped();
    const QDomElement noiseFloor =
        config.firstChildElement(QStringLiteral("noise_floor")).firstChildElement(QStringLiteral("bands"));
    // On one path the bands are direct children of 'measurement'; otherwise they sit one level
    // deeper, in 'bands' under 'calibration'.
    const QDomElement calibration =
        onePath ? config.firstChildElement(QStringLiteral("measurement"))
                : config.firstChildElement(QStringLiteral("calibration")).firstChildElement(QStringLiteral("bands"));

    // The noise floor table comes first and carries the sweep mode step, so the calibration table
    // after it is built without that step.
    QString html = openSettingsTable()
                   + addSegmentSweepConfigurationStep(bandLines(noiseFloor, minText, maxText, kind), true, true,
                                                      localize(QStringLiteral("receiver_noise_floor_measurement")))
                   + addSegmentSweepConfigurationStep(bandLines(calibration, minText, maxText, kind), true, false,
                                                      localize(QStringLiteral("calibration_")));
    return html + calibrationSteps(onePath) + instrTableEnd();
}

QString Instruction::calibratedBandTable(const QDomElement& config, const QDomElement& list, const QString& model,
                                         int kind) const
{
    const QString minText = config.firstChildElement(QStringLiteral("min_freq")).text().toHtmlEscaped();
    const QString maxText = config.firstChildElement(QStringLiteral("max_freq")).text().toHtmlEscaped();
    const QVector<SegmentLine> lines = bandLines(list, minText, maxText, kind);

    // The power of the band at position 0 only: a leading comment leaves it empty.
    QString power;
    const QDomNode first = list.firstChild();
    if (!first.isNull() && !first.isComment() && !lines.isEmpty())
        power = lines.first().power;
    // This call rewrites power from the raw value to a display name, so it has to come before
    // addOutputPowerStep. For VR50 it returns true and each band shows its own power. For a model
    // outside its special cases, power "0" becomes the High text and a single output power step
    // follows the bands.
    const bool perSegmentPower = getPowerLevelName(model, power);

    QString html = openSettingsTable() + addSegmentSweepConfigurationStep(lines, perSegmentPower, true, QString());
    if (!perSegmentPower)
        html += addOutputPowerStep(power);
    // These menu paths are the same for every family, unlike those from getCalibrationMenuPaths,
    // which are filled for three families only.
    html += addOnePortCalibrationStep(
        menuPath(QStringLiteral("%1, %2, %3, %4"), words({"Calibration", "CalKit", "name_of_kit", "OK"})),
        localize(QStringLiteral("Calibration")));
    return html + instrTableEnd();
}

QString Instruction::ProcessAccuracyMeasurementPavo(const QDomElement& config, const QString& model) const
{
    // Kind 1 takes the filter bandwidth and power straight from each band element.
    return calibratedBandTable(
        config, config.firstChildElement(QStringLiteral("calibration")).firstChildElement(QStringLiteral("bands")), model,
        1);
}

QString Instruction::ProcessAccuracyTestUncorrectedAndStabilities(const QDomElement& config, const QString& model) const
{
    // Kind 0 takes ifbw and power from the 'calibration' child of each entry under 'measurement',
    // while the frequencies and points still come from the entry itself.
    return calibratedBandTable(config, config.firstChildElement(QStringLiteral("measurement")), model, 0);
}
