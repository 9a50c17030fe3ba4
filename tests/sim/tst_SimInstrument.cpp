/*
 * Sends command lines to a simulated analyzer in the same process and checks its replies, queued
 * errors and sweep data. Each test or data row builds its own SimInstrument, so nothing carries
 * over except two files that are created once before the tests. The usual path is to set state
 * with run(), check the error queue and then read the state back, because a refused command in a
 * set-up list would otherwise go unnoticed. Tests that compare sweep data first put the analyzer
 * on hold, since a free-running sweep brings new noise. Waiting times are checked through the
 * ready time attached to a reply, without sleeping.
 */
#include "SimInstrumentTest.h"

#include <QtTest>

#include <cmath>

// The analyzer's command set and state model, driven line by line without a socket.
class tst_SimInstrument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readBack_data();
    void readBack();
    void badInputLeavesStateAlone_data();
    void badInputLeavesStateAlone();
    void traceDataByNumber();
    void errorQueue();
    void frequencyList_data();
    void frequencyList();
    void traceFormats_data();
    void traceFormats();
    void markerStatistics_data();
    void markerStatistics();
    void noDataBeforeSweep();
    void sweepDuration();
    void sameSeedSameData();

private:
    // Deletes the directory and both files when the test object is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_stateFile;   // a file name with blanks in it
    QByteArray m_kitFile;
};

