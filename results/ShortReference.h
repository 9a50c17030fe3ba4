#ifndef SHORTREFERENCE_H
#define SHORTREFERENCE_H

#include <QVector>

// The reference data of one short on the test's grid (ReferenceBuilder::shortReference).
// The linear magnitude is worked out from mg when it is first read after mg was set:
// whoever writes mg sets mgLinStale.
class ShortReference
{
public:
    // 10^(mg/20) point by point, recomputed only while mgLinStale is set.
    QVector<double> linearMagnitude();

    // Degrees, wrapped into (-180, 180].
    QVector<double> ph;
    // Degrees, unwrapped.
    QVector<double> phTurn;
    // Read it through linearMagnitude().
    QVector<double> mgLin;
    // dB.
    QVector<double> mg;
    bool mgLinStale = false;
};

#endif // SHORTREFERENCE_H
