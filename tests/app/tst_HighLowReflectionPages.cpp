// The reflection page ("Accuracy Test High and Low Reflection", versions 1 to 3) and the
// uncorrected-parameter and stability page of reflectometers and one-port analyzers, live
// against the simulated analyzer, up to their measurements: the configuration they refuse,
// their start-up on the analyzer, the set-up of their computation, definitions, measurements
// that wait for the port's calibration, and the stability page's calibrations.
#include "HighLowReflectionBench.h"

#include <QtTest>

#include <cmath>

// Drives the reflection pages and the stability page against the simulated analyzer, with a
// recording model in place of the real computation. The version number selects the page, and 0
// stands for the stability page. Each test attaches its RecordingReflectionModel to a PageBench
// before opening an item, lets the page run, and then compares two logs: the commands the analyzer
// received and the calls the model received. Opening an item that already has a stored freq_list
// sets the model up without initialization(), so such tests clear the recorded calls before the
// step they examine. The definition files are written once in initTestCase() and shared by the
// tests that load them.
class tst_HighLowReflectionPages : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // Shared by all tests. The path of the covering file stays empty when the files could not be
    // made, and the tests that need them skip on that.
    ShortDefinitions definitionFiles;

private slots:
    void initTestCase();
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void residualParametersMissing();
    void startUpAndModelSetUp_data();
    void startUpAndModelSetUp();
    void slotUpdateOnceSetUp_data();
    void slotUpdateOnceSetUp();
    void definitions_data();
    void definitions();
    void uncalibratedPortOnlyWaits_data();
    void uncalibratedPortOnlyWaits();
    void measuringAgainRemovesLaterSteps();
    void sweepNotCompletedStoresNothing();
    void stabilityCalibrations_data();
    void stabilityCalibrations();
    void configurationMasksAreWellFormed();
};

// Qt Test runs this once before the first test, so the definition files exist before any test asks
// for their paths.
void tst_HighLowReflectionPages::initTestCase()
{
    // Pages take their resources in the program's language, as the program selects it at its
    // start, not in the process's locale.
    Os::selectResourceLanguage(0);
    definitionFiles.write();
}

// Each row changes one place of a valid configuration, so the expected error can come only from
// that change.
void tst_HighLowReflectionPages::configurationErrorsSendNothing_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text"); // null: removed
    QTest::addColumn<QString>("error");

    // A null string, as opposed to text, tells item() to take the element out of the
    // configuration.
    const QString removed;
    // The two limits are checked as a pair, so the message names both although only max_freq is
    // gone.
    QTest::newRow("2: frequency limits") << 2 << "max_freq" << removed << "ERROR 'min_freq' / 'max_freq'";
    QTest::newRow("2: unknown tag") << 2 << "countPorts" << "2" << "Error tag name: 'countPorts' from 'config'";
    // The path counts bands from 0 and the message of version 2 counts from 1: band[1] is reported
    // as band 2.
    QTest::newRow("2: band without high reflection") << 2 << "measurement/band[1]/high_reflection" << removed
                                                     << "ERROR 'measurement/band' 2";
    // The row has two numbers, while the limit rows used elsewhere, such as [1,300,-15], have
    // three.
    QTest::newRow("2: limit rows") << 2 << "calculation/high_reflection" << "[[300,1]]"
                                   << "ERROR 'calculation/high_reflection'";
    QTest::newRow("3: port count") << 3 << "countPorts" << "5" << "ERROR 'countPorts'";
    // The value starts with a valid 6, so the conversion has to look at the whole text and not
    // stop at the first character that is no digit.
    QTest::newRow("3: a command for a number") << 3 << "measurement/band[0]/count_points" << "6;*RST"
                                               << "Convert error. Tag 'count_points'";
    // Version 1 reports a missing key with its complete path, where version 2 names the group that
    // is incomplete.
    QTest::newRow("1: first missing key") << 1 << "reflection_low_limit" << removed
                                          << "Error load 'config/reflection_low_limit'.";
    // A band is given by exactly two frequencies; here three are refused, and the stability page
    // refuses a single one below.
    QTest::newRow("1: three frequencies") << 1 << "measurement/band[1]/MHz" << "200,250,300"
                                          << "Error load 'config/measurement/band[1]/MHz'. Incorrect count frequency.";
    // The path in the message carries an index for the short, [0], even though the changed path
    // names it without one.
    QTest::newRow("1: short settings") << 1 << "measurement/band[0]/shorts/short/base_power/ifbw" << removed
                                       << "Error load 'config/measurement/band[0]/shorts/short[0]/base_power/ifbw'.";
    QTest::newRow("stabilities: one frequency") << 0 << "measurement/band[0]/MHz" << "100"
                                                << "Error load 'config/measurement/band[0]/MHz'. Incorrect count frequency.";
    QTest::newRow("stabilities: flag") << 0 << "stabilities_enabled" << removed
                                       << "Error load 'config/stabilities_enabled'.";
    // The text begins with a complete, valid limit table, so reading the table and ignoring the
    // rest would accept it.
    QTest::newRow("stabilities: a command in a limit") << 0 << "calculation/uncorrected/source_match"
                                                       << "[[1,300,-15]];*RST"
                                                       << "Error load 'config/calculation/uncorrected/source_match'.";
}

