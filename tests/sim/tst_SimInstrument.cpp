#include "SimInstrument.h"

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
    void uncorrectedTerms();
    void calibrationRemovesErrors();
    void cableMovesTheCalibrationPlane();
    void calibrationStates();
    void autoCompletedCalibration();
    void dataFaults();
    void moduleCalibration();
    void traceMath();
    void referenceReceiverLevels();
    void switchTermOfTheOtherPort();
    void receiverCompression();
    void writtenCalibration_data();
    void writtenCalibration();
    void writtenCalibrationRefused_data();
    void writtenCalibrationRefused();

private:
    QTemporaryDir m_dir;
    QByteArray m_stateFile;   // a file name with blanks in it
    QByteArray m_kitFile;
};

namespace {
SimOptions options(int ports = 2, quint64 seed = 1)
{
    SimOptions o;
    o.portCount = ports;
    o.seed = seed;
    return o;
}

// Runs `lines` and returns the replies of the last one.
QList<QByteArray> run(SimInstrument &sim, const QList<QByteArray> &lines)
{
    QList<QByteArray> replies;
    for (const QByteArray &line : lines) {
        replies.clear();
        for (const SimInstrument::Reply &r : sim.execute(line).replies)
            replies.append(r.text);
    }
    return replies;
}

QByteArray query(SimInstrument &sim, const QByteArray &line)
{
    const QList<QByteArray> replies = run(sim, {line});
    return replies.size() == 1 ? replies.first() : QByteArray("<no single reply>");
}

// Every error on the queue, oldest first, as "code" texts.
QList<QByteArray> drainErrors(SimInstrument &sim)
{
    QList<QByteArray> errors;
    for (int i = 0; i < 100; ++i) {
        const QByteArray e = query(sim, "SYST:ERR?");
        if (e == "0,\"No error\"")
            break;
        errors.append(e.left(e.indexOf(',')));
    }
    return errors;
}

QVector<double> numbers(const QByteArray &reply)
{
    QVector<double> values;
    for (const QByteArray &item : reply.split(',')) {
        bool ok = false;
        values.append(item.toDouble(&ok));
        if (!ok)
            return {};
    }
    return values;
}

// Complex values of a "re,im,re,im" reply.
QVector<std::complex<double>> complexes(const QByteArray &reply)
{
    const QVector<double> v = numbers(reply);
    QVector<std::complex<double>> out;
    for (int i = 0; i + 1 < v.size(); i += 2)
        out.append(std::complex<double>(v.at(i), v.at(i + 1)));
    return out;
}

double db(std::complex<double> z) { return 20 * std::log10(std::abs(z)); }

const QByteArray twoSegments = "SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,1e6,2e6,3,1000,0,2e9,3e9,2,100,-10";

const QByteArray elevenPoints = "SENS:SEGM:DATA 5,0,0,0,0,0,1,1e8,3e9,11";

// The ten terms of a two-port calibration of ports 1 and 2, as written: receiver, source.
const QList<QByteArray> twoPortTerms{"EL,2,1", "ET,2,1", "ES,1,1", "ED,1,1", "ER,1,1",
                                     "EL,1,2", "ET,1,2", "ES,2,2", "ED,2,2", "ER,2,2"};

// Writes the hardware's own terms `terms` as calibration terms.
void writeTrueTerms(SimInstrument &sim, const QList<QByteArray> &terms)
{
    for (const QByteArray &t : terms)
        run(sim, {"SENS:CORR:COEF:DATA " + t + ',' + query(sim, "SIM:TERM? " + t)});
}
} // namespace

