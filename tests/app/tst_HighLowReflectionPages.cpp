// The reflection page ("Accuracy Test High and Low Reflection", versions 1 to 3) and the
// uncorrected-parameter and stability page of reflectometers and one-port analyzers, live
// against the simulated analyzer: the configuration they refuse, their start-up on the
// analyzer, the set-up of their computation, definitions, measurements and calibrations,
// the port choice and uncertainty tables of version 3, and a reopened report without traffic.
#include "CallLog.h"
#include "FindPython.h"
#include "LoadFileTestTools.h"
#include "OutsideTool.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace {

const QString kReflection = QStringLiteral("Accuracy Test High and Low Reflection");
const QString kStabilities = QStringLiteral("Accuracy Test Uncorrected and Stabilities");

// Stands in for the page's computation (the accuracy test, or the high/low reflection test
// of version 3) and keeps every call the page makes, in order.
class RecordingReflectionModel : public QObject, public CallLog
{
    Q_OBJECT

public slots:
    void disableUncorrected() { record("disableUncorrected"); }
    void disableTransmission() { record("disableTransmission"); }
    void disableWizard() { record("disableWizard"); }
    void setHighReflectionFormatLinear() { record("setHighReflectionFormatLinear"); }
    void setFrequency(QVariantList f) { record("setFrequency", QVariantList{f}); }
    void setReflectionLowLimit(double v) { record("setReflectionLowLimit", QVariantList{v}); }
    void setResidualParameters(QVariantList v) { record("setResidualParameters", QVariantList{v}); }
    void setBaseCalibrationKit(QVariantList a, QVariantList b, QVariantList c, QVariantList d, QVariantList e)
    {
        record("setBaseCalibrationKit", QVariantList{a, b, c, d, e});
    }
    void setCalibrationKit(QVariantList a, QVariantList b, QVariantList c, QVariantList d, QVariantList e)
    {
        record("setCalibrationKit", QVariantList{a, b, c, d, e});
    }
    void setUncertaintiesData(QString key, QVariantList v) { record("setUncertaintiesData", QVariantList{key, v}); }
    void setUncertaintiesData(QString key, QVariantList v, int index)
    {
        record("setUncertaintiesData", QVariantList{key, v, index});
    }
    void init(int device, int ports, bool adapter, int attenuators, int lowReflection, bool stabilities,
              bool compression, int shorts, int shortForCompression)
    {
        record("init", QVariantList{device, ports, adapter, attenuators, lowReflection, stabilities, compression, shorts,
                               shortForCompression});
    }
    void init(int device, int ports, bool adapter, int lowReflection, int shorts, int shortForCompression,
              QString exactPorts)
    {
        record("init", QVariantList{device, ports, adapter, lowReflection, shorts, shortForCompression, exactPorts});
    }
    void regObserver(QString js, QString qt) { record("regObserver", QVariantList{qt, js}); }
    void regObserver(QString js, QString qt, QVariantMap arg) { record("regObserver", QVariantList{qt, js, arg}); }
    void setLimit(QString test, QString name, QVariantList limit) { record("setLimit", QVariantList{test, name, limit}); }
    void setLimit(QString test, int device, QVariantList calc, QVariantList meas)
    {
        record("setLimit", QVariantList{test, device, calc, meas});
    }
    void clear() { record("clear"); }
    void update() { record("update"); }
    void updateBaseInfo() { record("updateBaseInfo"); }
    void setLoadAttenuator(QVariantList f, QVariantList mg, QVariantList ph, QVariantList a, QVariantList b,
                           QVariantList c, QVariantList d, QVariantList e, QVariantList g)
    {
        record("setLoadAttenuator", QVariantList{f, mg, ph, a, b, c, d, e, g});
    }
    void setLoadShort(int number, QVariantList f, QVariantList mg, QVariantList ph)
    {
        record("setLoadShort", QVariantList{number, f, mg, ph});
    }
    void setAttenuator(int port, int number, QVariantList mg, QVariantList ph, QVariantList tmg, QVariantList tph)
    {
        record("setAttenuator", QVariantList{port, number, mg, ph, tmg, tph});
    }
    void setShort(int port, int number, QVariantList smith, QVariantList smithMax, QVariantList mg, QVariantList ph)
    {
        record("setShort", QVariantList{port, number, smith, smithMax, mg, ph});
    }
    void setCalibration(int port, int number, QVariantList ed, QVariantList es, QVariantList er)
    {
        record("setCalibration", QVariantList{port, number, ed, es, er});
    }
    QVariantMap GetNewData(QString) { return QVariantMap(); }
};

// Version 1: one attenuator and one short, each with its settings per band.
const char* const kVersion1 = R"(<config>
  <min_freq>1</min_freq>
  <max_freq>300</max_freq>
  <reflection_low_limit>-30</reflection_low_limit>
  <measurement>
    <band><MHz>1,100</MHz><count_points>6</count_points>
      <calibration><power>-5</power><ifbw>1000</ifbw></calibration>
      <attenuators><attenuator><name>20 dB</name><power>-3</power><ifbw>30</ifbw></attenuator></attenuators>
      <shorts><short><base_power><power>0</power><ifbw>10</ifbw></base_power></short></shorts>
    </band>
    <band><MHz>200,300</MHz><count_points>5</count_points>
      <calibration><power>-5</power><ifbw>1000</ifbw></calibration>
      <attenuators><attenuator><name>20 dB</name><power>-3</power><ifbw>30</ifbw></attenuator></attenuators>
      <shorts><short><base_power><power>0</power><ifbw>10</ifbw></base_power></short></shorts>
    </band>
  </measurement>
  <calculation>
    <attenuators><attenuator><name>20 dB</name><reflection>[[1,300]]</reflection></attenuator></attenuators>
    <shorts><short>[[1,300]]</short></shorts>
  </calculation>
</config>)";

// Versions 2 and 3 (version 3 adds countPorts): the high standard judged in two bands.
const char* const kVersion23 = R"(<config>
  <min_freq>1</min_freq>
  <max_freq>300</max_freq>
  <reflection_low_limit>-30</reflection_low_limit>
  <measurement>
    <band><MHz>1,100</MHz><count_points>6</count_points>
      <calibration><power>-5</power><ifbw>1000</ifbw></calibration>
      <low_reflection><power>-10</power><ifbw>100</ifbw></low_reflection>
      <high_reflection><power>0</power><ifbw>10</ifbw></high_reflection></band>
    <band><MHz>200,300</MHz><count_points>5</count_points>
      <calibration><power>-5</power><ifbw>1000</ifbw></calibration>
      <low_reflection><power>-10</power><ifbw>100</ifbw></low_reflection>
      <high_reflection><power>0</power><ifbw>10</ifbw></high_reflection></band>
  </measurement>
  <calculation>
    <low_reflection>[[1,300]]</low_reflection>
    <high_reflection>[[1,100],[100,300]]</high_reflection>
  </calculation>