// Qt Test calls this once before the other slots. The files stay empty because the load commands
// tested here succeed as long as the file exists; a path that does not exist gives -256.
void tst_SimInstrument::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The commands are bytes, so the path is kept in the encoded form that is sent and is decoded
    // again only to create the file.
    m_stateFile = QFile::encodeName(m_dir.filePath(QStringLiteral("my state.sta")));
    m_kitFile = QFile::encodeName(m_dir.filePath(QStringLiteral("kit 85033.calkit")));
    for (const QByteArray &name : {m_stateFile, m_kitFile}) {
        QFile f(QFile::decodeName(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

// A row holds set-up commands, one line of queries and the replies joined with '|'. Many rows set
// one spelling and query with another, which proves that long, short and lower-case forms reach
// the same setting. %STATE% and %KIT% are replaced with the real paths in readBack().
void tst_SimInstrument::readBack_data()
{
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QByteArray>("queryText");
    QTest::addColumn<QByteArray>("expected");

    auto row = [](const char *name, QList<QByteArray> commands, QByteArray q, QByteArray expected) {
        QTest::newRow(name) << commands << q << expected;
    };
    row("identity", {}, "*idn?", "Simulated VNA,ZN1103,21000001,23.1.0");
    row("system correction, long", {"SYSTem:CORRection:STATe 0"}, "syst:corr:stat?", "0");
    row("system correction, short", {"SYST:CORR:STAT OFF", "syst:corr:stat ON"}, "SYSTem:CORRection:STATe?", "1");
    // Four settings are moved off their defaults first, so that a preset that skipped one of them
    // would show in the five replies.
    row("preset restores the defaults",
        {"SENS:SWE:TYPE SEGM", "CALC:PAR:COUN 3", "SYST:CORR:STAT 0", "TRIG:SOUR BUS", "SYSTem:PRESet"},
        "SENS:SWE:TYPE?;CALC:PAR:COUN?;SYST:CORR:STAT?;TRIG:SOUR?;INIT:CONT?", "LIN|1|1|INT|1");
    row("sweep type, long", {"SENSe1:SWEep:TYPE SEGMent"}, "sens:swe:type?", "SEGM");
    row("sweep type, short", {"sens:swe:type segm", "SENS1:SWE:TYPE LINear"}, "SENSe1:SWEep:TYPE?", "LIN");
    // Numbers come back written out, 1e6 as 1000000. The seventh value is the segment count; each
    // record has start, stop and points, followed here by bandwidth and power because the third
    // and fourth values are 1.
    row("segment table", {twoSegments}, "SENS1:SEGM:DATA?",
        "5,0,1,1,0,0,2,1000000,2000000,3,1000,0,2000000000,3000000000,2,100,-10");
    row("segment table without channel suffix", {"SENSe:SEGMent:DATA 5,0,0,0,0,0,1,1e6,1e6,1"}, "sens:segm:data?",
        "5,0,0,0,0,0,1,1000000,1000000,1");
    row("trace count", {"CALCulate1:PARameter:COUNt 4"}, "calc:par:coun?", "4");
    row("source power", {"SOURce1:POWer:LEVel:IMMediate:AMPLitude -12.5"}, "sour:pow?", "-12.5");
    row("trace math", {"CALC1:SEL:MATH:FUNC DIV"}, "CALCulate1:SELected:MATH:FUNCtion?", "DIV");
    row("memory trace shown", {"DISPlay:WINDow:TRACe1:MEMory:STATe 1"}, "disp:wind:trac1:mem?", "1");
    // The trace suffix is accepted but has no effect on the count, which covers all traces: 4
    // becomes 1.
    row("trace count with a trace suffix", {"CALC:PAR:COUN 4", "CALCulate1:PARameter1:COUNt 1"}, "CALC1:PAR:COUN?", "1");
    row("trace definition", {"CALC1:PAR:COUN 4", "CALCulate1:PARameter3:DEFine S22"}, "calc:par3:def?", "S22");
    // With a two-digit port the dot separates the two port numbers, so S12.3 means ports 12 and 3.
    // This row is why readBack() needs a 12-port instrument.
    row("trace definition, two-digit port", {"calc1:par1:def s12.3"}, "CALC:PAR1:DEF?", "S12.3");
    row("select and format", {"CALC:PAR:COUN 2", "CALCulate1:PARameter2:SELect", "CALCulate1:SELected:FORMat PHAse"},
        "CALC1:SEL:FORM?", "PHAS");
    // SELect decides which trace the CALC:SEL commands act on. The format is set on trace 2, so
    // trace 1 still reads MLOG once it is selected.
    row("format stays with its trace",
        {"CALC:PAR:COUN 2", "CALC:PAR2:SEL", "CALC:SEL:FORM SCOMplex", "CALCulate1:PARameter1:SELect"},
        "calc:sel:form?", "MLOG");
    row("format smith", {"calc1:sel:form smit"}, "CALC:SEL:FORM?", "SMIT");
    row("format linear", {"CALCulate1:SELected:FORMat MLINear"}, "CALC:SEL:FORM?", "MLIN");
    row("format linear, short", {"CALC1:SEL:FORM MLIN"}, "CALC:SEL:FORM?", "MLIN");
    row("split", {"DISPlay:WINDow:SPLit 2"}, "disp:wind:spl?", "2");
    row("continuous sweep", {"INIT:CONT OFF", "INITiate:CONTinuous 1"}, "INIT:CONT?", "1");
    row("continuous sweep off", {"INITiate:CONTinuous ON", "init:cont 0"}, "INITiate1:CONTinuous?", "0");
    row("trigger source, long", {"TRIGger:SEQuence:SOURce BUS"}, "trig:sour?", "BUS");
    row("trigger source, short", {"TRIG:SOUR BUS", "trig:sour int"}, "TRIGger:SEQuence:SOURce?", "INT");
    // Choosing a method only starts a collection; SIM:CAL:COMP finishes it. TYPE then reports the
    // ports in the order given, here 2,1.
    row("two-port collection", {"SENSe1:CORRection:COLLect:METHod:SOLT2 2,1", "SIM:CAL:COMP"},
        "SENSe1:CORRection:TYPE1?", "SOLT2,2,1");
    row("two-port collection, blank after comma", {"sens:corr:coll:meth:solt2 1, 2", "SIM:CAL:COMP"},
        "SENS1:CORR:TYPE1?", "SOLT2,1,2");
    // This form has no port argument and falls back to port 1.
    row("one-port method on port 1", {"SENSe1:CORRection:COLLect:METHod SOLT1", "SIM:CAL:COMP"}, "sens:corr:type1?", "SOLT1,1");
    row("one-port collection on a port", {"SENS1:CORR:COLL:METH:SOLT1 2", "SIM:CAL:COMP"}, "SENS:CORR:TYPE?", "SOLT1,2");
    row("correction on after a calibration", {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP"}, "SENSe1:CORRection:STATe?", "1");
    row("correction off keeps the calibration",
        {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP", "SENSe1:CORRection:STATe 0"},
        "SENS1:CORR:STAT?;SENS1:CORR:TYPE1?", "0|SOLT1,1");
    row("clear deletes the calibration",
        {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP", "SENSe1:CORRection:CLEar"},
        "SENS1:CORR:STAT?;SENS1:CORR:TYPE1?", "0|NONE");
    // Starting a collection switches the correction off at once, but the old calibration stays
    // until the new one is finished, so TYPE still names port 1 and not port 2.
    row("a new collection switches the correction off until it is finished",
        {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP", "SENS1:CORR:COLL:METH:SOLT1 2"},
        "SENS1:CORR:STAT?;SENS1:CORR:TYPE1?", "0|SOLT1,1");
    row("kit selection", {"SENS1:CORR:COLL:CKIT 5"}, "SENSe1:CORRection:COLLect:CKIT?", "5");
    row("marker count", {"CALCulate1:SELected:MARKer:COUNt 14"}, "calc:sel:mark:coun?", "14");
    // Setting the position of marker 3 raises the count from 1 to 3, so a client may place a
    // marker without setting the count first.
    row("a marker beyond the count switches the markers up to it on",
        {"CALC1:SEL:MARK:COUN 1", "CALCulate1:SELected:MARKer3:X 1.5e9"}, "CALC:SEL:MARK:COUN?;CALC:SEL:MARK3:X?", "3|1500000000");
    row("markers stay with their trace", {"CALC:PAR:COUN 2", "CALC:SEL:MARK:COUN 4", "CALC:PAR2:SEL"},
        "CALC:SEL:MARK:COUN?", "0");
    row("statistics and domain", {"CALCulate1:SELected:MSTatistics:STATe 1", "CALCulate1:SELected:MSTatistics:DOMain:STATe ON",
        "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 3", "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP 4"},
        "CALC:SEL:MST?;CALC:SEL:MST:DOM?;CALC:SEL:MST:DOM:MARK:STAR?;CALC:SEL:MST:DOM:MARK:STOP?", "1|1|3|4");
    // Shows both number styles, 500e-9 as 5e-07 and 1.5e-6 as 0.0000015. The last query proves
    // that the scale belongs to one trace: trace 1 keeps its 10.
    row("trace scale", {"CALC:PAR:COUN 2", "DISPlay:WINDow1:TRACe2:Y:SCALe:PDIVision 500e-9",
        "DISPlay:WINDow1:TRACe2:Y:SCALe:RLEVel 1.5e-6", "DISP:WIND:TRAC2:Y:RPOS 5"},
        "DISP:WIND:TRAC2:Y:PDIV?;DISP:WIND:TRAC2:Y:RLEV?;DISP:WIND:TRAC2:Y:RPOS?;DISP:WIND:TRAC1:Y:PDIV?",
        "5e-07|0.0000015|5|10");
    row("output switch", {"OUTPut:STATe 0"}, "OUTP?", "0");
    // Both headers write one setting, so the later 300 replaces 10e3.
    row("IF bandwidth, both forms", {"SENSe1:BANDwidth 10e3", "SENSe1:BANDwidth:RESolution 300"}, "SENS:BAND?", "300");
    row("zero span at a centre", {"SENSe1:FREQuency:CENTer 10000000", "SENSe1:FREQuency:SPAN 0"},
        "SENS:FREQ:CENT?;SENS:FREQ:SPAN?", "10000000|0");
    row("reference receiver and its source port", {"CALC:PAR1:DEF R2", "CALCulate:PARameter:SPORt 2"}, "CALC:PAR1:DEF?",
        "R2");
    // OFF is accepted as input but reads back as NORM.
    row("trace math off", {"CALC1:SEL:MATH:FUNC DIV", "CALCulate1:SELected:MATH:FUNCtion OFF"}, "CALC:SEL:MATH:FUNC?",
        "NORM");
    // The method is chosen as ERES and reported as 1PATH, so a client cannot compare the two texts
    // directly.
    row("one-path collection", {"SENSe1:CORRection:COLLect:METHod:ERES 1,2", "SIM:CAL:COMP"}, "SENS1:CORR:TYPE1?",
        "1PATH,1,2");
    row("one-path collection switches the correction off until it is finished",
        {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP", "SENSe1:CORRection:COLLect:METHod:ERES 2,1"},
        "SENS1:CORR:STAT?", "0");
    row("state file, blanks in the path", {"MMEMory:LOAD %STATE%"}, "SIM:MMEM:STAT?", "%STATE%");
    row("kit file", {"MMEM:LOAD:CKIT63 %KIT%"}, "SIM:MMEM:CKIT63?", "%KIT%");
    row("automatic ripple correction", {"SYStem:ARIPple:STATe 0"}, "SYST:ARIP:STAT?", "0");
    row("IF bandwidth", {"SENSe1:BANDwidth 10000"}, "SENS:BAND?", "10000");
    // With zero span the points still count: two points give the centre frequency twice instead of
    // collapsing into one.
    row("zero span at a centre",
        {"SENSe1:FREQuency:CENTer 1000000000", "SENSe1:FREQuency:SPAN 0", "SENSe1:SWEep:POINts 2"},
        "SENS:FREQ:CENT?;SENS:FREQ:SPAN?;SENS:FREQ:DATA?", "1000000000|0|1000000000,1000000000");
    // The span shrinks until both ends fit around the new centre. The range starts at 100 kHz, so
    // a centre of 2 MHz leaves 2 * (2000000 - 100000) = 3800000.
    row("a centre narrows the span to the range", {"SENS:FREQ:CENT 2e6"}, "SENS:FREQ:SPAN?", "3800000");
}

void tst_SimInstrument::readBack()
{
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QByteArray, queryText);
    QFETCH(QByteArray, expected);
    SimInstrument sim(options(12));
    for (QByteArray &c : commands)
        c.replace("%STATE%", m_stateFile).replace("%KIT%", m_kitFile);
    expected.replace("%STATE%", m_stateFile).replace("%KIT%", m_kitFile);

    run(sim, commands);
    // Checked before the read-back, so that a refused set-up command is reported as its error code
    // rather than as a puzzling wrong value.
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
    // run() returns the replies of its last line, and a line with several queries gives one reply
    // per query, in order.
    QCOMPARE(run(sim, {queryText}).join('|'), expected);
}

// A row names one command line, the oldest error it must queue and a query for the state that must
// survive. Where a trace, channel or slot number is part of the header, a bad one gives -114; a
// number out of range in the argument gives -222.
void tst_SimInstrument::badInputLeavesStateAlone_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QByteArray>("queryText");   // reads the state the command would change

    // Two segments are announced but only one record of five values follows, so the list ends too
    // early.
    QTest::newRow("segment records short") << QByteArray("SENS:SEGM:DATA 5,0,1,1,0,0,2,1e6,2e6,3,1000,0") << QByteArray("-109") << QByteArray("SENS:SEGM:DATA?");
    // One segment without bandwidth or power takes three values, so the 7 is one too many.
    QTest::newRow("segment records long") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,3,7") << QByteArray("-108") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment not a number") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2MHz,3") << QByteArray("-104") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment above the range") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,3.1e9,3") << QByteArray("-222") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment without points") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,0") << QByteArray("-222") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment start above stop") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,2e6,1e6,3") << QByteArray("-222") << QByteArray("SENS:SEGM:DATA?");
    // The two segments together ask for 100002 points.
    QTest::newRow("too many points") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,2,1e6,2e6,100000,1e6,2e6,2") << QByteArray("-222") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment table empty") << QByteArray("SENS:SEGM:DATA") << QByteArray("-109") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("trace count too high") << QByteArray("CALC:PAR:COUN 17") << QByteArray("-222") << QByteArray("CALC:PAR:COUN?");
    QTest::newRow("trace count missing") << QByteArray("CALC:PAR:COUN") << QByteArray("-109") << QByteArray("CALC:PAR:COUN?");
    QTest::newRow("port beyond the model") << QByteArray("CALC:PAR1:DEF S31") << QByteArray("-222") << QByteArray("CALC:PAR1:DEF?");
    QTest::newRow("not a measurement") << QByteArray("CALC:PAR1:DEF X11") << QByteArray("-224") << QByteArray("CALC:PAR1:DEF?");
    // There are two traces, so 5 is a bad suffix. Trace 1 is read back to show that the definition
    // did not land on another trace.
    QTest::newRow("trace beyond the count") << QByteArray("CALC:PAR5:DEF S21") << QByteArray("-114") << QByteArray("CALC:PAR1:DEF?");
    QTest::newRow("unknown format") << QByteArray("CALC:SEL:FORM POLAR") << QByteArray("-224") << QByteArray("CALC:SEL:FORM?");
    QTest::newRow("bad boolean") << QByteArray("SYST:CORR:STAT maybe") << QByteArray("-104") << QByteArray("SYST:CORR:STAT?");
    QTest::newRow("second channel") << QByteArray("SENS2:SWE:TYPE SEGM") << QByteArray("-114") << QByteArray("SENS:SWE:TYPE?");
    // The second command tries to finish the collection that was just refused; the type must not
    // change, so a refused method may not leave a half-started collection behind.
    QTest::newRow("same port twice") << QByteArray("SENS:CORR:COLL:METH:SOLT2 1,1;SIM:CAL:COMP") << QByteArray("-224") << QByteArray("SENS:CORR:TYPE1?");
    QTest::newRow("collection port missing") << QByteArray("SENS:CORR:COLL:METH:SOLT1") << QByteArray("-109") << QByteArray("SENS:CORR:TYPE1?");
    QTest::newRow("kit slot too high") << QByteArray("SENS:CORR:COLL:CKIT 64") << QByteArray("-222") << QByteArray("SENS:CORR:COLL:CKIT?");
    QTest::newRow("kit file slot too high") << QByteArray("MMEM:LOAD:CKIT64 %KIT%") << QByteArray("-114") << QByteArray("SIM:MMEM:CKIT64?");
    QTest::newRow("kit file missing") << QByteArray("MMEM:LOAD:CKIT2 /no/such/kit") << QByteArray("-256") << QByteArray("SIM:MMEM:CKIT2?");
    QTest::newRow("marker count too high") << QByteArray("CALC:SEL:MARK:COUN 17") << QByteArray("-222") << QByteArray("CALC:SEL:MARK:COUN?");
    // A valid position would switch marker 1 on, so the unchanged count proves that the value is
    // checked before the marker is touched.
    QTest::newRow("marker beyond the range") << QByteArray("CALC:SEL:MARK1:X 5e9") << QByteArray("-222") << QByteArray("CALC:SEL:MARK:COUN?");
    QTest::newRow("marker not a number") << QByteArray("CALC:SEL:MARK2:X 1GHz") << QByteArray("-104") << QByteArray("CALC:SEL:MARK:COUN?");
    QTest::newRow("statistics switched off") << QByteArray("CALC:SEL:MST:DATA?") << QByteArray("-221") << QByteArray("CALC:SEL:MST?");
    // The first two commands succeed and the third fails because the domain's markers are off. The
    // count is read because asking for statistics must not switch the markers on.
    QTest::newRow("statistics domain without its markers") << QByteArray("CALC:SEL:MST 1;CALC:SEL:MST:DOM 1;CALC:SEL:MST:DATA?")
        << QByteArray("-221") << QByteArray("CALC:SEL:MARK:COUN?");
    QTest::newRow("scale not a number") << QByteArray("DISP:WIND:TRAC1:Y:PDIV ten") << QByteArray("-104") << QByteArray("DISP:WIND:TRAC1:Y:PDIV?");
    QTest::newRow("scale of a missing trace") << QByteArray("DISP:WIND:TRAC3:Y:RLEV 1") << QByteArray("-114") << QByteArray("DISP:WIND:TRAC1:Y:RLEV?");
    QTest::newRow("one point") << QByteArray("SENS:SWE:POIN 1") << QByteArray("-222") << QByteArray("SENS:SWE:POIN?");
    QTest::newRow("span beyond the range") << QByteArray("SENS:FREQ:SPAN 1e12") << QByteArray("-222") << QByteArray("SENS:FREQ:SPAN?");
    QTest::newRow("source power too high") << QByteArray("SOUR:POW 99") << QByteArray("-222") << QByteArray("SOUR:POW?");
    QTest::newRow("no IF bandwidth") << QByteArray("SENS:BAND 0") << QByteArray("-222") << QByteArray("SENS:BAND?");
    QTest::newRow("state file missing") << QByteArray("MMEM:LOAD /no/such/state") << QByteArray("-256") << QByteArray("SENS:SWE:TYPE?");
    QTest::newRow("centre beyond the range") << QByteArray("SENS:FREQ:CENT 5e9") << QByteArray("-222") << QByteArray("SENS:FREQ:CENT?");
    QTest::newRow("bare reference receiver on a model other than KX") << QByteArray("CALC:PAR1:DEF R")
        << QByteArray("-224") << QByteArray("CALC:PAR1:DEF?");
    QTest::newRow("reference receiver beyond the model") << QByteArray("CALC:PAR1:DEF R3") << QByteArray("-222")
        << QByteArray("CALC:PAR1:DEF?");
}

void tst_SimInstrument::badInputLeavesStateAlone()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, error);
    QFETCH(QByteArray, queryText);
    command.replace("%KIT%", m_kitFile);
    SimInstrument sim(options());
    // Puts a known segment table and a second trace in place, so that a command that clears or
    // half-writes the table before failing shows up in the comparison.
    run(sim, {twoSegments, "CALC:PAR:COUN 2"});
    const QByteArray before = query(sim, queryText);

    const SimInstrument::Outcome outcome = sim.execute(command);
    QVERIFY(outcome.failed || outcome.unknown);
    // A failed query may still answer, but then its last reply must be an empty line and never
    // stale data.
    QVERIFY(outcome.replies.isEmpty() || outcome.replies.last().text.isEmpty());
    // Compares the oldest error, since a line of several commands can queue more than one.
    // value(0) gives an empty text instead of asserting when the queue is empty.
    QCOMPARE(drainErrors(sim).value(0), error);
    QCOMPARE(query(sim, queryText), before);
}

