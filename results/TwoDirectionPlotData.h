#ifndef TWODIRECTIONPLOTDATA_H
#define TWODIRECTIONPLOTDATA_H

#include "BasePlotData.h"

#include <QMap>
#include <QSharedPointer>

class VNAViewer;

// The plot data judging both transmission directions of the port pairs, each direction on
// its own plot (key 2 forward, key 4 reverse): data shown on their direction's plot, one
// blank row per band until judged, and a new judgement on every change of data or test
// information once the subclass's lines are known (reevaluate).
class TwoDirectionPlotData : public BasePlotData
{
public:
    using BasePlotData::BasePlotData;
    ~TwoDirectionPlotData() override;

    void setPlot(int key, const QSharedPointer<VNAViewer>& plot_);
    void setData(int trace, const QVector<double>& values);
    void updateBaseInfo(const BaseInfo& info);
    // Forgets the pair holding `port` (a negative port names the second pair).
    void removePortPair(int port);
    void clearTable();

    QMap<int, QSharedPointer<VNAViewer>> plots;

protected:
    virtual void reevaluate() = 0;
};

#endif // TWODIRECTIONPLOTDATA_H
