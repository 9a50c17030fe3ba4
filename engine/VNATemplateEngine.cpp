#include "VNATemplateEngine.h"

#include "FileTools.h"
#include "HelpersInterface.h"
#include "LocalizationCore.h"
#include "Localizator.h"
#include "ModalMessageWindow.h"
#include "PageCallGuard.h"
#include "Settings.h"
#include "SocketController.h"
#include "VNAAttenuatorSelect.h"
#include "VNABrannockThread.h"
#include "VNAMessageBox.h"
#include "VNAPortSelect.h"
#include "VNASelectMethod.h"
#include "VNATemplate.h"
#include "WaveguideConfigBuilder.h"
#include "XmlSaver.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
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
    delete messageBox;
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
    // A report opened read-only, or loaded for instructions, must not become editable when the
    // analyzer reports ready.
    editableLoad = modeEngine == EDIT;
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

QString VNATemplateEngine::combinedLocalization() const
{
    QStringList entries;
    for (int i = 0; i < templates.size(); ++i)
        entries.append(QStringLiteral("\n\t%1: ").arg(i) + templates.at(i)->getLocalizationJson());
    return QStringLiteral("{ ") + entries.join(QLatin1Char(',')) + QStringLiteral(" }");
}

void VNATemplateEngine::localizationCheck()
{
    const QString combined = combinedLocalization();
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
    record(QStringLiteral("slotSetDeviceReady(%1)").arg(boolText(ready)));
    setDeviceReady(ready);
}

void VNATemplateEngine::setDeviceReady(bool ready)
{
    if (!ready)
        setModeOfAll(READ);
    else if (editableLoad)
        setModeOfAll(EDIT);
}

void VNATemplateEngine::slotShowError(const char* msg)
{
    record(QStringLiteral("slotShowError(%1)").arg(QLatin1String(msg)));
    qCritical().noquote() << QStringLiteral("CRITICAL_ERROR::") + QLatin1String(msg);
    if (VNATemplate* page = activePage())
        page->exitTest();
    setDeviceReady(false);
    switchTemplate(numActiveTemplate);
    if (socketController)
        emit socketController->signalResetWait();
    emit signalCloseMessage();

    if (socketController && socketController->getFlagDeviceReady()) {
        const int answer = Helpers::ShowMsg(
            mainWindow, tr("ATTENTION!"),
            tr("Network settings error occured.<br/>Please check %1 at %2 TCP/IP Socket network protocol is ON, "
               "Port is %3")
                .arg(deviceInfo.applicationName, deviceInfo.address.getIP(), QString::number(deviceInfo.address.getPort())),
            QDialogButtonBox::Retry | QDialogButtonBox::Cancel);
        if (answer == 1) {
            socketController->connectToHost();
            setDeviceReady(true);
            switchTemplate(numActiveTemplate);
        }
    } else {
        Helpers::ShowMsg(mainWindow, tr("ATTENTION!"),
                         tr("Application %1 is not responding.<br>"
                            "                              "
                            "Please close the %2 application, turn the device power off and on again.<br>"
                            "                              "
                            "Then click \"Search\" button.")
                             .arg(deviceInfo.getDeviceModel(), deviceInfo.getDeviceModel()),
                         QDialogButtonBox::Ok);
    }
    if (settings && settings->getApplicationMode() == Settings::ModeSingleAction)
        requestQuit();
}

void VNATemplateEngine::slotModelError(QString error)
{
    record(QStringLiteral("slotModelError(%1)").arg(error));
    guardPageCall("VNATemplateEngine::slotModelError", [&] {
        Helpers::ShowMsg(mainWindow, tr("Internal Error"),
                         tr(" Internal error occured. Please, check connection and try again.<br>"
                            "\t\t\t\t\t\t  If necessary please restart both Tessara and original device software.<br>"
                            "\t\t\t\t\t\t  The error is: %1")
                             .arg(error),
                         QDialogButtonBox::Ok);
    });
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
    switchTemplate(number);
}

