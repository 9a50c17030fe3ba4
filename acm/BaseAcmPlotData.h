#ifndef BASEACMPLOTDATA_H
#define BASEACMPLOTDATA_H

#include "AcmLimit.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class BaseAcmData;
class VNAPlot;
struct TableResultV2Row;

// One named plot of the calibration-module test: the curve of every port, the plot's limit,
// its viewer and its result rows in the shared result table.
//
// Curves and limit lines reach the viewer when they are set. Rows are written when a limit
// is set (the limit of each band), when the plot is cleared or published without a curve
// for every port (blank rows), and when it is published with all curves (the worst point
// of each band). Row i is keyed resultName + "_" + i and belongs to band i of the limit.
//
// Without a viewer the object keeps its own state and skips the viewer calls.
class BaseAcmPlotData : public QObject
{
    Q_OBJECT

public:
    explicit BaseAcmPlotData(QSharedPointer<BaseAcmData> acmData);
    ~BaseAcmPlotData() override;

    void setUncertaintyKey(const QString& key) { uncertaintyKey = key; }
    void setResultName(const QString& name) { resultName = name; }
    void setRowsEnabled(bool enabled) { rowsEnabled = enabled; }

    // The viewer and the kind (0: rows without a lower limit; else with it).
    void setPlot(QSharedPointer<VNAPlot> plot, int kind);
    // Hands the grid to the viewer as its frequency axis.
    void setFrequency(const QVector<double>& frequency);
    // Stores and shows the curve of one port (the viewer's series `port`); an empty curve
    // changes nothing.
    void setData(int port, const QVector<double>& values);
    // Takes a limit of type 0, 1 or 2, draws its lines and writes one limit row per band;
    // any other type is ignored.
    void setLimit(QSharedPointer<AcmLimit> limit);
    bool isLimitNull() const { return limit.isNull(); }
    // True when exactly count_ports ports hold a curve.
    bool allPortsHaveData() const;
    // Publishes the worst point of each band (blank rows while a port lacks its curve).
    virtual void update();
    // Empties the curves and the viewer's series and blanks the rows of the held limit.
    void clear();
    // checkLimits of each limit on the curves, in order; nothing stored or written.
    QVector<QPair<double, bool>> checkLimits(const QVector<QSharedPointer<AcmLimit>>& limits) const;

    // Read access for the modules that own the plot.
    const QString& getResultName() const { return resultName; }
    const AcmLimit::SeriesMap& curves() const { return series; }
    QSharedPointer<AcmLimit> getLimit() const { return limit; }
    QSharedPointer<VNAPlot> getPlot() const { return plot; }
    int getKind() const { return kind; }

private:
    void writeRow(int index, const TableResultV2Row& row);
    void writeBlankRows();
    double uncertaintyAt(double frequency) const;

    bool rowsEnabled = true;
    AcmLimit::SeriesMap series;
    QSharedPointer<VNAPlot> plot;
    QSharedPointer<BaseAcmData> acmData;
    QSharedPointer<AcmLimit> limit;
    int kind = 0;
    QString resultName;
    QString uncertaintyKey;
};

#endif // BASEACMPLOTDATA_H
