/*
 * Checks report pages from building to printing: which computation objects a page owns, which
 * document and script constants it loads for its mode, and how updates reach its page objects.
 * page() puts one item into the shared report and builds a VNATemplate on it, with the engine,
 * settings and localisation that init() makes afresh for each test. The page loads its text into a
 * web view with named host objects, and page scripts call back through them. initTestCase() first
 * tries the library's own computations, then replaces all five kinds by recording fakes that the
 * later tests rely on.
 */
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "VNABrannockThread.h"
#include "VNAComputationFactory.h"
#include "VNATemplateThreadAccTest.h"
#include "VNAConfig.h"
#include "VNAModel.h"
#include "VNAThreadModel.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAPlot.h"
#include "VNAWebView.h"
#include "XmlFixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

namespace {

// What happens to the computation objects, oldest first ("Remove live 2", "deleted plain 2").
QStringList& events()
{
    // A function-local list outlives the pages, so an object that is deleted after its page can
    // still record its end. init() empties it before each test.
    static QStringList list;
    return list;
}

// A computation object of one kind: the live one (the page's MODEL) or the plain one.
class FakeComputation : public QObject
{
    Q_OBJECT

public:
    // Role and kind form the name under which the object records its events, for example "live 2".
    // The device name is kept to show that the engine's device record reached the factory.
    FakeComputation(const QString& role, int kind, const QString& device)
        : name(QStringLiteral("%1 %2").arg(role).arg(kind))
        , device(device)
    {
    }
    ~FakeComputation() override { events().append("deleted " + name); }

    const QString name;
    const QString device;

public slots:
    // Records the call at once but leaves the deletion to the event loop, so "Remove live 2" and
    // "deleted live 2" appear at different times.
    void Remove()
    {
        events().append("Remove " + name);
        deleteLater();
    }

signals:
    void signalError(QString error);
    void signalUpdateModel(QString name_qt, QString plot_description);
    void signalEndUpdate();
};

// Converts to QObject* in the call, because QCOMPARE needs the same type on both sides and the
// host object list hands out plain QObject pointers.
QObject* object(QObject* o)
{
    return o;
}

// Runs the script in the page at once and returns the value of its last expression; no event loop
// is needed.
QVariant evaluate(VNAWebView* view, const QString& script)
{
    return view->page()->mainFrame()->evaluateJavaScript(script);
}

// A computation that publishes one plot to the page objects registered for it, in the
// order they registered, as the models do.
class PublishingModel : public QObject
{
    Q_OBJECT

public:
    // Three frequency points, which the data set later has to match with three values.
    PublishingModel() { plot.setFrequency({1.0e6, 2.0e6, 3.0e6}); }
    VNAPlot plot;

    // One notification per page object of a changed plot.
    void update()
    {
        // An unchanged plot sends nothing, so the data has to be set before update() for any page
        // object to be called.
        if (!plot.isChanged())
            return;
        for (int i = 0; i < plot.descriptionCount(); ++i)
            emit signalUpdateModel(QStringLiteral("plot"), plot.getDescription(i));
    }

public slots:
    void RegObserver(QString name_object_js) { plot.addDescription(name_object_js); }
    // A page object calls this from its Update(); reading the plot also lowers its updated flag. A
    // name other than "plot" gives an empty map.
    QVariantMap GetNewData(QString name) { return name == QLatin1String("plot") ? plot.Get() : QVariantMap(); }
    void Remove() { deleteLater(); }

signals:
    void signalError(QString error);
    void signalUpdateModel(QString name_qt, QString plot_description);
    void signalEndUpdate();
};

} // namespace

// Pages are built standalone here, beside an engine that holds only the mode, the device
// record and the VISA controller; the engine's own building of pages is tested with it.
class tst_VNATemplate : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    QString programFolder;
    QString instructionFolder;
    // The declaration order matters: the settings are built on the core and the engine on the
    // settings, and members are destroyed in reverse, so each one goes before what it was given.
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<VNATemplateEngine> engine;
    VNAConfig report;
    QString context;

    // Writes the script every fixture page loads first from its context folder.
    void writeLibrary(const QByteArray& script)
    {
        // The old script is replaced whole. QVERIFY returns from this helper alone, so after a
        // failed open the calling test still runs on.
        QFile file(context + "/lib.js");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
    }

    // A page built from `item` (the XML of one report item), as the engine builds it.
    std::unique_ptr<VNATemplate> page(const QString& item)
    {
        // The report is shared by the pages of a test, so a second call changes the document under
        // a page built earlier.
        report.setDocument(parseXml("<report><main/>" + item + "</report>"));
        auto built = std::make_unique<VNATemplate>(&report, engine.get(), nullptr, settings.get());
        // The localisation has to be there before Init(), which already puts the localised
        // instruction text into the page.
        built->setLocalizationCore(core.get());
        built->Init(0, context, report.documentElement().firstChildElement("item"));
        return built;
    }

private slots:
    // Qt Test runs the private slots in the order of their declaration, with init() before each
    // test and each data row. A slot ending in _data feeds the test of the same name.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void computationObjectsByKind_data();
    void computationObjectsByKind();
    void computationSignalsReachPageAndView();
    void destructionEndsTheComputation();
    void itemOutsideTheReport();
    void instruction_data();
    void instruction();
    void templateFolderInDebugMode_data();
    void templateFolderInDebugMode();
    void documentForEveryMode_data();
    void documentForEveryMode();
    void hostObjects();
    void scaleFollowsOnlyLivePages();
    void preludeConstants_data();
    void preludeConstants();
    void preludeTextsAreDeclaredWhole();
    void preludeAsNodeReadsIt();
    void showPageLoadsOnceAndInitialisesEachTime();
    void initialisationAfterALoadThatEndedAtOnce();
    void showWaitsForThePrintPage();
    void printViewGetsUpdates();
    void instructionFragment();
    void publishingRoad();

private:
    // Kept out of the slots section, since Qt Test would otherwise run it as a test of its own.
    void liveAccuracyPage(VNATemplate& built, int kind);
};

