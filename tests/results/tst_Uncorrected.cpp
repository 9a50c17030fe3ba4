/*
 * Checks how a block of uncorrected terms turns calibrations and load matches into the ED, ES and
 * EL traces, with and without an adapter to de-embed. A test builds a record, binds three
 * recording plots through Viewers, feeds constant or seeded random terms, then reads the stored
 * traces and often what reached the plots. Expected values come from a closed form, from golden
 * scikit-rf data or from the block's own de-embedding functions called directly. Plots are bound
 * before data is sent, and a calibration has to follow its adapter to be kept for a later
 * recompute.
 */
#include "GoldenData.h"
#include "LogCapture.h"
#include "NumberLists.h"
#include "RecordingPlot.h"
#include "ResultRows.h"
#include "Uncorrected.h"
#include "UncorrectedPlotData.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <memory>
#include <random>

namespace {

using Complex = std::complex<double>;
using ComplexVector = QVector<Complex>;

// The order matters: index 0 belongs to ED, 1 to ES and 2 to EL, and the tests pick names by
// index.
const QStringList kNames{"uncorrected_directivity", "uncorrected_source_match", "uncorrected_load_match"};

// Two ports over `grid`, rows 0 to 3 of the three terms.
BaseInfo record(const QVector<double>& grid, int ports = 2)
{
    return resultRecord(grid, ports, kNames, 4);
}

// The test's own shared hold on the three plots, so that it can still read them after the block
// has changed or gone. A temporary `Viewers().bind(u)` leaves the block as the only holder.
struct Viewers
{
    QSharedPointer<RecordingPlot> ed = recordingPlot("ed");
    QSharedPointer<RecordingPlot> es = recordingPlot("es");
    QSharedPointer<RecordingPlot> el = recordingPlot("el");

