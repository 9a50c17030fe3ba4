#include "SocketController.h"

#include "IdnAnswer.h"

#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// How much of a dropped line the log shows.
constexpr int DroppedHeadBytes = 40;
// The longest line taken for an identity, as the analyzer search takes it.
constexpr int MaxIdentityBytes = 1024;

QString shownBytes(QByteArray bytes)
{
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '.';
    }
    return QString::fromLatin1(bytes);
}
} // namespace

const QString SocketController::ResyncQuery = QStringLiteral("*IDN?\n");

// One query from its caller's sendAndRead to its end; lives on the caller's stack.
struct SocketController::Request {
    QString cmd;
    int timeoutMs = 0;
    bool finished = false;
    ReplyStatus status = ReplyStatus::NotSent;
    QByteArray answer;
    QEventLoop* loop = nullptr; // the caller's wait, while it runs
};

SocketController::SocketController(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_timer(new QTimer(this))
    , m_quiet(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer); // a time-out must never end early
    m_quiet->setSingleShot(true);
    m_quiet->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &SocketController::onTimeout);
    connect(m_quiet, &QTimer::timeout, this, &SocketController::onQuiet);
    connect(this, &SocketController::signalResetWait, this, &SocketController::onResetWait);
    connect(m_socket, &QTcpSocket::readyRead, this, &SocketController::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &SocketController::onDisconnected);
}

SocketController::~SocketController()
{
    m_closing = true;
    // The callers still waiting return "" once their loops run again.
    finishAll(ReplyStatus::NotSent);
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
    if (!isConnectionSuccessed()) {
        qWarning().noquote() << "SocketController::sendAndRead: not connected, not sent:" << cmd.trimmed();
        return QString();
    }
    if (m_queue.size() > MaxQueuedQueries) {
        m_lastStatus = ReplyStatus::QueueFull;
        qWarning().noquote() << QStringLiteral("SocketController::sendAndRead: %1 queries already wait for the "
                                               "analyzer, not sent: %2")
                                    .arg(m_queue.size())
                                    .arg(cmd.trimmed());
        return QString();
    }

    Request request;
    request.cmd = cmd;
    request.timeoutMs = msec > 0 ? msec : m_replyTimeoutMs;
    m_queue.append(&request);
    if (m_queue.size() > 1)
        qDebug().noquote() << QStringLiteral("SocketController::sendAndRead: '%1' waits behind %2 queries")
                                  .arg(cmd.trimmed())
                                  .arg(m_queue.size() - 1);
    if (m_phase == Phase::Idle)
        startNext();

    if (!request.finished) {
        QPointer<SocketController> self(this);
        QEventLoop loop;
        request.loop = &loop;
        loop.exec();
        if (!self)
            return QString();
        request.loop = nullptr;
        if (!request.finished) {
            // The application is quitting and ended every event loop.
            if (m_queue.first() == &request && m_phase != Phase::Idle) {
                m_timer->stop();
                m_quiet->stop();
                oweAnswer(m_phase == Phase::Resync || isIdentityQuery(request.cmd));
                m_phase = Phase::Idle;
            }
            m_queue.removeOne(&request);
            request.status = ReplyStatus::Reset;
        }
    }

    m_lastStatus = request.status;
    switch (request.status) {
    case ReplyStatus::Answered:
        return QString::fromUtf8(request.answer);
    case ReplyStatus::TooLong:
        qWarning().noquote() << QStringLiteral("SocketController::sendAndRead: the answer to '%1' is longer than "
                                               "%2 bytes, dropped")
                                    .arg(cmd.trimmed())
                                    .arg(m_maxReplyBytes);
        break;
    case ReplyStatus::TimedOut:
        qDebug().noquote() << QStringLiteral("SocketController::sendAndRead: no answer to '%1' within %2 ms")
                                  .arg(cmd.trimmed())
                                  .arg(request.timeoutMs);
        break;
    case ReplyStatus::Reset:
        qDebug().noquote() << "SocketController::sendAndRead: wait reset, no answer to" << cmd.trimmed();
        break;
    case ReplyStatus::OutOfStep:
        qWarning().noquote() << "SocketController::sendAndRead: link out of step, not sent:" << cmd.trimmed();
        break;
    case ReplyStatus::NotSent:
        qWarning().noquote() << "SocketController::sendAndRead: not connected, not sent:" << cmd.trimmed();
        break;
    case ReplyStatus::Disconnected:
    case ReplyStatus::QueueFull:
        break;
    }
    return QString();
}

