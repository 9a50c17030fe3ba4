#ifndef BANDWALK_H
#define BANDWALK_H

#include "Bands.h"

#include <QMap>
#include <QVector>

#include <limits>

// The worst point of one band: the first point with the strictly largest margin.
struct WorstPoint
{
    double margin = std::numeric_limits<double>::lowest();
    int trace = 0;
    int point = 0;
    bool found = false;

    // Takes the point when its margin beats the worst so far; a NaN margin never does, and
    // among equal margins the one offered first stays.
    bool offer(double m, int t, int j)
    {
        if (!(m > margin))
            return false;
        margin = m;
        trace = t;
        point = j;
        found = true;
        return true;
    }
};

// The traces a walk judges: `traces` in order up to the first one not below the port
// count; the later ones are shown, never judged.
inline QVector<int> leadingTracesBelow(const QVector<int>& traces, int count_ports)
{
    QVector<int> judged;
    for (int t : traces) {
        if (t >= count_ports)
            break;
        judged.append(t);
    }
    return judged;
}

// One band of the carried walk over the grid. Every trace of `scanned` is scanned from
// `start`; visit(trace, point, value) sees each point that band b holds, with the trace's
// value there (NaN past the end of a short series), and a trace's scan ends at the first
// point past the band. Returns where the scan of the last trace ended
// (`start` when nothing was scanned), the start of the next band: with the bands in
// ascending order the walk passes over the grid once per trace.
template <typename Visit>
int walkBand(const Bands& bands, int b, const QVector<double>& grid, int start, const QVector<int>& scanned,
             const QMap<int, QVector<double>>& data, Visit&& visit)
{
    const double stop = bands.bandStop(b);
    const int points = grid.size();
    int next = start;
    for (int t : scanned) {
        const QVector<double> series = data.value(t);
        const int length = series.size();
        int j = start;
        for (; j < points; ++j) {
            const double f = grid.at(j);
            if (bands.isInBand(f, b)) {
                visit(t, j, j < length ? series.at(j) : std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            if (f >= stop)
                break;
        }
        next = j;
    }
    return next;
}

#endif // BANDWALK_H
