// The reflection accuracy page against the simulated analyzer: its configuration, the line
// data with their files, the analyzer set-up and measurement at the line's frequencies, the
// calibration wait, the specification of each row and the verdict over every port pair.

#include "LoadFileTestTools.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

const QString kFamily = QStringLiteral("Reflection Coefficient Magnitude and Phase Accuracy Test");

// Two magnitude bands (the first with two ranges), their phase bands and residual terms.
const char* kConfig =
    "<config><count_s_params>2</count_s_params>"
    "<magnitude_bands><band><MHz>10,1000</MHz><dB>-20,-5</dB><dB>-5,0</dB></band>"
    "<band><MHz>1000,2900</MHz><dB>-20,0</dB></band></magnitude_bands>"
    "<phase_bands><band><MHz>10,1000</MHz><dB>-20,-5</dB></band>"
    "<band><MHz>1000,2900</MHz><dB>-20,0</dB></band></phase_bands>"
    "<calibration_coefficients><band><Ed>0.01</Ed><Er>0.005</Er><Es>0.01</Es><El>0.005</El></band>"
    "<band><Ed>0.02</Ed><Er>0.01</Er><Es>0.02</Es><El>0.01</El></band></calibration_coefficients>"
    "<ifbw>100</ifbw><power>-10</power></config>";

QString item(const QMap<QString, QString>& changes = {})
{
    return configuredItem(kFamily, kConfig, changes, QStringLiteral("RA"));
}

// The reflection of the simulator's 25 Ohm line of 500 ps ended in a matched load.
std::complex<double> airLine(double hz)
{
    const double rho = -1.0 / 3;
    const std::complex<double> e = std::polar(1.0, -2 * M_PI * hz * 500e-12 * 2);
    return rho * (1.0 - e) / (1.0 - rho * rho * e);
}

// Line-data rows of the air line at `mhz`: magnitude rows [f, |G|, 0.003, |G|, 0.003] and
// phase rows [f, arg G, 0.5, arg G, 0.5], as the page's JSON.
QString lineRows(const QList<double>& mhz, bool phase)
{
    QStringList rows;
    for (double f : mhz) {
        const std::complex<double> g = airLine(f * 1e6);
        const double value = phase ? std::arg(g) * 180 / M_PI : std::abs(g);
        const double unc = phase ? 0.5 : 0.003;
        rows << QStringLiteral("[%1,%2,%3,%2,%3]").arg(f, 0, 'g', 12).arg(value, 0, 'g', 12).arg(unc);
    }
    return QLatin1Char('[') + rows.join(',') + QLatin1Char(']');
}

void setLine(PageBench& bench, const QList<double>& mhz)
{
    bench.js(QStringLiteral("ReflectionAccuracy.setLineData(%1, %2)").arg(lineRows(mhz, false), lineRows(mhz, true)));
}

} // namespace

class tst_ReflectionAccuracyPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    static QString saved(PageBench& bench, const QString& name)
    {
        return bench.js(QStringLiteral("REPORT.GetData('initialization/result/%1')").arg(name)).toString();
    }

    // The cells of a line table, an entry cell by its text.
    static QStringList cells(PageBench& bench, const QString& table)
    {
        return bench
            .js(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#%1 tbody tr'), function (tr) {"
                               "  return Array.prototype.map.call(tr.children, function (td) {"
                               "    var input = td.querySelector('input');"
                               "    return input ? input.value : td.textContent; }).join('|');"
                               "})")
                    .arg(table))
            .toStringList();
    }

    // Completes `line` on the simulator once the page has switched a finished calibration off
    // (a "SENSe1:CORRection:STATe 0" after its first type query), counted from now.
    // Runs `click` while the simulator completes the pending calibration once the page polls.
    static bool calibrate(PageBench& bench, const QString& click, const QByteArray& control = "SIM:CAL:COMP")
    {
        bench.controlWhenSent(QStringLiteral("SENSe1:CORRection:STATe?"), control);
        return bench.runGuarded(click).toBool();
    }

private slots:
    void parameters_data();
    void parameters();
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void magnitudeEditRebuildsPhaseTable();
    void recallLineData();
    void saveLineData();
    void startSetsUpTheAnalyzer_data();
    void startSetsUpTheAnalyzer();
    void stepsRefuseWithoutLineData();
    void sweepRisesWhileMarkersKeepTheTableOrder();
    void measurementOfFailedSweepStoresNothing();
    void calibrationWaitsForItsType_data();
    void calibrationWaitsForItsType();
    void specification_data();
    void specification();
    void verdictJoinsEveryPortPair();
    void measuredAirLinePasses();
    void slotUpdateAndClearTable();
    void demoAndRussian();
    void printViewReportsReady_data();
    void printViewReportsReady();
};

