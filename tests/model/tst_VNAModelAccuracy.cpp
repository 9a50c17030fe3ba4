/*
 * Checks the accuracy lines and series that the model computes for reflection and transmission,
 * against formulas written out in the tests and against stored reference results. Each test builds
 * a Page, which selects the accuracy measurement and registers the plots of two bands, then pushes
 * arrays into the store and reads back lines, series and axes. The store persists between pushes,
 * so a later push may contain only what changes. Small builders produce the keys of one band, so a
 * test can leave one out or override it.
 */
#include "GoldenData.h"
#include "LogCapture.h"
#include "ModelRecorder.h"
#include "NumberLists.h"
#include "VNAMath.h"
#include "VNAModel.h"

#include <QtTest>

#include <cmath>

namespace {

// Degrees per radian, 180/π, for turning the arcsine of an error into a phase.
const double kDegree = 57.29577951308232;
// The order is part of the test data: position k here is compared with entry k of the "limits" and
// "series" arrays in the reference file. %1 takes the band number.
const QStringList kReflectionPlots{"reflection_accuracy_linear_%1", "reflection_accuracy_dB_%1",
                                   "reflection_phase_degrees_%1"};
const QStringList kTransmissionPlots{"S21_transmission_accuracy_%1", "S21_transmission_phase_%1"};

// The accuracy-measurement page with the accuracy plots of two bands.
struct Page : ModelPage
{
    // Init has to come before the registrations, because it drops viewers registered earlier. Both
    // bands are registered even for tests that use one, so a plot that should stay empty can be
    // fetched too.
    Page()
    {
        model.Init(VNAModel::AccuracyMeasurementNoUncorrected);
        for (int b = 0; b < 2; ++b) {
            for (const QString& plot : kReflectionPlots + kTransmissionPlots)
                model.RegObserver(VNAModel::PLOT, "plot", plot.arg(b));
        }
    }
    // The store of a golden case.
    void pushStore(const QJsonObject& store)
    {
        // All keys are collected first and go out in one push, so the case is handed over as a
        // whole and not key by key.
        Arrays arrays;
        for (const QString& key : store.keys())
            arrays << qMakePair(key, jsonList(store[key]));
        push(arrays);
    }
    QVector<double> seriesOf(const QString& plot, int index) { return VNAMath::VariantListToVector(series(plot, index)); }
    // Reads the line stored under the key "0", the upper accuracy limit that most tests compare.
    QVector<double> hiOf(const QString& plot) { return VNAMath::VariantListToVector(line(plot, "0")); }
};

// One band of reflection specification (Ed, Es, Er) with its two grids.
Arrays reflectionBand(int b, double ed, double es, double er, const QVariantList& linear, const QVariantList& log)
{
    const QString n = QString::number(b);
    // Keep the order of the entries: a test makes the Es key disappear by removing index 1.
    return {{"band_" + n + "_k_reflection_Ed", {ed}}, {"band_" + n + "_k_reflection_Es", {es}},
            {"band_" + n + "_k_reflection_Er", {er}}, {"band_" + n + "_reflection_S11_linear", linear},
            {"band_" + n + "_reflection_S11_log", log}};
}

// One band of transmission specification. "grid" holds S21 in dB and becomes the x axis; "addend"
// is in degrees and is added to the phase error, as the expected phases in the tests show.
Arrays transmissionBand(int b, double et, const QVariantList& grid, double ifbw, double addend, double ex)
{
    const QString n = QString::number(b);
    return {{"band_" + n + "_k_transmission_Et", {et}}, {"band_" + n + "_transmission_S21_log", grid},
            {"band_" + n + "_transmission_ifbw", {ifbw}}, {"band_" + n + "_phase_transmission", {addend}},
            {"band_" + n + "_k_transmission_Ex", {ex}}};
}

QVariantList constantList(int n, double x)
{
    QVariantList result;
    for (int i = 0; i < n; ++i)
        result << x;
    return result;
}

} // namespace

