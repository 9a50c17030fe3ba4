/*
 * Feeds HighLowReflectionTest with grids, limits, references and measurements, and compares its
 * blocks, viewers and result table with fixed values and golden rows. Input goes in through
 * setters such as setLoadShort() and setShort(); results are read through GetNewData() or directly
 * from high_reflections and low_reflection. Each test sets the grid before init(), which builds
 * the blocks. The small cases use kGrid, while the two that read accuracy_run_numpy.json go
 * through setUpLikeThePage(). Every test makes its own model, so no state passes from one to the
 * next.
 */
#include "HighLowReflectionTest.h"
#include "GoldenRows.h"
#include "HighReflection.h"
#include "../results/BlockFixtures.h"
#include "LogCapture.h"
#include "LowReflection.h"
#include "NumberLists.h"
#include "PlotDataThreeLimit.h"
#include "PlotDataTwoLimit.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>

// The model of the high- and low-reflection page: its port list, its blocks and viewers,
// limits, short references and measurements, and the page's own order of calls.
namespace {

// Five points; the repeated(5, ...) lists below give one value for each of them and must follow if
// the grid changes length.
const QVariantList kGrid = list({100, 200, 300, 400, 500});

// Rows are keyed by names such as low_refl_short_ph_0. A reply without "data" gives an empty map,
// so a lookup in it finds nothing.
QVariantMap tableRows(HighLowReflectionTest& test)
{
    return test.GetNewData("table_result").value("data").toMap();
}

// The page's own set-up of the two-port run of accuracy_run_numpy.json: linear format, the
// model over the run's grid, residual terms and kit, viewers, the table rows `rows` and the
// run's bands for both standards, then cleared.
void setUpLikeThePage(HighLowReflectionTest& test, const QJsonObject& run, const QStringList& rows)
{
    const QVariantList grid = jsonList(run.value("grid"));
    // Has to precede init(): as initBuildsBlocksAndViewers() shows, a format set afterwards does
    // not reach blocks already built.
    test.setHighReflectionFormatLinear();
    test.setFrequency(grid);
    test.setReflectionLowLimit(run.value("low_limit").toDouble());
    test.setResidualParameters(BlockFixtures::flatRows(run.value("residual")));
    const QJsonObject kit = run.value("kit").toObject();
    test.setBaseCalibrationKit(BlockFixtures::flatRows(kit.value("ED")), BlockFixtures::flatRows(kit.value("ES")),
                               BlockFixtures::flatRows(kit.value("EL")), BlockFixtures::flatRows(kit.value("ER")),
                               BlockFixtures::flatRows(kit.value("ET")));
    test.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    for (const char* name : {"low_refl_short_mg", "low_refl_short_ph", "high_refl_short_mg", "high_refl_short_ph"})
        test.regObserver(QStringLiteral("plots.") + QLatin1String(name), QLatin1String(name));
    test.regObserver("table_result", "table_result", {{"string_res", QVariant(rows)}});
    test.regObserver("verdict", "table_result");
    const QVariantList bands = BlockFixtures::flatRows(run.value("bands"));
    // Both standards live in high_reflections, and index 0 is the one whose data are named
    // low_refl_short. That is why the name "high_reflection" is right for both calls;
    // "low_reflection" would address the separate low_reflection block.
    test.setLimit("high_reflection", 0, bands, QVariantList());
    test.setLimit("high_reflection", 1, bands, QVariantList());
    test.clear();
}

} // namespace

class tst_HighLowReflectionTest : public QObject
{
    Q_OBJECT

private slots:
    void shownPorts_data();
    void shownPorts();
    void initBuildsBlocksAndViewers();
    void limitsByName();
    void loadShortOnTheGrid();
    void shortWithoutSmithLists();
    void pageRunGivesTheGoldenRowsAndClearsThem();
    void lowStandardPhaseAcrossHalfATurn();
    void slotsWithoutBlocksChangeNothing_data();
    void slotsWithoutBlocksChangeNothing();
    void oddSmithListIsRefused();
};

