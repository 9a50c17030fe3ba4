/*
 * Benchmarks the accuracy model under a heavy load: 16,001 frequency points, calibrations 0 to 5,
 * five limit bands, sixteen plots, a result table and a grade table. setUp() brings a model into
 * that state from synthetic bands and grades, and the benchmarks then feed it calibrations
 * generated from a seed. One times a single setCalibration(), one times update() together with the
 * fetches it sets off, and one measures how long a getter takes while the threaded wrapper
 * updates. setUp() has to come before the first calibration, since it is what hands the count and
 * the grid to init().
 */
#include "BenchMain.h"
#include "MeasurementAccuracyAcm.h"
#include "VNAThreadMeasurementAccuracyAcm.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

const int kPoints = 16001;
// The benchmarks load calibrations 0 to kCountMeas inclusive, with 0 as the reference, so a count
// of 5 means six calibrations.
const int kCountMeas = 5;
const int kBands = 5;
const double kStart = 1e7;
const double kStop = 2e10;

const char* const kPlots[] = {"stability_directivity",    "stability_reflection",        "stability_transmission",
                              "uncertainty_directivity",  "uncertainty_directivity_lin", "uncertainty_source",
                              "uncertainty_source_lin",   "uncertainty_reflection",      "uncertainty_transmission",
                              "dut_reflection",           "dut_transmission",            "info_load",
                              "info_reflection",          "info_transmission",           "info_reflection_comp",
                              "info_directivity_comp"};

// Dividing by kPoints - 1 puts the last point exactly on kStop: the step is 1.999e10 / 16000 =
// 1,249,375, and i = 16000 gives 2e10.
QVariantList grid()
{
    QVariantList f;
    for (int i = 0; i < kPoints; ++i)
        f << kStart + (kStop - kStart) * i / (kPoints - 1);
    return f;
}

// Five bands over the grid: [start, stop, value] or [start, stop, lower, upper] each.
QVariantList bands(bool twoSided, double value)
{
    QVariantList flat;
    for (int b = 0; b < kBands; ++b) {
        // Neighbouring bands share an edge: band 0 runs from 1e7 to 4.008e9 and band 1 starts at
        // 4.008e9.
        flat << kStart + (kStop - kStart) * b / kBands << kStart + (kStop - kStart) * (b + 1) / kBands;
        if (twoSided)
            flat << -value;
        flat << value;
    }
    return flat;
}

// The same bands as a list of rows instead of one flat list. The width has to match what bands()
// writes per band: 20 two-sided values make five rows of four, 15 one-sided values five rows of
// three.
QVariantList bandRows(bool twoSided, double value)
{
    const QVariantList flat = bands(twoSided, value);
    const int width = twoSided ? 4 : 3;
    QVariantList rows;
    // The QVariant wrapper keeps each row nested; streaming a bare list into a list would append
    // its elements and flatten the rows again.
    for (int i = 0; i < flat.size(); i += width)
        rows << QVariant(flat.mid(i, width));
    return rows;
}

// A calibration whose terms drift with frequency; `seed` sets it apart.
QVariantMap calibration(int seed)
{
    QVariantMap map;
    const char* const keys[] = {"edf", "esf", "elf", "erf", "etf", "edr", "esr", "elr", "err", "etr"};
    for (int m = 0; m < 10; ++m) {
        // Indexes 3, 4, 8 and 9 are erf, etf, err and etr. These terms stay near 1, while the
        // others start from a small offset of 0.01 to 0.08.
        const bool tracking = m % 5 == 3 || m % 5 == 4;
        QVariantList values;
        values.reserve(2 * kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double x = 1e-3 * (seed + 1) * std::sin(0.001 * i * (m + 1) + seed);
            // Two numbers per point go in one after the other, hence the reserve of 2 * kPoints.
            // The drift x has an amplitude of 0.001 * (seed + 1), so seed 0 swings by 0.001 and
            // seed 7 by 0.008.
            values << (tracking ? 1.0 + x : 0.01 * (m + 1) + x) << (tracking ? 0.01 * i / kPoints : x);
        }
        map.insert(QLatin1String(keys[m]), values);
    }
    return map;
}

// Each grade gets its own limits: grade 0 has -40, -30 and ±0.1, grade 3 has -43, -33 and ±0.025.
// The count sets how many grades the model has to deal with.
QVariantList grades(int count)
{
    QVariantList list;
    for (int g = 0; g < count; ++g)
        list << QVariantMap{{"directivity", bandRows(false, -40.0 - g)},
                            {"source_match", bandRows(false, -30.0 - g)},
                            {"reflection", bandRows(true, 0.1 / (g + 1))},
                            {"transmission", bandRows(true, 0.1 / (g + 1))}};
    return list;
}

