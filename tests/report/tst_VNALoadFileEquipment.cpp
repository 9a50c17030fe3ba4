/*
 * Checks how equipment lists are written as XML and read back, again with scripted dialogs in
 * place of real ones. Page rows of seven values go through SaveFileDev or SaveFileDevToPath into a
 * file, and Load turns a file into one list of texts per item, which GetAll returns under the
 * item's number. The reading tests feed handmade XML to pin down return codes, warnings and the
 * rows kept after an error. The writing tests make sure that a refused or failed save leaves the
 * folder as it was.
 */
#include "FindPython.h"
#include "LoadFileTestTools.h"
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

// Wraps each text in a QVariant, the form in which a table row reaches the loader.
QVariantList item(const QStringList& texts)
{
    QVariantList row;
    for (const QString& text : texts)
        row.append(text);
    return row;
}

// Turns values into text before comparing, so a row saved with the number 42 can be checked
// against "42" once read back.
QStringList texts(const QVariant& list)
{
    QStringList result;
    for (const QVariant& v : list.toList())
        result.append(v.toString());
    return result;
}

// Only the opening part; a data row that starts with it has to add the closing root tag itself.
const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<equipments>\n";
// A complete item with all seven fields in the order in which the loader returns them.
const QByteArray full = "<item><type>Kit</type><Model>M1</Model><Description>D</Description>"
                        "<SerialNumber>S</SerialNumber><CertificateNumber>C</CertificateNumber>"
                        "<CalDue>2027-01-01</CalDue><TraceValue>T</TraceValue></item>\n";

} // namespace

// Equipment lists: written from a page table or for every device folder, read back per item.
class tst_VNALoadFileEquipment : public QObject
{
    Q_OBJECT

    TestFolder dir;

private slots:
    void writtenListReadsBack()
    {
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        files.answer = dir.path() + "/list.dev";
        // The first row has quotes, angle brackets, an ampersand and a non-ASCII letter, which
        // must survive escaping and encoding. The second has an empty text, an integer and a
        // fraction, which come back as "", "42" and "2.5".
        const QVariantList rows{
            item({"Calibration kit", "K-01", "Kit \"3.5 mm\" <male>", "123&4", "C/77", "2027-05-01", "Ω traced"}),
            QVariantList{"Attenuator", "A-20", "", 42, 2.5, "2026-12-31", "T"}};
        QCOMPARE(loader.SaveFileDev(rows), 0);
        QCOMPARE(files.calls.last().caption, QStringLiteral("File name"));
        QCOMPARE(files.calls.last().filter, QStringLiteral("Device file (*.dev);;All files (*.*)"));

        const QByteArray bytes = fileBytes(files.answer);
        QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<equipments>\n    <item>\n        <type>"),
                 bytes.constData());

        QCOMPARE(loader.Load("dev"), 2);
        const QVariantMap all = loader.GetAll(1, 1);
        // Map keys are sorted as text, so with more than ten items "10" would come before "2".
        QCOMPARE(all.keys(), QStringList({"0", "1", "type_file"}));
        QCOMPARE(all.value("type_file").toInt(), 4);
        QCOMPARE(texts(all.value("0")), QStringList({"Calibration kit", "K-01", "Kit \"3.5 mm\" <male>", "123&4", "C/77",
                                                     "2027-05-01", "Ω traced"}));
        QCOMPARE(texts(all.value("1")), QStringList({"Attenuator", "A-20", "", "42", "2.5", "2026-12-31", "T"}));

