/*
 * Drives the template engine through the start of a report: choosing a method, loading pages,
 * filling general data, and reading and saving equipment lists. A test writes a small XML
 * configuration into a temporary home, has the engine load it, calls one engine entry point and
 * compares the report tree, the files on disk, the log or the dialogs shown. Calls that open modal
 * dialogs block until these close, so a DialogDriver must exist first and answers them from a
 * timer. The home folder is shared by the whole run, while init() builds a new engine for each
 * data row and cleanup() removes the files that could affect the next one.
 */
#include "ComplexList.h"
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "RecordingTemplateEngine.h"
#include "Settings.h"
#include "SocketController.h"
#include "TemporaryHome.h"
#include "TestFiles.h"
#include "VNAMessageBox.h"
#include "VNASelectMethod.h"
#include "VNATemplate.h"
#include "VNAWebView.h"
#include "XmlFixtures.h"
#include "XmlLoader.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <QWebFrame>
#include <QtTest>

#include <memory>

namespace {

// Answers the dialogs that open while it exists: the method dialogs with the next row of
// `rows` (-1 or no row left: cancel), message windows with their first button's role. Keeps
// what each dialog showed.
class DialogDriver
{
public:
    // The timer runs from construction on, so the driver has to be created before the call that
    // opens a dialog. The member is initialised from the parameter of the same name.
    explicit DialogDriver(QList<int> rows = {})
        : rows(rows)
    {
        // A modal dialog runs its own event loop, in which this timer goes on firing. Because it
        // repeats, one driver can answer several dialogs that open one after another within a
        // single engine call.
        timer.setInterval(5);
        // The lambda uses `this`, and the timer is a member, so the connection ends together with
        // the driver.
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start();
    }

    QStringList methodDialogs; // "title|row (hint)|row (hint)"
    QStringList messages;      // "title|text"

private:
    // Looks at the active modal widget on each tick. With no modal widget both casts give null and
    // the tick does nothing, so ticks before, between and after dialogs do no harm.
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<VNASelectMethod*>(modal)) {
            auto* list = dialog->findChild<QListWidget*>();
            const QString title = QStringLiteral("Verification Method Select");
            // The title is searched for among the dialog's labels, not in its window title. A
            // missing one is recorded as `<no title>`, so the comparison in the test fails
            // visibly.
            QStringList shown{labelTexts(dialog).contains(title) ? title : QStringLiteral("<no title>")};
            for (int row = 0; row < list->count(); ++row) {
                // The hint label follows the current row, so each row is selected in turn before
                // the labels are read. What remains without the title is that row's hint, as in
                // "Method one (Hint one)".
                list->setCurrentRow(row);
                QStringList hints = labelTexts(dialog);
                hints.removeAll(title);
                shown.append(QStringLiteral("%1 (%2)").arg(list->item(row)->text(), hints.join(',')));
            }
            // Recorded before the dialog is closed, so cancelled dialogs are counted as well.
            methodDialogs.append(shown.join('|'));
            // Each dialog uses up one answer: with {0, 1} the first dialog takes row 0 and the
            // second row 1, and a third would be cancelled.
            const int row = rows.isEmpty() ? -1 : rows.takeFirst();
            if (row < 0) {
                dialog->reject();
            } else {
                // The loop above left the last row selected, so the wanted row must be made
                // current again before accepting.
                list->setCurrentRow(row);
                dialog->accept();
            }
        } else if (auto* box = qobject_cast<VNAMessageBox*>(modal)) {
            messages.append(labelTexts(box).join('|'));
            box->done(0);
        }
    }

    // Collects the texts of nested labels too, skipping empty ones and those hidden within
    // `widget`. A text shown by two labels counts once, since the callers join the result into one
    // string for comparison.
    static QStringList labelTexts(QWidget* widget)
    {
        QStringList texts;
        for (QLabel* label : widget->findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->isVisibleTo(widget))
                texts.append(label->text());
        }
        texts.removeDuplicates();
        return texts;
    }

    // Answers still to be given, taken from the front by answer().
    QList<int> rows;
    QTimer timer;
};

// The arguments go into the XML unescaped, so they must already be valid there, and `name` and
// `idd` must not contain a single quote. The three-argument arg() replaces in one pass, so a "%1"
// inside `inside` would stay as it is.
QString item(const QString& name, const QString& idd, const QString& inside = QString())
{
    return QStringLiteral("<item name_template='%1' version_template='1.0' idd='%2'>%3</item>").arg(name, idd, inside);
}

// A chosen method has to list this page's idd among its tests, otherwise LoadTemplate() refuses to
// start; see chosenMethodWithoutMainPageStartsNothing().
const QString mainItem = item("Main Table", "MainTable");

// Two methods over a main page and two tests; `extra` goes into the element.
QString twoMethods(const QString& attributes = QString())
{
    // `attributes` lands inside the opening tag, for example must_rerun='True'. The names and
    // hints are localization keys: the dialog shows M1 as "Method one" and M1_HINT as "Hint one".
    return "<select_method " + attributes
        + "><method><name>M1</name><hint>M1_HINT</hint><tests>MainTable, A</tests></method>"
          "<method><name>M2</name><hint>M2_HINT</hint><tests title='T'>MainTable, B</tests>"
          "<options><options name='k'>v</options></options></method></select_method>";
}

