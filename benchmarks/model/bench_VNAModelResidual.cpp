/*
 * Times forced updates of the residual parameters and their verdicts in two ways. forcedUpdate
 * starts from full calibrations, so the residuals are computed as well as judged. transmissionWalk
 * stores ready residuals and limits instead, which leaves mainly the pass over points and bands.
 * Both register the result table before pushing data, release recalculation once the inputs are
 * complete, and look for a verdict key in the table afterwards.
 */
#include "BenchLists.h"
#include "BenchMain.h"
#include "VNAModel.h"

#include <QtTest>

#include <cmath>

namespace {

QVariantList grid(int n)
{
    // Multiplying before dividing puts the last point exactly on 8500, the end of the last band.
    // At least two points are needed, since the divisor is n - 1.
    QVariantList frequency;
    frequency.reserve(n);
    for (int i = 0; i < n; ++i)
        frequency.append(10.0 + i * (8500.0 - 10.0) / (n - 1));
    return frequency;
}

// [start, stop] rows splitting 10 .. 8500 into `count` bands, and limit points on them.
QVariantList bandRows(int count)
{
    // Five bands are 1698 wide: [10, 1708], [1708, 3406] and so on. As in grid(), the last edge
    // comes out at exactly 8500.
    QVariantList rows;
    for (int b = 0; b < count; ++b)
        rows.append(QVariant(QVariantList{10.0 + b * 8490.0 / count, 10.0 + (b + 1) * 8490.0 / count}));
    return rows;
}

QVariantList limitPoints(int count, double limit)
{
    // Each band gives two points, so an inner edge such as 1708 appears twice, with the same limit
    // both times.
    QVariantList points;
    for (const QVariant& row : bandRows(count)) {
        points.append(QVariant(QVariantList{row.toList().at(0), limit}));
        points.append(QVariant(QVariantList{row.toList().at(1), limit}));
    }
    return points;
}

// A model of the accuracy-measurement page with residual limits, bands and both
// calibrations of four ports.
void fill(VNAModel& model, int points, int bands)
{
    model.Init(VNAModel::AccuracyMeasurementNoUncorrected);
    // The table is asked for one key per parameter and band, numbered from 0: five bands make 25
    // keys, from result_RP_ED0 to result_RP_TT4.
    QStringList keys;
    for (const char* plot : {"residual_directivity", "residual_source_match", "residual_load_match",
                             "residual_reflection_tracking", "residual_transmission_tracking"})
        model.RegObserver(VNAModel::PLOT, QStringLiteral("plot"), QLatin1String(plot));
    for (const char* prefix : {"result_RP_ED", "result_RP_ES", "result_RP_EL", "result_RP_RT", "result_RP_TT"}) {
        for (int b = 0; b < bands; ++b)
            keys << QLatin1String(prefix) + QString::number(b);
    }
    model.RegObserver(VNAModel::TableResult, QStringLiteral("table"), QStringLiteral("main_result"),
                      {{QStringLiteral("string_res"), keys}});
    // Recalculation waits until the last calibration array is stored, so the model first computes
    // on a complete set.
    model.SetReCalcForced(false);
    model.SetData(QStringLiteral("count_ports"), {4});
    model.SetData(QStringLiteral("frequency"), grid(points));
    model.SetData(QStringLiteral("bands_reflection"), bandRows(bands));
    model.SetData(QStringLiteral("bands_transmission"), bandRows(bands));
    // The limits and names are paired by index, so both arrays must keep the same order.
    const double limits[] = {-40, -35, -35, 0.1, 0.1};
    const char* const names[] = {"directivity", "source_match", "load_match", "reflection_tracking",
                                 "transmission_tracking"};
    for (int j = 0; j < 5; ++j)
        model.SetData(QStringLiteral("lim_residual_") + QLatin1String(names[j]), limitPoints(bands, limits[j]));
    for (const char* set : {"1", "2", "3", "4"}) {
        // The second calibration of each pair is 1% larger, for example 0.0101 against 0.01 for
        // ED, which leaves a difference to evaluate.
        const double k = set[0] == '2' || set[0] == '4' ? 1.01 : 1.0;
        for (const char* direction : {"F", "R"}) {
            const QString suffix = QLatin1String(direction) + QLatin1String(set);
            model.SetData("ED" + suffix, interleaved(points, 0.01 * k, 0.1));
            model.SetData("ES" + suffix, interleaved(points, 0.02 * k, 0.2));
            model.SetData("EL" + suffix, interleaved(points, 0.03 * k, 0.3));
            model.SetData("ER" + suffix, interleaved(points, 1.0 * k, 0.4));
            model.SetData("ET" + suffix, interleaved(points, 0.9 * k, 0.5));
        }
    }
    model.SetReCalcForced(true);
}

} // namespace

