/*
 * Resolves Check, GetPower and Zeroing from a plug-in library by name, calls them and compares two
 * results with expectations: the returned map written as text, and the list of driver calls the
 * simulator recorded. A case first arranges the simulator (reading, status, completion count,
 * error query) and then calls one entry point, because the whole sequence from opening to closing
 * runs inside that call. The simulator's state is shared by all cases, so init() resets it, and
 * cleanup() demands that no session is left open.
 */
#include "FakeNrpz.h"
#include "VariantText.h"

#include <QLibrary>
#include <QtTest>

// The NRP-Z plug-in, driven through its three entry points against the simulated driver. The
// plug-in under test is the program's, built with short polling bounds (600 ms measuring,
// 1000 ms zeroing) so that a sensor that never completes fails quickly.
namespace {

const QString PluginPath = QStringLiteral(DUNMORE_QUICK_PLUGIN);

// A negative status is expected back with the prefix Error, a positive one such as 0x3FFC0901
// (1073481985 as an int) with the prefix Warning; both end the call under test.
constexpr int OutOfRange = -1074001415;
constexpr int SensorMissing = -1074001400;
constexpr int PollFailed = -1074000000;
constexpr int Warning = 0x3FFC0901;

// The cast is unchecked, so F must spell the exported function's exact signature. A missing
// library or symbol ends the whole run through qFatal.
template<typename F>
F entry(const char* name)
{
    const auto f = reinterpret_cast<F>(QLibrary::resolve(PluginPath, name));
    if (!f)
        qFatal("%s has no %s", qPrintable(PluginPath), name);
    return f;
}

bool check()
{
    return entry<bool (*)()>("Check")();
}

QVariantMap getPower(double frequency)
{
    return entry<QVariantMap (*)(double)>("GetPower")(frequency);
}

QVariantMap zeroing()
{
    return entry<QVariantMap (*)()>("Zeroing")();
}

// Expected text of a failed call. It has no Power key, and the keys follow the sorted order of a
// QVariantMap, capitals first: code -101 with text x gives {CodeError: -101, StrError: 'x',
// dllError: false}.
QString failure(int code, const QString& text)
{
    return QStringLiteral("{CodeError: %1, StrError: '%2', dllError: false}").arg(code).arg(text);
}

const QStringList Opening{"setTimeout(6000)", "init(USB::0x0aad::*,1,0)", "chan_mode(s,1,0)"};

QStringList repeated(const QString& call, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out.append(call);
    return out;
}

// Time stamps of the calls of one driver function.
QList<double> timesOf(const QString& function)
{
    QList<double> out;
    for (const FakeNrpz::Call& c : FakeNrpz::log())
        if (c.function == function)
            out.append(c.timeMs);
    return out;
}

} // namespace

class tst_Dunmore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void measuresInTheDriversOrder();
    void zeroesInTheDriversOrder();
    void failures_data();
    void failures();
    void check_data();
    void check();
};

// Qt Test runs this before every case and every data row. Cases do not undo the statuses they set,
// so they depend on this reset.
void tst_Dunmore::init()
{
    FakeNrpz::install();
    FakeNrpz::reset();
}

void tst_Dunmore::cleanup()
{
    QCOMPARE(FakeNrpz::openSessions(), 0);
}

void tst_Dunmore::measuresInTheDriversOrder()
{
    FakeNrpz::setReading(0.00123456789);
    FakeNrpz::setCompletion(3);
    const QVariantMap answer = getPower(1.5e9);
    QCOMPARE(answer.value(QStringLiteral("Power")).toDouble(), 0.00123456789); // unchanged, to the last bit
    // QCOMPARE of two doubles allows a small relative tolerance. Seventeen significant digits tell
    // any two doubles apart, so this text comparison is the exact one.
    QCOMPARE(variantText(answer), QStringLiteral("{CodeError: 0, Power: %1d, StrError: '', dllError: false}")
                                      .arg(QString::number(0.00123456789, 'g', 17)));

    const QStringList expected = Opening + QStringList{"setCorrectionFrequency(s,1,1500000000)", "initiate(s,1)"}
        + repeated("isMeasurementComplete(s,1)", 3) + QStringList{"fetchMeasurement(s,1)", "close(s)"};
    QCOMPARE(FakeNrpz::sequence(), expected);
    const QList<double> polls = timesOf("isMeasurementComplete");
    const QList<double> fetch = timesOf("fetchMeasurement");
    QCOMPARE(polls.size(), 3);
    // The gaps have a lower bound only, so that a loaded machine, which lengthens sleeps, cannot
    // fail the case.
    for (int i = 1; i < polls.size(); ++i)
        QVERIFY2(polls.at(i) - polls.at(i - 1) >= 100.0, qPrintable(QString::number(polls.at(i) - polls.at(i - 1))));
    QVERIFY(fetch.value(0) - polls.last() >= 100.0); // it also sleeps after the last poll
}

