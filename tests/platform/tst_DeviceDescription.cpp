/*
 * Feeds device descriptions to DeviceDescription and checks what is read and what is refused. The
 * table test edits one valid text in memory and reads it through a buffer. The folder test goes
 * through the device folders of the source tree and compares each description with its report
 * skeletons, and the last test breaks a valid file and expects both the schema and the reader to
 * refuse it. These last two start xmllint as a separate process, so they need it on the search
 * path and the folders named by the TESSARA_ macros.
 */
#include "DeviceDescription.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {

// The rows of read_data look for pieces of this text letter by letter, so a change of spacing or
// quotes here has to be repeated there. The XML declaration must come first, so the raw string
// opens directly with it.
const QString kValid = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<device_description format="1">
    <kind>analyzer</kind>
    <models><model>TA100</model></models>
    <application name="NetScope4" family="NetScope4"><supported_version>4.1.0</supported_version></application>
    <frequency min="300e3" max="8.5e9"/>
    <ports count="2"/>
    <connected_device model="EXT-75"/>
    <components><component port="1" model="EXT-75"/></components>
</device_description>
)");

// Each name plus .orf has to be a file in every device folder, so a name added here needs its
// skeleton in all of them.
const QStringList kConfigNames{"periodic", "periodic_ru", "factory_halvern", "periodic_demo",
                               "periodic_demo_ru", "repair", "TEST", "factory_brim"};