void tst_ReflectionAccuracyPage::parameters_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("countParams");
    QTest::addColumn<QString>("selectedPorts");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("ports");

    QTest::newRow("count 1") << "ZN1103" << "1" << QString() << "S11" << "1-2";
    QTest::newRow("count 3: a pair and a single") << "ZN1103" << "3" << QString() << "S11,S22,S33" << "1-2,3-4";
    QTest::newRow("selected ports replace the count") << "ZN1103" << "2" << "[[2, 1]]" << "S22,S11" << "2-1";
    QTest::newRow("one-path model default") << "KX4040" << QString() << QString() << "S11" << "1-2";
    QTest::newRow("two-port model default") << "ZN1118" << QString() << QString() << "S11,S22" << "1-2";
    QTest::newRow("four-port model default") << "Marlow620" << QString() << QString() << "S11,S22,S33,S44" << "1-2,3-4";
}

// The page's reflection parameters and its port pairs; the port of a name is its last
// character, or everything from its fourth character on.
void tst_ReflectionAccuracyPage::parameters()
{
    QFETCH(QString, device);
    QFETCH(QString, countParams);
    QFETCH(QString, selectedPorts);
    QFETCH(QString, params);
    QFETCH(QString, ports);

    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    bench.engine.device = device;
    QMap<QString, QString> changes{{"count_s_params", countParams}};
    if (!selectedPorts.isEmpty())
        changes.insert("selected_ports", selectedPorts);
    bench.open(item(changes));
    QCOMPARE(bench.js("ReflectionAccuracy.config.params.join()").toString(), params);
    QCOMPARE(bench.js("ReflectionAccuracy.config.pairs.map(function (p) { return p.ports.join('-'); }).join()")
                 .toString(),
             ports);
    QCOMPARE(bench.js("[ReflectionAccuracy.portOf('S11'), ReflectionAccuracy.portOf('S1010'), "
                      "ReflectionAccuracy.portOf('S99')].join()")
                 .toString(),
             QStringLiteral("1,10,9"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_ReflectionAccuracyPage::configurationErrorsSendNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");

    QTest::newRow("unknown model without count") << "count_s_params" << QString() << -1;
    QTest::newRow("count beyond the ports") << "count_s_params" << "3" << -2;
    QTest::newRow("selected port of text") << "selected_ports" << "[[1, \"2;SYST:PRES\"]]" << -2;
    QTest::newRow("no magnitude band") << "magnitude_bands" << QString() << -3;
    QTest::newRow("band of text") << "magnitude_bands/band/MHz" << "10,1000\nSYST:PRES" << -3;
    QTest::newRow("falling range") << "magnitude_bands/band/dB" << "-5,-20" << -3;
    QTest::newRow("phase band of one frequency") << "phase_bands/band/MHz" << "10" << -4;
    QTest::newRow("term of text") << "calibration_coefficients/band/Ed" << "0.01x" << -5;
    QTest::newRow("bandwidth with a command") << "ifbw" << "100;*RST" << -6;
    QTest::newRow("no power") << "power" << QString() << -6;
}

// A refused configuration shows its code and builds nothing; initialization sends nothing.
void tst_ReflectionAccuracyPage::configurationErrorsSendNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, value);
    QFETCH(int, code);

    PageBench bench;
    bench.open(item({{path, value}}));
    bench.clearCommands();
    bench.js("initialization(); SlotUpdate(); ClearTable();");
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    QCOMPARE(bench.js("!!document.getElementById('line_mg') || !!document.getElementById('calibration_0')").toBool(),
             false);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

// A magnitude edit rebuilds the phase table with its frequencies, keeping the phase values
// row by row; a new row count adds empty rows or drops the last; both tables are kept.
void tst_ReflectionAccuracyPage::magnitudeEditRebuildsPhaseTable()
{
    PageBench bench;
    bench.open(item());
    bench.js("ReflectionAccuracy.setLineData([[100, 0.3, 0.003, 0.31, 0.003], [200, 0.4, 0.003, 0.41, 0.003]],"
             " [[100, 10, 0.5, 11, 0.5], [200, 20, 0.5, 21, 0.5]])");
    bench.js("var cell = document.querySelector('#line_mg input[data-row=\"1\"][data-column=\"0\"]');"
             "cell.value = '250'; cell.onchange();");
    QCOMPARE(cells(bench, "line_ph"), (QStringList{"100.000|10.00|0.50|11.00|0.50", "250.000|20.00|0.50|21.00|0.50"}));
    bench.js("line_count.value = '3'; line_count.onchange();");
    QCOMPARE(cells(bench, "line_ph").value(2), QStringLiteral("||||"));
    QCOMPARE(bench.js("document.querySelector('#line_mg input').value").toString(), QStringLiteral("100"));
    bench.js("line_count.value = '1'; line_count.onchange();");
    QCOMPARE(saved(bench, "verDataMG"), QStringLiteral("[[100,0.3,0.003,0.31,0.003]]"));
    QCOMPARE(saved(bench, "verDataPH"), QStringLiteral("[[100,10,0.5,11,0.5]]"));
    // Out of the limits: a frequency beyond the last band, a magnitude above the largest range.
    bench.js("var f = document.querySelector('#line_mg input[data-column=\"0\"]'); f.value = '5000'; f.onchange();");
    QCOMPARE(saved(bench, "verDataMG"), QStringLiteral("[[null,0.3,0.003,0.31,0.003]]"));
    bench.js("line_count.value = '16'; line_count.onchange();");
    QCOMPARE(bench.js("ReflectionAccuracy.state.mg.length").toInt(), 1);
    QCOMPARE(bench.errors(), QStringList());
}

// Recall: a cancelled dialog ends silently; a file of another kind or without rows is not
// applied; a good file fills both tables, frequencies kept within the bands.
void tst_ReflectionAccuracyPage::recallLineData()
{
    TestFolder folder;
    PageBench bench;
    bench.open(item());
    ScriptedFiles files;

    files.answer.clear();
    QCOMPARE(bench.js("recall_button.onclick()").toBool(), false);
    QCOMPARE(bench.engine.messages, QStringList());

    files.answer = folder.write("kx.odsf", "# LINE_ACT_UNC_KX MHz P MA\n100 0.3 0.003 10 0.5\n");
    QCOMPARE(bench.js("recall_button.onclick()").toBool(), false);
    files.answer = folder.write("empty.odsf", "# LINE_ACT_UNC MHz P MA\n");
    QCOMPARE(bench.js("recall_button.onclick()").toBool(), false);
    const QString refused = QStringLiteral("ATTENTION!|Data from the file can not be applied. Please, check selected "
                                           "file or create a new one.|1024");
    QCOMPARE(bench.engine.messages, (QStringList{refused, refused}));

    files.answer = folder.write("line.odsf", "! line\n# LINE_ACT_UNC GHz P MA\n"
                                             "0.005 0.3 0.003 10 0.5 0.31 0.004 11 0.6\n"
                                             "0.5 0.4 0.003 20 0.5 0.41 0.004 21 0.6\n");
    QCOMPARE(bench.js("recall_button.onclick()").toBool(), true);
    QCOMPARE(bench.rowTexts("#line_mg tbody tr").size(), 2);
    QCOMPARE(saved(bench, "verDataMG"), QStringLiteral("[[10,0.3,0.003,0.31,0.004],[500,0.4,0.003,0.41,0.004]]"));
    QCOMPARE(saved(bench, "verDataPH"), QStringLiteral("[[10,10,0.5,11,0.6],[500,20,0.5,21,0.6]]"));
    QCOMPARE(bench.errors(), QStringList());
}

// Save: an empty cell is refused with the family's message; a good save reads back the same;
// a file that cannot be written is reported.
void tst_ReflectionAccuracyPage::saveLineData()
{
    TestFolder folder;
    PageBench bench;
    bench.open(item());
    ScriptedFiles files;
    files.answer = folder.path() + "/line.odsf";

    bench.js("ReflectionAccuracy.setLineData([[100, 0.3, 0.003, null, 0.003]], [[100, 10, 0.5, 11, 0.5]])");
    QCOMPARE(bench.js("save_button.onclick()").toBool(), false);
    QCOMPARE(bench.engine.messages,
             QStringList("ATTENTION!|One or more cells in table are empty. Please, fill empty cells.|1024"));
    QVERIFY(!QFile::exists(files.answer));

    const QString mg = "[[100,0.3,0.003,0.31,0.004],[450.5,0.4,0.003,0.41,0.004]]";
    const QString ph = "[[100,10,0.5,11,0.6],[450.5,-20.25,0.5,21,0.6]]";
    bench.js(QStringLiteral("ReflectionAccuracy.setLineData(%1, %2)").arg(mg, ph));
    QCOMPARE(bench.js("save_button.onclick()").toBool(), true);
    QCOMPARE(files.calls.last().kind, QStringLiteral("save"));
    QVERIFY(files.calls.last().folder.endsWith("Reflection_Accuracy.odsf"));
    QVERIFY(fileBytes(files.answer).contains("# LINE_ACT_UNC MHz P MA"));
    bench.js("ReflectionAccuracy.setLineData([], [])");
    QCOMPARE(bench.js("recall_button.onclick()").toBool(), true);
    QCOMPARE(saved(bench, "verDataMG"), mg);
    QCOMPARE(saved(bench, "verDataPH"), ph);

    bench.engine.messages.clear();
    files.answer = folder.write("plain", "x") + "/line.odsf";
    QCOMPARE(bench.js("save_button.onclick()").toBool(), false);
    QCOMPARE(bench.engine.messages,
             QStringList("ATTENTION!|Data from the file can not be applied. Please, check selected file or create "
                         "a new one.|1024"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_ReflectionAccuracyPage::startSetsUpTheAnalyzer_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("traces");

    QTest::newRow("one parameter") << "1"
                                   << QStringList{"CALCulate1:PARameter:COUNt 2", "DISPlay:WINDow:SPLit 1",
                                                  "CALCulate1:PARameter1:DEFine S11", "CALCulate1:PARameter1:SELect",
                                                  "CALCulate1:SELected:FORMat MLIN", "CALCulate1:PARameter1:SELect"};
    QTest::newRow("two parameters") << "2"
                                    << QStringList{"CALCulate1:PARameter:COUNt 4", "DISPlay:WINDow:SPLit 2",
                                                   "CALCulate1:PARameter1:DEFine S11", "CALCulate1:PARameter2:DEFine S11",
                                                   "CALCulate1:PARameter3:DEFine S22", "CALCulate1:PARameter4:DEFine S22",
                                                   "CALCulate1:PARameter1:SELect", "CALCulate1:SELected:FORMat MLIN",
                                                   "CALCulate1:PARameter2:SELect", "CALCulate1:SELected:FORMat PHase",
                                                   "CALCulate1:PARameter3:SELect", "CALCulate1:SELected:FORMat MLIN",
                                                   "CALCulate1:PARameter4:SELect", "CALCulate1:SELected:FORMat PHase",
                                                   "CALCulate1:PARameter1:SELect"};
}

void tst_ReflectionAccuracyPage::startSetsUpTheAnalyzer()
{
    QFETCH(QString, count);
    QFETCH(QStringList, traces);

    PageBench bench;
    bench.open(item({{"count_s_params", count}}));
    bench.clearCommands();
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands(), QStringList({"SYSTem:PRESet", "SYSTem:CORRection:STATe 0", "SENSe1:SWEep:TYPE SEGMent",
                                            "SENSe1:BANDwidth:RESolution 100",
                                            "SOURce1:POWer:LEVel:IMMediate:AMPLitude -10"})
                                   + traces);
    QCOMPARE(bench.errors(), QStringList());
}

// Calibration and measurement both refuse while no line-data frequency exists.
void tst_ReflectionAccuracyPage::stepsRefuseWithoutLineData()
{
    PageBench bench;
    bench.open(item());
    bench.clearCommands();
    QCOMPARE(bench.js("calibration_0.onclick()").toBool(), false);
    QCOMPARE(bench.js("measurement_0.onclick()").toBool(), false);
    const QString fill = QStringLiteral("Information|Please, fill the verification device data.|1024");
    QCOMPARE(bench.engine.messages, (QStringList{fill, fill}));
    QCOMPARE(bench.commands(), QStringList());
}

// Rows entered in falling order are swept rising while the markers and the stored values keep
// the table's order; one row gives one marker and a one-point segment.
void tst_ReflectionAccuracyPage::sweepRisesWhileMarkersKeepTheTableOrder()
{
    PageBench bench;
    bench.open(item());
    bench.control("SIMulator:DUT:PORT 1,MISMatch,25,500");
    bench.control("SIMulator:DUT:PORT 2,MISMatch,25,500");
    setLine(bench, {900, 200, 500});
    QVERIFY(calibrate(bench, "calibration_0.onclick()"));
    bench.clearCommands();
    QVERIFY(bench.runGuarded("measurement_0.onclick()").toBool());
    const QStringList sent = bench.commands();
    QVERIFY(sent.contains("SENSe1:SEGMent:DATA 5,0,0,0,0,0,3,200000000,200000000,1,500000000,500000000,1,"
                          "900000000,900000000,1"));
    QCOMPARE(sent.filter(QRegularExpression("^CALCulate1:SELected:MARKer(:COUNt|1:X) ")).mid(0, 2),
             (QStringList{"CALCulate1:SELected:MARKer:COUNt 3", "CALCulate1:SELected:MARKer1:X 900000000"}));
    const QVariantMap reply = QJsonDocument::fromJson(saved(bench, "mead_data_1").toUtf8()).toVariant().toMap();
    const QVariantList s11 = reply.value("S11mg").toList();
    QCOMPARE(s11.size(), 3);
    // Corrected, each value is the line's at its own row's frequency.
    const QList<double> rows{900, 200, 500};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(std::abs(s11.at(i).toDouble() - std::abs(airLine(rows.at(i) * 1e6))) < 0.01, qPrintable(QString::number(i)));

    setLine(bench, {500});
    bench.clearCommands();
    QVERIFY(bench.runGuarded("measurement_0.onclick()").toBool());
    QVERIFY(bench.commands().contains("SENSe1:SEGMent:DATA 5,0,0,0,0,0,1,500000000,500000000,1"));
    QVERIFY(bench.commands().contains("CALCulate1:SELected:MARKer:COUNt 1"));
    QCOMPARE(bench.errors(), QStringList());
}

// A sweep whose "*OPC?" is not "1" stores nothing and keeps the previous reply.
void tst_ReflectionAccuracyPage::measurementOfFailedSweepStoresNothing()
{
    PageBench bench;
    bench.open(item());
    setLine(bench, {500});
    QVERIFY(bench.runGuarded("measurement_0.onclick()").toBool());
    const QString before = saved(bench, "mead_data_1");
    QVERIFY(!before.isEmpty());
    bench.control("SIMulator:FAULt:OPCZero 1");
    QCOMPARE(bench.runGuarded("measurement_0.onclick()").toBool(), false);
    QCOMPARE(saved(bench, "mead_data_1"), before);
    QCOMPARE(bench.engine.shown, false);
}

void tst_ReflectionAccuracyPage::calibrationWaitsForItsType_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("wrong");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QString>("message");

    QTest::newRow("full two-port") << "ZN1103" << "2" << "SENSe1:CORRection:COLLect:METHod:SOLT2 1, 2"
                                   << QByteArray("SIM:CAL:COMP SOLT1,1") << QByteArray("SIM:CAL:COMP SOLT2,1,2")
                                   << "Please carry out Full 2-Port Calibration.";
    QTest::newRow("one-path model waits for its own type")
        << "KX1100" << QString() << "SENSe1:CORRection:COLLect:METHod:ERES 2, 1" << QByteArray("SIM:CAL:COMP SOLT2,1,2")
        << QByteArray("SIM:CAL:COMP 1PATH,2,1") << "Please carry out One Path 2-Port Calibration.";
}

// The wait ends only on a calibration of the page's type; another finished calibration is
// switched off and the wait goes on; a cancelled wait ends the step.
void tst_ReflectionAccuracyPage::calibrationWaitsForItsType()
{
    QFETCH(QString, device);
    QFETCH(QString, count);
    QFETCH(QString, method);
    QFETCH(QByteArray, wrong);
    QFETCH(QByteArray, right);
    QFETCH(QString, message);

    PageBench bench;
    bench.engine.device = device;
    bench.open(item({{"count_s_params", count}}));
    setLine(bench, {500});
    // The wrong type finishes once the page polls; the right one only after the page has
    // switched the wrong one off.
    bench.clearCommands();
    bench.whenSent(method, [&bench, wrong, right] {
        bench.control(wrong);
        bench.controlWhenSent(QStringLiteral("SENSe1:CORRection:STATe 0"), right);
    });
    QVERIFY(bench.runGuarded("calibration_0.onclick()").toBool());
    const QStringList sent = bench.commands();
    QVERIFY2(sent.contains(method), qPrintable(sent.join('\n')));
    const QStringList wait = commandsFrom(sent, method);
    QCOMPARE(wait.count("SENSe1:CORRection:TYPE1?"), 2);
    QCOMPARE(wait.count("SENSe1:CORRection:STATe 0"), 1);
    QCOMPARE(bench.engine.messages.value(0), "Information|" + message + "|4194304");
    QCOMPARE(bench.engine.shown, false);
    QCOMPARE(bench.engine.sleeps.value(0), 100);

    // Cancelled by the operator while waiting.
    bench.whenSent(method, [&bench] { bench.engine.reject(); });
    QCOMPARE(bench.runGuarded("calibration_0.onclick()").toBool(), false);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_ReflectionAccuracyPage::specification_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<QString>("gamma");
    QTest::addColumn<double>("ed");
    QTest::addColumn<double>("es");
    QTest::addColumn<double>("el");
    QTest::addColumn<double>("er");
    QTest::addColumn<bool>("phaseRegulated");

    // Kit rows of the page library at 500 MHz: ed 52 dB, es 48 dB, el 50 dB; band 1 terms are
    // 0.02, 0.02, 0.01 (Ed, Es, El), Er 0.01.
    QTest::newRow("terms above the kit") << 500.0 << "0.33" << 0.01 << 0.01 << 0.005 << 0.005 << true;
    QTest::newRow("kit bounds Ed, Es and El") << 500.0 << "0.33" << std::pow(10, -52.0 / 20) << std::pow(10, -48.0 / 20)
                                              << std::pow(10, -50.0 / 20) << 0.005 << true;
    QTest::newRow("second band") << 2000.0 << "0.5" << 0.02 << 0.02 << 0.01 << 0.01 << true;
    QTest::newRow("magnitude beyond the phase ranges") << 500.0 << "0.9" << 0.01 << 0.01 << 0.005 << 0.005 << false;
    QTest::newRow("no magnitude") << 500.0 << "null" << 0.0 << 0.0 << 0.0 << 0.0 << false;
}

// The specification of a row against a hand computation: e = Ed + Er·G + Es·G² + El with the
// kit bounding Ed, Es and El from below; magnitude √(e² + u²), phase √(p² + u²) with
// p = 1 + asin(e/G)·180/π; no phase specification at a magnitude outside every phase range.
void tst_ReflectionAccuracyPage::specification()
{
    QFETCH(double, f);
    QFETCH(QString, gamma);
    QFETCH(double, ed);
    QFETCH(double, es);
    QFETCH(double, el);
    QFETCH(double, er);
    QFETCH(bool, phaseRegulated);

    PageBench bench;
    const bool bounded = QByteArray(QTest::currentDataTag()).startsWith("kit");
    bench.open(item(bounded ? QMap<QString, QString>{{"calibration_coefficients/band/Ed", "0.001"},
                                                     {"calibration_coefficients/band/Es", "0.001"},
                                                     {"calibration_coefficients/band/El", "0.001"}}
                            : QMap<QString, QString>{}));
    const QVariantMap spec =
        bench.js(QStringLiteral("var s = ReflectionAccuracy.specification(%1, %2, 0.003, 0.5, GetBaseCalibrationKitData());"
                                "({ mg: s.mg, ph: s.ph === undefined ? 'none' : s.ph, band: s.band })")
                     .arg(f)
                     .arg(gamma))
            .toMap();
    if (gamma == "null") {
        QVERIFY(spec.value("mg").isNull());
        return;
    }
    const double g = gamma.toDouble();
    const double e = ed + er * g + es * g * g + el;
    QVERIFY(std::abs(spec.value("mg").toDouble() - std::sqrt(e * e + 0.003 * 0.003)) < 1e-12);
    if (!phaseRegulated) {
        QCOMPARE(spec.value("ph").toString(), QStringLiteral("none"));
        return;
    }
    const double p = 1 + std::asin(e / g) * 180 / M_PI;
    QVERIFY(std::abs(spec.value("ph").toDouble() - std::sqrt(p * p + 0.25)) < 1e-12);
}

// The verdict joins every port pair: the worst |error| per band and range (the first of a
// tie), limits ±|specification|; a failing third pair fails the test; any pair not measured
// leaves it empty; a phase row outside every range shows "—" and is not judged.
void tst_ReflectionAccuracyPage::verdictJoinsEveryPortPair()
{
    SimOptions options;
    options.portCount = 6;
    PageBench bench(options);
    bench.open(item({{"count_s_params", "6"}}));
    bench.js("ReflectionAccuracy.setLineData([[100, 0.3, 0.003, 0.3, 0.003], [200, 0.3, 0.003, 0.9, 0.003]],"
             " [[100, 10, 0.5, 10, 0.5], [200, 20, 0.5, 20, 0.5]])");
    // Pair `pair` measured: the first parameter off by mgError at 200 MHz and by phError in
    // phase there; the second parameter's row at 0.9 (beyond the phase ranges) 5° off.
    auto put = [&](int pair, double mgError, double phError) {
        const QString a = QStringLiteral("S%1%1").arg(2 * pair + 1);
        const QString b = QStringLiteral("S%1%1").arg(2 * pair + 2);
        bench.js(QStringLiteral("ReflectionAccuracy.state.replies[%1] = {%2mg: [0.3, %4], %2ph: [10, %5], "
                                "%3mg: [0.3, 0.9], %3ph: [10, 25]};")
                     .arg(pair)
                     .arg(a, b)
                     .arg(0.3 + mgError)
                     .arg(20 + phError));
    };
    put(0, 0.001, 0.2);
    put(1, -0.002, -0.3);
    bench.js("ReflectionAccuracy.recompute()");
    QCOMPARE(bench.js("ReflectionAccuracy.state.verdict").toString(), QString());
    put(2, 0.001, 0.1);
    bench.js("ReflectionAccuracy.recompute()");
    QCOMPARE(bench.js("ReflectionAccuracy.state.verdict").toString(), QStringLiteral("pass"));
    const QStringList rows = bench.rowTexts("#table_result tbody tr");
    QCOMPARE(rows.value(0), QStringLiteral("Reflection coefficient magnitude error:"));
    QCOMPARE(rows.value(1), QStringLiteral("10 - 1000 MHz"));
    QVERIFY2(rows.value(2).startsWith("-20 - -5 dB|-0.0"), qPrintable(rows.value(2)));
    QVERIFY2(rows.value(2).contains("|-0.0020|"), qPrintable(rows.value(2)));
    QVERIFY2(rows.value(2).endsWith("|pass"), qPrintable(rows.value(2)));
    // The phase of the second parameter at 0.9 takes no part: the worst phase row is -0.30°.
    QVERIFY(rows.contains("Reflection coefficient phase error:"));
    const QString phaseRow = rows.value(rows.indexOf("Reflection coefficient phase error:") + 2);
    QVERIFY2(phaseRow.contains("|-0.30 °|"), qPrintable(phaseRow));
    QVERIFY(bench.rowTexts("#records_0 tbody tr.record_ph").value(3).endsWith("|\u2014"));

    put(2, 0.5, 0.1);
    bench.js("ReflectionAccuracy.recompute()");
    QCOMPARE(bench.js("ReflectionAccuracy.state.verdict").toString(), QStringLiteral("fail"));
    QCOMPARE(bench.js("JSON.parse(REPORT.GetData('initialization/resultTable')).verdict").toString(),
             QStringLiteral("fail"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), QStringLiteral("fail"));
    QCOMPARE(bench.errors(), QStringList());
}

// The simulated air line, calibrated and measured against its own line data, passes; the
// reopened report shows the same result without sending anything.
void tst_ReflectionAccuracyPage::measuredAirLinePasses()
{
    PageBench bench;
    bench.open(item());
    bench.control("SIMulator:DUT:PORT 1,MISMatch,25,500");
    bench.control("SIMulator:DUT:PORT 2,MISMatch,25,500");
    bench.js("initialization()");
    setLine(bench, {100, 300, 700, 1500, 2500});
    QVERIFY(calibrate(bench, "calibration_0.onclick()"));
    QVERIFY(bench.runGuarded("measurement_0.onclick()").toBool());
    QCOMPARE(bench.js("ReflectionAccuracy.state.verdict").toString(), QStringLiteral("pass"));
    const QStringList rows = bench.rowTexts("#table_result tbody tr");

    bench.clearCommands();
    bench.load(READ);
    QCOMPARE(bench.rowTexts("#table_result tbody tr"), rows);
    QCOMPARE(bench.rowTexts("#line_mg tbody tr").size(), 5);
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.errors(), QStringList());
}

