// The Main Table page of the template bundle: the report's general data, the operator's name
// and function, and the summary of every other page from its summary block, with buttons
// that jump to the test.
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QtTest>

namespace {

// A summary block whose page judged `verdict` with one row of the given cells.
QString block(const QString& description, const QString& result, const QString& verdict = "pass")
{
    // The row's result and the page's verdict are independent: the first becomes true, false or
    // null in the cell, the second is what getVerdict() returns. block("Harmonics", "fail")
    // therefore shows a failed row while its page still reports "pass". The description goes in as
    // a script literal, so quotes and markup in it cannot break the block. All three values are
    // filled in by one arg() call, so a percent sign in a description is not taken for a
    // placeholder.
    return QStringLiteral("{ var t = new ResultTable(null, [{ key: 'k', description: %1, cells: { low: '1', res: '2', "
                          "hi: '3', ver: %2 } }]); return { getTableResult: function () { return [t.render()]; }, "
                          "getVerdict: function () { return '%3'; } }; }")
        .arg(VNAWebView::scriptStringLiteral(description), result == "pass" ? "true" : result == "fail" ? "false" : "null",
             verdict);
}

// Has no getVerdict(), unlike the "none" block of printVerdict(), which returns NONE together with
// an empty verdict.
const QString kNone = QStringLiteral("{ return { getTableResult: function () { return ['NONE']; } }; }");

// The rows of the summary: the cells of each row of every test's part joined by "|".
QStringList shownRows(PageBench& bench)
{
    // The body rows hold a table for each test, and the selector picks the rows of those inner
    // tables. textContent gives markup back as the characters shown, and an empty cell leaves just
    // its separator: a row with a description and four empty cells reads "page 1||||".
    return bench
        .js("Array.prototype.map.call(document.querySelectorAll('#main_table > tbody > tr table tr'), function (tr) {"
            "  return Array.prototype.map.call(tr.cells, function (td) { return td.textContent; }).join('|');"
            "})")
        .toStringList();
}

// The main table's page of a report whose other pages' blocks are `blocks` (page 1 on).
void openMainTable(PageBench& bench, const QStringList& blocks, VNATemplateMode mode = EDIT, int printMode = 0)
{
    // The position in mainScripts is the page number. The empty text in front stands for the main
    // table itself as page 0, so the first block given becomes page 1.
    bench.pageIndex = 0;
    bench.engine.mainScripts = QStringList{QString()} + blocks;
    bench.open(QString(), mode, printMode);
}

} // namespace

// Loads the real page in a PageBench, whose engine, core and report the test can fill beforehand
// and read afterwards, and examines the page by running script in it. Most tests pass hand-written
// summary blocks through openMainTable(). Two others open a report with the program's own
// templates, take over their blocks and load the page again. Script errors are collected by the
// bench, so tests check errors() apart from what the page shows.
class tst_MainTablePage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void header_data();
    void header();
    void compositeSerialNumbers();
    void userFields();
    void columnWidths_data();
    void columnWidths();
    void summaryRows_data();
    void summaryRows();
    void buttonsNavigate();
    void initializationCollectsAgain();
    void printVerdict_data();
    void printVerdict();
    void reportVerdictOfTheTemplates_data();
    void reportVerdictOfTheTemplates();
    void failedSummaryToldOnce();
    void shortFactoryLayout();
    void summaryOfTheTemplates();
    void russianTexts();
};

void tst_MainTablePage::header_data()
{
    QTest::addColumn<QString>("deviceInfo");
    QTest::addColumn<QString>("description");

    QTest::newRow("localised description") << "<description>Vector Network Analyzer</description>"
                                           << "Vector Network Analyzer ZN1103";
    // A description without a translation loses its blanks: "Two Port Analyzer" becomes
    // "TwoPortAnalyzer". The device type follows after a blank as usual.
    QTest::newRow("unknown description without blanks") << "<description>Two Port Analyzer</description>"
                                                         << "TwoPortAnalyzer ZN1103";
    // The element's presence adds the words about the adapters; its value, WR90, is not shown.
    QTest::newRow("waveguide device")
        << "<description>Vector Network Analyzer</description><waveguide_device>WR90</waveguide_device>"
        << "Vector Network Analyzer with waveguide adapters ZN1103";
    // The XML parser turns the entities back into real angle brackets, so the page receives a
    // complete script element as its text.
    QTest::newRow("markup stays text") << "<description>&lt;script&gt;alert(1)&lt;/script&gt;</description>"
                                       << "<script>alert(1)</script> ZN1103";
}

