/*
 * Tests a Qt message handler on its two routes, the console and the log files. For the console
 * route the program starts itself again, and main() hands the child to one of two scenarios before
 * any test can run; the parent then compares the child's output bytes, mirror lines and exit
 * status. For the file route the cases call debugToFile directly in this process and read back
 * "debug.log" and "warning.log". Those names are relative, so init() moves to a fresh temporary
 * directory before a case and cleanup() moves back after it.
 */
#include "TessaraCore.h"
#include "TessaraDebugHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

// The console handler prints to standard output and Qt ends the process on a fatal message,
// so the console cases run in a child: this program started again with TESSARA_HANDLER_CHILD
// set. The child reports every mirrored message on standard error as
// "mirror:<type>:<source_js>:<text>".
namespace {

// runChild() sets all three. main() looks at the first to choose the scenario, and
// childOneMessage() reads the other two.
const char* const childVariable = "TESSARA_HANDLER_CHILD";
const char* const typeVariable = "TESSARA_HANDLER_TYPE";
const char* const textVariable = "TESSARA_HANDLER_TEXT";

// Messages can be mirrored from several threads at once; the lock keeps each reported line whole.
QMutex mirrorOutputMutex;

// The connection has no receiver object, so the lambda runs directly in the thread that emits the
// signal. That matters because the child never runs an event loop that could deliver queued calls.
void watchMirror(TessaraCore* core)
{
    QObject::connect(core, &TessaraCore::signalShowDebug, [](const QString& text, QtMsgType type, bool sourceJs) {
        QMutexLocker locker(&mirrorOutputMutex);
        std::fprintf(stderr, "mirror:%d:%d:%s\n", int(type), int(sourceJs), text.toUtf8().constData());
        // Flushed line by line, so that a mirrored fatal message is out before the process ends.
        std::fflush(stderr);
    });
}

void logMessage(QtMsgType type, const QString& text)
{
    // noquote() makes the text arrive as given, without added quotes or escapes, which the byte
    // comparison in the parent relies on.
    QMessageLogger logger;
    switch (type) {
    case QtDebugMsg: logger.debug().noquote() << text; break;
    case QtInfoMsg: logger.info().noquote() << text; break;
    case QtWarningMsg: logger.warning().noquote() << text; break;
    case QtCriticalMsg: logger.critical().noquote() << text; break;
    // fatal() takes a printf format. Passing the text through "%s" keeps a percent sign in it from
    // being read as a conversion. The call does not return.
    case QtFatalMsg: logger.fatal("%s", text.toUtf8().constData()); break;
    }
}

// One message of the type and text in the environment through the console handler.
int childOneMessage()
{
    // Locals are destroyed in reverse order, so here the handler goes before the core;
    // childCoreGoesFirst() turns that order round.
    TessaraCore core;
    watchMirror(&core);
    TessaraDebugHandler handler(&core);
    qInstallMessageHandler(TessaraDebugHandler::debugToConsole);
    // The type travels as its number: "1" becomes QtWarningMsg. With QtFatalMsg the process ends
    // inside this call and the lines below are not reached.
    logMessage(QtMsgType(qEnvironmentVariableIntValue(typeVariable)), qEnvironmentVariable(textVariable));
    // Qt's default handler is put back while handler and core still exist, so messages from their
    // destructors do not pass through debugToConsole.
    qInstallMessageHandler(nullptr);
    return 0;
}

// Worker threads keep logging while the core is destroyed under them, and go on after it.
int childCoreGoesFirst()
{
    // Held by pointer so that the core can be destroyed at a chosen moment, while the handler
    // built on it lives on.
    auto core = std::make_unique<TessaraCore>();
    watchMirror(core.get());
    TessaraDebugHandler handler(core.get());
    qInstallMessageHandler(TessaraDebugHandler::debugToConsole);

    std::atomic<bool> coreGone{false};
    std::vector<std::thread> workers;
    // The two workers and 400 lines are counted again in consoleGoesOnAfterTheCore(), so change
    // both places together.
    for (int w = 0; w < 2; ++w) {
        workers.emplace_back([w, &coreGone] {
            for (int i = 0; i < 400; ++i)
                qDebug().noquote() << QStringLiteral("worker %1 line %2").arg(w).arg(i);
            // Waiting here makes sure that the warning below is logged after the core's destructor
            // has finished, not merely around that time.
            while (!coreGone.load())
                QThread::usleep(100);
            qWarning().noquote() << QStringLiteral("worker %1 after the core").arg(w);
        });
    }
    // Gives the workers a moment to start, so that the core is likely to go in the middle of their
    // lines. The checks in the parent hold wherever it falls.
    QThread::msleep(2);
    core.reset();
    // Set only once reset() has returned; earlier, a worker could log its late warning with the
    // core still alive.
    coreGone.store(true);
    // The workers use coreGone by reference and log through the installed handler, so they must
    // end before either goes away.
    for (std::thread& t : workers)
        t.join();
    qInstallMessageHandler(nullptr);
    return 0;
}

// The defaults describe a failed run. A child that does not start or hangs is returned like this
// and fails the comparison with NormalExit or, in the fatal case, the comparison of the output.
struct ChildRun
{
    QByteArray out;
    QStringList mirrors;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
};

ChildRun runChild(const QString& scenario, QtMsgType type = QtDebugMsg, const QString& text = QString())
{
    QProcess child;
    // Starts from the parent's own environment, so that the child finds its libraries and settings
    // as the parent did.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childVariable), scenario);
    env.insert(QString::fromLatin1(typeVariable), QString::number(int(type)));
    env.insert(QString::fromLatin1(textVariable), text);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    ChildRun run;
    // Waiting also drains the child's pipes, so a long output cannot block it. The result is false
    // on a timeout as well as when the child never started.
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.out = child.readAllStandardOutput();
    // Standard error may carry other lines, which are left out. A mirrored text with a line break
    // would keep only its first line here.
    for (const QString& line : QString::fromUtf8(child.readAllStandardError()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("mirror:")))
            run.mirrors << line;
    run.exitStatus = child.exitStatus();
    run.exitCode = child.exitCode();
    return run;
}

// A missing file and an empty one both give an empty array, so callers that must tell them apart
// check for existence themselves.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QMessageLogContext noContext;

} // namespace

