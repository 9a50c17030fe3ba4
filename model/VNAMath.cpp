#include "VNAMath.h"

#include <limits>

namespace VNAMath {

double gridValue(const double* g, const double* y, int n, double f, int& searchStart,
                 EqualSegments equalSegments)
{
    if (n <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (g[0] > f)
        return y[0];
    if (f > g[n - 1])
        return y[n - 1];
    for (int j = qMax(searchStart, 0); j < n - 1; ++j) {
        if (equalSegments == EqualSegments::Skipped && g[j] == g[j + 1])
            continue;
        if (f == g[j]) {
            searchStart = j;
            return y[j];
        }
        if (f == g[j + 1]) {
            searchStart = j;
            return y[j + 1];
        }
        if (g[j] < f && f < g[j + 1]) {
            searchStart = j;
            return y[j] + (f - g[j]) * (y[j + 1] - y[j]) / (g[j + 1] - g[j]);
        }
    }
    return 0.0;
}

int FindPointsInBand(double start, double stop, const QVariantList& frequency,
                     const QVariantList& data, QVariantList& outFrequency,
                     QVariantList& outData)
{
    if (frequency.size() != data.size())
        throw Exception(QStringLiteral("FindPointsInBand: Error length frequency or data."));
    if (frequency.isEmpty())
        return 0;

    const bool openStart = frequency.first().toDouble() < start;
    int count = 0;
    for (int i = 0; i < frequency.size(); ++i) {
        const double f = frequency.at(i).toDouble();
        if (openStart ? !(f > start) : !(f >= start))
            continue;
        if (f > stop)
            break;
        outFrequency.append(frequency.at(i));
        outData.append(data.at(i));
        ++count;
    }
    return count;
}

QVariantList VecotForNewFreq(const QVariantList& base_freq, const QVariantList& base_data,
                             const QVariantList& new_freq)
{
    if (base_freq.size() != base_data.size()) {
        throw Exception(QStringLiteral("VecotForNewFreq: Error length: base_freq = %1; base_data = %2.")
                            .arg(base_freq.size())
                            .arg(base_data.size()));
    }
    const QVector<double> g = VariantListToVector(base_freq);
    const QVector<double> y = VariantListToVector(base_data);
    QVariantList result;
    result.reserve(new_freq.size());
    int searchStart = 0;
    for (const QVariant& f : new_freq)
        result.append(gridValue(g.constData(), y.constData(), g.size(), f.toDouble(), searchStart,
                                EqualSegments::Tried));
    return result;
}

QVariantList pairsToVariant(const QVariantList& x, const QVariantList& y)
{
    QVariantList result;
    if (x.size() != y.size())
        return result;
    result.reserve(x.size());
    for (int i = 0; i < x.size(); ++i)
        result.append(QVariant(QVariantList{x.at(i), y.at(i)}));
    return result;
}

double valueAtFrequency(double f, const QVariantList& points)
{
    if (points.isEmpty())
        return 0.0;
    QVector<double> g(points.size());
    QVector<double> y(points.size());
    for (int i = 0; i < points.size(); ++i) {
        const QVariantList point = points.at(i).toList();
        g[i] = point.value(0).toDouble();
        y[i] = point.value(1).toDouble();
    }
    int searchStart = 0;
    return gridValue(g.constData(), y.constData(), g.size(), f, searchStart, EqualSegments::Skipped);
}

QVector<double> VariantListToVector(const QVariantList& list)
{
    QVector<double> result(list.size());
    for (int i = 0; i < list.size(); ++i)
        result[i] = list.at(i).toDouble();
    return result;
}

} // namespace VNAMath
