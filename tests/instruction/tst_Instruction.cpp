/*
 * Tests the basic parts of Instruction: text lookup with placeholders, the HTML building blocks,
 * unit display, reading ports and frequencies from a configuration, and the dispatch by test name.
 * Most tests are tables of rows that call one method and then compare both its result and the
 * warnings gathered in m_log. Others record calls through InstructionCallLog. Two tests use Python
 * as an outside reference, for the shipped text tables and for number formatting, and skip that
 * part when Python is not found.
 */
#include "FindPython.h"
#include "InstructionCallLog.h"
#include "InstructionTexts.h"
#include "LocalizationCore.h"
#include "OutsideTool.h"
#include "XmlFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <clocale>
#include <memory>

using Rows = Instruction::ChunkRows;

// Qt Test calls init() and cleanup() around each test function and each data row, so a row sees
// only the warnings it caused itself.
class tst_Instruction : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_log.reset(new LogCapture); }
    // Ends the capture before init() makes the next one. Without this, reset(new LogCapture) would
    // build the new capture while the old one still existed.
    void cleanup() { m_log.reset(); }

    void localize_data();
    void localize();
    void buildingBlocks();
    void units_data();
    void units();
    void sourcePorts_data();
    void sourcePorts();
    void frequencyList_data();
    void frequencyList();
    void dispatch();
    void callsLeaveNothingBehind();
    void shippedTablesHoldEveryKey();
    void unitsAgreeWithPrintfG();

private:
    // Holds the messages of the running row; a test that checks twice in one row clears it in
    // between.
    std::unique_ptr<LogCapture> m_log;
};

void tst_Instruction::localize_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // Empty arguments are dropped before numbering, so "x" in second place becomes the first
    // argument and fills $1, while $2 stays in the text.
    QTest::newRow("empty first argument is skipped") << "pair" << QStringList{"", "x", "", ""} << "x and $2";
    QTest::newRow("two arguments") << "pair" << QStringList{"1 MHz", "2 MHz", "", ""} << "1 MHz and 2 MHz";
    // Placeholders are filled one after another over the whole text: $1 becomes "$2", giving "$2
    // and $2", and then both are replaced by "y".
    QTest::newRow("argument holding $2 is replaced again") << "pair" << QStringList{"$2", "y", "", ""} << "y and y";
    QTest::newRow("no arguments") << "pair" << QStringList{"", "", "", ""} << "$1 and $2";
    QTest::newRow("empty text gets no substitution") << "empty" << QStringList{"x", "", "", ""} << "";
    // Backslashes, percent signs and "$0" inside an argument must arrive unchanged; they would be
    // altered if the replacement treated them as pattern references or format marks.
    QTest::newRow("arguments are literal") << "one" << QStringList{"\\1 %1 $0", "", "", ""} << "value \\1 %1 $0 twice \\1 %1 $0";
    QTest::newRow("surplus arguments") << "one" << QStringList{"a", "b", "c", "d"} << "value a twice a";
    QTest::newRow("four arguments") << "four" << QStringList{"a", "b", "c", "d"} << "d c b a";
}

void tst_Instruction::localize()
{
    QFETCH(QString, key);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    const Instruction instruction(
        Tools::Localizator::fromData("[t]\npair = \"$1 and $2\"\nempty = \"\"\none = \"value $1 twice $1\"\n"
                                     "four = \"$4 $3 $2 $1\"\n",
                                     "table"));
    QCOMPARE(instruction.localize(key, arguments.at(0), arguments.at(1), arguments.at(2), arguments.at(3)), expected);
    QStringList given = arguments;
    // A null QString equals an empty one, so this removes the "" entries. The list form must then
    // give the same text as the form with four arguments.
    given.removeAll(QString());
    QCOMPARE(instruction.localizeList(key, given), expected);
    // Unfilled placeholders, surplus arguments and an empty text are all accepted without a
    // warning.
    QCOMPARE(instructionWarnings(*m_log), QStringList());
}

