// The Accuracy Measurement pages' calibrations against the simulated analyzer: the commands
// of a pair, of four ports and of one port, what they push and keep, and how they fail.
#include "AccuracyMeasurementBench.h"

#include <QtTest>

// Drives the page's calibration wizard by script against the simulated analyzer, then checks both
// ends: the commands the analyzer received, and the data, plots and wizard state the page was left
// with. A test opens an item on its own bench, runs initialization(), gets past the kit data step
// and starts a calibration through one of the step's two buttons. The step is finished only when
// both calibrations have run, so calibrate() is expected to be false after the first and true
// after the second. Only the temporary home is shared between the tests; benches and simulator
// options are local to each one.
class tst_AccuracyMeasurementCalibration : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void calibrationOfAPair();
    void calibrationFailuresPushNothing_data();
    void calibrationFailuresPushNothing();
    void fourPortsCalibrateBothPairs();
    void onePortCalibrations();
};

// Runs both calibrations of ports 1 and 2 in turn, the user's kit and then the reference kit, and
// follows the terms from the analyzer's answers into the saved data, the plot and the judged
// table. The second half depends on the first: the saved object must hold both sets before the
// page can compare them.
void tst_AccuracyMeasurementCalibration::calibrationOfAPair()
{
    PageBench bench;
    bench.open(item(kAm, {{"noise_floor", QString()}}));
    bench.js("initialization()");
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.steps.length").toInt(), 2);
    bench.js("AccuracyMeasurement.wizard.runStep()"); // the kit data: Next
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.current").toInt(), 1);
    QCOMPARE(bench.js("Array.prototype.map.call(AccuracyMeasurement.wizard.buttons, function (b) { return b.innerHTML; })")
                 .toStringList(),
             (QStringList{"SOLR Calibration<br>User's Kit", "SOLR Calibration<br>Reference Kit"}));

    // The user's kit; a one-port calibration finished first is switched off and the wait goes on.
    // The one-port calibration finishes once the page polls, the two-port one only after the
    // page has switched the one-port one off.
    bench.clearCommands();
    // The pauses are compared as a whole list further down, so those recorded while the page was
    // opening must not be in it.
    bench.engine.sleeps.clear();
    // The setup sends "SENSe1:CORRection:STATe 0" itself before its first poll. The second hook is
    // therefore armed inside the first, so that it answers the page switching off the one-port
    // calibration and not the setup.
    bench.whenSent(QStringLiteral("SENSe1:CORRection:STATe?"), [&bench] {
        bench.control("SIM:CAL:COMP SOLT1,1");
        bench.controlWhenSent(QStringLiteral("SENSe1:CORRection:STATe 0"), "SIM:CAL:COMP SOLT2,2,1");
    });
    // The empty command leaves the completion to the two hooks above.
    QVERIFY(!calibrate(bench, "AccuracyMeasurement.wizard.runStep(0)", QByteArray()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.engine.messages.value(0),
             QStringLiteral("Information|Please carry out Full 2-Port Calibration.|%1").arg(0x00400000));
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.current").toInt(), 1); // one of two calibrations
    const QStringList sent = bench.commands();
    // Order matters here: the segment sweep and the traces are set up first, then the calibration
    // method is chosen, and the state query that ends the list is the first poll.
    QCOMPARE(sent.mid(0, 16),
             (QStringList{"SENSe1:SWEep:TYPE SEGMent",
                          "SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,1000000,100000000,11,1000,-5,200000000,300000000,10,500,0",
                          "SYSTem:CORRection:STATe 0", "CALCulate1:PARameter:COUNt 2", "DISPlay:WINDow:SPLit 2",
                          "CALCulate1:PARameter1:DEFine S11", "CALCulate1:PARameter2:DEFine S22",
                          "CALCulate1:PARameter1:SELect", "CALCulate1:PARameter1:DEFine S21",
                          "CALCulate1:PARameter2:DEFine S12", "CALCulate1:PARameter1:SELect",
                          "SENSe1:CORRection:COLLect:METHod:SOLT2 2,1", "SENSe1:CORRection:CLEar",
                          "SENSe1:CORRection:STATe 0", "SENSe1:CORRection:COLLect:METHod SOLT2",
                          "SENSe1:CORRection:STATe?"}));
    // The finished one-port calibration was switched off.
    QCOMPARE(commandsFrom(sent, "SENSe1:CORRection:TYPE1?").value(1), QStringLiteral("SENSe1:CORRection:STATe 0"));
    QVERIFY(sent.contains("SENSe1:CORRection:TYPE1?"));
    // 100 ms between polls: the page pauses 100 ms after every poll but the last, and no two
    // polls come closer (a loaded machine only draws them further apart).
    QList<qint64> polls;
    for (const auto& entry : bench.sim->transcript().entries()) {
        if (entry.text == "SENSe1:CORRection:STATe?")
            polls << entry.ms;
    }
    // With fewer than two polls the loop below would check no gap at all, and an empty pause list
    // could match.
    QVERIFY2(polls.size() >= 3, qPrintable(QString::number(polls.size())));
    QList<int> pauses;
    // One pause belongs between two neighbouring polls, so n polls give n - 1 entries: three polls
    // expect {100, 100}.
    for (int i = 1; i < polls.size(); ++i) {
        pauses << 100;
        // The limit is 90 and not 100 ms, which leaves 10 ms for timing jitter in the recorded
        // times.
        QVERIFY2(polls.at(i) - polls.at(i - 1) >= 90, qPrintable(QString::number(polls.at(i) - polls.at(i - 1))));
    }
    QCOMPARE(bench.engine.sleeps, pauses);
    // The terms are read only after the frequency list, type by type: directivity, source match,
    // load match, reflection tracking and transmission tracking, with the port 1 side first.
    QCOMPARE(commandsFrom(sent, "SENSe1:FREQuency:DATA?"),
             (QStringList{"SENSe1:FREQuency:DATA?", "SENSe1:CORRection:COEFficient? ED,1,1",
                          "SENSe1:CORRection:COEFficient? ED,2,2", "SENSe1:CORRection:COEFficient? ES,1,1",
                          "SENSe1:CORRection:COEFficient? ES,2,2", "SENSe1:CORRection:COEFficient? EL,2,1",
                          "SENSe1:CORRection:COEFficient? EL,1,2", "SENSe1:CORRection:COEFficient? ER,1,1",
                          "SENSe1:CORRection:COEFficient? ER,2,2", "SENSe1:CORRection:COEFficient? ET,2,1",
                          "SENSe1:CORRection:COEFficient? ET,1,2"}));
    // The user's kit is set 2.
    QJsonObject saved = savedJson(bench, "initialization/ResidualParametersTest/data_calibration_1_2");
    // F marks the terms of port 1 and R those of port 2, and the digit is the set. The expected
    // list is alphabetical because QJsonObject returns its keys sorted.
    QCOMPARE(saved.keys(), (QStringList{"EDF2", "EDR2", "ELF2", "ELR2", "ERF2", "ERR2", "ESF2", "ESR2", "ETF2", "ETR2"}));
    // The two segments have 11 and 10 points, 21 together, and each point takes two numbers, so a
    // term holds 42.
    QCOMPARE(saved.value("ETR2").toArray().size(), 42);

    // The reference kit: set 1, and the wizard moves on (the last step stays).
    bench.control("SENSe1:CORRection:COLLect:CKIT 2");
    bench.control("SIM:CKIT2:RES -60");
    QVERIFY(calibrate(bench, "AccuracyMeasurement.wizard.runStep(1)"));
    saved = savedJson(bench, "initialization/ResidualParametersTest/data_calibration_1_2");
    // Ten terms of each set: saving the reference must add to the object and leave the user's
    // terms in place.
    QCOMPARE(saved.keys().size(), 20);
    QVERIFY(saved.contains("EDF1") && saved.contains("ETR1"));
    QVERIFY(bench.js("AccuracyMeasurement.pairDone(1)").toBool());
    // The model compares them: residual directivity for both ports, the table's rows judged.
    QTRY_COMPARE(bench.js("residual.plots.directivity.seriesNames()").toStringList(),
                 (QStringList{"Port 1", "Port 2", "Upper limit"}));
    const QVariantMap rows = bench.js("MODEL.GetNewData('main_result')").toMap();
    for (const char* key : {"result_ED0", "result_RP_ED0", "result_RP_RT0", "result_RP_TT0"})
        QVERIFY2(rows.value(key).toMap().contains("ver"), key);
    // Which verdict comes out is left open; the report only has to hold the same one as the table
    // on the page.
    QTRY_COMPARE(bench.js("REPORT.GetData('initialization/verdict') || ''").toString(),
                 bench.js("table_result.verdict()").toString());
    QVERIFY(bench.js("JSON.parse(REPORT.GetData('initialization/resultTable')).rows.length").toInt() > 10);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_AccuracyMeasurementCalibration::calibrationFailuresPushNothing_data()
{
    QTest::addColumn<QString>("step");     // a replacement of the step, or empty
    QTest::addColumn<QByteArray>("fault"); // armed on the simulator
    QTest::addColumn<bool>("complete");    // the simulator completes the calibration
    QTest::addColumn<QString>("message");

    QTest::newRow("operator cancels") << QString() << QByteArray() << false << QString();
    // The replacement returns 2 frequencies where the segments ask for 21 points. It never waits
    // for the analyzer, so the simulator has nothing to complete.
    QTest::newRow("point count") << "am_SOLRCalibration = function () { return { frequency: [1e6, 2e6], "
                                    "EDF: [0.1, 0, 0.1, 0] }; };"
                                 << QByteArray() << false
                                 << "ATTENTION!|Number of frequency points does not match. Retry the calibration.|1024";
    // In this row and the next the calibration itself completes; the failure comes from what the
    // page reads back afterwards.
    QTest::newRow("zero terms") << QString() << QByteArray("SIM:FAULt:ZTERms 1") << true
                                << "ATTENTION!|Measurement data has zeros|1024";
    QTest::newRow("frequency list unreadable")
        << QString() << QByteArray("SIM:FAULt:FSHort 1") << true
        << "ATTENTION!|The analyzer's answer to SENSe1:FREQuency:DATA? could not be read: 20 numbers instead of 21.|1024";
}

// Whatever goes wrong, the page must stay as it was before the attempt: nothing saved, the
// calibration not marked done, no port in the plot and the wizard on the same step.
void tst_AccuracyMeasurementCalibration::calibrationFailuresPushNothing()
{
    QFETCH(QString, step);
    QFETCH(QByteArray, fault);
    QFETCH(bool, complete);
    QFETCH(QString, message);

    PageBench bench;
    bench.open(item(kAm, {{"noise_floor", QString()}}));
    bench.js("initialization()");
    bench.js("AccuracyMeasurement.wizard.runStep()");
    if (!step.isEmpty())
        bench.js(step);
    // Armed only after the page is open and initialized, so that the calibration meets the fault
    // and not the setup.
    if (!fault.isEmpty())
        bench.control(fault);
    if (!complete) {
        // The operator closes the message once the page waits for the calibration.
        bench.whenSent(QStringLiteral("SENSe1:CORRection:STATe?"), [&bench] {
            // A poll can arrive while no message is on display, and then there is nothing to
            // reject.
            if (bench.engine.shown)
                bench.engine.reject();
        });
    }
    bench.engine.replyTimeoutMs = 1500;
    QVERIFY(!calibrate(bench, "AccuracyMeasurement.wizard.runStep(1)", complete ? QByteArray("SIM:CAL:COMP") : QByteArray()));
    // The first message is the prompt to calibrate, so it is skipped. The rest are joined, which
    // makes an unexpected extra message fail the comparison too.
    QCOMPARE(bench.engine.messages.mid(1).join(';'), message);
    // The fallback to '' turns a missing entry into an empty string, so absent data compares equal
    // to QString().
    QCOMPARE(bench.js("REPORT.GetData('initialization/ResidualParametersTest/data_calibration_1_2') || ''").toString(),
             QString());
    QVERIFY(!bench.js("AccuracyMeasurement.done[1]").toBool());
    // The limit line is drawn without any measurement, so it alone remains.
    QCOMPARE(bench.js("residual.plots.directivity.seriesNames()").toStringList(), QStringList{"Upper limit"});
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.current").toInt(), 1);
    QCOMPARE(bench.errors(), QStringList());
}

// Four ports give the wizard one calibration step per pair. The test calibrates the second pair
// and checks that port numbers and set numbers are shifted for it.
void tst_AccuracyMeasurementCalibration::fourPortsCalibrateBothPairs()
{
    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    bench.open(item(kAm, {{"count_ports", "4"}, {"noise_floor", QString()}}));
    bench.js("initialization()");
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.steps.map(function (s) { return s.title; })").toStringList(),
             (QStringList{"1. Reference calibration kit", "Calibration. Port 1 & 2", "Calibration. Port 3 & 4"}));
    // Steps count from 0, so 2 is the pair 3 and 4; it is calibrated here without the first pair
    // having been done.
    bench.js("AccuracyMeasurement.wizard.setStep(2)");
    bench.clearCommands();
    // False because only the reference kit has run for this pair.
    QVERIFY(!calibrate(bench, "AccuracyMeasurement.wizard.runStep(1)"));
    // The higher port comes first, as in "2,1" for the first pair.
    QVERIFY(bench.commands().contains("SENSe1:CORRection:COLLect:METHod:SOLT2 4,3"));
    QVERIFY(bench.commands().contains("SENSe1:CORRection:COEFficient? ET,3,4"));
    const QJsonObject saved = savedJson(bench, "initialization/ResidualParametersTest/data_calibration_3_4");
    // Set numbers run on across the pairs: the reference kit is set 1 for ports 1 and 2 and set 3
    // for ports 3 and 4. Set 4 must be missing, since only one calibration was run.
    QVERIFY(saved.contains("EDF3") && saved.contains("ETR3") && !saved.contains("EDF4"));
    QCOMPARE(bench.errors(), QStringList());
}

// The one-port family: port 1 calibrated twice; the user's terms kept as the base data, the
// reference as the reference data.
void tst_AccuracyMeasurementCalibration::onePortCalibrations()
{
    SimOptions options;
    options.portCount = 1;
    PageBench bench(options);
    bench.open(item(kPavo, {{"count_ports", "1"}, {"uncorrected_parameters/count_source_port", "1"}}));
    QCOMPARE(bench.errors(), QStringList());
    bench.js("initialization()");
    bench.js("AccuracyMeasurement.wizard.runStep()");
    QCOMPARE(bench.js("Array.prototype.map.call(AccuracyMeasurement.wizard.buttons, function (b) { return b.textContent; })")
                 .toStringList(),
             (QStringList{"Calibration", "Reference Calibration"}));
    bench.clearCommands();
    QVERIFY(!calibrate(bench, "AccuracyMeasurement.wizard.runStep(0)"));
    const QStringList sent = bench.commands();
    QVERIFY(sent.contains("SENSe1:CORRection:COLLect:METHod:SOLT1 1"));
    // One port has no transmission path, so three terms are read and neither load match nor
    // transmission tracking is asked for.
    QCOMPARE(commandsFrom(sent, "SENSe1:FREQuency:DATA?"),
             (QStringList{"SENSe1:FREQuency:DATA?", "SENSe1:CORRection:COEFficient? ED,1,1",
                          "SENSe1:CORRection:COEFficient? ES,1,1", "SENSe1:CORRection:COEFficient? ER,1,1"}));
    // The entry is named 1_2 even with a single port. Its keys carry no set number, because the
    // base and the reference data are kept in separate entries.
    QCOMPARE(savedJson(bench, "initialization/UncorrectedParametersTest/data_base_1_2").keys(),
             (QStringList{"EDF", "ERF", "ESF"}));
    // Both commands must reach the simulator before the reference run, which then measures with
    // kit 2.
    bench.control("SIM:CKIT2:RES -60");
    bench.control("SENSe1:CORRection:COLLect:CKIT 2");
    QVERIFY(calibrate(bench, "AccuracyMeasurement.wizard.runStep(1)"));
    QCOMPARE(savedJson(bench, "initialization/UncorrectedParametersTest/data_reference_1_2").keys(),
             (QStringList{"EDF", "ERF", "ESF"}));
    // The page updates its plot, table and verdict some time after the calibration returns, so
    // these three checks poll instead of reading once.
    QTRY_COMPARE(bench.js("residual.plots.directivity.seriesNames()").toStringList(), (QStringList{"Port 1", "Upper limit"}));
    QTRY_VERIFY(bench.js("MODEL.GetNewData('main_result').result_RP_ED0.ver !== undefined").toBool());
    QTRY_VERIFY(!bench.js("document.getElementById('verdict_result').textContent").toString().isEmpty());
    QCOMPARE(bench.errors(), QStringList());
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the class definition.
QTEST_MAIN(tst_AccuracyMeasurementCalibration)
#include "tst_AccuracyMeasurementCalibration.moc"
