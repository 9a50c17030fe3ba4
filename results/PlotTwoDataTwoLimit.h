#ifndef PLOTTWODATATWOLIMIT_H
#define PLOTTWODATATWOLIMIT_H

#include "TwoDirectionPlotData.h"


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
class PlotTwoDataTwoLimit : public TwoDirectionPlotData
{
public:
    using TwoDirectionPlotData::TwoDirectionPlotData;

    void setLimits(int key, const Bands& bands_, const QVector<double>& hi, const QVector<double>& low);
    void setMagnitudeData(int trace, const QVector<double>& values);
    void setTurnPhMeas(int trace, const QVector<double>& values);
    void setTurnPhLoad(int key, const QVector<double>& values);
    void clearData();
    void clear() override;
    void clearAll();
    void calcResult();
    // Degrees; NaN when it cannot be computed.
    double calcUncPhTransmission(int trace, int point);

    QMap<int, QVector<double>> hiLimits;
    QMap<int, QVector<double>> lowLimits;
    QMap<int, QVector<double>> magnitudeData;

private:
    void reevaluate() override;
};

#endif // PLOTTWODATATWOLIMIT_H
