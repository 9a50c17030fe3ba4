/*
 * Checks that tables built from flat number lists find the right band and value for a frequency,
 * and that an axis scale expands into the expected points. A list is cut into rows of start, stop
 * and one or more values, and lookups that miss are expected to give NaN or band -1. Two checks
 * are data-driven: the slot ending in _data fills rows that the slot of the same name fetches one
 * at a time. The remaining slots build their tables in place, so no slot depends on another having
 * run.
 */
#include "AxisScale.h"
#include "BandColumns.h"
#include "BandLimits.h"
#include "BandTable.h"
#include "NumberLists.h"

#include <QtTest>

#include <cmath>

namespace {

// A miss is reported as NaN, and NaN == NaN is false, so results that may be NaN go through same()
// or std::isnan().
const double NaN = std::nan("");

// Compares doubles, NaN equal to NaN.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

class tst_BandTables : public QObject
{
    Q_OBJECT

private slots:
    void lookupFollowsTheMembershipRule_data()
    {
        QTest::addColumn<QVariantList>("rows");
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("band");

        // Cells come in threes: start, stop, value. Here band 0 is 1 to 2 with value 10 and band 1
        // is 2 to 3 with value 20.
        const QVariantList adjacent = list({1, 2, 10, 2, 3, 20});
        QTest::newRow("start of band 0") << adjacent << 1.0 << 10.0 << 0;
        QTest::newRow("shared edge goes to the lower band") << adjacent << 2.0 << 10.0 << 0;
        QTest::newRow("just above the edge") << adjacent << 2.0001 << 20.0 << 1;
        QTest::newRow("stop of the last band") << adjacent << 3.0 << 20.0 << 1;
        QTest::newRow("above every band") << adjacent << 3.5 << NaN << -1;
        QTest::newRow("below every band") << adjacent << 0.999 << NaN << -1;
        QTest::newRow("NaN frequency") << adjacent << NaN << NaN << -1;

        // Just the first band in list order includes its own start. Band 1 covers 1 to 2 here but
        // leaves out 1.0, although that is the lowest frequency in the table.
        const QVariantList reversed = list({2, 3, 10, 1, 2, 20});
        QTest::newRow("reversed: start of band 0") << reversed << 2.0 << 10.0 << 0;
        QTest::newRow("reversed: start of band 1 is open") << reversed << 1.0 << NaN << -1;

        // 2.5 lies in both 1 to 5 and 2 to 3; list order decides, not the narrower band.
        QTest::newRow("overlap: the first hit wins") << list({1, 5, 10, 2, 3, 20}) << 2.5 << 10.0 << 0;
        QTest::newRow("empty table") << QVariantList() << 1.0 << NaN << -1;
        QTest::newRow("seven cells: two bands, the seventh ignored") << list({1, 2, 10, 2, 3, 20, 3}) << 3.0 << 20.0 << 1;
        // The row is kept and its value becomes 0, so 1.5 finds band 0 with value 0 rather than
        // NaN. fromColumn() differs: it drops such a row.
        QTest::newRow("text cell reads as 0") << QVariantList{1, 2, "x"} << 1.5 << 0.0 << 0;
    }

    void lookupFollowsTheMembershipRule()
    {
        QFETCH(QVariantList, rows);
        QFETCH(double, f);
        QFETCH(double, value);
        QFETCH(int, band);

        const BandTable table = BandTable::fromList(rows);
        QCOMPARE(table.count, table.bands.size());
        QCOMPARE(table.count, table.values.size());
        QVERIFY2(same(table.valueAt(f), value), qPrintable(QString::number(table.valueAt(f))));
        QCOMPARE(table.bandOf(f), band);
        QCOMPARE(table.findBand(f), band >= 0);
        // With overlapping bands a frequency may belong to several, so membership is checked for
        // the expected band alone.
        if (band >= 0)
            QVERIFY(table.isInBand(f, band));
        // The index one past the end and -1 must answer false instead of reading outside the
        // vectors.
        QVERIFY(!table.isInBand(f, table.count));
        QVERIFY(!table.isInBand(f, -1));
    }

