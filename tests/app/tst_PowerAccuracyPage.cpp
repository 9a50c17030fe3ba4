// The power accuracy pages of the template bundle, live against the simulated analyzer and a
// fake power sensor: the configuration, the analyzer's command set, the reference level read
// with the sensor and its failures, the levels measured relative to it, and the results the
// page works out and keeps.
#include "FakeVisa.h"
#include "FindPython.h"
#include "LoadFileTestTools.h"
#include "OutsideTool.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Two ports; the reference level at 100, 500 and 1000 MHz, -10 dBm at 100 and 1000 MHz and
// -20 dBm at 500 MHz.
const QString kPowerList =
    "<power_list>"
    "<power_item><power>0</power><ifbw>1000</ifbw><frequency_list>[[100, 1], [500, 1], [1000, 1.5]]</frequency_list>"
    "</power_item>"
    "<power_item><power>-10</power><ifbw>1000</ifbw><frequency_list>[[100, 1], [1000, 1.5]]</frequency_list>"
    "</power_item>"
    "<power_item><power>-20</power><ifbw>100</ifbw><frequency_list>[[500, 2]]</frequency_list></power_item>"
    "</power_list>";

// Smallest version 2 configuration. The power list isn't among these keys: item() appends it for
// version 2. configurationCodes removes one key at a time, so a key listed here is one the page is
// expected to insist on.
QMap<QString, QString> config2()
{
    return {{"count_ports", "2"}, {"ifbw", "1000"}, {"adapter_status", "false"}, {"min_count_points", "2"}};
}

// Version 1 spells its items out as comma lists. Powers 0 and -10 at 100 and 1000 MHz make four
// pairs, and the ignored pair -10,1000 leaves the three rows that version1Items expects.
QMap<QString, QString> config1()
{
    return {{"count_ports", "2"},        {"ifbw", "1000"},           {"power_list", "0,-10"},
            {"ifbw_list", "1000,1000"},  {"frequency_list", "100,1000"}, {"specification", "1,1.5"},
            {"ignore_list", "-10,1000"}, {"Z0_Ohm", "50"}};
}

// Builds the item XML that PageBench opens. `version` sets the template version, 2 giving "2.0",
// and also decides whether `powerList` goes in: for version 1 that argument has no effect.
QString item(int version, const QMap<QString, QString>& config, const QString& powerList = kPowerList)
{
    QString text;
    // Each key becomes an element name, so keys must be valid XML names. Values are escaped
    // because they are plain text; the power list is inserted as it stands because it is already
    // markup.
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        text += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
    // The version is filled in first; the two-argument arg() then replaces %2 and %3 in a single
    // pass, so a percent sign inside a configuration value can't be taken for a placeholder.
    return QStringLiteral("<item name_template='Power Accuracy' version_template='%1.0' idd='PA'>"
                          "<config>%2%3</config></item>")
        .arg(version)
        .arg(text, version == 2 ? powerList : QString());
}

// The scripted fake sensor, copied into a plug-in folder of the test's own.
class ScriptedSensor
{
public:
    // The order matters: the folder must exist before the copy, and the library must be loaded
    // before reset() can resolve anything in it. A library loaded twice from one path within a
    // process is a single instance, which is how values set through `library` reach the plug-in
    // the page loads from the same folder.
    ScriptedSensor()
    {
        QDir(dir.path()).mkdir("extdevlib");
        path = dir.path() + "/extdevlib/sensor.so";
        QFile::copy(QStringLiteral(FAKE_POWER_SENSOR_DIR "/fakepower_scripted.so"), path);
        // Sets the permissions outright instead of relying on those that QFile::copy carries over
        // from the source file.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        library.setFileName(path);
        library.load();
        reset();
    }
    QString folder() const { return dir.path() + "/extdevlib"; }
    void reading(double hz, double watts, int code = 0)
    {
        // resolve() returns an untyped pointer, so the cast must match the exported function's
        // signature exactly; the compiler can't check it. The frequency is in hertz and the level
        // in watts. A non-zero `code` makes the sensor report that error at this frequency,
        // whatever `watts` holds.
        reinterpret_cast<void (*)(double, double, int)>(library.resolve("FakePowerSetReading"))(hz, watts, code);
    }
    void zeroing(int code, bool dllError = false)
    {
        // The two arguments lead to different messages on the page: `dllError` gives "Can't
        // connect to Power Sensor", while a non-zero `code` such as -5 gives "Sensor error -5".
        reinterpret_cast<void (*)(int, bool)>(library.resolve("FakePowerSetZeroing"))(code, dllError);
    }
    void reset() { reinterpret_cast<void (*)()>(library.resolve("FakePowerReset"))(); }
    // Every reference frequency reads `watts`.
    void all(double watts)
    {
        // 10 MHz isn't in the power list, but the reference step visits it first, so it needs a
        // reading as well. The values are in MHz and reading() takes hertz: 500.0 becomes 500e6.
        for (double mhz : {10.0, 100.0, 500.0, 1000.0})
            reading(mhz * 1e6, watts);
    }

    // Removes the folder and the plug-in copy when the fixture goes. QLibrary's destructor doesn't
    // unload, so the code stays mapped in the process after that.
    QTemporaryDir dir;
    QString path;
    QLibrary library;
};

