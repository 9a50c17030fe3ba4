/*
 * Drives a VNAModel set to TCMaPAT through a ModelPage and checks what it publishes for
 * attenuators. A test makes a Page, which registers the observers, takes arrays from
 * attenuatorData or builds its own, changes some of them and pushes the set. It then reads the
 * outcome from the published plots and rows, from the store of computed arrays, or from logged and
 * recorded messages. Observers have to be registered before the push, and an array appended later
 * is meant to replace an earlier one of the same name. Test functions share only constants, as
 * each makes its own page.
 */
#include "GoldenData.h"
#include "LogCapture.h"
#include "ModelRecorder.h"
#include "NumberLists.h"
#include "RowText.h"
#include "VNAMath.h"
#include "VNAModel.h"

#include <QtTest>

#include <cmath>

namespace {

// The order counts: plotsPerAttenuator expects data in the first `shown` names, so 2 plots mean
// S21mg and S21ph, and 4 add the S12 pair.
const QStringList kPlots{"S21mg", "S21ph", "S12mg", "S12ph", "S43mg", "S43ph", "S34mg", "S34ph"};

// The attenuator test page with the eight plots of each attenuator and its result rows.
struct Page : ModelPage
{
    // A magnitude and a phase row are registered per attenuator and band: 20 with two bands gives
    // resultMg20_0, resultPh20_0, resultMg20_1 and resultPh20_1. A test with a third band has to
    // pass bands = 3, or the table does not ask for its rows.
    explicit Page(const QStringList& attenuators = {"20"}, int bands = 2)
    {
        model.Init(VNAModel::TCMaPAT);
        QStringList rows;
        for (const QString& a : attenuators) {
            for (const QString& plot : kPlots)
                model.RegObserver(VNAModel::PLOT, "plot", "Attenuation" + plot + a);
            for (int m = 0; m < bands; ++m)
                rows << "resultMg" + a + "_" + QString::number(m) << "resultPh" + a + "_" + QString::number(m);
        }
        model.RegObserver(VNAModel::TableResult, "table", "main_result", {{"string_res", rows}});
    }
    // A row that was not published reads as an empty map, which the tests write as {}.
    QString row(const QString& key) { return rowText(model.GetNewData("main_result").value(key).toMap(), 6); }
    bool plotted(const QString& plot) { return !model.GetNewData(plot)["freq"].toList().isEmpty(); }
};

// Spec rows [start, stop, tracking, source match, load match, isolation, base].
const QVariantList kLimitRows = rows({{100, 200, 0.001, 0.01, 0.01, 1e-7, 0.05}, {200, 300, 0.002, 0.02, 0.02, 1e-7, 0.1}});

// Attenuator 20 measured at 100, 150, 200, 250, 300 MHz with reference data on 100 .. 300.
Arrays attenuatorData(int plots)
{
    // The reference has two points and the measurement five, so the model must interpolate before
    // it can compare. The reference is flat, which keeps results easy to check by hand: a phase of
    // 10.2 against 10 deviates by 0.2.
    Arrays arrays{{"NominalValueAttenuators", {20}},
                  {"measFreq", list({100, 150, 200, 250, 300})},
                  {"under_range", rows({{100, 300, 5, 1000, -10}})},
                  {"count_params", {plots}},
                  {"loadFreq20", list({100, 300})}};
    for (const QString s : {"S11", "S22", "S33", "S44"})
        arrays << qMakePair("load" + s + "mg20", list({-40, -40})) << qMakePair("load" + s + "ph20", list({0, 0}));
    for (const QString x : {"S21", "S12", "S43", "S34"}) {
        arrays << qMakePair("load" + x + "mg20", list({-20, -20})) << qMakePair("load" + x + "ph20", list({10, 10}))
               << qMakePair("meas" + x + "mg20", list({-20.01, -20.02, -19.99, -20, -20.03}))
               << qMakePair("meas" + x + "ph20", list({10.2, 10.1, 9.9, 10, 10.3}));
    }
    // Limit rows go to S21 and S12 only; S43 and S34 get a reference and a measurement without
    // them.
    for (const QString f : {"S21mg", "S21ph", "S12mg", "S12ph"})
        arrays << qMakePair("lim" + f + "20", kLimitRows);
    return arrays;
}

} // namespace

