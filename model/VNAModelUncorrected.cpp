// The uncorrected directivity, source match and load match of the analyzer's source ports
// (test types 1 and 4) and their verdicts per limit band.

#include "VNAModel.h"

#include "LoadMatchThroughCable.h"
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

double pointFrequency(const QVariant& point)
{
    return point.toList().value(0).toDouble();
}

double pointValue(const QVariant& point)
{
    return point.toList().value(1).toDouble();
}

} // namespace

void VNAModel::calcUncorrectedParameters()
{
    const QVariantList countParams = data.value(QStringLiteral("count_params"));
    if (countParams.isEmpty())
        return;
    const QVector<PortName> ports = sourcePorts(countParams.first().toInt(), "calcUncorrectedParameters");

    // The limits of every band, shown as positive figures until the verdicts are in.
    for (const Quantity& q : quantities) {
        const QVariantList limits = data.value(q.limit);
        for (int m = 0; m < limits.size() / 2; ++m) {
            const QVariantMap row{{VerdictRow::kHi, QVariant()},
                                  {VerdictRow::kLow, -pointValue(limits.at(2 * m))}};
            setViewerMap(kMainResult, q.row + QString::number(m), row, true);
        }
    }
    notifyViewer(kMainResult);

    const QVariantList frequency = data.value(QStringLiteral("frequency"));
    if (frequency.isEmpty())
        return;
    for (const Quantity& q : quantities) {
        const QVariantList limits = data.value(q.limit);
        if (limits.isEmpty())
            continue;
        setViewerFrequency(q.plot, frequency, true);
        setViewerLimit(q.plot, VNAMath::interpolatePointsScaled(limits, frequency, 1.0), VerdictRow::kHi, true);
    }

    // Analyzers of the 210 series: the load match of ports 1 and 2 comes from the two-port
    // calibration through the cable, in place of the page's terms.
    if (deviceText.contains(QLatin1String("210"))) {
        VNAMath::ComplexVector forward;
        VNAMath::ComplexVector reverse;
        if (LoadMatchThroughCable::calc(
                frequency.size(), [this](const QString& key) { return data.value(key); }, &forward, &reverse)) {
            data.insert(QStringLiteral("ELf1"), VNAMath::ComplexVectorToVariantList(forward));
            data.insert(QStringLiteral("ELr1"), VNAMath::ComplexVectorToVariantList(reverse));
        }
    }

    for (int g = 0; g < ports.size(); ++g) {
        const PortName& port = ports.at(g);
        const QVariantList trackingList = data.value(port.input(QStringLiteral("ER")));
        const VNAMath::ComplexVector tracking =
            trackingList.isEmpty() ? VNAMath::ComplexVector() : VNAMath::VariantListToComplexVector(trackingList);
        for (int j = 0; j < 3; ++j) {
            const Quantity& q = quantities[j];
            const QVariantList termList = data.value(port.input(q.term));
            if (termList.isEmpty())
                continue;
            const VNAMath::ComplexVector term = VNAMath::VariantListToComplexVector(termList);
            // Directivity is referred to the port's reflection tracking.
            const QVariantList db = VNAMath::complexToDbList(j == 0 ? complexDivide(term, tracking) : term);
            data.insert(port.trace(q.term), db);
            setViewerSeries(q.plot, db, g, true);
        }
    }
    UpdateAllVievers();
}

void VNAModel::checkReference()
{
    const QVariantList reference = data.value(QStringLiteral("fReference"));
    if (!reference.isEmpty() && reference.first().toBool())
        calcUncorrectedParametersResult();
}

void VNAModel::calcUncorrectedParametersResult()
{
    const QVariantList countParams = data.value(QStringLiteral("count_params"));
    const QVariantList frequency = data.value(QStringLiteral("frequency"));
    if (countParams.isEmpty() || frequency.isEmpty())
        return;
    const QVector<PortName> ports = sourcePorts(countParams.first().toInt(), "calcUncorrectedParametersResult");

    const QString invalidRange = tr("Invalid range");
    for (const Quantity& q : quantities) {
        const QVariantList limits = data.value(q.limit);
        for (int m = 0; m < limits.size() / 2; ++m) {
            const double start = pointFrequency(limits.at(2 * m));
            const double stop = pointFrequency(limits.at(2 * m + 1));

            QVariantMap worst;
            double worstMargin = 0.0;
            bool judged = false;
            bool allPorts = true;
            for (int p = 0; p < ports.size(); ++p) {
                const QVariantList trace = data.value(ports.at(p).trace(q.term));
                // A port not measured yet: the band keeps its previous row.
                if (trace.isEmpty()) {
                    allPorts = false;
                    break;
                }
                if (trace.size() != frequency.size())
                    throw VNAMath::Exception(
                        QStringLiteral("calcUncorrectedParametersResult: Error length frequency or data."));

                QVariantList bandFrequency;
                QVariantList bandValues;
                for (int i = 0; i < frequency.size(); ++i) {
                    const double f = frequency.at(i).toDouble();
                    if ((f > start || (m == 0 && f == start)) && f <= stop) {
                        bandFrequency.append(frequency.at(i));
                        bandValues.append(trace.at(i));
                    }
                }
                // No measured point in the band: nothing to judge, so no verdict either.
                const QVariantMap row = bandFrequency.isEmpty()
                    ? QVariantMap{{VerdictRow::kRes, 0.0},
                                  {VerdictRow::kFreq, 0.0},
                                  {VerdictRow::kLow, invalidRange},
                                  {VerdictRow::kHi, invalidRange},
                                  {VerdictRow::kVer, QVariant()}}
                    : VNAMath::ValidHiLimitBand(limits, bandFrequency, bandValues);
                const double margin = row.value(VerdictRow::kK).toDouble();
                if (!judged || margin > worstMargin) {
                    worst = row;
                    worstMargin = margin;
                    judged = true;
                }
            }
            if (!allPorts || !judged)
                continue;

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