// The errors are listed in the page; nothing is built, sent or pushed, even when the page is
// shown.
void tst_HighLowReflectionPages::configurationErrorsSendNothing()
{
    QFETCH(int, version);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, error);

    RecordingReflectionModel model;
    PageBench bench;
    // Attached before the page is opened, so that calls made while the page loads would be
    // recorded as well.
    bench.model = &model;
    bench.open(item(version, {{path, text}}));
    // Script errors are joined into one text, so a failing comparison prints them in full.
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    const QString shown = bench.js("document.getElementById('config_error').textContent").toString();
    // Only containment is asked for, because the page may list further errors that follow from the
    // same change.
    QVERIFY2(shown.contains(error), qPrintable(shown));
    // Neither plots nor controls may be built, so there is nothing the user could press to start a
    // measurement.
    QCOMPARE(bench.js("document.querySelectorAll('#plots *').length").toInt(), 0);
    QCOMPARE(bench.js("document.querySelectorAll('#controls *').length").toInt(), 0);
    // Starts the refused page explicitly, since the start-up is where a valid page begins to send
    // commands and to push data.
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(model.names(), QStringList());
}

// Versions 2 and 3 need the device's residual parameters.
void tst_HighLowReflectionPages::residualParametersMissing()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    // The untouched item opens without an error, which shows that the error further down comes
    // from the removed parameters alone.
    bench.open(item(3));
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(), QString());
    // Removes the parameters and builds the page anew. The body is emptied first, because
    // getElementById() returns the first match and would otherwise find the empty error element of
    // the first build.
    bench.js("RESIDUAL_PARAMETERS_DATA = undefined; while (document.body.firstChild) "
             "document.body.removeChild(document.body.firstChild); HighLowReflection.build(3)");
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("ERROR LOAD 'residual_parameters' / 'loadConfig/loadResidualParameters'."));
    QCOMPARE(model.names(), QStringList());
}