void tst_MainTablePage::header()
{
    QFETCH(QString, deviceInfo);
    QFETCH(QString, description);
    PageBench bench;
    bench.deviceInfoExtra = deviceInfo;
    openMainTable(bench, {});
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("general_description.textContent").toString(), description);
    QCOMPARE(bench.js("general_serial.textContent").toString(), QStringLiteral("21000001"));
    QCOMPARE(bench.js("general_date.textContent").toString(), QStringLiteral("16.12.2026"));
    // Equal text alone would not prove that the markup was harmless; this shows that no element
    // was made from it.
    QCOMPARE(bench.js("document.querySelectorAll('#main_header script').length").toInt(), 0);
    // An ordinary device must not offer the field for partial serial numbers.
    QCOMPARE(bench.js("document.querySelectorAll('#complex_serial').length").toInt(), 0);
}

// A composite device's partial serial numbers are edited on the live page and handed to the
// engine when the page is left.
void tst_MainTablePage::compositeSerialNumbers()
{
    PageBench bench;
    bench.serialNumber = "00000000";
    // The partial numbers are keyed by position and appear joined with hyphens, so "1" and "2"
    // give A1-B2. The field is offered because the map marks them as editable.
    bench.engine.serialNumbers = QVariantMap{
        {"vna", "00000000"},
        {"complex", QVariantMap{{"serial_numbers", QVariantMap{{"1", "A1"}, {"2", "B2"}}},
                                {"is_serial_numbers_editable", true}}}};
    openMainTable(bench, {});
    QCOMPARE(bench.js("complex_serial.value").toString(), QStringLiteral("A1-B2"));
    // Blanks and hyphens both separate, and empty parts are dropped: ' C3  D4--E5 ' gives C3, D4
    // and E5. ExitTest() is the step that hands the list to the engine.
    bench.js("complex_serial.value = ' C3  D4--E5 '; ExitTest();");
    QCOMPARE(bench.engine.complexSerialNumbers, (QList<QStringList>{{"C3", "D4", "E5"}}));

    bench.load(READ);
    // The read view has no input field; it shows the device's own serial number as text.
    QCOMPARE(bench.js("document.querySelectorAll('#complex_serial').length").toInt(), 0);
    QCOMPARE(bench.js("general_serial.textContent").toString(), QStringLiteral("00000000"));
    // The engine still holds the composite numbers of 00000000, but the report now names another
    // device, so they must not be used for it.
    bench.serialNumber = "21000001";
    openMainTable(bench, {});
    bench.js("ExitTest()");
    // The one entry is the list handed over earlier. Leaving the page of a device without the
    // field must not hand over anything, not even an empty list.
    QCOMPARE(bench.engine.complexSerialNumbers.size(), 1);
}

