// The Accuracy Measurement pages' noise floor against the simulated analyzer, and what the
// pages rebuild from a saved report, without traffic.
#include "AccuracyMeasurementBench.h"

#include <QtTest>

// Takes the pages' wizard through the noise floor step on a simulated analyzer and compares the
// commands sent, the levels saved and the table rows with values worked out from the
// configuration. A slot opens an item in its own PageBench, calls initialization() and then
// runStep() until the step under test, in that order, since the wizard position carries over from
// call to call. The later slots turn to what the report holds: they rebuild a page from it without
// an analyzer, load it with malformed text, and clear it. State passes between page, report and
// model, so the checks read all three.
class tst_AccuracyMeasurementNoiseFloor : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void noiseFloor_data();
    void noiseFloor();
    void noiseFloorSweepNotCompleted();
    void noiseFloorNormalisation_data();
    void noiseFloorNormalisation();
    void savedReportRebuildsWithoutTraffic_data();
    void savedReportRebuildsWithoutTraffic();
    void savedTextIsOnlyData();
    void clearTableStartsAgain();
};

// The band counts are picked so that both marker cases occur: two bands need 4 markers and fit in
// one set, eight need 16 and have to be split. The format changes the arithmetic too, since a
// linear reading must be converted to dB and an MLOG one is in dB already.
void tst_AccuracyMeasurementNoiseFloor::noiseFloor_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("bands");
    // Scale per division, then reference level, as the exact text of the commands. They are
    // compared as strings, so 500e-9 could not be written here as 5e-7.
    QTest::addColumn<QStringList>("scale");
    QTest::newRow("linear, two bands") << "MLIN" << 2 << QStringList{"500e-9", "1.5e-6"};
    QTest::newRow("dB, eight bands") << "MLOG" << 8 << QStringList{"10", "-100"};
}