// The expected values are split by phase: commands sent, model calls before the first observer,
// the arguments of init, then observers and limits in the order of their registration.
void tst_HighLowReflectionPages::startUpAndModelSetUp_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("calibrated"); // the analyzer holds a one-port calibration of port 1
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("setUp"); // before the observers
    QTest::addColumn<QVariantList>("init");
    QTest::addColumn<QStringList>("observers");
    QTest::addColumn<QStringList>("limits");

    // The calibration query comes first, and its answer decides whether the other three commands
    // are sent at all.
    const QStringList preset{"SENSe1:CORRection:TYPE1?", "ABORt", "SYSTem:PRESet", "SENSe1:SWEep:TYPE SEGMent"};
    // The sweep type is set again with the table, so after a preset the same command appears twice
    // in a row.
    const QStringList table{"SENSe1:SWEep:TYPE SEGMent", "SENSe1:SEGMent:DATA " + kCalibrationSegments,
                            "SYSTem:CORRection:STATe 0", "SENSe1:FREQuency:DATA?"};
    const QStringList reduced{"disableUncorrected", "disableTransmission", "disableWizard"};
    const QStringList common{"setFrequency", "setReflectionLowLimit", "setResidualParameters",
                             "setBaseCalibrationKit"};

    // Only version 1 pushes uncertainty tables here, two of them, and they have to arrive before
    // init.
    QTest::newRow("version 1") << 1 << false << preset + table
                               << reduced + common + QStringList{"setUncertaintiesData", "setUncertaintiesData", "init"}
                               << QVariantList{1, 1, false, 1, 0, false, false, 1, 0}
                               << QStringList{"attenuation_reflection_mg:plots.low_reflection.mg",
                                              "attenuation_reflection_ph:plots.low_reflection.ph",
                                              "high_reflection_shotr_0_mg:plots.high_reflection[0].mg",
                                              "high_reflection_shotr_0_ph:plots.high_reflection[0].ph"}
                               << QStringList{"low_reflection:0", "high_reflection:0"};
    // The analyzer answers the query with its one-port calibration, so ABORt, the preset and the
    // first sweep type are left out and the table follows at once.
    QTest::newRow("version 2, calibrated analyzer keeps its state")
        << 2 << true << QStringList{"SENSe1:CORRection:TYPE1?"} + table
        << reduced + QStringList{"setHighReflectionFormatLinear"} + common + QStringList{"init"}
        << QVariantList{0, 1, false, 0, 0, false, false, 2, 0}
        << QStringList{"high_reflection_shotr_0_mg:plots.low_reflection.mg",
                       "high_reflection_shotr_0_ph:plots.low_reflection.ph",
                       "high_reflection_shotr_1_mg:plots.high_reflection.mg",
                       "high_reflection_shotr_1_ph:plots.high_reflection.ph"}
        << QStringList{"high_reflection:0", "high_reflection:1"};
    // The same page without a calibration: only the start commands differ from the row before,
    // while the model's set-up is identical.
    QTest::newRow("version 2, uncalibrated")
        << 2 << false << preset + table
        << reduced + QStringList{"setHighReflectionFormatLinear"} + common + QStringList{"init"}
        << QVariantList{0, 1, false, 0, 0, false, false, 2, 0}
        << QStringList{"high_reflection_shotr_0_mg:plots.low_reflection.mg",
                       "high_reflection_shotr_0_ph:plots.low_reflection.ph",
                       "high_reflection_shotr_1_mg:plots.high_reflection.mg",
                       "high_reflection_shotr_1_ph:plots.high_reflection.ph"}
        << QStringList{"high_reflection:0", "high_reflection:1"};
    // Version 3 presets without asking, even though the analyzer is calibrated in this row. It
    // disables no part of the model, and its init takes seven arguments instead of nine.
    QTest::newRow("version 3")
        << 3 << true
        << QStringList{"SYSTem:PRESet", "SYSTem:CORRection:STATe 0", "SENSe1:SWEep:TYPE SEGMent",
                       "SENSe:SEGMent:DATA " + kCalibrationSegments, "SYSTem:CORRection:STATe 0",
                       "SENSe1:FREQuency:DATA?"}
        << QStringList{"setHighReflectionFormatLinear"} + common + QStringList{"init"}
        << QVariantList{0, 2, false, 0, 2, 0, "[0,1]"}
        << QStringList{"low_refl_short_mg:plots.low_reflection.mg", "low_refl_short_ph:plots.low_reflection.ph",
                       "high_refl_short_mg:plots.high_reflection.mg", "high_refl_short_ph:plots.high_reflection.ph"}
        << QStringList{"high_reflection:0", "high_reflection:1"};
    // The stability page also presets without a query. It has two observers and limits for the
    // uncorrected parameters and three for the stabilities.
    QTest::newRow("stability page")
        << 0 << true << QStringList{"ABORt", "SYSTem:PRESet", "SENSe1:SWEep:TYPE SEGMent"} + table
        << QStringList{"disableWizard", "setFrequency", "setResidualParameters", "setBaseCalibrationKit",
                       "setUncertaintiesData", "init"}
        << QVariantList{1, 1, false, 0, 0, true, false, 0, 0}
        << QStringList{"uncorrected_directivity:plots.uncorrected.directivity",
                       "uncorrected_source_match:plots.uncorrected.source_match",
                       "stabilities_directivity:plots.stabilities.directivity",
                       "stabilities_source_match:plots.stabilities.source_match",
                       "stabilities_reflection_tracking:plots.stabilities.reflection_trackin"}
        << QStringList{"uncorrected:ED", "uncorrected:ES", "stabilities:eED", "stabilities:eES", "stabilities:eER"};
}

// Showing the page presets the analyzer as the version does, sets the measurement table and
// reads the frequency list once; the computation is then set up in the version's order.
void tst_HighLowReflectionPages::startUpAndModelSetUp()
{
    QFETCH(int, version);
    QFETCH(bool, calibrated);
    QFETCH(QStringList, start);
    QFETCH(QStringList, setUp);
    QFETCH(QVariantList, init);
    QFETCH(QStringList, observers);
    QFETCH(QStringList, limits);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    // The simulator has to be running before the calibration commands below can reach it.
    QVERIFY(bench.started);
    // The calibration is made on the simulator before the page opens, so the page finds it already
    // there when it queries.
    if (calibrated) {
        bench.control("SENS1:CORR:COLL:METH:SOLT1 1");
        bench.control("SIM:CAL:COMP");
    }
    bench.open(item(version));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    // Opening alone must not touch the model; the set-up starts with initialization().
    QCOMPARE(model.names(), QStringList());
    bench.clearCommands();
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.commands(), start);

    QStringList names = model.names();
    // The first observer separates the two phases. If none was registered the index is -1 and
    // mid() returns the whole list, which then does not match.
    const int observersAt = names.indexOf("regObserver");
    QCOMPARE(names.mid(0, observersAt), setUp);
    // value(0) yields an empty record when init was not called, so the test fails on the
    // comparison instead of on an invalid index.
    QCOMPARE(model.callsOf("init").value(0).args, init);
    QStringList registered = model.keyed({"regObserver"});
    QStringList plots;
    for (const auto& call : model.callsOf("regObserver")) {
        // The observer of the result table belongs to no plot and is checked separately below.
        if (call.args.value(0) != "table_result")
            plots << call.args.value(0).toString() + ':' + call.args.value(1).toString();
    }
    QCOMPARE(plots, observers);
    QVERIFY(registered.contains("regObserver:table_result"));
    QStringList set;
    for (const auto& call : model.callsOf("setLimit"))
        set << call.args.value(0).toString() + ':' + call.args.value(1).toString();
    QCOMPARE(set, limits);
    // Limits have to be in place before the model is cleared for its first computation. A missing
    // clear gives -1 and fails here too.
    QVERIFY(names.lastIndexOf("setLimit") < names.indexOf("clear"));
    // The update comes last, when frequencies, standards, observers and limits are all known to
    // the model.
    QCOMPARE(names.last(), QStringLiteral("update"));
    // The analyzer's list is in Hz and the model receives MHz: the last point, 300000000, arrives
    // as 300.0.
    const QVariantList frequency = model.callsOf("setFrequency").value(0).args.value(0).toList();
    QCOMPARE(frequency.size(), kPoints);
    QCOMPARE(frequency.last().toDouble(), 300.0);

    // Shown again: the table again, the list not read again, no second set-up.
    bench.clearCommands();
    bench.js("initialization()");
    bench.settle();
    // The frequency list is already known, so a second query would be superfluous; the same holds
    // for a second init.
    QCOMPARE(bench.commands().filter("FREQuency:DATA?").size(), 0);
    QCOMPARE(model.callsOf("init").size(), 1);
}

