/*
 * Stores the lines of one plot (frequency axis, limits, numbered series and turn-phase lines) and
 * derives marker results from them. New lines end in storeIfDifferent, which recomputes the
 * markers and raises the updated flag only when the numbers really differ; Get hands everything
 * out as one variant map and lowers the flag. The recomputation needs axis, limits and series 0
 * together. Lines may still arrive one by one, since an incomplete set just blanks the results
 * while the requested bands stay.
 */
#include "VNAPlot.h"

#include "VNAMath.h"
#include "VerdictRow.h"

#include <QDebug>

#include <cstring>
#include <limits>

namespace {

const QString kFreqL = QStringLiteral("freq_l");
const QString kFreqR = QStringLiteral("freq_r");
const QString kFrequency = QStringLiteral("frequency");
const QString kValue = QStringLiteral("value");
const QString kReference = QStringLiteral("reference");
const QString kError = QStringLiteral("error");
const QString kLimit = QStringLiteral("limit");
using VerdictRow::kHi;
using VerdictRow::kRef;
using VerdictRow::kLow;

QVariantMap resetRecord()
{
    // The -1 is a marker value: isOff reads it in freq_l as "nothing requested", hasResult reads
    // it in frequency as "nothing computed".
    return QVariantMap{{kFreqL, -1}, {kFreqR, -1}, {kFrequency, -1}, {kValue, -1},
                       {kReference, -1}, {kError, -1}, {kLimit, -1}};
}

bool isOff(const QVariantMap& marker)
{
    return marker.value(kFreqL).toDouble() == -1;
}

bool hasResult(const QVariantMap& marker)
{
    return marker.value(kFrequency) != QVariant(-1);
}

// Blanks the result of a marker; its band or requested frequency stays.
void blankResult(QVariantMap& marker)
{
    for (const QString& key : {kFrequency, kValue, kReference, kError, kLimit})
        marker[key] = -1;
}

// An entry that is not a number becomes 0 instead of being dropped, so the list keeps its length
// and stays aligned with the axis.
std::vector<double> numbers(const QVariantList& list)
{
    std::vector<double> values(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i)
        values[size_t(i)] = list.at(i).toDouble();
    return values;
}

// Keys become decimal strings, as QVariantMap needs. The map is then ordered as text, "10" before
// "2", so readers must go by key and not by position.
QVariantMap numberedMap(const QMap<int, std::vector<double>>& lists)
{
    QVariantMap result;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        result.insert(QString::number(it.key()), VNAMath::NumbersToVariantList(it.value()));
    return result;
}

QVariantMap numberedMap(const QMap<int, QVariantMap>& records)
{
    QVariantMap result;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        result.insert(QString::number(it.key()), it.value());
    return result;
}

// The axis of one marker pass.
struct Axis
{
    explicit Axis(const std::vector<double>& frequency)
        : values(frequency)
    {
        for (size_t i = 0; i + 1 < values.size(); ++i) {
            // Negated so that a NaN, which fails the comparison, counts as not ascending. Equal
            // neighbours are allowed.
            if (!(values[i] <= values[i + 1])) {
                ascending = false;
                break;
            }
        }
    }

    // A reference, not a copy: the axis, and each AxisLine built on it, must not outlive the
    // vectors they read.
    const std::vector<double>& values;
    bool ascending = true;
};

// One line read along the axis exactly as VNAMath::valueAtFrequency reads the point
// list pairsToVariant(axis, line): a line without one value per axis point has no
// points and reads as 0. On an ascending axis, queries that
// do not decrease (the points of one band) resume the segment search where the
// previous one ended, which finds the same segment as a search from the start.
class AxisLine
{
public:
    AxisLine(const Axis& axis, const std::vector<double>& line)
        : m_axis(axis)
        , m_values(line.size() == axis.values.size() ? &line : nullptr)
    {
    }

    double at(double f) const
    {
        int searchStart = 0;
        return lookUp(f, searchStart);
    }

