/*
 * Checks how VNAModel turns two calibrations of an analyzer into residual errors, limits and
 * verdicts. A test builds a Page, which sets up the model and registers viewers for five plots and
 * the result table, then pushes named lists into it. The model recalculates, and the test reads
 * back plot series, limit lines, table rows, stored lists or the recorded events. Complex values
 * travel as flat lists of real and imaginary parts, so a list for n points has 2n entries. Pages
 * are not shared between tests, but later pushes to one build on its stored lists.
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

using Store = QHash<QString, QVariantList>;

// The order matters: residualSeries() numbers the plots by their position here, so "3" in its
// expected text is reflection tracking.
const QStringList kPlots{"residual_directivity", "residual_source_match", "residual_load_match",
                         "residual_reflection_tracking", "residual_transmission_tracking"};
const QString kInvalid = QStringLiteral("invalid values were obtained. Please check the effective system data "
                                        "for reflection tracking and transmission tracking");

// A complex list holding the real value x at each of n points.
QVariantList constant(int n, double x)
{
    QVariantList result;
    for (int i = 0; i < n; ++i)
        result << x << 0.0;
    return result;
}

// A complex list of real values.
QVariantList reals(std::initializer_list<double> values)
{
    QVariantList result;
    for (double x : values)
        result << x << 0.0;
    return result;
}

// The ten terms of one calibration set, constant over n points, alike in both directions.
Arrays calibration(const QString& set, int n, double ed, double es, double el, double er, double et)
{
    // Keys are put together from term, direction and set, such as "EDF1" or "ETR2". The pairs stay
    // in the order of insertion, so a test can append its own pair for a key that is already here,
    // and the later one takes effect.
    Arrays arrays;
    for (const QString direction : {"F", "R"}) {
        arrays << qMakePair("ED" + direction + set, constant(n, ed)) << qMakePair("ES" + direction + set, constant(n, es))
               << qMakePair("EL" + direction + set, constant(n, el)) << qMakePair("ER" + direction + set, constant(n, er))
               << qMakePair("ET" + direction + set, constant(n, et));
    }
    return arrays;
}

// The accuracy-measurement page: five residual plots and the result table with three
// bands of every residual row.
struct Page : ModelPage
{
    explicit Page(int ports = 2)
    {
        model.Init(VNAModel::AccuracyMeasurementNoUncorrected);
        for (const QString& plot : kPlots)
            model.RegObserver(VNAModel::PLOT, "plot_" + plot, plot);
        QStringList keys;
        for (const char* prefix : {"result_RP_ED", "result_RP_ES", "result_RP_EL", "result_RP_RT", "result_RP_TT"}) {
            for (int b = 0; b < 3; ++b)
                keys << QString(prefix) + QString::number(b);
        }
        model.RegObserver(VNAModel::TableResult, "table", "main_result", {{"string_res", keys}});
        model.SetData("count_ports", {ports}, false);
    }

    // Six digits: the residuals carry the offset of the ratios.
    QString row(const QString& key) { return rowText(model.GetNewData("main_result").value(key).toMap(), 6); }
    // Lists the rows that hold something. The map iterates in key order, so the expected lists in
    // the tests are alphabetical: ED, EL, ES, RT, TT. Other entries of the table and rows with an
    // empty map are passed over.
    QStringList rowKeys()
    {
        QStringList keys;
        const QVariantMap table = model.GetNewData("main_result");
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (it.key().startsWith("result_") && !it.value().toMap().isEmpty())
                keys << it.key();
        }
        return keys;
    }
    // Fetches every viewer, so that only new changes are announced.
    void fetchAll()
    {
        for (const QString& plot : kPlots)
            model.GetNewData(plot);
        model.GetNewData("main_result");
        recorder.take();
    }
    // Whether a plain recalculation ends by announcing the result table.
    bool tableAnnounced()
    {
        // Events of earlier pushes are thrown away first; otherwise an old table announcement
        // would count as one of this recalculation.
        recorder.take();
        model.Update(false);
        return recorder.take().contains("update main_result table");
    }
};

// 200 is the edge that both reflection bands share; 250 is the first point that belongs to the
// upper band alone.
const QVariantList kFrequency = list({100, 150, 200, 250, 300});

// All limits, reflection bands [100, 200] and [200, 300], transmission band [100, 300].
Arrays limits()
{
    // Directivity has a different limit in each reflection band, -40 and -35, so a row judged
    // against the wrong band shows up in its "low" field.
    return {{"frequency", kFrequency},
            {"lim_residual_directivity", limitPoints({{100, 200, -40}, {200, 300, -35}})},
            {"lim_residual_source_match", limitPoints({{100, 300, -35}})},
            {"lim_residual_load_match", limitPoints({{100, 300, -30}})},
            {"lim_residual_reflection_tracking", limitPoints({{100, 300, 0.1}})},
            {"lim_residual_transmission_tracking", limitPoints({{100, 300, 0.2}})},
            {"bands_reflection", rows({{100, 200}, {200, 300}})},
            {"bands_transmission", rows({{100, 300}})}};
}

} // namespace

class tst_VNAModelResidual : public QObject
{
    Q_OBJECT

private slots:
    // Sets 1 and 2 together give series 0 and 1, one for F and one for R, and sets 3 and 4 give
    // series 2 and 3. Set 1 alone has nothing to be compared with, so its row expects five empty
    // plots.
    void residualSeries_data()
    {
        QTest::addColumn<Arrays>("arrays");
        QTest::addColumn<QString>("series"); // plot number: series indices present

        const Arrays base = calibration("1", 5, 0.01, 0.05, 0.04, 1, 1);
        const Arrays compared = calibration("2", 5, 0.01, 0.05, 0.04, 1, 1);
        const Arrays pair34 = calibration("3", 5, 0.01, 0.05, 0.04, 1, 1) + calibration("4", 5, 0.02, 0.05, 0.04, 1, 1);
        QTest::newRow("base only") << base << "0: 1: 2: 3: 4:";
        QTest::newRow("ports 1 and 2") << base + compared << "0:01 1:01 2:01 3:01 4:01";
        QTest::newRow("four ports") << base + compared + pair34 << "0:0123 1:0123 2:0123 3:0123 4:0123";
        // ERF1 is needed by two plots: directivity and reflection tracking lose their series 0,
        // written "0:1" and "3:1", while the R direction and the other three plots are complete.
        QTest::newRow("no base reflection tracking: no forward directivity")
            << without(base + compared, "ERF1") << "0:1 1:01 2:01 3:1 4:01";
    }

    void residualSeries()
    {
        QFETCH(Arrays, arrays);
        QFETCH(QString, series);

        // Four ports are set for all rows, so a missing series comes from missing terms and not
        // from the port count.
        Page page(4);
        page.push(Arrays{{"frequency", kFrequency}} + arrays);
        QStringList present;
        for (int j = 0; j < kPlots.size(); ++j) {
            QString indices;
            for (int s = 0; s < 4; ++s) {
                if (!page.series(kPlots[j], s).isEmpty())
                    indices += QString::number(s);
            }
            present << QString::number(j) + ":" + indices;
        }
        QCOMPARE(present.join(' '), series);
    }

    // Equal terms differ by 0, which is drawn as -200 dB, the level of 1e-10, and not as minus
    // infinity. The tracking plots show a ratio instead: equal terms give 1, which is 0 dB.
    void identicalCalibrationsLeaveNoResidual()
    {
        Page page;
        page.push(Arrays{{"frequency", kFrequency}} + calibration("1", 5, 0.01, 0.05, 0.04, 0.9, 0.8)
                  + calibration("2", 5, 0.01, 0.05, 0.04, 0.9, 0.8));
        for (int s = 0; s < 2; ++s) {
            COMPARE_VECTORS(VNAMath::VariantListToVector(page.series("residual_directivity", s)), QVector<double>(5, -200),
                            1e-9);
            COMPARE_VECTORS(VNAMath::VariantListToVector(page.series("residual_load_match", s)), QVector<double>(5, -200),
                            1e-9);
            COMPARE_VECTORS(VNAMath::VariantListToVector(page.series("residual_reflection_tracking", s)),
                            QVector<double>(5, 0), 1e-12);
            COMPARE_VECTORS(VNAMath::VariantListToVector(page.series("residual_transmission_tracking", s)),
                            QVector<double>(5, 0), 1e-12);
        }
        const Store store = page.store();
        QCOMPARE(store.value("eERF").first().toDouble(), -HUGE_VAL); // the deviation has no offset
    }

    void residualsAgreeWithNumpy()
    {
        const QJsonArray cases = golden(QStringLiteral("residual_numpy.json"))["calibrations"].toArray();
        // An empty reference list would skip the loop and let the test pass without a single
        // comparison.
        QVERIFY(!cases.isEmpty());
        for (const QJsonValue& value : cases) {
            const QJsonObject o = value.toObject();
            Page page;
            Arrays arrays{{"frequency", jsonList(o["frequency"])}};
            const QJsonObject terms = o["terms"].toObject();
            for (const QString& key : terms.keys())
                arrays << qMakePair(key, jsonList(terms[key]));
            page.push(arrays);
            const Store store = page.store();
            const QJsonObject residuals = o["residuals"].toObject();
            for (const QString& key : residuals.keys())
                COMPARE_VECTORS(VNAMath::VariantListToVector(store.value(key)), json(residuals[key]), 1e-12);
            // For transmission the plain and the "_abs" entry must be the same list. Reflection
            // tracking is different: its plot draws the "_abs" entry, while directivity draws the
            // plain one.
            QCOMPARE(store.value("eETF"), store.value("eETF_abs"));
            QCOMPARE(store.value("eETR"), store.value("eETR_abs"));
            QCOMPARE(page.series("residual_reflection_tracking", 1), store.value("eERR_abs"));
            QCOMPARE(page.series("residual_directivity", 0), store.value("eEDF"));
        }
    }

    // Follows the limits through their stages: base limit from the page, floor from the
    // calibration kit, then the correction band. The pushes build on each other, so the blocks
    // cannot be reordered.
    void limitsAreFlooredCorrectedAndKept()
    {
        Page page;
        // The kit's directivity 38 means -38 dB and acts on 100 and 150: -40 rises to -38 there
        // and stays -40 at 200. Its tracking value 0.5 lifts 0.1 at 250 and 300.
        page.push(limits() + Arrays{{"cal_kit_ed", rows({{100, 150, 38}})}, {"cal_kit_er", rows({{250, 300, 0.5}})}});
        // the base limit: the page limit at every frequency, the shared edge 200 in the lower band
        Store store = page.store();
        QCOMPARE(store.value("ed_base_lim"), list({-40, -40, -40, -35, -35}));
        QCOMPARE(page.model.GetNewData("residual_directivity")["freq"].toList(), kFrequency);
        // the floor: -38 for directivity, +0.5 for reflection tracking
        QCOMPARE(page.line("residual_directivity", "0"), list({-38, -38, -40, -35, -35}));
        QCOMPARE(page.line("residual_reflection_tracking", "0"), list({0.1, 0.1, 0.1, 0.5, 0.5}));
        QCOMPARE(page.line("residual_reflection_tracking", "2"), list({-0.1, -0.1, -0.1, -0.5, -0.5}));
        // value() also returns an empty list for a missing key, so this line accepts both cases,
        // whereas the next one requires the key to exist.
        QCOMPARE(store.value("new_lim_residual_directivity"), QVariantList());
        QVERIFY(store.contains("new_lim_residual_transmission_tracking"));

        // new page limits are ignored while the base limits exist
        page.push({{"lim_residual_directivity", limitPoints({{100, 300, -50}})}});
        QCOMPARE(page.line("residual_directivity", "0"), list({-38, -38, -40, -35, -35}));

        // correction bands: the power sum, never below the floored limit
        page.push({{"c_lim_residual_directivity", rows({{100, 300, 40}})},
                   {"c_lim_residual_reflection_tracking", rows({{100, 300, -0.1}})}});
        QVERIFY(page.recorder.take().filter(QRegularExpression("^error")).isEmpty());
        const QVariantList corrected = page.line("residual_directivity", "0");
        const QVariantList floored = list({-38, -38, -40, -35, -35});
        QCOMPARE(corrected.size(), 5);
        for (int i = 0; i < 5; ++i)
            QVERIFY(corrected[i].toDouble() >= floored[i].toDouble());
        // Point 200 has limit and correction both at -40 dB. Adding two equal powers doubles them,
        // which is 10·log10(2) = 3.01 dB more, so the result is about -36.99.
        QVERIFY(std::abs(corrected[2].toDouble() - (-40 + 10 * std::log10(2.0))) < 1e-12);
        store = page.store();
        QCOMPARE(corrected, store.value("new_lim_residual_directivity"));
        const QVariantList tracking = store.value("new_lim_residual_reflection_tracking");
        QCOMPARE(page.line("residual_reflection_tracking", "0"), tracking);
        QCOMPARE(page.line("residual_reflection_tracking", "2"), VNAMath::multiplyList(tracking, -1));
        QVERIFY(tracking[0].toDouble() > 0.1);
    }

    void invalidCorrectedLimitsAreReportedOnce()
    {
        Page page;
        // The later pairs replace the tracking limits of limits(). Both tracking quantities are
        // invalid at the same time, yet one recalculation may report the message just once.
        page.push(limits() + Arrays{{"lim_residual_reflection_tracking", limitPoints({{100, 300, 20}})},
                                    {"lim_residual_transmission_tracking", limitPoints({{100, 300, 20}})},
                                    {"c_lim_residual_reflection_tracking", rows({{100, 300, 0.1}})},
                                    {"c_lim_residual_transmission_tracking", rows({{100, 300, 0.1}})}});
        QCOMPARE(page.recorder.take().count("error " + kInvalid), 1);

        // the next computation still ran: the verdict rows of the judged quantities
        page.push(calibration("1", 5, 0.01, 0.05, 0.04, 1, 1) + calibration("2", 5, 0.012, 0.05, 0.04, 1, 1));
        QCOMPARE(page.recorder.take().count("error " + kInvalid), 1);
        QVERIFY(page.rowKeys().contains("result_RP_ED0"));

        // without frequencies nothing is published, the limits of the earlier run are checked
        page.fetchAll();
        // Empty frequencies leave the calculation without a grid. The exact event list proves that
        // no "update" is sent, which works because fetchAll() has emptied the recorder before.
        page.push({{"frequency", {}}});
        QCOMPARE(page.recorder.take(), (QStringList{"error " + kInvalid, "finish"}));
    }

    // Set 1 has directivity 0, so the difference is the term of set 2 itself. In a directivity
    // row, "res" and "low" are the negated dB values and "k" is low minus res: 40 - 45 = -5, and a
    // value above 0 fails.
    void verdictRows()
    {
        Page page;
        LogCapture log;
        // ports 1 and 2 (F and R): directivity -45 dB on port 1 and -46 dB on port 2
        Arrays arrays = limits() + calibration("1", 5, 0, 0.05, 0.04, 1, 1) + calibration("2", 5, 0, 0.05, 0.04, 1, 1);
        // -45 dB becomes the magnitude 10^(-45/20) = 0.0056. As port 1 is the worse one by 1 dB,
        // its values must fill both directivity rows.
        arrays << qMakePair(QString("EDF2"), constant(5, std::pow(10, -45 / 20.0)))
               << qMakePair(QString("EDR2"), constant(5, std::pow(10, -46 / 20.0)))
               << qMakePair(QString("ERF2"), reals({1.01, 1.001, 1.001, 1.001, 1.001}))
               << qMakePair(QString("ETR2"), reals({1, 1, 1, 1.05, 1}))
               // load match -50 dB on port 1 at 300 and on port 2 at 250: a tie in band 1
               << qMakePair(QString("ELF2"), reals({0.04, 0.04, 0.04, 0.04, 0.04 - std::pow(10, -50 / 20.0)}))
               << qMakePair(QString("ELR2"), reals({0.04, 0.04, 0.04, 0.04 - std::pow(10, -50 / 20.0), 0.04}));
        // The two load-match deviations of -50 dB tie with a margin of 30 - 50 = -20; port 1 must
        // win with 300, although port 2 reaches the same value earlier, at 250.
        page.push(arrays);
        QCOMPARE(page.rowKeys(), (QStringList{"result_RP_ED0", "result_RP_ED1", "result_RP_EL0", "result_RP_EL1",
                                              "result_RP_ES0", "result_RP_ES1", "result_RP_RT0", "result_RP_RT1",
                                              "result_RP_TT0"}));
        QCOMPARE(page.row("result_RP_ED0"), QStringLiteral("{freq: 100, hi: null, k: -5, low: 40, res: 45, ver: true}"));
        QCOMPARE(page.row("result_RP_ED1"), QStringLiteral("{freq: 250, hi: null, k: -10, low: 35, res: 45, ver: true}"));
        // equal margins on two ports: the lower port's row
        QCOMPARE(page.row("result_RP_EL1"), QStringLiteral("{freq: 300, hi: null, k: -20, low: 30, res: 50, ver: true}"));
        // identical source match on both ports: the lower port's first point
        QCOMPARE(page.row("result_RP_ES0"), QStringLiteral("{freq: 100, hi: null, k: -165, low: 35, res: 200, ver: true}"));
        // tracking rows stay as judged: 20·log10(1.01) = 0.0864 dB against the upper limit 0.1
        QCOMPARE(page.row("result_RP_RT0"),
                 QStringLiteral("{freq: 100, hi: 0.1, k: %1, low: -0.1, res: %2, ver: true}")
                     .arg(20 * std::log10(1.01) - 0.1, 0, 'g', 6)
                     .arg(20 * std::log10(1.01), 0, 'g', 6));
        // The factor 1.05 is 20·log10(1.05) = 0.424 dB, which exceeds the upper limit 0.2 by
        // 0.224, so the verdict is false.
        QCOMPARE(page.row("result_RP_TT0"),
                 QStringLiteral("{freq: 250, hi: 0.2, k: %1, low: -0.2, res: %2, ver: false}")
                     .arg(20 * std::log10(1.05) - 0.2, 0, 'g', 6)
                     .arg(20 * std::log10(1.05), 0, 'g', 6));

        const QStringList lines = log.messages(QtDebugMsg);
        const int first = lines.indexOf("calcResidualParametersResult()");
        QVERIFY(first >= 0);
        QVERIFY(lines.value(first + 1).startsWith("ED_result: "));
        QCOMPARE(lines.filter(QRegularExpression("^ED_result: ")).size(), 4); // two ports, two bands
    }

    // A port whose band holds NaN cannot be judged: no pass for the band, a fail stays.
    void nanPortLeavesTheBandOpen_data()
    {
        QTest::addColumn<QVariantList>("port1");
        QTest::addColumn<QVariantList>("port2");
        QTest::addColumn<QString>("band0");

        const double nan = std::nan("");
        auto db = [](double x) { return std::pow(10, x / 20.0); };
        const QVariantList pass = constant(5, db(-45));
        const QVariantList withNan = reals({db(-46), nan, db(-46), db(-46), db(-46)});
        // The row still names the worst point that could be judged, -45 dB at 100, and just the
        // verdict is left null.
        const QString open = "{freq: 100, hi: null, k: -5, low: 40, res: 45, ver: null}";
        QTest::newRow("a pass, then a NaN port") << pass << withNan << open;
        QTest::newRow("a NaN port, then a pass") << withNan << pass << open;
        // -38 dB misses the limit of -40 by 2. One proven failure decides the band, whatever value
        // belongs where the NaN is.
        QTest::newRow("a fail beside a NaN port")
            << reals({db(-46), db(-38), db(-46), db(-46), db(-46)}) << withNan
            << "{freq: 150, hi: null, k: 2, low: 40, res: 38, ver: false}";
    }

    void nanPortLeavesTheBandOpen()
    {
        QFETCH(QVariantList, port1);
        QFETCH(QVariantList, port2);
        QFETCH(QString, band0);

        Page page;
        Arrays arrays = limits() + calibration("1", 5, 0, 0.05, 0.04, 1, 1) + calibration("2", 5, 0, 0.05, 0.04, 1, 1);
        // Directivity is 0 in set 1, so the two lists are the residuals themselves, and the
        // appended pairs override those of calibration().
        arrays << qMakePair(QString("EDF2"), port1) << qMakePair(QString("EDR2"), port2);
        page.push(arrays);
        QCOMPARE(page.row("result_RP_ED0"), band0);
        // The band without NaN is judged as ever.
        QVERIFY(page.row("result_RP_ED1").endsWith("ver: true}"));
    }

    void rowsThatAreAbsent_data()
    {
        // "rows" and "announced" are separate because the table can be announced with no row
        // filled, as the first two cases show.
        QTest::addColumn<int>("ports");
        QTest::addColumn<Arrays>("arrays");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("announced");

        const Arrays cal = calibration("1", 5, 0.01, 0.05, 0.04, 1, 1) + calibration("2", 5, 0.012, 0.05, 0.04, 1, 1);
        const QStringList all{"result_RP_ED0", "result_RP_ED1", "result_RP_EL0", "result_RP_EL1", "result_RP_ES0",
                              "result_RP_ES1", "result_RP_RT0", "result_RP_RT1", "result_RP_TT0"};
        // Ports 3 and 4 have no lists, and then the rows of ports 1 and 2 are withheld too.
        QTest::newRow("four ports, two with data") << 4 << limits() + cal << QStringList() << true;
        QTest::newRow("no ports") << 0 << limits() + cal << QStringList() << true;
        QTest::newRow("no load-match limit")
            << 2 << without(limits(), "lim_residual_load_match") + cal
            << QStringList{"result_RP_ED0", "result_RP_ED1", "result_RP_ES0", "result_RP_ES1", "result_RP_RT0",
                           "result_RP_RT1", "result_RP_TT0"}
            << true;
        QTest::newRow("no transmission bands") << 2 << without(limits(), "bands_transmission") + cal
                                               << QStringList(all.mid(0, 8)) << true;
        // Without reflection bands the transmission row is gone as well, although its own bands
        // are present.
        QTest::newRow("no reflection bands") << 2 << without(limits(), "bands_reflection") + cal << QStringList()
                                             << false;
        // Unlike the load-match limit, a missing source-match limit stops the whole table,
        // including its announcement.
        QTest::newRow("no source-match limit") << 2 << without(limits(), "lim_residual_source_match") + cal
                                               << QStringList() << false;
        QTest::newRow("all inputs") << 2 << limits() + cal << all << true;
    }

    void rowsThatAreAbsent()
    {
        QFETCH(int, ports);
        QFETCH(Arrays, arrays);
        QFETCH(QStringList, rows);
        QFETCH(bool, announced);

        Page page(ports);
        page.push(arrays);
        // The rows are read first, because tableAnnounced() runs the calculation again.
        QCOMPARE(page.rowKeys(), rows);
        QCOMPARE(page.tableAnnounced(), announced);
    }

    void withoutPortCountNothingIsAnnounced()
    {
        // An empty "count_ports" replaces the 2 set by the constructor. It is not the same as the
        // value 0 in rowsThatAreAbsent(), where the table is still announced.
        Page page;
        page.push(limits() + calibration("1", 5, 0.01, 0.05, 0.04, 1, 1) + calibration("2", 5, 0.012, 0.05, 0.04, 1, 1)
                  + Arrays{{"count_ports", {}}});
        QVERIFY(page.rowKeys().isEmpty());
        QVERIFY(!page.tableAnnounced());
    }

    void bandWalk()
    {
        // 100 opens band 0 and 200 closes it; band 1 starts above 200; band 2 holds no point
        Page page;
        Arrays arrays = limits() + calibration("1", 5, 0, 0.05, 0.04, 1, 1) + calibration("2", 5, 0, 0.05, 0.04, 1, 1);
        auto lin = [](double db) { return std::pow(10.0, db / 20.0); };
        // In band 0 the worst value is -54 dB at 200: 40 - 54 = -14. If 200 counted for band 1
        // too, that row would show 54 and not 80.
        arrays << qMakePair(QString("EDF2"), reals({lin(-60), lin(-80), lin(-54), lin(-80), lin(-80)}))
               << qMakePair(QString("EDR2"), constant(5, lin(-80)))
               << qMakePair(QString("bands_reflection"), rows({{100, 200}, {200, 300}, {400, 500}}));
        page.push(arrays);
        QCOMPARE(page.row("result_RP_ED0"), QStringLiteral("{freq: 200, hi: null, k: -14, low: 40, res: 54, ver: true}"));
        QCOMPARE(page.row("result_RP_ED1"), QStringLiteral("{freq: 250, hi: null, k: -45, low: 35, res: 80, ver: true}"));
        // no point to judge: every field null, never a pass
        const QString undetermined = QStringLiteral("{freq: null, hi: null, k: null, low: null, res: null, ver: null}");
        QCOMPARE(page.row("result_RP_ED2"), undetermined);
        QCOMPARE(page.row("result_RP_RT2"), undetermined);
    }

    void shortEntriesAreReportedNotRead_data()
    {
        // Four points stand against five frequencies in the first two rows; in the third, six
        // frequencies stand against limits for five.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("value");

        QTest::newRow("residual") << "EDR2" << constant(4, 0.01);
        QTest::newRow("transmission residual") << "ETF2" << constant(4, 1.01);
        // the base limits keep the length of the first run's frequencies
        QTest::newRow("frequencies beyond the limits") << "frequency" << list({100, 150, 200, 250, 300, 350});
    }

    void shortEntriesAreReportedNotRead()
    {
        QFETCH(QString, key);
        QFETCH(QVariantList, value);

        Page page;
        page.push(limits() + calibration("1", 5, 0.01, 0.05, 0.04, 1, 1) + calibration("2", 5, 0.012, 0.05, 0.04, 1, 1));
        // The row of a valid run is kept as the reference; checking its verdict makes sure there
        // was something to lose.
        const QString before = page.row("result_RP_ED0");
        QVERIFY(before.contains("ver: true"));
        page.recorder.take();

        // a store entry written directly, as a page could
        page.model.SetData(key, value);
        const QString message = QStringLiteral("calcResidualParametersResult: Error length frequency or data.");
        QVERIFY(page.recorder.take().contains("error " + message));
        if (key != "ETF2")
            QCOMPARE(page.row("result_RP_ED0"), before); // rows of earlier runs stay
    }
};

// This main function creates no application object, so the tests must not depend on an event loop.
QTEST_APPLESS_MAIN(tst_VNAModelResidual)
#include "tst_VNAModelResidual.moc"
