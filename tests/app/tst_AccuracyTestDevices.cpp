// The Accuracy Test page's steps after the calibrations, live against the simulated analyzer:
// thru and receivers, the calibration written into the analyzer, attenuators, shorts, and the
// result table and verdict.
#include "AccuracyTestPageBench.h"

#include <QJsonObject>
#include <QtTest>

class tst_AccuracyTestDevices : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void thruAndReceiversOfThePair();
    void calibrationWriteAndAttenuator();
    void refusedCalibrationKeepsEarlierData_data();
    void refusedCalibrationKeepsEarlierData();
    void shortsAtBaseAndMaximumPower();
    void onePathLoadMatchInDecibels();
    void onePathLoadMatchThroughAdapters();
    void refusedOnePortCalibrationKeepsEarlierMatch();
    void resultTableAndVerdict_data();
    void resultTableAndVerdict();
    void resultRowsCarryUnitsLimitsAndTitles();
    void attenuatorDefinitions_data();
    void attenuatorDefinitions();
};

// After the calibrations the thru: four complex traces at the base power, S12 and S21 again
// at the maximum power; then the reference receivers of both ports with each port driving.
// Both pushed for both ports and kept.
void tst_AccuracyTestDevices::thruAndReceiversOfThePair()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item({{"stabilities_enabled", "false"}}));
    QVERIFY(runStep(bench));
    QVERIFY(runStep(bench));
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 2);
    bench.control("SIM:DUT:PAIR 1,2,THRU");
    bench.clearCommands();
    model.calls.clear();
    QVERIFY(runStep(bench, QByteArray()));
    QCOMPARE(bench.errors(), QStringList());

    const QStringList sent = bench.commands();
    QVERIFY(sent.contains("SENSe1:CORRection:STATe 0"));
    const QStringList base = commandsFrom(sent, "SENSe1:SEGMent:DATA");
    QCOMPARE(base.value(0), QStringLiteral("SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,1000000,100000000,6,100,-10,"
                                           "200000000,300000000,5,100,-10"));
    QCOMPARE(base.mid(1, 5), (QStringList{"CALCulate1:PARameter:COUNt 4", "CALCulate1:PARameter1:DEFine S11",
                                          "CALCulate1:PARameter2:DEFine S12", "CALCulate1:PARameter3:DEFine S22",
                                          "CALCulate1:PARameter4:DEFine S21"}));
    QCOMPARE(base.filter("FORMat SCOMplex").size(), 6); // four traces, then two
    const QStringList max = commandsFrom(base.mid(1), "SENSe1:SEGMent:DATA");
    QVERIFY(max.value(0).endsWith(",6,100,5,200000000,300000000,5,100,5"));
    QCOMPARE(max.mid(1, 3), (QStringList{"CALCulate1:PARameter:COUNt 2", "CALCulate1:PARameter1:DEFine S12",
                                         "CALCulate1:PARameter2:DEFine S21"}));
    QCOMPARE(max.filter("FDATa?").size(), 2);
    QCOMPARE(base.filter("FDATa?").size(), 6);

    const auto thru = model.callsOf("setThru");
    QCOMPARE(thru.size(), 2);
    QCOMPARE(thru.value(0).args.value(0).toInt(), 0);
    QCOMPARE(thru.value(1).args.value(0).toInt(), 1);
    for (const auto& call : thru) {
        for (int t = 1; t < 4; ++t)
            QCOMPARE(call.args.value(t).toList().size(), 2 * kPoints);
    }
    // A thru transmits: |S21| near one, its reflection far below.
    const QVariantList s21 = thru.value(0).args.value(2).toList();
    const QVariantList s11 = thru.value(0).args.value(1).toList();
    QVERIFY(std::hypot(s21.value(0).toDouble(), s21.value(1).toDouble()) > 0.5);
    QVERIFY(std::hypot(s11.value(0).toDouble(), s11.value(1).toDouble()) < 0.5);
    QCOMPARE(model.names().last(), QStringLiteral("update"));


    bench.clearCommands();
    model.calls.clear();
    QVERIFY(runStep(bench, QByteArray()));
    QCOMPARE(bench.errors(), QStringList());
    const QStringList receivers = commandsFrom(bench.commands(), "CALCulate1:PARameter:COUNt 4");
    QCOMPARE(receivers.mid(1, 8), (QStringList{"CALCulate1:PARameter1:DEFine R1", "CALCulate1:PARameter1:SPORt 1",
                                              "CALCulate1:PARameter2:DEFine R1", "CALCulate1:PARameter2:SPORt 2",
                                              "CALCulate1:PARameter3:DEFine R2", "CALCulate1:PARameter3:SPORt 1",
                                              "CALCulate1:PARameter4:DEFine R2", "CALCulate1:PARameter4:SPORt 2"}));
    QCOMPARE(receivers.filter("FORMat SCOMplex").size(), 4);
    QCOMPARE(receivers.filter("FDATa?").size(), 4);
    const auto received = model.callsOf("setReceiver");
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.value(0).args.value(0).toInt(), 0);
    QCOMPARE(received.value(1).args.value(0).toInt(), 1);
    // The driving port's receiver sees the source at the base power (-10 dBm), the other port
    // what its switch sends back of the wave the thru brings it: a switch ratio well below one.
    for (const auto& call : received) {
        const QVariantList own = call.args.value(1).toList();
        const QVariantList other = call.args.value(2).toList();
        QCOMPARE(own.size(), 2 * kPoints);
        QCOMPARE(other.size(), 2 * kPoints);
        const double level = std::hypot(own.value(0).toDouble(), own.value(1).toDouble());
        QVERIFY2(std::abs(20 * std::log10(level) + 10) < 0.05, qPrintable(QString::number(level)));
        const double ratio = std::hypot(other.value(0).toDouble(), other.value(1).toDouble()) / level;
        QVERIFY2(ratio > 0.001 && ratio < 0.5, qPrintable(QString::number(ratio)));
    }

    // Reopened: calibrations, thru and receivers again, without traffic; the wizard is done.
    model.calls.clear();
    bench.clearCommands();
    bench.load(EDIT);
    QCOMPARE(model.callsOf("setThru").size(), 2);
    QCOMPARE(model.callsOf("setThru").value(0).args.value(2).toList(), s21);
    QCOMPARE(model.callsOf("setReceiver").size(), 2);
    QCOMPARE(model.callsOf("setReceiver").value(1).args, received.value(1).args);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 4);
}

