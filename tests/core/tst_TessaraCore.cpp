/*
 * Starts TessaraCore against a fake VISA library and a temporary home, then checks the objects it
 * builds and how settings, signals and messages travel between them. A test may first write
 * settings with storeSettings(); startCore() then starts a core on the same program folder, and
 * FakeVisa::log() shows which searches and connections followed. init() and cleanup() surround
 * each test, and one test also calls them itself to start the core several times. The VISA log,
 * the environment variables and the style manager are shared by the whole process, so tests reset
 * or preset what they rely on.
 */
#include "Brannock.h"
#include "DesktopFileAssociation.h"
#include "FakeVisa.h"
#include "LocalizationCore.h"
#include "RecordingFileAssociation.h"
#include "RecordingTessaraCore.h"
#include "RegistryFileAssociation.h"
#include "Settings.h"
#include "TessaraCore.h"
#include "VNABrannockThread.h"
#include "VNAStyleManager.h"
#include "VNATemplateEngine.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

const QStringList configNames{"periodic", "periodic_ru", "factory_halvern", "periodic_demo",
                              "periodic_demo_ru", "repair", "TEST", "factory_brim"};

// The core searches with this same mask, so a search made by waitForController() cannot be told
// apart from one of the core's own and has to be included in the expected counts.
const QString gpibMask = "GPIB?::?*::INSTR";

// Searches for the spectrum analyzer that reached the VISA library.
int gpibSearches()
{
    int count = 0;
    // The conditional applies to the whole && expression: an event adds 1 only if it is a search
    // and carries exactly this mask.
    for (const FakeVisa::Event& e : FakeVisa::log())
        count += e.kind == "viFindRsrc" && e.data == gpibMask.toUtf8() ? 1 : 0;
    return count;
}

// VISA reports errors as negative status values, so failed attempts are left out. The list keeps
// the order of the log, which lets a test check that address 18 was opened before 5.
QStringList opened()
{
    QStringList out;
    for (const FakeVisa::Event& e : FakeVisa::log())
        if (e.kind == "viOpen" && e.status >= 0)
            out << e.resource;
    return out;
}

// An unreadable file gives an empty string, which then fails the caller's search for a line.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Every test starts the core in a home of its own: the settings file and the program folder lie
// in a fresh temporary folder, and report files are registered with a recording fake unless a
// test installs another writer.
class tst_TessaraCore : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the core goes first and the folder last, the same
    // order cleanup() uses.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<RecordingFileAssociation> m_association;
    std::unique_ptr<RecordingTessaraCore> m_core;

    QString programFolder() const { return m_home->path() + "/bin"; }

    // Stores settings as the settings window would, before the core starts.
    void storeSettings(const std::function<void(Settings&)>& store)
    {
        // Declared before the settings that hold a pointer to it, so it is destroyed after them.
        // Both are gone when the function returns, before a core opens the same store.
        Tools::LocalizationCore localization;
        Settings settings(programFolder(), &localization);
        settings.init(configNames);
        store(settings);
    }

    TessaraCore* startCore()
    {
        // The core does not delete its engine or VISA controller, so a second start within one
        // test needs cleanup() first, or the old ones would be left behind.
        m_core = std::make_unique<RecordingTessaraCore>();
        m_core->init(programFolder(), configNames);
        return m_core.get();
    }

    // Returns once the controller thread has served every request made before: the search is
    // queued behind them. It is one more search itself.
    void waitForController()
    {
        m_core->getVisaBrannock()->searchDevices(gpibMask);
    }

