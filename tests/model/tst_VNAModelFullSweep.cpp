// The accuracy measurement (with and without the uncorrected terms) of a four-port analyzer
// at 16,001 points, against what the model published for the same inputs when the golden
// file was written: every series, line and marker of every plot and every verdict row.
//
// Long number lists are kept in the golden file as a digest (length, counts of NaN and
// infinities, sums, a position-weighted sum, extremes) and every 97th value; everything
// else is kept as it is. Run with TESSARA_WRITE_GOLDEN=1 to write the file again, only
// when a change of the results is intended.

#include "GoldenData.h"
#include "ModelRecorder.h"
#include "VNAModel.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

const QString kGoldenFile = QStringLiteral("full_sweep_golden.json");
// 16,000 steps, so the last index is 16000, as in kEdges. The span of 8.49e9 gives a step of
// exactly 530625, which doubles hold without rounding.
constexpr int kPoints = 16001;
// Number lists of this length or more become a digest; shorter ones are kept value by value.
constexpr int kLongList = 64;
// For 16,001 values this picks the indexes 0, 97 .. 15908 and, by the extra rule in digest, the
// last one: 166 samples.
constexpr int kSampleStep = 97;

// A small generator with a fixed sequence on every platform.
class SplitMix
{
public:
    // The seed alone fixes the sequence, so a value depends on how many draws were made before it.
    explicit SplitMix(std::uint64_t seed) : m_state(seed) {}
    // Uniform in [0, 1).
    double next()
    {
        // Unsigned 64-bit arithmetic wraps by the rules of the language, which makes the sequence
        // the same everywhere. The distributions of the standard library are not specified that
        // closely.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // The top 53 bits are scaled by 2^-53, so the double is exact and the largest result is 1
        // - 2^-53, still below 1.
        return double(z >> 11) * (1.0 / 9007199254740992.0);
    }
    double between(double a, double b) { return a + (b - a) * next(); }

private:
    std::uint64_t m_state;
};

const double kF0 = 1.0e7;
const double kF1 = 8.5e9;
double frequencyAt(int i)
{
    // Computed from the index and not summed up step by step, so that band edges and sweep get the
    // identical double for the same grid point.
    return kF0 + i * ((kF1 - kF0) / (kPoints - 1));
}

QVariantList frequencies()
{
    QVariantList list;
    list.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        list.append(frequencyAt(i));
    return list;
}

// An interleaved complex trace of magnitude about `scale` on a wandering phase.
QVariantList trace(SplitMix& random, double scale, double spread)
{
    // Real parts are at the even indexes and imaginary parts at the odd ones, 32,002 values for
    // 16,001 points. With scale 0.012 and spread 0.6 the magnitude stays between 0.0048 and
    // 0.0192.
    QVariantList list;
    list.reserve(2 * kPoints);
    double phase = random.between(-3.0, 3.0);
    for (int i = 0; i < kPoints; ++i) {
        // The phase moves by at most 0.05 rad from point to point, so the trace turns smoothly. It
        // is drawn before the magnitude; swapping the two draws would change the golden results.
        phase += random.between(-0.05, 0.05);
        const double magnitude = scale * (1.0 + spread * random.between(-1.0, 1.0));
        list.append(magnitude * std::cos(phase));
        list.append(magnitude * std::sin(phase));
    }
    return list;
}

// The base trace disturbed by a small complex error.
QVariantList disturbed(SplitMix& random, const QVariantList& base, double error)
{
    // base stays as it was, since the copy detaches on the first write. Real and imaginary parts
    // are shifted separately, each by at most error, so a point moves by at most error times the
    // square root of 2: about 0.0021 for 1.5e-3.
    QVariantList list = base;
    for (int i = 0; i < list.size(); ++i)
        list[i] = list.at(i).toDouble() + error * random.between(-1.0, 1.0);
    return list;
}

QVariantList values(int n, double first, double step)
{
    // The first value counts towards n: 101 values from 0 in steps of 0.01 end at 1, but 100
    // values from -40 in steps of 0.4 end at -0.4.
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list.append(first + i * step);
    return list;
}

