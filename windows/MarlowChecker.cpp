/*
 * Drives the main window from the engine's view list: each list row stands for one entry of it, so
 * a row number indexes both. Changing the current row, by hand, by button or from a page script,
 * leads to switchTest, which has the core show the page and then sets the buttons from the
 * engine's new state. Construction follows a fixed order: the form, the core with its engine, the
 * start screen, the tool bars, and last their style. Debug messages take a separate path: they are
 * queued under a mutex and written to the panes in batches from the event loop.
 */
#include "MarlowChecker.h"

#include "AeroIntercept.h"
#include "DialogRunner.h"
#include "FirstScreen.h"
#include "Helpers.h"
#include "HelpWindow.h"
#include "ScreenLayout.h"
#include "Settings.h"
#include "TemplateViewItem.h"
#include "TessaraCore.h"
#include "TitleBarButton.h"
#include "VNABrannockThread.h"
#include "VNAPasswordBox.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"
#include "VNATemplateEngine.h"
#include "ui_MarlowChecker.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QtDebug>

namespace {

// The application ends this long after the last window closed.
constexpr int kQuitDelayMs = 250;

// Page kinds on which the clear-table action is never offered.
constexpr int kKindMainTable = 0;
constexpr int kKindEquipment = 3;
constexpr int kKindUncertainties = 6;

// The instruction window's page: the style sheet of the data folder (reached from the page
// context), the page constants, and the instruction under a centred heading.
const char* const kHelpPage =
    "<link rel=\"stylesheet\" text=\"text/css\" href=\"../../../Corvex/data/css/styleHelp_T.css\">"
    "                                            %1"
    "                                            <div help=\"true\" style=\"display:block;height:90%;min-width:850px\">"
    "                                                <h2 class=\"tess_head_point\" style=\"text-align:center;\">%2</h2>"
    "                                                %3"
    "                                            </div>";


} // namespace

// The About window is not created here, because createAboutWindow() is pure virtual and the
// derived part of the object does not exist yet while this constructor runs.
MarlowChecker::MarlowChecker(TessaraCore* tessaraCore, QWidget* parent)
    : QMainWindow(parent)
{
    ui = new Ui_MarlowChecker;
    settings = tessaraCore->getSettings();
    ui->setupUi(this);

    // Without a system frame there are no system window buttons either; buildTitleBar supplies
    // them.
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    ui->centralWidget->setMouseTracking(true);

    // Must follow setupUi, since it hands a layout of the form to the core, and must precede
    // InitInterface, which uses the engine fetched here.
    setCore(tessaraCore);

    firstScreen = new FirstScreen(core);
    firstScreen->setWindowModality(Qt::WindowModal);
    connect(firstScreen, &FirstScreen::CloseWin, this, &MarlowChecker::closeApp);
    connect(firstScreen, &FirstScreen::ShowAbout, this, &MarlowChecker::ShowCenteredAbout);

    VNAStyleManager* styleManager = VNAStyleManager::instance();
    // These connections are matched as text at run time. If a slot is renamed or a parameter type
    // changes, the code still compiles, but the connection fails with only a warning in the log.
    connect(styleManager, SIGNAL(signalUpdateCurrentFont(int)), this, SLOT(UpdateFontSize(int)));
    connect(styleManager, SIGNAL(signalUpdateStyle(VNAStyle)), this, SLOT(UpdateViewCss(VNAStyle)));

    InitInterface();

    connect(ui->lwNavigate, &QListWidget::customContextMenuRequested, this, &MarlowChecker::pusto);
}

// The controller is told to stop through remove() before it is deleted, and it goes before the
// engine. The interceptor is a child of this window, but deleting it here is sound because a
// deleted QObject leaves its parent's child list. Deleting `ui` frees only the structure of
// pointers; the widgets in it go later with the window that is their parent.
MarlowChecker::~MarlowChecker()
{
    if (visaBrannock) {
        visaBrannock->remove();
        delete visaBrannock;
        visaBrannock = nullptr;
    }
    delete engine;
    engine = nullptr;
    delete firstScreen;
    firstScreen = nullptr;
    delete helpWindow;
    helpWindow = nullptr;
    delete ui;
    delete intercept;
    delete aboutWindow;
}

