/*
 * Checks how a command line is split into commands, how headers find their table entry, how
 * arguments are parsed and how numbers are read and written. The matching and splitting tests
 * build a fresh table for each row, whose handlers leave their name and suffixes in a buffer owned
 * by the test, while the callback passed to execute() records header, argument and error code.
 * Argument parsing works on a bare SimCall without a table, and number text goes straight to
 * SimFormat. Rows share no objects, but the number test changes the numeric locale, which belongs
 * to the whole process.
 */
#include "SimCommandTable.h"
#include "SimFormat.h"

#include <QtTest>

class tst_SimCommandTable : public QObject
{
    Q_OBJECT
private slots:
    void headerMatching_data();
    void headerMatching();
    void lineSplitting_data();
    void lineSplitting();
    void argumentErrors_data();
    void argumentErrors();
    void numberText_data();
    void numberText();
};

namespace {
// A table with the shapes the simulator uses: numbered nodes, optional nodes, a literal
// node with digits, common commands and a path command.
SimCommandTable sampleTable(QByteArray *hit)
{
    // The handlers keep the pointer `hit`, so the caller's buffer must outlive the table; both
    // tests declare it first for that reason.
    SimCommandTable t;
    auto mark = [hit](const char *name) { return [hit, name](SimCall &c) {
        *hit = name;
        // Suffixes are appended in header order, and one that was left out shows up as 1:
        // "CALC1:PAR1:COUN" gives "count 1 1" and "sens:freq:star" gives "start 1".
        for (int s : c.suffixes)
            *hit += ' ' + QByteArray::number(s);
    }; };
    t.add("SENSe#:FREQuency:STARt", mark("start"), SimCommandTable::TakesArgument);
    // The set and query forms are separate entries with separate flags, so a header registered in
    // one form does not match in the other.
    t.add("SENSe#:FREQuency:STARt?", mark("start?"));
    // The bracketed node lets one entry serve both COEF? and COEF:DATA?. It is a query that still
    // needs TakesArgument, since an entry without the flag refuses an argument with -108.
    t.add("SENSe#:CORRection:COEFficient[:DATA]?", mark("coef?"), SimCommandTable::TakesArgument);
    // Without a # the final 1 is part of the node's name: it is not reported as a suffix, and
    // SOLT12 does not match.
    t.add("SENSe#:CORRection:COLLect:METHod:SOLT1", mark("solt1"), SimCommandTable::TakesArgument);
    t.add("SENSe#:CORRection:TYPE#?", mark("type?"));
    t.add("CALCulate#:PARameter#:COUNt", mark("count"), SimCommandTable::TakesArgument);
    t.add("TRIGger[:SEQuence]:SINGle", mark("single"), SimCommandTable::TakesArgument);
    t.add("*IDN?", mark("idn"));
    // RestOfLine hands over everything up to the end of the line, so a semicolon in a path does
    // not start a new command.
    t.add("MMEMory:LOAD", mark("load"), SimCommandTable::RestOfLine);
    return t;
}
} // namespace

