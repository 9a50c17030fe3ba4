/*
 * Checks the error curves that TransmissionAccuracy2 draws over a level axis, in dB and in
 * degrees, against closed formulas and numpy results. Each level yields a term c, which db() and
 * deg() turn into the expected values. In table mode (updateMaxEt with false) c is the column 5
 * noise over the linear level plus column 3; in result mode tracking terms from EtLim and EtData
 * replace column 3 for the limit line and the port's curve. The fixture sets the axis last, which
 * draws the tables. The block keeps each port's result, so a later noise floor change redraws from
 * it.
 */
#include "AccuracyFixtures.h"
#include "LogCapture.h"
#include "ReflectionAccuracyPlotData.h"
#include "ResultRows.h"
#include "TransmissionAccuracy2.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace AccuracyFixtures;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
// Several expected curves are NaN, so these tests rely on COMPARE_VECTORS to match NaN with NaN,
// which == never does.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows over (0, 1000] MHz; the grid 100, 200, 300 and one "ET" band from 0.
struct Setup
{
    double k = -0.5;     // column 3
    double e = 1.0;      // column 5
    double phase = 2.0;  // column 9
    double power = 10.0; // dBm
    // Enters the noise as a square root: 100 makes it ten times wider.
    double ifbw = 1.0;
    // Forward noise floor, used for the curves of even ports; s12 serves the odd ones. Neither
    // affects the table curve or the limit line, whose noise comes from column 5.
    double s21 = 0.0;
    double s12 = 0.0;
    // When false, no S12 table is set at all, and the curve of an odd port becomes NaN.
    bool reverse = true;
};

// Builds one residual row over the whole range. The expected values use columns 3, 5 and 9 only,
// so reading column 0, 1 or 4 by mistake would bring in a 9 and change the result.
BaseInfo info(const Setup& s, int ports = 2)
{
    BaseInfo i;
    i.vector_frequency = {100.0, 200.0, 300.0};
    i.count_points = 3;
    i.count_ports = ports;
    i.residual_parameters =
        BandColumns::fromList(residualRow(0.0, 1000.0, {{0, 9}, {1, 9}, {3, s.k}, {4, 9}, {5, s.e}, {9, s.phase}}));
    return i;
}

struct Fixture
{
    explicit Fixture(const Setup& s, const QVector<double>& levels = {0.0}, int ports = 2)
        : block(nullptr)
    {
        block.updateBaseInfo(info(s, ports));
        block.setBands(bandList({{0.0, 1000.0}}));
        block.setCalibrationPower(bandTable({0.0, 1000.0, s.power}));
        // A plain field, so changing it redraws nothing; it has to be set before setLogScale()
        // draws the tables.
        block.ifbw = s.ifbw;
        block.setDbPlot(dbPlot);
        block.setDegPlot(degPlot);
        block.setNoiseFloorS21(bandTable({0.0, 1000.0, s.s21}));
        if (s.reverse)
            block.setNoiseFloorS12(bandTable({0.0, 1000.0, s.s12}));
        block.setLogScale(axis(levels));
    }

    QList<QSharedPointer<VNAPlot>> plots() const { return {dbPlot, degPlot}; }

    // The plots are declared before the block, so they exist when the constructor body attaches
    // them and are released after the block is destroyed.
    QSharedPointer<VNAPlot> dbPlot = newPlot();
    QSharedPointer<VNAPlot> degPlot = newPlot();
    TransmissionAccuracy2 block;
};

// Error in dB for a term c: 0.5 gives about 6.02, and -0.4 about -2.92. At c = 1 the logarithm of
// 0 makes it +infinity, and above 1 it is NaN.
double db(double c)
{
    return -20.0 * std::log10(1.0 - c);
}

// Error in degrees: the arcsine of c plus the phase term, so 0.5 with phase 2 gives 32. Outside -1
// to 1 the arcsine is NaN.
double deg(double c, double phase)
{
    return std::asin(c) * 180.0 / M_PI + phase;
}

} // namespace

// Needed to pass Setup through addColumn and QFETCH. It must stand at global scope, after the
// struct is complete and before its first use in a test column.
Q_DECLARE_METATYPE(Setup)

