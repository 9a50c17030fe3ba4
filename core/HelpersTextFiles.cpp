// Helpers: text for report pages, text files and the program folder.

#include "Helpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>

// ============================================================================
// Text helpers for report and instruction pages
// ============================================================================

namespace {
// Given by its code point, so the value does not depend on the encoding of the source file.
const QChar emDash(0x2014);
} // namespace

// Changes the caller's string and returns a copy of the result as well.
QString Helpers::ReplaceAsciiWithCode(QString &text)
{
    text.replace(emDash, QLatin1String("&mdash;"));
    return text;
}

// Not an exact inverse of ReplaceAsciiWithCode: "&nbsp;" becomes an ordinary blank, which that
// function does not turn back.
QString Helpers::ReplaceCodesWithAscii(QString &text)
{
    text.replace(QLatin1String("&mdash;"), QString(emDash));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return text;
}

QString Helpers::InsertListStyleWithStartNumber(int number)
{
    return QStringLiteral("<style type=\"text/css\">.tess_list_continue{\tcounter-reset: break_counter %1;}</style>")
        .arg(number);
}


// ============================================================================
// Text files and the program folder
// ============================================================================

namespace {

// Holding the string inside the function creates it on first use, so it does not depend on the
// order in which static objects are set up.
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString Helpers::ReadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Helpers::ReadFromFile: Error reading file: ") + path;
        // An unreadable file and an empty one look the same to the caller; only the warning tells
        // them apart.
        return QString();
    }
    QTextStream stream(&file);
    return stream.readAll();
}

void Helpers::SaveTextFile(const QString &path, const QString &text, const QString &codecName)
{
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed save
    // leaves the previous content in place.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream stream(&file);
        // An unknown name leaves the stream with the locale codec.
        stream.setCodec(codecName.toLatin1().constData());
        stream.setGenerateByteOrderMark(true);
        stream << text;
        // The stream buffers its text: it has to be flushed before the status is tested and the
        // file committed, or the end could be missing.
        stream.flush();
        written = stream.status() == QTextStream::Ok && file.commit();
    }
    if (!written)
        qDebug().noquote() << QStringLiteral("Helpers::SaveTextFile(): Error save file: ") + path;
}

QMap<QString, QString> Helpers::getLocalization(const QString &fileName, const QString &codecName)
{
    QSettings file(programFolder() + QStringLiteral("/localization/") + fileName, QSettings::IniFormat);
    // The codec has to be set before the first key is read, as the file's contents are decoded
    // with it.
    file.setIniCodec(codecName.toLatin1().constData());
    QMap<QString, QString> texts;
    for (const QString &key : file.allKeys()) {
        // Keys outside any group have no group to drop.
        const int groupEnd = key.indexOf(QLatin1Char('/'));
        // Only the first group is cut off: "Main/a/b" becomes "a/b". When two groups share a key,
        // the one that comes later in allKeys() wins.
        texts.insert(groupEnd < 0 ? key : key.mid(groupEnd + 1), file.value(key).toString());
    }
    return texts;
}

QStringList Helpers::trimmedList(QStringList &list)
{
    for (QString &text : list)
        text = text.trimmed();
    return list;
}

QString Helpers::programFolder()
{
    const QString &folder = programFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

// An empty folder brings back the default, the application's directory.
void Helpers::setProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

bool Helpers::isInsideFolder(const QString &folder, const QString &relativePath)
{
    // Backslashes are turned first, so that "..\x" is resolved like "../x" on every platform.
    const QString relative = QString(relativePath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(relative)
        || relative.contains(QLatin1Char(':')))
        return false;
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    // The slash at the end matters: for the base /a/b, the path "../bc/x" resolves to /a/bc/x,
    // which a plain prefix test would accept.
    if (!path.startsWith(base + QLatin1Char('/')))
        return false;
    const QFileInfo target(path);
    // A file yet to be created has no canonical path and would fail the test below, so the test of
    // the text alone decides for it.
    if (!target.exists())
        return true;
    // A link inside the folder must not lead out of it either.
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    return !canonicalBase.isEmpty() && target.canonicalFilePath().startsWith(canonicalBase + QLatin1Char('/'));
}
