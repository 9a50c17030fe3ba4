/*
 * Checks how the table turns stored rows into one verdict text and what it publishes beside it.
 * Each test registers row names through setArguments(), stores rows with Set() and reads the
 * result with Get(), which also lowers the flag that Set() raises for a changed row. Set() refuses
 * a name that is not registered at that moment, so registration has to come first. The verdict
 * stays empty while a registered row is missing or lacks a valid "ver", even when another row has
 * failed.
 */
#include "VNATableResult.h"

#include <QtTest>

namespace {

// An invalid argument leaves its key out of the map instead of storing an empty value, so
// row(QVariant(), -30.0) has "res" but no "ver", and row(true) has "ver" but no "res".
QVariantMap row(const QVariant& ver, const QVariant& res = QVariant())
{
    QVariantMap r{{"freq", 100.0}, {"hi", 1.0}, {"low", -1.0}, {"port", 1}};
    if (ver.isValid())
        r.insert("ver", ver);
    if (res.isValid())
        r.insert("res", res);
    return r;
}

// The table looks for its row names under "string_res"; a map without that key registers nothing.
QVariantMap registration(const QStringList& keys)
{
    return QVariantMap{{"string_res", keys}};
}

} // namespace

class tst_VNATableResult : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariantMap>("rows");
        QTest::addColumn<QString>("verdict");

        const QStringList keys{"result_ED0", "result_ED1", "result_ES0"};
        QTest::newRow("all within limits") << keys
                                           << QVariantMap{{"result_ED0", row(true, -40.0)},
                                                          {"result_ED1", row(true, -38.5)},
                                                          {"result_ES0", row(true, -30.0)}}
                                           << "pass";
        QTest::newRow("one beyond its limit") << keys
                                              << QVariantMap{{"result_ED0", row(true, -40.0)},
                                                             {"result_ED1", row(false, -20.0)},
                                                             {"result_ES0", row(true, -30.0)}}
                                              << "fail";
        // The missing "ver" outweighs the failure: result_ED1 alone would give "fail", but an
        // incomplete table has no verdict.
        QTest::newRow("a failure and a row without ver") << keys
                                                         << QVariantMap{{"result_ED0", row(true, -40.0)},
                                                                        {"result_ED1", row(false, -20.0)},
                                                                        {"result_ES0", row(QVariant(), -30.0)}}
                                                         << "";
        // The last row is written out as a map because row() drops an invalid value, while this
        // case needs the key "ver" to be present with nothing in it.
        QTest::newRow("a failure and a row whose ver is null") << keys
                                                               << QVariantMap{{"result_ED0", row(true, -40.0)},
                                                                              {"result_ED1", row(false, -20.0)},
                                                                              {"result_ES0", QVariantMap{{"ver", QVariant()}, {"res", -30.0}}}}
                                                               << "";
        // result_ED1 is registered but gets no row, so the judging stops there and the failed
        // result_ED0 does not show in the verdict.
        QTest::newRow("a registered row never stored") << keys
                                                       << QVariantMap{{"result_ED0", row(false, -40.0)},
                                                                      {"result_ES0", row(true)}}
                                                       << "";
        // A false "ver" counts as a failure only together with a "res", so result_ED1 is passed
        // over here and the two other rows give "pass".
        QTest::newRow("ver false without res does not fail") << keys
                                                             << QVariantMap{{"result_ED0", row(true, -40.0)},
                                                                            {"result_ED1", row(false)},
                                                                            {"result_ES0", row(true, -30.0)}}
                                                             << "pass";
        QTest::newRow("no registered rows") << QStringList() << QVariantMap() << "";
    }

    void verdict()
    {
        QFETCH(QStringList, keys);
        QFETCH(QVariantMap, rows);
        QFETCH(QString, verdict);

        VNATableResult table;
        table.addDescription("table_result");
        table.addDescription("verdict_result");
        table.setArguments(registration(keys));
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            table.Set(it.key(), it.value().toMap());
        const QVariantMap map = table.Get();
        QCOMPARE(map.value("verdict").toString(), verdict);
        QCOMPARE(map.value("info").toStringList(), (QStringList{"table_result", "verdict_result"}));
        // The two extra entries are "verdict" and "info". A registered row that was not stored
        // adds no entry: two stored rows out of three names give a map of 4.
        QCOMPARE(map.size(), rows.size() + 2);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            QVariantMap published = map.value(it.key()).toMap();
            QVariantMap stored = it.value().toMap();
            // A judged row without "res" is published with an empty one.
            if (!stored.contains("res") && published.contains("res")) {
                QVERIFY(!published.value("res").isValid());
                published.remove("res");
            }
            QCOMPARE(published, stored);
        }
    }

    // Rows are judged up to the first registered row that was never stored; a judged
    // row without "res" gets an empty one, rows after the gap are published as stored.
    void rowsAfterAMissingRowArePublishedAsStored()
    {
        VNATableResult table;
        table.setArguments(registration({"a", "b", "c"}));
        table.Set("a", row(true));
        table.Set("c", row(true));
        QVariantMap map = table.Get();
        QVERIFY(map.value("a").toMap().contains("res"));
        QVERIFY(!map.value("c").toMap().contains("res"));
        QCOMPARE(map.value("verdict").toString(), QString());

        // Filling the gap lets the judging run on to "c", which now gets its empty "res" as well,
        // and the verdict changes from empty to "pass".
        table.Set("b", row(true, 1.0));
        map = table.Get();
        QVERIFY(map.value("c").toMap().contains("res"));
        QCOMPARE(map.value("verdict").toString(), QStringLiteral("pass"));
    }

    // A table nobody registered rows for used to report "pass" with nothing judged.
    void tableWithoutRowsRefusesRowsAndHasNoVerdict()
    {
        VNATableResult table;
        table.setArguments(QVariantMap{{"other", 1}});
        // The expected warning has to be announced before the call that logs it; Qt Test also
        // fails the test when the announced message does not come.
        QTest::ignoreMessage(QtWarningMsg, "VNATableResult: Set(): Tr 'result_ED0' not registration!");
        table.Set("result_ED0", row(true, 1.0));
        QVERIFY(!table.isUpdated());
        const QVariantMap map = table.Get();
        QCOMPARE(map.keys(), (QStringList{"info", "verdict"}));
        QCOMPARE(map.value("verdict").toString(), QString());
    }

    void updatedFlagFollowsRealChanges()
    {
        VNATableResult table;
        table.setArguments(registration({"a", "A"}));
        table.Set("a", row(true, 1.0));
        QVERIFY(table.isUpdated());
        // Get() lowers the flag, so the checks after it see just what the next Set() does: an
        // equal row leaves it down, a changed "res" raises it.
        table.Get();
        table.Set("a", row(true, 1.0));
        QVERIFY(!table.isUpdated());
        table.Set("a", row(true, 2.0));
        QVERIFY(table.isUpdated());
        table.Get();

        // Keys differ by letter case.
        QTest::ignoreMessage(QtWarningMsg, "VNATableResult: Set(): Tr 'b' not registration!");
        table.Set("b", row(true, 1.0));
        table.Set("A", row(false, 1.0));
        QVERIFY(table.isUpdated());
        const QVariantMap map = table.Get();
        QCOMPARE(map.value("a").toMap().value("res").toDouble(), 2.0);
        QCOMPARE(map.value("A").toMap().value("ver").toBool(), false);
        QCOMPARE(map.value("verdict").toString(), QStringLiteral("fail"));
    }

    void clearEmptiesRegisteredRowsAndLeavesTheFlag()
    {
        VNATableResult table;
        table.setArguments(registration({"a", "b"}));
        table.Set("a", row(true, 1.0));
        table.Set("b", row(true, 1.0));
        table.Get();
        // Only "a" stays registered, so clear() empties that row and leaves "b" as stored. The
        // emptied row has no "ver", which takes the verdict away.
        table.setArguments(registration({"a"}));
        table.clear();
        QVERIFY(!table.isUpdated());
        const QVariantMap map = table.Get();
        QCOMPARE(map.value("a").toMap(), QVariantMap());
        QCOMPARE(map.value("b").toMap(), row(true, 1.0));
        QCOMPARE(map.value("verdict").toString(), QString());
    }

    void newRegistrationLeavesOldRowsPublishedButUnjudged()
    {
        VNATableResult table;
        table.setArguments(registration({"old"}));
        // This row would give "fail" if it were still judged after the next registration, so the
        // final "pass" shows that the judging follows the current names alone.
        table.Set("old", row(false, 5.0));
        QCOMPARE(table.Get().value("verdict").toString(), QStringLiteral("fail"));

        table.setArguments(registration({"new"}));
        table.Set("new", row(true, 1.0));
        const QVariantMap map = table.Get();
        QCOMPARE(map.value("old").toMap(), row(false, 5.0));
        QCOMPARE(map.value("verdict").toString(), QStringLiteral("pass"));
    }

    void debugString()
    {
        VNATableResult table;
        table.setArguments(registration({"a", "abc"}));
        // The values are picked for the formatting: the integer -10 prints as -10.000, "res" is
        // rounded to seven decimals (-12.12345678 to -12.1234568) and the empty "low" prints as
        // zero. "abc" is not stored, so it prints zeros and FAIL, and its length sets the padding
        // of "a".
        table.Set("a", QVariantMap{{"freq", 1000.5}, {"hi", -10}, {"res", -12.12345678}, {"low", QVariant()},
                                   {"ver", true}, {"k", 0.25}, {"port", 2}});
        QCOMPARE(table.debugString(),
                 std::string("\n a  : freq: 1000.500  hi: -10.000  res: -12.1234568  low: 0.000  PASS   k: 0.250 port: 2"
                             "\n abc: freq: 0.000  hi: 0.000  res: 0.0000000  low: 0.000  FAIL   k: 0.000 port: 0"));
    }
};

// Nothing here needs an event loop, so the test runs without an application object.
QTEST_APPLESS_MAIN(tst_VNATableResult)
#include "tst_VNATableResult.moc"
