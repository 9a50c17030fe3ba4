// The application core's construction and set-up: the objects it creates, the VISA
// controller and the settings it mirrors. Analyzers are handled in TessaraCoreDevices.cpp,
// report names, new and opened reports in TessaraCoreReports.cpp.

#include "TessaraCore.h"

#include "Brannock.h"
#include "FileAssociation.h"
#include "LocalizationCore.h"
#include "Settings.h"
#include "TessaraDebugHandler.h"
#include "VNABrannockThread.h"
#include "VNAStyleManager.h"
#include "VNATemplateEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaType>
#include <QTextCodec>
#include <QtDebug>

const QString TessaraCore::SpectrumAnalyzerResourceMask = QStringLiteral("GPIB?::?*::INSTR");

TessaraCore::TessaraCore(QObject* parent)
    : QObject(parent)
{
}

TessaraCore::~TessaraCore()
{
    // Messages logged from now on (a worker thread still finishing) are printed but no
    // longer mirrored to this object.
    TessaraDebugHandler::releaseCore(this);
}

void TessaraCore::init(const QString& applicationFolder, const QStringList& configNames)
{
    localizationCore = new Tools::LocalizationCore(this);
    localizationCore->setLocalizationDirectory(applicationFolder + QStringLiteral("/localization"));

    settings = new Settings(applicationFolder, localizationCore, this);

    // Connected before Settings::init, which announces the stored scheme, font step and scale.
    VNAStyleManager* styleManager = VNAStyleManager::instance();
    connect(settings, &Settings::signalCurrentColorSchemeChanged, styleManager, &VNAStyleManager::setCurrentStyleNum);
    connect(settings, &Settings::signalCurrentFontSizeChanged, styleManager, &VNAStyleManager::signalUpdateCurrentFont);
    connect(settings, &Settings::signalScaleChagned, styleManager, &VNAStyleManager::updateScales);
    settings->init(configNames);
    styleManager->setSettings(settings);

    // The launcher sets the real values after init.
    settings->setAppVesrion(QString());
    settings->setGitRevision(QString());
    settings->setBuildType(QString());
    settings->setFileVesrion(QString());

    // signalShowDebug is queued when a worker thread logs.
    qRegisterMetaType<QtMsgType>("QtMsgType");

    registerReportFiles();

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    startVisaController();

    brannock = new Brannock(this);
    brannock->setSettings(settings);
    brannock->setLocalizationCore(localizationCore);

    engine = createTemplateEngine(settings);
    engine->setBrannock(visaBrannock);
    engine->setLocalizationCore(localizationCore);
    engine->setSocketController(brannock->getSocketController());

    connect(brannock, &Brannock::signalSetDeviceReady, engine, &VNATemplateEngine::slotSetDeviceReady);
    // The address reaches the controller through the stored text, never through the signal's
    // number: an empty or non-numeric setting must not become address 0.
    connect(settings, &Settings::gpibSpectrumAnalyzerIdChanged, this, &TessaraCore::applySpectrumAnalyzerAddress);
    connect(settings, &Settings::recentReportsBlockVisibilityChanged,
            this, &TessaraCore::signalRecentReportsBlockVisibilityChanged);
    // Queued: the search starts once the change has been handled and the new address is set.
    connect(settings, &Settings::gpibSpectrumAnalyzerIdChanged, this, &TessaraCore::rescanSpectrumAnalyzer,
            Qt::QueuedConnection);
}

VNATemplateEngine* TessaraCore::createTemplateEngine(Settings* settings)
{
    return new VNATemplateEngine(nullptr, nullptr, settings, nullptr);
}

void TessaraCore::registerReportFiles()
{
    // Written at every start, so that a moved program or another language takes over.
    FileAssociation::current()->registerReportFiles(QCoreApplication::applicationName(),
                                                    QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                                                    localizationCore->getLocaleString());
}

int TessaraCore::parseGpibAddress(const QString& text)
{
    bool ok = false;
    const int address = text.trimmed().toInt(&ok, 10);
    return ok && address >= 0 && address <= 30 ? address : -1;
}

