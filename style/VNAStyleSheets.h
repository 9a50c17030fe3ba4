#pragma once

#include <QString>

// Qt style sheets of the dark windows, dialogs and settings pages: the one place where their
// texts and palette colours are written. Every %1 takes a font declaration of the window's
// scheme (VNAFont::getCss), filled with QString::arg so that a sheet with two placeholders
// gets the same font in both.

inline const QString CSS_LIST_VIEW = QStringLiteral(
    "QListView{       %1       color: white;       border: none; background: #252527;       margin: 0px 0px 0px 0px;}QListWidget:item{color: white;}QListWidget:item::hover{background: rgb(0, 167, 255);}QListWidget {outline: none;}QListWidget:item::selected{background: rgb(0, 90, 255);}QScrollBar:vertical{ background: #252527; width: 16px; margin: 0px; padding: 0px; border: none;}QScrollBar::handle:vertical{ background: white; min-height: 20px; border-radius: 8px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }");

inline const QString CSS_SCROLL_BAR_VERTICAL = QStringLiteral(
    "QScrollBar:vertical{      min-width: 18px;      max-width: 18px;      background: transparent;      width: 18px;      padding: 0px 0px 0px 0px;      margin: 0px 0px 0px 0px;      border: none;}QScrollBar::handle:vertical{      background: white;      min-height: 20px;      border-radius: 8px;      padding: 0px;      margin: 0px;      padding-right: 1px;      margin-right: 1px;      min-width: 16px;      max-width: 16px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }");

inline const QString CSS_SCROLL_BAR_HORIZONTAL = QStringLiteral(
    "QScrollBar:horizontal{      min-width: 18px;      max-width: 18px;      background: transparent;      width: 18px;      padding: 0px 0px 0px 0px;      margin: 0px 0px 0px 0px;      border: 1px solid #373738;}QScrollBar::handle:horizontal{      background: white;      min-height: 20px;      border-radius: 8px;      padding: 0px;      margin: 0px;      padding-right: 1px;      margin-right: 1px;      min-width: 16px;      max-width: 16px;}QScrollBar::add-line:horizontal{ height: 0px; }QScrollBar::sub-line:horizontal{ height: 0px; }QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal{ background: none; }");

inline const QString CSS_CHECK_BOX = QStringLiteral(
    "QCheckBox{ %1 color:white;}QCheckBox::indicator{ color: white;border: 2px solid rgb(0, 90, 255); }QCheckBox::indicator:checked{ background-color: rgb(0, 167, 255); }QCheckBox::indicator:unchecked{ background-color: transparent; }");

inline const QString CSS_COMBO_BOX_LIST = QStringLiteral(
    "QComboBox QListView{    outline: none;    border: none;    %1    margin: 0px; }QComboBox QListView::item{    %1    color: white;    background-color: rgb(0,90,255);    height: 40px;    width: 100px;    text-align:center;    font-style:normal;}QComboBox QListView::item:selected{    background-color: rgb(0, 167, 255);}");

inline const QString CSS_INPUT_LABEL = QStringLiteral(
    "%1background:#A0A0A0;color:white;border:0px solid;margin-right:20px;margin-left:0px;");

inline const QString CSS_LIST_WIDGET = QStringLiteral(
    "QListWidget{ %1 color:white; outline:none; border: 0px; }QListWidget::item:selected{ color:white; background: rgb(0, 90, 255); }QListWidget::item:hover{ color:white; background: rgb(0, 167, 255); }QScrollBar:vertical{ background: #373738; width: 16px; margin: 0px; padding: 0px; border: none;}QScrollBar::handle:vertical{ background: white; min-height: 20px; border-radius: 8px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }QScrollBar:horizontal{ border: none; background-color: #373738; background-repeat: none; height: 16px; }QScrollBar::handle:horizontal{ background: white; min-width: 20px; border-radius: 8px;}QScrollBar::add-line:horizontal{ height: 0px; }QScrollBar::sub-line:horizontal{ height: 0px; }QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal{ background: none; }");

