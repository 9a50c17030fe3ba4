/*
 * Checks the Transmission block from outside: golden values go in through a small fixture, and the
 * tests read back the block's stored lines, the series its plots received and the result table
 * rows. The fixture fills the base info, hands it to the block and attaches the plots; a test then
 * calls limit(), setLoadAttenuator() and setAttenuator() in the order it examines. Plot key 2
 * takes the even ports with the s21 reference, key 4 the odd ports with the s12 reference. Limits
 * stay pending until a later recalculation, so the tests that need them set them before the
 * reference.
 */
#include "AttenuatorUncertainty.h"
#include "BlockFixtures.h"
#include "DeviceLimit.h"
#include "LogCapture.h"
#include "PlotTwoDataThreeLimit.h"
#include "PlotTwoDataTwoLimit.h"
#include "ResultRows.h"
#include "Transmission.h"
#include "VNAMath.h"

#include <QtTest>

#include <memory>

using namespace BlockFixtures;

namespace {

const QString kMg = QStringLiteral("attenuation_transmission_atten_3_mg");
const QString kPh = QStringLiteral("attenuation_transmission_atten_3_ph");

// A plot that records which series it was sent.
class RecordingPlot : public VNAPlot
{
public:
    void setData(int index, const QVariantList& values) override
    {
        sent << index;
        // Forwarding keeps the values in the plot; without it the series checks would find nothing
        // to read.
        VNAPlot::setData(index, values);
    }
    // Indices stay in call order with repeats, so a port drawn twice shows up as an extra entry.
    QList<int> sent;
};

using Plot = QSharedPointer<RecordingPlot>;

// Attenuator 3 of the golden tables on a four-port analyzer, with a magnitude and a phase
// plot per direction.
struct Fixture
{
    explicit Fixture(int ports = 4, bool reversePlots = true)
    {
        const QJsonObject g = section("transmission");
        info = infoFrom(g, ports, {kMg, kPh}, 2);
        // The uncertainty table is part of info, so it is filled before updateBaseInfo() hands
        // info to the block. Tests that change info later call updateBaseInfo() again.
        info.unc_attenuator = AttenuatorUncertainty::fromList(flatRows(g.value("unc")));
        block = std::make_unique<Transmission>();
        block->setAttenuatorIndex(3);
        block->updateBaseInfo(info);
        for (int key : {2, 4}) {
            if (key == 4 && !reversePlots)
                continue;
            mg[key] = Plot::create();
            ph[key] = Plot::create();
            block->setMgPlot(key, mg[key]);
            block->setPhPlot(key, ph[key]);
        }
        bands = bandsFrom(g.value("bands"));
        settings = DeviceLimit(flatRows(g.value("settings")));
    }

    static AttenuatorReference reference()
    {
        const QJsonObject r = section("transmission").value("reference").toObject();
        AttenuatorReference a;
        a.s11Mg = json(r.value("s11mg"));
        // The linear magnitude is 10^(v/20), so -20 dB becomes 0.1.
        for (double v : a.s11Mg)
            a.s11MgLin << std::pow(10.0, v / 20.0);
        a.s11Ph = a.s11PhTurn = QVector<double>(a.s11Mg.size(), 0.0);
        a.s22Mg = json(r.value("s22mg"));
        a.s21Mg = json(r.value("s21mg"));
        a.s12Mg = json(r.value("s12mg"));
        a.s21Ph = json(r.value("s21ph"));
        a.s21PhTurn = json(r.value("s21ph_turn"));
        a.s12Ph = json(r.value("s12ph"));
        a.s12PhTurn = json(r.value("s12ph_turn"));
        return a;
    }

    static AttenuatorMeasurement measured(int port)
    {
        const QJsonObject m = section("transmission").value("measured").toObject().value(QString::number(port)).toObject();
        AttenuatorMeasurement a;
        a.t_mg = json(m.value("t_mg"));
        a.t_ph = json(m.value("t_ph"));
        return a;
    }

    // Draws nothing by itself: the new limits show only after a call that recalculates, such as
    // setLoadAttenuator() or updateBaseInfo().
    void limit() { block->setLimit(bands, settings); }