    // The caller owns searchStart: it begins at 0 for each band, with a separate one for each
    // line. On an axis that is not ascending it is left untouched and the search starts from the
    // beginning each time.
    double atAscending(double f, int& searchStart) const
    {
        if (!m_axis.ascending)
            return at(f);
        return lookUp(f, searchStart);
    }

private:
    double lookUp(double f, int& searchStart) const
    {
        if (!m_values || m_values->empty())
            return 0.0;
        return VNAMath::gridValue(m_axis.values.data(), m_values->data(), int(m_values->size()), f,
                                  searchStart, VNAMath::EqualSegments::Skipped);
    }

    const Axis& m_axis;
    const std::vector<double>* m_values;
};

// The points of the axis inside [start, stop], as the index range [first, last): the
// lower edge is open when the axis starts below start; the walk ends at the first point
// above stop. Throws when axis and values differ in length.
void pointsInBand(double start, double stop, const std::vector<double>& axis, const std::vector<double>& values,
                  std::vector<int>& points)
{
    if (axis.size() != values.size())
        throw VNAMath::Exception(QStringLiteral("FindPointsInBand: Error length frequency or data."));
    points.clear();
    if (axis.empty())
        return;
    // On the axis 1, 2, 3, 4 the band [2, 3] gives only index 2, because the axis starts below 2
    // and that edge is then excluded. The band [1, 3] gives indexes 0, 1 and 2.
    const bool openStart = axis.front() < start;
    for (size_t i = 0; i < axis.size(); ++i) {
        const double f = axis[i];
        // The negated comparisons also skip a NaN frequency.
        if (openStart ? !(f > start) : !(f >= start))
            continue;
        if (f > stop)
            break;
        points.push_back(int(i));
    }
}

} // namespace

VNAPlot::VNAPlot()
{
    // Limits, series and markers get their entries up front, so Get reports the empty ones too and
    // the marker loops reach each valid marker number.
    limits.insert(kHi, Line());
    limits.insert(kRef, Line());
    limits.insert(kLow, Line());
    for (int i = 0; i < SeriesCount; ++i) {
        data.insert(i, Line());
        data_turn_ph_load.insert(i, Line());
        data_turn_ph_meas.insert(i, Line());
    }
    for (int i = 0; i < MarkerCount; ++i) {
        max_markers.insert(i, resetRecord());
        user_markers.insert(i, resetRecord());
    }
}

VNAPlot::~VNAPlot() = default;

QVariantMap VNAPlot::Get()
{
    // Reading counts as taking the update: the flag stays down until something changes again.
    updated = false;
    QVariantMap result;
    // The limits go out under numbers instead of names: 0 is kHi, 1 is kRef, 2 is kLow. A limit
    // stored under another name is not passed on.
    result.insert(QStringLiteral("limits"),
                  QVariantMap{{QStringLiteral("0"), VNAMath::NumbersToVariantList(limits.value(kHi))},
                              {QStringLiteral("1"), VNAMath::NumbersToVariantList(limits.value(kRef))},
                              {QStringLiteral("2"), VNAMath::NumbersToVariantList(limits.value(kLow))}});
    result.insert(QStringLiteral("data"), numberedMap(data));
    result.insert(QStringLiteral("data_turn_ph_load"), numberedMap(data_turn_ph_load));
    result.insert(QStringLiteral("data_turn_ph_meas"), numberedMap(data_turn_ph_meas));
    result.insert(QStringLiteral("freq"), VNAMath::NumbersToVariantList(frequency));
    result.insert(QStringLiteral("info"), descriptions.toStringList());
    result.insert(QStringLiteral("max_markers"), numberedMap(max_markers));
    result.insert(QStringLiteral("user_markers"), numberedMap(user_markers));
    return result;
}

void VNAPlot::Set(const QString& key, const QVariantMap& map)
{
    // The key chooses how the map is read: "frequency" takes the entry of the same name, "limit"
    // uses each entry's key as a limit name, and "plot" uses it as an index for setDataNumbers,
    // including -1 and -2. Other keys, and plot keys that are not whole numbers, are ignored.
    // Markers are recomputed after each changed line, not once at the end.
    if (key == QLatin1String("frequency"))
        setFrequency(map.value(QStringLiteral("frequency")).toList());
    if (key == QLatin1String("limit")) {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            setLimit(it.key(), it.value().toList());
    }
    if (key == QLatin1String("plot")) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            bool ok = false;
            const int index = it.key().toInt(&ok, 10);
            if (ok)
                setData(index, it.value().toList());
        }
    }
}

