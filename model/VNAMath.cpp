/*
 * Interpolates sweeps over frequency grids, applies band limits, converts between variant lists,
 * plain numbers and complex vectors, and wraps or unwraps phase. Interpolation of values rests on
 * gridValue(), which clamps at the grid's ends and keeps a running segment index owned by the
 * caller, so rising frequencies need no new search from the start. Nothing else is carried from
 * call to call. Several functions exist for variants and for plain numbers, and both forms must
 * follow the same rules. Where lengths differ, some functions throw and others stop at the shorter
 * input, so check which one a caller relies on.
 */
#include "VNAMath.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = 57.29577951308232;   // 180/pi
constexpr double kRadian = 0.017453292519943295; // pi/180

double nan()
{
    return std::numeric_limits<double>::quiet_NaN();
}

// Frequency and value of a point [frequency, value, ...]; missing parts read as 0.
struct Point
{
    // An element that is no list converts to an empty list, so both parts become 0 instead of
    // failing.
    explicit Point(const QVariant& element)
    {
        const QVariantList list = element.toList();
        frequency = list.value(0).toDouble();
        value = list.value(1).toDouble();
    }
    double frequency;
    double value;
};

// A point list split into its grid and its values.
struct PointGrid
{
    explicit PointGrid(const QVariantList& points)
        : g(points.size())
        , y(points.size())
    {
        for (int i = 0; i < points.size(); ++i) {
            const Point p(points.at(i));
            g[i] = p.frequency;
            y[i] = p.value;
        }
    }

    explicit PointGrid(const NumberRows& points)
        : g(int(points.size()))
        , y(int(points.size()))
    {
        // Sizes are tested by hand because a plain vector has no default for a missing cell; the
        // outcome matches that of Point.
        for (size_t i = 0; i < points.size(); ++i) {
            g[int(i)] = points[i].size() > 0 ? points[i][0] : 0.0;
            y[int(i)] = points[i].size() > 1 ? points[i][1] : 0.0;
        }
    }

    double at(double f, int& searchStart, VNAMath::EqualSegments equalSegments) const
    {
        return VNAMath::gridValue(g.constData(), y.constData(), g.size(), f, searchStart, equalSegments);
    }

    QVector<double> g;
    QVector<double> y;
};

// Band row i holds f when start < f <= stop; row 0 also when f = start.
bool rowHolds(const NumberRows& bands, int i, double f)
{
    const Numbers& row = bands[size_t(i)];
    const double start = row.size() > 0 ? row[0] : 0.0;
    const double stop = row.size() > 1 ? row[1] : 0.0;
    // The open start gives a shared edge to one row: with bands 1 to 2 and 2 to 3, f = 2 belongs
    // to row 0 only. The extra test for row 0 keeps the lowest edge, f = 1, from falling outside.
    return (start < f && f <= stop) || (i == 0 && f == start);
}

// Variant form of the test above; both must agree on edges and missing cells.
bool rowHolds(const QVariantList& bands, int i, double f)
{
    const QVariantList row = bands.at(i).toList();
    const double start = row.value(0).toDouble();
    const double stop = row.value(1).toDouble();
    return (start < f && f <= stop) || (i == 0 && f == start);
}

// The first band row holding f, or -1.
int bandRowOf(const QVariantList& bands, double f)
{
    // Where bands overlap, the row that comes first in the list wins.
    for (int i = 0; i < bands.size(); ++i) {
        if (rowHolds(bands, i, f))
            return i;
    }
    return -1;
}

double bandFloor(const NumberRows& bands, int row, int mode)
{
    const Numbers& cells = bands[size_t(row)];
    const double floor = cells.size() > 2 ? cells[2] : 0.0;
    // The cast makes a negative mode a large number, so it counts as above 2. For a cell of 40,
    // modes 0, 1 and 2 give -40, while 3 and -1 give 40.
    return static_cast<unsigned int>(mode) > 2 ? floor : -floor;
}

