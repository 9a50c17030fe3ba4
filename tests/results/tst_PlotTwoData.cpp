/*
 * Tests the two objects that judge a transmission in both directions at once, one for magnitude
 * with three lines and one for phase with two. Fixture builds one of them on a fresh record and
 * gives both the same calls, so many tests run the same steps for each and spell out where they
 * differ. Plots and lines are set per direction, under key 2 for forward and 4 for reverse, while
 * series are set per trace. Rows appear once the directions in use have lines and data; they are
 * read from the record, markers and drawn series from the plots.
 */
#include "NumberLists.h"
#include "PlotTwoDataThreeLimit.h"
#include "PlotTwoDataTwoLimit.h"
#include "ResultRows.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The magnitude object (three lines) or the phase object (two lines) of one attenuator, with
// a plot per direction; traces 0 to 3 as the transmission block builds them.
struct Fixture
{
    // The defaults describe a two-port device with both plots. With reversePlot false, reverse
    // stays a null pointer and no plot is set under key 4.
    Fixture(bool phase_, const QVector<double>& grid, int ports = 2, int deviceType = 2, bool reversePlot = true)
        : phase(phase_)
        , forward(QSharedPointer<VNAPlot>::create())
        , reverse(reversePlot ? QSharedPointer<VNAPlot>::create() : QSharedPointer<VNAPlot>())
    {
        // The record is complete, device type included, before an object is built from it. A test
        // that changes info later has to pass it on with updateBaseInfo.
        info = resultRecord(grid, ports, "t", 2);
        info.device_type = deviceType;
        if (phase)
            ph = std::make_unique<PlotTwoDataTwoLimit>(QVector<int>{0, 1, 2, 3}, info);
        else
            mg = std::make_unique<PlotTwoDataThreeLimit>(QVector<int>{0, 1, 2, 3}, info);
        // The constructors take no name, so it is set here. It has to equal the "t" used for the
        // record and in row().
        base().setName("t");
        setPlot(2, forward);
        if (reverse)
            setPlot(4, reverse);
    }

    // Casting one arm gives the conditional a common type; the two derived classes would not
    // convert to each other. phase also tells which of the two pointers is set, so the other must
    // not be dereferenced.
    BasePlotData& base() { return phase ? static_cast<BasePlotData&>(*ph) : *mg; }

    void setPlot(int key, const QSharedPointer<VNAPlot>& plot)
    {
        phase ? ph->setPlot(key, plot) : mg->setPlot(key, plot);
    }

    // Lines hi, nominal (magnitude only) and low, constant over the grid.
    void limits(int key, const Bands& bands, double hi, double ref, double low)
    {
        // A line needs one value per grid point, so its length follows the record. The phase
        // object has no nominal, and ref is ignored for it.
        const int n = info.vector_frequency.size();
        if (phase)
            ph->setLimits(key, bands, QVector<double>(n, hi), QVector<double>(n, low));
        else
            mg->setLimits(key, bands, QVector<double>(n, hi), QVector<double>(n, ref), QVector<double>(n, low));
    }

    void bothLimits(const Bands& bands, double hi, double ref, double low)
    {
        limits(2, bands, hi, ref, low);
        limits(4, bands, hi, ref, low);
    }

    // Even traces belong to the forward direction and odd ones to the reverse direction.
    void data(int trace, const QVector<double>& values)
    {
        phase ? ph->setData(trace, values) : mg->setData(trace, values);
    }

    QVariantMap row(int band) const
    {
        return resultRow(info, "t", band);
    }

    // Bands are filed under their number as text. A band without a marker gives an empty map,
    // whose frequency reads as 0, so a comparison with a grid frequency fails cleanly.
    static QVariantMap marker(const QSharedPointer<VNAPlot>& plot, int band)
    {
        return plot->Get().value("max_markers").toMap().value(QString::number(band)).toMap();
    }

    // Lists the series that hold points. A key with an empty list is left out, so an emptied
    // series counts the same as one that was not drawn.
    static QList<int> filled(const QSharedPointer<VNAPlot>& plot, const char* what)
    {
        QList<int> series;
        const QVariantMap all = plot->Get().value(what).toMap();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (!it.value().toList().isEmpty())
                series << it.key().toInt();
        }
        // The map is ordered by its text keys, where "10" comes before "2"; sorting by number
        // makes the result comparable with a plain list.
        std::sort(series.begin(), series.end());
        return series;
    }

    // Members are destroyed in reverse order, so the judging objects go before the plots and the
    // record they were given.
    bool phase;
    BaseInfo info;
    QSharedPointer<VNAPlot> forward;
    QSharedPointer<VNAPlot> reverse;
    std::unique_ptr<PlotTwoDataThreeLimit> mg;
    std::unique_ptr<PlotTwoDataTwoLimit> ph;
};

} // namespace