// The receivers' noise floor: traces S j s, a segment per band, the scale of the format, two
// markers per band (at most 14 at once), statistics between them after one sweep, normalised
// to 1 Hz; kept in the report, shown in the noise rows and given to the model.
void tst_AccuracyMeasurementNoiseFloor::noiseFloor()
{
    QFETCH(QString, format);
    QFETCH(int, bands);
    QFETCH(QStringList, scale);

    QString noise;
    // Adjoining bands 30 MHz wide: band 0 is 1 to 31 MHz, band 1 is 31 to 61. The IF bandwidth
    // alternates between 100 and 10, so a level normalised with the wrong band's bandwidth is 10
    // dB off and shows up.
    for (int b = 0; b < bands; ++b) {
        noise += QStringLiteral("<band><MHz>%1,%2</MHz><count_points>5</count_points><ifbw>%3</ifbw><power>0</power>"
                                "<specification>-60</specification></band>")
                     .arg(1 + 30 * b).arg(31 + 30 * b).arg(b % 2 ? 10 : 100);
    }
    QString config = QString::fromUtf8(kTwoPortConfig);
    // The search starts at the noise floor element because other sections have band lists of their
    // own; the 7 is the length of the opening tag, so the replacement begins just inside it.
    const int at = config.indexOf("<bands>", config.indexOf("<noise_floor>")) + 7;
    config.replace(at, config.indexOf("</bands>", at) - at, noise);
    config.replace("<trace_format>MLIN</trace_format>", "<trace_format>" + format + "</trace_format>");
    // With port 2 as the one source and three ports in all, the traces are S12 and S32: every
    // receiver except the source port itself.
    config.replace("<source_ports>1,2</source_ports>", "<source_ports>2</source_ports>");

    SimOptions options;
    // The simulator must have as many ports as the item's count_ports, or S32 would name a port it
    // does not have.
    options.portCount = 3;
    PageBench bench(options);
    bench.open(item(kAm, {{"count_ports", "3"}}, config.toUtf8().constData()));
    QCOMPARE(bench.errors(), QStringList());
    bench.js("initialization()");
    bench.js("AccuracyMeasurement.wizard.runStep()");
    // The log is emptied between the first step and the noise step, so the indexes into the sent
    // list below count from the first command of the noise step.
    bench.clearCommands();
    QVERIFY(bench.js("AccuracyMeasurement.wizard.runStep()").toBool());
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.current").toInt(), 2);
    QVERIFY(bench.engine.messages.value(0).startsWith("Information|Noise floor measurement."));
    QVERIFY(!bench.engine.shown);

    const QStringList sent = bench.commands();
    QCOMPARE(sent.value(0), QStringLiteral("SENSe1:SWEep:TYPE SEGMent"));
    // After the header comes the number of segments, then start and stop in Hz (the configuration
    // has MHz), 5 points, IF bandwidth 100 and power 0. Just the first segment is spelled out; the
    // later ones follow the trailing comma.
    QVERIFY(sent.value(1).startsWith(QStringLiteral("SENSe1:SEGMent:DATA 5,0,1,1,0,0,%1,1000000,31000000,5,100,0,")
                                         .arg(bands)));
    QCOMPARE(sent.mid(2, 3), (QStringList{"CALCulate1:PARameter:COUNt 2", "CALCulate1:PARameter1:DEFine S12",
                                          "CALCulate1:PARameter2:DEFine S32"}));
    QCOMPARE(sent.mid(5, 5), (QStringList{"CALCulate1:PARameter1:SELect", "CALCulate1:SELected:FORMat " + format,
                                          "DISPlay:WINDow1:TRACe1:Y:SCALe:PDIVision " + scale.at(0),
                                          "DISPlay:WINDow1:TRACe1:Y:SCALe:RLEVel " + scale.at(1),
                                          "DISPlay:WINDow1:TRACe1:Y:SCALe:RPOSition 5"}));
    // The trigger source is set before the single trigger, and *OPC? comes last, so the step waits
    // for the sweep to finish before it places markers and reads statistics.
    QCOMPARE(commandsFrom(sent, "INIT:CONT ON").mid(0, 4),
             (QStringList{"INIT:CONT ON", "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?"}));
    // Markers in sets of at most 14, two per band; the statistics of each band between its own.
    const QStringList counts = sent.filter("MARKer:COUNt");
    // The sequence repeats for the two traces. Eight bands need 16 markers on a trace, which gives
    // a set of 14 for seven bands and a set of 2 for the last one.
    QCOMPARE(counts, bands == 2 ? (QStringList{"CALCulate1:SELected:MARKer:COUNt 4", "CALCulate1:SELected:MARKer:COUNt 4"})
                                : (QStringList{"CALCulate1:SELected:MARKer:COUNt 14", "CALCulate1:SELected:MARKer:COUNt 2",
                                               "CALCulate1:SELected:MARKer:COUNt 14",
                                               "CALCulate1:SELected:MARKer:COUNt 2"}));
    // One statistics reading per band on each of the two traces: 4 for two bands, 16 for eight.
    QCOMPARE(sent.filter("MSTatistics:DATA?").size(), 2 * bands);
    // Marker 2 ends the first band, so it stands at 31 MHz.
    QCOMPARE(commandsFrom(sent, "CALCulate1:SELected:MARKer2:X").value(0),
             QStringLiteral("CALCulate1:SELected:MARKer2:X 31000000"));
    // Cut down to the second trace first and then to its first statistics command. Band n, counted
    // from 0, lies between markers 2n + 1 and 2n + 2, hence 1 and 2, then 3 and 4; with eight
    // bands both pairs are still in the first set of 14.
    const QStringList band1 = commandsFrom(commandsFrom(sent, "CALCulate1:PARameter2:SELect"),
                                           "CALCulate1:SELected:MSTatistics:STATe 1");
    QCOMPARE(band1.mid(0, 10),
             (QStringList{"CALCulate1:SELected:MSTatistics:STATe 1",
                          "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 1",
                          "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP 2",
                          "CALCulate1:SELected:MSTatistics:DOMain:STATe 1", "CALCulate1:SELected:MSTatistics:DATA?",
                          "CALCulate1:SELected:MSTatistics:STATe 1",
                          "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 3",
                          "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP 4",
                          "CALCulate1:SELected:MSTatistics:DOMain:STATe 1", "CALCulate1:SELected:MSTatistics:DATA?"}));

    // The last level read (trace S32, last band) is the analyzer's first number, normalised.
    const QByteArray answer =
        bench.sim->instrument().execute("CALCulate1:SELected:MSTatistics:DATA?").replies.value(0).text;
    // The reply holds several numbers separated by commas, and the level is the first. The query
    // is put to the instrument directly, with the state the page left: last trace selected, last
    // band's markers set.
    const double value = answer.split(',').value(0).toDouble();
    // Same rule as in the configuration above. The last band has an odd index in both rows (1 and
    // 7), so its bandwidth is 10.
    const double ifbw = (bands - 1) % 2 ? 10 : 100;
    // A linear value goes through 20 log10 because it is a magnitude, while the bandwidth goes
    // through 10 log10 because noise power grows in proportion to it. At bandwidth 10 this takes
    // off 10 dB.
    const double expected = (format == "MLIN" ? 20 * std::log10(value) : value) - 10 * std::log10(ifbw);
    const QJsonObject saved = savedJson(bench, "initialization/noise_floor_measurement");
    // A JSON object returns its keys sorted, so this does not depend on the order in which the
    // traces were saved.
    QCOMPARE(saved.keys(), (QStringList{"S12", "S32"}));
    QCOMPARE(saved.value("S32").toArray().size(), bands);
    QVERIFY2(std::abs(saved.value("S32").toArray().last().toDouble() - expected) < 1e-9,
             qPrintable(QString::number(saved.value("S32").toArray().last().toDouble())));

    // The noise rows: the worst trace per band against the band's specification.
    const QString row = bench.js("Array.prototype.map.call(document.querySelector("
                                 "'#table_result tr[data-key=\"id_noise_flor_band_0\"]').children,"
                                 " function (td) { return td.textContent; }).join('|')")
                            .toString();
    // Noise is better the lower it is, so the worst trace is the one with the larger level.
    const double worst = qMax(saved.value("S12").toArray().first().toDouble(), saved.value("S32").toArray().first().toDouble());
    // The second cell, the lower limit, stays empty because noise has only an upper one. A level
    // exactly at the specification passes.
    QCOMPARE(row, QStringLiteral("1 - 31 MHz||%1 dBm|-60.0 dBm|%2")
                      .arg(worst, 0, 'f', 1)
                      .arg(worst <= -60 ? "pass" : "fail"));
    // Only that a verdict exists is checked: with a level in every band it must no longer be open,
    // and pass or fail depends on the simulated reading.
    QCOMPARE(bench.js("AccuracyMeasurement.noise.verdict()").toString().isEmpty(), false);
    QCOMPARE(bench.errors(), QStringList());
}

