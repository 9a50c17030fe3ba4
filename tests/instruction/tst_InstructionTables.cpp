/*
 * Builds the HTML settings tables of instrument tests from small XML configurations and compares
 * them with expected fragments. A data function supplies rows of name, family, configuration or
 * version; the test body passes them through table(), which parses the XML and runs a new
 * Instruction, and then checks order with missingInOrder() and absence or repetition with count().
 * Warnings matter as much as markup: m_log captures them from before each row, so a test that
 * builds several tables has to clear it before it compares the full list. The configurations are
 * shared between tests and their numbers are mostly distinct, so a value in a table tells which
 * element it was read from. The last test leaves the key-and-argument texts behind and passes the
 * real translations to an external Python check.
 */
#include "FindPython.h"
#include "HtmlTableCheck.h"
#include "InstructionTexts.h"
#include "LocalizationCore.h"
#include "OutsideTool.h"
#include "XmlFixtures.h"

#include <QtTest>

#include <memory>

// The settings tables of whole tests, read through the test table, where every text is its key
// followed by its arguments ("sp_measurement_mode(11)"), so a table reads as the steps it holds.
namespace {

// Other stands for a family without a preset step. It still receives a table for each test name,
// and TraceNoiseMagnitude even gives it a repeat section, so it is not simply the empty case.
const QStringList kFamilies = {"NetScope2", "NetScope4", "NetScopeR", "NetScopeT", "Other"};

// Small configurations, one per test.
const QString kUnderRange = "<config><under_range>[[10, 100, 201, 1000, -5], [100, 200, 101, 300, -10]]"
                            "</under_range></config>";
// The ifbw and power stand once above the bands, and a band holds only its range. The start is
// read from the first band and the stop from the last, so these two give 10 MHz and 8.5 GHz as the
// ends of one sweep.
const QString kMagnitudeBands = "<config><ifbw>100</ifbw><power>-5</power><magnitude_bands>"
                                "<band><MHz>[10, 100]</MHz></band><band><MHz>[100, 8500]</MHz></band>"
                                "</magnitude_bands></config>";
// The comment between the items is deliberate: it is a DOM node too, so code that walks child
// nodes has to step over it. In each frequency pair only the first number reaches the table, so
// [[10, 1], [20, 1]] reads as "10; 20.".
const QString kPowerList = "<config><power_list>"
                           "<item><power>0</power><ifbw>100</ifbw><frequency_list>[[10, 1], [20, 1]]</frequency_list></item>"
                           "<!-- between -->"
                           "<item><power>-10</power><ifbw>10</ifbw><frequency_list>[[30, 1]]</frequency_list></item>"
                           "</power_list></config>";
// Holds two frequency sources with different numbers, so the table shows which one was read: 10
// and 20 from frequency, 30 and 40 from frequency_list. The source ports are there for the
// frequency accuracy tests.
const QString kFrequencies = "<config><frequency>[10, 20]</frequency><frequency_list>"
                             "<frequency><value>30</value></frequency><frequency><value>40</value></frequency>"
                             "</frequency_list><source_ports>[1, 2]</source_ports></config>";
// The same two rows as kUnderRange, under the tag that UncorrectedParameters reads.
const QString kCalibration = "<config><calibration>[[10, 100, 201, 1000, -5], [100, 200, 101, 300, -10]]"
                             "</calibration></config>";
// Three blocks with different ranges and powers. MIN and MAX are replaced by min_freq and
// max_freq, so [MIN, MAX] becomes 300 kHz to 8.5 GHz. The noise floor band carries both an MHz
// list and an mhz element; the tests expect the list, 300 kHz to 100 MHz, and not 5 to 6. The
// measurement segment has only the mhz form, 1 to 2 MHz.
const QString kAccuracyMeasurement =
    "<config><min_freq>0.3</min_freq><max_freq>8500</max_freq>"
    "<noise_floor><bands><band><MHz>[MIN, 100]</MHz><mhz><start>5</start><finish>6</finish></mhz>"
    "<count_points>11</count_points><ifbw>10</ifbw>"
    "<power>-5</power></band></bands></noise_floor>"
    "<calibration><bands><band><MHz>[MIN, MAX]</MHz><count_points>201</count_points><ifbw>1000</ifbw>"
    "<power>0</power></band></bands></calibration>"
    "<measurement><segment><mhz><start>1</start><finish>2</finish></mhz><count_points>3</count_points>"
    "<calibration><ifbw>30</ifbw><power>-7</power></calibration></segment></measurement></config>";

// One measurement segment with a different ifbw for each source: 1000 for calibration, 10 for low
// reflection, 20 for high reflection and 40 for the short. The expected rows rely on these
// numbers, so changing one here means changing the tests that look for it, such as the "40 Hz"
// rows.
QString segment(const QString& mhz, const QString& power, const QString& attenuators)
{
    // The mhz text goes between the tags as it is, so the caller supplies the brackets and may use
    // MIN or MAX. Only the range, the calibration power and the attenuators differ between
    // segments; the rest is fixed, which is why low and high reflection show the same values in
    // both.
    return "<segment><MHz>" + mhz + "</MHz><count_points>11</count_points><calibration><ifbw>1000</ifbw><power>"
           + power + "</power></calibration>"
           + "<low_reflection><ifbw>10</ifbw><power>-1</power></low_reflection>"
             "<high_reflection><ifbw>20</ifbw><power>-2</power></high_reflection>"
           + "<attenuators>" + attenuators + "</attenuators>"
           + "<shorts><s><base_power><ifbw>40</ifbw><power>-4</power></base_power></s></shorts>"
             "<thru><base_power><power>-20</power></base_power><max_power><power>5</power></max_power></thru>"
             "</segment>";
}

// The arguments are put into the XML without escaping. A caller that wants a literal angle bracket
// in the name or power must pass it as an entity, as configurationTextsAreEscaped() does.
QString attenuator(const QString& name, const QString& ifbw, const QString& power)
{
    return "<a><name>" + name + "</name><ifbw>" + ifbw + "</ifbw><power>" + power + "</power></a>";
}

// Two segments of the reflection, accuracy and stability tests.
const QString kSegments = "<config><min_freq>0.3</min_freq><max_freq>8500</max_freq>"
                          "<compression_enabled>true</compression_enabled><measurement>"
                          + segment("[MIN, 100]", "0", attenuator("20", "30", "-3") + attenuator("10", "31", "-13"))
                          + segment("[100, MAX]", "-10", attenuator("3", "32", "-23") + attenuator("20", "33", "-33"))
                          + "</measurement></config>";

// What a test name needs to build a full table without a warning: the XML and the template version
// that suits it.
struct Fixture
{
    QString config;
    // Handed to createTestInstruction() as text. It can change which elements are read:
    // HarmonicDistortion takes frequency for "1.0" and frequency_list for "2.0".
    QString version;
};

// Every name of the dispatch with its configuration.
const QVector<QPair<QString, Fixture>>& fixtures()
{
    // Built at the first call, from a running test, when the configuration texts above are already
    // initialised. An entry added here gives five more rows in everyTestHasItsTable(), one per
    // family, and ten more tables in tablesAreBalanced(), one per family and language.
    static const QVector<QPair<QString, Fixture>> list = {
        {"NonHarmonicSpurious", {kUnderRange, "1.0"}},
        {"ReflCoeffMagPhAcc", {kMagnitudeBands, "1.0"}},
        {"TraceNoiseMagnitude", {kUnderRange, "1.0"}},
        {"TransCoeffMagPhAcc", {kUnderRange, "1.0"}},
        {"ReceiverNoiseFloor", {kUnderRange, "1.0"}},
        {"PowerAccuracyV2", {kPowerList, "1.0"}},
        {"HarmonicDistortion", {kFrequencies, "2.0"}},
        {"FrequencyAccuracy", {kFrequencies, "1.0"}},
        {"FrequencyAccuracyHz", {kFrequencies, "1.0"}},
        {"UncorrectedParameters", {kCalibration, "2.0"}},
        {"AccuracyMeasurement", {kAccuracyMeasurement, "1.0"}},
        {"AccuracyMeasurement210KX", {kAccuracyMeasurement, "1.0"}},
        {"AccuracyMeasurementPavo", {kAccuracyMeasurement, "1.0"}},
        {"AccuracyTestUncorrectedAndStabilities", {kSegments, "1.0"}},
        {"HighLowReflection", {kSegments, "2.0"}},
        {"AccuracyTest", {kSegments, "1.0"}},
    };
    return list;
}

// The route most checks take into the code under test. The default model ZN1103 matters: in the
// tests that distinguish models it is one without per-segment powers, so they expect a level word
// such as "High dBm" unless another model is passed.
QString table(const QString& name, const QString& family, const QString& config, const QString& version = "1.0",
              const QString& model = "ZN1103")
{
    const QDomDocument document = parseXml(config);
    // A new Instruction for each call, so the order in which a test builds its tables cannot
    // matter through the state of that object. The log capture is not renewed here.
    Instruction instruction(instructionTestTable());
    return instruction.createTestInstruction(document.documentElement(), name, version, family, model);
}

// The first of `tokens` that `html` does not hold after the ones before it; empty when all are
// there in that order.
QString missingInOrder(const QString& html, const QStringList& tokens)
{
    // Position where the next search begins. Text between two tokens is ignored; fragments that
    // must be adjacent are joined with + into one token by the caller.
    int from = 0;
    for (const QString& token : tokens) {
        const int at = html.indexOf(token, from);
        if (at < 0)
            return token;
        // Continues after the match, so a text listed twice needs two separate occurrences. With
        // tokens "a", "a" and the text "ba", the first is found at 1, the search goes on from 2,
        // and the second "a" is returned as missing.
        from = at + token.size();
    }
    // Callers compare the result with an empty string, so a failure prints the first fragment that
    // was absent or out of order.
    return QString();
}

// Serves both ways in familySections(): as a fragment that must be there, and as one that must not
// occur when a family has no repeat section.
const QString kRepeat = instructionTitle("RepeatMeasurements");
// The end of a table. As the last token, or in endsWith(), it proves that nothing follows the rows
// before it. PowerAccuracyV2 has it twice, for the settings and the frequency table.
const QString kClose = "</tbody>\n</table>\n";

// Only the text of the step, without the markup of a row, so it matches wherever the step stands.
QString measure(const QString& s)
{
    return "sp_measurement_mode(" + s + ")";
}

// Wraps the text as a full note row, so a comparison fails on any difference in the text, its
// final full stop included.
QString note(const QString& text)
{
    return instructionNote("NOTE", text);
}

// The markup up to the first row. Since it ends with the opened tbody, startsWith(settingsHead() +
// row) proves that this row comes first.
QString settingsHead()
{
    return "<table class='tess_table_instr' print='table' id='instr_settings_table'>\n<thead>\n"
           "<tr><td class='tess_table_head_td'>Command</td><td class='tess_table_head_td'>Settings</td></tr>\n"
           "</thead>\n<tbody>\n";
}

// Matches plain text, so a short key also matches inside a longer one: "output_power_level" is
// found in "output_power_level_to_0_dBm". Callers add the "<" that follows the key where this
// matters.
int count(const QString& html, const QString& text)
{
    return html.count(text);
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot with a partner ending in _data
// runs once for each row that partner adds, with init() before and cleanup() after each run. A new
// test therefore has to be declared under private slots, or it is never run.
class tst_InstructionTables : public QObject
{
    Q_OBJECT

private slots:
    // A new capture for each row, so warnings of one row cannot appear in the comparison of the
    // next.
    void init() { m_log.reset(new LogCapture); }
    // Runs even when a check failed and left the test function early, so the capture does not
    // outlive its row.
    void cleanup() { m_log.reset(); }

    void everyTestHasItsTable_data();
    void everyTestHasItsTable();
    void familySections_data();
    void familySections();
    void badData_data();
    void badData();
    void shortRowsGiveEmptyTexts_data();
    void shortRowsGiveEmptyTexts();
    void powerAccuracy();
    void harmonicsAndFrequencyAccuracy();
    void receiverNoiseFloorOnFourPorts();
    void onePathCalibration_data();
    void onePathCalibration();
    void accuracyMeasurementBlocks();
    void pavoAndStabilities_data();
    void pavoAndStabilities();
    void highLowReflection_data();
    void highLowReflection();
    void accuracyTestCompression_data();
    void accuracyTestCompression();
    void accuracyTestAttenuatorsAndShorts();
    void configurationTextsAreEscaped();
    void tablesAreBalanced();

private:
    // Set only between init() and cleanup(). The data functions run outside that span and must not
    // use it.
    std::unique_ptr<LogCapture> m_log;
};

// Every name of the dispatch, on every family: a complete settings table without a warning.
void tst_InstructionTables::everyTestHasItsTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    for (const auto& entry : fixtures()) {
        // 16 names on 5 families give 80 rows. The row title joins both, so a failure names the
        // pair.
        for (const QString& family : kFamilies)
            QTest::addRow("%s %s", qPrintable(entry.first), qPrintable(family)) << entry.first << family;
    }
}

void tst_InstructionTables::everyTestHasItsTable()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    Fixture fixture;
    // The rows carry only the name; the configuration and version are looked up again here. The
    // names in fixtures() are unique, so going on after a match does no harm.
    for (const auto& entry : fixtures()) {
        if (entry.first == name)
            fixture = entry.second;
    }
    // Uses the version stored with the fixture and not the default, since some entries are meant
    // for "2.0".
    const QString html = table(name, family, fixture.config, fixture.version);
    QVERIFY(html.startsWith(settingsHead()));
    QVERIFY(html.endsWith(kClose));
    // The preset opens every table but that of the reflection test, on the families that have one.
    const QString preset = instructionRow("menu_preset", family == "NetScopeT" ? "System, Preset, Apply"
                                                                              : "System, Preset, OK");
    // Both conditions are needed: HighLowReflection has no preset on any family, and Other has
    // none for any test.
    const bool withPreset = name != "HighLowReflection" && family != "Other";
    // Compares two booleans instead of verifying one, so a preset that appears where none belongs
    // fails as well as one that is missing.
    QCOMPARE(html.startsWith(settingsHead() + preset), withPreset);
    // Finds a second preset further down, which the check of the table start would not notice.
    QCOMPARE(count(html, "menu_preset"), withPreset ? 1 : 0);
    QCOMPARE(instructionWarnings(*m_log), QStringList());
}