class tst_PlotTwoData : public QObject
{
    Q_OBJECT

private slots:
    void bandWalk_data()
    {
        QTest::addColumn<Bands>("bands");
        QTest::addColumn<QVector<double>>("trace0");
        QTest::addColumn<QVector<double>>("trace1");
        QTest::addColumn<QVector<double>>("trace2");
        QTest::addColumn<QStringList>("magnitude");
        QTest::addColumn<QStringList>("phase");

        const Bands adjacent = bandList({{1, 2}, {2, 3}});
        const QVector<double> zero(5, 0);
        // The 5 at the shared frequency 2 is band 0's worst, and band 1 finds the 6 at index 3.
        QTest::newRow("shared edge in the lower band") << adjacent << QVector<double>{0, 1, 5, 6, 2} << zero
                                                       << QVector<double>{} << QStringList{"0:2", "0:3"}
                                                       << QStringList{"0:2", "0:3"};
        // The lower band comes second in the list and receives no point, in both objects.
        QTest::newRow("bands out of order") << bandList({{2, 3}, {1, 2}}) << QVector<double>{0, 5, 1, 2, 6} << zero
                                            << QVector<double>{} << QStringList{"0:4", "none"}
                                            << QStringList{"0:4", "none"};
        // The margins are all 4 - 10 = -6, and an equal one does not replace the first. Band 1
        // starts at index 3, because index 2 already counted in band 0.
        QTest::newRow("equal margins: first trace, then first point")
            << adjacent << QVector<double>(5, 4) << QVector<double>(5, 4) << QVector<double>{}
            << QStringList{"0:0", "0:3"} << QStringList{"0:0", "0:3"};
        // The row is shared by both directions: 7 - 10 = -3 in trace 1 beats the -10 of trace 0.
        // In band 0 the margins are all -10, so trace 0's first point is named.
        QTest::newRow("reverse direction worse") << adjacent << zero << QVector<double>{0, 0, 0, 7, 0}
                                                 << QVector<double>{} << QStringList{"0:0", "1:3"}
                                                 << QStringList{"0:0", "1:3"};
        // The phase object judges every trace it shows; the magnitude object the ports.
        QTest::newRow("trace 2 with two ports") << adjacent << QVector<double>(5, 1) << zero << QVector<double>(5, 5)
                                                << QStringList{"0:0", "0:3"} << QStringList{"2:0", "2:3"};
    }

    void bandWalk()
    {
        QFETCH(Bands, bands);
        QFETCH(QVector<double>, trace0);
        QFETCH(QVector<double>, trace1);
        QFETCH(QVector<double>, trace2);
        QFETCH(QStringList, magnitude);
        QFETCH(QStringList, phase);

        for (bool isPhase : {false, true}) {
            Fixture f(isPhase, {1, 1.5, 2, 2.5, 3});
            f.bothLimits(bands, 10, 0, -10);
            f.data(0, trace0);
            f.data(1, trace1);
            // Trace 2 arrives after traces 0 and 1 could already be judged, so the phase object
            // has to judge again for 2:0 to appear.
            if (!trace2.isEmpty())
                f.data(2, trace2);
            QCOMPARE(QStringList({worst(f.row(0)), worst(f.row(1))}), isPhase ? phase : magnitude);
        }
    }

