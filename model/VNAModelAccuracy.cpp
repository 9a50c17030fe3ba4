// The reflection and transmission accuracy a calibrated analyzer achieves, per band and
// port direction, from the residual terms of the residual computation, against the
// accuracy its specification allows (test types 4 and 5).

#include "VNAModel.h"

#include "BandTable.h"
#include "PortNames.h"
#include "VNAMath.h"
#include "VerdictRow.h"

#include <QDebug>

#include <cmath>
#include <functional>

namespace {

constexpr double kDegree = 57.29577951308232;

const QString kFrequency = QStringLiteral("frequency");
using VerdictRow::kHi;

double fromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

// Element 0 of a one-element entry.
double scalar(const QVariantList& list)
{
    return list.value(0).toDouble();
}

// The direction name of port p (from 0): "F", "R", then "F2", "R2", "F3", ...
QString direction(int p)
{
    const QString side = p % 2 == 0 ? QStringLiteral("F") : QStringLiteral("R");
    return p / 2 == 0 ? side : side + QString::number(p / 2 + 1);
}

// The S-parameter of transmission of port p (from 0): "S21", "S12", "S43", "S34", ...
QString transmissionParameter(int p)
{
    const int odd = 2 * (p / 2) + 1;
    const int even = odd + 1;
    return p % 2 == 0 ? QStringLiteral("S%1%2").arg(even).arg(odd) : QStringLiteral("S%1%2").arg(odd).arg(even);
}

// A frequency lies in band b when f > start, or f = start for the first band, and f <= stop.
bool inBand(double f, double start, double stop, int b)
{
    return (f > start || (f == start && b == 0)) && f <= stop;
}

// The index of the first in-band point with the greatest score; -1 when no point is in
// the band.
template <typename Score>
int worstPoint(const QVector<double>& frequency, const QVariant& band, int b, Score score)
{
    const QVariantList edges = band.toList();
    const double start = edges.value(0).toDouble();
    const double stop = edges.value(1).toDouble();
    int worst = -1;
    double best = 0.0;
    for (int j = 0; j < frequency.size(); ++j) {
        if (!inBand(frequency.at(j), start, stop, b))
            continue;
        const double s = score(j);
        if (worst < 0 || s > best) {
            worst = j;
            best = s;
        }
    }
    return worst;
}

// The plots a computation published values to that are not numbers (the plots show them as
// gaps), announced in one warning per run.
class NonFinitePlots
{
public:
    explicit NonFinitePlots(const char* computation)
        : m_computation(computation)
    {
    }
    ~NonFinitePlots()
    {
        if (!m_plots.isEmpty()) {
            qWarning().noquote() << QStringLiteral("VNAModel::%1(): values that are not numbers are shown as gaps in %2")
                                        .arg(QLatin1String(m_computation), m_plots.join(QStringLiteral(", ")));
        }
    }
    // values, noted under the plot's name when one of them is not a finite number.
    const QVariantList& check(const QString& plot, const QVariantList& values)
    {
        if (!m_plots.contains(plot)) {
            for (const QVariant& v : values) {
                if (!std::isfinite(v.toDouble())) {
                    m_plots.append(plot);
                    break;
                }
            }
        }
        return values;
    }

private:
    const char* m_computation;
    QStringList m_plots;
};

// The reflection error of residual terms D, T, S (linear) at the linear reflection G.
double reflectionError(double d, double t, double s, double g)
{
    return d + t * g + s * g * g;
}

// The three reflection accuracy curves of terms D, T, S: linear over the linear grid, dB
// and phase (with the one-degree addend) over the dB grid.
struct ReflectionCurves
{
    ReflectionCurves(double d, double t, double s, const QVector<double>& linearGrid, const QVector<double>& dbGrid)
    {
        for (double x : linearGrid)
            linear.append(reflectionError(d, t, s, std::abs(x)));
        for (double x : dbGrid) {
            const double g = fromDb(x);
            const double ratio = reflectionError(d, t, s, g) / g;
            db.append(-20.0 * std::log10(1.0 - ratio));
            phase.append(std::asin(ratio) * kDegree + 1.0);
        }
    }
    QVariantList linear;
    QVariantList db;
    QVariantList phase;
};

// The corrected limit where there is one, else the limit of the residual computation.
QVariantList limitOf(const QHash<QString, QVariantList>& data, const QString& stem)
{
    const QVariantList corrected = data.value(QStringLiteral("new_lim_") + stem);
    return corrected.isEmpty() ? data.value(QStringLiteral("lim_") + stem) : corrected;
}

} // namespace

