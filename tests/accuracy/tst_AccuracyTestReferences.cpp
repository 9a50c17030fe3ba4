/*
 * Qt Test cases drive AccuracyTest through its public setters and then read the blocks' stored
 * references, measurements and plot data directly. Most cases start from measuredFourPort, which
 * fills every port of a four-port analyzer, so that a later call can be judged by which ports
 * still hold values. portsWith and plotPorts turn that state into strings such as "013", one for
 * the blocks' maps and one for the published plots. The last two cases compare the result table
 * with rows stored in a JSON file. Setup order matters: switches such as disableTransmission come
 * before init, and the wizard flag decides whether a measurement removes later ones.
 */
#include "AccuracyRunFixture.h"
#include "AccuracyTest.h"
#include "GoldenRows.h"
#include "Compression.h"
#include "HighReflection.h"
#include "../results/BlockFixtures.h"
#include "LogCapture.h"
#include "LowReflection.h"
#include "NumberLists.h"
#include "PlotDataThreeLimit.h"
#include "PlotTwoDataThreeLimit.h"
#include "Transmission.h"
#include "Uncorrected.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>
#include <complex>

// The reference devices of the accuracy test: attenuator and short references brought onto
// the grid, their measurements routed to the blocks, and the wizard's invalidation ahead of
// each measurement.
namespace {

using Complex = std::complex<double>;

// Five evenly spaced points, so a file with fewer points or a narrower range has to be
// interpolated or extended before its values line up with the grid.
const QVariantList kGrid = list({100, 200, 300, 400, 500});

// Gives the same complex value at n points, in the list form that the calibration, thru and short
// setters take.
QVariantList complexList(int n, Complex value)
{
    return VNAMath::ComplexVectorToVariantList(QVector<Complex>(n, value));
}

// The ports, in ascending order, whose measurement holds values, e.g. "013".
template <typename Record, typename Field>
QString portsWith(const QMap<int, Record>& measurements, Field field)
{
    // The result stays empty when no port holds values, so a comparison with an empty string means
    // that everything was removed.
    QString ports;
    // QMap iterates in key order, so the string does not depend on the order in which ports were
    // measured.
    for (auto it = measurements.cbegin(); it != measurements.cend(); ++it) {
        // An entry whose list is empty counts as removed, just like a missing key. The member
        // pointer lets one helper read different fields of attenuator and short records.
        if (!(it.value().*field).isEmpty())
            ports += QString::number(it.key());
    }
    return ports;
}

// Ports whose trace of the plot `name` holds values, as the page would read them.
QString plotPorts(AccuracyTest& test, const QString& name)
{
    // A plot without a "data" entry becomes an empty map here and so reads as no ports, not as an
    // error.
    const QVariantMap data = test.GetNewData(name).value("data").toMap();
    QString ports;
    // The keys are already port numbers as text, and the map's order keeps them ascending for
    // single digits.
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (!it.value().toList().isEmpty())
            ports += it.key();
    }
    return ports;
}

// A four-port analyzer with every step up to the reference devices done on all ports:
// calibrations 0 and 1, thru rows, then (outside the wizard, so nothing is removed) every
// attenuator and every short measured on every port. The wizard is back on at the end.
void measuredFourPort(AccuracyTest& test, int attenuators, int atten_for_reflection, int shorts,
                      int short_for_compression)
{
    const int n = kGrid.size();
    // The same ideal values go to every calibration and thru, because the tests look at whether
    // these steps are present, not at the corrections they give.
    const QVariantList zero = complexList(n, 0.0), one = complexList(n, 1.0);
    test.setFrequency(kGrid);
    test.init(4, 4, false, attenuators, atten_for_reflection, true, true, shorts, short_for_compression);
    // Pairs are finished in ascending order because these steps still run with the wizard on,
    // where a step on an earlier port can clear what later ports hold. Within a pair both ports
    // are calibrated before either thru is set.
    for (int first : {0, 2}) {
        for (int port = first; port < first + 2; ++port) {
            test.setCalibration(port, 0, zero, zero, one);
            test.setCalibration(port, 1, zero, zero, one);
        }
        for (int port = first; port < first + 2; ++port)
            test.setThru(port, zero, one, one);
    }
    // With the wizard on, attenuator 1 at port 0 would remove the other ports' values, and each
    // later short or attenuator would undo part of the setup in the same way.
    test.f_wizard = false;
    // Reflection and transmission both get -20 and 10. Tests that must tell a new measurement from
    // this one pass another value, such as -25.
    const QVariantList mg = repeated(n, -20), ph = repeated(n, 10);
    for (int a = 0; a < attenuators; ++a) {
        for (int port = 0; port < 4; ++port)
            test.setAttenuator(port, a, mg, ph, mg, ph);
    }
    // The two Smith lists, 0.9 and 0.8, give a compression of 20*log10(0.8/0.9), about -1.02 dB,
    // which shortFeedsCompression expects for a trace left untouched.
    for (int s = 0; s < shorts; ++s) {
        for (int port = 0; port < 4; ++port)
            test.setShort(port, s, complexList(n, 0.9), complexList(n, 0.8), repeated(n, -0.1), ph);
    }
    // The tests depend on this: their own calls are meant to trigger the removals.
    test.f_wizard = true;
}

} // namespace

