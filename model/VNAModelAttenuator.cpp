// The transmission accuracy test with reference attenuators (test type 2): the reference
// data brought onto the measured frequencies, the acceptance limits, the plots, and the
// verdicts per attenuator and band.

#include "VNAModel.h"

#include "VNAMath.h"
#include "VerdictRow.h"

#include <QDebug>

namespace {

const QString kMeasFreq = QStringLiteral("measFreq");
const QString kMainResult = QStringLiteral("main_result");

// The eight plots of an attenuator, in order: magnitude and phase of S21, S12, S43, S34.
constexpr int kMaxPlots = 8;
const char* const kPaths[4] = {"S21", "S12", "S43", "S34"};

// Two consecutive plot numbers share a path, so p / 2 is the index into kPaths: p = 5 gives 5 / 2
// = 2, which is S43. p has to stay within 0 to 7; the loops over p keep to this through kMaxPlots.
QString pathOf(int p)
{
    return QLatin1String(kPaths[p / 2]);
}

// Even plot numbers are magnitudes and odd ones phases, so p = 5 is the phase of S43. The two
// strings are also parts of the store keys and cannot be changed here alone.
QString kindOf(int p)
{
    return p % 2 == 0 ? QStringLiteral("mg") : QStringLiteral("ph");
}

// Per path: the reflections on its source and load side and its family of limit rows.
struct PathTerms
{
    const char* source;
    const char* load;
    const char* family;
};

// The second port pair has no limit family of its own: S43 takes the S21 rows and S34 the S12
// rows. A path that matches none of the tests gets the S21 terms.
PathTerms termsOf(const QString& path)
{
    if (path == QLatin1String("S12"))
        return {"S22", "S11", "S12"};
    if (path == QLatin1String("S43"))
        return {"S33", "S44", "S21"};
    if (path == QLatin1String("S34"))
        return {"S44", "S33", "S12"};
    return {"S11", "S22", "S21"};
}

// The number of plots per attenuator the page asks for; at most the eight there are.
int plotCount(const QVariantList& countParams)
{
    // The list must not be empty, which both callers of count_params check first. Text that is not
    // a number gives 0, and then no plot is drawn.
    const int c = countParams.first().toInt();
    if (c > kMaxPlots) {
        qWarning().noquote() << QStringLiteral("VNAModel::calcTCMaPAT(): %1 plots per attenuator asked for; %2 are shown.")
                                    .arg(c)
                                    .arg(kMaxPlots);
        return kMaxPlots;
    }
    return c;
}

} // namespace

