// The program's objects from the main window down, with the program's template bundle and the
// data folder's page scripts: the reflection accuracy test on a simulated two-port analyzer
// whose ports hold the stepped 25 Ohm air line, with the line data recalled from their file,
// and the one-path accuracy measurement on a simulated one-path analyzer, both to their
// verdicts; both reports reopen read-only without a command to the analyzer.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "FindPython.h"
#include "LoadFileTestTools.h"
#include "OutsideTool.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace {

// The single test item of this report, which the numpy script further down repeats by hand as
// coef, mag and pha: change a band, range or coefficient here and there together. Phase has no -5
// to 0 dB range in its lower band, so a point of, say, -3 dB at 500 MHz is judged for magnitude
// alone.
const char* const kReflectionReport = R"(
    <item name_template="Reflection Coefficient Magnitude and Phase Accuracy Test" version_template="1.0" idd="RA">
        <config>
            <count_s_params>2</count_s_params>
            <magnitude_bands>
                <band><MHz>10,1000</MHz><dB>-20,-5</dB><dB>-5,0</dB></band>
                <band><MHz>1000,2900</MHz><dB>-20,0</dB></band>
            </magnitude_bands>
            <phase_bands>
                <band><MHz>10,1000</MHz><dB>-20,-5</dB></band>
                <band><MHz>1000,2900</MHz><dB>-20,0</dB></band>
            </phase_bands>
            <calibration_coefficients>
                <band><Ed>0.01</Ed><Er>0.005</Er><Es>0.01</Es><El>0.005</El></band>
                <band><Ed>0.02</Ed><Er>0.01</Er><Es>0.02</Es><El>0.01</El></band>
            </calibration_coefficients>
            <ifbw>100</ifbw>
            <power>-10</power>
        </config>
    </item>
)";

// The report file on disk, parsed, once it holds `verdict` for item 1.
bool savedWithVerdict(const QString& path, const QString& verdict)
{
    // The main table is item 0, so the test sits at index 1. A missing file or element gives a
    // null node or an empty text and so false, which lets callers poll while the file is being
    // written. Pass a non-empty verdict: an empty one would match an item that has none yet.
    const QDomNodeList items = readXml(path).documentElement().elementsByTagName("item");
    return items.size() >= 2 && items.at(1).firstChildElement("initialization").firstChildElement("verdict").text() == verdict;
}

} // namespace

class tst_EndToEndReflectionOnePath : public QObject
{
    Q_OBJECT

private slots:
    void reflectionAccuracyOnTheAirLine();
    void onePathWizardToItsVerdict();
    void onePathPageBuiltBehindTheMainTable_data();
    void onePathPageBuiltBehindTheMainTable();
};