// The blocks are what the page style sheet and the print engine select on: byte for byte.
void tst_Instruction::buildingBlocks()
{
    const Instruction instruction(instructionTestTable());

    QCOMPARE(instruction.instrCreateTitle("Calibration"),
             QString("<tr>\n<td class='tess_instr_td_title' colspan='2'>Calibration</td>\n</tr>\n"));
    // The percent marks in the texts must survive: if the row were filled by chained arg() calls,
    // "%2" in the first text could be taken for a place to fill.
    QCOMPARE(instruction.instrCreateRow("Step %2", "A, B %1", 0),
             QString("<tr>\n<td class='tess_instr_td tess_instr_td_bottom'>Step %2</td>\n"
                     "<td class='tess_instr_td tess_instr_td_bottom'>A, B %1</td>\n</tr>\n"));
    // The last argument selects the layout: 0 gives two cells, 1 puts the note into a nested table
    // inside one cell spanning both columns. The other values tried, 2 and -1, give an empty text.
    QCOMPARE(instruction.instrCreateRow("Note", "Text", 1),
             QString("<tr>\n<td colspan='2' class='tess_instr_td tess_instr_td_bottom'><table style='border-spacing: 0px; "
                     "width: 100%;'><tr><td class='tess_instr_td_note'>Note</td><td class='tess_instr_td_content'>Text</td>"
                     "</tr></table></td></tr>\n"));
    QCOMPARE(instruction.instrCreateRow("Note", "Text", 2), QString());
    QCOMPARE(instruction.instrCreateRow("Note", "Text", -1), QString());

    QCOMPARE(instruction.instrCreateChunk(Rows{{"a", "b"}}),
             QString("<tr>\n<td class='tess_instr_td tess_instr_td_bottom'>a</td>\n"
                     "<td class='tess_instr_td tess_instr_td_bottom'>b</td>\n</tr>\n"));
    // Only the last row of a chunk carries the bottom class, and its two cells are separated by a
    // line break, unlike those of the rows above. A chunk of one row therefore looks like its last
    // row.
    QCOMPARE(instruction.instrCreateChunk(Rows{{"a", "b"}, {"c", "d"}, {"e", "f"}}),
             QString("<tr>\n<td class='tess_instr_td'>a</td><td class='tess_instr_td'>b</td>\n</tr>\n"
                     "<tr>\n<td class='tess_instr_td'>c</td><td class='tess_instr_td'>d</td>\n</tr>\n"
                     "<tr>\n<td class='tess_instr_td tess_instr_td_bottom'>e</td>\n"
                     "<td class='tess_instr_td tess_instr_td_bottom'>f</td>\n</tr>\n"));
    // Checked before the empty chunk is tried: the refused row layouts above are silent, whereas
    // an empty chunk gives the single warning expected below.
    QCOMPARE(instructionWarnings(*m_log), QStringList());
    QCOMPARE(instruction.instrCreateChunk(Rows()), QString());
    QCOMPARE(instructionWarnings(*m_log), QStringList{"Instruction::instrCreateChunk():: rows count are zero!"});

    QCOMPARE(instruction.instrCreateHeader("Frequencies", "instr_frequency_header"),
             QString("<div print='header' align='center' id='instr_frequency_header'>\n<br>\n<br>\n"
                     "<span class='tess_head_point2'>Frequencies</span>\n<br>\n<br>\n</div>\n"));
    // The opening block ends inside tbody, so rows can be appended directly; instrTableEnd()
    // closes tbody and table for both kinds of table.
    QCOMPARE(instruction.instrSettingsTable(),
             QString("<table class='tess_table_instr' print='table' id='instr_settings_table'>\n<thead>\n"
                     "<tr><td class='tess_table_head_td'>Command</td><td class='tess_table_head_td'>Settings</td></tr>\n"
                     "</thead>\n<tbody>\n"));
    QCOMPARE(instruction.instrFrequencyTable(),
             QString("<table class='tess_table_instr' print='table' id='instr_frequency_table'>\n<thead>\n"
                     "<tr><td class='tess_table_head_td'>RfOutputLevel</td>"
                     "<td class='tess_table_head_td'>FrequenciesMhz</td></tr>\n</thead>\n<tbody>\n"));
    QCOMPARE(instruction.instrTableEnd(), QString("</tbody>\n</table>\n"));
}