// The attenuator step: the definition from the operator's file, the computation's two-port
// calibration written into the analyzer, then S11, S12, S22, S21 in dB and degrees at the
// attenuator's settings, pushed for both ports and kept; reopened, pushed again.
void tst_AccuracyTestDevices::calibrationWriteAndAttenuator()
{
    RecordingAccuracyTest model;
    PageBench bench;
    runToDevices(bench, model);
    ScriptedFiles files;
    QTemporaryDir dir;
    files.answer = writeDefinition(dir.path() + "/att20.s2p", 20, true);
    bench.control("SIM:DUT:PAIR 1,2,ATT,20,100");
    QVERIFY(runStep(bench, QByteArray()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(files.calls.size(), 1);
    QVERIFY(files.calls.first().filter.contains("*.s2p"));

    const QStringList sent = bench.commands();
    const QStringList write = commandsFrom(sent, "TRIGger:SEQuence:SOURce INT");
    QVERIFY(!write.isEmpty());
    QCOMPARE(sent.mid(0, sent.size() - write.size()).filter("FORMat MLOG").size(), 4);
    QCOMPARE(write.mid(0, 5), (QStringList{"TRIGger:SEQuence:SOURce INT", "SENSe1:CORRection:CLEar",
                                           "SENSe1:CORRection:COLLect:CLEar",
                                           "SENSe1:CORRection:COLLect:METHod:TYPE SOLT2",
                                           "SENSe1:CORRection:COEFficient:METHod:SOLT2 2,1"}));
    QStringList heads;
    for (const QString& line : write.mid(5, 10))
        heads << line.section(',', 0, 2);
    const QString data = "SENSe1:CORRection:COEFficient:DATA ";
    QCOMPARE(heads, (QStringList{data + "EL,2,1", data + "ET,2,1", data + "ES,1,1", data + "ED,1,1", data + "ER,1,1",
                                 data + "EL,1,2", data + "ET,1,2", data + "ES,2,2", data + "ED,2,2", data + "ER,2,2"}));
    QCOMPARE(write.value(5).split(',').size(), 3 + 2 * kPoints);
    QCOMPARE(write.mid(15, 2), (QStringList{"SENSe1:CORRection:COEFficient:SAVE", "SENSe1:CORRection:STATe?"}));
    // The attenuator's own settings: IF bandwidth 10 Hz, 0 dBm.
    const QStringList measure = commandsFrom(write, "SENSe1:SEGMent:DATA");
    QVERIFY(measure.value(0).endsWith(",6,10,0,200000000,300000000,5,10,0"));
    QCOMPARE(measure.filter("FORMat MLOG").size(), 4);
    QCOMPARE(measure.filter("FORMat PHASe").size(), 4);
    QCOMPARE(measure.filter("FDATa?").size(), 8);

    QCOMPARE(model.names(), (QStringList{"getTXYZCalibration", "setLoadAttenuator", "setAttenuator", "setAttenuator",
                                         "update"}));
    QCOMPARE(model.callsOf("getTXYZCalibration").value(0).args, (QVariantList{0, 1}));
    // The definition of attenuator 0 in MHz and dB: -20 dB through, -40 dB reflections.
    const QVariantList definition = model.callsOf("setLoadAttenuator").value(0).args.mid(1);
    QCOMPARE(model.callsOf("setLoadAttenuator").value(0).args.value(0).toInt(), 0);
    QCOMPARE(definition.value(0).toList().size(), 11);
    QCOMPARE(definition.value(0).toList().value(1).toDouble(), 30.5);
    QVERIFY(std::abs(definition.value(3).toList().value(4).toDouble() + 20) < 1e-6);
    QVERIFY(std::abs(definition.value(1).toList().value(4).toDouble() + 40) < 1e-6);
    // Corrected by the written calibration the simulator's attenuator reads 20 dB both ways.
    const auto attenuators = model.callsOf("setAttenuator");
    QCOMPARE(attenuators.value(0).args.mid(0, 2), (QVariantList{0, 0}));
    QCOMPARE(attenuators.value(1).args.mid(0, 2), (QVariantList{1, 0}));
    for (const auto& call : attenuators) {
        for (int t = 2; t < 6; ++t)
            QCOMPARE(call.args.value(t).toList().size(), kPoints);
        for (const QVariant& db : call.args.value(4).toList())
            QVERIFY2(std::abs(db.toDouble() + 20) < 0.05, qPrintable(db.toString()));
    }

    // Reopened with the analyzer gone: the definition and both ports pushed again, nothing sent.
    const QVariantList forward = attenuators.value(0).args;
    reopenWithoutAnalyzer(bench, model);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.callsOf("setLoadAttenuator").size(), 1);
    QCOMPARE(model.callsOf("setAttenuator").size(), 2);
    QCOMPARE(model.callsOf("setAttenuator").value(0).args, forward);
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 5);
}