void MarlowChecker::setCore(TessaraCore* tessaraCore)
{
    core = tessaraCore;
    core->setMarlowChecker(this);
    connect(core, &TessaraCore::signalDbEnabled, this, &MarlowChecker::displayDbButton);
    connect(core, &TessaraCore::signalUpdateTestsList, this, &MarlowChecker::updateTestsList);
    core->setTemplatesLayout(ui->verticalLayoutForVebView);
    // Both pointers are kept for the life of the window, and its destructor deletes them, so the
    // core must not delete them as well.
    visaBrannock = core->getVisaBrannock();
    engine = core->getTemplateEngine();
}

// The override of createAboutWindow() must set aboutWindow, because the pointer is used straight
// after the call without a check.
void MarlowChecker::initAboutWindow()
{
    createAboutWindow();
    aboutWindow->setWindowModality(Qt::ApplicationModal);
    aboutWindow->hide();
}

// The steps depend on each other: the interceptor is needed by the title bar, and UpdateCss at the
// end touches the labels and buttons that the two bar builders create. A new widget that UpdateCss
// styles has to be created before that call.
void MarlowChecker::InitInterface()
{
    // The debug controls are hidden, not removed, so the console code can write to its panes
    // without asking for the mode. The casts give the braced list a single element type, which the
    // loop needs in order to deduce it.
    if (!core->isDebug()) {
        for (QWidget* widget : {static_cast<QWidget*>(ui->radioButtonNoReadMode), static_cast<QWidget*>(ui->radioButtonRead),
                                static_cast<QWidget*>(ui->radioButtonPrint), static_cast<QWidget*>(ui->radioButtonCERT),
                                static_cast<QWidget*>(ui->radioButtonCERT_UNC),
                                static_cast<QWidget*>(ui->radioButtonLabCert),
                                static_cast<QWidget*>(ui->radioButtonFactCertShort),
                                static_cast<QWidget*>(ui->radioButtonInstruction),
                                static_cast<QWidget*>(ui->tabWidgetDebugInfo),
                                static_cast<QWidget*>(ui->pushButtonClearDebug),
                                static_cast<QWidget*>(ui->checkBoxEnableWebInspErrors)})
            widget->hide();
    }

    connect(ui->pushButtonClearDebug, &QPushButton::clicked, this, &MarlowChecker::on_pushButtonClearDebug_clicked);
    // A connection by member pointer ignores the slot's default arguments, so the core's signal
    // has to carry all three values itself.
    connect(core, &TessaraCore::signalShowDebug, this, &MarlowChecker::on_DebugEntered);
    connect(engine, SIGNAL(signalWarning(QString, QtMsgType, bool)), this, SLOT(on_DebugEntered(QString, QtMsgType, bool)));

    intercept = new AeroIntercept(this);
    ui->centralWidget->setStyleSheet(CSS_DARK_BACKGROUND);

    // Created without a parent, so it is an independent top-level window: it does not hide or die
    // with this one. That is why closeEvent hides it and the destructor deletes it.
    helpWindow = new HelpWindow();
    helpWindow->setWindowTitle(tr("Instruction"));
    helpWindow->setDeveloperExtras(settings->isWebDebug());

    const QRect frame = frameGeometry();
    const QRect area = ScreenLayout::availableGeometry(ScreenLayout::primary());
    // Centres the window by its edges; only the frame's size matters, not where it is now. For an
    // area from 0 to 1919 and a frame from 0 to 1199 the left edge becomes 959 - 599 = 360, which
    // leaves 360 pixels on both sides.
    move((area.left() + area.right()) / 2 - (frame.right() - frame.left()) / 2,
         (area.top() + area.bottom()) / 2 - (frame.bottom() - frame.top()) / 2);

    ui->tabWidgetDebugInfo->setStyleSheet(CSS_MAIN_DEBUG_TABS);
    ui->pushButtonClearDebug->setStyleSheet(CSS_MAIN_DEBUG_CLEAR_BUTTON);
    ui->checkBoxEnableWebInspErrors->setStyleSheet(CSS_MAIN_DEBUG_CHECK_BOX);
    QPalette boxPalette = ui->checkBoxEnableWebInspErrors->palette();
    boxPalette.setColor(QPalette::WindowText, Qt::white);
    ui->checkBoxEnableWebInspErrors->setPalette(boxPalette);

    buildTitleBar();

    installEventFilter(intercept);
    setMouseTracking(true);
    ui->centralWidget->setMouseTracking(true);

    buildNavigationBar();

    // An accepted close must not delete the window: closeEvent accepts in single-action mode, and
    // the object is still in use until the application ends.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Runs after both tool bars are built, so that they are among the children passed on.
    intercept->installIntercept(children());

    style.assign(VNAStyleManager::instance()->getCurrentStyle());
    UpdateCss();
}

