/*
 * Exercises a VNATemplate page against a small in-memory report: looking up elements by path,
 * writing and clearing values, access by mode, the script bridge, instructions and the saved file.
 * A fresh document and page are built before each test function and data row, so a write in one
 * cannot affect the next. Tests drive the page through its public calls and then check the DOM
 * itself, the captured log messages or the file on disk. Data rows share one shape: a path goes
 * in, and the row says which element, text or refusal must come out.
 */
#include "Instruction.h"
#include "InstructionCallLog.h"
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "VNAConfig.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"
#include "VariantText.h"
#include "XmlFixtures.h"

#include <QProcess>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

namespace {

// The report every test starts from. Items, in order: Main Table, a disabled "Uncertainties"
// item, the page's own "Sweep" item (the second enabled one), and an "AccuracyMeasurement".
const QString reportText = QStringLiteral(
    "<report>"
    "<main><info><num_cert>17</num_cert></info>"
    "<device_info><device>ZN1103</device><com_name>NetScope2</com_name></device_info></main>"
    "<item name_template='Main Table' version_template='1.0' idd='MainTable'/>"
    "<item name_template='Sweep' version_template='1.0' idd='Uncertainties' enabled='false'>"
    "<config><gradeLineA>0.1</gradeLineA></config></item>"
    "<item name_template='Sweep' version_template='2.1' idd='Accuracy' key='Ports:1'>"
    "<config><points type='int'>201</points><span> 3 GHz </span></config>"
    "<initialization><table><item><value>a</value></item></table></initialization>"
    "<text>  spaced  </text><blank>   </blank>"
    "<list><a>1</a><b> 2 </b><a>3</a><!-- note --><c/></list>"
    "<mixed><child>x</child></mixed>"
    "<attributed kind='k'>text<sub>y</sub></attributed>"
    "<choice><c idd='TestLong'>long</c><c idd='Test'>exact</c></choice>"
    "</item>"
    "<item name_template='Sweep' version_template='1.0' idd='AccuracyMeasurement'>"
    "<config><points>401</points></config></item>"
    "</report>");

// The path of an element from the root, e.g. "report/item[2]/config": each step is the tag
// and, when it has same-tag siblings before it, their count.
QString locate(const QDomNode& node)
{
    // Climbs from the element to the root and prepends each step. The document node above the root
    // is not an element, so toElement() gives null there and ends the loop. A null node never
    // enters the loop and gives an empty string, which is how the tests express "nothing found".
    QStringList steps;
    for (QDomElement element = node.toElement(); !element.isNull(); element = element.parentNode().toElement()) {
        int before = 0;
        for (QDomElement sibling = element.previousSiblingElement(element.tagName()); !sibling.isNull();
             sibling = sibling.previousSiblingElement(element.tagName()))
            ++before;
        // The first of several same-tag siblings gets no number, so the third item shows as
        // "item[2]" but the first as plain "item". Expected strings in the data rows must follow
        // this form, even where the tested path itself says "item[0]".
        steps.prepend(before ? QStringLiteral("%1[%2]").arg(element.tagName()).arg(before) : element.tagName());
    }
    return steps.join('/');
}

} // namespace

// The fixture owns all objects a page works with. They are handed on as raw pointers, so the
// declaration order matters: members are destroyed in reverse, which takes the page down before
// the report, engine, settings and core, and the temporary home last.
class tst_VNATemplateReport : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<VNATemplateEngine> engine;
    std::unique_ptr<VNAConfig> report;
    std::unique_ptr<VNATemplate> page;

    // Asks the report for its root at each call instead of keeping it, because setDocument() gives
    // the report another document.
    QDomElement root() const { return report->documentElement(); }
    // QDomElement::text() joins the text of all nested elements too, so an element with text "new"
    // and a child holding "y" reads "newy". A path that finds nothing also reads as an empty
    // string.
    QString text(const QString& path) const
    {
        return page->getXmlElement(path).toElement().text();
    }

