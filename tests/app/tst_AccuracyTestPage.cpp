// The Accuracy Test page of the template bundle, live against the simulated analyzer: the
// configuration it accepts, how it sets up the accuracy-test computation, the one-port
// calibrations it takes and keeps, and how a reopened report comes back without traffic.
#include "AccuracyTestPageBench.h"

#include <QtTest>

class tst_AccuracyTestPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void modelSetUpOrder();
    void flagsAndKinds_data();
    void flagsAndKinds();
    void calibrationsOfThePorts();
    void calibrationOfAnotherPortIsNotTaken();
    void cancelledCalibrationKeepsNothing();
    void adapterCalibrationsFromRawStandards();
    void stepsStayLocked();
    void reopenedReportPushesWithoutCommands();
    void clearTableRestartsTheWizard();
    void slotUpdatePushesTheUserKit();
    void demoRunsWithoutAnalyzer_data();
    void demoRunsWithoutAnalyzer();
    void russianTexts();
    void readAndPrintViews_data();
    void readAndPrintViews();
    void shippedSkeletonItemIsAccepted();
};

void tst_AccuracyTestPage::configurationErrorsSendNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text"); // null: removed
    QTest::addColumn<int>("code");

    const QString removed;
    QTest::newRow("dev_type missing") << "dev_type" << removed << -1;
    QTest::newRow("dev_type unknown") << "dev_type" << "3" << -1;
    QTest::newRow("count_ports beyond four") << "count_ports" << "5" << -2;
    QTest::newRow("count_ports command") << "count_ports" << "2;*RST" << -2;
    QTest::newRow("selected port beyond count") << "selected_ports" << "1,3" << -3;
    QTest::newRow("selected port repeated") << "selected_ports" << "1,1" << -3;
    QTest::newRow("second port not a port") << "second_selected_port" << "2;:SYST:PRES" << -3;
    QTest::newRow("band MHz with a command") << "measurement/band[0]/MHz" << "1,100;*RST" << -4;
    QTest::newRow("band points") << "measurement/band[1]/count_points" << "0" << -4;
    QTest::newRow("no bands") << "measurement" << removed << -4;
    QTest::newRow("calibration ifbw") << "measurement/band[0]/calibration/ifbw" << removed << -5;
    QTest::newRow("calibration power") << "measurement/band[1]/calibration/power" << "max" << -5;
    QTest::newRow("thru max power") << "measurement/band[0]/thru/max_power/power" << removed << -6;
    QTest::newRow("attenuator ifbw") << "measurement/band[1]/attenuator[1]/ifbw" << "-1" << -7;
    QTest::newRow("uncorrected limits") << "calculation/uncorrected/load_match" << "[[1,300]]" << -8;
    QTest::newRow("stability limits") << "calculation/stabilities/reflection" << "[[1,300,-1]]" << -8;
    QTest::newRow("compression limits") << "calculation/compression/transmission" << removed << -8;
    QTest::newRow("reflection_low_limit") << "reflection_low_limit" << "low" << -9;
    QTest::newRow("attenuator bands") << "calculation/attenuators/attenuator[0]/transmission" << "[[300,1]]" << -10;
    QTest::newRow("short bands") << "calculation/shorts/short[0]/bands" << "x" << -11;
    QTest::newRow("short for compression") << "num_short_for_compression" << "1" << -11;
}

void tst_AccuracyTestPage::configurationErrorsSendNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(int, code);

    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item({{path, text}}));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    QVERIFY(bench.js("document.querySelectorAll('#controls button').length === 0").toBool());
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.names(), QStringList());
}