</config>)";

const char* const kStabilityConfig = R"(<config>
  <min_freq>1</min_freq>
  <max_freq>300</max_freq>
  <stabilities_enabled>true</stabilities_enabled>
  <measurement>
    <band><MHz>1,100</MHz><count_points>6</count_points><calibration><power>-5</power><ifbw>1000</ifbw></calibration></band>
    <band><MHz>200,300</MHz><count_points>5</count_points><calibration><power>-5</power><ifbw>1000</ifbw></calibration></band>
  </measurement>
  <calculation>
    <uncorrected><directivity>[[1,300,-20]]</directivity><source_match>[[1,300,-15]]</source_match></uncorrected>
    <stabilities><directivity>[[1,300,-50]]</directivity><source_match>[[1,300,-45]]</source_match>
      <reflection>[[1,300,0.05]]</reflection></stabilities>
  </calculation>
</config>)";

const int kPoints = 11;
const QString kCalibrationSegments = QStringLiteral("5,0,1,1,0,0,2,1000000,100000000,6,1000,-5,200000000,300000000,5,1000,-5");

using Changes = QMap<QString, QString>;
using Saved = QMap<QString, QString>;

// The item of a page: version 0 the stability page, 1 to 3 the reflection page; with
// configuration changes and saved step data ("initialization/result/<name>" -> JSON).
QString item(int version, const Changes& changes = {}, const Saved& saved = {})
{
    Changes all;
    if (version == 3)
        all.insert("countPorts", "2");
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        all.insert(it.key(), it.value());
    const char* config = version == 0 ? kStabilityConfig : version == 1 ? kVersion1 : kVersion23;
    QString text = configuredItem(version == 0 ? kStabilities : kReflection, config, all,
                                  version == 0 ? QStringLiteral("UAS") : QStringLiteral("HLR"));
    text.replace(QLatin1String("version_template='1.0'"),
                 QStringLiteral("version_template='%1.0'").arg(qMax(1, version)));
    if (!saved.isEmpty()) {
        QString result;
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            result += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
        text.replace(QLatin1String("</item>"), "<initialization><result>" + result + "</result></initialization></item>");
    }
    return text;
}

QString json(const QJsonValue& value)
{
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

QJsonArray grid()
{
    QJsonArray list;
    for (int i = 0; i < kPoints; ++i)
        list.append(i < 6 ? 1 + i * 99.0 / 5 : 200 + (i - 6) * 25.0);
    return list;
}

QJsonArray constant(double value, int count = kPoints)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(value);
    return list;
}

QString definitionJson(double mg, double ph)
{
    return json(QJsonObject{{"frequency", QJsonArray{0.5, 150, 400}}, {"mg", QJsonArray{mg, mg, mg}},
                            {"ph", QJsonArray{ph, ph, ph}}});
}

QString measurementJson(double mg, double ph)
{
    return json(QJsonObject{{"mg", constant(mg)}, {"ph", constant(ph)}});
}

QString pageTitle(int version)
{
    return version == 0 ? QStringLiteral("stability page") : QStringLiteral("version %1").arg(version);
}

} // namespace

class tst_HighLowReflectionPages : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    TestFolder files;
    // Definitions written by scikit-rf: over the frequency list, and short of its end.
    QString covering, uncovering;

    // Runs `script` while the simulator finishes a calibration once `when` is sent.
    static QVariant runCalibrating(PageBench& bench, const QString& script, const QString& when,
                                   const QByteArray& control = "SIM:CAL:COMP")
    {
        bench.controlWhenSent(when, control);
        const QVariant result = bench.runGuarded(script);
        bench.settle();
        return result;
    }

private slots:
    void initTestCase();
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void residualParametersMissing();
    void startUpAndModelSetUp_data();
    void startUpAndModelSetUp();
    void slotUpdateOnceSetUp_data();
    void slotUpdateOnceSetUp();
    void definitions_data();
    void definitions();
    void uncalibratedPortOnlyWaits_data();
    void uncalibratedPortOnlyWaits();
    void measuringAgainRemovesLaterSteps();
    void sweepNotCompletedStoresNothing();
    void portSetup();
    void uncertaintyTables();
    void resultRowsOfTheComputation();
    void clearTableKeepsTheFrequencyList();
    void stabilityCalibrations_data();
    void stabilityCalibrations();
    void reopenedReportPushesWithoutCommands_data();
    void reopenedReportPushesWithoutCommands();
    void demoRunsWithoutAnalyzer_data();
    void demoRunsWithoutAnalyzer();
    void russianTexts_data();
    void russianTexts();
    void readAndPrintViews_data();
    void readAndPrintViews();
    void configurationMasksAreWellFormed();
};

void tst_HighLowReflectionPages::initTestCase()
{
    // Pages take their resources in the program's language, as the program selects it at its
    // start, not in the process's locale.
    Os::selectResourceLanguage(0);
    QVERIFY(files.isValid());
    const QString python = findPython();
    if (python.isEmpty() || QProcess::execute(python, {"-c", "import skrf"}) != 0)
        return;
    covering = files.path() + "/short_covering.s1p";
    uncovering = files.path() + "/short_uncovering.s1p";
    QProcess writer;
    writer.start(python, {"-c", "import sys, numpy as np, skrf\n"
                                "for path, stop in ((sys.argv[1], 400), (sys.argv[2], 250)):\n"
                                "    f = skrf.Frequency(0.5, stop, 9, 'MHz')\n"
                                "    s = (-0.99 * np.exp(-2j * np.pi * f.f * 20e-12)).reshape(-1, 1, 1)\n"
                                "    skrf.Network(frequency=f, s=s).write_touchstone(path[:-4], form='db')\n",
                          covering, uncovering});
    QVERIFY(writer.waitForFinished(120000));
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    QVERIFY(QFile::exists(covering) && QFile::exists(uncovering));
}

