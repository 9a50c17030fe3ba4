/*
 * Checks the LowReflection block: its limit lines against golden numbers, and how it turns
 * measured phases into differences from the attenuator's reference phase. The Fixture gives the
 * block its bands on construction, so setLoadAttenuator() alone brings the limit lines. A
 * measurement sent with setAttenuator() has no phase difference until a reference is there;
 * whichever comes second triggers the same alignment by whole turns and the fold at 270 degrees.
 * Several tests edit the fixture's phases first, which works because reference() reads them at the
 * call.
 */
#include "AttenuatorUncertainty.h"
#include "BlockFixtures.h"
#include "DeviceLimit.h"
#include "LogCapture.h"
#include "LowReflection.h"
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

// The low-reflection attenuator of the golden tables on the traces 0 to 3, with a plot per
// plot data.
struct Fixture
{
    Fixture()
        : mgPlot(QSharedPointer<VNAPlot>::create())
        , phPlot(QSharedPointer<VNAPlot>::create())
    {
        const QJsonObject g = section("reflection");
        info = infoFrom(g, 4, {"attenuation_reflection_mg", "attenuation_reflection_ph"}, 2);
        info.unc_attenuator = AttenuatorUncertainty::fromList(flatRows(g.value("attenuator").toObject().value("unc")));
        block = std::make_unique<LowReflection>(info, QVector<int>{0, 1, 2, 3});
        block->mgData->setPlot(mgPlot);
        block->phData->setPlot(phPlot);
        bands = bandsFrom(g.value("bands"));
        block->setLimit(bands, DeviceLimit());
        const int n = info.vector_frequency.size();
        // S11 and S22 get different flat phases, 10 and 50 degrees, so a difference taken from the
        // wrong one shows up as 40 degrees off.
        s11Phase = QVector<double>(n, 10.0);
        s22Phase = QVector<double>(n, 50.0);
    }

    AttenuatorReference reference() const
    {
        AttenuatorReference r;
        r.s11Mg = json(section("reflection").value("attenuator").toObject().value("s11mg"));
        // The linear magnitudes have to match the dB ones; -20 dB becomes 10^(-20/20) = 0.1.
        for (double v : r.s11Mg)
            r.s11MgLin << std::pow(10.0, v / 20.0);
        r.s11Ph = r.s11PhTurn = s11Phase;
        r.s22Ph = r.s22PhTurn = s22Phase;
        return r;
    }

    // The magnitude is that of the S11 reference whatever port the measurement goes to; tests vary
    // just the phase.
    AttenuatorMeasurement measurement(const QVector<double>& phase) const
    {
        AttenuatorMeasurement m;
        m.r_mg = reference().s11Mg;
        m.r_ph = phase;
        return m;
    }

    BaseInfo info;
    Bands bands;
    QVector<double> s11Phase;
    QVector<double> s22Phase;
    QSharedPointer<VNAPlot> mgPlot;
    QSharedPointer<VNAPlot> phPlot;
    std::unique_ptr<LowReflection> block;
};

} // namespace

class tst_LowReflection : public QObject
{
    Q_OBJECT

private slots:
    void construction()
    {
        // Braces keep this a variable: with parentheses the line would declare a function that
        // returns a LowReflection. Without a trace list the block takes traces 0 and 2.
        LowReflection block{BaseInfo()};
        QCOMPARE(block.mgData->name, QStringLiteral("attenuation_reflection_mg"));
        QCOMPARE(block.phData->name, QStringLiteral("attenuation_reflection_ph"));
        QCOMPARE(block.mgData->traces, QVector<int>({0, 2}));
        QCOMPARE(block.phData->traces, QVector<int>({0, 2}));
        QCOMPARE(block.mgData->type, LOW_REFLECTION_MAGNITUDE);
        QCOMPARE(block.phData->type, LOW_REFLECTION_PHASE);
    }