// A file that cannot be opened reads as an empty string, so a comparison with a non-empty expected
// text also catches a missing file.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_VNATemplateEngineStart : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // Settings and the engine are handed raw pointers to this object. The members are destroyed in
    // reverse order, so the engine goes first, then the settings, then the core.
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RecordingTemplateEngine> engine;

    QString programFolder() const { return home.path() + "/bin"; }
    // Ends with a slash, unlike programFolder(), so that file names can be appended directly.
    QString deviceFolder() const { return programFolder() + "/devices/ZN1103/"; }
    QString resourceFolder() const { return home.path() + "/Corvex/data/resource/"; }
    QString reportPath() const { return home.path() + "/reports/report.orf"; }

    // QVERIFY leaves only the function it stands in. A failed write is recorded as a failure, but
    // the calling test goes on; the same holds for load().
    static void writeFile(const QString& path, const QByteArray& data) { QVERIFY(writeTestFile(path, data)); }

    // Plain values that tests later look for in the report: serial number 1234 and revision r5,
    // for instance, come back in certificate numbers such as "No-1234-r5-0042". Tests change their
    // own copy for special devices.
    VNADeviceInfo analyzer() const
    {
        VNADeviceInfo info;
        info.model = "ZN1103";
        info.displayedModel = "ZN1103";
        info.serialNumber = "1234";
        info.revision = "r5";
        info.softwareVersion = "23.1.0";
        info.connectorNames = QStringList{"N", "3.5mm"};
        info.address = AddressTCPIP("127.0.0.1", 5025);
        info.configFolder = deviceFolder();
        info.configFileName = "periodic.orf";
        info.dataFolder = deviceFolder();
        return info;
    }

    // Loads `root` (the children of the report element) for `info` as a new report.
    void load(const QString& root, VNATemplateEngine::TypeInitTemplateEngine type = VNATemplateEngine::CONNECT,
              VNADeviceInfo info = VNADeviceInfo())
    {
        // An empty model means the caller passed no device, so the standard analyzer is used.
        if (info.model.isEmpty())
            info = analyzer();
        // The wrapper supplies the single root element XML requires, so `root` may be several
        // sibling elements, such as `<main/>` followed by items.
        writeFile(info.getConfigPath(), ("<report>" + root + "</report>").toUtf8());
        engine->setFullReportPath(reportPath());
        engine->LoadConfig(info, type);
        QVERIFY(engine->isConfigLoaded());
    }

    // An indent of -1 adds no whitespace, so comparing the text before and after a call shows
    // changes in content, not in layout.
    QString reportText() const { return engine->getConfigReport()->document()->toString(-1); }
    QDomElement mainElement() const
    {
        return engine->getConfigReport()->documentElement().firstChildElement("main");
    }
    QString data(const QString& path) const
    {
        QDomElement element = mainElement();
        for (const QString& part : path.split('/'))
            element = element.firstChildElement(part);
        return element.isNull() ? QStringLiteral("<none>") : element.text();
    }
    QStringList pageIdds() const
    {
        QStringList idds;
        for (VNATemplate* page : engine->getTemplates())
            idds.append(page->getIdd());
        return idds;
    }
    // Returns the first page of that kind, or null if there is none. Callers use the result
    // without a check, so their configuration must contain an item of that kind.
    VNATemplate* pageOfKind(int kind) const
    {
        for (VNATemplate* page : engine->getTemplates()) {
            if (page->getType() == kind)
                return page;
        }
        return nullptr;
    }
    // The active page (after a load the main page) takes the equipment kind `kind`.
    void makeActivePageOfKind(int kind)
    {
        VNATemplate* page = engine->getTemplates().at(engine->GetNumActiveTemplate());
        // This is a copy: changing `kind` has no effect on the page until the copy is handed back
        // with setTemplateInfo().
        VNATemplateInfo info = page->getTemplateInfo();
        info.kind = kind;
        page->setTemplateInfo(info);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void methodSelect_data();
    void methodSelect();
    void methodSelectWithoutMethods_data();
    void methodSelectWithoutMethods();
    void loadTemplate_data();
    void loadTemplate();
    void chosenMethodWithoutMainPageStartsNothing();
    void generalData_data();
    void generalData();
    void compositeDevice();
    void viewRows_data();
    void viewRows();
    void equipmentPath_data();
    void equipmentPath();
    void loadDevice();
    void loadDeviceFiles_data();
    void loadDeviceFiles();
    void periodicListFailures_data();
    void periodicListFailures();
    void saveDevices_data();
    void saveDevices();
    void failedPeriodicSaveKeepsTheList();
    void equipmentKeys();
    void serialNumbers();
};

// These two folders are made once and stay for the whole run. The devices folder below the program
// folder is removed after each row, so it is not prepared here.
void tst_VNATemplateEngineStart::initTestCase()
{
    QVERIFY(home.isValid());
    QVERIFY(QDir().mkpath(programFolder()));
    QVERIFY(QDir().mkpath(resourceFolder()));
}

// Qt Test calls this before each data row; compositeDevice() also calls it directly to get a
// second fresh engine within one test.
void tst_VNATemplateEngineStart::init()
{
    // The old engine still points to the settings and the core that are replaced below, so it has
    // to go first.
    engine.reset();
    core = std::make_unique<Tools::LocalizationCore>();
    core->setLocalizationDirectory(TESSARA_TEST_DATA_DIR "/localization");
    settings = std::make_unique<Settings>(programFolder(), core.get());
    // The configuration name becomes part of file names and setting keys: "periodic" leads to
    // equipment_periodic.dev and to the counter under periodic/certificate.
    settings->setConfigName("periodic");
    settings->setBuildType("release");
    // The version and the user set here are expected back in the report by generalData().
    settings->setAppVesrion("2.1.0.7");
    settings->setUserInfo("Ivan Petrov", "Engineer");
    engine = std::make_unique<RecordingTemplateEngine>(nullptr, nullptr, settings.get());
    engine->setLocalizationCore(core.get());
    // An empty request, so a quit asked for by the engine does not end the test program.
    engine->setQuitRequest([] {});
}

// Runs after each data row, also after a failed one, so a row cannot leave a report, a device list
// or a counter to the next.
void tst_VNATemplateEngineStart::cleanup()
{
    engine.reset();
    QDir(home.path() + "/reports").removeRecursively();
    QDir(programFolder() + "/devices").removeRecursively();
    // generalData() stores a certificate counter here. Without the removal its "default counter"
    // row would find the number of an earlier row instead of the default 1.
    QSettings(settings->getSettingsFilePath(), QSettings::IniFormat).remove("periodic/certificate");
}