// Name and function reach the report at every key stroke, come back with the page, and are
// read again on a recalculation; typed markup stays text.
void tst_MainTablePage::userFields()
{
    PageBench bench;
    openMainTable(bench, {});
    // Setting a value from script does not raise an input event, so the handlers are called by
    // hand in place of a key stroke.
    bench.js("user_name.value = 'A. <b>Tester</b>'; user_name.oninput();"
             "user_function.value = 'Engineer'; user_function.oninput();");
    QCOMPARE(bench.page->GetData("main/user/name").toString(), QStringLiteral("A. <b>Tester</b>"));
    QCOMPARE(bench.page->GetData("main/user/function").toString(), QStringLiteral("Engineer"));
    // Loading the page anew proves that the name comes from the report and not from the old input
    // field.
    bench.load(EDIT);
    QCOMPARE(bench.js("user_name.value").toString(), QStringLiteral("A. <b>Tester</b>"));
    QCOMPARE(bench.js("document.querySelectorAll('#main_header b').length").toInt(), 0);
    // The report is changed behind the page's back, so the field still shows the old function
    // until SlotUpdate() reads it again.
    bench.page->SetData("main/user/function", "Metrologist");
    bench.js("SlotUpdate()");
    QCOMPARE(bench.js("user_function.value").toString(), QStringLiteral("Metrologist"));
    bench.load(READ);
    QCOMPARE(bench.js("general_name.textContent").toString(), QStringLiteral("A. <b>Tester</b>"));
}

void tst_MainTablePage::columnWidths_data()
{
    QTest::addColumn<int>("printMode"); // < 0: the live page
    QTest::addColumn<bool>("uncertainty");
    QTest::addColumn<QStringList>("widths");

    // The description takes 35 % and the other four columns share the rest: 4 times 16.25 is 65.
    QTest::newRow("live") << -1 << false << QStringList{"35%", "16.25%", "16.25%", "16.25%", "16.25%"};
    // With the uncertainty column the same 65 % is split into five parts of 13 %.
    QTest::newRow("live, uncertainty") << -1 << true << QStringList{"35%", "13%", "13%", "13%", "13%", "13%"};
    QTest::newRow("base report") << int(Helpers::BASE_PRINT) << false
                                 << QStringList{"35%", "16.25%", "16.25%", "16.25%", "16.25%"};
    QTest::newRow("laboratory certificate") << int(Helpers::HALVERN_CERT_PRINT) << false
                                            << QStringList{"35%", "18.25%", "18.25%", "18.25%", "13.25%"};
    QTest::newRow("laboratory certificate, uncertainty")
        << int(Helpers::HALVERN_CERT_UNC_PRINT) << true << QStringList{"35%", "15%", "15%", "15%", "10%", "10%"};
    QTest::newRow("factory certificate, uncertainty")
        << int(Helpers::FACTORY_CERT_PRINT) << true << QStringList{"35%", "15%", "15%", "15%", "10%", "10%"};
    // The short layout has a description and a result only, and the uncertainty switch, though set
    // here, must not add a column.
    QTest::newRow("short factory certificate") << int(Helpers::FACTORY_CERT_SHORT_PRINT) << true
                                               << QStringList{"35%", "11.7%"};
}

void tst_MainTablePage::columnWidths()
{
    QFETCH(int, printMode);
    QFETCH(bool, uncertainty);
    QFETCH(QStringList, widths);
    PageBench bench;
    bench.deviceInfoExtra = ""; // column switch lives in main
    // The negative mode of the live rows is just a marker for the edit view; qMax() keeps it from
    // reaching the page as a print mode.
    openMainTable(bench, {block("Directivity", "pass")}, printMode < 0 ? EDIT : PRINT, qMax(0, printMode));
    // The switch is an element of the report's main part. It is added after the page was opened,
    // so the page has to be loaded a second time to read it.
    if (uncertainty) {
        QDomElement main = bench.report.documentElement().firstChildElement("main");
        main.appendChild(main.ownerDocument().createElement("column_mu_enable"))
            .appendChild(main.ownerDocument().createTextNode("true"));
        bench.load(printMode < 0 ? EDIT : PRINT, qMax(0, printMode));
    }
    QCOMPARE(bench.errors(), QStringList());
    // Reads the inline style of the col elements, that is, the widths as the page set them and not
    // the pixels they were laid out to.
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#main_table > thead col'),"
                      " function (c) { return c.style.width; })")
                 .toStringList(),
             widths);
    // The head cells sit in a table inside a head cell, hence the doubled td in the selector. A
    // width without a cell, or a cell without a width, fails here.
    QCOMPARE(bench.js("document.querySelectorAll('#main_table > thead td td').length").toInt(), widths.size());
    // A test's row spans the same columns; an uncertainty column stays empty.
    QCOMPARE(bench.js("document.querySelector('#main_table > tbody tr table tr').cells.length").toInt(), widths.size());
}

