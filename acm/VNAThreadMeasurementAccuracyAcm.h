#ifndef VNATHREADMEASUREMENTACCURACYACM_H
#define VNATHREADMEASUREMENTACCURACYACM_H

#include "VNATemplateThreadAccTest.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class MeasurementAccuracyAcm;

// The calibration-module test model of a live page, as the page sees it (MODEL): the model
// lives on a worker thread of its own, reached as every live test is (the base class).
class VNAThreadMeasurementAccuracyAcm : public VNATemplateThreadAccTest {
    Q_OBJECT

public:
    explicit VNAThreadMeasurementAccuracyAcm(QObject* parent = nullptr);

public slots:
    // Slots that take arrays: one signature per arity, no default argument.
    void init(const QVariant& count_ports, const QVariant& count_meas, const QVariantList& new_vector_frequency);
    // The page's form with the device flag, which the live model does not keep.
    void init(const QVariant& count_ports, const QVariant& count_meas, const QVariantList& new_vector_frequency,
              bool flagDutMeas);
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

private:
    MeasurementAccuracyAcm* worker;
};

#endif // VNATHREADMEASUREMENTACCURACYACM_H
