/*
 * Builds small HTML print pages in memory, exports them with VNAExcelEngine and checks the
 * resulting workbooks through a Python script that turns each one into JSON. Static parts of the
 * engine (default file name, table parsing, sheet naming) are tested directly with data tables.
 * The whole export is tested by adding fixture pages, answering the save dialog through
 * PrintDialogs, exporting, and comparing sheet names, cells, merges and widths. The page set and
 * the temporary folder are shared by all tests, so the pages are reset before each test function
 * and data row.
 */
#include "FindPython.h"
#include "LogCapture.h"
#include "NumericLocale.h"
#include "PrintTestTools.h"
#include "TemporaryHome.h"
#include "VNAExcelEngine.h"
#include "VNAWebView.h"
#include "XlsxDocument.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <clocale>

using namespace PrintFixture;

namespace {

// A table marked for the export: head rows in thead, body rows in tbody; cells split at ",".
QString markedTable(const QString& type, const QStringList& head, const QStringList& body)
{
    // Each list entry becomes one row, and its commas become cell borders, so a cell text cannot
    // contain a comma itself. Nothing is escaped: markup in an entry would become part of the
    // page. An empty list gives an empty section.
    auto rows = [](const QStringList& list) {
        QString text;
        for (const QString& row : list)
            text += "<tr><td>" + row.split(',').join("</td><td>") + "</td></tr>";
        return text;
    };
    // The three-argument form of arg() fills all places in one pass, so a "%1" inside a cell text
    // would not be replaced by a later argument.
    return QStringLiteral("<table type='%1'><thead>%2</thead><tbody>%3</tbody></table>").arg(type, rows(head), rows(body));
}

QString heading(const QString& text)
{
    return "<div print='header'>" + text + "</div>";
}

// One row of the main table: a table of its own in the row's only cell.
QString mainRow(const QString& cells)
{
    // The text is copied first because replace() changes the string it is called on and `cells` is
    // const.
    return "<tr><td><table><tr><td>" + QString(cells).replace(",", "</td><td>") + "</td></tr></table></td></tr>";
}

// The main table page: the general data, then a head of two rows (a title over three columns
// and the column names) and `bodyRows` result rows.
QString mainTablePage(int bodyRows)
{
    QString body;
    // Row i holds "Test number i", "i.5" and "pass", so a value read back from the workbook tells
    // which row it came from: row 8 gives "8.5".
    for (int i = 1; i <= bodyRows; ++i)
        body += mainRow(QStringLiteral("Test number %1,%2.5,pass").arg(i).arg(i));
    return "<div print='main_header'><table><tbody><tr><td>Model</td><td>ZN1103</td></tr>"
           "<tr><td>Serial number</td><td>21000001</td></tr></tbody></table></div>"
           "<table type='main_table'><thead>"
           "<tr><td><table><tbody><tr><td colspan='3'>Results of the performance tests</td></tr></tbody></table></td></tr>"
           "<tr><td><table><tbody><tr><td>Test</td><td>Result</td><td>Verdict</td></tr></tbody></table></td></tr>"
           "</thead><tbody>"
        + body + "</tbody></table>";
}

// A grid as text: rows "/"-separated, cells "|"-separated; a covered position is "^", spans
// above 1 follow the text as ":r<n>" and ":c<n>", head cells are marked "*".
QString gridText(const VNAExcelEngine::Grid& grid)
{
    QStringList rows;
    // An empty cell adds an empty text and still gets its separator, so "c|" is a row of two cells
    // whose second is empty. Rows of different length stay visible as such.
    for (const auto& row : grid) {
        QStringList cells;
        for (const VNAExcelEngine::Cell& cell : row) {
            if (cell.covered) {
                cells.append("^");
                continue;
            }
            QString text = cell.text;
            if (cell.rowSpan > 1)
                text += QStringLiteral(":r%1").arg(cell.rowSpan);
            if (cell.colSpan > 1)
                text += QStringLiteral(":c%1").arg(cell.colSpan);
            // The mark goes in front of the text and the spans after it, so a head cell over two
            // columns reads "*H:c2".
            cells.append(cell.header ? "*" + text : text);
        }
        rows.append(cells.join('|'));
    }
    return rows.join(" / ");
}

// The width Excel stores for a column of `width` characters: the pixels of that many digits
// of the default font (7 pixels each) plus the cell margin (5 pixels), in 1/256 characters.
double storedWidth(double width)
{
    // For a width of 20: 140 pixels of digits plus 5 make 145; 145 / 7 * 256 is 5302.86, cut to
    // 5302, and 5302 / 256 gives 20.7109375. Both int() conversions cut, so the 0.5 is what rounds
    // the digit pixels to the nearest whole number.
    const int pixels = int(width * 7 + 0.5) + 5;
    return int(pixels / 7.0 * 256) / 256.0;
}

} // namespace

