// The one-path accuracy measurement page against the simulated analyzer: its checked
// configuration, the computation's set-up, the wizard's one-port calibrations and cable
// steps of both analyzer kinds, the receivers' noise floor, the result rows and how a
// reopened report comes back without traffic.
#include "OutsideTool.h"
#include "PageBench.h"
#include "RecordingComputation.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

namespace {

// Stands in for the one-path computation and keeps every call the page makes, in order.
class RecordingOnePathTest : public RecordingComputation
{
    Q_OBJECT

public slots:
    // The list is wrapped in an argument list of one entry, so tests read it back with
    // args.value(0).toList().
    void setFrequency(QVariantList f) { calls.append({"setFrequency", {f}}); }
    void setUserCalibrationKit(QVariantList a, QVariantList b, QVariantList c, QVariantList d, QVariantList e)
    {
        calls.append({"setUserCalibrationKit", {a, b, c, d, e}});
    }
    void updateUserCalibrationKit(QVariantList a, QVariantList b, QVariantList c, QVariantList d, QVariantList e)
    {
        calls.append({"updateUserCalibrationKit", {a, b, c, d, e}});
    }
    void updateRefCalibrationKit(QVariantList a, QVariantList b, QVariantList c, QVariantList d, QVariantList e)
    {
        calls.append({"updateRefCalibrationKit", {a, b, c, d, e}});
    }
    void setResidualParameters(QVariantList v) { calls.append({"setResidualParameters", {v}}); }
    void setCountPorts(int n) { calls.append({"setCountPorts", {n}}); }
    void setDevice(int n) { calls.append({"setDevice", {n}}); }
    void setDeviceType(int n) { calls.append({"setDeviceType", {n}}); }
    void setUncorrectedEnabled(bool on) { calls.append({"setUncorrectedEnabled", {on}}); }
    void init(int reflection, int transmission, int noise) { calls.append({"init", {reflection, transmission, noise}}); }
    void regObserver(QString js, QString qt) { calls.append({"regObserver", {js, qt}}); }
    // Both overloads record under the same name, so the registrations stay in one sequence
    // whichever form the page uses. The third argument is present just for calls that pass a map.
    void regObserver(QString js, QString qt, QVariantMap arg) { calls.append({"regObserver", {js, qt, arg}}); }
    void setUncorrectedLimit(QString name, QVariantList rows) { calls.append({"setUncorrectedLimit", {name, rows}}); }
    void setResidualBands(QString name, QVariantList rows) { calls.append({"setResidualBands", {name, rows}}); }
    void setCalibrationPower(QVariantList rows) { calls.append({"setCalibrationPower", {rows}}); }
    void setTransmissionIfbw(QVariantList rows) { calls.append({"setTransmissionIfbw", {rows}}); }
    void setReflectionLinScale(int band, QVariantMap scale) { calls.append({"setReflectionLinScale", {band, scale}}); }
    void setReflectionLogScale(int band, QVariantMap scale) { calls.append({"setReflectionLogScale", {band, scale}}); }
    void setTransmissionLogScale(int band, QVariantMap scale) { calls.append({"setTransmissionLogScale", {band, scale}}); }
    void setCalibration(int port, int number, QVariantList ed, QVariantList es, QVariantList er)
    {
        calls.append({"setCalibration", {port, number, ed, es, er}});
    }
    void setThru(int port, QVariantList r, QVariantList t) { calls.append({"setThru", {port, r, t}}); }
    void setS11_ELF_for_KX(QVariantList s11) { calls.append({"setS11_ELF_for_KX", {s11}}); }
    void setNoiseFloor(QVariantList maxima, QVariantMap measured) { calls.append({"setNoiseFloor", {maxima, measured}}); }
    // A call without arguments is recorded too, because the tests check where "clear" and "update"
    // fall among the other calls.
    void clear() { calls.append(Call{"clear", QVariantList()}); }
    void update() { calls.append(Call{"update", QVariantList()}); }
    // Answers with an empty map and leaves no record, so a page asking for data does not disturb
    // the call order the tests compare.
    QVariantMap GetNewData(QString) { return QVariantMap(); }
};

// The one-path analyzer: 21 points over one band, two noise bands, residual limits with two
// source-match rows, one reflection and one transmission band.
const char* const kConfig = R"(<config>
  <key_dev_list>KX</key_dev_list>
  <min_freq>10</min_freq>
  <max_freq>2900</max_freq>
  <count_ports>2</count_ports>
  <dev_type>KX</dev_type>
  <uncorrected_enabled>true</uncorrected_enabled>
  <noise_floor>
    <source_ports>1</source_ports>
    <trace_format>MLOG</trace_format>
    <bands>
      <band><mhz><start>10</start><finish>1000</finish></mhz><count_points>11</count_points><ifbw>100</ifbw><power>0</power></band>
      <band><mhz><start>1000</start><finish>2900</finish></mhz><count_points>11</count_points><ifbw>1000</ifbw><power>0</power></band>
    </bands>
  </noise_floor>
  <measurement>
    <bands>
      <band><mhz><start>10</start><finish>2900</finish></mhz><count_points>21</count_points><calibration><ifbw>1000</ifbw><power>-5</power></calibration></band>
    </bands>
  </measurement>
  <calculation>
    <uncorrected><directivity>[[10, 2900, -20]]</directivity><source_match>[[10, 2900, -15]]</source_match><load_match>[[10, 2900, -15]]</load_match></uncorrected>
    <residual>
      <directivity>[[10, 2900, -40]]</directivity>
      <source_match>[[10, 1000, -35], [1000, 2900, -30]]</source_match>
      <load_match>[[10, 2900, -35]]</load_match>
      <reflection><band><mhz><start>10</start><finish>2900</finish></mhz><scale_linear><start>0</start><stop>1</stop><step>0.1</step></scale_linear><scale_log><start>-40</start><stop>0</stop><step>5</step></scale_log></band></reflection>
      <transmission><band><mhz><start>10</start><finish>2900</finish></mhz><ifbw>100</ifbw><scale_log><start>-60</start><stop>0</stop><step>10</step></scale_log></band></transmission>
    </residual>
  </calculation>
</config>)";

// Must equal count_points of the measurement band in kConfig: the saved lists are built with it,
// and the sizes of measured lists are checked against it.
const int kPoints = 21;

