// The program's objects from the main window down, with the shipped skeleton entries of the
// harmonic distortion, receiver noise floor and frequency accuracy tests after the main table
// and the Uncorrected Parameters test, against a simulated analyzer and a spectrum analyzer on
// the simulated VISA library: every test runs, the main table summarises them all and its
// buttons show their tests, and the report reopened read-only shows the same summary without a
// command to either instrument.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString kShipped = QStringLiteral(TESSARA_SOURCE_DIR "/devices/ZN1103/TEST.orf");

// The summary of the main table: the cells of each row joined by "|", with the page each
// row's button shows.
QStringList summaryRows(VNATemplate* page)
{
    return js(page, "Array.prototype.map.call(document.querySelectorAll('#main_table > tbody > tr table tr'),"
                    "  function (tr) {"
                    "    var button = tr.querySelector('button.test_button');"
                    "    return (button ? button.getAttribute('data-test') + ':' : '')"
                    "      + Array.prototype.map.call(tr.cells, function (td) { return td.textContent; }).join('|');"
                    "  })")
        .toStringList();
}

QString reportText(VNATemplate* page, const QString& path)
{
    return js(page, QStringLiteral("REPORT.GetData('%1') || ''").arg(path)).toString();
}

} // namespace

class tst_EndToEndMainTable : public QObject
{
    Q_OBJECT

private slots:
    void everyTestSummarisedAndReopenedReadOnly();
};

