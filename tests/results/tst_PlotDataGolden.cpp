// Every plot-data class against numpy (tests/results/data/make_plot_data_numpy.py): the worst
// point, margin and verdict of each band on random grids, bands, lines and traces, and the
// uncertainty of each kind of data from random budgets.

#include "GoldenData.h"
#include "NumberLists.h"
#include "PlotDataThreeLimit.h"
#include "PlotDataTwoLimit.h"
#include "PlotTwoDataThreeLimit.h"
#include "PlotTwoDataTwoLimit.h"
#include "UncorrectedPlotData.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <functional>

namespace {

// One golden case ready to be judged. limits holds one value per band, while the line vectors hold
// one per grid point: hi, ref and low serve the one-direction classes and direction 2 of the
// others, hi4, ref4 and low4 serve direction 4. info.table_result is a shared pointer, so results
// written by plot data built from this info are still there for rowsOf() once the plot data is
// gone.
struct Walk
{
    BaseInfo info;
    Bands bands;
    QVector<double> limits;
    QVector<QVector<double>> traces;
    QVector<double> hi, ref, low, hi4, ref4, low4;
};

Walk walk(const QJsonObject& c)
{
    Walk w;
    w.info.vector_frequency = json(c["grid"]);
    w.info.count_points = w.info.vector_frequency.size();
    w.info.count_ports = c["ports"].toInt();
    w.info.device_type = w.info.count_ports;
    w.info.table_result = QSharedPointer<VNATableResultV2>::create();
    QStringList keys;
    for (const QJsonValue& band : c["bands"].toArray()) {
        w.bands.append(band.toArray().at(0).toDouble(), band.toArray().at(1).toDouble());
        // keys.size() is read before the append, so the bands become g_0, g_1 and so on. The
        // prefix has to equal the name "g" given to the plot data, and rowsOf() builds the same
        // keys.
        keys << QStringLiteral("g_%1").arg(keys.size());
    }
    w.info.table_result->registerRows(keys);
    w.limits = json(c["limits"]);
    for (const QJsonValue& t : c["data"].toArray())
        w.traces << json(t);
    w.hi = json(c["hi"]);
    w.ref = json(c["ref"]);
    w.low = json(c["low"]);
    w.hi4 = json(c["hi4"]);
    w.ref4 = json(c["ref4"]);
    w.low4 = json(c["low4"]);
    return w;
}

// "trace:point margin verdict" of each row, "none" for a row without a result.
QStringList rowsOf(const Walk& w)
{
    QStringList rows;
    const QVariantMap all = w.info.table_result->Get().value("data").toMap();
    for (int b = 0; b < w.bands.count; ++b) {
        const QVariantMap r = all.value(QStringLiteral("g_%1").arg(b)).toMap();
        if (r.value("res").toMap().value("key").toInt() != int(TableResultV2CellState::VALUE)) {
            rows << QStringLiteral("none");
            continue;
        }
        // Uncorrected-term rows carry no point index: the frequency names the point.
        rows << QStringLiteral("%1:%2 %3 %4")
                    .arg(r.value("port").toInt())
                    .arg(w.info.vector_frequency.indexOf(r.value("freq").toDouble()))
                    .arg(r.value("k").toDouble(), 0, 'g', 12)
                    .arg(r.value("ver").toMap().value("value").toString());
    }
    return rows;
}

// Writes the golden rows in the form rowsOf() uses, so the two compare as text. Each is null or
// [trace, point, margin, passed]; [1, 4, 0.25, true] becomes "1:4 0.25 pass". Margins carry 12
// significant digits on both sides, so differences from numpy beyond those do not count.
QStringList expectedRows(const QJsonArray& rows)
{
    QStringList result;
    for (const QJsonValue& row : rows) {
        if (row.isNull()) {
            result << QStringLiteral("none");
            continue;
        }
        const QJsonArray r = row.toArray();
        result << QStringLiteral("%1:%2 %3 %4")
                      .arg(r.at(0).toInt())
                      .arg(r.at(1).toInt())
                      .arg(r.at(2).toDouble(), 0, 'g', 12)
                      .arg(r.at(3).toBool() ? "pass" : "fail");
    }
    return result;
}

using Evaluate = std::function<void(Walk&)>;

// Pairs band b with limit b. value() gives 0.0 for a band past the end of limits, so a short list
// would yield a zero limit and no failure here.
BandTable limitTable(const Walk& w)
{
    BandTable table;
    for (int b = 0; b < w.bands.count; ++b)
        table.append(w.bands.bands.at(b), w.limits.value(b));
    return table;
}

} // namespace