void VNAModel::calcReflectionAccuracy()
{
    const QVariantList countBands = data.value(QStringLiteral("reflection_count_bands"));
    const QVariantList countPorts = data.value(QStringLiteral("count_ports"));
    if (countBands.isEmpty() || countPorts.isEmpty())
        return;
    const int bandCount = countBands.first().toInt();
    const int portCount = countPorts.first().toInt();
    const QString linearPlot = QStringLiteral("reflection_accuracy_linear_%1");
    const QString dbPlot = QStringLiteral("reflection_accuracy_dB_%1");
    const QString phasePlot = QStringLiteral("reflection_phase_degrees_%1");

    // The specification and the grids of every band; a band that lacks one ends the run.
    struct Band
    {
        double ed, es, er;
        QVector<double> linearGrid, dbGrid;
    };
    QVector<Band> bands;
    for (int i = 0; i < bandCount; ++i) {
        Band band;
        const QString number = QString::number(i);
        QVariantList values[5];
        const QString keys[5] = {"band_" + number + "_k_reflection_Ed", "band_" + number + "_k_reflection_Es",
                                 "band_" + number + "_k_reflection_Er", "band_" + number + "_reflection_S11_linear",
                                 "band_" + number + "_reflection_S11_log"};
        for (int k = 0; k < 5; ++k) {
            values[k] = data.value(keys[k]);
            if (values[k].isEmpty()) {
                qDebug().noquote() << "ERROR: " + keys[k];
                return;
            }
            if (k == 3)
                setViewerFrequency(linearPlot.arg(i), values[k], true);
            if (k == 4) {
                setViewerFrequency(dbPlot.arg(i), values[k], true);
                setViewerFrequency(phasePlot.arg(i), values[k], true);
            }
        }
        band.ed = scalar(values[0]);
        band.es = scalar(values[1]);
        band.er = scalar(values[2]);
        band.linearGrid = VNAMath::VariantListToVector(values[3]);
        band.dbGrid = VNAMath::VariantListToVector(values[4]);
        bands.append(band);
    }

    const int ports = portsWithNames(portCount, "calcReflectionAccuracy");
    const QVariantList bandEdges = data.value(QStringLiteral("bands_reflection"));
    const QVector<double> frequency = VNAMath::VariantListToVector(data.value(kFrequency));
    const QVariantList limitD = limitOf(data, QStringLiteral("residual_directivity"));
    const QVariantList limitT = limitOf(data, QStringLiteral("residual_reflection_tracking"));
    const QVariantList limitS = limitOf(data, QStringLiteral("residual_source_match"));
    NonFinitePlots nonFinite("calcReflectionAccuracy");

    for (int i = 0; i < bands.size(); ++i) {
        const Band& band = bands.at(i);
        double cD = band.ed;
        double cT = band.er;
        double cS = band.es;
        for (int p = 0; p < ports; ++p) {
            const QString d = direction(p);
            const QVector<double> eD = VNAMath::VariantListToVector(data.value(QStringLiteral("eED") + d));
            const QVector<double> eS = VNAMath::VariantListToVector(data.value(QStringLiteral("eES") + d));
            const QVector<double> eR = VNAMath::VariantListToVector(data.value(QStringLiteral("eER") + d));
            if (bandEdges.isEmpty() || frequency.isEmpty() || eD.isEmpty() || eS.isEmpty() || eR.isEmpty())
                continue;
            // Every list read at the worst point must cover the frequencies.
            for (int size : {eD.size(), eS.size(), eR.size(), limitD.size(), limitT.size(), limitS.size()}) {
                if (size < frequency.size())
                    throw VNAMath::Exception(QStringLiteral("calcReflectionAccuracy: Error length frequency or data."));
            }
            const int w = worstPoint(frequency, bandEdges.value(i), i, [&](int j) {
                return fromDb(eD.at(j)) + fromDb(eS.at(j)) + std::abs(fromDb(eR.at(j)));
            });
            if (w < 0)
                continue;
            cD = fromDb(limitD.at(w).toDouble());
            cT = 1.0 - fromDb(limitT.at(w).toDouble());
            cS = fromDb(limitS.at(w).toDouble());

            const ReflectionCurves curves(fromDb(eD.at(w)), fromDb(eR.at(w)), fromDb(eS.at(w)), band.linearGrid,
                                          band.dbGrid);
            setViewerSeries(linearPlot.arg(i), nonFinite.check(linearPlot.arg(i), curves.linear), p);
            setViewerSeries(dbPlot.arg(i), nonFinite.check(dbPlot.arg(i), curves.db), p);
            setViewerSeries(phasePlot.arg(i), nonFinite.check(phasePlot.arg(i), curves.phase), p);
        }
        const ReflectionCurves limit(std::abs(cD), std::abs(cT), std::abs(cS), band.linearGrid, band.dbGrid);
        setViewerLimit(linearPlot.arg(i), nonFinite.check(linearPlot.arg(i), limit.linear), kHi);
        setViewerLimit(dbPlot.arg(i), nonFinite.check(dbPlot.arg(i), limit.db), kHi);
        setViewerLimit(phasePlot.arg(i), nonFinite.check(phasePlot.arg(i), limit.phase), kHi);
    }
}

