// The residual (effective) error terms of a two-port calibration compared with a base
// calibration, their limit lines, and their verdicts per band (test types 4 and 5).

#include "VNAModel.h"

#include "HandOver.h"
#include "PointRanges.h"
#include "VNAMath.h"
#include "VerdictRow.h"

#include <QDebug>

namespace {

const QString kMainResult = QStringLiteral("main_result");
const QString kFrequency = QStringLiteral("frequency");

// One residual quantity and the names of its limits in the store.
struct Quantity
{
    QString term;  // "ed", ... as in the base limit and the floor bands
    QString stem;  // "residual_directivity", ...: the plot and the stem of the limit names
    bool tracking; // tracking limits are positive dB figures with a lower line

    QString plot() const { return stem; }
    QString limit() const { return QStringLiteral("lim_") + stem; }
    QString baseLimit() const { return term + QStringLiteral("_base_lim"); }
    QString floorBands() const { return QStringLiteral("cal_kit_") + term; }
    QString correctionBands() const { return QStringLiteral("c_lim_") + stem; }
    QString correctedLimit() const { return QStringLiteral("new_lim_") + stem; }
    QString lowLimit() const { return QStringLiteral("lo_lim_") + stem; }
    QString lowCorrectedLimit() const { return QStringLiteral("lo_new_lim_") + stem; }
};

enum { Directivity, SourceMatch, LoadMatch, ReflectionTracking, TransmissionTracking, QuantityCount };

const Quantity quantities[QuantityCount] = {
    {QStringLiteral("ed"), QStringLiteral("residual_directivity"), false},
    {QStringLiteral("es"), QStringLiteral("residual_source_match"), false},
    {QStringLiteral("el"), QStringLiteral("residual_load_match"), false},
    {QStringLiteral("er"), QStringLiteral("residual_reflection_tracking"), true},
    {QStringLiteral("et"), QStringLiteral("residual_transmission_tracking"), true},
};

// The residual of port p (from 1) in the store: term ("eED", ...), the direction letter
// (F for the odd port of a pair, R for the even one), the pair number from the second pair
// on, and "_abs" for the tracking quantities.
QString residualKey(int quantity, int port)
{
    static const char* const terms[QuantityCount] = {"eED", "eES", "eEL", "eER", "eET"};
    const int pair = (port - 1) / 2;
    QString key = QLatin1String(terms[quantity]) + (port % 2 == 1 ? QLatin1Char('F') : QLatin1Char('R'));
    if (pair > 0)
        key += QString::number(pair + 1);
    if (quantity >= ReflectionTracking)
        key += QStringLiteral("_abs");
    return key;
}

// A frequency lies in band b when (f > start, or f = start for the first band) and f <= stop.
bool inBand(double f, double start, double stop, int b)
{
    return (f > start || (f == start && b == 0)) && f <= stop;
}

// Directivity and match rows are shown as positive figures: the residual and the upper
// limit negated. A row without a judged point stays as it is.
QVariantMap displayForm(QVariantMap map)
{
    if (map.value(VerdictRow::kK).isNull())
        return map;
    map.insert(VerdictRow::kRes, -map.value(VerdictRow::kRes).toDouble());
    map.insert(VerdictRow::kLow, -map.value(VerdictRow::kHi).toDouble());
    map.insert(VerdictRow::kHi, QVariant());
    return map;
}

const QString kLengthError = QStringLiteral("calcResidualParametersResult: Error length frequency or data.");

} // namespace

