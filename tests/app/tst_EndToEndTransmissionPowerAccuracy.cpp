// The program's objects from the main window down, with a device folder whose report holds the
// transmission accuracy and power accuracy tests, the program's template bundle and the data
// folder's page scripts, against a simulated analyzer with a 20 dB attenuator between its
// ports and a fake power sensor: both tests give their verdicts, keep them in the report file,
// and the report reopened read-only shows them without a command to the analyzer.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "FindPython.h"
#include "LoadFileTestTools.h"
#include "OutsideTool.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QDomDocument>
#include <QLibrary>
#include <QProcess>
#include <QWebFrame>
#include <QtTest>

namespace {

// Plays an operator's whole session in one test: set up folders, sensor and analyzer, run the two
// pages by calling their buttons' handlers through js(), then close and reopen the report. The two
// items of kReport become templates 1 and 2 of the three the engine builds, and the same positions
// are used for the item elements of the saved file. The attenuator's 20 dB stands in kReport, the
// definition file, the simulator's DUT command and the name measure_20, and these have to agree.
const char* const kReport = R"(
    <item name_template="Transmission coefficient magnitude and phase accuracy test" version_template="1.0" idd="TA">
        <config>
            <under_range>[[100, 1100, 11, 1000, 0]]</under_range>
            <count_source_port>2</count_source_port>
            <attenuators>[[20, [100, 1100, 0.01, 0.01, 0.01, 0.0001, 0.3, 3]]]</attenuators>
        </config>
    </item>
    <item name_template="Power Accuracy" version_template="2.0" idd="PA">
        <config>
            <count_ports>2</count_ports>
            <ifbw>1000</ifbw>
            <adapter_status>false</adapter_status>
            <min_count_points>2</min_count_points>
            <power_list>
                <power_item><power>0</power><ifbw>1000</ifbw><frequency_list>[[100, 1], [1000, 1]]</frequency_list></power_item>
                <power_item><power>-10</power><ifbw>1000</ifbw><frequency_list>[[100, 1], [1000, 1]]</frequency_list></power_item>
            </power_list>
        </config>
    </item>
)";

// The definition of the simulator's attenuator (20 dB, 100 ps, reflections of -60 dB), written
// by scikit-rf.
bool writeDefinition(const QString& path, QString* error)
{
    // The 24 points lie 50 MHz apart from 50 to 1200 MHz, so the file covers the 100 to 1100 MHz
    // in kReport with room at both ends. 20 dB gives a magnitude of 0.1, and 100 ps turns the
    // phase by -36 degrees at 1 GHz.
    QProcess python;
    python.start(findPython(), {"-c", "import sys, numpy as np, skrf\n"
                                      "f = skrf.Frequency(50, 1200, 24, 'MHz')\n"
                                      "s21 = 10 ** (-20 / 20) * np.exp(-2j * np.pi * f.f * 100e-12)\n"
                                      "s = np.zeros((len(f.f), 2, 2), complex)\n"
                                      "s[:, 0, 0] = s[:, 1, 1] = 1e-3\n"
                                      "s[:, 1, 0] = s[:, 0, 1] = s21\n"
                                      "skrf.Network(frequency=f, s=s).write_touchstone(sys.argv[1], form='ri')\n",
                                path});
    python.waitForFinished(120000);
    *error = QString::fromUtf8(python.readAllStandardError());
    // Exit code 0 alone would not show that a file was written, so the file must exist too. The
    // caller passes a path in a new temporary folder, so no older file can be taken for it.
    return python.exitCode() == 0 && QFile::exists(path);
}

} // namespace

class tst_EndToEndTransmissionPowerAccuracy : public QObject
{
    Q_OBJECT

private slots:
    void bothTestsRunAndReopenReadOnly();
};

