#ifndef VNATHREADMODEL_H
#define VNATHREADMODEL_H

#include "VNAModel.h"

#include <QObject>
#include <QPointer>
#include <QThread>

// The general model of a live test page, as the page sees it (MODEL): the model runs on a
// worker thread of its own.
//
// Calls that change inputs or start work are queued to the worker in the order the page
// makes them (SetData, SetReCalc, SetReCalcForced, Clear, RemoveViewers, RemoveData,
// UpdateAllVievers); calls whose answer or effect the page needs at once run directly on
// the caller's thread under the model's lock (Init, SetDataWait, ReCalcForcedWait,
// SetMarker, GetNewData, RegObserver). Notifications and errors come back through this
// object's signals on the GUI thread.
//
// Remove() ends the worker: the model finishes the requests already queued, quits its
// thread and is deleted there; the wrapper then deletes itself, and calls in between are
// ignored. Deleting the wrapper without Remove() removes first and waits for the thread.
class VNAThreadModel : public QObject
{
    Q_OBJECT

public:
    explicit VNAThreadModel(const QString& deviceText, QObject* parent = nullptr);
    explicit VNAThreadModel(const VNADeviceInfo& info, QObject* parent = nullptr);
    ~VNAThreadModel() override;

    void Remove();

    // Test-only: see VNAModel::setTestComputation.
    void setTestComputation(VNAModel::Computation computation);

    // The two-argument forms (recalculating), not slots: see VNAModel::SetData.
    void SetData(const QString& name_data, const QVariantList& new_data);
    void SetDataWait(const QString& name_data, const QVariantList& new_data);

public slots:
    // Slots that take arrays: one signature per name, no default argument (see VNAModel).
    void Init(int type_test);
    void SetData(const QString& name_data, const QVariantList& new_data, bool oneReCalc);
    void SetDataWait(const QString& name_data, const QVariantList& new_data, bool oneReCalc);
    void SetReCalc(bool f);
    void SetReCalcForced(bool f);
    void ReCalcForcedWait();
    void Clear();
    void RemoveViewers();
    void RemoveData();
    void UpdateAllVievers();
    void SetMarker(const QString& name_plot, int num_masker, double frequency_l, double frequency_r = -1);
    QVariantMap GetNewData(const QString& name);
    void RegObserver(int type_object, const QString& name_object_js, const QString& name_object_qt);
    void RegObserver(int type_object, const QString& name_object_js, const QString& name_object_qt,
                     const QVariantMap& arg);

signals:
    void signalUpdateModel(const QString& name_qt, const QString& plot_description);
    void signalSetReCalc(bool f);
    void signalSetReCalcForced(bool f);
    void signalClear();
    void signalRemoveViewers();
    void signalRemoveData();
    void signalUpdateAllVievers();
    void signalError(const QString& message);
    // Declared for the page's connection; never emitted.
    void signalEndUpdate();

private:
    // The model while it serves the page; null after Remove().
    VNAModel* liveModel() const { return removed ? nullptr : model; }
    // True while requests may be queued to the model (marks the hand-over, HandOver.h).
    bool queueing() const;
    void end();

    VNAModel* model;
    QPointer<QThread> thread;
    bool removed = false;
};

#endif // VNATHREADMODEL_H
