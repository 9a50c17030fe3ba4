/*
 * Checks the HighReflection block through its plot data, its plots and its result rows. A Fixture
 * builds the block from the golden reflection section and hands it two plots but no bands; load()
 * then gives bands and reference, which brings the limit lines, and setShort() adds a measured
 * trace and has it judged. The fixture keeps its own BaseInfo and reads the rows the block wrote
 * through it. Tests build their own fixture or block, so none depends on what another left behind.
 */
#include "BandLimits.h"
#include "BlockFixtures.h"
#include "HighReflection.h"
#include "LogCapture.h"
#include "PlotDataThreeLimit.h"
#include "PlotDataTwoLimit.h"
#include "ResultRows.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace BlockFixtures;

namespace {

const double Inf = std::numeric_limits<double>::infinity();
const QString kMg = QStringLiteral("high_reflection_shotr_0_mg");
const QString kPh = QStringLiteral("high_reflection_shotr_0_ph");

// Short 0 of the golden tables, on a gentle reference phase, as the accuracy test sets it up.
struct Fixture
{
    // The budget goes into unc_short at 0, the same number setShortIndex() gets, and
    // updateBaseInfo() comes after the format and index are set. Format 1 is dB, 0 is linear. No
    // bands reach the block here; load() gives them, so a test can also look at the block before
    // that.
    explicit Fixture(int format = 1, int ports = 4, bool lowLimit = true)
        : mgPlot(QSharedPointer<VNAPlot>::create())
        , phPlot(QSharedPointer<VNAPlot>::create())
    {
        const QJsonObject g = section("reflection");
        info = infoFrom(g, ports, {kMg, kPh}, 2);
        // The lowest finite double lies at or below every finite magnitude, so the threshold then
        // withholds no point.
        if (!lowLimit)
            info.reflection_low_limit = std::numeric_limits<double>::lowest();
        info.unc_short.insert(0, BandLimits::fromList(flatRows(g.value("short").toObject().value("unc"))));
        block = std::make_unique<HighReflection>(info, QVector<int>{0, 1, 2, 3});
        block->setFormat(format);
        block->setShortIndex(0);
        block->updateBaseInfo(info);
        block->mgData->setPlot(mgPlot);
        block->phData->setPlot(phPlot);
        bands = bandsFrom(g.value("bands"));
        grid = info.vector_frequency;
        for (int i = 0; i < grid.size(); ++i)
            phase << 10.0 + 5.0 * i;
    }

    // Both phase lists take the fixture's phase as it stands at the call, so a test that edits
    // phase has to do so before load().
    ShortReference reference() const
    {
        ShortReference r;
        r.mg = json(section("reflection").value("short").toObject().value("mg"));
        r.ph = phase;
        r.phTurn = phase;
        r.mgLinStale = true;
        return r;
    }

    // Measured at the reference's magnitude, `offset` degrees from its phase.
    ShortMeasurement measurement(double offset = 0.0) const
    {
        ShortMeasurement m;
        m.S11mg = reference().mg;
        m.S11ph = shifted(phase, offset);
        return m;
    }

    // Bands go in first, because a reference that finds no bands is stored without any limit being
    // computed, as orderOfArrival() shows.
    void load()
    {
        block->bands = bands;
        block->setLoadShort(reference());
    }

    QVariantMap row(const QString& name, int band) const { return resultRow(info, name, band); }

    BaseInfo info;
    Bands bands;
    QVector<double> grid;
    QVector<double> phase;
    QSharedPointer<VNAPlot> mgPlot;
    QSharedPointer<VNAPlot> phPlot;
    std::unique_ptr<HighReflection> block;
};

// An empty list counts as no trace, whether or not its key is still there. QMap iterates by
// ascending key, which lets the result be compared with a sorted list.
QList<int> filledTraces(const QMap<int, QVector<double>>& data)
{
    QList<int> traces;
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (!it.value().isEmpty())
            traces << it.key();
    }
    return traces;
}

} // namespace

