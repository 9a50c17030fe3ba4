#pragma once

#include "VNADevice.h"

#include <QString>

#include <atomic>

// The GPIB spectrum analyzer of the harmonic-distortion test. Every slot runs on the
// analyzer's worker thread (VNASpectrumAnalyzerThread).
//
// A single-step slot called with fIndepend false only sends its command and leaves
// the outcome in the result map: that is how the measurement runs its steps. With
// fIndepend true it is a request of its own: it is timed, keeps the running flag
// set while it runs and ends with commandComplite carrying its request number.
// Arguments must be numbers with an optional unit (switches: 0, 1, ON, OFF); a
// rejected argument sends nothing and leaves "error" in the result map.
class PELLAN_EXPORT VNASpectrumAnalyzer : public VNADevice
{
    Q_OBJECT
public:
    explicit VNASpectrumAnalyzer(ViSession defaultRM, QObject *parent = nullptr);

public slots:
    void setAmplitude(const QString &value, bool fIndepend = false, quint64 request = 0);
    void setCenterFrequency(const QString &value, bool fIndepend = false, quint64 request = 0);
    void setFrequencySpan(const QString &value, bool fIndepend = false, quint64 request = 0);
    void setRbwAuto(const QString &value, bool fIndepend = false, quint64 request = 0);
    void setRbw(const QString &value, bool fIndepend = false, quint64 request = 0);
    void setMarkerAtMax(bool fIndepend = false, quint64 request = 0);
    void centerMarker(bool fIndepend = false, quint64 request = 0);
    void setHarmonicsCount(const QString &value, bool fIndepend = false, quint64 request = 0);
    void setSweepContinuous(const QString &value);
    void initiateHarmMeas(bool fIndepend = false, quint64 request = 0);
    void turnOffMeasurement(bool fIndepend = false, quint64 request = 0);
    void readMeasuredData(bool fIndepend = false, quint64 request = 0);

    // The whole harmonic measurement at one frequency; leaves the instrument's list of
    // amplitudes (fundamental first) under "data". An aborted measurement leaves
    // "data" empty, "error" 1 and "aborted" true.
    void measureHarmonicDistortion(const QString &freq, const QString &span, bool rbw_auto, const QString &rbw,
                                   quint64 request = 0);

    int getElapsedTime() const;
    void resetTimer();

private:
    enum class Argument { Number, Switch };

    // Sends one command built from a template and its checked argument.
    void send(const char *slot, const QString &command, const QString &value, Argument kind, int timeout);
    // Runs body as a standalone request when fIndepend is set.
    template <typename Body>
    void request(bool fIndepend, quint64 request, Body body);
    // The steps of the measurement; false when it ended early.
    bool runSteps(const QString &freq, const QString &span, bool rbw_auto, const QString &rbw);

    std::atomic<int> m_elapsed{0};
};
