#include "PageBench.h"
#include "TemporaryHome.h"

#include <QtTest>

// The trace noise page measuring every trace of a four-port analyzer with sources 1 to 4
// (four reflection and four transmission traces) over 14 ranges of 51 points, against the
// simulated analyzer with its sweep time capped at 20 ms: per trace three sweeps, 14 marker
// statistics, then the light list's plot. Goal in a release build: the whole run under 15 s.
// With the program's debug and info lines muted (QT_LOGGING_RULES="*.debug=false;*.info=false")
// and -iterations 1, in the debug-info build on a shared eight-core machine at a load average
// of about 30, beside a running test suite: 5.9 s.
class bench_TraceNoisePage : public QObject
{
    Q_OBJECT

    static constexpr int kRanges = 14;

    TemporaryHome home;

    static QString item()
    {
        QStringList ranges;
        for (int r = 0; r < kRanges; ++r)
            ranges << QStringLiteral("[%1, %2, 51, 1000, 0.05]").arg(10 + 200 * r).arg(200 * (r + 1));
        return QStringLiteral("<item name_template='Trace Noise Magnitude' version_template='1.0' idd='T'><config>"
                              "<under_range>[%1]</under_range><source_ports>[1, 2, 3, 4]</source_ports>"
                              "<power>-10</power><count_ports>4</count_ports></config></item>")
            .arg(ranges.join(", "));
    }

private slots:
    void fourteenRangesOfEightTraces()
    {
        SimOptions options;
        options.portCount = 4;
        PageBench bench(options);
        QVERIFY(bench.started);
        bench.open(item());
        QCOMPARE(bench.errors(), QStringList());
        bench.js("initialization()");
        bench.js("ENGINE.sendAndRead('*OPC?\\n')");
        QCOMPARE(bench.js("TraceNoise.traces.length").toInt(), 8);
        QBENCHMARK {
            bench.js("TraceNoise.clearTable();"
                     "for (var t = 0; t < TraceNoise.traces.length; ++t) TraceNoise.measureOne(t);");
        }
        // Every trace has a value in every range, and the page judged them.
        QCOMPARE(bench.js("TraceNoise.values.reduce(function (n, row) {"
                          "  return n + row.filter(function (v) { return typeof v === 'number'; }).length; }, 0)")
                     .toInt(),
                 8 * kRanges);
        QVERIFY(!bench.js("REPORT.GetData('initialization/verdict')").toString().isEmpty());
        QCOMPARE(bench.errors(), QStringList());
    }
};

QTEST_MAIN(bench_TraceNoisePage)
#include "bench_TraceNoisePage.moc"