class tst_TransmissionAccuracy2 : public QObject
{
    Q_OBJECT

private slots:
    void constructed();
    void tableCurves_data();
    void tableCurves();
    void resultCurves_data();
    void resultCurves();
    void tableLookupFrequency_data();
    void tableLookupFrequency();
    void goldenCurves_data();
    void goldenCurves();
    void informationDump();
    void scaleWithoutViewersWarns();
    void noiseFloorBeforeResultsRedrawsTables();
    void noiseFloorRedrawsEachPortFromItsOwnResult();
    void degenerateValuesArePublished();
    void missingBandOrGridGivesNotNumbers();
    void shortVectorsAreRefused();
};

void tst_TransmissionAccuracy2::constructed()
{
    QObject parent;
    // Owned by parent, which deletes it when the test function ends.
    auto* block = new TransmissionAccuracy2(&parent);
    QCOMPARE(block->parent(), &parent);
    QCOMPARE(block->ifbw, 1.0);
    QCOMPARE(block->band, 0);
    QVERIFY(!block->dbPlot->isAttached());
    QVERIFY(!block->degPlot->isAttached());
    TransmissionAccuracy2 other(info(Setup()), 3);
    QCOMPARE(other.band, 3);
    QCOMPARE(other.vector_frequency.size(), 3);
}

void tst_TransmissionAccuracy2::tableCurves_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("c");

    // E 1, PW 10, ifbw 1: N = 1, so at 0 dB c = 1 + K.
    Setup s;
    // c is N/X + K with X = 10^(level/20), here 1/1 - 0.5 = 0.5, so 6.02 dB and 32 degrees are
    // expected.
    QTest::newRow("E 1, PW 10, ifbw 1: c = 1 + K") << s << 0.0 << 0.5;
    // X = 10 at 20 dB: c = 1/10 + K.
    QTest::newRow("noise over the level") << s << 20.0 << 0.1 - 0.5;
    s.k = -1.0;
    QTest::newRow("c 0: the degree value is the phase term") << s << 0.0 << 0.0;
    // The same s is edited from row to row, so K has to go back to -0.5 before the following rows.
    s.k = -0.5;
    s.ifbw = 100.0;
    // N becomes 10 and 40 dB is X = 100, so the noise part is 10/100.
    QTest::newRow("ifbw 100 widens the noise tenfold") << s << 40.0 << 0.1 - 0.5;
    s.ifbw = 1.0;
    s.e = 0.1;
    s.power = -10.0;
    // 20·log10(0.1) + 10 + 10 = 0 dB: N = 1 again.
    QTest::newRow("E in dB against the power") << s << 0.0 << 0.5;
}

void tst_TransmissionAccuracy2::tableCurves()
{
    QFETCH(Setup, setup);
    QFETCH(double, level);
    QFETCH(double, c);

    // No updateMaxEt() is called: the table curves must already be there from the fixture's
    // setLogScale().
    Fixture f(setup, {level});
    COMPARE_VECTORS(axisOf(f.dbPlot), QVector<double>{level}, 0.0);
    COMPARE_VECTORS(axisOf(f.degPlot), QVector<double>{level}, 0.0);
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>{db(c)}, 1e-12);
    COMPARE_VECTORS(lowLine(f.degPlot), QVector<double>{deg(c, setup.phase)}, 1e-12);
}

void tst_TransmissionAccuracy2::resultCurves_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("port");
    QTest::addColumn<double>("etData");
    QTest::addColumn<double>("etLim");
    QTest::addColumn<double>("limitC");
    QTest::addColumn<double>("pointC");

    // About 0.4988.
    const double tracking6 = 1.0 - std::pow(10.0, -6.0 / 20.0);
    Setup s;
    // The two floors differ, so a port that takes the wrong direction shows: -20 gives a noise of
    // 0.1, 0 gives 1.
    s.s21 = -20.0;
    s.s12 = 0.0;
    // The limit noise is N = 1; the point noise 10^((floor + 10 - 10) / 20).
    QTest::newRow("EtLim 0: pure noise limit, EtData 0: pure noise point") << s << 0 << 0.0 << 0.0 << 1.0 << 0.1;
    QTest::newRow("port 1 takes the reverse floor") << s << 1 << 0.0 << 0.0 << 1.0 << 1.0;
    QTest::newRow("port 3 takes the reverse floor") << s << 3 << 0.0 << 0.0 << 1.0 << 1.0;
    // The limit c is about 1.4988, so both limit values are expected as NaN, while the point c of
    // about 0.5988 stays a number.
    QTest::newRow("tracking from dB") << s << 0 << 6.0 << 6.0 << 1.0 + tracking6 << 0.1 + tracking6;
    // 1 - 10^(6/20) is about -0.9953, so the point c is about -0.8953 and its dB error is
    // negative.
    QTest::newRow("negative EtData gives a negative term")
        << s << 0 << -6.0 << 6.0 << 1.0 + tracking6 << 0.1 + 1.0 - std::pow(10.0, 6.0 / 20.0);
    s.reverse = false;
    // Only the port's curve loses its noise floor; the limit line needs none and keeps c = 1.
    QTest::newRow("no reverse table: port 1 is not a number") << s << 1 << 0.0 << 0.0 << 1.0 << kNaN;
}