void tst_MainTablePage::summaryRows_data()
{
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("tests"); // data-test of each button

    QTest::newRow("two tests") << QStringList{block("Directivity", "pass"), block("Harmonics", "fail")}
                               << QStringList{"Directivity|1|2|3|pass", "Harmonics|1|2|3|fail"} << QStringList{"1", "2"};
    QTest::newRow("a certificate only: empty summary") << QStringList{kNone} << QStringList() << QStringList();
    // The four pages in front add no rows but keep their numbers, so the button of the first
    // visible row carries 5 and not 1. The block that throws must not stop the pages after it.
    QTest::newRow("NONE, empty text, no table result and a failing block add no row")
        << QStringList{kNone, QString(), "{ return {}; }", "{ throw new Error('x'); }", block("Load Match", "pass")}
        << QStringList{"Load Match|1|2|3|pass"} << QStringList{"5"};
    QTest::newRow("markup in a description stays text")
        << QStringList{block("<img src=x onerror=alert(1)>", "pass")}
        << QStringList{"<img src=x onerror=alert(1)>|1|2|3|pass"} << QStringList{"1"};
}

// Pages 1 to count - 1 are evaluated with id_template set; NONE adds no row.
void tst_MainTablePage::summaryRows()
{
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, tests);
    PageBench bench;
    openMainTable(bench, blocks);
    // A block that throws is caught by the page, so even the row with a failing block leaves no
    // script error.
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(shownRows(bench), rows);
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('button.test_button'),"
                      " function (b) { return b.getAttribute('data-test'); })")
                 .toStringList(),
             tests);
    // The description with an img tag would create an element here if it were inserted as markup.
    QCOMPARE(bench.js("document.querySelectorAll('#summary img').length").toInt(), 0);
    // Each block saw its own page number.
    bench.engine.mainScripts = QStringList{QString(), "{ var n = id_template; return { getTableResult: function () {"
                                                      " return [new ResultTable(null, [{ key: 'k', description: 'page ' + n"
                                                      " }]).render()]; } }; }"};
    // The script list was replaced after the page had loaded, so refresh() must fetch the blocks
    // again. The new block copies id_template while it is evaluated; reading it later, in
    // getTableResult(), could find another page's number.
    bench.js("MainTable.refresh()");
    // The row gives no cells, so the four result columns are present but empty.
    QCOMPARE(shownRows(bench), QStringList{"page 1||||"});
}

// Hovering marks every button of a test; a click goes to the test's page, by the number the
// main window shows it under.
void tst_MainTablePage::buttonsNavigate()
{
    PageBench bench;
    // Two rows of one test give two buttons with the same data-test, which is what the marking
    // below needs.
    const QString twoRows = "{ var t = new ResultTable(null, [{ key: 'a', description: 'A' }, { key: 'b', description: "
                            "'B' }]); return { getTableResult: function () { return [t.render()]; } }; }";
    // The page without a summary takes number 1, so the visible tests are 2 and 3. A mix-up of row
    // index and page number would show.
    openMainTable(bench, {kNone, twoRows, block("C", "pass")});
    QCOMPARE(bench.js("document.querySelectorAll('button[data-test=\"2\"]').length").toInt(), 2);
    bench.js("document.querySelector('button[data-test=\"2\"]').onmouseover()");
    QCOMPARE(bench.js("document.querySelectorAll('button.marked').length").toInt(), 2);
    // The marking goes by the test's number, so buttons of other tests stay as they are.
    QCOMPARE(bench.js("document.querySelectorAll('button[data-test=\"3\"].marked').length").toInt(), 0);
    bench.js("document.querySelector('button[data-test=\"2\"]').onmouseout()");
    QCOMPARE(bench.js("document.querySelectorAll('button.marked').length").toInt(), 0);
    // The second button of test 2 is used on purpose: any row of a test must lead to its page, not
    // just the first.
    bench.js("document.querySelectorAll('button[data-test=\"2\"]')[1].onclick();"
             "document.querySelector('button[data-test=\"3\"]').onclick();");
    QCOMPARE(bench.core.goTo, (QStringList{"2", "3"}));
}

