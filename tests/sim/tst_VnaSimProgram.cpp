/*
 * Runs the built simulator as a child process and judges it only from outside. A good start is
 * followed through the address line on standard output and then a query over TCP; a bad one must
 * end by itself with a nonzero exit code and a reason on standard error.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

// The simulator as a program: it prints where it listens and serves the identity its
// options give it.
class tst_VnaSimProgram : public QObject
{
    Q_OBJECT
private slots:
    void twoInstancesOnTwoPorts();
    void badOptionsAreRefused_data();
    void badOptionsAreRefused();

private:
    static QString program() { return QStringLiteral(TESSARA_BIN_DIR "/vna-sim"); }
};

namespace {
// Owns one running simulator and ends it when the test leaves, also when a check fails halfway.
struct Instance {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    quint16 port = 0;
    ~Instance()
    {
        // A polite request comes first, then a kill after 3 s if it had no effect. The last wait
        // lets the process end before its QProcess is destroyed.
        process->terminate();
        if (!process->waitForFinished(3000))
            process->kill();
        process->waitForFinished(3000);
    }
};

// Opens a new connection for each command. Failures come back as marker text, so the caller's
// comparison shows what went wrong.
QByteArray query(quint16 port, const QByteArray &command)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(3000))
        return "<no connection>";
    socket.write(command + '\n');
    // A reply may arrive in pieces, so reading goes on until a whole line is there.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(3000))
            return "<no reply>";
    }
    return socket.readLine().trimmed();
}
} // namespace

void tst_VnaSimProgram::twoInstancesOnTwoPorts()
{
    Instance a, b;
    const QStringList serials = {QStringLiteral("21000001"), QStringLiteral("21000002")};
    Instance *instances[] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        QProcess &p = *instances[i]->process;
        p.start(program(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--serial"), serials.at(i)});
        QVERIFY2(p.waitForStarted(5000), qPrintable(p.errorString()));
        while (!p.canReadLine())
            QVERIFY2(p.waitForReadyRead(5000), "the simulator printed no address");
        const QString line = QString::fromLocal8Bit(p.readLine()).trimmed();
        // The anchors pin the entire line, since its text is the only way to learn which port was
        // chosen for --port 0.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^vna-sim listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        instances[i]->port = quint16(m.captured(1).toUInt());
        QVERIFY(instances[i]->port != 0);
    }
    QVERIFY(a.port != b.port);
    QCOMPARE(query(a.port, "*IDN?"), QByteArray("Simulated VNA,ZN1103,21000001,23.1.0"));
    QCOMPARE(query(b.port, "*IDN?"), QByteArray("Simulated VNA,ZN1103,21000002,23.1.0"));
}

void tst_VnaSimProgram::badOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 70000 is above 65535, the highest TCP port.
    QTest::newRow("port out of range") << QStringList{"--port", "70000"};
    QTest::newRow("comma in the model") << QStringList{"--model", "A,B"};
    QTest::newRow("no ports") << QStringList{"--ports", "0"};
    QTest::newRow("range upside down") << QStringList{"--fmin", "9e9", "--fmax", "1e9"};
    QTest::newRow("unknown standard") << QStringList{"--port", "0", "--dut-port", "1,BRICK"};
    QTest::newRow("pair beyond the ports") << QStringList{"--port", "0", "--dut-pair", "1,3,THRU"};
    QTest::newRow("unknown option") << QStringList{"--colour"};
}

void tst_VnaSimProgram::badOptionsAreRefused()
{
    QFETCH(QStringList, arguments);
    QProcess p;
    p.start(program(), arguments);
    // A program that accepted the options would keep listening, and this wait would run out after
    // 5 s.
    QVERIFY(p.waitForFinished(5000));
    QVERIFY(p.exitCode() != 0);
    QVERIFY2(p.readAllStandardError().startsWith("vna-sim: "), "no reason given");
}

QTEST_GUILESS_MAIN(tst_VnaSimProgram)
#include "tst_VnaSimProgram.moc"