class tst_VNAModelAccuracy : public QObject
{
    Q_OBJECT

private slots:
    void reflectionFormulasOfTheSpecification()
    {
        // without ports the lines come from the band's specification: E(G) = D + T·G + S·G²
        Page page;
        page.push(Arrays{{"reflection_count_bands", {1}}, {"count_ports", {0}}}
                  + reflectionBand(0, 0.01, 0.03, 0.02, list({0, 0.5, -1}), list({0, -20})));
        // With D = 0.01, T = 0.02, S = 0.03: G = 0 gives 0.01 and G = 0.5 gives 0.0275. The point
        // -1 counts by its magnitude and gives 0.06; with its sign it would give 0.02.
        COMPARE_VECTORS(page.hiOf("reflection_accuracy_linear_0"),
                        QVector<double>({0.01, 0.01 + 0.01 + 0.0075, 0.06}), 1e-15);
        const double e0 = 0.06;                          // at 0 dB, G = 1
        // -20 dB is G = 0.1, so the error is 0.0123 and, relative to G, 0.123. The dB line then
        // has about 0.54 and 1.14, the phase line about 4.4 and 8.1 degrees.
        const double e1 = (0.01 + 0.02 * 0.1 + 0.03 * 0.01) / 0.1; // E/G at -20 dB
        COMPARE_VECTORS(page.hiOf("reflection_accuracy_dB_0"),
                        QVector<double>({-20 * std::log10(1 - e0), -20 * std::log10(1 - e1)}), 1e-13);
        COMPARE_VECTORS(page.hiOf("reflection_phase_degrees_0"),
                        QVector<double>({std::asin(e0) * kDegree + 1, std::asin(e1) * kDegree + 1}), 1e-13);
        // With no ports there is no measured series, but the axis and the lines are still
        // published.
        QVERIFY(page.series("reflection_accuracy_dB_0", 0).isEmpty());
        QCOMPARE(page.model.GetNewData("reflection_accuracy_dB_0")["freq"].toList(), list({0, -20}));

        // a zero error gives the one-degree addend alone
        page.push(reflectionBand(0, 0, 0, 0, list({0}), list({-10})));
        QCOMPARE(page.hiOf("reflection_phase_degrees_0"), QVector<double>{1.0});
    }

    void agreesWithNumpy_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QStringList>("plots");
        // An empty name means that the part must not warn about gaps at all.
        QTest::addColumn<QString>("gaps"); // the plot the one warning of gaps names

