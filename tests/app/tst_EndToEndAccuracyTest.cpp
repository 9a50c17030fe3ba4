// The program's objects from the main window down, with the shipped device folder of a
// two-port analyzer, the program's template bundle and the data folder's page scripts, against
// the simulated analyzer: a new report runs the whole Accuracy Test wizard (one-port
// calibrations, a thru cable that stays on port 2 as its test-port cable, the receivers, the
// two-port calibration written into the analyzer, an attenuator and a short on both ports
// whose definitions scikit-rf wrote). numpy compares the ten written terms with the
// simulator's own; the results reach the report file, and the report reopened read-only shows
// them without a command.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "FindPython.h"
#include "LoadFileTestTools.h"
#include "OutsideTool.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two bands, stabilities, compression, a 20 dB attenuator and an offset short. The limits are
// the simulated analyzer's: wide enough for its residuals. The simulated attenuator reflects
// nothing, so the low reflection (the phase of a reflection well above the residual
// directivity) is not judged here.
const char* const kReport = R"(
    <item name_template="Accuracy Test" version_template="1.0" idd="AT">
        <config>
            <dev_type>2</dev_type>
            <count_ports>2</count_ports>
            <stabilities_enabled>true</stabilities_enabled>
            <compression_enabled>true</compression_enabled>
            <reflection_low_limit>-30</reflection_low_limit>
            <measurement>
                <band><MHz>10,100</MHz><count_points>6</count_points>
                    <calibration><ifbw>1000</ifbw><power>-5</power></calibration>
                    <thru><base_power><ifbw>1000</ifbw><power>-10</power></base_power><max_power><ifbw>1000</ifbw><power>5</power></max_power></thru>
                    <attenuator><ifbw>100</ifbw><power>0</power></attenuator>
                </band>
                <band><MHz>200,1000</MHz><count_points>5</count_points>
                    <calibration><ifbw>1000</ifbw><power>-5</power></calibration>
                    <thru><base_power><ifbw>1000</ifbw><power>-10</power></base_power><max_power><ifbw>1000</ifbw><power>5</power></max_power></thru>
                    <attenuator><ifbw>100</ifbw><power>0</power></attenuator>
                </band>
            </measurement>
            <calculation>
                <uncorrected><directivity>[[10,1000,-20]]</directivity><source_match>[[10,1000,-12]]</source_match><load_match>[[10,1000,-12]]</load_match></uncorrected>
                <stabilities><directivity>[[10,1000,-30]]</directivity><source_match>[[10,1000,-25]]</source_match><load_match>[[10,1000,-25]]</load_match>
                    <reflection>[[10,1000,-0.2,0.2]]</reflection><transmission>[[10,1000,-0.2,0.2]]</transmission></stabilities>
                <compression><transmission>[[10,1000,-0.1,0.1]]</transmission><reflection>[[10,1000,-0.1,0.1]]</reflection></compression>
                <attenuators>
                    <attenuator><name>20 dB</name><transmission>[[10,1000]]</transmission></attenuator>
                </attenuators>
                <shorts><short><name>Offset short</name><bands>[[10,1000]]</bands></short></shorts>
            </calculation>
        </config>
    </item>
)";

// The definitions of the simulator's devices, written by scikit-rf: the attenuator (20 dB,
// 100 ps, reflections of -60 dB) and the offset short (30 ps).
bool writeDefinitions(const QString& attenuator, const QString& shortFile, QString* error)
{
    QProcess python;
    python.start(findPython(), {"-c", "import sys, numpy as np, skrf\n"
                                      "f = skrf.Frequency(1, 1200, 120, 'MHz')\n"
                                      "s = np.zeros((len(f.f), 2, 2), complex)\n"
                                      "s[:, 0, 0] = s[:, 1, 1] = 1e-3\n"
                                      "s[:, 1, 0] = s[:, 0, 1] = 0.1 * np.exp(-2j * np.pi * f.f * 100e-12)\n"
                                      "skrf.Network(frequency=f, s=s).write_touchstone(sys.argv[1], form='ri')\n"
                                      "g = -np.exp(-4j * np.pi * f.f * 30e-12).reshape(-1, 1, 1)\n"
                                      "skrf.Network(frequency=f, s=g).write_touchstone(sys.argv[2], form='ri')\n",
                                attenuator, shortFile});
    python.waitForFinished(120000);
    *error = QString::fromUtf8(python.readAllStandardError());
    return python.exitCode() == 0 && QFile::exists(attenuator + ".s2p") && QFile::exists(shortFile + ".s1p");
}