void tst_SimInstrument::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_stateFile = QFile::encodeName(m_dir.filePath(QStringLiteral("my state.sta")));
    m_kitFile = QFile::encodeName(m_dir.filePath(QStringLiteral("kit 85033.calkit")));
    for (const QByteArray &name : {m_stateFile, m_kitFile}) {
        QFile f(QFile::decodeName(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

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
    row("preset restores the defaults",
        {"SENS:SWE:TYPE SEGM", "CALC:PAR:COUN 3", "SYST:CORR:STAT 0", "TRIG:SOUR BUS", "SYSTem:PRESet"},
        "SENS:SWE:TYPE?;CALC:PAR:COUN?;SYST:CORR:STAT?;TRIG:SOUR?;INIT:CONT?", "LIN|1|1|INT|1");
    row("sweep type, long", {"SENSe1:SWEep:TYPE SEGMent"}, "sens:swe:type?", "SEGM");
    row("sweep type, short", {"sens:swe:type segm", "SENS1:SWE:TYPE LINear"}, "SENSe1:SWEep:TYPE?", "LIN");
    row("segment table", {twoSegments}, "SENS1:SEGM:DATA?",
        "5,0,1,1,0,0,2,1000000,2000000,3,1000,0,2000000000,3000000000,2,100,-10");
    row("segment table without channel suffix", {"SENSe:SEGMent:DATA 5,0,0,0,0,0,1,1e6,1e6,1"}, "sens:segm:data?",
        "5,0,0,0,0,0,1,1000000,1000000,1");
    row("trace count", {"CALCulate1:PARameter:COUNt 4"}, "calc:par:coun?", "4");
    row("source power", {"SOURce1:POWer:LEVel:IMMediate:AMPLitude -12.5"}, "sour:pow?", "-12.5");
    row("trace math", {"CALC1:SEL:MATH:FUNC DIV"}, "CALCulate1:SELected:MATH:FUNCtion?", "DIV");
    row("memory trace shown", {"DISPlay:WINDow:TRACe1:MEMory:STATe 1"}, "disp:wind:trac1:mem?", "1");
    row("trace count with a trace suffix", {"CALC:PAR:COUN 4", "CALCulate1:PARameter1:COUNt 1"}, "CALC1:PAR:COUN?", "1");
    row("trace definition", {"CALC1:PAR:COUN 4", "CALCulate1:PARameter3:DEFine S22"}, "calc:par3:def?", "S22");
    row("trace definition, two-digit port", {"calc1:par1:def s12.3"}, "CALC:PAR1:DEF?", "S12.3");
    row("select and format", {"CALC:PAR:COUN 2", "CALCulate1:PARameter2:SELect", "CALCulate1:SELected:FORMat PHAse"},
        "CALC1:SEL:FORM?", "PHAS");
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
    row("two-port collection", {"SENSe1:CORRection:COLLect:METHod:SOLT2 2,1", "SIM:CAL:COMP"},
        "SENSe1:CORRection:TYPE1?", "SOLT2,2,1");
    row("two-port collection, blank after comma", {"sens:corr:coll:meth:solt2 1, 2", "SIM:CAL:COMP"},
        "SENS1:CORR:TYPE1?", "SOLT2,1,2");
    row("one-port method on port 1", {"SENSe1:CORRection:COLLect:METHod SOLT1", "SIM:CAL:COMP"}, "sens:corr:type1?", "SOLT1,1");
    row("one-port collection on a port", {"SENS1:CORR:COLL:METH:SOLT1 2", "SIM:CAL:COMP"}, "SENS:CORR:TYPE?", "SOLT1,2");
    row("correction on after a calibration", {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP"}, "SENSe1:CORRection:STATe?", "1");
    row("correction off keeps the calibration",
        {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP", "SENSe1:CORRection:STATe 0"},
        "SENS1:CORR:STAT?;SENS1:CORR:TYPE1?", "0|SOLT1,1");
    row("clear deletes the calibration",
        {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP", "SENSe1:CORRection:CLEar"},
        "SENS1:CORR:STAT?;SENS1:CORR:TYPE1?", "0|NONE");
    row("a new collection switches the correction off until it is finished",
        {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP", "SENS1:CORR:COLL:METH:SOLT1 2"},
        "SENS1:CORR:STAT?;SENS1:CORR:TYPE1?", "0|SOLT1,1");
    row("kit selection", {"SENS1:CORR:COLL:CKIT 5"}, "SENSe1:CORRection:COLLect:CKIT?", "5");
    row("marker count", {"CALCulate1:SELected:MARKer:COUNt 14"}, "calc:sel:mark:coun?", "14");
    row("a marker beyond the count switches the markers up to it on",
        {"CALC1:SEL:MARK:COUN 1", "CALCulate1:SELected:MARKer3:X 1.5e9"}, "CALC:SEL:MARK:COUN?;CALC:SEL:MARK3:X?", "3|1500000000");
    row("markers stay with their trace", {"CALC:PAR:COUN 2", "CALC:SEL:MARK:COUN 4", "CALC:PAR2:SEL"},
        "CALC:SEL:MARK:COUN?", "0");
    row("statistics and domain", {"CALCulate1:SELected:MSTatistics:STATe 1", "CALCulate1:SELected:MSTatistics:DOMain:STATe ON",
        "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 3", "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP 4"},
        "CALC:SEL:MST?;CALC:SEL:MST:DOM?;CALC:SEL:MST:DOM:MARK:STAR?;CALC:SEL:MST:DOM:MARK:STOP?", "1|1|3|4");
    row("trace scale", {"CALC:PAR:COUN 2", "DISPlay:WINDow1:TRACe2:Y:SCALe:PDIVision 500e-9",
        "DISPlay:WINDow1:TRACe2:Y:SCALe:RLEVel 1.5e-6", "DISP:WIND:TRAC2:Y:RPOS 5"},
        "DISP:WIND:TRAC2:Y:PDIV?;DISP:WIND:TRAC2:Y:RLEV?;DISP:WIND:TRAC2:Y:RPOS?;DISP:WIND:TRAC1:Y:PDIV?",
        "5e-07|0.0000015|5|10");
    row("output switch", {"OUTPut:STATe 0"}, "OUTP?", "0");
    row("IF bandwidth, both forms", {"SENSe1:BANDwidth 10e3", "SENSe1:BANDwidth:RESolution 300"}, "SENS:BAND?", "300");
    row("zero span at a centre", {"SENSe1:FREQuency:CENTer 10000000", "SENSe1:FREQuency:SPAN 0"},
        "SENS:FREQ:CENT?;SENS:FREQ:SPAN?", "10000000|0");
    row("reference receiver and its source port", {"CALC:PAR1:DEF R2", "CALCulate:PARameter:SPORt 2"}, "CALC:PAR1:DEF?",
        "R2");
    row("trace math off", {"CALC1:SEL:MATH:FUNC DIV", "CALCulate1:SELected:MATH:FUNCtion OFF"}, "CALC:SEL:MATH:FUNC?",
        "NORM");
    row("one-path collection", {"SENSe1:CORRection:COLLect:METHod:ERES 1,2", "SIM:CAL:COMP"}, "SENS1:CORR:TYPE1?",
        "1PATH,1,2");
    row("one-path collection switches the correction off until it is finished",
        {"SENS1:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP", "SENSe1:CORRection:COLLect:METHod:ERES 2,1"},
        "SENS1:CORR:STAT?", "0");
    row("state file, blanks in the path", {"MMEMory:LOAD %STATE%"}, "SIM:MMEM:STAT?", "%STATE%");
    row("kit file", {"MMEM:LOAD:CKIT63 %KIT%"}, "SIM:MMEM:CKIT63?", "%KIT%");
    row("automatic ripple correction", {"SYStem:ARIPple:STATe 0"}, "SYST:ARIP:STAT?", "0");
    row("IF bandwidth", {"SENSe1:BANDwidth 10000"}, "SENS:BAND?", "10000");
    row("zero span at a centre",
        {"SENSe1:FREQuency:CENTer 1000000000", "SENSe1:FREQuency:SPAN 0", "SENSe1:SWEep:POINts 2"},
        "SENS:FREQ:CENT?;SENS:FREQ:SPAN?;SENS:FREQ:DATA?", "1000000000|0|1000000000,1000000000");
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
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
    QCOMPARE(run(sim, {queryText}).join('|'), expected);
}

void tst_SimInstrument::badInputLeavesStateAlone_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QByteArray>("queryText");   // reads the state the command would change

    QTest::newRow("segment records short") << QByteArray("SENS:SEGM:DATA 5,0,1,1,0,0,2,1e6,2e6,3,1000,0") << QByteArray("-109") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment records long") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,3,7") << QByteArray("-108") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment not a number") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2MHz,3") << QByteArray("-104") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment above the range") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,3.1e9,3") << QByteArray("-222") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment without points") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,0") << QByteArray("-222") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment start above stop") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,2e6,1e6,3") << QByteArray("-222") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("too many points") << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,2,1e6,2e6,100000,1e6,2e6,2") << QByteArray("-222") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("segment table empty") << QByteArray("SENS:SEGM:DATA") << QByteArray("-109") << QByteArray("SENS:SEGM:DATA?");
    QTest::newRow("trace count too high") << QByteArray("CALC:PAR:COUN 17") << QByteArray("-222") << QByteArray("CALC:PAR:COUN?");
    QTest::newRow("trace count missing") << QByteArray("CALC:PAR:COUN") << QByteArray("-109") << QByteArray("CALC:PAR:COUN?");
    QTest::newRow("port beyond the model") << QByteArray("CALC:PAR1:DEF S31") << QByteArray("-222") << QByteArray("CALC:PAR1:DEF?");
    QTest::newRow("not a measurement") << QByteArray("CALC:PAR1:DEF X11") << QByteArray("-224") << QByteArray("CALC:PAR1:DEF?");
    QTest::newRow("trace beyond the count") << QByteArray("CALC:PAR5:DEF S21") << QByteArray("-114") << QByteArray("CALC:PAR1:DEF?");
    QTest::newRow("unknown format") << QByteArray("CALC:SEL:FORM POLAR") << QByteArray("-224") << QByteArray("CALC:SEL:FORM?");
    QTest::newRow("bad boolean") << QByteArray("SYST:CORR:STAT maybe") << QByteArray("-104") << QByteArray("SYST:CORR:STAT?");
    QTest::newRow("second channel") << QByteArray("SENS2:SWE:TYPE SEGM") << QByteArray("-114") << QByteArray("SENS:SWE:TYPE?");
    QTest::newRow("same port twice") << QByteArray("SENS:CORR:COLL:METH:SOLT2 1,1;SIM:CAL:COMP") << QByteArray("-224") << QByteArray("SENS:CORR:TYPE1?");
    QTest::newRow("collection port missing") << QByteArray("SENS:CORR:COLL:METH:SOLT1") << QByteArray("-109") << QByteArray("SENS:CORR:TYPE1?");
    QTest::newRow("kit slot too high") << QByteArray("SENS:CORR:COLL:CKIT 64") << QByteArray("-222") << QByteArray("SENS:CORR:COLL:CKIT?");
    QTest::newRow("kit file slot too high") << QByteArray("MMEM:LOAD:CKIT64 %KIT%") << QByteArray("-114") << QByteArray("SIM:MMEM:CKIT64?");
    QTest::newRow("kit file missing") << QByteArray("MMEM:LOAD:CKIT2 /no/such/kit") << QByteArray("-256") << QByteArray("SIM:MMEM:CKIT2?");
    QTest::newRow("marker count too high") << QByteArray("CALC:SEL:MARK:COUN 17") << QByteArray("-222") << QByteArray("CALC:SEL:MARK:COUN?");
    QTest::newRow("marker beyond the range") << QByteArray("CALC:SEL:MARK1:X 5e9") << QByteArray("-222") << QByteArray("CALC:SEL:MARK:COUN?");
    QTest::newRow("marker not a number") << QByteArray("CALC:SEL:MARK2:X 1GHz") << QByteArray("-104") << QByteArray("CALC:SEL:MARK:COUN?");
    QTest::newRow("statistics switched off") << QByteArray("CALC:SEL:MST:DATA?") << QByteArray("-221") << QByteArray("CALC:SEL:MST?");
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
    run(sim, {twoSegments, "CALC:PAR:COUN 2"});
    const QByteArray before = query(sim, queryText);

    const SimInstrument::Outcome outcome = sim.execute(command);
    QVERIFY(outcome.failed || outcome.unknown);
    QVERIFY(outcome.replies.isEmpty() || outcome.replies.last().text.isEmpty());
    QCOMPARE(drainErrors(sim).value(0), error);
    QCOMPARE(query(sim, queryText), before);
}

// A trace's formatted data by its number are those of the trace when selected, whichever
// trace is selected.
void tst_SimInstrument::traceDataByNumber()
{
    SimInstrument sim(options());
    run(sim, {"CALC:PAR:COUN 2", "CALC:PAR1:DEF S11", "CALC:PAR2:DEF S21", "CALC:PAR2:SEL", "CALC:SEL:FORM MLIN",
              "SENS:SWE:POIN 5", "INIT:CONT 0"});
    const QByteArray selected = query(sim, "CALC:SEL:DATA:FDAT?");
    run(sim, {"CALC:PAR1:SEL"});
    QCOMPARE(query(sim, "CALCulate1:TRACe2:DATA:FDATa?"), selected);
    QCOMPARE(selected.split(',').size(), 10);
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
    QCOMPARE(query(sim, "SYSTem:ERRor?"), QByteArray("-113,\"Undefined header\""));
    QCOMPARE(query(sim, "SYST:ERR?"), QByteArray("-113,\"Undefined header\""));
    QCOMPARE(query(sim, "SYST:ERR?"), QByteArray("0,\"No error\""));
    QCOMPARE(query(sim, "SYST:ERR?"), QByteArray("0,\"No error\""));

    // A full queue keeps its oldest entries and says that some were lost.
    for (int i = 0; i < 25; ++i)
        sim.execute("FOO");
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
    QTest::newRow("bandwidth only")
        << QByteArray("SENS:SEGM:DATA 5,0,1,0,0,0,1,100e3,3e9,3,1000")
        << QByteArray("100000,1500050000,3000000000");
    QTest::newRow("single frequencies, duplicates kept")
        << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,3,1e9,1e9,1,2e9,2e9,1,2e9,2e9,1")
        << QByteArray("1000000000,2000000000,2000000000");
    QTest::newRow("one point is the start")
        << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,1") << QByteArray("1000000");
    QTest::newRow("spacing that is not whole hertz")
        << QByteArray("SENS:SEGM:DATA 5,0,0,0,0,0,1,1e6,2e6,4")
        << QByteArray("1000000,1333333.3333333333,1666666.6666666667,2000000");
}

void tst_SimInstrument::frequencyList()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, expected);
    SimInstrument sim(options());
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
    run(sim, {"SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,1,1,0,0,2,100e3,1e9,60,1000,0,1e9,3e9,41,1000,0",
              "SYST:CORR:STAT 0", "SENS:CORR:COLL:METH:SOLT2 1,2", "SIM:CAL:COMP", "SIM:DUT:PORT 1,SHORT",
              "CALC:PAR:COUN 2", "CALC:PAR2:DEF S11", "CALC:PAR2:SEL", "CALC:SEL:FORM " + format});
    const QVector<double> v = numbers(query(sim, "CALCulate1:SELected:DATA:FDATa?"));
    QCOMPARE(v.size(), 2 * 101);
    double unwrapped = 0;
    for (int k = 0; k < 101; ++k) {
        const double first = v.at(2 * k), second = v.at(2 * k + 1);
        if (!complexPairs)
            QCOMPARE(second, 0.0);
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
    QTest::newRow("domain, linear magnitude") << QByteArray("MLIN")
        << QList<QByteArray>{"CALC:SEL:MARK3:X 1.04e9", "CALC:SEL:MARK4:X 2e9", "CALC:SEL:MST:DOM:MARK:STAR 3",
                             "CALC:SEL:MST:DOM:MARK:STOP 4", "CALC:SEL:MST:DOM 1"} << 61 << 80;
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
    run(sim, {"SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,1,1,0,0,2,100e3,1e9,60,1000,0,1e9,3e9,41,1000,0",
              "CALC:PAR1:DEF S21", "CALC:SEL:FORM " + format, "TRIG:SOUR BUS", "TRIG:SING", "CALC:SEL:MST 1"});
    run(sim, domain);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());

    const QVector<double> data = numbers(query(sim, "CALC:SEL:DATA:FDAT?"));
    QCOMPARE(data.size(), 2 * 101);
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
    const double sdev = std::sqrt(squares / (last - first + 1));

    const QVector<double> stats = numbers(query(sim, "CALCulate1:SELected:MSTatistics:DATA?"));
    QCOMPARE(stats.size(), 3);
    QVERIFY(sdev > 0);
    for (const auto &[got, want] : {std::pair{stats.at(0), mean}, {stats.at(1), sdev}, {stats.at(2), high - low}})
        QVERIFY2(std::fabs(got - want) <= 1e-9 * std::max(1.0, std::fabs(want)), qPrintable(QString("%1 vs %2").arg(got).arg(want)));
}

