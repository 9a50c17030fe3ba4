// The Accuracy Test page of the template bundle, live against the simulated analyzer: the
// configuration it accepts, how it sets up the accuracy-test computation, the one-port
// calibrations it takes and keeps, and how a reopened report comes back without traffic.
#include "LoadFileTestTools.h"
#include "PageBench.h"
#include "RecordingComputation.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// Stands in for the accuracy-test computation and keeps every call the page makes, in order.
class RecordingAccuracyTest : public RecordingComputation
{
    Q_OBJECT

public slots:
    void setFrequency(QVariantList f) { calls.append({"setFrequency", {f}}); }
    void setReflectionLowLimit(double v) { calls.append({"setReflectionLowLimit", {v}}); }
    void setResidualParameters(QVariantList v) { calls.append({"setResidualParameters", {v}}); }
    void setBaseCalibrationKit(QVariantList a, QVariantList b, QVariantList c, QVariantList d, QVariantList e)
    {
        calls.append({"setBaseCalibrationKit", {a, b, c, d, e}});
    }
    void setCalibrationKit(QVariantList a, QVariantList b, QVariantList c, QVariantList d, QVariantList e)
    {
        calls.append({"setCalibrationKit", {a, b, c, d, e}});
    }
    void setUncertaintiesData(QString key, QVariantList v) { calls.append({"setUncertaintiesData", {key, v}}); }
    void init(int device, int ports, bool adapter, int attenuators, int lowReflection, bool stabilities,
              bool compression, int shorts, int shortForCompression)
    {
        calls.append({"init", {device, ports, adapter, attenuators, lowReflection, stabilities, compression, shorts,
                               shortForCompression}});
    }
    void regObserver(QString js, QString qt) { calls.append({"regObserver", {qt, js}}); }
    void regObserver(QString js, QString qt, QVariantMap arg) { calls.append({"regObserver", {qt, js, arg}}); }
    void setLimit(QString test, QString name, QVariantList limit) { calls.append({"setLimit", {test, name, limit}}); }
    void setLimit(QString test, int device, QVariantList calc, QVariantList meas)
    {
        calls.append({"setLimit", {test, device, calc, meas}});
    }
    void clear() { calls.append(Call{"clear", QVariantList()}); }
    void update() { calls.append(Call{"update", QVariantList()}); }
    void setCalibration(int port, int number, QVariantList ed, QVariantList es, QVariantList er)
    {
        calls.append({"setCalibration", {port, number, ed, es, er}});
    }
    void setThru(int port, QVariantList r, QVariantList t, QVariantList tMax)
    {
        calls.append({"setThru", {port, r, t, tMax}});
    }
    void setReceiver(int port, QVariantList r, QVariantList t) { calls.append({"setReceiver", {port, r, t}}); }
    QVariantMap getTXYZCalibration(int p1, int p2)
    {
        calls.append({"getTXYZCalibration", {p1, p2}});
        return twoPort;
    }
    QVariantMap getPATHCalibration(int port)
    {
        calls.append({"getPATHCalibration", {port}});
        return onePath;
    }
    void setLoadAttenuator(int index, QVariantList f, QVariantList s11mg, QVariantList s11ph, QVariantList s21mg,
                           QVariantList s21ph, QVariantList s12mg, QVariantList s12ph, QVariantList s22mg,
                           QVariantList s22ph)
    {
        calls.append({"setLoadAttenuator", {index, f, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph}});
    }
    void setLoadAdapter(int port, QVariantList f, QVariantList s11re, QVariantList s11im, QVariantList s21re,
                        QVariantList s21im, QVariantList s12re, QVariantList s12im, QVariantList s22re,
                        QVariantList s22im)
    {
        calls.append({"setLoadAdapter", {port, f, s11re, s11im, s21re, s21im, s12re, s12im, s22re, s22im}});
    }
    void setAttenuator(int port, int index, QVariantList rMg, QVariantList rPh, QVariantList tMg, QVariantList tPh)
    {
        calls.append({"setAttenuator", {port, index, rMg, rPh, tMg, tPh}});
    }
    void setLoadShort(int index, QVariantList f, QVariantList mg, QVariantList ph)
    {
        calls.append({"setLoadShort", {index, f, mg, ph}});
    }
    void setShort(int port, int index, QVariantList smith, QVariantList smithMax, QVariantList mg, QVariantList ph)
    {
        calls.append({"setShort", {port, index, smith, smithMax, mg, ph}});
    }
    QVariantMap GetNewData(QString) { return published; }

public:
    // What the computation offers and publishes.
    QVariantMap twoPort{{"error", "isEmpty"}};
    QVariantMap onePath{{"error", "isEmpty"}};
    QVariantMap published;
};