double bandFloor(const QVariantList& bands, int row, int mode)
{
    const double floor = bands.at(row).toList().value(2).toDouble();
    return static_cast<unsigned int>(mode) > 2 ? floor : -floor;
}

QVector<double> unwrapRunningOffset(const QVector<double>& phase, double halfTurn)
{
    // Adds a running offset in whole turns. In degrees, 170 followed by -170 differs by 340, so
    // the offset becomes 360 and the second value 190.
    QVector<double> result(phase.size());
    double offset = 0.0;
    for (int i = 0; i < phase.size(); ++i) {
        if (i > 0) {
            // Neighbours are compared as measured, without the offset. One step changes the offset
            // by one turn at most, and a jump of exactly half a turn is left alone.
            const double d = phase[i - 1] - phase[i];
            if (d > halfTurn)
                offset += 2 * halfTurn;
            else if (d < -halfTurn)
                offset -= 2 * halfTurn;
        }
        result[i] = phase[i] + offset;
    }
    return result;
}

// One variant per element.
template <typename Container>
QVariantList toVariantList(const Container& container)
{
    QVariantList result;
    result.reserve(container.size());
    for (const auto& element : container)
        result.append(element);
    return result;
}

// True when every element is valid; the first invalid one is logged.
template <typename Vector, typename Valid>
bool allValid(const Vector& vector, Valid valid)
{
    // An empty vector counts as valid, and the scan ends at the first bad element, so one message
    // is logged per call.
    for (const auto& element : vector) {
        if (!valid(element)) {
            qDebug() << "Invalid vector detected";
            return false;
        }
    }
    return true;
}

double wrapDeg(double x)
{
    // Going through sine and cosine brings any angle into -180 to 180: 190 becomes -170. Angles
    // already in range are recomputed too and may change in the last digits.
    return std::atan2(std::sin(x * kRadian), std::cos(x * kRadian)) * kDegree;
}

} // namespace

