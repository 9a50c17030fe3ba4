#ifndef MEASUREMENTACCURACYACM_H
#define MEASUREMENTACCURACYACM_H

#include "TemplateAccTest.h"

#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class BaseAcmData;
class DutAcm;
class GradeTable;
class InfoAcm;
class StabilityAcm;
class UncertaintyAcm;

// The test model of the calibration-module measurement accuracy pages.
//
// Per port pair (port2 = port1 + 1) the page sends the module's calibrations 1 .. count_meas
// and one manual reference calibration (number 0), each as ten interleaved complex term
// lists, then calls update(). The model stores them in the shared data, compares them
// there and routes the comparisons to its four modules (stability, uncertainty,
// information, device under test); once a reference exists every calibration also grades
// the module against the page's grade configuration. Plots, the result table and the grade
// table reach the page through the observer protocol of TemplateAccTest; the grade table
// is published under "grade_table".
//
// init() builds everything once. Before it every slot logs a warning and does nothing
// (answers: empty map, 0, false); regObserverGradeTable stays silent. Every page-facing
// slot runs guarded: a failure reaches the page as signalError and the model stays as
// before the call.
//
// No lock: a live page reaches the model through VNAThreadMeasurementAccuracyAcm, which
// serialises every call; a print view owns a model of its own on its thread.
class MeasurementAccuracyAcm : public TemplateAccTest
{
    Q_OBJECT

public:
    explicit MeasurementAccuracyAcm(QObject* parent = nullptr);
    ~MeasurementAccuracyAcm() override;

    // Slots of the base, replaced (the base's meta entries call them).
    void update() override;
    void clear() override;

    bool isInitialized() const { return initialized; }
    // The kind of a plot or graded quantity by its name (case-sensitive): two-sided
    // (AcmLimit::UpperLower) for reflection and transmission, else upper; the device's
    // reflection is upper.
    static int plotKind(const QString& name);

public slots:
    void init(const QVariant& count_ports, const QVariant& count_meas, const QVariantList& new_vector_frequency,
              bool flagDutMeas);
    void init(const QVariant& count_ports, const QVariant& count_meas, const QVariantList& new_vector_frequency);
    void regObserverGradeTable(const QString& name_object_js);
    // Replaces the grid that later limits are built on; plots keep the axis of init.
    void setFrequency(const QVariantList& new_vector_frequency);
    void setReferenceDutLinParameters(int sourcePort, int receiverPort, const QVariantMap& linDutParameters);
    void setMeasurementedDutLinParameters(int sourcePort, int receiverPort, const QVariantMap& linDutParameters);
    bool calculateDutAcmParameters();
    int getFrequencyCount();
    // The grade configuration: a list of maps, one per grade, each holding rows
    // [start, stop, value] under "directivity", "source_match", "reflection" and
    // "transmission". Computes nothing.
    void setGrades(const QVariant& grades);
    void setCalibration(const QVariant& port1, const QVariant& port2, const QVariant& num_meas,
                        const QVariantMap& data);
    void setMainGradeIndexFromLimits(const QVariant& index);
    // Rows [start, stop, value] under `key`, replacing an earlier table of that key.
    void setUncertaintiesData(const QString& key, const QVariantList& data);
    void setLimit(const QVariant& plot_name, const QVariantList& limit);

protected:
    void regObserverTableResult(const QString& js_name, const QVariantMap& arg) override;
    void updateTableResult() override;
    QVariantMap getTableResult() override;
    QVariantMap newData(const QString& name) override;

private:
    // False, with a warning naming `slot`, until init has run.
    bool ready(const char* slot) const;
    void storeCalibration(int port1, int port2, const QVariant& num_meas, const QVariantMap& data);
    void calcGrades(const QVariant& grades);
    void updateGradeTable();

    bool initialized = false;
    bool referencePresent = false;
    bool flagDutMeas = false;
    QSharedPointer<DutAcm> dutModule;
    QSharedPointer<StabilityAcm> stabilityModule;
    QSharedPointer<UncertaintyAcm> uncertaintyModule;
    QSharedPointer<InfoAcm> infoModule;
    QSharedPointer<BaseAcmData> acmData;
    QSharedPointer<GradeTable> gradeTable;
};

#endif // MEASUREMENTACCURACYACM_H
