#pragma once

#include "VNAJsObjectList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// The view a test page runs in.
//
// This is a stand-in with the view's interface: it keeps what it is asked to load and the
// update calls it would run, and reports every load as finished at once.
class VNAWebView : public QWidget
{
    Q_OBJECT

public:
    struct Load
    {
        QString html;
        QUrl baseUrl;
        bool wait = false;
    };

    explicit VNAWebView(QWidget* parent = nullptr);

    // Keeps the first non-empty host-object list it is given.
    void loadHtml(const QString& html, const QUrl& baseUrl, VNAJsObjectList* objects, bool wait);
    bool isLoaded() const { return fLoad; }
    void setPageId(int id) { m_pageId = id; }
    int pageId() const { return m_pageId; }
    void setZoomFactor(qreal factor) { zoom = factor; }
    qreal zoomFactor() const { return zoom; }

    const VNAJsObjectList& jsObjects() const { return objects; }
    QList<Load> loads;          // every load, oldest first
    QStringList evaluated;      // scripts run on the page, oldest first

    QVariant evaluate(const QString& script);

public slots:
    void slotUpdateModel(const QString& name_qt, const QString& plot_description);

signals:
    void loadFinished(bool ok);
    void signalClose();

private:
    bool fLoad = false;
    int m_pageId = 0;
    qreal zoom = 1.0;
    VNAJsObjectList objects;
};
