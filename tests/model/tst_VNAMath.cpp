/*
 * Holds VNAMath's grid look-ups, band rules, conversions, arithmetic, validity checks and phase
 * functions to values written in the tests and to stored reference numbers. Qt Test runs a slot
 * once for each row of its matching _data slot, and QFETCH copies the row's columns into local
 * variables. Functions with the same shape travel through the tables as std::function values, so
 * one body can check several of them. The reference slots read arrays of cases from JSON by family
 * name and first make sure there is something to compare.
 */
#include "GoldenData.h"
#include "NumberLists.h"
#include "VNAMath.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace VNAMath;

namespace {

// Expected wherever an empty grid has no value to give. NaN differs even from itself, which
// validity() relies on when it compares two NaN vectors.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();


// Builds a point list, one inner [x, value] list for each pair, in the order given.
QVariantList points(std::initializer_list<std::pair<double, double>> values)
{
    QVariantList result;
    // The inner list is wrapped in a QVariant because QList::append also accepts a whole list and
    // would then add its elements one by one: {1, 10} has to arrive as one row, not as two
    // numbers.
    for (const auto& p : values)
        result.append(QVariant(QVariantList{p.first, p.second}));
    return result;
}

// Ties the slots below to one reference file, so they only pick a family by key. The leading ::
// names the global overload that takes a file name.
QJsonObject golden()
{
    return ::golden(QStringLiteral("vnamath_numpy.json"));
}

using Grid = std::function<QVector<double>(const QVector<double>& grid, const QVector<double>& values,
                                           const QVector<double>& at)>;

} // namespace

// addColumn and QFETCH carry values through Qt's meta-type system, which does not know
// std::function types by itself. The macro specialises a Qt template, so it stands outside the
// unnamed namespace and ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(Grid)
Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(std::function<QVector<double>(const QVector<double>&)>)

class tst_VNAMath : public QObject
{
    Q_OBJECT

private slots:
    // ---- Grids ------------------------------------------------------------------------

