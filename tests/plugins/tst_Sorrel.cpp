/*
 * Calls the installed library's Check, GetPower and Zeroing and compares the answers, as text,
 * with expectations, along with the commands, timeouts and opened resources that the simulated
 * VISA library recorded. One case has to run before the process has bound any VISA library; from
 * then on init() sets visaBound and lays out a scene with one working sensor before each case or
 * data row. A case keeps that scene, replaces its resources or breaks it through arrange(), and
 * cleanup() demands that all sessions are closed. The final case makes two calls at once from
 * separate threads.
 */
#include "FakeVisa.h"
#include "FindPython.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "VariantText.h"

#include <QFile>
#include <QLibrary>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <clocale>
#include <cmath>

// The plug-in as the program installs it, driven through its three entry points against the
// simulated VISA library.
namespace {

const QString Sensor = QStringLiteral("USB0::0x0957::0x8018::SIM0001::0::INSTR");
const QString SecondSensor = QStringLiteral("USB0::0x0957::0x8018::SIM0002::0::INSTR");
const QString PluginPath = QStringLiteral(TESSARA_BIN_DIR "/extdevlib/libSorrel.so");

using CheckFunction = bool (*)();
using GetPowerFunction = QVariantMap (*)(double);
using ZeroingFunction = QVariantMap (*)();

// F has to match the exported signature exactly, as nothing checks the cast. The library is loaded
// by the first resolve and stays loaded between calls.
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
    return entry<CheckFunction>("Check")();
}

QString getPower(double frequency = 1e7)
{
    return variantText(entry<GetPowerFunction>("GetPower")(frequency));
}

QString zeroing()
{
    return variantText(entry<ZeroingFunction>("Zeroing")());
}

QString failure(int code, const QString& text)
{
    return QStringLiteral("{CodeError: %1, StrError: '%2', dllError: false}").arg(code).arg(text);
}

// The resources the plug-in opened, in order.
QStringList opened()
{
    QStringList out;
    // Attempts count, not successes: a resource whose viOpen was made to fail is listed as well,
    // which selection() relies on.
    for (const FakeVisa::Event& e : FakeVisa::log())
        if (e.kind == QLatin1String("viOpen"))
            out.append(e.resource);
    return out;
}

// Whether a case has let the instrument library bind the simulated VISA library: it keeps
// what it has bound for the life of the process.
bool visaBound = false;

// How a case breaks the simulated sensor.
enum class Fault { None, NoResources, OpenFails, FreqWriteFails, FreqTimesOut, MeasFails, MeasReply, CalFails, IdnFails };

// Changes one thing in the scene already laid out by init() or the case, so it has to run after
// setResources(). The measReply argument matters for Fault::MeasReply alone.
void arrange(Fault fault, const QByteArray& measReply = QByteArray())
{
    switch (fault) {
    case Fault::None:
        break;
    case Fault::NoResources:
        FakeVisa::setResources({});
        break;
    case Fault::OpenFails:
        FakeVisa::failNext("viOpen");
        break;
    case Fault::FreqWriteFails:
        // The pattern ends in a wildcard because the frequency is part of the command.
        FakeVisa::failWrite(QStringLiteral("FREQ*"));
        break;
    case Fault::FreqTimesOut:
        // Here the command goes out and its reply is what fails, so the write still appears in the
        // record, unlike with FreqWriteFails.
        FakeVisa::failRead(QStringLiteral("FREQ*"), FakeVisa::TimeoutStatus);
        break;
    case Fault::MeasFails:
        FakeVisa::failRead(QStringLiteral("MEAS?"), FakeVisa::IoErrorStatus);
        break;
    case Fault::MeasReply:
        FakeVisa::reply(QStringLiteral("MEAS?"), measReply);
        break;
    case Fault::CalFails:
        FakeVisa::failRead(QStringLiteral("CAL?"), FakeVisa::TimeoutStatus);
        break;
    case Fault::IdnFails:
        FakeVisa::failRead(QStringLiteral("*IDN?"), FakeVisa::TimeoutStatus);
        break;
    }
}

} // namespace

// Lets Fault be a column type for addColumn and QFETCH. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

class tst_Sorrel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order of declaration, and this one has to stay first: once
    // init() has set visaBound for another case, it can only skip itself.
    void withoutVisaLibrary();
    void init();
    void cleanup();
    void measuresThroughTheSensorsCommands();
    void frequencyText_data();
    void frequencyText();
    void powerFromLevel();
    void zeroingSendsCal();
    void failures_data();
    void failures();
    void selection_data();
    void selection();
    void check_data();
    void check();
    void overlappingCalls();
};

