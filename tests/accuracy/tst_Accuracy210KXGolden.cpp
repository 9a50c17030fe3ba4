// The page's whole run replayed on data made with scikit-rf and numpy
// (data/make_accuracy210kx_skrf.py): the terms, traces, limit curves and rows the test
// publishes for a KX analyzer and for a 210.

#include "Accuracy210KXFixture.h"

#include "Residual.h"
#include "TransmissionAccuracy2.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Accuracy210KXFixture;
using BlockFixtures::flatRows;

namespace {

// The static local loads the JSON once, on the first call, and both data rows then read the same
// object through the reference.
const QJsonObject& goldenFile()
{
    static const QJsonObject data = golden(QStringLiteral("accuracy210kx_skrf.json"));
    return data;
}

// Writes real and imaginary part in turn, so 1+2i and 3+4i become 1, 2, 3, 4. The expected terms
// are compared as such flat lists.
QVector<double> interleavedNumbers(const OnePortCalibration::ComplexVector& v)
{
    QVector<double> out;
    for (const auto& z : v)
        out << z.real() << z.imag();
    return out;
}

// Two lookups, first the kit and then the term, with the rows flattened into the single list that
// the kit slots take.
QVariantList kitList(const QJsonObject& g, const char* kit, const char* term)
{
    return flatRows(g.value(QLatin1String(kit)).toObject().value(QLatin1String(term)));
}

// The pointer to member lets one helper serve the set and the update slots. The order ED, ES, EL,
// ER, ET is fixed here and must match their parameters, as the equal types would hide a swap.
void sendKit(const QJsonObject& g, const char* kit,
             void (Accuracy210KX::*slot)(const QVariantList&, const QVariantList&, const QVariantList&,
                                         const QVariantList&, const QVariantList&),
             Accuracy210KX& test)
{
    (test.*slot)(kitList(g, kit, "ED"), kitList(g, kit, "ES"), kitList(g, kit, "EL"), kitList(g, kit, "ER"),
                 kitList(g, kit, "ET"));
}

// One run of the page: the model set-up, then each step followed by update().
class PageRun
{
public:
    // The spy is attached before the first step, so no end signal can be missed.
    PageRun(const QJsonObject& g_, Analyzer analyzer_)
        : g(g_)
        , analyzer(analyzer_)
        , ends(&test, &Accuracy210KX::signalEndUpdate)
    {
    }

    // Follows a strict order: model values, then init, then what needs the blocks and viewers that
    // init made. No step is counted here because update() is not called.
    void setUp()
    {
        const bool kx = analyzer == KX;
        test.setFrequency(jsonList(g.value("grid")));
        sendKit(g, "user_kit", &Accuracy210KX::setUserCalibrationKit, test);
        test.setResidualParameters(flatRows(g.value("residual_parameters")));
        test.setCountPorts(kx ? 1 : 2);
        test.setDevice(kx ? 0 : 5);
        test.setDeviceType(kx ? 1 : 2);
        test.setUncorrectedEnabled(true);
        test.init(2, 2, 2);
        // Observers are attached after init, when the viewers exist. The names come from the same
        // list for both analyzers, less the load match on a KX.
        for (const QString& viewer : viewerNames())
            test.regObserver(QStringLiteral("plot_") + viewer, viewer);
        registerRows(test, 2);
        test.regObserver(QStringLiteral("verdict"), QStringLiteral("table_result"));
        // These limits are sent after init because without a raw-term block they would be dropped.
        for (const char* key : {"ED", "ES", "EL"})
            test.setUncorrectedLimit(QLatin1String(key), numbers({100, 3000, -20, 3000, 8500, -18}));
        const QVariantList bands = flatRows(g.value("bands"));
        // A KX has no residual load match plot, so it gets no bands for EL.
        for (const char* key : {"ED", "ES", "EL", "ER", "ET"}) {
            if (!(kx && QLatin1String(key) == QLatin1String("EL")))
                test.setResidualBands(QLatin1String(key), bands);
        }
        test.setCalibrationPower(numbers({100, 3000, -10, 3000, 8500, -5}));
        for (int b = 0; b < 2; ++b) {
            test.setReflectionLinScale(b, QVariantMap{{"start", 0.0}, {"stop", 1.0}, {"step", 0.1}});
            test.setReflectionLogScale(b, QVariantMap{{"start", -40.0}, {"stop", 0.0}, {"step", 5.0}});
        }
        for (int b = 0; b < 2; ++b)
            test.setTransmissionLogScale(b, QVariantMap{{"start", -60.0}, {"stop", 0.0}, {"step", 10.0}});
        test.setTransmissionIfbw(numbers({100, 3000, 100, 3000, 8500, 100}));
        // The last step before measuring: clear empties the results but keeps the settings sent
        // above.
        test.clear();
    }

