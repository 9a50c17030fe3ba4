// The transmission accuracy page of the template bundle, live against the simulated analyzer:
// its configuration, the commands it sends, the definitions and uncertainties it loads, the
// calibration and measurement steps, what it pushes to the general model and keeps in the
// report, and how it fails.
#include "LoadFileTestTools.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <complex>

namespace {

// Drives the transmission accuracy page from Qt Test: an item's XML is built from a configuration
// map, opened in a PageBench, and operated through its own script functions and button handlers.
// Results are checked in four places: the commands the simulated analyzer received, the messages
// shown, the values under "initialization" in the report, and the general model. The steps depend
// on each other: opening the item loads the configuration, initialization() sets up the analyzer
// and stores the frequencies, and the start button builds the step list that goTo() indexes. The
// definition, calibration and measurement steps then work on that stored state. Data tables feed
// the tests that run the same path with several configurations.
QString item(const QMap<QString, QString>& config)
{
    // The values are JSON and may hold quotes, so they are escaped before they become element
    // text; the keys go in as tag names unescaped and must be valid XML names. The two-argument
    // arg() fills both markers in one pass, so a percent sign inside a value is not taken for a
    // marker.
    QString text;
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        text += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
    return QStringLiteral("<item name_template='Transmission coefficient magnitude and phase accuracy test' "
                          "version_template='1.0' idd='TA'><config>%1</config></item>")
        .arg(text);
}

// Eleven points from 100 to 1100 MHz and one 20 dB attenuator judged in one band; the limits
// are wide enough for the simulator's corrected measurement.
QMap<QString, QString> baseConfig(int sourcePorts = 2)
{
    // The row gives 11 points from 100 to 1100 MHz, hence a step of (1100 - 100) / 10 = 100 MHz.
    // All five values are required: the data row with four of them is refused with code -1. A band
    // row of an attenuator needs eight values after the same pattern, and seven give code -3.
    return {{"under_range", "[[100, 1100, 11, 1000, 0]]"},
            {"count_source_port", QString::number(sourcePorts)},
            {"attenuators", "[[20, [100, 1100, 0.01, 0.01, 0.01, 0.0001, 0.3, 3]]]"}};
}

// The set-up command that baseConfig() must lead to: 100 and 1100 MHz become 100000000 and
// 1100000000 Hz, while 11, 1000 and 0 pass unchanged. The 1 before the start frequency is the
// number of segments. A change to under_range in baseConfig() has to be repeated here.
const QString kSegments = "SENSe1:SEGMent:DATA 5,0,1,1,0,0,1,100000000,1100000000,11,1000,0";

// A Touchstone two-port definition of the simulator's attenuator of `db` dB (100 ps), with
// reflections of -60 dB; `swapped` gives a definition whose S21 is 0.5 dB off S12.
QString writeDefinition(const QString& folder, double db, bool skewed = false)
{
    // The name follows from the value alone, so 20 gives att20.s2p and a second call with the same
    // folder and value overwrites the first file.
    const QString path = folder + QStringLiteral("/att%1.s2p").arg(db);
    QFile file(path);
    // An empty path is what the tests use for a cancelled dialog, so a file that can't be created
    // shows up as a definition button that returns false.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The stream is declared after the file and is therefore destroyed first, which flushes the
    // text into the file before it closes. The returned path can be read at once.
    QTextStream out(&file);
    // The default six significant digits would shift the levels by more than the tests allow: the
    // loaded S21 is compared with -20.0 almost exactly, and S12 and S11 within 1e-9 dB.
    out.setRealNumberPrecision(15);
    out << "# MHz S RI R 50\n";
    // 25 points from 50 MHz (k = 0) to 1250 MHz (k = 24). The range reaches beyond the measured
    // 100 to 1100 MHz at both ends, so the definition covers each measurement frequency.
    for (int k = 0; k <= 24; ++k) {
        const double f = 50 + 50 * k;
        // For 20 dB the magnitude is 10^(-20/20) = 0.1. The 100 ps delay turns the phase by -3.6
        // degrees at 100 MHz and by -39.6 degrees at 1100 MHz, the 36 degree fall that the
        // one-port test looks for.
        const std::complex<double> s21 = std::polar(std::pow(10.0, -db / 20), -2 * M_PI * f * 1e6 * 100e-12);
        // The factor 10^(-0.5/20) is about 0.944, which puts S12 at -20.5 dB when S21 is at -20
        // dB. Without this difference a swap of the two directions could not be seen.
        const std::complex<double> s12 = skewed ? s21 * std::pow(10.0, -0.5 / 20) : s21;
        // A Touchstone two-port row has the order S11, S21, S12, S22, with S21 ahead of S12, and
        // here a real and an imaginary part for each. The reflections are 0.001 + 0i, which is 20
        // * log10(0.001) = -60 dB.
        out << f << ' ' << 0.001 << ' ' << 0 << ' ' << s21.real() << ' ' << s21.imag() << ' ' << s12.real() << ' '
            << s12.imag() << ' ' << 0.001 << ' ' << 0 << '\n';
    }
    return path;
}

} // namespace

