// The Accuracy Measurement pages (two-port and one-port families) of the template bundle,
// live against the simulated analyzer: the configuration they accept, what they push to the
// general model, the result table and verdicts, and the other views.
#include "AccuracyMeasurementBench.h"

#include <QtTest>

// Opens items of the two page families with chosen configuration changes and checks what comes out
// at each end: error codes, analyzer commands, values pushed to the model, table rows and
// verdicts. Where the pushed values matter, a RecordingModel is put into the bench before the page
// is opened, because the page pushes its configuration while opening. Other slots let the page's
// model calculate and wait for its plots. Live slots call initialization() first and runStep()
// after it. Print, instruction and main table views are checked without running a measurement.
class tst_AccuracyMeasurementPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void bandsAreReadUntilTheFirstMissing();
    void configurationData();
    void configurationDataOnePort();
    void initializationSetsTheSegmentsOnce();
    void referenceKitIsTheBaseInBothFamilies();
    void tableRowsAndVerdicts_data();
    void tableRowsAndVerdicts();
    void combinedVerdict_data();
    void combinedVerdict();
    void kitTableChangePushesCorrections();
    void demoRunsWithoutAnalyzer();
    void russianTexts();
    void printAndInstructionViews_data();
    void printAndInstructionViews();
    void mainTableSummary();
};

// A row changes one element of a valid configuration, so the code can come from that element
// alone. Codes are not unique: -9 covers three faults of the calibration bands, and -11 covers
// both the calibration power and count_source_port.
void tst_AccuracyMeasurementPage::configurationErrorsSendNothing_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text"); // null: removed
    QTest::addColumn<int>("code");

    // A default-constructed QString is null, which differs from an empty string and stands for
    // removing the element.
    const QString removed;
    // This is an error only because the analyzer is unknown as well; with a known device the port
    // count is taken from it, as bandsAreReadUntilTheFirstMissing() checks.
    QTest::newRow("count_ports missing, unknown analyzer") << kAm << "count_ports" << removed << -1;
    QTest::newRow("count_ports not a number") << kAm << "count_ports" << "two" << -1;
    // The configuration has two ports, so source port 3 does not exist although the list itself is
    // well formed.
    QTest::newRow("source port beyond the ports") << kAm << "noise_floor/source_ports" << "1,3" << -2;
    QTest::newRow("trace_format missing") << kAm << "noise_floor/trace_format" << removed << -3;
    // A valid format followed by a second command. The text ends up in a command to the analyzer,
    // so it has to match as a whole; a check of the beginning would let the rest through.
    QTest::newRow("trace_format not a format") << kAm << "noise_floor/trace_format" << "MLIN;:SYST:PRES" << -3;
    // A band needs two frequencies, start and stop, so one number alone is refused even though it
    // is a number.
    QTest::newRow("noise MHz one frequency") << kAm << "noise_floor/bands/band[1]/MHz" << "150" << -4;
    QTest::newRow("noise count_points") << kAm << "noise_floor/bands/band[0]/count_points" << removed << -5;
    QTest::newRow("noise ifbw") << kAm << "noise_floor/bands/band[0]/ifbw" << removed << -6;
    QTest::newRow("noise power") << kAm << "noise_floor/bands/band[0]/power" << "x" << -7;
    QTest::newRow("noise specification") << kAm << "noise_floor/bands/band[1]/specification" << removed << -8;
    // Here the second number has a command attached; reading just the leading digits would accept
    // it.
    QTest::newRow("calibration MHz") << kAm << "calibration/bands/band[0]/MHz" << "1,100;*RST" << -9;
    QTest::newRow("calibration count_points") << kAm << "calibration/bands/band[1]/count_points" << removed << -9;
    QTest::newRow("calibration ifbw") << kAm << "calibration/bands/band[0]/ifbw" << removed << -10;
    QTest::newRow("calibration power") << kAm << "calibration/bands/band[0]/power" << removed << -11;
    QTest::newRow("calibration bands missing") << kAm << "calibration" << removed << -9;
    QTest::newRow("count_source_port") << kAm << "uncorrected_parameters/count_source_port" << removed << -11;
    QTest::newRow("uncorrected MHz") << kAm << "uncorrected_parameters/bands/band[0]/MHz" << removed << -12;
    QTest::newRow("uncorrected directivity") << kAm << "uncorrected_parameters/bands/band[0]/directivity" << removed << -13;
    QTest::newRow("uncorrected source match") << kAm << "uncorrected_parameters/bands/band[0]/source_match" << removed
                                              << -14;
    QTest::newRow("uncorrected load match") << kAm << "uncorrected_parameters/bands/band[0]/load_match" << removed << -15;
    const QString reflection = "reflection/bands/band[0]/";
    QTest::newRow("reflection MHz") << kAm << reflection + "MHz" << removed << -16;
    QTest::newRow("S11_linear start") << kAm << reflection + "S11_linear/start" << removed << -17;
    QTest::newRow("S11_linear stop") << kAm << reflection + "S11_linear/stop" << removed << -18;
    // The value is present but zero: a list built with step 0 would never get from start to stop.
    QTest::newRow("S11_linear step") << kAm << reflection + "S11_linear/step" << "0" << -19;
    QTest::newRow("S11_log start") << kAm << reflection + "S11_log/start" << removed << -20;
    QTest::newRow("S11_log stop") << kAm << reflection + "S11_log/stop" << removed << -21;
    QTest::newRow("S11_log step") << kAm << reflection + "S11_log/step" << removed << -22;
    QTest::newRow("reflection directivity") << kAm << reflection + "directivity" << removed << -23;
    QTest::newRow("reflection source match") << kAm << reflection + "source_match" << removed << -24;
    QTest::newRow("reflection load match") << kAm << reflection + "load_match" << removed << -25;
    QTest::newRow("reflection tracking") << kAm << reflection + "reflection_tracking" << removed << -26;
    const QString transmission = "transmission/bands/band[0]/";
    QTest::newRow("transmission MHz") << kAm << transmission + "MHz" << removed << -27;
    QTest::newRow("S21_log start") << kAm << transmission + "S21_log/start" << removed << -28;
    QTest::newRow("S21_log stop") << kAm << transmission + "S21_log/stop" << removed << -29;
    QTest::newRow("S21_log step") << kAm << transmission + "S21_log/step" << removed << -30;
    QTest::newRow("transmission tracking") << kAm << transmission + "transmission_tracking" << removed << -31;
    QTest::newRow("phase_transmission") << kAm << transmission + "phase_transmission" << removed << -32;
    QTest::newRow("transmission ifbw") << kAm << transmission + "ifbw" << removed << -33;
    QTest::newRow("one port: count_source_port") << kPavo << "uncorrected_parameters/count_source_port" << removed
                                                 << -11;
    // The element is given a text here instead of being removed, and the one-port page answers
    // with the same code as the two-port page does for a missing one.
    QTest::newRow("one port: reflection tracking") << kPavo << reflection + "reflection_tracking" << "1" << -26;
}

