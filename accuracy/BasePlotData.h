#ifndef BASEPLOTDATA_H
#define BASEPLOTDATA_H

#include "BaseInfo.h"
#include "Bands.h"

#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class VNAViewer;

// The base of every plot-data class: a copy of the test information, the traces shown,
// the viewer published to, the limit bands and the values per trace.
//
// To add a plot-data class: derive (QObject first when it needs signals), keep its limit
// lines beside `bands`, and end every change of data, limits or test information with one
// evaluation that starts with resizeData() and skips the walk while it answers false.
class BasePlotData : public BaseInfo
{
public:
    // Traces 0 and 1 over a default record.
    BasePlotData();
    explicit BasePlotData(const QVector<int>& traces_);
    BasePlotData(const QVector<int>& traces_, const BaseInfo& info);
    BasePlotData(const QVector<int>& traces_, const QString& name_, const BaseInfo& info);
    // Traces 0 to count_ports - 1 of info; none when it has no ports.
    explicit BasePlotData(const BaseInfo& info);
    virtual ~BasePlotData();

    // Plot data belong to one block and one viewer; a copy would publish twice.
    BasePlotData(const BasePlotData&) = delete;
    BasePlotData& operator=(const BasePlotData&) = delete;

    virtual void clear();

    void setName(const QString& name_);
    void setPlot(const QSharedPointer<VNAViewer>& plot_);

    // Gives every port 0 to count_ports - 1 an entry in `data` (other entries stay) and
    // tells whether every shown trace below count_ports has values. Only emptiness
    // counts, not the length against the grid.
    bool resizeData();

    QVector<int> traces;
    QString name;
    QSharedPointer<VNAViewer> plot;
    Bands bands;
    QMap<int, QVector<double>> data;
};

#endif // BASEPLOTDATA_H
