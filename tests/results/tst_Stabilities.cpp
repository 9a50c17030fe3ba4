/*
 * Drives a Stabilities block with two measurements, a and b, and checks the five decibel traces it
 * derives per port. A typical test builds a record, constructs the block from it, binds recording
 * viewers, feeds calibrations, load match and transmission tracking, then reads the traces back
 * from the block's two term maps. Three terms take a single limit and two take a low and a high
 * one, so the lookups search both maps. The remaining tests cover limits and result rows, the
 * clearing calls, vectors of unequal length and who keeps the viewers alive. The viewers' write
 * log, destruction log and live count are shared across tests, so tests clear them or take a
 * baseline first.
 */
#include "GoldenData.h"
#include "NumberLists.h"
#include "PlotDataTwoLimit.h"
#include "RecordingPlot.h"
#include "ResultRows.h"
#include "Stabilities.h"
#include "UncorrectedPlotData.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <memory>

// Lets QTest columns and QFETCH carry complex values. The macro has to stand at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(std::complex<double>)

namespace {

using Complex = std::complex<double>;
using ComplexVector = QVector<Complex>;

// Same order as kNames, since namesAndRows feeds terms by key and reads rows by name. The expected
// lists of held keys and the lengths column also follow this order, so reordering one means
// reordering them too.
const QStringList kKeys{"eED", "eES", "eEL", "eER", "eET"};
const QStringList kNames{"stabilities_directivity", "stabilities_source_match", "stabilities_load_match",
                         "stabilities_reflection", "stabilities_transmission"};

// Two ports over `grid`, rows 0 to 3 of every term.
BaseInfo record(const QVector<double>& grid, int deviceType = 2)
{
    BaseInfo info = resultRecord(grid, 2, kNames, 4);
    // 2 stands for the two-port analyzer and 1 for the one-path one. Set it before the block is
    // built from the record, because the block's set of terms depends on it.
    info.device_type = deviceType;
    return info;
}

// Holds one strong reference to each of five recording plots. Tests that read a viewer keep a
// named instance; the others write Viewers().bind(s), where the fixture dies at the end of the
// statement and a plot survives through the block's own reference.
struct Viewers
{
    QSharedPointer<RecordingPlot> ed = recordingPlot("ed");
    QSharedPointer<RecordingPlot> es = recordingPlot("es");
    QSharedPointer<RecordingPlot> el = recordingPlot("el");
    QSharedPointer<RecordingPlot> er = recordingPlot("er");
    QSharedPointer<RecordingPlot> et = recordingPlot("et");

    void bind(Stabilities& s) const
    {
        // Source match comes before reflection here, and load match has a setter of its own, so
        // the arguments don't simply follow eED, eES, eEL, eER, eET.
        s.setPlots(ed, es, er, et);
        s.setLoadMatchPlot(el);
    }
};

// The trace of `port` held by term `key`; empty when the block has no such term.
QVector<double> trace(const Stabilities& s, const QString& key, int port)
{
    const auto single = s.uncorrectedTerms.find(key);
    if (single != s.uncorrectedTerms.end())
        return single->second->data.value(port);
    // A key absent from the single-limit map may still be a two-limit term. A port with no data
    // gives an empty vector from value(), the same result as an unknown key.
    const auto two = s.twoLimitTerms.find(key);
    if (two != s.twoLimitTerms.end())
        return two->second->data.value(port);
    return {};
}

// A trace of zero points counts as not held, so this can't tell a cleared port from one fed with
// empty vectors.
bool hasTrace(const Stabilities& s, const QString& key, int port)
{
    return !trace(s, key, port).isEmpty();
}

// The same three values at n points, in the order directivity, source match, reflection tracking.
OnePortCalibration calibration(int n, Complex ed, Complex es, Complex er)
{
    return OnePortCalibration(ComplexVector(n, ed), ComplexVector(n, es), ComplexVector(n, er));
}

// One point of each of the five terms for port, a and b alike.
void feedAll(Stabilities& s, int port, int n = 3)
{
    // With a equal to b, the difference terms come out at -200 dB and the ratio terms at about 0
    // dB. Both lie inside the limits of -30 and ±0.1 that namesAndRows sets, so its verdicts are
    // passes.
    const OnePortCalibration cal = calibration(n, 0.1, 0.2, 1.0);
    s.setCalibrations(port, cal, cal);
    s.setLoadMatch(port, ComplexVector(n, 0.1), ComplexVector(n, 0.1));
    s.setTransmissionTracking(port, ComplexVector(n, 1.0), ComplexVector(n, 1.0));
}

ComplexVector complexFrom(const QJsonValue& v)
{
    return VNAMath::VariantListToComplexVector(jsonList(v));
}

} // namespace

