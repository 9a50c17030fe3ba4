/*
 * Exercises the threaded wrapper around a VNAModel: where the computation runs, when observers are
 * notified, how long callers wait, and how the worker ends. Each test injects its own computation,
 * drives the wrapper with queued or waiting calls, and watches signalUpdateModel through a spy or
 * a handler. Locals captured by the computation are shared with the worker, so they are atomic,
 * guarded by a mutex or a semaphore. A message handler gathers Qt warnings across the whole run
 * for a final check on thread shutdown.
 */
#include "NumberLists.h"
#include "VNAThreadModel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {


// Collects warnings, to find the one Qt writes when a running thread is destroyed.
// Debug lines can be muted for a noisy test (from any thread).
std::mutex warningsGuard;
// Never cleared, so a warning raised in one test is still found by the checks that run later.
QStringList warnings;
std::atomic<bool> muteDebug{false};
// The handler that was active before; everything not muted is passed on to it, so the test log
// stays complete.
QtMessageHandler defaultHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg) {
        // The lock ends with this block, so it is not held while the previous handler runs.
        std::lock_guard<std::mutex> lock(warningsGuard);
        warnings << message;
    }
    if (type == QtDebugMsg && muteDebug)
        return;
    defaultHandler(type, context, message);
}

bool threadWasDestroyedRunning()
{
    std::lock_guard<std::mutex> lock(warningsGuard);
    for (const QString& w : qAsConst(warnings)) {
        if (w.contains(QLatin1String("Destroyed while thread is still running")))
            return true;
    }
    return false;
}

} // namespace

