#include "AccuracyTest.h"
#include "BenchMain.h"
#include "Transmission.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <random>

// The accuracy test's data slots as a page calls them, at 1,601 and 10,001 points on two-
// and four-port analyzers. Goals in a release build: each call under 20 ms at 1,601 points
// and under 100 ms at 10,001 points. setReceiver is timed on the second port of a pair,
// where it computes the pair's terms. setLoadAttenuator brings a 1,001-point reference
// file onto a 10,001-point grid for two attenuators and the low reflection: goal under
// 20 ms. Placing the file on the grid takes about 2 ms of it; the rest is the blocks'
// recomputation of their limit lines (about 12 ms per attenuator, 7 ms for the low
// reflection on a loaded machine).
class bench_AccuracyTest : public QObject
{
    Q_OBJECT

    using Complex = std::complex<double>;

    QVariantList random(int n, double scale, Complex offset = 0.0)
    {
        std::normal_distribution<double> normal(0.0, scale);
        QVector<Complex> v(n);
        for (auto& z : v)
            z = offset + Complex(normal(gen), normal(gen));
        return VNAMath::ComplexVectorToVariantList(v);
    }

    // A test after the first pair's calibrations, thru and first receiver reading.
    void prepare(AccuracyTest& test, int points, int ports)
    {
        QVariantList grid;
        for (int i = 0; i < points; ++i)
            grid.append(10.0 + 8490.0 * i / (points - 1));
        test.setFrequency(grid);
        test.setResidualParameters(QVariantList{10.0, 8500.0, 40.0, 35.0, 40.0, 0.05, 0.05, 1e-3, 0.1, 0.05, 0.5, 0.5});
        test.init(ports, ports, false, 2, 0, true, true, 1, 0);
        for (int port = 0; port < 2; ++port) {
            for (int number = 0; number < 2; ++number)
                test.setCalibration(port, number, random(points, 0.03), random(points, 0.08), random(points, 0.1, 0.9));
        }
        for (int port = 0; port < 2; ++port)
            test.setThru(port, random(points, 0.05), random(points, 0.1, 0.8), random(points, 0.1, 0.8));
        test.setReceiver(0, random(points, 0.1, 1.0), random(points, 0.05));
    }

    std::mt19937 gen{1601};

private slots:
    void dataSlots_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("ports");
        QTest::addColumn<QString>("slot");
        for (int points : {1601, 10001}) {
            for (int ports : {2, 4}) {
                for (const char* slot : {"setCalibration", "setThru", "setReceiver", "updateBaseInfo"})
                    QTest::addRow("%s, %d points, %d ports", slot, points, ports) << points << ports << QString(slot);
            }
        }
    }

    void dataSlots()
    {
        QFETCH(int, points);
        QFETCH(int, ports);
        QFETCH(QString, slot);

        AccuracyTest test;
        prepare(test, points, ports);
        const QVariantList ed = random(points, 0.03), es = random(points, 0.08), er = random(points, 0.1, 0.9);
        const QVariantList r = random(points, 0.05), t = random(points, 0.1, 0.8);
        const QVariantList ra = random(points, 0.1, 1.0), ta = random(points, 0.05);
        if (slot == "setCalibration") {
            QBENCHMARK { test.setCalibration(1, 1, ed, es, er); }
        } else if (slot == "setThru") {
            QBENCHMARK { test.setThru(1, r, t, t); }
        } else if (slot == "setReceiver") {
            QBENCHMARK { test.setReceiver(1, ra, ta); }
            QVERIFY(!test.terms_analyzer.isNull(1, 1));
        } else {
            QBENCHMARK { test.updateBaseInfo(); }
        }
    }

    void loadAttenuator()
    {
        AccuracyTest test;
        prepare(test, 10001, 2);
        QVariantList f, mg, ph, s21;
        for (int i = 0; i < 1001; ++i) {
            f.append(10.0 + 8490.0 * i / 1000);
            mg.append(-30.0 + 0.001 * i);
            ph.append(std::fmod(-0.7 * i, 360.0) + 180.0);
            s21.append(-20.0 - 0.001 * i);
        }
        QBENCHMARK { test.setLoadAttenuator(f, mg, ph, s21, ph, s21, ph, mg, ph); }
        QCOMPARE(test.transmissions[1]->reference.s12PhTurn.size(), 10001);
    }
};

TESSARA_BENCH_MAIN(QCoreApplication, bench_AccuracyTest)
#include "bench_AccuracyTest.moc"
