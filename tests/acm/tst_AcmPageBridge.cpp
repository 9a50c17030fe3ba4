// A page of the calibration-module test reaching its live model through the page bridge: the
// page built for a template of computation kind 3 gets the thread wrapper as MODEL, its
// script arrays reach the model, the model's announcements reach the page objects, and a
// model error reaches the engine.
#include "FindPython.h"
#include "LocalizationCore.h"
#include "OutsideTool.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "VNAConfig.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAThreadMeasurementAccuracyAcm.h"
#include "VNAWebView.h"
#include "XmlFixtures.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

namespace {

// The engine with its error window replaced by a record of the errors.
class ErrorRecordingEngine : public VNATemplateEngine
{
public:
    using VNATemplateEngine::VNATemplateEngine;
    void slotModelError(QString error) override { errors << error; }
    QStringList errors;
};

QVariant evaluate(VNAWebView* view, const QString& script)
{
    return view->page()->mainFrame()->evaluateJavaScript(script);
}

// The harness: page objects that fetch what they are told about, a calibration in the page's
// form, and a session of three module calibrations and the reference.
const char* const kHarness = R"(
var received = {};
function observer(name) {
    return { Update: function (qtName) { received[name + ' ' + qtName] = JSON.stringify(MODEL.GetNewData(qtName)); } };
}
var plots = { sd: observer('plots.sd') };
var table_result = observer('table_result');
var grades = observer('grades');
function calibration(ed) {
    function terms(re) { var values = []; for (var i = 0; i < 5; ++i) { values.push(re); values.push(0); } return values; }
    return { edf: terms(ed), esf: terms(0.02), elf: terms(0.03), erf: terms(1), etf: terms(1),
             edr: terms(ed), esr: terms(0.02), elr: terms(0.03), err: terms(1), etr: terms(1) };
}
function grade(directivity) {
    var band = function (value) { return [[1e9, 5e9, value]]; };
    return { directivity: band(directivity), source_match: band(-100),
             reflection: [[1e9, 5e9, -0.1, 0.1]], transmission: [[1e9, 5e9, -0.1, 0.1]] };
}
MODEL.init(2, 3, [1e9, 2e9, 3e9, 4e9, 5e9], false);
MODEL.regObserver('plots.sd', 'stability_directivity');
MODEL.regObserver('table_result', 'table_result', { string_res: ['result_stability_directivity_0'] });
MODEL.regObserverGradeTable('grades');
MODEL.setGrades([grade(-50), grade(-70)]);
MODEL.setLimit('stability_directivity', [1e9, 5e9, -40]);
for (var n = 1; n <= 3; ++n) {
    MODEL.setCalibration(0, 1, n, calibration(0.009 + 0.001 * n));
    MODEL.update();
}
MODEL.setCalibration(0, 1, 0, calibration(0.011));
MODEL.update();
)";

} // namespace

class tst_AcmPageBridge : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    QString context;
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<ErrorRecordingEngine> engine;
    VNAConfig report;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        context = home.path() + "/context";
        QVERIFY(QDir().mkpath(context));
        QVERIFY(QDir().mkpath(home.path() + "/bin"));
        QFile library(context + "/lib.js");
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write(kHarness);
        library.close();
        core = std::make_unique<Tools::LocalizationCore>();
        settings = std::make_unique<Settings>(home.path() + "/bin", core.get());
        engine = std::make_unique<ErrorRecordingEngine>(nullptr, nullptr, settings.get());
        engine->checkInitType(VNATemplateEngine::CONNECT);
    }

    void cleanupTestCase()
    {
        engine.reset();
        settings.reset();
        core.reset();
    }

    void pageDrivesTheLiveModel()
    {
        report.setDocument(parseXml("<report><main/><item name_template='Calc3' version_template='1.0'/></report>"));
        auto page = std::make_unique<VNATemplate>(&report, engine.get(), nullptr, settings.get());
        page->setLocalizationCore(core.get());
        page->Init(0, context, report.documentElement().firstChildElement("item"));
        // As the engine wires each page it builds.
        connect(page.get(), &VNATemplate::signalError, engine.get(), &VNATemplateEngine::slotModelError);
        QPointer<QObject> model = page->getModelThread();
        QVERIFY(qobject_cast<VNAThreadMeasurementAccuracyAcm*>(model.data()));

        VNATemplateInfo info = page->getTemplateInfo();
        info.editPage = "<script src='lib.js'></script>";
        page->setTemplateInfo(info);
        page->Load(engine.get());
        VNAWebView* view = page->getWebView();

        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, "received['grades grade_table']").isValid(), 20000);
        const QJsonObject gradeTable =
            QJsonDocument::fromJson(evaluate(view, "received['grades grade_table']").toString().toUtf8()).object();
        QCOMPARE(gradeTable.value("0").toObject().value("result").toBool(), true);
        QCOMPARE(gradeTable.value("1").toObject().value("result").toBool(), false);
        QTRY_VERIFY(evaluate(view, "received['plots.sd stability_directivity']").isValid());
        const QJsonObject plot = QJsonDocument::fromJson(
                                     evaluate(view, "received['plots.sd stability_directivity']").toString().toUtf8())
                                     .object();
        QCOMPARE(plot.value("data").toObject().value("0").toArray().size(), 5);
        QTRY_VERIFY(evaluate(view, "received['table_result table_result']").isValid());

        // What the page received, read by an independent JSON reader.
        const QString python = findPython();
        if (python.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 is needed to read the page's data");
        QProcess reader;
        reader.start(python, {"-c", "import json, sys\n"
                                    "received = json.load(sys.stdin)\n"
                                    "print(len([json.loads(v) for v in received.values() if json.loads(v)]))\n"});
        QVERIFY(reader.waitForStarted());
        reader.write(evaluate(view, "JSON.stringify(received)").toString().toUtf8());
        reader.closeWriteChannel();
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitCode(), 0);
        QVERIFY(reader.readAllStandardOutput().trimmed().toInt() >= 3);

        // A term list of odd length: the engine shows the converter's message.
        engine->errors.clear();
        evaluate(view, "var broken = calibration(0.01); broken.etr.pop(); MODEL.setCalibration(0, 1, 2, broken);");
        QCOMPARE(engine->errors, QStringList{"VariantListToComplexVector: Error length!"});

        // The page's end ends the model and its thread.
        page.reset();
        QTRY_VERIFY(model.isNull());
    }
};

QTEST_MAIN(tst_AcmPageBridge)
#include "tst_AcmPageBridge.moc"
