// The source and receiver test pages of the template bundle judged in the page itself
// (harmonic distortion, receiver noise floor, frequency accuracy), live against the simulated
// analyzer and, for the harmonics measured through the GPIB spectrum analyzer, the simulated
// VISA library: the commands they send, what they judge and keep in the report, how they fail.
#include "FakeVisa.h"
#include "FindPython.h"
#include "OutsideTool.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNASpectrumAnalyzerThread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// An item of `family`/`version` with the configuration `config` (tag -> text, escaped here,
// or raw markup when the tag starts with '!').
QString item(const QString& family, const QString& version, const QMap<QString, QString>& config)
{
    // QMap iterates in key order and '!' sorts before letters, so a raw-markup tag comes out first
    // and the others follow alphabetically. The '!' is only a marker and mid(1) drops it from the
    // element name. Escaped text lets a value such as [-30, "a<b"] reach the page as text, while
    // raw markup must already be well-formed XML.
    QString text;
    for (auto it = config.cbegin(); it != config.cend(); ++it) {
        if (it.key().startsWith('!'))
            text += QStringLiteral("<%1>%2</%1>").arg(it.key().mid(1), it.value());
        else
            text += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
    }
    // The copy of the version is needed because remove() edits in place: s_2.0 becomes 2.0 in the
    // attribute. The three-argument arg() fills its places in one pass, so a percent sign inside
    // the configuration text is not taken for another placeholder.
    return QStringLiteral("<item name_template='%1' version_template='%2'><config>%3</config></item>")
        .arg(family, QString(version).remove(QStringLiteral("s_")), text);
}

QMap<QString, QString> hd1Config()
{
    // Specifications and frequencies are paired by index: 1000 MHz has the limit -30 dBc and
    // 2500.5 MHz has -25 dBc. The fractional frequency shows that the conversion to hertz keeps
    // the half megahertz, 2500500000.
    return {{"specification", "[-30, -25]"}, {"frequency", "[1000, 2500.5]"}, {"source_ports", "[1, 2]"}};
}

// Harmonic distortion s_2.0: two frequencies on ports 1 and 2.
QMap<QString, QString> hd2Config(int harmonics = 5)
{
    // In this version each frequency carries its own limit, span and bandwidth. The spans are in
    // megahertz, so 10 is sent as 10000000. One bandwidth is written with a space before its unit
    // and one without, and hdMeasurement expects both to be sent without it. The default of 5
    // harmonics is also what the failure row for HARM:NUMB 5 relies on.
    return {{"key_dev_list", "E4408B"},
            {"count_ports", "2"},
            {"count_harm_points", QString::number(harmonics)},
            {"auto_rbw", "false"},
            {"analyzer_power", "-10"},
            {"!frequency_list",
             "<frequency><value>1000</value><analyzer_span>10</analyzer_span><analyzer_rbw>20 kHz</analyzer_rbw>"
             "<specification>-30</specification></frequency>"
             "<frequency><value>2000</value><analyzer_span>20</analyzer_span><analyzer_rbw>100kHz</analyzer_rbw>"
             "<specification>-25</specification></frequency>"}};
}

const QString kHd = QStringLiteral("Harmonic Distortion");
const QString kFa = QStringLiteral("Frequency Accuracy");

// Frequency accuracy: ports 1 and 2 at 1000 and 3000 MHz, 2 ppm.
QMap<QString, QString> faConfig()
{
    // Two ports at two frequencies make four rows, port by port: port 1 at 1000 and 3000 MHz, then
    // port 2 at the same two. The limit of 2 ppm allows roughly 2000 Hz at 1000 MHz and 6000 Hz at
    // 3000 MHz; the readings in faReadings_data are chosen around these edges.
    return {{"specification", "2"}, {"frequency", "[1000, 3000]"}, {"countPorts", "2"}, {"source_ports", "[1, 2]"}};
}
// FakeVisa::written() is asked for the commands under this name, so it has to match the device
// that the controller connects through the pattern GPIB?::?*::INSTR.
const QString kSpectrumAnalyzer = QStringLiteral("GPIB0::18::INSTR");

// The rows of the page's entry table as text: cells joined by "|", inputs by their values.
QStringList entryRows(PageBench& bench)
{
    // Reading inputs by value and other cells by text lets the same helper serve the edit page and
    // the read-only page. Empty cells still leave their separators: 1000|-30.0||| is a frequency
    // and a specification followed by two empty ports and an empty result. A page without a table
    // gives an empty list, which is how the tests recognise a refused configuration.
    return bench
        .js("Array.prototype.map.call(document.querySelectorAll('#table_result tbody tr'), function (tr) {"
            "  return Array.prototype.map.call(tr.children, function (td) {"
            "    var input = td.querySelector('input'); return input ? input.value : td.textContent;"
            "  }).join('|');"
            "})")
        .toStringList();
}

// Types `text` into the entry cell of `row` and `column`, as the operator does.
void type(PageBench& bench, int row, int column, const QString& text)
{
    // Row and column count from zero. Setting value from a script raises no input event, so the
    // handler is called by hand; without that call the page would show the text but judge and
    // store nothing. The text goes in as an escaped script literal and is substituted last, so
    // quotes or percent signs in it do no harm to the script.
    bench.js(QStringLiteral("var input = document.querySelector('input[data-row=\"%1\"][data-column=\"%2\"]');"
                            "input.value = %3; input.oninput();")
                 .arg(row)
                 .arg(column)
                 .arg(VNAWebView::scriptStringLiteral(text)));
}

QString reportText(PageBench& bench, const QString& path)
{
    // A path the report does not hold comes back as an empty string, so "nothing kept" can be
    // compared directly with QString(). The path is placed between single quotes as it stands and
    // must not contain one itself.
    return bench.js(QStringLiteral("REPORT.GetData('%1') || ''").arg(path)).toString();
}

// The simulated VISA controller with the spectrum analyzer at GPIB address 18 (connected when
// `connect`); replies of the analyzer are scripted with FakeVisa.
struct SpectrumAnalyzer
{
    // The harmonics answer set here stands for any frequency until a test scripts another. It
    // gives a level of -40 dBc: the largest harmonic, -50, minus the fundamental, -10.
    // hdCancelStopsBetweenFrequencies depends on that value.
    explicit SpectrumAnalyzer(bool connect = true)
    {
        // The simulated library, its clean state and the default answer are set up before the
        // controller is initialised, so that nothing the controller does runs against leftovers of
        // an earlier test.
        FakeVisa::install();
        FakeVisa::reset();
        FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), "-10.0,-50.0,-60.0\n");
        controller.init();
        // Without this step the controller is initialised but has no device, which is the state
        // the "analyzer not connected" case needs. The connection is waited for, because a page
        // pressed too early would meet that same state by accident.
        if (connect) {
            controller.connectDevices(QStringLiteral("GPIB?::?*::INSTR"));
            QTRY_VERIFY(controller.isAnalyzerReady());
        }
    }
    // The tests declare this struct before their PageBench, so the bench, whose engine holds a
    // plain pointer to the controller, is destroyed first. Watch timers that have not fired are
    // children of the controller and go with it.
    ~SpectrumAnalyzer() { controller.remove(); }

    // Runs `action` once the analyzer has been tuned to `hz`, before it is read.
    void atFrequency(const QString& hz, const std::function<void()>& action)
    {
        // The timer is parented to the controller and is also the context of its own connection,
        // so neither outlives the analyzer. Polling is used because the page runs the measurement
        // itself and gives the test no place to step in between tuning and reading.
        auto* watch = new QTimer(&controller);
        // The list of written commands is searched for a whole entry, so the text must match the
        // write exactly, including the completion query appended to it. For 1000 MHz the caller
        // passes 1000000000, in hertz and without decimals.
        const QByteArray tuned = "SENS:FREQ:CENT " + hz.toLatin1() + "\n *OPC?\n";
        QObject::connect(watch, &QTimer::timeout, watch, [watch, tuned, action] {
            // The timer stops before the action runs, so the action happens once even if it
            // processes events. deleteLater() is used because the timer is still inside its own
            // signal here.
            if (FakeVisa::written(kSpectrumAnalyzer).contains(tuned)) {
                watch->stop();
                watch->deleteLater();
                action();
            }
        });
        watch->start(5);
    }

    // The answer to the harmonics query at `hz`.
    void answerAt(const QString& hz, const QByteArray& levels)
    {
        // Replies are scripted per query and not per frequency, so the answer is exchanged after
        // the tuning command for that frequency has been seen. Several calls can be made before
        // the run, since each waits for its own frequency. The last answer set stays in force
        // afterwards.
        atFrequency(hz, [levels] { FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), levels); });
    }

    VNABrannockThread controller;
};