// Each slot builds its own AccuracyTest, so no state passes from one test to the next. A slot
// ending in _data fills the rows with which Qt Test calls the slot of the same name, once per row.
class tst_AccuracyTestReferences : public QObject
{
    Q_OBJECT

private slots:
    void loadAttenuatorReachesEveryBlock();
    void loadAttenuatorWithS11Only();
    void loadAttenuatorByIndexKeepsEachItsOwn();
    void attenuatorRemovesWhatFollows_data();
    void attenuatorRemovesWhatFollows();
    void attenuatorResetSparesHiddenUncorrected();
    void shortRemovesTheLaterShortsFirst();
    void shortFeedsCompression_data();
    void shortFeedsCompression();
    void shortOnOnePathClearsLoadMatch();
    void loadShortOnTheGrid();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void pageRunGivesTheGoldenRows();
    void fourPortShortsOnEveryMeasuredPair_data();
    void fourPortShortsOnEveryMeasuredPair();
};

// Calls the overload without an index, which has to give one file to all attenuators and to the
// low reflection as well.
void tst_AccuracyTestReferences::loadAttenuatorReachesEveryBlock()
{
    AccuracyTest test;
    measuredFourPort(test, 2, 0, 1, 0);
    // Confirms that attenuator 1 is filled on all ports beforehand; otherwise the later check that
    // nothing was removed would prove little.
    QCOMPARE(portsWith(test.transmissions[1]->measurements, &AttenuatorMeasurement::t_mg), QString("0123"));

    // A file covering 200 to 400 MHz of a 100 to 500 MHz grid, with a phase step from 170 to
    // -170 degrees that is one continuous turn.
    const QVariantList f = list({200, 300, 400});
    // After the frequencies come magnitude and phase pairs in the order S11, S21, S12, S22. Each
    // trace has different numbers, so a swapped pair would show up in the comparisons below.
    test.setLoadAttenuator(f, list({-30, -20, -40}), list({170, -170, -150}), list({-10, -12, -14}),
                           list({0, 90, 180}), list({-11, -13, -15}), list({0, -90, -180}), list({-31, -32, -33}),
                           list({10, 20, 30}));

    // Grid points outside the file take its nearest end value: 100 gets the -30 of 200, and 500
    // gets the -40 of 400.
    const QVector<double> s11mg{-30, -30, -20, -40, -40};
    for (const auto& transmission : test.transmissions) {
        const AttenuatorReference& r = transmission->reference;
        QCOMPARE(r.s11Mg, s11mg);
        // The step from 170 to -170 is taken as +20 degrees, not -340, so the unwrapped phase runs
        // 170, 190, 210.
        QCOMPARE(r.s11PhTurn, (QVector<double>{170, 170, 190, 210, 210}));
        // The same phase brought back into the range of ±180 degrees: 190 becomes -170 and 210
        // becomes -150.
        QCOMPARE(r.s11Ph, (QVector<double>{170, 170, -170, -150, -150}));
        QCOMPARE(r.s21Mg, (QVector<double>{-10, -10, -12, -14, -14}));
        // Here no step exceeds 180 degrees, so unwrapping leaves the file's values as they are and
        // -180 keeps its sign.
        QCOMPARE(r.s12PhTurn, (QVector<double>{0, 0, -90, -180, -180}));
        QCOMPARE(r.s22Mg, (QVector<double>{-31, -31, -32, -33, -33}));
        QCOMPARE(r.s11MgLin.size(), 5);
        // The middle point has -20 dB, and 10^(-20/20) is 0.1. The tolerance allows for rounding
        // in the power function.
        QVERIFY(std::abs(r.s11MgLin[2] - 0.1) < 1e-15);
        // Both directions get their lines from the reference.
        QCOMPARE(transmission->mgData->refLimits.value(2), r.s21Mg);
        QCOMPARE(transmission->mgData->refLimits.value(4), r.s12Mg);
    }
    QCOMPARE(test.low_reflection->reference.s11Mg, s11mg);
    // Loading a reference removes no measurement.
    for (const auto& transmission : test.transmissions)
        QCOMPARE(portsWith(transmission->measurements, &AttenuatorMeasurement::t_mg), QString("0123"));
    // The low reflection holds only ports 0 and 2, since just the first port of each pair feeds
    // it.
    QCOMPARE(portsWith(test.low_reflection->measurements, &AttenuatorMeasurement::r_mg), QString("02"));
    QCOMPARE(portsWith(test.high_reflections[0]->measurements, &ShortMeasurement::S11mg), QString("0123"));
    // Port 3 is the last port, so its calibration and thru would be among the first things lost if
    // loading a reference ran a wizard reset.
    QVERIFY(!test.calibrations.isNull(3, 1) && !test.thru.isNull(3, 0));
}

