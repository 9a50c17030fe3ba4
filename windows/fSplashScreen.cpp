#include "fSplashScreen.h"

#include "ExternalLink.h"
#include "VNADeviceMessages.h"
#include "VNAStyleSheets.h"
#include "ui_fSplashScreen.h"

fSplashScreen::fSplashScreen(Tools::Locale locale, QWidget* parent)
    : QWidget(parent)
    , form(new Ui_fSplashScreen)
{
    form->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);

    form->frame->setStyleSheet(CSS_SPLASH_FRAME);
    form->lLogoCompany->setStyleSheet(CSS_SPLASH_MAKER_LOGO);
    if (locale == Tools::Russian)
        form->lLogoCompany->hide();

    form->lURL->setText(tr("<a style=\"color:white;font:18px calibri;text-decoration:none;font-weight:normal;"
                           "border:none;\" href=\"%1\">Halvern Instruments &#8226; www.halvern.example</a>")
                            .arg(VNADeviceMessages::MakerSite));
    form->lURL->setScaledContents(true);
    connect(form->lURL, &QLabel::linkActivated, this, &fSplashScreen::link);
}

fSplashScreen::~fSplashScreen()
{
    delete form;
}

void fSplashScreen::setLogoStyleSheet(const QString& styleSheet)
{
    form->lLogo->setStyleSheet(styleSheet);
}

void fSplashScreen::link(QString qsLink)
{
    ExternalLink::open(qsLink, "fSplashScreen");
}