        // An outside checker takes the file for well-formed XML.
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        // The skip stands after the round trip checks, so those run even where the tool is not
        // installed.
        if (xmllint.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
        QProcess check;
        // With --noout the tool only parses and prints no document; exit code 0 means it found the
        // XML well formed.
        check.start(xmllint, {"--noout", files.answer});
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.exitCode(), 0);
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("rows"); // each row's texts joined by "|"
        QTest::addRow("two items") << head + full + full + "</equipments>" << 2 << QString()
                                   << QStringList{"Kit|M1|D|S|C|2027-01-01|T", "Kit|M1|D|S|C|2027-01-01|T"};
        // Any child of the root counts as an item, whatever its tag. Empty elements give empty
        // texts, so all seven places remain: "|M|||||T".
        QTest::addRow("any tag, no declaration")
            << QByteArray("<equipments><device><type/><Model>M</Model><Description/><SerialNumber/>"
                          "<CertificateNumber/><CalDue/><TraceValue>T</TraceValue></device></equipments>")
            << 1 << QString() << QStringList{"|M|||||T"};
        // Fields are found by tag name, not by position, and are returned in the fixed order.
        QTest::addRow("fields in another order")
            << QByteArray("<equipments><item><TraceValue>T</TraceValue><CalDue>D</CalDue><type>t</type><Model>M</Model>"
                          "<Description/><SerialNumber/><CertificateNumber/></item></equipments>")
            << 1 << QString() << QStringList{"t|M||||D|T"};
        // Reading an item stops at the first missing field. The second row keeps its five texts up
        // to the certificate number, and "G" is lost although its element is present. Items read
        // earlier stay available despite the -4.
        QTest::addRow("no CalDue")
            << head + full + "<item><type>A</type><Model>B</Model><Description>C</Description><SerialNumber>D"
                             "</SerialNumber><CertificateNumber>E</CertificateNumber><TraceValue>G</TraceValue></item>"
                             "</equipments>"
            << -4 << "LoadDevFile::XML struct error." << QStringList{"Kit|M1|D|S|C|2027-01-01|T", "A|B|C|D|E"};
        // The comment is taken for an item without fields. It leaves an empty row and ends the
        // reading, so the second complete item never appears.
        QTest::addRow("comment between items") << head + full + "<!-- spare -->" + full + "</equipments>" << -4
                                               << "LoadDevFile::XML struct error."
                                               << QStringList{"Kit|M1|D|S|C|2027-01-01|T", ""};
        QTest::addRow("empty list") << QByteArray("<equipments/>") << 0 << QString() << QStringList{};
        QTest::addRow("no equipments root") << QByteArray("<devices>") + full + "</devices>" << -3
                                            << "LoadDevFile::Error root element." << QStringList{};
        QTest::addRow("malformed") << QByteArray("<equipments>\n<item>\n</equipments>") << -2
                                   << "LoadDevFile::Load: XML ERROR: Line 3, column 13: Opening and ending tag mismatch."
                                   << QStringList{};
        QTest::addRow("not XML") << QByteArray("type;Model\n") << -2
                                 << "LoadDevFile::Load: XML ERROR: Line 1, column 1: Start tag expected."
                                 << QStringList{};
    }
    void reading()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, result);
        QFETCH(QString, warning);
        QFETCH(QStringList, rows);
        ScriptedFiles files;
        files.answer = dir.write("read.dev", data);
        VNALoadFile loader(nullptr);
        LogCapture log;
        QCOMPARE(loader.Load("dev"), result);
        QStringList warnings = log.messages(QtWarningMsg);
        // A file that is no XML is also logged, with its name, by the XML loader.
        if (result == -2)
            QCOMPARE(warnings.takeFirst(), "XmlLoader: " + files.answer + " refused: "
                                               + warning.mid(warning.indexOf("Line ")).replace(0, 1, "l"));
        QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        const QVariantMap all = loader.GetAll(1, 1);
        // The extra entry is the file type, which is present even when no row was read.
        QCOMPARE(all.size(), rows.size() + 1);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(texts(all.value(QString::number(i))).join('|'), rows[i]);
    }

    void refusedOrFailedWriteLeavesTheOldFile_data()
    {
        QTest::addColumn<QVariantList>("rows");
        QTest::addColumn<QString>("target"); // "file", "directory" or "missing folder"
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("warning");
        const QVariantList seven{item({"a", "b", "c", "d", "e", "f", "g"})};
        // The first row is valid and only the second is short, so one bad row refuses the whole
        // table and the old file must stay unchanged.
        QTest::addRow("six values")
            << QVariantList{seven.first(), item({"a", "b", "c", "d", "e", "f"})} << "file" << -3
            << "VNALoadFile::SaveFileDev : Element count in row are different than titles count.Rows: 6 titles: 7";
        QTest::addRow("eight values") << QVariantList{item({"a", "b", "c", "d", "e", "f", "g", "h"})} << "file" << -3
                                      << "VNALoadFile::SaveFileDev : Element count in row are different than titles "
                                         "count.Rows: 8 titles: 7";
        QTest::addRow("directory at the target") << seven << "directory" << -2
                                                 << "VNALoadFile::SaveFileDev : Error opening file. Path: %1";
        QTest::addRow("missing folder") << seven << "missing folder" << -2
                                        << "VNALoadFile::SaveFileDev : Error opening file. Path: %1";
    }
    void refusedOrFailedWriteLeavesTheOldFile()
    {
        QFETCH(QVariantList, rows);
        QFETCH(QString, target);
        QFETCH(int, result);
        QFETCH(QString, warning);
        QTemporaryDir folder;
        QString path = folder.path() + "/old.dev";
        if (target == QLatin1String("file"))
            QVERIFY(writeTestFile(path, "<equipments/>"));
        else if (target == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path + "/inside"));
        else
            path = folder.path() + "/missing/old.dev";
        VNALoadFile loader(nullptr);
        LogCapture log;
        QCOMPARE(loader.SaveFileDevToPath(rows, path), result);
        // Only the open errors carry a place for the path. Calling arg() on a text without one
        // would make Qt print a warning of its own.
        QCOMPARE(log.messages(QtWarningMsg), QStringList{warning.contains("%1") ? warning.arg(path) : warning});
        if (target == QLatin1String("file"))
            QCOMPARE(fileBytes(path), QByteArray("<equipments/>"));
        // Counting hidden files as well would reveal a leftover temporary file. Directories are
        // not counted, so only the "file" target expects 1.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), target == QLatin1String("file") ? 1 : 0);

        ScriptedFiles files;
        // The dialog comes before any check of the rows: even a table of the wrong width opens it
        // once, and cancelling gives -1 instead of -3.
        QCOMPARE(loader.SaveFileDev(rows), -1);
        QCOMPARE(files.calls.size(), 1);
    }
};

// No application object exists here, so a test added to this class must not create widgets; the
// scripted dialogs and the waiting process call do without one.
QTEST_APPLESS_MAIN(tst_VNALoadFileEquipment)
#include "tst_VNALoadFileEquipment.moc"
