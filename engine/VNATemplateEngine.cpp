#include "VNATemplateEngine.h"

#include "LocalizationCore.h"
#include "Localizator.h"
#include "ModalMessageWindow.h"
#include "Settings.h"
#include "SocketController.h"
#include "VNATemplate.h"
#include "WaveguideConfigBuilder.h"
#include "XmlSaver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

const char* const missingConfigText = "Config.orf is corrupted or miss";

} // namespace

VNATemplateEngine::VNATemplateEngine(QVBoxLayout* layout, QObject* mainWindow, Settings* settings, QObject* parent)
    : QObject(parent)
    , templatesLayout(layout)
    , mainWindow(mainWindow)
    , settings(settings)
    , waveguideBuilder(createWaveguideConfig)
{
    quitRequest = [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
    };
    if (mainWindow)
        connectLogError();
    fLocationUnlocked = settings && settings->getConfigName() == QLatin1String("factory_halvern");
}

VNATemplateEngine::~VNATemplateEngine()
{
    deleteTemplates();
    delete sharedLocalizator;
}

void VNATemplateEngine::connectLogError()
{
    connect(this, SIGNAL(LogError(QString)), mainWindow, SLOT(on_DebugEntered(QString)));
}

void VNATemplateEngine::deleteTemplates()
{
    qDeleteAll(templates);
    templates.clear();
}

void VNATemplateEngine::record(const QString& call)
{
    calls.append(call);
}

QVariant VNATemplateEngine::scripted(const QString& operation, const QVariant& fallback) const
{
    return scriptedResults.value(operation, fallback);
}

void VNATemplateEngine::setScriptedResult(const QString& operation, const QVariant& result)
{
    if (result.isValid())
        scriptedResults.insert(operation, result);
    else
        scriptedResults.remove(operation);
}

void VNATemplateEngine::setWaveguideConfigBuilder(const WaveguideConfigBuilder& builder)
{
    waveguideBuilder = builder;
}

void VNATemplateEngine::setQuitRequest(const std::function<void()>& request)
{
    quitRequest = request;
}

void VNATemplateEngine::requestQuit()
{
    if (quitRequest)
        quitRequest();
}

// ----------------------------------------------------------------------------
// Set-up
// ----------------------------------------------------------------------------

void VNATemplateEngine::setMarlowChecker(QWidget* window)
{
    const bool first = !mainWindow;
    mainWindow = window;
    if (first && mainWindow)
        connectLogError();
}

void VNATemplateEngine::setTemplatesLayout(QVBoxLayout* layout)
{
    templatesLayout = layout;
}

void VNATemplateEngine::setBrannock(VNABrannockThread* thread)
{
    visaThread = thread;
}

void VNATemplateEngine::setLocalizationCore(Tools::LocalizationCore* core)
{
    localizationCore = core;
    delete sharedLocalizator;
    sharedLocalizator = core ? core->createLocalizatorFromFile(QStringLiteral("local_js")) : nullptr;
}

void VNATemplateEngine::setSocketController(SocketController* controller)
{
    socketController = controller;
}

void VNATemplateEngine::setFullReportPath(const QString& path)
{
    record(QStringLiteral("setFullReportPath(%1)").arg(path));
    configReport.setFullPath(path);
    // The saver reports once per run of failed saves; the operator must know the report on
    // disk is behind.
    connect(configReport.getSaver(), &XmlSaver::signalSaveFailed, this,
            [this](const QString& file, const QString& reason) {
                qWarning().noquote() << QStringLiteral("VNATemplateEngine: the report is not saved to %1: %2")
                                            .arg(file, reason);
                Helpers::ShowMsg(mainWindow, tr("Information"),
                                 tr("The report could not be saved to '%1':<br>%2").arg(file, reason),
                                 QDialogButtonBox::Ok);
            });
}

void VNATemplateEngine::checkInitType(VNATemplateEngine::TypeInitTemplateEngine type)
{
    switch (type) {
    case CONNECT:
    case RESTART: modeEngine = EDIT; break;
    case OPEN_REPORT: break;
    case OPEN_REPORT_READ: modeEngine = READ; break;
    case INSTRUCTION:
        modeEngine = INSTR;
        deviceInfo.fOpenReport = true;
        break;
    }
}

bool VNATemplateEngine::checkConnectionSuccessed() const
{
    if (modeEngine != EDIT || !socketController)
        return true;
    return socketController->isConnectionSuccessed();
}

void VNATemplateEngine::tuningSocketController(const bool& on)
{
    if (!socketController)
        return;
    // At most one such connection: connecting removes an earlier one first.
    disconnect(socketController, &SocketController::signalShowError, this, &VNATemplateEngine::slotShowError);
    if (on)
        connect(socketController, &SocketController::signalShowError, this, &VNATemplateEngine::slotShowError,
                Qt::DirectConnection);
    else
        emit socketController->signalResetWait();
}