// Expected for a zero, a negative and a NaN reading alike: none of them has a finite level in dBm,
// since the conversion takes the logarithm of the watts.
const QString kInvalid = "Power Sensor Error|Power Sensor returned an invalid reading.|1024";

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot ending in _data
// first, to fill the rows for the slot of the same name. The tests build their own PageBench, so
// page state isn't carried from one to the next; `home` lasts for the whole run.
class tst_PowerAccuracyPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    // Reads what the page has saved in the report, not the live PowerAccuracy.state. Values are
    // stored as JSON text. A key with no value falls back to the text 'null', which parses to
    // null, so callers can test isNull() instead of hitting a parse error on empty text.
    static QVariant state(PageBench& bench, const QString& key)
    {
        return bench.js(QStringLiteral("JSON.parse(REPORT.GetData('initialization/table/%1') || 'null')").arg(key));
    }

    // Opens the version 2 page against `sensor` and starts it.
    static void open(PageBench& bench, ScriptedSensor& sensor, const QMap<QString, QString>& config = config2())
    {
        // Both assignments come before bench.open(). Once the page exists, the folder is changed
        // through its power meter, as sensorFailures does.
        bench.pluginFolder = sensor.folder();
        bench.acceptedPlugins = QStringList{"sensor.so"};
        bench.open(item(2, config));
        bench.js("initialization()");
        // The start-up commands, listed in commandSet, must all have arrived before the list is
        // cleared. A late one would otherwise turn up among the commands that a test compares with
        // its own action.
        bench.settle();
        bench.clearCommands();
    }

    // One string per table row, cells joined by "|": frequency, nominal level, port 1, port 2,
    // specification, worst deviation, verdict. Heading rows count too, so index 0 is "Reference
    // level 0 dBm" and index 1 is the 100 MHz row.
    static QStringList resultRows(PageBench& bench) { return bench.rowTexts("#results_table tbody tr"); }

private slots:
    void configurationCodes_data();
    void configurationCodes();
    void commandSet_data();
    void commandSet();
    void referenceWithTheSensor();
    void referenceThroughTheU8481APlugIn();
    void sensorFailures_data();
    void sensorFailures();
    void executeRefusals_data();
    void executeRefusals();
    void executeMeasuresRelativeLevels();
    void results_data();
    void results();
    void resultsAgreeWithNumpy();
    void adapterToggleAndClear();
    void version1Items();
    void savedReportReopensWithoutTraffic();
    void demoRunsWithoutAnalyzer();
    void russianTexts();
    void printViewReportsReady_data();
    void printViewReportsReady();
};

// A row names the key to leave out and the code the page must then show. The codes belong to a
// version: a missing ifbw is -2 in 2.0 but -3 in 1.0, so the two lists can't be merged.
void tst_PowerAccuracyPage::configurationCodes_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("remove");
    QTest::addColumn<int>("code");

    // The row names come out as "s_2.0 ifbw", which can be given on the command line to run a
    // single case.
    for (const auto& row : QList<QPair<QString, int>>{{"count_ports", -1}, {"ifbw", -2}, {"adapter_status", -4},
                                                      {"min_count_points", -5}})
        QTest::addRow("s_2.0 %s", qPrintable(row.first)) << 2 << row.first << row.second;
    for (const auto& row : QList<QPair<QString, int>>{{"count_ports", -1}, {"ifbw", -3}, {"power_list", -4},
                                                      {"ifbw_list", -5}, {"frequency_list", -6},
                                                      {"specification", -7}, {"ignore_list", -8}, {"Z0_Ohm", -9}})
        QTest::addRow("s_1.0 %s", qPrintable(row.first)) << 1 << row.first << row.second;
}

void tst_PowerAccuracyPage::configurationCodes()
{
    QFETCH(int, version);
    QFETCH(QString, remove);
    QFETCH(int, code);

    PageBench bench;
    auto config = version == 2 ? config2() : config1();
    // The element is left out altogether, not written empty, so this covers a missing key and not
    // a blank value.
    config.remove(remove);
    bench.open(item(version, config));
    // A bad configuration is reported in the page's own text; it must not surface as a script
    // error.
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    // The entry points are called on a page that refused its configuration. They must do nothing:
    // no exception, no command to the analyzer, and no execute button built.
    bench.js("initialization(); SlotUpdate(); ClearTable();");
    QVERIFY(bench.js("document.getElementById('execute_button') === null").toBool());
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

// Only the receiver commands differ between the two kinds: R takes a single definition, whereas R1
// also needs its source port selected.
void tst_PowerAccuracyPage::commandSet_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("receiver");

    QTest::newRow("one-path analyzer") << "KX1100" << QStringList{"CALCulate:PARameter:DEFine R"};
    QTest::newRow("other analyzer") << "ZN1103"
                                    << QStringList{"CALCulate:PARameter:DEFine R1", "CALCulate:PARameter:SPORt 1"};
}

// The analyzer kind from "*IDN?" chooses the reference receiver's commands.
void tst_PowerAccuracyPage::commandSet()
{
    QFETCH(QString, model);
    QFETCH(QStringList, receiver);

    SimOptions options;
    // The model has to be set before the bench is built, because the constructor takes the
    // options.
    options.model = model;
    PageBench bench(options);
    bench.open(item(2, config2()));
    bench.js("initialization()");
    bench.settle();
    // The 0 dBm source level is sent on both sides of the receiver definition, and the model's own
    // commands slot in between. The whole list is compared, so an extra or reordered command fails
    // as well.
    const QStringList expected = QStringList{"*IDN?", "ABORt", "SYSTem:PRESet", "SOURce:POWer:LEVel:IMMediate:AMPLitude 0"}
        + receiver + QStringList{"SOURce:POWer:LEVel:IMMediate:AMPLitude 0"};
    QCOMPARE(bench.commands(), expected);
    QCOMPARE(bench.errors(), QStringList());
}