    void fromColumnDropsRowsWithoutNumbers()
    {
        // Rows are five cells wide: {1, 2, 0.1, "x", 3}, {4, 5, 0.2, 0.3, 6} and {"y", 7, 0.4,
        // 0.5, 8}. Column 2 loses the third row because its start is text.
        const QVariantList rows{1, 2, 0.1, "x", 3, 4, 5, 0.2, 0.3, 6, "y", 7, 0.4, 0.5, 8};
        const BandTable kept = BandTable::fromColumn(rows, 5, 2);
        QCOMPARE(kept.count, 2);
        QCOMPARE(kept.values, QVector<double>({0.1, 0.2}));
        // Column 3 also loses the first row, whose value is "x". The survivors are renumbered, so
        // band 0 now starts at 4.
        const BandTable dropped = BandTable::fromColumn(rows, 5, 3);
        QCOMPARE(dropped.count, 1);
        QCOMPARE(dropped.bandStart(0), 4.0);
        QCOMPARE(dropped.values, QVector<double>({0.3}));
        // Column 5 lies outside a five-cell row; the result is empty and does not borrow the next
        // row's start.
        QCOMPARE(BandTable::fromColumn(rows, 5, 5).count, 0);

        // Rows of four cells give two tables over the same bands: {1, 2, 0.5, 3} puts 0.5 in first
        // and 3 in second.
        const BandLimits limits = BandLimits::fromList(list({1, 2, 0.5, 3, 2, 4, 0.7, 5}));
        QCOMPARE(limits.first.values, QVector<double>({0.5, 0.7}));
        QCOMPARE(limits.second.values, QVector<double>({3, 5}));
        QCOMPARE(limits.second.valueAt(3.0), 5.0);
    }

    void indexedReadsStayInsideTheTable()
    {
        const BandTable table = BandTable::fromList(list({1, 2, 10}));
        QVERIFY(std::isnan(table.value(1)));
        QVERIFY(std::isnan(table.value(-1)));
        QVERIFY(std::isnan(table.bandStop(3)));
        QCOMPARE(table.firstValue(), 10.0);
        QVERIFY(std::isnan(BandTable().firstValue()));

        QVector<double> shortValues; // fewer values than bands
        // The qualified call picks the base-class overload that takes the values separately. 1.5
        // is in band 0, but there is no value 0 to read, so the answer must be NaN.
        QVERIFY(std::isnan(table.Bands::valueAt(1.5, shortValues)));
    }

    void columnsRepeatTheirLastRow()
    {
        QVariantList rows;
        for (int r = 0; r < 3; ++r) {
            // A row is start, stop and ten values. The value 10 * c + r names its own place: 42 is
            // column 4 of row 2.
            rows << 100.0 * r << 100.0 * (r + 1);
            for (int c = 0; c < 10; ++c)
                rows << 10.0 * c + r;
        }
        rows << 1 << 2 << 3; // trailing incomplete row
        const BandColumns table = BandColumns::fromList(rows);
        QCOMPARE(table.count, 3);
        // Index 5 is past the last row, 2, so row 2 answers. Lookup by frequency does not repeat
        // this way: 301 is above the last stop, 300, and gives NaN.
        QCOMPARE(table.column0At(5), 2.0);
        QCOMPARE(table.column9At(1), 91.0);
        QCOMPARE(table.column4At(2), 42.0);
        QCOMPARE(table.valueAt(3, 150.0), 31.0);
        QCOMPARE(table.valueAt(3, 0.0), 30.0);
        QVERIFY(std::isnan(table.valueAt(3, 301.0)));
        QVERIFY(std::isnan(BandColumns().column0At(0)));
        QVERIFY(std::isnan(table.columnAt(10, 0)));

        const BandColumns copy = table;
        QCOMPARE(copy.columns[7], table.columns[7]);
    }