// The steps after the common part, per family; a family without a section has neither the repeat
// title nor a note.
void tst_InstructionTables::familySections_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("tokens");

    const QString sij = note("Sij_Note.");
    // Adds a row for all five families, also for those the sections do not mention. These get an
    // empty token list, which familySections() turns into the demand that neither repeat title nor
    // note is present. A family that is left out by mistake therefore fails if its table has such
    // a section.
    const auto rows = [](const char* name, const QString& config, const QVector<QPair<QString, QStringList>>& sections) {
        for (const QString& family : kFamilies) {
            QStringList tokens;
            for (const auto& section : sections) {
                if (section.first == family)
                    tokens = section.second;
            }
            QTest::addRow("%s %s", name, qPrintable(family)) << QString(name) << config << family << tokens;
        }
    };
    rows("NonHarmonicSpurious", kUnderRange, {{"NetScope4", {kRepeat, measure("33")}}});
    rows("ReflCoeffMagPhAcc", kMagnitudeBands,
         {{"NetScope2", {kRepeat, measure("22")}},
          {"NetScope4", {kRepeat, measure("ii"), note("source_port_number_Note(i).")}}});
    // The one test here with a section on all five families. NetScopeR and Other have the title
    // and the note but list no measurement step; NetScopeT has a step but no note, and the absence
    // of the note is then checked.
    rows("TraceNoiseMagnitude", kUnderRange,
         {{"NetScope2", {kRepeat, measure("ij"), sij}},
          {"NetScope4", {kRepeat, measure("ij"), sij}},
          {"NetScopeR", {kRepeat, sij}},
          {"NetScopeT", {kRepeat, measure("21")}},
          {"Other", {kRepeat, sij}}});
    rows("TransCoeffMagPhAcc", kUnderRange,
         {{"NetScope2", {kRepeat, measure("12")}}, {"NetScope4", {kRepeat, measure("ij"), sij}}});
    // In the mode "ij" the second letter is the source port. On four ports the source j is
    // measured at the three other ports, hence ij, kj and lj and a note that explains i, k and l.
    rows("ReceiverNoiseFloor", kUnderRange,
         {{"NetScope2", {kRepeat, measure("12")}},
          {"NetScope4",
           {kRepeat, instructionTitle("Display_Configuration_for_source_port_n(j)"), "sp_measurement_mode(ij)",
            "sp_measurement_mode(kj)", "sp_measurement_mode(lj)", note("source_port_number_Note(j);<br>ikl_Note.")}}});
    // NetScopeT has the note without the repeat title, so for this row the title is checked to be
    // absent while the note is required.
    rows("PowerAccuracyV2", kPowerList,
         {{"NetScope2", {kRepeat, "absolute_measurement_mode_for_port_p(2)", note("F_Note.")}},
          {"NetScope4",
           {kRepeat, "absolute_measurement_mode_for_port_p(i)", note("F_Note;<br>source_port_number_Note(i).")}},
          {"NetScopeT", {note("F_Note.")}}});
    // The expected 30 and 40 depend on the version "2.0" that familySections() passes; with "1.0"
    // the notes would hold 10 and 20.
    rows("HarmonicDistortion", kFrequencies,
         {{"NetScope2", {kRepeat, measure("22"), note("F = 30; 40")}},
          {"NetScope4", {kRepeat, measure("ii"), note("F = 30; 40;<br>port_number_Note(i).")}},
          {"NetScopeT", {note("F = 30; 40")}}});
}

