// The program's objects from the main window down, with the shipped skeleton entries of the
// connector gauging, visual inspection, frequency accuracy in hertz, calibration kit and
// uncertainty pages after the main table, against a simulated analyzer: the operator's
// readings are judged and kept, a changed uncertainty table is computed with by the other
// pages once its page is left, and the report reopened read-only shows the same without a
// command to the analyzer.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNAWebView.h"

#include <QtTest>

namespace {

const QString kShipped = QStringLiteral(TESSARA_SOURCE_DIR "/devices/ZN1103/TEST.orf");

QString reportText(VNATemplate* page, const QString& path)
{
    return js(page, QStringLiteral("REPORT.GetData('%1') || ''").arg(path)).toString();
}

// Types `text` into the entry cell `selector` as the operator does.
void type(VNATemplate* page, const QString& selector, const QString& text)
{
    js(page, QStringLiteral("var input = document.querySelector(%1); input.value = %2; input.oninput ? input.oninput()"
                            " : input.onchange();")
                 .arg(VNAWebView::scriptStringLiteral(selector), VNAWebView::scriptStringLiteral(text)));
}

// The uncertainty cell of every row of the frequency page.
QStringList uncertaintyCells(VNATemplate* page)
{
    return js(page, "Array.prototype.map.call(document.querySelectorAll('#table_result tbody tr'), function (tr) {"
                    "  return tr.cells[5].textContent; })")
        .toStringList();
}

// The summary rows of the main table, each row's cells joined by "|".
QStringList summaryRows(VNATemplate* page)
{
    return js(page, "Array.prototype.map.call(document.querySelectorAll('#main_table > tbody > tr table tr'),"
                    "  function (tr) { return Array.prototype.map.call(tr.cells, function (td) {"
                    "    return td.textContent; }).join('|'); })")
        .toStringList();
}

// The report's main element gets the uncertainty column.
bool enableUncertaintyColumn(const QString& skeleton)
{
    QDomDocument document = readXml(skeleton);
    QDomElement main = document.documentElement().firstChildElement("main");
    if (main.isNull())
        return false;
    main.appendChild(document.createElement("column_mu_enable")).appendChild(document.createTextNode("true"));
    QFile file(skeleton);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(document.toByteArray()) > 0;
}

} // namespace

class tst_EndToEndCheckAndDataPages : public QObject
{
    Q_OBJECT

private slots:
    void readingsJudgedTablesRecalculatedAndReopened();
};

