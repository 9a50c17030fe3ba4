/*
 * Runs the start window, where an analyzer is found, connected and judged ready for a report. The
 * core reports device lists, selections and results by signals; searching, refreshing or choosing
 * a row puts the window into the search state and then calls the core directly. Connection results
 * end in detectResult(), which fills the device fields, decides about Start and gives the engine
 * its report path. The methods share the status label, the pulsing animation and the enabled state
 * of the tool buttons, so whoever enters the search state must also see that it is left.
 */
#include "FirstScreen.h"

#include "AeroIntercept.h"
#include "Brannock.h"
#include "DeviceChangeNotifier.h"
#include "DialogRunner.h"
#include "Helpers.h"
#include "ScreenLayout.h"
#include "Settings.h"
#include "TessaraCore.h"
#include "TitleBarButton.h"
#include "VNADeviceMessages.h"
#include "VNAInstruction.h"
#include "VNAMessageBox.h"
#include "VNASelectDialog.h"
#include "VNASettingsWindow.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"
#include "VNATemplateEngine.h"
#include "ui_FirstScreen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEasingCurve>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtDebug>

namespace {

// Engine page mode in which a new report can be made.
constexpr int EngineModeEdit = 0;

// The search colour runs from #00ff9b to #00fde8 and starts over.
constexpr int kSearchColourStart = 65435;
// The animation interpolates the whole number, not the colour channels. Blue falls from 9b to 00
// at 65280 (#00ff00); one step further, 65279 is #00feff, so green drops by one and blue jumps
// back to ff.
constexpr int kSearchColourEnd = 65000;
constexpr int kSearchColourPeriodMs = 1000;

// Device folders describe their analyzers in English; the descriptions of the shipped folders
// have their translation in the catalogue. Any other description is shown as its folder gives it.
[[maybe_unused]] const char* const kShippedDescriptions[] = {
    QT_TRANSLATE_NOOP("FirstScreen", "Vector Network Analyzer"),
    QT_TRANSLATE_NOOP("FirstScreen", "Automatic Calibration Module"),
};

// The description itself is the lookup key, and translate() returns the key when the catalogue has
// no entry, so unlisted descriptions pass through unchanged. A listed text must match the folder's
// wording exactly to be translated.
QString shownDescription(const QString& description)
{
    return QCoreApplication::translate("FirstScreen", description.toUtf8().constData());
}

} // namespace

void setToolButtonIcons(QToolButton* button, const QString& text, const QString& icon)
{
    QIcon images;
    images.addPixmap(QPixmap(QStringLiteral(":/image/%1.png").arg(icon)), QIcon::Normal, QIcon::Off);
    images.addPixmap(QPixmap(QStringLiteral(":/image/%1_disabled.png").arg(icon)), QIcon::Disabled, QIcon::Off);
    images.addPixmap(QPixmap(QStringLiteral(":/image/%1_selected.png").arg(icon)), QIcon::Active, QIcon::Off);
    button->setIcon(images);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(text);
}

FirstScreen::FirstScreen(TessaraCore* tessaraCore, QWidget* parent)
    : QMainWindow(parent)
    , settings(tessaraCore->getSettings())
{
    form = new Ui_Firstscreen;
    form->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);
    form->centralwidget->setMouseTracking(true);

    // Must precede InitInterface(), which reads core for the debug flag, the project name and the
    // localization. Slots connected in setCore() use tool buttons that InitInterface() creates, so
    // no core signal may be delivered between the two calls.
    setCore(tessaraCore);
    form->lStatusVal->setTextFormat(Qt::RichText);
    InitInterface();

    VNAStyleManager* styleManager = VNAStyleManager::instance();
    connect(styleManager, &VNAStyleManager::signalUpdateCurrentFont, this, &FirstScreen::UpdateFontSize);
    connect(styleManager, &VNAStyleManager::signalUpdateStyle, this, &FirstScreen::UpdateViewCss);

    // Plugged or removed USB devices may change the calibration module of the current analyzer.
    deviceChangeNotifier = new DeviceChangeNotifier(this);
    connect(deviceChangeNotifier, &DeviceChangeNotifier::devicesChanged, this, &FirstScreen::slotDevicesChanged);
}