void tst_SimInstrument::noDataBeforeSweep()
{
    SimInstrument sim(options());
    // Going on hold keeps the last free-running sweep.
    run(sim, {"INIT:CONT 1", "TRIG:SOUR BUS"});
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
    QCOMPARE(drainErrors(sim), QList<QByteArray>{"-230"});
    run(sim, {"TRIG:SEQ:SING ON"});
    QCOMPARE(numbers(query(sim, "CALC:SEL:DATA:FDAT?")).size(), 2 * 3);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

void tst_SimInstrument::sweepDuration()
{
    SimInstrument sim(options());
    run(sim, {"SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,1,0,0,0,2,1e6,2e6,100,1000,3e6,4e6,5,100"});
    SimInstrument::Outcome o = sim.execute("*OPC?");
    QCOMPARE(o.replies.value(0).readyAtMs, qint64(0));   // nothing pending

    // 100 points at 1 kHz and 5 at 100 Hz: 150 ms.
    const qint64 before = sim.nowMs();
    o = sim.execute("TRIG:SOUR BUS;TRIG:SING;*OPC?");
    const qint64 after = sim.nowMs();
    QCOMPARE(o.replies.size(), 1);
    QCOMPARE(o.replies.first().text, QByteArray("1"));
    QVERIFY2(o.replies.first().readyAtMs >= before + 150 && o.replies.first().readyAtMs <= after + 150,
             qPrintable(QString::number(o.replies.first().readyAtMs - before)));

    // Long sweeps are capped so that tests stay quick.
    run(sim, {"SENS:SEGM:DATA 5,0,1,0,0,0,1,1e6,2e6,1000,10"});
    o = sim.execute("TRIG:SING;*OPC?");
    QVERIFY(o.replies.first().readyAtMs <= sim.nowMs() + 200);
}

void tst_SimInstrument::sameSeedSameData()
{
    auto session = [](quint64 seed) {
        SimInstrument sim(options(2, seed));
        const QList<QByteArray> replies = run(sim, {
            "SYST:CORR:STAT 0", "SENS:CORR:COLL:METH:SOLT2 2,1", "SIM:CAL:COMP", "SIM:DUT:PAIR 1,2,ATT,10",
            "TRIG:SOUR BUS", "TRIG:SING", "CALC:PAR:COUN 2", "CALC:PAR2:DEF S21",
            "CALC:PAR2:SEL;CALC:SEL:FORM SCOM;CALC:SEL:DATA:FDAT?;SENS:CORR:COEF? ES,2,2;TRIG:SING;CALC:SEL:DATA:FDAT?"});
        return replies;
    };
    const QList<QByteArray> a = session(42), b = session(42), c = session(43);
    QCOMPARE(a.size(), 3);
    QCOMPARE(a, b);
    QVERIFY(a.at(0) != a.at(2));   // fresh noise per sweep
    for (int i = 0; i < 3; ++i)
        QVERIFY(a.at(i) != c.at(i));
}

// Raw terms read through the error-term query: in their ranges, smooth in frequency, and
// much smaller once the factory correction is on.
void tst_SimInstrument::uncorrectedTerms()
{
    for (const bool factory : {false, true}) {
        SimInstrument sim(options(4, 5));
        run(sim, {"SYST:PRES", "SYST:CORR:STAT " + QByteArray(factory ? "1" : "0"), "SENS1:CORR:COLL:METH:SOLT2 3,1",
                  "SIM:CAL:COMP"});
        struct Range { QByteArray term; double low, high; } ranges[] = {
            {"ED,1,1", -40, -25}, {"ED,3,3", -40, -25}, {"ES,1,1", -25, -15}, {"ES,3,3", -25, -15},
            {"EL,3,1", -25, -15}, {"EL,1,3", -25, -15}, {"ER,1,1", -3, 0.5}, {"ET,3,1", -3, 0.5},
        };
        for (const Range &r : ranges) {
            const auto values = complexes(query(sim, "SENSe1:CORRection:COEFficient:DATA? " + r.term));
            QCOMPARE(values.size(), 201);
            for (int k = 0; k < values.size(); ++k) {
                const double v = db(values.at(k));
                if (factory && r.term.startsWith("ED"))
                    QVERIFY2(v < -40, qPrintable(r.term + " " + QByteArray::number(v)));
                if (factory)
                    continue;
                QVERIFY2(v >= r.low - 0.5 && v <= r.high + 0.5, qPrintable(r.term + " " + QByteArray::number(v)));
                if (k > 0)
                    QVERIFY2(std::fabs(v - db(values.at(k - 1))) < 0.5, qPrintable(r.term + " jumps at point " + QByteArray::number(k)));
            }
        }
        // Terms the calibration does not hold read as zeros, one pair per point.
        for (const QByteArray t : {"EL,1,1", "ED,2,2", "ET,2,1"}) {
            const auto values = complexes(query(sim, "SENS1:CORR:COEF? " + t));
            QCOMPARE(values.size(), 201);
            QVERIFY(std::all_of(values.begin(), values.end(), [](auto z) { return z == std::complex<double>(); }));
        }
    }
}

// A load measured through the raw hardware shows the directivity; after a two-port
// calibration the same load shows only what the calibration left, tens of dB lower.
void tst_SimInstrument::calibrationRemovesErrors()
{
    SimInstrument sim(options(2, 9));
    run(sim, {"SYST:CORR:STAT 0", "SIM:DUT:PORT 2,LOAD", "SENS:CORR:COLL:METH:SOLT2 2,1", "SIM:CAL:COMP",
              "CALC:PAR:COUN 2", "CALC:PAR1:DEF S22", "CALC:PAR2:DEF S12", "CALC:PAR1:SEL", "CALC:SEL:FORM SCOM"});
    auto meanDb = [](const QVector<std::complex<double>> &v) {
        double sum = 0;
        for (auto z : v)
            sum += db(z);
        return sum / v.size();
    };
    const auto corrected = complexes(query(sim, "CALC:SEL:DATA:FDAT?"));
    run(sim, {"SENS:CORR:STAT 0"});
    const auto raw = complexes(query(sim, "CALC:SEL:DATA:FDAT?"));
    const double rawDb = meanDb(raw), correctedDb = meanDb(corrected);
    QVERIFY2(rawDb > -40 && rawDb < -25, qPrintable(QString::number(rawDb)));
    QVERIFY2(correctedDb < rawDb - 10, qPrintable(QStringLiteral("%1 vs %2").arg(correctedDb).arg(rawDb)));

    // A thru after the calibration reads as a thru: about 0 dB.
    run(sim, {"SENS:CORR:STAT 1", "SIM:DUT:PAIR 1,2,THRU", "CALC:PAR2:SEL", "CALC:SEL:FORM MLOG"});
    const QVector<double> thru = numbers(query(sim, "CALC:SEL:DATA:FDAT?"));
    for (int k = 0; k < thru.size(); k += 2)
        QVERIFY2(thru.at(k) < 0.05 && thru.at(k) > -0.5, qPrintable(QString::number(thru.at(k))));
}

// A calibration made with a cable on a port holds at the cable's far end: a short behind
// the cable reads corrected as the same short on the bare port, and a two-port calibration
// through the cable sees a flush thru at the cable's end as a perfect thru.
void tst_SimInstrument::cableMovesTheCalibrationPlane()
{
    auto correctedShort = [](bool cable) {
        SimInstrument sim(options(2, 11));
        run(sim, {"SYST:CORR:STAT 0", "SIM:CKIT1:RES -100", "SIM:DUT:PORT 2,SHORT", "CALC:PAR1:DEF S22",
                  "CALC:PAR1:SEL", "CALC:SEL:FORM SCOM"});
        if (cable)
            run(sim, {"SIM:CABL 2,800,1.5"});
        run(sim, {"SENS:CORR:COLL:METH:SOLT1 2", "SIM:CAL:COMP"});
        return complexes(query(sim, "CALC:SEL:DATA:FDAT?"));
    };
    const auto bare = correctedShort(false);
    const auto behindCable = correctedShort(true);
    QCOMPARE(behindCable.size(), bare.size());
    for (int k = 0; k < bare.size(); ++k)
        QVERIFY2(std::abs(behindCable.at(k) - bare.at(k)) < 2e-3, qPrintable(QString::number(k)));

    SimInstrument sim(options(2, 11));
    run(sim, {"SYST:CORR:STAT 0", "SIM:CKIT1:RES -100", "SIM:CABL 2,800,1.5", "SENS:CORR:COLL:METH:SOLT2 1,2",
              "SIM:CAL:COMP", "SIM:DUT:PAIR 1,2,THRU,0,0", "CALC:PAR:COUN 2", "CALC:PAR1:DEF S21", "CALC:PAR2:DEF S11",
              "CALC:PAR1:SEL", "CALC:SEL:FORM SCOM"});
    const auto s21 = complexes(query(sim, "CALC:SEL:DATA:FDAT?"));
    run(sim, {"CALC:PAR2:SEL", "CALC:SEL:FORM SCOM"});
    const auto s11 = complexes(query(sim, "CALC:SEL:DATA:FDAT?"));
    QCOMPARE(s21.size(), 201);
    for (int k = 0; k < s21.size(); ++k) {
        QVERIFY2(std::abs(s21.at(k) - 1.0) < 2e-3, qPrintable(QString::number(k)));
        QVERIFY2(std::abs(s11.at(k)) < 2e-3, qPrintable(QString::number(k)));
    }

    // Raw, the cable is there: the thru reads its loss and delay. Off, it is gone.
    run(sim, {"SENS:CORR:STAT 0", "CALC:PAR1:SEL", "CALC:SEL:FORM SCOM"});
    const auto raw = complexes(query(sim, "CALC:SEL:DATA:FDAT?"));
    run(sim, {"SIM:CABL OFF"});
    const auto rawWithout = complexes(query(sim, "CALC:SEL:DATA:FDAT?"));
    QVERIFY(std::abs(raw.last() - rawWithout.last()) > 0.1);
}

void tst_SimInstrument::calibrationStates()
{
    SimInstrument sim(options());
    // Correction cannot go on before there is a calibration.
    run(sim, {"SENS:CORR:STAT 1"});
    QCOMPARE(query(sim, "SENS:CORR:STAT?"), QByteArray("0"));
    // Nothing pending: the completion control is refused.
    run(sim, {"SIM:CAL:COMP"});
    QCOMPARE(drainErrors(sim), QList<QByteArray>{"-221"});

    // Clearing after choosing the method keeps the collection waiting.
    run(sim, {"SENS:CORR:COLL:METH:SOLT2 2,1", "SENS:CORR:CLE", "SENS:CORR:STAT 0"});
    QCOMPARE(query(sim, "SENS:CORR:TYPE1?"), QByteArray("NONE"));
    run(sim, {"SIM:CAL:COMP"});
    QCOMPARE(run(sim, {"SENS:CORR:TYPE1?;SENS:CORR:STAT?"}).join('|'), QByteArray("SOLT2,2,1|1"));

    // The operator finishing another type, or on other ports, is what the pages then see.
    run(sim, {"SENS:CORR:COLL:METH:SOLT2 1,2", "SIMulator:CALibration:COMPlete SOLT1,2"});
    QCOMPARE(query(sim, "SENS:CORR:TYPE1?"), QByteArray("SOLT1,2"));
    QCOMPARE(complexes(query(sim, "SENS:CORR:COEF? ED,1,1")).value(0), std::complex<double>());

    // Preset deletes the user calibration.
    run(sim, {"SYST:PRES"});
    QCOMPARE(run(sim, {"SENS:CORR:TYPE1?;SENS:CORR:STAT?"}).join('|'), QByteArray("NONE|0"));
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

void tst_SimInstrument::autoCompletedCalibration()
{
    SimOptions o = options();
    o.calibrationAutoCompleteMs = 50;
    SimInstrument sim(o);
    run(sim, {"SENS:CORR:COLL:METH:SOLT1 2"});
    QCOMPARE(query(sim, "SENS:CORR:TYPE1?"), QByteArray("NONE"));
    QTRY_COMPARE_WITH_TIMEOUT(query(sim, "SENS:CORR:TYPE1?"), QByteArray("SOLT1,2"), 2000);
    QCOMPARE(query(sim, "SENS:CORR:STAT?"), QByteArray("1"));
}

void tst_SimInstrument::dataFaults()
{
    SimInstrument sim(options());
    run(sim, {"SENS:SWE:TYPE SEGM", twoSegments, "SENS:CORR:COLL:METH:SOLT1 1", "SIM:CAL:COMP",
              "SIM:FAULt:OPCZero 1", "SIM:FAULt:ZTERms ON", "SIM:FAULt:FSHort 1"});
    QCOMPARE(query(sim, "TRIG:SING;*OPC?"), QByteArray("0"));
    QCOMPARE(query(sim, "SENS:CORR:COEF? ED,1,1"), QByteArray("0.000000000e+00,0.000000000e+00,").repeated(5).chopped(1));
    QCOMPARE(query(sim, "SENS:FREQ:DATA?"), QByteArray("1000000,1500000,2000000,2000000000"));

    sim.clearFaults();
    QCOMPARE(query(sim, "*OPC?"), QByteArray("1"));
    QCOMPARE(numbers(query(sim, "SENS:FREQ:DATA?")).size(), 5);
    QVERIFY(db(complexes(query(sim, "SENS:CORR:COEF? ED,1,1")).value(0)) > -60);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

// The calibration module calibrates at once, each calibration with residuals of its own; an
// armed module error leaves no calibration, and a calibration can be made to report other ports.
void tst_SimInstrument::moduleCalibration()
{
    SimInstrument sim(options(4));
    run(sim, {twoSegments, "SENS:SWE:TYPE SEGM", "SENS1:CORR:COLL:ECAL:SOLT2 1,2"});
    QCOMPARE(run(sim, {"SENS:CORR:TYPE1?;SENS:CORR:STAT?"}).join('|'), QByteArray("SOLT2,1,2|1"));
    const QByteArray first = query(sim, "SENS:CORR:COEF? ED,1,1");
    QCOMPARE(complexes(first).size(), 5);
    run(sim, {"SENS1:CORR:COLL:ECAL:SOLT2 1,2"});
    const QByteArray second = query(sim, "SENS:CORR:COEF? ED,1,1");
    QVERIFY(first != second);
    QVERIFY(std::abs(complexes(first).at(0) - complexes(second).at(0)) < 0.05);

    run(sim, {"SIM:ECAL:PORT 3,4", "SENS1:CORR:COLL:ECAL:SOLT2 1,2"});
    QCOMPARE(query(sim, "SENS:CORR:TYPE1?"), QByteArray("SOLT2,3,4"));
    run(sim, {"SIM:ECAL:PORT 0", "SIM:ECAL:FAUL ON", "SENS1:CORR:COLL:ECAL:SOLT2 1,2"});
    QCOMPARE(run(sim, {"SENS:CORR:TYPE1?;SENS:CORR:STAT?"}).join('|'), QByteArray("NONE|0"));
    run(sim, {"SIM:ECAL:FAUL OFF", "SENS1:CORR:COLL:ECAL:SOLT2 2,1"});
    QCOMPARE(query(sim, "SENS:CORR:TYPE1?"), QByteArray("SOLT2,2,1"));
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
    // Ports outside the analyzer and residuals out of range are refused.
    run(sim, {"SENS1:CORR:COLL:ECAL:SOLT2 1,5", "SIM:ECAL:RES 3", "SOUR:POW 99"});
    QCOMPARE(drainErrors(sim), (QList<QByteArray>{"-222", "-222", "-222"}));
}

// A sweep divided by the memorised one shows 0 dB plus the noise of the two; NORMal shows the
// data again, and a memory of another sweep set-up divides nothing.
void tst_SimInstrument::traceMath()
{
    SimInstrument sim(options());
    run(sim, {"SIM:DUT:PORT 1,LOAD", "SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,1,0,0,0,1,1e6,100e6,51,1000",
              "CALC1:PAR1:DEF S11",
              "TRIG:SOUR BUS", "TRIG:SING", "CALC:SEL:MATH:MEM", "TRIG:SING", "CALC1:SEL:MATH:FUNC DIV"});
    const QVector<double> ratio = numbers(query(sim, "CALC1:SEL:DATA:FDAT?"));
    QCOMPARE(ratio.size(), 102);
    double sum = 0;
    for (int i = 0; i < ratio.size(); i += 2) {
        QVERIFY2(std::abs(ratio.at(i)) < 0.1, qPrintable(QString::number(ratio.at(i))));
        sum += std::abs(ratio.at(i));
    }
    QVERIFY(sum > 0);
    run(sim, {"CALC1:SEL:MATH:FUNC NORM"});
    QVERIFY(std::abs(numbers(query(sim, "CALC1:SEL:DATA:FDAT?")).value(0)) > 0.1);
    run(sim, {"CALC1:SEL:MATH:FUNC DIV", "SENS:SEGM:DATA 5,0,1,0,0,0,1,1e6,100e6,11,1000", "TRIG:SING"});
    QVERIFY(std::abs(numbers(query(sim, "CALC1:SEL:DATA:FDAT?")).value(0)) > 0.1);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

// A reference receiver reads the source level where its port is the source and the output is
// on; divided by a memorised sweep it reads the level change, on a trace chosen by number.
void tst_SimInstrument::referenceReceiverLevels()
{
    SimInstrument sim(options());
    run(sim, {"SENS:SWE:TYPE SEGM", "SENS:SEGM:DATA 5,0,0,0,0,0,2,1e8,1e8,1,1e9,1e9,1", "SENS:BAND:RES 1000",
              "CALC:PAR1:DEF R1", "CALC:PAR:SPOR 1", "SOUR:POW -3", "INIT:CONT 1", "TRIG:SOUR BUS", "TRIG:SING"});
    const QVector<double> level = numbers(query(sim, "CALC1:TRAC1:DATA:FDAT?"));
    QCOMPARE(level.size(), 4);
    QVERIFY2(std::abs(level.at(0) + 3) < 0.01 && std::abs(level.at(2) + 3) < 0.01, qPrintable(QString::number(level.at(0))));

    run(sim, {"CALC:SEL:MATH:MEM", "CALC:SEL:MATH:FUNC DIV", "SOUR:POW -13", "TRIG:SING"});
    const QVector<double> relative = numbers(query(sim, "CALC1:TRAC1:DATA:FDAT?"));
    QVERIFY2(std::abs(relative.at(0) + 10) < 0.01 && std::abs(relative.at(2) + 10) < 0.01,
             qPrintable(QString::number(relative.at(0))));

    // Output off or another source port: only the noise floor, far below.
    run(sim, {"CALC:SEL:MATH:FUNC OFF", "OUTP 0", "TRIG:SING"});
    QVERIFY(numbers(query(sim, "CALC1:TRAC1:DATA:FDAT?")).at(0) < -80);
    run(sim, {"OUTP 1", "CALC:PAR:SPOR 2", "TRIG:SING"});
    QVERIFY(numbers(query(sim, "CALC1:TRAC1:DATA:FDAT?")).at(0) < -80);
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

// The reference receiver of the port that does not drive reads what its switch sends back of
// the wave arriving there: divided by the source's level and the raw transmission it is the
// switch term, which with the port's own terms gives the path's load match.
void tst_SimInstrument::switchTermOfTheOtherPort()
{
    SimInstrument sim(options(2, 7));
    run(sim, {"SYST:CORR:STAT 0", "SENS:SWE:TYPE SEGM", elevenPoints, "SENS:BAND:RES 100", "SIM:DUT:PAIR 1,2,THRU",
              "CALC:PAR:COUN 3", "CALC:PAR1:DEF S21", "CALC:PAR2:DEF R1", "CALC:PAR2:SPOR 1", "CALC:PAR3:DEF R2",
              "CALC:PAR3:SPOR 1"});
    for (const QByteArray n : {"1", "2", "3"})
        run(sim, {"CALC:PAR" + n + ":SEL", "CALC:SEL:FORM SCOM"});
    run(sim, {"TRIG:SOUR BUS", "TRIG:SING"});
    const auto s21 = complexes(query(sim, "CALC1:TRAC1:DATA:FDAT?"));
    const auto r1 = complexes(query(sim, "CALC1:TRAC2:DATA:FDAT?"));
    const auto r2 = complexes(query(sim, "CALC1:TRAC3:DATA:FDAT?"));
    const auto ed = complexes(query(sim, "SIM:TERM? ED,2,2"));
    const auto es = complexes(query(sim, "SIM:TERM? ES,2,2"));
    const auto er = complexes(query(sim, "SIM:TERM? ER,2,2"));
    const auto el = complexes(query(sim, "SIM:TERM? EL,2,1"));
    QCOMPARE(s21.size(), 11);
    QCOMPARE(r2.size(), 11);
    QCOMPARE(el.size(), 11);
    for (int k = 0; k < 11; ++k) {
        const std::complex<double> gamma = r2.at(k) / (r1.at(k) * s21.at(k));
        QVERIFY2(std::abs(gamma) > 0.001 && std::abs(gamma) < 1, qPrintable(QString::number(std::abs(gamma))));
        const std::complex<double> loadMatch = es.at(k) + er.at(k) * gamma / (1.0 - ed.at(k) * gamma);
        QVERIFY2(std::abs(loadMatch - el.at(k)) < 1e-3, qPrintable(QString::number(k)));
    }
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

// A receiver compresses at a high source power: a thru reads a few hundredths of a dB less
// at +5 dBm than at -10 dBm.
void tst_SimInstrument::receiverCompression()
{
    SimInstrument sim(options(2, 3));
    run(sim, {"SYST:CORR:STAT 0", "SENS:SWE:TYPE SEGM", "SENS:BAND:RES 100", "SIM:DUT:PAIR 1,2,THRU", "CALC:PAR1:DEF S21",
              "TRIG:SOUR BUS"});
    auto level = [&](const QByteArray &dbm) {
        run(sim, {"SENS:SEGM:DATA 5,0,0,1,0,0,1,1e9,1e9,1," + dbm, "TRIG:SING"});
        return numbers(query(sim, "CALC1:TRAC1:DATA:FDAT?")).value(0);
    };
    const double drop = level("-10") - level("5");
    QVERIFY2(drop > 0.02 && drop < 0.05, qPrintable(QString::number(drop)));
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

void tst_SimInstrument::writtenCalibration_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QList<QByteArray>>("terms");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QList<QByteArray>>("parameters");
    QTest::addColumn<double>("expected");   // what each parameter reads, corrected
    QTest::newRow("two-port: a 20 dB attenuator both ways")
        << QByteArray("SOLT2 2,1") << twoPortTerms << QByteArray("SOLT2,2,1") << QByteArray("SIM:DUT:PAIR 1,2,ATT,20,0")
        << QList<QByteArray>{"S21", "S12"} << 0.1;
    QTest::newRow("one-path from port 1: a 20 dB attenuator")
        << QByteArray("ERESponse 2,1") << QList<QByteArray>{"ET,2,1", "ES,1,1", "ED,1,1", "ER,1,1"}
        << QByteArray("1PATH,2,1") << QByteArray("SIM:DUT:PAIR 1,2,ATT,20,0") << QList<QByteArray>{"S21"} << 0.1;
    QTest::newRow("one-port of port 2: a flush short")
        << QByteArray("SOLT1 2") << QList<QByteArray>{"ES,2,2", "ED,2,2", "ER,2,2"} << QByteArray("SOLT1,2")
        << QByteArray("SIM:DUT:PORT 2,OSHort,0") << QList<QByteArray>{"S22"} << -1.0;
}

// Terms written one by one become the calibration when saved: the hardware's own terms
// written back make a device read as it is.
void tst_SimInstrument::writtenCalibration()
{
    QFETCH(QByteArray, method);
    QFETCH(QList<QByteArray>, terms);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, device);
    QFETCH(QList<QByteArray>, parameters);
    QFETCH(double, expected);
    SimInstrument sim(options(2, 5));
    run(sim, {"SYST:CORR:STAT 0", "SENS:SWE:TYPE SEGM", elevenPoints, "SENS:CORR:COLL:CLE",
              "SENS:CORR:COLL:METH:TYPE " + method.split(' ').first(), "SENS:CORR:COEF:METH:" + method});
    writeTrueTerms(sim, terms);
    QCOMPARE(query(sim, "SENS:CORR:STAT?"), QByteArray("0"));
    run(sim, {"SENS:CORR:COEF:SAVE"});
    QCOMPARE(query(sim, "SENS:CORR:STAT?"), QByteArray("1"));
    QCOMPARE(query(sim, "SENS1:CORR:TYPE1?"), type);
    for (const QByteArray &term : terms)
        QCOMPARE(query(sim, "SENS:CORR:COEF? " + term), query(sim, "SIM:TERM? " + term));

    run(sim, {device, "CALC:PAR:COUN " + QByteArray::number(parameters.size())});
    for (int i = 0; i < parameters.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        run(sim, {"CALC:PAR" + n + ":DEF " + parameters.at(i), "CALC:PAR" + n + ":SEL", "CALC:SEL:FORM SCOM"});
    }
    run(sim, {"SENS:BAND:RES 10", "TRIG:SOUR BUS", "TRIG:SING"});
    for (int i = 0; i < parameters.size(); ++i) {
        const auto corrected = complexes(query(sim, "CALC1:TRAC" + QByteArray::number(i + 1) + ":DATA:FDAT?"));
        QCOMPARE(corrected.size(), 11);
        for (const auto z : corrected)
            QVERIFY2(std::abs(z - expected) < 1e-3, qPrintable(QStringLiteral("%1 %2").arg(z.real()).arg(z.imag())));
    }
    QCOMPARE(drainErrors(sim), QList<QByteArray>());
}

void tst_SimInstrument::writtenCalibrationRefused_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");   // "<terms>": the ten terms written
    QTest::addColumn<QList<QByteArray>>("errors");
    const QByteArray method = "SENS:CORR:COEF:METH:SOLT2 1,2";
    const QByteArray oneTerm = "SENS:CORR:COEF:DATA ED,1,1," + QByteArray("0,0,").repeated(10) + "0,0";
    QTest::newRow("term before a method") << QList<QByteArray>{oneTerm} << QList<QByteArray>{"-221"};
    QTest::newRow("term the method has not")
        << QList<QByteArray>{method, "SENS:CORR:COEF:DATA EL,1,1," + QByteArray("0,").repeated(21) + "0"}
        << QList<QByteArray>{"-221"};
    QTest::newRow("a path's term for a one-port method")
        << QList<QByteArray>{"SENS:CORR:COEF:METH:SOLT1 1", QByteArray(oneTerm).replace("ED,1,1", "ET,2,1")}
        << QList<QByteArray>{"-221"};
    QTest::newRow("the other port's term for a one-port method")
        << QList<QByteArray>{"SENS:CORR:COEF:METH:SOLT1 1", QByteArray(oneTerm).replace("ED,1,1", "ED,2,2")}
        << QList<QByteArray>{"-221"};
    QTest::newRow("one-port method without a port")
        << QList<QByteArray>{"SENS:CORR:COEF:METH:SOLT1", oneTerm} << QList<QByteArray>{"-109", "-221"};
    QTest::newRow("too few values") << QList<QByteArray>{method, "SENS:CORR:COEF:DATA ED,1,1,0,0"}
                                    << QList<QByteArray>{"-109"};
    QTest::newRow("not a number") << QList<QByteArray>{method, QByteArray(oneTerm).replace(",0,0,0,0", ",0,x,0,0")}
                                  << QList<QByteArray>{"-104"};
    QTest::newRow("a term missing") << QList<QByteArray>{method, oneTerm, "SENS:CORR:COEF:SAVE"}
                                    << QList<QByteArray>{"-221"};
    QTest::newRow("cleared before saving")
        << QList<QByteArray>{method, "<terms>", "SENS:CORR:COLL:CLE", "SENS:CORR:COEF:SAVE"} << QList<QByteArray>{"-221"};
    QTest::newRow("refused by the analyzer")
        << QList<QByteArray>{"SIM:FAUL:CSAV 1", method, "<terms>", "SENS:CORR:COEF:SAVE"} << QList<QByteArray>();
}

// A calibration that is not complete, or that the analyzer refuses, never becomes the
// calibration: the correction stays off and no calibration type is reported.
void tst_SimInstrument::writtenCalibrationRefused()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<QByteArray>, errors);
    SimInstrument sim(options(2, 5));
    run(sim, {"SYST:CORR:STAT 0", "SENS:SWE:TYPE SEGM", elevenPoints});
    for (const QByteArray &line : lines) {
        if (line == "<terms>")
            writeTrueTerms(sim, twoPortTerms);
        else
            run(sim, {line});
    }
    QCOMPARE(drainErrors(sim), errors);
    QCOMPARE(query(sim, "SENS:CORR:STAT?"), QByteArray("0"));
    QCOMPARE(query(sim, "SENS1:CORR:TYPE1?"), QByteArray("NONE"));
}

QTEST_GUILESS_MAIN(tst_SimInstrument)
#include "tst_SimInstrument.moc"
