#include "About.h"

#include "ExternalLink.h"
#include "TessaraCore.h"
#include "TitleBarButton.h"
#include "VNADeviceMessages.h"
#include "ui_About.h"

#include <QIcon>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

const char* const kToolBarSheet =
    "border-width:0px;background:rgb(49,49,49);border:none;"
    "QToolBar::item:selected{ color:white;background: rgb(0, 90, 255); }"
    "QToolBar::item:hover{ color:white;background: rgb(0, 167, 255); }";
const char* const kCloseButtonSheet = "QToolButton{border:none;height:28px;} QToolTip{color:black;background-color:white}";
const char* const kCaptionSheet = "color:white;font:16px calibri;font-weight:normal;border:none;";

// The title bar's close button sits this far left of the window's right edge.
constexpr int kCloseBarInset = 32;

} // namespace

About::About(TessaraCore* tessaraCore, QWidget* parent)
    : QWidget(parent)
    , form(new Ui_About)
    , core(tessaraCore)
{
    form->setupUi(this);

    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("border:2px solid red; background:rgb(49,49,49);"));

    auto* bar = new QToolBar(tr("Control"), this);
    bar->setObjectName(QStringLiteral("aboutTitleBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(22, 22));
    bar->setStyleSheet(QLatin1String(kToolBarSheet));
    bar->move(rect().right() - kCloseBarInset, bar->y());

    QToolButton* closeButton =
        addTitleBarButton(bar, "closeButton", QStringLiteral("close"), tr("close"), QLatin1String(kCloseButtonSheet));
    connect(closeButton, &QToolButton::clicked, this, &About::FormClose);

    for (QLabel* label : {form->lbName, form->lbVersion, form->labelProjectName, form->label_4})
        label->setStyleSheet(QLatin1String(kCaptionSheet));

    form->labelProjectName->setText(core->getProjectName());

    form->lLogo->setScaledContents(true);
    form->lLogo->setWordWrap(true);

    const QString site = VNADeviceMessages::MakerSite;
    form->lContacts->setText(tr("<span style=\"color:white;font:16px calibri;\">Contacts:</span><br>"
                                "<a style=\"color:#f1ce28;font:16px calibri;text-decoration:none;\" href=\"%1\">%2</a>")
                                 .arg(site, QUrl(site).host()));
    form->lContacts->setScaledContents(true);
    connect(form->lContacts, &QLabel::linkActivated, this, &About::link);

    form->label_4->setText(core->getAppVersion());
}

About::~About()
{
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
    const QPoint offset = event->localPos().toPoint();
    pressX = offset.x();
    pressY = offset.y();
    dragging = true;
}

void About::mouseMoveEvent(QMouseEvent* event)
{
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