    // Against numpy: point 2 lies on the threshold, point 3 just below it, and at point 4
    // the error exceeds |Γ| (no lower line).
    void limitLines()
    {
        QVERIFY2(!goldenData().isEmpty(), "reflection_blocks_numpy.json is missing");
        Fixture f;
        f.block->setLoadAttenuator(f.reference());
        const QJsonObject g = section("reflection").value("attenuator").toObject();
        COMPARE_VECTORS(f.block->mgData->hiLimit, json(g.value("upper")), 1e-12);
        COMPARE_VECTORS(f.block->mgData->refLimit, json(g.value("nominal")), 1e-12);
        COMPARE_VECTORS(f.block->mgData->lowLimit, json(g.value("lower")), 1e-12);
        COMPARE_VECTORS(f.block->phData->hiLimit, json(g.value("phase")), 1e-12);
        COMPARE_VECTORS(f.block->phData->lowLimit, VNAMath::multiplyVector(json(g.value("phase")), -1.0), 1e-12);
        QVERIFY(std::isfinite(f.block->mgData->hiLimit.at(2)));
        QVERIFY(std::isnan(f.block->mgData->hiLimit.at(3)));
        QVERIFY(std::isnan(f.block->phData->hiLimit.at(3)));
        QCOMPARE(f.block->mgData->lowLimit.at(4), -Inf);
    }

    // A difference of 270 degrees or more is brought back by whole turns.
    void fold_data()
    {
        QTest::addColumn<double>("difference");
        QTest::addColumn<double>("published");

        // The fold takes off 360 while the difference is 270 or more: 300 gives -60, and 630 gives
        // 270 and then -90. It works on one side only, so -300 is left as it is.
        QTest::newRow("300") << 300.0 << -60.0;
        QTest::newRow("270") << 270.0 << -90.0;
        QTest::newRow("630") << 630.0 << -90.0;
        QTest::newRow("269.9 stays") << 269.9 << 269.9;
        QTest::newRow("-300 stays") << -300.0 << -300.0;
    }

    void fold()
    {
        QFETCH(double, difference);
        QFETCH(double, published);

        // The reference jumps at point 1; the measured phase stays flat.
        Fixture f;
        // Point 0 differs by 0, so no whole turns are taken off the trace; point 1 differs by the
        // given amount and meets the fold alone. With 300 the reference there is 10 - 300 = -290
        // against a measured 10.
        f.s11Phase[1] = f.s11Phase[0] - difference;
        f.block->setLoadAttenuator(f.reference());
        f.block->setAttenuator(0, f.measurement(QVector<double>(f.s11Phase.size(), f.s11Phase[0])));
        const QVector<double> d = f.block->phData->data.value(0);
        QCOMPARE(d.size(), f.s11Phase.size());
        QCOMPARE(d[0], 0.0);
        QVERIFY2(std::abs(d[1] - published) < 1e-9, qPrintable(QString::number(d[1])));
    }

    // One routine whether the measurement comes before or after the reference: whole turns,
    // then the fold.
    void alignment_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("referenceFirst");
        QTest::addColumn<double>("difference");