// The unit is chosen from the value before rounding, and the number is then written with six
// significant digits. 1500000 Hz falls in the MHz range and gives "1.5 MHz"; 1234567 Hz gives
// "1.23457 MHz".
void tst_Instruction::units_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");

    const QString hzWarning = "Instruction::HzToDisplay::bad data for convert. Recieved: \"%1\"";
    QTest::newRow("Hz 999") << "Hz" << "999" << "999 Hz" << "";
    QTest::newRow("Hz 1000") << "Hz" << "1000" << "1 kHz" << "";
    QTest::newRow("Hz 1500000") << "Hz" << "1500000" << "1.5 MHz" << "";
    QTest::newRow("Hz 1e9") << "Hz" << "1e9" << "1 GHz" << "";
    // 999.9999 is below 1000 and so keeps Hz; rounding to six digits then makes it "1000 Hz", not
    // "1 kHz".
    QTest::newRow("Hz rounds, unit stays") << "Hz" << "999.9999" << "1000 Hz" << "";
    QTest::newRow("Hz seven digits") << "Hz" << "1234567" << "1.23457 MHz" << "";
    // The ranges compare the signed value, not its size: -5000 is below 1000 and stays in Hz.
    QTest::newRow("Hz negative") << "Hz" << "-5000" << "-5000 Hz" << "";
    // Text that is no number is shown as zero, with a warning that quotes the input. A decimal
    // comma and an empty text count as such input too.
    QTest::newRow("Hz not a number") << "Hz" << "abc" << "0 Hz" << hzWarning.arg("abc");
    QTest::newRow("Hz comma decimal") << "Hz" << "1,5" << "0 Hz" << hzWarning.arg("1,5");
    QTest::newRow("Hz empty") << "Hz" << "" << "0 Hz" << hzWarning.arg("");
    // 0.0005 MHz lies below 0.001 MHz, so it is shown in Hz: 0.0005 * 1000000 = 500.
    QTest::newRow("MHz 0.0005") << "MHz" << "0.0005" << "500 Hz" << "";
    QTest::newRow("MHz 0.5") << "MHz" << "0.5" << "500 kHz" << "";
    QTest::newRow("MHz 999") << "MHz" << "999" << "999 MHz" << "";
    QTest::newRow("MHz 2500") << "MHz" << "2500" << "2.5 GHz" << "";
    QTest::newRow("MHz not a number") << "MHz" << "MIN" << "0 Hz"
                                      << "Instruction::MHzToDisplay::bad data for convert. Recieved: \"MIN\"";
    QTest::newRow("dBm") << "dBm" << "-10" << "-10 dBm" << "";
    // The dBm form only appends the unit; it does not check that the value is a number.
    QTest::newRow("dBm unvalidated") << "dBm" << "high" << "high dBm" << "";
}

// Numbers read and written with a point whatever the process locale.
void tst_Instruction::units()
{
    QFETCH(QString, unit);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(QString, warning);

    const Instruction instruction(instructionTestTable());
    // The same conversion runs twice, first under the normal locale and then under a German one,
    // and both must give the same text.
    const auto display = [&] {
        if (unit == "Hz")
            return instruction.HzToDisplay(value);
        if (unit == "MHz")
            return instruction.MHzToDisplay(value);
        return instruction.dBmToDisplay(value);
    };
    const QStringList warnings = warning.isEmpty() ? QStringList() : QStringList{warning};

    QCOMPARE(display(), expected);
    QCOMPARE(instructionWarnings(*m_log), warnings);

    // Without clearing, the warnings of the first conversion would be counted again after the
    // second.
    m_log->clear();
    // Copied into a QByteArray because a later setlocale() call may overwrite the text it
    // returned.
    const QByteArray numeric = std::setlocale(LC_NUMERIC, nullptr);
    const bool commaNumbers = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // Qt keeps its own default locale apart from the C library's, so both are switched to comma
    // decimals.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString underComma = display();
    // Both locales are set back before the comparisons, since a failing QCOMPARE leaves the
    // function at once and would carry comma numbers into later tests.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, numeric.constData());
    QCOMPARE(underComma, expected);
    QCOMPARE(instructionWarnings(*m_log), warnings);
    // Reached after both comparisons, so a missing system locale is reported without hiding a
    // failure under Qt's own locale.
    if (!commaNumbers)
        QSKIP("de_DE.UTF-8 is not installed: checked under Qt's German default locale only");
}