// Needs `intercept` to exist, since the filler installs it as its event filter. The filler label
// takes all the spare width, which keeps the names at the left and pushes the three buttons to the
// right edge.
void MarlowChecker::buildTitleBar()
{
    titleBar = new QToolBar(tr("Control"), this);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setMovable(false);
    titleBar->setIconSize(QSize(22, 22));
    titleBar->setStyleSheet(CSS_MAIN_TITLE_BAR);

    auto* filler = new QLabel(titleBar);
    filler->setMouseTracking(true);
    filler->installEventFilter(intercept);
    filler->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto* fillerLayout = new QHBoxLayout(filler);
    fillerLayout->setAlignment(Qt::AlignLeft);
    projectNameLabel = new QLabel(core->getProjectName(), filler);
    projectNameLabel->setObjectName(QStringLiteral("projectNameLabel"));
    configNameLabel = new QLabel(QStringLiteral("[%1]").arg(settings->getConfigName()), filler);
    configNameLabel->setObjectName(QStringLiteral("configNameLabel"));
    fillerLayout->addWidget(projectNameLabel);
    fillerLayout->addWidget(configNameLabel);
    titleBar->addWidget(filler);

    const auto addButton = [this](const char* name, const QString& icon, const QString& toolTip,
                                  void (MarlowChecker::*slot)()) {
        connect(addTitleBarButton(titleBar, name, icon, toolTip, CSS_TITLE_BAR_BUTTON),
                &QToolButton::clicked, this, slot);
    };
    addButton("minimizeButton", QStringLiteral("minimize"), tr("minimize"), &MarlowChecker::FormMin);
    addButton("maximizeButton", QStringLiteral("maximize"), tr("maximize"), &MarlowChecker::FormMax);
    addButton("closeButton", QStringLiteral("close"), tr("close"), &MarlowChecker::FormClose);

    ui->frame->setStyleSheet(CSS_MAIN_FRAME);
    addToolBar(Qt::TopToolBarArea, titleBar);
    // The break puts the navigation bar on a row of its own below the title bar. It has to stand
    // between the two addToolBar calls.
    addToolBarBreak(Qt::TopToolBarArea);
}

void MarlowChecker::buildNavigationBar()
{
    navigationBar = new QToolBar(tr("Navigation"), this);
    navigationBar->setObjectName(QStringLiteral("navigationBar"));
    navigationBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(navigationBar, &QToolBar::customContextMenuRequested, this, &MarlowChecker::pusto);

    // Returns the button together with the action that the tool bar wraps around it. Most callers
    // keep only the button; the database button needs the action too, because a widget in a tool
    // bar is shown and hidden through its action.
    const auto addButton = [this](const char* name, const QString& text, const QString& icon) {
        auto* button = new QToolButton(navigationBar);
        button->setObjectName(QLatin1String(name));
        setToolButtonIcons(button, text, icon);
        return std::make_pair(button, navigationBar->addWidget(button));
    };
    navigateButton = addButton("navigateButton", tr("navigate"), QStringLiteral("navigate")).first;
    previousButton = addButton("previousButton", tr("previous test"), QStringLiteral("previous")).first;
    nextButton = addButton("nextButton", tr("&next test"), QStringLiteral("next")).first;
    reportButton = addButton("reportButton", tr("&report"), QStringLiteral("report")).first;
    savePdfButton = addButton("savePdfButton", tr("&save as PDF"), QStringLiteral("save_pdf")).first;
    printButton = addButton("printButton", tr("&print table"), QStringLiteral("print")).first;
    clearButton = addButton("clearButton", tr("&clear table"), QStringLiteral("clear")).first;
    instructionButton = addButton("instructionButton", tr("&instruction"), QStringLiteral("info")).first;
    const auto database = addButton("databaseButton", tr("&database"), QStringLiteral("send_to_db"));
    databaseButton = database.first;
    databaseAction = database.second;
    aboutButton = addButton("aboutButton", tr("&about"), QStringLiteral("P")).first;

    navigateButton->setCheckable(true);
    navigateButton->setChecked(false);
    // The clicked signal carries the checked state, so the button and the list panel change
    // together. For the two to agree from the start, the button begins unchecked and the panel is
    // hidden below.
    connect(navigateButton, &QToolButton::clicked, ui->gbNavigate, &QWidget::setVisible);
    connect(previousButton, &QToolButton::clicked, this, &MarlowChecker::PrevTest);
    connect(nextButton, &QToolButton::clicked, this, &MarlowChecker::NextTest);
    connect(reportButton, &QToolButton::clicked, this, &MarlowChecker::GoHome);
    connect(savePdfButton, &QToolButton::clicked, this, [this] { runEngineReportAction("slotReportSaveToPDF"); });
    connect(printButton, &QToolButton::clicked, this, [this] { runEngineReportAction("slotReportPrint"); });
    connect(clearButton, &QToolButton::clicked, this, &MarlowChecker::ClearTable);
    connect(instructionButton, &QToolButton::clicked, this, &MarlowChecker::ShowHelp);
    databaseButton->setEnabled(true);
    connect(databaseButton, &QToolButton::clicked, this, &MarlowChecker::ShowToDbWindow);
    connect(aboutButton, &QToolButton::clicked, this, &MarlowChecker::ShowCenteredAbout);

    ui->gbNavigate->hide();

    if (core->getLocalization() != 1) {
        auto* logo = new QLabel(navigationBar);
        logo->setObjectName(QStringLiteral("logoLabel"));
        logo->setPixmap(QPixmap(QStringLiteral(":/image/n_logo.png")));
        logo->setStyleSheet(CSS_TOOL_BAR_LOGO);
        // The expanding label fills the rest of the row, so its right alignment puts the picture
        // at the far end of the bar.
        logo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        logo->setAlignment(Qt::AlignRight);
        navigationBar->addWidget(logo);
    }
    navigationBar->setIconSize(QSize(48, 48));
    navigationBar->setMovable(false);
    navigationBar->setStyleSheet(CSS_MAIN_NAVIGATION_BAR);
    addToolBar(Qt::TopToolBarArea, navigationBar);
}

