// The harmonic distortion pages of the template bundle, judged in the page itself, live against
// the simulated analyzer and, for the harmonics measured through the GPIB spectrum analyzer, the
// simulated VISA library: the commands they send, what they judge and keep, how they fail.
#include "SourceReceiverBench.h"

#include <QtTest>

// Runs the harmonic distortion pages inside a real page bench and checks what they show, store and
// send. Each test builds its own PageBench, opens an item made from hd1Config() or hd2Config(),
// drives the page through its scripts and then compares table rows, report entries and command
// logs. Tests that measure through the spectrum analyzer hand its controller to the bench engine
// before the page is opened, because the page's run button works through that controller.
// Functions ending in _data supply the rows for the test of the same name, and an empty column
// usually carries a meaning of its own there, such as a refused configuration or a missing
// verdict.
class tst_HarmonicDistortionPage : public QObject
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
};

// An empty key runs the configuration unchanged, and an empty row list marks a configuration that
// the page has to refuse.
void tst_HarmonicDistortionPage::hdConfiguration_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // empty: as configured
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("error");

    // Fields are frequency, specification, port 1, port 2 and result, so the three trailing
    // separators stand for two cells and a result without content.
    const QStringList empty2{"1000|-30.0|||", "2500.5|-25.0|||"};
    QTest::newRow("s_1.0") << "s_1.0" << QString() << QString() << empty2 << QString();
    // A single number serves every frequency, so -40 replaces both the -30 and the -25 of the
    // default configuration.
    QTest::newRow("s_1.0, one specification for all")
        << "s_1.0" << "specification" << "-40" << QStringList{"1000|-40.0|||", "2500.5|-40.0|||"} << QString();
    QTest::newRow("s_1.0, no frequencies") << "s_1.0" << "frequency" << "[]" << QStringList()
                                           << "Error load configuration! Code: -7";
    QTest::newRow("s_1.0, not JSON") << "s_1.0" << "source_ports" << "[1, 2" << QStringList()
                                     << "Error load configuration! Code: -2";
    // The simulated analyzer has no port 3, and one port out of range refuses the whole list even
    // though port 1 is valid.
    QTest::newRow("s_1.0, port beyond the analyzer") << "s_1.0" << "source_ports" << "[1, 3]" << QStringList()
                                                     << "Error load configuration! Code: -4";
    // A port has to be a number. This text begins with a valid port number, so reading only its
    // leading digits would let the rest of it through.
    QTest::newRow("s_1.0, port as text") << "s_1.0" << "source_ports" << "[\"1;SYST:PRES\"]" << QStringList()
                                         << "Error load configuration! Code: -4";
    // A list needs one specification per frequency: one entry against two frequencies is refused,
    // although the bare number -40 above is accepted for both.
    QTest::newRow("s_1.0, specifications and frequencies differ")
        << "s_1.0" << "specification" << "[-30]" << QStringList() << "Error load configuration! Code: -5";
    QTest::newRow("s_2.0") << "s_2.0" << QString() << QString() << QStringList{"1000|-30.0|||", "2000|-25.0|||"}
                           << QString();
    QTest::newRow("s_2.0, mask error") << "s_2.0" << "count_ports" << "two" << QStringList()
                                       << "Convert error. Tag 'count_ports'. Type: 'int'. Value: 'two'.";
    QTest::newRow("s_2.0, unknown tag") << "s_2.0" << "ports" << "2" << QStringList()
                                        << "Error tag name: 'ports' from 'config'";
    QTest::newRow("s_2.0, more ports than the analyzer") << "s_2.0" << "count_ports" << "4" << QStringList()
                                                         << "Error load configuration! Code: -4";
    // The bandwidth begins with the valid text 20kHz, so only a check of the complete value
    // refuses it.
    QTest::newRow("s_2.0, bandwidth with a command")
        << "s_2.0" << "!frequency_list"
        << "<frequency><value>1000</value><analyzer_span>10</analyzer_span><analyzer_rbw>20kHz;*RST</analyzer_rbw>"
           "<specification>-30</specification></frequency>"
        << QStringList() << "Error load configuration! Code: -8";
}

