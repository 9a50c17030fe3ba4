#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QUrl>

class AeroIntercept;
class QWebView;
class Ui_HelpWindow;

// The frameless window in which the operator reads the instruction of the active test page.
// The main window fills and shows it; closing only hides it.
//
// The instruction runs its page constants as script, but nothing else is let in: Java,
// plug-ins, script-opened windows and clipboard access are off, developer extras only on
// request, and the view loads only resources (qrc:) and local files inside the folders
// allowed for the current text.
class HelpWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Shows `html`; relative links resolve against `baseUrl`.
    void setHtml(const QString& html, const QUrl& baseUrl);
    // The folders whose local files the view may load (the data folder and the page context).
    void setAllowedFolders(const QStringList& folders);
    QStringList allowedFolders() const;
    // The web inspector's extras (the program's web-debug switch).
    void setDeveloperExtras(bool enabled);

    QWebView* view() const;

public slots:
    void FormClose();
    void FormMin();
    void FormMax();

private:
    void buildInterface();

    Ui_HelpWindow* form = nullptr;
    AeroIntercept* intercept = nullptr;
};