// Every slot builds its own block and viewers. A slot with a matching _data function runs once per
// row of that table.
class tst_Stabilities : public QObject
{
    Q_OBJECT

private slots:
    // One point of a and b; `ar` is a's reflection tracking where the term does not set it.
    void formulas_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Complex>("a");
        QTest::addColumn<Complex>("b");
        QTest::addColumn<Complex>("ar");
        QTest::addColumn<double>("expected");
        const Complex i(0.0, 1.0);
        // a - b is -0.001i and the tracking is 1, so the magnitude is about 0.001, or -60 dB. The
        // 1e-10 is added to the complex value before the magnitude is taken.
        QTest::addRow("directivity over tracking") << "eED" << Complex(0.1) << 0.1 + 0.001 * i << Complex(1.0)
                                                   << 20.0 * std::log10(std::abs(1e-10 - 0.001 * i));
        // The difference of 0.01 is divided by a's tracking of magnitude 0.5, giving 0.02 or about
        // -34 dB. Without the division it would be -40 dB.
        QTest::addRow("directivity divided") << "eED" << Complex(0.1) << Complex(0.09) << 0.5 * i
                                             << 20.0 * std::log10(std::abs(0.01 / (0.5 * i) + 1e-10));
        // The ratio is b over a: 0.5 / 1 gives -6.02 dB, while the inverse would give +6.02 dB.
        QTest::addRow("transmission halved") << "eET" << Complex(1.0) << Complex(0.5) << Complex(1.0) << -6.020599911;
        // 0.5i over 0.5 has magnitude 1, hence 0 dB: a pure phase change between the measurements
        // doesn't show in this term.
        QTest::addRow("reflection without addend") << "eER" << Complex(0.5) << 0.5 * i << Complex(1.0) << 0.0;
        // The difference is 0.01i, so about -40 dB.
        QTest::addRow("source match difference") << "eES" << Complex(0.2) << 0.2 - 0.01 * i << Complex(1.0)
                                                 << 20.0 * std::log10(std::abs(1e-10 + 0.01 * i));
        // The difference is 0.1, so about -20 dB.
        QTest::addRow("load match difference") << "eEL" << Complex(0.3) << Complex(0.2) << Complex(1.0)
                                               << 20.0 * std::log10(0.1 + 1e-10);
        // The same measurement twice.
        QTest::addRow("equal directivity") << "eED" << Complex(0.1) << Complex(0.1) << Complex(1.0) << -200.0;
        // A zero difference leaves just the addend, and 20·log10(1e-10) is -200 dB. Without it the
        // logarithm would be minus infinity.
        QTest::addRow("equal source match") << "eES" << 0.2 + i << 0.2 + i << Complex(1.0) << -200.0;
        QTest::addRow("equal load match") << "eEL" << Complex(0.1) << Complex(0.1) << Complex(1.0) << -200.0;
        // Equal values give a ratio of 1 and so 0 dB, not the -200 dB floor of the difference
        // terms.
        QTest::addRow("equal reflection") << "eER" << 0.9 + 0.1 * i << 0.9 + 0.1 * i << Complex(1.0) << 0.0;
        QTest::addRow("equal transmission") << "eET" << Complex(0.7) << Complex(0.7) << Complex(1.0)
                                            << 20.0 * std::log10(1.0 + 1e-10);
    }
    void formulas()
    {
        QFETCH(QString, key);
        QFETCH(Complex, a);
        QFETCH(Complex, b);
        QFETCH(Complex, ar);
        QFETCH(double, expected);
        Stabilities s(record({100}));
        Viewers().bind(s);
        // Directivity and source match start at zero and the tracking at the row's value; the
        // branch below then overwrites the one vector under test, in both measurements.
        OnePortCalibration ca = calibration(1, 0.0, 0.0, ar);
        OnePortCalibration cb = calibration(1, 0.0, 0.0, ar);
        if (key == "eED") {
            ca.ed[0] = a;
            cb.ed[0] = b;
        } else if (key == "eES") {
            ca.es[0] = a;
            cb.es[0] = b;
        } else if (key == "eER") {
            ca.er[0] = a;
            cb.er[0] = b;
        }
        // All three setters run whatever the key is, and just the trace of the row's key is read
        // afterwards.
        s.setCalibrations(1, ca, cb);
        s.setLoadMatch(1, {a}, {b});
        s.setTransmissionTracking(1, {a}, {b});
        const QVector<double> got = trace(s, key, 1);
        // A failed QCOMPARE returns from the slot, which protects the got[0] access below from an
        // empty trace.
        QCOMPARE(got.size(), 1);
        // The tolerance is relative with an absolute floor: 2e-4 dB at an expected -200 dB, and
        // 1e-6 dB at an expected 0 dB, where a purely relative one would demand an exact match.
        QVERIFY2(std::abs(got[0] - expected) < 1e-6 * std::max(1.0, std::abs(expected)),
                 qPrintable(QStringLiteral("%1 against %2").arg(got[0], 0, 'g', 12).arg(expected, 0, 'g', 12)));
    }

    void matchesNumpy()
    {
        const QJsonObject g = golden(QStringLiteral("stability_compression_numpy.json")).value("stabilities").toObject();
        // An empty object stops the test here. Otherwise missing data would yield empty vectors on
        // both sides and the comparisons would have nothing to check.
        QVERIFY2(!g.isEmpty(), "stability_compression_numpy.json is missing");
        const QJsonObject a = g.value("a").toObject();
        const QJsonObject b = g.value("b").toObject();
        const ComplexVector aEd = complexFrom(a.value("ed"));
        // One frequency per point of a's directivity, 10, 20, 30 and so on, to give the record a
        // grid as long as the data.
        QVector<double> grid;
        for (int i = 0; i < aEd.size(); ++i)
            grid << 10.0 * (i + 1);
        Stabilities s(record(grid));
        Viewers viewers;
        viewers.bind(s);
        s.setCalibrations(0, OnePortCalibration(aEd, complexFrom(a.value("es")), complexFrom(a.value("er"))),
                          OnePortCalibration(complexFrom(b.value("ed")), complexFrom(b.value("es")),
                                             complexFrom(b.value("er"))));
        s.setLoadMatch(0, complexFrom(a.value("el")), complexFrom(b.value("el")));
        s.setTransmissionTracking(0, complexFrom(a.value("et")), complexFrom(b.value("et")));
        const QJsonObject traces = g.value("traces").toObject();
        for (const QString& key : kKeys)
            COMPARE_VECTORS(trace(s, key, 0), json(traces.value(key)), 1e-12);
        // What the viewers got is what the terms hold.
        COMPARE_VECTORS(viewers.ed->series(0), json(traces.value("eED")), 1e-12);
        // With eED above, this covers one viewer of each kind: a single-limit term and a two-limit
        // term.
        COMPARE_VECTORS(viewers.et->series(0), json(traces.value("eET")), 1e-12);
    }

    void calibrationsHandedOnInOrder()
    {
        Stabilities s(record({100, 200}));
        Viewers().bind(s);
        // The log is static and shared by all recording plots, so entries left by earlier tests or
        // by binding have to go before the order is compared.
        RecordingPlot::writes().clear();
        s.setCalibrations(2, calibration(2, 0.1, 0.2, 1.0), calibration(2, 0.2, 0.3, 0.9));
        QCOMPARE(RecordingPlot::writes(), QStringList({"ed:2", "es:2", "er:2"}));
    }

    // Every term writes rows named after its plot data once limits and both ports are in.
    void namesAndRows()
    {
        const BaseInfo info = record({100, 200, 300});
        Stabilities s(info);
        Viewers viewers;
        viewers.bind(s);
        // Directivity, source match and load match on the two-port analyzer. The one-path analyzer
        // has no load-match term.
        QCOMPARE(int(s.uncorrectedTerms.size()), 3);
        QCOMPARE(int(s.twoLimitTerms.size()), 2);
        for (const auto& term : s.uncorrectedTerms)
            QCOMPARE(term.second->type, STABILITY);
        for (const auto& term : s.twoLimitTerms)
            QCOMPARE(term.second->type, STABILITY);
        QCOMPARE(s.uncorrectedTerms.at("eED")->plot.data(), static_cast<VNAViewer*>(viewers.ed.data()));
        QCOMPARE(s.uncorrectedTerms.at("eES")->plot.data(), static_cast<VNAViewer*>(viewers.es.data()));
        QCOMPARE(s.uncorrectedTerms.at("eEL")->plot.data(), static_cast<VNAViewer*>(viewers.el.data()));
        QCOMPARE(s.twoLimitTerms.at("eER")->plot.data(), static_cast<VNAViewer*>(viewers.er.data()));
        QCOMPARE(s.twoLimitTerms.at("eET")->plot.data(), static_cast<VNAViewer*>(viewers.et.data()));

        // The band from 50 to 400 spans the whole grid of 100 to 300, so every point is judged.
        // The same holds for the two-limit table below.
        const LimitTable limit = BandTable::fromList(list({50, 400, -30}));
        const TwoLimitTable two(list({50, 400, -0.1, 0.1}), info.vector_frequency);
        for (const char* key : {"eED", "eES", "eEL"})
            s.setLimit(key, limit);
        for (const char* key : {"eER", "eET"})
            s.setTwoLimit(key, two);
        // Checked before any data is fed: the limit lines reach the viewer on their own, with one
        // value per grid point.
        COMPARE_VECTORS(viewers.er->line("hi"), QVector<double>(3, 0.1), 0.0);
        COMPARE_VECTORS(viewers.er->line("low"), QVector<double>(3, -0.1), 0.0);
        // Both ports have to be fed before the rows are read, as the record is built for two.
        feedAll(s, 0);
        feedAll(s, 1);
        for (int k = 0; k < kKeys.size(); ++k) {
            const QVariantMap r = resultRow(info, kNames[k], 0);
            // The cell must hold a value before its verdict is looked at, so a row that was never
            // written fails here under its own name.
            QVERIFY2(cellState(r, "res") == int(TableResultV2CellState::VALUE), qPrintable(kNames[k]));
            QCOMPARE(verdictOf(r), QStringLiteral("pass"));
        }
    }

    void termsPerAnalyzer_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QStringList>("afterRemovePair");
        QTest::addColumn<QStringList>("afterClearReflection");
        // Terms still holding port 0 after removePortPair(1), then after clearReflectionTerms.
        QTest::addRow("two-port") << 2 << QStringList{"eED", "eES", "eER"} << QStringList{"eEL"};
        QTest::addRow("one-path") << 1 << QStringList{"eED", "eES", "eER"} << QStringList{};
    }
    void termsPerAnalyzer()
    {
        QFETCH(int, deviceType);
        QFETCH(QStringList, afterRemovePair);
        QFETCH(QStringList, afterClearReflection);
        const BaseInfo info = record({100, 200, 300}, deviceType);
        Stabilities s(info);
        Viewers viewers;
        viewers.bind(s);
        // On the one-path analyzer the key is absent from the map altogether, so later lookups of
        // eEL fall through to an empty trace.
        QCOMPARE(s.uncorrectedTerms.count("eEL"), size_t(deviceType == 1 ? 0 : 1));
        if (deviceType == 1) {
            // Nothing reaches a load-match viewer or row on the one-path analyzer.
            s.setLimit("eEL", BandTable::fromList(list({50, 400, -30})));
            // a and b differ and a limit is set, so a block that did take load match would leave a
            // trace, a line and a row for the checks below to catch.
            s.setLoadMatch(0, ComplexVector(3, 0.1), ComplexVector(3, 0.2));
            QVERIFY(viewers.el->series(0).isEmpty());
            QVERIFY(viewers.el->line("hi").isEmpty());
            QCOMPARE(cellState(resultRow(info, "stabilities_load_match", 0), "res"), int(TableResultV2CellState::EMPTY));
        }

        feedAll(s, 0);
        // Port 1 is named but port 0 is inspected: load match and transmission lose port 0 as
        // well, while the three terms fed by setCalibrations keep it.
        s.removePortPair(1);
        QStringList held;
        for (const QString& key : kKeys) {
            if (hasTrace(s, key, 0))
                held << key;
        }
        QCOMPARE(held, afterRemovePair);

        // Feeding again restores what the removal dropped, so the next call is judged from a full
        // block.
        feedAll(s, 0);
        s.clearReflectionTerms();
        held.clear();
        for (const QString& key : kKeys) {
            if (hasTrace(s, key, 0))
                held << key;
        }
        // Transmission tracking survives on both analyzers, so it is added here instead of in each
        // row. It goes last because held is gathered in kKeys order and the lists are compared in
        // order.
        afterClearReflection << "eET";
        QCOMPARE(held, afterClearReflection);

        feedAll(s, 0);
        s.clear();
        for (const QString& key : kKeys)
            QVERIFY2(!hasTrace(s, key, 0), qPrintable(key));
        QVERIFY(viewers.et->series(0).isEmpty());
    }

    // The block's own key map decides: a key of the other kind or an unknown one is ignored.
    void unknownKeysIgnored()
    {
        const BaseInfo info = record({100, 200});
        Stabilities s(info);
        Viewers viewers;
        viewers.bind(s);
        const TwoLimitTable two(list({50, 400, -0.1, 0.1}), info.vector_frequency);
        // eER exists, but as a two-limit term, so the single-limit setter must not touch it. The
        // eED call below tries the reverse.
        s.setLimit("eER", BandTable::fromList(list({50, 400, -30})));
        s.setLimit("ED", BandTable::fromList(list({50, 400, -30})));
        s.setTwoLimit("eED", two);
        s.setTwoLimit("", two);
        // All five viewers are checked, so a limit that landed on the wrong term would show up
        // too.
        for (const auto& view : {viewers.ed, viewers.es, viewers.el, viewers.er, viewers.et}) {
            QVERIFY2(view->line("hi").isEmpty(), qPrintable(view->name));
            QVERIFY2(view->line("low").isEmpty(), qPrintable(view->name));
        }
    }

    // Vectors of unequal length: each term over the points both measurements hold.
    void unequalLengths_data()
    {
        QTest::addColumn<int>("aLength");
        QTest::addColumn<int>("bLength");
        QTest::addColumn<int>("aTracking");
        QTest::addColumn<QVector<int>>("lengths"); // eED, eES, eEL, eER, eET
        QTest::addRow("b shorter") << 5 << 2 << 5 << QVector<int>{2, 2, 2, 2, 2};
        QTest::addRow("a shorter") << 2 << 5 << 2 << QVector<int>{2, 2, 2, 2, 2};
        // Directivity is divided by a's tracking and reflection is a ratio of trackings, so both
        // stop at 3 points. The other three terms don't use it and keep 5.
        QTest::addRow("a's tracking shorter") << 5 << 5 << 3 << QVector<int>{3, 5, 5, 3, 5};
        // No common points gives empty traces, not an error.
        QTest::addRow("b empty") << 4 << 0 << 4 << QVector<int>{0, 0, 0, 0, 0};
    }
    void unequalLengths()
    {
        QFETCH(int, aLength);
        QFETCH(int, bLength);
        QFETCH(int, aTracking);
        QFETCH(QVector<int>, lengths);
        // Five frequencies, as many as the longest vector in the table, so the grid doesn't
        // shorten a trace.
        Stabilities s(record({100, 200, 300, 400, 500}));
        Viewers().bind(s);
        const OnePortCalibration a(ComplexVector(aLength, 0.1), ComplexVector(aLength, 0.2),
                                   ComplexVector(aTracking, 1.0));
        // b's tracking has the same length as its other vectors; a's alone is varied separately.
        const OnePortCalibration b = calibration(bLength, 0.11, 0.21, 0.9);
        s.setCalibrations(0, a, b);
        s.setLoadMatch(0, ComplexVector(aLength, 0.1), ComplexVector(bLength, 0.2));
        s.setTransmissionTracking(0, ComplexVector(aLength, 1.0), ComplexVector(bLength, 0.9));
        QVector<int> got;
        for (const QString& key : kKeys)
            got << trace(s, key, 0).size();
        QCOMPARE(got, lengths);
    }

    // The block deletes its five plot data and no viewer: a viewer the test holds lives on,
    // one only the block held goes with it.
    void release_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QStringList>("gone");
        QTest::addRow("two-port") << 2 << QStringList{"ed", "el", "er", "es", "et"};
        QTest::addRow("one-path") << 1 << QStringList{"ed", "er", "es", "et"};
    }
    void release()
    {
        QFETCH(int, deviceType);
        QFETCH(QStringList, gone);
        // A baseline instead of an assumed zero, since the live count is shared by all recording
        // plots.
        const int before = RecordingPlot::alive();
        {
            Viewers viewers;
            auto s = std::make_unique<Stabilities>(record({100, 200}, deviceType));
            viewers.bind(*s);
            feedAll(*s, 0, 2);
            s.reset();
            // Five on the one-path analyzer as well, because the fixture itself still holds the
            // load-match viewer.
            QCOMPARE(RecordingPlot::alive(), before + 5);
            QCOMPARE(viewers.ed->series(0).size(), 2);
        }
        // Leaving the scope drops the fixture's references. A higher count here would mean that
        // something still holds a viewer.
        QCOMPARE(RecordingPlot::alive(), before);

        RecordingPlot::destroyed().clear();
        auto s = std::make_unique<Stabilities>(record({100, 200}, deviceType));
        // The temporary fixture ends with this statement, which leaves the block as the owner of
        // the viewers it accepted.
        Viewers().bind(*s);
        // The one-path block refuses the load-match viewer: it went with the fixture.
        RecordingPlot::destroyed().clear();
        s.reset();
        QStringList destroyed = RecordingPlot::destroyed();
        // The order in which the block lets go of its viewers is not part of the check. Sorting
        // matches the alphabetical lists in the table.
        destroyed.sort();
        QCOMPARE(destroyed, gone);
        QCOMPARE(RecordingPlot::alive(), before);
    }
};

// Runs the slots without creating an application object, so tests added here can't rely on one.
QTEST_APPLESS_MAIN(tst_Stabilities)
#include "tst_Stabilities.moc"