// A file may carry S11 alone. The other traces then stay empty and produce no reference lines,
// while the low reflection still gets all it needs.
void tst_AccuracyTestReferences::loadAttenuatorWithS11Only()
{
    AccuracyTest test;
    test.setFrequency(kGrid);
    test.init(2, 2, false, 2, 0, true, true, 1, 0);
    // Limits covering the whole grid are set before loading, and the reference lines are then read
    // from the plots' data.
    test.setLimit("low_reflection", 0, list({100, 500}), QVariantList());
    test.setLimit("transmission", 0, list({100, 500}), QVariantList());

    test.setLoadAttenuator(list({100, 500}), list({-30, -30}), list({0, 40}), QVariantList(), QVariantList(),
                           QVariantList(), QVariantList(), QVariantList(), QVariantList());

    // Two file points, 0 at 100 and 40 at 500, are joined linearly, which adds 10 degrees per grid
    // step.
    QCOMPARE(test.low_reflection->reference.s11PhTurn, (QVector<double>{0, 10, 20, 30, 40}));
    QCOMPARE(test.low_reflection->mgData->refLimit, (QVector<double>(5, -30)));
    for (const auto& transmission : test.transmissions) {
        // Empty input lists must give empty references; values filled in for them would draw a
        // line that no file supports.
        QVERIFY(transmission->reference.s21Mg.isEmpty() && transmission->reference.s22PhTurn.isEmpty());
        QVERIFY(transmission->mgData->refLimits.value(2).isEmpty());
        QVERIFY(transmission->mgData->refLimits.value(4).isEmpty());
    }

    // With transmission off only the low reflection takes the reference.
    AccuracyTest off;
    off.setFrequency(kGrid);
    // The switch is set before init. The transmission block still exists afterwards, which is why
    // its reference can be inspected below.
    off.disableTransmission();
    off.init(2, 2, false, 1, 0, true, true, 1, 0);
    // S21 is supplied this time, so an empty transmission reference comes from the switch and not
    // from missing data.
    off.setLoadAttenuator(list({100, 500}), list({-30, -30}), list({0, 40}), list({-10, -10}), list({0, 0}),
                          QVariantList(), QVariantList(), QVariantList(), QVariantList());
    QVERIFY(off.transmissions[0]->reference.s11Mg.isEmpty());
    QCOMPARE(off.low_reflection->reference.s11Mg.size(), 5);
}

// Two attenuators of different values: each is judged against its own file, and the low
// reflection against the file of its attenuator, whatever order the files come in.
void tst_AccuracyTestReferences::loadAttenuatorByIndexKeepsEachItsOwn()
{
    AccuracyTest test;
    // The low reflection is tied to attenuator 1 here, so it has to take its reference from that
    // file alone.
    measuredFourPort(test, 2, 1, 1, 0);
    const QVariantList f = list({100, 500});
    // Loads flat traces, with one value for S11 and S22 and another for S21 and S12, so a single
    // number identifies the file a reference came from.
    auto load = [&](int index, double s11, double s21) {
        test.setLoadAttenuator(index, f, list({s11, s11}), list({0, 0}), list({s21, s21}), list({0, 0}),
                               list({s21, s21}), list({0, 0}), list({s11, s11}), list({0, 0}));
    };
    // The higher index is loaded first. If the last file loaded won everywhere, the low reflection
    // would end with -30 instead of -35.
    load(1, -35, -40);
    load(0, -30, -20);
    // An attenuator the test does not have changes nothing.
    load(2, -10, -10);
    // Index 2 is one past the last attenuator and -1 lies below the first, so both ends of the
    // range are covered.
    load(-1, -10, -10);

    QCOMPARE(test.transmissions[0]->reference.s21Mg, QVector<double>(5, -20));
    QCOMPARE(test.transmissions[1]->reference.s21Mg, QVector<double>(5, -40));
    QCOMPARE(test.transmissions[0]->mgData->refLimits.value(2), QVector<double>(5, -20));
    QCOMPARE(test.transmissions[1]->mgData->refLimits.value(4), QVector<double>(5, -40));
    // The value of attenuator 1's file, kept although attenuator 0 was loaded after it.
    QCOMPARE(test.low_reflection->reference.s11Mg, QVector<double>(5, -35));
    for (const auto& transmission : test.transmissions)
        QCOMPARE(portsWith(transmission->measurements, &AttenuatorMeasurement::t_mg), QString("0123"));
}