void tst_Instruction::sourcePorts_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("warning");

    // Without source_ports the list follows from the port count: 1 or 2 ports give port 1, and 4
    // ports give ports 1 and 3. Another number, text that is no number, and a missing tag each
    // give an empty list with a warning of its own.
    QTest::newRow("one port") << "<config><countPorts>1</countPorts></config>" << QStringList{"1"} << "";
    QTest::newRow("two ports") << "<config><countPorts>2</countPorts></config>" << QStringList{"1"} << "";
    QTest::newRow("four ports") << "<config><countPorts>4</countPorts></config>" << QStringList{"1", "3"} << "";
    QTest::newRow("three ports") << "<config><countPorts>3</countPorts></config>" << QStringList()
                                 << "Instruction::getSourcePorts: countPorts parameter wrong setted.";
    QTest::newRow("not a number") << "<config><countPorts>x</countPorts></config>" << QStringList()
                                  << "Instruction::getSourcePorts: countPorts parameter wront setted.";
    QTest::newRow("neither tag") << "<config><ports>2</ports></config>" << QStringList()
                                 << "Instruction::getSourcePorts: countPorts tag not found.";
    // When both tags are present, source_ports decides: the answer is port 2, although four ports
    // alone would give 1 and 3.
    QTest::newRow("source ports win") << "<config><countPorts>4</countPorts><source_ports>[2]</source_ports></config>"
                                      << QStringList{"2"} << "";
    QTest::newRow("source ports list") << "<config><source_ports>[1, 3]</source_ports></config>"
                                       << QStringList{"1", "3"} << "";
    // An empty source_ports tag still counts as present. It gives a list holding one empty text,
    // not an empty list, and no warning.
    QTest::newRow("empty source ports") << "<config><source_ports/></config>" << QStringList{""} << "";
    // Parsing turns the entities into plain characters, so the value is "[<i>1, 2&]". The brackets
    // go, the rest is split at the comma, and each part is escaped again.
    QTest::newRow("markup escaped") << "<config><source_ports>[&lt;i&gt;1, 2&amp;]</source_ports></config>"
                                    << QStringList{"&lt;i&gt;1", "2&amp;"} << "";
}

void tst_Instruction::sourcePorts()
{
    QFETCH(QString, config);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);

    const Instruction instruction(instructionTestTable());
    QCOMPARE(instruction.getSourcePorts(parseXml(config).documentElement()), expected);
    QCOMPARE(instructionWarnings(*m_log), warning.isEmpty() ? QStringList() : QStringList{warning});
}

