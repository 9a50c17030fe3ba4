// Measurement error and limit formulas of VNAMath.

#include "VNAMath.h"

#include "AttenuatorUncertainty.h"
#include "BandColumns.h"
#include "BandTable.h"
#include "CalKitBands.h"
#include "DeviceLimit.h"

#include <QDebug>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Turns the radians returned by asin into degrees for the phase results.
constexpr double kDegree = 57.29577951308232; // 180/pi

// Marks a value that does not exist. Comparisons with NaN are false, so a point whose frequency is
// missing matches no Row and keeps its uncorrected value.
constexpr double nan()
{
    return std::numeric_limits<double>::quiet_NaN();
}

// Element i as a number; NaN past the end.
double numberAt(const QVariantList& list, int i)
{
    // Only the upper end is checked, so i must not be negative; the callers pass loop counters
    // that start at 0.
    return i < list.size() ? list.at(i).toDouble() : nan();
}

double numberAt(const QVector<double>& vector, int i)
{
    return i < vector.size() ? vector.at(i) : nan();
}

double numberAt(const Numbers& vector, int i)
{
    return i < int(vector.size()) ? vector[size_t(i)] : nan();
}

// Amplitude ratio of a dB figure, with 20 dB per decade: -40 gives 0.01 and 0 gives 1.
double fromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

// One band row [start, stop, value0, value1, ...] of a variant table; a missing or
// non-numeric cell reads as 0.
struct Row
{
    explicit Row(const QVariant& element)
    {
        // An element that is not a list yields no cells, so it becomes a row from 0 to 0 without
        // values instead of failing.
        const QVariantList cells = element.toList();
        start = cells.value(0).toDouble();
        stop = cells.value(1).toDouble();
        for (int k = 2; k < cells.size(); ++k)
            values.append(cells.at(k).toDouble());
    }
    explicit Row(const Numbers& cells)
    {
        start = cells.size() > 0 ? cells[0] : 0.0;
        stop = cells.size() > 1 ? cells[1] : 0.0;
        for (size_t k = 2; k < cells.size(); ++k)
            values.append(cells[k]);
    }
    // Index 0 is the third cell of the table row. An index past the end reads as 0, so a short row
    // simply contributes nothing for its absent terms.
    double value(int k = 0) const { return values.value(k, 0.0); }

    double start;
    double stop;
    QVector<double> values;
};

template <typename Table>
QVector<Row> rowsOf(const Table& table)
{
    // Table order is kept, because holds treats index 0 specially and firstRowHolding lets the
    // earliest match win.
    QVector<Row> rows;
    rows.reserve(int(table.size()));
    for (const auto& element : table)
        rows.append(Row(element));
    return rows;
}

// Row i of a variant table holds f when start < f <= stop, the first row also when f = start.
bool holds(const Row& row, int i, double f)
{
    // The half-open rule gives a shared edge to one row: with rows 1 to 2 and 2 to 3, f = 2
    // belongs to the first only, while f = 1 is still accepted because that row has index 0.
    return (row.start < f && f <= row.stop) || (i == 0 && f == row.start);
}

bool holdsClosed(const Row& row, double f)
{
    // Both edges count here, so with rows 1 to 2 and 2 to 3 both hold f = 2 and extremeOverRows
    // has to choose between them.
    return row.start <= f && f <= row.stop;
}

// Kit tables follow the membership rule of the band tables.
bool holds(const BandValue& row, int i, double f)
{
    return bandHolds(row.start, row.stop, i, f);
}

// The valueOf and holds overloads let worsenMatch and worsenTracking run unchanged on variant rows
// and on kit bands.
double valueOf(const Row& row)
{
    return row.value();
}

double valueOf(const BandValue& row)
{
    return row.value;
}

// Flips the sign of the table's dB value before comparison, so which end of the table wins depends
// on the comparator: std::greater picks the smallest stored value, std::less the largest.
double negatedValue(const Row& row)
{
    return -row.value();
}

// The pointer refers into rows, so it is valid only while that vector lives and is not modified.
// Callers must handle nullptr, which also results from a NaN frequency.
const Row* firstRowHolding(const QVector<Row>& rows, double f)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (holds(rows.at(i), i, f))
            return &rows.at(i);
    }
    return nullptr;
}

