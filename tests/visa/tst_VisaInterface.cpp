/*
 * Checks the text exchange of VisaInterface with a fake VISA library: which bytes a command
 * becomes, what its reply turns into, and what is logged or flagged when a call fails. The
 * resource manager is opened once; each case resets the fake, opens its own VisaInterface on that
 * session and compares the fake's event log with what it expects. The error flag belongs to the
 * interface object and follows the latest exchange, so several cases fail one call and then make a
 * good one. The last cases cover the string conversions of VisaTools.
 */
#include "FakeVisa.h"
#include "VisaInterface.h"
#include "VisaTools.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>

namespace {
const QString analyzer = QStringLiteral("GPIB0::18::INSTR");

// Takes the first argument of each signal in the order sent, so a whole log can be compared in one
// step.
QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

int reads()
{
    int n = 0;
    // The comparison counts as 1 or 0, so the sum is the number of viRead calls since the last
    // reset.
    for (const FakeVisa::Event &e : FakeVisa::log())
        n += e.kind == QLatin1String("viRead");
    return n;
}
} // namespace

class tst_VisaInterface : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void queryRule_data();
    void queryRule();
    void execWritesWithoutReading_data();
    void execWritesWithoutReading();
    void replies_data();
    void replies();
    void longReplyIsReadWhole();
    void failedExchange_data();
    void failedExchange();
    void timeoutIsHonoured();
    void setDataFormat_data();
    void setDataFormat();
    void openAndClose();
    void destructorClosesOpenSession();
    void unsCharToStr_data();
    void unsCharToStr();
    void strToUnsChar();

private:
    ViSession m_rm = 0;
};

void tst_VisaInterface::initTestCase()
{
    // The fake has to be in place before the first VISA call, which is the one on the next line.
    FakeVisa::install();
    QCOMPARE(viOpenDefaultRM(&m_rm), ViStatus(0));
}

void tst_VisaInterface::init()
{
    FakeVisa::reset();
}

void tst_VisaInterface::queryRule_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("reply");

    QTest::newRow("query") << "*IDN?" << QByteArray("*IDN?\n") << "FakeVisa,Instrument,GPIB0::18::INSTR,1.0\n";
    QTest::newRow("query with line feed") << "*IDN?\n" << QByteArray("*IDN?\n") << "FakeVisa,Instrument,GPIB0::18::INSTR,1.0\n";
    // A command that asks nothing gets a completion query, and its "1\n" becomes the reply. The
    // queries above are sent with just a line feed, and a line feed already there is not doubled.
    QTest::newRow("setting") << ":ABORt" << QByteArray(":ABORt\n *OPC?\n") << "1\n";
    QTest::newRow("setting with line feed") << "*RST\n" << QByteArray("*RST\n *OPC?\n") << "1\n";
    QTest::newRow("power query") << "MEAS?" << QByteArray("MEAS?\n") << "-10.25\n";
    // An action written as a query answers for itself: "0\n" comes back as it is, and no *OPC? is
    // added that could leave a second reply waiting.
    QTest::newRow("zeroing query, own answer") << "CAL?" << QByteArray("CAL?\n") << "0\n";
    // The percent sign has to arrive unchanged, which it would not if the command were used as a
    // format string.
    QTest::newRow("percent sign") << "DISP:TEXT '50%'" << QByteArray("DISP:TEXT '50%'\n *OPC?\n") << "1\n";
}

void tst_VisaInterface::queryRule()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, written);
    QFETCH(QString, reply);
    FakeVisa::reply(QStringLiteral("MEAS?"), "-10.25\n");
    FakeVisa::reply(QStringLiteral("CAL?"), "0\n", 50);

    VisaInterface visa(m_rm);
    QVERIFY(visa.connecting(analyzer));
    QSignalSpy log(&visa, &VisaInterface::logging);
    QCOMPARE(visa.execReturn(command), reply);
    QVERIFY(!visa.isError());
    QCOMPARE(FakeVisa::written(), QList<QByteArray>{written});
    // The log repeats the reply with its own line feed and adds one more, so ":ABORt" ends with
    // "Result: 1\n\n". A line feed given with the command shows up in the log as well.
    QCOMPARE(texts(log), (QStringList{command + ": Executing\n", command + ": Result: " + reply + "\n"}));
}

void tst_VisaInterface::execWritesWithoutReading_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("line feed appended") << "*CLS" << QByteArray("*CLS\n");
    QTest::newRow("line feed kept") << "*CLS\n" << QByteArray("*CLS\n");
    QTest::newRow("percent sign") << "A%B" << QByteArray("A%B\n");
    // Even a query is only written here; its reply is left unread, unlike with execReturn().
    QTest::newRow("query") << "*IDN?" << QByteArray("*IDN?\n");
}

void tst_VisaInterface::execWritesWithoutReading()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, written);
    VisaInterface visa(m_rm);
    QVERIFY(visa.connecting(analyzer));
    QVERIFY(visa.exec(command));
    QCOMPARE(FakeVisa::written(), QList<QByteArray>{written});
    QCOMPARE(reads(), 0);
}

