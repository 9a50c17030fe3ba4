#ifndef ATTENUATORREFERENCE_H
#define ATTENUATORREFERENCE_H

#include <QVector>

// The reference data of an attenuator on the test's grid (ReferenceBuilder brings the
// file's lists there). Magnitudes in dB except s11MgLin; phases in degrees, each twice:
// wrapped into (-180, 180] and unwrapped (the "Turn" field, continuous along the grid).
//
// The S21, S12 and S22 fields stay empty when the file has no such data. Empty S11 fields
// mean that no reference is loaded.
class AttenuatorReference
{
public:
    QVector<double> s11Ph;
    QVector<double> s11PhTurn;
    QVector<double> s21Mg;
    QVector<double> s21Ph;
    QVector<double> s21PhTurn;
    QVector<double> s12Mg;
    QVector<double> s12Ph;
    QVector<double> s12PhTurn;
    QVector<double> s22Mg;
    QVector<double> s22Ph;
    QVector<double> s22PhTurn;
    QVector<double> s11Mg;
    // 10^(s11Mg/20) point by point.
    QVector<double> s11MgLin;
};

#endif // ATTENUATORREFERENCE_H