// Each test builds its own PageBench, so no page, report or analyzer state passes from one test to
// the next, and the static helpers get the bench as an argument. The helpers build on each other:
// prepare() calls start(), and the tests go on with calibrate() from there.
class tst_TransmissionAccuracyPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    // The first row, the table's header, is cut off, so index 0 is the first row of the body. The
    // cells of a row come joined by "|".
    static QStringList tableRows(PageBench& bench) { return bench.rowTexts("#table_result tr").mid(1); }

    // Reads one stored array back from the report. A value that is absent or empty is parsed as
    // null and comes out as an empty list, so isEmpty() on the result also means "not stored". The
    // name is pasted into a quoted script string and must hold no quote.
    static QVariantList saved(PageBench& bench, const QString& name)
    {
        return bench.js(QStringLiteral("JSON.parse(REPORT.GetData('initialization/result/%1') || 'null')").arg(name))
            .toList();
    }

    // Runs `click` while the simulator completes the pending calibration (or the one of
    // `control`) after `ms`.
    static bool calibrate(PageBench& bench, const QString& click, int ms = 300,
                          const QByteArray& control = "SIM:CAL:COMP")
    {
        // The completion has to be scheduled before the click, because the click's return value
        // already tells whether the calibration was finished and accepted. The result is kept
        // before settle() lets the remaining work run.
        bench.controlLater(ms, control);
        const bool ok = bench.runGuarded(click).toBool();
        bench.settle();
        return ok;
    }

    // A page with its frequencies read and its steps built.
    static void start(PageBench& bench, int sourcePorts)
    {
        // The order matters: the item must be open before its functions exist, and
        // initialization() must have stored the frequencies before the start button builds the
        // steps that use them.
        bench.open(item(baseConfig(sourcePorts)));
        bench.js("initialization()");
        bench.js("start_button.onclick()");
    }

    // A started page with the definition of the 20 dB attenuator loaded.
    static void prepare(PageBench& bench, ScriptedFiles& files, const QString& folder, int sourcePorts)
    {
        // QVERIFY in a helper returns from the helper and not from the test that called it. If
        // loading fails, the test is marked as failed but its remaining lines still run, so the
        // first failure reported is the one to look at.
        start(bench, sourcePorts);
        files.answer = writeDefinition(folder, 20);
        QVERIFY(bench.js("definition_button.onclick()").toBool());
        bench.settle();
    }

private slots:
    // Qt Test runs these slots as tests, and before a test it calls the slot of the same name with
    // the suffix _data to fill its rows. Renaming one of the two alone cuts the test off from its
    // data.
    void configurationCodes_data();
    void configurationCodes();
    void defaults_data();
    void defaults();
    void initialization_data();
    void initialization();
    void settings_data();
    void settings();
    void definitionIsPushedAndReversed();
    void definitionOfOtherColumnsIsIgnored();
    void uncertainties();
    void calibration_data();
    void calibration();
    void measurementOfOtherLengthStoresNothing();
    void onePortReportIsJudged();
    void clearTableKeepsFrequenciesAndList();
    void savedReportReopensWithoutTraffic();
    void demoRunsWithoutAnalyzer();
    void fourSourcePortsMoveOnOnceEveryAttenuatorIsMeasured();
    void russianTexts();
    void printViewReportsReady_data();
    void printViewReportsReady();
};

// A row changes baseConfig() in one of two ways: "remove" names a key to leave out, or "key" and
// "value" replace an entry. The unused fields stay empty, and "code" is the number the page must
// show.
void tst_TransmissionAccuracyPage::configurationCodes_data()
{
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");

    QTest::newRow("no under_range") << "under_range" << "" << "" << -1;
    QTest::newRow("bad under_range") << "" << "under_range" << "[[100, 1100, 11, 1000]]" << -1;
    QTest::newRow("no attenuators") << "attenuators" << "" << "" << -3;
    QTest::newRow("short band row") << "" << "attenuators" << "[[20, [100, 1100, 0, 0, 0, 0, 0.3]]]" << -3;
    QTest::newRow("port beyond the analyzer") << "" << "selected_ports" << "[[1, 3]]" << -4;
    // The port is a string here, not a number. Ports become part of command text, where a
    // semicolon separates commands, so a page that accepted this value would send a second
    // command.
    QTest::newRow("port that is no integer") << "" << "selected_ports" << "[[1, \"2;*RST\"]]" << -4;
}

// A refused configuration shows its code, builds no controls and sends nothing.
void tst_TransmissionAccuracyPage::configurationCodes()
{
    QFETCH(QString, remove);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);

    PageBench bench;
    auto config = baseConfig();
    // Removing an empty key does nothing, which lets the rows that replace a value pass through
    // the same line as those that leave one out.
    config.remove(remove);
    if (!key.isEmpty())
        config.insert(key, value);
    bench.open(item(config));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    QVERIFY(bench.js("document.getElementById('start_button') === null").toBool());
    // The three entry points are called although the page has no valid configuration: they must
    // neither raise a script error nor send a command, which the two checks after settle()
    // establish.
    bench.js("initialization(); ClearTable(); SlotUpdate();");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

