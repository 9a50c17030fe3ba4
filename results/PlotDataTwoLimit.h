#ifndef PLOTDATATWOLIMIT_H
#define PLOTDATATWOLIMIT_H

#include "BasePlotData.h"
#include "PlotDataType.h"

#include <QObject>

class VNAPlot;

// Plot data judged against an upper and a lower line given point by point.
//
// Every change of data, limits or test information re-evaluates: per band the worst point
// over all traces (largest margin max(v - hi, low - v); a NaN line is no limit), one row
// under name + "_" + band in the test's table, and for the reflection phases the band's
// marker on the plot and the uncertainty of the worst point. A value missing from a vector
// shorter than the grid counts as NaN.
class PlotDataTwoLimit : public QObject, public BasePlotData
{
    Q_OBJECT

public:
    // Traces 0 to count_ports - 1 of info.
    PlotDataTwoLimit(const BaseInfo& info, PlotDataType type_);
    PlotDataTwoLimit(const QVector<int>& traces_, const QString& name_, const BaseInfo& info, PlotDataType type_);
    ~PlotDataTwoLimit() override;

    void setData(int trace, const QVector<double>& values);
    void setLimits(const QVector<double>& hi, const QVector<double>& low);
    void setLimits(const Bands& bands_, const QVector<double>& hi, const QVector<double>& low);
    void setBands(const Bands& bands_);
    void updateBaseInfo(const BaseInfo& info);
    void setReferenceData(int trace, const QVector<double>& values);
    void setShortIndex(int index);
    void setTurnPhMeas(int trace, const QVector<double>& values);
    void setTurnPhLoad(const QVector<double>& values);
    void removeTrace(int trace);
    void removePortPair(int port);
    void clear() override;
    void clearAll();
    void clearTable();
    void calcResult();
    // Degrees; NaN when it cannot be computed.
    double calcUncLowReflection(int trace, int point);
    double calcUncHighReflection(int trace, int point);

    QVector<double> hiLimit;
    QVector<double> lowLimit;
    int shortIndex = 0;
    PlotDataType type;
    QMap<int, QVector<double>> referenceData;

private:
    void reevaluate();
    double reflectionUncertainty(int trace, int point, bool high);
    VNAPlot* vnaPlot() const;
    QString rowKey(int band) const;
};

#endif // PLOTDATATWOLIMIT_H