// --- window ------------------------------------------------------------------------------------

void MarlowChecker::FirstWindowShow()
{
    firstScreen->show();
}

void MarlowChecker::connectDevices()
{
    core->findDevices();
}

void MarlowChecker::openReport(const QString& path)
{
    core->openReport(path);
}

void MarlowChecker::openNewReport(const QString& deviceName)
{
    core->openNewReport(deviceName);
}

void MarlowChecker::FormClose()
{
    close();
}

void MarlowChecker::FormMin()
{
    showMinimized();
}

void MarlowChecker::FormMax()
{
    // The interceptor changes the window size; this class keeps no maximised state of its own.
    intercept->DblClck();
}

// Does nothing until initAboutWindow has run. The centre is computed from edges: for a reference
// from 100 to 1299 and an About window 400 pixels wide, the left edge is 699 - 199 = 500, with 400
// pixels free on each side.
void MarlowChecker::ShowCenteredAbout()
{
    if (!aboutWindow)
        return;
    const QRect about = aboutWindow->frameGeometry();
    const QRect reference = firstScreen->isVisible() ? firstScreen->geometry() : geometry();
    aboutWindow->show();
    aboutWindow->move((reference.left() + reference.right()) / 2 - (about.right() - about.left()) / 2,
                      (reference.top() + reference.bottom()) / 2 - (about.bottom() - about.top()) / 2);
}

// Being static, it has no window to serve as the timer's context, so it uses qApp and the quit
// does not depend on any window still existing. The runner is looked up when the timer fires, not
// when the request is made.
void MarlowChecker::closeApp()
{
    // Through the runner: tests count the request instead of ending their own event loops.
    QTimer::singleShot(kQuitDelayMs, Qt::PreciseTimer, qApp, [] { DialogRunner::current()->quit(); });
}

void MarlowChecker::closeEvent(QCloseEvent* event)
{
    qDebug() << "MarlowChecker::closeEvent: started!";
    // Runs in both modes, before the window is hidden or the end of the application is scheduled.
    engine->Close();
    if (core->getApplicationMode() == TessaraCore::ModeSingleAction) {
        closeApp();
        event->accept();
    } else {
        helpWindow->hide();
        hide();
        // An ignored close leaves the window as it was, which is why hide() is called explicitly
        // above. The object stays usable, and updateTestsList shows it again for the next report.
        event->ignore();
        firstScreen->showOnMarlowClosed();
    }
    qDebug() << "MarlowChecker::closeEvent: Done!";
}

void MarlowChecker::pusto()
{
}

// --- style -------------------------------------------------------------------------------------

void MarlowChecker::UpdateViewCss(VNAStyle _style)
{
    style.assign(_style);
    UpdateCss();
}

