/*
 * Compares an attenuator's measured transmission with its reference, in both directions.
 * setLoadAttenuator stores the reference and runs calc, which derives the limit lines and redraws
 * the phase of ports already measured; setAttenuator stores a measurement and sends its magnitude
 * at once, its phase only when a reference is there. Reference and measurements may therefore come
 * in either order. The measurements map is what lets calc redraw, so the clearing methods empty it
 * together with the plot data.
 */
#include "Transmission.h"

#include "PhaseTurns.h"
#include "PlotTwoDataThreeLimit.h"
#include "PlotTwoDataTwoLimit.h"
#include "TwoDirections.h"
#include "VNAMath.h"

#include <QDebug>

namespace {

const QVector<int> kTraces{0, 1, 2, 3};

} // namespace

Transmission::Transmission()
    : mgData(std::make_unique<PlotTwoDataThreeLimit>(kTraces))
    , phData(std::make_unique<PlotTwoDataTwoLimit>(kTraces))
{
}

Transmission::Transmission(const BaseInfo& info)
    : BaseInfo(info)
    , mgData(std::make_unique<PlotTwoDataThreeLimit>(kTraces, info))
    , phData(std::make_unique<PlotTwoDataTwoLimit>(kTraces, info))
{
}

Transmission::~Transmission() = default;

void Transmission::setAttenuatorIndex(int n)
{
    mgData->setName(QStringLiteral("attenuation_transmission_atten_%1_mg").arg(n));
    phData->setName(QStringLiteral("attenuation_transmission_atten_%1_ph").arg(n));
}

void Transmission::setLimit(const Bands& bands_, const DeviceLimit& limit)
{
    bands = bands_;
    deviceLimit = limit;
}

void Transmission::setMgPlot(int key, QSharedPointer<VNAViewer> plot)
{
    mgData->setPlot(key, plot);
}

void Transmission::setPhPlot(int key, QSharedPointer<VNAViewer> plot)
{
    phData->setPlot(key, plot);
}

bool Transmission::hasReference() const
{
    // Tests the S11 vectors only; the transmission vectors are checked where they are used, in
    // setDirectionLimits and drawPhase.
    return !reference.s11Mg.isEmpty() && !reference.s11Ph.isEmpty() && !reference.s11PhTurn.isEmpty();
}

void Transmission::setDirectionLimits(int key, const QVector<double>& magnitude, const QVector<double>& sourceMatch,
                                      const QVector<double>& loadMatch)
{
    // The empty test counts when the grid is empty too, as 0 points are not fewer than 0. Extra
    // reference points are accepted.
    if (magnitude.isEmpty() || magnitude.size() < vector_frequency.size()) {
        qWarning().noquote() << QStringLiteral("Transmission::calc(): no limits for key %1: the reference magnitude "
                                               "has %2 points, the grid %3")
                                    .arg(key)
                                    .arg(magnitude.size())
                                    .arg(vector_frequency.size());
        return;
    }
    // The third argument selects the quantity: 1 here for the magnitude error, 0 below for the
    // phase error.
    const QVector<double> errorMg =
        VNAMath::calcTransmissionErrorVector(vector_frequency, magnitude, 1, bands, deviceLimit, residual_parameters,
                                             user_calibration_kit, sourceMatch, loadMatch, unc_attenuator);
    const QVector<double> errorPh =
        VNAMath::calcTransmissionErrorVector(vector_frequency, magnitude, 0, bands, deviceLimit, residual_parameters,
                                             user_calibration_kit, sourceMatch, loadMatch, unc_attenuator);
    // A reference of -20 with an error of 0.1 gives lines at -19.9, -20 and -20.1.
    mgData->setLimits(key, bands, VNAMath::addVectors(magnitude, errorMg), magnitude,
                      VNAMath::subtractVectors(magnitude, errorMg));
    phData->setLimits(key, bands, errorPh, VNAMath::multiplyVector(errorPh, -1.0));
}

void Transmission::calc()
{
    if (!hasReference())
        return;
    setDirectionLimits(TwoDirections::kForward, reference.s21Mg, reference.s11Mg, reference.s22Mg);
    // In reverse the signal enters at the other side, so S22 takes the source match place and S11
    // the load match.
    if (device_type > 1)
        setDirectionLimits(TwoDirections::kReverse, reference.s12Mg, reference.s22Mg, reference.s11Mg);
    for (int port : kTraces) {
        if (!measurements[port].t_ph.isEmpty())
            drawPhase(port, "Transmission::calc()");
    }
}

void Transmission::drawPhase(int port, const char* operation)
{
    const AttenuatorMeasurement m = measurements.value(port);
    const QVector<double>& turn =
        TwoDirections::keyOf(port) == TwoDirections::kForward ? reference.s21PhTurn : reference.s12PhTurn;
    QVector<double> ph = VNAMath::unwrapPhaseDeg(m.t_ph);
    QVector<double> d;
    // Unwrapping leaves the starting turn open: a curve starting at 170 against a reference
    // starting at -185 would read 355 degrees off, and one turn down makes it -5. An empty
    // reference has no first point and is turned away by the length comparison below.
    if (!turn.isEmpty())
        PhaseTurns::shiftOnce(ph, turn.first());
    if (!PhaseTurns::difference(operation, port, ph, turn, d))
        return;
    phData->setTurnPhMeas(port, m.t_ph);
    phData->setMagnitudeData(port, m.t_mg);
    phData->setData(port, d);
}

void Transmission::setLoadAttenuator(const AttenuatorReference& r)
{
    reference = r;
    phData->setTurnPhLoad(TwoDirections::kForward, reference.s21Ph);
    phData->setTurnPhLoad(TwoDirections::kReverse, reference.s12Ph);
    calc();
}

void Transmission::setAttenuator(int port, const AttenuatorMeasurement& m)
{
    measurements.insert(port, m);
    mgData->setData(port, m.t_mg);
    if (hasReference() && !m.t_ph.isEmpty())
        drawPhase(port, "Transmission::setAttenuator()");
}

void Transmission::updateBaseInfo(const BaseInfo& info)
{
    // Replaces just the BaseInfo part, and does so first, since calc() reads the grid, the
    // analyzer type and the residual parameters from it.
    static_cast<BaseInfo&>(*this) = info;
    calc();
    phData->updateBaseInfo(info);
    mgData->updateBaseInfo(info);
}

void Transmission::clearAll()
{
    for (int port : kTraces)
        measurements[port] = AttenuatorMeasurement();
    mgData->clearAll();
    phData->clearAll();
}

void Transmission::clearAllData()
{
    for (int port : kTraces)
        measurements[port] = AttenuatorMeasurement();
    mgData->clear();
    phData->clear();
}

void Transmission::removePortPair(int port)
{
    // The pair the plot data drop, so that no later calc draws the partner from old data.
    const int first = static_cast<unsigned>(port) <= 1u ? 0 : 2;
    measurements[first] = AttenuatorMeasurement();
    measurements[first + 1] = AttenuatorMeasurement();
    mgData->removePortPair(port);
    phData->removePortPair(port);
}

QString attenuationTransmissionName(int n, const QString& sParameter, bool magnitude)
{
    // The last two values go in one arg() call, so a percent sign inside sParameter is not taken
    // for a placeholder; 1, "21" and true give "attenuation_transmission_atten_1_S21_mg".
    return QStringLiteral("attenuation_transmission_atten_%1_S%2_%3")
        .arg(n)
        .arg(sParameter, magnitude ? QStringLiteral("mg") : QStringLiteral("ph"));
}
