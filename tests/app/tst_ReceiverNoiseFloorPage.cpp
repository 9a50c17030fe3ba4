// The receiver noise floor pages of the template bundle, judged in the page itself, live against
// the simulated analyzer: the traces they set, what they measure, judge and keep, how they fail.
#include "SourceReceiverBench.h"

#include <QtTest>

// Opens the page in a fresh PageBench for each test or data row, with rnfConfig() as the base that
// single tests alter. Control runs through the page's own script: loading reads the configuration,
// initialization() prepares the analyzer, and a measurement button's onclick() does the sweeps and
// stores results. The tests then compare three sides of one run: the commands the bench recorded,
// the texts kept in the report, and what the document displays. The order matters, since commands
// from initialization() must be cleared before a measurement's own commands can be counted.
class tst_ReceiverNoiseFloorPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void rnfStart();
    void rnfTraces_data();
    void rnfTraces();
    void rnfMeasurement_data();
    void rnfMeasurement();
    void rnfIncompleteTableKeepsNoVerdict();
    void rnfConfiguration_data();
    void rnfConfiguration();
    void rnfDemoAndSavedReport();
};

// Loading alone must send nothing; the preset and the segment table go out only once
// initialization() is called.
void tst_ReceiverNoiseFloorPage::rnfStart()
{
    PageBench bench;
    bench.open(item(kRnf, "s_2.0", rnfConfig()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.commands(), QStringList());
    bench.js("initialization()");
    bench.settle();
    // After the segment count of 2, each segment lists start, stop, points and IF bandwidth, so
    // the first one reads 10 MHz to 1 GHz, 51 points, 1000 Hz. The comparison is exact, so an
    // extra, missing or reordered command fails it.
    QCOMPARE(bench.commands(),
             (QStringList{"ABORt", "SYSTem:PRESet", "SENSe1:SWEep:TYPE SEGMent",
                          "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,10000000,1000000000,51,1000,1000000000,3000000000,101,100",
                          "SOURce1:POWer:LEVel:IMMediate:AMPLitude -5"}));
    QCOMPARE(bench.sim->transcript().flaggedCount(), 0);
    // The light table keeps the edges and bandwidths of the full one and lowers only the points,
    // 51 to 10 and 101 to 20. It is held ready in the config here but not yet sent.
    QCOMPARE(bench.js("ReceiverNoiseFloor.config.light").toString(),
             QStringLiteral("5,0,1,0,0,0,2,10000000,1000000000,10,1000,1000000000,3000000000,20,100"));
}

void tst_ReceiverNoiseFloorPage::rnfTraces_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("measurements"); // "id name" of range 0

    // An id starts with the range and ends with source then receiver, while the name puts the
    // receiver first: 0_0_1_2 is source 1 into receiver 2, hence S21.
    QTest::newRow("two ports") << "[1, 2]" << QStringList{"0_0_1_2 S21", "0_0_2_1 S12"};
    // A two-digit port puts a dot between the numbers, whichever side it is on, because S210 could
    // be read as 2 and 10 or as 21 and 0.
    QTest::newRow("ports 10 and 2") << "[10, 2]" << QStringList{"0_0_10_2 S2.10", "0_0_2_10 S10.2"};
    // Sources, and the receivers within each source, follow the order written in the group rather
    // than numeric order. Three ports give 3 * 2 = 6 pairs.
    QTest::newRow("three ports") << "[3, 1, 2]"
                                 << QStringList{"0_0_3_1 S13", "0_0_3_2 S23", "0_0_1_3 S31", "0_0_1_2 S21",
                                                "0_0_2_3 S32", "0_0_2_1 S12"};
}

// Every ordered pair of different ports of a group in every range, named receiver first.
void tst_ReceiverNoiseFloorPage::rnfTraces()
{
    QFETCH(QString, group);
    QFETCH(QStringList, measurements);
    SimOptions options;
    // Port 10 has to exist on the simulated analyzer, as a port beyond its count makes the
    // configuration fail with code -4.
    options.portCount = 12;
    PageBench bench(options);
    auto config = rnfConfig();
    config["source_ports"] = "[" + group + "]";
    bench.open(item(kRnf, "s_2.0", config));
    QCOMPARE(bench.errors(), QStringList());
    // The configuration has two ranges, so the same pairs come back again for range 1; the filter
    // keeps one set.
    QCOMPARE(bench.js("ReceiverNoiseFloor.measurements(ReceiverNoiseFloor.config, 0).filter(function (m) {"
                      " return m.range === 0; }).map(function (m) { return m.id + ' ' + m.name; })")
                 .toStringList(),
             measurements);
    // Up to 5 the results follow 1 + n(n - 1) / 2, so 4 gives 7 and 5 gives 11; 9 stays at 11.
    // Array.map also passes the index and the array, so split must not react to further arguments.
    QCOMPARE(bench.js("[1, 2, 3, 4, 5, 9].map(ReceiverNoiseFloor.split)").toStringList(),
             (QStringList{"1", "2", "4", "7", "11", "11"}));
}

