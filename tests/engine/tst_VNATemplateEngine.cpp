/*
 * Runs the template engine on XML configurations written into a temporary home and checks what
 * comes out: pages, navigation rows, mode, log lines, message windows and the report's save path.
 * QtTest calls init() and cleanup() around each test row, so a row starts with a fresh
 * localisation core, settings and engine that hold raw pointers to one another. Tests build an
 * analyzer record with device(), which also writes the configuration file, and pass it to a load.
 * Failures reach the operator in two ways that are observed separately: windows recorded by
 * ModalMessageWindow, and VNAMessageBox windows that MessageCatcher reads and closes. Files
 * outside the devices folder outlive a row, so a test that depends on one being absent must remove
 * it itself.
 */
#include "Helpers.h"
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "ModalMessageWindow.h"
#include "OutsideTool.h"
#include "RecordingTemplateEngine.h"
#include "Settings.h"
#include "SocketController.h"
#include "TemporaryHome.h"
#include "VNAMessageBox.h"
#include "VNATemplate.h"
#include "XmlFixtures.h"
#include "XmlLoader.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Closes every message window that opens while it exists and keeps the texts it showed.
class MessageCatcher
{
public:
    // Polls from a timer because the code under test is blocked while a modal box is open; the
    // box's own event loop still delivers timer events, so the box can be read and closed from
    // inside that wait.
    MessageCatcher()
    {
        timer.setInterval(5);
        // The lambda captures this without a context object. That holds because the timer is a
        // member, so the connection ends together with the catcher.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<VNAMessageBox*>(QApplication::activeModalWidget());
            // The cast also gives null for a modal widget of another class, which is then left
            // open.
            if (!box)
                return;
            QStringList labels;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                // A label without text, for instance one that shows just an icon, would add an
                // empty piece and break the exact comparisons in the tests.
                if (!label->text().isEmpty())
                    labels.append(label->text());
            }
            // One entry per box, its labels joined by a bar, for example "Information|The
            // configuration ... has no main table page.".
            shown.append(labels.join('|'));
            // Closing comes after the texts are read, because the code that opened the box may
            // destroy it once it goes on.
            box->done(0);
        });
        timer.start();
    }

    QStringList shown;

private:
    QTimer timer;
};

// The engine finds the main page by name_template, not by idd: mainPageAndCombinedLocalization
// uses the same name with the idd 'Second' and expects that item to become the main page.
const QString mainItem = QStringLiteral("<item name_template='Main Table' version_template='1.0' idd='MainTable'/>");

// The attributes go into the tag as they are, so the caller passes complete quoted pairs such as
// key='S11'.
QString item(const QString& idd, const QString& attributes = QString())
{
    return QStringLiteral("<item name_template='Sweep' version_template='1.0' idd='%1' %2/>").arg(idd, attributes);
}

// The tags and identifiers of the root's children, e.g. "main item:A spacer:title item:B".
QString layoutOf(const QDomElement& root)
{
    // Tag names keep their case, so an ITEM element shows up as "ITEM:C". Text and comments
    // between the elements are skipped.
    QStringList parts;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        QString part = child.tagName();
        if (child.hasAttribute("idd"))
            part += ":" + child.attribute("idd");
        if (child.hasAttribute("type"))
            part += ":" + child.attribute("type");
        // Matches the exact lower-case value, which is what the method filter is expected to write
        // on items it switches off.
        if (child.attribute("enabled") == "false")
            part += "(off)";
        parts.append(part);
    }
    return parts.join(' ');
}

QString findXmllint()
{
    // Gives an empty string when the program is not on the search path; methodFilter then skips
    // its last check.
    return QStandardPaths::findExecutable("xmllint");
}

} // namespace

