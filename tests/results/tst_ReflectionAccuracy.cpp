/*
 * Checks the error curves that ReflectionAccuracy draws on a linear, a dB and a degree plot. The
 * curves have two sources: the row of the residual table picked by the band or, once
 * updateMaxSumm() reports a result, the records of that band. Limits then replace the low line and
 * points fill the series of the port, which stays held until a call with false releases it. A
 * Fixture attaches the plots first and sets the axes second, and the tests read the drawn lines
 * back. Expected values come from JSON cases or are worked by hand, partly through db() and deg().
 */
#include "AccuracyFixtures.h"
#include "LogCapture.h"
#include "ReflectionAccuracy.h"
#include "ReflectionAccuracyPlotData.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace AccuracyFixtures;
using Points = QVector<PointSOLT1<double>>;

// Lets BandColumns travel through QVariant, which the test table needs to store it as a column and
// fetch it again.
Q_DECLARE_METATYPE(BandColumns)

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Residual parameters of `rows` rows [0, 100·k], row k holding D, S, R = d + k, s + k, r + k
// in columns 0, 1 and 4 (other columns 1000, so that a wrong column shows).
BandColumns table(double d, double s, double r, int rows = 1)
{
    QVariantList list;
    for (int k = 0; k < rows; ++k) {
        list << residualRow(100.0 * k, 100.0 * (k + 1),
                            {{0, d + k}, {1, s + k}, {2, 1000}, {3, 1000}, {4, r + k}, {5, 1000}, {9, 1000}});
    }
    return BandColumns::fromList(list);
}

// Sets just the table and the port count; with the default of 2 the valid ports are 0 and 1.
BaseInfo info(const BandColumns& residual, int ports = 2)
{
    BaseInfo i;
    i.residual_parameters = residual;
    i.count_ports = ports;
    return i;
}

// The three values are in dB, unlike the linear numbers given to table(): -20 stands for 0.1 and
// minus infinity for 0.
PointSOLT1<double> record(double ed, double es, double er)
{
    PointSOLT1<double> p;
    p.ed = ed;
    p.es = es;
    p.er = er;
    return p;
}

Points records(const QJsonValue& rows)
{
    Points result;
    for (const QJsonValue& row : rows.toArray()) {
        // A row must hold at least three numbers, in the order ed, es, er.
        const QVector<double> v = json(row);
        result << record(v[0], v[1], v[2]);
    }
    return result;
}

// A block on the three plots, both axes drawn.
struct Fixture
{
    // The plots go in before the axes because setting an axis draws, and a plot that is not
    // attached by then gets a warning instead of a curve. The plots are also declared ahead of the
    // block, so they exist before it and are destroyed after it.
    explicit Fixture(const BaseInfo& i, int band = 0, const QVector<double>& lin = {0.5},
                     const QVector<double>& log = {-6.0})
        : block(i, band)
    {
        block.setLinPlot(linPlot);
        block.setDbPlot(dbPlot);
        block.setDegPlot(degPlot);
        block.setLinScale(axis(lin));
        block.setLogScale(axis(log));
    }

    // Tests index this list and compare it with lists saved earlier, so the order linear, dB,
    // degree has to stay fixed.
    QList<QSharedPointer<VNAPlot>> plots() const { return {linPlot, dbPlot, degPlot}; }

    QSharedPointer<VNAPlot> linPlot = newPlot();
    QSharedPointer<VNAPlot> dbPlot = newPlot();
    QSharedPointer<VNAPlot> degPlot = newPlot();
    ReflectionAccuracy block;
};

// Expected dB curve for a relative error c: 0.06 gives about 0.537 dB. At c = 1 the logarithm of 0
// makes it plus infinity, and above 1 it is NaN.
double db(double c)
{
    return -20.0 * std::log10(1.0 - c);
}

double deg(double c)
{
    return std::asin(c) * 180.0 / M_PI + 1.0;
}

} // namespace