// SlotUpdate takes the kit again and recomputes; ClearTable clears the line data, every
// stored reply and the result table.
void tst_ReflectionAccuracyPage::slotUpdateAndClearTable()
{
    PageBench bench;
    bench.open(item({{"calibration_coefficients/band/Ed", "0.001"}}));
    bench.js("ReflectionAccuracy.setLineData([[100, 0.3, 0.003, 0.3, 0.003]], [[100, 10, 0.5, 10, 0.5]]);"
             "ReflectionAccuracy.state.replies[0] = {S11mg: [0.301], S11ph: [10.1], S22mg: [0.3], S22ph: [10]};"
             "REPORT.SetData('initialization/result/mead_data_1', JSON.stringify(ReflectionAccuracy.state.replies[0]));"
             "ReflectionAccuracy.recompute();");
    const QString before = bench.rowTexts("#table_result tbody tr").value(2);
    bench.js("REPORT.SetData('initialization/calibration_kit_data', '[[0, 3000, 30, 48, 50, 0.02, 0.03]]');"
             "SlotUpdate();");
    const QString after = bench.rowTexts("#table_result tbody tr").value(2);
    QVERIFY2(before != after, qPrintable(before));

    bench.js("ClearTable()");
    QCOMPARE(saved(bench, "mead_data_1"), QString());
    QCOMPARE(saved(bench, "verDataMG"), QString());
    QCOMPARE(bench.js("Object.keys(ReflectionAccuracy.state.replies).length").toInt(), 0);
    QCOMPARE(cells(bench, "line_mg"), QStringList("||||"));
    QCOMPARE(bench.js("ReflectionAccuracy.state.verdict").toString(), QString());
    QCOMPARE(bench.errors(), QStringList());
}

