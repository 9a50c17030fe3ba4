// The certificate and equipment pages of the template bundle: the certificate fields kept in
// the report as they are edited, the signatories and locations of the settings, the next
// calibration date, the factory and repair certificates, and the equipment list with the rows
// written back to the device's list.
#include "FindPython.h"
#include "OutsideTool.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the report XML for one certificate item. Both texts go in unescaped, so `initialization`
// has to be well-formed XML and a caller with free text must escape it first, as
// reportTextStaysText does. The two-argument arg() replaces both markers in one pass, so a percent
// sign in the inserted text is not taken for a marker.
QString certificateItem(const QString& family, const QString& initialization = QString())
{
    return QStringLiteral("<item name_template='%1' version_template='1.0' idd='cert'><config/>"
                          "<initialization>%2</initialization></item>")
        .arg(family, initialization);
}

// Equipment A1 and C3 have data, B2 none; "x/y" is no element name.
const char* const kKeys = " A1, B2 ,,C3, x/y";
// A1 fills every column, while C3 has an empty desc, which must show as a blank cell rather than
// shift the later ones. B2 is missing altogether although kKeys lists it.
const char* const kTable = "<table>"
                           "<A1><type>Calibration kit</type><model>K1</model><desc>SOLT</desc><serial>S-1</serial>"
                           "<sertNum>C-11</sertNum><calDue>01.02.2027</calDue><traceVal>NMI</traceVal></A1>"
                           "<C3><type>Attenuator</type><model>A20</model><desc/><serial>S-3</serial>"
                           "<sertNum>C-33</sertNum><calDue>03.04.2027</calDue><traceVal>NMI</traceVal></C3>"
                           "</table>";

// An equipment item always carries the untidy kKeys list, so each test that opens one also runs
// the page's trimming and filtering of keys. The `table` argument is inserted as XML and replaces
// the whole stored table, not single rows.
QString equipmentItem(const QString& family = QStringLiteral("Equipment"), const QString& table = kTable)
{
    return QStringLiteral("<item name_template='%1' version_template='1.0' idd='eq'><config><key_dev_list>%2"
                          "</key_dev_list></config><initialization>%3</initialization></item>")
        .arg(family, QString::fromLatin1(kKeys), table);
}

// Types `text` into the input `id` as the operator does (its input handler runs).
void type(PageBench& bench, const QString& id, const QString& text)
{
    // Setting `value` from a script fires no input event, so the event is dispatched by hand;
    // without it the page would never see the edit. The blur comes last so that handlers for
    // leaving the field run on the finished text. Id and text pass through scriptStringLiteral
    // because typed texts here contain line breaks, quotes and angle brackets.
    bench.js(QStringLiteral("(function () { var e = document.getElementById(%1); e.focus(); e.value = %2;"
                            " var ev = document.createEvent('Event'); ev.initEvent('input', true, true);"
                            " e.dispatchEvent(ev); e.blur(); })()")
                 .arg(VNAWebView::scriptStringLiteral(id), VNAWebView::scriptStringLiteral(text)));
}

// Reads a value back from the report through the page, as a string. QCOMPARE treats a null and an
// empty QString as equal, so a test that expects QString() here does not tell a missing entry from
// an empty one.
QString data(PageBench& bench, const QString& path)
{
    return bench.page->GetData(path).toString();
}

// textContent joins the text of all descendants, displayed or not, and leaves out tags. It does
// not include what is typed into inputs, which is why edit-mode checks read `value` instead.
QString text(PageBench& bench, const QString& id)
{
    return bench.js(QStringLiteral("document.getElementById(%1).textContent").arg(VNAWebView::scriptStringLiteral(id)))
        .toString();
}

// The drawing tries to run script in two ways, by its onload attribute and by a script element,
// and both set svgRan on the outer window. Tests then ask for `typeof svgRan`, which gives
// "undefined" without raising an error when neither has run.
const QString kHostileSvg = QStringLiteral(
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' onload='window.parent.svgRan = 1'>"
    "<script>window.top.svgRan = 2;</script><rect width='20' height='10' fill='blue'/></svg>");

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot ending in _data supplies the
// rows for the test of the same name. Each test call builds its own PageBench, so settings, engine
// counters and report start afresh for every row; `home` and the selected resource language are
// shared by the whole run.
class tst_CertificateEquipmentPages : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    // Pages take their resources in the program's language, as the program selects it at its start,
    // not in the process's locale.
    void initTestCase() { Os::selectResourceLanguage(0); }
    void certificateEdits_data();
    void certificateEdits();
    void firstOpening_data();
    void firstOpening();
    void exitTestRefreshesAndRecalculates();
    void clearTable();
    void nextCalibration_data();
    void nextCalibration();
    void nextCalibrationAgreesWithPython();
    void dateCalendar();
    void environmentalConditions_data();
    void environmentalConditions();
    void reportTextStaysText_data();
    void reportTextStaysText();
    void factoryCertificate();
    void repairEntriesReturnInNextReport();
    void equipmentRows_data();
    void equipmentRows();
    void equipmentEditsAndList();
    void complianceBlock_data();
    void complianceBlock();
    void views_data();
    void views();
    void russianTexts();
};