// A trace's formatted data by its number are those of the trace when selected, whichever
// trace is selected.
void tst_SimInstrument::traceDataByNumber()
{
    // INIT:CONT 0 is essential: without it each read could bring a new sweep with new noise, and
    // the comparison of two reads would fail.
    SimInstrument sim(options());
    run(sim, {"CALC:PAR:COUN 2", "CALC:PAR1:DEF S11", "CALC:PAR2:DEF S21", "CALC:PAR2:SEL", "CALC:SEL:FORM MLIN",
              "SENS:SWE:POIN 5", "INIT:CONT 0"});
    const QByteArray selected = query(sim, "CALC:SEL:DATA:FDAT?");
    run(sim, {"CALC:PAR1:SEL"});
    QCOMPARE(query(sim, "CALCulate1:TRACe2:DATA:FDATa?"), selected);
    // Five points give ten values, because MLIN also sends a pair per point.
    QCOMPARE(selected.split(',').size(), 10);
    // Trace 1 measures S11 in its own format, so equal data would mean that the number in the
    // header is ignored.
    QVERIFY(query(sim, "CALC1:TRAC1:DATA:FDAT?") != selected);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
    sim.execute("CALC1:TRAC3:DATA:FDAT?");
    QCOMPARE(drainErrors(sim).value(0), QByteArray("-114"));
}