void tst_Dunmore::zeroesInTheDriversOrder()
{
    FakeNrpz::setCompletion(2);
    QCOMPARE(variantText(zeroing()), QStringLiteral("{CodeError: 0, StrError: '', dllError: false}"));
    QCOMPARE(FakeNrpz::sequence(), Opening + QStringList{"zero(s,1)"} + repeated("isZeroComplete(s,1)", 2) + QStringList{"close(s)"});
    const QList<double> polls = timesOf("isZeroComplete");
    QVERIFY2(polls.value(1) - polls.value(0) >= 199.0, qPrintable(QString::number(polls.value(1) - polls.value(0))));
}

// Each row breaks one driver function or lets the polling run out. An empty function name leaves
// all statuses alone, a completion of -1 means the sensor never completes, and an empty call list
// means the number of polls depends on timing, so failures() checks it loosely.
void tst_Dunmore::failures_data()
{
    QTest::addColumn<bool>("zeroingCall");
    QTest::addColumn<QString>("failing"); // driver function
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("completion");
    QTest::addColumn<int>("sensorError"); // code of the error query
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("calls");

    // Prefixes of the full call list, so that a row states how far the plug-in gets. For example,
    // mid(0, 4) of this one keeps setCorrectionFrequency and drops initiate.
    const QStringList measuring = Opening + QStringList{"setCorrectionFrequency(s,1,1000000000)", "initiate(s,1)"};
    const QStringList polled = measuring + QStringList{"isMeasurementComplete(s,1)"};
    const QStringList closed{"close(s)"};
    // Where init returns an error, no close(s) is expected, since there is no session to close.
    QTest::newRow("init fails") << false << "init" << SensorMissing << 1 << 0
                                << failure(SensorMissing, "Error: " + FakeNrpz::message(SensorMissing))
                                << QStringList{"setTimeout(6000)", "init(USB::0x0aad::*,1,0)"};
    // The error query's text replaces the driver's message, but CodeError stays the status of init
    // and does not become 7.
    QTest::newRow("init fails, sensor error") << false << "init" << SensorMissing << 1 << 7
                                              << failure(SensorMissing, "Sensor error: Sensor overheated")
                                              << QStringList{"setTimeout(6000)", "init(USB::0x0aad::*,1,0)"};
    QTest::newRow("Zeroing, init fails") << true << "init" << SensorMissing << 1 << 0
                                         << failure(SensorMissing, "Error: " + FakeNrpz::message(SensorMissing))
                                         << QStringList{"setTimeout(6000)", "init(USB::0x0aad::*,1,0)"};
    // A warning from init also ends the call before chan_mode, but here a session exists and has
    // to be closed.
    QTest::newRow("init warns") << false << "init" << Warning << 1 << 0
                                << failure(Warning, "Warning: " + FakeNrpz::message(Warning)) << Opening.mid(0, 2) + closed;
    QTest::newRow("mode fails") << false << "chan_mode" << PollFailed << 1 << 0
                                << failure(PollFailed, "Error: " + FakeNrpz::message(PollFailed)) << Opening + closed;
    QTest::newRow("frequency out of range") << false << "setCorrectionFrequency" << OutOfRange << 1 << 0
                                            << failure(OutOfRange, "Error: " + FakeNrpz::message(OutOfRange))
                                            << measuring.mid(0, 4) + closed;
    QTest::newRow("initiate fails") << false << "initiate" << PollFailed << 1 << 0
                                    << failure(PollFailed, "Error: " + FakeNrpz::message(PollFailed)) << measuring + closed;
    QTest::newRow("poll fails") << false << "isMeasurementComplete" << PollFailed << 1 << 0
                                << failure(PollFailed, "Error: " + FakeNrpz::message(PollFailed)) << polled + closed;
    QTest::newRow("fetch fails") << false << "fetchMeasurement" << PollFailed << 1 << 0
                                 << failure(PollFailed, "Error: " + FakeNrpz::message(PollFailed))
                                 << polled + QStringList{"fetchMeasurement(s,1)"} + closed;
    // No driver function fails here, so the code and text are the plug-in's own, with its polling
    // bound of 600 ms in the message.
    QTest::newRow("measurement never completes") << false << "" << 0 << -1 << 0
                                                 << failure(-101, "Error: Measurement not complete after 600 ms.")
                                                 << QStringList();
    QTest::newRow("zero fails") << true << "zero" << PollFailed << 1 << 0
                                << failure(PollFailed, "Error: " + FakeNrpz::message(PollFailed))
                                << Opening + QStringList{"zero(s,1)"} + closed;
    QTest::newRow("zeroing poll fails") << true << "isZeroComplete" << PollFailed << 1 << 0
                                        << failure(PollFailed, "Error: " + FakeNrpz::message(PollFailed))
                                        << Opening + QStringList{"zero(s,1)", "isZeroComplete(s,1)"} + closed;
    QTest::newRow("zeroing never completes") << true << "" << 0 << -1 << 0
                                             << failure(-101, "Error: Zeroing not complete after 1000 ms.") << QStringList();
}