// The flag selects the source: false reads the bracketed text of <frequency>, true reads the
// <value> of the elements in <frequency_list>.
void tst_Instruction::frequencyList_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("frequency text") << "<config><frequency>[10, 20]</frequency></config>" << false
                                    << QStringList{"10", "20"};
    // Of nested rows only the first is taken, so 30 from the second row does not appear.
    QTest::newRow("frequency rows: the first") << "<config><frequency>[[10, 20], [30]]</frequency></config>" << false
                                               << QStringList{"10", "20"};
    QTest::newRow("empty frequency text") << "<config><frequency/></config>" << false << QStringList{""};
    QTest::newRow("frequency escaped") << "<config><frequency>1&lt;2</frequency></config>" << false
                                       << QStringList{"1&lt;2"};
    QTest::newRow("list of three")
        << "<config><frequency_list><frequency><value>10</value></frequency><frequency><value>20</value></frequency>"
           "<frequency><value>30</value></frequency></frequency_list></config>"
        << true << QStringList{"10", "20", "30"};
    // Reading starts at the first <frequency> and goes on through the siblings whatever their
    // names. The title before it is skipped, <other> gives 20, and the <frequency> without a value
    // gives an empty text.
    QTest::newRow("list from the first frequency, any sibling after it")
        << "<config><frequency_list><title>x</title><frequency><value>10</value></frequency>"
           "<other><value>20</value></other><frequency/></frequency_list></config>"
        << true << QStringList{"10", "20", ""};
    QTest::newRow("list without frequency") << "<config><frequency_list/></config>" << true << QStringList();
    // The two sources do not stand in for each other: a filled <frequency> is ignored when the
    // list is asked for and missing.
    QTest::newRow("no list") << "<config><frequency>[10]</frequency></config>" << true << QStringList();
    QTest::newRow("list value escaped")
        << "<config><frequency_list><frequency><value>&quot;a&amp;b&quot;</value></frequency></frequency_list></config>"
        << true << QStringList{"&quot;a&amp;b&quot;"};
}

void tst_Instruction::frequencyList()
{
    QFETCH(QString, config);
    QFETCH(bool, fromList);
    QFETCH(QStringList, expected);

    const Instruction instruction(instructionTestTable());
    QCOMPARE(instruction.getFrequencyList(parseXml(config).documentElement(), fromList), expected);
    // Missing tags and empty values give short or empty lists without a warning.
    QCOMPARE(instructionWarnings(*m_log), QStringList());
}

// Names without a table answer the empty text; the family is kept for the steps either way, and
// every call reaches a watching test. What each known name answers is checked beside
// its table's tests.
void tst_Instruction::dispatch()
{
    // The last three names have no table. "accuracytest" among them shows that names are matched
    // with their case.
    const QStringList names = {"FrequencyAccuracyHz",     "FrequencyAccuracy",
                               "HarmonicDistortion",      "AccuracyTest",
                               "PowerAccuracyV2",         "NonHarmonicSpurious",
                               "ReceiverNoiseFloor",      "TraceNoiseMagnitude",
                               "TransCoeffMagPhAcc",      "ReflCoeffMagPhAcc",
                               "UncorrectedParameters",   "AccuracyMeasurement",
                               "AccuracyMeasurement210KX", "HighLowReflection",
                               "AccuracyTestUncorrectedAndStabilities", "AccuracyMeasurementPavo",
                               "accuracytest",            "Unknown",
                               ""};
    const QDomDocument document = parseXml("<item><config><countPorts>2</countPorts></config></item>");
    const QDomElement config = document.documentElement().firstChildElement("config");
    // Each name gets a new log and a new object, so neither the family nor a recorded call can
    // come from the name before.
    for (const QString& name : names) {
        InstructionCallLog log;
        Instruction instruction(instructionTestTable());
        const QString family = "Family of " + name;
        const QString table = instruction.createTestInstruction(config, name, "1.0", family, "ZN1103");
        if (name == "accuracytest" || name == "Unknown" || name.isEmpty())
            QCOMPARE(table, QString());
        QCOMPARE(instruction.getFamily(), family);
        // The record holds the arguments in call order, with the configuration written out as XML
        // at the end.
        QCOMPARE(log.calls(),
                 QStringList{"createTestInstruction(" + name + ", 1.0, " + family
                             + ", ZN1103, <config><countPorts>2</countPorts></config>)"});
    }
}