// Rows: the dialog answers ("-1": cancel), what the report then holds, and how many dialogs a
// second start of the rewritten report shows.
void tst_VNATemplateEngineStart::methodSelect_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("written"); // empty: the element is unchanged
    QTest::addColumn<QString>("layout");  // the items after the filter
    QTest::addColumn<int>("dialogsAgain");
    QTest::addColumn<QString>("firstDialog");

    // What the driver records for the two methods of twoMethods(): the title, then each localized
    // name with the hint shown while that row is selected.
    const QString top = "Verification Method Select|Method one (Hint one)|Method two (Hint two)";
    // Expected elements use double quotes because the comparison is with serialized XML, while the
    // input may use single quotes.
    const QString m1 = "<method><name>M1</name><hint>M1_HINT</hint><tests>MainTable, A</tests></method>";
    const QString m2 = "<method><name>M2</name><hint>M2_HINT</hint><tests title=\"T\">MainTable, B</tests><options>"
                       "<options name=\"k\">v</options></options></method>";
    // %1 takes the attributes of the nested element. The same text serves as input and, with the
    // normalized attribute, as the expected result.
    const QString subs = "<select_method %1><method><name>S1</name><hint>S1_HINT</hint><tests>MainTable, A</tests>"
                         "</method><method><name>S2</name><hint>S2_HINT</hint><tests>MainTable, B</tests></method>"
                         "</select_method>";

    // A single method leaves nothing to choose, so must_rerun has no effect and is dropped from
    // the written element. B is not among the method's tests, so its item stays in the report but
    // is switched off.
    QTest::newRow("one method, even with must_rerun: no dialog")
        << "<select_method must_rerun='true'><method><name>M1</name><hint>M1_HINT</hint><tests>MainTable, A</tests>"
           "</method></select_method>"
        << QList<int>() << true << 0 << "<select_method>" + m1 + "</select_method>" << "MainTable A B(off)" << 0
        << QString();
    // Answer 1 picks M2, which lists MainTable and B. Its tests title puts a title spacer in
    // front, and A moves behind the listed items as disabled. Only one method is left in the
    // report, so a second start asks nothing.
    QTest::newRow("second of two: only it remains")
        << twoMethods() << QList<int>{1} << true << 1 << "<select_method>" + m2 + "</select_method>"
        << "spacer:title MainTable B A(off)" << 0 << top;
    // The attribute is read whatever its case and written back as "true". Both methods stay in the
    // report, so the second start asks again although the layout already follows M1.
    QTest::newRow("must_rerun on the top level keeps every method")
        << twoMethods("must_rerun='True'") << QList<int>{0} << true << 1
        << "<select_method must_rerun=\"true\">" + m1 + m2 + "</select_method>" << "MainTable A B(off)" << 1 << top;
    // Answers 0 and 1 pick M1 and then S2. The nested element with S1 and S2 replaces the whole
    // outer one, so M2 is gone and the second start shows one dialog instead of two.
    QTest::newRow("must_rerun on the nested level keeps that level")
        << "<select_method><method><name>M1</name><hint>M1_HINT</hint>" + subs.arg("must_rerun='TRUE'") + "</method>"
               + m2 + "</select_method>"
        << QList<int>{0, 1} << true << 2 << subs.arg("must_rerun=\"true\"") << "MainTable B A(off)" << 1 << top;
    QTest::newRow("cancel on the first level")
        << twoMethods() << QList<int>{-1} << false << 1 << QString() << "MainTable A B" << 1 << top;
    // M1 is chosen first and the nested dialog is then cancelled. The first choice is not kept
    // either: the report is unchanged and the next start begins at the top level.
    QTest::newRow("cancel on the nested level")
        << "<select_method><method><name>M1</name><hint>M1_HINT</hint>" + subs.arg("") + "</method>" + m2
               + "</select_method>"
        << QList<int>{0, -1} << false << 2 << QString() << "MainTable A B" << 1 << top;
    // The only top method is passed over without a dialog, so the first dialog already lists S1
    // and S2, and the single answer 1 picks S2.
    QTest::newRow("single top method with sub-methods: the sub-methods are asked")
        << "<select_method><method><name>M1</name>" + subs.arg("") + "</method></select_method>" << QList<int>{1}
        << true << 1
        << "<select_method><method><name>S2</name><hint>S2_HINT</hint><tests>MainTable, B</tests></method>"
           "</select_method>"
        << "MainTable B A(off)" << 0 << "Verification Method Select|Sub one (Sub hint one)|Sub two (Sub hint two)";
    // Unlike a single method at the top, a single nested one gets its own dialog, hence two
    // dialogs. Afterwards it is the only method in the report, so the second start asks nothing.
    QTest::newRow("a nested single method is still shown")
        << "<select_method><method><name>M1</name><hint>M1_HINT</hint><select_method><method><name>S1</name>"
           "<hint>S1_HINT</hint><tests>MainTable, A</tests></method></select_method></method>" + m2 + "</select_method>"
        << QList<int>{0, 0} << true << 2
        << "<select_method><method><name>S1</name><hint>S1_HINT</hint><tests>MainTable, A</tests></method>"
           "</select_method>"
        << "MainTable A B(off)" << 0 << top;
}

void tst_VNATemplateEngineStart::methodSelect()
{
    QFETCH(QString, selection);
    QFETCH(QList<int>, answers);
    QFETCH(bool, result);
    QFETCH(int, dialogs);
    QFETCH(QString, written);
    QFETCH(QString, layout);
    QFETCH(int, dialogsAgain);
    QFETCH(QString, firstDialog);

    // The selection stands between two other elements so that the test can check where the
    // rewritten element ends up.
    load("<main><info/>" + selection + "<device_info/></main>" + mainItem + item("Sweep", "A") + item("Sweep", "B"));
    // QDomElement is a handle to a shared node, so changes methodSelect() makes to the tree are
    // visible through `root` afterwards.
    QDomElement root = engine->getConfigReport()->documentElement();
    const QString before = reportText();

    {
        // The inner block ends this driver before `again` is created. Two live drivers would
        // compete for the same dialog, and each would keep only part of the record.
        DialogDriver driver(answers);
        QCOMPARE(engine->methodSelect(nullptr, root), result);
        QCOMPARE(driver.methodDialogs.size(), dialogs);
        // value(0) gives an empty string when no dialog was shown, which matches the rows that
        // expect none.
        QCOMPARE(driver.methodDialogs.value(0), firstDialog);
    }
    if (written.isEmpty()) {
        // A cancelled choice must leave no trace: the tree is the same as before and no report
        // file has been written.
        QCOMPARE(reportText(), before);
        QVERIFY(!QFile::exists(reportPath()));
    } else {
        // The new element takes the old one's place among main's children.
        QStringList tags;
        for (QDomElement child = mainElement().firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            tags.append(child.tagName());
        QCOMPARE(tags, QStringList({"info", "select_method", "device_info"}));
        QCOMPARE(compactXml(mainElement().firstChildElement("select_method")), written);
        // Saved through the active page: the report on disk holds the rewritten element.
        QTRY_VERIFY(QFile::exists(reportPath()));
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument saved;
        QVERIFY(saved.setContent(&file));
        QCOMPARE(compactXml(saved.documentElement().firstChildElement("main").firstChildElement("select_method")),
                 written);
        // Lets a second XML parser judge the saved file, since the check above reads it with Qt,
        // as the test itself does. Without the tool this step is passed over, unless outside
        // checks are required.
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        if (!xmllint.isEmpty())
            QCOMPARE(QProcess::execute(xmllint, {"--noout", reportPath()}), 0);
        else if (outsideChecksRequired())
            QFAIL("xmllint is not installed (scripts/bootstrap installs libxml2-utils)");
    }
    // Writes the order of the report's children as one string, for example "spacer:title MainTable
    // B A(off)", so that order, spacers and disabled items are compared together.
    QStringList items;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == "spacer")
            items.append("spacer:" + child.attribute("type"));
        else if (child.tagName() == "item")
            items.append(child.attribute("idd") + (child.attribute("enabled") == "false" ? "(off)" : ""));
    }
    QCOMPARE(items.join(' '), layout);

    // This driver has no answers, so it cancels whatever opens. Only the number of dialogs matters
    // here, which is why the result of the call is not compared.
    DialogDriver again;
    engine->methodSelect(nullptr, root);
    QCOMPARE(again.methodDialogs.size(), dialogsAgain);
}