// A sweep that is not confirmed must leave no trace: the step returns false, the wizard stays at
// 1, no statistics are read, and neither the page nor the report gets a level.
void tst_AccuracyMeasurementNoiseFloor::noiseFloorSweepNotCompleted()
{
    PageBench bench;
    bench.open(item(kAm));
    bench.js("initialization()");
    bench.js("AccuracyMeasurement.wizard.runStep()");
    // The fault is switched on after the first step, so that it affects the noise step alone.
    bench.control("SIM:FAULt:OPCZero 1");
    QVERIFY(!bench.js("AccuracyMeasurement.wizard.runStep()").toBool());
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.current").toInt(), 1);
    // A missing entry is turned into an empty string, so that absent and empty data compare alike.
    QCOMPARE(bench.js("REPORT.GetData('initialization/noise_floor_measurement') || ''").toString(), QString());
    QVERIFY(bench.commands().filter("MSTatistics:DATA?").isEmpty());
    QCOMPARE(bench.js("AccuracyMeasurement.noise.traces().length").toInt(), 0);
    QVERIFY(!bench.engine.shown);
}

// Worked for the first row: 1e-6 is -120 dB, and 100 Hz takes off 20 dB more, which gives -140.
// The dB row starts at -90 and loses 30 dB for 1 kHz. Zero has no logarithm, as a level or as a
// bandwidth, so both cases must give NaN rather than an infinite level.
void tst_AccuracyMeasurementNoiseFloor::noiseFloorNormalisation_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    QTest::newRow("linear 1e-6 at 100 Hz") << "NoiseFloorTest.normalise(1e-6, 'MLIN', 100)" << "-140.000000";
    QTest::newRow("linear 1e-5 at 10 Hz") << "NoiseFloorTest.normalise(1e-5, 'MLIN', 10)" << "-110.000000";
    QTest::newRow("dB -90 at 1 kHz") << "NoiseFloorTest.normalise(-90, 'MLOG', 1000)" << "-120.000000";
    QTest::newRow("linear zero: no level") << "NoiseFloorTest.normalise(0, 'MLIN', 10)" << "NaN";
    QTest::newRow("no IF bandwidth: no level") << "NoiseFloorTest.normalise(-90, 'MLOG', 0)" << "NaN";
}

