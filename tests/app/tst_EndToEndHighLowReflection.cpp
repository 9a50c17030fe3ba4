// The program's objects from the main window down, with the shipped device folders, the
// program's template bundle and the data folder's page scripts, against simulated analyzers:
// the reflection test of a two-port analyzer on the two ports the operator chooses, with the
// standards' definitions written by scikit-rf, and the uncorrected-parameter and stability test
// of a one-port analyzer reach their verdicts, keep them in the report file, and the reports
// reopened read-only show them without a command.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "FindPython.h"
#include "LoadFileTestTools.h"
#include "OutsideTool.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The simulator's standards as scikit-rf sees them: the mismatched line (25 ohm, 500 ps, into a
// matched load) and the offset short (30 ps), over a little more than the analyzer's range.
const char* const kDefinitions = R"(
import sys, numpy as np, skrf
f = skrf.Frequency(0.05, 3100, 3101, 'MHz')
e = lambda ps: np.exp(-2j * np.pi * f.f * 2 * ps * 1e-12)
rho = (25 - 50) / (25 + 50)
line = rho * (1 - e(500)) / (1 - rho ** 2 * e(500))
short = -e(30)
for path, s in ((sys.argv[1], line), (sys.argv[2], short)):
    skrf.Network(frequency=f, s=s.reshape(-1, 1, 1)).write_touchstone(path[:-4], form='db')
)";

// Runs `script` on the page while the operator finishes at the analyzer every calibration it
// asks for (the simulator refuses the control while nothing is collected).
QVariant runWithOperator(VNATemplate* page, SimServer* sim, const QString& script)
{
    QTimer operatorAtTheAnalyzer;
    QObject::connect(&operatorAtTheAnalyzer, &QTimer::timeout, sim,
                     [sim] { sim->instrument().execute("SIM:CAL:COMP"); });
    operatorAtTheAnalyzer.start(300);
    return js(page, script);
}

// The operator ticks `ports` (indexes from 0) in the next port dialog and confirms.
void answerPortDialog(const QList<int>& ports)
{
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [watch, ports] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            const QList<QCheckBox*> boxes = dialog ? dialog->findChildren<QCheckBox*>() : QList<QCheckBox*>();
            if (!dialog || !dialog->isVisible() || boxes.isEmpty())
                continue;
            watch->stop();
            watch->deleteLater();
            for (int i = 0; i < boxes.size(); ++i) {
                if (boxes.at(i)->isChecked() != ports.contains(i))
                    boxes.at(i)->click();
            }
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return;
        }
    });
    watch->start(50);
}

// The item's verdict in the report file at `path`, as the saver wrote it.
QString savedVerdict(const QString& path)
{
    return readXml(path).documentElement().elementsByTagName("item").at(1).firstChildElement("initialization")
        .firstChildElement("verdict").text();
}

// The system's lines the simulator did not run (unknown, refused), with their flags.
QStringList flaggedLines(SimServer* sim)
{
    QStringList lines;
    for (const SimTranscript::Entry& entry : sim->transcript().entries()) {
        if (entry.flag != SimTranscript::Ok && entry.flag != SimTranscript::Control)
            lines << QString::fromLatin1(SimTranscript::flagName(entry.flag)) + ' ' + QString::fromUtf8(entry.text);
    }
    return lines;
}

} // namespace

class tst_EndToEndHighLowReflection : public QObject
{
    Q_OBJECT

private slots:
    void reflectionOnTwoChosenPorts();
    void uncorrectedParametersWithStabilities();
};

