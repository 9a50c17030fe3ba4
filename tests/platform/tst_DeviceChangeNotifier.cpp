/*
 * Checks that a folder watcher reports device changes once they settle, using files and folders in
 * place of USB nodes and buses. One test makes real changes and counts the notices, waiting out
 * the settle time where two changes must not merge; the other calls the notifier directly with no
 * folder to watch.
 */
#include "DeviceChangeNotifier.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

// A temporary folder stands in for /dev/bus/usb: bus folders with one node per device.
class tst_DeviceChangeNotifier : public QObject
{
    Q_OBJECT

private slots:
    void pluggingDevicesGivesOneNoticePerBurst()
    {
        QTemporaryDir usb;
        QVERIFY(QDir(usb.path()).mkdir("001"));
        DeviceChangeNotifier notifier(usb.path(), nullptr);
        QVERIFY(notifier.isWatching());
        QSignalSpy notices(&notifier, &DeviceChangeNotifier::devicesChanged);

        // Creates the nodes 001 to 004 in quick succession.
        for (int i = 1; i <= 4; ++i) // one device brings several nodes at once
            QVERIFY(touch(usb.path() + QString("/001/%1").arg(i, 3, 10, QChar('0'))));
        QVERIFY(notices.wait(5000));
        // Leaves room for a late second notice, which the count would then show.
        QTest::qWait(3 * DeviceChangeNotifier::kSettleTime);
        QCOMPARE(notices.count(), 1);

        QVERIFY(QFile::remove(usb.path() + "/001/002")); // unplugged
        QVERIFY(notices.wait(5000));
        QCOMPARE(notices.count(), 2);

        // A bus that appears later is watched too.
        QVERIFY(QDir(usb.path()).mkdir("002"));
        // The new bus folder gives the third notice by itself; the node created in it gives the
        // fourth.
        QVERIFY(notices.wait(5000));
        QTest::qWait(3 * DeviceChangeNotifier::kSettleTime);
        QVERIFY(touch(usb.path() + "/002/001"));
        QVERIFY(notices.wait(5000));
        QCOMPARE(notices.count(), 4);
    }

    void injectedNoticesArriveWithoutAFolder()
    {
        DeviceChangeNotifier notifier(QDir::tempPath() + "/no-such-usb-folder", nullptr);
        QVERIFY(!notifier.isWatching());
        QSignalSpy notices(&notifier, &DeviceChangeNotifier::devicesChanged);
        notifier.notifyDeviceChange();
        // Checked without waiting: a notice passed in by hand is sent during the call.
        QCOMPARE(notices.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_DeviceChangeNotifier)
#include "tst_DeviceChangeNotifier.moc"