void tst_VNATemplate::initTestCase()
{
    QVERIFY(home.isValid());
    context = home.path() + "/context";
    QVERIFY(QDir().mkpath(context));
    writeLibrary("var library = true;");
    programFolder = home.path() + "/bin";
    instructionFolder = home.path() + "/Corvex/data/instruction_templates/";
    QVERIFY(QDir().mkpath(programFolder + "/templates/Sweep"));
    QVERIFY(QDir().mkpath(instructionFolder));
    QFile file(instructionFolder + "sweep.html");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The placeholder in double braces is filled from the localisation, where Greeting is "Hello",
    // giving "Hello operator, step 1".
    file.write("{{Greeting}} operator, step 1");
    file.close();
    // This file lies outside the instruction folder and serves as the target of the names that
    // have to be refused.
    QFile secret(home.path() + "/secret.txt");
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("not an instruction");
    secret.close();
    QVERIFY(QFile::link(home.path() + "/secret.txt", instructionFolder + "link.html"));
    // A link inside the templates folder whose target lies above it: the path looks acceptable
    // until the link is followed.
    QVERIFY(QFile::link(home.path(), programFolder + "/templates/outside"));

    // The general model is the library's own: a live model on its thread and a plain one.
    init();
    {
        // init() was called by hand above because Qt Test first calls it after initTestCase() has
        // returned, while page() already needs the engine and the settings.
        auto general = page("<item name_template='Calc1' version_template='1.0'/>");
        QVERIFY(qobject_cast<VNAThreadModel*>(general->getModelThread()));
        QVERIFY(qobject_cast<VNAModel*>(general->getPrintModel()));
        // The guarded pointer becomes null when the model is deleted. That happens some time after
        // the page is gone, so the check below waits instead of testing once.
        QPointer<QObject> live = general->getModelThread();
        general.reset();
        QTRY_VERIFY(!live);
    }
    // So are the accuracy tests: a wrapper whose test runs on its own thread, the plain test
    // in print views; the page's end frees the wrapper, its thread and its test.
    const QList<QPair<int, QPair<QString, QString>>> accuracyKinds = {
        {2, {"VNAThreadAccuracyTest", "AccuracyTest"}},
        {4, {"VNAThreadAccuracy210KX", "Accuracy210KX"}},
        {5, {"VNAThreadHighLowReflectionTest", "HighLowReflectionTest"}}};
    // Each of these kinds is built, run through a whole update in a page and then taken down.
    for (const auto& kind : accuracyKinds) {
        auto accuracy = page(QStringLiteral("<item name_template='Calc%1' version_template='1.0'/>").arg(kind.first));
        QObject* const wrapper = accuracy->getModelThread();
        QVERIFY(wrapper);
        // The class name is read from the meta object, which tells the real class of the object
        // behind the plain pointer.
        QCOMPARE(QString::fromLatin1(wrapper->metaObject()->className()), kind.second.first);
        QCOMPARE(QString::fromLatin1(accuracy->getPrintModel()->metaObject()->className()), kind.second.second);
        QPointer<QObject> live = wrapper;
        QVERIFY(qobject_cast<VNATemplateThreadAccTest*>(wrapper));
        QPointer<QObject> test = qobject_cast<VNATemplateThreadAccTest*>(wrapper)->modelObject();
        // The test object has to live on another thread than the page, or a long run would block
        // the user interface.
        QVERIFY(test && test->thread() != QThread::currentThread());
        // Taken while the test object exists; after the page is gone there is nothing left to ask
        // for its thread.
        QPointer<QThread> thread = test->thread();
        liveAccuracyPage(*accuracy, kind.first);
        // A failed check inside liveAccuracyPage() returns from that function alone, so the
        // failure has to be looked up here to stop this one too.
        if (QTest::currentTestFailed())
            return;
        accuracy.reset();
        QTRY_VERIFY(!live);
        // Waiting for the thread to go comes before the check of the test object, which must be
        // gone by then and therefore gets no waiting time of its own.
        QTRY_VERIFY(!thread);
        QVERIFY(!test);
    }

    // From here on the factory builds fakes for every kind, so the checks of the real models have
    // to stand above this loop. The functions take kind by value because they are called long
    // after the loop has ended.
    for (int kind = 1; kind <= 5; ++kind) {
        VNAComputationFactory::registerKind(
            kind,
            [kind](const VNADeviceInfo& device) { return new FakeComputation("live", kind, device.deviceName); },
            [kind](const VNADeviceInfo& device) { return new FakeComputation("plain", kind, device.deviceName); });
    }
}

// A page of an accuracy kind, live: its script sets the test up and asks for an update; the
// view has the page's object fetch each viewer the run announces, and the run's end saves
// the report.
void tst_VNATemplate::liveAccuracyPage(VNATemplate& built, int kind)
{
    // Shared by kinds 2 and 5, whose observed viewer is a reflection one; kind 4 sets bands
    // instead.
    const QString limit = "MODEL.setLimit('low_reflection', 0, [100, 300], [100, 300, 51, -10, 1000]);";
    // The script that prepares the run, by kind. Each one registers the page object 'view' for one
    // viewer before update() is called, as the results are announced to registered objects.
    const QMap<int, QString> setUp = {
        {2, "MODEL.setFrequency([100, 200, 300]); MODEL.init(2, 2, false, 1, 0, true, true, 1, 0);"
            "MODEL.regObserver('view', 'attenuation_reflection_mg');" + limit},
        {4, "MODEL.setFrequency([100, 200, 300]); MODEL.setCountPorts(2); MODEL.setDevice(5);"
            "MODEL.setDeviceType(2); MODEL.init(1, 1, 0); MODEL.regObserver('view', 'residual_directivity');"
            "MODEL.setResidualBands('ED', [100, 300]);"},
        {5, "MODEL.setFrequency([100, 200, 300]); MODEL.init(2, 2, false, 0, 1, 0, '[0,1]');"
            "MODEL.regObserver('view', 'attenuation_reflection_mg');" + limit}};
    const QString path = home.path() + QStringLiteral("/live%1.orf").arg(kind);
    // With a path set, the end of the run can write the report to disk; the file name carries the
    // kind, so each run has its own file.
    report.setFullPath(path);
    VNAJsObjectList objects;
    objects.addJsObject("MODEL", built.getModelThread());
    // The page object fetches the data during its own Update() and notes whether there was any,
    // giving entries such as "residual_directivity:true".
    built.getWebView()->loadHtml("<script>var fetched = [];"
                                 "var view = { Update: function (n) {"
                                 "  var data = MODEL.GetNewData(n); fetched.push(n + ':' + (data.data !== undefined)); } };"
                                 "</script>",
                                 QUrl(), &objects, true);
    QTRY_COMPARE(evaluate(built.getWebView(), "typeof MODEL").toString(), QStringLiteral("object"));
    // The file must not exist yet, or finding it after the run would prove nothing.
    QVERIFY(!QFile::exists(path));
    // The wrapper is known here as a plain QObject, so the signal has to be named by its text
    // signature.
    QSignalSpy ends(built.getModelThread(), SIGNAL(signalEndUpdate()));
    // An exception in the page would otherwise pass unnoticed, since evaluating a script reports
    // none. The script ends in an empty text when all went well and in the error text when not.
    const QString failure = evaluate(built.getWebView(), "try { " + setUp.value(kind)
                                         + "MODEL.update(); '' } catch (e) { String(e) }").toString();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QTRY_COMPARE(ends.count(), 1);
    const QString names = evaluate(built.getWebView(), "fetched.join()").toString();
    // Has to be the viewer that the setup script of this kind registered for.
    const QString viewer = kind == 4 ? "residual_directivity" : "attenuation_reflection_mg";
    QVERIFY2(names.split(',').contains(viewer + ":true"), qPrintable(names));
    QTRY_VERIFY(QFile::exists(path));
    // The report is shared with the later tests, and one of them expects a save without a path.
    report.clearFullPath();
}

