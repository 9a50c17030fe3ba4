#ifndef PLOTDATATHREELIMIT_H
#define PLOTDATATHREELIMIT_H

#include "BasePlotData.h"
#include "PlotDataType.h"

#include <QObject>

class VNAPlot;

// A reflection magnitude judged against an upper, a nominal and a lower line given point
// by point.
//
// Every change of data, lines or test information re-evaluates: per band the worst point
// over all traces by its signed margin (towards the line on the value's side of the
// nominal; with no nominal, towards the nearer violated line), one row relative to the
// nominal under name + "_" + band, the band's marker and the uncertainty in dB of the
// worst point. A point with a NaN upper or lower line is not judged; a value missing from
// a vector shorter than the grid counts as NaN.
class PlotDataThreeLimit : public QObject, public BasePlotData
{
    Q_OBJECT

public:
    // Traces 0 to count_ports - 1 of info.
    PlotDataThreeLimit(const BaseInfo& info, PlotDataType type_);
    PlotDataThreeLimit(const QVector<int>& traces_, const QString& name_, const BaseInfo& info, PlotDataType type_);
    ~PlotDataThreeLimit() override;

    void setData(int trace, const QVector<double>& values);
    void setLimits(const Bands& bands_, const QVector<double>& hi, const QVector<double>& ref,
                   const QVector<double>& low);
    void updateBaseInfo(const BaseInfo& info);
    void setShortIndex(int index);
    void removeTrace(int trace);
    void clear() override;
    void clearAll();
    void clearTable();
    void calcResult();
    // dB; NaN when it cannot be computed, not finite when d reaches the magnitude.
    double calcUncLowRefleection(int trace, int point);
    double calcUncHighReflection(int trace, int point);

    QVector<double> hiLimit;
    QVector<double> refLimit;
    QVector<double> lowLimit;
    int shortIndex = 0;
    PlotDataType type;

private:
    void reevaluate();
    VNAPlot* vnaPlot() const;
};

#endif // PLOTDATATHREELIMIT_H
