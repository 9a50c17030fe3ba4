#include "Stabilities.h"

#include "PlotDataTwoLimit.h"
#include "UncorrectedPlotData.h"
#include "VNAMath.h"

#include <algorithm>

namespace {

// Added to the real part of a difference or of the transmission ratio before its magnitude:
// identical terms give -200 dB instead of minus infinity.
constexpr double kOffset = 1e-10;

using ComplexVector = Stabilities::ComplexVector;

// f(x[i], y[i]) over the points both vectors hold.
template <typename F>
ComplexVector pointwise(const ComplexVector& x, const ComplexVector& y, F f)
{
    const int n = std::min(x.size(), y.size());
    ComplexVector out(n);
    for (int i = 0; i < n; ++i)
        out[i] = f(x[i], y[i]);
    return out;
}

} // namespace

Stabilities::Stabilities(const BaseInfo& info)
{
    const QVector<int> traces{0, 1, 2, 3};
    const auto single = [&](const char* key, const char* name) {
        auto data = std::make_unique<UncorrectedPlotData>(traces, QLatin1String(name), info);
        data->type = STABILITY;
        uncorrectedTerms[QLatin1String(key)] = std::move(data);
    };
    const auto twoLimits = [&](const char* key, const char* name) {
        twoLimitTerms[QLatin1String(key)] =
            std::make_unique<PlotDataTwoLimit>(traces, QLatin1String(name), info, STABILITY);
    };
    single("eED", "stabilities_directivity");
    single("eES", "stabilities_source_match");
    if (info.device_type != 1)
        single("eEL", "stabilities_load_match");
    twoLimits("eER", "stabilities_reflection");
    twoLimits("eET", "stabilities_transmission");
}

Stabilities::~Stabilities() = default;

UncorrectedPlotData* Stabilities::uncorrected(const QString& key) const
{
    return plotDataAt(uncorrectedTerms, key);
}

PlotDataTwoLimit* Stabilities::twoLimit(const QString& key) const
{
    return plotDataAt(twoLimitTerms, key);
}

void Stabilities::setPlots(QSharedPointer<VNAViewer> ed, QSharedPointer<VNAViewer> es, QSharedPointer<VNAViewer> er,
                           QSharedPointer<VNAViewer> et)
{
    uncorrected(QStringLiteral("eED"))->setPlot(ed);
    uncorrected(QStringLiteral("eES"))->setPlot(es);
    twoLimit(QStringLiteral("eER"))->setPlot(er);
    twoLimit(QStringLiteral("eET"))->setPlot(et);
}

void Stabilities::setLoadMatchPlot(QSharedPointer<VNAViewer> plot)
{
    if (UncorrectedPlotData* data = uncorrected(QStringLiteral("eEL")))
        data->setPlot(plot);
}

void Stabilities::setLimit(const QString& key, const LimitTable& limit)
{
    if (UncorrectedPlotData* data = uncorrected(key))
        data->setLimit(limit);
}

void Stabilities::setTwoLimit(const QString& key, const TwoLimitTable& table)
{
    if (PlotDataTwoLimit* data = twoLimit(key))
        data->setLimits(table, table.upper_at_point, table.lower_at_point);
}

void Stabilities::setCalibrations(int port, const OnePortCalibration& a, const OnePortCalibration& b)
{
    const int nEd = std::min({a.ed.size(), b.ed.size(), a.er.size()});
    ComplexVector ed(nEd);
    for (int i = 0; i < nEd; ++i)
        ed[i] = (a.ed[i] - b.ed[i]) / a.er[i] + kOffset;
    const ComplexVector es =
        pointwise(a.es, b.es, [](std::complex<double> x, std::complex<double> y) { return x - y + kOffset; });
    const ComplexVector er =
        pointwise(a.er, b.er, [](std::complex<double> x, std::complex<double> y) { return y / x; });

    uncorrected(QStringLiteral("eED"))->setData(port, VNAMath::ComplexVectorToDb(ed), 1);
    uncorrected(QStringLiteral("eES"))->setData(port, VNAMath::ComplexVectorToDb(es), 1);
    twoLimit(QStringLiteral("eER"))->setData(port, VNAMath::ComplexVectorToDb(er));
}

void Stabilities::setLoadMatch(int port, const ComplexVector& a, const ComplexVector& b)
{
    UncorrectedPlotData* data = uncorrected(QStringLiteral("eEL"));
    if (!data)
        return;
    const ComplexVector el =
        pointwise(a, b, [](std::complex<double> x, std::complex<double> y) { return x - y + kOffset; });
    data->setData(port, VNAMath::ComplexVectorToDb(el), 1);
}

void Stabilities::setTransmissionTracking(int port, const ComplexVector& a, const ComplexVector& b)
{
    const ComplexVector et =
        pointwise(a, b, [](std::complex<double> x, std::complex<double> y) { return y / x + kOffset; });
    twoLimit(QStringLiteral("eET"))->setData(port, VNAMath::ComplexVectorToDb(et));
}

void Stabilities::removePortPair(int port)
{
    if (UncorrectedPlotData* data = uncorrected(QStringLiteral("eEL")))
        data->removePortPair(port);
    twoLimit(QStringLiteral("eET"))->removePortPair(port);
}

void Stabilities::clearReflectionTerms()
{
    uncorrected(QStringLiteral("eED"))->clear();
    uncorrected(QStringLiteral("eES"))->clear();
    twoLimit(QStringLiteral("eER"))->clear();
}

void Stabilities::clear()
{
    uncorrected(QStringLiteral("eED"))->clear();
    uncorrected(QStringLiteral("eES"))->clear();
    if (UncorrectedPlotData* data = uncorrected(QStringLiteral("eEL")))
        data->clear();
    twoLimit(QStringLiteral("eER"))->clear();
    twoLimit(QStringLiteral("eET"))->clear();
}