private slots:
    // Qt Test calls init() and cleanup() around each test function, and once per row where a
    // matching _data slot supplies rows.
    void init();
    void cleanup();

    void paths_data();
    void paths();
    void writingCreatesThePath_data();
    void writingCreatesThePath();
    void getDataTrimsAndFallsBack();
    void setDataByMode_data();
    void setDataByMode();
    void clearByMode_data();
    void clearByMode();
    void setDataAttributesInKeyOrder();
    void setDataKeepsChildElements();
    void scriptWritesThroughTheBridge();
    void getDataList_data();
    void getDataList();
    void configBlock_data();
    void configBlock();
    void clearKeepsTheElement_data();
    void clearKeepsTheElement();
    void pageWithoutItem();
    void instruction();
    void deviceConfigurationTable();
    void savedReportIsWellFormed();
};

void tst_VNATemplateReport::init()
{
    // The page and the engine were given the settings pointer, so both must be gone before the
    // settings are replaced below. After a normal cleanup() they are already null and the resets
    // do nothing.
    page.reset();
    engine.reset();
    core = std::make_unique<Tools::LocalizationCore>();
    settings = std::make_unique<Settings>(home.path() + "/bin", core.get());
    engine = std::make_unique<VNATemplateEngine>(nullptr, nullptr, settings.get());
    engine->checkInitType(VNATemplateEngine::CONNECT);
    report = std::make_unique<VNAConfig>();
    // The document has to be in place before the page is initialised, since the page's item is
    // picked out of root() further down.
    report->setDocument(parseXml(reportText));
    page = std::make_unique<VNATemplate>(report.get(), engine.get(), nullptr, settings.get());
    page->setLocalizationCore(core.get());
    // The page is the second page: the disabled item before it has none.
    page->Init(1, QString(), Helpers::firstLevelElements(root(), "item").at(2));
}

void tst_VNATemplateReport::cleanup()
{
    // The page holds pointers to the engine and the report, so it goes first. The core and the
    // settings stay until the next init() replaces them or the fixture is destroyed.
    page.reset();
    engine.reset();
    report.reset();
}

void tst_VNATemplateReport::paths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("element"); // empty: none

    // The leading "main" is taken from the root whatever its letter case, and "item[main]" is
    // another way to name it. Other leading tags, such as "domain" or "config", are looked up
    // below the page's own item.
    QTest::newRow("general data") << "main/info/num_cert" << "report/main/info/num_cert";
    QTest::newRow("general data in capitals") << "MAIN/info/num_cert" << "report/main/info/num_cert";
    QTest::newRow("general data by item") << "item[main]/info/num_cert" << "report/main/info/num_cert";
    QTest::newRow("domain is the page's own") << "domain/x" << "";
    QTest::newRow("maintenance is the page's own") << "maintenance" << "";
    QTest::newRow("own item") << "config/points" << "report/item[2]/config/points";
    // A position in brackets counts from zero over all items under the root, disabled ones
    // included. "item[1]" is therefore the disabled item, although it has no page.
    QTest::newRow("position counts every item") << "item[1]/config" << "report/item[1]/config";
    QTest::newRow("identifier in other letter case") << "item[uncertainties]/config/gradeLineA"
                                                     << "report/item[1]/config/gradeLineA";
    // An identifier is compared without regard to letter case. An equal idd wins over one that
    // merely contains the text, wherever it stands: "c[test]" skips the first "TestLong" and takes
    // the second element, "Test". Without an equal one, the first that contains the text is taken,
    // so "c[Tes]" gives "TestLong".
    QTest::newRow("exact identifier before a longer one") << "item[Accuracy]/config" << "report/item[2]/config";
    QTest::newRow("part of an identifier") << "item[Measure]/config" << "report/item[3]/config";
    QTest::newRow("exact identifier after a longer one") << "choice/c[test]" << "report/item[2]/choice/c[1]";
    QTest::newRow("identifier part, first match") << "choice/c[Tes]" << "report/item[2]/choice/c";
    QTest::newRow("empty identifier") << "item[]/config" << "";
    QTest::newRow("position of a nested item") << "initialization/table/item[0]/value"
                                               << "report/item[2]/initialization/table/item/value";
    QTest::newRow("position past the end") << "initialization/table/item[3]/value" << "";
    QTest::newRow("item past the end") << "item[9]/config" << "";
    // The number does not fit a 32-bit int, whose largest value is 2147483647. It must find
    // nothing, not wrap round or turn into some valid position.
    QTest::newRow("position beyond an int") << "item[99999999999]" << "";
    QTest::newRow("path ending with a slash") << "config/" << "";
    QTest::newRow("empty part") << "config//points" << "";
}

