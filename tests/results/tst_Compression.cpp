/*
 * Checks the compression block, which turns terms measured at a normal and a maximum level into a
 * ratio in dB per port, keeps reflection and transmission in separate plot data and judges them
 * against limits. Each test builds a record with a result table, binds two recording viewers, sets
 * limits where rows or lines are checked, and feeds vectors per port. Results are read back in up
 * to three places: the stored plot data, the viewers and the table rows. The recording plots'
 * counters and logs are static and shared by all tests, so a test that reads them first takes a
 * starting count or clears the log.
 */
#include "Compression.h"
#include "GoldenData.h"
#include "NumberLists.h"
#include "PlotDataTwoLimit.h"
#include "RecordingPlot.h"
#include "ResultRows.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>

// Needed to carry complex values in the test table's columns. It has to stand at global scope,
// ahead of the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(std::complex<double>)

namespace {

using Complex = std::complex<double>;
using ComplexVector = QVector<Complex>;

// Marks the grid points outside a band in the expected limit lines.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// `ports` ports over `grid`, rows 0 to 3 of both plot data.
BaseInfo record(const QVector<double>& grid, int ports = 2)
{
    // The table is held by a shared pointer, so a test that keeps its own BaseInfo can read the
    // rows written through the copy given to the block.
    return resultRecord(grid, ports, QStringList{"compression_transmission", "compression_reflection"}, 4);
}

// Two fresh viewers per instance. While a named Viewers lives it keeps them alive; with the
// temporary in `Viewers().bind(c)` only references held by the block remain after that statement.
struct Viewers
{
    QSharedPointer<RecordingPlot> transmission = recordingPlot("transmission");
    QSharedPointer<RecordingPlot> reflection = recordingPlot("reflection");

    void bind(Compression& c) const { c.setPlots(transmission, reflection); }
};

// The reference is valid only as long as the block, which owns the plot data.
const PlotDataTwoLimit& term(const Compression& c, const char* key)
{
    return *c.plots.at(QLatin1String(key));
}

// The first argument is filled with zeros to the length of `t`. `t_max` is passed as it is and may
// be shorter or empty.
ThruMeasurement thru(const ComplexVector& t, const ComplexVector& t_max)
{
    return ThruMeasurement(ComplexVector(t.size(), 0.0), t, t_max);
}

// Both quantities of port with the same small compression at every point.
void feed(Compression& c, int port, int n)
{
    // The reflection comes to 20 * log10(0.49 / 0.5), about -0.18 dB, and the transmission to 20 *
    // log10(0.89 / 0.9), about -0.10 dB. Both lie inside the -0.5 to 0.5 limits used below.
    c.setReflection(port, ComplexVector(n, 0.5), ComplexVector(n, 0.49));
    c.setTransmission(port, thru(ComplexVector(n, 0.9), ComplexVector(n, 0.89)));
}

// A port whose entry remains with an empty list counts as not held, so removing the key and
// emptying its list look the same here.
QList<int> tracesOf(const PlotDataTwoLimit& data)
{
    QList<int> held;
    for (auto it = data.data.cbegin(); it != data.data.cend(); ++it) {
        if (!it.value().isEmpty())
            held << it.key();
    }
    return held;
}

ComplexVector complexFrom(const QJsonValue& v)
{
    return VNAMath::VariantListToComplexVector(jsonList(v));
}

} // namespace

