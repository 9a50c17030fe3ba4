#pragma once

#include "VNADeviceInfo.h"
#include "VNAStyle.h"

#include <QByteArray>
#include <QDialogButtonBox>
#include <QFileInfoList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

class AeroIntercept;
class DeviceChangeNotifier;
class QCloseEvent;
class QLabel;
class QPropertyAnimation;
class QToolBar;
class QToolButton;
class Settings;
class TessaraCore;
class Ui_Firstscreen;
class VNATemplateEngine;

// Gives a tool button the icon of the resource images ":/image/<icon>.png" (normal),
// "<icon>_disabled.png" (disabled) and "<icon>_selected.png" (under the mouse), with `text`
// under it.
void setToolButtonIcons(QToolButton* button, const QString& text, const QString& icon);

// The start screen: the window the operator sees first and returns to whenever the main window
// closes. A frameless window of fixed width that only moves. It lists the analyzers found, shows
// the chosen one's data and a large status text ("READY", "NOT READY", "SEARCH", the read-only
// notices), lists the recent reports of that analyzer, shows the file name a new report gets and
// the tester's name, and offers the tool bar that starts, opens and searches.
//
// It drives the core: searching, connecting and starting or opening reports all happen there;
// the screen shows the results the core hands back or announces. Its modal dialogs run through
// DialogRunner::current().
class FirstScreen : public QMainWindow
{
    Q_OBJECT
    // Drives the status text's colour while searching; reads as 0.
    Q_PROPERTY(int bcolor READ GetBColor WRITE SetBColor)

public:
    FirstScreen(TessaraCore* core, QWidget* parent = nullptr);
    ~FirstScreen() override;

    void setCore(TessaraCore* core);
    void InitInterface();
    // Centres the window on the primary screen's available area.
    void moveToCenter();
    // Start disabled, "NOT READY".
    void setDeviceNotReady();
    // Regenerates the page style sheets from the current colour scheme.
    void parseCss();

    // Notices of plugged or removed USB devices; they reach slotDevicesChanged().
    DeviceChangeNotifier* getDeviceChangeNotifier() const { return deviceChangeNotifier; }

signals:
    void CloseWin();
    // A device-list row was connected.
    void currentDeviceChanged();
    void ShowAbout();

public slots:
    // Empty device list, search/refresh/open/start off, device data reset.
    void resetInterface();
    // The read-only notice; no current device.
    void setNoDevices();
    // In place of the read-only notice's socket advice: addresses that answer unusably.
    void setUnusableDevices(QStringList lines);
    void updateAvailableDevices(QStringList devices);
    void showInformationBlock();
    void hideInformationBlock();
    void showFullStatusBlock();
    void showShortStatusBlock();
    void setReady(bool value);
    void setReadyState(bool value);
    void selectDevicesRow(int row);
    void setSearchState();
    // The start button: a chosen recent report, or a new report (with the waveguide question
    // when the settings ask for it).
    void startClicked();
    void NewReport();
    void newReportWithWaveguides();
    // Names of the waveguides whose band lies within minDevFreq..maxDevFreq (Hz, inclusive).
    // The model takes no part in the choice.
    QStringList getSupportedWaveguidesList(QString deviceModel, double minDevFreq, double maxDevFreq);
    void openReport();
    // Receives the main tool bar's context-menu requests, so that no menu opens.
    void pusto();
    // Shows the result of a connection: device data, status, messages, report name, recent
    // reports.
    void detectResult(VNADeviceInfo deviceInfo);
    void VersionClick();
    void ShowDevicesForInstr();
    void showInstruction();
    void ShowSettingsWindow();
    void showRecentReports(bool fDisplay);
    void ShowDebugMenu();
    void UpdateViewCss(VNAStyle _style);
    void UpdateCss();
    void UpdateFontSize(int _font_size);
    void initStyle(VNAStyle _style);
    void updateRecentReportsList(VNADeviceInfo dev_info);
    void setSplitterPosition(int pos);
    // Shown again when the main window closes; reloads the current device.
    void showOnMarlowClosed();
    // Devices were plugged in or removed: a changed list of calibration modules refreshes a
    // current analyzer with a calibration module. True when the notice was handled (the list
    // changed), false while the window is hidden or when nothing changed.
    bool slotDevicesChanged();
    void FormClose();
    void FormMin();
    // Searches all addresses again.
    void slotSearch();
    // Connects the current device again.
    void slotRefrash();
    // A modal message box on this window; the box's result (1 accepted, 0 rejected or closed).
    // With fExitOnCancel a result of 0 ends the application.
    int showMessage(QString title, QString text, QDialogButtonBox::StandardButtons buttons, bool fExitOnCancel);
    int showMessage(QString title, QString text, QDialogButtonBox::StandardButtons buttons);
    void on_tbReportNameEdit_clicked();
    void on_tbHumanNameEdit_clicked();
    void on_listDevs_currentRowChanged(int currentRow);
    void on_splitterRecentReports_splitterMoved(int x, int y);
    void SetBColor(int c);
    int GetBColor();

protected:
    // Closing only shows the closing notice and tells the main window (CloseWin), which ends the
    // application; the window stays until then.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTitleBar();
    void buildMainToolBar();
    // Description, model, serial number and version to `text`, manufacturer from the settings.
    void resetDeviceData(const QString& versionText);
    void setStatus(const QString& styleSheet, const QString& text);
    // The tester's name, or a hint to enter it when there is none.
    void showTesterName(const QString& name);
    // The buttons a connection leaves usable.
    void enableAfterConnection();
    void showNotReadyMessage(const VNADeviceInfo& deviceInfo);
    // The documents folder's report folder, ending with a separator.
    static QString recentReportsFolder();
    QString waveguidesConfigurationPath() const;

    AeroIntercept* intercept = nullptr;
    Ui_Firstscreen* form = nullptr;
    QToolButton* startButton = nullptr;
    QToolButton* openButton = nullptr;
    QToolButton* refreshButton = nullptr;
    QToolButton* aboutButton = nullptr;
    QToolButton* searchButton = nullptr;
    QToolButton* instructionButton = nullptr;
    QToolButton* settingsButton = nullptr;
    QToolButton* debugToolsButton = nullptr;
    QLabel* configLabel = nullptr;
    QLabel* titleLabel = nullptr;
    TessaraCore* core = nullptr;
    Settings* settings = nullptr;
    QPropertyAnimation* colorAnimation = nullptr;
    int currentDeviceRow = -1;
    VNATemplateEngine* engine = nullptr;
    VNAStyle style;
    QFileInfoList recentReports;

    QToolBar* titleBar = nullptr;
    QToolBar* mainToolBar = nullptr;
    DeviceChangeNotifier* deviceChangeNotifier = nullptr;
};
