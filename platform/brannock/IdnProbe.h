#pragma once

#include "AddressTCPIP.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// Asks one address "*IDN?" without blocking: connects, sends the query and
// takes the first answer line. Emits finished() once, when the answer came,
// the connection failed or a time-out passed; the socket is closed by then.
class IdnProbe : public QObject
{
    Q_OBJECT

public:
    IdnProbe(const AddressTCPIP& address, int connectTimeoutMs, int replyTimeoutMs, QObject* parent = nullptr);

    void start();

    AddressTCPIP getAddress() const { return m_address; }
    bool isFinished() const { return m_finished; }
    // The first answer line without its line end; empty when none came.
    QString getAnswer() const { return m_answer; }
    // Why no answer came.
    QString getError() const { return m_error; }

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
    bool m_finished = false;
};
