#ifndef BASEACMDATA_H
#define BASEACMDATA_H

#include "AcmTermMap.h"
#include "AcmUncertaintyData.h"
#include "BandTable.h"
#include "SOLT2ErrorTerms.h"
#include "TwoKeyMap.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

class VNATableResultV2;

// The data of one calibration-module test, shared by its model, its modules and their plot
// data: counts, frequency grid, grade configuration, uncertainty tables, every calibration
// the page sent and the result table all plots write into.
//
// Calibrations are stored under (port1 + port2, number): number 0 is the manual reference
// calibration, 1 .. count_meas the module calibrations. The comparisons below read them
// and change nothing; nothing is cached, every call compares afresh.
//
// No lock of its own: the model serialises every call.
class BaseAcmData : public QObject
{
    Q_OBJECT

public:
    BaseAcmData();
    ~BaseAcmData() override;

    // Deletes every calibration and calls the result table's clear; counts, grid, grade
    // configuration and uncertainty tables stay.
    void clear();

    // The residual error terms of calibration b seen through calibration a of the port pair
    // `key`: what remains when data measured with b's terms are corrected with a's. One
    // point per element of a's forward directivity; a point that any of the twenty vectors
    // lacks is NaN in every term. 1e-10 is added to each real part, so that an exact zero
    // later reads as -200 dB. Both calibrations must be stored.
    SOLT2ErrorTerms compareCalibrations(int key, int a, int b) const;
    // compareCalibrations in dB (20·log10|term|), under term and direction.
    AcmTermMap compareCalibrationsDb(int key, int a, int b) const;

    // Per point and term, the worst pair of module calibrations (dB): the greatest
    // directivity and source match, the tracking and load-match value of greatest
    // magnitude with its sign. Empty when fewer than two module calibrations are stored.
    AcmTermMap stabilityData(int key) const;
    // Every pair (a, b) of stored module calibrations, a < b, in dB, ordered by a, then b.
    QVector<AcmTermMap> infoCompData(int key) const;
    // Module calibration `num` against the reference (num is a, the reference b):
    // magnitudes in dB, phases in degrees; both empty when either calibration is missing.
    AcmUncertaintyData uncertaintyData(int key, int num) const;

    // The worst pair per point of the pair comparisons of infoCompData: stabilityData of
    // pairs already compared, for a caller that needs both views.
    static AcmTermMap worstOfPairs(const QVector<AcmTermMap>& pairs);

    int count_ports = 2;
    int count_meas = 3;
    QVariant grades;
    QVector<double> frequency;
    QMap<QString, BandTable> uncertainties;
    TwoKeyMap<SOLT2ErrorTerms> calibrations;
    QSharedPointer<VNATableResultV2> resultTable;

private:
    bool isStored(int key, int num) const;
};

#endif // BASEACMDATA_H