FirstScreen::~FirstScreen()
{
    // The form is a plain object outside Qt's parent tree, so it is freed by hand; the widgets it
    // points to go with the window. Deleting a QObject takes it out of its parent's child list, so
    // freeing the filter here does not lead to a second deletion by the base class.
    delete form;
    delete intercept;
}

// Each call adds a full set of connections and drops none, so a second call with the same core
// would run each slot twice per signal.
void FirstScreen::setCore(TessaraCore* tessaraCore)
{
    core = tessaraCore;
    core->setStartScreen(this);
    connect(core, &TessaraCore::signalResetStartInterface, this, &FirstScreen::resetInterface);
    connect(core, &TessaraCore::signalSelectDevice, this, &FirstScreen::selectDevicesRow);
    connect(core, &TessaraCore::signalNoDevices, this, &FirstScreen::setNoDevices);
    connect(core, &TessaraCore::signalUnusableDevices, this, &FirstScreen::setUnusableDevices);
    connect(core, &TessaraCore::signalUpdateAvailableDevices, this, &FirstScreen::updateAvailableDevices);
    connect(core, &TessaraCore::signalHideStartscreen, this, &QWidget::hide);
    connect(core, &TessaraCore::signalUpdateCurrentDevice, this, &FirstScreen::detectResult);
    engine = core->getTemplateEngine();
}

void FirstScreen::InitInterface()
{
    setStyleSheet(CSS_DARK_WINDOW);
    for (QPushButton* edit : {form->tbHumanNameEdit, form->tbReportNameEdit})
        edit->setText(QStringLiteral("\u2026"));

    // Has to exist before the tool bars are built, because both building methods install it as
    // event filter on their widgets.
    intercept = new AeroIntercept(this);
    intercept->fixedMode = true;

    buildTitleBar();
    buildMainToolBar();

    hideInformationBlock();
    moveToCenter();
    connect(startButton, &QToolButton::clicked, this, &FirstScreen::startClicked);
    connect(instructionButton, &QToolButton::clicked, this, &FirstScreen::showInstruction);
    if (core->isDebug())
        connect(debugToolsButton, &QToolButton::clicked, this, &FirstScreen::ShowDebugMenu);
    connect(openButton, &QToolButton::clicked, this, &FirstScreen::openReport);
    connect(refreshButton, &QToolButton::clicked, this, &FirstScreen::slotRefrash);
    connect(searchButton, &QToolButton::clicked, this, &FirstScreen::slotSearch);
    connect(settingsButton, &QToolButton::clicked, this, &FirstScreen::ShowSettingsWindow);
    connect(aboutButton, &QToolButton::clicked, this, &FirstScreen::ShowAbout);

    colorAnimation = new QPropertyAnimation(this, "bcolor", this);
    colorAnimation->setDuration(kSearchColourPeriodMs);
    colorAnimation->setEasingCurve(QEasingCurve::OutQuart);
    colorAnimation->setStartValue(kSearchColourStart);
    colorAnimation->setEndValue(kSearchColourEnd);
    colorAnimation->setLoopCount(-1);

    showTesterName(settings->getUserInfo().value(0));

    setStatus(CSS_STATUS_READ_ONLY_START, tr("No active devices.\nREAD ONLY MODE"));
    showFullStatusBlock();
    form->frameLists->hide();

    // Runs after the tool bars were added so that they are among the children; widgets created
    // later are not covered. Some already have the filter, which does not double the calls: Qt
    // keeps one entry per filter object.
    intercept->installIntercept(children());

    showRecentReports(settings->isRecentReportsBlockEnabled());
    connect(form->btVersionVal, &QPushButton::clicked, this, &FirstScreen::VersionClick);
    connect(core, &TessaraCore::signalRecentReportsBlockVisibilityChanged, this, &FirstScreen::showRecentReports);

    // UpdateCss() reads the style member and touches labels and buttons of both tool bars, so the
    // style is fetched first and the call comes last.
    style = VNAStyleManager::instance()->getCurrentStyle();
    UpdateCss();
}