void tst_AccuracyMeasurementPage::configurationErrorsSendNothing()
{
    QFETCH(QString, family);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(int, code);

    PageBench bench;
    bench.open(item(family, {{path, text}}));
    // A wrong configuration is not a script error: the page catches it and shows the code in its
    // own element.
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    // Called in spite of the error, as a host would do after loading; it must neither create
    // buttons nor talk to the analyzer.
    bench.js("initialization()");
    QVERIFY(bench.js("document.querySelectorAll('#controls button').length === 0").toBool());
    // Gives commands that might be queued time to go out, since an immediate check would pass too
    // early.
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
}

// Bands up to the first missing index, at most 99; a missing count_ports takes the analyzer's.
void tst_AccuracyMeasurementPage::bandsAreReadUntilTheFirstMissing()
{
    QString config = QString::fromUtf8(kTwoPortConfig);
    // A complete reflection band with all the values the page requires, so that a list ends
    // because of its length or a gap and not because of an invalid band.
    const QString band = "<band><MHz>%1,%2</MHz><S11_linear><start>0</start><stop>1</stop><step>0.5</step></S11_linear>"
                         "<S11_log><start>-20</start><stop>0</stop><step>10</step></S11_log>"
                         "<directivity><specification>0.01</specification></directivity><source_match><specification>0.02"
                         "</specification></source_match><load_match><specification>0.03</specification></load_match>"
                         "<reflection_tracking><specification>0.05</specification></reflection_tracking></band>";
    QString many;
    // Two more than the limit: bands 1 to 2 MHz, 2 to 3 MHz and so on, 101 in all, of which 99 may
    // be counted.
    for (int i = 0; i < 101; ++i)
        many += band.arg(i + 1).arg(i + 2);
    // Both offsets are taken from the unchanged text and used on fresh copies of it, so they stay
    // valid for the second replacement although the first one changes the length.
    const int at = config.indexOf("<reflection><bands>") + int(strlen("<reflection><bands>"));
    const int end = config.indexOf("</bands></reflection>");
    QString hundred = config;
    hundred.replace(at, end - at, many);

    RecordingModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(kAm, {}, hundred.toUtf8().constData()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(model.data.value("reflection_count_bands").toList(), QVariantList{99});

    // The third band missing (empty) ends the list after two; the fourth is not read.
    QString gap = config;
    // The gap is an empty element at index 2 with a valid band after it. The count of 2 shows that
    // reading stops there; skipping the gap would give 3.
    gap.replace(at, end - at, band.arg(1).arg(2) + band.arg(2).arg(3) + "<band/>" + band.arg(4).arg(5));
    bench.open(item(kAm, {}, gap.toUtf8().constData()));
    QCOMPARE(model.data.value("reflection_count_bands").toList(), QVariantList{2});

    // The device name is set before opening, because the port count is looked up while the
    // configuration is read.
    bench.engine.device = "Marlow620";
    bench.open(item(kAm, {{"count_ports", QString()}, {"noise_floor/source_ports", QString()}}));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(model.data.value("count_ports").toList(), QVariantList{4});
    // Without source_ports every port is a source: 4 sources with 3 other receivers each make 12
    // traces.
    QCOMPARE(bench.js("AccuracyMeasurement.config.noise.traces.length").toInt(), 12);
}

// Every configuration array of the model's data table, in MHz and dB as the model takes them.
void tst_AccuracyMeasurementPage::configurationData()
{
    RecordingModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(kAm));
    QCOMPARE(bench.errors(), QStringList());
    // The two-port family registers with type 4 and the one-port family with type 5.
    QCOMPARE(model.type, 4);
    const QVariantMap& d = model.data;
    // Returns an empty list for a name that was not pushed, so a missing array fails the
    // comparison instead of stopping the test.
    auto list = [&](const char* name) { return d.value(QLatin1String(name)).toList(); };
    auto pair = [](double a, double b) { return QVariant(QVariantList{a, b}); };

    QCOMPARE(list("bands_reflection"), (QVariantList{pair(1, 300)}));
    // Transmission has two bands with a gap between them, while reflection has one; the band
    // counts and the band_N names below follow from this.
    QCOMPARE(list("bands_transmission"), (QVariantList{pair(1, 100), pair(300, 400)}));
    QCOMPARE(list("reflection_count_bands"), QVariantList{1});
    QCOMPARE(list("transmission_count_bands"), QVariantList{2});
    QCOMPARE(list("count_ports"), QVariantList{2});
    // A flat list of start, stop and power: 1 to 100 MHz at -5, then 200 to 300 MHz at 0.
    QCOMPARE(list("calibration_power_bands"), (QVariantList{1, 100, -5, 200, 300, 0}));
    // A linear specification becomes a dB limit, 0.01 giving -40 dB, and is written at both ends
    // of the band so that the limit line spans it.
    const double ed = 20 * std::log10(0.01);
    QCOMPARE(list("lim_residual_directivity"), (QVariantList{pair(1, ed), pair(300, ed)}));
    QCOMPARE(list("lim_residual_load_match").value(1).toList().value(1).toDouble(), 20 * std::log10(0.03));
    // Tracking is a deviation from 1, so its limit is the loss that goes with it: 0.05 gives -20
    // log10(0.95), about 0.45 dB.
    QCOMPARE(list("lim_residual_reflection_tracking").value(0).toList().value(1).toDouble(), -20 * std::log10(1 - 0.05));
    // Two points per band put index 3 at the upper end of the second transmission band, where 0.1
    // gives about 0.92 dB.
    QCOMPARE(list("lim_residual_transmission_tracking").value(3).toList().value(1).toDouble(), -20 * std::log10(1 - 0.1));
    // The k values keep the linear figures of the configuration, unlike the dB limits above made
    // from the same numbers.
    QCOMPARE(list("band_0_k_reflection_Ed"), QVariantList{0.01});
    QCOMPARE(list("band_0_k_reflection_Es"), QVariantList{0.02});
    QCOMPARE(list("band_0_k_reflection_Er"), QVariantList{0.05});
    // The stop value closes the list even where the step misses it: after 0.9 the next step would
    // be 1.1, and 1 is taken instead.
    QCOMPARE(list("band_0_reflection_S11_linear"), (QVariantList{0.1, 0.3, 0.5, 0.7, 0.9, 1}));
    QCOMPARE(list("band_0_reflection_S11_log"), (QVariantList{-40, -30, -20, -10, 0}));
    QCOMPARE(list("band_1_transmission_S21_log"), (QVariantList{-50, -25, 0}));
    QCOMPARE(list("band_0_k_transmission_Et"), QVariantList{0.05});
    QCOMPARE(list("band_1_transmission_ifbw"), QVariantList{10});
    QCOMPARE(list("band_1_phase_transmission"), QVariantList{3});
    // Band 0's mid frequency (50.5 MHz) lies in the first noise band; band 1's (350) in none.
    QCOMPARE(list("band_0_k_transmission_Ex"), QVariantList{-100});
    // Power and IF bandwidth come along with the noise level, all three from the noise band that
    // holds the middle frequency.
    QCOMPARE(list("band_0_noise_floor_power"), QVariantList{0});
    QCOMPARE(list("band_0_noise_floor_ifbw"), QVariantList{100});
    // Without a matching noise band the names must be absent altogether; a zero would be taken for
    // a real level.
    for (const char* name : {"band_1_k_transmission_Ex", "band_1_noise_floor_power", "band_1_noise_floor_ifbw"})
        QVERIFY2(!d.contains(name), name);
    // The uncorrected-parameters block, and the reference kit's correction bands.
    QCOMPARE(list("count_params"), QVariantList{2});
    QCOMPARE(list("lim_source_match"), (QVariantList{pair(1, -15), pair(300, -15)}));
    QCOMPARE(list("lim_load_match"), (QVariantList{pair(1, -14), pair(300, -14)}));
    // The kit has three bands, and an entry holds start, stop and one correction figure.
    for (const char* name : {"c_lim_residual_directivity", "c_lim_residual_source_match", "c_lim_residual_load_match",
                             "c_lim_residual_reflection_tracking", "c_lim_residual_transmission_tracking"})
        QVERIFY2(list(name).size() == 3 && list(name).value(0).toList().size() == 3, name);
    // No calibration has been taken yet, so the model must not be told anything about a reference.
    QVERIFY(!d.contains("fReference"));

    // Every plot and table the Part names is registered.
    for (const char* observer : {"residual.plots.directivity|residual_directivity",
                                 "residual.plots.transmission_tracking|residual_transmission_tracking",
                                 "reflection.plots.phase_0|reflection_phase_degrees_0",
                                 "transmission.plots.magnitude_1|S21_transmission_accuracy_1",
                                 "transmission.plots.phase_0|S21_transmission_phase_0",
                                 "table_result|main_result", "collect_verdict|main_result"})
        QVERIFY2(model.observers.contains(observer), observer);
}

