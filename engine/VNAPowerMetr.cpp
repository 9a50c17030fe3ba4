/*
 * Answers numbered power and zeroing requests by calling the entry points of a plug-in library, or
 * with a fixed reading in demo mode. Unless the worker is stopping, a request runs through serve,
 * which stores the outcome and then signals it. callPlugin searches the folder when no plug-in is
 * chosen and resolves entry points on first use. The name "none" asks for a search, while "error"
 * fails one request and then turns back into "none", so a later request tries again. The mutex
 * covers the strings and the result and the flags are atomics, because the host uses them from
 * another thread.
 */
#include "VNAPowerMetr.h"

#include "Helpers.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutexLocker>

namespace {

#if defined(Q_OS_WIN)
const char* const LibraryPattern = "*.dll";
#elif defined(Q_OS_MACOS)
const char* const LibraryPattern = "*.dylib";
#else
const char* const LibraryPattern = "*.so";
#endif

QVariantMap demoAnswer()
{
    return {{QStringLiteral("Power"), 0.001}, {QStringLiteral("CodeError"), 0}, {QStringLiteral("dllError"), false}};
}

QVariantMap noPluginAnswer()
{
    return {{QStringLiteral("dllError"), true}};
}

// Whether the file may be loaded: a regular file inside the folder that nobody but its owner
// may change. A plug-in runs with the program's rights, so a file others can write or a link
// leading elsewhere could slip foreign code into it.
bool isLoadable(const QFileInfo& entry, const QString& canonicalFolder)
{
    const QString target = entry.canonicalFilePath();
    // The appended slash ends the prefix at a folder boundary: with the folder /opt/ext, the
    // target /opt/ext2/a.so does not match. A dangling link has an empty canonical path and is
    // refused as well, while a link to a file inside the folder passes this test.
    if (target.isEmpty() || !target.startsWith(canonicalFolder + QLatin1Char('/'))) {
        qWarning().noquote() << QStringLiteral("VNAPowerMetr: plug-in skipped, it leads out of %1: %2")
                                    .arg(canonicalFolder, entry.absoluteFilePath());
        return false;
    }
    const QFileInfo file(target);
    if (!file.isFile())
        return false;
    if (file.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)) {
        qWarning().noquote() << QStringLiteral("VNAPowerMetr: plug-in skipped, others than its owner may write it: %1")
                                    .arg(entry.absoluteFilePath());
        return false;
    }
    return true;
}

} // namespace

VNAPowerMetr::VNAPowerMetr(QObject* parent)
    : QObject(parent)
    , pluginFolder(defaultPluginFolder())
{
}

QString VNAPowerMetr::defaultPluginFolder()
{
    return Helpers::programFolder() + QStringLiteral("/extdevlib/");
}

QVariantMap VNAPowerMetr::getResult() const
{
    // The returned copy is built before the lock is released, so a concurrent setResult cannot
    // change it halfway.
    QMutexLocker lock(&mutex);
    return result;
}

QString VNAPowerMetr::getDllName() const
{
    QMutexLocker lock(&mutex);
    return dllName;
}

QString VNAPowerMetr::getPluginFolder() const
{
    QMutexLocker lock(&mutex);
    return pluginFolder;
}

void VNAPowerMetr::setPluginFolder(const QString& folder)
{
    QMutexLocker lock(&mutex);
    pluginFolder = folder;
}

QStringList VNAPowerMetr::getAcceptedPlugins() const
{
    QMutexLocker lock(&mutex);
    return acceptedPlugins;
}

void VNAPowerMetr::setAcceptedPlugins(const QStringList& names)
{
    QMutexLocker lock(&mutex);
    acceptedPlugins = names;
}

void VNAPowerMetr::setResult(const QVariantMap& value)
{
    QMutexLocker lock(&mutex);
    result = value;
}

void VNAPowerMetr::GetPower(double Frequency, quint64 request)
{
    serve(RequestKind::Power, Frequency, request);
}

void VNAPowerMetr::Zeroing(quint64 request)
{
    // The frequency is only a filler here: callPlugin does not read it for zeroing.
    serve(RequestKind::Zeroing, 0.0, request);
}

void VNAPowerMetr::Stop()
{
    // The host connects this signal to the thread's quit and to the deletion of this object, so no
    // request can be served afterwards.
    emit finishPowerMetr();
}

void VNAPowerMetr::setDemo(bool value)
{
    // Atomic because the host calls this directly from its own thread. serve reads the flag once,
    // so a request already being served keeps its mode.
    demo.store(value);
}

