/*
 * Exercises VNAPlot: how it stores curves and limit lines, how it derives max and user markers
 * from them, and when it reports a change. The tests feed a plot through its setters, place
 * markers with SetMarker and read the outcome from the nested map that Get() returns. Get() also
 * lowers the update flag, so a check of isUpdated() has to come before the markers are read.
 * Expected marker records come from small fixtures worked out by hand, from a JSON file of numpy
 * results, or from definitionMaxMarker, a direct point-by-point calculation. Each test builds its
 * own plot, so no plot state passes from one to the next.
 */
#include "NumberLists.h"
#include "VNAMath.h"
#include "VNAPlot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using Record = QVector<double>; // frequency, value, reference, error, limit


// Reads through Get() and so lowers the update flag as a side effect. An unknown family or number
// yields an empty map, which result() turns into zeros and not into -1, so a mistyped key cannot
// pass for a blank marker.
QVariantMap marker(VNAPlot& plot, const char* family, int number)
{
    return plot.Get().value(QLatin1String(family)).toMap().value(QString::number(number)).toMap();
}

Record result(const QVariantMap& record)
{
    Record r;
    for (const char* key : {"frequency", "value", "reference", "error", "limit"})
        r.append(record.value(QLatin1String(key)).toDouble());
    return r;
}

// What result() gives for a marker with nothing to show. The band fields freq_l and freq_r are
// left out on purpose, because a blank max marker can still hold its band.
const Record kBlank{-1, -1, -1, -1, -1};

// Axis 1, 2, 3 with series 0 = 1, 5, 1 between the lines ref 0, hi 2 and low -2.
void fillReferenceFixture(VNAPlot& plot)
{
    // At 2 the series is 5 - 2 = 3 above the hi line, at 1 and 3 it is 1 below it, so a max marker
    // over the whole axis reads {2, 5, 0, 5, 2}. Many expected records below depend on these
    // numbers.
    plot.setFrequency(list({1, 2, 3}));
    plot.setLimit(QStringLiteral("ref"), list({0, 0, 0}));
    plot.setLimit(QStringLiteral("hi"), list({2, 2, 2}));
    plot.setLimit(QStringLiteral("low"), list({-2, -2, -2}));
    plot.setData(0, list({1, 5, 1}));
}

// Series 0 holds the deviation; the turn-phase series hold measured and load values.
void fillTurnPhaseFixture(VNAPlot& plot)
{
    plot.setFrequency(list({1, 2, 3}));
    plot.setLimit(QStringLiteral("hi"), list({2, 2, 2}));
    plot.setLimit(QStringLiteral("low"), list({-3, -3, -3}));
    // Measured minus load is 10 - 9 = 1, 20 - 25 = -5 and 30 - 29 = 1, the same as series 0 below.
    // Change the three lists together or the expected errors no longer agree. No ref line is set,
    // as the load series takes its place.
    plot.setData(-1, list({10, 20, 30}));
    plot.setData(-2, list({9, 25, 29}));
    plot.setData(0, list({1, -5, 1}));
}

// Max marker 0 over the whole axis and user marker 1 at 2, then the flag lowered.
void placeMarkers(VNAPlot& plot)
{
    // The expectation has to be registered before the user marker is placed. It covers one
    // message, and QtTest fails the test if that message never comes.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^VNAPlot: SetMarker\\(\\) Find user_markers: "));
    plot.SetMarker(0, 1, 3);
    plot.SetMarker(1, 2, -1);
    plot.Get();
}

// The tolerance is absolute up to magnitude 1 and relative above it: 1e-9 for values near 0, but
// 1e-3 for values near 1e6. A NaN on either side compares as unequal.
bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

