#pragma once

#include "fSplashScreen.h"

// The program's splash screen: the library's with the program's logo.
class TessaraSplashScreen : public fSplashScreen
{
    Q_OBJECT

public:
    TessaraSplashScreen(Tools::Locale locale, QWidget* parent = nullptr);
    ~TessaraSplashScreen() override;
};
