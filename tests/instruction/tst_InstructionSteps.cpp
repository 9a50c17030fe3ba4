/*
 * Checks the instruction steps, the methods that turn settings into table rows whose menu paths
 * depend on the instrument family. Single-row steps come from one table of expected texts per
 * family; the longer steps compare whole titles, rows and chunks. Segment data flows from XML
 * through getSegmentLine into SegmentLine records, and from there into the sweep, attenuation and
 * reflection steps. cleanup() compares the captured warnings after each row, so a test that
 * provokes one must add it to m_expectedWarnings. The last test joins the steps into complete
 * tables with the shipped texts and has Python check their nesting.
 */
#include "FindPython.h"
#include "HtmlTableCheck.h"
#include "InstructionTexts.h"
#include "LocalizationCore.h"
#include "OutsideTool.h"
#include "XmlFixtures.h"

#include <QMap>
#include <QtTest>

#include <functional>
#include <memory>

using Rows = Instruction::ChunkRows;

namespace {

// The order matters: singleRowSteps_data() pairs these names by position with the four columns of
// its expected texts.
const QStringList kFamilies = {"NetScope2", "NetScope4", "NetScopeR", "NetScopeT"};

using Step = std::function<QString(const Instruction&)>;

// The single-row steps, by name, with the arguments the table below expects.
const QMap<QString, Step>& stepsByName()
{
    // Built once, on the first call. The names link this map to the rows of singleRowSteps_data(),
    // so a step added here needs an entry there with the same name.
    static const QMap<QString, Step> steps = {
        {"preset", [](const Instruction& i) { return i.addPresetStep(); }},
        {"segment sweep mode", [](const Instruction& i) { return i.addSegmentSweepModeStep(); }},
        {"measurement mode 11", [](const Instruction& i) { return i.addMeasurementModeStep("11"); }},
        {"cw generation", [](const Instruction& i) { return i.addCwGenerationStep(); }},
        {"single trigger", [](const Instruction& i) { return i.addSingleTriggerStep(); }},
        {"continuous trigger", [](const Instruction& i) { return i.addContinuousTriggerStep(); }},
        {"power to 0 dBm", [](const Instruction& i) { return i.addPowerTo0dBmStep(); }},
        {"output power -5", [](const Instruction& i) { return i.addOutputPowerStep("-5"); }},
        {"output power %4", [](const Instruction& i) { return i.addOutputPowerStep("%4"); }},
        {"absolute measurement 2", [](const Instruction& i) { return i.addAbsoluteMeasurementStep("2"); }},
        {"normalization", [](const Instruction& i) { return i.addMeasurementNormalizationStep(); }},
        {"markers", [](const Instruction& i) { return i.addEnableMarkersStep(); }},
        {"frequency range", [](const Instruction& i) { return i.addFrequencyRangeStep("10", "2500"); }},
        {"points", [](const Instruction& i) { return i.addNumOfMeasPointsStep("201"); }},
        {"ifbw to x", [](const Instruction& i) { return i.addIfbwToXStep("1000"); }},
        {"ifbw", [](const Instruction& i) { return i.addIfbwStep("1000"); }},
        {"statistics marker", [](const Instruction& i) { return i.addStatAnalysisMarkerStep(); }},
        {"3 traces", [](const Instruction& i) { return i.addNTracesStep("3"); }},
        {"arrange 3 traces", [](const Instruction& i) { return i.addArrangeTracesStep("3"); }},
    };
    return steps;
}

QString row(const QString& description, const QString& path)
{
    return instructionRow(description, path);
}

// An instruction object of the test table for `family`.
std::unique_ptr<Instruction> forFamily(const QString& family)
{
    // The caller owns the object. In an expression such as forFamily(x)->step() it lives until the
    // end of the full statement, long enough for the returned text to be compared.
    auto instruction = std::make_unique<Instruction>(instructionTestTable());
    instruction->setFamily(family);
    return instruction;
}

QVector<SegmentLine> sampleLines()
{
    // The fields are label, start and stop in MHz, points, bandwidth in Hz and power. Only the
    // first line has a label, and the values cover several units: 2500 is shown as 2.5 GHz, 0.5 as
    // 500 kHz, and a bandwidth of 1000 as 1 kHz.
    return {{"L1", "10", "2500", "201", "1000", "-5"}, {"", "0.5", "8500", "11", "10", "0"}};
}

} // namespace

