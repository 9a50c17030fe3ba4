/*
 * Registers the report type by writing two files below one data folder: a MIME package that
 * defines the type and a desktop entry that names the program opening it. registerReportFiles()
 * builds both texts, and writeIfDifferent() leaves a file alone when its content already matches.
 * Its "changed" results then decide which desktop caches are rebuilt, so repeating the same
 * registration starts no tools. File names and the MIME type all derive from fileId(), which keeps
 * them in step.
 */
#include "DesktopFileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>
#include <QtDebug>

namespace {

// Letters, digits, "-", "_" and "." only, as desktop file ids and MIME names allow.
QString fileId(const QString& applicationName)
{
    QString id;
    for (const QChar c : applicationName.toLower()) {
        // Only ASCII letters pass; a space or an accented letter becomes "_". "My App 2" gives
        // "my_app_2".
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
            id += c;
        else
            id += QLatin1Char('_');
    }
    // Only an empty name gets here with an empty id, as every character adds one to it.
    return id.isEmpty() ? QStringLiteral("tessara") : id;
}

// The escapes of a desktop entry's string values.
QString escapeString(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        // Each character is mapped once, so a backslash added by an escape is not escaped again.
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Writes `data` unless the file already holds it. True when the file now holds `data`;
// `changed` tells whether it was written.
bool writeIfDifferent(const QString& path, const QByteArray& data, bool* changed)
{
    *changed = false;
    QFile existing(path);
    // A file that is missing or cannot be read counts as different and is written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data)
        return true;
    existing.close();

    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning().noquote() << QStringLiteral("DesktopFileAssociation: cannot create the folder of %1").arg(path);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(). When a step
    // fails, the earlier file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qWarning().noquote() << QStringLiteral("DesktopFileAssociation: cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    *changed = true;
    return true;
}

// Builds the package in memory, so that it can be compared with the file on disk before anything
// is written.
QByteArray mimePackage(const QString& type, const QString& applicationName)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // No element is open yet, so the declaration goes to the next one started, the root
    // "mime-info".
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), type);
    xml.writeTextElement(QStringLiteral("comment"), QStringLiteral("%1 report").arg(applicationName));
    // Declares the type a kind of XML. An attribute written after writeEmptyElement() still
    // belongs to that element, which needs no writeEndElement().
    xml.writeEmptyElement(QStringLiteral("sub-class-of"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("application/xml"));
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.orf"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

} // namespace

DesktopFileAssociation::DesktopFileAssociation(const QString& dataFolder)
    : m_dataFolder(dataFolder)
{
}

void DesktopFileAssociation::setRefreshCaches(bool refresh)
{
    m_refreshCaches = refresh;
}

QString DesktopFileAssociation::dataFolder() const
{
    // Looked up on every call rather than stored, so a folder left empty follows the environment.
    return m_dataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                  : m_dataFolder;
}

QString DesktopFileAssociation::desktopEntryPath(const QString& applicationName) const
{
    return dataFolder() + QStringLiteral("/applications/%1-report.desktop").arg(fileId(applicationName));
}

QString DesktopFileAssociation::mimePackagePath(const QString& applicationName) const
{
    return dataFolder() + QStringLiteral("/mime/packages/%1-report.xml").arg(fileId(applicationName));
}

QString DesktopFileAssociation::mimeType(const QString& applicationName)
{
    return QStringLiteral("application/x-%1-report").arg(fileId(applicationName));
}

QString DesktopFileAssociation::execLine(const QString& programPath, const QString& localeSwitch)
{
    // Inside a quoted argument '"', '`', '$' and '\' take a backslash; the string escapes of
    // the entry then double every backslash. '%' starts a field code anywhere and is doubled.
    QString quoted;
    // The path /opt/a$b/50%/run becomes /opt/a\$b/50%%/run here; escapeString() below then turns
    // the backslash into two, giving /opt/a\\$b/50%%/run in the file.
    for (const QChar c : QDir::toNativeSeparators(programPath)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // arg() replaces only numbered markers, so the field code %f stays in the text. Both values go
    // in with one call, so that a "%1" or "%2" within the path is not taken for a marker.
    return escapeString(QStringLiteral("\"%1\" -%2 -rm -open:%f").arg(quoted, localeSwitch));
}

bool DesktopFileAssociation::registerReportFiles(const QString& applicationName, const QString& programPath,
                                                 const QString& localeSwitch)
{
    // The same string goes into the package and the entry; the desktop connects the two files only
    // through it.
    const QString type = mimeType(applicationName);
    // The name is escaped here, while execLine() returns its value already escaped; escaping that
    // again would double its backslashes once more.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Comment=Opens %1 report files\n"
                                         "Exec=%2\n"
                                         "MimeType=%3;\n"
                                         "NoDisplay=true\n"
                                         "Terminal=false\n")
                              .arg(escapeString(applicationName), execLine(programPath, localeSwitch), type);

    bool packageChanged = false;
    bool entryChanged = false;
    // Both writes run before either result is looked at, so a failed package does not keep the
    // entry from being written.
    const bool packageWritten = writeIfDifferent(mimePackagePath(applicationName), mimePackage(type, applicationName),
                                                 &packageChanged);
    const bool entryWritten = writeIfDifferent(desktopEntryPath(applicationName), entry.toUtf8(), &entryChanged);

    if (m_refreshCaches) {
        // Each tool runs detached and only for its own file. Whether it starts has no effect on
        // the return value.
        if (packageChanged)
            QProcess::startDetached(QStringLiteral("update-mime-database"), {dataFolder() + QLatin1String("/mime")});
        if (entryChanged)
            QProcess::startDetached(QStringLiteral("update-desktop-database"),
                                    {dataFolder() + QLatin1String("/applications")});
    }
    // True only when both files hold the wanted content, whether written now or found that way.
    return packageWritten && entryWritten;
}
