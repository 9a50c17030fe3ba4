#pragma once

#include "PellanGlobal.h"
#include "VisaLibrary.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>

class QThread;
class VNADevice;

// Runs one device on a worker thread of its own and offers blocking operations:
// each sends a numbered request to the device through a queued signal and waits in
// a local event loop until the device reports the end of that request, so the
// calling thread keeps processing its events while the instrument works.
//
// How to add a device type: derive from this class, override initModel() to create
// the device, connect the derived request signals to its slots, then call
// initThread(); give each blocking call a body of
// runRequest([&](quint64 n) { emit signalX(..., n); }).
class PELLAN_EXPORT VNADeviceThread : public QObject
{
    Q_OBJECT
public:
    explicit VNADeviceThread(QObject *parent = nullptr);
    ~VNADeviceThread() override;

    virtual void initModel(ViSession defaultRM);

public slots:
    void callInitModel(ViSession defaultRM);
    bool connecting(const QString &connect_string);
    QVariantMap getDeviceInfo();
    virtual bool abort();
    virtual bool reset();
    virtual bool preset();
    void disconnecting();
    QString getResourcePath() const;
    void setRun(bool value);
    bool isRunning() const;
    bool isAborted() const;
    bool waitReadyStatus(int timeout);

signals:
    void logging(const QString &text);
    void signalConnecting(const QString &connect_string, quint64 request);
    void signalGetDeviceInfo(quint64 request);
    void signalAbort(quint64 request);
    void signalReset(quint64 request);
    void signalPreset(quint64 request);

protected:
    void initThread();
    // Sends one request through send(number) and waits for its own completion;
    // returns the result map that completion carries.
    QVariantMap runRequest(const std::function<void(quint64)> &send);

    VNADevice *m_device = nullptr;
    // Deletes itself once finished, so it may be gone before this object.
    QPointer<QThread> m_thread;
    std::atomic<bool> m_abort{false};

private:
    bool m_finishSent = false;
};
