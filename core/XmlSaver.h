#pragma once

#include <QDomDocument>
#include <QObject>
#include <QString>
#include <QStringList>

class QThread;
class SaveXmlWorker;

// Saves a report document in the background. It lives on the thread that edits
// the document (the GUI thread): each request copies the document there and
// hands the copy to a SaveXmlWorker on a thread of its own. A request during a
// save cancels that save and is carried out, on a fresh copy, once it has ended;
// any burst of requests costs at most one further full write. Destroying the
// saver leaves the file holding the document as it is at that moment.
class XmlSaver : public QObject
{
    Q_OBJECT

public:
    XmlSaver(QDomDocument *document, const QString &path, const QStringList &textOnlyTags,
             QObject *parent = nullptr);
    XmlSaver(QDomDocument *document, const QString &path, QObject *parent = nullptr);
    ~XmlSaver() override;

    // Tags whose content is written as the text of their first child only.
    static QStringList defaultTextOnlyTags();

    // A save is handed over or running and its end has not been processed yet.
    bool isBusy() const;

public slots:
    void requestToSave();
    void processingNextRequest(bool interruptionRequested);

signals:
    void startSaving(const QDomNode &xml, quint64 serial);
    void termineteSerialize();
    // Once per run of consecutive failed saves, with the report path and the reason.
    void signalSaveFailed(const QString &path, const QString &reason);
    // The last save asked for has ended (written or failed) and none is owed.
    void signalIdle();

private:
    void handOver();

    QDomDocument *m_document;
    bool m_pending = false;
    bool m_busy = false;
    QThread *m_thread = nullptr;
    SaveXmlWorker *m_worker = nullptr;
    quint64 m_serial = 0; // running number of the last hand-over
};
