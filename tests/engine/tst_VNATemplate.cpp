#include "LocalizationCore.h"
#include "LogCapture.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "VNABrannockThread.h"
#include "VNAComputationFactory.h"
#include "VNAConfig.h"
#include "VNAModel.h"
#include "VNAThreadModel.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"
#include "XmlFixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// What happens to the computation objects, oldest first ("Remove live 2", "deleted plain 2").
QStringList& events()
{
    static QStringList list;
    return list;
}

// A computation object of one kind: the live one (the page's MODEL) or the plain one.
class FakeComputation : public QObject
{
    Q_OBJECT

public:
    FakeComputation(const QString& role, int kind, const QString& device)
        : name(QStringLiteral("%1 %2").arg(role).arg(kind))
        , device(device)
    {
    }
    ~FakeComputation() override { events().append("deleted " + name); }

    const QString name;
    const QString device;

public slots:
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

QObject* object(QObject* o)
{
    return o;
}

} // namespace

// Pages are built standalone here, beside an engine that holds only the mode, the device
// record and the VISA controller; the engine's own building of pages is tested with it.
class tst_VNATemplate : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    QString programFolder;
    QString instructionFolder;
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<VNATemplateEngine> engine;
    VNAConfig report;

    // A page built from `item` (the XML of one report item), as the engine builds it.
    std::unique_ptr<VNATemplate> page(const QString& item)
    {
        report.setDocument(parseXml("<report><main/>" + item + "</report>"));
        auto built = std::make_unique<VNATemplate>(&report, engine.get(), nullptr, settings.get());
        built->setLocalizationCore(core.get());
        built->Init(0, home.path() + "/context",
                    report.documentElement().firstChildElement("item"));
        return built;
    }

private slots:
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
};

void tst_VNATemplate::initTestCase()
{
    QVERIFY(home.isValid());
    programFolder = home.path() + "/bin";
    instructionFolder = home.path() + "/Corvex/data/instruction_templates/";
    QVERIFY(QDir().mkpath(programFolder + "/templates/Sweep"));
    QVERIFY(QDir().mkpath(instructionFolder));
    QFile file(instructionFolder + "sweep.html");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{{Greeting}} operator, step 1");
    file.close();
    QFile secret(home.path() + "/secret.txt");
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("not an instruction");
    secret.close();
    QVERIFY(QFile::link(home.path() + "/secret.txt", instructionFolder + "link.html"));
    QVERIFY(QFile::link(home.path(), programFolder + "/templates/outside"));

    // The general model is the library's own: a live model on its thread and a plain one.
    init();
    {
        auto general = page("<item name_template='Calc1' version_template='1.0'/>");
        QVERIFY(qobject_cast<VNAThreadModel*>(general->getModelThread()));
        QVERIFY(qobject_cast<VNAModel*>(general->getPrintModel()));
        QPointer<QObject> live = general->getModelThread();
        general.reset();
        QTRY_VERIFY(!live);
    }

    for (int kind = 1; kind <= 5; ++kind) {
        VNAComputationFactory::registerKind(
            kind,
            [kind](const VNADeviceInfo& device) { return new FakeComputation("live", kind, device.deviceName); },
            [kind](const VNADeviceInfo& device) { return new FakeComputation("plain", kind, device.deviceName); });
    }
}

void tst_VNATemplate::cleanupTestCase()
{
    for (int kind = 1; kind <= 5; ++kind)
        VNAComputationFactory::registerKind(kind, {}, {});
}

void tst_VNATemplate::init()
{
    events().clear();
    engine.reset();
    core = std::make_unique<Tools::LocalizationCore>();
    settings = std::make_unique<Settings>(programFolder, core.get());
    engine = std::make_unique<VNATemplateEngine>(nullptr, nullptr, settings.get());
    VNADeviceInfo device;
    device.deviceName = "ZN1103";
    engine->updateDeviceInfo(device);
    engine->checkInitType(VNATemplateEngine::CONNECT);
}

void tst_VNATemplate::computationObjectsByKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<QString>("shortName");

    QTest::newRow("0: none") << "Calc0" << false << "Calc";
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
    auto* live = qobject_cast<FakeComputation*>(built->getModelThread());
    auto* plain = qobject_cast<FakeComputation*>(built->getPrintModel());
    QCOMPARE(live != nullptr, objects);
    QCOMPARE(plain != nullptr, objects);
    if (objects) {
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

    emit live->signalUpdateModel("plot_s11", "plotS11");
    QCOMPARE(built->getWebView()->evaluated, QStringList{"plotS11.Update('plot_s11')"});

    // The end of an update saves the report in edit mode: without a path the save only
    // reports that it has none.
    LogCapture log;
    emit live->signalEndUpdate();
    QCOMPARE(log.count(QtCriticalMsg, "VNAConfig::save(): Full path not setted to config, xmlSaver are null"), 1);
    built->setMode(READ);
    emit live->signalEndUpdate();
    QCOMPARE(log.messages(QtCriticalMsg).size(), 1);
}

void tst_VNATemplate::destructionEndsTheComputation()
{
    auto built = page("<item name_template='Calc2' version_template='1.0' idd='A'/>");
    QPointer<VNALoadFile> loader = built->getLoadFile();
    QVERIFY(loader);
    built.reset();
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
    built.Init(3, QString());
    QVERIFY(built.getItem().isNull());
    QCOMPARE(built.getName(), QString());
    QCOMPARE(built.getTemplateInfo().version, QStringLiteral("s_"));
    QCOMPARE(built.getIdd(), QString());
    QCOMPARE(built.getKey(), QString());
    QCOMPARE(built.getTemplateInfo().instructionText, QString());
    QCOMPARE(built.getModelThread(), nullptr);
}