    void bind(Uncorrected& u) const { u.setPlots(ed, es, el); }
};

// Reads what the block stored, not what the plot was sent. A port without a trace gives an empty
// vector, so `isEmpty()` covers a removed trace as well; an unknown key throws from `at`.
QVector<double> trace(const Uncorrected& u, const char* key, int port)
{
    return u.plots.at(QLatin1String(key))->data.value(port);
}

QVector<double> db(const ComplexVector& z)
{
    return VNAMath::ComplexVectorToDb(z);
}

// The ED trace shows ed / er rather than ed alone, so expected directivities are built with this.
// It stops at the shorter vector.
ComplexVector divided(const ComplexVector& x, const ComplexVector& y)
{
    ComplexVector out;
    for (int i = 0; i < std::min(x.size(), y.size()); ++i)
        out << x[i] / y[i];
    return out;
}

// Repeatable input: a fixed seed gives the same sequence of draws on a given standard library. The
// distribution's algorithm is left to the library, so expected values are worked out from the
// drawn vectors and not written down as numbers.
class Random
{
public:
    explicit Random(unsigned seed) : engine(seed) {}
    ComplexVector vector(int n, double scale, Complex offset = 0.0)
    {
        ComplexVector v(n);
        for (Complex& z : v)
            z = offset + scale * Complex(normal(engine), normal(engine));
        return v;
    }
    AdapterSParameters adapter(int n)
    {
        // The order is S11, S21, S12, S22, and braces make the draws happen in that order.
        // Transmissions near 0.9 and reflections near 0 keep D around 0.81, well away from a
        // division by zero.
        return {vector(n, 0.1), vector(n, 0.1, 0.9), vector(n, 0.1, 0.9), vector(n, 0.1)};
    }
    // The order is ed, es, er. Tracking lies around 1, so dividing ed by it is harmless.
    OnePortCalibration calibration(int n) { return {vector(n, 0.05), vector(n, 0.1), vector(n, 0.1, 1.0)}; }

private:
    std::mt19937 engine;
    std::normal_distribution<double> normal;
};

// With a = d = 0 and b = c = 1, D is 1 and the closed form gives back ed, es and er as they went
// in.
AdapterSParameters idealAdapter(int n)
{
    return {ComplexVector(n, 0.0), ComplexVector(n, 1.0), ComplexVector(n, 1.0), ComplexVector(n, 0.0)};
}

// The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-12 allows 1e-12 at b
// = 0.01 and 1e-10 at b = 100. A NaN on either side makes the comparison false, so it counts as a
// mismatch.
bool close(Complex a, Complex b, double tolerance)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

// A macro because QCOMPARE and QVERIFY2 leave the function they stand in: inside a helper
// function, a failure would not stop the test. Each argument is evaluated once into a local copy.
// The sizes are compared first since the loop indexes both vectors by the first one's length; two
// empty vectors pass. Seventeen digits show a double without loss.
#define COMPARE_COMPLEX(actual, expected, tolerance)                                                             \
    do {                                                                                                         \
        const ComplexVector a_ = (actual);                                                                       \
        const ComplexVector e_ = (expected);                                                                     \
        QCOMPARE(a_.size(), e_.size());                                                                          \
        for (int i_ = 0; i_ < a_.size(); ++i_)                                                                   \
            QVERIFY2(close(a_[i_], e_[i_], tolerance),                                                           \
                     qPrintable(QStringLiteral("point %1: (%2, %3) against (%4, %5)")                            \
                                    .arg(i_)                                                                     \
                                    .arg(a_[i_].real(), 0, 'g', 17)                                              \
                                    .arg(a_[i_].imag(), 0, 'g', 17)                                              \
                                    .arg(e_[i_].real(), 0, 'g', 17)                                              \
                                    .arg(e_[i_].imag(), 0, 'g', 17)));                                           \
    } while (false)

// The de-embedded terms in closed form, with D = b·c + a·(es − d).
OnePortCalibration closedForm(const OnePortCalibration& cal, const AdapterSParameters& ad)
{
    // With a = d = 0.1, b = c = 0.9, es = 0.2, ed = 0 and er = 1, D = 0.81 + 0.1 * 0.1 = 0.82.
    // That gives ed = -0.122, es = 0.122 and er = 0.81 / 0.6724 = 1.205.
    OnePortCalibration out;
    // The length of ed sets the number of points, so the other terms and the four adapter vectors
    // must be at least as long.
    for (int i = 0; i < cal.ed.size(); ++i) {
        const Complex a = ad.S11[i], b = ad.S21[i], c = ad.S12[i], d = ad.S22[i];
        const Complex D = b * c + a * (cal.es[i] - d);
        out.ed << cal.ed[i] - cal.er[i] * a / D;
        out.es << (cal.es[i] - d) / D;
        out.er << cal.er[i] * b * c / (D * D);
    }
    return out;
}

ComplexVector complexFrom(const QJsonValue& v)
{
    return VNAMath::VariantListToComplexVector(jsonList(v));
}

} // namespace

