/*
 * Compares a measured short with its reference and publishes a magnitude plot and a phase plot.
 * The limit lines depend on the reference, the bands and the base information, and calcMagnitude
 * builds them; the phase traces depend on reference and measurement, and calcPhase builds them.
 * setShort publishes the magnitude at once, but the phase waits for a reference, and setLoadShort
 * catches up on it. Measurements are kept per port for that reason, and also to decide which port
 * pairs are judged. Writing bands, the index or the format alone recomputes nothing.
 */
#include "HighReflection.h"

#include "PhaseTurns.h"
#include "PlotDataThreeLimit.h"
#include "PlotDataTwoLimit.h"
#include "ReflectionLimits.h"
#include "VNAMath.h"

#include <QDebug>

#include <cmath>

HighReflection::HighReflection()
    : mgData(std::make_unique<PlotDataThreeLimit>(BaseInfo(), HIGH_REFLECTION_MAGNITUDE))
    , phData(std::make_unique<PlotDataTwoLimit>(BaseInfo(), HIGH_REFLECTION_PHASE))
{
}

HighReflection::HighReflection(const BaseInfo& info)
    : BaseInfo(info)
    , mgData(std::make_unique<PlotDataThreeLimit>(info, HIGH_REFLECTION_MAGNITUDE))
    , phData(std::make_unique<PlotDataTwoLimit>(info, HIGH_REFLECTION_PHASE))
{
}

HighReflection::HighReflection(const BaseInfo& info, const QVector<int>& traces)
    : BaseInfo(info)
    , mgData(std::make_unique<PlotDataThreeLimit>(traces, QString(), info, HIGH_REFLECTION_MAGNITUDE))
    , phData(std::make_unique<PlotDataTwoLimit>(traces, QString(), info, HIGH_REFLECTION_PHASE))
{
}

// The header only forward-declares the plot data classes, and the unique_ptr members need them
// complete to be destroyed, so the destructor is defined here.
HighReflection::~HighReflection() = default;

void HighReflection::setFormat(int format_)
{
    format = format_;
}

void HighReflection::setShortIndex(int n)
{
    setNames(QStringLiteral("high_reflection_shotr_%1_mg").arg(n), QStringLiteral("high_reflection_shotr_%1_ph").arg(n));
    setIndex(n);
}

void HighReflection::setReflectionLevel(int level)
{
    // The level also becomes the index, so level 0 or 1 selects the matching unc_short entry in
    // calcMagnitude as well as the names.
    if (level == 1)
        setNames(QStringLiteral("high_refl_short_mg"), QStringLiteral("high_refl_short_ph"));
    else if (level == 0)
        setNames(QStringLiteral("low_refl_short_mg"), QStringLiteral("low_refl_short_ph"));
    setIndex(level);
}

void HighReflection::setNames(const QString& mg, const QString& ph)
{
    mgData->setName(mg);
    phData->setName(ph);
}

void HighReflection::setIndex(int n)
{
    mgData->setShortIndex(n);
    phData->setShortIndex(n);
    // calcMagnitude reads this to pick the short's characterisation; limits already published stay
    // until it runs again.
    shortIndex = n;
}

void HighReflection::updateBaseInfo(const BaseInfo& info)
{
    // Assigns the inherited part only: reference, measurements, bands, index and format keep their
    // values. It comes before calcMagnitude, which reads the new frequencies and residual terms
    // from it.
    static_cast<BaseInfo&>(*this) = info;
    calcMagnitude();
    mgData->updateBaseInfo(info);
    phData->updateBaseInfo(info);
}

void HighReflection::setLoadShort(const ShortReference& r)
{
    reference = r;
    phData->setTurnPhLoad(reference.ph);
    // Until bands are set there are no limits to build, and the phase traces wait with them; a
    // later setShort still draws the phase, since calcPhase itself does not look at the bands.
    if (bands.count > 0) {
        calcMagnitude();
        calcPhase();
    }
}

void HighReflection::setJudgedPairsFollowMeasurements(bool on)
{
    // Reads the old flag, so the traces are saved only on the change from off to on. On a repeated
    // call phData->traces may already be narrowed to the measured pairs, and saving that would
    // lose the original list.
    if (on && !followMeasuredPairs)
        builtTraces = phData->traces;
    followMeasuredPairs = on;
    // Switching off puts the saved list back; updateJudgedTraces below then returns at once and
    // leaves it alone.
    if (!on && !builtTraces.isEmpty()) {
        mgData->traces = builtTraces;
        phData->traces = builtTraces;
    }
    updateJudgedTraces();
}

// Rebuilds the judged list from the stored measurements, so callers must change measurements
// first. With data on port 3 alone the list becomes 2 and 3; with data on ports 0 and 2 it becomes
// 0 to 3.
void HighReflection::updateJudgedTraces()
{
    if (!followMeasuredPairs)
        return;
    auto measured = [this](int port) {
        // value() returns an empty record for an unknown port without inserting one; an emptied
        // port therefore counts the same as one never measured.
        const ShortMeasurement m = measurements.value(port);
        return !m.S11mg.isEmpty() || !m.S11ph.isEmpty();
    };
    QVector<int> judged;
    for (int first : {0, 2}) {
        if (measured(first) || measured(first + 1))
            judged << first << first + 1;
    }
    if (judged.isEmpty())
        judged = builtTraces;
    mgData->traces = judged;
    phData->traces = judged;
}

