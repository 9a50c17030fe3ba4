#include "SimInstrumentTest.h"

#include <QtTest>

// The simulated analyzer's error terms, calibrations (collected and written), receivers and
// faults, driven line by line without a socket.
class tst_SimInstrumentCalibration : public QObject
{
    Q_OBJECT
private slots:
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
};

// Raw terms read through the error-term query: in their ranges, smooth in frequency, and
// much smaller once the factory correction is on.
void tst_SimInstrumentCalibration::uncorrectedTerms()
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
void tst_SimInstrumentCalibration::calibrationRemovesErrors()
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
void tst_SimInstrumentCalibration::cableMovesTheCalibrationPlane()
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

void tst_SimInstrumentCalibration::calibrationStates()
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

void tst_SimInstrumentCalibration::autoCompletedCalibration()
{
    SimOptions o = options();
    o.calibrationAutoCompleteMs = 50;
    SimInstrument sim(o);
    run(sim, {"SENS:CORR:COLL:METH:SOLT1 2"});
    QCOMPARE(query(sim, "SENS:CORR:TYPE1?"), QByteArray("NONE"));
    QTRY_COMPARE_WITH_TIMEOUT(query(sim, "SENS:CORR:TYPE1?"), QByteArray("SOLT1,2"), 2000);
    QCOMPARE(query(sim, "SENS:CORR:STAT?"), QByteArray("1"));
}

void tst_SimInstrumentCalibration::dataFaults()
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
void tst_SimInstrumentCalibration::moduleCalibration()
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
void tst_SimInstrumentCalibration::traceMath()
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
void tst_SimInstrumentCalibration::referenceReceiverLevels()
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
void tst_SimInstrumentCalibration::switchTermOfTheOtherPort()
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
void tst_SimInstrumentCalibration::receiverCompression()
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

void tst_SimInstrumentCalibration::writtenCalibration_data()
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
void tst_SimInstrumentCalibration::writtenCalibration()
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

void tst_SimInstrumentCalibration::writtenCalibrationRefused_data()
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
void tst_SimInstrumentCalibration::writtenCalibrationRefused()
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

QTEST_GUILESS_MAIN(tst_SimInstrumentCalibration)
#include "tst_SimInstrumentCalibration.moc"