// Uncertainty calls carry the name of their table after a colon, because the bare method name
// would not show which table was pushed.
void tst_HighLowReflectionPages::slotUpdateOnceSetUp_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("calls");
    // Version 1 pushes the attenuator and the short, the stability page pushes the calibration
    // kit, and versions 2 and 3 push no uncertainty table on this call.
    QTest::newRow("version 1") << 1
                               << QStringList{"setCalibrationKit", "setUncertaintiesData:attenuator",
                                              "setUncertaintiesData:short", "update"};
    QTest::newRow("version 2") << 2 << QStringList{"setCalibrationKit", "update"};
    QTest::newRow("version 3") << 3 << QStringList{"setCalibrationKit", "update"};
    QTest::newRow("stability page") << 0 << QStringList{"setCalibrationKit", "setUncertaintiesData:cal_kit", "update"};
}

void tst_HighLowReflectionPages::slotUpdateOnceSetUp()
{
    QFETCH(int, version);
    QFETCH(QStringList, calls);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(version));
    bench.js("SlotUpdate()");
    QCOMPARE(model.names(), QStringList()); // not set up yet

    // The laboratory's uncertainty tables as the uncertainty pages store them for the test's
    // item (the key-by-key pages read their own item; the masked ones keep theirs in the page).
    Changes stored;
    // Covers version 1 and the stability page, which is version 0.
    if (version <= 1)
        stored = {{"uncertainty/short", "[[1,300,0.03,2]]"}, {"uncertainty/cal_kit", "[[1,300,0.001,0.002,0.1]]"}};
    // The stored frequency list lets the page set up its model while opening, without
    // initialization(), which is what SlotUpdate() needs.
    bench.open(item(version, stored, {{"freq_list", json(grid())}}));
    // Drops the calls of the set-up, so that only those of SlotUpdate() are compared.
    model.calls.clear();
    bench.js("SlotUpdate()");
    // The stored table is a list of rows and the model gets it flattened: [[1,300,0.03,2]] arrives
    // as 1, 300, 0.03, 2. That the call was made at all is proved by the comparison of names
    // below.
    for (const auto& call : model.callsOf("setUncertaintiesData")) {
        if (call.args.value(0) == "short")
            QCOMPARE(call.args.value(1).toList(), (QVariantList{1, 300, 0.03, 2}));
        if (call.args.value(0) == "cal_kit")
            QCOMPARE(call.args.value(1).toList(), (QVariantList{1, 300, 0.001, 0.002, 0.1}));
    }
    QStringList seen;
    for (const auto& call : model.calls)
        seen << (call.name == "setUncertaintiesData" ? call.name + ':' + call.args.value(0).toString() : call.name);
    QCOMPARE(seen, calls);
    // The user's kit: five [start, stop, value] tables.
    QCOMPARE(model.callsOf("setCalibrationKit").value(0).args.size(), 5);
    // Taking over changed tables is pure computation; the analyzer must not be addressed.
    QCOMPARE(bench.commands(), QStringList());
}

void tst_HighLowReflectionPages::definitions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("file"); // 0 none chosen, 1 covering, 2 not covering
    QTest::addColumn<QString>("push"); // the call that takes the definition, empty for none
    QTest::addColumn<QString>("filter");

    // Version 1 takes an attenuator definition and version 3 a short definition, so both kinds of
    // push are covered with the same three files.
    for (int version : {1, 3}) {
        // The closing bracket is part of the filter: "(*.s1p)" does not match inside "(*.s1p
        // *.s2p)", so version 1 may not offer two-port files.
        const QString filter = version == 1 ? "(*.s1p)" : "(*.s1p *.s2p)";
        const QString push = version == 1 ? "setLoadAttenuator" : "setLoadShort";
        QTest::addRow("%d: no file", version) << version << 0 << QString() << filter;
        QTest::addRow("%d: covering", version) << version << 1 << push << filter;
        QTest::addRow("%d: not covering", version) << version << 2 << QString() << filter;
    }
}

