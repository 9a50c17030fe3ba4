/*
 * Turns two sweeps of the same path, one at the normal and one at the maximum source level, into a
 * ratio in dB per port and publishes it to one of two plot data objects. The constructor creates
 * both under fixed keys, and the other methods reach them through plot(). The sweeps themselves
 * are not kept: a setter computes and publishes at once, so a change at either level needs a new
 * call with both vectors.
 */
#include "Compression.h"

#include "PlotDataTwoLimit.h"
#include "VNAMath.h"

#include <algorithm>

namespace {

// Guards the transmission divisor: the thru of a disconnected port reads 0.
constexpr double kOffset = 1e-10;

} // namespace

Compression::Compression(const BaseInfo& info)
{
    auto transmission = std::make_unique<PlotDataTwoLimit>(info, COMPRESSION);
    auto reflection = std::make_unique<PlotDataTwoLimit>(info, COMPRESSION);
    transmission->setName(QStringLiteral("compression_transmission"));
    reflection->setName(QStringLiteral("compression_reflection"));
    plots[QStringLiteral("transmission")] = std::move(transmission);
    plots[QStringLiteral("reflection")] = std::move(reflection);
}

// Defined here rather than in the header because destroying the owned plot data needs the complete
// PlotDataTwoLimit, which the header only forward-declares.
Compression::~Compression() = default;

PlotDataTwoLimit* Compression::plot(const QString& key) const
{
    return plotDataAt(plots, key);
}

void Compression::setPlots(QSharedPointer<VNAViewer> transmission, QSharedPointer<VNAViewer> reflection)
{
    plot(QStringLiteral("transmission"))->setPlot(transmission);
    plot(QStringLiteral("reflection"))->setPlot(reflection);
}

void Compression::setLimit(const QString& key, const TwoLimitTable& table)
{
    // The key comes from the caller here, so the lookup may yield null; the other methods use the
    // two keys the constructor fills.
    if (PlotDataTwoLimit* data = plot(key))
        data->setLimits(table, table.upper_at_point, table.lower_at_point);
}

void Compression::setReflection(int port, const ComplexVector& s11, const ComplexVector& s11Max)
{
    const int n = std::min(s11.size(), s11Max.size());
    ComplexVector ratio(n);
    for (int i = 0; i < n; ++i)
        ratio[i] = s11Max[i] / s11[i];
    plot(QStringLiteral("reflection"))->setData(port, VNAMath::ComplexVectorToDb(ratio));
}

void Compression::setTransmission(int port, const ThruMeasurement& thru)
{
    // Returning here leaves the port's earlier trace in place instead of replacing it with an
    // empty one.
    if (thru.t_max.isEmpty())
        return;
    const int n = std::min(thru.t.size(), thru.t_max.size());
    ComplexVector ratio(n);
    // With t = 0 and t_max = 0.001 the ratio is 1e7, or 140 dB; with t near 1 the offset shifts
    // the result by only about 1e-9 dB.
    for (int i = 0; i < n; ++i)
        ratio[i] = thru.t_max[i] / (thru.t[i] + kOffset);
    plot(QStringLiteral("transmission"))->setData(port, VNAMath::ComplexVectorToDb(ratio));
}

void Compression::removeReflectionPort(int port)
{
    plot(QStringLiteral("reflection"))->removeTrace(port);
}

void Compression::removePortPair(int port)
{
    plot(QStringLiteral("transmission"))->removePortPair(port);
    plot(QStringLiteral("reflection"))->removePortPair(port);
}

void Compression::clear()
{
    plot(QStringLiteral("transmission"))->clear();
    plot(QStringLiteral("reflection"))->clear();
}