// Instruction mode asks for every page's table each time it opens: without a watcher nothing
// of those calls stays behind, and a watcher sees only what happens while it is installed.
void tst_Instruction::callsLeaveNothingBehind()
{
    const QDomDocument document = parseXml("<item><config><countPorts>2</countPorts></config></item>");
    const QDomElement config = document.documentElement().firstChildElement("config");
    // One opening makes five calls: four tables, of which "Unknown" has none, and one general
    // table. With null pointers the last call is recorded as "instruction mode off".
    auto openInstructionMode = [&] {
        Instruction instruction(instructionTestTable());
        for (const char* name : {"AccuracyTest", "HighLowReflection", "PowerAccuracyV2", "Unknown"})
            instruction.createTestInstruction(config, QLatin1String(name), "1.0", "NetScope2", "ZN1103");
        instruction.generateGeneralEquipTable(nullptr, nullptr);
    };
    for (int i = 0; i < 20; ++i)
        openInstructionMode();
    {
        InstructionCallLog log;
        // The twenty openings before the watcher was installed must not show up in it.
        QVERIFY(log.calls().isEmpty());
        openInstructionMode();
        QCOMPARE(log.calls().size(), 5);
        QCOMPARE(log.calls().last(), QStringLiteral("generateGeneralEquipTable(instruction mode off)"));
    }
    for (int i = 0; i < 20; ++i)
        openInstructionMode();
    // A second watcher starts empty as well: it gets neither the five calls seen by the first nor
    // those made between the two.
    InstructionCallLog later;
    QVERIFY(later.calls().isEmpty());
}

// Both languages hold every key the tables use, with a place for each argument; Python's INI
// reader (the format's outside reference) reads both files with the same keys.
void tst_Instruction::shippedTablesHoldEveryKey()
{
    const QString folder = QStringLiteral(TESSARA_BIN_DIR "/localization");
    Tools::LocalizationCore core;
    core.setLocalizationDirectory(folder);
    for (const Tools::Locale locale : {Tools::English, Tools::Russian}) {
        core.setLocale(locale);
        const Tools::Localizator table = core.getLocalizatorFromFile("local_instr");
        QVERIFY2(!table.isEmpty(), qPrintable(core.tableFilePath("local_instr")));
        // Each entry pairs a key with the number of arguments its text takes.
        for (const auto& key : instructionKeys()) {
            QVERIFY2(table.contains(key.first), qPrintable(core.tableFilePath("local_instr") + ": " + key.first));
            const QString text = table.localize(key.first);
            QVERIFY2(!text.isEmpty(), qPrintable(key.first));
            // Checks both directions. A key with two arguments must contain $1 and $2 and must not
            // contain $3 or $4, so neither a forgotten nor a surplus placeholder gets through.
            for (int i = 1; i <= 4; ++i) {
                const bool placeholder = text.contains(QLatin1Char('$') + QString::number(i));
                QVERIFY2(placeholder == (i <= key.second), qPrintable(key.first + ": " + text));
            }
            // Texts are markup of the page: no stray tag characters.
            QVERIFY2(!text.contains('<') && !text.contains('>') && !text.contains('&'), qPrintable(text));
        }
    }
    QCOMPARE(instructionWarnings(*m_log), QStringList());

    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no /usr/bin/python3 for the outside check");
    QProcess check;
    // By default configparser lowers the case of keys and expands percent signs; optionxform = str
    // and interpolation=None switch both off. The encoding utf-8-sig accepts a byte order mark at
    // the start. The script prints "same" or "differ" and then the English keys, one per line.
    check.start(python, {"-c",
                         "import configparser, sys\n"
                         "def keys(path):\n"
                         "    p = configparser.ConfigParser(interpolation=None)\n"
                         "    p.optionxform = str\n"
                         "    p.read(path, encoding='utf-8-sig')\n"
                         "    return sorted(k for s in p.sections() for k in p[s])\n"
                         "en, ru = keys(sys.argv[1] + '_en.local'), keys(sys.argv[1] + '_ru.local')\n"
                         "print('same' if en == ru else 'differ')\n"
                         "print('\\n'.join(en))\n",
                         folder + "/local_instr"});
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.readAllStandardError(), QByteArray());
    QStringList lines = QString::fromUtf8(check.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // value(0) gives an empty text when Python printed nothing, so the test fails here instead of
    // reaching removeFirst() with an empty list.
    QCOMPARE(lines.value(0), QString("same"));
    lines.removeFirst();
    for (const auto& key : instructionKeys())
        QVERIFY2(lines.contains(key.first), qPrintable(key.first));
}