QVariant row(std::initializer_list<double> cells)
{
    // The list is returned as a QVariant for a reason: appending a QVariantList to another adds
    // its cells one by one, while a QVariant goes in as one nested row.
    QVariantList list;
    for (double c : cells)
        list.append(c);
    return list;
}

// Band edges on grid points, so that edges fall exactly on measured frequencies, and one
// band beyond the sweep.
const int kEdges[] = {0, 4000, 9000, 16000};
QVariantList bandRows()
{
    // Three bands between neighbouring edges, 0 .. 4000, 4000 .. 9000 and 9000 .. 16000, and then
    // the one beyond make four rows. A shared edge is both the stop of one band and the start of
    // the next.
    QVariantList rows;
    for (int b = 0; b + 1 < int(std::size(kEdges)); ++b)
        rows.append(row({frequencyAt(kEdges[b]), frequencyAt(kEdges[b + 1])}));
    rows.append(row({kF1 + 1.0e6, kF1 + 2.0e8}));
    return rows;
}

// Limit points [[start, limit], [stop, limit]] per band, the limit rising from band to band.
QVariantList limitPairs(double first, double step)
{
    // limitPairs(-46, 2) gives the four bands -46, -44, -42 and -40, eight points in all. At a
    // shared edge the same frequency occurs twice with two limits, so the line jumps there.
    QVariantList points;
    const QVariantList rows = bandRows();
    for (int b = 0; b < rows.size(); ++b) {
        const QVariantList edges = rows.at(b).toList();
        points.append(row({edges.at(0).toDouble(), first + b * step}));
        points.append(row({edges.at(1).toDouble(), first + b * step}));
    }
    return points;
}

// Limit points that slope across the sweep.
QVariantList slopedLimit(SplitMix& random, double low, double high)
{
    // Nine points on the grid indexes 0, 2000 .. 16000, each with its own draw, so the line bends
    // exactly at measured frequencies.
    QVariantList points;
    for (int k = 0; k <= 8; ++k)
        points.append(row({kF0 + k * (kF1 - kF0) / 8, random.between(low, high)}));
    return points;
}

// Must equal the number of rows bandRows returns: the pushed band counts, the per-band arrays and
// the plot names are made from it.
const int kBands = 4;
const QStringList kBandPlots{"reflection_accuracy_linear_%1", "reflection_accuracy_dB_%1", "reflection_phase_degrees_%1",
                             "S21_transmission_accuracy_%1", "S21_transmission_phase_%1"};
// The first three are the uncorrected terms. oneShortTraceSpoilsOnlyItsOwnResults goes by
// positions in this list, so a new name belongs at the end.
const QStringList kPlots{"directivity",          "source_match",          "load_match",
                         "residual_directivity", "residual_source_match", "residual_load_match",
                         "residual_reflection_tracking", "residual_transmission_tracking"};

QStringList viewers()
{
    // Eight plots, five for each of four bands and the table make 29 names. fill registers them
    // and published reads them back, so a plot left out here is neither asked for nor compared.
    QStringList names = kPlots;
    for (int b = 0; b < kBands; ++b) {
        for (const QString& plot : kBandPlots)
            names << plot.arg(b);
    }
    return names << QStringLiteral("main_result");
}

// Every verdict row the computations publish.
QStringList resultRows()
{
    // Eight prefixes with the numbers 0 to 4, one number more than there are bands: the table asks
    // for 40 names.
    QStringList rows;
    for (int b = 0; b < 5; ++b) {
        for (const char* prefix : {"result_ED", "result_ES", "result_EL", "result_RP_ED", "result_RP_ES", "result_RP_EL",
                                   "result_RP_RT", "result_RP_TT"})
            rows << QLatin1String(prefix) + QString::number(b);
    }
    return rows;
}

// The page's arrays, each passed through `change` before it is pushed.
using Change = std::function<void(const QString& key, QVariantList& values)>;

