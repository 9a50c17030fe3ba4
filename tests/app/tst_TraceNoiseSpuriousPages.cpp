// The Trace Noise Magnitude and Non-Harmonic Spurious pages of the template bundle, live against
// the simulated analyzer: the traces and markers they work with, the commands they send, the
// verdicts they work out and keep in the report, and the block each gives the main table.
#include "FindPython.h"
#include "OutsideTool.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <cmath>

namespace {

// A test item of `family` with the configuration `config` (tag -> JSON text).
QString item(const QString& family, const QMap<QString, QString>& config)
{
    // QMap hands out its keys in sorted order, so the tags come out alphabetically and the text
    // doesn't depend on the order a test lists them in. Each value is JSON with quotes in it and
    // has to be escaped before it can stand in XML.
    QString text;
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        text += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
    // Both places are filled by one arg() call, so a percent sign and digit inside the
    // configuration text can't be taken for a place marker. Two chained calls would replace it.
    return QStringLiteral("<item name_template='%1' version_template='1.0' idd='T'><config>%2</config></item>")
        .arg(family, text);
}

// Each range is start in MHz, stop in MHz, points, IF bandwidth in Hz and the limit; kFull shows
// the first four after conversion. The defaults give two ranges and, with sources 1 and 2 on two
// ports, four traces.
QString traceNoise(const QMap<QString, QString>& changes = {})
{
    QMap<QString, QString> config{{"under_range", "[[1, 100, 21, 1000, 0.05], [100, 300, 30, 300, 0.05]]"},
                                  {"source_ports", "[1, 2]"},
                                  {"power", "-10"},
                                  {"count_ports", "2"}};
    // insert() replaces the value of a key that is already there, so a test names only what
    // differs from the defaults. An empty value leaves the tag in place with nothing in it.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        config.insert(it.key(), it.value());
    return item("Trace Noise Magnitude", config);
}

// The ranges are those of traceNoise(), but the limits are negative levels. Source port 3 is named
// here, so tests that work with the ports open this item on an analyzer with four of them.
QString spurious(const QMap<QString, QString>& changes = {})
{
    QMap<QString, QString> config{{"under_range", "[[1, 100, 21, 1000, -40], [100, 300, 30, 300, -30]]"},
                                  {"source_ports", "[1, 3]"},
                                  {"power", "5"}};
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        config.insert(it.key(), it.value());
    return item("Non-Harmonic Spurious", config);
}

// The commands expected for the default ranges. The seventh number is the count of ranges, then
// come start and stop in Hz, points and IF bandwidth for each: [1, 100, 21, 1000] becomes
// 1000000,100000000,21,1000.
const QString kFull = "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,1000000,100000000,21,1000,100000000,300000000,30,300";
// The same table with a tenth of the points, 21 to 2 and 30 to 3, so a sweep over it has 5 points
// instead of 51.
const QString kLight = "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,1000000,100000000,2,1000,100000000,300000000,3,300";

// The part of the log that begins with the first command starting with `first`. Without such a
// command the list is empty, and a comparison made on it fails instead of reading past the end.
QStringList from(const QStringList& all, const QString& first)
{
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).startsWith(first))
            return all.mid(i);
    }
    return QStringList();
}

} // namespace

// Each test builds its own PageBench, so pages, report and command log aren't shared between
// tests. What does outlast a test is the resource language, which the Russian tests put back
// themselves.
class tst_TraceNoiseSpuriousPages : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    // Clicks the measurement button of trace `name` in the first range; a page that would wait
    // for ever is cancelled.
    static void measure(PageBench& bench, const QString& name)
    {
        // The timer lives on the stack, so it covers the click as well as the settling after it
        // and is gone when the helper returns. It can fire only because the page's waiting keeps
        // an event loop running.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &bench.engine, &PageEngine::reject);
        watchdog.start(20000);
        // Every range repeats the buttons of all traces, so the filter finds one per range and [0]
        // takes the first in document order. The text must match entirely: S1 wouldn't find S11,
        // and a name without a button makes the script throw.
        bench.js(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('.trace_button'),"
                                " function (b) { return b.textContent === '%1'; })[0].onclick()")
                     .arg(name));
        bench.settle();
    }

    // Runs the page's start and waits until the analyzer has every command it sent.
    static void initialize(PageBench& bench)
    {
        // The query goes out after the page's own commands and waits for its answer, so the log is
        // complete when it returns. It is logged too, which is why the set-up list expected below
        // ends with *OPC?.
        bench.js("initialization()");
        bench.js("ENGINE.sendAndRead('*OPC?\\n')");
    }

    static void start(PageBench& bench)
    {
        // Clearing comes after the synchronising query. Cleared earlier, the log could still
        // receive late set-up commands and mix them with those of the measurement.
        initialize(bench);
        bench.clearCommands();
    }

    static QVariant saved(PageBench& bench, const QString& path)
    {
        // Works only for paths that hold JSON. The verdict is plain text and a path not yet
        // written is empty; JSON.parse throws on both, so the tests read those through
        // REPORT.GetData directly.
        return bench.js(QStringLiteral("JSON.parse(REPORT.GetData('initialization/%1'))").arg(path));
    }

