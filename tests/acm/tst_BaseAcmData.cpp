/*
 * Builds calibrations of ten complex error-term vectors, stores them in a BaseAcmData under a
 * port-pair key and a number, and checks what its comparisons return. Number 0 is the reference;
 * numbers 1 to count_meas are the module calibrations, whose pairs feed infoCompData and
 * stabilityData, while uncertaintyData sets one of them against the reference. Expected values
 * come from closed forms, hand-written rows and golden JSON files. The helpers walk the ten terms
 * by an index m, which selects the record member, its JSON key, and its term and direction in the
 * result maps.
 */
#include "BaseAcmData.h"
#include "GoldenData.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;
using ComplexVector = SOLT2ErrorTerms::ComplexVector;

const double NaN = std::nan("");
// The order must match the table in member(): five forward terms, then the same five reversed.
// termOf() and directionOf() rely on it, and the golden files use these names as keys.
const char* const kMembers[] = {"edf", "esf", "elf", "erf", "etf", "edr", "esr", "elr", "err", "etr"};

// Gives access to a vector of the record by index, so one loop can cover the ten terms. m must lie
// in 0..9; it is not checked.
ComplexVector SOLT2ErrorTerms::*member(int m)
{
    static ComplexVector SOLT2ErrorTerms::*const members[] = {
        &SOLT2ErrorTerms::EDF, &SOLT2ErrorTerms::ESF, &SOLT2ErrorTerms::ELF, &SOLT2ErrorTerms::ERF,
        &SOLT2ErrorTerms::ETF, &SOLT2ErrorTerms::EDR, &SOLT2ErrorTerms::ESR, &SOLT2ErrorTerms::ELR,
        &SOLT2ErrorTerms::ERR, &SOLT2ErrorTerms::ETR};
    return members[m];
}

// The term and direction of member m in a term map.
QString termOf(int m)
{
    // Drops the direction letter, so "edf" (m = 0) and "edr" (m = 5) both give "ED"; directionOf()
    // tells them apart.
    return QString(kMembers[m]).left(2).toUpper();
}

int directionOf(int m)
{
    return m < 5 ? 0 : 1;
}

// Reads real and imaginary parts in turn: [1, 2, 3, 4] gives 1+2i and 3+4i. The bound i + 1 leaves
// out an unpaired last number.
ComplexVector complexVector(const QJsonValue& interleaved)
{
    const QVector<double> parts = json(interleaved);
    ComplexVector result;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        result.append(Complex(parts[i], parts[i + 1]));
    return result;
}

SOLT2ErrorTerms fromGolden(const QJsonObject& terms)
{
    SOLT2ErrorTerms record;
    for (int m = 0; m < 10; ++m)
        record.*member(m) = complexVector(terms.value(kMembers[m]));
    return record;
}

// Every member holds `n` copies of the value the function gives for it.
template <typename F>
SOLT2ErrorTerms uniform(int n, F value)
{
    SOLT2ErrorTerms record;
    for (int m = 0; m < 10; ++m)
        record.*member(m) = ComplexVector(n, value(m));
    return record;
}

// A near-ideal calibration: small match and directivity terms, tracking close to 1.
SOLT2ErrorTerms calibration(int n, double offset)
{
    // The offset shifts each term by a known amount, so calibrations with different offsets differ
    // in every term. With offset 0.02, m = 0 ("ED") gives 0.03-0.02i and m = 3 ("ER") gives
    // 1.08+0.01i.
    return uniform(n, [offset](int m) {
        const QString term = termOf(m);
        const bool tracking = term == "ER" || term == "ET";
        return tracking ? Complex(1.0 + offset * (m + 1), offset * 0.5) : Complex(0.01 * (m + 1) + offset, -offset);
    });
}

void store(BaseAcmData& data, int key, int num, const SOLT2ErrorTerms& record)
{
    // The container receives a heap copy that the tests never delete. A number already in use may
    // be stored again, as the role swap in referenceComparisonInDbAndDegrees() does.
    data.calibrations.replace(key, num, new SOLT2ErrorTerms(record));
}