// The residual parameters and their verdicts of a forced recalculation.
class bench_VNAModelResidual : public QObject
{
    Q_OBJECT

private slots:
    void forcedUpdate_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("bands");
        QTest::newRow("1601 points, 5 bands") << 1601 << 5;
        QTest::newRow("16001 points, 5 bands") << 16001 << 5;
    }

    void forcedUpdate()
    {
        QFETCH(int, points);
        QFETCH(int, bands);
        VNAModel model(QStringLiteral("M5065"));
        fill(model, points, bands);
        // The model was already computed once in fill(), so that first computation stays out of
        // the timing.
        QBENCHMARK {
            model.Update(true);
        }
        QVERIFY(model.GetNewData(QStringLiteral("main_result")).contains(QStringLiteral("result_RP_TT0")));
    }

    // The transmission rows of 100001 points and 10 bands: every point is examined for every
    // band. The residuals and limits are stored as the residual computation leaves them, no
    // plot is registered and no calibration is given, so the update is the verdicts' walk
    // plus copying the limits once.
    void transmissionWalk()
    {
        const int n = 100001;
        const int bands = 10;
        VNAModel model(QStringLiteral("M5065"));
        model.Init(VNAModel::AccuracyMeasurementNoUncorrected);
        // Only transmission keys are requested, one for each of the ten bands.
        QStringList keys;
        for (int b = 0; b < bands; ++b)
            keys << QStringLiteral("result_RP_TT") + QString::number(b);
        model.RegObserver(VNAModel::TableResult, QStringLiteral("table"), QStringLiteral("main_result"),
                          {{QStringLiteral("string_res"), keys}});
        model.SetReCalcForced(false);
        model.SetData(QStringLiteral("count_ports"), {4});
        const QVariantList frequency = grid(n);
        model.SetData(QStringLiteral("frequency"), frequency);
        // A single reflection band keeps that side small next to the ten transmission bands being
        // measured.
        model.SetData(QStringLiteral("bands_reflection"), bandRows(1));
        model.SetData(QStringLiteral("bands_transmission"), bandRows(bands));
        // These lists hold one number per frequency point, unlike the [position, limit] rows that
        // fill() pushes. The residual stays within 0.01 of zero, well under the limit of 0.1, at
        // every point.
        QVariantList limit, residual;
        for (int i = 0; i < n; ++i) {
            limit.append(0.1);
            residual.append(0.01 * std::sin(i * 0.001));
        }
        for (const char* term : {"ed", "es", "er", "et"})
            model.SetData(QLatin1String(term) + QStringLiteral("_base_lim"), limit);
        for (const char* name : {"directivity", "source_match", "reflection_tracking", "transmission_tracking"})
            model.SetData(QStringLiteral("lim_residual_") + QLatin1String(name), limit);
        // These four keys stand in for the results of the calibration step, so each must have as
        // many values as the frequency list.
        for (const char* key : {"eETF_abs", "eETR_abs", "eETF2_abs", "eETR2_abs"})
            model.SetData(QLatin1String(key), residual);
        // Released before the timed block, so the loop repeats an update on a model whose inputs
        // are settled.
        model.SetReCalcForced(true);
        QBENCHMARK {
            model.Update(true);
        }
        // Key 9 belongs to the last band, so finding it shows that the table reaches the end of
        // the band list.
        QVERIFY(model.GetNewData(QStringLiteral("main_result")).contains(QStringLiteral("result_RP_TT9")));
    }
};

TESSARA_BENCH_MAIN(QCoreApplication, bench_VNAModelResidual)
#include "bench_VNAModelResidual.moc"
