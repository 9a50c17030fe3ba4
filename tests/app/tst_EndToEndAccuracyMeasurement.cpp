// The program's objects from the main window down, with the shipped device folders, the
// program's template bundle and the data folder's page scripts, against simulated analyzers:
// a new report runs the Accuracy Measurement test of a four-port analyzer (noise floor, both
// kits' calibrations of both port pairs) and of a one-port analyzer, keeps the results in the
// report file, and the report reopened read-only shows them without a command. numpy works
// out the residual parameters from the error terms the simulator reported.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "FindPython.h"
#include "OutsideTool.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QApplication>
#include <QDomDocument>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Runs a wizard button of the page while the simulator finishes every calibration that waits
// for the operator.
bool run(VNATemplate* page, SimServer* sim, int button)
{
    QTimer operatorAtTheAnalyzer;
    QObject::connect(&operatorAtTheAnalyzer, &QTimer::timeout, sim, [sim] {
        sim->instrument().execute("SIM:CAL:COMP"); // refused while nothing is collected
    });
    operatorAtTheAnalyzer.start(300);
    return js(page, QStringLiteral("AccuracyMeasurement.wizard.runStep(%1)").arg(button)).toBool();
}

// The residual parameters by their definition, worked out by numpy from the saved term sets: the
// base set is the reference kit's (1), the compared one the user's (2).
const char* const kResiduals = R"(
import json, sys
import numpy as np
saved = json.load(open(sys.argv[1]))
terms = saved["terms"]
def c(name):
    v = np.array(terms[name], dtype=float)
    return v[0::2] + 1j * v[1::2]
out = {}
for d in ("F", "R"):
    out["directivity" + d] = (20 * np.log10(np.abs((c("ED" + d + "1") - c("ED" + d + "2")) / c("ER" + d + "1") + 1e-10))).tolist()
    out["source_match" + d] = (20 * np.log10(np.abs(c("ES" + d + "1") - c("ES" + d + "2") + 1e-10))).tolist()
    out["reflection_tracking" + d] = (20 * np.log10(np.abs(c("ER" + d + "2") / c("ER" + d + "1")))).tolist()
    out["transmission_tracking" + d] = (20 * np.log10(np.abs(c("ET" + d + "2") / c("ET" + d + "1")))).tolist()
print(json.dumps(out))
)";

} // namespace

class tst_EndToEndAccuracyMeasurement : public QObject
{
    Q_OBJECT

private slots:
    void fourPortReportRunsAndReopens();
    void onePortReportRunsToItsVerdict();
};

