// The operator check pages (connector gauging, visual inspection, frequency accuracy in hertz)
// and the data pages (calibration kit, uncertainties) of the template bundle, live against the
// simulated analyzer: the readings they judge and keep, the tables other pages read, the
// recalculation on leaving, and their views.
#include "SourceReceiverBench.h"

#include <QtTest>

namespace {

// These strings must match the bundle letter for letter, odd spelling included. They are compared
// with template names in the XML, and kGc and kVi also serve as folder names in the resource path
// that useDemoSteps() builds.
const QString kGc = QStringLiteral("Gaging Connectors");
const QString kVi = QStringLiteral("Visual Intpector");
const QString kFahz = QStringLiteral("Frequency Accuracy Hz");
const QString kCk = QStringLiteral("Calibration Kit");
const QString kUn = QStringLiteral("Uncertainties");
const QString kUna = QStringLiteral("UncertaintiesAcm");
// Compared as a whole list, so the order of the three commands counts as well as their text.
// visualInspection() also uses its length to work out how many presets were sent.
const QStringList kPreset{"ABORt", "SYSTem:PRESet", "OUTPut:STATe 0"};

// Gauging version 2 on two ports offering `connectors` (XML-escaped here).
QString gc2Item(const QStringList& connectors, const QString& initialization = QString())
{
    QString offered;
    for (const QString& name : connectors)
        offered += QStringLiteral("<connector>%1</connector>").arg(name.toHtmlEscaped());
    return QStringLiteral("<item name_template='Gaging Connectors' version_template='2.0' idd='GagingConnectorsV2'>"
                          "<config><ports type='array'><port>Port 1</port><port>Port 2</port></ports>"
                          "<connectors type='array'>%1</connectors></config>%2</item>")
        .arg(offered, initialization);
}

// Gauging version 1: port 1 and loops, limits given per port.
QString gc1Item(const QString& limit1, const QString& limit2, bool grouped = true)
{
    const QString ports = QStringLiteral("<port_1><port>Port 1</port><type>Type N</type><conector>female</conector>"
                                         "<limit>%1</limit></port_1><port_2><port>Loops</port><type></type>"
                                         "<conector></conector><limit>%2</limit></port_2>")
                              .arg(limit1, limit2);
    return QStringLiteral("<item name_template='Gaging Connectors' version_template='1.0'><config>"
                          "<count_ports>2</count_ports>%1</config></item>")
        .arg(grouped ? "<ports>" + ports + "</ports>" : ports);
}

// The defaults are two frequencies in megahertz and a specification of 2 ppm. Each call returns a
// fresh map, so a test can overwrite or add keys without touching the others. With "countPorts" at
// 2 only port 1 is a source, so row r of the page is frequency r.
QMap<QString, QString> fahzConfig()
{
    return {{"specification", "2"}, {"frequency", "[10, 1000.5]"}, {"countPorts", "2"}};
}

// The texts of every cell of the page's tables of `selector`, rows joined by "|".
QStringList cells(PageBench& bench, const QString& selector)
{
    return bench.rowTexts(selector);
}

// Evaluates the demo steps of the page's version over its live steps.
void useDemoSteps(PageBench& bench, const QString& family, const QString& version)
{
    QFile demo(QStringLiteral(":/%1/%2/script_demo.js").arg(family, version));
    // A failed QVERIFY leaves only this helper. The test is marked as failed, but its caller
    // carries on with the live steps still in place.
    QVERIFY(demo.open(QIODevice::ReadOnly));
    bench.js(QString::fromUtf8(demo.readAll()));
}

// Text that is empty or is no JSON array gives an empty array. Reading an element of it yields an
// undefined value rather than a crash, so callers compare the size or the content instead of
// relying on a parse error.
QJsonArray jsonArray(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

// numpy evaluates `program` with the numbers `values`; the printed numbers, or a skip.
QList<double> numpy(const QString& program, const QStringList& values)
{
    const QString python = findPython();
    if (python.isEmpty())
        return {};
    QProcess process;
    // Python stops looking for its own options after -c, so a negative number such as -1.5 reaches
    // the program as an argument. The first entry of sys.argv is then "-c" itself, which is why
    // the values are taken from index 1.
    process.start(python, QStringList{"-c", "import numpy as np, sys\nv = np.array([float(x) for x in sys.argv[1:]])\n"
                                                + program}
                              + values);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QList<double> numbers;
    // Line breaks and repeated blanks collapse to single blanks first, so the program may print
    // its numbers on one line or on several.
    for (const QString& text : QString::fromUtf8(process.readAllStandardOutput()).simplified().split(' '))
        numbers << text.toDouble();
    return numbers;
}

} // namespace

// Qt Test calls each slot, and where a slot of the same name ending in _data exists, calls the
// test once for every row that slot adds. Every test builds its own PageBench, opens an XML item
// in it, works the page through its script handlers and then compares the report, the page's
// tables or the commands sent. Apart from the home member no state passes from one test to the
// next, so tests may be added or reordered freely.
class tst_CheckAndDataPages : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void gaugingConnectorLimits_data();
    void gaugingConnectorLimits();
    void gaugingDefaultConnectors_data();
    void gaugingDefaultConnectors();
    void gaugingVersion1();
    void gaugingPresetsAndViews_data();
    void gaugingPresetsAndViews();
    void visualInspection();
    void visualInspectionSummary_data();
    void visualInspectionSummary();
    void frequencyHzLimitsAgreeWithNumpy();
    void frequencyHzPorts_data();
    void frequencyHzPorts();
    void frequencyHzSelectionAndUncertainty();
    void calibrationKit();
    void calibrationKitConfiguration_data();
    void calibrationKitConfiguration();
    void residualTableAgreesWithNumpy();
    void uncertaintyTablesReachOtherPages();
    void uncertaintyFrequencyCells_data();
    void uncertaintyFrequencyCells();
    void uncertaintyTablesShown_data();
    void uncertaintyTablesShown();
    void moduleUncertainties();
    void dataPagesReadyInEveryView_data();
    void dataPagesReadyInEveryView();
};

void tst_CheckAndDataPages::gaugingConnectorLimits_data()
{
    // The limits are kept as text because they are compared with what the cells show, "0.00"
    // included. An empty `lower` means that the connector has no limits, and sends the test down
    // its no-verdict branch.
    QTest::addColumn<QString>("connector");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");

    // Dot and hyphens each become an underscore here, so "3.5mm-M-" turns into "3_5mm_M_". The
    // slash of the 7/16 connector is replaced in the same way.
    QTest::newRow("3.5 mm male") << "3.5mm-M-" << "3_5mm_M_" << "-0.08" << "0.00";
    QTest::newRow("APC-7") << "APC-7" << "APC_7" << "5.18" << "5.26";
    QTest::newRow("type N male") << "Type_N50-M-" << "Type_N50_M_" << "5.26" << "5.36";
    // The blank is dropped, not replaced, so the key starts with "TypeN75" while the 50 ohm names
    // keep the underscore they were written with. No limits belong to this key, and the cells stay
    // empty.
    QTest::newRow("type N, first blank removed") << "Type N75-F-" << "TypeN75_F_" << "" << "";
    QTest::newRow("7/16 female") << "7/16-F-" << "7_16_F_" << "1.77" << "2.07";
    QTest::newRow("2.4 mm without trailing mark") << "2.4mm-M" << "2_4mm_M" << "-0.08" << "0.00";
    QTest::newRow("unknown connector") << "SMA-M-" << "SMA_M_" << "" << "";
}

