#include "XmlSaver.h"

#include "SaveXmlWorker.h"

#include <QThread>

XmlSaver::XmlSaver(QDomDocument *document, const QString &path, const QStringList &textOnlyTags, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("XmlSaver"));
    m_thread = new QThread(this);
    m_worker = new SaveXmlWorker(path, textOnlyTags);
    m_worker->moveToThread(m_thread);
    qRegisterMetaType<QDomNode>("QDomNode");

    connect(this, &XmlSaver::startSaving, m_worker, &SaveXmlWorker::savingToBuffer, Qt::QueuedConnection);
    connect(m_worker, &SaveXmlWorker::savingFinished, this, &XmlSaver::processingNextRequest, Qt::QueuedConnection);
    // Direct: the stop flag is raised at once, from the requesting thread.
    connect(this, &XmlSaver::termineteSerialize, m_worker, &SaveXmlWorker::termineteSerialize, Qt::DirectConnection);
    connect(m_worker, &SaveXmlWorker::signalSaveFailed, this, &XmlSaver::signalSaveFailed, Qt::QueuedConnection);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);

    m_thread->start(QThread::InheritPriority);
}

XmlSaver::XmlSaver(QDomDocument *document, const QString &path, QObject *parent)
    : XmlSaver(document, path, defaultTextOnlyTags(), parent)
{
}

XmlSaver::~XmlSaver()
{
    // A running save that nothing waits for must not start another one when it ends.
    if (m_worker->isWorking() && !m_pending)
        m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();

    // The thread has ended: a save it had not taken up is dropped with its event.
    // Whatever the file lacks of the document is written here, synchronously.
    disconnect(m_worker, nullptr, this, nullptr);
    if (m_pending || m_worker->lastWrittenSerial() != m_serial) {
        ++m_serial;
        m_worker->lowerStop();
        m_worker->savingToBuffer(m_document->documentElement().cloneNode(true), m_serial);
    }
    delete m_worker;
}

QStringList XmlSaver::defaultTextOnlyTags()
{
    return {QStringLiteral("vid_pid")};
}

bool XmlSaver::isBusy() const
{
    return m_busy;
}

void XmlSaver::requestToSave()
{
    if (m_pending)
        return;
    if (m_busy) {
        m_pending = true;
        emit termineteSerialize();
        return;
    }
    m_busy = true;
    handOver();
}

void XmlSaver::processingNextRequest(bool interruptionRequested)
{
    if (m_pending && !interruptionRequested) {
        m_pending = false;
        handOver();
        return;
    }
    m_busy = false;
    emit signalIdle();
}

void XmlSaver::handOver()
{
    m_worker->lowerStop();
    ++m_serial;
    emit startSaving(m_document->documentElement().cloneNode(true), m_serial);
}
