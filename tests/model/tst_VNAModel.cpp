/*
 * Drives a VNAModel through its public calls and checks two results: the numbers a page would
 * fetch with GetNewData and the exact order of notifications. Most tests put a small computation
 * into the model with setTestComputation, fill the store with SetData and read events from a
 * Recorder. The computation publishes store values back into named viewers, so one change can be
 * followed from store to run to event to fetched map. A Recorder is made after the set-up calls,
 * so it sees the events of the tested step alone. Data-driven tests keep their steps as functions
 * in the rows.
 */
#include "ModelRecorder.h"
#include "NumberLists.h"
#include "VNADeviceInfo.h"
#include "VNAMath.h"
#include "VNAModel.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>

namespace {


// A computation for the tests: plot "p" takes the axis "f" and series 0 "s", plot "q"
// the axis "g", and every run is counted with the store it saw.
struct Computation
{
    // Counts runs since the last reset; tests set it back to 0 after their own set-up has
    // triggered a run.
    int runs = 0;
    QHash<QString, QVariantList> lastStore;

    // The returned function captures this, not a copy, so runs and lastStore can be read from the
    // test's object afterwards. That object must therefore stay alive for as long as the model may
    // still recalculate.
    VNAModel::Computation operator()()
    {
        // A key absent from the store yields an empty list from value(), so a plot whose key was
        // not set is given an empty axis or series instead of being left out.
        return [this](VNAModel& model, const QHash<QString, QVariantList>& store) {
            ++runs;
            lastStore = store;
            model.setViewerFrequency("p", store.value("f"));
            model.setViewerSeries("p", store.value("s"), 0);
            model.setViewerFrequency("q", store.value("g"));
        };
    }
};

using Step = std::function<void(VNAModel&)>;

} // namespace

// Lets Qt Test keep a Step in a data column and hand it back through QFETCH. It has to stand at
// global scope, outside the unnamed namespace, because it specializes a Qt template.
Q_DECLARE_METATYPE(Step)

class tst_VNAModel : public QObject
{
    Q_OBJECT

private slots:
    // Each row starts from the store entry "a" = {1, 2}. "updates" is the number of runs the step
    // must cause, "stored" the content of "a" after it.
    void storeRecalculatesOnRealChanges_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("updates");
        QTest::addColumn<QVariantList>("stored");