void tst_AccuracyTestReferences::attenuatorRemovesWhatFollows_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("attenuator");
    QTest::addColumn<int>("attenForReflection");
    // True when the calibrations and thru rows of ports 2 and 3 must survive the call.
    QTest::addColumn<bool>("secondPairKept");
    // This column and the three after it list the ports that still hold values after the call, in
    // the form portsWith returns.
    QTest::addColumn<QString>("atten0");
    QTest::addColumn<QString>("atten1");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("shorts");

    // The port-1 reset takes the second pair and none of the first.
    QTest::newRow("port 1, attenuator 0") << 1 << 0 << 0 << false << "01" << "01" << "0" << "01";
    // The low reflection's port 2 goes only when the attenuator comes before or is the
    // low-reflection one.
    QTest::newRow("port 1, attenuator 1, reflection from 0") << 1 << 1 << 0 << false << "01" << "01" << "02" << "01";
    // Same call as the row above, but attenuator 1 now feeds the low reflection, so its port 2 is
    // removed and only port 0 remains.
    QTest::newRow("port 1, attenuator 1, reflection from 1") << 1 << 1 << 1 << false << "01" << "01" << "0" << "01";
    // Port 0 removes its pair from this attenuator on; the new measurement is stored after.
    QTest::newRow("port 0, attenuator 1") << 0 << 1 << 0 << false << "01" << "0" << "02" << "";
    // Everything from attenuator 0 on is removed from all ports, then port 0 is stored again:
    // attenuator 0 keeps "0", attenuator 1 nothing.
    QTest::newRow("port 0, attenuator 0") << 0 << 0 << 0 << false << "0" << "" << "0" << "";
    // Ports 2 and 3 lose both attenuators, then port 2 of attenuator 0 is stored, giving "012" and
    // "01". The low reflection reads "02" because port 2 was removed and measured again.
    QTest::newRow("port 2, attenuator 0") << 2 << 0 << 0 << true << "012" << "01" << "02" << "01";
    // The second port of a pair feeds transmission only and removes nothing of the blocks.
    QTest::newRow("port 3, attenuator 0") << 3 << 0 << 0 << true << "0123" << "0123" << "02" << "0123";
    // An attenuator that was not built: the removal still runs, nothing is stored.
    QTest::newRow("port 0, attenuator 5") << 0 << 5 << 0 << false << "01" << "01" << "02" << "";
}

void tst_AccuracyTestReferences::attenuatorRemovesWhatFollows()
{
    QFETCH(int, port);
    QFETCH(int, attenuator);
    QFETCH(int, attenForReflection);
    QFETCH(bool, secondPairKept);
    QFETCH(QString, atten0);
    QFETCH(QString, atten1);
    QFETCH(QString, low);
    QFETCH(QString, shorts);

    AccuracyTest test;
    measuredFourPort(test, 2, attenForReflection, 1, 0);
    const int n = kGrid.size();
    // The reflection of -25 differs from the -20 of the setup, so the last check can tell a newly
    // stored value from one that was never replaced.
    test.setAttenuator(port, attenuator, repeated(n, -25), repeated(n, 5), repeated(n, -20),
                       repeated(n, 5));

    QCOMPARE(portsWith(test.transmissions[0]->measurements, &AttenuatorMeasurement::t_mg), atten0);
    QCOMPARE(portsWith(test.transmissions[1]->measurements, &AttenuatorMeasurement::t_mg), atten1);
    QCOMPARE(portsWith(test.low_reflection->measurements, &AttenuatorMeasurement::r_mg), low);
    QCOMPARE(portsWith(test.high_reflections[0]->measurements, &ShortMeasurement::S11mg), shorts);
    // Both ports of the second pair must agree, because a reset takes or spares their calibration
    // and thru together.
    for (int p : {2, 3}) {
        QCOMPARE(!test.calibrations.isNull(p, 1), secondPairKept);
        QCOMPARE(!test.thru.isNull(p, 0), secondPairKept);
    }
    // No row may touch the first pair's calibration and thru, even when the attenuator is measured
    // at port 0.
    for (int p : {0, 1}) {
        QVERIFY(!test.calibrations.isNull(p, 1));
        QVERIFY(!test.thru.isNull(p, 0));
    }
    // The low reflection keeps the reflection measured at the first port of the pair.
    if (attenuator == attenForReflection && (port == 0 || port == 2))
        QCOMPARE(test.low_reflection->measurements.value(port).r_mg, (QVector<double>(n, -25)));
}

