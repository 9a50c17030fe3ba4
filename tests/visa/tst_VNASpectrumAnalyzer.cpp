/*
 * Drives VNASpectrumAnalyzer against a fake VISA library and checks what a harmonic measurement
 * writes, with which time-outs, and how it ends. The connected cases open a resource manager
 * session, connect, run the device and compare the fake's write log with the list from
 * measurementWrites(). Cutting that list short gives the log expected from a run that fails part
 * way. The case without a library has to stay first, since a binding lasts for the whole process.
 * The last case blocks a second thread in the measurement so that the test thread can abort it.
 */
#include "FakeVisa.h"
#include "VNASpectrumAnalyzer.h"
#include "VNASpectrumAnalyzerThread.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {
const QString analyzer = QStringLiteral("GPIB0::18::INSTR");
const QByteArray amplitudes = "-10.02,-55.31,-61.70,-70.12\n";
using Writes = QList<QPair<QByteArray, int>>;

// A setting is sent with a completion query behind it, so it has a reply to wait for and can fail
// on the write or on the read. "HARM:NUMB 4" becomes "HARM:NUMB 4\n *OPC?\n".
QByteArray setting(const char *command)
{
    return QByteArray(command) + "\n *OPC?\n";
}

// What a measurement at 1 GHz with a 10 MHz span writes, each with its time-out.
Writes measurementWrites(bool rbwAuto)
{
    // The log is compared as a list, so the order counts as much as the text. The time-out is
    // checked on each write, which also shows that it returns to 3000 ms after the long steps.
    Writes w{{setting("CONF:SAN"), 30000},
             {setting(":INIT:CONT 1"), 3000},
             {setting("SENS:FREQ:CENT 1000000000"), 3000},
             {setting("SENS:FREQ:SPAN 10MHz"), 3000}};
    // Manual bandwidth puts two more writes between the span and the markers, 12 in all instead of
    // 10.
    if (!rbwAuto)
        w << Writes{{setting("SENS:BAND:AUTO 0"), 3000}, {setting("SENS:BAND 20kHz"), 3000}};
    // Continuous sweep goes off before the harmonic measurement and on again before the fetch. The
    // fetch is a query with a reply of its own, so it carries no *OPC?.
    w << Writes{{setting(":CALC:MARK:MAX"), 3000},
                {setting(":CALC:MARK:CENT"), 3000},
                {setting(":INIT:CONT 0"), 3000},
                {setting(":INIT:HARM"), 180000},
                {setting(":INIT:CONT 1"), 3000},
                {":FETC:HARM:AMPL:ALL?\n", 10000}};
    return w;
}

// Results are compared as whole maps: a good one has no "error" key at all, and a failed one still
// has an empty "data".
const QVariantMap failed{{"data", QString()}, {"error", 1}};
// An abort counts as an error too; only the extra key tells it from a failed step.
const QVariantMap aborted{{"data", QString()}, {"error", 1}, {"aborted", true}};
} // namespace

class tst_VNASpectrumAnalyzer : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void withoutLibraryEndsAtFirstStep();
    void measurementCommands_data();
    void measurementCommands();
    void failingStepEndsMeasurement_data();
    void failingStepEndsMeasurement();
    void standaloneRequestsCompleteOnce();
    void abortBeforeMeasurementDoesNotCancelIt();
    void elapsedTimeAddsUp();
    void abortDuringMeasurement_data();
    void abortDuringMeasurement();

private:
    ViSession rm();
};

void tst_VNASpectrumAnalyzer::init()
{
    // Qt Test runs this before each test function and each data row. The amplitude reply is set
    // after the reset, and a case then adds its own delays and failures.
    FakeVisa::install();
    FakeVisa::reset();
    FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), amplitudes);
}

ViSession tst_VNASpectrumAnalyzer::rm()
{
    ViSession session = 0;
    viOpenDefaultRM(&session);
    return session;
}