using Changes = QMap<QString, QString>;

// Builds the page's item from kConfig. `changes` maps an element's path to its new text, and a
// null text removes the element; `saved` maps result names to stored text, which the page reads
// back under initialization/result/. With both left out it is the plain configuration with no
// results.
QString item(const Changes& changes = {}, const QMap<QString, QString>& saved = {})
{
    QString text = configuredItem(QStringLiteral("Accuracy Measurement 210 KX"), kConfig, changes, QStringLiteral("KX"));
    return withSavedResults(text, saved);
}

// Anything that is not an array is written as an object, so a bare number or string would come out
// as "{}". The callers pass arrays and objects.
QString json(const QJsonValue& value)
{
    return value.isArray() ? QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))
                           : QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Evenly spaced frequencies from 10 to 2900, both ends included. The step is 2890 / 20 = 144.5, so
// the list runs 10, 154.5, 299 and so on up to 2900.
QJsonArray grid()
{
    QJsonArray list;
    for (int i = 0; i < kPoints; ++i)
        list.append(10 + i * (2900.0 - 10) / (kPoints - 1));
    return list;
}

// Complex values as one flat list, real and imaginary parts alternating, so `count` points take
// twice as many numbers: 42 for 21 points. pairs(0.02) starts 0.02, 0.001, 0.0201, 0.001; the
// small slope makes neighbouring points differ.
QJsonArray pairs(double re, int count = kPoints)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(re + 0.0001 * i);
        list.append(0.001);
    }
    return list;
}

// A saved calibration of the grid.
QString calibration(double level)
{
    // The three terms get different levels, for example 0.01 for ed, 0.02 for es and 0.9 for er,
    // each with 42 numbers against 21 frequencies.
    QJsonObject object{{"frequency", grid()}, {"ed", pairs(level)}, {"es", pairs(level + 0.01)}, {"er", pairs(0.9)}};
    return json(object);
}

// Every step of a finished run of `kind`, saved.
QMap<QString, QString> finishedRun(bool kx)
{
    QMap<QString, QString> saved{{"freq_list", json(grid())}};
    // Pairs of port and calibration number, both counted from zero, in the order the wizard takes
    // them. The one-path list stays on port 0.
    const QList<QPair<int, int>> steps = kx ? QList<QPair<int, int>>{{0, 0}, {0, 1}, {0, 2}}
                                            : QList<QPair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 2}};
    // The level depends on the calibration number alone: port 1, number 2 is stored as
    // calibration_port_1_num_2 with level 0.01 * 3 = 0.03.
    for (const auto& s : steps)
        saved.insert(QStringLiteral("calibration_port_%1_num_%2").arg(s.first).arg(s.second), calibration(0.01 * (1 + s.second)));
    // The one-path kind stores just S11 and S21 of the cable, plus a separate S11 in dB. That
    // second list has one plain number per point, from -30 down to -50, not real and imaginary
    // pairs.
    if (kx) {
        saved.insert("cable", json(QJsonObject{{"S11", pairs(0.02)}, {"S21", pairs(0.9)}}));
        QJsonArray db;
        for (int i = 0; i < kPoints; ++i)
            db.append(-30.0 - i);
        saved.insert("cable_EL", json(QJsonObject{{"S11", db}}));
    } else {
        // The two-port kind stores all four parameters of the cable and has no separate dB trace.
        saved.insert("cable", json(QJsonObject{{"S11", pairs(0.02)}, {"S21", pairs(0.9)}, {"S12", pairs(0.9)},
                                               {"S22", pairs(0.03)}}));
    }
    return saved;
}

// Changes the kind alone; the bands, limits and count_ports of kConfig stay as they are, so
// differences between the two kinds come from dev_type.
Changes marlow()
{
    return {{"dev_type", "MARLOW210"}};
}

} // namespace

// Each test opens the page in a PageBench of its own, except the mask check, which needs no page.
// Most put RecordingOnePathTest in place of the computation and compare its calls with the
// commands sent to the simulated analyzer. The live result test and the demo, Russian and print
// test set no model, so the page runs without the recorder there.
class tst_OnePathAccuracyPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    // Runs the wizard's current step; a calibration it waits for is completed by `control`
    // once the page polls.
    static bool runStep(PageBench& bench, const QByteArray& control = "SIM:CAL:COMP")
    {
        // The reaction has to be armed before the step starts, since the page polls while the step
        // is still running. An empty `control` arms nothing: it is for steps without a calibration
        // to complete, or for tests that arm their own reactions.
        if (!control.isEmpty())
            bench.controlWhenSent(QStringLiteral("SENSe1:CORRection:STATe?"), control);
        const bool ok = bench.runGuarded("OnePathAccuracy.wizard.runStep(0)").toBool();
        // Lets pending work finish before the caller looks at commands, calls or the wizard. The
        // step's own answer was taken earlier.
        bench.settle();
        return ok;
    }

    static QStringList titles(PageBench& bench)
    {
        return bench.js("OnePathAccuracy.wizard.steps.map(function (s) { return s.title; })").toStringList();
    }

private slots:
    void configMaskParses();
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void modelSetUp_data();
    void modelSetUp();
    void calibrationStep();
    void wizardOfTheKinds_data();
    void wizardOfTheKinds();
    void noiseFloor_data();
    void noiseFloor();
    void resultRowsAndAdapterTexts();
    void kitAndSlotUpdate();
    void clearTableRestartsTheWizard();
    void reopenedReportPushesWithoutCommands_data();
    void reopenedReportPushesWithoutCommands();
    void liveComputationFillsTheResultTable_data();
    void liveComputationFillsTheResultTable();
    void demoRussianAndPrint();
};

// The mask the configuration is checked against is well-formed XML for an outside parser too.
void tst_OnePathAccuracyPage::configMaskParses()
{
    if (!QFile::exists("/usr/bin/xmllint"))
        SKIP_WITHOUT_OUTSIDE_TOOL("/usr/bin/xmllint (libxml2-utils) is not installed");
    QProcess xmllint;
    // With --noout the parser prints no document, so what remains is its exit code and its
    // messages. Both are checked, because a warning can appear on standard error while the exit
    // code is still 0.
    xmllint.start("/usr/bin/xmllint",
                  {"--noout", TESSARA_SOURCE_DIR "/app/resources/templates/Accuracy Measurement 210 KX/s_1.0/config_mask.xml"});
    QVERIFY(xmllint.waitForFinished(30000));
    QCOMPARE(xmllint.exitCode(), 0);
    QCOMPARE(xmllint.readAllStandardError(), QByteArray());
}

