// The program's objects from the main window down, with the shipped skeleton entries of the
// calibration-module accuracy, trace noise and spurious tests, the program's template bundle
// and the data folder's page scripts, against a simulated analyzer with its calibration module:
// a new report runs the module, trace noise and spurious tests, keeps the
// results in the report file, and the report reopened read-only shows them without a command
// to the analyzer.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNAMessageBox.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

class tst_EndToEndAcmTraceNoise : public QObject
{
    Q_OBJECT

private slots:
    void newReportRunsAndReopensReadOnly();
};

void tst_EndToEndAcmTraceNoise::newReportRunsAndReopensReadOnly()
{
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    // The "periodic" skeleton with the shipped module, trace noise and spurious items after its
    // main table.
    const QString shipped = TESSARA_SOURCE_DIR "/devices/ZN1103/TEST.orf";
    QVERIFY(composeSkeleton(bench.devicesFolder() + "/ZN1103", 1,
                            {{TESSARA_SOURCE_DIR "/devices/CM2506/periodic.orf", "MeasurementAccuracyAcm"},
                             {shipped, "TraceNoiseMagnitude"}, {shipped, "NonHarmonicSpurious"}}));
    QVERIFY(copyTestTree(TESSARA_SOURCE_DIR "/data/instruction_templates",
                         bench.home() + "/Corvex/data/instruction_templates"));
    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;

    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 4, 10000);

    // The module: three automatic calibrations, then the manual reference one.
    engine->ShowTemplate(1);
    VNATemplate* module = engine->getTemplates().at(1);
    QCOMPARE(module->getName(), QStringLiteral("Measurement Accuracy Acm"));
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SYSTem:CORRection:STATe 0"), 10000);
    for (int n = 1; n <= 3; ++n)
        QVERIFY(js(module, "AcmAccuracy.wizard.runStep()").toBool());
    QCOMPARE(sim->transcript().commands().count("SENSe1:CORRection:COLLect:ECAL:SOLT2 1,2"), 3);
    QTimer::singleShot(800, sim, [sim] { sim->instrument().execute("SIM:CAL:COMP"); });
    QVERIFY(js(module, "AcmAccuracy.wizard.runStep()").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(js(module, "document.querySelectorAll('#grade_table tbody tr').length").toInt(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!js(module, "document.getElementById('verdict_result').textContent").toString().isEmpty(),
                             10000);
    const QString moduleVerdict = js(module, "document.getElementById('verdict_result').textContent").toString();

    // The trace noise page is built and prepares the analyzer.
    engine->ShowTemplate(2);
    VNATemplate* noise = engine->getTemplates().at(2);
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("CALCulate1:SELected:MSTatistics:DOMain:STATe 1"),
                             10000);
    QCOMPARE(js(noise, "document.querySelectorAll('.trace_button').length").toInt(), 8);

    // Trace noise: every trace measured (S21 with S12), each range from its marker statistics.
    // A message a page leaves open is closed after a minute, so that a fault fails the test
    // instead of holding it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<VNAMessageBox*>(widget))
                box->reject();
        }
    });
    const int statisticsBefore = sim->transcript().commands().count("CALCulate1:SELected:MSTatistics:DATA?");
    for (const QString trace : {"S11", "S22", "S21"}) {
        watchdog.start(60000);
        js(noise, QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('.trace_button'),"
                                 " function (b) { return b.textContent === '%1'; })[0].onclick()")
                      .arg(trace));
    }
    watchdog.stop();
    QCOMPARE(sim->transcript().commands().count("CALCulate1:SELected:MSTatistics:DATA?") - statisticsBefore, 8);
    QCOMPARE(sim->transcript().flaggedCount(), 0);
    QCOMPARE(js(noise, "JSON.parse(REPORT.GetData('initialization/result')).length").toInt(), 4);
    const QString noiseVerdict = js(noise, "REPORT.GetData('initialization/verdict')").toString();
    QVERIFY2(noiseVerdict == "pass" || noiseVerdict == "fail", qPrintable(noiseVerdict));
    const QString noiseValues = js(noise, "document.getElementById('results').textContent").toString();

    // Spurious: the operator's readings.
    engine->ShowTemplate(3);
    VNATemplate* spurious = engine->getTemplates().at(3);
    QTRY_VERIFY_WITH_TIMEOUT(js(spurious, "document.getElementById('value_1_0') !== null").toBool(), 10000);
    js(spurious, "document.getElementById('start_sweep').onclick()");
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("TRIG:SOUR INT"), 5000);
    js(spurious, "var f = document.getElementById('value_0_0'); f.value = '-45'; f.onchange();"
                 "f = document.getElementById('value_1_0'); f.value = '-31.25'; f.onchange();");
    QCOMPARE(js(spurious, "REPORT.GetData('initialization/verdict')").toString(), QStringLiteral("pass"));

    // On disk, well-formed.
    const QString path = engine->getConfigReport()->getFullPath();
    engine->SaveToFile();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QDomDocument saved = readXml(path);
            const QDomNodeList items = saved.documentElement().elementsByTagName("item");
            return items.size() == 4
                && items.at(1).toElement().elementsByTagName("manual_calibration_1").size() == 1
                && items.at(3).firstChildElement("initialization").firstChildElement("verdict").text() == "pass";
        }(),
        5000);
    const QString lint = xmllintErrors(path);
    QVERIFY2(lint.isEmpty(), qPrintable(lint));

    // Reopened read-only: the same results, no command.
    closeReport(engine);
    const int commands = sim->transcript().commands().size();
    QVERIFY(reopenReadOnly(program.core, engine, path, 4));
    engine->ShowTemplate(1);
    module = engine->getTemplates().at(1);
    QTRY_COMPARE_WITH_TIMEOUT(js(module, "document.getElementById('verdict_result').textContent").toString(),
                              moduleVerdict, 10000);
    engine->ShowTemplate(2);
    noise = engine->getTemplates().at(2);
    QTRY_COMPARE_WITH_TIMEOUT(js(noise, "document.getElementById('results').textContent").toString(), noiseValues,
                              10000);
    engine->ShowTemplate(3);
    spurious = engine->getTemplates().at(3);
    QTRY_COMPARE_WITH_TIMEOUT(js(spurious, "document.getElementById('value_1_0').textContent").toString(),
                              QStringLiteral("-31.3"), 10000);
    QCOMPARE(sim->transcript().commands().size(), commands);
}

QTEST_MAIN(tst_EndToEndAcmTraceNoise)
#include "tst_EndToEndAcmTraceNoise.moc"
