/*
 * Tests how VNAPowerMetrThread finds a power-sensor plug-in in a folder, passes it a power or
 * zeroing request and turns the outcome into an answer map. A test fills a temporary folder with
 * copies of fake plug-ins, points a host at it, makes a call and compares the answer, written as
 * text, with a fixed string. The host's wait runs an event loop, so a timer set before a call can
 * cancel it or release the plug-in while the call is still waiting. The fakes export extra control
 * functions, which the test reaches in the same loaded library that the worker thread calls.
 */
#include "LogCapture.h"
#include "OutsideTool.h"
#include "TemporaryHome.h"
#include "VNAPowerMetr.h"
#include "VNAPowerMetrThread.h"
#include "VNATemplate.h"
#include "VariantText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Answers are compared as whole text, so an extra or absent key fails a test just as a wrong value
// does. The keys stand in the sorted order of a QVariantMap. The two powers differ on purpose:
// 0.002 or 0.125 tells which of two plug-ins in a folder measured.
const QString NoPlugin = QStringLiteral("{cancel: false, dllError: true}");
const QString OkPower = QStringLiteral("{CodeError: 0, Power: 0.002d, StrError: '', cancel: false, dllError: false}");
const QString Ok2Power = QStringLiteral("{CodeError: 0, Power: 0.125d, StrError: '', cancel: false, dllError: false}");
const QString OkZeroing = QStringLiteral("{CodeError: 0, StrError: '', cancel: false, dllError: false}");
const QString Canceled = QStringLiteral("{cancel: true}");
const QString TimedOut =
    QStringLiteral("{StrError: 'Power sensor did not answer in time.', cancel: false, dllError: true}");

// The permissions are set explicitly because a copied or new file otherwise takes them from its
// source or the umask. A group-writable copy would be skipped by the host, and tests that expect
// an answer would fail for that reason alone.
QFile::Permissions ownerOnlyWritable()
{
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
}

// A plug-in folder of the test's own, filled with copies of the fake plug-ins.
class PluginFolder
{
public:
    // The plug-in folder is a subfolder of the temporary directory, so outside() names a place
    // beyond it that is still removed together with it.
    PluginFolder() { QDir(dir.path()).mkdir(QStringLiteral("extdevlib")); }

    QString path() const { return dir.path() + QStringLiteral("/extdevlib"); }
    QString outside() const { return dir.path(); }

    // Copies the fake plug-in `variant` into the folder (or `into`) as `name`; returns its path.
    QString add(const QString& variant, const QString& name, const QString& into = QString()) const
    {
        // QFile::copy does not overwrite, so adding the same name twice ends the run. The copy
        // also gives the test its own library with its own static data: a Check switched off or a
        // blocked call in one test does not carry over to the next.
        const QString target = (into.isEmpty() ? path() : into) + QLatin1Char('/') + name;
        const QString source = QStringLiteral(FAKE_POWER_SENSOR_DIR "/") + variant + QStringLiteral(".so");
        if (!QFile::copy(source, target))
            qFatal("cannot copy %s to %s", qPrintable(source), qPrintable(target));
        QFile::setPermissions(target, ownerOnlyWritable());
        return target;
    }

    QString addText(const QString& name, const QByteArray& content) const
    {
        QFile file(path() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.close();
        QFile::setPermissions(file.fileName(), ownerOnlyWritable());
        return file.fileName();
    }

private:
    QTemporaryDir dir;
};

// Whether the operating system has mapped the file into this process (it was loaded).
bool isLoaded(const QString& path)
{
    // The kernel lists mapped files by their resolved path, hence the canonical path; a plug-in
    // loaded through a link shows up under the link's target. The file has to exist when this is
    // asked: the canonical path of a missing file is empty, and an empty string is contained in
    // any text.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return QString::fromLocal8Bit(maps.readAll()).contains(QFileInfo(path).canonicalFilePath());
}

// Looks up a control function of a fake plug-in by file path. QLibrary::resolve loads the file if
// that has not happened yet, and otherwise reaches the copy already in the process, so the
// function acts on the same state as the host's calls. Do not use it on a file that a later
// isLoaded() check expects to be unloaded.
template<typename Function>
Function control(const QString& plugin, const char* name)
{
    auto function = reinterpret_cast<Function>(QLibrary::resolve(plugin, name));
    if (!function)
        qFatal("%s has no %s", qPrintable(plugin), name);
    return function;
}

// Number of plug-in calls now held up inside the blocking fake; the tests see 1 while a
// measurement is stuck and 0 after its release.
int waiting(const QString& plugin)
{
    return control<int (*)()>(plugin, "FakePowerWaiting")();
}

// Lets the held-up call return. A later measurement blocks again and needs a release of its own.
void release(const QString& plugin)
{
    control<void (*)()>(plugin, "FakePowerRelease")();
}

// Threads of this process, from the operating system's task list: all of them, or those
// with the given name.
int threadCount(const QString& name = QString())
{
    // Each entry of this directory is one thread, named by its id.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int count = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name.isEmpty()) {
            ++count;
            continue;
        }
        // A thread may end between the listing and this open; the open then fails and the thread
        // is not counted. The kernel ends the name with a newline, which trimmed() takes off.
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(comm.readAll()).trimmed() == name)
            ++count;
    }
    return count;
}