void tst_OnePathAccuracyPage::configurationErrorsSendNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text"); // null: removed
    QTest::addColumn<QString>("error");

    // A default-constructed QString is null, which differs from an empty text: null removes the
    // element, while "" would leave it there empty.
    const QString removed;
    QTest::newRow("unknown kind") << "dev_type" << "PORTS2" << "ERROR 'dev_type'";
    QTest::newRow("ports beyond the analyzer") << "count_ports" << "4" << "ERROR 'count_ports'";
    QTest::newRow("no measurement bands") << "measurement" << removed << "ERROR 'measurement'";
    // A number with a command behind it: it has to be refused as a whole, not cut down to 21 or
    // passed on in a command.
    QTest::newRow("points of text") << "measurement/bands/band/count_points" << "21;*RST" << "Convert error";
    QTest::newRow("trace format") << "noise_floor/trace_format" << "UPH" << "Value 'UPH' not found";
    // kConfig has two ports, so source port 3 is one past the range.
    QTest::newRow("source port beyond the count") << "noise_floor/source_ports" << "3"
                                                  << "ERROR 'noise_floor/source_ports'";
    // Each limit row needs three numbers, as in [10, 2900, -15]; here the limit itself is left
    // out.
    QTest::newRow("uncorrected rows of two") << "calculation/uncorrected/load_match" << "[[10, 2900]]"
                                             << "ERROR 'calculation/uncorrected/load_match'";
    // A step of 0 would never get from the scale's start to its stop.
    QTest::newRow("reflection scale") << "calculation/residual/reflection/band/scale_log/step" << "0"
                                      << "ERROR 'calculation/residual/reflection'";
    QTest::newRow("noise band without residual parameters")
        << "noise_floor/bands/band/mhz/start" << "30000"
        << "ERROR LOAD 'residual_parameters' / 'calcSpecificationNoiseFloorTest'.";
}

// Configuration errors are listed in the page; nothing is built, set up or sent.
void tst_OnePathAccuracyPage::configurationErrorsSendNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, error);

    // Locals are destroyed in reverse order, so the model outlives the bench that points to it.
    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    Changes changes{{path, text}};
    // The row moves just the band's start to 30000. The finish has to follow to 40000, or the band
    // would end below its start and the row would no longer test a band lying outside the residual
    // parameters.
    if (path.startsWith("noise_floor/bands/band/mhz/start"))
        changes.insert("noise_floor/bands/band/mhz/finish", "40000");
    bench.open(item(changes));
    // Configuration errors are the page's own text and don't count as script errors, so this list
    // stays empty although the page refused its configuration.
    QCOMPARE(bench.errors(), QStringList());
    const QString shown = bench.js("document.getElementById('config_error').textContent").toString();
    QVERIFY2(shown.contains(error), qPrintable(shown));
    QVERIFY(bench.js("!document.getElementById('controls') && !document.getElementById('plots')").toBool());
    // The entry points are called on the refused page as well. The two checks that follow cover
    // these calls together with the opening.
    bench.js("initialization(); SlotUpdate(); ClearTable();");
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(model.names(), QStringList());
}

void tst_OnePathAccuracyPage::modelSetUp_data()
{
    // The `device` column holds the values expected for setCountPorts, setDevice and
    // setDeviceType, in that order.
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QVariantList>("device");
    QTest::addColumn<QStringList>("residualBands");
    QTest::addColumn<QStringList>("observers");

    // The observers are compared as an exact sequence, so the list is split where the two-port
    // kind puts its residual load match: after the source match and before the tracking terms.
    const QStringList common{"plots.uncorrected.directivity", "plots.uncorrected.source_match",
                             "plots.uncorrected.load_match", "plots.residual.directivity",
                             "plots.residual.source_match"};
    const QStringList tail{"plots.residual.reflection_trackin", "plots.residual.transmission_trackin",
                           "plots.residual.reflection[0].reflection_accuracy_linear",
                           "plots.residual.reflection[0].reflection_accuracy_dB",
                           "plots.residual.reflection[0].reflection_phase_degrees",
                           "plots.residual.transmission[0].S21_transmission_accuracy",
                           "plots.residual.transmission[0].S21_transmission_phase", "table_result", "verdict"};
    // The computation gets one port here although count_ports is 2 in the configuration. There is
    // no "EL" band and no residual load match observer for this kind.
    QTest::newRow("one-path") << Changes() << QVariantList{1, 0, 1} << QStringList{"ED", "ES", "ER", "ET"}
                              << common + tail;
    QTest::newRow("Marlow 210") << marlow() << QVariantList{2, 5, 2} << QStringList{"ED", "ES", "EL", "ER", "ET"}
                                << common + QStringList("plots.residual.load_match") + tail;
}

