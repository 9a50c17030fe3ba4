#include "Brannock.h"
#include "DesktopFileAssociation.h"
#include "LocalizationCore.h"
#include "RecordingFileAssociation.h"
#include "RegistryFileAssociation.h"
#include "Settings.h"
#include "TessaraCore.h"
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
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<RecordingFileAssociation> m_association;
    std::unique_ptr<TessaraCore> m_core;

    QString programFolder() const { return m_home->path() + "/bin"; }

    // Stores settings as the settings window would, before the core starts.
    void storeSettings(const std::function<void(Settings&)>& store)
    {
        Tools::LocalizationCore localization;
        Settings settings(programFolder(), &localization);
        settings.init(configNames);
        store(settings);
    }

    TessaraCore* startCore()
    {
        m_core = std::make_unique<TessaraCore>();
        m_core->init(programFolder(), configNames);
        return m_core.get();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir().mkpath(programFolder()));
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home->path() + "/data").toLocal8Bit());
        m_association = std::make_unique<RecordingFileAssociation>();
    }

    // What the main window does at the end of a run: the engine and the VISA controller have
    // no parent and go before the core.
    void cleanup()
    {
        if (m_core) {
            delete m_core->getTemplateEngine();
        }
        m_core.reset();
        m_association.reset();
        m_home.reset();
    }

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
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        TessaraCore* core = startCore();

        QCOMPARE(core->getSettings()->parent(), core);
        QCOMPARE(core->getLocalizationCore()->parent(), core);
        QCOMPARE(core->getBrannock()->parent(), core);
        QVERIFY(!core->getTemplateEngine()->parent());
        QCOMPARE(core->getLocalizationCore()->getLocalizationDirectory(), programFolder() + "/localization");
        QCOMPARE(core->getSettings()->getLocalizationCore(), core->getLocalizationCore());
        QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
        QVERIFY(core->getAppVersion().isEmpty());
        QVERIFY(core->getBuildType().isEmpty());
        QVERIFY(core->getSettings()->getFileVersion().isEmpty());

        VNATemplateEngine* engine = core->getTemplateEngine();
        QCOMPARE(engine->getSettings(), core->getSettings());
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

        cleanup();
        init();
        RegistryFileAssociation registry(m_home->filePath("classes.ini"), QSettings::IniFormat);
        FileAssociation::setCurrent(&registry);
        startCore();
        QSettings classes(m_home->filePath("classes.ini"), QSettings::IniFormat);
        QCOMPARE(classes.value(".orf/Default").toString(), name);
        QCOMPARE(classes.value(name + "/shell/open/command/Default").toString(),
                 "\"" + program + "\" -EN -rm -open:\"%1\"");

        cleanup();
        init();
        DesktopFileAssociation desktop(m_home->filePath("share"));
        desktop.setRefreshCaches(false);
        FileAssociation::setCurrent(&desktop);
        startCore();
        QVERIFY(readText(desktop.desktopEntryPath(name)).split('\n').contains("Exec=\"" + program + "\" -EN -rm -open:%f"));
    }

    void signalsReachTheirReceivers()
    {
        TessaraCore* core = startCore();

        QSignalSpy recent(core, &TessaraCore::signalRecentReportsBlockVisibilityChanged);
        core->getSettings()->setRecentReportsBlockEnabled(false);
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent.at(0).at(0).toBool(), false);

        emit core->getBrannock()->signalSetDeviceReady(true);
        QVERIFY(core->getTemplateEngine()->recordedCalls().contains("slotSetDeviceReady(true)"));
        QCOMPARE(core->getTemplateEngine()->getModeEngine(), 0);

        QStringList shown;
        QObject receiver;
        connect(core, &TessaraCore::signalShowDebug, &receiver, [&shown](const QString& m, QtMsgType type, bool sourceJs) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            shown << QString("%1:%2:%3").arg(int(type)).arg(m).arg(sourceJs);
        });
        core->showDebug(QtWarningMsg, "m", true);
        QCOMPARE(shown, QStringList{"1:m:1"});

        // A message from a worker thread reaches the GUI thread queued.
        std::thread worker([core] { core->showDebug(QtCriticalMsg, "from a worker", false); });
        worker.join();
        QTRY_COMPARE(shown, QStringList({"1:m:1", "2:from a worker:0"}));
    }
};

QTEST_MAIN(tst_TessaraCore)
#include "tst_TessaraCore.moc"