void MarlowChecker::initStyle(VNAStyle _style)
{
    // Only stores the style; the widgets keep their look until something calls UpdateCss.
    style.assign(_style);
}

void MarlowChecker::UpdateFontSize(int _font_size)
{
    style.setCurrentFontSize(_font_size);
    UpdateCss();
}

// Builds each style sheet anew from the stored `style`, so callers change that first and then call
// this. The labels and tool bar buttons must already exist.
void MarlowChecker::UpdateCss()
{
    const QString title = style.getFont(QStringLiteral("FONT_TITLE")).getCss();
    const QString subtext = style.getFont(QStringLiteral("FONT_SUBTEXT")).getCss();
    const VNAWindowPalette palette(style);

    ui->lwNavigate->setStyleSheet(CSS_LIST_WIDGET.arg(subtext));
    ui->lNavigate->setStyleSheet(CSS_MAIN_TEST_LIST_HEADER.arg(title));
    configNameLabel->setStyleSheet(CSS_TITLE_CONFIG_LABEL.arg(subtext, VNAWindowPalette::css(palette.windowDimmedText)));
    projectNameLabel->setStyleSheet(CSS_TITLE_PROJECT_LABEL.arg(subtext));

    // One call of arg with two texts fills both places in a single pass, so a percent sign in the
    // font text cannot be taken for the second placeholder.
    const QString buttons = CSS_TOOL_BAR_BUTTON.arg(subtext, VNAWindowPalette::css(palette.windowDisabledText));
    for (QToolButton* button : {navigateButton, previousButton, nextButton, reportButton, savePdfButton,
                                instructionButton, clearButton, printButton, aboutButton, databaseButton})
        button->setStyleSheet(buttons);
}

// --- test navigation ---------------------------------------------------------------------------

void MarlowChecker::updateTestsList()
{
    ui->lwNavigate->clear();
    bool underHeading = false;
    // Adds exactly one item per entry, headings and splitters included. switchTest, PrevTest and
    // NextTest use the list row as an index into the view list, so leaving an entry out here would
    // make them open the wrong page.
    for (const TemplateViewItem& entry : engine->getViewTemplates()) {
        auto* item = new QListWidgetItem;
        switch (entry.type) {
        case TemplateViewItem::VIEW_TITLE:
            item->setText(entry.name);
            // Without the enabled flag the operator cannot pick the heading with mouse or
            // keyboard.
            item->setFlags(Qt::ItemIsSelectable);
            underHeading = true;
            break;
        case TemplateViewItem::VIEW_SPLITTER:
            item->setText(QString());
            item->setFlags(Qt::ItemIsSelectable);
            break;
        default:
            // Once a heading has appeared, every later page is indented by four spaces; a splitter
            // does not end the indentation.
            item->setText(underHeading ? QStringLiteral("    %1").arg(entry.name) : entry.name);
            break;
        }
        ui->lwNavigate->addItem(item);
    }
    // An index outside the list gives a null item, which switchTest ignores; the window is shown
    // in either case.
    switchTest(ui->lwNavigate->item(engine->GetNumMainTemplateWithSpacers()));
    show();
    raise();
}

void MarlowChecker::switchTest(QListWidgetItem* item)
{
    if (!item)
        return;
    // If this changes the current row, the list signals it at once and
    // on_lwNavigate_currentRowChanged calls switchTest again for the same item. The nesting stops
    // there, since setting an unchanged row signals nothing; then the outer call goes on with its
    // own steps.
    ui->lwNavigate->setCurrentItem(item);
    item->setSelected(true);

    const int row = ui->lwNavigate->currentRow();
    const QVector<TemplateViewItem> rows = engine->getViewTemplates();
    if (row < 0 || row >= rows.size())
        return;
    const TemplateViewItem entry = rows.at(row);
    const int page = entry.index;

    // `row` counts headings and splitters, `page` counts only pages, so both ends are tested. With
    // a heading and three pages, the first page is row 1 and page 0: "previous" is off because of
    // the page. The last one is row 3 and page 2: "next" is off, as 2 is not below 3 - 1.
    nextButton->setEnabled(row != rows.size() - 1 && page < engine->getCountTemplate() - 1);
    previousButton->setEnabled(row != 0 && page != 0);
    reportButton->setEnabled(page != engine->getNumMainTemplate());

    // Headings and splitters have no page: the buttons above are updated, but the page shown
    // before stays.
    if (entry.type != TemplateViewItem::VIEW_TEMPLATE)
        return;
    core->showTemplate(page);
    // Has to be read after showTemplate, because it describes the engine's active page, as do the
    // mode and the instruction below.
    const int kind = engine->getActiveTempalteType();
    clearButton->setEnabled(engine->getModeEngine() == EDIT && kind != kKindMainTable && kind != kKindEquipment
                            && kind != kKindUncertainties);
    if (!engine->getActiveTempalteInstruction().isEmpty()) {
        instructionButton->setEnabled(true);
        // An open instruction window follows the page. A minimised one does not count as hidden,
        // so ShowHelp restores it as well.
        if (!helpWindow->isHidden())
            ShowHelp();
    } else {
        helpWindow->hide();
        instructionButton->setEnabled(false);
    }
    qDebug() << "MarlowChecker::SwitchTest: Page is loaded";
}