// The first calibration gives the grid; the computation is then set up once, in order.
void tst_AccuracyTestPage::modelSetUpOrder()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    QVERIFY(bench.started);
    bench.open(item());
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(model.names(), QStringList());

    QVERIFY(runStep(bench));
    QVERIFY(runStep(bench));
    QCOMPARE(bench.errors(), QStringList());

    QStringList names = model.names();
    names.removeDuplicates();
    QCOMPARE(names, (QStringList{"setFrequency", "setReflectionLowLimit", "setResidualParameters",
                                 "setBaseCalibrationKit", "setUncertaintiesData", "init", "regObserver", "setLimit",
                                 "clear", "setCalibration", "update"}));
    QCOMPARE(model.callsOf("init").size(), 1);
    QCOMPARE(model.callsOf("setCalibration").size(), 2);
    // Grid in MHz, the calibration segments' points.
    const QVariantList grid = model.callsOf("setFrequency").value(0).args.value(0).toList();
    QCOMPARE(grid.size(), kPoints);
    QCOMPARE(grid.first().toDouble(), 1.0);
    QCOMPARE(grid.last().toDouble(), 300.0);
    QCOMPARE(model.callsOf("setReflectionLowLimit").value(0).args.value(0).toDouble(), -30.0);
    // The device's residual data file: rows of twelve.
    const QVariantList residual = model.callsOf("setResidualParameters").value(0).args.value(0).toList();
    QVERIFY(!residual.isEmpty());
    QCOMPARE(residual.size() % 12, 0);
    // The reference kit: five [start, stop, value] tables, directivity of its first band first.
    const QVariantList kit = model.callsOf("setBaseCalibrationKit").value(0).args;
    QCOMPARE(kit.size(), 5);
    QCOMPARE(kit.value(0).toList().mid(0, 3), (QVariantList{0, 3000, 52}));
    QCOMPARE(kit.value(4).toList().mid(0, 3), (QVariantList{0, 3000, 0.03}));
    QCOMPARE(model.firstArguments("setUncertaintiesData"),
             (QStringList{"cal_kit", "attenuator", "freq_counter", "power_meter", "short", "isolation", "ambient_r",
                          "ambient_t", "sys_rep", "con_rep_r", "con_rep_t", "linearity", "cable", "trace_noise"}));
    for (const auto& call : model.callsOf("setUncertaintiesData"))
        QVERIFY2(!call.args.value(1).toList().isEmpty(), qPrintable(call.args.value(0).toString()));
    // Kind 2, two ports, no adapter, two attenuators (the second one judges the low
    // reflection), stabilities, compression, one short used for compression.
    QCOMPARE(model.callsOf("init").value(0).args, (QVariantList{2, 2, false, 2, 1, true, true, 1, 0}));

    const QStringList limits = [&] {
        QStringList list;
        for (const auto& call : model.callsOf("setLimit"))
            list << call.args.value(0).toString() + ':' + call.args.value(1).toString();
        return list;
    }();
    QCOMPARE(limits, (QStringList{"uncorrected:ED", "uncorrected:ES", "uncorrected:EL", "stabilities:eED",
                                  "stabilities:eES", "stabilities:eEL", "stabilities:eER", "stabilities:eET",
                                  "compression:transmission", "compression:reflection", "transmission:0",
                                  "transmission:1", "low_reflection:1", "high_reflection:0"}));
    // An attenuator's measured settings per band: start, stop, points, power, IF bandwidth.
    QCOMPARE(model.callsOf("setLimit").value(11).args.value(3).toList(),
             (QVariantList{1, 100, 6, -3, 30, 200, 300, 5, -3, 30}));
    QCOMPARE(model.callsOf("setLimit").value(1).args.value(2).toList(), (QVariantList{1, 300, -15}));
    QCOMPARE(model.callsOf("setLimit").value(6).args.value(2).toList(), (QVariantList{1, 300, -0.05, 0.05}));

    // Set-up ends with clear, before the first calibration's terms.
    const QStringList all = model.names();
    QCOMPARE(all.indexOf("clear"), all.lastIndexOf("clear"));
    QVERIFY(all.indexOf("clear") < all.indexOf("setCalibration"));
    QVERIFY(all.lastIndexOf("setLimit") < all.indexOf("clear"));
}

