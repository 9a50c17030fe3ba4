/*
 * Feeds a plot data object with limits and per-port curves, then checks what arrives in the shared
 * result table and in the viewer's map. Most tests follow one path: build a Fixture, call
 * setLimit(), call setData() for ports 0 and 1, call update(), and compare the rows as short
 * texts. Limits and curves show up in the viewer straight away, while measured values and verdicts
 * are read after update(). The table rows and the viewer are shared state that outlives a single
 * call, so several tests call the object twice to see what stays behind.
 */
#include "BaseAcmData.h"
#include "BaseAcmPlotData.h"
#include "GoldenData.h"
#include "NumberLists.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <cmath>

namespace {

// NaN is unequal even to itself, so table cells holding it are expected as the text "nan" instead
// of being compared as numbers.
const double NaN = std::nan("");

// The shared data of a two-port test on a five-point grid, with rows p_0 .. p_3 registered,
// and one plot data object bound to a viewer.
struct Fixture
{
    // The result name "p" is the prefix of the registered rows: band i of a limit is reported in
    // row p_i. The uncertainty key picks the table that fills the mu cell. No uncertainty table is
    // inserted here, so mu stays NaN after update() unless a test adds one.
    explicit Fixture(int kind = 0)
        : data(QSharedPointer<BaseAcmData>::create())
        , plot(QSharedPointer<VNAPlot>::create())
    {
        data->frequency = {1, 2, 3, 4, 5};
        data->resultTable = QSharedPointer<VNATableResultV2>::create();
        data->resultTable->registerRows({"p_0", "p_1", "p_2", "p_3"});
        plotData.reset(new BaseAcmPlotData(data));
        plotData->setResultName("p");
        plotData->setUncertaintyKey("directivity");
        plotData->setPlot(plot, kind);
        plotData->setFrequency(data->frequency);
    }

    // The cell layout depends on the type: 0 takes {start, stop, upper} per band, 1 takes {start,
    // stop, lower}, and 2 takes {start, stop, lower, upper}. The limit is laid out on the
    // fixture's own grid.
    QSharedPointer<AcmLimit> limit(const QVariantList& cells, int type) const
    {
        return QSharedPointer<AcmLimit>::create(cells, data->frequency, type);
    }

    // Reads the table afresh through Get() on each call. A row that is not registered comes back
    // as an empty map, so its cells would print with an empty state and "null".
    QVariantMap row(int i) const
    {
        return data->resultTable->Get().value("data").toMap().value("p_" + QString::number(i)).toMap();
    }

    // Curves are found under "data" by port number as text, the grid under "freq", and limit lines
    // under "limits", where "0" is the upper line and "2" the lower one.
    QVariantMap viewer() const { return plot->Get(); }

    // Members are destroyed in reverse order, so plotData goes first, while this fixture still
    // holds the shared data and the viewer.
    QSharedPointer<BaseAcmData> data;
    QSharedPointer<VNAPlot> plot;
    QScopedPointer<BaseAcmPlotData> plotData;
};

// "state value" of one cell of a row, e.g. "VALUE -40", "NAN ''", "EMPTY null".
QString cellText(const QVariantMap& row, const QString& cell)
{
    // A missing value, an empty string, an integer 0 and a real 0 print as null, '', int 0 and 0.
    // Comparing the numbers alone would hide which of them a cell holds. Twelve digits keep
    // decimals such as -0.4 free of rounding noise.
    const QVariantMap c = row.value(cell).toMap();
    const QVariant v = c.value("value");
    QString value;
    if (!v.isValid())
        value = "null";
    else if (v.type() == QVariant::String)
        value = "'" + v.toString() + "'";
    else if (v.type() == QVariant::Int)
        value = "int " + v.toString();
    else
        value = QString::number(v.toDouble(), 'g', 12);
    return c.value("key_string").toString() + " " + value;
}

// The cell order is fixed because tests also pick by position: at(2) is the upper limit and last()
// is the verdict.
QStringList rowText(const QVariantMap& row)
{
    QStringList cells;
    for (const char* cell : {"loLim", "res", "hiLim", "mu", "ver"})
        cells << cellText(row, cell);
    return cells;
}

// A blanked row: res, mu and ver are emptied with an empty string, while both limit cells carry
// NO_UPDATE.
const QStringList kBlank{"NO_UPDATE ''", "EMPTY ''", "NO_UPDATE ''", "EMPTY ''", "EMPTY ''"};
// A registered row that nothing has written to. Its null values set it apart from a blanked row.
const QStringList kDefault{"EMPTY null", "EMPTY null", "EMPTY null", "EMPTY null", "EMPTY null"};

// True when the viewer shows no curve (reset series stay listed, empty).
bool noCurves(const QVariantMap& viewer)
{
    const QVariantMap data = viewer.value("data").toMap();
    for (const QVariant& series : data)
        if (!series.toList().isEmpty())
            return false;
    return true;
}

} // namespace