void tst_MainTablePage::initializationCollectsAgain()
{
    PageBench bench;
    openMainTable(bench, {kNone});
    QCOMPARE(shownRows(bench), QStringList());
    // The block is appended when the page has already collected once and found nothing. It must
    // appear after initialization() alone, without loading the page again.
    bench.engine.mainScripts << block("Frequency Accuracy", "pass");
    bench.js("initialization()");
    QCOMPARE(shownRows(bench), QStringList{"Frequency Accuracy|1|2|3|pass"});
}

// The rows fix an order of precedence. An empty or unknown verdict, or a block that throws, leaves
// the report open; failing that, one failure decides; failing that, at least one pass is needed.
// Verdicts that are not regulated count on neither side, so a report with nothing else stays open
// too.
void tst_MainTablePage::printVerdict_data()
{
    QTest::addColumn<QStringList>("verdicts"); // "-": a block without getVerdict, "none": a test
                                               // not run (no table), "throw": a failing block
    QTest::addColumn<QString>("verdict");

    QTest::newRow("all pass") << QStringList{"pass", "pass"} << "pass";
    QTest::newRow("one fails") << QStringList{"pass", "fail"} << "fail";
    // The missing verdict outweighs the failure: the report stays open although one test has
    // already failed.
    QTest::newRow("one empty") << QStringList{"fail", ""} << "";
    QTest::newRow("not regulated counts as neither") << QStringList{"pass", "non_regulated"} << "pass";
    // A block without getVerdict() differs from one that returns an empty verdict: the first is
    // ignored, the second holds the result open.
    QTest::newRow("a block without a verdict is not regulated") << QStringList{"pass", "-"} << "pass";
    QTest::newRow("a test not run holds it open") << QStringList{"pass", "none"} << "";
    QTest::newRow("a test not run holds a failure open") << QStringList{"fail", "none"} << "";
    QTest::newRow("a failing block holds it open") << QStringList{"pass", "throw"} << "";
    // Only the exact words count, so "passed" is treated as no verdict and not as a pass.
    QTest::newRow("an unknown verdict holds it open") << QStringList{"pass", "passed"} << "";
    QTest::newRow("nothing judged") << QStringList{"-", "non_regulated"} << "";
    QTest::newRow("no tests") << QStringList() << "";
}

void tst_MainTablePage::printVerdict()
{
    QFETCH(QStringList, verdicts);
    QFETCH(QString, verdict);
    QStringList blocks;
    for (const QString& v : verdicts) {
        // This block shows a row but has no getVerdict(), so its verdict has to be treated as not
        // regulated.
        if (v == "-")
            blocks << "{ var t = new ResultTable(null, [{ key: 'k', description: 'x' }]); return { getTableResult: "
                      "function () { return [t.render()]; } }; }";
        else if (v == "none")
            blocks << "{ return { getTableResult: function () { return ['NONE']; }, getVerdict: function () {"
                      " return VERDICT_TYPE.EMPTY; } }; }";
        else if (v == "throw")
            blocks << "{ return { getTableResult: function () { throw new Error('broken'); }, getVerdict: function () {"
                      " return 'pass'; } }; }";
        else
            blocks << block("x", v, v);
    }
    PageBench bench;
    openMainTable(bench, blocks, PRINT, Helpers::BASE_PRINT);
    // Ready even in the rows where a block throws or a test has not run: an open verdict must not
    // hold up the printing.
    QVERIFY(bench.page->isPrintReady());
    QCOMPARE(bench.js("header_verdict.textContent").toString(), verdict);
    QCOMPARE(bench.errors(), QStringList());
    // The print view tells nobody: a failing block is only logged.
    QCOMPARE(bench.engine.messages, QStringList());
    // One log entry is expected for each block that throws, and none in the other rows.
    QCOMPARE(bench.engine.log.filter("MainTable: summary of page").size(), int(verdicts.count("throw")));
}