    void gridLookUp_data()
    {
        // The function under test is itself a column, so gridLookUp() needs no branch for the form
        // it is checking.
        QTest::addColumn<Grid>("lookUp");
        QTest::addColumn<QVector<double>>("grid");
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<QVector<double>>("at");
        QTest::addColumn<QVector<double>>("expected");

        // The four adapters below give every form the same signature: grid, values and wanted
        // frequencies in, one vector out.
        const Grid interpolateVector = [](auto& g, auto& y, auto& f) { return InterpolateVector(g, y, f); };
        const Grid vecotForNewFreq = [](auto& g, auto& y, auto& f) {
            return VariantListToVector(
                VecotForNewFreq(VectorToVariantList(g), VectorToVariantList(y), VectorToVariantList(f)));
        };
        // This form takes grid and values zipped into one list of pairs, so they are joined before
        // the call.
        const Grid pointList = [](auto& g, auto& y, auto& f) {
            return VariantListToVector(
                interpolatePoints(VNAMath::pairsToVariant(VectorToVariantList(g), VectorToVariantList(y)),
                                  VectorToVariantList(f)));
        };
        // valueAtFrequency answers for a single frequency; the loop calls it once per entry of f
        // and collects the answers in the same order.
        const Grid eachPoint = [](auto& g, auto& y, auto& f) {
            QVector<double> result;
            const QVariantList p = VNAMath::pairsToVariant(VectorToVariantList(g), VectorToVariantList(y));
            for (double x : f)
                result.append(valueAtFrequency(x, p));
            return result;
        };
        // On this grid the value is ten times the frequency, so a result between points is easy to
        // foresee: 2.5 gives 25.
        const QVector<double> g{1, 2, 3};
        const QVector<double> y{10, 20, 30};
        // All four adapters are declared as Grid and not as auto; with a separate closure type for
        // each, the pairs would differ in type and the braced list could not be deduced.
        for (const auto& form : {std::make_pair("InterpolateVector", interpolateVector),
                                 std::make_pair("VecotForNewFreq", vecotForNewFreq),
                                 std::make_pair("interpolatePoints", pointList),
                                 std::make_pair("valueAtFrequency", eachPoint)}) {
            const char* name = form.first;
            // Outside the grid the nearest end value holds instead of the line being extended: 0.5
            // gives 10 rather than 5, and 3.5 gives 30 rather than 35.
            QTest::addRow("%s: outside, on and between points", name)
                << form.second << g << y << QVector<double>{0.5, 3.5, 2, 2.5} << QVector<double>{10, 30, 20, 25};
            // 2.5 is answered from the segment 2 to 3, and 1.5 then lies below it. A search that
            // stayed there and clamped to the segment's lower end would give 20 instead of 15.
            QTest::addRow("%s: a frequency below the running segment", name)
                << form.second << g << y << QVector<double>{2.5, 1.5} << QVector<double>{25, 15};
            // A single point forms no segment, so its value serves below, on and above it.
            QTest::addRow("%s: one-point grid", name)
                << form.second << QVector<double>{5} << QVector<double>{7} << QVector<double>{4, 5, 6}
                << QVector<double>{7, 7, 7};
            // The result has one NaN for each wanted frequency: its length follows the request,
            // not the grid.
            QTest::addRow("%s: empty grid", name) << form.second << QVector<double>() << QVector<double>()
                                                  << QVector<double>{1, 2} << QVector<double>{NaN, NaN};
            QTest::addRow("%s: nothing to evaluate", name)
                << form.second << g << y << QVector<double>() << QVector<double>();
        }
        // Two points on one frequency: the segment search meets the first of them; the
        // point-list reading skips the zero-width segment.
        const QVector<double> repeated{1, 2, 2, 3};
        const QVector<double> repeatedValues{10, 20, 30, 40};
        // At 2 the first of the two values, 20, is taken. 2.5 lies between (2, 30) and (3, 40) and
        // gives 35, while 1.5 lies between (1, 10) and (2, 20) and gives 15.
        QTest::newRow("valueAtFrequency: repeated frequency")
            << eachPoint << repeated << repeatedValues << QVector<double>{2, 2.5, 1.5} << QVector<double>{20, 35, 15};
        QTest::newRow("InterpolateVector: repeated frequency")
            << interpolateVector << repeated << repeatedValues << QVector<double>{2, 2.5} << QVector<double>{20, 35};
    }

    void gridLookUp()
    {
        // QFETCH looks a column up by the variable's name, so the names and types here have to
        // match the addColumn calls.
        QFETCH(Grid, lookUp);
        QFETCH(QVector<double>, grid);
        QFETCH(QVector<double>, values);
        QFETCH(QVector<double>, at);
        QFETCH(QVector<double>, expected);
        COMPARE_VECTORS(lookUp(grid, values, at), expected, 1e-15);
    }

    void interpolationAgreesWithNumpy()
    {
        const QJsonArray cases = golden().value("interp").toArray();
        // A missing key reads as an empty array, and the loop would then pass without comparing
        // anything.
        QVERIFY(!cases.isEmpty());
        for (const QJsonValue& c : cases) {
            const QJsonObject o = c.toObject();
            const QVector<double> g = json(o.value("grid"));
            const QVector<double> y = json(o.value("values"));
            const QVector<double> f = json(o.value("at"));
            const QVector<double> expected = json(o.value("out"));
            // The vector form and the list form are held to the same reference output.
            COMPARE_VECTORS(InterpolateVector(g, y, f), expected, 1e-12);
            COMPARE_VECTORS(VariantListToVector(VecotForNewFreq(VectorToVariantList(g), VectorToVariantList(y),
                                                                VectorToVariantList(f))),
                            expected, 1e-12);
        }
    }

