/*
 * Every test runs its own server on a free loopback port and drives it through one or more
 * clients, checking what comes back on the wire and, in some tests, what the transcript recorded.
 * Faults are set on a control connection with SIM: lines and felt on a separate system connection.
 * Those control lines end in a query, so its reply shows that the fault is in place before the
 * system client acts. Analyzer state belongs to the server, not to a connection, so what one
 * client sets can be read back through another.
 */
#include "SimServer.h"
#include "SimTestClient.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

// The simulator over real loopback sockets: framing, several clients, the transport faults,
// the transcript and robustness against whatever bytes arrive.
class tst_SimServer : public QObject
{
    Q_OBJECT
private slots:
    void clientsShareOneAnalyzer();
    void opcWaitsForTheSweep();
    void dropAfterCommands();
    void stalledReplies_data();
    void stalledReplies();
    void garbageReply();
    void refusedConnections();
    void singleClient();
    void transcriptByteForByte();
    void overlongLineIsDropped();
    void survivesRandomInput();

private:
    std::unique_ptr<SimServer> startServer(SimOptions options = SimOptions());
};

// QVERIFY does not fit here, since its bare return gives no value. A failed start is therefore
// only logged and the server is still returned; the caller's first check of the port or of a
// connection then fails the test.
std::unique_ptr<SimServer> tst_SimServer::startServer(SimOptions options)
{
    // Port 0 lets the operating system pick a free port, so tests do not collide. It overrides any
    // port the caller put in the options; read the real one from port().
    options.port = 0;
    auto server = std::make_unique<SimServer>(options);
    QString error;
    if (!server->start(&error))
        qWarning("%s", qPrintable(error));
    return server;
}

void tst_SimServer::clientsShareOneAnalyzer()
{
    const auto server = startServer();
    QVERIFY(server->port() != 0);
    SimTestClient a, b;
    QVERIFY(a.connectTo(server->port()));
    QVERIFY(b.connectTo(server->port()));
    QCOMPARE(a.query("*IDN?"), QByteArray("Simulated VNA,ZN1103,21000001,23.1.0"));
    // This line ends in CR LF while most others here end in LF alone. The plain 3 read back shows
    // that the CR did not become part of the argument.
    a.send("CALC:PAR:COUN 3\r\n");
    QCOMPARE(b.query("CALC:PAR:COUN?"), QByteArray("3"));

    // The state outlives the connection that set it.
    a.socket.disconnectFromHost();
    // Only b is left once the server has noticed that a is gone. Without this wait c could connect
    // while the setting connection still exists, and the test would prove nothing about the state
    // outliving it.
    QTRY_COMPARE(server->connectionCount(), 1);
    SimTestClient c;
    QVERIFY(c.connectTo(server->port()));
    QCOMPARE(c.query("calc:par:coun?"), QByteArray("3"));
}

void tst_SimServer::opcWaitsForTheSweep()
{
    const auto server = startServer();
    SimTestClient client;
    QVERIFY(client.connectTo(server->port()));
    // 150 points at 1 kHz: 150 ms.
    client.send("SENS:SWE:TYPE SEGM\nSENS:SEGM:DATA 5,0,1,0,0,0,1,1e6,2e6,150,1000\nTRIG:SOUR BUS\n");
    QElapsedTimer timer;
    timer.start();
    // The timer is already running, so the measured time covers the trigger and the wait for
    // *OPC?, but not the sending of the setup lines.
    client.send("TRIG:SING\n");
    QCOMPARE(client.query("*OPC?"), QByteArray("1"));
    // 150 points / 1000 Hz is 150 ms; the limit of 145 leaves 5 ms for timer rounding. There is no
    // upper limit, so a slow machine does not fail the test.
    QVERIFY2(timer.elapsed() >= 145, qPrintable(QString::number(timer.elapsed())));
    // The data query after it is answered at once, with one pair per point.
    QCOMPARE(client.query("CALC:SEL:DATA:FDAT?").count(','), 2 * 150 - 1);
}

