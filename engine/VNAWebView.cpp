#include "VNAWebView.h"

#include "HelpersInterface.h"
#include "PageCallForms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

namespace {

int& loadWait()
{
    static int ms = 2000;
    return ms;
}

// Serves local content only: files, resources and inline data. Every other request is turned
// into one that fails, so a page never reaches the network.
class LocalContentAccess : public QNetworkAccessManager
{
public:
    explicit LocalContentAccess(QObject* parent)
        : QNetworkAccessManager(parent)
    {
    }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        static const QStringList local{QStringLiteral("file"), QStringLiteral("qrc"), QStringLiteral("data")};
        if (local.contains(request.url().scheme().toLower()))
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        qWarning().noquote() << QStringLiteral("VNAWebView: remote content refused: ") + request.url().toString();
        return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl(QStringLiteral("refused:"))),
                                                    outgoingData);
    }
};

} // namespace

VNAWebView::VNAWebView(QWidget* parent)
    : QWebView(parent)
{
    page()->setNetworkAccessManager(new LocalContentAccess(page()));
    connect(page()->mainFrame(), &QWebFrame::loadFinished, this, &VNAWebView::slotSetFLoad, Qt::QueuedConnection);
    connect(page()->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this, &VNAWebView::slotJSWinObjCleared,
            Qt::QueuedConnection);
    applyWebSettings();
}

VNAWebView::~VNAWebView()
{
    // The base class deletes the page, and the page ends its load on the way out with a
    // loadFinished of the page, its frame and the view: by then this part of the view is gone
    // and none of its slots may run.
    disconnect(this, nullptr, this, nullptr);
    page()->disconnect(this);
    page()->mainFrame()->disconnect(this);
}

QString VNAWebView::scriptStringLiteral(const QString& text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '<': out += QLatin1String("\\x3C"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('\'');
}

int VNAWebView::loadWaitTime()
{
    return loadWait();
}

void VNAWebView::setLoadWaitTime(int ms)
{
    loadWait() = ms;
}

void VNAWebView::applyWebSettings()
{
    setContextMenuPolicy(Qt::NoContextMenu);
    disconnect(this, &QWidget::customContextMenuRequested, nullptr, nullptr);
    Helpers::WebViewSettings(settings(), false);
}

void VNAWebView::setDeveloperExtras(bool enabled)
{
    settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, enabled);
}

void VNAWebView::loadHtml(const QString& html, const QUrl& baseUrl, VNAJsObjectList* objects, bool wait)
{
    fLoad = false;
    if (objects)
        m_jsObjects = *objects;
    loadPending = true;

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &QWebView::loadFinished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connect(this, &QWebView::loadFinished, this, &VNAWebView::slotInvertFlag, Qt::UniqueConnection);
    connect(page()->mainFrame(), &QWebFrame::loadFinished, this, &VNAWebView::slotSetFLoad,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));

    setHtml(html, baseUrl);

    if (!wait)
        return;
    if (loadPending) {
        timeout.start(loadWait());
        loop.exec();
    }
    if (!loadPending)
        fLoad = true;
}

void VNAWebView::slotSetFLoad()
{
    fLoad = true;
}

void VNAWebView::slotInvertFlag()
{
    loadPending = false;
}

void VNAWebView::slotJSWinObjCleared()
{
    QWebFrame* frame = page()->mainFrame();
    // A page deletes its objects at once and its view later: a load that ends in between must
    // not hand the frame a deleted object.
    bool model = false;
    for (int i = 0; i < m_jsObjects.count(); ++i) {
        if (QObject* object = m_jsObjects.objectAt(i)) {
            frame->addToJavaScriptWindowObject(m_jsObjects.nameAt(i), object, QWebFrame::QtOwnership);
            model = model || m_jsObjects.nameAt(i) == QLatin1String("MODEL");
        }
    }
    // Here and not in the page's prelude: the objects arrive after the page's inline scripts
    // have run (this slot is queued), and again on every load.
    if (model)
        frame->evaluateJavaScript(modelCallForms());
    emit signalJSWinObjCleared(this);
}

void VNAWebView::slotUpdateModel(QString name_qt, QString plot_description)
{
    // The description names a page object: a dotted name whose parts may be indexed by a
    // number ("plots.band[2].phase"), and nothing that could run as script.
    static const QRegularExpression objectName(QStringLiteral(
        "^[A-Za-z_$][A-Za-z0-9_$]*(\\[[0-9]+\\])*(\\.[A-Za-z_$][A-Za-z0-9_$]*(\\[[0-9]+\\])*)*$"));
    if (!objectName.match(plot_description).hasMatch()) {
        qWarning().noquote() << QStringLiteral("VNAWebView::slotUpdateModel: refused page object name: ")
                + plot_description;
        return;
    }
    page()->mainFrame()->evaluateJavaScript(plot_description + QStringLiteral(".Update(") + scriptStringLiteral(name_qt)
                                            + QLatin1Char(')'));
}

void VNAWebView::procEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void VNAWebView::closeEvent(QCloseEvent* event)
{
    emit signalClose();
    event->accept();
}