class tst_InstructionSteps : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_log.reset(new LogCapture); }
    void cleanup()
    {
        // Every key asked for is in the test table, and nothing else complained.
        QCOMPARE(instructionWarnings(*m_log), m_expectedWarnings);
        // Emptied after the comparison, so a warning expected by one row is not demanded of the
        // next.
        m_expectedWarnings.clear();
        m_log.reset();
    }

    void singleRowSteps_data();
    void singleRowSteps();
    void noteAndCalibrationSteps();
    void calibrationMenuPaths_data();
    void calibrationMenuPaths();
    void segmentLine_data();
    void segmentLine();
    void powerLevelName_data();
    void powerLevelName();
    void cableMeasurement();
    void segmentSweepForPower();
    void segmentSweepConfiguration_data();
    void segmentSweepConfiguration();
    void compressionAndAttenuation();
    void reflectionMeasurement();
    void displayConfiguration();
    void configurationMarkupIsEscaped();
    void composedTablesAreBalanced();

private:
    std::unique_ptr<LogCapture> m_log;
    // Warnings the running row is meant to cause; stays empty for rows that should be silent.
    QStringList m_expectedWarnings;
};

void tst_InstructionSteps::singleRowSteps_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");

    // One row per step with a text for each family. An empty text means that the step adds nothing
    // for that family.
    struct Expected
    {
        QString step;
        QString netScope2, netScope4, netScopeR, netScopeT;
    };
    const QString stimulusTrigger = "Stimulus, Trigger, ";
    // Shared by three families; only NetScopeR has its own menu names and confirms each entry with
    // OK.
    const QString cw = row("CW_generation_mode", "Stimulus, Center_F_MHz,<br> Stimulus, Span_0_Hz");
    const QString normalization = "DataMath, Data_Mem";
    const QVector<Expected> table = {
        {"preset", row("menu_preset", "System, Preset, OK"), row("menu_preset", "System, Preset, OK"),
         row("menu_preset", "System, Preset, OK"), row("menu_preset", "System, Preset, Apply")},
        {"segment sweep mode", row("enable_segment_sweep_mode", "Stimulus, sweep_type, segment"),
         row("enable_segment_sweep_mode", "Stimulus, sweep_type, segment"),
         row("enable_segment_sweep_mode", "Stimulus, sweep_type, segment, OK"),
         row("enable_segment_sweep_mode", "Stimulus, sweep_type, segment")},
        {"measurement mode 11", row("sp_measurement_mode(11)", "Measurement, S11"),
         row("sp_measurement_mode(11)", "Measurement, S_Parameter, S11"), "",
         row("sp_measurement_mode(11)", "Response, Measurement, S11")},
        {"cw generation", cw, cw,
         row("CW_generation_mode", "Stimulus, Center_Frequency_F_MHz, OK,<br> Stimulus, Span_Frequency_0_MHz, OK"), cw},
        {"single trigger", row("single_sweep_mode", stimulusTrigger + "Single"),
         row("single_sweep_mode", stimulusTrigger + "Single"), row("single_sweep_mode", "Trigger, Trigger_Mode, Single, OK"),
         row("single_sweep_mode", stimulusTrigger + "Single")},
        {"continuous trigger", row("continuous_sweep_mode", stimulusTrigger + "Continuous"),
         row("continuous_sweep_mode", stimulusTrigger + "Continuous"), "",
         row("continuous_sweep_mode", stimulusTrigger + "Continuous")},
        {"power to 0 dBm", row("output_power_level_to_0_dBm", "Stimulus, Power, PowerXdBm(0)"),
         row("output_power_level_to_0_dBm", "Stimulus, Power, PowerXdBm(0)"), "",
         row("output_power_level_to_0_dBm", "Stimulus, Power, OutputPowerXdBm(0)")},
        {"output power -5", row("output_power_level", "-5 dBm"), row("output_power_level", "-5 dBm"),
         row("output_power_level", "Stimulus, Power, Output_Power_x(-5), OK"), row("output_power_level", "-5 dBm")},
        // A "%4" that the value brings in is text: the path still ends in OK.
        {"output power %4", row("output_power_level", "%4 dBm"), row("output_power_level", "%4 dBm"),
         row("output_power_level", "Stimulus, Power, Output_Power_x(%4), OK"), row("output_power_level", "%4 dBm")},
        {"absolute measurement 2",
         row("absolute_measurement_mode_for_port_p(2)", "Measurement, Absolute, Reciever_SourcePort(2)"),
         row("absolute_measurement_mode_for_port_p(2)", "Measurement, Reference_Rcv,<br> R_p(2)"), "",
         row("absolute_measurement_mode(2)", "Response, Measurement, Abs_R")},
        {"normalization", row("measurement_normalization", "Display, Data_Memory,<br> " + normalization),
         row("measurement_normalization", "Display, Data_Memory,<br> " + normalization), "",
         row("measurement_normalization", "Trace, Memorize_Data_Trace,<br> " + normalization)},
        {"markers", row("enable_markers", "Markers, AddMarker, FMHz"), row("enable_markers", "Markers, AddMarker, FMHz"),
         "", row("enable_markers", "Markers, AddMarker, FMHz")},
        {"frequency range", row("frequency_range", "Stimulus, Start_x(10 MHz),<br> Stimulus, Stop_x(2.5 GHz)"),
         row("frequency_range", "Stimulus, Start_x(10 MHz),<br> Stimulus, Stop_x(2.5 GHz)"), "",
         row("frequency_range", "Stimulus, Start_x(10 MHz),<br> Stimulus, Stop_x(2.5 GHz)")},
        {"points", row("num_of_meas_points", "201"), row("num_of_meas_points", "201"), "",
         row("num_of_meas_points", "201")},
        {"ifbw to x", row("ifbw_to_x(1000)", "Stimulus, Ifbw_x(1 kHz)"), row("ifbw_to_x(1000)", "Stimulus, Ifbw_x(1 kHz)"),
         "", row("ifbw_to_x(1000)", "Stimulus, Ifbw_x(1 kHz)")},
        {"ifbw", row("ifbw", "1 kHz"), row("ifbw", "1 kHz"), "", row("ifbw", "1 kHz")},
        {"statistics marker", row("enable_stat_analysis_marker", "Markers, MarkerMath, Statistics_ON"),
         row("enable_stat_analysis_marker", "Markers, MarkerMath, Statistics_ON"), "",
         row("enable_stat_analysis_marker", "Markers, MarkerMath, Statistics_ON")},
        {"3 traces", "", row("enable_n_traces(3)", "Display, Num_of_Traces, 3"), "", ""},
        {"arrange 3 traces", "", row("arrange_traces", "Display, Allocate_Traces, x3"), "", ""},
    };
    // Catches a step that was added to only one of the two tables; singleRowSteps() then checks
    // that each name is known.
    QCOMPARE(table.size(), stepsByName().size());
    for (const Expected& e : table) {
        // Must stay in the order of kFamilies, because the loop uses one index for both.
        const QString expected[] = {e.netScope2, e.netScope4, e.netScopeR, e.netScopeT};
        for (int f = 0; f < kFamilies.size(); ++f)
            QTest::addRow("%s on %s", qPrintable(e.step), qPrintable(kFamilies.at(f))) << e.step << kFamilies.at(f)
                                                                                     << expected[f];
        // Family names are matched with their case, so "netscope2" is as unknown as "NetScope9"
        // and the steps give an empty text for both.
        QTest::addRow("%s on netscope2", qPrintable(e.step)) << e.step << "netscope2" << "";
        QTest::addRow("%s on another family", qPrintable(e.step)) << e.step << "NetScope9" << "";
    }
}

