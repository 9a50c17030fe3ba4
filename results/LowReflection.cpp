/*
 * Compares the measured reflection of an attenuator with its reference and publishes a magnitude
 * plot in dB and a phase difference plot. setLoadAttenuator and updateBaseInfo rebuild the limit
 * lines through calcMagnitude; both arrival orders of reference and measurement meet in
 * publishPhase, which works from the stored measurement. A measured magnitude is published even
 * without a reference, while its phase has to wait for one. setLimit only stores the bands, so
 * calcMagnitude has to run afterwards for them to show.
 */
#include "LowReflection.h"

#include "DeviceLimit.h"
#include "PhaseTurns.h"
#include "PlotDataThreeLimit.h"
#include "PlotDataTwoLimit.h"
#include "ReflectionLimits.h"
#include "VNAMath.h"

namespace {

const QString kMagnitudeName = QStringLiteral("attenuation_reflection_mg");
const QString kPhaseName = QStringLiteral("attenuation_reflection_ph");

} // namespace

LowReflection::LowReflection(const BaseInfo& info)
    : LowReflection(info, QVector<int>{0, 2})
{
}

LowReflection::LowReflection(const BaseInfo& info, const QVector<int>& traces)
    : BaseInfo(info)
    , mgData(std::make_unique<PlotDataThreeLimit>(traces, kMagnitudeName, info, LOW_REFLECTION_MAGNITUDE))
    , phData(std::make_unique<PlotDataTwoLimit>(traces, kPhaseName, info, LOW_REFLECTION_PHASE))
{
}

// Needs the complete plot data classes for the unique_ptr members, which the header only
// forward-declares.
LowReflection::~LowReflection() = default;

void LowReflection::setLimit(const Bands& bands_, const DeviceLimit& limit)
{
    Q_UNUSED(limit)
    bands = bands_;
}

void LowReflection::updateBaseInfo(const BaseInfo& info)
{
    // Replaces the inherited part only, before calcMagnitude reads it; reference, measurements and
    // bands are kept.
    static_cast<BaseInfo&>(*this) = info;
    calcMagnitude();
    mgData->updateBaseInfo(info);
    phData->updateBaseInfo(info);
}

bool LowReflection::hasReference() const
{
    // Checks the S11 vectors alone because the limits are built from S11 only; publishPhase tests
    // the phase it needs itself.
    return !reference.s11Mg.isEmpty() && !reference.s11Ph.isEmpty() && !reference.s11PhTurn.isEmpty();
}

const QVector<double>& LowReflection::referencePhase(int port) const
{
    // Clearing bit 1 maps ports 0 and 2 to 0, and ports 1 and 3 to 1, so the test separates even
    // from odd within 0 to 3.
    return (port & ~2) == 0 ? reference.s11PhTurn : reference.s22PhTurn;
}

void LowReflection::calcMagnitude()
{
    if (!hasReference())
        return;
    const double threshold = ReflectionLimits::threshold(*this);
    const QVector<double>& linear = reference.s11MgLin;
    // The two calls differ only in the third argument, 1 for the magnitude error and 2 for the
    // phase error; both use the same attenuator uncertainty.
    const QVector<double> errorMg = VNAMath::CalcReflectionErrorDB(vector_frequency, linear, 1, 1, bands,
                                                                   residual_parameters, user_calibration_kit,
                                                                   unc_attenuator.reflection, threshold);
    const QVector<double> errorPh = VNAMath::CalcReflectionErrorDB(vector_frequency, linear, 2, 1, bands,
                                                                   residual_parameters, user_calibration_kit,
                                                                   unc_attenuator.reflection, threshold);
    const ReflectionLimits::Lines lines = ReflectionLimits::magnitudeLines(linear, reference.s11Mg, errorMg, true);
    mgData->setLimits(bands, lines.upper, lines.nominal, lines.lower);
    // The phase plot holds differences, so the error is mirrored about zero to form the upper and
    // lower line.
    phData->setLimits(bands, errorPh, VNAMath::multiplyVector(errorPh, -1.0));
}

void LowReflection::setLoadAttenuator(const AttenuatorReference& r)
{
    reference = r;
    phData->setTurnPhLoad(reference.s11Ph);
    calcMagnitude();
    for (int port : {0, 2}) {
        // Skips ports without a stored phase, which would otherwise only produce the length
        // warning in PhaseTurns::difference.
        if (!measurements.value(port).r_ph.isEmpty())
            publishPhase(port, "LowReflection::setLoadAttenuator()");
    }
}

void LowReflection::setAttenuator(int port, const AttenuatorMeasurement& m)
{
    // Stored before publishPhase, which reads the measurement back from the map, and kept so that
    // a reference arriving later can still be applied.
    measurements.insert(port, m);
    mgData->setData(port, m.r_mg);
    publishPhase(port, "LowReflection::setAttenuator()");
}

void LowReflection::publishPhase(int port, const char* operation)
{
    const QVector<double>& turn = referencePhase(port);
    if (turn.isEmpty())
        return;
    const AttenuatorMeasurement m = measurements.value(port);
    QVector<double> u = VNAMath::unwrapPhaseDeg(m.r_ph);
    // Moves the whole curve by full turns until its first point lies within 180 degrees of the
    // reference's first point; its shape is unchanged.
    PhaseTurns::alignByTurns(u, turn.first());
    QVector<double> d;
    if (!PhaseTurns::difference(operation, port, u, turn, d))
        return;
    // This fold acts on large positive differences only: 300 becomes -60, but 200 and -300 stay as
    // they are. PhaseTurns::wrapToHalfTurn would give other values.
    PhaseTurns::foldByTurns(d);
    // The wrapped phase, the magnitude and the difference are handed over together, after the
    // length check has passed, so a rejected measurement changes none of them.
    phData->setTurnPhMeas(port, m.r_ph);
    phData->setReferenceData(port, m.r_mg);
    phData->setData(port, d);
}

void LowReflection::removePortPair(int port)
{
    // Overwrites the entry with an empty record, so a later setLoadAttenuator finds no phase to
    // redraw for this port.
    measurements[port] = AttenuatorMeasurement();
    mgData->removeTrace(port);
    phData->removePortPair(port);
}

void LowReflection::emptyMeasurements()
{
    for (AttenuatorMeasurement& m : measurements)
        m = AttenuatorMeasurement();
}

void LowReflection::clearAll()
{
    emptyMeasurements();
    mgData->clearAll();
    phData->clearAll();
}

void LowReflection::clearData()
{
    emptyMeasurements();
    mgData->clear();
    phData->clear();
}