class tst_VNAModelAttenuator : public QObject
{
    Q_OBJECT

private slots:
    void plotsPerAttenuator_data()
    {
        QTest::addColumn<int>("plots");
        QTest::addColumn<int>("shown");

        QTest::newRow("S21") << 2 << 2;
        QTest::newRow("S21 and S12") << 4 << 4;
        QTest::newRow("all four paths") << 8 << 8;
        QTest::newRow("more than there are") << 12 << 8;
    }

    void plotsPerAttenuator()
    {
        QFETCH(int, plots);
        QFETCH(int, shown);

        Page page;
        // ignoreMessage also fails the test if the message does not come, so it is set only for
        // the row above 8, and before the push that logs it.
        if (plots > 8)
            QTest::ignoreMessage(QtWarningMsg, "VNAModel::calcTCMaPAT(): 12 plots per attenuator asked for; 8 are shown.");
        page.push(attenuatorData(plots));
        for (int p = 0; p < kPlots.size(); ++p)
            QCOMPARE(page.plotted("Attenuation" + kPlots[p] + "20"), p < shown);
        // magnitude plots: the measurement, the reference as "ref"; phase plots: the
        // deviation, the wrapped measurement (-1) and the reference phase (-2)
        const QVariantMap mg = page.model.GetNewData("AttenuationS21mg20");
        QCOMPARE(mg["data"].toMap()["0"].toList(), list({-20.01, -20.02, -19.99, -20, -20.03}));
        QCOMPARE(mg["limits"].toMap()["1"].toList(), list({-20, -20, -20, -20, -20}));
        QCOMPARE(mg["limits"].toMap()["0"].toList().size(), 5);
        const QVariantMap ph = page.model.GetNewData("AttenuationS21ph20");
        // 10.2 - 10 is not exactly 0.2 in doubles, hence the tolerance.
        COMPARE_VECTORS(VNAMath::VariantListToVector(ph["data"].toMap()["0"].toList()),
                        QVector<double>({0.2, 0.1, -0.1, 0, 0.3}), 1e-12);
        QCOMPARE(ph["data_turn_ph_meas"].toMap()["0"].toList().size(), 5);
        QCOMPARE(ph["data_turn_ph_load"].toMap()["0"].toList(), list({10, 10, 10, 10, 10}));

        // The names checked do not depend on the data row, so the S12 limits and limHiS34ph20 must
        // be in the store even when 2 plots are shown.
        const auto store = page.store();
        for (const QString key : {"loadS21mg20_intrp", "loadS21ph20_unwrap", "loadS11ph20_intrp", "limHiS21mg20",
                                   "limLowS12ph20", "measS21ph20_turn", "measS21ph20_diff", "limHiS34ph20"})
            QVERIFY2(store.value(key).size() == 5, qPrintable(key));
    }

    void referenceDataOnTheMeasuredGrid()
    {
        Page page;
        Arrays arrays = attenuatorData(2);
        // The measured grid shrinks to three points, so both S21 traces shrink with it; a trace
        // whose length differs from its grid is an error, as failuresReachTheOperator shows.
        arrays << qMakePair(QString("loadS21ph20"), list({179, -179})) << qMakePair(QString("measFreq"), list({100, 200, 300}))
               << qMakePair(QString("measS21ph20"), list({179, 190, 180.5}))
               << qMakePair(QString("measS21mg20"), list({-20, -20, -20}));
        page.push(arrays);
        const auto store = page.store();
        // 179 and -179 are 2 degrees apart: the reference passes through 180, not 0
        QCOMPARE(store.value("loadS21ph20_unwrap"), list({179, 180, 181}));
        // Midway the phase may come out as 180 or -180, the same angle, so the sign is left open.
        QCOMPARE(std::abs(store.value("loadS21ph20_intrp").at(1).toDouble()), 180.0);
        // Against 179, 180, 181 the measured 179, 190, 180.5 deviate by 0, 10 and -0.5.
        COMPARE_VECTORS(VNAMath::VariantListToVector(store.value("measS21ph20_diff")), QVector<double>({0, 10, -0.5}),
                        1e-12);
    }