void tst_VNATemplateReport::paths()
{
    QFETCH(QString, path);
    QFETCH(QString, element);

    // An indent of -1 writes the XML without added whitespace. Comparing the whole document before
    // and after shows that a lookup creates no elements, even when the path is not found.
    const QString before = report->document()->toString(-1);
    QCOMPARE(locate(page->getXmlElement(path)), element);
    QCOMPARE(report->document()->toString(-1), before);
}

void tst_VNATemplateReport::writingCreatesThePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("created"); // the new element's XML

    QTest::newRow("new branch below the own item")
        << "result/x/value" << "report/item[2]/result/x/value" << "<result><x><value>v</value></x></result>";
    // When no element matches, the text in brackets becomes the idd attribute of the new one.
    QTest::newRow("identifier") << "result/x[abc]" << "report/item[2]/result/x"
                                << "<result><x idd=\"abc\">v</x></result>";
    // The table starts with one item, at position 0. Writing to position 3 adds two empty items
    // for 1 and 2, then the fourth, which receives the value, so the position named in the path
    // stays true for later reads.
    QTest::newRow("positions up to three")
        << "initialization/table/item[3]/value" << "report/item[2]/initialization/table/item[3]/value"
        << "<initialization><table><item><value>a</value></item><item/><item/><item><value>v</value></item>"
           "</table></initialization>";
    // The element is created under "main", outside the page's own item, so there is no branch
    // below that item to compare and the XML column stays empty.
    QTest::newRow("general data") << "Main/info/date" << "report/main/info/date" << "";
}

// A write creates what the path names; a read of the same path then finds it.
void tst_VNATemplateReport::writingCreatesThePath()
{
    QFETCH(QString, path);
    QFETCH(QString, element);
    QFETCH(QString, created);

    // Getting the default back proves that the path does not exist yet, so what is found after the
    // write was made by it.
    QCOMPARE(page->GetData(path, "default"), QVariant("default"));
    page->SetData(path, "v");
    QCOMPARE(locate(page->getXmlElement(path)), element);
    QCOMPARE(page->GetData(path), QVariant("v"));
    if (!created.isEmpty()) {
        // The first path part is the top of the branch under the page's own item. Saving from
        // there also shows the siblings that were created or kept on the way.
        QDomElement top = page->getItem().firstChildElement(path.section('/', 0, 0));
        QString xml;
        QTextStream stream(&xml);
        top.save(stream, -1);
        QCOMPARE(xml, created);
    }
}

void tst_VNATemplateReport::getDataTrimsAndFallsBack()
{
    // Text is trimmed before it is judged: "blank" holds three spaces, counts as empty and gives
    // the default, or an invalid QVariant when none is passed. A missing element behaves the same.
    QCOMPARE(page->GetData("text"), QVariant("spaced"));
    QCOMPARE(page->GetData("blank", 5), QVariant(5));
    QVERIFY(!page->GetData("blank").isValid());
    QVERIFY(!page->GetData("missing").isValid());
    QCOMPARE(page->GetData("missing", "d"), QVariant("d"));
    QCOMPARE(page->GetData("config/span"), QVariant("3 GHz"));

    // "result/x[b]" finds the element written as "x[abc]".
    page->SetData("result/x[abc]", "found");
    QCOMPARE(page->GetData("result/x[b]"), QVariant("found"));
    // Still one "x": the read with the shorter identifier matched the existing element and added
    // none.
    QCOMPARE(page->getItem().firstChildElement("result").elementsByTagName("x").size(), 1);
}

void tst_VNATemplateReport::setDataByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("refused");

    // Edit mode saves every write, forced at once or within the saver's delay.
    QTest::newRow("edit") << int(EDIT) << false << true << false;
    QTest::newRow("edit, forced save") << int(EDIT) << true << true << false;
    QTest::newRow("read") << int(READ) << true << false << true;
    QTest::newRow("print") << int(PRINT) << true << false << true;
    // Instruction mode accepts the write into the document, yet no file appears even with a forced
    // save. Read and print modes refuse the write itself and log a warning.
    QTest::newRow("instruction") << int(INSTR) << true << false << false;
}