// QtTest runs the private slots one by one, and a slot ending in `_data` supplies the rows for the
// slot it is named after. Tests share no block or record; only the static logs and counters of
// RecordingPlot outlive a test, hence the clearing before they are read.
class tst_Uncorrected : public QObject
{
    Q_OBJECT

private slots:
    void directivityAndSourceMatch()
    {
        const BaseInfo info = record({100, 200, 300});
        Uncorrected u(info, false);
        Viewers viewers;
        viewers.bind(u);
        QCOMPARE(u.plots.at("ED")->name, kNames[0]);
        QCOMPARE(u.plots.at("ES")->name, kNames[1]);
        QCOMPARE(u.plots.at("EL")->name, kNames[2]);
        // Four traces are declared although the record has two ports.
        for (const auto& p : u.plots) {
            QCOMPARE(p.second->type, UNCORRECTED);
            QCOMPARE(p.second->traces, QVector<int>({0, 1, 2, 3}));
        }
        // The limit is set before the calibrations, and its band from 50 to 400 covers the whole
        // grid.
        u.setLimit("ED", BandTable::fromList(list({50, 400, -30})));
        const OnePortCalibration cal(ComplexVector(3, 0.01), ComplexVector(3, Complex(0.0, 0.1)), ComplexVector(3, 1.0));
        u.setCalibration(0, 1, cal);
        u.setCalibration(1, 1, cal);
        // ed / er = 0.01 / 1 is -40 dB, and the magnitude 0.1 of es is -20 dB whatever its phase.
        COMPARE_VECTORS(trace(u, "ED", 0), QVector<double>(3, -40.0), 1e-12);
        COMPARE_VECTORS(trace(u, "ES", 1), QVector<double>(3, -20.0), 1e-12);
        COMPARE_VECTORS(viewers.ed->series(1), QVector<double>(3, -40.0), 1e-12);
        // The row shows the term negated, so -40 dB reads 40; it passes because -40 lies below the
        // limit of -30.
        const QVariantMap row = resultRow(info, kNames[0], 0);
        QCOMPARE(cell(row, "res").toDouble(), 40.0);
        QCOMPARE(verdictOf(row), QStringLiteral("pass"));
    }

    // The calibration of a port whose adapter is known is kept raw; clearing one port
    // removes its pair's traces and keeps the other port's calibration.
    void clearingCalibrations()
    {
        Random random(1);
        Uncorrected u(record({100, 200}), true);
        Viewers viewers;
        viewers.bind(u);
        // Port 0 alone gets an adapter, so of the two calibrations set below only port 0's may
        // appear in `calibrations`.
        u.setAdapter(0, random.adapter(2));
        const OnePortCalibration cal0 = random.calibration(2);
        u.setCalibration(0, 1, cal0);
        u.setCalibration(1, 1, random.calibration(2));
        QCOMPARE(u.calibrations.keys(), QList<int>{0});
        // Compared with exact equality: the kept terms are the ones sent, not the de-embedded ones
        // that are plotted.
        QCOMPARE(u.calibrations.value(0).ed, cal0.ed);

        // Ports 0 and 1 form a pair, so clearing port 1 also takes port 0's traces off ED and ES.
        // The raw terms kept for port 0 must survive this.
        u.clearCalibration(1);
        for (const char* key : {"ED", "ES"}) {
            QVERIFY(trace(u, key, 0).isEmpty());
            QVERIFY(trace(u, key, 1).isEmpty());
        }
        QVERIFY(viewers.ed->series(0).isEmpty());
        QCOMPARE(u.calibrations.value(0).ed, cal0.ed);
        QVERIFY(u.calibrations.value(1).ed.isEmpty());

        // A load match is not part of a calibration: clearing all calibrations must leave the EL
        // trace in place.
        u.setLoadMatch(0, random.vector(2, 0.1));
        u.clearCalibrations();
        QVERIFY(u.calibrations.isEmpty());
        QCOMPARE(trace(u, "EL", 0).size(), 2);
    }

    // `clear()` drops kept calibrations, kept one-path S11 and all traces, but an adapter stays
    // and still acts on data sent afterwards.
    void clearKeepsAdapters()
    {
        Random random(2);
        Uncorrected u(record({100, 200}), true);
        Viewers viewers;
        viewers.bind(u);
        const AdapterSParameters adapter = random.adapter(2);
        u.setAdapter(1, adapter);
        u.setLoadMatchS11Adapter(0, random.vector(2, 0.2));
        u.setCalibration(1, 1, random.calibration(2));
        u.clear();
        QVERIFY(u.calibrations.isEmpty());
        QVERIFY(u.loadMatchS11.isEmpty());
        for (const char* key : {"ED", "ES", "EL"})
            QVERIFY(trace(u, key, 0).isEmpty() && trace(u, key, 1).isEmpty());
        QCOMPARE(u.adapters.keys(), QList<int>{1});

        const ComplexVector el = random.vector(2, 0.2);
        u.setLoadMatch(0, el);
        COMPARE_VECTORS(trace(u, "EL", 0), db(u.deembedLoadMatch(1, el)), 1e-12);
        // Guards the comparison above: if the adapter hardly moved this point, that comparison
        // would also pass with the adapter ignored.
        QVERIFY(std::abs(trace(u, "EL", 0)[0] - db(el)[0]) > 1e-3);
    }

