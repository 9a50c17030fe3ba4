/*
 * Expands rows of band limits onto a frequency grid and judges measured series against them. The
 * constructor does all the expansion: it fills the per-band and per-point limits and cuts the grid
 * into band runs. The searches then only read these tables, calcWorstPoints run by run and
 * checkLimits over whole series. NaN carries "no limit here" through the arithmetic: comparisons
 * with it are false, so such a point does not fail by itself, and the judges methods look for a
 * measure that is not NaN to tell a real pass from an empty one.
 */
#include "AcmLimit.h"

#include "VerdictRow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Value i of a series; a point beyond its end reads as NaN.
double elementAt(const QVector<double>& series, int i)
{
    // The lower bound matters too: bandOf gives -1 for a frequency outside the bands, and that
    // index has to read as NaN.
    return i >= 0 && i < series.size() ? series.at(i) : NaN;
}

// The greater of the two, a NaN current value giving way to any number.
double greater(double current, double v)
{
    // A NaN v loses as well, since v > current is then false: greater(NaN, 3) and greater(3, NaN)
    // both give 3.
    return std::isnan(current) || v > current ? v : current;
}

} // namespace

const QString AcmLimit::KeyBand = QStringLiteral("band");
const QString AcmLimit::KeyJudged = QStringLiteral("judged");

AcmLimit::AcmLimit(const QVariantList& limit, const QVector<double>& grid, int type)
    : QObject(nullptr)
    , limitType(type)
{
    const bool twoSided = type == UpperLower;
    // An unknown type leaves runStarts empty, which calcWorstPoints takes as no runs.
    if (type != Upper && type != Lower && !twoSided)
        return;

    const int width = twoSided ? 4 : 3;
    // Integer division drops an incomplete last row: 10 cells of width 4 give 2 bands and the last
    // 2 cells are not read.
    count = limit.size() / width;
    bands.resize(count);
    for (int r = 0; r < count; ++r) {
        const int c = r * width;
        bands[r] = qMakePair(limit.at(c).toDouble(), limit.at(c + 1).toDouble());
        if (type == Upper)
            upperByBand.append(limit.at(c + 2).toDouble());
        else if (type == Lower)
            lowerByBand.append(limit.at(c + 2).toDouble());
        else {
            // In a two-sided row the lower limit comes before the upper one.
            lowerByBand.append(limit.at(c + 2).toDouble());
            upperByBand.append(limit.at(c + 3).toDouble());
        }
    }

    frequency = grid;
    const int n = frequency.size();
    const bool hasUpper = type != Lower;
    const bool hasLower = type != Upper;
    if (hasUpper)
        upperByPoint.fill(NaN, n);
    if (hasLower)
        lowerByPoint.fill(NaN, n);

    // Starting from -1, the value for "no band", keeps leading points outside the bands from
    // opening a run. With first bands -1, 0, 0, -1, 1 for five points, runStarts becomes 1, 3, 4
    // and then the closing 5.
    int previous = -1;
    for (int i = 0; i < n; ++i) {
        const double f = frequency.at(i);
        // Every band is tested: where bands overlap, the last band holding f sets the
        // point's limit, while the run follows the first one.
        for (int j = 0; j < count; ++j) {
            if (!inBand(f, j))
                continue;
            if (hasUpper)
                upperByPoint[i] = upperByBand.at(j);
            if (hasLower)
                lowerByPoint[i] = lowerByBand.at(j);
        }
        const int b = bandOf(f);
        if (b != previous)
            runStarts.append(i);
        previous = b;
    }
    // The closing entry ends the last run. If no point lies in a band it is the only entry, so
    // there are no runs.
    runStarts.append(n);
}

AcmLimit::~AcmLimit() = default;

double AcmLimit::bandUpper(int band) const
{
    // A lower-only limit has an empty upperByBand, so it answers -1.0 for every band.
    return band >= 0 && band < upperByBand.size() ? upperByBand.at(band) : -1.0;
}