    QVariantMap row(const QString& name, int band) const { return resultRow(info, name, band); }

    BaseInfo info;
    Bands bands;
    DeviceLimit settings;
    QMap<int, Plot> mg;
    QMap<int, Plot> ph;
    // Declared last, so it is destroyed first, while the fixture still holds the plots.
    std::unique_ptr<Transmission> block;
};

// Lists the keys that have a non-empty line, in ascending order because QMap iterates by key. A
// key present with an empty vector counts as absent. The int keys become doubles to match the
// QVector<double> test column.
QVector<double> filledKeys(const QMap<int, QVector<double>>& lines)
{
    QVector<double> keys;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (!it.value().isEmpty())
            keys << it.key();
    }
    return keys;
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot named
// without that ending. The data-driven tests build a new Fixture on each run, so no state passes
// from row to row.
class tst_Transmission : public QObject
{
    Q_OBJECT

private slots:
    void names()
    {
        Transmission block;
        block.setAttenuatorIndex(3);
        QCOMPARE(block.mgData->name, kMg);
        QCOMPARE(block.phData->name, kPh);
        QCOMPARE(block.mgData->traces, QVector<int>({0, 1, 2, 3}));
        QCOMPARE(attenuationTransmissionName(0, "12", false), QStringLiteral("attenuation_transmission_atten_0_S12_ph"));
        QCOMPARE(attenuationTransmissionName(10, "21", true), QStringLiteral("attenuation_transmission_atten_10_S21_mg"));
    }

    // Limits, reference and four measured ports against numpy: lines, deviations, rows.
    void oneAttenuatorEndToEnd()
    {
        // Without the golden data the comparisons would run on empty vectors, so its absence is
        // reported first.
        QVERIFY2(!goldenData().isEmpty(), "reflection_blocks_numpy.json is missing");
        Fixture f;
        f.limit();
        f.block->setLoadAttenuator(f.reference());
        for (int p = 0; p < 4; ++p)
            f.block->setAttenuator(p, f.measured(p));

        const QJsonObject g = section("transmission");
        for (int key : {2, 4}) {
            const QJsonObject lim = g.value("limits").toObject().value(QString::number(key)).toObject();
            // One golden object holds the limits of both plots: upper, nominal and lower belong to
            // the magnitude, hi and low to the phase.
            COMPARE_VECTORS(f.block->mgData->hiLimits.value(key), json(lim.value("upper")), 1e-12);
            COMPARE_VECTORS(f.block->mgData->refLimits.value(key), json(lim.value("nominal")), 1e-12);
            COMPARE_VECTORS(f.block->mgData->lowLimits.value(key), json(lim.value("lower")), 1e-12);
            COMPARE_VECTORS(f.block->phData->hiLimits.value(key), json(lim.value("hi")), 1e-12);
            COMPARE_VECTORS(f.block->phData->lowLimits.value(key), json(lim.value("low")), 1e-12);
        }
        for (int p = 0; p < 4; ++p) {
            const int key = p % 2 == 0 ? 2 : 4;
            const QVector<double> deviation = json(g.value("deviation").toObject().value(QString::number(p)));
            COMPARE_VECTORS(f.block->phData->data.value(p), deviation, 1e-9);
            COMPARE_VECTORS(plotSeries(f.ph[key], "data", p), deviation, 1e-9);
            // The turn-phase series is the phase as measured, not unwrapped or shifted.
            QCOMPARE(plotSeries(f.ph[key], "data_turn_ph_meas", p), f.measured(p).t_ph);
            QCOMPARE(f.block->phData->magnitudeData.value(p), f.measured(p).t_mg);
        }
        // The load series carries s21Ph and s12Ph as given, not s21PhTurn and s12PhTurn.
        QCOMPARE(plotSeries(f.ph[2], "data_turn_ph_load", 0), f.reference().s21Ph);
        QCOMPARE(plotSeries(f.ph[4], "data_turn_ph_load", 1), f.reference().s12Ph);

        const QJsonObject rows = g.value("rows").toObject();
        for (const QString& name : {kMg, kPh}) {
            const QJsonArray expected = rows.value(name == kMg ? "mg" : "ph").toArray();
            // There is one row per band. The count is checked first, because a loop over an empty
            // array would pass without comparing anything.
            QCOMPARE(expected.size(), 2);
            for (int b = 0; b < expected.size(); ++b) {
                const QJsonObject e = expected.at(b).toObject();
                const QVariantMap r = f.row(name, b);
                // The worst cell is compared as "port:point", so a right value found at the wrong
                // port or point still fails.
                QCOMPARE(worst(r), QStringLiteral("%1:%2").arg(e.value("port").toInt()).arg(e.value("point").toInt()));
                QVERIFY(near(cell(r, "hiLim").toDouble(), e.value("hi").toDouble()));
                QVERIFY(near(cell(r, "loLim").toDouble(), e.value("lo").toDouble()));
                QVERIFY(near(cell(r, "res").toDouble(), e.value("res").toDouble()));
                QVERIFY(near(r.value("k").toDouble(), e.value("k").toDouble()));
                QCOMPARE(verdictOf(r), e.value("ver").toString());
            }
        }
    }