void tst_VNATemplateReport::setDataByMode()
{
    QFETCH(int, mode);
    QFETCH(bool, force);
    QFETCH(bool, saved);
    QFETCH(bool, refused);

    const QString file = home.path() + "/reports/report.orf";
    // The home folder is shared by all rows, so a file left by an earlier row would make the
    // existence checks below meaningless.
    QFile::remove(file);
    report->setFullPath(file);
    page->setMode(VNATemplateMode(mode));
    const QString before = report->document()->toString();
    LogCapture log;
    const QString value = "a value longer than twenty characters";
    page->SetData("result/value", value, force);
    // The warning carries the first 20 characters of the value, here "a value longer than " with
    // its closing space, and "var: " follows the path without a separator. The test value is
    // longer than that on purpose of showing the cut.
    QCOMPARE(log.messages(QtWarningMsg),
             refused ? QStringList{"VNATemplate::SetData(): Error write, mode not EDIT! path: result/valuevar: "
                                   "a value longer than "}
                     : QStringList());
    if (refused) {
        // Not even the path to the value is made.
        QCOMPARE(report->document()->toString(), before);
    } else {
        QCOMPARE(page->GetData("result/value"), QVariant(value));
    }
    if (saved) {
        // On disk while the page is still shown: no page switch, no close.
        QTRY_VERIFY(QFile::exists(file));
    }
    report->clearFullPath();
    QCOMPARE(QFile::exists(file), saved);
    if (saved) {
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains(value.toUtf8()));
    }
}

void tst_VNATemplateReport::clearByMode_data()
{
    // Takes the same modes as the write test. The force and saved columns go unread here, since
    // Clear() is called without a save flag.
    setDataByMode_data();
}

void tst_VNATemplateReport::clearByMode()
{
    QFETCH(int, mode);
    QFETCH(bool, refused);

    page->setMode(VNATemplateMode(mode));
    const QString before = report->document()->toString();
    LogCapture log;
    // "main/info" holds num_cert, so an accepted call must change the document. With an already
    // empty element the comparison below could not tell acceptance from refusal.
    page->Clear("main/info");
    QCOMPARE(log.messages(QtWarningMsg),
             refused ? QStringList{"VNATemplate::Clear(): Error write, mode not EDIT! path: main/info"} : QStringList());
    QCOMPARE(report->document()->toString() == before, refused);
}

// Attributes are set in key order; the document itself keeps no attribute order, so what can be
// seen is every attribute with its value as text.
void tst_VNATemplateReport::setDataAttributesInKeyOrder()
{
    // QVariantMap keeps its keys sorted, so "a" comes before "b" whatever the order of writing.
    // The integer 1 ends up as the text "1".
    page->SetData("result/x", "v", QVariantMap{{"b", "2"}, {"a", 1}});
    const QDomElement x = page->getXmlElement("result/x").toElement();
    QCOMPARE(x.attributes().count(), 2);
    QCOMPARE(x.attribute("a"), QStringLiteral("1"));
    QCOMPARE(x.attribute("b"), QStringLiteral("2"));
    QCOMPARE(x.text(), QStringLiteral("v"));
}

// An element whose first child is an element keeps its content: the value would vanish.
void tst_VNATemplateReport::setDataKeepsChildElements()
{
    const QString before = report->document()->toString(-1);
    LogCapture log;
    // The refusal covers the whole call: the attribute "a" is not set either, which the unchanged
    // document shows.
    page->SetData("mixed", "lost?", QVariantMap{{"a", "1"}});
    QCOMPARE(report->document()->toString(-1), before);
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList{"VNATemplate::SetData: element has child elements, value not written, path: mixed"});

    // Text first: the text is replaced, the child element stays.
    page->SetData("attributed", "new");
    QCOMPARE(text("attributed"), QStringLiteral("newy"));
}