void tst_VNATemplate::cleanupTestCase()
{
    // The waiting time belongs to the class, not to a page, so a short value set by a test would
    // outlast it.
    VNATemplate::setPrintReadyWaitTime(120000);
    for (int kind = 1; kind <= 5; ++kind)
        VNAComputationFactory::registerKind(kind, {}, {});
}

void tst_VNATemplate::init()
{
    events().clear();
    // The engine goes first because it holds a pointer to the settings, which are replaced two
    // lines below.
    engine.reset();
    core = std::make_unique<Tools::LocalizationCore>();
    settings = std::make_unique<Settings>(programFolder, core.get());
    engine = std::make_unique<VNATemplateEngine>(nullptr, nullptr, settings.get());
    VNADeviceInfo device;
    // The fakes take this name from the device record they are built with, and
    // computationObjectsByKind() compares it.
    device.deviceName = "ZN1103";
    engine->updateDeviceInfo(device);
    // The start type decides the mode of pages built afterwards: with CONNECT they begin in edit
    // mode, with OPEN_REPORT_READ in read mode.
    engine->checkInitType(VNATemplateEngine::CONNECT);
}

void tst_VNATemplate::computationObjectsByKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<QString>("shortName");

    // The digit in the template name is the computation kind. Kinds 0 and 9 have no factory, so
    // their pages must come out without computation objects.
    QTest::newRow("0: none") << "Calc0" << false << "Calc";
    // For kinds 1, 2 and 5 the short name takes in the item's key, so 'Ports:1' becomes "Calc.
    // Ports: 1"; the others show the bare name. getKey() gives "1" for each of them.
    QTest::newRow("1: general model") << "Calc1" << true << "Calc. Ports: 1";
    QTest::newRow("2: accuracy test") << "Calc2" << true << "Calc. Ports: 1";
    QTest::newRow("3: module accuracy") << "Calc3" << true << "Calc";
    QTest::newRow("4: two-port accuracy") << "Calc4" << true << "Calc";
    QTest::newRow("5: reflection test") << "Calc5" << true << "Calc. Ports: 1";
    QTest::newRow("9: none") << "Calc9" << false << "Calc";
}

void tst_VNATemplate::computationObjectsByKind()
{
    QFETCH(QString, name);
    QFETCH(bool, objects);
    QFETCH(QString, shortName);

    auto built = page(QStringLiteral("<item name_template='%1' version_template='1.0' idd='A' key='Ports:1'/>").arg(name));
    QCOMPARE(built->getShortName(), shortName);
    QCOMPARE(built->getKey(), QStringLiteral("1"));
    // A cast of a null pointer gives null, so the same two comparisons below cover pages with and
    // without objects.
    auto* live = qobject_cast<FakeComputation*>(built->getModelThread());
    auto* plain = qobject_cast<FakeComputation*>(built->getPrintModel());
    QCOMPARE(live != nullptr, objects);
    QCOMPARE(plain != nullptr, objects);
    if (objects) {
        // Cuts the kind off the template name: "Calc3" gives 3.
        const int kind = name.mid(4).toInt();
        QCOMPARE(live->name, QStringLiteral("live %1").arg(kind));
        QCOMPARE(plain->name, QStringLiteral("plain %1").arg(kind));
        QCOMPARE(live->device, QStringLiteral("ZN1103"));
    }
}

void tst_VNATemplate::computationSignalsReachPageAndView()
{
    auto built = page("<item name_template='Calc1' version_template='1.0' idd='A'/>");
    auto* live = qobject_cast<FakeComputation*>(built->getModelThread());
    QVERIFY(live);
    QSignalSpy errors(built.get(), &VNATemplate::signalError);

    emit live->signalError("out of range");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("out of range"));

    built->getWebView()->loadHtml("<script>var calls = []; var plotS11 = { Update: function (n) { calls.push(n); } };"
                                  "</script>",
                                  QUrl(), nullptr, true);
    // The second argument names the page object and the first is handed to its Update(). The
    // result is compared without waiting, so the call has to reach the page before the emit
    // returns.
    emit live->signalUpdateModel("plot_s11", "plotS11");
    QCOMPARE(evaluate(built->getWebView(), "calls.join()").toString(), QStringLiteral("plot_s11"));

    // The end of an update saves the report in edit mode: without a path the save only
    // reports that it has none.
    LogCapture log;
    // The missing path serves as a probe: the save gets as far as its error message, which shows
    // that it was attempted without writing a file.
    emit live->signalEndUpdate();
    QCOMPARE(log.count(QtCriticalMsg, "VNAConfig::save(): Full path not setted to config, xmlSaver are null"), 1);
    built->setMode(READ);
    emit live->signalEndUpdate();
    // Still the one message from edit mode, so the end of an update in read mode attempts no save.
    QCOMPARE(log.messages(QtCriticalMsg).size(), 1);
}

void tst_VNATemplate::destructionEndsTheComputation()
{
    auto built = page("<item name_template='Calc2' version_template='1.0' idd='A'/>");
    // The loader is watched through a guarded pointer because it must be deleted together with the
    // page, without any waiting.
    QPointer<VNALoadFile> loader = built->getLoadFile();
    QVERIFY(loader);
    built.reset();
    // The live object is asked to end itself through Remove(), while the plain one is deleted
    // directly. Both have happened when the page's destructor returns; the deletion of the live
    // one still waits for the event loop.
    QCOMPARE(events(), QStringList({"Remove live 2", "deleted plain 2"}));
    QVERIFY(!loader);
    // The live object deletes itself once its worker has finished.
    QTRY_COMPARE(events().size(), 3);
    QCOMPARE(events().last(), QStringLiteral("deleted live 2"));
}

// A page whose index addresses no item reads every attribute as empty.
void tst_VNATemplate::itemOutsideTheReport()
{
    report.setDocument(parseXml("<report><main/><item name_template='Sweep' version_template='1.0' idd='A'/></report>"));
    VNATemplate built(&report, engine.get(), nullptr, settings.get());
    built.setLocalizationCore(core.get());
    // The report has a single item, at index 0, so index 3 points past the end.
    built.Init(3, QString());
    QVERIFY(built.getItem().isNull());
    QCOMPARE(built.getName(), QString());
    // The version is kept with a prefix, so an empty attribute leaves "s_" and not an empty text.
    QCOMPARE(built.getTemplateInfo().version, QStringLiteral("s_"));
    QCOMPARE(built.getIdd(), QString());
    QCOMPARE(built.getKey(), QString());
    QCOMPARE(built.getTemplateInfo().instructionText, QString());
    QCOMPARE(built.getModelThread(), nullptr);
}