// Every print view and the instruction view of the page build and tell the print job so.
void printViewsReportReady(PageBench& bench)
{
    // Each mode reloads the same report, so the page is left in the last one, the instruction
    // view. hdSavedReportAndViews makes use of this when it looks for the configuration table
    // after the call.
    for (const int mode : {int(Helpers::BASE_PRINT), int(Helpers::FACTORY_CERT_PRINT), int(Helpers::HALVERN_CERT_PRINT),
                           int(Helpers::BASE_INSTR)}) {
        bench.load(PRINT, mode);
        QVERIFY2(bench.page->isPrintReady(), qPrintable(QString::number(mode)));
        QCOMPARE(bench.errors(), QStringList());
    }
}

void loadInRussian(PageBench& bench)
{
    // Both the bench's locale and the resource language are switched before loading, because the
    // page takes its texts while it loads. The resource language is not part of the bench and
    // would carry over into later tests, so it is put back to 0 before the comparison, which may
    // leave the function early.
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.load(EDIT);
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
}


const QString kRnf = QStringLiteral("Receiver Noise Floor");

// One group of ports 1 and 2, two ranges.
QMap<QString, QString> rnfConfig(const QString& format = "MLOG")
{
    // A range is start and stop in MHz, number of points, IF bandwidth in Hz and limit. The first
    // is therefore 10 to 1000 MHz with 51 points at 1000 Hz against -100, the second 1000 to 3000
    // MHz with 101 points at 100 Hz against -110. Different bandwidths make a mix-up of ranges
    // visible after normalising.
    return {{"source_ports", "[[1, 2]]"},
            {"under_range", "[[10, 1000, 51, 1000, -100], [1000, 3000, 101, 100, -110]]"},
            {"power", "-5"},
            {"trace_format", "\"" + format + "\""}};
}

} // namespace

// The tests come in three groups, hd, fa and rnf, one for each page family. Every test builds its
// own PageBench, so reports and commands do not pass from one to the next. The simulated VISA
// library and the resource language are reached without a bench, which is why SpectrumAnalyzer
// resets the one and loadInRussian restores the other. Qt Test runs the slots in the order
// declared and takes the rows of a test from the slot with the _data suffix.
class tst_SourceReceiverPages : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void hdConfiguration_data();
    void hdConfiguration();
    void hdManualSelection();
    void hdEnteredValues_data();
    void hdEnteredValues();
    void hdHarmonicLevel_data();
    void hdHarmonicLevel();
    void hdMeasurement();
    void hdMeasurementFailures_data();
    void hdMeasurementFailures();
    void hdCancelStopsBetweenFrequencies();
    void hdSavedReportAndViews();
    void hdDemoRunsWithoutTraffic();
    void faStartAndSelection();
    void faConfiguration_data();
    void faConfiguration();
    void faReadings_data();
    void faReadings();
    void faErrorsAgreeWithNumpy();
    void faClearAndCorrect();
    void faSavedReportAndViews();
    void rnfStart();
    void rnfTraces_data();
    void rnfTraces();
    void rnfMeasurement_data();
    void rnfMeasurement();
    void rnfIncompleteTableKeepsNoVerdict();
    void rnfConfiguration_data();
    void rnfConfiguration();
    void rnfDemoAndSavedReport();
};

void tst_SourceReceiverPages::hdConfiguration_data()
{
    // A row changes at most one configuration entry: key names it and value replaces it, or adds
    // it when the version does not know the tag. An empty key leaves the configuration as built.
    // An empty rows list marks a configuration the page must refuse.
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // empty: as configured
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("error");

    const QStringList empty2{"1000|-30.0|||", "2500.5|-25.0|||"};
    QTest::newRow("s_1.0") << "s_1.0" << QString() << QString() << empty2 << QString();
    // A single number in place of the list applies to both frequencies. A list of the wrong
    // length, as in the row with [-30] for two frequencies, is refused with code -5 instead of
    // being stretched.
    QTest::newRow("s_1.0, one specification for all")
        << "s_1.0" << "specification" << "-40" << QStringList{"1000|-40.0|||", "2500.5|-40.0|||"} << QString();
    QTest::newRow("s_1.0, no frequencies") << "s_1.0" << "frequency" << "[]" << QStringList()
                                           << "Error load configuration! Code: -7";
    QTest::newRow("s_1.0, not JSON") << "s_1.0" << "source_ports" << "[1, 2" << QStringList()
                                     << "Error load configuration! Code: -2";
    QTest::newRow("s_1.0, port beyond the analyzer") << "s_1.0" << "source_ports" << "[1, 3]" << QStringList()
                                                     << "Error load configuration! Code: -4";
    // The port number becomes part of an S-parameter name in a command. Text in its place could
    // smuggle a second command behind the semicolon, so it gets the same refusal as a port the
    // analyzer does not have.
    QTest::newRow("s_1.0, port as text") << "s_1.0" << "source_ports" << "[\"1;SYST:PRES\"]" << QStringList()
                                         << "Error load configuration! Code: -4";
    QTest::newRow("s_1.0, specifications and frequencies differ")
        << "s_1.0" << "specification" << "[-30]" << QStringList() << "Error load configuration! Code: -5";
    QTest::newRow("s_2.0") << "s_2.0" << QString() << QString() << QStringList{"1000|-30.0|||", "2000|-25.0|||"}
                           << QString();
    // Version 2 checks the type and name of its tags while reading the configuration and reports
    // them in words. The numbered codes appear for values that can be read but do not fit, such as
    // more ports than the analyzer has.
    QTest::newRow("s_2.0, mask error") << "s_2.0" << "count_ports" << "two" << QStringList()
                                       << "Convert error. Tag 'count_ports'. Type: 'int'. Value: 'two'.";
    QTest::newRow("s_2.0, unknown tag") << "s_2.0" << "ports" << "2" << QStringList()
                                        << "Error tag name: 'ports' from 'config'";
    QTest::newRow("s_2.0, more ports than the analyzer") << "s_2.0" << "count_ports" << "4" << QStringList()
                                                         << "Error load configuration! Code: -4";
    // The bandwidth keeps its unit and is sent as text, so its form has to be checked: 20 kHz is
    // accepted, while anything beyond a number and a unit is refused before it can reach the
    // instrument.
    QTest::newRow("s_2.0, bandwidth with a command")
        << "s_2.0" << "!frequency_list"
        << "<frequency><value>1000</value><analyzer_span>10</analyzer_span><analyzer_rbw>20kHz;*RST</analyzer_rbw>"
           "<specification>-30</specification></frequency>"
        << QStringList() << "Error load configuration! Code: -8";
}

// The table has a row per frequency with its specification, an entry per port and the
// result; a refused configuration shows why and the page sends nothing.
void tst_SourceReceiverPages::hdConfiguration()
{
    QFETCH(QString, version);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    QFETCH(QString, error);

    PageBench bench;
    // The chosen configuration is a fresh map, so replacing an entry affects this row alone. Keys
    // of raw markup are given with their '!', otherwise the entry would be added beside the
    // original instead of replacing it.
    auto config = version == "s_1.0" ? hd1Config() : hd2Config();
    if (!key.isEmpty())
        config[key] = value;
    bench.open(item(kHd, version, config));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(entryRows(bench), rows);
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(), error);
    // The start is run even for a refused configuration, since that is where commands would
    // normally go out. settle() lets pending work finish before counting; a count taken at once
    // could be zero merely because nothing had been sent yet.
    if (rows.isEmpty()) {
        bench.js("initialization()");
        bench.settle();
        QCOMPARE(bench.engine.commandsSent, 0);
        return;
    }
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#table_result thead td'),"
                      " function (td) { return td.textContent; })")
                 .toStringList(),
             (QStringList{"Frequency, MHz", "Specification, dBc", "Port 1", "Port 2", "Result"}));
}