class tst_ReflectionAccuracy : public QObject
{
    Q_OBJECT

private slots:
    void tableCurves_data();
    void tableCurves();
    void goldenCurves_data();
    void goldenCurves();
    void resultCoefficients_data();
    void resultCoefficients();
    void resultWithoutLinearViewer();
    void scalesWithoutViewersWarn();
    void findFalseRestoresTheTable();
    void updateBaseInfoKeepsPortsWithResults();
    void degenerateValuesArePublished();
    void emptyTableGivesNotNumbers();
    void shortRecordsAreRefused();
    void releasesItsAdaptors();
};

// The linear curve at x is |D| + |R|·|x| + |S|·x². The other two plots use c, the same sum at G =
// 10^(xDb/20) divided by G, which is |D|/G + |R| + |S|·G. A row therefore gives lin for x and c
// for xDb, and the two inputs need not describe the same point.
void tst_ReflectionAccuracy::tableCurves_data()
{
    QTest::addColumn<BandColumns>("residual");
    QTest::addColumn<int>("band");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("lin");
    QTest::addColumn<double>("xDb");
    QTest::addColumn<double>("c");

    // At 0 dB, G = 1: c = S + D + R.
    QTest::newRow("x 0 gives D, 0 dB sums") << table(0.01, 0.02, 0.03) << 0 << 0.0 << 0.01 << 0.0 << 0.06;
    // The middle term is 0.03·0.5 = 0.015 and the last is 0.02·0.25 = 0.005. A signed x would
    // subtract the first of them.
    QTest::newRow("negative x uses |x| and x²") << table(0.01, 0.02, 0.03) << 0 << -0.5 << 0.01 + 0.015 + 0.005
                                                << 0.0 << 0.06;
    QTest::newRow("negative table values count by magnitude")
        << table(-0.01, -0.02, -0.03) << 0 << -0.5 << 0.01 + 0.015 + 0.005 << 0.0 << 0.06;
    // G = 0.1: column 1 multiplies G², column 4 |G|.
    QTest::newRow("column 1 pairs with the square") << table(0.0, 0.5, 0.0) << 0 << 0.1 << 0.005 << -20.0 << 0.05;
    // 0.5·0.1 = 0.05 on the linear plot, and 0.05 / 0.1 = 0.5 for c. With the two columns swapped,
    // this row and the one before it would exchange their results.
    QTest::newRow("column 4 pairs with the magnitude") << table(0.0, 0.0, 0.5) << 0 << 0.1 << 0.05 << -20.0 << 0.5;
    QTest::newRow("degree 1.0 where c is 0") << table(0.0, 0.0, 0.0) << 0 << 1.0 << 0.0 << -10.0 << 0.0;
    // Row 2 holds D, S, R = 2.01, 2.02, 2.03.
    QTest::newRow("band past the last row reads the last row")
        << table(0.01, 0.02, 0.03, 3) << 7 << 0.0 << 2.01 << 0.0 << 6.06;
    QTest::newRow("band in the table reads its row") << table(0.01, 0.02, 0.03, 3) << 1 << 0.0 << 1.01 << 0.0 << 3.06;
    // The residual-term form of reflection uncertainty, by hand: at |Γ| = 0.5,
    // ΔΓ = D + T·|Γ| + S·|Γ|² = 0.01 + 0.02·0.5 + 0.03·0.25 = 0.0275, relative 0.055.
    QTest::newRow("residual-term form at |G| 0.5")
        << table(0.01, 0.03, 0.02) << 0 << 0.5 << 0.0275 << 20.0 * std::log10(0.5) << 0.055;
}

void tst_ReflectionAccuracy::tableCurves()
{
    QFETCH(BandColumns, residual);
    QFETCH(int, band);
    QFETCH(double, x);
    QFETCH(double, lin);
    QFETCH(double, xDb);
    QFETCH(double, c);

    // Axes of a single sample keep each expected curve to one number. The dB and degree plots
    // share the logarithmic axis.
    Fixture f(info(residual), band, {x}, {xDb});
    COMPARE_VECTORS(axisOf(f.linPlot), QVector<double>{x}, 0.0);
    COMPARE_VECTORS(axisOf(f.dbPlot), QVector<double>{xDb}, 0.0);
    COMPARE_VECTORS(axisOf(f.degPlot), QVector<double>{xDb}, 0.0);
    COMPARE_VECTORS(lowLine(f.linPlot), QVector<double>{lin}, 1e-12);
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>{db(c)}, 1e-12);
    COMPARE_VECTORS(lowLine(f.degPlot), QVector<double>{deg(c)}, 1e-12);
}