void tst_VNATemplateEngineStart::methodSelectWithoutMethods_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("info");
    // Two cases with separate log messages: the element is missing, or it is there but holds no
    // method.
    QTest::newRow("no select_method") << "<main/>" << "VNATemplateEngine::methodSelect: methods node not found in report.";
    QTest::newRow("no method") << "<main><select_method><choice/></select_method></main>"
                               << "VNATemplateEngine::methodSelect: methods not found in report.";
}

void tst_VNATemplateEngineStart::methodSelectWithoutMethods()
{
    QFETCH(QString, main);
    QFETCH(QString, info);
    load(main + mainItem);
    QDomElement root = engine->getConfigReport()->documentElement();
    const QString before = reportText();
    DialogDriver driver;
    LogCapture log;
    QVERIFY(!engine->methodSelect(nullptr, root));
    // Compares the complete list of info messages, so an additional one would fail the test too.
    QCOMPARE(log.messages(QtInfoMsg), QStringList{info});
    QCOMPARE(driver.methodDialogs.size(), 0);
    QCOMPARE(reportText(), before);
}

// Rows: the load kind, the method answers, whether a socket link stands.
void tst_VNATemplateEngineStart::loadTemplate_data()
{
    QTest::addColumn<QString>("selection");
    // The number of a TypeInitTemplateEngine value; the test casts it back when it loads the
    // configuration.
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<int>("errorPathCalls"); // slotShowError calls after the link reports an error
    QTest::addColumn<bool>("generalData");
    // Compared with the engine's mode and with that of each page: 0 after a normal start with a
    // link, 1 for a reopened report or a missing link, 3 for instructions.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("loads"); // the pages loaded, in order (not checked for rebuilt pages)

    const QStringList all{"MainTable", "A", "B"};
    // The pages are created with the main table in front but loaded with it at the end.
    const QStringList mainLast{"A", "B", "MainTable"};
    QTest::newRow("no method: no dialog, pages kept, error path detached")
        << QString() << 0 << QList<int>() << true << true << all << false << 0 << true << 0 << mainLast;
    // Choosing M2 leaves MainTable and B. The expected count of 1 shows both that the error path
    // is connected and that it is not connected twice, which would give 2. No loads are listed
    // because the signals are watched on the pages that get replaced.
    QTest::newRow("method chosen: pages rebuilt, error path connected once")
        << twoMethods() << 0 << QList<int>{1} << true << true << QStringList{"MainTable", "B"} << true << 1 << true << 0
        << QStringList();
    QTest::newRow("cancel: nothing starts") << twoMethods() << 0 << QList<int>{-1} << true << false << all << false
                                            << 0 << false << 0 << QStringList();
    // The report offers two methods, yet this load kind asks nothing and keeps the three pages.
    QTest::newRow("instructions: no dialog, general data written")
        << twoMethods() << 4 << QList<int>() << true << true << all << false << 0 << true << 3 << mainLast;
    QTest::newRow("reopened report: no general data") << QString() << 1 << QList<int>() << true << true << all
                                                      << false << 0 << false << 1 << mainLast;
    QTest::newRow("no analyzer link in edit mode: read mode")
        << QString() << 0 << QList<int>() << false << true << all << false << 0 << false << 1
        << QStringList{"MainTable", "A", "B", "MainTable"}; // the failure handling shows the main page first
}

void tst_VNATemplateEngineStart::loadTemplate()
{
    QFETCH(QString, selection);
    QFETCH(int, type);
    QFETCH(QList<int>, answers);
    QFETCH(bool, connected);
    QFETCH(bool, result);
    QFETCH(QStringList, pages);
    QFETCH(bool, rebuilt);
    QFETCH(int, errorPathCalls);
    QFETCH(bool, generalData);
    QFETCH(int, mode);
    QFETCH(QStringList, loads);

    // Takes the analyzer's place. Port 0 lets the system choose a free port, so test runs side by
    // side do not collide. Listening is enough for the connection to stand; the test sends no
    // replies.
    QTcpServer analyzerSoftware;
    QVERIFY(analyzerSoftware.listen(QHostAddress::LocalHost, 0));
    SocketController socket;
    if (connected)
        QVERIFY(socket.connectToHost(AddressTCPIP("127.0.0.1", analyzerSoftware.serverPort())));
    // Set in the unconnected row as well: the engine then has a controller, but one without a
    // link.
    engine->setSocketController(&socket);

    VNADeviceInfo info = analyzer();
    info.fOpenReport = type == VNATemplateEngine::OPEN_REPORT;
    load("<main><info><num_cert>No</num_cert></info>" + selection + "</main>" + mainItem + item("Sweep", "A")
             + item("Sweep", "B"),
         VNATemplateEngine::TypeInitTemplateEngine(type), info);
    // Keeps the list of page pointers from before the start. A different list afterwards means the
    // pages were built anew.
    const QList<VNATemplate*> built = engine->getTemplates();
    const QString before = reportText();

    QStringList loadOrder;
    // Connected before LoadTemplate(), because loading begins inside that call. The handlers
    // belong to the views of the pages built so far; pages created during the call are not
    // recorded.
    for (VNATemplate* page : built)
        connect(page->getWebView(), &QWebView::loadStarted, [&loadOrder, page] { loadOrder.append(page->getIdd()); });

    LogCapture log;
    DialogDriver driver(answers);
    QCOMPARE(engine->LoadTemplate(nullptr), result);

    QCOMPARE(pageIdds(), pages);
    QCOMPARE(engine->getTemplates() != built, rebuilt);
    QCOMPARE(engine->isTemplateLoaded(), result);
    QCOMPARE(engine->getModeEngine(), mode);
    // The configuration contains no date, so the element exists only if the general data was
    // written.
    QCOMPARE(data("info/date") != "<none>", generalData);
    QCOMPARE(loadOrder, loads);
    // After a cancelled start no page is loaded, so what remains to check is that the report did
    // not change.
    if (!result) {
        QCOMPARE(reportText(), before);
        return;
    }
    // Every page is loaded, the main page last; each page has the engine's mode.
    for (VNATemplate* page : engine->getTemplates()) {
        // Web pages finish loading in the event loop, after LoadTemplate() has returned, so this
        // check waits.
        QTRY_VERIFY(page->getWebView()->isLoaded());
        QCOMPARE(int(page->getMode()), mode);
    }
    QCOMPARE(log.messages(QtCriticalMsg).contains("CRITICAL_ERROR::ERROR load templ"), !connected);

    // Forgets calls recorded while loading, so that only those caused by the signal below are
    // counted.
    engine->clearRecordedCalls();
    emit socket.signalShowError("lost");
    // The failure handling runs after the call in which the link reported it.
    QCOMPARE(engine->recordedCalls().filter("slotShowError").size(), 0);
    // Delivers just the engine's queued slot calls, without running other events. Together with
    // the zero count above, this shows that the slot is called later and not inside the emit.
    QCoreApplication::sendPostedEvents(engine.get(), QEvent::MetaCall);
    QCOMPARE(engine->recordedCalls().filter("slotShowError").size(), errorPathCalls);
}