// Selecting a port and frequency makes that port output the frequency at zero span.
void tst_SourceReceiverPages::hdManualSelection()
{
    for (const QString version : {"s_1.0", "s_2.0"}) {
        PageBench bench;
        bench.open(item(kHd, version, version == "s_1.0" ? hd1Config() : hd2Config()));
        bench.js("initialization()");
        // The start sends commands of its own. They are cleared so that the exact list below holds
        // what the selection alone sends, in its order.
        bench.clearCommands();
        bench.js("document.querySelector('input[data-row=\"1\"][data-column=\"1\"]').onfocus()");
        bench.settle();
        // Row 1 and column 1 count from zero, so this is the second frequency on port 2. That
        // gives S22 and, for version 1, 2500.5 MHz as 2500500000 Hz.
        const QString hz = version == "s_1.0" ? "2500500000" : "2000000000";
        QCOMPARE(bench.commands(),
                 (QStringList{"SENSe1:SWEep:TYPE LINear", "SENSe1:BANDwidth 10000", "CALCulate1:PARameter1:DEFine S22",
                              "CALCulate1:PARameter1:SELect", "SOURce1:POWer:LEVel:IMMediate:AMPLitude 0",
                              "SENSe1:FREQuency:CENTer " + hz, "SENSe1:FREQuency:SPAN 0", "SENSe1:SWEep:POINts 2",
                              "INITiate:CONTinuous 1", "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle",
                              "*OPC?"}));
        // The analyzer took every setting.
        QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SYST:ERR?").replies.value(0).text),
                 QStringLiteral("0,\"No error\""));
        // The selection asks for two points at zero span, so the frequency axis holds the same
        // value twice. This reads the setting back from the instrument and does not rely on the
        // command text.
        QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SENS:FREQ:DATA?").replies.value(0).text),
                 hz + "," + hz);
        QCOMPARE(bench.errors(), QStringList());
    }
}

void tst_SourceReceiverPages::hdEnteredValues_data()
{
    QTest::addColumn<QStringList>("entries"); // "row,column,text"
    QTest::addColumn<QStringList>("results"); // per row
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("specification");

    QTest::newRow("nothing entered") << QStringList() << QStringList{"", ""} << "" << "" << "";
    // A row is judged as soon as both of its ports have values, but the overall verdict waits for
    // the other row. The largest value so far, -31.5, is already kept together with the limit of
    // its row.
    QTest::newRow("one row complete")
        << QStringList{"0,0,-35", "0,1,-31.5"} << QStringList{"pass", ""} << "" << "-31.5" << "-30";
    QTest::newRow("all pass, the largest with its row's specification")
        << QStringList{"0,0,-35", "0,1,-31", "1,0,-26", "1,1,-40"} << QStringList{"pass", "pass"} << "pass" << "-26"
        << "-25";
    // The limit itself belongs to the passing side. The largest value is -25 from the second row,
    // so that row's limit is stored with it.
    QTest::newRow("at the specification passes")
        << QStringList{"0,0,-30", "0,1,-30", "1,0,-25", "1,1,-25"} << QStringList{"pass", "pass"} << "pass" << "-25"
        << "-25";
    // -29.9 lies above -30 and fails the first row. The stored value is still -26, because it is
    // the largest number in the table and not the one that failed; the verdict can therefore be
    // fail beside a pair that meets its limit.
    QTest::newRow("one port above fails its row")
        << QStringList{"0,0,-35", "0,1,-29.9", "1,0,-26", "1,1,-40"} << QStringList{"fail", "pass"} << "fail"
        << "-26" << "-25";
    QTest::newRow("a comma as decimal point") << QStringList{"0,0,-29,5"} << QStringList{"", ""} << "" << "-29.5" << "-30";
    // Text that is not a number counts as an empty cell: the first row loses its result and with
    // it the table its verdict, while the complete second row is still judged.
    QTest::newRow("no number is no value")
        << QStringList{"0,0,-35", "0,1,abc", "1,0,-26", "1,1,-40"} << QStringList{"", "pass"} << "" << "-26" << "-25";
    // The last entry is a blank typed over -40. The second row goes back from pass to no result
    // and the verdict is withdrawn, but -26 remains the largest value.
    QTest::newRow("a value cleared again")
        << QStringList{"0,0,-35", "0,1,-31", "1,0,-26", "1,1,-40", "1,1, "} << QStringList{"pass", ""} << "" << "-26"
        << "-25";
}

// Typed values are judged per row; the verdict needs every cell; the report keeps the values,
// the largest with its specification and the verdict.
void tst_SourceReceiverPages::hdEnteredValues()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, results);
    QFETCH(QString, verdict);
    QFETCH(QString, measured);
    QFETCH(QString, specification);

    PageBench bench;
    bench.open(item(kHd, "s_1.0", hd1Config()));
    // The text is everything after the second comma, so a decimal comma survives: 0,0,-29,5 is
    // typed as -29,5 into the first cell.
    for (const QString& entry : entries)
        type(bench, entry.section(',', 0, 0).toInt(), entry.section(',', 1, 1).toInt(), entry.section(',', 2));
    QStringList shown;
    for (const QString& row : entryRows(bench))
        shown << row.section('|', -1);
    QCOMPARE(shown, results);
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), verdict);
    QCOMPARE(reportText(bench, "initialization/verdict"), verdict);
    QCOMPARE(reportText(bench, "initialization/measured_value"), measured);
    QCOMPARE(reportText(bench, "initialization/specification"), specification);
    // With nothing typed there is no stored result to parse. Otherwise the outer list goes by port
    // and the inner one by frequency, the reverse of the row and column order in which the entries
    // are written.
    if (!entries.isEmpty()) {
        const QJsonArray saved = QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).array();
        QCOMPARE(saved.size(), 2); // a list per port
        QCOMPARE(saved.at(0).toArray().size(), 2);
    }
    QCOMPARE(bench.errors(), QStringList());
}

void tst_SourceReceiverPages::hdHarmonicLevel_data()
{
    QTest::addColumn<QString>("answer"); // the map SPEC_AN answers, as script
    QTest::addColumn<QVariant>("level");  // invalid: no level

    // The first number is the fundamental, the others are harmonics. Here the largest harmonic is
    // -48.25, and -48.25 minus -10 gives -38.25. The trailing line break of the instrument's
    // answer must not spoil the last number.
    QTest::newRow("largest later level minus the fundamental") << "{data: '-10,-55.5,-48.25,-70\\n'}" << QVariant(-38.25);
    QTest::newRow("an exact 0 is ignored") << "{data: '-10,0,-60'}" << QVariant(-50.0);
    // Numbers very close to zero are skipped like an exact zero, so 0.00005 does not win over -60
    // and the level is -60 + 10 = -50. The next row shows that the filter goes by closeness to
    // zero and not by sign: 2 is a real level and gives 12.
    QTest::newRow("levels near 0 are ignored") << "{data: '-10,0.00005,-60'}" << QVariant(-50.0);
    QTest::newRow("a positive harmonic") << "{data: '-10,2,-60'}" << QVariant(12.0);
    QTest::newRow("no harmonic above the floor") << "{data: '-10,0,0'}" << QVariant();
    QTest::newRow("fundamental only") << "{data: '-10'}" << QVariant();
    QTest::newRow("empty") << "{data: ''}" << QVariant();
    // One unreadable entry voids the whole answer, although -50 alone would have given a level. A
    // partly damaged reply is not turned into a result.
    QTest::newRow("not a number") << "{data: '-10,-50,x'}" << QVariant();
    QTest::newRow("error") << "{error: 1}" << QVariant();
    QTest::newRow("aborted") << "{data: '', error: 1, aborted: true}" << QVariant();
}

void tst_SourceReceiverPages::hdHarmonicLevel()
{
    QFETCH(QString, answer);
    QFETCH(QVariant, level);
    PageBench bench;
    bench.open(item(kHd, "s_2.0", hd2Config()));
    const QVariant result = bench.js("HarmonicDistortion.harmonic(" + answer + ")");
    // A script may answer null or undefined for "no level", and these do not arrive as the same
    // kind of QVariant. Both are accepted, while any number, zero included, fails the check.
    if (!level.isValid())
        QVERIFY2(result.isNull() || !result.isValid(), qPrintable(result.toString()));
    else
        QCOMPARE(result.toDouble(), level.toDouble());
}

