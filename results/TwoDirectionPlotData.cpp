/*
 * Stores the traces of both transmission directions and draws each on its direction's plot. The
 * subclass's reevaluate runs after the new data or test information is in place. Removing a pair
 * does not judge again.
 */
#include "TwoDirectionPlotData.h"

#include "PlotDataCells.h"
#include "TwoDirections.h"
#include "VNAMath.h"
#include "VNAViewer.h"

using namespace PlotDataCells;
using namespace TwoDirections;

TwoDirectionPlotData::~TwoDirectionPlotData() = default;

void TwoDirectionPlotData::setPlot(int key, const QSharedPointer<VNAViewer>& plot_)
{
    plots.insert(key, plot_);
}

void TwoDirectionPlotData::setData(int trace, const QVector<double>& values)
{
    data.insert(trace, values);
    if (const auto p = plots.value(keyOf(trace)))
        p->setData(trace, VNAMath::VectorToVariantList(values));
    reevaluate();
}

void TwoDirectionPlotData::updateBaseInfo(const BaseInfo& info)
{
    static_cast<BaseInfo&>(*this) = info;
    reevaluate();
}

void TwoDirectionPlotData::removePortPair(int port)
{
    removePair(plots, data, port);
    // A pair above count_ports loses its traces while the rows stay; a negative port passes this
    // test.
    if (port < count_ports)
        clearTable();
}

void TwoDirectionPlotData::clearTable()
{
    writeBlankRows(table_result.data(), name, bands.count);
}