void tst_AccuracyMeasurementPage::configurationDataOnePort()
{
    RecordingModel model;
    PageBench bench;
    bench.model = &model;
    // Turned off to show that the uncorrected parameters disappear from both the model and the
    // table, even though their section is still in the configuration.
    bench.open(item(kPavo, {{"uncorrected_enabled", "false"}}));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(model.type, 5);
    QCOMPARE(bench.js("document.getElementById('header_title').textContent").toString(),
             QStringLiteral("Measurement Accuracy after Calibration"));
    // Reflection only, port 1 only; no uncorrected block.
    QCOMPARE(model.data.value("count_ports").toList(), QVariantList{1});
    // These belong to transmission, to load match or to the uncorrected block, and none may be
    // pushed even as an empty list.
    for (const char* name : {"bands_transmission", "lim_residual_load_match", "lim_residual_transmission_tracking",
                             "count_params", "lim_directivity", "band_0_k_transmission_Et"})
        QVERIFY2(!model.data.contains(name), name);
    // The one-port page listens under the name verdict, where the two-port page has
    // collect_verdict.
    QVERIFY(model.observers.contains("verdict|main_result"));
    // The rows are joined first so that a part of any row's key would be found; the line below
    // looks for one exact key.
    QVERIFY(!tableRows(bench).join(',').contains("result_ED0"));
    QVERIFY(tableRows(bench).contains("result_RP_RT0"));
}