void tst_AccuracyTestPage::flagsAndKinds_data()
{
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QVariantList>("init");
    QTest::addColumn<QStringList>("observers"); // besides the attenuators', shorts' and table's
    QTest::addColumn<int>("transmissionPlots");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QStringList>("steps");

    const QStringList uncorrected{"uncorrected_directivity", "uncorrected_source_match", "uncorrected_load_match"};
    const QStringList stabilities{"stabilities_directivity", "stabilities_source_match", "stabilities_load_match",
                                  "stabilities_reflection_tracking", "stabilities_transmission_tracking"};
    const QStringList compression{"compression_reflection", "compression_transmission"};
    const QStringList uncorrectedLimits{"uncorrected:ED", "uncorrected:ES", "uncorrected:EL"};
    const QStringList stabilityLimits{"stabilities:eED", "stabilities:eES", "stabilities:eEL", "stabilities:eER",
                                      "stabilities:eET"};
    const QStringList compressionLimits{"compression:transmission", "compression:reflection"};
    const QStringList devices{"transmission:0", "transmission:1", "low_reflection:1", "high_reflection:0"};

    QTest::newRow("two ports, all blocks")
        << Changes{} << QVariantList{2, 2, false, 2, 1, true, true, 1, 0} << uncorrected + stabilities + compression
        << 8 << uncorrectedLimits + stabilityLimits + compressionLimits + devices
        << QStringList{"1:0", "1:1", "2:0", "2:1"};
    QTest::newRow("without stabilities")
        << Changes{{"stabilities_enabled", "false"}} << QVariantList{2, 2, false, 2, 1, false, true, 1, 0}
        << uncorrected + compression << 8 << uncorrectedLimits + compressionLimits + devices
        << QStringList{"1:1", "2:1"};
    QTest::newRow("without stabilities and compression")
        << Changes{{"stabilities_enabled", "false"}, {"compression_enabled", "0"}}
        << QVariantList{2, 2, false, 2, 1, false, false, 1, 0} << uncorrected << 8 << uncorrectedLimits + devices
        << QStringList{"1:1", "2:1"};
    QStringList kxStabilities = stabilities;
    kxStabilities.removeAll("stabilities_load_match");
    QStringList kxLimits = stabilityLimits;
    kxLimits.removeAll("stabilities:eEL");
    QTest::newRow("one path (KX)")
        << Changes{{"dev_type", "1"}, {"count_ports", "2"}} << QVariantList{1, 1, false, 2, 1, true, true, 1, 0}
        << uncorrected + kxStabilities + compression << 4 << uncorrectedLimits + kxLimits + compressionLimits + devices
        << QStringList{"1:0", "1:1"};
    QTest::newRow("one path (KX) through adapters")
        << Changes{{"dev_type", "1"}, {"count_ports", "2"}, {"adapter", "true"}}
        << QVariantList{1, 1, true, 2, 1, true, true, 1, 0} << uncorrected + kxStabilities + compression << 4
        << uncorrectedLimits + kxLimits + compressionLimits + devices << QStringList{"1:0", "1:1"};
    QTest::newRow("Marlow 210 measures two ports")
        << Changes{{"dev_type", "5"}, {"adapter", "true"}} << QVariantList{5, 2, true, 2, 1, true, true, 1, 0}
        << uncorrected + stabilities + compression << 8 << uncorrectedLimits + stabilityLimits + compressionLimits + devices
        << QStringList{"1:0", "1:1", "2:0", "2:1"};
    QTest::newRow("four ports, ports 3 and 4")
        << Changes{{"dev_type", "4"}, {"count_ports", "4"}, {"selected_ports", "3,4"}}
        << QVariantList{4, 4, false, 2, 1, true, true, 1, 0} << uncorrected + stabilities + compression << 8
        << uncorrectedLimits + stabilityLimits + compressionLimits + devices << QStringList{"3:0", "3:1", "4:0", "4:1"};
}