private slots:
    // Runs once before all tests, whereas init() runs before each of them and only resets the
    // fake.
    void initTestCase()
    {
        FakeVisa::install();
    }

    void init()
    {
        // Starts each test with an empty log, so the exact counts of searches and opened devices
        // hold whatever ran before.
        FakeVisa::reset();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir().mkpath(programFolder()));
        // Set before a core or a settings object exists, so that paths derived from the home lead
        // into this test's folder.
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home->path() + "/data").toLocal8Bit());
        // Creating the fake is enough to make it the current association, as no setCurrent() call
        // follows. A test that wants another writer must therefore install it after init().
        m_association = std::make_unique<RecordingFileAssociation>();
    }

    // What the main window does at the end of a run: the engine and the VISA controller have
    // no parent and go before the core.
    void cleanup()
    {
        // Some tests never start a core, and cleanup() may run twice when a test calls it itself,
        // so an empty m_core is normal here.
        if (m_core) {
            if (VNABrannockThread* visa = m_core->getVisaBrannock()) {
                // remove() comes before the delete, and both pointers are fetched while the core
                // that hands them out still exists.
                visa->remove();
                delete visa;
            }
            delete m_core->getTemplateEngine();
        }
        m_core.reset();
        m_association.reset();
        m_home.reset();
    }

    // Uses a plain core of its own and leaves m_core empty, so cleanup() has nothing to delete.
    // Before init() the getters give null and the project name is empty.
    void emptyBeforeInit()
    {
        TessaraCore core;
        QVERIFY(!core.getSettings());
        QVERIFY(!core.getTemplateEngine());
        QVERIFY(!core.getBrannock());
        QVERIFY(!core.getVisaBrannock());
        QVERIFY(!core.getLocalizationCore());
        QVERIFY(core.getProjectName().isEmpty());
    }

    void initBuildsAndWiresTheObjects()
    {
        // Sets a different codec first, so the UTF-8 found below can only come from the core's
        // start.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        TessaraCore* core = startCore();

        QCOMPARE(core->getSettings()->parent(), core);
        QCOMPARE(core->getLocalizationCore()->parent(), core);
        QCOMPARE(core->getBrannock()->parent(), core);
        // Without a parent these two are not deleted along with the core, which is why cleanup()
        // deletes them.
        QVERIFY(!core->getTemplateEngine()->parent());
        QVERIFY(!core->getVisaBrannock()->parent());
        QCOMPARE(core->getLocalizationCore()->getLocalizationDirectory(), programFolder() + "/localization");
        QCOMPARE(core->getSettings()->getLocalizationCore(), core->getLocalizationCore());
        QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
        QVERIFY(core->getAppVersion().isEmpty());
        QVERIFY(core->getBuildType().isEmpty());
        QVERIFY(core->getSettings()->getFileVersion().isEmpty());

        VNATemplateEngine* engine = core->getTemplateEngine();
        QCOMPARE(engine->getSettings(), core->getSettings());
        // The names mislead here: the engine's getBrannock() is the core's VISA controller, while
        // its socket controller comes from the core's getBrannock().
        QCOMPARE(engine->getBrannock(), core->getVisaBrannock());
        QCOMPARE(engine->getLocalizationCore(), core->getLocalizationCore());
        QCOMPARE(engine->getSocketController(), core->getBrannock()->getSocketController());
        QVERIFY(engine->getSocketController());
        QCOMPARE(engine->getModeEngine(), 1); // read mode until an analyzer is ready
    }

    // The report association is written once per start, with the program's own name and path
    // and the language switch; both system writers turn it into what their desktop expects.
    void reportFilesRegisteredOncePerStart()
    {
        startCore();
        QCOMPARE(m_association->registrations.size(), 1);
        const RecordingFileAssociation::Registration r = m_association->registrations.first();
        QCOMPARE(r.applicationName, QCoreApplication::applicationName());
        QCOMPARE(r.programPath, QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
        QCOMPARE(r.localeSwitch, m_core->getLocalizationCore()->getLocaleString());
        QCOMPARE(r.localeSwitch, QString("EN"));

        const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
        const QString name = QCoreApplication::applicationName();

        // Each further start gets a fresh home and a fresh core, and the next writer is installed
        // between init() and startCore().
        cleanup();
        init();
        RegistryFileAssociation registry(m_home->filePath("classes.ini"), QSettings::IniFormat);
        FileAssociation::setCurrent(&registry);
        startCore();
        QSettings classes(m_home->filePath("classes.ini"), QSettings::IniFormat);
        QCOMPARE(classes.value(".orf/Default").toString(), name);
        // The language switch "EN" becomes the option -EN. The program path and the %1 placeholder
        // are quoted so that paths with blanks stay single arguments.
        QCOMPARE(classes.value(name + "/shell/open/command/Default").toString(),
                 "\"" + program + "\" -EN -rm -open:\"%1\"");

        cleanup();
        init();
        DesktopFileAssociation desktop(m_home->filePath("share"));
        desktop.setRefreshCaches(false);
        FileAssociation::setCurrent(&desktop);
        startCore();
        // In a desktop entry the placeholder is %f and may not stand inside quotes. Splitting into
        // lines makes the check match the whole Exec line, not a part of it.
        QVERIFY(readText(desktop.desktopEntryPath(name)).split('\n').contains("Exec=\"" + program + "\" -EN -rm -open:%f"));
    }

    // Valid addresses run from 0 to 30, and -1 stands for no address. The whole text must be a
    // decimal integer: surrounding blanks are accepted, but "18a", "1.5" and "0x12" are refused,
    // not cut down to their leading digits.
    void parseGpibAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("address");
        QTest::newRow("18") << "18" << 18;
        QTest::newRow("blanks around") << " 5 " << 5;
        QTest::newRow("lowest") << "0" << 0;
        QTest::newRow("highest") << "30" << 30;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("not a number") << "x" << -1;
        QTest::newRow("number and text") << "18a" << -1;
        QTest::newRow("fraction") << "1.5" << -1;
        QTest::newRow("hexadecimal") << "0x12" << -1;
        QTest::newRow("above the range") << "31" << -1;
        QTest::newRow("negative") << "-1" << -1;
    }

    void parseGpibAddress()
    {
        QFETCH(QString, text);
        QFETCH(int, address);
        QCOMPARE(TessaraCore::parseGpibAddress(text), address);
    }

    // The stored address is searched at start; a changed one takes effect at once and is
    // searched for once the event loop runs.
    void spectrumAnalyzerFollowsTheStoredAddress()
    {
        storeSettings([](Settings& s) { s.setGpibSpectrumAnalyzerId("18"); });
        TessaraCore* core = startCore();
        QTRY_VERIFY(core->getVisaBrannock()->isAnalyzerReady());
        waitForController();
        // One search from the start and one from waitForController().
        QCOMPARE(gpibSearches(), 1 + 1);
        QCOMPARE(opened(), QStringList{"GPIB0::18::INSTR"});

        // Created after the start, so the request made there is not counted.
        QSignalSpy searchRequests(core->getVisaBrannock(), &VNABrannockThread::signalConnectDevices);
        core->getSettings()->setGpibSpectrumAnalyzerId("5");
        QCOMPARE(searchRequests.size(), 0); // not before the event loop runs
        QTRY_COMPARE(opened(), QStringList({"GPIB0::18::INSTR", "GPIB0::5::INSTR"}));
        QCOMPARE(searchRequests.size(), 1);
        QCOMPARE(searchRequests.at(0).at(0).toString(), gpibMask);
        waitForController();
        // Four in all: the search at start, the one after the change and the two made by
        // waitForController().
        QCOMPARE(gpibSearches(), 2 + 1 + 1);
    }

    // An empty or unusable setting is no address: nothing is searched or connected, neither at
    // start nor after a change.
    void noAddressNoSearch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("changedTo");
        QTest::newRow("empty, then x") << "" << "x";
        QTest::newRow("x, then empty") << "x" << "";
        QTest::newRow("out of range, then 18a") << "31" << "18a";
    }

    void noAddressNoSearch()
    {
        QFETCH(QString, stored);
        QFETCH(QString, changedTo);
        storeSettings([&](Settings& s) { s.setGpibSpectrumAnalyzerId(stored); });
        for (const QString& text : {stored, changedTo}) {
            // Only a text that is not empty but unusable is warned about. The row "x, then empty"
            // expects one warning, "31" followed by "18a" two. They are announced before the start
            // because QtTest fails a test whose expected message never comes.
            if (!text.isEmpty())
                QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("TessaraCore::applySpectrumAnalyzerAddress: \"%1\" is not "
                                                                      "a GPIB address from 0 to 30; no spectrum analyzer is connected")
                                                                  .arg(text)));
        }
        startCore();
        m_core->getSettings()->setGpibSpectrumAnalyzerId(changedTo);
        QCoreApplication::processEvents(); // the queued rescan runs
        waitForController();
        // The single search is the one made by waitForController(), so the core itself made none.
        QCOMPARE(gpibSearches(), 1);
        QCOMPARE(opened(), QStringList());
    }

    // Without a resource manager the rest of the start-up runs, and an address change searches
    // nothing.
    void withoutResourceManager()
    {
        storeSettings([](Settings& s) { s.setGpibSpectrumAnalyzerId("18"); });
        // Only the next attempt to open the resource manager fails, so this has to be set up
        // before the core starts.
        FakeVisa::failNext("viOpenDefaultRM", 1, FakeVisa::IoErrorStatus);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Brannock: Error opening resource manager session"));
        QTest::ignoreMessage(QtCriticalMsg, "VNABrannockThread::init: Error opening Resource manager");
        TessaraCore* core = startCore();
        QVERIFY(!core->getVisaBrannock()->isInited());
        QVERIFY(core->getBrannock());
        QCOMPARE(core->getTemplateEngine()->getBrannock(), core->getVisaBrannock());
        QCOMPARE(m_association->registrations.size(), 1);

        // waitForController() is not used here, so the expected number of searches is 0 and not 1.
        // processEvents() gives a queued rescan the chance to run before the check.
        QSignalSpy searchRequests(core->getVisaBrannock(), &VNABrannockThread::signalConnectDevices);
        core->getSettings()->setGpibSpectrumAnalyzerId("5");
        QCoreApplication::processEvents();
        QCOMPARE(searchRequests.size(), 0);
        QCOMPARE(gpibSearches(), 0);
        QCOMPARE(opened(), QStringList());
    }

    // What the store announces while it initialises reaches the style manager; later changes
    // follow.
    void styleFollowsTheSettings()
    {
        storeSettings([](Settings& s) {
            s.setStyleCurrentColorScheme(1);
            s.setStyleCurrentFontSize(2);
            s.setStyleCurrentScale(1.25);
        });
        VNAStyleManager* styles = VNAStyleManager::instance();
        // The style manager is a single instance that keeps its values from test to test.
        // Presetting 0, 0 and 1.0 ensures that the 1, 2 and 1.25 found later came from the stored
        // settings.
        styles->setCurrentStyleNum(0);
        styles->setCurrentFont(0);
        styles->updateScales(1.0);

        TessaraCore* core = startCore();
        QCOMPARE(styles->getCurrentStyleNum(), 1);
        QCOMPARE(styles->getCurrentFontSize(), 2);
        QCOMPARE(styles->getScale(), 1.25);

        QSignalSpy fontSteps(styles, &VNAStyleManager::signalUpdateCurrentFont);
        core->getSettings()->setStyleCurrentFontSize(1);
        core->getSettings()->setStyleCurrentScale(1.5);
        // Only the font change may emit this signal; the scale change after it must not add a
        // second one.
        QCOMPARE(fontSteps.size(), 1);
        QCOMPARE(styles->getCurrentFontSize(), 1);
        QCOMPARE(styles->getScale(), 1.5);
    }

    void signalsReachTheirReceivers()
    {
        TessaraCore* core = startCore();

        QSignalSpy recent(core, &TessaraCore::signalRecentReportsBlockVisibilityChanged);
        core->getSettings()->setRecentReportsBlockEnabled(false);
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent.at(0).at(0).toBool(), false);

        // The result is checked without running the event loop, so the slot must be called
        // directly. The ready analyzer takes the engine from mode 1, read mode, to 0.
        emit core->getBrannock()->signalSetDeviceReady(true);
        QVERIFY(m_core->engine()->recordedCalls().contains("slotSetDeviceReady(true)"));
        QCOMPARE(core->getTemplateEngine()->getModeEngine(), 0);

        QStringList shown;
        // As the context object it ties the lambda to the GUI thread, so messages emitted
        // elsewhere are queued to it. Declared after `shown`, it is destroyed first and ends the
        // connection before the list goes.
        QObject receiver;
        connect(core, &TessaraCore::signalShowDebug, &receiver, [&shown](const QString& m, QtMsgType type, bool sourceJs) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            shown << QString("%1:%2:%3").arg(int(type)).arg(m).arg(sourceJs);
        });
        core->showDebug(QtWarningMsg, "m", true);
        // The fields are the type as a number, the text and the script flag: QtWarningMsg is 1 and
        // true prints as 1. QtCriticalMsg below is 2.
        QCOMPARE(shown, QStringList{"1:m:1"});

        // A message from a worker thread reaches the GUI thread queued.
        std::thread worker([core] { core->showDebug(QtCriticalMsg, "from a worker", false); });
        // After the join the message has been emitted but may still wait in the queue, so
        // QTRY_COMPARE runs the event loop until it arrives.
        worker.join();
        QTRY_COMPARE(shown, QStringList({"1:m:1", "2:from a worker:0"}));
    }
};

QTEST_MAIN(tst_TessaraCore)
#include "tst_TessaraCore.moc"