// A definition is loaded from a Touchstone file of the version's kinds; a cancelled dialog is
// told, a file short of the frequency list ignored without a word, a covering one pushed.
void tst_HighLowReflectionPages::definitions()
{
    QFETCH(int, version);
    QFETCH(int, file);
    QFETCH(QString, push);
    QFETCH(QString, filter);
    if (definitionFiles.covering.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-scikit-rf is not installed");

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    ScriptedFiles dialogs;
    // An empty answer plays the cancelled dialog; the other two are paths of files that do and do
    // not span the frequency list.
    dialogs.answer = file == 0   ? QString()
                     : file == 1 ? definitionFiles.covering
                                 : definitionFiles.uncovering;
    bench.open(item(version, {}, {{"freq_list", json(grid())}}));
    // The set-up made while opening has already filled the log, and only the calls of the loading
    // matter here.
    model.calls.clear();
    bench.engine.messages.clear();
    const bool taken = bench.runGuarded("HighLowReflection.loadDefinition(0)").toBool();
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    // One press opens one dialog, also when the file is then ignored.
    QCOMPARE(dialogs.calls.size(), 1);
    QVERIFY2(dialogs.calls.value(0).filter.contains(filter), qPrintable(dialogs.calls.value(0).filter));
    QCOMPARE(taken, !push.isEmpty());
    // A missing entry is turned into an empty text by the script, so the comparison below does not
    // depend on how the report marks it.
    const QString stored = bench.js("REPORT.GetData('initialization/result/' + HighLowReflection.definitionName(0)) "
                                    "|| ''").toString();
    // Nothing may be pushed or stored for a refused file. The messages then tell the two cases
    // apart: one for the cancelled dialog, none for the file that falls short.
    if (push.isEmpty()) {
        QCOMPARE(model.names(), QStringList());
        QCOMPARE(stored, QString());
        QCOMPARE(bench.engine.messages,
                 file == 0 ? QStringList{"ATTENTION!|Data from the file can not be applied. Please, check selected "
                                         "file or create a new one.|1024"}
                           : QStringList());
        return;
    }
    // The definition is pushed first and the update follows, so the computation already uses it.
    QCOMPARE(model.names(), (QStringList{push, "update"}));
    const QVariantList args = model.calls.value(0).args;
    // setLoadShort takes an index before its lists, so the frequencies are argument 1 there and
    // argument 0 for setLoadAttenuator.
    const int first = push == "setLoadShort" ? 1 : 0;
    if (push == "setLoadShort")
        QCOMPARE(args.value(0).toInt(), 0);
    else
        QCOMPARE(args.size(), 9);
    // The file's own points, in MHz and dB: |S11| = 0.99.
    QCOMPARE(args.value(first).toList().size(), 9);
    // The file reaches to 400 MHz although the frequency list ends at 300, so the points are
    // passed on as they are and not cut to the list.
    QCOMPARE(args.value(first).toList().last().toDouble(), 400.0);
    // The magnitude follows the frequencies and is in dB: 20 * log10(0.99) is about -0.0873.
    QVERIFY(qAbs(args.value(first + 1).toList().first().toDouble() - 20 * std::log10(0.99)) < 1e-6);
    QVERIFY(!stored.isEmpty());
    QCOMPARE(bench.commands(), QStringList());
}

// The column "when" names the command after which the operator is taken to finish the calibration,
// and "completion" is what the simulator is then told.
void tst_HighLowReflectionPages::uncalibratedPortOnlyWaits_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("port"); // index from 0
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("completion");
    QTest::addColumn<QStringList>("prepare");

    // The page of version 2 does not start a calibration, so the completion itself has to name
    // type and port. Nothing is prepared on the analyzer.
    QTest::newRow("version 2") << 2 << 0 << "SYSTem:CORRection:STATe 0" << "SIM:CAL:COMP SOLT1,1" << QStringList();
    // Version 3 selects the method for port 2 itself, so a plain completion is enough. Index 1
    // becomes port 2 in the commands, and the trace becomes S22.
    QTest::newRow("version 3, port 2") << 3 << 1 << "SENSe1:CORRection:COLLect:METHod:SOLT1 2" << "SIM:CAL:COMP"
                                       << QStringList{"CALCulate1:PARameter1:DEFine S22", "CALCulate1:PARameter1:SELect",
                                                      "SENSe1:CORRection:COEFficient:METHod:SOLT1 2",
                                                      "SENSe1:CORRection:CLEar", "SYSTem:CORRection:STATe 0",
                                                      "SENSe1:CORRection:COLLect:METHod:SOLT1 2"};
}

