#include "TessaraSplashScreen.h"

TessaraSplashScreen::TessaraSplashScreen(Tools::Locale locale, QWidget* parent)
    : fSplashScreen(locale, parent)
{
    setLogoStyleSheet(QStringLiteral("background-image: url(:/image/tessara_test.png)"));
}

TessaraSplashScreen::~TessaraSplashScreen() = default;
