/*
 * Drives an Accuracy210KX object through its slots on a four-point grid and checks what init
 * builds, which inputs a result waits for, what is refused, and what clear, a second init and
 * destruction remove. The helpers bring a fresh object to a known state: the model values and the
 * raw-term switch go in before init, the rows, bands and transmission settings after it.
 * Calibrations and thrus then flow into stored records, from there into the residual and raw-term
 * blocks, and on to the accuracy blocks. Results are read back by viewer or row name, or directly
 * from the object's members. The slots share nothing but the constant lists, so they can run in
 * any order.
 */
#include "Accuracy210KXFixture.h"

#include "LogCapture.h"
#include "ReflectionAccuracy.h"
#include "Residual.h"
#include "TransmissionAccuracy2.h"
#include "Uncorrected.h"
#include "UncorrectedPlotData.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace Accuracy210KXFixture;
using Complex = std::complex<double>;

namespace {

// Must equal the length of kGrid: a calibration or thru list of another length is refused and
// nothing of it is stored.
const int kPoints = 4;
const QVariantList kGrid = numbers({100, 200, 300, 400});
// Start and stop pairs: 100 to 250 and 250 to 400. The bands share the edge 250 and together cover
// the grid.
const QVariantList kTwoBands = numbers({100, 250, 250, 400});
// One row of start, stop and value: 40 from 100 to 400. A kit list may hold several such rows one
// after another.
const QVariantList kKit = numbers({100, 400, 40});
const QVariantList kResidual =
    numbers({100, 400, 0.01, 0.02, 0.03, 0.01, 0.02, 1e-6, 0.1, 0.2, 0.05, 0.5});

// The same value at each grid point makes the expected traces constant, so they can be worked out
// by hand from one number.
QVariantList flat(Complex z)
{
    return complexList(kPoints, z);
}

// Two bands of everything; the page's set-up after init.
void setUp(Accuracy210KX& test, Analyzer analyzer, bool uncorrected = true, int bands = 2)
{
    // The model values and the raw-term switch must be in place before init, because init decides
    // from them which blocks and viewers to make.
    setUpModel(test, analyzer, kGrid, kResidual, kKit);
    test.setUncorrectedEnabled(uncorrected);
    test.init(bands, bands, bands);
    registerRows(test, bands);
    // Bands are sent after init since they go to the residual block, and a new init makes a new
    // block that needs them again.
    for (const char* key : {"ED", "ES", "EL", "ER", "ET"})
        test.setResidualBands(QLatin1String(key), kTwoBands);
    // Rows of start, stop and value. The power table goes whole to the transmission blocks, while
    // the bandwidth table is dealt out one row to a band.
    test.setCalibrationPower(numbers({100, 250, -10, 250, 400, -10}));
    // Two rows whatever bands is: with three bands the third one keeps its initial bandwidth and a
    // warning is logged here, before a test's own LogCapture starts.
    test.setTransmissionIfbw(numbers({100, 250, 10, 250, 400, 10}));
}

// A calibration of port with the given source match and the other terms ideal.
void calibrate(Accuracy210KX& test, int port, int number, Complex es = 0.0)
{
    // Directivity 0 and reflection tracking 1 leave the source match as the sole error, so the
    // expected values in the tests depend on es alone.
    test.setCalibration(port, number, flat(0.0), flat(es), flat(1.0));
}

// The test with its viewer map in view.
class ObserverProbe : public Accuracy210KX
{
public:
    using TemplateAccTest::observers;
};

// What the page can fetch: a viewer answers with a map that holds "data".
bool hasViewer(Accuracy210KX& test, const QString& name)
{
    // Asking through GetNewData tests the route the page uses, not the internal map of viewers.
    return test.GetNewData(name).contains(QStringLiteral("data"));
}

bool isNaN(double v)
{
    return std::isnan(v);
}

} // namespace

// Each slot builds its own Accuracy210KX, so blocks, records and viewers never carry over from one
// test to the next. Functions ending in _data supply the rows that QFETCH reads.
class tst_Accuracy210KX : public QObject
{
    Q_OBJECT

private slots:
    // Crosses the two analyzers with the raw-term switch. The switch adds or removes the three raw
    // plots; the residual load match depends on the analyzer alone and exists for the 210.
    void initBuildsViewers_data()
    {
        QTest::addColumn<bool>("uncorrected");
        QTest::addColumn<int>("analyzer");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList raw{"uncorrected_directivity", "uncorrected_source_match", "uncorrected_load_match"};
        const QStringList always{"residual_directivity", "residual_source_match", "residual_reflection_tracking",
                                 "residual_transmission_tracking"};
        const QString loadMatch = QStringLiteral("residual_load_match");
        QTest::newRow("KX, raw terms") << true << int(KX) << raw + always << QStringList{loadMatch};
        QTest::newRow("KX, no raw terms") << false << int(KX) << always << raw + QStringList{loadMatch};
        QTest::newRow("210, raw terms") << true << int(Marlow210) << raw + always + QStringList{loadMatch}
                                        << QStringList();
        QTest::newRow("210, no raw terms") << false << int(Marlow210) << always + QStringList{loadMatch} << raw;
    }