class tst_HighReflection : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<int>("shortIndex");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("mg");
        QTest::addColumn<QString>("ph");
        QTest::addColumn<int>("index");

        QTest::newRow("short 0") << 0 << -1 << "high_reflection_shotr_0_mg" << "high_reflection_shotr_0_ph" << 0;
        QTest::newRow("short 12") << 12 << -1 << "high_reflection_shotr_12_mg" << "high_reflection_shotr_12_ph" << 12;
        // A level of 0 or more is applied after the short index and replaces it: short 5 at level
        // 1 ends with index 1. Levels 0 and 1 also bring names of their own, while level 2 leaves
        // the names of short 5 and changes the index alone.
        QTest::newRow("level 0") << 5 << 0 << "low_refl_short_mg" << "low_refl_short_ph" << 0;
        QTest::newRow("level 1") << 5 << 1 << "high_refl_short_mg" << "high_refl_short_ph" << 1;
        QTest::newRow("level 2 keeps the names") << 5 << 2 << "high_reflection_shotr_5_mg"
                                                 << "high_reflection_shotr_5_ph" << 2;
    }

    void names()
    {
        QFETCH(int, shortIndex);
        QFETCH(int, level);
        QFETCH(QString, mg);
        QFETCH(QString, ph);
        QFETCH(int, index);

        HighReflection block;
        block.setShortIndex(shortIndex);
        if (level >= 0)
            block.setReflectionLevel(level);
        QCOMPARE(block.mgData->name, mg);
        QCOMPARE(block.phData->name, ph);
        QCOMPARE(block.shortIndex, index);
        QCOMPARE(block.mgData->shortIndex, index);
        QCOMPARE(block.phData->shortIndex, index);
    }

    // The lines against numpy; the reference magnitude of point 2 lies on the threshold,
    // that of point 3 just below it, and at point 4 the error exceeds |Γ|.
    void limitLines_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("dB") << 1;
        QTest::newRow("linear") << 0;
    }

    void limitLines()
    {
        QFETCH(int, format);
        QVERIFY2(!goldenData().isEmpty(), "reflection_blocks_numpy.json is missing");
        Fixture f(format);
        f.load();
        const QJsonObject lines =
            section("reflection").value("short").toObject().value(format ? "db" : "linear").toObject();
        COMPARE_VECTORS(f.block->mgData->hiLimit, json(lines.value("upper")), 1e-12);
        COMPARE_VECTORS(f.block->mgData->refLimit, json(lines.value("nominal")), 1e-12);
        COMPARE_VECTORS(f.block->mgData->lowLimit, json(lines.value("lower")), 1e-12);
        COMPARE_VECTORS(f.block->phData->hiLimit, json(lines.value("phase")), 1e-12);
        COMPARE_VECTORS(f.block->phData->lowLimit, VNAMath::multiplyVector(json(lines.value("phase")), -1.0), 1e-12);
        COMPARE_VECTORS(plotLine(f.mgPlot, 0), json(lines.value("upper")), 1e-12);

        // On the threshold: limits; just below: none for the phase, none for the
        // magnitude in dB, linear limits in the linear format.
        QVERIFY(std::isfinite(f.block->mgData->hiLimit.at(2)));
        QVERIFY(std::isfinite(f.block->phData->hiLimit.at(2)));
        QVERIFY(std::isnan(f.block->phData->hiLimit.at(3)));
        QCOMPARE(std::isnan(f.block->mgData->hiLimit.at(3)), format == 1);
        if (format == 1)
            QCOMPARE(f.block->mgData->lowLimit.at(4), -Inf);
    }

    void defaultLowLimitWithholdsNothing()
    {
        Fixture f(1, 4, false);
        f.load();
        QVERIFY(std::isfinite(f.block->mgData->hiLimit.at(3)));
        QVERIFY(std::isfinite(f.block->phData->hiLimit.at(3)));
    }

    // Where the error exceeds |Γ| the lower line is -inf: no lower limit, and the point is
    // still judged against its upper line.
    void pointWithoutLowerLineIsJudged()
    {
        Fixture f(1, 1);
        f.load();
        ShortMeasurement m = f.measurement();
        const double upper = f.block->mgData->hiLimit.at(4);
        m.S11mg[4] = upper + 0.5;
        f.block->setShort(0, m);
        const QVariantMap r = f.row(kMg, 1);
        QCOMPARE(worst(r), QStringLiteral("0:4"));
        QCOMPARE(verdictOf(r), QStringLiteral("fail"));
        QCOMPARE(cellState(r, "loLim"), int(TableResultV2CellState::NOTHING));
        // The cell holds the distance of the limit from -19.0, not the line itself: an upper line
        // at -15 would be shown as 4. The -19.0 is written out here, so new golden data may need
        // another number.
        QVERIFY(near(cell(r, "hiLim").toDouble(), upper - (-19.0)));
    }

    // In linear format -20 dB is published as 10^(-20/20) = 0.1, but the phase data keeps its
    // magnitudes in dB exactly as measured, hence the tolerance of 0.
    void linearFormatKeepsDbForThePhaseBudget()
    {
        Fixture f(0);
        f.load();
        const ShortMeasurement m = f.measurement();
        f.block->setShort(1, m);
        QVector<double> linear;
        for (double v : m.S11mg)
            linear << std::pow(10.0, v / 20.0);
        COMPARE_VECTORS(f.block->mgData->data.value(1), linear, 1e-15);
        COMPARE_VECTORS(f.block->phData->referenceData.value(1), m.S11mg, 0);
    }

    // The first points decide how many whole turns the measured phase moves.
    void turnAlignment_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("difference");

        QTest::newRow("+350: one turn") << 350.0 << -10.0;
        QTest::newRow("+700: two turns") << 700.0 << -20.0;
        QTest::newRow("-350: one turn up") << -350.0 << 10.0;
        // 540 less one turn is 180 and stays there, as an offset of exactly 180 does: the upper
        // end of half a turn belongs to the range.
        QTest::newRow("+540: to exactly 180") << 540.0 << 180.0;
        QTest::newRow("exactly 180: none") << 180.0 << 180.0;
        // 1e12 + 20 leaves 300 after whole turns, so the expected difference is 300 - 360 = -60.
        // Phases and offset are whole numbers that a double still holds exactly at this size, so
        // the 1e-9 tolerance can be met.
        QTest::newRow("+1e12: many turns at once") << 1e12 + 20.0 << std::fmod(1e12 + 20.0, 360.0) - 360.0;
        QTest::newRow("+inf: unshifted") << Inf << Inf;
    }

    void turnAlignment()
    {
        QFETCH(double, offset);
        QFETCH(double, difference);

        Fixture f;
        f.load();
        f.block->setShort(0, f.measurement(offset));
        const QVector<double> d = f.block->phData->data.value(0);
        QCOMPARE(d.size(), f.grid.size());
        if (std::isinf(difference)) {
            QCOMPARE(d.first(), difference);
            return;
        }
        COMPARE_VECTORS(d, QVector<double>(f.grid.size(), difference), 1e-9);
    }

    // A reference turning by almost half a turn per point unwraps one way, a measurement a few
    // degrees off it partly the other: the phase error is still those few degrees at every
    // point, and each row reports the error at its worst point.
    void phaseErrorStaysWithinHalfATurn()
    {
        Fixture f;
        QVector<double> error;
        QVector<double> measured;
        for (int i = 0; i < f.grid.size(); ++i) {
            // The reference falls 178 degrees per point and the error grows by -2.0125, so the
            // measurement falls 180.0125 between points 0 and 1. That is over half a turn, so
            // unwrapping reads it as a rise of 179.9875. After four such steps the error goes from
            // -8.05 back to 0 and the fall is 169.95, which unwraps the same way as the reference.
            f.phase[i] = 10.0 - 178.0 * i;
            error << -2.0125 * (i % 5);
            // remainder() brings the measured phase into -180 to 180: point 2 is 10 - 356 - 4.025
            // = -350.025 and becomes 9.975.
            measured << std::remainder(f.phase[i] + error[i], 360.0);
        }
        f.load();
        ShortMeasurement m = f.measurement();
        m.S11ph = measured;
        for (int port = 0; port < 4; ++port)
            f.block->setShort(port, m);

        COMPARE_VECTORS(f.block->phData->data.value(0), error, 1e-9);
        int judged = 0;
        for (int b = 0; b < f.bands.count; ++b) {
            const QVariantMap row = f.row(kPh, b);
            // A band without a result has no value to compare; judged makes sure that not every
            // row was passed over.
            if (cellState(row, "res") != int(TableResultV2CellState::VALUE))
                continue;
            ++judged;
            const double res = cell(row, "res").toDouble();
            const double worst = error.at(row.value("num_point").toInt());
            QVERIFY2(std::abs(res - worst) < 1e-9, qPrintable(QStringLiteral("%1 against %2").arg(res).arg(worst)));
        }
        QVERIFY(judged > 0);
    }

    void removal_data()
    {
        QTest::addColumn<bool>("pair");
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<int>>("left");

        // Ports pair up as 0 with 1 and 2 with 3, and either port of a pair names it.
        QTest::newRow("pair of port 1") << true << 1 << QList<int>{2, 3};
        QTest::newRow("pair of port 0") << true << 0 << QList<int>{2, 3};
        QTest::newRow("pair of port 3") << true << 3 << QList<int>{0, 1};
        QTest::newRow("port 2") << false << 2 << QList<int>{0, 1, 3};
    }

    void removal()
    {
        QFETCH(bool, pair);
        QFETCH(int, port);
        QFETCH(QList<int>, left);

        Fixture f;
        f.load();
        for (int p = 0; p < 4; ++p)
            f.block->setShort(p, f.measurement());
        pair ? f.block->removePortPair(port) : f.block->removePort(port);

        QList<int> measured;
        for (int p = 0; p < 4; ++p) {
            const ShortMeasurement m = f.block->measurements.value(p);
            // Removal empties the measurement but keeps its key, so a later lookup of the port
            // still finds an entry.
            QVERIFY(f.block->measurements.contains(p));
            if (!m.S11mg.isEmpty() || !m.S11ph.isEmpty())
                measured << p;
        }
        QCOMPARE(measured, left);
        QCOMPARE(filledTraces(f.block->mgData->data), left);
        QCOMPARE(filledTraces(f.block->phData->data), left);
        QCOMPARE(filledSeries(f.mgPlot), left);
        QCOMPARE(filledSeries(f.phPlot), left);
    }

    void clearAllOnABlockNeverMeasured()
    {
        Fixture f;
        f.load();
        QVERIFY(!plotLine(f.mgPlot, 0).isEmpty());
        LogCapture log;
        f.block->clearAll();
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("HighReflection::clearAll() called")), 1);
        for (int line : {0, 1, 2}) {
            QVERIFY(plotLine(f.mgPlot, line).isEmpty());
            QVERIFY(plotLine(f.phPlot, line).isEmpty());
        }
        QCOMPARE(states(f.row(kMg, 0)), QStringLiteral("5 5 5 5 5"));
        QCOMPARE(states(f.row(kPh, 1)), QStringLiteral("5 5 5 5 5"));
        // Every trace has its empty entry although setShort() was never called.
        QCOMPARE(f.block->measurements.keys(), QList<int>({0, 1, 2, 3}));
    }

    void orderOfArrival()
    {
        Fixture f;
        // A measurement first: its magnitude at once, no phase without a reference.
        f.block->setShort(0, f.measurement(3.0));
        QCOMPARE(filledSeries(f.mgPlot), QList<int>{0});
        QVERIFY(filledSeries(f.phPlot).isEmpty());

        // The reference without bands: stored, its wrapped phase on the phase plot, nothing
        // computed.
        f.block->setLoadShort(f.reference());
        QCOMPARE(f.block->reference.mg, f.reference().mg);
        QCOMPARE(plotSeries(f.phPlot, "data_turn_ph_load", 0), f.phase);
        QVERIFY(f.block->mgData->hiLimit.isEmpty());
        QVERIFY(f.block->phData->hiLimit.isEmpty());
        QVERIFY(f.block->phData->data.value(0).isEmpty());

        // Bands and new test information bring the limits; the phase waits for a reference
        // or a measurement.
        f.block->bands = f.bands;
        f.block->updateBaseInfo(f.info);
        QVERIFY(!f.block->mgData->hiLimit.isEmpty());
        QVERIFY(f.block->phData->data.value(0).isEmpty());
        // updateBaseInfo() alone left the phase of the waiting measurement empty; sending the
        // reference again computes it, and the difference is the 3 degrees put in above.
        f.block->setLoadShort(f.reference());
        COMPARE_VECTORS(f.block->phData->data.value(0), QVector<double>(f.grid.size(), 3.0), 1e-12);
    }

    void phaseOfAnotherLengthIsSkipped()
    {
        Fixture f;
        f.load();
        ShortMeasurement m = f.measurement();
        // With one point fewer than the reference phase, the difference cannot be formed point by
        // point, so the phase is left out with one warning while the magnitude is still drawn.
        m.S11ph.removeLast();
        LogCapture log;
        f.block->setShort(2, m);
        QCOMPARE(log.messages(QtWarningMsg).size(), 1);
        QVERIFY(f.block->phData->data.value(2).isEmpty());
        QCOMPARE(filledSeries(f.mgPlot), QList<int>{2});
    }

    // The block deletes its two plot data and leaves the viewers to whoever holds them.
    void release()
    {
        verifyRelease(std::make_unique<HighReflection>());
    }
};

// Runs without creating a QCoreApplication. The moc output is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(tst_HighReflection)
#include "tst_HighReflection.moc"
