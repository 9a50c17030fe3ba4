#include "VNAThreadModel.h"

#include "HandOver.h"

#include <QEventLoop>
#include <QTimer>

VNAThreadModel::VNAThreadModel(const QString& deviceText, QObject* parent)
    : QObject(parent)
    , model(new VNAModel(deviceText))
    , thread(new QThread(this))
{
    model->moveToThread(thread);

    connect(thread, &QThread::started, model, &VNAModel::Process);
    // The model emits finished on its own thread once it has run every request queued
    // before Remove(): quitting right there keeps that order, and the model's deferred
    // deletion runs on its thread as the thread ends.
    connect(model, &VNAModel::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(model, &VNAModel::finished, model, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    // Forwarded to the page unless the page has already let the model go.
    connect(model, &VNAModel::signalUpdateModel, this, [this](const QString& name, const QString& description) {
        handOverAcquire(model);
        if (!removed)
            emit signalUpdateModel(name, description);
    });

    connect(this, &VNAThreadModel::signalSetReCalc, model, &VNAModel::SetReCalc);
    connect(this, &VNAThreadModel::signalSetReCalcForced, model, &VNAModel::SetReCalcForced);
    connect(this, &VNAThreadModel::signalClear, model, &VNAModel::Clear);
    connect(this, &VNAThreadModel::signalRemoveViewers, model, &VNAModel::RemoveViewers);
    connect(this, &VNAThreadModel::signalRemoveData, model, &VNAModel::RemoveData);
    connect(this, &VNAThreadModel::signalUpdateAllVievers, model, &VNAModel::UpdateAllVievers);

    connect(model, &VNAModel::signalError, this, [this](const QString& message) {
        handOverAcquire(model);
        if (!removed)
            emit signalError(message);
    });

    thread->start(QThread::InheritPriority);
}

VNAThreadModel::~VNAThreadModel()
{
    if (!removed)
        end();
    // The worker quits by itself after finished (end()); waiting here keeps the thread
    // object, a child of this one, from being destroyed while it runs.
    if (thread)
        thread->wait();
}

void VNAThreadModel::Remove()
{
    if (removed)
        return;
    end();
    deleteLater();
}

void VNAThreadModel::end()
{
    removed = true;
    // Queued behind the requests already made, so they still run first.
    handOverRelease(model);
    QMetaObject::invokeMethod(model, &VNAModel::finished, Qt::QueuedConnection);
}

bool VNAThreadModel::queueing() const
{
    if (removed)
        return false;
    handOverRelease(model);
    return true;
}

void VNAThreadModel::setTestComputation(VNAModel::Computation computation)
{
    if (VNAModel* m = liveModel())
        m->setTestComputation(std::move(computation));
}

void VNAThreadModel::Init(int type_test)
{
    if (VNAModel* m = liveModel())
        m->Init(type_test);
}

void VNAThreadModel::SetData(const QString& name_data, const QVariantList& new_data)
{
    SetData(name_data, new_data, true);
}

void VNAThreadModel::SetData(const QString& name_data, const QVariantList& new_data, bool oneReCalc)
{
    if (removed)
        return;
    // Converted here, on the page's thread, and the page's list freed here as the call
    // returns: the worker, which may have to answer a forced update within 100 ms, only
    // stores the numbers.
    StoredArray array = StoredArray::fromVariants(new_data);
    if (!queueing())
        return;
    VNAModel* const target = model;
    QMetaObject::invokeMethod(
        model,
        [target, name_data, array = std::move(array), oneReCalc]() mutable {
            target->SetArray(name_data, std::move(array), oneReCalc);
        },
        Qt::QueuedConnection);
}

void VNAThreadModel::SetDataWait(const QString& name_data, const QVariantList& new_data)
{
    SetDataWait(name_data, new_data, true);
}

void VNAThreadModel::SetDataWait(const QString& name_data, const QVariantList& new_data, bool oneReCalc)
{
    if (VNAModel* m = liveModel())
        m->SetData(name_data, new_data, oneReCalc);
}

void VNAThreadModel::SetReCalc(bool f)
{
    if (queueing())
        emit signalSetReCalc(f);
}

void VNAThreadModel::SetReCalcForced(bool f)
{
    if (!queueing())
        return;
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    connect(model, &VNAModel::signalFinishUpdate, &loop, &QEventLoop::quit);
    emit signalSetReCalcForced(f);
    // The page goes on at most 100 ms later; a longer update notifies when it ends.
    if (f)
        loop.exec();
}

void VNAThreadModel::ReCalcForcedWait()
{
    if (VNAModel* m = liveModel())
        m->SetReCalcForced(true);
}

void VNAThreadModel::Clear()
{
    if (queueing())
        emit signalClear();
}

void VNAThreadModel::RemoveViewers()
{
    if (queueing())
        emit signalRemoveViewers();
}

void VNAThreadModel::RemoveData()
{
    if (queueing())
        emit signalRemoveData();
}

void VNAThreadModel::UpdateAllVievers()
{
    if (queueing())
        emit signalUpdateAllVievers();
}

void VNAThreadModel::SetMarker(const QString& name_plot, int num_masker, double frequency_l, double frequency_r)
{
    if (VNAModel* m = liveModel())
        m->SetMarker(name_plot, num_masker, frequency_l, frequency_r);
}

QVariantMap VNAThreadModel::GetNewData(const QString& name)
{
    VNAModel* m = liveModel();
    return m ? m->GetNewData(name) : QVariantMap();
}

void VNAThreadModel::RegObserver(int type_object, const QString& name_object_js, const QString& name_object_qt)
{
    RegObserver(type_object, name_object_js, name_object_qt, QVariantMap());
}

void VNAThreadModel::RegObserver(int type_object, const QString& name_object_js, const QString& name_object_qt,
                                 const QVariantMap& arg)
{
    if (VNAModel* m = liveModel())
        m->RegObserver(type_object, name_object_js, name_object_qt, arg);
}