void tst_AccuracyTestReferences::attenuatorResetSparesHiddenUncorrected()
{
    // The attenuator's and the short's resets reach Uncorrected only when it is published;
    // the calibration's own reset reaches it whatever the flag. Port 2's load match tells.
    const int n = kGrid.size();
    for (const bool shown : {true, false}) {
        AccuracyTest test;
        // Has to come before measuredFourPort, which calls init.
        if (!shown)
            test.disableUncorrected();
        measuredFourPort(test, 1, 0, 1, 0);
        const QVector<Complex> match(n, Complex(0.1, 0.0));

        // The load match is written straight into the block as a marker. It is put back before
        // each call, since the previous one may have cleared it.
        test.uncorrected->loadMatchS11[2] = match;
        test.setAttenuator(0, 0, repeated(n, -25), repeated(n, 5), repeated(n, -20), repeated(n, 5));
        // Cleared when the block is published and kept when it is hidden, so emptiness must equal
        // the flag.
        QCOMPARE(test.uncorrected->loadMatchS11.value(2).isEmpty(), shown);

        test.uncorrected->loadMatchS11[2] = match;
        // Empty Smith lists are accepted for a short. Port 1 is used because it ends the first
        // pair, and its reset reaches port 2.
        test.setShort(1, 0, QVariantList(), QVariantList(), repeated(n, 0), repeated(n, 0));
        QCOMPARE(test.uncorrected->loadMatchS11.value(2).isEmpty(), shown);

        test.uncorrected->loadMatchS11[2] = match;
        // The calibration comes last because it clears the marker in both passes of the loop.
        test.setCalibration(1, 1, complexList(n, 0.0), complexList(n, 0.0), complexList(n, 1.0));
        QVERIFY(test.uncorrected->loadMatchS11.value(2).isEmpty());
    }
}

// Checks the order of removal and storing: a short takes later shorts and later ports with it, and
// its own values must be stored after that or they would be lost too.
void tst_AccuracyTestReferences::shortRemovesTheLaterShortsFirst()
{
    AccuracyTest test;
    measuredFourPort(test, 1, 0, 2, 0);
    QCOMPARE(portsWith(test.high_reflections[1]->measurements, &ShortMeasurement::S11mg), QString("0123"));
    const int n = kGrid.size();

    // The first short at the first port clears both shorts on all ports, leaving just this new
    // measurement.
    test.setShort(0, 0, QVariantList(), QVariantList(), repeated(n, -0.2), repeated(n, 170));
    QCOMPARE(portsWith(test.high_reflections[0]->measurements, &ShortMeasurement::S11mg), QString("0"));
    QCOMPARE(portsWith(test.high_reflections[1]->measurements, &ShortMeasurement::S11mg), QString(""));
    // -0.2 is the new value; the setup stored -0.1.
    QCOMPARE(test.high_reflections[0]->measurements.value(0).S11mg, (QVector<double>(n, -0.2)));
    // The first pair's port removed the second pair's steps and the attenuators of port 2.
    QVERIFY(test.calibrations.isNull(2, 1) && test.thru.isNull(3, 0));
    // The first pair's attenuator values come before the shorts in the wizard and therefore stay.
    QCOMPARE(portsWith(test.transmissions[0]->measurements, &AttenuatorMeasurement::t_mg), QString("01"));

    // Short 1 from port 2 keeps short 0 and port 1 of short 1.
    test.setShort(1, 1, QVariantList(), QVariantList(), repeated(n, -0.3), repeated(n, 170));
    // At port 2 short 0 goes before short 1, as the reverse order would remove short 1 again.
    // Short 0 then holds ports 0 and 2, and short 1 holds ports 1 and 2.
    test.setShort(2, 0, QVariantList(), QVariantList(), repeated(n, -0.3), repeated(n, 170));
    test.setShort(2, 1, QVariantList(), QVariantList(), repeated(n, -0.3), repeated(n, 170));
    QCOMPARE(portsWith(test.high_reflections[0]->measurements, &ShortMeasurement::S11mg), QString("02"));
    QCOMPARE(portsWith(test.high_reflections[1]->measurements, &ShortMeasurement::S11mg), QString("12"));
}

void tst_AccuracyTestReferences::shortFeedsCompression_data()
{
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<int>("shortNumber");
    QTest::addColumn<QString>("ports");

    // Compression reads short 1; the short is measured at port 2.
    QTest::newRow("short 0 removes from the port on") << true << 0 << "01";
    // Ports 2 and 3 are removed, then port 2 is computed from the new lists, which leaves "012".
    QTest::newRow("short 1 removes and computes") << true << 1 << "012";
    // Short 2 comes after the short that compression reads, so its reset does not reach the trace.
    QTest::newRow("short 2 leaves compression") << true << 2 << "0123";
    QTest::newRow("short 0 outside the wizard") << false << 0 << "0123";
    // Port 2 is overwritten in place and port 3 stays, because nothing is removed with the wizard
    // off.
    QTest::newRow("short 1 outside the wizard") << false << 1 << "0123";
}

