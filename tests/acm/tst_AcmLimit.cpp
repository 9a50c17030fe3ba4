/*
 * Checks how a flat list of limit bands is laid over a frequency grid and how measured curves are
 * judged against it. Constructing an AcmLimit turns the list into bands, limits per grid point and
 * runs of neighbouring points. calcWorstPoints then reports one record per run, while checkLimits
 * gives one number and one verdict for all curves together. Type 0 is an upper limit, 1 a lower
 * limit and 2 both; the other numbers tried here yield no limits. Each "_data" function supplies
 * the rows for the test function of the same name.
 */
#include "AcmLimit.h"
#include "GoldenData.h"
#include "NumberLists.h"

#include <QtTest>

#include <cmath>

namespace {

// Marks a point without a limit or a curve without a value. It compares unequal even to itself, so
// expected values that may be NaN go through same() or COMPARE_VECTORS.
const double NaN = std::nan("");

using Series = AcmLimit::SeriesMap;

// A braced list cannot be an operand of <<, so the rows need a call that gives it a type.
QVector<double> vec(std::initializer_list<double> values)
{
    return QVector<double>(values);
}

// A worst-point record as the tests expect it: only the keys given are compared.
using Record = QMap<QString, double>;

// Seventeen significant digits tell any two different doubles apart, so a failure message shows
// even a difference in the last bit.
QString recordText(const AcmLimit::WorstPoint& r)
{
    QStringList parts;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        parts << it.key() + "=" + QString::number(it.value(), 'g', 17);
    return "{" + parts.join(", ") + "}";
}

} // namespace

// The aliases are needed by the macro as well: the comma in QMap<QString, double> would split its
// argument in two.
Q_DECLARE_METATYPE(Series)
Q_DECLARE_METATYPE(QVector<Record>)

