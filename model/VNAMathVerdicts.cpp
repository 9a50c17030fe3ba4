// Verdict maps of VNAMath: the worst point of a trace against its limits.

#include "VNAMath.h"
#include "VerdictRow.h"

#include <cmath>
#include <limits>

namespace {

using VerdictRow::kK;
using VerdictRow::kRes;
using VerdictRow::kFreq;
using VerdictRow::kLow;
using VerdictRow::kRef;
using VerdictRow::kHi;
using VerdictRow::kVer;
using VerdictRow::kPort;

QVariantMap nullMap(const QStringList& keys)
{
    QVariantMap map;
    for (const QString& key : keys)
        map.insert(key, QVariant());
    return map;
}

// Element i as a number; NaN past the end.
double numberAt(const QVariantList& list, int i)
{
    return i < list.size() ? list.at(i).toDouble() : std::numeric_limits<double>::quiet_NaN();
}

double numberAt(const Numbers& list, int i)
{
    return i < int(list.size()) ? list[size_t(i)] : std::numeric_limits<double>::quiet_NaN();
}

// Element i as a number and as the value a verdict map shows (the page's element as it
// came for a variant list).
double number(const QVariantList& list, int i)
{
    return list.at(i).toDouble();
}

double number(const Numbers& list, int i)
{
    return list[size_t(i)];
}

const QVariant& shown(const QVariantList& list, int i)
{
    return list.at(i);
}

QVariant shown(const Numbers& list, int i)
{
    return list[size_t(i)];
}

int sizeOf(const Numbers& list)
{
    return int(list.size());
}

// Element i, NaN past the end, as a verdict map shows it.
QVariant shownOrNaN(const QVariantList& list, int i)
{
    return list.value(i, std::numeric_limits<double>::quiet_NaN());
}

QVariant shownOrNaN(const Numbers& list, int i)
{
    return numberAt(list, i);
}

// The points a verdict judges: all points of the lists, or some of them by index.
struct AllPoints
{
    int n;
    int size() const { return n; }
    int operator()(int k) const { return k; }
};

struct SomePoints
{
    const QVector<int>& indices;
    int size() const { return indices.size(); }
    int operator()(int k) const { return indices.at(k); }
};

// True when every point lies inside a list of n elements.
bool inside(const QVector<int>& points, int n)
{
    for (int i : points) {
        if (i < 0 || i >= n)
            return false;
    }
    return true;
}

// The list index of the first point with the strictly greatest margin. A point whose
// margin is not a number cannot be judged: it is passed over and `unjudged` is set. With
// no point judged at all, the first point is shown and `worst` is NaN.
template <typename Points, typename Margin>
int worstPoint(const Points& points, Margin margin, double& worst, bool& unjudged)
{
    int index = -1;
    worst = std::numeric_limits<double>::quiet_NaN();
    unjudged = false;
    for (int k = 0; k < points.size(); ++k) {
        const double m = margin(points(k));
        if (std::isnan(m)) {
            unjudged = true;
        } else if (index < 0 || m > worst) {
            worst = m;
            index = points(k);
        }
    }
    return index < 0 ? points(0) : index;
}

// The verdict of a band: a fail stays a fail; a pass with a point that could not be judged
// is no verdict at all.
QVariant bandVerdict(bool passed, bool unjudged)
{
    if (!passed)
        return false;
    return unjudged ? QVariant() : QVariant(true);
}

// ValidHiLimit once the lists are known to hold every point.
template <typename List, typename Points>
QVariantMap hiLimitVerdict(const List& limits, const List& frequency, const List& data, const Points& points)
{
    if (points.size() == 0)
        return nullMap({kK, kRes, kFreq, kLow, kHi, kVer});
    double k = 0.0;
    bool unjudged = false;
    const int w = worstPoint(
        points, [&](int i) { return number(data, i) - number(limits, i); }, k, unjudged);
    return {{kK, k},
            {kRes, shown(data, w)},
            {kFreq, shown(frequency, w)},
            {kLow, QVariant()},
            {kHi, shown(limits, w)},
            {kVer, std::isnan(k) ? QVariant() : bandVerdict(number(limits, w) >= number(data, w), unjudged)}};
}

// ValidHiLowLimit once data and frequency are known to hold every point; hi and low read
// NaN past their end.
template <typename List, typename Points>
QVariantMap hiLowLimitVerdict(const List& hi, const List& low, const List& frequency, const List& data,
                              const Points& points)
{
    if (points.size() == 0)
        return nullMap({kK, kRes, kFreq, kLow, kHi, kVer});
    double k = 0.0;
    bool unjudged = false;
    const int w = worstPoint(
        points,
        [&](int i) {
            const double value = number(data, i);
            return value >= 0 ? value - numberAt(hi, i) : numberAt(low, i) - value;
        },
        k, unjudged);
    const double res = number(data, w);
    return {{kK, k},
            {kFreq, shown(frequency, w)},
            {kRes, shown(data, w)},
            {kHi, shownOrNaN(hi, w)},
            {kLow, shownOrNaN(low, w)},
            {kVer, std::isnan(k) ? QVariant() : bandVerdict(numberAt(hi, w) >= res && numberAt(low, w) <= res, unjudged)}};
}

} // namespace