void tst_InstructionSteps::singleRowSteps()
{
    QFETCH(QString, step);
    QFETCH(QString, family);
    QFETCH(QString, expected);
    // An unknown name would make value() return an empty function, and calling that throws; the
    // check stops the test first.
    QVERIFY(stepsByName().contains(step));
    QCOMPARE(stepsByName().value(step)(*forFamily(family)), expected);
}

void tst_InstructionSteps::noteAndCalibrationSteps()
{
    // An unknown and an empty family are included because these rows do not depend on the family.
    for (const QString& family : kFamilies + QStringList{"Other", ""}) {
        const auto instruction = forFamily(family);
        // The note text goes into the row as given, so markup in it stays markup; unlike
        // configuration values, it is not escaped here.
        QCOMPARE(instruction->addNoteRow("See <b>below</b>"), instructionNote("NOTE", "See <b>below</b>"));
        // Families without calibration menus leave the paths empty; the rows stand all the same.
        QCOMPARE(instruction->addOnePortCalibrationStep("", ""),
                 instructionTitle("one_port_calibration") + row("select_kit", "") + row("perform_one_port_calibr", ""));
        QCOMPARE(instruction->addTwoPortCalibrationStep("kit", "cal"),
                 instructionTitle("full_two_port_calibration") + row("select_kit", "kit")
                     + row("perform_two_port_calibr", "cal"));
    }
}

