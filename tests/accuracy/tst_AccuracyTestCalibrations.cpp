/*
 * Sends ideal, random or faulty measurements through the slots of AccuracyTest and compares the
 * error terms, tables and plots that come out. The usual path is grid, init(), one-port
 * calibrations, a thru reading from each port of a pair and then its receiver readings; the
 * two-port terms appear with the last step the device needs. The wizard works against this path:
 * repeating a step removes those that follow it, so the order of calls matters throughout. The
 * helpers build interleaved lists and whole measured pairs, and two tests call the numeric kernels
 * directly.
 */
#include "AccuracyTest.h"
#include "GoldenData.h"
#include "LogCapture.h"
#include "NumberLists.h"
#include "ReceiverTermKernels.h"
#include "Uncorrected.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>
#include <complex>

// The data path of the accuracy test: one-port calibrations, thru and receiver readings,
// the two-port and one-path terms derived from them and the wizard's invalidation.
namespace {

using Complex = std::complex<double>;
using ComplexVector = QVector<Complex>;

const double kPi = 3.141592653589793;

// Turns n complex values into 2n numbers, real part first, which is the form the slots take and
// the terms come back in. complexOf() is the way back.
QVariantList flat(const ComplexVector& v)
{
    return VNAMath::ComplexVectorToVariantList(v);
}

ComplexVector constant(int n, Complex value)
{
    return ComplexVector(n, value);
}

QVariantList constantList(int n, Complex value)
{
    return flat(constant(n, value));
}

// e^(-j·2π·f·delay·turns) on the grid (MHz).
ComplexVector delayed(const QVector<double>& grid, double delay, double turns = 1.0)
{
    // At 100 MHz a delay of 1 ns gives a phase of -36 degrees. With turns = 2 it is -72 degrees,
    // the same path travelled twice, as for a reflection seen through the thru.
    ComplexVector v;
    for (double f : grid)
        v.append(std::polar(1.0, -2.0 * kPi * f * 1e6 * delay * turns));
    return v;
}

QVector<double> linearGrid(int n, double start, double stop)
{
    QVector<double> grid;
    // Both ends are included: 51 points from 100 to 5100 lie 100 apart. A single point takes
    // start, which avoids dividing by n - 1 = 0.
    for (int i = 0; i < n; ++i)
        grid.append(n == 1 ? start : start + (stop - start) * i / (n - 1));
    return grid;
}

ComplexVector complexOf(const QVariant& value)
{
    return VNAMath::VariantListToComplexVector(value.toList());
}

ComplexVector complexJson(const QJsonValue& value)
{
    return VNAMath::VariantListToComplexVector(jsonList(value));
}

// Largest |actual - expected| over both vectors (infinite for unequal lengths).
double maxError(const ComplexVector& actual, const ComplexVector& expected)
{
    // A wrong length counts as an infinite error, so it fails whatever finite tolerance the caller
    // gives and no index runs past the shorter vector.
    if (actual.size() != expected.size())
        return std::numeric_limits<double>::infinity();
    double worst = 0.0;
    for (int i = 0; i < actual.size(); ++i)
        worst = std::max(worst, std::abs(actual[i] - expected[i]));
    return worst;
}

// This is a macro because QVERIFY2 returns from the function it stands in: a failure ends the test
// itself and is reported with the caller's line. A tolerance of 0.0 asks for exact equality. An
// argument with commas inside braces needs its own parentheses.
#define COMPARE_TERMS(actual, expected, tolerance)                                                              \
    do {                                                                                                        \
        const double error_ = maxError((actual), (expected));                                                   \
        QVERIFY2(error_ <= (tolerance), qPrintable(QStringLiteral("%1: largest error %2").arg(#actual).arg(error_))); \
    } while (false)

// Ideal one-port terms (ED = ES = 0, ER = 1) as calibrations 0 and 1 of ports first to last.
void calibrateIdeal(AccuracyTest& test, int n, int first, int last)
{
    const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);
    // Ports and numbers go upwards. With the wizard on, a calibration removes the ones that follow
    // it, so a descending loop would delete its own earlier results.
    for (int port = first; port <= last; ++port) {
        test.setCalibration(port, 0, zero, zero, one);
        test.setCalibration(port, 1, zero, zero, one);
    }
}

// An analyzer without errors (ED = ES = 0, ER = 1, switch ratios 0) and a reflectionless
// reciprocal thru S21 = S12 = e^(-j2πfτ) between ports 0 and 1, sent as the page sends it.
void idealPair(AccuracyTest& test, const QVector<double>& grid, double delay, int device = 2)
{
    const int n = grid.size();
    const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);
    const QVariantList s21 = flat(delayed(grid, delay));
    test.setFrequency(VNAMath::VectorToVariantList(grid));
    test.init(device, 2, false, 1, 0, true, true, 1, 0);
    calibrateIdeal(test, n, 0, 1);
    test.setThru(0, zero, s21, s21);
    test.setThru(1, zero, s21, s21);
    // A reference reading of 1 and a transmitted reading of 0 make the switch ratio 0 / 1 = 0.
    // Both ports have to be sent, since the pair's receiver matrix appears with the second one.
    test.setReceiver(0, one, zero);
    test.setReceiver(1, one, zero);
}

// The pair of the scikit-rf reference: random terms, switch ratios and a lossy delayed thru.
void referencePair(AccuracyTest& test, const QJsonObject& data, int zeroAt)
{
    const QVariantList grid = jsonList(data.value("frequency"));
    const int n = grid.size();
    test.setFrequency(grid);
    test.init(2, 2, false, 1, 0, false, false, 1, 0);
    // Calibration 1 is the one sent for both ports, so the terms of this pair are found under
    // number 1.
    test.setCalibration(0, 1, jsonList(data.value("ED1")), jsonList(data.value("ES1")), jsonList(data.value("ER1")));
    test.setCalibration(1, 1, jsonList(data.value("ED2")), jsonList(data.value("ES2")), jsonList(data.value("ER2")));
    // The third list stays empty in both calls; the load match and tracking terms compared later
    // must come out without it.
    test.setThru(0, jsonList(data.value("r1")), jsonList(data.value("t1")), QVariantList());
    test.setThru(1, jsonList(data.value("r2")), jsonList(data.value("t2")), QVariantList());
    QVariantList ra1 = jsonList(data.value("ra1"));
    // -1 leaves the readings as measured. Otherwise the point's real and imaginary parts are
    // cleared together: zeroAt = 40 means entries 80 and 81 of the interleaved list.
    if (zeroAt >= 0 && zeroAt < n) {
        ra1[2 * zeroAt] = 0.0;
        ra1[2 * zeroAt + 1] = 0.0;
    }
    test.setReceiver(0, ra1, jsonList(data.value("ta1")));
    test.setReceiver(1, jsonList(data.value("ra2")), jsonList(data.value("ta2")));
}

bool isFinite(const Complex& z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Five forward terms ending in F and five reverse terms ending in R. With the key count of 10, the
// loop over these names shows that the analyzer's map holds them and nothing else.
const QStringList kTermNames = {"EDF", "ESF", "ELF", "ERF", "ETF", "EDR", "ESR", "ELR", "ERR", "ETR"};

} // namespace

class tst_AccuracyTestCalibrations : public QObject
{
    Q_OBJECT

private slots:
    void idealAnalyzerGivesUnitTracking_data();
    void idealAnalyzerGivesUnitTracking();
    void receiverTermsAgreeWithScikitRf_data();
    void receiverTermsAgreeWithScikitRf();
    void trackingRootSign_data();
    void trackingRootSign();
    void meanDelayOfFinitePhases_data();
    void meanDelayOfFinitePhases();
    void marlowCableComesFromTheCableCalibration_data();
    void marlowCableComesFromTheCableCalibration();
    void marlowTermsFromTheThru();
    void onePathTrackingFromTheFlushThru();
    void newCalibrationRemovesWhatFollows();
    void thruAndReceiversRemoveWhatFollows();
    void recalibrationWithdrawsTheAnalyzerTerms();
    void loadAdapterAndOnePathLoadMatch();
    void slotsBeforeInitFillTheTables();
    void shortListsComputeOverCommonPoints();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
};

void tst_AccuracyTestCalibrations::idealAnalyzerGivesUnitTracking_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<double>("delay");

    // A delay of 1 ns is 5.1 turns at 5100 MHz. A square root leaves its phase open by half a
    // turn, so the right root changes sign several times along this grid.
    QTest::newRow("51 points, 1 ns") << 51 << 100.0 << 5100.0 << 1e-9;
    // The mean delay over all points: the predicted phase follows the thru although ten
    // points leave nothing after the first twenty.
    QTest::newRow("10 points, 0.3 ns") << 10 << 100.0 << 3000.0 << 0.3e-9;
}

// With an ideal analyzer and a reflectionless thru the answers are known beforehand: unit tracking
// and zero load match at the ports, and the plain delay of the thru in the analyzer's terms.
void tst_AccuracyTestCalibrations::idealAnalyzerGivesUnitTracking()
{
    QFETCH(int, points);
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(double, delay);

    const QVector<double> grid = linearGrid(points, start, stop);
    AccuracyTest test;
    idealPair(test, grid, delay);

    QVERIFY(!test.terms.isNull(1, 1));
    const SOLT2ErrorTerms near = test.terms.value(1, 1);
    COMPARE_TERMS(near.ETF, constant(points, 1.0), 1e-12);
    COMPARE_TERMS(near.ETR, constant(points, 1.0), 1e-12);
    COMPARE_TERMS(near.ELF, constant(points, 0.0), 1e-12);
    COMPARE_TERMS(near.ELR, constant(points, 0.0), 1e-12);

    // The analyzer's terms refer to the far end of the thru: it has become part of port 1.
    const QVariantMap far = test.getTXYZCalibration(0, 1);
    QCOMPARE(far.keys().size(), 10);
    for (const QString& name : kTermNames)
        QCOMPARE(far.value(name).toList().size(), 2 * points);
    // The tolerance is 0 because port 0's own terms have to come through unchanged.
    COMPARE_TERMS(complexOf(far.value("EDF")), constant(points, 0.0), 0.0);
    COMPARE_TERMS(complexOf(far.value("ERF")), constant(points, 1.0), 0.0);
    COMPARE_TERMS(complexOf(far.value("EDR")), constant(points, 0.0), 1e-12);
    COMPARE_TERMS(complexOf(far.value("ESR")), constant(points, 0.0), 1e-12);
    // A reflection at the far end crosses the thru twice, hence turns = 2; the transmission terms
    // below cross it once.
    COMPARE_TERMS(complexOf(far.value("ERR")), delayed(grid, delay, 2.0), 1e-12);
    COMPARE_TERMS(complexOf(far.value("ETF")), delayed(grid, delay), 1e-12);
    COMPARE_TERMS(complexOf(far.value("ETR")), delayed(grid, delay), 1e-12);
    COMPARE_TERMS(complexOf(far.value("ELF")), constant(points, 0.0), 1e-12);
    COMPARE_TERMS(complexOf(far.value("ELR")), constant(points, 0.0), 1e-12);
}

void tst_AccuracyTestCalibrations::receiverTermsAgreeWithScikitRf_data()
{
    QTest::addColumn<int>("zeroAt");
    QTest::newRow("as measured") << -1;
    // One unusable reading must not turn the delay estimate, and with it the sign of
    // every later point, into NaN.
    QTest::newRow("reference reading 0 at point 40") << 40;
    QTest::newRow("reference reading 0 at point 5") << 5;
}

// Checks the load match and tracking terms against two stored references, model and skrf. The
// other terms of the pair are inputs here, so comparing them would say nothing about the
// computation.
void tst_AccuracyTestCalibrations::receiverTermsAgreeWithScikitRf()
{
    QFETCH(int, zeroAt);
    // Static, so the file is loaded once and shared by the data rows. The check after it stops the
    // test if nothing was loaded, before empty lists reach the model.
    static const QJsonObject data = golden(QStringLiteral("receiver_terms_skrf.json"));
    QVERIFY(!data.isEmpty());

    AccuracyTest test;
    referencePair(test, data, zeroAt);
    QVERIFY(!test.terms.isNull(1, 1));
    const SOLT2ErrorTerms terms = test.terms.value(1, 1);
    const QMap<QString, ComplexVector> computed{
        {"ELF", terms.ELF}, {"ETF", terms.ETF}, {"ELR", terms.ELR}, {"ETR", terms.ETR}};

    for (const char* source : {"model", "skrf"}) {
        const QJsonObject expected = data.value(source).toObject();
        for (auto it = computed.cbegin(); it != computed.cend(); ++it) {
            // A copy, because the point with the zero reading is cut out below and the second
            // reference needs the full vector again.
            ComplexVector actual = it.value();
            ComplexVector reference = complexJson(expected.value(it.key()));
            QCOMPARE(actual.size(), reference.size());
            if (zeroAt >= 0) {
                // The ratio t / 0 is infinite: the terms at that point are not numbers,
                // the others are untouched.
                QVERIFY2(!isFinite(actual[zeroAt]) || it.key() == "ELR",
                         qPrintable(QStringLiteral("%1 at the zero reading").arg(it.key())));
                // Removing the same index from both sides keeps the remaining points aligned. The
                // check above accepts ELR at this point whether it is finite or not.
                actual.remove(zeroAt);
                reference.remove(zeroAt);
            }
            QVERIFY2(maxError(actual, reference) <= 1e-9,
                     qPrintable(QStringLiteral("%1 against %2: largest error %3")
                                    .arg(it.key(), QLatin1String(source))
                                    .arg(maxError(actual, reference))));
        }
    }
}

// The two roots lie 180 degrees apart and the one nearer to the predicted phase wins. An angle of
// 100 degrees is only 80 from the other root, so the sign flips; 300 degrees is the same as 60 the
// other way round, so it stays. At 90 degrees both are equally near and nothing is changed.
void tst_AccuracyTestCalibrations::trackingRootSign_data()
{
    QTest::addColumn<double>("delta");
    QTest::addColumn<bool>("negates");

    QTest::newRow("10 degrees: keep") << 10.0 << false;
    QTest::newRow("60 degrees: keep, the nearer root") << 60.0 << false;
    QTest::newRow("90 degrees: keep") << 90.0 << false;
    QTest::newRow("100 degrees: negate") << 100.0 << true;
    QTest::newRow("200 degrees: negate") << 200.0 << true;
    QTest::newRow("300 degrees: keep, the nearer root") << 300.0 << false;
    QTest::newRow("NaN: keep") << std::nan("") << false;
}

void tst_AccuracyTestCalibrations::trackingRootSign()
{
    QFETCH(double, delta);
    QFETCH(bool, negates);
    QCOMPARE(negatesTrackingRoot(delta), negates);
}

// The delay is minus the slope of the phase over angular frequency. phaseOf() builds phases that
// lead back to tau: for 2 ns at 100 MHz it gives -2π · 0.2, about -1.257 radians.
void tst_AccuracyTestCalibrations::meanDelayOfFinitePhases_data()
{
    QTest::addColumn<QVector<double>>("frequency");
    QTest::addColumn<QVector<double>>("phase");
    QTest::addColumn<double>("delay");

    const double tau = 2e-9;
    // The phase of a delay tau at f MHz, in radians.
    const auto phaseOf = [tau](const QVector<double>& grid) {
        QVector<double> phase;
        for (double f : grid)
            phase.append(-2.0 * kPi * f * 1e6 * tau);
        return phase;
    };
    const QVector<double> five = {100, 150, 200, 250, 300};
    QTest::newRow("straight phase") << five << phaseOf(five) << tau;
    QTest::newRow("two points") << QVector<double>{100, 200} << phaseOf({100, 200}) << tau;
    QTest::newRow("one point: no delay") << QVector<double>{100} << phaseOf({100}) << 0.0;
    // Each side of a repeated frequency has no slope there: the points beside it count 0.
    QTest::newRow("repeated last frequency") << QVector<double>{100, 200, 300, 300} << phaseOf({100, 200, 300, 300})
                                             << tau / 2;
    // The two points at 100 MHz count 0 and the other two give tau, so the mean over four points
    // is 2 · tau / 4 = tau / 2.
    QTest::newRow("repeated first frequency") << QVector<double>{100, 100, 200, 300}
                                              << phaseOf({100, 100, 200, 300}) << tau / 2;
    QVector<double> withNaN = phaseOf(five);
    withNaN[2] = std::nan("");
    QTest::newRow("a NaN phase is left out") << five << withNaN << tau;
    QVector<double> allButOne(5, std::nan(""));
    allButOne[3] = 1.0;
    // A slope needs two finite phases, so a lone one must give 0 and not NaN.
    QTest::newRow("one finite phase: no delay") << five << allButOne << 0.0;

    // Above twenty points the first twenty are left out of the mean.
    QVector<double> grid = linearGrid(25, 100, 2500);
    QVector<double> phase = phaseOf(grid);
    // Halved phases would pull the mean towards tau / 2 if they were counted. The change stops at
    // index 18, so index 19, the neighbour of the first counted point, keeps its true phase and
    // the slope at index 20 is not disturbed.
    for (int i = 0; i < 19; ++i)
        phase[i] *= 0.5;
    QTest::newRow("25 points, other delay in the first 19") << grid << phase << tau;
}

void tst_AccuracyTestCalibrations::meanDelayOfFinitePhases()
{
    QFETCH(QVector<double>, frequency);
    QFETCH(QVector<double>, phase);
    QFETCH(double, delay);

    const double actual = meanThruDelay(frequency, phase);
    // The bound is relative with a floor. For tau = 2e-9 it allows about 2e-18, and for an
    // expected 0 about 1.1e-21, where a purely relative bound would demand an exact zero.
    QVERIFY2(std::abs(actual - delay) <= 1e-9 * std::max(1e-12, std::abs(delay)) + 1e-22,
             qPrintable(QStringLiteral("actual %1, expected %2").arg(actual).arg(delay)));
}

// The first row is the one that yields a cable: device 5, port 1, number 2. Each of the others
// changes one of these three values and must yield none.
void tst_AccuracyTestCalibrations::marlowCableComesFromTheCableCalibration_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("cable");