// Every frequency of the active port measured through the spectrum analyzer: settings once,
// then one measurement per frequency with its span and bandwidth.
void tst_SourceReceiverPages::hdMeasurement()
{
    // The two counts lie outside what is sent to the spectrum analyzer: 2 is raised to 3 and 12 is
    // lowered to 10, as the HARM:NUMB check below expects. The default of 5 passes unchanged in
    // the failure test.
    for (const int harmonics : {2, 12}) {
        SpectrumAnalyzer analyzer;
        PageBench bench;
        bench.engine.brannock = &analyzer.controller;
        bench.open(item(kHd, "s_2.0", hd2Config(harmonics)));
        QCOMPARE(bench.errors(), QStringList());
        // Port index 1 is port 2, so the values must land in the second port column and leave the
        // first empty.
        bench.js("HarmonicDistortion.selector.choose(1)");
        // The expected levels follow from these answers: -45.5 + 10 = -35.5 at the first
        // frequency, where the 0 is skipped, and -40 + 12 = -28 at the second. Different
        // fundamentals show that each reading is related to its own.
        analyzer.answerAt("1000000000", "-10.0,-45.5,0,-60\n");
        analyzer.answerAt("2000000000", "-12.0,-70,-40.0\n");
        QVERIFY(bench.js("execute_button.onclick()").toBool());
        QCOMPARE(bench.errors(), QStringList());

        const QList<QByteArray> written = FakeVisa::written(kSpectrumAnalyzer);
        QVERIFY(written.contains("DISP:WIND:TRAC:Y:RLEV -10\n *OPC?\n"));
        QVERIFY(written.contains("HARM:NUMB " + QByteArray(harmonics == 2 ? "3" : "10") + "\n *OPC?\n"));
        QVERIFY(written.contains("SENS:FREQ:SPAN 10000000\n *OPC?\n"));
        QVERIFY(written.contains("SENS:BAND 20kHz\n *OPC?\n"));
        QVERIFY(written.contains("SENS:BAND 100kHz\n *OPC?\n"));
        QCOMPARE(entryRows(bench), (QStringList{"1000|-30.0||-35.50|", "2000|-25.0||-28.00|"}));
        // One general message is followed by one per frequency, each naming the port and the
        // point. The single placeholder occurs three times and one arg() call fills all of them.
        QCOMPARE(bench.engine.messages.filter("Measurements are executing").join('\n'),
                 QStringLiteral("Information|Measurements are executing.|%1\n"
                                "Information|Measurements are executing: PORT 2, frequency point is 1000 MHz.|%1\n"
                                "Information|Measurements are executing: PORT 2, frequency point is 2000 MHz.|%1")
                     .arg(0x00400000));
        QVERIFY(!bench.engine.shown);
        // The port that was not measured is kept as nulls, so the positions in the list still tell
        // the ports apart. Because of those gaps there is no verdict, although -28 and its limit
        // are already stored.
        QCOMPARE(reportText(bench, "initialization/result"), QStringLiteral("[[null,null],[-35.5,-28]]"));
        QCOMPARE(reportText(bench, "initialization/measured_value"), QStringLiteral("-28"));
        QCOMPARE(reportText(bench, "initialization/specification"), QStringLiteral("-25"));
        QCOMPARE(reportText(bench, "initialization/verdict"), QString());
        // Nothing went to the network analyzer.
        QCOMPARE(bench.commands(), QStringList());
    }
}

void tst_SourceReceiverPages::hdMeasurementFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("warning"); // after "HarmonicDistortion: "
    QTest::addColumn<int>("filled");      // cells measured before the failure

    // The text is shared by two causes, a device that is not connected and a wait that ends in an
    // error, since the operator has to do the same in both cases.
    const QString notInited = "Spectrum Analyzer E4408B cannot be reached.<br>Close the program, switch the Spectrum "
                              "Analyzer on and start the program again. On first use configure the GPIB device in the "
                              "settings.";
    const QString measurement = "An internal error occured during the measurement.<br>Check the connection and, if "
                                "necessary, restart the program, the analyzer software and the Spectrum Analyzer.";
    QTest::newRow("no controller") << "no controller"
                                   << "Spectrum Analyzer E4408B cannot be reached: no VISA library was found.<br>Install "
                                      "the GPIB driver of the interface vendor, version 17.0.0 or later, and start the "
                                      "program again."
                                   << "no VISA controller." << 0;
    QTest::newRow("analyzer not connected") << "not connected" << notInited << "spectrum analyzer not ready." << 0;
    QTest::newRow("busy past the wait") << "busy"
                                        << "Spectrum Analyzer E4408B doesn't respond. Please try again.<br>If it "
                                           "happens again, please restart the Spectrum Analyzer."
                                        << "spectrum analyzer does not respond." << 0;
    QTest::newRow("error from the wait") << "wait error" << notInited << "spectrum analyzer wait failed." << 0;
    QTest::newRow("identification fails") << "fail *IDN?"
                                          << "Spectrum Analyzer E4408B error occured during the operation.<br>Please, "
                                             "check Spectrum Analyzer connection and try again."
                                          << "spectrum analyzer identification failed." << 0;
    QTest::newRow("amplitude fails") << "fail DISP:WIND:TRAC:Y:RLEV -10"
                                     << "Internal error occured: the reference level command (amplitude) was not "
                                        "executed."
                                     << "amplitude command failed." << 0;
    QTest::newRow("harmonics count fails") << "fail HARM:NUMB 5"
                                           << "Internal error occured: the number of harmonics command was not executed."
                                           << "harmonics count command failed." << 0;
    // The setup word is interpreted by the test: "fail" followed by a command makes the read after
    // that command fail, "reply" scripts an answer, and "fail second" breaks the reading at 2000
    // MHz. The value of the first frequency stays in its cell, hence one filled cell.
    QTest::newRow("measurement error at the second frequency") << "fail second" << measurement << "Measurement error."
                                                               << 1;
    // An answer that arrives but yields no level is treated like a failed measurement, so the
    // operator is told and no empty value passes as measured.
    QTest::newRow("empty answer") << "reply \n" << measurement << "Measurement error." << 0;
    QTest::newRow("no harmonic above the floor") << "reply -10.0,0,0\n" << measurement << "Measurement error." << 0;
}

