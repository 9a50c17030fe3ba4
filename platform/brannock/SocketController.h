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
//
// An answer is never paired with the wrong query. A query that got no whole
// answer (time-out, reset wait, answer too long) leaves its answer owed: what
// arrives while no query waits is dropped with a warning, and while an answer
// is owed or a line came unasked, the next query first re-synchronises the
// link with ResyncQuery, whose answer is "1", dropping every line before it.
// When that fails within the resync time-out the query is not sent.
class SocketController : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultReplyTimeoutMs = 30000;
    static constexpr int DefaultConnectTimeoutMs = 3000;
    static constexpr int DefaultResyncTimeoutMs = 5000;
    // The longest answer line kept. The longest list an analyzer sends is a
    // complex trace of 100,001 points: 200,002 numbers of at most 24
    // characters and a comma, about 5 MB; the cap leaves room above that.
    static constexpr int DefaultMaxReplyBytes = 8 * 1024 * 1024;
    // Asked to bring the link back in step; answered "1".
    static const QString ResyncQuery;

    // How the last sendAndRead ended.
    enum class ReplyStatus {
        Answered,     // the answer line came whole
        NotSent,      // no connection, or another query still waits
        TimedOut,     // no whole answer in time; the answer is owed
        Reset,        // the wait was reset; the answer, if the query went out, is owed
        TooLong,      // the answer grew past the reply cap and is dropped
        Disconnected, // the connection dropped
        OutOfStep     // the link could not be re-synchronised; nothing sent
    };

    explicit SocketController(QObject* parent = nullptr);
    ~SocketController() override;

    // Writes text as it is; nothing is written while no connection stands.
    void send(const QString& text);
    // Writes cmd and returns its answer line without its line end, or "" when
    // no answer came within msec ms (0: the reply time-out), the wait was
    // reset, the answer was longer than the reply cap, the connection dropped,
    // the link could not be re-synchronised or another query still waits;
    // getLastReplyStatus() tells which.
    QString sendAndRead(const QString& cmd, int msec);
    ReplyStatus getLastReplyStatus() const { return m_lastStatus; }
    // No answer is owed and nothing came unasked: the next answer belongs to the next query.
    bool isInStep() const;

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
    int getResyncTimeout() const { return m_resyncTimeoutMs; }
    void setResyncTimeout(int msec) { m_resyncTimeoutMs = msec; }
    int getMaxReplyBytes() const { return m_maxReplyBytes; }
    void setMaxReplyBytes(int bytes) { m_maxReplyBytes = bytes; }

signals:
    // A socket failure; message is a static text.
    void signalShowError(const char* message);
    // Ends a pending wait for an answer.
    void signalResetWait();
    // An established connection dropped.
    void signalConnectionLost();

private:
    enum class WaitResult { Done, TimedOut, Reset, Destroyed };
    enum class Expecting { Nothing, Answer, ResyncAnswer };

    WaitResult wait(int msec, const std::function<bool()>& done);
    void onReadyRead();
    void onDisconnected();
    void closeQuietly();
    // Drops bytes that answer no waiting query, line by line.
    void takeUnasked(const QByteArray& data);
    void endUnaskedLine();
    // Sends ResyncQuery and drops every line before its "1".
    ReplyStatus resynchronise(quint64 lossCount, bool* destroyed);

    QTcpSocket* m_socket = nullptr;
    AddressTCPIP m_address;
    QByteArray m_buffer;       // the answer line being read
    int m_answerEnd = -1;      // its line end in m_buffer, once there
    bool m_answerTooLong = false;
    QString m_connectError;
    bool m_deviceReady = false;
    bool m_closing = false;     // a disconnect of our own is under way
    Expecting m_expecting = Expecting::Nothing;
    bool m_resyncAnswered = false;
    int m_owedAnswers = 0;      // queries whose answer may still come
    bool m_unaskedLine = false; // a line came that no query asked for
    QByteArray m_droppedHead;   // the start of the line being dropped, for the log
    qint64 m_droppedLength = 0; // bytes of it so far
    ReplyStatus m_lastStatus = ReplyStatus::NotSent;
    quint64 m_lossCount = 0;
    int m_replyTimeoutMs = DefaultReplyTimeoutMs;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    int m_resyncTimeoutMs = DefaultResyncTimeoutMs;
    int m_maxReplyBytes = DefaultMaxReplyBytes;
};
