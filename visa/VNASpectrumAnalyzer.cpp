/*
 * Turns analyzer settings into SCPI commands and chains them into a harmonic-distortion
 * measurement. The single-step slots pass their command through request(), which either just runs
 * it or wraps it in timing, the running flag and a completion. measureHarmonicDistortion() owns
 * those three for the whole sequence, while runSteps() calls the same slots in their plain form
 * and serves queued events between them. The steps share m_result, so the order matters: the
 * reading has to be the last exchange before the completion is sent.
 */
#include "VNASpectrumAnalyzer.h"

#include "ScpiArgument.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace {

// The analyzer's command set: templates, their time-outs in milliseconds.
const QString cmdAmplitude = QStringLiteral("DISP:WIND:TRAC:Y:RLEV %1");
const QString cmdCenterFrequency = QStringLiteral("SENS:FREQ:CENT %1");
const QString cmdFrequencySpan = QStringLiteral("SENS:FREQ:SPAN %1");
const QString cmdRbwAuto = QStringLiteral("SENS:BAND:AUTO %1");
const QString cmdRbw = QStringLiteral("SENS:BAND %1");
const QString cmdMarkerAtMax = QStringLiteral(":CALC:MARK:MAX");
const QString cmdCenterMarker = QStringLiteral(":CALC:MARK:CENT");
const QString cmdHarmonicsCount = QStringLiteral("HARM:NUMB %1");
const QString cmdSweepContinuous = QStringLiteral(":INIT:CONT %1");
const QString cmdInitiateHarmonics = QStringLiteral(":INIT:HARM");
const QString cmdTurnOffMeasurement = QStringLiteral("CONF:SAN");
const QString cmdReadHarmonics = QStringLiteral(":FETC:HARM:AMPL:ALL?");

constexpr int settingTimeout = 3000;
constexpr int harmonicsTimeout = 180000;
constexpr int turnOffTimeout = 30000;
constexpr int readTimeout = 10000;
constexpr unsigned long settlingPauseMs = 1000;

} // namespace

VNASpectrumAnalyzer::VNASpectrumAnalyzer(ViSession defaultRM, QObject *parent)
    : VNADevice(defaultRM, parent)
{
}

// Checks the value before it becomes part of the command text: a center frequency of "10" goes out
// as "SENS:FREQ:CENT 10". A refused value leaves the error key set, which stops runSteps() just as
// a failed exchange does. The slot name serves the log only.
void VNASpectrumAnalyzer::send(const char *slot, const QString &command, const QString &value, Argument kind,
                               int timeout)
{
    const bool valid = kind == Argument::Number ? ScpiArgument::isNumber(value) : ScpiArgument::isSwitch(value);
    if (!valid) {
        qWarning().nospace() << "VNASpectrumAnalyzer::" << slot << ": rejected argument, nothing sent: " << value;
        setRejected();
        return;
    }
    execCommand(command.arg(value), timeout);
}

