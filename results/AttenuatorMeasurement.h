#ifndef ATTENUATORMEASUREMENT_H
#define ATTENUATORMEASUREMENT_H

#include <QVector>

// An attenuator as the page measured it from one port: the reflection at that port and the
// transmission away from it, magnitudes in dB and phases in degrees, one value per point of
// the test's grid, passed on as sent.
class AttenuatorMeasurement
{
public:
    QVector<double> r_mg;
    QVector<double> r_ph;
    QVector<double> t_mg;
    QVector<double> t_ph;
};

#endif // ATTENUATORMEASUREMENT_H
