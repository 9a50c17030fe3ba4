// The uncorrected directivity, source match and load match of the analyzer's source ports
// (test types 1 and 4) and their verdicts per limit band.

#include "VNAModel.h"

#include "LoadMatchThroughCable.h"
#include "PointRanges.h"
#include "PortNames.h"
#include "VNAMath.h"
#include "VerdictRow.h"

#include <QDebug>

namespace {

const QString kMainResult = QStringLiteral("main_result");

// One judged quantity: its error-term name, plot, limit points and result rows.
struct Quantity
{
    QString term;
    QString plot;
    QString limit;
    QString row;
};

const Quantity quantities[] = {
    {QStringLiteral("ED"), QStringLiteral("directivity"), QStringLiteral("lim_directivity"), QStringLiteral("result_ED")},
    {QStringLiteral("ES"), QStringLiteral("source_match"), QStringLiteral("lim_source_match"),
     QStringLiteral("result_ES")},
    {QStringLiteral("EL"), QStringLiteral("load_match"), QStringLiteral("lim_load_match"), QStringLiteral("result_EL")},
};

// The data names of one source port: ports 1, 2, 3, 4, ... are "f1", "r1", "f2", "r2", ...
// (the forward and reverse side of each port pair).
struct PortName
{
    QString side;
    QString pair;

    // The page's term of this port, e.g. "EDf1".
    QString input(const QString& term) const { return term + side + pair; }
    // The computed dB trace of this port, e.g. "EDfCALC1".
    QString trace(const QString& term) const { return term + side + QStringLiteral("CALC") + pair; }
};

// The names of the first n source ports that have names.
QVector<PortName> sourcePorts(int n, const char* computation)
{
    QVector<PortName> ports;
    const int named = portsWithNames(n, computation);
    for (int p = 0; p < named; ++p)
        ports.append({p % 2 == 0 ? QStringLiteral("f") : QStringLiteral("r"), QString::number(p / 2 + 1)});
    return ports;
}

// Cell k of limit point i; a missing cell reads 0.
double cell(const NumberRows& points, int i, size_t k)
{
    const Numbers& point = points[size_t(i)];
    return k < point.size() ? point[k] : 0.0;
}

// [re0, im0, re1, im1, ...]
Numbers interleavedOf(const VNAMath::ComplexVector& vector)
{
    Numbers result;
    result.reserve(size_t(2 * vector.size()));
    for (const std::complex<double>& z : vector) {
        result.push_back(z.real());
        result.push_back(z.imag());
    }
    return result;
}

double pointFrequency(const NumberRows& points, int i)
{
    return cell(points, i, 0);
}

double pointValue(const NumberRows& points, int i)
{
    return cell(points, i, 1);
}

} // namespace

void VNAModel::calcUncorrectedParameters()
{
    const StoredArray& countParams = data.array(QStringLiteral("count_params"));
    if (countParams.isEmpty())
        return;
    const QVector<PortName> ports = sourcePorts(countParams.count, "calcUncorrectedParameters");

    // The limits of every band, shown as positive figures until the verdicts are in.
    for (const Quantity& q : quantities) {
        const NumberRows limits = data.table(q.limit);
        for (int m = 0; m < int(limits.size()) / 2; ++m) {
            const QVariantMap row{{VerdictRow::kHi, QVariant()},
                                  {VerdictRow::kLow, -pointValue(limits, 2 * m)}};
            setViewerMap(kMainResult, q.row + QString::number(m), row, true);
        }
    }
    notifyViewer(kMainResult);

    const Numbers& frequency = data.values(QStringLiteral("frequency"));
    if (frequency.empty())
        return;
    for (const Quantity& q : quantities) {
        if (data.isEmpty(q.limit))
            continue;
        setViewerFrequencyNumbers(q.plot, frequency, true);
        setViewerLimitNumbers(q.plot, VNAMath::interpolatePointsScaled(data.table(q.limit), frequency, 1.0),
                       VerdictRow::kHi, true);
    }

    // Analyzers of the 210 series: the load match of ports 1 and 2 comes from the two-port
    // calibration through the cable, in place of the page's terms.
    if (deviceText.contains(QLatin1String("210"))) {
        VNAMath::ComplexVector forward;
        VNAMath::ComplexVector reverse;
        // The cable's computation reads variant lists.
        if (LoadMatchThroughCable::calc(
                int(frequency.size()), [this](const QString& key) { return data.array(key).toVariants(); }, &forward,
                &reverse)) {
            data.insert(QStringLiteral("ELf1"), interleavedOf(forward));
            data.insert(QStringLiteral("ELr1"), interleavedOf(reverse));
        }
    }

    for (int g = 0; g < ports.size(); ++g) {
        const PortName& port = ports.at(g);
        const Numbers& tracking = data.values(port.input(QStringLiteral("ER")));
        if (tracking.size() % 2 != 0)
            throw VNAMath::Exception(QStringLiteral("VariantListToComplexVector: Error length!"));
        for (int j = 0; j < 3; ++j) {
            const Quantity& q = quantities[j];
            const Numbers& term = data.values(port.input(q.term));
            if (term.empty())
                continue;
            // Directivity is referred to the port's reflection tracking.
            Numbers db = data.spare();
            if (j == 0)
                VNAMath::ratioDb(tracking, term, db);
            else
                VNAMath::magnitudeDb(term, db);
            setViewerSeriesNumbers(q.plot, db, g, true);
            data.insert(port.trace(q.term), std::move(db));
        }
    }
    UpdateAllVievers();
}