        QTest::newRow("+500, reference first") << 500.0 << true << 140.0;
        QTest::newRow("+500, measurement first") << 500.0 << false << 140.0;
        QTest::newRow("+700, reference first") << 700.0 << true << -20.0;
        QTest::newRow("+700, measurement first") << 700.0 << false << -20.0;
        // -200 gains a whole turn and becomes 160. The fold leaves negative differences alone, so
        // this row shows the alignment by itself; +500 would reach 140 through the fold too.
        QTest::newRow("-200, measurement first") << -200.0 << false << 160.0;
        QTest::newRow("+inf, measurement first") << Inf << false << Inf;
    }

    void alignment()
    {
        QFETCH(double, offset);
        QFETCH(bool, referenceFirst);
        QFETCH(double, difference);

        Fixture f;
        // Port 2 is compared with the S11 phase, so the offset is applied to that one.
        const AttenuatorMeasurement m = f.measurement(shifted(f.s11Phase, offset));
        if (referenceFirst) {
            f.block->setLoadAttenuator(f.reference());
            f.block->setAttenuator(2, m);
        } else {
            f.block->setAttenuator(2, m);
            QVERIFY(f.block->phData->data.value(2).isEmpty());
            f.block->setLoadAttenuator(f.reference());
        }
        const QVector<double> d = f.block->phData->data.value(2);
        QCOMPARE(d.size(), f.s11Phase.size());
        if (std::isinf(difference))
            QCOMPARE(d.first(), difference);
        else
            COMPARE_VECTORS(d, QVector<double>(d.size(), difference), 1e-9);
        // The measured phase is plotted as it came, without the turns taken off for the
        // difference, and the phase data keeps the measured magnitude in dB beside it.
        QCOMPARE(plotSeries(f.phPlot, "data_turn_ph_meas", 2), m.r_ph);
        QCOMPARE(f.block->phData->referenceData.value(2), m.r_mg);
    }

    // Even ports use the S11 reference phase and odd ports the S22 one.
    void referencePhaseOfAPort_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<double>("difference");

        // Measured 60 degrees: 50 from the S11 phase (10), 10 from the S22 phase (50).
        QTest::newRow("port 0: S11") << 0 << 50.0;
        QTest::newRow("port 1: S22") << 1 << 10.0;
        QTest::newRow("port 2: S11") << 2 << 50.0;
        QTest::newRow("port 3: S22") << 3 << 10.0;
    }

    void referencePhaseOfAPort()
    {
        QFETCH(int, port);
        QFETCH(double, difference);

        Fixture f;
        f.block->setLoadAttenuator(f.reference());
        f.block->setAttenuator(port, f.measurement(QVector<double>(f.s11Phase.size(), 60.0)));
        COMPARE_VECTORS(f.block->phData->data.value(port), QVector<double>(f.s11Phase.size(), difference), 1e-12);
    }

    void noOldPhaseAfterClearAll()
    {
        Fixture f;
        f.block->setLoadAttenuator(f.reference());
        f.block->setAttenuator(0, f.measurement(f.s11Phase));
        f.block->setAttenuator(2, f.measurement(f.s11Phase));
        f.block->clearAll();
        for (const AttenuatorMeasurement& m : f.block->measurements)
            QVERIFY(m.r_mg.isEmpty() && m.r_ph.isEmpty());
        // A new reference computes the phase of stored measurements again, so it would bring old
        // traces back if clearAll() had emptied only the plots.
        f.block->setLoadAttenuator(f.reference());
        QVERIFY(f.block->phData->data.value(0).isEmpty());
        QVERIFY(f.block->phData->data.value(2).isEmpty());
        QVERIFY(filledSeries(f.phPlot).isEmpty());
        QVERIFY(filledSeries(f.mgPlot).isEmpty());
    }

    void phaseOfAnotherLengthIsSkipped()
    {
        Fixture f;
        QVector<double> phase = f.s11Phase;
        phase.removeLast();
        f.block->setAttenuator(0, f.measurement(phase));
        // The first measurement is sent before the capture and cannot be checked yet, as no
        // reference is there. Trace 0 is then refused when the reference arrives and trace 2 as it
        // is measured, which makes two warnings.
        LogCapture log;
        f.block->setLoadAttenuator(f.reference());
        f.block->setAttenuator(2, f.measurement(phase));
        QCOMPARE(log.messages(QtWarningMsg).size(), 2);
        QVERIFY(filledSeries(f.phPlot).isEmpty());
        QCOMPARE(filledSeries(f.mgPlot), QList<int>({0, 2}));
    }

    void removePortPair()
    {
        Fixture f;
        f.block->setLoadAttenuator(f.reference());
        for (int p = 0; p < 4; ++p)
            f.block->setAttenuator(p, f.measurement(f.s11Phase));
        // Port 2 names the pair 2 and 3. The phase loses both traces, while the magnitude loses
        // trace 2 and keeps trace 3.
        f.block->removePortPair(2);
        QCOMPARE(filledSeries(f.mgPlot), QList<int>({0, 1, 3}));
        QCOMPARE(filledSeries(f.phPlot), QList<int>({0, 1}));
        QVERIFY(f.block->measurements.value(2).r_mg.isEmpty());
        QVERIFY(f.block->mgData->data.value(2).isEmpty());
        QVERIFY(f.block->phData->data.value(3).isEmpty());
    }

    void setLimitAloneChangesNoLine()
    {
        Fixture f;
        f.block->setLoadAttenuator(f.reference());
        const QVector<double> before = f.block->mgData->hiLimit;
        // setLimit() takes the new band without touching the lines, which a tolerance of 0
        // confirms; they follow once updateBaseInfo() runs.
        f.block->setLimit(bandList({{10, 300}}), DeviceLimit());
        COMPARE_VECTORS(f.block->mgData->hiLimit, before, 0);
        COMPARE_VECTORS(plotLine(f.mgPlot, 0), before, 0);
        f.block->updateBaseInfo(f.info);
        QVERIFY(std::isfinite(f.block->mgData->hiLimit.last()));
    }

    void release()
    {
        verifyRelease(std::make_unique<LowReflection>(BaseInfo()));
    }
};

// As there is no QCoreApplication, nothing here may count on an event loop.
QTEST_APPLESS_MAIN(tst_LowReflection)
#include "tst_LowReflection.moc"