// AeroIntercept takes the window's first QToolBar as the area to drag by, so this bar has to be
// added before the main one. The break after it gives the main bar a row of its own.
void FirstScreen::buildTitleBar()
{
    titleBar = new QToolBar;
    titleBar->setMovable(false);
    titleBar->setIconSize(QSize(22, 22));
    titleBar->setStyleSheet(CSS_START_TITLE_BAR);

    auto* titleWidget = new QLabel(titleBar);
    // The expanding label takes the spare width and so pushes minimise and close to the right end.
    // Presses on that stretch land on the label rather than on the bar, so it needs the event
    // filter itself.
    titleWidget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    titleWidget->installEventFilter(intercept);
    auto* titleLayout = new QHBoxLayout(titleWidget);
    titleLayout->setAlignment(Qt::AlignLeft);
    titleLabel = new QLabel(core->getProjectName(), titleWidget);
    configLabel = new QLabel(QStringLiteral("[%1]").arg(settings->getConfigName()), titleWidget);
    titleLayout->addWidget(titleLabel);
    titleLayout->addWidget(configLabel);
    titleBar->addWidget(titleWidget);

    connect(addTitleBarButton(titleBar, "minimizeButton", QStringLiteral("minimize"), tr("minimize"),
                              CSS_TITLE_BAR_BUTTON),
            &QToolButton::clicked, this, &FirstScreen::FormMin);
    connect(addTitleBarButton(titleBar, "closeButton", QStringLiteral("close"), tr("close"),
                              CSS_TITLE_BAR_BUTTON),
            &QToolButton::clicked, this, &FirstScreen::FormClose);

    addToolBar(Qt::TopToolBarArea, titleBar);
    titleBar->setMouseTracking(true);
    titleBar->installEventFilter(intercept);
    addToolBarBreak();
    installEventFilter(intercept);
}

void FirstScreen::buildMainToolBar()
{
    mainToolBar = new QToolBar;
    mainToolBar->setMovable(false);
    mainToolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mainToolBar, &QToolBar::customContextMenuRequested, this, &FirstScreen::pusto);
    // Item views receive mouse events on their viewport, so a filter on the list itself would miss
    // moves and presses over the rows.
    form->listDevs->viewport()->installEventFilter(intercept);
    form->listDevs->setMouseTracking(true);

    const auto makeButton = [this](const QString& name, const QString& text, const QString& icon) {
        auto* button = new QToolButton(mainToolBar);
        button->setObjectName(name);
        setToolButtonIcons(button, text, icon);
        return button;
    };
    startButton = makeButton(QStringLiteral("startButton"), tr("&start"), QStringLiteral("start"));
    instructionButton = makeButton(QStringLiteral("instructionButton"), tr("&instruction"), QStringLiteral("info"));
    debugToolsButton = makeButton(QStringLiteral("debugToolsButton"), tr("&debug tools"), QStringLiteral("analysis"));
    openButton = makeButton(QStringLiteral("openButton"), tr("&open"), QStringLiteral("open"));
    refreshButton = makeButton(QStringLiteral("refreshButton"), tr("&refresh"), QStringLiteral("refresh"));
    searchButton = makeButton(QStringLiteral("searchButton"), tr("s&earch"), QStringLiteral("search"));
    settingsButton = makeButton(QStringLiteral("settingsButton"), tr("&settings"), QStringLiteral("settings"));
    aboutButton = makeButton(QStringLiteral("aboutButton"), tr("&about"), QStringLiteral("P"));

    for (QToolButton* button :
         {startButton, openButton, refreshButton, searchButton, instructionButton, settingsButton, aboutButton})
        mainToolBar->addWidget(button);
    // The button exists in either mode because UpdateCss() styles it regardless. Outside debug
    // mode it is a child of the bar without a place in its layout, so it must be hidden or it
    // could appear on top of the other buttons.
    if (core->isDebug()) {
        mainToolBar->addWidget(debugToolsButton);
        debugToolsButton->show();
    } else {
        debugToolsButton->hide();
    }

    if (core->getLocalization() == 0) {
        auto* logo = new QLabel(mainToolBar);
        logo->setObjectName(QStringLiteral("logoLabel"));
        logo->setPixmap(QPixmap(QStringLiteral(":/image/n_logo.png")).scaledToHeight(48, Qt::SmoothTransformation));
        logo->setStyleSheet(CSS_TOOL_BAR_LOGO);
        logo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        logo->setAlignment(Qt::AlignRight);
        mainToolBar->addWidget(logo);
    }
    mainToolBar->setIconSize(QSize(48, 48));
    mainToolBar->setStyleSheet(CSS_START_TOOL_BAR);
    addToolBar(Qt::TopToolBarArea, mainToolBar);
}

