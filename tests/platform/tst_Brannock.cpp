/*
 * Checks how Brannock loads device folders, searches addresses for analyzers and connects to one,
 * with ScriptedPeer sockets answering "*IDN?" in place of instruments. init() gives each test row
 * a fresh home folder and Settings, brannock() builds a library on top of them, and cleanup()
 * takes both down again. Peers and library share one event loop, so a peer answers only while a
 * library call or a signal spy's wait runs that loop. Results are read from device records,
 * counters and signals, and the reasons for giving up from the messages kept in g_messages.
 */
#include "Brannock.h"
#include "ScriptedPeer.h"
#include "Settings.h"
#include "SocketController.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kDevices = QStringLiteral(TESSARA_TEST_DATA_DIR "/brannock/devices");
// Four fields separated by commas; the tests read the second as the model, the third as the serial
// number and the fourth as the software version. The peer sends it as it is, so it needs its own
// line end.
const QByteArray kTa100 = "Test Maker,TA100,1001,4.1.0\n";

// Keeps every message the library logs, for the checks that a search names
// the address it gave up on.
QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;

// Passes each message on after recording it: Qt Test's own handler comes next, and without it the
// ignoreMessage() expectations would never be met.
void recordingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    g_messages.append(message);
    g_previousHandler(type, context, message);
}

// Both texts must stand in the same message, so a reason logged for one address does not count for
// another.
bool logged(const QString& a, const QString& b)
{
    for (const QString& m : g_messages) {
        if (m.contains(a) && m.contains(b))
            return true;
    }
    return false;
}

} // namespace

class tst_Brannock : public QObject
{
    Q_OBJECT

private:
    // The library is given a plain pointer to the settings, and the settings file lies in the
    // temporary home. Declared in this order, the members are destroyed library first and folder
    // last.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Brannock> m_brannock;

    // A library with the test device folders, searching the given addresses.
    Brannock& brannock(const QStringList& addresses)
    {
        // The addresses are stored before the new library is made, so a later
        // detectConnectedDevices() finds them in the settings.
        m_settings->setAddressList(addresses);
        m_brannock.reset(new Brannock);
        m_brannock->setSettings(m_settings.get());
        // Short enough for the rows that wait them out, long enough for a loaded machine to
        // answer from the same event loop.
        m_brannock->setConnectTimeout(2000);
        m_brannock->setIdnTimeout(1500);
        // The expectations must be in place before loadConfigurations() logs the warnings. Each is
        // also a check, since Qt Test fails a test whose expected message does not come: a broken,
        // a missing and a duplicate device.xml are each skipped with a reason.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("20_broken/device.xml skipped: line"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("30_missing/device.xml skipped: the file does not exist"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("60_duplicate/device.xml skipped: .*10_analyzer"));
        m_brannock->loadConfigurations(kDevices);
        return *m_brannock;
    }

    // The peer takes a free port and gives it up when it is destroyed on return, which leaves a
    // port number that nobody listens on. 0 means that listening failed.
    static quint16 closedPort()
    {
        ScriptedPeer peer;
        return peer.listen() ? peer.port() : 0;
    }

private slots:
    void initTestCase()
    {
        g_previousHandler = qInstallMessageHandler(recordingHandler);
    }