void tst_AccuracyMeasurementPage::initializationSetsTheSegmentsOnce()
{
    PageBench bench;
    QVERIFY(bench.started);
    bench.open(item(kAm));
    QCOMPARE(bench.errors(), QStringList());
    // Opening a page must not touch the analyzer; that is left to initialization().
    QCOMPARE(bench.commands(), QStringList());
    bench.js("initialization()");
    bench.settle();
    // The header ends with the number of segments, 2. Then come start and stop in Hz, points, IF
    // bandwidth and power for each: 1 to 100 MHz with 11 points, 200 to 300 MHz with 10. The
    // frequencies are read back afterwards, not calculated.
    QCOMPARE(bench.commands(),
             (QStringList{"SENSe1:SWEep:TYPE SEGMent",
                          "SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,1000000,100000000,11,1000,-5,200000000,300000000,10,500,0",
                          "SENSe1:FREQuency:DATA?"}));
    const QVariantList mhz = bench.js("JSON.parse(REPORT.GetData('initialization/frequency'))").toList();
    // 11 and 10 points make 21, saved in MHz although the commands use Hz.
    QCOMPARE(mhz.size(), 21);
    QCOMPARE(mhz.first().toDouble(), 1.0);
    QCOMPARE(mhz.last().toDouble(), 300.0);

    // Reopened with the list saved: nothing is sent.
    bench.clearCommands();
    // The engine's counter runs on over both loads, so it is compared with its value before the
    // reload and not with zero.
    const int sent = bench.engine.commandsSent;
    // The same bench and report are loaded again, so the page finds the frequency list saved by
    // the first run.
    bench.load(EDIT);
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, sent);
    QCOMPARE(bench.errors(), QStringList());
}

