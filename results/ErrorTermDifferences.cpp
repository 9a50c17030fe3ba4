/*
 * Computes how far two sets of error terms of a port lie apart, as dB curves, and manages the plot
 * data such curves are shown in. The functions are stateless: the calculations return vectors for
 * the caller to publish, and the plot data live in two maps the caller owns, one for terms with a
 * single upper limit and one for terms between two lines. makePlotData has to fill the maps before
 * setPlots or clear is called, because those use most entries without checking for null.
 */
#include "ErrorTermDifferences.h"

#include "BaseInfo.h"
#include "PlotDataTwoLimit.h"
#include "UncorrectedPlotData.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace ErrorTermDifferences {

namespace {

constexpr double kOffset = 1e-10;

// Magnitude in dB by the 20 log10 rule: 0.1 gives -20 dB. An exact zero gives minus infinity,
// which is why callers that subtract add kOffset first.
double db(std::complex<double> z)
{
    return 20.0 * std::log10(std::hypot(z.real(), z.imag()));
}

// |f(x[i], y[i])| in dB over the points both vectors hold.
template <typename F>
QVector<double> pointwiseDb(const ComplexVector& x, const ComplexVector& y, F f)
{
    const int n = std::min(x.size(), y.size());
    QVector<double> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = db(f(x[i], y[i]));
    return out;
}

} // namespace

QVector<double> directivity(const OnePortCalibration& a, const OnePortCalibration& b)
{
    // The tracking term of set a is a divisor at each point, so its length bounds the result along
    // with the two directivities.
    const int n = std::min({a.ed.size(), b.ed.size(), a.er.size()});
    QVector<double> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = db((a.ed[i] - b.ed[i]) / a.er[i] + kOffset);
    // The offset is added after the division, so equal directivities end at 20 log10(1e-10) = -200
    // dB whatever the tracking is. A difference of 0.001 with a tracking of 1 gives -60 dB.
    return out;
}

QVector<double> sourceMatch(const OnePortCalibration& a, const OnePortCalibration& b)
{
    // Source match uses the same offset difference as load match, so a change to loadMatch changes
    // this curve too.
    return loadMatch(a.es, b.es);
}

QVector<double> reflectionTracking(const OnePortCalibration& a, const OnePortCalibration& b)
{
    // Set a is the divisor: equal terms give 0 dB, and a b twice as large gives about +6 dB.
    return pointwiseDb(a.er, b.er, [](std::complex<double> x, std::complex<double> y) { return y / x; });
}

QVector<double> loadMatch(const ComplexVector& a, const ComplexVector& b)
{
    return pointwiseDb(a, b, [](std::complex<double> x, std::complex<double> y) { return x - y + kOffset; });
}

QVector<double> transmissionTracking(const ComplexVector& a, const ComplexVector& b)
{
    // Here the offset is added to the quotient, not the divisor: a zero b gives -200 dB, while
    // equal terms stay at practically 0 dB.
    return pointwiseDb(a, b, [](std::complex<double> x, std::complex<double> y) { return y / x + kOffset; });
}

void makePlotData(PlotDataMap<UncorrectedPlotData>& oneLimit, PlotDataMap<PlotDataTwoLimit>& twoLimits,
                  const BaseInfo& info, PlotDataType type, const Names& names)
{
    const QVector<int> traces{0, 1, 2, 3};
    const auto single = [&](const char* key, const char* name) {
        auto data = std::make_unique<UncorrectedPlotData>(traces, QLatin1String(name), info);
        // The type is set separately because this constructor call does not take it, unlike the
        // PlotDataTwoLimit calls below.
        data->type = type;
        oneLimit[QLatin1String(key)] = std::move(data);
    };
    single("eED", names[0]);
    single("eES", names[1]);
    // Without this entry a lookup of "eEL" finds nothing, so code that uses it has to test for
    // null. The positions in names do not move: names[2] is simply not read and "eER" still takes
    // names[3].
    if (info.device_type != 1)
        single("eEL", names[2]);
    twoLimits[QStringLiteral("eER")] = std::make_unique<PlotDataTwoLimit>(traces, QLatin1String(names[3]), info, type);
    twoLimits[QStringLiteral("eET")] = std::make_unique<PlotDataTwoLimit>(traces, QLatin1String(names[4]), info, type);
}

void setPlots(const PlotDataMap<UncorrectedPlotData>& oneLimit, const PlotDataMap<PlotDataTwoLimit>& twoLimits,
              const QSharedPointer<VNAViewer>& ed, const QSharedPointer<VNAViewer>& es,
              const QSharedPointer<VNAViewer>& er, const QSharedPointer<VNAViewer>& et)
{
    // These four entries are created for each device type, so they are dereferenced directly;
    // "eEL" is bound by setLoadMatchPlot instead.
    plotDataAt(oneLimit, QStringLiteral("eED"))->setPlot(ed);
    plotDataAt(oneLimit, QStringLiteral("eES"))->setPlot(es);
    plotDataAt(twoLimits, QStringLiteral("eER"))->setPlot(er);
    plotDataAt(twoLimits, QStringLiteral("eET"))->setPlot(et);
}

void setLoadMatchPlot(const PlotDataMap<UncorrectedPlotData>& oneLimit, const QSharedPointer<VNAViewer>& el)
{
    if (UncorrectedPlotData* data = plotDataAt(oneLimit, QStringLiteral("eEL")))
        data->setPlot(el);
}

void clear(const PlotDataMap<UncorrectedPlotData>& oneLimit, const PlotDataMap<PlotDataTwoLimit>& twoLimits)
{
    plotDataAt(oneLimit, QStringLiteral("eED"))->clear();
    plotDataAt(oneLimit, QStringLiteral("eES"))->clear();
    if (UncorrectedPlotData* data = plotDataAt(oneLimit, QStringLiteral("eEL")))
        data->clear();
    plotDataAt(twoLimits, QStringLiteral("eER"))->clear();
    plotDataAt(twoLimits, QStringLiteral("eET"))->clear();
}

} // namespace ErrorTermDifferences
