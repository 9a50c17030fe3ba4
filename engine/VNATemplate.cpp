// A test page's construction: the item and template it is built from, its computation
// objects, its place in the window and its settings. The page's documents are composed and
// shown in VNATemplatePage.cpp; the report object of its scripts is VNATemplateReport.cpp.

#include "VNATemplate.h"

#include "LocalizationCore.h"
#include "Localizator.h"
#include "PageCallGuard.h"
#include "Settings.h"
#include "VNAComputationFactory.h"
#include "VNAConfig.h"
#include "VNALoadFile.h"
#include "VNAStyleManager.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"

#include <QBoxLayout>
#include <QDebug>
#include <QFile>
#include <QTextStream>
#include <QWebInspector>

VNATemplate::VNATemplate(VNAConfig* report, VNATemplateEngine* engine, QObject* mainWindow, Settings* settings,
                         QObject* parent)
    : QObject(parent)
    , engine(engine)
    , settings(settings)
    , configReport(report)
    , mainWindow(mainWindow)
{
    // The view starts without a parent; addToLayout() puts it into the window later, and the
    // destructor schedules its deletion.
    webView = new VNAWebView(nullptr);
    loadFile = new VNALoadFile(settings, mainWindow);
    loadFile->setTemplateEngine(engine);

    // Both modes start equal, so they differ only once setMode() brings another mode, which is
    // what showPage() reloads for. Without an engine the page is read-only.
    mode = loadedMode = engine ? VNATemplateMode(engine->getModeEngine()) : READ;
    webView->setZoomFactor(VNAStyleManager::instance()->getScale());
    powerMeter.setDemo(settings && settings->isDemo());
    if (settings)
        powerMeter.setAcceptedPlugins(settings->getPowerSensorPlugins());

    if (debugMode() || webDebugMode()) {
        // WebKit inspects only pages with developer extras enabled, so they are switched on before
        // the inspector is given the page.
        webView->setDeveloperExtras(true);
        inspector = new QWebInspector(nullptr);
        inspector->setPage(webView->page());
        inspector->hide();
        inspector->setMinimumSize(900, 600);
    }

    connect(webView, &QWebView::loadFinished, this, &VNATemplate::signalLoadFinished);
    connect(webView, &VNAWebView::signalClose, this, &VNATemplate::signalWebViewClose);
    connect(VNAStyleManager::instance(), &VNAStyleManager::signalChangeScale, this, &VNATemplate::changeWebViewScale);
    webView->hide();
}

VNATemplate::~VNATemplate()
{
    if (inspector) {
        // The inspector's front end is closed while the page it inspects is whole (hiding
        // closes it), and the inspector lets go of the page: the page, deleted later, then
        // finds no front end of a deleted inspector to tear down.
        inspector->hide();
        inspector->setPage(nullptr);
        delete inspector;
    }
    // Deleted later: this page may be going inside a call its own script made.
    webView->deleteLater();
    // The live object goes back to the factory under the template's model kind instead of being
    // deleted here; the print model from createPlain() is deleted directly.
    if (modelThread)
        VNAComputationFactory::removeLive(templateInfo.model, modelThread);
    delete printModel;
    // The guarded pointer reads null if the loader is already gone, and deleting null does
    // nothing.
    delete loadFile.data();
}

bool VNATemplate::debugMode() const
{
    return settings && settings->isDebug();
}

bool VNATemplate::webDebugMode() const
{
    return settings && settings->isWebDebug();
}

void VNATemplate::setLocalizationCore(Tools::LocalizationCore* core)
{
    localizationCore = core;
}

void VNATemplate::Init(int index, const QString& context)
{
    const QDomElement root = configReport ? configReport->documentElement() : QDomElement();
    // value() yields a null element for an index out of range; the attributes read from it are
    // then empty strings.
    Init(index, context, Helpers::firstLevelElements(root, QStringLiteral("item")).value(index));
}

void VNATemplate::Init(int index, const QString& context, const QDomElement& element)
{
    indexInConfig = index;
    pathContext = context;
    item = element;

    // Outside debug mode templateDir stays empty, so the item's "dir" element has no effect.
    if (debugMode())
        templateDir = checkedTemplateDir(item);

    const QString name = item.attribute(QStringLiteral("name_template"));
    // The attribute value gets a fixed prefix: "2" becomes "s_2".
    const QString version = QStringLiteral("s_") + item.attribute(QStringLiteral("version_template"));
    const QString idd = item.attribute(QStringLiteral("idd"));
    const QString key = item.attribute(QStringLiteral("key"));

    // The whole template information is replaced here, so the idd and the key must be set after
    // this call or they would be lost.
    templateInfo = initTemplateData(name, version, readInstruction(item), localizationCore, settings);
    templateInfo.idd = idd;
    templateInfo.parseKey(key);

    qDebug().noquote() << QStringLiteral("VNATemplate::Init(): ") + tr("Load Template: '%1 %2'").arg(name, version);

    // Needs the model kind and the parsed key, hence its place after parseKey().
    createComputationObjects();
    webView->setPageId(indexInConfig);
}