namespace VNAMath {

// ---- Frequency grids, bands and interpolation -----------------------------------------

double gridValue(const double* g, const double* y, int n, double f, int& searchStart,
                 EqualSegments equalSegments)
{
    // An empty grid has no value to hold, so the result is NaN, which the validity checks below
    // reject.
    if (n <= 0)
        return nan();
    // Below the grid the first value is held, not extrapolated; a single point applies to every
    // frequency.
    if (n == 1 || g[0] > f)
        return y[0];
    if (f > g[n - 1])
        return y[n - 1];
    double value = 0.0;
    // Tests the segments from one index up to another and remembers the one that matched. With
    // grid 10, 20, 30 and values 1, 3, 7, f = 25 matches segment 1 and gives 3 + 5 * 4 / 10 = 5.
    auto search = [&](int from, int to) {
        for (int j = from; j < to; ++j) {
            // A segment of zero length can match only by equality, so the interpolation below
            // never gets equal ends, whichever setting is used. The setting decides whether such a
            // segment may supply its value.
            if (equalSegments == EqualSegments::Skipped && g[j] == g[j + 1])
                continue;
            // A hit on a grid point returns the stored value itself, free of rounding.
            if (f == g[j])
                value = y[j];
            else if (f == g[j + 1])
                value = y[j + 1];
            else if (g[j] < f && f < g[j + 1])
                value = interpolateDoubleValue(f, g[j], g[j + 1], y[j], y[j + 1]);
            else
                continue;
            searchStart = j;
            return true;
        }
        return false;
    };
    // The caller's index may come from a longer grid, so it is forced into range. At n - 1 the
    // first search covers nothing and the second one covers every segment.
    const int start = qBound(0, searchStart, n - 1);
    // A frequency below the running segment: search from the first segment again.
    if (search(start, n - 1) || (start > 0 && search(0, start)))
        return value;
    // Reached when no segment accepted f, as for a NaN frequency or a grid of equal frequencies
    // whose segments are all skipped.
    return 0.0;
}

double interpolateDoubleValue(double x, double x1, double x2, double y1, double y2)
{
    // Equal ends define no line, even if both values agree. An x outside the ends is accepted and
    // extends the line; gridValue() clamps before it gets here.
    if (x1 == x2)
        throw Exception(QStringLiteral("interpolateDoubleValue: Divide by Zero!"));
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

QVector<double> InterpolateVector(const QVector<double>& base_freq, const QVector<double>& base_data,
                                  const QVector<double>& new_freq)
{
    if (base_freq.size() != base_data.size())
        throw Exception(QStringLiteral("InterpolateVector: Error length base_freq or base_data."));
    QVector<double> result(new_freq.size());
    // Carried through the loop, so a rising new_freq continues from the last segment; any other
    // order gives a search from the start when needed.
    int searchStart = 0;
    for (int i = 0; i < new_freq.size(); ++i)
        result[i] = gridValue(base_freq.constData(), base_data.constData(), base_freq.size(), new_freq[i],
                              searchStart, EqualSegments::Tried);
    return result;
}

QVariantList VecotForNewFreq(const QVariantList& base_freq, const QVariantList& base_data,
                             const QVariantList& new_freq)
{
    // Checked on the variant lists first, so the message can name both sizes.
    if (base_freq.size() != base_data.size()) {
        throw Exception(QStringLiteral("VecotForNewFreq: Error length: base_freq = %1; base_data = %2.")
                            .arg(base_freq.size())
                            .arg(base_data.size()));
    }
    return VectorToVariantList(
        InterpolateVector(VariantListToVector(base_freq), VariantListToVector(base_data),
                          VariantListToVector(new_freq)));
}

double valueAtFrequency(double f, const QVariantList& points)
{
    // A single lookup has no earlier segment to continue from, so the index is dropped afterwards.
    int searchStart = 0;
    return PointGrid(points).at(f, searchStart, EqualSegments::Skipped);
}

QVariantList interpolatePoints(const QVariantList& points, const QVariantList& frequencies)
{
    return interpolatePointsScaled(points, frequencies, 1.0);
}

QVariantList interpolatePointsScaled(const QVariantList& points, const QVariantList& frequencies, double k)
{
    // The points are split once for the whole sweep. Without points, each frequency yields NaN,
    // since scaling leaves NaN as it is.
    const PointGrid grid(points);
    QVariantList result;
    result.reserve(frequencies.size());
    int searchStart = 0;
    for (const QVariant& f : frequencies) {
        result.append(grid.at(f.toDouble(), searchStart, EqualSegments::Tried) * k);
    }
    return result;
}

Numbers interpolatePointsScaled(const NumberRows& points, const Numbers& frequencies, double k)
{
    // Plain-number form of the function above, with the same clamping and the same treatment of
    // equal frequencies.
    const PointGrid grid(points);
    Numbers result(frequencies.size());
    int searchStart = 0;
    for (size_t i = 0; i < frequencies.size(); ++i)
        result[i] = grid.at(frequencies[i], searchStart, EqualSegments::Tried) * k;
    return result;
}

QVariantList interpolatePointsWithBandFloor(const QVariantList& points, const QVariantList& frequencies,
                                            const QVariantList& bands, int mode)
{
    QVariantList result = interpolatePoints(points, frequencies);
    for (int i = 0; i < result.size(); ++i) {
        // Only the first band holding the frequency counts here, unlike applyBandFloor(), which
        // goes through all of them. Outside the bands the interpolated value stays.
        const int row = bandRowOf(bands, frequencies.at(i).toDouble());
        if (row < 0)
            continue;
        const double floor = bandFloor(bands, row, mode);
        // The floor only raises values: with floor -40, -55 becomes -40 and -30 stays. NaN
        // compares false and is kept.
        if (result.at(i).toDouble() < floor)
            result[i] = floor;
    }
    return result;
}

QVariantList CreateLimitForNewFreq(const QVariantList& base_freq, const QVariantList& base_data,
                                   const QVariantList& new_freq)
{
    if (base_freq.size() != base_data.size())
        throw Exception(QStringLiteral("CreateLimitForNewFreq: Error length base_freq or base_data."));
    QVariantList result;
    const int n = base_freq.size();
    // Without a grid there are no pairs at all, where gridValue() would give NaN for each
    // frequency.
    if (n == 0)
        return result;
    // Equal frequencies are recognised as variants here, the interval test as numbers.
    auto search = [&](const QVariant& fv, double f, int from, int to, int& searchStart) {
        for (int j = from; j < to; ++j) {
            // Segments of equal frequencies are passed over, so the interpolation below never
            // divides by zero.
            if (base_freq.at(j) == base_freq.at(j + 1))
                continue;
            double value;
            if (fv == base_freq.at(j)) {
                value = base_data.at(j).toDouble();
            } else if (fv == base_freq.at(j + 1)) {
                value = base_data.at(j + 1).toDouble();
            } else {
                const double g0 = base_freq.at(j).toDouble();
                const double g1 = base_freq.at(j + 1).toDouble();
                if (!(g0 < f && f < g1))
                    continue;
                value = interpolateDoubleValue(f, g0, g1, base_data.at(j).toDouble(),
                                               base_data.at(j + 1).toDouble());
            }
            // The pair keeps the frequency variant as it was given. The QVariant wrapper adds the
            // pair as one element instead of two loose numbers.
            result.append(QVariant(QVariantList{fv, value}));
            searchStart = j;
            return true;
        }
        return false;
    };
    const double first = base_freq.first().toDouble();
    const double last = base_freq.last().toDouble();
    int searchStart = 0;
    for (const QVariant& fv : new_freq) {
        const double f = fv.toDouble();
        // Outside the grid the end values are held, as in gridValue().
        if (n == 1 || first > f) {
            result.append(QVariant(QVariantList{fv, base_data.first().toDouble()}));
            continue;
        }
        if (f > last) {
            result.append(QVariant(QVariantList{fv, base_data.last().toDouble()}));
            continue;
        }
        const int start = qBound(0, searchStart, n - 1);
        // The second search covers the segments before the running one. If neither matches, no
        // pair is added, so the result can be shorter than new_freq; match entries by frequency,
        // not by index.
        if (!search(fv, f, start, n - 1, searchStart) && start > 0)
            search(fv, f, 0, start, searchStart);
    }
    return result;
}

int FindPointsInBand(double start, double stop, const QVariantList& frequency, const QVariantList& data,
                     QVariantList& outFrequency, QVariantList& outData)
{
    if (frequency.size() != data.size())
        throw Exception(QStringLiteral("FindPointsInBand: Error length frequency or data."));
    // The output lists are appended to and not cleared, so a caller can collect several bands; the
    // return value counts this call's points only.
    if (frequency.isEmpty())
        return 0;

    // If the sweep begins below the band, a point exactly at start is left to the band before. For
    // a band 2 to 3, frequencies 1, 2, 3 give only 3, while a sweep beginning at 2 gives both 2
    // and 3.
    const bool openStart = frequency.first().toDouble() < start;
    int count = 0;
    for (int i = 0; i < frequency.size(); ++i) {
        const double f = frequency.at(i).toDouble();
        // Written as negated tests so that a NaN frequency is dropped too.
        if (openStart ? !(f > start) : !(f >= start))
            continue;
        // Stopping here relies on rising frequencies; later points that fall back into the band
        // would not be found.
        if (f > stop)
            break;
        outFrequency.append(frequency.at(i));
        outData.append(data.at(i));
        ++count;
    }
    return count;
}

QVariantList applyBandFloor(const QVariantList& values, const QVariantList& frequencies,
                            const QVariantList& bands, int mode)
{
    QVariantList result = values;
    // Values beyond the shorter list have no frequency to test and are returned as they were.
    const int n = qMin(values.size(), frequencies.size());
    for (int i = 0; i < n; ++i) {
        const double f = frequencies.at(i).toDouble();
        // No stop at the first match: where bands overlap, the value ends up at least as high as
        // the highest of their floors.
        for (int row = 0; row < bands.size(); ++row) {
            if (!rowHolds(bands, row, f))
                continue;
            const double floor = bandFloor(bands, row, mode);
            if (result.at(i).toDouble() < floor)
                result[i] = floor;
        }
    }
    return result;
}

Numbers applyBandFloor(const Numbers& values, const Numbers& frequencies, const NumberRows& bands, int mode)
{
    Numbers result = values;
    // Same rules as the variant form above, including the untouched tail and the pass over every
    // band.
    const size_t n = qMin(values.size(), frequencies.size());
    const int rows = int(bands.size());
    for (size_t i = 0; i < n; ++i) {
        const double f = frequencies[i];
        for (int row = 0; row < rows; ++row) {
            if (!rowHolds(bands, row, f))
                continue;
            const double floor = bandFloor(bands, row, mode);
            if (result[i] < floor)
                result[i] = floor;
        }
    }
    return result;
}

QVariantList addBandTermToPoints(const QVariantList& points, const QVariantList& bands, double factor)
{
    QVariantList result = points;
    for (int i = 0; i < result.size(); ++i) {
        const Point p(points.at(i));
        const int row = bandRowOf(bands, p.frequency);
        if (row < 0)
            continue;
        QVariantList point = points.at(i).toList();
        // Makes sure a second cell exists to write to: a point holding only a frequency gets the
        // value 0 first. Cells after the second are kept.
        while (point.size() < 2)
            point.append(0.0);
        // The third band cell is weighted and added: value -40, cell 3 and factor 0.5 give -38.5.
        point[1] = p.value + bands.at(row).toList().value(2).toDouble() * factor;
        result[i] = point;
    }
    return result;
}

QVariantList scalePointValues(const QVariantList& points, double k)
{
    QVariantList result = points;
    for (int i = 0; i < result.size(); ++i) {
        QVariantList point = points.at(i).toList();
        // A point without a value has nothing to scale and keeps its original form.
        if (point.size() < 2)
            continue;
        point[1] = point.at(1).toDouble() * k;
        result[i] = point;
    }
    return result;
}

// ---- Conversions ----------------------------------------------------------------------

QVector<double> VariantListToVector(const QVariantList& list)
{
    // The length is kept: an element that cannot be read as a number becomes 0 and is not dropped.
    QVector<double> result(list.size());
    for (int i = 0; i < list.size(); ++i)
        result[i] = list.at(i).toDouble();
    return result;
}

QVariantList VectorToVariantList(const QVector<double>& vector)
{
    return toVariantList(vector);
}

QVariantList NumbersToVariantList(const Numbers& values)
{
    return toVariantList(values);
}

QVariantList StringListToVariantList(const QStringList& list)
{
    return toVariantList(list);
}

QVariantList DoubleListToVariantList(const QList<double>& list)
{
    return toVariantList(list);
}

ComplexVector VariantListToComplexVector(const QVariantList& list)
{
    // An odd length means a real part without its imaginary part, so the list is refused as a
    // whole.
    if (list.size() % 2 != 0)
        throw Exception(QStringLiteral("VariantListToComplexVector: Error length!"));
    ComplexVector result(list.size() / 2);
    // Real and imaginary parts alternate: 1, 2, 3, 4 becomes 1+2i and 3+4i.
    for (int i = 0; i < result.size(); ++i)
        result[i] = std::complex<double>(list.at(2 * i).toDouble(), list.at(2 * i + 1).toDouble());
    return result;
}

QVariantList ComplexVectorToVariantList(const ComplexVector& vector)
{
    QVariantList result;
    // Writes the alternating form that VariantListToComplexVector() reads, two numbers per point.
    result.reserve(2 * vector.size());
    for (const std::complex<double>& z : vector) {
        result.append(z.real());
        result.append(z.imag());
    }
    return result;
}

ComplexVector ComplexVectorFromReIm(const QVector<double>& re, const QVector<double>& im)
{
    ComplexVector result(qMin(re.size(), im.size()));
    for (int i = 0; i < result.size(); ++i)
        result[i] = std::complex<double>(re[i], im[i]);
    return result;
}

QVector<double> ComplexVectorToDb(const ComplexVector& vector)
{
    QVector<double> result(vector.size());
    // hypot() avoids overflow and underflow in the squares. Magnitude 0.1 gives -20 dB, and
    // magnitude 0 gives minus infinity, which isValidVector() rejects.
    for (int i = 0; i < vector.size(); ++i)
        result[i] = 20.0 * std::log10(std::hypot(vector[i].real(), vector[i].imag()));
    return result;
}

QVariantList complexToDbList(const ComplexVector& vector)
{
    return VectorToVariantList(ComplexVectorToDb(vector));
}

QVariantList pairsToVariant(const QVariantList& x, const QVariantList& y)
{
    QVariantList result;
    // Unequal lengths give an empty list rather than an exception, so the caller has to test for
    // that.
    if (x.size() != y.size())
        return result;
    result.reserve(x.size());
    for (int i = 0; i < x.size(); ++i)
        result.append(QVariant(QVariantList{x.at(i), y.at(i)}));
    return result;
}

// ---- Arithmetic -----------------------------------------------------------------------

QVector<double> multiplyVector(const QVector<double>& v, double k)
{
    QVector<double> result(v.size());
    for (int i = 0; i < v.size(); ++i)
        result[i] = k * v[i];
    return result;
}

QVector<double> addConstant(const QVector<double>& v, double x)
{
    QVector<double> result(v.size());
    for (int i = 0; i < v.size(); ++i)
        result[i] = v[i] + x;
    return result;
}

QVector<double> addVectors(const QVector<double>& a, const QVector<double>& b)
{
    // The sum ends with the shorter vector; the surplus of the longer one is ignored without
    // notice.
    QVector<double> result(qMin(a.size(), b.size()));
    for (int i = 0; i < result.size(); ++i)
        result[i] = a[i] + b[i];
    return result;
}

QVector<double> subtractVectors(const QVector<double>& a, const QVector<double>& b)
{
    QVector<double> result(qMin(a.size(), b.size()));
    for (int i = 0; i < result.size(); ++i)
        result[i] = a[i] - b[i];
    return result;
}

QVector<double> DifferenceTwoVectors(const QVector<double>& vectorL, const QVector<double>& vectorR)
{
    // The strict form of subtractVectors(): unequal lengths throw instead of being cut.
    if (vectorL.size() != vectorR.size())
        throw Exception(QStringLiteral("DifferenceTwoVectors: Error length vectorL or vectorR."));
    return subtractVectors(vectorL, vectorR);
}

QVariantList multiplyList(const QVariantList& list, double k)
{
    QVariantList result;
    result.reserve(list.size());
    for (const QVariant& v : list)
        result.append(k * v.toDouble());
    return result;
}

Numbers multiplyNumbers(const Numbers& values, double k)
{
    Numbers result(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        result[i] = k * values[i];
    return result;
}

QVariantList differenceLists(const QVariantList& a, const QVariantList& b)
{
    // Cut to the shorter list, like subtractVectors().
    const int n = qMin(a.size(), b.size());
    QVariantList result;
    result.reserve(n);
    for (int i = 0; i < n; ++i)
        result.append(a.at(i).toDouble() - b.at(i).toDouble());
    return result;
}

// ---- Validity -------------------------------------------------------------------------

bool isValidValue(double value)
{
    // Rejects NaN and both infinities.
    return std::isfinite(value);
}

bool isValidVector(const QVector<double>& vector)
{
    return allValid(vector, [](double v) { return isValidValue(v); });
}

bool isValidNumbers(const Numbers& vector)
{
    return allValid(vector, [](double v) { return isValidValue(v); });
}

bool isValidComplex(const std::complex<double>& value)
{
    return isValidValue(value.real()) && isValidValue(value.imag());
}

bool isValidComplexVector(const ComplexVector& vector)
{
    return allValid(vector, [](const std::complex<double>& z) { return isValidComplex(z); });
}

bool isEqualVectors(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // The difference may be 1e-12 of the smaller magnitude: near 1000 that is 1e-9. Zero
        // therefore equals only zero, and the negated test makes a NaN unequal to everything,
        // itself included.
        if (!(std::abs(a[i] - b[i]) * 1e12 <= qMin(std::abs(a[i]), std::abs(b[i]))))
            return false;
    }
    return true;
}

// ---- Phase ----------------------------------------------------------------------------

QVector<double> unwrapPhaseDeg(const QVector<double>& phase)
{
    return unwrapRunningOffset(phase, 180.0);
}

QVector<double> unwrapPhaseRad(const QVector<double>& phase)
{
    return unwrapRunningOffset(phase, kPi);
}

QVariantList unwrapPhaseListDeg(const QVariantList& phase)
{
    QVariantList result = VectorToVariantList(unwrapPhaseDeg(VariantListToVector(phase)));
    // The first phase never gets an offset, so its original variant is put back with its type
    // intact.
    if (!result.isEmpty())
        result[0] = phase.first();
    return result;
}

QVector<double> wrapPhaseDeg(const QVector<double>& phase)
{
    QVector<double> result(phase.size());
    for (int i = 0; i < phase.size(); ++i)
        result[i] = wrapDeg(phase[i]);
    return result;
}

QVariantList wrapPhaseListDeg(const QVariantList& phase)
{
    QVariantList result;
    result.reserve(phase.size());
    for (const QVariant& v : phase)
        result.append(wrapDeg(v.toDouble()));
    return result;
}

QVector<double> unwrap(const QVector<double>& phase)
{
    QVector<double> result = phase;
    // Sum of all corrections so far; each later phase is shifted by it. A NaN phase turns it into
    // NaN and with it every following result.
    double sum = 0.0;
    for (int j = 0; j + 1 < phase.size(); ++j) {
        const double d = phase[j + 1] - phase[j];
        // Brings the step into the range from -pi up to, but not including, pi: a step of 4
        // becomes about -2.283. Steps of several turns are reduced at once, which
        // unwrapRunningOffset() does not do.
        double dd = (d + kPi) - 2 * kPi * std::floor((d + kPi) / (2 * kPi)) - kPi;
        // An upward step of exactly half a turn would come out as -pi; this keeps its direction.
        if (dd == -kPi && d > 0)
            dd = kPi;
        // Small steps get exactly 0 rather than the rounding error of dd - d, which would
        // otherwise add up along the sweep.
        const double correction = std::abs(d) < kPi ? 0.0 : dd - d;
        sum += correction;
        result[j + 1] = phase[j + 1] + sum;
    }
    return result;
}

} // namespace VNAMath

VNAMath::ComplexVector complexDivide(const VNAMath::ComplexVector& a, const VNAMath::ComplexVector& b)
{
    // Divides point by point up to the shorter length. A zero divisor raises no exception but
    // leaves a value that is not finite, which isValidComplexVector() can detect.
    VNAMath::ComplexVector result(qMin(a.size(), b.size()));
    for (int i = 0; i < result.size(); ++i)
        result[i] = a[i] / b[i];
    return result;
}