// The same two term sets give the same residuals whichever family takes them: the reference
// kit's calibration is the base in both.
void tst_AccuracyMeasurementPage::referenceKitIsTheBaseInBothFamilies()
{
    // Makes a full set of terms without a measurement: 21 points of real and imaginary part per
    // term. Tracking terms, with R or T as second letter, lie near 0.9 and the others near the
    // given level. The sine and cosine make points and terms differ, so a swapped term or a
    // shifted index changes the result.
    const QString terms = "function terms(level, shift) { var t = {};"
                          " AccuracyMeasurement.SOLT2_TERMS.forEach(function (d, k) { var v = [];"
                          "  for (var i = 0; i < 21; ++i) v.push((d[3].charAt(1) === 'R' || d[3].charAt(1) === 'T' ? 0.9 : level)"
                          "   + shift * Math.sin(i + k), shift * Math.cos(i * 2 + k));"
                          "  t[d[3]] = v; }); return t; }"
                          "function take(reference, t) { MODEL.SetReCalcForced(false);"
                          " AccuracyMeasurement.pushCalibration(1, reference, t); MODEL.SetReCalcForced(true); }";
    QMap<QString, QVariantList> results[2];
    const QString families[2] = {kAm, kPavo};
    for (int f = 0; f < 2; ++f) {
        PageBench bench;
        bench.open(item(families[f], {{"noise_floor", QString()}}));
        bench.js("initialization()");
        bench.js(terms);
        // The kit under test gets the larger errors and the reference the smaller ones. As the two
        // sets differ, a family that took the wrong one as base would give other residuals.
        bench.js("take(false, terms(0.05, 0.01)); take(true, terms(0.03, 0.002));");
        for (const char* plot : {"directivity", "source_match", "reflection_tracking"}) {
            // The series appears when the model has finished calculating, so it is waited for
            // before its data are read.
            QTRY_COMPARE(bench.js(QString("residual.plots.%1.seriesNames()[0]").arg(plot)).toString(),
                         QStringLiteral("Port 1"));
            // A point is a pair of frequency and value; the frequencies are the same anyway, so
            // only the values are kept.
            results[f].insert(plot, bench.js(QString("residual.plots.%1.series[0].data.map(function (p) { return p[1]; })")
                                                 .arg(plot))
                                        .toList());
        }
        QCOMPARE(bench.errors(), QStringList());
    }
    for (const char* plot : {"directivity", "source_match", "reflection_tracking"}) {
        // Without the size check two empty lists would count as equal and the comparison would
        // prove nothing.
        QCOMPARE(results[0].value(plot).size(), 21);
        QCOMPARE(results[1].value(plot), results[0].value(plot));
    }
}