// The computation's set-up in the page's order, from the frequency list to clear.
void tst_OnePathAccuracyPage::modelSetUp()
{
    QFETCH(Changes, changes);
    QFETCH(QVariantList, device);
    QFETCH(QStringList, residualBands);
    QFETCH(QStringList, observers);

    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    // A saved frequency list is enough for the page to set up the computation on opening. Without
    // one nothing is pushed, as the end of kitAndSlotUpdate shows.
    bench.open(item(changes, {{"freq_list", json(grid())}}));
    QCOMPARE(bench.errors(), QStringList());
    QStringList order = model.names();
    // Calls such as regObserver repeat once per plot. removeDuplicates keeps the first of each
    // name, which leaves the order in which the kinds of call begin.
    order.removeDuplicates();
    // Cuts the list after "clear", so what the page pushes later is left out. If "clear" were
    // missing, indexOf would give -1 and the cut an empty list, which fails the comparison.
    QCOMPARE(order.mid(0, order.indexOf("clear") + 1),
             (QStringList{"setFrequency", "setUserCalibrationKit", "setResidualParameters", "setCountPorts", "setDevice",
                          "setDeviceType", "setUncorrectedEnabled", "init", "regObserver", "setUncorrectedLimit",
                          "setResidualBands", "setCalibrationPower", "setReflectionLinScale", "setReflectionLogScale",
                          "setTransmissionLogScale", "setTransmissionIfbw", "clear"}));
    QCOMPARE((QVariantList{model.callsOf("setCountPorts").value(0).args.value(0),
                           model.callsOf("setDevice").value(0).args.value(0),
                           model.callsOf("setDeviceType").value(0).args.value(0)}),
             device);
    // The band counts of kConfig: one reflection band, one transmission band and two noise bands.
    QCOMPARE(model.callsOf("init").value(0).args, (QVariantList{1, 1, 2}));
    QCOMPARE(model.firstArguments("regObserver"), observers);
    QCOMPARE(model.firstArguments("setResidualBands"), residualBands);
    // The second call is the one for "ES". Its two source-match rows arrive as flat start and
    // finish pairs without their limits: [10, 1000, -35] and [1000, 2900, -30] become 10, 1000,
    // 1000, 2900.
    QCOMPARE(model.callsOf("setResidualBands").value(1).args.value(1).toList(),
             (QVariantList{10, 1000, 1000, 2900}));
    // Flat triples of start, finish and value: the calibration power of -5 here, the transmission
    // IF bandwidth of 100 in the next check.
    QCOMPARE(model.callsOf("setCalibrationPower").value(0).args.value(0).toList(), (QVariantList{10, 2900, -5}));
    QCOMPARE(model.callsOf("setTransmissionIfbw").value(0).args.value(0).toList(), (QVariantList{10, 2900, 100}));
    QCOMPARE(model.callsOf("setReflectionLogScale").value(0).args.value(1).toMap().value("start").toInt(), -40);
    // The result table is the last observer but one, index 12 of 14 for the one-path kind. Its
    // string_res must have one entry for each row key of the table, or results and rows would not
    // match up.
    QCOMPARE(model.callsOf("regObserver").value(observers.size() - 2).args.value(2).toMap().value("string_res")
                 .toStringList()
                 .size(),
             bench.js("table_result.rowKeys().length").toInt());
    // Setting up the computation is separate from the instrument: no command goes out until a
    // wizard step runs.
    QCOMPARE(bench.commands(), QStringList());
}

// A calibration step: the SOLT1 method of the port, a wait that ends only on SOLT1 of that
// port (another finished calibration is switched off), the terms read with the short query,
// then setCalibration and update; the first calibration gives the frequency list.
void tst_OnePathAccuracyPage::calibrationStep()
{
    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    // Without the noise floor the step after the kit table is the first calibration.
    bench.open(item({{"noise_floor", QString()}}));
    QVERIFY(bench.js("OnePathAccuracy.wizard.runStep(0)").toBool());
    QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), 1);
    // Drops what was sent so far, so that the command list below starts with the calibration step.
    bench.clearCommands();
    // Another port's calibration finishes first; the port's own only once the page has
    // switched that one off, so that the switch-off cannot hit the right one.
    bench.whenSent("SENSe1:CORRection:COLLect:METHod:SOLT1 1", [&bench] {
        bench.sim->instrument().execute("SIM:CAL:COMP SOLT1,2");
        bench.controlWhenSent("SENSe1:CORRection:STATe 0", "SIM:CAL:COMP SOLT1,1");
    });
    // No reaction is armed by the helper, since the ones above already complete the calibration. A
    // second one would finish it too early.
    QVERIFY(runStep(bench, QByteArray()));
    const QStringList sent = bench.commands();
    // The old correction must be cleared and switched off before the method is selected, so the
    // first four commands are compared in exact order.
    const QStringList head = commandsFrom(sent, "SENSe1:CORRection:CLEar").mid(0, 4);
    QCOMPARE(head, (QStringList{"SENSe1:CORRection:CLEar", "SENSe1:CORRection:STATe 0", "SYSTem:CORRection:STATe 0",
                                "SENSe1:CORRection:COLLect:METHod:SOLT1 1"}));
    const QStringList wait = commandsFrom(sent, "SENSe1:CORRection:COLLect:METHod:SOLT1 1");
    // The type is asked twice, once for the calibration of port 2 and once for that of port 1. The
    // list starts at the method command, so the switch-off sent before it is not counted and the
    // single one left is the one for port 2.
    QCOMPARE(wait.count("SENSe1:CORRection:TYPE1?"), 2);
    QCOMPARE(wait.count("SENSe1:CORRection:STATe 0"), 1);
    for (const char* term : {"ED", "ES", "ER"})
        QVERIFY2(sent.contains(QStringLiteral("SENSe1:CORRection:COEFficient? %1,1,1").arg(term)), term);
    QCOMPARE(bench.engine.messages.value(0),
             QStringLiteral("Information|Please carry out Full 1-Port Calibration for the Port 1.|4194304"));
    QCOMPARE(bench.engine.sleeps.value(0), 100);

    const auto set = model.callsOf("setCalibration");
    QCOMPARE(set.size(), 1);
    // The computation counts ports from zero: port 1 of the analyzer is port 0 here, and the
    // user's kit is calibration number 0.
    QCOMPARE(set.first().args.mid(0, 2), (QVariantList{0, 0}));
    // Real and imaginary parts in turn, 42 numbers for the 21 points.
    QCOMPARE(set.first().args.value(2).toList().size(), 2 * kPoints);
    QCOMPARE(model.names().mid(model.names().indexOf("setCalibration")), (QStringList{"setCalibration", "update"}));
    // The item was opened without a frequency list, so this one was read during the step; its last
    // point is the upper end of the band.
    QCOMPARE(model.callsOf("setFrequency").value(0).args.value(0).toList().value(kPoints - 1).toDouble(), 2900.0);
    // The frequency list and the terms are also kept in the report, from which a reopened item is
    // restored.
    QCOMPARE(bench.js("JSON.parse(REPORT.GetData('initialization/result/freq_list')).length").toInt(), kPoints);
    QCOMPARE(bench.js("JSON.parse(REPORT.GetData('initialization/result/calibration_port_0_num_0')).ed.length").toInt(),
             2 * kPoints);
    QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), 2);

    // A cancelled wait keeps nothing and leaves the step open.
    model.calls.clear();
    // The wizard now stands at the reference kit's calibration. The operator's refusal comes as
    // soon as the method is selected, and no completion is armed, so the refusal is what ends the
    // wait.
    bench.whenSent("SENSe1:CORRection:COLLect:METHod:SOLT1 1", [&bench] { bench.engine.reject(); });
    QCOMPARE(bench.runGuarded("OnePathAccuracy.wizard.runStep(0)").toBool(), false);
    QCOMPARE(model.callsOf("setCalibration").size(), 0);
    QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), 2);
    QCOMPARE(bench.errors(), QStringList());
}