void tst_AccuracyTestDevices::refusedCalibrationKeepsEarlierData_data()
{
    QTest::addColumn<QByteArray>("control");   // armed before the step
    QTest::addColumn<bool>("offered");         // the computation offers a calibration
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("written");         // the write reached the analyzer
    QTest::newRow("analyzer refuses the calibration")
        << QByteArray("SIM:FAUL:CSAV 1") << true
        << "ATTENTION!|The analyzer did not accept the full two-port calibration. Check the analyzer and repeat the step."
        << true;
    QTest::newRow("no calibration from the computation")
        << QByteArray() << false
        << "ATTENTION!|The two-port calibration is not available. Measure the thru cable and the receivers again."
        << false;
}

// A calibration that cannot be written stops the step with the message: nothing is measured,
// kept or pushed, and the step stays open.
void tst_AccuracyTestDevices::refusedCalibrationKeepsEarlierData()
{
    QFETCH(QByteArray, control);
    QFETCH(bool, offered);
    QFETCH(QString, message);
    QFETCH(bool, written);
    RecordingAccuracyTest model;
    PageBench bench;
    runToDevices(bench, model);
    if (!offered)
        model.twoPort = QVariantMap{{"error", "isEmpty"}};
    if (!control.isEmpty())
        bench.control(control);
    ScriptedFiles files;
    QTemporaryDir dir;
    files.answer = writeDefinition(dir.path() + "/att20.s2p", 20, true);
    QVERIFY(!runStep(bench, QByteArray()));
    QCOMPARE(bench.errors(), QStringList());
    QVERIFY2(bench.engine.messages.last().startsWith(message), qPrintable(bench.engine.messages.last()));
    QCOMPARE(bench.commands().contains("SENSe1:CORRection:COEFficient:SAVE"), written);
    QCOMPARE(bench.commands().filter("FDATa?"), QStringList());
    QCOMPARE(model.callsOf("setLoadAttenuator").size(), 0);
    QCOMPARE(model.callsOf("setAttenuator").size(), 0);
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/attenuator_0') || ''").toString(), QString());
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 4);
}

