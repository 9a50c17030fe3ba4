#pragma once

#include "AddressTCPIP.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;
class QTimer;

// The TCP link to the analyzer software's SCPI server, used on the GUI thread.
//
// Texts are written unchanged (callers end their commands with "\n"); an
// answer is one line ending with "\n". Every wait runs a nested event loop
// bounded by its time-out, so windows keep painting and timers keep firing
// while the analyzer works. A wait ends early when the connection drops or
// when signalResetWait() is emitted.
//
// Queries go out one at a time. A query asked while another waits for its
// answer (from a timer or a page call run by that wait's event loop) joins a
// queue and is written once the queries before it have ended; its caller
// waits for its own answer, whose time-out runs from the moment it is written.
// At most MaxQueuedQueries wait behind the one on the wire; a further one is
// refused with QueueFull and a warning.
//
// When an established connection drops without disconnectFromHost(), the
// controller emits signalConnectionLost() and then signalShowError().
//
// An answer is never paired with the wrong query. A query that got no whole
// answer (time-out, reset wait, answer too long) leaves its answer owed: what
// arrives while no query waits is dropped with a warning, and while an answer
// is owed or a line came unasked, the next query first re-synchronises the
// link: it asks ResyncQuery ("*IDN?") and drops every line until the
// analyzer's identity comes. No late answer to another query can pass for the
// identity (a "1" or a number list never does); as the analyzer answers in
// order, every answer owed has come before it. Only a late answer to an earlier
// "*IDN?" looks the same: while one is owed, an identity line counts as that
// answer, and is taken for ours only when ResyncQuietMs pass without a further
// line. The identity is the answer to the last "*IDN?" asked on this
// connection; before one was asked any well-formed identity line is taken.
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
    // Asked to bring the link back in step; answered with the analyzer's identity.
    static const QString ResyncQuery;
    // When an earlier "*IDN?" is still owed an answer, an identity line may be that late
    // answer: it is taken for the answer to ResyncQuery only after this long without a
    // further line.
    static constexpr int ResyncQuietMs = 500;
    // Queries that may wait behind the one on the wire. Only a wait's event loop can
    // start another query (a timer, another page's call, the operator's input), so
    // more than a few never legitimately pile up.
    static constexpr int MaxQueuedQueries = 8;

    // How the last sendAndRead ended.
    enum class ReplyStatus {
        Answered,     // the answer line came whole
        NotSent,      // no connection
        TimedOut,     // no whole answer in time; the answer is owed
        Reset,        // the wait was reset; the answer, if the query went out, is owed
        TooLong,      // the answer grew past the reply cap and is dropped
        Disconnected, // the connection dropped
        OutOfStep,    // the link could not be re-synchronised; nothing sent
        QueueFull     // MaxQueuedQueries already wait; nothing sent
    };

    explicit SocketController(QObject* parent = nullptr);
    ~SocketController() override;

    // Writes text as it is; nothing is written while no connection stands.
    void send(const QString& text);
    // Writes cmd and returns its answer line without its line end, or "" when
    // no answer came within msec ms (0: the reply time-out), the wait was
    // reset, the answer was longer than the reply cap, the connection dropped,
    // the link could not be re-synchronised or the queue is full;
    // getLastReplyStatus() tells which. Asked while another query waits, the
    // query is queued behind it (see above).
    QString sendAndRead(const QString& cmd, int msec);
    ReplyStatus getLastReplyStatus() const { return m_lastStatus; }
    // No answer is owed and nothing came unasked: the next answer belongs to the next query.
    bool isInStep() const;

    bool isConnectionSuccessed() const;
    // The answer to the last "*IDN?" asked on this connection; empty before one was asked.
    QString getIdentity() const { return m_identity; }
    // Queries asked and not yet ended, the one on the wire included.
    int pendingQueries() const { return m_queue.size(); }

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
    enum class Phase { Idle, Answer, Resync };
    struct Request;

    WaitResult wait(int msec, const std::function<bool()>& done);
    // Writes the first queued query, or the re-synchronisation it needs first.
    void startNext();
    void startResync();
    void finishFirst(ReplyStatus status, const QByteArray& answer = QByteArray());
    void finishAll(ReplyStatus status);
    void onTimeout();
    void onQuiet();
    void onResetWait();
    void onReadyRead();
    void onDisconnected();
    void closeQuietly();
    // The answer on the wire will not be read: it is owed, and dropped when it comes.
    void oweAnswer(bool identity);
    void backInStep();
    static bool isIdentityQuery(const QString& cmd);
    // Drops bytes that answer no waiting query, line by line.
    void takeUnasked(const QByteArray& data);
    void endUnaskedLine();
    bool isIdentity(const QByteArray& line) const;

    QTcpSocket* m_socket = nullptr;
    AddressTCPIP m_address;
    QList<Request*> m_queue;   // the query on the wire (or being re-synchronised for) first
    Phase m_phase = Phase::Idle;
    QTimer* m_timer = nullptr; // the time-out of the answer or re-synchronisation awaited
    QTimer* m_quiet = nullptr; // the quiet period after the identity came
    bool m_identitySeen = false;
    QByteArray m_seenLine;     // that identity line, for the log when it proves late
    QString m_identity;
    QByteArray m_buffer;       // the answer line being read
    QString m_connectError;
    bool m_deviceReady = false;
    bool m_closing = false;     // a disconnect of our own is under way
    int m_owedAnswers = 0;      // queries whose answer may still come
    int m_owedIdentities = 0;   // those of them that asked "*IDN?"
    bool m_unaskedLine = false; // a line came that no query asked for
    QByteArray m_droppedHead;   // the start of the line being dropped, for the log
    qint64 m_droppedLength = 0; // bytes of it so far
    QByteArray m_lineStart;     // up to an identity's length of it, to recognise the identity
    ReplyStatus m_lastStatus = ReplyStatus::NotSent;
    int m_replyTimeoutMs = DefaultReplyTimeoutMs;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    int m_resyncTimeoutMs = DefaultResyncTimeoutMs;
    int m_maxReplyBytes = DefaultMaxReplyBytes;
};