void tst_ReflectionAccuracy::goldenCurves_data()
{
    QTest::addColumn<QJsonObject>("g");
    const QJsonArray cases = goldenCases("reflection");
    QVERIFY(!cases.isEmpty());
    for (int i = 0; i < cases.size(); ++i)
        QTest::addRow("set %d", i) << cases.at(i).toObject();
}

// numpy's table, limit and point curves of random coefficient sets.
void tst_ReflectionAccuracy::goldenCurves()
{
    QFETCH(QJsonObject, g);
    const BandColumns residual = BandColumns::fromList(BlockFixtures::flatRows(g.value("rows")));
    Fixture f(info(residual), g.value("band").toInt(), json(g.value("lin_axis")), json(g.value("log_axis")));
    const QJsonObject table = g.value("table").toObject();
    // The table curves have to be compared before updateMaxSumm(), which overwrites the low line
    // with the limit curve.
    COMPARE_VECTORS(lowLine(f.linPlot), json(table.value("lin")), 1e-12);
    COMPARE_VECTORS(lowLine(f.dbPlot), json(table.value("db")), 1e-12);
    COMPARE_VECTORS(lowLine(f.degPlot), json(table.value("deg")), 1e-12);

    // Points come before limits in the argument list. The points end up in series 1, the port's
    // own, and the limits in the low line.
    f.block.updateMaxSumm(true, 1, records(g.value("points")), records(g.value("limits")));
    const QJsonObject limit = g.value("limit").toObject();
    const QJsonObject point = g.value("point").toObject();
    COMPARE_VECTORS(lowLine(f.linPlot), json(limit.value("lin")), 1e-12);
    COMPARE_VECTORS(lowLine(f.dbPlot), json(limit.value("db")), 1e-12);
    COMPARE_VECTORS(lowLine(f.degPlot), json(limit.value("deg")), 1e-12);
    COMPARE_VECTORS(series(f.linPlot, 1), json(point.value("lin")), 1e-12);
    COMPARE_VECTORS(series(f.dbPlot, 1), json(point.value("db")), 1e-12);
    COMPARE_VECTORS(series(f.degPlot, 1), json(point.value("deg")), 1e-12);
    // The result of port 1 must not fill the series of port 0 or mark that port as held.
    for (const auto& plot : f.plots())
        QCOMPARE(BlockFixtures::filledSeries(plot), QList<int>{1});
    QVERIFY(f.block.isHeld(1));
    QVERIFY(!f.block.isHeld(0));
}

// The same record gives different curves as limit and as point. Both turn ed and es into linear
// factors d and s, but er becomes |1 - 10^(er/20)| for a limit and plain 10^(er/20) for a point.
void tst_ReflectionAccuracy::resultCoefficients_data()
{
    QTest::addColumn<Points>("limits");
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("lowLin");
    QTest::addColumn<double>("seriesLin");

    // Linear curves at x = 0.5: d + r·0.5 + s·0.25. The record of band 1 counts.
    const PointSOLT1<double> other = record(0.0, 0.0, 0.0);
    // Minus infinity dB removes d and s, leaving r alone. For the limit r = |1 - 1| = 0, so the
    // curve is 0; for the point r = 1, so it is 1·0.5 = 0.5.
    QTest::newRow("er 0 dB: rL 0, rP 1") << Points{other, record(-kInf, -kInf, 0.0)}
                                         << Points{other, record(-kInf, -kInf, 0.0)} << 0.0 << 0.5;
    // ed -20 dB: d 0.1; es -6.0206 dB: s 0.5; er 6.0206 dB: rL |1 - 2| = 1, rP 2.
    const double halfDb = 20.0 * std::log10(0.5);
    // The limit adds up to 0.1 + 0.125 + 0.5 = 0.725 and the point to 0.1 + 0.125 + 1.0 = 1.225.
    QTest::newRow("ed with x 0, es with the square, er with x")
        << Points{other, record(-20.0, halfDb, -halfDb)} << Points{other, record(-20.0, halfDb, -halfDb)}
        << 0.1 + 0.5 * 0.25 + 1.0 * 0.5 << 0.1 + 0.5 * 0.25 + 2.0 * 0.5;
}

