/*
 * Tests a plot data object that judges deviations against an upper and a lower limit, without a
 * nominal, and writes the worst point of a band into a record's row. Bands arrive together with
 * the limits or ahead of them through setBands, and the rows are read back through the record
 * given to the constructor. The plot type decides which cells a row fills and where its
 * uncertainty comes from. For the phase types, further series supply the reference level and the
 * values shown by the marker. The last tests settle which series, rows and limits outlive a
 * removal or a clear.
 */
#include "PlotDataTwoLimit.h"
#include "NumberLists.h"
#include "ResultRows.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The name "d" ties the record, row() and the object's constructor together; a different name in
// one of them would separate the rows written from the rows read.
BaseInfo record(const QVector<double>& grid, int ports = 2)
{
    return resultRecord(grid, ports, "d", 20);
}

QVariantMap row(const BaseInfo& info, int band)
{
    return resultRow(info, "d", band);
}

QVector<double> filled(int n, double v)
{
    return QVector<double>(n, v);
}

} // namespace

class tst_PlotDataTwoLimit : public QObject
{
    Q_OBJECT

private slots:
    void bandWalk_data()
    {
        QTest::addColumn<Bands>("bands");
        QTest::addColumn<QVector<int>>("traces");
        QTest::addColumn<QVector<double>>("trace0");
        QTest::addColumn<QVector<double>>("trace1");
        QTest::addColumn<QStringList>("rows");

        const Bands adjacent = bandList({{1, 2}, {2, 3}});
        // Against limits of 10 and -10 a value v from 0 up has the margin v - 10. In band 0 the 5
        // at index 1 gives -5, in band 1 the 6 at index 4 gives -4.
        const QVector<double> rising{0, 5, 1, 2, 6};
        QTest::newRow("shared edge in the lower band")
            << adjacent << QVector<int>{0} << QVector<double>{0, 1, 5, 6, 2} << QVector<double>{} << QStringList{"0:2", "0:3"};
        QTest::newRow("worst per band") << adjacent << QVector<int>{0} << rising << QVector<double>{}
                                        << QStringList{"0:1", "0:4"};
        // The second band lies below the first and gets no point, so callers have to pass bands in
        // ascending order.
        QTest::newRow("bands out of order") << bandList({{2, 3}, {1, 2}}) << QVector<int>{0} << rising
                                            << QVector<double>{} << QStringList{"0:4", "none"};
        // The margins are all 4 - 10 = -6, and the first one found stays. List order decides, not
        // the trace number, so trace 1 is named. The 1:3 also shows that index 2, on the shared
        // edge, is not counted again in band 1.
        QTest::newRow("equal margins: first trace, then first point")
            << adjacent << QVector<int>{1, 0} << filled(5, 4) << filled(5, 4) << QStringList{"1:0", "1:3"};
        // The listed trace 2 ends the judging, so trace 0 behind it gives no result although its
        // series is filled.
        QTest::newRow("trace past the ports ends the band") << adjacent << QVector<int>{2, 0} << rising << rising
                                                            << QStringList{"none", "none"};
        // Indices 2 to 4 have no value. Band 0 still finds its worst at index 1, and band 1 has
        // nothing to judge.
        QTest::newRow("short series: missing points are not judged")
            << adjacent << QVector<int>{0} << QVector<double>{0, 5} << QVector<double>{} << QStringList{"0:1", "none"};
    }

    void bandWalk()
    {
        QFETCH(Bands, bands);
        QFETCH(QVector<int>, traces);
        QFETCH(QVector<double>, trace0);
        QFETCH(QVector<double>, trace1);
        QFETCH(QStringList, rows);

        const BaseInfo info = record({1, 1.5, 2, 2.5, 3});
        PlotDataTwoLimit data(traces, "d", info, RESIDUAL);
        data.setData(0, trace0);
        // An empty trace 1 in the table stands for zeros, so both ports of the record have a
        // series.
        data.setData(1, trace1.isEmpty() ? filled(5, 0) : trace1);
        data.setLimits(bands, filled(5, 10), filled(5, -10));
        QStringList got;
        for (int b = 0; b < bands.count; ++b)
            got << worst(row(info, b));
        QCOMPARE(got, rows);
    }

