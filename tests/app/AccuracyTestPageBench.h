// What the Accuracy Test page's tests share: the recording computation, the page's items and
// configurations, and the runs of its wizard steps against the simulated analyzer.
#pragma once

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
    void setS11_ELF_for_KX(QVariantList s11) { calls.append({"setS11_ELF_for_KX", {s11}}); }
    void setS11_ELF_for_KX75(QVariantList s11) { calls.append({"setS11_ELF_for_KX75", {s11}}); }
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
inline QString item(const Changes& changes = {}, const QMap<QString, QString>& saved = {})
{
    QString text = configuredItem(QStringLiteral("Accuracy Test"), kConfig, changes, QStringLiteral("AT"));
    return withSavedResults(text, saved);
}

inline QString frequencyJson()
{
    QJsonArray list;
    for (int i = 0; i < kPoints; ++i)
        list.append(i < 6 ? 1 + i * 99.0 / 5 : 200 + (i - 6) * 25.0);
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// The simulator's own terms of ports 1 and 2 as the computation hands them out: ten flat
// complex lists by name.
inline QVariantMap trueTerms(PageBench& bench)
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
inline QString writeDefinition(const QString& path, double db, bool twoPort)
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
inline QVariantMap publishedTable(const QMap<QString, QString>& rows)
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


// Runs the current wizard step, which waits for a calibration that the simulator
// completes with `control` once the page polls.
inline bool runStep(PageBench& bench, const QByteArray& control = "SIM:CAL:COMP")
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
inline void runToDevices(PageBench& bench, RecordingAccuracyTest& model, const Changes& changes = {})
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

// Reopens the report in the editing view with the analyzer gone and no call recorded yet:
// whatever the page pushes then comes from the report alone.
inline void reopenWithoutAnalyzer(PageBench& bench, RecordingAccuracyTest& model)
{
    model.calls.clear();
    bench.sim.reset();
    bench.engine.commandsSent = 0;
    bench.load(EDIT);
}

// Runs the current step's button `button`; true when the step is done.
inline bool runButton(PageBench& bench, int button)
{
    const bool ok = bench.runGuarded(QStringLiteral("AccuracyTest.wizard.runStep(%1)").arg(button)).toBool();
    bench.settle();
    return ok;
}

// A one-path analyzer through adapters, without stabilities: its steps are the adapters of
// ports 1 and 2, the calibration of port 1 from its raw standards, the cable, the load match
// of port 2, the attenuators and the short.
const Changes kOnePathAdapters{{"dev_type", "1"}, {"count_ports", "2"}, {"adapter", "true"},
                               {"stabilities_enabled", "false"}};

// Opens the one-path page through adapters and runs it up to the load match: the adapter
// files (`files` answers with `adapter`), the open, short and load of port 1 and the cable,
// a flush thru to port 2.
inline void runToLoadMatchKX(PageBench& bench, RecordingAccuracyTest& model, ScriptedFiles& files,
                             const QString& adapter)
{
    bench.model = &model;
    bench.open(item(kOnePathAdapters));
    files.answer = adapter;
    QVERIFY(runButton(bench, 0));
    QVERIFY(runButton(bench, 0));
    bench.control("SIM:DUT:PORT 1,OPEN");
    QVERIFY(!runButton(bench, 0));
    bench.control("SIM:DUT:PORT 1,SHORt");
    QVERIFY(!runButton(bench, 1));
    bench.control("SIM:DUT:PORT 1,LOAD");
    QVERIFY(runButton(bench, 2));
    bench.control("SIM:DUT:PAIR 1,2,THRU,0,0");
    QVERIFY(runButton(bench, 0));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("AccuracyTest.wizard.current").toInt(), 4);
    model.calls.clear();
    bench.clearCommands();
}