// Runs first: nothing has bound the VISA library yet.
void tst_VNASpectrumAnalyzer::withoutLibraryEndsAtFirstStep()
{
    FakeVisa::install(QStringLiteral("/nonexistent/libvisa-missing.so"));
    VNASpectrumAnalyzer device(0);
    // Qt Test fails a case whose announced message never comes, so this checks the warning as well
    // as hiding it. It has to stand before the call that logs.
    QTest::ignoreMessage(QtWarningMsg, "measureHarmonicDistortion: turnOffMeasurement error");
    device.measureHarmonicDistortion(QStringLiteral("1000000000"), QStringLiteral("10MHz"), true, QString());
    QCOMPARE(device.getData(), failed);
    QVERIFY(!device.isRunning());
}

void tst_VNASpectrumAnalyzer::measurementCommands_data()
{
    QTest::addColumn<bool>("rbwAuto");
    QTest::newRow("automatic bandwidth") << true;
    QTest::newRow("20 kHz bandwidth") << false;
}

void tst_VNASpectrumAnalyzer::measurementCommands()
{
    QFETCH(bool, rbwAuto);
    VNASpectrumAnalyzer device(rm());
    device.connecting(analyzer);
    QSignalSpy completions(&device, &VNASpectrumAnalyzer::commandComplite);

    QTest::ignoreMessage(QtDebugMsg, ("VNASpectrumAnalyzer::measureHarmonicDistortion : Result: " + amplitudes).constData());
    QElapsedTimer timer;
    timer.start();
    device.measureHarmonicDistortion(QStringLiteral("1000000000"), QStringLiteral("10MHz"), rbwAuto, QStringLiteral("20kHz"));
    // The pause writes nothing, so the log cannot show it and only the clock can.
    QVERIFY2(timer.elapsed() >= 1000, "the settling pause is missing");

    QCOMPARE(FakeVisa::writtenWithTimeout(analyzer), measurementWrites(rbwAuto));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(device.getData(), (QVariantMap{{"data", QString::fromLatin1(amplitudes)}}));
    // The single steps of a measurement send no completion of their own; the run sends one at its
    // end.
    QCOMPARE(completions.size(), 1);
    QVERIFY(!device.isRunning());
}

void tst_VNASpectrumAnalyzer::failingStepEndsMeasurement_data()
{
    QTest::addColumn<bool>("rbwAuto");
    QTest::addColumn<QString>("freq");
    QTest::addColumn<QString>("failingCommand");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("writes"); // successful writes before the failing step

    QTest::newRow("step 1") << true << "1000000000" << "CONF:SAN" << false
                            << "measureHarmonicDistortion: turnOffMeasurement error" << 0;
    // The last column is also the index of the failing step in measurementWrites(): with manual
    // bandwidth, five writes come before "SENS:BAND 20kHz", which is entry 5.
    QTest::newRow("step 6") << false << "1000000000" << "SENS:BAND 20kHz" << false
                            << "measureHarmonicDistortion: setRbw error" << 5;
    // Step numbers run ahead of the write count here: of the ten steps before step 11, the two
    // bandwidth steps are skipped and the pause writes nothing, which leaves seven writes.
    QTest::newRow("step 11 times out") << true << "1000000000" << ":INIT:HARM" << true
                                       << "measureHarmonicDistortion: initiateHarmMeas error" << 7;
    QTest::newRow("step 13 times out") << true << "1000000000" << ":FETC:HARM:AMPL:ALL?" << true
                                       << "measureHarmonicDistortion: readMeasuredData error" << 9;
    // The empty command means that the fake is told to fail nothing: the device itself refuses the
    // frequency, after the two writes of steps 1 and 2.
    QTest::newRow("second command in freq") << true << "1;*RST" << QString() << false
                                            << "measureHarmonicDistortion: setCenterFrequency error" << 2;
}