void tst_SimInstrument::errorQueue()
{
    SimInstrument sim(options());
    SimInstrument::Outcome outcome = sim.execute("SENS:FOO 1");
    QVERIFY(outcome.unknown);
    QCOMPARE(outcome.replies.size(), 0);           // an unknown command sends nothing
    outcome = sim.execute("SENS:FOO?");
    QCOMPARE(outcome.replies.size(), 1);           // an unknown query answers an empty line
    QCOMPARE(outcome.replies.first().text, QByteArray());
    // Reading removes the oldest entry. The two bad headers above left two entries; after that the
    // queue answers "No error" however often it is read.
    QCOMPARE(query(sim, "SYSTem:ERRor?"), QByteArray("-113,\"Undefined header\""));
    QCOMPARE(query(sim, "SYST:ERR?"), QByteArray("-113,\"Undefined header\""));
    QCOMPARE(query(sim, "SYST:ERR?"), QByteArray("0,\"No error\""));
    QCOMPARE(query(sim, "SYST:ERR?"), QByteArray("0,\"No error\""));

    // A full queue keeps its oldest entries and says that some were lost.
    for (int i = 0; i < 25; ++i)
        sim.execute("FOO");
    // Of the 25 errors 20 entries remain, and the last one is -350 in place of another -113.
    const QList<QByteArray> errors = drainErrors(sim);
    QCOMPARE(errors.size(), 20);
    QCOMPARE(errors.first(), QByteArray("-113"));
    QCOMPARE(errors.last(), QByteArray("-350"));
}

