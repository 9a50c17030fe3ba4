/*
 * Turns the bytes arriving on TCP sockets into instrument commands and sends the answers back,
 * with armed faults applied in between. Each accepted socket gets a SimConnection, whose process()
 * loop first writes the replies that are due, then cuts one line from its buffer and passes it to
 * SimServer::handleLine(). That method tells control from system traffic, runs the line on the one
 * shared instrument, logs it and queues the replies on the connection that asked. Armed faults are
 * kept in the server, so a control connection can set them for another client.
 */
#include "SimServer.h"

#include "SimRandom.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQueue>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qint64 ReadChunk = 64 * 1024;
constexpr qint64 SocketBufferLimit = 1024 * 1024;   // beyond it TCP pushes back on the client
constexpr int GarbageLength = 32;
} // namespace

// One client. Lines are run one after the other; while a reply waits (a sweep that has not
// ended, a stall) nothing further is read, so replies keep the order of the queries.
class SimConnection : public QObject
{
public:
    SimConnection(SimServer *server, QTcpSocket *socket, int id)
        : QObject(server), m_server(server), m_socket(socket), m_id(id)
    {
        // Takes the socket over from the listening server, so that deleting the connection deletes
        // it too.
        socket->setParent(this);
        socket->setReadBufferSize(SocketBufferLimit);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_timer.setSingleShot(true);
        // An expired wait and new bytes enter the same loop, which works out for itself how far it
        // can go.
        connect(&m_timer, &QTimer::timeout, this, &SimConnection::process);
        connect(socket, &QTcpSocket::readyRead, this, &SimConnection::process);
        connect(socket, &QTcpSocket::disconnected, this, &SimConnection::close);
    }

    int id() const { return m_id; }
    bool isOpen() const { return !m_closed; }
    bool isControl() const { return m_control; }
    bool isSystem() const { return m_system; }
    void markControl() { m_control = true; }
    void markSystem() { m_system = true; }

    // Only appends: the process() loop that called handleLine() writes the reply on its next turn.
    void queueReply(const SimInstrument::Reply &reply, bool never, bool raw = false, bool closeAfter = false)
    {
        m_replies.enqueue({reply, never, raw, closeAfter});
    }

    // Reads and runs whatever complete lines there are, as far as waiting replies allow.
    void process()
    {
        while (!m_closed) {
            // Due replies go out before another line is read. If one still has to wait, the loop
            // ends here and the timer started in flushReplies() enters it again.
            if (!flushReplies())
                return;
            QByteArray line;
            if (!takeLine(&line))
                return;
            if (!m_server->handleLine(this, line))
                return;
        }
    }

    void close()
    {
        if (m_closed)
            return;
        // Set before disconnectFromHost(), which can emit disconnected at once and so call close()
        // a second time.
        m_closed = true;
        m_timer.stop();
        m_socket->disconnectFromHost();
        m_server->m_connections.removeOne(this);
        emit m_server->connectionClosed(m_id);
        // Deferred, because process() or flushReplies() of this very object may still be on the
        // call stack.
        deleteLater();
    }

private:
    // False while a reply is still due.
    bool flushReplies()
    {
        while (!m_replies.isEmpty()) {
            const Pending &p = m_replies.head();
            // A reply that is never to come is dropped without a write and does not hold up the
            // ones behind it.
            if (!p.never) {
                const qint64 wait = p.reply.readyAtMs - m_server->m_instrument.nowMs();
                if (wait > 0) {
                    // QTimer takes an int, so the wait is cut to 2^30 ms, about 12 days. On expiry
                    // the remainder is worked out afresh and the timer started again if needed.
                    m_timer.start(int(std::min<qint64>(wait, 1 << 30)));
                    return false;
                }
                m_socket->write(p.raw ? p.reply.text : p.reply.text + '\n');
                if (p.closeAfter) {
                    // Replies queued behind this one are given up. `p` refers into the queue and
                    // must not be used from here on.
                    m_replies.clear();
                    m_socket->flush();
                    close();
                    return false;
                }
            }
            m_replies.dequeue();
        }
        return true;
    }

