/*
 * Feeds StabilityAcm term maps whose values reveal where they came from, then checks which plot
 * and trace each curve reaches. A map goes in through calculate, setLimit attaches limits, and
 * update writes verdict rows to the shared result table, which stays untouched while no plot has a
 * limit. Other cases cover unknown plot names, what clear keeps, and which objects die with the
 * module. The last case starts from whole calibrations instead of hand-made maps, so it also
 * covers the step that turns them into stability data.
 */
#include "AcmFixture.h"
#include "AcmLimit.h"
#include "GoldenData.h"
#include "LogCapture.h"
#include "NumberLists.h"
#include "StabilityAcm.h"

#include <QtTest>

#include <cmath>

namespace {

// Values that tell term and direction apart: term code + direction / 10 at every point.
AcmTermMap codedMap(const QStringList& terms, const QList<int>& directions)
{
    AcmTermMap map;
    // A term's position in the string is its code: ED 0, ES 3, ER 6, EL 9, ET 12. ET in direction
    // 1 therefore holds 12.1 at each point, and no two term and direction pairs share a value
    // while directions stay 0 or 1. The three points match the default grid of these tests.
    for (const QString& term : terms)
        for (int d : directions)
            map[term][d] = QVector<double>(3, QString("ED ES ER EL ET").indexOf(term) + d / 10.0);
    return map;
}

double code(const QString& term, int direction)
{
    // Keep this expression and its string in step with codedMap, since the routing test uses it to
    // work out what codedMap put in.
    return QString("ED ES ER EL ET").indexOf(term) + direction / 10.0;
}

using Fixture = ModuleFixture<StabilityAcm>;

} // namespace

class tst_StabilityAcm : public QObject
{
    Q_OBJECT

private slots:
    void moduleBaseBindsPublishesAndClears()
    {
        Fixture f;
        QCOMPARE(f.module->plotNames(),
                 QStringList({"stability_directivity", "stability_reflection", "stability_transmission"}));
        QCOMPARE(f.viewers.value("stability_reflection")->Get().value("freq").toList(), list({1, 2, 3}));
        QCOMPARE(f.module->plot("stability_reflection")->getKind(), 2);

        // No limit: nothing is published.
        f.module->calculate(0, codedMap({"ED", "ER", "ET"}, {0, 1}));
        f.module->update();
        QVERIFY(!f.data->resultTable->updated);

        // A limit on one plot: only that plot publishes.
        f.module->setLimit("stability_directivity", QSharedPointer<AcmLimit>::create(list({1, 3, 5}), f.data->frequency, 0));
        f.data->resultTable->Get();
        f.module->update();
        QCOMPARE(f.row("result_stability_directivity_0").value("ver").toMap().value("value").toString(), QString("pass"));
        QCOMPARE(f.row("result_stability_reflection_0").value("res").toMap().value("key_string").toString(),
                 QString("EMPTY"));

        // Clear keeps viewer, kind and limit; the next update blanks the limited plot's rows.
        f.module->clear();
        QVERIFY(f.series("stability_directivity", 0).isEmpty());
        QCOMPARE(f.module->plot("stability_directivity")->getPlot(), f.viewers.value("stability_directivity"));
        QVERIFY(!f.module->plot("stability_directivity")->isLimitNull());
        f.module->update();
        // The row is still written after clear because the limit is still there; only its value
        // and verdict are emptied, so an old pass can't linger in the table.
        QCOMPARE(f.row("result_stability_directivity_0").value("res").toMap().value("value").toString(), QString(""));
        QCOMPARE(f.row("result_stability_directivity_0").value("ver").toMap().value("key_string").toString(),
                 QString("EMPTY"));
    }

    void unknownPlotNameAddsNothing()
    {
        Fixture f;
        LogCapture log;
        f.module->setLimit("stability_source", QSharedPointer<AcmLimit>::create(list({1, 3, 5}), f.data->frequency, 0));
        f.module->setPlot("stability_source", QSharedPointer<VNAPlot>::create(), 0);
        // Still three plots: a wrong name must be reported once by each setter and must not create
        // an entry that update would later publish.
        QCOMPARE(f.module->plotNames().size(), 3);
        QCOMPARE(log.count(QtWarningMsg, "StabilityAcm::setLimit(): no plot named 'stability_source'"), 1);
        QCOMPARE(log.count(QtWarningMsg, "StabilityAcm::setPlot(): no plot named 'stability_source'"), 1);
        f.module->update();
        QVERIFY(!f.data->resultTable->updated);
    }

