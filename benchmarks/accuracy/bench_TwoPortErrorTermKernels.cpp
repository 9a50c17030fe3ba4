/*
 * Times three two-port kernels on random complex vectors. Inputs are built outside QBENCHMARK, so
 * the figures cover the kernel call and the release of its result, not the random number
 * generation. All tests draw from one generator with a fixed seed, so a test's data depend on
 * which tests ran before it.
 */
#include "TwoPortErrorTermKernels.h"

#include <QtTest>

#include <complex>
#include <memory>
#include <random>

// The two-port kernels at 100,001 points. Goals in a release build: calcTwoPortErrorTerms
// under 20 ms, calcCableFromCalibrations under 30 ms.
class bench_TwoPortErrorTermKernels : public QObject
{
    Q_OBJECT

    using ComplexVector = QVector<std::complex<double>>;
    static constexpr int Points = 100001;

    // Real and imaginary parts are drawn separately with standard deviation `scale` around
    // `offset`: random(0.1, 0.9) scatters both parts by 0.1 around 0.9 + 0i.
    ComplexVector random(double scale, std::complex<double> offset = 0.0)
    {
        std::normal_distribution<double> normal(0.0, scale);
        ComplexVector v(Points);
        for (auto& z : v)
            z = offset + std::complex<double>(normal(gen), normal(gen));
        return v;
    }
    OnePortCalibration calibration() { return OnePortCalibration(random(0.03), random(0.08), random(0.1, 0.9)); }

    std::mt19937 gen{100001};

private slots:
    void thruTracking()
    {
        const OnePortCalibration port = calibration();
        const ThruMeasurement thru(random(0.1), random(0.1, 0.8), {});
        // The unique_ptr takes over the returned object, so each iteration frees its result before
        // the next and memory does not pile up.
        QBENCHMARK {
            std::unique_ptr<ThruTrackingTerms> terms(calcThruTracking(Points, port, thru));
        }
    }

    void twoPortErrorTerms()
    {
        const OnePortCalibration first = calibration();
        const OnePortCalibration second = calibration();
        const ThruTwoPort thru(random(0.05), {}, {}, random(0.05), random(0.1, 0.8));
        const ThruMeasurement firstThru(random(0.1), random(0.1, 0.8), {});
        const ThruMeasurement secondThru(random(0.1), random(0.1, 0.8), {});
        QBENCHMARK {
            std::unique_ptr<SOLT2ErrorTerms> terms(
                calcTwoPortErrorTerms(Points, first, second, thru, firstThru, secondThru));
        }
    }

    void cableFromCalibrations()
    {
        // Two separate draws, so the kernel works on differing calibrations and not on two equal
        // ones.
        const OnePortCalibration atPort = calibration();
        const OnePortCalibration atCableEnd = calibration();
        QBENCHMARK {
            std::unique_ptr<ThruTwoPort> cable(calcCableFromCalibrations(Points, atPort, atCableEnd));
        }
    }
};

QTEST_APPLESS_MAIN(bench_TwoPortErrorTermKernels)
#include "bench_TwoPortErrorTermKernels.moc"