    // The magnitude object lets the nominal pick the side: -20.1 is below -20, so the margin is
    // -20.5 + 20.1 = -0.4. The phase object takes the larger of both distances: for 3, 1 and 0.5
    // these are -2.5 and 0.5, so 0.5.
    void marginAndVerdict_data()
    {
        QTest::addColumn<bool>("phase");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("ref");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("verdict");

        QTest::newRow("magnitude: above the nominal") << false << -19.5 << -20.0 << -20.5 << -19.8 << -0.3 << "pass";
        QTest::newRow("magnitude: below the nominal") << false << -19.5 << -20.0 << -20.5 << -20.1 << -0.4 << "pass";
        QTest::newRow("magnitude: above the upper line") << false << -19.5 << -20.0 << -20.5 << -19.4 << 0.1 << "fail";
        QTest::newRow("magnitude: on the nominal, lower side")
            << false << -19.5 << -20.0 << -20.5 << -20.0 << -0.5 << "pass";
        QTest::newRow("magnitude: on the upper line") << false << -19.5 << -20.0 << -20.5 << -19.5 << 0.0 << "pass";
        // Without a nominal the magnitude object compares both distances too: -19.4 + 19.5 = 0.1
        // against -20.5 + 19.4 = -1.1.
        QTest::newRow("magnitude: no nominal, above") << false << -19.5 << NaN << -20.5 << -19.4 << 0.1 << "fail";
        QTest::newRow("magnitude: NaN value") << false << -19.5 << -20.0 << -20.5 << NaN << NaN << "";
        QTest::newRow("magnitude: infinite value") << false << -19.5 << -20.0 << -20.5 << Inf << NaN << "";
        QTest::newRow("phase: window above 0, value below it") << true << 3.0 << NaN << 1.0 << 0.5 << 0.5 << "fail";
        QTest::newRow("phase: window above 0, value inside") << true << 3.0 << NaN << 1.0 << 2.9 << -0.1 << "pass";
        QTest::newRow("phase: 0 against the upper line") << true << 1.0 << NaN << -1.0 << 0.0 << -1.0 << "pass";
        QTest::newRow("phase: on the upper line") << true << 1.0 << NaN << -1.0 << 1.0 << 0.0 << "pass";
        QTest::newRow("phase: -0.1 against the lower line") << true << 1.0 << NaN << -1.0 << -0.1 << -0.9 << "pass";
        // The phase object goes on with the one line it has: -1 + 0.5 = -0.5. With both lines
        // missing, as in the next case, there is no verdict.
        QTest::newRow("phase: no upper line, negative value") << true << NaN << NaN << -1.0 << -0.5 << -0.5 << "pass";
        QTest::newRow("phase: no lines") << true << NaN << NaN << NaN << 0.5 << NaN << "";
    }

    void marginAndVerdict()
    {
        QFETCH(bool, phase);
        QFETCH(double, hi);
        QFETCH(double, ref);
        QFETCH(double, low);
        QFETCH(double, value);
        QFETCH(double, margin);
        QFETCH(QString, verdict);

        // With one port, device type 1 and no reverse plot, lines under key 2 are enough to get a
        // row for a single trace.
        Fixture f(phase, {1}, 1, 1, false);
        f.limits(2, bandList({{0, 3}}), hi, ref, low);
        f.data(0, {value});
        const QVariantMap r = f.row(0);
        if (verdict.isEmpty()) {
            QCOMPARE(states(r), QStringLiteral("2 2 2 2 2"));
            return;
        }
        QVERIFY2(near(r.value("k").toDouble(), margin), qPrintable(r.value("k").toString()));
        QCOMPARE(verdictOf(r), verdict);
        // Magnitude cells are relative to the nominal (absolute without one): res + ref is
        // the value, the limits are the lines' distances from the nominal.
        const double nominal = phase || std::isnan(ref) ? 0.0 : ref;
        QCOMPARE(r.value("ref").toDouble(), nominal);
        QVERIFY(near(cell(r, "res").toDouble() + nominal, value));
        // A missing upper line shows as state 2 in its cell. The lower limit needs no such
        // condition below, since each judged case in the table has one.
        QCOMPARE(r.value("hiLim").toMap().value("key").toInt(), std::isnan(hi) ? 2 : 1);
        if (!std::isnan(hi))
            QVERIFY(near(cell(r, "hiLim").toDouble(), hi - nominal));
        QVERIFY(near(cell(r, "loLim").toDouble(), low - nominal));
    }

    void markers_data()
    {
        QTest::addColumn<QVector<double>>("trace1");
        QTest::addColumn<QVector<double>>("trace3");
        QTest::addColumn<double>("reverseFrequency");
        QTest::addColumn<int>("port");

        // Band 1 holds the points at 2 and 3. In reverse, the 3 of trace 1 at frequency 3 beats
        // the 1 of trace 3; it also beats both forward traces, so the row names port 1.
        QTest::newRow("worse trace of each direction") << QVector<double>{0, 0, 3} << QVector<double>{0, 1, 0} << 3.0
                                                       << 1;
        // With no reverse point to judge, the row goes to trace 2, whose 2 beats the 1 of trace 0.
        // The reverse marker then stands on the first grid point, at 1, although band 1 begins at
        // 1.5.
        QTest::newRow("reverse direction without points")
            << QVector<double>(3, NaN) << QVector<double>(3, NaN) << 1.0 << 2;
    }

