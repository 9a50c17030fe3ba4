/*
 * Builds a frameless window with its own close button, fills its labels from the core and lets the
 * user drag it by its surface. The constructor sets the project name, version and contact link;
 * the logo, the description and the waveguide list stay unset until their setters are called.
 * Dragging runs through the three mouse handlers, which share the press point and the dragging
 * flag.
 */
#include "About.h"

#include "ExternalLink.h"
#include "TessaraCore.h"
#include "TitleBarButton.h"
#include "VNADeviceMessages.h"
#include "VNAStyleSheets.h"
#include "ui_About.h"

#include <QIcon>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// The title bar's close button sits this far left of the window's right edge.
constexpr int kCloseBarInset = 32;

} // namespace

About::About(TessaraCore* tessaraCore, QWidget* parent)
    : QWidget(parent)
    , form(new Ui_About)
    , core(tessaraCore)
{
    // Has to come first, because it creates the labels that the rest of the constructor styles and
    // fills.
    form->setupUi(this);

    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(CSS_ABOUT_WINDOW);

    auto* bar = new QToolBar(tr("Control"), this);
    bar->setObjectName(QStringLiteral("aboutTitleBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(22, 22));
    bar->setStyleSheet(CSS_ABOUT_TITLE_BAR);
    // Uses the width the window has now: at 400 pixels rect().right() is 399 and the bar lands at
    // x 367. Nothing here moves it again after a later resize.
    bar->move(rect().right() - kCloseBarInset, bar->y());

    QToolButton* closeButton =
        addTitleBarButton(bar, "closeButton", QStringLiteral("close"), tr("close"), CSS_TITLE_BAR_BUTTON);
    connect(closeButton, &QToolButton::clicked, this, &About::FormClose);

    for (QLabel* label : {form->lbName, form->lbVersion, form->labelProjectName, form->label_4})
        label->setStyleSheet(CSS_ABOUT_CAPTION);

    // The core is used without a check, here and in the list setters, so it must not be null and
    // must outlive those calls.
    form->labelProjectName->setText(core->getProjectName());

    form->lLogo->setScaledContents(true);
    form->lLogo->setWordWrap(true);

    const QString site = VNADeviceMessages::MakerSite;
    // The link carries the full address while the visible text is just its host. Passing both
    // values in one arg() call replaces them in a single pass, so a percent sequence inside the
    // address is not taken for a place marker.
    form->lContacts->setText(tr("<span style=\"color:white;font:16px calibri;\">Contacts:</span><br>"
                                "<a style=\"color:#f1ce28;font:16px calibri;text-decoration:none;\" href=\"%1\">%2</a>")
                                 .arg(site, QUrl(site).host()));
    form->lContacts->setScaledContents(true);
    connect(form->lContacts, &QLabel::linkActivated, this, &About::link);

    form->label_4->setText(core->getAppVersion());
}

About::~About()
{
    // Frees only the struct of pointers; the widgets it points to are children of the window and
    // go with it.
    delete form;
}

void About::setPixMapInLogo(const QPixmap& pixmap)
{
    form->lLogo->setPixmap(pixmap);
}

void About::setDescriptionIntoMainText(const QString& text)
{
    form->lMainText->clear();
    const QStringList models = core->getListDevices(true, true, false, true);
    form->lMainText->setText(text + QStringLiteral("<br><b>") + tr("List of supported devices") + QStringLiteral(":</b> ")
                             + models.join(QStringLiteral(", ")) + QStringLiteral(".</span>"));
}

void About::setAwailableWGListIntoMainText()
{
    form->lWgText->clear();
    const QStringList waveguides = core->getListWGDevices();
    if (waveguides.isEmpty()) {
        form->lWgText->setText(QString());
        return;
    }
    form->lWgText->setText(QStringLiteral("<span style=\"color:white;font:16px calibri;\"><br><b>")
                           + tr("List of supported waveguides") + QStringLiteral(":</b> ")
                           + waveguides.join(QStringLiteral(", ")) + QStringLiteral(".</span>"));
}

void About::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press point relative to the window's corner, which stays under the cursor for the whole
    // drag.
    const QPoint offset = event->localPos().toPoint();
    pressX = offset.x();
    pressY = offset.y();
    dragging = true;
}

void About::mouseMoveEvent(QMouseEvent* event)
{
    // Tests buttons(), since button() is empty in a move event. A press at (40, 10) with the
    // cursor now at (540, 310) on the screen puts the window at (500, 300).
    if (dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - QPoint(pressX, pressY));
}

void About::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging)
        dragging = false;
}

void About::FormClose()
{
    // Closing hides the window; the object survives for another show unless WA_DeleteOnClose is
    // set.
    close();
}

void About::FormMin()
{
    showMinimized();
}

void About::link(QString qsLink)
{
    ExternalLink::open(qsLink, "About");
}
