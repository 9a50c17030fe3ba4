#include "ScriptedPeer.h"
#include "SocketController.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

namespace {
// Kept without a line ending: the tests append "\n" when they script the peer and compare the bare
// text with what the controller returns.
const QByteArray identity("Simulated VNA,ZN1103,21000001,23.1.0");
}

class tst_SocketController : public QObject
{
    Q_OBJECT

private:
    // The port is read at the time of the call, so the callers have the peer listening first.
    static AddressTCPIP addressOf(const ScriptedPeer& peer)
    {
        return AddressTCPIP(QStringLiteral("127.0.0.1"), peer.port());
    }

private slots:
    void exchangesLines()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        // The reply ends in "\r\n" while the expected answer ends in neither character, so this
        // also pins the stripping of both.
        peer.setReply("*IDN?", "Simulated VNA,ZN1103,21000001,23.1.0\r\n");
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QVERIFY(controller.isConnectionSuccessed());

        QCOMPARE(controller.sendAndRead("*IDN?\n", 2000), QStringLiteral("Simulated VNA,ZN1103,21000001,23.1.0"));
        // send() writes the text unchanged and at once: the peer has it
        // without the caller returning to the event loop first.
        controller.send("SENS1:FREQ:STAR 1e6\n");
        // send() returns no answer to wait for, so the check is repeated with events processed in
        // between until the bytes have arrived.
        QTRY_VERIFY(peer.received().endsWith("SENS1:FREQ:STAR 1e6\n"));
        // Comparing the whole stream catches an added line ending or an extra query as well as a
        // missing one.
        QCOMPARE(peer.received(), QByteArray("*IDN?\nSENS1:FREQ:STAR 1e6\n"));
    }

    // The 20 ms timer can only tick during the 400 ms wait if sendAndRead() keeps the event loop
    // running. About 20 ticks fit in; asking for 5 leaves room for a busy machine.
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
        // The lower bound sits 10 ms under the time-out to absorb timer rounding; the upper one
        // only has to tell a time-out from a hang.
        QVERIFY2(elapsed >= 390 && elapsed < 3000, qPrintable(QString::number(elapsed)));
        QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("the GUI thread's timer fired %1 times").arg(ticks)));
        // A time-out by itself does not close the connection.
        QVERIFY(controller.isConnectionSuccessed());
    }

    // A time-out of 0 means neither "do not wait" nor "wait for ever": the value given to
    // setReplyTimeout() applies, here 300 ms.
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

    // The reset comes from a timer that fires inside the wait of sendAndRead(). With a 20 s
    // time-out and a 5 s limit on the clock, a query that ignored the signal and ran to its
    // time-out would fail the test.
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
        // Without a query name the delay holds for each reply. "slow" is sent after 300 ms, some
        // 200 ms after the query has given up.
        peer.setReplyDelay(300);
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));
        // The spy watches the controller's own socket, found as its child object, because the
        // arrival of a late line is not reported by a return value.
        QSignalSpy arrived(controller.findChild<QTcpSocket*>(), &QTcpSocket::readyRead);
        QCOMPARE(controller.sendAndRead("SLOW?\n", 100), QString());
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::TimedOut);
        // A query that timed out is still owed its answer, and the link counts as out of step
        // until that debt is settled.
        QVERIFY(!controller.isInStep());
        QTest::ignoreMessage(QtWarningMsg, "SocketController: late answer dropped (4 bytes): slow");
        QVERIFY(arrived.wait(10000)); // "slow" arrives now, after its time-out
        QVERIFY(controller.isInStep());
        QCOMPARE(controller.sendAndRead("FAST?\n", 2000), QStringLiteral("fast"));
        // No "*IDN?" stands between the two queries: the late line itself settled the debt.
        QCOMPARE(peer.received(), QByteArray("SLOW?\nFAST?\n"));
    }

    // The late answer is still on its way when the next query is asked: the link is brought
    // back in step first with "*IDN?", and the next query gets its own answer. No late answer
    // passes for the identity: a "1" or a number list never does, and a late identity is
    // followed by the one asked for (the peer answers in order).
    void lateAnswerDuringTheNextQuery_data()
    {
        QTest::addColumn<QByteArray>("slow");
        QTest::addColumn<QByteArray>("late");
        QTest::newRow("late 1") << QByteArray("*OPC?") << QByteArray("1");
        QTest::newRow("late number list") << QByteArray("DATA?") << QByteArray("1,2,3");
        // The hardest row: the late line is the very text that the re-synchronisation waits for,
        // so the content alone cannot tell the two apart.
        QTest::newRow("late identity") << QByteArray("*IDN?") << QByteArray(identity);
    }

    void lateAnswerDuringTheNextQuery()
    {
        QFETCH(QByteArray, slow);
        QFETCH(QByteArray, late);
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply(slow, late + "\n");
        // For the first two rows only the slow query is delayed. It gives up at 100 ms and its
        // line comes at about 400 ms, while the controller is already waiting for the identity.
        peer.setReplyDelay(slow, 400);
        peer.setReply("FAST?", "fast\n");
        // In the "late identity" row this replaces the reply set above with the same bytes, so the
        // order of the two calls does not matter.
        peer.setReply("*IDN?", identity + "\n");
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));

        QCOMPARE(controller.sendAndRead(slow + "\n", 100), QString());
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::TimedOut);
        QTest::ignoreMessage(QtWarningMsg, "SocketController: out of step with the analyzer (1 answers owed), asking '*IDN?'");
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("SocketController: late answer dropped (%1 bytes): %2")
                                                          .arg(late.size())
                                                          .arg(QString::fromLatin1(late))));
        // One call covers the whole recovery: "*IDN?" goes out, the late line is dropped, the
        // identity is read, and only then is "FAST?" sent.
        QCOMPARE(controller.sendAndRead("FAST?\n", 2000), QStringLiteral("fast"));
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::Answered);
        QCOMPARE(peer.received(), slow + "\n*IDN?\nFAST?\n");
        QVERIFY(controller.isInStep());
        // A second round shows that no left-over line is waiting to be taken for the next answer.
        QCOMPARE(controller.sendAndRead("FAST?\n", 2000), QStringLiteral("fast"));
    }

    // Once an identity was read, only that identity brings the link back in step: another
    // instrument's is dropped like any late line.
    void resynchronisationWantsTheKnownIdentity()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply("*IDN?", identity + "\n");
        peer.setReply("SLOW?", "slow\n");
        peer.setReplyDelay("SLOW?", 300);
        SocketController controller;
        // The 800 ms must outlast the rest of the delay of "SLOW?", about 200 ms, so that both the
        // late line and the foreign identity arrive before the re-synchronisation gives up.
        controller.setResyncTimeout(800);
        QVERIFY(controller.connectToHost(addressOf(peer)));
        QCOMPARE(controller.sendAndRead("*IDN?\n", 2000), QString::fromLatin1(identity));
        // This first successful query is what makes the identity known; the refusal below depends
        // on it.
        QCOMPARE(controller.getIdentity(), QString::fromLatin1(identity));

        QCOMPARE(controller.sendAndRead("SLOW?\n", 100), QString());
        // The new identity shares the model and version fields with the known one and differs in
        // the maker and serial number, so a comparison of the model alone would not do.
        peer.setReply("*IDN?", "Other,ZN1103,99999999,23.1.0\n");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("out of step with the analyzer"));
        QTest::ignoreMessage(QtWarningMsg, "SocketController: late answer dropped (4 bytes): slow");
        // One answer was owed and "slow" has used it up, so this line is logged as unasked and not
        // as late. The 28 bytes are counted without the line ending.
        QTest::ignoreMessage(QtWarningMsg, "SocketController: unasked line dropped (28 bytes): Other,ZN1103,99999999,23.1.0");
        QTest::ignoreMessage(QtWarningMsg, "SocketController: no answer to '*IDN?' within 800 ms, the link is out of step");
        QTest::ignoreMessage(QtWarningMsg, "SocketController::sendAndRead: link out of step, not sent: FAST?");
        QCOMPARE(controller.sendAndRead("FAST?\n", 2000), QString());
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::OutOfStep);
        QVERIFY(!peer.received().contains("FAST?"));
    }

    // No answer to the re-synchronisation either: the next query is not sent.
    void linkThatCannotBeResynchronisedSendsNothing()
    {
        ScriptedPeer peer; // answers nothing
        QVERIFY(peer.listen());
        SocketController controller;
        controller.setResyncTimeout(200);
        QVERIFY(controller.connectToHost(addressOf(peer)));
        // Leaves one answer owed, which forces the next query to re-synchronise first.
        QCOMPARE(controller.sendAndRead("A?\n", 100), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("out of step with the analyzer"));
        QTest::ignoreMessage(QtWarningMsg, "SocketController: no answer to '*IDN?' within 200 ms, the link is out of step");
        QTest::ignoreMessage(QtWarningMsg, "SocketController::sendAndRead: link out of step, not sent: B?");
        QCOMPARE(controller.sendAndRead("B?\n", 2000), QString());
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::OutOfStep);
        QCOMPARE(peer.received(), QByteArray("A?\n*IDN?\n"));
        // The link refuses queries but the socket stays open; being connected and being in step
        // are separate states.
        QVERIFY(controller.isConnectionSuccessed());

        // A new connection owes nothing.
        QVERIFY(controller.connectToHost());
        QVERIFY(controller.isInStep());
    }

    // The status travels as an int, which Qt Test can store and print without a metatype
    // declaration for the enum.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");

        using S = SocketController::ReplyStatus;
        QTest::newRow("answered") << QByteArray("1.5,2\r\n") << false << int(S::Answered) << "1.5,2";
        // An empty line is a real answer. Its text equals that of a time-out, so only the status
        // tells the two apart.
        QTest::newRow("empty line") << QByteArray("\n") << false << int(S::Answered) << "";
        // An empty reply column means that the peer gets no script for "DATA?", and also selects
        // the short wait in answers().
        QTest::newRow("no answer") << QByteArray() << false << int(S::TimedOut) << "";
        // The cap counts the text without its line ending: 1000 digits and "\n" make 1001 bytes
        // and still pass, while 1001 digits are refused.
        QTest::newRow("at the cap") << QByteArray(1000, '7') + "\n" << false << int(S::Answered) << QString(1000, '7');
        QTest::newRow("one byte over the cap") << QByteArray(1001, '7') + "\n" << false << int(S::TooLong) << "";
        // 16 * 1024 * 1024 is 16777216 bytes. This row runs with the controller's own cap, because
        // answers() lowers the cap only for replies below 1 MiB.
        QTest::newRow("16 MiB") << QByteArray(16 * 1024 * 1024, '7') + "\n" << false << int(S::TooLong) << "";
        // Text without a line ending is not handed out when the connection closes: the answer is
        // empty and the status says why.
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
        // Needed by the row without an answer: its time-out leaves a debt, so "*IDN?" must be
        // answered before "NEXT?" can go out.
        peer.setReply("*IDN?", identity + "\n");
        SocketController controller;
        if (reply.size() < 1024 * 1024)
            controller.setMaxReplyBytes(1000);
        controller.setResyncTimeout(20000);
        QVERIFY(controller.connectToHost(addressOf(peer)));

        // A short wait only where no answer comes: a long one takes its time on a busy machine.
        QCOMPARE(controller.sendAndRead("DATA?\n", reply.isEmpty() ? 300 : 20000), answer);
        QCOMPARE(int(controller.getLastReplyStatus()), status);
        // With the connection gone there is no link left to try the second query on.
        if (close) {
            QVERIFY(!controller.isConnectionSuccessed());
            return;
        }
        QCOMPARE(controller.sendAndRead("NEXT?\n", 5000), QStringLiteral("next"));
        QVERIFY(controller.isInStep());
    }

    // Queries asked while one waits (each from a timer that the waits run, as page calls
    // come) go out in turn, each caller getting its own answer; beyond the queue's bound a
    // query is refused, and says so.
    void queriesAskedDuringAWaitAreQueued()
    {
        // One query more than fits is asked. Were the bound 3, Q0 would go out, Q1 to Q3 would
        // wait and Q4 would be refused.
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        const int queued = SocketController::MaxQueuedQueries;
        for (int i = 0; i <= queued + 1; ++i)
            peer.setReply("Q" + QByteArray::number(i) + "?", "a" + QByteArray::number(i) + "\n");
        // The queue has to be full before the first answer comes, so the last timer, at 10 *
        // (queued + 1) ms, should fire within this delay. With a larger bound a place may already
        // be free and nothing would be refused.
        peer.setReplyDelay(100);
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));

        QVector<QString> answers(queued + 2);
        QList<int> statuses;
        QStringList order;
        for (int i = 1; i <= queued + 1; ++i) {
            // The loop counter is captured by value because the lambda runs after the loop has
            // moved on; the rest is captured by reference and outlives the timers.
            QTimer::singleShot(10 * i, &controller, [&, i] {
                // Only the last query is refused. The count in its message is queued + 1: the
                // query that is out plus those in the queue.
                if (i == queued + 1)
                    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("SocketController::sendAndRead: %1 "
                                                                                 "queries already wait for the analyzer, "
                                                                                 "not sent: Q%2?")
                                                                      .arg(queued + 1)
                                                                      .arg(i)));
                // Stored by number and not appended, since the calls do not return in the order
                // they were made.
                answers[i] = controller.sendAndRead(QStringLiteral("Q%1?\n").arg(i), 5000);
                statuses << int(controller.getLastReplyStatus());
                order << QString::number(i);
            });
        }
        // The timers fire inside this call, and each later query runs nested in the waits of the
        // earlier ones. It can therefore return only after the others have returned, which is why
        // "0" ends up last in the order.
        answers[0] = controller.sendAndRead("Q0?\n", 5000);
        order << "0";

        QVector<QString> expected;
        QByteArray sent;
        for (int i = 0; i <= queued; ++i) {
            expected << QStringLiteral("a%1").arg(i);
            sent += "Q" + QByteArray::number(i) + "?\n";
        }
        // The refused query gets a null string and, as the next check shows, never reaches the
        // peer.
        expected << QString();
        QCOMPARE(answers, expected);
        QCOMPARE(peer.received(), sent);
        QCOMPARE(statuses.first(), int(SocketController::ReplyStatus::QueueFull));
        // Only the timers record a status, so the list holds one entry fewer than there are
        // queries.
        QCOMPARE(statuses.size(), queued + 1);
        QCOMPARE(order.first(), QString::number(queued + 1));
        QCOMPARE(order.last(), QStringLiteral("0"));
        QCOMPARE(controller.pendingQueries(), 0);
    }

    // A queued query's time-out runs from the moment it goes out; a reset ends every wait.
    void queuedQueryTimesOutOnItsOwnAndResetEndsAll()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply("A?", "a\n");
        peer.setReplyDelay("A?", 300);
        peer.setReply("*IDN?", identity + "\n");
        SocketController controller;
        QVERIFY(controller.connectToHost(addressOf(peer)));
        // These start values show whether the nested query ran at all, since an unanswered query
        // also gives an empty string.
        QString inner = QStringLiteral("not called");
        int innerStatus = -1;
        QTimer::singleShot(50, &controller, [&] {
            // Asked at 50 ms, while "A?" is out until about 300 ms. Were the 200 ms counted from
            // the asking, they would end at 250 ms and "B?" would never be sent; the bytes checked
            // below show that it was.
            inner = controller.sendAndRead("B?\n", 200); // B? is never answered
            innerStatus = int(controller.getLastReplyStatus());
        });
        QCOMPARE(controller.sendAndRead("A?\n", 2000), QStringLiteral("a"));
        QCOMPARE(inner, QString());
        QCOMPARE(innerStatus, int(SocketController::ReplyStatus::TimedOut));
        QCOMPARE(peer.received(), QByteArray("A?\nB?\n"));

        // Second part: "D?" is asked first and "C?" joins it at 50 ms, so the signal at 150 ms
        // finds one query out and one queued.
        QTimer::singleShot(50, &controller, [&] {
            inner = controller.sendAndRead("C?\n", 5000);
            innerStatus = int(controller.getLastReplyStatus());
        });
        QTimer::singleShot(150, &controller, [&] { emit controller.signalResetWait(); });
        QElapsedTimer clock;
        clock.start();
        // "B?" was never answered, so the link has to be re-synchronised before "D?" can go out.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("out of step with the analyzer"));
        QCOMPARE(controller.sendAndRead("D?\n", 5000), QString());
        QCOMPARE(controller.getLastReplyStatus(), SocketController::ReplyStatus::Reset);
        QCOMPARE(innerStatus, int(SocketController::ReplyStatus::Reset));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(controller.pendingQueries(), 0);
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
            // QVERIFY returns from the lambda only. A null or empty message thus also leaves
            // "error" out of the list that is compared below.
            QVERIFY(message && *message);
            order << "error";
        });

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("connection to .* lost"));
        QTimer::singleShot(100, [&] { peer.dropClients(); });
        QElapsedTimer clock;
        clock.start();
        // The loss at 100 ms must end the query; waiting out the 20 s would break the limit on the
        // clock.
        QCOMPARE(controller.sendAndRead("*OPC?\n", 20000), QString());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // Pins the order as well as the count: the loss is signalled before the error text, and
        // each comes once.
        QCOMPARE(order, QStringList({"lost", "error"}));
        QVERIFY(!controller.isConnectionSuccessed());

        // Closing on purpose is no loss.
        QVERIFY(controller.connectToHost());
        controller.disconnectFromHost();
        // Still the two entries of the first loss, so closing on purpose raised neither signal.
        QCOMPARE(order.size(), 2);
    }

    void connectionRefused()
    {
        quint16 freePort;
        {
            // The peer is destroyed at the end of this block, which frees a port that existed a
            // moment ago and that nothing listens on now.
            ScriptedPeer closed;
            QVERIFY(closed.listen());
            freePort = closed.port();
        }
        SocketController controller;
        int errors = 0;
        connect(&controller, &SocketController::signalShowError, [&] { ++errors; });
        QVERIFY(!controller.connectToHost(AddressTCPIP(QStringLiteral("127.0.0.1"), freePort), 2000));
        QVERIFY(!controller.getConnectErrorString().isEmpty());
        // A default-constructed address is refused too.
        QVERIFY(!controller.connectToHost(AddressTCPIP(), 2000));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not connected, not sent"));
        QCOMPARE(controller.sendAndRead("*IDN?\n", 20000), QString());
        // A failed connect is reported through the return value and getConnectErrorString(), and a
        // query without a connection through the log. signalShowError stays silent in both cases.
        QCOMPARE(errors, 0);
    }
};

QTEST_MAIN(tst_SocketController)
#include "tst_SocketController.moc"