inline const QString CSS_COMBO_BOX = QStringLiteral(
    "QComboBox{     border: none;     color: white;     outline: none;     background-color: rgb(0,90,255);     height: 35px;     width: 100px;     %1}QComboBox::drop-down{     border-width: 0px;     background-image: url(:/image/Down_white.png);}");

// The button boxes of the list dialogs keep a gap below their buttons; the buttons' look is
// VNAWindowPalette::buttonSheet.
inline const QString CSS_DIALOG_BUTTON_MARGIN = QStringLiteral("QPushButton{ margin:0 0 8px 0; }");

// --- frameless windows --------------------------------------------------------------------------

// Title bars and their minimise, maximise and close buttons.
inline const QString CSS_TITLE_BAR_BUTTON = QStringLiteral(
    "QToolButton{border:none;height:28px;} QToolTip{color:black;background-color:white}");
inline const QString CSS_TITLE_BAR_BUTTON_DARK = QStringLiteral(
    "QToolButton{border:none;height:28px;background-color:#373738;} QToolTip{color:black;background-color:white}");
// %1 the sub-text font: the project name and, dimmed, the configuration name beside it (%2 its
// colour, VNAWindowPalette::windowDimmedText).
inline const QString CSS_TITLE_PROJECT_LABEL = QStringLiteral("margin-left:5px; color: white;%1");
inline const QString CSS_TITLE_CONFIG_LABEL = QStringLiteral("%1color:%2;");

inline const QString CSS_DARK_BACKGROUND = QStringLiteral("background-color:#373738;");
inline const QString CSS_DARK_WINDOW = QStringLiteral("color:white;background-color:#373738;");
inline const QString CSS_DARKER_WINDOW = QStringLiteral("color:white;background-color:#252527;");

// The large tool buttons of the start screen and the main window (%1 the sub-text font, %2 the
// label of a disabled button, VNAWindowPalette::windowDisabledText).
inline const QString CSS_TOOL_BAR_BUTTON = QStringLiteral(
    "QToolButton{      %1      background: transparent;      color:white;      background-repeat: no-repeat;      "
    "font-weight:bold;      border: none;      width:100px;      padding:25px 0 10px 0; }QToolButton:hover{ "
    "color:white; }QToolButton:pressed{ color:rgb(0,167,255); }QToolButton:disabled{ color:%2; }");
// The start screen's narrower tool buttons, so that all of them and the logo fit its fixed width.
inline const QString CSS_START_TOOL_BAR_BUTTON_WIDTH = QStringLiteral("QToolButton{ width:82px; }");
// The button a tool bar shows for the buttons it has no room for.
inline const QString CSS_TOOL_BAR_OVERFLOW_BUTTON = QStringLiteral(
    "QToolButton#qt_toolbar_ext_button {qproperty-icon:none;background: url(:/image/Listing.png) center center "
    "no-repeat; border:none;}"
    "QToolButton#qt_toolbar_ext_button:hover {qproperty-icon:none;background: url(:/image/Listing_blue.png) center "
    "center no-repeat; border:none;}");
// The maker's logo at the right end of those tool bars.
inline const QString CSS_TOOL_BAR_LOGO = QStringLiteral(
    "background: transparent; background-repeat: no-repeat; border: none; height:80px; padding: 10px 10px 0 0;");

// --- start screen ---------------------------------------------------------------------------------

inline const QString CSS_START_TITLE_BAR = QStringLiteral("color:black;border-width:0px;background-color:#373738;");
inline const QString CSS_START_TOOL_BAR =
    QStringLiteral("QToolBar{border-width:0px;background-image:url(:/image/plush_main.png);min-height:120px;}")
    + CSS_TOOL_BAR_OVERFLOW_BUTTON;