// The xlsx export on fixture print pages: the file dialog, tables read into grids, and the
// workbooks it writes, read back by openpyxl.
class tst_VNAExcelEngine : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // Built from the path of `home`, so it must stay declared after it: members are initialised in
    // the order of declaration.
    PrintPageSet pages{home.path()};

    QString xlsxPath(const QString& name) const { return home.path() + "/" + name + ".xlsx"; }

    // The workbook as the reader script sees it; fails when Python or openpyxl is missing.
    QJsonObject readBack(const QString& path)
    {
        // Failures are recorded with qFail() because QVERIFY and QCOMPARE return without a value
        // and cannot be used in a function that returns one. The caller keeps running after a
        // failure here, with an empty object if the script gave no result.
        QJsonObject result;
        const QString python = findPython();
        if (python.isEmpty()) {
            QTest::qFail("python3 is needed to read the workbook (scripts/bootstrap)", __FILE__, __LINE__);
            return result;
        }
        QProcess process;
        process.start(python, {TESSARA_TEST_DATA_DIR "/xlsx/read_workbook.py", path});
        // waitForFinished() is also false when the process could not be started, so a Python that
        // does not run ends here as well as one that takes over a minute.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            QTest::qFail(qPrintable("the workbook could not be read (python3-openpyxl from scripts/bootstrap): "
                                    + QString::fromUtf8(process.readAllStandardError())),
                         __FILE__, __LINE__);
            return result;
        }
        // Output that is not JSON gives an empty object. The checks below then find nothing to
        // report, and it is the caller's comparisons that fail.
        result = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        if (!result.value("xmllint").toArray().isEmpty())
            QTest::qFail(qPrintable(QJsonDocument(result.value("xmllint").toArray()).toJson()), __FILE__, __LINE__);
        // Each key holds an object from sheet name to a flag. One set flag fails the test and
        // names the sheet, so every test that reads a workbook also checks it for overlapping
        // column ranges and merges.
        for (const char* key : {"columnOverlap", "mergeOverlap"}) {
            const QJsonObject sheets = result.value(key).toObject();
            for (auto it = sheets.begin(); it != sheets.end(); ++it) {
                if (it.value().toBool())
                    QTest::qFail(qPrintable(QLatin1String(key) + " in sheet " + it.key()), __FILE__, __LINE__);
            }
        }
        return result;
    }

    // Exports the pages set up in `pages` to `path` through the save dialog's answer.
    void exportPages(const QString& path, PrintDialogs& dialogs)
    {
        // The answer is set before the export because exportToExcel() asks for the file name
        // first. The caller owns `dialogs`, so it can look at the recorded messages afterwards.
        dialogs.fileAnswer = path;
        VNAExcelEngine exporter(pages.list(), nullptr, nullptr);
        exporter.exportToExcel(pages.engine());
    }

    static QStringList strings(const QJsonValue& value)
    {
        // A missing key or a value that is no array gives an empty list, so comparing with a
        // non-empty expectation fails instead of crashing.
        QStringList list;
        for (const QJsonValue& item : value.toArray())
            list.append(item.toString());
        return list;
    }

    static QString value(const QJsonObject& book, const QString& sheet, const QString& cell)
    {
        // A missing sheet, a missing cell and a value that is not a string all come back as "". To
        // prove that a cell is absent, look for its key instead, as workbook() does for A11.
        return book["cells"][sheet][cell]["value"].toString();
    }

    // The grid of the first `selector` element of `html`.
    VNAExcelEngine::Grid parse(const QString& html, const QString& selector, bool header)
    {
        // The spy is created before setHtml() because the load may finish inside that call.
        // Waiting is done only if no signal has come yet; otherwise wait() would sit out its five
        // seconds for a second one.
        QWebPage page;
        QSignalSpy loaded(&page, &QWebPage::loadFinished);
        page.mainFrame()->setHtml(html);
        if (loaded.isEmpty())
            loaded.wait(5000);
        // Without a match findFirstElement() gives a null element, for which parseTable() is
        // expected to return no rows. The grid is built before `page` is destroyed at the end of
        // the function.
        return VNAExcelEngine::parseTable(page.mainFrame()->findFirstElement(selector), header);
    }