    QTest::newRow("Marlow 210, port 1 at the cable end") << 5 << 1 << 2 << true;
    QTest::newRow("Marlow 210, port 0 number 2") << 5 << 0 << 2 << false;
    QTest::newRow("Marlow 210, port 1 number 3") << 5 << 1 << 3 << false;
    QTest::newRow("two-port analyzer") << 2 << 1 << 2 << false;
}

void tst_AccuracyTestCalibrations::marlowCableComesFromTheCableCalibration()
{
    QFETCH(int, device);
    QFETCH(int, port);
    QFETCH(int, number);
    QFETCH(bool, cable);

    const int n = 4;
    AccuracyTest test;
    test.setFrequency(list({100, 200, 300, 400}));
    test.init(device, 2, false, 1, 0, true, true, 1, 0);
    const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);
    test.setCalibration(port, 1, zero, zero, one);
    // In this row number 2 is sent before number 3, which keeps the numbers ascending. No cable is
    // expected once number 3 has arrived.
    if (number == 3)
        test.setCalibration(port, 2, zero, zero, constantList(n, 0.5));
    test.setCalibration(port, number, zero, zero, constantList(n, 0.25));
    QCOMPARE(!test.cables.isNull(port, 0), cable);
    for (int other = 0; other < 4; ++other) {
        if (other != port)
            QVERIFY(test.cables.isNull(other, 0));
    }
}