void tst_MainTablePage::reportVerdictOfTheTemplates_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("verdict");

    // A saved result with a verdict in its JSON text. Rows that add a test to it show whether that
    // test alone changes a passing report.
    const QString frequencyPass =
        "<item name_template='Frequency Accuracy' version_template='1.0'><config><specification>2</specification>"
        "<frequency>[1000]</frequency><source_ports>[1]</source_ports></config><initialization><resultTable>"
        "{\"rows\": [{\"key\": \"fa\", \"description\": \"Frequency Accuracy\", \"cells\": {\"low\": \"-2.0 ppm\","
        " \"res\": \"1.5 ppm\", \"hi\": \"2.0 ppm\", \"ver\": true}}], \"verdict\": \"pass\"}</resultTable>"
        "</initialization></item>";
    // The placeholder takes "true", "false" or nothing, the last meaning an inspection that is not
    // finished.
    const QString inspection = "<item name_template='Visual Intpector' version_template='1.0'><initialization>"
                               "<verdict>%1</verdict></initialization></item>";
    // The measured 0.07 lies above the range's limit of 0.05, which agrees with the saved verdict
    // "fail".
    const QString noise = "<item name_template='Trace Noise Magnitude' version_template='1.0'><config><under_range>"
                          "[[1, 100, 21, 1000, 0.05]]</under_range><source_ports>[1]</source_ports><power>-10</power>"
                          "</config><initialization><measured_value>[0.07]</measured_value><allVerdict>[false]"
                          "</allVerdict><verdict>fail</verdict></initialization></item>";
    // Pages that hold data and judge nothing. They must neither hold a passing report open nor
    // count as a pass themselves.
    const QString certificates = "<item name_template='Calibration Certificate' version_template='1.0'/>"
                                 "<item name_template='Equipment' version_template='1.0'/>"
                                 "<item name_template='Uncertainties' version_template='1.0'/>"
                                 "<item name_template='Calibration Kit' version_template='1.0'/>";

    QTest::newRow("all judged and passing, with the data pages")
        << frequencyPass + inspection.arg("true") + certificates << "pass";
    // The item has no initialization part, so the test has no saved result and the passing report
    // becomes open.
    QTest::newRow("an accuracy test not run") << frequencyPass + "<item name_template='Accuracy Test' "
                                                 "version_template='1.0'/>" + certificates << "";
    QTest::newRow("a transmission test not run")
        << frequencyPass + "<item name_template='Transmission coefficient magnitude and phase accuracy test' "
                           "version_template='1.0'/>" << "";
    QTest::newRow("a power test not run") << frequencyPass + "<item name_template='Power Accuracy' "
                                                             "version_template='1.0'/>" << "";
    QTest::newRow("an inspection not finished") << frequencyPass + inspection.arg("") << "";
    // A failure decides here because no test is left open; compare the rows above, where an
    // unfinished one empties the verdict.
    QTest::newRow("one failing, the rest judged") << frequencyPass + noise + inspection.arg("true") << "fail";
    QTest::newRow("a failed inspection") << frequencyPass + inspection.arg("false") << "fail";
    QTest::newRow("certificates, equipment, kit and uncertainties only") << certificates << "";
}

// The printed report verdict, from the summary blocks of the program's own templates: every
// test of the report counts, also one that has not run and shows no row.
void tst_MainTablePage::reportVerdictOfTheTemplates()
{
    QFETCH(QString, items);
    QFETCH(QString, verdict);
    PageBench bench;
    bench.pageIndex = 0;
    bench.open(items, PRINT, Helpers::BASE_PRINT);
    // The blocks come from the report's own pages, so the report is opened first, the blocks are
    // taken over, and the second load lets the main table evaluate them.
    bench.takeMainScripts();
    bench.load(PRINT, Helpers::BASE_PRINT);
    QVERIFY(bench.page->isPrintReady());
    QCOMPARE(bench.errors(), QStringList());
    // A block of a template that failed would be logged here, and the empty verdict it causes
    // could otherwise pass for a test not run.
    QCOMPARE(bench.engine.log, QStringList());
    QCOMPARE(bench.js("header_verdict.textContent").toString(), verdict);
}