void tst_InstructionSteps::calibrationMenuPaths_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("ports");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("kitPath");
    QTest::addColumn<QString>("calibrationPath");

    const QString kit = "Calibration, CalKit, name_of_kit, Select";
    // The flag makes no difference for NetScope2 and NetScopeT, so the same paths are expected for
    // 0, 1 and 2.
    for (int flag : {0, 1, 2}) {
        QTest::addRow("NetScope2 flag %d", flag) << "NetScope2" << "2" << flag << kit
                                                 << "Calibration, Calibrate, FullnPortCal(2)";
        QTest::addRow("NetScopeT flag %d", flag) << "NetScopeT" << "1" << flag << kit
                                                 << "Calibration, Calibrate, FullnPortCalibration(1)";
        // For these families both paths are left as the caller passed them, and "netscope4" in
        // lower case counts as one of them.
        for (const char* family : {"NetScopeR", "netscope4", "Other"})
            QTest::addRow("%s flag %d", family, flag) << family << "2" << flag << "kit as given" << "cal as given";
    }
    // Only NetScope4 looks at the flag: 1 ends the path with Select_Ports, 0 with
    // Select_Port_n(i).
    QTest::newRow("NetScope4 flag 1") << "NetScope4" << "2" << 1 << kit
                                      << "Calibration, Calibrate,<br> n_Port_SOL_Cal(2), Select_Ports";
    QTest::newRow("NetScope4 flag 0") << "NetScope4" << "1" << 0 << kit
                                      << "Calibration, Calibrate,<br> n_Port_SOL_Cal(1), Select_Port_n(i)";
    // With flag 2 the kit path is still filled in, while the calibration path stays untouched.
    QTest::newRow("NetScope4 flag 2") << "NetScope4" << "1" << 2 << kit << "cal as given";
}

void tst_InstructionSteps::calibrationMenuPaths()
{
    QFETCH(QString, family);
    QFETCH(QString, ports);
    QFETCH(int, flag);
    QFETCH(QString, kitPath);
    QFETCH(QString, calibrationPath);

    // Both arguments are read and written by the call. Starting from recognisable texts shows
    // whether a path was replaced or left alone.
    QString kit = "kit as given";
    QString calibration = "cal as given";
    forFamily(family)->getCalibrationMenuPaths(kit, calibration, ports, flag);
    QCOMPARE(kit, kitPath);
    QCOMPARE(calibration, calibrationPath);
}

void tst_InstructionSteps::segmentLine_data()
{
    QTest::addColumn<QString>("segment");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("expected"); // label, start, stop, points, ifbw, power
    QTest::addColumn<bool>("badMHz");

    // This label is expected on the segment with index 0 for NetScope2, NetScope4 and NetScopeT.
    // NetScopeR has a shorter one, and later segments and unknown families get none.
    const QString label = "Stimulus, Segment_table,<br> list_ifbw, list_power";
    // Bandwidth and power appear twice with different values, inside <calibration> and directly in
    // the segment, so the result tells which place was read.
    const QString kind0 = "<segment><MHz>[10, 100]</MHz><count_points>201</count_points>"
                          "<calibration><ifbw>1000</ifbw><power>-5</power></calibration>"
                          "<ifbw>7</ifbw><power>7</power></segment>";
    QTest::newRow("kind 0") << kind0 << 0 << 0 << "NetScope2" << QStringList{label, "10", "100", "201", "1000", "-5"}
                            << false;
    // Kind 0 reads only from <calibration>: without it both values stay empty, although the
    // segment itself holds 7 and 7.
    QTest::newRow("kind 0 without calibration")
        << "<segment><MHz>[10, 100]</MHz><count_points>201</count_points><ifbw>7</ifbw><power>7</power></segment>" << 0
        << 0 << "NetScope4" << QStringList{label, "10", "100", "201", "", ""} << false;
    // Kind 1 takes the values directly from the segment, giving 7 and 7 instead of 1000 and -5.
    // Index 1 gets no label.
    QTest::newRow("kind 1, second segment") << kind0 << 1 << 1 << "NetScope2"
                                            << QStringList{"", "10", "100", "201", "7", "7"} << false;
    // Kind 2 reads start and finish from a lower-case <mhz>. If <calibration> exists it is used
    // alone: the power missing there stays empty and is not taken from the 7 outside. MIN becomes
    // the lower limit, 0.3.
    QTest::newRow("kind 2 with calibration")
        << "<segment><mhz><start>MIN</start><finish>3000</finish></mhz><count_points>11</count_points>"
           "<calibration><ifbw>100</ifbw></calibration><ifbw>7</ifbw><power>7</power></segment>"
        << 2 << 0 << "NetScopeT" << QStringList{label, "0.3", "3000", "11", "100", ""} << false;
    // Without <calibration>, kind 2 falls back to the values in the segment. MAX becomes the upper
    // limit, 8500, and the missing point count stays empty.
    QTest::newRow("kind 2 without calibration")
        << "<segment><mhz><start>1</start><finish>MAX</finish></mhz><ifbw>7</ifbw><power>0</power></segment>" << 2 << 0
        << "NetScopeR" << QStringList{"Stimulus, Segment_table, list_ifbw", "1", "8500", "", "7", "0"} << false;
    // A kind other than 0, 1 and 2 still yields frequencies and points, but neither bandwidth nor
    // power.
    QTest::newRow("other kind") << kind0 << 3 << 0 << "Other" << QStringList{"", "10", "100", "201", "", ""} << false;
    // MIN is searched for inside the text and the whole value is replaced: "fMINx" becomes "0.3",
    // not "f0.3x".
    QTest::newRow("MIN inside a longer start") << "<segment><MHz>[fMINx, 20]</MHz></segment>" << 1 << 2 << "NetScope2"
                                               << QStringList{"", "0.3", "20", "", "", ""} << false;
    // Lower-case min and max are not replaced, and the lower-case family gets no label even at
    // index 0.
    QTest::newRow("min in lower case stays") << "<segment><MHz>[min, max]</MHz></segment>" << 1 << 0 << "netscope2"
                                             << QStringList{"", "min", "max", "", "", ""} << false;
    QTest::newRow("MAX in the stop") << "<segment><MHz>[MIN, xMAX]</MHz></segment>" << 1 << 0 << "NetScope2"
                                     << QStringList{label, "0.3", "8500", "", "", ""} << false;
    // Two frequencies are required. With one, both start and stop stay empty and a warning is
    // given, but the points are still read.
    QTest::newRow("one value in MHz") << "<segment><MHz>[10]</MHz><count_points>5</count_points></segment>" << 0 << 0
                                      << "NetScope2" << QStringList{label, "", "", "5", "", ""} << true;
    QTest::newRow("no MHz") << "<segment/>" << 1 << 1 << "NetScope2" << QStringList{"", "", "", "", "", ""} << true;
    QTest::newRow("markup escaped")
        << "<segment><MHz>[1&amp;2, 3]</MHz><count_points>&lt;b&gt;</count_points><ifbw>\"x\"</ifbw></segment>" << 1 << 1
        << "NetScope2" << QStringList{"", "1&amp;2", "3", "&lt;b&gt;", "&quot;x&quot;", ""} << false;
}

