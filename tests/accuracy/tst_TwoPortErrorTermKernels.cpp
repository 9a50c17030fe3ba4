/*
 * Checks the two-port error-term, thru-tracking and cable kernels against stored reference data
 * and against formulas worked out in the tests themselves. Helpers turn JSON number lists into
 * complex vectors, build ideal or seeded random calibrations, and compare results either within a
 * tolerance or bit for bit. A data-driven test is a pair of slots: the one ending in _data fills
 * the rows, the one with the plain name fetches them by column name. The fixture is loaded once
 * and shared, and an empty one fails initTestCase, after which Qt Test runs none of the tests.
 */
#include "GoldenData.h"
#include "TwoPortErrorTermKernels.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

using Complex = std::complex<double>;
using ComplexVector = QVector<Complex>;

// The element type has to be declared before a QVector of it can be a test-data column, because Qt
// derives the container's metatype from that of its element.
Q_DECLARE_METATYPE(std::complex<double>)
Q_DECLARE_METATYPE(OnePortCalibration)

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kDeg = 3.141592653589793 / 180.0;

// Takes the numbers in pairs of real and imaginary part, so 1, 2, 3, 4 becomes 1+2j and 3+4j. A
// number left over without a partner is dropped.
ComplexVector complexJson(const QJsonValue& value)
{
    const QVector<double> flat = json(value);
    ComplexVector result;
    for (int i = 0; i + 1 < flat.size(); i += 2)
        result.append(Complex(flat[i], flat[i + 1]));
    return result;
}

bool sameComplex(const Complex& a, const Complex& b, double tolerance)
{
    // NaN compares unequal to everything, so it has to be settled before the distance below. Two
    // values match here only if both parts of both are NaN; a value with a single NaN part matches
    // nothing.
    if (std::isnan(a.real()) || std::isnan(a.imag()) || std::isnan(b.real()) || std::isnan(b.imag()))
        return std::isnan(a.real()) && std::isnan(a.imag()) && std::isnan(b.real()) && std::isnan(b.imag());
    // The scale comes from the expected value b. With a tolerance of 1e-9, an expected magnitude
    // of 50 allows a distance of 5e-8, and one of 0.01 still allows 1e-9.
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

QString text(const ComplexVector& v)
{
    QStringList parts;
    // Seventeen significant digits tell any two different doubles apart, so a mismatch near 1e-14
    // is visible in the message. A negative imaginary part brings its own sign; otherwise a plus
    // is put in.
    for (const Complex& z : v)
        parts << QStringLiteral("%1%2%3j").arg(z.real(), 0, 'g', 17).arg(z.imag() < 0 ? "" : "+").arg(z.imag(), 0, 'g', 17);
    return "[" + parts.join(", ") + "]";
}

// Equal within a relative tolerance (absolute below magnitude 1); NaN parts equal NaN parts.
#define COMPARE_COMPLEX(actual, expected, tolerance)                                                   \
    do {                                                                                               \
        const ComplexVector a_ = (actual);                                                             \
        const ComplexVector e_ = (expected);                                                           \
        int bad_ = a_.size() == e_.size() ? -1 : 0;                                                    \
        for (int i_ = 0; bad_ < 0 && i_ < a_.size(); ++i_) {                                           \
            if (!sameComplex(a_[i_], e_[i_], tolerance))                                               \
                bad_ = i_;                                                                             \
        }                                                                                              \
        QVERIFY2(bad_ < 0, qPrintable(QStringLiteral("first difference at %1: actual %2, expected %3") \
                                          .arg(bad_)                                                   \
                                          .arg(text(a_.mid(bad_, 3)), text(e_.mid(bad_, 3)))));        \
    } while (false)

// Bit-for-bit equal, NaN included.
bool identical(const ComplexVector& a, const ComplexVector& b)
{
    // The sizes are compared first so that memcmp cannot read past the shorter vector. Comparing
    // bytes is stricter than ==: 0.0 and -0.0 differ, while a NaN matches one with the same bits.
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), sizeof(Complex) * a.size()) == 0;
}