    void limitsTakeTheLowerBandOnAnEdge()
    {
        Page page;
        page.push(attenuatorData(2));
        const auto store = page.store();
        // at 200 MHz the terms of band 0: x = 0.001 + 0.01·0.01 + 0.01·0.01 + 1e-7·10^((30 + 10)/20)/0.1
        const double x = 0.001 + 0.0001 + 0.0001 + 1e-7 * 100 / 0.1;
        // x adds up to 0.0013, so u is 0.05 + 0.0113 = 0.0613 and the limits lie near -19.9387 and
        // -20.0613. Band 1 starts from a base of 0.1, so using its row at the edge would miss by
        // far more than 1e-12.
        const double u = 0.05 - 20 * std::log10(1 - x);
        QVERIFY(same(store.value("limHiS21mg20").at(2).toDouble(), -20 + u, 1e-12));
        QVERIFY(same(store.value("limLowS21mg20").at(2).toDouble(), -20 - u, 1e-12));
        // The factor turns radians into degrees: asin(0.0013) is about 0.0745 degrees, giving a
        // limit near 0.1245. No reference is added, because phase limits bound the deviation and
        // not the phase.
        const double phase = 0.05 + std::asin(x) * 57.29577951308232;
        QVERIFY(same(store.value("limHiS21ph20").at(2).toDouble(), phase, 1e-12));
    }

    void malformedUncertaintyTableIsDropped()
    {
        Page page;
        // The capture has to exist before the push whose messages it collects.
        LogCapture log;
        Arrays arrays = attenuatorData(2);
        // The second row lacks the third cell that the first one has, and that costs the whole
        // table.
        arrays << qMakePair(QString("climS21mg20"), QVariantList{QVariant(list({100, 300, 0.1})), QVariant(list({100, 200}))});
        page.push(arrays);
        // value(0) gives an empty string when nothing matched, so a missing warning shows as a
        // failed comparison and not as an index out of range.
        QCOMPARE(log.messages(QtWarningMsg).filter("calcTCMaPAT() : Error length array").value(0),
                 QStringLiteral("calcTCMaPAT() : Error length array 'climS21mg20'. len = 2"));
        QCOMPARE(log.count(QtCriticalMsg, "VNAModel::calcTCMaPAT: Error length name_c_lim array!"), 1);
        const auto store = page.store();
        // The key stays in the store with an empty list, and the limits are still computed, one
        // value per measured frequency.
        QVERIFY(store.contains("climS21mg20") && store.value("climS21mg20").isEmpty());
        QCOMPARE(store.value("limHiS21mg20").size(), 5);
    }

    void noReflectionReferenceNoLimits()
    {
        Page page;
        // The limits multiply reflections of the attenuator with match terms, so without the
        // magnitude of S22 there is no limHi entry at all. The measurement itself is still
        // plotted.
        page.push(without(attenuatorData(2), "loadS22mg20"));
        QVERIFY(!page.store().contains("limHiS21mg20"));
        QVERIFY(page.plotted("AttenuationS21mg20"));
    }

    void attenuatorsAgreeWithNumpy()
    {
        const QJsonObject o = golden(QStringLiteral("accuracy_numpy.json"))["attenuator"].toObject();
        Page page;
        Arrays arrays{{"NominalValueAttenuators", {20}}, {"under_range", rows({{0, 20000, 100, 1000, -10}})},
                      {"count_params", {4}}};
        const QJsonObject store = o["store"].toObject();
        for (const QString& key : store.keys())
            arrays << qMakePair(key, jsonList(store[key]));
        page.push(arrays);
        const auto computed = page.store();
        const QJsonObject expected = o["expected"].toObject();
        // With an emptied expected object the loop below would compare nothing and pass.
        QVERIFY(expected.size() >= 14);
        for (const QString& key : expected.keys()) {
            QVERIFY2(computed.contains(key), qPrintable(key));
            COMPARE_VECTORS(VNAMath::VariantListToVector(computed.value(key)), json(expected[key]), 1e-9);
        }
    }

