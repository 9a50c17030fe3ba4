/*
 * Drives a Residual block with calibration terms, band lists and kits, and checks the traces it
 * computes, its limit curves, the worst points it signals and what reaches the viewers. Helpers
 * build the input record and the terms, and Viewers supplies five plots to bind. The usual order
 * is to construct from the record, bind viewers, set bands and then hand over terms, because the
 * worst points are searched with the bands present at that call. Expected values come from
 * formulas in the tests or, in one test, from a golden file.
 */
#include "GoldenData.h"
#include "LogCapture.h"
#include "PlotDataTwoLimit.h"
#include "RecordingPlot.h"
#include "Residual.h"
#include "ResultRows.h"
#include "UncorrectedPlotData.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Stands for "no value" in the data tables. It is unequal to itself, so the tests must detect it
// with std::isnan and not with a comparison.
const double NaN = std::numeric_limits<double>::quiet_NaN();
using Points = QVector<PointSOLT1<double>>;
using ComplexVector = QVector<std::complex<double>>;

using CountedPlot = RecordingPlot;

// The order matters to record(), which hands the first name to resultRecord() and registers rows
// for the remaining four itself.
const QStringList kPlotNames{"residual_directivity", "residual_source_match", "residual_load_match",
                             "residual_reflection", "residual_transmission"};

// Two ports over `grid`, with rows 0 to 9 of the five plot data.
BaseInfo record(const QVector<double>& grid, int deviceType = 2)
{
    BaseInfo info = resultRecord(grid, 2, kPlotNames[0], 10);
    info.device_type = deviceType;
    QStringList keys;
    // Adds 4 × 10 = 40 keys, from residual_source_match_0 to residual_transmission_9. The first
    // name is left out because resultRecord() has already been given it together with the row
    // count.
    for (const QString& name : kPlotNames.mid(1)) {
        for (int b = 0; b < 10; ++b)
            keys << QStringLiteral("%1_%2").arg(name).arg(b);
    }
    info.table_result->registerRows(keys);
    return info;
}

Bands bandList(const QVector<double>& flat)
{
    Bands bands;
    // Takes the numbers in pairs of start and stop, so 100, 300, 300, 500 gives two bands that
    // share the edge 300. An odd number at the end is dropped, and an empty list gives no bands.
    for (int i = 0; i + 1 < flat.size(); i += 2)
        bands.append(flat[i], flat[i + 1]);
    return bands;
}

ComplexVector constant(int n, std::complex<double> z)
{
    return ComplexVector(n, z);
}

ComplexVector fromReal(const QVector<double>& re)
{
    ComplexVector v;
    for (double x : re)
        v << std::complex<double>(x, 0.0);
    return v;
}

// Five plots that can be told apart by their tags in the list of destroyed plots. Binding shares
// ownership with the block. A named Viewers keeps the plots readable for the test, while a
// temporary one leaves the block as their last holder once the statement ends.
struct Viewers
{
    QSharedPointer<CountedPlot> ed = QSharedPointer<CountedPlot>::create("ed");
    QSharedPointer<CountedPlot> es = QSharedPointer<CountedPlot>::create("es");
    QSharedPointer<CountedPlot> el = QSharedPointer<CountedPlot>::create("el");
    QSharedPointer<CountedPlot> er = QSharedPointer<CountedPlot>::create("er");
    QSharedPointer<CountedPlot> et = QSharedPointer<CountedPlot>::create("et");

    void bind(Residual& r) const
    {
        // The load-match viewer has a setter of its own, since a one-path block has no plot data
        // to take it. The other four go in together, with er before et.
        r.setLoadMatchPlot(el);
        r.setPlots(ed, es, er, et);
    }
};

// Looks a plot data up without creating an entry. It returns null for a missing key, which is how
// a test can see that a one-path block has no "eEL". The block keeps ownership, so the pointer
// must not outlive it.
UncorrectedPlotData* single(const Residual& r, const char* key)
{
    const auto it = r.plotData.find(QLatin1String(key));
    return it == r.plotData.end() ? nullptr : it->second.get();
}

// The same lookup in the block's second map, which holds the plot data with an upper and a lower
// limit, "eER" and "eET".
PlotDataTwoLimit* twoLimit(const Residual& r, const char* key)
{
    const auto it = r.twoLimitPlotData.find(QLatin1String(key));
    return it == r.twoLimitPlotData.end() ? nullptr : it->second.get();
}

QVector<double> numbers(const QVariantList& list)
{
    return VNAMath::VariantListToVector(list);
}

// One-port terms whose residual traces are 20·log10 of the given linear magnitudes: user
// directivity `ed` and source match `es` against zero reference terms, tracking 1.
void linearTerms(const QVector<double>& ed, const QVector<double>& es, OnePortCalibration& user,
                 OnePortCalibration& reference)
{
    // With reference terms of zero the difference is the user term itself, and with tracking 1 on
    // both sides the ratio is one. A test can thus choose the trace values directly through ed and
    // es.
    user = OnePortCalibration(fromReal(ed), fromReal(es), constant(ed.size(), 1.0));
    reference = OnePortCalibration(constant(ed.size(), 0.0), constant(es.size(), 0.0), constant(ed.size(), 1.0));
}

QVector<double> dbOf(const QVector<double>& linear, double offset)
{
    // The offset keeps the logarithm finite at zero: a linear 0 with offset 1e-10 gives -200 dB.
    // NaN stays NaN.
    QVector<double> r;
    for (double x : linear)
        r << 20.0 * std::log10(std::abs(x + offset));
    return r;
}

// Residual parameters with one row per grid point (values growing with the point) and kits
// that never win over them: every limit curve differs from point to point.
BaseInfo recordWithCurves(const QVector<double>& grid)
{
    BaseInfo info = record(grid);
    QVariantList rows;
    for (int i = 0; i < grid.size(); ++i) {
        // Row i spans the previous grid point to its own, and the first row is a single point.
        // Neighbouring rows share an edge, so point i gets row i as long as the lower row wins
        // there.
        rows << (i == 0 ? grid[i] : grid[i - 1]) << grid[i];
        for (int c = 0; c < BandColumns::ColumnCount; ++c)
            rows << 0.001 * (i + 1) * (c + 1);
    }
    info.residual_parameters = BandColumns::fromList(rows);
    // A kit value of 200 dB is a linear 1e-10, far below the smallest residual parameter of 0.001.
    // The single row reaches from 0 to 1e9 and so covers every grid used here.
    const QVariantList reflection{0.0, 1e9, 200.0};
    const QVariantList tracking{0.0, 1e9, 1e-6};
    // The constructor takes the three reflection lists first and the two tracking lists last. The
    // reference kit stays at its default, so it adds nothing to the curves.
    info.user_calibration_kit = CalKitBands(reflection, reflection, reflection, tracking, tracking);
    return info;
}