    // The phases are unwrapped as numpy.unwrap does with a period of 360 degrees.
    void unwrapMatchesNumpy()
    {
        const QJsonObject g = section("unwrap");
        COMPARE_VECTORS(VNAMath::unwrapPhaseDeg(json(g.value("wrapped"))), json(g.value("unwrapped")), 1e-12);
    }

    void setLimitWaitsForTheNextCalc_data()
    {
        QTest::addColumn<bool>("byReference");
        QTest::newRow("then updateBaseInfo") << false;
        QTest::newRow("then setLoadAttenuator") << true;
    }

    void setLimitWaitsForTheNextCalc()
    {
        QFETCH(bool, byReference);

        Fixture f;
        f.limit();
        f.block->setLoadAttenuator(f.reference());
        for (int p = 0; p < 4; ++p)
            f.block->setAttenuator(p, f.measured(p));
        const QVariantMap before = f.row(kMg, 0);
        f.block->setLimit(bandList({{100, 4000}}), f.settings);
        // After setLimit() alone the row and the band count are still those of the two golden
        // bands.
        QCOMPARE(f.row(kMg, 0), before);
        QCOMPARE(f.block->mgData->bands.count, 2);
        // Either call recalculates and takes up the waiting limits, so the count drops from 2 to 1
        // and the row changes.
        byReference ? f.block->setLoadAttenuator(f.reference()) : f.block->updateBaseInfo(f.info);
        QVERIFY(f.row(kMg, 0) != before);
        QCOMPARE(f.block->mgData->bands.count, 1);
    }

    void directionsByAnalyzer_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QVector<double>>("keys");

        QTest::newRow("one-path") << 1 << QVector<double>{2};
        QTest::newRow("two-port") << 2 << QVector<double>{2, 4};
        QTest::newRow("four-port") << 4 << QVector<double>{2, 4};
    }

    void directionsByAnalyzer()
    {
        QFETCH(int, deviceType);
        QFETCH(QVector<double>, keys);

        Fixture f;
        // The constructor has already passed info on, so the new type needs another
        // updateBaseInfo(), and it has to come before the reference starts the calculation.
        f.info.device_type = deviceType;
        f.block->updateBaseInfo(f.info);
        f.limit();
        f.block->setLoadAttenuator(f.reference());
        QCOMPARE(filledKeys(f.block->mgData->hiLimits), keys);
        QCOMPARE(filledKeys(f.block->phData->hiLimits), keys);
        // Plot 4 is attached in every row, yet it must stay without a line when only key 2 is
        // expected: the device type decides, not the presence of a viewer.
        QCOMPARE(plotLine(f.mg[4], 0).isEmpty(), keys.size() == 1);
    }

    // At most one turn, decided by the first points.
    void oneTurnAtMost_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("difference");

