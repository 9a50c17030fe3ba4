/*
 * Checks ReferenceBuilder, which puts measured S-parameter lists on a frequency grid, against
 * numpy results stored in JSON and against small cases worked by hand. A builder is made from the
 * file's frequencies and the target grid; one of its calls then turns the lists into a record
 * whose fields are compared. The JSON cases are read once through cases() and picked by row index,
 * and initTestCase() stops the run early when there are none. Refused input is covered last: lists
 * of unequal length throw, while missing data leaves fields empty and logs a warning.
 */
#include "GoldenData.h"
#include "LogCapture.h"
#include "ReferenceBuilder.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>

namespace {

QVector<double> realParts(const QVector<std::complex<double>>& v)
{
    QVector<double> r;
    for (const auto& z : v)
        r << z.real();
    return r;
}

QVector<double> imagParts(const QVector<std::complex<double>>& v)
{
    QVector<double> r;
    for (const auto& z : v)
        r << z.imag();
    return r;
}

// Turns dB into an amplitude ratio, hence the divisor 20 and not 10: -20 gives 0.1 and -40 gives
// 0.01.
QVector<double> dbToLinear(const QVector<double>& db)
{
    QVector<double> r;
    for (double x : db)
        r << std::pow(10.0, x / 20.0);
    return r;
}

const QJsonArray& cases()
{
    // Parsed on the first call and kept for the whole run, so the test rows share one array.
    static const QJsonArray data = golden(QStringLiteral("reference_numpy.json")).value("cases").toArray();
    return data;
}

} // namespace

