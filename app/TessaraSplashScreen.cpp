/*
 * Builds the library's splash for the given locale and applies the program's logo style sheet.
 */
#include "TessaraSplashScreen.h"

#include "VNAStyleSheets.h"

TessaraSplashScreen::TessaraSplashScreen(Tools::Locale locale, QWidget* parent)
    : fSplashScreen(locale, parent)
{
    setLogoStyleSheet(CSS_SPLASH_PROGRAM_LOGO);
}

TessaraSplashScreen::~TessaraSplashScreen() = default;
