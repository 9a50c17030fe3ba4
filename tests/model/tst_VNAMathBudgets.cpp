/*
 * Checks the uncertainty budgets for reflection and transmission, and the functions that turn
 * lists of complex numbers into decibels. The budgets are tested at settings that leave a single
 * term standing, through the lines they log, and against stored reference numbers. For the decibel
 * functions, each table row names an instruction set and holds a call that has not been made yet;
 * ratios() selects the set first and only then makes the call. The last slot covers lists that
 * cannot be split into complex numbers.
 */
#include "GoldenData.h"
#include "LogCapture.h"
#include "NumberLists.h"
#include "VNAMath.h"
#include "VectorMath.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>

using namespace VNAMath;

namespace {

const double Inf = std::numeric_limits<double>::infinity();

using Ratio = std::function<QVariantList()>;

} // namespace

// The stored call takes no arguments, so functions of two lists and of three fit in one column;
// declaring the type lets the test table carry it.
Q_DECLARE_METATYPE(Ratio)

class tst_VNAMathBudgets : public QObject
{
    Q_OBJECT

private slots:
    // Each case picks arguments that make all terms but one negligible, so the result has to be
    // twice the remaining term: 2·0.5 = 1 for the first.
    void budgetLimits()
    {
        // reflection: only the tracking term 0.5·(1 - 10^-10) is left at 200 dB
        QVERIFY(std::abs(calcUncLowReflection(0, 200, 200, 200, 200, 200, 200) - 1.0) < 1e-9);
        // With seven different arguments, a swapped pair in one of the two functions would be
        // likely to show up.
        QCOMPARE(calcUncHighReflection(-12, 35, 30, 40, 45, 50, 55), calcUncLowReflection(-12, 35, 30, 40, 45, 50, 55));

        // transmission: only the isolation term 1e-5/(0.001·√3) is left
        const double isolation = 1e-5 / (0.001 * std::sqrt(3.0));
        QVERIFY(std::abs(isolation - 0.00577) < 1e-5);
        // -60 dB is a magnitude of 0.001 and 100 dB of isolation is 1e-5, which gives the term
        // above. The zeros contribute nothing, and the two 200s stand for factors of 1e-10.
        QVERIFY(std::abs(calcUncLowTransmission(-60, 0, 100, 0, 0, 0, 0, 200, 200, 0) - 2 * isolation) < 1e-15);

        // 0 dB: L = 0 and P = 1, so the ambient term of the reflection is 1/√3
        const double ambient = 2 * (1 / std::sqrt(3.0));
        // 400 dB is a factor of 1e-20, far below the 1e-15 allowed here.
        QVERIFY(std::abs(calcUncLowReflection(-400, 400, 400, 400, 0, 400, 400) - ambient) < 1e-15);
    }

    void budgetsLogEveryArgument()
    {
        // The capture has to exist before the first call, or the lines of that call would be
        // missed.
        LogCapture log;
        calcUncLowTransmission(-60, 1, 2, 3, 4, 5, 6, 7, 8, 9);
        calcUncLowReflection(-6, 1, 2, 3, 4, 5, 6);
        calcUncHighReflection(-6, 1, 2, 3, 4, 5, 6);
        const QStringList lines = log.messages(QtDebugMsg);
        // Ten arguments for the transmission and seven for each reflection: 10 + 7 + 7 = 24 lines.
        QCOMPARE(lines.size(), 24);
        // The padding inside the labels belongs to the expected text, as startsWith() compares the
        // spaces too.
        const QStringList transmission{"mg:           ", "linear:       ", "isolation/ex: ", "tracenoise:   ",
                                       "cable:        ", "ambient:      ", "conrep:       ", "es:           ",
                                       "el:           ", "et:           "};
        for (int i = 0; i < transmission.size(); ++i)
            QVERIFY2(lines[i].startsWith("calcUncLowTransmission(): " + transmission[i]), qPrintable(lines[i]));
        const QStringList reflection{"mg:         ", "ed:         ", "es:         ", "er:         ",
                                     "ambient:    ", "sysrep:     ", "conrep:     "};
        // The lines follow the order of the calls: 0 to 9 are the transmission, 10 to 16 the low
        // reflection and 17 to 23 the high one.
        for (int i = 0; i < reflection.size(); ++i) {
            QVERIFY2(lines[10 + i].startsWith("calcUncLowReflection(): " + reflection[i]), qPrintable(lines[10 + i]));
            QVERIFY(lines[17 + i].startsWith("calcUncHighReflection(): " + reflection[i]));
        }
        // converted value first for the transmission, the argument first for the reflection
        QVERIFY2(lines[0].endsWith(" 0.001 -60"), qPrintable(lines[0]));
        // -6 dB is 10^(-6/20) = 0.501187 at the six significant digits that debug output prints.
        QVERIFY2(lines[10].endsWith(" -6 0.501187"), qPrintable(lines[10]));
    }