// Returns false before anything is stored when one of the four basic inputs is empty, and true
// otherwise, even if single attenuators lacked data. The limits, the _intrp references and the
// _diff phases stored here are what calcTCMaPATResult reads, so this has to run first.
bool VNAModel::calcTCMaPAT()
{
    // The attenuator computations still read and write variant lists.
    auto list = [this](const QString& key) { return data.array(key).toVariants(); };
    // Each call of list fetches from the store again, so a value written here is seen by the next
    // read of the same key. The steps below pass their results on in this way.
    auto storeList = [this](const QString& key, const QVariantList& values) {
        data.insert(key, StoredArray::fromVariants(values));
    };
    const QVariantList attenuators = list(QStringLiteral("NominalValueAttenuators"));
    const QVariantList measFreq = list(kMeasFreq);
    const QVariantList segments = list(QStringLiteral("under_range"));
    const QVariantList countParams = list(QStringLiteral("count_params"));
    if (attenuators.isEmpty() || measFreq.isEmpty() || segments.isEmpty() || countParams.isEmpty())
        return false;
    const int c = plotCount(countParams);

    for (const QVariant& attenuator : attenuators) {
        const QString a = attenuator.toString();

        // Uncertainty tables of the reference data: rows [start, stop, value] only.
        for (const char* name : {"climS21mg", "climS21ph", "climS12mg", "climS12ph"}) {
            const QString key = QLatin1String(name) + a;
            for (const QVariant& row : list(key)) {
                const int length = row.toList().size();
                if (length == 3)
                    continue;
                qWarning().noquote() << QStringLiteral("calcTCMaPAT() : Error length array '%1'. len = %2").arg(key).arg(length);
                qCritical().noquote() << "VNAModel::calcTCMaPAT: Error length name_c_lim array!";
                // One row of the wrong length discards the whole table, and the limits are then
                // computed with an empty one. The loop walks its own copy of the rows, so the key
                // can be overwritten inside it.
                storeList(key, QVariantList());
                break;
            }
        }

        // The reference data on the measured frequencies; phases unwrapped before they are
        // interpolated, so that a reference near ±180° stays there.
        const QVariantList loadFreq = list(QStringLiteral("loadFreq") + a);
        if (!loadFreq.isEmpty()) {
            for (const char* parameter : {"S21", "S12", "S43", "S34", "S11", "S22", "S33", "S44"}) {
                const QString magnitude = QStringLiteral("load") + QLatin1String(parameter) + QStringLiteral("mg") + a;
                if (!list(magnitude).isEmpty())
                    storeList(magnitude + "_intrp", VNAMath::VecotForNewFreq(loadFreq, list(magnitude), measFreq));
                const QString phase = QStringLiteral("load") + QLatin1String(parameter) + QStringLiteral("ph") + a;
                if (!list(phase).isEmpty()) {
                    // Interpolating wrapped phases would fail at the jump: halfway between 179°
                    // and -179° lies 0°, while the unwrapped pair 179° and 181° gives 180°.
                    storeList(phase + "_unwrap", VNAMath::unwrapPhaseListDeg(list(phase)));
                    // The same key is overwritten: from here on _unwrap holds the phases at the
                    // measured frequencies, so that they can be subtracted point by point from the
                    // measurement further down.
                    storeList(phase + "_unwrap", VNAMath::VecotForNewFreq(loadFreq, list(phase + "_unwrap"), measFreq));
                    storeList(phase + "_intrp", VNAMath::wrapPhaseListDeg(list(phase + "_unwrap")));
                }
            }
        }

        // Acceptance limits: the reference magnitude (or 0 for the phase) plus and minus the
        // uncertainty of the measurement.
        auto reference = [&list, &a](const QString& parameter, const QString& kind) {
            return list(QStringLiteral("load") + parameter + kind + a + QStringLiteral("_intrp"));
        };
        // The reflections S11 and S22 are required for the limits of all paths, including S43 and
        // S34, which use S33 and S44 as their own terms.
        if (!reference("S11", "mg").isEmpty() && !reference("S22", "mg").isEmpty()) {
            // All eight limits are computed, however few plots are asked for. No pass reads a
            // limit that another one stored.
            for (int p : {0, 2, 1, 3, 4, 6, 5, 7}) {
                const QString x = pathOf(p);
                const QString k = kindOf(p);
                const PathTerms terms = termsOf(x);
                const QString family = QLatin1String(terms.family) + k + a;
                const QVariantList rows = list(QStringLiteral("lim") + family);
                // A phase limit needs the magnitude reference as well, since that is passed to the
                // limit computation for both kinds.
                if (reference(x, "mg").isEmpty() || (k == "ph" && reference(x, "ph").isEmpty()) || rows.isEmpty())
                    continue;
                for (const double sign : {1.0, -1.0}) {
                    const QString key = (sign > 0 ? QStringLiteral("limHi") : QStringLiteral("limLow")) + x + k + a;
                    storeList(key, VNAMath::transmissionLimitsWithCalKit(
                                         measFreq, reference(x, "mg"), rows, list(QStringLiteral("clim") + family),
                                         reference(QLatin1String(terms.source), "mg"),
                                         reference(QLatin1String(terms.load), "mg"), segments,
                                         list(QStringLiteral("cal_kit_es")), list(QStringLiteral("cal_kit_el")),
                                         list(QStringLiteral("cal_kit_et")), k == "mg" ? 1 : 0, sign));
                }
            }
        }

        // The plots: limits, the reference, the measurement; for the phase the measurement
        // less the reference.
        for (int p = 0; p < c; ++p) {
            const QString x = pathOf(p);
            const QString k = kindOf(p);
            const QString plot = QStringLiteral("Attenuation") + x + k + a;
            const QString measured = QStringLiteral("meas") + x + k + a;
            setViewerFrequency(plot, measFreq, true);
            setViewerLimit(plot, list(QStringLiteral("limHi") + x + k + a), VerdictRow::kHi, true);
            setViewerLimit(plot, list(QStringLiteral("limLow") + x + k + a), VerdictRow::kLow, true);
            if (k == "mg") {
                setViewerLimit(plot, reference(x, "mg"), VerdictRow::kRef, true);
                setViewerSeries(plot, list(measured), 0, true);
                continue;
            }
            if (!list(measured).isEmpty()) {
                // The wrapped measurement is series -1 and the wrapped reference series -2; series
                // 0 is kept for the difference, the curve that belongs to the phase limits around
                // 0.
                storeList(measured + "_turn", VNAMath::wrapPhaseListDeg(list(measured)));
                setViewerSeries(plot, list(measured + "_turn"), -1, true);
            }
            setViewerSeries(plot, reference(x, "ph"), -2, true);
            const QVariantList unwrapped = list(QStringLiteral("load") + x + k + a + QStringLiteral("_unwrap"));
            if (!list(measured).isEmpty() && !unwrapped.isEmpty()) {
                storeList(measured + "_diff", VNAMath::differenceLists(list(measured), unwrapped));
                setViewerSeries(plot, list(measured + "_diff"), 0, true);
            }
        }
    }
    return true;
}