// Zeroing with the source off, then the reference frequencies at zero span, each read 100 ms
// after it was set; the levels in dBm are kept for the active port.
void tst_PowerAccuracyPage::referenceWithTheSensor()
{
    PageBench bench;
    ScriptedSensor sensor;
    // 1 mW is 0 dBm. all() goes first because the next line overrides one of its readings: 2 mW at
    // 500 MHz, which is 30 + 10·log10(0.002) = 3.0103 dBm.
    sensor.all(1e-3);
    sensor.reading(500e6, 2e-3);
    open(bench, sensor);
    // The handler returns true when the step ran to its end and false when it stopped, which
    // sensorFailures relies on.
    QVERIFY(bench.js("sensor_button.onclick()").toBool());
    bench.settle();
    QCOMPARE(bench.engine.messages, (QStringList{QStringLiteral("Information|Zeroing Power Sensor is executing.|%1").arg(0x00400000),
                                                 QStringLiteral("Information|Measurements are executing.|%1").arg(0x00400000)}));
    QVERIFY(!bench.engine.shown);
    // The source goes off and on again around the zeroing. Sweep type, bandwidth and zero span are
    // then sent once, with 10 MHz; the next three frequencies just move the centre. A frequency
    // ends with a single bus trigger and "*OPC?", whose answer comes when the sweep is complete,
    // so the sensor isn't read before the analyzer has settled there.
    const QStringList sent = bench.commands();
    QCOMPARE(sent, (QStringList{"ABORt", "SYSTem:PRESet", "SOURce:POWer:LEVel:IMMediate:AMPLitude 0",
                                "CALCulate:PARameter:DEFine R1", "CALCulate:PARameter:SPORt 1", "OUTPut:STATe 0",
                                "OUTPut:STATe 1", "SOURce:POWer:LEVel:IMMediate:AMPLitude 0",
                                "SENSe1:SWEep:TYPE LINear", "SENSe1:BANDwidth 10e3",
                                "SENSe1:FREQuency:CENTer 10000000", "SENSe1:FREQuency:SPAN 0", "INITiate:CONTinuous 1",
                                "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?",
                                "SENSe1:FREQuency:CENTer 100000000", "INITiate:CONTinuous 1",
                                "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?",
                                "SENSe1:FREQuency:CENTer 500000000", "INITiate:CONTinuous 1",
                                "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?",
                                "SENSe1:FREQuency:CENTer 1000000000", "INITiate:CONTinuous 1",
                                "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?"}));
    // The source is off for the second before the zeroing (the times are those of reception,
    // which the loaded machine may delay for the first of the two lines).
    qint64 off = -1, on = -1;
    // Takes the reception times from the simulator's transcript. If neither line were found, both
    // would stay -1 and the difference of 0 would fail the check below.
    for (const auto& entry : bench.sim->transcript().entries()) {
        if (entry.text == "OUTPut:STATe 0")
            off = entry.ms;
        if (entry.text == "OUTPut:STATe 1")
            on = entry.ms;
    }
    // 900 ms instead of the full 1000 leaves room for the first line arriving late: if it is
    // recorded 80 ms late, the measured gap is 920 ms and still passes.
    QVERIFY2(on - off >= 900, qPrintable(QString::number(on - off)));

    // One list per port, holding one level per reference frequency. It has three entries, not
    // four: 10 MHz was visited but isn't stored. Port 2 stays null because port 1 is the active
    // one.
    const QVariantList reference = state(bench, "reference").toList();
    QCOMPARE(reference.size(), 2);
    const QVariantList port1 = reference.at(0).toList();
    QCOMPARE(port1.size(), 3);
    // QCOMPARE on doubles uses a relative tolerance, so against 0.0 it accepts nothing but an
    // exact zero. The 3.0103 level gets an explicit tolerance instead.
    QCOMPARE(port1.at(0).toDouble(), 0.0);
    QVERIFY(std::abs(port1.at(1).toDouble() - 3.0102999566) < 1e-9);
    QVERIFY(reference.at(1).toList().at(0).isNull());
    QCOMPARE(bench.errors(), QStringList());
}

// The program's U8481A plug-in over the simulated VISA power meter reads -20 dBm everywhere.
void tst_PowerAccuracyPage::referenceThroughTheU8481APlugIn()
{
    // The resource name is needed twice: to announce the meter to the simulated VISA, and at the
    // end to look up what was written to it.
    const QString sensor = QStringLiteral("USB0::0x0957::0x8018::SIM0001::0::INSTR");
    FakeVisa::install();
    FakeVisa::reset();
    FakeVisa::setResources({sensor});
    // The same answer to each "MEAS?" makes all three stored levels -20 dBm. The answers carry the
    // newline that ends an instrument's reply.
    FakeVisa::reply(QStringLiteral("MEAS?"), "-20.00\n");
    FakeVisa::reply(QStringLiteral("CAL?"), "0\n");
    QTemporaryDir dir;
    const QString plugin = dir.path() + "/libSorrel.so";
    // A copy in a folder of its own makes this the only plug-in there, and acceptedPlugins must
    // name the file exactly as copied.
    QVERIFY(QFile::copy(QStringLiteral(TESSARA_BIN_DIR "/extdevlib/libSorrel.so"), plugin));
    QFile::setPermissions(plugin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ReadOther);

    PageBench bench;
    bench.pluginFolder = dir.path();
    bench.acceptedPlugins = QStringList{"libSorrel.so"};
    bench.open(item(2, config2()));
    bench.js("initialization()");
    QVERIFY(bench.runGuarded("sensor_button.onclick()", 60000).toBool());
    // value(0) gives an invalid variant for an empty list, where at(0) would assert. A step that
    // stored nothing therefore shows up as a size of 0 in the next check.
    const QVariantList port1 = state(bench, "reference").toList().value(0).toList();
    QCOMPARE(port1.size(), 3);
    for (const QVariant& level : port1)
        QVERIFY2(std::abs(level.toDouble() + 20) < 1e-9, qPrintable(level.toString()));
    // Shows that the zeroing really went through the plug-in to the meter; the -20 dBm levels
    // alone wouldn't prove it.
    QVERIFY(FakeVisa::written(sensor).contains("CAL?\n"));
    QCOMPARE(bench.errors(), QStringList());
}