    // Four ports: the row names the worst point of all four traces, each direction's
    // marker the worse trace of that direction.
    void markers()
    {
        QFETCH(QVector<double>, trace1);
        QFETCH(QVector<double>, trace3);
        QFETCH(double, reverseFrequency);
        QFETCH(int, port);

        for (bool phase : {false, true}) {
            Fixture f(phase, {1, 2, 3}, 4, 4);
            f.bothLimits(bandList({{1, 1.5}, {1.5, 3}}), 10, 0, -10);
            f.data(0, {0, 1, 0});
            f.data(2, {0, 2, 0});
            f.data(1, trace1);
            f.data(3, trace3);
            QCOMPARE(f.row(1).value("port").toInt(), port);
            QCOMPARE(Fixture::marker(f.forward, 1).value("frequency").toDouble(), 2.0);
            QCOMPARE(Fixture::marker(f.reverse, 1).value("frequency").toDouble(), reverseFrequency);
        }
    }

    // With device type 1 the forward lines suffice even though the record has two ports. The 2 of
    // trace 0 exceeds the upper line of 1 by 1, so the row names index 1 and fails.
    void onePathNeedsOnlyForwardLimits()
    {
        for (bool phase : {false, true}) {
            Fixture f(phase, {1, 2}, 2, 1, false);
            f.limits(2, bandList({{1, 2}}), 1, 0, -1);
            f.data(0, {0.5, 2});
            // The reverse trace has neither plot nor lines: stored, never judged or drawn.
            f.data(1, {5, 5});
            QCOMPARE(worst(f.row(0)), QStringLiteral("0:1"));
            QCOMPARE(verdictOf(f.row(0)), QStringLiteral("fail"));
            QCOMPARE(Fixture::marker(f.forward, 0).value("frequency").toDouble(), 2.0);
            // Lines for a direction without a plot are kept, not drawn.
            // The magnitude object judges the reverse trace from now on; the phase object
            // waits for its next data.
            f.limits(4, bandList({{1, 2}}), 1, 0, -1);
            // In the magnitude object trace 1 now leads with 5 - 1 = 4 against the 1 of trace 0,
            // and the tie between its two points goes to index 0.
            QCOMPARE(worst(f.row(0)), phase ? QStringLiteral("0:1") : QStringLiteral("1:0"));
        }
    }

    // When both directions are measured, lines for just one of them must leave the rows untouched,
    // even with data present for both.
    void noRowsUntilEveryDirectionHasLines()
    {
        for (bool phase : {false, true}) {
            Fixture f(phase, {1});
            // Comparing with the fresh row keeps the test independent of the states such a row
            // starts with.
            const QVariantMap before = f.row(0);
            f.limits(2, bandList({{0, 3}}), 1, 0, -1);
            f.data(0, {5});
            f.data(1, {5});
            QCOMPARE(f.row(0), before);
            f.limits(4, bandList({{0, 3}}), 1, 0, -1);
            // The data are set again because new lines alone do not make the phase object judge.
            f.data(1, {5});
            QCOMPARE(verdictOf(f.row(0)), QStringLiteral("fail"));
        }
    }

