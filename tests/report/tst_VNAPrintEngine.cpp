/*
 * Builds fixture pages as HTML with known pixel heights and checks which elements land on which
 * printer page. A typical case adds pages to the shared page set, makes a job from its list, sets
 * the print method, loads the pages into hidden views, renders to a PDF and reads lastLayout().
 * That order matters: the method chooses the pages, loading collects their print elements, and
 * rendering produces the layout. The saving and preview cases enter through saveToPdf and
 * showPrintPreview, which load the pages themselves. Where the painted result counts, outside
 * tools read the PDF, and the case is skipped without them.
 */
#include "LogCapture.h"
#include "PrintTestTools.h"
#include "TemporaryHome.h"
#include "VNAPrintEngine.h"
#include "VNATemplateInfo.h"
#include "VNAWebView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>
#include <vector>

using namespace PrintFixture;

// The print job on fixture pages: page choice, loading, layout onto printer pages, table
// splits, the end of the document, and the preview and PDF outputs.
class tst_VNAPrintEngine : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // Members are initialised in the order of their declaration, and the page set needs the path
    // of the temporary home, so `home` has to stay above `pages`.
    PrintPageSet pages{home.path()};

    // `tests` selects pages by their idd, optionally narrowed by keys in brackets: "A[k2]" takes
    // the page added with idd "A" and key "k2". The name stays BASE_PRINT for every mode, so two
    // methods made here differ in their mode and page choice alone.
    static Helpers::VNAPrintMode method(const QString& tests, int mode = Helpers::BASE_PRINT)
    {
        Helpers::VNAPrintMode m;
        m.mode = mode;
        m.name = QStringLiteral("BASE_PRINT");
        m.tests = Helpers::getTestsFromString(tests);
        return m;
    }

    // Lays the pages of a loaded job out on a 1000 × 1010 pixel page (H = 1000) into `path`.
    static void render(VNAPrintEngine& job, const QString& path)
    {
        // The printer page is as wide as the view, so fixture heights add up one to one in the
        // layout. Of the 1010 pixels 10 are held back, which leaves the round limit of 1000 that
        // the expected values are computed with.
        QPrinter printer;
        setUpPixelPrinter(printer, path, VNAPrintEngine::printViewWidth, 1010);
        job.slotRenderAllTemplate(&printer);
    }

    QString pdfPath(const QString& name) const { return home.path() + QLatin1Char('/') + name + ".pdf"; }

    // The last argument "-" makes pdftotext write to standard output instead of a file. "-layout"
    // keeps the words of a printed line together, which searches such as "Page 1 of 3" depend on.
    QString pdfText(const QString& path)
    {
        return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    }

    // Gives one string per printer page: the index of the view, a colon and the element ids.
    // "3:ph,d1" is a printer page filled from the fourth entry of the job. A table part appears as
    // "part:" with its number of body rows.
    QStringList layoutIds(const VNAPrintEngine& job) const
    {
        QStringList pagesText;
        for (const VNAPrintEngine::OutputPage& page : job.lastLayout())
            pagesText.append(QString::number(page.view) + ":" + ids(page.page).join(QLatin1Char(',')));
        return pagesText;
    }