// The folder is set before the host is handed out, so the first call already searches there.
std::unique_ptr<VNAPowerMetrThread> hostFor(const QString& folder)
{
    auto host = std::make_unique<VNAPowerMetrThread>();
    host->setPluginFolder(folder);
    return host;
}

// The default of 1 GHz serves tests in which the frequency does not matter.
QString getPower(VNAPowerMetrThread& host, double frequency = 1e9)
{
    return variantText(host.GetPower(frequency));
}

// Tests with a local flag called zeroing hide this function and have to call it as ::zeroing.
QString zeroing(VNAPowerMetrThread& host)
{
    return variantText(host.Zeroing());
}

// Runs `action` from the event loop of a wait, as soon as `ready` holds.
void whenReady(std::function<bool()> ready, std::function<void()> action)
{
    // Polls every 5 ms on the calling thread, so it makes progress only while an event loop runs
    // there. Call it before the blocking call it is meant to interrupt. Callers capture their
    // locals by reference, so the action has to run before the test function returns.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, ready, action] {
        if (!ready())
            return;
        // The timer stops before the action runs, so an action that enters an event loop cannot be
        // started twice. Deletion is deferred because this lambda belongs to the timer's
        // connection and is still executing.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start(5);
}

} // namespace

// Qt Test runs a slot once for each row of the matching _data slot, and a slot without one just
// once.
class tst_VNAPowerMetrThread : public QObject
{
    Q_OBJECT

private slots:
    void demoAnswersAtOnceWithoutPlugins_data();
    void demoAnswersAtOnceWithoutPlugins();
    void withoutUsablePluginEveryCallSearchesAgain_data();
    void withoutUsablePluginEveryCallSearchesAgain();
    void firstCheckedPluginByCaseInsensitiveName();
    void pluginAnswersReachThePage_data();
    void pluginAnswersReachThePage();
    void missingEntryPoint_data();
    void missingEntryPoint();
    void newPluginAfterSearchUsesItsOwnEntryPoints();
    void unsafeFilesAreSkipped_data();
    void unsafeFilesAreSkipped();
    void cancelEndsTheWait();
    void callWaitsForAbandonedRequestAndTakesItsOwnAnswer();
    void destroyedPagesLeaveNoThreads();
    void destroyingDuringPluginCall();
    void fakePluginExports_data();
    void fakePluginExports();
};

// Zero and negative frequencies are included because the demo answer must be the same for any
// frequency. The Zeroing row does not use its frequency.
void tst_VNAPowerMetrThread::demoAnswersAtOnceWithoutPlugins_data()
{
    QTest::addColumn<bool>("zeroing");
    QTest::addColumn<double>("frequency");
    QTest::newRow("GetPower 1 GHz") << false << 1e9;
    QTest::newRow("GetPower 0 Hz") << false << 0.0;
    QTest::newRow("GetPower -1 Hz") << false << -1.0;
    QTest::newRow("Zeroing") << true << 0.0;
}