    void uncertainty_data()
    {
        QTest::addColumn<bool>("phase");
        QTest::addColumn<QVector<double>>("budget"); // linearity, isolation, trace noise, cable, ambient, repeatability
        QTest::addColumn<double>("match");           // the kit's source and load match, dB
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("expected");

        const QVector<double> none(6, NaN);
        // Isolation far below: only the mismatch term 0.5 * s^2 * |es| * |el| is left.
        const QVector<double> mismatchOnly{0, 1000, 0, 0, 0, 0};
        // With no budget entry the attenuator's own numbers are used as they are, 0.03 for
        // magnitude and 0.4 for phase. The calibration kit is filled in these cases too, so it
        // does not count as a budget by itself.
        QTest::newRow("magnitude: attenuator, unconverted") << false << none << 0.0 << -20.0 << 0.03;
        QTest::newRow("magnitude: d of 1") << false << mismatchOnly << 0.0 << 0.0 << Inf;
        // Linearity alone already counts as a budget. The attenuator's value is then not used, and
        // the missing entries make the result NaN.
        QTest::newRow("magnitude: incomplete budget")
            << false << QVector<double>{0, NaN, NaN, NaN, NaN, NaN} << 0.0 << 0.0 << NaN;
        QTest::newRow("phase: attenuator, unconverted") << true << none << 0.0 << -20.0 << 0.4;
        // A match of 1000 dB is a factor of 10^-50, so the mismatch term vanishes like the
        // isolation and d is 0. What remains is the addend of 0.2.
        QTest::newRow("phase: d of 0 gives the addend") << true << mismatchOnly << 1000.0 << 0.0 << 0.2;
        // NaN in the magnitude column means that no magnitude series is set. The phase uncertainty
        // depends on that level and has no result without it.
        QTest::newRow("phase: no magnitude series") << true << mismatchOnly << 1000.0 << NaN << NaN;
    }

    void uncertainty()
    {
        QFETCH(bool, phase);
        QFETCH(QVector<double>, budget);
        QFETCH(double, match);
        QFETCH(double, magnitude);
        QFETCH(double, expected);

        Fixture f(phase, {100}, 1, 1, false);
        const char* keys[] = {"linearity", "isolation", "trace_noise", "cable", "ambient_t", "con_rep_t"};
        for (int i = 0; i < 6; ++i) {
            if (!std::isnan(budget[i]))
                f.info.setUncertaintiesData(keys[i], list({50, 150, budget[i]}));
        }
        // The edges 50 and 150 enclose the grid point at 100. Of the three values after them, 0.01
        // must not show up in a transmission result.
        f.info.setUncertaintiesData("attenuator", list({50, 150, 0.01, 0.03, 0.4}));
        f.info.user_calibration_kit = CalKitBands(list({50, 150, 40}), list({50, 150, match}),
                                                  list({50, 150, match}), list({50, 150, 0}), list({50, 150, 0}));
        // The object was built before these tables were written, so it is given the record again.
        // Lines and data follow, so that the row is worked out with the new tables.
        f.phase ? f.ph->updateBaseInfo(f.info) : f.mg->updateBaseInfo(f.info);
        f.limits(2, bandList({{50, 150}}), 10, 0, -10);
        double u;
        if (phase) {
            // The magnitude series goes in ahead of the phase data, so it is there when setData
            // fills the row with the uncertainty.
            if (!std::isnan(magnitude))
                f.ph->setMagnitudeData(0, {magnitude});
            f.ph->setData(0, {0});
            u = f.ph->calcUncPhTransmission(0, 0);
        } else {
            // A level of -20 lies below the lower line at -10 and fails, but the row still carries
            // its uncertainty.
            f.mg->setData(0, {magnitude});
            u = f.mg->calcUncMgTransmission(0, 0);
        }
        if (std::isnan(expected))
            QVERIFY2(std::isnan(u), qPrintable(QString::number(u)));
        else if (std::isinf(expected))
            QVERIFY2(std::isinf(u) && u > 0, qPrintable(QString::number(u)));
        else
            QVERIFY2(near(u, expected), qPrintable(QString::number(u, 'g', 17)));
        // What cannot be shown, infinite included, is NOTHING in the row.
        const QVariantMap mu = f.row(0).value("mu").toMap();
        if (std::isfinite(expected))
            QVERIFY(near(mu.value("value").toDouble(), expected));
        else
            QCOMPARE(mu.value("key").toInt(), int(TableResultV2CellState::NOTHING));
    }

    void turnPhaseSeries_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QList<int>>("forward");
        QTest::addColumn<QList<int>>("reverse");