// The extreme of value(row) over the rows holding f (closed rows), where better(a, b)
// tells whether a replaces b; false when no row holds f.
template <typename Value, typename Better>
bool extremeOverRows(const QVector<Row>& rows, double f, Value value, Better better, double& extreme)
{
    // The first matching row is taken without comparison, so the caller's initial value of extreme
    // never competes. Without a match extreme is left untouched.
    bool found = false;
    for (const Row& row : rows) {
        if (holdsClosed(row, f) && (!found || better(value(row), extreme))) {
            extreme = value(row);
            found = true;
        }
    }
    return found;
}

// A limit and a correction (dB) combined: as a power sum, and as tracking deviations.
double powerSum(double lim, double m)
{
    // The dB figures are added as squared amplitudes: two values of -40 dB are 0.01 each, their
    // root sum is 0.01414, and the result is about -37 dB.
    const double a = fromDb(lim);
    const double b = fromDb(m);
    return 20.0 * std::log10(std::sqrt(a * a + b * b));
}

double trackingSum(double lim, double m)
{
    // Each dB figure becomes its distance from a ratio of 1, and squaring drops the direction. For
    // -0.1 and -0.1 both distances are 0.01145, the root sum is 0.01619 and the result is +0.142
    // dB. A root sum of 1 gives infinity, and a larger one NaN.
    const double a = 1.0 - fromDb(lim);
    const double b = 1.0 - fromDb(m);
    return -20.0 * std::log10(1.0 - std::sqrt(a * a + b * b));
}

// Each limit (dB) combined with the extreme -value of the rows holding its frequency
// (closed rows); a limit without such a row is kept.
template <typename Better, typename Combine>
Numbers correctLimits(const Numbers& frequency, const Numbers& limits, const NumberRows& bands, Better better,
                      Combine combine)
{
    // The table is parsed once, ahead of the loop over the points.
    const QVector<Row> rows = rowsOf(bands);
    Numbers result(limits.size());
    for (size_t i = 0; i < limits.size(); ++i) {
        const double lim = limits[i];
        double m = 0.0;
        // The condition runs first and fills m, so combine sees a valid correction. If frequency
        // is shorter than limits, the extra limits find no row and pass through unchanged.
        result[i] = extremeOverRows(rows, numberAt(frequency, int(i)), negatedValue, better, m) ? combine(lim, m) : lim;
    }
    return result;
}

template <typename Better, typename Combine>
QVariantList correctLimits(const QVariantList& frequency, const QVariantList& limits, const QVariantList& bands,
                           Better better, Combine combine)
{
    const QVector<Row> rows = rowsOf(bands);
    QVariantList result;
    result.reserve(limits.size());
    for (int i = 0; i < limits.size(); ++i) {
        const double lim = limits.at(i).toDouble();
        double m = 0.0;
        result.append(extremeOverRows(rows, numberAt(frequency, i), negatedValue, better, m) ? combine(lim, m) : lim);
    }
    return result;
}

// A directivity or match term worsened by every kit row (dB) holding f.
template <typename KitRow>
double worsenMatch(double term, const QVector<KitRow>& kit, double f)
{
    // term is a linear ratio and the kit value a dB level, where fewer dB is worse: a term of 0.01
    // is 40 dB, so a row with 30 replaces it by 0.0316. Later rows are compared with the updated
    // term, so the worst one remains whatever the order.
    for (int i = 0; i < kit.size(); ++i) {
        const double v = valueOf(kit.at(i));
        if (holds(kit.at(i), i, f) && -20.0 * std::log10(term) > v)
            term = std::pow(10.0, -v / 20.0);
    }
    return term;
}

// A tracking term worsened by every kit row (dB) holding f.
template <typename KitRow>
double worsenTracking(double term, const QVector<KitRow>& kit, double f)
{
    // term is a deviation from 1, and here more dB is worse: 0.01 equals 0.087 dB, so a row with
    // 0.1 raises it to 0.01145. The comparison is the reverse of the one in worsenMatch.
    for (int i = 0; i < kit.size(); ++i) {
        const double v = valueOf(kit.at(i));
        if (holds(kit.at(i), i, f) && v > -20.0 * std::log10(1.0 - term))
            term = 1.0 - std::pow(10.0, -v / 20.0);
    }
    return term;
}

