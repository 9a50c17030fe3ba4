/*
 * Turns a table name or a folder into a path for the current language, gets the bytes and lets
 * Localizator::fromData() parse them. Disk tables pass through readTableFile(), resource tables
 * through QResource. Language and directory are looked at on each call, so set them before asking
 * for tables; a later change does not touch tables already handed out.
 */
#include "LocalizationCore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QResource>
#include <QtDebug>

namespace Tools {

LocalizationCore::LocalizationCore(QObject* parent)
    : QObject(parent)
{
}

LocalizationCore::~LocalizationCore() = default;

void LocalizationCore::setLocalizationDirectory(const QString& directory)
{
    m_directory = directory;
}

QString LocalizationCore::getLocalizationDirectory() const
{
    return m_directory;
}

void LocalizationCore::setLocale(Tools::Locale locale)
{
    // Any value other than Russian becomes English, so the two-way choices below have no third
    // case.
    m_locale = locale == Tools::Russian ? Tools::Russian : Tools::English;
}

Tools::Locale LocalizationCore::getLocale() const
{
    return m_locale;
}

QString LocalizationCore::getLocaleString() const
{
    return m_locale == Tools::Russian ? QStringLiteral("RU") : QStringLiteral("EN");
}

QString LocalizationCore::languageSuffix() const
{
    return m_locale == Tools::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}

QString LocalizationCore::tableFilePath(const QString& name) const
{
    // With name "menu" in English this gives "menu_en.local" in the localization directory.
    return QDir(m_directory).filePath(QStringLiteral("%1_%2.local").arg(name, languageSuffix()));
}

Localizator* LocalizationCore::createLocalizatorFromFile(const QString& name) const
{
    return new Localizator(readTableFile(tableFilePath(name), "createLocalizatorFromFile"));
}

Localizator LocalizationCore::getLocalizatorFromFile(const QString& name) const
{
    return readTableFile(tableFilePath(name), "getLocalizatorFromFile");
}

Localizator LocalizationCore::getLocalizatorFromResource(const QString& folder) const
{
    QString path = folder;
    if (path.startsWith(QLatin1String("qrc:")))
        path = path.mid(3); // "qrc:/x" -> ":/x"
    // A folder with or without the final slash gives the same path: "qrc:/a" and ":/a/" both lead
    // to ":/a/local.local".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += QLatin1String("local.local");
    if (!path.startsWith(QLatin1Char(':')))
        return readTableFile(path, "getLocalizatorFromResource");

    // The resource system picks the entry of the given language, so the table follows this
    // object's language rather than the process-wide default locale.
    const QLocale language(m_locale == Tools::Russian ? QLocale::Russian : QLocale::English);
    const QResource resource(path, language);
    if (!resource.isValid()) {
        qWarning().noquote() << QStringLiteral("Tools::LocalizationCore::getLocalizatorFromResource: no table %1").arg(path);
        return Localizator();
    }
    // The entry may be compressed in the resource data; uncompressedData() gives the plain bytes
    // the parser needs.
    return Localizator::fromData(resource.uncompressedData(), path);
}

Localizator LocalizationCore::getLocalizatorFromDirectory(const QString& folder) const
{
    return readTableFile(QDir(folder).filePath(languageSuffix() + QLatin1String(".local")),
                         "getLocalizatorFromDirectory");
}

// The caller's name serves only the log messages. Both failures give a default table, whose origin
// is empty; a file that was read passes its path on as origin, even if it holds no entries, and
// localize() chooses its log level by that.
Localizator LocalizationCore::readTableFile(const QString& path, const char* caller)
{
    QFile file(path);
    // A table that is not there is an optional one (a language or a page without texts of its
    // own); one that is there and cannot be read is a fault of the installation.
    if (!QFileInfo::exists(path)) {
        qDebug().noquote() << QStringLiteral("Tools::LocalizationCore::%1: no table %2").arg(QLatin1String(caller), path);
        return Localizator();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Tools::LocalizationCore::%1: cannot read table %2: %3")
                                    .arg(QLatin1String(caller), path, file.errorString());
        return Localizator();
    }
    return Localizator::fromData(file.readAll(), path);
}

} // namespace Tools
