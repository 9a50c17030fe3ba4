/*
 * Pairs each instrument operation with a signal that carries the same arguments plus a request
 * number. Callers use the slots; the signals are the internal path to the analyzer and are emitted
 * by the slots through runRequest(). The two timer methods have no signal because they call the
 * analyzer directly.
 */
#pragma once

#include "VNADeviceThread.h"

class VNASpectrumAnalyzer;

// Runs a VNASpectrumAnalyzer on its own worker thread. Every analyzer operation is
// a blocking call for whichever thread calls it; the single-step calls return true
// when the command failed.
class PELLAN_EXPORT VNASpectrumAnalyzerThread : public VNADeviceThread
{
    Q_OBJECT
public:
    explicit VNASpectrumAnalyzerThread(QObject *parent = nullptr);

    // Creates and connects the analyzer, then starts the thread setup through initThread().
    // Operations depend on it having run.
    void initModel(ViSession defaultRM) override;

public slots:
    // Returns the full result map, so a failure shows as an "error" key here and not as a bool.
    QVariantMap measureHarmonicDistortion(const QString &freq, const QString &span, bool rbw_auto, const QString &rbw);
    bool setAmplitude(const QString &value);
    bool setCenterFrequency(const QString &value);
    bool setFrequencySpan(const QString &value);
    bool setRbwAuto(const QString &value);
    bool setRbw(const QString &value);
    bool setMarkerAtMax();
    bool centerMarker();
    bool initiateHarmMeas();
    bool turnOffMeasurement();
    bool readMeasuredData();
    bool setHarmonicsCount(const QString &value);
    int getElapsedTime() const;
    void resetTimer();

signals:
    // The parameter lists must match the member pointer types taken by step(): an optional text,
    // then fIndepend, then the request number. A signal of another shape, like the last one below,
    // needs its own runRequest() call.
    void signalTurnOffMeasurement(bool fIndepend, quint64 request);
    void signalSetAmplitude(const QString &value, bool fIndepend, quint64 request);
    void signalSetCenterFrequency(const QString &value, bool fIndepend, quint64 request);
    void signalSetFrequencySpan(const QString &value, bool fIndepend, quint64 request);
    void signalSetRbwAuto(const QString &value, bool fIndepend, quint64 request);
    void signalSetRbw(const QString &value, bool fIndepend, quint64 request);
    void signalSetMarkerAtMax(bool fIndepend, quint64 request);
    void signalCenterMarker(bool fIndepend, quint64 request);
    void signalInitiateHarmMeas(bool fIndepend, quint64 request);
    void signalReadMeasuredData(bool fIndepend, quint64 request);
    void signalSetHarmonicsCount(const QString &value, bool fIndepend, quint64 request);
    void signalMeasureHarmonicDistortion(const QString &freq, const QString &span, bool rbw_auto, const QString &rbw,
                                         quint64 request);

private:
    // Runs one standalone step; true when it failed.
    bool step(void (VNASpectrumAnalyzerThread::*signal)(bool, quint64));
    bool step(void (VNASpectrumAnalyzerThread::*signal)(const QString &, bool, quint64), const QString &value);

    // Null until initModel() runs; afterwards the same object as the base class's m_device.
    VNASpectrumAnalyzer *m_analyzer = nullptr;
};
