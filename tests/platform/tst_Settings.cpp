/*
 * Runs Settings against a real INI file in a throwaway home: a test changes values through the
 * setters, then looks at what a second Settings reads back, which signals were sent and how other
 * readers see the file. The order is to construct, connect any spies that should hear the start-up
 * signals, call init() with the configuration names, and then use the object, because init()
 * announces the stored style. Ordinary values belong to the current configuration, so changing its
 * name changes what the getters return, while the launcher's switches last only as long as the
 * object.
 */
#include "LocalizationCore.h"
#include "Settings.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <functional>

using Setter = std::function<void(Settings&)>;
using Getter = std::function<QVariant(const Settings&)>;
// Lets the two function types be stored in a QVariant, which addColumn and QFETCH need for their
// columns.
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Getter)

namespace {

// Globals, because a Qt message handler is a plain function and cannot carry state of its own.
int g_warnings = 0;
QtMessageHandler g_previousHandler = nullptr;

// Counts warnings and passes the message on, so QtTest still sees and prints it.
void countingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        ++g_warnings;
    g_previousHandler(type, context, message);
}

const QStringList kConfigNames{"periodic", "periodic_ru", "factory_halvern", "periodic_demo",
                               "periodic_demo_ru", "repair", "TEST", "factory_brim"};

} // namespace

// Every test runs against its own empty home: the settings file, the documents folder and
// the configuration folder all lie in a fresh temporary folder.
class tst_Settings : public QObject
{
    Q_OBJECT

private:
    // Resetting the pointer deletes the previous temporary folder with all that was saved in it.
    std::unique_ptr<QTemporaryDir> m_home;
    // Settings objects receive a pointer to this, so it has to outlive them; as a member it does,
    // since they are all local to the tests.
    Tools::LocalizationCore m_localization;

