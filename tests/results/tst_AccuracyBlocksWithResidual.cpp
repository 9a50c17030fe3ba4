/*
 * Checks that accuracy blocks fed by one residual block each draw the worst points of their own
 * band. A Residual over two bands is connected to blocks 0 and 1 of each kind, and once
 * calibration terms are set its two signals carry one element per band to both. Block 2 of each
 * kind stays unconnected: it gets one band's element by hand, and its plots are the reference that
 * the connected blocks must match. The spies have to exist before the terms are set, since the
 * hand-fed values come from what they record.
 */
#include "AccuracyFixtures.h"
#include "ReflectionAccuracy.h"
#include "Residual.h"
#include "ResultRows.h"
#include "TransmissionAccuracy2.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace AccuracyFixtures;
using Points = QVector<PointSOLT1<double>>;
using ComplexVector = QVector<std::complex<double>>;

namespace {

// String-based connects compare signatures as text, so the types are spelled out in full: an alias
// such as Points is not resolved. A mismatch shows only at run time, as a connect that returns
// false, which the test verifies.
const char* const kSumm = SIGNAL(updateMaxSumm(bool,int,QVector<PointSOLT1<double> >,QVector<PointSOLT1<double> >));
const char* const kSummSlot = SLOT(updateMaxSumm(bool,int,QVector<PointSOLT1<double> >,QVector<PointSOLT1<double> >));
const char* const kEt = SIGNAL(updateMaxEt(bool,int,QVector<double>,QVector<double>,QVector<double>));
const char* const kEtSlot = SLOT(updateMaxEt(bool,int,QVector<double>,QVector<double>,QVector<double>));

const QStringList kRowNames{"residual_directivity", "residual_source_match", "residual_load_match",
                            "residual_reflection", "residual_transmission"};

// Two ports over ten points from 100 to 1000 MHz, residual parameters and both kits over the
// whole grid.
BaseInfo testInfo()
{
    QVector<double> grid;
    for (int i = 1; i <= 10; ++i)
        grid << 100.0 * i;
    // resultRecord registers the two rows of the first name only. The loop adds _0 and _1 of the
    // other four, one row per band.
    BaseInfo info = resultRecord(grid, 2, kRowNames[0], 2);
    QStringList keys;
    for (const QString& name : kRowNames.mid(1))
        keys << name + "_0" << name + "_1";
    info.table_result->registerRows(keys);
    // Columns 6 to 8 are not listed, so residualRow leaves them 0.
    info.residual_parameters = BandColumns::fromList(
        residualRow(0.0, 2000.0, {{0, 0.01}, {1, 0.02}, {2, 0.02}, {3, 0.01}, {4, 0.01}, {5, 1e-6}, {9, 0.1}}));
    const QVariantList kit{0.0, 2000.0, 45.0};
    info.user_calibration_kit = CalKitBands(kit, kit, kit, kit, kit);
    info.ref_calibration_kit = CalKitBands(kit, kit, kit, kit, kit);
    return info;
}

// Terms that vary along the grid so that the two bands find different worst points.
ComplexVector ramp(double base, double step, int n)
{
    // The values depend on the arguments alone, so each run sees the same worst points. Point 0 of
    // ramp(0.01, 0.004, n), for example, is 0.01 + 0.004i, as sin(0) is 0 and cos(0) is 1.
    ComplexVector v;
    for (int i = 0; i < n; ++i)
        v << std::complex<double>(base + step * std::sin(1.7 * i), step * std::cos(0.9 * i));
    return v;
}

// Cuts one band out as a vector of length one, so that a block on band 0 finds it at index 0.
// `band` must be a valid index.
template <typename T>
QVector<T> element(const QVector<T>& values, int band)
{
    return {values.at(band)};
}

// Each Plots() creates three viewers of its own, while a copy shares them, so the lists in the
// test hold the very viewers handed to the blocks. Transmission blocks are given no lin plot, so
// that one stays as created.
struct Plots
{
    QList<QSharedPointer<VNAPlot>> all() const { return {lin, db, deg}; }
    QSharedPointer<VNAPlot> lin = newPlot();
    QSharedPointer<VNAPlot> db = newPlot();
    QSharedPointer<VNAPlot> deg = newPlot();
};

// What every plot shows: its "low" line and its series 0 and 1, as text (NaN equals NaN).
QStringList shown(const Plots& p)
{
    // Nine strings per block, three for each plot in the order of all(), so two results can be
    // compared entry by entry.
    QStringList result;
    for (const QSharedPointer<VNAPlot>& plot : p.all())
        result << text(lowLine(plot)) << text(series(plot, 0)) << text(series(plot, 1));
    return result;
}

} // namespace

class tst_AccuracyBlocksWithResidual : public QObject
{
    Q_OBJECT

private slots:
    void eachBlockDrawsItsOwnBand();
};