private slots:
    // Qt Test calls the slot ending in _data first and then runs the test of the same name once
    // for each row it added.
    void traceNames_data();
    void traceNames();
    void segmentsAndMarkerSets_data();
    void segmentsAndMarkerSets();
    void traceNoiseSetUp_data();
    void traceNoiseSetUp();
    void traceNoiseMeasurement();
    void eightRangesUseTwoMarkerSets();
    void failedSweepKeepsResults();
    void verdictsAndReportPaths();
    void savedPlotsAreRead();
    void statisticsAgreeWithNumpy();
    void spuriousSelectsPorts();
    void spuriousVerdicts_data();
    void spuriousVerdicts();
    void spuriousClearTable();
    void spuriousInstructionAsksForTheJudgedLevel_data();
    void spuriousInstructionAsksForTheJudgedLevel();
    void mainTableBlocks_data();
    void mainTableBlocks();
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void demoAndRussian();
};

// Reflections come first, then transmissions. The order of the names matters beyond the buttons,
// since the rows of the result matrix in the report follow it.
void tst_TraceNoiseSpuriousPages::traceNames_data()
{
    QTest::addColumn<QString>("sources");
    QTest::addColumn<int>("ports");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two ports, reflection by ascending source")
        << "[2, 1]" << 2 << QStringList{"S11", "S22", "S12", "S21"};
    // With three ports the single source is measured to both other ports, whereas a single source
    // on four ports gets just one partner.
    QTest::newRow("three ports, one source") << "[1]" << 3 << QStringList{"S11", "S21", "S31"};
    // Four ports are taken as the pairs 1-2 and 3-4, so no transmission between the pairs, such as
    // S31, is expected.
    QTest::newRow("four ports, pairs") << "[1, 2, 3, 4]" << 4
                                       << QStringList{"S11", "S22", "S33", "S44", "S12", "S21", "S34", "S43"};
    // Sources 1 and 2 form a pair. Source 3 has no partner left among the sources and is measured
    // against port 2, which adds S32 and S23.
    QTest::newRow("four ports, a source left over") << "[1, 2, 3]" << 4
                                                    << QStringList{"S11", "S22", "S33", "S12", "S21", "S32", "S23"};
    QTest::newRow("four ports, a single source") << "[3]" << 4 << QStringList{"S33", "S13"};
    QTest::newRow("four ports, a single first source") << "[1]" << 4 << QStringList{"S11", "S21"};
    // The sources are sorted as numbers; as text, 10 would come before 2. A dot separates the port
    // numbers as soon as one of them has two digits, so S2.10 has it and S22 doesn't.
    QTest::newRow("twelve ports, dotted names") << "[10, 2]" << 12
                                                << QStringList{"S22", "S10.10", "S10.2", "S2.10"};
}

void tst_TraceNoiseSpuriousPages::traceNames()
{
    QFETCH(QString, sources);
    QFETCH(int, ports);
    QFETCH(QStringList, names);
    SimOptions options;
    // The simulated analyzer gets the same port count as the configuration, so that the two agree
    // in every row.
    options.portCount = ports;
    PageBench bench(options);
    bench.open(traceNoise({{"source_ports", sources}, {"count_ports", QString::number(ports)}}));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("TraceNoise.traces.map(function (t) { return t.name; })").toStringList(), names);
    // A button per trace in every range.
    QCOMPARE(bench.js("document.querySelectorAll('.trace_button').length").toInt(), 2 * names.size());
}

// A set is written as [first range, number of ranges]. A range needs two markers, start and stop,
// so a full set of seven takes 14 markers and the eighth range opens a new set.
void tst_TraceNoiseSpuriousPages::segmentsAndMarkerSets_data()
{
    QTest::addColumn<int>("ranges");
    QTest::addColumn<QString>("sets");
    QTest::newRow("one range") << 1 << "[[0,1]]";
    QTest::newRow("seven ranges: one set") << 7 << "[[0,7]]";
    QTest::newRow("eight ranges: sets of seven and one") << 8 << "[[0,7],[7,1]]";
    QTest::newRow("fourteen ranges") << 14 << "[[0,7],[7,7]]";
}

void tst_TraceNoiseSpuriousPages::segmentsAndMarkerSets()
{
    QFETCH(int, ranges);
    QFETCH(QString, sets);
    PageBench bench;
    bench.open(traceNoise());
    // markerSets() takes the number of ranges as its argument, so the page can stay open with its
    // two default ranges. Both sides are compared as JSON text, which spares unpacking nested
    // lists.
    QCOMPARE(bench.js(QStringLiteral("JSON.stringify(TraceNoise.markerSets(%1))").arg(ranges)).toString(), sets);
    // Full and light lists; the light one has a tenth of the points, at least one.
    QCOMPARE(bench.js("RangeTest.segments([[1, 100, 201, 1000, 0], [100, 300.5, 5, 300, 0]], 1)").toString(),
             QStringLiteral("5,0,1,0,0,0,2,1000000,100000000,201,1000,100000000,300500000,5,300"));
    // Divisor 10 turns 201 points into 20, rounded down, and 5 points into 1, since 0 points would
    // be no segment. Frequencies and bandwidths stay as they are, and 300.5 MHz still becomes
    // 300500000 Hz.
    QCOMPARE(bench.js("RangeTest.segments([[1, 100, 201, 1000, 0], [100, 300.5, 5, 300, 0]], 10)").toString(),
             QStringLiteral("5,0,1,0,0,0,2,1000000,100000000,20,1000,100000000,300500000,1,300"));
}

// The trace to be judged is a sweep divided by a stored one, so it lies near 0 in MLOG and near 1
// in MLIN. The reference level follows the format for that reason.
void tst_TraceNoiseSpuriousPages::traceNoiseSetUp_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("scale");
    QTest::newRow("MLOG") << "MLOG"
                          << QStringList{"DISPlay:WINDow:TRACe1:Y:SCALe:PDIVision 10",
                                         "DISPlay:WINDow:TRACe1:Y:SCALe:RLEVel 0"};
    QTest::newRow("MLIN") << "MLIN"
                          << QStringList{"DISPlay:WINDow:TRACe1:Y:SCALe:PDIVision 500e-6",
                                         "DISPlay:WINDow:TRACe1:Y:SCALe:RLEVel 1"};
}