void tst_VisaInterface::replies_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("reply");
    // The length is given because the text holds a NUL: without it the array would end at "AB" and
    // the case would test nothing.
    QTest::newRow("NUL cuts") << QByteArray("AB\0CD\n", 6) << "AB";
    QTest::newRow("line feed kept") << QByteArray("1\n") << "1\n";
    // Spaces and the carriage return belong to the reply, so a caller that wants a number has to
    // trim it.
    QTest::newRow("not trimmed") << QByteArray("  -3.5 ,  1\r\n") << "  -3.5 ,  1\r\n";
    QTest::newRow("UTF-8") << QByteArray("\xce\xbc" "W\n") << QString::fromUtf8("\xce\xbcW\n");
}

void tst_VisaInterface::replies()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, reply);
    FakeVisa::reply(QStringLiteral("MEAS?"), sent);
    VisaInterface visa(m_rm);
    QVERIFY(visa.connecting(analyzer));
    QCOMPARE(visa.execReturn(QStringLiteral("MEAS?")), reply);
}

void tst_VisaInterface::longReplyIsReadWhole()
{
    QByteArray trace;
    // Each number depends on the position it is written at, so a lost, repeated or swapped block
    // changes the text and not just its length.
    while (trace.size() < 10000)
        trace += QByteArray::number(trace.size() % 97) + ',';
    // Cutting to 9999 bytes and adding the line feed gives exactly 10000, with the only line feed
    // at the very end.
    trace.truncate(9999);
    trace += '\n';
    FakeVisa::reply(QStringLiteral("TRAC?"), trace);

    VisaInterface visa(m_rm);
    QVERIFY(visa.connecting(analyzer));
    QCOMPARE(visa.execReturn(QStringLiteral("TRAC?")).toLatin1(), trace);
    // The next exchange gets its own reply, not the tail of the long one.
    QCOMPARE(visa.execReturn(QStringLiteral("*IDN?")), QStringLiteral("FakeVisa,Instrument,GPIB0::18::INSTR,1.0\n"));
}

void tst_VisaInterface::failedExchange_data()
{
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("write") << true << "*IDN?: Error writing to device.\n";
    QTest::newRow("read") << false << "*IDN?: Error reading a response from the device.\n";
}

void tst_VisaInterface::failedExchange()
{
    QFETCH(bool, writeFails);
    QFETCH(QString, logLine);
    if (writeFails)
        FakeVisa::failWrite(QStringLiteral("*IDN?"));
    else
        FakeVisa::failRead(QStringLiteral("*IDN?"));

    VisaInterface visa(m_rm);
    QVERIFY(visa.connecting(analyzer));
    QSignalSpy log(&visa, &VisaInterface::logging);
    QCOMPARE(visa.execReturn(QStringLiteral("*IDN?")), QString());
    QVERIFY(visa.isError());
    QCOMPARE(visa.getPerformanceStatus(), 1);
    QCOMPARE(texts(log), (QStringList{QStringLiteral("*IDN?: Executing\n"), logLine}));
    // After a failed write nothing is read, since no reply can be due. A failed read is not tried
    // again.
    QCOMPARE(reads(), writeFails ? 0 : 1);

    // The error lasts until the next successful exchange.
    QVERIFY(!visa.execReturn(QStringLiteral("*OPC?")).isEmpty());
    QVERIFY(!visa.isError());
}

void tst_VisaInterface::timeoutIsHonoured()
{
    // The reply takes 600 ms: longer than the first time-out of 150 ms and well within the second
    // of 2000 ms.
    FakeVisa::reply(QStringLiteral("MEAS?"), "-1.5\n", 600);
    VisaInterface visa(m_rm);
    QVERIFY(visa.connecting(analyzer));

    visa.setTimeout(150);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(visa.execReturn(QStringLiteral("MEAS?")), QString());
    QVERIFY(visa.isError());
    // The limit lies below 600 ms, so a call that waited for the reply and only then reported an
    // error would not pass.
    QVERIFY2(timer.elapsed() < 550, qPrintable(QString::number(timer.elapsed())));

    visa.setTimeout(2000);
    QCOMPARE(visa.execReturn(QStringLiteral("MEAS?")), QStringLiteral("-1.5\n"));
}

void tst_VisaInterface::setDataFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<QByteArray>>("written");
    QTest::newRow("real 32") << 0 << QList<QByteArray>{"FORM:DATA REAL,32\n"};
    QTest::newRow("real 64") << 1 << QList<QByteArray>{"FORM:DATA REAL,64\n"};
    QTest::newRow("ascii") << 2 << QList<QByteArray>{"FORM:DATA ASCII\n"};
    // A value outside the three formats sends nothing, yet the call still changes the time-out.
    QTest::newRow("other") << 7 << QList<QByteArray>{};
}

