/*
 * Compares the threaded wrapper around MeasurementAccuracyAcm with the plain model, and checks
 * which thread does what. The same page session runs on both, and their answers and announced
 * events must match. A message handler stores each log line with its thread, which shows that
 * update works on the worker thread while the other calls finish on the caller's. The remaining
 * tests mix page calls with queued updates, then end the wrapper through Remove or by deleting it.
 * Signals from the worker arrive only while the test's event loop runs, so each wait has to spin
 * it.
 */
#include "AcmModelPage.h"
#include "MeasurementAccuracyAcm.h"
#include "NumberLists.h"
#include "VNAThreadMeasurementAccuracyAcm.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

// Every message with the thread that logged it; debug lines can be muted for a noisy test.
struct Logged
{
    QtMsgType type;
    QString text;
    // Serves as an identity to compare with; the thread may have ended by the time the entry is
    // read.
    QThread* thread;
};
// Guards the list below, since messages come from both the page thread and the worker.
std::mutex logGuard;
QList<Logged> logged;
std::atomic<bool> muteDebug{false};
// Set in initTestCase before the tests run; collect calls it without a null check.
QtMessageHandler defaultHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // The inner block releases the lock before the message is passed on, so slow output
        // doesn't hold up the other thread.
        std::lock_guard<std::mutex> lock(logGuard);
        logged.append({type, message, QThread::currentThread()});
    }
    // Muting affects the printed output only; the entry has been stored by now and takeLog still
    // returns it.
    if (type == QtDebugMsg && muteDebug)
        return;
    defaultHandler(type, context, message);
}

QList<Logged> takeLog()
{
    std::lock_guard<std::mutex> lock(logGuard);
    // Copying and clearing under one lock means that a message logged meanwhile lands either in
    // this result or in the next one, never in neither. Callers also use this to discard what came
    // before.
    const QList<Logged> result = logged;
    logged.clear();
    return result;
}

const QStringList kFetched = {"stability_directivity", "uncertainty_directivity", "uncertainty_reflection",
                              "info_load",             "info_directivity_comp",   "dut_reflection",
                              "dut_transmission",      "table_result",            "grade_table"};

QVariantMap device(double s11)
{
    // Each list has five values, one for each point of the acmGrid frequencies; the two reflection
    // amplitudes share the value passed in.
    return QVariantMap{{"frequency", acmGrid()},
                       {"S11amp", list({s11, s11, s11, s11, s11})},
                       {"S21amp", list({1, 1, 1, 1, 1})},
                       {"S12amp", list({0.9, 0.9, 0.9, 0.9, 0.9})},
                       {"S22amp", list({s11, s11, s11, s11, s11})}};
}

// One page session through every slot of the wrapper's table; `settle` waits for the
// updates to be announced. Returns the slots' answers and what the page can fetch last.
template <typename Model>
QVariantList session(Model& model, const std::function<void()>& settle)
{
    // The order is fixed: 0 the result of the DUT calculation, 1 and 2 the frequency count before
    // and after setFrequency, 3 the fetched data by name, 4 the stability data after clear.
    // slotsReachTheModel picks out entry 3 by this index.
    QVariantList answers;
    model.init(2, 3, acmGrid(), false);
    for (const char* key : {"directivity", "source", "reflection", "transmission", "directivity_lin", "source_lin"})
        model.setUncertaintiesData(key, list({1e9, 5e9, 0.2}));
    model.regObserver("plot.sd", "stability_directivity");
    model.regObserver("plot.ud", "uncertainty_directivity", QVariantMap());
    model.regObserver("plot.dut", "dut_reflection");
    model.regObserverGradeTable("grades");
    model.regObserver("table_result", "table_result",
                      {{"string_res", QStringList{"result_stability_directivity_0", "result_uncertainty_directivity_0",
                                                  "result_uncertainty_reflection_0"}}});
    model.regObserver("verdict", "table_result");
    model.setGrades(QVariantList{grade(-50, -100, 0.1), grade(-70, -100, 0.1)});
    model.setMainGradeIndexFromLimits(0);
    model.setLimit("stability_directivity", list({1e9, 5e9, -40}));
    model.setLimit("uncertainty_directivity", list({1e9, 5e9, -50}));
    model.setLimit("uncertainty_reflection", list({1e9, 5e9, -0.1, 0.1}));
    for (int n : {1, 2, 3, 0}) {
        // Calibrations 1, 2 and 3 get 0.010, 0.011 and 0.012, and number 0 comes last with 0.0115.
        // Each differs from the one before, so an update that missed its calibration would show in
        // the results.
        model.setCalibration(0, 1, n, calibration(n ? 0.009 + 0.001 * n : 0.0115));
        model.update();
        settle();
    }
    model.setReferenceDutLinParameters(0, 1, device(0.1));
    model.setMeasurementedDutLinParameters(0, 1, device(0.12));
    answers << model.calculateDutAcmParameters() << model.getFrequencyCount();
    model.setFrequency(list({1e9, 2e9}));
    answers << model.getFrequencyCount();
    model.setLimit("dut_transmission", list({1e9, 5e9, -1, 1}));
    model.update();
    // Fetching before the update has ended would make the wrapper's answers depend on timing, so
    // the wait must come first.
    settle();
    QVariantMap fetched;
    for (const QString& name : kFetched)
        fetched.insert(name, model.GetNewData(name));
    answers << fetched;
    model.clear();
    model.update();
    settle();
    answers << model.GetNewData("stability_directivity");
    return answers;
}

} // namespace