class tst_BaseAcmPlotData : public QObject
{
    Q_OBJECT

private slots:
    // No update() is called here: setData() alone has to bring the curve and the grid to the
    // viewer.
    void curvesReachTheViewerAtOnce()
    {
        Fixture f;
        f.plotData->setData(1, {-40, -41, -42, -43, -44});
        // An empty vector is ignored and does not erase the curve; the checks below still find the
        // five values from the first call.
        f.plotData->setData(1, {});
        QCOMPARE(f.plotData->curves().value(1), QVector<double>({-40, -41, -42, -43, -44}));
        QCOMPARE(f.viewer().value("data").toMap().value("1").toList(), list({-40, -41, -42, -43, -44}));
        QCOMPARE(f.viewer().value("freq").toList(), list({1, 2, 3, 4, 5}));
        QVERIFY(!f.plotData->allPortsHaveData());
        f.plotData->setData(0, {1, 2, 3, 4, 5});
        QVERIFY(f.plotData->allPortsHaveData());
        // A third curve turns the answer back to false, so the number of curves must equal the two
        // ports, not merely reach it.
        f.plotData->setData(2, {1, 2, 3, 4, 5});
        QVERIFY(!f.plotData->allPortsHaveData());
    }

    void limitRowsAndLines_data()
    {
        QTest::addColumn<QVariantList>("cells");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QVariantList>("hi");
        QTest::addColumn<QVariantList>("low");

        // Neighbouring bands share an edge, and the earlier band takes the point: frequency 2 gets
        // 0.5 from band 0 and frequency 3 gets 0.4 from band 1.
        QTest::newRow("two-sided, three bands")
            << list({1, 2, -0.5, 0.5, 2, 3, -0.4, 0.4, 3, 5, -0.3, 0.3}) << 2
            << QList<QStringList>{{"VALUE -0.5", "NO_UPDATE int 0", "VALUE 0.5", "EMPTY null", "NO_UPDATE ''"},
                                  {"VALUE -0.4", "NO_UPDATE int 0", "VALUE 0.4", "EMPTY null", "NO_UPDATE ''"},
                                  {"VALUE -0.3", "NO_UPDATE int 0", "VALUE 0.3", "EMPTY null", "NO_UPDATE ''"},
                                  kDefault}
            << list({0.5, 0.5, 0.4, 0.3, 0.3}) << list({-0.5, -0.5, -0.4, -0.3, -0.3});
        // The band stops at 4, so the upper line has NaN at 5. The side without a limit has no
        // line at all and its cell reads NAN with an empty string.
        QTest::newRow("upper only, a point outside")
            << list({1, 4, -40}) << 0
            << QList<QStringList>{{"NAN ''", "NO_UPDATE int 0", "VALUE -40", "EMPTY null", "NO_UPDATE ''"},
                                  kDefault, kDefault, kDefault}
            << list({-40, -40, -40, -40, NaN}) << QVariantList();
        QTest::newRow("lower only") << list({1, 5, -3}) << 1
                                    << QList<QStringList>{{"VALUE -3", "NO_UPDATE int 0", "NAN ''", "EMPTY null",
                                                           "NO_UPDATE ''"},
                                                          kDefault, kDefault, kDefault}
                                    << QVariantList() << list({-3, -3, -3, -3, -3});
    }

    void limitRowsAndLines()
    {
        QFETCH(QVariantList, cells);
        QFETCH(int, type);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QVariantList, hi);
        QFETCH(QVariantList, low);