// A saved grid sets the computation up at once (no analyzer needed): the blocks, plots and
// limits follow the kind and the flags.
void tst_AccuracyTestPage::flagsAndKinds()
{
    QFETCH(Changes, changes);
    QFETCH(QVariantList, init);
    QFETCH(QStringList, observers);
    QFETCH(int, transmissionPlots);
    QFETCH(QStringList, limits);
    QFETCH(QStringList, steps);

    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(changes, {{"freq_list", frequencyJson()}}));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(), QString());
    QCOMPARE(model.callsOf("init").value(0).args, init);

    QStringList registered = model.firstArguments("regObserver");
    QStringList transmission = registered.filter(QRegularExpression("^attenuation_transmission_atten_"));
    QCOMPARE(transmission.size(), transmissionPlots);
    if (transmissionPlots == 4)
        QCOMPARE(transmission.filter("_S12_").size(), 0);
    for (const QString& name : transmission)
        registered.removeAll(name);
    const QStringList expected = observers + QStringList{"attenuation_reflection_mg", "attenuation_reflection_ph",
                                                         "high_reflection_shotr_0_mg", "high_reflection_shotr_0_ph",
                                                         "table_result", "table_result"};
    QCOMPARE(registered, expected);
    // Every plot is a page object of its own, the table registered with its rows.
    for (const auto& call : model.callsOf("regObserver")) {
        if (call.args.value(0) != "table_result")
            QCOMPARE(call.args.value(1).toString(), "at_plots." + call.args.value(0).toString());
    }
    int tables = 0;
    for (const auto& call : model.callsOf("regObserver")) {
        if (call.args.value(1) == "table_result") {
            QCOMPARE(call.args.value(2).toMap().keys(), QStringList{"string_res"});
            ++tables;
        }
    }
    QCOMPARE(tables, 1);

    QStringList set;
    for (const auto& call : model.callsOf("setLimit"))
        set << call.args.value(0).toString() + ':' + call.args.value(1).toString();
    QCOMPARE(set, limits);

    const QStringList offered = bench.js("AccuracyTest.calibrations(AccuracyTest.config).map(function (c) {"
                                         "  return c[0] + ':' + c[1]; })").toStringList();
    QCOMPARE(offered, steps);
    // The calibrations, then the thru and the receivers of the pair (a one-path analyzer has
    // neither),
    const bool onePath = init.value(0).toInt() == 1;
    // then per attenuator and per short and port (a one-path analyzer: its cable and its
    // receiver port's match, and the short on its one port). Through an adapter each port's
    // adapter file comes first (a one-path analyzer's receiver port has one too).
    const int adapters = changes.value("adapter") == "true" ? 2 : 0;
    QCOMPARE(bench.js("AccuracyTest.wizard.steps.length").toInt(),
             adapters + steps.size() + (onePath ? 2 + 2 + 1 : 2 + 2 + 2));
    QCOMPARE(bench.commands(), QStringList());
}