// Covers text in brackets as well as values that are not text at all; the latter give an empty
// port list.
void tst_HighLowReflectionTest::shownPorts_data()
{
    QTest::addColumn<QVariant>("exactPorts");
    QTest::addColumn<QVector<int>>("ports");

    QTest::newRow("[0,1]") << QVariant(QStringLiteral("[0,1]")) << QVector<int>{0, 1};
    QTest::newRow("[3]") << QVariant(QStringLiteral("[3]")) << QVector<int>{3};
    QTest::newRow("[0, 2] with blanks") << QVariant(QStringLiteral("[0, 2]")) << QVector<int>{0, 2};
    // Digits are read one by one, so "[10]" means ports 1 and 0, and a port number above 9 cannot
    // be expressed.
    QTest::newRow("every digit alone") << QVariant(QStringLiteral("[10]")) << QVector<int>{1, 0};
    QTest::newRow("[]") << QVariant(QStringLiteral("[]")) << QVector<int>{};
    QTest::newRow("a list, not text") << QVariant(QVariantList{0, 1}) << QVector<int>{};
    QTest::newRow("a map, not text") << QVariant(QVariantMap{{"0", 1}}) << QVector<int>{};
    QTest::newRow("nothing") << QVariant() << QVector<int>{};
}

// Checks the parser on its own, then that init() hands the same list on to the plot data. Four
// ports are used so that port 3 of the rows exists.
void tst_HighLowReflectionTest::shownPorts()
{
    QFETCH(QVariant, exactPorts);
    QFETCH(QVector<int>, ports);

    QCOMPARE(HighLowReflectionTest::shownPorts(exactPorts), ports);
    HighLowReflectionTest test;
    test.setFrequency(kGrid);
    test.init(0, 4, false, 0, 2, 0, exactPorts);
    QCOMPARE(test.high_reflections[1]->mgData->traces, ports);
    QCOMPARE(test.low_reflection->phData->traces, ports);
}

void tst_HighLowReflectionTest::initBuildsBlocksAndViewers()
{
    HighLowReflectionTest test;
    test.setFrequency(kGrid);
    test.setHighReflectionFormatLinear();
    test.init(0, 3, true, 0, 2, 1, QStringLiteral("[0,2]"));

    QCOMPARE(test.baseInfo().count_ports, 3);
    QCOMPARE(test.baseInfo().device_type, 3);
    QCOMPARE(test.baseInfo().device, 0);
    const QStringList names{"attenuation_reflection_mg", "attenuation_reflection_ph", "high_refl_short_mg",
                            "high_refl_short_ph", "low_refl_short_mg", "low_refl_short_ph"};
    // The viewers answer by name straight after init(), without regObserver(), and already carry
    // the grid although nothing has been measured.
    for (const QString& name : names) {
        const QVariantMap data = test.GetNewData(name);
        QVERIFY2(!data.isEmpty(), qPrintable(name));
        QCOMPARE(data.value("freq").toList(), kGrid);
    }
    QCOMPARE(test.high_reflections.size(), size_t(2));
    QCOMPARE(test.high_reflections[0]->mgData->name, QString("low_refl_short_mg"));
    QCOMPARE(test.high_reflections[1]->phData->name, QString("high_refl_short_ph"));
    QCOMPARE(test.high_reflections[1]->shortIndex, 1);
    // 0 is the format of blocks built after setHighReflectionFormatLinear(); without that call
    // they carry 1, as the second model below shows.
    QCOMPARE(test.high_reflections[0]->format, 0);

    // The format reaches blocks only through init.
    HighLowReflectionTest later;
    later.setFrequency(kGrid);
    later.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    later.setHighReflectionFormatLinear();
    QCOMPARE(later.high_reflections[0]->format, 1);
}

void tst_HighLowReflectionTest::limitsByName()
{
    HighLowReflectionTest test;
    test.setFrequency(kGrid);
    test.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    // A reference is loaded before the limits, so that the later recalculation has a curve to
    // build limits around.
    test.setLoadShort(1, kGrid, repeated(5, -0.1), repeated(5, 170));

    // Four numbers make two bands, 100 to 300 and 300 to 500. Upper case shows that the name is
    // matched without regard to case.
    test.setLimit("HIGH_REFLECTION", 1, list({100, 300, 300, 500}), QVariantList());
    QCOMPARE(test.high_reflections[1]->bands.count, 2);
    QCOMPARE(test.high_reflections[0]->bands.count, 0);
    // Nothing is recomputed until the next reference or test information.
    QVERIFY(test.high_reflections[1]->mgData->refLimit.isEmpty());
    test.updateBaseInfo();
    QCOMPARE(test.high_reflections[1]->mgData->refLimit.size(), 5);

    // There is a single low-reflection block, so index 1 changes nothing, while index 0 below is
    // accepted.
    test.setLimit("low_reflection", 1, list({100, 500}), QVariantList());
    QCOMPARE(test.low_reflection->bands.count, 0);
    test.setLimit("Low_Reflection", 0, list({100, 500}), QVariantList());
    QCOMPARE(test.low_reflection->bands.count, 1);
    // A name that belongs to neither kind is ignored: the low block keeps the one band set just
    // before, and the first high block still has none.
    test.setLimit("transmission", 0, list({100, 200}), QVariantList());
    QCOMPARE(test.low_reflection->bands.count, 1);
    QCOMPARE(test.high_reflections[0]->bands.count, 0);
}

