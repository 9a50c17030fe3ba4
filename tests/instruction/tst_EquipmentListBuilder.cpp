/*
 * Runs Helpers::CreateEQP on throwaway program folders and checks the equipment lists it writes,
 * the messages it logs and the code it returns. Each case builds a ProgramTree, fills it with
 * certificates and report skeletons, starts a LogCapture and then makes the call. The written
 * lists are read back through VNALoadFile, so the comparisons cover what a reader of the files
 * gets and not their raw bytes. The tree must be filled before the call, and it vanishes with its
 * scope.
 */
#include "HelpersResourceTools.h"

#include "LocalizationCore.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "TestFiles.h"
#include "VNALoadFile.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The trace values are escaped twice: "&amp;nbsp;" is read from the XML as the literal text
// "&nbsp;", which the plain list must keep and the default list must replace. The cable has no
// certificate number, due date or trace value, which covers absent fields, and its description
// "plain" has no entry in the test's language tables.
const QByteArray certificates =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<EQUIPMENTS><table>\n"
    " <sensor><type>Sensor</type><model>PS-1</model><desc>desc_sensor</desc><serial>1</serial>"
    "<sertNum>C1</sertNum><calDue>2027-01-01</calDue><traceVal>trace&amp;nbsp;A</traceVal></sensor>\n"
    " <kit><type>Kit</type><model>K-2</model><desc>desc_kit</desc><serial>2</serial>"
    "<sertNum>C2</sertNum><calDue>2027-02-02</calDue><traceVal>T&amp;mdash;2</traceVal></kit>\n"
    " <cable><type>Cable</type><model>CB</model><desc>plain</desc><serial>3</serial></cable>\n"
    "</table></EQUIPMENTS>\n";

// The MainTable item comes first, so the equipment item has to be found by its idd and not by its
// position. Both arguments are inserted as they are, without XML escaping.
QByteArray skeleton(const QString& idd, const QString& keys)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><main/>"
                          "<item idd=\"MainTable\"/><item idd=\"%1\"><config><key_dev_list>%2</key_dev_list></config>"
                          "</item></report>\n")
        .arg(idd, keys)
        .toUtf8();
}

// The rows of an equipment list, as the page's loader reads them back.
QList<QStringList> readBack(const QString& path)
{
    VNALoadFile loader(nullptr);
    const int count = loader.LoadFromPath("dev", 1, 1, path);
    const QVariantMap all = loader.GetAll(1, 1);
    QList<QStringList> rows;
    // Rows are looked up by their index as text, "0" up to count - 1, which keeps the order of the
    // file. A count of zero or less gives an empty result.
    for (int i = 0; i < count; ++i)
        rows.append(all.value(QString::number(i)).toStringList());
    return rows;
}

