/*
 * Turns dB into linear magnitude and caches it: 0 dB gives 1, -20 dB 0.1.
 */
#include "ShortReference.h"

#include <cmath>

QVector<double> ShortReference::linearMagnitude()
{
    if (mgLinStale) {
        mgLin.resize(mg.size());
        for (int i = 0; i < mg.size(); ++i)
            mgLin[i] = std::pow(10.0, mg[i] / 20.0);
        mgLinStale = false;
    }
    return mgLin;
}