// `calibrations` lists the expected setCalibration calls as "port,number", and `thru` the port of
// each setThru call. The size of `thru` also tells the test which kind it is running.
void tst_OnePathAccuracyPage::wizardOfTheKinds_data()
{
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("calibrations");
    QTest::addColumn<QStringList>("cable");
    QTest::addColumn<QStringList>("thru");

    // The wizard has three calibrations but the computation receives two: the cable calibration is
    // used to measure the cable and is not passed on as a set of terms.
    QTest::newRow("one-path") << Changes{{"noise_floor", QString()}}
                              << QStringList{"Reference Calibration Kit Data", "Calibration. User's Kit . Port 1",
                                             "Calibration. Reference Kit. Port 1",
                                             "Cable Calibration. Reference Kit. Port 1", "Cable", "End"}
                              << QStringList{"0,0", "0,1"}
                              << QStringList{"CALCulate1:PARameter1:DEFine S11", "CALCulate1:PARameter2:DEFine S21"}
                              << QStringList{"0"};
    Changes m = marlow();
    m.insert("noise_floor", QString());
    // Here the cable calibration of port 2 does go to the computation, as number 2, after numbers
    // 0 and 1 of both ports. All four parameters of the cable are measured, and the thru is given
    // once per port.
    QTest::newRow("Marlow 210") << m
                                << QStringList{"Reference Calibration Kit Data", "Calibration. User's Kit . Port 1",
                                               "Calibration. User's Kit . Port 2", "Calibration. Reference Kit. Port 1",
                                               "Calibration. Reference Kit. Port 2",
                                               "Cable Calibration. Reference Kit. Port 2", "Cable", "End"}
                                << QStringList{"0,0", "1,0", "0,1", "1,1", "1,2"}
                                << QStringList{"CALCulate1:PARameter1:DEFine S11", "CALCulate1:PARameter2:DEFine S12",
                                               "CALCulate1:PARameter3:DEFine S22", "CALCulate1:PARameter4:DEFine S21"}
                                << QStringList{"0", "1"};
}

