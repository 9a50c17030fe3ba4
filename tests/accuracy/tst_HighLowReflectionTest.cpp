#include "HighLowReflectionTest.h"
#include "HighReflection.h"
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

const QVariantList kGrid = list({100, 200, 300, 400, 500});

QVariantList constantList(int n, double value)
{
    QVariantList result;
    for (int i = 0; i < n; ++i)
        result.append(value);
    return result;
}

// The page's model set-up on a two-port analyzer showing ports 0 and 1: two shorts, the
// first judged in 100 to 300 MHz, the second in 100 to 500 MHz.
void pageSetUp(HighLowReflectionTest& test)
{
    test.setFrequency(kGrid);
    test.setReflectionLowLimit(-40);
    test.setResidualParameters(list({100, 500, 0.01, 0.02, 0.02, 0.01, 0.01, 0, 0, 0, 0, 0}));
    test.setBaseCalibrationKit(list({100, 500, 40}), list({100, 500, 35}), list({100, 500, 35}),
                               list({100, 500, 0.05}), list({100, 500, 0.05}));
    test.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    QStringList keys;
    for (const char* prefix : {"low_refl_short_mg", "low_refl_short_ph", "high_refl_short_mg", "high_refl_short_ph"})
        keys << QStringLiteral("%1_0").arg(QLatin1String(prefix));
    test.regObserver("table_result", "table_result", {{"string_res", keys}});
    test.regObserver("verdict", "table_result");
    test.setLimit("high_reflection", 0, list({100, 300}), QVariantList());
    test.setLimit("high_reflection", 1, list({100, 500}), QVariantList());
    test.clear();
}

QVariantMap tableRows(HighLowReflectionTest& test)
{
    return test.GetNewData("table_result").value("data").toMap();
}

// One cell of a result row: {key, key_string, value}.
QVariantMap cell(const QVariantMap& rows, const QString& key, const char* column)
{
    return rows.value(key).toMap().value(QLatin1String(column)).toMap();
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
    void pageOrderGivesRowsAndClearsThem();
    void slotsWithoutBlocksChangeNothing_data();
    void slotsWithoutBlocksChangeNothing();
    void oddSmithListIsRefused();
};

void tst_HighLowReflectionTest::shownPorts_data()
{
    QTest::addColumn<QVariant>("exactPorts");
    QTest::addColumn<QVector<int>>("ports");

    QTest::newRow("[0,1]") << QVariant(QStringLiteral("[0,1]")) << QVector<int>{0, 1};
    QTest::newRow("[3]") << QVariant(QStringLiteral("[3]")) << QVector<int>{3};
    QTest::newRow("[0, 2] with blanks") << QVariant(QStringLiteral("[0, 2]")) << QVector<int>{0, 2};
    QTest::newRow("every digit alone") << QVariant(QStringLiteral("[10]")) << QVector<int>{1, 0};
    QTest::newRow("[]") << QVariant(QStringLiteral("[]")) << QVector<int>{};
    QTest::newRow("a list, not text") << QVariant(QVariantList{0, 1}) << QVector<int>{};
    QTest::newRow("a map, not text") << QVariant(QVariantMap{{"0", 1}}) << QVector<int>{};
    QTest::newRow("nothing") << QVariant() << QVector<int>{};
}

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
    for (const QString& name : names) {
        const QVariantMap data = test.GetNewData(name);
        QVERIFY2(!data.isEmpty(), qPrintable(name));
        QCOMPARE(data.value("freq").toList(), kGrid);
    }
    QCOMPARE(test.high_reflections.size(), size_t(2));
    QCOMPARE(test.high_reflections[0]->mgData->name, QString("low_refl_short_mg"));
    QCOMPARE(test.high_reflections[1]->phData->name, QString("high_refl_short_ph"));
    QCOMPARE(test.high_reflections[1]->shortIndex, 1);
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
    test.setLoadShort(1, kGrid, constantList(5, -0.1), constantList(5, 170));

    test.setLimit("HIGH_REFLECTION", 1, list({100, 300, 300, 500}), QVariantList());
    QCOMPARE(test.high_reflections[1]->bands.count, 2);
    QCOMPARE(test.high_reflections[0]->bands.count, 0);
    // Nothing is recomputed until the next reference or test information.
    QVERIFY(test.high_reflections[1]->mgData->refLimit.isEmpty());
    test.updateBaseInfo();
    QCOMPARE(test.high_reflections[1]->mgData->refLimit.size(), 5);

    test.setLimit("low_reflection", 1, list({100, 500}), QVariantList());
    QCOMPARE(test.low_reflection->bands.count, 0);
    test.setLimit("Low_Reflection", 0, list({100, 500}), QVariantList());
    QCOMPARE(test.low_reflection->bands.count, 1);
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
    QCOMPARE(r.mg, (QVector<double>{-0.1, -0.1, -0.2, -0.3, -0.3}));
    QCOMPARE(r.phTurn, (QVector<double>{170, 170, 180, 190, 190}));
    QCOMPARE(r.ph, (QVector<double>{170, 170, 180, -170, -170}));
    QVERIFY(r.mgLinStale);
    QVERIFY(test.high_reflections[1]->reference.mg.isEmpty());

    // A file without frequencies keeps the reference loaded before.
    LogCapture log;
    test.setLoadShort(0, QVariantList(), QVariantList(), QVariantList());
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
    QCOMPARE(test.high_reflections[0]->reference.mg.size(), 5);
}