// Page scripts reach the report operations with their own values: strings, booleans, objects.
void tst_VNATemplateReport::scriptWritesThroughTheBridge()
{
    VNAJsObjectList objects;
    objects.addJsObject("REPORT", page.get());
    VNAWebView* view = page->getWebView();
    view->loadHtml("<p></p>", QUrl(), &objects, true);
    // Waits until the page script can see REPORT. Running the scripts below before that would fail
    // on an undefined name.
    QTRY_VERIFY(view->page()->mainFrame()->evaluateJavaScript("typeof REPORT").toString() == "object");
    const auto run = [view](const QString& script) { return view->page()->mainFrame()->evaluateJavaScript(script); };

    // Covers the call shapes a script may use: value alone, value with an attribute object, value
    // with a save flag, and all of them together. A boolean in third place must be taken as the
    // flag, not as attributes.
    run("REPORT.SetData('result/a', 'one'); REPORT.SetData('result/b', 'two', {z: '26', y: '25'});"
        "REPORT.SetData('result/c', 'three', true); REPORT.SetData('result/d', 'four', {k: 'v'}, false);");
    QCOMPARE(text("result/a"), QStringLiteral("one"));
    QCOMPARE(page->getXmlElement("result/b").toElement().attribute("y"), QStringLiteral("25"));
    QCOMPARE(text("result/c"), QStringLiteral("three"));
    QCOMPARE(page->getXmlElement("result/d").toElement().attribute("k"), QStringLiteral("v"));
    QCOMPARE(run("REPORT.GetData('result/a')").toString(), QStringLiteral("one"));
    QCOMPARE(run("REPORT.GetData('nothing', 'default')").toString(), QStringLiteral("default"));
    // An invalid QVariant reaches the script as null, so a script can tell a missing value from an
    // empty string.
    QCOMPARE(run("REPORT.GetData('nothing') === null").toBool(), true);
    QCOMPARE(run("JSON.stringify(REPORT.GetDataList('list'))").toString(),
             QStringLiteral("{\"a\":\"3\",\"b\":\"2\"}"));
    QCOMPARE(run("REPORT.GetConfigBlock().points").toString(), QStringLiteral("201"));
}

void tst_VNATemplateReport::getDataList_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("list");

    // Children are keyed by tag, so the second "a" replaces the first and " 2 " comes out trimmed.
    // The comment and the empty "c" leave no entry.
    QTest::newRow("children, later tag wins") << "list" << "{a: '3', b: '2'}";
    QTest::newRow("text first: own tag, untrimmed") << "text" << "{text: '  spaced  '}";
    QTest::newRow("general data") << "main/device_info" << "{com_name: 'NetScope2', device: 'ZN1103'}";
    QTest::newRow("missing") << "missing" << "{}";
}

void tst_VNATemplateReport::getDataList()
{
    QFETCH(QString, path);
    QFETCH(QString, list);
    QCOMPARE(variantText(page->GetDataList(path)), list);
}

void tst_VNATemplateReport::configBlock_data()
{
    QTest::addColumn<QString>("path"); // "-": the default
    QTest::addColumn<QString>("block");

    // Unlike GetDataList(), the values keep their surrounding spaces, as in " 3 GHz ", and the
    // type attribute is not applied: points stays the text "201". Nested elements become nested
    // maps.
    QTest::newRow("default: own config") << "-" << "{points: '201', span: ' 3 GHz '}";
    QTest::newRow("position selects an item") << "item[3]/config" << "{points: '401'}";
    QTest::newRow("item at a position") << "item[1]" << "{config: {gradeLineA: '0.1'}}";
    QTest::newRow("identifier from the root") << "item[Uncertainties]/config" << "{gradeLineA: '0.1'}";
    QTest::newRow("main exactly") << "main/info" << "{num_cert: '17'}";
    // Here the letter case of "main" counts, unlike in getXmlElement(). "Main/info" is looked up
    // below the page's own item, which has no such child, and gives an empty map.
    QTest::newRow("Main is the page's own") << "Main/info" << "{}";
    QTest::newRow("position past the items") << "item[7]/config" << "{}";
}