// Qt connects this slot by its name when setupUi runs, so renaming it or the list widget would
// stop navigation without a compile error. The check drops the row -1 that the list reports when
// nothing is current.
void MarlowChecker::on_lwNavigate_currentRowChanged(int row)
{
    if (row >= 0 && row < engine->GetCountTemplateWithSpacers())
        switchTest(ui->lwNavigate->item(row));
}

void MarlowChecker::on_lwNavigate_itemClicked()
{
    const int row = ui->lwNavigate->currentRow();
    if (!core->isDebug() && row == engine->GetNumActiveTemplate())
        return;
    if (row >= 0 && row < engine->getCountTemplate())
        ui->lwNavigate->setCurrentItem(ui->lwNavigate->item(row));
}

// Steps back over headings and splitters to the nearest page and stays put when there is none.
// Only the row is moved here; the row-change slot then shows the page. qMin keeps the start inside
// the view list if that has become shorter than the widget's list.
void MarlowChecker::PrevTest()
{
    const QVector<TemplateViewItem> rows = engine->getViewTemplates();
    for (int row = qMin(ui->lwNavigate->currentRow(), rows.size()) - 1; row >= 0; --row) {
        if (rows.at(row).type == TemplateViewItem::VIEW_TEMPLATE) {
            ui->lwNavigate->setCurrentRow(row);
            return;
        }
    }
}

// The counterpart of PrevTest. With no current row (-1) the search starts at row 0, so the first
// page is found.
void MarlowChecker::NextTest()
{
    const QVector<TemplateViewItem> rows = engine->getViewTemplates();
    const int current = ui->lwNavigate->currentRow();
    for (int row = current < 0 ? 0 : current + 1; row < rows.size(); ++row) {
        if (rows.at(row).type == TemplateViewItem::VIEW_TEMPLATE) {
            ui->lwNavigate->setCurrentRow(row);
            return;
        }
    }
}

void MarlowChecker::GoTo(QString number)
{
    bool isNumber = false;
    int page = number.toInt(&isNumber, 10);
    // Text that does not convert, including a number too large for int, opens page 0. A number
    // that converts but lies out of range, such as "-1", is logged and ignored instead.
    if (!isNumber)
        page = 0;
    if (page < 0 || page >= engine->getCountTemplate()) {
        qDebug().noquote() << QStringLiteral("MarlowChecker::GoTo(%1): Test #%1 not found!").arg(number);
        return;
    }
    ui->lwNavigate->setFocus(Qt::OtherFocusReason);
    // Page numbers leave out headings and splitters, so the engine translates the number to a list
    // row first.
    ui->lwNavigate->setCurrentRow(engine->GetNumInViewForTemplate(page));
}

void MarlowChecker::GoHome()
{
    // Calls switchTest directly instead of moving the row, so the page is shown again even if its
    // row is already current.
    switchTest(ui->lwNavigate->item(engine->GetNumMainTemplateInView()));
}

void MarlowChecker::ClearTable()
{
    engine->ClearTable();
}

// The slot is looked up by name at run time, without parentheses or arguments. A false result
// means that no such slot could be called; it says nothing about whether the report was saved or
// printed.
void MarlowChecker::runEngineReportAction(const char* slot)
{
    if (!QMetaObject::invokeMethod(engine, slot))
        qWarning().noquote() << QStringLiteral("MarlowChecker: the report action %1 is not available")
                                    .arg(QLatin1String(slot));
}

// --- page modes --------------------------------------------------------------------------------

void MarlowChecker::setPagesMode(VNATemplateMode mode, int printMode)
{
    Helpers::VNAPrintMode printMethod;
    printMethod.mode = printMode;
    engine->SetMode(mode, printMethod);
    // Shows the page in the new mode and sets the clear button again, which is enabled only in
    // EDIT. With no current item the engine still has the new mode, but nothing is redrawn.
    switchTest(ui->lwNavigate->currentItem());
}