// The transmission error of point i with the terms of a band row
// [tracking, sourceMatch, loadMatch, isolation, base].
struct TransmissionTerms
{
    // The order of the cells is fixed: tracking is the third cell of the table row and base the
    // seventh.
    explicit TransmissionTerms(const Row& row)
        : tracking(row.value(0))
        , sourceMatch(row.value(1))
        , loadMatch(row.value(2))
        , isolation(row.value(3))
        , base(row.value(4))
    {
    }
    double tracking;
    double sourceMatch;
    double loadMatch;
    double isolation;
    double base;
};

} // namespace

namespace VNAMath {

// All inputs but base are linear. Example: tracking 0.01, both matches 0.02 with s11 and s22 at
// 0.1, and isolation 0.0001 with s21 at 0.1 sum to x = 0.015, which adds 0.131 dB in mode 1 and
// 0.859 degrees otherwise. The isolation share grows as s21 falls. In mode 1, x = 1 gives infinity
// and x above 1 NaN; in the phase branch x above 1 gives NaN.
double transmissionError(int mode, double s11, double s22, double s21, double tracking, double sourceMatch,
                         double loadMatch, double isolation, double base)
{
    const double x = tracking + sourceMatch * std::abs(s11) + loadMatch * std::abs(s22) + isolation / std::abs(s21);
    if (mode == 1)
        return base - 20.0 * std::log10(1.0 - x);
    return base + std::asin(x) * kDegree;
}

double reflectionError(int mode, double gamma, double ed, double es, double er, double base)
{
    const double h = gamma * (gamma * es + er) + ed;
    if (mode == 1)
        return base + h;
    return base + std::asin(h / gamma) * kDegree;
}

QVariantList transmissionLimits(const QVariantList& frequency, const QVariantList& s21, const QVariantList& bands,
                                const QVariantList& s11, const QVariantList& s22, int mode, double factor)
{
    const QVector<Row> rows = rowsOf(bands);
    QVariantList result;
    result.reserve(s21.size());
    for (int i = 0; i < s21.size(); ++i) {
        const double s21db = s21.at(i).toDouble();
        // Mode 0 yields a phase deviation around zero; other modes place the limit around the
        // measured s21 in dB. A negative factor puts it below that start.
        const double start = mode == 0 ? 0.0 : s21db;
        const Row* row = firstRowHolding(rows, numberAt(frequency, i));
        // A point outside the table still gets an entry, so the result stays aligned with s21.
        if (!row) {
            result.append(start);
            continue;
        }
        const TransmissionTerms t(*row);
        result.append(start
                      + factor
                            * transmissionError(mode, fromDb(numberAt(s11, i)), fromDb(numberAt(s22, i)),
                                                fromDb(s21db), t.tracking, t.sourceMatch, t.loadMatch, t.isolation,
                                                t.base));
    }
    return result;
}

QVariantList transmissionLimitsWithCalKit(const QVariantList& frequency, const QVariantList& s21,
                                          const QVariantList& bands, const QVariantList& extra,
                                          const QVariantList& s11, const QVariantList& s22,
                                          const QVariantList& scale, const QVariantList& source,
                                          const QVariantList& load, const QVariantList& tracking, int mode,
                                          double factor)
{
    const QVector<Row> bandRows = rowsOf(bands);
    const QVector<Row> extraRows = rowsOf(extra);
    const QVector<Row> scaleRows = rowsOf(scale);
    const QVector<Row> sourceRows = rowsOf(source);
    const QVector<Row> loadRows = rowsOf(load);
    const QVector<Row> trackingRows = rowsOf(tracking);

    QVariantList result;
    result.reserve(s21.size());
    for (int i = 0; i < s21.size(); ++i) {
        const double f = numberAt(frequency, i);
        const double s21db = s21.at(i).toDouble();
        const double start = mode == 0 ? 0.0 : s21db;

        // Stays 0 when no band row holds f, so the extra uncertainty below can still widen the
        // limit on its own.
        double term = 0.0;
        if (const Row* row = firstRowHolding(bandRows, f)) {
            TransmissionTerms t(*row);
            // The kit rows must act before transmissionError is called, since it merges the terms
            // into one sum that can no longer be worsened separately.
            t.sourceMatch = worsenMatch(t.sourceMatch, sourceRows, f);
            t.loadMatch = worsenMatch(t.loadMatch, loadRows, f);
            t.tracking = worsenTracking(t.tracking, trackingRows, f);
            // Isolation is scaled by 10·log10 of the fourth cell minus the fifth cell, in dB.
            // Cells of 100 and -10 give 20 + 10 = 30 dB, a factor of 31.6. Without a matching
            // segment it stays as the band row gives it.
            if (const Row* segment = firstRowHolding(scaleRows, f))
                t.isolation *= std::pow(10.0, (10.0 * std::log10(segment->value(1)) - segment->value(2)) / 20.0);
            term = transmissionError(mode, fromDb(numberAt(s11, i)), fromDb(numberAt(s22, i)), fromDb(s21db),
                                     t.tracking, t.sourceMatch, t.loadMatch, t.isolation, t.base);
        }

        double largest = 0.0;
        // Overlapping extra rows are not accumulated; just the largest value enters.
        if (extremeOverRows(extraRows, f, [](const Row& row) { return row.value(); }, std::greater<double>(), largest)) {
            if (mode == 1) {
                // Both dB figures become rises above a ratio of 1 and are combined as a root sum
                // of squares. A figure of about 6.02 dB is already a rise of 1, which makes the
                // log argument zero; beyond that the result is NaN.
                const double a = fromDb(term) - 1.0;
                const double b = fromDb(largest) - 1.0;
                term = -20.0 * std::log10(1.0 - std::sqrt(a * a + b * b));
            } else {
                term = std::sqrt(term * term + largest * largest);
            }
        }
        result.append(start + term * factor);
    }
    return result;
}

QVariantList CreateLimitsOfLimAndCorrect(const QVariantList& frequency, const QVariantList& limits,
                                         const QVariantList& bands)
{
    // With negated values std::greater selects the weakest level: rows of 40 and 30 dB give -30,
    // the larger error contribution.
    return correctLimits(frequency, limits, bands, std::greater<double>(), powerSum);
}

Numbers CreateLimitsOfLimAndCorrect(const Numbers& frequency, const Numbers& limits, const NumberRows& bands)
{
    return correctLimits(frequency, limits, bands, std::greater<double>(), powerSum);
}

QVariantList CreateLimistOfLimAndCorrectErEt(const QVariantList& frequency, const QVariantList& limits,
                                             const QVariantList& bands)
{
    // For tracking the larger dB value is the larger error, so std::less is used: rows of 0.1 and
    // 0.2 give -0.2.
    const QVariantList result = correctLimits(frequency, limits, bands, std::less<double>(), trackingSum);
    for (const QVariant& value : result) {
        // A non-finite entry, for example from a combined deviation of 1 or more, is logged and
        // stays in the result.
        if (!std::isfinite(value.toDouble()))
            qDebug() << "ERROR! VNAMath::CreateLimistOfLimAndCorrectErEt: sqrt of a negative number!!!!";
    }
    return result;
}

Numbers CreateLimistOfLimAndCorrectErEt(const Numbers& frequency, const Numbers& limits, const NumberRows& bands)
{
    const Numbers result = correctLimits(frequency, limits, bands, std::less<double>(), trackingSum);
    for (double value : result) {
        if (!std::isfinite(value))
            qDebug() << "ERROR! VNAMath::CreateLimistOfLimAndCorrectErEt: sqrt of a negative number!!!!";
    }
    return result;
}

QVector<double> calcTransmissionErrorVector(const QVector<double>& frequency, const QVector<double>& s21, int mode,
                                            const Bands& bands, const DeviceLimit& pointSettings,
                                            const BandColumns& terms, const CalKitBands& kit,
                                            const QVector<double>& s11, const QVector<double>& s22,
                                            const AttenuatorUncertainty& extra)
{
    QVector<double> result(frequency.size());
    for (int i = 0; i < frequency.size(); ++i) {
        const double f = frequency.at(i);
        // Points outside the bands are NaN rather than 0, so they cannot be mistaken for a point
        // without error.
        if (!bands.findBand(f)) {
            result[i] = nan();
            continue;
        }
        double sourceMatch = terms.valueAt(1, f);
        double loadMatch = terms.valueAt(2, f);
        double tracking = terms.valueAt(3, f);
        double isolation = terms.valueAt(5, f);
        const double base = terms.valueAt(mode == 1 ? 8 : 9, f);
        // Scales isolation for this point's settings, which are looked up by index and must line
        // up with frequency. An IF bandwidth of 10 and a power of 0 give 10 - 0 + 10 = 20 dB, a
        // factor of 10.
        isolation *= std::pow(
            10.0, (10.0 * std::log10(pointSettings.pointIfbw(i)) - pointSettings.pointPower(i) + 10.0) / 20.0);
        sourceMatch = worsenMatch(sourceMatch, kit.es, f);
        loadMatch = worsenMatch(loadMatch, kit.el, f);
        tracking = worsenTracking(tracking, kit.et, f);

        double r = transmissionError(mode, fromDb(numberAt(s11, i)), fromDb(numberAt(s22, i)),
                                     fromDb(numberAt(s21, i)), tracking, sourceMatch, loadMatch, isolation, base);
        if (mode == 1) {
            const double u = extra.transmission_magnitude.valueAt(f);
            // NaN means no extra figure applies at f, and combining it would wipe out r.
            if (!std::isnan(u)) {
                // Combined as deviations below 1, as in trackingSum: 0.1 dB and 0.1 dB give 0.142
                // dB, not 0.2.
                const double a = 1.0 - std::pow(10.0, -r / 20.0);
                const double b = 1.0 - std::pow(10.0, -u / 20.0);
                r = -20.0 * std::log10(1.0 - std::sqrt(a * a + b * b));
            }
        } else {
            const double u = extra.transmission_phase.valueAt(f);
            if (!std::isnan(u))
                r = std::sqrt(r * r + u * u);
        }
        result[i] = r;
    }
    return result;
}

QVector<double> CalcReflectionErrorDB(const QVector<double>& frequency, const QVector<double>& actual, int kind,
                                      int flag, const Bands& bands, const BandColumns& terms, const CalKitBands& kit,
                                      const BandTable& extra, double threshold)
{
    // Kind 1 honours the threshold only when flag is 1; other kinds always do, and their division
    // by g makes small values blow up.
    const bool thresholded = kind != 1 || flag == 1;
    QVector<double> result(frequency.size());
    for (int i = 0; i < frequency.size(); ++i) {
        const double f = frequency.at(i);
        const double g = numberAt(actual, i);
        // A value equal to the threshold is kept. A missing actual value is NaN, passes this
        // comparison and ends as a NaN result.
        if ((thresholded && threshold > g) || !bands.findBand(f)) {
            result[i] = nan();
            continue;
        }
        const double ed = worsenMatch(terms.valueAt(0, f), kit.ed, f);
        const double es = worsenMatch(terms.valueAt(1, f), kit.es, f);
        const double er = worsenTracking(terms.valueAt(4, f), kit.er, f);
        const double a = terms.valueAt(kind == 1 ? 6 : 7, f);

        // Same polynomial as in reflectionError, with g as a linear magnitude.
        const double w = g * (es * g + er) + ed;
        double r = kind == 1 ? w + a : std::asin(w / g) * kDegree + a;
        // Logs one sample per call, before the extra uncertainty is added. Nothing is logged if
        // the first point was skipped above.
        if (kind == 1 && i == 0) {
            qDebug().noquote() << "-------------------------------------------------";
            qDebug().noquote() << "freq:   " << f;
            qDebug().noquote() << "actual: " << g;
            qDebug().noquote() << "Ed:     " << ed;
            qDebug().noquote() << "Es:     " << es;
            qDebug().noquote() << "Er:     " << er;
            qDebug().noquote() << "A:      " << a;
            qDebug().noquote() << "result[ f ]: CalcReflectionErrorDB(): " << r;
        }

        double b = extra.valueAt(f);
        if (!std::isnan(b)) {
            // For kind 2 r is in degrees, so the linear figure is converted first: 0.005 at g =
            // 0.5 becomes asin(0.01), or 0.573 degrees. A b larger than g gives NaN.
            if (kind == 2)
                b = std::asin(b / g) * kDegree;
            r = std::sqrt(r * r + b * b);
        }
        result[i] = r;
    }
    return result;
}

} // namespace VNAMath