void tst_HighLowReflectionTest::shortWithoutSmithLists()
{
    HighLowReflectionTest test;
    test.setFrequency(kGrid);
    test.init(0, 2, false, 0, 2, 0, QStringLiteral("[0,1]"));
    test.setShort(1, 1, QVariantList(), QVariantList(), constantList(5, -0.2), constantList(5, 175));

    const ShortMeasurement m = test.high_reflections[1]->measurements.value(1);
    QVERIFY(m.S11_smith.isEmpty() && m.S11_max_smith.isEmpty());
    QCOMPARE(m.S11mg, QVector<double>(5, -0.2));
    QCOMPARE(m.S11ph, QVector<double>(5, 175));
    QVERIFY(test.high_reflections[0]->measurements.value(1).S11mg.isEmpty());
    // The low reflection is never fed with measurements on this page.
    QVERIFY(test.low_reflection->measurements.isEmpty());
}

void tst_HighLowReflectionTest::pageOrderGivesRowsAndClearsThem()
{
    HighLowReflectionTest test;
    pageSetUp(test);
    const int n = kGrid.size();

    // The loading of stored results: references, the shorts' own accuracy, the measurements.
    const QVariantList f = list({100, 500});
    test.setLoadShort(0, f, list({-0.5, -0.5}), list({178, 170}));
    test.setLoadShort(1, f, list({-0.05, -0.05}), list({179, 175}));
    for (int s = 0; s < 2; ++s) {
        test.setUncertaintiesData("short", list({100, 500, 0.02, 1.0}), uint(s));
        test.updateBaseInfo();
        test.update();
    }
    for (int port = 0; port < 2; ++port) {
        test.setShort(port, 0, QVariantList(), QVariantList(), constantList(n, -0.5), constantList(n, 176));
        test.setShort(port, 1, QVariantList(), QVariantList(), constantList(n, -0.06), constantList(n, 177));
    }
    test.update();

    // Every row of both shorts carries a verdict; the high-reflection standard measured
    // 0.01 dB below its reference.
    const QVariantMap filled = tableRows(test);
    QCOMPARE(filled.size(), 4);
    for (const QString& key : filled.keys())
        QCOMPARE(cell(filled, key, "ver").value("key_string").toString(), QString("VALUE"));
    const QVariantMap mgRow = filled.value("high_refl_short_mg_0").toMap();
    QCOMPARE(mgRow.value("ref").toDouble(), -0.05);
    QVERIFY(std::abs(cell(filled, "high_refl_short_mg_0", "res").value("value").toDouble() + 0.01) < 1e-9);
    QCOMPARE(cell(filled, "high_refl_short_mg_0", "ver").value("value").toString(), QString("pass"));

    // The page's table clearing.
    test.setUncertaintiesData("short", list({100, 500, 0, 0}), 0);
    test.setUncertaintiesData("short", list({100, 500, 0, 0}), 1);
    test.updateBaseInfo();
    test.clear();
    test.update();
    const QVariantMap cleared = tableRows(test);
    for (const QString& key : filled.keys())
        QCOMPARE(cell(cleared, key, "ver").value("key_string").toString(), QString("EMPTY"));
    for (int s = 0; s < 2; ++s)
        QVERIFY(test.high_reflections[size_t(s)]->measurements.value(0).S11mg.isEmpty());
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
    QSignalSpy errors(&test, &TemplateAccTest::signalError);
    LogCapture log;

    if (!initialised) {
        test.clear();
        test.updateBaseInfo();
        test.setLimit("low_reflection", 0, list({100, 500}), QVariantList());
    }
    test.setShort(0, 5, QVariantList(), QVariantList(), constantList(n, -0.1), constantList(n, 170));
    test.setLoadShort(5, kGrid, constantList(n, -0.1), constantList(n, 170));
    test.setLimit("high_reflection", 5, list({100, 500}), QVariantList());

    QCOMPARE(errors.count(), 0);
    QVERIFY(log.messages(QtWarningMsg).isEmpty());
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

    test.setShort(0, 0, list({1, 0, 1}), QVariantList(), constantList(5, -0.1), constantList(5, 170));
    test.setShort(4, 0, QVariantList(), QVariantList(), constantList(5, -0.1), constantList(5, 170));

    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.first().first().toString().contains("Error length"));
    QCOMPARE(log.messages(QtWarningMsg).size(), 2);
    QVERIFY(test.high_reflections[0]->measurements.isEmpty());
}

QTEST_GUILESS_MAIN(tst_HighLowReflectionTest)
#include "tst_HighLowReflectionTest.moc"