void tst_HighLowReflectionTest::loadShortOnTheGrid()
{
    // A file covering 200 to 400 MHz whose phase steps from 170 to -170 degrees.
    HighLowReflectionTest test;
    test.setFrequency(kGrid);
    test.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    test.setLoadShort(0, list({200, 400}), list({-0.1, -0.3}), list({170, -170}));

    const ShortReference& r = test.high_reflections[0]->reference;
    // The file is interpolated onto the grid: 300 lies midway between -0.1 and -0.3 and gets -0.2,
    // while 100 and 500 lie outside the file and take its nearest end value.
    QCOMPARE(r.mg, (QVector<double>{-0.1, -0.1, -0.2, -0.3, -0.3}));
    // The step from 170 to -170 is taken the short way, as 170 to 190, so 300 gets 180.
    // Interpolating the raw angles would give 0, half a turn off.
    QCOMPARE(r.phTurn, (QVector<double>{170, 170, 180, 190, 190}));
    // The same phase folded back: 190 becomes -170, and 180 stays as it is.
    QCOMPARE(r.ph, (QVector<double>{170, 170, 180, -170, -170}));
    QVERIFY(r.mgLinStale);
    QVERIFY(test.high_reflections[1]->reference.mg.isEmpty());

    // A file without frequencies keeps the reference loaded before.
    LogCapture log;
    // The log capture starts just before this call, so the one warning counted belongs to it.
    test.setLoadShort(0, QVariantList(), QVariantList(), QVariantList());
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
    QCOMPARE(test.high_reflections[0]->reference.mg.size(), 5);
}

void tst_HighLowReflectionTest::shortWithoutSmithLists()
{
    HighLowReflectionTest test;
    test.setFrequency(kGrid);
    test.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    // The first argument is the port and the second the short; the curves are therefore looked up
    // under port 1 in block 1.
    test.setShort(1, 1, QVariantList(), QVariantList(), repeated(5, -0.2), repeated(5, 175));

    const ShortMeasurement m = test.high_reflections[1]->measurements.value(1);
    QVERIFY(m.S11_smith.isEmpty() && m.S11_max_smith.isEmpty());
    QCOMPARE(m.S11mg, QVector<double>(5, -0.2));
    QCOMPARE(m.S11ph, QVector<double>(5, 175));
    // value() returns an empty measurement for a port that is not stored, so this check holds
    // without adding an entry.
    QVERIFY(test.high_reflections[0]->measurements.value(1).S11mg.isEmpty());
    // The low reflection is never fed with measurements on this page.
    QVERIFY(test.low_reflection->measurements.isEmpty());
}