// Test data columns travel in a QVariant, which needs the type declared as a meta-type. The macro
// specialises a Qt template and therefore stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Evaluate)

class tst_PlotDataGolden : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a golden key with a function that runs one class over a walk. The plot data
    // lives just as long as the call; its results stay in the walk's table. Some rows send the
    // traces before the limits and others after, so both orders have to end in judged rows.
    void worstPoints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Evaluate>("evaluate");

        // The lambdas run after this function has returned, so they capture the list by value.
        const QVector<int> all{0, 1, 2, 3};
        QTest::newRow("two lines") << "two_limit" << Evaluate([all](Walk& w) {
            PlotDataTwoLimit data(all, "g", w.info, RESIDUAL);
            data.setBands(w.bands);
            for (int t = 0; t < 4; ++t)
                data.setData(t, w.traces[t]);
            data.setLimits(w.hi, w.low);
        });
        QTest::newRow("three lines") << "three_limit" << Evaluate([all](Walk& w) {
            PlotDataThreeLimit data(all, "g", w.info, LOW_REFLECTION_MAGNITUDE);
            for (int t = 0; t < 4; ++t)
                data.setData(t, w.traces[t]);
            data.setLimits(w.bands, w.hi, w.ref, w.low);
        });
        QTest::newRow("one limit per band") << "uncorrected" << Evaluate([all](Walk& w) {
            UncorrectedPlotData data(all, "g", w.info);
            data.setPlot(QSharedPointer<VNAPlot>::create());
            data.setLimit(limitTable(w));
            for (int t = 0; t < 4; ++t)
                data.setData(t, w.traces[t], 1);
        });
        QTest::newRow("both directions, two lines") << "two_direction_two_limit" << Evaluate([all](Walk& w) {
            PlotTwoDataTwoLimit data(all, w.info);
            data.setName("g");
            // The hi and low lines go in under 2 and the hi4 and low4 lines under 4; swapping them
            // would judge traces against the other direction's lines.
            data.setLimits(2, w.bands, w.hi, w.low);
            data.setLimits(4, w.bands, w.hi4, w.low4);
            for (int t = 0; t < 4; ++t)
                data.setData(t, w.traces[t]);
        });
        QTest::newRow("both directions, three lines") << "two_direction_three_limit" << Evaluate([all](Walk& w) {
            PlotTwoDataThreeLimit data(all, w.info);
            data.setName("g");
            data.setLimits(2, w.bands, w.hi, w.ref, w.low);
            data.setLimits(4, w.bands, w.hi4, w.ref4, w.low4);
            for (int t = 0; t < 4; ++t)
                data.setData(t, w.traces[t]);
        });
    }

    void worstPoints()
    {
        QFETCH(QString, name);
        QFETCH(Evaluate, evaluate);

        const QJsonArray walks = golden(QStringLiteral("plot_data_numpy.json"))["walks"].toArray();
        QVERIFY(!walks.isEmpty());
        int judged = 0;
        for (int i = 0; i < walks.size(); ++i) {
            const QJsonObject c = walks.at(i).toObject();
            // A new Walk for every case and class brings its own table, so no result of an earlier
            // run can be taken for a new one.
            Walk w = walk(c);
            evaluate(w);
            const QStringList expected = expectedRows(c[name].toArray());
            QCOMPARE(expected.size(), w.bands.count);
            const QStringList got = rowsOf(w);
            QVERIFY2(got == expected, qPrintable(QStringLiteral("walk %1:\n  got      %2\n  expected %3")
                                                     .arg(i)
                                                     .arg(got.join(" | "), expected.join(" | "))));
            // Counts the bands that have a result, so golden data with nothing but "none" cannot
            // pass.
            judged += expected.size() - expected.count(QStringLiteral("none"));
        }
        QVERIFY(judged > 0);
    }

    // The single point at 100 lies inside the band 50 to 150 that every table uses, so each table
    // contributes just the number the case gives. One port, one trace and one point keep the calls
    // at index 0.
    void uncertainties()
    {
        const QJsonArray cases = golden(QStringLiteral("plot_data_numpy.json"))["uncertainties"].toArray();
        QVERIFY(!cases.isEmpty());
        int compared = 0;
        for (int i = 0; i < cases.size(); ++i) {
            const QJsonObject c = cases.at(i).toObject();
            auto in = [&c](const char* key) { return c[key].toDouble(); };
            BaseInfo info;
            info.vector_frequency = {100};
            info.count_points = 1;
            info.count_ports = 1;
            info.device_type = 1;
            info.user_calibration_kit =
                CalKitBands(list({50, 150, in("ed")}), list({50, 150, in("es")}), list({50, 150, in("el")}),
                            list({50, 150, in("er")}), list({50, 150, in("et")}));
            // Columns go by position after the two band edges: r_ed first, r_es second, r_er
            // fifth. The others stay 0.
            info.residual_parameters =
                BandColumns::fromList(list({50, 150, in("r_ed"), in("r_es"), 0, 0, in("r_er"), 0, 0, 0, 0, 0}));
            const QVector<QPair<const char*, const char*>> tables{
                {"ambient_r", "amb"}, {"sys_rep", "sys"},     {"con_rep_r", "con"}, {"linearity", "lin"},
                {"isolation", "iso"}, {"trace_noise", "tn"},  {"cable", "cab"},     {"ambient_t", "amb_t"},
                {"con_rep_t", "rep_t"}};
            // Copied before the loop fills the tables, so it keeps the calibration kit and
            // residuals but no budget. Without a budget the uncorrected term is held to a
            // different golden figure, and moving this line below the loop would lose that case.
            const BaseInfo withoutBudget = info;
            for (const auto& t : tables)
                info.setUncertaintiesData(t.first, list({50, 150, in(t.second)}));
            const double mg = in("mg");

            PlotDataTwoLimit phase({0}, "g", info, LOW_REFLECTION_PHASE);
            phase.setReferenceData(0, {mg});
            // QVERIFY2 returns from the lambda, not from the test, so a mismatch is recorded and
            // the remaining checks still run.
            const auto check = [&](const char* quantity, double got) {
                const double expected = goldenNumber(c[quantity]);
                QVERIFY2(same(got, expected, 1e-10), qPrintable(QStringLiteral("case %1, %2: got %3, expected %4")
                                                                     .arg(i)
                                                                     .arg(quantity)
                                                                     .arg(got, 0, 'g', 17)
                                                                     .arg(expected, 0, 'g', 17)));
                compared += std::isfinite(expected);
            };
            check("reflection_phase", phase.calcUncLowReflection(0, 0));
            check("reflection_phase", phase.calcUncHighReflection(0, 0));

            PlotDataThreeLimit magnitude({0}, "g", info, LOW_REFLECTION_MAGNITUDE);
            magnitude.setData(0, {mg});
            check("reflection_magnitude", magnitude.calcUncLowRefleection(0, 0));
            check("reflection_magnitude", magnitude.calcUncHighReflection(0, 0));

            PlotTwoDataThreeLimit transmission({0}, info);
            transmission.setData(0, {mg});
            PlotTwoDataTwoLimit transmissionPhase({0}, info);
            transmissionPhase.setMagnitudeData(0, {mg});
            check("transmission_magnitude", transmission.calcUncMgTransmission(0, 0));
            check("transmission_phase", transmissionPhase.calcUncPhTransmission(0, 0));

            UncorrectedPlotData term({0}, "g", info);
            UncorrectedPlotData bare({0}, "g", withoutBudget);
            check("uncorrected_rss", term.calcUncUncorrected(100, in("unc_value")));
            check("uncorrected_linear", bare.calcUncUncorrected(100, in("unc_value")));
        }
        // Eight checks run per case, and those that matched a finite expected value are counted.
        // With 10 cases, 80 checks, at least 51 have to count, so golden data made up mostly of
        // non-finite values cannot pass.
        QVERIFY(compared > cases.size() * 5);
    }
};

QTEST_APPLESS_MAIN(tst_PlotDataGolden)
#include "tst_PlotDataGolden.moc"
