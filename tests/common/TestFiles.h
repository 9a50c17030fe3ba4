#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Writes `data` to `path`, creating the folders on the way; false when the file cannot be written.
inline bool writeTestFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Copies the files of the folder `from` into `to`, subfolders included, replacing what is there;
// false when a file cannot be copied.
inline bool copyTestTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}