void tst_TransmissionAccuracy2::resultCurves()
{
    QFETCH(Setup, setup);
    QFETCH(int, port);
    QFETCH(double, etData);
    QFETCH(double, etLim);
    QFETCH(double, limitC);
    QFETCH(double, pointC);

    // At 0 dB (X = 1) c is the noise term plus the tracking term.
    Fixture f(setup, {0.0}, 4);
    // One entry per vector is enough because the block's band is 0. 500 is not a grid point: in
    // result mode the frequency comes from the vector itself.
    f.block.updateMaxEt(true, port, {500.0}, {etData}, {etLim});
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>{db(limitC)}, 1e-12);
    COMPARE_VECTORS(lowLine(f.degPlot), QVector<double>{deg(limitC, setup.phase)}, 1e-12);
    COMPARE_VECTORS(series(f.dbPlot, port), QVector<double>{db(pointC)}, 1e-12);
    COMPARE_VECTORS(series(f.degPlot, port), QVector<double>{deg(pointC, setup.phase)}, 1e-12);
    // The block has four ports, but only the updated one may have a series.
    for (const QSharedPointer<VNAPlot>& plot : f.plots())
        QCOMPARE(BlockFixtures::filledSeries(plot), QList<int>{port});
    QVERIFY(f.block.isHeld(port));
    QCOMPARE(f.block.freqPoints.value(port), QVector<double>{500.0});
}

void tst_TransmissionAccuracy2::tableLookupFrequency_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<bool>("result");
    QTest::addColumn<double>("c");

    // Grid 100, 200, 300; "ET" bands [100, 250] and [250, 400]; rows (0, 150], (150, 250],
    // (250, 400] with E = K = 0.1, 0.2, 0.3. PW 10 and ifbw 1 make N = E. Table mode reads
    // the first grid point strictly above the band's start (c = E + K), result mode
    // freq_points[band], 120 or 260 (c = E with EtLim 0).
    QTest::newRow("table, band 0: at 200, not at its start 100") << 0 << false << 0.4;
    QTest::newRow("table, band 1: at 300") << 1 << false << 0.6;
    // 120 falls in the row (0, 150], so c is E = 0.1; if K were added as in table mode it would be
    // 0.2.
    QTest::newRow("result, band 0: at 120") << 0 << true << 0.1;
    QTest::newRow("result, band 1: at 260") << 1 << true << 0.3;
}

void tst_TransmissionAccuracy2::tableLookupFrequency()
{
    QFETCH(int, band);
    QFETCH(bool, result);
    QFETCH(double, c);

    BaseInfo i = info(Setup());
    QVariantList rows;
    rows << residualRow(0.0, 150.0, {{3, 0.1}, {5, 0.1}}) << residualRow(150.0, 250.0, {{3, 0.2}, {5, 0.2}})
         << residualRow(250.0, 400.0, {{3, 0.3}, {5, 0.3}});
    i.residual_parameters = BandColumns::fromList(rows);
    TransmissionAccuracy2 block(i, band);
    QSharedPointer<VNAPlot> plot = newPlot();
    block.setDbPlot(plot);
    block.setBands(bandList({{100.0, 250.0}, {250.0, 400.0}}));
    block.setCalibrationPower(bandTable({0.0, 1000.0, 10.0}));
    block.setNoiseFloorS21(bandTable({0.0, 1000.0, 0.0}));
    // Assigned directly and not through setLogScale(), so the curve checked below can only come
    // from updateMaxEt(), and the absent degree plot causes no warning.
    block.logScale = axis({0.0});
    // The vectors hold one entry per band, and the band index picks one. In table mode they may be
    // empty.
    if (result)
        block.updateMaxEt(true, 0, {120.0, 260.0}, {0.0, 0.0}, {0.0, 0.0});
    else
        block.updateMaxEt(false, 0, {}, {}, {});
    COMPARE_VECTORS(lowLine(plot), QVector<double>{db(c)}, 1e-12);
}