// A template because both the model and its threaded wrapper are set up here, so both have to
// accept each call below with these arguments. The observers are registered before any calibration
// arrives.
template <typename Model>
void setUp(Model& model, int gradeCount)
{
    model.init(2, kCountMeas, grid());
    for (const char* key : {"directivity", "source", "reflection", "transmission", "directivity_lin", "source_lin"})
        model.setUncertaintiesData(key, bands(false, 0.1));
    // One row name per plot and band, result_stability_directivity_0 to
    // result_stability_directivity_4 for the first plot, 80 names in all. The table observer gets
    // them as string_res.
    QStringList rows;
    for (const char* name : kPlots) {
        model.regObserver(QStringLiteral("plots.") + name, name);
        for (int b = 0; b < kBands; ++b)
            rows << QStringLiteral("result_%1_%2").arg(QLatin1String(name)).arg(b);
    }
    model.regObserver("table_result", "table_result", {{"string_res", rows}});
    model.regObserverGradeTable("grades");
    model.setGrades(grades(gradeCount));
    model.setMainGradeIndexFromLimits(0);
    for (const char* name : kPlots) {
        // A non-zero kind means a two-sided limit, here four numbers per band with ±0.1; kind 0
        // takes three numbers with the single limit -40. The kind is asked of
        // MeasurementAccuracyAcm by plot name, also when Model is the wrapper.
        const bool twoSided = MeasurementAccuracyAcm::plotKind(QLatin1String(name)) != 0;
        model.setLimit(name, bands(twoSided, twoSided ? 0.1 : -40));
    }
}

} // namespace

class bench_MeasurementAccuracyAcm : public QObject
{
    Q_OBJECT

private slots:
    // Calibration 2 stands for the module calibrations and 0 for the reference; running each with
    // 4 and 12 grades shows what the grades add.
    void setCalibration_data()
    {
        QTest::addColumn<int>("gradeCount");
        QTest::addColumn<int>("number");
        for (int g : {4, 12}) {
            QTest::addRow("%d grades, module calibration", g) << g << 2;
            QTest::addRow("%d grades, reference", g) << g << 0;
        }
    }

    // Goal: under 150 ms on the page thread (release build), 16,001 points, count_meas 5,
    // five bands, with the grades.
    void setCalibration()
    {
        QFETCH(int, gradeCount);
        QFETCH(int, number);
        MeasurementAccuracyAcm model;
        setUp(model, gradeCount);
        for (int n = 0; n <= kCountMeas; ++n)
            model.setCalibration(0, 1, n, calibration(n));
        // Seeds 7 and 9 lie outside the 0 to 5 already loaded, so the timed call brings in terms
        // that differ from those it replaces. The map is built here to keep its generation out of
        // the measurement.
        const QVariantMap data = calibration(number + 7);
        QBENCHMARK {
            model.setCalibration(0, 1, number, data);
        }
    }

    // Goal: update and the page's fetch of every announced object under 50 ms.
    void updateAndFetch()
    {
        MeasurementAccuracyAcm model;
        setUp(model, 4);
        int fetched = 0;
        // Emitted on this thread, the signal runs the lambda directly, so a fetch is finished
        // before the emission returns and counts towards the update() that caused it. Only
        // non-empty answers are counted.
        connect(&model, &TemplateAccTest::signalUpdateModel, this,
                [&](const QString& name) { fetched += model.GetNewData(name).isEmpty() ? 0 : 1; });
        // Generated ahead, so that each round only hands over finished data.
        QVariantMap calibrations[kCountMeas + 1];
        for (int n = 0; n <= kCountMeas; ++n)
            calibrations[n] = calibration(n);
        for (int n = 0; n <= kCountMeas; ++n)
            model.setCalibration(0, 1, n, calibrations[n]);
        // Only update and the fetches it sets off are timed: the calibration before each
        // round, there so that every round has something to announce, is timed above.
        const int rounds = 5;
        qint64 nanoseconds = 0;
        for (int round = 0; round < rounds; ++round) {
            model.setCalibration(0, 1, 1, calibrations[1]);
            QElapsedTimer clock;
            clock.start();
            model.update();
            nanoseconds += clock.nsecsElapsed();
        }
        QVERIFY(fetched > 0);
        // The mean per round is set by hand because a QBENCHMARK block would also time the
        // setCalibration() in each round. A total of 250,000,000 ns over five rounds is reported
        // as 50 ms.
        QTest::setBenchmarkResult(nanoseconds / 1e6 / rounds, QTest::WalltimeMilliseconds);
    }

    // The page thread's longest wait on the model's lock while the worker updates.
    void pageWaitDuringUpdate()
    {
        VNAThreadMeasurementAccuracyAcm wrapper;
        setUp(wrapper, 4);
        for (int n = 0; n <= kCountMeas; ++n)
            wrapper.setCalibration(0, 1, n, calibration(n));
        // Created after the calibrations are set, so its count starts at zero for the rounds
        // below.
        QSignalSpy ends(&wrapper, &VNAThreadMeasurementAccuracyAcm::signalEndUpdate);
        qint64 longest = 0;
        for (int round = 0; round < 20; ++round) {
            wrapper.update();
            QElapsedTimer clock;
            // Each call is timed on its own and only the longest is kept; a mean over 200 calls
            // would hide the one that had to wait for the lock.
            for (int i = 0; i < 200; ++i) {
                clock.start();
                wrapper.getFrequencyCount();
                longest = std::max(longest, clock.nsecsElapsed());
            }
            // Runs the event loop until this round's end signal has arrived, so that rounds do not
            // overlap and the expected count is exactly round + 1.
            QTRY_COMPARE(ends.count(), round + 1);
        }
        qInfo().noquote() << QStringLiteral("longest wait of the page thread on the model lock: %1 ms")
                                 .arg(longest / 1e6, 0, 'f', 3);
    }
};

TESSARA_BENCH_MAIN(QCoreApplication, bench_MeasurementAccuracyAcm)
#include "bench_MeasurementAccuracyAcm.moc"