void VNAModel::checkReference()
{
    const StoredArray& reference = data.array(QStringLiteral("fReference"));
    if (!reference.isEmpty() && reference.flag)
        calcUncorrectedParametersResult();
}

void VNAModel::calcUncorrectedParametersResult()
{
    const StoredArray& countParams = data.array(QStringLiteral("count_params"));
    const Numbers& frequency = data.values(QStringLiteral("frequency"));
    if (countParams.isEmpty() || frequency.empty())
        return;
    const QVector<PortName> ports = sourcePorts(countParams.count, "calcUncorrectedParametersResult");

    const QString invalidRange = tr("Invalid range");
    QVector<int> points;
    Numbers limitAtPoint; // the band's limit at its points, for every port
    for (const Quantity& q : quantities) {
        const NumberRows limits = data.table(q.limit);
        for (int m = 0; m < int(limits.size()) / 2; ++m) {
            const double start = pointFrequency(limits, 2 * m);
            const double stop = pointFrequency(limits, 2 * m + 1);
            // The band's points, the same for every port.
            points.clear();
            for (int i = 0; i < int(frequency.size()); ++i) {
                const double f = frequency[size_t(i)];
                if ((f > start || (m == 0 && f == start)) && f <= stop)
                    points.append(i);
            }
            if (!points.isEmpty())
                VNAMath::limitsAtPoints(limits, frequency, points, limitAtPoint);

            std::vector<const Numbers*> traces;
            bool allPorts = true;
            for (int p = 0; p < ports.size(); ++p) {
                const Numbers& trace = data.values(ports.at(p).trace(q.term));
                // A port not measured yet: the band keeps its previous row.
                if (trace.empty()) {
                    allPorts = false;
                    break;
                }
                if (trace.size() != frequency.size())
                    throw VNAMath::Exception(
                        QStringLiteral("calcUncorrectedParametersResult: Error length frequency or data."));
                traces.push_back(&trace);
            }
            if (!allPorts || traces.empty())
                continue;
            // The ports are judged at the same time.
            std::vector<QVariantMap> judged(traces.size());
            PointRanges::forEachItem(traces.size(), size_t(points.size()), [&](size_t p) {
                // No measured point in the band: nothing to judge, so no verdict either.
                judged[p] = points.isEmpty() ? QVariantMap{{VerdictRow::kRes, 0.0},
                                                           {VerdictRow::kFreq, 0.0},
                                                           {VerdictRow::kLow, invalidRange},
                                                           {VerdictRow::kHi, invalidRange},
                                                           {VerdictRow::kVer, QVariant()}}
                                             : VNAMath::ValidHiLimit(limitAtPoint, frequency, *traces[p], points);
            });
            const QList<QVariantMap> rows(judged.cbegin(), judged.cend());

            QVariantMap worst = VNAMath::worstVerdict(rows);
            if (worst.contains(VerdictRow::kK)) {
                // Shown as positive figures: the value and the limit negated.
                worst.insert(VerdictRow::kRes, -worst.value(VerdictRow::kRes).toDouble());
                worst.insert(VerdictRow::kLow, -worst.value(VerdictRow::kHi).toDouble());
                worst.insert(VerdictRow::kHi, QVariant());
            }
            setViewerMap(kMainResult, q.row + QString::number(m), worst, true);
        }
    }
    notifyViewer(kMainResult);
}