        QTest::newRow("two-port") << 2 << QList<int>{0} << QList<int>{1};
        // One call of setTurnPhLoad with a direction key fills the series of each trace in that
        // direction: with four ports, key 2 reaches traces 0 and 2.
        QTest::newRow("four-port: both pairs") << 4 << QList<int>{0, 2} << QList<int>{1, 3};
    }

    void turnPhaseSeries()
    {
        QFETCH(int, deviceType);
        QFETCH(QList<int>, forward);
        QFETCH(QList<int>, reverse);

        Fixture f(true, {1, 2}, deviceType, deviceType);
        f.ph->setTurnPhLoad(2, {1, 2});
        f.ph->setTurnPhLoad(4, {3, 4});
        QCOMPARE(Fixture::filled(f.forward, "data_turn_ph_load"), forward);
        QCOMPARE(Fixture::filled(f.reverse, "data_turn_ph_load"), reverse);
        // The measured phase is set per trace, not per direction, so series 1 alone is filled.
        f.ph->setTurnPhMeas(1, {5, 6});
        QCOMPARE(Fixture::filled(f.reverse, "data_turn_ph_meas"), QList<int>{1});

        // Without a reverse plot nothing is drawn for that direction.
        Fixture onePath(true, {1, 2}, 2, 1, false);
        // Both calls aim at the direction whose plot is null. They have to return without touching
        // it, and must not draw in the forward plot instead.
        onePath.ph->setTurnPhLoad(4, {3, 4});
        onePath.ph->setTurnPhMeas(1, {5, 6});
        QVERIFY(Fixture::filled(onePath.forward, "data_turn_ph_meas").isEmpty());
    }

    // The object has two ports but holds four series. Port 1 drops traces 0 and 1. Port 3 and a
    // negative port both drop 2 and 3, yet only the negative one resets the rows.
    void removalAndClearing_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<bool>("reset");

        QTest::newRow("pair of port 1") << 1 << QList<int>{2, 3} << true;
        QTest::newRow("pair of port 3, past the ports") << 3 << QList<int>{0, 1} << false;
        QTest::newRow("negative port") << -1 << QList<int>{0, 1} << true;
    }

    void removalAndClearing()
    {
        QFETCH(int, port);
        QFETCH(QList<int>, kept);
        QFETCH(bool, reset);

        for (bool phase : {false, true}) {
            Fixture f(phase, {1});
            f.bothLimits(bandList({{0, 3}}), 1, 0, -1);
            for (int t = 0; t < 4; ++t)
                f.data(t, {0.5});
            if (phase)
                f.ph->removePortPair(port);
            else
                f.mg->removePortPair(port);
            QCOMPARE(f.base().data.keys(), kept);
            // The pair's forward trace leaves the forward plot, its reverse trace the reverse plot.
            const int first = kept.first() == 0 ? 2 : 0;
            // first is the removed pair's forward trace: if the kept list starts with 0, the pair
            // 2 and 3 is gone. The reverse trace is the next number up.
            QVERIFY(!Fixture::filled(f.forward, "data").contains(first));
            QVERIFY(!Fixture::filled(f.reverse, "data").contains(first + 1));
            // No uncertainty tables are set, so in the rows that stay the fourth cell is in state
            // 2 while the other four are filled.
            QCOMPARE(states(f.row(0)), reset ? QStringLiteral("5 5 5 5 5") : QStringLiteral("1 1 1 2 1"));
        }
    }

    // clearAll drops the lines of both objects along with the series, so they need new limits
    // before rows appear again.
    void clearAllEmptiesTheLines()
    {
        for (bool phase : {false, true}) {
            Fixture f(phase, {1});
            f.bothLimits(bandList({{0, 3}}), 1, 0, -1);
            f.data(0, {5});
            f.data(1, {0});
            if (phase) {
                f.ph->setMagnitudeData(0, {-20});
                f.ph->clearAll();
                // The phase object's clearAll leaves the magnitude series alone, and hiLimits
                // keeps its two direction keys. A key that is present is therefore no sign that
                // the direction has lines.
                QCOMPARE(f.ph->magnitudeData.value(0), QVector<double>{-20});
                QCOMPARE(f.ph->hiLimits.keys(), QList<int>({2, 4}));
            } else {
                f.mg->clearAll();
                QVERIFY(f.mg->refLimits.value(4).isEmpty());
            }
            QCOMPARE(states(f.row(0)), QStringLiteral("5 5 5 5 5"));
            // Without lines new data leave the rows as they are.
            f.data(0, {5});
            f.data(1, {0});
            QCOMPARE(states(f.row(0)), QStringLiteral("5 5 5 5 5"));
            // The new series is drawn all the same; lines are needed for judging, not for drawing.
            QVERIFY(Fixture::filled(f.forward, "data").contains(0));
        }
    }
};

QTEST_APPLESS_MAIN(tst_PlotTwoData)
#include "tst_PlotTwoData.moc"
