#pragma once

#include "AnalyzerReply.h"
#include "Helpers.h"
#include "TemplateViewItem.h"
#include "VNAConfig.h"
#include "VNADeviceInfo.h"
#include "VNAEquipDevice.h"
#include "VNATemplateMode.h"
#include "VerificationMethod.h"

#include <QDomDocument>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QVBoxLayout;
class QWidget;
class Settings;
class SocketController;
class VNABrannockThread;
class VNAMessageBox;
class VNATemplate;

namespace Tools {
class LocalizationCore;
class Localizator;
}

// The test engine of the current device, the one engine of the run: it loads the device's
// report configuration into the report document, builds one test page per enabled test, and
// is the ENGINE object of every page.
//
// A load that fails (missing or malformed configuration, no main-table page) builds nothing
// from the failed document, forgets the report path so that nothing is saved over the
// report, and makes LoadTemplate refuse until a load succeeds.
//
// The calls the application core and the windows make (loads, starts, page switches, device
// records, failures, messages) are virtual, so that a test double can watch or answer them.
// The sources are split by role: VNATemplateEngine.cpp (set-up, configuration loading),
// ...Start (starting and opening reports), ...Navigation (page switching, modes),
// ...Analyzer (analyzer input and output), ...Messages (dialogs and messages),
// ...Equipment (equipment lists, serial numbers).
class VNATemplateEngine : public QObject
{
    Q_OBJECT

public:
    // The kind of a configuration load; it sets the engine mode.
    enum TypeInitTemplateEngine {
        CONNECT = 0,          // a device was chosen or reconnected: edit mode
        OPEN_REPORT = 1,      // a report reopened on its own device: mode unchanged
        OPEN_REPORT_READ = 2, // a report opened read-only: read mode
        RESTART = 3,          // the current configuration reloaded: edit mode
        INSTRUCTION = 4,      // loaded to print instructions: instruction mode
    };
    Q_ENUM(TypeInitTemplateEngine)

    // The program ends with this code when a configuration could not be loaded.
    static constexpr int ConfigFailedExitCode = 1;
    // A single action ends with this code when its analyzer link failed, also after a Retry.
    static constexpr int LinkFailedExitCode = 2;
    // Close waits this long at most for the report's last save to end.
    static constexpr int CloseSaveWaitMs = 30000;

    // `mainWindow` and `layout` may be null and given later (setMarlowChecker,
    // setTemplatesLayout). Nothing passed in is owned.
    VNATemplateEngine(QVBoxLayout* layout, QObject* mainWindow, Settings* settings, QObject* parent = nullptr);
    ~VNATemplateEngine() override;

    void setMarlowChecker(QWidget* mainWindow);
    void setTemplatesLayout(QVBoxLayout* layout);
    void setBrannock(VNABrannockThread* visaThread);
    // Also makes the shared page localisation from the table "local_js".
    void setLocalizationCore(Tools::LocalizationCore* localizationCore);
    void setSocketController(SocketController* socketController);
    virtual void setFullReportPath(const QString& path);

    // Sets the engine mode for a load of kind `type` without loading anything.
    void checkInitType(VNATemplateEngine::TypeInitTemplateEngine type);
    // True outside edit mode or without an analyzer link; else whether the link is up.
    bool checkConnectionSuccessed() const;
    virtual void LoadConfig(VNADeviceInfo info, VNATemplateEngine::TypeInitTemplateEngine type);
    virtual void LoadConfigForWaveguideDevice(VNADeviceInfo waveguide, VNATemplateEngine::TypeInitTemplateEngine type);
    // Rebuilds the pages and spacer rows from the report document.
    void initTemplatesFromConfig();
    // Gives the main page the localisation of all pages and makes it the active page.
    void localizationCheck();
    // Keeps, orders and groups the report items for `method`; false (document unchanged) for
    // a method that offers a further choice.
    bool filterAndSortTemplatesInFile(QDomElement& root, const VerificationMethod& method);
    // Names and hints of the print methods the operator may choose (never the instruction print).
    QPair<QStringList, QStringList> findPrintMethodsData(QVector<Helpers::VNAPrintMode> methods);
    // Connects (on) or removes (off) the analyzer link's error path; off also ends a wait
    // for an analyzer answer.
    void tuningSocketController(const bool& on);

