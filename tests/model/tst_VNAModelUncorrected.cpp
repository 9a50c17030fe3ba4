/*
 * Checks the dB curves of directivity, source match and load match that VNAModel calculates from
 * error terms, together with their limits and the table of verdicts per band. A test builds a
 * Page, pushes named lists and reads the plots, rows, stored lists or recorded events that result.
 * The expected numbers are worked out by hand or come from reference files. The last tests use a
 * 210-series device, whose load match is calculated through a cable when its lists are complete. A
 * series whose term is emptied later stays as the earlier run drew it, so the order of pushes
 * matters.
 */
#include "GoldenData.h"
#include "LogCapture.h"
#include "ModelRecorder.h"
#include "NumberLists.h"
#include "RowText.h"
#include "VNAMath.h"
#include "VNAModel.h"

#include <QtTest>

#include <cmath>
#include <functional>

namespace {

const QStringList kPlots{"directivity", "source_match", "load_match"};

// A complex list [re, 0, re, 0, ...] whose magnitudes are the given dB values.
QVariantList termForDb(std::initializer_list<double> db)
{
    // Each value goes in as 10^(d/20), so -40 becomes 0.01, with imaginary part 0. A NaN passes
    // through pow() and reaches the model as a NaN point, which the verdict tests use.
    QVariantList result;
    for (double d : db)
        result << std::pow(10.0, d / 20.0) << 0.0;
    return result;
}

// Serves as reflection tracking: directivity is divided by it, and a divisor of 1 leaves the
// values of termForDb() unchanged.
QVariantList ones(int n)
{
    QVariantList result;
    for (int i = 0; i < n; ++i)
        result << 1.0 << 0.0;
    return result;
}

// The page of the uncorrected-parameter test: three plots and the result table with the
// rows of three bands per quantity.
struct Page : ModelPage
{
    explicit Page(int type = VNAModel::UncorrectedParameters, const QString& device = QStringLiteral("M5065"))
        : ModelPage(device)
    {
        model.Init(type);
        for (const QString& plot : kPlots)
            model.RegObserver(VNAModel::PLOT, "plot_" + plot, plot);
        QStringList rows;
        for (const char* prefix : {"result_ED", "result_ES", "result_EL"}) {
            for (int m = 0; m < 3; ++m)
                rows << QString(prefix) + QString::number(m);
        }
        model.RegObserver(VNAModel::TableResult, "table", "main_result", {{"string_res", rows}});
    }

    // An unknown key gives an empty map, so a test can ask it for "ver" without checking for the
    // row first.
    QVariantMap row(const QString& key) { return model.GetNewData("main_result").value(key).toMap(); }
};

// Not for infinities: the difference of two equal ones is NaN, and the comparison with 1e-9 is
// then false. termsInDb() therefore compares minus infinity directly.
bool close(const QVariant& actual, double expected)
{
    return std::abs(actual.toDouble() - expected) < 1e-9;
}

// The page data of a 210-series analyzer whose load match is known (scikit-rf's twelve-term
// model): both ports' terms, port 2 again at the cable's end, the raw cable between the ports,
// and deliberately wrong "ELf1"/"ELr1".
const QStringList kCable210Keys{"EDf1", "ESf1", "ERf1", "EDr1", "ESr1", "ERr1", "EDr5", "ESr5", "ERr5",
                                "S11",  "S21",  "S12",  "S22",  "ELf1", "ELr1"};

Arrays cable210Arrays()
{
    // The lists of the file carry the model's own keys and are copied one by one. Just the port
    // count and the load-match limit are set by hand; -20 dB appears in the result row as low =
    // 20.
    const QJsonObject o = golden("cable210_skrf.json");
    Arrays arrays{{"count_params", {2}},
                  {"frequency", jsonList(o["frequency"])},
                  {"lim_load_match", limitPoints({{100, 8500, -20}})}};
    for (const QString& key : kCable210Keys)
        arrays.append({key, jsonList(o[key])});
    return arrays;
}

// The debug lines of the cable's lists: each key with whether its list is empty.
QStringList cableLines(const QtMsgType type, const LogCapture& log)
{
    return log.messages(type).filter("VNAModel::calcUncorrectedParameters(): ");
}

// "all" is separate from emptyKeys because the seven logged lists are not the whole condition:
// with "EDf1" missing, seven lines say false and the closing line is still absent.
QStringList expectedCableLines(const QStringList& emptyKeys, bool all)
{
    QStringList lines;
    for (const char* key : {"EDr5", "ESr5", "ERr5", "S11", "S21", "S12", "S22"})
        lines << QStringLiteral("VNAModel::calcUncorrectedParameters(): %1 %2")
                     .arg(key, emptyKeys.contains(key) ? "true" : "false");
    if (all)
        lines << QStringLiteral("VNAModel::calcUncorrectedParameters(): ALL DATA!!!");
    return lines;
}

} // namespace