void tst_InstructionTables::familySections()
{
    QFETCH(QString, name);
    QFETCH(QString, config);
    QFETCH(QString, family);
    QFETCH(QStringList, tokens);
    // One version for all rows. Of the tests listed, HarmonicDistortion is known to depend on it.
    const QString html = table(name, family, config, "2.0");
    // The section ends the settings table (the power table has its frequency table after it).
    const QString settings = html.left(html.indexOf(kClose) + kClose.size());
    // A refused configuration gives an empty text; this reports it before the search for single
    // fragments.
    QVERIFY(!settings.isEmpty());
    // The appended table end bounds the last token and gives a family with no tokens something to
    // find.
    QCOMPARE(missingInOrder(settings, tokens + QStringList{kClose}), QString());
    // The absent half of the expectation: without it a family that wrongly received a repeat
    // section would pass, as missingInOrder() ignores additional text.
    if (!tokens.contains(kRepeat))
        QCOMPARE(count(settings, kRepeat), 0);
    // Recognises an expected note by its CSS class and not by its wording, so any note at all is
    // refused for rows that list none.
    if (!std::any_of(tokens.cbegin(), tokens.cend(), [](const QString& t) { return t.contains("tess_instr_td_note"); }))
        QCOMPARE(count(settings, "tess_instr_td_note"), 0);
}

void tst_InstructionTables::badData_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("warning");

    // Four tests read under_range and refuse it under the same conditions; only the method name in
    // the message differs.
    for (const char* name : {"NonHarmonicSpurious", "TraceNoiseMagnitude", "TransCoeffMagPhAcc", "ReceiverNoiseFloor"}) {
        // The names in the messages are not all derived from the test name. NonHarmonicSpurious
        // gives ProcessNonHarmonicSpurious, but two methods have their own spelling. The
        // comparison is exact, so the spelling here has to follow the logged text.
        const QString processor = QString(name) == "ReceiverNoiseFloor"   ? "ProcessRecieverNoiseFloor"
                                  : QString(name) == "TransCoeffMagPhAcc" ? "ProcessTransmCoefMagnAndPhase"
                                                                          : QString("Process") + name;
        const QString warning = "Instruction::" + processor + "::bad data in 'under_range' tag.";
        // A flat list instead of a list of rows. It counts as a single row, here with four items
        // where five are needed.
        QTest::addRow("%s four items", name) << name << "<config><under_range>[10, 100, 201, 1000]</under_range></config>"
                                             << warning;
        // The second row has the right five items, yet the table is refused because the first has
        // six. The length of the first row decides; shortRowsGiveEmptyTexts() covers the opposite
        // case.
        QTest::addRow("%s six items", name)
            << name << "<config><under_range>[[10, 100, 201, 1000, -5, 1], [1, 2, 3, 4, 5]]</under_range></config>"
            << warning;
        // A missing tag is reported with the same text as a row of the wrong length.
        QTest::addRow("%s missing", name) << name << "<config/>" << warning;
    }
    // An element without bands is reported as "empty data", not "bad data", and no table is built.
    QTest::newRow("magnitude bands empty")
        << "ReflCoeffMagPhAcc" << "<config><ifbw>1</ifbw><magnitude_bands/></config>"
        << "Instruction::ProcessReflCoefmagnAndPhase::empty data in 'magnitude_bands' tag.";
    QTest::newRow("calibration four items")
        << "UncorrectedParameters" << "<config><calibration>[[10, 100, 201, 1000]]</calibration></config>"
        << "Instruction::ProcessUncorrectedParameters::bad data in 'calibration' tag.";
    // For calibration, unlike magnitude_bands, an empty element has the same message as a row of
    // the wrong length.
    QTest::newRow("calibration empty") << "UncorrectedParameters" << "<config><calibration/></config>"
                                       << "Instruction::ProcessUncorrectedParameters::bad data in 'calibration' tag.";
}