void FirstScreen::moveToCenter()
{
    const QRect frame = frameGeometry();
    const QRect area = ScreenLayout::availableGeometry(ScreenLayout::primary());
    // Edge sums keep the result right for a screen that does not start at 0. A frame 850 wide on
    // an area from 1920 to 3839 gets 5759 / 2 - 849 / 2 = 2879 - 424 = 2455, which leaves 535
    // pixels on its left.
    move((area.left() + area.right()) / 2 - (frame.right() - frame.left()) / 2,
         (area.top() + area.bottom()) / 2 - (frame.bottom() - frame.top()) / 2);
}

void FirstScreen::setDeviceNotReady()
{
    startButton->setEnabled(false);
    setStatus(CSS_STATUS_NOT_READY, tr("NOT READY"));
}

void FirstScreen::parseCss()
{
    VNAStyleManager::instance()->prepareCssForTemplates();
}

// --- status and information blocks -------------------------------------------------------------

void FirstScreen::setStatus(const QString& styleSheet, const QString& text)
{
    form->lStatusVal->setStyleSheet(styleSheet);
    form->lStatusVal->setText(text);
}

void FirstScreen::resetDeviceData(const QString& versionText)
{
    form->lDescriptionVal->setText(QStringLiteral("-"));
    form->lModelVal->setText(QStringLiteral("-"));
    form->lSerialVal->setText(QStringLiteral("-"));
    form->btVersionVal->setText(versionText);
    form->lManufacturerVal->setText(settings->getManufacturer());
}

void FirstScreen::resetInterface()
{
    // Clearing a list that has a current row emits currentRowChanged(-1). The handler then just
    // stores -1 and returns, so no connection attempt starts here.
    form->listDevs->clear();
    searchButton->setEnabled(false);
    refreshButton->setEnabled(false);
    openButton->setEnabled(false);
    startButton->setEnabled(false);
    form->frameLists->show();
    showShortStatusBlock();
    showInformationBlock();
    // The two blanks tell a reset list from a running search.
    resetDeviceData(QStringLiteral("-  "));
}

void FirstScreen::setNoDevices()
{
    currentDeviceRow = -1;
    openButton->setEnabled(true);
    searchButton->setEnabled(true);
    showFullStatusBlock();
    form->frameLists->hide();
    hideInformationBlock();
    setStatus(CSS_STATUS_READ_ONLY,
              tr("<span style=\"color:white\">READ ONLY MODE</span><br>")
                  + tr("ENABLE SOCKET AND SET VACANT PORT<br>NUMBER (5025 BY DEFAULT)<br>IN VNA SOFTWARE"));
}

void FirstScreen::setUnusableDevices(QStringList lines)
{
    // Room for two addresses; the log names them all.
    if (lines.size() > 2)
        lines = lines.mid(0, 2) << QStringLiteral("...");
    // Only the status label changes; the layout stays as the previous call left it. Three
    // addresses appear as the first two and "...", one per line, while one or two are shown
    // complete.
    setStatus(CSS_STATUS_READ_ONLY, tr("<span style=\"color:white\">READ ONLY MODE</span><br>") + lines.join(QStringLiteral("<br>")));
}

void FirstScreen::updateAvailableDevices(QStringList devices)
{
    form->listDevs->clear();
    form->listDevs->addItems(devices);
}

void FirstScreen::showInformationBlock()
{
    form->lDevInfoString->show();
    form->frameDevInfo->show();
    form->lReportInfo->show();
    form->frameReportInfo->show();
}

void FirstScreen::hideInformationBlock()
{
    form->lDevInfoString->hide();
    form->frameDevInfo->hide();
    form->lReportInfo->hide();
    form->frameReportInfo->hide();
}

