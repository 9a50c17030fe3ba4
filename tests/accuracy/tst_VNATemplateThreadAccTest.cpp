#include "Accuracy210KXFixture.h"
#include "AccuracyRunFixture.h"
#include "GoldenRows.h"
#include "AccuracyTest.h"
#include "VNAComputationFactory.h"
#include "VNAThreadAccuracy210KX.h"
#include "VNAThreadAccuracyTest.h"
#include "VNAThreadHighLowReflectionTest.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {

std::mutex logGuard;
QStringList logged;
QtMessageHandler defaultHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        std::lock_guard<std::mutex> lock(logGuard);
        logged << message;
    }
    defaultHandler(type, context, message);
}

} // namespace

class tst_VNATemplateThreadAccTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { defaultHandler = qInstallMessageHandler(collect); }

    void cleanupTestCase()
    {
        std::lock_guard<std::mutex> lock(logGuard);
        for (const QString& line : logged)
            QVERIFY2(!line.contains("Destroyed while thread is still running"), qPrintable(line));
    }

    void kindLifecycle_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("plain");
        QTest::newRow("accuracy test") << 2 << "VNAThreadAccuracyTest"
                                       << "AccuracyTest";
        QTest::newRow("210 KX") << 4 << "VNAThreadAccuracy210KX"
                                << "Accuracy210KX";
        QTest::newRow("high and low reflection") << 5 << "VNAThreadHighLowReflectionTest"
                                                 << "HighLowReflectionTest";
    }

    // The factory's objects of each kind: updates run whole on the worker thread, one
    // announcement end per request; removing through the base ends the worker on its thread,
    // the thread and the wrapper free themselves, and calls in between are ignored.
    void kindLifecycle()
    {
        QFETCH(int, kind);
        QFETCH(QString, live);
        QFETCH(QString, plain);

        QObject* print = VNAComputationFactory::createPlain(kind, VNADeviceInfo());
        QCOMPARE(QString::fromLatin1(print->metaObject()->className()), plain);
        QCOMPARE(print->thread(), QThread::currentThread());
        delete print;

        QPointer<VNATemplateThreadAccTest> wrapper
            = qobject_cast<VNATemplateThreadAccTest*>(VNAComputationFactory::createLive(kind, VNADeviceInfo()));
        QVERIFY(wrapper);
        QCOMPARE(QString::fromLatin1(wrapper->metaObject()->className()), live);
        QPointer<QObject> model = wrapper->modelObject();
        QThread* const workerThread = model->thread();
        QVERIFY(workerThread != QThread::currentThread());
        QPointer<QThread> thread = workerThread;

        std::atomic<int> runsOffThread { 0 };
        connect(
            qobject_cast<TemplateAccTest*>(model.data()), &TemplateAccTest::signalEndUpdate, workerThread,
            [&] {
                if (QThread::currentThread() == workerThread)
                    ++runsOffThread;
            },
            Qt::DirectConnection);
        std::atomic<QThread*> deletedOn { nullptr };
        connect(
            model.data(), &QObject::destroyed, workerThread, [&] { deletedOn = QThread::currentThread(); },
            Qt::DirectConnection);

        QSignalSpy ends(wrapper.data(), &VNATemplateThreadAccTest::signalEndUpdate);
        wrapper->clear();
        wrapper->update();
        wrapper->update();
        QTRY_COMPARE(ends.count(), 2);
        QCOMPARE(runsOffThread.load(), 2);

        VNATemplateThreadAccTest* base = wrapper.data();
        base->SetMarker("nothing", 0, 1, -1);
        wrapper->update();
        VNAComputationFactory::removeLive(kind, base);
        QVERIFY(!wrapper->modelObject());
        wrapper->update();
        wrapper->clear();
        QVERIFY(wrapper->GetNewData("table_result").isEmpty());

        QTRY_VERIFY(wrapper.isNull());
        QTRY_VERIFY(thread.isNull());
        QVERIFY(model.isNull());
        QCOMPARE(deletedOn.load(), workerThread);
        // The update asked for before the end was dropped with it.
        QCOMPARE(ends.count(), 2);
    }

    // Overloads resolve by argument count and the short forms pass the table's defaults:
    // each answers what its long form answers.
    void shortFormsPassTheDefaults()
    {
        VNAThreadAccuracyTest wrapper;
        AccuracyTest plain;
        for (auto* test :
            std::initializer_list<QObject*> { static_cast<QObject*>(&wrapper), static_cast<QObject*>(&plain) }) {
            QVERIFY(QMetaObject::invokeMethod(
                test, "setFrequency", Q_ARG(QVariantList, Accuracy210KXFixture::numbers({ 1e9, 2e9 }))));
            QVERIFY(QMetaObject::invokeMethod(test, "init", Q_ARG(int, 5), Q_ARG(int, 2), Q_ARG(bool, false),
                Q_ARG(int, 2), Q_ARG(int, 1), Q_ARG(bool, true), Q_ARG(bool, true), Q_ARG(int, 2), Q_ARG(int, 1)));
        }
        const QVariantList ed = Accuracy210KXFixture::complexList(2, { 0.01, 0.0 });
        const QVariantList es = Accuracy210KXFixture::complexList(2, { 0.02, 0.0 });
        const QVariantList er = Accuracy210KXFixture::complexList(2, { 0.9, 0.0 });
        for (int port : { 1, 2 }) {
            wrapper.setCalibration(port, 1, ed, es, er);
            plain.setCalibration(port, 1, ed, es, er);
        }
        QVERIFY(!wrapper.getPATHCalibration(1).isEmpty());
        QVERIFY(!wrapper.getTXYZCalibration(1, 2).isEmpty());
        QCOMPARE(wrapper.getPATHCalibration(1), plain.getPATHCalibration(1, 1));
        QCOMPARE(wrapper.getPATHCalibration(1), wrapper.getPATHCalibration(1, 1));
        QCOMPARE(wrapper.getTXYZCalibration(1, 2), plain.getTXYZCalibration(1, 2, 1));
        QCOMPARE(wrapper.getTXYZCalibration(1, 2), wrapper.getTXYZCalibration(1, 2, 1));
    }

    // A marker move announces at once on the page's thread; the page fetches the plot
    // (taking the lock again) before SetMarker returns.
    void markerMoveFetchesBeforeReturning()
    {
        VNAThreadAccuracy210KX wrapper;
        wrapper.setFrequency(Accuracy210KXFixture::numbers({ 1e9, 2e9, 3e9 }));
        wrapper.setCountPorts(2);
        wrapper.setDevice(5);
        wrapper.setDeviceType(2);
        wrapper.init(1, 1, 0);
        wrapper.regObserver("plot.rd", "residual_directivity");
        QStringList fetched;
        connect(&wrapper, &VNATemplateThreadAccTest::signalUpdateModel, this,
            [&](const QString& name, const QString& description) {
                if (!wrapper.GetNewData(name).isEmpty())
                    fetched << name + " " + description;
            });
        wrapper.SetMarker("residual_directivity", 0, -1, -1);
        QCOMPARE(fetched, QStringList { "residual_directivity plot.rd" });
    }

    // A failing page call reaches the page as an error, leaves the program running and
    // releases the lock: the next call and an update go through.
    void failureIsReportedAndReleasesTheLock()
    {
        VNAThreadAccuracyTest wrapper;
        QSignalSpy errors(&wrapper, &VNATemplateThreadAccTest::signalError);
        QSignalSpy ends(&wrapper, &VNATemplateThreadAccTest::signalEndUpdate);
        wrapper.setS11_ELF_for_KX75(Accuracy210KXFixture::numbers({ 0.1, 0.2, 0.3 }));
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.at(0).at(0).toString().contains("VariantListToComplexVector: Error length!"),
            qPrintable(errors.at(0).at(0).toString()));
        wrapper.setFrequency(Accuracy210KXFixture::numbers({ 1e9 }));
        wrapper.update();
        QVERIFY(ends.wait());
        QCOMPARE(errors.count(), 1);
    }

    // The accuracy run replayed as its page makes it: the calls on this thread, an update
    // queued after each step without waiting for it, every announced viewer fetched as it
    // arrives. Built with ThreadSanitizer, this is the race check of the wrapper and of the
    // test's blocks and viewers.
    void replayedRunGivesTheGoldenRows()
    {
        const QJsonObject g = AccuracyRun::golden();
        QVERIFY2(!g.isEmpty(), "accuracy_run_numpy.json not read");
        VNAThreadAccuracyTest wrapper;
        int fetched = 0;
        connect(&wrapper, &VNATemplateThreadAccTest::signalUpdateModel, this, [&](const QString& name) {
            if (!wrapper.GetNewData(name).isEmpty())
                ++fetched;
        });
        QSignalSpy ends(&wrapper, &VNATemplateThreadAccTest::signalEndUpdate);
        QSignalSpy errors(&wrapper, &VNATemplateThreadAccTest::signalError);
        for (int step = AccuracyRun::SetUp; step < AccuracyRun::StepCount; ++step) {
            AccuracyRun::runStep(wrapper, g, AccuracyRun::Step(step));
            wrapper.update();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(ends.count(), int(AccuracyRun::StepCount));
        QCOMPARE(errors.count(), 0);
        QVERIFY(fetched > 0);
        const QVariantMap table = wrapper.GetNewData("table_result").value("data").toMap();
        const QString differences = goldenRowDifferences(table, g.value("rows").toObject());
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    }

    // Deleted without Remove, with updates still queued: the wrapper removes and waits.
    void deletingWithoutRemove()
    {
        auto* wrapper = new VNAThreadHighLowReflectionTest;
        QPointer<QObject> model = wrapper->modelObject();
        for (int i = 0; i < 20; ++i)
            wrapper->update();
        delete wrapper;
        QTRY_VERIFY(model.isNull());
    }
};

QTEST_GUILESS_MAIN(tst_VNATemplateThreadAccTest)
#include "tst_VNATemplateThreadAccTest.moc"