    // Lets the operator choose a verification method of main/select_method, level by level,
    // rewrites the element so that a later start offers the choice again (a level marked
    // must_rerun) or goes straight to the chosen method, and filters the items for it. False,
    // with the report unchanged, when the operator cancels or the report offers no method.
    bool methodSelect(QObject* parent, QDomElement& root);
    // Starts the report: method choice, print methods, general data of a new report, every page
    // loaded (the main page last). `parent` is the widget the method dialog is centred on.
    virtual bool LoadTemplate(QObject* parent);
    // Writes the general data of a new report (or of any report loaded for instructions).
    void GenerateDataFromReport();
    // The navigation rows: pages and spacers in navigation order.
    QVector<TemplateViewItem> getViewTemplates() const;
    QStringList GetShotNamesTemplates() const;
    // Fills the equipment pages' items from the equipment lists and reads the general and
    // factory rows; always true.
    bool LoadDevice();
    // The periodic equipment list of the current device and configuration.
    QString getEquipmentPath() const;
    QList<VNAEquipDevice> getEquipsInfo() const { return equipsInfo; }
    // The equipment keys of the first equipment page.
    QStringList GetEquipFromTemplates();
    QVector<Helpers::VNAPrintMode> getPrintMethods() const { return printMethods; }
    bool isExcelMode() const { return fExcelMode; }
    bool isTemplateLoaded() const { return fLoadTemplate; }
    // The instruction pages of every page in a print preview, after a load in instruction
    // mode: the last instruction print method of the configuration decides the pages. False
    // when the configuration has none (or it has no name).
    virtual bool GetInstructionsForAllTemplates();
    QString getCurrentConfig() const;
    // Makes page `number` the visible one: the old page's exit function (edit mode), the new
    // page shown (reloaded after a mode change, started in edit mode), the report saved. A call
    // made while a switch runs, or with no such page, does nothing.
    virtual void ShowTemplate(int number);
    // Engine and pages take `mode` and the print method; pages show it when next shown.
    void SetMode(VNATemplateMode mode, Helpers::VNAPrintMode printMethod);
    // Ends the report: the active page's exit function, the save, pages no longer loaded;
    // outside edit mode the device record is emptied.
    void Close();
    // The active page's "ClearTable();", then the save.
    void ClearTable();
    // Page mode: 0 edit, 1 read, 2 print, 3 instruction
    virtual int getModeEngine() const;
    VNADeviceInfo GetDeviceInfo() const;
    virtual void updateDeviceInfo(const VNADeviceInfo& info);
    virtual void resetCurrentDevice();
    void SaveToFile();
    // The report document, owned by the engine.
    VNAConfig* getConfigReport();

    // Whether the last configuration load succeeded (pages built, a main-table page among them).
    bool isConfigLoaded() const { return fConfigLoaded; }
    QList<VNATemplate*> getTemplates() const { return templates; }
    QVector<TemplateViewItem> getSpacers() const { return spacers; }
    Tools::Localizator* getSharedLocalizator() const { return sharedLocalizator; }
    int GetNumActiveTemplate() const { return numActiveTemplate; }
    int getNumMainTemplate() const { return numMainTemplate; }
    int GetNumMainTemplateWithSpacers() const { return numMainTemplateWithSpacers; }
    // Navigation positions (counting spacers); -1 where there is no such page.
    int GetNumBeforeActiveTemplateInView() const;
    int GetNumAfterActiveTemplateInView() const;
    int GetNumInViewForTemplate(int n) const;
    int GetNumMainTemplateInView() const;
    // Of the active page: its template kind (-1 without pages), its instruction fragment and
    // the prelude of its live document ("" without pages).
    int getActiveTempalteType() const;
    QString getActiveTempalteInstruction();
    QString GetStartScripts();
    QString GetPathContext() const;
    bool isDebugMode() const;
    VNABrannockThread* GetBrannock() const { return visaThread; }