// The table has a row per frequency with its specification, an entry per port and the
// result; a refused configuration shows why and the page sends nothing.
void tst_HarmonicDistortionPage::hdConfiguration()
{
    QFETCH(QString, version);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    QFETCH(QString, error);

    PageBench bench;
    auto config = version == "s_1.0" ? hd1Config() : hd2Config();
    // Besides replacing a configured value, the assignment can add a tag that the page does not
    // know, as the row with 'ports' does.
    if (!key.isEmpty())
        config[key] = value;
    bench.open(item(kHd, version, config));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(entryRows(bench), rows);
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(), error);
    // A refused configuration must stay silent even when the page is started explicitly, so
    // initialization() is called before the commands are counted.
    if (rows.isEmpty()) {
        bench.js("initialization()");
        bench.settle();
        QCOMPARE(bench.engine.commandsSent, 0);
        return;
    }
    // The port headings follow from the configured ports; two ports give five columns, matching
    // the five fields of entryRows().
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#table_result thead td'),"
                      " function (td) { return td.textContent; })")
                 .toStringList(),
             (QStringList{"Frequency, MHz", "Specification, dBc", "Port 1", "Port 2", "Result"}));
}

// Selecting a port and frequency makes that port output the frequency at zero span.
void tst_HarmonicDistortionPage::hdManualSelection()
{
    // Both versions have to send the same sequence and may differ only in the configured frequency
    // of the second row.
    for (const QString version : {"s_1.0", "s_2.0"}) {
        PageBench bench;
        bench.open(item(kHd, version, version == "s_1.0" ? hd1Config() : hd2Config()));
        bench.js("initialization()");
        // Drops what the start-up sent, so that the list compared below holds the commands of the
        // selection alone.
        bench.clearCommands();
        // Calls the handler directly, so the test does not depend on the window having keyboard
        // focus. Rows and columns count from 0: this is the second frequency on port 2, hence S22.
        bench.js("document.querySelector('input[data-row=\"1\"][data-column=\"1\"]').onfocus()");
        bench.settle();
        // The page converts MHz to Hz: 2500.5 MHz becomes 2500500000, without losing the half
        // megahertz.
        const QString hz = version == "s_1.0" ? "2500500000" : "2000000000";
        // The whole list is compared, order included: trace, power and frequency are set before
        // the single trigger, and the closing *OPC? makes the page wait for the sweep.
        QCOMPARE(bench.commands(),
                 (QStringList{"SENSe1:SWEep:TYPE LINear", "SENSe1:BANDwidth 10000", "CALCulate1:PARameter1:DEFine S22",
                              "CALCulate1:PARameter1:SELect", "SOURce1:POWer:LEVel:IMMediate:AMPLitude 0",
                              "SENSe1:FREQuency:CENTer " + hz, "SENSe1:FREQuency:SPAN 0", "SENSe1:SWEep:POINts 2",
                              "INITiate:CONTinuous 1", "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle",
                              "*OPC?"}));
        // The analyzer took every setting.
        QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SYST:ERR?").replies.value(0).text),
                 QStringLiteral("0,\"No error\""));
        // With a span of 0 both of the two sweep points lie on the centre frequency, so the
        // analyzer lists the same value twice.
        QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SENS:FREQ:DATA?").replies.value(0).text),
                 hz + "," + hz);
        QCOMPARE(bench.errors(), QStringList());
    }
}

void tst_HarmonicDistortionPage::hdEnteredValues_data()
{
    QTest::addColumn<QStringList>("entries"); // "row,column,text"
    QTest::addColumn<QStringList>("results"); // per row
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("specification");

    QTest::newRow("nothing entered") << QStringList() << QStringList{"", ""} << "" << "" << "";
    // Row 1 has both its ports and is judged against -30, but the second row is still empty, so
    // there is no overall verdict. The largest value so far is -31.5.
    QTest::newRow("one row complete")
        << QStringList{"0,0,-35", "0,1,-31.5"} << QStringList{"pass", ""} << "" << "-31.5" << "-30";
    // Of -35, -31, -26 and -40 the largest is -26; it stands in the second row, so the
    // specification kept with it is -25 and not -30.
    QTest::newRow("all pass, the largest with its row's specification")
        << QStringList{"0,0,-35", "0,1,-31", "1,0,-26", "1,1,-40"} << QStringList{"pass", "pass"} << "pass" << "-26"
        << "-25";
    // The limit itself belongs to the passing range: -30 against -30 and -25 against -25 both
    // pass.
    QTest::newRow("at the specification passes")
        << QStringList{"0,0,-30", "0,1,-30", "1,0,-25", "1,1,-25"} << QStringList{"pass", "pass"} << "pass" << "-25"
        << "-25";
    // -29.9 lies above -30 and fails row 1, which fails the whole test. The reported value is
    // still the largest one, -26, although that one meets its own specification of -25.
    QTest::newRow("one port above fails its row")
        << QStringList{"0,0,-35", "0,1,-29.9", "1,0,-26", "1,1,-40"} << QStringList{"fail", "pass"} << "fail"
        << "-26" << "-25";
    // The text after the second comma is -29,5 and is read as -29.5. It already exceeds -30, but
    // the row has no result until its second port is filled.
    QTest::newRow("a comma as decimal point") << QStringList{"0,0,-29,5"} << QStringList{"", ""} << "" << "-29.5" << "-30";
    // Text that is not a number counts as an empty cell: row 1 gets no result, the verdict stays
    // open and the largest value comes from the other three cells.
    QTest::newRow("no number is no value")
        << QStringList{"0,0,-35", "0,1,abc", "1,0,-26", "1,1,-40"} << QStringList{"", "pass"} << "" << "-26" << "-25";
    // The last entry types a single space over -40. The row's pass and the overall verdict have to
    // be withdrawn again, while -26 remains the largest value.
    QTest::newRow("a value cleared again")
        << QStringList{"0,0,-35", "0,1,-31", "1,0,-26", "1,1,-40", "1,1, "} << QStringList{"pass", ""} << "" << "-26"
        << "-25";
}