// Magnitudes in dB, computed apart from the tested class. A value of 0.1 gives -20; a zero gives
// minus infinity.
QVector<double> db(const ComplexVector& values)
{
    QVector<double> result;
    for (const Complex& z : values)
        result.append(20.0 * std::log10(std::abs(z)));
    return result;
}

// compareCalibrations() results carry 1e-10 on the real part, which keeps a zero residual at -200
// dB instead of minus infinity. It is taken off here so that they can be compared with unshifted
// references; imaginary parts carry no shift.
QVector<double> withoutShift(const ComplexVector& values, bool imaginary)
{
    QVector<double> result;
    for (const Complex& z : values)
        result.append(imaginary ? z.imag() : z.real() - 1e-10);
    return result;
}

using PairList = QVector<QPair<int, int>>;

// Counts the calls of clear(), which the table itself ignores.
class CountingTable : public VNATableResultV2
{
public:
    void clear() override { ++clears; }
    int clears = 0;
};

} // namespace

// Each slot builds its own BaseAcmData, so no state passes between tests. A slot ending in _data
// supplies the rows for the slot of the same name without that ending.
class tst_BaseAcmData : public QObject
{
    Q_OBJECT

private slots:
    void equalCalibrationsLeaveNoResidual()
    {
        BaseAcmData data;
        const SOLT2ErrorTerms cal = calibration(4, 0.02);
        store(data, 1, 0, cal);
        store(data, 1, 1, cal);
        store(data, 1, 2, cal);
        store(data, 1, 3, cal);

        // Against itself a calibration leaves tracking 1 and other residuals 0. With the real
        // shift of 1e-10 these become 20*log10(1 + 1e-10), almost 0 dB, and 20*log10(1e-10) = -200
        // dB.
        const double tracking = 20.0 * std::log10(1.0 + 1e-10);
        const QVector<AcmTermMap> pairs = data.infoCompData(1);
        // count_meas keeps its default here, which must admit numbers 1 to 3: they form three
        // pairs, and the reference under 0 joins none.
        QCOMPARE(pairs.size(), 3);
        const AcmUncertaintyData u = data.uncertaintyData(1, 3);
        for (int m = 0; m < 10; ++m) {
            const QString term = termOf(m);
            const double expected = term == "ER" || term == "ET" ? tracking : -200.0;
            for (const AcmTermMap& map : {pairs.first(), u.magnitudes})
                COMPARE_VECTORS(map[term][directionOf(m)], QVector<double>(4, expected), 1e-9);
            // The phase tolerance is wide because a residual of 1e-10 magnifies rounding: an
            // imaginary error of 1e-16 already turns it by 1e-6 rad, about 6e-5 degrees.
            COMPARE_VECTORS(u.phases[term][directionOf(m)], QVector<double>(4, 0.0), 1e-4);
        }
    }