// Names normalise to the keys of the limit table; a reading on either limit passes, one step
// beyond fails; a connector without limits gives no verdict.
void tst_CheckAndDataPages::gaugingConnectorLimits()
{
    QFETCH(QString, connector);
    QFETCH(QString, key);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    PageBench bench;
    // The connector under test comes first in the list because both ports start from the first
    // configured one. APC-7 is offered as well so that port 2 can be moved to limits that are
    // known whichever connector is tested.
    bench.open(gc2Item({connector, "APC-7"}));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js(QStringLiteral("Gaging.normalise(%1)").arg(VNAWebView::scriptStringLiteral(connector))).toString(),
             key);
    const QStringList row = entryRows(bench).value(0).split('|');
    // An entry row reads port, connector, lower limit, reading, upper limit, verdict. Cells 2 to 4
    // are compared here, and the empty middle one shows that nothing has been read yet. Verdicts
    // are taken from cell 5 below.
    QCOMPARE(row.mid(2, 3), (QStringList{lower, "", upper}));
    // Setting a value from script fires no change event, so the handler is called by hand. Port 2
    // then gets 5.2, which lies within 5.18 to 5.26 and passes, so the overall verdict depends on
    // port 1 alone.
    bench.js("var s = document.querySelector('select[data-row=\"1\"]'); s.value = 'APC-7'; s.onchange();");
    type(bench, 1, 0, "5.2");
    // Without limits the reading is judged null, not failed. That null is enough to hold back the
    // overall verdict, although port 2 has passed.
    if (lower.isEmpty()) {
        type(bench, 0, 0, "1");
        QCOMPARE(entryRows(bench).value(0).section('|', 5), QString());
        QCOMPARE(reportText(bench, "initialization/verdict"), QString());
        QCOMPARE(reportText(bench, "initialization/verdicts"), QStringLiteral("[null,true]"));
        return;
    }
    // For -0.08 to 0.00 the readings are -0.08 and 0.00, which pass, then -0.09 and 0.01, which
    // fail. They are typed with two decimals, so binary rounding of the sums cannot push a reading
    // across its limit.
    const QList<QPair<double, QString>> readings{{lower.toDouble(), "pass"}, {upper.toDouble(), "pass"},
                                                 {lower.toDouble() - 0.01, "fail"}, {upper.toDouble() + 0.01, "fail"}};
    for (const auto& reading : readings) {
        type(bench, 0, 0, QString::number(reading.first, 'f', 2));
        QCOMPARE(entryRows(bench).value(0).section('|', 5), reading.second);
        QCOMPARE(reportText(bench, "initialization/verdict"), reading.second);
    }
}

void tst_CheckAndDataPages::gaugingDefaultConnectors_data()
{
    QTest::addColumn<QString>("analyzer"); // main/device_info/connectors
    QTest::addColumn<QStringList>("chosen");

    // The blank behind the comma is ignored. APC-7 is chosen for port 2 even though the page is
    // configured with the 3.5 mm and type N connectors only, so the analyzer's own connector need
    // not be in the configured list.
    QTest::newRow("one per port") << "3.5mm-F-, APC-7" << QStringList{"3.5 mm, female", "APC-7"};
    QTest::newRow("fewer than ports") << "Type_N50-F-" << QStringList{"3.5 mm, male", "3.5 mm, male"};
    QTest::newRow("more than ports") << "APC-7,APC-7,APC-7" << QStringList{"3.5 mm, male", "3.5 mm, male"};
    // Two names for two ports would satisfy the count, but the text is only three characters long,
    // so it is treated as no information and both ports fall back to the first configured
    // connector.
    QTest::newRow("text under five characters") << "A,B" << QStringList{"3.5 mm, male", "3.5 mm, male"};
    QTest::newRow("none") << "" << QStringList{"3.5 mm, male", "3.5 mm, male"};
}

// Each port starts from the analyzer's own connector when it names one per port, else from
// the first configured one; a choice sets the row's limits and judges again, and connectors
// and limits return with the page.
void tst_CheckAndDataPages::gaugingDefaultConnectors()
{
    QFETCH(QString, analyzer);
    QFETCH(QStringList, chosen);
    PageBench bench;
    // The analyzer's connectors have to be in the device information before the page opens,
    // because the starting choice is checked as soon as it has loaded.
    bench.deviceInfoExtra = QStringLiteral("<connectors>%1</connectors>").arg(analyzer);
    bench.open(gc2Item({"3.5mm-M-", "3.5mm-F-", "Type_N50-M-"}));
    QCOMPARE(bench.errors(), QStringList());
    // The visible text of the chosen option is read, not its value. Non-breaking spaces are turned
    // into plain ones so the expected names can be written normally; the doubled backslash leaves
    // the escape for the script to resolve.
    const QString selected = "Array.prototype.map.call(document.querySelectorAll('select'), function (s) {"
                             "  return s.options[s.selectedIndex].textContent.replace(/\\u00a0/g, ' '); })";
    QCOMPARE(bench.js(selected).toStringList(), chosen);

    // Port 2 is moved to type N male, so 5.3 lies within 5.26 to 5.36. Port 1 keeps its starting
    // connector, which is the female 3.5 mm one in the first data row and the male one in the
    // others, and -0.05 has to pass with either.
    bench.js("var s = document.querySelector('select[data-row=\"1\"]'); s.value = 'Type_N50-M-'; s.onchange();");
    QCOMPARE(entryRows(bench).value(1).split('|').mid(2, 3), (QStringList{"5.26", "", "5.36"}));
    type(bench, 1, 0, "5.3");
    type(bench, 0, 0, "-0.05");
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("pass"));
    QCOMPARE(jsonArray(reportText(bench, "initialization/limits")).at(1).toArray(),
             (QJsonArray{5.26, 5.36}));

    // The read view is rebuilt from the report alone. The reading typed as 5.3 comes back as 5.30,
    // and the connector name keeps its non-breaking spaces because entryRows() returns the text as
    // it stands.
    bench.load(READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(entryRows(bench).value(1), QStringLiteral("Port 2|Type\u00a0N,\u00a0male|5.26|5.30|5.36|pass"));
    QCOMPARE(bench.js("document.getElementById('header_verdict').textContent").toString(), QStringLiteral("pass"));
}