// A method that leaves out the main table cannot start: the operator is told, nothing loads.
void tst_VNATemplateEngineStart::chosenMethodWithoutMainPageStartsNothing()
{
    // Neither method lists MainTable, so whichever is chosen, the main page is left out.
    load("<main><select_method><method><name>M1</name><tests>A</tests></method><method><name>M2</name>"
         "<tests>B</tests></method></select_method></main>"
         + mainItem + item("Sweep", "A") + item("Sweep", "B"));
    DialogDriver driver({0});
    QVERIFY(!engine->LoadTemplate(nullptr));
    QCOMPARE(driver.messages, QStringList{"Information|The configuration '" + reportPath()
                                          + "' has no main table page."});
    QVERIFY(!engine->isTemplateLoaded());
    // The refusal also drops the loaded configuration, so the second LoadTemplate() fails as well
    // until a configuration is loaded again.
    QVERIFY(!engine->isConfigLoaded());
    QVERIFY(!engine->LoadTemplate(nullptr));
}

void tst_VNATemplateEngineStart::generalData_data()
{
    QTest::addColumn<QString>("numCert");
    QTest::addColumn<int>("counter"); // 0: none stored (the store's default 1)
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("global");

    // The number is built from the text in the report, serial number, revision and counter: "No",
    // 1234, r5 and 42 give "No-1234-r5-0042". The counter alone is stored as the global number.
    QTest::newRow("number extended") << "No" << 42 << false << "No-1234-r5-0042" << "0042";
    // Four digits are a minimum width, so 12345 is not cut.
    QTest::newRow("counter of five digits written whole") << "No" << 12345 << false << "No-1234-r5-12345" << "12345";
    QTest::newRow("default counter") << "K" << 0 << false << "K-1234-r5-0001" << "0001";
    // Without a starting text no number is built, and the element for the global number is not
    // added even though a counter is stored.
    QTest::newRow("empty number: none written") << "" << 42 << false << "" << "<none>";
    QTest::newRow("reopened report keeps its data") << "No" << 42 << true << "No" << "<none>";
}

void tst_VNATemplateEngineStart::generalData()
{
    QFETCH(QString, numCert);
    QFETCH(int, counter);
    QFETCH(bool, reopened);
    QFETCH(QString, number);
    QFETCH(QString, global);

    // Goes through a separate QSettings object on the same file. The temporary is destroyed at the
    // end of the statement, which writes the value to disk before the engine starts.
    if (counter)
        QSettings(settings->getSettingsFilePath(), QSettings::IniFormat).setValue("periodic/certificate/number", counter);
    VNADeviceInfo info = analyzer();
    info.fOpenReport = reopened;
    // The date already in the report tells the two cases apart: a new report overwrites it, a
    // reopened one keeps it.
    load("<main><info><num_cert>" + numCert + "</num_cert><date>01.01.2020</date></info></main>" + mainItem,
         VNATemplateEngine::CONNECT, info);
    QVERIFY(engine->LoadTemplate(nullptr));

    QCOMPARE(data("info/num_cert"), number);
    QCOMPARE(data("info/global_number_cert"), global);
    const QStringList fields{"info/date", "user/name", "user/function", "device_info/serial_number",
                             "device_info/com_version", "device_info/connectors", "info/release",
                             "info/tessara_version"};
    // Matches `fields` position by position, so both lists have to be changed together.
    const QStringList fresh{QDate::currentDate().toString("dd.MM.yyyy"), "Ivan Petrov", "Engineer", "1234", "23.1.0",
                            "N,3.5mm", "r5", "2.1.0.7"};
    QStringList values;
    for (const QString& field : fields)
        values.append(data(field));
    if (reopened) {
        QCOMPARE(values.first(), QString("01.01.2020"));
        // For a reopened report the seven fields after the date must be missing altogether, not
        // just empty.
        QCOMPARE(values.mid(1), QVector<QString>(fields.size() - 1, "<none>").toList());
    } else {
        QCOMPARE(values, fresh);
    }
}

// A composite device names its connected device and stores its component serial numbers;
// without a main element the components are not stored.
void tst_VNATemplateEngineStart::compositeDevice()
{
    // The device info stores only a pointer to this object, so it must live for as long as `info`
    // is in use.
    VNADeviceInfo module;
    module.model = "ACM2";
    module.displayedModel = "ACM 2";
    VNADeviceInfo info = analyzer();
    info.kind = 2;
    info.connectedDevice = &module;
    info.complexList.append(ComplexComponent("1", "EXT-1", "77"));
    // The second component has no serial number, so the comparison below also covers storing and
    // reading back an entry without one.
    info.complexList.append(ComplexComponent("2", "EXT-2"));
    load("<main><info/></main>" + mainItem, VNATemplateEngine::CONNECT, info);
    QVERIFY(engine->LoadTemplate(nullptr));
    // The displayed name goes into the report, "ACM 2", not the model "ACM2".
    QCOMPARE(data("device_info/connected_device"), QString("ACM 2"));
    QCOMPARE(ComplexList::fromElement(mainElement().lastChildElement()), info.complexList);
    QCOMPARE(mainElement().lastChildElement().tagName(), ComplexList::ElementName);

    // Replaces the engine, so the second part starts without the pages and the report of the
    // first.
    init();
    load("<first/>" + mainItem, VNATemplateEngine::CONNECT, info);
    LogCapture log;
    // The missing main element costs only the component list and a critical log entry; the start
    // itself still succeeds.
    QVERIFY(engine->LoadTemplate(nullptr));
    QVERIFY(log.messages(QtCriticalMsg)
                .contains("VNATemplateEngine::GenerateDataFromReport: Error saving complex info, main block not found."));
    QVERIFY(!reportText().contains(ComplexList::ElementName));
}