void tst_HighLowReflectionPages::configurationErrorsSendNothing_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text"); // null: removed
    QTest::addColumn<QString>("error");

    const QString removed;
    QTest::newRow("2: frequency limits") << 2 << "max_freq" << removed << "ERROR 'min_freq' / 'max_freq'";
    QTest::newRow("2: unknown tag") << 2 << "countPorts" << "2" << "Error tag name: 'countPorts' from 'config'";
    QTest::newRow("2: band without high reflection") << 2 << "measurement/band[1]/high_reflection" << removed
                                                     << "ERROR 'measurement/band' 2";
    QTest::newRow("2: limit rows") << 2 << "calculation/high_reflection" << "[[300,1]]"
                                   << "ERROR 'calculation/high_reflection'";
    QTest::newRow("3: port count") << 3 << "countPorts" << "5" << "ERROR 'countPorts'";
    QTest::newRow("3: a command for a number") << 3 << "measurement/band[0]/count_points" << "6;*RST"
                                               << "Convert error. Tag 'count_points'";
    QTest::newRow("1: first missing key") << 1 << "reflection_low_limit" << removed
                                          << "Error load 'config/reflection_low_limit'.";
    QTest::newRow("1: three frequencies") << 1 << "measurement/band[1]/MHz" << "200,250,300"
                                          << "Error load 'config/measurement/band[1]/MHz'. Incorrect count frequency.";
    QTest::newRow("1: short settings") << 1 << "measurement/band[0]/shorts/short/base_power/ifbw" << removed
                                       << "Error load 'config/measurement/band[0]/shorts/short[0]/base_power/ifbw'.";
    QTest::newRow("stabilities: one frequency") << 0 << "measurement/band[0]/MHz" << "100"
                                                << "Error load 'config/measurement/band[0]/MHz'. Incorrect count frequency.";
    QTest::newRow("stabilities: flag") << 0 << "stabilities_enabled" << removed
                                       << "Error load 'config/stabilities_enabled'.";
    QTest::newRow("stabilities: a command in a limit") << 0 << "calculation/uncorrected/source_match"
                                                       << "[[1,300,-15]];*RST"
                                                       << "Error load 'config/calculation/uncorrected/source_match'.";
}

// The errors are listed in the page; nothing is built, sent or pushed, even when the page is
// shown.
void tst_HighLowReflectionPages::configurationErrorsSendNothing()
{
    QFETCH(int, version);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, error);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(version, {{path, text}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    const QString shown = bench.js("document.getElementById('config_error').textContent").toString();
    QVERIFY2(shown.contains(error), qPrintable(shown));
    QCOMPARE(bench.js("document.querySelectorAll('#plots *').length").toInt(), 0);
    QCOMPARE(bench.js("document.querySelectorAll('#controls *').length").toInt(), 0);
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.names(), QStringList());
}

// Versions 2 and 3 need the device's residual parameters.
void tst_HighLowReflectionPages::residualParametersMissing()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(3));
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(), QString());
    bench.js("RESIDUAL_PARAMETERS_DATA = undefined; while (document.body.firstChild) "
             "document.body.removeChild(document.body.firstChild); HighLowReflection.build(3)");
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("ERROR LOAD 'residual_parameters' / 'loadConfig/loadResidualParameters'."));
    QCOMPARE(model.names(), QStringList());
}

void tst_HighLowReflectionPages::startUpAndModelSetUp_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("calibrated"); // the analyzer holds a one-port calibration of port 1
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("setUp"); // before the observers
    QTest::addColumn<QVariantList>("init");
    QTest::addColumn<QStringList>("observers");
    QTest::addColumn<QStringList>("limits");

    const QStringList preset{"SENSe1:CORRection:TYPE1?", "ABORt", "SYSTem:PRESet", "SENSe1:SWEep:TYPE SEGMent"};
    const QStringList table{"SENSe1:SWEep:TYPE SEGMent", "SENSe1:SEGMent:DATA " + kCalibrationSegments,
                            "SYSTem:CORRection:STATe 0", "SENSe1:FREQuency:DATA?"};
    const QStringList reduced{"disableUncorrected", "disableTransmission", "disableWizard"};
    const QStringList common{"setFrequency", "setReflectionLowLimit", "setResidualParameters",
                             "setBaseCalibrationKit"};

    QTest::newRow("version 1") << 1 << false << preset + table
                               << reduced + common + QStringList{"setUncertaintiesData", "setUncertaintiesData", "init"}
                               << QVariantList{1, 1, false, 1, 0, false, false, 1, 0}
                               << QStringList{"attenuation_reflection_mg:plots.low_reflection.mg",
                                              "attenuation_reflection_ph:plots.low_reflection.ph",
                                              "high_reflection_shotr_0_mg:plots.high_reflection[0].mg",
                                              "high_reflection_shotr_0_ph:plots.high_reflection[0].ph"}
                               << QStringList{"low_reflection:0", "high_reflection:0"};
    QTest::newRow("version 2, calibrated analyzer keeps its state")
        << 2 << true << QStringList{"SENSe1:CORRection:TYPE1?"} + table
        << reduced + QStringList{"setHighReflectionFormatLinear"} + common + QStringList{"init"}
        << QVariantList{0, 1, false, 0, 0, false, false, 2, 0}
        << QStringList{"high_reflection_shotr_0_mg:plots.low_reflection.mg",
                       "high_reflection_shotr_0_ph:plots.low_reflection.ph",
                       "high_reflection_shotr_1_mg:plots.high_reflection.mg",
                       "high_reflection_shotr_1_ph:plots.high_reflection.ph"}
        << QStringList{"high_reflection:0", "high_reflection:1"};
    QTest::newRow("version 2, uncalibrated")
        << 2 << false << preset + table
        << reduced + QStringList{"setHighReflectionFormatLinear"} + common + QStringList{"init"}
        << QVariantList{0, 1, false, 0, 0, false, false, 2, 0}
        << QStringList{"high_reflection_shotr_0_mg:plots.low_reflection.mg",
                       "high_reflection_shotr_0_ph:plots.low_reflection.ph",
                       "high_reflection_shotr_1_mg:plots.high_reflection.mg",
                       "high_reflection_shotr_1_ph:plots.high_reflection.ph"}
        << QStringList{"high_reflection:0", "high_reflection:1"};
    QTest::newRow("version 3")
        << 3 << true
        << QStringList{"SYSTem:PRESet", "SYSTem:CORRection:STATe 0", "SENSe1:SWEep:TYPE SEGMent",
                       "SENSe:SEGMent:DATA " + kCalibrationSegments, "SYSTem:CORRection:STATe 0",
                       "SENSe1:FREQuency:DATA?"}
        << QStringList{"setHighReflectionFormatLinear"} + common + QStringList{"init"}
        << QVariantList{0, 2, false, 0, 2, 0, "[0,1]"}
        << QStringList{"low_refl_short_mg:plots.low_reflection.mg", "low_refl_short_ph:plots.low_reflection.ph",
                       "high_refl_short_mg:plots.high_reflection.mg", "high_refl_short_ph:plots.high_reflection.ph"}
        << QStringList{"high_reflection:0", "high_reflection:1"};
    QTest::newRow("stability page")
        << 0 << true << QStringList{"ABORt", "SYSTem:PRESet", "SENSe1:SWEep:TYPE SEGMent"} + table
        << QStringList{"disableWizard", "setFrequency", "setResidualParameters", "setBaseCalibrationKit",
                       "setUncertaintiesData", "init"}
        << QVariantList{1, 1, false, 0, 0, true, false, 0, 0}
        << QStringList{"uncorrected_directivity:plots.uncorrected.directivity",
                       "uncorrected_source_match:plots.uncorrected.source_match",
                       "stabilities_directivity:plots.stabilities.directivity",
                       "stabilities_source_match:plots.stabilities.source_match",
                       "stabilities_reflection_tracking:plots.stabilities.reflection_trackin"}
        << QStringList{"uncorrected:ED", "uncorrected:ES", "stabilities:eED", "stabilities:eES", "stabilities:eER"};
}