class tst_ReferenceBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!cases().isEmpty(), "reference_numpy.json is missing or empty"); }

    // Unwrapped, interpolated and wrapped as numpy does it, on grids reaching past the file.
    void matchesNumpy_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::addRow("case %d", i) << i;
    }
    void matchesNumpy()
    {
        QFETCH(int, index);
        const QJsonObject c = cases().at(index).toObject();
        const QJsonObject lists = c.value("lists").toObject();
        const QJsonObject expected = c.value("expected").toObject();
        const auto list = [&](const char* name) { return json(lists.value(name)); };
        const auto want = [&](const char* name) { return json(expected.value(name)); };
        const ReferenceBuilder builder(json(c.value("freq")), json(c.value("grid")));

        const AttenuatorReference a = builder.attenuator(list("s11mg"), list("s11ph"), list("s21mg"), list("s21ph"),
                                                         list("s12mg"), list("s12ph"), list("s22mg"), list("s22ph"));
        // Pairs each field with its key in the expected object. The pointers refer into a, which
        // must outlive the loop.
        const QVector<QPair<const QVector<double>*, const char*>> fields{
            {&a.s11Mg, "s11Mg"},         {&a.s11MgLin, "s11MgLin"}, {&a.s11PhTurn, "s11PhTurn"},
            {&a.s11Ph, "s11Ph"},         {&a.s21Mg, "s21Mg"},       {&a.s21PhTurn, "s21PhTurn"},
            {&a.s21Ph, "s21Ph"},         {&a.s12Mg, "s12Mg"},       {&a.s12PhTurn, "s12PhTurn"},
            {&a.s12Ph, "s12Ph"},         {&a.s22Mg, "s22Mg"},       {&a.s22PhTurn, "s22PhTurn"},
            {&a.s22Ph, "s22Ph"}};
        for (const auto& field : fields)
            COMPARE_VECTORS(*field.first, want(field.second), 1e-12);

        // Not const, because linearMagnitude() is called on it below. The builder leaves mgLin
        // empty and marked stale, so those two checks have to come before that call.
        ShortReference s = builder.shortReference(list("s11mg"), list("s11ph"));
        COMPARE_VECTORS(s.mg, want("s11Mg"), 1e-12);
        COMPARE_VECTORS(s.phTurn, want("s11PhTurn"), 1e-12);
        COMPARE_VECTORS(s.ph, want("s11Ph"), 1e-12);
        QVERIFY(s.mgLin.isEmpty());
        QVERIFY(s.mgLinStale);
        COMPARE_VECTORS(s.linearMagnitude(), want("s11MgLin"), 1e-12);

        const AdapterSParameters d = builder.adapter(list("s11mg"), list("s11ph"), list("s21mg"), list("s21ph"),
                                                     list("s12mg"), list("s12ph"), list("s22mg"), list("s22ph"));
        const QVector<QPair<const QVector<std::complex<double>>*, QString>> pairs{
            {&d.S11, "s11"}, {&d.S21, "s21"}, {&d.S12, "s12"}, {&d.S22, "s22"}};
        for (const auto& pair : pairs) {
            // The key is a temporary QString that lives until the end of the full expression, long
            // enough for want() to look it up.
            COMPARE_VECTORS(realParts(*pair.first), want(qPrintable("adapter_" + pair.second + "_re")), 1e-12);
            COMPARE_VECTORS(imagParts(*pair.first), want(qPrintable("adapter_" + pair.second + "_im")), 1e-12);
        }
    }

    // A step from 170 to -170 is 20 degrees across 180, not 340 degrees back through 0.
    void phaseStepAcrossHalfTurn()
    {
        const ReferenceBuilder builder({100, 200}, {100, 150, 200});
        // Unwrapping turns -170 into -170 + 360 = 190, so the midpoint at 150 is 180. Wrapping
        // then takes 190 back to -170 but leaves 180 as it is: the upper end of the range belongs
        // to it.
        const ReferenceBuilder::Phase p = builder.phaseOnGrid({170, -170});
        COMPARE_VECTORS(p.unwrapped, QVector<double>({170, 180, 190}), 1e-12);
        COMPARE_VECTORS(p.wrapped, QVector<double>({170, 180, -170}), 1e-12);
    }

    // The lists come in pairs of magnitude and phase, in the order S11, S21, S12, S22. An empty
    // pair after the first leaves its own fields empty and does not disturb S11.
    void attenuatorWithS11Only()
    {
        const QVector<double> freq{100, 300};
        const QVector<double> grid{100, 200, 300, 400};
        const AttenuatorReference a = ReferenceBuilder(freq, grid).attenuator({-20, -40}, {10, 30}, {}, {}, {}, {}, {}, {});
        for (const QVector<double>* empty : {&a.s21Mg, &a.s21Ph, &a.s21PhTurn, &a.s12Mg, &a.s12Ph, &a.s12PhTurn,
                                             &a.s22Mg, &a.s22Ph, &a.s22PhTurn})
            QVERIFY(empty->isEmpty());
        // 200 lies halfway between the two frequencies and gives -30; 400 lies past the last one
        // and holds its value, -40.
        COMPARE_VECTORS(a.s11Mg, QVector<double>({-20, -30, -40, -40}), 1e-12);
        // The linear magnitude follows from the interpolated dB values. At 200 that is
        // 10^(-30/20), about 0.0316, whereas interpolating between 0.1 and 0.01 would give 0.055.
        COMPARE_VECTORS(a.s11MgLin, dbToLinear(a.s11Mg), 1e-12);
        COMPARE_VECTORS(a.s11Ph, QVector<double>({10, 20, 30, 30}), 1e-12);
        COMPARE_VECTORS(a.s11PhTurn, QVector<double>({10, 20, 30, 30}), 1e-12);
    }

    void adapterPartsFromMagnitudeAndPhaseLists()
    {
        // Here the first list of a pair becomes the real part and the second the imaginary part,
        // with no conversion from dB or degrees. Grid point 2 is the midpoint of 1 and 3, so S11
        // is (0.1 + 0.3) / 2 = 0.2 and (-0.5 + 0.5) / 2 = 0.
        const AdapterSParameters d = ReferenceBuilder({1, 3}, {2}).adapter({0.1, 0.3}, {-0.5, 0.5}, {1, 1}, {2, 2},
                                                                          {3, 3}, {4, 4}, {}, {});
        QCOMPARE(d.S11, QVector<std::complex<double>>({{0.2, 0.0}}));
        QCOMPARE(d.S21, QVector<std::complex<double>>({{1.0, 2.0}}));
        QCOMPARE(d.S12, QVector<std::complex<double>>({{3.0, 4.0}}));
        QVERIFY(d.S22.isEmpty());
    }

    // Which list is short does not matter: the builder refuses before building anything.
    void lengthMismatchThrows_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("list");
        for (int list = 0; list < 8; ++list) {
            QTest::addRow("attenuator list %d", list) << 0 << list;
            QTest::addRow("adapter list %d", list) << 1 << list;
        }
        QTest::addRow("short mg") << 2 << 0;
        QTest::addRow("short ph") << 2 << 1;
    }
    void lengthMismatchThrows()
    {
        QFETCH(int, record);
        QFETCH(int, list);
        // All eight lists fit the three frequencies until the one under test is cut to two values,
        // so it alone can cause the refusal.
        QVector<QVector<double>> lists(8, QVector<double>{1, 2, 3});
        lists[list] = {1, 2};
        const ReferenceBuilder builder({10, 20, 30}, {10, 15, 20, 25, 30});
        // Stays empty when nothing is thrown, so the comparison at the end also fails if the
        // builder accepts the short list.
        QString message;
        try {
            if (record == 0)
                builder.attenuator(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], lists[6], lists[7]);
            else if (record == 1)
                builder.adapter(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], lists[6], lists[7]);
            else
                builder.shortReference(lists[0], lists[1]);
        } catch (const VNAMath::Exception& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("InterpolateVector: Error length base_freq or base_data."));
    }

    // Without frequencies or S11 data nothing can be placed on the grid: the S11 fields stay
    // empty (the reference is not loaded) instead of filling the grid with NaN.
    void missingDataLeavesReferenceUnloaded_data()
    {
        QTest::addColumn<QVector<double>>("freq");
        QTest::addColumn<QVector<double>>("mg");
        QTest::addColumn<QVector<double>>("ph");
        QTest::addRow("no frequencies, no data") << QVector<double>() << QVector<double>() << QVector<double>();
        QTest::addRow("no frequencies") << QVector<double>() << QVector<double>{-20} << QVector<double>{5};
        // With one frequency an empty list also differs in length, but it counts as missing data:
        // a warning and empty fields, not the exception of the previous test.
        QTest::addRow("no magnitude") << QVector<double>{100} << QVector<double>() << QVector<double>{5};
        QTest::addRow("no phase") << QVector<double>{100} << QVector<double>{-20} << QVector<double>();
    }
    void missingDataLeavesReferenceUnloaded()
    {
        QFETCH(QVector<double>, freq);
        QFETCH(QVector<double>, mg);
        QFETCH(QVector<double>, ph);
        const ReferenceBuilder builder(freq, {100, 200});
        LogCapture log;
        // The S21 lists are as incomplete as the S11 lists, yet the whole call is expected to log
        // a single warning.
        const AttenuatorReference a = builder.attenuator(mg, ph, mg, ph, {}, {}, {}, {});
        ShortReference s = builder.shortReference(mg, ph);
        QVERIFY(a.s11Mg.isEmpty() && a.s11MgLin.isEmpty() && a.s11Ph.isEmpty() && a.s11PhTurn.isEmpty());
        QVERIFY(s.mg.isEmpty() && s.ph.isEmpty() && s.phTurn.isEmpty());
        QVERIFY(s.linearMagnitude().isEmpty());
        const QStringList warnings = log.messages(QtWarningMsg);
        // One warning for each of the two builder calls, in the order they were made, which is
        // what the indexes below rely on.
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings[0].startsWith("ReferenceBuilder::attenuator(): "), qPrintable(warnings[0]));
        QVERIFY2(warnings[1].startsWith("ReferenceBuilder::shortReference(): "), qPrintable(warnings[1]));
    }
};

QTEST_APPLESS_MAIN(tst_ReferenceBuilder)
#include "tst_ReferenceBuilder.moc"