// Qt runs a slot ending in _data before the test of the same name and then calls that test once
// per row, so the column names and types must match its QFETCH lines.
class tst_VNAModelUncorrected : public QObject
{
    Q_OBJECT

private slots:
    // Directivity is the magnitude of ED / ER: 0.01 / 1 and 0.02 / 2j both give 0.01, which is -40
    // dB. Source match 0.1 + 0.1j has the magnitude √0.02 = 0.1414, or -16.99 dB, and the exact 0
    // at the second point becomes minus infinity.
    void termsInDb()
    {
        Page page;
        page.push({{"count_params", {1}},
                   {"frequency", list({100, 200})},
                   {"lim_directivity", limitPoints({{100, 200, -40}})},
                   {"EDf1", QVariantList{0.01, 0, 0.02, 0}},
                   {"ERf1", QVariantList{1, 0, 0, 2}},
                   {"ESf1", QVariantList{0.1, 0.1, 0, 0}},
                   {"ELf1", QVariantList{0, 0.5, 0.5, 0}}});
        const QVariantList directivity = page.series("directivity", 0);
        QCOMPARE(directivity.size(), 2);
        QVERIFY(close(directivity[0], -40));
        QVERIFY(close(directivity[1], -40)); // 0.02 / 2j
        const QVariantList source = page.series("source_match", 0);
        QVERIFY(close(source[0], 20 * std::log10(std::sqrt(0.02))));
        QVERIFY(std::abs(source[0].toDouble() + 16.99) < 0.005);
        QCOMPARE(source[1].toDouble(), -HUGE_VAL); // no offset before the logarithm
        QVERIFY(close(page.series("load_match", 0)[0], 20 * std::log10(0.5)));

        // The limit is brought onto the frequency grid, one value per frequency, here -40 twice.
        const QVariantMap plot = page.model.GetNewData("directivity");
        QCOMPARE(plot["freq"].toList(), list({100, 200}));
        QCOMPARE(plot["limits"].toMap()["0"].toList(), list({-40, -40}));
        QVERIFY(page.model.GetNewData("source_match")["limits"].toMap()["0"].toList().isEmpty()); // no limit given
    }

    void missingTermLeavesOnlyItsSeries()
    {
        Page page;
        page.push({{"count_params", {2}},
                   {"frequency", list({100})},
                   {"EDf1", termForDb({-40})}, {"ERf1", ones(1)}, {"ESf1", termForDb({-30})},
                   {"EDr1", termForDb({-41})}, {"ERr1", ones(1)}, {"ESr1", termForDb({-31})}});
        // An empty "ESf1" stops series 0 of the source match and nothing else: -30 stays there,
        // while the new -33 and -45 of the other curves are drawn.
        page.push({{"ESf1", {}}, {"EDf1", termForDb({-45})}, {"ESr1", termForDb({-33})}});
        QVERIFY(close(page.series("source_match", 0)[0], -30)); // kept from the first run
        QVERIFY(close(page.series("source_match", 1)[0], -33));
        QVERIFY(close(page.series("directivity", 0)[0], -45));

        // without its reflection tracking a directivity has no points
        page.push({{"ERf1", {}}, {"EDf1", termForDb({-47})}});
        QVERIFY(close(page.series("directivity", 0)[0], -45));
        QVERIFY(close(page.series("directivity", 1)[0], -41));
    }