// Three columns have special readings. `plugin` is only tested for being empty, so "scripted" is a
// marker and not a file name. `hz` of 0 means no frequency gets a faulty reading. `sourceBackOn`
// false means that the commands after the source went off aren't checked, not that the source must
// stay off.
void tst_PowerAccuracyPage::sensorFailures_data()
{
    QTest::addColumn<QString>("plugin");    // "" = none in the folder
    QTest::addColumn<int>("zeroingCode");
    QTest::addColumn<bool>("zeroingDll");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("watts");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("sourceBackOn");

    const QString connect = "Power Sensor Error|Can't connect to Power Sensor.<br>Please, check settings, close "
                            "original software for Power Sensor and try again.|1024";
    // %1 takes the sensor's error code, filled in by the rows that use it.
    const QString error = "Power Sensor Error|Power Sensor error occured during this operation.<br>Please, check "
                          "Power Sensor connection and try again.<br>The error is: Sensor error %1|1024";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Without a plug-in the step fails before touching the source, so the test also requires that
    // "OUTPut:STATe 0" was never sent.
    QTest::newRow("no plug-in at the probe") << "" << 0 << false << 0.0 << 0.0 << 0 << connect << false;
    // The code is 0 here and the flag alone is set: the flag must be enough to give the connection
    // message.
    QTest::newRow("zeroing without connection") << "scripted" << 0 << true << 0.0 << 0.0 << 0 << connect << true;
    QTest::newRow("zeroing error") << "scripted" << -5 << false << 0.0 << 0.0 << 0 << error.arg(-5) << true;
    // This particular code selects the range message, which names the frequency in MHz: 500e6 Hz
    // is shown as 500. Any ordinary code, such as -7 in the next row, gives the general message
    // with the code in it.
    QTest::newRow("frequency out of range")
        << "scripted" << 0 << false << 500e6 << 0.0 << -1074001415
        << "Power Sensor Error|Frequency 500 MHz is out of Power Sensor frequency range.<br> Measurements can not be "
           "performed.|1024"
        << false;
    QTest::newRow("other error at a frequency") << "scripted" << 0 << false << 1000e6 << 0.0 << -7 << error.arg(-7) << false;
    // In this row and the next two the sensor reports success, code 0, and it is the value itself
    // that must be refused.
    QTest::newRow("zero reading") << "scripted" << 0 << false << 1000e6 << 0.0 << 0 << kInvalid << false;
    QTest::newRow("negative reading") << "scripted" << 0 << false << 100e6 << -1e-3 << 0 << kInvalid << false;
    QTest::newRow("NaN reading") << "scripted" << 0 << false << 500e6 << nan << 0 << kInvalid << false;
}

// Every sensor failure stops the step with its message and stores nothing; a failed
// zeroing switches the source on again.
void tst_PowerAccuracyPage::sensorFailures()
{
    QFETCH(QString, plugin);
    QFETCH(int, zeroingCode);
    QFETCH(bool, zeroingDll);
    QFETCH(double, hz);
    QFETCH(double, watts);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, sourceBackOn);

    PageBench bench;
    ScriptedSensor sensor;
    QTemporaryDir empty;
    // Good readings everywhere first, then the one fault of the row on top, so a failure can't
    // come from another frequency.
    sensor.all(1e-3);
    sensor.zeroing(zeroingCode, zeroingDll);
    if (hz > 0)
        sensor.reading(hz, watts, code);
    open(bench, sensor);
    // open() points the page at the sensor's folder, so the empty folder has to replace it
    // afterwards, on the page's own power meter.
    if (plugin.isEmpty())
        bench.page->getPowerMeter()->setPluginFolder(empty.path());
    QVERIFY(!bench.js("sensor_button.onclick()").toBool());
    bench.settle();
    // Only the last message is compared, since the "is executing" messages may come before it.
    QCOMPARE(bench.engine.messages.last(), message);
    // Holds for a late failure too: with the fault at 1000 MHz, the levels already read at 100 and
    // 500 MHz must not be saved.
    QVERIFY(state(bench, "reference").isNull());
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QString());
    const QStringList sent = bench.commands();
    // indexOf() gives -1 when the source was never switched off, which is the value that the check
    // for a missing plug-in expects.
    const int off = sent.indexOf("OUTPut:STATe 0");
    // The list after the switch-off must be exactly these two commands: source on and level
    // restored, with no measurement following.
    if (sourceBackOn)
        QCOMPARE(sent.mid(off + 1), (QStringList{"OUTPut:STATe 1", "SOURce:POWer:LEVel:IMMediate:AMPLitude 0"}));
    if (plugin.isEmpty())
        QCOMPARE(off, -1);
    QCOMPARE(bench.errors(), QStringList());
}

// The setups write straight into the live state. Port 1 is active, so index 0 of the reference is
// the one checked. The first row fills the reference completely, leaving the empty adapter cell at
// 500 MHz as the sole reason to refuse; the second leaves the adapter off and empties the
// reference cell instead.
void tst_PowerAccuracyPage::executeRefusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");

    QTest::newRow("adapter cell empty")
        << "PowerAccuracy.state.reference[0] = [0, 0, 0]; PowerAccuracy.state.adapterOn = true;"
           "PowerAccuracy.state.adapter = [0.1, null, 0.2];"
        << "ATTENTION!|One or more cells in the Adapter Definition table are empty.<br>Saving will be performed after "
           "filling the column with Adapter Definition data.|1024";
    QTest::newRow("reference level empty")
        << "PowerAccuracy.state.reference[0] = [0, null, 0];"
        << "ATTENTION!|One or more cells in the reference RF output level column are empty.<br>Measurements will be "
           "continued after filling the column with data.|1024";
}

void tst_PowerAccuracyPage::executeRefusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);

    PageBench bench;
    ScriptedSensor sensor;
    open(bench, sensor);
    bench.js(setup);
    // A refusal must come before any traffic: the handler returns false, shows one message and
    // sends nothing.
    QVERIFY(!bench.js("execute_button.onclick()").toBool());
    QCOMPARE(bench.engine.messages, QStringList{message});
    QCOMPARE(bench.commands(), QStringList());
}