// Version 1: ports, connectors and limits from the configuration; equal limits shown once; a
// reading shown with two decimals once entered; the verdict only when every port is read.
void tst_CheckAndDataPages::gaugingVersion1()
{
    PageBench bench;
    bench.open(gc1Item("[-0.08, 0]", "[-0.08, 0]"));
    QCOMPARE(bench.errors(), QStringList());
    // Both ports share their limits, so each limit is a single cell spanning the two rows. The
    // second row is therefore left with three cells, the port, the reading and the verdict, while
    // the first has five.
    QCOMPARE(cells(bench, "#table_result tbody tr"),
             (QStringList{"Port 1 Type N female|-0.08||0.00|", "Loops||"}));
    QCOMPARE(bench.js("document.querySelector('#table_result tbody td[rowspan=\"2\"]').textContent").toString(),
             QStringLiteral("-0.08"));
    // Only the display is rounded. The input shows -0.03 after its change handler has run, but the
    // report keeps -0.031, as the comparison of the results further down proves.
    type(bench, 0, 0, "-0.031");
    bench.js("document.querySelector('input[data-row=\"0\"]').onchange()");
    QCOMPARE(bench.js("document.querySelector('input[data-row=\"0\"]').value").toString(), QStringLiteral("-0.03"));
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    QCOMPARE(reportText(bench, "initialization/verdicts"), QStringLiteral("[true,null]"));
    // A decimal comma is accepted as a decimal point. The value 0.02 lies above the upper limit of
    // 0, and being the last open reading it also brings the overall verdict from empty to fail.
    type(bench, 1, 0, "0,02");
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("fail"));
    QCOMPARE(jsonArray(reportText(bench, "initialization/result")), (QJsonArray{-0.031, 0.02}));

    // Different limits per port are shown per row, from "config/port_<n>" without a ports group.
    PageBench loose;
    loose.open(gc1Item("[-0.08, 0]", "[5.18, 5.26]", false));
    QCOMPARE(cells(loose, "#table_result tbody tr"),
             (QStringList{"Port 1 Type N female|-0.08||0.00|", "Loops|5.18||5.26|"}));

    PageBench broken;
    // The pair for port 1 is given as upper before lower. This is refused as a configuration error
    // instead of being sorted.
    broken.open(gc1Item("[0, -0.08]", "[5.18, 5.26]"));
    QCOMPARE(broken.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: -5"));
}

void tst_CheckAndDataPages::gaugingPresetsAndViews_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("heading"); // Russian

    const QString gauging = QStringLiteral("Проверка присоединительных размеров соединителей");
    // The version column is the name of the resource folder holding the demo script, so it carries
    // the prefix "s_" while the gauging items name their version as plain 1.0 or 2.0.
    QTest::newRow("gauging 1") << gc1Item("[-0.08, 0]", "[-0.08, 0]") << "s_1.0" << gauging;
    QTest::newRow("gauging 2") << gc2Item({"3.5mm-M-"}) << "s_2.0" << gauging;
    QTest::newRow("visual inspection") << item(kVi, "s_1.0", {{"check_test", "[1, 2]"}}) << "s_1.0"
                                       << "Внешний осмотр";
}

// Every check page presets the analyzer and switches its output off; the demo steps send
// nothing; every view builds, the Russian one in Russian.
void tst_CheckAndDataPages::gaugingPresetsAndViews()
{
    // This local text hides the item() helper inside the function, so an item cannot be built here
    // and has to come from the data row.
    QFETCH(QString, item);
    QFETCH(QString, version);
    QFETCH(QString, heading);
    PageBench bench;
    bench.open(item);
    // Opening the page must not touch the analyzer. The preset goes out only when initialization()
    // is called, and settle() has to run before the commands are compared.
    QCOMPARE(bench.commands(), QStringList());
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands(), kPreset);
    // The simulated instrument is asked for its output state, which shows that the command was
    // understood and carried out as well as sent.
    QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("OUTP:STAT?").replies.value(0).text), QStringLiteral("0"));

    const QString family = item.contains(kVi) ? kVi : kGc;
    // The record is emptied before the demo steps are loaded. Otherwise the preset of the live run
    // would still be in it, and the check that the demo sends nothing could not pass.
    bench.clearCommands();
    useDemoSteps(bench, family, version);
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());

    printViewsReportReady(bench);
    loadInRussian(bench);
    QCOMPARE(bench.js("document.getElementById('header_title').textContent").toString(), heading);
}

// One "NO" fails, an incomplete list has no verdict, "Select all" passes; every answer
// presets the analyzer again and is kept at once; clearing empties answers and buttons.
void tst_CheckAndDataPages::visualInspection()
{
    PageBench bench;
    // The numbers in check_test pick entries from the page's list of checks. The buttons are
    // addressed by position in the table instead, so check 17 is item 2 below.
    bench.open(item(kVi, "s_1.0", {{"check_test", "[1, 2, 17]"}}));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(cells(bench, "#table_result tbody tr").value(0).section('|', 0, 1),
             QStringLiteral("1|The connectors do not have any mechanical damage"));
    QCOMPARE(cells(bench, "#table_result tbody tr").value(1).section('|', 1, 1),
             QStringLiteral("The label markings are legible"));
    const auto press = [&](int item, const char* answer) {
        bench.js(QStringLiteral("document.querySelector('button[data-item=\"%1\"][data-answer=\"%2\"]').onclick()")
                     .arg(item)
                     .arg(answer));
    };
    // The verdict stays empty after the first "no", although the outcome can no longer be a pass.
    // It appears only once the other two items are answered as well.
    press(0, "no");
    bench.settle();
    QCOMPARE(bench.commands(), kPreset);
    QCOMPARE(reportText(bench, "initialization/result"), QStringLiteral("[false,null,null]"));
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    press(1, "yes");
    press(2, "yes");
    // The report holds this page's verdict as "true" or "false", while the page shows "pass" or
    // "fail". The gauging page, by contrast, stores the shown words.
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("false"));
    QCOMPARE(bench.js("document.getElementById('inspection_result').textContent").toString(), QStringLiteral("fail"));
    bench.js("select_all.onclick()");
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("true"));
    QCOMPARE(bench.js("document.querySelectorAll('button.selected[data-answer=\"yes\"]').length").toInt(), 3);
    bench.settle();
    // The commands have not been cleared since the page was opened. Three answers and one "Select
    // all" make four presets of three commands, so "Select all" counts as one action and not as
    // one per item.
    QCOMPARE(bench.commands().size(), 4 * kPreset.size());

    bench.js("ClearTable()");
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    QCOMPARE(reportText(bench, "initialization/result"), QString());
    QCOMPARE(bench.js("document.querySelectorAll('button.selected').length").toInt(), 0);
    QCOMPARE(bench.js("document.getElementById('header_verdict').textContent").toString(), QString());

    PageBench unknown;
    // Number 17 was accepted above, but 18 names no check, and one unknown number is enough to
    // refuse the configuration.
    unknown.open(item(kVi, "s_1.0", {{"check_test", "[1, 18]"}}));
    QCOMPARE(unknown.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: -8"));
}

