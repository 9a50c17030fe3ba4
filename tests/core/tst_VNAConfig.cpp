/*
 * Drives VNAConfig saves, which run on another thread, and reads the report file back to see which
 * state of the document was stored. SaveGate installs hooks in SaveXmlWorker that stop the saving
 * thread at a node or just before a write, so a test can change the document or ask for another
 * save at a known moment. SavedReport supplies a document with a path, and versionInFile() reads
 * the attribute that setVersion() put on the root. A gate has to be armed before the save it is to
 * stop and has to outlive the document. The program also serves as the child process of the kill
 * test.
 */
#include "LogCapture.h"
#include "SaveXmlWorker.h"
#include "VNAConfig.h"
#include "XmlSaver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Name of the root attribute that marks a state of the document; setVersion() writes it and
// versionInFile() looks for it.
const QString version = QStringLiteral("v");

// Holds the saving thread at the next node or at the next file write, and counts the writes.
class SaveGate
{
public:
    // The hooks capture this, so the gate must live as long as a save can run. The tests declare
    // it before the report, which makes the report, whose destruction may still save, go first.
    SaveGate()
    {
        SaveXmlWorker::TestHooks hooks;
        hooks.beforeNode = [this]() {
            // exchange() reads and clears the request in one step, so one node is held and the
            // nodes after it pass freely.
            if (m_holdNode.exchange(false))
                hold();
        };
        hooks.beforeWrite = [this]() {
            // Counted before the hold, so a write that is being held is already part of writes().
            ++m_writes;
            if (m_holdWrite.exchange(false))
                hold();
        };
        // The permit stays until it is taken, so an end announced before waitUntilSaveEnded() is
        // called is not missed.
        hooks.afterEnd = [this]() { m_ended.release(); };
        SaveXmlWorker::setTestHooks(hooks);
    }
    // Empty hooks replace those that point to this gate, since a later save would otherwise call
    // into a destroyed object.
    ~SaveGate() { SaveXmlWorker::setTestHooks({}); }

    // Arm before the save() or release() that is to run into the hold; a node already passed is
    // not held afterwards.
    void holdNextNode() { m_holdNode = true; }
    void holdNextWrite() { m_holdWrite = true; }
    // Keeps the event loop running meanwhile: the saver hands over saves from it.
    bool waitUntilHeld()
    {
        QElapsedTimer timer;
        timer.start();
        // Polls instead of blocking, because a blocked test thread could not run the events that
        // start the save.
        while (!m_held.tryAcquire()) {
            if (timer.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    void release() { m_release.release(); }
    // Without the event loop: the saving thread has announced the end of a save that
    // wrote the file, and the saver has not taken that in yet.
    bool waitUntilSaveEnded() { return m_ended.tryAcquire(1, 10000); }
    int writes() const { return m_writes; }

private:
    // Runs on the saving thread. The wait ends after ten seconds even without release(), so a test
    // that returns early on a failed check does not leave the thread stuck for good.
    void hold()
    {
        m_held.release();
        m_release.tryAcquire(1, 10000);
    }

    // Atomic because the test thread sets these flags while the saving thread reads and clears
    // them.
    std::atomic<bool> m_holdNode{false};
    std::atomic<bool> m_holdWrite{false};
    std::atomic<int> m_writes{0};
    QSemaphore m_held;
    QSemaphore m_release;
    QSemaphore m_ended;
};

void setVersion(VNAConfig &config, const QString &value)
{
    config.documentElement().setAttribute(version, value);
}

// Builds the tree apart from the config and hands it over whole. With the default of 3 the items
// get the idd values Test0 to Test2; with 0 the root stays without children, which runSaveLoop()
// uses to add its own.
void fillReport(VNAConfig &config, const QString &value, int items = 3)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("report"));
    document.appendChild(root);
    for (int i = 0; i < items; ++i) {
        QDomElement item = document.createElement(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("idd"), QStringLiteral("Test%1").arg(i));
        QDomElement data = document.createElement(QStringLiteral("data"));
        data.appendChild(document.createTextNode(QStringLiteral("1.5, 2.5, 3.5")));
        item.appendChild(data);
        root.appendChild(item);
    }
    config.setDocument(document);
    // Comes after setDocument(), because setVersion() writes to the root that the config holds at
    // that moment.
    setVersion(config, value);
}

// The version stored in the report file, or a note on what is wrong with the file.
QString versionInFile(const QString &path)
{
    // The notes stand in angle brackets, so they cannot be mistaken for a version, and toInt()
    // turns them into 0.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    QDomDocument document;
    if (!document.setContent(&file))
        return QStringLiteral("<not well-formed>");
    return document.documentElement().attribute(version, QStringLiteral("<no version>"));
}

// A report document with its path set (relative paths lie in a temporary
// folder that outlives the document).
struct SavedReport
{
    explicit SavedReport(const QString &first, const QString &name = QStringLiteral("report.orf"))
        : path(QDir(dir.path()).filePath(name))
        , config(std::make_unique<VNAConfig>())
    {
        fillReport(*config, first);
        config->setFullPath(path);
    }
    bool waitUntilIdle()
    {
        // qWaitFor() processes events between its checks, which the saver needs to start a pending
        // save and to take in the end of a running one.
        return QTest::qWaitFor([this]() { return !config->getSaver()->isBusy(); }, 10000);
    }

