// The reflection page ("Accuracy Test High and Low Reflection", versions 1 to 3) and the
// uncorrected-parameter and stability page of reflectometers and one-port analyzers, from their
// measured data on: the port choice and uncertainty tables of version 3, the result rows and
// the cleared table, a reopened report without traffic, the demo, the Russian texts and the
// read and print views.
#include "HighLowReflectionBench.h"

#include <QRegularExpression>
#include <QtTest>

// Drives the pages in a PageBench by running script on them and then checks three things: what the
// page shows, what it stores in REPORT and which calls reach the computation. Where the calls
// matter, a RecordingReflectionModel is set on the bench before the page opens; the result rows
// and the demo run without one and wait for values to arrive. The data-driven tests pass a version
// number, in which 0 selects the stability page. The resource language is state shared by all
// tests: initTestCase sets it, and russianTexts changes it and puts it back.
class tst_HighLowReflectionResults : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // Holds the uncertainty file of the save and load round trip; initTestCase checks it first,
    // because a failure there keeps Qt Test from running the other tests.
    TestFolder files;

private slots:
    void initTestCase();
    void portSetup();
    void uncertaintyTables();
    void resultRowsOfTheComputation();
    void clearTableKeepsTheFrequencyList();
    // Qt Test pairs a slot with its "_data" slot by name: the latter fills the table, then the
    // test runs once per row and reads the columns with QFETCH.
    void reopenedReportPushesWithoutCommands_data();
    void reopenedReportPushesWithoutCommands();
    void demoRunsWithoutAnalyzer_data();
    void demoRunsWithoutAnalyzer();
    void russianTexts_data();
    void russianTexts();
    void readAndPrintViews_data();
    void readAndPrintViews();
};

void tst_HighLowReflectionResults::initTestCase()
{
    // Pages take their resources in the program's language, as the program selects it at its
    // start, not in the process's locale.
    Os::selectResourceLanguage(0);
    QVERIFY(files.isValid());
}

