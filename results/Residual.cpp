/*
 * Compares a user calibration with a reference calibration term by term, plots the differences
 * against limit curves and signals the worst point of each band. updateLimits builds the five
 * limit curves from the residual table and both calibration kits, and runs on every change of
 * bands or test information. setCalibration and setET search the worst points using termBands and
 * those curves, so bands and test information must be set before them. A later change of limits
 * updates the plots but does not emit the worst points again.
 */
#include "Residual.h"

#include "BandValue.h"
#include "ErrorTermDifferences.h"
#include "PlotDataTwoLimit.h"
#include "UncorrectedPlotData.h"
#include "VNAMath.h"
#include "VNAPlot.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

double at(const QVector<double>& values, int i)
{
    // A missing element reads as NaN. NaN spreads through the scores and loses every comparison,
    // so such a point drops out of the search without a separate check.
    return i >= 0 && i < values.size() ? values.at(i) : kNaN;
}

// The index of band k with the greatest score among grid points 0 .. n - 1, the first of
// equal scores; -1 when the band holds no point or only NaN scores.
template <typename Score>
int worstInBand(const Bands& bands, int k, const QVector<double>& grid, int n, Score score)
{
    double best = std::numeric_limits<double>::lowest();
    int worst = -1;
    for (int j = 0; j < n; ++j) {
        if (!bands.isInBand(at(grid, j), k))
            continue;
        const double s = score(j);
        // The strict comparison does two jobs: NaN never wins, and the first of equal scores
        // stays. Scores NaN, 0.2, 0.5, 0.5 give index 2.
        if (s > best) {
            best = s;
            worst = j;
        }
    }
    return worst;
}

// One term of the limit curves: its band key, its column of the residual parameters, its
// rows in both calibration kits and whether it is a tracking term.
struct Term
{
    const char* key;
    int column;
    QVector<BandValue> CalKitBands::*kit;
    bool tracking;
    // The member of Residual that receives the finished curve; through it one loop in updateLimits
    // serves all five terms.
    QVector<double> Residual::*curve;
};

const Term kTerms[] = {
    {"ED", 0, &CalKitBands::ed, false, &Residual::edLim},
    {"ES", 1, &CalKitBands::es, false, &Residual::esLim},
    {"EL", 2, &CalKitBands::el, false, &Residual::elLim},
    {"ET", 3, &CalKitBands::et, true, &Residual::etLim},
    {"ER", 4, &CalKitBands::er, true, &Residual::erLim},
};

// The limit of one term at one point (dB) from the specified residual r (linear) and the
// user's and the reference kit's values u and v (dB). The user kit replaces r where it is
// the weaker specification; the reference kit adds as a root sum of squares.
double limitValue(double r, double u, double v, bool tracking)
{
    // The residual and the user kit value are both required, while a NaN reference value v merely
    // leaves out the root sum of squares below.
    if (std::isnan(r) || std::isnan(u))
        return kNaN;
    const double rDb = -20.0 * std::log10(r);
    if (!tracking) {
        // Example: r = 0.01 is 40 dB. A user kit of 34 dB is weaker, so g becomes 0.01995. A
        // reference kit of 40 dB adds 0.01, the root sum of squares is 0.0223, and the returned
        // limit is about -33.0 dB.
        double g = rDb > u ? std::pow(10.0, -u / 20.0) : r;
        if (!std::isnan(g) && !std::isnan(v))
            g = std::sqrt(g * g + std::pow(std::pow(10.0, -v / 20.0), 2));
        return 20.0 * std::log10(g);
    }
    double g = u > rDb ? 1.0 - std::pow(10.0, -u / 20.0) : r;
    if (!std::isnan(g) && !std::isnan(v))
        g = std::sqrt(g * g + std::pow(1.0 - std::pow(10.0, -v / 20.0), 2));
    // Turns a linear deviation into a positive dB value: g = 0.01 gives 0.087 dB. A g of 1 gives
    // infinity and a larger one NaN.
    return -20.0 * std::log10(1.0 - g);
}

// Equal, NaN counting as equal to NaN.
bool same(double a, double b)
{
    // Without the NaN case, a band with no reference kit value would never match the previous
    // inputs, and its limit would be recomputed at every point.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameInputs(const double (&last)[3], double r, double u, double v)
{
    return same(last[0], r) && same(last[1], u) && same(last[2], v);
}

} // namespace

Residual::Residual(const BaseInfo& info, QObject* parent)
    : QObject(parent)
    , BaseInfo(info)
{
    registerPointSOLT1MetaTypes();
    ErrorTermDifferences::makePlotData(plotData, twoLimitPlotData, info, RESIDUAL,
                                       {"residual_directivity", "residual_source_match", "residual_load_match",
                                        "residual_reflection", "residual_transmission"});
}

Residual::~Residual() = default;