void tst_VNATemplateReport::configBlock()
{
    QFETCH(QString, path);
    QFETCH(QString, block);
    QCOMPARE(variantText(path == "-" ? page->GetConfigBlock() : page->GetConfigBlock(path)), block);
}

void tst_VNATemplateReport::clearKeepsTheElement_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cleared"); // the element after the call, or the unchanged document

    QTest::newRow("text and children go, attributes stay") << "attributed" << "<attributed kind=\"k\"/>";
    QTest::newRow("general data") << "main/info" << "<info/>";
    QTest::newRow("item[...] is below the own item") << "item[2]/x" << "unchanged";
    QTest::newRow("missing path creates nothing") << "result/x" << "unchanged";
}

void tst_VNATemplateReport::clearKeepsTheElement()
{
    QFETCH(QString, path);
    QFETCH(QString, cleared);

    const QString before = report->document()->toString(-1);
    // QDomNode is a handle to the shared node, so taking it before the call lets the test see what
    // happened to that very element.
    const QDomNode element = page->getXmlElement(path);
    page->Clear(path);
    if (cleared == "unchanged") {
        QCOMPARE(report->document()->toString(-1), before);
    } else {
        QString xml;
        QTextStream stream(&xml);
        element.save(stream, -1);
        QCOMPARE(xml, cleared);
    }
}

// A page whose index addresses no item reads nothing and writes nothing of its own.
void tst_VNATemplateReport::pageWithoutItem()
{
    const QString before = report->document()->toString(-1);
    {
        // The report has three enabled items, at page indexes 0 to 2, so index 7 belongs to none.
        // The inner block ends this page and its log capture before the second capture begins.
        VNATemplate orphan(report.get(), engine.get(), nullptr, settings.get());
        orphan.Init(7, QString());
        LogCapture log;
        orphan.SetData("result/x", "v");
        QVERIFY(!orphan.GetData("config/points").isValid());
        QCOMPARE(orphan.GetDataList("config"), QVariantMap());
        QCOMPARE(orphan.GetDeviceConfigurationTable(), QString());
        // Only the write and the table request log an error; reading a value or a list without an
        // item is silent. General data is still readable, as it does not depend on the item.
        QCOMPARE(log.messages(QtCriticalMsg),
                 QStringList({"VNATemplate::SetData: Trying to write data into null node",
                              "VNATemplate::GetDeviceConfigurationTable()::template not found in templates list!"}));
        QCOMPARE(orphan.GetData("main/info/num_cert"), QVariant("17"));
        QCOMPARE(report->document()->toString(-1), before);
    }

    // A path with an empty part names nothing: nothing is written, nothing created on the way.
    LogCapture log;
    // "initialization" exists but its trailing slash leaves an empty last part. In the other two
    // paths the empty part is in the middle, and neither "a" nor "result" may be left behind.
    for (const char* path : {"initialization/", "a//b", "result//x"}) {
        page->SetData(path, "v");
        QCOMPARE(page->GetData(path, "d"), QVariant("d"));
    }
    QCOMPARE(log.messages(QtCriticalMsg),
             QVector<QString>(3, "VNATemplate::SetData: Trying to write data into null node").toList());
    QCOMPARE(report->document()->toString(-1), before);
}