void tst_VNATemplateEngineStart::viewRows_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("rows");

    // A row reads "type:index:name". A page's index is its number among the pages, a spacer's is
    // its position in the whole list. The plain spacer is therefore "1:2:", being third in the
    // list, and the page after it is "0:1:Sweep", being the second page.
    QTest::newRow("spacers at 0 and 2")
        << "<spacer type='title'>PERIODIC_TITLE</spacer>" + mainItem + "<spacer/>" + item("Sweep", "A")
               + item("Sweep", "B")
        << "2:0:Periodic verification 0:0:Main 1:2: 0:1:Sweep 0:2:Sweep";
    QTest::newRow("no spacers") << mainItem + item("Sweep", "A") << "0:0:Main 0:1:Sweep";
    QTest::newRow("spacer last") << mainItem + "<spacer/>" << "0:0:Main 1:1:";
}

void tst_VNATemplateEngineStart::viewRows()
{
    QFETCH(QString, items);
    QFETCH(QString, rows);

    // Before a configuration is loaded both lists are empty, and asking for them is allowed.
    QCOMPARE(engine->getViewTemplates().size(), 0);
    QCOMPARE(engine->GetShotNamesTemplates(), QStringList());
    load("<main/>" + items);
    QStringList shown;
    for (const TemplateViewItem& row : engine->getViewTemplates())
        shown.append(QStringLiteral("%1:%2:%3").arg(row.type).arg(row.index).arg(row.name));
    QCOMPARE(shown.join(' '), rows);
    QCOMPARE(engine->GetShotNamesTemplates().size(), engine->getCountTemplate());
}

void tst_VNATemplateEngineStart::equipmentPath_data()
{
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("waveguideFolder");
    QTest::addColumn<QString>("path"); // relative to the program folder
    QTest::addColumn<bool>("allowed");

    QTest::newRow("analyzer") << "devices/ZN1103/" << "" << "devices/ZN1103/equipment_periodic.dev" << true;
    // When a waveguide is given, its folder takes the place of the analyzer's for the periodic
    // list.
    QTest::newRow("waveguide loaded") << "devices/ZN1103/" << "devices/WR90/" << "devices/WR90/equipment_periodic.dev"
                                      << true;
    QTest::newRow("outside the devices folder") << "reports/" << "" << "reports/equipment_periodic.dev" << false;
    // The text begins with the devices folder, but ".." leads back out of it. A plain comparison
    // of the beginning would accept this path.
    QTest::newRow("climbing out") << "devices/../" << "" << "devices/../equipment_periodic.dev" << false;
}

// The periodic list of the device folder; a folder outside the program's devices folder
// (which a reopened report could name) is neither read nor written.
void tst_VNATemplateEngineStart::equipmentPath()
{
    QFETCH(QString, dataFolder);
    QFETCH(QString, waveguideFolder);
    QFETCH(QString, path);
    QFETCH(bool, allowed);

    VNADeviceInfo info = analyzer();
    load("<main/>" + mainItem + item("Equipment Periodic", "Eq", "<initialization/>"), VNATemplateEngine::CONNECT,
         info);
    // Changed only after the load, so the configuration still comes from the normal device folder
    // and just the equipment path differs.
    info.dataFolder = programFolder() + "/" + dataFolder;
    if (!waveguideFolder.isEmpty()) {
        info.waveguideDeviceModel = "WR90";
        info.waveguideDataFolder = programFolder() + "/" + waveguideFolder;
    }
    engine->updateDeviceInfo(info);
    const QString file = programFolder() + "/" + path;
    // The path is reported for refused folders too, and with its ".." unresolved; the refusal
    // takes effect when the list is read or written.
    QCOMPARE(engine->getEquipmentPath(), file);

    const QString old = "<equipments><Osc1><type>t</type></Osc1></equipments>";
    writeFile(file, old.toUtf8());
    LogCapture log;
    engine->LoadDevice();
    // The rows below `<equipments>` in the file appear inside a `<table>` in the page's
    // initialization.
    QCOMPARE(compactXml(pageOfKind(VNATemplateInfo::EquipmentPeriodic)->getItem().firstChildElement("initialization")),
             allowed ? QString("<initialization><table><Osc1><type>t</type></Osc1></table></initialization>")
                     : QString("<initialization/>"));
    // Saved from a periodic page without a table: an empty list, or nothing where refused.
    makeActivePageOfKind(VNATemplateInfo::EquipmentPeriodic);
    // SaveDevices() works on the active page, here the main page given the periodic kind. Its item
    // has no table, so an allowed folder receives an empty list in place of the old one.
    engine->SaveDevices({});
    QCOMPARE(readText(file), allowed ? QString("<equipments/>\n") : old);
    // A refused folder gives two warnings, one from LoadDevice() and one from SaveDevices().
    QCOMPARE(log.messages(QtWarningMsg).filter("outside the devices folder").size(), allowed ? 0 : 2);
}

// Empty initialization gets the periodic list; a filled one and an item without one stay.
// Each page fills its own item, also behind a disabled item.
void tst_VNATemplateEngineStart::loadDevice()
{
    // The Cyrillic text and the XML comment are there to show that both reach the page unchanged.
    writeFile(deviceFolder() + "equipment_periodic.dev",
              "<equipments><Osc1><type>Осциллограф</type><serial>S1</serial></Osc1><!-- c --><Gen1/></equipments>");
    // The disabled item gets no page, so page 1 is E1 although E1 is the third item in the
    // document. Matching pages to items by position alone would fill the wrong item.
    load("<main/>" + mainItem
         + "<item name_template='Equipment Periodic' version_template='1.0' idd='Off' enabled='false'>"
           "<initialization/></item>"
         + item("Equipment Periodic", "E1", "<initialization/>")
         + item("Equipment Periodic", "E2", "<initialization><table><Kept/></table></initialization>")
         + item("Equipment Periodic", "E3"));
    QVERIFY(engine->LoadDevice());
    const QList<VNATemplate*> pages = engine->getTemplates();
    QCOMPARE(compactXml(pages.at(1)->getItem().firstChildElement()).remove('\n'),
             QString("<initialization><table><Osc1><type>Осциллограф</type><serial>S1</serial></Osc1><!-- c --><Gen1/>"
                     "</table></initialization>"));
    QCOMPARE(compactXml(pages.at(2)->getItem().firstChildElement()),
             QString("<initialization><table><Kept/></table></initialization>"));
    QVERIFY(pages.at(3)->getItem().firstChildElement().isNull());
    // Counts items in the document, including the disabled one, so index 1 is the item "Off".
    const QDomElement off = engine->getConfigReport()->documentElement().elementsByTagName("item").at(1).toElement();
    QCOMPARE(compactXml(off.firstChildElement()), QString("<initialization/>"));
}