void tst_AccuracyMeasurementNoiseFloor::noiseFloorNormalisation()
{
    QFETCH(QString, call);
    QFETCH(QString, expected);
    PageBench bench;
    bench.open(item(kAm));
    // NaN is turned into text, and numbers are cut to six decimals, so that the comparison is
    // between strings and rounding in the last binary digits does not matter.
    QCOMPARE(bench.js(QStringLiteral("(function (v) { return isNaN(v) ? 'NaN' : v.toFixed(6); })(%1)").arg(call)).toString(),
             expected);
}

void tst_AccuracyMeasurementNoiseFloor::savedReportRebuildsWithoutTraffic_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("two ports") << kAm;
    QTest::newRow("one port") << kPavo;
}

// Both calibrations taken and kept; the report reopened read-only with the analyzer gone
// gives the same table, plots and verdict without a command.
void tst_AccuracyMeasurementNoiseFloor::savedReportRebuildsWithoutTraffic()
{
    QFETCH(QString, family);
    const bool pavo = family == kPavo;
    SimOptions options;
    options.portCount = pavo ? 1 : 2;
    QDomDocument saved;
    QStringList rowsLive;
    // The live results are declared outside the block because the live bench is destroyed at its
    // end, before the second one is built.
    QStringList seriesLive;
    {
        PageBench bench(options);
        bench.open(item(family, {{"noise_floor", QString()}, {"count_ports", pavo ? "1" : "2"},
                                 {"uncorrected_parameters/count_source_port", pavo ? "1" : "2"}}));
        bench.js("initialization()");
        bench.js("AccuracyMeasurement.wizard.runStep()");
        // The first calibration alone returns false, since the pair is incomplete; the second one
        // below returns true.
        QVERIFY(!calibrate(bench, "AccuracyMeasurement.wizard.runStep(0)"));
        // The second calibration uses another kit, set up in the simulator and then selected,
        // before the step that measures it.
        bench.control("SIM:CKIT2:RES -60");
        bench.control("SENSe1:CORRection:COLLect:CKIT 2");
        QVERIFY(calibrate(bench, "AccuracyMeasurement.wizard.runStep(1)"));
        // Series and table are filled some time after the step returns, so they are waited for;
        // the rows are copied only once the table is also in the report.
        QTRY_VERIFY(bench.js("residual.plots.directivity.seriesNames()[0]").toString() == "Port 1");
        QTRY_VERIFY(!bench.js("REPORT.GetData('initialization/resultTable') || ''").toString().isEmpty());
        bench.settle(300);
        rowsLive = bench.js("Array.prototype.map.call(document.querySelectorAll('#table_result tr'),"
                            " function (tr) { return tr.textContent; })").toStringList();
        seriesLive = bench.js("residual.plots.source_match.seriesNames()").toStringList();
        // A deep copy is needed: a QDomDocument is a handle to shared data, and a plain copy would
        // still refer to the live bench's nodes.
        saved = bench.report.document()->cloneNode(true).toDocument();
    }
    PageBench bench(options);
    bench.sim.reset();
    // The report goes in before the page loads, because the page reads its saved data while
    // loading.
    bench.report.setDocument(saved);
    bench.load(READ);
    QCOMPARE(bench.errors(), QStringList());
    QTRY_COMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#table_result tr'),"
                          " function (tr) { return tr.textContent; })").toStringList(), rowsLive);
    QCOMPARE(bench.js("residual.plots.source_match.seriesNames()").toStringList(), seriesLive);
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.js("document.querySelectorAll('#controls').length").toInt(), 0);
    QCOMPARE(bench.js("document.querySelectorAll('#calibration_kit input').length").toInt(), 0);
}

