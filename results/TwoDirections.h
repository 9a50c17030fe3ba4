#ifndef TWODIRECTIONS_H
#define TWODIRECTIONS_H

// What the plot data holding both transmission directions of a port pair share: the
// direction key of a trace, one plot per direction and the worst points per band.
//
// Traces 0 and 2 are the forward direction S21 (key 2), traces 1 and 3 the reverse
// direction S12 (key 4); the pairs are {0, 1} and {2, 3}.

#include "BandWalk.h"

#include <QMap>
#include <QSharedPointer>
#include <QVector>

class VNAPlot;
class VNAViewer;

namespace TwoDirections {

constexpr int kForward = 2;
constexpr int kReverse = 4;

using Plots = QMap<int, QSharedPointer<VNAViewer>>;
using Lines = QMap<int, QVector<double>>;

inline int keyOf(int trace)
{
    return trace % 2 == 0 ? kForward : kReverse;
}

// The forward line exists, and the reverse one unless the analyzer is one-path.
inline bool hasLines(const Lines& lines, int device_type)
{
    return !lines.value(kForward).isEmpty() && (device_type == 1 || !lines.value(kReverse).isEmpty());
}

// One line of both directions, taken out of its map once per evaluation.
struct DirectionLine
{
    explicit DirectionLine(const Lines& lines)
        : forward(lines.value(kForward))
        , reverse(lines.value(kReverse))
    {
    }
    const QVector<double>& of(int trace) const { return keyOf(trace) == kForward ? forward : reverse; }

    QVector<double> forward;
    QVector<double> reverse;
};

// The worst point of a band over both directions, and the worst point of each direction
// for its plot's marker (trace 0 or 1, point 0 while the direction has none).
struct BandWorst
{
    BandWorst() { reverse.trace = 1; }

    void offer(double margin, int trace, int point)
    {
        worst.offer(margin, trace, point);
        (keyOf(trace) == kForward ? forward : reverse).offer(margin, trace, point);
    }

    WorstPoint worst;
    WorstPoint forward;
    WorstPoint reverse;
};

// The plot of `key` when it is a VNAPlot.
VNAPlot* vnaPlot(const Plots& plots, int key);
// Marker `band` of each direction's plot at that direction's worst point.
void setMarkers(const Plots& plots, int band, const BandWorst& worst, const QVector<double>& grid, int mode);
// Forgets the pair holding `port` (a negative port names the second pair): its traces in
// `data` and their series on their direction's plot.
void removePair(const Plots& plots, QMap<int, QVector<double>>& data, int port);
// Resets every series of every plot.
void resetAllSeries(const Plots& plots);
// Empties every plot: series, lines and markers.
void clearPlots(const Plots& plots);
// Empties every vector of the map; the keys stay.
void emptyVectors(QMap<int, QVector<double>>& map);

} // namespace TwoDirections

#endif // TWODIRECTIONS_H