// An empty `path` means the value has no second place in the report. The dates check normalising
// as well: whatever form is typed, `stored` is dd.mm.yyyy with leading zeros.
void tst_CertificateEquipmentPages::certificateEdits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");  // where the value goes besides the field's own input data
    QTest::addColumn<QString>("stored");

    QTest::newRow("number") << "CC_CertificateNumber" << "C-17/2026" << "main/info/num_cert" << "C-17/2026";
    QTest::newRow("customer") << "CC_CustomerData" << "Lab A\nStreet 1" << "" << "Lab A\nStreet 1";
    QTest::newRow("procedure") << "CC_Procedure" << "QMS.CAL.02" << "" << "QMS.CAL.02";
    QTest::newRow("conditions") << "CC_Condition" << "as new" << "" << "as new";
    QTest::newRow("receipt date in the report's form") << "CC_ReceiptDate" << "5.2.2026"
                                                       << "initialization/input_data/receipt_date" << "05.02.2026";
    QTest::newRow("receipt date as ISO") << "CC_ReceiptDate" << "2026-02-05"
                                         << "initialization/input_data/receipt_date" << "05.02.2026";
    QTest::newRow("calibration date") << "CC_CalibrationDate" << "01.03.2024" << "main/info/date" << "01.03.2024";
    QTest::newRow("signatory") << "CC_Signature" << "A. Smith" << "calibration/user/name" << "A. Smith";
    QTest::newRow("function") << "CC_UserFunction" << "Engineer" << "calibration/user/function" << "Engineer";
}

// Every edit is in the report at once, under the field's input data and where the report's
// readers look for it.
void tst_CertificateEquipmentPages::certificateEdits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QFETCH(QString, stored);
    PageBench bench;
    bench.open(certificateItem("Calibration Certificate"));
    QCOMPARE(bench.errors(), QStringList());
    type(bench, "input_" + field, typed);
    // For rows without a second place, both comparisons below look at the same entry.
    if (path.isEmpty())
        path = "initialization/input_data/" + field;
    QCOMPARE(data(bench, path), stored);
    // Holds for every row, so a date typed as "5.2.2026" is kept as "05.02.2026" under the field's
    // own name too, not just under receipt_date.
    QCOMPARE(data(bench, "initialization/input_data/" + field), stored);
    // A date edit shows every page the new calibration data.
    QCOMPARE(bench.engine.calibrationDataUpdates, field == "CC_CalibrationDate" ? 1 : 0);
    if (field == "CC_CalibrationDate") {
        // The recommendation is 365 days on. 29 February 2024 lies before 01.03.2024, so the span
        // holds no leap day and ends on 01.03.2025.
        QCOMPARE(text(bench, "CC_NextCalibration"), QStringLiteral("recommended not later than 01.03.2025"));
        QCOMPARE(text(bench, "header_date"), QStringLiteral("01.03.2024"));
    }
}

// The first row sets the second site but expects the address of the first: without the
// laboratory's configuration the location setting is ignored, and so is the signatory.
void tst_CertificateEquipmentPages::firstOpening_data()
{
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("signatory");
    QTest::addColumn<QString>("firstAddressLine");

    QTest::newRow("other configuration") << false << 1 << "" << "Calibration Laboratory, site 1";
    QTest::newRow("laboratory, first site") << true << 0 << "M. Keller" << "Calibration Laboratory, site 1";
    QTest::newRow("laboratory, second site") << true << 1 << "M. Keller" << "Calibration Laboratory, site 2";
}