    // An adapter that neither reflects nor attenuates has to be neutral in all three de-embedding
    // functions, for the ports of both pairs.
    void idealAdapterChangesNothing()
    {
        Random random(3);
        Uncorrected u(record({100, 200, 300}), true);
        for (int port = 0; port < 4; ++port)
            u.setAdapter(port, idealAdapter(3));
        const OnePortCalibration cal = random.calibration(3);
        const ComplexVector x = random.vector(3, 0.3);
        for (int port = 0; port < 4; ++port) {
            const OnePortCalibration out = u.deembedCalibration(port, cal);
            COMPARE_COMPLEX(out.ed, cal.ed, 1e-15);
            COMPARE_COMPLEX(out.es, cal.es, 1e-15);
            COMPARE_COMPLEX(out.er, cal.er, 1e-15);
            COMPARE_COMPLEX(u.deembedLoadMatch(port, x), x, 1e-15);
            COMPARE_COMPLEX(u.deembedLoadMatchS11(port, x), x, 1e-15);
        }
    }

    // Every port alike, against the closed form and the two load-match forms against each
    // other.
    void randomAdapters()
    {
        Random random(4);
        const int n = 50;
        // The points share one frequency. The de-embedding functions are called directly here and
        // work point by point on the vectors, so only the number of points counts.
        Uncorrected u(record(QVector<double>(n, 1.0)), true);
        const AdapterSParameters adapter = random.adapter(n);
        const OnePortCalibration cal = random.calibration(n);
        const OnePortCalibration expected = closedForm(cal, adapter);
        const ComplexVector x = random.vector(n, 0.3);
        for (int port = 0; port < 4; ++port) {
            u.setAdapter(port, adapter);
            const OnePortCalibration out = u.deembedCalibration(port, cal);
            COMPARE_COMPLEX(out.ed, expected.ed, 1e-12);
            COMPARE_COMPLEX(out.es, expected.es, 1e-12);
            COMPARE_COMPLEX(out.er, expected.er, 1e-12);
            COMPARE_COMPLEX(u.deembedLoadMatchS11(port, x), u.deembedLoadMatch(port, x), 1e-12);
        }
    }

    // A one-port error box measured through the adapter, moved with scikit-rf's cascade
    // with the adapter's inverse.
    void matchesScikitRf()
    {
        const QJsonObject g = golden(QStringLiteral("deembedding_skrf.json"));
        // COMPARE_COMPLEX accepts two empty vectors, so absent golden data has to fail here,
        // before any comparison.
        QVERIFY2(!g.isEmpty(), "deembedding_skrf.json is missing");
        const QJsonObject a = g.value("adapter").toObject();
        // The vectors are given in the order S11, S21, S12, S22; swapping the reflections S11 and
        // S22 would change the result.
        const AdapterSParameters adapter{complexFrom(a.value("s11")), complexFrom(a.value("s21")),
                                         complexFrom(a.value("s12")), complexFrom(a.value("s22"))};
        const QJsonObject c = g.value("calibration").toObject();
        const OnePortCalibration cal(complexFrom(c.value("ed")), complexFrom(c.value("es")), complexFrom(c.value("er")));
        const QJsonObject d = g.value("deembedded").toObject();
        Uncorrected u(record(QVector<double>(cal.ed.size(), 1.0)), true);
        for (int port = 0; port < 4; ++port) {
            u.setAdapter(port, adapter);
            const OnePortCalibration out = u.deembedCalibration(port, cal);
            COMPARE_COMPLEX(out.ed, complexFrom(d.value("ed")), 1e-12);
            COMPARE_COMPLEX(out.es, complexFrom(d.value("es")), 1e-12);
            COMPARE_COMPLEX(out.er, complexFrom(d.value("er")), 1e-12);
            COMPARE_COMPLEX(u.deembedLoadMatch(port, complexFrom(g.value("load_match"))),
                            complexFrom(g.value("load_match_deembedded")), 1e-12);
        }
    }