// Sends no receiver readings: with device 5 the terms must appear once the thru has been read from
// both ports. The thru measured here is the cable itself, so its transmission is already known
// from calibration 2 of port 1.
void tst_AccuracyTestCalibrations::marlowTermsFromTheThru()
{
    // Port 1 calibrated again at the end of a matched cable of transmission tau: ER = tau².
    const QVector<double> grid = linearGrid(6, 100, 600);
    const int n = grid.size();
    // At 600 MHz a delay of 0.2 ns is 43.2 degrees and its square 86.4 degrees. The squared phase
    // stays below half a turn, so its principal root is tau over the whole grid.
    const ComplexVector tau = delayed(grid, 0.2e-9);
    ComplexVector tau2;
    for (const Complex& t : tau)
        tau2.append(t * t);
    const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);

    for (const bool afterClear : {false, true}) {
        AccuracyTest test;
        test.setFrequency(VNAMath::VectorToVariantList(grid));
        test.init(5, 2, false, 1, 0, true, true, 1, 0);
        const auto calibrate = [&] { calibrateIdeal(test, n, 0, 1); };
        calibrate();
        test.setCalibration(1, 2, zero, zero, flat(tau2));
        QVERIFY(!test.cables.isNull(1, 0));
        if (afterClear) {
            // The cable outlives clear(): new calibrations without a new cable calibration
            // (the wizard would remove the cable with port 1's) still reach the known thru.
            test.clear();
            test.disableWizard();
            calibrate();
            QVERIFY(!test.cables.isNull(1, 0));
        }
        test.setThru(0, zero, flat(tau), flat(tau));
        // The reading from port 0 alone must not produce terms; the one from port 1 completes the
        // pair.
        QVERIFY(test.terms.isNull(1, 1));
        test.setThru(1, zero, flat(tau), flat(tau));

        // The cable is the known thru: the analyzer itself has unit tracking.
        QVERIFY(!test.terms.isNull(1, 0) && !test.terms.isNull(1, 1));
        const SOLT2ErrorTerms atPorts = test.terms.value(1, 1);
        COMPARE_TERMS(atPorts.ELF, constant(n, 0.0), 1e-12);
        // The magnitude alone is compared, so the check holds for either root of the cable's
        // squared transmission.
        for (const Complex& t : atPorts.ETF)
            QVERIFY(std::abs(std::abs(t) - 1.0) < 1e-12);
        // For the analyzer the cable belongs to port 1; it needs port 1's calibration at
        // the cable end, which clear() removed.
        const QVariantMap far = test.getTXYZCalibration(0, 1);
        QCOMPARE(far.contains("error"), afterClear);
        if (!afterClear) {
            COMPARE_TERMS(complexOf(far.value("ETF")), tau, 1e-12);
            // ERR is port 1's ER at the cable end exactly as it was sent, hence the tolerance 0.
            COMPARE_TERMS(complexOf(far.value("ERR")), tau2, 0.0);
        }
        // Load match and the four stability calls.
        QVERIFY(!test.GetNewData("uncorrected_load_match").value("data").toMap().value("1").toList().isEmpty());
        // The data map is keyed by port number written as text, so entries 0 and 1 are the two
        // ports of the pair.
        const QVariantMap stability = test.GetNewData("stabilities_transmission_tracking").value("data").toMap();
        QVERIFY(!stability.value("0").toList().isEmpty());
        QVERIFY(!stability.value("1").toList().isEmpty());
        QVERIFY(!test.GetNewData("stabilities_load_match").value("data").toMap().value("1").toList().isEmpty());
    }
}