void tst_InstructionSteps::segmentLine()
{
    QFETCH(QString, segment);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QString, family);
    QFETCH(QStringList, expected);
    QFETCH(bool, badMHz);

    const SegmentLine line =
        forFamily(family)->getSegmentLine(parseXml(segment).documentElement(), "0.3", "8500", kind, index);
    // The inner parentheses are needed because the preprocessor would otherwise split the list at
    // its commas.
    QCOMPARE((QStringList{line.label, line.start, line.stop, line.points, line.ifbw, line.power}), expected);
    // Only noted here; the comparison happens in cleanup().
    if (badMHz)
        m_expectedWarnings << "Instruction::getSegmentLine: bad data in 'MHz' tag.";
}

void tst_InstructionSteps::powerLevelName_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("power");
    QTest::addColumn<bool>("inDbm");
    QTest::addColumn<QString>("expected");

    // For VR50 and VR150 the answer is true and the value stays a number in dBm. Otherwise the
    // answer is false and the value is replaced by a level name, which for VRP4 is "Rated".
    QTest::newRow("VR50") << "VR50" << "5" << true << "5";
    QTest::newRow("VR150") << "VR150" << "0" << true << "0";
    QTest::newRow("VRP4") << "VRP4" << "0" << false << "Rated";
    QTest::newRow("other model, 0") << "ZN1103" << "0" << false << "High";
    // The level is chosen by comparing text, not numbers: "0" is High, while "0.0" is Low.
    QTest::newRow("other model, 0.0") << "ZN1103" << "0.0" << false << "Low";
    QTest::newRow("other model, -10") << "ZN1103" << "-10" << false << "Low";
    // The model is matched with its case, so "vr50" is treated like any other model and "0"
    // becomes High.
    QTest::newRow("model in lower case") << "vr50" << "0" << false << "High";
}

void tst_InstructionSteps::powerLevelName()
{
    QFETCH(QString, model);
    QFETCH(QString, power);
    QFETCH(bool, inDbm);
    QFETCH(QString, expected);

    // The call overwrites power, which is why it is compared afterwards on the next line.
    QCOMPARE(forFamily("NetScope2")->getPowerLevelName(model, power), inDbm);
    QCOMPARE(power, expected);
}

void tst_InstructionSteps::cableMeasurement()
{
    // NetScope2 gets a general Sij row with a note explaining it; NetScopeT gets a plain S11 row
    // and no note.
    QCOMPARE(forFamily("NetScope2")->addCableMeasurementStep(),
             instructionTitle("Cable_measurement") + row("sp_measurement_mode(ij)", "Measurement, Sij")
                 + instructionNote("NOTE", "Sij_Note_cable."));
    QCOMPARE(forFamily("NetScopeT")->addCableMeasurementStep(),
             instructionTitle("Cable_measurement") + row("sp_measurement_mode(11)", "Response, Measurement, S11"));
    for (const char* family : {"NetScope4", "NetScopeR", "NetScopet"})
        QCOMPARE(forFamily(family)->addCableMeasurementStep(), QString());
}