// The member order matters. Members are destroyed in reverse, so the engine goes before the
// settings and the localisation core it points to, and the temporary folder goes last.
class tst_VNATemplateEngine : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RecordingTemplateEngine> engine;
    // Counts calls of the quit callback that init() installs; a failed load is expected to make
    // one call or none, depending on the kind of failure.
    int quitRequests = 0;

    // Ends with a slash, because file names are appended to it directly.
    QString folder() const { return home.path() + "/devices/"; }

    // An analyzer record whose configuration file holds `xml` (no file when null).
    VNADeviceInfo device(const QString& xml, const QString& fileName = "config.xml")
    {
        // The fixed model, serial number and address are compared again in waveguideConfiguration,
        // so a change here has to be made there too.
        VNADeviceInfo info;
        info.model = "ZN1103";
        info.serialNumber = "21000001";
        info.address = AddressTCPIP("127.0.0.1", 5025);
        info.configFolder = folder();
        info.configFileName = fileName;
        info.dataFolder = home.path() + "/data/";
        // Null and empty differ here: an empty string would write an empty file, while a null one
        // leaves the disk untouched. So device(QString(), "report.orf") can point at a file the
        // test wrote beforehand.
        if (!xml.isNull())
            writeFile(folder() + fileName, xml.toUtf8());
        return info;
    }

    // Creates missing parent folders and replaces an existing file. The file is closed when the
    // function returns, so the data is on disk before the engine reads it.
    static void writeFile(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed check returns from this helper alone; the test is marked as failed, but its
        // remaining lines still run.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QStringList pageIdds() const
    {
        QStringList idds;
        for (VNATemplate* page : engine->getTemplates())
            idds.append(page->getIdd());
        return idds;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modeFollowsLoadsAndReadiness_data();
    void modeFollowsLoadsAndReadiness();
    void pagesAndSpacers();
    void enabledItems_data();
    void enabledItems();
    void mainPageAndCombinedLocalization();
    void pageIsBoundToItsItem();
    void everyLoadDetachesTheSocketErrorPath();
    void connectionCheck();
    void waveguideConfiguration();
    void methodFilter_data();
    void methodFilter();
    void printMethodsData();
    void missingConfiguration();
    void malformedConfigurationLeavesTheReportAlone_data();
    void malformedConfigurationLeavesTheReportAlone();
    void configurationWithoutMainPage_data();
    void configurationWithoutMainPage();
    void waveguideFileMissingOrMalformed_data();
    void waveguideFileMissingOrMalformed();
    void waveguideWithoutBandIsRefused_data();
    void waveguideWithoutBandIsRefused();
    void malformedMaskStillBuildsThePage();
    void failedSaveIsShown();
};

void tst_VNATemplateEngine::initTestCase()
{
    // When a check fails here, QtTest runs none of the test functions.
    QVERIFY(home.isValid());
    QVERIFY(QDir().mkpath(home.path() + "/bin"));
    // Tests such as missingConfiguration run without a MessageCatcher, so nothing there would
    // close a window that waits for the operator. They read the recorded messages instead.
    ModalMessageWindow::setRecording(true);
}

void tst_VNATemplateEngine::init()
{
    // The old engine must go first, since the next lines replace the core and settings it still
    // points to.
    engine.reset();
    core = std::make_unique<Tools::LocalizationCore>();
    core->setLocalizationDirectory(TESSARA_TEST_DATA_DIR "/localization");
    settings = std::make_unique<Settings>(home.path() + "/bin", core.get());
    engine = std::make_unique<RecordingTemplateEngine>(nullptr, nullptr, settings.get());
    engine->setLocalizationCore(core.get());
    quitRequests = 0;
    engine->setQuitRequest([this] { ++quitRequests; });
    // Drops messages left by an earlier row, so that the counts in the tests start from zero.
    ModalMessageWindow::takeRecorded();
}

void tst_VNATemplateEngine::cleanup()
{
    // The engine is destroyed before its configuration files are removed. Just the devices folder
    // is cleared; the waveguides file, the reports and other files in the home stay for the next
    // row.
    engine.reset();
    QDir(folder()).removeRecursively();
}

// The engine starts in read mode; each kind of load and the analyzer's readiness set it.
void tst_VNATemplateEngine::modeFollowsLoadsAndReadiness_data()
{
    // A step is a word with an optional number: "ready" and "lost" report the analyzer's state,
    // while "load N", "check N" and "waveguide N" pass N on as the load type.
    QTest::addColumn<QStringList>("steps");
    // In these rows 0 stands for edit, 1 for read and 3 for instructions.
    QTest::addColumn<int>("mode");

    QTest::newRow("fresh engine: read") << QStringList() << 1;
    QTest::newRow("analyzer ready: edit") << QStringList{"ready"} << 0;
    QTest::newRow("analyzer lost: read") << QStringList{"ready", "lost"} << 1;
    QTest::newRow("new session: edit") << QStringList{"load 0"} << 0;
    QTest::newRow("reopened report keeps read") << QStringList{"load 1"} << 1;
    QTest::newRow("reopened report keeps edit") << QStringList{"ready", "load 1"} << 0;
    QTest::newRow("read-only report: read") << QStringList{"ready", "load 2"} << 1;
    QTest::newRow("restart: edit") << QStringList{"load 2", "load 3"} << 0;
    QTest::newRow("instruction") << QStringList{"load 4"} << 3;
    QTest::newRow("instruction without loading") << QStringList{"check 4"} << 3;
    QTest::newRow("waveguide session: edit") << QStringList{"waveguide 0"} << 0;
    // Readiness brings edit mode back only to a load that may be edited.
    QTest::newRow("edit session: lost, then ready") << QStringList{"load 0", "lost", "ready"} << 0;
    // Compare with the row "reopened report in read stays read when ready": the same kind of load
    // ends in 0 or 1 depending on the mode it found. Here "ready" gives 0, the load keeps it,
    // "lost" gives 1 and the second "ready" restores 0.
    QTest::newRow("reopened report in edit: lost, then ready") << QStringList{"ready", "load 1", "lost", "ready"} << 0;
    QTest::newRow("read-only report stays read when ready") << QStringList{"ready", "load 2", "ready"} << 1;
    QTest::newRow("reopened report in read stays read when ready") << QStringList{"load 1", "ready"} << 1;
    QTest::newRow("instructions stay when ready") << QStringList{"load 4", "ready"} << 3;
    // Losing the analyzer ends the instruction mode for good: 3 becomes 1, and a later "ready"
    // neither restores 3 nor gives 0.
    QTest::newRow("instructions: lost gives read") << QStringList{"load 4", "lost", "ready"} << 1;
}

void tst_VNATemplateEngine::modeFollowsLoadsAndReadiness()
{
    QFETCH(QStringList, steps);
    QFETCH(int, mode);

    const VNADeviceInfo analyzer = device("<report><main/>" + mainItem + "</report>");
    for (const QString& step : steps) {
        const QStringList parts = step.split(' ');
        // Steps without a number get CONNECT as a filler, which "ready" and "lost" do not use.
        const auto type = parts.size() > 1 ? VNATemplateEngine::TypeInitTemplateEngine(parts[1].toInt())
                                           : VNATemplateEngine::CONNECT;
        // The waveguide step passes an empty record that names no configuration file, so the
        // expected mode has to follow from the load type alone.
        if (parts[0] == "ready" || parts[0] == "lost")
            engine->slotSetDeviceReady(parts[0] == "ready");
        else if (parts[0] == "load")
            engine->LoadConfig(analyzer, type);
        else if (parts[0] == "check")
            engine->checkInitType(type);
        else
            engine->LoadConfigForWaveguideDevice(VNADeviceInfo(), type);
    }
    QCOMPARE(engine->getModeEngine(), mode);
    // The pages must carry the engine's mode as well. For rows that load nothing the loop has no
    // page to check.
    for (VNATemplate* page : engine->getTemplates())
        QCOMPARE(int(page->getMode()), mode);
    // An instruction load marks the record as describing a report read from a file.
    QCOMPARE(engine->GetDeviceInfo().fOpenReport, steps.filter("4").size() > 0);
}

// Pages count only items; spacers become navigation rows and leave the document.
void tst_VNATemplateEngine::pagesAndSpacers()
{
    // The five children after main take the rows 0 to 4: A, splitter, main table, title, C. The
    // mixed case in Spacer, Title and ITEM checks that tags and types are matched without regard
    // to case.
    engine->LoadConfig(device("<report><main/>" + item("A") + "<spacer type='splitter'/>" + mainItem
                              + "<Spacer type='Title'>PERIODIC_TITLE</Spacer><ITEM name_template='Sweep' "
                                "version_template='1.0' idd='C'/></report>"),
                       VNATemplateEngine::CONNECT);

    QCOMPARE(pageIdds(), QStringList({"A", "MainTable", "C"}));
    QStringList pages;
    // Pairs the page number with the navigation row: "1@2" is the second page, shown in the third
    // row because the splitter takes row 1.
    for (VNATemplate* page : engine->getTemplates())
        pages.append(QStringLiteral("%1@%2").arg(page->getIndex()).arg(page->getNumInView()));
    QCOMPARE(pages, QStringList({"0@0", "1@2", "2@4"}));

    const QVector<TemplateViewItem> spacers = engine->getSpacers();
    QCOMPARE(spacers.size(), 2);
    QCOMPARE(spacers[0].type, int(TemplateViewItem::VIEW_SPLITTER));
    // A spacer's index is its navigation row, counted together with the pages, not its place among
    // the spacers.
    QCOMPARE(spacers[0].index, 1);
    QCOMPARE(spacers[0].name, QString());
    QCOMPARE(spacers[1].type, int(TemplateViewItem::VIEW_TITLE));
    QCOMPARE(spacers[1].index, 3);
    // The spacer's text, PERIODIC_TITLE, is a localisation key, and the name is its translation.
    QCOMPARE(spacers[1].name, QStringLiteral("Periodic verification"));
    // Three pages and two spacers make five rows.
    QCOMPARE(engine->GetCountTemplateWithSpacers(), 5);
    QCOMPARE(engine->getCountTemplate(), 3);
    // The spacers are gone from the document, while main stays and C keeps its upper-case tag.
    QCOMPARE(layoutOf(engine->getConfigReport()->documentElement()), QStringLiteral("main item:A item:MainTable ITEM:C"));
    // The main table is page 1 but row 2, so the two numbers must not be used for each other.
    QCOMPARE(engine->getNumMainTemplate(), 1);
    QCOMPARE(engine->GetNumMainTemplateWithSpacers(), 2);
    QCOMPARE(engine->getTemplates().at(2)->getPathContext(), home.path() + "/data/");
    QVERIFY(engine->isConfigLoaded());
    QCOMPARE(quitRequests, 0);
}

void tst_VNATemplateEngine::enabledItems_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("page");

    QTest::newRow("no attribute") << "" << true;
    QTest::newRow("true") << "enabled='true'" << true;
    QTest::newRow("False") << "enabled='False'" << false;
    QTest::newRow("FALSE") << "enabled='FALSE'" << false;
    // A value need not be equal to "false" to switch the item off.
    QTest::newRow("not false") << "enabled='not false'" << false;
}