void tst_VNATemplate::instruction_data()
{
    // In the rows below %1 in the text stands for the instruction folder and %2 in the name for
    // the temporary home; instruction() fills in both.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");

    QTest::newRow("localised file text") << "sweep.html" << false << "Hello operator, step 1" << false;
    // In debug mode the page keeps the path of the file instead of its text.
    QTest::newRow("debug: the path") << "sweep.html" << true << "%1sweep.html" << false;
    QTest::newRow("no instruction") << "" << false << "" << false;
    // A name that stays inside the folder but has no file gives an empty text without a refusal,
    // unlike the rows after it.
    QTest::newRow("unreadable file") << "missing.html" << false << "" << false;
    QTest::newRow("up and out") << "../../secret.txt" << false << "" << true;
    QTest::newRow("debug: up and out") << "../../secret.txt" << true << "" << true;
    QTest::newRow("absolute path") << "%2/secret.txt" << false << "" << true;
    // Backslashes count as separators here, so this spelling is refused just like the one with
    // slashes.
    QTest::newRow("backslashes up and out") << "..\\..\\secret.txt" << false << "" << true;
    // The name itself stays in the folder; only following the link shows that the file is
    // elsewhere.
    QTest::newRow("link leading out") << "link.html" << false << "" << true;
}

void tst_VNATemplate::instruction()
{
    QFETCH(QString, name);
    QFETCH(bool, debug);
    QFETCH(QString, text);
    QFETCH(bool, refused);

    // Has to be set before the page is built, because Init() settles the instruction text.
    settings->setDebug(debug);
    name.replace("%2", home.path());
    // QString::arg() prints a warning when the text has no place marker, so it is called just for
    // the row that has one.
    if (text.contains("%1"))
        text = text.arg(programFolder + "/../Corvex/data/instruction_templates/");
    LogCapture log;
    auto built = page(QStringLiteral("<item name_template='Main Table' version_template='1.0' idd='A'>"
                                     "<instruction_name>%1</instruction_name></item>")
                          .arg(name));
    QCOMPARE(built->getTemplateInfo().instructionText, text);
    // The whole list of warnings is compared, so an accepted name must cause none and a refused
    // one exactly this message with the name as written.
    QCOMPARE(log.messages(QtWarningMsg),
             refused ? QStringList{"VNATemplate::Init(): instruction name refused: " + name} : QStringList());
}

void tst_VNATemplate::templateFolderInDebugMode_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("kept");

    QTest::newRow("below the program folder") << "templates/Sweep" << true << "templates/Sweep";
    // A folder need not exist to be accepted; what counts is where it would lie.
    QTest::newRow("not yet on disk") << "templates/New" << true << "templates/New";
    // Outside debug mode the entry is ignored without a message, even when it names a valid
    // folder.
    QTest::newRow("outside debug mode") << "templates/Sweep" << false << "";
    QTest::newRow("up and out") << "../outside" << true << "";
    QTest::newRow("absolute") << "/tmp" << true << "";
    QTest::newRow("link leading out") << "templates/outside" << true << "";
}

void tst_VNATemplate::templateFolderInDebugMode()
{
    QFETCH(QString, dir);
    QFETCH(bool, debug);
    QFETCH(QString, kept);

    settings->setDebug(debug);
    LogCapture log;
    auto built = page(QStringLiteral("<item name_template='Sweep' version_template='1.0'><dir>%1</dir></item>").arg(dir));
    QCOMPARE(built->getTemplateDir(), kept);
    // An empty result means a refusal in debug mode alone; otherwise no warning is expected.
    const bool refused = debug && kept.isEmpty();
    QCOMPARE(log.messages(QtWarningMsg),
             refused ? QStringList{"VNATemplate::Init(): template folder refused: " + dir} : QStringList());
}

void tst_VNATemplate::documentForEveryMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QString>("title"); // empty: nothing is loaded
    QTest::addColumn<int>("pageMode");  // qt_ModeAppSRP
    QTest::addColumn<int>("pagePrint"); // qt_PrintMode, -1 when undefined

    QTest::newRow("edit") << int(EDIT) << 0 << "edit" << 0 << 0;
    QTest::newRow("read") << int(READ) << 0 << "read" << 1 << 0;
    QTest::newRow("instruction") << int(INSTR) << 0 << "instruction" << 3 << 0;
    QTest::newRow("print 0") << int(PRINT) << 0 << "base print" << 2 << 0;
    // Print modes 1 to 3 share one document and the same qt_PrintMode of 1; what sets them apart
    // is tested with the prelude constants.
    for (int printMode : {1, 2, 3})
        QTest::addRow("print %d", printMode) << int(PRINT) << printMode << "maker certificate" << 2 << 1;
    // The numbers seen by the page differ from the print modes of the program: 4, 6 and 8 become
    // 2, 3 and 4.
    QTest::newRow("print 4") << int(PRINT) << 4 << "factory certificate" << 2 << 2;
    QTest::newRow("print 6") << int(PRINT) << 6 << "factory certificate" << 2 << 3;
    QTest::newRow("print 8") << int(PRINT) << 8 << "factory certificate" << 2 << 4;
    // Print mode 5 prints the instruction page, so the page sees mode 3, as in instruction mode,
    // and not the print mode 2.
    QTest::newRow("print 5") << int(PRINT) << 5 << "instruction" << 3 << 0;
    QTest::newRow("print 7") << int(PRINT) << 7 << "system certificate" << 2 << -1;
    // There is no text for 9 and -1; the last two columns are not read for these rows.
    QTest::newRow("print 9") << int(PRINT) << 9 << "" << 0 << 0;
    QTest::newRow("print -1") << int(PRINT) << -1 << "" << 0 << 0;
}

// The page text and the prelude for each page mode and print mode, loaded in the page's view.
void tst_VNATemplate::documentForEveryMode()
{
    QFETCH(int, mode);
    QFETCH(int, printMode);
    QFETCH(QString, title);
    QFETCH(int, pageMode);
    QFETCH(int, pagePrint);

    auto built = page("<item name_template='Main Table' version_template='1.0'/>");
    // Mode and print method have to be set before Load(), which picks the document by them.
    built->setMode(VNATemplateMode(mode));
    Helpers::VNAPrintMode method;
    method.mode = printMode;
    built->setPrintMethod(method);
    VNAWebView* view = built->getWebView();
    // The signal comes when a load clears the window object, which makes it a counter of loads.
    QSignalSpy loads(view, &VNAWebView::signalJSWinObjCleared);
    built->Load(engine.get());
    if (title.isEmpty()) {
        // No signal can announce that nothing will happen, so the test allows a short time in
        // which a load would show up.
        QTest::qWait(50);
        QCOMPARE(loads.size(), 0);
        return;
    }
    QTRY_VERIFY(view->isLoaded());
    QCOMPARE(view->title(), title);
    QCOMPARE(view->url(), QUrl::fromLocalFile(context + "/"));
    QCOMPARE(evaluate(view, "library").toBool(), true); // the context folder is the base
    QCOMPARE(evaluate(view, "qt_ModeAppSRP").toInt(), pageMode);
    // An undefined value would turn into 0 in toInt() and look like the base print, so it is
    // mapped to -1 first.
    QCOMPARE(evaluate(view, "qt_PrintMode === undefined ? -1 : qt_PrintMode").toInt(), pagePrint);
}