void tst_VNAPowerMetrThread::demoAnswersAtOnceWithoutPlugins()
{
    QFETCH(bool, zeroing);
    QFETCH(double, frequency);
    PluginFolder folder;
    // A working plug-in lies ready, so an answer of 0.002 instead of 0.001 would show that demo
    // mode had asked it.
    const QString plugin = folder.add(QStringLiteral("fakepower_ok"), QStringLiteral("sensor.so"));
    auto host = hostFor(folder.path());
    host->setDemo(true);
    LogCapture log;

    QElapsedTimer clock;
    clock.start();
    const QVariantMap answer = zeroing ? host->Zeroing() : host->GetPower(frequency);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));

    // In demo mode Zeroing gives the same map as GetPower, including Power, and neither has a
    // StrError key.
    QCOMPARE(variantText(answer), QStringLiteral("{CodeError: 0, Power: 0.001d, cancel: false, dllError: false}"));
    QVERIFY(!isLoaded(plugin));
    QCOMPARE(log.messages(QtDebugMsg).filter(QStringLiteral("Load DLL")), QStringList());

    // Leaving demo mode resumes the plug-in search where it stood: nothing searched yet.
    host->setDemo(false);
    QCOMPARE(host->getWorker()->getDllName(), QStringLiteral("none"));
    QCOMPARE(getPower(*host), OkPower);
}

void tst_VNAPowerMetrThread::withoutUsablePluginEveryCallSearchesAgain_data()
{
    QTest::addColumn<QStringList>("files"); // variant:name, or text:name for a file that is no library
    QTest::addColumn<bool>("withFolder");
    QTest::newRow("no folder") << QStringList() << false;
    QTest::newRow("empty folder") << QStringList() << true;
    // Loads fine but its Check says no, so it counts as a candidate without ever being chosen.
    QTest::newRow("Check false") << QStringList{"fakepower_checkfalse:absent.so"} << true;
    QTest::newRow("no library, no Check, Check false")
        << QStringList{"text:a.so", "fakepower_nocheck:b.so", "fakepower_checkfalse:c.so"} << true;
    // Neither name ends in .so, so nothing may be loaded although both files are working plug-ins.
    QTest::newRow("only other suffixes") << QStringList{"fakepower_ok:sensor.dll", "fakepower_ok:sensor.so.1"} << true;
}

void tst_VNAPowerMetrThread::withoutUsablePluginEveryCallSearchesAgain()
{
    QFETCH(QStringList, files);
    QFETCH(bool, withFolder);
    PluginFolder folder;
    int candidates = 0;
    for (const QString& file : files) {
        const QString kind = file.section(QLatin1Char(':'), 0, 0);
        const QString name = file.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("text"))
            folder.addText(name, "this is no library\n");
        else
            folder.add(kind, name);
        // Counts the files the host should try to load, which is the number of "Load DLL: " lines
        // per search.
        candidates += name.endsWith(QLatin1String(".so")) ? 1 : 0;
    }
    // The folder "missing" is never created, which gives the case of a folder that does not exist.
    auto host = hostFor(withFolder ? folder.path() : folder.path() + QStringLiteral("/missing"));
    LogCapture log;

    // The log keeps growing over the calls, so its line count proves a fresh search each time:
    // with three candidates it is 3, 6 and 9, without candidates it stays 0. The second call is a
    // zeroing, to show that both kinds of call start a search.
    for (int call = 1; call <= 3; ++call) {
        QCOMPARE(call == 2 ? zeroing(*host) : getPower(*host), NoPlugin);
        QCOMPARE(host->getWorker()->getDllName(), QStringLiteral("none"));
        QCOMPARE(log.messages(QtDebugMsg).filter(QStringLiteral("Load DLL: ")).size(), call * candidates);
    }
}

// The names make the order visible. Sorted by character code, "C_later.so" would come first and
// answer 0.125; sorted without regard to case it comes last, and b_chosen.so answers 0.002. The
// suffix .SO must count as well.
void tst_VNAPowerMetrThread::firstCheckedPluginByCaseInsensitiveName()
{
    PluginFolder folder;
    const QString checkFalse = folder.add(QStringLiteral("fakepower_checkfalse"), QStringLiteral("a_checkfalse.so"));
    const QString garbage = folder.addText(QStringLiteral("a_garbage.SO"), "not a library");
    const QString chosen = folder.add(QStringLiteral("fakepower_ok"), QStringLiteral("b_chosen.so"));
    const QString later = folder.add(QStringLiteral("fakepower_ok2"), QStringLiteral("C_later.so"));
    auto host = hostFor(folder.path());
    LogCapture log;

    QCOMPARE(getPower(*host), OkPower);
    QCOMPARE(host->getWorker()->getDllName(), QStringLiteral("b_chosen.so"));

    const QStringList expected{"Load DLL: " + checkFalse, "Calling CHECK", "Error connecting to device",
                               "Load DLL: " + garbage,    "Load DLL: " + chosen, "Calling CHECK",
                               "Checked"};
    // Lines about files that are not plug-ins are left out, so the comparison covers the order of
    // loading and checking but not the wording of those messages.
    QStringList searchLines;
    for (const QString& line : log.messages(QtDebugMsg)) {
        if (!line.startsWith(QLatin1String("VNAPowerMetr: not a power-sensor plug-in")))
            searchLines.append(line);
    }
    QCOMPARE(searchLines, expected);
    QVERIFY(isLoaded(checkFalse)); // a file whose Check said no stays loaded
    // The search stops at the first plug-in whose Check succeeds, so files after it are not even
    // loaded.
    QVERIFY(!isLoaded(later));

    // The chosen plug-in keeps serving without a new search.
    QCOMPARE(zeroing(*host), OkZeroing);
    // Three loads are the two rejected files and the chosen one; the zeroing added none.
    QCOMPARE(log.messages(QtDebugMsg).filter(QStringLiteral("Load DLL: ")).size(), 3);
}