// Each failure shows its message under "ATTENTION!", logs its warning, stops, and leaves the
// cells not yet measured empty.
void tst_SourceReceiverPages::hdMeasurementFailures()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, warning);
    QFETCH(int, filled);

    SpectrumAnalyzer analyzer(setup != "not connected");
    PageBench bench;
    // The simulated analyzer exists in this case too; the engine is just not given a pointer to
    // its controller, and that is what the page reports as a missing controller.
    if (setup != "no controller")
        bench.engine.brannock = &analyzer.controller;
    bench.open(item(kHd, "s_2.0", hd2Config()));
    // The shorter wait has to be set after the page is opened, because the page's own script
    // defines it. It stays well under the 1500 ms for which the busy case holds the analyzer, so
    // the page gives up first.
    bench.js("HarmonicDistortion.WAIT_MS = 400");

    QScopedPointer<QThread> busy;
    if (setup == "busy") {
        // Another measurement keeps the analyzer busy beyond the page's wait.
        FakeVisa::delay(QStringLiteral(":FETC:HARM:AMPL:ALL?"), 1500);
        VNASpectrumAnalyzerInterface* spectrum = analyzer.controller.getSpectrumAnalyzer();
        // The competing measurement runs in its own thread, because it blocks while the delayed
        // answer is outstanding and the page needs the test's thread. The button is pressed only
        // after the analyzer reports that it is running; otherwise the page could find it free and
        // measure normally.
        busy.reset(QThread::create([spectrum] { spectrum->measureHarmonicDistortion("5000000", "1000000"); }));
        busy->start();
        QTRY_VERIFY(analyzer.controller.getSpectrumAnalyzer()->isRunning().value("data").toBool());
    } else if (setup == "wait error") {
        // The page's object is replaced by one that is permanently running and whose wait returns
        // an error at once. This reaches the branch for a failing wait, which differs from a wait
        // that merely runs out of time.
        bench.js("SPEC_AN = { isRunning: function () { return { data: true }; },"
                 "            waitReadyStatus: function () { return { error: 1 }; } };");
    } else if (setup.startsWith("fail ")) {
        const QString command = setup.mid(5);
        // The failure is armed only when the second frequency has been tuned. Set at the start, it
        // would already break the first reading, because both frequencies use the same query.
        if (command == "second")
            analyzer.atFrequency("2000000000", [] { FakeVisa::failRead(QStringLiteral(":FETC:HARM:AMPL:ALL?")); });
        else
            FakeVisa::failRead(command);
    } else if (setup.startsWith("reply ")) {
        FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), setup.mid(6).toLatin1());
    }
    QVERIFY(!bench.js("execute_button.onclick()").toBool());
    // The thread works on an object owned by the analyzer, and a QThread must not be destroyed
    // while it runs. It is therefore waited for before the function can end.
    if (busy)
        QTRY_VERIFY_WITH_TIMEOUT(busy->isFinished(), 30000);

    QCOMPARE(bench.engine.messages.last(), QStringLiteral("ATTENTION!|%1|%2").arg(message).arg(0x00000400));
    QCOMPARE(bench.engine.log.filter("HarmonicDistortion: "), QStringList{"HarmonicDistortion: " + warning});
    // Column 2 is the first port, the one active when no other has been chosen, so counting its
    // non-empty cells tells how many frequencies were measured before the failure.
    int cells = 0;
    for (const QString& row : entryRows(bench))
        cells += row.section('|', 2, 2).isEmpty() ? 0 : 1;
    QCOMPARE(cells, filled);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_SourceReceiverPages::hdCancelStopsBetweenFrequencies()
{
    SpectrumAnalyzer analyzer;
    PageBench bench;
    bench.engine.brannock = &analyzer.controller;
    bench.open(item(kHd, "s_2.0", hd2Config()));
    // The operator closes the message window while the first frequency is measured.
    auto* watch = new QTimer(&analyzer.controller);
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        // The rejection is sent while the first frequency is in progress. The measurement under
        // way is completed and kept, and the request takes effect before the next frequency is
        // tuned.
        if (FakeVisa::written(kSpectrumAnalyzer).contains("SENS:FREQ:CENT 1000000000\n *OPC?\n")) {
            watch->stop();
            bench.engine.reject();
        }
    });
    watch->start(5);
    QVERIFY(!bench.js("execute_button.onclick()").toBool());
    // After the replacement the expected first row reads 1000|-30.0|-40.00||, with no row result
    // because port 2 is empty. The -40.00 comes from the default answer, -50 + 10.
    QCOMPARE(entryRows(bench), (QStringList{"1000|-30.0|-40.00||pass", "2000|-25.0|||"}).replaceInStrings("|pass", "|"));
    QVERIFY(!FakeVisa::written(kSpectrumAnalyzer).contains("SENS:FREQ:CENT 2000000000\n *OPC?\n"));
}

// A saved report reopens with its values and verdict, without traffic; print views report
// ready; the Russian page speaks Russian.
void tst_SourceReceiverPages::hdSavedReportAndViews()
{
    // The lists go by port: port 1 has -35 and -26, port 2 has -31 and a piece of markup. The
    // markup is no number, so its cell stays empty, the second row gets no result, and no b
    // element may show up in the page.
    const QString saved = item(kHd, "s_1.0", hd1Config()).replace(
        "</config>", "</config><initialization><result>[[-35, -26], [-31, \"<b>x</b>\"]]</result></initialization>");
    PageBench bench;
    bench.open(saved, READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(entryRows(bench), (QStringList{"1000|-30.0|-35.00|-31.00|pass", "2500.5|-25.0|-26.00||"}));
    QCOMPARE(bench.js("document.querySelectorAll('input, b').length").toInt(), 0);
    QCOMPARE(bench.engine.commandsSent, 0);

    printViewsReportReady(bench);
    // The page is now in the instruction view, the last mode loaded by the helper above.
    QCOMPARE(bench.js("document.querySelectorAll('#config_table').length").toInt(), 1);

    loadInRussian(bench);
    QCOMPARE(bench.js("document.querySelector('#table_result thead td').textContent").toString(),
             QStringLiteral("Частота, МГц"));
}

void tst_SourceReceiverPages::hdDemoRunsWithoutTraffic()
{
    PageBench bench;
    // Demo mode is set before opening, because the choice between the live and the demo script is
    // made when the page is built. No spectrum analyzer is given to the engine either, so the run
    // succeeds on the demo script's own values.
    bench.settings->setDemo(true);
    bench.open(item(kHd, "s_2.0", hd2Config()));
    QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_2.0/script_demo.js"));
    bench.js("initialization()");
    bench.js("document.querySelector('input[data-row=\"0\"][data-column=\"0\"]').onfocus()");
    QVERIFY(bench.js("execute_button.onclick()").toBool());
    QCOMPARE(entryRows(bench).value(0).section('|', 2, 2), QStringLiteral("-41.51"));
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

// The start presets the analyzer, switches its ripple correction off and selects the first
// row; a row's port outputs its frequency as a continuous signal.
void tst_SourceReceiverPages::faStartAndSelection()
{
    PageBench bench;
    bench.open(item(kFa, "s_1.0", faConfig()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(entryRows(bench), (QStringList{"1|1000|\u00b12.0|||", "1|3000|\u00b12.0|||", "2|1000|\u00b12.0|||",
                                            "2|3000|\u00b12.0|||"}));
    QCOMPARE(bench.commands(), QStringList());
    bench.js("initialization()");
    bench.settle();
    // %1 stands for the port written twice, as in S11, and %2 for the frequency in hertz.
    // replace() is used because most of these lines have no placeholder, for which arg() would
    // print a warning.
    const QStringList select{"CALCulate1:PARameter1:DEFine S%1", "CALCulate1:PARameter1:SELect",
                             "SOURce1:POWer:LEVel:IMMediate:AMPLitude 0", "SENSe1:FREQuency:CENTer %2",
                             "SENSe1:FREQuency:SPAN 0", "INITiate:CONTinuous 1", "TRIGger:SEQuence:SOURce BUS",
                             "TRIGger:SEQuence:SINGle"};
    // The preset goes before the ripple setting, since a preset after it could bring the
    // instrument's default back. Both belong to the start alone: the later selection of another
    // row sends just the lines of the select list.
    QStringList first{"ABORt", "SYSTem:PRESet", "SYStem:ARIPple:STATe 0"};
    for (const QString& line : select)
        first << QString(line).replace("%1", "11").replace("%2", "1000000000");
    QCOMPARE(bench.commands(), first);
    QCOMPARE(bench.js("document.querySelector('td.selected input').getAttribute('data-row')").toString(), QStringLiteral("0"));

    bench.clearCommands();
    // Row 3 is the last of the four, port 2 at 3000 MHz. Going from the first row to this one
    // changes both port and frequency, so neither can be left over from before.
    bench.js("document.querySelector('input[data-row=\"3\"]').onfocus()");
    bench.settle();
    QStringList fourth;
    for (const QString& line : select)
        fourth << QString(line).replace("%1", "22").replace("%2", "3000000000");
    QCOMPARE(bench.commands(), fourth);
    QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SYST:ERR?;SYST:ARIP:STAT?;SENS:FREQ:CENT?").replies.value(0).text),
             QStringLiteral("0,\"No error\""));
    // The ripple correction is read back after the second selection, which shows that changing
    // rows does not switch it on again.
    QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SYST:ARIP:STAT?").replies.value(0).text), QStringLiteral("0"));
    QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SENS:FREQ:CENT?").replies.value(0).text),
             QStringLiteral("3000000000"));
}

void tst_SourceReceiverPages::faConfiguration_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");

    // The ports in use are 1 and 2, so a count of 1 makes port 2 invalid although the analyzer has
    // it. The list of ports is thus checked against the configured count as well as the
    // instrument.
    QTest::newRow("port beyond the configured count") << "countPorts" << "1" << -4;
    QTest::newRow("port beyond the analyzer") << "source_ports" << "[3]" << -4;
    QTest::newRow("port twice") << "source_ports" << "[1, 1]" << -4;
    // The doubled backslash leaves an escape for the JSON parser, which turns it into a real line
    // break inside the port text. Sent as it is, that would begin a new command line.
    QTest::newRow("port with a command") << "source_ports" << "[\"1\\nSYST:PRES\"]" << -4;
    QTest::newRow("no specification") << "specification" << "" << -2;
    // An empty specification cannot be parsed at all and gives -2. This one is valid JSON but a
    // string where a number is needed, and so gets the code for a bad specification.
    QTest::newRow("specification as text") << "specification" << "\"2 ppm\"" << -5;
    QTest::newRow("negative frequency") << "frequency" << "[-1000]" << -7;
    QTest::newRow("no port count") << "countPorts" << "0" << -6;
}

void tst_SourceReceiverPages::faConfiguration()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);
    PageBench bench;
    auto config = faConfig();
    config[key] = value;
    bench.open(item(kFa, "s_1.0", config));
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    QCOMPARE(entryRows(bench), QStringList());
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_SourceReceiverPages::faReadings_data()
{
    QTest::addColumn<QStringList>("readings"); // per row, "" for none
    QTest::addColumn<QStringList>("shown");    // error and result per row
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("maximum");

    QTest::newRow("nothing read") << QStringList{"", "", "", ""} << QStringList{"|", "|", "|", "|"} << "" << "";
    // The error is relative to the reading: 1000001000 Hz is 999.999 ppb above 1 GHz.
    QTest::newRow("all within")
        << QStringList{"1000001000", "2999995000", "999999000", "3000000000"}
        << QStringList{"1.0|pass", "-1.7|pass", "-1.0|pass", "0.0|pass"} << "pass" << "-1.66667";
    // Judged on the error itself, not on the one decimal shown.
    QTest::newRow("just within, shown rounded")
        << QStringList{"1000001999", "3000000000", "1000000000", "3000000000"}
        << QStringList{"2.0|pass", "0.0|pass", "0.0|pass", "0.0|pass"} << "pass" << "1.999";
    // The error is 2001 Hz against a reading of 1000002001 Hz, about 2.000996 ppm. It is displayed
    // as 2.0 like the row before, yet exceeds the limit, so a verdict taken from the rounded
    // number would be wrong.
    QTest::newRow("just beyond, shown rounded")
        << QStringList{"1000002001", "3000000000", "1000000000", "3000000000"}
        << QStringList{"2.0|fail", "0.0|pass", "0.0|pass", "0.0|pass"} << "fail" << "2.001";
    QTest::newRow("one row beyond")
        << QStringList{"1000001000", "3000006300", "999999000", "3000000000"}
        << QStringList{"1.0|pass", "2.1|fail", "-1.0|pass", "0.0|pass"} << "fail" << "2.09999";
    // One row fails, but the verdict stays empty and does not turn to fail, because a row is still
    // missing. The stored maximum keeps its sign: -3000 Hz at 999997000 Hz is -3.00001 ppm.
    QTest::newRow("one row missing") << QStringList{"1000001000", "", "999997000", "3000000000"}
                                     << QStringList{"1.0|pass", "|", "-3.0|fail", "0.0|pass"} << "" << "-3.00001";
    // A reading is the divisor of its error, so zero cannot be judged, and a negative frequency
    // has no meaning. Both are handled like an empty cell, which leaves the last row as the source
    // of the maximum.
    QTest::newRow("zero and no number are no reading") << QStringList{"0", "abc", "-5", "3000000000"}
                                                       << QStringList{"|", "|", "|", "0.0|pass"} << "" << "0";
}

