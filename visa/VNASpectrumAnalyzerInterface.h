#pragma once

#include "PellanGlobal.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>

class VNASpectrumAnalyzerThread;

// The spectrum analyzer as test pages see it (SPEC_AN). Every map-returning call
// answers {"error": 1} while no analyzer is attached, and blocks the calling thread
// in a local event loop while an attached analyzer works.
class PELLAN_EXPORT VNASpectrumAnalyzerInterface : public QObject
{
    Q_OBJECT
public:
    explicit VNASpectrumAnalyzerInterface(QObject *parent = nullptr);

public slots:
    void setAnalyzer(VNASpectrumAnalyzerThread *value);
    VNASpectrumAnalyzerThread *getThread() const;
    int getElapsedTime() const;
    void resetTimer();

    QVariantMap measureHarmonicDistortion(const QString &freq, const QString &span, bool rbw_auto = true,
                                          const QString &rbw = QStringLiteral("20kHz"));
    QVariantMap getDeviceInfo();
    QVariantMap isRunning();
    QVariantMap waitReadyStatus(int timeout);
    QVariantMap setAmplitude(const QString &ampl);
    QVariantMap setHarmonicsCount(const QString &value);

private:
    // Attached by the controller's thread, used by the pages' thread.
    std::atomic<VNASpectrumAnalyzerThread *> m_analyzer{nullptr};
};