// The wizard of each kind: its steps, the calibrations given to the computation and the
// cable: for the one-path analyzer first S11 in dB with the cable calibration on, then the
// uncorrected S11 and S21.
void tst_OnePathAccuracyPage::wizardOfTheKinds()
{
    QFETCH(Changes, changes);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, calibrations);
    QFETCH(QStringList, cable);
    QFETCH(QStringList, thru);

    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(changes));
    // The fetched list hides the helper of the same name, hence the qualified call.
    QCOMPARE(tst_OnePathAccuracyPage::titles(bench), titles);
    bench.js("initialization()");
    QVERIFY(bench.js("OnePathAccuracy.wizard.runStep(0)").toBool());
    // Takes off the kit table, the cable and the end: 6 titles leave 3 calibrations for the
    // one-path kind, 8 leave 5 for the Marlow 210.
    const int calibrationSteps = titles.size() - 3;
    for (int i = 0; i < calibrationSteps; ++i)
        QVERIFY2(runStep(bench), qPrintable(QString::number(i)));
    QStringList given;
    // Collected over all the calibration steps, so the comparison covers the order of the calls as
    // well as their number.
    for (const auto& call : model.callsOf("setCalibration"))
        given << QStringLiteral("%1,%2").arg(call.args.value(0).toInt()).arg(call.args.value(1).toInt());
    QCOMPARE(given, calibrations);

    // From here on the list holds the commands of the cable step alone.
    bench.clearCommands();
    QVERIFY(runStep(bench, QByteArray()));
    const QStringList sent = bench.commands();
    const bool kx = thru.size() == 1;
    if (kx) {
        // S11 with the cable calibration still on, before the correction goes off.
        const int mlog = sent.indexOf("CALCulate1:SELected:FORMat MLOG");
        // indexOf gives -1 for a missing command, and -1 would satisfy the next comparison. The
        // presence of the dB trace has to be established first.
        QVERIFY(mlog >= 0);
        QVERIFY(mlog < sent.indexOf("SENSe1:CORRection:COLLect:CLEar"));
        // This is the first switch-off in the step, so the correction was still on when the dB
        // trace was selected.
        QVERIFY(sent.indexOf("SENSe1:CORRection:STATe 0") > mlog);
        // One dB value per point, 21 in all, unlike the pairs of the other lists.
        QCOMPARE(model.callsOf("setS11_ELF_for_KX").value(0).args.value(0).toList().size(), kPoints);
    }
    for (const QString& c : cable)
        QVERIFY2(sent.contains(c), qPrintable(c));
    // One Smith chart selection for each uncorrected trace: two for the one-path kind, four for
    // the other. The dB trace does not count, as it uses MLOG.
    QCOMPARE(sent.count("CALCulate1:SELected:FORMat SMITh"), cable.size());
    QCOMPARE(model.firstArguments("setThru"), thru);
    // The third argument is the transmission, again as real and imaginary pairs.
    QCOMPARE(model.callsOf("setThru").value(0).args.value(2).toList().size(), 2 * kPoints);
    QCOMPARE(model.names().last(), QStringLiteral("update"));
    QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), titles.size() - 1);
    // The analyzer took every command of the run.
    QCOMPARE(bench.js("ENGINE.sendAndRead('SYSTem:ERRor?\\n')").toString().left(1), QStringLiteral("0"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_OnePathAccuracyPage::noiseFloor_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("bands");

    QTest::newRow("dB, two bands") << "MLOG" << 2;
    // Fourteen bands are exactly two full sets of seven, so the page has to place its markers a
    // second time.
    QTest::newRow("linear, fourteen bands in two sets") << "MLIN" << 14;
}

// The noise floor: receiver traces of the source, the bands in sets of seven markers pairs,
// each value normalised to 1 Hz ("MLIN": 20·log10 v − 10·log10 IFBW, else v − 10·log10 IFBW),
// the maxima to the computation.
void tst_OnePathAccuracyPage::noiseFloor()
{
    QFETCH(QString, format);
    QFETCH(int, bands);

    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    Changes changes{{"noise_floor/trace_format", format}};
    QString list;
    // Bands of 190 MHz with gaps of 10: the first runs from 10 to 200, the second from 210 to 400,
    // and the fourteenth from 2610 to 2800, still inside the measured range. The bandwidth
    // alternates between 100 and 1000, so a value normalised with another band's bandwidth can
    // show up.
    for (int k = 0; k < bands; ++k)
        list += QStringLiteral("<band><mhz><start>%1</start><finish>%2</finish></mhz><count_points>5</count_points>"
                               "<ifbw>%3</ifbw><power>0</power></band>")
                    .arg(10 + 200 * k)
                    .arg(200 + 200 * k)
                    .arg(k % 2 ? 1000 : 100);
    QString text = item(changes, {{"freq_list", json(grid())}});
    // The option lets the dot cross line ends. The lazy groups stop at the first closing tag, so
    // the measurement bands further down stay as they are, while \1 and \2 keep the source port
    // and the trace format around the new list.
    text.replace(QRegularExpression("<noise_floor>(.*?)<bands>.*?</bands>(.*?)</noise_floor>",
                                    QRegularExpression::DotMatchesEverythingOption),
                 "<noise_floor>\\1<bands>" + list + "</bands>\\2</noise_floor>");
    bench.open(text);
    QCOMPARE(bench.errors(), QStringList());
    // Shows that the replacement took effect: the configuration alone would give two bands.
    QCOMPARE(bench.js("OnePathAccuracy.config.noise.bands.length").toInt(), bands);
    // The kit step is done once the computation is set up: the wizard waits at the noise floor.
    QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), 1);
    // The saved frequency list made the page set up the computation on opening. Those calls are
    // dropped so that the checks below see just the noise floor step.
    model.calls.clear();
    bench.clearCommands();
    const bool measured = bench.runGuarded("OnePathAccuracy.wizard.runStep(0)", 60000).toBool();
    const QStringList sent = bench.commands();
    // On failure the message shows what the operator was told and the last commands sent.
    QVERIFY2(measured, qPrintable(bench.engine.messages.join('\n') + "\n" + sent.mid(sent.size() - 8).join('\n')));
    QVERIFY(sent.contains("CALCulate1:PARameter1:DEFine S21"));
    QCOMPARE(sent.count("CALCulate1:SELected:MSTatistics:DATA?"), bands);
    // Each band needs a start and a stop marker: two bands take 4, and a full set of seven takes
    // 14. The expected count is one more than the number of sets, so 2 for a single set and 3 for
    // two.
    QCOMPARE(sent.count(QStringLiteral("CALCulate1:SELected:MARKer:COUNt %1").arg(2 * qMin(bands, 7))),
             bands > 7 ? 3 : 2);
    QVERIFY(sent.contains("CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP  2"));
    QCOMPARE(bench.js("ENGINE.sendAndRead('SYSTem:ERRor?\\n')").toString().left(1), QStringLiteral("0"));

    // The stored levels are the answers normalised by the band's IF bandwidth.
    const QVariantList stored = bench.js("JSON.parse(REPORT.GetData('initialization/noise_floor_measurement')).S21")
                                    .toList();
    QCOMPARE(stored.size(), bands);
    const QString answer = bench.engine.answers.last().second;
    const double raw = answer.section(',', 0, 0).toDouble();
    // The last band's index is odd in both rows, 1 or 13, so its bandwidth is 1000.
    const double ifbw = (bands - 1) % 2 ? 1000 : 100;
    // Subtracts 30 dB for a bandwidth of 1000. A dB answer of -100 is stored as -130, and so is a
    // linear answer of 0.00001, which is -100 dB before the subtraction.
    const double expected = (format == "MLIN" ? 20 * std::log10(raw) : raw) - 10 * std::log10(ifbw);
    QVERIFY2(std::abs(stored.last().toDouble() - expected) < 1e-9, qPrintable(answer));

    const auto noise = model.callsOf("setNoiseFloor");
    QCOMPARE(noise.size(), 1);
    // The maxima come one per band in a flat list; the second argument holds the measured levels
    // under the trace's name.
    QCOMPARE(noise.first().args.value(0).toList().size(), bands);
    QVERIFY(noise.first().args.value(1).toMap().contains("S21"));
    QCOMPARE(model.names().last(), QStringLiteral("update"));
    QCOMPARE(bench.errors(), QStringList());
}

// Result rows of the configuration, and a one-path page without uncorrected parameters: the
// alternative heading, the adapter picture and texts.
void tst_OnePathAccuracyPage::resultRowsAndAdapterTexts()
{
    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item());
    // One row for each configured band or limit, which is why the source match has two. The
    // residual load match of kConfig has no row, because this kind doesn't judge it.
    QCOMPARE(bench.js("table_result.rowKeys().join()").toString(),
             QStringLiteral("id_noise_flor_band_0,id_noise_flor_band_1,uncorrected_directivity_0,"
                            "uncorrected_source_match_0,uncorrected_load_match_0,residual_directivity_0,"
                            "residual_source_match_0,residual_source_match_1,residual_reflection_0,"
                            "residual_transmission_0"));
    // The last two rows are counted from the end, so their check does not depend on how many rows
    // come before them.
    QCOMPARE(bench.js("[table_result.rows[0].decimals, table_result.rows[3].decimals, "
                      "table_result.rows[table_result.rows.length - 2].decimals, "
                      "table_result.rows[table_result.rows.length - 1].decimals].join()")
                 .toString(),
             QStringLiteral("1,1,2,3"));
    QCOMPARE(bench.js("document.getElementById('header_title').textContent").toString(),
             QStringLiteral("Accuracy Measurement"));

    // Opens a second item in the same bench; the checks below read the new page.
    bench.open(item({{"uncorrected_enabled", "false"}}));
    QCOMPARE(bench.js("document.getElementById('header_title').textContent").toString(),
             QStringLiteral("Measurement Accuracy with Adapters"));
    QVERIFY(bench.js("document.getElementById('adapter_image').src").toString().endsWith("adapter_kx.svg"));
    QVERIFY(bench.js("OnePathAccuracy.wizard.steps[OnePathAccuracy.wizard.steps.length - 1].text").toString()
                .contains("Remove the adapters"));
    // Switching the parameters off also takes their rows out of the table, not just their heading.
    QVERIFY(!bench.js("table_result.rowKeys().join()").toString().contains("uncorrected"));
    QCOMPARE(bench.errors(), QStringList());
}