void tst_SimInstrument::frequencyList_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("bandwidth and power per segment")
        << twoSegments << QByteArray("1000000,1500000,2000000,2000000000,3000000000");
    // The middle point lies half-way: 100000 + (3000000000 - 100000) / 2 = 1500050000.
    QTest::newRow("bandwidth only")
        << QByteArray("SENS:SEGM:DATA 5,0,1,0,0,0,1,100e3,3e9,3,1000")
        << QByteArray("100000,1500050000,3000000000");
    // Segments are strung together as given; equal frequencies at the border of two segments are
    // not merged, so point indexes stay predictable.
    QTest::newRow("single frequencies, duplicates kept")
        << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,3,1e9,1e9,1,2e9,2e9,1,2e9,2e9,1")
        << QByteArray("1000000000,2000000000,2000000000");
    // With one point there is no step to compute; dividing the span by points - 1 would divide by
    // zero.
    QTest::newRow("one point is the start")
        << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,1") << QByteArray("1000000");
    // The step is 1000000 / 3, and the list keeps full double precision instead of rounding to
    // whole hertz.
    QTest::newRow("spacing that is not whole hertz")
        << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,4")
        << QByteArray("1000000,1333333.3333333333,1666666.6666666667,2000000");
}

void tst_SimInstrument::frequencyList()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, expected);
    SimInstrument sim(options());
    // The sweep type must be SEGM, since the frequency query reports the list of the active sweep
    // type.
    run(sim, {"SENS:SWE:TYPE SEGM", table});
    QCOMPARE(query(sim, "SENSe1:FREQuency:DATA?"), expected);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