template <typename Body>
void VNASpectrumAnalyzer::request(bool fIndepend, quint64 request, Body body)
{
    // As a measurement step the body runs bare, because measureHarmonicDistortion() already holds
    // the running flag and the timer and sends the one completion itself.
    if (!fIndepend) {
        body();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    // A request served between two measurement steps must not end the measurement's busy state.
    const bool wasRunning = m_running.exchange(true);
    body();
    m_running = wasRunning;
    // Adds up over requests until resetTimer(): two requests of 40 ms and 60 ms leave 100.
    m_elapsed += int(timer.elapsed());
    complete(request);
}

void VNASpectrumAnalyzer::setAmplitude(const QString &value, bool fIndepend, quint64 request)
{
    // The qualifier this-> is needed in these slots because the parameter named request hides the
    // member template.
    this->request(fIndepend, request, [&] { send("setAmplitude", cmdAmplitude, value, Argument::Number, settingTimeout); });
}

void VNASpectrumAnalyzer::setCenterFrequency(const QString &value, bool fIndepend, quint64 request)
{
    this->request(fIndepend, request,
                  [&] { send("setCenterFrequency", cmdCenterFrequency, value, Argument::Number, settingTimeout); });
}

void VNASpectrumAnalyzer::setFrequencySpan(const QString &value, bool fIndepend, quint64 request)
{
    this->request(fIndepend, request,
                  [&] { send("setFrequencySpan", cmdFrequencySpan, value, Argument::Number, settingTimeout); });
}

void VNASpectrumAnalyzer::setRbwAuto(const QString &value, bool fIndepend, quint64 request)
{
    this->request(fIndepend, request, [&] { send("setRbwAuto", cmdRbwAuto, value, Argument::Switch, settingTimeout); });
}

void VNASpectrumAnalyzer::setRbw(const QString &value, bool fIndepend, quint64 request)
{
    this->request(fIndepend, request, [&] { send("setRbw", cmdRbw, value, Argument::Number, settingTimeout); });
}

void VNASpectrumAnalyzer::setMarkerAtMax(bool fIndepend, quint64 request)
{
    this->request(fIndepend, request, [&] { execCommand(cmdMarkerAtMax, settingTimeout); });
}

void VNASpectrumAnalyzer::centerMarker(bool fIndepend, quint64 request)
{
    this->request(fIndepend, request, [&] { execCommand(cmdCenterMarker, settingTimeout); });
}

void VNASpectrumAnalyzer::setHarmonicsCount(const QString &value, bool fIndepend, quint64 request)
{
    this->request(fIndepend, request,
                  [&] { send("setHarmonicsCount", cmdHarmonicsCount, value, Argument::Number, settingTimeout); });
}

// Has no standalone form: it neither sets the running flag nor emits a completion, so it serves
// only as a step within a larger request.
void VNASpectrumAnalyzer::setSweepContinuous(const QString &value)
{
    send("setSweepContinuous", cmdSweepContinuous, value, Argument::Switch, settingTimeout);
}

void VNASpectrumAnalyzer::initiateHarmMeas(bool fIndepend, quint64 request)
{
    // The worker may be held here for up to three minutes; requests queued meanwhile wait until
    // the exchange returns.
    this->request(fIndepend, request, [&] { execCommand(cmdInitiateHarmonics, harmonicsTimeout); });
}

void VNASpectrumAnalyzer::turnOffMeasurement(bool fIndepend, quint64 request)
{
    this->request(fIndepend, request, [&] { execCommand(cmdTurnOffMeasurement, turnOffTimeout); });
}

void VNASpectrumAnalyzer::readMeasuredData(bool fIndepend, quint64 request)
{
    this->request(fIndepend, request, [&] { execCommand(cmdReadHarmonics, readTimeout); });
}

int VNASpectrumAnalyzer::getElapsedTime() const
{
    return m_elapsed;
}

void VNASpectrumAnalyzer::resetTimer()
{
    m_elapsed = 0;
}

void VNASpectrumAnalyzer::measureHarmonicDistortion(const QString &freq, const QString &span, bool rbw_auto,
                                                    const QString &rbw, quint64 request)
{
    QElapsedTimer timer;
    timer.start();
    m_running = true;
    // Cleared at the start so that an abort served before this measurement cannot end it after its
    // first step.
    m_aborted = false;
    // Both conditions are needed: a step that failed without an abort also returns false, but its
    // own result map is kept and reported.
    if (!runSteps(freq, span, rbw_auto, rbw) && m_aborted) {
        // The map holds the abort command's own answer ("1\n"), which is no reading.
        m_result = QVariantMap{{QStringLiteral("data"), QString()},
                               {QStringLiteral("error"), 1},
                               {QStringLiteral("aborted"), true}};
    }
    // Reset before complete(), so a caller woken by the completion already finds the device idle.
    m_running = false;
    m_elapsed += int(timer.elapsed());
    complete(request);
}

// Builds the sequence as a table and runs it until a step fails or an abort is seen. With rbw_auto
// set there are 10 steps, otherwise 12. The lambdas capture the arguments by reference, which
// holds because the table does not outlive this call.
bool VNASpectrumAnalyzer::runSteps(const QString &freq, const QString &span, bool rbw_auto, const QString &rbw)
{
    struct Step {
        std::function<void()> run;
        const char *warning;
        bool pauseBefore;
    };
    QList<Step> steps{
        {[&] { turnOffMeasurement(); }, "measureHarmonicDistortion: turnOffMeasurement error", false},
        {[&] { setSweepContinuous(QStringLiteral("1")); }, "measureHarmonicDistortion: setSweepContinuous 1 error", false},
        {[&] { setCenterFrequency(freq); }, "measureHarmonicDistortion: setCenterFrequency error", false},
        {[&] { setFrequencySpan(span); }, "measureHarmonicDistortion: setFrequencySpan error", false},
    };
    // The automatic mode is switched off before the explicit bandwidth is sent. With rbw_auto set,
    // neither command goes out.
    if (!rbw_auto) {
        steps.append({[&] { setRbwAuto(QStringLiteral("0")); }, "measureHarmonicDistortion: setRbwAuto error", false});
        steps.append({[&] { setRbw(rbw); }, "measureHarmonicDistortion: setRbw error", false});
    }
    // The one step with a pause: sweeping continues for a second with the new center and span
    // before the peak is searched, and the next step then centers on that peak.
    steps.append({[&] { setMarkerAtMax(); }, "measureHarmonicDistortion: setMarkerAtMax error", true});
    steps.append({[&] { centerMarker(); }, "measureHarmonicDistortion: centerMarker error", false});
    // Continuous sweeping is off while the harmonic measurement runs and is turned on again before
    // the result is fetched.
    steps.append({[&] { setSweepContinuous(QStringLiteral("0")); }, "measureHarmonicDistortion: setSweepContinuous 2 error", false});
    steps.append({[&] { initiateHarmMeas(); }, "measureHarmonicDistortion: initiateHarmMeas error", false});
    steps.append({[&] { setSweepContinuous(QStringLiteral("1")); }, "measureHarmonicDistortion: setSweepContinuous 3 error", false});
    // Has to stay last, since each exchange clears the result map and the caller receives what
    // this one leaves.
    steps.append({[&] { readMeasuredData(); }, "measureHarmonicDistortion: readMeasuredData error", false});

    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        if (i > 0) {
            // Between two steps: the settling pause where it belongs, then the
            // requests queued meanwhile (above all an abort) get their turn.
            if (step.pauseBefore)
                QThread::msleep(settlingPauseMs);
            // A request served here may overwrite the result map. That does not disturb the
            // sequence, because the previous step's error was already checked and the next step
            // starts with a fresh map.
            QCoreApplication::processEvents();
            if (m_aborted)
                return false;
        }
        // The step's exchange has recorded its outcome; a rejected argument counts as a failure.
        step.run();
        // Checked right after the step, before other requests can run and replace its outcome.
        if (isError()) {
            qWarning().noquote() << step.warning;
            return false;
        }
    }
    qDebug().noquote() << QStringLiteral("VNASpectrumAnalyzer::measureHarmonicDistortion : Result: ")
                              + m_result.value(QStringLiteral("data")).toString();
    return true;
}