    void measure()
    {
        const QJsonObject cals = g.value("calibrations").toObject();
        // Number 0 is measured on both ports before number 1. The calibration (1, 2) at the
        // cable's end comes last because the cable needs the reference calibration of port 1.
        const QList<QPair<int, int>> order = analyzer == KX
            ? QList<QPair<int, int>>{{0, 0}, {0, 1}}
            : QList<QPair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 2}};
        for (const auto& key : order) {
            // The golden file names a calibration by port and number, for example "1,2" for the
            // cable's end.
            const QJsonObject c = cals.value(QStringLiteral("%1,%2").arg(key.first).arg(key.second)).toObject();
            test.setCalibration(key.first, key.second, jsonList(c.value("ed")), jsonList(c.value("es")),
                                jsonList(c.value("er")));
            step();
        }
        const QJsonObject thru = g.value("thru").toObject();
        // keys() returns the names sorted, so port 0 is sent before port 1 and the two-port terms
        // are solved at the second thru.
        for (const QString& port : thru.keys()) {
            const QJsonObject m = thru.value(port).toObject();
            test.setThru(port.toInt(), jsonList(m.value("r")), jsonList(m.value("t")));
            step();
            // A KX run sends the load match in dB as a step of its own after the thru, since it is
            // not derived from the measurement.
            if (analyzer == KX) {
                test.setS11_ELF_for_KX(jsonList(g.value("s11_db")));
                step();
            }
        }
        test.setNoiseFloor(g.value("noise_max").toArray().toVariantList(),
                           g.value("noise_meas").toObject().toVariantMap());
        step();
        // Kits are updated after the measurements, so limits and rows must be refreshed from
        // stored data. The reference kit enters here for the first time.
        sendKit(g, "reference_kit", &Accuracy210KX::updateRefCalibrationKit, test);
        step();
        sendKit(g, "user_kit", &Accuracy210KX::updateUserCalibrationKit, test);
        step();
    }

    // Seven common plots and five for each of two bands make 17 names for a KX; the residual load
    // match makes 18 for the 210.
    QStringList viewerNames() const
    {
        QStringList names{"uncorrected_directivity", "uncorrected_source_match", "uncorrected_load_match",
                          "residual_directivity", "residual_source_match", "residual_reflection_tracking",
                          "residual_transmission_tracking"};
        if (analyzer != KX)
            names << "residual_load_match";
        for (int b = 0; b < 2; ++b) {
            for (const char* prefix : {"reflection_accuracy_lin_", "reflection_accuracy_db_",
                                       "reflection_accuracy_deg_", "transmission_accuracy_db_",
                                       "transmission_accuracy_deg_"})
                names << QLatin1String(prefix) + QString::number(b);
        }
        return names;
    }

    const QJsonObject g;
    const Analyzer analyzer;
    Accuracy210KX test;
    // Declared after test on purpose: members are built in this order, and the spy needs a
    // finished object to connect to.
    QSignalSpy ends;
    int steps = 0;

private:
    // Counts the updates so that pageRun can compare them with the number of end signals.
    void step()
    {
        test.update();
        ++steps;
    }
};

} // namespace

class tst_Accuracy210KXGolden : public QObject
{
    Q_OBJECT

private slots:
    // A failure here keeps the other slots from running, so a missing file gives one clear message
    // and not a row of failed comparisons.
    void initTestCase()
    {
        QVERIFY2(!goldenFile().isEmpty(), "accuracy210kx_skrf.json is missing");
    }