// Qt calls init() and cleanup() around each data row too, so a row never sees the log files of the
// one before.
class tst_TessaraDebugHandler : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_startFolder;

private slots:
    void initTestCase()
    {
        m_startFolder = QDir::currentPath();
        // The file cases later call debugToFile without any instance, so what this constructor
        // fills has to outlast the object.
        TessaraDebugHandler handler(nullptr); // fills the type words
    }

    // Every file case runs in a fresh working directory.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        QVERIFY(QDir::setCurrent(m_folder->path()));
    }

    void cleanup()
    {
        // Leaves the folder before it is deleted, since some systems refuse to remove a current
        // directory. The start path is absolute, so this also works after a case has removed its
        // own directory.
        QDir::setCurrent(m_startFolder);
        m_folder.reset();
    }

    // Expected output is compared byte for byte, colour sequences included. Debug text has neither
    // colour nor prefix, while the other types have both.
    void consoleOutput_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expectedOut");
        QTest::addColumn<bool>("mirrored");

        const QByteArray esc("\x1b");
        const QByteArray reset = esc + "[0m";
        QTest::newRow("debug: text alone") << int(QtDebugMsg) << "plain text" << QByteArray("plain text\n") << true;
        // Ten Cyrillic letters and the Greek one take two bytes each: 20 + 1 blank + 2 + 1 line
        // end = 24 bytes.
        QTest::newRow("debug: UTF-8") << int(QtDebugMsg) << QString::fromUtf8("Анализатор Ω")
                                      << QByteArray("\xd0\x90\xd0\xbd\xd0\xb0\xd0\xbb\xd0\xb8\xd0\xb7\xd0\xb0\xd1\x82"
                                                    "\xd0\xbe\xd1\x80 \xce\xa9\n")
                                      << true;
        QTest::newRow("debug mentioning libpng") << int(QtDebugMsg) << "libpng loaded" << QByteArray("libpng loaded\n")
                                                 << true;
        QTest::newRow("warning: bold green") << int(QtWarningMsg) << "careful"
                                             << esc + "[1;32mWarning: careful" + reset + "\n" << true;
        QTest::newRow("critical: bold magenta") << int(QtCriticalMsg) << "broken"
                                                << esc + "[1;35mCritical: broken" + reset + "\n" << true;
        QTest::newRow("info: bold cyan") << int(QtInfoMsg) << "note" << esc + "[1;36mInfo: note" + reset + "\n" << true;
        // Only this row loses its message, and its mirror with it. The debug row above shows that
        // the type counts, and the row below that the match is case-sensitive.
        QTest::newRow("warning about libpng: dropped") << int(QtWarningMsg) << "libpng warning: iCCP: known incorrect"
                                                       << QByteArray() << false;
        QTest::newRow("warning with LIBPNG: kept") << int(QtWarningMsg) << "LIBPNG table"
                                                   << esc + "[1;32mWarning: LIBPNG table" + reset + "\n" << true;
    }

    void consoleOutput()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QByteArray, expectedOut);
        QFETCH(bool, mirrored);

        const ChildRun run = runChild(QStringLiteral("one"), QtMsgType(type), text);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expectedOut);
        // The 0 is the source_js flag, so "careful" as a warning must give "mirror:1:0:careful".
        // The text is filled in last, so a percent mark in it would not be taken for a
        // placeholder.
        const QStringList expectedMirrors = mirrored ? QStringList{QStringLiteral("mirror:%1:0:%2").arg(type).arg(text)}
                                                     : QStringList();
        QCOMPARE(run.mirrors, expectedMirrors);
    }

    // Critical and fatal share their colour and differ in the prefix; the fatal line is out
    // (and mirrored) before Qt ends the process.
    void fatalIsWrittenBeforeTheEnd()
    {
        const ChildRun run = runChild(QStringLiteral("one"), QtFatalMsg, QStringLiteral("stop"));
        // A child that was killed after the timeout has this status too; the two comparisons below
        // prove that the message got out.
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QCOMPARE(run.out, QByteArray("\x1b[1;35mFatal: stop\x1b[0m\n"));
        QCOMPARE(run.mirrors, QStringList{QStringLiteral("mirror:3:0:stop")});
    }

    void consoleGoesOnAfterTheCore()
    {
        const ChildRun run = runChild(QStringLiteral("coreGoesFirst"));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        // 800 worker lines, 2 late warnings and the empty part after the last line end make 803.
        // Any lost or split line changes the count.
        QCOMPARE(lines.size(), 2 * 400 + 2 + 1); // the last split part is empty
        for (int w = 0; w < 2; ++w) {
            const QByteArray late = "\x1b[1;32mWarning: worker " + QByteArray::number(w) + " after the core\x1b[0m";
            QVERIFY2(lines.contains(late), late.constData());
        }
        // How many lines were mirrored before the core went depends on timing, so only the absence
        // of the late ones is checked.
        for (const QString& mirror : run.mirrors)
            QVERIFY2(!mirror.contains(QLatin1String("after the core")), qPrintable(mirror));
    }

    // The switch counts only as a whole argument in exactly this spelling, at any position in the
    // list.
    void handlerForArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("file");

        QTest::newRow("no switch") << QStringList{"Tessara"} << false;
        QTest::newRow("-logfile") << QStringList{"Tessara", "-RU", "-logfile"} << true;
        QTest::newRow("-LOGFILE") << QStringList{"Tessara", "-LOGFILE"} << false;
        QTest::newRow("-logfile=x") << QStringList{"Tessara", "-logfile=x"} << false;
        QTest::newRow("--logfile") << QStringList{"Tessara", "--logfile"} << false;
        QTest::newRow("inside another argument") << QStringList{"Tessara", "-open:-logfile"} << false;
    }

    void handlerForArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, file);
        // Only the returned function pointer is compared; no handler is installed here.
        const QtMessageHandler expected = file ? &TessaraDebugHandler::debugToFile : &TessaraDebugHandler::debugToConsole;
        QVERIFY(TessaraDebugHandler::handlerForArguments(arguments) == expected);
    }

    // The libpng warning that the console drops is written here. The fatal row is possible because
    // debugToFile is called directly: it is Qt's logger, not the handler, that ends the process.
    void fileLines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");

        QTest::newRow("debug") << int(QtDebugMsg) << "TessaraCore::init: started" << "Debug";
        QTest::newRow("info") << int(QtInfoMsg) << "note" << "Info";
        QTest::newRow("warning") << int(QtWarningMsg) << "careful" << "Warning";
        QTest::newRow("libpng warning is kept") << int(QtWarningMsg) << "libpng warning: iCCP" << "Warning";
        QTest::newRow("critical") << int(QtCriticalMsg) << "broken" << "Critical";
        QTest::newRow("fatal") << int(QtFatalMsg) << "stop" << "Fatal";
        QTest::newRow("several lines") << int(QtDebugMsg) << "first\nsecond\n" << "Debug";
    }

    // A line reads: stamp, blank, type word, ": ", text. Warnings go to "warning.log" first,
    // then the identical line to "debug.log".
    void fileLines()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, word);

        // One millisecond of slack on each side keeps the stamp, which has only millisecond
        // precision, inside the range.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        TessaraDebugHandler::debugToFile(QtMsgType(type), noContext, text);
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

        const QByteArray line = readFile(QStringLiteral("debug.log"));
        // The two-argument arg() replaces both marks in one pass, so a "%1" inside the text would
        // stay as it is. Escaping makes dots and brackets in the text literal.
        const QString pattern = QStringLiteral("\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\] %1: %2\\n")
                                    .arg(QRegularExpression::escape(word), QRegularExpression::escape(text));
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(QString::fromUtf8(line));
        // The pattern is anchored at both ends, so this also proves that the file holds this one
        // entry and nothing more.
        QVERIFY2(match.hasMatch(), line.constData());
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        QVERIFY2(stamp >= before && stamp <= after, line.constData());

        // Comparing the complete line, stamp included, shows that both files get the same stamp
        // and not two readings of the clock.
        if (type == QtWarningMsg)
            QCOMPARE(readFile(QStringLiteral("warning.log")), line);
        else
            QVERIFY(!QFile::exists(QStringLiteral("warning.log")));
    }

    // Lines are appended; a log file removed while the program runs comes back with the next
    // line; one that cannot be opened loses its lines and nothing else.
    void filesComeAndGo()
    {
        TessaraDebugHandler::debugToFile(QtDebugMsg, noContext, QStringLiteral("one"));
        TessaraDebugHandler::debugToFile(QtDebugMsg, noContext, QStringLiteral("two"));
        QCOMPARE(readFile(QStringLiteral("debug.log")).count('\n'), 2);

        QVERIFY(QFile::remove(QStringLiteral("debug.log")));
        QVERIFY(QDir().mkdir(QStringLiteral("warning.log"))); // stands where the file should be
        // A directory cannot be opened for writing, so the "warning.log" copy is lost; the
        // "debug.log" copy must still arrive.
        TessaraDebugHandler::debugToFile(QtWarningMsg, noContext, QStringLiteral("three"));
        QVERIFY(QFileInfo(QStringLiteral("warning.log")).isDir());
        QVERIFY(readFile(QStringLiteral("debug.log")).endsWith(" Warning: three\n"));
        // One line, not three: the file was created anew after its removal.
        QCOMPARE(readFile(QStringLiteral("debug.log")).count('\n'), 1);
    }

    void unwritableWorkingDirectory()
    {
        const QString gone = m_folder->path() + QStringLiteral("/gone");
        QVERIFY(QDir().mkdir(gone));
        QVERIFY(QDir::setCurrent(gone));
        // Where a system refuses to remove the current directory, the case stops here as failed.
        QVERIFY(QDir().rmdir(gone)); // the working directory no longer exists
        // Neither file can be created now. The case passes if both calls simply return and the
        // directory is not made again.
        TessaraDebugHandler::debugToFile(QtWarningMsg, noContext, QStringLiteral("nowhere to go"));
        TessaraDebugHandler::debugToFile(QtDebugMsg, noContext, QStringLiteral("nowhere either"));
        QVERIFY(!QFileInfo::exists(gone));
    }

    // Four threads at once: every line of both files is whole.
    void threadsNeverInterleave()
    {
        constexpr int threads = 4;
        constexpr int linesPerThread = 300;
        // Long lines make it more likely that writes from two threads would mix visibly if they
        // were not kept apart.
        const QString padding(200, QLatin1Char('x'));
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([t, &padding] {
                for (int i = 0; i < linesPerThread; ++i) {
                    // Of the numbers 0 to 299, those divisible by three are warnings: 100 per
                    // thread, 400 in all.
                    const QtMsgType type = i % 3 == 0 ? QtWarningMsg : QtDebugMsg;
                    TessaraDebugHandler::debugToFile(type, noContext, QStringLiteral("t%1 n%2 %3").arg(t).arg(i).arg(padding));
                }
            });
        }
        for (std::thread& w : workers)
            w.join();

        // The stamp is 23 characters long. The thread number is matched as one digit, so this
        // pattern serves at most ten threads.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(
            QStringLiteral("\\[[-0-9: .]{23}\\] (Debug|Warning): t(\\d) n(\\d+) %1").arg(padding)));
        // Collects "thread/line" pairs. With 1200 lines and 1200 different pairs, no line is lost
        // and none is written twice.
        QSet<QString> seen;
        const QList<QByteArray> debugLines = readFile(QStringLiteral("debug.log")).split('\n');
        QCOMPARE(debugLines.size(), threads * linesPerThread + 1);
        QVERIFY(debugLines.last().isEmpty());
        for (int i = 0; i + 1 < debugLines.size(); ++i) {
            const QRegularExpressionMatch m = whole.match(QString::fromUtf8(debugLines.at(i)));
            QVERIFY2(m.hasMatch(), debugLines.at(i).left(120).constData());
            seen.insert(m.captured(2) + QLatin1Char('/') + m.captured(3));
        }
        QCOMPARE(seen.size(), threads * linesPerThread);

        const QList<QByteArray> warningLines = readFile(QStringLiteral("warning.log")).split('\n');
        // 4 * 100 + 1 = 401. The division is exact only while linesPerThread is a multiple of
        // three.
        QCOMPARE(warningLines.size(), threads * (linesPerThread / 3) + 1);
        for (int i = 0; i + 1 < warningLines.size(); ++i) {
            const QRegularExpressionMatch m = whole.match(QString::fromUtf8(warningLines.at(i)));
            QVERIFY2(m.hasMatch() && m.captured(1) == QLatin1String("Warning"), warningLines.at(i).left(120).constData());
        }
    }
};

// The application object comes first because runChild() needs it for the program's path. The child
// variable must be tested before qExec(), or each child would run the whole test and start
// children of its own.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray child = qgetenv(childVariable);
    if (child == "one")
        return childOneMessage();
    if (child == "coreGoesFirst")
        return childCoreGoesFirst();
    tst_TessaraDebugHandler test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TessaraDebugHandler.moc"
