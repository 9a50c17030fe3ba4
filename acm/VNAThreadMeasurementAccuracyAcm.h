#ifndef VNATHREADMEASUREMENTACCURACYACM_H
#define VNATHREADMEASUREMENTACCURACYACM_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class MeasurementAccuracyAcm;

// The calibration-module test model of a live page, as the page sees it (MODEL): the model
// lives on a worker thread of its own.
//
// update() is queued to the worker, whose run announces the changes; every other slot runs
// the model operation of the same name directly on the caller's thread. One recursive
// mutex serialises them: each forwarded call and each run of the worker's update holds it
// whole, a call during a run waits for the run, and a page handler may call back on its
// own thread. The worker's announcements and errors come back through this object's
// signals on the page's thread; a run never waits for the page.
//
// Remove() ends the worker: its Remove runs on its thread, which then quits and deletes it,
// the thread deletes itself, and this object is deleted later. After Remove() every call is ignored
// (GetNewData answers an empty map) and announcements still on their way are dropped.
// Deleting the wrapper without Remove() removes first and waits for the thread.
class VNAThreadMeasurementAccuracyAcm : public QObject
{
    Q_OBJECT

public:
    explicit VNAThreadMeasurementAccuracyAcm(QObject* parent = nullptr);
    ~VNAThreadMeasurementAccuracyAcm() override;

    // The model while it serves the page, null after Remove(): to watch its thread and its
    // end, never to call it.
    QObject* modelObject() const;

signals:
    // Declared for the page; never emitted.
    void signalRegObserver(const QString& name_object_js, const QString& name_object_qt, const QVariantMap& arg);
    // Queued to the worker's update.
    void signalUpdate();
    void signalEndUpdate();
    void signalUpdateModel(const QString& name_qt, const QString& description);
    void signalError(const QString& message);

public slots:
    // Slots that take arrays: one signature per arity, no default argument.
    void update();
    void clear();
    void init(const QVariant& count_ports, const QVariant& count_meas, const QVariantList& new_vector_frequency);
    // The page's form with the device flag, which the live model does not keep.
    void init(const QVariant& count_ports, const QVariant& count_meas, const QVariantList& new_vector_frequency,
              bool flagDutMeas);
    void Remove();
    void regObserver(const QString& name_object_js, const QString& name_object_qt, const QVariantMap& arg);
    void regObserver(const QString& name_object_js, const QString& name_object_qt);
    void regObserverGradeTable(const QString& name_object_js);
    void setFrequency(const QVariantList& new_vector_frequency);
    void setReferenceDutLinParameters(int sourcePort, int receiverPort, const QVariantMap& linDutParameters);
    void setMeasurementedDutLinParameters(int sourcePort, int receiverPort, const QVariantMap& linDutParameters);
    int getFrequencyCount();
    void setGrades(const QVariant& grades);
    void setMainGradeIndexFromLimits(const QVariant& index);
    bool calculateDutAcmParameters();
    void setCalibration(const QVariant& port1, const QVariant& port2, const QVariant& num_meas,
                        const QVariantMap& data);
    void setUncertaintiesData(const QString& key, const QVariantList& data);
    void setLimit(const QVariant& plot_name, const QVariantList& limit);
    QVariantMap GetNewData(const QString& param);

private:
    struct Shared;

    // Runs `call` on the model under the lock; `ignored` after Remove().
    template <typename Result, typename Call>
    Result forward(Result ignored, Call&& call);
    template <typename Call>
    void forward(Call&& call);
    void end();

    QPointer<QThread> thread;
    MeasurementAccuracyAcm* worker;
    // Shared with the calls queued to the worker, which may outlive this object.
    std::shared_ptr<Shared> shared;
};

#endif // VNATHREADMEASUREMENTACCURACYACM_H
