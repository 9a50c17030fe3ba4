// Costs of saving a report and of element lookups, on synthetic reports of
// many test items with 2,000-point traces.
#include "BenchMain.h"
#include "Helpers.h"
#include "SaveXmlWorker.h"
#include "VNAConfig.h"
#include "XmlSaver.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// A report of about `megabytes` MB: items with four 2,000-point traces and a small result table each.
QDomDocument makeReport(int megabytes)
{
    QString trace;
    for (int i = 0; i < 2000; ++i)
        trace += QString::number(1.0e7 + i * 4.5e6, 'e', 9) + QStringLiteral(", ");
    // Each number takes 17 characters with its separator, so a trace has 34,000 and an item is
    // estimated at 139,000, with 3,000 allowed for the table and tags. The division rounds down: 1
    // MB gives 7 items, 20 MB gives 150.
    const int itemBytes = 4 * trace.size() + 3000;
    const int items = megabytes * 1024 * 1024 / itemBytes;

    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("report"));
    document.appendChild(root);
    for (int i = 0; i < items; ++i) {
        QDomElement item = document.createElement(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("idd"), QStringLiteral("Test%1").arg(i));
        QDomElement config = document.createElement(QStringLiteral("config"));
        QDomElement ports = document.createElement(QStringLiteral("ports"));
        ports.appendChild(document.createTextNode(QStringLiteral("[1, 2]")));
        config.appendChild(ports);
        item.appendChild(config);
        for (int t = 0; t < 4; ++t) {
            QDomElement data = document.createElement(QStringLiteral("trace"));
            data.setAttribute(QStringLiteral("name"), QStringLiteral("S%1").arg(t));
            data.appendChild(document.createTextNode(trace));
            item.appendChild(data);
        }
        QDomElement table = document.createElement(QStringLiteral("table"));
        for (int r = 0; r < 40; ++r) {
            QDomElement row = document.createElement(QStringLiteral("row"));
            row.setAttribute(QStringLiteral("f"), QString::number(r * 1.0e8, 'f', 0));
            row.appendChild(document.createTextNode(QStringLiteral("0.0123")));
            table.appendChild(row);
        }
        item.appendChild(table);
        root.appendChild(item);
    }
    return document;
}

// Keeps this thread's events flowing while the saver works, since anything queued for this thread
// is delivered only when it processes events. There is no time limit: the loop runs for as long as
// the saver reports busy.
void waitUntilIdle(VNAConfig &config)
{
    while (config.getSaver()->isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

class bench_VNAConfig : public QObject
{
    Q_OBJECT

private slots:
    void serialisation_data();
    void serialisation();
    void requestToSave_data();
    void requestToSave();
    void untilCommitted();
    void cancellation();
    void burstOfRequests();
    void getXmlElement();
};

void bench_VNAConfig::serialisation_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::newRow("1 MB") << 1;
    QTest::newRow("5 MB") << 5;
    QTest::newRow("20 MB") << 20;
}

void bench_VNAConfig::serialisation()
{
    QFETCH(int, megabytes);
    const QDomDocument document = makeReport(megabytes);
    const QDomNode root = document.documentElement();
    // The document is built beforehand, so only the conversion to text is timed.
    QBENCHMARK {
        SaveXmlWorker::toFileText(root);
    }
}

// What the GUI thread pays for one request: the deep copy of the document.
void bench_VNAConfig::requestToSave_data()
{
    serialisation_data();
}

void bench_VNAConfig::requestToSave()
{
    QFETCH(int, megabytes);
    QTemporaryDir dir;
    VNAConfig config;
    config.setDocument(makeReport(megabytes));
    config.setFullPath(dir.filePath(QStringLiteral("report.orf")));
    qint64 worst = 0;
    // Waiting for idle after each save, outside the timed part, means no request meets a save
    // still running from the round before.
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        config.save();
        worst = qMax(worst, timer.nsecsElapsed());
        waitUntilIdle(config);
    }
    // The slowest of the ten requests is reported, not the mean, because a single long one is what
    // stalls the GUI. Nanoseconds become milliseconds: 2,500,000 is shown as 2.50.
    QTest::setBenchmarkResult(worst / 1.0e6, QTest::WalltimeMilliseconds);
    qInfo("%d MB report: worst requestToSave on the GUI thread %.2f ms", megabytes, worst / 1.0e6);
}

// A 20 MB report from the request to the committed file. With TESSARA_BENCH_REPORT set, the
// report is also left there for the peer (benchmarks/peers/save_peer.py).
void bench_VNAConfig::untilCommitted()
{
    QTemporaryDir dir;
    VNAConfig config;
    config.setDocument(makeReport(20));
    const QString path = dir.filePath(QStringLiteral("report.orf"));
    config.setFullPath(path);
    // The wait belongs to the measured block, so the time covers the request and the work that
    // follows it until the saver is idle.
    QBENCHMARK {
        config.save();
        waitUntilIdle(config);
    }
    const QString copy = qEnvironmentVariable("TESSARA_BENCH_REPORT");
    if (!copy.isEmpty()) {
        // QFile::copy() refuses to overwrite, so a report left by an earlier run has to go first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(path, copy));
    }
}