// With ED = ES = 0 and a flush thru there is nothing to correct, so ETF equals the measured t. The
// withFirst flag both sends calibration 0 and switches stabilities on, because the stability plot
// checked at the end needs the two calibrations.
void tst_AccuracyTestCalibrations::onePathTrackingFromTheFlushThru()
{
    const int n = 3;
    const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);
    const ComplexVector t = {Complex(0.5, 0.1), Complex(0.4, -0.2), Complex(-0.3, 0.3)};
    for (const bool withFirst : {true, false}) {
        AccuracyTest test;
        test.setFrequency(list({100, 200, 300}));
        test.init(1, 1, false, 1, 0, withFirst, true, 1, 0);
        if (withFirst)
            test.setCalibration(0, 0, zero, zero, one);
        test.setCalibration(0, 1, zero, zero, one);
        test.setThru(0, zero, flat(t), flat(t));

        QCOMPARE(test.terms_path.isNull(0, 0), !withFirst);
        QVERIFY(!test.terms_path.isNull(0, 1));
        const QVariantMap path = test.getPATHCalibration(0);
        // QMap returns its keys sorted, which is why ERF stands before ESF in the expected list.
        QCOMPARE(path.keys(), (QStringList{"EDF", "ERF", "ESF", "ETF"}));
        COMPARE_TERMS(complexOf(path.value("ETF")), t, 1e-15);
        COMPARE_TERMS(complexOf(path.value("ERF")), constant(n, 1.0), 0.0);
        // Without a number the call answers for calibration 1, which exists in both runs. Asking
        // for number 0 gives an error map when that calibration was not sent.
        QCOMPARE(test.getPATHCalibration(0, 0).contains("error"), !withFirst);
        QVERIFY(test.terms.isNull(1, 1));
        if (withFirst) {
            QVERIFY(!test.GetNewData("stabilities_transmission_tracking").value("data").toMap().value("0").toList().isEmpty());
        }
    }
}