void FirstScreen::showFullStatusBlock()
{
    form->verticalSpacerStatusTop->changeSize(20, 100, QSizePolicy::Minimum, QSizePolicy::Preferred);
    form->verticalSpacerStatusBottom->changeSize(20, 65, QSizePolicy::Minimum, QSizePolicy::Preferred);
    form->frameQuickTips->show();
    form->lStatusVal->move(0, 200);
    form->lStatusVal->resize(850, 120);
    form->lStatusVal->setMinimumHeight(180);
    form->lStatusString->resize(850, 40);
    // A layout does not notice changeSize() on a spacer it already holds; without invalidate() the
    // old spacing could stay until something else forces a new layout.
    form->verticalLayout_9->invalidate();
}

void FirstScreen::showShortStatusBlock()
{
    form->verticalSpacerStatusTop->changeSize(20, 100, QSizePolicy::Minimum, QSizePolicy::Expanding);
    form->verticalSpacerStatusBottom->changeSize(0, 0, QSizePolicy::Ignored, QSizePolicy::Ignored);
    form->frameQuickTips->hide();
    form->lStatusVal->move(0, 40);
    form->lStatusVal->resize(540, 60);
    form->lStatusVal->setMinimumHeight(60);
    form->lStatusString->move(0, 0);
    form->lStatusString->resize(540, 40);
    form->verticalLayout_9->invalidate();
}

void FirstScreen::setReady(bool value)
{
    setReadyState(value);
}

void FirstScreen::setReadyState(bool value)
{
    if (value)
        setStatus(CSS_STATUS_READY, tr("READY"));
    else
        setStatus(CSS_STATUS_NOT_READY, tr("NOT READY"));
    // Start follows the verdict given here. enableAfterConnection() leaves this button out, so
    // enabling the others afterwards cannot undo a NOT READY.
    startButton->setEnabled(value);
}

void FirstScreen::selectDevicesRow(int row)
{
    // A change of row runs on_listDevs_currentRowChanged() at once, so this call includes the
    // whole connection attempt. Selecting the row that is already current emits nothing and
    // therefore does not reconnect.
    form->listDevs->setCurrentRow(row);
}

// Leaves a busy window that has to be released afterwards by stopping the animation and enabling
// the buttons. It is entered before the core is called, so that the tool bar cannot start a second
// search or connection meanwhile.
void FirstScreen::setSearchState()
{
    for (QToolButton* button : {searchButton, refreshButton, openButton, startButton, instructionButton, settingsButton})
        button->setEnabled(false);
    showShortStatusBlock();
    colorAnimation->start();
    setStatus(CSS_STATUS_SEARCH, tr("SEARCH"));
    resetDeviceData(QStringLiteral("-"));
    form->lReportName->clear();
}

void FirstScreen::SetBColor(int c)
{
    // The number becomes six hexadecimal digits padded with zeros: 65435 gives 00ff9b. Without the
    // padding the sheet would get the four digits ff9b, with the red part missing.
    form->lStatusVal->setStyleSheet(CSS_STATUS_SEARCH_PULSE.arg(c, 6, 16, QLatin1Char('0')));
}

int FirstScreen::GetBColor()
{
    return 0;
}

// --- searching and connecting -------------------------------------------------------------------

void FirstScreen::slotSearch()
{
    setSearchState();
    core->findDevices();
    colorAnimation->stop();
    // Only these two are enabled whatever the search found. The others depend on the result:
    // setNoDevices() enables Open and Search, while enableAfterConnection() adds Refresh as well.
    instructionButton->setEnabled(true);
    settingsButton->setEnabled(true);
}

void FirstScreen::enableAfterConnection()
{
    form->listDevs->setEnabled(true);
    for (QToolButton* button : {openButton, searchButton, refreshButton, instructionButton, settingsButton})
        button->setEnabled(true);
}

void FirstScreen::on_listDevs_currentRowChanged(int currentRow)
{
    currentDeviceRow = currentRow;
    if (currentRow < 0)
        return;
    // Disabling the list keeps further clicks from starting a second connection while this one
    // runs. The row set again below is already current, so the signal does not fire a second time.
    form->listDevs->setEnabled(false);
    form->listDevs->setCurrentRow(currentRow);
    for (QToolButton* button : {refreshButton, openButton, searchButton, startButton})
        button->setEnabled(false);
    setSearchState();
    const VNADeviceInfo deviceInfo = core->connectToDevice(currentRow);
    // detectResult() decides about Start before the other buttons come back, and the signal goes
    // out last, once the window has finished handling the connection.
    detectResult(deviceInfo);
    enableAfterConnection();
    emit currentDeviceChanged();
}

