#pragma once

#include "AddressTCPIP.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// Asks one address "*IDN?" without blocking: connects, sends the query and
// takes the first answer line. Emits finished() once, when the answer came,
// the connection failed or a time-out passed; the socket is closed by then.
// An answer line is kept up to MaxAnswerBytes; a longer one ends the probe.
class IdnProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxAnswerBytes = 1024;

    IdnProbe(const AddressTCPIP& address, int connectTimeoutMs, int replyTimeoutMs, QObject* parent = nullptr);

    void start();

    AddressTCPIP getAddress() const { return m_address; }
    bool isFinished() const { return m_finished; }
    // The first answer line without its line end; empty when none came.
    QString getAnswer() const { return m_answer; }
    // Why no answer came, or why the bytes that came are no answer line.
    QString getError() const { return m_error; }
    // Something came back, an answer line or not.
    bool hasAnswered() const { return m_answered; }

signals:
    void finished();

private:
    void finish(const QString& error);

    AddressTCPIP m_address;
    int m_connectTimeoutMs;
    int m_replyTimeoutMs;
    QTcpSocket* m_socket;
    QTimer m_timer;
    QByteArray m_buffer;
    QString m_answer;
    QString m_error;
    bool m_connected = false;
    bool m_answered = false;
    bool m_finished = false;
};