    // The load match of a port goes through its partner's adapter.
    void loadMatchRouting_data()
    {
        // The pairs are 0 with 1 and 2 with 3. A load match belongs to the far end of the
        // connection, so a port's own adapter must not touch it, even when both adapters of the
        // pair are present.
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<int>>("adapterPorts");
        QTest::addColumn<int>("through"); // -1: shown as measured
        QTest::addRow("own adapter only") << 0 << QList<int>{0} << -1;
        QTest::addRow("partner's adapter") << 0 << QList<int>{1} << 1;
        QTest::addRow("port 1 through port 0") << 1 << QList<int>{0, 1} << 0;
        QTest::addRow("second pair") << 3 << QList<int>{2} << 2;
        QTest::addRow("no adapter") << 2 << QList<int>{} << -1;
    }
    void loadMatchRouting()
    {
        QFETCH(int, port);
        QFETCH(QList<int>, adapterPorts);
        QFETCH(int, through);
        Random random(5);
        // Four ports, since the rows reach up to port 3.
        Uncorrected u(record({100, 200, 300}, 4), false);
        Viewers viewers;
        viewers.bind(u);
        // Each port gets a different random adapter, so going through the wrong one gives
        // different numbers.
        for (int p : adapterPorts)
            u.setAdapter(p, random.adapter(3));
        const ComplexVector el = random.vector(3, 0.2);
        u.setLoadMatch(port, el);
        const ComplexVector gamma = through < 0 ? el : u.deembedLoadMatch(through, el);
        COMPARE_VECTORS(trace(u, "EL", port), db(gamma), 1e-12);
        COMPARE_VECTORS(viewers.el->series(port), db(gamma), 1e-12);
    }

    // Takes values that are already in dB and shows them untouched, hence the zero tolerance. The
    // trace is published once, seen as a single debug message, and clearing it empties both the
    // stored trace and the plot.
    void oneShotLoadMatch()
    {
        Uncorrected u(record({100, 200}), true);
        Viewers viewers;
        viewers.bind(u);
        LogCapture log;
        u.setLoadMatchS11(1, {-12.5, -30.0});
        COMPARE_VECTORS(trace(u, "EL", 1), QVector<double>({-12.5, -30.0}), 0.0);
        QCOMPARE(log.count(QtDebugMsg, "Uncorrected KX"), 1);
        u.clearLoadMatch(1);
        QVERIFY(trace(u, "EL", 1).isEmpty());
        QVERIFY(viewers.el->series(1).isEmpty());
    }

    // With the constructor's flag false, a new adapter is stored but nothing shown is recomputed.
    void adapterWithoutRecompute()
    {
        Random random(6);
        Uncorrected u(record({100, 200}), false);
        Viewers viewers;
        viewers.bind(u);
        // Gives the block something a recompute would redraw. The log of writes is cleared after
        // it, since this call writes to the plot itself.
        u.setLoadMatchS11Adapter(0, random.vector(2, 0.2));
        RecordingPlot::writes().clear();
        const AdapterSParameters adapter = random.adapter(2);
        // Port 1's adapter is the one that would change the one-path load match, so the silence
        // checked below is meaningful.
        u.setAdapter(1, adapter);
        u.setAdapter(0, adapter);
        QVERIFY(RecordingPlot::writes().isEmpty());
        QCOMPARE(u.adapters.keys(), QList<int>({0, 1}));
        QCOMPARE(u.adapters.value(1).S21, adapter.S21);
    }

