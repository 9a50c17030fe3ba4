#include "SimServer.h"
#include "SocketController.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The system's socket link against the simulator's faults: each fault must reach the
// controller as the failure the engine handles (a lost connection, a time-out, a refusal).
class tst_SimSocketController : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void droppedConnectionIsReported();
    void stalledReplyArrivesLate();
    void unansweredQueryTimesOut();
    void refusedConnection();

private:
    void control(const QByteArray &line);
    std::unique_ptr<SimServer> m_server;
    AddressTCPIP m_address;
};

void tst_SimSocketController::init()
{
    SimOptions options;
    options.port = 0;
    m_server = std::make_unique<SimServer>(options);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    m_address = AddressTCPIP(QStringLiteral("127.0.0.1"), m_server->port());
}

// Controls go in process, the way a test harness drives the simulator beside the system.
void tst_SimSocketController::control(const QByteArray &line)
{
    const SimInstrument::Outcome outcome = m_server->instrument().execute(line);
    QVERIFY(outcome.control && !outcome.failed);
}

void tst_SimSocketController::droppedConnectionIsReported()
{
    control("SIM:FAULt:DROP 3");
    SocketController controller;
    QSignalSpy errors(&controller, &SocketController::signalShowError);
    QVERIFY(controller.connectToHost(m_address));
    controller.send("SYSTem:PRESet\n");
    controller.send("CALCulate1:PARameter:COUNt 4\n");
    QCOMPARE(controller.sendAndRead("CALCulate1:PARameter:COUNt?\n", 2000), QStringLiteral("4"));

    // The fourth command closes the connection: the query gets nothing, the loss is reported.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(controller.sendAndRead("*IDN?\n", 5000), QString());
    QVERIFY2(clock.elapsed() < 2000, "the wait did not end with the connection");
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY(!controller.isConnectionSuccessed());

    // Retry: a new connection works and the analyzer kept its state.
    QVERIFY(controller.connectToHost());
    QCOMPARE(controller.sendAndRead("CALCulate1:PARameter:COUNt?\n", 2000), QStringLiteral("4"));
    QCOMPARE(errors.count(), 1);
}

void tst_SimSocketController::stalledReplyArrivesLate()
{
    control("SIM:FAULt:STALl 2000");
    SocketController controller;
    QVERIFY(controller.connectToHost(m_address));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(controller.sendAndRead("*IDN?\n", 5000), QStringLiteral("Simulated VNA,ZN1103,21000001,23.1.0"));
    QVERIFY2(clock.elapsed() >= 1980, qPrintable(QString::number(clock.elapsed())));
}

void tst_SimSocketController::unansweredQueryTimesOut()
{
    control("SIM:FAULt:STALl -1");
    SocketController controller;
    QSignalSpy errors(&controller, &SocketController::signalShowError);
    QVERIFY(controller.connectToHost(m_address));
    QCOMPARE(controller.sendAndRead("*OPC?\n", 300), QString());
    // The link stays up and the next query gets its own answer.
    QVERIFY(controller.isConnectionSuccessed());
    QCOMPARE(controller.sendAndRead("SENSe1:CORRection:TYPE1?\n", 2000), QStringLiteral("NONE"));
    QCOMPARE(errors.count(), 0);
}

void tst_SimSocketController::refusedConnection()
{
    control("SIM:FAULt:REFuse 1");
    SocketController controller;
    QVERIFY(!controller.connectToHost(m_address));
    QVERIFY(!controller.getConnectErrorString().isEmpty());
    control("SIM:FAULt:CLEar");
    QVERIFY(controller.connectToHost(m_address));
    QCOMPARE(controller.sendAndRead("*OPC?\n", 2000), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(tst_SimSocketController)
#include "tst_SimSocketController.moc"
