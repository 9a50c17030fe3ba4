#pragma once

#include "AddressTCPIP.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;

// The TCP link to the analyzer software's SCPI server, used on the GUI thread.
//
// Texts are written unchanged (callers end their commands with "\n"); an
// answer is one line ending with "\n". Every wait runs a nested event loop
// bounded by its time-out, so windows keep painting and timers keep firing
// while the analyzer works. A wait ends early when the connection drops or
// when signalResetWait() is emitted.
//
// When an established connection drops without disconnectFromHost(), the
// controller emits signalConnectionLost() and then signalShowError().
class SocketController : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultReplyTimeoutMs = 30000;
    static constexpr int DefaultConnectTimeoutMs = 3000;

    explicit SocketController(QObject* parent = nullptr);
    ~SocketController() override;

    // Writes text as it is; nothing is written while no connection stands.
    void send(const QString& text);
    // Writes cmd and returns the next answer line without its line end, or ""
    // when no answer came within msec ms (0: the reply time-out), the wait
    // was reset, the connection dropped, or another query is still waiting.
    QString sendAndRead(const QString& cmd, int msec);

    bool isConnectionSuccessed() const;

    // The analyzer behind the connection answered as the expected device.
    bool getFlagDeviceReady() const { return m_deviceReady; }
    void setFlagDeviceReady(bool ready) { m_deviceReady = ready; }

    AddressTCPIP getAddress() const { return m_address; }
    void setAddress(const AddressTCPIP& address) { m_address = address; }

    // Connects (again) to the stored address; an open connection is closed first.
    bool connectToHost();
    // Connects to address within msec ms (0: the connect time-out).
    bool connectToHost(const AddressTCPIP& address, int msec = 0);
    // Closes the connection; this is not reported as a lost connection.
    void disconnectFromHost();

    // Why the last connection attempt failed.
    QString getConnectErrorString() const { return m_connectError; }

    int getReplyTimeout() const { return m_replyTimeoutMs; }
    void setReplyTimeout(int msec) { m_replyTimeoutMs = msec; }
    int getConnectTimeout() const { return m_connectTimeoutMs; }
    void setConnectTimeout(int msec) { m_connectTimeoutMs = msec; }

signals:
    // A socket failure; message is a static text.
    void signalShowError(const char* message);
    // Ends a pending wait for an answer.
    void signalResetWait();
    // An established connection dropped.
    void signalConnectionLost();

private:
    enum class WaitResult { Done, TimedOut, Reset, Destroyed };

    WaitResult wait(int msec, const std::function<bool()>& done);
    void onReadyRead();
    void onDisconnected();
    void closeQuietly();

    QTcpSocket* m_socket = nullptr;
    AddressTCPIP m_address;
    QByteArray m_buffer;
    QString m_connectError;
    bool m_deviceReady = false;
    bool m_closing = false;     // a disconnect of our own is under way
    bool m_queryPending = false; // sendAndRead waits for an answer
    quint64 m_lossCount = 0;
    int m_replyTimeoutMs = DefaultReplyTimeoutMs;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
};