void tst_SimCommandTable::headerMatching_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("expected");   // handler name and suffixes; empty: no match

    QTest::newRow("long") << QByteArray("SENSe1:FREQuency:STARt") << QByteArray("start 1");
    QTest::newRow("short") << QByteArray("SENS1:FREQ:STAR") << QByteArray("start 1");
    QTest::newRow("lower, suffix left out") << QByteArray("sens:freq:star") << QByteArray("start 1");
    QTest::newRow("suffix 2") << QByteArray("sense2:frequency:start") << QByteArray("start 2");
    QTest::newRow("leading colon") << QByteArray(":SENS:FREQ:STAR") << QByteArray("start 1");
    QTest::newRow("query form") << QByteArray("SENS:FREQ:STAR?") << QByteArray("start? 1");
    QTest::newRow("optional node given") << QByteArray("SENS1:CORR:COEF:DATA?") << QByteArray("coef? 1");
    QTest::newRow("optional node left out") << QByteArray("SENSe1:CORRection:COEFficient?") << QByteArray("coef? 1");
    QTest::newRow("optional first node") << QByteArray("TRIG:SING") << QByteArray("single");
    QTest::newRow("optional node long") << QByteArray("TRIGger:SEQuence:SINGle") << QByteArray("single");
    QTest::newRow("literal digits") << QByteArray("SENS1:CORR:COLL:METH:SOLT1") << QByteArray("solt1 1");
    QTest::newRow("any type suffix") << QByteArray("SENS1:CORR:TYPE3?") << QByteArray("type? 1 3");
    QTest::newRow("two suffixes") << QByteArray("CALC1:PAR1:COUN") << QByteArray("count 1 1");
    QTest::newRow("common") << QByteArray("*idn?") << QByteArray("idn");

    // A node matches in its short or its full form and in nothing between: FREQU is longer than
    // FREQ but is not FREQuency.
    QTest::newRow("partial form") << QByteArray("SENS:FREQU:STAR") << QByteArray();
    QTest::newRow("query of a set-only command") << QByteArray("SENS:CORR:COLL:METH:SOLT1?") << QByteArray();
    QTest::newRow("set form of a query") << QByteArray("*IDN") << QByteArray();
    QTest::newRow("suffix where none is taken") << QByteArray("SENS:CORR:COLL:METH:SOLT12") << QByteArray();
    QTest::newRow("missing node") << QByteArray("SENS:STAR") << QByteArray();
    QTest::newRow("extra node") << QByteArray("SENS:FREQ:STAR:STAR") << QByteArray();
    QTest::newRow("empty node") << QByteArray("SENS::FREQ:STAR") << QByteArray();
    QTest::newRow("overlong node") << QByteArray("SENS:") + QByteArray(5000, 'F') << QByteArray();
}

void tst_SimCommandTable::headerMatching()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, expected);
    QByteArray hit;
    const SimCommandTable table = sampleTable(&hit);
    // The callback does nothing here because the handlers give the result; when no handler runs,
    // `hit` stays empty, which is what the rows without a match expect.
    table.execute(header, [](SimCall &, const SimCommandTable::Entry *) {});
    QCOMPARE(hit, expected);
}

void tst_SimCommandTable::lineSplitting_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<QByteArray>>("calls");   // "<header>|<argument>|<error code>"

    QTest::newRow("two blanks before the argument")
        << QByteArray("SENS1:FREQ:STAR  1e6") << QList<QByteArray>{"SENS1:FREQ:STAR|1e6|0"};
    QTest::newRow("commands and a query")
        << QByteArray("SENS:FREQ:STAR 5;*IDN?; TRIG:SING ON")
        << QList<QByteArray>{"SENS:FREQ:STAR|5|0", "*IDN?||0", "TRIG:SING|ON|0"};
    QTest::newRow("path keeps blanks and semicolons")
        << QByteArray("MMEM:LOAD /data/my states/a;b.sta ")
        << QList<QByteArray>{"MMEM:LOAD|/data/my states/a;b.sta|0"};
    // An unknown header does not end the line: its argument is still split off, -113 is set and
    // the query after the semicolon runs normally.
    QTest::newRow("unknown header") << QByteArray("FOO:BAR 1;*IDN?")
                                    << QList<QByteArray>{"FOO:BAR|1|-113", "*IDN?||0"};
    QTest::newRow("argument not allowed") << QByteArray("*IDN? 1") << QList<QByteArray>{"*IDN?|1|-108"};
    // The blank pieces around the semicolons are dropped before the callback, so four pieces give
    // one call.
    QTest::newRow("empty commands skipped") << QByteArray(" ;; *IDN? ;") << QList<QByteArray>{"*IDN?||0"};
}

void tst_SimCommandTable::lineSplitting()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<QByteArray>, calls);
    QByteArray hit;
    const SimCommandTable table = sampleTable(&hit);
    QList<QByteArray> seen;
    // The callback is also called for commands that matched no entry, with the error code already
    // set, so refused commands appear in the list in line order.
    table.execute(line, [&](SimCall &c, const SimCommandTable::Entry *) {
        seen.append(c.header + '|' + c.argument + '|' + QByteArray::number(c.errorCode));
    });
    QCOMPARE(seen, calls);
}