// Runs first, while the process has bound no VISA library yet.
void tst_Sorrel::withoutVisaLibrary()
{
    if (visaBound)
        QSKIP("the simulated VISA library is bound already (this case runs only first)");
    // Failing to load the library gives the same answer as finding no instrument. The failed
    // attempt must not stick either, since the following cases bind the simulated library in this
    // same process.
    FakeVisa::install(QStringLiteral("/nonexistent/libvisa-missing.so"));
    QCOMPARE(getPower(), failure(-1, "No powermeters was founded."));
    QCOMPARE(zeroing(), failure(-1, "No powermeters was founded."));
    QCOMPARE(::check(), false);
}

void tst_Sorrel::init()
{
    // Installing the simulator here would defeat the case that needs it absent. The name is
    // wrapped in a QByteArray so that the text is compared and not two pointers.
    if (QByteArray(QTest::currentTestFunction()) == "withoutVisaLibrary")
        return;
    visaBound = true;
    FakeVisa::install();
    FakeVisa::reset();
    FakeVisa::setResources({Sensor});
    FakeVisa::reply(QStringLiteral("MEAS?"), "-20.00\n");
    FakeVisa::reply(QStringLiteral("CAL?"), "0\n");
}

void tst_Sorrel::cleanup()
{
    // Before the simulated library is bound there are no sessions to count.
    if (visaBound)
        QCOMPARE(FakeVisa::openSessions(), 0);
}

void tst_Sorrel::measuresThroughTheSensorsCommands()
{
    LogCapture log;
    QCOMPARE(getPower(1e7), QStringLiteral("{CodeError: 0, Power: 1.0000000000000001e-05d, StrError: '', dllError: false}"));
    QCOMPARE(entry<GetPowerFunction>("GetPower")(1e7).value(QStringLiteral("Power")).toDouble(), 1e-05);

    // Each pair is a command and the timeout in force when it was written. The *OPC? travels with
    // FREQ, and its reply comes when the sensor has finished the setting, so MEAS? is not sent too
    // early. GetPower has run twice by now, and mid(0, 2) keeps the writes of the first call.
    const QList<QPair<QByteArray, int>> expected{{"FREQ 1e+07\n *OPC?\n", 10000}, {"MEAS?\n", 100000}};
    QCOMPARE(FakeVisa::writtenWithTimeout(Sensor).mid(0, 2), expected);
    QVERIFY(log.messages(QtDebugMsg).contains(QStringLiteral("GetPower called")));
}

void tst_Sorrel::frequencyText_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QByteArray>("locale");
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // %g keeps six significant digits and drops trailing zeros, and the values probe that: 9e3
        // becomes 9000, 123456789 becomes 1.23457e+08, 2.4000004e9 becomes 2.4e+09, and 999999.5
        // rounds up to 1e+06.
        for (double f : {1e7, 2.4000004e9, 2.4e9, 123456789.0, 50e6, 9e3, 1.5e10, 26.5e9, 999999.5}) {
            QTest::addRow("%g Hz, %s", f, locale) << f << QByteArray(locale);
        }
    }
}