    // The margin is the larger of value - hi and low - value, whatever the sign of the value. For
    // limits 3 and 1 and a value of 0.5 that is the larger of -2.5 and 0.5, so 0.5 and a fail. A
    // margin of exactly 0 passes.
    void marginAndVerdict_data()
    {
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("verdict");

        QTest::newRow("window above 0, value below it") << 3.0 << 1.0 << 0.5 << 0.5 << "fail";
        QTest::newRow("window above 0, value inside") << 3.0 << 1.0 << 2.9 << -0.1 << "pass";
        QTest::newRow("0 against symmetric limits") << 1.0 << -1.0 << 0.0 << -1.0 << "pass";
        QTest::newRow("on the upper limit") << 1.0 << -1.0 << 1.0 << 0.0 << "pass";
        QTest::newRow("below the lower limit") << 1.0 << -1.0 << -1.5 << 0.5 << "fail";
        // A missing limit drops out and the other one judges alone, unlike in the object with
        // three lines. With just an upper limit of 1, a value of -5 has the margin -5 - 1 = -6.
        QTest::newRow("no upper limit, negative value") << NaN << -1.0 << -0.5 << -0.5 << "pass";
        QTest::newRow("no upper limit, value below") << NaN << -1.0 << -2.0 << 1.0 << "fail";
        QTest::newRow("no lower limit") << 1.0 << NaN << -5.0 << -6.0 << "pass";
        QTest::newRow("no limits") << NaN << NaN << 1.0 << NaN << "";
        QTest::newRow("NaN value") << 1.0 << -1.0 << NaN << NaN << "";
        QTest::newRow("infinite value") << 1.0 << -1.0 << Inf << NaN << "";
    }

    void marginAndVerdict()
    {
        QFETCH(double, hi);
        QFETCH(double, low);
        QFETCH(double, value);
        QFETCH(double, margin);
        QFETCH(QString, verdict);

        const BaseInfo info = record({1, 2});
        PlotDataTwoLimit data({0}, "d", info, RESIDUAL);
        // The form of setLimits used below takes no bands, so they have to be set separately.
        data.setBands(bandList({{0, 3}}));
        // The NaN at the second point cannot become the worst point, so the row describes the
        // first one.
        data.setData(0, {value, NaN});
        data.setLimits({hi, hi}, {low, low});
        const QVariantMap r = row(info, 0);
        if (verdict.isEmpty()) {
            QCOMPARE(states(r), QStringLiteral("2 2 2 2 2"));
            return;
        }
        // QCOMPARE allows doubles a tiny relative difference, which is needed here: 2.9 - 3 is not
        // exactly -0.1 in binary.
        QCOMPARE(r.value("k").toDouble(), margin);
        QCOMPARE(cell(r, "ver").toString(), verdict);
        QCOMPARE(cell(r, "res").toDouble(), value);
        // A missing limit is shown as nothing, never as "nan".
        QCOMPARE(r.value("hiLim").toMap().value("key").toInt(), std::isnan(hi) ? 2 : 1);
        QCOMPARE(r.value("loLim").toMap().value("key").toInt(), std::isnan(low) ? 2 : 1);
    }

    // The digits are the states of a row's five cells: 1 is filled, 2 is nothing to show, 5 is
    // what a row without judged data has. Stability and compression fill the second and fifth
    // cells; their other three stay at 4 in each case here.
    void rowCells_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("limits");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("cells");

