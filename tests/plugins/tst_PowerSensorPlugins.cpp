/*
 * Checks the installed plug-in libraries first as files and then at work. The file checks read
 * exported symbols and dependencies with nm and readelf, and look at the permissions. The run-time
 * checks call one plug-in directly, or copy both into a temporary folder, point a
 * VNAPowerMetrThread at it and call that host from a script in a web page. The simulated VISA
 * library must be arranged before the script runs, because the host searches for a working plug-in
 * during the call.
 */
#include "FakeVisa.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "VNAPowerMetr.h"
#include "VNAPowerMetrThread.h"
#include "VariantText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

// The two plug-ins as the program installs them in bin/extdevlib, and the host serving a page
// with them. This machine has no NRP-Z driver, as a program tree without one.
namespace {

const QString PluginFolder = QStringLiteral(TESSARA_BIN_DIR "/extdevlib");
const QString Sensor = QStringLiteral("USB0::0x0957::0x8018::SIM0001::0::INSTR");

QString plugin(const QString& name)
{
    return PluginFolder + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

// A tool that fails or takes over 30 seconds yields a text in angle brackets with its error output
// instead of failing here. The caller's comparison then fails and prints that text.
QString run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A plug-in folder of the test's own with copies of the installed plug-ins.
class Fixture
{
public:
    explicit Fixture(const QStringList& names)
    {
        QDir(dir.path()).mkdir(QStringLiteral("extdevlib"));
        for (const QString& name : names) {
            const QString target = path() + QStringLiteral("/lib") + name + QStringLiteral(".so");
            if (!QFile::copy(plugin(name), target))
                qFatal("cannot copy %s", qPrintable(plugin(name)));
            // The mode is set outright, with no write permission for group or others, because the
            // host passes over plug-ins that others may write.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
    }
    QString path() const { return dir.path() + QStringLiteral("/extdevlib"); }

private:
    // Deletes the folder together with the fixture. The cases declare the fixture before the host,
    // so the host is destroyed first.
    QTemporaryDir dir;
};

// What a page script gets from POWER_METER.GetPower(frequency).
QString pageGetPower(VNAPowerMetrThread& host, double frequency)
{
    // The script joins five properties with a bar, and join() writes an undefined one as an empty
    // field. A map that holds just dllError true and cancel false therefore comes back as
    // |||true|false. The host is exposed by pointer and stays the caller's, so it has to outlive
    // the page.
    QWebPage page;
    page.mainFrame()->addToJavaScriptWindowObject(QStringLiteral("POWER_METER"), &host);
    return page.mainFrame()
        ->evaluateJavaScript(QStringLiteral("(function() { var r = POWER_METER.GetPower(%1); "
                                            "return [r.CodeError, r.Power, r.StrError, r.dllError, r.cancel].join('|'); })()")
                                 .arg(frequency, 0, 'g', 17))
        .toString();
}

} // namespace

class tst_PowerSensorPlugins : public QObject
{
    Q_OBJECT

private slots:
    void exportsOnlyTheEntryPoints_data();
    void exportsOnlyTheEntryPoints();
    void libraryDependencies();
    void onlyTheOwnerMayWrite_data();
    void onlyTheOwnerMayWrite();
    void nrpzPluginWithoutDriver();
    void hostServesAPageWithTheSensor();
    void hostPassesEveryPluginOver_data();
    void hostPassesEveryPluginOver();
};

void tst_PowerSensorPlugins::exportsOnlyTheEntryPoints_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Sorrel") << plugin("Sorrel");
    QTest::newRow("Dunmore") << plugin("Dunmore");
}

// The host binds by plain C name: the binary tools must see these three and nothing else.
void tst_PowerSensorPlugins::exportsOnlyTheEntryPoints()
{
    QFETCH(QString, path);
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("nm (binutils) is not installed");
    QStringList names;
    // The option -D lists the dynamic symbols and --defined-only leaves out imported ones. The
    // name is the last field of a line: "0000000000001139 T Check" gives Check.
    for (const QString& line : run(nm, {"-D", "--defined-only", path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.append(line.simplified().section(QLatin1Char(' '), -1));
    names.sort();
    QCOMPARE(names, QStringList({"Check", "GetPower", "Zeroing"}));
}

// Sorrel reaches the sensor through the instrument library; Dunmore binds the NRP-Z driver only
// at run time, so it loads where the driver is not installed.
void tst_PowerSensorPlugins::libraryDependencies()
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("readelf (binutils) is not installed");
    const QString sorrel = run(readelf, {"-d", plugin("Sorrel")});
    const QString dunmore = run(readelf, {"-d", plugin("Dunmore")});
    // The closing bracket is left out of the pattern so that a version suffix after .so still
    // matches.
    QVERIFY2(sorrel.contains(QLatin1String("(NEEDED)")) && sorrel.contains(QLatin1String("[libPellan.so")), qPrintable(sorrel));
    // Asking for (NEEDED) as well keeps a failed readelf run, whose text lacks rsnrpz too, from
    // passing.
    QVERIFY2(dunmore.contains(QLatin1String("(NEEDED)")) && !dunmore.contains(QLatin1String("rsnrpz")), qPrintable(dunmore));
}

void tst_PowerSensorPlugins::onlyTheOwnerMayWrite_data()
{
    exportsOnlyTheEntryPoints_data();
}

// The host skips plug-ins that others may write, so the installed ones must not be.
void tst_PowerSensorPlugins::onlyTheOwnerMayWrite()
{
    QFETCH(QString, path);
    const QFileInfo file(path);
    // A missing file has no permission bits and would pass the next check, so its existence is
    // settled first.
    QVERIFY2(file.isFile(), qPrintable(path));
    // Qt keeps one hexadecimal digit per class of user, so a file of mode 0755 prints as 7755 for
    // its owner.
    QVERIFY2(!(file.permissions() & (QFile::WriteGroup | QFile::WriteOther)),
             qPrintable(QString::number(int(file.permissions()), 16)));
    QVERIFY(file.permissions() & QFile::ReadOther);
}

void tst_PowerSensorPlugins::nrpzPluginWithoutDriver()
{
    QVERIFY(qEnvironmentVariableIsEmpty("DUNMORE_NRPZ_LIBRARY"));
    const QString path = plugin("Dunmore");
    const auto check = reinterpret_cast<bool (*)()>(QLibrary::resolve(path, "Check"));
    const auto getPower = reinterpret_cast<QVariantMap (*)(double)>(QLibrary::resolve(path, "GetPower"));
    const auto zeroing = reinterpret_cast<QVariantMap (*)()>(QLibrary::resolve(path, "Zeroing"));
    QVERIFY(check && getPower && zeroing);
    // The missing driver is reported in the answer with dllError false: the plug-in itself was
    // loaded and could be called.
    const QString missing =
        QStringLiteral("{CodeError: -102, StrError: 'Error: NRP-Z driver rsnrpz_32 not found.', dllError: false}");
    QCOMPARE(check(), false);
    QCOMPARE(variantText(getPower(1e9)), missing);
    QCOMPARE(variantText(zeroing()), missing);
    QCOMPARE(check(), false);
}

void tst_PowerSensorPlugins::hostServesAPageWithTheSensor()
{
    FakeVisa::install();
    FakeVisa::reset();
    FakeVisa::setResources({Sensor});
    FakeVisa::reply(QStringLiteral("MEAS?"), "-20.00\n");
    Fixture fixture({"Sorrel", "Dunmore"});
    VNAPowerMetrThread host;
    host.setPluginFolder(fixture.path());
    host.setAcceptedPlugins({"libSorrel.so", "libDunmore.so"});
    LogCapture log;

    // A level of -20 dBm is 10^((-20 - 30) / 10) = 1e-05 W, which JavaScript writes as 0.00001.
    // The third field is the empty StrError.
    QCOMPARE(pageGetPower(host, 1e7), QStringLiteral("0|0.00001||false|false"));
    QCOMPARE(host.getWorker()->getDllName(), QStringLiteral("libSorrel.so"));
    // Dunmore comes first by name and is passed over: no driver here.
    const QStringList search = log.messages(QtDebugMsg).filter(QRegularExpression("^(Load DLL|Calling CHECK|Checked|Error connecting)"));
    QCOMPARE(search, QStringList({"Load DLL: " + fixture.path() + "/libDunmore.so", "Calling CHECK", "Error connecting to device",
                                  "Load DLL: " + fixture.path() + "/libSorrel.so", "Calling CHECK", "Checked"}));
    // Looks at the last two writes, since the host's Check call has already written to the sensor
    // during the search.
    QCOMPARE(FakeVisa::written(Sensor).mid(FakeVisa::written(Sensor).size() - 2),
             QList<QByteArray>({"FREQ 1e+07\n *OPC?\n", "MEAS?\n"}));
    QCOMPARE(FakeVisa::openSessions(), 0);
}

void tst_PowerSensorPlugins::hostPassesEveryPluginOver_data()
{
    QTest::addColumn<QStringList>("resources");
    QTest::addColumn<QStringList>("accepted");
    QTest::newRow("no sensor") << QStringList() << QStringList();
    // The sensor is present, but the one accepted plug-in is the one that finds no driver here, so
    // the search again ends with nothing.
    QTest::newRow("sensor, but Sorrel not accepted") << QStringList{Sensor} << QStringList{"libDunmore.so"};
}

void tst_PowerSensorPlugins::hostPassesEveryPluginOver()
{
    QFETCH(QStringList, resources);
    QFETCH(QStringList, accepted);
    FakeVisa::install();
    FakeVisa::reset();
    FakeVisa::setResources(resources);
    Fixture fixture({"Sorrel", "Dunmore"});
    VNAPowerMetrThread host;
    host.setPluginFolder(fixture.path());
    host.setAcceptedPlugins(accepted);

    // With no plug-in chosen the answer has no CodeError, Power or StrError at all, hence three
    // empty fields before dllError.
    QCOMPARE(pageGetPower(host, 1e7), QStringLiteral("|||true|false"));
    QCOMPARE(variantText(host.Zeroing()), QStringLiteral("{cancel: false, dllError: true}"));
    // No resource received even an identification query.
    QCOMPARE(FakeVisa::written(), QList<QByteArray>());
}

// QWebPage needs a GUI application, which the guiless variant of this macro would not create.
QTEST_MAIN(tst_PowerSensorPlugins)
#include "tst_PowerSensorPlugins.moc"