class tst_Compression : public QObject
{
    Q_OBJECT

private slots:
    void ratios_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Complex>("normal");
        QTest::addColumn<Complex>("maximum");
        QTest::addColumn<double>("expected");
        // Common to both levels and of magnitude 1, so it cancels: the ratio depends on magnitudes
        // only, here 0.45 / 0.5 = 0.9 or about -0.92 dB.
        const Complex phase = std::polar(1.0, 0.7);
        QTest::addRow("reflection compressed") << "reflection" << 0.5 * phase << 0.45 * phase
                                               << 20.0 * std::log10(0.9);
        QTest::addRow("reflection unchanged") << "reflection" << Complex(0.0, 0.3) << Complex(0.0, 0.3) << 0.0;
        // The 1e-10 has to be in the expected value: at a divisor of 0.5 it moves the result by
        // about 1.7e-9 dB, more than the 1e-9 tolerance passed below. With a divisor of zero it
        // alone remains, and 20 * log10(1 / 1e-10) gives the 200 of the next row.
        QTest::addRow("transmission expanded") << "transmission" << Complex(0.5) << Complex(0.0, 1.0)
                                               << 20.0 * std::log10(1.0 / (0.5 + 1e-10));
        // The guard on the divisor: a large finite value instead of an infinity.
        QTest::addRow("transmission from zero") << "transmission" << Complex(0.0) << Complex(1.0) << 200.0;
        // No guard on the reflection.
        QTest::addRow("reflection from zero") << "reflection" << Complex(0.0) << Complex(1.0)
                                              << std::numeric_limits<double>::infinity();
    }
    void ratios()
    {
        QFETCH(QString, key);
        QFETCH(Complex, normal);
        QFETCH(Complex, maximum);
        QFETCH(double, expected);
        Compression c(record({100}));
        Viewers viewers;
        viewers.bind(c);
        if (key == "reflection")
            c.setReflection(1, {normal}, {maximum});
        else
            c.setTransmission(1, thru({normal}, {maximum}));
        const QVector<double> got = term(c, qPrintable(key)).data.value(1);
        COMPARE_VECTORS(got, QVector<double>{expected}, 1e-9);
        const QSharedPointer<RecordingPlot> plot = key == "reflection" ? viewers.reflection : viewers.transmission;
        // An infinite ratio is checked in the stored data only; the viewer is compared for finite
        // values.
        if (std::isfinite(expected))
            COMPARE_VECTORS(plot->series(1), QVector<double>{expected}, 1e-9);
    }

    void matchesNumpy()
    {
        const QJsonObject g = golden(QStringLiteral("stability_compression_numpy.json")).value("compression").toObject();
        // Stops here when the section is absent, since its lists would then all be empty and the
        // comparisons below would have nothing to compare.
        QVERIFY2(!g.isEmpty(), "stability_compression_numpy.json is missing");
        const ComplexVector s11 = complexFrom(g.value("s11"));
        QVector<double> grid;
        for (int i = 0; i < s11.size(); ++i)
            grid << 10.0 * (i + 1);
        Compression c(record(grid));
        Viewers().bind(c);
        c.setReflection(0, s11, complexFrom(g.value("s11_max")));
        c.setTransmission(0, thru(complexFrom(g.value("t")), complexFrom(g.value("t_max"))));
        COMPARE_VECTORS(term(c, "reflection").data.value(0), json(g.value("reflection")), 1e-12);
        COMPARE_VECTORS(term(c, "transmission").data.value(0), json(g.value("transmission")), 1e-12);
    }

    void namesAndRows()
    {
        const BaseInfo info = record({100, 200, 300});
        Compression c(info);
        Viewers viewers;
        viewers.bind(c);
        QCOMPARE(term(c, "transmission").name, QStringLiteral("compression_transmission"));
        QCOMPARE(term(c, "reflection").name, QStringLiteral("compression_reflection"));
        QCOMPARE(term(c, "transmission").type, COMPRESSION);
        QCOMPARE(term(c, "reflection").type, COMPRESSION);
        // The cast gives both sides of QCOMPARE the same pointer type, and equality shows that the
        // block holds the bound viewer itself.
        QCOMPARE(term(c, "transmission").plot.data(), static_cast<VNAViewer*>(viewers.transmission.data()));
        QCOMPARE(term(c, "reflection").plot.data(), static_cast<VNAViewer*>(viewers.reflection.data()));
        QCOMPARE(term(c, "reflection").traces, QVector<int>({0, 1}));

        // The row from 50 to 400 encloses all three grid points, so each fed value is judged and
        // both rows must pass.
        const TwoLimitTable limits(list({50, 400, -0.5, 0.5}), info.vector_frequency);
        c.setLimit("reflection", limits);
        c.setLimit("transmission", limits);
        feed(c, 0, 3);
        feed(c, 1, 3);
        // Rows carry the prefixed names, whereas setLimit takes the short keys. The single limit
        // row is judged in table row 0.
        for (const char* name : {"compression_transmission", "compression_reflection"}) {
            const QVariantMap r = resultRow(info, name, 0);
            QVERIFY2(cellState(r, "res") == int(TableResultV2CellState::VALUE), name);
            QCOMPARE(verdictOf(r), QStringLiteral("pass"));
        }
    }

    // Page rows [start, stop, lower, upper]: the upper limit is "hi", the lower "low", on
    // the grid points of the band only.
    void limitLines()
    {
        // The points 1 and 8000 lie exactly on the band's edges and must get limits, while 0.5 and
        // 9000 fall outside and must get NaN.
        const BaseInfo info = record({0.5, 1, 100, 8000, 9000});
        Compression c(info);
        Viewers viewers;
        viewers.bind(c);
        c.setLimit("reflection", TwoLimitTable(list({1, 8000, -0.5, 0.5}), info.vector_frequency));
        const QVector<double> hi{NaN, 0.5, 0.5, 0.5, NaN};
        const QVector<double> low{NaN, -0.5, -0.5, -0.5, NaN};
        COMPARE_VECTORS(term(c, "reflection").hiLimit, hi, 0.0);
        COMPARE_VECTORS(term(c, "reflection").lowLimit, low, 0.0);
        COMPARE_VECTORS(viewers.reflection->line("hi"), hi, 0.0);
        COMPARE_VECTORS(viewers.reflection->line("low"), low, 0.0);
        QVERIFY(viewers.transmission->line("hi").isEmpty());

        // Another key changes nothing.
        c.setLimit("compression_transmission", TwoLimitTable(list({1, 8000, -1, 1}), info.vector_frequency));
        c.setLimit("", TwoLimitTable(list({1, 8000, -1, 1}), info.vector_frequency));
        QVERIFY(viewers.transmission->line("hi").isEmpty());
        QVERIFY(term(c, "transmission").hiLimit.isEmpty());
        COMPARE_VECTORS(term(c, "reflection").hiLimit, hi, 0.0);
    }

    // A transmission without values at the maximum level must be ignored as a whole: the earlier
    // trace, its table row and the viewer stay as they were.
    void emptyMaximumTransmission()
    {
        const BaseInfo info = record({100, 200});
        Compression c(info);
        Viewers viewers;
        viewers.bind(c);
        c.setLimit("transmission", TwoLimitTable(list({50, 400, -0.5, 0.5}), info.vector_frequency));
        feed(c, 0, 2);
        feed(c, 1, 2);
        const QVariantMap before = resultRow(info, "compression_transmission", 0);
        const QVector<double> trace = term(c, "transmission").data.value(0);
        // Cleared after the feeds, so that the log can hold only what the next call writes.
        RecordingPlot::writes().clear();
        c.setTransmission(0, thru(ComplexVector(2, 0.1), ComplexVector()));
        QVERIFY(RecordingPlot::writes().isEmpty());
        QCOMPARE(term(c, "transmission").data.value(0), trace);
        QCOMPARE(resultRow(info, "compression_transmission", 0), before);
    }

    void removals()
    {
        Compression c(record({100, 200}, 4));
        Viewers viewers;
        viewers.bind(c);
        for (int port = 0; port < 4; ++port)
            feed(c, port, 2);
        // Takes ports 0 and 1 out of both quantities, in the stored data and in the viewers, and
        // leaves 2 and 3 untouched.
        c.removePortPair(1);
        QCOMPARE(tracesOf(term(c, "transmission")), QList<int>({2, 3}));
        QCOMPARE(tracesOf(term(c, "reflection")), QList<int>({2, 3}));
        QVERIFY(viewers.reflection->series(0).isEmpty());
        QVERIFY(viewers.transmission->series(1).isEmpty());
        QCOMPARE(viewers.transmission->series(2).size(), 2);

        // Puts ports 0 and 1 back, so the next removal starts from four full traces in each
        // quantity.
        for (int port = 0; port < 4; ++port)
            feed(c, port, 2);
        // Removes the one port from the reflection only; its transmission trace has to survive.
        c.removeReflectionPort(1);
        QCOMPARE(tracesOf(term(c, "transmission")), QList<int>({0, 1, 2, 3}));
        QCOMPARE(tracesOf(term(c, "reflection")), QList<int>({0, 2, 3}));
        QVERIFY(viewers.reflection->series(1).isEmpty());

        c.clear();
        QVERIFY(tracesOf(term(c, "transmission")).isEmpty());
        QVERIFY(tracesOf(term(c, "reflection")).isEmpty());
        QVERIFY(viewers.transmission->series(3).isEmpty());
    }

    // The two levels' vectors of unequal length: the ratio over the points both hold.
    void unequalLengths_data()
    {
        QTest::addColumn<int>("normal");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expected");
        QTest::addRow("normal shorter") << 2 << 5 << 2;
        QTest::addRow("maximum shorter") << 5 << 3 << 3;
        // value(0) gives an empty list both for an empty trace and for none, so either satisfies
        // this row.
        QTest::addRow("normal empty") << 0 << 4 << 0;
    }
    void unequalLengths()
    {
        QFETCH(int, normal);
        QFETCH(int, maximum);
        QFETCH(int, expected);
        Compression c(record({100, 200, 300, 400, 500}));
        Viewers().bind(c);
        c.setReflection(0, ComplexVector(normal, 0.5), ComplexVector(maximum, 0.45));
        c.setTransmission(0, thru(ComplexVector(normal, 0.5), ComplexVector(maximum, 0.45)));
        QCOMPARE(term(c, "reflection").data.value(0).size(), expected);
        QCOMPARE(term(c, "transmission").data.value(0).size(), expected);
    }

    // The block deletes both plot data and no viewer.
    void release()
    {
        // The counter is static, so the checks are relative to the count at the start.
        const int before = RecordingPlot::alive();
        {
            Viewers viewers;
            auto c = std::make_unique<Compression>(record({100, 200}));
            viewers.bind(*c);
            feed(*c, 0, 2);
            c.reset();
            // The block is gone, but `viewers` still holds both plots: two more than before, with
            // their series still readable.
            QCOMPARE(RecordingPlot::alive(), before + 2);
            QCOMPARE(viewers.reflection->series(0).size(), 2);
        }
        QCOMPARE(RecordingPlot::alive(), before);

        // The first half has already logged two names. From here the block alone keeps its viewers
        // alive: none may go while it exists, and both must go with it.
        RecordingPlot::destroyed().clear();
        auto c = std::make_unique<Compression>(record({100, 200}));
        Viewers().bind(*c);
        QVERIFY(RecordingPlot::destroyed().isEmpty());
        c.reset();
        QStringList destroyed = RecordingPlot::destroyed();
        // Sorted because the order in which the two viewers go is not part of the check. It works
        // on a copy, so the shared log keeps its order.
        destroyed.sort();
        QCOMPARE(destroyed, QStringList({"reflection", "transmission"}));
    }
};

QTEST_APPLESS_MAIN(tst_Compression)
#include "tst_Compression.moc"
