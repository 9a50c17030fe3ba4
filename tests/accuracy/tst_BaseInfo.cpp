/*
 * Checks the BaseInfo record and the BasePlotData built from it: default values, what a copy
 * keeps, what copies go on sharing, and how plot data choose and size their traces. The copy and
 * sharing tests start from filledRecord(), whose values differ from the defaults, so a field lost
 * on the way shows as a wrong value. A slot whose name ends in _data supplies the rows, and Qt
 * Test then runs the slot of the same name once for each of them. Values written to the result
 * table are read back as text through resultOf().
 */
#include "BaseInfo.h"
#include "BasePlotData.h"
#include "NumberLists.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <limits>
#include <memory>

using Store = QMap<int, QVector<double>>;

namespace {

// A record with every field away from its default, as a test holds it after the page's set-up.
BaseInfo filledRecord()
{
    BaseInfo info;
    info.vector_frequency = {100, 200, 300};
    info.count_points = 3;
    // One flat band row: 100 and 300, then ten values. The copy test reads the last of them, 10,
    // through column9At(0), so a row cut short would show there.
    info.residual_parameters = BandColumns::fromList(list({100, 300, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    info.user_calibration_kit = CalKitBands(list({100, 300, 40}), {}, {}, {}, {});
    // Two rows here against one in the user kit, with 45 against 40 as the last value, so the copy
    // test would notice if the kits were swapped.
    info.ref_calibration_kit = CalKitBands(list({100, 200, 50, 200, 300, 45}), {}, {}, {}, {});
    info.setUncertaintiesData("short", list({100, 300, 0.1, 1}), 2);
    info.device_type = 1;
    info.device = 1;
    info.count_ports = 1;
    info.reflection_low_limit = -30;
    // The pointer is null in a default record, so the table has to be created before rows can be
    // registered. The two keys are the ones the sharing test writes to.
    info.table_result = QSharedPointer<VNATableResultV2>::create();
    info.table_result->registerRows({"eED_0", "eED_1"});
    return info;
}

// Steps down the nested maps data, key, res, value. A missing level turns into an empty map and
// ends as an empty string, so an absent row fails the comparison instead of crashing. The record
// must hold a table.
QString resultOf(const BaseInfo& info, const QString& key)
{
    return info.table_result->Get().value("data").toMap().value(key).toMap().value("res").toMap().value("value").toString();
}

} // namespace

class tst_BaseInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaultRecord()
    {
        const BaseInfo info;
        QCOMPARE(info.device_type, 2);
        QCOMPARE(info.device, 2);
        QCOMPARE(info.count_ports, 2);
        QCOMPARE(info.count_points, 0);
        QVERIFY(info.vector_frequency.isEmpty());
        // The default is the most negative finite double. numeric_limits<double>::min() would be
        // wrong here, being the smallest positive normal value.
        QCOMPARE(info.reflection_low_limit, -1.7976931348623157e308);
        QCOMPARE(info.reflection_low_limit, std::numeric_limits<double>::lowest());
        QVERIFY(info.unc_short.isEmpty());
        QVERIFY(info.table_result.isNull());
    }

    // A copy used to start without the reference kit, so a block built from the test's
    // record judged the 210 KX residual terms without it.
    void copyKeepsTheReferenceKit_data()
    {
        QTest::addColumn<bool>("assign");
        QTest::newRow("copy constructor") << false;
        QTest::newRow("assignment") << true;
    }

    void copyKeepsTheReferenceKit()
    {
        QFETCH(bool, assign);
        const BaseInfo source = filledRecord();
        // Default-constructed first, so that the next line runs the assignment operator; an
        // initialiser would call the copy constructor again.
        BaseInfo assigned;
        assigned = source;
        const BaseInfo constructed(source);
        // Both operands are lvalues, so the reference binds to the chosen object itself and no
        // third copy comes between it and the checks.
        const BaseInfo& copy = assign ? assigned : constructed;
        QCOMPARE(copy.ref_calibration_kit.ed.size(), 2);
        QCOMPARE(copy.ref_calibration_kit.ed.at(1).value, 45.0);
        QCOMPARE(copy.user_calibration_kit.ed.size(), 1);
        QCOMPARE(copy.user_calibration_kit.ed.at(0).value, 40.0);
        QCOMPARE(copy.reflection_low_limit, -30.0);
        // Equal addresses: the copy points to the same table and does not clone it.
        QCOMPARE(copy.table_result.data(), source.table_result.data());
        QCOMPARE(copy.unc_short.keys(), QList<uint>{2});
        QCOMPARE(copy.residual_parameters.column9At(0), 10.0);
        QCOMPARE(copy.device_type, 1);
        QCOMPARE(copy.device, 1);
        QCOMPARE(copy.count_ports, 1);
        QCOMPARE(copy.count_points, 3);
    }

    void copiesShareTheTableAndTheGridUntilWritten()
    {
        BaseInfo test = filledRecord();
        const BaseInfo block(test);
        BaseInfo plotData;
        plotData = block;
        QVERIFY(plotData.vector_frequency.isSharedWith(test.vector_frequency));

        TableResultV2Row row;
        row.res = {TableResultV2CellState::VALUE, 1.5};
        // The block is const, but a const QSharedPointer still gives write access to what it
        // points to. Each write goes through a different copy and is read back through the first
        // record.
        block.table_result->Set("eED_0", row);
        row.res.value = 2.5;
        plotData.table_result->Set("eED_1", row);
        QCOMPARE(resultOf(test, "eED_0"), QStringLiteral("1.5"));
        QCOMPARE(resultOf(test, "eED_1"), QStringLiteral("2.5"));

        // The non-const operator[] detaches this vector before the write, so 150 lands in a
        // private buffer and the other two records still read 100.
        test.vector_frequency[0] = 150;
        QVERIFY(!plotData.vector_frequency.isSharedWith(test.vector_frequency));
        QCOMPARE(plotData.vector_frequency.at(0), 100.0);
        QCOMPARE(block.vector_frequency.at(0), 100.0);
    }

    void plotDataTraces_data()
    {
        QTest::addColumn<int>("constructor");
        QTest::addColumn<int>("count_ports");
        QTest::addColumn<QVector<int>>("traces");
        QTest::addColumn<QString>("name");

        // 0: from the record alone, 1: default, 2: traces, 3: traces and record, 4: with name.
        QTest::newRow("record with four ports") << 0 << 4 << QVector<int>{0, 1, 2, 3} << QString();
        QTest::newRow("record without ports") << 0 << 0 << QVector<int>{} << QString();
        QTest::newRow("record with a negative count") << 0 << -1 << QVector<int>{} << QString();
        QTest::newRow("default") << 1 << 2 << QVector<int>{0, 1} << QString();
        QTest::newRow("given traces") << 2 << 2 << QVector<int>{3, 1} << QString();
        // An explicit list wins over the port count: the record has four ports, yet trace 2 alone
        // is kept.
        QTest::newRow("given traces over a record") << 3 << 4 << QVector<int>{2} << QString();
        QTest::newRow("given traces and name") << 4 << 4 << QVector<int>{0, 2} << QStringLiteral("eES");
    }

    // The traces column is both the input of constructors 2 to 4 and the expected result of all
    // five, so one comparison serves every row.
    void plotDataTraces()
    {
        QFETCH(int, constructor);
        QFETCH(int, count_ports);
        QFETCH(QVector<int>, traces);
        QFETCH(QString, name);

        BaseInfo info = filledRecord();
        info.count_ports = count_ports;
        std::unique_ptr<BasePlotData> data;
        switch (constructor) {
        case 0: data.reset(new BasePlotData(info)); break;
        case 1: data.reset(new BasePlotData()); break;
        case 2: data.reset(new BasePlotData(traces)); break;
        case 3: data.reset(new BasePlotData(traces, info)); break;
        default: data.reset(new BasePlotData(traces, name, info)); break;
        }
        QCOMPARE(data->traces, traces);
        QCOMPARE(data->name, name);
        QCOMPARE(data->count_ports, count_ports);
        QVERIFY(data->plot.isNull());
        QCOMPARE(data->bands.count, 0);
        QVERIFY(data->data.isEmpty());
        // Built over the test's record, the data keep its reference kit and its table.
        const bool overRecord = constructor == 0 || constructor >= 3;
        QCOMPARE(data->ref_calibration_kit.ed.size(), overRecord ? 2 : 0);
        QCOMPARE(data->table_result.data(), overRecord ? info.table_result.data() : nullptr);
    }

    void resizeData_data()
    {
        QTest::addColumn<Store>("store");
        QTest::addColumn<QVector<int>>("traces");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<Store>("after");

        const Store measured{{0, {1, 2, 3}}, {1, {}}};
        QTest::newRow("one shown trace empty") << measured << QVector<int>{0, 1} << false << measured;
        QTest::newRow("the shown trace measured") << measured << QVector<int>{0} << true << measured;
        // Trace 3 lies past the two default ports, so it is not waited for and the answer is true
        // although nothing is shown.
        QTest::newRow("trace past the ports is skipped") << measured << QVector<int>{3} << true << measured;
        // Entries appear for both ports, not just for the shown trace 0. The answer is false
        // because the new entry 0 is still empty.
        QTest::newRow("empty store") << Store{} << QVector<int>{0} << false << Store{{0, {}}, {1, {}}};
        QTest::newRow("foreign entry stays") << Store{{0, {1}}, {5, {2}}} << QVector<int>{1} << false
                                             << Store{{0, {1}}, {1, {}}, {5, {2}}};
    }

    void resizeData()
    {
        QFETCH(Store, store);
        QFETCH(QVector<int>, traces);
        QFETCH(bool, ready);
        QFETCH(Store, after);

        BasePlotData data(traces);
        // The rows rely on two ports: entries 0 and 1 are created, and 3 is out of range.
        QCOMPARE(data.count_ports, 2);
        data.data = store;
        // The call also fills in missing entries, so the store is compared after it.
        QCOMPARE(data.resizeData(), ready);
        QCOMPARE(data.data, after);
    }
};

// No application object is created. The .moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_APPLESS_MAIN(tst_BaseInfo)
#include "tst_BaseInfo.moc"
