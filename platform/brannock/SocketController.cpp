#include "SocketController.h"

#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// How much of a dropped line the log shows.
constexpr int DroppedHeadBytes = 40;
} // namespace

const QString SocketController::ResyncQuery = QStringLiteral("*OPC?\n");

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
    m_lastStatus = ReplyStatus::NotSent;
    if (m_expecting != Expecting::Nothing) {
        qWarning().noquote() << "SocketController::sendAndRead: another query waits for its answer, not sent:"
                             << cmd.trimmed();
        return QString();
    }
    if (!isConnectionSuccessed()) {
        qWarning().noquote() << "SocketController::sendAndRead: not connected, not sent:" << cmd.trimmed();
        return QString();
    }

    // What came since the last answer answers no query of ours.
    takeUnasked(m_socket->readAll());
    const quint64 lossCount = m_lossCount;
    if (!isInStep()) {
        bool destroyed = false;
        const ReplyStatus resync = resynchronise(lossCount, &destroyed);
        if (destroyed)
            return QString();
        if (resync != ReplyStatus::Answered || !isInStep()) {
            m_lastStatus = resync == ReplyStatus::Answered ? ReplyStatus::OutOfStep : resync;
            qWarning().noquote() << "SocketController::sendAndRead: link out of step, not sent:" << cmd.trimmed();
            return QString();
        }
    }

    m_buffer.clear();
    m_answerEnd = -1;
    m_answerTooLong = false;
    m_socket->write(cmd.toUtf8());
    m_socket->flush();

    const int timeout = msec > 0 ? msec : m_replyTimeoutMs;
    m_expecting = Expecting::Answer;
    const WaitResult result = wait(timeout, [this, lossCount] {
        return m_answerEnd >= 0 || m_answerTooLong || m_lossCount != lossCount;
    });
    if (result == WaitResult::Destroyed)
        return QString();
    m_expecting = Expecting::Nothing;

    if (m_answerEnd >= 0) {
        QByteArray line = m_buffer.left(m_answerEnd);
        m_buffer.clear();
        if (line.endsWith('\r'))
            line.chop(1);
        m_lastStatus = ReplyStatus::Answered;
        return QString::fromUtf8(line);
    }

    if (m_answerTooLong) {
        m_lastStatus = ReplyStatus::TooLong;
        qWarning().noquote() << QStringLiteral("SocketController::sendAndRead: the answer to '%1' is longer than "
                                               "%2 bytes, dropped")
                                    .arg(cmd.trimmed())
                                    .arg(m_maxReplyBytes);
    } else if (m_lossCount != lossCount) {
        m_lastStatus = ReplyStatus::Disconnected;
    } else {
        // The answer may still come: it is dropped when it does.
        ++m_owedAnswers;
        m_droppedHead = m_buffer.left(DroppedHeadBytes);
        m_droppedLength = m_buffer.size();
        m_lastStatus = result == WaitResult::TimedOut ? ReplyStatus::TimedOut : ReplyStatus::Reset;
        if (result == WaitResult::TimedOut)
            qDebug().noquote() << QStringLiteral("SocketController::sendAndRead: no answer to '%1' within %2 ms")
                                      .arg(cmd.trimmed())
                                      .arg(timeout);
        else
            qDebug().noquote() << "SocketController::sendAndRead: wait reset, no answer to" << cmd.trimmed();
    }
    m_buffer.clear();
    m_buffer.squeeze();
    return QString();
}

bool SocketController::isInStep() const
{
    return m_owedAnswers == 0 && !m_unaskedLine && m_droppedLength == 0 && m_droppedHead.isEmpty();
}