// QtTest runs initTestCase first, then the test slots in declaration order, and cleanupTestCase
// last.
class tst_VNAThreadModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        defaultHandler = qInstallMessageHandler(collectWarnings);
    }

    void cleanupTestCase()
    {
        QVERIFY(!threadWasDestroyedRunning());
    }

    void queuedRequestsReachTheWorkerInOrderBeforeTheForcedUpdate()
    {
        std::mutex guard;
        QList<QVariantList> seen;
        QThread* computedOn = nullptr;

        // Declared after the locals its computation captures by reference, so it is destroyed
        // before them and the worker cannot touch dead variables.
        VNAThreadModel wrapper(QStringLiteral("M5065"));
        wrapper.setTestComputation([&](VNAModel& model, const QHash<QString, QVariantList>& store) {
            std::lock_guard<std::mutex> lock(guard);
            seen << store.value("f");
            computedOn = QThread::currentThread();
            model.setViewerFrequency("p", store.value("f"));
        });
        wrapper.RegObserver(VNAModel::PLOT, "plots.a", "p");
        QSignalSpy notifications(&wrapper, &VNAThreadModel::signalUpdateModel);

        // Holds updates back while the three lists are queued; the later switch to true must then
        // give one computation that sees only the final list.
        wrapper.SetReCalcForced(false);
        wrapper.SetData("f", list({1}));
        wrapper.SetData("f", list({1, 2}));
        wrapper.SetData("f", list({1, 2, 3}));
        wrapper.SetReCalcForced(true);
        QTRY_COMPARE(notifications.count(), 1);
        // The signal carries the viewer name first and the path second, the reverse of the order
        // in RegObserver.
        QCOMPARE(notifications.first(), (QVariantList{"p", "plots.a"}));
        {
            std::lock_guard<std::mutex> lock(guard);
            QCOMPARE(seen, QList<QVariantList>{list({1, 2, 3})});
            QVERIFY(computedOn != QThread::currentThread());
        }
        QCOMPARE(wrapper.GetNewData("p").value("freq").toList(), list({1, 2, 3}));
    }

    void forcedUpdateWaitsAtMost100ms()
    {
        QSemaphore release;
        VNAThreadModel wrapper(QStringLiteral("M5065"));
        wrapper.RegObserver(VNAModel::PLOT, "plots.a", "p");
        wrapper.setTestComputation([&](VNAModel& model, const QHash<QString, QVariantList>&) {
            // Keeps the computation busy until the test releases it; the 5000 ms limit lets the
            // worker end even if a check fails before the release.
            release.tryAcquire(1, 5000);
            model.setViewerFrequency("p", list({1, 2}));
        });
        QSignalSpy notifications(&wrapper, &VNAThreadModel::signalUpdateModel);

        QElapsedTimer clock;
        clock.start();
        wrapper.SetReCalcForced(false);
        QVERIFY2(clock.elapsed() < 50, qPrintable(QString::number(clock.elapsed())));

        clock.restart();
        wrapper.SetReCalcForced(true);
        const qint64 waited = clock.elapsed();
        // The lower bound leaves some slack for timer precision, the upper one for a loaded
        // machine. It is still far below the 5000 ms the computation may block, so a caller that
        // waited for the result would fail.
        QVERIFY2(waited >= 95 && waited < 2000, qPrintable(QString::number(waited)));
        QCOMPARE(notifications.count(), 0);

        release.release();
        QTRY_COMPARE(notifications.count(), 1);
    }

    // The waiting form computes and notifies on the caller's thread; the page's handler
    // fetches the data inside the notification, under the lock the update still holds.
    void recalcForcedWaitNotifiesSynchronously()
    {
        VNAThreadModel wrapper(QStringLiteral("M5065"));
        wrapper.RegObserver(VNAModel::PLOT, "plots.a", "p");
        wrapper.RegObserver(VNAModel::PLOT, "plots.b", "p");
        wrapper.setTestComputation([](VNAModel& model, const QHash<QString, QVariantList>& store) {
            model.setViewerFrequency("p", store.value("f"));
        });
        QStringList fetched;
        connect(&wrapper, &VNAThreadModel::signalUpdateModel, this,
                [&](const QString& name, const QString& description) {
                    // QCOMPARE returns only from this lambda; a mismatch is recorded as a failure,
                    // but the test function goes on.
                    QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
                    fetched << description + " " + QString::number(wrapper.GetNewData(name).value("freq").toList().size());
                });

        // With false as last argument the data is stored without a notification; ReCalcForcedWait
        // then delivers it.
        wrapper.SetDataWait("f", list({1, 2, 3}), false);
        QVERIFY(fetched.isEmpty());
        wrapper.ReCalcForcedWait();
        // Two paths observe the same viewer, so each gets its own notification, in registration
        // order, with the three values already readable.
        QCOMPARE(fetched, (QStringList{"plots.a 3", "plots.b 3"}));
    }

    void removeEndsTheThreadAndDeletesTheModelThere()
    {
        std::atomic<QThread*> worker{nullptr};
        std::atomic<QThread*> deletedOn{nullptr};
        std::atomic<bool> threadFinished{false};

        // The test never deletes the wrapper itself; the QPointer turning null shows that Remove
        // led to its deletion.
        QPointer<VNAThreadModel> wrapper = new VNAThreadModel(QStringLiteral("M5065"));
        wrapper->RegObserver(VNAModel::PLOT, "plots.a", "p");
        wrapper->setTestComputation([&](VNAModel& model, const QHash<QString, QVariantList>& store) {
            if (!worker) {
                worker = QThread::currentThread();
                // Connected without a context object, so the lambda runs directly in the thread
                // that destroys the model. A receiver living in the test's thread would record the
                // wrong thread.
                connect(&model, &QObject::destroyed, [&] { deletedOn = QThread::currentThread(); });
                connect(QThread::currentThread(), &QThread::finished, [&] { threadFinished = true; });
            }
            model.setViewerFrequency("p", store.value("f"));
        });
        QSignalSpy notifications(wrapper.data(), &VNAThreadModel::signalUpdateModel);
        wrapper->SetData("f", list({1}));
        // Waits for the first result so that the worker is known and the count is 1 before Remove
        // is called.
        QTRY_COMPARE(notifications.count(), 1);

        // Queued before Remove: still computed, but no longer announced.
        wrapper->SetData("f", list({1, 2}));
        wrapper->Remove();
        // The wrapper must still accept calls between Remove and its deletion, which happens once
        // the event loop runs in the QTRY checks below.
        QVERIFY(wrapper->GetNewData("p").isEmpty());
        wrapper->SetDataWait("f", list({3}));
        wrapper->ReCalcForcedWait();

        QTRY_VERIFY(wrapper.isNull());
        QTRY_VERIFY(threadFinished);
        QTRY_VERIFY(deletedOn.load() != nullptr);
        QCOMPARE(deletedOn.load(), worker.load());
        QCOMPARE(notifications.count(), 1);
    }

    void deletingAWorkingWrapperWaitsForItsThread()
    {
        std::atomic<bool> computing{false};
        std::atomic<bool> finishedComputing{false};
        auto* wrapper = new VNAThreadModel(QStringLiteral("M5065"));
        wrapper->setTestComputation([&](VNAModel&, const QHash<QString, QVariantList>&) {
            computing = true;
            QThread::msleep(200);
            finishedComputing = true;
        });
        wrapper->SetData("f", list({1}));
        // Makes sure the delete falls inside the 200 ms computation, not before it starts.
        QTRY_VERIFY(computing);
        delete wrapper;
        // Checked without retrying: the destructor itself must have waited for the computation to
        // end.
        QVERIFY(finishedComputing);
        QVERIFY(!threadWasDestroyedRunning());
    }

    // Direct calls of the GUI thread and queued requests of the worker run one at a time;
    // built with ThreadSanitizer this is the race check of the model and its viewers.
    void directAndQueuedCallsNeverOverlap()
    {
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        std::atomic<int> runs{0};
        VNAThreadModel wrapper(QStringLiteral("M5065"));
        wrapper.setTestComputation([&](VNAModel& model, const QHash<QString, QVariantList>& store) {
            // The increment yields 1 when this run is alone; a second thread entering meanwhile
            // would get 2 and count as an overlap.
            if (++inside != 1)
                ++overlaps;
            ++runs;
            // Lines and series change in separate requests: some runs throw on lengths.
            struct Leave
            {
                std::atomic<int>& inside;
                // Runs on exceptions too. Without it a throwing setter would leave the counter at
                // 1 and the next run would be counted as an overlap.
                ~Leave() { --inside; }
            } leave{inside};
            const QVariantList f = store.value("f");
            model.setViewerFrequency("p", f);
            model.setViewerLimit("p", f, "ref");
            model.setViewerLimit("p", f, "hi");
            model.setViewerLimit("p", f, "low");
            model.setViewerSeries("p", store.value("s"), 0);
            model.setViewerMap("t", "row_0", {{"ver", true}, {"res", f.size()}});
        });
        wrapper.RegObserver(VNAModel::PLOT, "plots.a", "p");
        wrapper.RegObserver(VNAModel::TableResult, "tables.t", "t", {{"string_res", QStringList{"row_0"}}});
        int fetched = 0;
        connect(&wrapper, &VNAThreadModel::signalUpdateModel, this, [&](const QString& name) {
            fetched += wrapper.GetNewData(name).isEmpty() ? 0 : 1;
        });

        // Markers and requests meet lines of another length now and then: quiet, please.
        muteDebug = true;
        for (int i = 1; i <= 200; ++i) {
            QVariantList f, s;
            // The length changes each round: 21 for i = 1, 26 for i = 6, 20 for i = 7. A new f can
            // therefore meet the s of the round before.
            for (int k = 0; k < 20 + i % 7; ++k) {
                f << k + 1.0;
                s << std::sin(k + i);
            }
            wrapper.SetData("f", f);
            wrapper.SetData("s", s);
            wrapper.SetDataWait("s", s);
            wrapper.SetMarker("p", i % 15, 1, 10);
            wrapper.SetMarker("p", i % 15, 5);
            wrapper.GetNewData("t");
            // Only plots.0 to plots.2 occur, so the same paths are registered again and again
            // while the worker is busy.
            wrapper.RegObserver(VNAModel::PLOT, QStringLiteral("plots.%1").arg(i % 3), "p");
            if (i % 10 == 0)
                wrapper.ReCalcForcedWait();
            if (i % 25 == 0)
                wrapper.Clear();
            QCoreApplication::processEvents();
        }
        wrapper.SetReCalcForced(true);
        QTRY_VERIFY(fetched > 0);
        muteDebug = false;
        QCOMPARE(overlaps.load(), 0);
        // Guards against an empty success: no overlaps would mean nothing if the computation had
        // hardly run.
        QVERIFY(runs.load() > 200);
    }
};

// Creates a QCoreApplication, which supplies the event loop without needing a display.
QTEST_GUILESS_MAIN(tst_VNAThreadModel)
#include "tst_VNAThreadModel.moc"
