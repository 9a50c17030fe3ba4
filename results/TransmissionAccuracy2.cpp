/*
 * Draws how far one band's transmission result may be off, in dB and in degrees, along the points
 * of the axis scale. updateMaxEt receives a port's worst points and draws two curves from its
 * band's entry: the limit and the port's own series; without a worst point the limit comes from
 * the residual-parameter table. The last worst points are kept per port, so that a new noise floor
 * can replay them through redrawPorts. Bands, grid, residual parameters and calibration power have
 * to be set before setLogScale or updateMaxEt, because their setters store without redrawing.
 */
#include "TransmissionAccuracy2.h"

#include "AccuracyCurves.h"
#include "ReflectionAccuracyPlotData.h"

#include <QDebug>

#include <cmath>
#include <limits>

using namespace AccuracyCurves;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Columns of the residual-parameter table.
constexpr int kTracking = 3;
// A linear amplitude in the table, so it goes through 20 log10 before noise(), unlike the noise
// floors, which are passed on in dB.
constexpr int kNoiseLimit = 5;
constexpr int kPhase = 9;

// 1 - 10^(-dB/20): a tracking level in dB as a relative error.
double trackingTerm(double db)
{
    // 0.1 dB gives 1 - 10^(-0.005), about 0.0114; 0 dB gives no error.
    return 1.0 - std::pow(10.0, -db / 20.0);
}

} // namespace

TransmissionAccuracy2::TransmissionAccuracy2(QObject* parent)
    : QObject(parent)
    , dbPlot(std::make_unique<ReflectionAccuracyPlotData>(*this))
    , degPlot(std::make_unique<ReflectionAccuracyPlotData>(*this))
{
}

TransmissionAccuracy2::TransmissionAccuracy2(const BaseInfo& info, int band_)
    : BaseInfo(info)
    , band(band_)
    , dbPlot(std::make_unique<ReflectionAccuracyPlotData>(info))
    , degPlot(std::make_unique<ReflectionAccuracyPlotData>(info))
{
}

TransmissionAccuracy2::~TransmissionAccuracy2() = default;

void TransmissionAccuracy2::setBandIndex(int band_)
{
    band = band_;
}

void TransmissionAccuracy2::setBands(const Bands& bands)
{
    etBands = bands;
}

void TransmissionAccuracy2::updateBaseInfo(const BaseInfo& info)
{
    static_cast<BaseInfo&>(*this) = info;
}

void TransmissionAccuracy2::setCalibrationPower(const BandTable& table)
{
    calibrationPower = table;
}

void TransmissionAccuracy2::resetHeld()
{
    // Emptying the set is enough: redrawPorts reads the stored vectors of a port only when the
    // port is in it.
    held.clear();
}

void TransmissionAccuracy2::setDbPlot(QSharedPointer<VNAViewer> plot)
{
    dbPlot->setPlot(plot);
}

void TransmissionAccuracy2::setDegPlot(QSharedPointer<VNAViewer> plot)
{
    degPlot->setPlot(plot);
}

double TransmissionAccuracy2::tableFrequency() const
{
    // Both the declared count and the list itself bound the index; with 3 bands, 0 to 2 pass.
    if (band < 0 || band >= etBands.count || band >= etBands.bands.size()) {
        qWarning().noquote() << QStringLiteral("TransmissionAccuracy2: band %1 is not among the %2 transmission bands; "
                                               "the table curves are not numbers")
                                    .arg(band)
                                    .arg(etBands.count);
        return kNaN;
    }
    if (vector_frequency.isEmpty()) {
        qWarning().noquote() << QStringLiteral("TransmissionAccuracy2: no frequency grid; the table curves of band %1 "
                                               "are not numbers")
                                    .arg(band);
        return kNaN;
    }
    return etBands.firstPointAbove(vector_frequency, band);
}

void TransmissionAccuracy2::checkTable() const
{
    if (residual_parameters.columns[kTracking].isEmpty() || residual_parameters.columns[kNoiseLimit].isEmpty()
        || residual_parameters.columns[kPhase].isEmpty())
        qWarning().noquote() << QStringLiteral("TransmissionAccuracy2: no residual parameters; the curves of band %1 "
                                               "are not numbers")
                                    .arg(band);
}

double TransmissionAccuracy2::noise(double levelDb, double power) const
{
    // More calibration power lowers the result, and the noise grows with the root of the
    // bandwidth: level -120, power 0 and ifbw 10 give 10^(-5), ifbw 1000 gives 10^(-4).
    return std::pow(10.0, (levelDb + 10.0 - power + 10.0 * std::log10(ifbw)) / 20.0);
}

TransmissionAccuracy2::Curves TransmissionAccuracy2::curves(double noise, double tracking, double phase) const
{
    // Magnitude and phase come from the same relative error; the phase term enters only the
    // degrees.
    const QVector<double> c = transmissionRelative(logScale.points, noise, tracking);
    return {magnitudeDb(c), phaseDegrees(c, phase)};
}