void tst_VNATemplateEngine::enabledItems()
{
    QFETCH(QString, attributes);
    QFETCH(bool, page);

    engine->LoadConfig(device("<report><main/>" + mainItem + item("A", attributes) + "</report>"),
                       VNATemplateEngine::CONNECT);
    // A disabled item gives no page at all, rather than a page that is marked as off.
    QCOMPARE(pageIdds(), page ? QStringList({"MainTable", "A"}) : QStringList({"MainTable"}));
}

// The last main-table item gives the main page, which becomes active after every load and
// holds the localisation of all pages.
void tst_VNATemplateEngine::mainPageAndCombinedLocalization()
{
    // Two items carry the main-table name, as pages 0 and 2, with A as page 1 between them; the
    // later one wins, so 2 is expected below.
    const QString config = "<report><main/>" + mainItem + item("A")
        + "<item name_template='Main Table' version_template='1.0' idd='Second'/></report>";
    engine->LoadConfig(device(config), VNATemplateEngine::CONNECT);
    QCOMPARE(engine->getNumMainTemplate(), 2);
    QCOMPARE(engine->GetNumActiveTemplate(), 2);

    const QString main = "{\"ShortName\":\"Main\",\"FullName\":\"Main table\",\"Greeting\":\"Hello\"}";
    const QString sweep = "{\"ShortName\":\"Sweep\",\"FullName\":\"Sweep test\",\"Greeting\":\"Hi\"}";
    // The main page's text wraps the pages' own texts under their page numbers, including its own
    // at 2. The comparison is exact, so the tabs and line breaks count too.
    QCOMPARE(engine->getTemplates().at(2)->getLocalizationJson(),
             "{ \n\t0: " + main + ",\n\t1: " + sweep + ",\n\t2: " + main + " }");
    // An ordinary page keeps just its own text.
    QCOMPARE(engine->getTemplates().at(1)->getLocalizationJson(), sweep);

    // This configuration has two pages, so the active number 2 from the previous load would point
    // past the end; it must move to 1.
    engine->LoadConfig(device("<report><main/>" + item("A") + mainItem + "</report>"), VNATemplateEngine::CONNECT);
    QCOMPARE(engine->GetNumActiveTemplate(), 1);
}