// The reference sweep is memorised; every further item is measured relative to it on the
// reference receiver, and its levels are the relative readings plus the reference level.
void tst_PowerAccuracyPage::executeMeasuresRelativeLevels()
{
    PageBench bench;
    ScriptedSensor sensor;
    open(bench, sensor);
    // Filling the reference by script takes the place of the sensor step. Port 1 gets three
    // different levels, so that adding the level of the wrong frequency would show in the result.
    bench.js("PowerAccuracy.state.reference = [[0.5, 0.2, -0.3], [0, 0, 0]]");
    QVERIFY(bench.js("execute_button.onclick()").toBool());
    bench.settle();
    // The segment table holds one segment per reference frequency, with equal start and stop and
    // one point: 100000000,100000000,1. Trace math is off while the 0 dBm sweep is taken; that
    // sweep is then memorised and division by it switched on, so later sweeps read relative to it.
    const QStringList sent = bench.commands();
    QCOMPARE(sent.mid(0, 13),
             (QStringList{"CALCulate:PARameter:DEFine R1", "CALCulate:PARameter:SPORt 1", "SENSe1:SWEep:TYPE SEGMent",
                          "CALCulate1:SELected:MATH:FUNCtion OFF",
                          "SENSe1:SEGMent:DATA 5,0,0,0,0,0,3,100000000,100000000,1,500000000,500000000,1,"
                          "1000000000,1000000000,1",
                          "SENSe1:BANDwidth:RESolution 1000", "SOURce:POWer:LEVel:IMMediate:AMPLitude 0",
                          "INITiate:CONTinuous 1", "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?",
                          "CALCulate:SELected:MATH:MEMorize", "CALCulate:SELected:MATH:FUNCtion DIVide"}));
    // The -10 dBm item changes bandwidth and level but sends no new segment table here, so the
    // sweep still covers all three frequencies. The page asks for the frequencies along with the
    // data to pick out the item's own two.
    QCOMPARE(sent.mid(13, 10),
             (QStringList{"CALCulate:PARameter:DEFine R1", "CALCulate:PARameter:SPORt 1",
                          "SENSe1:BANDwidth:RESolution 1000", "SOURce:POWer:LEVel:IMMediate:AMPLitude -10",
                          "INITiate:CONTinuous 1", "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?",
                          "SENSe1:FREQuency:DATA?", "CALCulate1:TRACe1:DATA:FDATa?"}));
    // contains() compares whole strings, so the earlier "RESolution 1000" can't satisfy this. The
    // bandwidth of 100 belongs to the -20 dBm item.
    QVERIFY(sent.contains("SENSe1:BANDwidth:RESolution 100"));
    // Indexed by item, port, then the item's own frequencies. Item 1 lists 100 and 1000 MHz, hence
    // two values although three points were swept; both lie near -10 because the source was
    // lowered by 10 dB.
    const QVariantList relative = state(bench, "relative").toList();
    const QVariantList item1 = relative.at(1).toList().at(0).toList();
    QCOMPARE(item1.size(), 2);
    for (const QVariant& v : item1)
        QVERIFY2(std::abs(v.toDouble() + 10) < 0.05, qPrintable(v.toString()));
    QVERIFY(std::abs(relative.at(2).toList().at(0).toList().at(0).toDouble() + 20) < 0.05);
    // The level at 1000 MHz is the relative reading plus that frequency's reference level.
    const double level = bench.js("PowerAccuracy.results.rows[4].levels[0]").toDouble();
    // results.rows has no heading rows: 0 to 2 are the reference, 3 and 4 are item 1 at 100 and
    // 1000 MHz. The reference level at 1000 MHz is -0.3, so a relative reading of -10.01 would
    // give -10.31.
    QCOMPARE(level, item1.at(1).toDouble() - 0.3);
    // The port moved on: the next execute measures port 2.
    QCOMPARE(state(bench, "port").toInt(), 2);
    QCOMPARE(bench.errors(), QStringList());
}