void tst_VisaInterface::setDataFormat()
{
    QFETCH(int, format);
    QFETCH(QList<QByteArray>, written);
    VisaInterface visa(m_rm);
    QVERIFY(visa.connecting(analyzer));
    // Starting from 500 ms makes the change to 3000 ms visible.
    visa.setTimeout(500);
    visa.setDataFormat(static_cast<ScpiDataFormat>(format));
    const auto writes = FakeVisa::writtenWithTimeout();
    // The sizes are compared first, because a mismatch ends the test here and the loop below
    // indexes both lists.
    QCOMPARE(writes.size(), written.size());
    for (int i = 0; i < writes.size(); ++i) {
        QCOMPARE(writes.at(i).first, written.at(i));
        QCOMPARE(writes.at(i).second, 3000);
    }
    QCOMPARE(reads(), 0);
    // The time-out stays at 3000 ms afterwards, whatever was written.
    QCOMPARE(FakeVisa::log().last().data, QByteArray(written.isEmpty() ? "0x3FFF001A=3000" : written.last()));
}

void tst_VisaInterface::openAndClose()
{
    VisaInterface visa(m_rm);
    QSignalSpy log(&visa, &VisaInterface::logging);

    // Only the next viOpen fails, so the same object can try again below and has to clear its
    // error.
    FakeVisa::failNext("viOpen", 1, FakeVisa::NotFoundStatus);
    // The signal carries this text alone; the warning puts the method name in front of it.
    const QString failure = QStringLiteral("VISA: Connection error with %1. Status:%2").arg(analyzer).arg(FakeVisa::NotFoundStatus);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("VisaInterface::connecting::") + failure));
    QVERIFY(!visa.connecting(analyzer));
    QVERIFY(!visa.isConnected());
    QVERIFY(visa.isError());

    QVERIFY(visa.connecting(analyzer));
    QVERIFY(visa.isConnected());
    QVERIFY(!visa.isError());
    // Replies end at the line feed the instrument sends.
    QCOMPARE(FakeVisa::log().last().kind, QStringLiteral("viSetAttribute"));
    // The value 10 is the code of the line feed.
    QCOMPARE(FakeVisa::log().last().data, QByteArray("0x3FFF0018=10"));

    // A failed close has to keep the session, or the second call would have nothing left to close.
    FakeVisa::failNext("viClose");
    QVERIFY(!visa.disconnecting());
    QVERIFY(visa.isError());
    QVERIFY(visa.disconnecting());
    QVERIFY(!visa.isError());

    QCOMPARE(texts(log), (QStringList{failure, QStringLiteral("VISA: Connected successfully with GPIB0::18::INSTR"),
                                      QStringLiteral("VISA: Error while closing session"),
                                      QStringLiteral("VISA: Connect session closed")}));
}

void tst_VisaInterface::destructorClosesOpenSession()
{
    // Only the difference counts, because the resource manager session from initTestCase() may be
    // among the open ones.
    const int before = FakeVisa::openSessions();
    {
        VisaInterface visa(m_rm);
        QVERIFY(visa.connecting(analyzer));
        QCOMPARE(FakeVisa::openSessions(), before + 1);
    }
    QCOMPARE(FakeVisa::openSessions(), before);
    {
        VisaInterface visa(m_rm);
        QVERIFY(visa.connecting(analyzer));
        QVERIFY(visa.disconnecting());
    }
    // A closed session is not closed twice, and the resource manager stays open.
    int closes = 0;
    for (const FakeVisa::Event &e : FakeVisa::log())
        closes += e.kind == QLatin1String("viClose");
    // One close comes from the destructor in the first block and one from disconnecting() in the
    // second.
    QCOMPARE(closes, 2);
}

void tst_VisaInterface::unsCharToStr_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    // A length of -1 means to read up to the NUL; otherwise the text ends at the NUL or at the
    // length, whichever comes first.
    QTest::newRow("up to NUL") << QByteArray("ab\0cd", 5) << -1 << "ab";
    QTest::newRow("length") << QByteArray("abcd") << 2 << "ab";
    QTest::newRow("NUL within length") << QByteArray("ab\0cd", 5) << 5 << "ab";
    // Length 0 gives an empty text without looking at the byte that is there.
    QTest::newRow("empty") << QByteArray("x") << 0 << "";
    // The literal is split because C is a hex digit and would otherwise join the escape before it.
    // The length counts bytes: three bytes make two characters.
    QTest::newRow("UTF-8") << QByteArray("\xc2\xb0" "C") << 3 << QString::fromUtf8("\xc2\xb0" "C");
}

void tst_VisaInterface::unsCharToStr()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(QString, text);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    QCOMPARE(VisaTools::UnsCharToStr(data, length), text);
    // The second call picks the overload for a pointer that is not const; both have to agree.
    QCOMPARE(VisaTools::UnsCharToStr(const_cast<unsigned char *>(data), length), text);
}

void tst_VisaInterface::strToUnsChar()
{
    unsigned char *copy = VisaTools::StrToUnsChar(QStringLiteral("GPIB?::?*::INSTR"));
    QCOMPARE(reinterpret_cast<const char *>(copy), "GPIB?::?*::INSTR");
    // The copy belongs to the caller and has to go back through free(), not delete.
    std::free(copy);
}

QTEST_GUILESS_MAIN(tst_VisaInterface)
#include "tst_VisaInterface.moc"