void tst_EndToEndTransmissionPowerAccuracy::bothTestsRunAndReopenReadOnly()
{
    const QString python = findPython();
    // execute() returns a negative value when python cannot start or crashes, so this one
    // comparison covers that as well as a failed import.
    if (python.isEmpty() || QProcess::execute(python, {"-c", "import skrf"}) != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-scikit-rf is not installed");

    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeSkeleton(bench, kReport));
    // The fake sensor reads 1 mW everywhere.
    QVERIFY(QDir().mkpath(bench.programFolder() + "/extdevlib"));
    const QString sensor = bench.programFolder() + "/extdevlib/sensor.so";
    QVERIFY(QFile::copy(QStringLiteral(FAKE_POWER_SENSOR_DIR "/fakepower_scripted.so"), sensor));
    QFile::setPermissions(sensor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ReadOther);
    // Loads the copy in extdevlib, the file the power page is pointed to later. A library loaded
    // from another file would have its own static data, and readings set there would not reach the
    // page's sensor.
    QLibrary controls(sensor);
    QVERIFY(controls.load());
    // The compiler cannot check this cast, so the signature must be kept in step with the plugin's
    // function by hand.
    auto reading = reinterpret_cast<void (*)(double, double, int)>(controls.resolve("FakePowerSetReading"));
    // 1e-3 W is 0 dBm, the level of the first power_item; 100 and 1000 MHz are the frequencies in
    // both lists.
    for (double hz : {10e6, 100e6, 1000e6})
        reading(hz, 1e-3, 0);

    QTemporaryDir files;
    QString error;
    const QString definition = files.path() + "/att20.s2p";
    QVERIFY2(writeDefinition(definition, &error), qPrintable(error));

    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    sim->instrument().execute("SIMulator:DUT:PAIR 1,2,ATTenuator,20");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;
    ScriptedFiles dialogs;

    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 3, 10000);

    // Transmission: frequencies, definition, calibration, measurement.
    VNATemplate* transmission = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    // The page loads in the event loop, so both its frequency query and its start button are
    // waited for before a handler is called.
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SENSe1:FREQuency:DATA?"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(js(transmission, "!!document.getElementById('start_button')").toBool(), 5000);
    js(transmission, "start_button.onclick()");
    dialogs.answer = definition;
    QVERIFY(js(transmission, "definition_button.onclick()").toBool());
    js(transmission, "TransmissionAccuracy.goTo(2)");
    // Set before the click, because the click returns only when the calibration has ended. The
    // timer fires in the event loop that runs meanwhile; started after the click, it would come
    // too late.
    QTimer::singleShot(800, sim, [sim] { sim->instrument().execute("SIM:CAL:COMP"); });
    QVERIFY(js(transmission, "calibration_button.onclick()").toBool());
    QVERIFY(js(transmission, "measure_20.onclick()").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(js(transmission, "document.getElementById('verdict_result').textContent").toString(),
                              QStringLiteral("pass"), 10000);

    // Power accuracy: the reference level and the relative levels of both ports.
    VNATemplate* power = engine->getTemplates().at(2);
    // The program looks in its own folder's extdevlib, which here is the test's folder.
    power->getPowerMeter()->setPluginFolder(bench.programFolder() + "/extdevlib");
    // The name must match the file copied above. Folder and name are both set before the page is
    // shown, so that it starts with them.
    power->getPowerMeter()->setAcceptedPlugins({"sensor.so"});
    engine->ShowTemplate(2);
    QTRY_VERIFY_WITH_TIMEOUT(js(power, "!!document.getElementById('sensor_button')").toBool(), 10000);
    // The variable only counts the rounds: the same two buttons are pressed once for each of the
    // two ports in count_ports, the sensor before the measurement.
    for (int port = 1; port <= 2; ++port) {
        QVERIFY(js(power, "sensor_button.onclick()").toBool());
        QVERIFY(js(power, "execute_button.onclick()").toBool());
    }
    // Compared without waiting, so the verdict must stand on the page when the last click returns.
    QCOMPARE(js(power, "document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));

    // Both verdicts are on disk without a save asked for, in a well-formed report.
    const QString path = engine->getConfigReport()->getFullPath();
    // The macro evaluates the lambda anew at each poll, so the file is read again until the
    // verdicts arrive. The size is tested first, which keeps the indexes 1 and 2 in range.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QDomNodeList items = readXml(path).documentElement().elementsByTagName("item");
            return items.size() == 3
                && items.at(1).firstChildElement("initialization").firstChildElement("verdict").text() == "pass"
                && items.at(2).firstChildElement("initialization").firstChildElement("verdict").text() == "pass";
        }(),
        5000);
    const QString lint = xmllintErrors(path);
    QVERIFY2(lint.isEmpty(), qPrintable(lint));
    // Both texts are taken while the measured pages are still open; they are what the reopened
    // pages are compared with.
    const QString transmissionRows = js(transmission, "document.getElementById('table_result').textContent").toString();
    const QString powerRows = js(power, "document.getElementById('results_table').textContent").toString();

    // Reopened read-only: the same results, no command.
    closeReport(engine);
    // Counted after closing, so commands sent while the report closes are not blamed on the
    // reopened one.
    const int commands = sim->transcript().commands().size();
    QVERIFY(reopenReadOnly(program.core, engine, path, 3));
    // Reopening builds the templates again, so the pointers from the first session must not be
    // used any more.
    transmission = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_COMPARE_WITH_TIMEOUT(js(transmission, "document.getElementById('table_result').textContent").toString(),
                              transmissionRows, 10000);
    QCOMPARE(js(transmission, "document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));
    power = engine->getTemplates().at(2);
    engine->ShowTemplate(2);
    QTRY_COMPARE_WITH_TIMEOUT(js(power, "document.getElementById('results_table').textContent").toString(), powerRows,
                              10000);
    QCOMPARE(js(power, "document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));
    QCOMPARE(sim->transcript().commands().size(), commands);
}

QTEST_MAIN(tst_EndToEndTransmissionPowerAccuracy)
#include "tst_EndToEndTransmissionPowerAccuracy.moc"
