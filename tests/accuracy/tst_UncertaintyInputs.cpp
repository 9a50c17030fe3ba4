/*
 * Checks how flat value lists become uncertainty tables and how these are read back: routing by
 * key, replacement of tables, entries kept by index, and bands spread over grid or sweep points. A
 * list holds rows one after another, each beginning with the two limits of its band, and values
 * left over at the end do not form a row. Each test fills its own objects, so none depends on
 * another. NaN is the expected answer where no band or point applies.
 */
#include "CalKitBands.h"
#include "DeviceLimit.h"
#include "NumberLists.h"
#include "TwoLimitTable.h"
#include "UncertaintyInputs.h"

#include <QtTest>

#include <cmath>

namespace {

const double NaN = std::nan("");

// The one-value tables in their routing order, for checking which one a key reached.
QList<const BandTable*> oneValueTables(const UncertaintyInputs& u)
{
    // The pointers lead into u and are valid only as long as it lives. The order must stay that of
    // the names in filledTables, which pairs the two by index.
    return {&u.unc_freq_counter, &u.unc_power_meter, &u.unc_isolation, &u.unc_ambient_r, &u.unc_ambient_t,
            &u.unc_sys_rep, &u.unc_con_rep_r, &u.unc_con_rep_t, &u.unc_linearity, &u.unc_cable,
            &u.unc_trace_noise};
}

QStringList filledTables(const UncertaintyInputs& u)
{
    static const QStringList names{"freq_counter", "power_meter", "isolation", "ambient_r", "ambient_t", "sys_rep",
                                   "con_rep_r", "con_rep_t", "linearity", "cable", "trace_noise"};
    QStringList filled;
    const auto tables = oneValueTables(u);
    for (int i = 0; i < tables.size(); ++i) {
        if (tables[i]->count > 0)
            filled << names[i];
    }
    // These three tables have shapes of their own and are looked at separately. For the
    // attenuator, the reflection part alone decides whether it counts as filled.
    if (!u.unc_cal_kit.a.isEmpty())
        filled << "cal_kit";
    if (u.unc_attenuator.reflection.count > 0)
        filled << "attenuator";
    if (!u.unc_short.isEmpty())
        filled << "short";
    return filled;
}

// Exact comparison in which two NaNs count as equal, which == alone would deny.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

class tst_UncertaintyInputs : public QObject
{
    Q_OBJECT

private slots:
    void keysRouteByContainedName_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("table");

        QTest::newRow("capitals") << "CAL_KIT" << "cal_kit";
        QTest::newRow("prefix") << "my_cable" << "cable";
        QTest::newRow("page table name") << "attenuator-table" << "attenuator";
        // The key contains two table names, and the one tested earlier in the routing order takes
        // the data, whatever its place in the key.
        QTest::newRow("earlier name wins") << "cable_isolation" << "isolation";
        QTest::newRow("ambient_r before ambient_t") << "ambient_r_ambient_t" << "ambient_r";
        QTest::newRow("con_rep_t") << "Con_Rep_T" << "con_rep_t";
        QTest::newRow("trace_noise") << "trace_noise" << "trace_noise";
        QTest::newRow("calkit names nothing") << "calkit" << "";
    }