void tst_TraceNoiseSpuriousPages::traceNoiseSetUp()
{
    QFETCH(QString, format);
    QFETCH(QStringList, scale);
    PageBench bench;
    // The configuration values are JSON, so the format needs its own quotes; bare MLOG wouldn't
    // parse.
    bench.open(traceNoise({{"trace_format", '"' + format + '"'}}));
    QCOMPARE(bench.errors(), QStringList());
    // Opening the page must leave the analyzer alone. The commands start with initialization().
    QCOMPARE(bench.commands(), QStringList());
    initialize(bench);
    // The order is part of the check. The preset comes before every setting because it would wipe
    // those made earlier, and the trace is defined before its markers and format.
    QStringList expected{"ABORt",
                         "SYSTem:PRESet",
                         "SENSe1:SWEep:TYPE SEGMent",
                         kFull,
                         "SOURce1:POWer:LEVel:IMMediate:AMPLitude -10",
                         "CALCulate1:PARameter:COUNt 1",
                         "DISPlay:WINDow:SPLit 1",
                         "CALCulate1:PARameter1:DEFine S11",
                         "CALCulate1:SELected:MARKer:COUNt 4",
                         "CALCulate1:SELected:MARKer1:X 1000000",
                         "CALCulate1:SELected:MARKer2:X 100000000",
                         "CALCulate1:SELected:MARKer3:X 100000000",
                         "CALCulate1:SELected:MARKer4:X 300000000",
                         "CALCulate1:SELected:FORMat " + format};
    // At set-up the statistics span markers 1 to 4, from the start of the first range to the stop
    // of the last. The measurement narrows them to one range at a time.
    expected << scale
             << QStringList{"DISPlay:WINDow:TRACe1:Y:SCALe:RPOSition 5", "CALCulate1:SELected:MSTatistics:STATe 1",
                            "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt 1",
                            "CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP 4",
                            "CALCulate1:SELected:MSTatistics:DOMain:STATe 1", "*OPC?"};
    // The whole log is compared, so an additional command fails the test just as a missing one
    // does.
    QCOMPARE(bench.commands(), expected);
}

// S21 on a two-port analyzer with sources 1 and 2 is measured with S12; each trace sweeps three
// times, reads the statistics per range and then the plot on the light table.
void tst_TraceNoiseSpuriousPages::traceNoiseMeasurement()
{
    PageBench bench;
    bench.open(traceNoise());
    start(bench);
    measure(bench, "S21");
    QCOMPARE(bench.errors(), QStringList());
    // One click measures two traces, S21 and then S12, and each shows its own message. After the
    // run the message must be closed again.
    QCOMPARE(bench.engine.messages,
             (QStringList{"Information|Measurements are executing.|4194304",
                          "Information|Measurements are executing.|4194304"}));
    QVERIFY(!bench.engine.shown);

    // One sweep: the trigger is set to the bus, fired once, and *OPC? holds the page until the
    // sweep has ended. Reading without that wait could return the previous sweep.
    const QStringList sweep{"TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?"};
    // Division is switched off before the sweep that goes to memory; otherwise a ratio would be
    // stored. The third sweep is then divided by the second, which cancels what both share and
    // leaves the noise.
    QStringList one{kFull, "CALCulate1:PARameter1:DEFine S21"};
    one << sweep << "CALCulate1:SELected:MATH:FUNCtion NORMal" << sweep << "CALCulate:SELected:MATH:MEMorize"
        << sweep << "CALCulate1:SELected:MATH:FUNCtion DIVide" << "DISPlay:WINDow:TRACe1:MEMory:STATe 0"
        << "CALCulate1:SELected:MARKer:COUNt 4" << "CALCulate1:SELected:MARKer1:X 1000000"
        << "CALCulate1:SELected:MARKer2:X 100000000" << "CALCulate1:SELected:MARKer3:X 100000000"
        << "CALCulate1:SELected:MARKer4:X 300000000";
    // Range k, counted from 1, lies between markers 2k-1 and 2k: the first range uses 1 and 2, the
    // second 3 and 4. The limits are moved before each query, so every answer covers one range.
    for (int k = 1; k <= 2; ++k)
        one << "CALCulate1:SELected:MSTatistics:STATe 1"
            << QStringLiteral("CALCulate1:SELected:MSTatistics:DOMain:MARKer:STARt %1").arg(2 * k - 1)
            << QStringLiteral("CALCulate1:SELected:MSTatistics:DOMain:MARKer:STOP %1").arg(2 * k)
            << "CALCulate1:SELected:MSTatistics:DOMain:STATe 1" << "CALCulate1:SELected:MSTatistics:DATA?";
    // The light table has 5 points where the full one had 51, so the stored sweep no longer
    // matches and is taken again before dividing. The statistics are already read by then and
    // still come from the full table.
    one << kLight << "CALCulate1:SELected:MATH:FUNCtion NORMal" << sweep << "CALCulate:SELected:MATH:MEMorize"
        << sweep << "CALCulate1:SELected:MATH:FUNCtion DIVide" << "DISPlay:WINDow:TRACe1:MEMory:STATe 0" << sweep
        << "CALCulate1:SELected:DATA:FDATa?" << "SENSe1:FREQuency:DATA?";
    // The second trace repeats the first one's commands and differs only in the line that defines
    // the parameter, so the S12 half is made from the S21 half by replacing that line.
    QStringList twice = one;
    for (const QString& line : one)
        twice << QString(line).replace("DEFine S21", "DEFine S12");
    QCOMPARE(bench.commands(), twice);

    // The second number of the statistics, five decimals, in the report by trace and range.
    const QVariantList matrix = saved(bench, "result").toList();
    // The rows follow the trace names S11, S22, S12, S21 and the columns follow the ranges. Row 0
    // is S11, which wasn't measured and stays null; row 2 is S12.
    QCOMPARE(matrix.size(), 4);
    QVERIFY(matrix.value(0).toList().value(0).isNull());
    QVERIFY(matrix.value(2).toList().value(1).toDouble() > 0);
    QCOMPARE(bench.js("document.getElementById('value_2_1').textContent").toString(),
             QString::number(matrix.value(2).toList().value(1).toDouble(), 'f', 5));
    // The plot: every second number of the light sweep, frequencies in MHz.
    const QVariantMap plot = saved(bench, "plots/s12").toMap();
    // The light table gives 2 points in the first range and 3 in the second, so both the
    // frequencies and each series hold 5 numbers.
    QCOMPARE(plot.value("freq").toList().size(), 5);
    QCOMPARE(plot.value("freq").toList().at(0).toDouble(), 1.0);
    // QVariantMap sorts its keys, so this list is alphabetical whatever was measured first. The
    // order of measurement, S21 before S12, shows in the plot's own series names.
    QCOMPARE(plot.value("series").toMap().keys(), (QStringList{"S12", "S21"}));
    QCOMPARE(plot.value("series").toMap().value("S21").toList().size(), 5);
    QCOMPARE(bench.js("plot_transmission.seriesNames()").toStringList(), (QStringList{"S21", "S12"}));
    // The plots are for information, in their own block.
    QCOMPARE(bench.js("document.querySelector('#plots_block .spoiler').textContent").toString(),
             QStringLiteral("Results (for information)"));
}