void tst_HighLowReflectionTest::pageRunGivesTheGoldenRowsAndClearsThem()
{
    // The page's own order: linear format, model set-up, the stored references, the shorts'
    // accuracy and the measurements of both shorts on ports 0 and 1; then its table clearing.
    const QJsonObject all = golden("accuracy_run_numpy.json");
    const QJsonObject run = all.value("accuracy_run").toObject();
    const QJsonObject page = all.value("high_low_page").toObject();
    // A file that could not be read gives empty objects. Stopping here names the cause, where
    // later checks would fail on empty lists.
    QVERIFY2(!page.isEmpty(), "accuracy_run_numpy.json not read");
    const QVariantList grid = jsonList(run.value("grid"));
    const QJsonObject expected = page.value("rows").toObject();

    HighLowReflectionTest test;
    // The golden keys also serve as the table's row list, so the table is asked for the very rows
    // it is compared with.
    setUpLikeThePage(test, run, expected.keys());

    const QJsonArray files = page.value("files").toArray();
    const QJsonArray unc = page.value("short_unc").toArray();
    for (int s = 0; s < 2; ++s) {
        const QJsonObject file = files.at(s).toObject();
        test.setLoadShort(s, jsonList(file.value("frequency")), jsonList(file.value("mg")), jsonList(file.value("ph")));
        test.setUncertaintiesData("short", BlockFixtures::flatRows(unc.at(s)), uint(s));
        // The uncertainties arrive after the reference, and blocks recalculate on a new reference
        // or on this call, so it has to follow them.
        test.updateBaseInfo();
        test.update();
    }
    const QJsonArray shorts = page.value("shorts").toArray();
    for (int port = 0; port < 2; ++port) {
        for (int s = 0; s < 2; ++s) {
            // The array is indexed by short, and each element is an object keyed by the port
            // number as text.
            const QJsonObject m = shorts.at(s).toObject().value(QString::number(port)).toObject();
            test.setShort(port, s, QVariantList(), QVariantList(), jsonList(m.value("mg")), jsonList(m.value("ph")));
        }
    }
    // One update after all four measurements is enough to fill the table.
    test.update();
    const QString differences = goldenRowDifferences(tableRows(test), expected);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    // Both the table and the comparison take their rows from the golden object, so rows lost from
    // the file would go unnoticed without this count.
    QCOMPARE(expected.size(), 8);

    // One band from the first to the last grid point with zeros as its two values replaces the
    // uncertainties of both shorts before the clearing.
    const QVariantList whole = list({grid.first().toDouble(), grid.last().toDouble(), 0, 0});
    test.setUncertaintiesData("short", whole, 0);
    test.setUncertaintiesData("short", whole, 1);
    test.updateBaseInfo();
    test.clear();
    // An update straight after the clearing must not bring old results back: the verdict cell of
    // each golden row has to stay empty.
    test.update();
    const QVariantMap cleared = tableRows(test);
    for (const QString& key : expected.keys())
        QCOMPARE(cellState(cleared.value(key).toMap(), "ver"), int(TableResultV2CellState::EMPTY));
    for (int s = 0; s < 2; ++s)
        QVERIFY(test.high_reflections[size_t(s)]->measurements.value(0).S11mg.isEmpty());
}

// A low-reflection standard whose phase turns by just over half a turn from one grid point to
// the next crosses +-180 degrees at every point: its file unwraps one way, a measurement a few
// degrees off it partly the other. The reported phase error is the worst of those few degrees,
// never whole turns away from it.
void tst_HighLowReflectionTest::lowStandardPhaseAcrossHalfATurn()
{
    const QJsonObject all = golden("accuracy_run_numpy.json");
    const QJsonObject run = all.value("accuracy_run").toObject();
    QVERIFY2(!run.isEmpty(), "accuracy_run_numpy.json not read");
    const QStringList rows{"low_refl_short_ph_0", "low_refl_short_ph_1"};

    HighLowReflectionTest test;
    setUpLikeThePage(test, run, rows);
    const QJsonArray unc = all.value("high_low_page").toObject().value("short_unc").toArray();
    // Index 0 is the low standard, and its two phase rows are the only ones registered here, so
    // the other short needs no uncertainties.
    test.setUncertaintiesData("short", BlockFixtures::flatRows(unc.at(0)), 0);
    test.updateBaseInfo();

    const QVariantList grid = jsonList(run.value("grid"));
    QVariantList mg;
    QVariantList reference;
    QVariantList measured;
    QVector<double> error;
    for (int i = 0; i < grid.size(); ++i) {
        // The reference falls by 180.5 degrees a point, which unwraps as a rise of 179.5. The
        // added error runs from 0 to -8.05 over seven points and then starts again at 0. From
        // point 6 to 7 the measured phase therefore falls by just 172.45, which unwraps as a fall,
        // and the two unwrapped curves part by a whole turn.
        const double phase = 100.0 - 180.5 * i;
        error << -8.05 * (i % 7) / 6.0;
        mg << -0.5;
        // Folds the phase into -180 to 180 as a file would hold it: at point 2, 100 - 361 = -261
        // becomes 99.
        reference << std::remainder(phase, 360.0);
        measured << std::remainder(phase + error.last(), 360.0);
    }
    test.setLoadShort(0, grid, mg, reference);
    for (int port = 0; port < 2; ++port)
        test.setShort(port, 0, QVariantList(), QVariantList(), mg, measured);
    test.update();

    const QVariantMap table = tableRows(test);
    for (const QString& key : rows) {
        const QVariantMap row = table.value(key).toMap();
        QCOMPARE(cellState(row, "res"), int(TableResultV2CellState::VALUE));
        const double res = cell(row, "res").toDouble();
        // The largest error comes back every seven points, so the expected value is looked up at
        // the point the row itself reports.
        const double worst = error.at(row.value("num_point").toInt());
        QVERIFY2(std::abs(res - worst) < 1e-9,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(key).arg(res).arg(worst)));
        QCOMPARE(verdictOf(row), QStringLiteral("fail"));
    }
    // The table shows one point per port; this compares the whole plotted curve of port 0, where a
    // stray turn at any point would show.
    const QVariantMap ph = test.GetNewData("low_refl_short_ph").value("data").toMap();
    COMPARE_VECTORS(VNAMath::VariantListToVector(ph.value("0").toList()), error, 1e-9);
}