    void initBuildsViewers()
    {
        QFETCH(bool, uncorrected);
        QFETCH(int, analyzer);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Accuracy210KX test;
        // Capturing starts before setUp because both init messages are logged inside it.
        LogCapture log;
        setUp(test, Analyzer(analyzer), uncorrected, 2);
        QCOMPARE(log.count(QtDebugMsg, "Accuracy210KX::init() START!"), 1);
        QCOMPARE(log.count(QtDebugMsg, "INIT END!"), 1);
        QVERIFY(test.f_init);
        // The block for the raw terms exists exactly when the switch was on at init; its pointer
        // stays null otherwise.
        QCOMPARE(bool(test.uncorrected), uncorrected);

        // The residual and raw-term plots run over the grid; the accuracy plots over their
        // band's scale, which the page has not sent yet.
        for (const QString& name : present) {
            QVERIFY2(hasViewer(test, name), qPrintable(name));
            QCOMPARE(axisOf(test, name), QVector<double>({100, 200, 300, 400}));
        }
        // Checking the absent names as well catches a viewer made for the wrong analyzer, which
        // the list of present names would let through.
        for (const QString& name : absent)
            QVERIFY2(!hasViewer(test, name), qPrintable(name));
        // Accuracy viewers carry the band index at the end of their name, so two bands give the
        // endings 0 and 1. Their axis stays empty until a scale arrives.
        for (int b = 0; b < 2; ++b) {
            for (const char* prefix : {"reflection_accuracy_lin_", "reflection_accuracy_db_",
                                       "reflection_accuracy_deg_", "transmission_accuracy_db_",
                                       "transmission_accuracy_deg_"}) {
                const QString name = QLatin1String(prefix) + QString::number(b);
                QVERIFY2(hasViewer(test, name), qPrintable(name));
                QVERIFY2(axisOf(test, name).isEmpty(), qPrintable(name));
            }
            // A block keeps its own index, so the index must match its place in the array.
            QCOMPARE(test.reflection_accuracy[b].band, b);
            QCOMPARE(test.transmission_accuracy[b].band, b);
        }
    }

    // Going from three bands to fewer must drop the viewers of the bands that went, or the page
    // could still fetch plots that no block feeds.
    void secondInitWithFewerBands()
    {
        Accuracy210KX test;
        setUp(test, Marlow210, true, 3);
        QVERIFY(hasViewer(test, "reflection_accuracy_deg_2"));
        // A QPointer turns null when its object is destroyed, so it can prove the release of the
        // first block without touching freed memory.
        QPointer<Residual> firstResidual = test.residual.get();
        // The counts come in the order reflection, transmission, noise floor. Using 2 for the
        // middle one shows that they are not mixed up.
        test.init(1, 2, 1);
        QVERIFY(firstResidual.isNull());
        QCOMPARE(test.count_bands_reflection, 1);
        QCOMPARE(test.count_bands_transmission, 2);
        QCOMPARE(test.count_bands_noise_floor, 1);
        // The names start at the first index past the new counts: with one reflection band index 1
        // is gone, with two transmission bands index 2 is gone.
        for (const char* name : {"reflection_accuracy_lin_1", "reflection_accuracy_db_2", "reflection_accuracy_deg_1",
                                 "transmission_accuracy_db_2", "transmission_accuracy_deg_2"})
            QVERIFY2(!hasViewer(test, name), name);
        // The highest index left for each kind: 0 for one reflection band, 1 for two transmission
        // bands.
        QVERIFY(hasViewer(test, "reflection_accuracy_lin_0"));
        QVERIFY(hasViewer(test, "transmission_accuracy_deg_1"));
    }

    // A negative band count would make no array: init refuses it and keeps what it had.
    void negativeBandCountRefused()
    {
        Accuracy210KX test;
        setUp(test, KX, true, 2);
        // Kept as a plain address: the same address after the refused call means that the block
        // was not replaced.
        const Residual* residual = test.residual.get();
        QSignalSpy errors(&test, &Accuracy210KX::signalError);
        LogCapture log;
        // Just the middle count is negative, yet the valid noise floor count of 1 must not be
        // taken over either. The check therefore has to come before the first assignment.
        test.init(1, -1, 1);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(test.residual.get(), residual);
        QCOMPARE(test.count_bands_transmission, 2);
        QCOMPARE(test.count_bands_noise_floor, 2);
        QVERIFY(hasViewer(test, "transmission_accuracy_db_1"));
        // The closing message must be missing, since a refused init stops before it builds
        // anything.
        QCOMPARE(log.count(QtDebugMsg, "INIT END!"), 0);
    }

    // The worst points of the residual block reach every accuracy block, and a clear of the
    // residual block makes them forget.
    void residualResultsReachAccuracyBlocks()
    {
        Accuracy210KX test;
        setUp(test, KX, true, 2);
        // The worst points come from comparing calibrations 0 and 1, so both are needed before the
        // thru can complete the set.
        calibrate(test, 0, 0);
        calibrate(test, 0, 1, 0.05);
        test.setThru(0, flat(0.2), flat(0.9));
        // A block that holds the worst points of port 0 answers true to isHeld(0). Both bands are
        // checked because the residual block has to reach the whole array.
        for (int b = 0; b < 2; ++b) {
            QVERIFY(test.reflection_accuracy[b].isHeld(0));
            QVERIFY(test.transmission_accuracy[b].isHeld(0));
        }
        // Accuracy blocks must not go on working with worst points whose source was cleared, so
        // one clear has to reach both kinds of block.
        test.clear();
        for (int b = 0; b < 2; ++b) {
            QVERIFY(!test.reflection_accuracy[b].isHeld(0));
            QVERIFY(!test.transmission_accuracy[b].isHeld(0));
        }
    }