// Fills both pairs of a four-port model, measures calibration 1 of port 0 again and looks at what
// is left. With the wizard on, the steps after it must be gone; with it off, the earlier data must
// stay.
void tst_AccuracyTestCalibrations::newCalibrationRemovesWhatFollows()
{
    for (const bool wizard : {true, false}) {
        AccuracyTest test;
        const int n = 3;
        const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);
        test.setFrequency(list({100, 200, 300}));
        test.init(4, 4, false, 1, 0, true, true, 1, 0);
        if (!wizard)
            test.disableWizard();
        // The page's order: pair by pair, port by port, numbers ascending.
        for (int first : {0, 2}) {
            for (int port = first; port < first + 2; ++port) {
                // Ascending order matters in the wizard's run: a lower number sent after a higher
                // one would remove it again.
                for (int number : {0, 1, 3, 4})
                    test.setCalibration(port, number, zero, zero, one);
            }
            for (int port = first; port < first + 2; ++port)
                test.setThru(port, zero, one, one);
            for (int port = first; port < first + 2; ++port)
                test.setReceiver(port, one, zero);
        }
        // Key 1 belongs to ports 0 and 1, key 5 to ports 2 and 3. These checks ensure that the
        // entries missing later were really there before the repeated calibration.
        QVERIFY(!test.terms.isNull(1, 1) && !test.terms.isNull(5, 1) && !test.receivers.isNull(3, 0));
        QVERIFY(!test.thru.isNull(0, 0) && !test.calibrations.isNull(3, 4));

        test.setCalibration(0, 1, zero, zero, constantList(n, 0.9));

        for (int port = 1; port < 4; ++port)
            QCOMPARE(test.calibrations.isNull(port, 1), wizard);
        // Port 0 keeps number 0, which comes before the repeated number 1, and loses 3 and 4,
        // which come after it.
        QCOMPARE(test.calibrations.isNull(0, 3), wizard);
        QCOMPARE(test.calibrations.isNull(0, 4), wizard);
        QVERIFY(!test.calibrations.isNull(0, 0));
        for (int port = 0; port < 4; ++port) {
            QCOMPARE(test.thru.isNull(port, 0), wizard);
            QCOMPARE(test.receivers.isNull(port, 0), wizard);
        }
        for (int key : {1, 5}) {
            QCOMPARE(test.terms.isNull(key, 0), wizard);
            QCOMPARE(test.terms.isNull(key, 1), wizard);
            QCOMPARE(test.terms_analyzer.isNull(key, 1), wizard);
            QCOMPARE(test.receiver_matrices.isNull(key, 0), wizard);
        }
        // Uncorrected shows port 0 (its plots drop later ports measured before a port
        // measured again, so only the wizard's case is told apart here).
        const QVariantMap directivity = test.GetNewData("uncorrected_directivity").value("data").toMap();
        QVERIFY(!directivity.value("0").toList().isEmpty());
        // Without the wizard this condition is true at once, so it makes a claim about ports 1 to
        // 3 in the wizard's run alone.
        for (const char* port : {"1", "2", "3"})
            QVERIFY2(!wizard || directivity.value(port).toList().isEmpty(), port);
        // Stabilities are recomputed for every port that still holds calibrations 0 and 1.
        const QVariantMap stability = test.GetNewData("stabilities_reflection_tracking").value("data").toMap();
        QVERIFY(!stability.value("0").toList().isEmpty());
        for (const char* port : {"1", "2", "3"})
            QVERIFY2(stability.value(port).toList().isEmpty() == wizard, port);
    }
}