void tst_AccuracyMeasurementPage::tableRowsAndVerdicts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QStringList>("rows");

    // A row appears with its key, or with its text where it has none: captions, and separators
    // made of a non-breaking space. The number at the end of a key is the band, so two
    // transmission bands give TT0 and TT1.
    QTest::newRow("two ports") << kAm << Changes()
                               << QStringList{"Noise Floor", "id_noise_flor_band_0", "id_noise_flor_band_1", "\u00a0",
                                              "result_ED0", "\u00a0", "result_ES0", "\u00a0", "result_EL0", "\u00a0",
                                              "result_RP_ED0", "\u00a0", "result_RP_ES0", "\u00a0", "result_RP_EL0",
                                              "\u00a0", "result_RP_RT0", "\u00a0", "Residual Transmission Tracking",
                                              "result_RP_TT0", "result_RP_TT1"};
    // With both optional parts gone the table must begin at the first residual row, with no
    // caption or separator left over from them.
    QTest::newRow("no noise floor, no uncorrected parameters")
        << kAm << Changes{{"noise_floor", QString()}, {"uncorrected_enabled", "false"}}
        << QStringList{"result_RP_ED0", "\u00a0", "result_RP_ES0", "\u00a0", "result_RP_EL0", "\u00a0", "result_RP_RT0",
                       "\u00a0", "Residual Transmission Tracking", "result_RP_TT0", "result_RP_TT1"};
    // One port has no load match and no transmission, so those rows are missing along with their
    // separators.
    QTest::newRow("one port") << kPavo << Changes()
                              << QStringList{"result_ED0", "\u00a0", "result_ES0", "\u00a0", "result_RP_ED0", "\u00a0",
                                             "result_RP_ES0", "\u00a0", "result_RP_RT0"};
}

// Rows in order with their first cells: noise rows (upper limit, dBm), uncorrected rows (lower
// limit the negated specification), residual rows with one or two decimals.
void tst_AccuracyMeasurementPage::tableRowsAndVerdicts()
{
    QFETCH(QString, family);
    QFETCH(Changes, changes);
    QFETCH(QStringList, rows);

    PageBench bench;
    bench.open(item(family, changes));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(tableRows(bench), rows);
    // Joined with bars so that empty cells count: description, lower limit, result, upper limit,
    // verdict.
    const QString row = "Array.prototype.map.call(document.querySelector('#table_result tr[data-key=\"%1\"]').children,"
                        " function (td) { return td.textContent; }).join('|')";
    // Not all families and changes have this row, and the script would fail on a missing one. Only
    // the upper limit is filled, as nothing has been measured.
    if (rows.contains("id_noise_flor_band_1"))
        QCOMPARE(bench.js(row.arg("id_noise_flor_band_1")).toString(), QStringLiteral("150 - 300 MHz|||-95.0 dBm|"));
    if (rows.contains("result_ED0"))
        QCOMPARE(bench.js(row.arg("result_ED0")).toString(), QStringLiteral("Directivity|20.0 dB|||"));
    // The 0.01 of the configuration is -40 dB and is shown as a lower limit of 40.0 dB.
    QCOMPARE(bench.js(row.arg("result_RP_ED0")).toString(), QStringLiteral("Residual Directivity|40.0 dB|||"));
    // Tracking may deviate both ways, so 0.05 gives limits of -0.45 and 0.45 dB, shown with two
    // decimals because one would hide much of the value.
    QCOMPARE(bench.js(row.arg("result_RP_RT0")).toString(),
             QStringLiteral("Residual Reflection Tracking|-0.45 dB||0.45 dB|"));
    // The limits alone must not produce a verdict.
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QString());
}

// An empty verdict means still open and outweighs the rest: a failed noise floor with no result
// from the model stays open. When both are known, one failure is enough to fail.
void tst_AccuracyMeasurementPage::combinedVerdict_data()
{
    QTest::addColumn<QString>("noise");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("verdict");
    const QString e, p = "pass", f = "fail";
    QTest::newRow("both empty") << e << e << e;
    QTest::newRow("noise empty") << e << p << e;
    QTest::newRow("model empty, noise failed") << f << e << e;
    QTest::newRow("noise failed") << f << p << f;
    QTest::newRow("model failed") << p << f << f;
    QTest::newRow("both pass") << p << p << p;
}

void tst_AccuracyMeasurementPage::combinedVerdict()
{
    QFETCH(QString, noise);
    QFETCH(QString, model);
    QFETCH(QString, verdict);
    PageBench bench;
    bench.open(item(kAm));
    QCOMPARE(bench.js(QStringLiteral("combineVerdicts('%1', '%2')").arg(noise, model)).toString(), verdict);
}

