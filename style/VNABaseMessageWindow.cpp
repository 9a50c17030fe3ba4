/*
 * Supplies the frame, title bar, footer, dragging and styling that dialogs derived from it share.
 * A style or font change from the style manager lands in the window's own style copy and ends in
 * the virtual UpdateCss, which rebuilds the sheets, so a derived dialog restyles its widgets by
 * overriding that one method. The constructor makes only an empty layout and the connections.
 * Title bar and footer appear when the derived class calls their init methods, and the styling
 * code therefore tests their widgets for null.
 */
#include "VNABaseMessageWindow.h"

#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"

#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The window's background colour goes between head and tail, which is why the head stops after the
// property name and the tail opens with a semicolon.
const QString kDialogSheetHead = QStringLiteral(
    "*{ background-color:#373738; }QWidget{   background-color:#252527;}QDialog{   border: 1px solid #767678;   "
    "padding: 0px 5px 0px 1px;   background-color: ");
// %1 the font, %2 to %4 the scroll-bar and list sheets, %5 the buttons' sheet
// (VNAWindowPalette::buttonSheet), %6 and %7 the input fields' background and text
const QString kDialogSheetTail = QStringLiteral(
    ";}%5QLabel{   %1   color:white;   background-color:#252527;   margin:5%;}QSpinBox, QLineEdit, QTextEdit{   "
    "background:%6;   %1   color:%7;   border:0px solid;}%2%3%4");
const QString kTitleBarSheet = QStringLiteral(
    "QToolBar{    background-color:#373738;    border-left:1px solid #767678;    border-right:1px solid #767678;    "
    "border-top:1px solid #767678;}");
// Every state given: the dialog's button rules would otherwise reach the title bar's button.
const QString kCloseButtonSheet = QStringLiteral(
    "QToolButton{     border:none;     height:26px;     width:20px;     background-color: #373738;}"
    "QToolButton:hover, QToolButton:pressed, QToolButton:disabled{     background-color: #373738;}"
    "QToolTip{     color:black;     background-color:white;}");
// The font text is followed directly by margin-left, so it must end with its own semicolon.
const QString kTitleLabelSheet = QStringLiteral("%1margin-left:5px;color:white;background-color: #373738;border:none;");
const QString kTitleSpacerSheet = QStringLiteral("border:none;background-color: #373738;");
const QString kFooterInitialSheet = QStringLiteral("QWidget{ padding: 0px; margin: 0px;}");
const QString kFooterSheetTail = QStringLiteral(
    ";border-bottom:1px solid #767678;border-left:1px solid #767678;border-right:1px solid #767678;");

} // namespace

VNABaseMessageWindow::VNABaseMessageWindow(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(0);

    VNAStyleManager* manager = VNAStyleManager::instance();
    // These connections are matched by text at run time. A renamed signal or slot still compiles
    // and gives only a warning, and the dialog no longer follows the style manager.
    connect(manager, SIGNAL(signalUpdateCurrentFont(int)), this, SLOT(UpdateFontSize(int)));
    connect(manager, SIGNAL(signalUpdateStyle(VNAStyle)), this, SLOT(UpdateViewCss(VNAStyle)));
    setBackgroundColor(QStringLiteral("#252527"));
}

VNABaseMessageWindow::~VNABaseMessageWindow() = default;

QLabel* VNABaseMessageWindow::createLinkLabel(const QString& text, QWidget* parent)
{
    QLabel* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(true);
    return label;
}

void VNABaseMessageWindow::initTitleBar()
{
    titleLabel = new QLabel();
    titleSpacer = new QWidget(this);
    // The spacer takes the spare width and pushes the close button to the right end.
    titleSpacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);

    titleBar = new QToolBar(this);
    titleBar->setMovable(false);
    titleBar->addWidget(titleLabel);
    titleBar->addWidget(titleSpacer);

    closeButton = new QToolButton(titleBar);
    QIcon icon;
    icon.addFile(QStringLiteral(":/image/close.png"), QSize(), QIcon::Normal);
    icon.addFile(QStringLiteral(":/image/close_disabled.png"), QSize(), QIcon::Disabled);
    icon.addFile(QStringLiteral(":/image/close_selected.png"), QSize(), QIcon::Active);
    closeButton->setIcon(icon);
    closeButton->setToolTip(tr("close"));
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);

    titleBar->addWidget(closeButton);
    mainLayout->addWidget(titleBar);
}