    // Declared before path and config: the path is computed from it, and it is destroyed after the
    // config, so the folder still exists for a save made during destruction.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<VNAConfig> config;
};

// Child mode of this program: saves a report of a few megabytes over and over,
// telling the parent after each completed save, until it is killed.
int runSaveLoop(const QString &path)
{
    VNAConfig config;
    fillReport(config, QStringLiteral("0"), 0);
    QDomDocument *document = config.document();
    QDomElement root = config.documentElement();
    QString trace;
    // The 2000 numbers with their separators come to about 25,000 characters, and the hundred
    // copies below to about 2.5 million. A save that large takes long enough for a kill to land in
    // the middle of it.
    for (int i = 0; i < 2000; ++i)
        trace += QString::number(i * 1.000123, 'f', 6) + QStringLiteral(", ");
    for (int i = 0; i < 100; ++i) {
        QDomElement data = document->createElement(QStringLiteral("data"));
        data.appendChild(document->createTextNode(trace));
        root.appendChild(data);
    }
    // The last element of the document; the parent looks for it at the end of the file to know
    // that nothing was cut off.
    root.appendChild(document->createElement(QStringLiteral("end")));
    config.setFullPath(path);

    QTextStream out(stdout);
    // Counts from 1, because the parent takes 0 as the sign of an unreadable version.
    for (int round = 1;; ++round) {
        setVersion(config, QString::number(round));
        config.save();
        while (config.getSaver()->isBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Qt::endl also flushes, so the parent hears of the save at once and not when a buffer
        // fills up.
        out << "saved " << round << Qt::endl;
    }
}

} // namespace

class tst_VNAConfig : public QObject
{
    Q_OBJECT

private slots:
    void saveWithoutPath();
    void setFullPathCreatesFolder();
    void burstDuringSerialisationCostsOneWrite();
    void requestWhileWritingFollowsTheWrite();
    void requestAsSaveEndsIsNotLost();
    void destructionWritesFinalState();
    void saveSoonGathersABurst();
    void saveSoonOwedAtDestruction();
    void setPathTwice_data();
    void setPathTwice();
    void failedSavesSignalOnceAndRecover();
    void destructionRetriesFailedSave();
    void killedWriterLeavesCompleteFile();
};

void tst_VNAConfig::saveWithoutPath()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // Works in an empty folder, so a file written under some relative name would show in the
    // listing at the end.
    QVERIFY(QDir::setCurrent(dir.path()));
    // Declared after dir and so run before its destructor: the process leaves the folder before it
    // is removed.
    const auto restore = qScopeGuard([&previous]() { QDir::setCurrent(previous); });
    LogCapture log;
    VNAConfig config;
    fillReport(config, QStringLiteral("1"));
    config.save();
    QCOMPARE(log.messages(QtCriticalMsg),
             QStringList{"VNAConfig::save(): Full path not setted to config, xmlSaver are null"});
    QVERIFY(config.getSaver() == nullptr);
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void tst_VNAConfig::setFullPathCreatesFolder()
{
    SavedReport report(QStringLiteral("1"), QStringLiteral("reports/2024/report.orf"));
    QCOMPARE(report.config->getFullPath(), report.path);
    // Checked before the first save, so it is setFullPath() that must have created both folder
    // levels.
    QVERIFY(QFileInfo(report.dir.filePath(QStringLiteral("reports/2024"))).isDir());
    report.config->save();
    QVERIFY(report.waitUntilIdle());
    QCOMPARE(versionInFile(report.path), QStringLiteral("1"));
}

void tst_VNAConfig::burstDuringSerialisationCostsOneWrite()
{
    SaveGate gate;
    SavedReport report(QStringLiteral("first"));
    VNAConfig &config = *report.config;

    gate.holdNextNode();
    config.save();
    QVERIFY(gate.waitUntilHeld());
    // Ten requests arrive while the first save stands at a node. The version "last" is set after
    // the last of them, so it reaches the file only if the following save reads the document when
    // it starts, not when it was requested.
    for (int i = 0; i < 10; ++i) {
        setVersion(config, QString::number(i));
        config.save();
    }
    setVersion(config, QStringLiteral("last"));
    QCOMPARE(versionInFile(report.path), QStringLiteral("<no file>"));
    gate.release();

    QVERIFY(report.waitUntilIdle());
    QCOMPARE(gate.writes(), 1); // the held save was cancelled without writing
    QCOMPARE(versionInFile(report.path), QStringLiteral("last"));
}

void tst_VNAConfig::requestWhileWritingFollowsTheWrite()
{
    SaveGate gate;
    SavedReport report(QStringLiteral("first"));
    VNAConfig &config = *report.config;

    gate.holdNextWrite();
    config.save();
    QVERIFY(gate.waitUntilHeld());
    setVersion(config, QStringLiteral("second"));
    config.save();
    // The first write has used up its request, so the gate is armed again, and before release(),
    // or the second write could slip past.
    gate.holdNextWrite();
    gate.release();

    // The held save completes its write before the next save starts.
    QVERIFY(gate.waitUntilHeld());
    // The second save is standing just before its write, so the file must still hold what the
    // first one wrote.
    QCOMPARE(versionInFile(report.path), QStringLiteral("first"));
    gate.release();
    QVERIFY(report.waitUntilIdle());
    QCOMPARE(gate.writes(), 2);
    QCOMPARE(versionInFile(report.path), QStringLiteral("second"));
}

void tst_VNAConfig::requestAsSaveEndsIsNotLost()
{
    SaveGate gate;
    SavedReport report(QStringLiteral("first"));
    VNAConfig &config = *report.config;

    gate.holdNextWrite();
    config.save();
    QVERIFY(gate.waitUntilHeld());
    gate.release();
    // Wait for the end of that save without running the event loop: the end is not
    // processed yet when the next request comes in.
    QVERIFY(gate.waitUntilSaveEnded());
    QCOMPARE(versionInFile(report.path), QStringLiteral("first"));
    // Still busy although the file is complete, because the saver learns of the end through the
    // event loop. A request in this gap must lead to a save of its own.
    QVERIFY(config.getSaver()->isBusy());
    setVersion(config, QStringLiteral("second"));
    config.save();

    QVERIFY(report.waitUntilIdle());
    QCOMPARE(gate.writes(), 2);
    QCOMPARE(versionInFile(report.path), QStringLiteral("second"));
}

void tst_VNAConfig::destructionWritesFinalState()
{
    SaveGate gate;
    SavedReport report(QStringLiteral("first"));

    gate.holdNextNode();
    report.config->save();
    QVERIFY(gate.waitUntilHeld());
    setVersion(*report.config, QStringLiteral("second"));
    report.config->save(); // pending
    setVersion(*report.config, QStringLiteral("at destruction"));
    // Released before the reset, so the saving thread is not standing in hold() while the document
    // is destroyed.
    gate.release();
    report.config.reset();

    QCOMPARE(versionInFile(report.path), QStringLiteral("at destruction"));
}

// Writes that come in a burst share one save, which still comes without any further request.
void tst_VNAConfig::saveSoonGathersABurst()
{
    SaveGate gate;
    SavedReport report(QStringLiteral("first"));
    // The loop runs no events, so the twenty requests come before a delayed save can start; one
    // write with version 19 must cover them.
    for (int i = 0; i < 20; ++i) {
        setVersion(*report.config, QString::number(i));
        report.config->saveSoon();
    }
    QTRY_COMPARE(versionInFile(report.path), QStringLiteral("19"));
    QVERIFY(report.waitUntilIdle());
    QCOMPARE(gate.writes(), 1);

    VNAConfig unnamed; // no path yet: nothing to save, nothing to complain about
    LogCapture log;
    fillReport(unnamed, QStringLiteral("1"));
    unnamed.saveSoon();
    QVERIFY(log.messages(QtCriticalMsg).isEmpty());
}

void tst_VNAConfig::saveSoonOwedAtDestruction()
{
    SavedReport report(QStringLiteral("first"));
    setVersion(*report.config, QStringLiteral("measured"));
    // Unlike save(), this leaves the write for later, and the reset that follows has to make up
    // for it.
    report.config->saveSoon();
    report.config.reset(); // before the delay has run out
    QCOMPARE(versionInFile(report.path), QStringLiteral("measured"));
}

void tst_VNAConfig::setPathTwice_data()
{
    QTest::addColumn<bool>("holdFirstSave");
    QTest::newRow("save handed over") << false;
    QTest::newRow("save pending behind a running one") << true;
}

void tst_VNAConfig::setPathTwice()
{
    QFETCH(bool, holdFirstSave);
    SaveGate gate;
    SavedReport report(QStringLiteral("1"));
    VNAConfig &config = *report.config;
    const QString second = report.dir.filePath(QStringLiteral("second.orf"));

    if (holdFirstSave)
        gate.holdNextNode();
    config.save();
    if (holdFirstSave) {
        QVERIFY(gate.waitUntilHeld());
        setVersion(config, QStringLiteral("2"));
        config.save();
        setVersion(config, QStringLiteral("3"));
        gate.release();
    }
    // "1" without the hold. With it "3", which was set after the last request and so tests that
    // the pending save still takes the newest state to the old path.
    const QString expected = config.documentElement().attribute(version);
    config.setFullPath(second);

    // No wait comes before this check: setFullPath() must have finished the saves owed to the old
    // path when it returns. The new path gets a file only with the next save().
    QCOMPARE(versionInFile(report.path), expected);
    QCOMPARE(versionInFile(second), QStringLiteral("<no file>"));
    setVersion(config, QStringLiteral("4"));
    config.save();
    QVERIFY(report.waitUntilIdle());
    QCOMPARE(versionInFile(second), QStringLiteral("4"));
    QCOMPARE(versionInFile(report.path), expected);
}

void tst_VNAConfig::failedSavesSignalOnceAndRecover()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("reports"));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();

    LogCapture log;
    // The name is absolute here, so QDir::filePath() returns it as it is and the report lies under
    // the blocked folder.
    SavedReport report(QStringLiteral("1"), folder + QStringLiteral("/report.orf"));
    VNAConfig &config = *report.config;
    QSignalSpy failed(config.getSaver(), &XmlSaver::signalSaveFailed);

    for (int i = 0; i < 2; ++i) {
        config.save();
        QVERIFY(report.waitUntilIdle());
    }
    // Both saves log their two warnings, but the signal comes only with the first failure in a
    // row.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toString(), report.path);
    QCOMPARE(log.count(QtWarningMsg, "SaveXmlWorker(): File is not open."), 2);
    QCOMPARE(log.count(QtWarningMsg, "SaveXmlWorker::savingToBuffer(): File is not open."), 2);

    QVERIFY(QFile::remove(folder));
    // The folder is created by hand, as setFullPath() is not called again and the next save only
    // needs a place to write.
    QVERIFY(QDir().mkpath(folder));
    setVersion(config, QStringLiteral("2"));
    config.save();
    QVERIFY(report.waitUntilIdle());
    QCOMPARE(versionInFile(report.path), QStringLiteral("2"));
    QCOMPARE(failed.count(), 1);
}