// Two ports, two bands, two attenuators (the second with reflection limits) and one short.
const char* const kConfig = R"(<config>
  <dev_type>2</dev_type>
  <count_ports>2</count_ports>
  <stabilities_enabled>true</stabilities_enabled>
  <compression_enabled>true</compression_enabled>
  <num_short_for_compression>0</num_short_for_compression>
  <reflection_low_limit>-30</reflection_low_limit>
  <measurement>
    <band><MHz>1,100</MHz><count_points>6</count_points>
      <calibration><ifbw>1000</ifbw><power>-5</power></calibration>
      <thru><base_power><ifbw>100</ifbw><power>-10</power></base_power><max_power><ifbw>100</ifbw><power>5</power></max_power></thru>
      <attenuator><ifbw>10</ifbw><power>0</power></attenuator><attenuator><ifbw>30</ifbw><power>-3</power></attenuator>
    </band>
    <band><MHz>200,300</MHz><count_points>5</count_points>
      <calibration><ifbw>500</ifbw><power>0</power></calibration>
      <thru><base_power><ifbw>100</ifbw><power>-10</power></base_power><max_power><ifbw>100</ifbw><power>5</power></max_power></thru>
      <attenuator><ifbw>10</ifbw><power>0</power></attenuator><attenuator><ifbw>30</ifbw><power>-3</power></attenuator>
    </band>
  </measurement>
  <calculation>
    <uncorrected><directivity>[[1,300,-20]]</directivity><source_match>[[1,300,-15]]</source_match><load_match>[[1,300,-14]]</load_match></uncorrected>
    <stabilities><directivity>[[1,300,-50]]</directivity><source_match>[[1,300,-45]]</source_match><load_match>[[1,300,-45]]</load_match>
      <reflection>[[1,300,-0.05,0.05]]</reflection><transmission>[[1,300,-0.04,0.04]]</transmission></stabilities>
    <compression><transmission>[[1,300,-0.1,0.1]]</transmission><reflection>[[1,300,-0.2,0.2]]</reflection></compression>
    <attenuators>
      <attenuator><name>20 dB</name><transmission>[[1,300]]</transmission></attenuator>
      <attenuator><name>40 dB</name><transmission>[[1,300]]</transmission><reflection>[[1,300]]</reflection></attenuator>
    </attenuators>
    <shorts><short><name>Offset short</name><bands>[[1,300]]</bands></short></shorts>
  </calculation>
</config>)";

const int kPoints = 11;

using Changes = QMap<QString, QString>;

// The Accuracy Test item with configuration changes and, when given, saved step data
// ("initialization/result/<name>" -> JSON text).
QString item(const Changes& changes = {}, const QMap<QString, QString>& saved = {})
{
    QString text = configuredItem(QStringLiteral("Accuracy Test"), kConfig, changes, QStringLiteral("AT"));
    if (!saved.isEmpty()) {
        QString result;
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            result += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
        text.replace(QLatin1String("</item>"), "<initialization><result>" + result + "</result></initialization></item>");
    }
    return text;
}

QString frequencyJson()
{
    QJsonArray list;
    for (int i = 0; i < kPoints; ++i)
        list.append(i < 6 ? 1 + i * 99.0 / 5 : 200 + (i - 6) * 25.0);
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// The simulator's own terms of ports 1 and 2 as the computation hands them out: ten flat
// complex lists by name.
QVariantMap trueTerms(PageBench& bench)
{
    const QMap<QString, QByteArray> names{{"EDF", "ED,1,1"}, {"ESF", "ES,1,1"}, {"ERF", "ER,1,1"}, {"ELF", "EL,2,1"},
                                          {"ETF", "ET,2,1"}, {"EDR", "ED,2,2"}, {"ESR", "ES,2,2"}, {"ERR", "ER,2,2"},
                                          {"ELR", "EL,1,2"}, {"ETR", "ET,1,2"}};
    QVariantMap terms;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        QVariantList values;
        const auto replies = bench.sim->instrument().execute("SIM:TERM? " + it.value()).replies;
        for (const QByteArray& v : replies.value(0).text.split(','))
            values << v.toDouble();
        terms.insert(it.key(), values);
    }
    return terms;
}

// A Touchstone definition over 1 to 300 MHz: a two-port of `db` dB (reflections of -40 dB,
// 100 ps), or a one-port offset short of 30 ps.
QString writeDefinition(const QString& path, double db, bool twoPort)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QTextStream out(&file);
    out.setRealNumberPrecision(12);
    out << "# MHz S RI R 50\n";
    for (int k = 0; k <= 10; ++k) {
        const double f = 0.5 + 30 * k;
        if (twoPort) {
            const auto s21 = std::polar(std::pow(10.0, -db / 20), -2 * M_PI * f * 1e6 * 100e-12);
            out << f << " 0.01 0 " << s21.real() << ' ' << s21.imag() << ' ' << s21.real() << ' ' << s21.imag()
                << " 0.01 0\n";
        } else {
            const auto s11 = -std::polar(1.0, -4 * M_PI * f * 1e6 * 30e-12);
            out << f << ' ' << s11.real() << ' ' << s11.imag() << '\n';
        }
    }
    return path;
}