void tst_SimCommandTable::argumentErrors_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<int>("error");   // of integer(0, 1, 4) then choice(1)

    QTest::newRow("good") << QByteArray("2, mlin") << 0;
    // An integer may be written in any number form as long as its value is whole: 2e0 passes,
    // while 2.5 gives the same -104 as plain text.
    QTest::newRow("float form of an integer") << QByteArray("2e0,MLINear") << 0;
    QTest::newRow("missing") << QByteArray("") << -109;
    QTest::newRow("not a number") << QByteArray("two,MLIN") << -104;
    QTest::newRow("fraction") << QByteArray("2.5,MLIN") << -104;
    QTest::newRow("out of range") << QByteArray("5,MLIN") << -222;
    QTest::newRow("bad choice") << QByteArray("2,MLI") << -224;
    QTest::newRow("missing choice") << QByteArray("2") << -109;
}

void tst_SimCommandTable::argumentErrors()
{
    QFETCH(QByteArray, argument);
    QFETCH(int, error);
    SimCall call;
    call.argument = argument;
    qint64 n = 0;
    int choice = -1;
    // The && stops at the first failure, so errorCode belongs to the first bad argument; in
    // "5,MLIN" the choice is never looked at.
    const bool ok = call.integer(0, 1, 4, &n) && call.choice(1, {"MLOGarithmic", "MLINear"}, &choice);
    QCOMPARE(call.errorCode, error);
    QCOMPARE(ok, error == 0);
    if (ok) {
        QCOMPARE(n, qint64(2));
        // The result is the index in the list, so both MLIN and MLINear give 1, in upper or lower
        // case.
        QCOMPARE(choice, 1);
    }
}

void tst_SimCommandTable::numberText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("exact");   // SimFormat::exact of the value

    QTest::newRow("whole hertz") << QByteArray("8500000000") << true << 8.5e9 << QByteArray("8500000000");
    QTest::newRow("exponent") << QByteArray("10e3") << true << 10e3 << QByteArray("10000");
    // Small values switch to an exponent of at least two digits, while 8500000000 stays written
    // out in full.
    QTest::newRow("small exponent") << QByteArray("500e-9") << true << 500e-9 << QByteArray("5e-07");
    QTest::newRow("fraction") << QByteArray("1333333.3333333333") << true << 1333333.3333333333 << QByteArray("1333333.3333333333");
    QTest::newRow("signs") << QByteArray("+2") << true << 2.0 << QByteArray("2");
    QTest::newRow("negative") << QByteArray("-1.5") << true << -1.5 << QByteArray("-1.5");
    QTest::newRow("tiny") << QByteArray("1e-300") << true << 1e-300 << QByteArray("1e-300");
    QTest::newRow("empty") << QByteArray("") << false << 0.0 << QByteArray();
    QTest::newRow("comma decimal") << QByteArray("1,5") << false << 0.0 << QByteArray();
    QTest::newRow("trailing text") << QByteArray("5Hz") << false << 0.0 << QByteArray();
    QTest::newRow("two signs") << QByteArray("+-5") << false << 0.0 << QByteArray();
    QTest::newRow("infinity") << QByteArray("inf") << false << 0.0 << QByteArray();
    QTest::newRow("nan") << QByteArray("nan") << false << 0.0 << QByteArray();
}

// Needs the de_DE.UTF-8 locale on the machine: setlocale() returns null without it and the row
// fails.
void tst_SimCommandTable::numberText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    QFETCH(QByteArray, exact);
    // The process locale must not matter: a comma locale is the usual trap.
    QVERIFY(setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    double parsed = 0;
    QCOMPARE(SimFormat::parseNumber(text, &parsed), valid);
    if (valid) {
        QCOMPARE(parsed, value);
        QCOMPARE(SimFormat::exact(parsed), exact);
        QByteArray scientific;
        // The text is appended to the buffer with nine decimals, so -0.0123456789012 keeps ten
        // significant digits.
        SimFormat::appendScientific(scientific, -0.0123456789012);
        QCOMPARE(scientific, QByteArray("-1.234567890e-02"));
    }
    // Puts the C locale back so that the comma locale does not reach the next row.
    setlocale(LC_NUMERIC, "C");
}

// No application object is created, as nothing here needs an event loop. The moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(tst_SimCommandTable)
#include "tst_SimCommandTable.moc"