void VNAModel::calcTCMaPATResult()
{
    // The attenuator computations still read variant lists.
    auto list = [this](const QString& key) { return data.array(key).toVariants(); };
    const QVariantList countParams = list(QStringLiteral("count_params"));
    if (countParams.isEmpty())
        return;
    const int c = qMin(countParams.first().toInt(), kMaxPlots);
    const QVariantList measFreq = list(kMeasFreq);

    for (const QVariant& attenuator : list(QStringLiteral("NominalValueAttenuators"))) {
        const QString a = attenuator.toString();
        // The S21 magnitude table sets the number of bands for every path; without it the
        // attenuator gets no verdict.
        const int bands = list(QStringLiteral("limS21mg") + a).size();
        for (int m = 0; m < bands; ++m) {
            QList<QVariantMap> magnitudeRows;
            QList<QVariantMap> phaseRows;
            bool complete = true;
            for (int p = 0; p < c && complete; ++p) {
                const QString x = pathOf(p);
                const QString k = kindOf(p);
                const QVariantList low = list(QStringLiteral("limLow") + x + k + a);
                const QVariantList hi = list(QStringLiteral("limHi") + x + k + a);
                const QVariantList measured = list(QStringLiteral("meas") + x + k + a);
                // A path without limits or measurement leaves the band without rows.
                if (low.isEmpty() || hi.isEmpty() || measured.isEmpty()) {
                    // Rows already collected for this band are dropped too: with c = 4, a missing
                    // S12 phase measurement also removes the S21 verdicts.
                    complete = false;
                    break;
                }
                // A path whose band table is shorter than the attenuator's judges no more bands.
                const QVariantList rows = list(QStringLiteral("lim") + x + k + a);
                if (m >= rows.size())
                    continue;
                const QVariantList edges = rows.at(m).toList();
                const double start = edges.value(0).toDouble();
                const double stop = edges.value(1).toDouble();
                // The start edge is exclusive for each band after the first, so that a point on
                // the edge shared by two bands is not judged in both.
                const int strictStart = m > 0 ? 1 : 0;
                if (k == "mg") {
                    const QVariantList reference = list(QStringLiteral("load") + x + k + a + QStringLiteral("_intrp"));
                    magnitudeRows.append(
                        VNAMath::ValidHiRefLowLimit(start, stop, strictStart, low, reference, hi, measFreq, measured));
                    continue;
                }
                // The phase is judged by its deviation from the reference, because its limits lie
                // around 0. A missing deviation leaves out only this phase row and does not make
                // the band incomplete.
                const QVariantList deviation = list(QStringLiteral("meas") + x + k + a + QStringLiteral("_diff"));
                if (!deviation.isEmpty())
                    phaseRows.append(VNAMath::ValidHiRefLowLimit(start, stop, strictStart, low, {}, hi, measFreq, deviation));
            }
            if (!complete)
                continue;
            // The rows of all paths shrink to the worst one, so a band has at most one magnitude
            // and one phase verdict. Attenuator "20" in its second band gives the key
            // resultMg20_1. Without rows no entry is set.
            auto publishWorst = [&](const QList<QVariantMap>& rows, const QString& prefix) {
                if (rows.isEmpty())
                    return;
                setViewerMap(kMainResult, prefix + a + QStringLiteral("_") + QString::number(m),
                             VNAMath::worstVerdict(rows));
            };
            publishWorst(magnitudeRows, QStringLiteral("resultMg"));
            publishWorst(phaseRows, QStringLiteral("resultPh"));
        }
    }
}