// A short on each port of the pair: its definition once, then corrected in dB and degrees at
// the base power and raw in Smith form at the base and the maximum power.
void tst_AccuracyTestDevices::shortsAtBaseAndMaximumPower()
{
    RecordingAccuracyTest model;
    PageBench bench;
    runToDevices(bench, model, {{"calculation/attenuators", QString()}});
    ScriptedFiles files;
    QTemporaryDir dir;
    files.answer = writeDefinition(dir.path() + "/short.s1p", 0, false);
    bench.control("SIM:DUT:PAIR 1,2,ISOLation");
    bench.control("SIM:DUT:PORT 1,OSHort,30");
    QVERIFY(runStep(bench, QByteArray()));
    bench.control("SIM:DUT:PORT 2,OSHort,30");
    QVERIFY(runStep(bench, QByteArray()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(files.calls.size(), 1);
    QVERIFY(files.calls.first().filter.contains("*.s1p"));

    const QStringList sent = bench.commands();
    // The calibration is written once, before the first short.
    QCOMPARE(sent.count("SENSe1:CORRection:COEFficient:SAVE"), 1);
    const QStringList second = commandsFrom(sent, "CALCulate1:PARameter1:DEFine S22");
    QCOMPARE(second.filter("FORMat SMITh").size(), 1);
    // After the base-power sweeps, the maximum power's.
    QCOMPARE(second.filter("SENSe1:SEGMent:DATA").size(), 1);
    QVERIFY(second.filter("SENSe1:SEGMent:DATA").value(0).endsWith(",6,100,5,200000000,300000000,5,100,5"));

    const auto shorts = model.callsOf("setShort");
    QCOMPARE(shorts.size(), 2);
    QCOMPARE(model.callsOf("setLoadShort").size(), 2);
    QCOMPARE(model.callsOf("setLoadShort").value(0).args.value(0).toInt(), 0);
    for (int port = 0; port < 2; ++port) {
        const QVariantList args = shorts.value(port).args;
        QCOMPARE(args.mid(0, 2), (QVariantList{port, 0}));
        QCOMPARE(args.value(2).toList().size(), 2 * kPoints);
        QCOMPARE(args.value(3).toList().size(), 2 * kPoints);
        // Corrected, the short reflects fully.
        for (const QVariant& db : args.value(4).toList())
            QVERIFY2(std::abs(db.toDouble()) < 0.05, qPrintable(db.toString()));
        QCOMPARE(args.value(5).toList().size(), kPoints);
    }
    QCOMPARE(bench.js("AccuracyTest.wizard.steps.length").toInt(), 6);
}

// The numbers after the term and its ports of a "COEFficient:DATA" line.
static QVariantList writtenValues(const QString& line)
{
    QVariantList values;
    for (const QString& text : line.section(',', 3).split(','))
        values << text.toDouble();
    return values;
}

// Without adapters the load match is read in dB with the analyzer's own calibration of port 1:
// nothing is written into the analyzer.
void tst_AccuracyTestDevices::onePathLoadMatchInDecibels()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    Changes changes = kOnePathAdapters;
    changes.remove("adapter");
    bench.open(item(changes));
    QVERIFY(runStep(bench));
    bench.control("SIM:DUT:PAIR 1,2,THRU,0,0");
    QVERIFY(runStep(bench, QByteArray()));
    model.calls.clear();
    bench.clearCommands();
    QVERIFY(runStep(bench, QByteArray()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.commands().filter("COEFficient"), QStringList());
    QCOMPARE(bench.commands().filter("FORMat").join(','), QStringLiteral("CALCulate1:SELected:FORMat MLOG"));
    QCOMPARE(model.names(), (QStringList{"setS11_ELF_for_KX", "update"}));
    const QVariantList match = model.callsOf("setS11_ELF_for_KX").value(0).args.value(0).toList();
    const QVariantList truth = trueTerms(bench).value("ELF").toList();
    QCOMPARE(match.size(), kPoints);
    // Port 2's own match within what the calibration's residual leaves (tenths of a dB).
    for (int k = 0; k < kPoints; ++k) {
        const double db = 20 * std::log10(std::hypot(truth.value(2 * k).toDouble(), truth.value(2 * k + 1).toDouble()));
        QVERIFY2(std::abs(match.value(k).toDouble() - db) < 1, qPrintable(QStringLiteral("%1: %2 dB, %3 dB")
                                                                         .arg(k).arg(match.value(k).toDouble()).arg(db)));
    }
}

// A one-path analyzer through adapters holds no calibration of its own: before the load match
// the page writes its calibration of port 1 (made from the raw standards) as the analyzer's
// one-port calibration, then reads the match of port 2 complex and pushes it to be taken out
// of port 2's adapter. The attenuator after it writes the one-path calibration as before.
void tst_AccuracyTestDevices::onePathLoadMatchThroughAdapters()
{
    RecordingAccuracyTest model;
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    runToLoadMatchKX(bench, model, files, writeDefinition(dir.path() + "/adapter.s2p", 0.2, true));
    QCOMPARE(bench.js("AccuracyTest.wizard.steps.slice(0, 5).map(function (s) { return s.title; })").toStringList(),
             (QStringList{"Adapter. Port 1", "Adapter. Port 2", "Calibration. Port 1", "Thru cable",
                          "Receiver port match"}));
    QVERIFY(runButton(bench, 0));
    QCOMPARE(bench.errors(), QStringList());

    const QStringList sent = bench.commands();
    const QStringList write = commandsFrom(sent, "TRIGger:SEQuence:SOURce INT");
    const QStringList before = sent.mid(0, sent.size() - write.size());
    QVERIFY(before.contains("SYSTem:CORRection:STATe 0"));
    QCOMPARE(before.filter("PARameter:COUNt"), QStringList{"CALCulate1:PARameter:COUNt 1"});
    QCOMPARE(before.filter("DEFine"), QStringList{"CALCulate1:PARameter1:DEFine S11"});
    QCOMPARE(write.mid(0, 5), (QStringList{"TRIGger:SEQuence:SOURce INT", "SENSe1:CORRection:CLEar",
                                           "SENSe1:CORRection:COLLect:CLEar",
                                           "SENSe1:CORRection:COLLect:METHod:TYPE SOLT1",
                                           "SENSe1:CORRection:COEFficient:METHod:SOLT1 1"}));
    // The written terms are the kept calibration's, number for number.
    const QJsonObject kept = QJsonDocument::fromJson(
        bench.js("REPORT.GetData('initialization/result/calibration_1_1')").toString().toUtf8()).object();
    const QStringList terms{"ES", "ED", "ER"};
    for (int t = 0; t < terms.size(); ++t) {
        const QString line = write.value(5 + t);
        QCOMPARE(line.section(',', 0, 2), "SENSe1:CORRection:COEFficient:DATA " + terms.at(t) + ",1,1");
        QCOMPARE(writtenValues(line), kept.value(terms.at(t)).toArray().toVariantList());
    }
    QCOMPARE(write.mid(8, 2), (QStringList{"SENSe1:CORRection:COEFficient:SAVE", "SENSe1:CORRection:STATe?"}));
    const QStringList measure = write.mid(10);
    QVERIFY(measure.contains("CALCulate1:SELected:FORMat SCOMplex"));
    QVERIFY(measure.contains("SENSe1:CORRection:STATe 1"));
    QCOMPARE(measure.filter("FDATa?").size(), 1);

    // Corrected by the written calibration, port 2 behind the flush thru reads its own match.
    QCOMPARE(model.names(), (QStringList{"setS11_ELF_for_KX75", "update"}));
    const QVariantList match = model.callsOf("setS11_ELF_for_KX75").value(0).args.value(0).toList();
    const QVariantList truth = trueTerms(bench).value("ELF").toList();
    QCOMPARE(match.size(), 2 * kPoints);
    for (int k = 0; k < kPoints; ++k) {
        const std::complex<double> a(match.value(2 * k).toDouble(), match.value(2 * k + 1).toDouble());
        const std::complex<double> b(truth.value(2 * k).toDouble(), truth.value(2 * k + 1).toDouble());
        QVERIFY2(std::abs(a - b) < 0.01, qPrintable(QStringLiteral("%1: %2").arg(k).arg(std::abs(a - b))));
    }

    // The attenuator replaces it with the computation's one-path calibration.
    model.onePath = trueTerms(bench);
    model.calls.clear();
    bench.clearCommands();
    files.answer = writeDefinition(dir.path() + "/att20.s2p", 20, true);
    bench.control("SIM:DUT:PAIR 1,2,ATT,20,0");
    QVERIFY(runButton(bench, 0));
    QCOMPARE(bench.errors(), QStringList());
    const QStringList onePath = commandsFrom(bench.commands(), "SENSe1:CORRection:COLLect:METHod:TYPE ERESponse");
    QCOMPARE(onePath.value(1), QStringLiteral("SENSe1:CORRection:COEFficient:METHod:ERESponse 2,1"));
    QStringList heads;
    for (const QString& line : onePath.mid(2, 4))
        heads << line.section(',', 0, 2);
    const QString data = "SENSe1:CORRection:COEFficient:DATA ";
    QCOMPARE(heads, (QStringList{data + "ET,2,1", data + "ES,1,1", data + "ED,1,1", data + "ER,1,1"}));
    QCOMPARE(onePath.mid(6, 2), (QStringList{"SENSe1:CORRection:COEFficient:SAVE", "SENSe1:CORRection:STATe?"}));
    const auto attenuator = model.callsOf("setAttenuator");
    QCOMPARE(attenuator.size(), 1);
    for (const QVariant& db : attenuator.value(0).args.value(4).toList())
        QVERIFY2(std::abs(db.toDouble() + 20) < 0.05, qPrintable(db.toString()));

    // Reopened with the analyzer gone: the complex match again, nothing sent.
    reopenWithoutAnalyzer(bench, model);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.firstArguments("setLoadAdapter"), (QStringList{"0", "1"}));
    QCOMPARE(model.callsOf("setS11_ELF_for_KX75").size(), 1);
    QCOMPARE(model.callsOf("setS11_ELF_for_KX75").value(0).args.value(0).toList(), match);
    QCOMPARE(model.callsOf("setS11_ELF_for_KX").size(), 0);
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 6);
}