// One block per output power; the trigger, normalization and marker rows once, after the first.
void tst_InstructionSteps::segmentSweepForPower()
{
    // Only label, bandwidth and power reach the output. The "x" entries stand where start, stop
    // and points would be, and the expected blocks show fixed texts in their place.
    const QVector<SegmentLine> items = {
        {"L1", "x", "x", "x", "1000", "-10"}, {"", "", "", "", "10", "0"}, {"", "", "", "", "100000", "5"}};
    const auto block = [](const SegmentLine& item, const QString& bandwidth) {
        return instructionTitle("Segment_sweep_for_x_power(" + item.power + ")")
               + instructionChunk({{"lines_of_segment_table", item.label},
                                   {"start_and_stop_frequencies", "FkHz_to_FkHz"},
                                   {"num_of_meas_points", "2"}})
               + row("ifbw", bandwidth);
    };
    // These are the results of three single-row steps, each of which is empty for NetScopeR.
    const QString once = row("continuous_sweep_mode", "Stimulus, Trigger, Continuous")
                         + row("measurement_normalization", "Display, Data_Memory,<br> DataMath, Data_Mem")
                         + row("enable_markers", "Markers, AddMarker, FMHz");
    const QString rest = block(items.at(1), "10 Hz") + block(items.at(2), "100 kHz");

    // The shared rows stand between the first block and the second, not at the end, so the order
    // in which the step joins its parts matters.
    QCOMPARE(forFamily("NetScope2")->addSegmentSweepForPowerStep(items), block(items.at(0), "1 kHz") + once + rest);
    // The three inner steps ask the family; the blocks do not.
    QCOMPARE(forFamily("NetScopeR")->addSegmentSweepForPowerStep(items), block(items.at(0), "1 kHz") + rest);
    // An empty list gives nothing at all, not even a title, unlike the other segment steps tested
    // below.
    QCOMPARE(forFamily("NetScope2")->addSegmentSweepForPowerStep({}), QString());
}

void tst_InstructionSteps::segmentSweepConfiguration_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("withPower");
    QTest::addColumn<bool>("withSweepMode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("expected");

    const QString sweepModeR = row("enable_segment_sweep_mode", "Stimulus, sweep_type, segment, OK");
    const QString title = instructionTitle("segment_sweep_configuration");
    const QString titleFor = instructionTitle("segment_sweep_configuration_for(port 1)");
    // Lines are numbered from 1, and the frequencies are converted from MHz: 10 and 2500 become
    // "10 MHz,2.5 GHz". The label is empty on the second line, but its row stays.
    Rows first = {{"line_in_table(1)", "L1"},
                  {"start_stop_freq", "band_to(10 MHz,2.5 GHz)"},
                  {"num_of_meas_points", "201"},
                  {"ifbw", "1 kHz"}};
    Rows second = {{"line_in_table(2)", ""},
                   {"start_stop_freq", "band_to(500 kHz,8.5 GHz)"},
                   {"num_of_meas_points", "11"},
                   {"ifbw", "10 Hz"}};
    // Joined before the power pair is appended below; the text is already finished, so the later
    // change to both lists does not reach it.
    const QString fourPairs = instructionChunk(first) + instructionChunk(second);
    first.append(qMakePair(QString("output_power_level"), QString("-5 dBm")));
    second.append(qMakePair(QString("output_power_level"), QString("0 dBm")));
    const QString fivePairs = instructionChunk(first) + instructionChunk(second);

    QTest::newRow("four pairs") << "NetScope2" << false << false << "" << false << title + fourPairs;
    QTest::newRow("five pairs, named, sweep mode") << "NetScopeR" << true << true << "port 1" << false
                                                   << titleFor + sweepModeR + fivePairs;
    // Asking for the sweep mode row adds nothing for an unknown family, but the title and the
    // segment rows are still written. An empty name selects the title without "for".
    QTest::newRow("unknown family, sweep mode asked") << "Other" << true << true << "" << false << title + fivePairs;
    // An empty list leaves the title alone, followed by the sweep mode row if that was asked for.
    QTest::newRow("empty list") << "NetScope2" << true << false << "" << true << title;
    QTest::newRow("empty list, sweep mode") << "NetScopeR" << false << true << "port 1" << true << titleFor + sweepModeR;
}

void tst_InstructionSteps::segmentSweepConfiguration()
{
    QFETCH(QString, family);
    QFETCH(bool, withPower);
    QFETCH(bool, withSweepMode);
    QFETCH(QString, name);
    QFETCH(bool, empty);
    QFETCH(QString, expected);

    QCOMPARE(forFamily(family)->addSegmentSweepConfigurationStep(empty ? QVector<SegmentLine>() : sampleLines(),
                                                                 withPower, withSweepMode, name),
             expected);
}