void tst_VNATemplate::instruction_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");

    QTest::newRow("localised file text") << "sweep.html" << false << "Hello operator, step 1" << false;
    QTest::newRow("debug: the path") << "sweep.html" << true << "%1sweep.html" << false;
    QTest::newRow("no instruction") << "" << false << "" << false;
    QTest::newRow("unreadable file") << "missing.html" << false << "" << false;
    QTest::newRow("up and out") << "../../secret.txt" << false << "" << true;
    QTest::newRow("debug: up and out") << "../../secret.txt" << true << "" << true;
    QTest::newRow("absolute path") << "%2/secret.txt" << false << "" << true;
    QTest::newRow("backslashes up and out") << "..\\..\\secret.txt" << false << "" << true;
    QTest::newRow("link leading out") << "link.html" << false << "" << true;
}

void tst_VNATemplate::instruction()
{
    QFETCH(QString, name);
    QFETCH(bool, debug);
    QFETCH(QString, text);
    QFETCH(bool, refused);

    settings->setDebug(debug);
    name.replace("%2", home.path());
    if (text.contains("%1"))
        text = text.arg(programFolder + "/../Corvex/data/instruction_templates/");
    LogCapture log;
    auto built = page(QStringLiteral("<item name_template='Main Table' version_template='1.0' idd='A'>"
                                     "<instruction_name>%1</instruction_name></item>")
                          .arg(name));
    QCOMPARE(built->getTemplateInfo().instructionText, text);
    QCOMPARE(log.messages(QtWarningMsg),
             refused ? QStringList{"VNATemplate::Init(): instruction name refused: " + name} : QStringList());
}

void tst_VNATemplate::templateFolderInDebugMode_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("kept");

    QTest::newRow("below the program folder") << "templates/Sweep" << true << "templates/Sweep";
    QTest::newRow("not yet on disk") << "templates/New" << true << "templates/New";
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
    const bool refused = debug && kept.isEmpty();
    QCOMPARE(log.messages(QtWarningMsg),
             refused ? QStringList{"VNATemplate::Init(): template folder refused: " + dir} : QStringList());
}

void tst_VNATemplate::documentForEveryMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QString>("title"); // empty: nothing is loaded

    QTest::newRow("edit") << int(EDIT) << 0 << "edit";
    QTest::newRow("read") << int(READ) << 0 << "read";
    QTest::newRow("instruction") << int(INSTR) << 0 << "instruction";
    QTest::newRow("print 0") << int(PRINT) << 0 << "base print";
    for (int printMode : {1, 2, 3})
        QTest::addRow("print %d", printMode) << int(PRINT) << printMode << "maker certificate";
    for (int printMode : {4, 6, 8})
        QTest::addRow("print %d", printMode) << int(PRINT) << printMode << "factory certificate";
    QTest::newRow("print 5") << int(PRINT) << 5 << "instruction";
    QTest::newRow("print 7") << int(PRINT) << 7 << "system certificate";
    QTest::newRow("print 9") << int(PRINT) << 9 << "";
    QTest::newRow("print -1") << int(PRINT) << -1 << "";
}

void tst_VNATemplate::documentForEveryMode()
{
    QFETCH(int, mode);
    QFETCH(int, printMode);
    QFETCH(QString, title);

    auto built = page("<item name_template='Main Table' version_template='1.0'/>");
    built->setMode(VNATemplateMode(mode));
    Helpers::VNAPrintMode method;
    method.mode = printMode;
    built->setPrintMethod(method);
    built->Load(engine.get());

    const QList<VNAWebView::Load> loads = built->getWebView()->loads;
    QCOMPARE(loads.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QVERIFY2(loads.at(0).html.contains("<title>" + title + "</title>"), qPrintable(loads.at(0).html));
        QCOMPARE(loads.at(0).baseUrl, QUrl::fromLocalFile(home.path() + "/context"));
        QVERIFY(!loads.at(0).wait);
    }
}

void tst_VNATemplate::hostObjects()
{
    const auto names = [](VNATemplate& built) { return built.getWebView()->jsObjects().names.join(' '); };

    auto test = page("<item name_template='Calc1' version_template='1.0'/>");
    {
        LogCapture log;
        test->Load(engine.get());
        QCOMPARE(log.messages(QtWarningMsg), QStringList{"VNATemplate::Load(): No Brannock"});
    }
    QCOMPARE(names(*test), QStringLiteral("CORE REPORT ENGINE MODEL LOAD_FILE POWER_METER SETTINGS"));
    const VNAJsObjectList& objects = test->getWebView()->jsObjects();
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
    QCOMPARE(main->getWebView()->jsObjects().objectAt(7), object(controller.getSpectrumAnalyzer()));
    engine->setBrannock(nullptr);
    main.reset();
    controller.remove();
}

void tst_VNATemplate::scaleFollowsOnlyLivePages()
{
    auto built = page("<item name_template='Main Table' version_template='1.0'/>");
    for (VNATemplateMode mode : {EDIT, READ, PRINT, INSTR}) {
        built->setMode(mode);
        built->getWebView()->setZoomFactor(1.0);
        built->changeWebViewScale(1.4);
        QCOMPARE(built->getWebView()->zoomFactor(), mode == EDIT || mode == READ ? 1.4 : 1.0);
    }
}

QTEST_MAIN(tst_VNATemplate)
#include "tst_VNATemplate.moc"