void FirstScreen::slotRefrash()
{
    form->listDevs->setEnabled(false);
    for (QToolButton* button : {refreshButton, openButton, searchButton, startButton})
        button->setEnabled(false);
    setSearchState();
    const VNADeviceInfo deviceInfo = core->reconnectToCurrentDevice();
    detectResult(deviceInfo);
    enableAfterConnection();
}

bool FirstScreen::slotDevicesChanged()
{
    // A minimised window does not count as hidden in Qt, so it still reacts. While the window is
    // hidden, the USB list is not even queried.
    if (isHidden())
        return false;
    if (!core->getBrannock()->acmUsbListChanged())
        return false;
    // The result says whether the USB list changed, not whether a reconnect took place: for a
    // current device of another kind the method returns true without refreshing.
    if (core->getCurrentDevice().kind == 1)
        slotRefrash();
    return true;
}

void FirstScreen::detectResult(VNADeviceInfo deviceInfo)
{
    // The pulse stops before any new status is set, because its next step would replace the status
    // style sheet with the search colour.
    colorAnimation->stop();
    raise();
    activateWindow();
    resetDeviceData(QStringLiteral("-"));

    // The detection left nothing to show: the search state stays.
    if (deviceInfo.status == Brannock::StatusIgnored)
        return;

    showShortStatusBlock();
    showInformationBlock();

    if (deviceInfo.status != Brannock::StatusReady) {
        form->lDescriptionVal->setText(shownDescription(deviceInfo.description));
        form->lModelVal->setText(deviceInfo.getDisplayedModelFirstScreen());
        setReady(false);
        showNotReadyMessage(deviceInfo);
        return;
    }

    VNADeviceMessages messages(this);
    // The engine's mode outranks the device: outside edit mode Start stays off even for a
    // supported revision. For an unsupported one the operator's answer becomes the ready state; a
    // revision character '3' enters the question as "3".
    if (engine->getModeEngine() != EngineModeEdit) {
        qDebug("FirstScreen::detectResult: engine not in EDIT mode");
        setReady(false);
    } else if (deviceInfo.revisionSupported) {
        setReady(true);
    } else {
        setReady(messages.askHardwareRevision(QString::number(deviceInfo.hardwareRevision.digitValue())));
    }

    form->lDescriptionVal->setText(shownDescription(deviceInfo.description));
    form->lManufacturerVal->setText(settings->getManufacturer());
    form->lModelVal->setText(deviceInfo.getDisplayedModelFirstScreen());
    form->lSerialVal->setText(deviceInfo.serialNumber);
    form->btVersionVal->setText(deviceInfo.softwareVersion);

    const QFileInfo report = core->getUniqueReportFileInfo(deviceInfo);
    const QString reportPath = report.filePath();
    qDebug().noquote() << QStringLiteral("firstScreen::DetectResult: full report path: ") + reportPath;
    // The engine gets the full path and the label only the file name. Both must come from the same
    // report, or the window would show a name other than the one passed on.
    engine->setFullReportPath(reportPath);
    form->lReportName->setText(report.fileName());

    updateRecentReportsList(deviceInfo);
}

