/*
 * Helpers for plot data that keep forward and reverse traces in one map but draw them on two
 * plots. A plot is looked up by its direction key; a missing one is skipped, as is one that is not
 * a VNAPlot where series or markers are concerned.
 */
#include "TwoDirections.h"

#include "VNAPlot.h"

namespace TwoDirections {

VNAPlot* vnaPlot(const Plots& plots, int key)
{
    return dynamic_cast<VNAPlot*>(plots.value(key).data());
}

void setMarkers(const Plots& plots, int band, const BandWorst& worst, const QVector<double>& grid, int mode)
{
    for (const auto& [key, point] : {std::pair{kForward, worst.forward}, std::pair{kReverse, worst.reverse}}) {
        // An index outside the grid gives frequency 0, so an empty grid still sets a marker.
        if (VNAPlot* p = vnaPlot(plots, key))
            p->setMaxMarker(band, point.trace, point.point, grid.value(point.point), mode);
    }
}

void removePair(const Plots& plots, QMap<int, QVector<double>>& data, int port)
{
    // Compared unsigned: a negative port names the second pair.
    const int first = static_cast<unsigned>(port) <= 1u ? 0 : 2;
    // Port 3 gives first = 2: series 2 leaves the forward plot, series 3 the reverse one.
    if (VNAPlot* p = vnaPlot(plots, kForward))
        p->resetSeries(first);
    if (VNAPlot* p = vnaPlot(plots, kReverse))
        p->resetSeries(first + 1);
    data.remove(first);
    data.remove(first + 1);
}

void resetAllSeries(const Plots& plots)
{
    for (auto it = plots.cbegin(); it != plots.cend(); ++it) {
        if (auto* p = dynamic_cast<VNAPlot*>(it.value().data()))
            p->resetSeries(-1);
    }
}

void clearPlots(const Plots& plots)
{
    for (auto it = plots.cbegin(); it != plots.cend(); ++it) {
        if (it.value())
            it.value()->clear();
    }
}

void emptyVectors(QMap<int, QVector<double>>& map)
{
    for (auto it = map.begin(); it != map.end(); ++it)
        it.value().clear();
}

} // namespace TwoDirections