void tst_InstructionTables::badData()
{
    QFETCH(QString, name);
    QFETCH(QString, config);
    QFETCH(QString, warning);
    for (const QString& family : kFamilies) {
        // Each pass expects a list of exactly one warning. Without clearing, the second family
        // would find two.
        m_log->clear();
        // Refused input gives an empty text on all families, not a table with a head and no rows.
        QCOMPARE(table(name, family, config), QString());
        QCOMPARE(instructionWarnings(*m_log), QStringList{warning});
    }
}

// Rows after the first that are shorter than the first, and a last band without its stop, leave
// those texts empty: the table is built and the warning is logged once.
void tst_InstructionTables::shortRowsGiveEmptyTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QStringList>("tokens");

    // Rows of five, two and one items. The second still has its range, 100 to 200 MHz, but no
    // points, ifbw or power; the third has only a start, and its missing stop reads as "0 Hz".
    const QString shortRows = "<config><under_range>[[10, 100, 201, 1000, -5], [100, 200], [300]]</under_range></config>";
    QTest::newRow("trace noise") << "TraceNoiseMagnitude" << shortRows
                                 << "Instruction::ProcessTraceNoiseMagnitude::bad data in 'under_range' tag."
                                 << QStringList{"line_in_table(2)", "band_to(100 MHz,200 MHz)", "line_in_table(3)",
                                                "band_to(300 MHz,0 Hz)"};
    // A missing power leaves the unit behind: the row holds " dBm" with its leading blank.
    QTest::newRow("transmission") << "TransCoeffMagPhAcc" << shortRows
                                  << "Instruction::ProcessTransmCoefMagnAndPhase::bad data in 'under_range' tag."
                                  << QStringList{"line_in_table(2)", "band_to(100 MHz,200 MHz)",
                                                 instructionRow("output_power_level", " dBm")};
    QTest::newRow("receiver noise floor") << "ReceiverNoiseFloor" << shortRows
                                          << "Instruction::ProcessRecieverNoiseFloor::bad data in 'under_range' tag."
                                          << QStringList{"line_in_table(3)", "band_to(300 MHz,0 Hz)"};
    // The later rows are never shown in this table, but their length is still checked: the warning
    // comes although the first row is complete.
    QTest::newRow("spurious reads the first row only")
        << "NonHarmonicSpurious" << shortRows
        << "Instruction::ProcessNonHarmonicSpurious::bad data in 'under_range' tag."
        << QStringList{"Start_x(10 MHz)", "Stop_x(100 MHz)"};
    // The second band is inside an XML comment. As the last node in the list, the comment is taken
    // for the last band; it has no range, so the stop becomes 0 Hz and not the 100 MHz of the only
    // real band.
    QTest::newRow("comment as last band")
        << "ReflCoeffMagPhAcc"
        << "<config><ifbw>100</ifbw><power>-5</power><magnitude_bands><band><MHz>[10, 100]</MHz></band>"
           "<!-- <band><MHz>[100, 8500]</MHz></band> --></magnitude_bands></config>"
        << "Instruction::ProcessReflCoefmagnAndPhase::bad data in 'magnitude_bands' tag."
        << QStringList{"Start_x(10 MHz)", "Stop_x(0 Hz)"};
    // The only band is both first and last: it supplies the start of 10 MHz and lacks the stop.
    QTest::newRow("band without stop")
        << "ReflCoeffMagPhAcc"
        << "<config><magnitude_bands><band><MHz>[10]</MHz></band></magnitude_bands></config>"
        << "Instruction::ProcessReflCoefmagnAndPhase::bad data in 'magnitude_bands' tag."
        << QStringList{"Start_x(10 MHz)", "Stop_x(0 Hz)"};
    QTest::newRow("calibration")
        << "UncorrectedParameters"
        << "<config><calibration>[[10, 100, 201, 1000, -5], [100, 200, 101]]</calibration></config>"
        << "Instruction::ProcessUncorrectedParameters::bad data in 'calibration' tag."
        << QStringList{"line_in_table(2)", "band_to(100 MHz,200 MHz)", instructionPlainRow("num_of_meas_points", "101"),
                       instructionRow("output_power_level", " dBm")};
}

void tst_InstructionTables::shortRowsGiveEmptyTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, config);
    QFETCH(QString, warning);
    QFETCH(QStringList, tokens);
    // With badData() and its five families this forms a pair, but here NetScope2 alone is used,
    // since the texts looked for belong to the common part.
    const QString html = table(name, "NetScope2", config);
    QVERIFY(html.startsWith(settingsHead()));
    QVERIFY(html.endsWith(kClose));
    QCOMPARE(missingInOrder(html, tokens), QString());
    // Exactly one warning although two rows of shortRows are too short. Only entries equal to the
    // expected text are counted, so a different warning would not fail this check.
    QCOMPARE(instructionWarnings(*m_log).count(warning), 1);
}