    // Looks for a line in the buffer first and reads the socket only when none is complete, one
    // chunk at a time. m_scanFrom keeps a long line that arrives in many chunks from being
    // searched from its start again for each of them.
    bool takeLine(QByteArray *line)
    {
        forever {
            const int end = m_buffer.indexOf('\n', m_scanFrom);
            if (end >= 0) {
                *line = m_buffer.mid(m_head, end - m_head);
                m_head = m_scanFrom = end + 1;
                // Taken lines are skipped by moving m_head; their bytes are removed only once they
                // exceed 256 KiB and half the buffer. With 300000 of 500000 bytes taken both hold,
                // so the rest moves down and both positions become 0. Removing after each line
                // would shift the remainder every time.
                if (m_head > 4 * ReadChunk && m_head > m_buffer.size() / 2) {
                    m_buffer.remove(0, m_head);
                    m_scanFrom -= m_head;
                    m_head = 0;
                }
                return true;
            }
            m_scanFrom = m_buffer.size();
            if (m_socket->bytesAvailable() <= 0)
                return false;
            QByteArray chunk = m_socket->read(ReadChunk);
            if (m_discarding) {
                // Still inside an overlong line: chunks are dropped whole until one holds its line
                // end, and what follows that is kept as the start of the next line.
                const int lf = chunk.indexOf('\n');
                if (lf < 0)
                    continue;
                chunk.remove(0, lf + 1);
                m_discarding = false;
            }
            m_buffer.append(chunk);
            if (m_buffer.size() - m_head > m_server->m_options.maxLineBytes && m_buffer.indexOf('\n', m_head) < 0) {
                // An endless line: throw it away up to its end and say so on the error queue.
                m_server->m_transcript.record(m_server->m_instrument.nowMs(), m_id, SimTranscript::Refused,
                                              m_buffer.mid(m_head, 64) + "...");
                m_server->m_instrument.pushError(-223, "Too much data");
                m_buffer.clear();
                m_head = m_scanFrom = 0;
                m_discarding = true;
            }
        }
    }

    struct Pending {
        SimInstrument::Reply reply;
        bool never = false;
        bool raw = false;        // written without a line end
        bool closeAfter = false; // the connection closes once it is written
    };

    SimServer *m_server;
    QTcpSocket *m_socket;
    int m_id;
    QByteArray m_buffer;
    int m_head = 0;          // start of the next line in m_buffer
    int m_scanFrom = 0;      // no line end before this position
    bool m_discarding = false;
    bool m_closed = false;
    bool m_control = false;
    bool m_system = false;
    // In the order of the queries; process() takes no new line until this is empty.
    QQueue<Pending> m_replies;
    QTimer m_timer;
};

SimServer::SimServer(const SimOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_instrument(options)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimServer::onNewConnection);
    // Done here so that the control commands are in the table before start() lets a client in;
    // isControlLine() depends on them.
    registerControlCommands();
    m_dropAfter = options.dropAfter;
    m_stallMs = options.stallMs;
    m_singleClient = options.singleClient;
}

SimServer::~SimServer()
{
    // Connections are children; stop them reaching back into a half-destroyed server.
    for (SimConnection *c : m_connections)
        c->disconnect();
    qDeleteAll(m_connections);
    m_connections.clear();
}

// Listening comes last, so no client can connect before the transcript is open and the device
// under test is set up.
bool SimServer::start(QString *error)
{
    if (!m_options.transcriptPath.isEmpty() && !m_transcript.open(m_options.transcriptPath, error))
        return false;
    if (!m_instrument.applyDutOptions(m_options.dutPorts, m_options.dutPairs, error))
        return false;
    if (!m_server.listen(m_options.address, m_options.port)) {
        *error = QStringLiteral("Cannot listen on %1:%2: %3")
                     .arg(m_options.address.toString()).arg(m_options.port).arg(m_server.errorString());
        return false;
    }
    // With port 0 in the options the system picks the port, so the real one is asked for.
    m_port = m_server.serverPort();
    return true;
}

int SimServer::connectionCount() const
{
    return m_connections.size();
}

void SimServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new SimConnection(this, socket, m_nextId++);
        m_connections.append(connection);
        // Bytes that came before the connection hooked up readyRead may not be signalled again, so
        // the loop is started once by hand. It runs from the event loop, and not at all if the
        // connection is gone by then.
        if (socket->bytesAvailable() > 0)
            QTimer::singleShot(0, connection, &SimConnection::process);
    }
}

// Only the first header of the line decides: "SIMulator:FAULt:DROP 3" is cut at the space and
// looked up in the command table.
bool SimServer::isControlLine(const QByteArray &line) const
{
    QByteArray header = line.trimmed();
    for (int i = 0; i < header.size(); ++i) {
        const char c = header.at(i);
        if (c == ' ' || c == '\t' || c == ';') {
            header.truncate(i);
            break;
        }
    }
    QVector<int> suffixes;
    const SimCommandTable::Entry *entry = m_instrument.commands().find(header, &suffixes);
    return entry && (entry->flags & SimCommandTable::Control);
}

bool SimServer::anotherSystemClient(const SimConnection *connection) const
{
    for (const SimConnection *c : m_connections) {
        if (c != connection && c->isOpen() && c->isSystem())
            return true;
    }
    return false;
}

bool SimServer::handleLine(SimConnection *connection, const QByteArray &received)
{
    QByteArray line = received;
    while (line.endsWith('\r'))
        line.chop(1);
    if (line.trimmed().isEmpty())
        return true;

    const qint64 now = m_instrument.nowMs();
    // One control line marks the connection for good, so its later lines are spared the faults
    // too, whatever they hold.
    if (!connection->isControl() && isControlLine(line))
        connection->markControl();
    const bool system = !connection->isControl();
    if (system) {
        // Tested only until a connection's first system line is accepted, so the client that was
        // there first stays and the newcomer is closed.
        if (m_singleClient && !connection->isSystem() && anotherSystemClient(connection)) {
            m_transcript.record(now, connection->id(), SimTranscript::Refused, line);
            connection->close();
            return false;
        }
        connection->markSystem();
        // Counts down once per system line: armed with 2, two lines run (2 to 1, 1 to 0) and the
        // third finds 0, closes the connection without running and disarms the fault.
        if (m_dropAfter == 0) {
            m_dropAfter = -1;
            m_transcript.record(now, connection->id(), SimTranscript::Refused, line);
            connection->close();
            return false;
        }
        if (m_dropAfter > 0)
            --m_dropAfter;
    }

    const SimInstrument::Outcome outcome = m_instrument.execute(line);
    SimTranscript::Flag flag = SimTranscript::Ok;
    if (!system)
        flag = SimTranscript::Control;
    else if (outcome.unknown)
        flag = SimTranscript::Unknown;
    else if (outcome.failed)
        flag = SimTranscript::Error;
    // Logged after the run, since the flag depends on the outcome, but with the time taken before
    // it.
    m_transcript.record(now, connection->id(), flag, line);

    for (SimInstrument::Reply reply : outcome.replies) {
        bool never = false;
        // An armed reply comes before the other faults: `continue` leaves a stall or garbage armed
        // for a later reply. Clearing the header makes it act once.
        if (system && !m_replyHeader.isEmpty() && line.startsWith(m_replyHeader)) {
            m_replyHeader.clear();
            const bool raw = !m_replyBytes.isNull();
            if (raw)
                reply.text = m_replyBytes;
            reply.readyAtMs = std::max(reply.readyAtMs, m_instrument.nowMs()) + std::max(m_replyDelayMs, 0);
            connection->queueReply(reply, m_replyDelayMs < 0, raw, m_replyClose);
            continue;
        }
        if (system && m_stallMs != 0) {
            never = m_stallMs < 0;
            // The delay counts from when the reply would have been due: ready at 500 ms, now 300,
            // stall 200 gives 700.
            reply.readyAtMs = std::max(reply.readyAtMs, m_instrument.nowMs()) + std::max(m_stallMs, 0);
            m_stallMs = 0;
        } else if (system && m_garbage) {
            m_garbage = false;
            reply.text.clear();
            // The seed and a running count form the key, so each garbage line differs while the
            // same seed gives the same series. Line ends are replaced below to keep the junk a
            // single line.
            const quint64 key = SimRandom::key({m_options.seed, 0x6761726261ULL, ++m_garbageCount});
            for (int i = 0; i < GarbageLength; ++i) {
                char c = char(SimRandom::mix(key + quint64(i)) & 0xff);
                reply.text.append(c == '\n' ? '#' : c);
            }
        }
        connection->queueReply(reply, never);
    }
    return true;
}