// `state` is the source of a JavaScript object that replaces PowerAccuracy.state. In it,
// relative[0] is null because item 0 is the reference itself; the other entries are indexed by
// port, then by the item's frequency.
void tst_PowerAccuracyPage::results_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("powerList");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("verdict");

    // At 100 MHz and -10 dBm, port 1 is -10 + 0.2 = -9.80 and port 2 is -10.3 - 0.1 = -10.40. The
    // deviations are 0.20 and -0.40; the larger in magnitude is shown with its sign. At 1000 MHz,
    // item 1's second reading goes with the third reference level, so levels are matched by
    // frequency and not by position.
    const QString full = "{reference: [[0.2, 0.1, -0.3], [-0.1, 0.9, 0.4]], adapter: [null, null, null],"
                         " relative: [null, [[-10, -10.2], [-10.3, -10]], [[-20.5], [-19]]], adapterOn: false, port: 1}";
    QTest::newRow("every row measured")
        << full << kPowerList
        << QStringList{"Reference level 0 dBm", "100|0.00|0.20|-0.10|±1.00|0.20|pass",
                       "500|0.00|0.10|0.90|±1.00|0.90|pass", "1000|0.00|-0.30|0.40|±1.50|0.40|pass",
                       "Power level -10 dBm", "100|-10.00|-9.80|-10.40|±1.00|-0.40|pass",
                       "1000|-10.00|-10.50|-9.60|±1.50|-0.50|pass", "Power level -20 dBm",
                       "500|-20.00|-20.40|-18.10|±2.00|1.90|pass"}
        << "pass";
    // The limit is inclusive. Whole numbers keep the sums exact in binary, so -10 + 1 deviates by
    // exactly 1 and the case really tests equality.
    QTest::newRow("deviation equal to the specification passes")
        << "{reference: [[1, 0, 0], [0, 0, 0]], adapter: [null, null, null],"
           " relative: [null, [[-10, -10], [-10, -10]], [[-20], [-20]]], adapterOn: false, port: 1}"
        << kPowerList
        << QStringList{"Reference level 0 dBm", "100|0.00|1.00|0.00|±1.00|1.00|pass",
                       "500|0.00|0.00|0.00|±1.00|0.00|pass", "1000|0.00|0.00|0.00|±1.50|0.00|pass",
                       "Power level -10 dBm", "100|-10.00|-9.00|-10.00|±1.00|1.00|pass",
                       "1000|-10.00|-10.00|-10.00|±1.50|0.00|pass", "Power level -20 dBm",
                       "500|-20.00|-20.00|-20.00|±2.00|0.00|pass"}
        << "pass";
    // Port 2 at -12 deviates by -2.00 against ±1.00. Port 1 is on the nominal level, so the worst
    // port decides the row, and one failing row decides the verdict.
    QTest::newRow("worst port fails")
        << "{reference: [[0, 0, 0], [0, 0, 0]], adapter: [null, null, null],"
           " relative: [null, [[-10, -10], [-12, -10]], [[-20], [-20]]], adapterOn: false, port: 1}"
        << kPowerList
        << QStringList{"Reference level 0 dBm", "100|0.00|0.00|0.00|±1.00|0.00|pass",
                       "500|0.00|0.00|0.00|±1.00|0.00|pass", "1000|0.00|0.00|0.00|±1.50|0.00|pass",
                       "Power level -10 dBm", "100|-10.00|-10.00|-12.00|±1.00|-2.00|fail",
                       "1000|-10.00|-10.00|-10.00|±1.50|0.00|pass", "Power level -20 dBm",
                       "500|-20.00|-20.00|-20.00|±2.00|0.00|pass"}
        << "fail";
    // Port 1's levels are still shown, but a deviation needs both ports. An incomplete table gives
    // an empty verdict, never a pass.
    QTest::newRow("a port not measured leaves its rows and the verdict empty")
        << "{reference: [[0, 0, 0], [null, null, null]], adapter: [null, null, null],"
           " relative: [null, [[-10, -10], [null, null]], [[-20], [null]]], adapterOn: false, port: 1}"
        << kPowerList
        << QStringList{"Reference level 0 dBm", "100|0.00|0.00||±1.00||", "500|0.00|0.00||±1.00||",
                       "1000|0.00|0.00||±1.50||", "Power level -10 dBm", "100|-10.00|-10.00||±1.00||",
                       "1000|-10.00|-10.00||±1.50||", "Power level -20 dBm", "500|-20.00|-20.00||±2.00||"}
        << "";
    // With the adapter on, 0.5 - 0.5 gives a 0.00 reference at 100 MHz. The empty cell at 500 MHz
    // blanks both the reference row and the -20 dBm row, since both use that frequency's reference
    // level.
    QTest::newRow("reference less the adapter; an empty adapter cell empties the level")
        << "{reference: [[0.5, 0, 0], [0.5, 0, 0]], adapter: [0.5, null, 0], relative: [null, [[-10, -10], [-10, -10]],"
           " [[-20], [-20]]], adapterOn: true, port: 1}"
        << kPowerList
        << QStringList{"Reference level 0 dBm", "100|0.00|0.00|0.00|±1.00|0.00|pass", "500|0.00|||±1.00||",
                       "1000|0.00|0.00|0.00|±1.50|0.00|pass", "Power level -10 dBm",
                       "100|-10.00|-10.00|-10.00|±1.00|0.00|pass", "1000|-10.00|-10.00|-10.00|±1.50|0.00|pass",
                       "Power level -20 dBm", "500|-20.00|||±2.00||"}
        << "";
    // Works on a copy because kPowerList is shared by the other rows. The text "[[500, 2]]" occurs
    // once, in the -20 dBm item, so the reference item keeps its 500 MHz point.
    QString foreign = kPowerList;
    foreign.replace("[[500, 2]]", "[[700, 2]]");
    QTest::newRow("an item frequency that is no reference frequency gets no level")
        << "{reference: [[0, 0, 0], [0, 0, 0]], adapter: [null, null, null],"
           " relative: [null, [[-10, -10], [-10, -10]], [[-20], [-20]]], adapterOn: false, port: 1}"
        << foreign
        << QStringList{"Reference level 0 dBm", "100|0.00|0.00|0.00|±1.00|0.00|pass",
                       "500|0.00|0.00|0.00|±1.00|0.00|pass", "1000|0.00|0.00|0.00|±1.50|0.00|pass",
                       "Power level -10 dBm", "100|-10.00|-10.00|-10.00|±1.00|0.00|pass",
                       "1000|-10.00|-10.00|-10.00|±1.50|0.00|pass", "Power level -20 dBm", "700|-20.00|||±2.00||"}
        << "";
}

// The results the page works out from its tables, and the verdict they give.
void tst_PowerAccuracyPage::results()
{
    // Inside this test `state` is the fetched text and hides the helper function of the same name.
    QFETCH(QString, state);
    QFETCH(QString, powerList);
    QFETCH(QStringList, rows);
    QFETCH(QString, verdict);

    PageBench bench;
    bench.open(item(2, config2(), powerList));
    // Replacing the state changes nothing on screen by itself; SlotUpdate() works out the results,
    // redraws the table and saves the verdict.
    bench.js("PowerAccuracy.state = " + state + "; SlotUpdate();");
    QCOMPARE(resultRows(bench), rows);
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), verdict);
    // An absent verdict is turned into empty text, so incomplete tables compare equal to the "" of
    // their rows.
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict') || ''").toString(), verdict);
    // The worst cell of a failing row is marked.
    QCOMPARE(bench.js("document.querySelectorAll('#results_table .worst_fail').length").toInt(),
             verdict == "fail" ? 1 : 0);
    QCOMPARE(bench.errors(), QStringList());
}

