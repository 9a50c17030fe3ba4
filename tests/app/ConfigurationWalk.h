// The walk through the shipped report configurations: a report of one configuration of one
// device folder started against its simulated analyzer, every page shown in EDIT mode, the
// report closed and reopened read-only, and every page shown again. A page
// fails the walk with a configuration error in its text ("ERROR '...'", "Error load
// configuration! Code: ...") or a script error. Messages the pages show are answered and kept.
#pragma once

#include "Brannock.h"
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "ResourceLanguage.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNAMessageBox.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWebFrame>
#include <QtTest>

namespace ConfigurationWalk {

// The report configurations an operator runs; TEST is the developer's.
inline QStringList configurations()
{
    return {"periodic", "periodic_ru", "periodic_demo", "periodic_demo_ru", "factory_halvern", "factory_brim", "repair"};
}

// The analyzer a report of `model` runs against: the model itself, the analyzer a calibration
// module is attached to, the analyzer whose range covers a waveguide's band. Empty for a
// waveguide above every shipped analyzer.
struct Setup
{
    QString analyzer;     // the simulated analyzer's model
    double maxFrequency;  // Hz
    int ports;
    QString skipReason;
};

inline Setup setupFor(const QString& model)
{
    if (model == "WR28" || model == "WR42")
        return {QString(), 0, 0,
                "its band lies above every shipped analyzer's range (highest 20 GHz): no report can be started"};
    if (model.startsWith("WR"))
        return {"ZN1120", 20e9, 2, QString()};
    if (model == "ZN4108")
        return {model, 8e9, 4, QString()};
    if (model == "ZN0108")
        return {model, 6e9, 1, QString()};
    if (model == "ZN1120")
        return {model, 20e9, 2, QString()};
    return {model, 3e9, 2, QString()};
}

// What a page shows that names a configuration fault: its own checks' texts and those of the
// configuration mask; empty when none.
inline QString configurationErrors(VNATemplate* page)
{
    // Every element's own text, shown or not: a page may keep its error block hidden.
    return js(page, "(function () {"
                    " var found = [], all = document.getElementsByTagName('*');"
                    " for (var i = 0; i < all.length; ++i) {"
                    "  var own = '';"
                    "  for (var n = all[i].firstChild; n; n = n.nextSibling) if (n.nodeType === 3) own += n.nodeValue;"
                    "  if (/ERROR '|ERROR LOAD|Error load configuration|Convert error\\. Tag '|not found\\. Tag name: '|"
                    "Incorrect type '|Error tag name: '|Tag '[^']*' empty\\./.test(own)) found.push(own.trim());"
                    " }"
                    " return found.join(' | '); })()")
        .toString();
}

const char* const kErrorCollector = "window.walk_errors = window.walk_errors || [];"
                                   " window.onerror = function (m, u, l) {"
                                   " window.walk_errors.push(m + ' (' + u + ':' + l + ')'); };";

// Installs the collector of script errors in every document the page's frame loads from now on.
inline void collectScriptErrors(VNATemplate* page)
{
    QWebFrame* frame = page->getWebView()->page()->mainFrame();
    QObject::connect(frame, &QWebFrame::javaScriptWindowObjectCleared, frame,
                     [frame] { frame->evaluateJavaScript(kErrorCollector); }, Qt::UniqueConnection);
}

// The pages of a report just started or opened: the program set their documents, whose page
// scripts run once the files they name are read, in the event loop. A page still loading gets
// the collector now, before any of its own scripts ran, and needs no second load; the others
// (true in the result) are loaded again by the walk.
inline QVector<bool> collectWhileLoading(VNATemplateEngine* engine)
{
    QVector<bool> reload;
    for (VNATemplate* page : engine->getTemplates()) {
        collectScriptErrors(page);
        const bool loading = js(page, "document.readyState").toString() == QLatin1String("loading");
        if (loading)
            js(page, kErrorCollector);
        reload << !loading;
    }
    return reload;
}

inline QString scriptErrors(VNATemplate* page)
{
    return js(page, "(window.walk_errors || []).join(' | ')").toString();
}

// Answers every message window the pages open (a page may wait on one) and keeps its text.
class MessageAnswerer : public QObject
{
public:
    MessageAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start(50);
    }
    QStringList texts;

private:
    void answer()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<VNAMessageBox*>(widget);
            if (!box || !box->isVisible() || m_answered.contains(box))
                continue;
            QStringList parts;
            for (QLabel* label : box->findChildren<QLabel*>())
                parts << label->text();
            texts << parts.join(' ');
            m_answered << box;
            box->reject();
        }
        m_answered.removeAll(nullptr);
    }
    QTimer m_timer;
    QList<QPointer<VNAMessageBox>> m_answered;
};