void setAllBands(Residual& r, const Bands& bands)
{
    // "ER" is left out on purpose: its bands also decide where the worst reflection point is
    // searched, so the tests set them separately.
    for (const char* key : {"ED", "ES", "EL", "ET"})
        r.setBands(QLatin1String(key), bands);
}

const QJsonObject& goldenData()
{
    // Loaded at the first call and kept for the rest of the run. The caller has to check for an
    // empty object before using it.
    static const QJsonObject data = golden(QStringLiteral("residual_block_numpy.json"));
    return data;
}

QVariantList flatRows(const QJsonValue& rows)
{
    // Strings the rows together cell by cell, the flat form that the band columns and kits are
    // built from. A missing key yields an empty array and therefore an empty list, meaning no rows
    // for that term.
    QVariantList flat;
    for (const QJsonValue& row : rows.toArray()) {
        for (const QJsonValue& cell : row.toArray())
            flat << goldenNumber(cell);
    }
    return flat;
}

CalKitBands kitFrom(const QJsonObject& kit)
{
    return CalKitBands(flatRows(kit.value("ED")), flatRows(kit.value("ES")), flatRows(kit.value("EL")),
                       flatRows(kit.value("ER")), flatRows(kit.value("ET")));
}

ComplexVector complexFrom(const QJsonValue& v)
{
    return VNAMath::VariantListToComplexVector(jsonList(v));
}

// Series n of a viewer, as the page would fetch it.
QVector<double> series(const QSharedPointer<CountedPlot>& plot, int n)
{
    // The page's structure is a map with the series number as a text key. An unknown series gives
    // an empty vector, which is what the tests compare with when nothing should have arrived.
    return numbers(plot->Get().value("data").toMap().value(QString::number(n)).toList());
}

} // namespace

// A receiver with a real slot, needed because a connection by signature text finds only members
// known to the meta-object system.
class PointReceiver : public QObject
{
    Q_OBJECT

public slots:
    // The parameter types are spelled out instead of using the Points alias, since SIGNAL and SLOT
    // compare signatures as text and an alias would not match.
    void take(bool find_, int port_, QVector<PointSOLT1<double>> points_, QVector<PointSOLT1<double>> limits_)
    {
        ++calls;
        find = find_;
        port = port_;
        points = points_;
        limits = limits_;
    }

public:
    int calls = 0;
    bool find = false;
    // Starts at a value that is no port, so a call that never came cannot be mistaken for one for
    // port 0.
    int port = -1;
    Points points;
    Points limits;
};

class tst_Residual : public QObject
{
    Q_OBJECT

private slots:
    // The block deletes its plot data, the two-limit ones first; the viewers, shared with the
    // test's model, live on.
    void release_data()
    {
        // Each list of tags is in alphabetical order because the test sorts what it observed
        // before comparing. The one-path row has no "el", as no plot data takes that viewer.
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QStringList>("firstGone");
        QTest::addColumn<QStringList>("thenGone");
        QTest::addRow("two-port") << 2 << QStringList{"er", "et"} << QStringList{"ed", "el", "es"};
        QTest::addRow("one-path") << 1 << QStringList{"er", "et"} << QStringList{"ed", "es"};
    }
    void release()
    {
        QFETCH(int, deviceType);
        QFETCH(QStringList, firstGone);
        QFETCH(QStringList, thenGone);
        const QVector<double> grid{100, 200, 300};
        // Plots are counted relative to this number, so plots still alive from elsewhere do not
        // disturb the test.
        const int before = CountedPlot::alive();
        {
            Viewers viewers;
            auto r = std::make_unique<Residual>(record(grid, deviceType), nullptr);
            viewers.bind(*r);
            QCOMPARE(int(r->plotData.size() + r->twoLimitPlotData.size()), deviceType == 1 ? 4 : 5);
            // Gives the plot data traces to hold before they are deleted, so that release is
            // tested on a block in use.
            r->setCalibration(0, OnePortCalibration(constant(3, 0.1), constant(3, 0.1), constant(3, 1.0)),
                              OnePortCalibration(constant(3, 0.0), constant(3, 0.0), constant(3, 1.0)));
            r.reset();
            // All five are still there in the one-path case too, since `viewers` holds the unbound
            // one as well. They go when this scope ends.
            QCOMPARE(CountedPlot::alive(), before + 5);
        }
        QCOMPARE(CountedPlot::alive(), before);

        // With the block as the viewers' last holder, their order of going shows the order
        // in which the plot data went.
        CountedPlot::destroyed().clear();
        auto r = std::make_unique<Residual>(record(grid, deviceType), nullptr);
        // The temporary dies at the end of this statement. From here on the bound plots live only
        // as long as the block's plot data.
        Viewers().bind(*r);
        // In the one-path case the load-match viewer found no taker and died with the temporary,
        // which put it on the list. It has to be removed, or it would count as the first one
        // deleted.
        if (deviceType == 1)
            CountedPlot::destroyed().clear(); // the unbound load-match viewer
        r.reset();
        const QStringList gone = CountedPlot::destroyed();
        // Checked before the list is cut in two, so that a missing or extra plot is reported as
        // such and not as a wrong order.
        QCOMPARE(gone.size(), firstGone.size() + thenGone.size());
        QStringList first = gone.mid(0, firstGone.size());
        QStringList then = gone.mid(firstGone.size());
        // Only the order between the two groups is promised. Sorting inside each group keeps the
        // test independent of the order in which a map is emptied.
        first.sort();
        then.sort();
        QCOMPARE(first, firstGone);
        QCOMPARE(then, thenGone);
    }