    // Follows from XDG_CONFIG_HOME as set in init(), so it is valid only after that has run.
    QString settingsFile() const { return m_home->path() + "/config/Tessara/Tessara.ini"; }

private slots:
    // QtTest calls this before each test and before each data row, so a value saved by one row
    // cannot reach the next.
    void init()
    {
        m_home.reset(new QTemporaryDir);
        QVERIFY(m_home->isValid());
        // Set before the test body builds a Settings; otherwise it would read and overwrite the
        // settings of whoever runs the tests.
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home->path() + "/data").toLocal8Bit());
    }

    // A row holds a change, a way to read it, the value expected afterwards and the value before
    // any change.
    void storedValuesPersistPerConfiguration_data()
    {
        QTest::addColumn<Setter>("set");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QVariant>("defaultValue");

        // The path is stored with a closing slash: "/srv/reports" reads back as "/srv/reports/".
        QTest::newRow("report path gains a separator")
            << Setter([](Settings& s) { s.setDefaultReportPath("/srv/reports"); })
            << Getter([](const Settings& s) { return s.getDefaultReportPath(); })
            << QVariant("/srv/reports/") << QVariant("~/Documents/Tessara/reports/");
        QTest::newRow("recent reports block")
            << Setter([](Settings& s) { s.setRecentReportsBlockEnabled(false); })
            << Getter([](const Settings& s) { return s.isRecentReportsBlockEnabled(); })
            << QVariant(false) << QVariant(true);
        QTest::newRow("recent reports position")
            << Setter([](Settings& s) { s.setRecentReportsBlockPosition(321); })
            << Getter([](const Settings& s) { return s.getRecentReportsBlockPosition(); })
            << QVariant(321) << QVariant(200);
        QTest::newRow("waveguides")
            << Setter([](Settings& s) { s.setWaveguidesSelectionState(true); })
            << Getter([](const Settings& s) { return s.isWaveguidesSelectionEnabled(); })
            << QVariant(true) << QVariant(false);
        QTest::newRow("gpib")
            << Setter([](Settings& s) { s.setGpibSpectrumAnalyzerId("21"); })
            << Getter([](const Settings& s) { return s.getGpibSpectrumAnalyzerId(); })
            << QVariant("21") << QVariant("");
        // The new list replaces the default one; the default address is not kept beside it.
        QTest::newRow("addresses")
            << Setter([](Settings& s) { s.setAddressList({"10.0.0.7:5025", "127.0.0.1:6000"}); })
            << Getter([](const Settings& s) { return s.getAddressList(); })
            << QVariant(QStringList{"10.0.0.7:5025", "127.0.0.1:6000"}) << QVariant(QStringList{"127.0.0.1:5025"});
        QTest::newRow("power-sensor plug-ins")
            << Setter([](Settings& s) { s.setPowerSensorPlugins({"libSorrel.so"}); })
            << Getter([](const Settings& s) { return s.getPowerSensorPlugins(); })
            << QVariant(QStringList{"libSorrel.so"}) << QVariant(QStringList{"libSorrel.so", "libDunmore.so"});
        // A stored empty list is different from nothing stored: it must read back empty and not
        // fall back to the two default plug-ins.
        QTest::newRow("power-sensor plug-ins, any")
            << Setter([](Settings& s) { s.setPowerSensorPlugins({}); })
            << Getter([](const Settings& s) { return s.getPowerSensorPlugins(); })
            << QVariant(QStringList{}) << QVariant(QStringList{"libSorrel.so", "libDunmore.so"});
        // getUserInfo() joins values from two setters in a fixed order: name, title, database user
        // name.
        QTest::newRow("user info and database user")
            << Setter([](Settings& s) { s.setUserInfo(QString::fromUtf8("Иван Петров"), "Metrologist, grade 2");
                                        s.setDbUsername("ipetrov"); })
            << Getter([](const Settings& s) { return s.getUserInfo(); })
            << QVariant(QStringList{QString::fromUtf8("Иван Петров"), "Metrologist, grade 2", "ipetrov"})
            << QVariant(QStringList{"", "", ""});
        QTest::newRow("database url")
            << Setter([](Settings& s) { s.setReportDatabaseUrl("https://reports.example:8443"); })
            << Getter([](const Settings& s) { return s.getReportDatabaseUrl(); })
            << QVariant("https://reports.example:8443") << QVariant("http://127.0.0.1:8080");
        // The enums are cast to int so that the lists compare as plain numbers: FirstSite is 0 and
        // SecondSite is 1.
        QTest::newRow("locations")
            << Setter([](Settings& s) { s.setCalibrationLocation(Settings::SecondSite);
                                        s.setFactoryLocation(Settings::SecondSite); })
            << Getter([](const Settings& s) { return QVariantList{int(s.getCalibrationLocation()), int(s.getFactoryLocation())}; })
            << QVariant(QVariantList{1, 1}) << QVariant(QVariantList{0, 0});
        // The ten values all differ, so a getter wired to the wrong field shows up. Quotes, a
        // semicolon and a percent sign are included because they can carry meaning in INI files.
        QTest::newRow("signatories")
            << Setter([](Settings& s) {
                   s.setAuthorizedByName("A \"quoted\" name"); s.setAuthorizedByFunction("Head; of lab");
                   s.setCalibratedByName("C"); s.setCalibratedByTitle("CT");
                   s.setApprovedByName("P"); s.setApprovedByTitle("100% sure");
                   s.setAuthorizedBySignaturePath("/s/a.svg"); s.setCalibratedBySignaturePath("/s/c.svg");
                   s.setApprovedBySignaturePath("/s/p.svg"); s.setLocationStampPath("/s/stamp.svg"); })
            << Getter([](const Settings& s) {
                   return QStringList{s.getAuthorizedByName(), s.getAuthorizedByFunction(), s.getCalibratedByName(),
                                      s.getCalibratedByTitle(), s.getApprovedByName(), s.getApprovedByTitle(),
                                      s.getAuthorizedBySignaturePath(), s.getCalibratedBySignaturePath(),
                                      s.getApprovedBySignaturePath(), s.getLocationStampPath()}; })
            << QVariant(QStringList{"A \"quoted\" name", "Head; of lab", "C", "CT", "P", "100% sure",
                                    "/s/a.svg", "/s/c.svg", "/s/p.svg", "/s/stamp.svg"})
            << QVariant(QStringList{"", "", "", "", "", "", "", "", "", ""});
    }

    void storedValuesPersistPerConfiguration()
    {
        QFETCH(Setter, set);
        QFETCH(Getter, get);
        QFETCH(QVariant, expected);
        QFETCH(QVariant, defaultValue);
        // QtTest calls the data function before init() has made this row's home, so the row can
        // only write "~". Here "~/Documents/Tessara/reports/" loses its first character and gains
        // the current home path.
        if (defaultValue.toString().startsWith('~'))
            defaultValue = QDir::homePath() + defaultValue.toString().mid(1);
        {
            // The inner block destroys the first object before the second is built, as between two
            // runs of the program.
            Settings first("/opt/tessara/bin", &m_localization);
            first.init(kConfigNames);
            QCOMPARE(get(first), defaultValue);
            set(first);
            QCOMPARE(get(first), expected);
        }
        Settings second("/opt/tessara/bin", &m_localization);
        second.init(kConfigNames);
        QCOMPARE(get(second), expected);
        // Nothing was stored for "repair", so the default shows again; going back to "periodic"
        // brings the stored value back, which proves that the switch did not overwrite it.
        second.setConfigName("repair");
        QCOMPARE(get(second), defaultValue);
        second.setConfigName("periodic");
        QCOMPARE(get(second), expected);
    }

    void launcherValuesReadBack()
    {
        Settings s("/opt/tessara/bin/", &m_localization);
        s.init(kConfigNames);
        s.setDebug(true);
        s.setWebDebug(true);
        s.setDemo(true);
        // ModeSingleAction reads back as 1 below; a fresh object reports 0.
        s.setApplicationMode(Settings::ModeSingleAction);
        s.setAppVesrion("1.2.3.4");
        s.setBuildType("release");
        s.setFileVesrion("1.2.0.7");
        s.setIsDatabaseEnabled(true);
        s.setInstructionMode(true);
        s.setGitRevision("abc123");
        QVERIFY(s.isDebug() && s.isWebDebug() && s.isDemo() && s.isDatabaseEnabled() && s.isInstructionMode());
        QCOMPARE(s.getApplicationMode(), 1);
        QCOMPARE(s.GetAppVersion(), QString("1.2.3.4"));
        QCOMPARE(s.getBuildType(), QString("release"));
        QCOMPARE(s.getFileVersion(), QString("1.2.0.7"));

        // Held for this run only: the next start begins from the launcher's switches again.
        Settings next("/opt/tessara/bin/", &m_localization);
        // The first object is still alive with its switches on, so this also shows that they are
        // not shared between objects.
        next.init(kConfigNames);
        QVERIFY(!next.isDebug() && !next.isDemo() && !next.isInstructionMode());
        QCOMPARE(next.getApplicationMode(), 0);
    }

    void pathsAndDefaults()
    {
        // Both closing slashes are removed: "/opt/tessara/bin//" becomes "/opt/tessara/bin".
        Settings s("/opt/tessara/bin//", &m_localization);
        s.init(kConfigNames);
        QCOMPARE(s.getExecPath(), QString("/opt/tessara/bin"));
        QVERIFY(s.getDefaultReportPath().endsWith('/'));
        QCOMPARE(s.getConfigName(), QString("periodic"));
        QCOMPARE(s.getLocalization(), 0);
        QCOMPARE(s.GetNumCert(), 1);
        QCOMPARE(s.getPerformanceInfo().size(), 4);
        QCOMPARE(s.getSettingsFilePath(), settingsFile());

        // The chosen configuration is kept for the next start; its language is Russian.
        s.setConfigName("periodic_ru");
        QCOMPARE(s.getLocalization(), 1);
        // The first object still exists here, so the choice of configuration must be stored when
        // it is made and not in the destructor.
        Settings next("/opt/tessara/bin", &m_localization);
        next.init(kConfigNames);
        QCOMPARE(next.getConfigName(), QString("periodic_ru"));
    }

    void changesAreAnnouncedOnceWithTheParsedValue()
    {
        Settings s("/opt/tessara/bin", &m_localization);
        s.init(kConfigNames);
        // The spies are attached after init(), so the style signals it sends are not counted
        // below.
        QSignalSpy gpib(&s, &Settings::gpibSpectrumAnalyzerIdChanged);
        QSignalSpy recent(&s, &Settings::recentReportsBlockVisibilityChanged);
        QSignalSpy scheme(&s, &Settings::signalCurrentColorSchemeChanged);
        QSignalSpy font(&s, &Settings::signalCurrentFontSizeChanged);
        QSignalSpy scale(&s, &Settings::signalScaleChagned);

        s.setGpibSpectrumAnalyzerId("18");
        s.setGpibSpectrumAnalyzerId("18"); // unchanged: no new search for the analyzer
        // Text that is not a number is announced as 0. With the repeated "18" ignored, the three
        // calls give two signals, 18 and then 0.
        s.setGpibSpectrumAnalyzerId("abc");
        QCOMPARE(gpib.count(), 2);
        QCOMPARE(gpib.at(0).at(0).toInt(), 18);
        QCOMPARE(gpib.at(1).at(0).toInt(), 0);

        // Setting a value equal to the default sends no signal, even though nothing has been
        // stored yet.
        s.setRecentReportsBlockEnabled(true); // already the default
        s.setRecentReportsBlockEnabled(false);
        QCOMPARE(recent.count(), 1);
        QCOMPARE(recent.at(0).at(0).toBool(), false);

        s.setStyleCurrentColorScheme(3);
        s.setStyleCurrentFontSize(2);
        s.setStyleCurrentScale(1.25);
        QCOMPARE(scheme.count(), 1);
        QCOMPARE(scheme.at(0).at(0).toInt(), 3);
        QCOMPARE(font.count(), 1);
        QCOMPARE(font.at(0).at(0).toInt(), 2);
        QCOMPARE(scale.count(), 1);
        QCOMPARE(scale.at(0).at(0).toDouble(), 1.25);
    }

    void initAnnouncesTheStoredStyle()
    {
        {
            Settings s("/opt/tessara/bin", &m_localization);
            s.init(kConfigNames);
            s.setStyleCurrentColorScheme(4);
            s.setStyleCurrentFontSize(1);
            s.setStyleCurrentScale(0.75);
        }
        Settings s("/opt/tessara/bin", &m_localization);
        // Attached between construction and init(), the point where the program's own listeners
        // can connect; a style announced by the constructor would be missed.
        QSignalSpy scheme(&s, &Settings::signalCurrentColorSchemeChanged);
        QSignalSpy font(&s, &Settings::signalCurrentFontSizeChanged);
        QSignalSpy scale(&s, &Settings::signalScaleChagned);
        s.init(kConfigNames);
        QCOMPARE(scheme.count(), 1);
        QCOMPARE(scheme.at(0).at(0).toInt(), 4);
        QCOMPARE(font.count(), 1);
        QCOMPARE(font.at(0).at(0).toInt(), 1);
        QCOMPARE(scale.count(), 1);
        QCOMPARE(scale.at(0).at(0).toDouble(), 0.75);
    }

    void badSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("directoryInstead");
        // The section name lacks its closing bracket and the last line has no equals sign.
        QTest::newRow("broken section and garbage")
            << QByteArray("[periodic\nstyle\\colorScheme=5\nthis is not a setting\n") << false;
        // The length is given because of the zero byte in the middle; without it the array would
        // end after four bytes instead of twelve.
        QTest::newRow("binary") << QByteArray("\x01\x02\xff\xfe\x00\x13 [x\n\n\x7f", 12) << false;
        QTest::newRow("directory where the file should be") << QByteArray() << true;
    }

    void badSettingsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, directoryInstead);
        if (directoryInstead) {
            // Makes the settings path itself a folder, so it can be neither read nor written as a
            // file.
            QVERIFY(QDir().mkpath(settingsFile()));
        } else {
            // QFile does not create missing folders, so the parent has to be made first. The file
            // is closed when this block ends, before Settings reads it.
            QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).path()));
            QFile f(settingsFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }

        g_warnings = 0;
        g_previousHandler = qInstallMessageHandler(countingHandler);
        {
            // The block ends the object's life while the counting handler is still installed, so
            // warnings from its destructor are counted too.
            Settings s("/opt/tessara/bin", &m_localization);
            QSignalSpy scheme(&s, &Settings::signalCurrentColorSchemeChanged);
            s.init(kConfigNames);
            QCOMPARE(s.getConfigName(), QString("periodic"));
            QCOMPARE(s.getAddressList(), QStringList{"127.0.0.1:5025"});
            // The style is announced even when the file gives nothing usable, so listeners still
            // get a starting value.
            QCOMPARE(scheme.count(), 1);
            s.setGpibSpectrumAnalyzerId("22");
            s.setUserInfo("Tester", "Engineer");
            QCOMPARE(s.getGpibSpectrumAnalyzerId(), QString("22")); // kept for this run at least
        }
        qInstallMessageHandler(g_previousHandler);
        // One warning for the whole run: loading, both later changes and the destructor must not
        // repeat it, not even where saving is impossible.
        QCOMPARE(g_warnings, 1);

        if (directoryInstead)
            return;
        // The next save wrote a good file.
        QSettings check(settingsFile(), QSettings::IniFormat);
        // A key consists of the configuration name and a path below it, here
        // "gpib/spectrumAnalyzer" under "periodic".
        QCOMPARE(check.value("periodic/gpib/spectrumAnalyzer").toString(), QString("22"));
        QCOMPARE(check.status(), QSettings::NoError);
    }

    // The settings file stays plain INI that other tools read.
    void pythonConfigParserReadsTheFile()
    {
        {
            Settings s("/opt/tessara/bin", &m_localization);
            s.init(kConfigNames);
            s.setUserInfo(QString::fromUtf8("Мария"), "100% = \"lead\"");
            s.setAddressList({"10.0.0.7:5025", "10.0.0.8:5025"});
            s.setStyleCurrentScale(1.5);
            // The values above go to "periodic", the default; the location below goes to
            // "factory_halvern". The script looks for them in those two sections.
            s.setConfigName("factory_halvern");
            s.setCalibrationLocation(Settings::SecondSite);
        }
        QProcess python;
        // QSettings writes keys without a group under [General] and a slash inside a key as a
        // backslash. The parser lower-cases key names, hence "currentconfig", and interpolation is
        // off so that the percent sign in the title is taken literally.
        python.start("/usr/bin/python3", {"-c", R"(
import configparser, sys
p = configparser.ConfigParser(interpolation=None)
with open(sys.argv[1], encoding="utf-8") as f:
    p.read_file(f)
print(p["General"]["currentconfig"])
print(p["periodic"]["user\\name"])
print(p["periodic"]["style\\scale"])
print(p["factory_halvern"]["location\\calibration"])
)", settingsFile()});
        QVERIFY(python.waitForFinished(30000));
        // An exception in the script, such as a missing key, gives a non-zero exit code, and its
        // error output becomes the failure message.
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{"factory_halvern", QString::fromUtf8("Мария"), "1.5", "1"}));
    }

    // Certificate pages compare the locations with numbers.
    void pagesSeeSignatoriesAndLocationsAsPlainValues()
    {
        // Declared before the page, so it is destroyed after it and the page never holds a dead
        // object.
        Settings s("/opt/tessara/bin", &m_localization);
        s.init(kConfigNames);
        s.setCalibrationLocation(Settings::SecondSite);
        s.setFactoryLocation(Settings::FirstSite);
        s.setCalibratedByName("K. Ode");

        QWebPage page;
        page.mainFrame()->addToJavaScriptWindowObject("SETTINGS", &s);
        QWebFrame* frame = page.mainFrame();
        QCOMPARE(frame->evaluateJavaScript("SETTINGS.getCalibrationLocation() == 1").toBool(), true);
        // The comparison above would also accept the string "1", so the type is checked
        // separately.
        QCOMPARE(frame->evaluateJavaScript("typeof SETTINGS.getCalibrationLocation()").toString(), QString("number"));
        QCOMPARE(frame->evaluateJavaScript("SETTINGS.getFactoryLocation()").toInt(), 0);
        QCOMPARE(frame->evaluateJavaScript("SETTINGS.getCalibratedByName()").toString(), QString("K. Ode"));
        // Pages cannot change settings.
        QCOMPARE(frame->evaluateJavaScript("typeof SETTINGS.setCalibratedByName").toString(), QString("undefined"));
    }
};

QTEST_MAIN(tst_Settings)
#include "tst_Settings.moc"