void tst_AccuracyTestReferences::shortFeedsCompression()
{
    QFETCH(bool, wizard);
    QFETCH(int, shortNumber);
    QFETCH(QString, ports);

    AccuracyTest test;
    measuredFourPort(test, 1, 0, 3, 1);
    // All four traces must exist first, or the removals checked below could pass on an empty plot.
    QCOMPARE(plotPorts(test, "compression_reflection"), QString("0123"));
    if (!wizard)
        test.disableWizard();
    // disableWizard above is called only after the setup, since measuredFourPort ends by turning
    // the wizard on.
    const int n = kGrid.size();
    // The ratio of the magnitudes is 0.45/0.5 = 0.9, unlike the 0.8/0.9 of the setup, so a
    // recomputed trace differs from an old one.
    test.setShort(2, shortNumber, complexList(n, Complex(0.0, 0.5)), complexList(n, Complex(0.0, 0.45)),
                  repeated(n, -0.1), repeated(n, 10));

    QCOMPARE(plotPorts(test, "compression_reflection"), ports);
    const QVector<double> port2 = VNAMath::VariantListToVector(
        test.GetNewData("compression_reflection").value("data").toMap().value("2").toList());
    // Only short 1 may change the trace. For short 0 with the wizard on, port 2 is empty and
    // neither branch applies; the port string has already checked that case.
    if (shortNumber == 1) {
        QCOMPARE(port2.size(), n);
        QVERIFY(std::abs(port2[0] - 20 * std::log10(0.9)) < 1e-12);
    } else if (port2.size() == n) {
        // The trace measured before: 0.8 / 0.9.
        QVERIFY(std::abs(port2[0] - 20 * std::log10(0.8 / 0.9)) < 1e-12);
    }
}

// With one port and one path there is no second pair to reset, yet measuring the short must still
// clear the load match of port 0.
void tst_AccuracyTestReferences::shortOnOnePathClearsLoadMatch()
{
    AccuracyTest test;
    test.setFrequency(kGrid);
    test.init(1, 1, false, 1, 0, true, true, 1, 0);
    test.setS11_ELF_for_KX(repeated(5, -30));
    // Shows that the load match was really published before the short is measured.
    QCOMPARE(plotPorts(test, "uncorrected_load_match"), QString("0"));

    test.setShort(0, 0, QVariantList(), QVariantList(), repeated(5, -0.1), repeated(5, 10));
    QCOMPARE(plotPorts(test, "uncorrected_load_match"), QString(""));
    // The reset runs before the short is stored, so the measurement itself remains.
    QCOMPARE(portsWith(test.high_reflections[0]->measurements, &ShortMeasurement::S11mg), QString("0"));
}

void tst_AccuracyTestReferences::loadShortOnTheGrid()
{
    AccuracyTest test;
    measuredFourPort(test, 1, 0, 2, 0);
    // The file has no point at 300 and does not reach 100 or 500, so one call exercises both
    // interpolation and the holding of end values.
    test.setLoadShort(1, list({200, 400}), list({-0.1, -0.3}), list({170, -170}));

    const ShortReference& r = test.high_reflections[1]->reference;
    QCOMPARE(r.mg, (QVector<double>{-0.1, -0.1, -0.2, -0.3, -0.3}));
    // Unwrapping comes before interpolation: halfway between 170 and 190 is 180. Averaging the raw
    // 170 and -170 would give 0, the opposite direction.
    QCOMPARE(r.phTurn, (QVector<double>{170, 170, 180, 190, 190}));
    QCOMPARE(r.ph, (QVector<double>{170, 170, 180, -170, -170}));
    // Loading marks the linear magnitudes as out of date, so they must not be read as matching mg
    // at this point.
    QVERIFY(r.mgLinStale);
    // Short 0 has had no file loaded, so an empty reference shows that the index was respected.
    QVERIFY(test.high_reflections[0]->reference.mg.isEmpty());
    // Nothing measured is removed.
    QCOMPARE(portsWith(test.high_reflections[1]->measurements, &ShortMeasurement::S11mg), QString("0123"));
}