private slots:
    void initTestCase() { QVERIFY(home.isValid()); }
    // Qt Test calls this before every test function and also before every data row, so rows can
    // add a page under the same name with other content.
    void init() { pages.reset(); }

    void pageChoice_data()
    {
        QTest::addColumn<QString>("tests");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ALL takes every page of the idd, then the plain one") << "A[ALL], B" << QStringList{"A1", "A2", "B"};
        QTest::newRow("entry order, not page order") << "B, A[k2]" << QStringList{"B", "A2"};
        QTest::newRow("a page named twice is taken twice") << "B, B" << QStringList{"B", "B"};
        QTest::newRow("letter case is ignored") << "a[K1], b" << QStringList{"A1", "B"};
        QTest::newRow("unnamed pages are dropped") << "C" << QStringList{};
    }
    void pageChoice()
    {
        QFETCH(QString, tests);
        QFETCH(QStringList, expected);
        // The arguments are name, idd, key and print text. The method string picks by idd and key,
        // while the comparison at the end uses the names, so "A[k2]" has to come out as "A2".
        pages.add("A1", "A", "k1", document(QString()));
        pages.add("A2", "A", "k2", document(QString()));
        pages.add("B", "B", "", document(QString()));
        VNAPrintEngine job(pages.list(), nullptr);
        // The call has to succeed for "C" too, where no page matches and the list ends up empty. A
        // true result therefore does not mean that there is anything to print.
        QVERIFY(job.setPrintMethod(method(tests), true));
        QStringList names;
        for (VNATemplate* page : job.getTemplates())
            names.append(page->getName());
        QCOMPARE(names, expected);
    }

    void methodFields()
    {
        pages.add("A1", "A", "k1", document(QString()));
        Helpers::VNAPrintMode m = method("A");
        VNAPrintEngine job(pages.list(), nullptr);
        // The second argument is the wish for a date of issue, and it takes effect only together
        // with endOfDocumentEnabled: true with the flag off gives false, true with the flag on
        // gives true, false with the flag on gives false again.
        QVERIFY(job.setPrintMethod(m, true));
        QVERIFY(!job.isDateOfIssue()); // no end of document: the choice is not taken
        m.endOfDocumentEnabled = true;
        QVERIFY(job.setPrintMethod(m, true));
        QVERIFY(job.isDateOfIssue());
        QVERIFY(job.setPrintMethod(m, false));
        QVERIFY(!job.isDateOfIssue());

        // storePrintMethod takes the fields and leaves the pages alone.
        VNAPrintEngine stored(pages.list(), nullptr);
        // A job begins with the pages handed to its constructor, here one. Through setPrintMethod
        // a method that names no known page would empty that list, so a size of 1 tells the two
        // calls apart.
        stored.storePrintMethod(method("nothing", Helpers::FACTORY_CERT_PRINT));
        QCOMPARE(stored.getTemplates().size(), 1);
        QCOMPARE(stored.getPrintMode(), int(Helpers::FACTORY_CERT_PRINT));
    }

    // One hidden view per entry, deleted with the job; the pages stay the engine's.
    void viewsBelongToTheJob()
    {
        pages.add("A", "A", "", document(block("x", 50)));
        pages.add("B", "B", "", document(block("y", 50)));
        // A QPointer turns null when its object is deleted. The pointers live outside the block
        // and the job inside it, so after the closing brace they show whether the job took its
        // views along.
        QList<QPointer<VNAWebView>> views;
        {
            VNAPrintEngine job(pages.list(), nullptr);
            // Two pages but three entries: the second "A" gets a view of its own instead of
            // sharing the first one.
            job.setPrintMethod(method("A, B, A"), false);
            job.LoadTemplates(pages.engine());
            QCOMPARE(job.getViews().size(), 3);
            QCOMPARE(job.getPrintElements().size(), 3);
            for (VNAWebView* view : job.getViews()) {
                QVERIFY(!view->isVisible());
                QCOMPARE(view->page()->mainFrame()->scrollBarPolicy(Qt::Vertical), Qt::ScrollBarAlwaysOff);
                QCOMPARE(view->page()->mainFrame()->scrollBarPolicy(Qt::Horizontal), Qt::ScrollBarAlwaysOff);
                views.append(view);
            }
            // ids() works on a PrintPage, so the collected elements are wrapped in one; the 0 is
            // its height, which plays no part here. Index 1 is the entry for "B", whose one block
            // is "y".
            QCOMPARE(ids(PrintPage{job.getPrintElements().at(1), 0}), QStringList{"y"});

            // An empty style text still leaves a style element in the head.
            const int styles = job.getViews().at(0)->page()->mainFrame()->findAllElements("head > style").count();
            job.insertStyle(0, QString());
            QCOMPARE(job.getViews().at(0)->page()->mainFrame()->findAllElements("head > style").count(), styles + 1);
            QCOMPARE(job.getViews().at(0)->page()->mainFrame()->findAllElements("head > style").last().toOuterXml(),
                     QStringLiteral("<style></style>"));
            job.insertStyle(0, Helpers::InsertListStyleWithStartNumber(4));
            QCOMPARE(job.getViews().at(0)->page()->mainFrame()->findAllElements("head > style").last().toOuterXml(),
                     Helpers::InsertListStyleWithStartNumber(4));
        }
        for (const QPointer<VNAWebView>& view : views)
            QVERIFY(!view);
        QCOMPARE(pages.size(), std::size_t(2));
        QVERIFY(pages.at(0)->getWebView());

        // A method naming no page loads nothing and outputs nothing.
        PrintDialogs dialogs;
        VNAPrintEngine none(pages.list(), nullptr);
        none.setPrintMethod(method("Z"), false);
        none.saveToPdf(pages.engine());
        none.showPrintPreview(pages.engine());
        QVERIFY(none.getTemplates().isEmpty());
        QVERIFY(none.getViews().isEmpty());
        QVERIFY(none.getPrintElements().isEmpty());
        QVERIFY(dialogs.saveRequests.isEmpty());
        QCOMPARE(dialogs.previews, 0);
    }

    // The job waits for the ready call; a page that never makes it is used after the time-out
    // and named afterwards; a page without print text costs no wait.
    void loadingWaitsForReady()
    {
        // The extra script makes the ready call after 300 ms, and the replace removes the
        // immediate call at the end of the script. The delayed call survives because it is not
        // directly followed by the closing script tag.
        pages.add("Late", "L", "", document(block("late", 50), "setTimeout(function () { REPORT.setPrintReady(); }, 300);")
                                     .replace("REPORT.setPrintReady();</script>", "</script>"));
        pages.add("Never", "N", "", document(block("never", 50)).replace("REPORT.setPrintReady();", ""));
        pages.add("Main Table", "MainTable", "", QString());
        // The wait time is static, so it applies to all templates and outlives this case. It is
        // set back right after saveToPdf, ahead of the first check, because a failing check leaves
        // the function at once.
        VNATemplate::setPrintReadyWaitTime(1500);
        PrintDialogs dialogs;
        dialogs.fileAnswer = pdfPath("ready");
        LogCapture log;
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("L, N, MainTable"), false);
        QElapsedTimer clock;
        clock.start();
        job.saveToPdf(pages.engine());
        VNATemplate::setPrintReadyWaitTime(5000);
        // One page may use up the full 1500 ms. If "Late" or "Main Table" also waited to the end,
        // the two waits alone would take 3000 ms and exceed the bound of 2900. The 1400 ms on top
        // cover the 300 ms delay and the loading itself.
        QVERIFY2(clock.elapsed() < 1500 + 1400, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ids(PrintPage{job.getPrintElements().at(0), 0}), QStringList{"late"});
        // "Main Table" is not listed: a page without print text gets a warning in the log but does
        // not count as late, so the operator's message names "Never" alone.
        QCOMPARE(job.getPagesNotReady(), QStringList{"Never"});
        QCOMPARE(log.count(QtWarningMsg, "VNATemplate::Show: the page 'Never' was not ready after 1500 ms; it is used "
                                         "as loaded"),
                 1);
        QCOMPARE(log.count(QtWarningMsg, "VNATemplate::Show: the page 'Main Table' has no print layout for print mode 0"),
                 1);
        QCOMPARE(dialogs.messages,
                 QStringList{"Information|Some pages were not ready in time; the output may be incomplete:<br>Never"});
        QVERIFY(QFileInfo(pdfPath("ready")).isFile());
    }

    // Instruction jobs also pick the text blocks and centred blocks directly under #content.
    void instructionSelector()
    {
        // Each element probes one condition. "t1" and "c1" are direct children of #content and
        // qualify. "deep" has the right class but sits one level lower. "c2" is centred too, but
        // the blank after the colon makes its style text differ from the one that is matched.
        const QString content = "<div id='content'><p class='tess_text' id='t1'>text</p>"
                                "<div style='text-align:center' id='c1'>img</div>"
                                "<div><p class='tess_text' id='deep'>not direct</p></div>"
                                "<div style='text-align: center' id='c2'>other spelling</div></div>";
        pages.add("I", "I", "", QString(), document(header(50) + content));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("I", Helpers::BASE_INSTR), false);
        job.LoadTemplates(pages.engine());
        QCOMPARE(ids(PrintPage{job.getPrintElements().at(0), 0}), (QStringList{"ph", "t1", "c1"}));

        // The same page in a report job: its instruction text is the fifth argument of add() and
        // its print text, the fourth, is empty. The job still keeps an entry for the page, so
        // at(0) is valid and holds an empty collection.
        VNAPrintEngine report(pages.list(), nullptr);
        report.setPrintMethod(method("I"), false);
        report.LoadTemplates(pages.engine());
        QVERIFY(report.getPrintElements().at(0).isEmpty()); // no base print text: nothing loaded
    }

    void layout_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected"); // per printer page: view index and element ids

        // 100 + 3 × 300 = 1000 equals H, and the limit is inclusive for plain elements, so b3
        // stays. b4 opens the next page below the repeated header.
        QTest::newRow("header repeated; an element ending exactly on H stays")
            << header() + block("b1", 300) + block("b2", 300) + block("b3", 300) + block("b4", 300)
                   + block("b5", 300)
            << QStringList{"0:ph,b1,b2,b3", "0:ph,b4,b5"};
        // 600 + 600 exceeds 1000. The second page keeps the header's slot at index 0 even without
        // a header, filled with a null element, so code that walks the elements has to expect one
        // there.
        QTest::newRow("no page header: pages begin with a null element")
            << block("b1", 600) + block("b2", 600) << QStringList{"0:b1", "0:null,b2"};
        // br1 follows the header directly and disappears; 100 + 850 then leaves no room for b2. On
        // the next page br2 stands between two blocks and stays: 100 + 300 + 30 + 100 = 530.
        QTest::newRow("a br right after the header is dropped, elsewhere kept")
            << header() + block("br1", 30, "br") + block("b1", 850) + block("b2", 300) + block("br2", 30, "br")
                   + block("b3", 100)
            << QStringList{"0:ph,b1", "0:ph,b2,br2,b3"};
        // 100 + 880 + 20 = 1000, so "zero" just fits and the page is full. Counted as 0 pixels it
        // would leave 20 free, and b2 with its single pixel would wrongly stay on the first page.
        QTest::newRow("an element without height counts 20 pixels")
            << header() + block("b1", 880) + block("zero", 0) + block("b2", 1)
            << QStringList{"0:ph,b1,zero", "0:ph,b2"};
        // The heading alone would fit, as 100 + 700 + 100 = 900, but b2 would end at 1150. The
        // break therefore goes in front of the heading instead of behind it.
        QTest::newRow("a heading stays with the element after it")
            << header() + block("b1", 700) + block("h", 100, "header") + block("b2", 250)
            << QStringList{"0:ph,b1", "0:ph,h,b2"};
        // Heading and br end at 920; the table head of 40 and the first row of 100 would reach
        // 1060. All three move, and since the table then fits as a whole it keeps its id instead
        // of showing up as a part.
        QTest::newRow("heading, br and a table whose head and first row do not fit move on")
            << header() + block("b1", 700) + block("h", 100, "header") + block("br", 20, "br") + table("t", 2, 100)
            << QStringList{"0:ph,b1", "0:ph,h,br,t"};
        // Room is not the reason for this break: 100 + 100 + 50 is far below 1000. The role alone
        // starts the new page, and the element itself is its first one after the header.
        QTest::newRow("new_page breaks")
            << header() + block("b1", 100) + block("np", 50, "new_page") << QStringList{"0:ph,b1", "0:ph,np"};
        QTest::newRow("a printed page without print elements still gives a page") << QString() << QStringList{"0:"};
    }
    void layout()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        pages.add("P", "P", "", document(content));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("P"), false);
        job.LoadTemplates(pages.engine());
        render(job, pdfPath("layout"));
        QCOMPARE(layoutIds(job), expected);
    }

    // Pages not printed give no printer pages and no numbers; numbers count the whole job.
    void numberingAndPrintedPages()
    {
        if (!hasTool("pdftotext"))
            SKIP_WITHOUT_OUTSIDE_TOOL("pdftotext (poppler-utils) is needed to read the PDF");
        // 100 + 600 + 600 exceeds 1000, so this page takes two printer pages. With one more from
        // "Two" the job has three in total, the number every footer has to show.
        pages.add("One", "A", "", document(header() + block("a1", 600) + block("a2", 600)));
        pages.add("Hidden", "B", "", document(header() + block("hidden", 600), QString(), "false"));
        // Renaming the function leaves the page without an isPrinted(), which has the same effect
        // as one that returns false.
        pages.add("Missing", "C", "", document(header() + block("missing", 600)).replace("function isPrinted", "function x"));
        pages.add("Two", "D", "", document(header() + block("d1", 600)));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("A, B, C, D"), false);
        job.LoadTemplates(pages.engine());
        const QString path = pdfPath("numbers");
        render(job, path);
        // The entries that are not printed still own views, so "Two" keeps index 3 although it
        // supplies the third printer page.
        QCOMPARE(layoutIds(job), (QStringList{"0:ph,a1", "0:ph,a2", "3:ph,d1"}));
        const QString text = pdfText(path);
        QVERIFY2(text.contains("Page 1 of 3") && text.contains("Page 2 of 3") && text.contains("Page 3 of 3"),
                 qPrintable(text));
        QVERIFY(!text.contains("hidden") && !text.contains("missing"));
        QCOMPARE(runTool("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+3\\n")), true);

        // A page range paints only its pages, numbered as in the whole.
        QPrinter printer;
        const QString range = pdfPath("range");
        setUpPixelPrinter(printer, range, VNAPrintEngine::printViewWidth, 1010);
        // The range limits what is painted, not what is laid out: the one page that comes out
        // still reads "2 of 3". The job is rendered a second time here without loading again.
        printer.setFromTo(2, 2);
        job.slotRenderAllTemplate(&printer);
        const QString rangeText = pdfText(range);
        QVERIFY2(rangeText.contains("Page 2 of 3") && !rangeText.contains("Page 1 of 3"), qPrintable(rangeText));
        QVERIFY(runTool("pdfinfo", {range}).contains(QRegularExpression("Pages:\\s+1\\n")));
    }

    void tableSplit()
    {
        // Break before row 4 while a cell spans rows 2 to 5: row 4 starts the new part with
        // the cell again, spanning the two rows left.
        const QString spans = "<table print='table' id='s' style='width:600px'>"
                              "<thead><tr style='height:40px'><td>A</td><td>B</td></tr></thead><tbody>"
                              "<tr style='height:100px'><td>a1</td><td>b1</td></tr>"
                              "<tr style='height:100px'><td rowspan='4'>a2</td><td>b2</td></tr>"
                              "<tr style='height:100px'><td>b3</td></tr>"
                              "<tr style='height:100px'><td>b4</td></tr>"
                              "<tr style='height:100px'><td>b5</td></tr>"
                              "<tr style='height:100px'><td>a6</td><td>b6</td></tr></tbody></table>";
        // 100 + 460 + 40 for the table head = 600. The rows end at 700, 800, 900 and 1000, and a
        // row that ends on H moves on, so three rows stay and rows 4 to 6 form the second part.
        pages.add("P", "P", "", document(header() + block("b", 460) + spans));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("P"), false);
        job.LoadTemplates(pages.engine());
        render(job, pdfPath("spans"));
        QCOMPARE(layoutIds(job), (QStringList{"0:ph,b,part:3", "0:ph,part:3"}));
        const QWebElement second = job.lastLayout().at(1).page.elements.at(1);
        QCOMPARE(second.findAll("thead td").count(), 2); // every part repeats the head
        // In the source row 4 has a single cell, b4, because a2 reaches down from row 2. Cut off
        // from that row it would slide into the first column, so the new part needs a copy of a2
        // in front. Two of the four spanned rows are already placed, which leaves a rowspan of 2.
        const QWebElement firstRow = second.findFirst("tbody > tr");
        QCOMPARE(firstRow.findAll("td").count(), 2);
        QCOMPARE(firstRow.findFirst("td").toPlainText(), QStringLiteral("a2"));
        QCOMPARE(firstRow.findFirst("td").attribute("rowspan"), QStringLiteral("2"));
        QCOMPARE(firstRow.findAll("td").last().toPlainText(), QStringLiteral("b4"));
    }

    void tableSplitCases_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected");
        // Counts the body cells of all parts together, so a row that is lost or placed twice shows
        // even when the number of parts is right. Seven rows of two cells give 14.
        QTest::addColumn<int>("cells");
        // start at 100 + 260: head to 400, rows end at 500 ... 1000 (row 6 ends on H: moves on)
        QTest::newRow("a row ending exactly on H moves on")
            << header() + block("b", 260) + table("t", 7, 100) << QStringList{"0:ph,b,part:5", "0:ph,part:2"} << 14;
        // r1 ends at 100 + 40 + 100 = 240. r2 with 1200 pixels fits on no page, so it gets a page
        // to itself instead of being pushed on without end, and r3 follows on a third.
        QTest::newRow("a row taller than a page is a part of its own")
            << header() + "<table print='table' id='t'><thead><tr style='height:40px'><td>A</td></tr></thead><tbody>"
                          "<tr style='height:100px'><td>r1</td></tr><tr style='height:1200px'><td>r2</td></tr>"
                          "<tr style='height:100px'><td>r3</td></tr></tbody></table>"
            << QStringList{"0:ph,part:1", "0:ph,part:1", "0:ph,part:1"} << 3;
        // Rows begin at 360 and end at 460, 560 and so on up to 960, so six fit and two move on.
        // The 16 cells show that the first row is not taken for a head.
        QTest::newRow("without a head no cell is lost")
            << header() + block("b", 260) + table("t", 8, 100, false) << QStringList{"0:ph,b,part:6", "0:ph,part:2"}
            << 16;
        // The head would end at 920 and the first row at 1020, so nothing of the table stays
        // behind. It arrives uncut but still counts as a part, one with all three rows.
        QTest::newRow("a table whose head and first row do not fit starts on a new page")
            << header() + block("b", 780) + table("t", 3, 100) << QStringList{"0:ph,b", "0:ph,part:3"} << 6;
    }
    void tableSplitCases()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        QFETCH(int, cells);
        pages.add("P", "P", "", document(content));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("P"), false);
        job.LoadTemplates(pages.engine());
        render(job, pdfPath("split"));
        QCOMPARE(layoutIds(job), expected);
        int placed = 0;
        // The search is limited to tbody because the head is repeated in every part and would be
        // counted several times. tagName() gives HTML names in upper case.
        for (const VNAPrintEngine::OutputPage& page : job.lastLayout()) {
            for (const QWebElement& element : page.page.elements) {
                if (element.tagName() == QLatin1String("TABLE"))
                    placed += element.findAll("tbody td").count();
            }
        }
        QCOMPARE(placed, cells);
    }

    // The closed parts the split leaves at the end of the body never show, however often the
    // pages are painted again.
    void repeatedPassesPaintTheSame()
    {
        if (!hasTool("pdftoppm"))
            SKIP_WITHOUT_OUTSIDE_TOOL("pdftoppm (poppler-utils) is needed to compare the pages");
        // The table body starts at 100 + 260 + 40 = 400, so rows 1 to 5 end at 900 and the
        // remaining four go to a second page. The loop below relies on exactly these two pages.
        pages.add("P", "P", "", document(header() + block("b", 260) + table("t", 9, 100)));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("P"), false);
        job.LoadTemplates(pages.engine());
        QStringList images;
        for (int pass = 1; pass <= 5; ++pass) {
            const QString path = pdfPath(QStringLiteral("pass%1").arg(pass));
            render(job, path);
            // pdftoppm appends the page number to the given prefix, here the PDF path itself,
            // which gives names such as "pass1.pdf-1.png". It pads the number to the width of the
            // highest one, so with two pages there is a single digit.
            QCOMPARE(QProcess::execute("pdftoppm", {"-r", "20", "-png", path, path}), 0);
            QStringList pngs;
            for (int page = 1; page <= 2; ++page) {
                QFile png(QStringLiteral("%1-%2.png").arg(path).arg(page));
                QVERIFY2(png.open(QIODevice::ReadOnly), qPrintable(png.fileName()));
                pngs.append(QString::fromLatin1(QCryptographicHash::hash(png.readAll(), QCryptographicHash::Md5).toHex()));
            }
            images.append(pngs.join(QLatin1Char(',')));
        }
        QCOMPARE(images.count(images.first()), 5);
        const QString text = pdfText(pdfPath("pass5"));
        // A row from the first part and one from the last: each has to appear once in the final
        // pass, so leftovers of earlier splits are neither painted nor laid out again.
        QCOMPARE(text.count("tr1c1"), 1);
        QCOMPARE(text.count("tr9c1"), 1);
    }

    void endOfDocument()
    {
        // The script records its arguments instead of building a real end of document, and gives
        // the empty element a height. The recorded text shows later how often the engine called
        // and with what values.
        const QString script = "var calls = []; function InsertEndDocument(free, date) { calls.push(free + '/' + date);"
                               " document.getElementById('EndDocument').style.height = '50px'; }";
        const QString end = "<div id='EndDocument'>end of document</div>";
        pages.add("P", "P", "", document(header() + block("b1", 300) + end, script));
        pages.add("Q", "Q", "", document(header() + block("q1", 250) + end, script));
        Helpers::VNAPrintMode m = method("P, Q");
        m.endOfDocumentEnabled = true;
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(m, true);
        job.LoadTemplates(pages.engine());
        render(job, pdfPath("end"));
        // Both pages carry the end element, yet it appears only on the last printer page of the
        // job. The date wish arrives in the script as 1, and the call count of the first view
        // stays at none.
        QCOMPARE(layoutIds(job), (QStringList{"0:ph,b1", "1:ph,q1,EndDocument"}));
        QCOMPARE(job.getViews().at(1)->page()->mainFrame()->evaluateJavaScript("calls.join()").toString(),
                 QStringLiteral("650/1")); // 1000 - 100 - 250, CSS pixels
        QCOMPARE(job.getViews().at(0)->page()->mainFrame()->evaluateJavaScript("calls.join()").toString(), QString());

        // No output at all: no call.
        init();
        // With isPrinted() false there is no printer page that could take the end of the document,
        // although the method still asks for one.
        pages.add("P", "P", "", document(header() + end, script, "false"));
        VNAPrintEngine none(pages.list(), nullptr);
        none.setPrintMethod(m, false);
        none.LoadTemplates(pages.engine());
        render(none, pdfPath("end-none"));
        QVERIFY(none.lastLayout().isEmpty());
        QCOMPARE(none.getViews().at(0)->page()->mainFrame()->evaluateJavaScript("calls.length").toInt(), 0);
    }

    void plotStrokeWidth()
    {
        // One path carries the neededWidth attribute and the other does not. Rendering has to turn
        // the attribute into an inline stroke width with a unit, 3 to "3px", and leave the second
        // path without any inline width.
        pages.add("P", "P", "",
                document("<div print='plot' id='plot' style='height:200px'><svg width='100' height='100'>"
                         "<path id='p1' neededWidth='3' d='M0 0 L10 10'/><path id='p2' d='M0 0 L5 5'/></svg></div>"));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("P"), false);
        job.LoadTemplates(pages.engine());
        render(job, pdfPath("plot"));
        QWebFrame* frame = job.getViews().at(0)->page()->mainFrame();
        QCOMPARE(frame->findFirstElement("#p1").styleProperty("stroke-width", QWebElement::InlineStyle),
                 QStringLiteral("3px"));
        QCOMPARE(frame->findFirstElement("#p2").styleProperty("stroke-width", QWebElement::InlineStyle), QString());
    }

    // A main page that was never loaded does not give an infinite scale.
    void emptyMainPage()
    {
        pages.add("Main Table", "MainTable", "", QString());
        pages.add("P", "P", "", document(header() + block("b1", 300)));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("MainTable, P"), false);
        job.LoadTemplates(pages.engine());
        render(job, pdfPath("empty-main"));
        // The empty main page yields no printer page but keeps view index 0, so "P" appears as 1.
        // Its height of 100 + 300 = 400 comes out unscaled; a scale derived from a main page
        // without width would spoil it.
        QCOMPARE(layoutIds(job), (QStringList{"1:ph,b1"}));
        QCOMPARE(job.lastLayout().first().page.height, 400.0);
    }

    void pageSetup_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QList<double>>("margins");
        QTest::addColumn<bool>("letter");
        const QList<double> narrow{5, 5, 5, 5};
        const QList<double> wide{18, 13, 16, 12};
        QTest::newRow("base, preview") << 0 << false << narrow << false;
        QTest::newRow("base, PDF") << 0 << true << narrow << false;
        // These modes share the wide margins in both outputs, but Letter applies to the PDF alone.
        // Mode 5 is left out since it switches to narrow margins for the PDF. An unknown number
        // falls back to the values of mode 0.
        for (int mode : {1, 2, 3, 4, 6, 7, 8}) {
            QTest::addRow("certificate %d, preview", mode) << mode << false << wide << false;
            QTest::addRow("certificate %d, PDF", mode) << mode << true << wide << true;
        }
        QTest::newRow("instruction, preview") << 5 << false << wide << false;
        QTest::newRow("instruction, PDF") << 5 << true << narrow << false;
        QTest::newRow("unknown mode") << 12 << true << narrow << false;
    }
    void pageSetup()
    {
        QFETCH(int, mode);
        QFETCH(bool, pdf);
        QFETCH(QList<double>, margins);
        QFETCH(bool, letter);
        const VNAPrintEngine::PageSetup setup = VNAPrintEngine::pageSetup(mode, pdf);
        QCOMPARE((QList<double>{setup.left, setup.top, setup.right, setup.bottom}), margins);
        QCOMPARE(setup.letter, letter);
    }

    void pdfOutput_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("paper");
        QTest::newRow("report on A4") << int(Helpers::BASE_PRINT) << "595 x 842 pts (A4)";
        QTest::newRow("certificate on Letter") << int(Helpers::FACTORY_CERT_PRINT) << "612 x 792 pts (letter)";
    }
    void pdfOutput()
    {
        QFETCH(int, mode);
        QFETCH(QString, paper);
        if (!hasTool("pdfinfo") || !hasTool("qpdf"))
            SKIP_WITHOUT_OUTSIDE_TOOL("pdfinfo (poppler-utils) and qpdf are needed to check the PDF");
        pages.add("P", "P", "", document(header() + block("b1", 300)));
        PrintDialogs dialogs;
        dialogs.fileAnswer = pdfPath("out");
        // Both data rows write to the same path. Without the removal a row that writes nothing
        // could pass on the file of the row before.
        QFile::remove(dialogs.fileAnswer);
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("P", mode), false);
        job.saveToPdf(pages.engine());
        QCOMPARE(dialogs.saveRequests, (QList<QStringList>{{"SaveAs...", "", "PDF(*.pdf)"}}));
        const QString info = runTool("pdfinfo", {dialogs.fileAnswer});
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+" + QRegularExpression::escape(paper))), qPrintable(info));
        // qpdf exits with 0 when it finds neither errors nor warnings, so this also catches a file
        // that opens but is damaged in its structure.
        QCOMPARE(QProcess::execute("qpdf", {"--check", dialogs.fileAnswer}), 0);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void pdfFailures()
    {
        pages.add("P", "P", "", document(header() + block("b1", 300)));
        PrintDialogs dialogs;
        // Cancelled: nothing written, nothing shown.
        {
            VNAPrintEngine job(pages.list(), nullptr);
            job.setPrintMethod(method("P"), false);
            job.saveToPdf(pages.engine());
            QCOMPARE(dialogs.saveRequests.size(), 1);
            QVERIFY(dialogs.messages.isEmpty());
        }
        // A directory where the file should go: the operator is told.
        dialogs.fileAnswer = home.path() + "/taken.pdf";
        // A directory of that name cannot be opened as a file whatever the user's rights, so the
        // failure also occurs when the tests run with full privileges.
        QVERIFY(QDir().mkpath(dialogs.fileAnswer));
        LogCapture log;
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("P"), false);
        job.saveToPdf(pages.engine());
        QCOMPARE(dialogs.messages,
                 QStringList{QStringLiteral("Information|The file '%1' could not be written.").arg(dialogs.fileAnswer)});
        QVERIFY(QFileInfo(dialogs.fileAnswer).isDir());
    }

    // The preview lays the pages out whenever it asks, again after a page set-up change.
    void previewRelaysOut()
    {
        pages.add("P", "P", "", document(header() + block("b1", 600) + block("b2", 600) + block("b3", 600)));
        PrintDialogs dialogs;
        QVector<int> pageCounts;
        VNAPrintEngine job(pages.list(), nullptr);
        // Runs in place of the real dialog's event loop. updatePreview() makes the widget ask for
        // its pages, which renders the job anew, so lastLayout() is fresh after both calls.
        // Landscape pages are lower in proportion to their width, so the same three blocks need
        // more of them.
        dialogs.onPreview = [&](QPrintPreviewDialog& dialog) {
            auto* widget = dialog.findChild<QPrintPreviewWidget*>();
            QVERIFY(widget);
            widget->updatePreview();
            pageCounts.append(job.lastLayout().size());
            widget->setLandscapeOrientation();
            widget->updatePreview();
            pageCounts.append(job.lastLayout().size());
        };
        job.setPrintMethod(method("P"), false);
        job.showPrintPreview(pages.engine());
        QCOMPARE(dialogs.previews, 1);
        // A failed QVERIFY inside the lambda returns from the lambda alone. This size check is
        // what protects the at() calls below from an empty list.
        QCOMPARE(pageCounts.size(), 2);
        QVERIFY2(pageCounts.at(1) > pageCounts.at(0), qPrintable(QStringLiteral("%1 then %2").arg(pageCounts.at(0)).arg(pageCounts.at(1))));
    }

    // The real preview dialog paints offscreen.
    void previewDialogPaints()
    {
        pages.add("P", "P", "", document(header() + block("b1", 300)));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(method("P"), false);
        QElapsedTimer clock;
        clock.start();
        QTimer closer;
        // showPrintPreview blocks in the dialog's own event loop, and this timer fires within it.
        // It closes the dialog once a layout exists, or after 30 seconds in any case, so a preview
        // that never paints ends in a failed comparison instead of a hanging run.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (dialog && (!job.lastLayout().isEmpty() || clock.elapsed() > 30000))
                dialog->reject();
        });
        closer.start(50);
        job.showPrintPreview(pages.engine());
        QCOMPARE(layoutIds(job), (QStringList{"0:ph,b1"}));
    }
};

// Creates the application object that the web views and dialogs need. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_VNAPrintEngine)
#include "tst_VNAPrintEngine.moc"