class tst_VNAThreadMeasurementAccuracyAcm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        defaultHandler = qInstallMessageHandler(collect);
    }

    void cleanupTestCase()
    {
        for (const Logged& entry : takeLog())
            QVERIFY(!entry.text.contains("Destroyed while thread is still running"));
    }

    // The wrapper's slots reach the model operations of the same names with the same
    // arguments: a session through the wrapper tells the page and answers exactly what the
    // same session on a plain model does.
    void slotsReachTheModel()
    {
        MeasurementAccuracyAcm plain;
        AcmRecorder plainEvents(&plain);
        // The plain model has finished its update when the call returns, so there is nothing to
        // wait for.
        const QVariantList expected = session(plain, [] {});

        VNAThreadMeasurementAccuracyAcm wrapper;
        AcmRecorder wrapperEvents(&wrapper);
        QSignalSpy ends(&wrapper, &VNAThreadMeasurementAccuracyAcm::signalEndUpdate);
        int updates = 0;
        const QVariantList answers = session(wrapper, [&] {
            const int announced = ++updates;
            // Counts updates asked for against updates ended. The wait also runs the event loop,
            // which brings the worker's signals to this thread.
            QTRY_COMPARE(ends.count(), announced);
        });

        QCOMPARE(answers, expected);
        QCOMPARE(wrapperEvents.events, plainEvents.events);
        // Two sessions that both did nothing would be equal as well, so these lines make sure that
        // the grade table was announced and filled.
        QVERIFY(plainEvents.events.contains("update grade_table grades"));
        QVERIFY(expected.at(3).toMap().value("grade_table").toMap().size() == 2);
    }

    // update runs on the worker thread; every other slot on the caller's, so that its
    // answer and its error are there when the call returns.
    void threadsOfTheCalls()
    {
        VNAThreadMeasurementAccuracyAcm wrapper;
        QSignalSpy ends(&wrapper, &VNAThreadMeasurementAccuracyAcm::signalEndUpdate);
        QSignalSpy errors(&wrapper, &VNAThreadMeasurementAccuracyAcm::signalError);
        QThread* const workerThread = wrapper.modelObject()->thread();
        QVERIFY(workerThread != QThread::currentThread());
        // Drops the messages logged while the wrapper was being built, so that only the calls
        // below are judged.
        takeLog();

        wrapper.init(2, 3, acmGrid());
        QCOMPARE(wrapper.getFrequencyCount(), 5);
        QVariantMap odd = calibration(0.01);
        // Three values on a grid of five points. The error must already be counted on the next
        // line, with no event loop run in between, which shows that the call worked on this
        // thread.
        odd["edf"] = list({1, 2, 3});
        wrapper.setCalibration(0, 1, 1, odd);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("VariantListToComplexVector: Error length!"));
        wrapper.update();
        QVERIFY(ends.wait());

        bool updateSeen = false;
        for (const Logged& entry : takeLog()) {
            // The test relies on this exact log text. It is the one message allowed from the
            // worker; any other logged there fails the comparison below.
            if (entry.text == QLatin1String("emit signalEndUpdate()")) {
                QCOMPARE(entry.thread, workerThread);
                updateSeen = true;
            } else {
                QCOMPARE(entry.thread, QThread::currentThread());
            }
        }
        QVERIFY(updateSeen);
    }

    // Page-thread calls and queued updates interleaved, with the page fetching every
    // announcement at once: no deadlock, every update ends. Built with ThreadSanitizer this
    // is the race check of the model, its modules and viewers.
    void pageCallsAndUpdatesInterleaved()
    {
        VNAThreadMeasurementAccuracyAcm wrapper;
        wrapper.init(2, 3, acmGrid());
        wrapper.regObserver("plot.sd", "stability_directivity");
        wrapper.regObserver("plot.ud", "uncertainty_directivity");
        wrapper.regObserverGradeTable("grades");
        wrapper.regObserver("table_result", "table_result",
                            {{"string_res", QStringList{"result_stability_directivity_0"}}});
        wrapper.setGrades(QVariantList{grade(-50, -100, 0.1)});
        // A plain int is enough: the receiver of the connection is this test object, so the lambda
        // runs on its thread even when the worker announces.
        int fetched = 0;
        connect(&wrapper, &VNAThreadMeasurementAccuracyAcm::signalUpdateModel, this,
                [&](const QString& name) { fetched += wrapper.GetNewData(name).isEmpty() ? 0 : 1; });
        QSignalSpy ends(&wrapper, &VNAThreadMeasurementAccuracyAcm::signalEndUpdate);

        muteDebug = true;
        const int rounds = 300;
        for (int i = 0; i < rounds; ++i) {
            wrapper.setCalibration(0, 1, i % 4, calibration(0.01 + 0.0001 * (i % 7)));
            if (i % 3 == 0)
                wrapper.setLimit("stability_directivity", list({1e9, 5e9, -40.0 - i % 5}));
            wrapper.update();
            wrapper.GetNewData(i % 2 ? "grade_table" : "info_load");
            // With 300 rounds this clears the model six times, straight after an update was queued
            // and so possibly while it runs.
            if (i % 50 == 49)
                wrapper.clear();
            // Running events only every tenth round lets announcements pile up, so page fetches
            // meet both busy and idle phases of the worker.
            if (i % 10 == 0)
                QCoreApplication::processEvents();
        }
        // Updates may not be merged or dropped: 300 calls need 300 end signals.
        QTRY_COMPARE_WITH_TIMEOUT(ends.count(), rounds, 60000);
        muteDebug = false;
        takeLog();
        QVERIFY(fetched > 0);
    }

    // Remove ends the model on its thread; the thread ends and deletes itself, the wrapper
    // is deleted, and every call in between is ignored with its empty answer.
    void removeEndsEverything()
    {
        QPointer<VNAThreadMeasurementAccuracyAcm> wrapper = new VNAThreadMeasurementAccuracyAcm;
        QPointer<QObject> model = wrapper->modelObject();
        // The raw pointer keeps the thread's identity for the last comparison, when the guarded
        // pointer has become null.
        QThread* const workerThread = model->thread();
        QPointer<QThread> thread = workerThread;
        // Atomic because the connection below has no receiver object, so its lambda runs on
        // whichever thread deletes the model.
        std::atomic<QThread*> deletedOn{nullptr};
        connect(model.data(), &QObject::destroyed, [&] { deletedOn = QThread::currentThread(); });
        AcmRecorder events(wrapper.data());

        wrapper->init(2, 3, acmGrid());
        wrapper->regObserver("plot.sd", "stability_directivity");
        wrapper->setCalibration(0, 1, 1, calibration(0.01));
        wrapper->setCalibration(0, 1, 2, calibration(0.02));
        // Queued before Remove: never announced.
        wrapper->update();
        wrapper->Remove();
        // The model is out of reach as soon as Remove returns, even though its deletion is still
        // pending.
        QVERIFY(!wrapper->modelObject());

        wrapper->update();
        wrapper->clear();
        wrapper->init(2, 3, acmGrid());
        wrapper->init(2, 3, acmGrid(), true);
        wrapper->regObserver("a", "stability_directivity", QVariantMap());
        wrapper->regObserver("a", "stability_directivity");
        wrapper->regObserverGradeTable("a");
        wrapper->setFrequency(acmGrid());
        wrapper->setReferenceDutLinParameters(0, 1, device(0.1));
        wrapper->setMeasurementedDutLinParameters(0, 1, device(0.1));
        QCOMPARE(wrapper->getFrequencyCount(), 0);
        wrapper->setGrades(QVariantList());
        wrapper->setMainGradeIndexFromLimits(0);
        QCOMPARE(wrapper->calculateDutAcmParameters(), false);
        wrapper->setCalibration(0, 1, 0, calibration(0.01));
        wrapper->setUncertaintiesData("directivity", list({1, 2, 3}));
        wrapper->setLimit("info_load", list({1, 2, 3}));
        QVERIFY(wrapper->GetNewData("stability_directivity").isEmpty());
        // A second Remove has to be as harmless as the other late calls.
        wrapper->Remove();

        // The wrapper isn't deleted within Remove but later, from the event loop. That is why the
        // calls above could still use it, and why this has to be a wait.
        QTRY_VERIFY(wrapper.isNull());
        QTRY_VERIFY(thread.isNull());
        QVERIFY(model.isNull());
        QCOMPARE(deletedOn.load(), workerThread);
        QVERIFY(events.events.isEmpty());
    }

    // Deleted without Remove, with updates still queued: the wrapper removes and waits.
    void deletingWithoutRemove()
    {
        auto* wrapper = new VNAThreadMeasurementAccuracyAcm;
        QPointer<QObject> model = wrapper->modelObject();
        wrapper->init(2, 3, acmGrid());
        for (int n = 1; n <= 3; ++n)
            wrapper->setCalibration(0, 1, n, calibration(0.01 * n));
        muteDebug = true;
        for (int i = 0; i < 20; ++i)
            wrapper->update();
        // Up to twenty updates may still be waiting for the worker at this point, so the
        // destructor has to cope with a busy thread.
        delete wrapper;
        muteDebug = false;
        QTRY_VERIFY(model.isNull());
    }
};

// Provides the application object and event loop that queued signals and the waiting macros need,
// without a GUI.
QTEST_GUILESS_MAIN(tst_VNAThreadMeasurementAccuracyAcm)
#include "tst_VNAThreadMeasurementAccuracyAcm.moc"