void TessaraCore::startVisaController()
{
    visaBrannock = new VNABrannockThread(nullptr);
    applySpectrumAnalyzerAddress();
    // Blocks until the resource manager is open or has failed; a failure is logged there.
    if (visaBrannock->init() && spectrumAnalyzerAddress >= 0)
        visaBrannock->connectDevices(SpectrumAnalyzerResourceMask);
}

void TessaraCore::applySpectrumAnalyzerAddress()
{
    const QString text = settings->getGpibSpectrumAnalyzerId();
    spectrumAnalyzerAddress = parseGpibAddress(text);
    if (spectrumAnalyzerAddress < 0 && !text.trimmed().isEmpty())
        qWarning().noquote() << QStringLiteral("TessaraCore::applySpectrumAnalyzerAddress: \"%1\" is not a GPIB "
                                               "address from 0 to 30; no spectrum analyzer is connected").arg(text);
    visaBrannock->setSpectrumAnalyzerId(spectrumAnalyzerAddress);
}

void TessaraCore::rescanSpectrumAnalyzer()
{
    if (visaBrannock->isInited() && spectrumAnalyzerAddress >= 0)
        visaBrannock->connectDevices(SpectrumAnalyzerResourceMask);
}

void TessaraCore::setStartScreen(QWidget* screen)
{
    startScreen = screen;
}

void TessaraCore::setMarlowChecker(QWidget* window)
{
    mainWindow = window;
    engine->setMarlowChecker(window);
}

void TessaraCore::setTemplatesLayout(QVBoxLayout* layout)
{
    engine->setTemplatesLayout(layout);
}

void TessaraCore::setProjectName(const QString& name)
{
    projectName = name;
}

QString TessaraCore::getProjectName() const
{
    return projectName;
}

void TessaraCore::setDebug(bool debug)
{
    settings->setDebug(debug);
}

bool TessaraCore::isDebug() const
{
    return settings->isDebug();
}

void TessaraCore::setWebDebug(bool webDebug)
{
    settings->setWebDebug(webDebug);
}

bool TessaraCore::isWebDebug() const
{
    return settings->isWebDebug();
}

void TessaraCore::setDemo(bool demo)
{
    settings->setDemo(demo);
}

bool TessaraCore::isDemo() const
{
    return settings->isDemo();
}

void TessaraCore::setConfigName(const QString& name)
{
    settings->setConfigName(name);
}

void TessaraCore::setLocale(Tools::Locale locale)
{
    localizationCore->setLocale(locale);
}

Tools::Locale TessaraCore::getLocale() const
{
    return localizationCore->getLocale();
}

int TessaraCore::getLocalization() const
{
    return settings->getLocalization();
}

void TessaraCore::setApplicationMode(TessaraCore::ApplicationMode mode)
{
    settings->setApplicationMode(Settings::VNAModeApp(int(mode)));
}

int TessaraCore::getApplicationMode() const
{
    return settings->getApplicationMode();
}

void TessaraCore::setAppVersion(const QString& version)
{
    settings->setAppVesrion(version);
}

QString TessaraCore::getAppVersion() const
{
    return settings->GetAppVersion();
}

void TessaraCore::setGitVersion(const QString& revision)
{
    settings->setGitRevision(revision);
}

void TessaraCore::setFileVersion(const QString& version)
{
    settings->setFileVesrion(version);
}

void TessaraCore::setBuildType(const QString& buildType)
{
    settings->setBuildType(buildType);
}

QString TessaraCore::getBuildType() const
{
    return settings->getBuildType();
}

void TessaraCore::setIsDatabaseEnabled(bool enabled)
{
    settings->setIsDatabaseEnabled(enabled);
}

bool TessaraCore::getIsDatabaseEnabled() const
{
    return settings->isDatabaseEnabled();
}

Settings* TessaraCore::getSettings() const
{
    return settings;
}

VNATemplateEngine* TessaraCore::getTemplateEngine() const
{
    return engine;
}

Brannock* TessaraCore::getBrannock() const
{
    return brannock;
}

VNABrannockThread* TessaraCore::getVisaBrannock() const
{
    return visaBrannock;
}

Tools::LocalizationCore* TessaraCore::getLocalizationCore() const
{
    return localizationCore;
}

void TessaraCore::showDebug(QtMsgType type, const QString& message, bool source_js)
{
    emit signalShowDebug(message, type, source_js);
}
