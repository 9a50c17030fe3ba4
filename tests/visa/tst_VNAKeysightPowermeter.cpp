/*
 * Exercises the power meter's commands on a fake USB sensor, without any worker thread. Each
 * command is judged by its return value, the result map and the exact bytes sent, in part together
 * with the timeout in force. The remaining tests cover a reading that times out and the check that
 * stops text that is no frequency before it reaches the sensor.
 */
#include "FakeVisa.h"
#include "VNAKeysightPowermeter.h"

#include <QtTest>

namespace {
const QString sensor = QStringLiteral("USB0::0x2A8D::0xB318::MY00000001::0::INSTR");
using Writes = QList<QPair<QByteArray, int>>;
} // namespace

class tst_VNAKeysightPowermeter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void commands_data();
    void commands();
    void measureTimeout();
    void setFreqRejectsNonNumbers_data();
    void setFreqRejectsNonNumbers();

private:
    ViSession m_rm = 0;
};

void tst_VNAKeysightPowermeter::initTestCase()
{
    FakeVisa::install();
    QCOMPARE(viOpenDefaultRM(&m_rm), ViStatus(0));
}

// The replies are scripted after the reset, for this sensor only. FREQ needs none here: its
// expected answer of 1 is the usual reply to *OPC?.
void tst_VNAKeysightPowermeter::init()
{
    FakeVisa::reset();
    FakeVisa::reply(QStringLiteral("CAL?"), "0\n", 0, sensor);
    FakeVisa::reply(QStringLiteral("MEAS?"), "-1.234560E+01\n", 0, sensor);
}

// CAL? and MEAS? are queries whose own reply marks the end, so they go out without *OPC?, and they
// get ten times the timeout of setFreq.
void tst_VNAKeysightPowermeter::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("reply");
    QTest::newRow("setFreq") << "setFreq" << QByteArray("FREQ 1e+09\n *OPC?\n") << 10000 << "1\n";
    QTest::newRow("zeroing") << "zeroing" << QByteArray("CAL?\n") << 100000 << "0\n";
    QTest::newRow("measure") << "measure" << QByteArray("MEAS?\n") << 100000 << "-1.234560E+01\n";
}

void tst_VNAKeysightPowermeter::commands()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, written);
    QFETCH(int, timeout);
    QFETCH(QString, reply);
    VNAKeysightPowermeter meter(m_rm);
    meter.connecting(sensor);
    QVERIFY(!meter.isError());

    // These calls return true on success, unlike reset and preset of VNADeviceThread, where true
    // is a failure.
    const bool ok = command == QLatin1String("setFreq") ? meter.setFreq(QStringLiteral("1e+09"))
                  : command == QLatin1String("zeroing") ? meter.zeroing()
                                                        : meter.measure();
    QVERIFY(ok);
    QCOMPARE(meter.getData(), (QVariantMap{{"data", reply}}));
    QCOMPARE(FakeVisa::writtenWithTimeout(sensor), (Writes{{written, timeout}}));
}

// After a timeout the result has an empty string and the error, and the session must stay usable.
void tst_VNAKeysightPowermeter::measureTimeout()
{
    FakeVisa::failRead(QStringLiteral("MEAS?"), FakeVisa::TimeoutStatus, sensor);
    VNAKeysightPowermeter meter(m_rm);
    meter.connecting(sensor);
    QVERIFY(!meter.measure());
    QCOMPARE(meter.getData(), (QVariantMap{{"data", QString()}, {"error", 1}}));
    // The next command works again.
    QVERIFY(meter.zeroing());
}

void tst_VNAKeysightPowermeter::setFreqRejectsNonNumbers_data()
{
    QTest::addColumn<QString>("freq");
    QTest::addColumn<bool>("sent");
    QTest::newRow("hertz") << "1000000000" << true;
    QTest::newRow("exponent") << "1E9" << true;
    QTest::newRow("unit") << "1.5 GHz" << true;
    QTest::newRow("leading point") << ".5GHZ" << true;
    QTest::newRow("signed") << "-10" << true;
    QTest::newRow("second command") << "1;*RST" << false;
    QTest::newRow("line feed") << "1e9\n*RST" << false;
    // A pattern ending in $ would let this one through, since $ also matches before a final line
    // feed. The next row catches a pattern that takes the line feed for the space before a unit.
    QTest::newRow("trailing line feed") << "1e9\n" << false;
    QTest::newRow("line feed before letters") << "1\nABOR" << false;
    QTest::newRow("empty") << "" << false;
    // SCPI knows MAX as a parameter, but only text with a number is accepted here.
    QTest::newRow("word") << "MAX" << false;
    QTest::newRow("two numbers") << "1 2" << false;
}

void tst_VNAKeysightPowermeter::setFreqRejectsNonNumbers()
{
    QFETCH(QString, freq);
    QFETCH(bool, sent);
    VNAKeysightPowermeter meter(m_rm);
    meter.connecting(sensor);
    if (!sent)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^VNAKeysightPowermeter::setFreq: not a frequency"));
    QCOMPARE(meter.setFreq(freq), sent);
    // Accepted text is sent exactly as given, so "1.5 GHz" becomes "FREQ 1.5 GHz"; rejected text
    // causes no write at all.
    QCOMPARE(FakeVisa::written(sensor), sent ? QList<QByteArray>{("FREQ " + freq + "\n *OPC?\n").toLatin1()}
                                             : QList<QByteArray>{});
    // A refusal looks like a failed exchange to the caller, although nothing was sent.
    if (!sent)
        QCOMPARE(meter.getData(), (QVariantMap{{"data", QString()}, {"error", 1}}));
}

QTEST_GUILESS_MAIN(tst_VNAKeysightPowermeter)
#include "tst_VNAKeysightPowermeter.moc"