void tst_InstructionSteps::compressionAndAttenuation()
{
    const auto instruction = forFamily("NetScope4");
    QCOMPARE(instruction->addCompressionStep({}), instructionTitle("Compression"));
    // Each entry holds the label, the nominal level and the high level. The number in the first
    // row counts entries from 1, and both levels get the unit dBm.
    QCOMPARE(instruction->addCompressionStep({{"L1", "-10", "5"}, {"", "-20", "0"}}),
             instructionTitle("Compression")
                 + instructionChunk({{"step_of_output_power_in_segment(1)", "L1"},
                                     {"nominal_level", "-10 dBm"},
                                     {"high_level", "5 dBm"}})
                 + instructionChunk({{"step_of_output_power_in_segment(2)", ""},
                                     {"nominal_level", "-20 dBm"},
                                     {"high_level", "0 dBm"}}));

    // The power pair is always there, and no family is asked.
    const QString attenuation = instructionTitle("attenuation_measurement(20 dB)")
                                + instructionChunk({{"line_in_table(1)", "L1"}, {"ifbw", "1 kHz"}, {"output_power_level", "-5 dBm"}})
                                + instructionChunk({{"line_in_table(2)", ""}, {"ifbw", "10 Hz"}, {"output_power_level", "0 dBm"}});
    // Uses the same segment lines as the sweep configuration but shows only bandwidth and power;
    // frequencies and points are left out.
    QCOMPARE(instruction->addAttenuationMeasurementStep(sampleLines(), "20 dB"), attenuation);
    QCOMPARE(forFamily("Other")->addAttenuationMeasurementStep(sampleLines(), "20 dB"), attenuation);
    QCOMPARE(instruction->addAttenuationMeasurementStep({}, "20 dB"), instructionTitle("attenuation_measurement(20 dB)"));
}

void tst_InstructionSteps::reflectionMeasurement()
{
    // With the power flag off, each chunk ends with the bandwidth row, which then carries the
    // bottom class; with it on, the power row comes last.
    const QString chunks = instructionChunk({{"line_in_table(1)", "L1"}, {"ifbw", "1 kHz"}})
                           + instructionChunk({{"line_in_table(2)", ""}, {"ifbw", "10 Hz"}});
    const QString chunksWithPower =
        instructionChunk({{"line_in_table(1)", "L1"}, {"ifbw", "1 kHz"}, {"output_power_level", "-5 dBm"}})
        + instructionChunk({{"line_in_table(2)", ""}, {"ifbw", "10 Hz"}, {"output_power_level", "0 dBm"}});
    // Only the title depends on the family. The prefix "low_" shows up for NetScopeR alone, and
    // NetScopeT and unknown families get the rows without a title.
    const QMap<QString, QString> titles = {
        {"NetScope2", instructionTitle("reflection_measurement")},
        {"NetScope4", instructionTitle("reflection_measurement")},
        {"NetScopeR", instructionTitle("Segment_sweep_config_for_x_reflection(low_)")},
        {"NetScopeT", ""},
        {"Other", ""},
    };
    for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
        const auto instruction = forFamily(it.key());
        QCOMPARE(instruction->addReflectionMeasurementStep(sampleLines(), "low_", false), it.value() + chunks);
        QCOMPARE(instruction->addReflectionMeasurementStep(sampleLines(), "low_", true), it.value() + chunksWithPower);
    }
}

// An empty receiver keeps its trace number; every family gets the rows.
void tst_InstructionSteps::displayConfiguration()
{
    // The source port is 1 and the receivers are "1", empty and "3". The empty one is skipped
    // without renumbering, so traces 1 and 3 appear. The parameter name puts the receiver before
    // the source: receiver 3 and source 1 give S31.
    const QString expected =
        instructionTitle("Display_Configuration_for_source_port_n(1)")
        + instructionChunk({{"trace_n_of_display(1)", ""}, {"sp_measurement_mode(11)", "Measurement, S_Parameter, S11"}})
        + instructionChunk({{"trace_n_of_display(3)", ""}, {"sp_measurement_mode(31)", "Measurement, S_Parameter, S31"}});
    for (const QString& family : kFamilies + QStringList{"Other"})
        QCOMPARE(forFamily(family)->addDisplayConfigurationStep("1", "1", "", "3"), expected);
    // With no receivers the title still stands by itself.
    QCOMPARE(forFamily("NetScopeR")->addDisplayConfigurationStep("3", "", "", ""),
             instructionTitle("Display_Configuration_for_source_port_n(3)"));
}