        QTest::newRow("stability, result") << int(STABILITY) << true << 0.5 << "4 1 4 4 1";
        QTest::newRow("stability, no result") << int(STABILITY) << true << NaN << "4 2 4 4 2";
        QTest::newRow("stability, no limits") << int(STABILITY) << false << 0.5 << "4 5 4 4 5";
        QTest::newRow("compression, result") << int(COMPRESSION) << true << 0.5 << "4 1 4 4 1";
        // The fourth cell is the uncertainty. A judged residual leaves it at 5, but without a
        // result it goes to 2 together with the others.
        QTest::newRow("residual, result") << int(RESIDUAL) << true << 0.5 << "1 1 1 5 1";
        QTest::newRow("residual, no result") << int(RESIDUAL) << true << NaN << "2 2 2 2 2";
        QTest::newRow("residual, no limits") << int(RESIDUAL) << false << 0.5 << "5 5 5 5 5";
        QTest::newRow("low reflection phase, no budget") << int(LOW_REFLECTION_PHASE) << true << 0.5 << "1 1 1 2 1";
        QTest::newRow("high reflection phase, no result") << int(HIGH_REFLECTION_PHASE) << true << NaN
                                                           << "2 2 2 2 2";
    }

    void rowCells()
    {
        QFETCH(int, type);
        QFETCH(bool, limits);
        QFETCH(double, value);
        QFETCH(QString, cells);

        const BaseInfo info = record({1});
        PlotDataTwoLimit data({0}, "d", info, PlotDataType(type));
        data.setBands(bandList({{0, 3}}));
        if (limits)
            data.setLimits({1}, {-1});
        data.setData(0, {value});
        data.setData(1, {value});
        QCOMPARE(states(row(info, 0)), cells);
    }

    void reflectionUncertainty_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("reference");
        QTest::addColumn<double>("attenuator");
        QTest::addColumn<double>("expected");

        // G = 10^(-20/20) = 0.1; the attenuator's d goes through asin(d / G).
        QTest::newRow("low: attenuator fallback") << int(LOW_REFLECTION_PHASE) << -20.0 << 0.05 << 30.0;
        // In degrees, 0.05 / 0.1 = 0.5 gives 30 and a ratio of 1 gives 90, the largest possible
        // result. 0.2 / 0.1 = 2 has no arcsine, hence NaN.
        QTest::newRow("low: d equal to G") << int(LOW_REFLECTION_PHASE) << -20.0 << 0.1 << 90.0;
        QTest::newRow("low: d above G") << int(LOW_REFLECTION_PHASE) << -20.0 << 0.2 << NaN;
        // The short's table is filled in this case too, so the NaN shows that the low reflection
        // method does not borrow from it.
        QTest::newRow("low: no table") << int(LOW_REFLECTION_PHASE) << -20.0 << NaN << NaN;
        // The short's phase uncertainty is taken as it is.
        QTest::newRow("high: short fallback, unconverted") << int(HIGH_REFLECTION_PHASE) << -20.0 << NaN << 2.5;
    }

    void reflectionUncertainty()
    {
        QFETCH(int, type);
        QFETCH(double, reference);
        QFETCH(double, attenuator);
        QFETCH(double, expected);

        BaseInfo info = record({100});
        if (!std::isnan(attenuator))
            info.setUncertaintiesData("attenuator", list({50, 150, attenuator, 0, 0}));
        // Index 1 has to match setShortIndex(1) below. Of the two values the phase uses the
        // second, 2.5; the 0.3 must not show up.
        info.setUncertaintiesData("short", list({50, 150, 0.3, 2.5}), 1);
        PlotDataTwoLimit data({0}, "d", info, PlotDataType(type));
        data.setShortIndex(1);
        // G comes from the reference series, not from the judged data: the uncertainty is asked
        // for before setData has been called.
        data.setReferenceData(0, {reference});
        const double u = type == HIGH_REFLECTION_PHASE ? data.calcUncHighReflection(0, 0)
                                                       : data.calcUncLowReflection(0, 0);
        if (std::isnan(expected))
            QVERIFY2(std::isnan(u), qPrintable(QString::number(u)));
        else
            QVERIFY2(std::abs(u - expected) < 1e-9, qPrintable(QString::number(u, 'g', 17)));

        // The same number reaches the row of the worst point.
        data.setBands(bandList({{50, 150}}));
        data.setLimits({1}, {-1});
        data.setData(0, {0.5});
        data.setData(1, {0.5});
        const QVariantMap r = row(info, 0);
        if (std::isnan(expected))
            QCOMPARE(r.value("mu").toMap().value("key").toInt(), 2);
        else
            QVERIFY(std::abs(cell(r, "mu").toDouble() - expected) < 1e-9);
    }

    // Band 1 holds the points at 2 and 3, and its worst is the 4 at frequency 2, which exceeds the
    // limit by 2. The marker shows the deviation as its error and the turned phases as value and
    // reference, here 24 - 20 = 4.
    void phaseWorstPointGetsItsBandsMarker()
    {
        const BaseInfo info = record({1, 2, 3});
        auto plot = QSharedPointer<VNAPlot>::create();
        PlotDataTwoLimit data({0}, "d", info, LOW_REFLECTION_PHASE);
        data.setPlot(plot);
        data.setBands(bandList({{0, 1.5}, {1.5, 3}}));
        // The turned phases go in before the data, so they are available when setData judges and
        // places the marker.
        data.setTurnPhLoad({10, 20, 30});
        data.setTurnPhMeas(0, {11, 24, 31});
        data.setLimits({2, 2, 2}, {-2, -2, -2});
        data.setData(1, {0, 0, 0});
        data.setData(0, {1, 4, 1});
        const QVariantMap marker = plot->Get().value("max_markers").toMap().value("1").toMap();
        QCOMPARE(marker.value("frequency").toDouble(), 2.0);
        QCOMPARE(marker.value("error").toDouble(), 4.0);
        QCOMPARE(marker.value("value").toDouble(), 24.0);
        QCOMPARE(marker.value("reference").toDouble(), 20.0);
        QCOMPARE(row(info, 1).value("num_point").toInt(), 1);
        QCOMPARE(cell(row(info, 1), "ver").toString(), QStringLiteral("fail"));
    }

    // Port 0 drops traces 0 and 1, while port 3 and a negative port both drop 2 and 3. The last
    // two differ in the rows: 3 is past the record's two ports and leaves them alone, -1 is not
    // and resets them.
    void removalResetsRowsOnlyForMeasuredPorts_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<bool>("reset");

        QTest::newRow("pair of port 3") << 3 << QList<int>{0, 1} << false;
        QTest::newRow("negative port") << -1 << QList<int>{0, 1} << true;
        QTest::newRow("pair of port 0") << 0 << QList<int>{2, 3} << true;
    }

    void removalResetsRowsOnlyForMeasuredPorts()
    {
        QFETCH(int, port);
        QFETCH(QList<int>, kept);
        QFETCH(bool, reset);

        const BaseInfo info = record({1});
        PlotDataTwoLimit data({0, 1}, "d", info, RESIDUAL);
        data.setBands(bandList({{0, 3}}));
        data.setLimits({1}, {-1});
        // Four series for a record with two ports: traces 2 and 3 are stored although they are not
        // in the object's list.
        for (int t = 0; t < 4; ++t)
            data.setData(t, {0.5});
        QCOMPARE(states(row(info, 0)), QStringLiteral("1 1 1 5 1"));
        data.removePortPair(port);
        QCOMPARE(data.data.keys(), kept);
        QCOMPARE(states(row(info, 0)), reset ? QStringLiteral("5 5 5 5 5") : QStringLiteral("1 1 1 5 1"));
    }

    // clearAll empties the series and the rows here but keeps bands and limits, so a 2 against the
    // limit of 1 fails straight away. In the object with three lines the method of the same name
    // drops the lines as well.
    void clearKeepsTheLimits()
    {
        const BaseInfo info = record({1});
        PlotDataTwoLimit data({0}, "d", info, RESIDUAL);
        data.setBands(bandList({{0, 3}}));
        data.setLimits({1}, {-1});
        data.setData(0, {0.5});
        data.clearAll();
        QVERIFY(data.data.isEmpty());
        QCOMPARE(states(row(info, 0)), QStringLiteral("5 5 5 5 5"));
        data.setData(0, {2});
        data.setData(1, {0});
        QCOMPARE(cell(row(info, 0), "ver").toString(), QStringLiteral("fail"));
    }
};

QTEST_APPLESS_MAIN(tst_PlotDataTwoLimit)
#include "tst_PlotDataTwoLimit.moc"
