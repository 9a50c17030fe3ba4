/*
 * Checks how UncertaintyAcm stores error-term curves in dB and linear form, and how it judges them
 * against grades. Each calculate call fills the traces of one port pair and leaves absent terms
 * alone, so curves build up over several calls. checkGrades then reads those stored curves against
 * limits arranged by quantity and grade, and answers with one map per grade. The cases separate a
 * grade that failed from one that can't be judged yet, and from limits whose shape is wrong, which
 * give an empty list.
 */
#include "AcmFixture.h"
#include "AcmLimit.h"
#include "GoldenData.h"
#include "LogCapture.h"
#include "NumberLists.h"
#include "UncertaintyAcm.h"

#include <QtTest>

#include <cmath>

namespace {

// Marks a point without a measured value. It never equals anything, itself included, so it can't
// be checked with a plain comparison.
const double NaN = std::nan("");

using Fixture = ModuleFixture<UncertaintyAcm>;
using GradeLimits = UncertaintyAcm::GradeLimits;

const QStringList kPlots{"uncertainty_directivity", "uncertainty_directivity_lin", "uncertainty_source",
                         "uncertainty_source_lin", "uncertainty_reflection", "uncertainty_transmission"};

// Grade limits over the fixture's grid: one upper limit per grade for directivity and
// source match, one symmetric limit per grade for the two tracking terms.
GradeLimits gradeLimits(const QVector<double>& grid, const QVector<double>& directivity,
                        const QVector<double>& source, const QVector<double>& reflection,
                        const QVector<double>& transmission)
{
    GradeLimits limits(4);
    // This row order is the one checkGrades expects: 0 directivity, 1 source, 2 reflection, 3
    // transmission. The first index is the quantity and the second the grade.
    const QVector<double>* rows[] = {&directivity, &source, &reflection, &transmission};
    for (int q = 0; q < 4; ++q) {
        for (double value : *rows[q]) {
            // Cells are start, stop and upper value, or start, stop, lower and upper value. On a
            // grid from 1 to 3, a tracking value of 0.2 becomes {1, 3, -0.2, 0.2}. The grid must
            // not be empty, as its ends are read here.
            const QVariantList cells = q < 2 ? list({grid.first(), grid.last(), value})
                                             : list({grid.first(), grid.last(), -value, value});
            limits[q].append(QSharedPointer<AcmLimit>::create(cells, grid, q < 2 ? 0 : 2));
        }
    }
    return limits;
}

} // namespace

class tst_UncertaintyAcm : public QObject
{
    Q_OBJECT

private slots:
    void storesDbAndLinearCurves()
    {
        Fixture f({1, 2, 3}, 4);
        AcmTermMap data;
        for (const char* term : {"ED", "ES", "ER", "EL", "ET"}) {
            data[term][0] = {-40, 0, NaN};
            data[term][1] = {-20, -6, 20};
        }
        // Base port 2 puts direction 0 on trace 2 and direction 1 on trace 3, so traces 0 and 1
        // have to stay empty.
        f.module->calculate(2, data);
        for (const QString& plot : kPlots) {
            const bool lin = plot.endsWith("_lin");
            // The linear plots hold 10^(dB / 20): -40 dB gives 0.01 and 0 dB gives 1. A NaN has to
            // survive the conversion, so that a missing point isn't taken for a value.
            COMPARE_VECTORS(f.series(plot, 2), lin ? QVector<double>({0.01, 1.0, NaN}) : QVector<double>({-40, 0, NaN}),
                            1e-15);
            COMPARE_VECTORS(f.series(plot, 3),
                            lin ? QVector<double>({0.1, std::pow(10.0, -6.0 / 20.0), 10.0}) : QVector<double>({-20, -6, 20}),
                            1e-15);
            QVERIFY(f.series(plot, 0).isEmpty());
            QVERIFY(f.series(plot, 1).isEmpty());
        }
    }

    void missingTermsLeaveTheirSeries()
    {
        Fixture f;
        AcmTermMap all;
        for (const char* term : {"ED", "ES", "ER", "ET"})
            for (int d : {0, 1})
                all[term][d] = {-30, -30, -30};
        f.module->calculate(0, all);
        AcmTermMap directivityForward;
        directivityForward["ED"][0] = {-50, -50, -50};
        // Only ED in direction 0 is given this time. Trace 0 of both directivity plots moves to
        // -50 dB, about 0.00316 linear, while each other curve keeps the -30 dB of the first call,
        // about 0.0316 linear.
        f.module->calculate(0, directivityForward);
        for (const QString& plot : kPlots) {
            const bool directivity = plot.startsWith("uncertainty_directivity");
            const double db = directivity ? -50 : -30;
            const double expected = plot.endsWith("_lin") ? std::pow(10.0, db / 20.0) : db;
            COMPARE_VECTORS(f.series(plot, 0), QVector<double>(3, expected), 1e-15);
            const double reverse = plot.endsWith("_lin") ? std::pow(10.0, -30 / 20.0) : -30;
            COMPARE_VECTORS(f.series(plot, 1), QVector<double>(3, reverse), 1e-15);
        }
    }

