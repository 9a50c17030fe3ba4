#pragma once

#include "PellanGlobal.h"
#include "VisaLibrary.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>

class VisaInterface;

// One SCPI instrument on one VISA session. The result map describes the last
// command only: "data" holds the reply (a bool after connecting) and "error" the
// integer 1 when it failed; only the presence of "error" counts.
//
// A device run by a VNADeviceThread gets its requests with a request number; when a
// request has ended, commandComplite carries that number and a copy of the result
// map, so each waiting caller takes the outcome of its own request. Called directly
// (number 0) a device runs on its caller's thread and is read through getData().
class PELLAN_EXPORT VNADevice : public QObject
{
    Q_OBJECT
public:
    explicit VNADevice(ViSession defaultRM, QObject *parent = nullptr);
    ~VNADevice() override;

    QVariantMap getData() const;
    bool checkErrors();

public slots:
    void connecting(const QString &connect_string, quint64 request = 0);
    void disconnecting();
    QString getResourcePath() const;
    void getDeviceInfo(quint64 request = 0);
    bool isRunning() const;
    bool isAborted() const;
    bool isError() const;
    virtual void abort(quint64 request = 0);
    virtual void reset(quint64 request = 0);
    virtual void preset(quint64 request = 0);
    void setRun(bool value = true);
    void execCommand(const QString &command, int timeout);

signals:
    void finished();
    void commandComplite(quint64 request, const QVariantMap &result);
    void logging(const QString &text);

protected:
    // Ends a request: announces its number with a copy of the result map.
    void complete(quint64 request);
    // The result map after something was refused before reaching the instrument.
    void setRejected();

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_aborted{false};
    VisaInterface *m_session;
    QVariantMap m_result;
    QString m_resourcePath;
};
