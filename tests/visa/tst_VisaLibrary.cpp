/*
 * Checks how VisaLibrary finds the VISA functions at run time and what the VISA calls return while
 * it cannot. The cases share one process-wide binding and build on each other: each leaves some
 * entries bound, and the next relies on the others being still unbound. The fake offers a missing
 * library, one without viClose and a complete one, and addresses are compared to see which library
 * an entry came from. The last case compares constants with those of pyvisa and needs no binding.
 */
#include "FakeVisa.h"
#include "OutsideTool.h"
#include "VisaInterface.h"
#include "VisaLibrary.h"

#include <QLibrary>
#include <QProcess>
#include <QSignalSpy>
#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

// Function pointers are turned into integers so that QCOMPARE can compare them and print both
// values on a mismatch.
static quintptr address(QFunctionPointer f)
{
    return reinterpret_cast<quintptr>(f);
}

// The binding is process-wide and binds each entry once, so the cases run in order:
// no library, then a library without viClose, then the complete library offered too late.
class tst_VisaLibrary : public QObject
{
    Q_OBJECT
private slots:
    void withoutLibraryEveryEntryFails();
    void libraryWithoutOneFunctionFailsOnlyThatEntry();
    void loadedLibraryIsKept();
    void concurrentFirstCallsBindOneFunction();
    void boundEntryTakesNoLock();
    void constantsAgreeWithPyvisa();
};

void tst_VisaLibrary::withoutLibraryEveryEntryFails()
{
    FakeVisa::install(QStringLiteral("/nonexistent/libvisa-missing.so"));
    ViSession session = 0;
    ViFindList list = 0;
    ViUInt32 count = 0;
    char descriptor[Visa::DescriptorSize] = {};
    unsigned char buffer[16] = {};
    const ViStatus statuses[] = {
        viOpenDefaultRM(&session),
        viFindRsrc(1, "?*", &list, &count, descriptor),
        viFindNext(list, descriptor),
        viOpen(1, "GPIB0::18::INSTR", 0, 0, &session),
        viClose(1),
        viSetAttribute(1, Visa::TimeoutAttribute, 1000),
        viRead(1, buffer, sizeof buffer, &count),
        viWrite(1, buffer, 1, &count),
        viPrintf(1, "*IDN?\n"),
        viScanf(1, "%t"),
        viQueryf(1, "*IDN?\n", "%t"),
    };
    // The status is written out as a number, so a change to the constant in the library would show
    // here. All eleven entries have to return it instead of calling through a null pointer.
    for (ViStatus status : statuses)
        QCOMPARE(status, ViStatus(-1073807191));
    // A call that finds no function leaves its output arguments alone.
    QCOMPARE(count, ViUInt32(0));

    VisaInterface visa(1);
    QSignalSpy log(&visa, &VisaInterface::logging);
    QTest::ignoreMessage(QtWarningMsg,
                         "VisaInterface::connecting::VISA: Connection error with GPIB0::18::INSTR. Status:-1073807191");
    QVERIFY(!visa.connecting(QStringLiteral("GPIB0::18::INSTR")));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("VISA: Connection error with GPIB0::18::INSTR. Status:-1073807191"));
    QVERIFY(visa.isError());
}

void tst_VisaLibrary::libraryWithoutOneFunctionFailsOnlyThatEntry()
{
    // An entry that failed is bound again on its next call, so the library now found is used.
    FakeVisa::install(FakeVisa::libraryWithoutClosePath());
    ViSession rm = 0;
    QCOMPARE(viOpenDefaultRM(&rm), ViStatus(0));
    ViSession session = 0;
    QCOMPARE(viOpen(rm, "GPIB0::5::INSTR", 0, 0, &session), ViStatus(0));
    // Only the entry without a function fails; the open before it and the print after it use the
    // same library and succeed.
    QCOMPARE(viClose(session), Visa::UnresolvedStatus);
    QCOMPARE(viPrintf(session, "*IDN?\n"), ViStatus(0));
}