    QObject* getMarlowChecker() const { return mainWindow; }
    QVBoxLayout* getTemplatesLayout() const { return templatesLayout; }
    VNABrannockThread* getBrannock() const { return visaThread; }
    Tools::LocalizationCore* getLocalizationCore() const { return localizationCore; }
    SocketController* getSocketController() const { return socketController; }
    Settings* getSettings() const { return settings; }

public slots:
    // Edit mode when the analyzer is ready, read mode otherwise.
    virtual void slotSetDeviceReady(bool ready);
    // The validated configuration block of page `id` (-1: the active page) for page scripts.
    virtual QVariant GetConfig(int id = -1);
    int getCountTemplate() const;
    int GetCountTemplateWithSpacers() const;
    // The number of ports the current analyzer's description gives (0 when unknown): pages
    // check the ports of their configuration against it before they name one in a command.
    int getPortCount() const;
    // The analyzer link failed.
    virtual void slotShowError(const char* msg);
    // The link's own report of a lost connection: handled as failLink(msg).
    void slotLinkLost(const char* msg);
    // A page's computation reported an error: the "Internal Error" message, until closed.
    virtual void slotModelError(QString error);

    // The operator message window: shown without waiting, with the buttons of the mask
    // (QDialogButtonBox standard buttons; CANCEL when not given, none for 0). A further call
    // replaces title, text and buttons in place. Rejecting it (NO, CANCEL, the close button,
    // signalCloseMessage) ends a wait for the analyzer, sets the active page's qt_JSCanceled,
    // cancels its power-sensor request and aborts the spectrum analyzer's request.
    virtual void ShowMessage(QString strTitle, QString strMessage, int typeMessage);
    void ShowMessage(QString strTitle, QString strMessage);
    // True while the message window is not on screen (also before the first message).
    bool getCancelState();
    // Replaces the message window's text; title, buttons and visibility stay.
    void SetMessageContent(QString text);
    // Waits msec ms (a negative time as 0) with events running; false when a rejection of the
    // message window ended the wait (only with quitWaitWhenShowMessageReject).
    bool sleepJs(int msec, bool quitWaitWhenShowMessageReject);
    bool sleepJs(int msec);
    // One field of up to three digits per label, filled with the defaults when there is one per
    // label; the texts in label order, [] when cancelled.
    QStringList ShowSelectEditDialog(QString title, QString hint, QStringList listLabel, QStringList listDefaultValue);
    QStringList ShowSelectEditDialog(QString title, QString hint, QStringList listLabel);
    // The 0-based indices of the chosen ports; [-1] when cancelled or none is chosen.
    QList<int> showSelectPortDialog(QString title, QString hint, int portCount);
    // A script error: logged critically and signalled to the main window.
    void ErrorJS(int line, QString msg, QString url);
    void debug(QString text);
    void ShowWarningInQt(QString text);
    void ShowLogFromJs(QString text);

    // Equipment pages: writes the active page's list back to its file.
    void SaveDevices(QVariantList params);
    // {"vna": serial number} and, for a composite device, "complex": {"serial_numbers":
    // {port: serial number}, "is_serial_numbers_editable": bool}.
    QVariantMap getSerialNumbers();
    // Sets the component serial numbers in order; missing entries give "", extra ones are ignored.
    void setComplexSerialNumbers(QStringList sn_list);

    // The analyzer link of the pages. Commands go out as the page writes them (pages end them
    // with "\n"). Without a link nothing is sent and a warning is logged.
    void send(QString cmd);
    // Sends, then waits msec (2000) ms while events are processed: a settling time.
    void sendWithTimeout(QString cmd, int msec);
    void sendWithTimeout(QString cmd);
    // The answer, trimmed; "" when none came. A time-out, or a link known to be down, stops
    // the page's measurement at once (READ mode, message window closed) and is handled once,
    // after the page's call has returned, as slotShowError("sendAndRead socket error").
    QString sendAndRead(QString cmd, int msec);
    QString sendAndRead(QString cmd);
    // The answer to `cmd` when it is a list of `count` finite numbers (the points of the sweep,
    // twice that for complex values); "" otherwise: the page's measurement is stopped (its
    // message window closes, qt_JSCanceled is set) and the operator is told what failed.
    QString sendAndReadNumbers(QString cmd, int count);
    // The same for an answer that must be a switch state ("1" or "0"; ON and OFF are given as
    // "1" and "0"), and for one that must be a line of printable text.
    QString sendAndReadFlag(QString cmd);
    QString sendAndReadText(QString cmd);
    // Loads a state file of the data folder's resource/states (a plain file name).
    void loadState(QString state);
    // Loads a calibration-kit file of resource/cal_kits into kit slot calKitNumber (0-63) and
    // selects that kit.
    void loadCalKit(ushort calKitNumber, QString calKit);
    // Ends a wait for an analyzer answer.
    void resetSocketControllerWait();
    bool CheckBrannockStatus();
    bool CheckSpectrumAnalyzerStatus();
    // "description", "verification_name" or "device" (tested in this order, any letter case)
    // of the device record; "" for other keys.
    QString GetDeviceInfoStr(QString key);
    // The device as reports name it: "M & C" for a composite device, " & W" with a waveguide.
    QVariant getDisplayedModel();