// Typed values are judged per row; the verdict needs every cell; the report keeps the values,
// the largest with its specification and the verdict.
void tst_HarmonicDistortionPage::hdEnteredValues()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, results);
    QFETCH(QString, verdict);
    QFETCH(QString, measured);
    QFETCH(QString, specification);

    PageBench bench;
    bench.open(item(kHd, "s_1.0", hd1Config()));
    // The third part is taken to the end of the entry, so a decimal comma stays in the typed text:
    // "0,0,-29,5" types "-29,5" into row 0, column 0.
    for (const QString& entry : entries)
        type(bench, entry.section(',', 0, 0).toInt(), entry.section(',', 1, 1).toInt(), entry.section(',', 2));
    QStringList shown;
    // The last field of a row is its result, whatever the number of port columns before it.
    for (const QString& row : entryRows(bench))
        shown << row.section('|', -1);
    QCOMPARE(shown, results);
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), verdict);
    // The verdict in the report must follow the one on the page, including back to empty when a
    // value is cleared.
    QCOMPARE(reportText(bench, "initialization/verdict"), verdict);
    QCOMPARE(reportText(bench, "initialization/measured_value"), measured);
    QCOMPARE(reportText(bench, "initialization/specification"), specification);
    // The saved matrix is looked at only when something was typed.
    if (!entries.isEmpty()) {
        const QJsonArray saved = QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).array();
        QCOMPARE(saved.size(), 2); // a list per port
        // Cells without a value keep their place, so a port's list is as long as the frequency
        // list even when only one cell is filled.
        QCOMPARE(saved.at(0).toArray().size(), 2);
    }
    QCOMPARE(bench.errors(), QStringList());
}

void tst_HarmonicDistortionPage::hdHarmonicLevel_data()
{
    QTest::addColumn<QString>("answer"); // the map SPEC_AN answers, as script
    QTest::addColumn<QVariant>("level");  // invalid: no level

    // The first number is the fundamental: the largest of the others is -48.25, and -48.25 - (-10)
    // = -38.25. The doubled backslash leaves the escape for the page's script to read as a line
    // end.
    QTest::newRow("largest later level minus the fundamental") << "{data: '-10,-55.5,-48.25,-70\\n'}" << QVariant(-38.25);
    // Counting the 0 would give 0 - (-10) = 10; ignoring it leaves -60 - (-10) = -50.
    QTest::newRow("an exact 0 is ignored") << "{data: '-10,0,-60'}" << QVariant(-50.0);
    // Values within a small distance of 0 are treated like 0 itself, so 0.00005 is not taken as
    // the largest harmonic.
    QTest::newRow("levels near 0 are ignored") << "{data: '-10,0.00005,-60'}" << QVariant(-50.0);
    // Only values near 0 are ignored, not positive ones: 2 - (-10) = 12.
    QTest::newRow("a positive harmonic") << "{data: '-10,2,-60'}" << QVariant(12.0);
    // Once the zeros are ignored no harmonic is left, and the answer has to be no level rather
    // than 10.
    QTest::newRow("no harmonic above the floor") << "{data: '-10,0,0'}" << QVariant();
    QTest::newRow("fundamental only") << "{data: '-10'}" << QVariant();
    QTest::newRow("empty") << "{data: ''}" << QVariant();
    // One unreadable number discards the complete answer; the valid -50 before it must not be
    // used.
    QTest::newRow("not a number") << "{data: '-10,-50,x'}" << QVariant();
    QTest::newRow("error") << "{error: 1}" << QVariant();
    QTest::newRow("aborted") << "{data: '', error: 1, aborted: true}" << QVariant();
}