void tst_VisaLibrary::loadedLibraryIsKept()
{
    FakeVisa::install(FakeVisa::libraryPath());
    // The complete library has viClose, but the one already loaded stays in use for entries that
    // are still unbound too.
    QCOMPARE(viClose(1), Visa::UnresolvedStatus);
    // An entry bound for the first time now comes from the library loaded before.
    QVERIFY(VisaLibrary::function(VisaLibrary::SetAttribute));
    // Resolving the name again in the same file gives the address in the copy already loaded, so
    // equal addresses mean the same library.
    QCOMPARE(address(VisaLibrary::function(VisaLibrary::SetAttribute)),
             address(QLibrary::resolve(FakeVisa::libraryWithoutClosePath(), "viSetAttribute")));
}

void tst_VisaLibrary::concurrentFirstCallsBindOneFunction()
{
    // These six have not been bound by an earlier case: the calls before any library was there all
    // failed, and the later cases used other entries. A case added above that binds one of them
    // would take away its first call.
    const VisaLibrary::Entry entries[] = {VisaLibrary::FindRsrc, VisaLibrary::FindNext, VisaLibrary::Read,
                                          VisaLibrary::Write, VisaLibrary::Scanf, VisaLibrary::Queryf};
    // Plain threads: their start and join are visible to ThreadSanitizer.
    std::atomic<int> ready{0};
    QFunctionPointer seen[2][6] = {};
    auto caller = [&](int t) {
        // Each thread reports in and then spins until both have, so their first calls overlap as
        // closely as possible.
        ++ready;
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 6; ++i)
            seen[t][i] = VisaLibrary::function(entries[i]);
    };
    std::thread a(caller, 0), b(caller, 1);
    a.join();
    b.join();
    // The names have to stay in the order of the entries above, since both are used with the same
    // index.
    const char *names[] = {"viFindRsrc", "viFindNext", "viRead", "viWrite", "viScanf", "viQueryf"};
    for (int i = 0; i < 6; ++i) {
        QVERIFY(seen[0][i]);
        QCOMPARE(address(seen[0][i]), address(seen[1][i]));
        QCOMPARE(address(seen[0][i]), address(QLibrary::resolve(FakeVisa::libraryWithoutClosePath(), names[i])));
    }
}

void tst_VisaLibrary::boundEntryTakesNoLock()
{
    // The entry has to be bound before the lock is taken, because a first call would need that
    // lock.
    QVERIFY(VisaLibrary::function(VisaLibrary::SetAttribute));
    std::atomic<ViStatus> status{-1};
    std::atomic<bool> returned{false};
    // Declared outside the block so that it can be joined once the lock is free. Joining while the
    // lock is held could hang if the call were waiting for it.
    std::thread caller;
    {
        std::lock_guard<std::mutex> binding(VisaLibrary::bindLock());
        caller = std::thread([&] {
            status = viSetAttribute(1, Visa::TimeoutAttribute, 500);
            returned = true;
        });
        // The wait ends after five seconds at the latest, so the lock is given up even if the call
        // has not returned.
        QDeadlineTimer deadline(5000);
        while (!returned && !deadline.hasExpired())
            QThread::msleep(5);
    }
    caller.join();
    QVERIFY2(returned, "a bound entry waited for the binding lock");
    QCOMPARE(status.load(), ViStatus(0));
}

// The VISA values this library writes by hand, against an independent copy.
void tst_VisaLibrary::constantsAgreeWithPyvisa()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import pyvisa.constants as c; print(c.VI_ATTR_TERMCHAR, "
                                                       "c.VI_ATTR_TMO_VALUE, int(c.StatusCode.success_max_count_read), "
                                                       "c.VI_FIND_BUFLEN)")});
    // A missing interpreter, a failed import or a run over 30 seconds skips the case instead of
    // failing it.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("Debian's python3-pyvisa is not installed (scripts/bootstrap installs it)");
    // simplified() drops the line end after the last value, so the split gives exactly four texts,
    // in the order the script prints them.
    const QStringList values = QString::fromLatin1(python.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    QCOMPARE(values, (QStringList{QString::number(Visa::TermCharAttribute), QString::number(Visa::TimeoutAttribute),
                                  QString::number(Visa::SuccessMaxCount), QString::number(Visa::DescriptorSize)}));
}

QTEST_GUILESS_MAIN(tst_VisaLibrary)
#include "tst_VisaLibrary.moc"