    void namesAndBindings()
    {
        const BaseInfo info = recordWithCurves({100, 200, 300});
        Residual r(info, nullptr);
        Viewers viewers;
        viewers.bind(r);
        QCOMPARE(single(r, "eED")->name, QStringLiteral("residual_directivity"));
        QCOMPARE(single(r, "eES")->name, QStringLiteral("residual_source_match"));
        QCOMPARE(single(r, "eEL")->name, QStringLiteral("residual_load_match"));
        QCOMPARE(twoLimit(r, "eER")->name, QStringLiteral("residual_reflection"));
        QCOMPARE(twoLimit(r, "eET")->name, QStringLiteral("residual_transmission"));
        // The cast gives both sides of the comparison the same pointer type, which QCOMPARE
        // requires.
        QCOMPARE(single(r, "eED")->plot.data(), static_cast<VNAViewer*>(viewers.ed.data()));
        QCOMPARE(single(r, "eES")->plot.data(), static_cast<VNAViewer*>(viewers.es.data()));
        QCOMPARE(single(r, "eEL")->plot.data(), static_cast<VNAViewer*>(viewers.el.data()));
        QCOMPARE(twoLimit(r, "eER")->plot.data(), static_cast<VNAViewer*>(viewers.er.data()));
        QCOMPARE(twoLimit(r, "eET")->plot.data(), static_cast<VNAViewer*>(viewers.et.data()));
        for (const char* key : {"eED", "eES", "eEL"})
            QCOMPARE(single(r, key)->type, RESIDUAL);
        QCOMPARE(twoLimit(r, "eER")->type, RESIDUAL);

        // The rows are named after the plot data, not after the viewers.
        setAllBands(r, bandList({{100, 300}}));
        r.setBands("ER", bandList({{100, 300}}));
        // The two-limit plot data judge once every port has a trace.
        for (int port = 0; port < 2; ++port) {
            // The tracking terms of 1.1 against 1.0 and the differences of 0.1 give finite values
            // at every point, so each plot data has something to judge.
            r.setCalibration(port, OnePortCalibration(constant(3, 0.1), constant(3, 0.1), constant(3, 1.1)),
                             OnePortCalibration(constant(3, 0.0), constant(3, 0.0), constant(3, 1.0)));
            r.setET(port, constant(3, 1.0), constant(3, 1.1));
            r.setLoadMatch(port, constant(3, 0.1), constant(3, 0.0));
        }
        // Row 0 belongs to the first band. A cell that is no longer EMPTY shows that the plot data
        // found its row under its own name, and the name is printed if it did not.
        for (const QString& name : kPlotNames)
            QVERIFY2(cellState(resultRow(info, name, 0), "res") != int(TableResultV2CellState::EMPTY), qPrintable(name));
    }

    // Identical terms: differences give the offset alone, ratios one.
    void identicalTerms()
    {
        const QVector<double> grid{100, 200, 300, 400};
        Residual r(record(grid), nullptr);
        Viewers viewers;
        viewers.bind(r);
        // Each term has an imaginary part, so a calculation that used only real parts would not go
        // unnoticed in every term. Port 1 is used so that a trace stored under a fixed index 0
        // would fail.
        const OnePortCalibration cal(constant(4, {0.01, -0.02}), constant(4, {0.05, 0.01}), constant(4, {0.9, 0.1}));
        const ComplexVector thru = constant(4, {0.8, -0.3});
        r.setCalibration(1, cal, cal);
        r.setLoadMatch(1, thru, thru);
        r.setET(1, thru, thru);
        // The difference is zero, so what remains is the offset: 20·log10(1e-10) = -200 dB.
        COMPARE_VECTORS(single(r, "eED")->data.value(1), QVector<double>(4, -200.0), 1e-9);
        COMPARE_VECTORS(single(r, "eES")->data.value(1), QVector<double>(4, -200.0), 1e-9);
        COMPARE_VECTORS(single(r, "eEL")->data.value(1), QVector<double>(4, -200.0), 1e-9);
        // The two ratios differ in a detail that the tight tolerance brings out. Reflection gives
        // exactly 0 dB, while transmission has the offset added and gives about 8.7e-10 dB, far
        // more than the allowed 1e-15.
        COMPARE_VECTORS(twoLimit(r, "eER")->data.value(1), QVector<double>(4, 0.0), 1e-15);
        COMPARE_VECTORS(twoLimit(r, "eET")->data.value(1), QVector<double>(4, 20.0 * std::log10(1.0 + 1e-10)),
                        1e-15);
        for (const char* key : {"eED", "eES", "eEL"})
            QCOMPARE(single(r, key)->mode, 1);
        // Trace PORT reaches the viewer as series PORT.
        COMPARE_VECTORS(series(viewers.ed, 1), QVector<double>(4, -200.0), 1e-9);
        COMPARE_VECTORS(series(viewers.er, 1), QVector<double>(4, 0.0), 1e-15);
        // Setting port 1 must not put anything into the series of port 0.
        QVERIFY(series(viewers.ed, 0).isEmpty());
    }