// The published rows of the computation's table: key -> verdict text ("pass", "fail"), or
// an empty text for a row without a judged point.
QVariantMap publishedTable(const QMap<QString, QString>& rows)
{
    QVariantMap data;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const bool judged = !it.value().isEmpty();
        const auto cell = [judged](const QVariant& value) {
            return QVariantMap{{"value", value}, {"key", judged ? 1 : 2}};
        };
        data.insert(it.key(), QVariantMap{{"loLim", cell(-1.0)}, {"res", cell(0.5)}, {"hiLim", cell(1.0)},
                                          {"ver", cell(it.value())}});
    }
    return QVariantMap{{"data", data}};
}

} // namespace

class tst_AccuracyTestPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    // Runs the current wizard step, which waits for a calibration that the simulator
    // completes with `control` once the page polls.
    static bool runStep(PageBench& bench, const QByteArray& control = "SIM:CAL:COMP")
    {
        if (!control.isEmpty())
            bench.controlWhenSent(QStringLiteral("SENSe1:CORRection:STATe?"), control);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &bench.engine, &PageEngine::reject);
        watchdog.start(15000);
        const bool ok = bench.js("AccuracyTest.wizard.runStep(0)").toBool();
        bench.settle();
        return ok;
    }

    // Opens the page without stabilities (`changes` besides) and runs its calibrations, thru
    // and receivers on a thru; the computation then offers the simulator's own terms.
    static void runToDevices(PageBench& bench, RecordingAccuracyTest& model, const Changes& changes = {})
    {
        Changes all = changes;
        all.insert("stabilities_enabled", "false");
        bench.model = &model;
        bench.open(item(all));
        QVERIFY(runStep(bench));
        QVERIFY(runStep(bench));
        bench.control("SIM:DUT:PAIR 1,2,THRU");
        QVERIFY(runStep(bench, QByteArray()));
        QVERIFY(runStep(bench, QByteArray()));
        QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 4);
        model.twoPort = trueTerms(bench);
        model.calls.clear();
        bench.clearCommands();
    }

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
    void thruAndReceiversOfThePair();
    void calibrationWriteAndAttenuator();
    void refusedCalibrationKeepsEarlierData_data();
    void refusedCalibrationKeepsEarlierData();
    void shortsAtBaseAndMaximumPower();
    void resultTableAndVerdict_data();
    void resultTableAndVerdict();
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
    // adapter file comes first.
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
    // The right one follows only after the page has seen the wrong one.
    bench.controlWhenSent("SENSe1:CORRection:TYPE1?", "SIM:CAL:COMP SOLT1,1");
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
    model.calls.clear();
    bench.sim.reset();
    bench.engine.commandsSent = 0;
    bench.load(EDIT);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.firstArguments("setLoadAdapter"), (QStringList{"0", "1"}));
    QCOMPARE(model.callsOf("setCalibration").value(0).args, calibration);
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 3);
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

// After the calibrations the thru: four complex traces at the base power, S12 and S21 again
// at the maximum power; then the reference receivers of both ports with each port driving.
// Both pushed for both ports and kept.
void tst_AccuracyTestPage::thruAndReceiversOfThePair()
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
void tst_AccuracyTestPage::calibrationWriteAndAttenuator()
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
    model.calls.clear();
    bench.sim.reset();
    bench.engine.commandsSent = 0;
    bench.load(EDIT);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.callsOf("setLoadAttenuator").size(), 1);
    QCOMPARE(model.callsOf("setAttenuator").size(), 2);
    QCOMPARE(model.callsOf("setAttenuator").value(0).args, forward);
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 5);
}

void tst_AccuracyTestPage::refusedCalibrationKeepsEarlierData_data()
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
void tst_AccuracyTestPage::refusedCalibrationKeepsEarlierData()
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
void tst_AccuracyTestPage::shortsAtBaseAndMaximumPower()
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

void tst_AccuracyTestPage::resultTableAndVerdict_data()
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
void tst_AccuracyTestPage::resultTableAndVerdict()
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

// The demo steps run the wizard on canned data: nothing is sent, the computation's plots fill.
void tst_AccuracyTestPage::demoRunsWithoutAnalyzer()
{
    PageBench bench;
    bench.settings->setDemo(true);
    bench.open(item({{"stabilities_enabled", "false"}}));
    QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_1.0/script_demo.js"));
    // Calibrations, thru, receivers, both attenuators and the short on both ports.
    for (int step = 0; step < 8; ++step)
        QVERIFY2(bench.js("AccuracyTest.wizard.runStep(0)").toBool(), qPrintable(QString::number(step)));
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