void tst_EndToEndReflectionOnePath::reflectionAccuracyOnTheAirLine()
{
    // The bench outlives the program object declared after it, because locals are destroyed in
    // reverse order. The device folder, skeleton and simulator are set up before the program is
    // built.
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeSkeleton(bench, kReflectionReport));

    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    // Both ports get the same mismatch because the report asks for two S-parameters, and S11 and
    // S22 are each compared with the line data.
    sim->instrument().execute("SIMulator:DUT:PORT 1,MISMatch,25,500");
    sim->instrument().execute("SIMulator:DUT:PORT 2,MISMatch,25,500");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;
    ScriptedFiles dialogs;

    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 2, 10000);
    VNATemplate* page = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "!!document.getElementById('recall_button')").toBool(), 10000);
    // The preset in the transcript shows that the page's start has reached the analyzer; the
    // recall and the calibration come after it.
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SYSTem:PRESet"), 10000);

    // The answer has to be in place before the click, which asks for the file while it runs.
    dialogs.answer = QStringLiteral(TESSARA_TEST_DATA_DIR "/air_line_25ohm.odsf");
    QVERIFY(js(page, "recall_button.onclick()").toBool());
    QCOMPARE(js(page, "ReflectionAccuracy.state.mg.length").toInt(), 5);
    // The click's result is checked as soon as it returns, so the calibration must be completed
    // while the call is still running. The timer is therefore armed first; armed after the click,
    // it would come too late.
    QTimer::singleShot(800, sim, [sim] { sim->instrument().execute("SIM:CAL:COMP"); });
    QVERIFY(js(page, "calibration_0.onclick()").toBool());
    QVERIFY(js(page, "measurement_0.onclick()").toBool());
    QCOMPARE(js(page, "document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));

    // numpy works the table out again from the line data, the configured residual terms, the
    // kit rows and the measured values: the worst |error| per band and range and its limit.
    const QString python = findPython();
    // Without python the import is not tried. If numpy is absent and outside checks are not
    // required, the recomputation is left out and the rest of the test still runs.
    const bool numpyThere = !python.isEmpty() && QProcess::execute(python, {"-c", "import numpy"}) == 0;
    if (!numpyThere && outsideChecksRequired())
        QFAIL("python3 with numpy is not installed");
    if (numpyThere) {
        // The result table is stored in the report as a JSON string, hence the inner parse;
        // otherwise rows would arrive as text.
        const QString input = js(page, "JSON.stringify({ mg: ReflectionAccuracy.state.mg, ph: ReflectionAccuracy.state.ph,"
                                       " reply: ReflectionAccuracy.state.replies[0], kit: GetBaseCalibrationKitData(),"
                                       " rows: JSON.parse(REPORT.GetData('initialization/resultTable')).rows })")
                                  .toString();
        // The limit starts from e = Ed + Er*g + Es*g*g + El. For g = 1/3 in the lower band, with
        // no kit row stepping in, that is 0.01 + 0.00167 + 0.00111 + 0.005 = 0.01778. Magnitude
        // combines e with the line's uncertainty u as a root sum of squares; phase first turns it
        // into 1 + asin(e / g) = 4.06 degrees. A kit row replaces a residual that is better than
        // the kit's own: 0.01 is 40 dB, so a kit value of 35 dB raises it to 0.0178.
        QProcess numpy;
        // Lower band edges are exclusive except in the first band, so 1000 MHz belongs to the
        // lower band and 10 MHz still counts. A point outside 10 to 2900 MHz has no band and stops
        // the script. S11 reads columns 1 and 2 of a line row, S22 columns 3 and 4. Phase errors
        // are wrapped into -180 to 180: measured 179 against -179 gives -2, not 358. The worst
        // point is chosen by absolute error but keeps its sign.
        numpy.start(python, {"-c", R"(
import json, sys, numpy as np
d = json.load(sys.stdin)
coef = [(0.01, 0.005, 0.01, 0.005), (0.02, 0.01, 0.02, 0.01)]
mag = [(10, 1000, [(-20, -5), (-5, 0)]), (1000, 2900, [(-20, 0)])]
pha = [(10, 1000, [(-20, -5)]), (1000, 2900, [(-20, 0)])]
kit = np.array(d['kit'], float)
lin = lambda r: (10 ** (r[0] / 20), 10 ** (r[1] / 20))
def band_of(f):
    for i, (a, b, _) in enumerate(mag):
        if (f > a or (i == 0 and f == a)) and f <= b:
            return i
def spec(f, g, u, phase):
    i = band_of(f)
    ed, er, es, el = coef[i]
    t = {'ed': ed, 'es': es, 'el': el}
    for k, row in enumerate(kit):
        if (f > row[0] or (k == 0 and f == row[0])) and f <= row[1]:
            for n, c in (('ed', 2), ('es', 3), ('el', 4)):
                if -20 * np.log10(t[n]) > row[c]:
                    t[n] = 10 ** (-row[c] / 20)
    e = t['ed'] + er * g + t['es'] * g * g + t['el']
    if not phase:
        return np.hypot(e, u)
    p = 1 + np.degrees(np.arcsin(e / g))
    return np.hypot(p, u)
records = {'mg': [], 'ph': []}
for k, s in enumerate(['S11', 'S22']):
    c = 1 + 2 * k
    for r, (m, p) in enumerate(zip(d['mg'], d['ph'])):
        f, g = m[0], m[c]
        records['mg'].append((f, g, d['reply'][s + 'mg'][r] - g, spec(f, g, m[c + 1], False)))
        err = (d['reply'][s + 'ph'][r] - p[c] + 180) % 360 - 180
        i = band_of(f)
        if any(lin(rg)[0] <= g <= lin(rg)[1] for rg in pha[i][2]):
            records['ph'].append((f, g, err, spec(f, g, p[c + 1], True)))
out = []
for kind, bands in (('mg', mag), ('ph', pha)):
    for i, (a, b, ranges) in enumerate(bands):
        for j, rg in enumerate(ranges):
            lo, hi = lin(rg)
            cand = [x for x in records[kind] if (x[0] > a or (i == 0 and x[0] == a)) and x[0] <= b and lo <= x[1] <= hi]
            if cand:
                w = max(cand, key=lambda x: abs(x[2]))
                out.append({'key': '%s_%d_%d' % (kind, i, j), 'res': w[2], 'hi': abs(w[3])})
json.dump(out, sys.stdout)
)"});
        // The script reads standard input to its end, so the channel must be closed; left open,
        // the script would wait until the timeout.
        numpy.write(input.toUtf8());
        numpy.closeWriteChannel();
        QVERIFY(numpy.waitForFinished(60000));
        const QVariantList expected = QJsonDocument::fromJson(numpy.readAllStandardOutput()).toVariant().toList();
        // A script that stopped with an error leaves no JSON and hence an empty list; its
        // traceback then becomes the failure message.
        QVERIFY2(!expected.isEmpty(), numpy.readAllStandardError().constData());
        QVariantMap page_rows;
        // Rows are matched by key: mg_0_1 is magnitude, first band, second range, that is 10 to
        // 1000 MHz at -5 to 0 dB.
        for (const QVariant& row : QJsonDocument::fromJson(input.toUtf8()).toVariant().toMap().value("rows").toList())
            page_rows.insert(row.toMap().value("key").toString(), row.toMap().value("cells"));
        for (const QVariant& row : expected) {
            const QVariantMap e = row.toMap();
            // A key the page lacks gives empty cells that read as 0. The limit check then fails,
            // since a computed limit is above zero.
            const QVariantMap cells = page_rows.value(e.value("key").toString()).toMap();
            QVERIFY2(std::abs(cells.value("res").toDouble() - e.value("res").toDouble()) < 1e-9, qPrintable(e.value("key").toString()));
            QVERIFY2(std::abs(cells.value("hi").toDouble() - e.value("hi").toDouble()) < 1e-9, qPrintable(e.value("key").toString()));
        }
    }

    const QString path = engine->getConfigReport()->getFullPath();
    // Nothing here asks for a save; the wait is for the program to write the verdict by itself.
    QTRY_VERIFY_WITH_TIMEOUT(savedWithVerdict(path, "pass"), 5000);
    QCOMPARE(xmllintErrors(path), QString());
    const QString rows = js(page, "document.getElementById('table_result').textContent").toString();

    closeReport(engine);
    // Counted after closing, so that the comparison at the end covers just the reopening and the
    // showing of the page.
    const int commands = sim->transcript().commands().size();
    QVERIFY(reopenReadOnly(program.core, engine, path, 2));
    // The earlier pointer belonged to the closed report, so the page is fetched again.
    page = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_COMPARE_WITH_TIMEOUT(js(page, "document.getElementById('table_result').textContent").toString(), rows, 10000);
    QCOMPARE(js(page, "document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));
    QCOMPARE(sim->transcript().commands().size(), commands);
}

void tst_EndToEndReflectionOnePath::onePathWizardToItsVerdict()
{
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "KX4040"));
    // The report of the one-path measurement and the reflection test only.
    const QString shipped = TESSARA_SOURCE_DIR "/devices/KX4040/periodic.orf";
    // Two entries are taken from the shipped report; with the main table in front they make the
    // three templates awaited below.
    QVERIFY(composeSkeleton(bench.devicesFolder() + "/KX4040", 1,
                            {{shipped, "AccuracyMeasurement210KX"}, {shipped, "ReflectionAccuracy"}}));

    SimServer* sim = bench.addAnalyzer("KX4040", "41000001");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;

    program.window.openNewReport("KX4040");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 3, 10000);
    VNATemplate* page = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "OnePathAccuracy.initialised").toBool(), 10000);
    QCOMPARE(js(page, "OnePathAccuracy.wizard.current").toInt(), 0);

    // The kit's data, the noise floor, three calibrations of port 1, the cable.
    QVERIFY(js(page, "OnePathAccuracy.wizard.runStep(0)").toBool());
    QVERIFY(js(page, "OnePathAccuracy.wizard.runStep(0)").toBool());
    for (int i = 0; i < 3; ++i) {
        // Each of the three calibrations waits for its own completion, so the timer is armed anew
        // in every pass.
        QTimer::singleShot(800, sim, [sim] { sim->instrument().execute("SIM:CAL:COMP"); });
        QVERIFY2(js(page, "OnePathAccuracy.wizard.runStep(0)").toBool(), qPrintable(QString::number(i)));
    }
    QVERIFY(js(page, "OnePathAccuracy.wizard.runStep(0)").toBool());
    // Six runs, all called with 0, have moved the wizard from 0 to 6: kit data, noise floor, three
    // calibrations and the cable.
    QCOMPARE(js(page, "OnePathAccuracy.wizard.current").toInt(), 6);
    // The computation's rows reach the page: every judged row has its value and result, and
    // the page's heading shows the verdict.
    QTRY_VERIFY_WITH_TIMEOUT(!js(page, "document.getElementById('header_verdict').textContent").toString().isEmpty(),
                             20000);
    // Counts the keyed rows that lack a numeric value or a boolean result, and expects none. Rows
    // with an empty key are passed over.
    QCOMPARE(js(page, "table_result.rows.filter(function (r) { return r.key !== '' && !(r.cells"
                      " && typeof r.cells.res === 'number' && typeof r.cells.ver === 'boolean'); }).length")
                 .toInt(),
             0);
    const QString verdict = js(page, "verdict.value").toString();
    // Either verdict is accepted: the test is about reaching one and saving it. This check also
    // keeps an empty verdict from reaching savedWithVerdict.
    QVERIFY2(verdict == "pass" || verdict == "fail", qPrintable(verdict));

    const QString path = engine->getConfigReport()->getFullPath();
    QTRY_VERIFY_WITH_TIMEOUT(savedWithVerdict(path, verdict), 10000);
    QCOMPARE(xmllintErrors(path), QString());
    const QString rows = js(page, "document.getElementById('table_result').textContent").toString();

    closeReport(engine);
    const int commands = sim->transcript().commands().size();
    QVERIFY(reopenReadOnly(program.core, engine, path, 3));
    page = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_COMPARE_WITH_TIMEOUT(js(page, "document.getElementById('table_result').textContent").toString(), rows, 20000);
    QCOMPARE(sim->transcript().commands().size(), commands);
}

