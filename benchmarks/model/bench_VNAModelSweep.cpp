// The accuracy measurement at every sweep size an analyzer takes, four ports, ten bands:
// a forced update of type 4 (uncorrected terms, residual terms, reflection and transmission
// accuracy) and of type 5 (without the uncorrected terms), and the live page's forced wait
// at 100,001 points. benchmarks/compare.sh runs these beside the numpy peer.
#include "AccuracyInputs.h"
#include "BenchMain.h"
#include "VNAModel.h"
#include "VNAThreadModel.h"

#include <QtTest>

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