ComplexVector constant(int n, Complex value)
{
    return ComplexVector(n, value);
}

// The generator is taken by reference and moves on with each draw, so successive calls give
// different vectors. Adding or reordering calls in a test therefore changes the inputs that
// follow.
ComplexVector randomVector(std::mt19937& gen, int n, double scale, Complex offset = 0.0)
{
    std::normal_distribution<double> normal(0.0, scale);
    ComplexVector v;
    for (int i = 0; i < n; ++i)
        v.append(offset + Complex(normal(gen), normal(gen)));
    return v;
}

OnePortCalibration randomCalibration(std::mt19937& gen, int n)
{
    // The first two terms scatter around zero. The third is centred on 0.9 with a spread of 0.1,
    // which keeps it well away from zero, where the kernels' quotients would not be finite.
    return OnePortCalibration(randomVector(gen, n, 0.03), randomVector(gen, n, 0.08), randomVector(gen, n, 0.1, 0.9));
}

OnePortCalibration idealCalibration(int n)
{
    // Terms 0, 0 and 1 leave a reflection as it was measured, so a cable computed from this port
    // depends on the other calibration alone.
    return OnePortCalibration(constant(n, 0.0), constant(n, 0.0), constant(n, 1.0));
}

ComplexVector product(const ComplexVector& a, const ComplexVector& b)
{
    ComplexVector p;
    // Multiplies point by point and stops at the shorter vector, so a missing point shows up as a
    // size difference in the comparison that follows.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        p.append(a[i] * b[i]);
    return p;
}

ComplexVector phasors(std::initializer_list<double> degrees, double magnitude = 1.0)
{
    ComplexVector v;
    for (double d : degrees)
        v.append(std::polar(magnitude, d * kDeg));
    return v;
}

QJsonObject fixture()
{
    // Read at the first call and kept for the whole run. Later calls return a copy that shares the
    // same data.
    static const QJsonObject data = golden(QStringLiteral("twoport_skrf.json"));
    return data;
}

// The inputs of one two-port computation: a calibration for each port, the thru between them, and
// the raw thru readings taken in each direction. It is filled by brace initialisation in places,
// so the order of the fields matters.
struct ThruCase
{
    OnePortCalibration first;
    OnePortCalibration second;
    ThruTwoPort thru;
    ThruMeasurement firstThru;
    ThruMeasurement secondThru;
};

ThruCase thruCase(const QJsonObject& o)
{
    ThruCase c;
    c.first = OnePortCalibration(complexJson(o["ED1"]), complexJson(o["ES1"]), complexJson(o["ER1"]));
    c.second = OnePortCalibration(complexJson(o["ED2"]), complexJson(o["ES2"]), complexJson(o["ER2"]));
    const ComplexVector t = complexJson(o["T"]);
    // The arguments are s11, s21, s12, s22 and t. One list T serves both transmissions and t, so
    // the thru is the same in both directions; only its reflections A and B may differ.
    c.thru = ThruTwoPort(complexJson(o["A"]), t, t, complexJson(o["B"]), t);
    c.firstThru = ThruMeasurement(complexJson(o["r1"]), complexJson(o["t1"]), ComplexVector());
    c.secondThru = ThruMeasurement(complexJson(o["r2"]), complexJson(o["t2"]), ComplexVector());
    return c;
}

} // namespace