void tst_VNAPowerMetrThread::pluginAnswersReachThePage_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("zeroing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("GetPower") << "fakepower_ok" << false << OkPower;
    QTest::newRow("Zeroing") << "fakepower_ok" << true
                             << OkZeroing;
    // An error reported by the sensor keeps dllError false and passes on the plug-in's own code
    // and text. The answer then has no Power key, even for GetPower.
    QTest::newRow("GetPower error") << "fakepower_error" << false
                                    << "{CodeError: -5, StrError: 'Power sensor overload', cancel: false, dllError: false}";
    QTest::newRow("Zeroing error") << "fakepower_error" << true
                                   << "{CodeError: -5, StrError: 'Power sensor overload', cancel: false, dllError: false}";
}

void tst_VNAPowerMetrThread::pluginAnswersReachThePage()
{
    QFETCH(QString, variant);
    QFETCH(bool, zeroing);
    QFETCH(QString, expected);
    PluginFolder folder;
    folder.add(variant, QStringLiteral("sensor.so"));
    auto host = hostFor(folder.path());

    // A cancel while no call waits does not touch the next call.
    host->Cancel();
    // Asked twice, because the first call includes the plug-in search and the second uses the
    // plug-in already chosen. Both must give the same answer.
    QCOMPARE(zeroing ? ::zeroing(*host) : getPower(*host), expected);
    QCOMPARE(zeroing ? ::zeroing(*host) : getPower(*host), expected);
}

void tst_VNAPowerMetrThread::missingEntryPoint_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("zeroingFails");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no Zeroing") << "fakepower_nozeroing" << true
                                << "{StrError: 'Fail loading function Zeroing().', cancel: false, dllError: true}";
    QTest::newRow("no GetPower") << "fakepower_nogetpower" << false
                                 << QString::fromUtf8("{StrError: 'Не удлось загрузить функцию GetPower().', "
                                                      "cancel: false, dllError: true}");
}

// Follows the host through a failed lookup. The failing call sets the plug-in name to "error"; the
// next call, although its function exists, only answers that there is no plug-in and sets the name
// back to "none"; the call after that searches again. The load count shows it: still 1 after the
// third call, 2 after the fourth.
void tst_VNAPowerMetrThread::missingEntryPoint()
{
    QFETCH(QString, variant);
    QFETCH(bool, zeroingFails);
    QFETCH(QString, failure);
    PluginFolder folder;
    folder.add(variant, QStringLiteral("sensor.so"));
    auto host = hostFor(folder.path());
    LogCapture log;
    // The plug-in lacks one of the two functions; failing() calls the absent one and working() the
    // other.
    const auto failing = [&] { return zeroingFails ? zeroing(*host) : getPower(*host); };
    const auto working = [&] { return zeroingFails ? getPower(*host) : zeroing(*host); };
    const QString worked = zeroingFails ? OkPower : OkZeroing;

    QCOMPARE(working(), worked);
    QCOMPARE(failing(), failure);
    QCOMPARE(host->getWorker()->getDllName(), QStringLiteral("error"));
    QCOMPARE(working(), NoPlugin);
    QCOMPARE(host->getWorker()->getDllName(), QStringLiteral("none"));
    QCOMPARE(log.messages(QtDebugMsg).filter(QStringLiteral("Load DLL: ")).size(), 1);
    QCOMPARE(working(), worked); // searched again
    QCOMPARE(log.messages(QtDebugMsg).filter(QStringLiteral("Load DLL: ")).size(), 2);
}