// Registers an observer for each viewer, then generates one full set of inputs and pushes it. The
// generator is made here from a fixed seed plus the type, so the same type gets the same numbers
// on each call. New random arrays should be drawn after the existing ones, or the values that
// follow them shift and the golden results no longer apply.
void fill(ModelPage& page, int type, const Change& change = {})
{
    SplitMix random(20261217u + type);
    VNAModel& model = page.model;
    model.Init(type);
    for (const QString& name : viewers()) {
        if (name == QLatin1String("main_result"))
            model.RegObserver(VNAModel::TableResult, QStringLiteral("table"), name, {{"string_res", resultRows()}});
        else
            model.RegObserver(VNAModel::PLOT, QStringLiteral("plot"), name);
    }

    Arrays arrays;
    arrays << qMakePair(QStringLiteral("frequency"), frequencies());
    arrays << qMakePair(QStringLiteral("count_params"), QVariantList{4});
    arrays << qMakePair(QStringLiteral("count_ports"), QVariantList{4});
    arrays << qMakePair(QStringLiteral("fReference"), QVariantList{true});
    arrays << qMakePair(QStringLiteral("lim_directivity"), limitPairs(-46, 2));
    arrays << qMakePair(QStringLiteral("lim_source_match"), limitPairs(-40, 1.5));
    arrays << qMakePair(QStringLiteral("lim_load_match"), limitPairs(-40, 1.5));
    for (const char* port : {"f1", "r1", "f2", "r2"}) {
        for (const char* term : {"ED", "ES", "EL", "ER"}) {
            // ER is told by its second letter and lies near 0.9. The other terms range from 0.0048
            // to 0.0192, which is about -46.4 to -34.3 in dB and so falls on both sides of the
            // limits pushed above.
            const bool tracking = term[1] == 'R';
            arrays << qMakePair(QLatin1String(term) + QLatin1String(port),
                                trace(random, tracking ? 0.9 : 0.012, tracking ? 0.02 : 0.6));
        }
    }

    // Two calibrations of each port pair: sets 2 and 4 are sets 1 and 3 disturbed.
    for (const char* pair : {"1", "3"}) {
        // Set 1 is compared with 2 and set 3 with 4, so EDF1 and EDF2 differ by the disturbance
        // alone.
        const QString compared = QString::number(QByteArray(pair).toInt() + 1);
        for (const char* direction : {"F", "R"}) {
            for (const char* term : {"ED", "ES", "EL", "ER", "ET"}) {
                const bool tracking = term[1] == 'R' || term[1] == 'T';
                const QString name = QLatin1String(term) + QLatin1String(direction);
                const QVariantList base = trace(random, tracking ? 0.95 : 0.02, tracking ? 0.01 : 0.5);
                arrays << qMakePair(name + QLatin1String(pair), base);
                arrays << qMakePair(name + compared, disturbed(random, base, tracking ? 4e-3 : 1.5e-3));
            }
        }
    }

    // The four arrays here run in step by j: residuals[3] is reflection_tracking, terms[3] is er,
    // and its limits are drawn from 0.02 .. 0.08. From j = 3 on the limits are small positive
    // numbers; before that they are negative, from -50 to -36.
    const char* residuals[] = {"directivity", "source_match", "load_match", "reflection_tracking",
                               "transmission_tracking"};
    const char* terms[] = {"ed", "es", "el", "er", "et"};
    const double low[] = {-50, -44, -44, 0.02, 0.03};
    const double high[] = {-40, -36, -36, 0.08, 0.12};
    for (int j = 0; j < 5; ++j) {
        const bool tracking = j >= 3;
        arrays << qMakePair(QStringLiteral("lim_residual_") + QLatin1String(residuals[j]),
                            slopedLimit(random, low[j], high[j]));
        // The kit's floor over the middle of the sweep, and the kit's correction over its
        // upper part.
        arrays << qMakePair(QStringLiteral("cal_kit_") + QLatin1String(terms[j]),
                            QVariantList{row({frequencyAt(3000), frequencyAt(7000), tracking ? 0.05 : 45.0})});
        // The two rows overlap: points from index 12000 on lie in both, those from 9000 to 11999
        // in the first only.
        arrays << qMakePair(QStringLiteral("c_lim_residual_") + QLatin1String(residuals[j]),
                            QVariantList{row({frequencyAt(9000), kF1, tracking ? -0.03 : 50.0}),
                                         row({frequencyAt(12000), kF1, tracking ? -0.02 : 48.0})});
    }

    arrays << qMakePair(QStringLiteral("bands_reflection"), bandRows());
    arrays << qMakePair(QStringLiteral("bands_transmission"), bandRows());
    arrays << qMakePair(QStringLiteral("reflection_count_bands"), QVariantList{kBands});
    arrays << qMakePair(QStringLiteral("transmission_count_bands"), QVariantList{kBands});
    // A flat list of start, stop and value triples, not nested rows. The two meet at index 8000,
    // inside the band 4000 .. 9000, so that band has points at -10 and at -5.
    arrays << qMakePair(QStringLiteral("calibration_power_bands"),
                        QVariantList{kF0, frequencyAt(8000), -10.0, frequencyAt(8000), kF1, -5.0});
    for (int b = 0; b < kBands; ++b) {
        const QString band = QStringLiteral("band_%1_").arg(b);
        // The coefficients grow with b, here from 0.01 to 0.016, so a band that read its
        // neighbour's array would give another result. The band beyond the sweep gets its arrays
        // as well.
        arrays << qMakePair(band + "k_reflection_Ed", QVariantList{0.01 + 0.002 * b});
        arrays << qMakePair(band + "k_reflection_Es", QVariantList{0.02 + 0.003 * b});
        arrays << qMakePair(band + "k_reflection_Er", QVariantList{0.01 + 0.001 * b});
        arrays << qMakePair(band + "reflection_S11_linear", values(101, 0.0, 0.01));
        arrays << qMakePair(band + "reflection_S11_log", values(100, -40.0, 0.4));
        arrays << qMakePair(band + "k_transmission_Et", QVariantList{0.01 + 0.001 * b});
        arrays << qMakePair(band + "transmission_S21_log", values(100, -60.0, 0.6));
        arrays << qMakePair(band + "transmission_ifbw", QVariantList{100 * (b + 1)});
        arrays << qMakePair(band + "phase_transmission", QVariantList{0.5});
        arrays << qMakePair(band + "k_transmission_Ex", QVariantList{-110 + b});
        // These values lie 5 below k_transmission_Ex of the same band, so it makes a difference
        // which of the two a result is based on.
        for (const char* s : {"S21", "S12", "S43", "S34"})
            arrays << qMakePair(band + "k_transmission_Ex_" + QLatin1String(s) + "_meas", QVariantList{-115 + b});
    }
    // Runs after the random values are drawn, so changing one array leaves the others as they
    // were. The test is needed because calling an empty std::function throws.
    if (change) {
        for (auto& a : arrays)
            change(a.first, a.second);
    }
    page.push(arrays);
}