// ----------------------------------------------------------------------------
// Configuration loading
// ----------------------------------------------------------------------------

void VNATemplateEngine::LoadConfig(VNADeviceInfo info, VNATemplateEngine::TypeInitTemplateEngine type)
{
    record(QStringLiteral("LoadConfig(%1, %2)").arg(info.model).arg(int(type)));
    deviceInfo = info;
    tuningSocketController(false);
    checkInitType(type);

    const QString path = deviceInfo.configFolder + deviceInfo.configFileName;
    qDebug().noquote().nospace() << "VNATemplateEngine::LoadConfig: config path: " << path;

    if (!QFileInfo::exists(path)) {
        ModalMessageWindow::information(QStringLiteral("Information"), QLatin1String(missingConfigText));
        qWarning().noquote().nospace() << "VNATemplateEngine::LoadConfig(): File '" << path << "' not found!!!";
        requestQuit();
        // The pages of the previous load stay; nothing may be saved under the new path.
        failLoad(false);
    } else {
        QDomDocument document;
        if (parseConfig(path, document, true)) {
            configReport.setDocument(document);
            initTemplatesFromConfig();
            localizationCheck();
            finishLoad(path);
        }
    }
    qDebug().noquote().nospace() << "VNATemplateEngine::LoadConfig(): this->modeEngine: " << modeEngine;
}

void VNATemplateEngine::LoadConfigForWaveguideDevice(VNADeviceInfo waveguide,
                                                     VNATemplateEngine::TypeInitTemplateEngine type)
{
    record(QStringLiteral("LoadConfigForWaveguideDevice(%1, %2)").arg(waveguide.model).arg(int(type)));
    deviceInfo.waveguideDeviceModel = waveguide.getDeviceModel();
    deviceInfo.waveguideDataFolder = waveguide.dataFolder;
    tuningSocketController(false);
    checkInitType(type);

    const QString pathA = waveguide.configFolder + waveguide.configFileName;
    const QString pathB = waveguide.connectedDevice
        ? waveguide.connectedDevice->configFolder + waveguide.connectedDevice->configFileName
        : QString();
    const QString pathC = (settings ? settings->getExecPath() : Helpers::programFolder())
        + QStringLiteral("/../Corvex/data/resource/waveguides_configuration.xml");

    if (pathB.isEmpty() || !QFileInfo::exists(pathA) || !QFileInfo::exists(pathB) || !QFileInfo::exists(pathC)) {
        ModalMessageWindow::information(QStringLiteral("Information"), QLatin1String(missingConfigText));
        qWarning("VNATemplateEngine::LoadConfig(): Some file for waveguides was not found!!!");
        requestQuit();
        failLoad(false);
        return;
    }

    // A malformed file would make the builder work on half a configuration.
    QDomDocument config;
    QDomDocument analyzerConfig;
    QDomDocument waveguides;
    if (!parseConfig(pathA, config, false) || !parseConfig(pathB, analyzerConfig, false)
        || !parseConfig(pathC, waveguides, false))
        return;

    if (waveguideBuilder)
        waveguideBuilder(waveguide, config, analyzerConfig, waveguides);
    configReport.setDocument(config);
    initTemplatesFromConfig();
    localizationCheck();
    finishLoad(pathA);
    qDebug().noquote().nospace() << "VNATemplateEngine::LoadConfig(): this->modeEngine: " << modeEngine;
}

bool VNATemplateEngine::parseConfig(const QString& path, QDomDocument& document, bool namespaceProcessing)
{
    QFile file(path);
    QString message;
    int line = 0;
    int column = 0;
    bool parsed = false;
    if (file.open(QIODevice::ReadOnly))
        parsed = document.setContent(&file, namespaceProcessing, &message, &line, &column);
    else
        message = file.errorString();
    if (parsed)
        return true;

    Helpers::ShowMsg(mainWindow, tr("Information"),
                     tr("Load '%1' failed!<br>Line: %2, column: %3, msg: '%4'.")
                         .arg(path, QString::number(line), QString::number(column), message),
                     QDialogButtonBox::Ok);
    qWarning().noquote() << QStringLiteral("VNATemplateEngine::LoadConfig(): XML ERROR: Line %1, column %2: %3")
                                .arg(QString::number(line), QString::number(column), message);
    requestQuit();
    failLoad(true);
    return false;
}

void VNATemplateEngine::failLoad(bool dropPages)
{
    fConfigLoaded = false;
    if (dropPages) {
        deleteTemplates();
        spacers.clear();
        configReport.setDocument(QDomDocument());
        numActiveTemplate = numMainTemplate = numMainTemplateWithSpacers = 0;
    }
    configReport.clearFullPath();
}