void tst_HarmonicDistortionPage::hdHarmonicLevel()
{
    QFETCH(QString, answer);
    QFETCH(QVariant, level);
    PageBench bench;
    bench.open(item(kHd, "s_2.0", hd2Config()));
    // The answer is pasted into the call as an object literal, so the computation is tested alone,
    // without an analyzer behind it.
    const QVariant result = bench.js("HarmonicDistortion.harmonic(" + answer + ")");
    // A script's null and undefined arrive as different kinds of QVariant, and either one counts
    // as no level.
    if (!level.isValid())
        QVERIFY2(result.isNull() || !result.isValid(), qPrintable(result.toString()));
    else
        QCOMPARE(result.toDouble(), level.toDouble());
}

// Every frequency of the active port measured through the spectrum analyzer: settings once,
// then one measurement per frequency with its span and bandwidth.
void tst_HarmonicDistortionPage::hdMeasurement()
{
    // A configured 2 asks the analyzer for 3 and a configured 12 for 10, so both the counting of
    // the fundamental and the upper bound are covered.
    for (const int harmonics : {2, 12}) {
        // Declared before the bench, so it is destroyed after it: the bench's engine holds a
        // pointer to this object's controller.
        SpectrumAnalyzer analyzer;
        PageBench bench;
        bench.engine.brannock = &analyzer.controller;
        bench.open(item(kHd, "s_2.0", hd2Config(harmonics)));
        QCOMPARE(bench.errors(), QStringList());
        // Ports count from 0 here; 1 is the port that the messages call PORT 2 and that fills the
        // second port column.
        bench.js("HarmonicDistortion.selector.choose(1)");
        // Each answer belongs to one centre frequency. The first gives -45.5 + 10 = -35.5 with the
        // 0 ignored, the second gives -40 + 12 = -28.
        analyzer.answerAt("1000000000", "-10.0,-45.5,0,-60\n");
        analyzer.answerAt("2000000000", "-12.0,-70,-40.0\n");
        QVERIFY(bench.js("execute_button.onclick()").toBool());
        QCOMPARE(bench.errors(), QStringList());

        // The checks below look for complete writes, each with its appended *OPC?, but do not fix
        // their order.
        const QList<QByteArray> written = FakeVisa::written(kSpectrumAnalyzer);
        QVERIFY(written.contains("DISP:WIND:TRAC:Y:RLEV -10\n *OPC?\n"));
        QVERIFY(written.contains("HARM:NUMB " + QByteArray(harmonics == 2 ? "3" : "10") + "\n *OPC?\n"));
        QVERIFY(written.contains("SENS:FREQ:SPAN 10000000\n *OPC?\n"));
        // Each frequency brings its own bandwidth, so both 20kHz and 100kHz have to appear in the
        // same run.
        QVERIFY(written.contains("SENS:BAND 20kHz\n *OPC?\n"));
        QVERIFY(written.contains("SENS:BAND 100kHz\n *OPC?\n"));
        // Port 1 was not measured, so both rows are incomplete and show no result, although both
        // values meet their specifications.
        QCOMPARE(entryRows(bench), (QStringList{"1000|-30.0||-35.50|", "2000|-25.0||-28.00|"}));
        // One arg() call fills every %1, so the three messages share the same button value,
        // printed in decimal.
        QCOMPARE(bench.engine.messages.filter("Measurements are executing").join('\n'),
                 QStringLiteral("Information|Measurements are executing.|%1\n"
                                "Information|Measurements are executing: PORT 2, frequency point is 1000 MHz.|%1\n"
                                "Information|Measurements are executing: PORT 2, frequency point is 2000 MHz.|%1")
                     .arg(0x00400000));
        QVERIFY(!bench.engine.shown);
        // The lists are ordered by port and then by frequency; the cells of the unmeasured port
        // are stored as null and keep their places.
        QCOMPARE(reportText(bench, "initialization/result"), QStringLiteral("[[null,null],[-35.5,-28]]"));
        QCOMPARE(reportText(bench, "initialization/measured_value"), QStringLiteral("-28"));
        QCOMPARE(reportText(bench, "initialization/specification"), QStringLiteral("-25"));
        QCOMPARE(reportText(bench, "initialization/verdict"), QString());
        // Nothing went to the network analyzer.
        QCOMPARE(bench.commands(), QStringList());
    }
}