void tst_ReflectionAccuracy::resultCoefficients()
{
    QFETCH(Points, limits);
    QFETCH(Points, points);
    QFETCH(double, lowLin);
    QFETCH(double, seriesLin);

    // Band 1 is past the single table row, which the table tolerates by reading its last row.
    // Records are indexed by band without such a fallback, hence two of them in each list.
    Fixture f(info(table(0.01, 0.02, 0.03)), 1);
    f.block.updateMaxSumm(true, 0, points, limits);
    COMPARE_VECTORS(lowLine(f.linPlot), QVector<double>{lowLin}, 1e-12);
    COMPARE_VECTORS(series(f.linPlot, 0), QVector<double>{seriesLin}, 1e-12);
}

// A block without a linear plot must still draw a result on the other two, and do so without a
// warning.
void tst_ReflectionAccuracy::resultWithoutLinearViewer()
{
    ReflectionAccuracy block(info(table(0.01, 0.02, 0.03)), 0);
    QSharedPointer<VNAPlot> dbPlot = newPlot();
    QSharedPointer<VNAPlot> degPlot = newPlot();
    block.setDbPlot(dbPlot);
    block.setDegPlot(degPlot);
    block.setLogScale(axis({0.0}));

    // Capturing starts after the setup, so just the messages of updateMaxSumm() count.
    LogCapture log;
    block.updateMaxSumm(true, 0, {record(-20, -20, -20)}, {record(-20, -20, 0.0)});
    QVERIFY(log.messages(QtWarningMsg).isEmpty());
    // c = 0.1 + 0.1 + 0.1 for the point, 0.1 + 0.1 + 0 for the limit.
    COMPARE_VECTORS(series(dbPlot, 0), QVector<double>{db(0.3)}, 1e-12);
    COMPARE_VECTORS(lowLine(dbPlot), QVector<double>{db(0.2)}, 1e-12);
    COMPARE_VECTORS(series(degPlot, 0), QVector<double>{deg(0.3)}, 1e-12);
    QVERIFY(block.isHeld(0));
}

// Setting an axis before the plots are attached warns but keeps the axis. A result update in the
// same state stays silent.
void tst_ReflectionAccuracy::scalesWithoutViewersWarn()
{
    ReflectionAccuracy block;
    LogCapture log;
    block.setLinScale(axis({0.1, 0.2}));
    block.setLogScale(axis({-10.0}));
    QCOMPARE(log.messages(QtWarningMsg).filter("NULL"),
             QStringList({"ReflectionAccuracy::setLinScale(): linPlot is NULL",
                          "ReflectionAccuracy::setLogScale(): linPlot is NULL",
                          "ReflectionAccuracy::setLogScale(): degPlot is NULL"}));
    QCOMPARE(block.linScale.points, QVector<double>({0.1, 0.2}));
    QCOMPARE(block.logScale.points, QVector<double>({-10.0}));

    // The slot skips a plot without viewer silently.
    log.clear();
    // The table is assigned to the field directly, so that both the result and the return to the
    // table have data to work with.
    block.residual_parameters = table(0.01, 0.02, 0.03);
    block.updateMaxSumm(true, 0, {record(-20, -20, -20)}, {record(-20, -20, 0.0)});
    block.updateMaxSumm(false, 0, {}, {});
    QVERIFY(log.messages(QtWarningMsg).isEmpty());
}