    // The report actions of the main window: the current step is closed and the report saved,
    // then the operator chooses a print method (or, for printing, the Excel export) and date
    // of issue; printing goes through the print preview, PDF output asks for a file.
    void slotReportPrint();
    void slotReportSaveToPDF();
    // The print method chosen last for printing or PDF output is a factory certificate.
    bool isFactoryCertificatePrint() const;

    // Report-wide services of the pages (VNATemplateEnginePageUtilities.cpp).
    // The summary script (template_main.js) of page `NumTeplate`; for an index out of range
    // the operator is told and the answer is "", which the main table reads as no summary.
    QString GetStrMainJSTemplate(int NumTeplate);
    // Every page runs "SlotUpdate();" in order, then the report is saved when the active page
    // is in edit mode. Pending events run first, so a page's own SlotUpdate may run inside
    // the call that asked for it.
    void RecalcTests();
    // Every page runs "UpdateCalibrationData();"; nothing is saved.
    void UpdateCalibrationData();
    // The operator's entries of a certificate page, kept between reports in the data folder's
    // "resource/certificate data/<template name>.xml" (installed with the program, never
    // created here). A key that is not an XML name is refused.
    bool saveCertificateData(QString key, QVariant value);
    QVariant getCertificateData(QString key);
    // The texts (UTF-8) of the signature and stamp files chosen in the settings; "" when none
    // is set or the file cannot be read. Pages show them through the page library's
    // svgImage(), never inline, so that a script inside a file does not run.
    QString getAuthorizedBySignatureSvg();
    QString getCalibratedBySignatureSvg();
    QString getApprovedBySignatureSvg();
    QString getLocationStampSvg();
    // Whether the location data may be edited (configuration "factory_halvern").
    bool isLocationUnlocked() const;
    // The polylines of `coord` ({key: {numInQueue, color, neededWidth, data: [{x, y, type}]}})
    // drawn on a 645 x 255 canvas whose background is transparent, as base64 PNG text.
    QVariant getBitMap(QVariant coord);

signals:
    // Closes (rejects) the operator message window.
    void signalCloseMessage();
    void signalWarning(QString msg, QtMsgType msg_type = QtWarningMsg, bool source_js = true);
    void LogError(QString error);

private slots:
    // The rejection chain of the message window, on the active page.
    void JSCanceled();
    void PowerMetrCanceled();

protected:
    // Asks the application to end with ConfigFailedExitCode (queued), after a configuration
    // that cannot be loaded.
    virtual void requestQuit();
    // Prints (preview) or saves as PDF the pages `method` names, with the date-of-issue choice.
    virtual void runPrintJob(const Helpers::VNAPrintMode& method, bool dateOfIssue, bool preview);
    // Exports the report's tables to a workbook.
    virtual void exportReportToExcel();
    // Completes the waveguide configuration `config` in place from the analyzer's configuration
    // and the waveguide table (createWaveguideConfig); a null document when it cannot.
    virtual QDomDocument buildWaveguideConfig(VNADeviceInfo waveguide, QDomDocument config,
                                              QDomDocument analyzerConfig, QDomDocument waveguides);

private:
    // The main window when it is a widget: dialogs are centred on it.
    QWidget* centerWidget() const;
    // The report actions: `print` through the preview (with the Excel choice), else as PDF.
    void outputReport(bool print);
    void connectLogError();
    void deleteTemplates();
    // A failed load: the pages of `dropPages` go, the report path is forgotten, the
    // document stays empty when `clearDocument`.
    void failLoad(bool dropPages);
    // Reads `path` into `document`; on a malformed file shows the parse error, asks to quit
    // and returns false.
    bool parseConfig(const QString& path, QDomDocument& document, bool namespaceProcessing);
    // The pages are built: a configuration without a main-table page fails the load.
    void finishLoad(const QString& path);
    void setDeviceReady(bool ready);
    void switchTemplate(int number);
    // The localisation of all pages in one object, as the main page gets it.
    QString combinedLocalization() const;
    // Whether the link exists; logs a warning naming `operation` when not.
    bool hasSocketController(const char* operation) const;
    // Whether a page's query may go out: a link exists, no failure of it is being handled and
    // a link known to be down is handled as failed.
    bool canQuery(const char* operation, const QString& cmd);
    // What the page gets of an answer; a failed or unreadable one stops the page's measurement.
    QString takeAnswer(const char* operation, const QString& cmd, const AnalyzerReply::Answer& answer,
                       quint64 linkFailuresShownBefore);
    // The page's measurement stops: its message window closes and qt_JSCanceled is set.
    void stopMeasurement();
    // The analyzer did not answer in time or the link is lost: READ mode at once, then (after
    // the page's call) the failure handling of slotShowError("sendAndRead socket error").
    void failLink(const char* msg = "sendAndRead socket error");
    // Retry after a lost link: reconnects and asks the analyzer who it is; false, with the
    // operator's text, when it cannot be reached or another instrument answers.
    bool reconnectSameAnalyzer(QString* refusal);
    // An answer that cannot be used: logged, the measurement stopped, the operator told.
    void refuseAnswer(const char* operation, const QString& cmd, const QString& problem);
    // A plain file name of the data folder (no path, no second command); logs when not.
    static bool isPlainFileName(const QString& name, const char* operation);
    // The page at numActiveTemplate; null when there is none.
    VNATemplate* activePage() const;
    // Engine and pages take `mode`.
    void setModeOfAll(int mode);
    QString programFolder() const;
    // The certificate data file of the active page; "" (with a warning) when there is no page
    // or its template name leads out of the certificate data folder.
    QString certificateDataPath(const char* operation) const;
    // The data folder's resource folder, ending with "/".
    QString resourceFolder() const;
    // Whether an equipment list path lies inside the program's devices folder.
    bool isInsideDevicesFolder(const QString& path) const;
    void loadPeriodicEquipment(QDomElement item);