// %1 the title font.
inline const QString CSS_START_HEADER = QStringLiteral(
    "QLabel{     min-height: 40px;     max-height: 40px;     background-color:#767678;     "
    "qproperty-alignment: AlignCenter;     vertical-align: middle;     padding: 0;     "
    "margin: 0;     color:white;     %1}");
// %1 the text font.
inline const QString CSS_START_VERSION_BUTTON = QStringLiteral(
    "QPushButton {     text-align:left;     margin:0;     padding:0;     "
    "padding-top: -1px;     border-style: none;     color:white;%1}"
    "QPushButton:pressed {     border-style: none;}");
// The "…" buttons beside the tester's and the report's names: %1 the label and %2 the button,
// %3 and %4 the same when hovered, in the scheme's colours (VNAWindowPalette).
inline const QString CSS_START_EDIT_BUTTON = QStringLiteral(
    "QPushButton { border: none; height:32px; width:32px; font-weight:bold; color:%1; background:%2; }"
    "QPushButton:hover { color:%3; background:%4; }"
    "QToolTip{ color:black; }");

// A hint in place of an empty value of the start screen (%1 the hint, as HTML; %2 its colour,
// VNAWindowPalette::hintText).
inline const QString CSS_START_HINT = QStringLiteral("<i style=\"color:%2\">%1</i>");

// The analyzer status of the start screen.
inline const QString CSS_STATUS_READ_ONLY_START = QStringLiteral("background-color:#252527;color:red; font:36px;");
inline const QString CSS_STATUS_READ_ONLY = QStringLiteral("color:red;background-color:#252527;font:31px;");
inline const QString CSS_STATUS_READY = QStringLiteral("background-color:#252527;color:#33FF33;font:36px;");
inline const QString CSS_STATUS_NOT_READY = QStringLiteral("background-color:#252527;color:red;font:36px;");
inline const QString CSS_STATUS_SEARCH = QStringLiteral("background-color:#252527;color:#33FF33;font:36px;");
// While searching the colour pulses: %1 the colour as six hexadecimal digits.
inline const QString CSS_STATUS_SEARCH_PULSE = QStringLiteral("font:40px; background-color:#252527;color:#%1");

// --- main window ----------------------------------------------------------------------------------

inline const QString CSS_MAIN_TITLE_BAR = QStringLiteral(
    "border-width:0px;background-color:#373738;QToolBar::item:selected{ color:white;background: rgb(0, 90, 255); "
    "}QToolBar::item:hover{ color:white;background: rgb(0, 167, 255); }");
inline const QString CSS_MAIN_FRAME = QStringLiteral("border:0px solid #373738;background-color:#373738;");
inline const QString CSS_MAIN_NAVIGATION_BAR =
    QStringLiteral("QToolBar{border-width:0px;background-image:url(:/image/plush_main.png);height:80px;}")
    + CSS_TOOL_BAR_OVERFLOW_BUTTON;
// %1 the title font.
inline const QString CSS_MAIN_TEST_LIST_HEADER = QStringLiteral("background-color:#767678;%1;color:white;");
inline const QString CSS_MAIN_DEBUG_TABS = QStringLiteral(
    "QTabBar::tab { background: rgb(0,90,255); color: white; padding: 10px; } QTabBar::tab:selected { background: "
    "rgb(0, 167, 255); } QTabWidget::pane { border-top: 2px solid #373738;} QWidget { background: #373738; }");
inline const QString CSS_MAIN_DEBUG_CLEAR_BUTTON = QStringLiteral(
    "QPushButton {color: white;}QPushButton:pressed {color: rgb(0, 167, 255);}");
inline const QString CSS_MAIN_DEBUG_CHECK_BOX = QStringLiteral(
    "QCheckBox::indicator{ color: white; }QCheckBox::indicator:checked{ background-color: rgb(0, 167, 255); "
    "}QCheckBox::indicator:unchecked{ background-color: rgb(0,90,255); }");

// --- instruction window ---------------------------------------------------------------------------