void tst_VNATemplate::hostObjects()
{
    const auto names = [](VNATemplate& built) { return built.getWebView()->jsObjects().names.join(' '); };
    VNAWebView printView;

    auto test = page("<item name_template='Calc1' version_template='1.0'/>");
    {
        LogCapture log;
        test->Load(engine.get());
        // The engine has no VISA controller yet, which Load() reports, and the two names that
        // depend on it are missing from the list below.
        QCOMPARE(log.messages(QtWarningMsg), QStringList{"VNATemplate::Load(): No Brannock"});
    }
    QCOMPARE(names(*test), QStringLiteral("CORE REPORT ENGINE MODEL LOAD_FILE POWER_METER SETTINGS"));
    const VNAJsObjectList& objects = test->getWebView()->jsObjects();
    // The name CORE is registered even though there is no object behind it here.
    QCOMPARE(objects.objectAt(0), nullptr);
    QCOMPARE(objects.objectAt(1), object(test.get()));
    QCOMPARE(objects.objectAt(2), object(engine.get()));
    QCOMPARE(objects.objectAt(3), test->getModelThread());
    QCOMPARE(objects.objectAt(4), object(test->getLoadFile()));
    QCOMPARE(objects.objectAt(5), object(test->getPowerMeter()));
    QCOMPARE(objects.objectAt(6), object(settings.get()));

    VNABrannockThread controller;
    engine->setBrannock(&controller);
    auto main = page("<item name_template='Main Table' version_template='1.0'/>");
    {
        LogCapture log;
        main->Load(engine.get());
        QCOMPARE(log.messages(QtDebugMsg).filter(QRegularExpression("Brannock loaded|spectrum analyzer")),
                 QStringList({"VNATemplate::Load(): Brannock loaded", "VNATemplate::Load(): Setting spectrum analyzer"}));
    }
    QCOMPARE(names(*main), QStringLiteral("CORE REPORT ENGINE LOAD_FILE POWER_METER SETTINGS DEV_CONTROLLER SPEC_AN"));
    QCOMPARE(main->getWebView()->jsObjects().objectAt(6), object(&controller));
    // The spectrum analyzer is not handed over separately: it is taken from the controller, so
    // both names come and go together. This page has no MODEL, which moves the later positions up
    // by one.
    QCOMPARE(main->getWebView()->jsObjects().objectAt(7), object(controller.getSpectrumAnalyzer()));

    // Print views never get the VISA controller, and their MODEL is the plain object.
    VNATemplate::setPrintReadyWaitTime(10);
    Helpers::VNAPrintMode method;
    // The calc page is given a base print text of its own, because Show() loads nothing for a
    // print mode without one and would then hand over no objects.
    VNATemplateInfo printable = test->getTemplateInfo();
    printable.basePrintPage = "<title>calc print</title>";
    test->setTemplateInfo(printable);
    test->Show(&printView, engine.get(), method);
    QCOMPARE(printView.jsObjects().names.join(' '), QStringLiteral("CORE REPORT ENGINE MODEL LOAD_FILE POWER_METER SETTINGS"));
    QCOMPARE(printView.jsObjects().objectAt(3), test->getPrintModel());
    // A print view that shows one page after another hands each page its own objects.
    main->Show(&printView, engine.get(), method);
    QCOMPARE(printView.jsObjects().names.join(' '), QStringLiteral("CORE REPORT ENGINE LOAD_FILE POWER_METER SETTINGS"));
    QCOMPARE(printView.jsObjects().objectAt(1), object(main.get()));

    // The controller is a local object, so the engine has to let go of it and the page using it
    // has to end before it is shut down.
    engine->setBrannock(nullptr);
    main.reset();
    controller.remove();
}

void tst_VNATemplate::scaleFollowsOnlyLivePages()
{
    auto built = page("<item name_template='Main Table' version_template='1.0'/>");
    for (VNATemplateMode mode : {EDIT, READ, PRINT, INSTR}) {
        built->setMode(mode);
        // The factor is put back for each mode, or the 1.4 set in edit mode would still be there
        // when print mode is checked.
        built->getWebView()->setZoomFactor(1.0);
        built->changeWebViewScale(1.4);
        QVERIFY(qAbs(built->getWebView()->zoomFactor() - (mode == EDIT || mode == READ ? 1.4 : 1.0)) < 1e-6);
    }
}

void tst_VNATemplate::preludeConstants_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("printView");
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QString>("columnMu"); // main/column_mu_enable; "-" when missing
    QTest::addColumn<QString>("constants"); // modeApp printMode mu columnMu suffix

    QTest::newRow("live edit page") << int(EDIT) << false << 0 << "true" << "0 0 true true ''";
    QTest::newRow("live read page") << int(READ) << false << 0 << "-" << "1 0 true false ''";
    QTest::newRow("instruction page") << int(INSTR) << true << 5 << "true" << "3 0 true true '_inverse'";
    // Building for a print view outweighs the page's own mode: an edit page gives mode 2 here, and
    // with print mode 5 it gives the instruction's mode 3 and image suffix.
    QTest::newRow("print view, base") << int(EDIT) << true << 0 << "true" << "2 0 true true ''";
    QTest::newRow("print view, instruction") << int(EDIT) << true << 5 << "-" << "3 0 true false '_inverse'";
    // The short maker certificate turns the uncertainty off but leaves the column constant as the
    // report has it; print mode 3 differs from it in having the uncertainty on.
    QTest::newRow("maker certificate, short") << int(PRINT) << true << 1 << "true" << "2 1 false true ''";
    QTest::newRow("maker certificate, uncertainty") << int(PRINT) << true << 3 << "true" << "2 1 true true ''";
    QTest::newRow("factory certificate") << int(PRINT) << true << 4 << "true" << "2 2 true true ''";
    // The report asks for the column, yet this print mode switches it off.
    QTest::newRow("repair certificate: no column") << int(PRINT) << true << 6 << "true" << "2 3 true false ''";
    QTest::newRow("system certificate: undefined") << int(PRINT) << true << 7 << "true" << "2 undefined false true ''";
    QTest::newRow("short factory certificate") << int(PRINT) << true << 8 << "true" << "2 4 true true ''";
    // The report's text is compared without regard to letter case, but it has to be the word
    // itself: "1" does not count as true.
    QTest::newRow("TRUE in capitals") << int(EDIT) << false << 0 << "TRUE" << "0 0 true true ''";
    QTest::newRow("1 is not true") << int(EDIT) << false << 0 << "1" << "0 0 true false ''";
}