void tst_Dunmore::failures()
{
    QFETCH(bool, zeroingCall);
    QFETCH(QString, failing);
    QFETCH(int, status);
    QFETCH(int, completion);
    QFETCH(int, sensorError);
    QFETCH(QString, expected);
    QFETCH(QStringList, calls);
    if (!failing.isEmpty())
        FakeNrpz::setStatus(failing.toLatin1().constData(), status);
    FakeNrpz::setCompletion(completion);
    if (sensorError != 0)
        FakeNrpz::setErrorQuery(sensorError, QStringLiteral("Sensor overheated"));

    QCOMPARE(variantText(zeroingCall ? zeroing() : getPower(1e9)), expected);
    if (!calls.isEmpty()) {
        QCOMPARE(FakeNrpz::sequence(), calls);
    } else {
        // Polled until the bound, then closed.
        const QStringList sequence = FakeNrpz::sequence();
        QCOMPARE(sequence.last(), QStringLiteral("close(s)"));
        const int polls = sequence.filter(zeroingCall ? "isZeroComplete" : "isMeasurementComplete").size();
        // The cases above put the polls at least 100 ms apart when measuring and 199 ms when
        // zeroing. That leaves room for about six polls in 600 ms and five in 1000 ms; asking for
        // five and three gives slack to sleeps that run long.
        QVERIFY2(polls >= (zeroingCall ? 3 : 5), qPrintable(QString::number(polls)));
    }
}

void tst_Dunmore::check_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("expected");
    QTest::newRow("sensor answers") << "" << 0 << true;
    QTest::newRow("no sensor") << "init" << SensorMissing << false;
    QTest::newRow("warning at init") << "init" << Warning << false;
    QTest::newRow("mode fails") << "chan_mode" << PollFailed << false;
    QTest::newRow("mode warns") << "chan_mode" << Warning << false;
}

void tst_Dunmore::check()
{
    QFETCH(QString, failing);
    QFETCH(int, status);
    QFETCH(bool, expected);
    if (!failing.isEmpty())
        FakeNrpz::setStatus(failing.toLatin1().constData(), status);
    // The qualifier picks the helper function, as plain check() would name this slot. The repeated
    // call below shows that the first one leaves nothing behind that changes the answer.
    QCOMPARE(::check(), expected);
    QCOMPARE(FakeNrpz::openSessions(), 0);
    QCOMPARE(::check(), expected);
    QCOMPARE(FakeNrpz::sequence().filter("setCorrectionFrequency").size(), 0);
}

// The cases need no GUI, so a core application is enough. The moc output is included because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_Dunmore)
#include "tst_Dunmore.moc"