// A program folder: bin/ with devices/ and localization/, and the data folder beside it.
struct ProgramTree
{
    // Deletes the whole tree when the object goes out of scope, so no case sees the files of
    // another.
    QTemporaryDir home;
    QString bin() const { return home.path() + "/bin"; }
    QString device(const QString& name) const { return bin() + "/devices/" + name; }
    bool writeCertificates(const QByteArray& text) const
    {
        // bin() is created here explicitly because the certificate file goes beside it, not inside
        // it. A tree with nothing but certificates therefore has a program folder without
        // devices/.
        return QDir().mkpath(bin()) && writeTestFile(home.path() + "/Corvex/data/resource/certificate_devices_periodic.xml", text);
    }
    bool writeTables() const
    {
        // The Russian table starts with a UTF-8 byte order mark and the English one does not, so
        // both forms have to load with their [equipment] section recognised.
        return writeTestFile(bin() + "/localization/local_js_en.local",
                             "[equipment]\ndesc_sensor = \"Power sensor\"\ndesc_kit = \"Calibration kit\"\n")
            && writeTestFile(bin() + "/localization/local_js_ru.local",
                             QByteArray("\xEF\xBB\xBF")
                                 + QString("[equipment]\ndesc_sensor = \"Датчик мощности\"\n"
                                           "desc_kit = \"Набор мер\"\n")
                                       .toUtf8());
    }
    QStringList filesOf(const QString& folder) const
    {
        // Folders are listed too, so a directory bearing a .dev name would show up in a comparison
        // instead of being missed.
        return QDir(device(folder)).entryList({"*.dev"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace

class tst_EquipmentListBuilder : public QObject
{
    Q_OBJECT

private slots:
    void writesBothListsPerConfiguration();
    void keyListsAndEquipmentPages_data();
    void keyListsAndEquipmentPages();
    void failures();
};

void tst_EquipmentListBuilder::writesBothListsPerConfiguration()
{
    ProgramTree tree;
    QVERIFY(tree.writeCertificates(certificates));
    QVERIFY(tree.writeTables());
    // The folder names differ in case on purpose: a plain character comparison would put "Beta"
    // before "alpha". The key lists differ in order, spacing and length, so each written file can
    // be told from the others.
    QVERIFY(writeTestFile(tree.device("Beta") + "/periodic.orf", skeleton("Equipment", "kit, sensor")));
    QVERIFY(writeTestFile(tree.device("Beta") + "/repair.orf", skeleton("Equipment", "cable")));
    QVERIFY(writeTestFile(tree.device("alpha") + "/periodic_demo_ru.orf", skeleton("Equipment", "sensor,kit")));
    QVERIFY(writeTestFile(tree.device("alpha") + "/periodic_demo.orf", skeleton("Equipment", "sensor")));
    // A file lying directly in devices/ must not be taken for a device folder; the exact message
    // list below leaves no room for a line about it.
    QVERIFY(writeTestFile(tree.bin() + "/devices/not a folder.orf", "<report/>"));

    Tools::LocalizationCore localization;
    localization.setLocalizationDirectory(tree.bin() + "/localization");
    LogCapture log;
    QCOMPARE(Helpers::CreateEQP(tree.bin(), &localization), 0);

    // Folders in name order, letter case ignored; a message for every configuration without a
    // skeleton, naming the device folder.
    QStringList expected;
    // Within a folder the messages follow a fixed order of configurations: periodic, periodic_ru,
    // TEST, repair, periodic_demo, periodic_demo_ru, factory_halvern, factory_brim. Each gives one
    // line, either saved or not found, so the calls below must keep that order; two folders make
    // 16 lines.
    const auto missing = [&](const QString& folder, const QStringList& names) {
        for (const QString& name : names)
            expected << QString("CreateEQP(): File '%1/%2.orf' not found!!!").arg(folder, name);
    };
    missing("alpha", {"periodic", "periodic_ru", "TEST", "repair"});
    expected << "File " + tree.device("alpha") + "/equipment_periodic_demo.dev saved.";
    expected << "File " + tree.device("alpha") + "/equipment_periodic_demo_ru.dev saved.";
    missing("alpha", {"factory_halvern", "factory_brim"});
    expected << "File " + tree.device("Beta") + "/equipment_periodic.dev saved.";
    missing("Beta", {"periodic_ru", "TEST"});
    expected << "File " + tree.device("Beta") + "/equipment_repair.dev saved.";
    missing("Beta", {"periodic_demo", "periodic_demo_ru", "factory_halvern", "factory_brim"});
    QStringList debug = log.messages(QtDebugMsg);
    // Debug lines of other components are dropped by prefix before the exact comparison. What
    // stays must match fully, so a "File ... saved." line for a default list would fail the test:
    // only the plain list is announced.
    debug.erase(std::remove_if(debug.begin(), debug.end(),
                               [](const QString& line) { return !line.startsWith("CreateEQP") && !line.startsWith("File "); }),
                debug.end());
    QCOMPARE(debug, expected);

    // Both lists beside the skeletons, in the device folder where the engine reads them.
    QCOMPARE(tree.filesOf("Beta"), QStringList({"equipment_periodic.dev", "equipment_periodic_default.dev",
                                                "equipment_repair.dev", "equipment_repair_default.dev"}));
    QCOMPARE(tree.filesOf("alpha"),
             QStringList({"equipment_periodic_demo.dev", "equipment_periodic_demo_default.dev",
                          "equipment_periodic_demo_ru.dev", "equipment_periodic_demo_ru_default.dev"}));

    // The plain list keeps the certificate texts; the default list is localised in the
    // configuration's language, with the character codes replaced.
    const QChar dash(0x2014);
    // Rows follow the key list, not the certificate file: "kit, sensor" puts the kit first
    // although the sensor is listed first there.
    QCOMPARE(readBack(tree.device("Beta") + "/equipment_periodic.dev"),
             QList<QStringList>({{"Kit", "K-2", "desc_kit", "2", "C2", "2027-02-02", "T&mdash;2"},
                                 {"Sensor", "PS-1", "desc_sensor", "1", "C1", "2027-01-01", "trace&nbsp;A"}}));
    QCOMPARE(readBack(tree.device("Beta") + "/equipment_periodic_default.dev"),
             QList<QStringList>({{"Kit", "K-2", "Calibration kit", "2", "C2", "2027-02-02", QString("T") + dash + "2"},
                                 {"Sensor", "PS-1", "Power sensor", "1", "C1", "2027-01-01", "trace A"}}));
    // The three fields the cable lacks come back as empty strings, so the row still has seven
    // columns.
    QCOMPARE(readBack(tree.device("Beta") + "/equipment_repair.dev"),
             QList<QStringList>({{"Cable", "CB", "plain", "3", "", "", ""}}));
    // The _ru configuration takes its descriptions from the Russian table, while periodic_demo in
    // the same folder and the same run takes them from the English one.
    QCOMPARE(readBack(tree.device("alpha") + "/equipment_periodic_demo_ru_default.dev"),
             QList<QStringList>({{"Sensor", "PS-1", "Датчик мощности", "1", "C1", "2027-01-01", "trace A"},
                                 {"Kit", "K-2", "Набор мер", "2", "C2", "2027-02-02", QString("T") + dash + "2"}}));
    QCOMPARE(readBack(tree.device("alpha") + "/equipment_periodic_demo_default.dev"),
             QList<QStringList>({{"Sensor", "PS-1", "Power sensor", "1", "C1", "2027-01-01", "trace A"}}));

    // This part stands last so that the checks above have already run when the tool is absent.
    // With --noout, xmllint prints no document and its exit code tells whether both files are
    // well-formed XML.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
    QProcess check;
    check.start(xmllint, {"--noout", tree.device("alpha") + "/equipment_periodic_demo_ru_default.dev",
                          tree.device("Beta") + "/equipment_periodic.dev"});
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.exitCode(), 0);
}

void tst_EquipmentListBuilder::keyListsAndEquipmentPages_data()
{
    QTest::addColumn<QByteArray>("skeleton");
    QTest::addColumn<QStringList>("models"); // of the plain list; "none" when no list is written

    // The list splits into "kit", "", "sensor", "kit", "Kit" and "unknown". The repeated key gives
    // a second K-2 row, while the empty, the capitalised and the unknown key give none, leaving
    // three rows.
    QTest::newRow("keys trimmed, empty key matches nothing")
        << skeleton("Equipment", " kit , ,sensor,kit,Kit,unknown") << QStringList({"K-2", "PS-1", "K-2"});
    QTest::newRow("idd holding Equipment") << skeleton("XEquipmentY", "cable") << QStringList({"CB"});
    QTest::newRow("idd in other letter case") << skeleton("equipment", "cable") << QStringList({"none"});
    // The equipment item exists here, so the expectation is a list without rows and not "none".
    QTest::newRow("no key list") << QByteArray("<report><item idd=\"Equipment\"><config/></item></report>")
                                 << QStringList();
    // "Equipment2" would match as well, since the idd only has to contain the word; its cable must
    // not be added to the first item's kit.
    QTest::newRow("first equipment page counts")
        << QByteArray("<report><item idd=\"Equipment\"><config><key_dev_list>kit</key_dev_list></config></item>"
                      "<item idd=\"Equipment2\"><config><key_dev_list>cable</key_dev_list></config></item></report>")
        << QStringList({"K-2"});
    QTest::newRow("malformed skeleton") << QByteArray("<report><item idd=\"Equipment\">") << QStringList({"none"});
}

void tst_EquipmentListBuilder::keyListsAndEquipmentPages()
{
    // This local variable hides the skeleton() function for the rest of the method.
    QFETCH(QByteArray, skeleton);
    QFETCH(QStringList, models);

    ProgramTree tree;
    QVERIFY(tree.writeCertificates(certificates));
    QVERIFY(writeTestFile(tree.device("D") + "/periodic.orf", skeleton));
    LogCapture log;
    // A null localization is accepted, and a skeleton without a usable equipment block still gives
    // 0: it is logged, not counted as a failure.
    QCOMPARE(Helpers::CreateEQP(tree.bin(), nullptr), 0);

    const QString plain = tree.device("D") + "/equipment_periodic.dev";
    if (models == QStringList{"none"}) {
        QVERIFY(!QFileInfo::exists(plain));
        QCOMPARE(log.count(QtDebugMsg, "Equipment block not found!"), 1);
        return;
    }
    QStringList written;
    // Column 1 is the model, the field that tells the three certificate entries apart.
    for (const QStringList& row : readBack(plain))
        written << row.value(1);
    QCOMPARE(written, models);
    // The default list must have as many rows as the plain one, also when no localization is
    // given.
    QCOMPARE(readBack(tree.device("D") + "/equipment_periodic_default.dev").size(), models.size());
}

void tst_EquipmentListBuilder::failures()
{
    // Without the certificate list nothing is written anywhere.
    {
        // Each block has its own tree and its own capture, so the message counts of one case
        // cannot include those of another. Here writeCertificates() is left out on purpose.
        ProgramTree tree;
        QVERIFY(writeTestFile(tree.device("D") + "/periodic.orf", skeleton("Equipment", "kit")));
        LogCapture log;
        QCOMPARE(Helpers::CreateEQP(tree.bin(), nullptr), -1);
        QCOMPARE(tree.filesOf("D"), QStringList());
        QCOMPARE(log.messages(QtWarningMsg).size(), 1);
        QVERIFY(log.messages(QtWarningMsg).at(0).startsWith("ListEquipDevice::init(): Error opening devices.Path: "));
    }
    // A list that cannot be written is reported, not announced as saved; the walk goes on and
    // the result says that something is missing.
    {
        ProgramTree tree;
        QVERIFY(tree.writeCertificates(certificates));
        QVERIFY(writeTestFile(tree.device("A") + "/periodic.orf", skeleton("Equipment", "kit")));
        QVERIFY(writeTestFile(tree.device("B") + "/periodic.orf", skeleton("Equipment", "kit")));
        // A directory standing at the path of the list makes opening it for writing fail, without
        // depending on file permissions.
        QVERIFY(QDir().mkpath(tree.device("A") + "/equipment_periodic.dev"));
        LogCapture log;
        // The result separates three outcomes: 0 when the run went through, 1 when some list could
        // not be saved, and -1 when the certificates could not be read.
        QCOMPARE(Helpers::CreateEQP(tree.bin(), nullptr), 1);
        const QString blocked = tree.device("A") + "/equipment_periodic.dev";
        QVERIFY(log.messages(QtWarningMsg).contains("VNALoadFile::SaveFileDev : Error opening file. Path: " + blocked));
        // The codes stand in the order plain list, default list: -2 belongs to the blocked file,
        // and 0 shows that the default list was still written.
        QVERIFY(log.messages(QtWarningMsg).contains(
            "CreateEQP(): the equipment lists of A/periodic are not saved (writer codes -2, 0)"));
        QCOMPARE(log.count(QtDebugMsg, "File " + blocked + " saved."), 0);
        // B comes after A in the walk, so its saved list proves that the failure in A did not end
        // the run.
        QCOMPARE(log.count(QtDebugMsg, "File " + tree.device("B") + "/equipment_periodic.dev saved."), 1);
        QCOMPARE(readBack(tree.device("B") + "/equipment_periodic.dev").size(), 1);
    }
    // No device folder: nothing to do.
    {
        // Only certificates are written, so bin() exists but devices/ does not; that counts as
        // success, not as an error.
        ProgramTree tree;
        QVERIFY(tree.writeCertificates(certificates));
        QCOMPARE(Helpers::CreateEQP(tree.bin(), nullptr), 0);
    }
}

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc include
// after it is required because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_EquipmentListBuilder)
#include "tst_EquipmentListBuilder.moc"