double AcmLimit::bandLower(int band) const
{
    return band >= 0 && band < lowerByBand.size() ? lowerByBand.at(band) : -1.0;
}

double AcmLimit::upperAt(double f) const
{
    // Follows the first band holding f, whereas the per-point tables follow the last. If f lies in
    // band 0 with limit 5 and in band 1 with limit 7, this gives 5 and the point's limit is 7.
    return elementAt(upperByBand, bandOf(f));
}

double AcmLimit::lowerAt(double f) const
{
    return elementAt(lowerByBand, bandOf(f));
}

double AcmLimit::maxUpper() const
{
    double result = NaN;
    for (double u : upperByPoint) {
        // Infinite limits are skipped, and the first finite one replaces the NaN start.
        if (std::isfinite(u) && (std::isnan(result) || u > result))
            result = u;
    }
    return result;
}

double AcmLimit::upperAtPoint(int i) const
{
    return elementAt(upperByPoint, i);
}

double AcmLimit::lowerAtPoint(int i) const
{
    return elementAt(lowerByPoint, i);
}

double AcmLimit::distance(double v, int i) const
{
    // The sign is lost here, so callers compare v with the upper limit themselves to learn which
    // side it is on.
    return std::abs(upperAtPoint(i) - v);
}

double AcmLimit::margin(double v, int i) const
{
    // A positive margin is a violation; zero, a value exactly on a limit, passes. With limits 2
    // and 5, v = 1 gives max(-4, 1) = 1 and fails.
    const double upper = upperAtPoint(i);
    const double lower = lowerAtPoint(i);
    // Outside [lower, upper] the margin is the distance to the nearer violated limit, so a
    // value below a positive lower limit fails like one above the upper limit.
    if (v > upper || v < lower)
        return std::max(v - upper, lower - v);
    // Inside the limits, the sign of v picks the one it is measured against. With limits -1 and 1,
    // both 0.8 and -0.8 give -0.2, and values nearer their limit come closer to 0.
    return v > 0 ? v - upper : lower - v;
}

QVector<AcmLimit::WorstPoint> AcmLimit::calcWorstPoints(SeriesMap series) const
{
    QVector<WorstPoint> result;
    if ((limitType != Upper && limitType != UpperLower) || runStarts.size() < 2)
        return result;
    const bool twoSided = limitType == UpperLower;

    // Each run covers the points from a up to but not including b, and all series share one search
    // state within it.
    for (int k = 1; k < runStarts.size(); ++k) {
        const int a = runStarts.at(k - 1);
        const int b = runStarts.at(k);
        bool pass = true;
        bool judged = false;
        double res = 0.0, hi = 0.0, low = 0.0, freq = 0.0, worst = 0.0;
        bool seeded = false;

        for (auto s = series.cbegin(); s != series.cend(); ++s) {
            const QVector<double>& values = s.value();
            for (int i = a; i < b; ++i) {
                const double v = elementAt(values, i);
                const double upper = upperAtPoint(i);
                // Records point i as the worst so far. With two-sided limits res is the value
                // itself; with an upper limit it only rises, while freq and hi move to the new
                // point.
                auto replace = [&](double measure) {
                    res = twoSided ? v : greater(res, v);
                    freq = frequency.at(i);
                    hi = upper;
                    low = lowerAtPoint(i);
                    worst = measure;
                };
                if (twoSided) {
                    const double m = margin(v, i);
                    judged = judged || !std::isnan(m);
                    if (!seeded) {
                        seeded = true;
                        replace(m);
                        if (m > 0)
                            pass = false;
                        // The seed has already been recorded and counted in the verdict.
                        continue;
                    }
                    if (m > 0)
                        pass = false;
                    if (m > worst)
                        replace(m);
                } else {
                    const double d = distance(v, i);
                    judged = judged || !std::isnan(d);
                    if (!seeded) {
                        // The seed; the rules below then look at the same point.
                        seeded = true;
                        replace(d);
                        res = v; // not raised to the 0 the search state starts with
                    }
                    if (v < upper) {
                        // While nothing has failed, the worst point is the one closest below its
                        // limit; after a failure, points below the limit are ignored.
                        if (pass && d < worst)
                            replace(d);
                    } else if (v > upper) {
                        // The first failure replaces any passing point, however small its
                        // distance; later ones must lie farther out. With limit -20, the values
                        // -25, -22, -19, -21, -15 are recorded as -25, -22, -19 and -15, -21 being
                        // ignored, and the run fails. The pass flag must be cleared after this
                        // test, not before.
                        if (d > worst || pass)
                            replace(d);
                        pass = false;
                    }
                }
            }
        }

        WorstPoint row;
        row.insert(VerdictRow::kRes, res);
        row.insert(VerdictRow::kHi, hi);
        if (twoSided)
            row.insert(VerdictRow::kLow, low);
        row.insert(VerdictRow::kVer, pass ? 1.0 : 0.0);
        row.insert(VerdictRow::kFreq, freq);
        // All points of a run share their first band, so the run's first point names it.
        row.insert(KeyBand, a < frequency.size() ? bandOf(frequency.at(a)) : -1);
        // The verdict starts as a pass, so a run with nothing to judge still has "ver" 1.0; this
        // key tells the two apart.
        row.insert(KeyJudged, judged ? 1.0 : 0.0);
        result.append(row);
    }
    return result;
}