void tst_EndToEndHighLowReflection::reflectionOnTwoChosenPorts()
{
    const QString python = findPython();
    if (python.isEmpty() || QProcess::execute(python, {"-c", "import skrf"}) != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-scikit-rf is not installed");
    QTemporaryDir files;
    const QString low = files.filePath("mismatch.s1p");
    const QString high = files.filePath("offset_short.s1p");
    QProcess writer;
    writer.start(python, {"-c", kDefinitions, low, high});
    QVERIFY(writer.waitForFinished(120000));
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());

    NewReport report("ZN1103", "21000001", 3e9, 2, "HighLowReflection");
    QVERIFY(report.ready);
    SimServer* sim = report.sim;
    VNATemplate* page = report.page;
    QCOMPARE(page->getName(), QStringLiteral("Accuracy Test High and Low Reflection"));
    QCOMPARE(js(page, "document.getElementById('config_error').textContent").toString(), QString());

    // Settings: both ports chosen in the dialog.
    answerPortDialog({0, 1});
    js(page, "HighLowReflection.wizard.runStep(0)");
    QCOMPARE(js(page, "REPORT.GetData('initialization/result/calibratedPorts')").toString(), QStringLiteral("[0,1]"));
    // The steps are built again for the chosen ports, from the first definition on.
    QCOMPARE(js(page, "HighLowReflection.wizard.current").toInt(), 1);

    // The definitions, each followed by its uncertainty table.
    ScriptedFiles dialogs;
    dialogs.answer = low;
    QVERIFY(js(page, "HighLowReflection.wizard.runStep(0)").toBool());
    QVERIFY(js(page, "HighLowReflection.wizard.runStep(2)").toBool());
    dialogs.answer = high;
    QVERIFY(js(page, "HighLowReflection.wizard.runStep(0)").toBool());
    QVERIFY(js(page, "HighLowReflection.wizard.runStep(2)").toBool());

    // Each port: the first press only waits for its calibration, then each standard is measured.
    for (int port = 1; port <= 2; ++port) {
        QCOMPARE(js(page, "HighLowReflection.wizard.steps[HighLowReflection.wizard.current].title").toString(),
                 QStringLiteral("Measurement. Port %1").arg(port));
        sim->instrument().execute(QStringLiteral("SIM:DUT:PORT %1,MISMatch").arg(port).toUtf8());
        QVERIFY(!runWithOperator(page, sim, "HighLowReflection.wizard.runStep(0)").toBool());
        QVERIFY(sim->transcript().commands().contains(
            QStringLiteral("SENSe1:CORRection:COEFficient:METHod:SOLT1 %1").arg(port).toUtf8()));
        QVERIFY(!js(page, "HighLowReflection.wizard.runStep(0)").toBool());
        sim->instrument().execute(QStringLiteral("SIM:DUT:PORT %1,OSHort").arg(port).toUtf8());
        QVERIFY(js(page, "HighLowReflection.wizard.runStep(1)").toBool());
        QVERIFY(!js(page, QStringLiteral("REPORT.GetData('initialization/result/high_refl%1') || ''").arg(port - 1))
                     .toString()
                     .isEmpty());
    }
    QCOMPARE(flaggedLines(sim), QStringList());

    QTRY_VERIFY_WITH_TIMEOUT(!verdictOf(page).isEmpty(), 10000);
    const QString verdict = verdictOf(page);
    QVERIFY2(verdict == "pass" || verdict == "fail", qPrintable(verdict));
    QCOMPARE(js(page, "plots.high_reflection.mg.seriesNames().slice(0, 2).join(',')").toString(),
             QStringLiteral("Port 1,Port 2"));
    const QString path = report.engine->getConfigReport()->getFullPath();
    QTRY_COMPARE_WITH_TIMEOUT(savedVerdict(path), verdict, 5000);
    QCOMPARE(xmllintErrors(path), QString());
    report.reopenReadOnly(tableTexts(page), verdict);
}

void tst_EndToEndHighLowReflection::uncorrectedParametersWithStabilities()
{
    NewReport report("ZN0108", "10000001", 6e9, 1, "AccuracyTestUncorrectedAndStabilities");
    QVERIFY(report.ready);
    SimServer* sim = report.sim;
    VNATemplate* page = report.page;
    QCOMPARE(js(page, "document.getElementById('config_error').textContent").toString(), QString());
    QCOMPARE(js(page, "UncorrectedStabilities.buttons.length").toInt(), 2);

    for (int number = 0; number < 2; ++number)
        QVERIFY(runWithOperator(page, sim, QStringLiteral("UncorrectedStabilities.buttons[%1].onclick()").arg(number))
                    .toBool());
    QCOMPARE(sim->transcript().commands().count("SENSe1:CORRection:COEFficient:DATA? ED,1,1"), 2);
    QCOMPARE(flaggedLines(sim), QStringList());

    QTRY_VERIFY_WITH_TIMEOUT(!verdictOf(page).isEmpty(), 10000);
    const QString verdict = verdictOf(page);
    QVERIFY2(verdict == "pass" || verdict == "fail", qPrintable(verdict));
    QCOMPARE(js(page, "plots.stabilities.directivity.seriesNames()[0]").toString(), QStringLiteral("Port 1"));
    const QString path = report.engine->getConfigReport()->getFullPath();
    QTRY_COMPARE_WITH_TIMEOUT(savedVerdict(path), verdict, 5000);
    QCOMPARE(xmllintErrors(path), QString());
    report.reopenReadOnly(tableTexts(page), verdict);
}

QTEST_MAIN(tst_EndToEndHighLowReflection)
#include "tst_EndToEndHighLowReflection.moc"