void tst_VNAConfig::destructionRetriesFailedSave()
{
    LogCapture log;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.orf"));
    QVERIFY(QDir().mkpath(path)); // a folder where the report should be
    SavedReport report(QStringLiteral("1"), path);
    report.config->save();
    QVERIFY(report.waitUntilIdle());
    QCOMPARE(versionInFile(path), QStringLiteral("<no file>"));

    QVERIFY(QDir(path).removeRecursively());
    // No save() follows the failed one, so the file can come only from the destructor noticing
    // that the state was never stored.
    report.config.reset();
    QCOMPARE(versionInFile(path), QStringLiteral("1"));
}

void tst_VNAConfig::killedWriterLeavesCompleteFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.orf"));
    for (int attempt = 0; attempt < 10; ++attempt) {
        QProcess child;
        // Starts this same program, whose main() turns to runSaveLoop() for this argument. The
        // path stays the same, so later children overwrite the file an earlier one left.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), path});
        QVERIFY(child.waitForStarted());
        // The first output means that one save is complete, so from here on a whole file must
        // exist at any moment.
        QVERIFY(child.waitForReadyRead(20000));
        // Waits 5 to 59 ms, a different time per attempt, to hit different stages of the following
        // saves.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 60));
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        const QString stored = versionInFile(path);
        bool ok = false;
        QVERIFY2(stored.toInt(&ok) > 0 && ok, qPrintable(stored));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("\n\t<end/>\n</report>"));
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The child mode is chosen before the test library sees the arguments, but after the
    // application object exists, since the save loop processes events.
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0)
        return runSaveLoop(QString::fromLocal8Bit(argv[2]));
    tst_VNAConfig test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_VNAConfig.moc"