class tst_AcmLimit : public QObject
{
    Q_OBJECT

private slots:
    void expandsBandsOntoTheGrid_data()
    {
        QTest::addColumn<QVariantList>("limit");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("grid");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<double>>("upper");
        QTest::addColumn<QVector<double>>("lower");
        // Holds the grid index at which each run starts, closed by the grid size, so run k covers
        // the points from entry k up to but not including entry k + 1.
        QTest::addColumn<QVector<int>>("runs");

        const QVector<double> grid6 = vec({1e6, 3e6, 5e6, 7e6, 9e6, 11e6});
        // Both edges belong to a band: 1e6 to 5e6 take -40, 7e6 and 9e6 take -35, and 11e6 has no
        // limit. The runs are therefore points 0 to 2, 3 to 4 and 5, with 6 as the closing entry.
        QTest::newRow("upper, two bands, last point outside")
            << list({1e6, 5e6, -40, 5e6, 9e6, -35}) << 0 << grid6 << 2
            << vec({-40, -40, -40, -35, -35, NaN}) << QVector<double>() << QVector<int>{0, 3, 5, 6};
        // The side that a type does not have is an empty vector, not one filled with NaN.
        QTest::newRow("lower only") << list({1e6, 5e6, -40}) << 1 << vec({1e6, 7e6}) << 1 << QVector<double>()
                                    << vec({-40, NaN}) << QVector<int>{0, 1, 2};
        QTest::newRow("two-sided: the third cell is the lower limit")
            << list({1e6, 9e6, -0.5, 0.5}) << 2 << vec({1e6, 5e6}) << 1 << vec({0.5, 0.5}) << vec({-0.5, -0.5})
            << QVector<int>{0, 2};
        // An upper limit takes three cells per band, so seven cells make two bands and the
        // incomplete rest is ignored.
        QTest::newRow("seven cells: two bands") << list({1e6, 5e6, -40, 5e6, 9e6, -35, 1}) << 0 << grid6 << 2
                                                << vec({-40, -40, -40, -35, -35, NaN}) << QVector<double>()
                                                << QVector<int>{0, 3, 5, 6};
        // Point 0 lies below the band and is left out of the runs, which begin at index 1. Points
        // outside behind the first run do form a run, as the rows with a gap or an outside last
        // point show.
        QTest::newRow("points below the first band start no run")
            << list({1e6, 5e6, -40}) << 0 << vec({0.5e6, 1e6, 3e6}) << 1 << vec({NaN, -40, -40})
            << QVector<double>() << QVector<int>{1, 3};
        // Frequency 8 lies in both bands. Its limit is 2, from the later band, yet it counts to
        // the run of the first band, so the runs are points 0 to 1 and point 2.
        QTest::newRow("overlap: last band sets the point, first band the run")
            << list({0, 10, 1, 5, 20, 2}) << 0 << vec({0, 8, 15}) << 2 << vec({1, 2, 2}) << QVector<double>()
            << QVector<int>{0, 2, 3};
        // Points 2 and 3 are in the first band, point 4 in none, points 5 and 6 in the second. The
        // gap splits the grid into three runs although there are only two bands.
        QTest::newRow("gap between bands is a run of its own")
            << list({1.5, 3, -1, 4.5, 6, -2}) << 0 << vec({0, 1, 2, 3, 4, 5, 6}) << 2
            << vec({NaN, NaN, -1, -1, NaN, -2, -2}) << QVector<double>() << QVector<int>{2, 4, 5, 7};
        // Touching at an edge is not treated like an overlap: 2e9 keeps the -40 of the lower band,
        // where a point inside two bands would take the limit of the later one.
        QTest::newRow("shared edge belongs to the lower band")
            << list({1e9, 2e9, -40, 2e9, 3e9, -35}) << 0 << vec({1e9, 2e9, 3e9, 3.5e9}) << 2
            << vec({-40, -40, -35, NaN}) << QVector<double>() << QVector<int>{0, 2, 3, 4};
        // Without bands every point has a NaN limit and only the closing entry remains, so there
        // is no run to report.
        QTest::newRow("empty list") << QVariantList() << 0 << vec({1, 2, 3}) << 0 << vec({NaN, NaN, NaN})
                                    << QVector<double>() << QVector<int>{3};
        QTest::newRow("text cell reads as 0") << QVariantList{1, 3, "x"} << 0 << vec({2}) << 1 << vec({0})
                                              << QVector<double>() << QVector<int>{0, 1};
        // Differs from the empty list: the limit vectors are empty instead of NaN, and even the
        // closing entry of the runs is missing.
        QTest::newRow("another type: nothing") << list({1, 3, -40}) << 3 << vec({2}) << 0 << QVector<double>()
                                               << QVector<double>() << QVector<int>();
    }

    void expandsBandsOntoTheGrid()
    {
        QFETCH(QVariantList, limit);
        QFETCH(int, type);
        QFETCH(QVector<double>, grid);
        QFETCH(int, count);
        QFETCH(QVector<double>, upper);
        QFETCH(QVector<double>, lower);
        QFETCH(QVector<int>, runs);

        const AcmLimit l(limit, grid, type);
        QCOMPARE(l.type(), type);
        QCOMPARE(l.count, count);
        QCOMPARE(l.bands.size(), count);
        COMPARE_VECTORS(l.upperPoints(), upper, 0);
        COMPARE_VECTORS(l.lowerPoints(), lower, 0);
        QCOMPARE(l.runStarts, runs);
    }

