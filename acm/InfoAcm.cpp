/*
 * Spreads finished comparison results over the traces of five information plots. It computes
 * nothing itself: calculate picks one term per plot from the reference comparison, and
 * calculateComp draws one trace per compared pair.
 */
#include "InfoAcm.h"

#include "BaseAcmPlotData.h"

namespace {

const char* const kPlots[] = {"info_load", "info_reflection", "info_transmission", "info_directivity_comp",
                              "info_reflection_comp"};

} // namespace

InfoAcm::InfoAcm(QSharedPointer<BaseAcmData> data)
    : AcmModuleTemplate(std::move(data))
{
    for (const char* name : kPlots)
        addPlot(QLatin1String(name))->setResultName(QStringLiteral("result_") + QLatin1String(name));
}

void InfoAcm::calculate(int port, const AcmUncertaintyData& data)
{
    auto store = [&](const char* name, const AcmTermMap& map, const char* term) {
        // A missing term gives an empty map and then empty curves, which setData ignores.
        const QMap<int, QVector<double>> directions = map.value(QLatin1String(term));
        BaseAcmPlotData* plotData = plot(QLatin1String(name));
        plotData->setData(port, directions.value(0));
        plotData->setData(port + 1, directions.value(1));
    };
    store("info_reflection", data.phases, "ER");
    store("info_transmission", data.phases, "ET");
    store("info_load", data.magnitudes, "EL");
}

void InfoAcm::calculateComp(const QVector<AcmTermMap>& data)
{
    BaseAcmPlotData* directivity = plot(QStringLiteral("info_directivity_comp"));
    BaseAcmPlotData* reflection = plot(QStringLiteral("info_reflection_comp"));
    // For calibrations 1 to 3 the pairs (1, 2), (1, 3) and (2, 3) land on traces 0, 1 and 2.
    // Traces beyond the list keep their curves.
    for (int i = 0; i < data.size(); ++i) {
        directivity->setData(i, data.at(i).value(QStringLiteral("ED")).value(0));
        reflection->setData(i, data.at(i).value(QStringLiteral("ER")).value(0));
    }
}