void tst_SimServer::dropAfterCommands()
{
    const auto server = startServer();
    SimTestClient control, system;
    QVERIFY(control.connectTo(server->port()));
    // Three commands from the system client pass: COUN 2, the COUN? query and COUN 4. The next
    // one, COUN 5, triggers the drop. The *OPC? on this control line does not use up any of the
    // three.
    QCOMPARE(control.query("SIM:FAULt:DROP 3;*OPC?"), QByteArray("1"));
    QVERIFY(system.connectTo(server->port()));
    system.send("CALC:PAR:COUN 2\n");
    QCOMPARE(system.query("CALC:PAR:COUN?"), QByteArray("2"));
    system.send("CALC:PAR:COUN 4\n");
    // The fourth command closes the socket and is not run.
    system.send("CALC:PAR:COUN 5\n");
    QVERIFY(system.waitClosed());
    // The socket must close without any stray bytes, so that a client cannot take a fragment for a
    // reply.
    QCOMPARE(system.socket.bytesAvailable(), qint64(0));

    // The fault acts once: a reconnect works and finds the state as it was left.
    SimTestClient again;
    QVERIFY(again.connectTo(server->port()));
    QCOMPARE(again.query("CALC:PAR:COUN?"), QByteArray("4"));
    QCOMPARE(again.query("CALC:PAR:COUN?"), QByteArray("4"));
    // The control connection is never dropped.
    QCOMPARE(control.query("*IDN?").left(13), QByteArray("Simulated VNA"));
    // A refused command still goes into the transcript, marked as such, although the count read
    // back above is 4 and not 5.
    const auto entries = server->transcript().entries();
    const auto dropped = std::find_if(entries.begin(), entries.end(), [](const SimTranscript::Entry &e) {
        return e.text == "CALC:PAR:COUN 5"; });
    QVERIFY(dropped != entries.end());
    QCOMPARE(dropped->flag, SimTranscript::Refused);
}

void tst_SimServer::stalledReplies_data()
{
    QTest::addColumn<int>("stallMs");
    QTest::newRow("late by 2 s") << 2000;
    QTest::newRow("never") << -1;
}