// The first opening stores the procedure and, with the laboratory's configuration, the
// authorised signatory with its signature; an invalid date typed is not stored.
void tst_CertificateEquipmentPages::firstOpening()
{
    QFETCH(bool, unlocked);
    QFETCH(int, location);
    QFETCH(QString, signatory);
    QFETCH(QString, firstAddressLine);
    PageBench bench;
    // Settings and engine state have to be in place before open(), because the page takes its
    // defaults while it is being built.
    bench.settings->setAuthorizedByName("M. Keller");
    bench.settings->setAuthorizedByFunction("Head of laboratory");
    bench.settings->setCalibrationLocation(Settings::Location(location));
    bench.engine.locationUnlocked = unlocked;
    // The signature file is offered in every row, so the missing image in the locked row comes
    // from the configuration and not from a missing file.
    bench.engine.svgFiles.insert("authorized", kHostileSvg);
    bench.open(certificateItem("Calibration Certificate"));
    QCOMPARE(bench.errors(), QStringList());

    // The `launched` mark records that the defaults have been given once. Later openings rely on
    // it to leave the fields alone, even when they are empty.
    QCOMPARE(data(bench, "initialization/launched"), QStringLiteral("true"));
    QCOMPARE(data(bench, "initialization/input_data/CC_Procedure"), QStringLiteral("QMS.CAL.01"));
    QCOMPARE(data(bench, "calibration/user/name"), signatory);
    QCOMPARE(data(bench, "calibration/user/function"), unlocked ? QStringLiteral("Head of laboratory") : QString());
    QCOMPARE(bench.js("document.getElementById('input_CC_Signature').value").toString(), signatory);
    // The address is text lines parted by br elements, so the first child node is its first line
    // and three breaks mean four lines.
    QCOMPARE(bench.js("CC_CalibrationLocation.childNodes[0].textContent").toString(), firstAddressLine);
    QCOMPARE(bench.js("CC_CalibrationLocation.getElementsByTagName('br').length").toInt(), 3);
    // The signature has to arrive as an img element. Browsers do not run scripts inside an SVG
    // shown that way, whereas markup inserted into the page could run them.
    QCOMPARE(bench.js("document.querySelectorAll('#CC_SignatureImage img').length").toInt(), unlocked ? 1 : 0);
    // No conditions are kept in this report, so the defaults 23 and 50 appear, with two decimals
    // and one. A no-break space holds each unit to its number.
    QCOMPARE(text(bench, "CC_Temperature"), QString::fromUtf8("23.00\u00a0\u00b0C"));
    QCOMPARE(text(bench, "CC_Humidity"), QString::fromUtf8("50.0\u00a0%"));
    QCOMPARE(text(bench, "CC_Model"), QStringLiteral("ZN1103"));
    QCOMPARE(text(bench, "CC_SerialNumber"), QStringLiteral("21000001"));

    // A date that does not exist is marked and not stored.
    type(bench, "input_CC_CalibrationDate", "31.02.2024");
    // The report keeps the date it was opened with, and no page is told of new calibration data,
    // so a refused date leaves no trace beyond the mark on the input.
    QCOMPARE(data(bench, "main/info/date"), QStringLiteral("16.12.2026"));
    QCOMPARE(bench.js("input_CC_CalibrationDate.className").toString(), QStringLiteral("invalid"));
    QCOMPARE(bench.engine.calibrationDataUpdates, 0);

    // Opened again, the page keeps what the report holds.
    type(bench, "input_CC_Procedure", "QMS.CAL.07");
    // load() builds the page again over the same report, whereas open() starts from a new item.
    // The edited procedure must survive although the first opening had stored QMS.CAL.01.
    bench.load(EDIT);
    QCOMPARE(bench.js("input_CC_Procedure.value").toString(), QStringLiteral("QMS.CAL.07"));
    QTRY_COMPARE(bench.js("typeof svgRan").toString(), QStringLiteral("undefined"));
}

// Leaving the page refreshes the calibration data in both counted exits, but recalculates only
// after an edit. The counts go from 1 and 0, through an edit and an exit, to 2 and 1; the third
// exit leaves recalcs at 1, so an exit also clears the mark of a change.
void tst_CertificateEquipmentPages::exitTestRefreshesAndRecalculates()
{
    PageBench bench;
    bench.open(certificateItem("Calibration Certificate"));
    bench.js("ExitTest()");
    QCOMPARE(bench.engine.calibrationDataUpdates, 1);
    QCOMPARE(bench.engine.recalcs, 0);
    type(bench, "input_CC_UserFunction", "Metrologist");
    bench.js("ExitTest()");
    QCOMPARE(bench.engine.calibrationDataUpdates, 2);
    QCOMPARE(bench.engine.recalcs, 1);
    bench.js("ExitTest()");
    QCOMPARE(bench.engine.recalcs, 1);
    QCOMPARE(bench.errors(), QStringList());
}

// Clearing has to empty both the report and the visible inputs. A page that cleared just one of
// them would show something other than what is stored.
void tst_CertificateEquipmentPages::clearTable()
{
    PageBench bench;
    bench.open(certificateItem("Calibration Certificate"));
    type(bench, "input_CC_CertificateNumber", "N-1");
    type(bench, "input_CC_Signature", "A. Smith");
    type(bench, "input_CC_CustomerData", "Customer");
    type(bench, "input_CC_ReceiptDate", "02.02.2026");
    bench.js("ClearTable()");
    QCOMPARE(bench.errors(), QStringList());
    // The list includes values nobody typed here: the report's own date and the procedure stored
    // by the first opening. The path is passed as the message, so a failure names the entry that
    // was left.
    for (const char* path : {"main/info/num_cert", "main/info/date", "calibration/user/name",
                             "initialization/input_data/CC_CustomerData", "initialization/input_data/receipt_date",
                             "initialization/input_data/CC_Procedure"})
        QVERIFY2(data(bench, path).isEmpty(), path);
    // `launched` must outlive the clearing. If it went too, the next load would count as a first
    // opening and fill in the procedure again.
    QCOMPARE(data(bench, "initialization/launched"), QStringLiteral("true"));
    for (const char* id : {"input_CC_CertificateNumber", "input_CC_Signature", "input_CC_CustomerData",
                           "input_CC_CalibrationDate", "input_CC_Procedure"})
        QVERIFY2(bench.js(QStringLiteral("document.getElementById('%1').value").arg(id)).toString().isEmpty(), id);
    QCOMPARE(text(bench, "CC_NextCalibration"), QString());
    // Opened again: the defaults do not come back.
    bench.load(EDIT);
    QCOMPARE(bench.js("input_CC_Procedure.value").toString(), QString());
}