// On an uncalibrated port the first press asks for the calibration (version 3 starts it on
// the analyzer), waits for it and measures nothing; the second press measures: correction off,
// then the standard's table with the correction on, read in MLOG and PHAse.
void tst_HighLowReflectionPages::uncalibratedPortOnlyWaits()
{
    QFETCH(int, version);
    QFETCH(int, port);
    QFETCH(QString, when);
    QFETCH(QString, completion);
    QFETCH(QStringList, prepare);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(version, {}, {{"freq_list", json(grid())}}));
    // Connects a short to the port under test, which makes the corrected values at the end
    // predictable.
    bench.control(QStringLiteral("SIM:DUT:PORT %1,SHORt").arg(port + 1).toUtf8());
    model.calls.clear();
    bench.clearCommands();
    bench.engine.messages.clear();
    // The first argument picks the standard, where 1 is the high reflection; the second is the
    // port, counted from 0.
    const QString press = QStringLiteral("HighLowReflection.measure(1, %1)").arg(port);
    // The first press returns false even though the calibration succeeds, because it measures
    // nothing.
    QVERIFY(!runCalibrating(bench, press, when, completion.toUtf8()).toBool());
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.engine.messages.value(0), QStringLiteral("ATTENTION!|Please carry out Full 1-Port Calibration.|%1")
                                                 .arg(0x00400000));
    QCOMPARE(model.names(), QStringList());
    const QStringList sent = bench.commands();
    // No formatted trace data may be read during the first press.
    QCOMPARE(sent.filter("FDATa").size(), 0);
    // The calibration table first, without system correction; version 3 starts the calibration.
    QCOMPARE(sent.mid(1, 3), 
             (QStringList{"SENSe1:SWEep:TYPE SEGMent",
                          (version == 3 ? "SENSe:SEGMent:DATA " : "SENSe1:SEGMent:DATA ") + kCalibrationSegments,
                          "SYSTem:CORRection:STATe 0"}));
    // Only version 3 has commands to prepare; they follow directly on the calibration table.
    if (!prepare.isEmpty())
        QCOMPARE(sent.mid(4, prepare.size()), prepare);
    // Shows that the page looked again: it either slept for 100 ms between polls or already found
    // the calibration at its second query.
    QVERIFY(bench.engine.sleeps.contains(100) || sent.filter("TYPE1?").size() == 2);
    // The request to calibrate must not remain on the screen once the wait is over.
    QVERIFY(!bench.engine.shown);

    // From here on the logs belong to the second press, which finds the port calibrated.
    bench.clearCommands();
    bench.engine.messages.clear();
    QVERIFY(bench.runGuarded(press).toBool());
    bench.settle();
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.engine.messages.value(0), QStringLiteral("Information|Measurements are executing.|%1").arg(0x00400000));
    // Cuts the log at the first command of the measurement, so that the calibration query before
    // it does not shift the positions.
    const QStringList measured = commandsFrom(bench.commands(), "CALCulate1:PARameter1:COUNt 1");
    // One arg() fills both places, so port index 1 gives S22.
    const QString trace = QStringLiteral("CALCulate1:PARameter1:DEFine S%1%1").arg(port + 1);
    QCOMPARE(measured.mid(0, 6), (QStringList{"CALCulate1:PARameter1:COUNt 1", "DISPlay:WINDow:SPLit 1", trace,
                                              "CALCulate1:PARameter1:SELect", "SYSTem:CORRection:STATe 0",
                                              "SENSe1:CORRection:STATe 0"}));
    const QStringList corrected = commandsFrom(measured, "SENSe1:CORRection:STATe 1");
    QVERIFY(!corrected.isEmpty());
    // The correction is switched on only after the last segment table. The pattern needs .* on
    // both sides because the list search matches whole entries.
    QVERIFY(measured.indexOf("SENSe1:CORRection:STATe 1") > measured.lastIndexOf(QRegularExpression(".*SEGMent:DATA.*")));
    // Two of the three completed sweeps run with the correction on, and the first one before it;
    // the total is checked below.
    QCOMPARE(corrected.filter("*OPC?").size(), 2);
    QCOMPARE(corrected.filter("FORMat").join(','),
             QStringLiteral("CALCulate1:SELected:FORMat MLOG,CALCulate1:SELected:FORMat PHAse"));
    QCOMPARE(measured.filter("*OPC?").size(), 3);
    // The high standard's table: its IF bandwidth and power.
    QVERIFY(measured.filter("SEGMent:DATA").value(0).endsWith(",6,10,0,200000000,300000000,5,10,0"));

    const auto shorts = model.callsOf("setShort");
    // One press makes one push, although three sweeps were run.
    QCOMPARE(shorts.size(), 1);
    QCOMPARE(shorts.value(0).args.value(0).toInt(), port);
    QCOMPARE(shorts.value(0).args.value(1).toInt(), version == 1 ? 0 : 1);
    // Arguments 4 and 5 are magnitude and phase, with one value per point of the frequency list.
    const QVariantList mg = shorts.value(0).args.value(4).toList();
    QCOMPARE(mg.size(), kPoints);
    // A short, corrected: about 0 dB and 180 degrees.
    QVERIFY2(qAbs(mg.value(0).toDouble()) < 0.5, qPrintable(mg.value(0).toString()));
    // The phase of a short may be read on either side of the wrap. The inner absolute value treats
    // -179 like 179, and both are 1 degree from 180.
    QVERIFY(qAbs(qAbs(shorts.value(0).args.value(5).toList().value(0).toDouble()) - 180) < 10);
    QCOMPARE(model.names().last(), QStringLiteral("update"));
}