void tst_EndToEndCheckAndDataPages::readingsJudgedTablesRecalculatedAndReopened()
{
    CoreTestBench bench;
    const QString folder = bench.devicesFolder() + "/ZN1103";
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(composeSkeleton(folder, 1,
                            {{kShipped, "GagingConnectorsV2"}, {kShipped, "VisualIntpector"},
                             {kShipped, "FrequencyAccuracyHz"}, {kShipped, "CalibrationKit"},
                             {kShipped, "Uncertainties"}}));
    QVERIFY(enableUncertaintyColumn(folder + "/periodic.orf"));
    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;

    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 6, 10000);
    const QStringList names{"Main Table", "Gaging Connectors", "Visual Intpector", "Frequency Accuracy Hz",
                            "Calibration Kit", "Uncertainties"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(engine->getTemplates().at(i)->getName(), names.at(i));

    // Gauging: the analyzer preset with its output off, both 3.5 mm pins within their limits.
    engine->ShowTemplate(1);
    VNATemplate* gauging = engine->getTemplates().at(1);
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("OUTPut:STATe 0"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(js(gauging, "document.querySelectorAll('input[data-row]').length").toInt(), 2, 10000);
    type(gauging, "input[data-row=\"0\"]", "-0.02");
    type(gauging, "input[data-row=\"1\"]", "0");
    QCOMPARE(reportText(gauging, "initialization/verdict"), QStringLiteral("pass"));
    QCOMPARE(reportText(gauging, "initialization/connectors"), QStringLiteral("[\"3.5mm-M-\",\"3.5mm-M-\"]"));

    // Visual inspection: every item answered yes.
    engine->ShowTemplate(2);
    VNATemplate* inspection = engine->getTemplates().at(2);
    QTRY_VERIFY_WITH_TIMEOUT(js(inspection, "typeof select_all !== 'undefined'").toBool(), 10000);
    js(inspection, "select_all.onclick()");
    QCOMPARE(reportText(inspection, "initialization/verdict"), QStringLiteral("true"));

    // Frequency accuracy in hertz: counter readings within 2 ppm on port 1, each row with the
    // counter's uncertainty of the uncertainty page (0.5 ppm).
    engine->ShowTemplate(3);
    VNATemplate* frequency = engine->getTemplates().at(3);
    QTRY_COMPARE_WITH_TIMEOUT(js(frequency, "document.querySelectorAll('input[data-row]').length").toInt(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SENSe1:FREQuency:CENTer 1000000000"), 10000);
    type(frequency, "input[data-row=\"0\"]", "1000001500");
    type(frequency, "input[data-row=\"1\"]", "2999994000");
    QCOMPARE(reportText(frequency, "initialization/verdict"), QStringLiteral("pass"));
    QCOMPARE(uncertaintyCells(frequency), (QStringList{"\u00b1500", "\u00b11500"}));

    // The user's kit: one figure changed, kept where the accuracy pages read it.
    engine->ShowTemplate(4);
    VNATemplate* kit = engine->getTemplates().at(4);
    QTRY_VERIFY_WITH_TIMEOUT(js(kit, "document.querySelectorAll('#kit_table input').length").toInt() > 0, 10000);
    type(kit, "#kit_table tbody tr td:nth-child(2) input", "45");
    QCOMPARE(js(kit, "JSON.stringify(GetUserCalibrationKitData()[0].slice(0, 3))").toString(),
             QStringLiteral("[0.1,3000,45]"));

    // The uncertainty page: the counter's uncertainty changed; leaving the page computes every
    // page again with it.
    engine->ShowTemplate(5);
    VNATemplate* uncertainties = engine->getTemplates().at(5);
    QTRY_VERIFY_WITH_TIMEOUT(js(uncertainties, "document.querySelectorAll('#table_freq_counter input').length").toInt() > 0,
                             10000);
    type(uncertainties, "#table_freq_counter input[data-row=\"0\"][data-column=\"2\"]", "0.25");
    QCOMPARE(uncertaintyCells(frequency), (QStringList{"\u00b1500", "\u00b11500"}));
    engine->ShowTemplate(0);
    QTRY_COMPARE_WITH_TIMEOUT(uncertaintyCells(frequency), (QStringList{"\u00b1250", "\u00b1750"}), 10000);

    // The main table: a row for each check, with its verdict; the data pages have none.
    VNATemplate* mainTable = engine->getTemplates().at(0);
    QTRY_COMPARE_WITH_TIMEOUT(summaryRows(mainTable).size(), 4, 10000);
    const QStringList rows = summaryRows(mainTable);
    QVERIFY2(rows.filter(QRegularExpression("\\|pass$")).size() == 4, qPrintable(rows.join('\n')));

    // On disk, well-formed, with every check's verdict and the data pages' tables.
    const QString path = engine->getConfigReport()->getFullPath();
    engine->SaveToFile();
    QTRY_VERIFY_WITH_TIMEOUT(readXml(path).toString().contains("frequency-counter-table>[[0.1,3000,0.25]]"), 5000);
    const QDomNodeList items = readXml(path).documentElement().elementsByTagName("item");
    QCOMPARE(items.size(), 6);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(!items.at(i).firstChildElement("initialization").firstChildElement("verdict").text().isEmpty());
    QCOMPARE(xmllintErrors(path), QString());

    // Reopened read-only: the same readings and tables, and no command to the analyzer.
    QCOMPARE(js(mainTable, "ENGINE.sendAndRead('*OPC?\\n')").toString(), QStringLiteral("1"));
    closeReport(engine);
    const int commands = sim->transcript().commands().size();
    QVERIFY(reopenReadOnly(program.core, engine, path, 6));
    for (int page = 0; page < 6; ++page) {
        engine->ShowTemplate(page);
        QTRY_COMPARE_WITH_TIMEOUT(engine->GetNumActiveTemplate(), page, 5000);
    }
    frequency = engine->getTemplates().at(3);
    QTRY_COMPARE_WITH_TIMEOUT(js(frequency, "document.getElementById('header_verdict').textContent").toString(),
                              QStringLiteral("pass"), 10000);
    QCOMPARE(uncertaintyCells(frequency), (QStringList{"\u00b1250", "\u00b1750"}));
    gauging = engine->getTemplates().at(1);
    QCOMPARE(js(gauging, "document.querySelectorAll('input, select').length").toInt(), 0);
    QCOMPARE(js(gauging, "document.getElementById('header_verdict').textContent").toString(), QStringLiteral("pass"));
    uncertainties = engine->getTemplates().at(5);
    QTRY_COMPARE_WITH_TIMEOUT(
        js(uncertainties, "document.querySelector('#table_freq_counter tbody td:nth-child(3)').textContent").toString(),
        QStringLiteral("0.250"), 10000);
    engine->ShowTemplate(0);
    QTRY_COMPARE_WITH_TIMEOUT(summaryRows(engine->getTemplates().at(0)), rows, 10000);
    QCOMPARE(sim->transcript().commands().size(), commands);
}

QTEST_MAIN(tst_EndToEndCheckAndDataPages)
#include "tst_EndToEndCheckAndDataPages.moc"