// ---- The golden form of published values ----------------------------------------------

QJsonValue number(double x)
{
    // JSON has neither NaN nor infinity, so they become null and the strings inf and -inf.
    // sameNumber reads them back through goldenNumber.
    if (std::isnan(x))
        return QJsonValue::Null;
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return x;
}

bool isNumberList(const QVariantList& list)
{
    // A boolean, a text or a nested list makes the answer false. An empty list passes as numbers,
    // but goldenForm asks for the length first.
    for (const QVariant& v : list) {
        if (v.type() != QVariant::Double && v.type() != QVariant::Int && v.type() != QVariant::LongLong)
            return false;
    }
    return true;
}

QJsonObject digest(const QVariantList& list)
{
    // moment weights a value by its place, which the plain sums do not see: the list 1, 2 gives
    // 1·0.5 + 2·1 = 2.5, and 2, 1 gives 2.
    double sum = 0, magnitude = 0, squares = 0, moment = 0;
    // With no finite value in the list both keep their starting infinities, and min is written as
    // inf, max as -inf.
    double least = std::numeric_limits<double>::infinity(), most = -least;
    int nans = 0, infinities = 0;
    QJsonArray samples;
    for (int i = 0; i < list.size(); ++i) {
        const double x = list.at(i).toDouble();
        // Sampled before the NaN check, so a sample can be null. The last value is taken whatever
        // its index.
        if (i % kSampleStep == 0 || i == list.size() - 1)
            samples.append(number(x));
        if (std::isnan(x)) {
            // Counted but kept out of the sums, since a single NaN would turn them into NaN and
            // hide changes in the other values.
            ++nans;
            continue;
        }
        if (std::isinf(x)) {
            ++infinities;
            continue;
        }
        sum += x;
        magnitude += std::abs(x);
        squares += x * x;
        moment += x * double(i + 1) / list.size();
        least = std::min(least, x);
        most = std::max(most, x);
    }
    return {{"n", list.size()},      {"nan", nans},          {"inf", infinities}, {"sum", sum},
            {"abs", magnitude},      {"squares", squares},   {"moment", moment},  {"min", number(least)},
            {"max", number(most)},   {"samples", samples}};
}