void tst_VNAPowerMetrThread::newPluginAfterSearchUsesItsOwnEntryPoints()
{
    PluginFolder folder;
    const QString first = folder.add(QStringLiteral("fakepower_nozeroing"), QStringLiteral("a_first.so"));
    folder.add(QStringLiteral("fakepower_ok2"), QStringLiteral("b_second.so"));
    auto host = hostFor(folder.path());

    QCOMPARE(getPower(*host), OkPower);
    QCOMPARE(zeroing(*host), QStringLiteral("{StrError: 'Fail loading function Zeroing().', cancel: false, dllError: true}"));
    // This call uses up the error state without a search. Only the call after it looks for a
    // plug-in again, so it cannot be dropped from the sequence.
    QCOMPARE(getPower(*host), NoPlugin);

    // The first sensor is gone: the next search chooses the second plug-in, which must measure.
    control<void (*)(bool)>(first, "FakePowerSetCheck")(false);
    // 0.125 can come only from the second plug-in. A GetPower address kept from the first one
    // would still answer 0.002.
    QCOMPARE(getPower(*host), Ok2Power);
    QCOMPARE(host->getWorker()->getDllName(), QStringLiteral("b_second.so"));
}

void tst_VNAPowerMetrThread::unsafeFilesAreSkipped_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");
    QTest::newRow("link out of the folder") << "link out" << Ok2Power << "plug-in skipped, it leads out of";
    // A link is accepted as long as its target stays in the plug-in folder, so no warning is
    // expected.
    QTest::newRow("link inside the folder") << "link in" << OkPower << "";
    QTest::newRow("writable by its group") << "group" << Ok2Power << "plug-in skipped, others than its owner may write it";
    QTest::newRow("writable by anyone") << "other" << Ok2Power << "plug-in skipped, others than its owner may write it";
}

void tst_VNAPowerMetrThread::unsafeFilesAreSkipped()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    PluginFolder folder;
    // The candidate sorts before b_fallback.so. If it is accepted the answer is 0.002, and if it
    // is skipped the search goes on to the fallback and its 0.125.
    const QString candidate = folder.path() + QStringLiteral("/a_candidate.so");
    QString target;
    if (kind == QLatin1String("link out") || kind == QLatin1String("link in")) {
        // The target's name ends in .bin, so the search can reach it only through the link, even
        // when it lies in the plug-in folder itself.
        target = folder.add(QStringLiteral("fakepower_ok"), QStringLiteral("target.bin"),
                            kind == QLatin1String("link out") ? folder.outside() : folder.path());
        QVERIFY(QFile::link(target, candidate));
    } else {
        target = folder.add(QStringLiteral("fakepower_ok"), QStringLiteral("a_candidate.so"));
        // Adds a single write permission to the usual set, so this bit alone decides whether the
        // file is skipped.
        QVERIFY(QFile::setPermissions(target, ownerOnlyWritable()
                                                  | (kind == QLatin1String("group") ? QFile::WriteGroup : QFile::WriteOther)));
    }
    folder.add(QStringLiteral("fakepower_ok2"), QStringLiteral("b_fallback.so"));
    auto host = hostFor(folder.path());
    LogCapture log;

    QCOMPARE(getPower(*host), expected);
    const QStringList warnings = log.messages(QtWarningMsg);
    if (warning.isEmpty()) {
        QCOMPARE(warnings, QStringList());
        QVERIFY(isLoaded(target));
    } else {
        QCOMPARE(warnings.size(), 1);
        // The warning must name the entry found in the folder, which for a link is the link and
        // not its target.
        QVERIFY2(warnings.first().contains(warning) && warnings.first().endsWith(candidate), qPrintable(warnings.first()));
        QVERIFY(!isLoaded(target));
    }
}