// A block that fails leaves no row; the operator is told once which tests lack their summary,
// not again at the next visit; a new failure is told.
void tst_MainTablePage::failedSummaryToldOnce()
{
    const QString broken = "{ throw new Error('broken summary'); }";
    PageBench bench;
    openMainTable(bench, {broken, block("Load Match", "pass"), broken});
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(shownRows(bench), QStringList{"Load Match|1|2|3|pass"});
    // Both failing pages are named in one message, not in one message each.
    QCOMPARE(bench.engine.messages.size(), 1);
    QVERIFY2(bench.engine.messages.first().startsWith("ATTENTION!|") && bench.engine.messages.first().contains(": Page 1, Page 3."),
             qPrintable(bench.engine.messages.first()));
    // The log, unlike the message, gets an entry for each failing block.
    QCOMPARE(bench.engine.log.filter("broken summary").size(), 2);
    // The same two pages fail again, but the operator knows them already, so the count stays at 1.
    bench.js("initialization()");
    QCOMPARE(bench.engine.messages.size(), 1);
    // This block is evaluated without trouble and fails only when its result is asked for, so both
    // moments of failure are covered. It becomes page 4.
    bench.engine.mainScripts << "{ return { getTableResult: function () { return undefined.x; } }; }";
    bench.js("initialization()");
    QCOMPARE(bench.engine.messages.size(), 2);
    // The colon in front and the full stop behind show that page 4 is the only one named; pages 1
    // and 3 are not repeated.
    QVERIFY2(bench.engine.messages.last().contains(": Page 4."), qPrintable(bench.engine.messages.last()));
    // With failed summaries in the list the verdict stays empty, although the one readable test
    // passed.
    QVERIFY(bench.js("MainTable.verdict(MainTable.tests)").toString().isEmpty());
}

// The short factory certificate: the tests left out, one row per other test with its common
// result, or "-" when its rows disagree.
void tst_MainTablePage::shortFactoryLayout()
{
    // The first row always passes and the second takes the placeholder, so "false" makes the two
    // disagree. The page's verdict is "pass" in both cases, which shows that the short layout goes
    // by the rows' results.
    const QString twoRows = "{ var t = new ResultTable(null, [{ key: 'a', description: '%1', cells: { ver: true } }, "
                            "{ key: 'b', description: 'b', cells: { ver: %2 } }]); return { getTableResult: function () "
                            "{ return [t.render()]; }, getVerdict: function () { return 'pass'; } }; }";
    PageBench bench;
    openMainTable(bench,
                  {block("Uncorrected parameters stabilities: S11", "pass"), block("Compression: 1 dB", "pass"),
                   block("Uncorrected parameters", "pass"), block("Uncorrected parameters: Directivity", "pass"),
                   twoRows.arg("Harmonic distortion:").arg("true"), twoRows.arg("Noise:").arg("false")},
                  PRINT, Helpers::FACTORY_CERT_SHORT_PRINT);
    QCOMPARE(bench.errors(), QStringList());
    // The stability, compression and plain "Uncorrected parameters" tests are left out. In the
    // others the colon is removed, inside the text as well as at its end: "Uncorrected parameters:
    // Directivity" loses it in the middle and "Noise:" at the end. Noise has one passing and one
    // failing row, hence the dash.
    QCOMPARE(shownRows(bench),
             (QStringList{"Uncorrected parameters Directivity|pass", "Harmonic distortion|pass", "Noise|-"}));
    // With the fixed layout the browser takes the column widths from the col elements and does not
    // stretch them to fit long descriptions.
    QCOMPARE(bench.js("main_table.style.tableLayout").toString(), QStringLiteral("fixed"));
}