void tst_InstructionTables::powerAccuracy()
{
    // Only comments: no power step, no segment sweeps, a frequency table without rows.
    const QString empty =
        table("PowerAccuracyV2", "NetScope2", "<config><power_list><!-- a --><!-- b --></power_list></config>");
    // A list that holds only comments is reported, but unlike the refused input of badData() it
    // still gives both tables.
    QCOMPARE(instructionWarnings(*m_log), QStringList{"Instruction::ProcessPowerAccuracy: No power item blocks founded."});
    // The "<" closes the key, so longer keys that begin with the same words are not counted.
    QCOMPARE(count(empty, "output_power_level<"), 0);
    QCOMPARE(count(empty, "Segment_sweep_for_x_power"), 0);
    // The frequency table keeps its heading and column titles even without rows; kClose directly
    // after the tbody shows that it is empty.
    QVERIFY(empty.endsWith("<div print='header' align='center' id='instr_frequency_header'>\n<br>\n<br>\n"
                           "<span class='tess_head_point2'>FrequencyTable</span>\n<br>\n<br>\n</div>\n"
                           "<table class='tess_table_instr' print='table' id='instr_frequency_table'>\n<thead>\n"
                           "<tr><td class='tess_table_head_td'>RfOutputLevel</td><td class='tess_table_head_td'>"
                           "FrequenciesMhz</td></tr>\n</thead>\n<tbody>\n"
                           + kClose));

    // Blocks around a comment: the power of the first, the label on the first line, one frequency
    // row per block.
    m_log->clear();
    // Expected path through the table: port 1 and its power step, then one segment block for each
    // item, then the frequency table after the first kClose. Only the first block carries the menu
    // path, and the second has an empty cell instead.
    const QString html = table("PowerAccuracyV2", "NetScope2", kPowerList);
    QCOMPARE(instructionWarnings(*m_log), QStringList());
    QCOMPARE(missingInOrder(html, {"absolute_measurement_mode_for_port_p(1)", "CW_generation_mode",
                                   instructionRow("output_power_level", "0 dBm"), "single_sweep_mode",
                                   "enable_segment_sweep_mode", instructionTitle("Segment_sweep_for_x_power(0)"),
                                   instructionPlainRow("lines_of_segment_table", "Stimulus, Segment_table"),
                                   instructionRow("ifbw", "100 Hz"), instructionTitle("Segment_sweep_for_x_power(-10)"),
                                   instructionPlainRow("lines_of_segment_table", ""), instructionRow("ifbw", "10 Hz"),
                                   kClose, "id='instr_frequency_header'",
                                   instructionRow("XdBmPowerLevel(0)", "10; 20.") + instructionRow("XdBmPowerLevel(-10)", "30.")
                                       + kClose}),
             QString());
    // One power step for two items: the power of the second, -10, occurs only in its titles.
    QCOMPARE(count(html, "output_power_level<"), 1);

    // A comment first: no line carries the label.
    const QString unlabelled = table("PowerAccuracyV2", "NetScope2",
                                     "<config><power_list><!-- first --><item><power>-3</power><ifbw>10</ifbw>"
                                     "<frequency_list>[[50, 1]]</frequency_list></item></power_list></config>");
    // The menu path belongs to the first child node. Here that is a comment, which gives no line,
    // so the path is lost, while the power step below still finds the -3 of the first item.
    QCOMPARE(count(unlabelled, "Stimulus, Segment_table"), 0);
    QVERIFY(unlabelled.contains(instructionRow("output_power_level", "-3 dBm")));
    QVERIFY(unlabelled.contains(instructionRow("XdBmPowerLevel(-3)", "50.")));
}

void tst_InstructionTables::harmonicsAndFrequencyAccuracy()
{
    // The template version picks the frequency source.
    QVERIFY(table("HarmonicDistortion", "NetScope2", kFrequencies, "1.0").contains(note("F = 10; 20")));
    QVERIFY(table("HarmonicDistortion", "NetScope2", kFrequencies, "2.0").contains(note("F = 30; 40")));
    // The version is compared as exact text: "1.0" with a trailing blank is not "1.0" and leads to
    // frequency_list.
    QVERIFY(table("HarmonicDistortion", "NetScope2", kFrequencies, "1.0 ").contains(note("F = 30; 40")));

    // Both names give one table, MHz note included; ports 1 and 2 measure 11, then 22 after the
    // second port's title.
    for (const QString& family : QStringList{"NetScope2", "NetScope4", "NetScopeT"}) {
        const QString html = table("FrequencyAccuracy", family, kFrequencies);
        // The comparison of the full text covers everything that the fragments below do not name.
        QCOMPARE(table("FrequencyAccuracyHz", family, kFrequencies), html);
        QCOMPARE(missingInOrder(html, {measure("11"), "CW_generation_mode", "single_sweep_mode",
                                       instructionTitle("RepeatMeasurementsForPort(2)"), measure("22"),
                                       "CW_generation_mode", "single_sweep_mode",
                                       note("F(MHz) = 10; 20.") + kClose}),
                 QString());
    }
    // There is no source_ports element here, so the ports come from countPorts. The value 2 gives
    // a table that ends after the first port, without the title for another one.
    const QString onePort = table("FrequencyAccuracy", "NetScope2",
                                  "<config><frequency>[10]</frequency><countPorts>2</countPorts></config>");
    QCOMPARE(count(onePort, "RepeatMeasurementsForPort"), 0);
    // A single frequency has no separator but keeps the final full stop.
    QVERIFY(onePort.endsWith(instructionRow("single_sweep_mode", "Stimulus, Trigger, Single") + note("F(MHz) = 10.")
                             + kClose));

    // No source ports: the preset only.
    m_log->clear();
    // The full table is compared, which shows that neither a measurement step nor the frequency
    // note is written when there are no ports.
    QCOMPARE(table("FrequencyAccuracy", "NetScope2", "<config><frequency>[10]</frequency></config>"),
             settingsHead() + instructionRow("menu_preset", "System, Preset, OK") + kClose);
    // The list also fixes the order: the port lookup reports the missing tag first, then the
    // processor reports that it has no ports.
    QCOMPARE(instructionWarnings(*m_log), (QStringList{"Instruction::getSourcePorts: countPorts tag not found.",
                                                       "Instruction::ProcessFrequencyAccuracy: source ports are empty."}));
}

void tst_InstructionTables::receiverNoiseFloorOnFourPorts()
{
    const QString html = table("ReceiverNoiseFloor", "NetScope4", kUnderRange);
    // Source port 1 is measured at the other three ports, hence three traces and the modes 21, 31
    // and 41. The power is a step of its own after the segment lines, and so the menu path names
    // list_ifbw but not list_power.
    QCOMPARE(missingInOrder(html, {"menu_preset", "enable_n_traces(3)", "arrange_traces",
                                   instructionTitle("Display_Configuration_for_source_port_n(1)"),
                                   measure("21"), measure("31"), measure("41"),
                                   instructionTitle("segment_sweep_configuration"),
                                   instructionPlainRow("line_in_table(1)", "Stimulus, Segment_table, list_ifbw"),
                                   instructionPlainRow("line_in_table(2)", ""), "output_power_level_to_0_dBm",
                                   "enable_stat_analysis_marker", kRepeat}),
             QString());
    // No measurement step of its own and no power in the segment lines.
    QCOMPARE(count(html, measure("21")), 1);
    // The table does contain "output_power_level_to_0_dBm"; the "<" keeps that step out of the
    // count.
    QCOMPARE(count(html, "output_power_level<"), 0);

    // NetScopeR: the first line without its menu path.
    const QString other = table("ReceiverNoiseFloor", "NetScopeR", kUnderRange);
    QVERIFY(other.contains(instructionPlainRow("line_in_table(1)", "")));
    // The empty cell could stand beside a path elsewhere, so this makes sure the path occurs
    // nowhere in the table.
    QCOMPARE(count(other, "Segment_table"), 0);
    QVERIFY(table("TraceNoiseMagnitude", "NetScopeR", kUnderRange).contains(instructionPlainRow("line_in_table(1)", "")));
    // Here the power is part of the segment lines, so the path also names list_power. Joining the
    // two rows proves that the range follows the line title directly.
    QVERIFY(table("TransCoeffMagPhAcc", "NetScope4", kUnderRange)
                .contains(instructionPlainRow("line_in_table(1)", "Stimulus, Segment_table,<br> list_ifbw, list_power")
                          + instructionPlainRow("start_stop_freq", "band_to(10 MHz,100 MHz)")));
}