// A change in the kit table goes to the model as the five correction-band lists and into the
// report; SlotUpdate (through the engine's RecalcTests) reloads the report's rows.
void tst_AccuracyMeasurementPage::kitTableChangePushesCorrections()
{
    RecordingModel model;
    PageBench bench;
    bench.model = &model;
    bench.open(item(kAm));
    // Three bands with five correction figures each.
    QCOMPARE(bench.js("document.querySelectorAll('#calibration_kit input').length").toInt(), 3 * 5);
    // Forgets what was pushed on opening, so that the keys below come from the edit alone.
    model.data.clear();
    // The handler is called by hand because setting a value from script raises no change event.
    bench.js("var input = document.querySelector('#calibration_kit input'); input.value = '55.5'; input.onchange();");
    // All five lists go out although one figure changed. The order is alphabetical because a
    // QVariantMap sorts its keys.
    QCOMPARE(model.data.keys(),
             (QStringList{"c_lim_residual_directivity", "c_lim_residual_load_match", "c_lim_residual_reflection_tracking",
                          "c_lim_residual_source_match", "c_lim_residual_transmission_tracking"}));
    QCOMPARE(model.data.value("c_lim_residual_directivity").toList().value(0).toList(), (QVariantList{0, 3000, 55.5}));
    // In the report a row is start, stop and then the five figures, so index 2 is the figure just
    // edited.
    QCOMPARE(bench.js("JSON.parse(REPORT.GetData('initialization/calibration_kit_data'))[0][2]").toDouble(), 55.5);
    // Text that is no figure changes nothing.
    model.data.clear();
    // An unfinished exponent: parseFloat would read it as 1, so the page has to check the whole
    // text.
    bench.js("input = document.querySelectorAll('#calibration_kit input')[1]; input.value = '1e'; input.onchange();");
    QVERIFY(model.data.isEmpty());

    // Written straight into the report, past the page, with one band in place of three. The last
    // figure, 0.2, is the transmission tracking correction expected below.
    bench.js("REPORT.SetData('initialization/calibration_kit_data', '[[0, 10000, 30, 31, 32, 0.1, 0.2]]')");
    bench.engine.RecalcTests();
    QCOMPARE(model.data.value("c_lim_residual_transmission_tracking").toList(),
             (QVariantList{QVariantList{0, 10000, 0.2}}));
    // The input fields are rebuilt to match the report: one row of five, where there were 15
    // fields before.
    QCOMPARE(bench.js("document.querySelectorAll('#calibration_kit input').length").toInt(), 5);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_AccuracyMeasurementPage::demoRunsWithoutAnalyzer()
{
    PageBench bench;
    // Set before the item is opened, because the choice of the demo script is made when the page
    // is put together.
    bench.settings->setDemo(true);
    bench.open(item(kAm));
    QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_1.0/script_demo.js"));
    bench.js("initialization()");
    // Same number of points as with the simulator, here without asking an analyzer.
    QCOMPARE(bench.js("AccuracyMeasurement.frequency.length").toInt(), 21);
    QVERIFY(bench.js("AccuracyMeasurement.wizard.runStep()").toBool());
    QVERIFY(bench.js("AccuracyMeasurement.wizard.runStep()").toBool()); // noise floor
    // The first kit leaves the pair incomplete and returns false; the second completes it and
    // returns true.
    QVERIFY(!bench.js("AccuracyMeasurement.wizard.runStep(0)").toBool());
    QVERIFY(bench.js("AccuracyMeasurement.wizard.runStep(1)").toBool());
    // Waits before looking at the log, so that a late command would still be noticed.
    bench.settle(300);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QTRY_COMPARE(bench.js("residual.plots.directivity.seriesNames()").toStringList(),
                 (QStringList{"Port 1", "Port 2", "Upper limit"}));
    QCOMPARE(bench.js("AccuracyMeasurement.noise.verdict()").toString(), QStringLiteral("pass"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_AccuracyMeasurementPage::russianTexts()
{
    PageBench bench;
    // Page texts and resource texts have separate language settings, and both must be set before
    // the page is opened.
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.open(item(kAm));
    // Put back right after opening and before the first comparison, since a failed comparison
    // leaves the function at once and the later slots would otherwise run in the wrong language.
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    // Goes directly to the calibration step, whose buttons are checked, without running the
    // earlier ones.
    bench.js("AccuracyMeasurement.wizard.setStep(2)");
    // textContent joins the two parts of the button label without a space between them.
    QCOMPARE(bench.js("AccuracyMeasurement.wizard.buttons[0].textContent").toString(),
             QStringLiteral("Калибровка SOLRНабор пользователя"));
    QCOMPARE(bench.js("document.querySelector('#table_result tr.caption').textContent").toString(),
             QStringLiteral("Уровень собственных шумов"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_AccuracyMeasurementPage::printAndInstructionViews_data()
{
    // The check is a script expression whose result is compared as text, so counts and booleans
    // are written as strings in the rows.
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    QTest::newRow("base report") << kAm << int(Helpers::BASE_PRINT)
                                 << "document.querySelectorAll('[print=plot]').length" << "12";
    // rowKeys() gives the keyed rows without separators, in the same order as in the live table.
    QTest::newRow("factory certificate, one port") << kPavo << int(Helpers::FACTORY_CERT_PRINT)
                                                   << "table_result.rowKeys().join()"
                                                   << "result_ED0,result_ES0,result_RP_ED0,result_RP_ES0,result_RP_RT0";
    QTest::newRow("laboratory certificate") << kAm << int(Helpers::HALVERN_CERT_PRINT) << "isPrinted()" << "true";
    QTest::newRow("instruction") << kAm << int(Helpers::BASE_INSTR)
                                 << "document.querySelectorAll('#config_table').length" << "1";
}

// Print views draw from the saved data and tell the print engine they are complete.
void tst_AccuracyMeasurementPage::printAndInstructionViews()
{
    QFETCH(QString, family);
    QFETCH(int, printMode);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    PageBench bench;
    bench.open(item(family), PRINT, printMode);
    // The print engine waits for this signal, so a view that never gives it could not be printed.
    QVERIFY(bench.page->isPrintReady());
    QCOMPARE(bench.js(check).toString(), expected);
    QCOMPARE(bench.errors(), QStringList());
}

// The block the main table evaluates: the saved table of the item, nothing before the test ran.
void tst_AccuracyMeasurementPage::mainTableSummary()
{
    PageBench bench;
    bench.open(item(kAm), READ);
    const QString block = bench.page->getMainScript();
    QVERIFY(!block.isEmpty());
    // The block is a function body that returns an object. It is passed as a string literal, so
    // that quotes and line breaks in it survive, and is run through new Function, which sees
    // global names only; id_template is therefore declared globally first.
    const QString evaluate = "var id_template = 1; var summary = (new Function(" + VNAWebView::scriptStringLiteral(block)
                             + "))();";
    bench.js(evaluate);
    // Without a saved table the result is the single text NONE and the verdict is empty, which the
    // main table can tell from a failed test.
    QCOMPARE(bench.js("summary.getTableResult()").toStringList(), QStringList{"NONE"});
    QCOMPARE(bench.js("summary.getVerdict()").toString(), QString());

    QDomElement saved = bench.page->getXmlElement("initialization/resultTable", true).toElement();
    // A saved row carries its own description, decimals and cells, so the summary needs neither
    // the configuration nor the model.
    saved.appendChild(saved.ownerDocument().createTextNode(
        "{\"rows\": [{\"key\": \"result_RP_RT0\", \"description\": \"RT\", \"decimals\": 2, \"cells\": "
        "{\"low\": -0.45, \"res\": 0.125, \"hi\": 0.45, \"ver\": true}}], \"verdict\": \"pass\"}"));
    // Run again so that the summary is made from the table just saved.
    bench.js(evaluate);
    QCOMPARE(bench.js("summary.getVerdict()").toString(), QStringLiteral("pass"));
    // With two decimals 0.125 becomes 0.13, because toFixed takes the larger of two equally near
    // values. The stored true is shown as the word pass.
    QCOMPARE(bench.js("summary.getTableResult()[0].rows[1].textContent").toString(),
             QStringLiteral("RT-0.45 dB0.13 dB0.45 dBpass"));
    QCOMPARE(bench.errors(), QStringList());
}

// Supplies main() for this test program; the moc include after it compiles the meta-object code of
// the class defined above.
QTEST_MAIN(tst_AccuracyMeasurementPage)
#include "tst_AccuracyMeasurementPage.moc"