    void keysRouteByContainedName()
    {
        QFETCH(QString, key);
        QFETCH(QString, table);

        UncertaintyInputs inputs;
        // Five values make one full row for the calibration kit and the attenuator. The one-value
        // tables use the first three and leave the other two.
        const QVariantList rows = list({1, 2, 0.1, 0.2, 0.3});
        if (table.isEmpty()) {
            // The expected warning has to be announced before the call that prints it, and the
            // test also fails if it never appears.
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("setUncertaintiesData() key: ' \"%1\" ' not found.").arg(key)));
        }
        QCOMPARE(inputs.setUncertaintiesData(key, rows), !table.isEmpty());
        // Listing all filled tables, not just the wanted one, also catches data that reached a
        // second table.
        QCOMPARE(filledTables(inputs), table.isEmpty() ? QStringList() : QStringList{table});
    }

    void tablesAreReplacedWholeAndEmptyListsIgnored()
    {
        UncertaintyInputs inputs;
        inputs.setUncertaintiesData("linearity", list({1, 2, 0.1, 2, 3, 0.2}));
        inputs.setUncertaintiesData("linearity", list({5, 6, 0.5}));
        QCOMPARE(inputs.unc_linearity.count, 1);
        QCOMPARE(inputs.unc_linearity.valueAt(5.5), 0.5);
        // 1.5 lay inside the first list's band from 1 to 2, so NaN shows that the old rows are
        // gone and not merged with the new one.
        QVERIFY(std::isnan(inputs.unc_linearity.valueAt(1.5)));

        QVERIFY(!inputs.setUncertaintiesData("linearity", {}));
        QVERIFY(!inputs.setUncertaintiesData("no such table", {}));
        QCOMPARE(inputs.unc_linearity.count, 1);

        // The text in the second value column reads as 0 and the row is kept, while the trailing 9
        // is dropped.
        inputs.setUncertaintiesData("cal_kit", QVariantList{1, 2, 0.1, "x", 0.3, 9});
        QCOMPARE(inputs.unc_cal_kit.b.size(), 1);
        QCOMPARE(inputs.unc_cal_kit.b[0].value, 0.0);
        QCOMPARE(inputs.unc_cal_kit.c[0].value, 0.3);
    }

    void attenuatorDropsRowsPerTable()
    {
        UncertaintyInputs inputs;
        // Unlike in the calibration kit, a value that is not a number removes the row, but only
        // from the table that value belongs to; reflection and phase keep theirs.
        inputs.setUncertaintiesData("attenuator", QVariantList{1, 2, 0.1, "text", 3}, 7);
        QCOMPARE(inputs.unc_attenuator.reflection.values, QVector<double>{0.1});
        QCOMPARE(inputs.unc_attenuator.transmission_phase.values, QVector<double>{3});
        QCOMPARE(inputs.unc_attenuator.transmission_magnitude.count, 0);
    }

    void shortEntriesAccumulateByIndex()
    {
        UncertaintyInputs inputs;
        inputs.setUncertaintiesData("short", list({1, 2, 0.1, 1.0}), 1);
        inputs.setUncertaintiesData("short", list({1, 2, 0.2, 2.0}), 0);
        // Index 1 was sent first, yet the keys are expected in ascending order.
        QCOMPARE(inputs.unc_short.keys(), QList<uint>({0, 1}));
        // Sending an index again replaces that entry and leaves the others as they are.
        inputs.setUncertaintiesData("short", list({1, 2, 0.3, 3.0}), 1);
        QCOMPARE(inputs.unc_short.value(0).first.values, QVector<double>{0.2});
        QCOMPARE(inputs.unc_short.value(1).first.values, QVector<double>{0.3});
        QCOMPARE(inputs.unc_short.value(1).second.values, QVector<double>{3.0});
    }

    void calKitBandsKeepEtBeforeEr()
    {
        // The fifth list ends with a lone 7, which must not produce a second band.
        const CalKitBands kit(list({1, 2, 41}), list({1, 2, 42}), list({1, 2, 43}), list({1, 2, 44}),
                              list({1, 2, 45, 7}));
        QCOMPARE(kit.ed[0].value, 41.0);
        QCOMPARE(kit.es[0].value, 42.0);
        QCOMPARE(kit.el[0].value, 43.0);
        QCOMPARE(kit.et[0].value, 45.0); // the constructor's fifth list
        QCOMPARE(kit.er[0].value, 44.0); // the constructor's fourth list
        QCOMPARE(kit.et.size(), 1);
        QCOMPARE(bandValueAt(kit.et, 1.0), 45.0);
        QVERIFY(std::isnan(bandValueAt(kit.et, 2.5)));
    }

    void twoLimitTableOnAGrid_data()
    {
        QTest::addColumn<QVariantList>("rows");
        QTest::addColumn<QVector<double>>("grid");
        QTest::addColumn<QVector<double>>("lower");
        QTest::addColumn<QVector<double>>("upper");

        // Point 2 borders both bands and takes the limits of the first, -1 and 1. The outer ends 1
        // and 3 are covered, and 4 lies outside.
        QTest::newRow("adjacent bands") << list({1, 2, -1, 1, 2, 3, -2, 2}) << QVector<double>{1, 2, 3, 4}
                                        << QVector<double>{-1, -1, -2, NaN} << QVector<double>{1, 1, 2, NaN};
        QTest::newRow("overlap: the last wins") << list({1, 3, -1, 1, 2, 3, -2, 2}) << QVector<double>{1.5, 2.5}
                                                << QVector<double>{-1, -2} << QVector<double>{1, 2};
        QTest::newRow("no rows") << QVariantList() << QVector<double>{1} << QVector<double>{NaN}
                                 << QVector<double>{NaN};
    }

    void twoLimitTableOnAGrid()
    {
        QFETCH(QVariantList, rows);
        QFETCH(QVector<double>, grid);
        QFETCH(QVector<double>, lower);
        QFETCH(QVector<double>, upper);

        const TwoLimitTable table(rows, grid);
        // Both results follow the grid's length even when there are no rows.
        QCOMPARE(table.lower_at_point.size(), grid.size());
        QCOMPARE(table.upper_at_point.size(), grid.size());
        for (int i = 0; i < grid.size(); ++i) {
            QVERIFY2(same(table.lower_at_point[i], lower[i]), qPrintable(QString("point %1").arg(i)));
            QVERIFY2(same(table.upper_at_point[i], upper[i]), qPrintable(QString("point %1").arg(i)));
        }
    }

    void deviceLimitExpandsBandsToSweepPoints()
    {
        // The third value of a row is its number of sweep points: 3 points at power 0 and IFBW
        // 100, then 2 at -10 and 1000. The last band has 0 points, so it counts as a band but adds
        // nothing to the lists, and the final 7 is ignored.
        const DeviceLimit device(list({1, 2, 3, 0, 100, 2, 5, 2, -10, 1000, 5, 6, 0, 3, 3, 7}));
        QCOMPARE(device.count, 3);
        QCOMPARE(device.power_at_point, QVector<double>({0, 0, 0, -10, -10}));
        QCOMPARE(device.ifbw_at_point, QVector<double>({100, 100, 100, 1000, 1000}));
        QCOMPARE(device.pointPower(4), -10.0);
        QCOMPARE(device.pointIfbw(0), 100.0);
        // Five points leave 4 as the last valid index; beyond it or below 0 the answer is NaN.
        QVERIFY(std::isnan(device.pointPower(5)));
        QVERIFY(std::isnan(device.pointIfbw(-1)));
    }
};

QTEST_APPLESS_MAIN(tst_UncertaintyInputs)
#include "tst_UncertaintyInputs.moc"