// A disabled item before an enabled one: the page belongs to the enabled item, while the
// page index counts pages only.
void tst_VNATemplateEngine::pageIsBoundToItsItem()
{
    // Among the items Off is at position 1 and On at position 2, but On becomes page 1. The
    // points, 11 and 401, tell which item was really read.
    engine->LoadConfig(device("<report><main/>" + mainItem
                              + "<item name_template='Calc2' version_template='1.0' idd='Off' enabled='false'>"
                                "<config><points>11</points></config></item>"
                              + "<item name_template='Sweep' version_template='1.0' idd='On' key='Ports:1'>"
                                "<config><points>401</points></config></item></report>"),
                       VNATemplateEngine::CONNECT);
    QCOMPARE(pageIdds(), QStringList({"MainTable", "On"}));
    VNATemplate* page = engine->getTemplates().at(1);
    QCOMPARE(page->getIndex(), 1);
    QCOMPARE(page->getName(), QStringLiteral("Sweep"));
    QCOMPARE(page->getItem().attribute("idd"), QStringLiteral("On"));

    QDomElement root = engine->getConfigReport()->documentElement();
    QList<VNATemplate*> pages = engine->getTemplates();
    // The argument is a page number. Looking up the item at position 1 instead would find the
    // disabled one and give 11.
    const QVariantMap config = Helpers::GetConfig(1, root, pages).toMap().value("config").toMap();
    QCOMPARE(config.value("points"), QVariant(401));
}

void tst_VNATemplateEngine::everyLoadDetachesTheSocketErrorPath()
{
    MessageCatcher messages;
    SocketController socket;
    engine->setSocketController(&socket);
    QSignalSpy resets(&socket, &SocketController::signalResetWait);

    // Tuning twice in a row must still leave one handler; two would record slotShowError(lost)
    // twice and fail the comparison below.
    engine->tuningSocketController(true);
    engine->tuningSocketController(true);
    // The link reports from inside a page's wait: the failure is handled once the caller returned.
    emit socket.signalShowError("lost");
    // Straight after the signal nothing may be recorded yet. The call arrives with the event loop,
    // which the next line runs while it waits.
    QCOMPARE(engine->recordedCalls().filter("slotShowError"), QStringList());
    QTRY_COMPARE(engine->recordedCalls().filter("slotShowError"), QStringList{"slotShowError(lost)"});

    engine->clearRecordedCalls();
    resets.clear(); // the failure handling ended the wait too
    engine->LoadConfig(device("<report><main/>" + mainItem + "</report>"), VNATemplateEngine::CONNECT);
    // The load itself ends a running wait, and does so once.
    QCOMPARE(resets.size(), 1);
    emit socket.signalShowError("lost");
    // Runs the event loop long enough for a deferred call to arrive; without it the empty list
    // would prove nothing.
    QTest::qWait(20);
    QCOMPARE(engine->recordedCalls().filter("slotShowError"), QStringList());

    // The previous load cut the connection, so it has to be made again before the waveguide load
    // can be seen to cut it.
    engine->tuningSocketController(true);
    engine->LoadConfigForWaveguideDevice(VNADeviceInfo(), VNATemplateEngine::CONNECT);
    // The spy was not cleared in between: one reset from the first load and one from this one.
    QCOMPARE(resets.size(), 2);
    emit socket.signalShowError("lost");
    QTest::qWait(20);
    QCOMPARE(engine->recordedCalls().filter("slotShowError"), QStringList());
}

void tst_VNATemplateEngine::connectionCheck()
{
    // Without a socket controller the check passes.
    QVERIFY(engine->checkConnectionSuccessed()); // no analyzer link
    SocketController socket;
    engine->setSocketController(&socket);
    // A report opened for reading needs no analyzer, so the check passes although this controller
    // was never connected. With CONNECT the same controller fails it.
    engine->checkInitType(VNATemplateEngine::OPEN_REPORT_READ);
    QVERIFY(engine->checkConnectionSuccessed());
    engine->checkInitType(VNATemplateEngine::CONNECT);
    QVERIFY(!engine->checkConnectionSuccessed());
}