// An analyzer that refuses the one-port calibration stops the load match with the message:
// nothing is measured or pushed, and the match measured before stays.
void tst_AccuracyTestDevices::refusedOnePortCalibrationKeepsEarlierMatch()
{
    RecordingAccuracyTest model;
    PageBench bench;
    ScriptedFiles files;
    QTemporaryDir dir;
    runToLoadMatchKX(bench, model, files, writeDefinition(dir.path() + "/adapter.s2p", 0.2, true));
    QVERIFY(runButton(bench, 0));
    const QString kept = bench.js("REPORT.GetData('initialization/result/load_match_kx75')").toString();
    QVERIFY(!kept.isEmpty());

    bench.js("AccuracyTest.wizard.selector.choose(4)");
    model.calls.clear();
    bench.clearCommands();
    bench.control("SIM:FAULt:CSAVe 1");
    QVERIFY(!runButton(bench, 0));
    QCOMPARE(bench.errors(), QStringList());
    QVERIFY2(bench.engine.messages.last().startsWith("ATTENTION!|The analyzer did not accept the one-port calibration "
                                                     "of port 1. Check the analyzer and repeat the step."),
             qPrintable(bench.engine.messages.last()));
    QVERIFY(bench.commands().contains("SENSe1:CORRection:COEFficient:SAVE"));
    QCOMPARE(bench.commands().filter("FDATa?"), QStringList());
    QCOMPARE(model.names(), QStringList());
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/load_match_kx75')").toString(), kept);
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 4);
}