    void pointListVariants()
    {
        const QVariantList grid = points({{1, 10}, {2, 20}, {3, 30}});
        // The frequencies 0, 1.5 and 9 read as 10, 15 and 30, with the ends held, and are then
        // multiplied by -2.
        COMPARE_VECTORS(VariantListToVector(interpolatePointsScaled(grid, list({0, 1.5, 9}), -2)),
                        (QVector<double>{-20, -30, -60}), 0);
        // Mode 1 floors at -floor; only the first row holding the frequency applies.
        const QVariantList bands{QVariantList{0, 2, -12}, QVariantList{1, 3, -100}};
        // 1.5 lies in both rows, but only the first counts: its floor of 12 leaves 15 alone, where
        // the second would give 100. 2.5 lies in the second row only, so 25 rises to 100. 4 lies
        // in neither and keeps the end value 30.
        COMPARE_VECTORS(VariantListToVector(interpolatePointsWithBandFloor(grid, list({1.5, 2.5, 4}), bands, 1)),
                        (QVector<double>{15, 100, 30}), 0);
        // Only the second element of a row is scaled. Further elements such as "x" pass through,
        // and rows may differ in length.
        const QVariantList scaled = scalePointValues(QVariantList{QVariantList{1, 2, "x"}, QVariantList{3, 4}}, 0.5);
        QCOMPARE(scaled, (QVariantList{QVariantList{1, 1.0, "x"}, QVariantList{3, 2.0}}));
    }

    void createLimitForNewFreq()
    {
        const QVariantList g = list({1, 2, 3});
        const QVariantList y = list({10, 20, 30});
        // Each result pairs the wanted frequency with its value; 0.5 and 4 lie outside the grid
        // and take the end values 10 and 30.
        QCOMPARE(CreateLimitForNewFreq(g, y, list({0.5, 2, 2.5, 4})),
                 (QVariantList{QVariantList{0.5, 10.0}, QVariantList{2.0, 20.0}, QVariantList{2.5, 25.0},
                               QVariantList{4.0, 30.0}}));
        // A frequency that no segment holds gives no point.
        QCOMPARE(CreateLimitForNewFreq(g, y, list({NaN, 1.5})), (QVariantList{QVariantList{1.5, 15.0}}));
        QCOMPARE(CreateLimitForNewFreq(list({5}), list({7}), list({5})), (QVariantList{QVariantList{5.0, 7.0}}));
        // An empty grid gives an empty list here, unlike the look-ups above, which answer with
        // NaN.
        QVERIFY(CreateLimitForNewFreq(QVariantList(), QVariantList(), list({1})).isEmpty());
    }

    void findPointsInBand_data()
    {
        QTest::addColumn<QVariantList>("frequency");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<QVariantList>("expected");

        // The axis begins at 1, below the start of 2, so the point exactly on 2 is left out and
        // only 3 remains.
        QTest::newRow("axis starts below the band: open lower edge") << list({1, 2, 3, 4}) << 2.0 << 3.0 << list({3});
        // Here the first axis point is the start itself, and it is kept.
        QTest::newRow("axis starts on the band: closed lower edge") << list({1, 2, 3, 4}) << 1.0 << 3.0
                                                                    << list({1, 2, 3});
        QTest::newRow("band equal to the axis") << list({2, 3}) << 2.0 << 3.0 << list({2, 3});
        // The walk ends at 5, the first frequency above the stop, so the later 2 is not found
        // although it lies in the band. The axis is expected to ascend.
        QTest::newRow("walk ends above stop") << list({1, 5, 2}) << 0.0 << 3.0 << list({1});
        QTest::newRow("band off the axis") << list({1, 2}) << 5.0 << 6.0 << QVariantList();
        QTest::newRow("empty axis") << QVariantList() << 0.0 << 1.0 << QVariantList();
    }