// The prelude evaluated in a page declares the constants of the page's mode and print mode.
void tst_VNATemplate::preludeConstants()
{
    QFETCH(int, mode);
    QFETCH(bool, printView);
    QFETCH(int, printMode);
    QFETCH(QString, columnMu);
    QFETCH(QString, constants);

    // For "-" the element is left out altogether, which is a different case from an element
    // holding some other text.
    report.setDocument(parseXml(QStringLiteral("<report><main>%1</main>"
                                               "<item name_template='Main Table' version_template='1.0'/></report>")
                                    .arg(columnMu == "-" ? QString() : "<column_mu_enable>" + columnMu
                                                                           + "</column_mu_enable>")));
    VNATemplate built(&report, engine.get(), nullptr, settings.get());
    built.setLocalizationCore(core.get());
    built.Init(0, context);
    built.setMode(VNATemplateMode(mode));
    VNAWebView view;
    view.loadHtml(built.buildScriptPrelude(printView, printMode), QUrl(), nullptr, true);
    // Each value is turned into text before joining, since join() would write undefined as
    // nothing. The quotes make an empty suffix visible as ''.
    QCOMPARE(evaluate(&view, "[qt_ModeAppSRP, qt_PrintMode, qt_MU_Enabled, qt_Column_MU_Enabled, "
                             "\"'\" + qt_img_path_suffix + \"'\"].map(String).join(' ')")
                 .toString(),
             constants);
    // Stays 0 in all rows, including the one for the read page.
    QCOMPARE(evaluate(&view, "qt_ReadMode").toInt(), 0);
}

// Texts from the report and the localisation are declared as they are, whatever they hold.
void tst_VNATemplate::preludeTextsAreDeclaredWhole()
{
    // Holds whatever could end a script text early: both kinds of quotes, a backslash, a closing
    // script tag, line breaks and U+2028, which older script engines treat as a line break.
    const QString device = "Z\"N'1\\1</script><script>var injected = 1;</script>\n\r\u2028x";
    QDomDocument document = parseXml("<report><main><localization_standart>EN</localization_standart>"
                                     "<device_info><device/></device_info></main>"
                                     "<item name_template='Sweep'/><item name_template='Sweep'/>"
                                     "<item name_template='Main Table' version_template='1.0'/></report>");
    // Added as a text node and not within the XML text, where the markup would need escaping and
    // the parser would change the line breaks.
    document.documentElement().firstChildElement("main").firstChildElement("device_info").firstChildElement("device")
        .appendChild(document.createTextNode(device));
    report.setDocument(document);
    engine->setLocalizationCore(core.get());
    VNATemplate built(&report, engine.get(), nullptr, settings.get());
    built.setLocalizationCore(core.get());
    built.Init(2, context);
    // The markers look like those of QString::arg(); filling in the prelude one value after
    // another would replace them.
    built.setLocalizationJson("{\"Percent\":\"%1 of %18\"}");

    VNAWebView view;
    // The second script reads a constant of the first one, so it also shows that the prelude ended
    // where it should and ran without an error.
    view.loadHtml(built.buildScriptPrelude(false, 0) + "<script>var after = qt_fDebug;</script>", QUrl(), nullptr, true);
    QCOMPARE(evaluate(&view, "qt_id").toInt(), 2);
    QCOMPARE(evaluate(&view, "qt_LocalizationF === EN").toBool(), true);
    QCOMPARE(evaluate(&view, "qt_CurrentDevice").toString(), device.trimmed());
    // The script inside the device name must have remained part of the text.
    QCOMPARE(evaluate(&view, "typeof injected").toString(), QStringLiteral("undefined"));
    QCOMPARE(evaluate(&view, "qt_LOCALIZATION.Percent").toString(), QStringLiteral("%1 of %18"));
    QCOMPARE(evaluate(&view, "after").toBool(), false);
    QCOMPARE(evaluate(&view, "JSON.stringify(qt_SHARED_LOCALIZATION)").toString(), QStringLiteral("{}"));
}

