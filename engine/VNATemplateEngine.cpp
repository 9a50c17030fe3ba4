// The engine's set-up and the loading of a device's report configuration into the report
// document, with the pages it builds. The other roles of the engine live in
// VNATemplateEngine<Role>.cpp.

#include "VNATemplateEngine.h"

#include "DialogRunner.h"
#include "FileTools.h"
#include "HelpersInterface.h"
#include "LocalizationCore.h"
#include "Localizator.h"
#include "ModalMessageWindow.h"
#include "Settings.h"
#include "VNAMessageBox.h"
#include "VNATemplate.h"
#include "WaveguideConfigBuilder.h"
#include "XmlLoader.h"
#include "XmlSaver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>

namespace {

// The macro only marks the text for translation; tr() looks it up when the message is shown. The
// context must stay the class name, or tr() would not find the translation.
const char* const missingConfigText = QT_TRANSLATE_NOOP("VNATemplateEngine", "Config.orf is corrupted or miss");

} // namespace

VNATemplateEngine::VNATemplateEngine(QVBoxLayout* layout, QObject* mainWindow, Settings* settings, QObject* parent)
    : QObject(parent)
    , templatesLayout(layout)
    , mainWindow(mainWindow)
    , settings(settings)
{
    // Without a window there is no receiver yet; setMarlowChecker() then makes this connection
    // when the first window arrives.
    if (mainWindow)
        connectLogError();
    // The comparison is exact, letter case included, and without settings the flag is false.
    fLocationUnlocked = settings && settings->getConfigName() == QLatin1String("factory_halvern");
}

VNATemplateEngine::~VNATemplateEngine()
{
    // The pages hold pointers to this engine and to its report document, so they are deleted while
    // both still exist.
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
    // qDeleteAll() leaves the dead pointers in the list; clearing it keeps later loops and a
    // second call from touching them.
    templates.clear();
}

void VNATemplateEngine::requestQuit()
{
    // The program ends because a configuration could not be loaded: not a success.
    DialogRunner::current()->exit(ConfigFailedExitCode);
}

void VNATemplateEngine::setMarlowChecker(QWidget* window)
{
    // LogError is connected only when no window was set before. Passing the same window again
    // therefore does not make each message arrive twice.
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
    // The engine owns the localizator made by the core, so the previous one is released before it
    // is replaced; a null core leaves none.
    delete sharedLocalizator;
    sharedLocalizator = core ? core->createLocalizatorFromFile(QStringLiteral("local_js")) : nullptr;
}

void VNATemplateEngine::setSocketController(SocketController* controller)
{
    socketController = controller;
}