// The marker values by the plain definition: every line read with valueAtFrequency on
// the pairs (axis, line), the reference of a band through VecotForNewFreq.
Record definitionMaxMarker(const QVariantList& axis, const QVariantList& series,
                           const QVariantList& ref, const QVariantList& hi, const QVariantList& low,
                           double start, double stop)
{
    QVariantList bf, bv;
    if (VNAMath::FindPointsInBand(start, stop, axis, series, bf, bv) == 0)
        return kBlank;
    // The reference is needed at the points of the band, not of the whole axis, so it is resampled
    // to bf. From here on refs, bf and bv share one index.
    const QVariantList refs = VNAMath::VecotForNewFreq(axis, ref, bf);
    const QVariantList hiPoints = VNAMath::pairsToVariant(axis, hi);
    const QVariantList lowPoints = VNAMath::pairsToVariant(axis, low);
    double best = -std::numeric_limits<double>::max();
    int k = 0;
    for (int i = 0; i < bf.size(); ++i) {
        const double f = bf.at(i).toDouble();
        const double v = bv.at(i).toDouble();
        const double r = refs.at(i).toDouble();
        // The margin is how far a point lies beyond the line on its own side of the reference,
        // negative while it is inside. With reference 0 and lines at 2 and -2, a value of 5 gives
        // 3, a value of 1 gives -1 and a value of -4 gives 2.
        const double margin = v > r ? v - VNAMath::valueAtFrequency(f, hiPoints)
                                    : VNAMath::valueAtFrequency(f, lowPoints) - v;
        // The strict comparison keeps the first of several equal margins, which the "equal
        // margins" row expects of the plot too. Starting from the lowest double lets a band whose
        // points are all inside the limits still yield a point.
        if (margin > best) {
            best = margin;
            k = i;
        }
    }
    const double f = bf.at(k).toDouble();
    const double r = refs.at(k).toDouble();
    const double error = bv.at(k).toDouble() - r;
    // A point exactly on the reference has error 0 and reports the hi line, although its margin
    // above was taken against the low line. The record holds the line as a distance from the
    // reference, hence line - r.
    const double line = VNAMath::valueAtFrequency(f, error < 0 ? lowPoints : hiPoints);
    return {f, bv.at(k).toDouble(), r, error, line - r};
}

} // namespace

class tst_VNAPlot : public QObject
{
    Q_OBJECT

private slots:
    void newPlotPublishesTheFullShape()
    {
        VNAPlot plot;
        plot.addDescription(QStringLiteral("plots.s11"));
        const QVariantMap map = plot.Get();
        QCOMPARE(map.keys(), (QStringList{"data", "data_turn_ph_load", "data_turn_ph_meas", "freq", "info",
                                          "limits", "max_markers", "user_markers"}));
        QCOMPARE(map.value("limits").toMap().keys(), (QStringList{"0", "1", "2"}));
        QStringList series;
        for (int i = 0; i < 16; ++i)
            series << QString::number(i);
        // QVariantMap orders its keys as strings, so "10" to "15" come before "2". The expected
        // list needs the same order to match keys().
        series.sort();
        for (const char* key : {"data", "data_turn_ph_load", "data_turn_ph_meas"}) {
            const QVariantMap lists = map.value(key).toMap();
            QCOMPARE(lists.keys(), series);
            for (const QVariant& values : lists)
                QVERIFY(values.toList().isEmpty());
        }
        QVERIFY(map.value("freq").toList().isEmpty());
        QCOMPARE(map.value("info").toStringList(), QStringList{"plots.s11"});
        for (const char* family : {"max_markers", "user_markers"}) {
            const QVariantMap markers = map.value(family).toMap();
            QCOMPARE(markers.size(), 15);
            for (const QVariant& record : markers) {
                const QVariantMap m = record.toMap();
                QCOMPARE(m.size(), 7);
                for (const QVariant& value : m) {
                    QCOMPARE(value.type(), QVariant::Int);
                    QCOMPARE(value.toInt(), -1);
                }
            }
        }
        QVERIFY(!plot.isUpdated());

        // Storing a list equal to the current one must not raise the flag. This is tried with the
        // initial empty axis and again below with {1, 2} after Get() has lowered the flag.
        plot.setFrequency(QVariantList());
        QVERIFY(!plot.isUpdated());
        plot.setFrequency(list({1, 2}));
        QVERIFY(plot.isUpdated());
        plot.Get();
        plot.setFrequency(list({1, 2}));
        QVERIFY(!plot.isUpdated());
    }

    // An empty group means the call must change nothing. An empty entry means the list sits
    // directly under the group, as the axis does, and not in a map of lists.
    void settersStoreWhereTheKeySays_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("entry");

