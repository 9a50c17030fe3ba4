/*
 * Times the band evaluation of five plot-data classes on synthetic noise. One set-up step builds
 * the sweep, the bands and the result table that the benchmarks share; each benchmark then
 * constructs its object, gives it limits and four traces, and times only the calculation call. The
 * noise lies around limits at known distances, so the amount of failing points is predictable.
 */
#include "PlotDataThreeLimit.h"
#include "PlotDataTwoLimit.h"
#include "PlotTwoDataThreeLimit.h"
#include "PlotTwoDataTwoLimit.h"
#include "UncorrectedPlotData.h"
#include "VNATableResultV2.h"

#include <QLoggingCategory>
#include <QtTest>

#include <random>

// calcResult of every plot-data class at 16,001 points, 4 traces and 20 bands, without a
// plot (the plot writes are not timed). Goal in a release build: under 2 ms each.
class bench_PlotDataCalcResult : public QObject
{
    Q_OBJECT

    static constexpr int Points = 16001;
    // Also serves as the port count and device type in info, and has to match the number of
    // entries in traces.
    static constexpr int Traces = 4;
    static constexpr int BandCount = 20;

    // One trace of normally distributed values. The generator is shared and moves on with each
    // call, so traces differ from each other, and a benchmark run alone gets other values than in
    // a full run.
    QVector<double> noisy(double centre, double spread)
    {
        std::normal_distribution<double> normal(centre, spread);
        QVector<double> v(Points);
        for (double& x : v)
            x = normal(gen);
        return v;
    }

    QVector<double> constant(double value) { return QVector<double>(Points, value); }

    // A fixed seed keeps the data the same from one run of the program to the next.
    std::mt19937 gen{16001};
    BaseInfo info;
    Bands bands;
    BandTable limit;
    const QVector<int> traces{0, 1, 2, 3};

private slots:
    void initTestCase()
    {
        // The evaluation logs every band; the timing is of the numbers.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
        // Runs from 10 to 8010 in steps of 0.5, which makes each of the 20 bands 400 wide: 10 to
        // 410, 410 to 810, and so on. A band spans 801 points with both edges counted.
        for (int i = 0; i < Points; ++i)
            info.vector_frequency << 10.0 + i * 0.5;
        info.count_points = Points;
        info.count_ports = Traces;
        info.device_type = Traces;
        info.table_result = QSharedPointer<VNATableResultV2>::create();
        QStringList keys;
        const double width = (info.vector_frequency.last() - info.vector_frequency.first()) / BandCount;
        for (int b = 0; b < BandCount; ++b) {
            const double start = info.vector_frequency.first() + b * width;
            bands.append(start, start + width);
            limit.append({start, start + width}, -25.0);
            keys << QStringLiteral("b_%1").arg(b);
        }
        // Registers b_0 to b_19, one row per band; the benchmarks name their objects "b" to go
        // with these keys.
        info.table_result->registerRows(keys);
    }

    // The limits lie two standard deviations from the mean, so about 4.6% of the points, some 36
    // in a band, fall outside and both outcomes occur.
    void twoLimit()
    {
        PlotDataTwoLimit data(traces, "b", info, RESIDUAL);
        data.setBands(bands);
        for (int t = 0; t < Traces; ++t)
            data.data.insert(t, noisy(0, 1));
        data.hiLimit = constant(2);
        data.lowLimit = constant(-2);
        QBENCHMARK {
            data.calcResult();
        }
    }

    void threeLimit()
    {
        PlotDataThreeLimit data(traces, "b", info, LOW_REFLECTION_MAGNITUDE);
        data.bands = bands;
        for (int t = 0; t < Traces; ++t)
            data.data.insert(t, noisy(-20, 1));
        data.hiLimit = constant(-18);
        data.refLimit = constant(-20);
        data.lowLimit = constant(-22);
        QBENCHMARK {
            data.calcResult();
        }
    }

    // The limit is ten above the mean at a spread of three, so only about 7 of a trace's 16,001
    // points exceed it. Here the limit comes as a band table.
    void uncorrected()
    {
        UncorrectedPlotData data(traces, "b", info);
        data.limit = limit;
        for (int t = 0; t < Traces; ++t)
            data.data.insert(t, noisy(-35, 3));
        QBENCHMARK {
            data.calcResult();
        }
    }

    // Same class and noise as in uncorrected(), but with the limit as a curve of one value per
    // point, separate bands, and the evaluation by key.
    void residual()
    {
        UncorrectedPlotData data(traces, "b", info);
        data.type = RESIDUAL;
        data.setBands(bands);
        data.setLimitCurve(constant(-25));
        for (int t = 0; t < Traces; ++t)
            data.data.insert(t, noisy(-35, 3));
        QBENCHMARK {
            data.calcResultByKey();
        }
    }

    void twoDirectionsThreeLimit()
    {
        PlotTwoDataThreeLimit data(traces, info);
        data.setName("b");
        // Both keys get identical bands and limits, so neither is cheaper because of its set-up.
        for (int key : {2, 4})
            data.setLimits(key, bands, constant(-18), constant(-20), constant(-22));
        for (int t = 0; t < Traces; ++t)
            data.data.insert(t, noisy(-20, 1));
        QBENCHMARK {
            data.calcResult();
        }
    }

    void twoDirectionsTwoLimit()
    {
        PlotTwoDataTwoLimit data(traces, info);
        data.setName("b");
        for (int key : {2, 4})
            data.setLimits(key, bands, constant(2), constant(-2));
        for (int t = 0; t < Traces; ++t)
            data.data.insert(t, noisy(0, 1));
        QBENCHMARK {
            data.calcResult();
        }
    }
};

// Runs without an application object, so nothing added here may depend on one or on an event loop.
QTEST_APPLESS_MAIN(bench_PlotDataCalcResult)
#include "bench_PlotDataCalcResult.moc"