    void budgetsAgreeWithNumpy()
    {
        const QJsonObject g = golden(QStringLiteral("residual_numpy.json"));
        const QJsonObject t = g["transmission"].toObject();
        // The arrays run in parallel: entry i of each makes up one call, so each needs at least as
        // many entries as mg.
        const QVector<double> mg = json(t["mg"]), linear = json(t["linear"]), isolation = json(t["isolation"]),
                              tracenoise = json(t["tracenoise"]), cable = json(t["cable"]), ambient = json(t["ambient"]),
                              conrep = json(t["conrep"]), es = json(t["es"]), el = json(t["el"]), et = json(t["et"]);
        QVector<double> r;
        for (int i = 0; i < mg.size(); ++i)
            r << calcUncLowTransmission(mg[i], linear[i], isolation[i], tracenoise[i], cable[i], ambient[i], conrep[i],
                                        es[i], el[i], et[i]);
        // Without this, a missing section would compare one empty vector with another.
        QVERIFY(!r.isEmpty());
        COMPARE_VECTORS(r, json(t["out"]), 1e-12);

        const QJsonObject f = g["reflection"].toObject();
        // The key "es" goes into res because es already holds the transmission's numbers in this
        // scope.
        const QVector<double> rmg = json(f["mg"]), ed = json(f["ed"]), res = json(f["es"]), er = json(f["er"]),
                              ramb = json(f["ambient"]), sysrep = json(f["sysrep"]), rcon = json(f["conrep"]);
        // The vector is used again, so the transmission results have to go before the reflection
        // ones are added.
        r.clear();
        for (int i = 0; i < rmg.size(); ++i)
            r << calcUncLowReflection(rmg[i], ed[i], res[i], er[i], ramb[i], sysrep[i], rcon[i]);
        COMPARE_VECTORS(r, json(f["out"]), 1e-12);
    }

    // Every row through the vector loops of each instruction set the processor has; the
    // edge rows (parts that are not finite, zero, or whose squares leave the range of
    // doubles) give what 20·log10 of the complex result's magnitude gives.
    void ratios_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<Ratio>("ratio");
        QTest::addColumn<QVector<double>>("expected");