// numpy works out the levels, the worst deviation and the excess of a reading table in
// watts; the page's numbers are the same.
void tst_PowerAccuracyPage::resultsAgreeWithNumpy()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    PageBench bench;
    ScriptedSensor sensor;
    // About 0.414, -0.315 and 0.969 dBm: uneven values, so that a rounding or conversion
    // difference shows up.
    const QList<double> watts{1.1e-3, 0.93e-3, 1.25e-3};
    const QList<double> mhz{100, 500, 1000};
    for (int k = 0; k < 3; ++k)
        sensor.reading(mhz.at(k) * 1e6, watts.at(k));
    // The step visits 10 MHz too and would stop there on an invalid reading; the value itself
    // isn't used in the comparison.
    sensor.reading(10e6, 1e-3);
    open(bench, sensor);
    QVERIFY(bench.js("sensor_button.onclick()").toBool());
    // slice() gives port 2 its own copy of port 1's levels, matching the script below, which uses
    // ref[k] for both ports.
    bench.js("PowerAccuracy.state.reference[1] = PowerAccuracy.state.reference[0].slice();"
             "PowerAccuracy.state.relative[1] = [[-10.2, -9.6], [-10.05, -11.0]];"
             "PowerAccuracy.state.relative[2] = [[-20.3], [-19.1]]; SlotUpdate();");
    // Reduces a row to the four numbers that the script prints, in the same order. The excess is
    // the deviation's magnitude less the specification, so it is negative within the limits.
    const QVariantList rows = bench.js("PowerAccuracy.results.rows.map(function (r) {"
                                       "  return [r.levels[0], r.levels[1], r.deviation, r.excess]; })")
                                  .toList();

    QProcess process;
    // Repeats the calculation independently and must list the rows in the page's order: reference,
    // then items 1 and 2. idx maps an item's columns to reference frequencies. Item 1 at 100 MHz:
    // -10.2 and -10.05 plus 0.4139 give -9.7861 and -9.6361, so the worst deviation is 0.3639 and
    // the excess -0.6361. The watts and relative readings are typed in on both sides and must be
    // changed together.
    process.start(python, {"-c", "import json, sys, numpy as np\n"
                                 "w = np.array([1.1e-3, 0.93e-3, 1.25e-3]); ref = 30 + 10 * np.log10(w)\n"
                                 "rel = {1: (np.array([[-10.2, -9.6], [-10.05, -11.0]]), [0, 2], -10, [1, 1.5]),\n"
                                 "       2: (np.array([[-20.3], [-19.1]]), [1], -20, [2])}\n"
                                 "out = []\n"
                                 "for k in range(3):\n"
                                 "    lv = np.array([ref[k], ref[k]]); d = lv - 0; i = np.argmax(np.abs(d))\n"
                                 "    out.append([lv[0], lv[1], d[i], abs(d[i]) - [1, 1, 1.5][k]])\n"
                                 "for n in (1, 2):\n"
                                 "    r, idx, nom, spec = rel[n]\n"
                                 "    for j, k in enumerate(idx):\n"
                                 "        lv = r[:, j] + ref[k]; d = lv - nom; i = np.argmax(np.abs(d))\n"
                                 "        out.append([lv[0], lv[1], d[i], abs(d[i]) - spec[j]])\n"
                                 "json.dump(out, sys.stdout)\n"});
    // waitForFinished() is false on a timeout or when the process never started. A script error,
    // such as a failed import, shows in the exit code.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QJsonArray expected = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    // Must hold before the loop, which indexes both lists by the same row: three reference rows,
    // two for item 1 and one for item 2.
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            const double page = rows.at(r).toList().at(c).toDouble();
            const double numpy = expected.at(r).toArray().at(c).toDouble();
            QVERIFY2(std::abs(page - numpy) < 1e-9, qPrintable(QString("row %1 column %2: %3 vs %4")
                                                                   .arg(r).arg(c).arg(page, 0, 'g', 15)
                                                                   .arg(numpy, 0, 'g', 15)));
        }
    }
}

// The adapter definition from a Touchstone file; the adapter toggle recomputes and saves;
// ClearTable empties the tables and the results.
void tst_PowerAccuracyPage::adapterToggleAndClear()
{
    PageBench bench;
    ScriptedSensor sensor;
    ScriptedFiles files;
    QTemporaryDir dir;
    open(bench, sensor);
    // The path that the adapter button's file choice will return. The file has to be written and
    // closed before the click, or its contents might not be on disk yet.
    files.answer = dir.path() + "/adapter.s2p";
    QFile file(files.answer);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A two-port Touchstone row holds the frequency and then S11, S21, S12 and S22 as dB and angle
    // pairs. The transmission of -0.5 dB at 100 MHz becomes a loss of 0.5, so the table expected
    // below has the signs turned.
    file.write("# MHz S DB R 50\n100 -40 0 -0.5 10 -0.5 10 -40 0\n500 -40 0 -0.7 20 -0.7 20 -40 0\n"
               "1000 -40 0 -1.1 30 -1.1 30 -40 0\n");
    file.close();
    QVERIFY(bench.js("adapter_button.onclick()").toBool());
    QCOMPARE(bench.js("JSON.stringify(PowerAccuracy.state.adapter)").toString(), QStringLiteral("[0.5,0.7,1.1]"));
    QCOMPARE(state(bench, "adapter").toList().size(), 3);

    // Port 1's reference equals the adapter loss at each frequency, so switching the adapter on
    // must bring port 1 to 0.00, while port 2 goes from 0.00 to -0.50 and becomes the worst port.
    bench.js("PowerAccuracy.state.reference = [[0.5, 0.7, 1.1], [0, 0, 0]]; SlotUpdate();");
    QCOMPARE(resultRows(bench).value(1), QStringLiteral("100|0.00|0.50|0.00|±1.00|0.50|pass"));
    // Setting `checked` from a script fires no change event, so the handler has to be called by
    // hand.
    bench.js("adapter_toggle.checked = true; adapter_toggle.onchange();");
    QCOMPARE(resultRows(bench).value(1), QStringLiteral("100|0.00|0.00|-0.50|±1.00|-0.50|pass"));
    QCOMPARE(state(bench, "adapter_on").toBool(), true);

    // The rows themselves stay, with their nominal levels and specifications; the measured cells
    // and the verdict are emptied, and the saved reference goes too.
    bench.js("ClearTable()");
    QVERIFY(state(bench, "reference").isNull());
    QCOMPARE(resultRows(bench).value(1), QStringLiteral("100|0.00|||±1.00||"));
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QString());
    // Loading the adapter, toggling it and clearing are all done without the analyzer.
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

