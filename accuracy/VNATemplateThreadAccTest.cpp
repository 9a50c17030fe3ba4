#include "VNATemplateThreadAccTest.h"

#include <QMetaObject>

VNATemplateThreadAccTest::VNATemplateThreadAccTest(QObject* parent)
    : QObject(parent)
    , thread(new QThread(this))
    , shared(std::make_shared<Shared>())
{
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}

VNATemplateThreadAccTest::~VNATemplateThreadAccTest()
{
    end();
    // The thread ends by itself after end(); waiting keeps it, a child of this object, from
    // being destroyed while it runs.
    if (thread)
        thread->wait();
}

void VNATemplateThreadAccTest::attach(TemplateAccTest* test)
{
    worker = test;
    worker->moveToThread(thread);

    // The worker emits finished on its own thread (end()): the thread quits once this event
    // is handled, and deletes the worker, posted for deletion, as it ends.
    connect(worker, &TemplateAccTest::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(worker, &TemplateAccTest::finished, worker, &QObject::deleteLater, Qt::DirectConnection);

    // Each run of the worker's update holds the lock; a run still queued when the page let
    // the test go does nothing. A failure is told through the worker's own error signal,
    // which reaches the page below.
    TemplateAccTest* model = worker;
    const std::shared_ptr<Shared> state = shared;
    connect(this, &VNATemplateThreadAccTest::signalUpdate, worker, [model, state] {
        std::lock_guard<std::recursive_mutex> lock(state->call_lock);
        handOverAcquire(model);
        if (state->removed)
            return;
        QString failure;
        try {
            model->update();
            return;
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown exception");
        }
        qWarning().noquote() << QStringLiteral("update: %1").arg(failure);
        emit model->signalError(failure);
    });

    // Relays to the page, unless the page has let the test go. Taking the lock waits for
    // the run that emitted to end.
    auto accepted = [this] {
        std::lock_guard<std::recursive_mutex> lock(shared->call_lock);
        handOverAcquire(worker);
        return !shared->removed;
    };
    connect(worker, &TemplateAccTest::signalUpdateModel, this,
            [this, accepted](const QString& name, const QString& description) {
                if (accepted())
                    emit signalUpdateModel(name, description);
            });
    connect(worker, &TemplateAccTest::signalEndUpdate, this, [this, accepted] {
        if (accepted())
            emit signalEndUpdate();
    });
    connect(worker, &TemplateAccTest::signalError, this, [this, accepted](const QString& message) {
        if (accepted())
            emit signalError(message);
    });

    thread->start(QThread::InheritPriority);
}

QObject* VNATemplateThreadAccTest::modelObject() const
{
    std::lock_guard<std::recursive_mutex> lock(shared->call_lock);
    return shared->removed ? nullptr : worker;
}

void VNATemplateThreadAccTest::reportFailure(const char* slot, const QString& message)
{
    qWarning().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(slot), message);
    emit signalError(message);
}

void VNATemplateThreadAccTest::end()
{
    std::lock_guard<std::recursive_mutex> lock(shared->call_lock);
    if (shared->removed || !worker)
        return;
    shared->removed = true;
    // Queued behind the updates already asked for (which now do nothing): the worker is
    // ended and deleted on its own thread, never while another thread still emits from it.
    handOverRelease(worker);
    QMetaObject::invokeMethod(worker, "Remove", Qt::QueuedConnection);
}

void VNATemplateThreadAccTest::Remove()
{
    {
        std::lock_guard<std::recursive_mutex> lock(shared->call_lock);
        if (shared->removed)
            return;
    }
    end();
    deleteLater();
}

void VNATemplateThreadAccTest::update()
{
    {
        std::lock_guard<std::recursive_mutex> lock(shared->call_lock);
        if (shared->removed || !worker) {
            qDebug() << "update: the test was removed, call ignored";
            return;
        }
        handOverRelease(worker);
    }
    emit signalUpdate();
}

QVariantMap VNATemplateThreadAccTest::GetNewData(const QString& name)
{
    if (!worker)
        return QVariantMap();
    return forward(worker, "GetNewData", QVariantMap(), [&](TemplateAccTest& t) { return t.GetNewData(name); });
}

void VNATemplateThreadAccTest::clear()
{
    if (worker)
        forward(worker, "clear", [](TemplateAccTest& t) { t.clear(); });
}

void VNATemplateThreadAccTest::SetMarker(const QString& name_plot, int num_masker, double frequency_l,
                                         double frequency_r)
{
    if (worker)
        forward(worker, "SetMarker",
                [&](TemplateAccTest& t) { t.SetMarker(name_plot, num_masker, frequency_l, frequency_r); });
}