void SocketController::startNext()
{
    while (m_phase == Phase::Idle && !m_queue.isEmpty()) {
        if (!isConnectionSuccessed()) {
            finishFirst(ReplyStatus::NotSent);
            continue;
        }
        // What came since the last answer answers no query of ours.
        takeUnasked(m_socket->readAll());
        if (!isInStep()) {
            startResync();
            return;
        }
        Request* request = m_queue.first();
        m_buffer.clear();
        m_phase = Phase::Answer;
        m_socket->write(request->cmd.toUtf8());
        m_socket->flush();
        m_timer->start(request->timeoutMs);
    }
}

void SocketController::startResync()
{
    qWarning().noquote() << QStringLiteral("SocketController: out of step with the analyzer (%1 answers owed), "
                                           "asking '%2'")
                                .arg(m_owedAnswers)
                                .arg(ResyncQuery.trimmed());
    m_phase = Phase::Resync;
    m_identitySeen = false;
    m_seenLine.clear();
    m_socket->write(ResyncQuery.toUtf8());
    m_socket->flush();
    m_timer->start(m_resyncTimeoutMs);
}

void SocketController::finishFirst(ReplyStatus status, const QByteArray& answer)
{
    Request* request = m_queue.takeFirst();
    request->status = status;
    request->answer = answer;
    request->finished = true;
    if (request->loop)
        request->loop->quit();
    if (status == ReplyStatus::Answered && isIdentityQuery(request->cmd)
        && IdnAnswer::parse(QString::fromUtf8(answer), nullptr, nullptr))
        m_identity = QString::fromUtf8(answer).trimmed();
}

void SocketController::finishAll(ReplyStatus status)
{
    m_timer->stop();
    m_quiet->stop();
    m_phase = Phase::Idle;
    while (!m_queue.isEmpty())
        finishFirst(status);
}

void SocketController::oweAnswer(bool identity)
{
    ++m_owedAnswers;
    if (identity)
        ++m_owedIdentities;
    if (m_phase == Phase::Answer) {
        // What came of the answer so far is the start of the line to drop.
        m_droppedHead = m_buffer.left(DroppedHeadBytes);
        m_droppedLength = m_buffer.size();
    }
    m_buffer.clear();
    m_buffer.squeeze();
}

void SocketController::onTimeout()
{
    if (m_phase == Phase::Answer) {
        oweAnswer(isIdentityQuery(m_queue.first()->cmd));
        m_phase = Phase::Idle;
        finishFirst(ReplyStatus::TimedOut);
    } else if (m_phase == Phase::Resync) {
        m_quiet->stop();
        qWarning().noquote() << QStringLiteral("SocketController: no answer to '%1' within %2 ms, the link is out "
                                               "of step")
                                    .arg(ResyncQuery.trimmed())
                                    .arg(m_resyncTimeoutMs);
        oweAnswer(true);
        m_phase = Phase::Idle;
        finishFirst(ReplyStatus::OutOfStep);
    }
    startNext();
}

void SocketController::onQuiet()
{
    if (m_phase != Phase::Resync || !m_identitySeen)
        return;
    // Nothing followed the identity: the earlier "*IDN?" it was taken to answer never got an
    // answer, and this one answered ours.
    backInStep();
    startNext();
}

void SocketController::backInStep()
{
    m_timer->stop();
    m_quiet->stop();
    m_identitySeen = false;
    m_owedAnswers = 0;
    m_owedIdentities = 0;
    m_unaskedLine = false;
    m_phase = Phase::Idle;
    qDebug().noquote() << QStringLiteral("SocketController: back in step with the analyzer (%1)")
                              .arg(shownBytes(m_seenLine.left(DroppedHeadBytes)));
}

void SocketController::onResetWait()
{
    if (m_queue.isEmpty())
        return;
    if (m_phase != Phase::Idle) {
        m_timer->stop();
        m_quiet->stop();
        oweAnswer(m_phase == Phase::Resync || isIdentityQuery(m_queue.first()->cmd));
        m_phase = Phase::Idle;
    }
    // The operator cancelled: nothing queued behind goes out either.
    while (!m_queue.isEmpty())
        finishFirst(ReplyStatus::Reset);
}

bool SocketController::isInStep() const
{
    return m_owedAnswers == 0 && !m_unaskedLine && m_droppedLength == 0 && m_droppedHead.isEmpty();
}

bool SocketController::isIdentityQuery(const QString& cmd)
{
    return cmd.trimmed().compare(QLatin1String("*IDN?"), Qt::CaseInsensitive) == 0;
}