        using C = std::complex<double>;
        // The reference works on one complex number at a time; std::abs copes with parts such as
        // 1e200, whose squares would overflow.
        const auto db = [](C z) { return 20 * std::log10(std::abs(z)); };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QVariantList a = list({0.3, -0.4, 1, 2});
        // Every row is added twice, once for each instruction set, with the set in its name to
        // keep the names distinct.
        for (const QString set : {QStringLiteral("avx2"), QStringLiteral("sse2")}) {
            // The helper already streams the first column, so each use below supplies just the
            // call and the expected values.
            auto row = [&set](const char* name) -> QTestData& { return QTest::addRow("%s, %s", name, qPrintable(set)) << set; };
            // 1e-10 is added to the difference before the logarithm, so equal lists give
            // 20·log10(1e-10) = -200. The ratio minus one has no such offset and reaches minus
            // infinity.
            row("difference of equal lists") << Ratio([=] { return differenceDb(a, a); }) << QVector<double>{-200, -200};
            row("ratio minus one of equal lists") << Ratio([=] { return ratioMinusOneDb(a, a); })
                                                  << QVector<double>{-Inf, -Inf};
            row("ratio of equal lists") << Ratio([=] { return ratioDb(a, a); }) << QVector<double>{0, 0};
            row("residual ratio") << Ratio([] { return residualRatioDb(list({1, 0}), list({0, 0}), list({0.1, 0})); })
                                  << QVector<double>{20 * std::log10(10 + 1e-10)};
            // The lists hold three, two and two points, and the shortest sets the length of the
            // result.
            row("shortest argument")
                << Ratio([] { return residualRatioDb(list({1, 0, 1, 0, 1, 0}), list({0, 0, 0, 0}), list({1, 0, 1, 0})); })
                << QVector<double>{20 * std::log10(1 + 1e-10), 20 * std::log10(1 + 1e-10)};
            row("zero denominator") << Ratio([] { return ratioDb(list({0, 0}), list({1, 0})); }) << QVector<double>{Inf};
            // The first list is the denominator: 2j over 1 gives +6.02 dB, where the inverse would
            // give -6.02.
            row("ratio of 2j over 1") << Ratio([] { return ratioDb(list({1, 0}), list({0, 2})); })
                                      << QVector<double>{20 * std::log10(2.0)};
            // Five points, so that the edge points sit in the vector body and in its tail.
            row("ratio, edge parts")
                << Ratio([=] { return ratioDb(list({1, 0, Inf, 0, 1e-200, 0, 1e200, 1e200, 0, 0}),
                                              list({nan, 0, 1, 0, 1e-200, 1e-200, 1e200, 0, 0, 0})); })
                << QVector<double>{nan, db(C(1, 0) / C(Inf, 0)), db(C(1e-200, 1e-200) / C(1e-200, 0)),
                                   db(C(1e200, 0) / C(1e200, 1e200)), db(C(0, 0) / C(0, 0))};
            // The square of 1e170 overflows and that of 1e-160 loses digits, yet both quotients
            // are simply 1+1j, which leaves 1j and 0 dB. 3+4.5j over 3+4j leaves 0.5j/(3+4j), a
            // magnitude of 0.1 or -20 dB. An infinite denominator makes the quotient 0, so -1
            // remains and gives 0 dB.
            row("ratio minus one, edge parts")
                << Ratio([=] { return ratioMinusOneDb(list({1e-160, 0, 3, 4, 1e170, 0, 1, Inf, 2, 0}),
                                                      list({1e-160, 1e-160, 3, 4.5, 1e170, 1e170, 1, 0, 2, 0})); })
                << QVector<double>{db(C(1e-160, 1e-160) / C(1e-160, 0) - 1.0), db(C(3, 4.5) / C(3, 4) - 1.0),
                                   db(C(1e170, 1e170) / C(1e170, 0) - 1.0), db(C(1, 0) / C(1, Inf) - 1.0), -Inf};
            // The second point is 1/(1+1j), about -3.01 dB. The third reaches 2e300, finite
            // although its square is not. In the last one the difference is 0, so only the 1e-10
            // is left and gives -200 dB.
            row("residual ratio, edge parts")
                << Ratio([=] { return residualRatioDb(list({1, 0, 1e-150, 0, 1e300, 0, nan, 0, 1, 1}),
                                                      list({0, 0, 0, 0, -1e300, 0, 0, 0, 1, 1}),
                                                      list({1e-170, 0, 1e-150, 1e-150, 1, 0, 1, 0, Inf, 0})); })
                << QVector<double>{db(C(1, 0) / C(1e-170, 0) + C(1e-10, 0)),
                                   db(C(1e-150, 0) / C(1e-150, 1e-150) + C(1e-10, 0)),
                                   db(C(2e300, 0) / C(1, 0) + C(1e-10, 0)), nan, db(C(0, 0) / C(Inf, 0) + C(1e-10, 0))};
            // 1e-300 vanishes beside the added 1e-10 and gives -200 dB, while a difference of
            // -1e-10 cancels it exactly and gives minus infinity. An infinite part gives plus
            // infinity whatever its sign.
            row("difference, edge parts")
                << Ratio([=] { return differenceDb(list({1e-300, 0, 1e160, 1e160, -Inf, 0, 0.5, nan, -1e-10, 0}),
                                                   list({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})); })
                << QVector<double>{db(C(1e-300 + 1e-10, 0)), db(C(1e160, 1e160)), Inf, nan, -Inf};
        }
    }

    void ratios()
    {
        QFETCH(QString, set);
        QFETCH(Ratio, ratio);
        QFETCH(QVector<double>, expected);
        // The set has to be chosen before ratio() runs. If the processor lacks it, only this row
        // is skipped and the others still run.
        if (!VectorMath::selectInstructionSet(qPrintable(set)))
            QSKIP("the processor lacks this instruction set");
        COMPARE_VECTORS(VariantListToVector(ratio()), expected, 1e-12);
    }

    void oddListsThrowBeforeAnyValue()
    {
        const QVariantList odd = list({1, 0, 1});
        const QVariantList even = list({1, 0});
        // The odd list takes a different place in each call: third, first, second, and finally
        // both arguments at once.
        const QList<std::function<QVariantList()>> calls{
            [&] { return residualRatioDb(even, even, odd); }, [&] { return ratioDb(odd, even); },
            [&] { return ratioMinusOneDb(even, odd); }, [&] { return differenceDb(odd, odd); }};
        for (const auto& call : calls) {
            // The text starts empty for each call, so a call that throws nothing fails the
            // comparison as well.
            QString message;
            try {
                call();
            } catch (const Exception& e) {
                message = e.message();
            }
            QCOMPARE(message, QStringLiteral("VariantListToComplexVector: Error length!"));
        }
    }
};

QTEST_APPLESS_MAIN(tst_VNAMathBudgets)
#include "tst_VNAMathBudgets.moc"