void tst_CheckAndDataPages::visualInspectionSummary_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("shown"); // result cell of the main table, page verdict

    // The stored verdict and the shown one differ in wording. The part of `shown` before the bar
    // is also what the reopened page has to display.
    QTest::newRow("every answer yes") << "[true,true]" << "true" << "pass|pass";
    QTest::newRow("one answer no") << "[true,false]" << "false" << "fail|fail";
    QTest::newRow("incomplete") << "[true,null]" << "" << "|";
}

// The main-table block and the reopened page show the stored verdict, nothing while incomplete.
void tst_CheckAndDataPages::visualInspectionSummary()
{
    QFETCH(QString, result);
    QFETCH(QString, verdict);
    QFETCH(QString, shown);
    PageBench bench;
    // The stored answers are spliced in behind the config element, as if they had been given in an
    // earlier session. No button is pressed in this test, so what is shown can come only from the
    // report.
    bench.open(item(kVi, "s_1.0", {{"check_test", "[3, 4]"}})
                   .replace("</config>", QStringLiteral("</config><initialization><result>%1</result><verdict>%2</verdict>"
                                                        "</initialization>")
                                             .arg(result, verdict)));
    bench.takeMainScripts();
    // The engine returns the summary script as text. It is wrapped in a function and called, and
    // the object it returns supplies the table and the verdict. The template id is set on the
    // window before the script runs.
    const QString summary =
        bench.js("window.id_template = 1; var s = (new Function(ENGINE.GetStrMainJSTemplate(1)))();"
                 "s.getTableResult()[0].querySelector('tbody td:last-child').textContent + '|' + s.getVerdict()")
            .toString();
    QCOMPARE(summary, shown);
    bench.load(READ);
    QCOMPARE(bench.js("document.getElementById('inspection_result').textContent").toString(), shown.section('|', 0, 0));
    // The read view offers no answer buttons, so a stored inspection cannot be changed there.
    QCOMPARE(bench.js("document.querySelectorAll('button').length").toInt(), 0);
}

// The hertz limits f·(1 ± s·1e-6) of every row, as numpy works them out; a reading on a limit
// passes, one millihertz beyond fails.
void tst_CheckAndDataPages::frequencyHzLimitsAgreeWithNumpy()
{
    // The negative specification checks that only its size counts, so -1.5 gives the same limits
    // as 1.5. At 2 ppm the 10 MHz row runs from 9999980 Hz to 10000020 Hz.
    const QStringList specifications{"2", "0.35", "-1.5"};
    const QStringList frequencies{"10", "1000.5", "8499.999999"};
    for (const QString& spec : specifications) {
        PageBench bench;
        auto config = fahzConfig();
        config["specification"] = spec;
        config["frequency"] = "[" + frequencies.join(", ") + "]";
        bench.open(item(kFahz, "s_1.0", config));
        QCOMPARE(bench.errors(), QStringList());
        // A reading is entered in every row before the two limit lists are taken from the report.
        // Its value does not matter for the limits.
        for (int r = 0; r < frequencies.size(); ++r)
            type(bench, r, 0, "1");
        const QJsonArray low = jsonArray(reportText(bench, "initialization/allLoLim"));
        const QJsonArray high = jsonArray(reportText(bench, "initialization/allUpLim"));
        // The lower limits of all rows are printed first and the upper ones after them. With three
        // frequencies, the upper limit of row r is therefore element r + 3 of the result.
        const QList<double> expected = numpy("s = abs(v[0]); f = v[1:] * 1e6\n"
                                             "print(' '.join(repr(x) for x in np.concatenate((f * (1 - s * 1e-6), "
                                             "f * (1 + s * 1e-6)))))",
                                             QStringList{spec} + frequencies);
        if (expected.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 with numpy is not installed");
        QCOMPARE(low.size(), frequencies.size());
        for (int r = 0; r < frequencies.size(); ++r) {
            // Half a millihertz is the largest error that rounding a limit to three decimals can
            // cause. At 0.35 ppm the 1000.5 MHz row has a half width of 350.175 Hz, so the
            // decimals do matter.
            QVERIFY2(std::abs(low.at(r).toDouble() - expected.at(r)) <= 5e-4,
                     qPrintable(QStringLiteral("%1 ppm, row %2: %3, numpy %4").arg(spec).arg(r).arg(low.at(r).toDouble(), 0, 'f', 4).arg(expected.at(r), 0, 'f', 4)));
            QVERIFY(std::abs(high.at(r).toDouble() - expected.at(r + frequencies.size())) <= 5e-4);
            const QStringList row = entryRows(bench).value(r).split('|');
            QCOMPARE(row.at(2).toDouble(), low.at(r).toDouble());
            QCOMPARE(row.at(3).toDouble(), high.at(r).toDouble());
        }
        // The limits are typed back exactly as the row shows them. Both texts are fetched before
        // the first is entered, so judging one reading cannot alter the next. This shows that a
        // value copied from the screen counts as being on the limit.
        for (const QString& reading : {entryRows(bench).value(1).section('|', 2, 2), entryRows(bench).value(1).section('|', 3, 3)}) {
            type(bench, 1, 0, reading);
            QCOMPARE(entryRows(bench).value(1).section('|', 5), QStringLiteral("pass"));
        }
        // At 2 ppm the upper limit of this row is 1000502001 Hz, and 1000502001.001 Hz must
        // already fail.
        type(bench, 1, 0, QString::number(high.at(1).toDouble() + 0.001, 'f', 3));
        QCOMPARE(entryRows(bench).value(1).section('|', 5), QStringLiteral("fail"));
    }
}

void tst_CheckAndDataPages::frequencyHzPorts_data()
{
    QTest::addColumn<QString>("countPorts");
    QTest::addColumn<QString>("sourcePorts"); // empty: none configured
    QTest::addColumn<int>("analyzerPorts");
    QTest::addColumn<QStringList>("ports");   // empty: a configuration error
    QTest::addColumn<int>("code");

    // Without configured source ports they follow from the port count: one or two ports give port
    // 1, four give ports 1 and 3, and three are refused. Configured source ports replace this
    // choice.
    QTest::newRow("one port") << "1" << "" << 2 << QStringList{"1"} << 0;
    QTest::newRow("two ports") << "2" << "" << 2 << QStringList{"1"} << 0;
    QTest::newRow("four ports") << "4" << "" << 4 << QStringList{"1", "3"} << 0;
    QTest::newRow("three ports") << "3" << "" << 4 << QStringList() << -6;
    QTest::newRow("source ports given") << "4" << "[2, 4]" << 4 << QStringList{"2", "4"} << 0;
    QTest::newRow("source port beyond the analyzer") << "2" << "[3]" << 2 << QStringList() << -4;
    // The derived ports are 1 and 3, and a two-port analyzer has no port 3. The error code is the
    // same as for a configured source port beyond the analyzer.
    QTest::newRow("four ports on a two-port analyzer") << "4" << "" << 2 << QStringList() << -4;
}

void tst_CheckAndDataPages::frequencyHzPorts()
{
    QFETCH(QString, countPorts);
    QFETCH(QString, sourcePorts);
    QFETCH(int, analyzerPorts);
    QFETCH(QStringList, ports);
    QFETCH(int, code);
    SimOptions options;
    options.portCount = analyzerPorts;
    PageBench bench(options);
    auto config = fahzConfig();
    config["countPorts"] = countPorts;
    // The element is added only when a value is given, so the other rows test a configuration
    // without it and not one with an empty list.
    if (!sourcePorts.isEmpty())
        config["source_ports"] = sourcePorts;
    bench.open(item(kFahz, "s_1.0", config));
    // Each source port has one row per frequency, so its label appears twice. Repeats are dropped
    // and the order kept, which leaves one entry per port in table order.
    QStringList shown;
    for (const QString& row : entryRows(bench)) {
        if (!shown.contains(row.section('|', 0, 0)))
            shown << row.section('|', 0, 0);
    }
    QCOMPARE(shown, ports);
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             code == 0 ? QString() : QStringLiteral("Error load configuration! Code: %1").arg(code));
    bench.js("initialization()");
    bench.settle();
    // A configuration error must also keep the page away from the analyzer. The one comparison
    // covers both directions: commands are sent with code 0 and none with any other code.
    QCOMPARE(bench.commands().isEmpty(), code != 0);
}