namespace {

// Bit for bit: a NaN gap equals the same gap.
bool sameNumbers(const std::vector<double>& a, const std::vector<double>& b)
{
    // The empty test keeps null data pointers away from memcmp. Comparing bits also makes 0.0 and
    // -0.0 differ, which costs no more than a recomputation.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The line under key, empty when there is none.
template <typename Key>
const std::vector<double>& lineAt(const QMap<Key, std::vector<double>>& lines, const Key& key)
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::vector<double> none;
    const auto it = lines.constFind(key);
    return it == lines.cend() ? none : it.value();
}

} // namespace

void VNAPlot::storeIfDifferent(Line& target, Line values)
{
    // Sending the same line again costs no marker pass and raises no update.
    if (sameNumbers(target, values))
        return;
    // Stored before the marker pass, because updateMarkers reads the lines from the members. The
    // flag goes up even when no marker changes, since the line itself is new.
    target = std::move(values);
    updateMarkers();
    updated = true;
}

void VNAPlot::setFrequency(const QVariantList& values)
{
    setFrequencyNumbers(numbers(values));
}

void VNAPlot::setLimit(const QString& name, const QVariantList& values)
{
    setLimitNumbers(name, numbers(values));
}

void VNAPlot::setData(int index, const QVariantList& values)
{
    setDataNumbers(index, numbers(values));
}

void VNAPlot::setFrequencyNumbers(std::vector<double> values)
{
    storeIfDifferent(frequency, std::move(values));
}

void VNAPlot::setLimitNumbers(const QString& name, std::vector<double> values)
{
    storeIfDifferent(limits[name], std::move(values));
}

void VNAPlot::setDataNumbers(int index, std::vector<double> values)
{
    // Indexes from 0 up are series, and a new one is created on demand. The negative ones address
    // the turn-phase lines of series 0: -1 the measured line, -2 the load line. Anything lower is
    // dropped.
    if (index >= 0)
        storeIfDifferent(data[index], std::move(values));
    else if (index == -1)
        storeIfDifferent(data_turn_ph_meas[0], std::move(values));
    else if (index == -2)
        storeIfDifferent(data_turn_ph_load[0], std::move(values));
}

bool VNAPlot::holdsFrequencyNumbers(const std::vector<double>& values) const
{
    return sameNumbers(frequency, values);
}

bool VNAPlot::holdsLimitNumbers(const QString& name, const std::vector<double>& values) const
{
    // The lookup adds no entry for an unknown name, which compares as an empty line; asking for
    // one with an empty list therefore answers true.
    return sameNumbers(lineAt(limits, name), values);
}

// The series setDataNumbers writes for index.
bool VNAPlot::holdsDataNumbers(int index, const std::vector<double>& values) const
{
    // These branches must stay in step with setDataNumbers; an index it drops is reported as not
    // held.
    if (index >= 0)
        return sameNumbers(lineAt(data, index), values);
    if (index == -1)
        return sameNumbers(lineAt(data_turn_ph_meas, 0), values);
    if (index == -2)
        return sameNumbers(lineAt(data_turn_ph_load, 0), values);
    return false;
}

void VNAPlot::setDataTurnPhLoad(int index, const QVariantList& values)
{
    storeIfDifferent(data_turn_ph_load[index], numbers(values));
}

void VNAPlot::setDataTurnPhMeas(int index, const QVariantList& values)
{
    storeIfDifferent(data_turn_ph_meas[index], numbers(values));
}

bool VNAPlot::isValidMarkerNumber(int number, const char* operation) const
{
    if (number >= 0 && number < MarkerCount)
        return true;
    qWarning().noquote() << QStringLiteral("VNAPlot: %1(): marker number %2 out of range 0..%3!")
                                .arg(QLatin1String(operation))
                                .arg(number)
                                .arg(MarkerCount - 1);
    return false;
}

