#include "VNAConfig.h"

#include "XmlSaver.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

VNAConfig::VNAConfig() = default;

VNAConfig::~VNAConfig()
{
    // The saver's last save reads the document, which must still be alive; it also writes
    // what a pending saveSoon owes.
    flushPendingSave();
    m_saver.reset();
}

QDomDocument *VNAConfig::document()
{
    return &m_document;
}

QDomElement VNAConfig::documentElement() const
{
    return m_document.documentElement();
}

void VNAConfig::setDocument(const QDomDocument &document)
{
    m_document = document;
}

QString VNAConfig::getFullPath() const
{
    return m_fullPath;
}

void VNAConfig::setFullPath(const QString &path)
{
    m_fullPath = path;
    flushPendingSave();
    m_saver.reset();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        qWarning().noquote() << QStringLiteral("VNAConfig::setFullPath(): Cannot create the folder %1").arg(folder);
    m_saver = std::make_unique<XmlSaver>(&m_document, path);
}

void VNAConfig::clearFullPath()
{
    flushPendingSave();
    m_saver.reset();
    m_fullPath.clear();
}

void VNAConfig::save()
{
    if (!m_saver) {
        qCritical("VNAConfig::save(): Full path not setted to config, xmlSaver are null");
        return;
    }
    if (m_saveTimer)
        m_saveTimer->stop(); // this save carries what a pending saveSoon owes
    m_saver->requestToSave();
}

void VNAConfig::saveSoon()
{
    if (!m_saver)
        return;
    if (!m_saveTimer) {
        m_saveTimer = std::make_unique<QTimer>();
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(kSaveDelayMs);
        QObject::connect(m_saveTimer.get(), &QTimer::timeout, [this] {
            if (m_saver)
                m_saver->requestToSave();
        });
    }
    // Not restarted by later writes: a steady stream of writes is saved every kSaveDelayMs.
    if (!m_saveTimer->isActive())
        m_saveTimer->start();
}

void VNAConfig::flushPendingSave()
{
    if (m_saveTimer && m_saveTimer->isActive()) {
        m_saveTimer->stop();
        if (m_saver)
            m_saver->requestToSave();
    }
}

XmlSaver *VNAConfig::getSaver() const
{
    return m_saver.get();
}