void SimServer::armDrop(int afterCommands)
{
    m_dropAfter = afterCommands;
}

void SimServer::armStall(int ms)
{
    m_stallMs = ms;
}

void SimServer::armReply(const QByteArray &header, const QByteArray &bytes, int delayMs, bool close)
{
    m_replyHeader = header;
    m_replyBytes = bytes;
    m_replyDelayMs = delayMs;
    m_replyClose = close;
}

void SimServer::armGarbage()
{
    m_garbage = true;
}

bool SimServer::setRefusing(bool refuse)
{
    if (refuse == m_refusing)
        return true;
    m_refusing = refuse;
    if (refuse) {
        m_server.close();   // new connections are refused outright; open ones stay
        return true;
    }
    // Uses the port obtained at start, not the one in the options, which may be 0 and would then
    // give clients a different port.
    return m_server.listen(m_options.address, m_port);
}

void SimServer::setSingleClient(bool single)
{
    m_singleClient = single;
}

// Switches everything off rather than back to the start options: a simulator started with
// singleClient accepts several system clients afterwards. The empty header alone disarms the armed
// reply.
void SimServer::clearFaults()
{
    m_dropAfter = -1;
    m_stallMs = 0;
    m_garbage = false;
    m_replyHeader.clear();
    setRefusing(false);
    m_singleClient = false;
    m_instrument.clearFaults();
}

// The Control flag on each entry is what isControlLine() looks for; a command added without it
// would be treated as system traffic and be subject to the faults.
void SimServer::registerControlCommands()
{
    SimCommandTable &t = m_instrument.commands();
    const int Control = SimCommandTable::Control;
    const int Args = SimCommandTable::TakesArgument | Control;

    t.add("SIMulator:FAULt:DROP", [this](SimCall &c) {
        qint64 n = 0;
        // The upper limit of 1000000000 fits an int, so the cast loses nothing. An argument that
        // does not pass arms nothing.
        if (c.argumentCount(1, 1) && c.integer(0, 0, 1000000000, &n))
            armDrop(int(n));
    }, Args);
    t.add("SIMulator:FAULt:STALl", [this](SimCall &c) {
        qint64 ms = 0;
        if (c.argumentCount(1, 1) && c.integer(0, -1, 3600000, &ms))
            armStall(int(ms));
    }, Args);
    t.add("SIMulator:FAULt:GARBage", [this](SimCall &) { armGarbage(); }, Control);
    t.add("SIMulator:FAULt:REFuse", [this](SimCall &c) {
        bool on = false;
        if (c.argumentCount(1, 1) && c.boolean(0, &on) && !setRefusing(on))
            c.fail(-200, "Execution error");
    }, Args);
    t.add("SIMulator:FAULt:SINGle", [this](SimCall &c) {
        bool on = false;
        if (c.argumentCount(1, 1) && c.boolean(0, &on))
            setSingleClient(on);
    }, Args);
    t.add("SIMulator:FAULt:CLEar", [this](SimCall &) { clearFaults(); }, Control);

    // The system's lines so far, as a JSON array of strings on one line.
    t.add("SIMulator:TRANscript?", [this](SimCall &c) {
        QJsonArray lines;
        for (const QByteArray &text : m_transcript.commands())
            lines.append(QString::fromUtf8(text));
        c.reply(QJsonDocument(lines).toJson(QJsonDocument::Compact));
    }, Control);
    t.add("SIMulator:TRANscript:FLAGged?", [this](SimCall &c) {
        c.reply(QByteArray::number(m_transcript.flaggedCount()));
    }, Control);
    // This line is itself recorded after the clearing, but as Control, which commands() and
    // flaggedCount() leave out.
    t.add("SIMulator:TRANscript:CLEar", [this](SimCall &) { m_transcript.clear(); }, Control);
}