    // The directivity, source-match and reflection-tracking residuals equal the terms of a
    // calibration solved on ideal standards measured through B and corrected with A; load
    // match and transmission tracking follow their closed form (an approximation).
    void comparisonAgainstScatteringModel_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("close calibrations") << 0;
        QTest::newRow("calibrations apart") << 1;
    }

    void comparisonAgainstScatteringModel()
    {
        QFETCH(int, index);
        const QJsonObject c = golden("compare_skrf.json").value("cases").toArray().at(index).toObject();
        // An index past the end of the array, or a missing "cases" key, yields an empty object;
        // this check stops the test before it compares nothing.
        QVERIFY(!c.isEmpty());
        BaseAcmData data;
        store(data, 3, 1, fromGolden(c.value("a").toObject()));
        store(data, 3, 2, fromGolden(c.value("b").toObject()));
        // The order of the two numbers matters: the first is calibration A, the one that corrects,
        // and the second is B.
        const SOLT2ErrorTerms r = data.compareCalibrations(3, 1, 2);

        const SOLT2ErrorTerms exact = fromGolden(c.value("exact").toObject());
        const SOLT2ErrorTerms formula = fromGolden(c.value("formula").toObject());
        for (int m = 0; m < 10; ++m) {
            const QString term = termOf(m);
            const SOLT2ErrorTerms& reference = term == "EL" || term == "ET" ? formula : exact;
            for (bool imaginary : {false, true}) {
                QVector<double> expected;
                for (const Complex& z : reference.*member(m))
                    expected.append(imaginary ? z.imag() : z.real());
                // A member missing from the golden file would leave nothing to compare, so the
                // failure names it.
                QVERIFY2(!expected.isEmpty(), kMembers[m]);
                COMPARE_VECTORS(withoutShift(r.*member(m), imaginary), expected, 1e-9);
            }
        }
    }

    void zeroTrackingOfThroughCalibrationPassesOn()
    {
        BaseAcmData data;
        SOLT2ErrorTerms a = calibration(2, 0.0);
        // Zero forward reflection tracking in A spoils the forward directivity residual, and zero
        // ETR the reverse transmission tracking. EDR depends on neither, so it must stay finite.
        a.ERF = ComplexVector(2, Complex(0, 0));
        a.ETR = ComplexVector(2, Complex(0, 0));
        store(data, 1, 1, a);
        store(data, 1, 2, calibration(2, 0.01));
        const SOLT2ErrorTerms r = data.compareCalibrations(1, 1, 2);
        QCOMPARE(r.EDF.size(), 2);
        QVERIFY(!std::isfinite(std::abs(r.EDF[0])));
        QVERIFY(!std::isfinite(std::abs(r.ETR[1])));
        QVERIFY(std::isfinite(std::abs(r.EDR[0])));
        // The worst-pair search survives the non-finite values.
        QCOMPARE(data.stabilityData(1).value("ED").value(0).size(), 2);
    }

    // Points that one of the twenty vectors lacks are NaN in every term; nothing is read past
    // an end (checked by the address-sanitizer build).
    void unequalLengthsReadNothingPastAnEnd()
    {
        BaseAcmData data;
        data.count_meas = 3;
        // The lengths are chosen to differ in both ways: within one record, where ELR has 2 points
        // and its other vectors 3, and between records, with 3, 2, 1 and 4 points for numbers 1,
        // 2, 3 and 0.
        SOLT2ErrorTerms a = calibration(3, 0.0);
        a.ELR.resize(2);
        SOLT2ErrorTerms b = calibration(2, 0.01);
        SOLT2ErrorTerms shortest = calibration(1, 0.02);
        store(data, 1, 1, a);
        store(data, 1, 2, b);
        store(data, 1, 3, shortest);
        store(data, 1, 0, calibration(4, 0.03));

        // The result takes its length from A, 3 points. B ends after 2, so index 1 is still finite
        // and index 2 is NaN in each term.
        const SOLT2ErrorTerms r = data.compareCalibrations(1, 1, 2);
        for (int m = 0; m < 10; ++m) {
            QCOMPARE((r.*member(m)).size(), 3);
            QVERIFY(std::isfinite((r.*member(m))[1].real()));
            QVERIFY(std::isnan((r.*member(m))[2].real()));
        }
        const AcmUncertaintyData u = data.uncertaintyData(1, 3);
        // The module calibration sets the length here too: number 3 has 1 point, so the 4 points
        // of the reference do not lengthen the result.
        QCOMPARE(u.magnitudes["ED"][0].size(), 1);
        // Number 1 against the longer reference keeps 3 points although its ELR has only 2, so the
        // last one is NaN.
        QCOMPARE(data.uncertaintyData(1, 1).magnitudes["EL"][1].size(), 3);
        QVERIFY(std::isnan(data.uncertaintyData(1, 1).magnitudes["EL"][1][2]));

        // Pairs (1,2), (1,3), (2,3) hold 3, 3 and 2 points: the worst pair is sought only
        // among the pairs that hold the point.
        const QVector<AcmTermMap> pairs = data.infoCompData(1);
        QCOMPARE(pairs.size(), 3);
        QCOMPARE(pairs[2]["ED"][0].size(), 2);
        const AcmTermMap worst = data.stabilityData(1);
        // The worst curve is as long as the longest pair, 3 points, although pair (2,3) stops at
        // 2.
        QCOMPARE(worst["ED"][0].size(), 3);
        QVERIFY(std::isfinite(worst["ED"][0][0]));
    }

    // The search itself on term maps whose values the rows give: forward "ED", "ER", "ET".
    void worstPairPerPoint_data()
    {
        QTest::addColumn<QVector<QVector<double>>>("ed");
        QTest::addColumn<QVector<QVector<double>>>("er");
        QTest::addColumn<QVector<double>>("worstEd");
        QTest::addColumn<QVector<double>>("worstEr");

        using Curves = QVector<QVector<double>>;
        // "ED" is compared by signed value: at point 0, -55 beats -60 and -58. "ER" is compared by
        // magnitude but returned with its sign: of 0.2, -0.3 and 0.25 the result is -0.3.
        QTest::newRow("largest directivity, largest magnitude with its sign")
            << Curves{{-60, -50}, {-55, -70}, {-58, -52}} << Curves{{0.2, 0.1}, {-0.3, 0.05}, {0.25, -0.01}}
            << QVector<double>{-55, -50} << QVector<double>{-0.3, 0.1};
        QTest::newRow("tie keeps the earlier pair")
            << Curves{{-60}, {-50}, {-50}} << Curves{{0.1}, {-0.2}, {0.2}} << QVector<double>{-50}
            << QVector<double>{-0.2};
        // A NaN in the first pair does not block later ones: "ED" at point 1 reads NaN, NaN, -80
        // and gives -80, and "ER" at point 0 reads NaN, 0.3, NaN and gives 0.3.
        QTest::newRow("NaN never replaces") << Curves{{-60, NaN}, {NaN, NaN}, {-70, -80}}
                                            << Curves{{NaN, 0.1}, {0.3, NaN}, {NaN, NaN}}
                                            << QVector<double>{-60, -80} << QVector<double>{0.3, 0.1};
        QTest::newRow("nothing above the start: the first pair") << Curves{{NaN}, {NaN}} << Curves{{NaN}, {NaN}}
                                                                 << QVector<double>{NaN} << QVector<double>{NaN};
    }

    void worstPairPerPoint()
    {
        QFETCH(QVector<QVector<double>>, ed);
        QFETCH(QVector<QVector<double>>, er);
        QFETCH(QVector<double>, worstEd);
        QFETCH(QVector<double>, worstEr);

        // One map per pair, in the order of the rows, since the order decides ties. "ET" gets the
        // "ER" curves because both tracking terms follow the magnitude rule.
        QVector<AcmTermMap> pairs;
        for (int k = 0; k < ed.size(); ++k) {
            AcmTermMap map;
            map["ED"][0] = ed[k];
            map["ER"][0] = er[k];
            map["ET"][0] = er[k];
            pairs.append(map);
        }
        const AcmTermMap worst = BaseAcmData::worstOfPairs(pairs);
        // The tolerance is 0 because the search picks stored values and computes no new ones.
        COMPARE_VECTORS(worst["ED"][0], worstEd, 0);
        COMPARE_VECTORS(worst["ER"][0], worstEr, 0);
        COMPARE_VECTORS(worst["ET"][0], worstEr, 0);
        // The result has five terms with two directions each, even though the input held three
        // terms and only the forward direction.
        QCOMPARE(worst.size(), 5);
        QCOMPARE(worst["ES"].size(), 2);
    }

    void pairsOfStoredModuleCalibrations_data()
    {
        QTest::addColumn<int>("countMeas");
        QTest::addColumn<QVector<int>>("stored");
        QTest::addColumn<PairList>("pairs");

        using Pairs = PairList;
        QTest::newRow("three calibrations") << 3 << QVector<int>{1, 2, 3} << Pairs{{1, 2}, {1, 3}, {2, 3}};
        QTest::newRow("one missing") << 3 << QVector<int>{1, 3} << Pairs{{1, 3}};
        // Numbers -1 and 0 lie below the range and 3 lies above count_meas = 2, which leaves the
        // single pair (1,2).
        QTest::newRow("outside 1..count_meas take no part")
            << 2 << QVector<int>{-1, 0, 1, 2, 3} << Pairs{{1, 2}};
        QTest::newRow("count_meas 1") << 1 << QVector<int>{1, 2} << Pairs();
        QTest::newRow("one calibration") << 3 << QVector<int>{0, 2} << Pairs();
    }

    void pairsOfStoredModuleCalibrations()
    {
        QFETCH(int, countMeas);
        QFETCH(QVector<int>, stored);
        QFETCH(PairList, pairs);

        BaseAcmData data;
        data.count_meas = countMeas;
        // Adding 2 gives each number its own positive offset, from 0.01 for -1 to 0.05 for 3, so a
        // wrongly chosen pair would show in the values.
        for (int num : stored)
            store(data, 5, num, calibration(3, 0.01 * (num + 2)));
        store(data, 3, 1, calibration(3, 0.5)); // another port pair

        const QVector<AcmTermMap> info = data.infoCompData(5);
        QCOMPARE(info.size(), pairs.size());
        for (int k = 0; k < pairs.size(); ++k) {
            // Each entry must equal the direct comparison with the lower number as A, converted to
            // dB. This fixes both the order of the list and the roles within a pair.
            const SOLT2ErrorTerms r = data.compareCalibrations(5, pairs[k].first, pairs[k].second);
            for (int m = 0; m < 10; ++m)
                COMPARE_VECTORS(info[k][termOf(m)][directionOf(m)], db(r.*member(m)), 1e-12);
        }
        const AcmTermMap stability = data.stabilityData(5);
        // With no pair to compare, the stability map is empty and does not hold five empty terms;
        // worstOfPairs() must give the same for an empty list.
        QCOMPARE(stability.isEmpty(), pairs.isEmpty());
        QCOMPARE(stability, BaseAcmData::worstOfPairs(info));
    }

    void stabilityOfRandomCalibrations()
    {
        const QJsonObject s = golden("acm_numpy.json").value("stability").toObject();
        QVERIFY(!s.isEmpty());
        BaseAcmData data;
        const QJsonArray cals = s.value("calibrations").toArray();
        // Storing starts at 1 because number 0 is the reference, which takes no part in stability.
        for (int k = 0; k < cals.size(); ++k)
            store(data, 1, k + 1, fromGolden(cals.at(k).toObject()));
        const AcmTermMap worst = data.stabilityData(1);
        const QJsonObject expected = s.value("worst").toObject();
        for (int m = 0; m < 10; ++m)
            COMPARE_VECTORS(worst[termOf(m)][directionOf(m)], json(expected.value(kMembers[m])), 1e-9);
    }

    void referenceComparisonInDbAndDegrees()
    {
        const QJsonObject u = golden("acm_numpy.json").value("uncertainty").toObject();
        QVERIFY(!u.isEmpty());
        BaseAcmData data;
        data.count_meas = 2;
        const SOLT2ErrorTerms module = fromGolden(u.value("a").toObject());
        const SOLT2ErrorTerms reference = fromGolden(u.value("b").toObject());
        store(data, 1, 2, module);
        store(data, 1, 0, reference);

        const AcmUncertaintyData result = data.uncertaintyData(1, 2);
        for (int m = 0; m < 10; ++m) {
            const QString term = termOf(m);
            COMPARE_VECTORS(result.magnitudes[term][directionOf(m)], json(u.value("db").toObject().value(kMembers[m])),
                            1e-9);
            const QVector<double> phase = result.phases[term][directionOf(m)];
            COMPARE_VECTORS(phase, json(u.value("phase").toObject().value(kMembers[m])), 1e-9);
            // The range is half open, so a half turn is reported as +180 and never as -180.
            for (double p : phase)
                QVERIFY(p > -180.0 && p <= 180.0);
        }

        // The module calibration is A: with the roles swapped the tracking terms change.
        store(data, 1, 0, module);
        // Both slots are overwritten, so the same call now compares the records in opposite roles.
        // One forward and one reverse tracking term are checked.
        store(data, 1, 2, reference);
        const AcmUncertaintyData swapped = data.uncertaintyData(1, 2);
        QVERIFY(std::abs(swapped.magnitudes["ET"][0][0] - result.magnitudes["ET"][0][0]) > 1e-6);
        QVERIFY(std::abs(swapped.magnitudes["ER"][1][0] - result.magnitudes["ER"][1][0]) > 1e-6);
    }

    void missingCalibrationGivesEmptyMaps_data()
    {
        QTest::addColumn<QVector<int>>("stored");
        QTest::newRow("no reference") << QVector<int>{1, 2, 3};
        // Only number 3, the default count_meas, is absent. The stored numbers 1 and 2 must not
        // stand in for it.
        QTest::newRow("no module calibration count_meas") << QVector<int>{0, 1, 2};
        QTest::newRow("nothing") << QVector<int>();
    }

    void missingCalibrationGivesEmptyMaps()
    {
        QFETCH(QVector<int>, stored);
        BaseAcmData data;
        for (int num : stored)
            store(data, 1, num, calibration(2, 0.01 * num));
        const AcmUncertaintyData u = data.uncertaintyData(1, data.count_meas);
        QVERIFY(u.magnitudes.isEmpty());
        QVERIFY(u.phases.isEmpty());
    }

    void clearDeletesCalibrationsOnly()
    {
        // The table is handed over through a shared pointer and kept here as well, so the test can
        // read the count and the rows after data.clear().
        auto table = QSharedPointer<CountingTable>::create();
        table->registerRows({"row_0"});
        TableResultV2Row row;
        row.res.state = TableResultV2CellState::VALUE;
        row.res.value = 1.5;
        table->Set("row_0", row);

        BaseAcmData data;
        data.resultTable = table;
        data.count_ports = 4;
        data.count_meas = 5;
        data.frequency = {1, 2};
        data.grades = QVariantList{QVariantMap{{"name", "A"}}};
        data.uncertainties.insert("directivity", BandTable::fromList({1, 2, 0.5}));
        // Two port pairs with six numbers each, reference included, show that clear() is not
        // limited to one key or to the module calibrations.
        for (int key : {1, 5})
            for (int num = 0; num <= 5; ++num)
                store(data, key, num, calibration(2, 0.0));

        data.clear();
        for (int key : {1, 5})
            for (int num = 0; num <= 5; ++num)
                QVERIFY(data.calibrations.isNull(key, num));
        QCOMPARE(table->clears, 1);
        QCOMPARE(data.count_ports, 4);
        QCOMPARE(data.count_meas, 5);
        QCOMPARE(data.frequency, QVector<double>({1, 2}));
        QCOMPARE(data.grades.toList().size(), 1);
        // The band was built from {1, 2, 0.5}, so 1.5 lies inside it and gives 0.5 as long as the
        // uncertainties survive.
        QCOMPARE(data.uncertainties.value("directivity").valueAt(1.5), 0.5);
        // The table keeps its rows: the plot data blank them.
        QCOMPARE(table->Get().value("data").toMap().value("row_0").toMap().value("res").toMap().value("value"),
                 QVariant(1.5));
        QVERIFY(data.stabilityData(1).isEmpty());
    }
};

// Runs the slots without creating an application object, so tests added here cannot count on an
// event loop or widgets.
QTEST_APPLESS_MAIN(tst_BaseAcmData)

#include "tst_BaseAcmData.moc"