// The builder gets the waveguide's, the analyzer's and the waveguides file in this order and
// rewrites the first, which becomes the report; the analyzer's record stays the device.
void tst_VNATemplateEngine::waveguideConfiguration()
{
    // Not const, because the waveguide record stores a pointer to it; it has to live until the
    // waveguide load is done.
    VNADeviceInfo analyzer = device("<report><main/>" + mainItem + item("FromAnalyzer") + "</report>", "analyzer.xml");
    engine->LoadConfig(analyzer, VNATemplateEngine::CONNECT);
    engine->updateDeviceInfo(analyzer);

    // device() fills in the analyzer's model and serial number, so they are overwritten here to
    // tell the two records apart afterwards.
    VNADeviceInfo waveguide = device("<report><main/>" + mainItem + "</report>", "waveguide.xml");
    waveguide.model = "WR-90";
    waveguide.serialNumber = "WG7";
    waveguide.dataFolder = home.path() + "/wr90/";
    waveguide.connectedDevice = &analyzer;
    // This file is looked up under the home, not in the devices folder.
    writeFile(home.path() + "/Corvex/data/resource/waveguides_configuration.xml", "<waveguides/>");

    QStringList roots;
    // The builder keeps references to locals of this test, so it must not be called after the test
    // returns; init() replaces the engine before the next row.
    engine->setWaveguideConfigBuilder([&](VNADeviceInfo record, QDomDocument a, QDomDocument b, QDomDocument c) {
        // The layouts are noted before the change below, so the first one does not contain
        // Rewritten yet.
        roots << record.model << layoutOf(a.documentElement()) << layoutOf(b.documentElement())
              << c.documentElement().tagName();
        // A node belongs to the document that created it, and the one parsed here is temporary, so
        // a copy is imported into the first document before it is appended.
        a.documentElement().appendChild(a.importNode(parseXml(item("Rewritten")).documentElement(), true));
        return a;
    });
    engine->LoadConfigForWaveguideDevice(waveguide, VNATemplateEngine::CONNECT);

    QCOMPARE(roots, QStringList({"WR-90", "main item:MainTable", "main item:MainTable item:FromAnalyzer", "waveguides"}));
    // The pages come from the rewritten document: Rewritten is there, FromAnalyzer is not.
    QCOMPARE(pageIdds(), QStringList({"MainTable", "Rewritten"}));
    const VNADeviceInfo current = engine->GetDeviceInfo();
    QCOMPARE(current.model, QStringLiteral("ZN1103"));
    QCOMPARE(current.serialNumber, QStringLiteral("21000001"));
    QCOMPARE(current.address.getIP(), QStringLiteral("127.0.0.1"));
    QCOMPARE(current.address.getPort(), 5025);
    // The waveguide's model and data folder go into fields of their own, beside the analyzer's
    // data.
    QCOMPARE(current.waveguideDeviceModel, QStringLiteral("WR-90"));
    QCOMPARE(current.waveguideDataFolder, home.path() + "/wr90/");
    QCOMPARE(engine->getModeEngine(), int(EDIT));
    QVERIFY(engine->isConfigLoaded());
}

void tst_VNATemplateEngine::methodFilter_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("groups"); // groups ";"-separated: "title|name[key],name"
    QTest::addColumn<QString>("layout");

    // In the notation of the groups column, "|A" is one group with an empty title and one test A
    // without a key.
    QTest::newRow("absent key matches an entry without key")
        << item("A") << "|A" << "main item:A";
    // Name and key must both match. Here S11 meets S21, so the item stays in the document but is
    // switched off.
    QTest::newRow("same name, other key stays disabled")
        << item("A", "key='S11'") << "|A[S21]" << "main item:A(off)";
    // A titled group starts with a title spacer, and a splitter separates the groups. So First
    // gives title, A, B, then comes the splitter and C, and X, which no group lists, moves to the
    // end and is switched off.
    QTest::newRow("groups in order, unlisted items last")
        << item("X") + item("B") + item("A") + item("C")
        << "First|A,B;|C" << "main spacer:title item:A item:B spacer:splitter item:C item:X(off)";
    QTest::newRow("titled second group")
        << item("A") + item("B") << "|A;Second|B" << "main item:A spacer:splitter spacer:title item:B";
    // The first group takes B, so the second one, which lists A and B, is left with A.
    QTest::newRow("an item in two groups ends in the first")
        << item("A") + item("B") << "|B;|A,B" << "main item:B spacer:splitter item:A";
    // Without an idd the item cannot be matched, and it is removed instead of being switched off.
    QTest::newRow("item without idd is removed")
        << "<item name_template='Sweep'/>" + item("A") << "|A" << "main item:A";
    // The key tells the two A items apart, so both are matched and stay enabled. layoutOf does not
    // print keys, so both read "item:A".
    QTest::newRow("keyed entries")
        << item("A", "key='S11'") + item("A", "key='S21'") << "|A[S21],A[S11]" << "main item:A item:A";
}

