/*
 * Fills a frameless start-up window from a generated form, styles its labels and lets the launcher
 * update the texts while the start goes on. Clicks on the maker line travel from the label's
 * signal through link() to ExternalLink.
 */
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
    // This replaces all window flags and hides a widget already on screen, so it is done before
    // the first show.
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);

    form->frame->setStyleSheet(CSS_SPLASH_FRAME);
    form->lLogoCompany->setStyleSheet(CSS_SPLASH_MAKER_LOGO);
    if (locale == Tools::Russian)
        form->lLogoCompany->hide();

    form->lURL->setStyleSheet(CSS_SPLASH_LINK);
    // A first value, replaced as a whole when setProgramInfo() is called.
    setMakerLine(QStringLiteral("Halvern Instruments"));
    form->lURL->setScaledContents(true);
    form->lVersion->setStyleSheet(CSS_SPLASH_VERSION);
    form->lProgress->setStyleSheet(CSS_SPLASH_PROGRESS);
    // The label emits linkActivated only while its openExternalLinks property is off.
    connect(form->lURL, &QLabel::linkActivated, this, &fSplashScreen::link);
}

fSplashScreen::~fSplashScreen()
{
    // The form is not a QObject child, so it is deleted by hand; the widgets it set up belong to
    // this window and go with it.
    delete form;
}

void fSplashScreen::setLogoStyleSheet(const QString& styleSheet)
{
    form->lLogo->setStyleSheet(styleSheet);
}

void fSplashScreen::setProgramInfo(const QString& version, const QString& maker)
{
    form->lVersion->setText(tr("Version %1").arg(version));
    setMakerLine(maker);
}

void fSplashScreen::setProgressText(const QString& text)
{
    form->lProgress->setText(text);
    // repaint() draws at once, whereas update() would wait for the event loop. A hidden window
    // needs neither, as showing it paints the new text.
    if (isVisible())
        form->lProgress->repaint();
}

void fSplashScreen::setMakerLine(const QString& maker)
{
    // The maker's name comes from the settings file: shown as text, never as markup.
    form->lURL->setText(tr("<a style=\"color:white;font:18px calibri;text-decoration:none;font-weight:normal;"
                           "border:none;\" href=\"%1\">%2 &#8226; www.halvern.example</a>")
                            .arg(VNADeviceMessages::MakerSite, maker.toHtmlEscaped()));
}

void fSplashScreen::link(QString qsLink)
{
    ExternalLink::open(qsLink, "fSplashScreen");
}
