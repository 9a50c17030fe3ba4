/*
 * Drives the evaluation of one plotted term, from `setData` through the walk over the bands to the
 * plot series and the result rows with worst point, verdict and uncertainty. Fixture joins a
 * record, a plot and the plot data, and picks a limit table or a limit curve by type. Tests then
 * change traces, limits or ports and read the outcome back from the record and the plot. A plot
 * has to be set before data is accepted. The mode given to `setData` is remembered and decides
 * whether a later limit change re-evaluates the rows.
 */
#include "UncorrectedPlotData.h"
#include "NumberLists.h"
#include "ResultRows.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Besides being a trace value, NaN marks a budget table to leave out and an expected result that
// cannot be worked out.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

BaseInfo record(const QVector<double>& grid, int ports = 2)
{
    return resultRecord(grid, ports, "u", 4);
}

QVariantMap row(const BaseInfo& info, int band)
{
    return resultRow(info, "u", band);
}

// Gives every band the same limit, which lets a test state one number for the whole table.
BandTable limitTable(const Bands& bands, double limit)
{
    BandTable table;
    for (const auto& b : bands.bands)
        table.append(b, limit);
    return table;
}

// Plot data of `type` with its plot; uncorrected and stability terms get the bands as
// their limit table, residual terms as their bands with the limit as a curve.
struct Fixture
{
    Fixture(PlotDataType type, const Bands& bands, const QVector<double>& limit, int ports = 2,
            const QVector<double>& grid = {1, 1.5, 2, 2.5, 3})
        : info(record(grid, ports))
        , plot(QSharedPointer<VNAPlot>::create())
        , data({0, 1, 2, 3}, "u", info)
    {
        data.type = type;
        // Has to come before any `setData`, which is refused while there is no plot.
        data.setPlot(plot);
        if (type == RESIDUAL) {
            data.setBands(bands);
            // A curve holds one limit per grid point, while the table below takes the first value
            // for all bands. Callers can therefore pass the same vector for either type.
            data.setLimitCurve(limit);
        } else {
            data.setLimit(limitTable(bands, limit.value(0)));
        }
    }

    // An entry such as "0:2" names the trace and the frequency of the worst point in that band;
    // "none" stands for a band without a result.
    QStringList rows(int count) const
    {
        QStringList got;
        for (int b = 0; b < count; ++b)
            got << worst(row(info, b), true);
        return got;
    }

    // A series left with an empty list counts as not plotted. The map is ordered by text, where
    // "10" comes before "2", so the numbers are sorted afterwards.
    QList<int> plotted()
    {
        QList<int> series;
        const QVariantMap all = plot->Get().value("data").toMap();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (!it.value().toList().isEmpty())
                series << it.key().toInt();
        }
        std::sort(series.begin(), series.end());
        return series;
    }

    // Declaration order is initialisation order: `data` is built from `info`, so `info` must stay
    // above it. The tests read the rows back through `info`.
    BaseInfo info;
    QSharedPointer<VNAPlot> plot;
    UncorrectedPlotData data;
};

} // namespace

class tst_UncorrectedPlotData : public QObject
{
    Q_OBJECT

private slots:
    void bandWalk_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Bands>("bands");
        QTest::addColumn<QVector<double>>("trace0");
        QTest::addColumn<QVector<double>>("trace1");
        QTest::addColumn<QStringList>("rows");