    void seriesPerSourcePort_data()
    {
        QTest::addColumn<int>("ports");
        QTest::addColumn<QList<int>>("series");
        QTest::addColumn<bool>("warns");

        // Series follow the order f1, r1, f2, r2. Three ports end in the middle of a pair, so
        // series 2 is not drawn and the model warns.
        QTest::newRow("one port") << 1 << QList<int>{0} << false;
        QTest::newRow("two ports") << 2 << QList<int>{0, 1} << false;
        QTest::newRow("four ports") << 4 << QList<int>{0, 1, 2, 3} << false;
        QTest::newRow("three ports: the third has no names") << 3 << QList<int>{0, 1} << true;
    }

    void seriesPerSourcePort()
    {
        QFETCH(int, ports);
        QFETCH(QList<int>, series);
        QFETCH(bool, warns);

        Page page;
        Arrays arrays{{"count_params", {ports}}, {"frequency", list({100})}};
        int group = 0;
        // Terms of four ports are pushed whatever the count says, so a missing series is caused by
        // the count. Each group has its own level, -30 to -33 dB, which exposes terms read from
        // the wrong port.
        for (const QString name : {"f1", "r1", "f2", "r2"}) {
            arrays << qMakePair("ED" + name, termForDb({-30.0 - group})) << qMakePair("ER" + name, ones(1));
            ++group;
        }
        // Expected warnings must be announced before push() writes them; QTest then fails the test
        // if one does not arrive. There are two, because the terms and the verdicts each go
        // through the ports.
        if (warns) {
            QTest::ignoreMessage(QtWarningMsg, "VNAModel::calcUncorrectedParameters(): 3 ports have names for 2; "
                                               "the last is skipped.");
            QTest::ignoreMessage(QtWarningMsg, "VNAModel::calcUncorrectedParametersResult(): 3 ports have names "
                                               "for 2; the last is skipped.");
        }
        page.push(arrays);
        for (int g = 0; g < 4; ++g) {
            const QVariantList s = page.series("directivity", g);
            QCOMPARE(!s.isEmpty(), series.contains(g));
            if (!s.isEmpty())
                QVERIFY(close(s[0], -30.0 - g)); // the group's own terms
        }
    }

    void bandRowsAndWhatIsMissing_data()
    {
        QTest::addColumn<Arrays>("arrays");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("plotted");

        // Two points, start and end, describe one band, so six points make three bands.
        const QVariantList six = limitPoints({{100, 200, -40}, {200, 300, -35}, {300, 400, -30}});
        // The explicit QVariant keeps 100 and -40 together as one point; without it the braces
        // could copy the pair as two loose numbers.
        const QVariantList point{QVariant(list({100, -40}))};
        // Limits and port count are enough for the limit part of the rows; "freq", "res" and "ver"
        // appear when there is a trace to judge.
        QTest::newRow("six points: three bands, no frequency")
            << Arrays{{"count_params", {1}}, {"lim_directivity", six}}
            << "{result_ED0: {hi: null, low: 40}, result_ED1: {hi: null, low: 35}, result_ED2: {hi: null, low: 30}}"
            << false;
        QTest::newRow("one point: no band") << Arrays{{"count_params", {1}}, {"lim_directivity", point}} << "{}" << false;
        QTest::newRow("no port count: nothing")
            << Arrays{{"frequency", list({150})}, {"lim_directivity", six}, {"EDf1", termForDb({-50})},
                      {"ERf1", ones(1)}}
            << "{}" << false;
        // The single frequency 150 lies in the first band: 40 - 50 = -10 passes. The other two
        // bands hold no point and get the text 'Invalid range' with a null verdict instead of a
        // pass.
        QTest::newRow("all inputs")
            << Arrays{{"count_params", {1}}, {"frequency", list({150})}, {"lim_directivity", six},
                      {"EDf1", termForDb({-50})}, {"ERf1", ones(1)}}
            << "{result_ED0: {freq: 150, hi: null, k: -10, low: 40, res: 50, ver: true}, "
               "result_ED1: {freq: 0, hi: 'Invalid range', low: 'Invalid range', res: 0, ver: null}, "
               "result_ED2: {freq: 0, hi: 'Invalid range', low: 'Invalid range', res: 0, ver: null}}"
            << true;
    }