// Returns the exit code of xmllint, 0 meaning that the file passed, and -1 when the program did
// not start, did not end within 30 seconds or crashed.
int xmllint(const QStringList& arguments, QString* output)
{
    QProcess process;
    // xmllint writes its complaints to standard error; merged into one channel they reach output,
    // which the tests print on failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xmllint"), arguments);
    if (!process.waitForFinished(30000))
        return -1;
    *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class tst_DeviceDescription : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QStringList>("edits"); // pairs: replace the first text by the second
        QTest::addColumn<QString>("error");     // empty: the description is read

        QTest::newRow("valid") << QStringList() << "";
        QTest::newRow("extender") << QStringList{"analyzer</kind>", "extender</kind>"} << "";
        QTest::newRow("malformed") << QStringList{"</models>", ""} << ", column";
        // The inserted tags are never closed, yet the expected message is the one about depth: the
        // limit has to stop the reading before the missing end tags are noticed.
        QTest::newRow("100000 nested elements")
            << QStringList{"<ports", QStringLiteral("<a>").repeated(100000) + "<ports"} << "nested deeper than 256";
        // replace changes the start tag and the end tag alike, so the text stays well-formed and
        // the root name is the sole error.
        QTest::newRow("wrong root") << QStringList{"device_description", "device"} << "not 'device_description'";
        QTest::newRow("unknown format") << QStringList{R"(format="1")", R"(format="2")"} << "format '2'";
        QTest::newRow("unknown kind") << QStringList{"<kind>analyzer", "<kind>scope"} << "kind 'scope'";
        QTest::newRow("no model") << QStringList{"<model>TA100</model>", "<model> </model>"} << "no models/model";
        QTest::newRow("no application name") << QStringList{R"(name="NetScope4")", ""} << "no application";
        QTest::newRow("no supported version")
            << QStringList{"<supported_version>4.1.0</supported_version>", ""} << "no supported_version";
        QTest::newRow("range reversed") << QStringList{R"(max="8.5e9")", R"(max="1e3")"} << "frequency range";
        QTest::newRow("range not finite") << QStringList{R"(max="8.5e9")", R"(max="inf")"} << "frequency range";
        QTest::newRow("range not a number") << QStringList{R"(min="300e3")", R"(min="300 kHz")"} << "frequency range";
        QTest::newRow("no ports") << QStringList{R"(count="2")", R"(count="0")"} << "ports";
        QTest::newRow("extender without connected device")
            << QStringList{"analyzer</kind>", "extender</kind>", R"(<connected_device model="EXT-75"/>)", ""}
            << "connected_device";
        QTest::newRow("extender without components")
            << QStringList{"analyzer</kind>", "extender</kind>", R"(<component port="1" model="EXT-75"/>)", ""}
            << "components";
        QTest::newRow("hardware revision too long")
            << QStringList{"<ports", "<hardware_revision>12</hardware_revision><ports"} << "not one character";
    }

    void read()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, error);

        QString text = kValid;
        // Four texts give two passes, i = 0 and i = 2; at i = 4 the test 5 < 4 ends the loop. An
        // empty list makes no pass and leaves kValid as it is.
        for (int i = 0; i + 1 < edits.size(); i += 2) {
            // An edit that no longer matches kValid would leave the text valid and test nothing,
            // so it fails the row here.
            QVERIFY2(text.contains(edits.at(i)), qPrintable(edits.at(i)));
            text.replace(edits.at(i), edits.at(i + 1));
        }
        QByteArray bytes = text.toUtf8();
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));

        DeviceDescription description;
        QString message;
        const bool ok = DeviceDescription::read(buffer, "/opt/devices/TA100/", &description, &message);
        QVERIFY2(ok == error.isEmpty(), qPrintable(message));
        if (!ok) {
            QVERIFY2(message.contains(error), qPrintable(message));
            return;
        }
        const VNADeviceInfo& r = description.record;
        QCOMPARE(description.models, QStringList{"TA100"});
        QCOMPARE(r.model, QStringLiteral("TA100"));
        QCOMPARE(r.displayedModel, QStringLiteral("TA100"));
        QCOMPARE(r.deviceName, QStringLiteral("TA100"));
        QCOMPARE(r.minFrequency, 300e3);
        QCOMPARE(r.maxFrequency, 8.5e9);
        // The folder was passed with a slash at its end: deviceFolder drops it, dataFolder and
        // configFolder keep it.
        QCOMPARE(r.deviceFolder, QStringLiteral("/opt/devices/TA100"));
        QCOMPARE(r.dataFolder, QStringLiteral("/opt/devices/TA100/"));
        QCOMPARE(r.configFolder, r.dataFolder);
        QVERIFY(r.revisionSupported);
        // Both kinds come from texts with the same component line, but its port reaches
        // complexList for the extender alone.
        if (QTest::currentDataTag() == QLatin1String("extender")) {
            QCOMPARE(r.kind, 2);
            QCOMPARE(r.connectedDeviceModel, QStringLiteral("EXT-75"));
            QCOMPARE(r.complexList.getPortsList(), QStringList{"1"});
        } else {
            QCOMPARE(r.kind, 0);
            QVERIFY(r.complexList.isEmpty());
        }
    }

    // The device folders shipped with the program: every description is valid
    // by its schema and loads, and every configuration has its report skeleton.
    void shippedDeviceFolders()
    {
        const QDir devices(QStringLiteral(TESSARA_SOURCE_DIR "/devices"));
        const QString schema = devices.filePath("device_description.xsd");
        const QStringList folders = devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Without folders the loop below would run zero times and the test would pass unnoticed.
        QVERIFY(!folders.isEmpty());

        for (const QString& name : folders) {
            const QString folder = devices.filePath(name);
            const QString file = QDir(folder).filePath(DeviceDescription::FileName);
            QString output;
            QVERIFY2(xmllint({"--noout", "--schema", schema, file}, &output) == 0, qPrintable(output));

            DeviceDescription description;
            QString error;
            QVERIFY2(DeviceDescription::readFolder(folder, &description, &error), qPrintable(file + ": " + error));

            for (const QString& config : kConfigNames) {
                const QString skeleton = QDir(folder).filePath(config + ".orf");
                // No schema is passed here, so a skeleton is checked just for being well-formed
                // XML; initFromFile then has to read it, answering 0 for success.
                QVERIFY2(xmllint({"--noout", skeleton}, &output) == 0, qPrintable(skeleton + ": " + output));
                VNADeviceInfo fromSkeleton;
                QCOMPARE(fromSkeleton.initFromFile(skeleton, &error), 0);
                QCOMPARE(fromSkeleton.deviceName, description.record.deviceName);
            }
        }

        // The simulated analyzer reports model ZN1103 with software version 23.1.0.
        DeviceDescription zn;
        QVERIFY(DeviceDescription::readFolder(devices.filePath("ZN1103"), &zn, nullptr));
        QVERIFY(zn.models.contains("ZN1103"));
        QVERIFY(zn.record.supportedSoftwareVersions.contains("23.1.0"));
        QCOMPARE(zn.record.portCount, 2);
    }

    // The schema rejects what the reader rejects.
    void schemaRejectsABrokenDescription()
    {
        const QString schema = QStringLiteral(TESSARA_SOURCE_DIR "/devices/device_description.xsd");
        const QString file = QStringLiteral(TESSARA_TEST_DATA_DIR "/brannock/devices/10_analyzer/device.xml");
        QString output;
        // The unchanged file has to pass first; otherwise the refusal further down could have
        // another cause than the edited kind.
        QCOMPARE(xmllint({"--noout", "--schema", schema, file}, &output), 0);

        QTemporaryDir dir;
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll().replace("<kind>analyzer</kind>", "<kind>scope</kind>");
        QFile out(dir.filePath("device.xml"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
        // Closing writes out what is still buffered, so that xmllint, a separate process, finds
        // the whole file.
        out.close();
        QVERIFY(xmllint({"--noout", "--schema", schema, out.fileName()}, &output) != 0);
        QVERIFY(!DeviceDescription::readFolder(dir.path(), nullptr, &output));
    }
};

QTEST_APPLESS_MAIN(tst_DeviceDescription)
#include "tst_DeviceDescription.moc"