void VNATemplateEngine::setFullReportPath(const QString& path)
{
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
    // Keeps the mode the engine already has, so editableLoad below follows that earlier mode.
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

void VNATemplateEngine::LoadConfig(VNADeviceInfo info, VNATemplateEngine::TypeInitTemplateEngine type)
{
    // Must come before checkInitType(): for INSTRUCTION that call sets fOpenReport in deviceInfo,
    // and a later assignment would overwrite it.
    deviceInfo = info;
    tuningSocketController(false);
    checkInitType(type);

    // The two parts are joined as they are, so configFolder has to end with a separator.
    const QString path = deviceInfo.configFolder + deviceInfo.configFileName;
    qDebug().noquote().nospace() << "VNATemplateEngine::LoadConfig: config path: " << path;

    if (!QFileInfo::exists(path)) {
        ModalMessageWindow::information(tr("Information"), tr(missingConfigText));
        qWarning().noquote().nospace() << "VNATemplateEngine::LoadConfig(): File '" << path << "' not found!!!";
        requestQuit();
        // The pages of the previous load stay; nothing may be saved under the new path.
        failLoad(false);
    } else {
        QDomDocument document;
        // There is no else branch because parseConfig() has by then told the operator, asked the
        // program to quit and dropped the old pages.
        if (parseConfig(path, document, true)) {
            // The order of these steps matters: the pages are built from the report document, the
            // joined localisation needs the pages, and finishLoad() checks whether a main table
            // page was found among them.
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
    // Only the waveguide fields are replaced; the rest of deviceInfo, including the data folder
    // the pages get as their context, stays that of the device set before.
    deviceInfo.waveguideDeviceModel = waveguide.getDeviceModel();
    deviceInfo.waveguideDataFolder = waveguide.dataFolder;
    tuningSocketController(false);
    checkInitType(type);

    const QString pathA = waveguide.configFolder + waveguide.configFileName;
    // A waveguide without a connected device gives an empty path here, which the check below
    // handles like a missing file.
    const QString pathB = waveguide.connectedDevice
        ? waveguide.connectedDevice->configFolder + waveguide.connectedDevice->configFileName
        : QString();
    const QString pathC = (settings ? settings->getExecPath() : Helpers::programFolder())
        + QStringLiteral("/../Corvex/data/resource/waveguides_configuration.xml");

    if (pathB.isEmpty() || !QFileInfo::exists(pathA) || !QFileInfo::exists(pathB) || !QFileInfo::exists(pathC)) {
        ModalMessageWindow::information(tr("Information"), tr(missingConfigText));
        qWarning("VNATemplateEngine::LoadConfig(): Some file for waveguides was not found!!!");
        requestQuit();
        failLoad(false);
        return;
    }

    // A malformed file would make the builder work on half a configuration.
    QDomDocument config;
    QDomDocument analyzerConfig;
    QDomDocument waveguides;
    // The test stops at the first file that fails, so the operator sees one message even if
    // several files are malformed. parseConfig() has done the clean-up, and nothing is left to do
    // but return.
    if (!parseConfig(pathA, config, false) || !parseConfig(pathB, analyzerConfig, false)
        || !parseConfig(pathC, waveguides, false))
        return;

    // The builder refuses a waveguide the waveguides file gives no band; A is then as read,
    // not a report of that waveguide.
    if (buildWaveguideConfig(waveguide, config, analyzerConfig, waveguides).isNull()) {
        ModalMessageWindow::information(tr("Information"), tr(missingConfigText));
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::LoadConfig(): The waveguides file gives no band "
                                               "for the waveguide '%1'!").arg(waveguide.getDeviceModel());
        requestQuit();
        failLoad(false);
        return;
    }
    // Copies of a QDomDocument share one tree, so changes the builder makes through its by-value
    // parameter are in this document too. Its return value serves only to detect a refusal.
    configReport.setDocument(config);
    initTemplatesFromConfig();
    localizationCheck();
    finishLoad(pathA);
    qDebug().noquote().nospace() << "VNATemplateEngine::LoadConfig(): this->modeEngine: " << modeEngine;
}

QDomDocument VNATemplateEngine::buildWaveguideConfig(VNADeviceInfo waveguide, QDomDocument config,
                                                     QDomDocument analyzerConfig, QDomDocument waveguides)
{
    return createWaveguideConfig(waveguide, config, analyzerConfig, waveguides);
}

bool VNATemplateEngine::parseConfig(const QString& path, QDomDocument& document, bool namespaceProcessing)
{
    QFile file(path);
    QString message;
    // Line and column stay 0 when the file cannot be opened; the message then holds the file error
    // instead of a parser error.
    int line = 0;
    int column = 0;
    bool parsed = false;
    if (file.open(QIODevice::ReadOnly))
        parsed = Tools::XmlLoader::setContent(document, file, namespaceProcessing, &message, &line, &column);
    else
        message = file.errorString();
    if (parsed)
        return true;

    // All four values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a path containing "%2" would have part of itself replaced.
    Helpers::ShowMsg(mainWindow, tr("Information"),
                     tr("Load '%1' failed!<br>Line: %2, column: %3, msg: '%4'.")
                         .arg(path, QString::number(line), QString::number(column), message),
                     QDialogButtonBox::Ok);
    qWarning().noquote() << QStringLiteral("VNATemplateEngine::LoadConfig(): XML ERROR: Line %1, column %2: %3")
                                .arg(QString::number(line), QString::number(column), message);
    requestQuit();
    // The pages are dropped here, unlike after a missing file, so a failed parse leaves an empty
    // report document.
    failLoad(true);
    return false;
}

void VNATemplateEngine::failLoad(bool dropPages)
{
    // Cleared in both cases. With dropPages the engine goes back to having no pages, spacers or
    // report content; without it, whatever pages exist at the call remain.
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
    // This flag decides, not numMainTemplate: its value 0 can mean the first page as well as no
    // main page.
    if (mainTemplateFound) {
        fConfigLoaded = true;
        return;
    }
    Helpers::ShowMsg(mainWindow, tr("Information"), tr("The configuration '%1' has no main table page.").arg(path),
                     QDialogButtonBox::Ok);
    qWarning().noquote() << QStringLiteral("VNATemplateEngine::LoadConfig(): The configuration '%1' has no main "
                                           "table page.").arg(path);
    // The pages just built stay and the program is not asked to quit, but the configuration does
    // not count as loaded and the report has no path to be saved to.
    failLoad(false);
}

void VNATemplateEngine::initTemplatesFromConfig()
{
    deleteTemplates();
    spacers.clear();
    // Everything found by the previous load is reset first, so a configuration without a main
    // table page cannot inherit the position of an earlier one.
    numActiveTemplate = numMainTemplate = numMainTemplateWithSpacers = 0;
    mainTemplateFound = false;

    QDomElement root = configReport.documentElement();
    const Tools::Localizator titles = localizationCore
        ? localizationCore->getLocalizatorFromFile(QStringLiteral("select_method"))
        : Tools::Localizator();

    // The elements are gathered into a list before the loop, so removing spacers from the root
    // below does not disturb the iteration.
    QList<QDomElement> elements =
        Helpers::firstLevelElements(root, QStringList{QStringLiteral("item"), QStringLiteral("spacer")});
    // An element without the attribute counts as enabled, and "False" or "FALSE" disables it too.
    // Disabled elements stay in the document but get no page and no position. A page number can
    // therefore differ from the item's place in the file, which is why each page is bound to its
    // element.
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [](const QDomElement& element) {
                                      return element.attribute(QStringLiteral("enabled"), QStringLiteral("true"))
                                          .contains(QLatin1String("false"), Qt::CaseInsensitive);
                                  }),
                   elements.end());

    // Turns view positions into page numbers. For item, spacer, item, main table item, the pages
    // get the numbers 0, 1 and 2 and the view positions 0, 2 and 3; numMainTemplate is then 2 and
    // numMainTemplateWithSpacers 3.
    int spacerCount = 0;
    for (int i = 0; i < elements.size(); ++i) {
        QDomElement element = elements.at(i);
        if (element.tagName().toUpper() == QLatin1String("SPACER")) {
            if (element.attribute(QStringLiteral("type")).toUpper() == QLatin1String("TITLE"))
                spacers.append({TemplateViewItem::VIEW_TITLE, i, titles.localize(Helpers::TextInside(element).data())});
            else
                spacers.append({TemplateViewItem::VIEW_SPLITTER, i, QString()});
            ++spacerCount;
            // The title text has been read by now. From here on the spacers list alone knows about
            // this element, since the report document no longer contains it.
            root.removeChild(element);
            continue;
        }

        // The page gets no parent; the templates list owns it and deleteTemplates() frees it.
        auto* page = new VNATemplate(&configReport, this, mainWindow, settings, nullptr);
        templates.append(page);
        // Init() hands the core on when it reads the template, so it has to be set first.
        page->setLocalizationCore(localizationCore);
        page->Init(i - spacerCount, deviceInfo.dataFolder, element);
        page->addToLayout(templatesLayout);
        page->setNumInView(i);
        connect(page, &VNATemplate::signalError, this, &VNATemplateEngine::slotModelError);
        // The type is known only after Init(). If several items are main tables, the last one
        // counts.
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
    // The keys are page numbers, not view positions. Two pages with the tables A and B give "{ 0:
    // A, 1: B }", apart from line breaks and tabs. The own tables are used because the main page
    // may already be reading a joined one.
    for (int i = 0; i < templates.size(); ++i)
        entries.append(QStringLiteral("\n\t%1: ").arg(i) + templates.at(i)->getOwnLocalizationJson());
    return QStringLiteral("{ ") + entries.join(QLatin1Char(',')) + QStringLiteral(" }");
}

void VNATemplateEngine::localizationCheck()
{
    const QString combined = combinedLocalization();
    // Only the main table page reads the joined table; the other pages keep their own.
    if (mainTemplateFound && numMainTemplate < templates.size())
        templates.at(numMainTemplate)->setLocalizationJson(combined);
    // The main table page becomes the active one; without one this is page 0.
    numActiveTemplate = numMainTemplate;
}

QString VNATemplateEngine::getCurrentConfig() const
{
    return settings ? settings->getConfigName() : QString();
}

VNADeviceInfo VNATemplateEngine::GetDeviceInfo() const
{
    return deviceInfo;
}

void VNATemplateEngine::updateDeviceInfo(const VNADeviceInfo& info)
{
    // Pages that already exist are not rebuilt; their computation objects were created with the
    // device information of that time.
    deviceInfo = info;
}

void VNATemplateEngine::resetCurrentDevice()
{
    // This also resets the data folder, so GetPathContext() no longer returns that of the previous
    // device.
    deviceInfo = VNADeviceInfo();
}

QString VNATemplateEngine::GetPathContext() const
{
    return deviceInfo.dataFolder;
}

bool VNATemplateEngine::isDebugMode() const
{
    return settings && settings->isDebug();
}

QString VNATemplateEngine::programFolder() const
{
    return settings ? settings->getExecPath() : Helpers::programFolder();
}

QString VNATemplateEngine::resourceFolder() const
{
    // The path climbs one level from the program folder and is not normalised, so ".." stays in
    // it. It ends with a slash, so a file name can be appended directly.
    return programFolder() + QStringLiteral("/../Corvex/data/resource/");
}
