/*
 * Drives MeasurementAccuracyAcm the way its page does: init, bindings, limits and grades first,
 * then module calibrations 1 to 3 and the reference, which is stored under number 0. Results are
 * read back through GetNewData; a fetch also settles the pending announcement, so it can change
 * what the next update sends. Tests that expect a call to have no effect compare snapshots of the
 * plots and tables taken before and after it. Others record signals and log lines to check their
 * order, their number and the refusal of bad input.
 */
#include "AcmLimit.h"
#include "AcmModelPage.h"
#include "GoldenData.h"
#include "LogCapture.h"
#include "MeasurementAccuracyAcm.h"
#include "NumberLists.h"

#include <QtTest>

#include <cmath>

namespace {

// setUp registers one result row per name, and snapshot and the clear test walk the same list, so
// a plot left out here goes unchecked in those places.
const QStringList kPlots = {"stability_directivity",    "stability_reflection",        "stability_transmission",
                            "uncertainty_directivity",  "uncertainty_directivity_lin", "uncertainty_source",
                            "uncertainty_source_lin",   "uncertainty_reflection",      "uncertainty_transmission",
                            "dut_reflection",           "dut_transmission",            "info_load",
                            "info_reflection",          "info_transmission",           "info_reflection_comp",
                            "info_directivity_comp"};

// Series `index` of plot `name` as the page receives it.
QVector<double> series(MeasurementAccuracyAcm& model, const QString& name, int index)
{
    // value() on an absent key gives an empty map or list, so a plot or curve that does not exist
    // comes back as an empty vector.
    return VNAMath::VariantListToVector(
        model.GetNewData(name).value("data").toMap().value(QString::number(index)).toList());
}

// Everything the page can fetch, plots first, then both tables.
QVariantMap snapshot(MeasurementAccuracyAcm& model)
{
    QVariantMap all;
    for (const QString& name : kPlots)
        all.insert(name, model.GetNewData(name));
    all.insert("table_result", model.GetNewData("table_result"));
    all.insert("grade_table", model.GetNewData("grade_table"));
    return all;
}

QVariantMap row(MeasurementAccuracyAcm& model, const QString& key)
{
    return model.GetNewData("table_result").value("data").toMap().value(key).toMap();
}

// The state key of a result cell (VNATableResultV2: 4 not updated, 5 empty).
int cellState(MeasurementAccuracyAcm& model, const QString& key, const char* cell)
{
    return row(model, key).value(cell).toMap().value("key").toInt();
}

// A model as the page sets it up: pair (0, 1), count_meas 3, every plot's first result row
// registered, the grade table and both table objects bound.
void setUp(MeasurementAccuracyAcm& model, const QVariantList& grades = QVariantList())
{
    // Two ports, count_meas 3 and the frequency grid. This has to come first: setters and
    // regObserver calls made before init are ignored with a warning.
    model.init(2, 3, acmGrid());
    QStringList rowKeys;
    // The row key is built from the plot name, as in result_info_load_0, and cellState finds the
    // row by the same string.
    for (const QString& name : kPlots)
        rowKeys << "result_" + name + "_0";
    model.regObserver("table_result", "table_result", {{"string_res", rowKeys}});
    model.regObserver("verdict", "table_result");
    model.regObserverGradeTable("grades");
    // Every row's uncertainty is a number, so that snapshots compare.
    for (const char* key : {"directivity", "source", "reflection", "transmission", "directivity_lin", "source_lin"})
        model.setUncertaintiesData(key, list({1e9, 5e9, 0.1}));
    // Without grades setGrades is not called at all, which is the case that the first half of
    // gradingNeedsAReference is about.
    if (!grades.isEmpty())
        model.setGrades(grades);
}

// Module calibrations 1 .. 3 (directivity 0.010, 0.011, 0.012), then the reference (0.011).
void calibrate(MeasurementAccuracyAcm& model)
{
    // The reference goes in last because its arrival starts the grading. It is compared with
    // calibration 3, and 0.012 - 0.011 leaves a residual directivity of about 0.001, or -60 dB.
    // The directivity limits in the grade tests are chosen around that figure.
    for (int n = 1; n <= 3; ++n)
        model.setCalibration(0, 1, n, calibration(0.009 + 0.001 * n));
    model.setCalibration(0, 1, 0, calibration(0.011));
}

} // namespace