// An empty sourcePorts means that the count is left out of the configuration and the page must
// take it from the analyzer's name; a filled one overrides the name, as the same device with 8 and
// 16 shows. One source port gives the pair [2,1], two give [1,2].
void tst_TransmissionAccuracyPage::defaults_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("sourcePorts");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("pairs");

    QTest::newRow("KX1100") << "KX1100" << "" << 1 << "[[2,1]]";
    QTest::newRow("KX6020") << "KX6020" << "" << 1 << "[[2,1]]";
    QTest::newRow("QM4040") << "QM4040" << "" << 2 << "[[1,2]]";
    QTest::newRow("ZN2118") << "ZN2118" << "" << 2 << "[[1,2]]";
    // The known name stands in the middle of a longer device name here, so the default must be
    // found by more than comparing the whole string.
    QTest::newRow("composite ZN33xx") << "GL7402_2modules_ZN33xx" << "" << 2 << "[[1,2]]";
    QTest::newRow("Marlow620") << "Marlow620" << "" << 4 << "[[1,2],[3,4]]";
    QTest::newRow("other analyzer") << "ZN1103" << "" << 1 << "[[2,1]]";
    QTest::newRow("8 source ports") << "ZN1103" << "8" << 8 << "[[1,2],[3,4],[5,6],[7,8]]";
    // With 16 ports the pairs are not neighbours: within a block of eight, port n goes with n + 4.
    // That gives 1 with 5 up to 4 with 8, then 9 with 13 up to 12 with 16. With 8 ports the pairs
    // are neighbours.
    QTest::newRow("16 source ports") << "ZN1103" << "16" << 16
                                     << "[[1,5],[2,6],[3,7],[4,8],[9,13],[10,14],[11,15],[12,16]]";
}

void tst_TransmissionAccuracyPage::defaults()
{
    QFETCH(QString, device);
    QFETCH(QString, sourcePorts);
    QFETCH(int, expected);
    QFETCH(QString, pairs);

    // The analyzer gets 16 ports so that the pairs of the widest row exist on it; a port beyond
    // the analyzer would end in code -4 instead of a pair list. The device name is set before the
    // page opens, since the configuration is evaluated while it loads.
    SimOptions options;
    options.portCount = 16;
    PageBench bench(options);
    bench.engine.device = device;
    auto config = baseConfig();
    // baseConfig() fills in a count of 2, which would hide the default taken from the device name.
    config.remove("count_source_port");
    if (!sourcePorts.isEmpty())
        config.insert("count_source_port", sourcePorts);
    bench.open(item(config));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("TransmissionAccuracy.config.countSource").toInt(), expected);
    QCOMPARE(bench.js("JSON.stringify(TransmissionAccuracy.config.pairs)").toString(), pairs);
}

// The two set-ups differ in the commands between the segment table and the final trace selection,
// so the rows carry just that part. One source port needs the single trace S21, two need a
// correction method and the traces S21 and S12.
void tst_TransmissionAccuracyPage::initialization_data()
{
    QTest::addColumn<int>("sourcePorts");
    QTest::addColumn<QStringList>("traces");

    QTest::newRow("one source port") << 1 << QStringList{"CALCulate1:PARameter1:DEFine S21"};
    QTest::newRow("two source ports")
        << 2 << QStringList{"SENSe1:CORRection:COEFficient:METHod:SOLT2 1,2", "CALCulate1:PARameter:COUNt 2",
                            "CALCulate1:PARameter1:DEFine S21", "CALCulate1:PARameter2:DEFine S12"};
}

// The analyzer set-up, then the frequencies, read once and kept in MHz.
void tst_TransmissionAccuracyPage::initialization()
{
    QFETCH(int, sourcePorts);
    QFETCH(QStringList, traces);

    PageBench bench;
    bench.open(item(baseConfig(sourcePorts)));
    // Opening the page must leave the analyzer alone; the set-up starts with the call of
    // initialization().
    QCOMPARE(bench.commands(), QStringList());
    bench.js("initialization()");
    bench.settle();
    const QStringList expected = QStringList{"ABORt", "SYSTem:PRESet", "SYSTem:CORRection:STATe 0",
                                             "SENSe1:SWEep:TYPE SEGMent", kSegments}
        + traces + QStringList{"CALCulate1:PARameter1:SELect", "SENSe1:FREQuency:DATA?"};
    // The whole list is compared, so an extra, missing or reordered command fails the test. The
    // analyzer answers in Hz and the report holds MHz: 100000000 Hz is stored as 100.
    QCOMPARE(bench.commands(), expected);
    const QVariantList mhz = saved(bench, "measFreq");
    QCOMPARE(mhz.size(), 11);
    QCOMPARE(mhz.first().toDouble(), 100.0);
    QCOMPARE(mhz.last().toDouble(), 1100.0);

    // With the frequencies saved, a second start does not ask for them again.
    bench.clearCommands();
    bench.js("initialization()");
    QVERIFY(!bench.commands().contains("SENSe1:FREQuency:DATA?"));
    QCOMPARE(bench.errors(), QStringList());
}

// "answer" is what the edit dialog returns, one text per attenuator, with an empty list for a
// cancelled dialog. "taken" tells whether the page must accept it. The row "not a number" has the
// letter O in place of the zero.
void tst_TransmissionAccuracyPage::settings_data()
{
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<bool>("taken");

    QTest::newRow("cancelled") << QStringList() << false;
    QTest::newRow("empty field") << QStringList{"20", ""} << false;
    QTest::newRow("equal values") << QStringList{"30", "30"} << false;
    QTest::newRow("no change") << QStringList{"20", "40"} << false;
    QTest::newRow("not a number") << QStringList{"20", "4O"} << false;
    QTest::newRow("new list") << QStringList{"20", "30"} << true;
}