// Saved calibrations and noise levels are data: text that is not a list of numbers, or a
// name the page does not know, is not pushed.
void tst_AccuracyMeasurementNoiseFloor::savedTextIsOnlyData()
{
    // Declared before the bench, which keeps a pointer to it, so that it is destroyed after the
    // bench.
    RecordingModel model;
    PageBench bench;
    bench.model = &model;
    QString config = item(kAm);
    // Each saved list has one flaw: a string among the frequencies, a term name with path
    // characters, a term that is a script call, a text level, and a trace name with a path.
    config.replace("</config>", "</config><initialization>"
                                "<frequency>[1, 2, \"3\"]</frequency>"
                                "<ResidualParametersTest><data_calibration_1_2>{\"EDF1\": [1, 0], \"item[0]/x\": [1, 0],"
                                " \"ESF1\": \"alert(1)\"}</data_calibration_1_2></ResidualParametersTest>"
                                "<noise_floor_measurement>{\"S21\": [-120, \"x\"], \"../S12\": [1, 2]}"
                                "</noise_floor_measurement></initialization>");
    bench.open(config, READ);
    QCOMPARE(bench.errors(), QStringList());
    // One string spoils the whole frequency list, whereas noise levels are judged one by one: -120
    // for band 0 is kept although band 1 holds text.
    QVERIFY(!model.data.contains("frequency"));
    // An incomplete set of terms is no calibration.
    QVERIFY(!model.data.contains("EDF1"));
    QVERIFY(!model.data.contains("fReference"));
    QCOMPARE(model.data.value("band_0_k_transmission_Ex_S21_meas").toList(), QVariantList{-120});
    QCOMPARE(bench.js("AccuracyMeasurement.noise.traces()").toStringList(), QStringList{"S21"});
    // The kept level is shown; the band without one leaves the noise verdict open.
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelector('#table_result tr[data-key=\"id_noise_flor_band_0\"]')"
                      ".children, function (td) { return td.textContent; }).join('|')").toString(),
             QStringLiteral("1 - 150 MHz||-120.0 dBm|-100.0 dBm|pass"));
    QCOMPARE(bench.js("AccuracyMeasurement.noise.verdict()").toString(), QString());
}

void tst_AccuracyMeasurementNoiseFloor::clearTableStartsAgain()
{
    RecordingModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(kAm, {{"noise_floor", QString()}}));
    bench.js("initialization()");
    bench.js("AccuracyMeasurement.wizard.runStep()");
    // Puts the page in the state after one calibration of pair 1, with a stand-alone term set and
    // an entry in the report, so that there is something to clear without running a sweep.
    bench.js("AccuracyMeasurement.pushCalibration(1, true, {EDF: [0.1, 0]}); AccuracyMeasurement.done[1].user = true;");
    bench.js("REPORT.SetData('initialization/ResidualParametersTest/data_calibration_1_2', '{}')");
    const QVariant frequency = model.data.value("frequency");
    // 21 points are the 11 and 10 of the two calibration bands.
    QCOMPARE(frequency.toList().size(), 21);
    bench.clearCommands();

    bench.js("ClearTable()");
    // Clearing keeps the frequency list in both the model and the report, so the segments need not
    // be sent again; calibration terms, saved calibration and wizard position go back to the
    // start.
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(model.data.value("frequency"), frequency);
    QCOMPARE(model.data.value("fReference").toList(), QVariantList{false});
    QVERIFY(!model.data.contains("EDF1"));
    // Limits and kit corrections come from the configuration, not from a measurement, so the model
    // must still have them after clearing.
    QVERIFY(model.data.contains("lim_residual_directivity") && model.data.contains("c_lim_residual_load_match"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/ResidualParametersTest/data_calibration_1_2') || ''").toString(),
             QString());
    QCOMPARE(bench.js("JSON.parse(REPORT.GetData('initialization/frequency')).length").toInt(), 21);
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.current").toInt(), 0);
    QVERIFY(!bench.js("AccuracyMeasurement.pairDone(1)").toBool());
    QCOMPARE(bench.errors(), QStringList());
}

// Supplies main() and runs the private slots; the moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_AccuracyMeasurementNoiseFloor)
#include "tst_AccuracyMeasurementNoiseFloor.moc"