// Showing the page presets the analyzer as the version does, sets the measurement table and
// reads the frequency list once; the computation is then set up in the version's order.
void tst_HighLowReflectionPages::startUpAndModelSetUp()
{
    QFETCH(int, version);
    QFETCH(bool, calibrated);
    QFETCH(QStringList, start);
    QFETCH(QStringList, setUp);
    QFETCH(QVariantList, init);
    QFETCH(QStringList, observers);
    QFETCH(QStringList, limits);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    QVERIFY(bench.started);
    if (calibrated) {
        bench.control("SENS1:CORR:COLL:METH:SOLT1 1");
        bench.control("SIM:CAL:COMP");
    }
    bench.open(item(version));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(model.names(), QStringList());
    bench.clearCommands();
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.commands(), start);

    QStringList names = model.names();
    const int observersAt = names.indexOf("regObserver");
    QCOMPARE(names.mid(0, observersAt), setUp);
    QCOMPARE(model.callsOf("init").value(0).args, init);
    QStringList registered = model.keyed({"regObserver"});
    QStringList plots;
    for (const auto& call : model.callsOf("regObserver")) {
        if (call.args.value(0) != "table_result")
            plots << call.args.value(0).toString() + ':' + call.args.value(1).toString();
    }
    QCOMPARE(plots, observers);
    QVERIFY(registered.contains("regObserver:table_result"));
    QStringList set;
    for (const auto& call : model.callsOf("setLimit"))
        set << call.args.value(0).toString() + ':' + call.args.value(1).toString();
    QCOMPARE(set, limits);
    QVERIFY(names.lastIndexOf("setLimit") < names.indexOf("clear"));
    QCOMPARE(names.last(), QStringLiteral("update"));
    const QVariantList frequency = model.callsOf("setFrequency").value(0).args.value(0).toList();
    QCOMPARE(frequency.size(), kPoints);
    QCOMPARE(frequency.last().toDouble(), 300.0);

    // Shown again: the table again, the list not read again, no second set-up.
    bench.clearCommands();
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands().filter("FREQuency:DATA?").size(), 0);
    QCOMPARE(model.callsOf("init").size(), 1);
}

void tst_HighLowReflectionPages::slotUpdateOnceSetUp_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("version 1") << 1
                               << QStringList{"setCalibrationKit", "setUncertaintiesData:attenuator",
                                              "setUncertaintiesData:short", "update"};
    QTest::newRow("version 2") << 2 << QStringList{"setCalibrationKit", "update"};
    QTest::newRow("version 3") << 3 << QStringList{"setCalibrationKit", "update"};
    QTest::newRow("stability page") << 0 << QStringList{"setCalibrationKit", "setUncertaintiesData:cal_kit", "update"};
}

void tst_HighLowReflectionPages::slotUpdateOnceSetUp()
{
    QFETCH(int, version);
    QFETCH(QStringList, calls);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(version));
    bench.js("SlotUpdate()");
    QCOMPARE(model.names(), QStringList()); // not set up yet

    // The laboratory's uncertainty tables as the uncertainty pages store them for the test's
    // item (the key-by-key pages read their own item; the masked ones keep theirs in the page).
    Changes stored;
    if (version <= 1)
        stored = {{"uncertainty/short", "[[1,300,0.03,2]]"}, {"uncertainty/cal_kit", "[[1,300,0.001,0.002,0.1]]"}};
    bench.open(item(version, stored, {{"freq_list", json(grid())}}));
    model.calls.clear();
    bench.js("SlotUpdate()");
    for (const auto& call : model.callsOf("setUncertaintiesData")) {
        if (call.args.value(0) == "short")
            QCOMPARE(call.args.value(1).toList(), (QVariantList{1, 300, 0.03, 2}));
        if (call.args.value(0) == "cal_kit")
            QCOMPARE(call.args.value(1).toList(), (QVariantList{1, 300, 0.001, 0.002, 0.1}));
    }
    QStringList seen;
    for (const auto& call : model.calls)
        seen << (call.name == "setUncertaintiesData" ? call.name + ':' + call.args.value(0).toString() : call.name);
    QCOMPARE(seen, calls);
    // The user's kit: five [start, stop, value] tables.
    QCOMPARE(model.callsOf("setCalibrationKit").value(0).args.size(), 5);
    QCOMPARE(bench.commands(), QStringList());
}

void tst_HighLowReflectionPages::definitions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("file"); // 0 none chosen, 1 covering, 2 not covering
    QTest::addColumn<QString>("push"); // the call that takes the definition, empty for none
    QTest::addColumn<QString>("filter");

    for (int version : {1, 3}) {
        const QString filter = version == 1 ? "(*.s1p)" : "(*.s1p *.s2p)";
        const QString push = version == 1 ? "setLoadAttenuator" : "setLoadShort";
        QTest::addRow("%d: no file", version) << version << 0 << QString() << filter;
        QTest::addRow("%d: covering", version) << version << 1 << push << filter;
        QTest::addRow("%d: not covering", version) << version << 2 << QString() << filter;
    }
}

// A definition is loaded from a Touchstone file of the version's kinds; a cancelled dialog is
// told, a file short of the frequency list ignored without a word, a covering one pushed.
void tst_HighLowReflectionPages::definitions()
{
    QFETCH(int, version);
    QFETCH(int, file);
    QFETCH(QString, push);
    QFETCH(QString, filter);
    if (covering.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-scikit-rf is not installed");

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    ScriptedFiles dialogs;
    dialogs.answer = file == 0 ? QString() : file == 1 ? covering : uncovering;
    bench.open(item(version, {}, {{"freq_list", json(grid())}}));
    model.calls.clear();
    bench.engine.messages.clear();
    const bool taken = bench.runGuarded("HighLowReflection.loadDefinition(0)").toBool();
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(dialogs.calls.size(), 1);
    QVERIFY2(dialogs.calls.value(0).filter.contains(filter), qPrintable(dialogs.calls.value(0).filter));
    QCOMPARE(taken, !push.isEmpty());
    const QString stored = bench.js("REPORT.GetData('initialization/result/' + HighLowReflection.definitionName(0)) "
                                    "|| ''").toString();
    if (push.isEmpty()) {
        QCOMPARE(model.names(), QStringList());
        QCOMPARE(stored, QString());
        QCOMPARE(bench.engine.messages,
                 file == 0 ? QStringList{"ATTENTION!|Data from the file can not be applied. Please, check selected "
                                         "file or create a new one.|1024"}
                           : QStringList());
        return;
    }
    QCOMPARE(model.names(), (QStringList{push, "update"}));
    const QVariantList args = model.calls.value(0).args;
    const int first = push == "setLoadShort" ? 1 : 0;
    if (push == "setLoadShort")
        QCOMPARE(args.value(0).toInt(), 0);
    else
        QCOMPARE(args.size(), 9);
    // The file's own points, in MHz and dB: |S11| = 0.99.
    QCOMPARE(args.value(first).toList().size(), 9);
    QCOMPARE(args.value(first).toList().last().toDouble(), 400.0);
    QVERIFY(qAbs(args.value(first + 1).toList().first().toDouble() - 20 * std::log10(0.99)) < 1e-6);
    QVERIFY(!stored.isEmpty());
    QCOMPARE(bench.commands(), QStringList());
}

void tst_HighLowReflectionPages::uncalibratedPortOnlyWaits_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("port"); // index from 0
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("completion");
    QTest::addColumn<QStringList>("prepare");

    QTest::newRow("version 2") << 2 << 0 << "SENSe1:CORRection:TYPE1?" << "SIM:CAL:COMP SOLT1,1" << QStringList();
    QTest::newRow("version 3, port 2") << 3 << 1 << "SENSe1:CORRection:COLLect:METHod:SOLT1 2" << "SIM:CAL:COMP"
                                       << QStringList{"CALCulate1:PARameter1:DEFine S22", "CALCulate1:PARameter1:SELect",
                                                      "SENSe1:CORRection:COEFficient:METHod:SOLT1 2",
                                                      "SENSe1:CORRection:CLEar", "SYSTem:CORRection:STATe 0",
                                                      "SENSe1:CORRection:COLLect:METHod:SOLT1 2"};
}