// The rule is 365 days, not the same day next year. From 01.01.2024 that ends on 31.12.2024,
// because the leap year has 366 days; from 01.03.2023 it ends on 29.02.2024. Dates that cannot be
// read give an empty text.
void tst_CertificateEquipmentPages::nextCalibration_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("next");

    QTest::newRow("leap day inside the year") << "01.03.2024" << "01.03.2025";
    QTest::newRow("a leap year takes 366 days") << "01.01.2024" << "31.12.2024";
    QTest::newRow("the leap day itself") << "29.02.2024" << "28.02.2025";
    QTest::newRow("leap day ahead") << "01.03.2023" << "29.02.2024";
    QTest::newRow("ordinary year") << "15.06.2026" << "15.06.2027";
    QTest::newRow("year end") << "31.12.2026" << "31.12.2027";
    // The span crosses changes to and from summer time where these are observed, so an hour gained
    // or lost must not move the result to a neighbouring day.
    QTest::newRow("clock change ahead") << "28.03.2026" << "28.03.2027";
    QTest::newRow("ISO form") << "2024-03-01" << "01.03.2025";
    // JavaScript's Date would roll 31 February 2024 over to 2 March without complaint, so the page
    // has to check that the day exists instead of computing on.
    QTest::newRow("no such day") << "31.02.2024" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a date") << "soon" << "";
}

void tst_CertificateEquipmentPages::nextCalibration()
{
    QFETCH(QString, date);
    QFETCH(QString, next);
    PageBench bench;
    bench.open(certificateItem("Calibration Certificate"));
    // Calls the page's function directly, without going through the field, so the rows test the
    // arithmetic and the reading of dates alone.
    QCOMPARE(bench.js(QStringLiteral("nextCalibrationDate(%1)").arg(VNAWebView::scriptStringLiteral(date))).toString(),
             next);
}

// The page's dates against Python's: every 13th day over three decades, 365 days on.
void tst_CertificateEquipmentPages::nextCalibrationAgreesWithPython()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    PageBench bench;
    bench.open(certificateItem("Calibration Certificate"));
    // Steps through the dates in UTC, where every day has the same length, and returns pairs such
    // as "01.01.1999 01.01.2000". The range covers 11688 days, so steps of 13 give 900 pairs.
    const QStringList lines =
        bench.js("(function () { var out = []; for (var t = Date.UTC(1999, 0, 1); t < Date.UTC(2031, 0, 1);"
                 " t += 13 * DAY_MS) { var d = dateText(t); out.push(d + ' ' + nextCalibrationDate(d)); }"
                 " return out; })()")
            .toStringList();
    // Needed because the script below would also print "checked 0" for an empty list, so a page
    // that returned nothing would pass.
    QVERIFY(lines.size() > 800);
    QProcess process;
    // Python computes the same step with its own calendar. It prints a line for each mismatch and
    // then the count, so the output equals "checked 0" exactly when every pair agrees.
    process.start(python, {"-c", "import sys, datetime\n"
                                 "bad = 0\n"
                                 "for line in sys.stdin.read().split('\\n'):\n"
                                 "    if not line: continue\n"
                                 "    d, n = line.split(' ')\n"
                                 "    want = (datetime.datetime.strptime(d, '%d.%m.%Y')"
                                 " + datetime.timedelta(days=365)).strftime('%d.%m.%Y')\n"
                                 "    if want != n: bad += 1; print(d, n, want)\n"
                                 "print('checked', bad)\n"});
    process.write(lines.join('\n').toUtf8());
    // The script reads its input to the end before it starts. Without closing the channel it would
    // wait for more, and waitForFinished would run into its 30 seconds.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("checked 0"));
}

// The calendar of a date field opens on the field's month, weeks from Monday; a picked day is
// the field's new date.
void tst_CertificateEquipmentPages::dateCalendar()
{
    PageBench bench;
    bench.open(certificateItem("Calibration Certificate"));
    type(bench, "input_CC_CalibrationDate", "15.02.2024");
    // `field` is declared at the top level of the script, so it stays a global of the page and the
    // later js() calls can use it. The page must not be reloaded in between.
    bench.js("var field = CalibrationCertificate.page.inputs.CC_CalibrationDate; field.button.onclick();");
    QCOMPARE(bench.js("field.calendar.style.display").toString(), QString());
    // The header holds the month label between the two arrows: child 1 is the label, arrow 0 goes
    // back and arrow 1 goes forward.
    QCOMPARE(bench.js("field.calendar.firstChild.childNodes[1].textContent").toString(), QStringLiteral(" 02.2024 "));
    // 1 February 2024 was a Thursday: the first week starts on Monday 29 January.
    const QStringList days = bench.rowTexts(".date-input table tr");
    QCOMPARE(days.value(0), QStringLiteral("Mo|Tu|We|Th|Fr|Sa|Su"));
    QCOMPARE(days.value(1), QStringLiteral("29|30|31|1|2|3|4"));
    // One heading row and six weeks, 42 day cells in all.
    QCOMPARE(days.size(), 7);
    QCOMPARE(bench.js("field.calendar.querySelector('td.selected').textContent").toString(), QStringLiteral("15"));
    // Three cells come from January (29 to 31). February 2024 has 29 days, so 42 - 3 - 29 leaves
    // 10 cells for March.
    QCOMPARE(bench.js("field.calendar.querySelectorAll('td.other-month').length").toInt(), 3 + 10);

    bench.js("field.calendar.querySelectorAll('.arrow')[1].onclick()");
    QCOMPARE(bench.js("field.calendar.firstChild.childNodes[1].textContent").toString(), QStringLiteral(" 03.2024 "));
    // The arrow is looked up again for the second click, so it does not matter whether the first
    // click redraws the calendar. Two steps back from March lead to January.
    bench.js("field.calendar.querySelectorAll('.arrow')[0].onclick(); field.calendar.querySelectorAll('.arrow')[0]"
             ".onclick()");
    QCOMPARE(bench.js("field.calendar.firstChild.childNodes[1].textContent").toString(), QStringLiteral(" 01.2024 "));
    // Cells of neighbouring months can show the same number, so those marked other-month are left
    // out before the day is picked.
    bench.js("Array.prototype.filter.call(field.calendar.querySelectorAll('td'), function (td) {"
             " return td.textContent === '31' && td.className.indexOf('other-month') < 0; })[0].onclick()");
    QCOMPARE(data(bench, "main/info/date"), QStringLiteral("31.01.2024"));
    QCOMPARE(bench.js("input_CC_CalibrationDate.value").toString(), QStringLiteral("31.01.2024"));
    QCOMPARE(bench.js("field.calendar.style.display").toString(), QStringLiteral("none"));
    // One update comes from typing the first date and one from picking the day; opening the
    // calendar and turning its pages count for nothing.
    QCOMPARE(bench.engine.calibrationDataUpdates, 2);
    QCOMPARE(bench.errors(), QStringList());
}