    void firstPointAboveAndText()
    {
        const Bands bands = Bands::fromList(list({10, 20, 20, 30, 30}));
        QCOMPARE(bands.count, 2);
        const QVector<double> grid{5, 10, 15, 20, 25};
        // The point must be strictly above the band's start: for 10 to 20 the grid point 10 is
        // skipped and 15 is returned. When no point qualifies, as for 40, the last grid point is
        // returned.
        QCOMPARE(bands.firstPointAbove(grid, 0), 15.0);
        QCOMPARE(bands.firstPointAbove(grid, 1), 25.0);
        QCOMPARE(Bands::fromList(list({40, 50})).firstPointAbove(grid, 0), 25.0);
        QVERIFY(std::isnan(bands.firstPointAbove({}, 0)));

        QCOMPARE(bands.toString(), QStringLiteral("[10, 20], [20, 30]"));
        // Numbers are printed with six significant digits, so 1234567 turns into 1.23457e+06.
        QCOMPARE(Bands::fromList(list({1234567.0, 0.1})).toString(), QStringLiteral("[1.23457e+06, 0.1]"));
        QCOMPARE(Bands().toString(), QString());
    }

    void axisScaleEndsAtStop_data()
    {
        QTest::addColumn<QVariantMap>("scale");
        QTest::addColumn<QVector<double>>("points");
        QTest::addColumn<bool>("warns");

        auto scale = [](double start, double stop, double step) {
            return QVariantMap{{"start", start}, {"stop", stop}, {"step", step}};
        };
        QTest::newRow("step divides the range") << scale(0, 1, 0.25) << QVector<double>{0, 0.25, 0.5, 0.75, 1} << false;
        // Steps of 0.3 reach 0, 0.3, 0.6 and 0.9; the last one is replaced by the stop, 1, so the
        // count stays four.
        QTest::newRow("last point moved onto stop") << scale(0, 1, 0.3) << QVector<double>{0, 0.3, 0.6, 1} << false;
        QTest::newRow("start equals stop") << scale(2, 2, 1) << QVector<double>{2} << false;
        // No whole step fits, which leaves one point, and that point is moved from start to stop.
        QTest::newRow("step beyond the range") << scale(0, 1, 5) << QVector<double>{1} << false;
        QTest::newRow("missing keys") << QVariantMap() << QVector<double>{0} << true;
        // An unusable step gives a warning and the start as the single point, so points is not
        // empty even then.
        QTest::newRow("zero step") << scale(0, 1, 0) << QVector<double>{0} << true;
        QTest::newRow("negative step") << scale(0, 1, -0.1) << QVector<double>{0} << true;
        QTest::newRow("NaN step") << scale(0, 1, NaN) << QVector<double>{0} << true;
        QTest::newRow("stop below start") << scale(1, 0, 0.1) << QVector<double>{1} << true;
        QTest::newRow("too many points") << scale(0, 1, 1e-12) << QVector<double>{0} << true;
        // Near 1e20 neighbouring doubles are 16384 apart, so adding 1 changes nothing. The
        // expected result is the stop alone, without a warning.
        QTest::newRow("step too small to move") << scale(1e20, 1e20 + 1e5, 1) << QVector<double>{1e20 + 1e5} << false;
    }

    void axisScaleEndsAtStop()
    {
        QFETCH(QVariantMap, scale);
        QFETCH(QVector<double>, points);
        QFETCH(bool, warns);

        // This has to be set before the constructor runs. It also makes the warning compulsory, as
        // QTest fails the test when an announced message does not arrive.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AxisScale: "));
        const AxisScale axis(scale);
        QCOMPARE(axis.points.size(), points.size());
        // qFuzzyCompare() is relative and does not work against 0, so both sides are shifted by 1.
        for (int i = 0; i < points.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + axis.points[i], 1 + points[i]), qPrintable(QString::number(axis.points[i])));
        QCOMPARE(axis.points.last(), points.last());
    }
};

// Supplies a main() without an application object. The .moc file has to be included below because
// the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_BandTables)
#include "tst_BandTables.moc"