        // A turn is made only when the deviation lies beyond 180 either way: 200 - 360 = -160 and
        // -190 + 360 = 170, while 180 itself stays. 700 - 360 = 340 is still too large, but no
        // second turn follows.
        QTest::newRow("200 above: -360") << 200.0 << -160.0;
        QTest::newRow("exactly 180: none") << 180.0 << 180.0;
        QTest::newRow("190 below: +360") << -190.0 << 170.0;
        QTest::newRow("700 above: one turn only") << 700.0 << 340.0;
    }

    void oneTurnAtMost()
    {
        QFETCH(double, offset);
        QFETCH(double, difference);

        Fixture f;
        f.limit();
        f.block->setLoadAttenuator(f.reference());
        AttenuatorMeasurement m = f.measured(0);
        // The measured phase is the reference plus a constant, so before the turn the deviation
        // equals the offset at every point, and after it one single value is expected throughout.
        m.t_ph = shifted(f.reference().s21PhTurn, offset);
        f.block->setAttenuator(0, m);
        COMPARE_VECTORS(f.block->phData->data.value(0), QVector<double>(m.t_ph.size(), difference), 1e-9);
    }

    void referenceAfterMeasurements()
    {
        Fixture f;
        f.limit();
        for (int p = 0; p < 4; ++p)
            f.block->setAttenuator(p, f.measured(p));
        // Without a reference: magnitudes only, and calc does nothing.
        QCOMPARE(f.mg[2]->sent, QList<int>({0, 2}));
        QCOMPARE(f.mg[4]->sent, QList<int>({1, 3}));
        QVERIFY(f.ph[2]->sent.isEmpty() && f.ph[4]->sent.isEmpty());
        f.block->calc();
        QVERIFY(f.block->mgData->hiLimits.isEmpty());
        QVERIFY(f.ph[2]->sent.isEmpty());

        // The records are emptied so that the checks below see only what the arrival of the
        // reference sends.
        f.mg[2]->sent.clear();
        f.mg[4]->sent.clear();
        f.block->setLoadAttenuator(f.reference());
        // The magnitudes were drawn without the reference and are not sent again; the phase
        // deviations can only be formed now, so each port's phase is sent once.
        QVERIFY(f.mg[2]->sent.isEmpty() && f.mg[4]->sent.isEmpty());
        QCOMPARE(f.ph[2]->sent, QList<int>({0, 2}));
        QCOMPARE(f.ph[4]->sent, QList<int>({1, 3}));
        const QVector<double> deviation =
            json(section("transmission").value("deviation").toObject().value(QStringLiteral("2")));
        COMPARE_VECTORS(f.block->phData->data.value(2), deviation, 1e-9);
    }

    void entriesForEveryPort_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("calc") << false;
        QTest::newRow("clearAll") << true;
    }

    void entriesForEveryPort()
    {
        QFETCH(bool, clear);

        Fixture f;
        f.block->setLoadAttenuator(f.reference());
        // Only port 2 is measured, so the entries for 0, 1 and 3 have to come from the call under
        // test. clearAll() empties port 2 as well but keeps its key.
        f.block->setAttenuator(2, f.measured(2));
        clear ? f.block->clearAll() : f.block->calc();
        QCOMPARE(f.block->measurements.keys(), QList<int>({0, 1, 2, 3}));
        QCOMPARE(f.block->measurements.value(2).t_ph.isEmpty(), clear);
    }

    // Both measurements of the pair go with the pair's traces: a later calc redraws neither.
    void removePortPair()
    {
        Fixture f;
        f.limit();
        f.block->setLoadAttenuator(f.reference());
        for (int p = 0; p < 4; ++p)
            f.block->setAttenuator(p, f.measured(p));
        f.block->removePortPair(2);
        for (int p : {2, 3}) {
            const AttenuatorMeasurement m = f.block->measurements.value(p);
            QVERIFY(m.r_mg.isEmpty() && m.r_ph.isEmpty() && m.t_mg.isEmpty() && m.t_ph.isEmpty());
        }
        // A calculation draws from the stored measurements, so this shows that the data of ports 2
        // and 3 is gone and not just their curves. Ports 0 and 1 must survive it.
        f.block->calc();
        QCOMPARE(filledSeries(f.ph[2]), QList<int>{0});
        QCOMPARE(filledSeries(f.ph[4]), QList<int>{1});
        QVERIFY(f.block->phData->data.value(2).isEmpty());
        QVERIFY(f.block->phData->data.value(3).isEmpty());
        QVERIFY(!f.block->measurements.value(1).t_ph.isEmpty());
    }

    // A reference holding only S11: no key gets lines and no trace a deviation; each is said.
    void referenceWithS11Only()
    {
        Fixture f;
        f.limit();
        AttenuatorReference r;
        const AttenuatorReference full = f.reference();
        r.s11Mg = full.s11Mg;
        r.s11MgLin = full.s11MgLin;
        r.s11Ph = full.s11Ph;
        r.s11PhTurn = full.s11PhTurn;
        // The measurements go in before the capture starts, so the four warnings come from
        // setLoadAttenuator() alone: two for keys 2 and 4, two for measured ports 0 and 1.
        f.block->setAttenuator(0, f.measured(0));
        f.block->setAttenuator(1, f.measured(1));
        LogCapture log;
        f.block->setLoadAttenuator(r);
        QCOMPARE(log.messages(QtWarningMsg).size(), 4);
        QVERIFY(f.block->mgData->hiLimits.isEmpty());
        QVERIFY(f.block->phData->hiLimits.isEmpty());
        QVERIFY(f.block->phData->data.value(0).isEmpty());
        // A magnitude reference shorter than the grid is not read past its end either.
        r.s21Mg = full.s21Mg.mid(0, 2);
        // The reference now has two s21 magnitude points but still no s21 phase, so the same four
        // warnings are due. Without clearing, the count would be eight.
        log.clear();
        f.block->setLoadAttenuator(r);
        QCOMPARE(log.messages(QtWarningMsg).size(), 4);
        QVERIFY(f.block->mgData->hiLimits.isEmpty());
    }

    void analyzerWithoutReversePlots()
    {
        // Only key 2 gets viewers, but port 1 is still measured below, so the block holds data for
        // a direction it cannot draw.
        Fixture f(2, false);
        f.info.device = 0;
        f.block->updateBaseInfo(f.info);
        f.limit();
        f.block->setLoadAttenuator(f.reference());
        for (int p = 0; p < 2; ++p)
            f.block->setAttenuator(p, f.measured(p));
        QCOMPARE(filledSeries(f.mg[2]), QList<int>{0});
        QCOMPARE(filledSeries(f.ph[2]), QList<int>{0});
        // The result row must hold a value all the same, since it does not depend on the reverse
        // viewers.
        QCOMPARE(cellState(f.row(kMg, 0), "res"), int(TableResultV2CellState::VALUE));
        f.block->removePortPair(1);
        f.block->clearAll();
        QVERIFY(filledSeries(f.mg[2]).isEmpty());
    }

    // The block deletes its two plot data (which hold the only other references to the
    // viewers) and no viewer.
    void release()
    {
        QSharedPointer<VNAPlot> mgPlot = QSharedPointer<VNAPlot>::create();
        QSharedPointer<VNAPlot> phPlot = QSharedPointer<VNAPlot>::create();
        QWeakPointer<VNAPlot> mgWatched = mgPlot;
        QWeakPointer<VNAPlot> phWatched = phPlot;
        auto block = std::make_unique<Transmission>(BaseInfo());
        block->setMgPlot(2, mgPlot);
        block->setPhPlot(4, phPlot);
        // The strong references held here keep both plots alive while the block goes. Once they
        // are dropped, a weak pointer that is still valid would mean that some copy outlived the
        // block.
        block.reset();
        QVERIFY(!mgWatched.isNull() && !phWatched.isNull());
        mgPlot.reset();
        phPlot.reset();
        QVERIFY(mgWatched.isNull());
        QVERIFY(phWatched.isNull());
    }
};

QTEST_APPLESS_MAIN(tst_Transmission)
#include "tst_Transmission.moc"