// Each calibration: the SOLT1 collection on its port, polls every 100 ms until the analyzer
// has a SOLT1 calibration of that port, then the grid and ED, ES, ER of the port.
void tst_AccuracyTestPage::calibrationsOfThePorts()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item());
    bench.clearCommands();

    QVERIFY(runStep(bench));
    QStringList sent = bench.commands();
    QStringList collect = commandsFrom(sent, "SENSe1:CORRection:COLLect:METHod:SOLT1");
    QCOMPARE(collect.value(0), QStringLiteral("SENSe1:CORRection:COLLect:METHod:SOLT1 1"));
    QVERIFY(sent.contains("SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,1000000,100000000,6,1000,-5,200000000,300000000,5,500,0"));
    QVERIFY(bench.engine.sleeps.size() >= 1);
    for (int pause : bench.engine.sleeps)
        QCOMPARE(pause, 100);
    const QStringList reads = commandsFrom(collect, "SENSe1:CORRection:TYPE1?").mid(1);
    QCOMPARE(reads, (QStringList{"SENSe1:FREQuency:DATA?", "SENSe1:CORRection:COEFficient? ED,1,1",
                                 "SENSe1:CORRection:COEFficient? ES,1,1", "SENSe1:CORRection:COEFficient? ER,1,1"}));

    // Then number 1 of port 1, and both of port 2.
    QVERIFY(runStep(bench));
    bench.clearCommands();
    QVERIFY(runStep(bench));
    QCOMPARE(commandsFrom(bench.commands(), "SENSe1:CORRection:COLLect:METHod:SOLT1").value(0),
             QStringLiteral("SENSe1:CORRection:COLLect:METHod:SOLT1 2"));
    QVERIFY(bench.commands().contains("SENSe1:CORRection:COEFficient? ER,2,2"));
    QVERIFY(runStep(bench));
    QCOMPARE(bench.errors(), QStringList());

    const auto calibrations = model.callsOf("setCalibration");
    QCOMPARE(calibrations.size(), 4);
    QStringList keys;
    for (const auto& call : calibrations) {
        keys << call.args.value(0).toString() + ':' + call.args.value(1).toString();
        for (int t = 2; t < 5; ++t)
            QCOMPARE(call.args.value(t).toList().size(), 2 * kPoints);
    }
    // The computation counts ports from 0.
    QCOMPARE(keys, (QStringList{"0:0", "0:1", "1:0", "1:1"}));
    QCOMPARE(model.callsOf("update").size(), 4);

    // The grid and every calibration are in the report.
    const QJsonArray grid = QJsonDocument::fromJson(
        bench.js("REPORT.GetData('initialization/result/freq_list')").toString().toUtf8()).array();
    QCOMPARE(grid.size(), kPoints);
    QCOMPARE(grid.at(kPoints - 1).toDouble(), 300.0);
    const QJsonObject saved = QJsonDocument::fromJson(
        bench.js("REPORT.GetData('initialization/result/calibration_2_1')").toString().toUtf8()).object();
    QCOMPARE(saved.value("ES").toArray().toVariantList(), calibrations.value(3).args.value(3).toList());
}

// A SOLT1 calibration of the other port is not the one asked for: the page waits on.
void tst_AccuracyTestPage::calibrationOfAnotherPortIsNotTaken()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item());
    bench.clearCommands();
    bench.controlWhenSent("SENSe1:CORRection:COLLect:METHod:SOLT1 1", "SIM:CAL:COMP SOLT1,2");
    // The right one follows only after the page has switched the wrong one off.
    bench.controlWhenSent("SENSe1:CORRection:STATe 0", "SIM:CAL:COMP SOLT1,1");
    QVERIFY(runStep(bench, QByteArray()));
    const QStringList sent = bench.commands();
    QVERIFY(sent.count("SENSe1:CORRection:TYPE1?") >= 2);
    const auto calibrations = model.callsOf("setCalibration");
    QCOMPARE(calibrations.size(), 1);
    QCOMPARE(calibrations.value(0).args.value(0).toInt(), 0);
    QVERIFY(sent.contains("SENSe1:CORRection:COEFficient? ED,1,1"));
    QVERIFY(!sent.contains("SENSe1:CORRection:COEFficient? ED,2,2"));
}

// The operator closes the message window: nothing is kept or pushed, the step stays.
void tst_AccuracyTestPage::cancelledCalibrationKeepsNothing()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item());
    QTimer::singleShot(400, &bench.engine, &PageEngine::reject);
    QVERIFY(!runStep(bench, QByteArray()));
    QCOMPARE(model.names(), QStringList());
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/freq_list') || ''").toString(), QString());
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 0);

    // Terms of zeros are refused with a message, equally without a trace.
    bench.control("SIM:FAULt:ZTERms 1");
    QVERIFY(!runStep(bench));
    QCOMPARE(model.names(), QStringList());
    QVERIFY(bench.engine.messages.last().contains("Measurement data has zeros"));
}