// Cancel frees the caller but does not stop the plug-in: the worker stays busy until the plug-in
// call returns by itself.
void tst_VNAPowerMetrThread::cancelEndsTheWait()
{
    PluginFolder folder;
    const QString plugin = folder.add(QStringLiteral("fakepower_blocking"), QStringLiteral("slow.so"));
    auto host = hostFor(folder.path());

    // Cancel while the plug-in measures.
    whenReady([&] { return waiting(plugin) == 1; }, [&] { host->Cancel(); });
    QCOMPARE(getPower(*host, 1e9), Canceled);
    QVERIFY(host->getWorker()->isBusy());

    // Cancel while the next call still waits for the abandoned request.
    whenReady([] { return true; }, [&] { host->Cancel(); });
    QCOMPARE(zeroing(*host), Canceled);
    // Still 1: only the first measurement is inside the plug-in, as the cancelled zeroing did not
    // get there.
    QCOMPARE(waiting(plugin), 1);

    // Without this release the worker would still be stuck when the host is destroyed at the end
    // of the test, and the destructor would wait out its stop time-out.
    release(plugin);
    QTRY_VERIFY(!host->getWorker()->isBusy());
}

void tst_VNAPowerMetrThread::callWaitsForAbandonedRequestAndTakesItsOwnAnswer()
{
    PluginFolder folder;
    const QString plugin = folder.add(QStringLiteral("fakepower_blocking"), QStringLiteral("slow.so"));
    auto host = hostFor(folder.path());
    // Short, because the first call is meant to time out.
    host->setWaitTimeout(300);

    // The first call runs out of time while the plug-in still measures 1 GHz.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(getPower(*host, 1e9), TimedOut);
    // The 50 ms below the time-out allow for a timer that fires slightly early.
    QVERIFY(clock.elapsed() >= 250);
    QCOMPARE(waiting(plugin), 1);

    // The second call waits for the first request (and runs out of time again), then sends its
    // own, which queues behind it. Once it is sent, the 1 GHz measurement ends; its answer must
    // not be taken for the second call's. Then the 2 GHz measurement is let through, and its
    // answer has to cross two threads within the wait: a loaded machine gets the time for it.
    host->setWaitTimeout(2000);
    int sent = 0;
    // The slot runs inside the second GetPower call, at the moment its request is sent. The first
    // release ends the 1 GHz measurement. The 2 GHz one starts only after that, so its release has
    // to wait until the plug-in reports a held-up call again.
    connect(host.get(), &VNAPowerMetrThread::signalGetPower, this, [&] {
        ++sent;
        release(plugin);
        whenReady([&] { return waiting(plugin) == 1; }, [&] { release(plugin); });
    });
    // This fake answers with the frequency it was asked for. Taking the abandoned answer by
    // mistake would show 1000000000 here.
    QCOMPARE(getPower(*host, 2e9), QStringLiteral("{CodeError: 0, Power: 2000000000d, StrError: '', cancel: false, dllError: false}"));
    QCOMPARE(sent, 1);
    QVERIFY(!host->getWorker()->isBusy());
}