// On an uncalibrated port the first press asks for the calibration (version 3 starts it on
// the analyzer), waits for it and measures nothing; the second press measures: correction off,
// then the standard's table with the correction on, read in MLOG and PHAse.
void tst_HighLowReflectionPages::uncalibratedPortOnlyWaits()
{
    QFETCH(int, version);
    QFETCH(int, port);
    QFETCH(QString, when);
    QFETCH(QString, completion);
    QFETCH(QStringList, prepare);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(version, {}, {{"freq_list", json(grid())}}));
    bench.control(QStringLiteral("SIM:DUT:PORT %1,SHORt").arg(port + 1).toUtf8());
    model.calls.clear();
    bench.clearCommands();
    bench.engine.messages.clear();
    const QString press = QStringLiteral("HighLowReflection.measure(1, %1)").arg(port);
    QVERIFY(!runCalibrating(bench, press, when, completion.toUtf8()).toBool());
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.engine.messages.value(0), QStringLiteral("ATTENTION!|Please carry out Full 1-Port Calibration.|%1")
                                                 .arg(0x00400000));
    QCOMPARE(model.names(), QStringList());
    const QStringList sent = bench.commands();
    QCOMPARE(sent.filter("FDATa").size(), 0);
    // The calibration table first, without system correction; version 3 starts the calibration.
    QCOMPARE(sent.mid(1, 3), 
             (QStringList{"SENSe1:SWEep:TYPE SEGMent",
                          (version == 3 ? "SENSe:SEGMent:DATA " : "SENSe1:SEGMent:DATA ") + kCalibrationSegments,
                          "SYSTem:CORRection:STATe 0"}));
    if (!prepare.isEmpty())
        QCOMPARE(sent.mid(4, prepare.size()), prepare);
    QVERIFY(bench.engine.sleeps.contains(100) || sent.filter("TYPE1?").size() == 2);
    QVERIFY(!bench.engine.shown);

    bench.clearCommands();
    bench.engine.messages.clear();
    QVERIFY(bench.runGuarded(press).toBool());
    bench.settle();
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.engine.messages.value(0), QStringLiteral("Information|Measurements are executing.|%1").arg(0x00400000));
    const QStringList measured = commandsFrom(bench.commands(), "CALCulate1:PARameter1:COUNt 1");
    const QString trace = QStringLiteral("CALCulate1:PARameter1:DEFine S%1%1").arg(port + 1);
    QCOMPARE(measured.mid(0, 6), (QStringList{"CALCulate1:PARameter1:COUNt 1", "DISPlay:WINDow:SPLit 1", trace,
                                              "CALCulate1:PARameter1:SELect", "SYSTem:CORRection:STATe 0",
                                              "SENSe1:CORRection:STATe 0"}));
    const QStringList corrected = commandsFrom(measured, "SENSe1:CORRection:STATe 1");
    QVERIFY(!corrected.isEmpty());
    QVERIFY(measured.indexOf("SENSe1:CORRection:STATe 1") > measured.lastIndexOf(QRegularExpression(".*SEGMent:DATA.*")));
    QCOMPARE(corrected.filter("*OPC?").size(), 2);
    QCOMPARE(corrected.filter("FORMat").join(','),
             QStringLiteral("CALCulate1:SELected:FORMat MLOG,CALCulate1:SELected:FORMat PHAse"));
    QCOMPARE(measured.filter("*OPC?").size(), 3);
    // The high standard's table: its IF bandwidth and power.
    QVERIFY(measured.filter("SEGMent:DATA").value(0).endsWith(",6,10,0,200000000,300000000,5,10,0"));

    const auto shorts = model.callsOf("setShort");
    QCOMPARE(shorts.size(), 1);
    QCOMPARE(shorts.value(0).args.value(0).toInt(), port);
    QCOMPARE(shorts.value(0).args.value(1).toInt(), version == 1 ? 0 : 1);
    const QVariantList mg = shorts.value(0).args.value(4).toList();
    QCOMPARE(mg.size(), kPoints);
    // A short, corrected: about 0 dB and 180 degrees.
    QVERIFY2(qAbs(mg.value(0).toDouble()) < 0.5, qPrintable(mg.value(0).toString()));
    QVERIFY(qAbs(qAbs(shorts.value(0).args.value(5).toList().value(0).toDouble()) - 180) < 10);
    QCOMPARE(model.names().last(), QStringLiteral("update"));
}

// Saving a step removes the stored data of every later step.
void tst_HighLowReflectionPages::measuringAgainRemovesLaterSteps()
{
    if (covering.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-scikit-rf is not installed");
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    ScriptedFiles dialogs;
    dialogs.answer = covering;
    bench.open(item(2, {}, {{"freq_list", json(grid())}, {"load_low_refl", definitionJson(-20, 90)},
                            {"load_high_refl", definitionJson(-0.1, 179)}, {"low_refl", measurementJson(-20, 90)},
                            {"high_refl", measurementJson(-0.1, 179)}}));
    QVERIFY(bench.runGuarded("HighLowReflection.loadDefinition(1)").toBool());
    const auto stored = [&](const char* name) {
        return !bench.js(QStringLiteral("REPORT.GetData('initialization/result/%1') || ''").arg(name)).toString().isEmpty();
    };
    QVERIFY(stored("load_low_refl"));
    QVERIFY(stored("load_high_refl"));
    QVERIFY(!stored("low_refl"));
    QVERIFY(!stored("high_refl"));
    QVERIFY(stored("freq_list"));
}

// A sweep whose "*OPC?" is not "1" keeps nothing and pushes nothing.
void tst_HighLowReflectionPages::sweepNotCompletedStoresNothing()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.control("SENS1:CORR:COLL:METH:SOLT1 1");
    bench.control("SIM:CAL:COMP");
    bench.open(item(1, {}, {{"freq_list", json(grid())}}));
    bench.control("SIM:FAULt:OPCZero 1");
    model.calls.clear();
    QVERIFY(!bench.runGuarded("HighLowReflection.measure(1, 0)").toBool());
    QVERIFY(!bench.runGuarded("HighLowReflection.measure(0, 0)").toBool());
    QCOMPARE(model.names(), QStringList());
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/short_num_0_port_0') || ''").toString(), QString());
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/attenuators_0') || ''").toString(), QString());
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
}

