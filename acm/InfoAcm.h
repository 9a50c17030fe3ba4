#ifndef INFOACM_H
#define INFOACM_H

#include "AcmModuleTemplate.h"
#include "AcmTermMap.h"
#include "AcmUncertaintyData.h"

#include <QVector>

// Curves shown for information and never graded: the phases of the residual reflection and
// transmission tracking and the residual load match against the reference, and the residual
// forward directivity and reflection tracking of every pair of module calibrations.
class InfoAcm : public AcmModuleTemplate
{
    Q_OBJECT

public:
    explicit InfoAcm(QSharedPointer<BaseAcmData> data);

    // The reference comparison of the pair (port, port + 1): forward on trace port, reverse
    // on port + 1; missing terms leave their traces as they were.
    void calculate(int port, const AcmUncertaintyData& data);
    // Element i of the pair comparisons (dB) on trace i of both comparison plots, forward
    // only.
    void calculateComp(const QVector<AcmTermMap>& data);
};

#endif // INFOACM_H