// The operator opens the report, looks at the main table and only then goes to the one-path
// page: the page was built while the main table was the active page, and still finds its own
// item's configuration and starts.
void tst_EndToEndReflectionOnePath::onePathPageBuiltBehindTheMainTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("serial");
    // Both models use their shipped report unchanged, so the page's position is not fixed and is
    // looked up by name.
    QTest::newRow("KX4040") << "KX4040" << "41000002";
    QTest::newRow("Marlow210") << "Marlow210" << "21000002";
}

void tst_EndToEndReflectionOnePath::onePathPageBuiltBehindTheMainTable()
{
    QFETCH(QString, model);
    QFETCH(QString, serial);
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, model));
    bench.addAnalyzer(model, serial);
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;

    program.window.openNewReport(model);
    QTRY_VERIFY_WITH_TIMEOUT(engine->getCountTemplate() >= 2, 10000);
    int index = -1;
    for (int i = 0; i < engine->getCountTemplate(); ++i) {
        if (engine->getTemplates().at(i)->getName() == QLatin1String("Accuracy Measurement 210 KX"))
            index = i;
    }
    // Rejects both -1, when no template has the name, and 0, the main table's place.
    QVERIFY(index > 0);
    VNATemplate* page = engine->getTemplates().at(index);
    // The page has not been shown yet. isLoaded() comes first so that no script is run in a page
    // that is still loading.
    QTRY_VERIFY_WITH_TIMEOUT(page->getWebView()->isLoaded()
                                 && js(page, "var t = document.getElementById('header_title'); !!t && t.textContent !== ''")
                                        .toBool(),
                             10000);
    // Confirms that the main table stayed active while the page was built; otherwise the
    // configuration checks below would not cover the background case.
    QCOMPARE(engine->GetNumActiveTemplate(), 0);
    QCOMPARE(js(page, "document.getElementById('config_error').textContent").toString(), QString());
    QVERIFY(js(page, "OnePathAccuracy.config !== null").toBool());

    engine->ShowTemplate(index);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "OnePathAccuracy.initialised").toBool(), 10000);
    QCOMPARE(js(page, "OnePathAccuracy.wizard.current").toInt(), 0);
}

// The class is declared in this source file, so its moc output is included right after; without it
// the program would not link.
QTEST_MAIN(tst_EndToEndReflectionOnePath)
#include "tst_EndToEndReflectionOnePath.moc"