// The format decides the unit of the marker statistics: MLOG values are already in decibels, MLIN
// values need 20 * log10 before they are normalised.
void tst_ReceiverNoiseFloorPage::rnfMeasurement_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("log magnitude") << "MLOG";
    QTest::newRow("linear magnitude") << "MLIN";
}

// Per source port: the full sweep with a trace per receiver, marker statistics per trace and
// range, normalised to 1 Hz; then the light sweep for the plots.
void tst_ReceiverNoiseFloorPage::rnfMeasurement()
{
    QFETCH(QString, format);
    PageBench bench;
    bench.open(item(kRnf, "s_2.0", rnfConfig(format)));
    bench.js("initialization()");
    bench.settle();
    // Drops the preset and segment commands of initialization(), so the counts and the first six
    // commands below belong to the button alone.
    bench.clearCommands();
    QVERIFY(bench.js("document.querySelector('button.measurement_button').onclick()").toBool());
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.sim->transcript().flaggedCount(), 0);
    QVERIFY(!bench.engine.shown);

    const QStringList sent = bench.commands();
    const QString full = "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,10000000,1000000000,51,1000,1000000000,3000000000,101,100";
    const QString light = "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,10000000,1000000000,10,1000,1000000000,3000000000,20,100";
    // The group has two source ports, and each needs one full and one light sweep, which makes two
    // of each table.
    QCOMPARE(sent.filter(full).size(), 2);
    QCOMPARE(sent.filter(light).size(), 2);
    // Source 1 comes first. With two ports it has a single receiver, so one trace, S21, is
    // defined.
    QCOMPARE(sent.mid(0, 6), (QStringList{full, "CALCulate1:PARameter:COUNt 1", "DISPlay:WINDow1:SPLit 1",
                                          "CALCulate1:PARameter1:DEFine S21", "CALCulate1:PARameter1:SELect",
                                          "INITiate:CONTinuous 1"}));
    // The statistics are confined to the span between markers 1 and 2, placed here on the edges of
    // the second range. Only presence is checked, not order.
    for (const QString& line : {"CALCulate1:SELected:FORMat " + format, QString("CALCulate1:SELected:MSTatistics:STATe 1"),
                                QString("CALCulate1:SELected:MSTatistics:DOMain:STATe 1"),
                                QString("CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 1"),
                                QString("CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP 2"),
                                QString("CALCulate1:SELected:MARKer1:X 1000000000"),
                                QString("CALCulate1:SELected:MARKer2:X 3000000000")})
        QVERIFY2(sent.contains(line), qPrintable(line));
    // Two sources, one receiver each, two ranges: 4 statistics queries. The trace data is read
    // once per source, giving 2.
    QCOMPARE(sent.filter("MSTatistics:DATA?").size(), 4);
    QCOMPARE(sent.filter("CALCulate1:TRACe1:DATA:FDATa?").size(), 2);

    // The values are the first numbers of the statistics, normalised; numpy does the sums.
    QStringList statistics;
    // Answers are walked in the order they were recorded, and that order ties each value to the
    // entry at the same index in ifbw and ids. The text before the first comma is the value.
    for (const auto& answer : bench.engine.answers) {
        if (answer.first.contains("MSTatistics:DATA?"))
            statistics << answer.second.section(',', 0, 0);
    }
    QCOMPARE(statistics.size(), 4);
    const QStringList ifbw{"1000", "100", "1000", "100"}; // source 1: ranges 0, 1; then source 2
    const QStringList ids{"0_0_1_2", "1_0_1_2", "0_0_2_1", "1_0_2_1"};
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    // The script takes the format as argument 1, the four statistics as 2 to 5 and the four
    // bandwidths as 6 to 9. Normalising subtracts 10 * log10(bandwidth): at 1000 Hz that is 30 dB,
    // so -80 becomes -110; at 100 Hz it is 20 dB.
    QStringList arguments{"-c", "import numpy as np, sys\n"
                                "f = sys.argv[1]; v = np.array([float(x) for x in sys.argv[2:6]]);"
                                " b = np.array([float(x) for x in sys.argv[6:10]])\n"
                                "level = v if f == 'MLOG' else 20 * np.log10(v)\n"
                                "print(' '.join(repr(x) for x in level - 10 * np.log10(b)))",
                          format};
    arguments << statistics << ifbw;
    QProcess numpy;
    numpy.start(python, arguments);
    QVERIFY(numpy.waitForFinished(30000));
    if (numpy.exitCode() != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-numpy is not installed");
    const QStringList expected = QString::fromUtf8(numpy.readAllStandardOutput()).simplified().split(' ');
    const QJsonObject stored = QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).object();
    QCOMPARE(stored.size(), 4);
    // The report holds the single values unrounded, which is why the tolerance can be this tight;
    // rounding applies to the maxima only.
    for (int k = 0; k < 4; ++k)
        QVERIFY2(std::abs(stored.value(ids.at(k)).toDouble() - expected.at(k).toDouble()) < 1e-9,
                 qPrintable(ids.at(k) + ": " + QString::number(stored.value(ids.at(k)).toDouble()) + ", numpy " +
                            expected.at(k)));

    // Every value exists: per range the maximum (one decimal) and its verdict, and the verdict.
    const double max0 = std::max(expected.at(0).toDouble(), expected.at(2).toDouble());
    // Indexes 1 and 3 are range 1 for source 1 and source 2; the worst receiver decides for the
    // whole range.
    const double max1 = std::max(expected.at(1).toDouble(), expected.at(3).toDouble());
    const QJsonArray maxima = QJsonDocument::fromJson(reportText(bench, "initialization/maxMeasuredValue").toUtf8()).array();
    QCOMPARE(maxima.size(), 2);
    QCOMPARE(maxima.at(0).toDouble(), std::round(max0 * 10) / 10);
    QCOMPARE(maxima.at(1).toDouble(), std::round(max1 * 10) / 10);
    // Judged on the unrounded maxima, with the limit itself passing. A maximum of -99.96 would be
    // stored as -100 and still fail the -100 limit.
    const bool pass = max0 <= -100 && max1 <= -110;
    QCOMPARE(reportText(bench, "initialization/allVerdict"),
             QStringLiteral("[%1,%2]").arg(max0 <= -100 ? "true" : "false", max1 <= -110 ? "true" : "false"));
    QCOMPARE(reportText(bench, "initialization/verdict"), QString(pass ? "true" : "false"));
    QCOMPARE(bench.js("header_verdict.textContent").toString(), QString(pass ? "pass" : "fail"));
    QCOMPARE(bench.js("document.querySelector('#table_result tr[data-key=\"rnf0\"]').cells[2].textContent").toString(),
             QString::number(max0, 'f', 1) + " dBm");

    // The plots: the light sweep's 30 frequencies, every second number of the trace.
    const QJsonObject plot =
        QJsonDocument::fromJson(reportText(bench, "initialization/plots/p0_1_2").toUtf8()).object();
    // 10 + 20 light points make 30 frequencies, and the data must have the same length to be drawn
    // against them.
    QCOMPARE(plot.value("freq").toArray().size(), 30);
    QCOMPARE(plot.value("data").toObject().value("0").toArray().size(), 30);
    QCOMPARE(bench.js("plot_0_2_1.seriesNames().length").toInt(), 1);
}