void tst_ReflectionAccuracy::findFalseRestoresTheTable()
{
    Fixture f(info(table(0.01, 0.02, 0.03)), 0, {0.0, 0.5}, {-6.0, 0.0});
    // The table lines are saved before any result replaces them, to compare against after port 0
    // is released.
    QList<QVector<double>> tableLines;
    for (const auto& plot : f.plots())
        tableLines << lowLine(plot);

    // The limits differ clearly from the table: er = 0.1 dB gives |1 - 10^0.005|, about 0.0116,
    // where the table has 0.03.
    f.block.updateMaxSumm(true, 0, {record(-30, -30, -30)}, {record(-40, -40, 0.1)});
    f.block.updateMaxSumm(true, 1, {record(-35, -35, -35)}, {record(-40, -40, 0.1)});
    // Releasing one port brings back the table line on all three plots even though port 1 still
    // holds a result. The tolerance of 0.0 below asks for exactly the earlier values.
    f.block.updateMaxSumm(false, 0, {}, {});
    for (int i = 0; i < 3; ++i) {
        const QSharedPointer<VNAPlot> plot = f.plots().at(i);
        QCOMPARE(BlockFixtures::filledSeries(plot), QList<int>{1});
        COMPARE_VECTORS(lowLine(plot), tableLines.at(i), 0.0);
        QCOMPARE(axisOf(plot).size(), 2);
    }
    QVERIFY(!f.block.isHeld(0));
    QVERIFY(f.block.isHeld(1));
}

void tst_ReflectionAccuracy::updateBaseInfoKeepsPortsWithResults()
{
    Fixture f(info(table(0.01, 0.02, 0.03)));
    f.block.updateMaxSumm(true, 0, {record(-30, -30, -30)}, {record(-40, -40, 0.1)});
    // Releasing port 1, which never had a result, puts the table back on the low line while port 0
    // stays held. This is the mixed state the update below has to handle.
    f.block.updateMaxSumm(false, 1, {}, {});
    QList<QVector<double>> port0;
    for (const auto& plot : f.plots())
        port0 << series(plot, 0);

    // A new table: port 1, without a result, shows it; port 0 keeps its curve.
    Fixture expected(info(table(0.02, 0.04, 0.06)));
    f.block.updateBaseInfo(info(table(0.02, 0.04, 0.06)));
    for (int i = 0; i < 3; ++i) {
        const QSharedPointer<VNAPlot> plot = f.plots().at(i);
        QCOMPARE(BlockFixtures::filledSeries(plot), QList<int>{0});
        COMPARE_VECTORS(series(plot, 0), port0.at(i), 0.0);
        COMPARE_VECTORS(lowLine(plot), lowLine(expected.plots().at(i)), 0.0);
    }

    // Every port with a result: nothing is drawn.
    f.block.updateMaxSumm(true, 1, {record(-35, -35, -35)}, {record(-45, -45, 0.2)});
    // Taken after the second result, because that result redraws the low line with its own limits.
    const QVector<double> line = lowLine(f.linPlot);
    f.block.updateBaseInfo(info(table(0.5, 0.5, 0.5)));
    COMPARE_VECTORS(lowLine(f.linPlot), line, 0.0);
    QCOMPARE(BlockFixtures::filledSeries(f.linPlot), QList<int>({0, 1}));
    // The new table is stored even though no curve shows it.
    QCOMPARE(f.block.residual_parameters.column0At(0), 0.5);
}

void tst_ReflectionAccuracy::degenerateValuesArePublished()
{
    // At 0 dB: c = 0.25 + 0.25 + 0.5 = 1 gives +kInf dB; c = 1.5 gives NaN.
    Fixture f(info(table(0.25, 0.25, 0.5)), 0, {1.0}, {0.0});
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>{kInf}, 0.0);
    COMPARE_VECTORS(lowLine(f.degPlot), QVector<double>{90.0 + 1.0}, 1e-12);
    // Each value is 0.5, so c = 1.5 lies outside the domain of the logarithm and the arcsine. The
    // linear curve uses neither and stays finite at 1.5.
    f.block.updateMaxSumm(true, 0, {record(20 * std::log10(0.5), 20 * std::log10(0.5), 20 * std::log10(0.5))},
                          {record(-20, -20, 0.0)});
    COMPARE_VECTORS(series(f.dbPlot, 0), QVector<double>{kNaN}, 0.0);
    COMPARE_VECTORS(series(f.degPlot, 0), QVector<double>{kNaN}, 0.0);
    COMPARE_VECTORS(series(f.linPlot, 0), QVector<double>{1.5}, 1e-12);

    // An empty axis gives empty lists.
    f.block.setLinScale(AxisScale());
    f.block.setLogScale(AxisScale());
    f.block.updateMaxSumm(true, 0, {record(-20, -20, -20)}, {record(-20, -20, 0.0)});
    for (const auto& plot : f.plots()) {
        QVERIFY(axisOf(plot).isEmpty());
        QVERIFY(lowLine(plot).isEmpty());
        QVERIFY(series(plot, 0).isEmpty());
    }
}