void tst_InstructionTables::onePathCalibration_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("onePath");
    // The family NetScope2 alone would give the two-port calibration; the model text overrides it,
    // also with more text after Marlow210.
    QTest::newRow("Marlow210 model") << "Marlow210 KX" << "NetScope2" << true;
    QTest::newRow("NetScopeT") << "ZN1103" << "NetScopeT" << true;
    QTest::newRow("NetScope2") << "ZN1103" << "NetScope2" << false;
    QTest::newRow("NetScope4") << "ZN1103" << "NetScope4" << false;
    // The model is compared with its case, so the lower-case spelling falls back to the rule of
    // the family.
    QTest::newRow("case differs") << "marlow210" << "NetScope2" << false;
}

void tst_InstructionTables::onePathCalibration()
{
    QFETCH(QString, model);
    QFETCH(QString, family);
    QFETCH(bool, onePath);
    const QString uncorrected = table("UncorrectedParameters", family, kCalibration, "2.0", model);
    const QString accuracy = table("AccuracyMeasurement", family, kAccuracyMeasurement, "1.0", model);
    // Two different processors have to choose the same kind of calibration, so both tables go
    // through the same checks.
    for (const QString& html : {uncorrected, accuracy}) {
        if (onePath) {
            QCOMPARE(missingInOrder(html, {instructionTitle("one_port_calibration"), "FullnPort",
                                           instructionTitle("Cable_measurement"), kClose}),
                     QString());
            QCOMPARE(count(html, "full_two_port_calibration"), 0);
        } else {
            QCOMPARE(missingInOrder(html, {instructionTitle("full_two_port_calibration"), "(2)", kClose}), QString());
            QVERIFY(html.endsWith(kClose));
            // Counts cannot be negative, so a sum of 0 means that neither text occurs.
            QCOMPARE(count(html, "Cable_measurement") + count(html, "one_port_calibration"), 0);
        }
    }
    // The calibration lines: kind 2 from the measurement, kind 1 from the calibration bands.
    if (onePath)
        QVERIFY(accuracy.contains(instructionPlainRow("start_stop_freq", "band_to(1 MHz,2 MHz)")));
    else
        QVERIFY(accuracy.contains(instructionPlainRow("start_stop_freq", "band_to(300 kHz,8.5 GHz)")));
}

void tst_InstructionTables::accuracyMeasurementBlocks()
{
    const QString html = table("AccuracyMeasurement", "NetScope2", kAccuracyMeasurement);
    const QString noiseFloor = instructionTitle("segment_sweep_configuration_for(receiver_noise_floor_measurement)");
    const QString calibration = instructionTitle("segment_sweep_configuration_for(calibration_)");
    // The noise floor block comes before the calibration block. Their powers differ, -5 and 0 dBm,
    // so exchanged blocks would fail.
    QCOMPARE(missingInOrder(html, {noiseFloor, "enable_segment_sweep_mode", "band_to(300 kHz,100 MHz)",
                                   instructionRow("output_power_level", "-5 dBm"), calibration,
                                   "band_to(300 kHz,8.5 GHz)", instructionRow("output_power_level", "0 dBm")}),
             QString());
    // The sweep mode is switched on for the first block and stays on; the second has its title and
    // lines only.
    QCOMPARE(count(html, "enable_segment_sweep_mode"), 1);
    // The calibration title is followed at once by its first line, again with the menu path: the
    // path is given per block, not once per table.
    QVERIFY(html.contains(calibration + instructionPlainRow("line_in_table(1)", "Stimulus, Segment_table,<br> list_ifbw, "
                                                                                 "list_power")));
    // With the same model and family the two names give identical text, so the name by itself
    // changes nothing.
    QCOMPARE(table("AccuracyMeasurement210KX", "NetScope2", kAccuracyMeasurement), html);
}

void tst_InstructionTables::pavoAndStabilities_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("ranges");

    // The ranges have to come from the calibration bands. The measurement holds 1 to 2 MHz as a
    // decoy, and the comment between the bands must not become a line.
    QTest::newRow("Pavo") << "AccuracyMeasurementPavo"
                          << "<config><min_freq>0.3</min_freq><max_freq>8500</max_freq><calibration><bands>"
                             "<b><MHz>[MIN, 100]</MHz><ifbw>10</ifbw><power>0</power></b><!-- skip -->"
                             "<b><MHz>[100, MAX]</MHz><ifbw>20</ifbw><power>-10</power></b></bands></calibration>"
                             "<measurement><s><MHz>[1, 2]</MHz></s></measurement></config>"
                          << QStringList{"band_to(300 kHz,100 MHz)", "band_to(100 MHz,8.5 GHz)"};
    // The reverse of the row above: the bands are read from the measurement, and the decoy of 1 to
    // 2 MHz is in the calibration block.
    QTest::newRow("stabilities") << "AccuracyTestUncorrectedAndStabilities"
                                 << "<config><min_freq>0.3</min_freq><max_freq>8500</max_freq><measurement>"
                                    "<b><MHz>[MIN, 100]</MHz><calibration><ifbw>10</ifbw><power>0</power></calibration>"
                                    "</b><!-- skip --><b><MHz>[100, MAX]</MHz><calibration><ifbw>20</ifbw>"
                                    "<power>-10</power></calibration></b></measurement>"
                                    "<calibration><bands><b><MHz>[1, 2]</MHz></b></bands></calibration></config>"
                                 << QStringList{"band_to(300 kHz,100 MHz)", "band_to(100 MHz,8.5 GHz)"};
}

void tst_InstructionTables::pavoAndStabilities()
{
    QFETCH(QString, name);
    QFETCH(QString, config);
    QFETCH(QStringList, ranges);
    // The closing steps in one piece with the table end. Joined to the last segment row below,
    // they prove that calibration comes directly after the segments and that nothing follows.
    const QString calibration = instructionTitle("one_port_calibration")
                                + instructionRow("select_kit", "Calibration, CalKit, name_of_kit, OK")
                                + instructionRow("perform_one_port_calibr", "Calibration") + kClose;

    // A model with per-segment powers: the power column, no power step.
    const QString perSegment = table(name, "NetScope2", config, "1.0", "VR50");
    QCOMPARE(missingInOrder(perSegment, {"menu_preset", "enable_segment_sweep_mode", ranges.at(0),
                                         instructionRow("output_power_level", "0 dBm"), ranges.at(1),
                                         instructionRow("output_power_level", "-10 dBm") + calibration}),
             QString());
    // Two lines for two bands: neither the comment nor the decoy range adds a third.
    QCOMPARE(count(perSegment, "line_in_table"), 2);

    // Another model: one power step with the level word of the first band's power.
    const QString levelWord = table(name, "NetScope2", config, "1.0", "ZN1103");
    // The first band has 0 dBm, which reads as "High". The -10 of the second band leaves no trace,
    // since this model has a single power for the sweep.
    QCOMPARE(count(levelWord, "output_power_level<"), 1);
    QVERIFY(levelWord.endsWith(instructionRow("ifbw", "20 Hz") + instructionRow("output_power_level", "High dBm")
                               + calibration));

    // A comment first: no label, and the empty power reads as the low level.
    QString commented = config;
    commented.replace("<!-- skip -->", "");
    // The replacement puts a comment before each band, so the first child node is no longer a
    // band. The middle comment was removed above to leave one change to observe.
    commented.replace("<b>", "<!-- first --><b>");
    const QString unlabelled = table(name, "NetScope2", commented, "1.0", "ZN1103");
    QCOMPARE(count(unlabelled, "Segment_table"), 0);
    QVERIFY(unlabelled.contains(instructionRow("output_power_level", "Low dBm")));
}