QJsonValue goldenForm(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Map: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), goldenForm(it.value()));
        return object;
    }
    case QVariant::List: {
        const QVariantList list = value.toList();
        // The digest gets a key of its own, because difference recognises it by a path ending in
        // .digest. A long list with anything but numbers in it is written out in full.
        if (list.size() >= kLongList && isNumberList(list))
            return QJsonObject{{"digest", digest(list)}};
        QJsonArray array;
        for (const QVariant& v : list)
            array.append(goldenForm(v));
        return array;
    }
    case QVariant::Double:
    case QVariant::Int:
    case QVariant::LongLong:
        // Integers and doubles take one form, so a result that changes from 3 to 3.0 is no
        // difference.
        return number(value.toDouble());
    case QVariant::Bool:
        return value.toBool();
    case QVariant::Invalid:
        // An invalid QVariant and a NaN both end up as null and are not told apart.
        return QJsonValue::Null;
    default:
        // The type name is kept with the text, so the same text from another type shows as a
        // difference.
        return QStringLiteral("%1:%2").arg(QLatin1String(value.typeName()), value.toString());
    }
}

// What the model publishes after `runs` computations of the same inputs: a run after the
// first computes into the storage the one before let go of.
QJsonObject published(int type, int runs = 1, const Change& change = {})
{
    ModelPage page;
    fill(page, type, change);
    // fill counts as the first run, so runs = 3 adds two updates.
    for (int run = 1; run < runs; ++run)
        page.model.Update(true);
    QJsonObject result;
    for (const QString& name : viewers())
        result.insert(name, goldenForm(page.model.GetNewData(name)));
    // Errors are part of the result and thus of the golden file: one that appears or vanishes is a
    // difference like any other.
    QJsonArray errors;
    for (const QString& event : page.recorder.events) {
        if (event.startsWith(QLatin1String("error ")))
            errors.append(event);
    }
    result.insert(QStringLiteral("errors"), errors);
    return result;
}

bool sameNumber(const QJsonValue& a, const QJsonValue& b, double tolerance)
{
    return same(goldenNumber(a), goldenNumber(b), tolerance);
}

