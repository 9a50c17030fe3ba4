// The Excel export as the operator runs it: a report of the Uncorrected Parameters test,
// measured against a simulated analyzer and reopened read-only, goes through the main
// window's print button and "Export to Excel" into a workbook, which openpyxl reads back.
#include "EndToEndReport.h"
#include "FindPython.h"
#include "ReportOutputBench.h"
#include "TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

class tst_EndToEndReportExcel : public QObject
{
    Q_OBJECT

private slots:
    void reportExportedToExcel();
};

void tst_EndToEndReportExcel::reportExportedToExcel()
{
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeUncorrectedReport(bench));
    // The report configuration offers the Excel export.
    {
        QFile skeleton(bench.devicesFolder() + "/ZN1103/periodic.orf");
        QVERIFY(skeleton.open(QIODevice::ReadOnly));
        QByteArray text = skeleton.readAll();
        skeleton.close();
        QVERIFY(text.contains("<select_print>"));
        text.replace("<select_print>", "<excel_mode>true</excel_mode><select_print>");
        QVERIFY(skeleton.open(QIODevice::WriteOnly | QIODevice::Truncate));
        skeleton.write(text);
    }
    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;

    QString verdict;
    runUncorrectedParameters(program.window, engine, sim, &verdict);
    if (QTest::currentTestFailed())
        return;
    const QString path = engine->getConfigReport()->getFullPath();
    engine->SaveToFile();
    closeReport(engine);
    QVERIFY(reopenReadOnly(program.core, engine, path, 2));
    engine->ShowTemplate(1);

    const QString output = QCoreApplication::applicationDirPath() + "/output";
    QVERIFY(QDir().mkpath(output));
    const QString workbook = output + "/report.xlsx";
    QFile::remove(workbook);
    auto* printButton = program.window.findChild<QToolButton*>("printButton");
    QVERIFY(printButton);
    ReportOutputAnswers answers;
    answers.excel = true;
    answers.file = workbook;
    printButton->click();
    QCOMPARE(answers.saveRequests,
             (QList<QStringList>{{"SaveAs...", QFileInfo(path).completeBaseName(), "XLSX(*.xlsx)"}}));
    QCOMPARE(answers.messages, QStringList());
    QVERIFY2(QFileInfo(workbook).isFile(), qPrintable(workbook));

    const QString python = findPython();
    QVERIFY2(!python.isEmpty(), "python3 is needed to read the workbook (scripts/bootstrap)");
    QProcess reader;
    reader.start(python, {TESSARA_SOURCE_DIR "/tests/report/data/xlsx/read_workbook.py", workbook});
    QVERIFY(reader.waitForFinished(60000));
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    QCOMPARE(book["xmllint"].toArray(), QJsonArray());

    // The main table's summary sheet, the test page's sheet (named after the test's title,
    // holding its result table under a bold head) and the main table's general data.
    QVERIFY2(book["sheets"].toArray() == (QJsonArray{"Main Test", "Uncorrected Parameters", "General"}),
             QJsonDocument(book["sheets"].toArray()).toJson().constData());
    QCOMPARE(book["active"].toString(), QStringLiteral("Main Test"));
    const QJsonObject cells = book["cells"]["Uncorrected Parameters"].toObject();
    QCOMPARE(cells["A1"]["value"].toString(), QStringLiteral("Description"));
    QVERIFY(cells["A1"]["bold"].toBool());
    QStringList texts;
    for (const QJsonValue& cell : cells)
        texts.append(cell["value"].toString());
    QVERIFY2(texts.contains("Directivity"), qPrintable(texts.join(", ")));
    QVERIFY(!book["mergeOverlap"]["Uncorrected Parameters"].toBool());
}

QTEST_MAIN(tst_EndToEndReportExcel)
#include "tst_EndToEndReportExcel.moc"