// Errors in ppm of the reading, one decimal; a row passes within the specification; the
// verdict needs every row; the stored maximum is the error of largest magnitude.
void tst_SourceReceiverPages::faReadings()
{
    QFETCH(QStringList, readings);
    QFETCH(QStringList, shown);
    QFETCH(QString, verdict);
    QFETCH(QString, maximum);
    PageBench bench;
    bench.open(item(kFa, "s_1.0", faConfig()));
    for (int r = 0; r < readings.size(); ++r) {
        // Rows without a reading are left untouched. Typing an empty text would run the handler,
        // which faClearAndCorrect covers separately.
        if (!readings.at(r).isEmpty())
            type(bench, r, 0, readings.at(r));
    }
    QStringList rows;
    for (const QString& row : entryRows(bench))
        rows << row.section('|', 4);
    QCOMPARE(rows, shown);
    QCOMPARE(bench.js("document.getElementById('header_verdict').textContent").toString(), verdict);
    QCOMPARE(reportText(bench, "initialization/verdict"), verdict);
    // The maxima in the table are written with about six digits, so the comparison allows 0.0001
    // ppm.
    const QString stored = reportText(bench, "initialization/max_measured_value");
    if (maximum.isEmpty())
        QCOMPARE(stored, QString());
    else
        QVERIFY2(std::abs(stored.toDouble() - maximum.toDouble()) < 1e-4, qPrintable(stored));
    // With no reading at all nothing has been stored to parse. With some readings missing the
    // lists still have four entries, one per row, so that an index keeps pointing at the same port
    // and frequency.
    if (verdict.isEmpty() && readings.join("").isEmpty())
        return;
    QCOMPARE(QJsonDocument::fromJson(reportText(bench, "initialization/allVerdict").toUtf8()).array().size(), 4);
    QCOMPARE(QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).array().size(), 4);
}

// numpy works the errors out of the same readings.
void tst_SourceReceiverPages::faErrorsAgreeWithNumpy()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    const QStringList readings{"1000000813.25", "2999996077.5", "1000004444", "3000001234.567"};
    PageBench bench;
    bench.open(item(kFa, "s_1.0", faConfig()));
    for (int r = 0; r < readings.size(); ++r)
        type(bench, r, 0, readings.at(r));
    const QJsonArray errors = QJsonDocument::fromJson(reportText(bench, "initialization/measured_value").toUtf8()).array();

    QProcess numpy;
    // The nominal frequencies repeat per port in the order of the table rows, and the difference
    // is divided by the reading, not by the nominal value. At 2 ppm the two differ by about
    // 0.000004 ppm, far more than the tolerance of 1e-9 used below.
    numpy.start(python, {"-c", "import numpy as np, sys\n"
                               "r = np.array([float(x) for x in sys.argv[1:]])\n"
                               "n = np.array([1000e6, 3000e6, 1000e6, 3000e6])\n"
                               "print(' '.join(repr(x) for x in (r - n) * 1e6 / r))",
                         readings.at(0), readings.at(1), readings.at(2), readings.at(3)});
    QVERIFY(numpy.waitForFinished(30000));
    if (numpy.exitCode() != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-numpy is not installed");
    const QStringList expected = QString::fromUtf8(numpy.readAllStandardOutput()).simplified().split(' ');
    QCOMPARE(errors.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(std::abs(errors.at(i).toDouble() - expected.at(i).toDouble()) < 1e-9,
                 qPrintable(QStringLiteral("row %1: %2, numpy %3").arg(i).arg(errors.at(i).toDouble()).arg(expected.at(i))));
    // The third reading is 4444 Hz off at 1 GHz, about 4.44 ppm; the others stay below 1.4 ppm in
    // magnitude, so it has to be the stored maximum.
    QCOMPARE(reportText(bench, "initialization/max_measured_value").toDouble(), errors.at(2).toDouble());
}

void tst_SourceReceiverPages::faClearAndCorrect()
{
    PageBench bench;
    bench.open(item(kFa, "s_1.0", faConfig()));
    const QStringList readings{"1000001000", "3000000000", "999999000", "3000000000"};
    for (int r = 0; r < readings.size(); ++r)
        type(bench, r, 0, readings.at(r));
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("pass"));
    // Clearing one cell must take the verdict back both in the report and on the page. A stale
    // pass would otherwise remain over an incomplete table.
    type(bench, 1, 0, "");
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QString());
    // 30000 Hz at 3 GHz is 10 ppm and fails; the correction to 3000 Hz is 1 ppm and passes. The
    // verdict follows the latest reading and does not stick at an earlier fail.
    type(bench, 1, 0, "3000030000");
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("fail"));
    type(bench, 1, 0, "3000003000");
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("pass"));

    bench.js("ClearTable()");
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    QCOMPARE(entryRows(bench).value(0), QStringLiteral("1|1000|\u00b12.0|||"));
}