// Reopened, the saved grid and calibrations go to the computation again in wizard order and
// the wizard continues after them; nothing is sent.
// Through an adapter: each port's adapter file first, then calibrations that the page makes
// from the raw reflections of an open, a short and a load; the adapters reach the computation
// once it is set up, ahead of the calibrations they are taken out of.
void tst_AccuracyTestPage::adapterCalibrationsFromRawStandards()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item({{"adapter", "true"}, {"stabilities_enabled", "false"}}));
    ScriptedFiles files;
    QTemporaryDir dir;
    files.answer = writeDefinition(dir.path() + "/adapter.s2p", 0.2, true);
    const auto run = [&](int button) {
        const bool ok = bench.js(QStringLiteral("AccuracyTest.wizard.runStep(%1)").arg(button)).toBool();
        bench.settle();
        return ok;
    };
    QVERIFY(run(0));
    QVERIFY(run(0));
    QCOMPARE(files.calls.size(), 2);
    QVERIFY(model.callsOf("setLoadAdapter").isEmpty());
    QCOMPARE(bench.engine.commandsSent, 0);

    // The calibration step of port 1 is done with the last of its three standards.
    bench.clearCommands();
    bench.control("SIM:DUT:PORT 1,OPEN");
    QVERIFY(!run(0));
    bench.control("SIM:DUT:PORT 1,SHORt");
    QVERIFY(!run(1));
    QVERIFY(model.callsOf("setCalibration").isEmpty());
    bench.control("SIM:DUT:PORT 1,LOAD");
    QVERIFY(run(2));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 3);
    const QStringList sent = bench.commands();
    QVERIFY(sent.filter("COLLect:METHod").isEmpty());
    QCOMPARE(sent.filter("PARameter1:DEFine S11").size(), 3);
    QCOMPARE(sent.filter("FORMat SCOMplex").size(), 3);
    QVERIFY(sent.contains("SYSTem:CORRection:STATe 0"));

    QStringList order = model.names();
    order.erase(std::remove_if(order.begin(), order.end(),
                               [](const QString& n) { return n != "clear" && n != "setLoadAdapter" && n != "setCalibration"; }),
                order.end());
    QCOMPARE(order, (QStringList{"clear", "setLoadAdapter", "setLoadAdapter", "setCalibration"}));
    QCOMPARE(model.firstArguments("setLoadAdapter"), (QStringList{"0", "1"}));
    // Real and imaginary parts of the file: |S21| of 0.2 dB, S11 0.01.
    const QVariantList adapter = model.callsOf("setLoadAdapter").value(0).args;
    QCOMPARE(adapter.value(2).toList().value(3).toDouble(), 0.01);
    const double re = adapter.value(4).toList().value(3).toDouble(), im = adapter.value(5).toList().value(3).toDouble();
    QVERIFY(std::abs(std::hypot(re, im) - std::pow(10.0, -0.2 / 20)) < 1e-9);

    // The terms made from the standards are the port's own within what the open's fringing
    // and the short's inductance leave.
    const QVariantList calibration = model.callsOf("setCalibration").value(0).args;
    QCOMPARE(calibration.mid(0, 2), (QVariantList{0, 1}));
    const QVariantMap truth = trueTerms(bench);
    const QStringList names{"EDF", "ESF", "ERF"};
    for (int t = 0; t < 3; ++t) {
        const QVariantList made = calibration.value(2 + t).toList();
        const QVariantList real = truth.value(names.at(t)).toList();
        QCOMPARE(made.size(), 2 * kPoints);
        QCOMPARE(real.size(), 2 * kPoints);
        for (int k = 0; k < kPoints; ++k) {
            const std::complex<double> a(made.value(2 * k).toDouble(), made.value(2 * k + 1).toDouble());
            const std::complex<double> b(real.value(2 * k).toDouble(), real.value(2 * k + 1).toDouble());
            QVERIFY2(std::abs(a - b) < 0.01, qPrintable(QStringLiteral("%1 at %2: %3").arg(names.at(t)).arg(k)
                                                          .arg(std::abs(a - b))));
        }
    }

    // Reopened: adapters, then the calibration, with nothing sent.
    reopenWithoutAnalyzer(bench, model);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.firstArguments("setLoadAdapter"), (QStringList{"0", "1"}));
    QCOMPARE(model.callsOf("setCalibration").value(0).args, calibration);
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 3);
}

