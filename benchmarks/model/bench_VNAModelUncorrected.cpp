/*
 * Times Update(true) on a VNAModel driven directly, with no wrapper thread and no page. The single
 * benchmark registers its observers first, then pushes the sweep, the limits and the error terms
 * of four ports, and runs one update before the measurement so that first-time work stays out of
 * the figure. After the timed loop it reads results back, so a model that calculated nothing fails
 * instead of looking fast.
 */
#include "BenchLists.h"
#include "BenchMain.h"
#include "VNAModel.h"

#include <QtTest>

#include <cmath>

// One forced recalculation of the uncorrected-parameter test: 1601 points, 4 ports, 3 limit
// bands per quantity, the three plots and the verdict rows.
class bench_VNAModelUncorrected : public QObject
{
    Q_OBJECT

private slots:
    // The first row times the recalculation alone; in the second the timed block also pushes the
    // four ED arrays, so its figure includes those SetData calls.
    void forcedUpdate_data()
    {
        QTest::addColumn<bool>("changing");
        QTest::newRow("same data") << false;
        QTest::newRow("new terms every run") << true;
    }

    void forcedUpdate()
    {
        QFETCH(bool, changing);
        const int n = 1601;
        VNAModel model(QStringLiteral("M5065"));
        model.Init(VNAModel::UncorrectedParameters);
        QStringList rows;
        for (const char* quantity : {"directivity", "source_match", "load_match"})
            model.RegObserver(VNAModel::PLOT, QStringLiteral("plot"), QLatin1String(quantity));
        for (const char* prefix : {"result_ED", "result_ES", "result_EL"}) {
            for (int m = 0; m < 3; ++m)
                rows << QLatin1String(prefix) + QString::number(m);
        }
        model.RegObserver(VNAModel::TableResult, QStringLiteral("table"), QStringLiteral("main_result"),
                          {{QStringLiteral("string_res"), rows}});

        model.SetReCalcForced(false);
        QVariantList frequency;
        // Evenly spaced with both ends included: dividing by n - 1 gives steps of 8490 / 1600 =
        // 5.30625, so point 0 is 10 and point 1600 is 8500.
        for (int i = 0; i < n; ++i)
            frequency.append(10.0 + i * (8500.0 - 10.0) / (n - 1));
        model.SetData(QStringLiteral("frequency"), frequency);
        model.SetData(QStringLiteral("count_params"), {4});
        // Each pair is a frequency and its limit. Repeating 3000 and 6000 with a new value makes
        // steps instead of slopes: -40 up to 3000, -35 up to 6000, then -30.
        const QVariantList limits{QVariantList{10.0, -40.0}, QVariantList{3000.0, -40.0}, QVariantList{3000.0, -35.0},
                                  QVariantList{6000.0, -35.0}, QVariantList{6000.0, -30.0}, QVariantList{8500.0, -30.0}};
        for (const char* key : {"lim_directivity", "lim_source_match", "lim_load_match"})
            model.SetData(QLatin1String(key), limits);
        const QStringList ports{"f1", "r1", "f2", "r2"};
        QList<QVariantList> variants{interleaved(n, 0.01, 0.0), interleaved(n, 0.012, 0.3)};
        for (const QString& port : ports) {
            model.SetData("ER" + port, interleaved(n, 1.0, 0.1));
            model.SetData("ES" + port, interleaved(n, 0.05, 0.2));
            model.SetData("EL" + port, interleaved(n, 0.04, 0.4));
            model.SetData("ED" + port, variants[0]);
        }
        model.Update(true);

        int run = 0;
        QBENCHMARK {
            if (changing) {
                for (const QString& port : ports)
                    model.SetData("ED" + port, variants[++run % 2]);
            }
            model.Update(true);
        }
        QVERIFY(!model.GetNewData(QStringLiteral("directivity")).value(QStringLiteral("data")).toMap()
                     .value(QStringLiteral("3")).toList().isEmpty());
        // result_EL2 is the last of the nine registered rows, the third band of the last quantity.
        QVERIFY(model.GetNewData(QStringLiteral("main_result")).value(QStringLiteral("result_EL2")).toMap()
                    .contains(QStringLiteral("ver")));
    }
};

TESSARA_BENCH_MAIN(QCoreApplication, bench_VNAModelUncorrected)
#include "bench_VNAModelUncorrected.moc"