// The setup text steers the test: some values name a situation, while "fail " and "reply " are
// followed by the command to fail or the answer to give.
void tst_HarmonicDistortionPage::hdMeasurementFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("warning"); // after "HarmonicDistortion: "
    QTest::addColumn<int>("filled");      // cells measured before the failure

    // Shared by two rows: an analyzer that is not connected and a wait that reports an error show
    // the same message and differ only in the logged warning.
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
    // The first frequency was measured before the failure, and its value has to stay in the table.
    QTest::newRow("measurement error at the second frequency") << "fail second" << measurement << "Measurement error."
                                                               << 1;
    QTest::newRow("empty answer") << "reply \n" << measurement << "Measurement error." << 0;
    // Both harmonics are 0 and are ignored, so no level can be computed. The page has to treat
    // this as a failed measurement and not as a very good one.
    QTest::newRow("no harmonic above the floor") << "reply -10.0,0,0\n" << measurement << "Measurement error." << 0;
}

// Each failure shows its message under "ATTENTION!", logs its warning, stops, and leaves the
// cells not yet measured empty.
void tst_HarmonicDistortionPage::hdMeasurementFailures()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, warning);
    QFETCH(int, filled);

    SpectrumAnalyzer analyzer(setup != "not connected");
    PageBench bench;
    if (setup != "no controller")
        bench.engine.brannock = &analyzer.controller;
    bench.open(item(kHd, "s_2.0", hd2Config()));
    // Shortens the wait that the page's own script defines, so it is set after opening. The busy
    // case holds the analyzer for 1500 ms, well beyond 400 ms.
    bench.js("HarmonicDistortion.WAIT_MS = 400");

    QScopedPointer<QThread> busy;
    if (setup == "busy") {
        // Another measurement keeps the analyzer busy beyond the page's wait.
        FakeVisa::delay(QStringLiteral(":FETC:HARM:AMPL:ALL?"), 1500);
        VNASpectrumAnalyzerInterface* spectrum = analyzer.controller.getSpectrumAnalyzer();
        // The competing measurement needs a thread of its own, because it blocks until its delayed
        // answer arrives.
        busy.reset(QThread::create([spectrum] { spectrum->measureHarmonicDistortion("5000000", "1000000"); }));
        busy->start();
        // Pressing the button before the other measurement has begun would find a free analyzer,
        // so the test first waits until it is reported as running.
        QTRY_VERIFY(analyzer.controller.getSpectrumAnalyzer()->isRunning().value("data").toBool());
    } else if (setup == "wait error") {
        // Replaces the page's analyzer object with one that is busy and whose wait returns an
        // error, which takes the page straight into that branch.
        bench.js("SPEC_AN = { isRunning: function () { return { data: true }; },"
                 "            waitReadyStatus: function () { return { error: 1 }; } };");
    } else if (setup.startsWith("fail ")) {
        const QString command = setup.mid(5);
        // The failure is armed only when the second centre frequency is set; armed at once, it
        // would already hit the first measurement.
        if (command == "second")
            analyzer.atFrequency("2000000000", [] { FakeVisa::failRead(QStringLiteral(":FETC:HARM:AMPL:ALL?")); });
        else
            FakeVisa::failRead(command);
    } else if (setup.startsWith("reply ")) {
        FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), setup.mid(6).toLatin1());
    }
    // The handler reports failure through its return value as well as through the message.
    QVERIFY(!bench.js("execute_button.onclick()").toBool());
    // The thread has to end before its pointer deletes it, since Qt aborts the program when a
    // running QThread is destroyed.
    if (busy)
        QTRY_VERIFY_WITH_TIMEOUT(busy->isFinished(), 30000);

    // Only the last message matters, because progress messages may come before the failure.
    QCOMPARE(bench.engine.messages.last(), QStringLiteral("ATTENTION!|%1|%2").arg(message).arg(0x00000400));
    // Comparing the filtered log with a list of one entry also shows that the failure was logged
    // once and not again further up.
    QCOMPARE(bench.engine.log.filter("HarmonicDistortion: "), QStringList{"HarmonicDistortion: " + warning});
    int cells = 0;
    // Field 2 is the column of port 1, the port being measured here since the test chooses no
    // other.
    for (const QString& row : entryRows(bench))
        cells += row.section('|', 2, 2).isEmpty() ? 0 : 1;
    QCOMPARE(cells, filled);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_HarmonicDistortionPage::hdCancelStopsBetweenFrequencies()
{
    SpectrumAnalyzer analyzer;
    PageBench bench;
    bench.engine.brannock = &analyzer.controller;
    bench.open(item(kHd, "s_2.0", hd2Config()));
    // The operator closes the message window while the first frequency is measured.
    auto* watch = new QTimer(&analyzer.controller);
    // A timer can act while the button's handler is still running, because the page keeps handling
    // events during a measurement.
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        // The write of the first centre frequency shows that the measurement has begun, so the
        // cancellation falls into it and not before it.
        if (FakeVisa::written(kSpectrumAnalyzer).contains("SENS:FREQ:CENT 1000000000\n *OPC?\n")) {
            // Stopped before the rejection, so the window is rejected once.
            watch->stop();
            bench.engine.reject();
        }
    });
    watch->start(5);
    QVERIFY(!bench.js("execute_button.onclick()").toBool());
    // The replacement turns the first row into "1000|-30.0|-40.00||": the value measured before
    // the stop is kept, but with port 2 empty the row has no result.
    QCOMPARE(entryRows(bench), (QStringList{"1000|-30.0|-40.00||pass", "2000|-25.0|||"}).replaceInStrings("|pass", "|"));
    QVERIFY(!FakeVisa::written(kSpectrumAnalyzer).contains("SENS:FREQ:CENT 2000000000\n *OPC?\n"));
}