void tst_VNATemplateReport::instruction()
{
    const QString folder = home.path() + "/Corvex/data/instruction_templates/";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(home.path() + "/bin/templates/sweep"));
    QFile file(folder + "sweep.html");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{{Greeting}} operator");
    file.close();
    QFile table(home.path() + "/bin/templates/sweep/en.local");
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("[t]\nGreeting = Hello from the source folder\n");
    table.close();
    // The item's dir is relative to the bin folder given to the settings, so it points at the
    // en.local table written above.
    const QString item = "<item name_template='Main Table' version_template='1.0' idd='M'>"
                         "<instruction_name>sweep.html</instruction_name><dir>templates/sweep</dir></item>";

    report->setDocument(parseXml("<report><main/>" + item + "</report>"));
    VNATemplate normal(report.get(), engine.get(), nullptr, settings.get());
    normal.setLocalizationCore(core.get());
    normal.Init(0, QString());
    // Outside debug mode the greeting is not taken from the table in the template's source folder,
    // although that table exists.
    QCOMPARE(normal.GetInstruction(), QStringLiteral("Hello operator"));

    // Debug mode reads the file at each call and localises it from the template's source folder.
    settings->setDebug(true);
    // A new page is built after the debug switch, so that it is constructed and initialised with
    // the setting already on.
    VNATemplate debug(report.get(), engine.get(), nullptr, settings.get());
    debug.setLocalizationCore(core.get());
    debug.Init(0, QString());
    QCOMPARE(debug.GetInstruction(), QStringLiteral("Hello from the source folder operator"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("changed");
    file.close();
    // Same page, no new Init(): the rewritten file shows up at once because the text is not kept
    // between calls.
    QCOMPARE(debug.GetInstruction(), QStringLiteral("changed"));

    QVERIFY(QFile::remove(folder + "sweep.html"));
    LogCapture log;
    QCOMPARE(debug.GetInstruction(), QString());
    QCOMPARE(log.messages(QtCriticalMsg),
             QStringList{"VNATemplate::GetInstruction: Error open instruction for Main: " + home.path()
                         + "/bin/../Corvex/data/instruction_templates/sweep.html"});
}

// The table comes from the instruction generator, given the page's own item.
void tst_VNATemplateReport::deviceConfigurationTable()
{
    // Records the calls made to the generator while it exists, so the test checks the arguments
    // and not a generated table. The returned table is empty here.
    InstructionCallLog instruction;
    QCOMPARE(page->GetDeviceConfigurationTable(), QString());
    page->GetDeviceConfigurationTable("OtherSoft");
    report->setDocument(parseXml("<report><main/><item idd='Plain'/></report>"));
    VNATemplate plain(report.get(), engine.get(), nullptr, settings.get());
    plain.Init(0, QString());
    plain.GetDeviceConfigurationTable();
    // The arguments are identifier, template version, software name, device and config XML.
    // Software comes from com_name unless the caller passes one, as "OtherSoft" does. The last
    // item has no version, which becomes "1.0", and its report has no device data or config, so
    // those stay empty.
    QCOMPARE(instruction.calls(),
             QStringList({"createTestInstruction(Accuracy, 2.1, NetScope2, ZN1103, "
                          "<config><points type=\"int\">201</points><span> 3 GHz </span></config>)",
                          "createTestInstruction(Accuracy, 2.1, OtherSoft, ZN1103, "
                          "<config><points type=\"int\">201</points><span> 3 GHz </span></config>)",
                          "createTestInstruction(Plain, 1.0, , , )"}));
}

// Values holding markup characters are saved as a report every XML reader takes.
void tst_VNATemplateReport::savedReportIsWellFormed()
{
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed (scripts/bootstrap installs libxml2-utils)");
    const QString file = home.path() + "/reports/marks.orf";
    report->setFullPath(file);
    page->SetData("result/markup", "a < b & \"c\" 'd' </item>");
    // The brackets hold markup characters too, and they end up in the idd attribute. The forced
    // save on this second write puts both values on disk.
    page->SetData("result/x[<&\">]", "v", QVariantMap{{"note", "\"<&>'"}}, true);
    report->clearFullPath();
    // xmllint exits with 0 only if it could parse the file; --noout keeps it from printing the
    // document.
    QCOMPARE(QProcess::execute(xmllint, {"--noout", file}), 0);

    bool loaded = false;
    const QDomDocument saved = Helpers::loadXMLfromFile(file, loaded);
    QVERIFY(loaded);
    // Reading the file back checks more than well-formedness: after unescaping, the values must
    // equal what was written, including the "</item>" that could otherwise close the item early.
    const QDomElement result = Helpers::firstLevelElements(saved.documentElement(), "item").at(2).firstChildElement("result");
    QCOMPARE(result.firstChildElement("markup").text(), QStringLiteral("a < b & \"c\" 'd' </item>"));
    QCOMPARE(result.firstChildElement("x").attribute("idd"), QStringLiteral("<&\">"));
    QCOMPARE(result.firstChildElement("x").attribute("note"), QStringLiteral("\"<&>'"));
}

// Supplies main() with the application object that the web view needs. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_VNATemplateReport)
#include "tst_VNATemplateReport.moc"
