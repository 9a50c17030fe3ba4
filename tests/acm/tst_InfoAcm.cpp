/*
 * Checks which uncertainty term, direction and calibration pair InfoAcm draws on which trace of
 * the info plots. The tests feed it numbers that encode their own origin, so a curve taken from
 * the wrong place shows a wrong value. Each test builds a fresh fixture, runs the module and reads
 * the series back. A second run on the same fixture then shows which traces are overwritten and
 * which are kept.
 */
#include "AcmFixture.h"
#include "GoldenData.h"
#include "InfoAcm.h"

#include <QtTest>

namespace {

using Fixture = ModuleFixture<InfoAcm>;

// Every point is base + 10 * term index + direction, so coded(100) puts 130 in map["EL"][0] and
// 131 in map["EL"][1].
AcmTermMap coded(double base)
{
    AcmTermMap map;
    int t = 0;
    for (const char* term : {"ED", "ES", "ER", "EL", "ET"}) {
        for (int d : {0, 1})
            map[term][d] = QVector<double>(3, base + 10 * t + d);
        ++t;
    }
    return map;
}

QVector<double> value(double v)
{
    return QVector<double>(3, v);
}

SOLT2ErrorTerms calibration(double offset)
{
    SOLT2ErrorTerms cal;
    for (auto* v : {&cal.EDF, &cal.ESF, &cal.ELF, &cal.EDR, &cal.ESR, &cal.ELR})
        *v = SOLT2ErrorTerms::ComplexVector(3, {0.01 + offset, 0.02});
    for (auto* v : {&cal.ERF, &cal.ETF, &cal.ERR, &cal.ETR})
        *v = SOLT2ErrorTerms::ComplexVector(3, {0.9 + offset, 0.1});
    return cal;
}

} // namespace

class tst_InfoAcm : public QObject
{
    Q_OBJECT

private slots:
    void referenceComparison_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("pair 0-1") << 0;
        QTest::newRow("pair 2-3") << 2;
    }

    void referenceComparison()
    {
        QFETCH(int, port);
        Fixture f({1, 2, 3}, 4);
        AcmUncertaintyData u;
        u.magnitudes = coded(100);
        u.phases = coded(200);
        f.module->calculate(port, u);
        // ED 0, ES 10, ER 20, EL 30, ET 40; reverse + 1.
        QCOMPARE(f.series("info_reflection", port), value(220));
        QCOMPARE(f.series("info_reflection", port + 1), value(221));
        QCOMPARE(f.series("info_transmission", port), value(240));
        QCOMPARE(f.series("info_transmission", port + 1), value(241));
        QCOMPARE(f.series("info_load", port), value(130));
        QCOMPARE(f.series("info_load", port + 1), value(131));
        // The other pair's load stays empty: 2 - port is series 2 for pair 0-1 and series 0 for
        // pair 2-3.
        QVERIFY(f.series("info_load", 2 - port).isEmpty());

        // Empty data must not wipe the curves drawn by the call before.
        f.module->calculate(port, AcmUncertaintyData());
        QCOMPARE(f.series("info_load", port), value(130));
    }

    void pairComparisonsFillTracesFromZero()
    {
        Fixture f;
        f.module->calculateComp({coded(0), coded(100), coded(200)});
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.series("info_directivity_comp", i), value(100 * i));
            QCOMPARE(f.series("info_reflection_comp", i), value(100 * i + 20));
        }
        // A later port pair overwrites from trace 0; an empty list changes nothing.
        f.module->calculateComp({coded(500)});
        f.module->calculateComp({});
        QCOMPARE(f.series("info_directivity_comp", 0), value(500));
        QCOMPARE(f.series("info_directivity_comp", 1), value(100));
    }

    void pairsOfTheSharedData()
    {
        Fixture f;
        // Offsets 0.01, 0.02 and 0.03 put calibrations 1 and 3 twice as far apart as 1 and 2, so
        // the curves of these pairs can be told apart.
        for (int num : {1, 2, 3})
            f.data->calibrations.replace(1, num, new SOLT2ErrorTerms(calibration(0.01 * num)));
        QVector<AcmTermMap> withStability = f.data->infoCompData(1);
        // The three pairs take traces 0 to 2, so the appended stability data lands on trace 3.
        withStability.append(f.data->stabilityData(1));
        f.module->calculateComp(withStability);
        QCOMPARE(f.series("info_directivity_comp", 3), f.data->stabilityData(1)["ED"][0]);
        QCOMPARE(f.series("info_reflection_comp", 1), f.data->infoCompData(1)[1]["ER"][0]);

        // Calibration 2 missing: pair (1, 3) fills trace 0, traces 1 and 2 keep theirs.
        const QVector<double> trace1 = f.series("info_directivity_comp", 1);
        f.data->calibrations.remove(1, 2);
        f.module->calculateComp(f.data->infoCompData(1));
        QCOMPARE(f.series("info_directivity_comp", 0), withStability[1]["ED"][0]);
        QCOMPARE(f.series("info_directivity_comp", 1), trace1);
    }
};

QTEST_APPLESS_MAIN(tst_InfoAcm)

#include "tst_InfoAcm.moc"