// Loads page `index` again when `reload` (its first load ran without the script-error
// collector), shows it, and returns what it shows of configuration and script errors ("" when
// none).
inline QString walkPage(VNATemplateEngine* engine, int index, bool reload)
{
    VNATemplate* page = engine->getTemplates().at(index);
    if (reload)
        page->Load(engine);
    // The view announces the end of a load twice, the frame's notice queued: wait for both and
    // for the document itself.
    const bool loaded = QTest::qWaitFor([page] {
        VNAWebView* view = page->getWebView();
        return !view->isLoadPending() && view->isLoaded()
            && js(page, "document.readyState").toString() == QLatin1String("complete");
    }, 60000);
    engine->ShowTemplate(index);
    // Queued model updates and the page's first drawing.
    QTest::qWait(50);
    QStringList faults;
    if (!loaded)
        faults << "the page did not load";
    const QString config = configurationErrors(page);
    if (!config.isEmpty())
        faults << "configuration: " + config;
    const QString script = scriptErrors(page);
    if (!script.isEmpty())
        faults << "script: " + script;
    if (faults.isEmpty())
        return QString();
    return page->getName() + " (" + page->getIdd() + "): " + faults.join("; ");
}

// The walk of configuration `config` of the device folder `model`; the faults found, one per
// page and mode. `names` receives the template names of the pages in order.
inline QStringList walk(const QString& model, const QString& config, QStringList* names = nullptr)
{
    const Setup setup = setupFor(model);
    QStringList faults;
    CoreTestBench bench;
    const QStringList folders = setup.analyzer == model ? QStringList{model} : QStringList{model, setup.analyzer};
    for (const QString& folder : folders) {
        if (!copyTestTree(TESSARA_SOURCE_DIR "/devices/" + folder, bench.devicesFolder() + "/" + folder))
            return {"the device folder " + folder + " was not copied"};
    }
    if (!copyTestTree(TESSARA_DATA_DIR "/javascript", bench.home() + "/Corvex/data/javascript")
        || !copyTestTree(TESSARA_SOURCE_DIR "/data/resource", bench.home() + "/Corvex/data/resource"))
        return {"the data folder was not copied"};
    const bool module = model == "CM2506";
    SimServer* sim = bench.addAnalyzer(module ? model : setup.analyzer, "21000007", setup.maxFrequency, setup.ports);
    MessageAnswerer messages;
    // The configuration as the program starts it: its own settings (the analyzer's address among
    // them), its language, the demo pages of a demo configuration.
    RunningProgram program(bench, [&](TessaraCore* core) {
        core->setConfigName(config);
        bench.settings()->setAddressList({QStringLiteral("127.0.0.1:%1").arg(sim->port())});
        core->setDemo(config.contains("_demo"));
        core->setLocale(Tools::Locale(core->getLocalization()));
        Os::selectResourceLanguage(core->getLocalization());
    });
    struct LanguageBack
    {
        ~LanguageBack() { Os::selectResourceLanguage(0); }
    } languageBack;
    VNATemplateEngine* engine = program.engine;

    program.window.openNewReport(module ? model : setup.analyzer);
    if (!QTest::qWaitFor([engine] { return engine->getCountTemplate() > 1; }, 20000))
        return {"no report was started"};
    if (model.startsWith("WR")) {
        VNADeviceInfo waveguide;
        for (const VNADeviceInfo& record : program.core->getBrannock()->getWGDevicesInfoList()) {
            if (record.model == model)
                waveguide = record;
        }
        if (waveguide.model != model)
            return {"the analyzer does not offer " + model};
        waveguide.connectedDevice = program.core->getCurrentDevicePointer();
        program.core->newReportWithWaveguide(waveguide);
        if (!QTest::qWaitFor([engine] { return engine->isConfigLoaded(); }, 20000)
            || engine->GetDeviceInfo().getWaveguideDeviceModel() != model)
            return {"no waveguide report was started"};
    }

    QVector<bool> reload = collectWhileLoading(engine);
    const int count = engine->getCountTemplate();
    if (names) {
        names->clear();
        for (VNATemplate* page : engine->getTemplates())
            *names << page->getName();
    }
    for (int i = 0; i < count; ++i) {
        const QString fault = walkPage(engine, i, reload.at(i));
        if (!fault.isEmpty())
            faults << "EDIT " + fault;
    }

    const QString path = engine->getConfigReport()->getFullPath();
    closeReport(engine);
    if (!reopenReadOnly(program.core, engine, path, count))
        return faults << "the report was not reopened read-only";
    reload = collectWhileLoading(engine);
    for (int i = 0; i < count; ++i) {
        const QString fault = walkPage(engine, i, reload.at(i));
        if (!fault.isEmpty())
            faults << "READ " + fault;
    }
    for (const QString& text : messages.texts)
        qInfo().noquote() << model << config << "message:" << text;
    return faults;
}

// The rows of a walk test: every configuration of every model of `models`.
inline void addRows(const QStringList& models)
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("config");
    for (const QString& model : models) {
        for (const QString& config : configurations())
            QTest::newRow(qPrintable(model + "/" + config)) << model << config;
    }
}

} // namespace ConfigurationWalk

// The body of a walk test's data-driven slot.
#define CONFIGURATION_WALK_ROW()                                                                  \
    do {                                                                                          \
        QFETCH(QString, model);                                                                   \
        QFETCH(QString, config);                                                                  \
        const ConfigurationWalk::Setup setup = ConfigurationWalk::setupFor(model);                \
        if (!setup.skipReason.isEmpty())                                                          \
            QSKIP(qPrintable(model + ": " + setup.skipReason));                                   \
        const QStringList faults = ConfigurationWalk::walk(model, config);                        \
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join("\n")));                        \
    } while (false)