void VNAModel::calcTransmissionAccuracy()
{
    const QVariantList countBands = data.value(QStringLiteral("transmission_count_bands"));
    const QVariantList countPorts = data.value(QStringLiteral("count_ports"));
    if (countBands.isEmpty() || countPorts.isEmpty())
        return;
    const int ports = portsWithNames(countPorts.first().toInt(), "calcTransmissionAccuracy");
    const int bandCount = countBands.first().toInt();
    const QVector<double> frequency = VNAMath::VariantListToVector(data.value(kFrequency));

    const QVariantList powerBands = data.value(QStringLiteral("calibration_power_bands"));
    if (powerBands.isEmpty()) {
        qDebug().noquote() << "ERROR calcTransmissionAccuracy: calibration_power_bands";
        return;
    }
    const BandTable power = BandTable::fromList(powerBands);
    const QVariantList bandEdges = data.value(QStringLiteral("bands_transmission"));
    const QVariantList limit = limitOf(data, QStringLiteral("residual_transmission_tracking"));
    const QString magnitudePlot = QStringLiteral("S21_transmission_accuracy_%1");
    const QString phasePlot = QStringLiteral("S21_transmission_phase_%1");
    NonFinitePlots nonFinite("calcTransmissionAccuracy");

    for (int i = 0; i < bandCount; ++i) {
        const QString number = QString::number(i);
        const QString keys[5] = {"band_" + number + "_k_transmission_Et", "band_" + number + "_transmission_S21_log",
                                 "band_" + number + "_transmission_ifbw", "band_" + number + "_phase_transmission",
                                 "band_" + number + "_k_transmission_Ex"};
        QVariantList values[5];
        for (int k = 0; k < 5; ++k) {
            values[k] = data.value(keys[k]);
            if (values[k].isEmpty()) {
                qDebug().noquote() << "ERROR calcTransmissionAccuracy: " + keys[k];
                return;
            }
            if (k == 1) {
                setViewerFrequency(magnitudePlot.arg(i), values[k], true);
                setViewerFrequency(phasePlot.arg(i), values[k], true);
            }
        }
        const QVector<double> grid = VNAMath::VariantListToVector(values[1]);
        const double ifbw = scalar(values[2]);
        const double addend = scalar(values[3]);
        const double ex = scalar(values[4]);
        // The isolation of figure e (dB) at calibration power pc, as a linear term at 0 dB.
        auto isolation = [ifbw](double e, double pc) {
            return std::pow(10.0, (e + 10.0 - pc + 10.0 * std::log10(ifbw)) / 20.0);
        };
        // Magnitude and phase accuracies of the linear error x(A) over the grid.
        auto publish = [&](auto error, const std::function<void(const QString&, const QVariantList&)>& to) {
            QVariantList magnitude, phase;
            for (double level : grid) {
                const double x = error(fromDb(level));
                magnitude.append(-20.0 * std::log10(1.0 - x));
                phase.append(std::asin(x) * kDegree + addend);
            }
            to(magnitudePlot.arg(i), nonFinite.check(magnitudePlot.arg(i), magnitude));
            to(phasePlot.arg(i), nonFinite.check(phasePlot.arg(i), phase));
        };

        double t = scalar(values[0]);
        for (int p = 0; p < ports; ++p) {
            const QVector<double> r = VNAMath::VariantListToVector(data.value(QStringLiteral("eET") + direction(p)));
            double pc = power.firstValue();
            double o = 0.0;
            if (!bandEdges.isEmpty() && !frequency.isEmpty() && !r.isEmpty()) {
                if (r.size() < frequency.size() || limit.size() < frequency.size())
                    throw VNAMath::Exception(QStringLiteral("calcTransmissionAccuracy: Error length frequency or data."));
                const int w = worstPoint(frequency, bandEdges.value(i), i, [&r](int j) { return std::abs(r.at(j)); });
                if (w >= 0) {
                    t = 1.0 - std::pow(10.0, -limit.at(w).toDouble() / 20.0);
                    pc = power.valueAt(frequency.at(w));
                }
                o = isolation(ex, pc);
                const QVariantList measured = data.value(QStringLiteral("band_") + number + QStringLiteral("_k_transmission_Ex_")
                                                         + transmissionParameter(p) + QStringLiteral("_meas"));
                if (w >= 0 && !measured.isEmpty()) {
                    const double om = isolation(scalar(measured), pc);
                    const double y = fromDb(std::abs(r.at(w)));
                    publish([&](double a) { return std::abs(y - 1.0) + om / a; },
                            [&](const QString& plot, const QVariantList& values) { setViewerSeries(plot, values, p); });
                }
            } else {
                o = isolation(ex, pc);
            }
            publish([&](double a) { return t + o / a; },
                    [&](const QString& plot, const QVariantList& values) { setViewerLimit(plot, values, kHi); });
        }
    }
}