void VNATemplateEngine::switchTemplate(int number)
{
    qDebug().noquote() << QStringLiteral("VNATemplateEngine::ShowTemplate(): numTemplate: %1").arg(number);
    // A page script that calls back into the engine while a switch runs starts no second one.
    if (fShowTemplate)
        return;
    if (number < 0 || number >= templates.size()) {
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::ShowTemplate(): no page %1 among %2 pages")
                                    .arg(number)
                                    .arg(templates.size());
        return;
    }
    fShowTemplate = true;
    if (VNATemplate* old = activePage()) {
        if (modeEngine == EDIT)
            old->exitTest();
        old->setVisible(false);
    }
    numActiveTemplate = number;
    VNATemplate* page = templates.at(number);
    if (isDebugMode() && page->getType() == VNATemplateInfo::MainTable) {
        for (VNATemplate* each : templates)
            each->reloadTexts(false);
        page->setLocalizationJson(combinedLocalization());
    }
    page->showPage(this);
    SaveToFile();
    fShowTemplate = false;
}

void VNATemplateEngine::SetMode(VNATemplateMode mode, Helpers::VNAPrintMode printMethod)
{
    modeEngine = mode;
    for (VNATemplate* page : templates) {
        page->setMode(mode);
        page->setPrintMethod(printMethod);
    }
}

void VNATemplateEngine::Close()
{
    if (VNATemplate* page = activePage())
        page->exitTest();
    if (modeEngine != EDIT)
        deviceInfo = VNADeviceInfo();
    SaveToFile();
    fLoadTemplate = false;
}

void VNATemplateEngine::ClearTable()
{
    if (VNATemplate* page = activePage())
        page->runClearTable();
    SaveToFile();
}

int VNATemplateEngine::GetNumBeforeActiveTemplateInView() const
{
    return GetNumInViewForTemplate(numActiveTemplate - 1);
}

int VNATemplateEngine::GetNumAfterActiveTemplateInView() const
{
    return GetNumInViewForTemplate(numActiveTemplate + 1);
}

int VNATemplateEngine::GetNumInViewForTemplate(int n) const
{
    if (n < 0 || n >= templates.size())
        return -1;
    return templates.at(n)->getNumInView();
}

int VNATemplateEngine::GetNumMainTemplateInView() const
{
    return GetNumInViewForTemplate(numMainTemplate);
}

int VNATemplateEngine::getActiveTempalteType() const
{
    const VNATemplate* page = activePage();
    return page ? page->getType() : -1;
}

QString VNATemplateEngine::getActiveTempalteInstruction()
{
    VNATemplate* page = activePage();
    return page ? page->getInstructionHtml() : QString();
}