// Version 1 makes its items from its lists: every power at every frequency, less the
// ignored pairs, the specification per frequency.
void tst_PowerAccuracyPage::version1Items()
{
    PageBench bench;
    bench.open(item(1, config1()));
    QCOMPARE(bench.errors(), QStringList());
    // Three rows and not four: the pair -10 dBm at 1000 MHz is ignored. The specification list
    // 1,1.5 runs along the frequencies, so 100 MHz gets ±1.00 at both powers.
    QCOMPARE(resultRows(bench), (QStringList{"Reference level 0 dBm", "100|0.00|||±1.00||", "1000|0.00|||±1.50||",
                                             "Power level -10 dBm", "100|-10.00|||±1.00||"}));
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands().mid(0, 2), (QStringList{"*IDN?", "ABORt"}));
}

void tst_PowerAccuracyPage::savedReportReopensWithoutTraffic()
{
    PageBench bench;
    ScriptedSensor sensor;
    open(bench, sensor);
    // The same numbers as the fully measured case in results_data, so the verdict saved is "pass".
    bench.js("PowerAccuracy.state = {reference: [[0.2, 0.1, -0.3], [-0.1, 0.9, 0.4]], adapter: [null, null, null],"
             " relative: [null, [[-10, -10.2], [-10.3, -10]], [[-20.5], [-19]]], adapterOn: false, port: 1};"
             "SlotUpdate();");
    const QStringList rows = resultRows(bench);
    bench.clearCommands();
    // Taken just before reopening. The counter and the simulator's list are both checked
    // afterwards: one on the page's side, the other on the receiving side.
    const int sent = bench.engine.commandsSent;
    // Reopens the report that SlotUpdate() saved, this time for reading: the rows must come out
    // the same, and the view has no execute button.
    bench.load(READ);
    QCOMPARE(resultRows(bench), rows);
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));
    QVERIFY(bench.js("document.getElementById('execute_button') === null").toBool());
    QCOMPARE(bench.engine.commandsSent, sent);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

void tst_PowerAccuracyPage::demoRunsWithoutAnalyzer()
{
    PageBench bench;
    // Demo mode is set before the page is opened. No plug-in folder is given either, so the sensor
    // step must succeed with neither a sensor nor an analyzer.
    bench.settings->setDemo(true);
    bench.open(item(2, config2()));
    bench.js("initialization()");
    QVERIFY(bench.js("sensor_button.onclick()").toBool());
    // Depends on the click before it: with an empty reference level the execute step refuses, as
    // executeRefusals shows.
    QVERIFY(bench.js("execute_button.onclick()").toBool());
    QCOMPARE(state(bench, "relative").toList().at(1).toList().at(0).toList().size(), 2);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_PowerAccuracyPage::russianTexts()
{
    PageBench bench;
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.open(item(2, config2()));
    // Put back right after loading and before the first check: a failing QCOMPARE returns from the
    // test and would leave the language selected for the tests that follow.
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.js("execute_button.textContent").toString(), QStringLiteral("Выполнить"));
    QCOMPARE(resultRows(bench).value(0), QStringLiteral("Опорный уровень 0 дБм"));
    QCOMPARE(bench.errors(), QStringList());
}

// `check` is a script expression and `expected` the text of its value, so a count is written "2"
// and a boolean "true".
void tst_PowerAccuracyPage::printViewReportsReady_data()
{
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    QTest::newRow("base report") << int(Helpers::BASE_PRINT) << "document.querySelectorAll('[print=plot]').length"
                                 << "2";
    QTest::newRow("factory certificate") << int(Helpers::FACTORY_CERT_PRINT)
                                         << "document.getElementById('verdict_result').textContent" << "pass";
    QTest::newRow("instruction with the configuration table")
        << int(Helpers::BASE_INSTR) << "!!document.getElementById('config_table')" << "true";
}

void tst_PowerAccuracyPage::printViewReportsReady()
{
    QFETCH(int, printMode);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    PageBench bench;
    // Puts saved results into the item under the same path that state() reads. No adapter, port or
    // verdict is saved, so the page must manage without them and work out the verdict itself: zero
    // reference levels and nominal readings give no deviation, hence the "pass" of the certificate
    // row.
    const QString config = item(2, config2()).replace(
        "</config>", "</config><initialization><table><reference>[[0, 0, 0], [0, 0, 0]]</reference>"
                     "<relative>[null, [[-10, -10], [-10, -10]], [[-20], [-20]]]</relative></table></initialization>");
    bench.open(config, PRINT, printMode);
    // Checked straight after opening, with no settle() in between: the view must be ready by the
    // time open() returns.
    QVERIFY(bench.page->isPrintReady());
    QCOMPARE(bench.js(check).toString(), expected);
    QCOMPARE(bench.errors(), QStringList());
}

// Supplies main(). As the class is declared in this source file and not in a header, its moc
// output has to be included below it.
QTEST_MAIN(tst_PowerAccuracyPage)
#include "tst_PowerAccuracyPage.moc"