void tst_AccuracyTestDevices::resultTableAndVerdict_data()
{
    QTest::addColumn<QString>("missing");   // a row the computation has not judged
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("shown");
    QTest::newRow("every row passes") << QString() << QString() << "pass" << "pass";
    QTest::newRow("one row fails") << QString() << "attenuation_transmission_atten_1_ph_0" << "fail" << "fail";
    QTest::newRow("one row without a point") << "high_reflection_shotr_0_mg_0" << QString() << "" << "";
    QTest::newRow("a failing row and one not judged") << "uncorrected_load_match_0" << "compression_reflection_0"
                                                      << "" << "";
}

// The table lists every judged quantity per band of its limits and registers those rows with
// the computation; the verdict passes only when every row is judged and passes.
void tst_AccuracyTestDevices::resultTableAndVerdict()
{
    QFETCH(QString, missing);
    QFETCH(QString, failing);
    QFETCH(QString, verdict);
    QFETCH(QString, shown);
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    // A name in the configuration is text, never markup.
    const QString name = "<img src=x onerror=\"window.injected = 1\">";
    bench.open(item({{"calculation/attenuators/attenuator[0]/name", name}}, {{"freq_list", frequencyJson()}}));
    const QStringList rows{"uncorrected_directivity_0", "uncorrected_source_match_0", "uncorrected_load_match_0",
                           "stabilities_directivity_0", "stabilities_source_match_0", "stabilities_load_match_0",
                           "stabilities_reflection_0", "stabilities_transmission_0", "compression_transmission_0",
                           "compression_reflection_0", "attenuation_transmission_atten_0_mg_0",
                           "attenuation_transmission_atten_0_ph_0", "attenuation_transmission_atten_1_mg_0",
                           "attenuation_transmission_atten_1_ph_0", "attenuation_reflection_mg_0",
                           "attenuation_reflection_ph_0", "high_reflection_shotr_0_mg_0", "high_reflection_shotr_0_ph_0"};
    for (const auto& call : model.callsOf("regObserver")) {
        if (call.args.value(1) == "table_result")
            QCOMPARE(call.args.value(2).toMap().value("string_res").toStringList(), rows);
    }
    QMap<QString, QString> published;
    for (const QString& row : rows)
        published.insert(row, row == failing ? "fail" : row == missing ? "" : "pass");
    model.published = publishedTable(published);
    bench.js("table_result.Update('table_result')");
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), shown);
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict') || ''").toString(), verdict);
    QCOMPARE(bench.rowTexts("#table_result tbody tr[data-key]").size(), rows.size());
    if (!failing.isEmpty()) {
        QVERIFY(bench.js(QStringLiteral("document.querySelector('#table_result tr[data-key=\"%1\"] td.fail') !== null")
                             .arg(failing)).toBool());
    }
    QVERIFY(bench.js("document.getElementById('table_result').textContent").toString().contains(name));
    QVERIFY(bench.js("window.injected === undefined && document.querySelector('#table_result img') === null").toBool());
    // The saved table gives the main table's summary the same verdict.
    QCOMPARE(bench.js("ResultTable.fromJSON(REPORT.GetData('initialization/resultTable')).verdict()").toString(),
             verdict);
}

