#pragma once

#include <QtGlobal>

#include <cmath>
#include <complex>
#include <initializer_list>

// Counter-based random numbers: a value depends only on its key, never on how many values
// were drawn before. The same seed therefore gives the same data whatever the order in
// which traces and terms are read.
namespace SimRandom {

inline quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline quint64 key(std::initializer_list<quint64> parts)
{
    quint64 h = 0x6a09e667f3bcc908ULL;
    for (quint64 p : parts)
        h = mix(h ^ p);
    return h;
}

// Uniform in [0, 1).
inline double uniform(quint64 k)
{
    return double(mix(k) >> 11) * (1.0 / 9007199254740992.0);
}

inline double uniform(quint64 k, double low, double high)
{
    return low + (high - low) * uniform(k);
}

// Complex normal with E|z|^2 = 1 (Box-Muller on two uniforms of the key).
inline std::complex<double> gaussian(quint64 k)
{
    const double u1 = 1.0 - uniform(k);          // (0, 1]
    const double u2 = uniform(k ^ 0x5bd1e995ULL);
    const double r = std::sqrt(-std::log(u1));   // E r^2 = 1
    constexpr double twoPi = 6.283185307179586;
    return std::polar(r, twoPi * u2);
}

} // namespace SimRandom