void VNATemplateEngine::finishLoad(const QString& path)
{
    if (mainTemplateFound) {
        fConfigLoaded = true;
        return;
    }
    Helpers::ShowMsg(mainWindow, tr("Information"), tr("The configuration '%1' has no main table page.").arg(path),
                     QDialogButtonBox::Ok);
    qWarning().noquote() << QStringLiteral("VNATemplateEngine::LoadConfig(): The configuration '%1' has no main "
                                           "table page.").arg(path);
    failLoad(false);
}

void VNATemplateEngine::initTemplatesFromConfig()
{
    deleteTemplates();
    spacers.clear();
    numActiveTemplate = numMainTemplate = numMainTemplateWithSpacers = 0;
    mainTemplateFound = false;

    QDomElement root = configReport.documentElement();
    const Tools::Localizator titles = localizationCore
        ? localizationCore->getLocalizatorFromFile(QStringLiteral("select_method"))
        : Tools::Localizator();

    QList<QDomElement> elements =
        Helpers::firstLevelElements(root, QStringList{QStringLiteral("item"), QStringLiteral("spacer")});
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [](const QDomElement& element) {
                                      return element.attribute(QStringLiteral("enabled"), QStringLiteral("true"))
                                          .contains(QLatin1String("false"), Qt::CaseInsensitive);
                                  }),
                   elements.end());

    int spacerCount = 0;
    for (int i = 0; i < elements.size(); ++i) {
        QDomElement element = elements.at(i);
        if (element.tagName().toUpper() == QLatin1String("SPACER")) {
            if (element.attribute(QStringLiteral("type")).toUpper() == QLatin1String("TITLE"))
                spacers.append({TemplateViewItem::VIEW_TITLE, i, titles.localize(Helpers::TextInside(element).data())});
            else
                spacers.append({TemplateViewItem::VIEW_SPLITTER, i, QString()});
            ++spacerCount;
            root.removeChild(element);
            continue;
        }

        auto* page = new VNATemplate(&configReport, this, mainWindow, settings, nullptr);
        templates.append(page);
        page->setLocalizationCore(localizationCore);
        page->Init(i - spacerCount, deviceInfo.dataFolder, element);
        page->addToLayout(templatesLayout);
        page->setNumInView(i);
        connect(page, &VNATemplate::signalError, this, &VNATemplateEngine::slotModelError);
        if (page->getType() == VNATemplateInfo::MainTable) {
            numMainTemplate = i - spacerCount;
            numMainTemplateWithSpacers = i;
            mainTemplateFound = true;
        }
    }
}

void VNATemplateEngine::localizationCheck()
{
    QStringList entries;
    for (int i = 0; i < templates.size(); ++i)
        entries.append(QStringLiteral("\n\t%1: ").arg(i) + templates.at(i)->getLocalizationJson());
    const QString combined = QStringLiteral("{ ") + entries.join(QLatin1Char(',')) + QStringLiteral(" }");
    if (mainTemplateFound && numMainTemplate < templates.size())
        templates.at(numMainTemplate)->setLocalizationJson(combined);
    numActiveTemplate = numMainTemplate;
}

bool VNATemplateEngine::filterAndSortTemplatesInFile(QDomElement& root, const VerificationMethod& method)
{
    if (!method.subMethods.methods.isEmpty()) {
        qWarning("VNATemplateEngine::filterAndSortTemplatesInFile: submethods founded in method filter");
        return false;
    }

    const auto named = [](const QDomElement& item, const TestEntry& entry) {
        return item.attribute(QStringLiteral("idd")) == entry.name && item.attribute(QStringLiteral("key")) == entry.key;
    };

    for (QDomElement item : Helpers::firstLevelElements(root, QStringLiteral("item"))) {
        if (!item.hasAttribute(QStringLiteral("idd"))) {
            root.removeChild(item);
            continue;
        }
        bool listed = false;
        for (const TestGroup& group : method.groups) {
            for (const TestEntry& entry : group.tests)
                listed = listed || named(item, entry);
        }
        item.setAttribute(QStringLiteral("enabled"), boolText(listed));
    }

    const QList<QDomElement> items = Helpers::firstLevelElements(root, QStringLiteral("item"));
    const QDomElement mainElement = root.firstChildElement(QStringLiteral("main"));
    QDomDocument document = root.ownerDocument();
    // Each group is put directly after `main`, the last group first, so the groups end up in
    // method order; an item of several groups is moved again and stays in the first of them.
    for (int g = method.groups.size() - 1; g >= 0; --g) {
        const TestGroup& group = method.groups.at(g);
        for (int e = group.tests.size() - 1; e >= 0; --e) {
            for (const QDomElement& item : items) {
                if (named(item, group.tests.at(e))) {
                    root.insertAfter(item, mainElement);
                    break;
                }
            }
        }
        if (!group.title.isEmpty()) {
            QDomElement title = document.createElement(QStringLiteral("spacer"));
            title.setAttribute(QStringLiteral("type"), QStringLiteral("title"));
            title.appendChild(document.createTextNode(group.title));
            root.insertAfter(title, mainElement);
        }
        if (g > 0) {
            QDomElement splitter = document.createElement(QStringLiteral("spacer"));
            splitter.setAttribute(QStringLiteral("type"), QStringLiteral("splitter"));
            root.insertAfter(splitter, mainElement);
        }
    }
    return true;
}