SocketController::ReplyStatus SocketController::resynchronise(quint64 lossCount, bool* destroyed)
{
    qWarning().noquote() << QStringLiteral("SocketController: out of step with the analyzer (%1 answers owed), "
                                           "asking '%2'")
                                .arg(m_owedAnswers)
                                .arg(ResyncQuery.trimmed());
    m_resyncAnswered = false;
    m_socket->write(ResyncQuery.toUtf8());
    m_socket->flush();
    m_expecting = Expecting::ResyncAnswer;
    const WaitResult result =
        wait(m_resyncTimeoutMs, [this, lossCount] { return m_resyncAnswered || m_lossCount != lossCount; });
    if (result == WaitResult::Destroyed) {
        *destroyed = true;
        return ReplyStatus::OutOfStep;
    }
    m_expecting = Expecting::Nothing;
    if (m_lossCount != lossCount)
        return ReplyStatus::Disconnected;
    if (m_resyncAnswered)
        return ReplyStatus::Answered;
    if (result == WaitResult::Reset)
        return ReplyStatus::Reset;
    qWarning().noquote() << QStringLiteral("SocketController: no answer to '%1' within %2 ms, the link is out of step")
                                .arg(ResyncQuery.trimmed())
                                .arg(m_resyncTimeoutMs);
    return ReplyStatus::OutOfStep;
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
    // A new connection owes nothing.
    m_buffer.clear();
    m_answerEnd = -1;
    m_owedAnswers = 0;
    m_unaskedLine = false;
    m_droppedHead.clear();
    m_droppedLength = 0;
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
    const QByteArray data = m_socket->readAll();
    if (m_expecting != Expecting::Answer || m_answerEnd >= 0 || m_answerTooLong) {
        takeUnasked(data);
        return;
    }
    const int end = data.indexOf('\n');
    const qint64 length = qint64(m_buffer.size()) + (end < 0 ? data.size() : end);
    if (length > m_maxReplyBytes) {
        // Kept no further: the rest of the line is dropped as it comes.
        m_answerTooLong = true;
        ++m_owedAnswers;
        m_droppedHead = m_buffer.left(DroppedHeadBytes);
        m_droppedLength = m_buffer.size();
        m_buffer.clear();
        m_buffer.squeeze();
        takeUnasked(data);
        return;
    }
    if (end < 0) {
        m_buffer += data;
        return;
    }
    m_answerEnd = m_buffer.size() + end;
    m_buffer += data.left(end + 1);
    if (end + 1 < data.size())
        takeUnasked(data.mid(end + 1));
}

void SocketController::takeUnasked(const QByteArray& data)
{
    int start = 0;
    while (start < data.size()) {
        const int end = data.indexOf('\n', start);
        const int stop = end < 0 ? data.size() : end;
        if (m_droppedHead.size() < DroppedHeadBytes)
            m_droppedHead += data.mid(start, qMin(stop - start, DroppedHeadBytes - m_droppedHead.size()));
        m_droppedLength += stop - start;
        if (end < 0)
            return;
        endUnaskedLine();
        start = end + 1;
    }
}

void SocketController::endUnaskedLine()
{
    QByteArray head = m_droppedHead;
    qint64 length = m_droppedLength;
    m_droppedHead.clear();
    m_droppedLength = 0;
    if (head.endsWith('\r') && length == head.size()) {
        head.chop(1);
        --length;
    }

    if (m_expecting == Expecting::ResyncAnswer && !m_resyncAnswered && length == 1 && head == "1") {
        // In step from here: whatever follows is unasked.
        m_resyncAnswered = true;
        m_owedAnswers = 0;
        m_unaskedLine = false;
        return;
    }

    QByteArray shown = head;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '.';
    }
    if (m_owedAnswers > 0) {
        --m_owedAnswers;
        qWarning().noquote() << QStringLiteral("SocketController: late answer dropped (%1 bytes): %2")
                                    .arg(length)
                                    .arg(QString::fromLatin1(shown));
    } else {
        m_unaskedLine = true;
        qWarning().noquote() << QStringLiteral("SocketController: unasked line dropped (%1 bytes): %2")
                                    .arg(length)
                                    .arg(QString::fromLatin1(shown));
    }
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
