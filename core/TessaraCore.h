#pragma once

#include "ToolsLocale.h"
#include "VNADeviceInfo.h"
#include "VNADeviceInfoList.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class Brannock;
class QVBoxLayout;
class QWidget;
class Settings;
class VNABrannockThread;
class VNATemplateEngine;

namespace Tools {
class LocalizationCore;
}

// The application core: the one object that creates and holds the settings store, the
// localisation core, the analyzer detection, the VISA controller and the test engine, and
// that carries the program's state between the windows.
//
// The launcher keeps one instance for the whole run and calls init() before anything but
// setProjectName(). The settings store, the localisation core and the detection object are
// children of the core; the engine and the VISA controller have no parent: the main window
// stops the controller and deletes both before the core goes.
class TessaraCore : public QObject
{
    Q_OBJECT

public:
    enum ApplicationMode {
        ModeInteractive = 0,  // start screen, device search, reports chosen by the operator
        ModeSingleAction = 1, // one report opened or created from the command line
    };
    Q_ENUM(ApplicationMode)

    // The VISA search pattern of the spectrum analyzer.
    static const QString SpectrumAnalyzerResourceMask;

    explicit TessaraCore(QObject* parent = nullptr);
    ~TessaraCore() override;

    // Builds the program's objects for the program folder `applicationFolder`; `configNames`
    // are the configuration names the settings store knows.
    void init(const QString& applicationFolder, const QStringList& configNames);

    // The spectrum analyzer's GPIB primary address in the stored text: 0 to 30, or -1 when the
    // text is empty, not a decimal number or outside that range (none configured).
    static int parseGpibAddress(const QString& text);

    void setStartScreen(QWidget* startScreen);
    void setMarlowChecker(QWidget* mainWindow);
    void setTemplatesLayout(QVBoxLayout* layout);

    void setProjectName(const QString& name);
    QString getProjectName() const;

    void setDebug(bool debug);
    bool isDebug() const;
    void setWebDebug(bool webDebug);
    bool isWebDebug() const;
    void setDemo(bool demo);
    bool isDemo() const;
    void setConfigName(const QString& name);
    void setLocale(Tools::Locale locale);
    Tools::Locale getLocale() const;
    // 0 English, 1 Russian
    int getLocalization() const;
    void setApplicationMode(TessaraCore::ApplicationMode mode);
    int getApplicationMode() const;
    void setAppVersion(const QString& version);
    QString getAppVersion() const;
    void setGitVersion(const QString& revision);
    void setFileVersion(const QString& version);
    void setBuildType(const QString& buildType);
    QString getBuildType() const;
    void setIsDatabaseEnabled(bool enabled);
    bool getIsDatabaseEnabled() const;

    Settings* getSettings() const;
    VNATemplateEngine* getTemplateEngine() const;
    Brannock* getBrannock() const;
    VNABrannockThread* getVisaBrannock() const;
    Tools::LocalizationCore* getLocalizationCore() const;

    // Hands a message to the debug panes (signalShowDebug); `source_js` marks a page script's.
    void showDebug(QtMsgType type, const QString& message, bool source_js);

signals:
    void signalResetStartInterface();
    void signalUpdateAvailableDevices(QStringList devices);
    void signalUpdateWGList(VNADeviceInfoList devices);
    void signalSelectDevice(int row);
    void signalNoDevices();
    void signalHideStartscreen();
    void signalUpdateCurrentDevice(VNADeviceInfo device);
    void signalRecentReportsBlockVisibilityChanged(bool visible);
    void signalShowDebug(QString message, QtMsgType type, bool source_js);
    void signalDbEnabled(bool enabled);
    void signalUpdateTestsList();

private slots:
    // The stored GPIB address changed: hand the new one to the VISA controller at once.
    void applySpectrumAnalyzerAddress();
    // Queued after an address change: search the spectrum analyzer again.
    void rescanSpectrumAnalyzer();

private:
    void registerReportFiles();
    void startVisaController();

    VNATemplateEngine* engine = nullptr;
    VNABrannockThread* visaBrannock = nullptr;
    Brannock* brannock = nullptr;
    Tools::LocalizationCore* localizationCore = nullptr;
    Settings* settings = nullptr;
    QWidget* mainWindow = nullptr;
    QWidget* startScreen = nullptr;
    QString projectName;
    int currentIndex = -1;
    VNADeviceInfo currentDevice;
    // The address last handed to the VISA controller (-1: none configured)
    int spectrumAnalyzerAddress = -1;
};
