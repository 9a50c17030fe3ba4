/*
 * Checks what AccuracyTest builds, routes and forgets when init(), setLimit(), clear(),
 * updateBaseInfo() and the disable switches come into play. Results are read in two ways: through
 * GetNewData(), which returns the map for a plot name, and directly in the blocks and tables of
 * the model. The grid and the switches for uncorrected and transmission are set before init();
 * limits, calibrations and measurements follow. Each test and each data row works on its own
 * AccuracyTest object, so no state passes between them. The name lists at the top serve as the
 * expected viewers.
 */
#include "AccuracyTest.h"
#include "Compression.h"
#include "HighReflection.h"
#include "LogCapture.h"
#include "LowReflection.h"
#include "NumberLists.h"
#include "PlotDataTwoLimit.h"
#include "Stabilities.h"
#include "Transmission.h"
#include "Uncorrected.h"
#include "UncorrectedPlotData.h"
#include "VNAMath.h"
#include "VNAPlot.h"

#include <QtTest>

// The set-up of the accuracy test: the blocks and viewers init() builds, the routing of
// limits and uncertainty tables, updateBaseInfo() and clear().
namespace {

const QVariantList kGrid = list({100, 200, 300, 400, 500});

// Repeats one complex value n times as real, imaginary, real, imaginary and so on, so n = 5 gives
// ten entries for the five points of kGrid.
QVariantList complexList(int n, double re, double im)
{
    QVariantList result;
    for (int i = 0; i < n; ++i)
        result << re << im;
    return result;
}

// One row of init() arguments. The rows below fill it by position, so the order of the fields is
// part of the data: Setup{1, 1, 2, 1, true, true} is device 1, type 1, two attenuators, one short
// and both flags on. Swapping two fields of the same type would change the rows without a compile
// error.
struct Setup
{
    int device = 2;
    // Compared with baseInfo().count_ports after init(). The device number tells kinds with the
    // same port count apart: 2 and 5 both come with type 2.
    int deviceType = 2;
    int attenuators = 2;
    int shorts = 1;
    bool stabilities = true;
    bool compression = true;
};

void initTest(AccuracyTest& test, const Setup& s)
{
    test.setFrequency(kGrid);
    // The arguments that Setup does not hold stay at false, 0 and 0, so rows differ in the fields
    // of Setup alone.
    test.init(s.device, s.deviceType, false, s.attenuators, 0, s.stabilities, s.compression, s.shorts, 0);
}

QStringList plotNames(const QString& prefix, std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result << prefix + QLatin1String(name);
    return result;
}

const QStringList kUncorrected =
    plotNames("uncorrected_", {"directivity", "source_match", "load_match"});
const QStringList kStabilitiesOnePath =
    plotNames("stabilities_", {"directivity", "source_match", "reflection_tracking", "transmission_tracking"});
const QStringList kCompression = plotNames("compression_", {"transmission", "reflection"});
const QStringList kLowReflection = plotNames("attenuation_reflection_", {"mg", "ph"});

// Gives four names per attenuator with reverse and two without, since each direction has one name
// for true and one for false. attenuatorPlots(2, true) has eight entries, and a count of 0 gives
// an empty list.
QStringList attenuatorPlots(int count, bool reverse)
{
    QStringList result;
    for (int a = 0; a < count; ++a) {
        for (const QString& direction : reverse ? QStringList{"21", "12"} : QStringList{"21"}) {
            result << attenuationTransmissionName(a, direction, true) << attenuationTransmissionName(a, direction, false);
        }
    }
    return result;
}

// These texts must match the model's plot names letter for letter, because GetNewData() answers an
// unknown name with an empty map. Numbers start at 0, so shortPlots(2) ends with short 1.
QStringList shortPlots(int count)
{
    QStringList result;
    for (int k = 0; k < count; ++k)
        result << QStringLiteral("high_reflection_shotr_%1_mg").arg(k) << QStringLiteral("high_reflection_shotr_%1_ph").arg(k);
    return result;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

// QTest::addColumn and QFETCH look the column type up as a metatype, so Setup has to be declared
// as one. The macro specialises a Qt template and must therefore stand at global scope, after the
// namespace is closed.
Q_DECLARE_METATYPE(Setup)

class tst_AccuracyTest : public QObject
{
    Q_OBJECT

private slots:
    void initBuildsViewersByKind_data();
    void initBuildsViewersByKind();
    void disabledUncorrectedIsBuiltButNotPublished();
    void setLimitRoutesByTestName_data();
    void setLimitRoutesByTestName();
    void uncertaintiesAreRoutedByKey();
    void laterInitKeepsStaleViewersAndTables();
    void clearEmptiesTablesButCables();
    void updateBaseInfoReachesThePublishingBlocks();
};

// When a row is changed, the sums help: the two-port row expects 3 uncorrected, 5 stability, 2
// compression, 8 attenuator, 2 low reflection and 2 short plots, 22 in all. The one-path row has 4
// stability and 4 attenuator plots and so 17.
void tst_AccuracyTest::initBuildsViewersByKind_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");

    const QStringList stabilities = kStabilitiesOnePath + QStringList{"stabilities_load_match"};
    QTest::newRow("one-path, two attenuators: forward only, no load-match stability")
        << Setup{1, 1, 2, 1, true, true}
        << kUncorrected + kStabilitiesOnePath + kCompression + attenuatorPlots(2, false) + kLowReflection + shortPlots(1);
    QTest::newRow("two-port adds the reverse direction")
        << Setup{2, 2, 2, 1, true, true}
        << kUncorrected + stabilities + kCompression + attenuatorPlots(2, true) + kLowReflection + shortPlots(1);
    QTest::newRow("four-port")
        << Setup{4, 4, 1, 2, true, true}
        << kUncorrected + stabilities + kCompression + attenuatorPlots(1, true) + kLowReflection + shortPlots(2);
    QTest::newRow("Marlow 210")
        << Setup{5, 2, 1, 1, true, true}
        << kUncorrected + stabilities + kCompression + attenuatorPlots(1, true) + kLowReflection + shortPlots(1);
    QTest::newRow("no attenuators, no shorts: the low reflection stays")
        << Setup{2, 2, 0, 0, true, true} << kUncorrected + stabilities + kCompression + kLowReflection;
    // The flags take away viewers, not blocks: the test still expects the stabilities and
    // compression pointers to be set in this row.
    QTest::newRow("stabilities and compression off")
        << Setup{2, 2, 1, 1, false, false}
        << kUncorrected + attenuatorPlots(1, true) + kLowReflection + shortPlots(1);
}

// Looks at the viewers from both sides. First each expected name must return a map with the grid
// in it, then a wider list of names is tried and those that answer must be the expected ones, in
// whatever order.
void tst_AccuracyTest::initBuildsViewersByKind()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);

    AccuracyTest test;
    initTest(test, setup);

    QCOMPARE(test.GetNewData("no_such_plot"), QVariantMap());
    QStringList names;
    for (const QString& name : expected) {
        const QVariantMap data = test.GetNewData(name);
        QVERIFY2(!data.isEmpty(), qPrintable(name));
        QCOMPARE(data.value("freq").toList(), kGrid);
    }
    // Every block is built whatever the flags; the transmission blocks per attenuator.
    QVERIFY(test.uncorrected && test.stabilities && test.compression && test.low_reflection);
    QCOMPARE(int(test.transmissions.size()), setup.attenuators);
    QCOMPARE(int(test.high_reflections.size()), setup.shorts);
    QCOMPARE(test.baseInfo().count_ports, setup.deviceType);
    QCOMPARE(test.baseInfo().device, setup.device);

    // No viewer beyond the expected ones: every name the page could fetch is listed.
    const QStringList candidates = kUncorrected + kStabilitiesOnePath + QStringList{"stabilities_load_match"}
        + kCompression + attenuatorPlots(3, true) + kLowReflection + shortPlots(3);
    // The candidates reach three attenuators and three shorts while no row asks for more than two,
    // so a viewer built for one index too many ends up in names and fails the comparison.
    for (const QString& name : candidates) {
        if (!test.GetNewData(name).isEmpty())
            names << name;
    }
    QCOMPARE(sorted(names), sorted(expected));
}