// A change of the reference kit's table goes to the computation with an update; SlotUpdate
// pushes the user's kit and updates once the computation is set up.
void tst_OnePathAccuracyPage::kitAndSlotUpdate()
{
    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item({}, {{"freq_list", json(grid())}}));
    // Opening has set up the computation already; its calls are dropped so that the names below
    // come from the edit alone.
    model.calls.clear();
    // Setting a value from a script fires no change event, so the handler is called by hand.
    bench.js("var input = document.querySelector('#kit_table input'); input.value = '40'; input.onchange();");
    QCOMPARE(model.names(), (QStringList{"updateRefCalibrationKit", "update"}));
    // The first row starts with its frequency limits, 0 and 3000, so the edited cell is the third
    // number, index 2.
    QCOMPARE(model.callsOf("updateRefCalibrationKit").value(0).args.value(0).toList().value(2).toDouble(), 40.0);
    QVERIFY(bench.js("REPORT.GetData('initialization/calibration_kit_data')").toString().startsWith("[[0,3000,40"));
    model.calls.clear();
    bench.js("SlotUpdate()");
    QCOMPARE(model.names(), (QStringList{"updateUserCalibrationKit", "update"}));

    // Not set up yet: nothing.
    RecordingOnePathTest fresh;
    // The bench is given the new model before the page opens, and the item has no frequency list,
    // so there is no set-up and SlotUpdate has nothing to update.
    bench.model = &fresh;
    bench.open(item());
    bench.js("SlotUpdate()");
    QCOMPARE(fresh.names(), QStringList());
}

// ClearTable clears the item's data but the frequency list, the kit table, clears and
// updates the computation and restarts the wizard.
void tst_OnePathAccuracyPage::clearTableRestartsTheWizard()
{
    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    bench.open(item({{"noise_floor", QString()}}, finishedRun(true)));
    // Puts 40 into the stored kit, so that its removal and the return to 52 can both be seen.
    bench.js("REPORT.SetData('initialization/calibration_kit_data', '[[0,3000,40,48,50,0.02,0.03]]')");
    // All steps have saved results, so the wizard stands at its sixth and last entry, index 5.
    QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), 5);
    model.calls.clear();
    bench.js("ClearTable()");
    // The kit goes first and "update" last, so the computation recalculates once, with the
    // restored kit and its old results gone.
    QCOMPARE(model.names(), (QStringList{"updateRefCalibrationKit", "clear", "update"}));
    QCOMPARE(model.callsOf("updateRefCalibrationKit").value(0).args.value(0).toList().value(2).toInt(), 52);
    QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), 0);
    // Removed data reads back as an empty string.
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/calibration_port_0_num_0')").toString(), QString());
    QCOMPARE(bench.js("REPORT.GetData('initialization/calibration_kit_data')").toString(), QString());
    QCOMPARE(bench.js("JSON.parse(REPORT.GetData('initialization/result/freq_list')).length").toInt(), kPoints);
    QCOMPARE(bench.js("OnePathAccuracy.kitTable.rows[0][2]").toInt(), 52);
}

// `pushes` lists the cable calls in order: one thru and the dB trace for the one-path kind, one
// thru for each port for the other.
void tst_OnePathAccuracyPage::reopenedReportPushesWithoutCommands_data()
{
    QTest::addColumn<bool>("kx");
    QTest::addColumn<QStringList>("calibrations");
    QTest::addColumn<QStringList>("pushes");

    QTest::newRow("one-path") << true << QStringList{"0,0", "0,1"}
                              << QStringList{"setThru", "setS11_ELF_for_KX"};
    QTest::newRow("Marlow 210") << false << QStringList{"0,0", "1,0", "0,1", "1,1", "1,2"}
                                << QStringList{"setThru", "setThru"};
}

// Reopening a finished item pushes every stored calibration and the cable again, in wizard
// order, shows the wizard's end and sends nothing; saved text that is no data is refused.
void tst_OnePathAccuracyPage::reopenedReportPushesWithoutCommands()
{
    QFETCH(bool, kx);
    QFETCH(QStringList, calibrations);
    QFETCH(QStringList, pushes);

    // Both modes must restore the same calls, each with a new model and bench so that nothing
    // carries over from the first pass.
    for (VNATemplateMode mode : {EDIT, READ}) {
        RecordingOnePathTest model;
        PageBench bench;
        bench.model = &model;
        Changes changes = kx ? Changes() : marlow();
        changes.insert("noise_floor", QString());
        bench.open(item(changes, finishedRun(kx)), mode);
        QCOMPARE(bench.errors(), QStringList());
        QStringList given;
        for (const auto& call : model.callsOf("setCalibration"))
            given << QStringLiteral("%1,%2").arg(call.args.value(0).toInt()).arg(call.args.value(1).toInt());
        QCOMPARE(given, calibrations);
        // Keeps just the cable calls, in their original order; the anchors make the pattern match
        // whole names.
        QStringList cable = model.names().filter(QRegularExpression("^set(Thru|S11_ELF_for_KX)$"));
        QCOMPARE(cable, pushes);
        // The kit table's reference kit goes with the set-up, before the first calibration.
        QCOMPARE(model.names().indexOf("updateRefCalibrationKit"), model.names().indexOf("clear") + 1);
        QVERIFY(model.names().contains("update"));
        // The end is at index 5 for the one-path kind, 2 calls plus the kit, the cable calibration
        // that is not passed on, and the cable. For the other kind it is 7, 5 calls plus the kit
        // and the cable.
        if (mode == EDIT)
            QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), calibrations.size() + (kx ? 3 : 2));
        QCOMPARE(bench.commands(), QStringList());
    }

    RecordingOnePathTest model;
    PageBench bench;
    bench.model = &model;
    QMap<QString, QString> saved = finishedRun(kx);
    // Valid JSON, but "ed" is text where a list of numbers belongs, so parsing alone would not
    // catch it.
    saved.insert("calibration_port_0_num_1", "{\"ed\": \"alert(1)\"}");
    bench.open(item(kx ? Changes{{"noise_floor", QString()}} : marlow(), saved));
    // Pushing stops at the first refused entry. The one-path order is 0,0 then 0,1, which leaves
    // one call; the other kind takes port 1 in between, which leaves two. Later entries are intact
    // but are not pushed, nor is the cable.
    QCOMPARE(model.callsOf("setCalibration").size(), kx ? 1 : 2);
    QCOMPARE(model.callsOf("setThru").size(), 0);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_OnePathAccuracyPage::liveComputationFillsTheResultTable_data()
{
    QTest::addColumn<bool>("kx");
    QTest::addColumn<int>("judged");
    // The ten rows listed in resultRowsAndAdapterTexts less the two of the noise floor, which is
    // removed here.
    QTest::newRow("one-path") << true << 8;
    // One more than the one-path kind, in line with the residual load match that its set-up adds.
    QTest::newRow("Marlow 210") << false << 9;
}