// The first difference of actual from expected under path; empty when there is none.
QString difference(const QString& path, const QJsonValue& actual, const QJsonValue& expected)
{
    // null and the infinity strings count as numbers, so a NaN where 1.5 is expected is reported
    // with both values and not as a different kind.
    const auto numeric = [](const QJsonValue& v) {
        return v.isDouble() || v.isNull() || v == QJsonValue(QStringLiteral("inf"))
            || v == QJsonValue(QStringLiteral("-inf"));
    };
    if (numeric(actual) && numeric(expected)) {
        return sameNumber(actual, expected, 1e-12) ? QString()
                                                   : QStringLiteral("%1: %2, expected %3")
                                                         .arg(path)
                                                         .arg(goldenNumber(actual), 0, 'g', 17)
                                                         .arg(goldenNumber(expected), 0, 'g', 17);
    }
    // Past this point both sides have the same type, which the branches below rely on when they
    // convert both.
    if (actual.type() != expected.type())
        return QStringLiteral("%1: a different kind of value").arg(path);
    if (actual.isArray()) {
        const QJsonArray a = actual.toArray(), e = expected.toArray();
        if (a.size() != e.size())
            return QStringLiteral("%1: %2 elements, expected %3").arg(path).arg(a.size()).arg(e.size());
        for (int i = 0; i < a.size(); ++i) {
            // The path grows by the index at each level, so the message leads to the place, and
            // the first difference ends the search.
            const QString d = difference(path + QStringLiteral("[%1]").arg(i), a.at(i), e.at(i));
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    if (actual.isObject()) {
        const QJsonObject a = actual.toObject(), e = expected.toObject();
        // Unequal key sets end here, so the lookups below find each key on both sides.
        if (a.keys() != e.keys())
            return QStringLiteral("%1: keys %2, expected %3")
                .arg(path, a.keys().join(QLatin1Char(',')), e.keys().join(QLatin1Char(',')));
        // Sums over 16,001 values may move in their last digits when the order of the
        // arithmetic changes: they are compared relative to the sum of the magnitudes.
        if (path.endsWith(QLatin1String(".digest"))) {
            // A sum of magnitudes of 16,000 allows a deviation of 1.6e-7. Measured against the sum
            // itself, values that cancel to nearly 0 would leave almost no room; the floor of 1
            // does the same for lists of tiny values.
            const double scale = std::max(1.0, e.value(QStringLiteral("abs")).toDouble());
            for (const char* key : {"sum", "moment", "abs"}) {
                if (std::abs(a.value(QLatin1String(key)).toDouble() - e.value(QLatin1String(key)).toDouble())
                    > 1e-11 * scale)
                    return QStringLiteral("%1.%2: %3, expected %4")
                        .arg(path, QLatin1String(key))
                        .arg(a.value(QLatin1String(key)).toDouble(), 0, 'g', 17)
                        .arg(e.value(QLatin1String(key)).toDouble(), 0, 'g', 17);
            }
            // The squares have a size of their own, so they are compared relative to themselves
            // and not to the sum of the magnitudes.
            const double squares = std::max(1.0, e.value(QStringLiteral("squares")).toDouble());
            if (std::abs(a.value(QStringLiteral("squares")).toDouble() - e.value(QStringLiteral("squares")).toDouble())
                > 1e-11 * squares)
                return QStringLiteral("%1.squares differ").arg(path);
            // None of these depends on the order of summation, so they go through the strict
            // comparison. Their paths end in .samples and the like, no longer in .digest, so this
            // branch is not entered again.
            for (const char* key : {"n", "nan", "inf", "min", "max", "samples"}) {
                const QString d = difference(path + QLatin1Char('.') + QLatin1String(key), a.value(QLatin1String(key)),
                                             e.value(QLatin1String(key)));
                if (!d.isEmpty())
                    return d;
            }
            return QString();
        }
        for (const QString& key : e.keys()) {
            const QString d = difference(path + QLatin1Char('.') + key, a.value(key), e.value(key));
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    return actual == expected ? QString() : QStringLiteral("%1: %2, expected %3").arg(path, actual.toVariant().toString(), expected.toVariant().toString());
}

} // namespace

// Both sides of the comparison come from published: once when the golden file is written and again
// in the test, so they have the same form.
class tst_VNAModelFullSweep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls this slot before the tests. The presence of the variable decides, not its
        // value: setting it to 0 writes the file too.
        if (!qEnvironmentVariableIsSet("TESSARA_WRITE_GOLDEN"))
            return;
        QJsonObject file;
        // The entries are named by the number of the enum value, and resultsAsPublishedBefore
        // looks them up that way. Renumbering the enum would leave it without its entry.
        for (int type : {VNAModel::AccuracyMeasurement, VNAModel::AccuracyMeasurementNoUncorrected})
            file.insert(QString::number(type), published(type));
        QFile out(QStringLiteral(TESSARA_TEST_DATA_DIR "/") + kGoldenFile);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(file).toJson(QJsonDocument::Compact));
    }

    void resultsAsPublishedBefore_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("runs");
        QTest::newRow("accuracy measurement") << int(VNAModel::AccuracyMeasurement) << 1;
        QTest::newRow("accuracy measurement without uncorrected terms")
            << int(VNAModel::AccuracyMeasurementNoUncorrected) << 1;
        // Three runs are held against the golden values of a single one, so anything an earlier
        // run leaves behind in reused storage would show.
        QTest::newRow("accuracy measurement computed three times") << int(VNAModel::AccuracyMeasurement) << 3;
    }

    void resultsAsPublishedBefore()
    {
        QFETCH(int, type);
        QFETCH(int, runs);
        const QJsonObject expected = golden(kGoldenFile).value(QString::number(type)).toObject();
        // An absent entry reads as an empty object; this names the cause before a long comparison
        // reports missing keys.
        QVERIFY2(!expected.isEmpty(), "golden file missing");
        const QJsonObject actual = published(type, runs);
        // The inputs reach every kind of result: series, lines, verdict rows.
        QVERIFY(!actual.value(QStringLiteral("main_result")).toObject().isEmpty());
        const QString d = difference(QString::number(type), actual, expected);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // One uncorrected term a point short fails its own computation and the verdicts that
    // read it; the residual and accuracy results of the same update are those of the
    // update with the term whole.
    void oneShortTraceSpoilsOnlyItsOwnResults()
    {
        const QJsonObject whole = published(VNAModel::AccuracyMeasurement);
        const QJsonObject spoilt
            = published(VNAModel::AccuracyMeasurement, 1, [](const QString& key, QVariantList& values) {
                  // Two values are one complex point, so EDf1 has 32,000 values in place of 32,002
                  // while the other arrays stay identical.
                  if (key == QLatin1String("EDf1"))
                      values = values.mid(0, values.size() - 2);
              });

        const QJsonArray errors = spoilt.value(QStringLiteral("errors")).toArray();
        // Exactly one error here and none in the whole update, so it stems from the short trace.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).toString().contains(QLatin1String("Error length")), qPrintable(errors.at(0).toString()));
        QVERIFY(whole.value(QStringLiteral("errors")).toArray().isEmpty());

        for (const QString& name : viewers()) {
            if (name == QLatin1String("main_result") || kPlots.indexOf(name) < 3)
                continue;
            const QString d = difference(name, spoilt.value(name), whole.value(name));
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
        const QJsonObject rows = spoilt.value(QStringLiteral("main_result")).toObject();
        const QJsonObject wholeRows = whole.value(QStringLiteral("main_result")).toObject();
        int compared = 0;
        for (const QString& key : wholeRows.keys()) {
            // result_ED, result_ES and result_EL are left out, because these verdicts read the
            // uncorrected terms.
            if (!key.startsWith(QLatin1String("result_RP_")))
                continue;
            ++compared;
            // A row missing from the spoilt update reads as an undefined value, which difference
            // reports as a different kind.
            const QString d = difference(key, rows.value(key), wholeRows.value(key));
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
        // Without a matching row the loop would have compared nothing and passed.
        QVERIFY(compared > 0);
        // The uncorrected terms and their verdicts show nothing of the spoilt update.
        QVERIFY(spoilt.value(QStringLiteral("directivity")) != whole.value(QStringLiteral("directivity")));
    }
};

QTEST_APPLESS_MAIN(tst_VNAModelFullSweep)
#include "tst_VNAModelFullSweep.moc"