// Runs the same steps with the block published and disabled. The results must differ between the
// two runs, except for the limit, which has to arrive in both.
void tst_AccuracyTest::disabledUncorrectedIsBuiltButNotPublished()
{
    for (const bool disabled : {false, true}) {
        AccuracyTest test;
        if (disabled)
            test.disableUncorrected();
        initTest(test, Setup());
        QVERIFY(test.uncorrected);
        for (const QString& name : kUncorrected)
            QCOMPARE(test.GetNewData(name).isEmpty(), disabled);

        // The limit reaches the block either way.
        test.setLimit("uncorrected", "ED", list({100, 500, 30}));
        QCOMPARE(plotDataAt(test.uncorrected->plots, "ED")->limit.count, 1);

        // clear() and updateBaseInfo() pass a disabled block by.
        test.setS11_ELF_for_KX75(complexList(5, 0.1, 0.01));
        // Makes sure there is an entry to lose; otherwise the check after clear() could pass on
        // data that never arrived.
        QVERIFY(test.uncorrected->loadMatchS11.contains(0));
        test.clear();
        QCOMPARE(test.uncorrected->loadMatchS11.contains(0), disabled);

        test.setReflectionLowLimit(-33);
        test.updateBaseInfo();
        // -33 is a marker: the block holds it only if updateBaseInfo() copied the record there, so
        // for the disabled block the comparison has to be false.
        QCOMPARE(plotDataAt(test.uncorrected->plots, "ED")->reflection_low_limit == -33, !disabled);
    }
}