// The frequency goes out as C's %g writes it (python's '%g' as the outside reference), also
// where the decimal separator is a comma.
void tst_Sorrel::frequencyText()
{
    QFETCH(double, frequency);
    QFETCH(QByteArray, locale);
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no python3 on this machine");
    QProcess process;
    // Seventeen digits make python read back the very same double, so both sides format one value.
    process.start(python, {QStringLiteral("-c"), QStringLiteral("import sys; print('%g' % float(sys.argv[1]), end='')"),
                           QString::number(frequency, 'g', 17)});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray text = process.readAllStandardOutput();
    QVERIFY(!text.isEmpty());

    const QLocale before;
    // The name is copied into a QByteArray because a later setlocale call may overwrite the
    // returned string.
    const QByteArray numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (locale != "C") {
        if (!std::setlocale(LC_NUMERIC, locale.constData()))
            QSKIP("locale not installed");
        // C and Qt each keep a locale of their own, so both are switched to the decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    const QString answer = getPower(frequency);
    // Both locales are restored before the comparisons, since a failing QCOMPARE returns at once
    // and would leave the comma to later cases.
    std::setlocale(LC_NUMERIC, numeric.constData());
    QLocale::setDefault(before);

    QCOMPARE(answer, QStringLiteral("{CodeError: 0, Power: 1.0000000000000001e-05d, StrError: '', dllError: false}"));
    QCOMPARE(FakeVisa::written(Sensor).value(0), "FREQ " + text + "\n *OPC?\n");
}

// The reading in dBm becomes watts: python's 10**((L-30)/10) as the outside reference.
void tst_Sorrel::powerFromLevel()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no python3 on this machine");
    // The levels vary in form as well as in size: with and without a sign, in exponent notation
    // and with spaces around the number.
    const QStringList levels{"-20.00", "0", "+20.0", "-35.5", "-3.0103", "13.37", "-1.234E+01", " -7.5 "};
    QProcess process;
    QStringList arguments{QStringLiteral("-c"),
                          QStringLiteral("import sys\nfor a in sys.argv[1:]: print(repr(10**((float(a)-30)/10)))")};
    // Python takes everything after the -c script as arguments, so levels that begin with a minus
    // are not read as options.
    process.start(python, arguments + levels);
    QVERIFY(process.waitForFinished(60000));
    const QStringList expected = QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(expected.size(), levels.size());

    for (int i = 0; i < levels.size(); ++i) {
        FakeVisa::reply(QStringLiteral("MEAS?"), levels.at(i).toLatin1() + "\n");
        const QVariantMap answer = entry<GetPowerFunction>("GetPower")(1e9);
        QCOMPARE(answer.value(QStringLiteral("CodeError")), QVariant(0));
        const double power = answer.value(QStringLiteral("Power")).toDouble();
        const double reference = expected.at(i).toDouble();
        // The error is relative because the powers lie far apart: -35.5 dBm is about 2.8e-07 W and
        // +20 dBm is 0.1 W. A fixed tolerance that suits the larger would hide any error in the
        // smaller.
        QVERIFY2(std::abs(power - reference) / reference < 1e-6,
                 qPrintable(QStringLiteral("%1 dBm: %2 W, expected %3 W").arg(levels.at(i)).arg(power, 0, 'g', 17).arg(expected.at(i))));
    }
}

void tst_Sorrel::zeroingSendsCal()
{
    LogCapture log;
    QCOMPARE(zeroing(), QStringLiteral("{CodeError: 0, StrError: '', dllError: false}"));
    // The whole record is compared, so zeroing sends CAL? and nothing else, not even a frequency.
    const QList<QPair<QByteArray, int>> expected{{"CAL?\n", 100000}};
    QCOMPARE(FakeVisa::writtenWithTimeout(Sensor), expected);
    QVERIFY(log.messages(QtDebugMsg).contains(QStringLiteral("Zeroing called called")));
}

void tst_Sorrel::failures_data()
{
    QTest::addColumn<bool>("zeroingCall");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("resources");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<QByteArray>>("written");

    const QStringList sensor{Sensor};
    const QStringList otherProduct{"USB0::0x0957::0x2B18::MY0001::0::INSTR"};
    const QByteArray freq = "FREQ 1e+07\n *OPC?\n";
    const QString notFound = failure(-1, "No powermeters was founded.");
    const QString noMatch = failure(-5, "Required powermeter not found.");
    const QString notConnected = failure(-2, "Error connecting to powermeter.");
    const QString measuring = failure(-4, "Error measuring power.");

    // The codes tell three stages apart: -1 when no resource is listed, -5 when some are listed
    // but none matches, and -2 when the match cannot be opened. None of these rows writes a
    // command.
    QTest::newRow("GetPower, no resource") << false << Fault::NoResources << QByteArray() << sensor << notFound << QList<QByteArray>{};
    QTest::newRow("Zeroing, no resource") << true << Fault::NoResources << QByteArray() << sensor << notFound << QList<QByteArray>{};
    QTest::newRow("GetPower, other product") << false << Fault::None << QByteArray() << otherProduct << noMatch << QList<QByteArray>{};
    QTest::newRow("Zeroing, other product") << true << Fault::None << QByteArray() << otherProduct << noMatch << QList<QByteArray>{};
    QTest::newRow("GetPower, open fails") << false << Fault::OpenFails << QByteArray() << sensor << notConnected << QList<QByteArray>{};
    QTest::newRow("Zeroing, open fails") << true << Fault::OpenFails << QByteArray() << sensor << notConnected << QList<QByteArray>{};
    // Both FREQ rows answer -3 and never reach MEAS?. They differ in the record, which is empty
    // when the write itself fails and holds the command when only the reply is missing.
    QTest::newRow("FREQ write fails") << false << Fault::FreqWriteFails << QByteArray() << sensor
                                      << failure(-3, "Error setting frequency.") << QList<QByteArray>{};
    QTest::newRow("FREQ times out") << false << Fault::FreqTimesOut << QByteArray() << sensor
                                    << failure(-3, "Error setting frequency.") << QList<QByteArray>{freq};
    QTest::newRow("MEAS? fails") << false << Fault::MeasFails << QByteArray() << sensor << measuring
                                 << QList<QByteArray>{freq, "MEAS?\n"};
    QTest::newRow("MEAS? answers abc") << false << Fault::MeasReply << QByteArray("abc\n") << sensor << measuring
                                       << QList<QByteArray>{freq, "MEAS?\n"};
    QTest::newRow("MEAS? answers nothing") << false << Fault::MeasReply << QByteArray("\n") << sensor << measuring
                                           << QList<QByteArray>{freq, "MEAS?\n"};
    // Number parsers commonly accept nan and inf, so these two rows require that a reading is also
    // finite.
    QTest::newRow("MEAS? answers nan") << false << Fault::MeasReply << QByteArray("nan\n") << sensor << measuring
                                       << QList<QByteArray>{freq, "MEAS?\n"};
    QTest::newRow("MEAS? answers inf") << false << Fault::MeasReply << QByteArray("inf\n") << sensor << measuring
                                       << QList<QByteArray>{freq, "MEAS?\n"};
    // The reply has to be one number as a whole; taking the leading -20 would turn a malformed
    // answer into a plausible power.
    QTest::newRow("MEAS? answers two numbers") << false << Fault::MeasReply << QByteArray("-20,-21\n") << sensor
                                               << measuring << QList<QByteArray>{freq, "MEAS?\n"};
    QTest::newRow("CAL? fails") << true << Fault::CalFails << QByteArray() << sensor
                                << failure(-3, "Error perfoming calibraion and zeroing.") << QList<QByteArray>{"CAL?\n"};
}