// Checks that a second marker set is placed during the measurement, and that results of both sets
// end up in one row of the report.
void tst_TraceNoiseSpuriousPages::eightRangesUseTwoMarkerSets()
{
    QString ranges = "[";
    // Range r runs from 100r+1 to 100r+100 MHz: 1 to 100 for the first, 701 to 800 for the eighth.
    // The comma is left out before the first one.
    for (int r = 0; r < 8; ++r)
        ranges += QStringLiteral("%1[%2, %3, 11, 1000, 1]").arg(r ? ", " : "").arg(100 * r + 1).arg(100 * r + 100);
    ranges += "]";
    PageBench bench;
    bench.open(traceNoise({{"under_range", ranges}}));
    initialize(bench);
    // The start of the page places only the first set. Marker 14 is the stop of the seventh range,
    // 700 MHz, and the eighth range's start at 701 MHz gets no marker 15.
    QVERIFY(bench.commands().contains("CALCulate1:SELected:MARKer:COUNt 14"));
    QVERIFY(bench.commands().contains("CALCulate1:SELected:MARKer14:X 700000000"));
    QVERIFY(!bench.commands().contains("CALCulate1:SELected:MARKer15:X 701000000"));
    bench.clearCommands();
    measure(bench, "S11");
    const QStringList sent = bench.commands();
    // The first set is placed again although the page's start already did so, because after a
    // measurement the markers stand on the last set.
    QCOMPARE(sent.filter("MARKer:COUNt"),
             (QStringList{"CALCulate1:SELected:MARKer:COUNt 14", "CALCulate1:SELected:MARKer:COUNt 2"}));
    // The second set numbers its markers from 1 again, so the eighth range uses markers 1 and 2
    // and not 15 and 16.
    QCOMPARE(from(sent, "CALCulate1:SELected:MARKer:COUNt 2").mid(0, 3),
             (QStringList{"CALCulate1:SELected:MARKer:COUNt 2", "CALCulate1:SELected:MARKer1:X 701000000",
                          "CALCulate1:SELected:MARKer2:X 800000000"}));
    // One query for each range, over both sets, and one row of eight values for S11.
    QCOMPARE(sent.filter("MSTatistics:DATA?").size(), 8);
    QCOMPARE(saved(bench, "result").toList().at(0).toList().size(), 8);
}

// The fault is switched on after one good measurement, so that there are results which the second
// run could spoil.
void tst_TraceNoiseSpuriousPages::failedSweepKeepsResults()
{
    PageBench bench;
    bench.open(traceNoise());
    bench.js("initialization()");
    measure(bench, "S11");
    const QVariant before = saved(bench, "result");
    // Without this check the comparison further down would also hold for two empty results.
    QVERIFY(!before.toList().value(0).toList().value(0).isNull());
    bench.control("SIM:FAULt:OPCZero 1");
    bench.clearCommands();
    measure(bench, "S11");
    // The run has to stop before the statistics, since after a failed sweep they would describe
    // old data. The stored values stay the same and the message is closed.
    QCOMPARE(bench.commands().filter("MSTatistics").size(), 0);
    QCOMPARE(saved(bench, "result"), before);
    QVERIFY(!bench.engine.shown);
    QCOMPARE(bench.js("qt_JSCanceled").toBool(), false);
}