void tst_AccuracyTestReferences::badInputChangesNothing_data()
{
    QTest::addColumn<QString>("call");
    // Lists of wrong length raise signalError as well as a warning; an empty reference or a port
    // out of range gives the warning only.
    QTest::addColumn<bool>("signalsError");

    QTest::newRow("attenuator list of another length") << "attenuator-length" << true;
    QTest::newRow("short list of another length") << "short-length" << true;
    QTest::newRow("odd Smith list") << "smith-odd" << true;
    QTest::newRow("odd maximum Smith list") << "smith-max-odd" << true;
    QTest::newRow("empty attenuator reference") << "attenuator-empty" << false;
    QTest::newRow("attenuator reference without S11 phase") << "attenuator-no-phase" << false;
    QTest::newRow("empty short reference") << "short-empty" << false;
    QTest::newRow("attenuator at port 4") << "attenuator-port" << false;
    QTest::newRow("short at port -1") << "short-port" << false;
}

void tst_AccuracyTestReferences::badInputChangesNothing()
{
    QFETCH(QString, call);
    QFETCH(bool, signalsError);

    AccuracyTest test;
    measuredFourPort(test, 1, 0, 1, 0);
    const QVariantList f = list({100, 500});
    // Valid references are loaded first, so that "unchanged" means real values were kept and not
    // that everything was empty before and after.
    test.setLoadAttenuator(f, list({-30, -30}), list({0, 40}), list({-10, -10}), list({0, 0}), list({-10, -10}),
                           list({0, 0}), list({-30, -30}), list({0, 0}));
    test.setLoadShort(0, f, list({-0.1, -0.1}), list({170, 170}));
    // A copy, not a reference, so it still holds the old values if the call under test changes the
    // block.
    const AttenuatorReference attenuator = test.transmissions[0]->reference;
    const QVector<double> shortMg = test.high_reflections[0]->reference.mg;
    const QVariantMap compressionBefore = test.GetNewData("compression_reflection").value("data").toMap();

    const int n = kGrid.size();
    // Three values cannot be split into pairs of real and imaginary parts.
    const QVariantList odd = list({1, 0, 1});
    // The spy and the log capture start after the setup, so whatever that emitted is not counted.
    QSignalSpy errors(&test, &TemplateAccTest::signalError);
    LogCapture log;
    if (call == "attenuator-length")
        test.setLoadAttenuator(f, list({-30, -30}), list({0, 40}), list({-10}), list({0, 0}), QVariantList(),
                               QVariantList(), QVariantList(), QVariantList());
    else if (call == "short-length")
        test.setLoadShort(0, f, list({-0.2, -0.2, -0.2}), list({0, 0}));
    else if (call == "smith-odd")
        test.setShort(0, 0, odd, complexList(n, 0.5), repeated(n, 0), repeated(n, 0));
    else if (call == "smith-max-odd")
        test.setShort(1, 0, complexList(n, 0.5), odd, repeated(n, 0), repeated(n, 0));
    else if (call == "attenuator-empty")
        test.setLoadAttenuator(QVariantList(), QVariantList(), QVariantList(), QVariantList(), QVariantList(),
                               QVariantList(), QVariantList(), QVariantList(), QVariantList());
    else if (call == "attenuator-no-phase")
        test.setLoadAttenuator(f, list({-40, -40}), QVariantList(), list({-20, -20}), list({0, 0}), QVariantList(),
                               QVariantList(), QVariantList(), QVariantList());
    else if (call == "short-empty")
        test.setLoadShort(0, QVariantList(), QVariantList(), QVariantList());
    else if (call == "attenuator-port")
        test.setAttenuator(4, 0, repeated(n, 0), repeated(n, 0), repeated(n, 0), repeated(n, 0));
    else if (call == "short-port")
        test.setShort(-1, 0, QVariantList(), QVariantList(), repeated(n, 0), repeated(n, 0));

    QCOMPARE(errors.count(), signalsError ? 1 : 0);
    if (signalsError)
        QVERIFY(errors.first().first().toString().contains("Error length"));
    // Exactly one warning in every row, including those that also raise the signal.
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);

    QCOMPARE(test.transmissions[0]->reference.s21Mg, attenuator.s21Mg);
    QCOMPARE(test.low_reflection->reference.s11Mg, attenuator.s11Mg);
    // In the row with the short list of another length, -0.2 would appear here if the magnitudes
    // were stored before the lengths were checked.
    QCOMPARE(test.high_reflections[0]->reference.mg, shortMg);
    // No step of the wizard ran.
    QVERIFY(!test.calibrations.isNull(3, 1) && !test.thru.isNull(3, 0));
    QCOMPARE(portsWith(test.transmissions[0]->measurements, &AttenuatorMeasurement::t_mg), QString("0123"));
    QCOMPARE(portsWith(test.high_reflections[0]->measurements, &ShortMeasurement::S11mg), QString("0123"));
    // Compares the complete traces, not only the ports, so a partly computed compression would be
    // noticed too.
    QCOMPARE(test.GetNewData("compression_reflection").value("data").toMap(), compressionBefore);
}