        // Both bands touch at 2. On the grid 1 to 3 in steps of 0.5, `rising` has its peak of -10
        // there. The lower band takes that point, which leaves -40 and -30 for the upper band and
        // makes 3 its worst frequency.
        const Bands adjacent = bandList({{1, 2}, {2, 3}});
        const QVector<double> rising{-50, -20, -10, -40, -30};
        // The cases run once against a limit table and once against a limit curve, with the same
        // expected rows.
        for (int type : {int(UNCORRECTED), int(RESIDUAL)}) {
            const char* name = type == RESIDUAL ? "curve" : "table";
            QTest::addRow("%s: shared edge in the lower band", name)
                << type << adjacent << rising << QVector<double>{} << QStringList{"0:2", "0:3"};
            // The walk goes forward through the grid once. The band from 2 to 3 comes first and
            // here takes the point at 2; by the time the band from 1 to 2 is reached its points
            // have passed, so it ends without a result.
            QTest::addRow("%s: bands out of order", name) << type << bandList({{2, 3}, {1, 2}}) << rising
                                                          << QVector<double>{} << QStringList{"0:2", "none"};
            // A tie keeps the first point found: trace 0 before trace 1, and the lowest frequency.
            // The second band starts at 2.5 because 2 belongs to the first.
            QTest::addRow("%s: equal margins name the lower trace", name)
                << type << adjacent << QVector<double>(5, -30) << QVector<double>(5, -30) << QStringList{"0:1", "0:2.5"};
            QTest::addRow("%s: the worse trace wins", name)
                << type << adjacent << rising << QVector<double>{-60, -60, -60, -60, -5} << QStringList{"0:2", "1:3"};
            // The infinite point still wins as the worst one, and the band then has no result. It
            // does not fall back to the finite -10.
            QTest::addRow("%s: infinite worst value is no result", name)
                << type << adjacent << QVector<double>{-50, Inf, -10, -40, -30} << QVector<double>{}
                << QStringList{"none", "0:3"};
            // NaN points are passed over, so a band that holds nothing else has no worst point.
            QTest::addRow("%s: NaN points only", name) << type << adjacent << QVector<double>{NaN, NaN, NaN, -40, -30}
                                                       << QVector<double>{} << QStringList{"none", "0:3"};
            // Two points reach only to 1.5: the first band is judged on what is there and the
            // second stays empty.
            QTest::addRow("%s: short trace", name) << type << adjacent << QVector<double>{-50, -20} << QVector<double>{}
                                                   << QStringList{"0:1.5", "none"};
        }
    }

    // A trace missing below the port count is skipped, not waited for.
    void bandWalk()
    {
        QFETCH(int, type);
        QFETCH(Bands, bands);
        QFETCH(QVector<double>, trace0);
        QFETCH(QVector<double>, trace1);
        QFETCH(QStringList, rows);

        // A limit of 0 at every point makes the margin equal to the value, so the worst point is
        // simply the highest one.
        Fixture f(PlotDataType(type), bands, QVector<double>(5, 0));
        f.data.setData(0, trace0, 1);
        // An empty second trace is not sent at all, which leaves trace 1 missing in a two-port
        // record.
        if (!trace1.isEmpty())
            f.data.setData(1, trace1, 1);
        QCOMPARE(f.rows(bands.count), rows);
    }

    void rowCells_data()
    {
        // `cells` lists the states of the row's five cells as numbers. An empty `verdict` means
        // the row has none, and the numeric checks are then left out.
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("verdict");

        // UNCORRECTED without residual terms: the uncertainty cannot be worked out.
        QTest::newRow("uncorrected, below the limit") << int(UNCORRECTED) << -30.0 << -40.0 << "4 1 4 2 1" << "pass";
        // The limit itself fails: a value must be strictly below it, as the next row shows with
        // -30.001.
        QTest::newRow("uncorrected, on the limit") << int(UNCORRECTED) << -30.0 << -30.0 << "4 1 4 2 1" << "fail";
        QTest::newRow("uncorrected, just below") << int(UNCORRECTED) << -30.0 << -30.001 << "4 1 4 2 1" << "pass";
        QTest::newRow("uncorrected, no result") << int(UNCORRECTED) << -30.0 << NaN << "4 2 4 2 2" << "";
        QTest::newRow("uncorrected, NaN limit") << int(UNCORRECTED) << NaN << -40.0 << "4 2 4 2 2" << "";
        QTest::newRow("stability, result") << int(STABILITY) << -30.0 << -20.0 << "4 1 4 4 1" << "fail";
        QTest::newRow("stability, no result") << int(STABILITY) << -30.0 << NaN << "4 2 4 4 2" << "";
        QTest::newRow("residual, result") << int(RESIDUAL) << -30.0 << -40.0 << "1 1 4 4 1" << "pass";
        QTest::newRow("residual, on the limit") << int(RESIDUAL) << -30.0 << -30.0 << "1 1 4 4 1" << "fail";
        QTest::newRow("residual, NaN limit skips the point") << int(RESIDUAL) << NaN << -40.0 << "2 2 4 4 2" << "";
    }

    void rowCells()
    {
        QFETCH(int, type);
        QFETCH(double, limit);
        QFETCH(double, value);
        QFETCH(QString, cells);
        QFETCH(QString, verdict);

        // One port, one grid point and one band, so the single value sent is the worst point.
        Fixture f(PlotDataType(type), bandList({{0, 3}}), {limit}, 1, {1});
        f.data.setData(0, {value}, 1);
        const QVariantMap r = row(f.info, 0);
        QCOMPARE(states(r), cells);
        if (verdict.isEmpty())
            return;
        QCOMPARE(cell(r, "ver").toString(), verdict);
        // Shown negated: a -40 dB term reads 40, its limit as a lower limit of the reading.
        QCOMPARE(cell(r, "res").toDouble(), -value);
        // The margin is negative for a pass: -40 against -30 gives -10.
        QCOMPARE(r.value("k").toDouble(), value - limit);
        if (type == RESIDUAL)
            QCOMPARE(cell(r, "loLim").toDouble(), -limit);
    }

    void uncertainty_data()
    {
        // The residual terms are linear, whereas the kit terms and the budget are in dB.
        QTest::addColumn<QVector<double>>("residual"); // directivity, source match, reflection tracking
        QTest::addColumn<QVector<double>>("kit");      // ED, ES, ER in dB over kitStart .. kitStart + 100
        QTest::addColumn<double>("kitStart");
        QTest::addColumn<QVector<double>>("budget"); // ambient, system and connector repeatability
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");

        const QVector<double> residual{0.01, 0.02, 0.03};
        const QVector<double> none{NaN, NaN, NaN};
        // d = 0.01 + 0.03 * 0.1 + 0.02 * 0.01 = 0.0132 against g = 0.1.
        QTest::newRow("no budget table: linear sum") << residual << QVector<double>{} << 50.0 << none << -20.0
                                                     << 1.229605496470162;
        QTest::newRow("every budget table: root-sum-square")
            << residual << QVector<double>{} << 50.0 << QVector<double>{40, 50, 45} << -20.0 << 1.6029830871222117;
        // The budget is taken as a whole or not at all: a partly filled one gives no number,
        // rather than falling back to the linear sum.
        QTest::newRow("one budget table: incomplete")
            << residual << QVector<double>{} << 50.0 << QVector<double>{40, NaN, NaN} << -20.0 << NaN;
        // The kit's directivity (30 dB: 0.0316) beats the residual one; its source match
        // (60 dB: 0.001) and reflection tracking (0.1 dB: 0.0114) do not.
        QTest::newRow("larger kit term replaces the residual term")
            << residual << QVector<double>{30, 60, 0.1} << 50.0 << none << -20.0 << 3.7180828953600233;
        // The kit band runs from 200 to 300 and misses the frequency 100, so the result equals the
        // one without a kit.
        QTest::newRow("kit row elsewhere: residual terms alone")
            << residual << QVector<double>{30, 60, 0.1} << 200.0 << none << -20.0 << 1.229605496470162;
        // 40 dB is 0.01, 35 dB is 0.0178 and 0.1 dB of tracking is 0.0114. So d = 0.01 + 0.0114 *
        // 0.1 + 0.0178 * 0.01 = 0.0113, and -20 log10(1 - 0.0113 / 0.1) gives about 1.044.
        QTest::newRow("kit terms alone") << QVector<double>{} << QVector<double>{40, 35, 0.1} << 50.0 << none << -20.0
                                         << 1.0437329903258656;
        // Without any terms the uncertainty is unknown, not zero.
        QTest::newRow("no terms") << QVector<double>{} << QVector<double>{} << 50.0 << none << -20.0 << NaN;
        // At -60 dB, g is 0.001 while d is about 0.01, so 1 - d / g is negative and has no
        // logarithm.
        QTest::newRow("d beyond the value") << residual << QVector<double>{} << 50.0 << none << -60.0 << NaN;
    }

    void uncertainty()
    {
        QFETCH(QVector<double>, residual);
        QFETCH(QVector<double>, kit);
        QFETCH(double, kitStart);
        QFETCH(QVector<double>, budget);
        QFETCH(double, value);
        QFETCH(double, expected);

        BaseInfo info = record({100}, 1);
        if (!residual.isEmpty()) {
            // After start and stop, directivity and source match come first; reflection tracking
            // follows two columns later. The other columns are zero so that they add nothing.
            info.residual_parameters =
                BandColumns::fromList(list({50, 150, residual[0], residual[1], 0, 0, residual[2], 0, 0, 0, 0, 0}));
        }
        if (!kit.isEmpty()) {
            const double stop = kitStart + 100;
            // The kit takes five tables. ED, ES and ER fill the first, second and fourth; the
            // third and fifth hold zeros over the same band.
            info.user_calibration_kit = CalKitBands(list({kitStart, stop, kit[0]}), list({kitStart, stop, kit[1]}),
                                                    list({kitStart, stop, 0}), list({kitStart, stop, kit[2]}),
                                                    list({kitStart, stop, 0}));
        }
        const char* keys[] = {"ambient_r", "sys_rep", "con_rep_r"};
        for (int i = 0; i < 3; ++i) {
            // A NaN entry leaves its table unset, which is different from setting it to zero.
            if (!std::isnan(budget[i]))
                info.setUncertaintiesData(keys[i], list({50, 150, budget[i]}));
        }
        auto plot = QSharedPointer<VNAPlot>::create();
        UncorrectedPlotData data({0, 1, 2, 3}, "u", info);
        data.setPlot(plot);
        const double u = data.calcUncUncorrected(100, value);
        if (std::isnan(expected))
            QVERIFY2(std::isnan(u), qPrintable(QString::number(u)));
        else
            QVERIFY2(std::abs(u - expected) < 1e-12, qPrintable(QString::number(u, 'g', 17)));

        // The same number reaches the row of the worst point; what cannot be shown is NOTHING.
        data.setLimit(limitTable(bandList({{50, 150}}), 0));
        data.setData(0, {value}, 1);
        const QVariantMap r = row(info, 0);
        if (std::isnan(expected))
            QCOMPARE(r.value("mu").toMap().value("key").toInt(), int(TableResultV2CellState::NOTHING));
        else
            QVERIFY(std::abs(cell(r, "mu").toDouble() - expected) < 1e-12);
    }

    void uncertaintyOfDEqualToTheValueIsNothing()
    {
        // d = ed alone = g: -20 log10(0) is infinite, never a "inf" cell.
        BaseInfo info = record({100}, 1);
        info.residual_parameters = BandColumns::fromList(list({50, 150, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        auto plot = QSharedPointer<VNAPlot>::create();
        UncorrectedPlotData data({0}, "u", info);
        data.setPlot(plot);
        const double v = -20;
        QVERIFY(std::isinf(data.calcUncUncorrected(100, v)));
        data.setLimit(limitTable(bandList({{50, 150}}), 0));
        data.setData(0, {v}, 1);
        // An infinite uncertainty gives the same states as one that cannot be worked out; the
        // measured value and its verdict still appear.
        QCOMPARE(states(row(info, 0)), QStringLiteral("4 1 4 2 1"));
    }

    void setDataDropsLaterTraces_data()
    {
        QTest::addColumn<int>("ports");
        QTest::addColumn<QList<int>>("kept");

        // Setting a trace again drops the later ones, but only below the port count. With four
        // ports, resending trace 1 removes trace 2; with two ports, trace 2 lies past the count
        // and stays.
        QTest::newRow("four ports") << 4 << QList<int>{0, 1};
        QTest::newRow("two ports keep a trace past them") << 2 << QList<int>{0, 1, 2};
    }

    void setDataDropsLaterTraces()
    {
        QFETCH(int, ports);
        QFETCH(QList<int>, kept);

        Fixture f(UNCORRECTED, bandList({{1, 3}}), {0}, ports);
        // The traces start at -40, -39 and -38, so a value read back tells which trace it came
        // from.
        for (int t = 0; t < 3; ++t)
            f.data.setData(t, QVector<double>(5, -40 + t), 0);
        f.data.setData(1, QVector<double>(5, -50), 0);
        QCOMPARE(f.data.data.keys(), kept);
        // The plot must lose the dropped series as well, not just the stored data.
        QCOMPARE(f.plotted(), kept);
        QCOMPARE(f.data.data.value(1).value(0), -50.0);
        QCOMPARE(f.data.data.value(0).value(0), -40.0);
    }

    void modes()
    {
        // Trace 3 is past the two ports: it is never dropped, so mode 0 publishes it once.
        Fixture f(UNCORRECTED, bandList({{1, 3}}), {0});
        f.data.setData(3, QVector<double>(5, -40), 0);
        f.data.setData(3, QVector<double>(5, -45), 0);
        // In mode 0 the second send changes the stored trace but not the published one, so plot
        // and data differ until a send in mode 1.
        QCOMPARE(f.plot->Get().value("data").toMap().value("3").toList().value(0).toDouble(), -40.0);
        QCOMPARE(f.data.data.value(3).value(0), -45.0);
        f.data.setData(3, QVector<double>(5, -45), 1);
        QCOMPARE(f.plot->Get().value("data").toMap().value("3").toList().value(0).toDouble(), -45.0);

        // Mode 0: a new limit only redraws the line; mode 1 re-evaluates too.
        f.data.setData(0, QVector<double>(5, -40), 0);
        QCOMPARE(cell(row(f.info, 0), "ver").toString(), QStringLiteral("pass"));
        // -40 would fail against -50, yet the verdict stays: only the line in the plot moves.
        f.data.setLimit(limitTable(bandList({{1, 3}}), -50));
        QCOMPARE(f.plot->Get().value("limits").toMap().value("0").toList().value(0).toDouble(), -50.0);
        QCOMPARE(cell(row(f.info, 0), "ver").toString(), QStringLiteral("pass"));
        // `setLimit` takes no mode itself; it follows the one from the latest `setData`, so from
        // here on limits change the verdict.
        f.data.setData(0, QVector<double>(5, -40), 1);
        f.data.setLimit(limitTable(bandList({{1, 3}}), -30));
        QCOMPARE(cell(row(f.info, 0), "ver").toString(), QStringLiteral("pass"));
        // Now -40 lies above -45, and the row turns to fail without new data.
        f.data.setLimit(limitTable(bandList({{1, 3}}), -45));
        QCOMPARE(cell(row(f.info, 0), "ver").toString(), QStringLiteral("fail"));
    }

    // The two entry points differ for a two-port record: `setData` evaluates with one trace
    // present, whereas a new limit curve empties the row until both are there.
    void limitCurveWithATraceMissingEmptiesTheRows()
    {
        Fixture f(RESIDUAL, bandList({{1, 3}}), QVector<double>(5, -30));
        f.data.setData(0, QVector<double>(5, -40), 1);
        QCOMPARE(states(row(f.info, 0)), QStringLiteral("1 1 4 4 1"));
        f.data.setLimitCurve(QVector<double>(5, -35));
        QCOMPARE(states(row(f.info, 0)), QStringLiteral("5 5 5 5 5"));
        // The missing trace fills the row again, now with the new curve: -35 is shown as a lower
        // limit of 35.
        f.data.setData(1, QVector<double>(5, -40), 1);
        QCOMPARE(cell(row(f.info, 0), "loLim").toDouble(), 35.0);
    }

    void removalAndClearing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<QString>("cells");

        // Traces 2 and 3 go, but they lie past the two ports, so the row stays as it was.
        QTest::newRow("pair of port 3, past the ports") << int(UNCORRECTED) << 3 << QList<int>{0, 1} << "4 1 4 2 1";
        // Removes the same two traces as port 3 does, yet this time the row is emptied.
        QTest::newRow("negative port") << int(UNCORRECTED) << -1 << QList<int>{0, 1} << "4 5 4 5 5";
        // Either port of a pair removes both traces. An emptied stability or uncorrected row keeps
        // its first and third states at 4, while a residual row loses all five.
        QTest::newRow("pair of port 1") << int(STABILITY) << 1 << QList<int>{2, 3} << "4 5 4 5 5";
        QTest::newRow("residual, pair of port 0") << int(RESIDUAL) << 0 << QList<int>{2, 3} << "5 5 5 5 5";
    }

    void removalAndClearing()
    {
        QFETCH(int, type);
        QFETCH(int, port);
        QFETCH(QList<int>, kept);
        QFETCH(QString, cells);

        Fixture f(PlotDataType(type), bandList({{1, 3}}), QVector<double>(5, -30));
        // Sent in rising order, because setting a lower trace later could drop the ones above it.
        for (int t = 0; t < 4; ++t)
            f.data.setData(t, QVector<double>(5, -40), 1);
        f.data.removePortPair(port);
        QCOMPARE(f.data.data.keys(), kept);
        QCOMPARE(f.plotted(), kept);
        QCOMPARE(states(row(f.info, 0)), cells);

        // Clearing also takes the pair that the removal had left, and empties the row even where
        // the removal kept it.
        f.data.clear();
        QVERIFY(f.data.data.isEmpty());
        QVERIFY(f.plotted().isEmpty());
        QCOMPARE(states(row(f.info, 0)), type == RESIDUAL ? QStringLiteral("5 5 5 5 5") : QStringLiteral("4 5 4 5 5"));
    }

    // Without a plot the call has no effect at all: the trace is not stored, and the mode stays 0
    // although 1 was passed.
    void refusedWithoutAPlot()
    {
        const BaseInfo info = record({1});
        UncorrectedPlotData data({0}, "u", info);
        data.setData(0, {-40}, 1);
        QVERIFY(data.data.isEmpty());
        QCOMPARE(data.mode, 0);
    }
};

QTEST_APPLESS_MAIN(tst_UncorrectedPlotData)
#include "tst_UncorrectedPlotData.moc"