// numpy: each written term against the simulator's own over the grid. A term of a port or a
// path (directivity, matches) is compared by difference, a tracking term relative to its
// value; each must stay within its bound. Prints the worst of each.
const char* const kCompare = R"(
import json, sys
import numpy as np
d = json.load(open(sys.argv[1]))
bad = []
for name, e in sorted(d.items()):
    w = np.array(e["written"], dtype=float)
    t = np.array(e["true"], dtype=float)
    if w.size != t.size or w.size == 0 or w.size % 2:
        bad.append(name + " sizes")
        continue
    w = w[0::2] + 1j * w[1::2]
    t = t[0::2] + 1j * t[1::2]
    err = np.abs(w / t - 1) if e["relative"] else np.abs(w - t)
    print(name, float(err.max()))
    if not float(err.max()) <= e["bound"]:
        bad.append(name)
if bad:
    sys.exit("outside: " + ", ".join(bad))
)";

} // namespace

class tst_EndToEndAccuracyTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeWizardAndReopenReadOnly();
};

void tst_EndToEndAccuracyTest::wholeWizardAndReopenReadOnly()
{
    const QString python = findPython();
    if (python.isEmpty() || QProcess::execute(python, {"-c", "import skrf, numpy"}) != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-scikit-rf and python3-numpy are not installed");

    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeSkeleton(bench, kReport));
    QTemporaryDir files;
    QString error;
    QVERIFY2(writeDefinitions(files.path() + "/att20", files.path() + "/short", &error), qPrintable(error));

    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    // The operator finishes each calibration on the analyzer shortly after it is asked for.
    sim->instrument().execute("SIMulator:CALibration:AUTO 200");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;
    ScriptedFiles dialogs;

    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 2, 10000);
    VNATemplate* page = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "!!(window.AccuracyTest && AccuracyTest.wizard)").toBool(), 10000);
    auto step = [&](const QString& what) {
        const bool done = js(page, "AccuracyTest.wizard.runStep(0)").toBool();
        if (!done)
            qWarning().noquote() << what << js(page, "qt_Errors.join('; ')").toString();
        return done;
    };

    // Two calibrations of each port at the ports themselves.
    for (int n = 0; n < 4; ++n)
        QVERIFY(step("calibration"));
    // The thru cable stays on port 2; its far end is joined to port 1.
    sim->instrument().execute("SIMulator:CABLe 2,500,0.5");
    sim->instrument().execute("SIMulator:DUT:PAIR 1,2,THRU,0,0");
    QVERIFY(step("thru"));
    QVERIFY(step("receivers"));
    // The terms a perfect calibration at port 1 and at the cable's end would find.
    const QList<QByteArray> written{"EL,2,1", "ET,2,1", "ES,1,1", "ED,1,1", "ER,1,1",
                                    "EL,1,2", "ET,1,2", "ES,2,2", "ED,2,2", "ER,2,2"};
    QMap<QByteArray, QByteArray> truth;
    for (const QByteArray& term : written)
        truth.insert(term, sim->instrument().execute("SIMulator:TERM? " + term).replies.value(0).text);

    sim->instrument().execute("SIMulator:DUT:PAIR 1,2,ATTenuator,20");
    dialogs.answer = files.path() + "/att20.s2p";
    QVERIFY(step("attenuator"));
    sim->instrument().execute("SIMulator:DUT:PAIR 1,2,ISOLation");
    sim->instrument().execute("SIMulator:DUT:PORT 1,OSHort,30");
    sim->instrument().execute("SIMulator:DUT:PORT 2,OSHort,30");
    dialogs.answer = files.path() + "/short.s1p";
    QVERIFY(step("short, port 1"));
    QVERIFY(step("short, port 2"));
    QCOMPARE(js(page, "qt_Errors.length").toInt(), 0);

    // The analyzer took the written calibration.
    QCOMPARE(sim->instrument().execute("SENSe1:CORRection:TYPE1?").replies.value(0).text, QByteArray("SOLT2,2,1"));

    // numpy: the written terms against the simulator's.
    const QString head = QStringLiteral("SENSe1:CORRection:COEFficient:DATA ");
    QJsonObject compared;
    for (const QByteArray& line : sim->transcript().commands()) {
        const QString text = QString::fromUtf8(line);
        if (!text.startsWith(head))
            continue;
        const QStringList fields = text.mid(head.size()).split(',');
        const QByteArray term = fields.mid(0, 3).join(',').toLatin1();
        QJsonArray values, reference;
        for (const QString& v : fields.mid(3))
            values.append(v.toDouble());
        for (const QByteArray& v : truth.value(term).split(','))
            reference.append(v.toDouble());
        const bool tracking = term.startsWith("ER") || term.startsWith("ET");
        // The kit's residual is -46 dB; the derived terms combine several calibrations' residuals.
        compared.insert(QString::fromLatin1(term),
                        QJsonObject{{"written", values}, {"true", reference}, {"relative", tracking},
                                    {"bound", tracking ? 0.05 : 0.03}});
    }
    QCOMPARE(compared.size(), written.size());
    QFile json(files.path() + "/terms.json");
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(compared).toJson());
    json.close();
    QProcess numpy;
    numpy.start(python, {"-c", kCompare, json.fileName()});
    QVERIFY(numpy.waitForFinished(120000));
    qInfo().noquote() << numpy.readAllStandardOutput();
    QVERIFY2(numpy.exitCode() == 0, numpy.readAllStandardError().constData());

    // Plots, table and verdict.
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "at_plots.attenuation_transmission_atten_0_S21_mg.seriesNames().length").toInt() > 0,
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "at_plots.high_reflection_shotr_0_mg.seriesNames().length").toInt() > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "document.querySelectorAll('#table_result td.pass, #table_result td.fail').length")
                                 .toInt() > 0,
                             10000);
    // A whole run judges every row, so the page reaches a verdict, and it is the table's.
    QTRY_COMPARE_WITH_TIMEOUT(js(page, "AccuracyTest.results.rows.filter(function (r) {"
                                       "  return r.key && !(r.cells && typeof r.cells.ver === 'boolean'); })"
                                       ".map(function (r) { return r.key; }).join(', ')").toString(),
                              QString(), 10000);
    const QString verdict = js(page, "document.getElementById('verdict_result').textContent").toString();
    QVERIFY(!verdict.isEmpty());
    QCOMPARE(verdict, js(page, "AccuracyTest.results.verdict()").toString());
    const QString rows = js(page, "document.getElementById('table_result').textContent").toString();

    // On disk without a save asked for, in a well-formed report.
    const QString path = engine->getConfigReport()->getFullPath();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QDomNodeList items = readXml(path).documentElement().elementsByTagName("item");
            return items.size() == 2
                && items.at(1).firstChildElement("initialization").firstChildElement("verdict").text() == verdict
                && !items.at(1).firstChildElement("initialization").firstChildElement("resultTable").isNull();
        }(),
        5000);
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", path});
    QVERIFY(xmllint.waitForFinished(10000));
    QCOMPARE(xmllint.exitCode(), 0);

    // Reopened read-only: the same table and verdict, the plots back, no command. The page
    // sends its last commands without waiting; the analyzer has them all once it answers.
    QCOMPARE(js(page, "ENGINE.sendAndRead('*OPC?\\n')").toString(), QStringLiteral("1"));
    closeReport(engine);
    const int commands = sim->transcript().commands().size();
    QVERIFY(reopenReadOnly(program.core, engine, path, 2));
    page = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "document.querySelectorAll('#table_result td.pass, #table_result td.fail').length")
                                 .toInt() > 0,
                             10000);
    QCOMPARE(js(page, "document.getElementById('verdict_result').textContent").toString(), verdict);
    QCOMPARE(js(page, "document.getElementById('table_result').textContent").toString(), rows);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "at_plots.high_reflection_shotr_0_mg.seriesNames().length").toInt() > 0, 10000);
    QCOMPARE(sim->transcript().commands().size(), commands);
}

QTEST_MAIN(tst_EndToEndAccuracyTest)
#include "tst_EndToEndAccuracyTest.moc"
