#ifndef NUMBERLISTS_H
#define NUMBERLISTS_H

#include <QVariantList>

#include <initializer_list>
#include <tuple>

// A value list of doubles, the form in which pages and computations exchange numbers.
inline QVariantList list(std::initializer_list<double> values)
{
    QVariantList result;
    for (double v : values)
        result.append(v);
    return result;
}

// n equal values, as a page sends a flat trace.
inline QVariantList repeated(int n, double value)
{
    QVariantList result;
    for (int i = 0; i < n; ++i)
        result.append(value);
    return result;
}

// Band rows: one value list per row, e.g. rows({{100, 200, 40}, {200, 300, 35}}).
inline QVariantList rows(std::initializer_list<std::initializer_list<double>> values)
{
    QVariantList result;
    for (const auto& row : values)
        result.append(QVariant(list(row)));
    return result;
}

// Limit points [frequency, limit], two per band {start, stop, limit}, as pages send them.
inline QVariantList limitPoints(std::initializer_list<std::tuple<double, double, double>> bands)
{
    QVariantList result;
    for (const auto& b : bands) {
        result.append(QVariant(QVariantList{std::get<0>(b), std::get<2>(b)}));
        result.append(QVariant(QVariantList{std::get<1>(b), std::get<2>(b)}));
    }
    return result;
}

#endif // NUMBERLISTS_H