    void matchesNumpy()
    {
        const QJsonObject g = goldenData();
        QVERIFY2(!g.isEmpty(), "residual_block_numpy.json is missing");
        const QVector<double> grid = json(g.value("grid"));
        BaseInfo info = record(grid);
        // Parameters and both kits are filled in before the block is built from the record, so the
        // first curves are already computed from them.
        info.residual_parameters = BandColumns::fromList(flatRows(g.value("residual_parameters")));
        info.user_calibration_kit = kitFrom(g.value("user_kit").toObject());
        info.ref_calibration_kit = kitFrom(g.value("reference_kit").toObject());
        Residual r(info, nullptr);
        Viewers().bind(r);
        const QJsonObject bands = g.value("bands").toObject();
        for (const QString& key : bands.keys())
            r.setBands(key, bandList(numbers(flatRows(bands.value(key)))));

        const QJsonObject limits = g.value("limits").toObject();
        // The curves are complete at this point without any calibration terms: they depend on
        // grid, parameters, kits and bands alone.
        COMPARE_VECTORS(r.edLim, json(limits.value("ED")), 1e-12);
        COMPARE_VECTORS(r.esLim, json(limits.value("ES")), 1e-12);
        COMPARE_VECTORS(r.elLim, json(limits.value("EL")), 1e-12);
        COMPARE_VECTORS(r.etLim, json(limits.value("ET")), 1e-12);
        COMPARE_VECTORS(r.erLim, json(limits.value("ER")), 1e-12);
        // The lower limit is the exact mirror image of the upper one, hence the tolerance of zero.
        COMPARE_VECTORS(twoLimit(r, "eER")->lowLimit, VNAMath::multiplyVector(r.erLim, -1.0), 0.0);

        const QJsonObject user = g.value("user").toObject();
        const QJsonObject reference = g.value("reference").toObject();
        const auto terms = [](const QJsonObject& o) {
            return OnePortCalibration(complexFrom(o.value("ed")), complexFrom(o.value("es")), complexFrom(o.value("er")));
        };
        // The spies have to exist before the terms are set, as a signal emitted earlier would not
        // be counted.
        QSignalSpy summ(&r, &Residual::updateMaxSumm);
        QSignalSpy et(&r, &Residual::updateMaxEt);
        r.setCalibration(0, terms(user), terms(reference));
        r.setLoadMatch(0, complexFrom(user.value("el")), complexFrom(reference.value("el")));
        r.setET(0, complexFrom(user.value("et")), complexFrom(reference.value("et")));

        const QJsonObject traces = g.value("traces").toObject();
        COMPARE_VECTORS(single(r, "eED")->data.value(0), json(traces.value("ED")), 1e-12);
        COMPARE_VECTORS(single(r, "eES")->data.value(0), json(traces.value("ES")), 1e-12);
        COMPARE_VECTORS(single(r, "eEL")->data.value(0), json(traces.value("EL")), 1e-12);
        COMPARE_VECTORS(twoLimit(r, "eER")->data.value(0), json(traces.value("ER")), 1e-12);
        COMPARE_VECTORS(twoLimit(r, "eET")->data.value(0), json(traces.value("ET")), 1e-12);

        // One signal after all three calls shows that setting the load match or the transmission
        // terms does not announce a reflection point again.
        QCOMPARE(summ.count(), 1);
        QCOMPARE(summ[0][0].toBool(), true);
        // Argument 3 holds the limits, and these are the entries that carry the grid index. The
        // points in argument 2 carry the frequency instead.
        const Points points = summ[0][3].value<Points>();
        QVector<double> worstEr;
        for (const auto& p : points)
            worstEr << p.index;
        QCOMPARE(worstEr, json(g.value("worst_er")));
        QCOMPARE(et.count(), 1);
        QCOMPARE(et[0][0].toBool(), true);
        QVector<double> expectedFreq;
        // The golden file lists grid indices, but this signal reports frequencies, so the indices
        // are translated through the grid first.
        for (double m : json(g.value("worst_et")))
            expectedFreq << grid[int(m)];
        QCOMPARE(et[0][2].value<QVector<double>>(), expectedFreq);
    }