void VNAPowerMetr::serve(RequestKind kind, double Frequency, quint64 request)
{
    if (stopping.load())
        return;

    if (demo.load()) {
        setResult(demoAnswer());
    } else {
        // Emptied first, so that getResult does not show the previous answer while the plug-in is
        // still working.
        setResult(QVariantMap());
        busy.store(true);
        setResult(callPlugin(kind, Frequency));
    }

    // Cleared before the answer goes out: a call that follows at once must not find the
    // worker busy with a request that has been answered.
    busy.store(false);
    // The numbered signal serves the call waiting for this very request; finishMeasurement carries
    // no number and wakes a call that waits for the worker to become free.
    emit requestAnswered(request, getResult());
    emit finishMeasurement();
}

QVariantMap VNAPowerMetr::callPlugin(RequestKind kind, double Frequency)
{
    // Done before the lock below is taken, because findPlugin locks the same non-recursive mutex
    // itself.
    if (getDllName() == QLatin1String("none"))
        findPlugin();

    QString path;
    {
        QMutexLocker lock(&mutex);
        if (dllName == QLatin1String("error")) {
            dllName = QStringLiteral("none"); // the next request searches again
            return noPluginAnswer();
        }
        path = dllPath;
    }

    // Entry points are kept for as long as the same file is chosen; after a search that chose
    // another file they must come from that file.
    if (path != entryPointsPath) {
        getPowerFn = nullptr;
        zeroingFn = nullptr;
        entryPointsPath = path;
    }

    // The mutex is free again from here on, so getters on other threads do not have to wait for a
    // slow plug-in call.
    if (kind == RequestKind::Power) {
        if (!getPowerFn)
            getPowerFn = reinterpret_cast<PowerSensorPlugin::GetPowerFunction>(
                QLibrary::resolve(path, PowerSensorPlugin::GetPowerName));
        if (!getPowerFn)
            return entryPointMissing(QStringLiteral("Не удлось загрузить функцию GetPower()."));
        return getPowerFn(Frequency);
    }

    if (!zeroingFn)
        zeroingFn = reinterpret_cast<PowerSensorPlugin::ZeroingFunction>(
            QLibrary::resolve(path, PowerSensorPlugin::ZeroingName));
    if (!zeroingFn)
        return entryPointMissing(QStringLiteral("Fail loading function Zeroing()."));
    return zeroingFn();
}

QVariantMap VNAPowerMetr::entryPointMissing(const QString& text)
{
    QMutexLocker lock(&mutex);
    dllName = QStringLiteral("error"); // the next request answers "no plug-in", the one after searches
    return {{QStringLiteral("StrError"), text}, {QStringLiteral("dllError"), true}};
}

// Tries the libraries in name order, ignoring case, and keeps the first whose check answers true:
// of a.so and B.so, a.so is asked first. The mutex is not held during the checks, since they may
// take long.
void VNAPowerMetr::findPlugin()
{
    const QDir folder(getPluginFolder());
    // Empty when the folder does not exist; the list of entries then stays empty too and the
    // search ends as failed.
    const QString canonicalFolder = folder.canonicalPath();
    const QFileInfoList entries =
        canonicalFolder.isEmpty()
            ? QFileInfoList()
            : folder.entryInfoList({QLatin1String(LibraryPattern)}, QDir::Files, QDir::Name | QDir::IgnoreCase);

    const QStringList accepted = getAcceptedPlugins();
    for (const QFileInfo& entry : entries) {
        if (!accepted.isEmpty() && !accepted.contains(entry.fileName())) {
            qWarning().noquote() << QStringLiteral("VNAPowerMetr: plug-in skipped, it is not one of %1: %2")
                                        .arg(accepted.join(QStringLiteral(", ")), entry.absoluteFilePath());
            continue;
        }
        if (!isLoadable(entry, canonicalFolder))
            continue;
        const QString target = entry.canonicalFilePath();
        qDebug().noquote() << QStringLiteral("Load DLL: ") + entry.absoluteFilePath();

        // Loaded for good: QLibrary never unloads what it has not been told to.
        QLibrary library(target);
        const auto check = reinterpret_cast<PowerSensorPlugin::CheckFunction>(library.resolve(PowerSensorPlugin::CheckName));
        if (!check) {
            qDebug().noquote() << QStringLiteral("VNAPowerMetr: not a power-sensor plug-in: %1").arg(library.errorString());
            continue;
        }
        qDebug().noquote() << QStringLiteral("Calling CHECK");
        if (check()) {
            qDebug().noquote() << QStringLiteral("Checked");
            QMutexLocker lock(&mutex);
            dllName = entry.fileName();
            // The resolved path is kept rather than the link, so callPlugin takes the entry points
            // from the path that was checked.
            dllPath = target;
            return;
        }
        qDebug().noquote() << QStringLiteral("Error connecting to device");
    }

    // Reached when no entry was accepted. Clearing the path keeps an earlier choice from lingering
    // beside the "error" name.
    QMutexLocker lock(&mutex);
    dllName = QStringLiteral("error");
    dllPath.clear();
}