// A row's button or entry selects it: the port's reflection trace outputs the frequency at zero
// span. The uncertainty column exists with the report's column only, and shows the frequency
// counter's uncertainty where the uncertainty tables give one.
void tst_CheckAndDataPages::frequencyHzSelectionAndUncertainty()
{
    PageBench bench;
    auto config = fahzConfig();
    // With port 2 as the source the trace has to be its own reflection, S22, and not the S11 a
    // fixed port 1 would give.
    config["source_ports"] = "[2]";
    bench.open(item(kFahz, "s_1.0", config));
    QCOMPARE(bench.errors(), QStringList());
    // Six cells mean that there is no uncertainty column. With it, a row has seven and the verdict
    // moves from cell 5 to cell 6.
    QCOMPARE(entryRows(bench).value(0).split('|').size(), 6);
    bench.js("initialization()");
    bench.settle();
    // The order of the first four commands is fixed, because a preset sent after the trace
    // definition would undo it. The settings behind them are only searched for, not compared by
    // position.
    QCOMPARE(bench.commands().mid(0, 4), (QStringList{"ABORt", "SYSTem:PRESet", "SYStem:ARIPple:STATe 0",
                                                       "CALCulate1:PARameter1:DEFine S22"}));
    QVERIFY(bench.commands().contains("SENSe1:FREQuency:CENTer 10000000"));
    bench.clearCommands();
    // Choosing another row repeats the trace definition but not the preset, so the definition is
    // now the first command. The 1000.5 MHz of the second row are sent in hertz.
    bench.js("document.querySelector('button.frequency_button[data-row=\"1\"]').onclick()");
    bench.settle();
    QCOMPARE(bench.commands().value(0), QStringLiteral("CALCulate1:PARameter1:DEFine S22"));
    QVERIFY(bench.commands().contains("SENSe1:FREQuency:CENTer 1000500000"));
    bench.clearCommands();
    bench.js("document.querySelector('input[data-row=\"0\"]').onfocus()");
    bench.settle();
    QVERIFY(bench.commands().contains("SENSe1:FREQuency:CENTer 10000000"));
    // A parameter that is not a trace name reaches no command.
    bench.clearCommands();
    // The text contains a line break that would split it into two commands if it were passed on.
    // It is refused as a whole, so not even the valid S22 at its start is sent.
    bench.js("fahz_Select('S22\\nSYST:PRES', 10)");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());

    // With the report's uncertainty column: the counter's ppm of the uncertainty page at each
    // frequency, a dash where no row holds it.
    const QString uncertainties =
        "<item name_template='Uncertainties' version_template='1.0' idd='Uncertainties'><config/><initialization>"
        "<frequency-counter-table>[[0, 100, 0.5]]</frequency-counter-table></initialization></item>";
    bench.open(item(kFahz, "s_1.0", config) + uncertainties);
    // The column is decided while the page is built, so the switch in the report takes effect only
    // through the load that follows.
    bench.js("REPORT.SetData('main/column_mu_enable', 'true')");
    bench.load(EDIT);
    QCOMPARE(bench.errors(), QStringList());
    // The table gives 0.5 ppm from 0 to 100 MHz, and 0.5 ppm of 10 MHz is 5 Hz. The next row, at
    // 1000.5 MHz, lies outside that range and shows the dash.
    QCOMPARE(entryRows(bench).value(0).split('|').mid(4), (QStringList{"", "\u00b15", ""}));
    QCOMPARE(entryRows(bench).value(1).split('|').mid(4), (QStringList{"", "\u2014", ""}));
    // The new table reaches up to 2000 MHz with 1 ppm, which is 1000.5 Hz at 1000.5 MHz. The page
    // stays open, so the recalculation alone has to refresh the column.
    bench.js("REPORT.SetData('item[Uncertainties]/initialization/frequency-counter-table', '[[0, 2000, 1]]');"
             "ENGINE.RecalcTests()");
    QCOMPARE(entryRows(bench).value(1).split('|').mid(4), (QStringList{"", "\u00b11000.5", ""}));
}