// Per value and per range, and the four paths only once every value exists. With one range
// there is one value per trace and one maximum. MLIN values are converted to dB.
void tst_TraceNoiseSpuriousPages::verdictsAndReportPaths()
{
    // One range and four traces make four values. S11 and S22 are measured singly, and the click
    // on S21 brings S12 with it, which completes the table.
    PageBench bench;
    bench.open(traceNoise({{"under_range", "[[1, 100, 21, 1000, -20]]"}, {"trace_format", "\"MLIN\""}}));
    bench.js("initialization()");
    for (const char* trace : {"S11", "S22"})
        measure(bench, trace);
    QCOMPARE(saved(bench, "result").toList().at(0).toList().size(), 1);
    // A standard deviation on a linear scale can't be negative, so a value below -20 shows that it
    // was converted to dB before being stored.
    QVERIFY(saved(bench, "result").toList().value(0).toList().value(0).toDouble() < -20);
    // Two of the four values are still missing, so neither the verdict nor the maxima are in the
    // report, while the cell already measured shows its own PASS.
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), QString());
    QVERIFY(bench.js("REPORT.GetData('initialization/measured_value')").toString().isEmpty());
    QCOMPARE(bench.js("document.getElementById('result_0_0').textContent").toString(), QStringLiteral("PASS"));

    // The transmissions through a thru, as the operator connects the ports with a cable.
    bench.control("SIM:DUT:PAIR 1,2,THRU");
    measure(bench, "S21");
    const QVariantList values = saved(bench, "result").toList();
    // Starts far below any level in dB, so the first value replaces it. The loop works out the
    // maximum independently of the page.
    double max = -1e9;
    for (const QVariant& row : values)
        max = std::max(max, row.toList().at(0).toDouble());
    QCOMPARE(saved(bench, "measured_value").toList(), QVariantList{max});
    // The expected entry is computed from the measured maximum, whereas the next check demands a
    // pass outright.
    QCOMPARE(saved(bench, "allVerdict").toList(), QVariantList{max <= -20});
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), QStringLiteral("pass"));
    QCOMPARE(bench.js("document.getElementById('max_0').textContent").toString(), QString::number(max, 'f', 5));

    // A reading equal to the specification passes.
    bench.js(QStringLiteral("TraceNoise.values[0][0] = %1; TraceNoise.show(true)").arg(max, 0, 'g', 17));
    // The first value has just been set to the largest of the four, so it alone decides the
    // verdict. The limit is copied from it inside the page, which makes the two exactly equal with
    // no rounding through text.
    bench.js("TraceNoise.config.ranges[0][4] = TraceNoise.values[0][0]; TraceNoise.show(true)");
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), QStringLiteral("pass"));
    // A limit lower by 1e-9 is enough to fail, which shows that the comparison uses the full value
    // and not the five decimals on display.
    bench.js("TraceNoise.config.ranges[0][4] = TraceNoise.values[0][0] - 1e-9; TraceNoise.show(true)");
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), QStringLiteral("fail"));
    QCOMPARE(bench.js("document.getElementById('result_0_0').textContent").toString(), QStringLiteral("FAIL"));
}

// Fills the report by hand and builds the page again in reading mode, as when a finished report is
// opened.
void tst_TraceNoiseSpuriousPages::savedPlotsAreRead()
{
    PageBench bench;
    bench.open(traceNoise());
    bench.js("REPORT.SetData('initialization/plots/S12', JSON.stringify({freq: [1, 2], series: {S21: [0.1, 0.2]}}))");
    bench.js("REPORT.SetData('initialization/result', '[[0.01, 0.02], [\"x\"], null]')");
    bench.load(READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("plot_transmission.seriesNames()").toStringList(), QStringList{"S21"});
    // The stored matrix is brought to four traces by two ranges. The first row is kept, the text
    // in the second becomes null, and the null third row and absent fourth are filled with nulls.
    QCOMPARE(bench.js("JSON.stringify(TraceNoise.values)").toString(), QStringLiteral("[[0.01,0.02],[null,null],[null,null],[null,null]]"));
    QCOMPARE(bench.js("document.getElementById('value_0_1').textContent").toString(), QStringLiteral("0.02000"));
    // In reading mode nothing can be measured, so there are no trace buttons.
    QCOMPARE(bench.js("document.querySelectorAll('.trace_button').length").toInt(), 0);
}