void tst_VNASpectrumAnalyzer::failingStepEndsMeasurement()
{
    QFETCH(bool, rbwAuto);
    QFETCH(QString, freq);
    QFETCH(QString, failingCommand);
    QFETCH(bool, readFails);
    QFETCH(QString, warning);
    QFETCH(int, writes);
    if (readFails)
        FakeVisa::failRead(failingCommand);
    else if (!failingCommand.isEmpty())
        FakeVisa::failWrite(failingCommand);
    else
        QTest::ignoreMessage(QtWarningMsg, "VNASpectrumAnalyzer::setCenterFrequency: rejected argument, nothing sent: \"1;*RST\"");

    VNASpectrumAnalyzer device(rm());
    device.connecting(analyzer);
    QSignalSpy completions(&device, &VNASpectrumAnalyzer::commandComplite);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    device.measureHarmonicDistortion(freq, QStringLiteral("10MHz"), rbwAuto, QStringLiteral("20kHz"));

    QCOMPARE(device.getData(), failed);
    // A step whose reply never came was still written; nothing follows the failing step.
    const Writes all = measurementWrites(rbwAuto);
    // For step 11, mid(0, 7) gives the seven earlier writes and mid(7, 1) adds :INIT:HARM itself,
    // eight in all. A write that fails is not in the log, so nothing is added for it.
    QCOMPARE(FakeVisa::writtenWithTimeout(analyzer), all.mid(0, writes) + (readFails ? all.mid(writes, 1) : Writes{}));
    QCOMPARE(completions.size(), 1);
    QVERIFY(!device.isRunning());
}

void tst_VNASpectrumAnalyzer::standaloneRequestsCompleteOnce()
{
    VNASpectrumAnalyzer device(rm());
    device.connecting(analyzer);
    QSignalSpy completions(&device, &VNASpectrumAnalyzer::commandComplite);

    device.setAmplitude(QStringLiteral("-10dBm"));
    device.setHarmonicsCount(QStringLiteral("4"));
    QCOMPARE(completions.size(), 0);
    QCOMPARE(device.getElapsedTime(), 0);

    // With true and a number, the same setter signals its end and hands the number back as the
    // first argument of the signal. The plain calls above stay silent.
    device.setAmplitude(QStringLiteral("-10dBm"), true, 7);
    device.readMeasuredData(true, 8);
    QTest::ignoreMessage(QtWarningMsg, "VNASpectrumAnalyzer::setRbwAuto: rejected argument, nothing sent: \"ON;*RST\"");
    device.setRbwAuto(QStringLiteral("ON;*RST"), true, 9);
    QCOMPARE(completions.size(), 3);
    QCOMPARE(completions.at(0).at(0).toULongLong(), 7ull);
    QCOMPARE(completions.at(0).at(1).toMap(), (QVariantMap{{"data", "1\n"}}));
    QCOMPARE(completions.at(1).at(1).toMap(), (QVariantMap{{"data", QString::fromLatin1(amplitudes)}}));
    // A rejected argument still ends its request, with the error and nothing sent.
    QCOMPARE(completions.at(2).at(0).toULongLong(), 9ull);
    QCOMPARE(completions.at(2).at(1).toMap(), failed);
    // Five calls leave four writes, because the refused one never reaches the instrument.
    QCOMPARE(FakeVisa::written(analyzer),
             (QList<QByteArray>{setting("DISP:WIND:TRAC:Y:RLEV -10dBm"), setting("HARM:NUMB 4"),
                                setting("DISP:WIND:TRAC:Y:RLEV -10dBm"), ":FETC:HARM:AMPL:ALL?\n"}));
    QVERIFY(!device.isRunning());
}

void tst_VNASpectrumAnalyzer::abortBeforeMeasurementDoesNotCancelIt()
{
    VNASpectrumAnalyzer device(rm());
    device.connecting(analyzer);
    device.abort();
    QVERIFY(device.isAborted());
    // Starting a measurement has to clear the flag left by abort(), or this run would end as
    // aborted instead of returning the amplitudes.
    device.measureHarmonicDistortion(QStringLiteral("1000000000"), QStringLiteral("10MHz"), true, QString());
    QCOMPARE(device.getData(), (QVariantMap{{"data", QString::fromLatin1(amplitudes)}}));
}