// Node, an outside script engine, reads the same constants and tables from the prelude.
void tst_VNATemplate::preludeAsNodeReadsIt()
{
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("node is not installed (scripts/bootstrap installs nodejs)");

    report.setDocument(parseXml("<report><main><localization_standart>RU</localization_standart>"
                                "<device_info><device>ZN1103</device></device_info></main>"
                                "<item name_template='Main Table' version_template='1.0'/></report>"));
    // Debug mode is visible in the prelude as qt_fDebug, which is expected to be true below.
    settings->setDebug(true);
    QDir().mkpath(home.path() + "/bin/localization");
    QFile table(home.path() + "/bin/localization/local_js_en.local");
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("[js]\nOK = OK\n");
    table.close();
    // The directory has to be known before the prelude is built, because the shared table is
    // written into it as qt_SHARED_LOCALIZATION.
    core->setLocalizationDirectory(home.path() + "/bin/localization");
    engine->setLocalizationCore(core.get());
    VNATemplate built(&report, engine.get(), nullptr, settings.get());
    built.setLocalizationCore(core.get());
    built.Init(0, context);
    built.setMode(EDIT);
    QString script = built.buildScriptPrelude(false, 0);
    // Node takes bare script text, so the surrounding tags are removed.
    script.remove("<script type='text/javascript'>").remove("</script>");
    // Naming a constant that the prelude does not declare throws an error in Node, which then
    // shows up in the error output checked below.
    script += "\nconsole.log(JSON.stringify({EN, RU, qt_Device, qt_TypeTest, qt_TypeViewer, qt_VNATemplateMode, "
              "qt_VNATemplateSave, qt_ModeAppSRP, qt_LocalizationF, qt_id, qt_LOCALIZATION, qt_Buttons, "
              "qt_CurrentDevice, qt_FileInfo, qt_VNAReadMode, qt_VNAPrintMode, qt_ReadMode, qt_PrintMode, "
              "qt_Column_MU_Enabled, qt_MU_Enabled, qt_SHARED_LOCALIZATION, qt_fDebug, qt_img_path_suffix}));";
    QProcess process;
    // The script is passed as one argument without a shell, so it needs no quoting.
    process.start(node, {"-e", script});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    const QJsonObject read = QJsonDocument::fromJson(process.readAllStandardOutput()).object();

    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "EN": "EN", "RU": "RU",
        "qt_Device": {"D_NONE": 0, "KX1100": 1, "KX4040": 2, "KX6020": 3, "QM4040": 4, "QM6020": 5,
            "Marlow210": 6, "Marlow610": 7, "Marlow620": 8, "VR40": 9, "VR110": 10, "VRP4": 11, "VRP50": 12,
            "VRP150": 13, "ZN1107": 14, "ZN1118": 15, "ZN2118": 16},
        "qt_TypeTest": {"T_NONE": 0, "UncorrectedParameters": 1, "TCMaPAT": 2, "Example": 3,
            "AccuracyMeasurement": 4, "AccuracyMeasurementNoUncorrected": 5},
        "qt_TypeViewer": {"PLOT": 0, "TableResult": 1},
        "qt_VNATemplateMode": {"EDIT": 0, "READ": 1, "PRINT": 2, "INSTR": 3},
        "qt_VNATemplateSave": {"SAVE": true, "NO_SAVE": false},
        "qt_ModeAppSRP": 0, "qt_LocalizationF": "RU", "qt_id": 0,
        "qt_LOCALIZATION": {"ShortName": "Main", "FullName": "Main table", "Greeting": "Hello"},
        "qt_Buttons": {"NONE": 0, "OK": 1024, "YES": 16384, "NO": 65536, "CANCEL": 4194304},
        "qt_CurrentDevice": "ZN1103",
        "qt_FileInfo": {"Type_file": {"TXT": 0, "SnP": 1, "CTI": 2, "ODSF": 3},
            "Freq_units": {"Hz": 1, "KHz": 2, "MHz": 3, "GHz": 4}, "Format": {"DB": 0, "MA": 1, "RI": 2},
            "Type_freq_ODSF": {"FREQ_SF": 0, "FREQ_P": 1},
            "Type_data_ODSF": {"CAL_KIT": 2, "ADAPTER": 3, "UNC_ATT": 4, "LINE_ACT_UNC": 5, "LINE_ACT_UNC_KX": 6,
                "UNC_SHORT": 7}},
        "qt_VNAReadMode": {"BASE_READ": 0, "CERT_READ": 1},
        "qt_VNAPrintMode": {"BASE_PRINT": 0, "HALVERN_CERT_PRINT": 1, "FACTORY_CERT_PRINT": 2,
            "REPAIR_CERT_PRINT": 3, "FACTORY_CERT_SHORT_PRINT": 4},
        "qt_ReadMode": 0, "qt_PrintMode": 0, "qt_Column_MU_Enabled": false, "qt_MU_Enabled": true,
        "qt_SHARED_LOCALIZATION": {"OK": "OK"}, "qt_fDebug": true, "qt_img_path_suffix": ""
    })").object();
    // A slip in the text above would parse into an empty object, and the loop would then compare
    // nothing.
    QVERIFY(!expected.isEmpty());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(read.value(it.key()) == it.value(), qPrintable(it.key()));
    // The loop finds a wrong or absent constant by name; comparing the keys also catches one that
    // was printed but is not expected.
    QCOMPARE(read.keys(), expected.keys());
}

// Shown twice in edit mode, the page loads once (the engine's load) and initialises each time;
// a mode change loads the page of the new mode once.
void tst_VNATemplate::showPageLoadsOnceAndInitialisesEachTime()
{
    // The counter starts at 0 with each load, so reaching 2 shows that both initialisations ran in
    // the same loaded page.
    writeLibrary("var inits = 0; function initialization() { inits++; }");
    auto built = page("<item name_template='Main Table' version_template='1.0'/>");
    VNAWebView* view = built->getWebView();
    QSignalSpy loads(view, &VNAWebView::signalJSWinObjCleared);
    QCOMPARE(built->getMode(), EDIT);

    built->Load(engine.get()); // the engine loads every page when the report starts
    built->showPage(engine.get());
    QTRY_COMPARE(evaluate(view, "inits").toInt(), 1);
    built->showPage(engine.get());
    QTRY_COMPARE(evaluate(view, "inits").toInt(), 2);
    QCOMPARE(loads.size(), 1);
    QVERIFY(view->isVisible());

    built->setMode(READ);
    built->showPage(engine.get());
    QTRY_COMPARE(view->title(), QStringLiteral("read"));
    built->showPage(engine.get());
    // Leaves time for an unwanted third load to happen before the loads are counted: one for edit
    // mode and one for read mode.
    QTest::qWait(50);
    QCOMPARE(loads.size(), 2);
    QCOMPARE(evaluate(view, "inits").toInt(), 0); // the read page never initialises
    // The script file is shared by all pages of the test class, and other tests expect the
    // variable library in it.
    writeLibrary("var library = true;");
}

// A page without outside files can finish loading inside the call that starts it, before
// showPage looks; its initialisation must run all the same, with the host objects there.
void tst_VNATemplate::initialisationAfterALoadThatEndedAtOnce()
{
    auto built = page("<item name_template='Main Table' version_template='1.0'/>");
    VNATemplateInfo info = built->getTemplateInfo();
    // The text refers to no outside file. Each initialisation notes the type of REPORT at that
    // moment, so "object" proves that the host objects were in place by then.
    info.editPage = "<script>var inits = []; function initialization() { inits.push(typeof REPORT); }</script>";
    built->setTemplateInfo(info);
    built->Load(engine.get());
    built->showPage(engine.get());
    QTRY_COMPARE(evaluate(built->getWebView(), "inits.join()").toString(), QStringLiteral("object"));
}