void tst_TransmissionAccuracy2::goldenCurves_data()
{
    QTest::addColumn<QJsonObject>("g");
    const QJsonArray cases = goldenCases("transmission");
    // Without this check an empty case list would leave goldenCurves() with nothing to compare.
    QVERIFY(!cases.isEmpty());
    for (int i = 0; i < cases.size(); ++i)
        QTest::addRow("set %d", i) << cases.at(i).toObject();
}

// numpy's table, limit and point curves of random coefficient sets.
void tst_TransmissionAccuracy2::goldenCurves()
{
    QFETCH(QJsonObject, g);
    BaseInfo i;
    i.vector_frequency = json(g.value("grid"));
    i.count_points = i.vector_frequency.size();
    i.count_ports = 2;
    i.residual_parameters = BandColumns::fromList(BlockFixtures::flatRows(g.value("residual")));

    TransmissionAccuracy2 block(nullptr);
    QSharedPointer<VNAPlot> dbPlot = newPlot();
    QSharedPointer<VNAPlot> degPlot = newPlot();
    // Unlike in Fixture, the band index is set before the "ET" bands and the axis before the noise
    // floors. The floor setters redraw the tables, so the checks below see the final inputs.
    block.setBandIndex(g.value("band").toInt());
    block.updateBaseInfo(i);
    block.setDbPlot(dbPlot);
    block.setDegPlot(degPlot);
    block.setBands(BlockFixtures::bandsFrom(g.value("et_bands")));
    block.setCalibrationPower(BandTable::fromList(BlockFixtures::flatRows(g.value("power"))));
    block.ifbw = g.value("ifbw").toDouble();
    block.setLogScale(axis(json(g.value("axis"))));
    block.setNoiseFloorS21(BandTable::fromList(BlockFixtures::flatRows(g.value("s21"))));
    block.setNoiseFloorS12(BandTable::fromList(BlockFixtures::flatRows(g.value("s12"))));

    const QJsonObject table = g.value("table").toObject();
    // No port holds a result yet, so the low lines are still the table curves.
    COMPARE_VECTORS(lowLine(dbPlot), json(table.value("db")), 1e-12);
    COMPARE_VECTORS(lowLine(degPlot), json(table.value("deg")), 1e-12);

    const QVector<double> freqPoints = json(g.value("freq_points"));
    const QVector<double> points = json(g.value("points"));
    const QVector<double> limits = json(g.value("limits"));
    const QJsonObject limit = g.value("limit").toObject();
    const QJsonArray point = g.value("point").toArray();
    // The limit curve is the same for both ports, as its noise does not depend on the direction.
    // The point curves are listed per port: port 0 uses the S21 floor, port 1 the S12 floor.
    for (int port = 0; port < 2; ++port) {
        block.updateMaxEt(true, port, freqPoints, points, limits);
        COMPARE_VECTORS(lowLine(dbPlot), json(limit.value("db")), 1e-12);
        COMPARE_VECTORS(lowLine(degPlot), json(limit.value("deg")), 1e-12);
        COMPARE_VECTORS(series(dbPlot, port), json(point.at(port).toObject().value("db")), 1e-12);
        COMPARE_VECTORS(series(degPlot, port), json(point.at(port).toObject().value("deg")), 1e-12);
    }
}

void tst_TransmissionAccuracy2::informationDump()
{
    Setup s;
    s.s12 = -3.5;
    s.phase = 0.25;
    Fixture f(s);
    f.block.setBandIndex(1);
    f.block.setBands(bandList({{0.0, 500.0}, {500.0, 1000.0}}));

    LogCapture log;
    f.block.updateMaxEt(true, 1, {150.0, 750.0}, {0.5, -0.125}, {1.0, 2.5});
    // Band 1 selects the second entry of each vector: 750, -0.125 and 2.5. Port 1 is odd, so ExNF
    // shows the reverse floor -3.5 and not the forward 0.
    QCOMPARE(log.messages(QtInfoMsg),
             QStringList({"------------------------ TransmissionAccuracy2 -----------------------------------",
                          "PORT:             1", "max_freq_points:  750", "numBand:          1",
                          "EtData:           -0.125", "EtLim:            2.5", "ph:               0.25",
                          "ExNF:             -3.5", "ExLim:            1", "PW:               10"}));

    log.clear();
    f.block.updateMaxEt(false, 1, {}, {}, {});
    QVERIFY(log.messages(QtInfoMsg).isEmpty());
}