// The attenuator list of the operator: taken only when complete, distinct and changed; then
// the test's data are cleared except its frequencies and the page is rebuilt on the new list.
void tst_TransmissionAccuracyPage::settings()
{
    QFETCH(QStringList, answer);
    QFETCH(bool, taken);

    PageBench bench;
    auto config = baseConfig();
    config["attenuators"] = "[[20, [100, 1100, 0, 0, 0, 0, 0.3, 3]], [40, [100, 1100, 0, 0, 0, 0, 0.5, 5]]]";
    bench.open(item(config));
    bench.js("initialization()");
    // An uncertainty table is planted as a marker: it must be gone after an accepted list and
    // still be there after a refused one. This is why the check below compares isEmpty() with
    // "taken".
    bench.js("REPORT.SetData('initialization/result/correct_table20', '[[100, 1100, 0.1, 1, 0.1, 1]]')");
    bench.engine.editAnswer = answer;
    QCOMPARE(bench.js("settings_button.onclick()").toBool(), taken);
    bench.settle();
    QCOMPARE(bench.engine.editLabels, (QStringList{"Attenuator 1, dB", "Attenuator 2, dB"}));
    QCOMPARE(bench.engine.editDefaults, (QStringList{"20", "40"}));
    QCOMPARE(saved(bench, "measFreq").size(), 11);
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/correct_table20')").toString().isEmpty(), taken);
    QCOMPARE(bench.js("REPORT.GetData('initialization/user_attenuators_list')").toString(),
             taken ? QStringLiteral("[20,30]") : QString());
    QCOMPARE(bench.js("JSON.stringify(TransmissionAccuracy.state.values)").toString(),
             taken ? QStringLiteral("[20,30]") : QStringLiteral("[20,40]"));
    // Two attenuators, two directions and the two quantities mg and ph give 2 * 2 * 2 = 8 plots.
    // After the answer 20 and 30 the four names ending in 40 are replaced by names ending in 30.
    QCOMPARE(bench.js("Plots.map(function (p) { return p.dataName; })").toStringList(),
             taken ? (QStringList{"AttenuationS21mg20", "AttenuationS21ph20", "AttenuationS12mg20", "AttenuationS12ph20",
                                  "AttenuationS21mg30", "AttenuationS21ph30", "AttenuationS12mg30", "AttenuationS12ph30"})
                   : (QStringList{"AttenuationS21mg20", "AttenuationS21ph20", "AttenuationS12mg20", "AttenuationS12ph20",
                                  "AttenuationS21mg40", "AttenuationS21ph40", "AttenuationS12mg40", "AttenuationS12ph40"}));
    QCOMPARE(bench.errors(), QStringList());
}

