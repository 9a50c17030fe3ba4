// The steps of the settings tables that give a title and several rows: calibrations, segment
// tables, compression, attenuation, reflection and display configuration.
#include "Instruction.h"

// The paths go into the rows as they are, so the caller passes finished menu markup. Both rows are
// requested even when the paths are empty.
QString Instruction::addOnePortCalibrationStep(const QString& kitPath, const QString& calibrationPath) const
{
    return instrCreateTitle(localize(QStringLiteral("one_port_calibration")))
           + instrCreateRow(localize(QStringLiteral("select_kit")), kitPath, 0)
           + instrCreateRow(localize(QStringLiteral("perform_one_port_calibr")), calibrationPath, 0);
}

QString Instruction::addTwoPortCalibrationStep(const QString& kitPath, const QString& calibrationPath) const
{
    return instrCreateTitle(localize(QStringLiteral("full_two_port_calibration")))
           + instrCreateRow(localize(QStringLiteral("select_kit")), kitPath, 0)
           + instrCreateRow(localize(QStringLiteral("perform_two_port_calibr")), calibrationPath, 0);
}

// Fills the two paths through its reference parameters. For families outside the three tested ones
// neither is written, so callers have to initialise them. The ports text goes into the calibration
// menu entry; portFlag matters only for NetScope4.
void Instruction::getCalibrationMenuPaths(QString& kitPath, QString& calibrationPath, const QString& ports,
                                          int portFlag) const
{
    if (!familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        return;
    kitPath = menuPath(QStringLiteral("%1, %2, %3, %4"), words({"Calibration", "CalKit", "name_of_kit", "Select"}));

    const QStringList calibrate = words({"Calibration", "Calibrate"});
    // NetScope2 and NetScopeT have a three-item menu and differ only in the text key of the last
    // item.
    if (familyIn({Family::NetScope2})) {
        calibrationPath =
            menuPath(QStringLiteral("%1, %2, %3"), calibrate + QStringList{localize(QStringLiteral("FullnPortCal"), ports)});
    } else if (familyIn({Family::NetScopeT})) {
        calibrationPath = menuPath(QStringLiteral("%1, %2, %3"),
                                   calibrate + QStringList{localize(QStringLiteral("FullnPortCalibration"), ports)});
    } else if (portFlag == 0 || portFlag == 1) {
        // With ports "2" and portFlag 1 the path is Calibration, Calibrate, the n_Port_SOL_Cal
        // entry for 2, then Select_Ports. Flag 0 ends in the entry for port i instead. With
        // another flag value only kitPath is set.
        const QString selection = portFlag == 1 ? localize(QStringLiteral("Select_Ports"))
                                                : localize(QStringLiteral("Select_Port_n"), QStringLiteral("i"));
        calibrationPath = menuPath(QStringLiteral("%1, %2,<br> %3, %4"),
                                   calibrate + QStringList{localize(QStringLiteral("n_Port_SOL_Cal"), ports), selection});
    }
}

// Tells whether the power belongs in the row of each segment. On true, power is left as it was; on
// false it has been replaced by a localized level name, meant for a single output power step. A
// second call on the same variable would therefore see the name and not the raw value.
bool Instruction::getPowerLevelName(const QString& model, QString& power) const
{
    if (model == QLatin1String("VR50") || model == QLatin1String("VR150"))
        return true;
    // VRP4 gets Rated whatever value came in. For the other models the comparison is made on text:
    // only the exact "0" gives High, while "0.0" or an empty text gives Low.
    if (model == QLatin1String("VRP4"))
        power = localize(QStringLiteral("Rated"));
    else
        power = localize(power == QLatin1String("0") ? QStringLiteral("High") : QStringLiteral("Low"));
    return false;
}

// Gives the cable step that follows the one-port calibration in calibrationSteps. Families without
// such a step return an empty string, so the table simply goes on after the calibration rows.
QString Instruction::addCableMeasurementStep() const
{
    // Every family is listed and there is no default, which lets a compiler that checks enum
    // switches point out a newly added family here.
    switch (softwareFamily()) {
    case Family::NetScope2:
        return instrCreateTitle(localize(QStringLiteral("Cable_measurement"))) + addMeasurementModeStep(QStringLiteral("ij"))
               + addNoteRow(localize(QStringLiteral("Sij_Note_cable")) + QLatin1Char('.'));
    case Family::NetScopeT:
        return instrCreateTitle(localize(QStringLiteral("Cable_measurement")))
               + addMeasurementModeStep(QStringLiteral("11"));
    case Family::NetScope4:
    case Family::NetScopeR:
    case Family::Unknown:
        break;
    }
    return QString();
}

// Gives each item its own titled block, with the power in the title. The frequency range is a
// fixed text and the number of points is always 2; the start, stop and points of the item are not
// used.
QString Instruction::addSegmentSweepForPowerStep(const QVector<SegmentLine>& items) const
{
    QString html;
    for (int i = 0; i < items.size(); ++i) {
        const SegmentLine& item = items.at(i);
        html += instrCreateTitle(localize(QStringLiteral("Segment_sweep_for_x_power"), item.power));
        html += instrCreateChunk({
            {localize(QStringLiteral("lines_of_segment_table")), item.label},
            {localize(QStringLiteral("start_and_stop_frequencies")), localize(QStringLiteral("FkHz_to_FkHz"))},
            {localize(QStringLiteral("num_of_meas_points")), QStringLiteral("2")},
        });
        html += instrCreateRow(localize(QStringLiteral("ifbw")), HzToDisplay(item.ifbw), 0);
        // Trigger, normalization and markers are set up once, after the first segment block; later
        // blocks hold only what changes with the power.
        if (i == 0)
            html += addContinuousTriggerStep() + addMeasurementNormalizationStep() + addEnableMarkersStep();
    }
    return html;
}

// Builds the full segment table, with frequencies, points and bandwidth for each line. An empty
// name selects the general title, any other name the title that says what the sweep is for.
// Callers that show two tables in a row switch off withSweepMode for the second.
QString Instruction::addSegmentSweepConfigurationStep(const QVector<SegmentLine>& lines, bool withPower,
                                                      bool withSweepMode, const QString& name) const
{
    QString html = name.isEmpty() ? instrCreateTitle(localize(QStringLiteral("segment_sweep_configuration")))
                                  : instrCreateTitle(localize(QStringLiteral("segment_sweep_configuration_for"), name));
    if (withSweepMode)
        html += addSegmentSweepModeStep();
    for (int i = 0; i < lines.size(); ++i) {
        // Lines are numbered from 1 by their place in the vector, so comments skipped in the
        // configuration leave no gaps. The fields are expected to be HTML-safe already, because
        // they are not escaped here.
        const SegmentLine& line = lines.at(i);
        ChunkRows rows = {
            {localize(QStringLiteral("line_in_table"), QString::number(i + 1)), line.label},
            {localize(QStringLiteral("start_stop_freq")),
             localize(QStringLiteral("band_to"), MHzToDisplay(line.start), MHzToDisplay(line.stop))},
            {localize(QStringLiteral("num_of_meas_points")), line.points},
            {localize(QStringLiteral("ifbw")), HzToDisplay(line.ifbw)},
        };
        // The power row is appended last and only on request; otherwise the power is given by a
        // separate step or not at all.
        if (withPower)
            rows.append({localize(QStringLiteral("output_power_level")), dBmToDisplay(line.power)});
        html += instrCreateChunk(rows);
    }
    return html;
}

QString Instruction::addCompressionStep(const QVector<CompressionStep>& steps) const
{
    // The title is written even if there are no steps. Each step is numbered from 1 and shows its
    // nominal and high levels, both passed through dBmToDisplay.
    QString html = instrCreateTitle(localize(QStringLiteral("Compression")));
    for (int i = 0; i < steps.size(); ++i) {
        const CompressionStep& step = steps.at(i);
        html += instrCreateChunk({
            {localize(QStringLiteral("step_of_output_power_in_segment"), QString::number(i + 1)), step.label},
            {localize(QStringLiteral("nominal_level")), dBmToDisplay(step.nominal)},
            {localize(QStringLiteral("high_level")), dBmToDisplay(step.high)},
        });
    }
    return html;
}

// Uses the short chunks of segmentChunk, always with power; the name appears only in the title.
QString Instruction::addAttenuationMeasurementStep(const QVector<SegmentLine>& lines, const QString& name) const
{
    QString html = instrCreateTitle(localize(QStringLiteral("attenuation_measurement"), name));
    for (int i = 0; i < lines.size(); ++i)
        html += segmentChunk(i + 1, lines.at(i), true);
    return html;
}

QString Instruction::addReflectionMeasurementStep(const QVector<SegmentLine>& lines, const QString& name,
                                                  bool withPower) const
{
    QString html;
    // The family decides only the title, and name is used for NetScopeR alone. NetScopeT and
    // Unknown get no title, but the segment chunks below are still added for them.
    switch (softwareFamily()) {
    case Family::NetScope2:
    case Family::NetScope4:
        html = instrCreateTitle(localize(QStringLiteral("reflection_measurement")));
        break;
    case Family::NetScopeR:
        html = instrCreateTitle(localize(QStringLiteral("Segment_sweep_config_for_x_reflection"), name));
        break;
    case Family::NetScopeT:
    case Family::Unknown:
        break;
    }
    for (int i = 0; i < lines.size(); ++i)
        html += segmentChunk(i + 1, lines.at(i), withPower);
    return html;
}

// The short form of a segment line: label, bandwidth and, if asked for, power. It leaves out
// frequencies and points, unlike the lines of addSegmentSweepConfigurationStep. The number is
// shown as given, so callers pass index + 1.
QString Instruction::segmentChunk(int number, const SegmentLine& line, bool withPower) const
{
    ChunkRows rows = {
        {localize(QStringLiteral("line_in_table"), QString::number(number)), line.label},
        {localize(QStringLiteral("ifbw")), HzToDisplay(line.ifbw)},
    };
    if (withPower)
        rows.append({localize(QStringLiteral("output_power_level")), dBmToDisplay(line.power)});
    return instrCreateChunk(rows);
}

QString Instruction::addDisplayConfigurationStep(const QString& source, const QString& receiver1,
                                                 const QString& receiver2, const QString& receiver3) const
{
    QString html = instrCreateTitle(localize(QStringLiteral("Display_Configuration_for_source_port_n"), source));
    const QString receivers[] = {receiver1, receiver2, receiver3};
    for (int trace = 1; trace <= 3; ++trace) {
        const QString& receiver = receivers[trace - 1];
        // An empty receiver skips its trace without renumbering the rest: receivers "1", "" and
        // "3" give traces 1 and 3.
        if (receiver.isEmpty())
            continue;
        // The receiver comes before the source, as in S-parameter notation: receiver "2" with
        // source "1" gives "21". Swapping them would name the opposite direction.
        const QString sParameter = receiver + source;
        html += instrCreateChunk({
            {localize(QStringLiteral("trace_n_of_display"), QString::number(trace)), QString()},
            {localize(QStringLiteral("sp_measurement_mode"), sParameter),
             menuPath(QStringLiteral("%1, %2, %3"), words({"Measurement", "S_Parameter"}) << sWord(sParameter))},
        });
    }
    return html;
}
