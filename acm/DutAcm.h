#ifndef DUTACM_H
#define DUTACM_H

#include "AcmModuleTemplate.h"
#include "DutLinParameters.h"

#include <QVariantMap>
#include <QVector>

// A device measured after the module's calibrations against its reference data: per point
// the dB deviation of the reflection magnitudes (|measured - reference|) and of the
// transmission magnitudes (measured / reference). The plots show curves and limit lines
// only; they write no result rows.
class DutAcm : public AcmModuleTemplate
{
    Q_OBJECT

public:
    explicit DutAcm(QSharedPointer<BaseAcmData> data);

    // Store or replace the record of the port pair.
    void setReferenceDutLinParameters(int sourcePort, int receiverPort, const QVariantMap& linDutParameters);
    void setMeasurementedDutLinParameters(int sourcePort, int receiverPort, const QVariantMap& linDutParameters);
    // Checks both lists and draws the deviation curves of every measured pair. Inconsistent
    // data are logged and dropped (clear) and give false.
    bool calculateDutAcmParameters();
    // Drops both lists, then clears the plots.
    void clear() override;

    const QVector<DutLinParameters>& references() const { return referenceParameters; }
    const QVector<DutLinParameters>& measurements() const { return measuredParameters; }

private:
    static void store(QVector<DutLinParameters>& list, int sourcePort, int receiverPort, const QVariantMap& map);
    static const DutLinParameters* find(const QVector<DutLinParameters>& list, int sourcePort, int receiverPort);
    bool isConsistent() const;

    QVector<DutLinParameters> referenceParameters;
    QVector<DutLinParameters> measuredParameters;
};

#endif // DUTACM_H