    // The text selects the part of the golden file and the number the analyzer; the two must agree
    // within a row.
    void pageRun_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<int>("analyzer");
        QTest::newRow("KX") << "kx" << int(KX);
        QTest::newRow("210") << "marlow210" << int(Marlow210);
    }

    void pageRun()
    {
        QFETCH(QString, setUp);
        QFETCH(int, analyzer);
        const QJsonObject g = goldenFile().value(setUp).toObject();
        PageRun run(g, Analyzer(analyzer));
        run.setUp();
        run.measure();
        Accuracy210KX& test = run.test;
        // One end signal for each update(), neither a missing one nor a double one.
        QCOMPARE(run.ends.count(), run.steps);

        // The terms of both calibrations against scikit-rf's twelve-term solution.
        const QJsonObject terms = g.value("terms").toObject();
        // c is the calibration number. A KX has a single measured direction, so just its forward
        // tracking under (0, c) is compared; the 210 has load match and tracking in both
        // directions.
        for (int c = 0; c < 2; ++c) {
            const QJsonObject expected = terms.value(QString::number(c)).toObject();
            if (analyzer == KX) {
                COMPARE_VECTORS(interleavedNumbers(test.terms_path.value(0, c).et), json(expected.value("ETF")), 1e-9);
                continue;
            }
            const SOLT2ErrorTerms actual = test.terms.value(1, c);
            COMPARE_VECTORS(interleavedNumbers(actual.ELF), json(expected.value("ELF")), 1e-9);
            COMPARE_VECTORS(interleavedNumbers(actual.ETF), json(expected.value("ETF")), 1e-9);
            COMPARE_VECTORS(interleavedNumbers(actual.ELR), json(expected.value("ELR")), 1e-9);
            COMPARE_VECTORS(interleavedNumbers(actual.ETR), json(expected.value("ETR")), 1e-9);
        }

        // The limit curves take both kits.
        const QJsonObject limits = g.value("limits").toObject();
        // The user kit was sent twice and the reference kit once, so these curves also show that
        // repeating an update does not add a share twice.
        COMPARE_VECTORS(test.residual->edLim, json(limits.value("ED")), 1e-12);
        COMPARE_VECTORS(test.residual->esLim, json(limits.value("ES")), 1e-12);
        COMPARE_VECTORS(test.residual->erLim, json(limits.value("ER")), 1e-12);
        COMPARE_VECTORS(test.residual->etLim, json(limits.value("ET")), 1e-12);

        // Every trace as the page fetches it.
        const QJsonObject series = g.value("series").toObject();
        for (const QString& viewer : series.keys()) {
            const QJsonObject byPort = series.value(viewer).toObject();
            for (const QString& port : byPort.keys()) {
                // The full name is needed because the local JSON object called series hides the
                // fixture function.
                const QVector<double> actual = Accuracy210KXFixture::series(test, viewer, port.toInt());
                const QVector<double> expected = json(byPort.value(port));
                // Different lengths fail at once without entering the loop, and the loop stops at
                // the first value that is off, so no index runs past the shorter list.
                bool ok = actual.size() == expected.size();
                for (int i = 0; ok && i < actual.size(); ++i)
                    ok = same(actual[i], expected[i], 1e-8);
                QVERIFY2(ok, qPrintable(QStringLiteral("%1 port %2: actual %3, expected %4")
                                            .arg(viewer, port, text(actual), text(expected))));
            }
        }

        const QJsonObject rows = g.value("rows").toObject();
        // The prefix and the band index together name a row; the same pair goes into the message
        // so that a failure can be found.
        for (const QString& prefix : rows.keys()) {
            const QJsonArray bands = rows.value(prefix).toArray();
            for (int b = 0; b < bands.size(); ++b) {
                const QVariantMap r = row(test, prefix, b);
                const QJsonObject expected = bands.at(b).toObject();
                const QString where = QStringLiteral("%1_%2").arg(prefix).arg(b);
                QVERIFY2(same(cell(r, "res").toDouble(), expected.value("res").toDouble(), 1e-9), qPrintable(where));
                QVERIFY2(same(cell(r, "loLim").toDouble(), expected.value("loLim").toDouble(), 1e-9),
                         qPrintable(where));
                QCOMPARE(verdictOf(r), expected.value("ver").toString());
                QCOMPARE(r.value("port").toInt(), expected.value("port").toInt());
                QCOMPARE(r.value("freq").toDouble(), expected.value("freq").toDouble());
            }
        }

        // The noise rows repeat the input, so they are checked against the list that was sent and
        // not against a computed result.
        const QJsonArray noise = g.value("noise_max").toArray();
        for (int b = 0; b < noise.size(); ++b) {
            const QVariantMap r = row(test, "id_noise_flor_band", b);
            QCOMPARE(cell(r, "res").toDouble(), noise.at(b).toObject().value("res").toDouble());
            QCOMPARE(verdictOf(r), noise.at(b).toObject().value("ver").toBool() ? "pass" : "fail");
        }

        // The residual worst points reached every accuracy block for every port.
        for (int b = 0; b < 2; ++b) {
            // A KX measures port 0 alone, while the 210 must have delivered worst points for ports
            // 0 and 1 to each transmission block.
            for (int port = 0; port < (analyzer == KX ? 1 : 2); ++port)
                QVERIFY(test.transmission_accuracy[b].isHeld(port));
        }
    }
};

QTEST_APPLESS_MAIN(tst_Accuracy210KXGolden)
#include "tst_Accuracy210KXGolden.moc"