        QTest::newRow("equal list") << Step([](VNAModel& m) { m.SetData("a", list({1, 2})); }) << 0 << list({1, 2});
        QTest::newRow("equal values of another type") << Step([](VNAModel& m) { m.SetData("a", QVariantList{1, 2}); })
                                                      << 0 << list({1, 2});
        QTest::newRow("changed list") << Step([](VNAModel& m) { m.SetData("a", list({1, 3})); }) << 1 << list({1, 3});
        QTest::newRow("empty list") << Step([](VNAModel& m) { m.SetData("a", {}); }) << 1 << QVariantList();
        // An empty list counts as a change even when the entry is already empty: the first call
        // replaces {1, 2} and gives run 1, the second replaces nothing and still gives run 2.
        QTest::newRow("empty list on an empty entry") << Step([](VNAModel& m) {
            m.SetData("a", {});
            m.SetData("a", {});
        }) << 2 << QVariantList();
        QTest::newRow("oneReCalc false stores only") << Step([](VNAModel& m) { m.SetData("a", list({9}), false); })
                                                     << 0 << list({9});
        // The value stored with false is not lost: switching recalculation on afterwards makes up
        // for it with a single run that sees {9}.
        QTest::newRow("then SetReCalc(true) recalculates once") << Step([](VNAModel& m) {
            m.SetData("a", list({9}), false);
            m.SetReCalc(true);
        }) << 1 << list({9});
        QTest::newRow("SetReCalc(false): stores, notifies no update") << Step([](VNAModel& m) {
            m.SetReCalc(false);
            m.SetData("a", list({9}));
        }) << 0 << list({9});
    }

    void storeRecalculatesOnRealChanges()
    {
        QFETCH(Step, step);
        QFETCH(int, updates);
        QFETCH(QVariantList, stored);

        VNAModel model(QStringLiteral("M5065"));
        Computation computation;
        model.setTestComputation(computation());
        // This first SetData already runs the computation, so the recorder is created after it and
        // the counter is reset. Otherwise each row would count one run too many.
        model.SetData("a", list({1, 2}));
        Recorder recorder(model);
        computation.runs = 0;

        step(model);
        // Finish events and runs are compared with the same number, so a run without its "finish",
        // or a "finish" without a run, fails here.
        QCOMPARE(recorder.events.count("finish"), updates);
        QCOMPARE(computation.runs, updates);
        // Forces one more run so that lastStore holds the current store even in rows where the
        // step caused none. It must come after the two counts above, which it would change.
        model.Update(true);
        QCOMPARE(computation.lastStore.value("a"), stored);
        // value("a") gives an empty list for a missing key too, so the rows that expect an empty
        // list need this check to tell a stored empty list from a removed entry.
        QVERIFY(computation.lastStore.contains("a"));
    }

    // Follows a page's batch: recalculation off, several SetData calls, recalculation on. Three
    // changed keys must lead to one run, and each pair of viewer and page object to one event.
    void batchRecalculatesOnceAndNotifiesEachPageObjectOnce()
    {
        VNAModel model(QStringLiteral("M5065"));
        Computation computation;
        model.setTestComputation(computation());
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        model.RegObserver(VNAModel::PLOT, "plots.b", "p");
        // Repeats the first registration on purpose: "plots.a" must still get a single event per
        // update. Viewer "r" below is never filled by the computation and so must stay silent.
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        model.RegObserver(VNAModel::PLOT, "plots.q", "q");
        model.RegObserver(VNAModel::PLOT, "plots.r", "r");
        Recorder recorder(model);

        model.SetReCalcForced(false);
        model.SetData("f", list({1, 2, 3}));
        model.SetData("s", list({4, 5, 6}));
        model.SetData("g", list({7}));
        // Without force, Update respects the switched-off recalculation: nothing runs and nothing
        // is notified, though three keys have changed.
        model.Update(false);
        QCOMPARE(recorder.take(), QStringList());
        QCOMPARE(computation.runs, 0);

        model.SetReCalcForced(true);
        QCOMPARE(computation.runs, 1);
        // In this path "finish" comes before the viewer events, which follow in the order of
        // registration. The extra parentheses keep the commas inside the braces from splitting the
        // macro's arguments.
        QCOMPARE(recorder.take(), (QStringList{"finish", "update p plots.a", "update p plots.b", "update q plots.q"}));
        QCOMPARE(model.GetNewData("p").value("freq").toList(), list({1, 2, 3}));

        // A fetched viewer is not announced again; a changed one is, at once.
        model.UpdateAllVievers();
        // The fetch of "p" just above marked it as seen, so only "q", announced but not yet
        // fetched, is announced again.
        QCOMPARE(recorder.take(), (QStringList{"update q plots.q"}));
        model.GetNewData("q");
        model.UpdateAllVievers();
        model.UpdateAllVieversForced();
        QCOMPARE(recorder.take(), QStringList());
        // With recalculation on, the viewer's event comes before "finish", the reverse of the
        // batch above. The run also publishes "p" again with the same numbers, and that gives no
        // event.
        model.SetData("g", list({8}));
        QCOMPARE(recorder.take(), (QStringList{"update q plots.q", "finish"}));
    }

    // Update(true) runs the computation although recalculation is off, but leaves the viewers
    // unannounced. The page hears of them only through the forced call at the end.
    void forcedUpdateWithoutAutoUpdateFillsSilently()
    {
        VNAModel model(QStringLiteral("M5065"));
        Computation computation;
        model.setTestComputation(computation());
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        model.RegObserver(VNAModel::PLOT, "plots.q", "q");
        model.SetReCalcForced(false);
        model.SetData("f", list({1, 2}));
        Recorder recorder(model);

        model.Update(true);
        QCOMPARE(recorder.take(), QStringList{"finish"});
        // The unforced call stays silent while recalculation is off, even though "p" now holds new
        // numbers.
        model.UpdateAllVievers();
        QCOMPARE(recorder.take(), QStringList());
        model.UpdateAllVieversForced();
        // "q" is missing because the store has no "g": its axis was published empty, as it was
        // before, so there is nothing new to announce.
        QCOMPARE(recorder.take(), QStringList{"update p plots.a"});
    }

    // Covers what RegObserver creates, what a second registration under the same name does, and
    // that Init drops the viewers.
    void registration()
    {
        VNAModel model(QStringLiteral("M5065"));
        // Type 2 creates no viewer that can be fetched, so "x" answers with an empty map just like
        // a name that was never registered.
        model.RegObserver(2, "plots.x", "x");
        QVERIFY(model.GetNewData("x").isEmpty());
        QVERIFY(model.GetNewData("unknown").isEmpty());

        // A name already held keeps its viewer, whatever type is asked for.
        model.RegObserver(VNAModel::PLOT, "plots.x", "x");
        model.RegObserver(VNAModel::TableResult, "tables.x", "x");
        QCOMPARE(model.GetNewData("x").value("info").toStringList(), (QStringList{"plots.x", "tables.x"}));
        // This key belongs to the plot made first, so its presence shows that the later request
        // for a table under the same name did not replace the viewer. The table's page object was
        // merely added to "info".
        QVERIFY(model.GetNewData("x").contains("max_markers"));

        // A table takes its rows from the registration's arguments.
        model.RegObserver(VNAModel::TableResult, "table_result", "main_result",
                          {{"string_res", QStringList{"result_ED0"}}});
        // "result_ED0" is the one row named at registration, so a true "ver" here is enough to
        // turn the whole table's verdict into "pass".
        model.setViewerMap("main_result", "result_ED0", {{"ver", true}, {"res", -40.0}});
        const QVariantMap table = model.GetNewData("main_result");
        QCOMPARE(table.value("verdict").toString(), QStringLiteral("pass"));
        QCOMPARE(table.value("info").toStringList(), QStringList{"table_result"});

        // Init starts the page afresh: names registered before it are gone, so a page has to
        // register after calling it.
        model.Init(VNAModel::Example);
        QVERIFY(model.GetNewData("x").isEmpty());
        QVERIFY(model.GetNewData("main_result").isEmpty());
    }

    void clearKeepsRegistrationsAndRedrawsEmpty()
    {
        VNAModel model(QStringLiteral("M5065"));
        Computation computation;
        model.setTestComputation(computation());
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        model.SetData("f", list({1, 2}));
        model.SetData("s", list({3, 4}));
        // Marks "p" as seen, so that the event expected later can come only from Clear having
        // emptied the plot.
        model.GetNewData("p");
        Recorder recorder(model);

        model.Clear();
        // Clear itself notifies nobody; the emptied plot is announced when the page asks for it
        // with the forced call.
        QCOMPARE(recorder.take(), QStringList());
        model.UpdateAllVieversForced();
        QCOMPARE(recorder.take(), QStringList{"update p plots.a"});
        const QVariantMap plot = model.GetNewData("p");
        QVERIFY(plot.value("data").toMap().value("0").toList().isEmpty());
        model.Update(true);
        // The computation gets a store without keys, not one with empty lists, so Clear removes
        // the entries themselves.
        QVERIFY(computation.lastStore.isEmpty());
    }

    // Uses the setters directly, with no computation set, to check when they notify and under
    // which keys of the fetched map their numbers appear.
    void publishingOperations()
    {
        VNAModel model(QStringLiteral("M5065"));
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        Recorder recorder(model);

        // None of these three calls changes anything: the axis is already empty, the name
        // "unknown" has no viewer, and the map is empty.
        model.setViewerFrequency("p", {});
        model.setViewerFrequency("unknown", list({1}));
        model.setViewerMap("p", "plot", {});
        QCOMPARE(recorder.take(), QStringList());
        QVERIFY(model.GetNewData("p").value("freq").toList().isEmpty());

        // The last argument, true, holds back the event while the value is still stored. The next
        // call without it announces the plot once for all four changes.
        model.setViewerFrequency("p", list({1, 2}), true);
        model.setViewerLimit("p", list({5, 5}), "hi", true);
        model.setViewerSeries("p", list({7, 8}), -1, true);
        QCOMPARE(recorder.take(), QStringList());
        model.setViewerSeries("p", list({3, 4}), 2);
        QCOMPARE(recorder.take(), QStringList{"update p plots.a"});

        const QVariantMap plot = model.GetNewData("p");
        QCOMPARE(plot.value("limits").toMap().value("0").toList(), list({5, 5}));
        // Index -1 is not a key of "data": those numbers are found under "data_turn_ph_meas" with
        // the key "0". In the same way, the line "hi" is found under "limits" with the key "0".
        QCOMPARE(plot.value("data_turn_ph_meas").toMap().value("0").toList(), list({7, 8}));
        QCOMPARE(plot.value("data").toMap().value("2").toList(), list({3, 4}));

        // Once fetched, an unchanged series is no news.
        model.setViewerSeries("p", list({3, 4}), 2);
        QCOMPARE(recorder.take(), QStringList());
    }

    // A computation's publishing waits for its end, and numbers the plot already holds are
    // not copied again: a later write of the same series or line must still win over an
    // earlier one of the same computation.
    void numbersPublishedTwiceInOneComputation_data()
    {
        // The rows assume a plot that already holds series 0 = {5, 6} and the "hi" line = {9, 9},
        // set up by the test function. "series" and "limit" are what it must hold after the run.
        QTest::addColumn<Step>("publish");
        QTest::addColumn<QVariantList>("series");
        QTest::addColumn<QVariantList>("limit");
        // a and limitA equal what the plot holds beforehand, so writing them looks like no change,
        // while b and limitB are real changes. The steps capture them by value because they run
        // after this function has returned.
        const Numbers a{5, 6}, b{7, 8}, limitA{9, 9}, limitB{3, 3};
        QTest::newRow("series changed, then back")
            << Step([=](VNAModel& m) {
                   // {7, 8} is waiting when {5, 6} arrives. If the second write were dropped for
                   // matching the plot's present numbers, the waiting {7, 8} would be published
                   // and win.
                   m.setViewerSeriesNumbers("p", b, 0);
                   m.setViewerSeriesNumbers("p", a, 0);
               })
            << list({5, 6}) << list({9, 9});
        QTest::newRow("series unchanged, then changed")
            << Step([=](VNAModel& m) {
                   m.setViewerSeriesNumbers("p", a, 0);
                   m.setViewerSeriesNumbers("p", b, 0);
               })
            << list({7, 8}) << list({9, 9});
        QTest::newRow("series changed as a list, then back as numbers")
            << Step([=](VNAModel& m) {
                   // Mixes the two setters: a write waiting as a list must be overruled by a later
                   // one made as numbers.
                   m.setViewerSeries("p", list({7, 8}), 0);
                   m.setViewerSeriesNumbers("p", a, 0);
               })
            << list({5, 6}) << list({9, 9});
        QTest::newRow("limit changed, then back")
            << Step([=](VNAModel& m) {
                   m.setViewerLimitNumbers("p", limitB, "hi");
                   m.setViewerLimitNumbers("p", limitA, "hi");
               })
            << list({5, 6}) << list({9, 9});
        QTest::newRow("another series changed, this one unchanged")
            << Step([=](VNAModel& m) {
                   // A waiting write to series 1 must not disturb series 0, which is written with
                   // the numbers it already has, and the changed limit must still get through.
                   m.setViewerSeriesNumbers("p", b, 1);
                   m.setViewerSeriesNumbers("p", a, 0);
                   m.setViewerLimitNumbers("p", limitB, "hi");
               })
            << list({5, 6}) << list({3, 3});
    }

    void numbersPublishedTwiceInOneComputation()
    {
        QFETCH(Step, publish);
        QFETCH(QVariantList, series);
        QFETCH(QVariantList, limit);
        VNAModel model(QStringLiteral("M5065"));
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        model.setViewerFrequencyNumbers("p", {1, 2});
        model.setViewerSeriesNumbers("p", {5, 6}, 0);
        model.setViewerLimitNumbers("p", {9, 9}, "hi");
        model.GetNewData("p");
        // Set after the starting numbers are in place, so the writes above go straight to the plot
        // and only the step's writes wait for the end of a run.
        model.setTestComputation([publish](VNAModel& m, const QHash<QString, QVariantList>&) { publish(m); });
        Recorder recorder(model);
        // The computation does not read "x"; it is a new store entry whose only job is to trigger
        // one run.
        model.SetData("x", list({1}));
        // Only the last event is fixed. Whether an "update" comes before it differs by row and is
        // not what this test is about.
        QCOMPARE(recorder.take().last(), QStringLiteral("finish"));
        const QVariantMap plot = model.GetNewData("p");
        QCOMPARE(plot.value("data").toMap().value("0").toList(), series);
        QCOMPARE(plot.value("limits").toMap().value("0").toList(), limit);
    }

    // An empty "warning" means that none is expected, and an empty "events" that the plot did not
    // change. The test's axis is {1, 2, 3}.
    void setMarker_data()
    {
        QTest::addColumn<QString>("plot");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("events");

        const QStringList notified{"update p plots.a", "update p plots.b"};
        QTest::newRow("unknown plot") << "X" << 1.0 << 3.0 << "VNAModel: SetMarker(): Plot X not found!" << QStringList();
        QTest::newRow("left equal to right") << "p" << 2.0 << 2.0
                                             << "VNAModel: SetMarker(): Uncorrect parameters 'frequency_l'!"
                                             << QStringList();
        QTest::newRow("left above right") << "p" << 3.0 << 1.0
                                          << "VNAModel: SetMarker(): Uncorrect parameters 'frequency_l'!"
                                          << QStringList();
        QTest::newRow("max marker") << "p" << 1.0 << 3.0 << "" << notified;
        // A right edge of -1 means it was left out, so 25 is not rejected as lying above it,
        // unlike 3 and 1 in the row before last.
        QTest::newRow("user marker, right left out") << "p" << 25.0 << -1.0 << "" << notified;
        // The comparison with -1 needs a tolerance: taken exactly, -1 + 1e-11 would be an ordinary
        // right edge below 25 and the call would end in the warning.
        QTest::newRow("user marker, right almost -1") << "p" << 25.0 << -1.0 + 1e-11 << "" << notified;
        // The band 10 to 20 is valid in itself, so there is no warning, but it holds no point of
        // the axis 1 to 3, so there is no event either.
        QTest::newRow("band off the axis: no change") << "p" << 10.0 << 20.0 << "" << QStringList();
    }

    void setMarker()
    {
        QFETCH(QString, plot);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(QString, warning);
        QFETCH(QStringList, events);

        VNAModel model(QStringLiteral("M5065"));
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        model.RegObserver(VNAModel::PLOT, "plots.b", "p");
        model.setViewerFrequency("p", list({1, 2, 3}), true);
        model.setViewerLimit("p", list({0, 0, 0}), "ref", true);
        model.setViewerLimit("p", list({2, 2, 2}), "hi", true);
        model.setViewerLimit("p", list({-2, -2, -2}), "low", true);
        model.setViewerSeries("p", list({1, 5, 1}), 0, true);
        // The silent setters above left the plot changed but unannounced. Fetching it clears that,
        // so an event below can come only from the marker.
        model.GetNewData("p");
        Recorder recorder(model);

        // Must be registered before the call. Qt Test also fails the row if the announced message
        // never appears, so this checks the warning as well as hiding it.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        model.SetMarker(plot, 0, left, right);
        QCOMPARE(recorder.take(), events);
    }

    // A plot whose lines do not fit its axis fails inside the page's own call: the model
    // reports it as an error instead of letting the exception reach the page.
    void setMarkerOnAMismatchedPlotReportsAnError()
    {
        VNAModel model(QStringLiteral("M5065"));
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        model.setViewerFrequency("p", list({1, 2, 3}));
        // Two values against an axis of three. The setter accepts them; the mismatch shows up only
        // when SetMarker brings the line and the axis together, hence the 3 and 2 in the message.
        model.setViewerLimit("p", list({0, 0}), "ref");
        model.setViewerLimit("p", list({2, 2, 2}), "hi");
        model.setViewerLimit("p", list({-2, -2, -2}), "low");
        model.setViewerSeries("p", list({1, 5, 1}), 0);
        Recorder recorder(model);

        const QString message = QStringLiteral("VecotForNewFreq: Error length: base_freq = 3; base_data = 2.");
        // The log line carries the name of the method in front, while the error event passes on
        // the bare message. No "update" event may appear beside it.
        QTest::ignoreMessage(QtDebugMsg, qPrintable("VNAModel::SetMarker(): " + message));
        model.SetMarker("p", 0, 1, 3);
        QCOMPARE(recorder.take(), QStringList{"error " + message});
    }

    void failedComputationPublishesNothing()
    {
        VNAModel model(QStringLiteral("M5065"));
        model.RegObserver(VNAModel::PLOT, "plots.a", "p");
        // Publishes the axis first and throws afterwards, so the test can tell whether numbers
        // published before a failure reach the plot. Two values pass, three make it throw.
        model.setTestComputation([](VNAModel& m, const QHash<QString, QVariantList>& store) {
            m.setViewerFrequency("p", store.value("f"));
            if (store.value("f").size() > 2)
                throw VNAMath::Exception(QStringLiteral("FindPointsInBand: Error length frequency or data."));
        });
        Recorder recorder(model);
        model.SetData("f", list({1, 2}));
        QCOMPARE(recorder.take(), (QStringList{"update p plots.a", "finish"}));

        QTest::ignoreMessage(QtDebugMsg, "VNAModel::Update(): FindPointsInBand: Error length frequency or data.");
        model.SetData("f", list({1, 2, 3}));
        // "finish" follows even a failed run, so a page waiting for it is not left hanging. There
        // is no "update p", although a new axis had been published before the throw.
        QCOMPARE(recorder.take(), (QStringList{"error FindPointsInBand: Error length frequency or data.", "finish"}));
        // The plot keeps the axis of the last successful run, not the {1, 2, 3} of the failed one.
        QCOMPARE(model.GetNewData("p").value("freq").toList(), list({1, 2}));
    }

    // For these types the run just logs a line. The rows take values on both sides of the valid
    // range, as well as the example type, which logs a text of its own.
    void testTypesWithoutComputations_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        QTest::newRow("0") << 0 << "Model: SetData: type_test: 0";
        QTest::newRow("6") << 6 << "Model: SetData: type_test: 6";
        QTest::newRow("-1") << -1 << "Model: SetData: type_test: -1";
        QTest::newRow("3 Example") << 3 << "calcExample";
    }

    void testTypesWithoutComputations()
    {
        QFETCH(int, type);
        QFETCH(QString, line);
        // The braces matter: with round brackets this line would declare a function instead of
        // creating a model.
        VNAModel model{VNADeviceInfo()};
        model.Init(type);
        Recorder recorder(model);
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        model.SetData("a", list({1}));
        // A type without a computation still counts as a completed run and reports "finish", with
        // no error.
        QCOMPARE(recorder.take(), QStringList{"finish"});
    }
};

// Runs the tests with a core application object but no GUI. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_VNAModel)
#include "tst_VNAModel.moc"