// Walks through the steps of the first pair one at a time and checks after each what has appeared
// and what has gone. The other two ports are there to show how far the removal reaches.
void tst_AccuracyTestCalibrations::thruAndReceiversRemoveWhatFollows()
{
    AccuracyTest test;
    const int n = 3;
    const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);
    test.setFrequency(list({100, 200, 300}));
    test.init(4, 4, false, 1, 0, false, true, 1, 0);
    for (int port = 0; port < 4; ++port)
        test.setCalibration(port, 1, zero, zero, one);

    test.setThru(0, zero, one, one);
    test.setThru(1, zero, one, one);
    QVERIFY(!test.thru.isNull(0, 0));
    QVERIFY(!test.thru.isNull(1, 0));
    // The first pair's thru removed the calibrations of the later ports.
    QVERIFY(test.calibrations.isNull(2, 1) && test.calibrations.isNull(3, 1));

    LogCapture log;
    test.setReceiver(0, one, zero);
    QCOMPARE(log.count(QtDebugMsg, "setReceiver() : PORT: 0"), 1);
    // One port's reading is not enough: the matrix and the terms have to wait for the other port
    // of the pair.
    QVERIFY(test.receiver_matrices.isNull(1, 0) && test.terms.isNull(1, 1));
    test.setReceiver(1, one, zero);
    QCOMPARE(log.count(QtDebugMsg, "setReceiver() : PORT: 1"), 1);
    QVERIFY(!test.receiver_matrices.isNull(1, 0) && !test.terms.isNull(1, 1) && !test.terms_analyzer.isNull(1, 1));
    // Number 0 is never measured here: only number 1 exists.
    QVERIFY(test.terms.isNull(1, 0));

    // A new thru from port 0 takes the pair's later steps with it.
    test.setThru(0, zero, one, one);
    QVERIFY(!test.thru.isNull(0, 0));
    // The thru of port 1 goes as well, since it follows port 0's in the order of steps. The pair
    // therefore has to be measured again from there on.
    QVERIFY(test.thru.isNull(1, 0) && test.receivers.isNull(0, 0) && test.receivers.isNull(1, 0));
    QVERIFY(test.terms.isNull(1, 1) && test.terms_analyzer.isNull(1, 1));
}

