/*
 * Feeds three stability plots from one route table: the constructor creates a plot for each row,
 * and calculate later finds the same plots by name to fill two traces in each.
 */
#include "StabilityAcm.h"

#include "BaseAcmPlotData.h"

namespace {

struct Route
{
    const char* plot;
    const char* uncertaintyKey;
    const char* term;
};

const Route kRoutes[] = {
    {"stability_directivity", "directivity", "ED"},
    {"stability_reflection", "reflection", "ER"},
    {"stability_transmission", "transmission", "ET"},
};

} // namespace

StabilityAcm::StabilityAcm(QSharedPointer<BaseAcmData> data)
    : AcmModuleTemplate(std::move(data))
{
    for (const Route& route : kRoutes) {
        BaseAcmPlotData* plotData = addPlot(QLatin1String(route.plot));
        plotData->setUncertaintyKey(QLatin1String(route.uncertaintyKey));
        plotData->setResultName(QStringLiteral("result_") + QLatin1String(route.plot));
    }
}

void StabilityAcm::calculate(int port, const AcmTermMap& data)
{
    // For port 3 the forward curve goes to trace 3 and the reverse to trace 4. An absent term
    // gives an empty map, so both setData calls receive empty vectors.
    for (const Route& route : kRoutes) {
        BaseAcmPlotData* plotData = plot(QLatin1String(route.plot));
        const QMap<int, QVector<double>> directions = data.value(QLatin1String(route.term));
        plotData->setData(port, directions.value(0));
        plotData->setData(port + 1, directions.value(1));
    }
}
