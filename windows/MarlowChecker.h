#pragma once

#include "VNAStyle.h"
#include "VNATemplateMode.h"

#include <QMainWindow>
#include <QMutex>
#include <QPair>
#include <QVector>
#include <QString>
#include <QtGlobal>

class AeroIntercept;
class FirstScreen;
class HelpWindow;
class QAction;
class QCloseEvent;
class QLabel;
class QListWidgetItem;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class Settings;
class TessaraCore;
class Ui_MarlowChecker;
class VNABrannockThread;
class VNATemplateEngine;

// The main window: the frameless window in which the operator works through the test pages of
// one report. The engine places the page views into it; the window keeps the test list in step
// with the engine, switches pages and page modes, runs the report actions of its tool bar and
// shows the debug console (debug mode only; the panes fill in any mode).
//
// It owns the start screen, the instruction window and the About window, and from setCore on
// the engine and the VISA controller that the core created: its destructor stops and deletes
// them. Abstract: the program supplies the About window through createAboutWindow(), and its
// constructor calls initAboutWindow() after this class's constructor has run.
//
// Pages see the window as CORE: its slots are reachable from page scripts.
class MarlowChecker : public QMainWindow
{
    Q_OBJECT

public:
    MarlowChecker(TessaraCore* core, QWidget* parent = nullptr);
    ~MarlowChecker() override;

    void setCore(TessaraCore* core);
    // Creates the About window (createAboutWindow), application-modal and hidden.
    void initAboutWindow();
    // Opens a saved report (an empty path asks for the file).
    void openReport(const QString& path);
    // Starts a new report for the analyzer whose list entry contains `deviceName`.
    void openNewReport(const QString& deviceName);

    FirstScreen* getFirstScreen() const { return firstScreen; }
    HelpWindow* getHelpWindow() const { return helpWindow; }
    QWidget* getAboutWindow() const { return aboutWindow; }

protected:
    // Single-action mode: the application ends 250 ms later. Interactive mode: the window only
    // hides and the start screen comes back.
    void closeEvent(QCloseEvent* event) override;

public slots:
    void FormClose();
    void FormMin();
    void FormMax();
    // Shows the About window centred over the start screen while that is visible, else over
    // this window.
    void ShowCenteredAbout();
    // Asks for the database credentials and hands them to the core's upload.
    void ShowToDbWindow();
    void UpdateViewCss(VNAStyle _style);
    void initStyle(VNAStyle _style);
    void UpdateCss();
    void UpdateFontSize(int _font_size);
    // Shows the active page's instruction in the instruction window.
    void ShowHelp();
    void FirstWindowShow();
    void connectDevices();
    // Shows page `number` (decimal text; other text counts as 0) as page scripts ask.
    void GoTo(QString number);
    // A message for the debug console; `source_js` marks one reported from a page script.
    void on_DebugEntered(QString msg, QtMsgType type = QtWarningMsg, bool source_js = false);
    // Ends the application 250 ms later.
    static void closeApp();
    void displayDbButton(bool visible);
    // Rebuilds the test list from the engine's view list, shows the main table and this window.
    void updateTestsList();
    void on_lwNavigate_itemClicked();
    void on_lwNavigate_currentRowChanged(int row);
    void PrevTest();
    void NextTest();
    void ClearTable();
    // Back to the main table.
    void GoHome();
    void on_radioButtonNoReadMode_clicked();
    void on_radioButtonRead_clicked();
    void on_radioButtonPrint_clicked();
    void on_radioButtonCERT_UNC_clicked();
    void on_radioButtonCERT_clicked();
    void on_radioButtonLabCert_clicked();
    void on_radioButtonFactCertShort_clicked();
    void on_radioButtonInstruction_clicked();
    void on_pushButtonClearDebug_clicked();
    // Receives context-menu requests, so that no menu opens.
    void pusto();
    // Creates the About window into aboutWindow, deleting a previous one.
    virtual void createAboutWindow() = 0;

protected:
    QWidget* aboutWindow = nullptr;
    TessaraCore* core = nullptr;

private:
    void InitInterface();
    void buildTitleBar();
    void buildNavigationBar();
    // Makes `item` current and shows its page; every navigation ends here.
    void switchTest(QListWidgetItem* item);
    // Every page takes `mode` and the print layout `printMode`; the current page is shown again.
    void setPagesMode(VNATemplateMode mode, int printMode);
    // Runs a report action the engine offers as a slot (saving as PDF, printing).
    void runEngineReportAction(const char* slot);
    // Queues one console line for the pane; the lines of one turn of the event loop are
    // written in one insertion per pane (writeConsole).
    void appendLine(QPlainTextEdit* pane, const QString& line);
    // Writes each pane's queued lines at its cursor, leaves the cursor at the end and
    // scrolls every pane to its newest line.
    void writeConsole();

    QMutex consoleMutex;
    bool consoleWriteQueued = false;
    QVector<QPair<QPlainTextEdit*, QString>> consoleQueue; // per pane, in the order first used
    AeroIntercept* intercept = nullptr;
    Ui_MarlowChecker* ui = nullptr;
    FirstScreen* firstScreen = nullptr;
    QLabel* projectNameLabel = nullptr;
    QLabel* configNameLabel = nullptr;
    QToolButton* navigateButton = nullptr;
    QToolButton* previousButton = nullptr;
    QToolButton* nextButton = nullptr;
    QToolButton* reportButton = nullptr;
    QToolButton* savePdfButton = nullptr;
    QToolButton* instructionButton = nullptr;
    QToolButton* clearButton = nullptr;
    QToolButton* printButton = nullptr;
    QToolButton* aboutButton = nullptr;
    QToolButton* databaseButton = nullptr;
    QAction* databaseAction = nullptr;
    HelpWindow* helpWindow = nullptr;
    VNAStyle style;
    Settings* settings = nullptr;
    VNATemplateEngine* engine = nullptr;
    VNABrannockThread* visaBrannock = nullptr;
    QToolBar* titleBar = nullptr;
    QToolBar* navigationBar = nullptr;
};