TransmissionAccuracy2::Curves TransmissionAccuracy2::tableCurves(double f) const
{
    checkTable();
    const double k = residual_parameters.valueAt(kTracking, f);
    const double e = residual_parameters.valueAt(kNoiseLimit, f);
    const double phase = residual_parameters.valueAt(kPhase, f);
    // The tracking column is used as it stands, as a relative error, while updateMaxEt converts
    // its dB values with trackingTerm. A noise limit of 0.001 becomes -60 dB.
    return curves(noise(20.0 * std::log10(e), calibrationPower.valueAt(f)), k, phase);
}

void TransmissionAccuracy2::setLogScale(const AxisScale& scale)
{
    // Stored first, because tableCurves computes over logScale.points.
    logScale = scale;
    const Curves table = tableCurves(tableFrequency());
    if (dbPlot->isAttached()) {
        dbPlot->setFrequency(logScale.points);
        dbPlot->setLowLimit(table.db);
    } else {
        qWarning() << "TransmissionAccuracy::setLogScale(): linPlot is NULL";
    }
    if (degPlot->isAttached()) {
        degPlot->setFrequency(logScale.points);
        degPlot->setLowLimit(table.deg);
    } else {
        qWarning() << "TransmissionAccuracy::setLogScale(): degPlot is NULL";
    }
}

void TransmissionAccuracy2::setNoiseFloorS21(const BandTable& table)
{
    noiseFloorS21 = table;
    redrawPorts();
}

void TransmissionAccuracy2::setNoiseFloorS12(const BandTable& table)
{
    noiseFloorS12 = table;
    redrawPorts();
}

void TransmissionAccuracy2::redrawPorts()
{
    for (int port = 0; port < count_ports; ++port) {
        if (held.contains(port)) {
            // Copies: the slot stores what it is given into these very maps.
            const QVector<double> f = freqPoints.value(port);
            const QVector<double> p = points.value(port);
            const QVector<double> l = limits.value(port);
            updateMaxEt(true, port, f, p, l);
        } else {
            updateMaxEt(false, port, {}, {}, {});
        }
    }
}

void TransmissionAccuracy2::updateMaxEt(bool find, int PORT, const QVector<double>& freqValues,
                                        const QVector<double>& pointValues, const QVector<double>& limitValues)
{
    if (!find) {
        held.remove(PORT);
        const Curves table = tableCurves(tableFrequency());
        dbPlot->clearSeries(PORT);
        dbPlot->setLowLimit(table.db);
        degPlot->clearSeries(PORT);
        degPlot->setLowLimit(table.deg);
        return;
    }
    // The negative test is needed on its own, as no size is <= -1. Band 2 needs at least 3 entries
    // in each list; a refused call leaves the port's earlier data and curves as they were.
    if (band < 0 || freqValues.size() <= band || pointValues.size() <= band || limitValues.size() <= band) {
        qWarning().noquote() << QStringLiteral("TransmissionAccuracy2::updateMaxEt(): port %1: %2 frequencies, %3 points "
                                               "and %4 limits hold no entry of band %5; nothing drawn")
                                    .arg(PORT)
                                    .arg(freqValues.size())
                                    .arg(pointValues.size())
                                    .arg(limitValues.size())
                                    .arg(band);
        return;
    }
    // The whole lists are kept, not just this band's entry, so a redraw after setBandIndex can
    // pick another one.
    held.insert(PORT);
    freqPoints.insert(PORT, freqValues);
    points.insert(PORT, pointValues);
    limits.insert(PORT, limitValues);

    const double f = freqValues.at(band);
    const double etData = pointValues.at(band);
    const double etLim = limitValues.at(band);
    checkTable();
    const double e = residual_parameters.valueAt(kNoiseLimit, f);
    const double phase = residual_parameters.valueAt(kPhase, f);
    const double power = calibrationPower.valueAt(f);
    // Port 0 is judged with the S21 noise floor, every other port with the S12 one.
    const double floor = PORT == 0 ? noiseFloorS21.valueAt(f) : noiseFloorS12.valueAt(f);

    // ExNF prints in dB, ExLim as the linear table value.
    qInfo() << "------------------------ TransmissionAccuracy2 -----------------------------------";
    qInfo() << "PORT:            " << PORT;
    qInfo() << "max_freq_points: " << f;
    qInfo() << "numBand:         " << band;
    qInfo() << "EtData:          " << etData;
    qInfo() << "EtLim:           " << etLim;
    qInfo() << "ph:              " << phase;
    qInfo() << "ExNF:            " << floor;
    qInfo() << "ExLim:           " << e;
    qInfo() << "PW:              " << power;

    // Both curves share power and phase. The limit combines the specified noise limit with the
    // tracking limit, the point the noise floor with the residual tracking found at the same
    // frequency.
    const Curves limit = curves(noise(20.0 * std::log10(e), power), trackingTerm(etLim), phase);
    const Curves point = curves(noise(floor, power), trackingTerm(etData), phase);
    dbPlot->setLowLimit(limit.db);
    dbPlot->setSeries(PORT, point.db);
    degPlot->setLowLimit(limit.deg);
    degPlot->setSeries(PORT, point.deg);
}