// The user's kit: the table within the configured range, each change kept where the accuracy
// pages read the user's kit, and every page recomputed once the page is left.
void tst_CheckAndDataPages::calibrationKit()
{
    PageBench bench;
    const QString kit = "<item name_template='Calibration Kit' version_template='1.0' idd='CalibrationKit'><config>"
                        "<frequency><min>1000</min><max>5000</max></frequency></config></item>";
    bench.open(kit);
    QCOMPARE(bench.errors(), QStringList());
    QVERIFY(bench.page->isPrintReady());
    // The configured range cuts the kit's bands at its ends: the first row starts at 1000 MHz and
    // the last stops at 5000 MHz. The value cells look empty because the numbers stand in inputs,
    // whose content is not cell text.
    QCOMPARE(cells(bench, "#kit_table tbody tr"),
             (QStringList{"1000 - 3000 MHz|||||", "3000 - 5000 MHz|||||"}));
    // Leaving the page without a change must not start the costly recalculation of the other
    // pages.
    bench.js("ExitTest()");
    QCOMPARE(bench.engine.recalcs, 0);

    bench.js("var input = document.querySelector('#kit_table tbody tr td:nth-child(2) input');"
             "input.value = '40.5'; input.onchange();");
    const QJsonArray kept = jsonArray(reportText(bench, "initialization/CalibrationKitDataTable"));
    // The first column of the table shows start and stop together, so its second column is element
    // 2 of the stored row. One edit stores the complete row, with the untouched values filled in
    // from the defaults.
    QCOMPARE(kept.at(0).toArray(), (QJsonArray{1000, 3000, 40.5, 48, 50, 0.02, 0.03}));
    QCOMPARE(bench.js("JSON.stringify(GetUserCalibrationKitData()[0])").toString(),
             QStringLiteral("[1000,3000,40.5,48,50,0.02,0.03]"));
    // The first exit after a change recalculates once and takes the message down again. The change
    // is then spent, so the second exit does nothing.
    bench.js("ExitTest()");
    QCOMPARE(bench.engine.recalcs, 1);
    QCOMPARE(bench.engine.messages, QStringList{"Information|Recalc...|4194304"});
    QVERIFY(!bench.engine.shown);
    bench.js("ExitTest()");
    QCOMPARE(bench.engine.recalcs, 1);

    // Text that is no number leaves the stored table as it was, with the 40.5 from the earlier
    // edit still in place.
    bench.js("var input = document.querySelector('#kit_table tbody tr td:nth-child(2) input');"
             "input.value = 'x'; input.onchange();");
    QCOMPARE(jsonArray(reportText(bench, "initialization/CalibrationKitDataTable")), kept);

    bench.takeMainScripts();
    QCOMPARE(bench.js("(new Function(ENGINE.GetStrMainJSTemplate(1)))().getTableResult()").toStringList(),
             QStringList{"NONE"});

    bench.load(READ);
    QCOMPARE(cells(bench, "#kit_table tbody tr").value(0), QStringLiteral("1000 - 3000 MHz|40.5|48|50|0.02|0.03"));
    bench.load(EDIT);
    // Clearing removes the stored table from the report altogether and puts the default of 52 back
    // into the input, so it does more than empty the cells.
    bench.js("ClearTable()");
    QCOMPARE(reportText(bench, "initialization/CalibrationKitDataTable"), QString());
    QCOMPARE(bench.js("document.querySelector('#kit_table tbody tr td:nth-child(2) input').value").toString(),
             QStringLiteral("52"));
}

void tst_CheckAndDataPages::calibrationKitConfiguration_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<int>("code");

    QTest::newRow("no minimum") << "<max>5000</max>" << -1;
    QTest::newRow("no maximum") << "<min>10</min>" << -2;
    QTest::newRow("minimum no number") << "<min>ten</min><max>5000</max>" << -1;
    // With both ends missing the minimum is reported, so it is checked before the maximum.
    QTest::newRow("no range") << "" << -1;
}

void tst_CheckAndDataPages::calibrationKitConfiguration()
{
    QFETCH(QString, frequency);
    QFETCH(int, code);
    PageBench bench;
    bench.open(QStringLiteral("<item name_template='Calibration Kit' version_template='1.0'><config><frequency>%1"
                              "</frequency></config></item>")
                   .arg(frequency));
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    QCOMPARE(cells(bench, "#kit_table tbody tr"), QStringList());
    // The page reports itself ready for printing even when its configuration is refused. A page
    // that stayed silent would keep a print job waiting.
    QVERIFY(bench.page->isPrintReady());
    QCOMPARE(bench.errors(), QStringList());
}