// Saving a step removes the stored data of every later step.
void tst_HighLowReflectionPages::measuringAgainRemovesLaterSteps()
{
    if (definitionFiles.covering.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-scikit-rf is not installed");
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    ScriptedFiles dialogs;
    dialogs.answer = definitionFiles.covering;
    // Opens a report in which both definitions and both measurements are stored, so that a removal
    // can be seen.
    bench.open(item(2, {}, {{"freq_list", json(grid())}, {"load_low_refl", definitionJson(-20, 90)},
                            {"load_high_refl", definitionJson(-0.1, 179)}, {"low_refl", measurementJson(-20, 90)},
                            {"high_refl", measurementJson(-0.1, 179)}}));
    // Loads the second definition again. The step before it must survive, while both measurements
    // come after it and have to go.
    QVERIFY(bench.runGuarded("HighLowReflection.loadDefinition(1)").toBool());
    // An entry counts as stored when its text is not empty, which also covers an entry that is
    // missing.
    const auto stored = [&](const char* name) {
        return !bench.js(QStringLiteral("REPORT.GetData('initialization/result/%1') || ''").arg(name)).toString().isEmpty();
    };
    QVERIFY(stored("load_low_refl"));
    QVERIFY(stored("load_high_refl"));
    QVERIFY(!stored("low_refl"));
    QVERIFY(!stored("high_refl"));
    // The frequency list is not one of the steps. Everything else refers to it, so it has to
    // outlast them.
    QVERIFY(stored("freq_list"));
}

// A sweep whose "*OPC?" is not "1" keeps nothing and pushes nothing.
void tst_HighLowReflectionPages::sweepNotCompletedStoresNothing()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    // Without a calibration the press would return false because it waits for one, and the failed
    // sweep would not be tested.
    bench.control("SENS1:CORR:COLL:METH:SOLT1 1");
    bench.control("SIM:CAL:COMP");
    bench.open(item(1, {}, {{"freq_list", json(grid())}}));
    // The fault is set after opening, so the page itself loads undisturbed.
    bench.control("SIM:FAULt:OPCZero 1");
    model.calls.clear();
    // Both kinds of standard are tried, since their results are stored under different names: the
    // short by number and port, the attenuator by number.
    QVERIFY(!bench.runGuarded("HighLowReflection.measure(1, 0)").toBool());
    QVERIFY(!bench.runGuarded("HighLowReflection.measure(0, 0)").toBool());
    QCOMPARE(model.names(), QStringList());
    // No entry may appear, not even a partial one, or the report would reopen with a measurement
    // that did not finish.
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/short_num_0_port_0') || ''").toString(), QString());
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/attenuators_0') || ''").toString(), QString());
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
}

// Without stabilities the page has a single calibration and only the limits of the uncorrected
// parameters.
void tst_HighLowReflectionPages::stabilityCalibrations_data()
{
    QTest::addColumn<bool>("stabilities");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("limits");
    QTest::newRow("with stabilities") << true << QStringList{"I Calibration", "II Calibration"}
                                      << QStringList{"uncorrected:ED", "uncorrected:ES", "stabilities:eED",
                                                     "stabilities:eES", "stabilities:eER"};
    QTest::newRow("without") << false << QStringList{"Calibration"} << QStringList{"uncorrected:ED", "uncorrected:ES"};
}

