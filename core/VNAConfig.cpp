#include "VNAConfig.h"

#include "XmlSaver.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

VNAConfig::VNAConfig() = default;

VNAConfig::~VNAConfig()
{
    // The saver's last save reads the document, which must still be alive.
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
    m_saver.reset();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        qWarning().noquote() << QStringLiteral("VNAConfig::setFullPath(): Cannot create the folder %1").arg(folder);
    m_saver = std::make_unique<XmlSaver>(&m_document, path);
}

void VNAConfig::clearFullPath()
{
    m_saver.reset();
    m_fullPath.clear();
}

void VNAConfig::save()
{
    if (!m_saver) {
        qCritical("VNAConfig::save(): Full path not setted to config, xmlSaver are null");
        return;
    }
    m_saver->requestToSave();
}

XmlSaver *VNAConfig::getSaver() const
{
    return m_saver.get();
}