// The page's value is the standard deviation of the simulated sweep ratio over the range, as
// numpy computes it from the analyzer's formatted data.
void tst_TraceNoiseSpuriousPages::statisticsAgreeWithNumpy()
{
    const QString python = findPython();
    // Python and numpy are outside tools that a machine may lack, and then there is nothing to
    // compare with.
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no python3 with numpy");
    PageBench bench;
    // With a single range the markers enclose the whole sweep, so the analyzer's statistics and
    // numpy work on the same 51 points.
    bench.open(traceNoise({{"under_range", "[[1, 100, 51, 1000, 1]]"}}));
    bench.js("initialization()");
    measure(bench, "S11");
    // Kept for the size check at the end. It comes from the page's own sweeps, whose noise differs
    // from the sweeps made below, so it can agree only roughly.
    const double value = saved(bench, "result").toList().value(0).toList().value(0).toDouble();
    // The same statistics over the ratio the analyzer shows now, on the full table.
    for (const QByteArray& line : {QByteArray("SENS1:SEGM:DATA 5,0,1,0,0,0,1,1000000,100000000,51,1000"),
                                   QByteArray("TRIG:SING"), QByteArray("CALC1:SEL:MATH:MEM"), QByteArray("TRIG:SING")})
        bench.control(line);
    // The page leaves the analyzer on the light table with division on. The commands above restore
    // the 51 points, store one sweep and divide another by it. The data and the statistics are
    // then read with no sweep between them, so they describe the same trace.
    const QString data = QString::fromUtf8(bench.sim->instrument().execute("CALC1:SEL:DATA:FDAT?").replies.value(0).text);
    const QString statistics =
        QString::fromUtf8(bench.sim->instrument().execute("CALC1:SEL:MST:DATA?").replies.value(0).text);
    QProcess numpy;
    // The formatted data holds two numbers for each point and [0::2] keeps the first. np.std
    // divides by N by default, so that is the definition the analyzer's figure is held to.
    numpy.start(python, {"-c", "import numpy as np, sys\n"
                               "v = np.array([float(x) for x in sys.argv[1].split(',')])[0::2]\n"
                               "print(repr(float(np.std(v))))\n",
                         data});
    QVERIFY(numpy.waitForFinished(60000));
    const double expected = QString::fromUtf8(numpy.readAllStandardOutput()).trimmed().toDouble();
    // An output that isn't a number converts to 0, so this also catches a script that failed.
    QVERIFY(expected > 0);
    // The second number of the statistics is the standard deviation. The tolerance is 1e-9, and it
    // would grow in proportion only for deviations above 1.
    QVERIFY2(qAbs(statistics.split(',').value(1).toDouble() - expected) <= 1e-9 * std::max(1.0, expected),
             qPrintable(statistics + " " + QString::number(expected)));
    // The page's value from its own sweeps is of the same size.
    QVERIFY2(value > expected / 3 && value < expected * 3, qPrintable(QString::number(value)));
}

// A port can be selected by its button or by entering one of its fields, and the sweep button
// starts the selected port again. All three have to send the same commands.
void tst_TraceNoiseSpuriousPages::spuriousSelectsPorts()
{
    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    bench.open(spurious());
    QCOMPARE(bench.errors(), QStringList());
    bench.js("initialization()");
    bench.js("ENGINE.sendAndRead('*OPC?\\n')");
    // Only the first six commands are compared; what follows them belongs to selecting the first
    // port.
    QCOMPARE(bench.commands().mid(0, 6),
             (QStringList{"ABORt", "SYSTem:PRESet", "SENSe1:SWEep:TYPE SEGMent",
                          "SOURce1:POWer:LEVel:IMMediate:AMPLitude 5", "CALCulate1:PARameter1:DEFine S11",
                          "SENSe1:SEGMent:DATA 5,0,1,0,0,0,2,1000000,100000000,21,1000,100000000,300000000,30,300"}));
    // After the start the cursor stands in the first field and port 1 is selected, which marks its
    // row in both ranges.
    QCOMPARE(bench.js("document.activeElement.id").toString(), QStringLiteral("value_0_0"));
    QCOMPARE(bench.js("document.querySelectorAll('tr.selected').length").toInt(), 2);

    // Selecting a port defines its reflection parameter, here S33 for port 3, and ends with the
    // internal trigger so that the analyzer keeps sweeping while the operator looks for spurs.
    const QStringList select3{"ABORt", "CALCulate1:PARameter1:DEFine S33", "INIT:CONT ON", "TRIG:SOUR BUS",
                              "TRIG:SING ON", "TRIG:SOUR INT"};
    const QString sync = "ENGINE.sendAndRead('*OPC?\\n')";
    const QStringList synced = QStringList(select3) << "*OPC?";
    bench.clearCommands();
    // Buttons, row classes and field ids count the entries of source_ports from 0. Index 1 is
    // therefore port 3, and port_1 in the next check doesn't mean port 1.
    bench.js("document.querySelectorAll('.port_button')[1].onclick()");
    bench.js(sync);
    QCOMPARE(bench.commands(), synced);
    QCOMPARE(bench.js("document.querySelectorAll('tr.port_1.selected').length").toInt(), 2);
    bench.clearCommands();
    // Range 1, port index 1, so the same port 3. The handler is called directly because the test
    // has no operator to move the focus.
    bench.js("document.getElementById('value_1_1').onfocus()");
    bench.js(sync);
    QCOMPARE(bench.commands(), synced);
    bench.clearCommands();
    // No port is passed here; S33 is expected because port 3 is still the selected one.
    bench.js("document.getElementById('start_sweep').onclick()");
    bench.js(sync);
    QCOMPARE(bench.commands(), synced);
}

// The limits are -40 in the first range and -30 in the second. The highest level among the ports
// is the maximum of a range, so of -50 and -45.5 it is -45.5.
void tst_TraceNoiseSpuriousPages::spuriousVerdicts_data()
{
    QTest::addColumn<QStringList>("entered"); // range 0 port 1, range 0 port 3, range 1 port 1, range 1 port 3
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("maxima");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("all below") << QStringList{"-50", "-45.5", "-35", "-60"} << "[\"pass\",\"pass\"]"
                               << "[-45.5,-35]" << "pass";
    QTest::newRow("equal to the specification passes")
        << QStringList{"-40", "-45", "-30", "-60"} << "[\"pass\",\"pass\"]" << "[-40,-30]" << "pass";
    // -39.99 is above -40 by a hundredth, so the first range fails, and one failed range fails the
    // whole test.
    QTest::newRow("one above") << QStringList{"-50", "-39.99", "-35", "-60"} << "[\"fail\",\"pass\"]"
                               << "[-39.99,-35]" << "fail";
    // A missing level leaves its range without a result although the other port has one. The
    // maxima stay empty for all ranges and there is no overall verdict, while the complete second
    // range is still judged.
    QTest::newRow("one missing") << QStringList{"-50", "", "-35", "-60"} << "[\"\",\"pass\"]" << "[]" << "";
    // Text that isn't a number counts like an empty field, so it can neither pass nor fail.
    QTest::newRow("text is no value") << QStringList{"-50", "-45", "-35", "abc"} << "[\"pass\",\"\"]" << "[]" << "";
}