bool VNAPlot::SetMarker(int number, double frequency_l, double frequency_r)
{
    if (!isValidMarkerNumber(number, "SetMarker"))
        return false;
    // Switches off the user marker of this number only; the band of the max marker with the same
    // number stays.
    if (frequency_l == -1) {
        user_markers[number] = resetRecord();
        updated = true;
        return true;
    }
    // The order of the two frequencies selects the kind of marker: 1 and 2 set the band of a max
    // marker, while 2 and 1, or 2 and 2, place a user marker at 2.
    if (frequency_r > frequency_l) {
        QVariantMap& marker = max_markers[number];
        marker[kFreqL] = frequency_l;
        marker[kFreqR] = frequency_r;
    } else {
        QVariantMap& marker = user_markers[number];
        marker[kFreqL] = frequency_l;
        qDebug() << "VNAPlot: SetMarker() Find user_markers: " << marker;
    }
    // The request is already stored, so if lines are still missing now, the next line that
    // completes the set computes the result.
    const bool changed = updateMarkers();
    // A pending data update must survive a marker move that changes nothing.
    updated = updated || changed;
    return changed;
}

// Fills a max marker from a point the caller has chosen, without searching the band. Mode 1
// compares the series with the kRef limit; any other mode takes the series as the error itself and
// the turn-phase lines as value and reference.
void VNAPlot::setMaxMarker(int number, int series, int point, double frequency, int mode)
{
    if (!isValidMarkerNumber(number, "setMaxMarker"))
        return;
    updated = true;
    QVariantMap& marker = max_markers[number];
    // Set before the checks below, so the marker counts as having a result even if a missing line
    // leaves its other fields as they were.
    marker[kFrequency] = frequency;

    // Static, so that the lambda can return a reference to it without capturing it.
    static const Line none;
    auto lineOf = [](const QMap<int, Line>& lines, int key) -> const Line& {
        const auto it = lines.constFind(key);
        return it == lines.cend() ? none : it.value();
    };
    const Line& values = lineOf(data, series);
    const Line& hi = limits[kHi];
    const Line& low = limits[kLow];
    const Line& ref = limits[kRef];
    const Line& meas = lineOf(data_turn_ph_meas, series);
    const Line& load = lineOf(data_turn_ph_load, series);
    // Tested for each line separately, since the stored lines may differ in length.
    auto holds = [point](const Line& list) { return point >= 0 && size_t(point) < list.size(); };
    if (!holds(values) || !holds(hi) || !holds(low))
        return;

    if (mode == 1) {
        if (!holds(ref))
            return;
        const double v = values[size_t(point)];
        const double r = ref[size_t(point)];
        const double error = v - r;
        marker[kError] = error;
        marker[kValue] = v;
        marker[kReference] = r;
        // The limit is given relative to the reference, like the error. With reference 10, a value
        // of 12 and a high limit of 13 give error 2 and limit 3; a value of 9 and a low limit of 8
        // give -1 and -2.
        marker[kLimit] = (error < 0 ? low[size_t(point)] : hi[size_t(point)]) - r;
    } else {
        if (!holds(meas) || !holds(load))
            return;
        const double error = values[size_t(point)];
        marker[kError] = error;
        marker[kValue] = meas[size_t(point)];
        marker[kReference] = load[size_t(point)];
        // The limits already apply to the error here, so no reference is subtracted.
        marker[kLimit] = error < 0 ? low[size_t(point)] : hi[size_t(point)];
    }
}

// Max markers keep their bands and fill again with the next data; user markers also lose their
// frequency and must be set anew.
void VNAPlot::resetMarkers()
{
    for (int i = 0; i < MarkerCount; ++i) {
        blankResult(max_markers[i]);
        user_markers[i] = resetRecord();
    }
}

void VNAPlot::resetSeries(int index)
{
    updated = true;
    // Here -1 means all numbered series, unlike in setDataNumbers, where it names the measured
    // turn-phase line. The turn-phase lines themselves are not cleared.
    if (index == -1) {
        for (auto it = data.begin(); it != data.end(); ++it)
            it.value().clear();
        resetMarkers();
        return;
    }
    auto it = data.find(index);
    if (it == data.end())
        return;
    // Tested before the line is cleared. A series that was already empty leaves the markers alone.
    if (!it.value().empty())
        resetMarkers();
    it.value().clear();
}