void tst_EndToEndMainTable::everyTestSummarisedAndReopenedReadOnly()
{
    CoreTestBench bench;
    const QString folder = bench.devicesFolder() + "/ZN1103";
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(composeSkeleton(folder, 1,
                            {{TESSARA_SOURCE_DIR "/devices/ZN1103/periodic.orf", "UncorrectedParameters"},
                             {kShipped, "HarmonicDistortion"}, {kShipped, "ReceiverNoiseFloor"},
                             {kShipped, "FrequencyAccuracy"}}));
    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    TessaraCore* core = bench.start();
    // The spectrum analyzer at GPIB address 18: fundamental -10 dBm, harmonics at -50 and -60.
    FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), "-10.0,-50.0,-60.0\n");
    bench.settings()->setGpibSpectrumAnalyzerId("18");
    QTRY_VERIFY_WITH_TIMEOUT(core->getVisaBrannock()->isAnalyzerReady(), 10000);
    TessaraMarlowChecker window(core);
    bench.handOverToMainWindow();
    VNATemplateEngine* engine = bench.engine();

    window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 5, 10000);
    const QStringList names{"Main Table", "Uncorrected Parameters", "Harmonic Distortion", "Receiver Noise Floor",
                            "Frequency Accuracy"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(engine->getTemplates().at(i)->getName(), names.at(i));

    // Uncorrected Parameters: the calibration, finished at the analyzer by the simulator's control.
    engine->ShowTemplate(1);
    VNATemplate* uncorrected = engine->getTemplates().at(1);
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SENSe1:FREQuency:DATA?"), 10000);
    QTimer::singleShot(800, sim, [sim] { sim->instrument().execute("SIM:CAL:COMP"); });
    QVERIFY(js(uncorrected, "calibration_button.onclick()").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!reportText(uncorrected, "initialization/verdict").isEmpty(), 10000);

    // Harmonic distortion: both ports through the spectrum analyzer.
    engine->ShowTemplate(2);
    VNATemplate* harmonics = engine->getTemplates().at(2);
    QTRY_VERIFY_WITH_TIMEOUT(js(harmonics, "typeof execute_button !== 'undefined'").toBool(), 10000);
    for (int port = 0; port < 2; ++port) {
        js(harmonics, QStringLiteral("HarmonicDistortion.selector.choose(%1)").arg(port));
        QVERIFY(js(harmonics, "execute_button.onclick()").toBool());
    }
    QCOMPARE(reportText(harmonics, "initialization/result"), QStringLiteral("[[-40,-40],[-40,-40]]"));
    QCOMPARE(reportText(harmonics, "initialization/verdict"), QStringLiteral("pass"));
    QVERIFY(FakeVisa::written("GPIB0::18::INSTR").contains("HARM:NUMB 5\n *OPC?\n"));

    // Receiver noise floor: every range of both directions from the marker statistics.
    engine->ShowTemplate(3);
    VNATemplate* noise = engine->getTemplates().at(3);
    QTRY_VERIFY_WITH_TIMEOUT(js(noise, "document.querySelectorAll('button.measurement_button').length").toInt() > 0,
                             10000);
    QVERIFY(js(noise, "document.querySelector('button.measurement_button').onclick()").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!reportText(noise, "initialization/verdict").isEmpty(), 10000);
    QCOMPARE(sim->transcript().commands().count("CALCulate1:SELected:MSTatistics:DATA?"), 4);

    // Frequency accuracy: the operator's counter readings, all within 2 ppm.
    engine->ShowTemplate(4);
    VNATemplate* frequency = engine->getTemplates().at(4);
    QTRY_VERIFY_WITH_TIMEOUT(js(frequency, "document.querySelectorAll('input[data-row]').length").toInt() == 4, 10000);
    const QStringList readings{"1000001000", "2999995000", "999999000", "3000000000"};
    for (int row = 0; row < readings.size(); ++row) {
        js(frequency, QStringLiteral("var input = document.querySelector('input[data-row=\"%1\"][data-column=\"0\"]');"
                                     "input.value = '%2'; input.oninput();")
                          .arg(row)
                          .arg(readings.at(row)));
    }
    QCOMPARE(reportText(frequency, "initialization/verdict"), QStringLiteral("pass"));

    // The main table collects every test again when it is shown: a row for each, with its verdict.
    engine->ShowTemplate(0);
    VNATemplate* mainTable = engine->getTemplates().at(0);
    QTRY_VERIFY_WITH_TIMEOUT(summaryRows(mainTable).filter(QRegularExpression("^4:")).size() > 0, 10000);
    const QStringList rows = summaryRows(mainTable);
    for (int test = 1; test <= 4; ++test)
        QVERIFY2(!rows.filter(QRegularExpression(QStringLiteral("^%1:").arg(test))).isEmpty(), qPrintable(rows.join('\n')));
    QVERIFY2(rows.filter(QRegularExpression("^2:.*\\|pass$")).size() == 1, qPrintable(rows.join('\n')));
    QVERIFY2(rows.filter(QRegularExpression("^4:.*\\|pass$")).size() == 1, qPrintable(rows.join('\n')));
    QVERIFY2(rows.filter(QRegularExpression("^[0-9]:.*\\|$")).isEmpty(), qPrintable(rows.join('\n')));

    // Each test's button shows that test in the main window.
    for (int test : {3, 1, 4, 2}) {
        js(mainTable, QStringLiteral("document.querySelector('button[data-test=\"%1\"]').onclick()").arg(test));
        QTRY_COMPARE_WITH_TIMEOUT(engine->GetNumActiveTemplate(), test, 5000);
        engine->ShowTemplate(0);
        QTRY_COMPARE_WITH_TIMEOUT(engine->GetNumActiveTemplate(), 0, 5000);
    }

    // On disk, well-formed, with every test's verdict.
    const QString path = engine->getConfigReport()->getFullPath();
    engine->SaveToFile();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QDomNodeList items = readXml(path).documentElement().elementsByTagName("item");
            if (items.size() != 5)
                return false;
            for (int i = 1; i < 5; ++i) {
                if (items.at(i).firstChildElement("initialization").firstChildElement("verdict").text().isEmpty())
                    return false;
            }
            return true;
        }(),
        5000);
    const QString lint = xmllintErrors(path);
    QVERIFY2(lint.isEmpty(), qPrintable(lint));

    // Reopened read-only: the same summary, and no command to either instrument. The pages
    // shown last sent their start; the analyzer has it all once it answers.
    QCOMPARE(js(mainTable, "ENGINE.sendAndRead('*OPC?\\n')").toString(), QStringLiteral("1"));
    closeReport(engine);
    const int commands = sim->transcript().commands().size();
    const int gpibWrites = FakeVisa::written("GPIB0::18::INSTR").size();
    QVERIFY(reopenReadOnly(core, engine, path, 5));
    engine->ShowTemplate(0);
    mainTable = engine->getTemplates().at(0);
    QTRY_COMPARE_WITH_TIMEOUT(summaryRows(mainTable), rows, 10000);
    QCOMPARE(sim->transcript().commands().size(), commands);
    QCOMPARE(FakeVisa::written("GPIB0::18::INSTR").size(), gpibWrites);
}

QTEST_MAIN(tst_EndToEndMainTable)
#include "tst_EndToEndMainTable.moc"