// The maxima and verdicts are kept only while every measurement of every range has a value.
void tst_ReceiverNoiseFloorPage::rnfIncompleteTableKeepsNoVerdict()
{
    SimOptions options;
    options.portCount = 3;
    PageBench bench(options);
    auto config = rnfConfig();
    // Each group gets its own button. One group yields 2 ordered pairs * 2 ranges = 4 values, so
    // the table is complete only at 8, after both buttons.
    config["source_ports"] = "[[1, 2], [1, 3]]";
    bench.open(item(kRnf, "s_2.0", config));
    bench.js("initialization()");
    QVERIFY(bench.js("document.querySelectorAll('button.measurement_button')[0].onclick()").toBool());
    QCOMPARE(QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).object().size(), 4);
    // After the first group every range still lacks the pairs of ports 1 and 3, so a maximum now
    // could hide a worse value to come.
    QCOMPARE(reportText(bench, "initialization/maxMeasuredValue"), QString());
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    QCOMPARE(bench.js("document.querySelector('#table_result tr[data-key=\"rnf0\"]').cells[2].textContent").toString(),
             QString());
    QVERIFY(bench.js("document.querySelectorAll('button.measurement_button')[1].onclick()").toBool());
    QCOMPARE(QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).object().size(), 8);
    QVERIFY(!reportText(bench, "initialization/maxMeasuredValue").isEmpty());
    QVERIFY(!reportText(bench, "initialization/verdict").isEmpty());

    // Clearing has to remove the stored results together with their plots, or the report would
    // show curves without values.
    bench.js("ClearTable()");
    QCOMPARE(reportText(bench, "initialization/result"), QString());
    QCOMPARE(bench.js("document.querySelectorAll('#plots .plot').length").toInt(), 0);
    QCOMPARE(bench.errors(), QStringList());
}