// A change of the calibration kit's table recomputes the residual table from open and short
// (degrees) and load (linear), as numpy works it out.
void tst_CheckAndDataPages::residualTableAgreesWithNumpy()
{
    // Each case holds open, short and load. The third has no open or short error at all, and the
    // second has no short error, so the formulas are also tested with their angle terms at zero.
    const QList<QStringList> cases{{"0.5", "1.2", "0.01"}, {"2", "0", "0.0316"}, {"0", "0", "0.5"},
                                   {"10", "7.5", "0.003"}};
    PageBench bench;
    bench.open("<item name_template='Uncertainties' version_template='1.0' idd='Uncertainties'><config>"
               "<tables_editable>true</tables_editable><calibration-kit-table>"
               "[[0, 1000, 1, 1, 0.01], [1000, 2000, 1, 1, 0.01], [2000, 3000, 1, 1, 0.01], [3000, 4000, 1, 1, 0.01]]"
               "</calibration-kit-table></config></item>");
    QCOMPARE(bench.errors(), QStringList());
    QStringList values;
    for (int r = 0; r < cases.size(); ++r) {
        // The first two columns of the kit table are the frequency range, so open, short and load
        // are columns 2 to 4. Each input's own change handler runs, as it would after typing.
        for (int k = 0; k < 3; ++k) {
            bench.js(QStringLiteral("var input = document.querySelector('#table_cal_kit input[data-row=\"%1\"]"
                                    "[data-column=\"%2\"]'); input.value = '%3'; input.onchange();")
                         .arg(r)
                         .arg(k + 2)
                         .arg(cases.at(r).at(k)));
        }
        values << cases.at(r);
    }
    const QJsonArray residual = jsonArray(reportText(bench, "initialization/calibration-kit-parameters-table"));
    // For 0.5 and 1.2 degrees and a load of 0.01 the row is 40 dB, about 36.41 dB, 40 dB again,
    // about 0.099 dB and the constant 0.04. The angles are converted to radians first, and the
    // load is used as it stands.
    const QList<double> expected =
        numpy("c = v.reshape(-1, 3); o = np.radians(c[:, 0]); s = np.radians(c[:, 1]); l = c[:, 2]\n"
              "db = lambda x: -20 * np.log10(x)\n"
              "r = np.stack([db(l), db(np.sqrt(l**2 + o**2 / 4 + s**2 / 4)), db(l), db(1 - np.sqrt(o**2 + s**2) / 2),"
              " np.full(len(l), 0.04)], axis=1)\n"
              "print(' '.join(repr(x) for x in r.ravel()))",
              values);
    if (expected.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 with numpy is not installed");
    QCOMPARE(residual.size(), cases.size());
    for (int r = 0; r < cases.size(); ++r) {
        const QJsonArray row = residual.at(r).toArray();
        // A stored row is the frequency range followed by the five computed values. This is why
        // column k of the numpy result is compared with element k + 2.
        QCOMPARE(row.size(), 7);
        for (int k = 0; k < 5; ++k)
            QVERIFY2(std::abs(row.at(k + 2).toDouble() - expected.at(r * 5 + k)) < 1e-9,
                     qPrintable(QStringLiteral("row %1 column %2: %3, numpy %4")
                                    .arg(r).arg(k).arg(row.at(k + 2).toDouble()).arg(expected.at(r * 5 + k))));
    }
    QCOMPARE(cells(bench, "#table_residual tbody tr").value(0).section('|', 2, 2),
             QString::number(expected.at(0), 'f', 2));
}

// What the uncertainty page keeps is what the other pages read through the page library; a
// change is computed with on leaving; "Default" brings the configuration's tables back.
void tst_CheckAndDataPages::uncertaintyTablesReachOtherPages()
{
    PageBench bench;
    bench.open("<item name_template='Uncertainties' version_template='1.0' idd='Uncertainties'><config>"
               "<tables_editable>true</tables_editable><reflection_enabled>true</reflection_enabled>"
               "<short-table>[[0, 9000, 0.01, 0.5]]</short-table></config></item>");
    QCOMPARE(bench.errors(), QStringList());
    // The lookup returns the row itself, not a table with one row in it. It is compared before and
    // after the edit, so a value cached at load time would be noticed.
    QCOMPARE(bench.js("JSON.stringify(UNC.accuracyTestTable('short', ''))").toString(),
             QStringLiteral("[0,9000,0.01,0.5]"));
    bench.js("var input = document.querySelector('#table_short input[data-row=\"0\"][data-column=\"3\"]');"
             "input.value = '1.25'; input.onchange();"
             "input = document.querySelector('#table_sys_rep input[data-row=\"0\"][data-column=\"2\"]');"
             "input.value = '0.007'; input.onchange();");
    QCOMPARE(reportText(bench, "initialization/short-table"), QStringLiteral("[[0,9000,0.01,1.25]]"));
    QCOMPARE(bench.js("JSON.stringify(UNC.accuracyTestTable('short', ''))").toString(),
             QStringLiteral("[0,9000,0.01,1.25]"));
    // The configuration gives no table for the system repeatability, so the page's defaults apply.
    // Editing one cell stores both rows, the untouched second one included.
    QCOMPARE(bench.js("JSON.stringify(UNC.getData('accuracy_test', 'sys_rep'))").toString(),
             QStringLiteral("[[0,3000,0.007],[3000,26500,0.004]]"));
    QCOMPARE(bench.js("typeof SlotUpdate").toString(), QStringLiteral("function"));
    bench.js("ExitTest()");
    // Two tables were changed, yet leaving the page recalculates once, because a change only marks
    // the page and the work is done on exit.
    QCOMPARE(bench.engine.recalcs, 1);
    QCOMPARE(bench.engine.messages, QStringList{"Information|Recalc...|4194304"});

    // The environment inputs react while typing, so their input handler is called and not the
    // change handler. Both environment values are stored together, and the second one stays at 50.
    bench.js("var t = document.querySelector('#environment_table input'); t.value = '21.5'; t.oninput();");
    QCOMPARE(reportText(bench, "initialization/temperature_table"), QStringLiteral("[21.5,50]"));
    // Where the configuration names a table, its values return, and otherwise the page's defaults
    // do. The short table therefore goes back to 0.5 and the system repeatability to 0.002. The
    // restored tables are written to the report, not merely displayed.
    bench.js("default_button.onclick()");
    QCOMPARE(reportText(bench, "initialization/short-table"), QStringLiteral("[[0,9000,0.01,0.5]]"));
    QCOMPARE(reportText(bench, "initialization/temperature_table"), QStringLiteral("[23,50]"));
    QCOMPARE(bench.js("JSON.stringify(UNC.getData('accuracy_test', 'sys_rep'))").toString(),
             QStringLiteral("[[0,3000,0.002],[3000,26500,0.004]]"));
    QCOMPARE(bench.js("document.querySelector('#environment_table input').value").toString(), QStringLiteral("23.00"));
}

void tst_CheckAndDataPages::uncertaintyFrequencyCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("rows");

    // Rows [0, 3000], [3000, 26500] of sys_rep, the range 10 to 20000 MHz.
    QTest::newRow("stop below its start") << 1 << 1 << "2000" << "[[0,3000,0.002],[3000,3000,0.004]]";
    QTest::newRow("start above its stop") << 0 << 0 << "5000" << "[[3000,3000,0.002],[3000,26500,0.004]]";
    // The value 4000 falls between 3000 and 26500 of the second row, so the cell takes 26500, the
    // largest number in the table.
    QTest::newRow("inside another row") << 0 << 1 << "4000" << "[[0,26500,0.002],[3000,26500,0.004]]";
    QTest::newRow("beyond the range") << 1 << 1 << "40000" << "[[0,3000,0.002],[3000,20000,0.004]]";
    // An edge shared by two rows does not count as inside, otherwise neighbouring rows could never
    // meet. The value 3000 is kept as entered.
    QTest::newRow("on the edge of another row") << 1 << 0 << "3000" << "[[0,3000,0.002],[3000,26500,0.004]]";
    // Rejected text leaves the report without this table, so nothing is stored merely because the
    // handler ran.
    QTest::newRow("no number") << 1 << 0 << "abc" << "";
}

// Frequency cells stay within the configured range, keep start and stop in order, and a value
// inside another row's range becomes the largest number of the table.
void tst_CheckAndDataPages::uncertaintyFrequencyCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, rows);
    PageBench bench;
    bench.open("<item name_template='Uncertainties' version_template='1.0' idd='Uncertainties'><config>"
               "<tables_editable>true</tables_editable><reflection_enabled>true</reflection_enabled>"
               "<minimalFreq>10</minimalFreq><maximumFreq>20000</maximumFreq></config></item>");
    bench.js(QStringLiteral("var input = document.querySelector('#table_sys_rep input[data-row=\"%1\"][data-column=\"%2\"]');"
                            "input.value = '%3'; input.onchange();")
                 .arg(row)
                 .arg(column)
                 .arg(value));
    QCOMPARE(reportText(bench, "initialization/system-repeatability-table"), rows);
}

void tst_CheckAndDataPages::uncertaintyTablesShown_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("userEditable");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<int>("inputs");

    const QStringList equipment{"table_short", "table_attenuator", "table_freq_counter", "table_power_meter",
                                "table_cal_kit", "table_residual"};
    QTest::newRow("not editable by default") << "" << false << equipment << 0;
    // Reflection and transmission each add their own tables behind the six of the equipment, and
    // the list is compared in page order. Switching editing off explicitly gives the same result
    // as leaving the setting out: no inputs.
    QTest::newRow("reflection and transmission")
        << "<reflection_enabled>true</reflection_enabled><transmission_enabled>true</transmission_enabled>"
           "<tables_editable>false</tables_editable>"
        << false
        << equipment + QStringList{"table_sys_rep", "table_con_rep_r", "table_ambient_r", "table_linearity",
                                   "table_isolation", "table_cable", "table_trace_noise", "table_con_rep_t",
                                   "table_ambient_t"}
        << 0;
    // The user's switch narrows the page to two tables, and all 18 inputs belong to them. Without
    // that switch the same configuration would show the equipment tables.
    QTest::newRow("user editable") << "<tables_editable>true</tables_editable>" << true
                                   << QStringList{"table_short", "table_attenuator"} << 18;
}

