/*
 * Passes page calls on to a MeasurementAccuracyAcm that lives on another thread. The constructor
 * creates the model and hands it to the base class; after that the slots wrap their arguments in a
 * lambda and give it to the base's forward together with the worker. Arguments are not checked
 * here, so judging them is left to the model. init has to come first, since the model ignores its
 * other slots until then.
 */
#include "VNAThreadMeasurementAccuracyAcm.h"

#include "MeasurementAccuracyAcm.h"

// The model gets no parent because Qt does not move an object that has one to another thread.
// Attaching in the constructor means no slot can forward to a worker the base has not been given.
VNAThreadMeasurementAccuracyAcm::VNAThreadMeasurementAccuracyAcm(QObject* parent)
    : VNATemplateThreadAccTest(parent)
    , worker(new MeasurementAccuracyAcm())
{
    attach(worker);
}

void VNAThreadMeasurementAccuracyAcm::init(const QVariant& count_ports, const QVariant& count_meas,
                                           const QVariantList& new_vector_frequency)
{
    // The lambda holds the arguments by reference, so it must finish before this slot returns. The
    // quoted name is plain text that the compiler does not match with the method called, so a
    // rename has to change both.
    forward(worker, "init", [&](MeasurementAccuracyAcm& m) { m.init(count_ports, count_meas, new_vector_frequency); });
}

void VNAThreadMeasurementAccuracyAcm::init(const QVariant& count_ports, const QVariant& count_meas,
                                           const QVariantList& new_vector_frequency, bool)
{
    // The flag is dropped here: true and false both end in the same three-argument call.
    init(count_ports, count_meas, new_vector_frequency);
}

void VNAThreadMeasurementAccuracyAcm::regObserver(const QString& name_object_js, const QString& name_object_qt,
                                                  const QVariantMap& arg)
{
    forward(worker, "regObserver",
            [&](MeasurementAccuracyAcm& m) { m.regObserver(name_object_js, name_object_qt, arg); });
}

void VNAThreadMeasurementAccuracyAcm::regObserver(const QString& name_object_js, const QString& name_object_qt)
{
    regObserver(name_object_js, name_object_qt, QVariantMap());
}

void VNAThreadMeasurementAccuracyAcm::regObserverGradeTable(const QString& name_object_js)
{
    forward(worker, "regObserverGradeTable",
            [&](MeasurementAccuracyAcm& m) { m.regObserverGradeTable(name_object_js); });
}

void VNAThreadMeasurementAccuracyAcm::setFrequency(const QVariantList& new_vector_frequency)
{
    forward(worker, "setFrequency", [&](MeasurementAccuracyAcm& m) { m.setFrequency(new_vector_frequency); });
}

void VNAThreadMeasurementAccuracyAcm::setReferenceDutLinParameters(int sourcePort, int receiverPort,
                                                                   const QVariantMap& linDutParameters)
{
    forward(worker, "setReferenceDutLinParameters", [&](MeasurementAccuracyAcm& m) {
        m.setReferenceDutLinParameters(sourcePort, receiverPort, linDutParameters);
    });
}

void VNAThreadMeasurementAccuracyAcm::setMeasurementedDutLinParameters(int sourcePort, int receiverPort,
                                                                       const QVariantMap& linDutParameters)
{
    forward(worker, "setMeasurementedDutLinParameters", [&](MeasurementAccuracyAcm& m) {
        m.setMeasurementedDutLinParameters(sourcePort, receiverPort, linDutParameters);
    });
}

int VNAThreadMeasurementAccuracyAcm::getFrequencyCount()
{
    // 0 is also the model's own answer before init, so a 0 alone does not prove an empty grid.
    return forward(worker, "getFrequencyCount", 0, [](MeasurementAccuracyAcm& m) { return m.getFrequencyCount(); });
}

void VNAThreadMeasurementAccuracyAcm::setGrades(const QVariant& grades)
{
    forward(worker, "setGrades", [&](MeasurementAccuracyAcm& m) { m.setGrades(grades); });
}

void VNAThreadMeasurementAccuracyAcm::setMainGradeIndexFromLimits(const QVariant& index)
{
    forward(worker, "setMainGradeIndexFromLimits",
            [&](MeasurementAccuracyAcm& m) { m.setMainGradeIndexFromLimits(index); });
}

bool VNAThreadMeasurementAccuracyAcm::calculateDutAcmParameters()
{
    return forward(worker, "calculateDutAcmParameters", false,
                   [](MeasurementAccuracyAcm& m) { return m.calculateDutAcmParameters(); });
}

void VNAThreadMeasurementAccuracyAcm::setCalibration(const QVariant& port1, const QVariant& port2,
                                                     const QVariant& num_meas, const QVariantMap& data)
{
    forward(worker, "setCalibration",
            [&](MeasurementAccuracyAcm& m) { m.setCalibration(port1, port2, num_meas, data); });
}

void VNAThreadMeasurementAccuracyAcm::setUncertaintiesData(const QString& key, const QVariantList& data)
{
    forward(worker, "setUncertaintiesData", [&](MeasurementAccuracyAcm& m) { m.setUncertaintiesData(key, data); });
}

void VNAThreadMeasurementAccuracyAcm::setLimit(const QVariant& plot_name, const QVariantList& limit)
{
    // The model builds a limit on the grid in force at that moment, so when both change,
    // setFrequency has to be called before setLimit.
    forward(worker, "setLimit", [&](MeasurementAccuracyAcm& m) { m.setLimit(plot_name, limit); });
}