// A configuration value that holds markup reaches the table as text, not as markup.
void tst_InstructionSteps::configurationMarkupIsEscaped()
{
    const auto instruction = forFamily("NetScope2");
    // After parsing, the values are real markup, "<b>" and "<img src=x>", which is what the step
    // must not pass on.
    const QDomDocument document =
        parseXml("<segment><MHz>[10, 20]</MHz><count_points>&lt;b&gt;</count_points>"
                 "<calibration><ifbw>1000</ifbw><power>&lt;img src=x&gt;</power></calibration></segment>");
    // The limits may be empty here, since neither frequency contains MIN or MAX.
    const SegmentLine line = instruction->getSegmentLine(document.documentElement(), "", "", 0, 0);
    const QString table = instruction->addSegmentSweepConfigurationStep({line}, true, false, "");
    // The point count is followed by more rows of its chunk, so its cell has no bottom class.
    // Finding it escaped exactly once also shows that no later step escapes it again.
    QVERIFY(table.contains("<td class='tess_instr_td'>&lt;b&gt;</td>"));
    QVERIFY(table.contains("&lt;img src=x&gt; dBm"));
    QVERIFY(!table.contains("<b>") && !table.contains("<img"));
}

// Every step of every family, with the shipped texts of both languages, gives tables whose
// elements Python's HTML parser finds properly nested and closed.
void tst_InstructionSteps::composedTablesAreBalanced()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no /usr/bin/python3 for the outside check");

    Tools::LocalizationCore core;
    core.setLocalizationDirectory(QStringLiteral(TESSARA_BIN_DIR "/localization"));
    const QDomDocument segment = parseXml("<segment><MHz>[MIN, 3000]</MHz><count_points>201</count_points>"
                                          "<calibration><ifbw>1000</ifbw><power>-10</power></calibration></segment>");
    QStringList tables;
    for (const Tools::Locale locale : {Tools::English, Tools::Russian}) {
        core.setLocale(locale);
        for (const QString& family : kFamilies + QStringList{"Other"}) {
            // Takes the texts from the core instead of the test table, in the language set just
            // above, so a new object is made for each language and family.
            Instruction instruction(&core);
            instruction.setFamily(family);
            QString kit;
            QString calibration;
            // Kit and calibration stay empty for NetScopeR and the unknown family; the calibration
            // rows must be well formed even then.
            instruction.getCalibrationMenuPaths(kit, calibration, "2", 1);
            QString power = "0";
            // Turns "0" into "High" for this model, so the output power step below is also tried
            // with a word instead of a number.
            instruction.getPowerLevelName("ZN1103", power);
            const QVector<SegmentLine> lines = {
                instruction.getSegmentLine(segment.documentElement(), "0.3", "8500", 0, 0),
                instruction.getSegmentLine(segment.documentElement(), "0.3", "8500", 0, 1)};
            // Opens the settings table; it stays open until the first instrTableEnd() below, so
            // everything appended in between has to be rows.
            QString table = instruction.instrSettingsTable();
            // Iterates over the values of the map. Steps that do not exist for the family add an
            // empty text, which must not disturb the nesting.
            for (const Step& step : stepsByName())
                table += step(instruction);
            // The order is part of the check: rows first, then the end of the settings table, and
            // only then the frequency header, which is a div and belongs between the two tables,
            // not inside one.
            table += instruction.addNoteRow("note") + instruction.addOnePortCalibrationStep(kit, calibration)
                     + instruction.addTwoPortCalibrationStep(kit, calibration) + instruction.addOutputPowerStep(power)
                     + instruction.addCableMeasurementStep() + instruction.addSegmentSweepForPowerStep(lines)
                     + instruction.addSegmentSweepConfigurationStep(lines, true, true, "test")
                     + instruction.addCompressionStep({{lines.at(0).label, "-10", "5"}})
                     + instruction.addAttenuationMeasurementStep(lines, "20 dB")
                     + instruction.addReflectionMeasurementStep(lines, "low_", true)
                     + instruction.addDisplayConfigurationStep("1", "2", "", "4") + instruction.instrTableEnd()
                     + instruction.instrCreateHeader(instruction.localize("FrequencyTable"), "instr_frequency_header")
                     + instruction.instrFrequencyTable() + instruction.addNoteRow("10") + instruction.instrTableEnd();
            // Ten texts are collected, five families in two languages, and handed to the parser
            // together.
            tables.append(table);
        }
    }

    // An empty answer means that no problem was found; otherwise the comparison prints the
    // problems. cleanup() then also demands that the shipped texts caused no warning.
    QCOMPARE(htmlTableProblems(python, tables, 40), QString());
}

QTEST_APPLESS_MAIN(tst_InstructionSteps)
#include "tst_InstructionSteps.moc"