// Rows: instruction mode; which file each equipment page's table comes from, and the
// general rows read.
void tst_VNATemplateEngineStart::loadDeviceFiles_data()
{
    QTest::addColumn<bool>("instruction");
    QTest::addColumn<QString>("tables"); // general page, periodic page, factory page
    QTest::addColumn<QString>("generalRows");

    QTest::newRow("report") << false << "general periodic factory" << "general";
    // Instruction mode replaces both the general and the periodic list with the instruction file;
    // the factory list stays as it is.
    QTest::newRow("instruction mode") << true << "instruction instruction factory" << "instruction";
}

void tst_VNATemplateEngineStart::loadDeviceFiles()
{
    QFETCH(bool, instruction);
    QFETCH(QString, tables);
    QFETCH(QString, generalRows);

    settings->setInstructionMode(instruction);
    // Each file carries its own name as the type of Dev, so the value found in a page tells which
    // file it was read from.
    for (const char* name : {"general", "instruction", "factory"})
        writeFile(resourceFolder() + "equipment_" + name + ".dev",
                  QStringLiteral("<devices><table><Dev><type>%1</type></Dev><Other><type>x</type></Other></table>"
                                 "</devices>").arg(name).toUtf8());
    writeFile(deviceFolder() + "equipment_periodic.dev", "<equipments><Dev><type>periodic</type></Dev></equipments>");
    const QString inside = "<config><key_dev_list>Dev</key_dev_list></config><initialization/>";
    load("<main/>" + mainItem + item("Equipment", "G", inside) + item("Equipment Periodic", "P", inside)
         + item("Equipment Factory", "F", inside));
    engine->LoadDevice();

    QStringList found;
    for (int kind : {VNATemplateInfo::Equipment, VNATemplateInfo::EquipmentPeriodic, VNATemplateInfo::EquipmentFactory})
        found.append(pageOfKind(kind)->GetData("initialization/table/Dev/type").toString());
    QCOMPARE(found.join(' '), tables);
    // Both rows of the general file are kept here, Dev and Other, although the pages' key list
    // names only Dev.
    QCOMPARE(engine->getEquipsInfo().size(), 2);
    QCOMPARE(engine->getEquipsInfo().first().type, generalRows);
    settings->setInstructionMode(false);
}

void tst_VNATemplateEngineStart::periodicListFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a folder stands where the file should be
    QTest::addColumn<bool>("message");

    // Opening a folder as a file fails whatever rights the test runs with, whereas removed read
    // permission would not stop an administrator account.
    QTest::newRow("unreadable") << QByteArray() << false;
    QTest::newRow("malformed") << QByteArray("<equipments><Osc1></equipments>") << true;
}

void tst_VNATemplateEngineStart::periodicListFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, message);

    const QString path = deviceFolder() + "equipment_periodic.dev";
    load("<main/>" + mainItem + item("Equipment Periodic", "E1", "<initialization/>"));
    if (content.isEmpty())
        QVERIFY(QDir().mkpath(path));
    else
        writeFile(path, content);

    QString error;
    int line = 0;
    int column = 0;
    // Gets the expected error text and position from the loader itself, so the test does not
    // depend on the parser's wording. The unreadable row does not use these values.
    Tools::XmlLoader::check(content, true, &error, &line, &column);
    // Needed for the malformed row: the engine reports the error in a modal window, and
    // LoadDevice() would wait there without a driver.
    DialogDriver driver;
    LogCapture log;
    // Either failure still returns true; it shows only in the log, in the message for malformed
    // content and in the initialization that stays empty.
    QVERIFY(engine->LoadDevice());
    if (message) {
        QCOMPARE(driver.messages, QStringList{QStringLiteral("Information|Load '%1' failed!<br>Line: %2, column: %3, "
                                                             "msg: '%4'.").arg(path).arg(line).arg(column).arg(error)});
        // Keeps just the engine's own warnings, so that one logged elsewhere during parsing does
        // not disturb the comparison.
        QCOMPARE(log.messages(QtWarningMsg).filter(QRegularExpression("^VNATemplateEngine")),
                 QStringList{QStringLiteral("VNATemplateEngine::LoadDevice(): XML ERROR: Line %1, column %2: %3")
                                 .arg(line).arg(column).arg(error)});
    } else {
        QCOMPARE(driver.messages, QStringList());
        QCOMPARE(log.messages(QtWarningMsg), QStringList{"VNATemplateEngine(): Error opening devices.Path: " + path});
    }
    QCOMPARE(compactXml(pageOfKind(VNATemplateInfo::EquipmentPeriodic)->getItem().firstChildElement()),
             QString("<initialization/>"));
}

// Rows: the active page's kind, its item's list; the file each kind writes and what it holds.
void tst_VNATemplateEngineStart::saveDevices_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("initialization");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected"); // the file's text; empty: the file is untouched

    // A periodic page saves the table of its own item, not the rows passed to SaveDevices(): the
    // passed Dev does not appear in the file. The list is written without an XML declaration.
    QTest::newRow("periodic rows")
        << int(VNATemplateInfo::EquipmentPeriodic)
        << "<initialization><table><Osc1><type>Осциллограф</type><desc>Описание</desc></Osc1><Gen1/></table>"
           "</initialization>"
        << "devices/ZN1103/equipment_periodic.dev"
        << "<equipments>\n    <Osc1>\n        <type>Осциллограф</type>\n        <desc>Описание</desc>\n    </Osc1>\n"
           "    <Gen1/>\n</equipments>\n";
    QTest::newRow("periodic without table") << int(VNATemplateInfo::EquipmentPeriodic) << "<initialization/>"
                                            << "devices/ZN1103/equipment_periodic.dev" << "<equipments/>\n";
    // Here the passed rows count: Dev changes from "old" to "new" in the resource file, which is
    // written with an XML declaration.
    QTest::newRow("general") << int(VNATemplateInfo::Equipment) << QString() << "../Corvex/data/resource/equipment_general.dev"
                             << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<devices>\n    <table>\n        <Dev>\n            <type>new</type>\n        </Dev>\n"
                                "    </table>\n</devices>\n";
    QTest::newRow("factory") << int(VNATemplateInfo::EquipmentFactory) << QString()
                             << "../Corvex/data/resource/equipment_factory.dev"
                             << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<devices>\n    <table>\n        <Dev>\n            <type>new</type>\n        </Dev>\n"
                                "    </table>\n</devices>\n";
    QTest::newRow("not an equipment page") << int(VNATemplateInfo::Test) << "<initialization/>"
                                           << "devices/ZN1103/equipment_periodic.dev" << QString();
}