void tst_AccuracyTestCalibrations::recalibrationWithdrawsTheAnalyzerTerms()
{
    const QVector<double> grid = linearGrid(5, 100, 500);
    AccuracyTest test;
    idealPair(test, grid, 1e-9);
    QVERIFY(!test.getTXYZCalibration(0, 1).contains("error"));
    // The analyzer's terms exist for calibration 1 and not for 0, although idealPair() sent both
    // numbers. A missing set is answered with an error map, not with empty term lists.
    QCOMPARE(test.getTXYZCalibration(0, 1, 0), (QVariantMap{{"error", "isEmpty"}}));

    // The page must not load the terms of the calibration it has just replaced.
    test.setCalibration(1, 1, constantList(5, 0.0), constantList(5, 0.0), constantList(5, 1.0));
    // The calibration sent again has the same values as before, so it is the call itself and not a
    // difference in the data that withdraws the terms.
    QCOMPARE(test.getTXYZCalibration(0, 1), (QVariantMap{{"error", "isEmpty"}}));
    QVERIFY(test.terms.isNull(1, 1));

    // And before the thru.
    AccuracyTest fresh;
    fresh.setFrequency(VNAMath::VectorToVariantList(grid));
    fresh.init(2, 2, false, 1, 0, true, true, 1, 0);
    QCOMPARE(fresh.getTXYZCalibration(0, 1), (QVariantMap{{"error", "isEmpty"}}));
    QCOMPARE(fresh.getPATHCalibration(0), (QVariantMap{{"error", "isEmpty"}}));
}

// Covers the two extra sources of the uncorrected block: adapter data per port, which is refused
// as a whole when a part is missing, and the load match that is handed in directly.
void tst_AccuracyTestCalibrations::loadAdapterAndOnePathLoadMatch()
{
    AccuracyTest test;
    test.setFrequency(list({100, 150, 200}));
    test.init(1, 1, true, 1, 0, true, true, 1, 0);

    // Real parts under "mg", imaginary parts under "ph", interpolated onto the grid.
    const QVariantList f = list({100, 200});
    test.setLoadAdapter(1, f, list({0.1, 0.3}), list({0, 0.2}), list({1, 1}), list({0, 0}), list({1, 1}),
                        list({0, 0}), list({0.05, 0.05}), list({0, 0}));
    QVERIFY(test.uncorrected->adapters.contains(1));
    const ComplexVector s11 = test.uncorrected->adapters.value(1).S11;
    // The grid point at 150 MHz lies halfway between the two given ones, so its real part is (0.1
    // + 0.3) / 2 = 0.2 and its imaginary part (0 + 0.2) / 2 = 0.1.
    COMPARE_TERMS(s11, (ComplexVector{Complex(0.1, 0), Complex(0.2, 0.1), Complex(0.3, 0.2)}), 1e-15);

    // Without data there is no adapter: an adapter of NaN would spoil every term.
    LogCapture log;
    test.setLoadAdapter(0, QVariantList(), QVariantList(), QVariantList(), QVariantList(), QVariantList(),
                        QVariantList(), QVariantList(), QVariantList(), QVariantList());
    QVERIFY(!test.uncorrected->adapters.contains(0));
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
    // Cleared so that the next count of 1 belongs to the incomplete adapter and not to the empty
    // one before it.
    log.clear();
    // Six of the eight value lists are filled and two are empty. That gap must be enough to refuse
    // the adapter, with one warning.
    test.setLoadAdapter(0, f, list({0.1, 0.3}), list({0, 0.2}), list({1, 1}), list({0, 0}), list({1, 1}),
                        list({0, 0}), QVariantList(), QVariantList());
    QVERIFY(!test.uncorrected->adapters.contains(0));
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);

    test.setS11_ELF_for_KX75(constantList(3, Complex(0.1, 0.1)));
    QVERIFY(test.uncorrected->loadMatchS11.contains(0));
    test.removeS11_ELF_for_KX();
    QVERIFY(test.GetNewData("uncorrected_load_match").value("data").toMap().value("0").toList().isEmpty());
    // These real values are expected in the load match plot exactly as they are sent, after the
    // removal above has emptied it.
    test.setS11_ELF_for_KX(list({-30, -31, -32}));
    QCOMPARE(VNAMath::VariantListToVector(
                 test.GetNewData("uncorrected_load_match").value("data").toMap().value("0").toList()),
             (QVector<double>{-30, -31, -32}));
}

// Calls no init(), so there are no blocks to receive anything. The tables belong to the model
// itself and must still be filled up to the analyzer's terms, and the load match slot has to
// return without a block to write to.
void tst_AccuracyTestCalibrations::slotsBeforeInitFillTheTables()
{
    AccuracyTest test;
    const int n = 3;
    const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);
    test.setFrequency(list({100, 200, 300}));
    for (int port = 0; port < 2; ++port)
        test.setCalibration(port, 1, zero, zero, one);
    test.setThru(0, zero, one, one);
    test.setThru(1, zero, one, one);
    test.setReceiver(0, one, zero);
    test.setReceiver(1, one, zero);
    test.setS11_ELF_for_KX(list({-30, -31, -32}));
    QVERIFY(!test.uncorrected);
    QVERIFY(!test.calibrations.isNull(1, 1));
    QVERIFY(!test.terms_analyzer.isNull(1, 1));
    QVERIFY(!test.getTXYZCalibration(0, 1).contains("error"));
}

