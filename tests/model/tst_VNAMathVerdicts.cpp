/*
 * Tests the functions that compare measured points with limits and return a map describing the
 * worst point. Calls are stored in the tables as parameterless functions, so the same kind of row
 * serves for checking the returned map, turned into text, and for checking the message of a thrown
 * Exception. Further tests cover merging several maps into one verdict, judging a selection of
 * points by index, and agreement with golden JSON cases. In the maps k is the distance beyond the
 * limit, so 0 or less is a pass, and a null ver means no verdict.
 */
#include "GoldenData.h"
#include "NumberLists.h"
#include "VNAMath.h"
#include "VariantText.h"

#include <QtTest>

#include <cmath>
#include <functional>

using namespace VNAMath;

namespace {

using Verdict = std::function<QVariantMap()>;

// Builds a list of [x, y] lists. The QVariant wrapper matters: appending the inner list directly
// would join its two numbers to the result instead of nesting them.
QVariantList points(std::initializer_list<std::pair<double, double>> values)
{
    QVariantList result;
    for (const auto& p : values)
        result.append(QVariant(QVariantList{p.first, p.second}));
    return result;
}

// Runs the call and returns the message of its Exception. An empty string means that nothing was
// thrown, which fails the comparison with an expected message; other exception types pass through.
QString thrown(const Verdict& verdict)
{
    try {
        verdict();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Verdict)

class tst_VNAMathVerdicts : public QObject
{
    Q_OBJECT

private slots:
    void worstPoint_data()
    {
        // The expected text pins types as well as values: a double ends in d, an int is bare and a
        // string is quoted. Keys come in sorted order because QVariantMap is an ordered map.
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("expected");

        const QVariantList f3 = list({1, 2, 3});
        const QVariantList f2 = list({1, 2});

        // The distances are -5, 0 and 0. The second point is the first to reach the maximum and is
        // kept, and a distance of exactly 0 passes.
        QTest::newRow("hi: ties keep the first, on the limit passes")
            << Verdict([=] { return ValidHiLimit(list({10, 10, 10}), f3, list({5, 10, 10})); })
            << "{freq: 2d, hi: 10d, k: 0d, low: null, res: 10d, ver: true}";
        QTest::newRow("hi: beyond the limit")
            << Verdict([=] { return ValidHiLimit(list({10, 10}), f2, list({11, 9})); })
            << "{freq: 1d, hi: 10d, k: 1d, low: null, res: 11d, ver: false}";
        // freq, hi and res keep the type of the input element, while k is computed and so comes
        // out as a double.
        QTest::newRow("hi: elements are copied as they are")
            << Verdict([=] { return ValidHiLimit(QVariantList{10, 10}, QVariantList{"1", 2}, QVariantList{11, 9}); })
            << "{freq: '1', hi: 10, k: 1d, low: null, res: 11, ver: false}";
        // The limit line rises from -40 at 0 to -36 at 4, which gives -39, -38 and -37 at the
        // points. The distances are 1, 0.5 and 0, so the first point is worst.
        QTest::newRow("hi band: the limit carried onto the points")
            << Verdict([=] { return ValidHiLimitBand(points({{0, -40}, {4, -36}}), f3, list({-38, -37.5, -37})); })
            << "{freq: 1d, hi: -39d, k: 1d, low: null, res: -38d, ver: false}";
        // 0.5 is 0.5 below hi, whereas -1.5 is measured against low: -1 - (-1.5) = 0.5 beyond it.
        QTest::newRow("hi low: the sign picks the limit")
            << Verdict([=] { return ValidHiLowLimit(list({1, 1}), list({-1, -1}), f2, list({0.5, -1.5})); })
            << "{freq: 2d, hi: 1d, k: 0.5d, low: -1d, res: -1.5d, ver: false}";
        // Against hi the distance is 0 - (-1) = 1, a fail; against low it would be -5 - 0 = -5, a
        // pass.
        QTest::newRow("hi low: 0 is judged against hi")
            << Verdict([=] { return ValidHiLowLimit(list({-1}), list({-5}), list({1}), list({0})); })
            << "{freq: 1d, hi: -1d, k: 1d, low: -5d, res: 0d, ver: false}";
        // A point that cannot be judged (a NaN value or limit) never makes the worst point; it
        // turns a pass into no verdict, while a fail stays a fail.
        const double nan = std::nan("");
        QTest::newRow("hi low: past a short limit list a point cannot be judged")
            << Verdict([=] { return ValidHiLowLimit(list({1}), list({-1}), f2, list({0.5, 0.2})); })
            << "{freq: 1d, hi: 1d, k: -0.5d, low: -1d, res: 0.5d, ver: null}";
        QTest::newRow("hi: a pass, then NaN")
            << Verdict([=] { return ValidHiLimit(list({10, 10}), f2, list({9, nan})); })
            << "{freq: 1d, hi: 10d, k: -1d, low: null, res: 9d, ver: null}";
        QTest::newRow("hi: NaN, then a pass")
            << Verdict([=] { return ValidHiLimit(list({10, 10}), f2, list({nan, 9})); })
            << "{freq: 2d, hi: 10d, k: -1d, low: null, res: 9d, ver: null}";
        QTest::newRow("hi: NaN, then a fail")
            << Verdict([=] { return ValidHiLimit(list({10, 10}), f2, list({nan, 11})); })
            << "{freq: 2d, hi: 10d, k: 1d, low: null, res: 11d, ver: false}";
        // With nothing to compare, the map describes the first point and k stays NaN.
        QTest::newRow("hi: only NaN")
            << Verdict([=] { return ValidHiLimit(list({10, 10}), f2, list({nan, nan})); })
            << "{freq: 1d, hi: 10d, k: nand, low: null, res: nand, ver: null}";
        QTest::newRow("hi low: NaN, then a pass")
            << Verdict([=] { return ValidHiLowLimit(list({1, 1}), list({-1, -1}), f2, list({nan, -0.5})); })
            << "{freq: 2d, hi: 1d, k: -0.5d, low: -1d, res: -0.5d, ver: null}";
        // The arguments are start, stop, strictStart, low, reference, hi, frequency and data, with
        // low before hi. k is the larger of the distances beyond hi and low: for 2 it is max(2 -
        // 3, -2 - 2) = -1.
        QTest::newRow("ref: a pass, then NaN")
            << Verdict([=] { return ValidHiRefLowLimit(0, 10, 0, list({-2, -2}), {}, list({3, 3}), f2, list({2, nan})); })
            << "{freq: 1d, hi: 3d, k: -1d, low: -2d, ref: 0d, res: 2d, ver: null}";
        QTest::newRow("ref: NaN, then a fail")
            << Verdict([=] { return ValidHiRefLowLimit(0, 10, 0, list({-2, -2}), {}, list({3, 3}), f2, list({nan, -3})); })
            << "{freq: 2d, hi: 3d, k: 1d, low: -2d, ref: 0d, res: -3d, ver: false}";
        QTest::newRow("ref: value 2 inside, -3 beyond low")
            << Verdict([=] {
                   return ValidHiRefLowLimit(0, 10, 0, list({-2, -2}), list({0, 0}), list({3, 3}), f2, list({2, -3}));
               })
            << "{freq: 2d, hi: 3d, k: 1d, low: -2d, ref: 0d, res: -3d, ver: false}";
        QTest::newRow("ref: empty reference is 0, res is the value")
            << Verdict([=] { return ValidHiRefLowLimit(0, 10, 0, list({-2}), {}, list({3}), list({5}), list({2})); })
            << "{freq: 5d, hi: 3d, k: -1d, low: -2d, ref: 0d, res: 2d, ver: true}";
        // The reference is subtracted from limits and value alike: 8, 13 and 12 become -2, 3 and
        // 2, and the map reports those differences.
        QTest::newRow("ref: relative to the reference")
            << Verdict([=] { return ValidHiRefLowLimit(0, 10, 0, list({8}), list({10}), list({13}), list({5}),
                                                       list({12})); })
            << "{freq: 5d, hi: 3d, k: -1d, low: -2d, ref: 10d, res: 2d, ver: true}";
        // The value 9 at the start would fail by 6, but strictStart leaves it out. The values 1
        // and 0 both give k = -2, against hi and low respectively, and the tie keeps frequency 2.
        QTest::newRow("ref: strictStart skips the start point")
            << Verdict([=] {
                   return ValidHiRefLowLimit(1, 3, 1, list({-2, -2, -2}), {}, list({3, 3, 3}), f3, list({9, 1, 0}));
               })
            << "{freq: 2d, hi: 3d, k: -2d, low: -2d, ref: 0d, res: 1d, ver: true}";
        // The point at stop itself counts, with k = 2.5 - 3 = -0.5, while the 9 at frequency 3 is
        // not judged.
        QTest::newRow("ref: the walk ends above stop")
            << Verdict([=] {
                   return ValidHiRefLowLimit(1, 2, 0, list({-2, -2, -2}), {}, list({3, 3, 3}), f3, list({0, 2.5, 9}));
               })
            << "{freq: 2d, hi: 3d, k: -0.5d, low: -2d, ref: 0d, res: 2.5d, ver: true}";
        // k keeps its starting value of -9e20 when no point is judged. The map still describes the
        // first point, so ver is what tells this apart from a pass.
        QTest::newRow("ref: no point in range is undetermined")
            << Verdict([=] { return ValidHiRefLowLimit(5, 6, 0, list({-2, -2}), {}, list({3, 3}), f2, list({9, 9})); })
            << "{freq: 1d, hi: 3d, k: -9e+20d, low: -2d, ref: 0d, res: 9d, ver: null}";
        // Unlike ValidHiLimit, which reports NaN as k here, this function leaves k at its starting
        // value.
        QTest::newRow("ref: only NaN values is undetermined")
            << Verdict([=] {
                   return ValidHiRefLowLimit(0, 6, 0, list({-2}), {}, list({3}), list({1}), list({std::nan("")}));
               })
            << "{freq: 1d, hi: 3d, k: -9e+20d, low: -2d, ref: 0d, res: nand, ver: null}";
        QTest::newRow("empty data: hi")
            << Verdict([] { return ValidHiLimit({}, {}, {}); })
            << "{freq: null, hi: null, k: null, low: null, res: null, ver: null}";
        QTest::newRow("empty data: hi low")
            << Verdict([] { return ValidHiLowLimit({}, {}, {}, {}); })
            << "{freq: null, hi: null, k: null, low: null, res: null, ver: null}";
        QTest::newRow("empty data: ref")
            << Verdict([] { return ValidHiRefLowLimit(0, 1, 0, {}, {}, {}, {}, {}); })
            << "{freq: null, hi: null, k: null, low: null, ref: null, res: null, ver: null}";
        // This map has a port key and no k, unlike the ones the limit functions return for empty
        // data.
        QTest::newRow("empty verdict map") << Verdict(&emptyVerdictMap)
                                           << "{freq: null, hi: null, low: null, port: null, ref: null, res: null, ver: null}";
    }

    void worstPoint()
    {
        QFETCH(Verdict, verdict);
        QFETCH(QString, expected);
        QCOMPARE(variantText(verdict()), expected);
    }

    // The worst of several ports' maps of one band.
    void worstOfSeveral_data()
    {
        QTest::addColumn<QList<QVariantMap>>("maps");
        QTest::addColumn<QString>("expected");

        const QVariantMap pass{{"k", -1.0}, {"ver", true}};
        const QVariantMap worsePass{{"k", -0.5}, {"ver", true}};
        const QVariantMap fail{{"k", 2.0}, {"ver", false}};
        const QVariantMap open{{"k", -3.0}, {"ver", QVariant()}};
        const QVariantMap nothing{{"k", std::nan("")}, {"ver", QVariant()}};
        // The last map ties with the second at -0.5. Its false ver marks which map was returned:
        // the true in the result shows that the earlier one was kept.
        QTest::newRow("the strictly worse wins, ties keep the first")
            << QList<QVariantMap>{pass, worsePass, QVariantMap{{"k", -0.5}, {"ver", false}}}
            << "{k: -0.5d, ver: true}";
        // The open map has the smaller k, so the pass supplies k = -1, but the undecided port
        // still takes away the verdict.
        QTest::newRow("a pass beside an open port is open") << QList<QVariantMap>{pass, open} << "{k: -1d, ver: null}";
        // A NaN k gives way to a number even when it comes first, yet its null ver still counts.
        QTest::newRow("an open port before a pass") << QList<QVariantMap>{nothing, pass} << "{k: -1d, ver: null}";
        QTest::newRow("a fail stays a fail") << QList<QVariantMap>{nothing, fail, open} << "{k: 2d, ver: false}";
        QTest::newRow("nothing judged") << QList<QVariantMap>{nothing, nothing} << "{k: nand, ver: null}";
        QTest::newRow("no maps") << QList<QVariantMap>() << "{}";
    }

    void worstOfSeveral()
    {
        QFETCH(QList<QVariantMap>, maps);
        QFETCH(QString, expected);
        QCOMPARE(variantText(worstVerdict(maps)), expected);
    }

    void lengthErrorsInOrder_data()
    {
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("message");

        const QVariantList f = list({1, 2});
        const QVariantList one = list({1});
        // Limits and data are both too short here, and the data error is the one reported. Rows
        // with several wrong lengths fix the order of the checks in this way.
        QTest::newRow("hi: data before limits") << Verdict([=] { return ValidHiLimit(one, f, one); })
                                                << "ValidHiLimit: Error length frequency or data!";
        QTest::newRow("hi: limits") << Verdict([=] { return ValidHiLimit(one, f, f); })
                                    << "ValidHiLimit: Error length frequency or limits!";
        QTest::newRow("hi band") << Verdict([=] { return ValidHiLimitBand({}, f, one); })
                                 << "ValidHiLimitBand: Error length frequency or data.";
        QTest::newRow("hi low") << Verdict([=] { return ValidHiLowLimit(f, f, f, one); })
                                << "ValidHiLowLimit: Error length frequency or data.";
        QTest::newRow("ref: data first") << Verdict([=] { return ValidHiRefLowLimit(0, 1, 0, one, one, one, f, one); })
                                         << "ValidHiRefLowLimit: Error length frequency or data.";
        // This row and the next two correct one list at a time, which shows the order: low, then
        // reference, then hi.
        QTest::newRow("ref: limLow") << Verdict([=] { return ValidHiRefLowLimit(0, 1, 0, one, one, one, f, f); })
                                     << "ValidHiRefLowLimit: Error length frequency or limLow.";
        QTest::newRow("ref: limRef") << Verdict([=] { return ValidHiRefLowLimit(0, 1, 0, f, one, one, f, f); })
                                     << "ValidHiRefLowLimit: Error length frequency or limRef.";
        // An empty reference is accepted, so the check moves on to hi.
        QTest::newRow("ref: limHi") << Verdict([=] { return ValidHiRefLowLimit(0, 1, 0, f, {}, one, f, f); })
                                    << "ValidHiRefLowLimit: Error length frequency or limHi.";
    }

    void lengthErrorsInOrder()
    {
        QFETCH(Verdict, verdict);
        QFETCH(QString, message);
        QCOMPARE(thrown(verdict), message);
    }

    void somePointsJudgeLikeTheirSublists()
    {
        // Mixed int and double frequencies show in the text whether elements are copied unchanged.
        const QVariantList f{100, 150.0, 200, 250.0, 300};
        // The unselected values -3 and 4 lie beyond low and hi. Judging them by mistake would turn
        // the pass into a fail; among the selected points 2.5 is worst, with k = -0.5.
        const QVariantList data = list({-3, 2.5, -0.5, 4, 1});
        const QVariantList hi = list({3, 3, 3, 3, 3});
        const QVariantList low = list({-2, -2, -2, -2, -2});
        const QVector<int> points{1, 2, 4};
        auto pick = [&points](const QVariantList& l) {
            QVariantList r;
            for (int i : points)
                r << l.at(i);
            return r;
        };
        QCOMPARE(variantText(ValidHiLimit(hi, f, data, points)), variantText(ValidHiLimit(pick(hi), pick(f), pick(data))));
        QCOMPARE(variantText(ValidHiLowLimit(hi, low, f, data, points)),
                 variantText(ValidHiLowLimit(pick(hi), pick(low), pick(f), pick(data))));
        // An empty selection means no points, not all of them, and gives the same map as empty
        // data.
        QCOMPARE(variantText(ValidHiLowLimit(hi, low, f, data, {})),
                 "{freq: null, hi: null, k: null, low: null, res: null, ver: null}");
        // Valid indexes run from 0 to 4. In the two checks after this one, index 1 is past a list
        // of one element, and the message depends on which list is short.
        QCOMPARE(thrown([&] { return ValidHiLimit(hi, f, data, {5}); }),
                 QStringLiteral("ValidHiLimit: Error length frequency or data!"));
        QCOMPARE(thrown([&] { return ValidHiLimit(list({1}), f, data, {1}); }),
                 QStringLiteral("ValidHiLimit: Error length frequency or limits!"));
        QCOMPARE(thrown([&] { return ValidHiLowLimit(hi, low, list({1}), data, {1}); }),
                 QStringLiteral("ValidHiLowLimit: Error length frequency or data."));
    }

    void worstPointAgreesWithNumpy()
    {
        const QJsonObject g = golden(QStringLiteral("formulas_numpy.json"));
        // Counts the cases compared, because a missing family reads as an empty array and its loop
        // would pass without a check.
        int checked = 0;
        for (const QJsonValue& value : g["hiLimit"].toArray()) {
            const QJsonObject o = value.toObject();
            const QVariantMap map = ValidHiLimit(jsonList(o["limits"]), jsonList(o["frequency"]), jsonList(o["data"]));
            // w is the index of the expected worst point, so its frequency is looked up in the
            // input list.
            QCOMPARE(map["freq"].toDouble(), o["frequency"].toArray().at(o["w"].toInt()).toDouble());
            QVERIFY(same(map["k"].toDouble(), o["k"].toDouble(), 1e-12));
            QCOMPARE(map["ver"].toBool(), o["ver"].toBool());
            ++checked;
        }
        for (const QJsonValue& value : g["hiLowLimit"].toArray()) {
            const QJsonObject o = value.toObject();
            const QVariantMap map = ValidHiLowLimit(jsonList(o["hi"]), jsonList(o["low"]), jsonList(o["frequency"]),
                                                    jsonList(o["data"]));
            QCOMPARE(map["freq"].toDouble(), o["frequency"].toArray().at(o["w"].toInt()).toDouble());
            QVERIFY(same(map["k"].toDouble(), o["k"].toDouble(), 1e-12));
            QCOMPARE(map["ver"].toBool(), o["ver"].toBool());
            ++checked;
        }
        for (const QJsonValue& value : g["hiRefLowLimit"].toArray()) {
            const QJsonObject o = value.toObject();
            const QVariantMap map =
                ValidHiRefLowLimit(o["start"].toDouble(), o["stop"].toDouble(), o["strict"].toInt(), jsonList(o["low"]),
                                   jsonList(o["ref"]), jsonList(o["hi"]), jsonList(o["frequency"]), jsonList(o["data"]));
            QCOMPARE(map["freq"].toDouble(), o["frequency"].toArray().at(o["w"].toInt()).toDouble());
            QVERIFY(same(map["k"].toDouble(), o["k"].toDouble(), 1e-12));
            QVERIFY(same(map["res"].toDouble(), o["res"].toDouble(), 1e-12));
            QVERIFY(same(map["low"].toDouble(), o["lowOut"].toDouble(), 1e-12));
            QVERIFY(same(map["hi"].toDouble(), o["hiOut"].toDouble(), 1e-12));
            // For a judged case the verdict follows from k, with 0 still a pass. A case without a
            // judged point must give null, which toBool() alone could not tell from false.
            if (o["judged"].toBool())
                QCOMPARE(map["ver"], QVariant(o["k"].toDouble() <= 0));
            else
                QVERIFY(map["ver"].isNull());
            ++checked;
        }
        // The total covers the three families, so adding golden cases to one of them means raising
        // this number.
        QCOMPARE(checked, 15);
    }
};

// No application object is created, as the tests work on plain data and need no event loop.
QTEST_APPLESS_MAIN(tst_VNAMathVerdicts)
#include "tst_VNAMathVerdicts.moc"
