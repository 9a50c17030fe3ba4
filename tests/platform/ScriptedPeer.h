#pragma once

// A loopback stand-in for the analyzer software's SCPI server, for tests:
// listens on a free port and answers each line it receives by a script.
// Replies leave in the order of their queries, as an SCPI server sends them:
// a delayed reply holds back the replies of later queries.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

class ScriptedPeer
{
public:
    ScriptedPeer()
    {
        m_clock.start();
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                ++m_connections;
                if (m_closeOnConnect) {
                    client->close();
                    client->deleteLater();
                    continue;
                }
                m_clients.append(client);
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] { onReadyRead(client); });
            }
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // reply is written as it is (give it its "\n"); a line with no reply is left unanswered.
    void setReply(const QByteArray& line, const QByteArray& reply) { m_replies.insert(line, reply); }
    // Every reply leaves msec after its query; for `line` alone, with the second form.
    void setReplyDelay(int msec) { m_replyDelayMs = msec; }
    void setReplyDelay(const QByteArray& line, int msec) { m_lineDelaysMs.insert(line, msec); }
    // The connection is closed right after the reply to `line` was written.
    void setCloseAfterReply(const QByteArray& line) { m_closeAfter = line; }
    void setCloseOnConnect(bool close) { m_closeOnConnect = close; }

    // Everything received, over all connections.
    QByteArray received() const { return m_received; }
    int connections() const { return m_connections; }

    void dropClients()
    {
        for (const QPointer<QTcpSocket>& client : m_clients) {
            if (client)
                client->close();
        }
        m_clients.clear();
    }

private:
    void onReadyRead(QTcpSocket* client)
    {
        const QByteArray data = client->readAll();
        m_received += data;
        QByteArray& buffer = m_buffers[client];
        buffer += data;
        int end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QByteArray line = buffer.left(end).trimmed();
            buffer.remove(0, end + 1);
            if (!m_replies.contains(line))
                continue;
            const int delay = m_lineDelaysMs.value(line, m_replyDelayMs);
            // Not before the reply of an earlier query.
            qint64& due = m_lastDueMs[client];
            due = qMax(due, m_clock.elapsed() + delay);
            const bool close = !m_closeAfter.isEmpty() && line == m_closeAfter;
            QPointer<QTcpSocket> target(client);
            auto write = [target, reply = m_replies.value(line), close] {
                if (!target)
                    return;
                target->write(reply);
                if (close) {
                    target->flush();
                    target->close();
                }
            };
            const qint64 wait = due - m_clock.elapsed();
            if (wait > 0 || !m_pending.value(client).isEmpty())
                queue(client, due, write);
            else
                write();
        }
    }

    // Replies wait in a list per client and leave in order.
    void queue(QTcpSocket* client, qint64 due, const std::function<void()>& write)
    {
        m_pending[client].append({due, write});
        if (m_pending[client].size() == 1)
            schedule(client);
    }
    void schedule(QTcpSocket* client)
    {
        const qint64 wait = qMax<qint64>(0, m_pending[client].first().first - m_clock.elapsed());
        QPointer<QTcpSocket> target(client);
        QTimer::singleShot(int(wait), Qt::PreciseTimer, client, [this, target, client] {
            if (!target)
                return;
            auto& list = m_pending[client];
            while (!list.isEmpty() && list.first().first <= m_clock.elapsed()) {
                list.takeFirst().second();
                if (!target)
                    return;
            }
            if (!list.isEmpty())
                schedule(client);
        });
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QByteArray, QByteArray> m_replies;
    QHash<QByteArray, int> m_lineDelaysMs;
    QHash<QTcpSocket*, qint64> m_lastDueMs;
    QHash<QTcpSocket*, QList<QPair<qint64, std::function<void()>>>> m_pending;
    QByteArray m_closeAfter;
    QElapsedTimer m_clock;
    QByteArray m_received;
    int m_replyDelayMs = 0;
    int m_connections = 0;
    bool m_closeOnConnect = false;
};
