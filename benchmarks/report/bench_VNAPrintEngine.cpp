// What printing a long report costs: a page of about thirty printer pages (a 2000-row table
// with row spans, 20 plots, a long list) laid out and painted into a PDF. Goals: the layout
// under 5 s, painting under 250 ms a printer page, and a repeated pass within 10% of the first.
// A pass over the first printer page only is mostly layout; the painting of a page is the rest
// of a whole pass shared among its other pages.
#include "Settings.h"
#include "VNAConfig.h"
#include "VNAPrintEngine.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNATemplateInfo.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

// Loads one long page once and renders it four times through the same print job, first restricted
// to one printer page and then three times in full, so that layout and painting can be told apart
// by subtraction.
class bench_VNAPrintEngine : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Builds the long page in one string: header, table, plots, list. The content sits in the
    // 'no_visible' block beside an empty 'page' block, and the script comes last so that it runs
    // when all of the content has been parsed.
    static QString fixture()
    {
        QString body = QStringLiteral("<div print='page_header' id='ph' style='height:60px'>Page <span id='idNumPage'>"
                                      "</span> of <span id='idCountPage'></span></div>");
        body += QStringLiteral("<table print='table' style='width:900px'><thead><tr><td>Band</td><td>Value</td>"
                               "<td>Limit</td></tr></thead><tbody>");
        for (int r = 0; r < 2000; ++r) {
            // The first row of each ten has three cells, the others two, because the band cell
            // reaches down over them: row 10 holds "band 1", 10 and ok, row 11 only 11 and ok.
            body += r % 10 == 0 ? QStringLiteral("<tr><td rowspan='10'>band %1</td><td>%2</td><td>ok</td></tr>")
                                      .arg(r / 10)
                                      .arg(r)
                                : QStringLiteral("<tr><td>%1</td><td>ok</td></tr>").arg(r);
        }
        body += QStringLiteral("</tbody></table>");
        for (int p = 0; p < 20; ++p) {
            body += QStringLiteral("<div print='plot' style='height:300px'><svg width='900' height='300'>");
            for (int s = 0; s < 3; ++s) {
                // Each path has 300 line segments, x going from 0 to 897 in steps of 3, so the 20
                // plots with three paths each give the painter 18,000 segments.
                QString d = QStringLiteral("M0 150");
                // The remainder keeps y between 90 and 209, inside the 300 high drawing, while
                // plot and path number vary the shape: p = 1, s = 1, x = 60 gives 150 + 127 % 120
                // - 60 = 97.
                for (int x = 0; x < 900; x += 3)
                    d += QStringLiteral(" L%1 %2").arg(x).arg(150 + (x * (s + 1) + p * 7) % 120 - 60);
                body += QStringLiteral("<path neededWidth='2' fill='none' stroke='blue' d='%1'/>").arg(d);
            }
            body += QStringLiteral("</svg></div>");
        }
        body += QStringLiteral("<ol print='main_header'>");
        for (int i = 0; i < 200; ++i)
            body += QStringLiteral("<li>step %1 of the long list</li>").arg(i);
        body += QStringLiteral("</ol>");
        return QStringLiteral("<html><head><script src='lib.js'></script><style>.page { min-height: 100vh; }"
                              "</style></head><body><div print='page'></div><div print='no_visible'>%1</div>"
                              "<script>function isPrinted() { return true; } REPORT.setPrintReady();</script>"
                              "</body></html>")
            .arg(body);
    }

private slots:
    void printLongReport()
    {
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
        VNATemplate page(&report, &engine, nullptr, &settings);
        page.Init(0, dir.path(), QDomElement());
        VNATemplateInfo info;
        info.name = QStringLiteral("Long");
        // The same identifier is given to getTestsFromString below, which makes the list of tests
        // to print; change both together.
        info.idd = QStringLiteral("L");
        info.basePrintPage = fixture();
        page.setTemplateInfo(info);

        Helpers::VNAPrintMode method;
        method.tests = Helpers::getTestsFromString(QStringLiteral("L"));
        VNAPrintEngine job({&page}, nullptr);
        job.setPrintMethod(method, false);
        // Loading happens here, once, so none of the timed passes includes it.
        job.LoadTemplates(&engine);

        // Renders the job into a PDF of its own and returns the milliseconds taken. The printer is
        // set up before the clock starts; with firstPageOnly its range is limited to printer page
        // 1.
        const auto pass = [&](int name, bool firstPageOnly) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.path() + QStringLiteral("/long%1.pdf").arg(name));
            if (firstPageOnly)
                printer.setFromTo(1, 1);
            QElapsedTimer clock;
            clock.start();
            job.slotRenderAllTemplate(&printer);
            return clock.elapsed();
        };
        // This estimate also contains the painting of page 1, which is why the division below
        // leaves that page out.
        const qint64 layout = pass(0, true);
        for (int n = 1; n <= 3; ++n) {
            const qint64 whole = pass(n, false);
            // Read right after the full pass, so it is the page count of the pass just timed.
            const int pages = job.lastLayout().size();
            // With 7,000 ms for the whole pass, 4,000 ms for the layout and 31 pages, painting
            // comes to 3,000 / 30 = 100 ms a page. The lower bound of 1 keeps a one-page result
            // from dividing by zero.
            qInfo().noquote() << QStringLiteral("pass %1: %2 printer pages in %3 ms; layout about %4 ms, painting about "
                                                "%5 ms a page")
                                     .arg(n)
                                     .arg(pages)
                                     .arg(whole)
                                     .arg(layout)
                                     .arg(double(whole - layout) / std::max(1, pages - 1), 0, 'f', 1);
        }
        // Makes sure the fixture still fills a long report; with only a few pages the time per
        // page would say little.
        QVERIFY(job.lastLayout().size() >= 25);
    }
};

QTEST_MAIN(bench_VNAPrintEngine)
#include "bench_VNAPrintEngine.moc"
