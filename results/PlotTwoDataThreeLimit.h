#ifndef PLOTTWODATATHREELIMIT_H
#define PLOTTWODATATHREELIMIT_H

#include "TwoDirectionPlotData.h"


// The transmission magnitude of both directions of the port pairs, judged against an
// upper, a nominal and a lower line per direction (key 2 forward, key 4 reverse), each
// direction on its own plot.
//
// Once the lines are known, every change re-evaluates: per band the worst point over both
// directions by its signed margin (towards the line on the value's side of the nominal;
// with no nominal, towards the nearer violated line), one row relative to the nominal under
// name + "_" + band, each direction's marker and the uncertainty in dB of the worst point.
// A value missing from a vector shorter than the grid counts as NaN; a direction without a
// plot is not drawn.
class PlotTwoDataThreeLimit : public TwoDirectionPlotData
{
public:
    using TwoDirectionPlotData::TwoDirectionPlotData;

    void setLimits(int key, const Bands& bands_, const QVector<double>& hi, const QVector<double>& ref,
                   const QVector<double>& low);
    void clear() override;
    void clearAll();
    void calcResult();
    // dB; NaN when it cannot be computed, not finite when d reaches 1.
    double calcUncMgTransmission(int trace, int point);

    QMap<int, QVector<double>> hiLimits;
    QMap<int, QVector<double>> refLimits;
    QMap<int, QVector<double>> lowLimits;

private:
    void reevaluate() override;
};

#endif // PLOTTWODATATHREELIMIT_H