void tst_AccuracyTestReferences::pageRunGivesTheGoldenRows()
{
    const QJsonObject g = AccuracyRun::golden();
    // Stops here with a clear message if the file cannot be read; otherwise the comparison would
    // fail later in a less obvious way.
    QVERIFY2(!g.isEmpty(), "accuracy_run_numpy.json not read");
    const QJsonObject expected = g.value("rows").toObject();

    AccuracyTest test;
    // The steps run in the order of the enum, and each builds on the state the earlier ones left
    // in the same test object.
    for (int step = AccuracyRun::SetUp; step < AccuracyRun::StepCount; ++step) {
        AccuracyRun::runStep(test, g, AccuracyRun::Step(step));
        if (step == AccuracyRun::Receivers)
            QVERIFY(!test.getTXYZCalibration(0, 1).contains("error"));
    }
    // The result table is read only after update.
    test.update();

    const QVariantMap table = test.GetNewData("table_result").value("data").toMap();
    // An empty text means that all rows agree; otherwise it becomes the failure message and names
    // the differences.
    const QString differences = goldenRowDifferences(table, expected);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    // Guards against a shortened JSON file, with which the comparison could pass while checking
    // fewer rows.
    QCOMPARE(expected.size(), 16);
}

void tst_AccuracyTestReferences::fourPortShortsOnEveryMeasuredPair_data()
{
    QTest::addColumn<int>("pair"); // the first port of the pair measured with the run's short data
    QTest::addColumn<bool>("idealFirstPair");

    QTest::newRow("ports 1-2") << 0 << false;
    QTest::newRow("ports 3-4") << 2 << false;
    // With an ideal first pair the worst points must still be reported on ports 3-4, so the
    // judgement cannot stop at the first pair measured.
    QTest::newRow("ports 3-4 beside an ideal pair 1-2") << 2 << true;
}

// A four-port analyzer judges the short on every port pair measured: the run's short data on
// either pair give the run's rows, with their worst points on that pair, also beside a pair
// whose short reads exactly as its reference.
void tst_AccuracyTestReferences::fourPortShortsOnEveryMeasuredPair()
{
    QFETCH(int, pair);
    QFETCH(bool, idealFirstPair);

    const QJsonObject g = AccuracyRun::golden();
    QVERIFY2(!g.isEmpty(), "accuracy_run_numpy.json not read");
    QJsonObject expected;
    const QJsonObject rows = g.value("rows").toObject();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        // The prefix has to match the stored row keys letter for letter, spelling included, or no
        // row would be selected.
        if (!it.key().startsWith("high_reflection_shotr_0_"))
            continue;
        QJsonObject row = it.value().toObject();
        // The run measured its first pair, so its port numbers move with the pair: a row at port 1
        // is expected at port 3 when pair is 2.
        row["port"] = row.value("port").toInt() + pair;
        expected.insert(it.key(), row);
    }
    // Catches a prefix that matches too few rows, which would leave the comparison with little or
    // nothing to check.
    QCOMPARE(expected.size(), 4);

    AccuracyTest test;
    // Only the set-up step runs, for four ports. The shorts below are measured without
    // calibrations or attenuators from the run.
    AccuracyRun::runStep(test, g, AccuracyRun::SetUp, 4);
    const QJsonObject shortFile = g.value("short_file").toObject();
    test.setLoadShort(0, jsonList(shortFile.value("frequency")), jsonList(shortFile.value("mg")),
                      jsonList(shortFile.value("ph")));
    if (idealFirstPair) {
        // The reference already lies on the grid, so measuring exactly these values gives no
        // deviation from it.
        const ShortReference& r = test.high_reflections[0]->reference;
        // The Smith values come from the same magnitude and phase and serve for both lists, so
        // they add no compression either. This pair is measured before ports 2 and 3 because a
        // short on an earlier port removes those of later ports.
        const QVariantList smith = AccuracyRun::smithOf(r.mg, r.ph);
        for (int port : {0, 1})
            test.setShort(port, 0, smith, smith, VNAMath::VectorToVariantList(r.mg),
                          VNAMath::VectorToVariantList(r.ph));
    }
    // The run's data for ports 0 and 1 go to pair + port, for example to ports 2 and 3 when pair
    // is 2.
    for (int port = 0; port < 2; ++port) {
        const QJsonObject m = g.value("shorts").toObject().value(QString::number(port)).toObject();
        const QVariantList smith = AccuracyRun::smithOf(json(m.value("mg")), json(m.value("ph")));
        test.setShort(pair + port, 0, smith, smith, jsonList(m.value("mg")), jsonList(m.value("ph")));
    }
    test.update();

    const QVariantMap table = test.GetNewData("table_result").value("data").toMap();
    const QString differences = goldenRowDifferences(table, expected);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

// The guiless main creates a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_AccuracyTestReferences)
#include "tst_AccuracyTestReferences.moc"
