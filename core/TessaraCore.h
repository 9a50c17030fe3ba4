#pragma once

#include "ToolsLocale.h"
#include "VNADeviceInfo.h"
#include "VNADeviceInfoList.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <QtGlobal>

#include <functional>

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
//
// The sources are split by role: TessaraCore.cpp (construction, set-up), TessaraCoreDevices.cpp
// (analyzers) and TessaraCoreReports.cpp (report names, new and opened reports).
class TessaraCore : public QObject
{
    Q_OBJECT

public:
    enum ApplicationMode {
        ModeInteractive = 0,  // start screen, device search, reports chosen by the operator
        ModeSingleAction = 1, // one report opened or created from the command line
    };
    Q_ENUM(ApplicationMode)

    // Exit code of a single action whose report was refused: no window is left to close.
    static constexpr int RefusedReportExitCode = 1;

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

    // --- analyzers, report names and new reports ---------------------------------------------

    // Reads the supported models from the program folder's "devices" folder.
    void loadSupportedDevicesInfo();
    // Display names of the supported models of the kinds asked for.
    QStringList getListDevices(bool analyzers, bool withCalibrationModule, bool waveguides, bool withExtender);
    // The software versions the current analyzer's model supports; empty with no analyzer.
    QStringList getSupportedSoftwareList();
    QStringList getListWGDevices();

    // Connects the analyzer of device-list row `row` (the row of the last search's list) and
    // loads its configuration. The result carries the connection status; a failure is not
    // judged here.
    VNADeviceInfo connectToDevice(int row);
    VNADeviceInfo reconnectToCurrentDevice();
    VNADeviceInfo getCurrentDevice() const;
    // Valid as long as the core lives.
    VNADeviceInfo* getCurrentDevicePointer();

    // The file a new report of `device` gets in the reports folder:
    // "<model>_<serial number>_(dd_MM_yyyy).orf", then "..._<n>.orf" while that name exists.
    QFileInfo getUniqueReportFileInfo(const VNADeviceInfo& device);
    // The same for a waveguide record attached to an analyzer (its connectedDevice):
    // "<analyzer model>_<serial number>_<waveguide model>_(dd_MM_yyyy)[_<n>].orf".
    QString getUniqueReportNameForWaveguide(VNADeviceInfo waveguide);
    // Where report names take today's date from (tests set a fixed day); null restores the
    // system clock.
    void setCurrentDateSource(std::function<QDate()> today);

    // Loads the pages of the configured report and hands over to the main window.
    void openScheme();
    void openSchemeForWaveguide(VNADeviceInfo waveguide);
    // Reloads the current analyzer's configuration; nothing while no analyzer is chosen.
    void restartCurrentDeviceConfiguration();
    // Generates and prints the instructions of supported model `position` (a row of
    // getListDevices(true, true, true, true)), then restores the current configuration.
    bool printInstruction(int position);
    void generateGeneralEquipTable();
    // A message through the engine; before there is one, a modal box of its own that deletes
    // itself when closed.
    void showMessage(const QString& title, const QString& text, QDialogButtonBox::StandardButton buttons);
    // Uploads the open report to the report database with "username" and "password" from
    // `credentials`. Empty credentials are refused with a message. The report is saved, then
    // uploaded with the engine's analyzer record: sendReportWithDbApi through the REST client
    // (server from the settings' report database URL), sendReportWithDb through the query
    // service (https on the settings' query host). The outcome is shown to the operator. The
    // user name is kept in the settings; the password is never logged or stored.
    void sendReportWithDbApi(const QVariantMap& credentials);
    void sendReportWithDb(const QVariantMap& credentials);

public slots:
    // Display texts of the first `countOfDevices` connected analyzers.
    QStringList listOfDevices(int countOfDevices);
    void findDevices();
    // Single-action start of a new report for the analyzer whose row contains `nameDevice`.
    // When none is connected the operator is told so, and a single action ends with
    // RefusedReportExitCode.
    void openNewReport(QString nameDevice);
    void newReport();
    void newReportWithWaveguide(VNADeviceInfo deviceInf);
    // Opens a saved report, continuing it only on its own analyzer and in a program not older
    // than the one that wrote it; an empty path asks for the file. In single-action mode a
    // refused report ends the program with RefusedReportExitCode once the operator has read why.
    void openReport(QString reportPath);
    void openReport();
    void showTemplate(int numTemplate);

signals:
    void signalResetStartInterface();
    void signalUpdateAvailableDevices(QStringList devices);
    void signalUpdateWGList(VNADeviceInfoList devices);
    void signalSelectDevice(int row);
    void signalNoDevices();
    // After signalNoDevices: the search found addresses that answer, but not as an analyzer
    // the program supports; one translated line per address.
    void signalUnusableDevices(QStringList lines);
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

protected:
    // Makes the test engine init() sets up; the caller owns it (see above).
    virtual VNATemplateEngine* createTemplateEngine(Settings* settings);

private:
    void registerReportFiles();
    void startVisaController();
    // The device-list rows of the first `count` connected analyzers, each with the analyzer's
    // position in the detected list (rows skip analyzers that cannot be listed).
    QVector<QPair<int, QString>> deviceRows(int count);
    void showDeviceRows(const QVector<QPair<int, QString>>& rows);
    void noDevicesFound();
    // The first "<parts joined by _>[_<n>].orf" in the reports folder that does not exist;
    // an empty path when the name would leave the folder.
    QString uniqueReportPath(const QStringList& parts);
    // A single action whose report was refused ends the program (see openReport).
    void endRefusedSingleAction();
    // No connected analyzer for a new report of `nameDevice`: the message, then as above.
    void refuseNewReport(const QString& nameDevice);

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
    // Position in the detected list of each row of the device list last shown.
    QVector<int> rowPositions;
    std::function<QDate()> currentDate;
    // The address last handed to the VISA controller (-1: none configured)
    int spectrumAnalyzerAddress = -1;
};

// The check of a saved report against the connected analyzer and the program: a code and the
// report's version text ("<version> release" or "<version> beta").
//    0 same serial number and device name, version accepted
//   -3 serial numbers differ; -4 device names differ (serial numbers equal)
//   -5 or -6 the version is refused (versionCompare); -7 no analyzer connected
// The checks run in this order: analyzer present, serial number, device name, version.
QPair<int, QString> compareCurrentDeviceWithOpened(const VNADeviceInfo& current, const QString& fileVersion,
                                                   const VNADeviceInfo& opened);
// 0 when a report of version `reportVersion` (four numbers) may be continued by the program of
// version `appVersion`: a release report by the same or a later program, a beta report only by
// its own version. -5 for a report from a later release or a malformed version; -6 for a beta
// report of another version.
int versionCompare(const QString& reportVersion, const QString& appVersion, bool beta);