void tst_TraceNoiseSpuriousPages::spuriousVerdicts()
{
    QFETCH(QStringList, entered);
    QFETCH(QString, results);
    QFETCH(QString, maxima);
    QFETCH(QString, verdict);
    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    bench.open(spurious());
    // The ids are value_<range>_<port index>, in the same order as the column of entered texts.
    const QStringList ids{"value_0_0", "value_0_1", "value_1_0", "value_1_1"};
    // Setting a field's value from a script fires no change event, so the handler is called by
    // hand.
    for (int i = 0; i < ids.size(); ++i)
        bench.js(QStringLiteral("var f = document.getElementById('%1'); f.value = '%2'; f.onchange();")
                     .arg(ids.at(i), entered.at(i)));
    // The field rewrites what was entered with two decimals, -45.5 as -45.50, and an empty field
    // stays empty and doesn't turn into 0.00.
    QCOMPARE(bench.js("document.getElementById('value_0_1').value").toString(),
             entered.at(1).isEmpty() ? QString() : QString::number(entered.at(1).toDouble(), 'f', 2));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result')").toString(), results);
    QCOMPARE(bench.js("REPORT.GetData('initialization/measured_value')").toString(), maxima);
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), verdict);
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), verdict);

    // Built again, the kept values show with one decimal.
    bench.load(READ);
    // In reading mode the cells hold plain text, so textContent is read here where the input's
    // value was read before.
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('value_0_0').textContent").toString(),
             QString::number(entered.at(0).toDouble(), 'f', 1));
}

// Clearing must empty the field, the result next to it and the stored values; values left in the
// report would come back when the page is built again.
void tst_TraceNoiseSpuriousPages::spuriousClearTable()
{
    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    bench.open(spurious());
    bench.js("var f = document.getElementById('value_0_0'); f.value = '-50'; f.onchange();");
    QVERIFY(!bench.js("REPORT.GetData('initialization/values')").toString().isEmpty());
    bench.js("ClearTable()");
    QCOMPARE(bench.js("document.getElementById('value_0_0').value").toString(), QString());
    QVERIFY(bench.js("REPORT.GetData('initialization/values')").toString().isEmpty());
    QCOMPARE(bench.js("document.getElementById('result_0_0').textContent").toString(), QString());
}

// The words are fragments that the instruction must contain in each language: the unit, the sign,
// an example level and where to enter it.
void tst_TraceNoiseSpuriousPages::spuriousInstructionAsksForTheJudgedLevel_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("English") << false << QStringList{"relative to the useful signal in dBc", "negative number", "-38",
                                                     "field below"};
    QTest::newRow("Russian") << true << QStringList{"относительно полезного сигнала в дБн", "отрицательное число",
                                                    "-38", "поле ниже"};
}

// The field judges the spurious level against the carrier (negative dBc, the higher fails):
// the instruction above the fields asks for exactly that, not for a positive difference.
void tst_TraceNoiseSpuriousPages::spuriousInstructionAsksForTheJudgedLevel()
{
    QFETCH(bool, russian);
    QFETCH(QStringList, words);
    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    if (russian) {
        // The locale and the resource language are separate settings, and both are switched before
        // the page is opened.
        bench.localization.setLocale(Tools::Russian);
        Os::selectResourceLanguage(1);
    }
    // The instruction the shipped reports name for the test.
    bench.open(spurious().replace("<config>", "<instruction_name>non_harmonic_spurious.html</instruction_name><config>"));
    // Reset straight after opening and ahead of the checks, because a failed QCOMPARE returns from
    // the function at once and would leave the following tests in Russian.
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.errors(), QStringList());
    const QString text = bench.js("document.getElementById('instruction').textContent").toString();
    for (const QString& word : words)
        QVERIFY2(text.contains(word), qPrintable(word + " not in: " + text));
    // These words would ask for how far the spur lies from the signal, a positive number. Entered
    // as 38 in place of -38, a good result would be judged as a failure.
    QVERIFY2(!text.contains("difference") && !text.contains("разность") && !text.contains("above")
                 && !text.contains("выше"),
             qPrintable(text));
    // The instruction stands above the first field.
    QVERIFY(bench.js("!!(document.getElementById('instruction').compareDocumentPosition("
                     "document.getElementById('value_0_0')) & Node.DOCUMENT_POSITION_FOLLOWING)")
                .toBool());
}

// A row of the expected table is its cells joined with a bar, and the first row is the title
// alone. Trace noise values show five decimals with dB, spurious ones a single decimal with dBc.
void tst_TraceNoiseSpuriousPages::mainTableBlocks_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("rows");
    const QStringList tnmRows{"Trace Noise Magnitude", "1 - 100 MHz|not regulated|0.01235 dB|0.05000 dB|pass",
                              "100 - 300 MHz|not regulated|0.06000 dB|0.05000 dB|fail"};
    QTest::newRow("trace noise, pass") << "Trace Noise Magnitude" << "pass" << "pass" << "pass" << tnmRows;
    // Upper case is accepted and comes back as pass.
    QTest::newRow("trace noise, PASS") << "Trace Noise Magnitude" << "pass" << "PASS" << "pass" << tnmRows;
    // Text that merely begins with pass isn't a pass. Anything other than the exact word counts as
    // fail, except an empty verdict, which stays empty as in the row below.
    QTest::newRow("trace noise, other text") << "Trace Noise Magnitude" << "pass" << "passed?" << "fail" << tnmRows;
    QTest::newRow("spurious, empty")
        << "Non-Harmonic Spurious" << "" << "" << ""
        << QStringList{"Non-Harmonic Spurious", "1 - 100 MHz|not regulated|-45.7 dBc|-40.0 dBc|pass",
                       "100 - 300 MHz|not regulated|-20.0 dBc|-30.0 dBc|fail"};
}

