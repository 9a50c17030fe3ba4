#ifndef PLOTTWODATATWOLIMIT_H
#define PLOTTWODATATWOLIMIT_H

#include "BasePlotData.h"

class VNAViewer;

// The transmission phase deviation of both directions of the port pairs, judged against an
// upper and a lower line per direction (key 2 forward, key 4 reverse), each direction on its
// own plot with its turn-phase series.
//
// Once the lines are known, every change of data or test information re-evaluates: per
// band the worst point over both directions (largest margin max(v - hi, low - v); a NaN
// line is no limit), one row under name + "_" + band, each direction's marker and the
// uncertainty in degrees of the worst point from the trace's magnitude. A value missing
// from a vector shorter than the grid counts as NaN; a direction without a plot is not
// drawn.
class PlotTwoDataTwoLimit : public BasePlotData
{
public:
    explicit PlotTwoDataTwoLimit(const QVector<int>& traces_);
    PlotTwoDataTwoLimit(const QVector<int>& traces_, const BaseInfo& info);
    ~PlotTwoDataTwoLimit() override;

    void setPlot(int key, const QSharedPointer<VNAViewer>& plot_);
    void setLimits(int key, const Bands& bands_, const QVector<double>& hi, const QVector<double>& low);
    void setData(int trace, const QVector<double>& values);
    void setMagnitudeData(int trace, const QVector<double>& values);
    void setTurnPhMeas(int trace, const QVector<double>& values);
    void setTurnPhLoad(int key, const QVector<double>& values);
    void updateBaseInfo(const BaseInfo& info);
    void removePortPair(int port);
    void clearData();
    void clear() override;
    void clearAll();
    void clearTable();
    void calcResult();
    // Degrees; NaN when it cannot be computed.
    double calcUncPhTransmission(int trace, int point);

    QMap<int, QVector<double>> hiLimits;
    QMap<int, QVector<double>> lowLimits;
    QMap<int, QSharedPointer<VNAViewer>> plots;
    QMap<int, QVector<double>> magnitudeData;

private:
    void reevaluate();
};

#endif // PLOTTWODATATWOLIMIT_H