QString VNATemplateEngine::GetStartScripts()
{
    VNATemplate* page = activePage();
    return page ? page->buildScriptPrelude(false, Helpers::BASE_PRINT) : QString();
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
    qDebug().noquote() << QStringLiteral("VNATemplateEngine::SaveToFile::this->fLoadTemplate: ") + boolText(fLoadTemplate);
    if (modeEngine == EDIT && fLoadTemplate)
        configReport.save();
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

int VNATemplateEngine::getPortCount() const
{
    return deviceInfo.portCount;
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

VNATemplate* VNATemplateEngine::activePage() const
{
    return templates.value(numActiveTemplate, nullptr);
}

void VNATemplateEngine::setModeOfAll(int mode)
{
    modeEngine = mode;
    for (VNATemplate* page : templates)
        page->setMode(VNATemplateMode(mode));
}

QString VNATemplateEngine::programFolder() const
{
    return settings ? settings->getExecPath() : Helpers::programFolder();
}

QString VNATemplateEngine::resourceFolder() const
{
    return programFolder() + QStringLiteral("/../Corvex/data/resource/");
}

// ----------------------------------------------------------------------------
// Verification-method selection
// ----------------------------------------------------------------------------

bool VNATemplateEngine::methodSelect(QObject* parent, QDomElement& root)
{
    QDomElement main = root.firstChildElement(QStringLiteral("main"));
    QDomElement old = main.firstChildElement(QStringLiteral("select_method"));
    if (old.isNull()) {
        qInfo("VNATemplateEngine::methodSelect: methods node not found in report.");
        return false;
    }
    MethodSelection level = parseSelectMethods(old);
    if (level.methods.isEmpty()) {
        qInfo("VNATemplateEngine::methodSelect: methods not found in report.");
        return false;
    }
    if (localizationCore)
        localizeMethods(level.methods, localizationCore->getLocalizatorFromFile(QStringLiteral("select_method")));

    MethodSelection remembered;
    VerificationMethod chosen;
    // A single method is taken without asking; when it offers a further choice, that choice
    // is asked, or the method could never be filtered and the report never started.
    if (level.methods.size() == 1 && level.methods.first().subMethods.methods.isEmpty()) {
        chosen = level.methods.first();
    } else {
        if (level.methods.size() == 1)
            level = level.methods.first().subMethods;
        QWidget* centerOn = qobject_cast<QWidget*>(parent);
        for (;;) {
            if (level.mustRerun && remembered.methods.isEmpty())
                remembered = level;
            VNASelectMethod dialog;
            dialog.InitInterface(centerOn);
            dialog.setContent(tr("Verification Method Select"), level);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            chosen = dialog.getSelectedMethod();
            if (chosen.subMethods.methods.isEmpty())
                break;
            level = chosen.subMethods;
        }
    }
    if (remembered.methods.isEmpty())
        remembered.methods.append(chosen);

    QDomElement written = writeSelectMethods(remembered, root.ownerDocument());
    main.insertAfter(written, old);
    main.removeChild(old);

    if (!filterAndSortTemplatesInFile(root, chosen)) {
        qWarning("Helpers::MethodSelect: Error filter and sort templates");
        return false;
    }
    if (VNATemplate* page = activePage())
        page->save();
    return true;
}

// ----------------------------------------------------------------------------
// Starting a report
// ----------------------------------------------------------------------------

bool VNATemplateEngine::LoadTemplate(QObject* parent)
{
    record(QStringLiteral("LoadTemplate"));
    const QVariant answer = scripted(QStringLiteral("LoadTemplate"), QVariant());
    if (answer.isValid())
        return answer.toBool();
    // Nothing may start from a configuration whose load failed.
    if (!fConfigLoaded)
        return false;

    if (modeEngine == EDIT && socketController && !socketController->isConnectionSuccessed())
        slotShowError("ERROR load templ");

    QDomElement root = configReport.documentElement();
    const QList<QDomElement> methods = Helpers::firstLevelElements(
        root.firstChildElement(QStringLiteral("main")).firstChildElement(QStringLiteral("select_method")),
        QStringLiteral("method"));
    qDebug().noquote() << QStringLiteral("VNATemplateEngine::LoadTemplate: fOpenReport = ")
            + boolText(deviceInfo.fOpenReport);

    if (!methods.isEmpty() && modeEngine != INSTR) {
        qDebug("VNATemplateEngine::LoadTemplate: load with method select");
        if (!methodSelect(parent, root))
            return false;
        initTemplatesFromConfig();
        localizationCheck();
        // The chosen method may leave the main table out: there is then nothing to start.
        finishLoad(configReport.getFullPath());
        if (!fConfigLoaded)
            return false;
        tuningSocketController(true);
    }

    printMethods = Helpers::loadSelectPrint(root);
    fExcelMode = Helpers::loadExcelMode(root);
    GenerateDataFromReport();

    for (int i = 0; i < templates.size(); ++i) {
        if (i != numMainTemplate)
            templates.at(i)->Load(this);
    }
    templates.at(numMainTemplate)->Load(this);
    fLoadTemplate = true;
    qDebug().noquote().nospace() << "VNATemplateEngine::LoadTemplateMain(): this->modeEngine: " << modeEngine;
    return true;
}

void VNATemplateEngine::GenerateDataFromReport()
{
    if ((deviceInfo.fOpenReport || modeEngine != EDIT) && modeEngine != INSTR)
        return;
    VNATemplate* page = activePage();
    if (!page || !settings)
        return;

    LoadDevice();
    page->save();

    const QString certificate = page->GetData(QStringLiteral("main/info/num_cert")).toString();
    if (!certificate.isEmpty()) {
        const QString counter = QStringLiteral("%1").arg(settings->GetNumCert(), 4, 10, QLatin1Char('0'));
        page->SetData(QStringLiteral("main/info/num_cert"),
                      certificate + QStringLiteral("-%1-%2-%3").arg(deviceInfo.serialNumber, deviceInfo.revision, counter),
                      false);
        page->SetData(QStringLiteral("main/info/global_number_cert"), counter, false);
    }

    const QStringList user = settings->getUserInfo();
    page->SetData(QStringLiteral("main/info/date"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), false);
    page->SetData(QStringLiteral("main/user/name"), user.value(0), false);
    page->SetData(QStringLiteral("main/user/function"), user.value(1), false);
    page->SetData(QStringLiteral("main/device_info/serial_number"), deviceInfo.serialNumber, false);
    page->SetData(QStringLiteral("main/device_info/com_version"), deviceInfo.softwareVersion, false);
    page->SetData(QStringLiteral("main/device_info/connectors"), deviceInfo.connectorNames.join(QLatin1Char(',')), false);
    page->SetData(QStringLiteral("main/info/") + settings->getBuildType(), deviceInfo.revision, false);
    page->SetData(QStringLiteral("main/info/tessara_version"), settings->GetAppVersion(), false);

    qInfo("saving ext serials");
    if (deviceInfo.kind == 2) {
        if (deviceInfo.connectedDevice)
            page->SetData(QStringLiteral("main/device_info/connected_device"),
                          deviceInfo.connectedDevice->getDisplayedModel(), false);
        QDomElement main = configReport.documentElement().firstChildElement(QStringLiteral("main"));
        if (main.isNull())
            qCritical("VNATemplateEngine::GenerateDataFromReport: Error saving complex info, main block not found.");
        else
            main.appendChild(configReport.document()->importNode(deviceInfo.complexList.serialize(), true));
    }
    SaveToFile();
}

QVector<TemplateViewItem> VNATemplateEngine::getViewTemplates() const
{
    QVector<TemplateViewItem> rows;
    const auto pageRow = [this](int index) {
        return TemplateViewItem{TemplateViewItem::VIEW_TEMPLATE, index, templates.at(index)->getShortName()};
    };
    if (spacers.isEmpty()) {
        for (int i = 0; i < templates.size(); ++i)
            rows.append(pageRow(i));
        return rows;
    }
    int next = 0; // the next spacer row
    for (int n = 0; n < templates.size() + spacers.size(); ++n) {
        if (next < spacers.size() && spacers.at(next).index == n)
            rows.append(spacers.at(next++));
        else if (n - next < templates.size())
            rows.append(pageRow(n - next));
    }
    return rows;
}

QStringList VNATemplateEngine::GetShotNamesTemplates() const
{
    QStringList names;
    for (const VNATemplate* page : templates)
        names.append(page->getShortName());
    return names;
}

// ----------------------------------------------------------------------------
// Equipment lists and serial numbers
// ----------------------------------------------------------------------------

QString VNATemplateEngine::getEquipmentPath() const
{
    const QString folder =
        deviceInfo.waveguideDeviceModel.isEmpty() ? deviceInfo.dataFolder : deviceInfo.waveguideDataFolder;
    return QStringLiteral("%1equipment_%2.dev").arg(folder, getCurrentConfig());
}

bool VNATemplateEngine::isInsideDevicesFolder(const QString& path) const
{
    // The folder comes with the device record, which a reopened report fills: the list is only
    // read and written inside the program's own device folders.
    const QString devices = QDir::cleanPath(programFolder() + QStringLiteral("/devices"));
    bool inside = QDir::isAbsolutePath(path)
        && Helpers::isInsideFolder(devices, QDir(devices).relativeFilePath(QDir::cleanPath(path)));
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (inside && folder.exists()) {
        const QString canonicalDevices = QFileInfo(devices).canonicalFilePath();
        inside = !canonicalDevices.isEmpty()
            && (folder.canonicalFilePath() + QLatin1Char('/')).startsWith(canonicalDevices + QLatin1Char('/'));
    }
    if (!inside)
        qWarning().noquote() << QStringLiteral("VNATemplateEngine: equipment list outside the devices folder "
                                               "refused: ") + path;
    return inside;
}

bool VNATemplateEngine::LoadDevice()
{
    const QString resource = resourceFolder();
    const QStringList files = settings ? settings->getPerformanceInfo() : QStringList();
    const bool instruction = settings && settings->isInstructionMode();
    QDomDocument* report = configReport.document();
    for (VNATemplate* page : templates) {
        QDomElement item = page->getItem();
        switch (page->getType()) {
        case VNATemplateInfo::Equipment:
            Helpers::loadDevices(equipsInfo, resource + files.value(instruction ? 1 : 0), item, report);
            break;
        case VNATemplateInfo::EquipmentPeriodic:
            if (instruction)
                Helpers::loadDevices(equipsInfo, resource + files.value(1), item, report);
            else
                loadPeriodicEquipment(item);
            break;
        case VNATemplateInfo::EquipmentFactory:
            Helpers::loadDevices(equipsInfoFactory, resource + files.value(2), item, report);
            break;
        default:
            break;
        }
    }
    return true;
}

void VNATemplateEngine::loadPeriodicEquipment(QDomElement item)
{
    const QString path = getEquipmentPath();
    if (!isInsideDevicesFolder(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("VNATemplateEngine(): Error opening devices.Path: ") + path;
        return;
    }
    QDomDocument list;
    QString message;
    int line = 0;
    int column = 0;
    if (!list.setContent(&file, true, &message, &line, &column)) {
        Helpers::ShowMsg(mainWindow, tr("Information"),
                         tr("Load '%1' failed!<br>Line: %2, column: %3, msg: '%4'.")
                             .arg(path, QString::number(line), QString::number(column), message),
                         QDialogButtonBox::Ok);
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::LoadDevice(): XML ERROR: Line %1, column %2: %3")
                                    .arg(QString::number(line), QString::number(column), message);
        return;
    }
    file.close();

    // A report keeps the list it was started with.
    QDomElement initialization = item.firstChildElement(QStringLiteral("initialization"));
    if (initialization.isNull() || initialization.hasChildNodes())
        return;
    QDomDocument* report = configReport.document();
    QDomElement table = report->createElement(QStringLiteral("table"));
    for (QDomNode row = list.documentElement().firstChild(); !row.isNull(); row = row.nextSibling())
        table.appendChild(report->importNode(row, true));
    initialization.appendChild(table);
}

void VNATemplateEngine::SaveDevices(QVariantList params)
{
    guardPageCall("VNATemplateEngine::SaveDevices", [&] {
        VNATemplate* page = activePage();
        if (!page)
            return;
        const QStringList files = settings ? settings->getPerformanceInfo() : QStringList();
        switch (page->getType()) {
        case VNATemplateInfo::EquipmentPeriodic: {
            QDomDocument list;
            QDomElement root = list.createElement(QStringLiteral("equipments"));
            list.appendChild(root);
            const QDomElement table =
                page->getItem().firstChildElement(QStringLiteral("initialization")).firstChildElement(QStringLiteral("table"));
            for (QDomNode row = table.firstChild(); !row.isNull(); row = row.nextSibling())
                root.appendChild(list.importNode(row, true));
            const QString path = getEquipmentPath();
            // Written whole or not at all: a failed write keeps the old list.
            if (!isInsideDevicesFolder(path) || !Tools::saveTextToFile(list.toString(4), path, QStringLiteral("UTF-8")))
                qWarning("VNATemplateEngine(): Error opening devices.");
            break;
        }
        case VNATemplateInfo::EquipmentFactory:
            Helpers::saveDevices(params, resourceFolder() + files.value(2));
            break;
        case VNATemplateInfo::Equipment:
            Helpers::saveDevices(params, resourceFolder() + files.value(0));
            break;
        default:
            break;
        }
    });
}

QStringList VNATemplateEngine::GetEquipFromTemplates()
{
    for (VNATemplate* page : templates) {
        if (!page->getName().contains(QLatin1String("Equipment"), Qt::CaseInsensitive))
            continue;
        QStringList keys = page->GetData(QStringLiteral("config/key_dev_list")).toString().split(QLatin1Char(','));
        return Helpers::trimmedList(keys);
    }
    qWarning("VNATemplateEngine::GetEquipFromTemplates()::Equipment not found");
    return QStringList();
}

QVariantMap VNATemplateEngine::getSerialNumbers()
{
    return guardPageCall("VNATemplateEngine::getSerialNumbers", QVariantMap(), [this] {
        QVariantMap numbers{{QStringLiteral("vna"), deviceInfo.serialNumber}};
        const ComplexList& components = deviceInfo.complexList;
        if (components.isEmpty())
            return numbers;
        const QMap<QString, QString> serials = components.getSerialNumbers();
        QVariantMap perPort;
        for (const QString& port : components.getPortsList())
            perPort.insert(port, serials.value(port));
        numbers.insert(QStringLiteral("complex"),
                       QVariantMap{{QStringLiteral("serial_numbers"), perPort},
                                   {QStringLiteral("is_serial_numbers_editable"),
                                    components.isSerialNumbersEditable()}});
        return numbers;
    });
}

void VNATemplateEngine::setComplexSerialNumbers(QStringList sn_list)
{
    guardPageCall("VNATemplateEngine::setComplexSerialNumbers", [&] {
        ComplexList& components = deviceInfo.complexList;
        for (int i = 0; i < components.count(); ++i)
            components.component(i).setSerialNumber(sn_list.value(i));
    });
}

// ----------------------------------------------------------------------------
// Analyzer input and output for pages
// ----------------------------------------------------------------------------

bool VNATemplateEngine::hasSocketController(const char* operation) const
{
    if (!socketController)
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::%1: no analyzer link, nothing sent")
                                    .arg(QLatin1String(operation));
    return socketController;
}

bool VNATemplateEngine::isPlainFileName(const QString& name, const char* operation)
{
    // The name ends up in an SCPI line and in a path: a line feed or ";" would add commands,
    // a separator or ".." would leave the folder.
    static const QRegularExpression refused(QStringLiteral("[\\x00-\\x1f\\x7f/\\\\;]|\\.\\."));
    const bool plain = !name.isEmpty() && !refused.match(name).hasMatch();
    if (!plain)
        qCritical().noquote() << QStringLiteral("VNATemplateEngine::%1: invalid file name").arg(QLatin1String(operation));
    return plain;
}

void VNATemplateEngine::send(QString cmd)
{
    guardPageCall("VNATemplateEngine::send", [&] {
        if (hasSocketController("send"))
            socketController->send(cmd);
    });
}

void VNATemplateEngine::sendWithTimeout(QString cmd, int msec)
{
    guardPageCall("VNATemplateEngine::sendWithTimeout", [&] {
        if (!hasSocketController("sendWithTimeout"))
            return;
        socketController->send(cmd);
        if (msec > 0)
            QThread::msleep(static_cast<unsigned long>(msec));
    });
}

void VNATemplateEngine::sendWithTimeout(QString cmd)
{
    sendWithTimeout(cmd, 2000);
}

QString VNATemplateEngine::sendAndRead(QString cmd, int msec)
{
    return guardPageCall("VNATemplateEngine::sendAndRead", QString(), [&] {
        if (!hasSocketController("sendAndRead"))
            return QString();
        if (socketController->getFlagDeviceReady() && !socketController->isConnectionSuccessed()) {
            // The failure handling reloads the calling page: it must not run inside that page's
            // own call. It runs once, after the call has returned; later failures join it.
            if (!socketErrorQueued) {
                socketErrorQueued = true;
                QMetaObject::invokeMethod(this, [this] {
                    slotShowError("sendAndRead socket error");
                    socketErrorQueued = false;
                }, Qt::QueuedConnection);
            }
            return QString();
        }
        return socketController->sendAndRead(cmd, msec).trimmed();
    });
}

QString VNATemplateEngine::sendAndRead(QString cmd)
{
    return sendAndRead(cmd, 0);
}

void VNATemplateEngine::loadState(QString state)
{
    guardPageCall("VNATemplateEngine::loadState", [&] {
        if (!isPlainFileName(state, "loadState") || !hasSocketController("loadState"))
            return;
        socketController->send(QStringLiteral("MMEMory:LOAD ") + programFolder()
                               + QStringLiteral("/../Corvex/data/resource/states/") + state + QLatin1Char('\n'));
    });
}

void VNATemplateEngine::loadCalKit(ushort calKitNumber, QString calKit)
{
    guardPageCall("VNATemplateEngine::loadCalKit", [&] {
        if (calKitNumber > 63) {
            qCritical("VNATemplateEngine::loadCalKit: calKit load error, wrong number");
            return;
        }
        if (!isPlainFileName(calKit, "loadCalKit") || !hasSocketController("loadCalKit"))
            return;
        const QString number = QString::number(calKitNumber);
        const QString path = programFolder() + QStringLiteral("/../Corvex/data/resource/cal_kits/") + calKit;
        socketController->send(QStringLiteral("MMEM:LOAD:CKIT") + number + QLatin1Char(' ') + path + QLatin1Char('\n'));
        socketController->send(QStringLiteral("SENS1:CORR:COLL:CKIT ") + number + QLatin1Char('\n'));
    });
}

void VNATemplateEngine::resetSocketControllerWait()
{
    if (socketController)
        emit socketController->signalResetWait();
}

bool VNATemplateEngine::CheckBrannockStatus()
{
    return visaThread;
}

bool VNATemplateEngine::CheckSpectrumAnalyzerStatus()
{
    return guardPageCall("VNATemplateEngine::CheckSpectrumAnalyzerStatus", false,
                         [this] { return visaThread && visaThread->getSpectrumAnalyzer(); });
}

QString VNATemplateEngine::GetDeviceInfoStr(QString key)
{
    if (key.contains(QLatin1String("description"), Qt::CaseInsensitive))
        return deviceInfo.description;
    if (key.contains(QLatin1String("verification_name"), Qt::CaseInsensitive))
        return deviceInfo.verificationName;
    if (key.contains(QLatin1String("device"), Qt::CaseInsensitive))
        return deviceInfo.deviceName;
    return QString();
}

QVariant VNATemplateEngine::getDisplayedModel()
{
    if (deviceInfo.kind != 2)
        return deviceInfo.getDisplayedModel();
    const QString other = deviceInfo.connectedDevice ? deviceInfo.connectedDevice->getDisplayedModel()
                                                     : deviceInfo.connectedDeviceModel;
    QString text = QStringLiteral("%1 & %2").arg(deviceInfo.getDeviceModel(), other);
    if (!deviceInfo.getWaveguideDeviceModel().isEmpty())
        text += QStringLiteral(" & ") + deviceInfo.getWaveguideDeviceModel();
    return text;
}

// ----------------------------------------------------------------------------
// Dialogs and messages for pages
// ----------------------------------------------------------------------------

QWidget* VNATemplateEngine::centerWidget() const
{
    return qobject_cast<QWidget*>(mainWindow);
}

void VNATemplateEngine::ShowMessage(QString strTitle, QString strMessage, int typeMessage)
{
    record(QStringLiteral("ShowMessage(%1, %2, 0x%3)").arg(strTitle, strMessage).arg(typeMessage, 8, 16, QLatin1Char('0')));
    guardPageCall("VNATemplateEngine::ShowMessage", [&] {
        if (!messageBox) {
            messageBox = new VNAMessageBox(centerWidget(), nullptr);
            // The order of the rejection chain is the order of these connections.
            connect(this, &VNATemplateEngine::signalCloseMessage, messageBox, &QDialog::reject);
            connect(messageBox, &QDialog::rejected, this, &VNATemplateEngine::resetSocketControllerWait);
            connect(messageBox, &QDialog::rejected, this, &VNATemplateEngine::JSCanceled);
            connect(messageBox, &QDialog::rejected, this, &VNATemplateEngine::PowerMetrCanceled);
            connect(this, &VNATemplateEngine::signalCloseMessage, messageBox, &QWidget::hide);
            if (visaThread)
                connect(messageBox, &QDialog::rejected, visaThread, &VNABrannockThread::abort);
            messageBox->setModal(true);
        }
        messageBox->setMessage(strTitle, strMessage, typeMessage);
        messageBox->show();
    });
}

void VNATemplateEngine::ShowMessage(QString strTitle, QString strMessage)
{
    ShowMessage(strTitle, strMessage, QDialogButtonBox::Cancel);
}

bool VNATemplateEngine::getCancelState()
{
    return !messageBox || !messageBox->isVisible();
}

void VNATemplateEngine::SetMessageContent(QString text)
{
    guardPageCall("VNATemplateEngine::SetMessageContent", [&] {
        if (messageBox)
            messageBox->setText(text);
    });
}

bool VNATemplateEngine::sleepJs(int msec, bool quitWaitWhenShowMessageReject)
{
    return guardPageCall("VNATemplateEngine::sleepJs", true, [&] {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // A coarse timer may end a wait early.
        timer.setTimerType(Qt::PreciseTimer);
        if (quitWaitWhenShowMessageReject && messageBox)
            connect(messageBox, &QDialog::rejected, &loop, &QEventLoop::quit);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // A negative time has no timer that could end the wait: it waits as for 0.
        timer.start(qMax(0, msec));
        loop.exec();
        return !timer.isActive();
    });
}

bool VNATemplateEngine::sleepJs(int msec)
{
    return sleepJs(msec, false);
}

QStringList VNATemplateEngine::ShowSelectEditDialog(QString title, QString hint, QStringList listLabel,
                                                    QStringList listDefaultValue)
{
    return guardPageCall("VNATemplateEngine::ShowSelectEditDialog", QStringList(), [&] {
        VNAAttenuatorSelect dialog;
        dialog.setContent(centerWidget(), title, hint, listLabel, listDefaultValue);
        return dialog.exec() == QDialog::Accepted ? dialog.getValues() : QStringList();
    });
}

QStringList VNATemplateEngine::ShowSelectEditDialog(QString title, QString hint, QStringList listLabel)
{
    return ShowSelectEditDialog(title, hint, listLabel, QStringList());
}

QList<int> VNATemplateEngine::showSelectPortDialog(QString title, QString hint, int portCount)
{
    return guardPageCall("VNATemplateEngine::showSelectPortDialog", QList<int>{-1}, [&] {
        VNAPortSelect dialog;
        dialog.setContent(centerWidget(), title, hint, portCount);
        return dialog.exec() == QDialog::Accepted ? dialog.getSelectedPorts() : QList<int>{-1};
    });
}

void VNATemplateEngine::ErrorJS(int line, QString msg, QString url)
{
    guardPageCall("VNATemplateEngine::ErrorJS", [&] {
        const QString text = QStringLiteral("%1 in line %2. url: %3").arg(msg, QString::number(line), url);
        qCritical().nospace() << "JS ERROR: " << text;
        emit signalWarning(text, QtCriticalMsg, true);
    });
}

void VNATemplateEngine::debug(QString text)
{
    qDebug() << text;
}

void VNATemplateEngine::ShowWarningInQt(QString text)
{
    qWarning().nospace() << "VNATemplateEngine::ShowWarningInQt: " << text;
}

void VNATemplateEngine::ShowLogFromJs(QString text)
{
    qInfo().noquote().nospace() << "JS Logger: " << text;
}

void VNATemplateEngine::JSCanceled()
{
    if (VNATemplate* page = activePage())
        page->cancelJS();
}

void VNATemplateEngine::PowerMetrCanceled()
{
    if (VNATemplate* page = activePage())
        page->cancelPowerMeter();
}
