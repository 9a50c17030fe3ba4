#pragma once

#include <QFile>
#include <QStandardPaths>
#include <QString>

// The Python that outside checks run: Debian's python3-* modules load only in /usr/bin/python3.
// Empty when there is none.
inline QString findPython()
{
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}