void tst_ReflectionAccuracy::emptyTableGivesNotNumbers()
{
    // Capturing has to start before the Fixture, whose constructor already does the drawing that
    // warns.
    LogCapture log;
    Fixture f(info(BandColumns()), 0, {0.0, 0.5}, {0.0});
    // Every axis sample still gets a value, so the line is as long as its axis: two NaN on the
    // linear plot, one on each of the others.
    for (const auto& plot : f.plots())
        COMPARE_VECTORS(lowLine(plot), QVector<double>(axisOf(plot).size(), kNaN), 0.0);
    // One warning per drawing: the linear scale, then the two log plots together.
    QCOMPARE(log.messages(QtWarningMsg).filter("no residual parameters").size(), 2);
}

// Band 2 needs at least three records in both lists. If either is too short, the call must change
// neither the plots nor the held state of the port.
void tst_ReflectionAccuracy::shortRecordsAreRefused()
{
    Fixture f(info(table(0.01, 0.02, 0.03, 3)), 2);
    f.block.updateMaxSumm(true, 0, {record(-30, -30, -30), record(-30, -30, -30), record(-30, -30, -30)},
                          {record(-40, -40, 0.1), record(-40, -40, 0.1), record(-40, -40, 0.1)});
    // The snapshot is taken after a valid result, so a refused call that cleared or redrew
    // anything would show up as a difference.
    QList<QVariantMap> before;
    for (const auto& plot : f.plots())
        before << plot->Get();

    LogCapture log;
    // First the points are too short, then the limits are empty. Port 0 already holds a result and
    // must keep it; port 1 has none and must not become held.
    f.block.updateMaxSumm(true, 0, {record(-1, -1, -1)}, {record(-1, -1, 1), record(-1, -1, 1), record(-1, -1, 1)});
    f.block.updateMaxSumm(true, 1, {record(-1, -1, -1), record(-1, -1, -1), record(-1, -1, -1)}, {});
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList({"ReflectionAccuracy::updateMaxSumm(): port 0: 1 points and 3 limits hold no record of band 2; "
                          "nothing drawn",
                          "ReflectionAccuracy::updateMaxSumm(): port 1: 3 points and 0 limits hold no record of band 2; "
                          "nothing drawn"}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.plots().at(i)->Get(), before.at(i));
    QVERIFY(f.block.isHeld(0));
    QVERIFY(!f.block.isHeld(1));
}

void tst_ReflectionAccuracy::releasesItsAdaptors()
{
    auto block = std::make_unique<ReflectionAccuracy>();
    QSharedPointer<VNAPlot> plot = newPlot();
    QWeakPointer<VNAPlot> watched = plot;
    // One plot serves all three roles, so the block may hold several references to it and has to
    // give up every one.
    block->setLinPlot(plot);
    block->setDbPlot(plot);
    block->setDegPlot(plot);
    block.reset();
    // The test's own pointer keeps the plot alive after the block is gone. Once that is reset too,
    // the weak pointer turns null only if the block left no reference behind.
    QVERIFY(!watched.isNull());
    plot.reset();
    QVERIFY(watched.isNull());
}

QTEST_APPLESS_MAIN(tst_ReflectionAccuracy)
#include "tst_ReflectionAccuracy.moc"