// The target column names the one counter that must reach 1, such as stab2:eER. A target starting
// with none matches no counter, so all of them must stay 0. The rows also show that the case of
// the test name does not matter and that test_uncorrected is routed like uncorrected.
void tst_AccuracyTest::setLimitRoutesByTestName_data()
{
    QTest::addColumn<bool>("before_init");
    QTest::addColumn<bool>("stabilities");
    QTest::addColumn<bool>("compression");
    QTest::addColumn<bool>("transmission");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("num_device");
    QTest::addColumn<QString>("target");

    // name empty: the four-argument form with num_device.
    QTest::newRow("STABILITIES eER: two-limit") << false << true << true << true << "STABILITIES" << "eER" << 0 << "stab2:eER";
    QTest::newRow("stabilities eET: two-limit") << false << true << true << true << "stabilities" << "eET" << 0 << "stab2:eET";
    QTest::newRow("stabilities eED: one-limit") << false << true << true << true << "Stabilities" << "eED" << 0 << "stab1:eED";
    QTest::newRow("stabilities eES: one-limit") << false << true << true << true << "stabilities" << "eES" << 0 << "stab1:eES";
    QTest::newRow("stabilities eEL: one-limit") << false << true << true << true << "stabilities" << "eEL" << 0 << "stab1:eEL";
    QTest::newRow("stabilities disabled") << false << false << true << true << "stabilities" << "eED" << 0 << "none:stab";
    QTest::newRow("compression") << false << true << true << true << "compression" << "transmission" << 0 << "comp:transmission";
    QTest::newRow("compression disabled") << false << true << false << true << "compression" << "transmission" << 0 << "none:comp";
    QTest::newRow("uncorrected") << false << true << true << true << "test_uncorrected" << "ES" << 0 << "unc:ES";
    QTest::newRow("transmission of attenuator 1") << false << true << true << true << "transmission" << "" << 1 << "atten:1";
    QTest::newRow("transmission, also disabled") << false << true << true << false << "TRANSMISSION" << "" << 1 << "atten:1";
    // The model is set up with two attenuators, numbered 0 and 1, so number 2 has no block.
    QTest::newRow("transmission of a missing attenuator") << false << true << true << true << "transmission" << "" << 2 << "none:atten";
    QTest::newRow("low reflection of its attenuator") << false << true << true << true << "low_reflection" << "" << 0 << "low";
    QTest::newRow("low reflection of another attenuator") << false << true << true << true << "low_reflection" << "" << 1 << "none:low";
    QTest::newRow("high reflection of short 1") << false << true << true << true << "high_reflection" << "" << 1 << "short:1";
    QTest::newRow("high reflection of a missing short") << false << true << true << true << "high_reflection" << "" << 5 << "none:short";
    // The bare word is contained in low_reflection and high_reflection but must select neither.
    QTest::newRow("unknown test") << false << true << true << true << "reflection" << "ED" << 0 << "none:unknown";
    QTest::newRow("uncorrected before init") << true << true << true << true << "uncorrected" << "ED" << 0 << "none:null";
}

