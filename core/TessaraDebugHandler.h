#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>

class TessaraCore;

// The two process-wide message handlers of the program; the launcher installs one of them.
//
// debugToConsole writes every message to standard output (coloured type word for all but
// debug messages), drops warnings about "libpng" and mirrors what it keeps to the core's
// signalShowDebug. debugToFile appends each message as one time-stamped line to "debug.log",
// and warnings first also to "warning.log", in the working directory.
//
// Both may run on any thread at once. Console lines and the lines of each file never mix:
// each output has its own mutex, and no thread ever holds two of them.
class TessaraDebugHandler
{
public:
    // Makes `core` the receiver of the console mirror and fills the type words. Must run
    // before a handler is installed.
    explicit TessaraDebugHandler(TessaraCore* core);

    static void debugToConsole(QtMsgType type, const QMessageLogContext& context, const QString& msg);
    static void debugToFile(QtMsgType type, const QMessageLogContext& context, const QString& msg);

    // The handler for the program's command line: the file handler when one argument is
    // exactly "-logfile", the console handler otherwise.
    static QtMessageHandler handlerForArguments(const QStringList& arguments);

    // Withdraws `core` from the console mirror (a no-op when another core receives it) and
    // returns once no mirror call into it is running on any thread. The core's destructor
    // calls it, so messages logged late in shutdown are printed but no longer mirrored.
    static void releaseCore(TessaraCore* core);

private:
    static QByteArray consoleLine(QtMsgType type, const QString& msg);
    static QByteArray fileLine(const QString& timeStamp, QtMsgType type, const QString& msg);
    static void appendLine(const QString& fileName, QMutex& mutex, const QByteArray& line);
    static void mirror(QtMsgType type, const QString& msg);

    static std::atomic<TessaraCore*> _core;
    static QMap<QtMsgType, QString> _strMsgType;
    static QMutex mutexDebug;
    static QMutex mutexDebugFile;
    static QMutex mutexWarningFile;
};