void tst_SimInstrument::traceFormats_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("complexPairs");
    QTest::newRow("MLOG") << QByteArray("MLOG") << false;
    QTest::newRow("MLIN") << QByteArray("MLIN") << false;
    QTest::newRow("PHASe") << QByteArray("PHASe") << false;
    QTest::newRow("UPHase") << QByteArray("UPHase") << false;
    QTest::newRow("SMITh") << QByteArray("SMITh") << true;
    QTest::newRow("SCOMplex") << QByteArray("SCOMplex") << true;
}

// A short on port 1 through a two-port calibration: every format must show the same point
// count and the values a short has, in the pair layout the pages read. The tolerance is what
// the calibration's residual directivity, source match and tracking add up to on a short.
void tst_SimInstrument::traceFormats()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, complexPairs);
    SimInstrument sim(options());
    // The segments have 60 and 41 points, 101 in all, with 1 GHz in both. The format is joined to
    // the last command, after trace 2 is selected, so it applies to the S11 trace.
    run(sim, {"SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,1,1,0,0,2,100e3,1e9,60,1000,0,1e9,3e9,41,1000,0",
              "SYST:CORR:STAT 0", "SENS:CORR:COLL:METH:SOLT2 1,2", "SIM:CAL:COMP", "SIM:DUT:PORT 1,SHORT",
              "CALC:PAR:COUN 2", "CALC:PAR2:DEF S11", "CALC:PAR2:SEL", "CALC:SEL:FORM " + format});
    const QVector<double> v = numbers(query(sim, "CALCulate1:SELected:DATA:FDATa?"));
    QCOMPARE(v.size(), 2 * 101);
    double unwrapped = 0;
    for (int k = 0; k < 101; ++k) {
        const double first = v.at(2 * k), second = v.at(2 * k + 1);
        // Formats with one value per point fill the second place with zero, so a reader can step
        // by two whatever the format is.
        if (!complexPairs)
            QCOMPARE(second, 0.0);
        // An ideal short reflects -1: magnitude 1, 0 dB, phase 180 degrees. An error of 0.04 in
        // magnitude is about 0.34 dB, which fits the 0.35 limit. Noise can put the wrapped phase
        // at either end, near 179 or -179, so its absolute value is compared with 180.
        if (format == "MLOG")
            QVERIFY2(std::fabs(first) < 0.35, qPrintable(QString::number(first)));
        else if (format == "MLIN")
            QVERIFY2(std::fabs(first - 1) < 0.04, qPrintable(QString::number(first)));
        else if (format == "PHASe")
            QVERIFY2(first > -180 && first <= 180 && std::fabs(std::fabs(first) - 180) < 3, qPrintable(QString::number(first)));
        else if (format == "UPHase" && k > 0)
            QVERIFY2(std::fabs(first - unwrapped) < 90, "unwrapped phase jumps");
        else if (complexPairs)
            QVERIFY2(std::abs(std::complex<double>(first, second) + 1.0) < 0.04, qPrintable(QString::number(first)));
        // Kept for the unwrapped phase check, which starts at the second point. A flip from 179 to
        // -179 would be a step of 358 degrees, far above the limit of 90.
        unwrapped = first;
    }
}

