#pragma once

#include "ToolsLocale.h"

#include <QString>
#include <QWidget>

class Ui_fSplashScreen;

// The start-up picture shown while the start screen is prepared: background, the product logo
// the program sets, the maker's logo (English only) and a link line. Frameless; it never closes
// itself: the launcher deletes it.
class fSplashScreen : public QWidget
{
    Q_OBJECT

public:
    fSplashScreen(Tools::Locale locale, QWidget* parent = nullptr);
    ~fSplashScreen() override;

    void setLogoStyleSheet(const QString& styleSheet);

public slots:
    // Opens a web link with the desktop's handler; other links are refused (ExternalLink).
    void link(QString qsLink);

private:
    Ui_fSplashScreen* form = nullptr;
};