// Sends one limit and then counts the bands in each possible target, so a limit that lands in a
// second block is noticed as well as one that goes missing.
void tst_AccuracyTest::setLimitRoutesByTestName()
{
    QFETCH(bool, before_init);
    QFETCH(bool, stabilities);
    QFETCH(bool, compression);
    QFETCH(bool, transmission);
    QFETCH(QString, test);
    QFETCH(QString, name);
    QFETCH(int, num_device);
    QFETCH(QString, target);

    AccuracyTest model;
    if (!transmission)
        model.disableTransmission();
    model.setFrequency(kGrid);
    if (!before_init)
        model.init(2, 2, false, 2, 0, stabilities, compression, 2, 0);

    // These four numbers count as one band for both kinds of plot: the one-limit rows such as eED
    // and the two-limit rows such as eER alike expect a count of 1.
    const QVariantList oneBand = list({100, 500, 1, 2});
    LogCapture log;
    if (name.isEmpty())
        model.setLimit(test, num_device, list({100, 500}), list({100, 500, 5, -10, 1000}));
    else
        model.setLimit(test, name, oneBand);

    // The number of bands each possible target holds afterwards.
    QMap<QString, int> counts;
    // Before init() there are no blocks to look into. The map then stays empty, the loop over it
    // checks nothing and that row rests on the log message.
    if (model.uncorrected) {
        for (const char* key : {"ED", "ES", "EL"})
            counts.insert(QStringLiteral("unc:") + key, plotDataAt(model.uncorrected->plots, key)->limit.count);
        for (const char* key : {"eED", "eES", "eEL"})
            counts.insert(QStringLiteral("stab1:") + key, plotDataAt(model.stabilities->uncorrectedTerms, key)->limit.count);
        for (const char* key : {"eER", "eET"})
            counts.insert(QStringLiteral("stab2:") + key, plotDataAt(model.stabilities->twoLimitTerms, key)->bands.count);
        for (const char* key : {"transmission", "reflection"})
            counts.insert(QStringLiteral("comp:") + key, plotDataAt(model.compression->plots, key)->bands.count);
        for (int a = 0; a < 2; ++a)
            counts.insert(QStringLiteral("atten:%1").arg(a), model.transmissions[size_t(a)]->bands.count);
        counts.insert("low", model.low_reflection->bands.count);
        for (int k = 0; k < 2; ++k)
            counts.insert(QStringLiteral("short:%1").arg(k), model.high_reflections[size_t(k)]->bands.count);
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        QVERIFY2(it.value() == (it.key() == target ? 1 : 0), qPrintable(it.key()));
    // Catches a mistyped target: if the limit landed nowhere and the name is not in counts, the
    // loop above would pass.
    if (!target.startsWith("none"))
        QVERIFY(counts.contains(target));
    if (target == "atten:1")
        QCOMPARE(model.transmissions[1]->deviceLimit.pointPower(0), -10.0);

    QCOMPARE(log.count(QtDebugMsg, "uncorrected IS_NULL!"), before_init ? 1 : 0);
}

// A key works with the unc_ prefix or without it, and the number defaults to 0: unc_short with 1
// fills entry 1, SHORT without a number fills entry 0. The check that entry 0 is missing has to
// come before the second call.
void tst_AccuracyTest::uncertaintiesAreRoutedByKey()
{
    AccuracyTest test;
    const QVariantList table = list({100, 500, -40, -45});
    LogCapture log;
    test.setUncertaintiesData("unc_short", table, 1);
    QVERIFY(test.baseInfo().unc_short.contains(1));
    QVERIFY(!test.baseInfo().unc_short.contains(0));
    test.setUncertaintiesData("SHORT", table);
    QVERIFY(test.baseInfo().unc_short.contains(0));
    test.setUncertaintiesData("cable", QVariantList());
    QCOMPARE(test.baseInfo().unc_cable.count, 0);
    QCOMPARE(log.messages(QtWarningMsg), QStringList());

    test.setUncertaintiesData("nothing_known", table);
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
    QVERIFY(log.messages(QtWarningMsg).first().contains("nothing_known"));
}

void tst_AccuracyTest::laterInitKeepsStaleViewersAndTables()
{
    AccuracyTest test;
    initTest(test, Setup{2, 2, 2, 1, true, true});
    test.setHighReflectionFormatLinear();
    // Moves the block away from its initial format, so that the 0 after the next init() shows that
    // the setting did not carry over.
    QCOMPARE(test.high_reflections[0]->format, 1);
    test.setCalibration(0, 1, complexList(5, 0, 0), complexList(5, 0, 0), complexList(5, 1, 0));

    const QVariantList grid = list({110, 220, 330});
    test.setFrequency(grid);
    test.init(2, 2, false, 1, 0, true, true, 1, 0);

    QCOMPARE(test.high_reflections[0]->format, 0);
    QCOMPARE(int(test.transmissions.size()), 1);
    // Attenuator 1 is gone; its viewers stay and are fed the new grid.
    const QVariantMap stale = test.GetNewData(attenuationTransmissionName(1, "21", true));
    QCOMPARE(stale.value("freq").toList(), grid);
    QCOMPARE(test.GetNewData("uncorrected_directivity").value("freq").toList(), grid);
    QVERIFY(!test.calibrations.isNull(0, 1));
}

// Two init() calls are needed, because device 5 yields the cable while the receiver matrix and the
// terms are made with device 2. The checks before clear() ensure that the empty entries afterwards
// are its doing.
void tst_AccuracyTest::clearEmptiesTablesButCables()
{
    AccuracyTest test;
    const int n = 5;
    test.setFrequency(kGrid);
    // A Marlow 210 set-up leaves a cable; the tables survive the next init.
    test.init(5, 2, false, 1, 0, true, true, 1, 0);
    const QVariantList zero = complexList(n, 0, 0), one = complexList(n, 1, 0);
    for (int port = 0; port < 2; ++port) {
        test.setCalibration(port, 0, zero, zero, one);
        test.setCalibration(port, 1, zero, zero, one);
    }
    test.setCalibration(1, 2, complexList(n, 0.01, 0), zero, complexList(n, 0.5, 0));
    QVERIFY(!test.cables.isNull(1, 0));

    test.init(2, 2, false, 1, 0, true, true, 1, 0);
    test.setLimit("uncorrected", "ED", list({100, 500, 30}));
    // With the wizard on, the next setCalibration(0, 1) would also drop calibration 1 of port 1,
    // and the thru and receiver steps would lack it when the terms are computed.
    test.disableWizard();
    test.setCalibration(0, 1, zero, zero, one);
    test.setThru(0, zero, one, one);
    test.setThru(1, zero, one, one);
    test.setReceiver(0, one, zero);
    test.setReceiver(1, one, zero);
    QVERIFY(!test.receiver_matrices.isNull(1, 0));
    QVERIFY(!test.terms.isNull(1, 0) && !test.terms.isNull(1, 1) && !test.terms_analyzer.isNull(1, 1));
    QVERIFY(!test.GetNewData("uncorrected_directivity").value("data").toMap().value("0").toList().isEmpty());
    AttenuatorMeasurement attenuator;
    attenuator.r_mg = {-30, -30, -30, -30, -30};
    test.low_reflection->setAttenuator(0, attenuator);
    ShortMeasurement shortMeasurement;
    shortMeasurement.S11mg = {-0.1, -0.1, -0.1, -0.1, -0.1};
    test.high_reflections[0]->setShort(0, shortMeasurement);

    test.clear();

    QVERIFY(test.calibrations.isNull(0, 0) && test.calibrations.isNull(1, 2));
    QVERIFY(test.thru.isNull(0, 0) && test.receivers.isNull(0, 0));
    QVERIFY(test.receiver_matrices.isNull(1, 0) && test.terms.isNull(1, 0) && test.terms.isNull(1, 1));
    QVERIFY(test.terms_analyzer.isNull(1, 1));
    QVERIFY(!test.cables.isNull(1, 0));
    // The blocks forget their data; limits and viewers stay.
    QVERIFY(test.GetNewData("uncorrected_directivity").value("data").toMap().value("0").toList().isEmpty());
    QCOMPARE(plotDataAt(test.uncorrected->plots, "ED")->limit.count, 1);
    QVERIFY(!test.GetNewData("compression_transmission").isEmpty());
    // value(0) returns a default measurement when the entry is gone, so this passes for a removed
    // entry as well as for an emptied one.
    QVERIFY(test.low_reflection->measurements.value(0).r_mg.isEmpty());
    QVERIFY(test.high_reflections[0]->measurements.value(0).S11mg.isEmpty());
}

// Makes no direct call of updateBaseInfo(): the new low limit and the kit have to reach the blocks
// through the setters. With transmission disabled its blocks must keep the old record.
void tst_AccuracyTest::updateBaseInfoReachesThePublishingBlocks()
{
    for (const bool transmission : {true, false}) {
        AccuracyTest test;
        if (!transmission)
            test.disableTransmission();
        initTest(test, Setup{2, 2, 2, 2, true, true});
        test.setReflectionLowLimit(-12);
        // -12 must differ from the value the blocks receive in init(), or the checks at the end,
        // which expect the old record, would fail.
        const auto seen = [](const BaseInfo& info) { return info.reflection_low_limit == -12; };

        test.setCalibrationKit(list({100, 500, 40}), QVariantList(), QVariantList(), QVariantList(), QVariantList());

        QVERIFY(seen(*plotDataAt(test.uncorrected->plots, "ED")));
        for (const auto& block : test.transmissions)
            QCOMPARE(seen(*block), transmission);
        QVERIFY(seen(*test.low_reflection));
        for (const auto& block : test.high_reflections)
            QVERIFY(seen(*block));
        QCOMPARE(test.low_reflection->user_calibration_kit.ed.size(), 1);
        // Stabilities and compression keep the record of init().
        QVERIFY(!seen(*plotDataAt(test.stabilities->uncorrectedTerms, "eED")));
        QVERIFY(!seen(*plotDataAt(test.compression->plots, "transmission")));
    }
}

// Supplies a main() with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_AccuracyTest)
#include "tst_AccuracyTest.moc"