    // Covers three cases: before init, with the raw-term block, and after an init with the switch
    // off. Without the block the limit is dropped and no block is made for it.
    void uncorrectedLimitNeedsTheBlock()
    {
        const QVariantList limit = numbers({100, 250, -30, 250, 400, -35});
        Accuracy210KX before;
        before.setUncorrectedLimit("ED", limit);
        QVERIFY(!before.uncorrected);

        Accuracy210KX test;
        setUp(test, Marlow210, true);
        test.setUncorrectedLimit("ES", limit);
        // The third number of each row is the limit, so the two rows give -30 and -35. The ED plot
        // keeps a count of 0 because the name selects a single plot.
        QCOMPARE(test.uncorrected->plots.at("ES")->limit.values, QVector<double>({-30, -35}));
        QCOMPARE(test.uncorrected->plots.at("ED")->limit.count, 0);

        Accuracy210KX without;
        setUp(without, Marlow210, false);
        without.setUncorrectedLimit("ES", limit);
        QVERIFY(!without.uncorrected);
    }

    // The name is compared with its case: "et" is stored in the residual block under that spelling
    // but is not passed on to the transmission blocks as "ET" is.
    void residualBandsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("toTransmission");
        QTest::newRow("ET") << "ET" << true;
        QTest::newRow("et") << "et" << false;
        QTest::newRow("ER") << "ER" << false;
    }

    void residualBandsByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, toTransmission);
        Accuracy210KX test;
        setUpModel(test, Marlow210, kGrid, kResidual, kKit);
        // Three transmission bands beside one reflection band, so that forwarding to the whole
        // transmission array can be told from forwarding to the first block.
        test.init(1, 3, 1);
        test.setResidualBands(name, numbers({100, 150, 150, 300, 300, 400}));
        // The residual block stores the table under any of the tested names, which shows that a
        // count of 0 below comes from the forwarding and not from a rejected list.
        QCOMPARE(test.residual->termBands.value(name).count, 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(test.transmission_accuracy[i].etBands.count, toTransmission ? 3 : 0);
    }

    // Power and bandwidth are shared out differently: every block gets the whole power table, but
    // block i gets just row i of the bandwidth table.
    void transmissionSettings()
    {
        Accuracy210KX test;
        setUpModel(test, Marlow210, kGrid, kResidual, kKit);
        test.init(1, 3, 1);
        test.setCalibrationPower(numbers({100, 400, -5}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(test.transmission_accuracy[i].calibrationPower.values, QVector<double>({-5}));

        // A table of two rows for three bands: the third keeps its bandwidth.
        LogCapture log;
        // Rows are matched by position and not by frequency: row 0 gives band 0 its 10, row 1
        // gives band 1 its 100. Band 2 stays at 1.
        test.setTransmissionIfbw(numbers({100, 200, 10, 200, 300, 100}));
        QCOMPARE(log.count(QtWarningMsg, "Accuracy210KX::setTransmissionIfbw(): Error transmission Ifbw."), 1);
        QCOMPARE(test.transmission_accuracy[0].ifbw, 10.0);
        QCOMPARE(test.transmission_accuracy[1].ifbw, 100.0);
        QCOMPARE(test.transmission_accuracy[2].ifbw, 1.0);
        // Cleared so that the count of 1 below belongs to the second call alone.
        log.clear();
        // Four rows for three bands also bring the warning, yet the first three rows are used, so
        // band 2 now gets 30 and the fourth row has no block to go to.
        test.setTransmissionIfbw(numbers({100, 200, 30, 200, 300, 30, 300, 400, 30, 400, 500, 30}));
        QCOMPARE(log.count(QtWarningMsg, "Accuracy210KX::setTransmissionIfbw(): Error transmission Ifbw."), 1);
        QCOMPARE(test.transmission_accuracy[2].ifbw, 30.0);
    }

    // The slot number selects both the setter and the points to read in the lambdas below, so a
    // new row needs a case in each switch.
    void scaleSlotsCheckTheBand_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("reflection, linear") << 0;
        QTest::newRow("reflection, logarithmic") << 1;
        QTest::newRow("transmission, logarithmic") << 2;
    }

    void scaleSlotsCheckTheBand()
    {
        QFETCH(int, slot);
        Accuracy210KX test;
        setUp(test, KX, true, 2);
        // Start 0, stop 1 and step 0.5 give the points 0, 0.5 and 1, with the stop value included.
        const auto scale = [&](int band) {
            const QVariantMap axis{{"start", 0.0}, {"stop", 1.0}, {"step", 0.5}};
            switch (slot) {
            case 0: test.setReflectionLinScale(band, axis); break;
            case 1: test.setReflectionLogScale(band, axis); break;
            default: test.setTransmissionLogScale(band, axis); break;
            }
        };
        const auto points = [&](int band) {
            switch (slot) {
            case 0: return test.reflection_accuracy[band].linScale.points;
            case 1: return test.reflection_accuracy[band].logScale.points;
            default: return test.transmission_accuracy[band].logScale.points;
            }
        };
        // Band 2 is one past the end of two bands and -1 lies before the start. Both must be
        // ignored without writing to a neighbouring block.
        scale(2);
        scale(-1);
        QVERIFY(points(0).isEmpty());
        QVERIFY(points(1).isEmpty());
        // The last valid band takes the scale, and band 0 must stay empty.
        scale(1);
        QVERIFY(points(0).isEmpty());
        QCOMPARE(points(1), QVector<double>({0.0, 0.5, 1.0}));
    }

    // KX: the two calibrations of port 0 feed the raw terms each and the residual terms
    // once both are there; the thru gives the tracking of each calibration.
    void kxFlow()
    {
        Accuracy210KX test;
        setUp(test, KX);
        // One calibration is enough for the raw trace, but the residual trace stays empty because
        // it needs the pair.
        calibrate(test, 0, 0);
        QCOMPARE(series(test, "uncorrected_source_match", 0).size(), kPoints);
        QVERIFY(series(test, "residual_source_match", 0).isEmpty());
        calibrate(test, 0, 1, 0.1);
        // The second calibration replaces the raw trace of the first: a source match of 0.1 is 20
        // * log10(0.1) = -20 dB at each point.
        COMPARE_VECTORS(series(test, "uncorrected_source_match", 0), QVector<double>(kPoints, -20.0), 1e-12);
        QCOMPARE(series(test, "residual_source_match", 0), QVector<double>(kPoints, 20.0 * std::log10(0.1 - 1e-10)));

        // Flush thru: the ideal calibration takes t as its tracking, the other t / 1.02.
        test.setThru(0, flat(0.2), flat(0.9));
        // With r = 0.2 and source match 0.1 the load reflection is 0.2 / 1.02, so the tracking is
        // t * (1 - 0.1 * 0.2 / 1.02) = t / 1.02. With source match 0 it is t itself.
        QVERIFY(!test.terms_path.isNull(0, 0));
        QVERIFY(!test.terms_path.isNull(0, 1));
        // The residual tracking is the ratio of the two trackings, so t = 0.9 cancels out and 1 /
        // 1.02 remains, about -0.17 dB.
        COMPARE_VECTORS(series(test, "residual_transmission_tracking", 0),
                        QVector<double>(kPoints, 20.0 * std::log10(1.0 / 1.02 + 1e-10)), 1e-12);

        // The KX gets its load match as finished dB values, one for each grid point, and the plot
        // must show them unchanged.
        test.setS11_ELF_for_KX(numbers({-30, -31, -32, -33}));
        QCOMPARE(series(test, "uncorrected_load_match", 0), QVector<double>({-30, -31, -32, -33}));

        // The cable belongs to the 210 only.
        test.setCalibration(1, 1, flat(0.0), flat(0.0), flat(1.0));
        // The calibration at the cable's end is stored like any other, but on a KX no cable may be
        // made from it.
        test.setCalibration(1, 2, flat(0.01), flat(0.0), flat(0.8));
        QVERIFY(!test.calibrations.isNull(1, 2));
        QVERIFY(!test.cable);
    }

    // atInit decides whether the block and its viewers exist, afterInit whether data reach them,
    // and shown is what must come out of both.
    void kxLoadMatchNeedsRawTerms_data()
    {
        QTest::addColumn<bool>("atInit");
        QTest::addColumn<bool>("afterInit");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on") << true << true << true;
        QTest::newRow("off after init") << true << false << false;
        QTest::newRow("off at init") << false << false << false;
    }

    void kxLoadMatchNeedsRawTerms()
    {
        QFETCH(bool, atInit);
        QFETCH(bool, afterInit);
        QFETCH(bool, shown);
        Accuracy210KX test;
        setUp(test, KX, atInit);
        // Switching off after init removes no viewer; it just stops new data from reaching the
        // plots.
        test.setUncorrectedEnabled(afterInit);
        test.setS11_ELF_for_KX(numbers({-30, -31, -32, -33}));
        calibrate(test, 0, 0);
        // In the row that is off at init there is no block to look into, so the viewer check at
        // the end is the one that counts.
        if (test.uncorrected) {
            // EL is fed by setS11_ELF_for_KX and ED by setCalibration, so both routes have to
            // respect the switch.
            QCOMPARE(!test.uncorrected->plots.at("EL")->data.value(0).isEmpty(), shown);
            QCOMPARE(!test.uncorrected->plots.at("ED")->data.value(0).isEmpty(), shown);
        }
        QCOMPARE(hasViewer(test, "uncorrected_load_match"), atInit);
    }

    // The 210: the cable needs the reference calibration of port 1; the two-port terms need
    // both thru measurements.
    void marlow210Flow()
    {
        Accuracy210KX test;
        setUp(test, Marlow210);
        const QVariantList atEnd = flat({0.01, 0.02});
        // The end-of-cable calibration comes first on purpose: without the reference of port 1 it
        // is stored and no cable is made.
        test.setCalibration(1, 2, flat(0.01), flat(0.02), flat(0.81));
        QVERIFY(!test.cable);
        for (int port : {0, 1}) {
            calibrate(test, port, 0);
            calibrate(test, port, 1, 0.02);
        }
        // Later calibrations do not go back to the stored (1, 2) record, so the cable appears when
        // that calibration is sent again.
        QVERIFY(!test.cable);
        test.setCalibration(1, 2, flat(0.01), flat(0.02), flat(0.81));
        QVERIFY(test.cable);
        QCOMPARE(test.cable->t.size(), kPoints);

        // With one thru the other direction is unknown, so the two-port terms of both calibrations
        // and the load match traces must wait.
        test.setThru(0, flat(0.05), flat(0.8));
        QVERIFY(test.terms.isNull(1, 0));
        QVERIFY(test.terms.isNull(1, 1));
        QVERIFY(series(test, "uncorrected_load_match", 0).isEmpty());

        // The second thru completes the pair and solves the terms of calibration 0 and calibration
        // 1 together. They are kept under (1, 0) and (1, 1).
        test.setThru(1, flat(0.04), flat(0.8));
        QVERIFY(!test.terms.isNull(1, 0));
        QVERIFY(!test.terms.isNull(1, 1));
        for (int port : {0, 1}) {
            QCOMPARE(series(test, "uncorrected_load_match", port).size(), kPoints);
            QCOMPARE(series(test, "residual_load_match", port).size(), kPoints);
            QCOMPARE(series(test, "residual_transmission_tracking", port).size(), kPoints);
        }

        // A cable of another calibration at the end replaces the first one.
        const ThruTwoPort* first = test.cable.get();
        // With directivity and source match 0 the tracking is the square of the cable's
        // transmission, as the wave passes it twice: the square root of 0.64 is 0.8.
        test.setCalibration(1, 2, flat(0.0), flat(0.0), flat(0.64));
        QVERIFY(test.cable.get() != first);
        COMPARE_VECTORS(QVector<double>({std::abs(test.cable->t.value(0))}), QVector<double>({0.8}), 1e-12);
    }

    // Inputs that arrive in another order than the page's wizard sends them: what can be
    // computed is, the rest waits, and nothing is read that is not there.
    void stepsWaitForTheirInputs()
    {
        Accuracy210KX kx;
        setUp(kx, KX);
        LogCapture log;
        // Sent before any calibration: the measurement is kept under (0, 0), but neither
        // calibration can give a tracking yet.
        kx.setThru(0, flat(0.2), flat(0.9));
        QVERIFY(!kx.thru.isNull(0, 0));
        QVERIFY(kx.terms_path.isNull(0, 0));
        QVERIFY(kx.terms_path.isNull(0, 1));
        // A calibration that arrives late does not replay the stored thru, so the thru has to be
        // sent again to be used.
        calibrate(kx, 0, 1, 0.1);
        kx.setThru(0, flat(0.2), flat(0.9));
        // The two calibrations are handled apart: number 1 gets its tracking while number 0 still
        // waits. The residual trace compares both and stays empty.
        QVERIFY(kx.terms_path.isNull(0, 0));
        QVERIFY(!kx.terms_path.isNull(0, 1));
        QVERIFY(series(kx, "residual_transmission_tracking", 0).isEmpty());
        QVERIFY(log.messages(QtDebugMsg)
                    .contains("Accuracy210KX::setThru(): the thru tracking of calibration 0 waits for calibration (0, 0)."));

        Accuracy210KX marlow;
        setUp(marlow, Marlow210);
        for (int port : {0, 1}) {
            calibrate(marlow, port, 0);
            calibrate(marlow, port, 1, 0.02);
        }
        // Calibrations and both thrus are there, so the cable is the one input that holds the
        // two-port terms back.
        marlow.setThru(0, flat(0.05), flat(0.8));
        marlow.setThru(1, flat(0.04), flat(0.8));
        QVERIFY(marlow.terms.isNull(1, 0));
        QVERIFY(marlow.terms.isNull(1, 1));
        QVERIFY(log.messages(QtDebugMsg).contains("Accuracy210KX::setThru(): the two-port terms wait for the cable."));
        // The cable arrives: the next thru computes.
        marlow.setCalibration(1, 2, flat(0.01), flat(0.02), flat(0.81));
        // Repeating one thru is enough, since the thru of port 0 is taken from the stored records.
        marlow.setThru(1, flat(0.04), flat(0.8));
        QVERIFY(!marlow.terms.isNull(1, 1));
    }

    // Before init there are no blocks: the slots store what they get and call nothing.
    void slotsBeforeInitOnlyStore()
    {
        Accuracy210KX test;
        setUpModel(test, Marlow210, kGrid, kResidual, kKit);
        registerRows(test, 2);
        QSignalSpy errors(&test, &Accuracy210KX::signalError);
        for (int port : {0, 1}) {
            calibrate(test, port, 0);
            calibrate(test, port, 1, 0.02);
        }
        test.setCalibration(1, 2, flat(0.01), flat(0.02), flat(0.81));
        test.setThru(0, flat(0.05), flat(0.8));
        test.setThru(1, flat(0.04), flat(0.8));
        test.setS11_ELF_for_KX(numbers({-30, -31, -32, -33}));
        test.setResidualBands("ET", kTwoBands);
        test.setCalibrationPower(numbers({100, 400, -5}));
        // An empty list must pass quietly too: before init there are no bands for it to match.
        test.setTransmissionIfbw(QVariantList());
        test.setReflectionLinScale(0, QVariantMap{{"start", 0.0}, {"stop", 1.0}, {"step", 0.5}});
        test.setTransmissionLogScale(0, QVariantMap{{"start", 0.0}, {"stop", 1.0}, {"step", 0.5}});
        test.setNoiseFloor(QVariantList{QVariantMap{{"freq_start", 100}, {"freq_finish", 400}, {"res", -90}, {"ver", true}}},
                           QVariantMap{{"S21", numbers({-120})}, {"S12", numbers({-121})}});
        test.updateRefCalibrationKit(kKit, kKit, kKit, kKit, kKit);
        // Clearing without blocks must neither fail nor remove the records that are checked next.
        test.clear();
        QCOMPARE(errors.count(), 0);
        QVERIFY(!test.residual && !test.uncorrected);
        // The cable and the two-port terms belong to the test object and not to a block, so they
        // are computed even before init.
        QVERIFY(test.cable);
        QVERIFY(!test.terms.isNull(1, 0));
        QVERIFY(!test.terms.isNull(1, 1));
        QVERIFY(!test.f_init);

        // The records stay for the blocks of the first init.
        test.init(1, 1, 1);
        registerRows(test, 1);
        test.setResidualBands("ET", kTwoBands);
        // One repeated thru is enough to fill the trace, because the calibrations, the cable and
        // the other thru survived init.
        test.setThru(1, flat(0.04), flat(0.8));
        QCOMPARE(series(test, "residual_transmission_tracking", 1).size(), kPoints);
    }

    // slot 0 is setCalibration and slot 1 is setThru; list is the position of the argument that is
    // cut short.
    void badListsStoreNothing_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("list");
        QTest::newRow("calibration ed") << 0 << 0;
        QTest::newRow("calibration es") << 0 << 1;
        QTest::newRow("calibration er") << 0 << 2;
        QTest::newRow("thru r") << 1 << 0;
        QTest::newRow("thru t") << 1 << 1;
    }

    void badListsStoreNothing()
    {
        QFETCH(int, slot);
        QFETCH(int, list);
        Accuracy210KX test;
        setUp(test, KX);
        calibrate(test, 0, 0);
        calibrate(test, 0, 1, 0.1);
        test.setThru(0, flat(0.2), flat(0.9));
        const QVector<double> before = series(test, "residual_source_match", 0);
        // The values differ from those stored, 0.5 against 0.1 for es and 0.5 against 0.9 for t,
        // so a partial write would show up below.
        QVariantList lists[3] = {flat(0.0), flat(0.5), flat(1.0)};
        // One list loses its last value while the others keep their length, so each argument has
        // to be checked for itself.
        lists[list].removeLast();
        QSignalSpy errors(&test, &Accuracy210KX::signalError);
        LogCapture log;
        if (slot == 0)
            test.setCalibration(0, 1, lists[0], lists[1], lists[2]);
        else
            test.setThru(0, lists[0], lists[1]);
        // A refused call reports once through the signal and once in the log, and does not go on
        // to compute.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(log.messages(QtWarningMsg).size(), 1);
        // What was stored before stays.
        QCOMPARE(test.calibrations.value(0, 1).es.value(0), Complex(0.1));
        QCOMPARE(test.thru.value(0, 0).t.value(0), Complex(0.9));
        QCOMPARE(test.thru.value(0, 0).t.size(), kPoints);
        QCOMPARE(series(test, "residual_source_match", 0), before);
    }

    // Number 2 is the highest one accepted, as the cable's calibration uses it, so 3 is the first
    // refused above it. Ports are tried below and above their range.
    void refusedPortsAndNumbers_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("number");
        QTest::newRow("port -1") << -1 << 0;
        QTest::newRow("port -2") << -2 << 0;
        QTest::newRow("port 4") << 4 << 1;
        QTest::newRow("number -1") << 0 << -1;
        QTest::newRow("number 3") << 0 << 3;
    }

    void refusedPortsAndNumbers()
    {
        QFETCH(int, port);
        QFETCH(int, number);
        Accuracy210KX test;
        setUp(test, Marlow210);
        LogCapture log;
        test.setCalibration(port, number, flat(0.0), flat(0.1), flat(1.0));
        test.setThru(port, flat(0.2), flat(0.9));
        // A bad port is refused by both slots and gives two warnings. A bad number concerns
        // setCalibration alone, so the thru passes and one warning remains.
        QCOMPARE(log.messages(QtWarningMsg).size(), port == 0 ? 1 : 2);
        // isNull can be asked with a port or number outside the range and answers true, so the
        // check itself reads no record that does not exist.
        QVERIFY(test.calibrations.isNull(port, number));
        // A valid port takes its thru whatever the calibration number was.
        QCOMPARE(test.thru.isNull(port, 0), port != 0);
        for (const char* viewer : {"uncorrected_directivity", "uncorrected_source_match"}) {
            // The series may exist by name, but none of them may have received points from a
            // refused calibration.
            const QVariantMap data = test.GetNewData(viewer).value("data").toMap();
            for (const QVariant& s : data)
                QVERIFY(s.toList().isEmpty());
        }
    }

    // The single S12 value in the KX row must have no effect. The last row gives fewer measured
    // values than bands, and the gaps must become NaN.
    void noiseFloorRows_data()
    {
        QTest::addColumn<int>("analyzer");
        QTest::addColumn<QVariantList>("s21");
        QTest::addColumn<QVariantList>("s12");
        QTest::newRow("KX ignores S12") << int(KX) << numbers({-120, -121}) << numbers({-130});
        QTest::newRow("210") << int(Marlow210) << numbers({-120, -121}) << numbers({-130, -131});
        QTest::newRow("210, short lists") << int(Marlow210) << numbers({-120}) << QVariantList();
    }

    void noiseFloorRows()
    {
        QFETCH(int, analyzer);
        QFETCH(QVariantList, s21);
        QFETCH(QVariantList, s12);
        Accuracy210KX test;
        setUp(test, Analyzer(analyzer));
        // One result is a number and the other a text, since the row has to show either just as it
        // came. The flag ver becomes the verdict pass or fail.
        const QVariantList bands{
            QVariantMap{{"freq_start", 100}, {"freq_finish", 250}, {"res", -95.5}, {"ver", true}},
            QVariantMap{{"freq_start", 250}, {"freq_finish", 400}, {"res", "-80.25"}, {"ver", false}}};
        test.setNoiseFloor(bands, QVariantMap{{"S21", s21}, {"S12", s12}});

        for (int b = 0; b < 2; ++b) {
            const QVariantMap r = row(test, "id_noise_flor_band", b);
            // The second and the last state are the ones that change when the row is cleared:
            // clearKeepsTheRecords expects 5 there in place of 1.
            QCOMPARE(states(r), QStringLiteral("2 1 4 2 1"));
            QCOMPARE(cell(r, "res"), bands[b].toMap().value("res"));
            QCOMPARE(verdictOf(r), b == 0 ? QStringLiteral("pass") : QStringLiteral("fail"));
            QCOMPARE(cell(r, "loLim").toString(), QString());
            QCOMPARE(cell(r, "hiLim").toString(), QString());
            QCOMPARE(cell(r, "mu").toString(), QString());
            QCOMPARE(r.value("port").toInt(), 0);
            QCOMPARE(r.value("freq").toDouble(), 0.0);
        }
        // Both transmission blocks get the table of both bands, not just the row with their own
        // index.
        for (int i = 0; i < 2; ++i) {
            const TransmissionAccuracy2& block = test.transmission_accuracy[i];
            QCOMPARE(block.noiseFloorS21.count, 2);
            QCOMPARE(block.noiseFloorS21.bandStop(1), 400.0);
            for (int b = 0; b < 2; ++b) {
                const double expected = b < s21.size() ? s21[b].toDouble() : std::nan("");
                // NaN compares unequal to itself, so a missing value needs the second half of the
                // condition.
                QVERIFY(block.noiseFloorS21.value(b) == expected || (isNaN(expected) && isNaN(block.noiseFloorS21.value(b))));
            }
            // A KX leaves the S12 table empty with a count of 0. The 210 keeps two bands even for
            // an empty list, with NaN in both.
            if (analyzer == KX) {
                QCOMPARE(block.noiseFloorS12.count, 0);
            } else {
                QCOMPARE(block.noiseFloorS12.count, 2);
                for (int b = 0; b < 2; ++b)
                    QCOMPARE(isNaN(block.noiseFloorS12.value(b)), b >= s12.size());
            }
        }
    }

    // clear: the published results go, the stored records stay.
    void clearKeepsTheRecords()
    {
        Accuracy210KX test;
        setUp(test, KX);
        calibrate(test, 0, 0);
        calibrate(test, 0, 1, 0.1);
        test.setThru(0, flat(0.2), flat(0.9));
        // Fills both noise floor rows first, so that the cleared state found later is a real
        // change.
        test.setNoiseFloor(QVariantList{QVariantMap{{"freq_start", 100}, {"freq_finish", 250}, {"res", -95}, {"ver", true}},
                                        QVariantMap{{"freq_start", 250}, {"freq_finish", 400}, {"res", -94}, {"ver", true}}},
                           QVariantMap{{"S21", numbers({-120, -120})}});
        QVERIFY(cellState(row(test, "residual_directivity", 0), "res") == int(TableResultV2CellState::VALUE));

        test.clear();
        for (int b = 0; b < 2; ++b)
            QCOMPARE(states(row(test, "id_noise_flor_band", b)), QStringLiteral("2 5 4 2 5"));
        QVERIFY(series(test, "residual_transmission_tracking", 0).isEmpty());
        QVERIFY(series(test, "uncorrected_directivity", 0).isEmpty());
        // The calibrations and the thru tracking are inputs for later steps. Losing them would
        // force the user to measure again after each clear.
        QVERIFY(!test.calibrations.isNull(0, 0));
        QVERIFY(!test.terms_path.isNull(0, 1));

        // The same thru gives the same trace as before, without a new calibration, which proves
        // that the kept records are usable.
        test.setThru(0, flat(0.2), flat(0.9));
        COMPARE_VECTORS(series(test, "residual_transmission_tracking", 0),
                        QVector<double>(kPoints, 20.0 * std::log10(1.0 / 1.02 + 1e-10)), 1e-12);
        // The worst points reach the last accuracy block again, so clear has not cut the
        // connection between the blocks.
        QVERIFY(test.transmission_accuracy[1].isHeld(0));
    }

    // A second init releases the blocks of the first; destroying the test releases its
    // blocks and every viewer it made (the records: under the leak checker).
    void releasesEverything()
    {
        // Held by pointer so that the object can be destroyed in the middle of the test, while the
        // weak pointers still watch what it owned.
        auto test = std::make_unique<ObserverProbe>();
        setUp(*test, Marlow210);
        for (int port : {0, 1}) {
            calibrate(*test, port, 0);
            calibrate(*test, port, 1, 0.02);
        }
        test->setCalibration(1, 2, flat(0.01), flat(0.02), flat(0.81));
        test->setThru(0, flat(0.05), flat(0.8));
        test->setThru(1, flat(0.04), flat(0.8));
        const auto blocks = [&] {
            return QList<QPointer<QObject>>{test->residual.get(), test->uncorrected.get(),
                                            &test->reflection_accuracy[0], &test->reflection_accuracy[1],
                                            &test->transmission_accuracy[0], &test->transmission_accuracy[1]};
        };
        // Weak pointers watch the viewers without keeping them alive; a list of shared pointers
        // would itself prevent the release under test.
        const auto viewers = [&] {
            QList<QWeakPointer<VNAViewer>> list;
            for (const QSharedPointer<VNAViewer>& v : qAsConst(test->observers))
                list << v;
            return list;
        };
        // A generic lambda, since QPointer and QWeakPointer have isNull in common but no common
        // type.
        const auto allGone = [](const auto& pointers) {
            return std::all_of(pointers.begin(), pointers.end(), [](const auto& p) { return p.isNull(); });
        };
        const QList<QPointer<QObject>> first = blocks();
        const QList<QWeakPointer<VNAViewer>> firstViewers = viewers();
        // Three raw-term plots, five residual plots for the 210 and five accuracy plots for each
        // of two bands: 3 + 5 + 10 = 18.
        QCOMPARE(firstViewers.size(), 18);
        test->init(2, 2, 2);
        QVERIFY(allGone(first));
        QVERIFY(allGone(firstViewers));

        const QList<QPointer<QObject>> second = blocks();
        const QList<QWeakPointer<VNAViewer>> secondViewers = viewers();
        // Makes sure that the second set is alive before the reset, or the check after it would
        // prove nothing.
        QVERIFY(!allGone(second));
        test.reset();
        QVERIFY(allGone(second));
        QVERIFY(allGone(secondViewers));
    }

    // The kit updates refresh the blocks once they exist; a second init keeps the reference
    // kit in the residual limits.
    void kitUpdates()
    {
        Accuracy210KX test;
        // Sent before init, so the kit is just stored; the blocks made by setUp must pick it up
        // from there.
        test.updateRefCalibrationKit(kKit, kKit, kKit, kKit, kKit);
        setUp(test, Marlow210);
        const QVector<double> withReference = test.residual->etLim;
        QVERIFY(!isNaN(withReference.value(0)));

        // Empty lists take the reference kit away again, and the limit falls because that kit's
        // share is no longer part of it.
        test.updateRefCalibrationKit({}, {}, {}, {}, {});
        const QVector<double> withoutReference = test.residual->etLim;
        QVERIFY(withoutReference.value(0) < withReference.value(0));

        // A user kit weaker than the analyzer's directivity sets the directivity limit.
        const double directivity = test.residual->edLim.value(0);
        // 20 against the earlier 40: the smaller figure is the weaker kit, so the directivity
        // limit has to rise.
        const QVariantList weakerKit = numbers({100, 400, 20});
        test.updateUserCalibrationKit(weakerKit, weakerKit, weakerKit, weakerKit, weakerKit);
        // The user kit goes to the raw-term block as well as to the residual block, so both are
        // checked after one update.
        QCOMPARE(test.uncorrected->plots.at("ED")->user_calibration_kit.ed.value(0).value, 20.0);
        QVERIFY(test.residual->edLim.value(0) > directivity);

        test.updateRefCalibrationKit(kKit, kKit, kKit, kKit, kKit);
        const QVector<double> both = test.residual->etLim;
        test.init(2, 2, 2);
        // The new residual block has no bands yet, so they are sent again before the limits are
        // compared. The tolerance of 0 asks for identical values.
        test.setResidualBands("ET", kTwoBands);
        COMPARE_VECTORS(test.residual->etLim, both, 0.0);
    }
};

// Runs without an application object, which suffices because the signals are counted right after
// the call and no event loop is needed.
QTEST_APPLESS_MAIN(tst_Accuracy210KX)
#include "tst_Accuracy210KX.moc"
