// The reflection and transmission accuracy a calibrated analyzer achieves, per band and
// port direction, from the residual terms of the residual computation, against the
// accuracy its specification allows (test types 4 and 5).

#include "VNAModel.h"

#include "BandTable.h"
#include "PointRanges.h"
#include "PortNames.h"
#include "VNAMath.h"
#include "VectorMath.h"
#include "VerdictRow.h"

#include <QDebug>

#include <algorithm>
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
double scalar(const StoredArray& array)
{
    return array.first();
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

// The indices of the points in band b, in frequency order; none when there is no band b.
// Found once per band and read for every port.
std::vector<int> bandPoints(const Numbers& frequency, const NumberRows& bands, int b)
{
    std::vector<int> points;
    if (b >= int(bands.size()))
        return points;
    const Numbers& edges = bands[size_t(b)];
    const double start = edges.size() > 0 ? edges[0] : 0.0;
    const double stop = edges.size() > 1 ? edges[1] : 0.0;
    for (int j = 0; j < int(frequency.size()); ++j) {
        if (inBand(frequency[size_t(j)], start, stop, b))
            points.push_back(j);
    }
    return points;
}

// The index of the first of the points with the greatest score; -1 when there are none.
template <typename Score>
int worstPoint(const std::vector<int>& points, Score score)
{
    int worst = -1;
    double best = 0.0;
    for (int j : points) {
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
    const Numbers& check(const QString& plot, const Numbers& values)
    {
        if (!m_plots.contains(plot)) {
            for (double v : values) {
                if (!std::isfinite(v)) {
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
    ReflectionCurves(double d, double t, double s, const Numbers& linearGrid, const Numbers& dbGrid)
    {
        linear.reserve(linearGrid.size());
        for (double x : linearGrid)
            linear.push_back(reflectionError(d, t, s, std::abs(x)));
        db.reserve(dbGrid.size());
        phase.reserve(dbGrid.size());
        for (double x : dbGrid) {
            const double g = fromDb(x);
            const double ratio = reflectionError(d, t, s, g) / g;
            db.push_back(-20.0 * std::log10(1.0 - ratio));
            phase.push_back(std::asin(ratio) * kDegree + 1.0);
        }
    }
    Numbers linear;
    Numbers db;
    Numbers phase;
};

// The corrected limit where there is one, else the limit of the residual computation.
const Numbers& limitOf(const ModelStore& data, const QString& stem)
{
    const Numbers& corrected = data.values(QStringLiteral("new_lim_") + stem);
    return corrected.empty() ? data.values(QStringLiteral("lim_") + stem) : corrected;
}

// A flat table [start, stop, value, start, stop, value, ...]; a trailing incomplete row is
// ignored.
BandTable bandTableOf(const Numbers& list)
{
    BandTable table;
    for (size_t r = 0; 3 * r + 2 < list.size(); ++r)
        table.append(qMakePair(list[3 * r], list[3 * r + 1]), list[3 * r + 2]);
    return table;
}

} // namespace

void VNAModel::calcReflectionAccuracy()
{
    const StoredArray& countBands = data.array(QStringLiteral("reflection_count_bands"));
    const StoredArray& countPorts = data.array(QStringLiteral("count_ports"));
    if (countBands.isEmpty() || countPorts.isEmpty())
        return;
    const int bandCount = countBands.count;
    const int portCount = countPorts.count;
    const QString linearPlot = QStringLiteral("reflection_accuracy_linear_%1");
    const QString dbPlot = QStringLiteral("reflection_accuracy_dB_%1");
    const QString phasePlot = QStringLiteral("reflection_phase_degrees_%1");

    // The specification and the grids of every band; a band that lacks one ends the run.
    struct Band
    {
        double ed, es, er;
        const Numbers* linearGrid;
        const Numbers* dbGrid;
    };
    QVector<Band> bands;
    for (int i = 0; i < bandCount; ++i) {
        Band band;
        const QString number = QString::number(i);
        const StoredArray* values[5];
        const QString keys[5] = {"band_" + number + "_k_reflection_Ed", "band_" + number + "_k_reflection_Es",
                                 "band_" + number + "_k_reflection_Er", "band_" + number + "_reflection_S11_linear",
                                 "band_" + number + "_reflection_S11_log"};
        for (int k = 0; k < 5; ++k) {
            values[k] = &data.array(keys[k]);
            if (values[k]->isEmpty()) {
                qDebug().noquote() << "ERROR: " + keys[k];
                return;
            }
            if (k == 3)
                setViewerFrequencyNumbers(linearPlot.arg(i), values[k]->values, true);
            if (k == 4) {
                setViewerFrequencyNumbers(dbPlot.arg(i), values[k]->values, true);
                setViewerFrequencyNumbers(phasePlot.arg(i), values[k]->values, true);
            }
        }
        band.ed = scalar(*values[0]);
        band.es = scalar(*values[1]);
        band.er = scalar(*values[2]);
        band.linearGrid = &values[3]->values;
        band.dbGrid = &values[4]->values;
        bands.append(band);
    }

    const int ports = portsWithNames(portCount, "calcReflectionAccuracy");
    const NumberRows bandEdges = data.table(QStringLiteral("bands_reflection"));
    const Numbers& frequency = data.values(kFrequency);
    const Numbers& limitD = limitOf(data, QStringLiteral("residual_directivity"));
    const Numbers& limitT = limitOf(data, QStringLiteral("residual_reflection_tracking"));
    const Numbers& limitS = limitOf(data, QStringLiteral("residual_source_match"));
    NonFinitePlots nonFinite("calcReflectionAccuracy");

    // The residual terms of every port, read once for all bands.
    struct Terms
    {
        const Numbers* eD;
        const Numbers* eS;
        const Numbers* eR;
    };
    QVector<Terms> terms;
    for (int p = 0; p < ports; ++p) {
        const QString d = direction(p);
        terms.append({&data.values(QStringLiteral("eED") + d), &data.values(QStringLiteral("eES") + d),
                      &data.values(QStringLiteral("eER") + d)});
    }

    // The worst-point score of every point of a port (the sum of its residual terms'
    // linear magnitudes), computed at the port's first band for all bands.
    std::vector<Numbers> scores(static_cast<size_t>(ports));

    for (int i = 0; i < bands.size(); ++i) {
        const Band& band = bands.at(i);
        const std::vector<int> points = bandPoints(frequency, bandEdges, i);
        double cD = band.ed;
        double cT = band.er;
        double cS = band.es;
        for (int p = 0; p < ports; ++p) {
            const Numbers& eD = *terms.at(p).eD;
            const Numbers& eS = *terms.at(p).eS;
            const Numbers& eR = *terms.at(p).eR;
            if (bandEdges.empty() || frequency.empty() || eD.empty() || eS.empty() || eR.empty())
                continue;
            // Every list read at the worst point must cover the frequencies.
            for (size_t size : {eD.size(), eS.size(), eR.size(), limitD.size(), limitT.size(), limitS.size()}) {
                if (size < frequency.size())
                    throw VNAMath::Exception(QStringLiteral("calcReflectionAccuracy: Error length frequency or data."));
            }
            Numbers& score = scores[size_t(p)];
            if (score.empty()) {
                score.resize(frequency.size());
                // The score only picks the worst point: the curves use the terms there as they are.
                PointRanges::forEach(frequency.size(), [&](size_t begin, size_t end) {
                    constexpr size_t kBlock = 1024;
                    double d[kBlock], s[kBlock], r[kBlock];
                    for (size_t first = begin; first < end; first += kBlock) {
                        const size_t count = std::min(kBlock, end - first);
                        VectorMath::exp10Divided(eD.data() + first, d, count, 20.0);
                        VectorMath::exp10Divided(eS.data() + first, s, count, 20.0);
                        VectorMath::exp10Divided(eR.data() + first, r, count, 20.0);
                        for (size_t k = 0; k < count; ++k)
                            score[first + k] = d[k] + s[k] + std::abs(r[k]);
                    }
                });
            }
            const int w = worstPoint(points, [&score](int j) { return score[size_t(j)]; });
            if (w < 0)
                continue;
            cD = fromDb(limitD[size_t(w)]);
            cT = 1.0 - fromDb(limitT[size_t(w)]);
            cS = fromDb(limitS[size_t(w)]);

            const ReflectionCurves curves(fromDb(eD[size_t(w)]), fromDb(eR[size_t(w)]), fromDb(eS[size_t(w)]),
                                          *band.linearGrid, *band.dbGrid);
            setViewerSeriesNumbers(linearPlot.arg(i), nonFinite.check(linearPlot.arg(i), curves.linear), p);
            setViewerSeriesNumbers(dbPlot.arg(i), nonFinite.check(dbPlot.arg(i), curves.db), p);
            setViewerSeriesNumbers(phasePlot.arg(i), nonFinite.check(phasePlot.arg(i), curves.phase), p);
        }
        const ReflectionCurves limit(std::abs(cD), std::abs(cT), std::abs(cS), *band.linearGrid, *band.dbGrid);
        setViewerLimitNumbers(linearPlot.arg(i), nonFinite.check(linearPlot.arg(i), limit.linear), kHi);
        setViewerLimitNumbers(dbPlot.arg(i), nonFinite.check(dbPlot.arg(i), limit.db), kHi);
        setViewerLimitNumbers(phasePlot.arg(i), nonFinite.check(phasePlot.arg(i), limit.phase), kHi);
    }
}

void VNAModel::calcTransmissionAccuracy()
{
    const StoredArray& countBands = data.array(QStringLiteral("transmission_count_bands"));
    const StoredArray& countPorts = data.array(QStringLiteral("count_ports"));
    if (countBands.isEmpty() || countPorts.isEmpty())
        return;
    const int ports = portsWithNames(countPorts.count, "calcTransmissionAccuracy");
    const int bandCount = countBands.count;
    const Numbers& frequency = data.values(kFrequency);

    const Numbers& powerBands = data.values(QStringLiteral("calibration_power_bands"));
    if (powerBands.empty()) {
        qDebug().noquote() << "ERROR calcTransmissionAccuracy: calibration_power_bands";
        return;
    }
    const BandTable power = bandTableOf(powerBands);
    const NumberRows bandEdges = data.table(QStringLiteral("bands_transmission"));
    const Numbers& limit = limitOf(data, QStringLiteral("residual_transmission_tracking"));
    const QString magnitudePlot = QStringLiteral("S21_transmission_accuracy_%1");
    const QString phasePlot = QStringLiteral("S21_transmission_phase_%1");
    NonFinitePlots nonFinite("calcTransmissionAccuracy");

    QVector<const Numbers*> tracking;
    for (int p = 0; p < ports; ++p)
        tracking.append(&data.values(QStringLiteral("eET") + direction(p)));

    for (int i = 0; i < bandCount; ++i) {
        const QString number = QString::number(i);
        const QString keys[5] = {"band_" + number + "_k_transmission_Et", "band_" + number + "_transmission_S21_log",
                                 "band_" + number + "_transmission_ifbw", "band_" + number + "_phase_transmission",
                                 "band_" + number + "_k_transmission_Ex"};
        const StoredArray* values[5];
        for (int k = 0; k < 5; ++k) {
            values[k] = &data.array(keys[k]);
            if (values[k]->isEmpty()) {
                qDebug().noquote() << "ERROR calcTransmissionAccuracy: " + keys[k];
                return;
            }
            if (k == 1) {
                setViewerFrequencyNumbers(magnitudePlot.arg(i), values[k]->values, true);
                setViewerFrequencyNumbers(phasePlot.arg(i), values[k]->values, true);
            }
        }
        const Numbers& grid = values[1]->values;
        const double ifbw = scalar(*values[2]);
        const double addend = scalar(*values[3]);
        const double ex = scalar(*values[4]);
        // The isolation of figure e (dB) at calibration power pc, as a linear term at 0 dB.
        auto isolation = [ifbw](double e, double pc) {
            return std::pow(10.0, (e + 10.0 - pc + 10.0 * std::log10(ifbw)) / 20.0);
        };
        // Magnitude and phase accuracies of the linear error x(A) over the grid.
        auto publish = [&](auto error, const std::function<void(const QString&, const Numbers&)>& to) {
            Numbers magnitude, phase;
            magnitude.reserve(grid.size());
            phase.reserve(grid.size());
            for (double level : grid) {
                const double x = error(fromDb(level));
                magnitude.push_back(-20.0 * std::log10(1.0 - x));
                phase.push_back(std::asin(x) * kDegree + addend);
            }
            to(magnitudePlot.arg(i), nonFinite.check(magnitudePlot.arg(i), magnitude));
            to(phasePlot.arg(i), nonFinite.check(phasePlot.arg(i), phase));
        };

        double t = scalar(*values[0]);
        const std::vector<int> points = bandPoints(frequency, bandEdges, i);
        for (int p = 0; p < ports; ++p) {
            const Numbers& r = *tracking.at(p);
            double pc = power.firstValue();
            double o = 0.0;
            if (!bandEdges.empty() && !frequency.empty() && !r.empty()) {
                if (r.size() < frequency.size() || limit.size() < frequency.size())
                    throw VNAMath::Exception(QStringLiteral("calcTransmissionAccuracy: Error length frequency or data."));
                const int w = worstPoint(points, [&r](int j) { return std::abs(r[size_t(j)]); });
                if (w >= 0) {
                    t = 1.0 - std::pow(10.0, -limit[size_t(w)] / 20.0);
                    pc = power.valueAt(frequency[size_t(w)]);
                }
                o = isolation(ex, pc);
                const StoredArray& measured = data.array(QStringLiteral("band_") + number
                                                         + QStringLiteral("_k_transmission_Ex_")
                                                         + transmissionParameter(p) + QStringLiteral("_meas"));
                if (w >= 0 && !measured.isEmpty()) {
                    const double om = isolation(scalar(measured), pc);
                    const double y = fromDb(std::abs(r[size_t(w)]));
                    publish([&](double a) { return std::abs(y - 1.0) + om / a; },
                            [&](const QString& plot, const Numbers& values) { setViewerSeriesNumbers(plot, values, p); });
                }
            } else {
                o = isolation(ex, pc);
            }
            publish([&](double a) { return t + o / a; },
                    [&](const QString& plot, const Numbers& values) { setViewerLimitNumbers(plot, values, kHi); });
        }
    }
}