// The definition is loaded in MHz and dB, pushed and kept; the reverse switch pushes it again
// with the reflections and the transmissions swapped, 400 ms later.
void tst_TransmissionAccuracyPage::definitionIsPushedAndReversed()
{
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    start(bench, 2);
    // One attenuator contributes two steps, and the single port pair adds a calibration and a
    // measurement. The indexes used with goTo() follow this order: 0 definition, 1 uncertainties,
    // 2 calibration, 3 measurement.
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#controls option'),"
                      " function (o) { return o.textContent; })")
                 .toStringList(),
             (QStringList{"20 dB Def.", "20 dB Unc.", "Calibration.", "Measurement."}));
    // The skewed definition has S21 at -20 dB and S12 at -20.5 dB, so the values show which way
    // round the definition is stored.
    files.answer = writeDefinition(dir.path(), 20, true);
    QVERIFY(bench.js("definition_button.onclick()").toBool());
    bench.settle();
    QCOMPARE(files.calls.size(), 1);
    QVERIFY(files.calls.first().filter.contains("*.s2p"));
    // 0x00400000 is Qt's value for a Cancel button: the window shown while loading offers that
    // button alone, and the next check wants it closed again.
    QVERIFY(bench.engine.messages.contains(QStringLiteral("Information|Definition Loading ...|%1").arg(0x00400000)));
    QVERIFY(!bench.engine.shown);
    // The wizard moved on to the uncertainties.
    QCOMPARE(bench.js("TransmissionAccuracy.state.current").toInt(), 1);

    const QVariantList freq = saved(bench, "loadFreq20");
    // The report keeps the file's own 25 frequencies. The model's reference line, checked further
    // down, has 11 points instead, one for each measurement frequency.
    QCOMPARE(freq.size(), 25);
    QCOMPARE(freq.first().toDouble(), 50.0);
    QCOMPARE(saved(bench, "loadS21mg20").first().toDouble(), -20.0);
    QVERIFY(std::abs(saved(bench, "loadS12mg20").first().toDouble() + 20.5) < 1e-9);
    QVERIFY(std::abs(saved(bench, "loadS11mg20").first().toDouble() + 60) < 1e-9);
    QCOMPARE(saved(bench, "loadS21ph20").size(), 25);
    // The model has the definition on the measurement frequencies: the reference line of the
    // magnitude plot.
    QTRY_COMPARE(bench.js("MODEL.GetNewData('AttenuationS21mg20').limits['1'].length").toInt(), 11);

    bench.js("TransmissionAccuracy.goTo(3)");
    QCOMPARE(bench.js("reverse_20.textContent").toString(), QStringLiteral("Reverse 20 dB Definition OFF"));
    bench.js("reverse_20.onclick()");
    QCOMPARE(bench.js("reverse_20.textContent").toString(), QStringLiteral("Reverse 20 dB Definition ON"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/state_check')").toString(), QStringLiteral("{\"20\":true}"));
    // Nothing is swapped before the 400 ms have passed.
    QCOMPARE(saved(bench, "loadS21mg20").first().toDouble(), -20.0);
    QTRY_VERIFY(std::abs(saved(bench, "loadS21mg20").first().toDouble() + 20.5) < 1e-9);
    // Once S21 shows the swapped value, S12 must hold the other one without further waiting, so
    // both directions change together.
    QCOMPARE(saved(bench, "loadS12mg20").first().toDouble(), -20.0);
    bench.js("reverse_20.onclick()");
    // Switching again swaps the stored arrays a second time, which brings S21 back from -20.5 to
    // -20 dB. The entry in state_check then stays in the report as false.
    QTRY_COMPARE(saved(bench, "loadS21mg20").first().toDouble(), -20.0);
    QCOMPARE(bench.js("REPORT.GetData('initialization/state_check')").toString(), QStringLiteral("{\"20\":false}"));
    QCOMPARE(bench.errors(), QStringList());
}

// A file without the columns of a two-port (here a one-port file) is ignored without a
// message; a cancelled dialog likewise.
void tst_TransmissionAccuracyPage::definitionOfOtherColumnsIsIgnored()
{
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    start(bench, 2);
    const QString path = dir.path() + "/one.s1p";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# MHz S DB R 50\n100 -30 10\n1100 -30 12\n");
    file.close();
    // The same checks serve both answers: the one-port file, whose rows have three columns, and
    // the empty path of a cancelled dialog. In both cases the button returns false, nothing is
    // stored and the wizard stays at step 0.
    for (const QString& answer : {path, QString()}) {
        files.answer = answer;
        QVERIFY(!bench.js("definition_button.onclick()").toBool());
    }
    QCOMPARE(bench.engine.messages, QStringList());
    QVERIFY(saved(bench, "loadFreq20").isEmpty());
    QCOMPARE(bench.js("TransmissionAccuracy.state.current").toInt(), 0);
}

// Rows without a value are dropped, each uncertainty table gets the rows that carry its
// value, the table is kept; Save and Recall go through a data-scheme file.
void tst_TransmissionAccuracyPage::uncertainties()
{
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    start(bench, 2);
    bench.js("TransmissionAccuracy.goTo(1)");
    QCOMPARE(bench.js("recall_button.textContent").toString(), QStringLiteral("Recall 20 dB Attenuator Uncertainties"));
    QCOMPARE(bench.js("save_button.textContent").toString(), QStringLiteral("Save 20 dB Attenuator Uncertainties"));
    // The script below fills three rows, so two are added to the one the table must already have.
    bench.js("add_row_button.onclick(); add_row_button.onclick();");
    // Index r + 1 skips the table's heading row. The cells are filled without events and one
    // onchange() at the end makes the page read the whole table, so a single call must store all
    // the rows.
    bench.js("(function (rows) {"
             "  var trs = document.querySelectorAll('#uncertainty_table tr');"
             "  rows.forEach(function (row, r) {"
             "    var inputs = trs[r + 1].querySelectorAll('input');"
             "    row.forEach(function (cell, c) { inputs[c].value = cell; });"
             "  });"
             "  inputs = trs[1].querySelectorAll('input'); inputs[0].onchange();"
             "})([['100', '600', '0.05', '0.5', '0.06', '0.7'], ['600', '1100', '', '', '', ''],"
             "    ['600', '1100', '0.08', '0.9', '', '']])");
    bench.settle();
    // The middle row has frequencies but no values and is dropped. The last row has values for S21
    // alone and stays, with null for its two empty cells.
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/correct_table20')").toString(),
             QStringLiteral("[[100,600,0.05,0.5,0.06,0.7],[600,1100,0.08,0.9,null,null]]"));
    // The four value columns are split into one table each. The row from 600 to 1100 MHz goes into
    // the two S21 tables with 0.08 and 0.9 and is left out of the S12 tables, where its cells are
    // null.
    QCOMPARE(bench.js("JSON.stringify(TransmissionAccuracy.climTables(TransmissionAccuracy.uncertaintyRows(20)))").toString(),
             QStringLiteral("{\"climS21mg\":[[100,600,0.05],[600,1100,0.08]],\"climS21ph\":[[100,600,0.5],"
                            "[600,1100,0.9]],\"climS12mg\":[[100,600,0.06]],\"climS12ph\":[[100,600,0.7]]}"));

    // Only complete rows are written; recalling the file gives them back.
    files.answer = dir.path() + "/unc.odsf";
    QVERIFY(bench.js("save_button.onclick()").toBool());
    QCOMPARE(files.calls.last().kind, QStringLiteral("save"));
    QFile written(files.answer);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    QVERIFY2(text.contains("# UNC_ATT MHz SF DB"), qPrintable(text));
    // The stored table is emptied first, so the rows found after the recall must come from the
    // file. The incomplete second row was not written and is therefore missing.
    bench.js("REPORT.SetData('initialization/result/correct_table20', '[]')");
    QVERIFY(bench.js("recall_button.onclick()").toBool());
    QVERIFY(files.calls.last().filter.contains("*.odsf"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/correct_table20')").toString(),
             QStringLiteral("[[100,600,0.05,0.5,0.06,0.7]]"));
    QCOMPARE(bench.errors(), QStringList());
}

// "wrongType" is a calibration that ends first and must not be accepted, "rightType" the one the
// page waits for. With one source port the full two-port type is the wrong one, because a one-path
// calibration was asked for.
void tst_TransmissionAccuracyPage::calibration_data()
{
    QTest::addColumn<int>("sourcePorts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("wrongType");
    QTest::addColumn<QByteArray>("rightType");

    QTest::newRow("one source port")
        << 1 << "Please, carry out One Path 2-Port Calibration."
        << QStringList{"CALCulate1:PARameter1:DEFine S12", "CALCulate1:PARameter1:SELect",
                       "SENSe1:CORRection:COLLect:METHod:ERES 1,2", "SENSe1:CORRection:CLEar",
                       "SYSTem:CORRection:STATe 0"}
        << QByteArray("SIM:CAL:COMP SOLT2,1,2") << QByteArray("SIM:CAL:COMP 1PATH,1,2");
    QTest::newRow("two source ports")
        << 2 << "Please, carry out Full 2-Port Calibration."
        << QStringList{"CALCulate1:PARameter:COUNt 2", "CALCulate1:PARameter1:DEFine S21",
                       "CALCulate1:PARameter2:DEFine S12", "CALCulate1:PARameter1:SELect",
                       "SENSe1:CORRection:COLLect:METHod:SOLT2 1,2", "SENSe1:CORRection:CLEar",
                       "SYSTem:CORRection:STATe 0"}
        << QByteArray("SIM:CAL:COMP SOLT1,1") << QByteArray("SIM:CAL:COMP SOLT2,1,2");
}

// The calibration of the pair, waited for 100 ms apart until it is of the right type; a
// finished calibration of another type keeps the page waiting.
void tst_TransmissionAccuracyPage::calibration()
{
    QFETCH(int, sourcePorts);
    QFETCH(QString, message);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, wrongType);
    QFETCH(QByteArray, rightType);

    PageBench bench;
    start(bench, sourcePorts);
    bench.js("TransmissionAccuracy.goTo(2)");
    bench.clearCommands();
    // Two completions are scheduled: the wrong type after 200 ms and the right one after 900 ms. A
    // page that accepted whatever finished first would stop after two or three polls, which the
    // lower bound of four polls below catches.
    bench.controlLater(200, wrongType);
    QVERIFY(calibrate(bench, "calibration_button.onclick()", 900, rightType));
    QCOMPARE(bench.engine.messages.last(), QStringLiteral("Information|%1|%2").arg(message).arg(0x00400000));
    QVERIFY(!bench.engine.shown);
    QCOMPARE(bench.commands().mid(0, commands.size()), commands);
    QVERIFY(bench.commands().contains("SYSTem:CORRection:STATe 0"));
    QList<qint64> polls;
    for (const auto& entry : bench.sim->transcript().entries()) {
        if (entry.text == "SENSe1:CORRection:STATe?")
            polls << entry.ms;
    }
    QVERIFY2(polls.size() >= 4, qPrintable(QString::number(polls.size())));
    // Polls are meant to be 100 ms apart; 90 leaves room for timer jitter while still failing a
    // page that asks in a tight loop.
    for (int i = 1; i < polls.size(); ++i)
        QVERIFY2(polls.at(i) - polls.at(i - 1) >= 90, qPrintable(QString::number(polls.at(i) - polls.at(i - 1))));
    QCOMPARE(bench.js("TransmissionAccuracy.state.current").toInt(), 3);

    // Cancelled: no move.
    bench.js("TransmissionAccuracy.goTo(2)");
    // The reject is scheduled before the click because the handler returns only when its wait
    // ends. No calibration is completed here, so the cancel is what ends it.
    QTimer::singleShot(300, &bench.engine, &PageEngine::reject);
    QVERIFY(!bench.js("calibration_button.onclick()").toBool());
    QCOMPARE(bench.js("TransmissionAccuracy.state.current").toInt(), 2);
    QCOMPARE(bench.errors(), QStringList());
}

// A sweep whose length is not that of the test's frequencies shows the family's message and
// stores nothing.
void tst_TransmissionAccuracyPage::measurementOfOtherLengthStoresNothing()
{
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    prepare(bench, files, dir.path(), 2);
    // The segment table is changed behind the page's back to 12 points, while the report still
    // holds the 11 frequencies read at the start.
    bench.control("SENSe1:SEGMent:DATA 5,0,1,1,0,0,1,100000000,1100000000,12,1000,0");
    bench.js("TransmissionAccuracy.goTo(3)");
    bench.engine.messages.clear();
    QVERIFY(!bench.js("measure_20.onclick()").toBool());
    QVERIFY2(bench.engine.messages.last().startsWith("ATTENTION!|Internal error: the analyzer's segment sweep"),
             qPrintable(bench.engine.messages.join('\n')));
    QVERIFY(saved(bench, "measS21mg20").isEmpty());
    // The fallback to an empty array covers a model that has no measured series at all, so both an
    // absent and an empty series count as nothing stored.
    QCOMPARE(bench.js("(MODEL.GetNewData('AttenuationS21mg20').data['0'] || []).length").toInt(), 0);
}

// One source port: the page measures S21 and names its limits and plots after S21, so the
// model draws limit lines and the measurement and judges every row.
void tst_TransmissionAccuracyPage::onePortReportIsJudged()
{
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    prepare(bench, files, dir.path(), 1);
    // The simulated device between the ports is set to 20 dB to agree with the loaded definition;
    // otherwise the errors would leave the limits.
    bench.control("SIMulator:DUT:PAIR 1,2,ATTenuator,20");
    QCOMPARE(bench.js("Plots.map(function (p) { return p.dataName; })").toStringList(),
             (QStringList{"AttenuationS21mg20", "AttenuationS21ph20"}));
    bench.js("TransmissionAccuracy.goTo(2)");
    QVERIFY(calibrate(bench, "calibration_button.onclick()"));
    bench.clearCommands();
    QCOMPARE(bench.js("measure_20.textContent").toString(), QStringLiteral("Measurement 20 dB"));
    QVERIFY(bench.js("measure_20.onclick()").toBool());
    bench.settle(300);
    const QStringList sent = bench.commands();
    // The trace is defined again as S21 because the calibration with one source port left it at
    // S12. The bus trigger and *OPC? then make the page wait for one complete sweep before it
    // reads data.
    QCOMPARE(sent.mid(0, 6), (QStringList{"CALCulate1:PARameter1:DEFine S21", "CALCulate1:PARameter1:SELect",
                                          "INITiate:CONTinuous 1", "TRIGger:SEQuence:SOURce BUS",
                                          "TRIGger:SEQuence:SINGle", "*OPC?"}));
    QVERIFY(sent.contains("CALCulate1:SELected:FORMat MLOG"));
    QVERIFY(sent.contains("CALCulate1:SELected:FORMat UPHase"));

    // After correction the attenuator must read -20 dB within 0.1 dB at each of the 11 points.
    const QVariantList magnitude = saved(bench, "measS21mg20");
    QCOMPARE(magnitude.size(), 11);
    for (const QVariant& v : magnitude)
        QVERIFY2(std::abs(v.toDouble() + 20) < 0.1, qPrintable(v.toString()));
    // The phase falls with the 100 ps of the attenuator: 36 degrees from 100 to 1100 MHz.
    const QVariantList phase = saved(bench, "measS21ph20");
    // 100 ps over a span of 1000 MHz is 360 * 1e9 * 100e-12 = 36 degrees. The page reads the
    // unwrapped phase, so the difference of the last and first value is free of 360 degree jumps.
    QVERIFY2(std::abs(phase.last().toDouble() - phase.first().toDouble() + 36) < 2,
             qPrintable(QString::number(phase.last().toDouble() - phase.first().toDouble())));

    QTRY_COMPARE(bench.js("MODEL.GetNewData('AttenuationS21mg20').limits['0'].length").toInt(), 11);
    // The page's table names the limits; the bench has no shared table, so the reference line keeps its key.
    QCOMPARE(bench.js("Plots[0].seriesNames()").toStringList(), (QStringList{"1", "Upper limit", "Reference", "Lower limit"}));
    QTRY_COMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));
    const QStringList rows = tableRows(bench);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0), QStringLiteral("Transmission coefficient magnitude error:"));
    // The errors of the measurement against the definition, within the limits around it.
    QVERIFY2(QRegularExpression("^-20 dB\\|-0\\.\\d\\d dB\\|-?0\\.\\d\\d dB\\|0\\.\\d\\d dB\\|pass$")
                 .match(rows.at(1)).hasMatch(), qPrintable(rows.at(1)));
    QCOMPARE(rows.at(3), QStringLiteral("Transmission coefficient phase error:"));
    QVERIFY2(QRegularExpression("^-20 dB\\|-\\d+\\.\\d\\d °\\|-?\\d+\\.\\d\\d °\\|\\d+\\.\\d\\d °\\|pass$")
                 .match(rows.at(4)).hasMatch(), qPrintable(rows.at(4)));
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), QStringLiteral("pass"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_TransmissionAccuracyPage::clearTableKeepsFrequenciesAndList()
{
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    prepare(bench, files, dir.path(), 2);
    // The operator's list is planted by hand, as the settings dialog is not part of this test; it
    // must survive the clearing, unlike the definition loaded by prepare().
    bench.js("REPORT.SetData('initialization/user_attenuators_list', '[20]')");
    bench.js("TransmissionAccuracy.goTo(3)");
    bench.clearCommands();
    bench.js("ClearTable()");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(saved(bench, "measFreq").size(), 11);
    QVERIFY(saved(bench, "loadFreq20").isEmpty());
    QCOMPARE(bench.js("REPORT.GetData('initialization/user_attenuators_list')").toString(), QStringLiteral("[20]"));
    // The start screen is back and the model has its limits again.
    QVERIFY(bench.js("document.getElementById('start_button') !== null").toBool());
    // The model is filled again after ClearTable() returns, so its 11 frequencies are waited for.
    QTRY_VERIFY(bench.js("MODEL.GetNewData('AttenuationS21mg20').freq.length").toInt() == 11);
    QCOMPARE(bench.errors(), QStringList());
}

// A saved report shown read-only gives the model its arrays again and sends nothing.
void tst_TransmissionAccuracyPage::savedReportReopensWithoutTraffic()
{
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    prepare(bench, files, dir.path(), 1);
    bench.control("SIMulator:DUT:PAIR 1,2,ATTenuator,20");
    bench.js("TransmissionAccuracy.goTo(2)");
    QVERIFY(calibrate(bench, "calibration_button.onclick()"));
    QVERIFY(bench.js("measure_20.onclick()").toBool());
    // The verdict is waited for before the rows are copied, so the copy holds the judged table and
    // not a half-filled one.
    QTRY_COMPARE(bench.js("table_result.verdict()").toString(), QStringLiteral("pass"));
    const QStringList rows = tableRows(bench);

    bench.clearCommands();
    // The bench has already sent commands for the measurement, so its counter is compared with the
    // value before reopening and not with zero.
    const int sent = bench.engine.commandsSent;
    bench.load(READ);
    QTRY_COMPARE(tableRows(bench), rows);
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));
    QVERIFY(bench.js("document.getElementById('start_button') === null").toBool());
    QCOMPARE(bench.engine.commandsSent, sent);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