UncorrectedPlotData* Residual::uncorrected(const QString& key) const
{
    return plotDataAt(plotData, key);
}

PlotDataTwoLimit* Residual::twoLimit(const QString& key) const
{
    return plotDataAt(twoLimitPlotData, key);
}

void Residual::setPlots(QSharedPointer<VNAPlot> ed, QSharedPointer<VNAPlot> es, QSharedPointer<VNAPlot> er,
                        QSharedPointer<VNAPlot> et)
{
    ErrorTermDifferences::setPlots(plotData, twoLimitPlotData, ed, es, er, et);
}

void Residual::setLoadMatchPlot(QSharedPointer<VNAPlot> el)
{
    ErrorTermDifferences::setLoadMatchPlot(plotData, el);
}

void Residual::setBands(const QString& key, const Bands& bands)
{
    termBands.insert(key, bands);
    // The plot data are stored under the term's key with an e in front, so ED becomes eED. Bands
    // under any other key are stored, but no plot data receive them.
    if (key == QLatin1String("ED") || key == QLatin1String("ES") || key == QLatin1String("EL")) {
        if (UncorrectedPlotData* data = uncorrected(QLatin1Char('e') + key))
            data->setBands(bands);
    } else if (key == QLatin1String("ER") || key == QLatin1String("ET")) {
        twoLimit(QLatin1Char('e') + key)->setBands(bands);
    }
    updateLimits();
}

void Residual::updateBaseInfo(const BaseInfo& info)
{
    BaseInfo::operator=(info);
    updateLimits();
}

void Residual::updateLimits()
{
    const int n = count_points;
    for (const Term& term : kTerms) {
        QVector<double>& curve = this->*term.curve;
        // Resets the curve to the full grid length, so nothing from an earlier grid or band set
        // survives. Points outside the bands, and whole terms without bands, keep this NaN as "no
        // limit".
        curve.fill(kNaN, n);
        const auto bands = termBands.constFind(QLatin1String(term.key));
        if (bands == termBands.constEnd())
            continue;
        const QVector<BandValue>& userKit = user_calibration_kit.*term.kit;
        const QVector<BandValue>& referenceKit = ref_calibration_kit.*term.kit;
        // The inputs are constant over a band: neighbouring points mostly repeat the last
        // combination, whose value is reused instead of recomputed.
        double last[3] = {kNaN, kNaN, kNaN};
        double lastValue = kNaN;
        // The remembered value belongs to one term only. The tracking flag is not among the
        // compared inputs, so carrying the value over to the next term could reuse a result of the
        // wrong formula.
        bool haveLast = false;
        for (int i = 0; i < n; ++i) {
            const double f = at(vector_frequency, i);
            if (!bands->findBand(f))
                continue;
            const double r = residual_parameters.valueAt(term.column, f);
            const double u = bandValueAt(userKit, f);
            const double v = bandValueAt(referenceKit, f);
            if (!haveLast || !sameInputs(last, r, u, v)) {
                lastValue = limitValue(r, u, v, term.tracking);
                last[0] = r;
                last[1] = u;
                last[2] = v;
                haveLast = true;
            }
            curve[i] = lastValue;
        }
    }

    // The entries eED, eES, eER and eET are used unchecked and must therefore exist from
    // construction on. Only load match may be absent; its curve is then computed but not sent.
    uncorrected(QStringLiteral("eED"))->setLimitCurve(edLim);
    uncorrected(QStringLiteral("eES"))->setLimitCurve(esLim);
    if (UncorrectedPlotData* data = uncorrected(QStringLiteral("eEL")))
        data->setLimitCurve(elLim);
    twoLimit(QStringLiteral("eER"))->setLimits(erLim, VNAMath::multiplyVector(erLim, -1.0));
    twoLimit(QStringLiteral("eET"))->setLimits(etLim, VNAMath::multiplyVector(etLim, -1.0));
}

void Residual::setCalibration(int PORT, const OnePortCalibration& user, const OnePortCalibration& reference)
{
    const QVector<double> ed = ErrorTermDifferences::directivity(user, reference);
    const QVector<double> es = ErrorTermDifferences::sourceMatch(user, reference);
    const QVector<double> er = ErrorTermDifferences::reflectionTracking(user, reference);
    // Only directivity and source match enter the worst-point search; reflection tracking goes to
    // its plot alone. The signal is emitted before the plots receive the new data.
    calcMaxSumm(PORT, ed, es);

    uncorrected(QStringLiteral("eED"))->setData(PORT, ed, 1);
    uncorrected(QStringLiteral("eES"))->setData(PORT, es, 1);
    twoLimit(QStringLiteral("eER"))->setData(PORT, er);
}

