/*
 * Turns directory changes below the USB folder into one devicesChanged() per burst. Each change
 * rescans the bus folders and restarts a single-shot timer, whose timeout sends the signal;
 * notifyDeviceChange() bypasses the timer.
 */
#include "DeviceChangeNotifier.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QtDebug>

DeviceChangeNotifier::DeviceChangeNotifier(QObject* parent)
    : DeviceChangeNotifier(QStringLiteral("/dev/bus/usb"), parent)
{
}

DeviceChangeNotifier::DeviceChangeNotifier(const QString& usbFolder, QObject* parent)
    : QObject(parent)
    , m_usbFolder(usbFolder)
    , m_watcher(new QFileSystemWatcher(this))
{
    // Each start() begins the wait anew: changes at 0, 100 and 200 ms give one signal at about 350
    // ms.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleTime);
    connect(&m_settle, &QTimer::timeout, this, &DeviceChangeNotifier::devicesChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchBusFolders(); // a new bus folder may have appeared
        m_settle.start();
    });
    watchBusFolders();
    if (!isWatching())
        qDebug().noquote() << QStringLiteral("DeviceChangeNotifier: %1 does not exist; device changes are not watched")
                                  .arg(m_usbFolder);
}

DeviceChangeNotifier::~DeviceChangeNotifier() = default;

QString DeviceChangeNotifier::usbFolder() const
{
    return m_usbFolder;
}

bool DeviceChangeNotifier::isWatching() const
{
    return !m_watcher->directories().isEmpty();
}

void DeviceChangeNotifier::notifyDeviceChange()
{
    emit devicesChanged();
}

void DeviceChangeNotifier::watchBusFolders()
{
    const QDir root(m_usbFolder);
    // Rescans are triggered only by watched folders, so a root missing at construction stays
    // unwatched.
    if (!root.exists())
        return;
    QStringList folders{root.absolutePath()};
    for (const QString& bus : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << root.absoluteFilePath(bus);
    // Only folders not yet watched are added, since this runs again after every change.
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : folders)
        if (!watched.contains(folder))
            m_watcher->addPath(folder);
}
