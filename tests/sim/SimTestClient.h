#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QtTest>

// A line client for a simulator running on the test's own thread: every wait spins the
// event loop (QTest::qWaitFor) so that the server gets to run.
class SimTestClient
{
public:
    QTcpSocket socket;

    bool connectTo(quint16 port, int timeoutMs = 5000)
    {
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        (void)QTest::qWaitFor([this]() { return socket.state() == QAbstractSocket::ConnectedState
                                          || socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return socket.state() == QAbstractSocket::ConnectedState;
    }

    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }

    // One reply line without its line end; false when none came in time.
    bool readLine(QByteArray *line, int timeoutMs = 5000)
    {
        (void)QTest::qWaitFor([this]() { return socket.canReadLine() || socket.state() != QAbstractSocket::ConnectedState; },
                        timeoutMs);
        if (!socket.canReadLine())
            return false;
        *line = socket.readLine();
        line->chop(1);
        return true;
    }

    // Sends `command` with a line end and returns the reply ("<no reply>" when none came).
    QByteArray query(const QByteArray &command, int timeoutMs = 5000)
    {
        send(command + '\n');
        QByteArray line;
        return readLine(&line, timeoutMs) ? line : QByteArray("<no reply>");
    }

    bool waitClosed(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this]() { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }
};