QPair<double, bool> AcmLimit::checkLimits(SeriesMap series) const
{
    // Nothing to judge counts as a pass.
    if ((limitType != Upper && limitType != UpperLower) || series.isEmpty())
        return qMakePair(0.0, true);
    const bool twoSided = limitType == UpperLower;

    bool pass = true;
    bool seeded = false;
    double value = 0.0;
    double worst = 0.0;
    for (auto s = series.cbegin(); s != series.cend(); ++s) {
        const QVector<double>& values = s.value();
        for (int i = 0; i < values.size(); ++i) {
            const double v = values.at(i);
            if (twoSided) {
                const double m = margin(v, i);
                if (m > 0)
                    pass = false;
                if (!seeded || m > worst) {
                    value = v;
                    worst = m;
                }
            } else {
                const double d = distance(v, i);
                const double upper = upperAtPoint(i);
                // Seeding sets worst to this point's own distance, so the tests below cannot
                // choose it again but still let it fail the verdict.
                if (!seeded) {
                    value = v;
                    worst = d;
                }
                if (v < upper && d < worst) {
                    value = v;
                    worst = d;
                } else if (v > upper) {
                    pass = false;
                    if (d > worst) {
                        value = v;
                        worst = d;
                    }
                }
            }
            seeded = true;
        }
    }
    return qMakePair(value, pass);
}

bool AcmLimit::judgesSeries(const QVector<double>& values) const
{
    if (limitType != Upper && limitType != UpperLower)
        return false;
    for (int i = 0; i < values.size(); ++i) {
        // Uses the same measure as the searches, so a point counts here exactly when they could
        // judge it.
        const double measure = limitType == UpperLower ? margin(values.at(i), i) : distance(values.at(i), i);
        if (!std::isnan(measure))
            return true;
    }
    return false;
}

bool AcmLimit::judgesAny(const SeriesMap& series) const
{
    for (auto s = series.cbegin(); s != series.cend(); ++s) {
        if (judgesSeries(s.value()))
            return true;
    }
    return false;
}

bool AcmLimit::judgesEvery(const SeriesMap& series) const
{
    // Without this test the loop would find no unjudged series and report true for an empty map.
    if (series.isEmpty())
        return false;
    for (auto s = series.cbegin(); s != series.cend(); ++s) {
        if (!judgesSeries(s.value()))
            return false;
    }
    return true;
}