    int modeEngine = READ;
    int numActiveTemplate = 0;
    int numMainTemplate = 0;
    int numMainTemplateWithSpacers = 0;
    bool fLoadTemplate = false;
    bool fShowTemplate = false;
    QVBoxLayout* templatesLayout = nullptr;
    QObject* mainWindow = nullptr;
    VNABrannockThread* visaThread = nullptr;
    SocketController* socketController = nullptr;
    QList<VNATemplate*> templates;
    VNADeviceInfo deviceInfo;
    bool fExcelMode = false;
    QVector<Helpers::VNAPrintMode> printMethods;
    VNAConfig configReport;
    QList<VNAEquipDevice> equipsInfo;
    QList<VNAEquipDevice> equipsInfoFactory;
    QVector<TemplateViewItem> spacers;
    Settings* settings = nullptr;
    Tools::LocalizationCore* localizationCore = nullptr;
    Tools::Localizator* sharedLocalizator = nullptr;
    bool fFactoryCertificatePrint = false;
    bool fLocationUnlocked = false;

    bool fConfigLoaded = false;
    // The current load may be edited: the analyzer's readiness (or a reconnection) brings
    // edit mode back only for such a load.
    bool editableLoad = true;
    bool socketErrorQueued = false;
    quint64 linkFailuresShown = 0; // link failures slotShowError has handled
    VNAMessageBox* messageBox = nullptr;
    bool mainTemplateFound = false;
};
