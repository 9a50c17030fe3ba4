/*
 * Times complete forced recalculations of two test types, at 1,601 and 16,001 points. Each test
 * fills a fresh VNAModel outside the timed block, repeats Update(true) on unchanged inputs, and
 * then reads one plot back to confirm that the computation produced data. The accuracy inputs come
 * from the shared header, while the attenuator inputs are built here.
 */
#include "AccuracyInputs.h"
#include "BenchLists.h"
#include "BenchMain.h"
#include "VNAModel.h"

#include <QtTest>

namespace {

// Four attenuators, all eight plots each.
void fillAttenuators(VNAModel& model, int n)
{
    // Four attenuators with eight S-parameters, in magnitude and phase, give 64 registered plots.
    model.Init(VNAModel::TCMaPAT);
    const QStringList attenuators{"10", "20", "40", "60"};
    model.SetReCalcForced(false);
    model.SetData(QStringLiteral("NominalValueAttenuators"), {10, 20, 40, 60});
    model.SetData(QStringLiteral("measFreq"), values(n, 10.0, 8490.0 / (n - 1)));
    model.SetData(QStringLiteral("under_range"), {QVariant(QVariantList{10.0, 8500.0, n, 1000.0, -10.0})});
    model.SetData(QStringLiteral("count_params"), {8});
    // The two rows meet at 3000 and together span the measured range; every attenuator gets the
    // same rows.
    const QVariantList rows{QVariant(QVariantList{10.0, 3000.0, 0.001, 0.01, 0.01, 1e-7, 0.05}),
                            QVariant(QVariantList{3000.0, 8500.0, 0.002, 0.02, 0.02, 1e-7, 0.1})};
    for (const QString& a : attenuators) {
        // The load data has 201 points and the measured data n, over the same 10 to 8500 span.
        // Magnitudes are constant at minus the nominal value, and both phases fall from 170 by
        // about 600 in total, going well past -180 without wrapping.
        model.SetData("loadFreq" + a, values(201, 10.0, 8490.0 / 200));
        for (const char* x : {"S21", "S12", "S43", "S34", "S11", "S22", "S33", "S44"}) {
            model.SetData("load" + QLatin1String(x) + "mg" + a, values(201, -a.toDouble(), 0.0));
            model.SetData("load" + QLatin1String(x) + "ph" + a, values(201, 170.0, -3.0));
            model.SetData("meas" + QLatin1String(x) + "mg" + a, values(n, -a.toDouble(), 0.0));
            model.SetData("meas" + QLatin1String(x) + "ph" + a, values(n, 170.0, -600.0 / n));
            model.RegObserver(VNAModel::PLOT, QStringLiteral("plot"), "Attenuation" + QLatin1String(x) + "mg" + a);
            model.RegObserver(VNAModel::PLOT, QStringLiteral("plot"), "Attenuation" + QLatin1String(x) + "ph" + a);
        }
        for (const char* f : {"S21mg", "S21ph", "S12mg", "S12ph"})
            model.SetData("lim" + QLatin1String(f) + a, rows);
    }
    model.SetReCalcForced(true);
}

} // namespace

// A forced recalculation of the whole accuracy measurement and of the attenuator test.
class bench_VNAModelAccuracy : public QObject
{
    Q_OBJECT

private slots:
    void accuracyMeasurement_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("1601 points") << 1601;
        QTest::newRow("16001 points") << 16001;
    }

    void accuracyMeasurement()
    {
        QFETCH(int, points);
        VNAModel model(QStringLiteral("M5065"));
        fillAccuracyMeasurement(model, points, 10);
        // The inputs don't change between rounds, so the argument true is what asks for the full
        // work each time.
        QBENCHMARK {
            model.Update(true);
        }
        // Bands count from 0, so 9 is the last of the ten requested above.
        QVERIFY(!model.GetNewData(QStringLiteral("S21_transmission_phase_9")).value(QStringLiteral("data")).toMap()
                     .value(QStringLiteral("3")).toList().isEmpty());
    }

    void attenuators_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("1601 points") << 1601;
        QTest::newRow("16001 points") << 16001;
    }

    void attenuators()
    {
        QFETCH(int, points);
        VNAModel model(QStringLiteral("M5065"));
        fillAttenuators(model, points);
        QBENCHMARK {
            model.Update(true);
        }
        // The plot must have the measured number of points, not the 201 of the load data.
        QCOMPARE(model.GetNewData(QStringLiteral("AttenuationS34ph60")).value(QStringLiteral("freq")).toList().size(),
                 points);
    }
};

TESSARA_BENCH_MAIN(QCoreApplication, bench_VNAModelAccuracy)
#include "bench_VNAModelAccuracy.moc"
