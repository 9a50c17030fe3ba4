#pragma once

// A loopback stand-in for the analyzer software's SCPI server, for tests:
// listens on a free port and answers each line it receives by a script.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class ScriptedPeer
{
public:
    ScriptedPeer()
    {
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
    void setReplyDelay(int msec) { m_replyDelayMs = msec; }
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
            const QByteArray reply = m_replies.value(line);
            QPointer<QTcpSocket> target(client);
            if (m_replyDelayMs > 0) {
                QTimer::singleShot(m_replyDelayMs, client, [target, reply] {
                    if (target)
                        target->write(reply);
                });
            } else {
                client->write(reply);
            }
        }
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QByteArray, QByteArray> m_replies;
    QByteArray m_received;
    int m_replyDelayMs = 0;
    int m_connections = 0;
    bool m_closeOnConnect = false;
};