void FirstScreen::showNotReadyMessage(const VNADeviceInfo& deviceInfo)
{
    VNADeviceMessages messages(this);
    const QString software = deviceInfo.applicationName;
    const QString model = deviceInfo.getDisplayedModelFirstScreen();
    // Without the window (a single report from the command line) there is nothing to return to:
    // every message offers to end the application.
    const bool singleAction = core->getApplicationMode() == TessaraCore::ModeSingleAction;
    if (!singleAction)
        show();

    switch (deviceInfo.status) {
    case Brannock::StatusComponentMissing:
        messages.showComponentNotFound(software);
        break;
    case Brannock::StatusNotResponding:
        messages.showAppNotResponding(software, model);
        break;
    case Brannock::StatusWrongModel:
        messages.showChangeModel(software, model);
        break;
    case Brannock::StatusUnreadableAnswer:
        messages.showUnreadableIdentity(deviceInfo.getFullConnectAddress(), deviceInfo.description, singleAction);
        break;
    case Brannock::StatusOtherInstrument:
        messages.showConnectedToAnother(software, singleAction);
        break;
    case Brannock::StatusAcmCharacterization:
        messages.showAcmCharacterization(singleAction);
        break;
    case Brannock::StatusNetworkError:
        messages.showNetworkSettingsError(software, deviceInfo.address.getIP(), deviceInfo.address.getPort(),
                                          singleAction);
        break;
    default:
        // With a window, the NOT READY label already covers a status that has no message of its
        // own. In single-action mode this method does not show the window, so a general message
        // takes its place.
        if (singleAction)
            messages.showDeviceNotReady();
        break;
    }
}

// --- dialogs of the tool bar ---------------------------------------------------------------------

int FirstScreen::showMessage(QString title, QString text, QDialogButtonBox::StandardButtons buttons,
                             bool fExitOnCancel)
{
    VNAMessageBox box(this, nullptr);
    box.setMessage(title, text, int(buttons));
    box.setModal(true);
    const int result = DialogRunner::current()->exec(box);
    // Result 0 is QDialog::Rejected. The normal return follows quit(), so a caller has to be ready
    // for 0 even when it asked for the exit.
    if (result == 0 && fExitOnCancel)
        DialogRunner::current()->quit();
    return result;
}

int FirstScreen::showMessage(QString title, QString text, QDialogButtonBox::StandardButtons buttons)
{
    return showMessage(title, text, buttons, false);
}

void FirstScreen::VersionClick()
{
    const QStringList versions = core->getSupportedSoftwareList();
    qDebug().noquote() << QStringLiteral("Supported version software: ") + versions.join(QStringLiteral(", "));
    showMessage(tr("Version info"),
                tr("Supported software versions: %1").arg(versions.join(QStringLiteral(", ")) + QLatin1Char('.')),
                QDialogButtonBox::Ok);
}

void FirstScreen::ShowDevicesForInstr()
{
    VNASelectDialog dialog(nullptr);
    dialog.InitInterface(this);
    dialog.setContent(tr("Select a device for printing instruction"), core->getListDevices(true, true, true, true));
    if (DialogRunner::current()->exec(dialog) != QDialog::Accepted)
        return;
    qDebug().noquote() << QStringLiteral("FirstScreen::ShowDevicesForInstr(): win result: %1").arg(dialog.selectedRow);
    // The chosen row goes to the core unchanged, so it has to mean the same position as in the
    // list fetched with these four flags. Sorting or filtering the dialog's entries would break
    // that match.
    core->printInstruction(dialog.selectedRow);
}

void FirstScreen::showInstruction()
{
    // Whatever the operator chooses happens inside the dialog.
    VNAInstruction dialog(core, nullptr);
    dialog.InitInterface(this);
    DialogRunner::current()->exec(dialog);
}

void FirstScreen::ShowSettingsWindow()
{
    qDebug("Show settings");
    VNASettingsWindow window(this, core);
    DialogRunner::current()->exec(window);
}

void FirstScreen::ShowDebugMenu()
{
    VNASelectDialog dialog(nullptr);
    dialog.InitInterface(this);
    dialog.setContent(tr("Select function for execute"), {tr("Generate general equipment table")});
    if (DialogRunner::current()->exec(dialog) != QDialog::Accepted)
        return;
    // Row numbers follow the order of the entries given to setContent(), so a further function
    // needs both an entry there and a test here.
    if (dialog.selectedRow == 0)
        core->generateGeneralEquipTable();
}

// --- style ----------------------------------------------------------------------------------------

void FirstScreen::UpdateViewCss(VNAStyle _style)
{
    style.assign(_style);
    UpdateCss();
}

void FirstScreen::UpdateFontSize(int _font_size)
{
    style.setCurrentFontSize(_font_size);
    UpdateCss();
}

void FirstScreen::initStyle(VNAStyle _style)
{
    // Just stores the style; the widgets keep their old look until UpdateCss() runs.
    style.assign(_style);
}