// Mixes lists of different lengths within one pair and expects the terms to stop at the shortest
// of them instead of reading past an end.
void tst_AccuracyTestCalibrations::shortListsComputeOverCommonPoints()
{
    // A page list shorter than the grid limits the terms to the points it holds.
    const QVector<double> grid = linearGrid(8, 100, 800);
    const ComplexVector s21 = delayed(grid, 0.5e-9);
    const QVariantList zero = constantList(8, 0.0), one = constantList(8, 1.0);
    AccuracyTest test;
    test.setFrequency(VNAMath::VectorToVariantList(grid));
    test.init(2, 2, false, 1, 0, true, true, 1, 0);
    calibrateIdeal(test, 8, 0, 1);
    test.setThru(0, zero, flat(s21), flat(s21));
    test.setThru(1, zero, flat(s21.mid(0, 6)), QVariantList());
    test.setReceiver(0, one, zero);
    test.setReceiver(1, constantList(5, 1.0), constantList(7, 0.0));

    // The thru holds 8 and 6 points, the receiver readings 8, 5 and 7, so 5 points are common to
    // them. EDF keeps 8, because it comes from the calibration and does not depend on these lists.
    const SOLT2ErrorTerms near = test.terms.value(1, 1);
    COMPARE_TERMS(near.ETF, constant(5, 1.0), 1e-12);
    COMPARE_TERMS(near.ELR, constant(5, 0.0), 1e-12);
    QCOMPARE(near.EDF.size(), 8);
    const QVariantMap far = test.getTXYZCalibration(0, 1);
    COMPARE_TERMS(complexOf(far.value("ETF")), s21.mid(0, 5), 1e-12);
    COMPARE_TERMS(complexOf(far.value("ERR")), delayed(grid, 0.5e-9, 2.0).mid(0, 5), 1e-12);
}

// There are two kinds of refusal. A list of the wrong length raises signalError, while a port or
// number out of range does not; the test expects one warning in the log for both.
void tst_AccuracyTestCalibrations::badInputChangesNothing_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("signalsError");

    QTest::newRow("odd list in setThru(0)") << "thru-odd" << true;
    QTest::newRow("odd list in setCalibration") << "calibration-odd" << true;
    QTest::newRow("odd list in setReceiver(1)") << "receiver-odd" << true;
    QTest::newRow("adapter list of another length") << "adapter-length" << true;
    QTest::newRow("port 7") << "port-7" << false;
    QTest::newRow("port -1") << "port-negative" << false;
    QTest::newRow("calibration number 5") << "number-5" << false;
}

// Brings the model to a half-finished state, makes one bad call and checks that tables and plot
// are as before. The receiver reading of port 1 is left out on purpose, so that an entry there
// could come from the refused call alone.
void tst_AccuracyTestCalibrations::badInputChangesNothing()
{
    QFETCH(QString, call);
    QFETCH(bool, signalsError);

    AccuracyTest test;
    const int n = 3;
    const QVariantList zero = constantList(n, 0.0), one = constantList(n, 1.0);
    test.setFrequency(list({100, 200, 300}));
    test.init(4, 4, false, 1, 0, true, true, 1, 0);
    calibrateIdeal(test, n, 0, 1);
    test.setThru(0, zero, one, one);
    test.setThru(1, zero, one, one);
    test.setReceiver(0, one, zero);
    // Sent after the first pair's steps, because the thru of that pair would remove calibrations
    // of ports 2 and 3 that were already there.
    calibrateIdeal(test, n, 2, 3);
    const QVariantMap before = test.GetNewData("uncorrected_directivity");
    // Three entries are one and a half complex values, so no reading of the list can be complete.
    const QVariantList odd = list({1, 0, 1});

    // The spy and the log capture are created after the set-up, so the counts below belong to the
    // bad call.
    QSignalSpy errors(&test, &TemplateAccTest::signalError);
    LogCapture log;
    if (call == "thru-odd")
        test.setThru(0, zero, odd, one);
    else if (call == "calibration-odd")
        test.setCalibration(0, 1, zero, odd, one);
    else if (call == "receiver-odd")
        test.setReceiver(1, odd, zero);
    else if (call == "adapter-length")
        test.setLoadAdapter(0, list({100, 200}), list({1}), list({1}), list({1}), list({1}), list({1}), list({1}),
                            list({1}), list({1}));
    else if (call == "port-7")
        test.setThru(7, zero, one, one);
    else if (call == "port-negative")
        test.setCalibration(-1, 1, zero, zero, one);
    else if (call == "number-5")
        test.setCalibration(0, 5, zero, zero, one);

    QCOMPARE(errors.count(), signalsError ? 1 : 0);
    if (signalsError)
        QVERIFY(errors.first().first().toString().contains("Error length"));
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
    // Later ports keep their calibrations, the pair its thru and receiver rows.
    for (int port = 0; port < 4; ++port) {
        QVERIFY(!test.calibrations.isNull(port, 0));
        QVERIFY(!test.calibrations.isNull(port, 1));
    }
    QVERIFY(test.calibrations.isNull(0, 5));
    QVERIFY(!test.thru.isNull(0, 0) && !test.thru.isNull(1, 0) && !test.receivers.isNull(0, 0));
    QVERIFY(test.receivers.isNull(1, 0));
    QVERIFY(test.uncorrected->adapters.isEmpty());
    // Compared with the copy taken before the call, so a refused list may not clear or redraw the
    // plot either.
    QCOMPARE(test.GetNewData("uncorrected_directivity").value("data"), before.value("data"));
}

// A second main(), so this file is built as a test program of its own.
QTEST_GUILESS_MAIN(tst_AccuracyTestCalibrations)
#include "tst_AccuracyTestCalibrations.moc"