// The blocks of the program's own templates: tests not run yet and a saved result.
void tst_MainTablePage::summaryOfTheTemplates()
{
    PageBench bench;
    bench.pageIndex = 0;
    bench.open("<item name_template='Harmonic Distortion' version_template='1.0'><config><specification>-30"
               "</specification><frequency>[1000]</frequency><source_ports>[1]</source_ports></config></item>"
               "<item name_template='Frequency Accuracy' version_template='1.0'><config><specification>2</specification>"
               "<frequency>[1000]</frequency><source_ports>[1]</source_ports></config><initialization><resultTable>"
               "{\"rows\": [{\"key\": \"fa\", \"description\": \"Frequency Accuracy\", \"cells\": {\"low\": \"-2.0 ppm\","
               " \"res\": \"1.5 ppm\", \"hi\": \"2.0 ppm\", \"ver\": true}}], \"verdict\": \"pass\"}</resultTable>"
               "</initialization></item>"
               // The tests judged per range keep their values, not a table; their blocks work on
               // the main table's own scripts.
               "<item name_template='Trace Noise Magnitude' version_template='1.0'><config><under_range>"
               "[[1, 100, 21, 1000, 0.05]]</under_range><source_ports>[1]</source_ports><power>-10</power>"
               "</config><initialization><measured_value>[0.012345]</measured_value><allVerdict>[true]</allVerdict>"
               "<verdict>pass</verdict></initialization></item>"
               "<item name_template='Non-Harmonic Spurious' version_template='1.0'><config><under_range>"
               "[[1, 100, 21, 1000, -40]]</under_range><source_ports>[1]</source_ports><power>5</power></config>"
               "<initialization><measured_value>[-20]</measured_value><result>[\"fail\"]</result>"
               "<verdict>fail</verdict></initialization></item>");
    bench.takeMainScripts();
    // The main table's own entry and one for each of the four items.
    QCOMPARE(bench.engine.mainScripts.size(), 5);
    // Every page's texts by page number, as the engine hands them to the main table: each
    // block reads its own page's table.
    bench.load(EDIT);
    QCOMPARE(bench.js("header_title.textContent").toString(), QStringLiteral("Main Table"));
    // Collecting a second time on the loaded page must give the same rows and not append them to
    // the first ones.
    bench.js("initialization()");
    QCOMPARE(bench.errors(), QStringList());
    // A test that has not run shows its description and four empty cells. The two tests judged per
    // range show a heading row of one cell and then a row for each range, with the value before
    // the limit: 0.012345 is shown as 0.01235 dB under a limit of 0.05000 dB and passes, while
    // -20.0 dBc lies above -40.0 dBc and fails.
    QCOMPARE(shownRows(bench),
             (QStringList{"Harmonic Distortion||||", "Frequency Accuracy|-2.0 ppm|1.5 ppm|2.0 ppm|pass",
                          "Trace Noise Magnitude", "1 - 100 MHz|not regulated|0.01235 dB|0.05000 dB|pass",
                          "Non-Harmonic Spurious", "1 - 100 MHz|not regulated|-20.0 dBc|-40.0 dBc|fail"}));
}

void tst_MainTablePage::russianTexts()
{
    PageBench bench;
    bench.localization.setLocale(Tools::Russian);
    // The locale above and the resource language are set separately, and both must be Russian
    // before the page is opened.
    Os::selectResourceLanguage(1);
    bench.deviceInfoExtra = "<description>Vector Network Analyzer</description>";
    openMainTable(bench, {block("x", "pass")});
    // The language is global to the process, so it is put back as soon as the page is loaded. A
    // failing comparison leaves the function at once, and a reset placed after the checks would
    // then be skipped and spoil later tests.
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.js("general_description.textContent").toString(), QStringLiteral("Векторный анализатор цепей ZN1103"));
    QCOMPARE(bench.js("document.querySelector('#main_table > thead td td').textContent").toString(),
             QStringLiteral("Описание"));
}

QTEST_MAIN(tst_MainTablePage)
#include "tst_MainTablePage.moc"