// Phases read in degrees; the rows whose limits the computation leaves to the page show the
// configuration's (return losses against the negated specification, stabilities and
// compressions between their two limits); rows judged without a point say why; the plots
// carry the tests' names.
void tst_AccuracyTestDevices::resultRowsCarryUnitsLimitsAndTitles()
{
    RecordingAccuracyTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item({}, {{"freq_list", frequencyJson()}}));
    QCOMPARE(bench.errors(), QStringList());
    const auto row = [&bench](const QString& key) {
        return bench.rowTexts(QStringLiteral("#table_result tbody tr[data-key=\"%1\"]").arg(key)).value(0);
    };
    QCOMPARE(row("uncorrected_directivity_0"), QStringLiteral("Directivity|20.00 dB|||"));
    QCOMPARE(row("stabilities_directivity_0"), QStringLiteral("Directivity Stability|50.00 dB|||"));
    QCOMPARE(row("compression_transmission_0"), QStringLiteral("Transmission Compression|-0.10 dB||0.10 dB|"));

    const auto cell = [](int state, double value) { return QVariantMap{{"key", state}, {"value", value}}; };
    const auto published = [&cell](int limits, double low, double value, double high, const QString& verdict) {
        return QVariantMap{{"loLim", cell(limits, low)}, {"res", cell(1, value)}, {"hiLim", cell(limits, high)},
                           {"ver", QVariantMap{{"key", 1}, {"value", verdict}}}};
    };
    const QVariantMap nothing{{"key", 2}, {"value", ""}};
    QVariantMap data{
        {"uncorrected_directivity_0", published(4, 0, 35.2, 0, "pass")},
        {"stabilities_directivity_0", published(4, 0, 61.5, 0, "pass")},
        {"stabilities_reflection_0", published(4, 0, 0.01, 0, "pass")},
        {"compression_transmission_0", published(4, 0, -0.02, 0, "pass")},
        {"attenuation_transmission_atten_0_ph_0", published(1, -1, 0.5, 1, "pass")},
        {"high_reflection_shotr_0_ph_0", published(1, -1.5, -1.1, 1.5, "pass")},
        {"attenuation_reflection_mg_0", QVariantMap{{"loLim", nothing}, {"res", nothing}, {"hiLim", nothing},
                                                    {"ver", nothing}}}};
    model.published = QVariantMap{{"data", data}};
    bench.js("table_result.Update('table_result')");
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(row("uncorrected_directivity_0"), QStringLiteral("Directivity|20.00 dB|35.20 dB||pass"));
    QCOMPARE(row("stabilities_directivity_0"), QStringLiteral("Directivity Stability|50.00 dB|61.50 dB||pass"));
    QCOMPARE(row("stabilities_reflection_0"),
             QStringLiteral("Reflection Tracking Stability|-0.05 dB|0.01 dB|0.05 dB|pass"));
    QCOMPARE(row("compression_transmission_0"),
             QStringLiteral("Transmission Compression|-0.10 dB|-0.02 dB|0.10 dB|pass"));
    QCOMPARE(row("attenuation_transmission_atten_0_ph_0"),
             QStringLiteral("Transmission, phase, 20 dB|-1.00 \u00b0|0.50 \u00b0|1.00 \u00b0|pass"));
    QCOMPARE(row("high_reflection_shotr_0_ph_0"),
             QStringLiteral("High reflection, phase, Offset short|-1.50 \u00b0|-1.10 \u00b0|1.50 \u00b0|pass"));
    QCOMPARE(row("attenuation_reflection_mg_0"), QStringLiteral("Low Reflection, magnitude||||"));
    // The saved table, which the main table, the print and the workbook show, reads the same.
    QVERIFY(bench.js("ResultTable.fromJSON(REPORT.GetData('initialization/resultTable')).render().textContent")
                .toString()
                .contains(QStringLiteral("0.50 \u00b0")));
    const QString note = bench.js("document.getElementById('unjudged_note').textContent").toString();
    QVERIFY2(note.contains("no point of the measured device lies inside a limit band of Low Reflection, magnitude"),
             qPrintable(note));
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QString());

    QCOMPARE(bench.js("at_plots.attenuation_transmission_atten_0_S21_ph.options.title").toString(),
             QStringLiteral("Transmission, phase, 20 dB, S21"));
    QCOMPARE(bench.js("at_plots.attenuation_transmission_atten_1_S12_mg.options.title").toString(),
             QStringLiteral("Transmission, magnitude, 40 dB, S12"));
    QCOMPARE(bench.js("at_plots.high_reflection_shotr_0_ph.options.title").toString(),
             QStringLiteral("High reflection, phase, Offset short"));
    QCOMPARE(bench.js("at_plots.high_reflection_shotr_0_ph.options.yName").toString(), QStringLiteral("\u00b0"));
    QCOMPARE(bench.js("at_plots.high_reflection_shotr_0_mg.options.yName").toString(), QStringLiteral("dB"));
    QCOMPARE(bench.js("at_plots.uncorrected_directivity.options.title").toString(), QStringLiteral("Directivity"));

    // Cleared, the note goes with the results.
    bench.js("ClearTable()");
    QCOMPARE(bench.js("document.getElementById('unjudged_note').textContent").toString(), QString());
}