void tst_InstructionTables::highLowReflection_data()
{
    QTest::addColumn<QString>("version");
    // The order of the seven texts: ifbw and power of low reflection for segments 1 and 2, then
    // ifbw and power of high reflection for segment 1, and the ifbw for segment 2. In "1.0" the 30
    // and 32 Hz are the first attenuators of the two segments; in "2.0" both segments have the
    // same values.
    QTest::addColumn<QStringList>("lines");
    // Version 1.0 reads the first attenuator and the first short, later versions their own elements.
    QTest::newRow("1.0") << "1.0" << QStringList{"30 Hz", "-3 dBm", "32 Hz", "-23 dBm", "40 Hz", "-4 dBm", "40 Hz"};
    QTest::newRow("2.0") << "2.0" << QStringList{"10 Hz", "-1 dBm", "10 Hz", "-1 dBm", "20 Hz", "-2 dBm", "20 Hz"};
}

void tst_InstructionTables::highLowReflection()
{
    QFETCH(QString, version);
    QFETCH(QStringList, lines);

    const QString withPowers = table("HighLowReflection", "NetScope4", kSegments, version, "VR50");
    // The first token joins the head with the first title, which shows that no preset comes before
    // it. The powers of 0 and -10 dBm belong to the segment configuration, and the two reflection
    // blocks follow with low before high.
    QCOMPARE(missingInOrder(withPowers,
                            {settingsHead() + instructionTitle("segment_sweep_configuration"), "enable_segment_sweep_mode",
                             instructionRow("output_power_level", "0 dBm"), instructionRow("output_power_level", "-10 dBm"),
                             instructionTitle("reflection_measurement"), instructionPlainRow("ifbw", lines.at(0)),
                             instructionRow("output_power_level", lines.at(1)), instructionPlainRow("ifbw", lines.at(2)),
                             instructionRow("output_power_level", lines.at(3)), instructionTitle("reflection_measurement"),
                             instructionPlainRow("ifbw", lines.at(4)), instructionRow("output_power_level", lines.at(5))
                                 + instructionPlainRow("line_in_table(2)", "")
                                 + instructionPlainRow("ifbw", lines.at(6))}),
                     QString());
    QVERIFY(withPowers.endsWith(kClose));
    // This table neither presets nor calibrates the instrument; both counts have to be 0 for the
    // sum to be 0.
    QCOMPARE(count(withPowers, "menu_preset") + count(withPowers, "calibration"), 0);

    // Level words: no powers in the chunks, a power row after each block.
    const QString levelWords = table("HighLowReflection", "NetScope4", kSegments, version, "ZN1103");
    const QString powerRow = instructionRow("output_power_level", "High dBm");
    // One power row for each of the three blocks: segment configuration, low reflection and high
    // reflection.
    QCOMPARE(count(levelWords, "output_power_level"), 3);
    // Without a power in the lines, the ifbw is the last text of a line and so takes the form of
    // instructionRow(), not instructionPlainRow(). Only the ifbw of the last line stands directly
    // before the power row, hence a count of 1.
    QCOMPARE(count(levelWords, instructionRow("ifbw", lines.at(6)) + powerRow + kClose), 1);
    QCOMPARE(count(levelWords, instructionRow("ifbw", "1 kHz") + powerRow), 1);

    // Block titles per family.
    QCOMPARE(count(table("HighLowReflection", "NetScopeR", kSegments, version, "VR50"),
                   "Segment_sweep_config_for_x_reflection(low_)"),
             1);
    QCOMPARE(count(table("HighLowReflection", "NetScopeR", kSegments, version, "VR50"),
                   "Segment_sweep_config_for_x_reflection(high_)"),
             1);
    // NetScopeT has the title of the segment configuration and none for the reflection blocks.
    QCOMPARE(count(table("HighLowReflection", "NetScopeT", kSegments, version, "VR50"), "tess_instr_td_title"), 1);
}

void tst_InstructionTables::accuracyTestCompression_data()
{
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("labelled");
    // Blanks around the value and its case are ignored. The two steps are one for each segment of
    // kSegments.
    QTest::newRow("TRUE with blanks") << " TRUE " << "NetScope2" << 2 << true;
    QTest::newRow("true NetScope4") << "true" << "NetScope4" << 2 << true;
    QTest::newRow("true NetScopeT") << "true" << "NetScopeT" << 2 << true;
    // Compression works as on the other families, but NetScopeR has no menu path for the segment
    // table.
    QTest::newRow("true NetScopeR") << "true" << "NetScopeR" << 2 << false;
    // Only the word true switches compression on; "yes" and "1" count as off, without an error.
    QTest::newRow("yes") << "yes" << "NetScope2" << 0 << false;
    QTest::newRow("1") << "1" << "NetScope2" << 0 << false;
}

void tst_InstructionTables::accuracyTestCompression()
{
    QFETCH(QString, enabled);
    QFETCH(QString, family);
    QFETCH(int, steps);
    QFETCH(bool, labelled);
    QString config = kSegments;
    // The "<" of the closing tag is part of the search, so the full value is replaced.
    config.replace("<compression_enabled>true<", "<compression_enabled>" + enabled + "<");
    const QString html = table("AccuracyTest", family, config);
    // The title is written whether or not compression is enabled; the setting decides about the
    // steps below it.
    QVERIFY(html.contains(instructionTitle("Compression")));
    QCOMPARE(count(html, "step_of_output_power_in_segment"), steps);
    if (steps > 0) {
        // The levels are those that segment() puts in the thru element: -20 from base_power and 5
        // from max_power.
        QVERIFY(html.contains(instructionPlainRow("step_of_output_power_in_segment(1)", labelled ? "Stimulus, Segment_table" : "")
                              + instructionPlainRow("nominal_level", "-20 dBm") + instructionRow("high_level", "5 dBm")));
        QVERIFY(html.contains(instructionPlainRow("step_of_output_power_in_segment(2)", "")));
    } else {
        // With compression off, the next title follows at once, so no leftover row stands between
        // them.
        QVERIFY(html.contains(instructionTitle("Compression") + instructionTitle("attenuation_measurement(10 dB)")));
    }
}

