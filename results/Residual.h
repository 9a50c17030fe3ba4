#ifndef RESIDUAL_H
#define RESIDUAL_H

#include "BaseInfo.h"
#include "Bands.h"
#include "OnePortCalibration.h"
#include "PointSOLT1.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <complex>
#include <map>
#include <memory>

class PlotDataTwoLimit;
class UncorrectedPlotData;
class VNAPlot;

// The residual (effective) error terms a user calibration leaves behind, per port: the terms
// found with the user's kit compared with those found with the reference kit, in dB, each
// against a per-point limit curve made from the specified residual parameters and the
// uncertainty of both kits. Five plot data draw the traces and write one row per band; the
// worst point of every reflection band and of every transmission band goes to the accuracy
// blocks through updateMaxSumm and updateMaxEt.
//
// Terms and keys: directivity "ED" (plot data "eED"), source match "ES" ("eES"), load match
// "EL" ("eEL", absent on the one-path analyzer, device_type 1), transmission tracking "ET"
// ("eET") and reflection tracking "ER" ("eER"). A trace is the port index.
//
// Vectors of unequal length are not an error: a trace has the length of the shortest vector
// its formula reads, and a grid point beyond a trace's end counts as NaN, which is never a
// worst point.
class Residual : public QObject, public BaseInfo
{
    Q_OBJECT

public:
    using ComplexVector = QVector<std::complex<double>>;

    Residual(const BaseInfo& info, QObject* parent);
    ~Residual() override;

    // Binds "eED", "eES", "eER" and "eET", in this order.
    void setPlots(QSharedPointer<VNAPlot> ed, QSharedPointer<VNAPlot> es, QSharedPointer<VNAPlot> er,
                  QSharedPointer<VNAPlot> et);
    void setLoadMatchPlot(QSharedPointer<VNAPlot> el);
    // Stores the band list of any key, hands the five term keys to their plot data and
    // recomputes every limit curve.
    void setBands(const QString& key, const Bands& bands);
    // A new copy of the test information (calibration kits changed): the curves follow.
    void updateBaseInfo(const BaseInfo& info);
    // The one-port terms of calibration 0 (user kit) and 1 (reference kit) of PORT.
    void setCalibration(int PORT, const OnePortCalibration& user, const OnePortCalibration& reference);
    void setLoadMatch(int PORT, const ComplexVector& user, const ComplexVector& reference);
    void setET(int PORT, const ComplexVector& user, const ComplexVector& reference);
    // Empties the plot data and tells every receiver of every port that no worst point is
    // known; band lists, curves and test information stay.
    void clear();

    // dB, one value per grid point; NaN where the term has no band, parameter or user-kit
    // value. The tracking curves are positive; their plots also get the negative.
    QVector<double> edLim;
    QVector<double> esLim;
    QVector<double> elLim;
    QVector<double> erLim;
    QVector<double> etLim;
    QMap<QString, Bands> termBands;
    // Owned. Members are destroyed in reverse order, so the two-limit plot data go first; a
    // constructor that fails half-way releases what it has made.
    std::map<QString, std::unique_ptr<UncorrectedPlotData>> plotData;
    std::map<QString, std::unique_ptr<PlotDataTwoLimit>> twoLimitPlotData;

signals:
    // One element per "ER" band: the worst point (ed, es, and es again as third value, with
    // its frequency) and the limit curves there (ed, es, er, with the grid index).
    void updateMaxSumm(bool find, int PORT, QVector<PointSOLT1<double>> points = QVector<PointSOLT1<double>>(),
                       QVector<PointSOLT1<double>> limits = QVector<PointSOLT1<double>>());
    // One entry per "ET" band: frequency, residual transmission tracking and its limit at
    // the worst point.
    void updateMaxEt(bool find, int PORT, QVector<double> freq_points = QVector<double>(),
                     QVector<double> points = QVector<double>(), QVector<double> limits = QVector<double>());

private:
    void updateLimits();
    void calcMaxSumm(int PORT, const QVector<double>& ed, const QVector<double>& es);
    void calcMaxEt(int PORT, const QVector<double>& et);
    UncorrectedPlotData* uncorrected(const QString& key) const;
    PlotDataTwoLimit* twoLimit(const QString& key) const;
};

#endif // RESIDUAL_H