void VNAModel::calcResidualParameters()
{
    const Numbers& frequency = data.values(kFrequency);
    if (!frequency.empty()) {
        // The page's limits: interpolated onto the frequencies once, then raised to the
        // kit's floor on every run.
        for (int j = 0; j < QuantityCount; ++j) {
            const Quantity& q = quantities[j];
            if (data.isEmpty(q.limit()))
                continue;
            if (data.isEmpty(q.baseLimit())) {
                setViewerFrequencyNumbers(q.plot(), frequency, true);
                data.insert(q.baseLimit(), VNAMath::interpolatePointsScaled(data.table(q.limit()), frequency, 1.0));
            }
            data.insert(q.limit(), VNAMath::applyBandFloor(data.values(q.baseLimit()), frequency,
                                                           data.table(q.floorBands()), j));
            if (q.tracking)
                data.insert(q.lowLimit(), VNAMath::multiplyNumbers(data.values(q.limit()), -1.0));
        }

        // Corrected by the reference kit's data where the page gives correction bands.
        for (const Quantity& q : quantities) {
            const Numbers& limit = data.values(q.limit());
            if (limit.empty() || data.isEmpty(q.correctionBands())) {
                if (!limit.empty()) {
                    setViewerLimitNumbers(q.plot(), limit, VerdictRow::kHi);
                    if (q.tracking)
                        setViewerLimitNumbers(q.plot(), data.values(q.lowLimit()), VerdictRow::kLow);
                }
                data.insert(q.correctedLimit(), Numbers());
                continue;
            }
            const NumberRows correction = data.table(q.correctionBands());
            Numbers corrected = q.tracking ? VNAMath::CreateLimistOfLimAndCorrectErEt(frequency, limit, correction)
                                           : VNAMath::CreateLimitsOfLimAndCorrect(frequency, limit, correction);
            setViewerLimitNumbers(q.plot(), corrected, VerdictRow::kHi);
            if (q.tracking) {
                Numbers low = VNAMath::multiplyNumbers(corrected, -1.0);
                setViewerLimitNumbers(q.plot(), low, VerdictRow::kLow);
                data.insert(q.lowCorrectedLimit(), std::move(low));
            }
            data.insert(q.correctedLimit(), std::move(corrected));
        }

        // The residuals of the compared calibration against the base one, ports 1 and 2
        // (sets 2 against 1), then ports 3 and 4 (sets 4 against 3).
        struct Pair
        {
            QString base, compared, suffix;
            int firstSeries;
        };
        const Pair pairs[] = {{"1", "2", "", 0}, {"3", "4", "2", 2}};
        const QString directions[] = {QStringLiteral("F"), QStringLiteral("R")};
        for (const Pair& pair : pairs) {
            for (int j = 0; j < QuantityCount; ++j) {
                static const char* const terms[QuantityCount] = {"ED", "ES", "EL", "ER", "ET"};
                for (int d = 0; d < 2; ++d) {
                    const QString term = QLatin1String(terms[j]) + directions[d];
                    const Numbers& base = data.values(term + pair.base);
                    const Numbers& compared = data.values(term + pair.compared);
                    const Numbers& tracking = data.values(QStringLiteral("ER") + directions[d] + pair.base);
                    if (base.empty() || compared.empty() || (j == Directivity && tracking.empty()))
                        continue;
                    const QString key = QStringLiteral("e") + term + pair.suffix;
                    Numbers residual = data.spare();
                    if (j == Directivity) {
                        VNAMath::residualRatioDb(base, compared, tracking, residual);
                    } else if (j <= LoadMatch) {
                        VNAMath::differenceDb(base, compared, residual);
                    } else {
                        VNAMath::ratioDb(base, compared, residual);
                        if (j == ReflectionTracking) {
                            Numbers minusOne = data.spare();
                            VNAMath::ratioMinusOneDb(base, compared, minusOne);
                            data.insert(key, std::move(minusOne));
                        }
                    }
                    setViewerSeriesNumbers(quantities[j].plot(), residual, pair.firstSeries + d);
                    if (j == TransmissionTracking) {
                        // The transmission accuracy reads the tracking residual under the plain key.
                        Numbers copy = data.spare();
                        copy.assign(residual.cbegin(), residual.cend());
                        data.insert(key, std::move(copy));
                    }
                    data.insert(j >= ReflectionTracking ? key + QStringLiteral("_abs") : key, std::move(residual));
                }
            }
        }
    }

    // Corrected limits that are not numbers everywhere mean inconsistent kit data.
    for (const Quantity& q : quantities) {
        if (!VNAMath::isValidNumbers(data.values(q.correctedLimit()))) {
            handOverRelease(this);
            emit signalError(QStringLiteral("invalid values were obtained. Please check the effective system data "
                                            "for reflection tracking and transmission tracking"));
            break;
        }
    }
}

