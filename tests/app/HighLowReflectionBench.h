// What the tests of the reflection pages of reflectometers and one-port analyzers share: the
// recording computation, the pages' items and configurations, the saved data they reopen, the
// short definitions written by scikit-rf and the runs that wait for a calibration.
#pragma once

#include "CallLog.h"
#include "FindPython.h"
#include "LoadFileTestTools.h"
#include "OutsideTool.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Builds the inputs for page tests and records what the pages do with them. item() turns a version
// number into item text, and the JSON helpers make the step data it can carry. A PageBench opens
// that item with a RecordingReflectionModel set as its model, so the page script's MODEL calls
// land in the call log instead of a computation. The configurations, the calibration segment text
// and the frequency grid describe the same two bands and 11 points, so they have to be changed
// together.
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
    // The slots are called from the page's script, so their names and argument counts are part of
    // the page interface; a renamed slot would no longer be found there.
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
    // Recorded under the same name as the overload above, with the index as a third argument, so a
    // test tells the two apart by the length of the argument list.
    void setUncertaintiesData(QString key, QVariantList v, int index)
    {
        record("setUncertaintiesData", QVariantList{key, v, index});
    }
    // The two init overloads differ in argument count, nine here and seven below, and both are
    // logged as "init". The position of a value therefore depends on the overload: lowReflection
    // is the fifth argument here and the fourth in the other.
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
    // The log holds the arguments in the opposite order to the call: qt first, then js. Expected
    // values in tests must follow the logged order, and the overload with a map keeps it too, with
    // the map last.
    void regObserver(QString js, QString qt) { record("regObserver", QVariantList{qt, js}); }
    void regObserver(QString js, QString qt, QVariantMap arg) { record("regObserver", QVariantList{qt, js, arg}); }
    void setLimit(QString test, QString name, QVariantList limit) { record("setLimit", QVariantList{test, name, limit}); }
    // The second argument is a device number here but a name in the three-argument overload, so
    // check the argument count before reading it from the log.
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
    // This slot leaves no entry in the log and answers with an empty map, so a page under test
    // gets no computed data from it.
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

// The bands match those of the reflection configurations, but they carry calibration settings
// only. Each calculation row adds a third number to its frequency range, as in [1,300,-20], where
// the reflection rows have just the range.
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

// The sum of the count_points of the two bands, 6 + 5.
const int kPoints = 11;
// The last ten numbers are two groups of five: start and stop in Hz, points, bandwidth and power.
// They repeat the bands of the configurations, so 1,100 MHz with 6 points, ifbw 1000 and power -5
// reads 1000000,100000000,6,1000,-5.
const QString kCalibrationSegments = QStringLiteral("5,0,1,1,0,0,2,1000000,100000000,6,1000,-5,200000000,300000000,5,1000,-5");

using Changes = QMap<QString, QString>;
using Saved = QMap<QString, QString>;

// The item of a page: version 0 the stability page, 1 to 3 the reflection page; with
// configuration changes and saved step data ("initialization/result/<name>" -> JSON).
inline QString item(int version, const Changes& changes = {}, const Saved& saved = {})
{
    // The default port count goes in first, so a caller's own countPorts replaces it. A null value
    // in the changes removes the element instead of setting it.
    Changes all;
    if (version == 3)
        all.insert("countPorts", "2");
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        all.insert(it.key(), it.value());
    // Versions other than 0 and 1 share one configuration; what sets version 3 apart is the added
    // countPorts and the version number written below.
    const char* config = version == 0 ? kStabilityConfig : version == 1 ? kVersion1 : kVersion23;
    QString text = configuredItem(version == 0 ? kStabilities : kReflection, config, all,
                                  version == 0 ? QStringLiteral("UAS") : QStringLiteral("HLR"));
    // configuredItem writes version 1.0 for every item, so the number is put in afterwards: 3
    // gives '3.0', and the stability page's 0 is raised to '1.0'. This happens before the saved
    // data is added, so the replacement can't touch text inside that data.
    text.replace(QLatin1String("version_template='1.0'"),
                 QStringLiteral("version_template='%1.0'").arg(qMax(1, version)));
    return withSavedResults(text, saved);
}

