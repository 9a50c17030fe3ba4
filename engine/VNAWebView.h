#pragma once

#include "VNAJsObjectList.h"

#include <QString>
#include <QUrl>
#include <QWebView>

class QCloseEvent;

// The browser view one test page runs in; print and export views are further hidden views of
// this class.
//
// The view registers its page's host objects on the window object every time the frame renews
// it. The registration is queued: script that runs while the document is parsed, before the
// parser first waits for an external file, finds no host objects; page documents therefore
// begin with their external scripts.
//
// The view loads local content only (files, resources, inline data): a page that can send
// commands to the analyzer and write files must not run or show anything from the network.
class VNAWebView : public QWebView
{
    Q_OBJECT

public:
    explicit VNAWebView(QWidget* parent = nullptr);
    ~VNAWebView() override;

    // Loads `html` with `baseUrl` for its relative references. A given `objects` list replaces
    // the one before and is registered for this document and its reloads; null keeps the list
    // of the load before. With `wait` the call returns when the load has finished or after
    // loadWaitTime() ms.
    void loadHtml(const QString& html, const QUrl& baseUrl, VNAJsObjectList* objects, bool wait);
    // The main frame has reported the end of the current load.
    bool isLoaded() const { return fLoad; }
    // A load started by loadHtml has not signalled its end yet.
    bool isLoadPending() const { return loadPending; }
    void setPageId(int id) { m_pageId = id; }
    int pageId() const { return m_pageId; }
    const VNAJsObjectList& jsObjects() const { return m_jsObjects; }
    // The web inspector's extras (debug and web-debug modes only).
    void setDeveloperExtras(bool enabled);

    // `text` as a single-quoted script string literal that scripts read as `text`. It also keeps
    // an enclosing script element whole: "<" is written as \x3C, so "</script>" cannot end it.
    static QString scriptStringLiteral(const QString& text);

    // The longest wait of a waiting loadHtml, 2000 ms; tests shorten it.
    static int loadWaitTime();
    static void setLoadWaitTime(int ms);

public slots:
    void slotSetFLoad();
    void slotInvertFlag();
    void slotJSWinObjCleared();
    // Runs `plot_description`.Update('`name_qt`') on the page: the page object named by the
    // description fetches the model object's new data.
    void slotUpdateModel(QString name_qt, QString plot_description);
    void procEvents();

signals:
    void signalJSWinObjCleared(VNAWebView* vnaWebView);
    void signalClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void applyWebSettings();

    bool fLoad = false;
    bool loadPending = false;
    int m_pageId = 0;
    VNAJsObjectList m_jsObjects;
};