void tst_EndToEndAccuracyMeasurement::fourPortReportRunsAndReopens()
{
    NewReport report("ZN4108", "41000001", 8e9, 4, "AccuracyMeasurement");
    QVERIFY(report.ready);
    SimServer* sim = report.sim;
    VNATemplateEngine* engine = report.engine;
    VNATemplate* page = report.page;
    QCOMPARE(page->getName(), QStringLiteral("Accuracy Measurement"));
    QCOMPARE(js(page, "AccuracyMeasurement.wizard.steps.length").toInt(), 4);

    QVERIFY(run(page, sim, 0)); // the reference kit's data
    QVERIFY(run(page, sim, 0)); // the noise floor
    QCOMPARE(js(page, "AccuracyMeasurement.noise.traces().length").toInt(), 12);
    QVERIFY(!js(page, "document.querySelector('#table_result tr[data-key=\"id_noise_flor_band_0\"]')"
                      ".children[2].textContent").toString().isEmpty());
    // The user's kit and the reference kit differ as on a bench.
    sim->instrument().execute("SIM:CKIT1:RES -38");
    sim->instrument().execute("SIM:CKIT2:RES -55");
    for (int pair = 1; pair <= 2; ++pair) {
        sim->instrument().execute("SENSe1:CORRection:COLLect:CKIT 1");
        QVERIFY(!run(page, sim, 0));
        sim->instrument().execute("SENSe1:CORRection:COLLect:CKIT 2");
        QVERIFY(run(page, sim, 1));
    }
    QVERIFY(js(page, "AccuracyMeasurement.pairDone(1) && AccuracyMeasurement.pairDone(2)").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(js(page, "residual.plots.directivity.seriesNames()").toStringList(),
                              (QStringList{"Port 1", "Port 2", "Port 3", "Port 4", "Upper limit"}), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "reflection.plots.dB_1.seriesNames().length").toInt() == 5, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "transmission.plots.magnitude_0.seriesNames().length").toInt() == 5, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!js(page, "document.getElementById('verdict_result').textContent").toString().isEmpty(),
                             5000);
    const QString verdict = js(page, "document.getElementById('verdict_result').textContent").toString();
    QVERIFY2(verdict == "pass" || verdict == "fail", qPrintable(verdict));
    QVERIFY(js(page, "document.querySelectorAll('#plots svg path').length").toInt() > 20);

    // numpy, from the terms the simulator reported, against the published curves.
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no python3 with numpy for the outside check");
    QTemporaryDir dir;
    {
        QFile file(dir.filePath("terms.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("{\"terms\": ")
                   + js(page, "REPORT.GetData('initialization/ResidualParametersTest/data_calibration_1_2')")
                         .toString()
                         .toUtf8()
                   + "}");
    }
    QProcess numpy;
    numpy.start(python, {"-c", kResiduals, dir.filePath("terms.json")});
    QVERIFY(numpy.waitForFinished(30000));
    QCOMPARE(numpy.exitCode(), 0);
    const QJsonObject expected = QJsonDocument::fromJson(numpy.readAllStandardOutput()).object();
    for (const char* quantity : {"directivity", "source_match", "reflection_tracking", "transmission_tracking"}) {
        for (int port = 0; port < 2; ++port) {
            const QVariantList drawn = js(page, QStringLiteral("MODEL.GetNewData('residual_%1').data['%2']")
                                                    .arg(quantity)
                                                    .arg(port))
                                           .toList();
            const QVariantList truth =
                expected.value(QString(quantity) + (port == 0 ? "F" : "R")).toArray().toVariantList();
            QCOMPARE(drawn.size(), truth.size());
            for (int k = 0; k < truth.size(); ++k)
                QVERIFY2(std::abs(drawn.at(k).toDouble() - truth.at(k).toDouble()) < 0.01,
                         qPrintable(QStringLiteral("%1 port %2 point %3: %4, numpy %5")
                                        .arg(quantity).arg(port + 1).arg(k)
                                        .arg(drawn.at(k).toDouble()).arg(truth.at(k).toDouble())));
        }
    }

    // On disk without a save asked for; xmllint reads the file.
    const QString path = engine->getConfigReport()->getFullPath();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QDomElement init = readXml(path).documentElement().elementsByTagName("item").at(1).firstChildElement(
                "initialization");
            return init.firstChildElement("verdict").text() == verdict
                && !init.firstChildElement("noise_floor_measurement").text().isEmpty()
                && init.firstChildElement("ResidualParametersTest").firstChildElement("data_calibration_3_4")
                       .text().contains("ETR4");
        }(),
        5000);
    const QString lint = xmllintErrors(path);
    QVERIFY2(lint.isEmpty(), qPrintable(lint));
    const QStringList table = tableTexts(page);

    // Reopened read-only once the analyzer is no longer ready: the same results, no command.
    report.reopenReadOnly(table, verdict);
    page = report.page;
    const int commands = sim->transcript().commands().size();
    QTRY_COMPARE_WITH_TIMEOUT(js(page, "residual.plots.directivity.seriesNames()").toStringList(),
                              (QStringList{"Port 1", "Port 2", "Port 3", "Port 4", "Upper limit"}), 5000);
    QCOMPARE(sim->transcript().commands().size(), commands);
}

void tst_EndToEndAccuracyMeasurement::onePortReportRunsToItsVerdict()
{
    NewReport report("ZN0108", "10000001", 6e9, 1, "AccuracyMeasurementPavo");
    QVERIFY(report.ready);
    SimServer* sim = report.sim;
    VNATemplate* page = report.page;
    QCOMPARE(page->getName(), QStringLiteral("Accuracy Measurement Pavo"));

    QVERIFY(run(page, sim, 0));
    sim->instrument().execute("SIM:CKIT1:RES -38");
    sim->instrument().execute("SIM:CKIT2:RES -55");
    QVERIFY(!run(page, sim, 0));
    sim->instrument().execute("SENSe1:CORRection:COLLect:CKIT 2");
    QVERIFY(run(page, sim, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!js(page, "document.getElementById('verdict_result').textContent").toString().isEmpty(),
                             5000);
    const QString verdict = js(page, "document.getElementById('verdict_result').textContent").toString();
    QVERIFY2(verdict == "pass" || verdict == "fail", qPrintable(verdict));
    // The plots follow the computation's published data, which may come after the verdict.
    QTRY_COMPARE_WITH_TIMEOUT(js(page, "residual.plots.reflection_tracking.seriesNames()").toStringList(),
                              (QStringList{"Port 1", "Upper limit", "Lower limit"}), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "REPORT.GetData('initialization/verdict')").toString() == verdict, 5000);
}

QTEST_MAIN(tst_EndToEndAccuracyMeasurement)
#include "tst_EndToEndAccuracyMeasurement.moc"
