/*
 * Shows HTML instructions in a frameless window with its own title bar and restricts what the page
 * may load. The constructor puts an InstructionContentAccess on the web page, and the page's
 * network requests pass through it. Its folder list starts empty, so only qrc content is let
 * through until setAllowedFolders() is called; do that before setHtml() if the page uses local
 * files. One AeroIntercept serves as event filter for the window and its title bar and also
 * carries out FormMax().
 */
#include "HelpWindow.h"

#include "AeroIntercept.h"
#include "TitleBarButton.h"
#include "VNAStyleSheets.h"
#include "ui_HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QToolBar>
#include <QToolButton>
#include <QWebSettings>
#include <QWebView>
#include <QtDebug>

namespace {

// What the instruction view may fetch: resources and the local files below the allowed
// folders. Everything else gets an empty refused reply.
class InstructionContentAccess : public QNetworkAccessManager
{
public:
    explicit InstructionContentAccess(QObject* parent)
        : QNetworkAccessManager(parent)
    {
    }

    // Replaces the whole list. Folders are stored in canonical form, with links and ".." resolved,
    // to match the form isAllowed() compares. A folder that does not exist has no canonical path,
    // so its cleaned absolute path is kept instead.
    void setFolders(const QStringList& list)
    {
        folders.clear();
        for (const QString& folder : list) {
            if (folder.isEmpty())
                continue;
            const QFileInfo info(folder);
            const QString canonical = info.canonicalFilePath();
            folders.append(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical);
        }
    }
    QStringList allowed() const { return folders; }

protected:
    // The page expects a reply object even for refused content. The request is therefore swapped
    // for one with a scheme Qt does not handle, which ends in an error reply, and the original
    // headers and body are dropped.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        if (isAllowed(request.url()))
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        qWarning().noquote() << QStringLiteral("HelpWindow: content refused: ") + request.url().toString();
        return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl(QStringLiteral("refused:"))), nullptr);
    }

private:
    bool isAllowed(const QUrl& url) const
    {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("qrc"))
            return true;
        if (scheme != QLatin1String("file") || !url.host().isEmpty())
            return false;
        const QFileInfo info(url.toLocalFile());
        // Resolving the path first means a link or ".." inside an allowed folder is judged by
        // where it really leads.
        QString path = info.canonicalFilePath();
        if (path.isEmpty())
            path = QDir::cleanPath(info.absoluteFilePath());
        for (const QString& folder : folders) {
            // The added slash keeps sibling folders out: with "/docs/help" allowed,
            // "/docs/help/a.png" passes but "/docs/help2/a.png" does not.
            if (path.startsWith(folder + QLatin1Char('/')))
                return true;
        }
        return false;
    }

    QStringList folders;
};

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QMainWindow(parent)
    , form(new Ui_HelpWindow)
{
    // Creates webBox and centralwidget, so it has to run before anything below touches them.
    form->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);

    QWebSettings* web = form->webBox->settings();
    web->setAttribute(QWebSettings::JavascriptEnabled, true);
    web->setAttribute(QWebSettings::JavaEnabled, false);
    web->setAttribute(QWebSettings::PluginsEnabled, false);
    web->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    web->setAttribute(QWebSettings::JavascriptCanAccessClipboard, false);
    web->setAttribute(QWebSettings::DeveloperExtrasEnabled, false);
    // Must be in place before the first load. The page is its parent and deletes it, and the casts
    // in setAllowedFolders() and allowedFolders() rely on exactly this type being installed.
    form->webBox->page()->setNetworkAccessManager(new InstructionContentAccess(form->webBox->page()));

    buildInterface();
}

// The form is a plain struct that no parent deletes; the widgets it points to go with the window.
HelpWindow::~HelpWindow()
{
    delete form;
    delete intercept;
}

void HelpWindow::buildInterface()
{
    setStyleSheet(CSS_DARKER_WINDOW);

    auto* titleBar = new QToolBar(this);
    titleBar->setObjectName(QStringLiteral("helpTitleBar"));
    titleBar->setMovable(false);
    titleBar->setIconSize(QSize(22, 22));
    titleBar->setStyleSheet(CSS_HELP_TITLE_BAR);
    form->centralwidget->setStyleSheet(CSS_HELP_CENTRAL);

    // Created before the filler, which needs it as its event filter.
    intercept = new AeroIntercept(this);

    auto* filler = new QLabel(titleBar);
    filler->setStyleSheet(CSS_DARK_BACKGROUND);
    // The filler takes the spare width, which keeps the title at the left and pushes the buttons
    // to the right edge.
    filler->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    // Without tracking, move events would arrive only while a mouse button is held.
    filler->setMouseTracking(true);
    filler->installEventFilter(intercept);
    auto* fillerLayout = new QHBoxLayout(filler);
    fillerLayout->setAlignment(Qt::AlignLeft);
    auto* title = new QLabel(tr("Instruction"), filler);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(CSS_HELP_TITLE);
    fillerLayout->addWidget(title);
    titleBar->addWidget(filler);

    // Buttons appear in the order of the calls, so the close button, added last, is outermost.
    const auto addButton = [this, titleBar](const char* name, const QString& icon, const QString& toolTip,
                                            void (HelpWindow::*slot)()) {
        connect(addTitleBarButton(titleBar, name, icon, toolTip, CSS_TITLE_BAR_BUTTON_DARK),
                &QToolButton::clicked, this, slot);
    };
    addButton("minimizeButton", QStringLiteral("minimize"), tr("minimize"), &HelpWindow::FormMin);
    addButton("maximizeButton", QStringLiteral("maximize"), tr("maximize"), &HelpWindow::FormMax);
    addButton("closeButton", QStringLiteral("close"), tr("close"), &HelpWindow::FormClose);

    setWindowTitle(tr("Instruction"));
    addToolBar(Qt::TopToolBarArea, titleBar);

    installEventFilter(intercept);
    setMouseTracking(true);
    form->centralwidget->setMouseTracking(true);

    // children() is a snapshot, so this comes last; children added to the window later are not
    // passed on.
    intercept->installIntercept(children());
}

// Relative links in the page are resolved against baseUrl, and the resulting addresses must still
// pass the folder check.
void HelpWindow::setHtml(const QString& html, const QUrl& baseUrl)
{
    form->webBox->setHtml(html, baseUrl);
}

void HelpWindow::setAllowedFolders(const QStringList& folders)
{
    static_cast<InstructionContentAccess*>(form->webBox->page()->networkAccessManager())->setFolders(folders);
}

// Returns the stored canonical forms, which can differ from the strings given to
// setAllowedFolders().
QStringList HelpWindow::allowedFolders() const
{
    return static_cast<InstructionContentAccess*>(form->webBox->page()->networkAccessManager())->allowed();
}

// Affects this view alone; the constructor leaves the extras off.
void HelpWindow::setDeveloperExtras(bool enabled)
{
    form->webBox->settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, enabled);
}

// The window keeps ownership of the view.
QWebView* HelpWindow::view() const
{
    return form->webBox;
}

void HelpWindow::FormClose()
{
    close();
}

void HelpWindow::FormMin()
{
    showMinimized();
}

// Relies on the intercept, which exists from buildInterface() until the destructor.
void HelpWindow::FormMax()
{
    intercept->DblClck();
}