void VNAModel::calcResidualParametersResult()
{
    qDebug() << "calcResidualParametersResult()";
    const StoredArray& countPorts = data.array(QStringLiteral("count_ports"));
    if (countPorts.isEmpty())
        return;
    const int n = countPorts.count;

    auto present = [this](const QStringList& keys) {
        for (const QString& key : keys) {
            if (!data.isEmpty(key))
                return true;
        }
        return false;
    };
    const Quantity& ed = quantities[Directivity];
    const Quantity& es = quantities[SourceMatch];
    const Quantity& rt = quantities[ReflectionTracking];
    const Numbers& frequency = data.values(kFrequency);
    const NumberRows reflectionBands = data.table(QStringLiteral("bands_reflection"));
    if (!present({ed.limit(), ed.correctedLimit()}) || !present({es.limit(), es.correctedLimit()})
        || !present({rt.limit(), rt.correctedLimit(), rt.lowLimit()}) || frequency.empty()
        || reflectionBands.empty())
        return;

    // The limits a quantity is judged against: the corrected ones where there are any.
    auto upperLimit = [this](const Quantity& q) -> const Numbers& {
        const Numbers& corrected = data.values(q.correctedLimit());
        return corrected.empty() ? data.values(q.limit()) : corrected;
    };
    auto lowerLimit = [this](const Quantity& q) -> const Numbers& {
        return data.values(data.isEmpty(q.correctedLimit()) ? q.lowLimit() : q.lowCorrectedLimit());
    };
    auto residuals = [this, n](int quantity) {
        QVector<const Numbers*> lists;
        for (int p = 1; p <= n; ++p)
            lists.append(&data.values(residualKey(quantity, p)));
        return lists;
    };
    // Every list the band walk reads must cover the frequencies.
    auto checkLength = [&frequency](const Numbers& list, bool mayBeEmpty) {
        if (list.size() < frequency.size() && !(mayBeEmpty && list.empty()))
            throw VNAMath::Exception(kLengthError);
    };

    // One quantity over one band: the points taken, each port with a residual judged on
    // them, and the worst port's row when every port has one. A band without points gives
    // a row with every field null (the verdict of no data).
    const Numbers none;
    // The ports are judged at the same time; their rows are logged and taken in port order.
    auto judge = [&](int quantity, const QVector<int>& taken, const QVector<const Numbers*>& ports,
                     const Numbers& upper, const Numbers& lower, const QString& key) {
        std::vector<QVariantMap> judged(size_t(ports.size()));
        PointRanges::forEachItem(judged.size(), size_t(taken.size()), [&](size_t p) {
            const Numbers& residual = *ports.at(int(p));
            if (residual.empty())
                return;
            judged[p] = quantity >= ReflectionTracking
                ? VNAMath::ValidHiLowLimit(upper, lower, frequency, residual, taken)
                : VNAMath::ValidHiLimit(upper, frequency, residual, taken);
        });
        QList<QVariantMap> maps;
        for (int p = 0; p < ports.size(); ++p) {
            if (ports.at(p)->empty())
                continue;
            if (quantity == Directivity)
                qDebug().nospace() << "ED_result: " << judged[size_t(p)];
            maps.append(judged[size_t(p)]);
        }
        if (n < 1 || maps.size() != n)
            return;
        const QVariantMap worst = VNAMath::worstVerdict(maps);
        setViewerMap(kMainResult, key, quantity >= ReflectionTracking ? worst : displayForm(worst), true);
    };

    // Reflection bands: directivity, source match, load match (with a limit) and reflection
    // tracking. The walk resumes one point before where the previous band ended.
    QVector<int> reflectionQuantities{Directivity, SourceMatch};
    if (present({quantities[LoadMatch].limit(), quantities[LoadMatch].correctedLimit()}))
        reflectionQuantities.append(LoadMatch);
    reflectionQuantities.append(ReflectionTracking);
    static const char* const rowPrefixes[QuantityCount] = {"result_RP_ED", "result_RP_ES", "result_RP_EL",
                                                           "result_RP_RT", "result_RP_TT"};
    QVector<QVector<const Numbers*>> reflectionResiduals(QuantityCount);
    for (int quantity : qAsConst(reflectionQuantities)) {
        reflectionResiduals[quantity] = residuals(quantity);
        for (const Numbers* residual : qAsConst(reflectionResiduals[quantity]))
            checkLength(*residual, true);
        checkLength(upperLimit(quantities[quantity]), false);
        if (quantity == ReflectionTracking)
            checkLength(lowerLimit(rt), false);
    }
    const int count = int(frequency.size());
    auto edge = [](const Numbers& row, size_t k) { return k < row.size() ? row[k] : 0.0; };
    int resume = 0;
    QVector<int> taken;
    for (int b = 0; b < int(reflectionBands.size()); ++b) {
        const double start = edge(reflectionBands[size_t(b)], 0);
        const double stop = edge(reflectionBands[size_t(b)], 1);
        taken.clear();
        for (int i = resume; i < count; ++i) {
            const double f = frequency[size_t(i)];
            if (f > stop) {
                resume = qMax(i - 1, 0);
                break;
            }
            if (inBand(f, start, stop, b))
                taken.append(i);
        }
        for (int quantity : qAsConst(reflectionQuantities)) {
            const Quantity& q = quantities[quantity];
            judge(quantity, taken, reflectionResiduals[quantity], upperLimit(q),
                  quantity == ReflectionTracking ? lowerLimit(q) : none,
                  QLatin1String(rowPrefixes[quantity]) + QString::number(b));
        }
    }

    // Transmission bands: transmission tracking, every point examined for every band.
    const Quantity& tt = quantities[TransmissionTracking];
    const NumberRows transmissionBands = data.table(QStringLiteral("bands_transmission"));
    if (present({tt.limit(), tt.correctedLimit(), tt.lowLimit()}) && !transmissionBands.empty()) {
        const QVector<const Numbers*> ports = residuals(TransmissionTracking);
        for (const Numbers* residual : ports)
            checkLength(*residual, true);
        const Numbers& upper = upperLimit(tt);
        const Numbers& lower = lowerLimit(tt);
        checkLength(upper, false);
        checkLength(lower, false);
        for (int b = 0; b < int(transmissionBands.size()); ++b) {
            const double start = edge(transmissionBands[size_t(b)], 0);
            const double stop = edge(transmissionBands[size_t(b)], 1);
            taken.clear();
            for (int i = 0; i < count; ++i) {
                if (inBand(frequency[size_t(i)], start, stop, b))
                    taken.append(i);
            }
            judge(TransmissionTracking, taken, ports, upper, lower,
                  QLatin1String(rowPrefixes[TransmissionTracking]) + QString::number(b));
        }
    }
    notifyViewer(kMainResult);
}