        QTest::newRow("setData -1: measured turn-phase 0") << 0 << "data_turn_ph_meas" << "0";
        QTest::newRow("setData -2: load turn-phase 0") << 1 << "data_turn_ph_load" << "0";
        QTest::newRow("setData -3: nothing") << 2 << "" << "";
        QTest::newRow("Set plot: numeric keys only") << 3 << "data" << "3";
        QTest::newRow("Set limit: hi and an unreported line") << 4 << "limits" << "0";
        QTest::newRow("Set frequency: the axis") << 5 << "freq" << "";
        QTest::newRow("setDataTurnPhMeas 4") << 6 << "data_turn_ph_meas" << "4";
        QTest::newRow("setDataTurnPhLoad 4") << 7 << "data_turn_ph_load" << "4";
    }

    void settersStoreWhereTheKeySays()
    {
        QFETCH(int, call);
        QFETCH(QString, group);
        QFETCH(QString, entry);

        const QVariantList values = list({4, 5, 6});
        VNAPlot plot;
        // Starts as the map of an untouched plot and has at most one list replaced. Comparing
        // whole maps then also catches values stored in a second place, such as the list given
        // under "x" or "upper".
        QVariantMap expected = plot.Get();
        switch (call) {
        case 0: plot.setData(-1, values); break;
        case 1: plot.setData(-2, values); break;
        case 2: plot.setData(-3, values); break;
        case 3: plot.Set("plot", QVariantMap{{"3", values}, {"x", list({7})}}); break;
        case 4: plot.Set("limit", QVariantMap{{"hi", values}, {"upper", list({7})}}); break;
        case 5: plot.Set("frequency", QVariantMap{{"frequency", values}}); break;
        case 6: plot.setDataTurnPhMeas(4, values); break;
        case 7: plot.setDataTurnPhLoad(4, values); break;
        }
        QCOMPARE(plot.isUpdated(), !group.isEmpty());
        if (group == QLatin1String("freq")) {
            expected.insert(group, values);
        } else if (!group.isEmpty()) {
            QVariantMap lists = expected.value(group).toMap();
            lists.insert(entry, values);
            expected.insert(group, lists);
        }
        QCOMPARE(plot.Get(), expected);
    }

    // In these rows right above left asks for a max marker over that band, and any other right
    // asks for a user marker at left. The column changed is both the return value of SetMarker and
    // the flag expected after it.
    void setMarkerOnReferenceLines_data()
    {
        QTest::addColumn<QVariantList>("series");
        QTest::addColumn<int>("number");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("family");
        QTest::addColumn<Record>("expected");

        const QVariantList peak = list({1, 5, 1});
        QTest::newRow("max marker on the worst point") << peak << 0 << 1.0 << 3.0 << true << "max_markers"
                                                       << Record{2, 5, 0, 5, 2};
        QTest::newRow("equal margins: the first point") << list({5, 1, 5}) << 3 << 1.0 << 3.0 << true
                                                        << "max_markers" << Record{1, 5, 0, 5, 2};
        // The margins are 1 - 2 = -1, -2 + 1 = -1 and -2 + 4 = 2, so the point at 3 wins. Its
        // limit is the low line, -2.
        QTest::newRow("below the low line") << list({1, -1, -4}) << 4 << 1.0 << 3.0 << true << "max_markers"
                                            << Record{3, -4, 0, -4, -2};
        // The marker was blank before and stays blank, so the call reports no change. The band 10
        // to 20 is stored all the same, as the freq_l and freq_r checks show.
        QTest::newRow("band off the axis") << peak << 0 << 10.0 << 20.0 << false << "max_markers" << kBlank;
        // A user marker outside the axis reads the nearest end point: 7 becomes 3 here, and 0.5
        // becomes 1 in the last row. freq_l still keeps the frequency asked for.
        QTest::newRow("user marker above the axis") << peak << 1 << 7.0 << -1.0 << true << "user_markers"
                                                    << Record{3, 1, 0, 1, 2};
        // Halfway between the points (1, 1) and (2, 5) the value is interpolated to 3.
        QTest::newRow("user marker between points") << peak << 1 << 1.5 << -1.0 << true << "user_markers"
                                                     << Record{1.5, 3, 0, 3, 2};
        QTest::newRow("user marker below the axis, right <= left") << peak << 14 << 0.5 << 0.25 << true
                                                                  << "user_markers" << Record{1, 1, 0, 1, 2};
    }

    void setMarkerOnReferenceLines()
    {
        QFETCH(QVariantList, series);
        QFETCH(int, number);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(bool, changed);
        QFETCH(QString, family);
        QFETCH(Record, expected);

        VNAPlot plot;
        fillReferenceFixture(plot);
        plot.setData(0, series);
        // Lowers the flag raised by the setters, so that the check after SetMarker sees the effect
        // of that call alone.
        plot.Get();
        if (family == QLatin1String("user_markers"))
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^VNAPlot: SetMarker\\(\\) Find user_markers: "));
        QCOMPARE(plot.SetMarker(number, left, right), changed);
        QCOMPARE(plot.isUpdated(), changed);
        const QVariantMap m = marker(plot, qPrintable(family), number);
        QCOMPARE(result(m), expected);
        QCOMPARE(m.value("freq_l").toDouble(), left);
        // A user marker has no right edge and stores -1 whatever was passed, for example 0.25 in
        // the last row.
        QCOMPARE(m.value("freq_r").toDouble(), family == QLatin1String("max_markers") ? right : -1.0);
    }

    void switchingAUserMarkerOffLeavesTheMaxMarker()
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^VNAPlot: SetMarker\\(\\) Find user_markers: "));
        VNAPlot plot;
        fillReferenceFixture(plot);
        plot.SetMarker(2, 1, 3);
        plot.SetMarker(2, 2, -1);
        const QVariantMap maxBefore = marker(plot, "max_markers", 2);
        plot.Get();

        // Left -1 with right 0 switches the user marker off. Max marker 2 shares its number but is
        // a separate record and must come through untouched.
        QVERIFY(plot.SetMarker(2, -1, 0));
        QVERIFY(plot.isUpdated());
        QCOMPARE(marker(plot, "max_markers", 2), maxBefore);
        QCOMPARE(marker(plot, "user_markers", 2), VNAPlot().Get().value("user_markers").toMap().value("2").toMap());
    }

    void turnPhaseModeReadsTheTurnPhaseSeries()
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^VNAPlot: SetMarker\\(\\) Find user_markers: "));
        VNAPlot plot;
        fillTurnPhaseFixture(plot);
        QVERIFY(plot.SetMarker(0, 1, 3));
        QVERIFY(plot.SetMarker(1, 2.5, -1));
        // Worst point at 2 (deviation -5 below -3); the limit is the absolute line value.
        QCOMPARE(result(marker(plot, "max_markers", 0)), (Record{2, 20, 25, -5, -3}));
        // At 2.5 the measured value is (20 + 30) / 2 = 25 and the load value (25 + 29) / 2 = 27.
        // The error is -2, so the low line applies, again as its absolute value -3.
        QCOMPARE(result(marker(plot, "user_markers", 1)), (Record{2.5, 25, 27, -2, -3}));
    }

    void oneTurnPhaseSeriesBlanksEveryMarker()
    {
        VNAPlot plot;
        fillReferenceFixture(plot);
        placeMarkers(plot);

        // A measured series without its load series leaves no reference to compare with, so
        // markers of both families go blank while keeping their bands for a later recomputation.
        plot.setData(-1, list({10, 20, 30}));
        QVERIFY(plot.isUpdated());
        QCOMPARE(result(marker(plot, "max_markers", 0)), kBlank);
        QCOMPARE(result(marker(plot, "user_markers", 1)), kBlank);
        QCOMPARE(marker(plot, "max_markers", 0).value("freq_r").toDouble(), 3.0);
        QCOMPARE(marker(plot, "user_markers", 1).value("freq_l").toDouble(), 2.0);
        // Nothing left to blank: no change.
        QVERIFY(!plot.SetMarker(2, 1, 3));

        // With the load series the markers come back, now in turn-phase mode.
        plot.setData(-2, list({9, 25, 29}));
        // The value and reference now come from the turn-phase series, giving an error of 20 - 25
        // = -5. Series 0 still holds +5 at this point, and the limit is the hi line's 2.
        QCOMPARE(result(marker(plot, "user_markers", 1)), (Record{2, 20, 25, -5, 2}));
    }

    void clearKeepsAxisTurnPhaseAndBands()
    {
        VNAPlot plot;
        fillReferenceFixture(plot);
        // Stored under series 3 so that the markers stay in reference mode; measured data for
        // series 0 alone would blank them, as the test above shows.
        plot.setDataTurnPhMeas(3, list({1, 2, 3}));
        placeMarkers(plot);

        plot.clear();
        QVERIFY(plot.isUpdated());
        const QVariantMap map = plot.Get();
        QCOMPARE(map.value("freq").toList(), list({1, 2, 3}));
        QCOMPARE(map.value("data_turn_ph_meas").toMap().value("3").toList(), list({1, 2, 3}));
        for (const char* key : {"0", "1", "2"})
            QVERIFY(map.value("limits").toMap().value(key).toList().isEmpty());
        QVERIFY(map.value("data").toMap().value("0").toList().isEmpty());
        QCOMPARE(result(marker(plot, "max_markers", 0)), kBlank);
        QCOMPARE(marker(plot, "max_markers", 0).value("freq_l").toDouble(), 1.0);
        // clear() treats the families differently: a max marker loses its values but keeps its
        // band, while a user marker returns to the state of a new plot.
        QCOMPARE(marker(plot, "user_markers", 1), VNAPlot().Get().value("user_markers").toMap().value("1").toMap());

        // Refilling the plot is enough to bring max marker 0 back from its kept band. User marker
        // 1 has no frequency left and stays blank until it is placed again.
        fillReferenceFixture(plot);
        QCOMPARE(result(marker(plot, "max_markers", 0)), (Record{2, 5, 0, 5, 2}));
        QCOMPARE(result(marker(plot, "user_markers", 1)), kBlank);
    }

    void setMaxMarkerTakesTheGivenPoint_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("mode");
        QTest::addColumn<Record>("expected");

        // Mode 1 measures against the ref line: 3 - 1 = 2 for the error and 2 - 1 = 1 for the
        // limit. The next row is below the reference and uses the low line: -3 - 1 = -4 and -2 - 1
        // = -3.
        QTest::newRow("mode 1, series 1") << 1 << 2 << 1 << Record{7.5, 3, 1, 2, 1};
        QTest::newRow("mode 1, below reference") << 1 << 0 << 1 << Record{7.5, -3, 1, -4, -3};
        // Mode 0 takes value and reference from the turn-phase series, the error from series 1
        // itself and the limit as the absolute line value. The data keeps the sources apart: 21 -
        // 22 is -1, yet the error must be -6.
        QTest::newRow("mode 0, turn-phase") << 1 << 1 << 0 << Record{7.5, 21, 22, -6, -2};
        // With no data for the requested point, the given frequency is still recorded and the
        // other four fields are -1. The next row expects the same where the turn-phase lists are
        // missing.
        QTest::newRow("point past the series") << 1 << 3 << 1 << Record{7.5, -1, -1, -1, -1};
        QTest::newRow("series without turn-phase data") << 2 << 0 << 0 << Record{7.5, -1, -1, -1, -1};
    }

    void setMaxMarkerTakesTheGivenPoint()
    {
        QFETCH(int, series);
        QFETCH(int, point);
        QFETCH(int, mode);
        QFETCH(Record, expected);

        VNAPlot plot;
        plot.setLimit("ref", list({1, 1, 1}));
        plot.setLimit("hi", list({3, 4, 2}));
        plot.setLimit("low", list({-2, -2, -1}));
        plot.setData(1, list({-3, -6, 3}));
        plot.setData(2, list({1, 1, 1}));
        plot.setDataTurnPhMeas(1, list({11, 21, 31}));
        plot.setDataTurnPhLoad(1, list({12, 22, 32}));
        plot.Get();

        plot.setMaxMarker(5, series, point, 7.5, mode);
        QVERIFY(plot.isUpdated());
        const QVariantMap m = marker(plot, "max_markers", 5);
        QCOMPARE(result(m), expected);
        // The caller supplies the point directly, so no band is stored with the marker.
        QCOMPARE(m.value("freq_l").toInt(), -1);
    }

    void resetSeries()
    {
        VNAPlot plot;
        fillReferenceFixture(plot);
        plot.setData(5, list({1, 2, 3}));
        placeMarkers(plot);

        plot.resetSeries(7); // already empty: markers stay
        QVERIFY(plot.isUpdated());
        QCOMPARE(result(marker(plot, "max_markers", 0)), (Record{2, 5, 0, 5, 2}));

        // Emptying a series that held data blanks the max marker and switches user marker 1 off,
        // even though the markers read series 0 and not series 5.
        plot.resetSeries(5);
        QVERIFY(plot.Get().value("data").toMap().value("5").toList().isEmpty());
        QCOMPARE(result(marker(plot, "max_markers", 0)), kBlank);
        QCOMPARE(marker(plot, "user_markers", 1).value("freq_l").toInt(), -1);

        plot.SetMarker(0, 1, 3);
        // -1 empties all the series at once. The axis and the max marker's band survive.
        plot.resetSeries(-1);
        const QVariantMap map = plot.Get();
        for (const QVariant& values : map.value("data").toMap())
            QVERIFY(values.toList().isEmpty());
        QCOMPARE(map.value("freq").toList(), list({1, 2, 3}));
        QCOMPARE(result(marker(plot, "max_markers", 0)), kBlank);
        QCOMPARE(marker(plot, "max_markers", 0).value("freq_r").toDouble(), 3.0);
    }

    // A band off the axis used to end the recomputation, leaving the later markers with
    // the values of the old data.
    void emptyBandMarkerDoesNotFreezeTheOthers()
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^VNAPlot: SetMarker\\(\\) Find user_markers: "));
        VNAPlot plot;
        fillReferenceFixture(plot);
        QVERIFY(plot.SetMarker(0, 1, 3));
        QVERIFY(plot.SetMarker(1, 1, 2));
        QVERIFY(plot.SetMarker(2, 2.5, -1));
        // Returns true although the new band is empty, because the marker goes from a computed
        // record to a blank one. On a marker that is already blank the same call returns false, as
        // in pendingUpdateSurvivesAnUnchangedMarker.
        QVERIFY(plot.SetMarker(0, 10, 20));
        QCOMPARE(result(marker(plot, "max_markers", 0)), kBlank);
        QCOMPARE(marker(plot, "max_markers", 0).value("freq_l").toDouble(), 10.0);

        plot.setData(0, list({1, 1.5, -3}));
        QCOMPARE(result(marker(plot, "max_markers", 0)), kBlank);
        // Within 1 to 2 the margins are 1 - 2 = -1 and 1.5 - 2 = -0.5, so the point at 2 is the
        // worst although it is inside the limits. The user marker at 2.5 interpolates (1.5 - 3) /
        // 2 = -0.75.
        QCOMPARE(result(marker(plot, "max_markers", 1)), (Record{2, 1.5, 0, 1.5, 2}));
        QCOMPARE(result(marker(plot, "user_markers", 2)), (Record{2.5, -0.75, 0, -0.75, -2}));
    }

    // A marker move that changes nothing used to clear a pending data update.
    void pendingUpdateSurvivesAnUnchangedMarker()
    {
        VNAPlot plot;
        fillReferenceFixture(plot);
        // The flag raised by the fixture is deliberately not lowered with Get() here, since the
        // marker call below has to leave it standing.
        QVERIFY(plot.isUpdated());
        QVERIFY(!plot.SetMarker(0, 10, 20));
        QVERIFY(plot.isUpdated());
    }

    // Valid numbers run from 0 to 14. The two rows take the first number above that range and one
    // below it.
    void markerNumbersOutsideTheRangeAreRefused_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("15") << 15;
        QTest::newRow("-2") << -2;
    }

    void markerNumbersOutsideTheRangeAreRefused()
    {
        QFETCH(int, number);
        VNAPlot plot;
        fillReferenceFixture(plot);
        plot.Get();
        // The first Get() lowers the flag and this one takes the snapshot. Setting a band,
        // switching a marker off and setMaxMarker must each warn once and leave the map as it is.
        const QVariantMap before = plot.Get();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^VNAPlot: SetMarker\\(\\): marker number -?\\d+ out of range"));
        QVERIFY(!plot.SetMarker(number, 1, 3));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^VNAPlot: SetMarker\\(\\): marker number -?\\d+ out of range"));
        QVERIFY(!plot.SetMarker(number, -1, 0));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^VNAPlot: setMaxMarker\\(\\): marker number -?\\d+ out of range"));
        plot.setMaxMarker(number, 0, 1, 2, 1);
        QVERIFY(!plot.isUpdated());
        QCOMPARE(plot.Get(), before);
    }

    void lengthMismatchRaises_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("series 0") << "series" << "FindPointsInBand: Error length frequency or data.";
        QTest::newRow("ref") << "ref" << "VecotForNewFreq: Error length: base_freq = 3; base_data = 2.";
    }

    void lengthMismatchRaises()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        VNAPlot plot;
        fillReferenceFixture(plot);
        // The marker gives the setters below something to recompute, and the length check happens
        // during that work. In debugString, which places no marker, lists of different lengths are
        // stored without an exception.
        plot.SetMarker(0, 1, 3);
        plot.Get();

        const QVariantList shortList = list({1, 1});
        try {
            if (line == QLatin1String("series"))
                plot.setData(0, shortList);
            else
                plot.setLimit(line, shortList);
            // QFAIL leaves the function by returning, not by throwing, so the handler below cannot
            // swallow this failure.
            QFAIL("no exception");
        } catch (const VNAMath::Exception& e) {
            QCOMPARE(e.message(), message);
        }
        // The new list is kept; the flag is left to the caller who handles the error.
        QVERIFY(!plot.isUpdated());
        const QVariantMap map = plot.Get();
        QCOMPARE(line == QLatin1String("series") ? map.value("data").toMap().value("0").toList()
                                                 : map.value("limits").toMap().value("1").toList(),
                 shortList);
    }

    void debugString()
    {
        VNAPlot plot;
        plot.setData(12, list({1, 2}));
        // Series 12 holds data but does not appear in the text, so the string stays empty until
        // series 0 and the limits are set.
        QCOMPARE(plot.debugString(), std::string());

        plot.setData(0, list({1, 2.5}));
        plot.setLimit("hi", list({2}));
        plot.setLimit("low", list({-0.25}));
        // Curve values are printed with eight decimals and limits with three. Each list ends with
        // a comma and a space, including after its last value.
        QCOMPARE(plot.debugString(),
                 std::string("\n data[ 0 ]: 1.00000000, 2.50000000, \n hi_limit: 2.000, \n low_limit: -0.250, "));
    }

    // Max and user markers against numpy (tests/engine/data/make_plot_markers_numpy.py).
    void markersMatchNumpy_data()
    {
        QTest::addColumn<QJsonObject>("plotCase");
        QFile file(QStringLiteral(TESSARA_TEST_DATA_DIR "/plot_markers_numpy.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
        // fromJson() returns an empty document for text it cannot parse, so without this check a
        // damaged data file would add no cases and raise no error here.
        QVERIFY(!cases.isEmpty());
        for (int i = 0; i < cases.size(); ++i) {
            const QJsonObject c = cases.at(i).toObject();
            QTest::addRow("%s, %d points", qPrintable(c.value("mode").toString()),
                          c.value("axis").toArray().size())
                << c;
        }
    }

    void markersMatchNumpy()
    {
        QFETCH(QJsonObject, plotCase);
        // The number of user markers differs with the data, so messages are silenced as a whole
        // instead of being expected one by one. The previous handler goes back before the
        // comparisons.
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        VNAPlot plot;
        plot.setFrequency(plotCase.value("axis").toArray().toVariantList());
        for (const char* line : {"hi", "low", "ref"})
            plot.setLimit(line, plotCase.value(line).toArray().toVariantList());
        plot.setData(-1, plotCase.value("meas").toArray().toVariantList());
        plot.setData(-2, plotCase.value("load").toArray().toVariantList());
        plot.setData(0, plotCase.value("series").toArray().toVariantList());
        const QJsonArray bands = plotCase.value("max_bands").toArray();
        for (int i = 0; i < bands.size(); ++i)
            plot.SetMarker(i, bands.at(i).toArray().at(0).toDouble(), bands.at(i).toArray().at(1).toDouble());
        const QJsonArray users = plotCase.value("user").toArray();
        for (int i = 0; i < users.size(); ++i)
            plot.SetMarker(i, users.at(i).toDouble(), -1);
        qInstallMessageHandler(previous);

        for (const char* family : {"max_markers", "user_markers"}) {
            const QJsonArray expected =
                plotCase.value(family == QLatin1String("max_markers") ? "expected_max" : "expected_user").toArray();
            for (int i = 0; i < expected.size(); ++i) {
                const Record actual = result(marker(plot, family, i));
                Record wanted = kBlank;
                // A null entry in the data stands for a blank marker. The position in the array is
                // the marker number within its family.
                if (!expected.at(i).isNull()) {
                    wanted.clear();
                    for (const QJsonValue& v : expected.at(i).toArray())
                        wanted.append(v.toDouble());
                }
                for (int j = 0; j < wanted.size(); ++j) {
                    // numpy's results may differ in the last digits, hence the tolerance. The
                    // message prints 17 significant digits, enough to tell two different doubles
                    // apart.
                    if (!fuzzyEqual(actual[j], wanted[j]))
                        QFAIL(qPrintable(QStringLiteral("%1 %2 entry %3: %4, numpy %5")
                                             .arg(family).arg(i).arg(j)
                                             .arg(actual[j], 0, 'g', 17).arg(wanted[j], 0, 'g', 17)));
                }
            }
        }
    }

    // The marker pass reads the lines along the axis in one sweep; its results must be
    // those of the plain definition, repeated and unordered axis frequencies included.
    void markersMatchThePlainDefinition_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("points");
        QTest::newRow("ascending with repeats, 30") << true << 30;
        QTest::newRow("ascending with repeats, 500") << true << 500;
        QTest::newRow("unordered, 40") << false << 40;
    }

    void markersMatchThePlainDefinition()
    {
        QFETCH(bool, ascending);
        QFETCH(int, points);
        // Seeding with the number of points makes each row repeatable, so a failing round and
        // marker number can be reproduced. The 20 rounds draw on from the same generator.
        QRandomGenerator random(points);
        for (int round = 0; round < 20; ++round) {
            QVector<double> axisValues;
            for (int i = 0; i < points; ++i)
                axisValues.append(std::round(random.bounded(20.0) * 2) / 2); // many repeats
            if (ascending)
                std::sort(axisValues.begin(), axisValues.end());
            QVariantList axis, series, ref, hi, low;
            for (int i = 0; i < points; ++i) {
                axis.append(axisValues[i]);
                const double r = random.bounded(2.0) - 1;
                ref.append(r);
                // hi lies 0.5 to 1.5 above the reference and low as far below it, while the series
                // strays by up to 2 either way. Points therefore fall inside and outside the
                // limits on both sides.
                hi.append(r + 0.5 + random.bounded(1.0));
                low.append(r - 0.5 - random.bounded(1.0));
                series.append(r + random.bounded(4.0) - 2);
            }
            VNAPlot plot;
            plot.setFrequency(axis);
            plot.setLimit("ref", ref);
            plot.setLimit("hi", hi);
            plot.setLimit("low", low);
            plot.setData(0, series);
            QVector<QPair<double, double>> bands;
            for (int i = 0; i < VNAPlot::MarkerCount; ++i) {
                // Bands start between -1 and 21 and are at least 0.25 wide, so right is above left
                // and a max marker is placed. Some bands can miss the axis, for example one
                // starting at 20.5, and must then be blank in both calculations.
                const double a = random.bounded(22.0) - 1;
                const double b = a + 0.25 + random.bounded(10.0);
                bands.append({a, b});
                plot.SetMarker(i, a, b);
            }
            for (int i = 0; i < VNAPlot::MarkerCount; ++i) {
                const Record wanted = definitionMaxMarker(axis, series, ref, hi, low, bands[i].first, bands[i].second);
                const Record actual = result(marker(plot, "max_markers", i));
                for (int j = 0; j < wanted.size(); ++j) {
                    // Exact equality, unlike the numpy test: a result that differs in its last bit
                    // fails. A faster marker pass has to keep the arithmetic of the definition,
                    // not just approximate it.
                    if (!(actual[j] == wanted[j]))
                        QFAIL(qPrintable(QStringLiteral("round %1 marker %2 entry %3: %4, definition %5")
                                             .arg(round).arg(i).arg(j).arg(actual[j]).arg(wanted[j])));
                }
            }
        }
    }
};

// Runs with a QCoreApplication, so the test needs no display. Code that requires widgets or a
// QGuiApplication cannot be exercised here.
QTEST_GUILESS_MAIN(tst_VNAPlot)
#include "tst_VNAPlot.moc"
