#ifndef BENCHLISTS_H
#define BENCHLISTS_H

#include <QVariantList>

#include <cmath>

// An interleaved complex list of `points` values of magnitude `scale` on a slowly turning
// phase: the shape of the error terms pages push.
inline QVariantList interleaved(int points, double scale = 1.0, double phase = 0.0)
{
    QVariantList list;
    list.reserve(2 * points);
    for (int i = 0; i < points; ++i) {
        list.append(scale * std::cos(i * 0.01 + phase));
        list.append(scale * std::sin(i * 0.01 + phase));
    }
    return list;
}

#endif // BENCHLISTS_H