void tst_AccuracyTestPage::stepsStayLocked()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item());
    bench.js("AccuracyTest.wizard.selector.choose(2)");
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 0);
    QVERIFY(runStep(bench));
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 1);
    // Back to a done step and forward again to the open one, not beyond.
    bench.js("AccuracyTest.wizard.selector.choose(0)");
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 0);
    bench.js("AccuracyTest.wizard.selector.choose(3)");
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 0);
    bench.js("AccuracyTest.wizard.selector.choose(1)");
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 1);
}

void tst_AccuracyTestPage::reopenedReportPushesWithoutCommands()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item());
    QVERIFY(runStep(bench));
    QVERIFY(runStep(bench));
    const QVariantList first = model.callsOf("setCalibration").value(1).args;

    model.calls.clear();
    bench.sim.reset(); // the analyzer is gone
    bench.engine.commandsSent = 0;
    bench.load(EDIT);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.callsOf("init").size(), 1);
    QCOMPARE(model.callsOf("setCalibration").size(), 2);
    QCOMPARE(model.callsOf("setCalibration").value(1).args, first);
    QCOMPARE(model.names().last(), QStringLiteral("update"));
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 2);

    // Saved text that is no terms list stops the restore at that step.
    bench.js("REPORT.SetData('initialization/result/calibration_1_1', '{\"ED\": \"alert(1)\"}')");
    model.calls.clear();
    bench.load(EDIT);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(model.callsOf("setCalibration").size(), 1);
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 1);

    // The read view shows the same without a wizard.
    model.calls.clear();
    bench.load(READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(model.callsOf("setCalibration").size(), 1);
    QVERIFY(bench.js("document.getElementById('controls') === null").toBool());
    QCOMPARE(bench.engine.commandsSent, 0);
}

void tst_AccuracyTestPage::clearTableRestartsTheWizard()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item());
    QVERIFY(runStep(bench));
    model.calls.clear();
    bench.js("ClearTable()");
    QCOMPARE(model.names(), QStringList{"clear"});
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 0);
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/calibration_1_0') || ''").toString(), QString());
    bench.js("AccuracyTest.wizard.selector.choose(1)");
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 0);

    // Run again after the clearing: the report reopens and prints with the new run's steps.
    QVERIFY(runStep(bench));
    QVERIFY(runStep(bench));
    const QVariantList second = model.callsOf("setCalibration").value(1).args;
    bench.sim.reset();
    for (int printMode : {-1, 0}) {
        model.calls.clear();
        bench.load(printMode < 0 ? READ : PRINT, qMax(0, printMode));
        QCOMPARE(bench.errors(), QStringList());
        QCOMPARE(model.callsOf("setCalibration").size(), 2);
        QCOMPARE(model.callsOf("setCalibration").value(1).args, second);
    }
    QVERIFY(bench.js("isPrinted()").toBool());
    QVERIFY(bench.page->isPrintReady());
}

void tst_AccuracyTestPage::slotUpdatePushesTheUserKit()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item());
    bench.js("SlotUpdate()");
    QCOMPARE(model.names(), QStringList()); // not set up yet

    bench.open(item({}, {{"freq_list", frequencyJson()}}));
    model.calls.clear();
    bench.js("SlotUpdate()");
    QCOMPARE(model.names(), (QStringList{"setCalibrationKit", "update"}));
    QCOMPARE(model.calls.value(0).args.value(1).toList().mid(0, 3), (QVariantList{0, 3000, 48}));
}

// The demo steps run the wizard on canned data: nothing is sent, the computation's plots fill.
void tst_AccuracyTestPage::demoRunsWithoutAnalyzer_data()
{
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QList<int>>("buttons");   // pressed in turn
    // Calibrations, thru, receivers, both attenuators and the short on both ports.
    QTest::newRow("two ports") << Changes{{"stabilities_enabled", "false"}} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
    // Both adapters, the open, short and load of port 1, the cable, the load match, both
    // attenuators and the short.
    QTest::newRow("one path through adapters") << kOnePathAdapters << QList<int>{0, 0, 0, 1, 2, 0, 0, 0, 0, 0};
}