    void bandRowsAndWhatIsMissing()
    {
        QFETCH(Arrays, arrays);
        QFETCH(QString, rows);
        QFETCH(bool, plotted);

        Page page;
        page.push(arrays);
        const QVariantMap table = page.model.GetNewData("main_result");
        QStringList published;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            // The table also holds entries that are not rows, such as "verdict", so keys are
            // filtered; the map's key order keeps the joined text stable.
            if (it.key().startsWith("result_") && !it.value().toMap().isEmpty())
                published << it.key() + ": " + rowText(it.value().toMap());
        }
        QCOMPARE("{" + published.join(", ") + "}", rows);
        QCOMPARE(page.model.GetNewData("directivity")["freq"].toList().isEmpty(), !plotted);
    }

    void verdictsOverPortsAndBands_data()
    {
        // Rows give the negated dB value as "res", the negated limit as "low" and low - res as
        // "k". In the first case -43.2 at 150 is the worst of band 0, so k = 40 - 43.2 = -3.2.
        QTest::addColumn<int>("ports");
        QTest::addColumn<QVariantList>("port1");
        QTest::addColumn<QVariantList>("port2");
        QTest::addColumn<QString>("band0");
        QTest::addColumn<QString>("band1");

        // frequencies 100, 150, 200, 250, 300; bands [100, 200] at -40 and [200, 300] at -35
        QTest::newRow("worst value negated, edges in band 0")
            << 1 << termForDb({-45, -43.2, -44, -36, -38}) << QVariantList()
            << "{freq: 150, hi: null, k: -3.2, low: 40, res: 43.2, ver: true}"
            << "{freq: 250, hi: null, k: -1, low: 35, res: 36, ver: true}";
        // -39 at 200 misses the limit -40 by 1, so the shared edge is judged as part of band 0.
        QTest::newRow("edge 200 judged in band 0 only")
            << 1 << termForDb({-45, -45, -39, -36, -38}) << QVariantList()
            << "{freq: 200, hi: null, k: 1, low: 40, res: 39, ver: false}"
            << "{freq: 250, hi: null, k: -1, low: 35, res: 36, ver: true}";
        // Both ports are 2 dB clear of the limit in both bands, port 2 at a later frequency; the
        // row keeps port 1's point.
        QTest::newRow("equal margins keep port 1")
            << 2 << termForDb({-42, -50, -50, -37, -50}) << termForDb({-50, -42, -50, -50, -37})
            << "{freq: 100, hi: null, k: -2, low: 40, res: 42, ver: true}"
            << "{freq: 250, hi: null, k: -2, low: 35, res: 37, ver: true}";
        // Port 2 exceeds the limit by 0.5 at 150, which outweighs the 3 dB that port 1 has to
        // spare. In band 1 both are at -50, and 250 is reported.
        QTest::newRow("the worse port wins")
            << 2 << termForDb({-43, -50, -50, -50, -50}) << termForDb({-50, -39.5, -50, -50, -50})
            << "{freq: 150, hi: null, k: 0.5, low: 40, res: 39.5, ver: false}"
            << "{freq: 250, hi: null, k: -15, low: 35, res: 50, ver: true}";
        // At 0 dB port 2 would fail by 40, so a pass shows that a trace beyond the port count is
        // not judged.
        QTest::newRow("one port judges port 1 only")
            << 1 << termForDb({-50, -50, -50, -50, -50}) << termForDb({0, 0, 0, 0, 0})
            << "{freq: 100, hi: null, k: -10, low: 40, res: 50, ver: true}"
            << "{freq: 250, hi: null, k: -15, low: 35, res: 50, ver: true}";
        // Judging port 1 alone would look like a result for two ports, so the rows stay at their
        // limits with no verdict at all.
        QTest::newRow("a port without its trace keeps the limit rows")
            << 2 << termForDb({-50, -50, -50, -50, -50}) << QVariantList() << "{hi: null, low: 40}"
            << "{hi: null, low: 35}";
        // A port whose band holds NaN cannot be judged: no pass for the band, a fail stays.
        const double nan = std::nan("");
        // The NaN at 150 lies in band 0. The row still shows the worst point that can be judged,
        // -45 at 100, but the verdict is null; band 1 is unaffected.
        QTest::newRow("a pass beside a NaN port is open")
            << 2 << termForDb({-45, -50, -50, -50, -50}) << termForDb({-50, nan, -50, -50, -50})
            << "{freq: 100, hi: null, k: -5, low: 40, res: 45, ver: null}"
            << "{freq: 250, hi: null, k: -15, low: 35, res: 50, ver: true}";
        // The same lists with the ports swapped must give the same row, whichever port is read
        // first.
        QTest::newRow("a NaN port before a pass is open")
            << 2 << termForDb({-50, nan, -50, -50, -50}) << termForDb({-45, -50, -50, -50, -50})
            << "{freq: 100, hi: null, k: -5, low: 40, res: 45, ver: null}"
            << "{freq: 250, hi: null, k: -15, low: 35, res: 50, ver: true}";
        // One proven failure settles the band: -39.5 is 0.5 over the limit, whatever the NaN at
        // 100 would have been.
        QTest::newRow("a fail beside a NaN port fails")
            << 2 << termForDb({nan, -50, -50, -50, -50}) << termForDb({-50, -39.5, -50, -50, -50})
            << "{freq: 150, hi: null, k: 0.5, low: 40, res: 39.5, ver: false}"
            << "{freq: 250, hi: null, k: -15, low: 35, res: 50, ver: true}";
        // The limit itself still passes: k has to be above 0 to fail.
        QTest::newRow("a value on the limit passes")
            << 1 << termForDb({-40, -50, -50, -35, -50}) << QVariantList()
            << "{freq: 100, hi: null, k: 0, low: 40, res: 40, ver: true}"
            << "{freq: 250, hi: null, k: 0, low: 35, res: 35, ver: true}";
    }

    void verdictsOverPortsAndBands()
    {
        QFETCH(int, ports);
        QFETCH(QVariantList, port1);
        QFETCH(QVariantList, port2);
        QFETCH(QString, band0);
        QFETCH(QString, band1);

        Page page;
        Arrays arrays{{"count_params", {ports}},
                      {"frequency", list({100, 150, 200, 250, 300})},
                      {"lim_directivity", limitPoints({{100, 200, -40}, {200, 300, -35}})},
                      {"EDf1", port1},
                      {"ERf1", ones(5)},
                      {"EDr1", port2},
                      {"ERr1", ones(5)}};
        page.push(arrays);
        // Text of rounded numbers hides the tiny errors left by going from dB to magnitude and
        // back.
        auto rounded = [&page](const QString& key) { return rowText(page.row(key)); };
        QCOMPARE(rounded("result_ED0"), band0);
        QCOMPARE(rounded("result_ED1"), band1);
    }

    void forcedUpdateNotifiesEachViewerOnce()
    {
        Page page;
        page.recorder.take();
        page.push({{"count_params", {2}},
                   {"frequency", list({100, 200})},
                   {"lim_directivity", limitPoints({{100, 200, -40}})},
                   {"lim_source_match", limitPoints({{100, 200, -30}})},
                   {"lim_load_match", limitPoints({{100, 200, -20}})},
                   {"EDf1", termForDb({-45, -46})}, {"ERf1", ones(2)},
                   {"ESf1", termForDb({-35, -36})}, {"ELf1", termForDb({-25, -26})},
                   {"EDr1", termForDb({-47, -48})}, {"ERr1", ones(2)},
                   {"ESr1", termForDb({-37, -38})}, {"ELr1", termForDb({-27, -28})}});
        QStringList events = page.recorder.take();
        // "finish" comes before the viewers are told. The order among the viewers is not part of
        // the check, hence the sort.
        QCOMPARE(events.takeFirst(), QStringLiteral("finish"));
        events.sort();
        QCOMPARE(events, (QStringList{"update directivity plot_directivity", "update load_match plot_load_match",
                                      "update main_result table", "update source_match plot_source_match"}));
        for (const QString& plot : kPlots) {
            const QVariantMap content = page.model.GetNewData(plot);
            QCOMPARE(content["limits"].toMap()["0"].toList().size(), 2);
            QCOMPARE(content["data"].toMap()["0"].toList().size(), 2);
            QCOMPARE(content["data"].toMap()["1"].toList().size(), 2);
        }
        QCOMPARE(page.model.GetNewData("main_result")["verdict"].toString(), QStringLiteral(""));
        QCOMPARE(page.row("result_EL0")["ver"], QVariant(true));
    }

    void accuracyTestJudgesOnlyWithTheReference_data()
    {
        QTest::addColumn<QVariantList>("reference");
        QTest::addColumn<bool>("judged");

        // An absent reference counts as false: the row exists but carries no "ver" key.
        QTest::newRow("no reference") << QVariantList() << false;
        QTest::newRow("reference false") << QVariantList{false} << false;
        QTest::newRow("reference true") << QVariantList{true} << true;
    }

    void accuracyTestJudgesOnlyWithTheReference()
    {
        QFETCH(QVariantList, reference);
        QFETCH(bool, judged);

        // In this page type the verdict hangs on "fReference"; the other tests use the default
        // type and are judged without it.
        Page page(VNAModel::AccuracyMeasurement);
        page.push({{"count_params", {1}},
                   {"frequency", list({150})},
                   {"lim_directivity", limitPoints({{100, 200, -40}})},
                   {"EDf1", termForDb({-50})},
                   {"ERf1", ones(1)},
                   {"fReference", reference}});
        QCOMPARE(page.series("directivity", 0).size(), 1);
        QCOMPARE(page.row("result_ED0").contains("ver"), judged);
    }

    void inconsistentInputsReachTheOperator_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("row");

        // The terms are published, the failed verdicts are not.
        QTest::newRow("trace shorter than frequency")
            << "frequency" << list({150, 160, 170}) << "calcUncorrectedParametersResult: Error length frequency or data."
            << "{hi: null, low: 40}";
        // The failed terms publish nothing, and the verdicts that read them keep their rows.
        QTest::newRow("odd complex list") << "ESf1" << list({0.1, 0.1, 0.2}) << "VariantListToComplexVector: Error length!"
                                          << "{freq: 150, hi: null, k: -10, low: 40, res: 50, ver: true}";
    }

    void inconsistentInputsReachTheOperator()
    {
        QFETCH(QString, key);
        QFETCH(QVariantList, value);
        QFETCH(QString, message);
        QFETCH(QString, row);

        Page page;
        page.push({{"count_params", {1}},
                   {"frequency", list({150, 160})},
                   {"lim_directivity", limitPoints({{100, 200, -40}})},
                   {"lim_source_match", limitPoints({{100, 200, -30}})},
                   {"EDf1", termForDb({-50, -50})},
                   {"ERf1", ones(2)},
                   {"ESf1", termForDb({-35, -35})}});
        QCOMPARE(page.row("result_ED0")["ver"], QVariant(true));
        page.recorder.take();

        // SetData() recalculates at once and logs the message on the way, so the expectation is
        // set before it.
        QTest::ignoreMessage(QtDebugMsg, qPrintable("VNAModel::Update(): " + message));
        page.model.SetData(key, value);
        QCOMPARE(page.recorder.take().filter("error ").size(), 1);
        QCOMPARE(rowText(page.row("result_ED0")), row);
        QCOMPARE(page.series("directivity", 0).size(), 2);
    }

    void agreesWithNumpy()
    {
        const QJsonObject o = golden(QStringLiteral("formulas_numpy.json"))["uncorrected"].toArray().first().toObject();
        const QJsonArray ports = o["ports"].toArray();
        QCOMPARE(ports.size(), 4);
        Page page;
        Arrays arrays{{"count_params", {4}}, {"frequency", jsonList(o["frequency"])},
                      {"lim_directivity", jsonList(o["limits"])}};
        // Position p is also the series number, so this order must stay f1, r1, f2, r2.
        const QStringList names{"f1", "r1", "f2", "r2"};
        for (int p = 0; p < 4; ++p) {
            const QJsonObject port = ports[p].toObject();
            arrays << qMakePair("ED" + names[p], jsonList(port["ED"])) << qMakePair("ER" + names[p], jsonList(port["ER"]))
                   << qMakePair("ES" + names[p], jsonList(port["ES"]));
        }
        page.push(arrays);
        for (int p = 0; p < 4; ++p) {
            const QJsonObject port = ports[p].toObject();
            COMPARE_VECTORS(VNAMath::VariantListToVector(page.series("directivity", p)), json(port["EDdb"]), 1e-12);
            COMPARE_VECTORS(VNAMath::VariantListToVector(page.series("source_match", p)), json(port["ESdb"]), 1e-12);
        }
        const QJsonArray rows = o["rows"].toArray();
        for (int m = 0; m < rows.size(); ++m) {
            const QJsonObject expected = rows[m].toObject();
            const QVariantMap row = page.row("result_ED" + QString::number(m));
            QCOMPARE(row["freq"].toDouble(), expected["freq"].toDouble());
            // Calculated values get a tolerance of 1e-12; frequency and limit come straight from
            // the input lists and are compared directly.
            QVERIFY(same(row["k"].toDouble(), expected["k"].toDouble(), 1e-12));
            QVERIFY(same(row["res"].toDouble(), expected["res"].toDouble(), 1e-12));
            QCOMPARE(row["low"].toDouble(), expected["low"].toDouble());
            QCOMPARE(row["ver"].toBool(), expected["ver"].toBool());
        }
    }

    // A 210 analyzer's load match of ports 1 and 2 comes from the two-port calibration
    // through the cable, not from the page's "ELf1"/"ELr1"; a second run gives the same.
    void loadMatchOf210SeriesFromTheTwoPortCalibration()
    {
        const QJsonObject o = golden("cable210_skrf.json");
        QVERIFY(!o.isEmpty());
        Page page(VNAModel::UncorrectedParameters, "Marlow210");
        LogCapture log;
        page.push(cable210Arrays());
        QCOMPARE(cableLines(QtDebugMsg, log), expectedCableLines({}, true));
        QCOMPARE(page.recorder.take().filter("error"), QStringList());

        COMPARE_VECTORS(VNAMath::VariantListToVector(page.series("load_match", 0)), json(o["ELFdb"]), 1e-9);
        COMPARE_VECTORS(VNAMath::VariantListToVector(page.series("load_match", 1)), json(o["ELRdb"]), 1e-9);
        // The calculated load match replaces the page's "ELf1" and "ELr1" in the store, as real
        // and imaginary parts; the plot has the same values in dB.
        const QHash<QString, QVariantList> first = page.store();
        COMPARE_VECTORS(VNAMath::VariantListToVector(first["ELf1"]), json(o["ELF"]), 1e-9);
        COMPARE_VECTORS(VNAMath::VariantListToVector(first["ELr1"]), json(o["ELR"]), 1e-9);
        // The other terms are the page's.
        COMPARE_VECTORS(VNAMath::VariantListToVector(first["ESf1"]), json(o["ESf1"]), 0);

        // The store now holds calculated values where the page's were. The forced second run must
        // not feed them back into the result, so the lists have to be identical.
        page.model.Update(true);
        const QHash<QString, QVariantList> second = page.store();
        QCOMPARE(second["ELf1"], first["ELf1"]);
        QCOMPARE(second["ELr1"], first["ELr1"]);
    }

    // Without every one of the thirteen lists, or on another analyzer, the page's own load
    // match is drawn.
    void pageLoadMatchWithoutTheCable_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QStringList>("lines");
        // The line of the missing list says true, the six others false, and the closing line is
        // absent.
        QTest::newRow("no cable calibration") << "Marlow210" << "ESr5" << expectedCableLines({"ESr5"}, false);
        QTest::newRow("no raw transmission") << "Marlow210" << "S12" << expectedCableLines({"S12"}, false);
        // "EDf1" is not among the seven logged lists: they all report false, and the missing
        // closing line is the one sign in the log.
        QTest::newRow("no port 1 term") << "Marlow210" << "EDf1" << expectedCableLines({}, false);
        QTest::newRow("another analyzer") << "M5065" << "" << QStringList();
    }

    void pageLoadMatchWithoutTheCable()
    {
        QFETCH(QString, device);
        QFETCH(QString, missing);
        QFETCH(QStringList, lines);
        Page page(VNAModel::UncorrectedParameters, device);
        LogCapture log;
        page.push(without(cable210Arrays(), missing));
        QCOMPARE(cableLines(QtDebugMsg, log), lines);
        QCOMPARE(page.recorder.take().filter("error"), QStringList());
        const QVector<double> forward = VNAMath::VariantListToVector(page.series("load_match", 0));
        const QVector<double> reverse = VNAMath::VariantListToVector(page.series("load_match", 1));
        // The page's own terms are 0.5 and 0.25 at 21 frequencies, that is -6.02 and -12.04 dB.
        // Different values per direction reveal swapped ports.
        COMPARE_VECTORS(forward, QVector<double>(21, 20 * std::log10(0.5)), 1e-12);
        COMPARE_VECTORS(reverse, QVector<double>(21, 20 * std::log10(0.25)), 1e-12);
    }

    // A cable list shorter than the frequency grid is an error before anything is computed;
    // what was published before stays, and so do the page's "ELf1"/"ELr1".
    void shortListOf210SeriesIsAnError()
    {
        const QJsonObject o = golden("cable210_skrf.json");
        Page page(VNAModel::UncorrectedParameters, "Marlow210");
        page.push(cable210Arrays());
        page.recorder.take();
        const QVariantList drawn = page.series("load_match", 0);
        QCOMPARE(drawn.size(), 21);

        QVariantList shortS21 = jsonList(o["S21"]);
        // Two entries are one complex point, so the list keeps an even length and the fault is the
        // number of points, not a broken pair.
        shortS21.erase(shortS21.end() - 2, shortS21.end());
        // "ELf1" is pushed again because the first run replaced it in the store; the last check
        // shows that the failed run leaves it alone.
        page.push({{"S21", shortS21}, {"ELf1", jsonList(o["ELf1"])}});
        QCOMPARE(page.recorder.take().filter("error"),
                 QStringList{"error calcUncorrectedParameters: Error length 210 data."});
        QCOMPARE(page.series("load_match", 0), drawn);
        QCOMPARE(page.line("load_match", "0").size(), 21);
        QCOMPARE(page.row("result_EL0").value("low").toDouble(), 20.0);
        QCOMPARE(page.store().value("ELf1"), jsonList(o["ELf1"]));
    }
};

// The test class has Q_OBJECT in a source file, so its moc output is included by hand below;
// without that line the test does not link.
QTEST_APPLESS_MAIN(tst_VNAModelUncorrected)
#include "tst_VNAModelUncorrected.moc"