void tst_VNATemplateEngine::methodFilter()
{
    QFETCH(QString, items);
    QFETCH(QString, groups);
    QFETCH(QString, layout);

    VerificationMethod method;
    for (const QString& text : groups.split(';')) {
        TestGroup group;
        // For "First|A,B" the title is First and the rest, "A,B", is split into tests.
        group.title = text.section('|', 0, 0);
        // "A[S21]" gives the name A and, with the closing bracket removed, the key S21; a plain
        // "A" gives an empty key.
        for (const QString& entry : text.section('|', 1).split(',', Qt::SkipEmptyParts))
            group.tests.append({entry.section('[', 0, 0), entry.section('[', 1).remove(']')});
        method.groups.append(group);
    }
    QDomDocument document = parseXml("<report><main/>" + items + "</report>");
    QDomElement root = document.documentElement();
    // The root is a handle into the document, so the changes made by the filter are also in what
    // is written out below.
    QVERIFY(engine->filterAndSortTemplatesInFile(root, method));
    QCOMPARE(layoutOf(root), layout);

    // The filtered document is well-formed XML.
    const QString xmllint = findXmllint();
    if (xmllint.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed (scripts/bootstrap installs libxml2-utils)");
    const QString path = home.path() + "/filtered.xml";
    writeFile(path, document.toByteArray(4));
    // With --noout the tool just parses the file, and it returns 0 if the XML is well-formed. A
    // tool that cannot be started gives a negative value, which fails here too.
    QCOMPARE(QProcess::execute(xmllint, {"--noout", path}), 0);
}

void tst_VNATemplateEngine::printMethodsData()
{
    QVector<Helpers::VNAPrintMode> methods(3);
    methods[0].mode = 0;
    methods[0].name = "BASE";
    methods[1].mode = 5;
    methods[1].name = "INSTR";
    methods[2].mode = 8;
    methods[2].name = "FACTORY_SHORT";
    // Two lists that run in parallel, names first and descriptions second. Three methods go in and
    // two come out: INSTR has no entry.
    const QPair<QStringList, QStringList> data = engine->findPrintMethodsData(methods);
    QCOMPARE(data.first, QStringList({"Base report", "Short factory certificate"}));
    QCOMPARE(data.second, QStringList({"The whole report", "One page"}));

    // A method with a further choice is refused and the document is left alone.
    VerificationMethod method;
    // One nested method is enough for the filter to refuse the whole method.
    method.subMethods.methods.append(VerificationMethod());
    QDomDocument document = parseXml("<report><main/>" + item("A") + "</report>");
    QDomElement root = document.documentElement();
    LogCapture log;
    QVERIFY(!engine->filterAndSortTemplatesInFile(root, method));
    QCOMPARE(layoutOf(root), QStringLiteral("main item:A"));
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList{"VNATemplateEngine::filterAndSortTemplatesInFile: submethods founded in method filter"});
}

// A missing configuration keeps the pages of the previous load, but the load has failed:
// nothing is started and nothing saved.
void tst_VNATemplateEngine::missingConfiguration()
{
    engine->LoadConfig(device("<report><main/>" + mainItem + item("A") + "</report>"), VNATemplateEngine::CONNECT);
    const QString path = folder() + "nothing.xml";
    // Gives the report a save path, so that the check at the end can show that the failed load
    // clears it.
    engine->setFullReportPath(home.path() + "/reports/new.orf");

    // Starts after the first load, so its log lines are not part of the comparison.
    LogCapture log;
    engine->LoadConfig(device(QString(), "nothing.xml"), VNATemplateEngine::CONNECT);
    const QList<ModalMessageWindow::Message> shown = ModalMessageWindow::takeRecorded();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Information"));
    QCOMPARE(shown[0].text, QStringLiteral("Config.orf is corrupted or miss"));
    QCOMPARE(log.messages(QtWarningMsg), QStringList{"VNATemplateEngine::LoadConfig(): File '" + path + "' not found!!!"});
    QCOMPARE(quitRequests, 1);
    QCOMPARE(pageIdds(), QStringList({"MainTable", "A"}));
    // The old pages are still there, so a page count above zero does not mean that the last load
    // succeeded.
    QVERIFY(!engine->isConfigLoaded());
    QVERIFY(!engine->LoadTemplate(nullptr));
    QCOMPARE(engine->getConfigReport()->getFullPath(), QString());
}

void tst_VNATemplateEngine::malformedConfigurationLeavesTheReportAlone_data()
{
    QTest::addColumn<QByteArray>("broken");
    QTest::newRow("tag mismatch") << "<report><main/>" + mainItem.toUtf8() + "<item name_template='Sweep'></report>";
    // Opens 100000 elements and closes none; it must be refused on the same path as a simple tag
    // mismatch.
    QTest::newRow("100000 nested elements") << "<report><main/>" + mainItem.toUtf8() + QByteArray("<a>").repeated(100000);
}