    void destroyingTheModuleDeletesItsPlotData()
    {
        auto data = acmData({1, 2});
        const QWeakPointer<BaseAcmData> weakData = data;
        auto module = QSharedPointer<StabilityAcm>::create(data);
        // From here on the test holds no strong reference of its own to the data, so the weak
        // pointer can tell whether the module released it.
        data.reset();
        auto viewer = QSharedPointer<VNAPlot>::create();
        module->setPlot("stability_directivity", viewer, 0);
        module->plot("stability_directivity")->setData(0, {1, 2});
        int destroyed = 0;
        for (const QString& name : module->plotNames())
            connect(module->plot(name), &QObject::destroyed, [&destroyed] { ++destroyed; });
        module.reset();
        QCOMPARE(destroyed, 3);
        QVERIFY(weakData.isNull());
        // The viewer is shared with the page, so it has to outlive the module and keep the curve
        // it was last given.
        QCOMPARE(viewer->Get().value("data").toMap().value("0").toList(), list({1, 2}));
    }

    void routesCurvesToTraces_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QStringList>("changedPlots");

        const QStringList all{"stability_directivity", "stability_reflection", "stability_transmission"};
        // ES and EL are in the map but belong to none of the three plots, so they must be ignored
        // without disturbing the other curves.
        QTest::newRow("pair 0-1, every term") << 0 << QStringList{"ED", "ES", "ER", "EL", "ET"} << all;
        QTest::newRow("pair 2-3") << 2 << QStringList{"ED", "ER", "ET"} << all;
        QTest::newRow("directivity only") << 0 << QStringList{"ED"} << QStringList{"stability_directivity"};
        QTest::newRow("nothing (first module calibration)") << 0 << QStringList() << QStringList();
    }

    void routesCurvesToTraces()
    {
        QFETCH(int, port);
        QFETCH(QStringList, terms);
        QFETCH(QStringList, changedPlots);

        Fixture f({1, 2, 3}, 4);
        // The value -1 is no possible code, so a trace that calculate should have left alone is
        // easy to tell from one it wrote.
        const QVector<double> old{-1, -1, -1};
        for (const QString& name : f.module->plotNames())
            for (int trace = 0; trace < 4; ++trace)
                f.module->plot(name)->setData(trace, old);

        f.module->calculate(port, codedMap(terms, {0, 1}));
        const QMap<QString, QString> termOf{{"stability_directivity", "ED"},
                                            {"stability_reflection", "ER"},
                                            {"stability_transmission", "ET"}};
        for (const QString& name : f.module->plotNames()) {
            for (int trace = 0; trace < 4; ++trace) {
                // Direction 0 lands on trace port and direction 1 on port + 1. With port 2, the
                // reflection plot's trace 3 must hold 6.1, while traces 0 and 1 keep their old -1.
                const bool changed = changedPlots.contains(name) && (trace == port || trace == port + 1);
                const QVector<double> expected =
                    changed ? QVector<double>(3, code(termOf.value(name), trace - port)) : old;
                QCOMPARE(f.series(name, trace), expected);
                QCOMPARE(f.module->plot(name)->curves().value(trace), expected);
            }
        }
    }

    void identicalCalibrationsShowNoInstability()
    {
        Fixture f;
        SOLT2ErrorTerms cal;
        for (auto* v : {&cal.EDF, &cal.ESF, &cal.ELF, &cal.EDR, &cal.ESR, &cal.ELR})
            *v = SOLT2ErrorTerms::ComplexVector(3, {0.01, 0.02});
        for (auto* v : {&cal.ERF, &cal.ETF, &cal.ERR, &cal.ETR})
            *v = SOLT2ErrorTerms::ComplexVector(3, {0.9, 0.1});
        // Calibrations 1 and 2 are separate objects with equal contents, so the stability data
        // compares equal numbers.
        f.data->calibrations.replace(1, 1, new SOLT2ErrorTerms(cal));
        f.data->calibrations.replace(1, 2, new SOLT2ErrorTerms(cal));
        f.module->calculate(0, f.data->stabilityData(1));
        for (int trace : {0, 1}) {
            // No change in directivity shows as -200 dB, a finite floor that stands in for the
            // logarithm of zero. The two tracking plots show no change as 0 dB.
            COMPARE_VECTORS(f.series("stability_directivity", trace), QVector<double>(3, -200.0), 1e-9);
            for (const char* plot : {"stability_reflection", "stability_transmission"})
                for (double v : f.series(plot, trace))
                    QVERIFY(std::abs(v) < 1e-8);
        }
    }
};

QTEST_APPLESS_MAIN(tst_StabilityAcm)

#include "tst_StabilityAcm.moc"