void tst_TransmissionAccuracyPage::demoRunsWithoutAnalyzer()
{
    PageBench bench;
    // Demo mode is set before the item opens, because it decides which page scripts are loaded.
    bench.settings->setDemo(true);
    bench.open(item(baseConfig(2)));
    bench.js("initialization()");
    QCOMPARE(saved(bench, "measFreq").size(), 11);
    bench.js("start_button.onclick(); TransmissionAccuracy.goTo(2);");
    // The click is made directly, without the calibrate() helper: in demo mode no simulator
    // calibration has to be completed for the step to succeed.
    QVERIFY(bench.js("calibration_button.onclick()").toBool());
    QVERIFY(bench.js("measure_20.onclick()").toBool());
    QCOMPARE(saved(bench, "measS12mg20").size(), 11);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

// With four source ports the measurement step of a pair moves on to the next pair's
// calibration once each attenuator is measured there (demo steps, no analyzer).
void tst_TransmissionAccuracyPage::fourSourcePortsMoveOnOnceEveryAttenuatorIsMeasured()
{
    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    bench.settings->setDemo(true);
    auto config = baseConfig(4);
    config["attenuators"] = "[[20, [100, 1100, 0, 0, 0, 0, 0.3, 3]], [40, [100, 1100, 0, 0, 0, 0, 0.5, 5]]]";
    bench.open(item(config));
    bench.js("initialization(); start_button.onclick();");
    // Two attenuators give four steps and two port pairs give four more. Steps 4 and 5 belong to
    // ports 1 and 2, steps 6 and 7 to ports 3 and 4.
    QCOMPARE(bench.js("TransmissionAccuracy.state.steps.map(function (s) { return s.title; })").toStringList(),
             (QStringList{"20 dB Def.", "20 dB Unc.", "40 dB Def.", "40 dB Unc.", "Calibration. Port 1 & 2",
                          "Measurement. Port 1 & 2", "Calibration. Port 3 & 4", "Measurement. Port 3 & 4"}));
    bench.js("TransmissionAccuracy.goTo(5)");
    QCOMPARE(bench.js("measure_40.textContent").toString(), QStringLiteral("Measurement 40 dB. Port 1 & 2"));
    // After the 20 dB attenuator the wizard must stay at step 5, because 40 dB is still unmeasured
    // for this pair. The second measurement completes the pair and moves it to step 6.
    QVERIFY(bench.js("measure_20.onclick()").toBool());
    QCOMPARE(bench.js("TransmissionAccuracy.state.current").toInt(), 5);
    QVERIFY(bench.js("measure_40.onclick()").toBool());
    QCOMPARE(bench.js("TransmissionAccuracy.state.current").toInt(), 6);
    // The second pair's transmissions have names of their own.
    bench.js("TransmissionAccuracy.goTo(7)");
    QVERIFY(bench.js("measure_20.onclick()").toBool());
    QCOMPARE(saved(bench, "measS43mg20").size(), 11);
    QCOMPARE(saved(bench, "measS34ph20").size(), 11);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

void tst_TransmissionAccuracyPage::russianTexts()
{
    PageBench bench;
    bench.localization.setLocale(Tools::Russian);
    // The resource language is global to the process, so it is set back right after opening. No
    // check stands between the two calls, since a failing one would return early and leave the
    // language switched for later tests.
    Os::selectResourceLanguage(1);
    bench.open(item(baseConfig(2)));
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.js("start_button.textContent").toString(), QStringLiteral("Начать"));
    QCOMPARE(bench.errors(), QStringList());
}

// "check" is a script expression evaluated in the finished view, and "expected" its result as
// text. Four plots follow from one attenuator with two directions and two quantities.
void tst_TransmissionAccuracyPage::printViewReportsReady_data()
{
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    QTest::newRow("base report") << int(Helpers::BASE_PRINT) << "Plots.length" << "4";
    QTest::newRow("factory certificate") << int(Helpers::FACTORY_CERT_PRINT) << "table_result.rowKeys().join()"
                                         << "resultMg20_0,resultPh20_0";
    QTest::newRow("laboratory certificate") << int(Helpers::HALVERN_CERT_PRINT)
                                            << "document.querySelectorAll('[print=plot]').length" << "4";
    QTest::newRow("instruction with the configuration table")
        << int(Helpers::BASE_INSTR) << "!!document.getElementById('config_table')" << "true";
}

// Print and instruction views build from the saved data and tell the print engine they are
// complete.
void tst_TransmissionAccuracyPage::printViewReportsReady()
{
    QFETCH(int, printMode);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    PageBench bench;
    // The saved frequencies are added as a sibling of the configuration, where a report keeps
    // them, so the view has measurement data without any analyzer traffic.
    const QString config = item(baseConfig(2)).replace(
        "</config>", "</config><initialization><result><measFreq>[100, 600, 1100]</measFreq></result>"
                     "</initialization>");
    bench.open(config, PRINT, printMode);
    QVERIFY(bench.page->isPrintReady());
    // Numbers, booleans and texts are compared in string form, so one column type serves all four
    // rows.
    QCOMPARE(bench.js(check).toString(), expected);
    QCOMPARE(bench.errors(), QStringList());
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it for the program to link.
QTEST_MAIN(tst_TransmissionAccuracyPage)
#include "tst_TransmissionAccuracyPage.moc"