    void findPointsInBand()
    {
        QFETCH(QVariantList, frequency);
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(QVariantList, expected);

        // Each data value is ten times its frequency, so the expected data can be worked out from
        // the expected frequencies.
        QVariantList data;
        for (const QVariant& f : frequency)
            data.append(f.toDouble() * 10);
        // The entry already in each output list shows that results are appended and earlier
        // content survives.
        QVariantList outFrequency{"kept"};
        QVariantList outData{"kept"};
        // The return value counts the points added by this call, without the entry that was there
        // before.
        QCOMPARE(FindPointsInBand(start, stop, frequency, data, outFrequency, outData), expected.size());
        QCOMPARE(outFrequency, QVariantList{"kept"} + expected);
        QCOMPARE(VariantListToVector(outData.mid(1)), multiplyVector(VariantListToVector(expected), 10));
    }

    void bandRows_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("bands");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVariantList>("expected");

        const QVariantList f = list({1, 2, 2.5, 3, 0.5});
        // One row of start, stop and floor, wide enough to hold every frequency used by
        // bandRows().
        const QVariantList floor40{QVariantList{0, 10, 40}};
        // Mode 1 negates the floor: -50 and -41 are raised to -40, while -30 is already above it
        // and stays.
        QTest::newRow("mode 1: floor -40") << list({-50, -30, -40, -41, -60}) << floor40 << 1
                                           << list({-40, -30, -40, -40, -40});
        // Mode 3 takes the floor with its own sign: 30 and 39 are raised to 40, and 50 stays.
        QTest::newRow("mode 3: floor +40") << list({30, 50, 40, 39, 0}) << floor40 << 3 << list({40, 50, 40, 40, 40});
        QTest::newRow("negative mode reads as a large unsigned") << list({30}) << floor40 << -1 << list({40});
        // The frequencies are 1, 2, 2.5, 3 and 0.5. The rows meet at 2, which gets 10 from the
        // lower one; 1 is the start of the first row and gets 10 too; 0.5 lies in no row and keeps
        // 0.
        QTest::newRow("boundary to the lower row, start of row 0 included")
            << list({0, 0, 0, 0, 0}) << QVariantList{QVariantList{1, 2, 10}, QVariantList{2, 3, 20}} << 3
            << list({10, 10, 20, 20, 0});
        // From 1.5 to 3 both rows apply, and the later floor of 10 does not pull the 30 down.
        QTest::newRow("overlapping rows: the largest floor") << list({0, 0, 0, 0, 0})
                                                             << QVariantList{QVariantList{0, 3, 30}, QVariantList{1.5, 3, 10}}
                                                             << 3 << list({30, 30, 30, 30, 30});
        // The sixth value has no frequency, so no row can hold it and -99 comes back unchanged.
        QTest::newRow("values longer than frequencies") << list({0, 0, 0, 0, 0, -99}) << floor40 << 3
                                                        << list({40, 40, 40, 40, 40, -99});
    }

    void bandRows()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, bands);
        QFETCH(int, mode);
        QFETCH(QVariantList, expected);
        const QVariantList f = list({1, 2, 2.5, 3, 0.5});
        // mid() cuts the frequencies to the number of values, so the one-value row is paired with
        // frequency 1 alone. With six values it simply returns the five frequencies there are.
        COMPARE_VECTORS(VariantListToVector(applyBandFloor(values, f.mid(0, values.size()), bands, mode)),
                        VariantListToVector(expected), 0);
    }

    void addBandTermTakesTheFirstRow()
    {
        const QVariantList p = points({{1, 1}, {2, 1}, {2.5, 1}, {3, 1}, {0.5, 1}});
        const QVariantList bands{QVariantList{1, 2, 10}, QVariantList{2, 3, 20}, QVariantList{0, 3, 99}};
        // The factor times the row's third number is added: 1 + 0.5·10 = 6 at 1 and 2, 1 + 0.5·20
        // = 11 at 2.5 and 3. Only 0.5 falls through to the last row and gets 1 + 0.5·99 = 50.5,
        // though that row holds all five points.
        QCOMPARE(addBandTermToPoints(p, bands, 0.5), points({{1, 6}, {2, 6}, {2.5, 11}, {3, 11}, {0.5, 50.5}}));
        QCOMPARE(addBandTermToPoints(p, QVariantList(), 0.5), p);
    }

    void interpolateDoubleValue()
    {
        // The line through (1, 10) and (2, 20) is extended to 4 and gives 40, not held at its end
        // as in the grid look-ups. The VNAMath:: prefix is needed because this slot has the same
        // name and would be found first.
        QCOMPARE(VNAMath::interpolateDoubleValue(4, 1, 2, 10, 20), 40.0);
        try {
            // Both ends at 2 leave a segment of zero width, whose slope cannot be formed.
            VNAMath::interpolateDoubleValue(1, 2, 2, 10, 20);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QStringLiteral("interpolateDoubleValue: Divide by Zero!"));
        }
    }

    void mismatchedInputsThrow_data()
    {
        // The call is stored and not made here, so its exception arises inside the try block of
        // mismatchedInputsThrow() and not while the table is being filled.
        QTest::addColumn<std::function<void()>>("call");
        QTest::addColumn<QString>("message");

        // The lambda is wrapped explicitly because a row stores the type it is handed, and that
        // has to be the column's type.
        QTest::newRow("InterpolateVector") << std::function<void()>([] {
            InterpolateVector({1, 2}, {1}, {1});
        }) << "InterpolateVector: Error length base_freq or base_data.";
        QTest::newRow("VecotForNewFreq") << std::function<void()>([] {
            VecotForNewFreq(list({1, 2, 3}), list({1, 2}), list({1}));
        }) << "VecotForNewFreq: Error length: base_freq = 3; base_data = 2.";
        QTest::newRow("FindPointsInBand") << std::function<void()>([] {
            QVariantList f, d;
            FindPointsInBand(0, 1, list({1, 2}), list({1}), f, d);
        }) << "FindPointsInBand: Error length frequency or data.";
        QTest::newRow("CreateLimitForNewFreq") << std::function<void()>([] {
            CreateLimitForNewFreq(list({1}), QVariantList(), list({1}));
        }) << "CreateLimitForNewFreq: Error length base_freq or base_data.";
        QTest::newRow("DifferenceTwoVectors") << std::function<void()>([] {
            DifferenceTwoVectors({1, 2}, {1});
        }) << "DifferenceTwoVectors: Error length vectorL or vectorR.";
        // Three numbers cannot be split into real and imaginary pairs.
        QTest::newRow("VariantListToComplexVector") << std::function<void()>([] {
            VariantListToComplexVector(list({1, 2, 3}));
        }) << "VariantListToComplexVector: Error length!";
    }

    void mismatchedInputsThrow()
    {
        QFETCH(std::function<void()>, call);
        QFETCH(QString, message);
        try {
            call();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // ---- Conversions and arithmetic ---------------------------------------------------

    void complexConversions()
    {
        QVERIFY(VariantListToComplexVector(QVariantList()).isEmpty());
        // The flat list alternates real and imaginary parts, so 1, 2, 3, 4 reads as 1+2j and 3+4j.
        const ComplexVector z = VariantListToComplexVector(list({1, 2, 3, 4}));
        QCOMPARE(z, (ComplexVector{{1, 2}, {3, 4}}));
        QCOMPARE(ComplexVectorToVariantList(z), list({1, 2, 3, 4}));
        // The shorter input sets the length: the real part 5 has no imaginary partner and is
        // dropped.
        QCOMPARE(ComplexVectorFromReIm({1, 3, 5}, {2, 4}), z);
        // (3+4j)/1j is 4-3j. The third numerator has no denominator and gives no result.
        QCOMPARE(complexDivide(ComplexVector{{1, 2}, {3, 4}, {5, 6}}, ComplexVector{{1, 0}, {0, 1}}),
                 (ComplexVector{{1, 2}, {4, -3}}));
        QVERIFY(complexDivide(ComplexVector(), ComplexVector{{1, 0}}).isEmpty());

        // The magnitude of 3+4j is 5, and 20·log10(5) is 13.979; a zero magnitude gives minus
        // infinity and no error.
        COMPARE_VECTORS(ComplexVectorToDb(ComplexVector{{3, 4}, {0, 0}}), (QVector<double>{13.979400086720377, -Inf}),
                        1e-15);
        QCOMPARE(complexToDbList(ComplexVector{{0, 10}}), list({20}));
    }

    void decibelsAgreeWithNumpy()
    {
        // Only the first case of this family is read.
        const QJsonObject o = golden().value("db").toArray().first().toObject();
        const ComplexVector z = ComplexVectorFromReIm(json(o.value("re")), json(o.value("im")));
        QVERIFY(!z.isEmpty());
        COMPARE_VECTORS(ComplexVectorToDb(z), json(o.value("out")), 1e-13);
    }

    void pairsToVariant()
    {
        // Lists of unequal length give an empty result here, not an exception.
        QVERIFY(VNAMath::pairsToVariant(list({1, 2}), list({10})).isEmpty());
        QCOMPARE(VNAMath::pairsToVariant(QVariantList{1, "2"}, list({10, 20})),
                 (QVariantList{QVariantList{1, 10.0}, QVariantList{"2", 20.0}}));
    }

    void arithmetic()
    {
        QCOMPARE(differenceLists(list({5, 6, 7}), list({1, 1})), list({4, 5}));
        // Text that is not a number counts as 0, so "abc" minus 1 is -1, while "2.5" is read as a
        // number.
        QCOMPARE(differenceLists(QVariantList{"abc", "2.5"}, list({1, 1})), list({-1, 1.5}));
        QCOMPARE(VariantListToVector(QVariantList{"x", true, 3}), (QVector<double>{0, 1, 3}));
        QCOMPARE(addVectors({1, 2, 3}, {10, 20}), (QVector<double>{11, 22}));
        QCOMPARE(addVectors({1}, {10, 20}), (QVector<double>{11}));
        // subtractVectors stops at the shorter input, whereas DifferenceTwoVectors throws when the
        // lengths differ.
        QCOMPARE(subtractVectors({1, 2, 3}, {10, 20}), (QVector<double>{-9, -18}));
        QCOMPARE(DifferenceTwoVectors({1, 2}, {0.5, 0.5}), (QVector<double>{0.5, 1.5}));
        QCOMPARE(multiplyList(list({1, -2}), 3), list({3, -6}));
        QCOMPARE(addConstant(multiplyVector({1, -2}, 3), 1), (QVector<double>{4, -5}));
    }

    void validity()
    {
        // A vector without elements counts as valid, since it holds nothing that could be invalid.
        QVERIFY(isValidVector({}));
        QVERIFY(isValidComplexVector({}));
        QVERIFY(!isValidValue(NaN));
        QVERIFY(!isValidComplex({1, Inf}));
        QVERIFY(isEqualVectors({0}, {0}));
        // The tolerance is relative: 1e-300 against 0 counts as different, while 1e-7 on top of
        // 1e6 is only one part in 1e13 and passes below.
        QVERIFY(!isEqualVectors({0}, {1e-300}));
        QVERIFY(!isEqualVectors({1}, {1, 1}));
        QVERIFY(isEqualVectors({1e6, -3}, {1e6 + 1e-7, -3}));
        QVERIFY(!isEqualVectors({NaN}, {NaN}));

        // Qt's message handler is a plain function pointer, so the lambda cannot capture; a static
        // counter can be reached without capturing. It is set to zero explicitly because a static
        // keeps its value between calls.
        static int logged = 0;
        logged = 0;
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (m == QLatin1String("Invalid vector detected"))
                ++logged;
        });
        // The results are stored and checked only after the previous handler is back, since a
        // failing QVERIFY would leave the slot with the counting handler still installed.
        const bool vectorValid = isValidVector({1, NaN, Inf});
        const bool complexValid = isValidComplexVector({{1, 0}, {NaN, 0}, {0, Inf}});
        qInstallMessageHandler(previous);
        QVERIFY(!vectorValid);
        QVERIFY(!complexValid);
        // Each vector holds two invalid entries but logs a single message, so the two calls make 2
        // and not 4.
        QCOMPARE(logged, 2);
    }

    // ---- Phase ------------------------------------------------------------------------

    void phase()
    {
        // The step from 170 to -170 is -340, more than half a turn, so 360 is added and gives 190;
        // the last 170 is then only 20 away and stays.
        COMPARE_VECTORS(unwrapPhaseDeg({170, -170, 170}), (QVector<double>{170, 190, 170}), 0);
        // A step of exactly half a turn, up or down, is left as it is.
        COMPARE_VECTORS(unwrapPhaseDeg({0, 180, 0}), (QVector<double>{0, 180, 0}), 0);
        // 3 to -3 is a step of -6, beyond -π, so a full turn of 2π is added.
        COMPARE_VECTORS(unwrapPhaseRad({3, -3, 3}), (QVector<double>{3, -3 + 2 * M_PI, 3}), 1e-15);
        COMPARE_VECTORS(unwrap({3, -3, 3}), (QVector<double>{3, -3 + 2 * M_PI, 3}), 1e-15);
        COMPARE_VECTORS(unwrap({0, M_PI}), (QVector<double>{0, M_PI}), 0);
        COMPARE_VECTORS(unwrap({2}), (QVector<double>{2}), 0);
        // Both ends of the range can occur: 540 becomes 180, while -180 stays -180.
        COMPARE_VECTORS(wrapPhaseDeg({190, -190, 540, -180}), (QVector<double>{-170, 170, 180, -180}), 1e-12);
        COMPARE_VECTORS(VariantListToVector(wrapPhaseListDeg(list({370, -90}))), (QVector<double>{10, -90}), 1e-12);

        // The first entry comes back as it was, text included. -170 becomes 190, and "x" counts as
        // 0, which lies 190 below that and so becomes 360.
        const QVariantList unwrapped = unwrapPhaseListDeg(QVariantList{"170", -170, "x"});
        QCOMPARE(unwrapped.first(), QVariant("170"));
        QCOMPARE(unwrapped.mid(1), list({190, 360}));

        // With no first phase to start from, the result is empty too.
        QVERIFY(unwrap({}).isEmpty());
        QVERIFY(unwrapPhaseDeg({}).isEmpty());
        QVERIFY(unwrapPhaseRad({}).isEmpty());
        QVERIFY(unwrapPhaseListDeg({}).isEmpty());
        QVERIFY(wrapPhaseDeg({}).isEmpty());
    }

    void phaseAgreesWithNumpy_data()
    {
        // The family is the key under which the reference file keeps the cases for the function in
        // the next column.
        QTest::addColumn<QString>("family");
        QTest::addColumn<std::function<QVector<double>(const QVector<double>&)>>("function");
        QTest::newRow("unwrap") << "unwrap"
                                << std::function<QVector<double>(const QVector<double>&)>(&VNAMath::unwrap);
        QTest::newRow("unwrapPhaseDeg") << "unwrapDeg"
                                        << std::function<QVector<double>(const QVector<double>&)>(&unwrapPhaseDeg);
        QTest::newRow("wrapPhaseDeg") << "wrapDeg"
                                      << std::function<QVector<double>(const QVector<double>&)>(&wrapPhaseDeg);
    }

    void phaseAgreesWithNumpy()
    {
        QFETCH(QString, family);
        QFETCH(std::function<QVector<double>(const QVector<double>&)>, function);
        const QJsonArray cases = golden().value(family).toArray();
        // A family name that the file does not hold would give no cases, and the loop would pass
        // unnoticed.
        QVERIFY(!cases.isEmpty());
        for (const QJsonValue& c : cases) {
            const QJsonObject o = c.toObject();
            COMPARE_VECTORS(function(json(o.value("in"))), json(o.value("out")), 1e-12);
        }
    }
};

// No application object is created. The .moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_APPLESS_MAIN(tst_VNAMath)
#include "tst_VNAMath.moc"