// `kept` is the stored JSON text. Ties round up: 40.25 becomes 40.3 and 19.125 becomes 19.13. The
// two values stand or fall together: in "[\"warm\", 40]" the valid 40 is dropped as well, and
// "[21]" shows both defaults.
void tst_CertificateEquipmentPages::environmentalConditions_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("humidity");

    QTest::newRow("kept values") << "[21.5, 40.25, 1013]" << "21.50" << "40.3";
    QTest::newRow("numbers as texts") << "[\"19.125\", \"55\"]" << "19.13" << "55.0";
    QTest::newRow("nothing kept") << "" << "23.00" << "50.0";
    QTest::newRow("one value") << "[21]" << "23.00" << "50.0";
    QTest::newRow("not numbers") << "[\"warm\", 40]" << "23.00" << "50.0";
    QTest::newRow("no JSON") << "21.5; 40" << "23.00" << "50.0";
}

// The certificate shows the first two values of the temperature-and-humidity table the
// uncertainty page keeps, or the table's defaults; the table's own view takes valid edits only.
void tst_CertificateEquipmentPages::environmentalConditions()
{
    QFETCH(QString, kept);
    QFETCH(QString, temperature);
    QFETCH(QString, humidity);
    PageBench bench;
    // The report holds two items, and the certificate reads its conditions from the other one's
    // initialization. The JSON is escaped because it is placed inside XML.
    bench.open(certificateItem("Calibration Certificate")
               + QStringLiteral("<item name_template='Uncertainties' version_template='1.0' idd='Uncertainties'>"
                                "<initialization><temperature_table>%1</temperature_table></initialization></item>")
                     .arg(kept.toHtmlEscaped()),
               READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(text(bench, "CC_Temperature"), temperature + QString::fromUtf8("\u00a0\u00b0C"));
    QCOMPARE(text(bench, "CC_Humidity"), humidity + QString::fromUtf8("\u00a0%"));

    // Builds the table's own view in a fresh element of the page and collects each call of its
    // change handler in `changes`, which the comparison below reads.
    bench.js("document.body.appendChild(document.createElement('div')).id = 'conditions'; var changes = [];"
             "TemperatureTable.show('conditions', TemperatureTable.values(), function (v) { changes.push(v); });"
             "var inputs = document.querySelectorAll('#conditions input');");
    QCOMPARE(bench.js("inputs[0].value").toString(), temperature);
    // The view's input is given an id here because type() finds its target by id.
    bench.js("inputs[1].id = 'humidity_input'");
    type(bench, "humidity_input", "55,5");
    type(bench, "humidity_input", "wet");
    // A decimal comma is accepted, so "55,5" arrives as 55.5 within the whole set of values. The
    // expected text is a list of exactly one such set, which also proves that "wet" did not call
    // the handler.
    QCOMPARE(bench.js("JSON.stringify(changes)").toString(),
             bench.js("var v = TemperatureTable.values(); v[1] = 55.5; JSON.stringify([v])").toString());
    QCOMPARE(bench.js("inputs[1].className").toString(), QStringLiteral("invalid"));
}

void tst_CertificateEquipmentPages::reportTextStaysText_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("edit") << int(EDIT);
    QTest::newRow("read") << int(READ);
    QTest::newRow("print") << int(PRINT);
}