void tst_CheckAndDataPages::uncertaintyTablesShown()
{
    QFETCH(QString, config);
    QFETCH(bool, userEditable);
    QFETCH(QStringList, tables);
    QFETCH(int, inputs);
    PageBench bench;
    bench.open(QStringLiteral("<item name_template='Uncertainties' version_template='1.0' idd='Uncertainties'>"
                              "<config>%1</config></item>")
                   .arg(config));
    // The switch belongs to the report's main part and not to the item, so it is set once the
    // report is open. The page has to be loaded again to be built with it.
    if (userEditable) {
        bench.js("REPORT.SetData('main/user_editable', 'true')");
        bench.load(EDIT);
    }
    QCOMPARE(bench.errors(), QStringList());
    // Every element whose id begins with "table_" is listed, in document order. A new element with
    // such an id has to be added to the expected lists.
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('[id^=\"table_\"]'), function (e) {"
                      "  return e.id; })")
                 .toStringList(),
             tables);
    QCOMPARE(bench.js("document.querySelectorAll('[id^=\"table_\"] input').length").toInt(), inputs);
}

// The module report's page: its tables from the configuration, read only, directivity and
// source match shown linear; version 2 marks the report's grade row of the module table.
void tst_CheckAndDataPages::moduleUncertainties()
{
    PageBench bench;
    bench.open("<item name_template='UncertaintiesAcm' version_template='2.0' idd='UncertaintiesAcm'><config>"
               "<gradeLineA>2</gradeLineA><acm-directivity-table>[[10, 8500, -40]]</acm-directivity-table>"
               "<module-uncertainty-table>[[10, 3000, 40, 35, 36, 0.1, 0.05], [10, 3000, 45, 40, 41, 0.08, 0.04],"
               "[3000, 8500, 38, 33, 34, 0.12, 0.06]]</module-uncertainty-table></config></item>");
    QCOMPARE(bench.errors(), QStringList());
    // The configured -40 dB is shown as the linear value 10^(-40/20) = 0.0100, while the page
    // library still hands out -40 further down. The conversion belongs to the display only.
    QCOMPARE(cells(bench, "#table_directivity tbody tr"), QStringList{"10.00|8500.00|0.0100"});
    // The grade line counts from 1, so 2 marks the second row. The first two rows cover the same
    // frequencies, which means only the grade can tell them apart.
    QCOMPARE(cells(bench, "#table_module tbody tr.highlight"), QStringList{"10.00|3000.00|45.00|40.00|41.00|0.080|0.040"});
    QCOMPARE(bench.js("document.querySelectorAll('[id^=\"table_\"] input').length").toInt(), 0);
    QCOMPARE(bench.js("JSON.stringify(UNC.getData('acm', 'directivity'))").toString(), QStringLiteral("[[10,8500,-40]]"));
    bench.js("default_button.onclick()");
    QCOMPARE(reportText(bench, "initialization/acm-directivity-table"), QStringLiteral("[[10,8500,-40]]"));
    // The configuration has no source match table, so "Default" falls back to the page's own rows
    // for it, while the directivity returns to the configured row.
    QCOMPARE(bench.js("JSON.stringify(UNC.getData('acm', 'source'))").toString(),
             QStringLiteral("[[0,3000,-40],[3000,9000,-38],[9000,20000,-36]]"));

    // Version 1 has no module table at all, and with an empty configuration its reflection table
    // is filled from the defaults.
    PageBench first;
    first.open("<item name_template='UncertaintiesAcm' version_template='1.0' idd='UncertaintiesAcm'><config/></item>");
    QCOMPARE(first.errors(), QStringList());
    QCOMPARE(first.js("document.querySelectorAll('#table_module').length").toInt(), 0);
    QCOMPARE(cells(first, "#table_reflection tbody tr").value(0), QStringLiteral("0.00|3000.00|0.050"));
}

void tst_CheckAndDataPages::dataPagesReadyInEveryView_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("heading"); // Russian

    // The items are kept as small as each page allows: the uncertainty pages have to open with an
    // empty configuration, while the calibration kit needs its range and the frequency page its
    // settings.
    QTest::newRow("calibration kit")
        << "<item name_template='Calibration Kit' version_template='1.0'><config><frequency><min>10</min>"
           "<max>8500</max></frequency></config></item>"
        << "Характеристики калибровочного набора";
    QTest::newRow("uncertainties") << "<item name_template='Uncertainties' version_template='1.0'><config/></item>"
                                   << "Неопределённости";
    QTest::newRow("module uncertainties 1")
        << "<item name_template='UncertaintiesAcm' version_template='1.0'><config/></item>" << "Неопределённости";
    QTest::newRow("module uncertainties 2")
        << "<item name_template='UncertaintiesAcm' version_template='2.0'><config/></item>" << "Неопределённости";
    QTest::newRow("frequency accuracy in hertz") << item(kFahz, "s_1.0", fahzConfig())
                                                 << "Погрешность установки частоты";
}

// Every view of the data pages tells the print job it is complete, the edit view too; they send
// nothing; the Russian texts are used in Russian.
void tst_CheckAndDataPages::dataPagesReadyInEveryView()
{
    QFETCH(QString, item);
    QFETCH(QString, heading);
    PageBench bench;
    bench.open(item);
    QCOMPARE(bench.errors(), QStringList());
    // Both steps run on a page where nothing has been changed, so neither may send a command or
    // start anything that delays the print job.
    bench.js("initialization(); ExitTest();");
    bench.settle();
    // The frequency page is a check page and does send commands on initialization, so these two
    // checks are skipped for it. The views below are tested for all items.
    if (!item.contains(kFahz)) {
        QVERIFY(bench.page->isPrintReady());
        QCOMPARE(bench.engine.commandsSent, 0);
    }
    bench.load(READ);
    QCOMPARE(bench.errors(), QStringList());
    printViewsReportReady(bench);
    loadInRussian(bench);
    QCOMPARE(bench.js("document.getElementById('header_title').textContent").toString(), heading);
}

// The macro supplies main() with an application object and runs the slots. The generated moc
// source is included behind it because the Q_OBJECT class is defined in this source file and not
// in a header; without it the program would not link.
QTEST_MAIN(tst_CheckAndDataPages)
#include "tst_CheckAndDataPages.moc"
