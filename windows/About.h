#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QMouseEvent;
class TessaraCore;
class Ui_About;

// The About window: logo, version, name, a description with the supported analyzer models, the
// supported waveguides and the maker's contact link. A frameless window that the operator drags
// with the left mouse button. The program's subclass gives it the logo and the description; the
// main window keeps one, application-modal, and shows it centred on demand.
class About : public QWidget
{
    Q_OBJECT

public:
    About(TessaraCore* core, QWidget* parent = nullptr);
    ~About() override;

    void setPixMapInLogo(const QPixmap& pixmap);
    // `text` opens a span that the supported-models line closes. Replaces an earlier text.
    void setDescriptionIntoMainText(const QString& text);
    // The supported waveguides; nothing at all when none is known.
    void setAwailableWGListIntoMainText();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

public slots:
    void FormClose();
    void FormMin();
    // Opens a web link with the desktop's handler; other links are refused (ExternalLink).
    void link(QString qsLink);

private:
    Ui_About* form = nullptr;
    TessaraCore* core = nullptr;
    bool dragging = false;
    int pressX = 0;
    int pressY = 0;
};