void tst_Sorrel::failures()
{
    QFETCH(bool, zeroingCall);
    QFETCH(Fault, fault);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, resources);
    QFETCH(QString, expected);
    QFETCH(QList<QByteArray>, written);
    FakeVisa::setResources(resources);
    // Has to follow setResources(): the rows for NoResources carry the sensor in their resources
    // column, and arrange() then empties the list.
    arrange(fault, reply);

    QCOMPARE(zeroingCall ? zeroing() : getPower(1e7), expected);
    QCOMPARE(FakeVisa::written(), written);
}

void tst_Sorrel::selection_data()
{
    QTest::addColumn<QStringList>("resources");
    QTest::addColumn<bool>("firstOpenFails");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("opened");

    const QString ok = QStringLiteral("{CodeError: 0, Power: 1.0000000000000001e-05d, StrError: '', dllError: false}");
    const QString noMatch = failure(-5, "Required powermeter not found.");
    const QString gpib = QStringLiteral("GPIB0::13::INSTR");
    // Address 18 is passed over, and of the two remaining matches the one listed first is opened.
    // The next row swaps them and expects the sensor, so neither kind takes precedence.
    QTest::newRow("GPIB address 13 before the sensor") << QStringList{"GPIB0::18::INSTR", gpib, Sensor} << false << ok
                                                       << QStringList{gpib};
    QTest::newRow("sensor before GPIB address 13") << QStringList{Sensor, gpib} << false << ok << QStringList{Sensor};
    // The identifiers are compared as numbers: 2391 is 0x0957 and 32792 is 0x8018.
    QTest::newRow("decimal USB identifiers") << QStringList{"USB0::2391::32792::SIM9::INSTR"} << false << ok
                                             << QStringList{"USB0::2391::32792::SIM9::INSTR"};
    // (the search expression does not even list a serial port: another instrument makes it -5)
    QTest::newRow("serial port 13") << QStringList{"ASRL13::INSTR", "GPIB0::18::INSTR"} << false << noMatch << QStringList{};
    QTest::newRow("network address ending in 13") << QStringList{"TCPIP0::10.0.0.13::INSTR"} << false << noMatch
                                                  << QStringList{};
    // The digits 13 have to be the whole address field; finding them inside 113 is no match.
    QTest::newRow("GPIB address 113") << QStringList{"GPIB0::113::INSTR"} << false << noMatch << QStringList{};
    QTest::newRow("GPIB address 13, secondary 2") << QStringList{"GPIB0::13::2::INSTR"} << false << noMatch << QStringList{};
    // Vendor, product and serial number are told apart by position, so the right identifier in the
    // serial field does not make a match.
    QTest::newRow("other product, serial holds 0x8018") << QStringList{"USB0::0x0957::0x1234::0x8018::0::INSTR"}
                                                        << false << noMatch << QStringList{};
    QTest::newRow("other vendor, serial holds 0x0957 and 0x8018")
        << QStringList{"USB0::0x2A8D::0x8018::0x0957::0::INSTR"} << false << noMatch << QStringList{};
    QTest::newRow("serial ends in 13") << QStringList{"USB0::0x2A8D::0x1234::MY13::INSTR"} << false << noMatch
                                       << QStringList{};
    QTest::newRow("two sensors: the first") << QStringList{Sensor, SecondSensor} << false << ok << QStringList{Sensor};
    // The second sensor would open, since just one viOpen fails, but the plug-in does not move on
    // to it: the answer is -2 with one attempt recorded.
    QTest::newRow("two sensors, the first cannot be opened")
        << QStringList{Sensor, SecondSensor} << true << failure(-2, "Error connecting to powermeter.") << QStringList{Sensor};
}