void tst_SourceReceiverPages::faSavedReportAndViews()
{
    // The list is by row. The null and the markup both count as no reading, so their rows keep
    // their first three cells and leave the rest empty.
    const QString saved = item(kFa, "s_1.0", faConfig()).replace(
        "</config>", "</config><initialization><result>[1000001000, null, \"<i>x</i>\", 3000000000]</result>"
                     "</initialization>");
    PageBench bench;
    bench.open(saved, READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(entryRows(bench), (QStringList{"1|1000|\u00b12.0|1000001000|1.0|pass", "1|3000|\u00b12.0|||",
                                            "2|1000|\u00b12.0|||", "2|3000|\u00b12.0|3000000000|0.0|pass"}));
    QCOMPARE(bench.js("document.querySelectorAll('input, i').length").toInt(), 0);
    QCOMPARE(bench.engine.commandsSent, 0);
    printViewsReportReady(bench);
    loadInRussian(bench);
    QCOMPARE(bench.js("document.querySelector('#table_result thead td:nth-child(4)').textContent").toString(),
             QStringLiteral("Показание частотомера, Гц"));
}

void tst_SourceReceiverPages::rnfStart()
{
    PageBench bench;
    bench.open(item(kRnf, "s_2.0", rnfConfig()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.commands(), QStringList());
    bench.js("initialization()");
    bench.settle();
    // Opening sends nothing; the start presets first and then loads the segments. After its
    // leading numbers the segment command carries start, stop, points and IF bandwidth for each
    // range, with megahertz turned into hertz. The limits of -100 and -110 are for judging and are
    // not sent.
    QCOMPARE(bench.commands(),
             (QStringList{"ABORt", "SYSTem:PRESet", "SENSe1:SWEep:TYPE SEGMent",
                          "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,10000000,1000000000,51,1000,1000000000,3000000000,101,100",
                          "SOURce1:POWer:LEVel:IMMediate:AMPLitude -5"}));
    QCOMPARE(bench.sim->transcript().flaggedCount(), 0);
    // The light table has the same ranges and bandwidths with about a fifth of the points, rounded
    // down: 51 becomes 10 and 101 becomes 20. The plots are drawn from its 30 points.
    QCOMPARE(bench.js("ReceiverNoiseFloor.config.light").toString(),
             QStringLiteral("5,0,1,0,0,0,2,10000000,1000000000,10,1000,1000000000,3000000000,20,100"));
}

void tst_SourceReceiverPages::rnfTraces_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("measurements"); // "id name" of range 0

    // An id is range, group, source port and receiver port, while the trace name puts the receiver
    // first. So 0_0_1_2 is source 1 received at port 2, named S21.
    QTest::newRow("two ports") << "[1, 2]" << QStringList{"0_0_1_2 S21", "0_0_2_1 S12"};
    // With a two-digit port a dot separates the numbers. Without it S210 could be read as port 21
    // and port 0 as well as port 2 and port 10.
    QTest::newRow("ports 10 and 2") << "[10, 2]" << QStringList{"0_0_10_2 S2.10", "0_0_2_10 S10.2"};
    // Sources and receivers keep the order in which the group is written, here 3, 1, 2. Three
    // ports give 3 x 2 = 6 pairs.
    QTest::newRow("three ports") << "[3, 1, 2]"
                                 << QStringList{"0_0_3_1 S13", "0_0_3_2 S23", "0_0_1_3 S31", "0_0_1_2 S21",
                                                "0_0_2_3 S32", "0_0_2_1 S12"};
}

// Every ordered pair of different ports of a group in every range, named receiver first.
void tst_SourceReceiverPages::rnfTraces()
{
    QFETCH(QString, group);
    QFETCH(QStringList, measurements);
    SimOptions options;
    // The simulated analyzer needs at least ten ports here, or the configuration with port 10
    // would be refused.
    options.portCount = 12;
    PageBench bench(options);
    auto config = rnfConfig();
    config["source_ports"] = "[" + group + "]";
    bench.open(item(kRnf, "s_2.0", config));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("ReceiverNoiseFloor.measurements(ReceiverNoiseFloor.config, 0).filter(function (m) {"
                      " return m.range === 0; }).map(function (m) { return m.id + ' ' + m.name; })")
                 .toStringList(),
             measurements);
    // The window layout number is looked up from the count of traces and is not the count itself.
    // From five traces on the tested values share the same layout, 11.
    QCOMPARE(bench.js("[1, 2, 3, 4, 5, 9].map(ReceiverNoiseFloor.split)").toStringList(),
             (QStringList{"1", "2", "4", "7", "11", "11"}));
}

void tst_SourceReceiverPages::rnfMeasurement_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("log magnitude") << "MLOG";
    QTest::newRow("linear magnitude") << "MLIN";
}

// Per source port: the full sweep with a trace per receiver, marker statistics per trace and
// range, normalised to 1 Hz; then the light sweep for the plots.
void tst_SourceReceiverPages::rnfMeasurement()
{
    QFETCH(QString, format);
    PageBench bench;
    bench.open(item(kRnf, "s_2.0", rnfConfig(format)));
    bench.js("initialization()");
    bench.settle();
    bench.clearCommands();
    QVERIFY(bench.js("document.querySelector('button.measurement_button').onclick()").toBool());
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.sim->transcript().flaggedCount(), 0);
    QVERIFY(!bench.engine.shown);

    const QStringList sent = bench.commands();
    const QString full = "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,10000000,1000000000,51,1000,1000000000,3000000000,101,100";
    const QString light = "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,10000000,1000000000,10,1000,1000000000,3000000000,20,100";
    // The sweep is loaded once per source port in each form, and the group has two source ports.
    // The full table must be back in place for the second port, after the light one used for the
    // first port's plots.
    QCOMPARE(sent.filter(full).size(), 2);
    QCOMPARE(sent.filter(light).size(), 2);
    QCOMPARE(sent.mid(0, 6), (QStringList{full, "CALCulate1:PARameter:COUNt 1", "DISPlay:WINDow1:SPLit 1",
                                          "CALCulate1:PARameter1:DEFine S21", "CALCulate1:PARameter1:SELect",
                                          "INITiate:CONTinuous 1"}));
    // The statistics are limited to the stretch between markers 1 and 2, which are set to the
    // edges of a range. 1000000000 and 3000000000 are the edges of the second range; without the
    // limits both ranges would be averaged together.
    for (const QString& line : {"CALCulate1:SELected:FORMat " + format, QString("CALCulate1:SELected:MSTatistics:STATe 1"),
                                QString("CALCulate1:SELected:MSTatistics:DOMain:STATe 1"),
                                QString("CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 1"),
                                QString("CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP 2"),
                                QString("CALCulate1:SELected:MARKer1:X 1000000000"),
                                QString("CALCulate1:SELected:MARKer2:X 3000000000")})
        QVERIFY2(sent.contains(line), qPrintable(line));
    // Two sources with one receiver each and two ranges make four statistics queries, but the plot
    // data is read once per source, covering both ranges.
    QCOMPARE(sent.filter("MSTatistics:DATA?").size(), 4);
    QCOMPARE(sent.filter("CALCulate1:TRACe1:DATA:FDATa?").size(), 2);

    // The values are the first numbers of the statistics, normalised; numpy does the sums.
    QStringList statistics;
    for (const auto& answer : bench.engine.answers) {
        if (answer.first.contains("MSTatistics:DATA?"))
            statistics << answer.second.section(',', 0, 0);
    }
    QCOMPARE(statistics.size(), 4);
    // The four lists used here, statistics, bandwidths, ids and expected levels, share one order:
    // source 1 with ranges 0 and 1, then source 2. A change in the order of the queries has to be
    // followed in all of them.
    const QStringList ifbw{"1000", "100", "1000", "100"}; // source 1: ranges 0, 1; then source 2
    const QStringList ids{"0_0_1_2", "1_0_1_2", "0_0_2_1", "1_0_2_1"};
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    // Normalising subtracts 10 log10 of the bandwidth: 30 dB for 1000 Hz and 20 dB for 100 Hz, so
    // -80 measured at 1000 Hz becomes -110. Linear values are first turned into decibels. After
    // the format come four values and four bandwidths, in positions 2 to 5 and 6 to 9.
    QStringList arguments{"-c", "import numpy as np, sys\n"
                                "f = sys.argv[1]; v = np.array([float(x) for x in sys.argv[2:6]]);"
                                " b = np.array([float(x) for x in sys.argv[6:10]])\n"
                                "level = v if f == 'MLOG' else 20 * np.log10(v)\n"
                                "print(' '.join(repr(x) for x in level - 10 * np.log10(b)))",
                          format};
    arguments << statistics << ifbw;
    QProcess numpy;
    numpy.start(python, arguments);
    QVERIFY(numpy.waitForFinished(30000));
    if (numpy.exitCode() != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-numpy is not installed");
    const QStringList expected = QString::fromUtf8(numpy.readAllStandardOutput()).simplified().split(' ');
    const QJsonObject stored = QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).object();
    QCOMPARE(stored.size(), 4);
    for (int k = 0; k < 4; ++k)
        QVERIFY2(std::abs(stored.value(ids.at(k)).toDouble() - expected.at(k).toDouble()) < 1e-9,
                 qPrintable(ids.at(k) + ": " + QString::number(stored.value(ids.at(k)).toDouble()) + ", numpy " +
                            expected.at(k)));

    // Every value exists: per range the maximum (one decimal) and its verdict, and the verdict.
    const double max0 = std::max(expected.at(0).toDouble(), expected.at(2).toDouble());
    // Positions 0 and 2 belong to the first range and 1 and 3 to the second, so each maximum is
    // taken across the source ports. The highest noise decides, since a lower level is better.
    const double max1 = std::max(expected.at(1).toDouble(), expected.at(3).toDouble());
    const QJsonArray maxima = QJsonDocument::fromJson(reportText(bench, "initialization/maxMeasuredValue").toUtf8()).array();
    QCOMPARE(maxima.size(), 2);
    QCOMPARE(maxima.at(0).toDouble(), std::round(max0 * 10) / 10);
    QCOMPARE(maxima.at(1).toDouble(), std::round(max1 * 10) / 10);
    // The verdicts are worked out from the unrounded maxima, although the report keeps them with
    // one decimal. A level of -99.96 would be stored as -100 and still fail.
    const bool pass = max0 <= -100 && max1 <= -110;
    QCOMPARE(reportText(bench, "initialization/allVerdict"),
             QStringLiteral("[%1,%2]").arg(max0 <= -100 ? "true" : "false", max1 <= -110 ? "true" : "false"));
    // The report holds true or false where the page shows pass or fail, unlike the other two page
    // families, whose reports keep the words themselves.
    QCOMPARE(reportText(bench, "initialization/verdict"), QString(pass ? "true" : "false"));
    QCOMPARE(bench.js("header_verdict.textContent").toString(), QString(pass ? "pass" : "fail"));
    QCOMPARE(bench.js("document.querySelector('#table_result tr[data-key=\"rnf0\"]').cells[2].textContent").toString(),
             QString::number(max0, 'f', 1) + " dBm");

    // The plots: the light sweep's 30 frequencies, every second number of the trace.
    const QJsonObject plot =
        QJsonDocument::fromJson(reportText(bench, "initialization/plots/p0_1_2").toUtf8()).object();
    // The 30 points are the 10 and 20 of the light table. The trace answer has two numbers per
    // point, of which one is plotted, so a wrong step would give a different length.
    QCOMPARE(plot.value("freq").toArray().size(), 30);
    QCOMPARE(plot.value("data").toObject().value("0").toArray().size(), 30);
    QCOMPARE(bench.js("plot_0_2_1.seriesNames().length").toInt(), 1);
}