    // One grid point at 100 with optional residual parameter r, user-kit value u and
    // reference-kit value v (NaN: no row) for the term under test.
    void limitCurve_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("hasBand");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("expected");
        // The linear magnitude that belongs to 30 dB, about 0.0316.
        const double p15 = std::pow(10.0, -1.5);
        // The larger magnitude sets the limit. Here 30 dB (0.0316) exceeds the residual 0.01,
        // giving -30 dB. In the next row 50 dB (0.0032) does not, and 0.01 gives -40 dB.
        QTest::addRow("ED user kit weaker") << "ED" << true << 0.01 << 30.0 << NaN << -30.0;
        QTest::addRow("ED residual weaker") << "ED" << true << 0.01 << 50.0 << NaN << -40.0;
        // The reference kit is added as a root sum of squares to the winner of the other two:
        // 0.0316 with 0.01 gives √0.0011, about -29.6 dB.
        QTest::addRow("ES with reference kit")
            << "ES" << true << 0.01 << 30.0 << 40.0 << 20.0 * std::log10(std::sqrt(p15 * p15 + 1e-4));
        // Here the residual 0.02 wins over 50 dB, and the reference kit's 30 dB is added to it:
        // √(0.0004 + 0.001), about -28.5 dB.
        QTest::addRow("EL with reference kit")
            << "EL" << true << 0.02 << 50.0 << 30.0 << 20.0 * std::log10(std::sqrt(4e-4 + p15 * p15));
        // Tracking limits are positive decibels around zero. A deviation of 0.01 leaves 0.99,
        // which is about 0.087 dB.
        QTest::addRow("ER residual") << "ER" << true << 0.01 << 0.1 << NaN << -20.0 * std::log10(0.99);
        // Turns 0.1 dB into a deviation from one, about 0.0114. Combined with the residual 0.01 it
        // makes about 0.0152, and the limit comes to about 0.133 dB.
        const double t = 1.0 - std::pow(10.0, -0.1 / 20.0);
        QTest::addRow("ET with reference kit")
            << "ET" << true << 0.01 << 0.1 << 0.1 << -20.0 * std::log10(1.0 - std::sqrt(1e-4 + t * t));
        QTest::addRow("ET user kit above residual") << "ET" << true << 0.01 << 45.0 << NaN << 45.0;
        // The last three rows each take away one input. Without a band list, a residual parameter
        // or a user-kit value the curve is NaN at that point, even if a reference-kit value
        // exists.
        QTest::addRow("no band list") << "ED" << false << 0.01 << 30.0 << NaN << NaN;
        QTest::addRow("no residual parameter") << "ES" << true << NaN << 30.0 << NaN << NaN;
        QTest::addRow("no user-kit value") << "ER" << true << 0.01 << NaN << 0.1 << NaN;
    }
    void limitCurve()
    {
        QFETCH(QString, term);
        QFETCH(bool, hasBand);
        QFETCH(double, r);
        QFETCH(double, u);
        QFETCH(double, v);
        QFETCH(double, expected);
        // This order also is the order of the residual columns and of `curves` below, so a single
        // index picks the parameter, the kit list and the result.
        static const QStringList terms{"ED", "ES", "EL", "ET", "ER"};
        const int column = terms.indexOf(term);
        BaseInfo info = record({100});
        // NaN leaves the parameters at their default, which is the case without a row.
        if (!std::isnan(r)) {
            QVariantList row{50.0, 150.0};
            // The other columns get 0.5, about -6 dB, so reading the wrong column would give a
            // clearly different limit.
            for (int c = 0; c < BandColumns::ColumnCount; ++c)
                row << (c == column ? r : 0.5);
            info.residual_parameters = BandColumns::fromList(row);
        }
        const auto kit = [&](double value) {
            // Only the list of the term under test gets a row. The others stay empty, so a value
            // taken from another term's list cannot produce the expected result.
            QVector<QVariantList> lists(5);
            if (!std::isnan(value))
                lists[column] = QVariantList{50.0, 150.0, value};
            // The constructor takes ed, es, el, er, et.
            return CalKitBands(lists[0], lists[1], lists[2], lists[4], lists[3]);
        };
        info.user_calibration_kit = kit(u);
        info.ref_calibration_kit = kit(v);
        Residual res(info, nullptr);
        Viewers().bind(res);
        // Without a band list the call is still made, under a key that belongs to no term, because
        // it is setBands() that makes the block compute its curves.
        res.setBands(hasBand ? term : QStringLiteral("other"), bandList({{50, 150}}));

        const QVector<double> curves[] = {res.edLim, res.esLim, res.elLim, res.etLim, res.erLim};
        COMPARE_VECTORS(curves[column], QVector<double>{expected}, 1e-13);
        if (term == "ER" || term == "ET") {
            // A tracking term hands its curve over twice, once as it is and once negated. The
            // other terms have a single upper line.
            PlotDataTwoLimit* plot = twoLimit(res, term == "ER" ? "eER" : "eET");
            COMPARE_VECTORS(plot->hiLimit, curves[column], 0.0);
            COMPARE_VECTORS(plot->lowLimit, VNAMath::multiplyVector(curves[column], -1.0), 0.0);
        } else {
            COMPARE_VECTORS(numbers(single(res, qPrintable("e" + term))->hiLine), curves[column], 0.0);
        }
    }

    // The reference kit of the information the block was built with counts; new kits and a
    // new grid recompute every curve, an empty grid hands over empty curves.
    void limitCurvesFollowInformation()
    {
        BaseInfo info = record({100, 200});
        // One row from 0 to 300 with 0.01 in the first five columns, the ones that the residual
        // parameters are read from in these tests.
        info.residual_parameters = BandColumns::fromList({0.0, 300.0, 0.01, 0.01, 0.01, 0.01, 0.01, 0, 0, 0, 0, 0});
        const QVariantList row30{0.0, 300.0, 30.0};
        const QVariantList row40{0.0, 300.0, 40.0};
        info.user_calibration_kit = CalKitBands(row30, row30, row30, {}, {});
        info.ref_calibration_kit = CalKitBands(row40, row40, row40, {}, {});
        Residual r(info, nullptr);
        Viewers().bind(r);
        r.setBands("ED", bandList({{0, 300}}));
        const double p15 = std::pow(10.0, -1.5);
        // The user kit's 30 dB outweighs 0.01 (-40 dB), and the reference kit's 40 dB is added in
        // squares: about -29.6 dB.
        COMPARE_VECTORS(r.edLim, QVector<double>(2, 20.0 * std::log10(std::sqrt(p15 * p15 + 1e-4))), 1e-12);

        info.ref_calibration_kit = CalKitBands();
        // The bands are not set again. The update alone must recompute the curve from the stored
        // bands and hand it to the plot data, and without the reference kit the plain -30 dB
        // remains.
        r.updateBaseInfo(info);
        COMPARE_VECTORS(r.edLim, QVector<double>(2, -30.0), 1e-12);
        COMPARE_VECTORS(numbers(single(r, "eED")->hiLine), QVector<double>(2, -30.0), 1e-12);

        // The grid and its point count are changed together so that the record stays consistent.
        info.vector_frequency.clear();
        info.count_points = 0;
        r.updateBaseInfo(info);
        for (const QVector<double>* curve : {&r.edLim, &r.esLim, &r.elLim, &r.erLim, &r.etLim})
            QVERIFY(curve->isEmpty());
        QVERIFY(single(r, "eED")->hiLine.isEmpty());
        QVERIFY(twoLimit(r, "eET")->hiLimit.isEmpty());
    }

    // Bands over the grid 100 .. 500; ED and ES given as linear magnitudes (NaN: no value).
    void worstReflectionPoint_data()
    {
        QTest::addColumn<QVector<double>>("grid");
        QTest::addColumn<QVector<double>>("bands");
        QTest::addColumn<QVector<double>>("ed");
        QTest::addColumn<QVector<double>>("es");
        QTest::addColumn<bool>("find");
        QTest::addColumn<QVector<int>>("worst");
        const QVector<double> grid{100, 200, 300, 400, 500};
        const QVector<double> none(5, 0.0);
        // Points 1 and 3 both have 0.3. A later point has to be strictly worse to replace an
        // earlier one.
        QTest::addRow("tie keeps lower index") << grid << QVector<double>{100, 500}
                                               << QVector<double>{0.1, 0.3, 0.1, 0.3, 0.1} << none << true
                                               << QVector<int>{1};
        QTest::addRow("NaN never wins") << grid << QVector<double>{100, 500}
                                        << QVector<double>{NaN, 0.1, NaN, 0.2, NaN} << none << true << QVector<int>{3};
        // Point 1 scores 0.1 + 2 × 0.15 = 0.4 and beats the 0.3 of point 0. Counted once it would
        // reach only 0.25 and lose.
        QTest::addRow("source match counts twice") << grid << QVector<double>{100, 500}
                                                   << QVector<double>{0.3, 0.1, 0, 0, 0}
                                                   << QVector<double>{0, 0.15, 0, 0, 0} << true << QVector<int>{1};
        // The largest value inside the band sits exactly on its start. The values of 1 are larger
        // but lie beyond its stop at 200.
        QTest::addRow("band 0 holds its start") << grid << QVector<double>{100, 200}
                                                << QVector<double>{0.9, 0.1, 1, 1, 1} << none << true
                                                << QVector<int>{0};
        // The 0.9 at 300 lies on the edge of both bands but is used only for the first. The second
        // searches 400 and 500 and finds 0.3 at index 4.
        QTest::addRow("shared edge belongs to band 0")
            << grid << QVector<double>{100, 300, 300, 500} << QVector<double>{0.1, 0.2, 0.9, 0.1, 0.3} << none << true
            << QVector<int>{2, 4};
        // No grid point lies between 210 and 220, so the search fails at band 1. Band 2 is then
        // reported as not found too, although it has points with values: after a failure the
        // remaining entries are placeholders.
        QTest::addRow("band without a point") << grid << QVector<double>{100, 200, 210, 220, 300, 500}
                                              << QVector<double>{0.1, 0.2, 0.9, 0.1, 0.3} << none << false
                                              << QVector<int>{1, -1, -1};
        // A band with nothing but NaN fails like one without points, and since it is the first,
        // neither band gets a result.
        QTest::addRow("band of NaN only") << grid << QVector<double>{100, 200, 300, 500}
                                          << QVector<double>{NaN, NaN, 0.9, 0.1, 0.3} << none << false
                                          << QVector<int>{-1, -1};
        // A list that exists but is empty counts as success with nothing to report. A list that
        // was never set is reported as a failure, as missingBandLists() shows.
        QTest::addRow("no bands") << grid << QVector<double>() << QVector<double>{0.1, 0.2, 0.3, 0.4, 0.5} << none
                                  << true << QVector<int>();
        QTest::addRow("empty grid") << QVector<double>() << QVector<double>{100, 500}
                                    << QVector<double>{0.1, 0.2, 0.3, 0.4, 0.5} << none << false << QVector<int>{-1};
    }
    void worstReflectionPoint()
    {
        QFETCH(QVector<double>, grid);
        QFETCH(QVector<double>, bands);
        QFETCH(QVector<double>, ed);
        QFETCH(QVector<double>, es);
        QFETCH(bool, find);
        QFETCH(QVector<int>, worst);
        // Curves that differ from point to point are needed here, or a limit read at the wrong
        // index would still match.
        Residual r(recordWithCurves(grid), nullptr);
        Viewers().bind(r);
        // The wide band serves the limit curves of the other terms, so that every grid point has a
        // limit. The "ER" list set next decides where the worst point is searched.
        setAllBands(r, bandList({{0, 1000}}));
        r.setBands("ER", bandList(bands));
        OnePortCalibration user, reference;
        linearTerms(ed, es, user, reference);
        QSignalSpy spy(&r, &Residual::updateMaxSumm);
        r.setCalibration(1, user, reference);

        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toBool(), find);
        QCOMPARE(spy[0][1].toInt(), 1);
        const Points points = spy[0][2].value<Points>();
        const Points limits = spy[0][3].value<Points>();
        // Both lists have one entry per band even when the search fails, so entry k can be matched
        // with band k.
        QCOMPARE(points.size(), worst.size());
        QCOMPARE(limits.size(), worst.size());
        const QVector<double> edDb = dbOf(ed, 1e-10);
        const QVector<double> esDb = dbOf(es, 1e-10);
        for (int k = 0; k < worst.size(); ++k) {
            const int m = worst[k];
            // For a band without a result only the flags are checked. Readers of the signal must
            // look at them before using the other fields.
            if (m < 0) {
                QCOMPARE(points[k].hasFreq, false);
                QCOMPARE(limits[k].hasIndex, false);
                continue;
            }
            // The trace values are compared in decibels with the offset of 1e-10 included. Both es
            // and er are compared with the ES trace, in keeping with the row in which that term
            // counts twice.
            QCOMPARE(points[k].ed, edDb[m]);
            QCOMPARE(points[k].es, esDb[m]);
            QCOMPARE(points[k].er, esDb[m]);
            QCOMPARE(points[k].hasFreq, true);
            QCOMPARE(points[k].freq, grid[m]);
            // A point is identified by its frequency and a limit by its grid index. The flags say
            // which of the two fields is filled.
            QCOMPARE(points[k].hasIndex, false);
            QCOMPARE(limits[k].ed, r.edLim[m]);
            QCOMPARE(limits[k].es, r.esLim[m]);
            QCOMPARE(limits[k].er, r.erLim[m]);
            QCOMPARE(limits[k].hasFreq, false);
            QCOMPARE(limits[k].hasIndex, true);
            QCOMPARE(limits[k].index, m);
        }
    }

    // ET given as deviations x of the ratio (ET = 20·log10|1 + x|, NaN: no value).
    void worstTransmissionTracking_data()
    {
        QTest::addColumn<QVector<double>>("bands");
        QTest::addColumn<QVector<double>>("deviation");
        QTest::addColumn<bool>("find");
        QTest::addColumn<QVector<int>>("worst");
        // The sign does not matter: -0.05 gives about -0.45 dB, which is further from zero than
        // the 0.26 dB of 0.03.
        QTest::addRow("largest magnitude, either sign") << QVector<double>{100, 500}
                                                        << QVector<double>{0.01, -0.05, 0.03, 0.0, 0.02} << true
                                                        << QVector<int>{1};
        // Each band has its own tie. The first holds 0.02 at indices 1 and 2, since 300 belongs to
        // it, and the second holds 0.04 at 3 and 4. The lower index wins both times.
        QTest::addRow("tie keeps lower index") << QVector<double>{100, 300, 300, 500}
                                               << QVector<double>{0.01, 0.02, 0.02, 0.04, 0.04} << true
                                               << QVector<int>{1, 3};
        QTest::addRow("NaN never wins") << QVector<double>{100, 500} << QVector<double>{NaN, 0.01, NaN, 0.02, NaN}
                                        << true << QVector<int>{3};
        // As with the reflection point, the empty band 1 ends the search, and band 2 is filled up
        // with a placeholder although it has values.
        QTest::addRow("band without a point") << QVector<double>{100, 200, 210, 220, 300, 500}
                                              << QVector<double>{0.01, 0.02, 0.03, 0.04, 0.05} << false
                                              << QVector<int>{1, -1, -1};
        QTest::addRow("no bands") << QVector<double>() << QVector<double>{0.01, 0.02, 0.03, 0.04, 0.05} << true
                                  << QVector<int>();
    }
    void worstTransmissionTracking()
    {
        QFETCH(QVector<double>, bands);
        QFETCH(QVector<double>, deviation);
        QFETCH(bool, find);
        QFETCH(QVector<int>, worst);
        const QVector<double> grid{100, 200, 300, 400, 500};
        Residual r(recordWithCurves(grid), nullptr);
        Viewers().bind(r);
        r.setBands("ET", bandList(bands));
        ComplexVector reference;
        // The user terms are all 1, so the ratio is the reference itself and the deviation passes
        // into the trace directly.
        for (double x : deviation)
            reference << std::complex<double>(1.0 + x, 0.0);
        QSignalSpy spy(&r, &Residual::updateMaxEt);
        r.setET(0, constant(5, 1.0), reference);

        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toBool(), find);
        QCOMPARE(spy[0][1].toInt(), 0);
        const QVector<double> freqs = spy[0][2].value<QVector<double>>();
        const QVector<double> points = spy[0][3].value<QVector<double>>();
        const QVector<double> limits = spy[0][4].value<QVector<double>>();
        QCOMPARE(freqs.size(), worst.size());
        const QVector<double> et = twoLimit(r, "eET")->data.value(0);
        for (int k = 0; k < worst.size(); ++k) {
            const int m = worst[k];
            // This signal has no flags for single bands. A band without a result has 0 as
            // frequency, value and limit, and the three lists keep one entry per band.
            QCOMPARE(freqs[k], m < 0 ? 0.0 : grid[m]);
            QCOMPARE(points[k], m < 0 ? 0.0 : et[m]);
            QCOMPARE(limits[k], m < 0 ? 0.0 : r.etLim[m]);
        }
    }

    // Receivers run inside the emit, before the trace reaches the plot data.
    void signalsComeBeforeHandOver()
    {
        Residual r(record({100, 200}), nullptr);
        Viewers().bind(r);
        r.setBands("ER", bandList({{100, 200}}));
        r.setBands("ET", bandList({{100, 200}}));
        QStringList seen;
        // The receivers run at once because block and test share a thread. They record how long
        // the stored trace is at that moment: 0, not yet the 2 found after the calls.
        connect(&r, &Residual::updateMaxSumm, this,
                [&] { seen << QStringLiteral("summ %1").arg(single(r, "eED")->data.value(0).size()); });
        connect(&r, &Residual::updateMaxEt, this,
                [&] { seen << QStringLiteral("et %1").arg(twoLimit(r, "eET")->data.value(0).size()); });
        r.setCalibration(0, OnePortCalibration(constant(2, 0.1), constant(2, 0.1), constant(2, 1.0)),
                         OnePortCalibration(constant(2, 0.0), constant(2, 0.0), constant(2, 1.0)));
        r.setET(0, constant(2, 1.0), constant(2, 1.1));
        QCOMPARE(seen, QStringList({"summ 0", "et 0"}));
        QCOMPARE(single(r, "eED")->data.value(0).size(), 2);
        QCOMPARE(twoLimit(r, "eET")->data.value(0).size(), 2);
    }

    void missingBandLists()
    {
        Residual r(record({100, 200}), nullptr);
        Viewers().bind(r);
        QSignalSpy summ(&r, &Residual::updateMaxSumm);
        QSignalSpy et(&r, &Residual::updateMaxEt);
        // Set up before the calls so that their warnings are caught and can be compared word for
        // word. An additional warning would fail the test as well.
        LogCapture log;
        r.setCalibration(1, OnePortCalibration(constant(2, 0.1), constant(2, 0.1), constant(2, 1.0)),
                         OnePortCalibration(constant(2, 0.0), constant(2, 0.0), constant(2, 1.0)));
        r.setET(1, constant(2, 1.0), constant(2, 1.1));
        QCOMPARE(log.messages(QtWarningMsg), QStringList({"Residual::setCalibration(): Band ER not found.",
                                                          "Residual::setET(): Band ET not found."}));
        QCOMPARE(summ.count(), 1);
        // Even without a band list the signal is sent, with a negative result and empty lists, so
        // receivers learn that earlier points no longer hold.
        QCOMPARE(summ[0][0].toBool(), false);
        QCOMPARE(summ[0][1].toInt(), 1);
        QVERIFY(summ[0][2].value<Points>().isEmpty() && summ[0][3].value<Points>().isEmpty());
        QCOMPARE(et.count(), 1);
        QCOMPARE(et[0][0].toBool(), false);
        QVERIFY(et[0][2].value<QVector<double>>().isEmpty() && et[0][4].value<QVector<double>>().isEmpty());
        // The missing lists stop only the search for the worst points. The traces themselves are
        // still computed and handed over in full.
        QCOMPARE(single(r, "eED")->data.value(1).size(), 2);
        QCOMPARE(twoLimit(r, "eER")->data.value(1).size(), 2);
        QCOMPARE(twoLimit(r, "eET")->data.value(1).size(), 2);
    }

    // Any key is stored; only the five term keys reach a plot; the curves follow every call.
    void bandKeys()
    {
        Residual r(record({100, 200, 300}), nullptr);
        Viewers().bind(r);
        // The constructor computes no curves. The first call of setBands() does.
        QVERIFY(r.edLim.isEmpty());
        // Keys are case-sensitive, so "ed" is stored but is not the term "ED", whose plot data
        // gets no bands. The curve is recomputed with one entry per grid point, each NaN because
        // the term still has no list.
        r.setBands("ed", bandList({{100, 300}}));
        QCOMPARE(r.termBands.value("ed").count, 1);
        QCOMPARE(single(r, "eED")->bands.count, 0);
        QCOMPARE(r.edLim.size(), 3);
        QVERIFY(std::isnan(r.edLim[0]));

        // The pointers are kept as the common base class so that both kinds of plot data can be
        // checked in one loop.
        const QVector<QPair<const char*, BasePlotData*>> keys{{"ED", single(r, "eED")}, {"ES", single(r, "eES")},
                                                              {"EL", single(r, "eEL")}, {"ER", twoLimit(r, "eER")},
                                                              {"ET", twoLimit(r, "eET")}};
        for (const auto& key : keys) {
            r.setBands(key.first, bandList({{100, 200}, {200, 300}}));
            QCOMPARE(key.second->bands.count, 2);
        }
    }

    void clearTellsEveryPort()
    {
        BaseInfo info = record({100, 200});
        Residual r(info, nullptr);
        Viewers().bind(r);
        r.setBands("ER", bandList({{100, 200}}));
        r.setBands("ET", bandList({{100, 200}}));
        r.setCalibration(0, OnePortCalibration(constant(2, 0.1), constant(2, 0.1), constant(2, 1.0)),
                         OnePortCalibration(constant(2, 0.0), constant(2, 0.0), constant(2, 1.0)));
        r.setET(0, constant(2, 1.0), constant(2, 1.1));
        // Kept to compare with after clearing, which must remove traces but not the limits.
        const QVector<double> erLim = r.erLim;
        QStringList seen;
        connect(&r, &Residual::updateMaxSumm, this, [&](bool find, int port, const Points& p, const Points& l) {
            // Adding up the list sizes gives 0 only when both are empty. The flag appears as 0 or
            // 1 in the text.
            seen << QStringLiteral("summ %1 %2 %3").arg(find).arg(port).arg(p.size() + l.size());
        });
        connect(&r, &Residual::updateMaxEt, this,
                [&](bool find, int port, const QVector<double>& f, const QVector<double>& p, const QVector<double>& l) {
                    seen << QStringLiteral("et %1 %2 %3").arg(find).arg(port).arg(f.size() + p.size() + l.size());
                });
        r.clear();
        // Both signals go out for one port before the next port's turn. Port 1 is told too,
        // although it never had any terms.
        QCOMPARE(seen, QStringList({"summ 0 0 0", "et 0 0 0", "summ 0 1 0", "et 0 1 0"}));
        QVERIFY(single(r, "eED")->data.value(0).isEmpty());
        QVERIFY(twoLimit(r, "eET")->data.value(0).isEmpty());
        // Bands, limit curve and point count survive, so new terms can be set without repeating
        // the setup.
        QCOMPARE(r.termBands.keys(), QStringList({"ER", "ET"}));
        QCOMPARE(r.erLim.size(), erLim.size());
        QCOMPARE(r.count_points, 2);
    }

    void oneWayAnalyzerHasNoLoadMatch()
    {
        Residual r(record({100, 200}, 1), nullptr);
        Viewers viewers;
        viewers.bind(r);
        QVERIFY(!single(r, "eEL"));
        // The block accepts bands and terms for the absent plot data. It stores the bands and
        // computes the curve, and only the handing over is left out.
        r.setBands("EL", bandList({{100, 200}}));
        r.setLoadMatch(0, constant(2, 0.1), constant(2, 0.0));
        QCOMPARE(r.termBands.value("EL").count, 1);
        QCOMPARE(r.elLim.size(), 2);
        QVERIFY(series(viewers.el, 0).isEmpty());
        QSignalSpy summ(&r, &Residual::updateMaxSumm);
        r.clear();
        // One signal for each of the two ports: the missing load match changes nothing about the
        // reporting.
        QCOMPARE(summ.count(), 2);
    }

    // Vectors of unequal length: each trace is as long as the shortest vector it reads, and
    // grid points past a trace's end are never a worst point.
    void unequalLengths()
    {
        const QVector<double> grid{100, 200, 300, 400, 500};
        Residual r(record(grid), nullptr);
        Viewers().bind(r);
        r.setBands("ER", bandList({{100, 200}, {200, 500}}));
        r.setBands("ET", bandList({{100, 200}, {200, 500}}));
        QSignalSpy summ(&r, &Residual::updateMaxSumm);
        QSignalSpy et(&r, &Residual::updateMaxEt);
        // The pairs are 5 and 3, 2 and 5, 4 and 6, so the three traces come out 3, 2 and 4 points
        // long. The worst point needs a value in each of them, which leaves only the first two
        // grid points.
        r.setCalibration(0, OnePortCalibration(constant(5, 0.1), constant(2, 0.1), constant(4, 1.0)),
                         OnePortCalibration(constant(3, 0.0), constant(5, 0.0), constant(6, 1.0)));
        r.setLoadMatch(0, constant(1, 0.1), constant(5, 0.0));
        r.setET(0, constant(7, 1.0), constant(2, 1.1));
        QCOMPARE(single(r, "eED")->data.value(0).size(), 3);
        QCOMPARE(single(r, "eES")->data.value(0).size(), 2);
        QCOMPARE(twoLimit(r, "eER")->data.value(0).size(), 4);
        QCOMPARE(single(r, "eEL")->data.value(0).size(), 1);
        QCOMPARE(twoLimit(r, "eET")->data.value(0).size(), 2);
        // Band 1 (300 .. 500) lies past the end of the source-match and tracking traces.
        QCOMPARE(summ[0][0].toBool(), false);
        // All values in band 0 are equal, so the tie goes to index 0 at 100.
        QCOMPARE(summ[0][2].value<Points>()[0].freq, 100.0);
        QCOMPARE(summ[0][2].value<Points>()[1].hasFreq, false);
        QCOMPARE(et[0][0].toBool(), false);
        // The transmission trace has 2 points as well, so band 1 gets the placeholder 0.
        QCOMPARE(et[0][2].value<QVector<double>>(), QVector<double>({100.0, 0.0}));
    }

    // The model connects the accuracy blocks by signature; a queued connection must carry
    // the points whole.
    void queuedSignatureConnection()
    {
        Residual r(recordWithCurves({100, 200, 300}), nullptr);
        Viewers().bind(r);
        setAllBands(r, bandList({{0, 1000}}));
        r.setBands("ER", bandList({{100, 200}, {200, 300}}));
        PointReceiver receiver;
        // A misspelled signature does not fail at compile time. The connection is merely refused
        // at run time, and the check makes that visible.
        QVERIFY(connect(&r, SIGNAL(updateMaxSumm(bool, int, QVector<PointSOLT1<double>>, QVector<PointSOLT1<double>>)),
                        &receiver, SLOT(take(bool, int, QVector<PointSOLT1<double>>, QVector<PointSOLT1<double>>)),
                        Qt::QueuedConnection));
        OnePortCalibration user, reference;
        // Band 0 finds 0.3 at 200. That point lies on the shared edge and is not considered again,
        // so band 1 settles for 300 with 0.2 + 2 × 0.01.
        linearTerms({0.1, 0.3, 0.2}, {0.0, 0.0, 0.01}, user, reference);
        r.setCalibration(2, user, reference);
        // A queued call waits for the event loop. The next check runs that loop until the call
        // arrives or the time is up.
        QCOMPARE(receiver.calls, 0);
        QTRY_COMPARE(receiver.calls, 1);
        QCOMPARE(receiver.find, true);
        QCOMPARE(receiver.port, 2);
        QCOMPARE(receiver.points.size(), 2);
        QCOMPARE(receiver.points[0].freq, 200.0);
        QCOMPARE(receiver.points[1].freq, 300.0);
        // The point of band 1 has an ES value of about -40 dB. It shows that the fields of a
        // point, and not only the number of points, survive the copying.
        QCOMPARE(receiver.points[1].es, 20.0 * std::log10(0.01 + 1e-10));
        QCOMPARE(receiver.limits[0].index, 1);
        QCOMPARE(receiver.limits[1].index, 2);
        QCOMPARE(receiver.limits[1].er, r.erLim[2]);
    }
};

// The queued connection needs an application object with an event loop, but no window is opened,
// so the variant without a user interface is enough.
QTEST_GUILESS_MAIN(tst_Residual)
#include "tst_Residual.moc"