// Demo steps send nothing and give a verdict; the Russian page uses its own texts.
void tst_ReflectionAccuracyPage::demoAndRussian()
{
    {
        PageBench bench;
        bench.settings->setDemo(true);
        bench.open(item());
        bench.js("initialization()");
        setLine(bench, {100, 500});
        QVERIFY(bench.runGuarded("calibration_0.onclick()").toBool());
        QVERIFY(bench.runGuarded("measurement_0.onclick()").toBool());
        QCOMPARE(bench.js("ReflectionAccuracy.state.verdict").toString(), QStringLiteral("pass"));
        QCOMPARE(bench.commands(), QStringList());
        QCOMPARE(bench.errors(), QStringList());
    }
    PageBench bench;
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.open(item());
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.js("recall_button.textContent").toString(), QStringLiteral("Загрузить данные линии"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_ReflectionAccuracyPage::printViewReportsReady_data()
{
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    QTest::newRow("base report") << int(Helpers::BASE_PRINT) << "document.querySelectorAll('#line_mg tbody tr').length"
                                 << "1";
    QTest::newRow("factory certificate") << int(Helpers::FACTORY_CERT_PRINT) << "ReflectionAccuracy.state.verdict"
                                         << "pass";
    QTest::newRow("laboratory certificate") << int(Helpers::HALVERN_CERT_PRINT)
                                            << "document.querySelectorAll('[print=table]').length" << "4";
    QTest::newRow("instruction with the configuration table")
        << int(Helpers::BASE_INSTR) << "!!document.getElementById('config_table')" << "true";
}

// Print and instruction views build from the saved data and tell the print engine they are
// complete.
void tst_ReflectionAccuracyPage::printViewReportsReady()
{
    QFETCH(int, printMode);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    PageBench bench;
    const QString config = item().replace(
        "</config>", "</config><initialization><result><verDataMG>[[100,0.3,0.003,0.3,0.003]]</verDataMG>"
                     "<verDataPH>[[100,10,0.5,10,0.5]]</verDataPH>"
                     "<mead_data_1>{\"S11mg\":[0.3],\"S11ph\":[10],\"S22mg\":[0.3],\"S22ph\":[10]}</mead_data_1>"
                     "</result></initialization>");
    bench.open(config, PRINT, printMode);
    QVERIFY(bench.page->isPrintReady());
    QCOMPARE(bench.js(check).toString(), expected);
    QCOMPARE(bench.errors(), QStringList());
}

QTEST_MAIN(tst_ReflectionAccuracyPage)
#include "tst_ReflectionAccuracyPage.moc"