void tst_TraceNoiseSpuriousPages::mainTableBlocks()
{
    QFETCH(QString, family);
    QFETCH(QString, verdict);
    QFETCH(QString, expected);
    QFETCH(QStringList, rows);
    PageBench bench;
    const bool noise = family.startsWith("Trace");
    bench.open(noise ? traceNoise() : spurious());
    // The report is filled after the page was opened and nothing is measured, so the block can
    // take its figures only from these paths.
    bench.js(QStringLiteral("REPORT.SetData('initialization/verdict', '%1')").arg(verdict));
    if (noise) {
        // The two families keep the judgement of a range differently: trace noise as true or false
        // under allVerdict, spurious as the words pass and fail under result.
        bench.js("REPORT.SetData('initialization/measured_value', '[0.012345, 0.06]')");
        bench.js("REPORT.SetData('initialization/allVerdict', '[true, false]')");
    } else {
        bench.js("REPORT.SetData('initialization/measured_value', '[-45.67, -20]')");
        bench.js("REPORT.SetData('initialization/result', '[\"pass\", \"fail\"]')");
    }
    // The script is the body of a function that returns the block, so it is wrapped and called at
    // once. It expects id_template to exist, and the test defines it first.
    const QString script = bench.page->getMainScript();
    bench.js("var id_template = 1; var block = (function () " + script + ")();");
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("block.getVerdict()").toString(), expected);
    // Empty cells are dropped before joining, so the title row compares as its text alone.
    QCOMPARE(bench.js("Array.prototype.map.call(block.getTableResult()[0].querySelectorAll('tbody tr'), function (tr) {"
                      "  return Array.prototype.map.call(tr.children, function (td) { return td.textContent; })"
                      ".filter(function (t) { return t !== ''; }).join('|'); })")
                 .toStringList(),
             rows);
}

// Several values carry *RST after a line break or a semicolon. If such a text were put into a
// command as it stands, the analyzer would carry out the reset as a command of its own, so the
// whole configuration is refused.
void tst_TraceNoiseSpuriousPages::configurationErrorsSendNothing_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("format other than MLOG and MLIN") << "Trace Noise Magnitude" << "trace_format" << "\"MLOG\\n*RST\"" << -9;
    // The default configuration has two ports, so port 3 doesn't exist. A port that isn't a number
    // gives the same code, -4.
    QTest::newRow("source port beyond the ports") << "Trace Noise Magnitude" << "source_ports" << "[1, 3]" << -4;
    QTest::newRow("power that is text") << "Trace Noise Magnitude" << "power" << "\"-10;*RST\"" << -3;
    QTest::newRow("range without IF bandwidth") << "Non-Harmonic Spurious" << "under_range" << "[[1, 100, 21]]" << -3;
    QTest::newRow("port that is no number") << "Non-Harmonic Spurious" << "source_ports" << "[\"1;*RST\"]" << -4;
    // The tag is present but empty, which has its own code and isn't treated as a list with no
    // ranges.
    QTest::newRow("missing ranges") << "Non-Harmonic Spurious" << "under_range" << "" << -2;
}

void tst_TraceNoiseSpuriousPages::configurationErrorsSendNothing()
{
    QFETCH(QString, family);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);
    PageBench bench;
    const bool noise = family.startsWith("Trace");
    bench.open(noise ? traceNoise({{key, value}}) : spurious({{key, value}}));
    // A bad configuration is reported on the page with its code and must not surface as a script
    // error.
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    // The start is called in spite of the error, as the main program might. Settling gives any
    // delayed command time to arrive before the log is checked.
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList());
}

// In demo mode both pages have to work through without sending anything, and the first one also in
// Russian.
void tst_TraceNoiseSpuriousPages::demoAndRussian()
{
    PageBench bench;
    // Demo mode is set before the page is opened, so it holds from the page's first step.
    bench.settings->setDemo(true);
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.open(traceNoise());
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    bench.js("initialization()");
    measure(bench, "S11");
    QCOMPARE(bench.errors(), QStringList());
    // The trace still gets a value, so the demo makes up its results without the analyzer.
    QCOMPARE(bench.engine.commandsSent, 0);
    QVERIFY(!saved(bench, "result").toList().value(0).toList().value(0).isNull());
    QCOMPARE(bench.engine.messages.value(0), QStringLiteral("Информация|Выполняются измерения.|4194304"));


    SimOptions options;
    options.portCount = 4;
    PageBench second(options);
    second.settings->setDemo(true);
    second.open(spurious());
    // The start and the sweep button are the two places where this page would otherwise send
    // commands.
    second.js("initialization(); document.getElementById('start_sweep').onclick()");
    QCOMPARE(second.engine.commandsSent, 0);
    QCOMPARE(second.errors(), QStringList());
}

// The class is declared in this source file and not in a header, so the generated moc code has to
// be included after it; without it the Q_OBJECT members would be undefined at link time.
QTEST_MAIN(tst_TraceNoiseSpuriousPages)
#include "tst_TraceNoiseSpuriousPages.moc"