void tst_SimInstrument::markerStatistics_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QList<QByteArray>>("domain");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    // Markers snap to the nearest point; the domain holds both ends, in either order.
    QTest::newRow("whole trace") << QByteArray("MLOG") << QList<QByteArray>{} << 0 << 100;
    // Above 1 GHz, which is index 60, the points are 50 MHz apart. 1.04 GHz snaps to 1.05 GHz,
    // index 61, and 2 GHz is index 60 + 20 = 80.
    QTest::newRow("domain, linear magnitude") << QByteArray("MLIN")
        << QList<QByteArray>{"CALC:SEL:MARK3:X 1.04e9", "CALC:SEL:MARK4:X 2e9", "CALC:SEL:MST:DOM:MARK:STAR 3",
                             "CALC:SEL:MST:DOM:MARK:STOP 4", "CALC:SEL:MST:DOM 1"} << 61 << 80;
    // No start or stop marker is named, so this relies on the defaults being markers 1 and 2.
    // Marker 1 sits at the last point and marker 2 at the first, and the domain must still run
    // from 0 to 100.
    QTest::newRow("domain, markers reversed") << QByteArray("MLOG")
        << QList<QByteArray>{"CALC:SEL:MARK1:X 3e9", "CALC:SEL:MARK2:X 100e3", "CALC:SEL:MST:DOM 1"} << 0 << 100;
}

void tst_SimInstrument::markerStatistics()
{
    QFETCH(QByteArray, format);
    QFETCH(QList<QByteArray>, domain);
    QFETCH(int, first);
    QFETCH(int, last);
    SimInstrument sim(options());
    // One bus-triggered sweep is held, so the trace read below and the statistics come from the
    // same noise.
    run(sim, {"SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,1,1,0,0,2,100e3,1e9,60,1000,0,1e9,3e9,41,1000,0",
              "CALC:PAR1:DEF S21", "CALC:SEL:FORM " + format, "TRIG:SOUR BUS", "TRIG:SING", "CALC:SEL:MST 1"});
    run(sim, domain);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());

    const QVector<double> data = numbers(query(sim, "CALC:SEL:DATA:FDAT?"));
    QCOMPARE(data.size(), 2 * 101);
    // The values of interest are at even indexes, as each point is a pair. The extremes start from
    // the first point of the domain, because a start value of zero could lie outside the data.
    double sum = 0, low = data.at(2 * first), high = low;
    for (int k = first; k <= last; ++k) {
        sum += data.at(2 * k);
        low = std::min(low, data.at(2 * k));
        high = std::max(high, data.at(2 * k));
    }
    const double mean = sum / (last - first + 1);
    double squares = 0;
    for (int k = first; k <= last; ++k)
        squares += std::pow(data.at(2 * k) - mean, 2);
    // Divides by the number of points, not by one less. Over the 20 points from 61 to 80 the other
    // form would be about 2.6 % larger, far outside the tolerance.
    const double sdev = std::sqrt(squares / (last - first + 1));

    const QVector<double> stats = numbers(query(sim, "CALCulate1:SELected:MSTatistics:DATA?"));
    QCOMPARE(stats.size(), 3);
    // Guards against a flat trace, on which wrong statistics could still agree.
    QVERIFY(sdev > 0);
    // The reply order is mean, standard deviation, peak to peak. The tolerance is relative for
    // values above 1 and absolute below, so that small values do not demand impossible accuracy.
    for (const auto &[got, want] : {std::pair{stats.at(0), mean}, {stats.at(1), sdev}, {stats.at(2), high - low}})
        QVERIFY2(std::fabs(got - want) <= 1e-9 * std::max(1.0, std::fabs(want)), qPrintable(QString("%1 vs %2").arg(got).arg(want)));
}

