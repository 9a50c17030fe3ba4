#ifndef VNATEMPLATETHREADACCTEST_H
#define VNATEMPLATETHREADACCTEST_H

#include "HandOver.h"
#include "TemplateAccTest.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <mutex>

// The live form of an accuracy test, as the page sees it (MODEL): the test (the worker)
// lives on a worker thread of its own.
//
// update() is queued to the worker, whose run announces the changes; every other slot runs
// the test operation of the same name directly on the caller's thread. One recursive lock
// (call_lock) serialises them: each forwarded call and each run of the worker's update holds
// it whole, a call during a run waits for the run, and a page handler may call back on its
// own thread (SetMarker announces at once and the page fetches before it returns). The
// worker's announcements and errors come back through this object's signals on the page's
// thread; a run never waits for the page. An exception that leaves a forwarded call or a run
// is logged and reported through signalError.
//
// Remove() ends the worker: its Remove runs on its thread, which then quits and deletes it,
// the thread deletes itself, and this object is deleted later. After Remove() every call is
// ignored (GetNewData answers an empty map) and announcements still on their way are
// dropped. Deleting the wrapper without Remove() removes first and waits for the thread.
//
// To wrap a test: derive, create the test without a parent in the constructor and pass it to
// attach(), and forward each page slot with forward().
class VNATemplateThreadAccTest : public QObject {
    Q_OBJECT

public:
    explicit VNATemplateThreadAccTest(QObject* parent = nullptr);
    ~VNATemplateThreadAccTest() override;

    // The test while it serves the page, null after Remove(): to watch its thread and its
    // end, never to call it.
    QObject* modelObject() const;

signals:
    // Declared for the pages; emitted by nothing.
    void signalRegObserver(const QString& name_object_js, const QString& name_object_qt, const QVariantMap& arg);
    // Queued to the worker's update.
    void signalUpdate();
    void signalUpdateModel(const QString& name_qt, const QString& description);
    void signalEndUpdate();
    void signalError(const QString& message);

public slots:
    void update();
    virtual QVariantMap GetNewData(const QString& name);
    virtual void clear();
    virtual void SetMarker(const QString& name_plot, int num_masker, double frequency_l, double frequency_r);
    virtual void Remove();

protected:
    struct Shared {
        std::recursive_mutex call_lock;
        // Set once, by Remove() on the page's thread, under the lock.
        bool removed = false;
    };

    // Takes the test (created without a parent), moves it to the worker thread, connects
    // its end, its update and its announcements, and starts the thread.
    void attach(TemplateAccTest* test);

    // Runs `call` on the test under call_lock on the calling thread; `ignored` after
    // Remove() or when the call threw.
    template <typename Test, typename Result, typename Call>
    Result forward(Test* test, const char* slot, Result ignored, Call&& call);
    template <typename Test, typename Call> void forward(Test* test, const char* slot, Call&& call);

private:
    void end();
    void reportFailure(const char* slot, const QString& message);

    QPointer<QThread> thread;
    TemplateAccTest* worker = nullptr;
    // Shared with the runs queued to the worker, which may outlive this object.
    std::shared_ptr<Shared> shared;
};

template <typename Test, typename Result, typename Call>
Result VNATemplateThreadAccTest::forward(Test* test, const char* slot, Result ignored, Call&& call)
{
    std::lock_guard<std::recursive_mutex> lock(shared->call_lock);
    if (shared->removed) {
        qDebug().noquote() << QStringLiteral("%1: the test was removed, call ignored").arg(QLatin1String(slot));
        return ignored;
    }
    handOverAcquire(worker);
    try {
        return call(*test);
    } catch (const std::exception& e) {
        reportFailure(slot, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportFailure(slot, QStringLiteral("unknown exception"));
    }
    return ignored;
}

template <typename Test, typename Call>
void VNATemplateThreadAccTest::forward(Test* test, const char* slot, Call&& call)
{
    forward(test, slot, false, [&call](Test& t) {
        call(t);
        return true;
    });
}

#endif // VNATEMPLATETHREADACCTEST_H