void tst_Sorrel::selection()
{
    QFETCH(QStringList, resources);
    QFETCH(bool, firstOpenFails);
    QFETCH(QString, expected);
    QFETCH(QStringList, opened);
    FakeVisa::setResources(resources);
    if (firstOpenFails)
        FakeVisa::failNext("viOpen");

    // Ordinary rows leave after one pass. Where the open fails, the scene is built afresh and the
    // call repeated, to show that the outcome is the same each time.
    for (int call = 0; call < 2; ++call) {
        QCOMPARE(getPower(), expected);
        // The qualifier reaches the helper function, which the fetched column of the same name
        // hides.
        QCOMPARE(::opened(), opened);
        if (!firstOpenFails)
            break;
        FakeVisa::reset();
        FakeVisa::setResources(resources);
        FakeVisa::failNext("viOpen");
    }
}

void tst_Sorrel::check_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("resources");
    QTest::addColumn<bool>("expected");
    QTest::newRow("responsive sensor") << Fault::None << QStringList{Sensor} << true;
    QTest::newRow("no resource") << Fault::NoResources << QStringList{Sensor} << false;
    QTest::newRow("no sensor among the resources") << Fault::None << QStringList{"GPIB0::18::INSTR"} << false;
    QTest::newRow("connection fails") << Fault::OpenFails << QStringList{Sensor} << false;
    QTest::newRow("*IDN? fails") << Fault::IdnFails << QStringList{Sensor} << false;
}

void tst_Sorrel::check()
{
    QFETCH(Fault, fault);
    QFETCH(QStringList, resources);
    QFETCH(bool, expected);
    for (int call = 0; call < 2; ++call) {
        // Repeated in each pass because the reset at the end of the loop clears the scene.
        FakeVisa::setResources(resources);
        arrange(fault);
        LogCapture log;
        QCOMPARE(::check(), expected);
        QCOMPARE(FakeVisa::openSessions(), 0);
        // These steps are expected in every row, including those without a sensor. Their presence
        // is checked, not their order.
        const QStringList steps{"Check called", "controller created", "controller inited", "searching devs",
                                "receiving devs"};
        const QStringList lines = log.messages(QtDebugMsg);
        for (const QString& step : steps)
            QVERIFY2(lines.contains(step), qPrintable(step));
        if (expected)
            QVERIFY(FakeVisa::written(Sensor).contains("*IDN?\n"));
        FakeVisa::reset();
    }
}

// Pages measure on threads of their own: two calls at once must not disturb each other.
void tst_Sorrel::overlappingCalls()
{
    FakeVisa::setResources({Sensor, SecondSensor});
    FakeVisa::reply(QStringLiteral("MEAS?"), "-20.00\n", 200);
    QString answers[2];
    QThread* threads[2];
    // Each thread writes its own element, and the array is read after both have ended, so no lock
    // is needed. The index is captured by value because it changes with the loop. The frequencies
    // are 1e7 and 2e7.
    for (int i = 0; i < 2; ++i)
        threads[i] = QThread::create([&answers, i] { answers[i] = getPower(1e7 * (i + 1)); });
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // A QThread must not be deleted while it runs, so each is waited for first.
        QVERIFY(thread->wait(60000));
        delete thread;
    }
    for (const QString& answer : answers)
        QCOMPARE(answer, QStringLiteral("{CodeError: 0, Power: 1.0000000000000001e-05d, StrError: '', dllError: false}"));
    // Both calls have to settle on the first listed sensor, even while the other call is using it.
    QCOMPARE(FakeVisa::written(Sensor).count("MEAS?\n"), 2);
}

// The cases need no GUI. Including the moc output is required since the Q_OBJECT class is defined
// here and not in a header.
QTEST_GUILESS_MAIN(tst_Sorrel)
#include "tst_Sorrel.moc"
