/*
 * Starts a SimServer on a thread of its own, sets up a 100,001-point segment sweep over a blocking
 * socket, and times the formatted-data query once per trigger mode. The rows share the connection
 * and the sweep that initTestCase leaves behind, so it has to succeed first. cleanupTestCase then
 * takes down the socket, the server and the thread in that order.
 */
#include "SimServer.h"

#include <QTcpSocket>
#include <QThread>
#include <QtTest>

// How long the simulator takes to answer a 100,001-point trace over loopback. The server
// runs on its own thread so that the client can block the way the system's link waits.
class bench_SimServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void largeTrace_data();
    void largeTrace();

private:
    QByteArray query(const QByteArray &command);

    QThread m_thread;
    QObject m_context;
    SimServer *m_server = nullptr;
    QTcpSocket m_socket;
};

void bench_SimServer::initTestCase()
{
    m_thread.start();
    m_context.moveToThread(&m_thread);
    quint16 port = 0;
    // Blocks until the lambda has run on m_thread, so m_server and `port` are set afterwards and
    // the captured reference stays valid. The context must already live there: a blocking queued
    // call to the caller's own thread deadlocks.
    QMetaObject::invokeMethod(&m_context, [this, &port]() {
        SimOptions options;
        options.port = 0;
        m_server = new SimServer(options);
        QString error;
        if (m_server->start(&error))
            port = m_server->port();
    }, Qt::BlockingQueuedConnection);
    QVERIFY(port != 0);
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(m_socket.waitForConnected(3000));
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.write("SENS:SWE:TYPE SEGM\nSENS:SEGM:DATA 5,0,1,1,0,0,1,100e3,3e9,100001,10e3,0\n"
                   "SYST:CORR:STAT 0\nCALC:SEL:FORM SCOM\n");
    QCOMPARE(query("SENS:FREQ:DATA?").count(','), 100000);
}

void bench_SimServer::cleanupTestCase()
{
    m_socket.abort();
    // The server is deleted on the thread that created it, before quit() ends the event loop that
    // delivers this call.
    QMetaObject::invokeMethod(&m_context, [this]() { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QByteArray bench_SimServer::query(const QByteArray &command)
{
    m_socket.write(command + '\n');
    while (!m_socket.canReadLine()) {
        // The 10 s limit applies to each wait for more bytes, not to the whole reply.
        if (!m_socket.waitForReadyRead(10000))
            return QByteArray();
    }
    return m_socket.readLine();
}

void bench_SimServer::largeTrace_data()
{
    QTest::addColumn<QByteArray>("trigger");
    QTest::newRow("fresh sweep per query") << QByteArray("TRIG:SOUR INT");
    QTest::newRow("held sweep") << QByteArray("TRIG:SOUR BUS;TRIG:SING");
}

void bench_SimServer::largeTrace()
{
    QFETCH(QByteArray, trigger);
    QCOMPARE(query(trigger + ";*OPC?"), QByteArray("1\n"));
    QByteArray reply = query("CALC:SEL:DATA:FDAT?");   // a held sweep computes its data once
    QVERIFY(!reply.isEmpty());
    QBENCHMARK {
        reply = query("CALC:SEL:DATA:FDAT?");
    }
    // Two numbers per point make 200,002 numbers and 200,001 commas.
    QCOMPARE(reply.count(','), 2 * 100001 - 1);
}

QTEST_GUILESS_MAIN(bench_SimServer)
#include "bench_SimServer.moc"
