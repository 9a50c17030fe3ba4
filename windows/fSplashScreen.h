#pragma once

#include "ToolsLocale.h"

#include <QString>
#include <QWidget>

class Ui_fSplashScreen;

// The start-up picture shown while the start screen is prepared: background, the product logo
// the program sets, the program's version, a line saying what the start is doing, the maker's
// logo (English only) and the maker's link line. Frameless; it never closes itself: the
// launcher deletes it.
class fSplashScreen : public QWidget
{
    Q_OBJECT

public:
    fSplashScreen(Tools::Locale locale, QWidget* parent = nullptr);
    ~fSplashScreen() override;

    void setLogoStyleSheet(const QString& styleSheet);
    // The program's version ("Version 1.2.3") and the maker's name in the link line.
    void setProgramInfo(const QString& version, const QString& maker);
    // What the start is doing now; shown at once, also when the caller then blocks the event
    // loop (the analyzer search runs before it starts).
    void setProgressText(const QString& text);

public slots:
    // Opens a web link with the desktop's handler; other links are refused (ExternalLink).
    void link(QString qsLink);

private:
    void setMakerLine(const QString& maker);

    Ui_fSplashScreen* form = nullptr;
};