void tst_TransmissionAccuracy2::scaleWithoutViewersWarns()
{
    TransmissionAccuracy2 block(info(Setup()), 0);
    block.setBands(bandList({{0.0, 1000.0}}));
    LogCapture log;
    // Each missing viewer gives its own warning, the dB one first, and the texts are compared
    // literally. The scale is kept all the same.
    block.setLogScale(axis({-10.0, 0.0}));
    QCOMPARE(log.messages(QtWarningMsg), QStringList({"TransmissionAccuracy::setLogScale(): linPlot is NULL",
                                                      "TransmissionAccuracy::setLogScale(): degPlot is NULL"}));
    QCOMPARE(block.logScale.points, QVector<double>({-10.0, 0.0}));

    // The slot skips them silently.
    log.clear();
    block.updateMaxEt(true, 0, {100.0}, {0.1}, {0.2});
    block.updateMaxEt(false, 0, {}, {}, {});
    QVERIFY(log.messages(QtWarningMsg).isEmpty());
}

void tst_TransmissionAccuracy2::noiseFloorBeforeResultsRedrawsTables()
{
    Setup s;
    Fixture f(s, {0.0, 20.0}, 3);
    // Series left from elsewhere on the plots: every port's is cleared.
    for (const QSharedPointer<VNAPlot>& plot : f.plots()) {
        // Made-up series and an emptied low line make a redraw visible: if the setter drew
        // nothing, they would stay as they are.
        for (int port = 0; port < 3; ++port)
            plot->setData(port, {1.0, 2.0});
        plot->setLimit("low", {});
    }
    f.block.setNoiseFloorS21(bandTable({0.0, 1000.0, -50.0}));
    for (const QSharedPointer<VNAPlot>& plot : f.plots())
        QVERIFY(BlockFixtures::filledSeries(plot).isEmpty());
    // The new floor of -50 does not enter the table: c is 1 - 0.5 = 0.5 at 0 dB and 1/10 - 0.5 =
    // -0.4 at 20 dB.
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>({db(0.5), db(-0.4)}), 1e-12);
    COMPARE_VECTORS(lowLine(f.degPlot), QVector<double>({deg(0.5, s.phase), deg(-0.4, s.phase)}), 1e-12);
}

void tst_TransmissionAccuracy2::noiseFloorRedrawsEachPortFromItsOwnResult()
{
    Setup s;
    Fixture f(s);
    // About 0.4988 for 6 dB; t3 below is about 0.2921.
    const double t6 = 1.0 - std::pow(10.0, -6.0 / 20.0);
    const double t3 = 1.0 - std::pow(10.0, -3.0 / 20.0);

    // Port 0 with a result, port 1 without: port 0 keeps its curve (with the new forward
    // floor), port 1 shows the table, drawn last.
    f.block.updateMaxEt(true, 0, {100.0}, {6.0}, {0.0});
    f.block.updateMaxEt(false, 1, {}, {}, {});
    // The floor goes from 0 to -20, so port 0's noise drops from 1 to 0.1 and its curve from NaN
    // (c about 1.4988) to a number.
    f.block.setNoiseFloorS21(bandTable({0.0, 1000.0, -20.0}));
    COMPARE_VECTORS(series(f.dbPlot, 0), QVector<double>{db(0.1 + t6)}, 1e-12);
    QVERIFY(series(f.dbPlot, 1).isEmpty());
    // Both ports share one low line, so port 1's table at c = 0.5 has replaced port 0's limit at c
    // = 1.
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>{db(0.5)}, 1e-12);

    // Both with results: each port from its own worst point and its own direction's floor.
    f.block.updateMaxEt(true, 1, {100.0}, {3.0}, {1.0});
    // The reverse floor of -40 gives port 1 a noise of 0.01 and leaves port 0 alone. The low line
    // tells which port was drawn last: port 0's limit has c = 1 and is +infinity dB, port 1's has
    // c of about 1.1087 and is NaN.
    f.block.setNoiseFloorS12(bandTable({0.0, 1000.0, -40.0}));
    COMPARE_VECTORS(series(f.dbPlot, 0), QVector<double>{db(0.1 + t6)}, 1e-12);
    COMPARE_VECTORS(series(f.dbPlot, 1), QVector<double>{db(0.01 + t3)}, 1e-12);
    COMPARE_VECTORS(series(f.degPlot, 1), QVector<double>{deg(0.01 + t3, s.phase)}, 1e-12);
    // Port 1's limit line (EtLim 1 dB) is the last drawn.
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>{db(1.0 + 1.0 - std::pow(10.0, -1.0 / 20.0))}, 1e-12);

    // resetHeld forgets both: the next change draws tables and clears the series.
    f.block.resetHeld();
    f.block.setNoiseFloorS21(bandTable({0.0, 1000.0, -30.0}));
    QVERIFY(BlockFixtures::filledSeries(f.dbPlot).isEmpty());
}