    // In the expected rows res is the value minus ref, and k tells how far res lies past the
    // nearer limit: the larger of res - hi and low - res. For -20.5 that is max(-1.5, -0.5) =
    // -0.5. The row shows the point with the largest k among the paths, and k = 0 still passes.
    void verdictRows_data()
    {
        QTest::addColumn<int>("plots");
        QTest::addColumn<Arrays>("change");
        QTest::addColumn<QString>("magnitude0");
        QTest::addColumn<QString>("phase0");

        // reference -20, limits -21 .. -19; phase limits -1 .. 1 around 0
        const QString s21 = "{freq: 100, hi: 1, k: -0.5, low: -1, ref: -20, res: -0.5, ver: true}";
        // Band 0 is 100 .. 150. Its two points tie at k = -0.5 and the first is kept; -19.2 at 200
        // would reach -0.2, but belongs to band 1.
        QTest::newRow("S21 only") << 2 << Arrays() << s21
                                  << "{freq: 100, hi: 1, k: -0.5, low: -1, ref: 0, res: 0.5, ver: true}";
        // S12 reaches k = -0.1 at 150 and beats the -0.5 of S21. The phase row is chosen
        // separately and stays with S21.
        QTest::newRow("S12 worse") << 4 << Arrays{{"measS12mg20", list({-20, -20.9, -20})}}
                                   << "{freq: 150, hi: 1, k: -0.1, low: -1, ref: -20, res: -0.9, ver: true}"
                                   << "{freq: 100, hi: 1, k: -0.5, low: -1, ref: 0, res: 0.5, ver: true}";
        QTest::newRow("equal margins keep S21") << 4 << Arrays{{"measS12mg20", list({-20, -20.5, -20})}} << s21
                                                << "{freq: 100, hi: 1, k: -0.5, low: -1, ref: 0, res: 0.5, ver: true}";
        QTest::newRow("on the limit") << 2 << Arrays{{"measS21mg20", list({-20, -19, -20})}}
                                      << "{freq: 150, hi: 1, k: 0, low: -1, ref: -20, res: 1, ver: true}"
                                      << "{freq: 100, hi: 1, k: -0.5, low: -1, ref: 0, res: 0.5, ver: true}";
        // With the deviation of S21 empty, S12 alone gives the phase row: 0.3 - 1 = -0.7.
        QTest::newRow("a phase path without deviation adds no row")
            << 4 << Arrays{{"measS21ph20_diff", {}}} << s21
            << "{freq: 100, hi: 1, k: -0.7, low: -1, ref: 0, res: 0.3, ver: true}";
        // A path whose band holds NaN cannot be judged: no pass for the band, a fail stays.
        const double nan = std::nan("");
        const QString open = "{freq: 100, hi: 1, k: -0.5, low: -1, ref: -20, res: -0.5, ver: null}";
        const QString phase = "{freq: 100, hi: 1, k: -0.5, low: -1, ref: 0, res: 0.5, ver: true}";
        QTest::newRow("a pass beside a NaN path is open") << 4 << Arrays{{"measS12mg20", list({-20, nan, -20})}} << open
                                                         << phase;
        // The finite S21 point at 100 has k = -1, so the numbers come from S12, yet the row stays
        // open because of the NaN in the path before it.
        QTest::newRow("a NaN path before a pass is open")
            << 4 << Arrays{{"measS21mg20", list({-20, nan, -20})}, {"measS12mg20", list({-20.5, -20.5, -19.2})}}
            << open << phase;
        QTest::newRow("a fail beside a NaN path fails")
            << 4 << Arrays{{"measS12mg20", list({-21.5, nan, -20})}}
            << "{freq: 100, hi: 1, k: 0.5, low: -1, ref: -20, res: -1.5, ver: false}" << phase;
        // An empty S12 magnitude takes the phase row away too, unlike the empty deviation above.
        QTest::newRow("a path without measurement: no rows") << 4 << Arrays{{"measS12mg20", {}}} << "{}" << "{}";
    }

    void verdictRows()
    {
        QFETCH(int, plots);
        QFETCH(Arrays, change);
        QFETCH(QString, magnitude0);
        QFETCH(QString, phase0);

        // no reference grid and no reflections: the limits and the deviations are the page's own
        Page page;
        Arrays arrays{{"NominalValueAttenuators", {20}}, {"measFreq", list({100, 150, 200})},
                      {"under_range", rows({{100, 200, 3, 1000, -10}})}, {"count_params", {plots}}};
        for (const QString x : {"S21", "S12"}) {
            for (const QString k : {"mg", "ph"}) {
                const bool mg = k == "mg";
                arrays << qMakePair("lim" + x + k + "20", rows({{100, 150}, {150, 200}}))
                       << qMakePair("limHi" + x + k + "20", mg ? list({-19, -19, -19}) : list({1, 1, 1}))
                       << qMakePair("limLow" + x + k + "20", mg ? list({-21, -21, -21}) : list({-1, -1, -1}));
            }
            arrays << qMakePair("load" + x + "mg20_intrp", list({-20, -20, -20}))
                   << qMakePair("meas" + x + "mg20", list({-20.5, -20.5, -19.2}))
                   << qMakePair("meas" + x + "ph20", list({0, 0, 0}));
        }
        arrays << qMakePair(QString("measS21ph20_diff"), list({0.5, 0.2, 0.1}))
               << qMakePair(QString("measS12ph20_diff"), list({0.3, 0.1, 0}));
        // change is appended last, so that its arrays win over those of the same name.
        page.push(arrays + change);
        QCOMPARE(page.row("resultMg20_0"), magnitude0);
        QCOMPARE(page.row("resultPh20_0"), phase0);
    }