// Apart from plotKind, which calls a static function, each test builds its own model, so no
// calibration, limit or binding carries over to the next one. A slot ending in _data supplies rows
// to the slot of the same name, which then runs once per row.
class tst_MeasurementAccuracyAcm : public QObject
{
    Q_OBJECT

private slots:
    void plotKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // Kind 2 is a two-sided limit with a lower and an upper line, kind 0 an upper limit alone.
        // A reflection plot can be either: the stability one is two-sided, the device one is not.
        QTest::newRow("reflection") << "stability_reflection" << 2;
        QTest::newRow("transmission") << "info_transmission" << 2;
        QTest::newRow("directivity") << "uncertainty_directivity" << 0;
        QTest::newRow("device reflection") << "dut_reflection" << 0;
        QTest::newRow("device transmission") << "dut_transmission" << 2;
        // A capital at the start leaves the kind at 2, while capitals throughout give 0, so the
        // later part of the name is matched by case.
        QTest::newRow("capital first letter") << "Stability_reflection" << 2;
        QTest::newRow("capitals") << "STABILITY_REFLECTION" << 0;
        // The kind is worked out from the name alone, so a name that belongs to no plot still gets
        // an answer.
        QTest::newRow("source match") << "source_match" << 0;
        QTest::newRow("no plot of the model") << "stability_source" << 0;
    }

    void plotKind()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(MeasurementAccuracyAcm::plotKind(name), kind);
    }

    // init builds the sixteen plots on the grid once; a second init changes nothing, not
    // even the counts.
    void initBuildsEverythingOnce()
    {
        MeasurementAccuracyAcm model;
        model.init(2, 3, acmGrid(), true);
        QCOMPARE(model.getFrequencyCount(), 5);
        for (const QString& name : kPlots)
            QCOMPARE(model.GetNewData(name).value("freq").toList(), acmGrid());

        // The counts and the grid all differ from the first call, so any part of this second init
        // that took effect would show in the checks below.
        model.init(4, 5, list({1, 2}));
        QCOMPARE(model.getFrequencyCount(), 5);
        QCOMPARE(model.GetNewData("info_load").value("freq").toList(), acmGrid());
        // Still compared with module calibration 3, and two ports make the rows complete.
        calibrate(model);
        // The curve has one value per point of the first grid. Had count_meas become 5, the
        // reference would wait for calibration 5 and this series would be empty.
        QCOMPARE(series(model, "uncertainty_directivity", 0).size(), 5);
        QVERIFY(model.GetNewData("no_such_plot").isEmpty());

        // setFrequency changes the grid later limits use, not the plots' axis.
        model.setFrequency(list({1e9, 2e9}));
        QCOMPARE(model.getFrequencyCount(), 2);
        // The band covers both points of the new grid, so the limit gets two values while the
        // plot's axis keeps its five.
        model.setLimit("info_load", list({1e9, 5e9, -40}));
        QCOMPARE(model.GetNewData("info_load").value("limits").toMap().value("0").toList(), list({-40, -40}));
        QCOMPARE(model.GetNewData("info_load").value("freq").toList(), acmGrid());
    }

    // Each update announces the grade table, then every changed plot once per page object,
    // then the result table, and ends; a handler connected directly fetches inside it.
    void updateAnnouncesInOrder()
    {
        MeasurementAccuracyAcm model;
        // The residual directivity of about -60 dB meets the limit of -50 and misses -70, so grade
        // 0 passes and grade 1 fails.
        setUp(model, {grade(-50, -100, 0.1), grade(-70, -100, 0.1), grade(-50, -100, 0.1), grade(-50, -100, 0.1)});
        model.regObserver("plot.ud", "uncertainty_directivity");
        model.regObserver("plot.ud2", "uncertainty_directivity");
        model.regObserver("plot.sd", "stability_directivity");
        model.setLimit("uncertainty_directivity", list({1e9, 5e9, -50}));
        AcmRecorder recorder(&model);
        QStringList fetched;
        // Sender and receiver share a thread, so the lambda runs inside the emit and sees the
        // model as a page handler would. A fetch that finds nothing adds " empty" to its entry,
        // and the exact list expected below would no longer match.
        connect(&model, &TemplateAccTest::signalUpdateModel, this, [&](const QString& name, const QString&) {
            fetched << name + (model.GetNewData(name).isEmpty() ? " empty" : "");
        });

        // Flushes what the setup and the limit left pending, so that the rounds below start with
        // nothing left over.
        model.update();
        recorder.take();
        for (int n = 1; n <= 3; ++n) {
            model.setCalibration(0, 1, n, calibration(0.009 + 0.001 * n));
            model.update();
            // Module calibrations cause no grading as long as no reference is stored, yet the
            // update still closes with its end signal.
            QVERIFY(!recorder.events.join(",").contains("grade_table"));
            QCOMPARE(recorder.events.last(), QStringLiteral("end"));
            recorder.take();
        }

        LogCapture log;
        model.setCalibration(0, 1, 0, calibration(0.011));
        model.update();
        // Two objects are bound to uncertainty_directivity, so it is announced twice. plot.sd is
        // absent because the reference does not change stability_directivity, which compares
        // module calibrations with each other.
        QCOMPARE(recorder.take(), (QStringList{"update grade_table grades", "update uncertainty_directivity plot.ud",
                                               "update uncertainty_directivity plot.ud2",
                                               "update table_result table_result", "update table_result verdict",
                                               "end"}));
        QCOMPARE(log.count(QtDebugMsg, "emit signalEndUpdate()"), 1);
        // The list also holds names from the earlier updates. Only its last five entries belong to
        // this one: the grade table, one plot for two objects and the result table for two
        // objects.
        QCOMPARE(fetched.mid(fetched.size() - 5),
                 (QStringList{"grade_table", "uncertainty_directivity", "uncertainty_directivity", "table_result",
                              "table_result"}));

        // Fetched: nothing is announced again.
        model.update();
        QCOMPARE(recorder.take(), QStringList{"end"});

        const QVariantMap grades = model.GetNewData("grade_table");
        QCOMPARE(grades.size(), 4);
        QCOMPARE(grades.value("0").toMap().value("result").toBool(), true);
        QCOMPARE(grades.value("1").toMap().value("result").toBool(), false);
        // The request is recognised by the words grade_table inside the name, so a prefix does no
        // harm. A name that matches nothing gets an empty map.
        QCOMPARE(model.GetNewData("some_grade_table").keys(), grades.keys());
        QVERIFY(model.GetNewData("nothing").isEmpty());
    }

    // Verdicts and shown limits of the grades, from the reference on; a grade with no
    // curve inside its bands is not judged and never passed.
    void grades_data()
    {
        QTest::addColumn<QVariantList>("grades");
        QTest::addColumn<int>("mainIndex"); // -1: none chosen
        QTest::addColumn<QVariantList>("results");
        QTest::addColumn<QVariantList>("judged");
        QTest::addColumn<double>("shownDirectivity");

        QVariantMap offGrid = grade(-50, -100, 0.1);
        // Each quantity is left with one band from 10 to 20 GHz, where the grid has no points.
        // keys() returns a separate list, so the map can be changed inside the loop.
        for (const QString& quantity : offGrid.keys()) {
            QVariantList band = offGrid.value(quantity).toList().first().toList();
            band[0] = 10e9;
            band[1] = 20e9;
            offGrid[quantity] = QVariantList{QVariant(band)};
        }
        QVariantMap twoBands = grade(-50, -100, 0.1);
        // The limit is -55 up to 3 GHz and -45 above. A curve near -60 dB meets both, so the grade
        // passes whichever of the two is shown.
        twoBands["directivity"] = rows({{1e9, 3e9, -55}, {3e9, 5e9, -45}});

        QTest::newRow("met and missed directivity")
            << QVariantList{grade(-50, -100, 0.1), grade(-70, -100, 0.1)} << -1 << QVariantList{true, false}
            << QVariantList{true, true} << -50.0;
        // One missed quantity is enough to fail a grade that is still judged: here 1e-6 is too
        // tight for tracking, and in the next row -200 is too low for source match.
        QTest::newRow("missed tracking") << QVariantList{grade(-50, -100, 1e-6)} << -1 << QVariantList{false}
                                         << QVariantList{true} << -50.0;
        QTest::newRow("missed source match") << QVariantList{grade(-50, -200, 0.1)} << -1 << QVariantList{false}
                                             << QVariantList{true} << -50.0;
        // NaN is the expected shown limit, since no band of this grade covers a grid point that
        // could supply one.
        QTest::newRow("bands off the grid: not judged, not passed")
            << QVariantList{offGrid} << -1 << QVariantList{false} << QVariantList{false} << qQNaN();
        QTest::newRow("greatest upper limit shown") << QVariantList{twoBands} << -1 << QVariantList{true}
                                                    << QVariantList{true} << -45.0;
        QTest::newRow("main band chosen") << QVariantList{twoBands} << 0 << QVariantList{true} << QVariantList{true}
                                          << -55.0;
    }

    void grades()
    {
        QFETCH(QVariantList, grades);
        QFETCH(int, mainIndex);
        QFETCH(QVariantList, results);
        QFETCH(QVariantList, judged);
        QFETCH(double, shownDirectivity);

        MeasurementAccuracyAcm model;
        setUp(model, grades);
        // The main band is chosen before the reference arrives, because that arrival computes the
        // grades and with them the shown limits.
        if (mainIndex >= 0)
            model.setMainGradeIndexFromLimits(mainIndex);
        for (int n = 1; n <= 3; ++n)
            model.setCalibration(0, 1, n, calibration(0.009 + 0.001 * n));
        // All three module calibrations are in, but there is no verdict to fetch until the
        // reference follows.
        QVERIFY(model.GetNewData("grade_table").isEmpty());
        model.setCalibration(0, 1, 0, calibration(0.011));

        const QVariantMap table = model.GetNewData("grade_table");
        QCOMPARE(table.size(), results.size());
        for (int g = 0; g < results.size(); ++g) {
            const QVariantMap entry = table.value(QString::number(g)).toMap();
            QCOMPARE(entry.value("result"), results.at(g));
            QCOMPARE(entry.value("judged"), judged.at(g));
        }
        // QCOMPARE takes two NaN values as equal, and the off-grid row depends on that.
        QCOMPARE(table.value("0").toMap().value("directivity").toDouble(), shownDirectivity);
        // A reflection band is start, stop, lower, upper, so at(3) is the upper limit that the
        // table shows. The off-grid row is left out because it has no limit to compare.
        if (!qIsNaN(shownDirectivity))
            QCOMPARE(table.value("0").toMap().value("reflection").toDouble(),
                     grades.first().toMap().value("reflection").toList().first().toList().at(3).toDouble());
    }

    // Without a grade configuration the grading still runs after the reference, on four
    // empty quantity rows: the table shows nothing. After clear no grade is computed until
    // the next reference.
    void gradingNeedsAReference()
    {
        {
            MeasurementAccuracyAcm model;
            setUp(model);
            AcmRecorder recorder(&model);
            calibrate(model);
            model.update();
            // The grade table is announced even though it has nothing to show, so a page handler
            // must cope with an empty answer.
            QVERIFY(recorder.take().contains("update grade_table grades"));
            LogCapture log;
            QVERIFY(model.GetNewData("grade_table").isEmpty());
            QCOMPARE(log.messages(QtWarningMsg), QStringList{"GradeTable::Get()::data and result is empty."});
        }

        MeasurementAccuracyAcm model;
        setUp(model, {grade(-50, -100, 0.1)});
        AcmRecorder recorder(&model);
        calibrate(model);
        // Settles the announcement of the first grading. Left pending, it could turn up in the
        // update after clear and be mistaken for a new grading.
        model.GetNewData("grade_table");
        model.clear();
        for (int n = 1; n <= 3; ++n)
            model.setCalibration(0, 1, n, calibration(0.009 + 0.001 * n));
        model.update();
        QVERIFY(!recorder.take().join(",").contains("grade_table"));
        // The grade configuration outlives clear, so a new reference is enough to get a verdict
        // without another setGrades.
        model.setCalibration(0, 1, 0, calibration(0.011));
        QCOMPARE(model.GetNewData("grade_table").value("0").toMap().value("result").toBool(), true);
    }

    // The reference compares with module calibration count_meas: before it arrives the
    // uncertainty and information plots stay empty; a later module calibration fills them.
    void referenceBeforeTheLastModuleCalibration()
    {
        MeasurementAccuracyAcm model;
        setUp(model);
        model.setCalibration(0, 1, 1, calibration(0.010));
        model.setCalibration(0, 1, 0, calibration(0.011));
        // Calibration 1 is stored but is not the one compared. With count_meas 3 these plots wait
        // for calibration 3, whatever arrived earlier.
        for (const char* name : {"uncertainty_directivity", "info_load", "info_reflection"})
            QVERIFY2(series(model, name, 0).isEmpty() && series(model, name, 1).isEmpty(), name);

        model.setCalibration(0, 1, 3, calibration(0.012));
        // Residual directivity of calibration 3 seen against the reference.
        const double expected = 20 * std::log10(0.001 / (1 - 0.02 * 0.001) - 1e-10);
        // The difference 0.012 - 0.011 = 0.001 divided by 0.99998 gives about -60 dB. Both ports
        // are expected to show the same value.
        for (int port : {0, 1}) {
            const QVector<double> values = series(model, "uncertainty_directivity", port);
            QCOMPARE(values.size(), 5);
            QVERIFY2(std::abs(values.first() - expected) < 1e-9, qPrintable(QString::number(values.first(), 'g', 17)));
        }
        QCOMPARE(series(model, "info_load", 1).size(), 5);
        // Calibrations 1 and 3 are now a pair to compare.
        QCOMPARE(series(model, "info_directivity_comp", 0).size(), 5);
    }

    // A list of odd length: the model stays as it was and the page hears the converter.
    void oddTermListChangesNothing()
    {
        MeasurementAccuracyAcm model;
        setUp(model, {grade(-50, -100, 0.1)});
        calibrate(model);
        const QVariantMap before = snapshot(model);
        AcmRecorder recorder(&model);

        // An offset of 0.5 lies far from the stored values, so a record taken over even in part
        // would show in the snapshot. The lists hold two numbers per complex value, and dropping
        // the last one leaves half a value.
        QVariantMap broken = calibration(0.5);
        QVariantList odd = broken.value("etr").toList();
        odd.removeLast();
        broken["etr"] = odd;
        LogCapture log;
        // The record is sent both as a module calibration and as the reference, because the two
        // feed different comparisons and each must be refused before anything is stored.
        model.setCalibration(0, 1, 2, broken);
        model.setCalibration(0, 1, 0, broken);
        // Each refused call sends one error signal and nothing else.
        QCOMPARE(recorder.take(), (QStringList{"error VariantListToComplexVector: Error length!",
                                               "error VariantListToComplexVector: Error length!"}));
        QCOMPARE(log.messages(QtWarningMsg).size(), 2);
        QCOMPARE(snapshot(model), before);
    }

    // A missing term list reads as empty: the calibration is stored and its comparisons
    // hold no points.
    void missingTermListIsEmpty()
    {
        MeasurementAccuracyAcm model;
        setUp(model);
        QVariantMap partial = calibration(0.010);
        partial.remove("edf");
        model.setCalibration(0, 1, 1, partial);
        model.setCalibration(0, 1, 2, calibration(0.011));
        QVERIFY(series(model, "stability_directivity", 0).isEmpty());
    }

    void unusualCalibrationNumbers()
    {
        MeasurementAccuracyAcm model;
        setUp(model, {grade(-50, -100, 0.1)});
        calibrate(model);
        model.GetNewData("grade_table");
        const QVariantMap before = snapshot(model);
        AcmRecorder recorder(&model);
        LogCapture log;

        // Above count_meas: stored, compared with nothing.
        model.setCalibration(0, 1, 4, calibration(0.5));
        QCOMPARE(snapshot(model), before);
        // Fetches the grade table once more, so that the announcement checked after the next call
        // can only come from number -1.
        model.GetNewData("grade_table");

        // Negative: kept, no module recomputed, but graded again since a reference exists.
        model.setCalibration(0, 1, -1, calibration(0.5));
        QCOMPARE(log.messages(QtWarningMsg),
                 QStringList{"MeasurementAccuracyAcm::setCalibration()::Negative num_meas"});
        model.update();
        QCOMPARE(recorder.take().first(), QStringLiteral("update grade_table grades"));
        // The repeated grading works on unchanged curves and therefore ends in the same verdicts.
        QCOMPARE(snapshot(model), before);

        // A negative first port is refused: its curves would land on series -1.
        log.clear();
        // Tried as a module calibration and as the reference, since a refusal of only one would
        // still let curves reach series -1.
        model.setCalibration(-1, 0, 1, calibration(0.5));
        model.setCalibration(-1, 0, 0, calibration(0.5));
        QCOMPARE(log.messages(QtWarningMsg), (QStringList{"MeasurementAccuracyAcm::setCalibration(): port1 -1 refused",
                                                          "MeasurementAccuracyAcm::setCalibration(): port1 -1 refused"}));
        QCOMPARE(snapshot(model), before);
        // This refusal is written to the log alone; unlike an odd term list, it sends the page no
        // error signal.
        QVERIFY(recorder.take().isEmpty());
    }

    // A calibration stored again replaces the record before it (and frees it).
    void repeatedCalibrationReplacesTheRecord()
    {
        MeasurementAccuracyAcm model;
        setUp(model);
        model.setCalibration(0, 1, 1, calibration(0.010));
        model.setCalibration(0, 1, 2, calibration(0.020));
        // Directivities 0.010 and 0.020 differ by 0.010, which is about -40 dB and so lies above
        // -50.
        QVERIFY(series(model, "stability_directivity", 0).first() > -50);
        model.setCalibration(0, 1, 2, calibration(0.010));
        // With equal calibrations the difference is zero, and the curve sits at 20 * log10(1e-10)
        // = -200 dB instead of minus infinity. Had the old record with 0.020 still been used, the
        // value would have stayed near -40.
        COMPARE_VECTORS(series(model, "stability_directivity", 0), QVector<double>(5, -200.0), 1e-12);
    }

    // Limits go to every module whose word the name holds (case-insensitive); the
    // stability and uncertainty modules publish right away, the others do not.
    void setLimitRouting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("limit");
        QTest::addColumn<bool>("drawn");       // the plot of that name shows the limit
        QTest::addColumn<bool>("lower");       // with a lower line (two-sided kind)
        QTest::addColumn<int>("rowState");     // state of the plot's first result; 0: no row
        QTest::addColumn<QStringList>("warnings");

        // An upper limit is start, stop, upper; a two-sided one is start, stop, lower, upper. Both
        // span the whole grid, so a drawn line has a value at each point.
        const QVariantList upper = list({1e9, 5e9, -40});
        const QVariantList twoSided = list({1e9, 5e9, -0.5, 0.5});
        QTest::newRow("device reflection, upper") << "dut_reflection" << upper << true << false << 0 << QStringList();
        QTest::newRow("device transmission, two-sided")
            << "dut_transmission" << twoSided << true << true << 0 << QStringList();
        // State 5 shows that the module published: the row was worked out and found empty because
        // there is no curve yet. State 4 in the info_load row shows that the result was left
        // waiting.
        QTest::newRow("stability, published") << "stability_reflection" << twoSided << true << true << 5
                                              << QStringList();
        QTest::newRow("uncertainty, published") << "uncertainty_directivity" << upper << true << false << 5
                                                << QStringList();
        QTest::newRow("information, not published") << "info_load" << upper << true << false << 4 << QStringList();
        // Routing ignores case but the module's own plot lookup does not, so the limit reaches the
        // module and is dropped there with a warning.
        QTest::newRow("capital first letter reaches the stability module")
            << "Stability_reflection" << twoSided << false << false << 0
            << QStringList{"StabilityAcm::setLimit(): no plot named 'Stability_reflection'"};
        QTest::newRow("capitals reach the stability module")
            << "STABILITY_REFLECTION" << upper << false << false << 0
            << QStringList{"StabilityAcm::setLimit(): no plot named 'STABILITY_REFLECTION'"};
        QTest::newRow("stability plot the model lacks") << "stability_source" << upper << false << false << 0
                                                        << QStringList{"StabilityAcm::setLimit(): no plot named "
                                                                       "'stability_source'"};
        // The name holds both info and dut, so both modules receive the limit and each warns for
        // itself.
        QTest::newRow("two words, two modules") << "info_dut" << upper << false << false << 0
                                                << QStringList{"InfoAcm::setLimit(): no plot named 'info_dut'",
                                                               "DutAcm::setLimit(): no plot named 'info_dut'"};
        QTest::newRow("no routing word: dropped") << "reflection" << upper << false << false << 0 << QStringList();
    }

    void setLimitRouting()
    {
        QFETCH(QString, name);
        QFETCH(QVariantList, limit);
        QFETCH(bool, drawn);
        QFETCH(bool, lower);
        QFETCH(int, rowState);
        QFETCH(QStringList, warnings);

        MeasurementAccuracyAcm model;
        setUp(model);
        const QVariantMap before = snapshot(model);
        LogCapture log;
        model.setLimit(name, limit);
        QCOMPARE(log.messages(QtWarningMsg), warnings);
        // A limit that is not drawn must leave all plots and tables as they were, not just the one
        // named.
        if (!drawn) {
            QCOMPARE(snapshot(model), before);
            return;
        }
        const QVariantMap lines = model.GetNewData(name).value("limits").toMap();
        QCOMPARE(lines.value("0").toList().size(), 5);
        QCOMPARE(lines.value("2").toList().size(), lower ? 5 : 0);
        if (rowState)
            QCOMPARE(cellState(model, "result_" + name + "_0", "res"), rowState);
    }

    void observers()
    {
        MeasurementAccuracyAcm model;
        model.init(2, 3, acmGrid());
        model.regObserver("table_result", "table_result", {{"string_res", QStringList{"r_0", "r_1"}}});
        model.regObserver("verdict", "table_result");
        // Binding the same object again adds no second entry, even with other data, and data
        // without string_res leaves the rows r_0 and r_1 in place.
        model.regObserver("verdict", "table_result", {{"other", 1}});
        model.regObserver("plots.a", "info_load");
        model.regObserver("plots.a", "info_load");
        model.regObserverGradeTable("grades");
        model.regObserverGradeTable("grades");
        const QVariantMap table = model.GetNewData("table_result");
        QCOMPARE(table.value("info").toStringList(), (QStringList{"table_result", "verdict"}));
        QCOMPARE(table.value("data").toMap().keys(), (QStringList{"r_0", "r_1"}));
        QCOMPARE(model.GetNewData("info_load").value("info").toStringList(), QStringList{"plots.a"});

        AcmRecorder recorder(&model);
        model.setGrades(QVariantList{grade(-50, -100, 0.1)});
        calibrate(model);
        model.update();
        // The grade table was registered twice under the same object, but a double entry would
        // make the page fetch it twice per update.
        QCOMPARE(recorder.events.count("update grade_table grades"), 1);

        LogCapture log;
        model.regObserver("plots.b", "no_plot");
        const QStringList lines = log.messages(QtDebugMsg);
        // Binding to an unknown plot leaves a single debug line that names the plot, so a misspelt
        // name can be found in the log.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith("regObserver: ") && lines.first().endsWith(" not found"));
        QVERIFY(lines.first().contains("no_plot"));
    }

    // clear drops curves, calibrations and device data and blanks the rows; counts, grid,
    // grades, uncertainty tables, grade table, bindings and limits stay.
    void clearKeepsTheConfiguration()
    {
        MeasurementAccuracyAcm model;
        setUp(model, {grade(-50, -100, 0.1)});
        model.regObserver("plots.sd", "stability_directivity");
        // Replaces the 0.1 from setUp. Finding 0.25 again at the end of the test shows that clear
        // kept this table.
        model.setUncertaintiesData("directivity", list({1e9, 5e9, 0.25}));
        model.setLimit("stability_directivity", list({1e9, 5e9, -20}));
        model.setLimit("uncertainty_directivity", list({1e9, 5e9, -20}));
        // The same record serves as reference and as measured device. Amplitudes without phases
        // are enough for the calculation to succeed.
        const QVariantMap device{{"frequency", acmGrid()}, {"S11amp", list({0.1, 0.1, 0.1, 0.1, 0.1})},
                                 {"S21amp", list({1, 1, 1, 1, 1})}, {"S12amp", list({1, 1, 1, 1, 1})},
                                 {"S22amp", list({0.1, 0.1, 0.1, 0.1, 0.1})}};
        model.setReferenceDutLinParameters(0, 1, device);
        model.setMeasurementedDutLinParameters(0, 1, device);
        QVERIFY(model.calculateDutAcmParameters());
        calibrate(model);
        // The row must hold a result before clear, or the state 5 expected afterwards would prove
        // nothing.
        QCOMPARE(cellState(model, "result_stability_directivity_0", "res"), 1);
        const QVariantMap grades = model.GetNewData("grade_table");
        QVERIFY(!grades.isEmpty());

        model.clear();
        for (const QString& name : kPlots) {
            // Three series are checked because the comparison plots hold a trace per pair, and
            // calibrations 1, 2 and 3 make the pairs (1, 2), (1, 3) and (2, 3).
            for (int port : {0, 1, 2})
                QVERIFY2(series(model, name, port).isEmpty(), qPrintable(name));
        }
        for (const char* name : {"stability_directivity", "uncertainty_directivity"}) {
            const QString key = QStringLiteral("result_%1_0").arg(name);
            QCOMPARE(cellState(model, key, "res"), 5);
            QCOMPARE(cellState(model, key, "ver"), 5);
        }
        QCOMPARE(model.getFrequencyCount(), 5);
        // The last verdicts can still be fetched. clear drops the reference, so they stay as they
        // are until a new one is stored.
        QCOMPARE(model.GetNewData("grade_table"), grades);
        QCOMPARE(model.GetNewData("stability_directivity").value("info").toStringList(), QStringList{"plots.sd"});
        QCOMPARE(model.GetNewData("stability_directivity").value("limits").toMap().value("0").toList().size(), 5);

        // Device data dropped: nothing to draw.
        QVERIFY(model.calculateDutAcmParameters());
        // The call above returns true even with no device data, whereas it returns false before
        // init, so its result does not tell whether a curve was drawn.
        QVERIFY(series(model, "dut_reflection", 0).isEmpty());
        // Calibrations freed: the first new one has nothing to be compared with.
        model.setCalibration(0, 1, 1, calibration(0.010));
        QVERIFY(series(model, "stability_directivity", 0).isEmpty());
        // The uncertainty table still serves the rows.
        calibrate(model);
        QCOMPARE(row(model, "result_uncertainty_directivity_0").value("mu").toMap().value("value").toDouble(), 0.25);
    }

    // Calibrations solved by scikit-rf from one independent twelve-term model: the residual
    // curves and the grade verdicts are those worked out from its terms with numpy.
    void calibrationsOfAnIndependentModel()
    {
        const QJsonObject data = golden("acm_skrf.json");
        // Stops at an empty object, before its absent values are taken for a count of zero and
        // empty lists.
        QVERIFY(!data.isEmpty());
        const QVariantList frequency = jsonList(data.value("frequency"));
        const QVariantList grades = data.value("grades").toArray().toVariantList();

        MeasurementAccuracyAcm model;
        model.init(2, data.value("count_meas").toInt(), frequency);
        model.setGrades(grades);
        const QJsonObject calibrations = data.value("calibrations").toObject();
        // The reference, number 0, follows the module calibrations, so its comparison and the
        // grading find them already stored.
        for (const char* number : {"1", "2", "3", "0"}) {
            QVariantMap terms;
            const QJsonObject record = calibrations.value(QLatin1String(number)).toObject();
            for (const QString& key : record.keys())
                terms.insert(key, jsonList(record.value(key)));
            model.setCalibration(0, 1, QString(number).toInt(), terms);
        }

        const QJsonObject residual = data.value("residual_db").toObject();
        // Links the quantity names in the data to the plots that draw them; source_match appears
        // as uncertainty_source. The two plots ending in _lin are not compared here.
        const QMap<QString, QString> plots{{"directivity", "uncertainty_directivity"},
                                           {"source_match", "uncertainty_source"},
                                           {"reflection", "uncertainty_reflection"},
                                           {"transmission", "uncertainty_transmission"}};
        // Each quantity holds one expected curve per port, and the port picks both the curve and
        // the series of the plot.
        for (auto it = plots.cbegin(); it != plots.cend(); ++it) {
            for (int port : {0, 1})
                COMPARE_VECTORS(series(model, it.value(), port), json(residual.value(it.key()).toArray().at(port)),
                                1e-9);
        }

        const QVariantList verdicts = data.value("verdicts").toArray().toVariantList();
        const QVariantMap table = model.GetNewData("grade_table");
        // The sizes are compared first, so that a missing or surplus grade is reported as such
        // before the verdicts are matched by index.
        QCOMPARE(table.size(), verdicts.size());
        for (int g = 0; g < verdicts.size(); ++g) {
            QCOMPARE(table.value(QString::number(g)).toMap().value("result"), verdicts.at(g));
            QCOMPARE(table.value(QString::number(g)).toMap().value("judged").toBool(), true);
        }
    }

    // Before init every slot answers its empty result with a warning; the grade table's
    // registration stays silent.
    void callsBeforeInit()
    {
        MeasurementAccuracyAcm model;
        AcmRecorder recorder(&model);
        LogCapture log;
        model.regObserverGradeTable("grades");
        QVERIFY(log.messages(QtWarningMsg).isEmpty());

        model.clear();
        model.update();
        model.setFrequency(acmGrid());
        model.setReferenceDutLinParameters(0, 1, {});
        model.setMeasurementedDutLinParameters(0, 1, {});
        QCOMPARE(model.calculateDutAcmParameters(), false);
        QCOMPARE(model.getFrequencyCount(), 0);
        model.setGrades(QVariantList{grade(-50, -100, 0.1)});
        model.setMainGradeIndexFromLimits(0);
        model.setCalibration(0, 1, 1, calibration(0.01));
        model.setUncertaintiesData("directivity", list({1, 2, 3}));
        model.setLimit("info_load", list({1, 2, 3}));
        QVERIFY(model.GetNewData("info_load").isEmpty());
        model.regObserver("table_result", "table_result");
        const QStringList warnings = log.messages(QtWarningMsg);
        // One warning for each of the 14 calls from clear to regObserver, including the three that
        // return a value. The registration of the grade table came earlier and adds none.
        QCOMPARE(warnings.size(), 14);
        for (const QString& w : warnings)
            QVERIFY2(w.startsWith("MeasurementAccuracyAcm::") && w.endsWith("(): called before init, ignored"),
                     qPrintable(w));
        // Before init not even update sends its end signal, so a page waiting for that signal
        // would wait in vain.
        QVERIFY(recorder.events.isEmpty());

        // init still works afterwards.
        model.init(2, 3, acmGrid());
        // init takes effect only once per model, so this also shows that the early calls did not
        // use up that one time.
        QCOMPARE(model.getFrequencyCount(), 5);
    }
};

// Runs without an application object, so no event loop is available. The tests rely on signals
// that are delivered directly, inside the call that emits them.
QTEST_APPLESS_MAIN(tst_MeasurementAccuracyAcm)
#include "tst_MeasurementAccuracyAcm.moc"