void tst_AccuracyTestDevices::attenuatorDefinitions_data()
{
    QTest::addColumn<QString>("name");    // the file the operator picks; empty: the dialog is closed
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // a part of what the operator is told; empty: nothing

    QString ideal = "# MHz S RI R 50\n";
    QString onePort = "# MHz S RI R 50\n";
    for (int k = 0; k <= 10; ++k) {
        ideal += QStringLiteral("%1 0 0 0.1 0 0.1 0 0 0\n").arg(0.5 + 30 * k);
        onePort += QStringLiteral("%1 0.01 0\n").arg(0.5 + 30 * k);
    }
    QTest::newRow("an ideal match is a perfect definition") << "ideal.s2p" << ideal << QString();
    QTest::newRow("a one-port file for an attenuator") << "att.s1p" << onePort << "S11, S21, S12, S22";
    QTest::newRow("no Touchstone file") << "att.s2p" << QString("# MHz S XY R 50\n" + ideal.mid(16))
                                        << "could not be read";
    QTest::newRow("the dialog closed") << QString() << QString() << QString();
}

// An attenuator's definition is taken when it is sound, an ideal match included (-Infinity dB
// goes to the computation as a finite floor); any other file is refused with its reason and
// the step stays.
void tst_AccuracyTestDevices::attenuatorDefinitions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, message);
    RecordingAccuracyTest model;
    PageBench bench;
    runToDevices(bench, model);
    ScriptedFiles files;
    QTemporaryDir dir;
    if (!name.isEmpty()) {
        QFile file(dir.path() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
        files.answer = file.fileName();
    }
    bench.control("SIM:DUT:PAIR 1,2,ATT,20,100");
    bench.engine.messages.clear();
    const bool accepted = name == "ideal.s2p";
    QCOMPARE(runStep(bench, QByteArray()), accepted);
    QCOMPARE(bench.errors(), QStringList());
    const QStringList attention = bench.engine.messages.filter("ATTENTION!|");
    if (message.isEmpty()) {
        QCOMPARE(attention, QStringList());
    } else {
        QCOMPARE(attention.size(), 1);
        QVERIFY2(attention.first().contains(message), qPrintable(attention.first()));
    }
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), accepted ? 5 : 4);
    QCOMPARE(model.callsOf("setLoadAttenuator").size(), accepted ? 1 : 0);
    if (!accepted)
        return;
    const QVariantList definition = model.callsOf("setLoadAttenuator").value(0).args;
    for (int list : {2, 8}) { // S11 and S22 in dB
        for (const QVariant& db : definition.value(list).toList())
            QCOMPARE(db.toDouble(), -300.0);
    }
    QVERIFY(std::abs(definition.value(4).toList().value(3).toDouble() + 20) < 1e-6);
    // Kept as it was pushed: the reopened report takes the same definition.
    reopenWithoutAnalyzer(bench, model);
    QCOMPARE(model.callsOf("setLoadAttenuator").value(0).args, definition);
}

QTEST_MAIN(tst_AccuracyTestDevices)
#include "tst_AccuracyTestDevices.moc"