void tst_SimServer::stalledReplies()
{
    QFETCH(int, stallMs);
    const auto server = startServer();
    SimTestClient control, system;
    QVERIFY(control.connectTo(server->port()));
    // A positive value delays the next reply by that many milliseconds; -1 withholds it for good.
    QCOMPARE(control.query("SIM:FAULt:STALl " + QByteArray::number(stallMs) + ";*OPC?"), QByteArray("1"));
    QVERIFY(system.connectTo(server->port()));

    QElapsedTimer timer;
    timer.start();
    system.send("*IDN?\n");
    QByteArray line;
    if (stallMs > 0) {
        // The deadline is the stall plus 2 s, so 4 s for the 2000 ms row. The check after it
        // accepts 1980 ms or more, which allows for timer granularity.
        QVERIFY(system.readLine(&line, stallMs + 2000));
        QVERIFY2(timer.elapsed() >= stallMs - 20, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(line.left(13), QByteArray("Simulated VNA"));
    } else {
        // Never can only be sampled: 300 ms of silence stands for it and keeps the test short.
        QVERIFY(!system.readLine(&line, 300));
    }
    // Only that reply is held back; the connection goes on.
    timer.restart();
    // In the -1 row this also shows that the withheld identity does not turn up later in front of
    // the next answer.
    QCOMPARE(system.query("SYST:ERR?"), QByteArray("0,\"No error\""));
    QVERIFY(timer.elapsed() < 1000);
}

void tst_SimServer::garbageReply()
{
    const auto server = startServer();
    SimTestClient control, system;
    QVERIFY(control.connectTo(server->port()));
    QCOMPARE(control.query("SIM:FAUL:GARB;*OPC?"), QByteArray("1"));
    QVERIFY(system.connectTo(server->port()));
    const QByteArray junk = system.query("*IDN?");
    // The junk has a fixed length and replaces one reply only; the *OPC? after it is answered
    // normally.
    QCOMPARE(junk.size(), 32);
    QVERIFY(!junk.contains("Simulated"));
    QCOMPARE(system.query("*OPC?"), QByteArray("1"));
}

void tst_SimServer::refusedConnections()
{
    const auto server = startServer();
    SimTestClient control;
    QVERIFY(control.connectTo(server->port()));
    QCOMPARE(control.query("SIM:FAULt:REFuse ON;*OPC?"), QByteArray("1"));
    SimTestClient refused;
    // The refusal has to happen at TCP level. A connection that was accepted and then closed would
    // count as connected and would not give ConnectionRefusedError.
    QVERIFY(!refused.connectTo(server->port()));
    QCOMPARE(refused.socket.error(), QAbstractSocket::ConnectionRefusedError);

    // The control connection opened before the fault must survive it, because no new connection
    // could be made to lift it.
    QCOMPARE(control.query("SIM:FAULt:REFuse OFF;*OPC?"), QByteArray("1"));
    SimTestClient accepted;
    QVERIFY(accepted.connectTo(server->port()));
    QCOMPARE(accepted.query("*OPC?"), QByteArray("1"));
}

void tst_SimServer::singleClient()
{
    SimOptions options;
    options.singleClient = true;
    const auto server = startServer(options);
    SimTestClient first, second, control;
    QVERIFY(first.connectTo(server->port()));
    QCOMPARE(first.query("*OPC?"), QByteArray("1"));
    // The extra client still gets a TCP connection, then is closed without a reply. The command is
    // sent before the wait, so the test does not fix whether connecting or sending brings on the
    // close.
    QVERIFY(second.connectTo(server->port()));
    second.send("*IDN?\n");
    QVERIFY(second.waitClosed());
    QCOMPARE(second.socket.bytesAvailable(), qint64(0));
    // A test-control connection is not a second client, and the first one goes on.
    QVERIFY(control.connectTo(server->port()));
    QCOMPARE(control.query("SIM:TRAN:FLAG?"), QByteArray("1"));
    QCOMPARE(first.query("*OPC?"), QByteArray("1"));
}

// A scripted session as the system sends it; the transcript file must hold exactly those
// lines, in order, with their connection and flags.
void tst_SimServer::transcriptByteForByte()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("transcript.txt"));
    // The name holds spaces and goes into the load command unquoted, so the transcript must keep
    // them. The file is created empty, which gives the command an existing path to load.
    const QByteArray stateFile = QFile::encodeName(dir.filePath(QStringLiteral("user state 1.sta")));
    QFile state(QFile::decodeName(stateFile));
    QVERIFY(state.open(QIODevice::WriteOnly));
    state.close();

    SimOptions options;
    options.transcriptPath = path;
    const auto server = startServer(options);
    SimTestClient system;
    QVERIFY(system.connectTo(server->port()));

    const QList<QByteArray> commands = {
        "SYSTem:PRESet",
        "SENSe1:SWEep:TYPE SEGMent",
        "SENSe1:SEGMent:DATA 5,0,1,1,0,0,1,1000000,2000000,11,1000,0",
        "SYSTem:CORRection:STATe 0",
        "CALCulate1:PARameter:COUNt 4",
        "DISPlay:WINDow:SPLit 2",
        "CALCulate1:PARameter1:DEFine S11",
        "CALCulate1:PARameter2:DEFine S11",
        "CALCulate1:PARameter2:SELect",
        "CALCulate1:SELected:FORMat PHASe",
        "CALCulate1:PARameter1:SELect",
        "SENSe1:FREQuency:DATA?",
        "MMEMory:LOAD " + stateFile,
        "SENS1:CORR:COLL:CKIT  3",
        "SENSe1:CORRection:STATe?",
        "SENS:FOO 1",
        "*OPC?",
    };
    // Replies are expected only for lines with a question mark, three of the 17 here. The last
    // line is one of them, so reading all replies also means that the whole list has been run.
    int queries = 0;
    for (const QByteArray &c : commands) {
        system.send(c + '\n');
        queries += c.contains('?') ? 1 : 0;
    }
    QByteArray line;
    for (int i = 0; i < queries; ++i)
        QVERIFY(system.readLine(&line));
    // A line that arrives in two pieces is still one line: the server has read the first
    // piece when the second goes out.
    const QList<QTcpSocket *> serverSide = server->findChildren<QTcpSocket *>();
    QCOMPARE(serverSide.size(), 1);
    // The spy must exist before the first piece is sent, or the signal could be missed.
    QSignalSpy firstPiece(serverSide.first(), &QTcpSocket::readyRead);
    system.send("CALCulate1:SELected:FOR");
    QVERIFY(firstPiece.wait(5000));
    system.send("Mat SMITh\n");
    // The joined line is no query and gives no reply to wait for, so the transcript is polled
    // until it holds 18 commands.
    QTRY_COMPARE(server->transcript().commands().size(), commands.size() + 1);
    SimTestClient control;
    QVERIFY(control.connectTo(server->port()));
    QCOMPARE(control.query("SIM:TRAN:FLAG?"), QByteArray("1"));

    QList<SimTranscript::Entry> entries;
    QVERIFY(SimTranscript::readFile(path, &entries));
    // 17 listed commands, the line sent in two pieces and the control query just made: 19 entries.
    QCOMPARE(entries.size(), commands.size() + 2);
    QList<QByteArray> systemLines;
    for (const SimTranscript::Entry &e : entries) {
        // Control entries are in the file but not in commands(), so they are left out before the
        // two are compared.
        if (e.flag != SimTranscript::Control) {
            systemLines.append(e.text);
            QCOMPARE(e.connection, entries.first().connection);
            QCOMPARE(e.flag, e.text == "SENS:FOO 1" ? SimTranscript::Unknown : SimTranscript::Ok);
        }
    }
    QCOMPARE(systemLines, commands + QList<QByteArray>{"CALCulate1:SELected:FORMat SMITh"});
    QCOMPARE(entries.last().flag, SimTranscript::Control);
    QVERIFY(entries.last().connection != entries.first().connection);
    QCOMPARE(server->transcript().commands(), systemLines);

    // The same list over the control connection, as JSON.
    const QJsonArray json = QJsonDocument::fromJson(control.query("SIM:TRAN?")).array();
    QCOMPARE(json.size(), systemLines.size());
    QCOMPARE(json.last().toString(), QStringLiteral("CALCulate1:SELected:FORMat SMITh"));
}