void MarlowChecker::on_radioButtonNoReadMode_clicked()
{
    setPagesMode(EDIT, Helpers::BASE_PRINT);
}

void MarlowChecker::on_radioButtonRead_clicked()
{
    setPagesMode(READ, Helpers::BASE_PRINT);
}

void MarlowChecker::on_radioButtonPrint_clicked()
{
    setPagesMode(PRINT, Helpers::BASE_PRINT);
}

void MarlowChecker::on_radioButtonCERT_clicked()
{
    // The certificate buttons share the PRINT mode with plain printing and differ only in the
    // layout passed along.
    setPagesMode(PRINT, Helpers::HALVERN_CERT_PRINT);
}

void MarlowChecker::on_radioButtonCERT_UNC_clicked()
{
    setPagesMode(PRINT, Helpers::HALVERN_CERT_UNC_PRINT);
}

void MarlowChecker::on_radioButtonLabCert_clicked()
{
    setPagesMode(PRINT, Helpers::FACTORY_CERT_PRINT);
}

void MarlowChecker::on_radioButtonFactCertShort_clicked()
{
    setPagesMode(PRINT, Helpers::FACTORY_CERT_SHORT_PRINT);
}

void MarlowChecker::on_radioButtonInstruction_clicked()
{
    setPagesMode(INSTR, Helpers::BASE_INSTR);
}

// --- report actions ----------------------------------------------------------------------------

void MarlowChecker::displayDbButton(bool visible)
{
    // Switches the action, not the button, because the tool bar controls the visibility of its
    // widgets through their actions. The action exists only once buildNavigationBar has run.
    databaseAction->setVisible(visible);
}