private slots:
    void initTestCase() { QVERIFY(home.isValid()); }
    // Runs before every test function and every data row, so pages added for one case do not turn
    // up as sheets in the next.
    void init() { pages.reset(); }

    void defaultFileName_data()
    {
        QTest::addColumn<QString>("reportPath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder and extension go") << "D:/reports/report_1.orf" << "report_1";
        QTest::newRow("no folder") << "report.orf" << "report";
        QTest::newRow("every .orf goes") << "a.orf.b.orf" << "a.b";
        QTest::newRow("capitals stay") << "R.ORF" << "R.ORF";
        QTest::newRow("no report path") << "" << "";
    }
    void defaultFileName()
    {
        QFETCH(QString, reportPath);
        QFETCH(QString, expected);
        QCOMPARE(VNAExcelEngine::defaultFileName(reportPath), expected);
    }

    // The save dialog comes first: a cancelled one loads no page and writes nothing; an
    // exporter without pages writes nothing either.
    void saveDialog()
    {
        pages.engine()->getConfigReport()->setFullPath(home.path() + "/reports/report_1.orf");
        pages.add("A", "A", "", document(heading("A") + markedTable("data_table", {"x"}, {"1"})));
        PrintDialogs dialogs;
        VNAExcelEngine cancelled(pages.list(), nullptr, nullptr);
        cancelled.exportToExcel(pages.engine());
        // The three texts are the dialog title, the proposed name, which is the report path
        // without folder and extension, and the file filter. The extra parentheses keep the commas
        // inside the braces from being taken as separators of macro arguments.
        QCOMPARE(dialogs.saveRequests, (QList<QStringList>{{"SaveAs...", "report_1", "XLSX(*.xlsx)"}}));
        QVERIFY(cancelled.getViews().isEmpty());

        // A real path is answered this time, so a missing file can only come from the empty page
        // list and not from a cancelled dialog.
        dialogs.fileAnswer = xlsxPath("none");
        VNAExcelEngine empty(QList<VNATemplate*>(), nullptr, nullptr);
        empty.exportToExcel(pages.engine());
        QVERIFY(!QFileInfo::exists(xlsxPath("none")));
        // Looks at every workbook in the folder, so it also covers the cancelled export, which had
        // no path of its own to check.
        QVERIFY(QDir(home.path()).entryList({"*.xlsx"}).isEmpty());
    }

    void parseTable_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("colspan widens the grid") << "<tr><td>A</td><td colspan='2'>B</td><td>C</td></tr>"
                                                 << "A|B:c2|^|C";
        QTest::newRow("rowspan pushes the next row's cells right")
            << "<tr><td rowspan='2'>R</td><td>a</td></tr><tr><td>b</td></tr>" << "R:r2|a / ^|b";
        // The span of 5 is cut to the 2 rows there are, which gives the same grid as the case
        // before it.
        QTest::newRow("rowspan past the last row stops there")
            << "<tr><td rowspan='5'>R</td><td>a</td></tr><tr><td>b</td></tr>" << "R:r2|a / ^|b";
        QTest::newRow("both spans take one rectangle")
            << "<tr><td rowspan='2' colspan='2'>X</td><td>a</td></tr><tr><td>b</td></tr>" << "X:r2:c2|^|a / ^|^|b";
        QTest::newRow("text trimmed, line feeds removed") << "<tr><td><pre>  x\ny  </pre></td></tr>" << "xy";
        QTest::newRow("th cells are not read") << "<tr><th>H</th><td>d</td></tr>" << "d";
        QTest::newRow("a span that is no number counts as 1")
            << "<tr><td colspan='abc'>a</td><td rowspan='x'>b</td></tr><tr><td>c</td><td>d</td></tr>" << "a|b / c|d";
        QTest::newRow("short rows keep empty cells") << "<tr><td>a</td><td>b</td></tr><tr><td>c</td></tr>" << "a|b / c|";
        // Both rows declare two cells, but R already covers the first position of the second row.
        // The cell c therefore lands in a third column, and only that row grows: the first stays
        // two cells long.
        QTest::newRow("cells beyond the width grow the row")
            << "<tr><td rowspan='2'>R</td><td>a</td></tr><tr><td>b</td><td>c</td></tr>" << "R:r2|a / ^|b|c";
        // W starts in column 1 and meets R in column 2, so it keeps one column of its three and c
        // takes the next free one, column 3. The rows are still four cells long, as many as the
        // second row declares with 3 + 1, which leaves an empty cell at the end of both.
        QTest::newRow("a colspan stops at a taken position")
            << "<tr><td>a</td><td rowspan='2'>R</td><td>b</td></tr><tr><td colspan='3'>W</td><td>c</td></tr>"
            << "a|R:r2|b| / W|^|c|";
        // R holds column 2 through the third row, so W loses its second column but keeps both of
        // its rows. In the last row W and R cover the first two positions and c goes to column 3.
        QTest::newRow("a rowspan stops above a taken position")
            << "<tr><td>a</td><td rowspan='3'>R</td></tr><tr><td rowspan='2' colspan='2'>W</td></tr><tr><td>c</td></tr>"
            << "a|R:r3 / W:r2|^ / ^|^|c";
    }
    void parseTable()
    {
        QFETCH(QString, rows);
        QFETCH(QString, expected);
        QCOMPARE(gridText(parse("<table id='t'>" + rows + "</table>", "#t", false)), expected);
    }

    // Head parts are marked for bold; a missing part gives no rows.
    void parseTableParts()
    {
        // Whether cells are marked as head is decided by the flag passed in, not by the thead
        // element, so the caller has to read head and body separately.
        const QString html = "<table id='t'><thead><tr><td>h</td></tr></thead><tbody><tr><td>b</td></tr></tbody></table>";
        QCOMPARE(gridText(parse(html, "#t thead", true)), QStringLiteral("*h"));
        QCOMPARE(gridText(parse(html, "#t tbody", false)), QStringLiteral("b"));
        QVERIFY(parse(html, "#t tfoot", true).isEmpty());
    }

    void sheetName_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept") << "Results" << QStringList() << "Results";
        QTest::newRow("repeated, any case") << "results" << QStringList{"Results"} << "results (2)";
        QTest::newRow("repeated twice") << "Results" << QStringList{"Results", "Results (2)"} << "Results (3)";
        QTest::newRow("cut to 31") << QString(40, 'a') << QStringList() << QString(31, 'a');
        // The number counts towards the limit of 31 characters: " (2)" takes 4, which leaves 27 of
        // the heading.
        QTest::newRow("cut to fit the number") << QString(40, 'a') << QStringList{QString(31, 'a')}
                                               << QString(27, 'a') + " (2)";
        QTest::newRow("forbidden characters") << "A/B:C[1]*?\\" << QStringList() << "A_B_C_1____";
        // Line breaks are removed, not replaced by a space, so the two lines run together.
        QTest::newRow("two lines") << "Line one\nLine two\r" << QStringList() << "Line oneLine two";
        QTest::newRow("apostrophes at the ends") << "'x'" << QStringList() << "x";
        QTest::newRow("apostrophe inside stays") << "Operator's" << QStringList() << "Operator's";
        QTest::newRow("empty") << "" << QStringList{"A", "B"} << "Sheet 3";
        // The fallback number is the index passed as the third argument, not one more than the
        // names taken: no name is taken here and the result is still "Sheet 3".
        QTest::newRow("only control characters") << "\n\t" << QStringList() << "Sheet 3";
        // No name is taken in this row or the next, yet both get a number, because the workbook
        // keeps "General" and "Main Test" for its own sheets. The comparison ignores case.
        QTest::newRow("reserved names") << "general" << QStringList() << "general (2)";
        QTest::newRow("reserved main sheet") << "MAIN TEST" << QStringList() << "MAIN TEST (2)";
    }
    void sheetName()
    {
        QFETCH(QString, heading);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QCOMPARE(VNAExcelEngine::sheetName(heading, taken, 3), expected);
    }

    // A whole report: "Main Test", the page sheets, "General"; heads bold, everything centred,
    // values as text; tables one empty row apart; widths estimated where there is text.
    void workbook()
    {
        pages.add("Main Table", "MainTable", "", document(mainTablePage(8)));
        pages.add("Page A", "A", "", document(heading("Results A")
                                              + markedTable("data_table", {"Name,Value"}, {"gain,12.5", "loss,3"})
                                              + "<p>between</p>" + markedTable("result_table", {"Verdict"}, {"pass"})));
        // Its only table has no type attribute, so the page gets no sheet despite its heading.
        pages.add("No tables", "N", "", document(heading("Nothing") + "<table><tr><td>plain</td></tr></table>"));
        // A marked table without rows is still a table to export, so this page does get a sheet,
        // an empty one.
        pages.add("Empty", "E", "", document(heading("Empty table") + "<table type='data_table'></table>"));
        pages.add("Other", "O", "", document(heading("general") + markedTable("data_table", {"h"}, {"other data"})));
        PrintDialogs dialogs;
        exportPages(xlsxPath("report"), dialogs);
        QCOMPARE(dialogs.messages, QStringList());
        const QJsonObject book = readBack(xlsxPath("report"));

        // Five pages give five sheets, but not one each: the main table page gives the first and
        // the last, and the page without marked tables gives none.
        QCOMPARE(strings(book["sheets"]), (QStringList{"Main Test", "Results A", "Empty table", "general (2)", "General"}));
        QCOMPARE(book["active"].toString(), QStringLiteral("Main Test"));
        QCOMPARE(strings(book["selected"]), QStringList{"Main Test"});

        // Page sheet: rows 1-3, an empty row 4, rows 5-6.
        const QJsonObject a = book["cells"]["Results A"].toObject();
        // The key list is exact, so the missing A4 proves the empty row between the tables, and
        // the missing B5 and B6 prove that the one-column table writes nothing beside itself.
        QCOMPARE(QStringList(a.keys()), (QStringList{"A1", "A2", "A3", "A5", "A6", "B1", "B2", "B3"}));
        QCOMPARE(value(book, "Results A", "B2"), QStringLiteral("12.5"));
        QCOMPARE(a["B2"]["type"].toString(), QStringLiteral("s"));
        QCOMPARE(value(book, "Results A", "A6"), QStringLiteral("pass"));
        for (const QString& cell : a.keys()) {
            const bool head = cell == "A1" || cell == "B1" || cell == "A5";
            QCOMPARE(a[cell]["bold"].toBool(), head);
            QCOMPARE(a[cell]["horizontal"].toString(), QStringLiteral("center"));
            QCOMPARE(a[cell]["vertical"].toString(), QStringLiteral("center"));
        }
        const QJsonObject widthsA = book["widths"]["Results A"].toObject();
        QCOMPARE(widthsA.keys().size(), 8);
        // The widest text of a column counts across both tables: "Verdict" from the second one
        // beats "Name", "gain" and "loss" above it. The flag is true because that cell is bold.
        QCOMPARE(widthsA["1"].toDouble(), storedWidth(XlsxDocument::estimatedWidth("Verdict", true)));
        QCOMPARE(widthsA["2"].toDouble(), storedWidth(XlsxDocument::estimatedWidth("Value", true)));
        // Columns without text get the fixed width of 20.
        for (int column = 3; column <= 8; ++column)
            QCOMPARE(widthsA[QString::number(column)].toDouble(), storedWidth(20.0));

        // Main Test: the head's row tables, then the body's, no empty row between; 10 rows, so
        // columns 1-11 get widths, the three with text estimated.
        QCOMPARE(value(book, "Main Test", "A1"), QStringLiteral("Results of the performance tests"));
        // The title's colspan of 3 becomes a merge over the three columns of the names below it.
        QCOMPARE(strings(book["merged"]["Main Test"]), QStringList{"A1:C1"});
        QVERIFY(book["cells"]["Main Test"]["A2"]["bold"].toBool());
        QCOMPARE(value(book, "Main Test", "A3"), QStringLiteral("Test number 1"));
        QVERIFY(!book["cells"]["Main Test"]["A3"]["bold"].toBool());
        // Two head rows come first, so result row i is in sheet row i + 2, and row 10 holds the
        // eighth result.
        QCOMPARE(value(book, "Main Test", "B10"), QStringLiteral("8.5"));
        QCOMPARE(value(book, "Main Test", "C10"), QStringLiteral("pass"));
        QVERIFY(!book["cells"]["Main Test"].toObject().contains("A11"));
        const QJsonObject widthsMain = book["widths"]["Main Test"].toObject();
        QCOMPARE(widthsMain.keys().size(), 11);
        // The title in A1 is longer than "Test number 1" but spans three columns, and it does not
        // widen the first one.
        QCOMPARE(widthsMain["1"].toDouble(), storedWidth(XlsxDocument::estimatedWidth("Test number 1", false)));
        QCOMPARE(widthsMain["2"].toDouble(), storedWidth(XlsxDocument::estimatedWidth("Result", true)));
        QCOMPARE(widthsMain["3"].toDouble(), storedWidth(XlsxDocument::estimatedWidth("Verdict", true)));
        for (int column = 4; column <= 11; ++column)
            QCOMPARE(widthsMain[QString::number(column)].toDouble(), storedWidth(20.0));

        // General: the table under the main header; an empty table page keeps an empty sheet.
        QCOMPARE(value(book, "General", "A2"), QStringLiteral("Serial number"));
        QCOMPARE(value(book, "General", "B2"), QStringLiteral("21000001"));
        QVERIFY(book["cells"]["Empty table"].toObject().isEmpty());
        QCOMPARE(value(book, "general (2)", "A2"), QStringLiteral("other data"));
    }

    // Without a main table page, or with one that holds neither table, only page sheets are
    // written and the last one stays the selected sheet.
    void noMainSheets_data()
    {
        QTest::addColumn<bool>("mainPage");
        QTest::newRow("no main table page") << false;
        QTest::newRow("main table page without tables") << true;
    }
    void noMainSheets()
    {
        QFETCH(bool, mainPage);
        // In the second data row the main header is there but holds no table, and there is no main
        // table either, so the page must add no sheet at all.
        if (mainPage)
            pages.add("Main Table", "MainTable", "", document("<div print='main_header'>no table</div>"));
        pages.add("A", "A", "", document(heading("First") + markedTable("data_table", {"h"}, {"1"})));
        pages.add("B", "B", "", document(heading("Second") + markedTable("result_table", {"h"}, {"2"})));
        PrintDialogs dialogs;
        exportPages(xlsxPath("pages"), dialogs);
        const QJsonObject book = readBack(xlsxPath("pages"));
        QCOMPARE(strings(book["sheets"]), (QStringList{"First", "Second"}));
        // In workbook() the first sheet, "Main Test", is the selected one. Without it the
        // selection stays on the sheet added last.
        QCOMPARE(book["active"].toString(), QStringLiteral("Second"));
        QCOMPARE(strings(book["selected"]), QStringList{"Second"});
    }

    // Headings a sheet cannot be named after still give every page its sheet and its data.
    void awkwardHeadings()
    {
        const QStringList headings{"Dup", "Dup", QString(40, 'h'), "A/B:C", "Line one<br>Line two", "'x'", ""};
        for (int i = 0; i < headings.size(); ++i) {
            // For the empty heading the header element is left out altogether, so the page has
            // nothing to take a name from.
            const QString text = headings.at(i).isEmpty() ? QString() : heading(headings.at(i));
            // The only body cell holds the page's index, so A2 of each sheet shows whether the
            // data went to the sheet named after the same page.
            pages.add(QString::number(i), QString::number(i), "",
                      document(text + markedTable("data_table", {"page"}, {QString::number(i)})));
        }
        PrintDialogs dialogs;
        exportPages(xlsxPath("names"), dialogs);
        const QJsonObject book = readBack(xlsxPath("names"));
        // The page without a heading is the seventh, hence "Sheet 7". The second "Dup" gets its
        // number because the first one has taken the name.
        const QStringList expected{"Dup", "Dup (2)", QString(31, 'h'), "A_B_C", "Line oneLine two", "x", "Sheet 7"};
        QCOMPARE(strings(book["sheets"]), expected);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(value(book, expected.at(i), "A2"), QString::number(i));
    }

    // Malformed tables never overlap merges (checked by readBack) nor lose cells; an overlong
    // text is cut to what a cell holds, with a warning.
    void malformedTables()
    {
        const QString longText(40000, 'x');
        pages.add("M", "M", "", document(heading("Malformed") + "<table type='data_table'><thead>"
                                         "<tr><td rowspan='3' colspan='2'>H</td><td>h</td></tr></thead><tbody>"
                                         "<tr><td>a</td><td rowspan='9'>R</td></tr>"
                                         "<tr><td colspan='4'>W</td><td>after</td></tr>"
                                         "<tr><td><table><tr><td>nested</td></tr></table></td></tr>"
                                         "<tr><td>"
                                         + longText + "</td></tr></tbody></table>"));
        PrintDialogs dialogs;
        LogCapture log;
        exportPages(xlsxPath("malformed"), dialogs);
        const QJsonObject book = readBack(xlsxPath("malformed"));
        // The head's spans stop at its one row, the body's rowspan at the body's last row; the
        // wide cell below the rowspan keeps one column and the cell after it comes next.
        QCOMPARE(strings(book["merged"]["Malformed"]), (QStringList{"A1:B1", "B2:B6"}));
        QCOMPARE(value(book, "Malformed", "A1"), QStringLiteral("H"));
        QCOMPARE(value(book, "Malformed", "C1"), QStringLiteral("h"));
        QCOMPARE(value(book, "Malformed", "B2"), QStringLiteral("R"));
        QCOMPARE(value(book, "Malformed", "A3"), QStringLiteral("W"));
        QCOMPARE(value(book, "Malformed", "C3"), QStringLiteral("after"));
        // The outer cell of that row takes A4, R covers B4, and the nested cell, read as a further
        // cell of the same row, comes to C4.
        QCOMPARE(value(book, "Malformed", "C4"), QStringLiteral("nested"));
        QCOMPARE(value(book, "Malformed", "A6").size(), XlsxDocument::maxTextLength);
        // Exactly one warning: only the 40000-character text is cut, and it is reported once.
        QCOMPARE(log.messages(QtWarningMsg).filter("VNAExcelEngine::writeCell:").size(), 1);
    }

    // A page that never reports ready is read once the loader's limit has passed, under the
    // program's progress dialog.
    void pageNeverReady()
    {
        // The fixture document calls setPrintReady() from its script. Taking the call out leaves a
        // page that loads normally but never reports.
        pages.add("Never", "N", "", document(heading("Late") + markedTable("data_table", {"h"}, {"read anyway"}))
                                        .replace("REPORT.setPrintReady();", ""));
        // Shortens the limit for all templates, since it is a static setting, so that the test
        // does not wait the full time.
        VNATemplate::setPrintReadyWaitTime(800);
        QStringList progressTexts;
        Qt::WindowModality modality = Qt::NonModal;
        QTimer probe;
        // exportPages() returns only when the export is over, so the dialog has to be observed
        // from a timer that fires in the event loop running meanwhile. Once texts are found, later
        // ticks change nothing, and the first sighting is the one compared.
        connect(&probe, &QTimer::timeout, this, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(widget);
                if (!progress || !progress->isVisible() || !progressTexts.isEmpty())
                    continue;
                modality = progress->windowModality();
                for (const QLabel* label : progress->findChildren<QLabel*>()) {
                    // Asks whether the label would be seen inside the dialog, which leaves out
                    // labels hidden within it.
                    if (label->isVisibleTo(progress) && !label->text().isEmpty())
                        progressTexts.append(label->text());
                }
            }
        });
        // At 50 ms the probe has many chances to fire during the 800 ms wait.
        probe.start(50);
        PrintDialogs dialogs;
        LogCapture log;
        exportPages(xlsxPath("late"), dialogs);
        probe.stop();
        // Set back before the first comparison: a failing QCOMPARE returns at once and would leave
        // the short limit to the tests that follow.
        VNATemplate::setPrintReadyWaitTime(5000);
        QCOMPARE(log.messages(QtWarningMsg).filter("the page 'Never' was not ready after 800 ms").size(), 1);
        QCOMPARE(progressTexts, (QStringList{"Information", "Creating report..."}));
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(value(readBack(xlsxPath("late")), "Late", "A2"), QStringLiteral("read anyway"));
    }

    // A file that cannot be made is logged and told to the operator, and nothing is left.
    void saveFails()
    {
        pages.add("A", "A", "", document(heading("A") + markedTable("data_table", {"h"}, {"1"})));
        // An ordinary file stands where the path needs a folder, so creating the workbook fails
        // whatever rights the user running the test has.
        QFile plain(home.path() + "/plain");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString path = plain.fileName() + "/report.xlsx";
        PrintDialogs dialogs;
        LogCapture log;
        exportPages(path, dialogs);
        QCOMPARE(log.count(QtWarningMsg, "VNAExcelEngine::exportToExcel: Error saving file: " + path), 1);
        // The operator sees exactly one message, recorded as title and text with "|" between them.
        QCOMPARE(dialogs.messages, QStringList{"Information|The file '" + path + "' could not be written."});
        QVERIFY(!QFileInfo::exists(path));
        // The file used as a folder must still be there with its zero bytes, so the failed export
        // has not written into it.
        QCOMPARE(QFileInfo(plain.fileName()).size(), 0);
    }

    // The sheets are the same under a comma locale: widths keep their ".".
    void commaLocale()
    {
        pages.add("A", "A", "", document(heading("A") + markedTable("data_table", {"Name,Value"}, {"gain,12.5"})));
        PrintDialogs dialogs;
        exportPages(xlsxPath("point"), dialogs);
        // setlocale() changes the number format of the whole process. It returns null and changes
        // nothing when the locale is not installed, so leaving the test here needs no reset.
        QVERIFY2(std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"), "ru_RU.UTF-8 is missing: run scripts/bootstrap");
        exportPages(xlsxPath("comma"), dialogs);
        // Reset before the workbooks are read and compared, so that a failing check cannot leave
        // the comma locale to later code.
        Os::resetNumericLocale();
        const QJsonObject point = readBack(xlsxPath("point"));
        const QJsonObject comma = readBack(xlsxPath("comma"));
        const QString sheet = point["sheetXml"]["A"].toString();
        // This is the stored form of the width 20. Checking it in the first workbook matters
        // because the comparison below would also pass if both files had the same wrong separator.
        QVERIFY2(sheet.contains(QStringLiteral("width=\"20.7109375\"")), qPrintable(sheet));
        QCOMPARE(comma["sheetXml"]["A"].toString(), sheet);
    }
};

// Supplies main() with the application object that the widgets and web pages need. The class with
// Q_OBJECT is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(tst_VNAExcelEngine)
#include "tst_VNAExcelEngine.moc"