void VNATemplate::createComputationObjects()
{
    const int kind = templateInfo.model;
    // Any other kind leaves both objects null; the destructor and the connections below allow for
    // that.
    if (kind < 1 || kind > 5)
        return;

    // The device description is taken at this moment, so the engine must hold the right device
    // before it builds its pages.
    const VNADeviceInfo device = engine ? engine->GetDeviceInfo() : VNADeviceInfo();
    modelThread = VNAComputationFactory::createLive(kind, device);
    printModel = VNAComputationFactory::createPlain(kind, device);

    // The page's short name tells apart pages that differ only in their ports: "Test" with key
    // value "1" becomes "Test. Ports: 1" in the untranslated text. Init() loads fresh information
    // first, so the suffix is not added twice.
    if ((kind == 1 || kind == 2 || kind == 5) && !templateInfo.isKeyEmpty() && templateInfo.keyKind == 1)
        templateInfo.shortName += tr(". Ports: ") + templateInfo.keyValue;

    if (modelThread) {
        // The object is known only as a QObject, so the connections go by signature text. A signal
        // renamed in a model class still compiles and shows up only as a warning at run time.
        connect(modelThread, SIGNAL(signalError(QString)), this, SIGNAL(signalError(QString)));
        connect(modelThread, SIGNAL(signalUpdateModel(QString, QString)), webView,
                SLOT(slotUpdateModel(QString, QString)));
        connect(modelThread, SIGNAL(signalEndUpdate()), this, SLOT(slotEndUpdateModel()));
    }
}

QString VNATemplate::readInstruction(const QDomElement& element) const
{
    const QString name = element.firstChildElement(QStringLiteral("instruction_name")).text();
    if (name.isEmpty())
        return QString();
    const QString folder = (settings ? settings->getExecPath() : Helpers::programFolder())
        + QStringLiteral("/../Corvex/data/instruction_templates/");
    // The name comes with the report file: it may only name a file of the instruction folder.
    if (!Helpers::isInsideFolder(folder, name)) {
        qWarning().noquote() << QStringLiteral("VNATemplate::Init(): instruction name refused: ") + name;
        return QString();
    }
    const QString path = folder + name;
    // In debug mode the caller gets the path instead of the text, so the two results must not be
    // treated alike.
    if (debugMode())
        return path;

    QFile file(path);
    // An unreadable file gives the same empty text as an item without an instruction.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    // Without a set codec the stream would decode by the system locale, and the text would depend
    // on the machine.
    stream.setCodec("UTF-8");
    return stream.readAll();
}

QString VNATemplate::checkedTemplateDir(const QDomElement& element) const
{
    const QString dir = element.firstChildElement(QStringLiteral("dir")).text();
    if (dir.isEmpty())
        return QString();
    // The scripts of this folder run with the page's host objects: only a folder below the
    // program folder is taken.
    const QString programFolder = settings ? settings->getExecPath() : Helpers::programFolder();
    if (!Helpers::isInsideFolder(programFolder, dir)) {
        qWarning().noquote() << QStringLiteral("VNATemplate::Init(): template folder refused: ") + dir;
        return QString();
    }
    // The folder is returned as the item wrote it, not joined to the program folder.
    return dir;
}

void VNATemplate::addToLayout(QBoxLayout* layout)
{
    if (layout)
        layout->addWidget(webView);
}

void VNATemplate::setTemplateInfo(const VNATemplateInfo& info)
{
    templateInfo = info;
    // An info without an own table uses the table it reads as its own; an own table that is
    // already there is kept.
    if (templateInfo.ownLocalizationJson.isEmpty())
        templateInfo.ownLocalizationJson = templateInfo.localizationJson;
}

void VNATemplate::setVisible(bool visible)
{
    webView->setVisible(visible);
    if (inspector)
        inspector->setVisible(visible);
}

void VNATemplate::setMode(VNATemplateMode value)
{
    // Only remembers the mode; the document in the view stays as it is until the page is loaded
    // again.
    mode = value;
}

void VNATemplate::setPrintMethod(const Helpers::VNAPrintMode& method)
{
    printMethod = method;
}

int VNATemplate::getType() const
{
    return templateInfo.kind;
}

QString VNATemplate::getName() const
{
    return templateInfo.name;
}

QString VNATemplate::getShortName() const
{
    return templateInfo.shortName;
}

QString VNATemplate::getKey() const
{
    return templateInfo.keyValue;
}

QString VNATemplate::getIdd() const
{
    return templateInfo.idd;
}

QString VNATemplate::getPrefix() const
{
    return templateInfo.prefix;
}

QString VNATemplate::getMainScript() const
{
    return templateInfo.mainScript;
}

QString VNATemplate::getLocalizationJson() const
{
    return templateInfo.localizationJson;
}

void VNATemplate::setLocalizationJson(const QString& json)
{
    // The own table is left untouched. The engine joins the own tables of all pages, so giving the
    // joined table to the main page does not nest it in itself at the next joining.
    templateInfo.localizationJson = json;
}

QString VNATemplate::getOwnLocalizationJson() const
{
    return templateInfo.ownLocalizationJson;
}

QDomDocument VNATemplate::getConfigMask() const
{
    return templateInfo.configMask;
}

// Ends the chain set up in createComputationObjects(): the live object sends its values straight
// to the view, and its end signal lands here to have the results saved.
void VNATemplate::slotEndUpdateModel()
{
    guardPageCall("VNATemplate::slotEndUpdateModel", [this] {
        qDebug().noquote() << QStringLiteral("CALLED: ") + QStringLiteral("VNATemplate::slotEndUpdateModel()");
        save();
    });
}

void VNATemplate::changeWebViewScale(double value)
{
    guardPageCall("VNATemplate::changeWebViewScale", [this, value] {
        // In other modes, such as INSTR, the view keeps its zoom factor when the scale changes.
        if (mode == EDIT || mode == READ)
            webView->setZoomFactor(value);
    });
}