// The maxima and verdicts are kept only while every measurement of every range has a value.
void tst_SourceReceiverPages::rnfIncompleteTableKeepsNoVerdict()
{
    SimOptions options;
    options.portCount = 3;
    PageBench bench(options);
    auto config = rnfConfig();
    // Each group has two traces over two ranges, four values, and its own button. After the first
    // button half of the eight values exist, enough for each range to have some but not all of
    // them.
    config["source_ports"] = "[[1, 2], [1, 3]]";
    bench.open(item(kRnf, "s_2.0", config));
    bench.js("initialization()");
    QVERIFY(bench.js("document.querySelectorAll('button.measurement_button')[0].onclick()").toBool());
    QCOMPARE(QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).object().size(), 4);
    QCOMPARE(reportText(bench, "initialization/maxMeasuredValue"), QString());
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    QCOMPARE(bench.js("document.querySelector('#table_result tr[data-key=\"rnf0\"]').cells[2].textContent").toString(),
             QString());
    QVERIFY(bench.js("document.querySelectorAll('button.measurement_button')[1].onclick()").toBool());
    QCOMPARE(QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).object().size(), 8);
    QVERIFY(!reportText(bench, "initialization/maxMeasuredValue").isEmpty());
    QVERIFY(!reportText(bench, "initialization/verdict").isEmpty());

    // Clearing removes the stored results and also the plots, which would otherwise remain beside
    // an empty table.
    bench.js("ClearTable()");
    QCOMPARE(reportText(bench, "initialization/result"), QString());
    QCOMPARE(bench.js("document.querySelectorAll('#plots .plot').length").toInt(), 0);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_SourceReceiverPages::rnfConfiguration_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");

    QTest::newRow("a format with a command") << "trace_format" << "MLOG;*RST" << -8;
    QTest::newRow("a format the test cannot read") << "trace_format" << "SMITh" << -8;
    QTest::newRow("port beyond the analyzer") << "source_ports" << "[[1, 3]]" << -4;
    // A trace needs a source and a different receiver, so a group of one port would have nothing
    // to measure.
    QTest::newRow("a group of one port") << "source_ports" << "[[1]]" << -4;
    QTest::newRow("a range without its IF bandwidth") << "under_range" << "[[10, 1000, 51]]" << -3;
    // The number of points is written straight into the segment command, so text is refused even
    // though it begins with a usable number.
    QTest::newRow("points as text") << "under_range" << "[[10, 1000, \"51;ABORt\", 1000, -100]]" << -3;
    QTest::newRow("no power") << "power" << "" << -2;
}

void tst_SourceReceiverPages::rnfConfiguration()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);
    PageBench bench;
    auto config = rnfConfig();
    config[key] = value;
    bench.open(item(kRnf, "s_2.0", config));
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.engine.commandsSent, 0);
    // A refused configuration builds no measurement button, so the operator has no way to begin a
    // run from it.
    QCOMPARE(bench.js("document.querySelectorAll('button.measurement_button').length").toInt(), 0);
}

// Version 1 runs the same flow; in demo mode nothing is sent; the saved report reopens with
// its values and plots and no traffic.
void tst_SourceReceiverPages::rnfDemoAndSavedReport()
{
    // The document is declared outside the block so that it survives the first bench, which is
    // gone before the second one is created.
    QDomDocument saved;
    {
        PageBench bench;
        bench.settings->setDemo(true);
        bench.open(item(kRnf, "s_1.0", rnfConfig()));
        QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_1.0/script_demo.js"));
        bench.js("initialization()");
        QVERIFY(bench.js("document.querySelector('button.measurement_button').onclick()").toBool());
        QCOMPARE(bench.engine.commandsSent, 0);
        QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("true"));
        QCOMPARE(bench.errors(), QStringList());
        // QDomDocument copies share one tree, so a plain assignment would still refer to the
        // bench's own document. The deep clone is independent of it.
        saved = bench.report.document()->cloneNode(true).toDocument();
    }
    PageBench bench;
    // The simulated analyzer is removed before loading, so the saved values and plots have to come
    // from the report alone.
    bench.sim.reset();
    bench.report.setDocument(saved);
    bench.load(READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("header_verdict.textContent").toString(), QStringLiteral("pass"));
    // The two plots are the two directions between ports 1 and 2, one for each source port.
    QCOMPARE(bench.js("document.querySelectorAll('#plots .plot').length").toInt(), 2);
    QCOMPARE(bench.engine.commandsSent, 0);
    printViewsReportReady(bench);
    loadInRussian(bench);
    QCOMPARE(bench.js("document.querySelector('button.measurement_button').textContent").toString(),
             QStringLiteral("Измерение. Порты 1, 2"));
}

// The class is defined in this source file, so the generated meta-object code has to be included
// after it; without that the slots could not be found and the program would not link.
QTEST_MAIN(tst_SourceReceiverPages)
#include "tst_SourceReceiverPages.moc"