// Customer data and equipment fields that hold markup are shown as the text they are.
void tst_CertificateEquipmentPages::reportTextStaysText()
{
    QFETCH(int, mode);
    // If a page took this text as markup, the image would fail to load and its onerror would set
    // markupRan. It goes into the report escaped, so the stored value is the literal text.
    const QString hostile = QStringLiteral("<img src=x onerror=\"window.markupRan = 1\">");
    const QString escaped = hostile.toHtmlEscaped();
    PageBench bench;
    bench.open(certificateItem("Calibration Certificate",
                               "<launched>true</launched><input_data><CC_CustomerData>" + escaped
                                   + "</CC_CustomerData></input_data>"),
               VNATemplateMode(mode));
    QCOMPARE(bench.errors(), QStringList());
    // In edit mode the value sits in an input, which textContent does not cover; the other modes
    // show it as plain text.
    const QString shown = mode == EDIT ? bench.js("input_CC_CustomerData.value").toString() : text(bench, "CC_CustomerData");
    QCOMPARE(shown, hostile);
    QCOMPARE(bench.js("document.querySelectorAll('#cert_fields img').length").toInt(), 0);

    bench.open(equipmentItem("Equipment", "<table><A1><type>" + escaped + "</type></A1></table>"), VNATemplateMode(mode));
    // The type is the first input of a row in edit mode but the second cell otherwise, because the
    // first cell holds the row number.
    const QString field = mode == EDIT ? bench.js("document.querySelector('#equip_table input').value").toString()
                                       : bench.js("document.querySelector('#equip_table tbody td:nth-child(2)').textContent")
                                             .toString();
    QCOMPARE(field, hostile);
    QCOMPARE(bench.js("document.querySelectorAll('#equip_table img').length").toInt(), 0);
    // A failed image reports its error later, not while the page is being built, so the check
    // waits before it looks for the variable.
    bench.settle(200);
    QCOMPARE(bench.js("typeof markupRan").toString(), QStringLiteral("undefined"));
}

// The factory certificate: signatories, titles, their signatures and the stamp from the
// settings; a script in a signature or stamp file never runs.
void tst_CertificateEquipmentPages::factoryCertificate()
{
    PageBench bench;
    bench.settings->setCalibratedByName("C. Brown");
    bench.settings->setCalibratedByTitle("Calibration engineer");
    bench.settings->setApprovedByName("D. White");
    bench.settings->setApprovedByTitle("Quality manager");
    bench.settings->setFactoryLocation(Settings::SecondSite);
    bench.engine.svgFiles = {{"calibrated", kHostileSvg}, {"approved", kHostileSvg}, {"stamp", kHostileSvg}};
    // The same settings must serve the page being edited and its printout, so both are opened in
    // turn on one bench.
    for (int mode : {int(EDIT), int(PRINT)}) {
        bench.open(certificateItem("Factory Certificate"), VNATemplateMode(mode), Helpers::FACTORY_CERT_PRINT);
        QCOMPARE(bench.errors(), QStringList());
        QCOMPARE(text(bench, "FC_CalibratedByName"), QStringLiteral("C. Brown"));
        QCOMPARE(text(bench, "FC_CalibratedByTitle"), QStringLiteral("Calibration engineer"));
        QCOMPARE(text(bench, "FC_ApprovedByName"), QStringLiteral("D. White"));
        QCOMPARE(text(bench, "FC_ApprovedByTitle"), QStringLiteral("Quality manager"));
        QCOMPARE(bench.js("FC_Location.childNodes[0].textContent").toString(),
                 QStringLiteral("Factory calibration shop, site 2"));
        for (const char* id : {"FC_CalibratedBySignature", "FC_ApprovedBySignature", "FC_Stamp"}) {
            // Each drawing is embedded as a data URI in an img, so it needs no outside file and
            // its scripts stay idle. The check on svg elements below makes sure none was also put
            // into the page itself.
            QVERIFY2(bench.js(QStringLiteral("document.querySelector('#%1 img').src").arg(id))
                         .toString()
                         .startsWith("data:image/svg+xml;base64,"),
                     id);
        }
        QCOMPARE(bench.js("document.getElementsByTagName('svg').length").toInt(), 0);
        if (mode == PRINT)
            QVERIFY(bench.page->isPrintReady());
    }
    bench.settle(300);
    QCOMPARE(bench.js("typeof svgRan").toString(), QStringLiteral("undefined"));
}

// The repair page's entries are kept between reports: the next report's page starts with
// them, but not with the last certificate's number or date.
void tst_CertificateEquipmentPages::repairEntriesReturnInNextReport()
{
    PageBench bench;
    bench.open(certificateItem("Repair Certificate"));
    type(bench, "input_RP_CertificateNumber", "R-5");
    type(bench, "input_RP_CustomerData", "Customer B");
    type(bench, "input_RP_RepairOrganisation", "Service centre");
    type(bench, "input_RP_Signature", "E. Green");
    // The entries are handed to the engine as they are typed, and the engine outlives the report.
    // The certificate number is missing there on purpose: value() gives an invalid QVariant for a
    // key that was never stored.
    QCOMPARE(bench.engine.certificateData.value("RP_CustomerData").toString(), QStringLiteral("Customer B"));
    QCOMPARE(bench.engine.certificateData.value("RP_CertificateNumber"), QVariant());

    // Opens a new item with an empty initialization, so whatever appears now can only have come
    // from the engine.
    bench.open(certificateItem("Repair Certificate"));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("input_RP_CustomerData.value").toString(), QStringLiteral("Customer B"));
    QCOMPARE(bench.js("input_RP_RepairOrganisation.value").toString(), QStringLiteral("Service centre"));
    // Entries carried over are written into the new report too, not merely shown. The signature
    // also reaches calibration/user/name, where the report's readers look for it.
    QCOMPARE(data(bench, "initialization/input_data/RP_CustomerData"), QStringLiteral("Customer B"));
    QCOMPARE(data(bench, "calibration/user/name"), QStringLiteral("E. Green"));
    QCOMPARE(bench.js("input_RP_CertificateNumber.value").toString(), QString());
}