        Fixture f(type == 2 ? 2 : 0);
        // setLimit() writes the limit cells by itself, before any curve exists, which is why res
        // holds a plain integer 0 with NO_UPDATE.
        f.plotData->setLimit(f.limit(cells, type));
        QVERIFY(!f.plotData->isLimitNull());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rowText(f.row(i)), rows[i]);
        const QVariantMap limits = f.viewer().value("limits").toMap();
        // Going through number vectors lets the NaN case use COMPARE_VECTORS. A line that was not
        // drawn is missing from the map and becomes an empty vector, matching the empty expected
        // list.
        COMPARE_VECTORS(VNAMath::VariantListToVector(limits.value("0").toList()), VNAMath::VariantListToVector(hi), 0);
        COMPARE_VECTORS(VNAMath::VariantListToVector(limits.value("2").toList()), VNAMath::VariantListToVector(low), 0);
    }

    void laterLimitKeepsLinesItDoesNotDraw()
    {
        Fixture f(2);
        f.plotData->setLimit(f.limit(list({1, 5, -0.5, 0.5}), 2));
        // This upper-only limit redraws line "0" at 0.7 and has no lower side, so line "2" still
        // shows -0.5 from the first limit.
        f.plotData->setLimit(f.limit(list({1, 5, 0.7}), 0));
        const QVariantMap limits = f.viewer().value("limits").toMap();
        QCOMPARE(limits.value("0").toList(), list({0.7, 0.7, 0.7, 0.7, 0.7}));
        QCOMPARE(limits.value("2").toList(), list({-0.5, -0.5, -0.5, -0.5, -0.5}));

        // Another type changes nothing: limit, lines and rows stay.
        const QSharedPointer<AcmLimit> held = f.plotData->getLimit();
        const QStringList row0 = rowText(f.row(0));
        f.plotData->setLimit(f.limit(list({1, 5, 9}), 3));
        QCOMPARE(f.plotData->getLimit(), held);
        QCOMPARE(f.viewer().value("limits").toMap(), limits);
        QCOMPARE(rowText(f.row(0)), row0);
    }

    void publishedRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantList>("cells");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("port0");
        QTest::addColumn<QVector<double>>("port1");
        QTest::addColumn<QList<QStringList>>("rows");

        // The directivity uncertainty table: 0.1 up to 3, 0.2 above.
        QTest::newRow("kind 0: fail and pass")
            << 0 << list({1, 3, -40, 3, 5, -35}) << 0 << QVector<double>{-45, -39, -42, -36, -37}
            << QVector<double>{-46, -44, -41, -38, -39}
            << QList<QStringList>{{"NO_UPDATE ''", "VALUE -39", "VALUE -40", "VALUE 0.1", "VALUE 'fail'"},
                                  {"NO_UPDATE ''", "VALUE -36", "VALUE -35", "VALUE 0.2", "VALUE 'pass'"},
                                  kDefault, kDefault};
        // The worst value is judged by magnitude but published with its sign: -0.45 outweighs 0.3
        // and lies within -0.5 to 0.5. It sits at frequency 3, the edge that belongs to the 0.1
        // uncertainty band.
        QTest::newRow("kind 2 carries the lower limit")
            << 2 << list({1, 5, -0.5, 0.5}) << 2 << QVector<double>{0.1, 0.2, -0.45, 0, 0.1}
            << QVector<double>{0, 0, 0, 0, 0.3}
            << QList<QStringList>{{"VALUE -0.5", "VALUE -0.45", "VALUE 0.5", "VALUE 0.1", "VALUE 'pass'"},
                                  kDefault, kDefault, kDefault};
        // Both ports have curves, so the row is published rather than blanked, but with a NaN
        // result and an empty verdict.
        QTest::newRow("curves without any number: no verdict")
            << 0 << list({1, 5, -40}) << 0 << QVector<double>{NaN, NaN, NaN, NaN, NaN}
            << QVector<double>{NaN, NaN, NaN, NaN, NaN}
            << QList<QStringList>{{"NO_UPDATE ''", "VALUE nan", "VALUE -40", "VALUE 0.1", "EMPTY ''"},
                                  kDefault, kDefault, kDefault};
    }

    void publishedRows()
    {
        QFETCH(int, kind);
        QFETCH(QVariantList, cells);
        QFETCH(int, type);
        QFETCH(QVector<double>, port0);
        QFETCH(QVector<double>, port1);
        QFETCH(QList<QStringList>, rows);

        Fixture f(kind);
        // The key must match the one given in the fixture, and the table has to be in place before
        // update() looks up mu.
        f.data->uncertainties.insert("directivity", BandTable::fromList({1, 3, 0.1, 3, 5, 0.2}));
        f.plotData->setLimit(f.limit(cells, type));
        f.plotData->setData(0, port0);
        f.plotData->setData(1, port1);
        f.plotData->update();
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rowText(f.row(i)), rows[i]);
    }

    void noDataBandLeavesTheTableVerdictOpen()
    {
        Fixture f;
        // Point 2 belongs to band 0, which leaves band 1 with points 3 to 5, all NaN in both
        // curves. Row 0 passes, row 1 gets no verdict, and the table as a whole reports
        // pass_intermediate.
        f.plotData->setLimit(f.limit(list({1, 2, -40, 2, 5, -40}), 0));
        f.plotData->setData(0, {-45, -45, NaN, NaN, NaN});
        f.plotData->setData(1, {-50, -50, NaN, NaN, NaN});
        f.plotData->update();
        QCOMPARE(cellText(f.row(0), "ver"), QString("VALUE 'pass'"));
        QCOMPARE(cellText(f.row(1), "ver"), QString("EMPTY ''"));
        QCOMPARE(f.data->resultTable->Get().value("verdict").toString(), QString("pass_intermediate"));
    }

    void uncertaintyWithoutTableIsNaN()
    {
        Fixture f;
        // No table is stored under this key. The row is still published, with NaN as its
        // uncertainty.
        f.plotData->setUncertaintyKey("source");
        f.plotData->setLimit(f.limit(list({1, 5, -40}), 0));
        f.plotData->setData(0, {-45, -45, -45, -45, -45});
        f.plotData->setData(1, {-45, -45, -45, -45, -45});
        f.plotData->update();
        QCOMPARE(cellText(f.row(0), "mu"), QString("VALUE nan"));
    }

    void incompleteCurvesGiveBlankRows_data()
    {
        QTest::addColumn<QVector<int>>("ports");
        QTest::newRow("a port missing") << QVector<int>{0};
        QTest::newRow("an extra port") << QVector<int>{0, 1, 2};
    }

    void incompleteCurvesGiveBlankRows()
    {
        QFETCH(QVector<int>, ports);
        Fixture f;
        // Three bands claim rows 0 to 2. With one curve or three instead of two, update() blanks
        // exactly those rows and leaves row 3, which has no band, as registered.
        f.plotData->setLimit(f.limit(list({1, 2, -40, 2, 3, -40, 3, 5, -40}), 0));
        for (int port : ports)
            f.plotData->setData(port, {-45, -45, -45, -45, -45});
        f.plotData->update();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rowText(f.row(i)), kBlank);
        QCOMPARE(rowText(f.row(3)), kDefault);
    }

    void fewerRecordsLeaveHigherRows()
    {
        Fixture f;
        f.plotData->setLimit(f.limit(list({1, 2, -40, 2, 3, -40, 3, 5, -40}), 0));
        f.plotData->setData(0, {-45, -45, -45, -45, -45});
        f.plotData->setData(1, {-45, -45, -45, -45, -45});
        f.plotData->update();
        const QStringList row2 = rowText(f.row(2));
        QCOMPARE(row2.last(), QString("VALUE 'pass'"));

        // The new limit has one band, so update() rewrites row 0 alone. Row 2 keeps the result of
        // the former third band, including its verdict.
        f.plotData->setLimit(f.limit(list({1, 5, -30}), 0));
        f.plotData->update();
        QCOMPARE(rowText(f.row(0)).at(2), QString("VALUE -30"));
        QCOMPARE(rowText(f.row(2)), row2);
    }

    // Bands with a gap between bands 0 and 1 and a grid point after the last band: band 1's
    // result goes to row 1, the stretches outside every band write no row.
    void rowsFollowBandsAcrossGaps()
    {
        Fixture f;
        f.plotData->setLimit(f.limit(list({1, 2, -40, 3.5, 4, -30}), 0));
        // The -10 values at 3 and 5 exceed both limits but lie outside the bands. If they were
        // counted, a row would show -10 and fail; instead the rows show -41 and -31.
        f.plotData->setData(0, {-45, -41, -10, -31, -10});
        f.plotData->setData(1, {-45, -45, -10, -35, -10});
        f.plotData->update();
        QCOMPARE(rowText(f.row(0)), QStringList({"NO_UPDATE ''", "VALUE -41", "VALUE -40", "VALUE nan", "VALUE 'pass'"}));
        QCOMPARE(rowText(f.row(1)), QStringList({"NO_UPDATE ''", "VALUE -31", "VALUE -30", "VALUE nan", "VALUE 'pass'"}));
        QCOMPARE(rowText(f.row(2)), kDefault);
        QCOMPARE(rowText(f.row(3)), kDefault);
    }

    // Band 0 lies inside band 1 and takes point 3 from it, so band 1 is reached by the runs
    // 1-2 and 4-5: its row keeps the failing first run over the passing last one.
    void bandReachedByTwoRunsKeepsTheFailure()
    {
        Fixture f;
        f.plotData->setLimit(f.limit(list({2.5, 3.5, -30, 0.5, 5, -40}), 0));
        // Frequency 1 holds -39, above the -40 of band 1, while the run 4-5 stays at -45. Writing
        // the runs in order without keeping the failure would leave -45 and a pass.
        f.plotData->setData(0, {-39, -45, -45, -45, -45});
        f.plotData->setData(1, {-45, -45, -45, -45, -45});
        f.plotData->update();
        QCOMPARE(rowText(f.row(1)), QStringList({"NO_UPDATE ''", "VALUE -39", "VALUE -40", "VALUE nan", "VALUE 'fail'"}));
        QCOMPARE(rowText(f.row(0)).last(), QString("VALUE 'pass'"));
    }

    void clearKeepsViewerKindAndLimit()
    {
        Fixture f(2);
        f.plotData->setLimit(f.limit(list({1, 2, -0.5, 0.5, 2, 5, -0.4, 0.4}), 2));
        f.plotData->setData(0, {0, 0, 0, 0, 0});
        f.plotData->setData(1, {0, 0, 0, 0, 0});
        f.plotData->update();
        f.plotData->clear();
        QVERIFY(f.plotData->curves().isEmpty());
        QVERIFY(noCurves(f.viewer()));
        // clear() blanks one row per band of the limit, here two, and does not touch row 2.
        QCOMPARE(rowText(f.row(0)), kBlank);
        QCOMPARE(rowText(f.row(1)), kBlank);
        QCOMPARE(rowText(f.row(2)), kDefault);
        QCOMPARE(f.plotData->getKind(), 2);
        QCOMPARE(f.plotData->getPlot(), f.plot);
        QVERIFY(!f.plotData->isLimitNull());
        QCOMPARE(f.viewer().value("limits").toMap().value("0").toList().size(), 5);

        // Without a limit there are no bands to blank: the curves go, but the table's updated flag
        // stays down.
        Fixture withoutLimit;
        withoutLimit.plotData->setData(0, {1, 2, 3, 4, 5});
        withoutLimit.plotData->clear();
        QVERIFY(noCurves(withoutLimit.viewer()));
        QVERIFY(!withoutLimit.data->resultTable->updated);
    }

    void rowsOffWriteNothing()
    {
        Fixture f;
        // Has to come before setLimit(), which would otherwise write limit cells at once. The
        // viewer is not affected and still receives the limit line.
        f.plotData->setRowsEnabled(false);
        f.plotData->setLimit(f.limit(list({1, 5, -40}), 0));
        f.plotData->setData(0, {-45, -45, -45, -45, -45});
        f.plotData->setData(1, {-45, -45, -45, -45, -45});
        f.plotData->update();
        f.plotData->clear();
        f.plotData->update();
        QVERIFY(!f.data->resultTable->updated);
        QCOMPARE(rowText(f.row(0)), kDefault);
        QCOMPARE(f.viewer().value("limits").toMap().value("0").toList(), list({-40, -40, -40, -40, -40}));
    }

    // Sets no viewer, result name or uncertainty key. The calls have to run through without them,
    // keep the limit and drop the curves on clear().
    void withoutViewerStateStillChanges()
    {
        const auto data = QSharedPointer<BaseAcmData>::create();
        data->frequency = {1, 2};
        BaseAcmPlotData plotData(data);
        plotData.setFrequency(data->frequency);
        plotData.setData(0, {1, 2});
        plotData.setLimit(QSharedPointer<AcmLimit>::create(list({1, 2, 5}), data->frequency, 0));
        plotData.update();
        plotData.clear();
        QVERIFY(!plotData.isLimitNull());
        QVERIFY(plotData.curves().isEmpty());
    }

    void gradeChecksOnTheCurves()
    {
        Fixture f;
        f.plotData->setData(0, {-45, -38, -45, -45, -45});
        f.plotData->setData(1, {-45, -45, -45, -45, -45});
        // The results come back in the order of the limits. The peak of -38 breaks -40 but not
        // -30, and the failed check reports -45, so its number is not the offending point. The
        // type 1 limit is not judged: it yields 0 and true although -45 lies below its -40.
        const QVector<QPair<double, bool>> results = f.plotData->checkLimits(
            {f.limit(list({1, 5, -40}), 0), f.limit(list({1, 5, -30}), 0), f.limit(list({1, 5, -40}), 1)});
        QCOMPARE(results.size(), 3);
        QCOMPARE(results[0], qMakePair(-45.0, false));
        QCOMPARE(results[1], qMakePair(-38.0, true));
        QCOMPARE(results[2], qMakePair(0.0, true));
        QVERIFY(f.plotData->checkLimits({}).isEmpty());
    }
};

QTEST_APPLESS_MAIN(tst_BaseAcmPlotData)

#include "tst_BaseAcmPlotData.moc"
