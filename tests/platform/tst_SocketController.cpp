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

    // The late answer comes while no query waits: it is dropped and logged, and
    // the next query needs no re-synchronisation.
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
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::TimedOut);
        QVERIFY(!controller.isInStep());
        QTest::ignoreMessage(QtWarningMsg, "SocketController: late answer dropped (4 bytes): slow");
        QVERIFY(arrived.wait(10000)); // "slow" arrives now, after its time-out
        QVERIFY(controller.isInStep());
        QCOMPARE(controller.sendAndRead("FAST?\n", 2000), QStringLiteral("fast"));
        QCOMPARE(peer.received(), QByteArray("SLOW?\nFAST?\n"));
    }

    // The late answer is still on its way when the next query is asked: the link
    // is brought back in step first, and the next query gets its own answer.
    void lateAnswerDuringTheNextQuery()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply("SLOW?", "slow\n");
        peer.setReplyDelay("SLOW?", 400);
        peer.setReply("FAST?", "fast\n");
        peer.setReply("*OPC?", "1\n");
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));

        QCOMPARE(controller.sendAndRead("SLOW?\n", 100), QString());
        QTest::ignoreMessage(QtWarningMsg, "SocketController: out of step with the analyzer (1 answers owed), asking '*OPC?'");
        QTest::ignoreMessage(QtWarningMsg, "SocketController: late answer dropped (4 bytes): slow");
        QCOMPARE(controller.sendAndRead("FAST?\n", 2000), QStringLiteral("fast"));
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::Answered);
        QCOMPARE(peer.received(), QByteArray("SLOW?\n*OPC?\nFAST?\n"));
        QVERIFY(controller.isInStep());
    }

    // No answer to the re-synchronisation either: the next query is not sent.
    void linkThatCannotBeResynchronisedSendsNothing()
    {
        ScriptedPeer peer; // answers nothing
        QVERIFY(peer.listen());
        SocketController controller;
        controller.setResyncTimeout(200);
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QCOMPARE(controller.sendAndRead("A?\n", 100), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("out of step with the analyzer"));
        QTest::ignoreMessage(QtWarningMsg, "SocketController: no answer to '*OPC?' within 200 ms, the link is out of step");
        QTest::ignoreMessage(QtWarningMsg, "SocketController::sendAndRead: link out of step, not sent: B?");
        QCOMPARE(controller.sendAndRead("B?\n", 2000), QString());
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::OutOfStep);
        QCOMPARE(peer.received(), QByteArray("A?\n*OPC?\n"));
        QVERIFY(controller.isConnectionSuccessed());

        // A new connection owes nothing.
        QVERIFY(controller.connectToHost());
        QVERIFY(controller.isInStep());
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");

        using S = SocketController::ReplyStatus;
        QTest::newRow("answered") << QByteArray("1.5,2\r\n") << false << int(S::Answered) << "1.5,2";
        QTest::newRow("empty line") << QByteArray("\n") << false << int(S::Answered) << "";
        QTest::newRow("no answer") << QByteArray() << false << int(S::TimedOut) << "";
        QTest::newRow("at the cap") << QByteArray(1000, '7') + "\n" << false << int(S::Answered) << QString(1000, '7');
        QTest::newRow("one byte over the cap") << QByteArray(1001, '7') + "\n" << false << int(S::TooLong) << "";
        QTest::newRow("16 MiB") << QByteArray(16 * 1024 * 1024, '7') + "\n" << false << int(S::TooLong) << "";
        QTest::newRow("closed in the middle") << QByteArray("1.5,2,") << true << int(S::Disconnected) << "";
    }

    // Each answer, then a query that must get its own answer on the same link.
    void answers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, close);
        QFETCH(int, status);
        QFETCH(QString, answer);

        ScriptedPeer peer;
        QVERIFY(peer.listen());
        if (!reply.isEmpty())
            peer.setReply("DATA?", reply);
        if (close)
            peer.setCloseAfterReply("DATA?");
        peer.setReply("NEXT?", "next\n");
        peer.setReply("*OPC?", "1\n");
        SocketController controller;
        if (reply.size() < 1024 * 1024)
            controller.setMaxReplyBytes(1000);
        controller.setResyncTimeout(20000);
        QVERIFY(controller.connectToHost(addressOf(peer)));

        // A short wait only where no answer comes: a long one takes its time on a busy machine.
        QCOMPARE(controller.sendAndRead("DATA?\n", reply.isEmpty() ? 300 : 20000), answer);
        QCOMPARE(int(controller.getLastReplyStatus()), status);
        if (close) {
            QVERIFY(!controller.isConnectionSuccessed());
            return;
        }
        QCOMPARE(controller.sendAndRead("NEXT?\n", 5000), QStringLiteral("next"));
        QVERIFY(controller.isInStep());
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
