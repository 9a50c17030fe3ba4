/*
 * Turns blocking calls into numbered requests for a VNASpectrumAnalyzer. Each instrument operation
 * gives runRequest() a lambda that emits the matching signal with the request number, and the
 * connected analyzer slot does the work. The single steps reduce the resulting map to a failure
 * flag, while the harmonic measurement returns the map itself. initModel() has to run first, since
 * it creates the analyzer and makes the connections.
 */
#include "VNASpectrumAnalyzerThread.h"

#include "VNASpectrumAnalyzer.h"

namespace {
// Only the presence of this key is tested, not its value: a result of {"error": 0} also counts as
// failed.
const QString errorKey = QStringLiteral("error");
}

VNASpectrumAnalyzerThread::VNASpectrumAnalyzerThread(QObject *parent)
    : VNADeviceThread(parent)
{
}

void VNASpectrumAnalyzerThread::initModel(ViSession defaultRM)
{
    m_analyzer = new VNASpectrumAnalyzer(defaultRM);
    // The base class reaches the same object through m_device, so the two pointers have to change
    // together.
    m_device = m_analyzer;
    // These connections use Qt's default type, which is decided at each emit from the thread the
    // receiver lives in at that moment. They can therefore be made before initThread(). An
    // operation whose signal is missing from this list would emit a request that no slot receives.
    connect(this, &VNASpectrumAnalyzerThread::signalTurnOffMeasurement, m_analyzer, &VNASpectrumAnalyzer::turnOffMeasurement);
    connect(this, &VNASpectrumAnalyzerThread::signalSetAmplitude, m_analyzer, &VNASpectrumAnalyzer::setAmplitude);
    connect(this, &VNASpectrumAnalyzerThread::signalSetCenterFrequency, m_analyzer, &VNASpectrumAnalyzer::setCenterFrequency);
    connect(this, &VNASpectrumAnalyzerThread::signalSetFrequencySpan, m_analyzer, &VNASpectrumAnalyzer::setFrequencySpan);
    connect(this, &VNASpectrumAnalyzerThread::signalSetRbwAuto, m_analyzer, &VNASpectrumAnalyzer::setRbwAuto);
    connect(this, &VNASpectrumAnalyzerThread::signalSetRbw, m_analyzer, &VNASpectrumAnalyzer::setRbw);
    connect(this, &VNASpectrumAnalyzerThread::signalSetMarkerAtMax, m_analyzer, &VNASpectrumAnalyzer::setMarkerAtMax);
    connect(this, &VNASpectrumAnalyzerThread::signalCenterMarker, m_analyzer, &VNASpectrumAnalyzer::centerMarker);
    connect(this, &VNASpectrumAnalyzerThread::signalInitiateHarmMeas, m_analyzer, &VNASpectrumAnalyzer::initiateHarmMeas);
    connect(this, &VNASpectrumAnalyzerThread::signalReadMeasuredData, m_analyzer, &VNASpectrumAnalyzer::readMeasuredData);
    connect(this, &VNASpectrumAnalyzerThread::signalSetHarmonicsCount, m_analyzer, &VNASpectrumAnalyzer::setHarmonicsCount);
    connect(this, &VNASpectrumAnalyzerThread::signalMeasureHarmonicDistortion, m_analyzer,
            &VNASpectrumAnalyzer::measureHarmonicDistortion);
    initThread();
}

QVariantMap VNASpectrumAnalyzerThread::measureHarmonicDistortion(const QString &freq, const QString &span,
                                                                 bool rbw_auto, const QString &rbw)
{
    // An abort left over from an earlier run would otherwise still be set when this measurement
    // starts. The single steps leave the flag alone.
    m_abort = false;
    // The lambda captures the arguments by reference, which relies on runRequest() being done with
    // it before this method returns.
    return runRequest([&](quint64 n) { emit signalMeasureHarmonicDistortion(freq, span, rbw_auto, rbw, n); });
}

// The signal is passed as a member pointer, so one body serves the operations without an argument.
// They are sent with fIndepend set to true, unlike the harmonic measurement, whose signal has no
// such flag.
bool VNASpectrumAnalyzerThread::step(void (VNASpectrumAnalyzerThread::*signal)(bool, quint64))
{
    return runRequest([&](quint64 n) { emit(this->*signal)(true, n); }).contains(errorKey);
}

// Same as the overload above for operations with a text argument; the type of the member pointer
// selects the overload.
bool VNASpectrumAnalyzerThread::step(void (VNASpectrumAnalyzerThread::*signal)(const QString &, bool, quint64),
                                     const QString &value)
{
    return runRequest([&](quint64 n) { emit(this->*signal)(value, true, n); }).contains(errorKey);
}

bool VNASpectrumAnalyzerThread::setAmplitude(const QString &value)
{
    return step(&VNASpectrumAnalyzerThread::signalSetAmplitude, value);
}

bool VNASpectrumAnalyzerThread::setCenterFrequency(const QString &value)
{
    return step(&VNASpectrumAnalyzerThread::signalSetCenterFrequency, value);
}

bool VNASpectrumAnalyzerThread::setFrequencySpan(const QString &value)
{
    return step(&VNASpectrumAnalyzerThread::signalSetFrequencySpan, value);
}

bool VNASpectrumAnalyzerThread::setRbwAuto(const QString &value)
{
    return step(&VNASpectrumAnalyzerThread::signalSetRbwAuto, value);
}

bool VNASpectrumAnalyzerThread::setRbw(const QString &value)
{
    return step(&VNASpectrumAnalyzerThread::signalSetRbw, value);
}

bool VNASpectrumAnalyzerThread::setHarmonicsCount(const QString &value)
{
    return step(&VNASpectrumAnalyzerThread::signalSetHarmonicsCount, value);
}

bool VNASpectrumAnalyzerThread::setMarkerAtMax()
{
    return step(&VNASpectrumAnalyzerThread::signalSetMarkerAtMax);
}

bool VNASpectrumAnalyzerThread::centerMarker()
{
    return step(&VNASpectrumAnalyzerThread::signalCenterMarker);
}

bool VNASpectrumAnalyzerThread::initiateHarmMeas()
{
    return step(&VNASpectrumAnalyzerThread::signalInitiateHarmMeas);
}

bool VNASpectrumAnalyzerThread::turnOffMeasurement()
{
    return step(&VNASpectrumAnalyzerThread::signalTurnOffMeasurement);
}

bool VNASpectrumAnalyzerThread::readMeasuredData()
{
    return step(&VNASpectrumAnalyzerThread::signalReadMeasuredData);
}

// Called directly on the analyzer in the caller's thread, without a request, so it does not wait
// for a running operation. Before initModel() the answer is 0, and resetTimer() does nothing.
int VNASpectrumAnalyzerThread::getElapsedTime() const
{
    return m_analyzer ? m_analyzer->getElapsedTime() : 0;
}

void VNASpectrumAnalyzerThread::resetTimer()
{
    if (m_analyzer)
        m_analyzer->resetTimer();
}