    // The one-path S11 goes through the adapter of port 1 whatever the port; without it, it
    // is shown as measured.
    void adapterRecomputesOnePathLoadMatch()
    {
        Random random(7);
        Uncorrected u(record({100, 200, 300}), true);
        Viewers viewers;
        viewers.bind(u);
        const ComplexVector s11 = random.vector(3, 0.2);
        LogCapture log;
        // No adapter is set yet, so the measured values are shown exactly.
        u.setLoadMatchS11Adapter(0, s11);
        COMPARE_VECTORS(trace(u, "EL", 0), db(s11), 0.0);

        const AdapterSParameters port1 = random.adapter(3);
        // The kept S11 is now de-embedded and redrawn without being sent again.
        u.setAdapter(1, port1);
        const QVector<double> through1 = db(u.deembedLoadMatchS11(1, s11));
        COMPARE_VECTORS(trace(u, "EL", 0), through1, 1e-12);
        QVERIFY(std::abs(through1[0] - db(s11)[0]) > 1e-3);

        // An adapter on port 0 triggers a recompute too, but the result must still be the one
        // through port 1.
        u.setAdapter(0, random.adapter(3));
        COMPARE_VECTORS(trace(u, "EL", 0), through1, 1e-12);
        COMPARE_VECTORS(viewers.el->series(0), through1, 1e-12);

        log.clear();
        // For port 1 the same adapter is used, so here the port's own one applies, unlike in the
        // two-port load match. The call is expected to log two messages, where the one-shot form
        // logs one.
        u.setLoadMatchS11Adapter(1, s11);
        COMPARE_VECTORS(trace(u, "EL", 1), through1, 1e-12);
        QCOMPARE(log.count(QtDebugMsg, "Uncorrected KX"), 2);
    }

    // Only a calibration sent after its adapter is kept; a later adapter recomputes it.
    void adapterRecomputesCalibration()
    {
        Random random(8);
        Uncorrected u(record({100, 200}), true);
        Viewers viewers;
        viewers.bind(u);
        const OnePortCalibration early = random.calibration(2);
        // Sent before any adapter exists, so it is shown as measured and not kept. The adapter
        // that follows has nothing to recompute and must leave the trace exactly as it was.
        u.setCalibration(0, 1, early);
        const QVector<double> shown = db(divided(early.ed, early.er));
        u.setAdapter(0, random.adapter(2));
        QVERIFY(u.calibrations.value(0).ed.isEmpty());
        COMPARE_VECTORS(trace(u, "ED", 0), shown, 0.0);

        const OnePortCalibration cal = random.calibration(2);
        // Port 0 has an adapter by now, so this calibration is kept.
        u.setCalibration(0, 1, cal);
        const AdapterSParameters second = random.adapter(2);
        u.setAdapter(0, second);
        // The expectation starts from the raw terms and the second adapter alone. De-embedding
        // what the first adapter had already changed would give other values.
        const OnePortCalibration expected = closedForm(cal, second);
        COMPARE_VECTORS(trace(u, "ED", 0), db(divided(expected.ed, expected.er)), 1e-12);
        COMPARE_VECTORS(trace(u, "ES", 0), db(expected.es), 1e-12);
        COMPARE_VECTORS(viewers.es->series(0), db(expected.es), 1e-12);

        // An adapter with an empty vector counts as absent: the kept terms as measured.
        AdapterSParameters partial = second;
        partial.S12.clear();
        u.setAdapter(0, partial);
        // Getting the measured values back exactly shows that earlier recomputes did not overwrite
        // the kept terms.
        COMPARE_VECTORS(trace(u, "ED", 0), db(divided(cal.ed, cal.er)), 0.0);
    }

    void unknownLimitKeyIgnored()
    {
        const BaseInfo info = record({100, 200});
        Uncorrected u(info, false);
        Viewers viewers;
        viewers.bind(u);
        // Keys must match exactly: neither another case, nor an added prefix, nor a word from the
        // result name selects a plot.
        for (const char* key : {"eED", "directivity", "ed", ""})
            u.setLimit(key, BandTable::fromList(list({50, 400, -30})));
        for (const auto& view : {viewers.ed, viewers.es, viewers.el})
            QVERIFY2(view->line("hi").isEmpty(), qPrintable(view->name));
    }