// The list " A1, B2 ,,C3, x/y" gives three usable keys: spaces are trimmed, the empty entry is
// dropped and "x/y" is refused. B2 has no data, so it gets a row to fill in when editing and none
// in the other modes.
void tst_CertificateEquipmentPages::equipmentRows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("edit: every key a row") << int(EDIT) << QStringList{"A1", "B2", "C3"};
    QTest::newRow("read: rows with data") << int(READ) << QStringList{"A1", "C3"};
    QTest::newRow("print: rows with data") << int(PRINT) << QStringList{"A1", "C3"};
}

void tst_CertificateEquipmentPages::equipmentRows()
{
    QFETCH(int, mode);
    QFETCH(QStringList, keys);
    PageBench bench;
    bench.open(equipmentItem(), VNATemplateMode(mode));
    QCOMPARE(bench.errors(), QStringList());
    // Compares the keys in their order as well, which has to follow the key list.
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#equip_table tbody tr'),"
                      " function (tr) { return tr.getAttribute('data-key'); })")
                 .toStringList(),
             keys);
    QVERIFY(bench.engine.log.join('\n').contains("\"x/y\" is no element name"));
    if (mode == EDIT) {
        // Seven inputs, one for each element of a device in kTable, from type to traceVal; the row
        // is complete although the report has nothing for B2.
        QCOMPARE(bench.js("document.querySelectorAll('#equip_table tbody tr[data-key=B2] input').length").toInt(), 7);
        QCOMPARE(bench.js("document.querySelector('#equip_table tbody tr[data-key=A1] input').value").toString(),
                 QStringLiteral("Calibration kit"));
    } else {
        // Rows are numbered as shown, so C3 is 2 although it is third in the key list. The empty
        // place between A20 and S-3 is its blank description.
        QCOMPARE(bench.rowTexts("#equip_table tbody tr").value(1),
                 QStringLiteral("2|Attenuator|A20||S-3|C-33|03.04.2027|NMI"));
    }
    if (mode == PRINT) {
        QVERIFY(bench.js("isPrinted()").toBool());
        QVERIFY(bench.page->isPrintReady());
        // Without data the page is left out of the printout.
        bench.open(equipmentItem("Equipment", "<table><B2><type/></B2></table>"), PRINT);
        // B2 has an entry here, but its only element is empty, and that counts as no data.
        QCOMPARE(bench.js("isPrinted()").toBool(), false);
    }
}

// A changed due date is in the report at once; leaving the changed table hands every row to
// the engine, which writes the device's list (read back here by xmllint).
void tst_CertificateEquipmentPages::equipmentEditsAndList()
{
    QTemporaryDir dir;
    const QString list = dir.filePath("equipment.xml");
    {
        // The inner block closes the file at its end, so the content is on disk before the engine
        // is given the path.
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<equipment>" + QByteArray(kTable) + "</equipment>\n");
    }
    PageBench bench;
    bench.engine.equipmentList = list;
    bench.open(equipmentItem());
    // Leaving an unchanged table must not touch the device's list.
    bench.js("ExitTest()");
    QCOMPARE(bench.engine.savedDevices.size(), 0);

    // Input ids are built from the row's index and the column, so eq_0_calDue is the due date of
    // A1. The date is stored with leading zeros.
    type(bench, "eq_0_calDue", "1.4.2028");
    QCOMPARE(data(bench, "initialization/table/A1/calDue"), QStringLiteral("01.04.2028"));
    // The seventh input of the row is traceVal; it gets an id so that type() can reach it.
    bench.js("(function () { var i = document.querySelectorAll('#equip_table tbody tr[data-key=C3] input')[6];"
             " i.id = 'c3_traceVal'; })()");
    type(bench, "c3_traceVal", "PTB & \"NPL\" <x>");
    bench.js("ExitTest()");
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.engine.savedDevices.size(), 1);
    const QVariantList rows = bench.engine.savedDevices.first();
    QCOMPARE(rows.size(), 3);
    // A saved row is the key followed by type, model, serial number, certificate number, due date
    // and traceability. The description is not among them: "SOLT" of A1 does not appear.
    QCOMPARE(rows.at(0).toStringList(),
             (QStringList{"A1", "Calibration kit", "K1", "S-1", "C-11", "01.04.2028", "NMI"}));
    // A row without data is handed over as well, with empty texts, so the engine receives one row
    // for each usable key.
    QCOMPARE(rows.at(1).toStringList(), (QStringList{"B2", "", "", "", "", "", ""}));
    QCOMPARE(rows.at(2).toStringList(), (QStringList{"C3", "Attenuator", "A20", "S-3", "C-33", "03.04.2027",
                                                     "PTB & \"NPL\" <x>"}));
    QCOMPARE(data(bench, "initialization/table/C3/traceVal"), QStringLiteral("PTB & \"NPL\" <x>"));
    // The save cleared the mark of a change, so leaving again does not write the list a second
    // time.
    bench.js("ExitTest()");
    QCOMPARE(bench.engine.savedDevices.size(), 1);

    QProcess xmllint;
    // An independent parser reads the written file. It can only return the original text if the
    // ampersand and the angle brackets were escaped, and exit code 0 shows that the file is well
    // formed.
    xmllint.start("xmllint", {"--nonet", "--xpath", "string(/equipment/table/C3/traceVal)", list});
    if (!xmllint.waitForStarted(10000))
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
    QVERIFY(xmllint.waitForFinished(30000));
    QCOMPARE(xmllint.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed(), QStringLiteral("PTB & \"NPL\" <x>"));
}