QPair<QStringList, QStringList> VNATemplateEngine::findPrintMethodsData(QVector<Helpers::VNAPrintMode> methods)
{
    const Tools::Localizator localizator = localizationCore
        ? localizationCore->getLocalizatorFromFile(QStringLiteral("select_print"))
        : Tools::Localizator();
    QStringList names;
    QStringList hints;
    for (const Helpers::VNAPrintMode& method : methods) {
        if (method.mode == Helpers::BASE_INSTR)
            continue;
        names.append(localizator.localize(method.name));
        hints.append(localizator.localize(method.name + QStringLiteral("_HINT")));
    }
    return {names, hints};
}

// ----------------------------------------------------------------------------
// Operations other parts of the engine take over (their bodies record the call)
// ----------------------------------------------------------------------------

void VNATemplateEngine::slotSetDeviceReady(bool ready)
{
    modeEngine = ready ? EDIT : READ;
    record(QStringLiteral("slotSetDeviceReady(%1)").arg(boolText(ready)));
}

void VNATemplateEngine::slotShowError(const char* msg)
{
    record(QStringLiteral("slotShowError(%1)").arg(QLatin1String(msg)));
}

void VNATemplateEngine::slotModelError(QString error)
{
    record(QStringLiteral("slotModelError(%1)").arg(error));
}

bool VNATemplateEngine::LoadTemplate(QObject*)
{
    record(QStringLiteral("LoadTemplate"));
    const QVariant answer = scripted(QStringLiteral("LoadTemplate"), QVariant());
    if (answer.isValid())
        return answer.toBool();
    // Nothing may start from a configuration whose load failed.
    if (!fConfigLoaded)
        return false;
    return false;
}

bool VNATemplateEngine::GetInstructionsForAllTemplates()
{
    record(QStringLiteral("GetInstructionsForAllTemplates"));
    return scripted(QStringLiteral("GetInstructionsForAllTemplates"), false).toBool();
}

QString VNATemplateEngine::getCurrentConfig() const
{
    return settings ? settings->getConfigName() : QString();
}

void VNATemplateEngine::ShowTemplate(int number)
{
    record(QStringLiteral("ShowTemplate(%1)").arg(number));
}

void VNATemplateEngine::ShowMessage(const QString& strTitle, const QString& strMessage, int typeMessage)
{
    record(QStringLiteral("ShowMessage(%1, %2, 0x%3)").arg(strTitle, strMessage).arg(typeMessage, 8, 16, QLatin1Char('0')));
}

int VNATemplateEngine::getModeEngine() const
{
    return scripted(QStringLiteral("getModeEngine"), modeEngine).toInt();
}

VNADeviceInfo VNATemplateEngine::GetDeviceInfo() const
{
    return deviceInfo;
}

void VNATemplateEngine::updateDeviceInfo(const VNADeviceInfo& info)
{
    deviceInfo = info;
    record(QStringLiteral("updateDeviceInfo(%1)").arg(info.model));
}

void VNATemplateEngine::resetCurrentDevice()
{
    deviceInfo = VNADeviceInfo();
    record(QStringLiteral("resetCurrentDevice"));
}

void VNATemplateEngine::SaveToFile()
{
    record(QStringLiteral("SaveToFile"));
}

VNAConfig* VNATemplateEngine::getConfigReport()
{
    return &configReport;
}

QString VNATemplateEngine::GetPathContext() const
{
    return deviceInfo.dataFolder;
}

bool VNATemplateEngine::isDebugMode() const
{
    return settings && settings->isDebug();
}

int VNATemplateEngine::getCountTemplate() const
{
    return templates.size();
}

int VNATemplateEngine::GetCountTemplateWithSpacers() const
{
    return templates.size() + spacers.size();
}

QVariant VNATemplateEngine::GetConfig(int id)
{
    record(QStringLiteral("GetConfig(%1)").arg(id));
    return scripted(QStringLiteral("GetConfig"), QVariant());
}