// The page's own computation behind it, reopened on a finished run: every row the computation
// judges, in the form it publishes them, reaches the result table, the verdict and the
// report; the limits the computation leaves to the page stay the page's.
void tst_OnePathAccuracyPage::liveComputationFillsTheResultTable()
{
    QFETCH(bool, kx);
    QFETCH(int, judged);

    // No model is set, so the results below are calculated from the saved run and not merely
    // recorded.
    PageBench bench;
    Changes changes = kx ? Changes() : marlow();
    changes.insert("noise_floor", QString());
    bench.open(item(changes, finishedRun(kx)));
    QCOMPARE(bench.errors(), QStringList());
    // The computation answers some time after the page has opened. An empty verdict means it is
    // not finished, so the test polls for up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(!bench.js("verdict.value").toString().isEmpty(), 20000);

    // Rows with an empty key carry no result and are left out of the count.
    const QVariantList rows = bench.js("table_result.rows.filter(function (r) { return r.key !== ''; })"
                                       ".map(function (r) { return [r.key, r.cells]; })")
                                  .toList();
    QCOMPARE(rows.size(), judged);
    for (const QVariant& row : rows) {
        const QString key = row.toList().value(0).toString();
        const QVariantMap cells = row.toList().value(1).toMap();
        QVERIFY2(cells.value("res").type() == QVariant::Double, qPrintable(key));
        QVERIFY2(cells.value("ver").type() == QVariant::Bool, qPrintable(key));
        // The limits of -20 and -15 in the configuration appear in the table as 20 and 15. These
        // are the ones the page fills in itself; for the other rows it is enough that a number
        // arrived.
        if (key.startsWith("uncorrected_"))
            QCOMPARE(cells.value("low").toDouble(), key.startsWith("uncorrected_directivity") ? 20.0 : 15.0);
        else
            QVERIFY2(cells.value("low").type() == QVariant::Double, qPrintable(key));
    }
    const QString verdict = bench.js("verdict.value").toString();
    // The verdict on the page, the one worked out from the table and the one stored in the report
    // must agree.
    QCOMPARE(bench.js("table_result.verdict()").toString(), verdict);
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), verdict);
    // The stored table is counted as well, because a reopened report is shown from what was saved.
    QCOMPARE(bench.js("JSON.parse(REPORT.GetData('initialization/resultTable')).rows.filter(function (r) {"
                      " return r.cells && typeof r.cells.res === 'number'; }).length")
                 .toInt(),
             judged);
    QCOMPARE(bench.commands(), QStringList());
}

// Demo steps send nothing and reach the end; the Russian page uses its own texts; print and
// instruction views report ready.
void tst_OnePathAccuracyPage::demoRussianAndPrint()
{
    {
        PageBench bench;
        bench.settings->setDemo(true);
        bench.open(item());
        bench.js("initialization()");
        // Six steps come before the end: the kit table, the noise floor, three calibrations and
        // the cable. The wizard then stands at index 6.
        for (int i = 0; i < 6; ++i)
            QVERIFY2(bench.runGuarded("OnePathAccuracy.wizard.runStep(0)").toBool(), qPrintable(QString::number(i)));
        QCOMPARE(bench.js("OnePathAccuracy.wizard.current").toInt(), 6);
        QCOMPARE(bench.commands(), QStringList());
        QCOMPARE(bench.errors(), QStringList());
    }
    {
        PageBench bench;
        // The page's texts depend on two settings, the bench's locale and the resource language,
        // and both have to be Russian before the page opens.
        bench.localization.setLocale(Tools::Russian);
        Os::selectResourceLanguage(1);
        bench.open(item());
        // Set back before the checks: a failed QCOMPARE returns at once and would leave the
        // Russian resources selected for whatever runs next.
        Os::selectResourceLanguage(0);
        QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
        QCOMPARE(bench.js("OnePathAccuracy.wizard.steps[0].title").toString(),
                 QStringLiteral("Данные эталонного набора мер"));
        QCOMPARE(bench.errors(), QStringList());
    }
    // Two printed forms and the instruction, each opened from a finished run in its own bench.
    for (int mode : {int(Helpers::BASE_PRINT), int(Helpers::FACTORY_CERT_PRINT), int(Helpers::BASE_INSTR)}) {
        PageBench bench;
        bench.open(item({{"noise_floor", QString()}}, finishedRun(true)), PRINT, mode);
        QVERIFY(bench.page->isPrintReady());
        QCOMPARE(bench.errors(), QStringList());
        // The printed forms must contain plots marked for printing; the instruction is checked for
        // its configuration table instead.
        if (mode != Helpers::BASE_INSTR)
            QVERIFY(bench.js("document.querySelectorAll('[print=plot]').length").toInt() > 0);
        else
            QVERIFY(bench.js("!!document.getElementById('config_table')").toBool());
    }
}

QTEST_MAIN(tst_OnePathAccuracyPage)
#include "tst_OnePathAccuracyPage.moc"