void tst_CertificateEquipmentPages::complianceBlock_data()
{
    QTest::addColumn<bool>("factory");
    QTest::newRow("laboratory certificate") << false;
    QTest::newRow("factory certificate") << true;
}

// The compliance text belongs to the laboratory's printout and is hidden on the factory
// certificate. The engine's flag and the print mode are set to agree, and the page has to report
// itself ready in both cases.
void tst_CertificateEquipmentPages::complianceBlock()
{
    QFETCH(bool, factory);
    PageBench bench;
    bench.engine.factoryCertificatePrint = factory;
    bench.open(equipmentItem("Equipment Factory"), PRINT,
               factory ? Helpers::FACTORY_CERT_PRINT : Helpers::HALVERN_CERT_PRINT);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("equip_compliance.style.display").toString(), factory ? QStringLiteral("none") : QString());
    QVERIFY(bench.page->isPrintReady());
}

void tst_CertificateEquipmentPages::views_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("printMode");
    const QStringList families{"Calibration Certificate", "System Calibration Certificate", "Factory Certificate",
                               "Repair Certificate", "Equipment", "Equipment System", "Equipment Repair",
                               "Equipment Periodic", "Equipment Factory"};
    // Each view is a name with its mode and print mode; the print mode is 0 where nothing is
    // printed. Nine families in six views make 54 rows, and the system certificate adds three
    // more.
    const QList<QPair<const char*, QPair<int, int>>> views{
        {"demo", {EDIT, 0}},
        {"read", {READ, 0}},
        {"base print", {PRINT, Helpers::BASE_PRINT}},
        {"laboratory certificate", {PRINT, Helpers::HALVERN_CERT_PRINT}},
        {"factory certificate", {PRINT, Helpers::FACTORY_CERT_PRINT}},
        {"instruction", {PRINT, Helpers::BASE_INSTR}}};
    for (const QString& family : families) {
        for (const auto& view : views)
            QTest::addRow("%s, %s", qPrintable(family), view.first) << family << view.second.first << view.second.second;
    }
    for (const char* family : {"Equipment", "Equipment System", "System Calibration Certificate"})
        QTest::addRow("%s, system certificate", family) << QString(family) << int(PRINT) << int(Helpers::HALVERN_CERT_SYSTEM);
}

// Every view of every family builds without a script error; print and instruction views
// finish and say whether they are printed; the live pages run from their demo script.
void tst_CertificateEquipmentPages::views()
{
    QFETCH(QString, family);
    QFETCH(int, mode);
    QFETCH(int, printMode);
    PageBench bench;
    // Demo has to be set before open(), because it decides which script the edit page is built
    // with; the check on editPage below relies on that.
    bench.settings->setDemo(mode == EDIT);
    const bool equipment = family.startsWith("Equipment");
    bench.open(equipment ? equipmentItem(family) : certificateItem(family), VNATemplateMode(mode), printMode);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(text(bench, "header_title").isEmpty(), false);
    if (mode == EDIT) {
        QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_1.0/script_demo.js"));
        bench.js("ExitTest()");
        QCOMPARE(bench.errors(), QStringList());
    }
    if (mode == PRINT) {
        QVERIFY(bench.page->isPrintReady());
        QVERIFY(bench.js("isPrinted()").toBool());
        // Exactly one element is marked as a printed page, so the family neither loses its page
        // nor prints it twice.
        QCOMPARE(bench.js("document.querySelectorAll('[print=page]').length").toInt(), 1);
    }
    if (printMode == Helpers::BASE_INSTR)
        QVERIFY(bench.js("document.getElementById('config_table') !== null").toBool());
    // Showing a page, and leaving it in edit mode, must not issue any command.
    QCOMPARE(bench.commands(), QStringList());
}

void tst_CertificateEquipmentPages::russianTexts()
{
    PageBench bench;
    // The program's locale and the language of the page resources are two separate switches. Both
    // are set before open(), since the texts are chosen while the page is built.
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    // The device reports its description in English; the certificate has to show the translation,
    // not the reported text.
    bench.deviceInfoExtra = "<description>Vector Network Analyzer</description>";
    bench.open(certificateItem("Calibration Certificate"));
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(text(bench, "CC_Description"), QStringLiteral("Векторный анализатор цепей"));
    QCOMPARE(bench.js("row_CC_CertificateNumber.cells[0].textContent").toString(), QStringLiteral("Номер сертификата"));
    type(bench, "input_CC_CalibrationDate", "01.03.2024");
    QCOMPARE(text(bench, "CC_NextCalibration"), QStringLiteral("рекомендуется не позднее 01.03.2025"));
    bench.open(equipmentItem(), READ);
    // The language is selected outside the bench and would outlast it, so it is put back once the
    // last page has been built.
    Os::selectResourceLanguage(0);
    QCOMPARE(text(bench, "equip_header"), QStringLiteral("Применяемые средства измерений"));
    QCOMPARE(bench.errors(), QStringList());
}

// The test class is declared in this source file, so the moc output has to be included after it;
// otherwise the meta-object through which Qt Test finds the slots would be missing at link time.
QTEST_MAIN(tst_CertificateEquipmentPages)
#include "tst_CertificateEquipmentPages.moc"