void tst_HighLowReflectionTest::slotsWithoutBlocksChangeNothing_data()
{
    QTest::addColumn<bool>("initialised");

    QTest::newRow("before init") << false;
    QTest::newRow("short 5 of 2") << true;
}

void tst_HighLowReflectionTest::slotsWithoutBlocksChangeNothing()
{
    QFETCH(bool, initialised);

    HighLowReflectionTest test;
    test.setFrequency(kGrid);
    if (initialised)
        test.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    const int n = kGrid.size();
    // The signal is named through TemplateAccTest because a pointer to member has to name a class
    // that knows it, and the spy still listens to this object.
    QSignalSpy errors(&test, &TemplateAccTest::signalError);
    LogCapture log;

    // These three calls find no blocks before init(). Afterwards they would have real work to do,
    // so the second row leaves them out.
    if (!initialised) {
        test.clear();
        test.updateBaseInfo();
        test.setLimit("low_reflection", 0, list({100, 500}), QVariantList());
    }
    // The lists have the grid's length, so the short number 5 is the one thing wrong with these
    // calls.
    test.setShort(0, 5, QVariantList(), QVariantList(), repeated(n, -0.1), repeated(n, 170));
    test.setLoadShort(5, kGrid, repeated(n, -0.1), repeated(n, 170));
    test.setLimit("high_reflection", 5, list({100, 500}), QVariantList());

    QCOMPARE(errors.count(), 0);
    QVERIFY(log.messages(QtWarningMsg).isEmpty());
    // Each call without a block logs one message: three for short 5 in both rows, and three more
    // from the calls made before init().
    QCOMPARE(log.messages(QtDebugMsg).filter("nothing changed").size(), initialised ? 3 : 6);
    QCOMPARE(test.high_reflections.size(), size_t(initialised ? 2 : 0));
    for (const auto& block : test.high_reflections) {
        QVERIFY(block->measurements.isEmpty());
        QVERIFY(block->reference.mg.isEmpty());
        QCOMPARE(block->bands.count, 0);
    }
}

void tst_HighLowReflectionTest::oddSmithListIsRefused()
{
    HighLowReflectionTest test;
    test.setFrequency(kGrid);
    test.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    QSignalSpy errors(&test, &TemplateAccTest::signalError);
    LogCapture log;

    // Three numbers cannot be split into pairs, so the list is refused. The magnitude and phase
    // beside it are well formed.
    test.setShort(0, 0, list({1, 0, 1}), QVariantList(), repeated(5, -0.1), repeated(5, 170));
    // Port 4 does not exist in a two-port test. Together the two calls give a single error signal,
    // the one about length, and two warnings.
    test.setShort(4, 0, QVariantList(), QVariantList(), repeated(5, -0.1), repeated(5, 170));

    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.first().first().toString().contains("Error length"));
    QCOMPARE(log.messages(QtWarningMsg).size(), 2);
    // A refused call stores nothing, not even the well-formed magnitude and phase that came with
    // it.
    QVERIFY(test.high_reflections[0]->measurements.isEmpty());
}

// Runs with a core application object but no GUI. The .moc include has to stay, since the Q_OBJECT
// class is defined in this source.
QTEST_GUILESS_MAIN(tst_HighLowReflectionTest)
#include "tst_HighLowReflectionTest.moc"