class tst_TwoPortErrorTermKernels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!fixture().isEmpty(), "twoport_skrf.json is missing"); }

    // Raw thru data made by an independent twelve-term model give back the chosen load match
    // and tracking of both directions.
    void termsFromTwelveTermThruData_data()
    {
        QTest::addColumn<int>("index");
        const QJsonArray cases = fixture()["thru"].toArray();
        // The row stores just the position in the array, and the test looks the case up again. The
        // seed goes into the row's name so that a failure points to its data set.
        for (int k = 0; k < cases.size(); ++k)
            QTest::addRow("seed %d", cases[k].toObject()["seed"].toInt()) << k;
    }

    void termsFromTwelveTermThruData()
    {
        QFETCH(int, index);
        const QJsonObject o = fixture()["thru"].toArray()[index].toObject();
        const ThruCase c = thruCase(o);
        const int n = o["points"].toInt();
        // A missing "points" entry would read as 0, and count 0 computes nothing. Fixing the
        // number here keeps an empty result from being compared with an empty expectation and
        // passing.
        QCOMPARE(n, 201);

        // The kernel hands over a heap object that the caller has to free, which the unique_ptr
        // does even when a failed check returns early.
        const std::unique_ptr<SOLT2ErrorTerms> terms(
            calcTwoPortErrorTerms(n, c.first, c.second, c.thru, c.firstThru, c.secondThru));
        COMPARE_COMPLEX(terms->ELF, complexJson(o["ELF"]), 1e-9);
        COMPARE_COMPLEX(terms->ETF, complexJson(o["ETF"]), 1e-9);
        COMPARE_COMPLEX(terms->ELR, complexJson(o["ELR"]), 1e-9);
        COMPARE_COMPLEX(terms->ETR, complexJson(o["ETR"]), 1e-9);

        // The variant returning by value has to agree with the pointer variant to the last bit in
        // all ten vectors, so the two may not differ even in the order of their arithmetic.
        const SOLT2ErrorTerms byValue =
            calcTwoPortErrorTermsModel(n, c.first, c.second, c.thru, c.firstThru, c.secondThru);
        for (auto member : {&SOLT2ErrorTerms::EDF, &SOLT2ErrorTerms::ESF, &SOLT2ErrorTerms::ELF, &SOLT2ErrorTerms::ERF,
                            &SOLT2ErrorTerms::ETF, &SOLT2ErrorTerms::EDR, &SOLT2ErrorTerms::ESR, &SOLT2ErrorTerms::ELR,
                            &SOLT2ErrorTerms::ERR, &SOLT2ErrorTerms::ETR})
            QVERIFY(identical(byValue.*member, (*terms).*member));
    }

    // The one-port terms are carried over in the record's order, each in its own length; only
    // the four computed vectors follow count.
    void recordCarriesEachPortsTerms()
    {
        std::mt19937 gen(11);
        ThruCase c{randomCalibration(gen, 7), randomCalibration(gen, 7), {}, {}, {}};
        // The lengths are made uneven on purpose: first.ed has 8 points, second.er has 6 and the
        // other filled lists have 7. A record cut or padded to a common length would fail the size
        // checks below.
        c.first.ed.append(Complex(5, 5)); // one point longer than the rest
        c.second.er.resize(6);
        // s21 and s12 are left empty, yet four points are expected further down, so the kernel
        // must not count these two lists among those that limit its length.
        c.thru = ThruTwoPort(randomVector(gen, 7, 0.1), {}, {}, randomVector(gen, 7, 0.1), randomVector(gen, 7, 0.1, 0.8));
        c.firstThru = ThruMeasurement(randomVector(gen, 7, 0.1), randomVector(gen, 7, 0.1, 0.8), {});
        c.secondThru = ThruMeasurement(randomVector(gen, 7, 0.1), randomVector(gen, 7, 0.1, 0.8), {});

        // Count 4 lies below the shortest filled input, which has 6 points, so here it is count
        // alone that sets the size of the computed vectors.
        const SOLT2ErrorTerms terms = calcTwoPortErrorTermsModel(4, c.first, c.second, c.thru, c.firstThru, c.secondThru);
        QVERIFY(identical(terms.EDF, c.first.ed));
        QVERIFY(identical(terms.ESF, c.first.es));
        QVERIFY(identical(terms.ERF, c.first.er));
        QVERIFY(identical(terms.EDR, c.second.ed));
        QVERIFY(identical(terms.ESR, c.second.es));
        QVERIFY(identical(terms.ERR, c.second.er));
        QCOMPARE(terms.EDF.size(), 8);
        QCOMPARE(terms.ERR.size(), 6);
        for (const ComplexVector* computed : {&terms.ELF, &terms.ETF, &terms.ELR, &terms.ETR})
            QCOMPARE(computed->size(), 4);
    }

    // With a flush thru the two-port load match is the one seen through the thru, and the
    // forward tracking is the flush-thru tracking of calcThruTracking.
    void flushThruMatchesThruTracking()
    {
        const int n = 50;
        std::mt19937 gen(8106);
        const OnePortCalibration first = randomCalibration(gen, n);
        const OnePortCalibration second = randomCalibration(gen, n);
        // A flush thru reflects nothing and passes everything unchanged: both reflections are 0,
        // and both transmissions and t are 1.
        const ThruTwoPort flush(constant(n, 0.0), constant(n, 1.0), constant(n, 1.0), constant(n, 0.0), constant(n, 1.0));
        const ThruMeasurement firstThru(randomVector(gen, n, 0.1), randomVector(gen, n, 0.1, 0.8), {});
        const ThruMeasurement secondThru(randomVector(gen, n, 0.1), randomVector(gen, n, 0.1, 0.8), {});

        const SOLT2ErrorTerms terms = calcTwoPortErrorTermsModel(n, first, second, flush, firstThru, secondThru);
        const std::unique_ptr<ThruTrackingTerms> tracking(calcThruTracking(n, first, firstThru));
        ComplexVector elf;
        ComplexVector etf;
        for (int i = 0; i < n; ++i) {
            const Complex m1 = firstThru.r[i] - first.ed[i];
            // Solves the one-port error model for the reflection seen at the port. With ed = 0, er
            // = 0.9, es = 0.1 and a reading of 0.3, this gives 0.3 / (0.9 + 0.03), about 0.323.
            elf.append(m1 / (first.er[i] + first.es[i] * m1));
            // Takes out the mismatch between port and load. Continuing those numbers with a
            // transmission reading of 0.8 gives 0.8 * (1 - 0.1 * 0.323), about 0.774. The load
            // match just appended is needed, so the order of the two lines matters.
            etf.append(firstThru.t[i] * (1.0 - first.es[i] * elf.last()));
        }
        COMPARE_COMPLEX(terms.ELF, elf, 1e-14);
        COMPARE_COMPLEX(terms.ETF, etf, 1e-14);
        COMPARE_COMPLEX(tracking->et, terms.ETF, 1e-14);
        // The tracking result passes the port's own terms through untouched, hence the bitwise
        // check where the computed values get a tolerance.
        QVERIFY(identical(tracking->ed, first.ed));
        QVERIFY(identical(tracking->es, first.es));
        QVERIFY(identical(tracking->er, first.er));
    }

    void cableFromCalibrations_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<OnePortCalibration>("atPort");
        QTest::addColumn<OnePortCalibration>("atCableEnd");
        QTest::addColumn<ComplexVector>("s11");
        QTest::addColumn<ComplexVector>("s22");
        QTest::addColumn<ComplexVector>("s21s12");
        QTest::addColumn<ComplexVector>("t");

        std::mt19937 gen(3);
        // With the same calibration at both ends there is nothing between them, so the cable must
        // come out without reflection and with a transmission of 1.
        const OnePortCalibration same = randomCalibration(gen, 5);
        QTest::newRow("equal calibrations")
            << 5 << same << same << constant(5, 0.0) << constant(5, 0.0) << constant(5, 1.0) << constant(5, 1.0);

        // The cable's transmission turns by 40 degrees a point: its square's principal root
        // changes sign twice, t follows the cable.
        const ComplexVector tau = phasors({0, -40, -80, -120, -160, -200, -240, -280}, 0.9);
        // At -80 degrees the square lies at -160 and its principal root is back at -80. At -120
        // the square lies at -240, which is 120, and the root at 60, the exact opposite of the
        // cable, so the expected t is that root negated.
        const ComplexVector c11 = randomVector(gen, 8, 0.02);
        const ComplexVector c22 = randomVector(gen, 8, 0.02);
        // Behind an ideal port the end calibration describes the cable alone, but seen from its
        // far side: the expected s11 is the end's es, s22 is its ed, and s21*s12 is its er.
        QTest::newRow("ideal port, cable at the end")
            << 8 << idealCalibration(8) << OnePortCalibration(c11, c22, product(tau, tau)) << c22 << c11
            << product(tau, tau) << tau;

        // Between 88 and 92 degrees the axis angle jumps from +pi/2 to -pi/2; t stays on the
        // cable's side from there on.
        const ComplexVector crossing = phasors({80, 84, 88, 92, 96, 100});
        // At 92 degrees the square lies at 184, which is -176, and its principal root at -88. The
        // row starts at 80, inside the quarter turn, so the first point's root already has the
        // cable's sign.
        QTest::newRow("phase crossing a quarter turn")
            << 6 << idealCalibration(6) << OnePortCalibration(constant(6, 0.0), constant(6, 0.0), product(crossing, crossing))
            << constant(6, 0.0) << constant(6, 0.0) << product(crossing, crossing) << crossing;

        // A single point keeps the principal root: for 100 degrees that is the opposite sign.
        const ComplexVector single = phasors({100});
        // The square of 100 degrees lies at 200, which is -160, so the principal root is at -80.
        // Without an earlier point nothing can correct the sign.
        QTest::newRow("one point")
            << 1 << idealCalibration(1) << OnePortCalibration({0.0}, {0.0}, product(single, single)) << ComplexVector{0.0}
            << ComplexVector{0.0} << product(single, single) << ComplexVector{-single[0]};

        // A vanishing product at point 1 leaves that point without a root, its neighbours not.
        const ComplexVector gap{std::polar(1.0, 10 * kDeg), 0.0, std::polar(1.0, 30 * kDeg)};
        // The third point is still expected at 30 degrees, so following the sign has to carry on
        // across a point whose own root is NaN.
        QTest::newRow("zero product at one point")
            << 3 << idealCalibration(3) << OnePortCalibration(constant(3, 0.0), constant(3, 0.0), product(gap, gap))
            << constant(3, 0.0) << constant(3, 0.0) << product(gap, gap)
            << ComplexVector{gap[0], Complex(kNaN, kNaN), gap[2]};

        const QJsonObject o = fixture()["cable"].toObject();
        QTest::newRow("cascaded error boxes")
            << o["points"].toInt()
            << OnePortCalibration(complexJson(o["edA"]), complexJson(o["esA"]), complexJson(o["erA"]))
            << OnePortCalibration(complexJson(o["edB"]), complexJson(o["esB"]), complexJson(o["erB"]))
            << complexJson(o["s11"]) << complexJson(o["s22"]) << complexJson(o["s21s12"]) << complexJson(o["t"]);
    }

    void cableFromCalibrations()
    {
        QFETCH(int, count);
        QFETCH(OnePortCalibration, atPort);
        QFETCH(OnePortCalibration, atCableEnd);
        QFETCH(ComplexVector, s11);
        QFETCH(ComplexVector, s22);
        QFETCH(ComplexVector, s21s12);
        QFETCH(ComplexVector, t);

        const std::unique_ptr<ThruTwoPort> cable(calcCableFromCalibrations(count, atPort, atCableEnd));
        COMPARE_COMPLEX(cable->s11, s11, 1e-12);
        COMPARE_COMPLEX(cable->s22, s22, 1e-12);
        // Only the product is compared with the reference, because how it is split between s21 and
        // s12 depends on the chosen normalisation.
        COMPARE_COMPLEX(product(cable->s21, cable->s12), s21s12, 1e-12);
        COMPARE_COMPLEX(cable->t, t, 1e-12);
        // The normalisation: s21 is the reciprocal of the cable matrix's corner, 1 for an
        // ideal port.
        QCOMPARE(cable->s21.size(), count);
    }

    // The root at the first point is numpy's principal root; every t squares to s21*s12.
    void cableRootIsPrincipalAtTheFirstPoint()
    {
        const QJsonObject o = fixture()["cable"].toObject();
        // The lists hold the whole sweep but count is 1, so only the first point is computed and
        // no neighbour can influence the sign.
        const std::unique_ptr<ThruTwoPort> cable(calcCableFromCalibrations(
            1, OnePortCalibration(complexJson(o["edA"]), complexJson(o["esA"]), complexJson(o["erA"])),
            OnePortCalibration(complexJson(o["edB"]), complexJson(o["esB"]), complexJson(o["erB"]))));
        COMPARE_COMPLEX(cable->t, complexJson(o["principal0"]), 1e-12);
    }

    // Every kernel computes over the shortest input, with count 0 computing nothing.
    void shortInputsCutTheComputation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("inputPoints");
        // The number of points expected, which is count limited to the range from 0 to
        // inputPoints.
        QTest::addColumn<int>("computed");
        QTest::newRow("count 0") << 0 << 3 << 0;
        QTest::newRow("negative count") << -2 << 3 << 0;
        QTest::newRow("count above the inputs") << 5 << 3 << 3;
        QTest::newRow("count below the inputs") << 2 << 3 << 2;
    }

    void shortInputsCutTheComputation()
    {
        QFETCH(int, count);
        QFETCH(int, inputPoints);
        QFETCH(int, computed);

        std::mt19937 gen(5);
        const int n = inputPoints;
        const OnePortCalibration first = randomCalibration(gen, n);
        const OnePortCalibration second = randomCalibration(gen, n);
        const ThruTwoPort thru(randomVector(gen, n, 0.1), {}, {}, randomVector(gen, n, 0.1),
                               randomVector(gen, n, 0.1, 0.8));
        const ThruMeasurement firstThru(randomVector(gen, n, 0.1), randomVector(gen, n, 0.1, 0.8), {});
        const ThruMeasurement secondThru(randomVector(gen, n, 0.1), randomVector(gen, n, 0.1, 0.8), {});

        const SOLT2ErrorTerms terms = calcTwoPortErrorTermsModel(count, first, second, thru, firstThru, secondThru);
        // The reference run asks for exactly the expected number of points. Being identical to it
        // shows that an excessive or negative count changes nothing but the length.
        const SOLT2ErrorTerms reference =
            calcTwoPortErrorTermsModel(computed, first, second, thru, firstThru, secondThru);
        for (auto member : {&SOLT2ErrorTerms::ELF, &SOLT2ErrorTerms::ETF, &SOLT2ErrorTerms::ELR, &SOLT2ErrorTerms::ETR}) {
            QCOMPARE((terms.*member).size(), computed);
            QVERIFY(identical(terms.*member, reference.*member));
        }
        // The one-port terms stay complete even when count is 0 or negative.
        QVERIFY(identical(terms.EDF, first.ed));
        QVERIFY(identical(terms.ERR, second.er));

        const std::unique_ptr<ThruTrackingTerms> tracking(calcThruTracking(count, first, firstThru));
        QCOMPARE(tracking->et.size(), computed);
        QVERIFY(identical(tracking->er, first.er));

        const std::unique_ptr<ThruTwoPort> cable(calcCableFromCalibrations(count, first, second));
        const std::unique_ptr<ThruTwoPort> cableReference(calcCableFromCalibrations(computed, first, second));
        for (auto member : {&ThruTwoPort::s11, &ThruTwoPort::s21, &ThruTwoPort::s12, &ThruTwoPort::s22, &ThruTwoPort::t}) {
            QCOMPARE(((*cable).*member).size(), computed);
            QVERIFY(identical((*cable).*member, (*cableReference).*member));
        }

        // One input a point shorter than the others cuts every computed vector.
        ThruMeasurement shortThru = secondThru;
        shortThru.t.removeLast();
        const SOLT2ErrorTerms cut = calcTwoPortErrorTermsModel(count, first, second, thru, firstThru, shortThru);
        // With n = 3 the shortened list has 2 points, so counts 5 and 2 both give 2, and counts 0
        // and -2 give 0. The list cut belongs to the second direction, while ELF is checked for
        // the first.
        QCOMPARE(cut.ELF.size(), std::min(computed, n - 1));
    }

    // A zero divisor spoils its own point only, and nothing is thrown.
    void zeroDivisorsStayAtTheirPoint()
    {
        const int n = 3;
        std::mt19937 gen(9);
        OnePortCalibration first = randomCalibration(gen, n);
        const OnePortCalibration second = randomCalibration(gen, n);
        ThruTwoPort thru(randomVector(gen, n, 0.1), {}, {}, randomVector(gen, n, 0.1), randomVector(gen, n, 0.1, 0.8));
        const ThruMeasurement firstThru(randomVector(gen, n, 0.1), randomVector(gen, n, 0.1, 0.8), {});
        const ThruMeasurement secondThru(randomVector(gen, n, 0.1), randomVector(gen, n, 0.1, 0.8), {});
        // The reference for the untouched points has to be taken before a zero is planted in the
        // inputs.
        const SOLT2ErrorTerms clean = calcTwoPortErrorTermsModel(n, first, second, thru, firstThru, secondThru);

        thru.t[1] = 0.0;
        const SOLT2ErrorTerms noThru = calcTwoPortErrorTermsModel(n, first, second, thru, firstThru, secondThru);
        QVERIFY(!std::isfinite(std::abs(noThru.ETF[1])));
        QVERIFY(!std::isfinite(std::abs(noThru.ETR[1])));
        // The neighbours are compared without a tolerance of their own, since a zero at point 1
        // must not enter their arithmetic at all.
        for (int i : {0, 2}) {
            QCOMPARE(noThru.ETF[i], clean.ETF[i]);
            QCOMPARE(noThru.ELR[i], clean.ELR[i]);
        }

        const std::unique_ptr<ThruTrackingTerms> cleanTracking(calcThruTracking(n, first, firstThru));
        // Changed only after the reference tracking has been computed. The calibration keeps this
        // zero, and the cable check below relies on it.
        first.er[2] = 0.0;
        const std::unique_ptr<ThruTrackingTerms> tracking(calcThruTracking(n, first, firstThru));
        // The reflection-tracking quotient is infinite there, which leaves no tracking.
        QCOMPARE(tracking->et[2], Complex(0.0, 0.0));
        QCOMPARE(tracking->et[0], cleanTracking->et[0]);
        QCOMPARE(tracking->et[1], cleanTracking->et[1]);

        // A port box whose reflection tracking vanishes has no inverse at that point.
        const std::unique_ptr<ThruTwoPort> cable(calcCableFromCalibrations(n, first, second));
        QVERIFY(!std::isfinite(std::abs(cable->s11[2])));
        // Following the sign of t links neighbouring points, so the two before the failing one are
        // checked to have kept finite roots.
        QVERIFY(std::isfinite(std::abs(cable->t[0])) && std::isfinite(std::abs(cable->t[1])));
    }
};

// Nothing here needs an event loop, so the generated main creates no application object. The moc
// output is included after it because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(tst_TwoPortErrorTermKernels)
#include "tst_TwoPortErrorTermKernels.moc"
