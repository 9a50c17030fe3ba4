#ifndef STABILITYACM_H
#define STABILITYACM_H

#include "AcmModuleTemplate.h"
#include "AcmTermMap.h"

// The repeatability of the calibration module: per point the worst disagreement between two
// of its own calibrations in directivity, reflection tracking and transmission tracking,
// forward on trace port, reverse on trace port + 1.
class StabilityAcm : public AcmModuleTemplate
{
    Q_OBJECT

public:
    explicit StabilityAcm(QSharedPointer<BaseAcmData> data);

    // Routes the worst-pair curves of the pair (port, port + 1) (stabilityData, dB) to the
    // plots; a missing term or direction leaves its trace as it was.
    void calculate(int port, const AcmTermMap& data);
};

#endif // STABILITYACM_H