void tst_VNATemplateEngineStart::saveDevices()
{
    QFETCH(int, kind);
    QFETCH(QString, initialization);
    QFETCH(QString, file);
    QFETCH(QString, expected);

    // The common starting content of the three files; finding it again afterwards means the file
    // was not written.
    const QByteArray old = "<devices><table><Dev><type>old</type></Dev></table></devices>";
    for (const char* name : {"general", "factory"})
        writeFile(resourceFolder() + "equipment_" + name + ".dev", old);
    writeFile(deviceFolder() + "equipment_periodic.dev", old);
    load("<main/>" + item("Main Table", "MainTable", initialization));
    makeActivePageOfKind(kind);

    // A page script passes the edited rows.
    VNAWebView* view = engine->getTemplates().first()->getWebView();
    // Calling through the page's script engine also covers the conversion of the nested JavaScript
    // array into the argument type, which a direct C++ call would bypass. The script runs
    // synchronously, so the file can be read on return.
    view->page()->mainFrame()->addToJavaScriptWindowObject("ENGINE", engine.get());
    view->page()->mainFrame()->evaluateJavaScript("ENGINE.SaveDevices([['Dev', 'new']]);");

    // Some rows start with "../" to get from the program folder to the resource folder;
    // cleanPath() resolves that.
    const QString path = QDir::cleanPath(programFolder() + "/" + file);
    QCOMPARE(readText(path), expected.isEmpty() ? QString::fromUtf8(old) : expected);
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    // The content has already been compared at this point, so without the tool just the check by a
    // second parser is lost.
    if (xmllint.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed (scripts/bootstrap installs libxml2-utils)");
    QCOMPARE(QProcess::execute(xmllint, {"--noout", path}), 0);
}

// A list that cannot be replaced stays as it was: the configuration's name makes the file's
// name as long as a name can be, so no temporary file can be made beside it.
void tst_VNATemplateEngineStart::failedPeriodicSaveKeepsTheList()
{
    // The fixed part "equipment_.dev" has 14 characters, which leaves 241 for the configuration
    // name and makes a file name of exactly 255.
    const QString config = QString(255 - QString("equipment_.dev").size(), 'c');
    settings->setConfigName(config);
    const QString path = deviceFolder() + "equipment_" + config + ".dev";
    const QByteArray old = "<equipments><Old/></equipments>";
    writeFile(path, old);
    // The page holds a row different from the one on disk, so a save that did go through would
    // show in the comparison.
    load("<main/>" + item("Main Table", "MainTable", "<initialization><table><New/></table></initialization>"));
    makeActivePageOfKind(VNATemplateInfo::EquipmentPeriodic);

    LogCapture log;
    engine->SaveDevices({});
    QCOMPARE(log.messages(QtWarningMsg).filter(QRegularExpression("^VNATemplateEngine")), QStringList{"VNATemplateEngine(): Error opening devices."});
    QCOMPARE(readText(path).toUtf8(), old);
    settings->setConfigName("periodic");
}

void tst_VNATemplateEngineStart::equipmentKeys()
{
    load("<main/>" + mainItem + item("Equipment Factory", "F", "<config><key_dev_list> a, ,b </key_dev_list></config>")
         + item("Equipment", "G", "<config><key_dev_list>c</key_dev_list></config>"));
    // The text " a, ,b " is split at the commas and each part trimmed. The blank middle part stays
    // as an empty key, and "c" from the other equipment page is not included.
    QCOMPARE(engine->GetEquipFromTemplates(), QStringList({"a", "", "b"}));

    // A second load on the same engine replaces the pages, so no equipment page is left and the
    // result is an empty list with a warning.
    load("<main/>" + mainItem + item("Sweep", "A"));
    LogCapture log;
    QCOMPARE(engine->GetEquipFromTemplates(), QStringList());
    QCOMPARE(log.messages(QtWarningMsg), QStringList{"VNATemplateEngine::GetEquipFromTemplates()::Equipment not found"});
}

void tst_VNATemplateEngineStart::serialNumbers()
{
    VNADeviceInfo info = analyzer();
    engine->updateDeviceInfo(info);
    // No report is loaded here: the device info alone is enough. Without components the map has no
    // "complex" entry at all.
    QCOMPARE(engine->getSerialNumbers(), QVariantMap({{"vna", "1234"}}));

    for (const char* port : {"1", "2", "3"})
        info.complexList.append(ComplexComponent(port, "EXT"));
    info.complexList.component(2).setSerialNumber("old");
    info.complexList.setSerialNumbersEditable(true);
    engine->updateDeviceInfo(info);
    // The numbers are assigned in component order. One number for three components sets the first
    // and empties the other two, so the earlier "old" does not survive.
    engine->setComplexSerialNumbers({"S1"});
    const QVariantMap complex{{"serial_numbers", QVariantMap{{"1", "S1"}, {"2", ""}, {"3", ""}}},
                              {"is_serial_numbers_editable", true}};
    QCOMPARE(engine->getSerialNumbers(), QVariantMap({{"vna", "1234"}, {"complex", complex}}));

    // With four numbers for three components the surplus "D" is ignored and no component is added.
    engine->setComplexSerialNumbers({"A", "B", "C", "D"});
    QCOMPARE(engine->getSerialNumbers().value("complex").toMap().value("serial_numbers").toMap(),
             QVariantMap({{"1", "A"}, {"2", "B"}, {"3", "C"}}));
}

// Creates the application object the widgets and web views need, then runs the test slots. The moc
// output is included below because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(tst_VNATemplateEngineStart)
#include "tst_VNATemplateEngineStart.moc"
