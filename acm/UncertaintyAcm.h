#ifndef UNCERTAINTYACM_H
#define UNCERTAINTYACM_H

#include "AcmModuleTemplate.h"
#include "AcmTermMap.h"

#include <QSharedPointer>
#include <QVariantList>
#include <QVector>

// How far a module calibration departs from the reference calibration, term by term (dB and,
// for directivity and source match, also linear), and which accuracy grades the module meets.
class UncertaintyAcm : public AcmModuleTemplate
{
    Q_OBJECT

public:
    // Grade limits: [quantity][grade], quantities in the order directivity, source match,
    // reflection tracking, transmission tracking.
    using GradeLimits = QVector<QVector<QSharedPointer<AcmLimit>>>;

    explicit UncertaintyAcm(QSharedPointer<BaseAcmData> data);

    // Stores the residual magnitudes (dB) of the pair (port, port + 1): forward on series port,
    // reverse on port + 1; a missing term or direction leaves its series as it was.
    void calculate(int port, const AcmTermMap& data);
    // One map per grade: the worst value of each of the four dB curves against the grade's
    // limit ("directivity", "source", "reflection", "transmission"), "result" (all four
    // pass) and "judged": true once every port's curve of every quantity holds a value
    // inside the grade's bands, or once a value fails; while false, "result" is false too.
    // Malformed limits give a warning and an empty list.
    QVariantList checkGrades(const GradeLimits& grades);
};

#endif // UNCERTAINTYACM_H