    // Vectors of unequal length: every result over the points all its inputs hold.
    void unequalLengths_data()
    {
        // De-embedded ed, es and er are cut to one common length. With er holding 2 points, ES
        // also shrinks to 2, although the formula for es does not use er. A one-point load match
        // shortens EL and leaves ED and ES at 5.
        QTest::addColumn<QVector<int>>("calibration"); // ed, es, er
        QTest::addColumn<int>("adapter");
        QTest::addColumn<int>("loadMatch");
        QTest::addColumn<QVector<int>>("lengths"); // ED, ES, EL traces
        QTest::addRow("tracking shorter") << QVector<int>{5, 5, 2} << 5 << 5 << QVector<int>{2, 2, 5};
        QTest::addRow("adapter shorter") << QVector<int>{5, 5, 5} << 3 << 5 << QVector<int>{3, 3, 3};
        QTest::addRow("load match shorter") << QVector<int>{5, 5, 5} << 5 << 1 << QVector<int>{5, 5, 1};
        QTest::addRow("source match shorter") << QVector<int>{5, 4, 5} << 5 << 5 << QVector<int>{4, 4, 5};
    }
    void unequalLengths()
    {
        QFETCH(QVector<int>, calibration);
        QFETCH(int, adapter);
        QFETCH(int, loadMatch);
        QFETCH(QVector<int>, lengths);
        Random random(9);
        Uncorrected u(record({100, 200, 300, 400, 500}), true);
        // Nobody but the block holds these plots, so the test reads the stored traces only.
        Viewers().bind(u);
        // Both adapters are needed: port 0's for its calibration, port 1's for the load match of
        // port 0 and for the one-path S11.
        for (int port = 0; port < 2; ++port)
            u.setAdapter(port, random.adapter(adapter));
        const OnePortCalibration cal(random.vector(calibration[0], 0.05), random.vector(calibration[1], 0.1),
                                     random.vector(calibration[2], 0.1, 1.0));
        u.setCalibration(0, 1, cal);
        u.setLoadMatch(0, random.vector(loadMatch, 0.2));
        u.setLoadMatchS11Adapter(1, random.vector(loadMatch, 0.2));
        QCOMPARE(QVector<int>({trace(u, "ED", 0).size(), trace(u, "ES", 0).size(), trace(u, "EL", 0).size()}), lengths);
        QCOMPARE(trace(u, "EL", 1).size(), lengths[2]);
    }

    // The block deletes its three plot data and no viewer.
    void release()
    {
        // Counted relative to the start, so plots still alive from elsewhere do not disturb the
        // result.
        const int before = RecordingPlot::alive();
        {
            Viewers viewers;
            auto u = std::make_unique<Uncorrected>(record({100, 200}), false);
            viewers.bind(*u);
            u->setCalibration(0, 1, Random(10).calibration(2));
            u.reset();
            // The viewers are still held by the test: the block gives up its share of them, and
            // their data stays readable.
            QCOMPARE(RecordingPlot::alive(), before + 3);
            QCOMPARE(viewers.ed->series(0).size(), 2);
        }
        QCOMPARE(RecordingPlot::alive(), before);

        // Now the test keeps no share, so the three plots have to be gone once the block is. The
        // names are sorted because the order of destruction is not part of the rule.
        RecordingPlot::destroyed().clear();
        auto u = std::make_unique<Uncorrected>(record({100, 200}), true);
        Viewers().bind(*u);
        u.reset();
        QStringList destroyed = RecordingPlot::destroyed();
        destroyed.sort();
        QCOMPARE(destroyed, QStringList({"ed", "el", "es"}));
    }
};

// Runs without an application object, so tests here cannot rely on an event loop. The .moc include
// that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(tst_Uncorrected)
#include "tst_Uncorrected.moc"