void tst_AccuracyTestPage::demoRunsWithoutAnalyzer()
{
    QFETCH(Changes, changes);
    QFETCH(QList<int>, buttons);
    PageBench bench;
    bench.settings->setDemo(true);
    bench.open(item(changes));
    QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_1.0/script_demo.js"));
    for (int button : buttons)
        bench.js(QStringLiteral("AccuracyTest.wizard.runStep(%1)").arg(button));
    QCOMPARE(bench.js("AccuracyTest.wizard.reached").toInt(), bench.js("AccuracyTest.wizard.steps.length").toInt());
    bench.settle(300);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QTRY_VERIFY(bench.js("at_plots.uncorrected_directivity.seriesNames().length").toInt() > 0);
    // The computation judges the rows the page registered.
    QTRY_VERIFY(bench.js("document.querySelectorAll('#table_result td.pass, #table_result td.fail').length").toInt() > 0);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_AccuracyTestPage::russianTexts()
{
    PageBench bench;
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.open(item());
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.js("AccuracyTest.wizard.buttons[0].textContent").toString(), QStringLiteral("Калибровка"));
    QCOMPARE(bench.js("AccuracyTest.wizard.steps[4].title").toString(), QStringLiteral("Кабель"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_AccuracyTestPage::readAndPrintViews_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("printMode");
    QTest::newRow("read") << int(READ) << 0;
    QTest::newRow("base print") << int(PRINT) << 0;
    QTest::newRow("halvern certificate") << int(PRINT) << int(Helpers::HALVERN_CERT_PRINT);
    QTest::newRow("factory certificate") << int(PRINT) << int(Helpers::FACTORY_CERT_PRINT);
    QTest::newRow("instruction") << int(PRINT) << int(Helpers::BASE_INSTR);
}

// Views of a report with a saved grid: the plots are there, print views say they are
// printed and ready, the instruction page holds the configuration table's element.
void tst_AccuracyTestPage::readAndPrintViews()
{
    QFETCH(int, mode);
    QFETCH(int, printMode);
    PageBench bench;
    bench.open(item({}, {{"freq_list", frequencyJson()}}), VNATemplateMode(mode), printMode);
    QCOMPARE(bench.errors(), QStringList());
    if (printMode == Helpers::BASE_INSTR) {
        QVERIFY(bench.js("document.getElementById('config_table') !== null").toBool());
        QVERIFY(bench.page->isPrintReady());
        return;
    }
    QVERIFY(bench.js("document.querySelectorAll('#plots .plot').length").toInt() > 10);
    QVERIFY(bench.js("document.getElementById('controls') === null").toBool());
    if (mode == PRINT) {
        QVERIFY(bench.js("isPrinted()").toBool());
        QVERIFY(bench.page->isPrintReady());
    }
    QCOMPARE(bench.commands(), QStringList());
}

// The test's item in the analyzer's test skeleton opens with its wizard: two calibrations of
// each port, thru, receivers, the attenuator and the short on both ports.
void tst_AccuracyTestPage::shippedSkeletonItemIsAccepted()
{
    QFile file(TESSARA_SOURCE_DIR "/devices/ZN1103/TEST.orf");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument skeleton;
    QVERIFY(skeleton.setContent(&file));
    QDomElement shipped = skeleton.documentElement().firstChildElement("item");
    while (!shipped.isNull() && shipped.attribute("name_template") != "Accuracy Test")
        shipped = shipped.nextSiblingElement("item");
    QVERIFY(!shipped.isNull());
    QString text;
    QTextStream stream(&text);
    shipped.save(stream, -1);

    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(text);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(), QString());
    QCOMPARE(bench.js("AccuracyTest.wizard.steps.length").toInt(), 4 + 2 + 1 + 2);
    QCOMPARE(bench.js("AccuracyTest.config.calibrationSegments.points").toInt(), 101);
    QCOMPARE(bench.commands(), QStringList());
}

QTEST_MAIN(tst_AccuracyTestPage)
#include "tst_AccuracyTestPage.moc"