    // The lookups by band number answer -1.0 for a number out of range or a side the type lacks,
    // while those by frequency answer NaN and bandIndex answers -1. The frequencies 5e6 and 6e6
    // are not on the grid given, so these answers come from the bands and not from the grid
    // points.
    void lookups()
    {
        const AcmLimit upper(list({1e6, 5e6, -40, 5e6, 9e6, -35}), vec({1e6, 3e6}), 0);
        QCOMPARE(upper.bandUpper(1), -35.0);
        QCOMPARE(upper.bandLower(0), -1.0);
        QCOMPARE(upper.bandUpper(2), -1.0);
        QCOMPARE(upper.bandUpper(-1), -1.0);
        QCOMPARE(upper.upperAt(5e6), -40.0);
        QCOMPARE(upper.upperAt(6e6), -35.0);
        QVERIFY(std::isnan(upper.upperAt(10e6)));
        QVERIFY(std::isnan(upper.lowerAt(2e6)));
        QCOMPARE(upper.bandIndex(1e6), 0);
        // NaN fails every range comparison, so it falls in no band.
        QCOMPARE(upper.bandIndex(NaN), -1);

        // At a frequency inside two bands these lookups take the first band and give 1, whereas
        // upperPoints gives 2 for the same bands, as the overlap row above shows.
        const AcmLimit overlap(list({0, 10, 1, 5, 20, 2}), vec({8}), 0);
        QCOMPARE(overlap.bandIndex(8), 0);
        QCOMPARE(overlap.upperAt(8), 1.0);

        const AcmLimit twoSided(list({1e6, 9e6, -0.5, 0.5}), vec({1e6}), 2);
        QCOMPARE(twoSided.bandLower(0), -0.5);
        QCOMPARE(twoSided.lowerAt(2e6), -0.5);
        QCOMPARE(twoSided.upperAt(2e6), 0.5);

        const AcmLimit other(list({1e6, 9e6, -40}), vec({1e6}), 5);
        QCOMPARE(other.bandUpper(0), -1.0);
        QCOMPARE(other.bandLower(0), -1.0);
        QVERIFY(std::isnan(other.upperAt(2e6)));
        QCOMPARE(other.bandIndex(2e6), -1);
    }

    void maxUpperIsTheGreatestFiniteLimit_data()
    {
        QTest::addColumn<QVariantList>("limit");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("grid");
        QTest::addColumn<double>("expected");

        // The limits are -40, NaN and -35, and the NaN in the middle must not disturb the search.
        QTest::newRow("point outside every band in between")
            << list({1, 2, -40, 3, 4, -35}) << 0 << vec({1, 2.5, 4}) << -35.0;
        // A maximum started from the first element would stay NaN here, since no comparison with
        // NaN is true.
        QTest::newRow("NaN first") << list({2, 3, -30}) << 0 << vec({1, 3}) << -30.0;
        QTest::newRow("two-sided takes the upper limits") << list({1, 2, -1, 0.5, 2, 3, -2, 0.25}) << 2
                                                          << vec({1, 3}) << 0.5;
        QTest::newRow("empty grid") << list({1, 2, -40}) << 0 << QVector<double>() << NaN;
        QTest::newRow("no point in a band") << list({1, 2, -40}) << 0 << vec({5}) << NaN;
        QTest::newRow("lower only") << list({1, 2, -40}) << 1 << vec({1}) << NaN;
    }

    void maxUpperIsTheGreatestFiniteLimit()
    {
        QFETCH(QVariantList, limit);
        QFETCH(int, type);
        QFETCH(QVector<double>, grid);
        QFETCH(double, expected);
        const AcmLimit l(limit, grid, type);
        // Rows without any upper limit expect NaN, which a plain equality test would reject.
        QVERIFY2(same(l.maxUpper(), expected, 0), qPrintable(QString::number(l.maxUpper())));
    }

