/*
 * Forwards calls from test pages to whichever analyzer thread is attached and shapes the answers
 * as maps. The harmonic measurement and the device info pass through unchanged, while yes/no
 * answers are wrapped under "data". The attached pointer is the only state, and it is borrowed:
 * nothing here deletes it.
 */
#include "VNASpectrumAnalyzerInterface.h"

#include "VNASpectrumAnalyzerThread.h"

namespace {

QVariantMap noAnalyzer()
{
    return QVariantMap{{QStringLiteral("error"), 1}};
}

QVariantMap dataMap(bool value)
{
    return QVariantMap{{QStringLiteral("data"), value}};
}

} // namespace

VNASpectrumAnalyzerInterface::VNASpectrumAnalyzerInterface(QObject *parent)
    : QObject(parent)
{
}

void VNASpectrumAnalyzerInterface::setAnalyzer(VNASpectrumAnalyzerThread *value)
{
    m_analyzer = value;
}

VNASpectrumAnalyzerThread *VNASpectrumAnalyzerInterface::getThread() const
{
    return m_analyzer;
}

int VNASpectrumAnalyzerInterface::getElapsedTime() const
{
    // The atomic pointer is read once into a local, so the null test and the call use the same
    // value even if setAnalyzer() stores another pointer in between. The other methods follow the
    // same pattern.
    VNASpectrumAnalyzerThread *analyzer = m_analyzer;
    return analyzer ? analyzer->getElapsedTime() : 0;
}

void VNASpectrumAnalyzerInterface::resetTimer()
{
    if (VNASpectrumAnalyzerThread *analyzer = m_analyzer)
        analyzer->resetTimer();
}

QVariantMap VNASpectrumAnalyzerInterface::measureHarmonicDistortion(const QString &freq, const QString &span,
                                                                    bool rbw_auto, const QString &rbw)
{
    VNASpectrumAnalyzerThread *analyzer = m_analyzer;
    return analyzer ? analyzer->measureHarmonicDistortion(freq, span, rbw_auto, rbw) : noAnalyzer();
}

QVariantMap VNASpectrumAnalyzerInterface::getDeviceInfo()
{
    VNASpectrumAnalyzerThread *analyzer = m_analyzer;
    return analyzer ? analyzer->getDeviceInfo() : noAnalyzer();
}

QVariantMap VNASpectrumAnalyzerInterface::isRunning()
{
    VNASpectrumAnalyzerThread *analyzer = m_analyzer;
    return analyzer ? dataMap(analyzer->isRunning()) : noAnalyzer();
}

QVariantMap VNASpectrumAnalyzerInterface::waitReadyStatus(int timeout)
{
    VNASpectrumAnalyzerThread *analyzer = m_analyzer;
    return analyzer ? dataMap(analyzer->waitReadyStatus(timeout)) : noAnalyzer();
}

QVariantMap VNASpectrumAnalyzerInterface::setAmplitude(const QString &ampl)
{
    VNASpectrumAnalyzerThread *analyzer = m_analyzer;
    // The wrapped flag is the thread's failure flag: {"data": true} means the command failed and
    // {"data": false} that it went through. setHarmonicsCount() answers the same way.
    return analyzer ? dataMap(analyzer->setAmplitude(ampl)) : noAnalyzer();
}

QVariantMap VNASpectrumAnalyzerInterface::setHarmonicsCount(const QString &value)
{
    VNASpectrumAnalyzerThread *analyzer = m_analyzer;
    return analyzer ? dataMap(analyzer->setHarmonicsCount(value)) : noAnalyzer();
}
