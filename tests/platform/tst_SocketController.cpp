#include "ScriptedPeer.h"
#include "SocketController.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

class tst_SocketController : public QObject
{
    Q_OBJECT

private:
    static AddressTCPIP addressOf(const ScriptedPeer& peer)
    {
        return AddressTCPIP(QStringLiteral("127.0.0.1"), peer.port());
    }

private slots:
    void exchangesLines()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply("*IDN?", "Simulated VNA,ZN1103,21000001,23.1.0\r\n");
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QVERIFY(controller.isConnectionSuccessed());

        QCOMPARE(controller.sendAndRead("*IDN?\n", 2000), QStringLiteral("Simulated VNA,ZN1103,21000001,23.1.0"));
        // send() writes the text unchanged and at once: the peer has it
        // without the caller returning to the event loop first.
        controller.send("SENS1:FREQ:STAR 1e6\n");
        QTRY_VERIFY(peer.received().endsWith("SENS1:FREQ:STAR 1e6\n"));
        QCOMPARE(peer.received(), QByteArray("*IDN?\nSENS1:FREQ:STAR 1e6\n"));
    }

    void stalledPeerTimesOutWhileTimersRun()
    {
        ScriptedPeer peer; // answers nothing
        QVERIFY(peer.listen());
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));

        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(20);

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(controller.sendAndRead("*OPC?\n", 400), QString());
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 390 && elapsed < 3000, qPrintable(QString::number(elapsed)));
        QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("the GUI thread's timer fired %1 times").arg(ticks)));
        QVERIFY(controller.isConnectionSuccessed());
    }

    void zeroTimeoutUsesTheReplyTimeout()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        SocketController controller;
        controller.setReplyTimeout(300);
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(controller.sendAndRead("*OPC?\n", 0), QString());
        QVERIFY2(clock.elapsed() >= 290 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    void resetWaitEndsAPendingQuery()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QTimer::singleShot(100, &controller, [&] { emit controller.signalResetWait(); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(controller.sendAndRead("*OPC?\n", 20000), QString());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void lateAnswerIsNotTakenForTheNextQuery()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply("SLOW?", "slow\n");
        peer.setReply("FAST?", "fast\n");
        peer.setReplyDelay(300);
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QSignalSpy arrived(controller.findChild<QTcpSocket*>(), &QTcpSocket::readyRead);
        QCOMPARE(controller.sendAndRead("SLOW?\n", 100), QString());
        QVERIFY(arrived.wait(10000)); // "slow" arrives now, after its time-out
        QCOMPARE(controller.sendAndRead("FAST?\n", 2000), QStringLiteral("fast"));
    }

    void queryDuringAPendingQueryIsRefused()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply("A?", "a\n");
        peer.setReplyDelay(300);
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QString inner = QStringLiteral("not called");
        QTimer::singleShot(50, &controller, [&] {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("another query waits for its answer"));
            inner = controller.sendAndRead("B?\n", 2000);
        });
        QCOMPARE(controller.sendAndRead("A?\n", 2000), QStringLiteral("a"));
        QCOMPARE(inner, QString());
        QCOMPARE(peer.received(), QByteArray("A?\n"));
    }

    void lostConnectionIsReportedOnce()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QStringList order;
        connect(&controller, &SocketController::signalConnectionLost, [&] { order << "lost"; });
        connect(&controller, &SocketController::signalShowError, [&](const char* message) {
            QVERIFY(message && *message);
            order << "error";
        });

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("connection to .* lost"));
        QTimer::singleShot(100, [&] { peer.dropClients(); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(controller.sendAndRead("*OPC?\n", 20000), QString());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(order, QStringList({"lost", "error"}));
        QVERIFY(!controller.isConnectionSuccessed());

        // Closing on purpose is no loss.
        QVERIFY(controller.connectToHost());
        controller.disconnectFromHost();
        QCOMPARE(order.size(), 2);
    }

    void connectionRefused()
    {
        quint16 freePort;
        {
            ScriptedPeer closed;
            QVERIFY(closed.listen());
            freePort = closed.port();
        }
        SocketController controller;
        int errors = 0;
        connect(&controller, &SocketController::signalShowError, [&] { ++errors; });
        QVERIFY(!controller.connectToHost(AddressTCPIP(QStringLiteral("127.0.0.1"), freePort), 2000));
        QVERIFY(!controller.getConnectErrorString().isEmpty());
        QVERIFY(!controller.connectToHost(AddressTCPIP(), 2000));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not connected, not sent"));
        QCOMPARE(controller.sendAndRead("*IDN?\n", 20000), QString());
        QCOMPARE(errors, 0);
    }
};

QTEST_MAIN(tst_SocketController)
#include "tst_SocketController.moc"
