/*
 * Checks a result table whose rows consist of cells, each holding a state and a value. A test
 * names the rows with registerRows(), which fills them with EMPTY cells, replaces some through
 * Set() and reads "data", "info" and "verdict" from Get(). The verdict is built from the "ver"
 * cells in key order, and the suffix "_intermediate" marks a table in which some row has no result
 * yet. The public member updated is raised by an accepted Set() and lowered by Get(); registering
 * and clearing leave it as it is.
 */
#include "VNATableResultV2.h"

#include <QtTest>

namespace {

using State = TableResultV2CellState;

// Fills in the "ver" cell alone, since the verdict depends on no other cell.
TableResultV2Row verdictRow(State state, const QVariant& value = QVariant())
{
    TableResultV2Row row;
    row.ver.state = state;
    row.ver.value = value;
    return row;
}

// One row of a test table. A null value, written {} in the data, stands for a cell without a value
// and is stored as an invalid QVariant, not as an empty text.
struct RowSpec
{
    QString key;
    State state;
    QString value;
};

} // namespace

// QFETCH and addColumn carry the rows inside a QVariant, which needs this declaration. It has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<RowSpec>)

class tst_VNATableResultV2 : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<QVector<RowSpec>>("rows");
        QTest::addColumn<QString>("verdict");

        const QString pass = verdictToString(true);
        const QString fail = verdictToString(false);
        QTest::newRow("no rows") << QVector<RowSpec>() << "";
        QTest::newRow("only registered rows") << QVector<RowSpec>{{"a_0", State::EMPTY, {}}, {"b_0", State::EMPTY, {}}}
                                              << "";
        QTest::newRow("two passes") << QVector<RowSpec>{{"a_0", State::VALUE, pass}, {"b_0", State::VALUE, pass}}
                                    << "pass";
        QTest::newRow("a failure") << QVector<RowSpec>{{"a_0", State::VALUE, pass}, {"b_0", State::VALUE, fail}}
                                   << "fail";
        // The empty row does not remove the verdict, it only marks it: two passes and one open row
        // give "pass_intermediate".
        QTest::newRow("passes and an empty row")
            << QVector<RowSpec>{{"a_0", State::VALUE, pass}, {"b_0", State::VALUE, pass}, {"c_0", State::EMPTY, {}}}
            << "pass_intermediate";
        QTest::newRow("failure and an empty row first")
            << QVector<RowSpec>{{"a_0", State::EMPTY, {}}, {"b_0", State::VALUE, fail}, {"c_0", State::VALUE, pass}}
            << "fail_intermediate";
        // A NAN cell counts as a result still to come, just as an EMPTY one does.
        QTest::newRow("a NAN row") << QVector<RowSpec>{{"a_0", State::VALUE, pass}, {"b_0", State::NAN_VALUE, {}}}
                                   << "pass_intermediate";
        // These three states take the row out of the judging altogether, so neither their "fail"
        // texts nor an "_intermediate" suffix reach the verdict.
        QTest::newRow("rows left out of the verdict")
            << QVector<RowSpec>{{"a_0", State::VALUE, pass}, {"b_0", State::NOTHING, fail},
                                {"c_0", State::NON_REGULATED, fail}, {"d_0", State::NO_UPDATE, fail}}
            << "pass";
        QTest::newRow("an unknown state is left out")
            << QVector<RowSpec>{{"a_0", State::VALUE, pass}, {"b_0", static_cast<State>(9), fail}} << "pass";
        // The rows are listed against their key order on purpose. Judged as listed, "abc" would
        // come first and win; in key order a_0 fails first and the later text leaves that "fail"
        // standing.
        QTest::newRow("key order: a fail is not replaced")
            << QVector<RowSpec>{{"b_0", State::VALUE, "abc"}, {"a_0", State::VALUE, fail}} << "fail";
        // a_0 is read first and its unknown text stops the judging, so the failure in b_0 and the
        // empty c_0 have no effect and no suffix is added.
        QTest::newRow("key order: another text ends the judging")
            << QVector<RowSpec>{{"b_0", State::VALUE, fail}, {"a_0", State::VALUE, "abc"}, {"c_0", State::EMPTY, {}}}
            << "abc";
    }

    void verdict()
    {
        QFETCH(QVector<RowSpec>, rows);
        QFETCH(QString, verdict);

        VNATableResultV2 table;
        table.addDescription("table_result");
        QStringList keys;
        for (const RowSpec& r : rows)
            keys << r.key;
        table.registerRows(keys);
        for (const RowSpec& r : rows) {
            // EMPTY rows are registered but not stored, so the state 5 compared for them below
            // comes from registerRows() itself.
            if (r.state != State::EMPTY)
                table.Set(r.key, verdictRow(r.state, r.value.isNull() ? QVariant() : QVariant(r.value)));
        }
        const QVariantMap map = table.Get();
        QCOMPARE(map.keys(), (QStringList{"data", "info", "verdict"}));
        QCOMPARE(map.value("verdict").toString(), verdict);
        QCOMPARE(map.value("info").toStringList(), QStringList{"table_result"});
        const QVariantMap data = map.value("data").toMap();
        // A QVariantMap returns its keys sorted, while some cases list theirs in another order.
        keys.sort();
        QCOMPARE(data.keys(), keys);
        for (const RowSpec& r : rows) {
            const QVariantMap ver = data.value(r.key).toMap().value("ver").toMap();
            QCOMPARE(ver.value("key").toInt(), static_cast<int>(r.state));
        }
    }

    void registeredRowsStartEmpty()
    {
        VNATableResultV2 table;
        table.registerRows({"result_0"});
        // Registering fills the rows but does not count as an update.
        QVERIFY(!table.updated);
        const QVariantMap row = table.Get().value("data").toMap().value("result_0").toMap();
        QCOMPARE(row.value("id").toString(), QStringLiteral("result_0"));
        for (const char* cell : {"loLim", "res", "hiLim", "mu", "ver"}) {
            const QVariantMap c = row.value(cell).toMap();
            QCOMPARE(c.value("key").toInt(), 5);
            QCOMPARE(c.value("key_string").toString(), QStringLiteral("EMPTY"));
            QVERIFY(!c.value("value").isValid());
        }
    }

    void rowsArePublishedWithEveryNumberUnderItsOwnKey()
    {
        // Every number differs from the others, so two exchanged fields would show up in the
        // comparison.
        TableResultV2Row row;
        row.loLim = {State::VALUE, -1.5};
        row.res = {State::VALUE, 0.25};
        row.hiLim = {State::NON_REGULATED, QVariant()};
        // A state outside the enumeration is published with its number 9 and the name "ERROR", and
        // the value is kept.
        row.mu = {static_cast<State>(9), 0.1};
        row.ver = {State::VALUE, verdictToString(true)};
        row.port = 2;
        row.num_point = 17;
        row.freq = 1500.0;
        row.ref = 0.0;
        row.k = 1.5;

        const QVariantMap expected{
            {"id", "r_0"}, {"port", 2}, {"num_point", 17}, {"freq", 1500.0}, {"ref", 0.0}, {"k", 1.5},
            {"loLim", QVariantMap{{"value", -1.5}, {"key", 1}, {"key_string", "VALUE"}}},
            {"res", QVariantMap{{"value", 0.25}, {"key", 1}, {"key_string", "VALUE"}}},
            {"hiLim", QVariantMap{{"value", QVariant()}, {"key", 3}, {"key_string", "NON_REGULATED"}}},
            {"mu", QVariantMap{{"value", 0.1}, {"key", 9}, {"key_string", "ERROR"}}},
            {"ver", QVariantMap{{"value", "pass"}, {"key", 1}, {"key_string", "VALUE"}}}};
        QCOMPARE(rowToVariantMap(row, "r_0"), expected);

        VNATableResultV2 table;
        table.registerRows({"r_0"});
        table.Set("r_0", row);
        QCOMPARE(table.Get().value("data").toMap().value("r_0").toMap(), expected);
    }

    void cellStateNames_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "NAN";
        QTest::newRow("1") << 1 << "VALUE";
        QTest::newRow("2") << 2 << "NOTHING";
        QTest::newRow("3") << 3 << "NON_REGULATED";
        QTest::newRow("4") << 4 << "NO_UPDATE";
        QTest::newRow("5") << 5 << "EMPTY";
        // -1 and 6 lie just outside the known range of 0 to 5.
        QTest::newRow("-1") << -1 << "ERROR";
        QTest::newRow("6") << 6 << "ERROR";
    }

    void cellStateNames()
    {
        QFETCH(int, state);
        QFETCH(QString, name);
        QCOMPARE(cellStateToString(static_cast<State>(state)), name);
    }

    void setStoresRegisteredRowsAndAlwaysRaisesTheFlag()
    {
        VNATableResultV2 table;
        table.registerRows({"a_0"});
        // Names are compared with letter case, so A_0 is refused: the flag stays down and no row
        // is added to the data.
        QTest::ignoreMessage(QtWarningMsg, "VNATableResultV2: Set(): String 'A_0' not registration!");
        table.Set("A_0", verdictRow(State::VALUE, "pass"));
        QVERIFY(!table.updated);
        QCOMPARE(table.Get().value("data").toMap().keys(), QStringList{"a_0"});

        const TableResultV2Row row = verdictRow(State::VALUE, "pass");
        table.Set("a_0", row);
        QVERIFY(table.updated);
        table.Get();
        // The row equals the stored one, and still the flag goes up again after Get() lowered it;
        // no comparison with the old content takes place.
        table.Set("a_0", row);
        QVERIFY(table.updated);

        // A new registration resets the stored row and leaves the flag.
        table.registerRows({"a_0", "b_0"});
        QVERIFY(table.updated);
        const QVariantMap map = table.Get();
        QCOMPARE(map.value("data").toMap().value("a_0").toMap().value("ver").toMap().value("key").toInt(), 5);
        QCOMPARE(map.value("verdict").toString(), QString());
    }

    void clearAndDebugStringChangeNothing()
    {
        VNATableResultV2 table;
        table.registerRows({"a_0"});
        table.Set("a_0", verdictRow(State::VALUE, "fail"));
        // The stored failure and the raised flag both survive clear(), as the verdict below shows;
        // the second clear() after Get() does not raise the flag either.
        table.clear();
        QVERIFY(table.updated);
        QCOMPARE(table.Get().value("verdict").toString(), QStringLiteral("fail"));
        table.clear();
        QVERIFY(!table.updated);
        QVERIFY(table.debugString().empty());
    }
};

QTEST_APPLESS_MAIN(tst_VNATableResultV2)
#include "tst_VNATableResultV2.moc"
