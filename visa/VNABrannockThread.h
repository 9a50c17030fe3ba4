#pragma once

#include "PellanGlobal.h"
#include "VNADeviceType.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QThread;
class VNABrannock;
class VNADevice;
class VNASpectrumAnalyzerInterface;
class VNASpectrumAnalyzerThread;

// The VISA controller the application uses (DEV_CONTROLLER): a VNABrannock on a
// thread of its own. init and searchDevices block the caller in a local event loop;
// connectDevices and abort return at once. The owner calls remove() before
// deleting this object.
class PELLAN_EXPORT VNABrannockThread : public QObject
{
    Q_OBJECT
public:
    explicit VNABrannockThread(QObject *parent = nullptr);
    ~VNABrannockThread() override;

public slots:
    bool init();
    QStringList searchDevices(const QString &mask);
    void connectDevices(const QString &mask);
    void abort();
    bool connectDevice(const QString &connect_path, VNADeviceType dType);
    VNADevice *getConnectDevice(const QString &connect_path, VNADeviceType dType = VNADeviceType::Common);
    void setSpectrumAnalyzerId(int id);
    bool isAnalyzerReady() const;
    VNASpectrumAnalyzerInterface *getSpectrumAnalyzer() const;
    VNASpectrumAnalyzerThread *getSpectrumAnalyzerThread() const;
    void remove();
    bool isInited() const;

signals:
    void logging(const QString &text);
    void signalInit();
    void signalAbort();
    void signalSearchDevices(const QString &mask, quint64 request);
    void signalConnectDevices(const QString &mask);

private:
    VNABrannock *m_controller;
    // Deletes itself once finished, so it may be gone before this object.
    QPointer<QThread> m_thread;
};