// The frequency axis, the turn-phase lines and the bands of the max markers survive.
void VNAPlot::clear()
{
    updated = true;
    limits[kLow].clear();
    limits[kRef].clear();
    limits[kHi].clear();
    for (auto it = data.begin(); it != data.end(); ++it)
        it.value().clear();
    resetMarkers();
}

// Reports a change only if some marker still had a result, so repeated passes over incomplete data
// stay quiet.
bool VNAPlot::blankMarkersWithResult()
{
    bool changed = false;
    for (QMap<int, QVariantMap>* markers : {&max_markers, &user_markers}) {
        for (auto it = markers->begin(); it != markers->end(); ++it) {
            if (hasResult(it.value())) {
                blankResult(it.value());
                changed = true;
            }
        }
    }
    return changed;
}

// Recomputes each active marker from series 0. If both turn-phase lines are filled, series 0 is
// itself the error; if both are empty, the error is taken against the kRef limit; one without the
// other counts as incomplete. Returns true when a marker was computed, even with the same numbers
// as before, or when a result was blanked.
bool VNAPlot::updateMarkers()
{
    const Line& measured = data_turn_ph_meas[0];
    const Line& load = data_turn_ph_load[0];
    if (measured.empty() != load.empty())
        return blankMarkersWithResult();
    const bool turnPhase = !measured.empty();

    const Line& series = data[0];
    const Line& hiLine = limits[kHi];
    const Line& lowLine = limits[kLow];
    const Line& refLine = limits[kRef];
    // The kRef limit is required only without turn-phase lines, because with them the reference of
    // the band search is 0.
    if (frequency.empty() || series.empty() || hiLine.empty() || lowLine.empty()
        || (!turnPhase && refLine.empty()))
        return blankMarkersWithResult();

    const Axis axis(frequency);
    const AxisLine hi(axis, hiLine);
    const AxisLine low(axis, lowLine);
    bool changed = false;

    std::vector<int> points;
    for (auto it = max_markers.begin(); it != max_markers.end(); ++it) {
        QVariantMap& marker = it.value();
        if (isOff(marker))
            continue;

        // Only an active band gets this far, so a series whose length differs from the axis throws
        // only then; user markers read such a line as 0.
        pointsInBand(marker.value(kFreqL).toDouble(), marker.value(kFreqR).toDouble(), frequency, series, points);
        const int count = int(points.size());
        if (count == 0) {
            // A band off the axis has no worst point: blank it and go on with the others.
            if (hasResult(marker)) {
                blankResult(marker);
                changed = true;
            }
            continue;
        }

        QVector<double> reference(count, 0.0);
        if (!turnPhase) {
            // gridValue receives a single length for both arrays, so they must be equally long.
            if (frequency.size() != refLine.size()) {
                throw VNAMath::Exception(QStringLiteral("VecotForNewFreq: Error length: base_freq = %1; base_data = %2.")
                                             .arg(frequency.size())
                                             .arg(refLine.size()));
            }
            int searchStart = 0;
            for (int k = 0; k < count; ++k)
                reference[k] = VNAMath::gridValue(frequency.data(), refLine.data(), int(frequency.size()),
                                                  frequency[size_t(points[size_t(k)])], searchStart,
                                                  VNAMath::EqualSegments::Tried);
        }

        int best = 0;
        // The lowest finite value, so that an ordinary margin beats it however far inside the
        // limits the point lies.
        double bestMargin = -std::numeric_limits<double>::max();
        double bestHi = 0.0;
        double bestLow = 0.0;
        // Each line needs its own search position, and both restart with every marker because the
        // next band may begin at a lower frequency.
        int hiStart = 0;
        int lowStart = 0;
        // Finds the point nearest to its limit or furthest beyond it, not the one with the largest
        // error. With reference 10 and limits 8 and 13, the values 12 and 8.5 have margins -1 and
        // -0.5, so 8.5 is chosen although it lies closer to the reference.
        for (int k = 0; k < count; ++k) {
            const double f = frequency[size_t(points[size_t(k)])];
            const double v = series[size_t(points[size_t(k)])];
            const double hiK = hi.atAscending(f, hiStart);
            const double lowK = low.atAscending(f, lowStart);
            // Positive outside the limits, negative inside.
            const double margin = v > reference[k] ? v - hiK : lowK - v;
            // The first point is the fallback: if all margins are NaN, best stays 0 and these
            // limits belong to it.
            if (k == 0) {
                bestHi = hiK;
                bestLow = lowK;
            }
            // Of equal margins the first wins; a NaN margin never does.
            if (margin > bestMargin) {
                bestMargin = margin;
                best = k;
                bestHi = hiK;
                bestLow = lowK;
            }
        }

        const double f = frequency[size_t(points[size_t(best)])];
        const double value = series[size_t(points[size_t(best)])];
        const double r = reference[best];
        const double error = value - r;
        marker[kFrequency] = f;
        marker[kError] = error;
        // With turn-phase lines, value and reference are read from those two lines at the chosen
        // frequency, while the error remains the value of series 0.
        if (turnPhase) {
            marker[kValue] = AxisLine(axis, measured).at(f);
            marker[kReference] = AxisLine(axis, load).at(f);
            marker[kLimit] = error < 0 ? bestLow : bestHi;
        } else {
            marker[kValue] = value;
            marker[kReference] = r;
            marker[kLimit] = (error < 0 ? bestLow : bestHi) - r;
        }
        changed = true;
    }

    // The axis cannot be empty here, since the check at the top has already returned in that case.
    const double first = axis.values.front();
    const double last = axis.values.back();
    // Lines that the current mode does not use may be empty; AxisLine accepts that and they are
    // not read below.
    const AxisLine seriesLine(axis, series);
    const AxisLine refAxisLine(axis, refLine);
    const AxisLine measuredLine(axis, measured);
    const AxisLine loadLine(axis, load);
    for (auto it = user_markers.begin(); it != user_markers.end(); ++it) {
        QVariantMap& marker = it.value();
        if (isOff(marker))
            continue;
        double f = marker.value(kFreqL).toDouble();
        // Requests outside the axis move to its nearest end: on an axis from 1 to 5, a marker at 7
        // is read at 5. Only the local f changes; freq_l keeps 7, so a longer axis later brings
        // the marker back to the requested place.
        if (f > last)
            f = last;
        if (f < first)
            f = first;
        const double value = turnPhase ? measuredLine.at(f) : seriesLine.at(f);
        const double reference = turnPhase ? loadLine.at(f) : refAxisLine.at(f);
        // Unlike for max markers, the error is value minus reference in both modes. With
        // turn-phase lines, series 0 only decides by its sign which limit applies.
        const double error = value - reference;
        double limit;
        if (turnPhase)
            limit = seriesLine.at(f) >= 0 ? hi.at(f) : low.at(f);
        else
            limit = (error < 0 ? low.at(f) : hi.at(f)) - reference;
        marker[kFrequency] = f;
        marker[kValue] = value;
        marker[kReference] = reference;
        marker[kError] = error;
        marker[kLimit] = limit;
        changed = true;
    }
    return changed;
}

// Lists the filled series among 0 to 9 with eight decimals, then the filled limits with three. The
// axis, the turn-phase lines and the markers are not included.
std::string VNAPlot::debugString()
{
    QString text;
    for (int i = 0; i < 10; ++i) {
        // value() returns an empty line for a missing number without adding it to the map.
        const Line values = data.value(i);
        if (values.empty())
            continue;
        text += QStringLiteral("\n data[ %1 ]: ").arg(i);
        for (double v : values)
            text += QString::number(v, 'f', 8) + QStringLiteral(", ");
    }
    const std::pair<QString, QString> lines[] = {{kHi, QStringLiteral("\n hi_limit: ")},
                                                 {kRef, QStringLiteral("\n ref_limit: ")},
                                                 {kLow, QStringLiteral("\n low_limit: ")}};
    for (const auto& line : lines) {
        const Line values = limits.value(line.first);
        if (values.empty())
            continue;
        text += line.second;
        for (double v : values)
            text += QString::number(v, 'f', 3) + QStringLiteral(", ");
    }
    return text.toStdString();
}