// "Port Setup": a cancelled dialog keeps the ports; a choice rebuilds the measurement steps,
// is stored and sets the computation up again for those ports.
void tst_HighLowReflectionPages::portSetup()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(3, {{"countPorts", "4"}}, {{"freq_list", json(grid())}, {"calibratedPorts", "[0,2]"}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    const QString titles = "HighLowReflection.wizard.steps.map(function (s) { return s.title; }).join('|')";
    QCOMPARE(bench.js(titles).toString(),
             QStringLiteral("Settings|Load Low Reflection Definition|Low Reflection Uncertainties|"
                            "Load High Reflection Definition|High Reflection Uncertainties|Measurement. Port 1|"
                            "Measurement. Port 3"));
    QCOMPARE(model.callsOf("init").value(0).args.value(6).toString(), QStringLiteral("[0,2]"));

    model.calls.clear();
    bench.engine.portAnswer = {-1};
    bench.js("HighLowReflection.wizard.setStep(0); HighLowReflection.wizard.runStep(0)");
    QCOMPARE(bench.engine.portDialogs, QStringList{"Port Setup|Select verifiable ports.|4"});
    QCOMPARE(bench.engine.messages.last(),
             QStringLiteral("ATTENTION!|Incorrect ports selected! Returning to previously selected configuration.|1024"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/calibratedPorts')").toString(), QStringLiteral("[0,2]"));
    QCOMPARE(model.names(), QStringList());
    QVERIFY(bench.js(titles).toString().endsWith("Port 1|Measurement. Port 3"));

    bench.engine.portAnswer = {3, 1};
    bench.js("HighLowReflection.wizard.setStep(0); HighLowReflection.wizard.runStep(0)");
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QVERIFY(bench.js(titles).toString().endsWith("Uncertainties|Measurement. Port 2|Measurement. Port 4"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/calibratedPorts')").toString(), QStringLiteral("[1,3]"));
    QCOMPARE(model.callsOf("init").size(), 1);
    QCOMPARE(model.callsOf("init").value(0).args.value(6).toString(), QStringLiteral("[1,3]"));
    QCOMPARE(bench.commands(), QStringList());
}

// Version 3's uncertainty tables: an edit pushes the rows of that standard; the decimals of
// the columns; a file round trip; an empty cell refuses the save with the family's message.
void tst_HighLowReflectionPages::uncertaintyTables()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    ScriptedFiles dialogs;
    bench.open(item(3, {}, {{"freq_list", json(grid())}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    // The stored rows are set in place of the defaults: 2, 2, 3 and 2 decimals.
    bench.js("HighLowReflection.uncertaintyTables[1].setRows([[1, 150, 0.0125, 0.5], [150, 300, 0.02, 1.25]], false)");
    QCOMPARE(bench.rowTexts("#unc_high tbody tr").size(), 2);
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#unc_high tbody tr:first-child input'), "
                      "function (i) { return i.value; }).join('|')")
                 .toString(),
             QStringLiteral("1.00|150.00|0.013|0.50"));

    model.calls.clear();
    bench.js("var i = document.querySelectorAll('#unc_high tbody tr')[1].querySelectorAll('input')[3];"
             "i.value = '2'; i.onchange();");
    QCOMPARE(model.names(), (QStringList{"setUncertaintiesData", "updateBaseInfo", "update"}));
    QCOMPARE(model.calls.value(0).args,
             (QVariantList{"short", QVariantList{1, 150, 0.013, 0.5, 150, 300, 0.02, 2}, 1}));
    QCOMPARE(bench.js("REPORT.GetData('initialization/UncHighReflectionTable')").toString(),
             QStringLiteral("[[1,150,0.013,0.5],[150,300,0.02,2]]"));

    // Saved and loaded back into the low standard's table.
    const QString path = files.path() + "/unc.odsf";
    dialogs.answer = path;
    QVERIFY(bench.js("HighLowReflection.saveUncertainties(1)").toBool());
    QCOMPARE(dialogs.calls.value(0).kind, QStringLiteral("save"));
    const QString written = QString::fromUtf8(fileBytes(path));
    QVERIFY2(written.contains("UNC_SHORT"), qPrintable(written));
    model.calls.clear();
    QVERIFY(bench.js("HighLowReflection.loadUncertainties(0)").toBool());
    QCOMPARE(model.names(), (QStringList{"setUncertaintiesData", "updateBaseInfo", "update"}));
    QCOMPARE(model.calls.value(0).args,
             (QVariantList{"short", QVariantList{1, 150, 0.013, 0.5, 150, 300, 0.02, 2}, 0}));

    // An empty cell: nothing pushed, the save refused with the message.
    model.calls.clear();
    dialogs.calls.clear();
    bench.js("var j = document.querySelectorAll('#unc_low tbody tr')[0].querySelectorAll('input')[2];"
             "j.value = ''; j.onchange();");
    QCOMPARE(model.names(), QStringList());
    QVERIFY(!bench.js("HighLowReflection.saveUncertainties(0)").toBool());
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(bench.engine.messages.last(),
             QStringLiteral("ATTENTION!|Every cell of the uncertainty table must hold a number. Please, fill in the "
                            "empty or incorrect cells.|1024"));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
}

// Version 3 on its own computation: the result rows are the computation's, one "_0" row for
// a standard judged over the whole range, a heading and a row per band otherwise.
void tst_HighLowReflectionPages::resultRowsOfTheComputation()
{
    PageBench bench;
    bench.open(item(3, {}, {{"freq_list", json(grid())}, {"load_low_refl", definitionJson(-20, 90)},
                            {"load_high_refl", definitionJson(-0.1, 179)},
                            {"low_refl0", measurementJson(-20.01, 90.1)}, {"high_refl0", measurementJson(-0.1, 179.2)},
                            {"low_refl1", measurementJson(-20.02, 90.2)}, {"high_refl1", measurementJson(-0.1, 179.1)}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.js("table_result.table.rowKeys().join(',')").toString(),
             QStringLiteral("low_refl_short_mg_0,high_refl_short_mg_0,high_refl_short_mg_1,low_refl_short_ph_0,"
                            "high_refl_short_ph_0,high_refl_short_ph_1"));
    QTRY_VERIFY(bench.js("table_result.table.rows.filter(function (r) { return r.cells && r.cells.res !== null; })"
                         ".length").toInt() == 6);
    const QStringList rows = bench.rowTexts("#table_result tbody tr");
    QCOMPARE(rows.value(0), QStringLiteral("Reflection coefficient magnitude error:"));
    QVERIFY2(rows.value(1).startsWith("Low reflection|"), qPrintable(rows.value(1)));
    QCOMPARE(rows.value(2), QStringLiteral("High reflection"));
    QVERIFY2(QRegularExpression("^1 - 100 MHz\\|-?\\d+\\.\\d{3}\\|").match(rows.value(3)).hasMatch(),
             qPrintable(rows.value(3)));
    QVERIFY(!bench.js("REPORT.GetData('initialization/verdict')").toString().isEmpty());
}

// ClearTable keeps the frequency list, gives the computation zero uncertainties over the
// whole list for both standards, clears it and restarts the wizard.
void tst_HighLowReflectionPages::clearTableKeepsTheFrequencyList()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(3, {}, {{"freq_list", json(grid())}, {"load_low_refl", definitionJson(-20, 90)}}));
    QCOMPARE(bench.js("HighLowReflection.wizard.current").toInt(), 3);
    model.calls.clear();
    bench.js("ClearTable()");
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(model.names(), (QStringList{"setUncertaintiesData", "setUncertaintiesData", "updateBaseInfo", "clear",
                                         "update"}));
    QCOMPARE(model.calls.value(0).args, (QVariantList{"short", QVariantList{1, 300, 0, 0}, 0}));
    QCOMPARE(model.calls.value(1).args, (QVariantList{"short", QVariantList{1, 300, 0, 0}, 1}));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/freq_list')").toString(), json(grid()));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/load_low_refl') || ''").toString(), QString());
    QCOMPARE(bench.js("HighLowReflection.wizard.current").toInt(), 0);
    QCOMPARE(bench.rowTexts("#unc_low tbody tr").size(), 1);
}

void tst_HighLowReflectionPages::stabilityCalibrations_data()
{
    QTest::addColumn<bool>("stabilities");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("limits");
    QTest::newRow("with stabilities") << true << QStringList{"I Calibration", "II Calibration"}
                                      << QStringList{"uncorrected:ED", "uncorrected:ES", "stabilities:eED",
                                                     "stabilities:eES", "stabilities:eER"};
    QTest::newRow("without") << false << QStringList{"Calibration"} << QStringList{"uncorrected:ED", "uncorrected:ES"};
}

// Each calibration of port 1 is waited for (100 ms polls of the short type query), read as
// ED, ES and ER of port 1, stored and pushed as the calibration's number; the first gives the
// frequency list.
void tst_HighLowReflectionPages::stabilityCalibrations()
{
    QFETCH(bool, stabilities);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, limits);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(0, {{"stabilities_enabled", stabilities ? "true" : "false"}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.js("UncorrectedStabilities.buttons.map(function (b) { return b.textContent; }).join('|')").toString(),
             buttons.join('|'));
    bench.clearCommands();
    const int first = stabilities ? 0 : 1;
    bench.controlLater(350, "SIM:CAL:COMP");
    QVERIFY(bench.runGuarded(QStringLiteral("UncorrectedStabilities.calibrate(%1)").arg(first)).toBool());
    bench.settle();
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.engine.messages.value(0),
             QStringLiteral("Information|Please carry out Full 1-Port Calibration.|%1").arg(0x00400000));
    const QStringList sent = bench.commands();
    QCOMPARE(commandsFrom(sent, "SENSe1:CORRection:CLEar").mid(0, 5),
             (QStringList{"SENSe1:CORRection:CLEar", "SENSe1:CORRection:STATe 1", "SYSTem:CORRection:STATe 0",
                          "SENSe1:CORRection:COLLect:METHod:SOLT1 1", "SENS1:CORR:TYPE1?"}));
    QVERIFY(sent.filter("SENS1:CORR:TYPE1?").size() >= 2);
    QVERIFY(bench.engine.sleeps.contains(100));
    QCOMPARE(sent.filter("COEFficient:DATA?"),
             (QStringList{"SENSe1:CORRection:COEFficient:DATA? ED,1,1", "SENSe1:CORRection:COEFficient:DATA? ES,1,1",
                          "SENSe1:CORRection:COEFficient:DATA? ER,1,1"}));
    const auto calibration = model.callsOf("setCalibration");
    QCOMPARE(calibration.size(), 1);
    QCOMPARE(calibration.value(0).args.value(0).toInt(), 0);
    QCOMPARE(calibration.value(0).args.value(1).toInt(), first);
    QCOMPARE(calibration.value(0).args.value(2).toList().size(), 2 * kPoints);
    QCOMPARE(model.names().last(), QStringLiteral("update"));
    QVERIFY(!bench.js(QStringLiteral("REPORT.GetData('initialization/result/calibration_port0_num_%1') || ''")
                          .arg(first)).toString().isEmpty());
    QStringList set;
    for (const auto& call : model.callsOf("setLimit"))
        set << call.args.value(0).toString() + ':' + call.args.value(1).toString();
    QCOMPARE(set, limits);
    QCOMPARE(model.callsOf("regObserver").size(), (stabilities ? 5 : 2) + 2);

    // A cancelled wait keeps nothing.
    if (stabilities) {
        model.calls.clear();
        QTimer::singleShot(300, &bench.engine, &PageEngine::reject);
        QVERIFY(!bench.runGuarded("UncorrectedStabilities.calibrate(1)").toBool());
        QCOMPARE(model.callsOf("setCalibration").size(), 0);
        QCOMPARE(bench.js("REPORT.GetData('initialization/result/calibration_port0_num_1') || ''").toString(),
                 QString());
    }
}

void tst_HighLowReflectionPages::reopenedReportPushesWithoutCommands_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<Saved>("saved");
    QTest::addColumn<QStringList>("pushes");
    QTest::addColumn<int>("step");

    const QString f = json(grid());
    QJsonArray complex;
    for (int i = 0; i < 2 * kPoints; ++i)
        complex.append(i % 2 ? 0.01 : 0.05);
    const QString terms = json(QJsonObject{{"ed", complex}, {"es", complex}, {"er", complex}});
    QTest::newRow("version 1") << 1
                               << Saved{{"freq_list", f}, {"load_attenuator", definitionJson(-20, 90)},
                                        {"short_num_0_port_0", measurementJson(-0.1, 179)}}
                               << QStringList{"setLoadAttenuator", "setShort:0"} << -1;
    QTest::newRow("version 2") << 2
                               << Saved{{"freq_list", f}, {"load_low_refl", definitionJson(-20, 90)},
                                        {"load_high_refl", definitionJson(-0.1, 179)},
                                        {"low_refl", measurementJson(-20, 90)}}
                               << QStringList{"setLoadShort:0", "setLoadShort:1", "setShort:0"} << 4;
    QTest::newRow("version 3, ports from the measurements")
        << 3
        << Saved{{"freq_list", f}, {"load_low_refl", definitionJson(-20, 90)},
                 {"load_high_refl", definitionJson(-0.1, 179)}, {"low_refl1", measurementJson(-20, 90)},
                 {"high_refl1", measurementJson(-0.1, 179)}}
        << QStringList{"setLoadShort:0", "setLoadShort:1", "setShort:1", "setShort:1"} << 5;
    QTest::newRow("stability page") << 0 << Saved{{"freq_list", f}, {"calibration_port0_num_0", terms}}
                                    << QStringList{"setCalibration:0"} << -1;
}

// A reopened report: the model is set up and every stored step pushed again, no command sent.
void tst_HighLowReflectionPages::reopenedReportPushesWithoutCommands()
{
    QFETCH(int, version);
    QFETCH(Saved, saved);
    QFETCH(QStringList, pushes);
    QFETCH(int, step);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    for (VNATemplateMode mode : {EDIT, READ}) {
        model.calls.clear();
        bench.open(item(version, {}, saved), mode);
        QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
        QCOMPARE(model.keyed({"setLoadAttenuator", "setLoadShort", "setShort", "setCalibration"}).join(','),
                 [&] {
                     QStringList list;
                     for (const QString& p : pushes)
                         list << (p.contains(':') ? p : p + ':' + model.callsOf(p).value(0).args.value(0).toString());
                     return list.join(',');
                 }());
        QCOMPARE(model.callsOf("init").size(), 1);
        QCOMPARE(model.names().last(), QStringLiteral("update"));
        if (version == 3)
            QCOMPARE(model.callsOf("init").value(0).args.value(6).toString(), QStringLiteral("[1]"));
        if (mode == EDIT && step >= 0)
            QCOMPARE(bench.js("HighLowReflection.wizard.current").toInt(), step);
    }
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
}

void tst_HighLowReflectionPages::demoRunsWithoutAnalyzer_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("run");
    QTest::newRow("version 1") << 1 << "var b = HighLowReflection.buttons; b[0].onclick() && b[1].onclick() && "
                                       "b[2].onclick() && b[3].onclick()";
    QTest::newRow("version 2") << 2 << "var w = HighLowReflection.wizard; w.runStep(0) && w.runStep(2) && w.runStep(0) "
                                       "&& w.runStep(2) && !w.runStep(0) && w.runStep(1)";
    QTest::newRow("version 3") << 3 << "var w = HighLowReflection.wizard; w.runStep(1) && w.runStep(0) && "
                                       "w.runStep(2) && w.runStep(0) && w.runStep(2) && !w.runStep(0) && w.runStep(1) && "
                                       "!w.runStep(0) && w.runStep(1)";
    QTest::newRow("stability page") << 0 << "UncorrectedStabilities.calibrate(0) && UncorrectedStabilities.calibrate(1)";
}

// The demo runs every step on canned data: nothing is sent, the plots fill.
void tst_HighLowReflectionPages::demoRunsWithoutAnalyzer()
{
    QFETCH(int, version);
    QFETCH(QString, run);
    PageBench bench;
    bench.settings->setDemo(true);
    bench.open(item(version));
    QVERIFY(bench.page->getTemplateInfo().editPage.contains("/script_demo.js"));
    bench.js("initialization()");
    QVERIFY(bench.runGuarded(run).toBool());
    bench.settle(300);
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    const QString plot = version == 0 ? "plots.uncorrected.directivity" : "plots.high_reflection.mg";
    QTRY_VERIFY(bench.js((version == 1 ? QString("plots.high_reflection[0].mg") : plot) + ".seriesNames().length")
                    .toInt() > 0);
}

void tst_HighLowReflectionPages::russianTexts_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    QTest::newRow("version 1") << 1 << "HighLowReflection.buttons[2].textContent" << "Измерение малого отражения";
    QTest::newRow("version 3") << 3 << "HighLowReflection.wizard.steps[0].title" << "Настройки";
    QTest::newRow("stability page") << 0 << "UncorrectedStabilities.buttons[1].textContent" << "II калибровка";
}