// A saved report reopens with its values and verdict, without traffic; print views report
// ready; the Russian page speaks Russian.
void tst_HarmonicDistortionPage::hdSavedReportAndViews()
{
    // Inserts stored results behind the configuration, one list per port. The last cell holds
    // markup where a number belongs.
    const QString saved = item(kHd, "s_1.0", hd1Config()).replace(
        "</config>", "</config><initialization><result>[[-35, -26], [-31, \"<b>x</b>\"]]</result></initialization>");
    PageBench bench;
    bench.open(saved, READ);
    QCOMPARE(bench.errors(), QStringList());
    // Row 1 takes the first entry of each port, -35 and -31, and passes against -30. In the second
    // row the stored text is dropped, so that cell and the result stay empty.
    QCOMPARE(entryRows(bench), (QStringList{"1000|-30.0|-35.00|-31.00|pass", "2500.5|-25.0|-26.00||"}));
    // A report opened for reading has no input fields, and the stored markup must not have become
    // an element of the page.
    QCOMPARE(bench.js("document.querySelectorAll('input, b').length").toInt(), 0);
    QCOMPARE(bench.engine.commandsSent, 0);

    printViewsReportReady(bench);
    // After the print views have been loaded, the configuration table must be there once and not
    // be repeated.
    QCOMPARE(bench.js("document.querySelectorAll('#config_table').length").toInt(), 1);

    loadInRussian(bench);
    QCOMPARE(bench.js("document.querySelector('#table_result thead td').textContent").toString(),
             QStringLiteral("Частота, МГц"));
}

void tst_HarmonicDistortionPage::hdDemoRunsWithoutTraffic()
{
    PageBench bench;
    // Set before opening, because the mode decides which edit page the template delivers.
    bench.settings->setDemo(true);
    bench.open(item(kHd, "s_2.0", hd2Config()));
    QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_2.0/script_demo.js"));
    bench.js("initialization()");
    // Focusing the cell makes port 1 the active port before the run is started.
    bench.js("document.querySelector('input[data-row=\"0\"][data-column=\"0\"]').onfocus()");
    QVERIFY(bench.js("execute_button.onclick()").toBool());
    // The demo value is compared exactly, so the demo script has to give the same value on every
    // run.
    QCOMPARE(entryRows(bench).value(0).section('|', 2, 2), QStringLiteral("-41.51"));
    // The engine's own counter and the bench's command log are checked separately, and both have
    // to stay empty.
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

// QTEST_MAIN supplies main(). The moc file is included after it because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(tst_HarmonicDistortionPage)
#include "tst_HarmonicDistortionPage.moc"
