/*
 * Runs one query as a chain of socket signals: connect, send, collect bytes up to a line end,
 * finish. A single timer covers first the connection and then the reply, and the connected and
 * answered flags select the error text. Each outcome goes through finish(), where the first one
 * wins.
 */
#include "IdnProbe.h"

#include "IdnAnswer.h"

#include <QTcpSocket>

IdnProbe::IdnProbe(const AddressTCPIP& address, int connectTimeoutMs, int replyTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_address(address)
    , m_connectTimeoutMs(connectTimeoutMs)
    , m_replyTimeoutMs(replyTimeoutMs)
    , m_socket(new QTcpSocket(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_answered)
            finish(QStringLiteral("no line end within %1 ms").arg(m_replyTimeoutMs));
        else
            finish(m_connected ? QStringLiteral("no answer within %1 ms").arg(m_replyTimeoutMs)
                               : QStringLiteral("no connection within %1 ms").arg(m_connectTimeoutMs));
    });
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connected = true;
        m_socket->write(IdnAnswer::Query.toUtf8());
        m_socket->flush();
        // Replaces the connection time-out. Arriving bytes do not restart it, so the whole line
        // must come within this time.
        m_timer.start(m_replyTimeoutMs);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        const QByteArray data = m_socket->readAll();
        if (data.isEmpty())
            return;
        m_answered = true;
        // Capping each chunk bounds the buffer: at most 1024 bytes are waiting and at most 1026
        // are added.
        m_buffer += data.left(MaxAnswerBytes + 2);
        const int end = m_buffer.indexOf('\n');
        if (end < 0 || end > MaxAnswerBytes) {
            if (m_buffer.size() > MaxAnswerBytes)
                finish(QStringLiteral("answer longer than %1 bytes").arg(MaxAnswerBytes));
            return;
        }
        QByteArray line = m_buffer.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        m_answer = QString::fromUtf8(line);
        finish(QString());
    });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] {
        if (m_answered)
            finish(QStringLiteral("connection closed in the middle of the answer: %1").arg(m_socket->errorString()));
        else
            finish(m_connected ? QStringLiteral("connection closed without an answer: %1").arg(m_socket->errorString())
                               : m_socket->errorString());
    });
}

void IdnProbe::start()
{
    // Here finished() is emitted inside start(), so connect to it beforehand.
    if (!m_address.isValid()) {
        finish(QStringLiteral("not an address"));
        return;
    }
    m_timer.start(m_connectTimeoutMs);
    m_socket->connectToHost(m_address.getIP(), static_cast<quint16>(m_address.getPort()));
}

void IdnProbe::finish(const QString& error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = error;
    m_timer.stop();
    // Handlers are detached before abort(), so closing the socket cannot call back into them; the
    // signal goes out last, when answer and error are final.
    m_socket->disconnect(this);
    m_socket->abort();
    emit finished();
}