void Residual::calcMaxSumm(int PORT, const QVector<double>& ed, const QVector<double>& es)
{
    // The bands of ER decide for all three terms, because the search yields one common worst point
    // per band. Without them the port is reported as having no result, which sends
    // ReflectionAccuracy back to its table curves.
    const auto bands = termBands.constFind(QStringLiteral("ER"));
    if (bands == termBands.constEnd()) {
        emit updateMaxSumm(false, PORT, {}, {});
        qWarning("Residual::setCalibration(): Band ER not found.");
        return;
    }
    // A negative count is treated as zero. With zero bands the loop does not run and find stays
    // true with empty lists, which ReflectionAccuracy::updateMaxSumm refuses with its own warning.
    const int count = std::max(bands->count, 0);
    QVector<PointSOLT1<double>> points(count);
    QVector<PointSOLT1<double>> limits(count);
    bool find = true;
    const int n = count_points;
    // Source match counts twice; reflection tracking takes no part in the score.
    const auto score = [&](int j) {
        // The dB values are added as linear magnitudes: ed = -40 and es = -34 give 0.01 + 2 *
        // 0.01995 = 0.0499. If either is missing the sum is NaN and the point cannot win.
        const double s = std::pow(10.0, at(es, j) / 20.0);
        return std::pow(10.0, at(ed, j) / 20.0) + s + std::abs(s);
    };
    for (int k = 0; k < count; ++k) {
        const int m = n > 0 ? worstInBand(*bands, k, vector_frequency, n, score) : -1;
        if (m < 0) {
            // One band without a usable point makes the whole port count as not found. The lists
            // still go out at full length, with only the earlier bands filled, so receivers must
            // look at find first.
            find = false;
            break;
        }
        PointSOLT1<double>& point = points[k];
        point.ed = at(ed, m);
        point.es = at(es, m);
        // The receivers compute their accuracy curves from source match in this place.
        point.er = at(es, m);
        point.hasFreq = true;
        point.freq = at(vector_frequency, m);
        PointSOLT1<double>& limit = limits[k];
        limit.ed = at(edLim, m);
        limit.es = at(esLim, m);
        limit.er = at(erLim, m);
        // Both records describe the same grid point m: the point names it by frequency, the limit
        // by index. A limit is NaN where the point has none.
        limit.hasIndex = true;
        limit.index = m;
    }
    emit updateMaxSumm(find, PORT, points, limits);
}

// Load match is only plotted; it takes no part in the worst points and no signal announces it.
void Residual::setLoadMatch(int PORT, const ComplexVector& user, const ComplexVector& reference)
{
    UncorrectedPlotData* data = uncorrected(QStringLiteral("eEL"));
    if (!data)
        return;
    data->setData(PORT, ErrorTermDifferences::loadMatch(user, reference), 1);
}

void Residual::setET(int PORT, const ComplexVector& user, const ComplexVector& reference)
{
    const QVector<double> et = ErrorTermDifferences::transmissionTracking(user, reference);
    calcMaxEt(PORT, et);
    twoLimit(QStringLiteral("eET"))->setData(PORT, et);
}

void Residual::calcMaxEt(int PORT, const QVector<double>& et)
{
    const auto bands = termBands.constFind(QStringLiteral("ET"));
    if (bands == termBands.constEnd()) {
        emit updateMaxEt(false, PORT, {}, {}, {});
        qWarning("Residual::setET(): Band ET not found.");
        return;
    }
    const int count = std::max(bands->count, 0);
    QVector<double> freqPoints(count, 0.0);
    QVector<double> points(count, 0.0);
    QVector<double> limits(count, 0.0);
    bool find = true;
    const int n = count_points;
    // The size of the deviation decides, so -0.3 dB beats 0.2 dB, but the value stored below keeps
    // its sign.
    const auto score = [&](int j) { return std::abs(at(et, j)); };
    for (int k = 0; k < count; ++k) {
        const int m = n > 0 ? worstInBand(*bands, k, vector_frequency, n, score) : -1;
        if (m < 0) {
            find = false;
            break;
        }
        points[k] = at(et, m);
        freqPoints[k] = at(vector_frequency, m);
        // etLim has the length count_points had at the last updateLimits. If it does not reach m,
        // the band's limit stays at the initial 0.0 and only the warning tells.
        if (etLim.size() > m)
            limits[k] = etLim[m];
        else
            qWarning() << "Residual::calcMaxEt(): max_f: " << double(m) << " etLim.length(): " << etLim.size();
    }
    emit updateMaxEt(find, PORT, freqPoints, points, limits);
}

void Residual::clear()
{
    // termBands and the limit curves held in this object are kept, so the next calibration can be
    // judged without setting the bands again.
    ErrorTermDifferences::clear(plotData, twoLimitPlotData);
    for (int port = 0; port < count_ports; ++port) {
        // Tells the receivers to drop each port's result; otherwise they would go on showing worst
        // points of data that is gone from the plots.
        emit updateMaxSumm(false, port, {}, {});
        emit updateMaxEt(false, port, {}, {}, {});
    }
}