void tst_VNASpectrumAnalyzer::elapsedTimeAddsUp()
{
    VNASpectrumAnalyzer device(rm());
    device.connecting(analyzer);
    qint64 outside = 0;
    QElapsedTimer timer;

    // The first run spends 150 ms in step 2 and then fails in step 3, so its time is large enough
    // to be missed if failed runs were not counted.
    FakeVisa::delay(QStringLiteral(":INIT:CONT 1"), 150);
    FakeVisa::failWrite(QStringLiteral("SENS:FREQ:CENT 1000000000"));
    QTest::ignoreMessage(QtWarningMsg, "measureHarmonicDistortion: setCenterFrequency error");
    timer.start();
    device.measureHarmonicDistortion(QStringLiteral("1000000000"), QStringLiteral("10MHz"), true, QString());
    outside += timer.elapsed();
    QCOMPARE(device.getData(), failed);

    // An abort waiting in the queue runs after the first step.
    QMetaObject::invokeMethod(&device, "abort", Qt::QueuedConnection, Q_ARG(quint64, 0));
    timer.start();
    // The new frequency keeps clear of the write failure, which is tied to the text with
    // 1000000000. No event loop runs in this case, so the queued abort arrives only because the
    // measurement handles events between its steps.
    device.measureHarmonicDistortion(QStringLiteral("2000000000"), QStringLiteral("10MHz"), true, QString());
    outside += timer.elapsed();
    QCOMPARE(device.getData(), aborted);

    timer.start();
    device.measureHarmonicDistortion(QStringLiteral("3000000000"), QStringLiteral("10MHz"), true, QString());
    outside += timer.elapsed();
    QCOMPARE(device.getData(), (QVariantMap{{"data", QString::fromLatin1(amplitudes)}}));

    const int total = device.getElapsedTime();
    // The device's clock runs inside the outer one, so its total cannot be larger; 10 ms is left
    // for rounding and the work around the three runs.
    QVERIFY2(total <= outside && total >= outside - 10, qPrintable(QStringLiteral("%1 of %2").arg(total).arg(outside)));
    // The run that completes sends :INIT:CONT 1 twice, so the least is 1000 ms of pause plus twice
    // 150 ms.
    QVERIFY(total >= 1300);
    device.resetTimer();
    QCOMPARE(device.getElapsedTime(), 0);
}

void tst_VNASpectrumAnalyzer::abortDuringMeasurement_data()
{
    QTest::addColumn<int>("harmonicsDelay");
    QTest::addColumn<QByteArray>("abortAfter");
    // With automatic bandwidth the span is the last write before the pause, so seeing it in the
    // log means that the pause is next.
    QTest::newRow("during the pause") << 0 << setting("SENS:FREQ:SPAN 10MHz");
    // The 800 ms delay holds the step open long enough for the abort to arrive while it is still
    // waiting.
    QTest::newRow("during the harmonic measurement") << 800 << setting(":INIT:HARM");
}

void tst_VNASpectrumAnalyzer::abortDuringMeasurement()
{
    QFETCH(int, harmonicsDelay);
    QFETCH(QByteArray, abortAfter);
    FakeVisa::delay(QStringLiteral(":INIT:HARM"), harmonicsDelay);
    VNASpectrumAnalyzerThread thread;
    thread.callInitModel(rm());
    QVERIFY(thread.connecting(analyzer));

    QVariantMap result;
    // The call blocks until the run ends, so it gets a thread of its own. The result is read only
    // after wait() has succeeded, which is why it needs no lock.
    QScopedPointer<QThread> page(QThread::create([&] {
        result = thread.measureHarmonicDistortion(QStringLiteral("1000000000"), QStringLiteral("10MHz"), true, QString());
    }));
    page->start();
    QTRY_VERIFY(FakeVisa::written(analyzer).contains(abortAfter));
    QVERIFY(thread.isRunning());
    QVERIFY(!thread.abort());
    QVERIFY(page->wait(5000));

    QCOMPARE(result, aborted);
    const QList<QByteArray> written = FakeVisa::written(analyzer);
    // From the awaited write to the end of the log there may be only the abort command: no later
    // step is sent.
    QCOMPARE(written.mid(written.indexOf(abortAfter)), (QList<QByteArray>{abortAfter, setting(":ABORt")}));
    QVERIFY(!thread.isRunning());
}

QTEST_GUILESS_MAIN(tst_VNASpectrumAnalyzer)
#include "tst_VNASpectrumAnalyzer.moc"
