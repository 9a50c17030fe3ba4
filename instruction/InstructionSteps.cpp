// The single-row steps of the settings tables: one description and the menu path of the
// analyzer's control software (or the value to enter), per software family.
#include "Instruction.h"

namespace {

// The number of placeholders must match the number of words a step passes, so adding a word to a
// step means choosing another pattern.
const QString kPath2 = QStringLiteral("%1, %2");
const QString kPath3 = QStringLiteral("%1, %2, %3");
const QString kPath4 = QStringLiteral("%1, %2, %3, %4");
// Same four items as above, with a line break after the second so that a long path fits the table
// cell.
const QString kPath4Broken = QStringLiteral("%1, %2,<br> %3, %4");

} // namespace

// A family without a known path gets an empty text instead of a row. The other steps here do the
// same, which lets the tests join steps with + and not check each one.
QString Instruction::addPresetStep() const
{
    // Holds two of the three items that the pattern needs; the family adds the third, the word
    // that confirms the preset.
    QStringList path = words({"System", "Preset"});
    if (familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeR}))
        path << localize(QStringLiteral("OK"));
    else if (familyIn({Family::NetScopeT}))
        path << localize(QStringLiteral("Apply"));
    else
        return QString();
    return stepRow(localize(QStringLiteral("menu_preset")), menuPath(kPath3, path));
}

