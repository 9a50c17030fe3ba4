/*
 * Feeds report files, some from the test data folder and some written on the spot, to
 * VNADeviceInfo::initFromFile() and compares the resulting fields with known values. The call
 * returns 0 on success, -1 when there is no file to read and -2 when the content is refused, with
 * the reason in an optional message. Failure cases are tables: a slot ending in _data supplies the
 * rows and its partner runs once per row. The other tests take a ComplexList through XML text and
 * back, look a record up by model and parse address texts.
 */
#include "AddressTCPIP.h"
#include "ComplexList.h"
#include "NotReportFiles.h"
#include "VNADeviceInfo.h"
#include "VNADeviceInfoList.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The folder comes from the build as a string literal and is joined to the rest at compile time.
// An empty name yields the folder itself, which one of the failure rows uses.
QString report(const QString& name)
{
    return QStringLiteral(TESSARA_TEST_DATA_DIR "/brannock/reports/") + name;
}

} // namespace

// Device records: the default record, records read from reports, the
// component list of composite devices and analyzer addresses.
class tst_VNADeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaultRecordIsNoAnalyzer()
    {
        const VNADeviceInfo record;
        // -1 is the mark of "no analyzer"; the model lookup in listFindsRecordsByModel() returns
        // the same value for an unknown model.
        QCOMPARE(record.kind, -1);
        QVERIFY(record.connectedDevice == nullptr);
        QVERIFY(record.model.isEmpty());
        QVERIFY(record.deviceName.isEmpty());
        QVERIFY(record.serialNumber.isEmpty());
        QVERIFY(record.supportedSoftwareVersions.isEmpty());
        QVERIFY(record.getFullDisplayedModel().isEmpty());
        QVERIFY(record.getFullConnectAddress().isEmpty());
        QVERIFY(record.getDisplayedModelFirstScreen().isEmpty());
        QVERIFY(record.getConfigPath().isEmpty());
        QVERIFY(record.complexList.isEmpty());
        QVERIFY(!record.fOpenReport);
    }

    void initFromFileFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");

        QTest::newRow("missing") << report("no_such_report.orf") << -1 << "File not found";
        // The path exists but is a folder, and is reported just like a missing file.
        QTest::newRow("directory") << report("") << -1 << "File not found";
        // The reason holds the path and the line but stops before the column number, so the exact
        // column is not pinned.
        QTest::newRow("malformed XML") << report("malformed.orf") << -2 << report("malformed.orf") + "': line 6, column";
        // Well-formed XML with the wrong root element counts as refused content, -2, and not as a
        // missing file.
        QTest::newRow("not a report") << report("not_a_report.orf") << -2 << "the root element is 'style', not 'report'";
        // Here a file stands where the path needs a folder.
        QTest::newRow("below a file") << report("release.orf/inner.orf") << -1 << "File not found";
    }

    void initFromFileFailures()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(QString, reason);

        VNADeviceInfo record;
        // Set beforehand to show that a failed read leaves this field of the record untouched.
        record.serialNumber = QStringLiteral("kept");
        QString message;
        QCOMPARE(record.initFromFile(path, &message), code);
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(record.serialNumber, QStringLiteral("kept"));
        QVERIFY(!record.fOpenReport);
    }

    // Files that are no report are refused with a reason that names the file, before the
    // document builder could run out of stack on them.
    void refusedReports_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");

        // The contents and expected reasons come from a shared header, so a new case is added
        // there and not here.
        for (const NotReportFile& file : notReportFiles())
            QTest::newRow(file.name) << file.content << file.reason;
    }

    void refusedReports()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);

        // The folder and the file in it are removed when this object goes out of scope.
        QTemporaryDir folder;
        const QString path = folder.filePath("refused.orf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the content to disk before initFromFile() opens the same path.
        file.close();

        VNADeviceInfo record;
        QString message;
        QCOMPARE(record.initFromFile(path, &message), -2);
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY(!record.fOpenReport);
    }

    void initFromFileReadsAReleaseReport()
    {
        VNADeviceInfo record;
        // Filled beforehand to show that success clears the message and does not merely leave it
        // alone.
        QString message = QStringLiteral("stale");
        QCOMPARE(record.initFromFile(report("release.orf"), &message), 0);
        QVERIFY(message.isEmpty());

        QCOMPARE(record.version, QStringLiteral("2.2.391.2179"));
        QCOMPARE(record.fBeta, false);
        QCOMPARE(record.revision, QStringLiteral("r5"));
        QCOMPARE(record.serialNumber, QStringLiteral("21000001"));
        QCOMPARE(record.deviceName, QStringLiteral("ZN1103"));
        QCOMPARE(record.model, QStringLiteral("ZN1103"));
        QCOMPARE(record.description, QStringLiteral("Vector Network Analyzer"));
        QCOMPARE(record.applicationName, QStringLiteral("NetScope2"));
        QCOMPARE(record.softwareVersion, QStringLiteral("23.1.0"));
        QCOMPARE(record.connectorNames, QStringList({"N-type female", "3.5 mm"}));
        QCOMPARE(record.kind, 0);
        QVERIFY(record.fOpenReport);
        // The report itself is the configuration the engine loads.
        QCOMPARE(QFileInfo(record.getConfigPath()).canonicalFilePath(),
                 QFileInfo(report("release.orf")).canonicalFilePath());
    }

    void initFromFileReadsABetaCompositeReport()
    {
        VNADeviceInfo record;
        // The message argument is left out here, as it is optional.
        QCOMPARE(record.initFromFile(report("beta_composite.orf")), 0);
        QCOMPARE(record.version, QStringLiteral("2.2.392.1"));
        QCOMPARE(record.fBeta, true);
        QCOMPARE(record.revision, QStringLiteral("r7"));
        // The composite report gives kind 2, where the plain analyzer of the release report gives
        // 0.
        QCOMPARE(record.kind, 2);
        QCOMPARE(record.connectedDeviceModel, QStringLiteral("EXT-110"));
        QCOMPARE(record.getDisplayedModelFirstScreen(), QStringLiteral("ZN1107_01 & EXT-110"));
        QCOMPARE(record.complexList.getPortsList(), QStringList({"1", "2"}));
        QCOMPARE(record.complexList.getSerialNumbers().value("1"), QStringLiteral("4711"));
        // value() returns an empty string both for a missing port and for one without a serial
        // number; the ports list checked above shows that port 2 is there.
        QCOMPARE(record.complexList.getSerialNumbers().value("2"), QString());
        QVERIFY(record.complexList.isSerialNumbersEditable());
    }

    void complexListSurvivesAReport()
    {
        ComplexList list;
        list.append(ComplexComponent("1", "EXT-110", "4711"));
        list.append(ComplexComponent("2", "EXT-110"));
        // The index counts from 0, so this changes the second component, port "2", in place after
        // it was appended. The last check expects to find 4712 there.
        list.component(1).setSerialNumber("4712");
        list.setSerialNumbersEditable(true);

        // The engine imports the element into the report and appends it to main.
        QDomDocument doc;
        QVERIFY(doc.setContent(QStringLiteral("<report><main><device_info/></main></report>")));
        QDomElement main = doc.documentElement().firstChildElement("main");
        // A node belongs to the document that made it, so it is imported first; true copies its
        // children as well.
        main.appendChild(doc.importNode(list.serialize(), true));
        QDomDocument reread;
        // Going through text proves that the list can be rebuilt from what is written, and not
        // from nodes still held in memory.
        QVERIFY(reread.setContent(doc.toString()));

        const ComplexList back = ComplexList::fromElement(
            reread.documentElement().firstChildElement("main").firstChildElement(ComplexList::ElementName));
        QVERIFY(back == list);
        QCOMPARE(back.getSerialNumbers().value("2"), QStringLiteral("4712"));
    }

    void listFindsRecordsByModel()
    {
        VNADeviceInfoList list;
        VNADeviceInfo a;
        a.kind = 0;
        a.model = QStringLiteral("WR-90");
        list.append(a);
        QCOMPARE(list.getDeviceInfoByModel("WR-90").model, QStringLiteral("WR-90"));
        // An unknown model yields a default record, so callers can test kind and need no pointer
        // check.
        QCOMPARE(list.getDeviceInfoByModel("WR-75").kind, -1);
    }

    void addressFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("port");

        // Blanks around the text are ignored.
        QTest::newRow("IPv4") << " 127.0.0.1:5025 " << "127.0.0.1" << 5025;
        QTest::newRow("host name") << "vna-lab:5025" << "vna-lab" << 5025;
        QTest::newRow("IPv6") << "[::1]:5025" << "::1" << 5025;
        // Without brackets the text is ambiguous, since "::1:5025" is itself a complete IPv6
        // address; it is refused and not guessed at.
        QTest::newRow("IPv6 unbracketed") << "::1:5025" << "" << 0;
        QTest::newRow("no port") << "127.0.0.1" << "" << 0;
        QTest::newRow("empty port") << "127.0.0.1:" << "" << 0;
        QTest::newRow("no host") << ":5025" << "" << 0;
        QTest::newRow("port 0") << "127.0.0.1:0" << "" << 0;
        // Together with the row above this marks the limits: ports run from 1 to 65535.
        QTest::newRow("port too big") << "127.0.0.1:65536" << "" << 0;
        QTest::newRow("port not a number") << "127.0.0.1:50x5" << "" << 0;
        QTest::newRow("empty") << "" << "" << 0;
    }

    void addressFromString()
    {
        QFETCH(QString, text);
        QFETCH(QString, ip);
        QFETCH(int, port);

        const AddressTCPIP address = AddressTCPIP::fromString(text);
        // An empty ip column marks a text that must be refused. Such an address also reports an
        // empty IP and port 0.
        QCOMPARE(address.isValid(), !ip.isEmpty());
        QCOMPARE(address.getIP(), ip);
        QCOMPARE(address.getPort(), port);
        // A valid address must survive being written and parsed again. For "::1" this means that
        // toString() has to restore the brackets, as the bare form is refused.
        if (address.isValid())
            QCOMPARE(AddressTCPIP::fromString(address.toString()), address);
    }
};

// None of these tests needs an event loop, so no application object is created.
QTEST_APPLESS_MAIN(tst_VNADeviceInfo)
#include "tst_VNADeviceInfo.moc"