namespace VNAMath {

QVariantMap emptyVerdictMap()
{
    return nullMap({kPort, kRes, kFreq, kLow, kRef, kHi, kVer});
}

QVariantMap ValidHiLimit(const QVariantList& limits, const QVariantList& frequency, const QVariantList& data)
{
    if (data.size() != frequency.size())
        throw Exception(QStringLiteral("ValidHiLimit: Error length frequency or data!"));
    if (limits.size() != frequency.size())
        throw Exception(QStringLiteral("ValidHiLimit: Error length frequency or limits!"));
    return hiLimitVerdict(limits, frequency, data, AllPoints{data.size()});
}

QVariantMap ValidHiLimit(const QVariantList& limits, const QVariantList& frequency, const QVariantList& data,
                         const QVector<int>& points)
{
    if (!inside(points, qMin(data.size(), frequency.size())))
        throw Exception(QStringLiteral("ValidHiLimit: Error length frequency or data!"));
    if (!inside(points, limits.size()))
        throw Exception(QStringLiteral("ValidHiLimit: Error length frequency or limits!"));
    return hiLimitVerdict(limits, frequency, data, SomePoints{points});
}

QVariantMap ValidHiLimitBand(const QVariantList& limitPoints, const QVariantList& frequency,
                             const QVariantList& data)
{
    if (data.size() != frequency.size())
        throw Exception(QStringLiteral("ValidHiLimitBand: Error length frequency or data."));
    return hiLimitVerdict(interpolatePointsScaled(limitPoints, frequency, 1.0), frequency, data,
                          AllPoints{data.size()});
}

QVariantMap ValidHiLowLimit(const QVariantList& hi, const QVariantList& low, const QVariantList& frequency,
                            const QVariantList& data)
{
    if (data.size() != frequency.size())
        throw Exception(QStringLiteral("ValidHiLowLimit: Error length frequency or data."));
    return hiLowLimitVerdict(hi, low, frequency, data, AllPoints{data.size()});
}

QVariantMap ValidHiLowLimit(const QVariantList& hi, const QVariantList& low, const QVariantList& frequency,
                            const QVariantList& data, const QVector<int>& points)
{
    if (!inside(points, qMin(data.size(), frequency.size())))
        throw Exception(QStringLiteral("ValidHiLowLimit: Error length frequency or data."));
    return hiLowLimitVerdict(hi, low, frequency, data, SomePoints{points});
}

QVariantMap ValidHiLimit(const Numbers& limits, const Numbers& frequency, const Numbers& data,
                         const QVector<int>& points)
{
    if (!inside(points, int(qMin(data.size(), frequency.size()))))
        throw Exception(QStringLiteral("ValidHiLimit: Error length frequency or data!"));
    if (!inside(points, sizeOf(limits)))
        throw Exception(QStringLiteral("ValidHiLimit: Error length frequency or limits!"));
    return hiLimitVerdict(limits, frequency, data, SomePoints{points});
}

void limitsAtPoints(const NumberRows& limitPoints, const Numbers& frequency, const QVector<int>& points,
                    Numbers& limits)
{
    if (!inside(points, int(frequency.size())))
        throw Exception(QStringLiteral("ValidHiLimitBand: Error length frequency or data."));
    // Read at the points' frequencies in their order, as over the lists of those points alone.
    Numbers bandFrequency;
    bandFrequency.reserve(size_t(points.size()));
    for (int i : points)
        bandFrequency.push_back(frequency[size_t(i)]);
    const Numbers bandLimits = interpolatePointsScaled(limitPoints, bandFrequency, 1.0);
    limits.resize(frequency.size());
    for (int k = 0; k < points.size(); ++k)
        limits[size_t(points.at(k))] = bandLimits[size_t(k)];
}

QVariantMap ValidHiLowLimit(const Numbers& hi, const Numbers& low, const Numbers& frequency, const Numbers& data,
                            const QVector<int>& points)
{
    if (!inside(points, int(qMin(data.size(), frequency.size()))))
        throw Exception(QStringLiteral("ValidHiLowLimit: Error length frequency or data."));
    return hiLowLimitVerdict(hi, low, frequency, data, SomePoints{points});
}

QVariantMap ValidHiRefLowLimit(double start, double stop, int strictStart, const QVariantList& limLow,
                               const QVariantList& limRef, const QVariantList& limHi, const QVariantList& frequency,
                               const QVariantList& data)
{
    const QString name = QStringLiteral("ValidHiRefLowLimit: Error length frequency or %1.");
    if (data.size() != frequency.size())
        throw Exception(name.arg(QStringLiteral("data")));
    if (limLow.size() != frequency.size())
        throw Exception(name.arg(QStringLiteral("limLow")));
    if (!limRef.isEmpty() && limRef.size() != frequency.size())
        throw Exception(name.arg(QStringLiteral("limRef")));
    if (limHi.size() != frequency.size())
        throw Exception(name.arg(QStringLiteral("limHi")));
    if (data.isEmpty())
        return nullMap({kK, kRes, kFreq, kLow, kRef, kHi, kVer});

    auto refAt = [&limRef](int i) { return limRef.isEmpty() ? 0.0 : limRef.at(i).toDouble(); };
    double worst = -9e20;
    int w = 0;
    bool judged = false;
    bool unjudged = false;
    for (int i = 0; i < frequency.size(); ++i) {
        const double f = frequency.at(i).toDouble();
        if (f < start || (f == start && strictStart != 0))
            continue;
        if (f > stop)
            break;
        const double p = data.at(i).toDouble();
        const double hi = limHi.at(i).toDouble();
        const double low = limLow.at(i).toDouble();
        double margin;
        if (p > refAt(i))
            margin = p <= hi ? -std::abs(hi - p) : std::abs(p - hi);
        else
            margin = p >= low ? -std::abs(low - p) : std::abs(p - low);
        if (std::isnan(margin)) {
            unjudged = true;
        } else if (margin > worst) {
            worst = margin;
            w = i;
            judged = true;
        }
    }

    const double ref = refAt(w);
    QVariantMap map{{kRef, limRef.isEmpty() ? QVariant(0.0) : limRef.at(w)},
                    {kRes, data.at(w).toDouble() - ref},
                    {kFreq, frequency.at(w)},
                    {kLow, -std::abs(ref - limLow.at(w).toDouble())},
                    {kHi, std::abs(ref - limHi.at(w).toDouble())},
                    {kK, worst}};
    // Without a point to judge there is no verdict: a pass would claim what was not measured.
    map.insert(kVer, judged ? bandVerdict(worst <= 0, unjudged) : QVariant());
    return map;
}

QVariantMap worstVerdict(const QList<QVariantMap>& maps)
{
    int w = -1;
    double worst = 0.0;
    bool unjudged = false;
    for (int i = 0; i < maps.size(); ++i) {
        const QVariantMap& map = maps.at(i);
        if (!map.value(kVer).isValid())
            unjudged = true;
        const QVariant k = map.value(kK);
        const double margin = k.isValid() ? k.toDouble() : std::numeric_limits<double>::quiet_NaN();
        if (std::isnan(margin))
            continue;
        if (w < 0 || margin > worst) {
            worst = margin;
            w = i;
        }
    }
    if (maps.isEmpty())
        return QVariantMap();
    QVariantMap result = maps.at(w < 0 ? 0 : w);
    if (unjudged && result.value(kVer).toBool())
        result.insert(kVer, QVariant());
    return result;
}

} // namespace VNAMath