// NetScopeR needs a confirming "OK" as a fourth item, hence the longer pattern for the same
// setting.
QString Instruction::addSegmentSweepModeStep() const
{
    QString path;
    if (familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        path = menuPath(kPath3, words({"Stimulus", "sweep_type", "segment"}));
    else if (familyIn({Family::NetScopeR}))
        path = menuPath(kPath4, words({"Stimulus", "sweep_type", "segment", "OK"}));
    else
        return QString();
    return stepRow(localize(QStringLiteral("enable_segment_sweep_mode")), path);
}

// The parameter isn't checked. Besides real ones such as "21", the tests pass placeholders such as
// "ii" or "ij", which are meant for the reader and explained in a note row.
QString Instruction::addMeasurementModeStep(const QString& sParameter) const
{
    QString path;
    switch (softwareFamily()) {
    case Family::NetScope2:
        path = menuPath(kPath2, words({"Measurement"}) << sWord(sParameter));
        break;
    case Family::NetScope4:
        path = menuPath(kPath3, words({"Measurement", "S_Parameter"}) << sWord(sParameter));
        break;
    case Family::NetScopeT:
        path = menuPath(kPath3, words({"Response", "Measurement"}) << sWord(sParameter));
        break;
    // The switch has no default, so a compiler can warn when a new family is added and not handled
    // here.
    case Family::NetScopeR:
    case Family::Unknown:
        return QString();
    }
    return stepRow(localize(QStringLiteral("sp_measurement_mode"), sParameter), path);
}

// A span of zero keeps the sweep at its centre frequency, which gives a constant tone. The centre
// is written as the letter F, so a test that uses this step has to tell the reader the values of F
// elsewhere.
QString Instruction::addCwGenerationStep() const
{
    QString path;
    // "Stimulus" appears twice because centre and span are two separate trips through the menu,
    // and the break falls between them. The NetScopeR path also confirms each value with "OK",
    // which makes six items.
    if (familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        path = menuPath(kPath4Broken, words({"Stimulus", "Center_F_MHz", "Stimulus", "Span_0_Hz"}));
    else if (familyIn({Family::NetScopeR}))
        path = menuPath(QStringLiteral("%1, %2, %3,<br> %4, %5, %6"),
                        words({"Stimulus", "Center_Frequency_F_MHz", "OK", "Stimulus", "Span_Frequency_0_MHz", "OK"}));
    else
        return QString();
    return stepRow(localize(QStringLiteral("CW_generation_mode")), path);
}

QString Instruction::addSingleTriggerStep() const
{
    QString path;
    // These families reach the trigger through "Stimulus", whereas NetScopeR has it as a menu of
    // its own with a dialog to confirm.
    if (familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        path = menuPath(kPath3, words({"Stimulus", "Trigger", "Single"}));
    else if (familyIn({Family::NetScopeR}))
        path = menuPath(kPath4, words({"Trigger", "Trigger_Mode", "Single", "OK"}));
    else
        return QString();
    return stepRow(localize(QStringLiteral("single_sweep_mode")), path);
}

// Unlike the single trigger step, this one has no path for NetScopeR and gives an empty text
// there.
QString Instruction::addContinuousTriggerStep() const
{
    if (!familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        return QString();
    return stepRow(localize(QStringLiteral("continuous_sweep_mode")),
                   menuPath(kPath3, words({"Stimulus", "Trigger", "Continuous"})));
}

// The families differ only in the wording of the last item. NetScopeR gets no row from this step,
// though addOutputPowerStep() does support it.
QString Instruction::addPowerTo0dBmStep() const
{
    QString level;
    if (familyIn({Family::NetScope2, Family::NetScope4}))
        level = localize(QStringLiteral("PowerXdBm"), QStringLiteral("0"));
    else if (familyIn({Family::NetScopeT}))
        level = localize(QStringLiteral("OutputPowerXdBm"), QStringLiteral("0"));
    else
        return QString();
    return stepRow(localize(QStringLiteral("output_power_level_to_0_dBm")),
                   menuPath(kPath3, words({"Stimulus", "Power"}) << level));
}

// Three families show only the value with its unit, and NetScopeR shows the full menu path with
// the value inside it. The power is put in as passed, so callers hand it over already escaped.
QString Instruction::addOutputPowerStep(const QString& power) const
{
    QString content;
    if (familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        content = dBmToDisplay(power);
    else if (familyIn({Family::NetScopeR}))
        content = menuPath(kPath4, words({"Stimulus", "Power"}) << localize(QStringLiteral("Output_Power_x"), power)
                                                                << localize(QStringLiteral("OK")));
    else
        return QString();
    return stepRow(localize(QStringLiteral("output_power_level")), content);
}

// The port may be a number or a placeholder such as "i". It appears in both the description and
// the path for NetScope2 and NetScope4.
QString Instruction::addAbsoluteMeasurementStep(const QString& port) const
{
    switch (softwareFamily()) {
    case Family::NetScope2:
        return stepRow(localize(QStringLiteral("absolute_measurement_mode_for_port_p"), port),
                       menuPath(kPath3, words({"Measurement", "Absolute"})
                                            << localize(QStringLiteral("Reciever_SourcePort"), port)));
    case Family::NetScope4:
        return stepRow(localize(QStringLiteral("absolute_measurement_mode_for_port_p"), port),
                       menuPath(QStringLiteral("%1, %2,<br> %3"),
                                words({"Measurement", "Reference_Rcv"}) << localize(QStringLiteral("R_p"), port)));
    // The path for this family is fixed and doesn't contain the port.
    case Family::NetScopeT:
        return stepRow(localize(QStringLiteral("absolute_measurement_mode"), port),
                       menuPath(kPath3, words({"Response", "Measurement", "Abs_R"})));
    case Family::NetScopeR:
    case Family::Unknown:
        break;
    }
    return QString();
}

// Both word lists must have exactly four entries, since they share the pattern below. They differ
// in the first two: the menu and the command that stores the trace.
QString Instruction::addMeasurementNormalizationStep() const
{
    QStringList path;
    if (familyIn({Family::NetScope2, Family::NetScope4}))
        path = words({"Display", "Data_Memory", "DataMath", "Data_Mem"});
    else if (familyIn({Family::NetScopeT}))
        path = words({"Trace", "Memorize_Data_Trace", "DataMath", "Data_Mem"});
    else
        return QString();
    return stepRow(localize(QStringLiteral("measurement_normalization")), menuPath(kPath4Broken, path));
}

QString Instruction::addEnableMarkersStep() const
{
    if (!familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        return QString();
    return stepRow(localize(QStringLiteral("enable_markers")), menuPath(kPath3, words({"Markers", "AddMarker", "FMHz"})));
}

// Both limits are texts in MHz; the unit for display is chosen by MHzToDisplay(). An empty limit
// isn't caught here, so the row is written all the same.
QString Instruction::addFrequencyRangeStep(const QString& startMHz, const QString& stopMHz) const
{
    if (!familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        return QString();
    // "Stimulus" stands before the start and again before the stop.
    return stepRow(localize(QStringLiteral("frequency_range")),
                   menuPath(QStringLiteral("%1, %2,<br> %1, %3"),
                            {localize(QStringLiteral("Stimulus")), localize(QStringLiteral("Start_x"), MHzToDisplay(startMHz)),
                             localize(QStringLiteral("Stop_x"), MHzToDisplay(stopMHz))}));
}

// The cell holds the number as passed, not a menu path, so the caller must have escaped it.
QString Instruction::addNumOfMeasPointsStep(const QString& points) const
{
    if (!familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        return QString();
    return stepRow(localize(QStringLiteral("num_of_meas_points")), points);
}

QString Instruction::addIfbwToXStep(const QString& ifbw) const
{
    if (!familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        return QString();
    // The description takes the bandwidth as given, the menu word the value with its unit.
    return stepRow(localize(QStringLiteral("ifbw_to_x"), ifbw),
                   menuPath(kPath2, words({"Stimulus"}) << localize(QStringLiteral("Ifbw_x"), HzToDisplay(ifbw))));
}

// Shows only the value with its unit; addIfbwToXStep() is the variant that also gives the menu
// path. Both expect the bandwidth in Hz, without a unit.
QString Instruction::addIfbwStep(const QString& ifbw) const
{
    if (!familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        return QString();
    return stepRow(localize(QStringLiteral("ifbw")), HzToDisplay(ifbw));
}

QString Instruction::addStatAnalysisMarkerStep() const
{
    if (!familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        return QString();
    return stepRow(localize(QStringLiteral("enable_stat_analysis_marker")),
                   menuPath(kPath3, words({"Markers", "MarkerMath", "Statistics_ON"})));
}

// Only NetScope4 gets a row. The count is used twice, in the description and as the last item of
// the path.
QString Instruction::addNTracesStep(const QString& count) const
{
    if (!familyIn({Family::NetScope4}))
        return QString();
    return stepRow(localize(QStringLiteral("enable_n_traces"), count),
                   menuPath(kPath3, words({"Display", "Num_of_Traces"}) << count));
}

QString Instruction::addArrangeTracesStep(const QString& count) const
{
    if (!familyIn({Family::NetScope4}))
        return QString();
    // The + binds more tightly than <<, so the letter and the count are joined first and added as
    // one item: "3" gives "x3".
    return stepRow(localize(QStringLiteral("arrange_traces")),
                   menuPath(kPath3, words({"Display", "Allocate_Traces"}) << QLatin1Char('x') + count));
}

// Doesn't depend on the family, so the caller decides whether a note is wanted. The text is
// treated as HTML: callers pass line breaks in it and must escape any value from the configuration
// beforehand.
QString Instruction::addNoteRow(const QString& text) const
{
    return instrCreateRow(localize(QStringLiteral("NOTE")), text, 1);
}