        QTest::newRow("reflection") << "reflection" << kReflectionPlots << "reflection_accuracy_dB_0";
        QTest::newRow("transmission") << "transmission" << kTransmissionPlots << "";
    }

    void agreesWithNumpy()
    {
        QFETCH(QString, part);
        QFETCH(QStringList, plots);
        QFETCH(QString, gaps);

        // The reference file holds one object for each part, with the store to push and the
        // expected numbers for each band.
        const QJsonObject o = golden(QStringLiteral("accuracy_numpy.json"))[part].toObject();
        Page page;
        // Has to exist before the push, since the warnings counted at the end are logged during
        // it.
        LogCapture log;
        page.pushStore(o["store"].toObject());
        const QJsonArray bands = o["bands"].toArray();
        // Fixes the sizes first: with an empty or shortened reference file the loops below would
        // compare nothing and still pass.
        QCOMPARE(bands.size(), 2);
        for (int b = 0; b < bands.size(); ++b) {
            const QJsonObject band = bands[b].toObject();
            const QJsonObject series = band["series"].toObject();
            QCOMPARE(series.size(), 2);
            for (int k = 0; k < plots.size(); ++k) {
                const QString plot = plots[k].arg(b);
                // Limits are a plain array by plot, while series are an object whose keys are port
                // numbers as text. Those keys serve directly as the series index in the plot.
                COMPARE_VECTORS(page.hiOf(plot), json(band["limits"].toArray()[k]), 1e-12);
                for (const QString& port : series.keys())
                    COMPARE_VECTORS(page.seriesOf(plot, port.toInt()), json(series[port].toArray()[k]), 1e-12);
            }
        }
        // a limit beyond the reflection itself (-40 dB) is a gap, announced once
        const QStringList warnings = log.messages(QtWarningMsg).filter("values that are not numbers");
        QCOMPARE(warnings.size(), gaps.isEmpty() ? 0 : 1);
        if (!gaps.isEmpty())
            QVERIFY(warnings.first().contains(gaps));
    }

    void reflectionWorstPointAndPorts_data()
    {
        QTest::addColumn<QVariantList>("directivity");
        QTest::addColumn<double>("worst"); // the directivity (dB) the series must come from

        // frequencies 100 .. 500; band 0 [100, 300], band 1 [300, 500]
        QTest::newRow("start of band 0 counts") << list({-30, -60, -60, -60, -60}) << -30.0;
        QTest::newRow("equal scores keep the lower index") << list({-60, -40, -40, -60, -60}) << -40.0;
        // 300 is the last point of band 0 and is included, so its -35 dB wins over the two -60 dB
        // before it. Band 1 starts at the same frequency, yet the test expects -60 dB there.
        QTest::newRow("stop of band 0 counts") << list({-60, -60, -35, -60, -60}) << -35.0;
    }

    void reflectionWorstPointAndPorts()
    {
        QFETCH(QVariantList, directivity);
        QFETCH(double, worst);

        Page page;
        const QVariantList f = list({100, 200, 300, 400, 500});
        // The specification values of 0.5 are far from anything the limits give, so a line taken
        // from the wrong source stands out: the -40 dB limit is 10^(-40/20) = 0.01. The other two
        // errors are set to -200 dB, so that directivity alone decides which point is worst.
        page.push(Arrays{{"reflection_count_bands", {2}}, {"count_ports", {2}}, {"frequency", f},
                         {"bands_reflection", rows({{100, 300}, {300, 500}})},
                         {"lim_residual_directivity", limitPoints({{100, 500, -40}})},
                         {"lim_residual_source_match", limitPoints({{100, 500, -35}})},
                         {"lim_residual_reflection_tracking", limitPoints({{100, 500, 0.1}})},
                         {"eEDF", directivity}, {"eESF", constantList(5, -200)}, {"eERF", constantList(5, -200)}}
                  + reflectionBand(0, 0.5, 0.5, 0.5, list({0}), list({0}))
                  + reflectionBand(1, 0.5, 0.5, 0.5, list({0}), list({0})));
        // at |x| = 0 the linear accuracy is the directivity of the worst point
        QVERIFY(same(page.seriesOf("reflection_accuracy_linear_0", 0).value(0), std::pow(10, worst / 20), 1e-12));
        QVERIFY(page.series("reflection_accuracy_linear_0", 1).isEmpty()); // no data of R
        // the lines use the limits at F's worst point, not the specification
        QVERIFY(same(page.hiOf("reflection_accuracy_linear_0").value(0), 0.01, 1e-12));
        // band 1 never takes the shared edge 300
        QVERIFY(same(page.seriesOf("reflection_accuracy_linear_1", 0).value(0), std::pow(10, -60 / 20.0), 1e-12));
    }

    void reflectionStopsAtAMissingKey()
    {
        Page page;
        Arrays band1 = reflectionBand(1, 0.01, 0.02, 0.03, list({0, 1}), list({0}));
        // Index 1 is the Es entry in the list that reflectionBand returns. Another order there
        // would remove a different key and the expected message would not come.
        band1.removeAt(1); // no "band_1_k_reflection_Es"
        QTest::ignoreMessage(QtDebugMsg, "ERROR: band_1_k_reflection_Es");
        page.push(Arrays{{"reflection_count_bands", {2}}, {"count_ports", {0}}}
                  + reflectionBand(0, 0.01, 0.02, 0.03, list({0, 1}), list({0})) + band1);
        // Band 0 is complete and gets its axis before band 1 is found lacking a key. The lines are
        // missing even for band 0, unlike in transmission, where finished bands keep theirs.
        QCOMPARE(page.model.GetNewData("reflection_accuracy_linear_0")["freq"].toList(), list({0, 1}));
        QVERIFY(page.line("reflection_accuracy_linear_0", "0").isEmpty()); // no line in this update
        // Band 1 stops before publishing anything, so even its axis stays empty.
        QVERIFY(page.model.GetNewData("reflection_accuracy_linear_1")["freq"].toList().isEmpty());
    }

    void transmissionPortsAndPower()
    {
        // two ports, residual data of the first only: its series, and the lines of port 2
        // with port 1's tracking coefficient and the first calibration power
        Page page;
        // -20 dB and 0 dB are the factors 0.1 and 1, which is why the noise term below is divided
        // by 0.1 for the first point and left as it is for the second.
        const QVariantList grid = list({-20, 0});
        // The calibration powers come as a flat list of start, stop and power: -10 from 100 to
        // 150, then 0 from 150 to 200. The lines and the series pick different entries from it.
        page.push(Arrays{{"transmission_count_bands", {1}}, {"count_ports", {2}}, {"frequency", list({100, 200})},
                         {"bands_transmission", rows({{100, 200}})},
                         {"calibration_power_bands", list({100, 150, -10, 150, 200, 0})},
                         {"lim_residual_transmission_tracking", limitPoints({{100, 200, 0.3}})},
                         {"eETF", list({0.05, -0.1})}, {"band_0_k_transmission_Ex_S21_meas", {-110}}}
                  + transmissionBand(0, 0.01, grid, 1000, 2, -100));
        QCOMPARE(page.series("S21_transmission_accuracy_0", 0).size(), 2);
        QVERIFY(page.series("S21_transmission_accuracy_0", 1).isEmpty());
        const double t = 1 - std::pow(10, -0.3 / 20);
        const double o = std::pow(10, (-100 + 10 - (-10) + 30) / 20.0); // first power: -10 dBm
        // t is about 0.0340 and o is 10^(-2.5), about 0.0032, so the two errors are about 0.0656
        // and 0.0371. The tracking part comes from the 0.3 dB limit, not from the band's own 0.01.
        const QVector<double> x{t + o / 0.1, t + o};
        COMPARE_VECTORS(page.hiOf("S21_transmission_accuracy_0"),
                        QVector<double>({-20 * std::log10(1 - x[0]), -20 * std::log10(1 - x[1])}), 1e-13);
        COMPARE_VECTORS(page.hiOf("S21_transmission_phase_0"),
                        QVector<double>({std::asin(x[0]) * kDegree + 2, std::asin(x[1]) * kDegree + 2}), 1e-13);
        // the series: the worst |r| is -0.1 dB at 200, power 0 dBm there
        const double y = std::abs(std::pow(10, 0.1 / 20) - 1);
        // The measured series takes its own key, -110, where the lines take -100. The exponent is
        // -70/20, so om is about 0.0003, and with y about 0.0116 the phases are about 2.84 and
        // 2.68 degrees.
        const double om = std::pow(10, (-110 + 10 - 0 + 30) / 20.0);
        COMPARE_VECTORS(page.seriesOf("S21_transmission_phase_0", 0),
                        QVector<double>({std::asin(y + om / 0.1) * kDegree + 2, std::asin(y + om) * kDegree + 2}), 1e-13);

        // no ports: the x values alone
        page.push({{"count_ports", {0}}, {"band_0_transmission_S21_log", list({-30})}});
        // The new grid replaces the axis even though nothing else is computed without ports. The
        // other keys of the band are still in the store from the push before.
        QCOMPARE(page.model.GetNewData("S21_transmission_phase_0")["freq"].toList(), list({-30}));
        QCOMPARE(page.line("S21_transmission_phase_0", "0").size(), 2); // the lines of the last run
    }

    void transmissionFailures_data()
    {
        // "change" is added at the end of the pushed arrays and replaces earlier entries with the
        // same key. An empty list stands for a missing key: the model reports it by name.
        QTest::addColumn<Arrays>("change");
        QTest::addColumn<QString>("debug");
        QTest::addColumn<bool>("band1Lines");

        QTest::newRow("no calibration power")
            << Arrays{{"calibration_power_bands", {}}} << "ERROR calcTransmissionAccuracy: calibration_power_bands" << false;
        QTest::newRow("missing band key") << Arrays{{"band_1_transmission_ifbw", {}}}
                                          << "ERROR calcTransmissionAccuracy: band_1_transmission_ifbw" << false;
        // The powers end at 150, but the worst point of band 1 is 300, where the residual is 0.2
        // against -0.1 at 200. This is not a failure: the lines are still drawn and no debug
        // message is expected.
        QTest::newRow("worst point outside the power bands")
            << Arrays{{"calibration_power_bands", list({100, 150, -10})}} << "" << true;
    }

    void transmissionFailures()
    {
        QFETCH(Arrays, change);
        QFETCH(QString, debug);
        QFETCH(bool, band1Lines);

        Page page;
        // The messages are captured instead of announced beforehand, because one row expects no
        // debug text and its warnings have to be counted.
        LogCapture log;
        page.push(Arrays{{"transmission_count_bands", {2}}, {"count_ports", {2}}, {"frequency", list({100, 200, 300})},
                         {"bands_transmission", rows({{100, 200}, {200, 300}})},
                         {"calibration_power_bands", list({100, 300, -10})},
                         {"lim_residual_transmission_tracking", limitPoints({{100, 300, 0.3}})},
                         {"eETF", list({0.05, -0.1, 0.2})}, {"band_1_k_transmission_Ex_S21_meas", {-110}}}
                  + transmissionBand(0, 0.01, list({-20}), 1000, 0, -100)
                  + transmissionBand(1, 0.01, list({-20}), 1000, 0, -100) + change);
        if (!debug.isEmpty())
            QVERIFY(log.messages(QtDebugMsg).contains(debug));
        // Band 1 has lines only if the run got that far. Band 0 loses its lines just in the row
        // without calibration power, since that is needed before the first band; the missing key
        // of band 1 comes too late to affect it.
        QCOMPARE(page.line("S21_transmission_accuracy_1", "0").isEmpty(), !band1Lines);
        // bands before a missing key keep what they published
        QCOMPARE(page.line("S21_transmission_accuracy_0", "0").isEmpty(), debug.endsWith("calibration_power_bands"));
        if (band1Lines) {
            // no power at 300: the values are not numbers, shown as gaps, with one warning
            QVERIFY(std::isnan(page.seriesOf("S21_transmission_accuracy_1", 0).value(0)));
            // The warning appears once for the run, not once for each value that is not a number.
            QCOMPARE(log.messages(QtWarningMsg).filter("calcTransmissionAccuracy").size(), 1);
        }
    }

    void shortListsAreReportedNotRead_data()
    {
        // Each key names a measured list that is cut to two values, which no longer match the
        // frequencies of the reference case.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");

        QTest::newRow("reflection") << "eERR" << "calcReflectionAccuracy: Error length frequency or data.";
        QTest::newRow("transmission") << "eETR" << "calcTransmissionAccuracy: Error length frequency or data.";
    }

    void shortListsAreReportedNotRead()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);

        Page page;
        const QJsonObject reflection = golden(QStringLiteral("accuracy_numpy.json"))["reflection"].toObject();
        const QJsonObject transmission = golden(QStringLiteral("accuracy_numpy.json"))["transmission"].toObject();
        // The complete stores go in first, so that the short list pushed later is the one thing
        // wrong and the error can be tied to it.
        page.pushStore(reflection["store"].toObject());
        page.pushStore(transmission["store"].toObject());
        // Throws away the events of the two set-up pushes; without this, the check below would
        // search them as well.
        page.recorder.take();
        page.push({{key, list({-50, -50})}});
        // Looks for the error among all events of the push and leaves open which others come with
        // it and in what order.
        QVERIFY(page.recorder.take().contains("error " + message));
    }

    void oddPortCountSkipsTheUnnamedPort()
    {
        Page page;
        QTest::ignoreMessage(QtWarningMsg, "VNAModel::calcReflectionAccuracy(): 3 ports have names for 2; "
                                           "the last is skipped.");
        page.push(Arrays{{"reflection_count_bands", {1}}, {"count_ports", {3}}}
                  + reflectionBand(0, 0.01, 0.02, 0.03, list({0}), list({0})));
        // The skipped port does not stop the rest: the line is still published, and at G = 0 it is
        // the directivity alone, 0.01.
        QCOMPARE(page.hiOf("reflection_accuracy_linear_0"), QVector<double>{0.01});
    }
};

// Runs the tests without creating any application object, unlike the other model test, which has a
// core application. The include below brings in the moc output for the class defined here.
QTEST_APPLESS_MAIN(tst_VNAModelAccuracy)
#include "tst_VNAModelAccuracy.moc"