void tst_TransmissionAccuracy2::degenerateValuesArePublished()
{
    Setup s;
    s.k = 0.0;
    // N = 1 at 0 dB: c = 1, +inf dB, 90 degrees plus the phase term.
    Fixture f(s, {0.0});
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>{kInf}, 0.0);
    COMPARE_VECTORS(lowLine(f.degPlot), QVector<double>{90.0 + s.phase}, 1e-12);
    // c > 1: NaN in both.
    f.block.updateMaxEt(true, 0, {100.0}, {6.0}, {6.0});
    // 6 dB in both vectors brings the limit and the point to c of about 1.4988.
    COMPARE_VECTORS(lowLine(f.dbPlot), QVector<double>{kNaN}, 0.0);
    COMPARE_VECTORS(series(f.degPlot, 0), QVector<double>{kNaN}, 0.0);

    // E < 0: NaN; a frequency outside every residual row: NaN.
    s.e = -1.0;
    // A negative E has no logarithm, so every level becomes NaN, and the list still has one entry
    // per level.
    Fixture negative(s, {0.0, 10.0});
    COMPARE_VECTORS(lowLine(negative.dbPlot), QVector<double>(2, kNaN), 0.0);
    Fixture outside(Setup(), {0.0});
    // 5000 lies above the only residual row, so the lookup finds neither E nor the phase term.
    outside.block.updateMaxEt(true, 0, {5000.0}, {0.0}, {0.0});
    COMPARE_VECTORS(lowLine(outside.dbPlot), QVector<double>{kNaN}, 0.0);
    COMPARE_VECTORS(series(outside.degPlot, 0), QVector<double>{kNaN}, 0.0);

    // An empty axis gives empty lists.
    outside.block.setLogScale(AxisScale());
    // The port's series held a NaN from the call above; it must be replaced by an empty list, not
    // left standing.
    outside.block.updateMaxEt(true, 0, {100.0}, {0.0}, {0.0});
    for (const QSharedPointer<VNAPlot>& plot : outside.plots()) {
        QVERIFY(axisOf(plot).isEmpty());
        QVERIFY(lowLine(plot).isEmpty());
        QVERIFY(series(plot, 0).isEmpty());
    }
}

