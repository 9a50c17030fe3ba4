#include "SocketController.h"

#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

SocketController::SocketController(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::readyRead, this, &SocketController::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &SocketController::onDisconnected);
}

SocketController::~SocketController()
{
    m_closing = true;
    m_socket->abort();
}

void SocketController::send(const QString& text)
{
    if (!isConnectionSuccessed()) {
        qWarning().noquote() << "SocketController::send: not connected, not sent:" << text.trimmed();
        return;
    }
    m_socket->write(text.toUtf8());
    // Hand the bytes to the system now: callers may block the thread right
    // after sending (a settling delay) and expect the analyzer to be busy.
    m_socket->flush();
}

QString SocketController::sendAndRead(const QString& cmd, int msec)
{
    if (m_queryPending) {
        qWarning().noquote() << "SocketController::sendAndRead: another query waits for its answer, not sent:"
                             << cmd.trimmed();
        return QString();
    }
    if (!isConnectionSuccessed()) {
        qWarning().noquote() << "SocketController::sendAndRead: not connected, not sent:" << cmd.trimmed();
        return QString();
    }

    // An answer that came after an earlier time-out must not be taken for
    // the answer to this command.
    m_socket->readAll();
    m_buffer.clear();

    m_socket->write(cmd.toUtf8());
    m_socket->flush();

    const int timeout = msec > 0 ? msec : m_replyTimeoutMs;
    const quint64 lossCount = m_lossCount;
    m_queryPending = true;
    const WaitResult result =
        wait(timeout, [this, lossCount] { return m_buffer.contains('\n') || m_lossCount != lossCount; });
    if (result == WaitResult::Destroyed)
        return QString();
    m_queryPending = false;

    const int end = m_buffer.indexOf('\n');
    if (end < 0) {
        if (result == WaitResult::TimedOut)
            qDebug().noquote() << QStringLiteral("SocketController::sendAndRead: no answer to '%1' within %2 ms")
                                      .arg(cmd.trimmed())
                                      .arg(timeout);
        else if (result == WaitResult::Reset)
            qDebug().noquote() << "SocketController::sendAndRead: wait reset, no answer to" << cmd.trimmed();
        return QString();
    }
    QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

bool SocketController::isConnectionSuccessed() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool SocketController::connectToHost()
{
    return connectToHost(m_address, 0);
}

bool SocketController::connectToHost(const AddressTCPIP& address, int msec)
{
    closeQuietly();
    m_address = address;
    m_connectError.clear();
    if (!address.isValid()) {
        m_connectError = QStringLiteral("invalid address '%1:%2'").arg(address.getIP()).arg(address.getPort());
        return false;
    }

    m_socket->connectToHost(address.getIP(), static_cast<quint16>(address.getPort()));
    const int timeout = msec > 0 ? msec : m_connectTimeoutMs;
    const WaitResult result = wait(timeout, [this] {
        const auto state = m_socket->state();
        return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
    });
    if (result == WaitResult::Destroyed)
        return false;
    if (isConnectionSuccessed()) {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }

    if (result == WaitResult::TimedOut)
        m_connectError = QStringLiteral("no connection within %1 ms").arg(timeout);
    else if (result == WaitResult::Reset)
        m_connectError = QStringLiteral("connection attempt cancelled");
    else
        m_connectError = m_socket->errorString();
    closeQuietly();
    return false;
}

void SocketController::disconnectFromHost()
{
    closeQuietly();
}

void SocketController::closeQuietly()
{
    m_closing = true;
    m_socket->abort();
    m_closing = false;
    m_buffer.clear();
}

SocketController::WaitResult SocketController::wait(int msec, const std::function<bool()>& done)
{
    if (done())
        return WaitResult::Done;

    QPointer<SocketController> self(this);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a time-out must never end early
    WaitResult result = WaitResult::Done;

    connect(&timer, &QTimer::timeout, &loop, [&] {
        result = WaitResult::TimedOut;
        loop.quit();
    });
    connect(this, &SocketController::signalResetWait, &loop, [&] {
        result = WaitResult::Reset;
        loop.quit();
    });
    // Connected after the controller's own slots, so these see the data
    // and the state those slots have just taken in.
    auto check = [&] {
        if (done())
            loop.quit();
    };
    connect(m_socket, &QTcpSocket::readyRead, &loop, check);
    connect(m_socket, &QAbstractSocket::stateChanged, &loop, check);
    connect(this, &SocketController::signalConnectionLost, &loop, check);
    connect(this, &QObject::destroyed, &loop, [&] {
        result = WaitResult::Destroyed;
        loop.quit();
    });

    timer.start(msec);
    loop.exec();
    if (!self)
        return WaitResult::Destroyed;
    if (result == WaitResult::Done && !done())
        result = WaitResult::Reset; // the application is quitting
    return result;
}

void SocketController::onReadyRead()
{
    m_buffer += m_socket->readAll();
}

void SocketController::onDisconnected()
{
    if (m_closing)
        return;
    ++m_lossCount;
    qWarning().noquote() << "SocketController: connection to" << m_address.toString() << "lost";
    // The ready signal goes out first: a handler of signalShowError may
    // reconnect and mark the device ready again.
    emit signalConnectionLost();
    emit signalShowError("SocketController: connection to the analyzer software lost");
}