    void gradeVerdicts()
    {
        Fixture f;
        const QVector<double> grid = f.data->frequency;
        AcmTermMap data;
        data["ED"][0] = {-45, -44, -46};
        data["ED"][1] = {-45, -45, -45};
        data["ES"][0] = data["ES"][1] = {-38, -39, -37};
        data["ER"][0] = data["ER"][1] = {0.05, -0.1, 0.02};
        data["ET"][0] = {0.1, 0.25, -0.05};
        data["ET"][1] = {0.1, 0.1, 0.1};
        data["EL"][0] = data["EL"][1] = {100, 100, 100}; // takes no part
        f.module->calculate(0, data);

        // Grade 1 fails on transmission only (0.25 above 0.2).
        const GradeLimits limits = gradeLimits(grid, {-40, -40, -40}, {-35, -35, -35}, {0.2, 0.2, 0.2}, {0.3, 0.2, 0.3});
        LogCapture log;
        const QVariantList grades = f.module->checkGrades(limits);
        QCOMPARE(log.messages(QtWarningMsg), QStringList());
        QCOMPARE(grades.size(), 3);
        const char* const plots[] = {"uncertainty_directivity", "uncertainty_source", "uncertainty_reflection",
                                     "uncertainty_transmission"};
        const char* const keys[] = {"directivity", "source", "reflection", "transmission"};
        for (int g = 0; g < 3; ++g) {
            const QVariantMap grade = grades[g].toMap();
            // QVariantMap sorts its keys, hence the alphabetical list.
            QCOMPARE(grade.keys(),
                     QStringList({"directivity", "judged", "reflection", "result", "source", "transmission"}));
            QCOMPARE(grade.value("result").toBool(), g != 1);
            QCOMPARE(grade.value("judged").toBool(), true);
            for (int q = 0; q < 4; ++q) {
                // The value reported for a quantity has to be the one its dB plot finds for the
                // same limit, so the grade table and the plot's own check can't disagree.
                const auto check = f.module->plot(plots[q])->checkLimits({limits[q][g]});
                QCOMPARE(grade.value(keys[q]).toDouble(), check.first().first);
            }
        }
        QCOMPARE(grades[1].toMap().value("transmission").toDouble(), 0.25);
    }

    void gradesWithoutDataAreNotJudged()
    {
        Fixture f;
        const QVariantList grades =
            f.module->checkGrades(gradeLimits(f.data->frequency, {-40, -30}, {-35, -30}, {0.2, 0.3}, {0.2, 0.3}));
        QCOMPARE(grades.size(), 2);
        for (const QVariant& grade : grades) {
            // Without any calculate call there is nothing to judge, and an unjudged grade must not
            // read as passed.
            QCOMPARE(grade.toMap().value("judged").toBool(), false);
            QCOMPARE(grade.toMap().value("result").toBool(), false);
        }
    }

    // A grade rests on every curve it covers: each port's curve of each of the four
    // quantities needs a judged value inside the grade's bands before the grade may pass.
    void gradesOnPartialCurves_data()
    {
        QTest::addColumn<int>("countPorts");
        QTest::addColumn<QString>("blankTerm");
        QTest::addColumn<int>("blankDirection"); // -1: both
        QTest::addColumn<QVector<int>>("blankPoints");
        QTest::addColumn<QVector<double>>("transmissionBand");
        QTest::addColumn<bool>("failDirectivity");
        QTest::addColumn<bool>("judged");
        QTest::addColumn<bool>("result");

        // These are indexes into the curve, while the bands are given in grid values: index 2 is
        // the point at 3.
        const QVector<int> all{0, 1, 2};
        const QVector<double> whole{1, 3};
        QTest::newRow("every curve judged") << 2 << "" << -1 << QVector<int>() << whole << false << true << true;
        QTest::newRow("transmission never measured") << 2 << "ET" << -1 << all << whole << false << false << false;
        QTest::newRow("one port's transmission without values")
            << 2 << "ET" << 1 << all << whole << false << false << false;
        // The band from 2.5 to 3.5 takes in just the grid point 3, which is the blanked one. The
        // values at 1 and 2 are fine but lie outside, so they don't count.
        QTest::newRow("transmission measured only outside its bands")
            << 2 << "ET" << -1 << QVector<int>{2} << QVector<double>{2.5, 3.5} << false << false << false;
        // Four ports mean traces 0 to 3, but the test calculates only the pair 0-1, so traces 2
        // and 3 have no curve at all.
        QTest::newRow("second port pair not calibrated yet")
            << 4 << "" << -1 << QVector<int>() << whole << false << false << false;
        // One proven failure settles the grade whatever the missing curve would show, so it is
        // judged and failed. Only a pass needs complete data.
        QTest::newRow("a failure found beside a curve without values")
            << 2 << "ET" << -1 << all << whole << true << true << false;
    }

