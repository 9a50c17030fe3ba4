#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

// Tells that devices were plugged in or removed. It watches the USB device folder
// (/dev/bus/usb and its bus folders, where a node appears for every USB device); a burst of
// changes gives one notice. notifyDeviceChange() delivers a notice by hand (tests).
class DeviceChangeNotifier : public QObject
{
    Q_OBJECT

public:
    explicit DeviceChangeNotifier(QObject* parent = nullptr);
    DeviceChangeNotifier(const QString& usbFolder, QObject* parent);
    ~DeviceChangeNotifier() override;

    QString usbFolder() const;
    // False where the folder does not exist (no USB devices, a container): only injected
    // notices arrive then.
    bool isWatching() const;

    // Changes closer together than this (ms) give one notice.
    static constexpr int kSettleTime = 150;

public slots:
    // Emits devicesChanged() at once.
    void notifyDeviceChange();

signals:
    void devicesChanged();

private:
    void watchBusFolders();

    QString m_usbFolder;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_settle;
};