inline QString json(const QJsonValue& value)
{
    // A JSON document holds an array or an object at its top, so a plain number or string passed
    // here comes out as an empty object, {}.
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

inline QJsonArray grid()
{
    QJsonArray list;
    // The first six points run from 1 to 100 in steps of 19.8 (1, 20.8, 40.6 and so on), the other
    // five from 200 to 300 in steps of 25. Nothing lies in the gap between the bands.
    for (int i = 0; i < kPoints; ++i)
        list.append(i < 6 ? 1 + i * 99.0 / 5 : 200 + (i - 6) * 25.0);
    return list;
}

// The default length gives one value for each point of grid(); pass another count to make data
// that doesn't fit it.
inline QJsonArray constant(double value, int count = kPoints)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(value);
    return list;
}

inline QString definitionJson(double mg, double ph)
{
    // The three frequencies reach beyond both ends of the 1 to 300 range. As the values are equal
    // at all three, linear interpolation between them gives mg and ph unchanged at any grid point.
    return json(QJsonObject{{"frequency", QJsonArray{0.5, 150, 400}}, {"mg", QJsonArray{mg, mg, mg}},
                            {"ph", QJsonArray{ph, ph, ph}}});
}

inline QString measurementJson(double mg, double ph)
{
    // There is no frequency list here: the values belong to the points of grid() by their index.
    return json(QJsonObject{{"mg", constant(mg)}, {"ph", constant(ph)}});
}

inline QString pageTitle(int version)
{
    return version == 0 ? QStringLiteral("stability page") : QStringLiteral("version %1").arg(version);
}

// A test folder with two short definitions written by scikit-rf: one over the frequency list
// (to 400 MHz) and one short of its end (to 250 MHz). Both names stay empty when scikit-rf is
// missing; the folder is there either way.
struct ShortDefinitions
{
    TestFolder files;
    QString covering, uncovering;

    // A failed check returns from this method only, and the calling test runs on. The two names
    // are set after the last check, so a caller should test them for being empty before using the
    // files.
    void write()
    {
        QVERIFY(files.isValid());
        const QString python = findPython();
        // An empty path is tested first, so no process is started without a program. A Python that
        // can't start or can't import skrf gives a nonzero result, and the method returns without
        // failing the test.
        if (python.isEmpty() || QProcess::execute(python, {"-c", "import skrf"}) != 0)
            return;
        const QString over = files.path() + "/short_covering.s1p";
        const QString under = files.path() + "/short_uncovering.s1p";
        QProcess writer;
        // The reflection is that of a short with magnitude 0.99, about -0.09 dB, and a delay of 20
        // ps, which turns the phase by about 2.9 degrees at 400 MHz. The script cuts ".s1p" off
        // each path because write_touchstone adds the extension itself.
        writer.start(python, {"-c", "import sys, numpy as np, skrf\n"
                                    "for path, stop in ((sys.argv[1], 400), (sys.argv[2], 250)):\n"
                                    "    f = skrf.Frequency(0.5, stop, 9, 'MHz')\n"
                                    "    s = (-0.99 * np.exp(-2j * np.pi * f.f * 20e-12)).reshape(-1, 1, 1)\n"
                                    "    skrf.Network(frequency=f, s=s).write_touchstone(path[:-4], form='db')\n",
                              over, under});
        QVERIFY(writer.waitForFinished(120000));
        // The script's error output becomes the failure message.
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        QVERIFY(QFile::exists(over) && QFile::exists(under));
        covering = over;
        uncovering = under;
    }
};

// Runs `script` while the simulator finishes a calibration once `when` is sent.
inline QVariant runCalibrating(PageBench& bench, const QString& script, const QString& when,
                               const QByteArray& control = "SIM:CAL:COMP")
{
    // The watch must be set before the script starts, because it looks only at commands sent from
    // then on. It compares whole lines, so `when` has to be the exact command, and it polls by
    // timer, so it can act only while the page's waits let events run.
    bench.controlWhenSent(when, control);
    // If the command never comes, the guard cancels the page after its default 15 seconds and the
    // script can return.
    const QVariant result = bench.runGuarded(script);
    // Lets queued updates reach the page before the caller inspects it; the result was taken
    // before them.
    bench.settle();
    return result;
}
