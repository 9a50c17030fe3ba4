/*
 * Checks the maps and numbers that VNASpectrumAnalyzerInterface hands to pages, with a fake VISA
 * library below it. One interface object and one resource manager session serve all cases, while
 * init() connects a new analyzer thread for each case and cleanup() detaches and deletes it. Calls
 * go from the interface through the analyzer thread to the fake, whose write log shows what was
 * sent. A separate interface without an analyzer covers the answers given when there is nothing to
 * call.
 */
#include "FakeVisa.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNASpectrumAnalyzerThread.h"

#include <QThread>
#include <QtTest>

namespace {
const QString analyzer = QStringLiteral("GPIB0::18::INSTR");
const QByteArray amplitudes = "-10.02,-55.31,-61.70\n";
// This map has no "data" key, unlike the failed result of a measurement, so a page can tell the
// two apart.
const QVariantMap noAnalyzer{{"error", 1}};
} // namespace

class tst_VNASpectrumAnalyzerInterface : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutAnalyzer();
    void twoArgumentMeasurementSendsNoBandwidth();
    void settings_data();
    void settings();
    void isRunningDuringMeasurement();
    void statusAndIdentity();

private:
    ViSession m_rm = 0;
    VNASpectrumAnalyzerInterface m_interface;
    VNASpectrumAnalyzerThread *m_thread = nullptr;
};

void tst_VNASpectrumAnalyzerInterface::initTestCase()
{
    FakeVisa::install();
    QCOMPARE(viOpenDefaultRM(&m_rm), ViStatus(0));
}

void tst_VNASpectrumAnalyzerInterface::init()
{
    FakeVisa::reset();
    FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), amplitudes);
    // A new thread object for each case starts with no elapsed time and no error from the case
    // before.
    m_thread = new VNASpectrumAnalyzerThread;
    m_thread->callInitModel(m_rm);
    QVERIFY(m_thread->connecting(analyzer));
    m_interface.setAnalyzer(m_thread);
}

void tst_VNASpectrumAnalyzerInterface::cleanup()
{
    // The interface outlives the analyzer, so it has to let go of the pointer before the object is
    // deleted.
    m_interface.setAnalyzer(nullptr);
    delete m_thread;
    m_thread = nullptr;
}

void tst_VNASpectrumAnalyzerInterface::withoutAnalyzer()
{
    // The member interface already has an analyzer from init(), so this case needs one of its own.
    VNASpectrumAnalyzerInterface bare;
    QCOMPARE(bare.getThread(), static_cast<VNASpectrumAnalyzerThread *>(nullptr));
    QCOMPARE(bare.measureHarmonicDistortion(QStringLiteral("1000000000"), QStringLiteral("10MHz")), noAnalyzer);
    QCOMPARE(bare.getDeviceInfo(), noAnalyzer);
    QCOMPARE(bare.isRunning(), noAnalyzer);
    QCOMPARE(bare.waitReadyStatus(1000), noAnalyzer);
    QCOMPARE(bare.setAmplitude(QStringLiteral("-10")), noAnalyzer);
    QCOMPARE(bare.setHarmonicsCount(QStringLiteral("3")), noAnalyzer);
    // The timer calls return no map: without an analyzer the time reads 0, and the reset simply
    // has to return.
    QCOMPARE(bare.getElapsedTime(), 0);
    bare.resetTimer();
}

// Pages call slots by name with the arguments they have; the missing ones take the defaults.
void tst_VNASpectrumAnalyzerInterface::twoArgumentMeasurementSendsNoBandwidth()
{
    QVariantMap result;
    // A call by name finds the slot by its argument types, so leaving out the last two works only
    // while they have defaults. It returns false if no slot matches.
    QVERIFY(QMetaObject::invokeMethod(&m_interface, "measureHarmonicDistortion", Q_RETURN_ARG(QVariantMap, result),
                                      Q_ARG(QString, QStringLiteral("1000000000")), Q_ARG(QString, QStringLiteral("10MHz"))));
    QCOMPARE(result, (QVariantMap{{"data", QString::fromLatin1(amplitudes)}}));
    // The prefix covers both bandwidth commands, "SENS:BAND:AUTO 0" and "SENS:BAND 20kHz".
    for (const QByteArray &w : FakeVisa::written(analyzer))
        QVERIFY2(!w.startsWith("SENS:BAND"), w.constData());
    // The settling pause alone takes a second, so a smaller value would mean that the run was not
    // timed.
    QVERIFY(m_interface.getElapsedTime() >= 1000);
    m_interface.resetTimer();
    QCOMPARE(m_interface.getElapsedTime(), 0);
}