    void gradesOnPartialCurves()
    {
        QFETCH(int, countPorts);
        QFETCH(QString, blankTerm);
        QFETCH(int, blankDirection);
        QFETCH(QVector<int>, blankPoints);
        QFETCH(QVector<double>, transmissionBand);
        QFETCH(bool, failDirectivity);
        QFETCH(bool, judged);
        QFETCH(bool, result);

        Fixture f({1, 2, 3}, countPorts);
        AcmTermMap data;
        // The -30 in the middle exceeds the directivity limit of -40.
        data["ED"][0] = data["ED"][1] = {-45, failDirectivity ? -30.0 : -45.0, -45};
        data["ES"][0] = data["ES"][1] = {-38, -38, -38};
        data["ER"][0] = data["ER"][1] = {0.05, 0.05, 0.05};
        data["ET"][0] = data["ET"][1] = {0.1, 0.1, 0.1};
        for (int d : {0, 1}) {
            // Only the listed points turn into NaN, so the curve keeps its length. A direction of
            // -1 blanks both ports' curves.
            if (!blankTerm.isEmpty() && (blankDirection < 0 || blankDirection == d))
                for (int i : blankPoints)
                    data[blankTerm][d][i] = NaN;
        }
        f.module->calculate(0, data);

        GradeLimits limits = gradeLimits(f.data->frequency, {-40}, {-35}, {0.2}, {0.3});
        // Replaces the full-range transmission limit of the single grade with the row's own band.
        // The measured 0.1 lies inside the bounds of 0.3, so the outcome depends only on which
        // points the band covers.
        limits[3][0] = QSharedPointer<AcmLimit>::create(
            list({transmissionBand.at(0), transmissionBand.at(1), -0.3, 0.3}), f.data->frequency, 2);
        const QVariantMap grade = f.module->checkGrades(limits).value(0).toMap();
        QCOMPARE(grade.value("judged").toBool(), judged);
        QCOMPARE(grade.value("result").toBool(), result);
    }

    void malformedGradeLimits_data()
    {
        QTest::addColumn<int>("rows");
        // An index from 0 up cuts that row to one grade, -1 leaves the rows alone, and -2 swaps in
        // four empty rows.
        QTest::addColumn<int>("shortRow");
        QTest::addColumn<QString>("warning");

        QTest::newRow("no rows") << 0 << -1 << "UncertaintyAcm::checkGrades()::bands_count = 0";
        QTest::newRow("three rows") << 3 << -1 << "UncertaintyAcm::checkGrades(): expected four quantities of 2 grades, got 3 rows";
        QTest::newRow("a row shorter than row 0")
            << 4 << 2 << "UncertaintyAcm::checkGrades(): expected four quantities of 2 grades, got 4 rows";
        // The shape is right and there is simply nothing to grade, so the answer is empty and no
        // warning is due.
        QTest::newRow("four rows of no grades") << 4 << -2 << "";
    }

    void malformedGradeLimits()
    {
        QFETCH(int, rows);
        QFETCH(int, shortRow);
        QFETCH(QString, warning);

        Fixture f;
        GradeLimits limits = gradeLimits(f.data->frequency, {-40, -30}, {-35, -30}, {0.2, 0.3}, {0.2, 0.3});
        limits.resize(rows);
        if (shortRow >= 0)
            limits[shortRow].resize(1);
        if (shortRow == -2)
            limits = GradeLimits(4);
        LogCapture log;
        QVERIFY(f.module->checkGrades(limits).isEmpty());
        // Compares the whole list of warnings, so a second message or an unexpected one fails the
        // case too.
        QCOMPARE(log.messages(QtWarningMsg), warning.isEmpty() ? QStringList() : QStringList{warning});
    }
};

QTEST_APPLESS_MAIN(tst_UncertaintyAcm)

#include "tst_UncertaintyAcm.moc"