    void worstPointPerBandRun_data()
    {
        QTest::addColumn<QVariantList>("limit");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("grid");
        QTest::addColumn<Series>("series");
        QTest::addColumn<QVector<Record>>("expected");

        const QVariantList upper40 = list({1, 3, -40});
        const QVector<double> grid3 = vec({1, 2, 3});
        // The search starts from -45. The -39 lies above the limit of -40 and becomes the worst
        // point at frequency 2, turning `ver` to 0; the -44 after it is inside and changes
        // nothing.
        QTest::newRow("outside point replaces while the run still passes")
            << upper40 << 0 << grid3 << Series{{1, vec({-45, -41, -42})}, {2, vec({-43, -39, -44})}}
            << QVector<Record>{{{"res", -39}, {"hi", -40}, {"ver", 0}, {"freq", 2}, {"band", 0}, {"judged", 1}}};
        // The -40.5 is nearer to the limit, by 0.5 against 2, but a point inside does not displace
        // one that has failed.
        QTest::newRow("outside seed stays the worst point")
            << upper40 << 0 << vec({1, 2}) << Series{{0, vec({-38, -40.5})}}
            << QVector<Record>{{{"res", -38}, {"ver", 0}, {"freq", 1}}};
        QTest::newRow("all inside: the closest below")
            << upper40 << 0 << grid3 << Series{{1, vec({-45, -41, -42})}, {2, vec({-43, -42, -44})}}
            << QVector<Record>{{{"res", -41}, {"ver", 1}, {"freq", 2}}};
        // The comparisons are strict on both sides: -40 does not exceed the limit, but it is not
        // below it either, so the nearest value below, -42, is reported.
        QTest::newRow("a value on the limit never fails")
            << upper40 << 0 << grid3 << Series{{0, vec({-45, -40, -42})}}
            << QVector<Record>{{{"res", -42}, {"ver", 1}, {"freq", 3}}};
        // The margin is how far a value lies beyond its limit, negative when inside: 0.2 gives
        // -0.3, -0.45 gives -0.05 and 0.6 gives 0.1, so 0.6 is the worst and fails.
        QTest::newRow("two-sided: largest margin")
            << list({1, 3, -0.5, 0.5}) << 2 << grid3 << Series{{0, vec({0.2, -0.45, 0.6})}}
            << QVector<Record>{{{"res", 0.6}, {"hi", 0.5}, {"low", -0.5}, {"ver", 0}, {"freq", 3}}};
        // Zero has the margin -0.4 against the lower limit, and 0.05 has -0.45 against the upper
        // one, so zero is the worst. Measured against the upper limit it would have -0.5 and lose.
        QTest::newRow("two-sided: zero is measured against the lower limit")
            << list({1, 2, -0.4, 0.5}) << 2 << vec({1, 2}) << Series{{0, vec({0.0, 0.05})}}
            << QVector<Record>{{{"res", 0.0}, {"ver", 1}, {"freq", 1}}};
        // The value 0.3 occurs three times with equal margins. Curves are searched by ascending
        // key and points in grid order, and only a larger margin replaces, so curve 1 at frequency
        // 2 stays.
        QTest::newRow("ties: lower key, then earlier point")
            << list({1, 3, -0.5, 0.5}) << 2 << grid3 << Series{{1, vec({0.1, 0.3, 0.3})}, {2, vec({0.3, 0.0, 0.0})}}
            << QVector<Record>{{{"res", 0.3}, {"ver", 1}, {"freq", 2}}};
        // The 0.05 is positive but lies 0.05 below the lower limit of 0.1, so it counts as outside
        // and is not measured against the upper limit by its sign.
        QTest::newRow("two-sided: below a positive lower limit fails")
            << list({1, 2, 0.1, 0.5}) << 2 << vec({1, 2}) << Series{{0, vec({0.3, 0.05})}}
            << QVector<Record>{{{"res", 0.05}, {"hi", 0.5}, {"low", 0.1}, {"ver", 0}, {"freq", 2}}};
        // Points 3 and 4 have a NaN limit, against which no comparison holds. The first of them,
        // -30, therefore stays, `ver` remains 1, and `judged` 0 tells that nothing was tested.
        QTest::newRow("run outside every band reports its seed")
            << list({1, 2, -40}) << 0 << vec({1, 2, 3, 4}) << Series{{0, vec({-45, -44, -30, -20})}}
            << QVector<Record>{{{"res", -44}, {"ver", 1}, {"freq", 2}, {"band", 0}, {"judged", 1}},
                               {{"res", -30}, {"hi", NaN}, {"ver", 1}, {"freq", 3}, {"band", -1}, {"judged", 0}}};
        QTest::newRow("no series: one zero row per run")
            << list({1, 2, -1, 1, 2, 3, -2, 2}) << 2 << grid3 << Series()
            << QVector<Record>{{{"res", 0}, {"hi", 0}, {"low", 0}, {"ver", 1}, {"freq", 0}, {"judged", 0}},
                               {{"res", 0}, {"hi", 0}, {"low", 0}, {"ver", 1}, {"freq", 0}, {"judged", 0}}};
        // The third grid point has no value in the curve and is skipped like a NaN, so -41 is
        // found without reading past the end.
        QTest::newRow("curve shorter than the grid reads NaN past its end")
            << upper40 << 0 << grid3 << Series{{0, vec({-45, -41})}}
            << QVector<Record>{{{"res", -41}, {"ver", 1}, {"freq", 2}, {"judged", 1}}};
        // `ver` alone would look like a pass; `judged` is what separates this from a curve that
        // met its limit. The row gives no `res`, so that value is left unchecked.
        QTest::newRow("NaN curve is not judged")
            << upper40 << 0 << grid3 << Series{{0, vec({NaN, NaN, NaN})}, {1, vec({NaN, NaN, NaN})}}
            << QVector<Record>{{{"ver", 1}, {"judged", 0}}};
        QTest::newRow("lower only: no rows") << list({1, 3, -40}) << 1 << grid3 << Series{{0, vec({1, 2, 3})}}
                                             << QVector<Record>();
        QTest::newRow("another type: no rows") << list({1, 3, -40}) << 4 << grid3 << Series{{0, vec({1, 2, 3})}}
                                               << QVector<Record>();
        QTest::newRow("no point in a band: no rows") << list({5, 6, -40}) << 0 << grid3
                                                     << Series{{0, vec({1, 2, 3})}} << QVector<Record>();
    }

