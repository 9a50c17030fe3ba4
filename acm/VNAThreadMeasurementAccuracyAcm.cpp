#include "VNAThreadMeasurementAccuracyAcm.h"

#include "HandOver.h"
#include "MeasurementAccuracyAcm.h"

#include <mutex>

struct VNAThreadMeasurementAccuracyAcm::Shared
{
    std::recursive_mutex mutex;
    // Set once, by Remove() on the page's thread, under the mutex.
    bool removed = false;
};

VNAThreadMeasurementAccuracyAcm::VNAThreadMeasurementAccuracyAcm(QObject* parent)
    : QObject(parent)
    , thread(new QThread(this))
    , worker(new MeasurementAccuracyAcm())
    , shared(std::make_shared<Shared>())
{
    worker->moveToThread(thread);

    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The worker emits finished on its own thread (end()): the thread quits once this event
    // is handled, and deletes the worker, posted for deletion, as it ends.
    connect(worker, &TemplateAccTest::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(worker, &TemplateAccTest::finished, worker, &QObject::deleteLater, Qt::DirectConnection);

    // Each run of the worker's update holds the lock; a run still queued when the page let
    // the model go does nothing.
    MeasurementAccuracyAcm* model = worker;
    const std::shared_ptr<Shared> state = shared;
    connect(this, &VNAThreadMeasurementAccuracyAcm::signalUpdate, worker, [model, state] {
        std::lock_guard<std::recursive_mutex> lock(state->mutex);
        handOverAcquire(model);
        if (!state->removed)
            model->update();
    });

    // Relays to the page, unless the page has let the model go. Taking the lock waits for
    // the run that emitted to end.
    auto accepted = [this] {
        std::lock_guard<std::recursive_mutex> lock(shared->mutex);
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

VNAThreadMeasurementAccuracyAcm::~VNAThreadMeasurementAccuracyAcm()
{
    end();
    // The thread ends by itself after end(); waiting keeps it, a child of this object, from
    // being destroyed while it runs.
    if (thread)
        thread->wait();
}

QObject* VNAThreadMeasurementAccuracyAcm::modelObject() const
{
    std::lock_guard<std::recursive_mutex> lock(shared->mutex);
    return shared->removed ? nullptr : worker;
}

template <typename Result, typename Call>
Result VNAThreadMeasurementAccuracyAcm::forward(Result ignored, Call&& call)
{
    std::lock_guard<std::recursive_mutex> lock(shared->mutex);
    if (shared->removed)
        return ignored;
    handOverAcquire(worker);
    return call(*worker);
}

template <typename Call>
void VNAThreadMeasurementAccuracyAcm::forward(Call&& call)
{
    forward(false, [&call](MeasurementAccuracyAcm& model) {
        call(model);
        return true;
    });
}

void VNAThreadMeasurementAccuracyAcm::end()
{
    std::lock_guard<std::recursive_mutex> lock(shared->mutex);
    if (shared->removed)
        return;
    shared->removed = true;
    // Queued behind the updates already asked for (which now do nothing): the worker is
    // ended and deleted on its own thread, never while another thread still emits from it.
    handOverRelease(worker);
    QMetaObject::invokeMethod(worker, "Remove", Qt::QueuedConnection);
}

void VNAThreadMeasurementAccuracyAcm::Remove()
{
    {
        std::lock_guard<std::recursive_mutex> lock(shared->mutex);
        if (shared->removed)
            return;
    }
    end();
    deleteLater();
}

void VNAThreadMeasurementAccuracyAcm::update()
{
    {
        std::lock_guard<std::recursive_mutex> lock(shared->mutex);
        if (shared->removed)
            return;
        handOverRelease(worker);
    }
    emit signalUpdate();
}

void VNAThreadMeasurementAccuracyAcm::clear()
{
    forward([](MeasurementAccuracyAcm& m) { m.clear(); });
}

void VNAThreadMeasurementAccuracyAcm::init(const QVariant& count_ports, const QVariant& count_meas,
                                           const QVariantList& new_vector_frequency)
{
    forward([&](MeasurementAccuracyAcm& m) { m.init(count_ports, count_meas, new_vector_frequency); });
}

void VNAThreadMeasurementAccuracyAcm::init(const QVariant& count_ports, const QVariant& count_meas,
                                           const QVariantList& new_vector_frequency, bool)
{
    init(count_ports, count_meas, new_vector_frequency);
}

void VNAThreadMeasurementAccuracyAcm::regObserver(const QString& name_object_js, const QString& name_object_qt,
                                                  const QVariantMap& arg)
{
    forward([&](MeasurementAccuracyAcm& m) { m.regObserver(name_object_js, name_object_qt, arg); });
}

void VNAThreadMeasurementAccuracyAcm::regObserver(const QString& name_object_js, const QString& name_object_qt)
{
    regObserver(name_object_js, name_object_qt, QVariantMap());
}

void VNAThreadMeasurementAccuracyAcm::regObserverGradeTable(const QString& name_object_js)
{
    forward([&](MeasurementAccuracyAcm& m) { m.regObserverGradeTable(name_object_js); });
}

void VNAThreadMeasurementAccuracyAcm::setFrequency(const QVariantList& new_vector_frequency)
{
    forward([&](MeasurementAccuracyAcm& m) { m.setFrequency(new_vector_frequency); });
}

void VNAThreadMeasurementAccuracyAcm::setReferenceDutLinParameters(int sourcePort, int receiverPort,
                                                                   const QVariantMap& linDutParameters)
{
    forward([&](MeasurementAccuracyAcm& m) { m.setReferenceDutLinParameters(sourcePort, receiverPort, linDutParameters); });
}

void VNAThreadMeasurementAccuracyAcm::setMeasurementedDutLinParameters(int sourcePort, int receiverPort,
                                                                       const QVariantMap& linDutParameters)
{
    forward(
        [&](MeasurementAccuracyAcm& m) { m.setMeasurementedDutLinParameters(sourcePort, receiverPort, linDutParameters); });
}

int VNAThreadMeasurementAccuracyAcm::getFrequencyCount()
{
    return forward(0, [](MeasurementAccuracyAcm& m) { return m.getFrequencyCount(); });
}

void VNAThreadMeasurementAccuracyAcm::setGrades(const QVariant& grades)
{
    forward([&](MeasurementAccuracyAcm& m) { m.setGrades(grades); });
}

void VNAThreadMeasurementAccuracyAcm::setMainGradeIndexFromLimits(const QVariant& index)
{
    forward([&](MeasurementAccuracyAcm& m) { m.setMainGradeIndexFromLimits(index); });
}

bool VNAThreadMeasurementAccuracyAcm::calculateDutAcmParameters()
{
    return forward(false, [](MeasurementAccuracyAcm& m) { return m.calculateDutAcmParameters(); });
}

void VNAThreadMeasurementAccuracyAcm::setCalibration(const QVariant& port1, const QVariant& port2,
                                                     const QVariant& num_meas, const QVariantMap& data)
{
    forward([&](MeasurementAccuracyAcm& m) { m.setCalibration(port1, port2, num_meas, data); });
}

void VNAThreadMeasurementAccuracyAcm::setUncertaintiesData(const QString& key, const QVariantList& data)
{
    forward([&](MeasurementAccuracyAcm& m) { m.setUncertaintiesData(key, data); });
}

void VNAThreadMeasurementAccuracyAcm::setLimit(const QVariant& plot_name, const QVariantList& limit)
{
    forward([&](MeasurementAccuracyAcm& m) { m.setLimit(plot_name, limit); });
}

QVariantMap VNAThreadMeasurementAccuracyAcm::GetNewData(const QString& param)
{
    return forward(QVariantMap(), [&](MeasurementAccuracyAcm& m) { return m.GetNewData(param); });
}