void tst_HighLowReflectionPages::russianTexts()
{
    QFETCH(int, version);
    QFETCH(QString, expression);
    QFETCH(QString, text);
    PageBench bench;
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.open(item(version));
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.js(expression).toString(), text);
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
}

void tst_HighLowReflectionPages::readAndPrintViews_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("printMode");
    for (int version : {0, 1, 2, 3}) {
        const QByteArray page = pageTitle(version).toUtf8();
        QTest::addRow("%s: read", page.constData()) << version << int(READ) << 0;
        QTest::addRow("%s: print", page.constData()) << version << int(PRINT) << 0;
        QTest::addRow("%s: factory certificate", page.constData())
            << version << int(PRINT) << int(Helpers::FACTORY_CERT_PRINT);
        QTest::addRow("%s: instruction", page.constData()) << version << int(PRINT) << int(Helpers::BASE_INSTR);
    }
}

// Views of a report with a saved grid: plots and table, no controls; print views say they are
// printed and ready; the instruction page holds the configuration table's element.
void tst_HighLowReflectionPages::readAndPrintViews()
{
    QFETCH(int, version);
    QFETCH(int, mode);
    QFETCH(int, printMode);
    PageBench bench;
    bench.open(item(version, {}, {{"freq_list", json(grid())}}), VNATemplateMode(mode), printMode);
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    if (printMode == Helpers::BASE_INSTR) {
        QVERIFY(bench.js("document.getElementById('config_table') !== null").toBool());
        QVERIFY(bench.page->isPrintReady());
        return;
    }
    QVERIFY(bench.js("document.querySelectorAll('#plots .plot').length").toInt() >= 4);
    QVERIFY(bench.js("document.getElementById('table_result') !== null").toBool());
    QVERIFY(bench.js("document.getElementById('controls') === null").toBool());
    if (mode == PRINT) {
        QVERIFY(bench.js("isPrinted()").toBool());
        QVERIFY(bench.page->isPrintReady());
    }
    QCOMPARE(bench.commands(), QStringList());
}

// The masks of versions 2 and 3, as an outside XML reader reads them.
void tst_HighLowReflectionPages::configurationMasksAreWellFormed()
{
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint (Debian libxml2-utils) is not installed");
    for (const char* version : {"s_2.0", "s_3.0"}) {
        const QString mask = QStringLiteral(TESSARA_SOURCE_DIR "/app/resources/templates/%1/%2/config_mask.xml")
                                 .arg(kReflection, QLatin1String(version));
        QProcess xmllint;
        xmllint.start("xmllint", {"--noout", mask});
        QVERIFY(xmllint.waitForFinished(10000));
        QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
    }
}

QTEST_MAIN(tst_HighLowReflectionPages)
#include "tst_HighLowReflectionPages.moc"
