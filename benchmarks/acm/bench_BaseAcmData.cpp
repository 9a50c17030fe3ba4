#include "BaseAcmData.h"

#include <QtTest>

#include <complex>

namespace {

using Complex = std::complex<double>;

// A calibration of `n` points whose terms drift slowly with frequency; `seed` sets the
// calibration apart from its neighbours.
SOLT2ErrorTerms calibration(int n, int seed)
{
    SOLT2ErrorTerms record;
    SOLT2ErrorTerms::ComplexVector* members[] = {&record.EDF, &record.ESF, &record.ELF, &record.ERF, &record.ETF,
                                                 &record.EDR, &record.ESR, &record.ELR, &record.ERR, &record.ETR};
    for (int m = 0; m < 10; ++m) {
        const bool tracking = m % 5 == 3 || m % 5 == 4;
        members[m]->resize(n);
        for (int i = 0; i < n; ++i) {
            const double x = 1e-3 * (seed + 1) * std::sin(0.001 * i * (m + 1) + seed);
            (*members[m])[i] = tracking ? std::polar(1.0 + x, 0.01 * i) : Complex(0.01 * (m + 1) + x, x);
        }
    }
    return record;
}

void fill(BaseAcmData& data, int points, int countMeas)
{
    data.calibrations.clear();
    data.count_meas = countMeas;
    for (int num = 0; num <= countMeas; ++num)
        data.calibrations.replace(1, num, new SOLT2ErrorTerms(calibration(points, num)));
}

} // namespace

class bench_BaseAcmData : public QObject
{
    Q_OBJECT

private slots:
    // Goal: one comparison with its dB conversion under 10 ms at 16,001 points (release
    // build): the pair list of two module calibrations is exactly that.
    void compareWithDb()
    {
        BaseAcmData data;
        fill(data, 16001, 2);
        QBENCHMARK {
            const QVector<AcmTermMap> pairs = data.infoCompData(1);
            QCOMPARE(pairs.value(0).value("ED").value(0).size(), 16001);
        }
    }

    // The reference comparison adds the phases.
    void referenceComparison()
    {
        BaseAcmData data;
        fill(data, 16001, 3);
        QBENCHMARK {
            const AcmUncertaintyData u = data.uncertaintyData(1, 3);
            QCOMPARE(u.phases.value("ED").value(0).size(), 16001);
        }
    }

    void stabilityAndPairs_data()
    {
        QTest::addColumn<int>("countMeas");
        QTest::addColumn<bool>("pairsOnce");
        for (int n : {3, 5, 8}) {
            QTest::addRow("count_meas %d, each view compares", n) << n << false;
            QTest::addRow("count_meas %d, pairs compared once", n) << n << true;
        }
    }

    // Both views of one module calibration at 1,601 points: as two calls, each comparing
    // every pair, and with the pairs compared once for both.
    void stabilityAndPairs()
    {
        QFETCH(int, countMeas);
        QFETCH(bool, pairsOnce);
        BaseAcmData data;
        fill(data, 1601, countMeas);
        const AcmTermMap reference = data.stabilityData(1);
        AcmTermMap stability;
        QVector<AcmTermMap> pairs;
        QBENCHMARK {
            pairs = data.infoCompData(1);
            stability = pairsOnce ? BaseAcmData::worstOfPairs(pairs) : data.stabilityData(1);
        }
        QCOMPARE(pairs.size(), countMeas * (countMeas - 1) / 2);
        QVERIFY(stability == reference);
    }
};

QTEST_APPLESS_MAIN(bench_BaseAcmData)

#include "bench_BaseAcmData.moc"