// Comes after the content, since the footer is appended below whatever mainLayout holds, and after
// windowHeight and windowWidth are set, since they are read here.
void VNABaseMessageWindow::initFooter(QWidget* centerOn)
{
    footer = new QWidget(this);
    footer->setStyleSheet(kFooterInitialSheet);
    footer->setMinimumHeight(8);
    mainLayout->addWidget(footer);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    // With the initial values 150 and -1 the window keeps its width and is made 150 high.
    if (windowHeight != -1)
        resize(windowWidth != -1 ? windowWidth : width(), windowHeight);
    else if (windowWidth != -1)
        resize(windowWidth, height());

    if (centerOn) {
        // Measured after the resize, so that the new size counts. For a target from 100 to 899 and
        // a window from 0 to 299, x is 999 / 2 - 299 / 2 = 499 - 149 = 350, which leaves 250
        // pixels on both sides.
        const QRect f = frameGeometry();
        const QRect g = centerOn->frameGeometry();
        // C++ integer division truncates toward zero, as the placement rule wants
        move((g.left() + g.right()) / 2 - (f.right() - f.left()) / 2,
             (g.top() + g.bottom()) / 2 - (f.bottom() - f.top()) / 2);
    }
}

void VNABaseMessageWindow::hideFooter()
{
    if (!footer) {
        qWarning("VNABaseMessageWindow::hideFooter(): Footer not initialized");
        return;
    }
    footer->setMinimumHeight(1);
}

void VNABaseMessageWindow::showFooter()
{
    if (!footer) {
        qWarning("VNABaseMessageWindow::showFooter(): Footer not initialized");
        return;
    }
    footer->setMinimumHeight(4);
}

void VNABaseMessageWindow::UpdateViewCss(VNAStyle newStyle)
{
    style.assign(newStyle);
    UpdateCss();
}

void VNABaseMessageWindow::UpdateFontSize(int step)
{
    style.setCurrentFontSize(step);
    UpdateCss();
}

// Only stores the colour; it shows after the next UpdateCss.
void VNABaseMessageWindow::setBackgroundColor(QString color)
{
    backgroundColor = color;
}

void VNABaseMessageWindow::UpdateCss()
{
    const QString font = style.getFont(QStringLiteral("FONT_TEXT")).getCss();
    const VNAWindowPalette palette(style);
    // One arg call with all seven texts replaces the markers in a single pass, so percent signs
    // inside the inserted sheets are left alone. The 5% margin in the tail is no marker either, as
    // no digit follows the sign.
    setStyleSheet((kDialogSheetHead + backgroundColor + kDialogSheetTail)
                      .arg(font, CSS_SCROLL_BAR_HORIZONTAL, CSS_SCROLL_BAR_VERTICAL, CSS_LIST_VIEW.arg(font),
                           palette.buttonSheet(font), VNAWindowPalette::css(palette.input),
                           VNAWindowPalette::css(palette.inputText)));
    if (titleBar)
        titleBar->setStyleSheet(kTitleBarSheet);
    if (closeButton)
        closeButton->setStyleSheet(kCloseButtonSheet);
    if (titleLabel)
        titleLabel->setStyleSheet(kTitleLabelSheet.arg(font));
    if (titleSpacer)
        titleSpacer->setStyleSheet(kTitleSpacerSheet);
    if (footer)
        footer->setStyleSheet(QStringLiteral("background-color:") + backgroundColor + kFooterSheetTail);
}

void VNABaseMessageWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The point where the window is gripped. Pressed at (40, 10) and dragged to screen
        // position (500, 300), the window moves to (460, 290).
        dragOffset = event->localPos().toPoint();
        dragging = true;
    }
    QDialog::mousePressEvent(event);
}

void VNABaseMessageWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The button state is tested as well as the flag, so a release that did not reach this window
    // does not leave it following the mouse.
    if (dragging && (event->buttons() & Qt::LeftButton))
        move(event->screenPos().toPoint() - dragOffset);
    QDialog::mouseMoveEvent(event);
}

void VNABaseMessageWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging)
        dragging = false;
    QDialog::mouseReleaseEvent(event);
}