void tst_InstructionTables::accuracyTestAttenuatorsAndShorts()
{
    // Attenuators 20, 10 and 3 come as text order: 10, 20, 3; one chunk per segment listing each.
    const QString html = table("AccuracyTest", "NetScope2", kSegments);
    // The names are sorted as text, and "3" comes after "20" because the first characters decide.
    // Attenuator 20 exists in both segments and gives two lines, 30 and 33 Hz. Attenuator 10 is
    // only in the first segment and 3 only in the second, so each has one line.
    QCOMPARE(missingInOrder(html, {"menu_preset", instructionTitle("segment_sweep_configuration"),
                                   "enable_segment_sweep_mode", instructionTitle("one_port_calibration"),
                                   instructionTitle("Compression"), instructionTitle("attenuation_measurement(10 dB)"),
                                   instructionPlainRow("ifbw", "31 Hz") + instructionRow("output_power_level", "-13 dBm")
                                       + instructionTitle("attenuation_measurement(20 dB)"),
                                   instructionPlainRow("ifbw", "30 Hz"), "line_in_table(2)",
                                   instructionPlainRow("ifbw", "33 Hz") + instructionRow("output_power_level", "-33 dBm")
                                       + instructionTitle("attenuation_measurement(3 dB)"),
                                   instructionPlainRow("ifbw", "32 Hz"), instructionTitle("reflection_measurement"),
                                   instructionPlainRow("ifbw", "40 Hz"), "line_in_table(2)",
                                   instructionRow("output_power_level", "-4 dBm") + kClose}),
             QString());
    // The 0 dBm is the calibration power of the first segment. It is shown as a number although
    // ZN1103 gets a level word in other tests.
    QCOMPARE(count(html, instructionRow("output_power_level", "0 dBm")), 1);

    // A comment among attenuators, a nameless one, a segment without shorts; on NetScopeR the
    // shorts title keeps its placeholder.
    const QString config = "<config><measurement><s><MHz>[1, 2]</MHz><attenuators>" + attenuator("20", "1", "2")
                           + "<!-- gap --><a><ifbw>5</ifbw><power>6</power></a>" + attenuator("10", "3", "4")
                           + "</attenuators></s></measurement></config>";
    // The nameless attenuator is kept: its empty name sorts first and leaves a blank before the dB
    // in the title. The comment gives no block.
    const QString odd = table("AccuracyTest", "NetScopeR", config);
    QCOMPARE(missingInOrder(odd, {instructionTitle("attenuation_measurement( dB)"), instructionPlainRow("ifbw", "5 Hz"),
                                  instructionTitle("attenuation_measurement(10 dB)"),
                                  instructionTitle("attenuation_measurement(20 dB)"),
                                  instructionTitle("Segment_sweep_config_for_x_reflection($1)")
                                      + instructionPlainRow("line_in_table(1)", "")}),
             QString());

    // No segments: every step still gives its title.
    m_log->clear();
    // No attenuation title appears, since those come from the segments. The comparison of the full
    // text also fixes the wording of the calibration steps for NetScope2.
    QCOMPARE(table("AccuracyTest", "NetScope2", "<config/>"),
             settingsHead() + instructionRow("menu_preset", "System, Preset, OK")
                 + instructionTitle("segment_sweep_configuration")
                 + instructionRow("enable_segment_sweep_mode", "Stimulus, sweep_type, segment")
                 + instructionTitle("one_port_calibration")
                 + instructionRow("select_kit", "Calibration, CalKit, name_of_kit, Select")
                 + instructionRow("perform_one_port_calibr", "Calibration, Calibrate, FullnPortCal(1)")
                 + instructionTitle("Compression") + instructionTitle("reflection_measurement") + kClose);
    QCOMPARE(instructionWarnings(*m_log), QStringList());
}

// Texts the processors read themselves reach the tables escaped.
void tst_InstructionTables::configurationTextsAreEscaped()
{
    // The entities are decoded when the XML is parsed, so the processor holds a real "<b>" and has
    // to escape it again for the table. The bad ifbw is checked only for not appearing as a tag.
    const QString accuracy = table("AccuracyTest", "NetScope2",
                                   "<config><measurement><s><MHz>[1, 2]</MHz><attenuators>"
                                   + attenuator("&lt;b&gt;", "&lt;i&gt;", "1&lt;2") + "</attenuators></s></measurement></config>");
    QVERIFY(accuracy.contains("attenuation_measurement(&lt;b&gt; dB)"));
    QVERIFY(accuracy.contains("1&lt;2 dBm"));
    QVERIFY(!accuracy.contains("<b>") && !accuracy.contains("<i>"));

    const QString power = table("PowerAccuracyV2", "NetScope2",
                                "<config><power_list><item><power>&lt;b&gt;</power><frequency_list>[[1&lt;2, 1]]"
                                "</frequency_list></item></power_list></config>");
    // Covers the second table of this test: the power inside a title argument and the frequency in
    // the list next to it.
    QVERIFY(power.contains(instructionRow("XdBmPowerLevel(&lt;b&gt;)", "1&lt;2.")));
    QVERIFY(!power.contains("<b>"));

    // One flat row of five items is accepted as a single row; its third item is the number of
    // points.
    const QString spurious =
        table("NonHarmonicSpurious", "NetScope2", "<config><under_range>[1, 2, &lt;b&gt;, 4, 5]</under_range></config>");
    QVERIFY(spurious.contains(instructionRow("num_of_meas_points", "&lt;b&gt;")));

    // The minimum frequency reaches the table indirectly, by replacing MIN in the range. VR50 is
    // used so that the reflection power appears in the lines.
    const QString reflection = table("HighLowReflection", "NetScope2",
                                     "<config><min_freq>&lt;b&gt;</min_freq><measurement><s><MHz>[MIN, 2]</MHz>"
                                     "<low_reflection><power>&lt;i&gt;</power></low_reflection></s></measurement></config>",
                                     "2.0", "VR50");
    QVERIFY(!reflection.contains("<b>") && !reflection.contains("<i>"));
    QVERIFY(reflection.contains("&lt;i&gt; dBm"));
}

// The tables of every test, family and shipped language parse as properly nested HTML.
void tst_InstructionTables::tablesAreBalanced()
{
    const QString python = findPython();
    // Without an interpreter nothing could be judged, so the test leaves through the skip macro
    // and does not pass silently.
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no /usr/bin/python3 for the outside check");

    // Declared outside the loops because each Instruction receives its address and must not
    // outlive it. It takes the translations from the build output, so they have to be there before
    // the test runs.
    Tools::LocalizationCore core;
    core.setLocalizationDirectory(QStringLiteral(TESSARA_BIN_DIR "/localization"));
    QStringList tables;
    for (const Tools::Locale locale : {Tools::English, Tools::Russian}) {
        // The language is set before the tables are built, as their texts are looked up during the
        // building.
        core.setLocale(locale);
        for (const auto& entry : fixtures()) {
            for (const QString& family : kFamilies) {
                const QDomDocument document = parseXml(entry.second.config);
                Instruction instruction(&core);
                tables.append(instruction.createTestInstruction(document.documentElement(), entry.first,
                                                                entry.second.version, family, "ZN1103"));
            }
        }
    }
    // Checked once for all 160 tables: 16 names, 5 families and 2 languages.
    QCOMPARE(instructionWarnings(*m_log), QStringList());

    // An empty answer means that no problem was found; otherwise the failure prints the text the
    // check returned.
    QCOMPARE(htmlTableProblems(python, tables, 2), QString());
}

// Starts the tests without creating an application object, so code that needs one, such as an
// event loop, cannot be tested here as it stands. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(tst_InstructionTables)
#include "tst_InstructionTables.moc"