void HighReflection::setShort(int port, const ShortMeasurement& m)
{
    measurements.insert(port, m);
    updateJudgedTraces();
    if (format != 0) {
        mgData->setData(port, m.S11mg);
    } else {
        // The measurement arrives in dB, so the linear format needs converting: -20 dB becomes
        // 0.1.
        QVector<double> linear(m.S11mg.size());
        for (int i = 0; i < linear.size(); ++i)
            linear[i] = std::pow(10.0, m.S11mg.at(i) / 20.0);
        mgData->setData(port, linear);
    }
    // The phase uncertainty budget reads the magnitude in dB, whatever the format.
    phData->setReferenceData(port, m.S11mg);
    phData->setTurnPhMeas(port, m.S11ph);
    // Redraws the phase of each stored port, not just this one; without a reference it returns and
    // the trace appears later.
    calcPhase();
}

bool HighReflection::hasReference() const
{
    return !reference.mg.isEmpty() && !reference.ph.isEmpty() && !reference.phTurn.isEmpty();
}

void HighReflection::calcMagnitude()
{
    if (!hasReference())
        return;
    // The same threshold goes into both error calculations, so magnitude and phase leave out
    // points by the same limit.
    const double threshold = ReflectionLimits::threshold(*this);
    // The pair's first half feeds the magnitude error and its second half the phase error. value()
    // gives a default pair when the index has no entry.
    const BandLimits accuracy = unc_short.value(static_cast<uint>(shortIndex));
    const QVector<double> linear = reference.linearMagnitude();
    const QVector<double> errorMg = VNAMath::CalcReflectionErrorDB(vector_frequency, linear, 1, format, bands,
                                                                   residual_parameters, user_calibration_kit,
                                                                   accuracy.first, threshold);
    const QVector<double> errorPh = VNAMath::CalcReflectionErrorDB(vector_frequency, linear, 0, format, bands,
                                                                   residual_parameters, user_calibration_kit,
                                                                   accuracy.second, threshold);
    const ReflectionLimits::Lines lines = ReflectionLimits::magnitudeLines(linear, reference.mg, errorMg, format != 0);
    mgData->setLimits(bands, lines.upper, lines.nominal, lines.lower);
    // The phase plot shows a difference, so its limits lie symmetrically about zero: an error of 3
    // degrees gives +3 and -3.
    phData->setLimits(bands, errorPh, VNAMath::multiplyVector(errorPh, -1.0));
}

void HighReflection::calcPhase()
{
    if (!hasReference())
        return;
    const QVector<double>& turn = reference.phTurn;
    for (int trace = 0; trace < 4; ++trace) {
        const QVector<double> measured = measurements.value(trace).S11ph;
        if (measured.isEmpty())
            continue;
        // Unwrapping removes the jumps at half a turn, but the curve may still start whole turns
        // away from the reference. If it starts at -175 and the reference at 178, alignment adds
        // 360, giving 185 and a gap of 7 degrees instead of 353.
        QVector<double> u = VNAMath::unwrapPhaseDeg(measured);
        PhaseTurns::alignByTurns(u, turn.first());
        QVector<double> d;
        if (!PhaseTurns::difference("HighReflection::calcPhase()", trace, u, turn, d))
            continue;
        // Aligning at the first point is not enough: where the unwrapped measured and reference
        // phases part by whole turns further along the band (a step of more than half a turn
        // between two grid points unwraps either way), the phase error would be off by 360
        // degrees. A phase error is only defined within half a turn, so every point is folded.
        PhaseTurns::wrapToHalfTurn(d);
        phData->setData(trace, d);
    }
}

void HighReflection::removePort(int port)
{
    // Emptied before updateJudgedTraces so that the port no longer counts as measured; operator[]
    // creates the entry if the port had none.
    measurements[port].clear();
    updateJudgedTraces();
    mgData->removeTrace(port);
    phData->removeTrace(port);
}

void HighReflection::removePortPair(int port)
{
    // Any port of a pair names the pair: 3 gives a = 2 and b = 3.
    const int a = port == 0 || port == 1 ? 0 : 2;
    const int b = a + 1;
    measurements[a].clear();
    measurements[b].clear();
    updateJudgedTraces();
    mgData->removeTrace(a);
    mgData->removeTrace(b);
    phData->removePortPair(a);
    phData->removePortPair(b);
}

void HighReflection::emptyMeasurements()
{
    for (int port = 0; port < 4; ++port)
        measurements[port].clear();
    // With no measurement left, a block that follows measured pairs falls back to the traces saved
    // at switch-on.
    updateJudgedTraces();
}

void HighReflection::clearAll()
{
    qDebug("HighReflection::clearAll() called");
    emptyMeasurements();
    mgData->clearAll();
    phData->clearAll();
}

void HighReflection::clearData()
{
    emptyMeasurements();
    mgData->clear();
    phData->clear();
}