void tst_AccuracyBlocksWithResidual::eachBlockDrawsItsOwnBand()
{
    const BaseInfo info = testInfo();
    Residual residual(info, nullptr);
    const Bands bands = bandList({{100.0, 500.0}, {500.0, 1000.0}});
    residual.setBands("ER", bands);
    residual.setBands("ET", bands);

    const QVector<double> linAxis{0.0, 0.25, 0.5, 1.0};
    const QVector<double> logAxis{-30.0, -10.0, 0.0};
    const BandTable power = bandTable({0.0, 2000.0, 0.0});
    const BandTable floor = bandTable({0.0, 2000.0, -100.0});
    // Each block keeps its address when the vector grows, so the references taken in the loop and
    // the signal connections stay valid.
    std::vector<std::unique_ptr<ReflectionAccuracy>> reflection;
    std::vector<std::unique_ptr<TransmissionAccuracy2>> transmission;
    QList<Plots> reflectionPlots;
    QList<Plots> transmissionPlots;
    // The blocks built as the measurement builds them, and one more of each on band 0 that
    // is fed by hand.
    for (int b = 0; b < 3; ++b) {
        reflection.push_back(std::make_unique<ReflectionAccuracy>());
        transmission.push_back(std::make_unique<TransmissionAccuracy2>(nullptr));
        reflectionPlots << Plots();
        transmissionPlots << Plots();
        ReflectionAccuracy& r = *reflection.back();
        // Gives bands 0, 1 and 0 for blocks 0, 1 and 2.
        r.setBandIndex(b % 2);
        r.updateBaseInfo(info);
        r.setLinPlot(reflectionPlots[b].lin);
        r.setDbPlot(reflectionPlots[b].db);
        r.setDegPlot(reflectionPlots[b].deg);
        r.setLinScale(axis(linAxis));
        r.setLogScale(axis(logAxis));
        TransmissionAccuracy2& t = *transmission.back();
        t.setBandIndex(b % 2);
        t.updateBaseInfo(info);
        t.setDbPlot(transmissionPlots[b].db);
        t.setDegPlot(transmissionPlots[b].deg);
        t.setBands(bands);
        t.setCalibrationPower(power);
        t.ifbw = 100.0;
        t.setLogScale(axis(logAxis));
        t.setNoiseFloorS21(floor);
        t.setNoiseFloorS12(floor);
        // Block 2 must stay out of the signals, or the residual block would draw into the
        // reference plots as well.
        if (b < 2) {
            QVERIFY(QObject::connect(&residual, kSumm, &r, kSummSlot));
            QVERIFY(QObject::connect(&residual, kEt, &t, kEtSlot));
        }
    }
    // Taken before any calibration, so it records the plots as the tables alone leave them. Entry
    // 2 * b is reflection block b and entry 2 * b + 1 transmission block b.
    QList<QStringList> tables;
    for (int b = 0; b < 2; ++b)
        tables << shown(reflectionPlots[b]) << shown(transmissionPlots[b]);

    QSignalSpy summ(&residual, &Residual::updateMaxSumm);
    QSignalSpy et(&residual, &Residual::updateMaxEt);
    const int n = info.vector_frequency.size();
    residual.setCalibration(0, OnePortCalibration(ramp(0.01, 0.004, n), ramp(0.02, 0.01, n), ramp(1.0, 0.01, n)),
                            OnePortCalibration(ramp(0.0, 0.001, n), ramp(0.0, 0.002, n), ramp(1.0, 0.005, n)));
    residual.setET(0, ramp(1.0, 0.01, n), ramp(1.0, 0.02, n));
    QCOMPARE(summ.count(), 1);
    QCOMPARE(et.count(), 1);
    QVERIFY(summ.at(0).at(0).toBool());
    QVERIFY(et.at(0).at(0).toBool());
    const Points points = summ.at(0).at(2).value<Points>();
    const Points limits = summ.at(0).at(3).value<Points>();
    const QVector<double> freqPoints = et.at(0).at(2).value<QVector<double>>();
    const QVector<double> etPoints = et.at(0).at(3).value<QVector<double>>();
    const QVector<double> etLimits = et.at(0).at(4).value<QVector<double>>();
    QCOMPARE(points.size(), 2);
    QCOMPARE(freqPoints.size(), 2);
    // With the same worst frequency in both bands, a block drawing the wrong element could go
    // unnoticed.
    QVERIFY(freqPoints.at(0) != freqPoints.at(1));

    // Block b shows what a band-0 block shows when it gets element b alone.
    for (int b = 0; b < 2; ++b) {
        // For b = 1 the connected block reads index 1 of the two-element vectors, while block 2
        // reads index 0 of a vector holding that same element. Both passes use port 0, so the
        // second replaces the first in the reference plots.
        reflection[2]->updateMaxSumm(true, 0, element(points, b), element(limits, b));
        transmission[2]->updateMaxEt(true, 0, element(freqPoints, b), element(etPoints, b), element(etLimits, b));
        QCOMPARE(shown(reflectionPlots[b]), shown(reflectionPlots[2]));
        QCOMPARE(shown(transmissionPlots[b]), shown(transmissionPlots[2]));
        // Two empty plots would also compare equal, so the series must be shown to hold values.
        QVERIFY(!series(reflectionPlots[b].lin, 0).isEmpty());
        QVERIFY(!series(transmissionPlots[b].db, 0).isEmpty());
        QVERIFY(reflection[b]->isHeld(0));
        QVERIFY(transmission[b]->isHeld(0));
    }
    QVERIFY(shown(reflectionPlots[0]) != shown(reflectionPlots[1]));
    QVERIFY(shown(transmissionPlots[0]) != shown(transmissionPlots[1]));

    // A cleared residual block: no series, the table lines back.
    residual.clear();
    // Nothing here touches the blocks directly, so the clearing has to reach them through the two
    // connections. Block 2 has none and is left out.
    for (int b = 0; b < 2; ++b) {
        QCOMPARE(shown(reflectionPlots[b]), tables.at(2 * b));
        QCOMPARE(shown(transmissionPlots[b]), tables.at(2 * b + 1));
        for (const QSharedPointer<VNAPlot>& plot : reflectionPlots[b].all() + transmissionPlots[b].all())
            QVERIFY(BlockFixtures::filledSeries(plot).isEmpty());
        QVERIFY(!reflection[b]->isHeld(0));
        QVERIFY(!transmission[b]->isHeld(0));
    }
}

QTEST_APPLESS_MAIN(tst_AccuracyBlocksWithResidual)
#include "tst_AccuracyBlocksWithResidual.moc"