void MarlowChecker::ShowToDbWindow()
{
    VNAPasswordBox dialog(this, nullptr);
    const QStringList userInfo = settings->getUserInfo();
    // value(2) gives an empty string if the list has fewer than three entries, where at(2) would
    // be out of range.
    dialog.setContent(tr("Save to database"), userInfo.value(2), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (DialogRunner::current()->exec(dialog) != QDialog::Accepted)
        return;
    core->sendReportWithDbApi(dialog.getCredentials());
}

// Reads the instruction afresh from the engine, so it always concerns the active page. The data
// folder is found relative to the program folder: "/opt/bin" gives "/opt/Corvex/data" once
// cleanPath has resolved the "..".
void MarlowChecker::ShowHelp()
{
    const QString instruction = engine->getActiveTempalteInstruction();
    if (instruction.isEmpty()) {
        instructionButton->setEnabled(false);
        return;
    }
    // All three texts are filled in by one call, so a "%1" inside the instruction stays as it is.
    // Chained arg calls would replace it.
    const QString html = QLatin1String(kHelpPage).arg(engine->GetStartScripts(), tr("Instruction"), instruction);
    // The base address needs a closing slash, because a relative link replaces whatever follows
    // the last one: "x.css" against "/a/b" gives "/a/x.css", against "/a/b/" it gives
    // "/a/b/x.css".
    QString context = engine->GetPathContext();
    if (!context.endsWith(QLatin1Char('/')))
        context += QLatin1Char('/');
    // The page's own folder and the data folder beside the program folder, nothing else.
    helpWindow->setAllowedFolders({QDir::cleanPath(settings->getExecPath() + QStringLiteral("/../Corvex/data")),
                                   engine->GetPathContext()});
    // The folders are set before the text, so that they already apply when the page asks for its
    // style sheet.
    helpWindow->setHtml(html, QUrl::fromLocalFile(context));
    helpWindow->showNormal();
    helpWindow->activateWindow();
}

// --- debug console -----------------------------------------------------------------------------

void MarlowChecker::appendLine(QPlainTextEdit* pane, const QString& line)
{
    // Laying out a pane after every line costs far more than the text: a flood of messages
    // (a long session in debug mode) is written once per turn of the event loop instead.
    QString* queued = nullptr;
    // The caller must hold consoleMutex. It is not recursive, so locking it here as well would
    // block for good.
    for (auto& entry : consoleQueue) {
        if (entry.first == pane) {
            queued = &entry.second;
            break;
        }
    }
    // The pointer is taken after the append, since growing the vector may move its entries.
    if (!queued) {
        consoleQueue.append({pane, QString()});
        queued = &consoleQueue.last().second;
    }
    *queued += line;
    *queued += QLatin1Char('\n');
    // The flag allows one pending write at a time; later lines join the queue that this write will
    // empty.
    if (!consoleWriteQueued) {
        consoleWriteQueued = true;
        QTimer::singleShot(0, this, &MarlowChecker::writeConsole);
    }
}

void MarlowChecker::writeConsole()
{
    QVector<QPair<QPlainTextEdit*, QString>> queue;
    {
        // The queue is taken and the flag reset under one lock, so a line that arrives afterwards
        // starts a new write and is not lost. The panes are filled after the lock is released, so
        // a message raised meanwhile can still be queued.
        QMutexLocker locker(&consoleMutex);
        consoleWriteQueued = false;
        queue.swap(consoleQueue);
    }
    for (const auto& entry : queue) {
        QPlainTextEdit* pane = entry.first;
        QTextCursor cursor = pane->textCursor();
        if (cursor.atEnd()) {
            cursor.insertText(entry.second);
        } else {
            // As line by line: the first line goes where the operator put the cursor, the
            // others at the end.
            const int firstLine = entry.second.indexOf(QLatin1Char('\n')) + 1;
            // appendLine ends each line with a newline, so one is always found. For "ab\ncd\n"
            // firstLine is 3: "ab\n" goes to the cursor and "cd\n" to the end.
            cursor.insertText(entry.second.left(firstLine));
            pane->moveCursor(QTextCursor::End, QTextCursor::MoveAnchor);
            QTextCursor end = pane->textCursor();
            end.insertText(entry.second.mid(firstLine));
        }
        // The cursor only moves when the operator put it elsewhere: moving it scrolls the
        // pane at once, which costs more than the insertion.
        if (!pane->textCursor().atEnd())
            pane->moveCursor(QTextCursor::End, QTextCursor::MoveAnchor);
    }
    for (QPlainTextEdit* pane :
         {ui->plainTextAll, ui->plainTextInfo, ui->plainTextWarning, ui->plainTextJs, ui->plainTextJsInspector}) {
        QScrollBar* bar = pane->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

// A call with text alone counts as a warning from the program, so "x" appears as "WRN: x" in two
// panes. Debug-level messages match no case and are dropped.
void MarlowChecker::on_DebugEntered(QString msg, QtMsgType type, bool source_js)
{
    QMutexLocker locker(&consoleMutex);
    if (!source_js) {
        switch (type) {
        case QtWarningMsg:
            appendLine(ui->plainTextAll, QStringLiteral("WRN: ") + msg);
            appendLine(ui->plainTextWarning, QStringLiteral("WRN: ") + msg);
            break;
        case QtCriticalMsg:
            appendLine(ui->plainTextAll, QStringLiteral("CRIT: ") + msg);
            appendLine(ui->plainTextWarning, QStringLiteral("CRIT: ") + msg);
            break;
        case QtFatalMsg:
            appendLine(ui->plainTextAll, QStringLiteral("FATAL: ") + msg);
            appendLine(ui->plainTextWarning, QStringLiteral("FATAL: ") + msg);
            break;
        case QtInfoMsg:
            appendLine(ui->plainTextAll, QStringLiteral("INFO: ") + msg);
            appendLine(ui->plainTextInfo, msg);
            break;
        default:
            break;
        }
        return;
    }
    // For script messages the type selects the pane: warnings go to the script pane, critical ones
    // to the inspector pane, and other types are dropped.
    if (type == QtWarningMsg) {
        appendLine(ui->plainTextAll, QStringLiteral("JS: ") + msg);
        appendLine(ui->plainTextJs, msg);
    } else if (type == QtCriticalMsg) {
        // The box is read when the message arrives, so changing it affects only later messages.
        // The inspector pane receives the line either way.
        if (ui->checkBoxEnableWebInspErrors->isChecked())
            appendLine(ui->plainTextAll, QStringLiteral("JS INSP: ") + msg);
        appendLine(ui->plainTextJsInspector, msg);
    }
}

void MarlowChecker::on_pushButtonClearDebug_clicked()
{
    {
        // Lines not written yet are cleared with the rest.
        QMutexLocker locker(&consoleMutex);
        // The write flag stays as it is, because a write already scheduled will still run; it then
        // finds an empty queue and resets the flag itself.
        consoleQueue.clear();
    }
    ui->plainTextAll->clear();
    ui->plainTextInfo->clear();
    ui->plainTextJs->clear();
    ui->plainTextWarning->clear();
    ui->plainTextJsInspector->clear();
}