void tst_SimServer::overlongLineIsDropped()
{
    SimOptions options;
    options.maxLineBytes = 64 * 1024;
    const auto server = startServer(options);
    SimTestClient client;
    QVERIFY(client.connectTo(server->port()));
    // The padding is only spaces, so the line would be a valid command if it were run. At about
    // 200 KiB it is over three times the 64 KiB limit, and its tail must not be taken for a new
    // line either.
    client.send("CALC:PAR:COUN 2" + QByteArray(200 * 1024, ' ') + "\n");
    QCOMPARE(client.query("CALC:PAR:COUN?"), QByteArray("1"));   // not run
    QCOMPARE(client.query("SYST:ERR?"), QByteArray("-223,\"Too much data\""));
}

// Random bytes, a 1 MB line, half lines and abrupt disconnects, bounded in time: the
// simulator must keep serving the next client.
void tst_SimServer::survivesRandomInput()
{
    const auto server = startServer();
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(20240601);
    const QByteArray alphabet = "SENSe1:CORRection:COEFficient? *IDN?;,\t\r\n 0123456789.eE+-\"";
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 40; ++round) {
        SimTestClient client;
        QVERIFY(client.connectTo(server->port()));
        QByteArray bytes;
        const int size = round == 0 ? 1024 * 1024 : int(random.bounded(8192));
        bytes.reserve(size + 1);
        for (int i = 0; i < size; ++i) {
            // About one byte in three is arbitrary; the rest come from characters of real
            // commands, so that some input gets past the first parsing step.
            bytes.append(random.bounded(3) == 0 ? char(random.bounded(256))
                                                : alphabet.at(int(random.bounded(alphabet.size()))));
        }
        // Round 0 must be a single line, so its newlines become spaces and one is added at the
        // end. The other rounds, of 0 to 8191 bytes, keep theirs.
        if (round == 0)
            bytes.replace('\n', ' ').append('\n');
        client.send(bytes);
        switch (round % 3) {
        case 0: client.socket.abort(); break;                      // gone at once
        case 1: QTest::qWait(5); client.socket.disconnectFromHost(); break;
        default: client.send("SYST:ERR"); break;                   // a half line left behind
        }
    }
    // Clients die at the end of their round, but the server learns of it later. It has 10 s to let
    // go of all 40 before a fresh client is tried.
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, 10000);
    QVERIFY2(timer.elapsed() < 20000, "fuzzing took too long");

    SimTestClient next;
    QVERIFY(next.connectTo(server->port()));
    QCOMPARE(next.query("*IDN?"), QByteArray("Simulated VNA,ZN1103,21000001,23.1.0"));
}

QTEST_GUILESS_MAIN(tst_SimServer)
#include "tst_SimServer.moc"
