/*
 * Formats Qt log messages and writes them to standard output or to log files, depending on which
 * handler is installed. The state is static because a Qt message handler is a plain function
 * without an object. The console path prints under its mutex and then passes the message to the
 * core through mirror, which shares mirrorLock with releaseCore. The file path builds the finished
 * line first and holds a mutex only while appendLine writes it.
 */
#include "TessaraDebugHandler.h"

#include "TessaraCore.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QReadWriteLock>

#include <cstdio>

std::atomic<TessaraCore*> TessaraDebugHandler::_core{nullptr};
// fileLine reads this without a lock, so it must not change once a handler can run.
QMap<QtMsgType, QString> TessaraDebugHandler::_strMsgType;
QMutex TessaraDebugHandler::mutexDebug;
QMutex TessaraDebugHandler::mutexDebugFile;
QMutex TessaraDebugHandler::mutexWarningFile;

namespace {

// Held for reading while a mirror call runs and for writing while a core withdraws, so a
// core is never destroyed under a thread that is calling it. Recursive: a slot reached by
// the mirror may log again on the same thread.
QReadWriteLock& mirrorLock()
{
    static QReadWriteLock lock(QReadWriteLock::Recursive);
    return lock;
}

const char* const colourReset = "\x1b[0m";

} // namespace

TessaraDebugHandler::TessaraDebugHandler(TessaraCore* core)
{
    _core.store(core);
    _strMsgType = {
        {QtDebugMsg, QStringLiteral("Debug")},
        {QtWarningMsg, QStringLiteral("Warning")},
        {QtCriticalMsg, QStringLiteral("Critical")},
        {QtFatalMsg, QStringLiteral("Fatal")},
        {QtInfoMsg, QStringLiteral("Info")},
    };
}

QtMessageHandler TessaraDebugHandler::handlerForArguments(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("-logfile"), Qt::CaseSensitive) ? &TessaraDebugHandler::debugToFile
                                                                             : &TessaraDebugHandler::debugToConsole;
}

void TessaraDebugHandler::releaseCore(TessaraCore* core)
{
    // Must not be called from within showDebug: the thread would wait here for the read lock it
    // holds itself.
    QWriteLocker locker(&mirrorLock());
    // The exchange clears the pointer only while it still equals `core`, so a receiver registered
    // later stays.
    TessaraCore* expected = core;
    _core.compare_exchange_strong(expected, nullptr);
}

QByteArray TessaraDebugHandler::consoleLine(QtMsgType type, const QString& msg)
{
    const char* colour = nullptr;
    const char* prefix = nullptr;
    switch (type) {
    case QtDebugMsg: return msg.toUtf8();
    case QtWarningMsg: colour = "\x1b[1;32m"; prefix = "Warning: "; break;
    case QtCriticalMsg: colour = "\x1b[1;35m"; prefix = "Critical: "; break;
    case QtFatalMsg: colour = "\x1b[1;35m"; prefix = "Fatal: "; break;
    case QtInfoMsg: colour = "\x1b[1;36m"; prefix = "Info: "; break;
    }
    if (!colour)
        return QByteArray();
    QByteArray line(colour);
    line += prefix;
    line += msg.toUtf8();
    line += colourReset;
    return line;
}

void TessaraDebugHandler::debugToConsole(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtWarningMsg && msg.contains(QLatin1String("libpng"), Qt::CaseSensitive))
        return;

    {
        QMutexLocker locker(&mutexDebug);
        // Without this test an unlisted type would print a bare newline, since consoleLine returns
        // nothing for it. Such a message is still mirrored.
        const bool knownType = type == QtDebugMsg || type == QtWarningMsg || type == QtCriticalMsg
            || type == QtFatalMsg || type == QtInfoMsg;
        if (knownType) {
            QByteArray line = consoleLine(type, msg);
            line += '\n';
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            // Qt aborts the program once the handler returns from a fatal message, and abort need
            // not flush stdout.
            std::fflush(stdout);
        }
    }

    // Outside the console lock: a receiver that logs while the signal is delivered must not
    // wait for it.
    mirror(type, msg);
}

void TessaraDebugHandler::mirror(QtMsgType type, const QString& msg)
{
    // A shortcut without the lock. The load below decides, because the core may be withdrawn in
    // between.
    if (!_core.load())
        return;
    QReadLocker locker(&mirrorLock());
    if (TessaraCore* core = _core.load())
        core->showDebug(type, msg, false);
}

QByteArray TessaraDebugHandler::fileLine(const QString& timeStamp, QtMsgType type, const QString& msg)
{
    QByteArray line = timeStamp.toUtf8();
    line += ' ';
    line += _strMsgType.value(type).toUtf8();
    line += ": ";
    line += msg.toLocal8Bit();
    line += '\n';
    return line;
}

void TessaraDebugHandler::appendLine(const QString& fileName, QMutex& mutex, const QByteArray& line)
{
    // Callers must pair a file name with the same mutex each time. The file is declared after the
    // locker, so it is closed and flushed before the mutex is released.
    QMutexLocker locker(&mutex);
    QFile file(fileName);
    // A file that cannot be opened loses this line; the next line tries again.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}

void TessaraDebugHandler::debugToFile(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    // Taken before any lock, so under contention neighbouring lines in a file may be slightly out
    // of time order.
    const QString timeStamp = QDateTime::currentDateTime().toString(QStringLiteral("[yyyy-MM-dd hh:mm:ss.zzz]"));
    const QByteArray line = fileLine(timeStamp, type, msg);
    if (type == QtWarningMsg)
        appendLine(QStringLiteral("warning.log"), mutexWarningFile, line);
    appendLine(QStringLiteral("debug.log"), mutexDebugFile, line);
}