bool SocketController::isIdentity(const QByteArray& line) const
{
    const QString text = QString::fromUtf8(line).trimmed();
    if (!m_identity.isEmpty())
        return text == m_identity;
    return IdnAnswer::parse(text, nullptr, nullptr);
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
    // Queries still waiting (a reconnect from inside a wait) end unanswered.
    finishAll(ReplyStatus::Disconnected);
    m_closing = true;
    m_socket->abort();
    m_closing = false;
    // A new connection owes nothing and may reach another instrument.
    m_buffer.clear();
    m_owedAnswers = 0;
    m_owedIdentities = 0;
    m_unaskedLine = false;
    m_droppedHead.clear();
    m_droppedLength = 0;
    m_lineStart.clear();
    m_identity.clear();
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
    if (m_phase != Phase::Answer) {
        takeUnasked(data);
        // The re-synchronisation may have ended on these bytes: the query waiting goes out now.
        if (m_phase == Phase::Idle && !m_queue.isEmpty())
            startNext();
        return;
    }
    const int end = data.indexOf('\n');
    const qint64 length = qint64(m_buffer.size()) + (end < 0 ? data.size() : end);
    if (length > m_maxReplyBytes) {
        // Kept no further: the rest of the line is dropped as it comes.
        m_timer->stop();
        oweAnswer(false);
        m_phase = Phase::Idle;
        takeUnasked(data);
        finishFirst(ReplyStatus::TooLong);
        startNext();
        return;
    }
    if (end < 0) {
        m_buffer += data;
        return;
    }
    QByteArray line = m_buffer + data.left(end);
    m_buffer.clear();
    if (line.endsWith('\r'))
        line.chop(1);
    m_timer->stop();
    m_phase = Phase::Idle;
    // Whatever follows the answer came unasked; the next query sees that first.
    if (end + 1 < data.size())
        takeUnasked(data.mid(end + 1));
    finishFirst(ReplyStatus::Answered, line);
    startNext();
}

void SocketController::takeUnasked(const QByteArray& data)
{
    int start = 0;
    while (start < data.size()) {
        const int end = data.indexOf('\n', start);
        const int stop = end < 0 ? data.size() : end;
        if (m_droppedHead.size() < DroppedHeadBytes)
            m_droppedHead += data.mid(start, qMin(stop - start, DroppedHeadBytes - m_droppedHead.size()));
        if (m_lineStart.size() <= MaxIdentityBytes)
            m_lineStart += data.mid(start, qMin(stop - start, MaxIdentityBytes + 1 - m_lineStart.size()));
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
    QByteArray line = m_lineStart;
    qint64 length = m_droppedLength;
    m_droppedHead.clear();
    m_lineStart.clear();
    m_droppedLength = 0;
    if (line.endsWith('\r') && length == line.size()) {
        line.chop(1);
        if (head.size() == length)
            head.chop(1);
        --length;
    }

    if (m_phase == Phase::Resync && length <= MaxIdentityBytes && isIdentity(line)) {
        m_seenLine = line;
        if (m_owedIdentities == 0) {
            // No earlier "*IDN?" can still be answered: this answers ours, and the analyzer
            // answers in order, so every answer owed has come or never will.
            backInStep();
            return;
        }
        // Perhaps the late answer to an earlier "*IDN?": dropped as one, yet taken for ours
        // should no line follow within ResyncQuietMs (that earlier query was never answered).
        --m_owedIdentities;
        if (m_owedAnswers > 0)
            --m_owedAnswers;
        qWarning().noquote() << QStringLiteral("SocketController: late answer dropped (%1 bytes): %2")
                                    .arg(length)
                                    .arg(shownBytes(head));
        m_identitySeen = true;
        m_quiet->start(ResyncQuietMs);
        return;
    }
    if (m_phase == Phase::Resync && m_identitySeen) {
        // A line after the identity: ours is still to come.
        m_identitySeen = false;
        m_quiet->stop();
    }

    if (m_owedAnswers > 0) {
        --m_owedAnswers;
        qWarning().noquote() << QStringLiteral("SocketController: late answer dropped (%1 bytes): %2")
                                    .arg(length)
                                    .arg(shownBytes(head));
    } else {
        m_unaskedLine = true;
        qWarning().noquote() << QStringLiteral("SocketController: unasked line dropped (%1 bytes): %2")
                                    .arg(length)
                                    .arg(shownBytes(head));
    }
}

void SocketController::onDisconnected()
{
    if (m_closing)
        return;
    qWarning().noquote() << "SocketController: connection to" << m_address.toString() << "lost";
    // Every query waiting ends: their callers return once the signals below have been handled.
    finishAll(ReplyStatus::Disconnected);
    // The ready signal goes out first: a handler of signalShowError may
    // reconnect and mark the device ready again.
    emit signalConnectionLost();
    emit signalShowError("SocketController: connection to the analyzer software lost");
}
