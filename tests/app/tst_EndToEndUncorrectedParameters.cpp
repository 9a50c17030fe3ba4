// The program's objects from the main window down, with the shipped device folder, the
// program's template bundle and the data folder's page scripts, against a simulated analyzer:
// a new report runs the Uncorrected Parameters test, keeps its results in the report file, and
// the report reopened read-only shows them without a command to the analyzer.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNAMessageBox.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QApplication>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QWebFrame>
#include <QtTest>

namespace {

QString measuredDirectivity(VNATemplate* page)
{
    return js(page, "var row = document.querySelector('#table_result tr[data-key=\"result_ED0\"]');"
                    "row ? row.children[2].textContent : ''")
        .toString();
}

int systemCommands(SimServer* sim)
{
    return sim->transcript().commands().size();
}

} // namespace

class tst_EndToEndUncorrectedParameters : public QObject
{
    Q_OBJECT

private slots:
    void newReportRunsAndReopensReadOnly();
    void instructionPageShowsSettingsTable_data();
    void instructionPageShowsSettingsTable();
};

void tst_EndToEndUncorrectedParameters::newReportRunsAndReopensReadOnly()
{
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeUncorrectedReport(bench));
    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;

    // A new report: the pages are built, the Uncorrected Parameters page starts its test.
    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 2, 10000);
    VNATemplate* page = engine->getTemplates().at(1);
    QCOMPARE(page->getName(), QStringLiteral("Uncorrected Parameters"));
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SENSe1:FREQuency:DATA?"), 10000);
    QVERIFY(sim->transcript().commands().contains(
        QByteArray("SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,100000,1000000000,101,1000,0,1010000000,3000000000,200,"
                   "1000,0")));

    // Cancelled in the message window while the page waits: nothing is kept.
    QTimer::singleShot(600, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<VNAMessageBox*>(widget))
                box->reject();
        }
    });
    QVERIFY(!js(page, "calibration_button.onclick()").toBool());
    QCOMPARE(js(page, "REPORT.GetData('initialization/data/keys')").toString(), QStringLiteral("[\"frequency\"]"));
    QCOMPARE(js(page, "qt_JSCanceled").toBool(), false);

    // The calibration, finished at the analyzer (here by the simulator's control).
    QTimer::singleShot(800, sim, [sim] { sim->instrument().execute("SIM:CAL:COMP"); });
    QVERIFY(js(page, "calibration_button.onclick()").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!measuredDirectivity(page).isEmpty(), 5000);
    QVERIFY(engine->getCancelState()); // the page closed its message
    QCOMPARE(js(page, "plot_directivity.seriesNames()").toStringList(), (QStringList{"Port 1", "Port 2", "Upper limit"}));
    QVERIFY(js(page, "document.querySelectorAll('#plot_load_match svg path').length").toInt() >= 3);
    const QString verdict = js(page, "document.getElementById('verdict_result').textContent").toString();
    QVERIFY2(verdict == "pass" || verdict == "fail", qPrintable(verdict));
    const QString measured = measuredDirectivity(page);

    // The results are on disk within two seconds, with no save asked for: a crash or a power
    // cut now loses nothing of the measurement.
    const QString path = engine->getConfigReport()->getFullPath();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QDomDocument onDisk = readXml(path);
            const QDomElement init = onDisk.documentElement().elementsByTagName("item").at(1).firstChildElement(
                "initialization");
            return onDisk.documentElement().elementsByTagName("ERr1").size() == 1
                && !init.firstChildElement("resultTable").text().isEmpty()
                && init.firstChildElement("verdict").text() == verdict;
        }(),
        2000);

    // The report file holds the results.
    engine->SaveToFile();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 5000);
    QDomDocument saved;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && saved.setContent(&file)
                && saved.documentElement().elementsByTagName("ERr1").size() == 1;
        }(),
        5000);
    const QDomElement data = saved.documentElement().elementsByTagName("item").at(1).firstChildElement(
        "initialization").firstChildElement("data");
    QCOMPARE(QJsonDocument::fromJson(data.firstChildElement("keys").text().toUtf8()).array().size(), 9);
    QCOMPARE(QJsonDocument::fromJson(data.firstChildElement("frequency").text().toUtf8()).array().size(), 301);
    const QString lint = xmllintErrors(path);
    QVERIFY2(lint.isEmpty(), qPrintable(lint));

    // Reopened read-only once the analyzer is no longer ready: the same results, no command.
    closeReport(engine);
    const int commands = systemCommands(sim);
    QVERIFY(reopenReadOnly(program.core, engine, path, 2));
    page = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_COMPARE_WITH_TIMEOUT(measuredDirectivity(page), measured, 10000);
    QCOMPARE(js(page, "plot_directivity.seriesNames()").toStringList(), (QStringList{"Port 1", "Port 2", "Upper limit"}));
    QCOMPARE(systemCommands(sim), commands);
}

void tst_EndToEndUncorrectedParameters::instructionPageShowsSettingsTable_data()
{
    QTest::addColumn<int>("locale");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("English") << int(Tools::English)
                             << QStringList{"Segment sweep configuration", "Line 1 of the segment table",
                                            "100 kHz to 1 GHz", "Line 2 of the segment table", "1.01 GHz to 3 GHz",
                                            "Full two-port calibration"};
    QTest::newRow("Russian") << int(Tools::Russian)
                             << QStringList{"Настройка сегментного сканирования", "Строка 1 таблицы сегментов",
                                            "Строка 2 таблицы сегментов", "Полная двухпортовая калибровка"};
}

// In instruction mode the page of a new report shows the analyzer settings of its test, built
// from the test's configuration for the analyzer's software family, in the operator's language.
void tst_EndToEndUncorrectedParameters::instructionPageShowsSettingsTable()
{
    QFETCH(int, locale);
    QFETCH(QStringList, texts);

    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeUncorrectedReport(bench));
    QVERIFY(copyTestTree(TESSARA_SOURCE_DIR "/localization", bench.programFolder() + "/localization"));
    bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench, [locale](TessaraCore* core) { core->setLocale(Tools::Locale(locale)); });
    VNATemplateEngine* engine = program.engine;

    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 2, 10000);
    Helpers::VNAPrintMode instruction;
    instruction.mode = Helpers::BASE_INSTR;
    engine->SetMode(INSTR, instruction);
    engine->ShowTemplate(1);
    VNATemplate* page = engine->getTemplates().at(1);
    const QString table = "var t = document.getElementById('config_table'); t ? t.%1 : ''";
    QTRY_VERIFY_WITH_TIMEOUT(js(page, table.arg("innerHTML")).toString().contains("instr_settings_table"), 10000);

    // The segment table of the two calibration rows, then the two-port calibration.
    const QString text = js(page, table.arg("textContent")).toString();
    int from = 0;
    for (const QString& expected : texts) {
        const int at = text.indexOf(expected, from);
        QVERIFY2(at >= 0, qPrintable(expected + " after " + QString::number(from) + " in " + text));
        from = at + expected.size();
    }
    QCOMPARE(js(page, "document.querySelectorAll('#config_table tr').length").toInt() > 10, true);
    QCOMPARE(js(page, "document.querySelectorAll('#config_table script').length").toInt(), 0);
}

QTEST_MAIN(tst_EndToEndUncorrectedParameters)
#include "tst_EndToEndUncorrectedParameters.moc"