// A report that does not parse builds no page and is never written over: a start attempt
// afterwards and a save request leave it byte for byte as it was.
void tst_VNATemplateEngine::malformedConfigurationLeavesTheReportAlone()
{
    QFETCH(QByteArray, broken);
    engine->LoadConfig(device("<report><main/>" + mainItem + item("A") + "</report>"), VNATemplateEngine::CONNECT);
    const QString path = folder() + "report.orf";
    writeFile(path, broken);
    // The save path is the broken file itself, so a save that went through would change exactly
    // the bytes compared at the end.
    engine->setFullReportPath(path);

    QString error;
    int line = 0;
    int column = 0;
    // The expected message and position are taken from the loader's own check, so the comparisons
    // below do not depend on the parser's wording.
    QVERIFY(!Tools::XmlLoader::check(broken, true, &error, &line, &column));

    MessageCatcher messages;
    LogCapture log;
    engine->LoadConfig(device(QString(), "report.orf"), VNATemplateEngine::OPEN_REPORT);
    // A parse error is shown in a VNAMessageBox, unlike a missing file, whose message
    // missingConfiguration finds among the recorded windows.
    QCOMPARE(messages.shown, QStringList{QStringLiteral("Information|Load '%1' failed!<br>Line: %2, column: %3, msg: '%4'.")
                                             .arg(path).arg(line).arg(column).arg(error)});
    // The loader reports first and the engine second. The filter leaves out warnings from other
    // sources.
    QCOMPARE(log.messages(QtWarningMsg).filter(QRegularExpression("^(XmlLoader|VNATemplateEngine)")),
             QStringList({QStringLiteral("XmlLoader: %1 refused: line %2, column %3: %4").arg(path).arg(line).arg(column).arg(error),
                          QStringLiteral("VNATemplateEngine::LoadConfig(): XML ERROR: Line %1, column %2: %3")
                              .arg(line)
                              .arg(column)
                              .arg(error)}));
    QCOMPARE(quitRequests, 1);
    // Unlike after a missing file, the pages of the previous load are gone.
    QCOMPARE(engine->getCountTemplate(), 0);
    QVERIFY(engine->getConfigReport()->documentElement().isNull());

    QVERIFY(!engine->LoadTemplate(nullptr));
    engine->getConfigReport()->save();
    // Destroying the engine before reading the file also covers a write that might happen at its
    // end.
    engine.reset();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), broken);
}

void tst_VNATemplateEngine::configurationWithoutMainPage_data()
{
    QTest::addColumn<QString>("items");
    QTest::newRow("no page at all") << "";
    QTest::newRow("tests only") << item("A") + item("B");
}

// Without a main-table page there is nothing to start from: the operator is told and the
// indices point at no page that is not there.
void tst_VNATemplateEngine::configurationWithoutMainPage()
{
    QFETCH(QString, items);

    engine->LoadConfig(device("<report><main/>" + mainItem + item("A") + "</report>"), VNATemplateEngine::CONNECT);
    QCOMPARE(engine->getNumMainTemplate(), 0);
    // Moves the main page to 1, so that the 0 expected after the failed load shows a real reset
    // and not a leftover value.
    engine->LoadConfig(device("<report><main/>" + item("Z") + mainItem + "</report>"), VNATemplateEngine::CONNECT);
    QCOMPARE(engine->getNumMainTemplate(), 1);

    MessageCatcher messages;
    LogCapture log;
    const VNADeviceInfo info = device("<report><main/>" + items + "</report>");
    engine->LoadConfig(info, VNATemplateEngine::CONNECT);
    const QString text = "The configuration '" + info.getConfigPath() + "' has no main table page.";
    QCOMPARE(messages.shown, QStringList{"Information|" + text});
    QCOMPARE(log.messages(QtWarningMsg).filter("VNATemplateEngine"), QStringList{"VNATemplateEngine::LoadConfig(): " + text});
    QVERIFY(!engine->isConfigLoaded());
    QVERIFY(!engine->LoadTemplate(nullptr));
    // 0 is also a normal main page number, so isConfigLoaded() is what tells the two cases apart.
    QCOMPARE(engine->getNumMainTemplate(), 0);
    QCOMPARE(engine->GetNumActiveTemplate(), 0);
    // Here the operator is told but no quit is requested, in contrast to a missing or malformed
    // file.
    QCOMPARE(quitRequests, 0);
}

void tst_VNATemplateEngine::waveguideFileMissingOrMalformed_data()
{
    // A is the waveguide's own file, B the analyzer's and C the shared waveguides file, in the
    // order the builder receives them.
    QTest::addColumn<QString>("broken"); // A, B or C
    QTest::addColumn<bool>("missing");

    for (const char* file : {"A", "B", "C"}) {
        QTest::addRow("%s missing", file) << QString(file) << true;
        QTest::addRow("%s malformed", file) << QString(file) << false;
    }
}

void tst_VNATemplateEngine::waveguideFileMissingOrMalformed()
{
    QFETCH(QString, broken);
    QFETCH(bool, missing);

    const QString good = "<report><main/>" + mainItem + "</report>";
    const QString bad = "<report><main>";
    // A null string writes no file. For "B" and missing the analyzer's file is absent, for "B" and
    // malformed it holds the unclosed text, and otherwise it is good.
    VNADeviceInfo analyzer = device(broken == "B" ? (missing ? QString() : bad) : good, "analyzer.xml");
    VNADeviceInfo waveguide = device(broken == "A" ? (missing ? QString() : bad) : good, "waveguide.xml");
    waveguide.connectedDevice = &analyzer;
    const QString pathC = home.path() + "/Corvex/data/resource/waveguides_configuration.xml";
    // An earlier test may have left this file behind, since cleanup() clears just the devices
    // folder.
    QFile::remove(pathC);
    if (broken != "C" || !missing)
        writeFile(pathC, broken == "C" ? bad.toUtf8() : QByteArray("<waveguides/>"));

    // Gives the engine one page beforehand, which shows below whether the failure keeps or drops
    // the old pages.
    engine->LoadConfig(device(good, "previous.xml"), VNATemplateEngine::CONNECT);
    engine->setFullReportPath(home.path() + "/reports/wg.orf");
    int built = 0;
    engine->setWaveguideConfigBuilder([&built](VNADeviceInfo, QDomDocument a, QDomDocument, QDomDocument) {
        ++built;
        return a;
    });

    MessageCatcher messages;
    LogCapture log;
    engine->LoadConfigForWaveguideDevice(waveguide, VNATemplateEngine::CONNECT);
    // The builder must not run unless the three documents could be read.
    QCOMPARE(built, 0);
    QCOMPARE(quitRequests, 1);
    QVERIFY(!engine->isConfigLoaded());
    QCOMPARE(engine->getConfigReport()->getFullPath(), QString());
    if (missing) {
        QCOMPARE(ModalMessageWindow::takeRecorded().size(), 1);
        QCOMPARE(log.messages(QtWarningMsg),
                 QStringList{"VNATemplateEngine::LoadConfig(): Some file for waveguides was not found!!!"});
        QCOMPARE(engine->getCountTemplate(), 1); // the previous pages stay
    } else {
        QCOMPARE(messages.shown.size(), 1);
        // The filter picks the engine's own line, since the loader logs the refusal as well.
        QCOMPARE(log.messages(QtWarningMsg).filter("XML ERROR").size(), 1);
        QCOMPARE(engine->getCountTemplate(), 0);
    }
}