inline const QString CSS_HELP_TITLE_BAR = QStringLiteral(
    "*{color:black} QToolBar{background-color:#373738;border-left:1px solid #767678;border-right:1px solid "
    "#767678;border-top:1px solid #767678;border-bottom:0px solid #767678}");
inline const QString CSS_HELP_TITLE = QStringLiteral(
    "font:14px calibri;margin-left:5px;color:white;background-color:#373738;");
inline const QString CSS_HELP_CENTRAL = QStringLiteral(
    "border-left:1px solid #767678;border-right:1px solid #767678;border-top:0px solid "
    "#767678;border-bottom:1px solid #767678;");

// --- about window and splash screen ---------------------------------------------------------------

inline const QString CSS_ABOUT_WINDOW = QStringLiteral("border:2px solid red; background:rgb(49,49,49);");
inline const QString CSS_ABOUT_TITLE_BAR = QStringLiteral(
    "border-width:0px;background:rgb(49,49,49);border:none;"
    "QToolBar::item:selected{ color:white;background: rgb(0, 90, 255); }"
    "QToolBar::item:hover{ color:white;background: rgb(0, 167, 255); }");
inline const QString CSS_ABOUT_CAPTION = QStringLiteral("color:white;font:16px calibri;font-weight:normal;border:none;");
inline const QString CSS_SPLASH_FRAME = QStringLiteral(
    "background-image: url(:/image/start_background.png);border:none;");
inline const QString CSS_SPLASH_MAKER_LOGO = QStringLiteral("background-image: url(:/image/start_Logo.png)");
inline const QString CSS_SPLASH_PROGRAM_LOGO = QStringLiteral("background-image: url(:/image/tessara_test.png)");
// The splash's text lines lie on the frame's picture: without their own background they would
// repeat the frame's background image in their boxes.
inline const QString CSS_SPLASH_LINK = QStringLiteral("background:transparent;border:none;");
inline const QString CSS_SPLASH_VERSION = QStringLiteral(
    "background:transparent;border:none;color:white;font:18px calibri;");
inline const QString CSS_SPLASH_PROGRESS = QStringLiteral(
    "background:transparent;border:none;color:#c8c8cc;font:16px calibri;");

// --- progress dialog --------------------------------------------------------------------------------

inline const QString CSS_PROGRESS_DIALOG = QStringLiteral(
    "QWidget {   background-color: #252527; color: white;            font-family: Calibri;  font-weight: normal;            "
    "border: 1px solid #767678;            font-size: 14px; }QProgressBar:horizontal {                 "
    "background:#252527;                 height: 35px;                 width: 300px;                 "
    "margin: 5px 10px 0;                 padding: 0px;                text-align: center;                 "
    "border: 1px solid #373738;  }QProgressBar::chunk:horizontal { background-color: rgb(0, 167,  255) }");
// The gap around the progress dialog's Cancel button; its look is VNAWindowPalette::buttonSheet.
inline const QString CSS_PROGRESS_BUTTON_MARGIN = QStringLiteral("QPushButton{ margin:8px 0 8px 0; }");
inline const QString CSS_PROGRESS_TITLE = QStringLiteral(
    "QLabel {padding: 2px 5px;background-color: transparent;font: 16px calibri; color: white; border:none;}");
inline const QString CSS_PROGRESS_SPACER = QStringLiteral("border:none;background-color:transparent;");
inline const QString CSS_PROGRESS_TITLE_BAR = QStringLiteral(
    "QToolBar { background-color: #373738;border-left: 1px solid #767678;border-right:1px solid #767678;"
    "border-top:  1px solid #767678;border-bottom:  none;}");
inline const QString CSS_PROGRESS_CLOSE_BUTTON = QStringLiteral(
    "QToolButton{border:none;height:26px;width:20px;background-color:transparent;} "
    "QToolTip{color:black;background-color:white}");
inline const QString CSS_PROGRESS_LABEL = QStringLiteral("QLabel {  margin: 25px 10px 0px;  text-align:center; border: none; }");
