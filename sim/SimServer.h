#pragma once

#include "SimInstrument.h"
#include "SimOptions.h"
#include "SimTranscript.h"

#include <QObject>
#include <QTcpServer>

#include <memory>

class SimConnection;

// The analyzer software's SCPI socket: accepts connections (the system's and test-control
// ones), cuts the byte stream into lines, hands them to the instrument, sends the replies in
// order and plays the transport faults the tests ask for. The instrument's state outlives
// every connection, so a client that reconnects finds the analyzer as it left it.
//
// Runs on the thread that created it; in-process clients on the same thread must wait in an
// event loop (QSignalSpy::wait, a nested QEventLoop), never in a blocking socket call.
class SimServer : public QObject
{
    Q_OBJECT
public:
    explicit SimServer(const SimOptions &options, QObject *parent = nullptr);
    ~SimServer() override;

    // Opens the transcript, sets up the device under test and starts listening.
    bool start(QString *error);
    quint16 port() const { return m_port; }

    SimInstrument &instrument() { return m_instrument; }
    SimTranscript &transcript() { return m_transcript; }
    int connectionCount() const;

    // Transport faults; also reachable as SIMulator:FAULt commands. Drop, stall and garbage
    // act once, on the system's traffic only; control connections are never disturbed.
    void armDrop(int afterCommands);     // the command after that many closes the connection
    void armStall(int ms);               // the next query's reply comes ms later; -1: never
    void armGarbage();                   // the next query is answered with a line of junk
    bool setRefusing(bool refuse);       // stop or resume accepting connections
    void setSingleClient(bool single);   // close a second system connection
    void clearFaults();                  // all of the above and the instrument's faults off
    // The next system query whose line starts with `header` is answered with `bytes` as they
    // are (no line end added), `delayMs` late (< 0: never), and with `close` the connection
    // closes right after them. A null `bytes` keeps the instrument's own reply.
    void armReply(const QByteArray &header, const QByteArray &bytes, int delayMs = 0, bool close = false);

signals:
    void connectionClosed(int id);

private:
    friend class SimConnection;
    void onNewConnection();
    void registerControlCommands();
    bool isControlLine(const QByteArray &line) const;
    // Runs one line of `connection`. False when the connection was closed because of it.
    bool handleLine(SimConnection *connection, const QByteArray &line);
    bool anotherSystemClient(const SimConnection *connection) const;

    SimOptions m_options;
    SimInstrument m_instrument;
    SimTranscript m_transcript;
    QTcpServer m_server;
    quint16 m_port = 0;
    QList<SimConnection *> m_connections;
    int m_nextId = 1;
    quint64 m_garbageCount = 0;

    int m_dropAfter = -1;
    int m_stallMs = 0;
    bool m_garbage = false;
    bool m_refusing = false;
    bool m_singleClient = false;
    QByteArray m_replyHeader;            // armReply
    QByteArray m_replyBytes;
    int m_replyDelayMs = 0;
    bool m_replyClose = false;
};