void tst_VNATemplate::showWaitsForThePrintPage()
{
    VNATemplate::setPrintReadyWaitTime(3000);
    // The page reports itself ready 300 ms after loading, well within the limit of 3000 ms set
    // above.
    writeLibrary("setTimeout(function () { REPORT.setPrintReady(); }, 300);");
    auto built = page("<item name_template='Main Table' version_template='1.0'/>");
    VNAWebView view;
    Helpers::VNAPrintMode method;
    QElapsedTimer clock;
    clock.start();
    built->Show(&view, engine.get(), method);
    QVERIFY(built->isPrintReady());
    // The lower bound shows that Show() waited for the page, the upper one that it went on when
    // the page was ready and did not use up the whole limit.
    QVERIFY2(clock.elapsed() >= 300 && clock.elapsed() < 2800, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(view.title(), QStringLiteral("base print"));

    // A page that never declares itself ready: the next Show starts unready, gives up and says so.
    VNATemplate::setPrintReadyWaitTime(400);
    writeLibrary("var library = true;");
    LogCapture log;
    clock.restart();
    built->Show(&view, engine.get(), method);
    QVERIFY(!built->isPrintReady());
    // The lower bound is a little under the limit of 400 ms to allow for coarse timers.
    QVERIFY2(clock.elapsed() >= 350 && clock.elapsed() < 2800, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(log.count(QtWarningMsg, "VNATemplate::Show: the page 'Main Table' was not ready after 400 ms; it is used "
                                     "as loaded"),
             1);

    // A print mode the page has no text for costs no wait: nothing is loaded.
    VNATemplate::setPrintReadyWaitTime(3000);
    method.mode = 9;
    // The title marks the old content of the view; it is still there after Show(), so nothing was
    // loaded over it.
    view.setHtml("<title>before</title>");
    QTRY_COMPARE(view.title(), QStringLiteral("before"));
    clock.restart();
    built->Show(&view, engine.get(), method);
    // Far below the limit of 3000 ms, so Show() returned without waiting.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!built->hasPrintDocument(9));
    QVERIFY(built->hasPrintDocument(0));
    QCOMPARE(view.title(), QStringLiteral("before"));
    QCOMPARE(log.count(QtWarningMsg, "VNATemplate::Show: the page 'Main Table' has no print layout for print mode 9"), 1);
}

// The plain computation object of a print view reaches the view's page objects.
void tst_VNATemplate::printViewGetsUpdates()
{
    VNATemplate::setPrintReadyWaitTime(10);
    auto built = page("<item name_template='Calc2' version_template='1.0'/>");
    auto* plain = qobject_cast<FakeComputation*>(built->getPrintModel());
    QVERIFY(plain);
    VNAWebView view;
    Helpers::VNAPrintMode method;
    built->Show(&view, engine.get(), method);
    // The page objects are put in after the load, since the print text of this fixture has none of
    // its own.
    evaluate(&view, "var calls = []; var D = { Update: function (n) { calls.push(n); } };");
    emit plain->signalUpdateModel("table_result", "D");
    // Unlike the live page, the print view gets its update through the event loop, so right after
    // the emit nothing has arrived.
    QCOMPARE(evaluate(&view, "calls.length").toInt(), 0); // queued
    QTRY_COMPARE(evaluate(&view, "calls.join()").toString(), QStringLiteral("table_result"));
    built->Show(&view, engine.get(), method); // a second Show adds no second connection
    evaluate(&view, "var calls = []; var D = { Update: function (n) { calls.push(n); } };");
    emit plain->signalUpdateModel("again", "D");
    // With a second connection the text would be "again,again".
    QTRY_COMPARE(evaluate(&view, "calls.join()").toString(), QStringLiteral("again"));
}

void tst_VNATemplate::instructionFragment()
{
    // Set before the page is built, because the page takes its starting mode from the engine at
    // that point.
    engine->checkInitType(VNATemplateEngine::OPEN_REPORT_READ);
    auto built = page("<item name_template='Main Table' version_template='1.0'>"
                      "<instruction_name>sweep.html</instruction_name></item>");
    QCOMPARE(built->getMode(), READ);
    // A page that has not been loaded in edit mode has no fragment to show yet.
    QCOMPARE(built->getInstructionHtml(), QString());

    built->setMode(EDIT);
    built->Load(engine.get());
    QCOMPARE(built->getInstructionHtml(), QStringLiteral("<div id=\"instruction\" style=\"\">steps</div>"));
    built->setMode(READ);
    // The fragment was taken from the edit page and is kept when the mode changes.
    QCOMPARE(built->getInstructionHtml(), QStringLiteral("<div id=\"instruction\" style=\"\">steps</div>"));

    // Without an instruction nothing is looked for.
    built = page("<item name_template='Main Table' version_template='1.0'/>");
    // The engine still opens pages in read mode, so the new page has to be switched as well.
    built->setMode(EDIT);
    built->Load(engine.get());
    QCOMPARE(built->getInstructionHtml(), QString());
}

// The road from a computation to its page: one notification per page object, in the order the
// page objects registered; each fetches the plot through MODEL and gets what the plot holds.
void tst_VNATemplate::publishingRoad()
{
    // The page ends the model itself, so the test holds it through a guarded pointer that the
    // factory function fills in.
    QPointer<PublishingModel> model;
    VNAComputationFactory::registerKind(
        3, [&model](const VNADeviceInfo&) { return model = new PublishingModel; },
        [](const VNADeviceInfo&) { return new PublishingModel; });
    // While loading, the script registers two page objects. The second has a dotted name, which
    // has to be found as the member a of plots. Each Update() fetches the data through MODEL and
    // notes its own name with it.
    writeLibrary("var received = [];"
                 "function observer(name) {"
                 "  return { Update: function (n) { received.push([name, JSON.stringify(MODEL.GetNewData(n))]); } };"
                 "}"
                 "var plotB = observer('plotB'); var plots = { a: observer('plots.a') };"
                 "MODEL.RegObserver('plotB'); MODEL.RegObserver('plots.a');");
    auto built = page("<item name_template='Calc3' version_template='1.0'/>");
    QVERIFY(model);
    VNATemplateInfo info = built->getTemplateInfo();
    info.editPage = "<script src='lib.js'></script>";
    built->setTemplateInfo(info);
    built->Load(engine.get());
    // The registrations come from the page's script, so they are complete only once the load has
    // run it; data set before that would find no one to notify.
    QTRY_COMPARE(model->plot.descriptionCount(), 2);

    model->plot.setData(0, {-1.5, -2.0, -2.5});
    QVERIFY(model->plot.isChanged());
    model->update();
    // Checked right after update(), so the page objects must have been called and have fetched the
    // plot within that call.
    QVERIFY(!model->plot.isUpdated()); // the fetches lowered the flag

    const QVariantList received = evaluate(built->getWebView(), "received").toList();
    QCOMPARE(received.size(), 2);
    // Turned into a JSON object because the page hands its copy back as JSON text; the plot still
    // gives the same content when read again.
    const QJsonObject expected = QJsonObject::fromVariantMap(model->plot.Get());
    QVERIFY(expected.contains("freq"));
    QCOMPARE(received.at(0).toList().at(0).toString(), QStringLiteral("plotB"));
    QCOMPARE(received.at(1).toList().at(0).toString(), QStringLiteral("plots.a"));
    for (const QVariant& call : received)
        QCOMPARE(QJsonDocument::fromJson(call.toList().at(1).toString().toUtf8()).object(), expected);
    writeLibrary("var library = true;");
    // The factory function above refers to a local variable of this test, so it must not stay
    // registered after the end; the fakes take its place again.
    VNAComputationFactory::registerKind(3, [](const VNADeviceInfo& device) {
        return new FakeComputation("live", 3, device.deviceName); },
        [](const VNADeviceInfo& device) { return new FakeComputation("plain", 3, device.deviceName); });
}

// Web views are widgets and need an application object, which this macro creates.
QTEST_MAIN(tst_VNATemplate)
#include "tst_VNATemplate.moc"