void tst_TransmissionAccuracy2::missingBandOrGridGivesNotNumbers()
{
    // The capture starts before the block exists, so warnings from the setters are seen too;
    // filter() then counts only the message in question.
    LogCapture log;
    // A scale before the "ET" list: the band has no start.
    TransmissionAccuracy2 block(info(Setup()), 0);
    QSharedPointer<VNAPlot> plot = newPlot();
    block.setDbPlot(plot);
    block.setCalibrationPower(bandTable({0.0, 1000.0, 10.0}));
    block.setLogScale(axis({0.0}));
    COMPARE_VECTORS(lowLine(plot), QVector<double>{kNaN}, 0.0);
    QCOMPARE(log.messages(QtWarningMsg).filter("band 0 is not among the 0 transmission bands").size(), 1);

    // A band past the list, a negative band.
    block.setBands(bandList({{0.0, 1000.0}}));
    // Index 1 is just past a list of one band and -1 lies before it. The log is cleared in each
    // pass, so the count of one holds for each index.
    for (int band : {1, -1}) {
        log.clear();
        block.setBandIndex(band);
        block.updateMaxEt(false, 0, {}, {}, {});
        COMPARE_VECTORS(lowLine(plot), QVector<double>{kNaN}, 0.0);
        QCOMPARE(log.messages(QtWarningMsg).filter("is not among the 1 transmission bands").size(), 1);
    }

    // No grid.
    log.clear();
    BaseInfo noGrid = info(Setup());
    noGrid.vector_frequency.clear();
    block.updateBaseInfo(noGrid);
    // The loop left the band at -1; without going back to 0 the NaN would come from the band and
    // not from the missing grid.
    block.setBandIndex(0);
    block.updateMaxEt(false, 0, {}, {}, {});
    COMPARE_VECTORS(lowLine(plot), QVector<double>{kNaN}, 0.0);
    QCOMPARE(log.messages(QtWarningMsg).filter("no frequency grid").size(), 1);

    // No residual parameters.
    log.clear();
    // A fresh info brings the grid back, so only the residual table is absent. Both modes look it
    // up, hence two warnings: one from the table call and one from the result call.
    BaseInfo noTable = info(Setup());
    noTable.residual_parameters = BandColumns();
    block.updateBaseInfo(noTable);
    block.updateMaxEt(false, 0, {}, {}, {});
    COMPARE_VECTORS(lowLine(plot), QVector<double>{kNaN}, 0.0);
    block.updateMaxEt(true, 0, {100.0}, {0.0}, {0.0});
    COMPARE_VECTORS(lowLine(plot), QVector<double>{kNaN}, 0.0);
    QCOMPARE(log.messages(QtWarningMsg).filter("no residual parameters").size(), 2);
}

void tst_TransmissionAccuracy2::shortVectorsAreRefused()
{
    // PW 30: noise 0.1, every value a number (NaN would never compare equal).
    Setup s;
    // 20·log10(1) + 10 - 30 = -20 dB, hence the 0.1.
    s.power = 30.0;
    Fixture f(s, {0.0, 10.0});
    f.block.setBandIndex(1);
    f.block.setBands(bandList({{0.0, 500.0}, {500.0, 1000.0}}));
    // Band 1 uses the second entries: at 0 dB the point c is 0.1 + 1 - 10^(-0.2/20), about 0.123,
    // and the limit c with 0.4 is about 0.145. This accepted result is the state that the refused
    // calls must leave alone.
    f.block.updateMaxEt(true, 0, {100.0, 600.0}, {0.1, 0.2}, {0.3, 0.4});
    const QVariantMap dbBefore = f.dbPlot->Get();
    const QVariantMap degBefore = f.degPlot->Get();

    LogCapture log;
    // Band 1 needs index 1 in all three vectors: this call lacks a second point, the next one a
    // second frequency.
    f.block.updateMaxEt(true, 0, {100.0, 600.0}, {0.1}, {0.3, 0.4});
    f.block.updateMaxEt(true, 1, {100.0}, {0.1, 0.2}, {0.3, 0.4});
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList({"TransmissionAccuracy2::updateMaxEt(): port 0: 2 frequencies, 1 points and 2 limits hold no "
                          "entry of band 1; nothing drawn",
                          "TransmissionAccuracy2::updateMaxEt(): port 1: 1 frequencies, 2 points and 2 limits hold no "
                          "entry of band 1; nothing drawn"}));
    // The refusal comes before the information dump, so nothing is printed for a port that is not
    // drawn.
    QVERIFY(log.messages(QtInfoMsg).isEmpty());
    QCOMPARE(f.dbPlot->Get(), dbBefore);
    QCOMPARE(f.degPlot->Get(), degBefore);
    // Port 0 stays held with its earlier result. Port 1 never had one, and a refused call must not
    // mark it as held, because a later floor change redraws held ports from their stored vectors.
    QVERIFY(f.block.isHeld(0));
    QVERIFY(!f.block.isHeld(1));
    QCOMPARE(f.block.points.value(0), QVector<double>({0.1, 0.2}));
    QVERIFY(!f.block.points.contains(1));
}

QTEST_APPLESS_MAIN(tst_TransmissionAccuracy2)
#include "tst_TransmissionAccuracy2.moc"