// Python's '%g' and the same unit ranges as the outside reference, over generated values.
void tst_Instruction::unitsAgreeWithPrintfG()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no /usr/bin/python3 for the outside check");

    const Instruction instruction(instructionTestTable());
    // A fixed seed gives the same cases on each run, so a mismatch can be reproduced.
    QRandomGenerator random(20261217);
    QJsonArray cases;
    for (int i = 0; i < 400; ++i) {
        // Mantissas from 0 up to 10 are scaled by powers from -7 to 12, which spreads the values
        // over every unit range; each seventh value is negative. They are written with 1 to 12
        // digits, so some need rounding to six and some do not.
        const double mantissa = random.generateDouble() * 10.0;
        const double value = (i % 7 == 0 ? -1.0 : 1.0) * mantissa * std::pow(10.0, random.bounded(-7, 13));
        const QString text = QString::number(value, 'g', 1 + random.bounded(12));
        // The written text is passed on, not the double behind it, so Python and Instruction start
        // from the same digits.
        cases.append(QJsonArray{text, instruction.HzToDisplay(text), instruction.MHzToDisplay(text)});
    }
    // Fixed values at the edges: 1000 and 1e6 sit exactly on unit limits, and 999.9995 lies
    // halfway between the six-digit numbers 999.999 and 1000.
    for (const char* text : {"999.9995", "999.99949", "0.001", "1", "1000", "1e6", "999999.5", "0"})
        cases.append(QJsonArray{text, instruction.HzToDisplay(text), instruction.MHzToDisplay(text)});

    QProcess check;
    // The script takes the first range whose limit lies above the value, scales, and prints with
    // '%g'. For 1500000 Hz the limits 1000 and 1000000 are passed, the MHz row applies, and 1.5 is
    // printed. Only mismatches are collected and printed.
    check.start(python, {"-c", "import json, sys\n"
                               "def show(v, ranges):\n"
                               "    for limit, unit, factor in ranges:\n"
                               "        if limit is None or v < limit:\n"
                               "            return '%g %s' % (v * factor if factor != 1 else v, unit)\n"
                               "hz = [(1000, 'Hz', 1), (1000000, 'kHz', 0.001), (1000000000, 'MHz', 0.000001),\n"
                               "      (None, 'GHz', 0.000000001)]\n"
                               "mhz = [(0.001, 'Hz', 1000000), (1, 'kHz', 1000), (1000, 'MHz', 1), (None, 'GHz', 0.001)]\n"
                               "bad = []\n"
                               "for text, h, m in json.load(sys.stdin):\n"
                               "    v = float(text)\n"
                               "    if show(v, hz) != h or show(v, mhz) != m:\n"
                               "        bad.append('%s: %s / %s, expected %s / %s' % (text, h, m, show(v, hz), show(v, mhz)))\n"
                               "print('\\n'.join(bad))\n"});
    QVERIFY(check.waitForStarted());
    check.write(QJsonDocument(cases).toJson());
    // json.load reads until the end of its input, so the channel must be closed; otherwise the
    // script would keep waiting and waitForFinished() would time out.
    check.closeWriteChannel();
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.readAllStandardError(), QByteArray());
    // With no mismatch the script still prints a line break, which trimmed() removes.
    QCOMPARE(check.readAllStandardOutput().trimmed(), QByteArray());
    QCOMPARE(instructionWarnings(*m_log), QStringList());
}

// Creates no application object, hence no event loop; the QProcess uses above rely on the blocking
// wait functions.
QTEST_APPLESS_MAIN(tst_Instruction)
#include "tst_Instruction.moc"