// Each calibration of port 1 is waited for (100 ms polls of the short type query), read as
// ED, ES and ER of port 1, stored and pushed as the calibration's number; the first gives the
// frequency list.
void tst_HighLowReflectionPages::stabilityCalibrations()
{
    QFETCH(bool, stabilities);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, limits);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(0, {{"stabilities_enabled", stabilities ? "true" : "false"}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    // The captions are joined inside the page, so both their number and their order are compared
    // in one text.
    QCOMPARE(bench.js("UncorrectedStabilities.buttons.map(function (b) { return b.textContent; }).join('|')").toString(),
             buttons.join('|'));
    bench.clearCommands();
    // The number passed to calibrate() depends on the configuration: the first button is 0 with
    // stabilities, while the only button without them is 1.
    const int first = stabilities ? 0 : 1;
    // The operator finishes the calibration once the page polls for it.
    bench.controlWhenSent(QStringLiteral("SENS1:CORR:TYPE1?"), "SIM:CAL:COMP");
    QVERIFY(bench.runGuarded(QStringLiteral("UncorrectedStabilities.calibrate(%1)").arg(first)).toBool());
    bench.settle();
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.engine.messages.value(0),
             QStringLiteral("Information|Please carry out Full 1-Port Calibration.|%1").arg(0x00400000));
    const QStringList sent = bench.commands();
    // The old correction is cleared and the method chosen before the first poll; otherwise the
    // poll could take an earlier calibration for the new one.
    QCOMPARE(commandsFrom(sent, "SENSe1:CORRection:CLEar").mid(0, 5),
             (QStringList{"SENSe1:CORRection:CLEar", "SENSe1:CORRection:STATe 1", "SYSTem:CORRection:STATe 0",
                          "SENSe1:CORRection:COLLect:METHod:SOLT1 1", "SENS1:CORR:TYPE1?"}));
    // The first query only triggers the completion, so at least one more is needed to notice it.
    QVERIFY(sent.filter("SENS1:CORR:TYPE1?").size() >= 2);
    QVERIFY(bench.engine.sleeps.contains(100));
    // The whole filtered list is compared, so each of the three terms is read once and in this
    // order.
    QCOMPARE(sent.filter("COEFficient:DATA?"),
             (QStringList{"SENSe1:CORRection:COEFficient:DATA? ED,1,1", "SENSe1:CORRection:COEFficient:DATA? ES,1,1",
                          "SENSe1:CORRection:COEFficient:DATA? ER,1,1"}));
    const auto calibration = model.callsOf("setCalibration");
    QCOMPARE(calibration.size(), 1);
    QCOMPARE(calibration.value(0).args.value(0).toInt(), 0);
    QCOMPARE(calibration.value(0).args.value(1).toInt(), first);
    // Each term comes as two numbers per frequency point, which makes the list twice as long as
    // the frequency list.
    QCOMPARE(calibration.value(0).args.value(2).toList().size(), 2 * kPoints);
    QCOMPARE(model.names().last(), QStringLiteral("update"));
    // The calibration's number is part of the key, so the two calibrations of the stability test
    // do not overwrite each other.
    QVERIFY(!bench.js(QStringLiteral("REPORT.GetData('initialization/result/calibration_port0_num_%1') || ''")
                          .arg(first)).toString().isEmpty());
    QStringList set;
    for (const auto& call : model.callsOf("setLimit"))
        set << call.args.value(0).toString() + ':' + call.args.value(1).toString();
    // The limits are those of the visible plots; without stabilities, none may be set for plots
    // that do not exist.
    QCOMPARE(set, limits);
    // One observer per plot, five or two, and two more that exist in both configurations: 7 or 4
    // in total.
    QCOMPARE(model.callsOf("regObserver").size(), (stabilities ? 5 : 2) + 2);

    // A cancelled wait keeps nothing.
    if (stabilities) {
        model.calls.clear();
        // Rejects the window at the moment of a poll, so the cancellation meets a page that is
        // really waiting.
        bench.whenSent(QStringLiteral("SENS1:CORR:TYPE1?"), [&bench] { bench.engine.reject(); });
        QVERIFY(!bench.runGuarded("UncorrectedStabilities.calibrate(1)").toBool());
        // The model must not be given coefficients of a calibration that was not finished.
        QCOMPARE(model.callsOf("setCalibration").size(), 0);
        QCOMPARE(bench.js("REPORT.GetData('initialization/result/calibration_port0_num_1') || ''").toString(),
                 QString());
    }
}

// The masks of versions 2 and 3, as an outside XML reader reads them.
void tst_HighLowReflectionPages::configurationMasksAreWellFormed()
{
    // The check relies on a separate program, so without it the test is skipped and not failed.
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint (Debian libxml2-utils) is not installed");
    for (const char* version : {"s_2.0", "s_3.0"}) {
        // Reads the masks from the source tree, so the files are checked as they are kept there
        // and not as the program loads them.
        const QString mask = QStringLiteral(TESSARA_SOURCE_DIR "/app/resources/templates/%1/%2/config_mask.xml")
                                 .arg(kReflection, QLatin1String(version));
        QProcess xmllint;
        // With --noout the program prints no document, only its complaints, which are then shown
        // when the check fails.
        xmllint.start("xmllint", {"--noout", mask});
        // The exit code is valid only once the process has ended, so the test waits for that
        // first.
        QVERIFY(xmllint.waitForFinished(10000));
        QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
    }
}
// Generates main() for this class. The moc output has to be included here because the class with
// Q_OBJECT lives in a source file.
QTEST_MAIN(tst_HighLowReflectionPages)
#include "tst_HighLowReflectionPages.moc"
