#ifndef PLOTDATAMAP_H
#define PLOTDATAMAP_H

#include <QString>

#include <map>
#include <memory>

// The plot data a result block owns, by term key. A block that fails half-way through its
// constructor releases what it has made.
template <typename PlotData>
using PlotDataMap = std::map<QString, std::unique_ptr<PlotData>>;

// The plot data of key; null when the block holds no such term.
template <typename PlotData>
PlotData* plotDataAt(const PlotDataMap<PlotData>& map, const QString& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}

#endif // PLOTDATAMAP_H