void tst_VNATemplateEngine::waveguideWithoutBandIsRefused_data()
{
    QTest::addColumn<QString>("entries"); // the WaveguidesRanges list of the waveguides file
    // The file has a range for WR62 alone, while the waveguide's model is WR90.
    QTest::newRow("waveguide not in the file") << "<WR62><start>12.4</start><stop>18</stop></WR62>";
    // The entry exists, but 12.4 to 8.2 is not a usable range, so it counts as no band.
    QTest::newRow("start above stop") << "<WR90><start>12.4</start><stop>8.2</stop></WR90>";
}

// With the real builder: a waveguide the file gives no band takes the missing-file path, names
// the waveguide in the log and builds no page.
void tst_VNATemplateEngine::waveguideWithoutBandIsRefused()
{
    QFETCH(QString, entries);
    const QString config = "<report><main><device_info><model>WR90</model></device_info></main>" + mainItem
        + "</report>";
    VNADeviceInfo analyzer = device(config, "analyzer.xml");
    VNADeviceInfo waveguide = device(config, "waveguide.xml");
    waveguide.model = "WR90";
    waveguide.connectedDevice = &analyzer;
    writeFile(home.path() + "/Corvex/data/resource/waveguides_configuration.xml",
              ("<waveguides><WaveguidesRanges>" + entries + "</WaveguidesRanges></waveguides>").toUtf8());
    // No builder set: the engine's own.
    LogCapture log;
    engine->LoadConfigForWaveguideDevice(waveguide, VNATemplateEngine::CONNECT);
    const QList<ModalMessageWindow::Message> shown = ModalMessageWindow::takeRecorded();
    QCOMPARE(shown.size(), 1);
    // The operator sees the same text as for a missing file; the log line is what names the
    // waveguide.
    QCOMPARE(shown.first().text, QStringLiteral("Config.orf is corrupted or miss"));
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList{"VNATemplateEngine::LoadConfig(): The waveguides file gives no band for the waveguide "
                         "'WR90'!"});
    QCOMPARE(quitRequests, 1);
    QVERIFY(!engine->isConfigLoaded());
    // No earlier load ran on this engine, so a count of zero means that the refused load built
    // nothing.
    QCOMPARE(engine->getCountTemplate(), 0);
}

void tst_VNATemplateEngine::malformedMaskStillBuildsThePage()
{
    LogCapture log;
    engine->LoadConfig(device("<report><main/>" + mainItem
                              + "<item name_template='Broken' version_template='1.0' idd='B'/></report>"),
                       VNATemplateEngine::CONNECT);
    // The page stays in the list although its mask could not be parsed; the problem shows up in
    // the log alone.
    QCOMPARE(pageIdds(), QStringList({"MainTable", "B"}));
    QCOMPARE(log.messages(QtWarningMsg).filter("Load mask config"),
             QStringList{"VNATemplate::initTemplateData: Load mask config(Broken): XML ERROR: Line 4, column 9: "
                         "Opening and ending tag mismatch."});
}

// A report that cannot be written is not lost silently: the operator sees why.
void tst_VNATemplateEngine::failedSaveIsShown()
{
    engine->LoadConfig(device("<report><main/>" + mainItem + "</report>"), VNATemplateEngine::CONNECT);
    // A plain file stands where the report's path needs a folder, so the save fails whatever
    // rights the user running the tests has.
    writeFile(home.path() + "/plain-file", "x");
    const QString path = home.path() + "/plain-file/report.orf";
    MessageCatcher messages;
    engine->setFullReportPath(path);
    engine->getConfigReport()->save();
    // Waits with the event loop running, because the message may appear after save() has returned.
    QTRY_COMPARE(messages.shown.size(), 1);
    // Just the start is compared, since the reason after the line break depends on the system.
    QVERIFY2(messages.shown[0].startsWith("Information|The report could not be saved to '" + path + "':<br>"),
             qPrintable(messages.shown[0]));
}

// Creates the QApplication that the message windows and MessageCatcher need. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_VNATemplateEngine)
#include "tst_VNATemplateEngine.moc"
