// The accuracy measurement at every sweep size an analyzer takes, four ports, ten bands:
// a forced update of type 4 (uncorrected terms, residual terms, reflection and transmission
// accuracy) and of type 5 (without the uncorrected terms), and the live page's forced wait
// at 100,001 points. benchmarks/compare.sh runs these beside the numpy peer.
//
// runs and forcedWaitRuns print one line per run for compare.sh ("RUN wall cpu", in ms;
// "WAIT ms"): the first run of a process is the cold one, the later ones are warm, each
// after a new calibration has been pushed. TESSARA_BENCH_RUNS sets the count (7, and 16
// forced waits).
#include "AccuracyInputs.h"
#include "BenchMain.h"
#include "VNAModel.h"
#include "VNAThreadModel.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstdio>
#include <ctime>

namespace {

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int runCount(int fallback)
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("TESSARA_BENCH_RUNS", &ok);
    return ok && runs > 0 ? runs : fallback;
}

} // namespace

class bench_VNAModelSweep : public QObject
{
    Q_OBJECT

private slots:
    void update_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("points");
        for (int type : {4, 5}) {
            for (int points : {201, 1601, 16001, 100001})
                QTest::addRow("type %d, %d points", type, points) << type << points;
        }
    }

    void update()
    {
        QFETCH(int, type);
        QFETCH(int, points);
        VNAModel model(QStringLiteral("M5065"));
        fillAccuracyMeasurement(model, points, 10, type);
        QBENCHMARK {
            model.Update(true);
        }
        QVERIFY(!model.GetNewData(QStringLiteral("S21_transmission_phase_9")).value(QStringLiteral("data")).toMap()
                     .value(QStringLiteral("3")).toList().isEmpty());
    }

    void runs_data() { update_data(); }

    // The same update as `update`, timed per run in wall and CPU time (every thread of the
    // process), each run after a new calibration.
    void runs()
    {
        QFETCH(int, type);
        QFETCH(int, points);
        VNAModel model(QStringLiteral("M5065"));
        fillAccuracyMeasurement(model, points, 10, type, false);
        for (int run = 0; run < runCount(7); ++run) {
            if (run > 0) {
                for (const auto& array : newCalibration(points, 0.001 * run))
                    model.SetData(array.first, array.second, false);
            }
            const double cpu = cpuMilliseconds();
            QElapsedTimer wall;
            wall.start();
            model.Update(true);
            std::printf("RUN %.3f %.3f\n", wall.nsecsElapsed() / 1e6, cpuMilliseconds() - cpu);
            std::fflush(stdout);
        }
    }

    // The live page's forced wait as the page goes through it: new inputs collected
    // silently, one new calibration (ten arrays as the page's script engine hands them over)
    // pushed, then SetReCalcForced(true), which returns when the results are in or after
    // 100 ms. A wait of 100 ms or more is a time-out.
    void forcedWaitRuns()
    {
        const int points = 100001;
        // Remove() ends the wrapper.
        auto* model = new VNAThreadModel(QStringLiteral("M5065"));
        fillAccuracyMeasurement(*model, points, 10, VNAModel::AccuracyMeasurement);
        QTRY_VERIFY_WITH_TIMEOUT(!model->GetNewData(QStringLiteral("S21_transmission_phase_9"))
                                      .value(QStringLiteral("data")).toMap().value(QStringLiteral("3")).toList()
                                      .isEmpty(),
                                 60000);
        for (int run = 1; run <= runCount(16); ++run) {
            const auto calibration = newCalibration(points, 0.001 * run);
            // Whatever the last update announced reaches the page first, as between two pushes.
            QTest::qWait(50);
            model->SetReCalcForced(false);
            for (const auto& array : calibration)
                model->SetData(array.first, array.second, false);
            QElapsedTimer wall;
            wall.start();
            model->SetReCalcForced(true);
            std::printf("WAIT %.3f\n", wall.nsecsElapsed() / 1e6);
            std::fflush(stdout);
        }
        model->Remove();
    }

    void forcedWait()
    {
        // Remove() ends the wrapper.
        auto* model = new VNAThreadModel(QStringLiteral("M5065"));
        fillAccuracyMeasurement(*model, 100001, 10, VNAModel::AccuracyMeasurement);
        QTRY_VERIFY_WITH_TIMEOUT(!model->GetNewData(QStringLiteral("S21_transmission_phase_9"))
                                      .value(QStringLiteral("data")).toMap().value(QStringLiteral("3")).toList()
                                      .isEmpty(),
                                 60000);
        QBENCHMARK {
            model->ReCalcForcedWait();
        }
        model->Remove();
    }
};

TESSARA_BENCH_MAIN(QApplication, bench_VNAModelSweep)
#include "bench_VNAModelSweep.moc"
