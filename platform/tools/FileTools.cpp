/*
 * Reads, combines, saves and lists text files; reading takes disk paths and Qt resource paths
 * alike. Script insertion goes through getFileText(), so inserted files are decoded by the same
 * rules. Failures come back as empty text or false, and saving also logs a warning.
 */
#include "FileTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextCodec>
#include <QtDebug>

namespace Tools {

QString getFileText(const QString& path)
{
    QString local = path;
    // QFile knows resources as ":/x", not as "qrc:/x"; dropping three characters turns one into
    // the other.
    if (local.startsWith(QLatin1String("qrc:")))
        local = local.mid(3);
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = file.readAll();
    QTextCodec* codec = QTextCodec::codecForUtfText(data, QTextCodec::codecForName("UTF-8"));
    QTextDecoder decoder(codec); // drops a byte-order mark
    return decoder.toUnicode(data);
}

QString insertJsFilesInText(const QString& text, const QString& folder)
{
    // The name may hold neither brackets nor slashes, so "[[a/b.js]]" is no reference and stays in
    // the text.
    static const QRegularExpression reference(QStringLiteral("\\[\\[([^\\[\\]/\\\\]+\\.js)\\]\\]"));
    const QDir dir(folder);
    QString out;
    int pos = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        // pos stays where it was, so the next copy, or the tail, carries this reference over
        // unchanged.
        if (!QFileInfo(dir.filePath(name)).isFile())
            continue;
        out += text.midRef(pos, m.capturedStart() - pos);
        out += getFileText(dir.filePath(name));
        pos = m.capturedEnd();
    }
    out += text.midRef(pos);
    return out;
}

bool saveTextToFile(const QString& text, const QString& filePath, const QString& codecName)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName.toLatin1());
    if (!codec) {
        qWarning().noquote() << QStringLiteral("Tools::saveTextToFile: unknown codec \"%1\"; %2 not written")
                                    .arg(codecName, filePath);
        return false;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << QStringLiteral("Tools::saveTextToFile: cannot write %1: %2").arg(filePath, file.errorString());
        return false;
    }
    // IgnoreHeader keeps the encoder from putting a byte-order mark before the text.
    QTextEncoder encoder(codec, QTextCodec::IgnoreHeader);
    file.write(encoder.fromUnicode(text));
    // A failed write() above needs no check of its own: QSaveFile remembers it and commit() then
    // returns false, leaving the old file in place.
    if (!file.commit()) {
        qWarning().noquote() << QStringLiteral("Tools::saveTextToFile: cannot write %1: %2").arg(filePath, file.errorString());
        return false;
    }
    return true;
}

QStringList getFilesInDirWithFullpath(const QString& folder, const QStringList& filters)
{
    const QDir dir(folder);
    QStringList names = dir.entryList(filters, QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end()); // by code points: the same order on every run and machine
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths << dir.filePath(name);
    return paths;
}

} // namespace Tools