    // Runs before every test and every data row. The environment is set before Settings is
    // created, so the store starts empty in the new folder, and clearing the messages keeps
    // logged() from finding those of an earlier row.
    void init()
    {
        m_home.reset(new QTemporaryDir);
        QVERIFY(m_home->isValid());
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + "/config").toLocal8Bit());
        m_settings.reset(new Settings(m_home->path(), nullptr));
        g_messages.clear();
    }

    void cleanup()
    {
        // The library goes first because it still holds the pointer to the settings.
        m_brannock.reset();
        m_settings.reset();
    }

    void supportedModels()
    {
        // Chosen before the library loads its folders; the report paths checked below follow from
        // this name.
        m_settings->setConfigName("factory_halvern");
        Brannock& b = brannock({});

        const QStringList all = b.getSupportedDevices(true, true, true, true);
        QCOMPARE(all, QStringList({"TA 100", "WR-90", "TA100X"}));
        // The third flag alone decides about the waveguide WR-90: without it the two analyzers
        // remain, and with nothing else set WR-90 is the only entry.
        QCOMPARE(b.getSupportedDevices(true, true, false, true), QStringList({"TA 100", "TA100X"}));
        QCOMPARE(b.getSupportedDevices(false, false, true, false), QStringList({"WR-90"}));
        // Positions follow the full list, although the last call above asked for the waveguide
        // alone; a filtered query must not change what an index means.
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(b.getActiveSupportedDevicesInfo(i).getFullDisplayedModel(), all.at(i));
        // One position past the end gives a record of kind -1 instead of failing.
        QCOMPARE(b.getActiveSupportedDevicesInfo(all.size()).kind, -1);

        // The waveguide is not counted here, so two of the three models remain and index 2 is
        // already past the end, with kind -1. It is reached through getWGDevicesInfoList()
        // instead.
        QCOMPARE(b.getCountSupportedDevices(), 2);
        const VNADeviceInfo ta = b.getSupportedDevicesInfo(0);
        QCOMPARE(ta.model, QStringLiteral("TA100"));
        QCOMPARE(ta.deviceName, QStringLiteral("TA1"));
        QCOMPARE(ta.kind, 0);
        QCOMPARE(ta.hardwareRevision, QChar('3'));
        QVERIFY(!ta.revisionSupported);
        QCOMPARE(ta.supportedSoftwareVersions, QStringList({"4.0.1", "4.1.0"}));
        // The configuration name picks the report skeleton of the device folder.
        QCOMPARE(ta.getConfigPath(), kDevices + "/10_analyzer/factory_halvern.orf");
        QCOMPARE(ta.verificationName, QStringLiteral("factory_halvern"));
        QCOMPARE(ta.dataFolder, kDevices + "/10_analyzer/");
        QCOMPARE(ta.deviceFolder, kDevices + "/10_analyzer");
        QCOMPARE(b.getSupportedDevicesInfo(1).kind, 2);
        QCOMPARE(b.getSupportedDevicesInfo(2).kind, -1);

        const VNADeviceInfoList waveguides = b.getWGDevicesInfoList();
        QCOMPARE(waveguides.size(), 1);
        const VNADeviceInfo wg = waveguides.getDeviceInfoByModel("WR-90");
        QCOMPARE(wg.serialNumber, QStringLiteral("00000000"));
        QVERIFY(wg.kind != -1);
        QVERIFY(wg.connectedDevice == nullptr);
        QCOMPARE(wg.minFrequency, 8.2e9);
        QCOMPARE(wg.getConfigPath(), kDevices + "/40_waveguide/factory_halvern.orf");
    }

    void detectionFindsAnalyzers()
    {
        ScriptedPeer analyzer;
        ScriptedPeer composite;
        QVERIFY(analyzer.listen());
        QVERIFY(composite.listen());
        analyzer.setReply("*IDN?", kTa100);
        composite.setReply("*IDN?", "Test Maker,TA100X,00000000,4.1.0\n");
        // Four entries for two instruments: the first address stands twice and must be probed
        // once, and the entry without a port must be reported and passed over without stopping the
        // search.
        Brannock& b = brannock({analyzer.address(), "no-port", analyzer.address(), composite.address()});

        b.detectConnectedDevices();
        QVERIFY(logged("'no-port'", "not an address"));
        QCOMPARE(analyzer.connections(), 1);
        QCOMPARE(b.getCountAllConnectedDevices(), 2);
        QCOMPARE(b.getCountUnsupportedDevices(), 0);

        // Records come in the order of the address list, so index 0 is the plain analyzer and
        // index 1 the composite one.
        const VNADeviceInfo ta = b.getAllConnectedDevicesInfo(0);
        QCOMPARE(ta.model, QStringLiteral("TA100"));
        QCOMPARE(ta.serialNumber, QStringLiteral("1001"));
        QCOMPARE(ta.softwareVersion, QStringLiteral("4.1.0"));
        QCOMPARE(ta.status, int(Brannock::StatusReady));
        QCOMPARE(ta.kind, 0);
        QCOMPARE(ta.getFullConnectAddress(), analyzer.address());
        // No configuration name was set in this test's fresh settings, so the report is that of
        // the default, "periodic".
        QCOMPARE(ta.getConfigPath(), kDevices + "/10_analyzer/periodic.orf");
        QVERIFY(!ta.listText.isEmpty());

        // The composite model is of kind 2 and carries a second device record, EXT-75. Its serial
        // numbers can be edited, while the answer itself held only zeros for one.
        const VNADeviceInfo ext = b.getAllConnectedDevicesInfo(1);
        QCOMPARE(ext.kind, 2);
        QVERIFY(ext.connectedDevice != nullptr);
        QCOMPARE(ext.connectedDevice->getDisplayedModel(), QStringLiteral("EXT-75"));
        QCOMPARE(ext.complexList.getPortsList(), QStringList({"1", "2"}));
        QVERIFY(ext.complexList.isSerialNumbersEditable());

        // No analyzer chosen: position -1 is a plain "no analyzer" record.
        QCOMPARE(b.getAllConnectedDevicesInfo(-1).kind, -1);
        QVERIFY(b.getAllConnectedDevicesInfo(-1).supportedSoftwareVersions.isEmpty());
    }

    // An answer that names a model the search does not accept counts as unsupported, one that
    // cannot be split into a valid identity counts as unreadable, and silence or a closed
    // connection counts as neither.
    void detectionWithoutAnalyzer_data()
    {
        QTest::addColumn<QByteArray>("reply"); // to "*IDN?"; "close" closes at once
        QTest::addColumn<int>("unsupported");
        QTest::addColumn<int>("unreadable");
        QTest::addColumn<QString>("reason");

        const QString unreadable = QStringLiteral("the answer to '*IDN?' cannot be read: ");
        QTest::newRow("unknown model") << QByteArray("Other,XY9000,77,1.0\n") << 1 << 0 << "not supported";
        // WR-90 is a model of the loaded folders, yet it is a waveguide, so an instrument
        // answering with that name is still unsupported.
        QTest::newRow("waveguide name") << QByteArray("Other,WR-90,77,1.0\n") << 1 << 0 << "not supported";
        QTest::newRow("garbage") << QByteArray("hello there\n") << 0 << 1 << unreadable + "1 field(s)";
        QTest::newRow("too few fields") << QByteArray("Test Maker,TA100,1001\n") << 0 << 1 << unreadable + "3 field(s)";
        QTest::newRow("empty serial") << QByteArray("Test Maker,TA100,,4.1.0\n") << 0 << 1
                                      << unreadable + "empty model";
        QTest::newRow("empty line") << QByteArray("\r\n") << 0 << 1 << unreadable + "no answer";
        // The length is given in full: 27 characters and the line end make 28, with the control
        // byte as the fifth.
        QTest::newRow("binary") << QByteArray("Test\x01Maker,TA100,1001,4.1.0\n", 28) << 0 << 1
                                << unreadable + "unprintable answer";
        QTest::newRow("4 KiB of text") << QByteArray(4096, 'x') + "\n" << 0 << 1
                                       << unreadable + "answer longer than 1024 bytes";
        // Far over the limit of 1024 bytes and full of separators, so the length has to be refused
        // before the field count matters.
        QTest::newRow("16 MiB line") << QByteArray(16 * 1024 * 1024, ',') + "\n" << 0 << 1
                                     << unreadable + "answer longer than 1024 bytes";
        // The text would be a valid answer but for the missing line end. Since bytes did arrive,
        // it counts as unreadable, unlike the silent row below.
        QTest::newRow("no line end") << QByteArray("Test Maker,TA100,1001,4.1.0") << 0 << 1
                                     << unreadable + "no line end within";
        QTest::newRow("no answer") << QByteArray() << 0 << 0 << "no answer within";
        QTest::newRow("closes") << QByteArray("close") << 0 << 0 << "no analyzer";
    }

    void detectionWithoutAnalyzer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, unsupported);
        QFETCH(int, unreadable);
        QFETCH(QString, reason);

        ScriptedPeer peer;
        QVERIFY(peer.listen());
        // An empty reply is not scripted at all: the peer then accepts the connection, reads the
        // query and stays silent.
        if (reply == "close")
            peer.setCloseOnConnect(true);
        else if (!reply.isEmpty())
            peer.setReply("*IDN?", reply);
        Brannock& b = brannock({peer.address()});

        QElapsedTimer clock;
        clock.start();
        b.detectConnectedDevices();
        // The probe ends the search itself, on the answer or on its own time-outs, never on the
        // search's outer bound; an address that stays silent is given up after the answer's
        // time-out (a loaded machine only adds to that; Qt's coarse timers may end 5 % early).
        QVERIFY2(!logged(peer.address(), "ran out of time"), qPrintable(g_messages.join('\n')));
        // The answer's time-out is 1500 ms here, so with the tenth allowed for early timers a
        // silent peer must hold the search for at least 1350 ms.
        if (reason.startsWith("no answer within"))
            QVERIFY2(clock.elapsed() >= b.getIdnTimeout() * 9 / 10, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(b.getCountAllConnectedDevices(), 0);
        QCOMPARE(b.getCountUnsupportedDevices(), unsupported);
        QCOMPARE(b.getCountUnreadableAnswers(), unreadable);
        QVERIFY2(logged(peer.address(), reason), qPrintable(g_messages.join('\n')));
        if (unsupported) {
            const VNADeviceInfo other = b.getUnsupportedDevicesInfo(0);
            QCOMPARE(other.status, int(Brannock::StatusWrongModel));
            QCOMPARE(other.serialNumber, QStringLiteral("77"));
            QCOMPARE(other.getFullConnectAddress(), peer.address());
        }
        // A search files an unreadable answer under StatusNotResponding, whereas connectDevice()
        // reports the same kind of answer as StatusUnreadableAnswer.
        if (unreadable) {
            const VNADeviceInfo other = b.getUnreadableAnswerInfo(0);
            QCOMPARE(other.status, int(Brannock::StatusNotResponding));
            QCOMPARE(other.getFullConnectAddress(), peer.address());
            // Cuts the common beginning off the logged reason: "... cannot be read: 3 field(s)"
            // leaves "3 field(s)", which is how the record's description has to start.
            const QString why = reason.mid(reason.indexOf(": ") + 2);
            QVERIFY2(other.description.startsWith(why), qPrintable(other.description));
        }
    }

    void detectionWithNoResponder()
    {
        // Both addresses are on the loopback range: nothing listens there.
        const QString second = QStringLiteral("127.0.0.2:%1").arg(closedPort());
        Brannock& b = brannock({QStringLiteral("127.0.0.1:%1").arg(closedPort()), second});
        // Replaces the longer times set by brannock(), and has to come before the search that uses
        // them.
        b.setConnectTimeout(300);
        b.setIdnTimeout(300);
        b.detectConnectedDevices();
        // Both probes end the search themselves, on the refused connections.
        QVERIFY2(!logged("127.0.0.1:", "ran out of time") && !logged(second, "ran out of time"),
                 qPrintable(g_messages.join('\n')));
        QCOMPARE(b.getCountAllConnectedDevices(), 0);
        QVERIFY(logged(second, "no analyzer"));
    }

    // The library gets neither settings nor device folders. Only the address named in the messages
    // is checked, not the counts, because the port is a fixed one and another program on the
    // machine may be listening there.
    void detectionWithoutSettingsSearchesTheDefaultAddress()
    {
        Brannock b;
        b.setConnectTimeout(300);
        b.setIdnTimeout(300);
        b.detectConnectedDevices();
        QVERIFY2(logged("127.0.0.1:5025", "Brannock::detectConnectedDevices"), qPrintable(g_messages.join('\n')));
    }

    // The wanted instrument is a TA100 with serial number 1001. Each row changes one thing about
    // the answer and expects a status of its own for it.
    void connectDevice_data()
    {
        QTest::addColumn<QByteArray>("reply"); // to "*IDN?"; "refuse": nothing listens
        QTest::addColumn<int>("status");

        QTest::newRow("ready") << kTa100 << int(Brannock::StatusReady);
        QTest::newRow("no answer") << QByteArray() << int(Brannock::StatusNotResponding);
        QTest::newRow("garbage") << QByteArray("?\n") << int(Brannock::StatusUnreadableAnswer);
        QTest::newRow("binary") << QByteArray("\x01\x02\xff\n", 4) << int(Brannock::StatusUnreadableAnswer);
        QTest::newRow("other model") << QByteArray("Test Maker,TA200,1001,4.1.0\n") << int(Brannock::StatusWrongModel);
        QTest::newRow("other serial") << QByteArray("Test Maker,TA100,1002,4.1.0\n")
                                      << int(Brannock::StatusOtherInstrument);
        QTest::newRow("refused") << QByteArray("refuse") << int(Brannock::StatusNetworkError);
    }

    void connectDevice()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);

        ScriptedPeer peer;
        QVERIFY(peer.listen());
        // In the "refuse" row the peer gets that word as its reply too, but it is never asked,
        // because the record below points to a closed port.
        if (!reply.isEmpty())
            peer.setReply("*IDN?", reply);
        Brannock& b = brannock({});
        QSignalSpy ready(&b, &Brannock::signalSetDeviceReady);

        VNADeviceInfo record = b.getSupportedDevicesInfo(0);
        // The serial number is what tells the wanted instrument from another of the same model: an
        // answer with 1002 gives StatusOtherInstrument. "old" is a marker that only a successful
        // connection may replace with the version from the answer.
        record.serialNumber = "1001";
        record.softwareVersion = "old";
        record.address = AddressTCPIP("127.0.0.1", reply == "refuse" ? closedPort() : peer.port());

        const VNADeviceInfo result = b.connectDevice(record);
        QCOMPARE(result.status, status);
        QCOMPARE(result.serialNumber, QStringLiteral("1001"));
        QCOMPARE(result.softwareVersion, status == 0 ? QStringLiteral("4.1.0") : QStringLiteral("old"));
        // Each attempt gives exactly one signal, whether it succeeds or fails; its first argument
        // carries the outcome and must agree with the controller's flag.
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.at(0).at(0).toBool(), status == 0);
        QCOMPARE(b.getSocketController()->getFlagDeviceReady(), status == 0);
        // What was wrong with the answer, for the operator's message.
        QCOMPARE(!result.description.isEmpty() && result.description != record.description,
                 status == Brannock::StatusUnreadableAnswer);
    }

    // A record made by default has no address, so the attempt must end in a network error and a
    // warning rather than in a wait.
    void connectDeviceWithoutAddress()
    {
        Brannock& b = brannock({});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no connection to '\\(no address\\)'"));
        QCOMPARE(b.connectDevice(VNADeviceInfo()).status, int(Brannock::StatusNetworkError));
    }

    void forcedStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("software component missing") << 1;
        QTest::newRow("no message") << 5;
        QTest::newRow("calibration-module characterization") << 6;
        QTest::newRow("ignored") << 7;
    }

    // The peer answers correctly, so without the forced status the connection would be ready. The
    // second attempt proves this: -1 switches the forcing off, and the same record then connects.
    void forcedStatus()
    {
        QFETCH(int, status);
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply("*IDN?", kTa100);
        Brannock& b = brannock({});
        b.setForcedConnectStatus(status);
        VNADeviceInfo record = b.getSupportedDevicesInfo(0);
        record.address = AddressTCPIP("127.0.0.1", peer.port());
        QSignalSpy ready(&b, &Brannock::signalSetDeviceReady);
        QCOMPARE(b.connectDevice(record).status, status);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.at(0).at(0).toBool(), false);
        b.setForcedConnectStatus(-1);
        QCOMPARE(b.connectDevice(record).status, int(Brannock::StatusReady));
    }

    // Follows one link through its life: found, connected, dropped by the peer, brought back
    // through the controller, and closed by a new search.
    void lostConnectionMarksTheDeviceNotReady()
    {
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        peer.setReply("*IDN?", kTa100);
        peer.setReply("*OPC?", "1\n");
        Brannock& b = brannock({peer.address()});
        b.detectConnectedDevices();
        QCOMPARE(b.getCountAllConnectedDevices(), 1);
        QCOMPARE(b.connectDevice(b.getAllConnectedDevicesInfo(0)).status, 0);

        SocketController* controller = b.getSocketController();
        // Created after connectDevice(), so the signal of that successful connection is not in the
        // counts below.
        QSignalSpy ready(&b, &Brannock::signalSetDeviceReady);
        int errors = 0;
        connect(controller, &SocketController::signalShowError, [&] { ++errors; });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("connection to .* lost"));
        // Closes the sockets on the peer's side only. The peer goes on listening, which lets
        // connectToHost() succeed later, and the library learns of the loss once ready.wait() runs
        // the event loop.
        peer.dropClients();
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.at(0).at(0).toBool(), false);
        QCOMPARE(errors, 1);
        // The device stays marked ready, so that the engine offers to
        // reconnect; connectToHost() brings the link back.
        QVERIFY(controller->getFlagDeviceReady());
        QVERIFY(!controller->isConnectionSuccessed());
        QVERIFY(controller->connectToHost());
        QCOMPARE(controller->sendAndRead("*OPC?\n", 2000), QStringLiteral("1"));

        // A new search starts from scratch: the link closes, quietly.
        b.detectConnectedDevices();
        // A link closed on purpose announces "not ready" once more but raises no second error, so
        // the operator sees a message only for a real loss.
        QCOMPARE(errors, 1);
        QCOMPARE(ready.count(), 2);
        QCOMPARE(ready.at(1).at(0).toBool(), false);
        QVERIFY(!controller->isConnectionSuccessed());
        QCOMPARE(b.getCountAllConnectedDevices(), 1);
    }

    // acmUsbListChanged() compares the provider's list with the one it saw last and then remembers
    // the new one, so asking twice without a change gives true and then false. With no provider
    // set there is nothing to report.
    void calibrationModuleListChanges()
    {
        Brannock b;
        QVERIFY(!b.acmUsbListChanged());
        QStringList modules;
        // Captures the list by reference, so the edits below reach the library without setting the
        // provider again.
        b.setAcmUsbListProvider([&] { return modules; });
        modules << "ACM 1234";
        QVERIFY(b.acmUsbListChanged());
        QVERIFY(!b.acmUsbListChanged());
        modules.clear();
        QVERIFY(b.acmUsbListChanged());
    }
};

QTEST_MAIN(tst_Brannock)
#include "tst_Brannock.moc"
