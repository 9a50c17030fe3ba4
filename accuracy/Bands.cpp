/*
 * Keeps frequency bands in the order given and finds the one holding a frequency. Look-ups by
 * frequency go through bandHolds(), and valueAt() uses the band index found to read a parallel
 * vector of values.
 */
#include "Bands.h"

#include "BandValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

Bands Bands::fromList(const QVariantList& list)
{
    Bands result;
    for (int r = 0; 2 * r + 1 < list.size(); ++r)
        result.append(list.at(2 * r).toDouble(), list.at(2 * r + 1).toDouble());
    return result;
}

void Bands::append(double start, double stop)
{
    bands.append(qMakePair(start, stop));
    ++count;
}

bool Bands::inBand(double f, int i) const
{
    const QPair<double, double>& band = bands.at(i);
    return bandHolds(band.first, band.second, i, f);
}

bool Bands::isInBand(double f, int i) const
{
    return i >= 0 && i < count && i < bands.size() && inBand(f, i);
}

// Where bands overlap the earlier row wins: with [1, 5] and [3, 8], f = 4 gives 0.
int Bands::bandOf(double f) const
{
    // count and bands are both public, so the smaller one bounds the walk.
    const int n = qMin(count, bands.size());
    for (int i = 0; i < n; ++i) {
        if (inBand(f, i))
            return i;
    }
    return -1;
}

double Bands::valueAt(double f, const QVector<double>& values) const
{
    const int i = bandOf(f);
    return i >= 0 && i < values.size() ? values.at(i) : std::numeric_limits<double>::quiet_NaN();
}

double Bands::bandStart(int i) const
{
    return i >= 0 && i < bands.size() ? bands.at(i).first : std::numeric_limits<double>::quiet_NaN();
}

double Bands::bandStop(int i) const
{
    return i >= 0 && i < bands.size() ? bands.at(i).second : std::numeric_limits<double>::quiet_NaN();
}

double Bands::firstPointAbove(const QVector<double>& grid, int i) const
{
    if (grid.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    // On the grid 1, 2, 3 a band starting at 2 gives 3, and one starting at 3 also gives 3, the
    // last point. An index outside the table makes the start NaN, which is below no point, so the
    // last point comes back too.
    const auto it = std::upper_bound(grid.cbegin(), grid.cend(), bandStart(i));
    return it == grid.cend() ? grid.last() : *it;
}

QString Bands::toString() const
{
    QString text;
    for (int i = 0; i < bands.size(); ++i) {
        const QString pattern = i + 1 < bands.size() ? QStringLiteral("[%1, %2], ") : QStringLiteral("[%1, %2]");
        text += pattern.arg(bands.at(i).first, 0, 'g', 6).arg(bands.at(i).second, 0, 'g', 6);
    }
    return text;
}
