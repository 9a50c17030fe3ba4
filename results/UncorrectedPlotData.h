#ifndef UNCORRECTEDPLOTDATA_H
#define UNCORRECTEDPLOTDATA_H

#include "BandTable.h"
#include "BasePlotData.h"
#include "PlotDataType.h"

#include <QVariantList>

class VNAPlot;

// One error term of the analyzer in dB per port, judged against one upper limit: per band
// (the bands of the limit table, or for residual terms the bands set with a per-point limit
// curve) the worst point over all traces, one row under name + "_" + band, shown negated
// (a -40 dB term reads 40). Uncorrected terms also get the expanded uncertainty of the
// worst point. A value or limit missing from a vector shorter than the grid counts as NaN.
class UncorrectedPlotData : public BasePlotData
{
public:
    UncorrectedPlotData(const QVector<int>& traces_, const QString& name_, const BaseInfo& info);
    ~UncorrectedPlotData() override;

    // Stores and publishes one trace and drops every later trace of `traces`; mode 1
    // republishes a known trace and lets later limit and information changes re-evaluate.
    // Refused without a plot.
    void setData(int trace, const QVector<double>& valuesDb, int mode);
    void setLimit(const BandTable& limit_);
    void setLimitCurve(const QVector<double>& curve);
    void setBands(const Bands& bands_);
    void updateBaseInfo(const BaseInfo& info);
    void removePortPair(int port);
    void clear() override;
    void clearTable();
    void calcResult();
    void calcResultByKey();
    // dB; NaN when the terms at freq are incomplete, not finite when d reaches the value.
    double calcUncUncorrected(double freq, double valueDb) const;

    BandTable limit;
    QVariantList hiLine;
    PlotDataType type = UNCORRECTED;
    int mode = 0;

private:
    void evaluate();
    void publishLine();
    VNAPlot* vnaPlot() const;
    QVector<int> measuredTraces() const;

    // hiLine as numbers, read by the evaluation.
    QVector<double> hiValues;
};

#endif // UNCORRECTEDPLOTDATA_H