    void twoAttenuatorsTwoBandsGiveEightRows()
    {
        Page page({"20", "40"});
        Arrays arrays = attenuatorData(2);
        for (auto& a : arrays) {
            if (a.first == "NominalValueAttenuators")
                a.second = QVariantList{20, 40};
        }
        // A copy is walked, because appending to arrays inside the loop could move the storage
        // being iterated.
        const Arrays for20 = arrays;
        for (const auto& a : for20) {
            if (a.first.endsWith("20") && a.first != "NominalValueAttenuators")
                arrays << qMakePair(a.first.left(a.first.size() - 2) + "40", a.second);
        }
        page.push(arrays);
        const QVariantMap table = page.model.GetNewData("main_result");
        QStringList keys;
        for (const QString& key : table.keys()) {
            if (key.startsWith("result"))
                keys << key;
        }
        // QVariantMap returns its keys sorted, so the Mg rows precede the Ph rows and the list can
        // be compared as it stands.
        QCOMPARE(keys, (QStringList{"resultMg20_0", "resultMg20_1", "resultMg40_0", "resultMg40_1", "resultPh20_0",
                                    "resultPh20_1", "resultPh40_0", "resultPh40_1"}));
    }

    void bandWithoutPointsIsUndetermined()
    {
        // The third band, 400 .. 500, lies past the last measured frequency of 300.
        Page page({"20"}, 3);
        Arrays arrays = attenuatorData(2);
        arrays << qMakePair(QString("limS21mg20"), rows({{100, 200, 0.001, 0.01, 0.01, 1e-7, 0.05},
                                                         {200, 300, 0.002, 0.02, 0.02, 1e-7, 0.1},
                                                         {400, 500, 0.002, 0.02, 0.02, 1e-7, 0.1}}))
               << qMakePair(QString("limS21ph20"), rows({{100, 200, 0, 0, 0, 0, 0}, {200, 300, 0, 0, 0, 0, 0},
                                                         {400, 500, 0, 0, 0, 0, 0}}));
        page.push(arrays);
        const QVariantMap row = page.model.GetNewData("main_result")["resultMg20_2"].toMap();
        QCOMPARE(row["k"].toDouble(), -9e20);
        // ver must be present but null, which tells an open verdict from a row that was not
        // published.
        QVERIFY(row.contains("ver") && row["ver"].isNull());
    }

    void failuresReachTheOperator_data()
    {
        QTest::addColumn<Arrays>("change");
        QTest::addColumn<QString>("message");

        QTest::newRow("reference not on its grid")
            << Arrays{{"loadS21mg20", list({-20, -20, -20})}}
            << "VecotForNewFreq: Error length: base_freq = 2; base_data = 3.";
        QTest::newRow("measurement not on the measured grid")
            << Arrays{{"measS21mg20", list({-20, -20})}} << "ValidHiRefLowLimit: Error length frequency or data.";
    }

    void failuresReachTheOperator()
    {
        QFETCH(Arrays, change);
        QFETCH(QString, message);

        Page page;
        page.push(attenuatorData(2));
        const QString before = page.row("resultMg20_0");
        // Emptied so that the error found below can only stem from the second push, which sends
        // nothing but the changed array.
        page.recorder.take();
        page.push(change);
        QVERIFY(page.recorder.take().contains("error " + message));
        QCOMPARE(page.row("resultMg20_0"), before); // rows published before stay
    }

    void noVerdictWithoutTheTest()
    {
        Page page;
        // Without under_range neither plot nor row is published, although the measurement is
        // complete.
        page.push(without(attenuatorData(2), "under_range"));
        QVERIFY(!page.plotted("AttenuationS21mg20"));
        QCOMPARE(page.row("resultMg20_0"), QStringLiteral("{}"));
    }
};

// No application object is created. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_APPLESS_MAIN(tst_VNAModelAttenuator)
#include "tst_VNAModelAttenuator.moc"