// Every page owns a host and with it a worker thread; pages come and go with every load.
void tst_VNAPowerMetrThread::destroyedPagesLeaveNoThreads()
{
    TemporaryHome home;
    PluginFolder folder;
    folder.add(QStringLiteral("fakepower_ok"), QStringLiteral("sensor.so"));
    const auto newPage = [&](bool demo) {
        auto page = std::make_unique<VNATemplate>(nullptr, nullptr, nullptr, nullptr);
        page->getPowerMeter()->setPluginFolder(folder.path());
        page->getPowerMeter()->setDemo(demo);
        return page;
    };
    { // warm-up: whatever a page and Qt start once for the process and keep
        auto page = newPage(false);
        QCOMPARE(getPower(*page->getPowerMeter()), OkPower);
    }
    // Objects given to deleteLater() may still be pending from the warm-up page. They are deleted
    // here so that the thread count taken below is a steady baseline.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE(threadCount(QStringLiteral("PowerSensor")), 0);
    const int before = threadCount();

    std::vector<std::unique_ptr<VNATemplate>> pages;
    for (int i = 0; i < 20; ++i) {
        // Even pages run in demo mode and odd ones use the plug-in, ten of each. Power is 0.001 or
        // 0.002, so above zero either way.
        pages.push_back(newPage(i % 2 == 0));
        QVERIFY(pages.back()->getPowerMeter()->GetPower(1e9).value(QStringLiteral("Power")).toDouble() > 0);
    }
    // Demo pages have their worker thread too, hence 20 and not 10.
    QCOMPARE(threadCount(QStringLiteral("PowerSensor")), 20);
    // An idle sensor's thread ends at once: no page waits out its host's stop time-out (which
    // would make this take 20 times that), and none is left busy.
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    pages.clear();
    // The limit is ten stop time-outs for twenty pages, which leaves room for a slow machine but
    // not for every page waiting out its own.
    QVERIFY2(clock.elapsed() < 20 * VNAPowerMetrThread::StopTimeout / 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(log.messages(QtWarningMsg), QStringList());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE(threadCount(QStringLiteral("PowerSensor")), 0);
    // Counts all threads, so a leftover under any other name is noticed as well.
    QTRY_COMPARE(threadCount(), before);
}

void tst_VNAPowerMetrThread::destroyingDuringPluginCall()
{
    PluginFolder folder;
    const QString plugin = folder.add(QStringLiteral("fakepower_blocking"), QStringLiteral("slow.so"));
    auto host = hostFor(folder.path());
    // Keeps the two calls that have to time out short.
    host->setWaitTimeout(100);
    QCOMPARE(getPower(*host), TimedOut);
    QCOMPARE(waiting(plugin), 1);
    // Queued behind the stuck measurement; dropped once the host is gone.
    QCOMPARE(zeroing(*host), TimedOut);

    // Both pointers are fetched while the host still exists. Being QPointers they turn null when
    // the objects are deleted, which is how the test later sees that worker and thread have gone.
    QPointer<VNAPowerMetr> worker = host->getWorker();
    QPointer<QThread> thread = worker->thread();
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    host.reset();
    // The host waits out its stop time-out, then gives up on the plug-in, which stays blocked
    // until it is released below (a loaded machine only adds to the wait, it cannot shorten it).
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= VNAPowerMetrThread::StopTimeout - 100 && elapsed < 3 * VNAPowerMetrThread::StopTimeout,
             qPrintable(QString::number(elapsed)));
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList{"VNAPowerMetrThread: the power sensor is still busy; its thread ends when the plug-in call returns"});
    // The thread object has to outlive the host, because the plug-in call is still running on it.
    QVERIFY(thread);

    // The library is still loaded after the host has gone, so its control functions can be used.
    // The blocked call then returns, and worker and thread delete themselves without a host.
    release(plugin);
    QTRY_VERIFY(worker.isNull());
    QTRY_VERIFY(thread.isNull());
    QCOMPARE(threadCount(QStringLiteral("PowerSensor")), 0);
    QCOMPARE(waiting(plugin), 0); // the dropped zeroing never reached the plug-in
}

// The names in each list must be in alphabetical order, because the names found are sorted before
// the comparison.
void tst_VNAPowerMetrThread::fakePluginExports_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("exports");
    const QStringList all{"Check", "GetPower", "Zeroing"};
    QTest::newRow("ok") << "fakepower_ok" << all;
    QTest::newRow("Check false") << "fakepower_checkfalse" << all;
    QTest::newRow("error") << "fakepower_error" << all;
    QTest::newRow("blocking") << "fakepower_blocking" << all;
    QTest::newRow("no Check") << "fakepower_nocheck" << QStringList{"GetPower", "Zeroing"};
    QTest::newRow("no GetPower") << "fakepower_nogetpower" << QStringList{"Check", "Zeroing"};
    QTest::newRow("no Zeroing") << "fakepower_nozeroing" << QStringList{"Check", "GetPower"};
}

// The binary tools' view of the fakes: the entry points are exported under their plain C names.
void tst_VNAPowerMetrThread::fakePluginExports()
{
    QFETCH(QString, variant);
    QFETCH(QStringList, exports);
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("nm (binutils) is not installed");
    QProcess process;
    // Lists only the dynamic symbols that the library defines itself, leaving out those it needs
    // from other libraries.
    process.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                       QStringLiteral(FAKE_POWER_SENSOR_DIR "/") + variant + QStringLiteral(".so")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    QStringList found;
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        // A defined symbol is printed as address, type and name, and T marks a global function.
        // Empty lines do not have three fields. A name mangled by C++ would not match, and the
        // fakes' control functions are ignored.
        if (fields.size() == 3 && fields.at(1) == QLatin1String("T")
            && QStringList({"Check", "GetPower", "Zeroing"}).contains(fields.at(2)))
            found.append(fields.at(2));
    }
    found.sort();
    QCOMPARE(found, exports);
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc file has to be included
// after it; otherwise its meta-object code would be missing at link time.
QTEST_MAIN(tst_VNAPowerMetrThread)
#include "tst_VNAPowerMetrThread.moc"