    void worstPointPerBandRun()
    {
        QFETCH(QVariantList, limit);
        QFETCH(int, type);
        QFETCH(QVector<double>, grid);
        QFETCH(Series, series);
        QFETCH(QVector<Record>, expected);

        const AcmLimit l(limit, grid, type);
        const QVector<AcmLimit::WorstPoint> records = l.calcWorstPoints(series);
        // Must come before the loop, which uses the same index for both lists.
        QCOMPARE(records.size(), expected.size());
        for (int k = 0; k < records.size(); ++k) {
            for (auto it = expected[k].cbegin(); it != expected[k].cend(); ++it) {
                QVERIFY2(records[k].contains(it.key()), qPrintable(recordText(records[k])));
                QVERIFY2(same(records[k].value(it.key()), it.value(), 0),
                         qPrintable(QStringLiteral("run %1, %2: %3").arg(k).arg(it.key(), recordText(records[k]))));
            }
            // The "low" key exists only for two-sided limits, so readers of a record have to look
            // at the type first.
            QCOMPARE(records[k].contains("low"), type == 2);
        }
    }

    void worstPointsOfRandomCurves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("upper limit") << "type0" << 0;
        QTest::newRow("two-sided limit") << "type2" << 2;
    }

    void worstPointsOfRandomCurves()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        const QJsonObject worst = golden("acm_numpy.json").value("worst").toObject();
        // Without this check an unreadable file would give no records and no expected rows, and
        // the test would pass without comparing anything.
        QVERIFY(!worst.isEmpty());
        const QJsonObject c = worst.value(name).toObject();
        Series series;
        const QJsonArray curves = c.value("series").toArray();
        // The position in the file becomes the curve's key, which fixes the order in which ties
        // are decided.
        for (int k = 0; k < curves.size(); ++k)
            series.insert(k, json(curves.at(k)));

        const AcmLimit l(jsonList(c.value("limit")), json(worst.value("grid")), type);
        const QVector<AcmLimit::WorstPoint> records = l.calcWorstPoints(series);
        const QJsonArray expected = c.value("records").toArray();
        QCOMPARE(records.size(), expected.size());
        for (int k = 0; k < records.size(); ++k) {
            const QJsonObject e = expected.at(k).toObject();
            QCOMPARE(records[k].value("band"), e.value("band").toDouble());
            QCOMPARE(records[k].value("res"), e.value("res").toDouble());
            QCOMPARE(records[k].value("freq"), e.value("freq").toDouble());
            QCOMPARE(records[k].value("ver"), e.value("ver").toDouble());
        }
    }

    void checkLimitsOverWholeCurves_data()
    {
        QTest::addColumn<QVariantList>("limit");
        QTest::addColumn<int>("type");
        QTest::addColumn<Series>("series");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<bool>("judged");
        QTest::addColumn<bool>("everyCurveJudged");

        // Nothing can be judged here, and the answer is the value 0 with a pass. Callers have to
        // ask judgesAny to tell this from a real pass.
        QTest::newRow("lower only") << list({1, 3, -40}) << 1 << Series{{0, vec({-30, -30})}} << 0.0 << true << false
                                    << false;
        QTest::newRow("another type") << list({1, 3, -40}) << 7 << Series{{0, vec({-30, -30})}} << 0.0 << true
                                      << false << false;
        QTest::newRow("no series") << list({1, 3, -40}) << 0 << Series() << 0.0 << true << false << false;
        // The -38 fails the check but does not replace -45 as the value, so the number and the
        // verdict come from different points. calcWorstPoints differs: there the failing point
        // becomes the reported one.
        QTest::newRow("outside nearer than the seed: value stays")
            << list({1, 3, -40}) << 0 << Series{{0, vec({-45, -38})}} << -45.0 << false << true << true;
        QTest::newRow("all inside: closest below") << list({1, 3, -40}) << 0
                                                   << Series{{0, vec({-45, -41})}, {1, vec({-43, -44})}} << -41.0
                                                   << true << true << true;
        QTest::newRow("two-sided: largest margin") << list({1, 3, -0.5, 0.5}) << 2
                                                   << Series{{0, vec({0.2, -0.45, 0.6})}} << 0.6 << false << true
                                                   << true;
        QTest::newRow("two-sided: below a positive lower limit fails")
            << list({1, 3, 0.1, 0.5}) << 2 << Series{{0, vec({0.3, 0.05})}} << 0.05 << false << true << true;
        // The grid has three points, so 10 and 20 stand at indexes without a limit. They neither
        // fail the check nor become the value.
        QTest::newRow("curve longer than the grid: extra points have no limit")
            << list({1, 3, -40}) << 0 << Series{{0, vec({-45, -44, -43, 10, 20})}} << -43.0 << true << true
            << true;
        // judgesAny is satisfied by the first curve, while judgesEvery needs a judged point in
        // each. A pass with judgesEvery false thus rests on part of the curves.
        QTest::newRow("one of two curves without values")
            << list({1, 3, -40}) << 0 << Series{{0, vec({-45, -41})}, {1, vec({NaN, NaN})}} << -41.0 << true << true
            << false;
        QTest::newRow("NaN curve") << list({1, 3, -40}) << 0 << Series{{0, vec({NaN, NaN})}} << NaN << true << false
                                   << false;
    }

    void checkLimitsOverWholeCurves()
    {
        QFETCH(QVariantList, limit);
        QFETCH(int, type);
        QFETCH(Series, series);
        QFETCH(double, value);
        QFETCH(bool, pass);
        QFETCH(bool, judged);
        QFETCH(bool, everyCurveJudged);

        // All rows share this grid, so the short curves in the table end before it and the long
        // one runs beyond it.
        const AcmLimit l(limit, vec({1, 2, 3}), type);
        const QPair<double, bool> result = l.checkLimits(series);
        QVERIFY2(same(result.first, value, 0), qPrintable(QString::number(result.first)));
        QCOMPARE(result.second, pass);
        QCOMPARE(l.judgesAny(series), judged);
        QCOMPARE(l.judgesEvery(series), everyCurveJudged);
    }
};

// Only values are computed and no event loop is involved, so no application object is created.
QTEST_APPLESS_MAIN(tst_AcmLimit)

#include "tst_AcmLimit.moc"