// Each row breaks one key of a working configuration. The code tells which part was refused: -8
// the format, -4 the ports, -3 the ranges, -2 the power.
void tst_ReceiverNoiseFloorPage::rnfConfiguration_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");

    QTest::newRow("a format with a command") << "trace_format" << "MLOG;*RST" << -8;
    QTest::newRow("a format the test cannot read") << "trace_format" << "SMITh" << -8;
    QTest::newRow("port beyond the analyzer") << "source_ports" << "[[1, 3]]" << -4;
    QTest::newRow("a group of one port") << "source_ports" << "[[1]]" << -4;
    // A range holds start and stop in MHz, points, IF bandwidth and limit; this one ends after the
    // points.
    QTest::newRow("a range without its IF bandwidth") << "under_range" << "[[10, 1000, 51]]" << -3;
    // A semicolon separates commands in SCPI, so the text would carry an ABORt into the segment
    // command if it were accepted as a number of points.
    QTest::newRow("points as text") << "under_range" << "[[10, 1000, \"51;ABORt\", 1000, -100]]" << -3;
    QTest::newRow("no power") << "power" << "" << -2;
}

void tst_ReceiverNoiseFloorPage::rnfConfiguration()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);
    PageBench bench;
    auto config = rnfConfig();
    config[key] = value;
    bench.open(item(kRnf, "s_2.0", config));
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    // A refused configuration must also block what follows: calling initialization() anyway sends
    // nothing and creates no measurement button.
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.js("document.querySelectorAll('button.measurement_button').length").toInt(), 0);
}

// Version 1 runs the same flow; in demo mode nothing is sent; the saved report reopens with
// its values and plots and no traffic.
void tst_ReceiverNoiseFloorPage::rnfDemoAndSavedReport()
{
    // Declared outside the block so that the report outlives the bench that produced it.
    QDomDocument saved;
    {
        PageBench bench;
        // Demo mode has to be set before the page is opened, because the template then resolves to
        // script_demo.js.
        bench.settings->setDemo(true);
        bench.open(item(kRnf, "s_1.0", rnfConfig()));
        QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_1.0/script_demo.js"));
        bench.js("initialization()");
        QVERIFY(bench.js("document.querySelector('button.measurement_button').onclick()").toBool());
        QCOMPARE(bench.engine.commandsSent, 0);
        QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("true"));
        QCOMPARE(bench.errors(), QStringList());
        // A QDomDocument copy shares its nodes with the original, so a deep clone is taken to
        // detach the saved report from the bench.
        saved = bench.report.document()->cloneNode(true).toDocument();
    }
    PageBench bench;
    // Drops the simulated analyzer before loading, so the saved values and plots must come from
    // the report alone.
    bench.sim.reset();
    bench.report.setDocument(saved);
    bench.load(READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("header_verdict.textContent").toString(), QStringLiteral("pass"));
    // One plot per source port, as in the measurement that was saved.
    QCOMPARE(bench.js("document.querySelectorAll('#plots .plot').length").toInt(), 2);
    QCOMPARE(bench.engine.commandsSent, 0);
    printViewsReportReady(bench);
    loadInRussian(bench);
    QCOMPARE(bench.js("document.querySelector('button.measurement_button').textContent").toString(),
             QStringLiteral("Измерение. Порты 1, 2"));
}

QTEST_MAIN(tst_ReceiverNoiseFloorPage)
#include "tst_ReceiverNoiseFloorPage.moc"