// "Port Setup": a cancelled dialog keeps the ports; a choice rebuilds the measurement steps,
// is stored and sets the computation up again for those ports.
void tst_HighLowReflectionResults::portSetup()
{
    // The model is set before open(), since the page already calls init while opening and that
    // call is checked below.
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    // Stored ports count from zero and titles from one: "[0,2]" of four ports gives the steps
    // "Measurement. Port 1" and "Measurement. Port 3".
    bench.open(item(3, {{"countPorts", "4"}}, {{"freq_list", json(grid())}, {"calibratedPorts", "[0,2]"}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    const QString titles = "HighLowReflection.wizard.steps.map(function (s) { return s.title; }).join('|')";
    QCOMPARE(bench.js(titles).toString(),
             QStringLiteral("Settings|Load Low Reflection Definition|Low Reflection Uncertainties|"
                            "Load High Reflection Definition|High Reflection Uncertainties|Measurement. Port 1|"
                            "Measurement. Port 3"));
    // Argument 6 of init is the port list as JSON text. value() returns an empty default when the
    // call or argument is absent, so a missing init fails the comparison instead of reading out of
    // range.
    QCOMPARE(model.callsOf("init").value(0).args.value(6).toString(), QStringLiteral("[0,2]"));

    // Drops the calls made while opening, so what is recorded from here on comes from the dialog
    // alone.
    model.calls.clear();
    // The answer -1 stands for the cancelled dialog: the message appears, the stored list stays
    // "[0,2]", no call reaches the model and the step titles keep ports 1 and 3.
    bench.engine.portAnswer = {-1};
    bench.js("HighLowReflection.wizard.setStep(0); HighLowReflection.wizard.runStep(0)");
    QCOMPARE(bench.engine.portDialogs, QStringList{"Port Setup|Select verifiable ports.|4"});
    QCOMPARE(bench.engine.messages.last(),
             QStringLiteral("ATTENTION!|Incorrect ports selected! Returning to previously selected configuration.|1024"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/calibratedPorts')").toString(), QStringLiteral("[0,2]"));
    QCOMPARE(model.names(), QStringList());
    QVERIFY(bench.js(titles).toString().endsWith("Port 1|Measurement. Port 3"));

    // The answer comes unordered on purpose: {3, 1} must be stored and passed on as "[1,3]", with
    // the steps for port 2 before port 4.
    bench.engine.portAnswer = {3, 1};
    bench.js("HighLowReflection.wizard.setStep(0); HighLowReflection.wizard.runStep(0)");
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QVERIFY(bench.js(titles).toString().endsWith("Uncertainties|Measurement. Port 2|Measurement. Port 4"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/calibratedPorts')").toString(), QStringLiteral("[1,3]"));
    // The recording was last cleared before the cancelled dialog, so a single init means that the
    // accepted choice alone set the computation up.
    QCOMPARE(model.callsOf("init").size(), 1);
    QCOMPARE(model.callsOf("init").value(0).args.value(6).toString(), QStringLiteral("[1,3]"));
    QCOMPARE(bench.commands(), QStringList());
}

// Version 3's uncertainty tables: an edit pushes the rows of that standard; the decimals of
// the columns; a file round trip; an empty cell refuses the save with the family's message.
void tst_HighLowReflectionResults::uncertaintyTables()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    ScriptedFiles dialogs;
    bench.open(item(3, {}, {{"freq_list", json(grid())}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    // The stored rows are set in place of the defaults: 2, 2, 3 and 2 decimals.
    bench.js("HighLowReflection.uncertaintyTables[1].setRows([[1, 150, 0.0125, 0.5], [150, 300, 0.02, 1.25]], false)");
    QCOMPARE(bench.rowTexts("#unc_high tbody tr").size(), 2);
    // The inputs hold rounded text: 0.0125 in the three-decimal column reads 0.013, and this
    // rounded value is what is pushed and stored later.
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#unc_high tbody tr:first-child input'), "
                      "function (i) { return i.value; }).join('|')")
                 .toString(),
             QStringLiteral("1.00|150.00|0.013|0.50"));

    model.calls.clear();
    // Assigning value from script fires no change event in the DOM, so the handler is called by
    // hand. Row 1, input 3 is the last cell of the second band, which goes from 1.25 to 2.
    bench.js("var i = document.querySelectorAll('#unc_high tbody tr')[1].querySelectorAll('input')[3];"
             "i.value = '2'; i.onchange();");
    QCOMPARE(model.names(), (QStringList{"setUncertaintiesData", "updateBaseInfo", "update"}));
    // Both rows travel as one flat list, 2 rows of 4 numbers making 8, although only one cell was
    // edited. The last argument is the standard's index, 1 for high and 0 for low.
    QCOMPARE(model.calls.value(0).args,
             (QVariantList{"short", QVariantList{1, 150, 0.013, 0.5, 150, 300, 0.02, 2}, 1}));
    QCOMPARE(bench.js("REPORT.GetData('initialization/UncHighReflectionTable')").toString(),
             QStringLiteral("[[1,150,0.013,0.5],[150,300,0.02,2]]"));

    // Saved and loaded back into the low standard's table.
    const QString path = files.path() + "/unc.odsf";
    // One answer serves both dialogs, so the load below reads the very file that the save wrote.
    dialogs.answer = path;
    QVERIFY(bench.js("HighLowReflection.saveUncertainties(1)").toBool());
    QCOMPARE(dialogs.calls.value(0).kind, QStringLiteral("save"));
    const QString written = QString::fromUtf8(fileBytes(path));
    QVERIFY2(written.contains("UNC_SHORT"), qPrintable(written));
    model.calls.clear();
    QVERIFY(bench.js("HighLowReflection.loadUncertainties(0)").toBool());
    QCOMPARE(model.names(), (QStringList{"setUncertaintiesData", "updateBaseInfo", "update"}));
    // The same eight numbers now arrive with index 0: the file written from the high table is
    // taken over by the low one.
    QCOMPARE(model.calls.value(0).args,
             (QVariantList{"short", QVariantList{1, 150, 0.013, 0.5, 150, 300, 0.02, 2}, 0}));

    // An empty cell: nothing pushed, the save refused with the message.
    model.calls.clear();
    // Both recordings are emptied, so the checks below see only what the empty cell causes.
    dialogs.calls.clear();
    bench.js("var j = document.querySelectorAll('#unc_low tbody tr')[0].querySelectorAll('input')[2];"
             "j.value = ''; j.onchange();");
    QCOMPARE(model.names(), QStringList());
    QVERIFY(!bench.js("HighLowReflection.saveUncertainties(0)").toBool());
    // No dialog call was recorded, so the refusal comes before a file name is even asked for.
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(bench.engine.messages.last(),
             QStringLiteral("ATTENTION!|Every cell of the uncertainty table must hold a number. Please, fill in the "
                            "empty or incorrect cells.|1024"));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
}

// Version 3 on its own computation: the result rows are the computation's, one "_0" row for
// a standard judged over the whole range, a heading and a row per band otherwise.
void tst_HighLowReflectionResults::resultRowsOfTheComputation()
{
    // No model is set on this bench, so the values in the rows come from the page's own
    // computation.
    PageBench bench;
    // The digit in "low_refl0" and "high_refl1" is the zero-based port. The measured values lie
    // close to the definitions, for example -20.01 against -20.
    bench.open(item(3, {}, {{"freq_list", json(grid())}, {"load_low_refl", definitionJson(-20, 90)},
                            {"load_high_refl", definitionJson(-0.1, 179)},
                            {"low_refl0", measurementJson(-20.01, 90.1)}, {"high_refl0", measurementJson(-0.1, 179.2)},
                            {"low_refl1", measurementJson(-20.02, 90.2)}, {"high_refl1", measurementJson(-0.1, 179.1)}}));
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    // The low standard has one key per quantity, the high one has "_0" and "_1" for its two bands.
    // Magnitude (mg) rows come before phase (ph) rows, six keys in all, the number of results
    // awaited below.
    QCOMPARE(bench.js("table_result.table.rowKeys().join(',')").toString(),
             QStringLiteral("low_refl_short_mg_0,high_refl_short_mg_0,high_refl_short_mg_1,low_refl_short_ph_0,"
                            "high_refl_short_ph_0,high_refl_short_ph_1"));
    // The computation works on its own thread.
    QTRY_VERIFY_WITH_TIMEOUT(bench.js("table_result.table.rows.filter(function (r) { return r.cells && "
                                      "r.cells.res !== null; }).length").toInt() == 6,
                             20000);
    // Unlike the row keys, the rows of the page include headings: row 0 is the magnitude heading,
    // row 1 the low standard, row 2 the high standard's heading and row 3 its first band.
    const QStringList rows = bench.rowTexts("#table_result tbody tr");
    QCOMPARE(rows.value(0), QStringLiteral("Reflection coefficient magnitude error:"));
    QVERIFY2(rows.value(1).startsWith("Low reflection|"), qPrintable(rows.value(1)));
    QCOMPARE(rows.value(2), QStringLiteral("High reflection"));
    QVERIFY2(QRegularExpression("^1 - 100 MHz\\|-?\\d+\\.\\d{3}\\|").match(rows.value(3)).hasMatch(),
             qPrintable(rows.value(3)));
    // Only the presence of a verdict is checked, not which one it is.
    QVERIFY(!bench.js("REPORT.GetData('initialization/verdict')").toString().isEmpty());
}

// ClearTable keeps the frequency list, gives the computation zero uncertainties over the
// whole list for both standards, clears it and restarts the wizard.
void tst_HighLowReflectionResults::clearTableKeepsTheFrequencyList()
{
    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(3, {}, {{"freq_list", json(grid())}, {"load_low_refl", definitionJson(-20, 90)}}));
    // With the low definition stored, the wizard opens at index 3, "Load High Reflection
    // Definition" in the order listed in portSetup, so the return to 0 below is a real change.
    QCOMPARE(bench.js("HighLowReflection.wizard.current").toInt(), 3);
    model.calls.clear();
    bench.js("ClearTable()");
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(model.names(), (QStringList{"setUncertaintiesData", "setUncertaintiesData", "updateBaseInfo", "clear",
                                         "update"}));
    // One row of four numbers: the band from 1 to 300, the ends of the list, followed by two zero
    // uncertainties.
    QCOMPARE(model.calls.value(0).args, (QVariantList{"short", QVariantList{1, 300, 0, 0}, 0}));
    QCOMPARE(model.calls.value(1).args, (QVariantList{"short", QVariantList{1, 300, 0, 0}, 1}));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/freq_list')").toString(), json(grid()));
    // The "|| ''" turns a missing entry, undefined or null, into an empty string that can be
    // compared.
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/load_low_refl') || ''").toString(), QString());
    QCOMPARE(bench.js("HighLowReflection.wizard.current").toInt(), 0);
    QCOMPARE(bench.rowTexts("#unc_low tbody tr").size(), 1);
}

void tst_HighLowReflectionResults::reopenedReportPushesWithoutCommands_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<Saved>("saved");
    // An entry is "name:first argument", or a bare name where that argument is left open. A step
    // of -1 means that the wizard's position is not checked.
    QTest::addColumn<QStringList>("pushes");
    QTest::addColumn<int>("step");

    const QString f = json(grid());
    QJsonArray complex;
    // Two numbers per grid point, 0.05 at even and 0.01 at odd places; the three terms share this
    // array.
    for (int i = 0; i < 2 * kPoints; ++i)
        complex.append(i % 2 ? 0.01 : 0.05);
    const QString terms = json(QJsonObject{{"ed", complex}, {"es", complex}, {"er", complex}});
    QTest::newRow("version 1") << 1
                               << Saved{{"freq_list", f}, {"load_attenuator", definitionJson(-20, 90)},
                                        {"short_num_0_port_0", measurementJson(-0.1, 179)}}
                               << QStringList{"setLoadAttenuator", "setShort:0"} << -1;
    QTest::newRow("version 2") << 2
                               << Saved{{"freq_list", f}, {"load_low_refl", definitionJson(-20, 90)},
                                        {"load_high_refl", definitionJson(-0.1, 179)},
                                        {"low_refl", measurementJson(-20, 90)}}
                               << QStringList{"setLoadShort:0", "setLoadShort:1", "setShort:0"} << 4;
    // No calibratedPorts are stored here: the "1" at the end of the measurement names must lead to
    // "[1]" in init. Both measurements belong to that port, hence setShort:1 twice.
    QTest::newRow("version 3, ports from the measurements")
        << 3
        << Saved{{"freq_list", f}, {"load_low_refl", definitionJson(-20, 90)},
                 {"load_high_refl", definitionJson(-0.1, 179)}, {"low_refl1", measurementJson(-20, 90)},
                 {"high_refl1", measurementJson(-0.1, 179)}}
        << QStringList{"setLoadShort:0", "setLoadShort:1", "setShort:1", "setShort:1"} << 5;
    QTest::newRow("stability page") << 0 << Saved{{"freq_list", f}, {"calibration_port0_num_0", terms}}
                                    << QStringList{"setCalibration:0"} << -1;
}

// A reopened report: the model is set up and every stored step pushed again, no command sent.
void tst_HighLowReflectionResults::reopenedReportPushesWithoutCommands()
{
    QFETCH(int, version);
    QFETCH(Saved, saved);
    QFETCH(QStringList, pushes);
    QFETCH(int, step);

    RecordingReflectionModel model;
    PageBench bench;
    bench.model = &model;
    // The same bench opens the report for editing and then for reading. Calls are cleared each
    // time, so a push missing in one mode can't be hidden by the other.
    for (VNATemplateMode mode : {EDIT, READ}) {
        model.calls.clear();
        bench.open(item(version, {}, saved), mode);
        QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
        QCOMPARE(model.keyed({"setLoadAttenuator", "setLoadShort", "setShort", "setCalibration"}).join(','),
                 [&] {
                     QStringList list;
                     // A bare name gets the argument that was recorded, so it matches by name and
                     // place only. If the call never came, the name is still expected and the
                     // comparison fails.
                     for (const QString& p : pushes)
                         list << (p.contains(':') ? p : p + ':' + model.callsOf(p).value(0).args.value(0).toString());
                     return list.join(',');
                 }());
        QCOMPARE(model.callsOf("init").size(), 1);
        QCOMPARE(model.names().last(), QStringLiteral("update"));
        if (version == 3)
            QCOMPARE(model.callsOf("init").value(0).args.value(6).toString(), QStringLiteral("[1]"));
        if (mode == EDIT && step >= 0)
            QCOMPARE(bench.js("HighLowReflection.wizard.current").toInt(), step);
    }
    // Commands are counted only after settle(), and over both openings together.
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
}

void tst_HighLowReflectionResults::demoRunsWithoutAnalyzer_data()
{
    QTest::addColumn<int>("version");
    // The && chain stops at the first step with an unexpected answer, so it is true only if all
    // steps went as planned. A negated call must return a false value before runStep(1) follows
    // it.
    QTest::addColumn<QString>("run");
    QTest::newRow("version 1") << 1 << "var b = HighLowReflection.buttons; b[0].onclick() && b[1].onclick() && "
                                       "b[2].onclick() && b[3].onclick()";
    QTest::newRow("version 2") << 2 << "var w = HighLowReflection.wizard; w.runStep(0) && w.runStep(2) && w.runStep(0) "
                                       "&& w.runStep(2) && !w.runStep(0) && w.runStep(1)";
    QTest::newRow("version 3") << 3 << "var w = HighLowReflection.wizard; w.runStep(1) && w.runStep(0) && "
                                       "w.runStep(2) && w.runStep(0) && w.runStep(2) && !w.runStep(0) && w.runStep(1) && "
                                       "!w.runStep(0) && w.runStep(1)";
    QTest::newRow("stability page") << 0 << "UncorrectedStabilities.calibrate(0) && UncorrectedStabilities.calibrate(1)";
}

// The demo runs every step on canned data: nothing is sent, the plots fill.
void tst_HighLowReflectionResults::demoRunsWithoutAnalyzer()
{
    QFETCH(int, version);
    QFETCH(QString, run);
    PageBench bench;
    // Demo mode is switched on before open(); the check for script_demo.js then proves that the
    // demo page was chosen.
    bench.settings->setDemo(true);
    bench.open(item(version));
    QVERIFY(bench.page->getTemplateInfo().editPage.contains("/script_demo.js"));
    bench.js("initialization()");
    QVERIFY(bench.runGuarded(run).toBool());
    // The computation works on its own thread; its results reach the plots.
    const QString plot = version == 0 ? "plots.uncorrected.directivity" : "plots.high_reflection.mg";
    QTRY_VERIFY_WITH_TIMEOUT(
        bench.js((version == 1 ? QString("plots.high_reflection[0].mg") : plot) + ".seriesNames().length").toInt() > 0,
        20000);
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
}

void tst_HighLowReflectionResults::russianTexts_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    QTest::newRow("version 1") << 1 << "HighLowReflection.buttons[2].textContent" << "Измерение малого отражения";
    QTest::newRow("version 3") << 3 << "HighLowReflection.wizard.steps[0].title" << "Настройки";
    QTest::newRow("stability page") << 0 << "UncorrectedStabilities.buttons[1].textContent" << "II калибровка";
}

void tst_HighLowReflectionResults::russianTexts()
{
    QFETCH(int, version);
    QFETCH(QString, expression);
    QFETCH(QString, text);
    PageBench bench;
    // Both the locale and the resource language are switched before the page is opened.
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.open(item(version));
    // Restored before the first comparison: a failing QCOMPARE returns from the function at once
    // and would leave Russian resources to the tests after it.
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.js(expression).toString(), text);
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
}

void tst_HighLowReflectionResults::readAndPrintViews_data()
{
    QTest::addColumn<int>("version");
    // Modes travel as int and are cast back to VNATemplateMode when the page is opened.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("printMode");
    for (int version : {0, 1, 2, 3}) {
        // Kept in a variable because constData() points into it; a temporary would be gone before
        // addRow formats the names below.
        const QByteArray page = pageTitle(version).toUtf8();
        QTest::addRow("%s: read", page.constData()) << version << int(READ) << 0;
        QTest::addRow("%s: print", page.constData()) << version << int(PRINT) << 0;
        QTest::addRow("%s: factory certificate", page.constData())
            << version << int(PRINT) << int(Helpers::FACTORY_CERT_PRINT);
        QTest::addRow("%s: instruction", page.constData()) << version << int(PRINT) << int(Helpers::BASE_INSTR);
    }
}

// Views of a report with a saved grid: plots and table, no controls; print views say they are
// printed and ready; the instruction page holds the configuration table's element.
void tst_HighLowReflectionResults::readAndPrintViews()
{
    QFETCH(int, version);
    QFETCH(int, mode);
    QFETCH(int, printMode);
    PageBench bench;
    bench.open(item(version, {}, {{"freq_list", json(grid())}}), VNATemplateMode(mode), printMode);
    QCOMPARE(bench.errors().join(QLatin1Char('\n')), QString());
    // The instruction page is judged by its own element and leaves here, since the plot and table
    // checks below are for the other views.
    if (printMode == Helpers::BASE_INSTR) {
        QVERIFY(bench.js("document.getElementById('config_table') !== null").toBool());
        QVERIFY(bench.page->isPrintReady());
        return;
    }
    QVERIFY(bench.js("document.querySelectorAll('#plots .plot').length").toInt() >= 4);
    QVERIFY(bench.js("document.getElementById('table_result') !== null").toBool());
    QVERIFY(bench.js("document.getElementById('controls') === null").toBool());
    // Reached by both the plain print and the factory certificate, which share the mode PRINT; the
    // read view skips these two checks.
    if (mode == PRINT) {
        QVERIFY(bench.js("isPrinted()").toBool());
        QVERIFY(bench.page->isPrintReady());
    }
    QCOMPARE(bench.commands(), QStringList());
}
// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it; without it the meta-object code would be missing at link time.
QTEST_MAIN(tst_HighLowReflectionResults)
#include "tst_HighLowReflectionResults.moc"