// Builds each sheet from the current style and reuses it for a group of widgets. The label
// lStatusVal is in none of the groups: setStatus() and the search pulse set its sheet, and a text
// sheet applied here would wipe out the status colour. A new label has to join a group to follow
// font changes.
void FirstScreen::UpdateCss()
{
    const QString title = style.getFont(QStringLiteral("FONT_TITLE")).getCss();
    const QString text = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    const QString subtext = style.getFont(QStringLiteral("FONT_SUBTEXT")).getCss();
    const VNAWindowPalette palette(style);

    const QString header = CSS_START_HEADER.arg(title);
    for (QLabel* label : {form->lConnectedDevices, form->lRecentReports, form->lStatusString, form->lReportInfo,
                          form->lDevInfoString})
        label->setStyleSheet(header);

    for (QLabel* label : {form->lDescription, form->lDescriptionVal, form->lManufacturer, form->lManufacturerVal,
                          form->lModel, form->lModelVal, form->lSerial, form->lSerialVal, form->lVersion,
                          form->lDescription_2, form->lDescription_3, form->lReportName, form->lHumanName,
                          form->lQTHeader, form->lQTDevices1, form->lQTDevices2, form->lQTDevices3, form->lQTPath1,
                          form->lQTPath2, form->lQTPath3})
        label->setStyleSheet(text);

    form->btVersionVal->setStyleSheet(CSS_START_VERSION_BUTTON.arg(text));
    configLabel->setStyleSheet(CSS_TITLE_CONFIG_LABEL.arg(subtext, VNAWindowPalette::css(palette.windowDimmedText)));
    titleLabel->setStyleSheet(CSS_TITLE_PROJECT_LABEL.arg(subtext));
    const QString edit = CSS_START_EDIT_BUTTON.arg(
        VNAWindowPalette::css(palette.buttonText), VNAWindowPalette::css(palette.button),
        VNAWindowPalette::css(palette.buttonActiveText), VNAWindowPalette::css(palette.buttonActive));
    form->tbHumanNameEdit->setStyleSheet(edit);
    form->tbReportNameEdit->setStyleSheet(edit);

    const QString lists = CSS_LIST_WIDGET.arg(subtext);
    form->listDevs->setStyleSheet(lists);
    form->listRecentReports->setStyleSheet(lists);

    const QString buttons = CSS_TOOL_BAR_BUTTON.arg(subtext, VNAWindowPalette::css(palette.windowDisabledText))
        + CSS_START_TOOL_BAR_BUTTON_WIDTH;
    for (QToolButton* button : {startButton, openButton, refreshButton, aboutButton, searchButton, instructionButton,
                                settingsButton, debugToolsButton})
        button->setStyleSheet(buttons);
}

// --- window ------------------------------------------------------------------------------------------

void FirstScreen::showOnMarlowClosed()
{
    show();
    core->restartCurrentDeviceConfiguration();
}

void FirstScreen::FormClose()
{
    // Leads to closeEvent(), which ignores the event, so close() does not hide the window by
    // itself.
    close();
}

void FirstScreen::FormMin()
{
    showMinimized();
}

void FirstScreen::closeEvent(QCloseEvent* event)
{
    // Read before the lists are hidden below. The stored number is the first pane's size less 100,
    // so 340 is kept as 240; an empty size list counts as 0 and gives -100.
    settings->setRecentReportsBlockPosition(form->splitterRecentReports->sizes().value(0) - 100);
    colorAnimation->stop();
    showFullStatusBlock();
    hideInformationBlock();
    form->frameLists->hide();
    startButton->setEnabled(false);
    refreshButton->setEnabled(false);
    form->lStatusVal->setText(tr("<span style=\"color:white\">PLEASE WAIT</span><br><span style=\"color:red\">TESSARA "
                                 "IS CLOSING</span>"));
    emit CloseWin();
    // Paint the notice before the application goes.
    QCoreApplication::processEvents();
    // Refusing the event keeps the window and its notice on screen, and ending the application is
    // left to whoever receives CloseWin(). Accepting it would hide the window and could make Qt
    // quit by itself if no other window is open.
    event->ignore();
}
