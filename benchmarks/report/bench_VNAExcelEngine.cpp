// What the xlsx export costs beyond loading the pages: 30 loaded pages, each with a table of
// 1,000 rows of 5 cells (a rowspan over every ten rows), read into grids and written into a
// workbook that is saved. Goal: under 0.5 s per 10,000 cells, growing linearly with cells and
// spans (15 pages are timed too); the peak memory of the process is reported.
#include "Settings.h"
#include "VNAConfig.h"
#include "VNAExcelEngine.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNATemplateInfo.h"
#include "XlsxDocument.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// The pages are loaded once and then measured at two sizes, so the two per-cell figures can be
// compared: growth that is linear keeps them about equal.
class bench_VNAExcelEngine : public QObject
{
    Q_OBJECT

    static constexpr int kRows = 1000;
    // Used only to work out the cell count, so it has to change together with the columns that
    // fixture() writes.
    static constexpr int kColumns = 5;
    // Holds the script library, the page directory and the saved workbooks; the directory is
    // deleted with the test object.
    QTemporaryDir dir;

    // Builds one page as HTML: a header, a table with one heading row and kRows body rows, and a
    // closing script that runs only after the table has been parsed.
    static QString fixture(int page)
    {
        QString body = QStringLiteral("<div print='header'>Page %1</div><table type='data_table'><thead><tr><td>Band</td>"
                                      "<td>Frequency</td><td>Limit</td><td>Measured</td><td>Verdict</td></tr></thead><tbody>")
                           .arg(page);
        for (int r = 0; r < kRows; ++r) {
            // Rows 0, 10, 20 and so on open a band cell that covers ten rows; the nine rows after
            // each have only four cells of their own, and the span supplies the fifth column.
            if (r % 10 == 0)
                body += QStringLiteral("<tr><td rowspan='10'>band %1</td>").arg(r / 10);
            else
                body += QStringLiteral("<tr>");
            // The measured value repeats every 40 rows: row 47 reads "47 MHz" and "-7.5 dB", as 47
            // % 40 is 7 and the ".5" is literal text.
            body += QStringLiteral("<td>%1 MHz</td><td>-30.0 dB</td><td>-%2.5 dB</td><td>pass</td></tr>").arg(r).arg(r % 40);
        }
        body += QStringLiteral("</tbody></table>");
        return QStringLiteral("<html><head><script src='lib.js'></script></head><body>%1"
                              "<script>REPORT.setPrintReady();</script></body></html>")
            .arg(body);
    }

    // Takes the high-water mark of resident memory from the Linux process status, for example
    // "123456 kB". It covers the whole life of the process, page loading included, and is
    // "unknown" where the file or the line does not exist.
    static QString peakMemory()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return QStringLiteral("unknown");
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return QString::fromLatin1(line.mid(6).trimmed());
        }
        return QStringLiteral("unknown");
    }

private slots:
    void parseAndWrite()
    {
        // The pages name lib.js in their head, so it is written to their directory before one of
        // them is loaded.
        QFile library(dir.path() + "/lib.js");
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write("var library = true;");
        library.close();
        Settings settings(dir.path() + "/bin", nullptr);
        VNATemplateEngine engine(nullptr, nullptr, &settings);
        VNAConfig report;
        QDomDocument document;
        document.setContent(QStringLiteral("<report><main/></report>"));
        report.setDocument(document);
        // This vector owns the pages, while list and the exporter work with plain pointers. Locals
        // are destroyed in reverse order, so the exporter goes before the pages, and the pages
        // before the engine, report and settings they were built with.
        std::vector<std::unique_ptr<VNATemplate>> pages;
        QList<VNATemplate*> list;
        for (int i = 0; i < 30; ++i) {
            pages.push_back(std::make_unique<VNATemplate>(&report, &engine, nullptr, &settings));
            pages.back()->Init(i, dir.path(), QDomElement());
            VNATemplateInfo info;
            info.name = QStringLiteral("Page %1").arg(i);
            info.idd = QString::number(i);
            info.basePrintPage = fixture(i);
            pages.back()->setTemplateInfo(info);
            list.append(pages.back().get());
        }
        VNAExcelEngine exporter(list, nullptr, nullptr);
        QElapsedTimer clock;
        clock.start();
        exporter.collectTables(&engine);
        qInfo().noquote() << QStringLiteral("loading 30 pages: %1 ms (not part of the goal)").arg(clock.elapsed());

        // The first text read from a document lays it out; that belongs to loading.
        for (int i = 0; i < 30; ++i)
            exporter.pageSheet(i);
        for (int count : {15, 30}) {
            // The heading row counts too, and so do positions covered by a span: 15 pages make 15
            // * 1001 * 5 = 75,075 cells, 30 pages 150,150.
            const double cells = double(count) * (kRows + 1) * kColumns;
            clock.restart();
            QList<VNAExcelEngine::PageSheet> sheets;
            for (int i = 0; i < count; ++i)
                sheets.append(exporter.pageSheet(i));
            const qint64 parsing = clock.elapsed();
            clock.restart();
            // A new workbook for each count, so the second file does not also contain the sheets
            // of the first.
            XlsxDocument workbook;
            for (const VNAExcelEngine::PageSheet& sheet : qAsConst(sheets))
                exporter.writePageSheet(sheet, workbook);
            QString error;
            QVERIFY2(workbook.save(dir.path() + QStringLiteral("/bench%1.xlsx").arg(count), &error), qPrintable(error));
            const qint64 writing = clock.elapsed();
            QCOMPARE(sheets.size(), count);
            // Counts table rows, not cells: the heading row plus kRows. A page that loaded empty
            // or was cut short would otherwise give a flattering time.
            QCOMPARE(sheets.last().tables.first().size(), kRows + 1);
            // Parsing and writing are added before scaling: 3,000 ms for 75,075 cells would be
            // reported as 399.6 ms per 10,000. The goal is printed for comparison and does not
            // decide the test.
            qInfo().noquote() << QStringLiteral("%1 pages, %2 cells: parsing %3 ms, writing and saving %4 ms; "
                                                "%5 ms per 10,000 cells (goal: under 500)")
                                     .arg(count)
                                     .arg(cells, 0, 'f', 0)
                                     .arg(parsing)
                                     .arg(writing)
                                     .arg((parsing + writing) * 10000.0 / cells, 0, 'f', 1);
        }
        qInfo().noquote() << "peak memory:" << peakMemory();
    }
};

QTEST_MAIN(bench_VNAExcelEngine)
#include "bench_VNAExcelEngine.moc"