void tst_SimInstrument::noDataBeforeSweep()
{
    SimInstrument sim(options());
    // Going on hold keeps the last free-running sweep.
    run(sim, {"INIT:CONT 1", "TRIG:SOUR BUS"});
    // The bus trigger source alone is enough to hold the data, even with continuous sweep on. A
    // preset analyzer has 201 points, hence 402 values.
    const QByteArray held = query(sim, "CALC:SEL:DATA:FDAT?");
    QCOMPARE(numbers(held).size(), 2 * 201);
    QCOMPARE(query(sim, "CALC:SEL:DATA:FDAT?"), held);   // held, not swept again

    run(sim, {"TRIG:SING"});
    const QByteArray first = query(sim, "CALC:SEL:DATA:FDAT?");
    QCOMPARE(numbers(first).size(), 2 * 201);
    QVERIFY(first != held);                              // a new sweep brings new noise

    // A new frequency list on hold: no data until the next trigger.
    run(sim, {"SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,3"});
    QCOMPARE(query(sim, "CALC:SEL:DATA:FDAT?"), QByteArray());
    // The empty answer comes with exactly one error, so a client can tell missing data from an
    // empty trace.
    QCOMPARE(drainErrors(sim), QList<QByteArray>{"-230"});
    // SING works with or without an argument and with the optional SEQ node; the sweep uses the
    // new list of three points.
    run(sim, {"TRIG:SEQ:SING ON"});
    QCOMPARE(numbers(query(sim, "CALC:SEL:DATA:FDAT?")).size(), 2 * 3);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

void tst_SimInstrument::sweepDuration()
{
    SimInstrument sim(options());
    run(sim, {"SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,1,0,0,0,2,1e6,2e6,100,1000,3e6,4e6,5,100"});
    // In the free-running state no triggered sweep is pending, so the reply is ready at time 0.
    SimInstrument::Outcome o = sim.execute("*OPC?");
    QCOMPARE(o.replies.value(0).readyAtMs, qint64(0));   // nothing pending

    // 100 points at 1 kHz and 5 at 100 Hz: 150 ms.
    const qint64 before = sim.nowMs();
    // The source is switched before the trigger so that the sweep is a single one that *OPC? has
    // to wait for. Only *OPC? answers, which makes it the one reply of this line.
    o = sim.execute("TRIG:SOUR BUS;TRIG:SING;*OPC?");
    const qint64 after = sim.nowMs();
    QCOMPARE(o.replies.size(), 1);
    QCOMPARE(o.replies.first().text, QByteArray("1"));
    // The sweep starts somewhere between the two clock readings, so the ready time is bounded by
    // both plus 150 ms instead of being compared with one exact value.
    QVERIFY2(o.replies.first().readyAtMs >= before + 150 && o.replies.first().readyAtMs <= after + 150,
             qPrintable(QString::number(o.replies.first().readyAtMs - before)));

    // Long sweeps are capped so that tests stay quick.
    run(sim, {"SENS:SEGM:DATA 5,0,1,0,0,0,1,1e6,2e6,1000,10"});
    // 1000 points at 10 Hz would take 100 seconds; the reply must be ready within 200 ms of now.
    o = sim.execute("TRIG:SING;*OPC?");
    QVERIFY(o.replies.first().readyAtMs <= sim.nowMs() + 200);
}

void tst_SimInstrument::sameSeedSameData()
{
    // Builds a new instrument per call, so the seed is the only thing that differs between
    // sessions. The sweeps are triggered by hand to fix their number and order.
    auto session = [](quint64 seed) {
        SimInstrument sim(options(2, seed));
        // Holds the replies of the last line alone: trace data, the ES term of port 2 and the
        // trace data after one more sweep.
        const QList<QByteArray> replies = run(sim, {
            "SYST:CORR:STAT 0", "SENS:CORR:COLL:METH:SOLT2 2,1", "SIM:CAL:COMP", "SIM:DUT:PAIR 1,2,ATT,10",
            "TRIG:SOUR BUS", "TRIG:SING", "CALC:PAR:COUN 2", "CALC:PAR2:DEF S21",
            "CALC:PAR2:SEL;CALC:SEL:FORM SCOM;CALC:SEL:DATA:FDAT?;SENS:CORR:COEF? ES,2,2;TRIG:SING;CALC:SEL:DATA:FDAT?"});
        return replies;
    };
    const QList<QByteArray> a = session(42), b = session(42), c = session(43);
    // Checked before the list is indexed, as at() asserts on a missing entry.
    QCOMPARE(a.size(), 3);
    QCOMPARE(a, b);
    QVERIFY(a.at(0) != a.at(2));   // fresh noise per sweep
    // Another seed must change all three replies, so it has to reach the calibration term as well
    // as the sweep noise.
    for (int i = 0; i < 3; ++i)
        QVERIFY(a.at(i) != c.at(i));
}

// Creates a core application without a GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_SimInstrument)
#include "tst_SimInstrument.moc"