// From raising the stop flag to the end of the save, on a 20 MB report.
void bench_VNAConfig::cancellation()
{
    const QDomDocument document = makeReport(20);
    QTemporaryDir dir;
    QThread thread;
    // The worker has no parent, as moveToThread() requires, and is therefore deleted by hand at
    // the end.
    auto *worker = new SaveXmlWorker(dir.filePath(QStringLiteral("report.orf")), XmlSaver::defaultTextOnlyTags());
    worker->moveToThread(&thread);
    thread.start();
    // A queued call stores its arguments by meta type, so QDomNode must be registered before the
    // invokeMethod() below.
    qRegisterMetaType<QDomNode>("QDomNode");

    qint64 worst = 0;
    for (int i = 0; i < 5; ++i) {
        // Written on the worker's thread and polled here, hence atomic. Zero stands for not
        // finished yet.
        std::atomic<qint64> finishedAt{0};
        QElapsedTimer clock;
        clock.start();
        // The direct connection takes the time stamp on the emitting thread at the moment of the
        // signal, with no event queue delay in it.
        auto connection = connect(worker, &SaveXmlWorker::savingFinished, worker,
                                  [&]() { finishedAt = clock.nsecsElapsed(); }, Qt::DirectConnection);
        // The call is queued so that the save runs on the worker's thread, and each round hands
        // over a fresh deep copy of the tree.
        QMetaObject::invokeMethod(worker, "savingToBuffer", Qt::QueuedConnection,
                                  Q_ARG(QDomNode, document.documentElement().cloneNode(true)),
                                  Q_ARG(quint64, quint64(i + 1)));
        // A stop raised before the worker has started would not measure a cancellation, so the
        // loop waits for it to report work and then gives it another 20 ms to get into the save.
        while (!worker->isWorking())
            QThread::usleep(50);
        QThread::msleep(20);
        const qint64 stopAt = clock.nsecsElapsed();
        worker->termineteSerialize();
        while (finishedAt == 0)
            QThread::usleep(50);
        // The lambda refers to this round's finishedAt and clock. Left connected, it would write
        // to dead variables when the next round finishes.
        disconnect(connection);
        // With the stop at 30 ms and the end at 32 ms the round counts 2 ms; the worst of five is
        // kept.
        worst = qMax(worst, finishedAt - stopAt);
    }
    thread.quit();
    // The thread must have ended before the worker is deleted, or its event loop could still be
    // using the object.
    thread.wait();
    delete worker;
    QTest::setBenchmarkResult(worst / 1.0e6, QTest::WalltimeMilliseconds);
    qInfo("20 MB report: worst cancellation %.2f ms", worst / 1.0e6);
}

// Counts how many file writes 100 requests in quick succession lead to. The result is reported as
// a number of events, not as a time.
void bench_VNAConfig::burstOfRequests()
{
    std::atomic<int> writes{0};
    SaveXmlWorker::TestHooks hooks;
    // The counter is atomic because the hook may run on another thread than this one.
    hooks.beforeWrite = [&writes]() { ++writes; };
    SaveXmlWorker::setTestHooks(hooks);

    QTemporaryDir dir;
    VNAConfig config;
    config.setDocument(makeReport(5));
    config.setFullPath(dir.filePath(QStringLiteral("report.orf")));
    for (int i = 0; i < 100; ++i) {
        // Changing the attribute makes the document different for each request, so no two requests
        // ask for the same content.
        config.documentElement().setAttribute(QStringLiteral("n"), i);
        config.save();
        QCoreApplication::processEvents();
    }
    waitUntilIdle(config);
    // The hooks are static and outlive this function, while the lambda refers to the local
    // counter, so they are cleared once the saver is idle.
    SaveXmlWorker::setTestHooks({});
    QTest::setBenchmarkResult(writes, QTest::Events);
    qInfo("burst of 100 requests on a 5 MB report: %d file writes", int(writes));
}

// 10,000 lookups on 100 items of 200 children each.
void bench_VNAConfig::getXmlElement()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("report"));
    document.appendChild(root);
    for (int i = 0; i < 100; ++i) {
        QDomElement item = document.createElement(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("idd"), QStringLiteral("Test%1").arg(i));
        for (int c = 0; c < 200; ++c) {
            QDomElement child = document.createElement(QStringLiteral("value"));
            child.appendChild(document.createElement(QStringLiteral("data")));
            item.appendChild(child);
        }
        root.appendChild(item);
    }
    QStringList paths;
    // The step of 7 spreads the lookups over all 200 children: i = 30 asks for
    // item[30]/value[10]/data. The pairs repeat after 200 paths, so each distinct path is looked
    // up 50 times.
    for (int i = 0; i < 10000; ++i)
        paths.append(QStringLiteral("item[%1]/value[%2]/data").arg(i % 100).arg((i * 7) % 200));

    int found = 0;
    // The block may run several times, so the count restarts inside it; otherwise two passes would
    // end at 20,000 and fail the check for 10,000.
    QBENCHMARK {
        found = 0;
        bool notFound = false;
        for (const QString &path : paths)
            found += !Helpers::getXmlElement(&document, root, path, Qt::CaseInsensitive, &notFound, true).isNull();
    }
    QCOMPARE(found, paths.size());
}

TESSARA_BENCH_MAIN(QCoreApplication, bench_VNAConfig)
#include "bench_VNAConfig.moc"