void tst_VNASpectrumAnalyzerInterface::settings_data()
{
    QTest::addColumn<bool>("harmonics");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("failed");

    QTest::newRow("amplitude") << false << "-10" << false << QByteArray("DISP:WIND:TRAC:Y:RLEV -10\n *OPC?\n") << false;
    QTest::newRow("amplitude fails") << false << "-10" << true << QByteArray("DISP:WIND:TRAC:Y:RLEV -10\n *OPC?\n") << true;
    QTest::newRow("amplitude with a second command") << false << "1;*RST" << false << QByteArray() << true;
    QTest::newRow("harmonics count") << true << "5" << false << QByteArray("HARM:NUMB 5\n *OPC?\n") << false;
    QTest::newRow("harmonics count with a line feed") << true << "5\n*RST" << false << QByteArray() << true;
}

// A failure shows only as "data" true: these two answers never hold "error".
void tst_VNASpectrumAnalyzerInterface::settings()
{
    QFETCH(bool, harmonics);
    QFETCH(QString, value);
    QFETCH(bool, readFails);
    QFETCH(QByteArray, written);
    QFETCH(bool, failed);
    if (readFails)
        FakeVisa::failRead(written.left(written.indexOf('\n')));
    if (written.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("rejected argument, nothing sent"));
    const QVariantMap result = harmonics ? m_interface.setHarmonicsCount(value) : m_interface.setAmplitude(value);
    QCOMPARE(result, (QVariantMap{{"data", failed}}));
    // An empty "written" stands for no write at all, not for one write of zero bytes.
    QCOMPARE(FakeVisa::written(analyzer), written.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{written});
}

void tst_VNASpectrumAnalyzerInterface::isRunningDuringMeasurement()
{
    QCOMPARE(m_interface.isRunning(), (QVariantMap{{"data", false}}));
    QVariantMap result;
    // The measurement blocks its caller, so it runs in a second thread and leaves this one free to
    // ask for the state.
    QScopedPointer<QThread> page(QThread::create([&] {
        result = m_thread->measureHarmonicDistortion(QStringLiteral("1000000000"), QStringLiteral("10MHz"), true, QString());
    }));
    page->start();
    // The other thread may not have started yet, so the state is polled. The pause keeps the run
    // going for over a second, which leaves time to see it.
    QTRY_COMPARE(m_interface.isRunning(), (QVariantMap{{"data", true}}));
    QVERIFY(page->wait(5000));
    QCOMPARE(result, (QVariantMap{{"data", QString::fromLatin1(amplitudes)}}));
    QCOMPARE(m_interface.isRunning(), (QVariantMap{{"data", false}}));
}

void tst_VNASpectrumAnalyzerInterface::statusAndIdentity()
{
    // The same instrument gives false for 5 and true for 1000, so the answer depends on the
    // argument, and a false one is not reported as an error.
    QCOMPARE(m_interface.waitReadyStatus(5), (QVariantMap{{"data", false}}));
    QCOMPARE(m_interface.waitReadyStatus(1000), (QVariantMap{{"data", true}}));
    QCOMPARE(m_interface.getDeviceInfo(), (QVariantMap{{"data", "FakeVisa,Instrument,GPIB0::18::INSTR,1.0\n"}}));
}

QTEST_GUILESS_MAIN(tst_VNASpectrumAnalyzerInterface)
#include "tst_VNASpectrumAnalyzerInterface.moc"
