/*
 * Checks the Helpers functions that work with files: equipment lists, certificate values, recent
 * reports, encoded text files and translation files. A test typically writes a small fixture into
 * a temporary folder, calls Helpers, reads the result back from disk and compares it as one short
 * string, so content and order are checked together. Failure tests also capture the log, because
 * the exact messages are part of what is compared. initTestCase has to run first: it sets the
 * locale codec and moves HOME into m_home, and the text file and recent report tests depend on
 * both. xmllint, iconv and python3 act as independent judges of some results.
 */
#include "Helpers.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "VNAEquipDevice.h"
#include "XmlFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// Equipment lists, certificate data files, recent reports and plain text files.
namespace {

// The three units differ in how much they carry, so one list covers a full record, a partial one
// and one with a single field. The XML comment sits between A and B on purpose: loadDevices
// expects it to take up a place in the result.
const QString kEquipmentList = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<devices>\n"
    " <table>\n"
    "  <A><type>Oscilloscope</type><model>O-1</model><desc>Probe set</desc><serial>A17</serial>"
    "<sertNum>C-5</sertNum><calDue>2027-01-31</calDue><traceVal>T1</traceVal></A>\n"
    "  <!-- retired units below -->\n"
    "  <B><model>Gen-2</model><serial>B09</serial></B>\n"
    "  <C><type>Load</type></C>\n"
    " </table>\n"
    "</devices>\n");

// Returns false for a short write as well as for a failed open. The QFile is local, so the file is
// closed by the time a caller hands the path to Helpers.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A missing file and an empty one both come back as an empty array. Callers that need the
// difference must check for the file separately, as saveFailures does with its folder listing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The devices of a list file (or the copies in a report) as "tag(field=text,...)" joined by " ".
QString describeDevices(const QDomNode &table)
{
    // Walking by element skips comments and white space, so they never show in the string. A null
    // node has no children and gives an empty string.
    QStringList devices;
    for (QDomElement device = table.firstChildElement(); !device.isNull(); device = device.nextSiblingElement()) {
        QStringList fields;
        // text() joins the text of nested elements too, so a field such as
        // <type><sub>inner</sub></type> is shown as type=inner.
        for (QDomElement field = device.firstChildElement(); !field.isNull(); field = field.nextSiblingElement())
            fields.append(field.tagName() + QLatin1Char('=') + field.text());
        devices.append(device.tagName() + QLatin1Char('(') + fields.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return devices.join(QLatin1Char(' '));
}

// Parses the file again from disk, so the comparison covers what was really written. The first
// element under the root is taken as the table; a comment in front of it would be skipped.
QString describeListFile(const QString &path)
{
    return describeDevices(parseXml(QString::fromUtf8(readFile(path))).documentElement().firstChildElement());
}

// A path whose file exists and reads, but cannot be replaced: the temporary
// file beside it would need a name longer than the file system allows. Unlike
// permissions, this holds for root too.
QString unreplaceablePath(const QTemporaryDir &dir)
{
    // 251 letters and the 4 of ".xml" make 255, the usual limit for a file name on Linux file
    // systems. The file itself can still be created, but any suffix added for a temporary name
    // goes past the limit.
    return dir.filePath(QString(251, QLatin1Char('x')) + QStringLiteral(".xml"));
}

// An empty result means the file passed. The text for a missing xmllint is not empty, so tests
// that expect an empty result fail with that hint instead of passing without the check.
QString xmllintError(const QString &path)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint is not installed (scripts/bootstrap installs it)");
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), path});
    // --noout suppresses the printed copy of the document, so the exit code and the error stream
    // carry the result. The wait is limited to 10 seconds to keep a hanging tool from blocking the
    // run.
    if (!lint.waitForFinished(10000) || lint.exitCode() != 0)
        return QString::fromLocal8Bit(lint.readAllStandardError());
    return QString();
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot named like a test with
// _data added fills the table for that test, which then runs once for each row.
class tst_EquipmentFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void equipmentRecordText();
    void loadDevices_data();
    void loadDevices();
    void loadDevicesFailure();
    void saveDevices_data();
    void saveDevices();

    void certificateData();
    void certificateTableAfterComment();
    void saveFailures_data();
    void saveFailures();

    void recentReports();

    void saveTextFile_data();
    void saveTextFile();
    void saveTextFileFailure();
    void windows1251MatchesIconv();
    void readFromFile();
    void localization();
    void localizationMatchesConfigparser();
    void trimmedList();

private:
    // Lives as long as the test object, unlike the folders made inside single tests, because the
    // environment variables point into it for the whole run. It is deleted with its content at the
    // end.
    QTemporaryDir m_home;
};

void tst_EquipmentFiles::initTestCase()
{
    // The program makes UTF-8 the locale codec at start-up; the text-file operations rely on it.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    // On Linux, Qt reads user-dirs.dirs from this folder to find the user's documents folder. The
    // folder named here does not exist, so a setting of the real user cannot move Documents away
    // from HOME, where recentReports puts its files.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
}

void tst_EquipmentFiles::equipmentRecordText()
{
    // The percent signs are deliberate. If the text were built with chained arg() calls, the %5
    // inside the serial number could be taken for a placeholder and replaced by a later value.
    const VNAEquipDevice device{"Osc1", "Oscilloscope", "O-1", "100 %", "SN %5", "C-5", "2027-01-31", "T1"};
    QCOMPARE(device.toString(), QStringLiteral("tag name:    Osc1\ntype:        Oscilloscope\nmodel:       O-1\n"
                                               "description: 100 %\nserial num:  SN %5\nsert number: C-5\n"
                                               "cal due:     2027-01-31\ntrace value: T1\n"));
}

void tst_EquipmentFiles::loadDevices_data()
{
    QTest::addColumn<QString>("config");         // content of the item's config element
    QTest::addColumn<QString>("initialization"); // content of the item's initialization element
    QTest::addColumn<QString>("chosen");         // the devices in initialization afterwards

    QTest::newRow("no key list") << "" << "" << "";
    QTest::newRow("empty key list") << "<key_dev_list> </key_dev_list>" << "" << "";
    // The blank entry between the commas is dropped without ending the list, so B is still chosen
    // after A.
    QTest::newRow("empty entry skipped") << "<key_dev_list>A, ,B</key_dev_list>" << ""
                                         << "A(type=Oscilloscope,model=O-1,desc=Probe set,serial=A17,"
                                            "sertNum=C-5,calDue=2027-01-31,traceVal=T1) B(model=Gen-2,serial=B09)";
    // The copies follow the key list and not the file, so C comes before A. Spaces around the keys
    // are trimmed, Z has no unit and is left out, and the upper-case tag is still found.
    QTest::newRow("key order, unknown key") << "<KEY_DEV_LIST> C , Z,A </KEY_DEV_LIST>" << ""
                                            << "C(type=Load) A(type=Oscilloscope,model=O-1,desc=Probe set,"
                                               "serial=A17,sertNum=C-5,calDue=2027-01-31,traceVal=T1)";
    // An initialization element that already holds a table keeps it: A and B are asked for, yet
    // only the C copy from before remains.
    QTest::newRow("chosen once per report") << "<key_dev_list>A,B</key_dev_list>"
                                            << "<table><C><type>kept</type></C></table>" << "C(type=kept)";
}

void tst_EquipmentFiles::loadDevices()
{
    QFETCH(QString, config);
    QFETCH(QString, initialization);
    QFETCH(QString, chosen);

    QTemporaryDir dir;
    const QString listPath = dir.filePath(QStringLiteral("equipment.dev"));
    QVERIFY(writeFile(listPath, kEquipmentList.toUtf8()));
    // The two-argument arg() fills both places in one pass, so nothing inside config can be
    // mistaken for the second placeholder.
    QDomDocument report = parseXml(QStringLiteral("<report><item><config>%1</config>"
                                                  "<initialization>%2</initialization></item></report>")
                                       .arg(config, initialization));
    QDomElement item = report.documentElement().firstChildElement();

    // The stale entry proves that loading replaces the caller's list. Appending would leave five
    // entries where four are expected.
    QList<VNAEquipDevice> devices{VNAEquipDevice{"stale", "", "", "", "", "", "", ""}};
    QVERIFY(Helpers::loadDevices(devices, listPath, item, &report));

    // item is a handle to a node in report, so changes made by loadDevices are visible here. One
    // table is expected in each row, also when no device is chosen, and nothing may follow it.
    const QDomElement table = item.firstChildElement(QStringLiteral("initialization")).firstChildElement();
    QCOMPARE(table.tagName(), QStringLiteral("table"));
    QVERIFY(table.nextSibling().isNull());
    QCOMPARE(describeDevices(table), chosen);

    // Whatever was chosen, the result is the whole list, a comment giving an empty record.
    const QList<VNAEquipDevice> expected{
        {"A", "Oscilloscope", "O-1", "Probe set", "A17", "C-5", "2027-01-31", "T1"},
        {},
        {"B", "", "Gen-2", "", "B09", "", "", ""},
        {"C", "Load", "", "", "", "", "", ""},
    };
    QCOMPARE(devices, expected);
}

// A failed load must leave both outputs alone: the caller's list keeps its old entry and the
// report gets no table.
void tst_EquipmentFiles::loadDevicesFailure()
{
    QTemporaryDir dir;
    const QString malformed = dir.filePath(QStringLiteral("malformed.dev"));
    QVERIFY(writeFile(malformed, "<devices><table></devices>"));
    QDomDocument report = parseXml(QStringLiteral("<report><item><initialization/></item></report>"));
    QDomElement item = report.documentElement().firstChildElement();
    const QList<VNAEquipDevice> before{VNAEquipDevice{"kept", "", "", "", "", "", "", ""}};

    // The first path fails in the parser and the second when the file is opened, so both ways of
    // failing go through the same checks.
    for (const QString &path : {malformed, dir.filePath(QStringLiteral("missing.dev"))}) {
        LogCapture log;
        QList<VNAEquipDevice> devices = before;
        QVERIFY(!Helpers::loadDevices(devices, path, item, &report));
        QCOMPARE(devices, before);
        // The parser may log a warning of its own for malformed XML. The filter keeps only those
        // from Helpers, so both paths can be held to exactly one.
        const QStringList warnings = log.messages(QtWarningMsg).filter(QStringLiteral("Helpers::"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith(QStringLiteral("Helpers::loadXMLfromFile: ")));
    }
    QVERIFY(!item.firstChildElement().hasChildNodes());
}

// Each row is a list with the device key first and the new field values after it. The expected
// string describes all four devices, so a change to a device that was not named would show up too.
void tst_EquipmentFiles::saveDevices_data()
{
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QString>("expected");

    const QString osc = QStringLiteral("Osc1(type=t,model=m,DESC=d,serial=s)");
    const QString gen = QStringLiteral("Gen(type=,model=gm,sertNum=1)");
    const QString mixed = QStringLiteral("Mix(type=a,model=b,serial=c)");
    const QString nested = QStringLiteral("Nest(type=inner,model=b)");
    // Wraps the string list in one QVariant, so that a row stays a single entry of the outer list.
    const auto row = [](const QStringList &values) { return QVariant(values); };

    // DESC is passed over without using up a value. After T and M have gone to type and model, S
    // therefore lands in serial and the description stays d.
    QTest::newRow("description skipped") << QVariantList{row({"Osc1", "T", "M", "S"})}
                                         << QStringLiteral("Osc1(type=T,model=M,DESC=d,serial=S) ") + gen + ' '
                                                + mixed + ' ' + nested;
    // Fields beyond the end of the row keep their old text; only type changes here.
    QTest::newRow("short row") << QVariantList{row({"Osc1", "T"})}
                               << QStringLiteral("Osc1(type=T,model=m,DESC=d,serial=s) ") + gen + ' ' + mixed
                                      + ' ' + nested;
    QTest::newRow("empty field gets text, non-ASCII")
        << QVariantList{row({"Gen", QStringLiteral("Генератор"), "G2"})}
        << osc + QStringLiteral(" Gen(type=Генератор,model=G2,sertNum=1) ") + mixed + ' ' + nested;
    // An unknown key, an empty row and an entry that is not a list are all ignored. The save still
    // has to succeed and leave the devices unchanged.
    QTest::newRow("unknown key") << QVariantList{row({"Nope", "x"}), QVariantList{}, QVariant(5)}
                                 << osc + ' ' + gen + ' ' + mixed + ' ' + nested;
    // X goes into type, then the comment ends the walk. Y and Z are not written, so model and
    // serial keep b and c.
    QTest::newRow("walk ends at a comment") << QVariantList{row({"Mix", "X", "Y", "Z"})}
                                            << osc + ' ' + gen + QStringLiteral(" Mix(type=X,model=b,serial=c) ")
                                                   + nested;
    // The type field holds an element instead of text and is left alone, but it still uses up X.
    // The next value, Y, therefore goes to model.
    QTest::newRow("element child stays, value used")
        << QVariantList{row({"Nest", "X", "Y"})} << osc + ' ' + gen + ' ' + mixed + QStringLiteral(" Nest(type=inner,model=Y)");
    // Rows are applied one after the other, so the second row overwrites the 1 that the first put
    // into type.
    QTest::newRow("rows in order") << QVariantList{row({"Osc1", "1"}), row({"Osc1", "2", "3"})}
                                   << QStringLiteral("Osc1(type=2,model=3,DESC=d,serial=s) ") + gen + ' ' + mixed
                                          + ' ' + nested;
}

void tst_EquipmentFiles::saveDevices()
{
    QFETCH(QVariantList, rows);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("equipment.dev"));
    QVERIFY(writeFile(path, "<devices><table>"
                            "<Osc1><type>t</type><model>m</model><DESC>d</DESC><serial>s</serial></Osc1>"
                            "<Gen><type/><model>gm</model><sertNum>1</sertNum></Gen>"
                            "<Mix><type>a</type><!-- note --><model>b</model><serial>c</serial></Mix>"
                            "<Nest><type><sub>inner</sub></type><model>b</model></Nest>"
                            "</table></devices>"));
    QVERIFY(Helpers::saveDevices(rows, path));
    QCOMPARE(describeListFile(path), expected);

    // The text is checked as well as the parsed content, because parsing would hide lost
    // indentation.
    const QByteArray text = readFile(path);
    QVERIFY2(text.contains("\n    <table>\n        <Osc1>"), text.constData()); // indentation 4
    const QString lint = xmllintError(path);
    QVERIFY2(lint.isEmpty(), qPrintable(lint));
}

void tst_EquipmentFiles::certificateData()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("certificate.xml"));
    // The root starts without a table, so the first save has to create one.
    QVERIFY(writeFile(path, "<certificate/>"));

    LogCapture log;
    // The value holds markup characters and a sign outside ASCII. If they were not escaped and
    // encoded properly, the next save could not parse the file.
    QVERIFY(Helpers::saveCertificateData(path, QStringLiteral("number"), QStringLiteral("№ 17/2026 <A&B>")));
    QVERIFY(Helpers::saveCertificateData(path, QStringLiteral("issued"), 2026));
    // Saving a key a second time replaces its text in place. The file check below therefore finds
    // one number, still in front of issued.
    QVERIFY(Helpers::saveCertificateData(path, QStringLiteral("number"), QStringLiteral("18")));
    QCOMPARE(Helpers::getCertificateData(path, QStringLiteral("number")), QVariant(QStringLiteral("18")));
    // The year was saved as an integer but comes back as a string, since the file holds only text.
    QCOMPARE(Helpers::getCertificateData(path, QStringLiteral("issued")), QVariant(QStringLiteral("2026")));
    // A key that is absent gives an empty string and no warning, unlike a missing table, which
    // certificateTableAfterComment expects to be logged.
    QCOMPARE(Helpers::getCertificateData(path, QStringLiteral("absent")), QVariant(QString()));
    QVERIFY2(log.messages(QtWarningMsg).isEmpty(), qPrintable(log.messages(QtWarningMsg).join('\n')));

    const QDomElement root = parseXml(QString::fromUtf8(readFile(path))).documentElement();
    // Applied to the root, describeDevices shows the table as if it were a device and the saved
    // values as its fields.
    QCOMPARE(describeDevices(root), QStringLiteral("table(number=18,issued=2026)"));
    const QString lint = xmllintError(path);
    QVERIFY2(lint.isEmpty(), qPrintable(lint));
}

// A root that starts with a comment has no table for the reader. A table made
// by saving goes first, where the reader looks, instead of behind the comment.
void tst_EquipmentFiles::certificateTableAfterComment()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("certificate.xml"));
    QVERIFY(writeFile(path, "<certificate><!-- per page --><table><number>1</number></table></certificate>"));

    LogCapture log;
    QCOMPARE(Helpers::getCertificateData(path, QStringLiteral("number")), QVariant(QString()));
    QCOMPARE(log.messages(QtWarningMsg), QStringList{"Helpers::getCertificateData: \"table\" doesn't exist"});

    // The first save puts a new table in front of the comment, and the second must find that table
    // again instead of adding another. The old table keeps its 1 and ends up second.
    QVERIFY(Helpers::saveCertificateData(path, QStringLiteral("number"), QStringLiteral("2")));
    QVERIFY(Helpers::saveCertificateData(path, QStringLiteral("number"), QStringLiteral("3")));
    QCOMPARE(Helpers::getCertificateData(path, QStringLiteral("number")), QVariant(QStringLiteral("3")));
    const QDomElement root = parseXml(QString::fromUtf8(readFile(path))).documentElement();
    QCOMPARE(describeDevices(root), QStringLiteral("table(number=3) table(number=1)"));
}

// Each row names a function, the state of the file it meets and the one warning expected from
// Helpers. Column 30 is the end of </table> in the malformed fixture: 9 + 7 + 6 characters of
// opening tags and 8 of the closing tag.
void tst_EquipmentFiles::saveFailures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fixture"); // directory, malformed, missing, unreplaceable
    QTest::addColumn<QString>("warning"); // %1: the path

    QTest::newRow("devices: directory at the path") << "saveDevices" << "directory"
                                                    << "Helpers::saveDevices: Error opening devices.";
    QTest::newRow("devices: malformed") << "saveDevices" << "malformed"
                                        << "Helpers::saveDevices: XML ERROR: Line 1, column 30: Opening and ending tag mismatch.";
    QTest::newRow("devices: cannot replace") << "saveDevices" << "unreplaceable"
                                             << "Helpers::saveDevices: Error writing devices to file: %1";
    QTest::newRow("certificate: missing file") << "saveCertificateData" << "missing"
                                               << "Helpers::saveCertificateData: Error opening data.";
    QTest::newRow("certificate: malformed")
        << "saveCertificateData" << "malformed"
        << "Helpers::saveCertificateData: XML ERROR: Line 1, column 30: Opening and ending tag mismatch.";
    QTest::newRow("certificate: cannot replace")
        << "saveCertificateData" << "unreplaceable" << "Helpers::saveCertificateData: Error writing devices to file: %1";
    QTest::newRow("certificate read: missing file") << "getCertificateData" << "missing"
                                                    << "Helpers::getCertificateData: Error opening data.";
    QTest::newRow("certificate read: malformed")
        << "getCertificateData" << "malformed"
        << "Helpers::getCertificateData: XML ERROR: Line 1, column 30: Opening and ending tag mismatch.";
}

void tst_EquipmentFiles::saveFailures()
{
    QFETCH(QString, operation);
    QFETCH(QString, fixture);
    QFETCH(QString, warning);

    QTemporaryDir dir;
    // The missing fixture has no branch below: the path is simply never created.
    QString path = dir.filePath(QStringLiteral("file.xml"));
    QByteArray before = "<devices><table><Osc1><type>t</type></Osc1></table></devices>";
    if (fixture == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
    } else if (fixture == QLatin1String("malformed")) {
        before = "<devices><table><Osc1></table></devices>";
        QVERIFY(writeFile(path, before));
    } else if (fixture == QLatin1String("unreplaceable")) {
        path = unreplaceablePath(dir);
        QVERIFY(writeFile(path, before));
    }

    // Capture starts after the fixture is in place, so only messages from the call under test are
    // compared.
    LogCapture log;
    const QVariantList rows{QVariant(QStringList{"Osc1", "T"})};
    if (operation == QLatin1String("saveDevices"))
        QVERIFY(!Helpers::saveDevices(rows, path));
    else if (operation == QLatin1String("saveCertificateData"))
        QVERIFY(!Helpers::saveCertificateData(path, QStringLiteral("type"), QStringLiteral("T")));
    else
        QCOMPARE(Helpers::getCertificateData(path, QStringLiteral("type")), QVariant(QString()));

    QStringList warnings = log.messages(QtWarningMsg);
    // For malformed XML the parser's own warning comes first. It is taken off the list here, so
    // that the comparison below is the same for every fixture.
    if (fixture == QLatin1String("malformed"))
        QCOMPARE(warnings.takeFirst(), "XmlLoader: " + path + " refused: line 1, column 30: Opening and ending tag mismatch.");
    // replace() leaves a text without %1 as it is, whereas arg() would print a Qt warning about
    // the missing argument.
    QCOMPARE(warnings, QStringList{QString(warning).replace(QLatin1String("%1"), path)});
    // The file is as it was, and no temporary file is left beside it.
    const bool hasFile = fixture == QLatin1String("malformed") || fixture == QLatin1String("unreplaceable");
    if (hasFile)
        QCOMPARE(readFile(path), before);
    // Hidden files are listed too, since a temporary file may have a name starting with a dot.
    // QDir::Files leaves out the directory fixture, so an empty list is expected there.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), hasFile ? QStringList{QFileInfo(path).fileName()} : QStringList());
}

void tst_EquipmentFiles::recentReports()
{
    const QString folder = m_home.filePath(QStringLiteral("Documents/Tessara/reports"));
    // Makes sure the first call really meets a missing folder, which has to give an empty list.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(Helpers::getRecentReports(QStringLiteral("TA100"), QStringLiteral("0042")), QFileInfoList());

    // Creates the reports folder and, inside it, a directory named like a matching report, which
    // must not be returned.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/TA100_0042_folder.orf")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Only the first three names fit model TA100 and serial 0042. The others each differ in one
    // part: the extension, a longer serial, a longer model, another model or another serial.
    const QStringList files{"TA100_0042_a.orf", "TA100_0042_b.orf", "TA100_0042_c.ORF", "TA100_0042_d.xml",
                            "TA100_00420_e.orf", "TA100-2_0042_f.orf", "TA200_0042_g.orf", "TA100_0043_h.orf"};
    // Ages of 30, 10 and 20 minutes give the order b, c, a with the newest first, which is not the
    // order of the names. The files that must not match are one minute old, so a wrong match would
    // come out on top.
    const QVector<int> ageInMinutes{30, 10, 20, 1, 1, 1, 1, 1};
    for (int i = 0; i < files.size(); ++i) {
        QFile file(folder + QLatin1Char('/') + files[i]);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // setFileTime() works only on an open file, so the time is set before the QFile goes out
        // of scope.
        QVERIFY(file.setFileTime(now.addSecs(-60 * ageInMinutes[i]), QFileDevice::FileModificationTime));
    }

    const auto names = [](const QString &model, const QString &serial) {
        QStringList result;
        for (const QFileInfo &file : Helpers::getRecentReports(model, serial))
            result.append(file.fileName());
        return result;
    };
    QCOMPARE(names(QStringLiteral("TA100"), QStringLiteral("0042")),
             (QStringList{"TA100_0042_b.orf", "TA100_0042_c.ORF", "TA100_0042_a.orf"}));
    QCOMPARE(names(QStringLiteral("TA100-2"), QStringLiteral("0042")), QStringList{"TA100-2_0042_f.orf"});
    QCOMPARE(names(QStringLiteral("TA300"), QStringLiteral("0042")), QStringList());
    // Wildcards are plain characters here; no other device's reports come back.
    QCOMPARE(names(QStringLiteral("*"), QStringLiteral("*")), QStringList());
    QCOMPARE(names(QStringLiteral("TA?00"), QStringLiteral("0042")), QStringList());
    QCOMPARE(names(QStringLiteral("TA100"), QStringLiteral("004[23]")), QStringList());
}

void tst_EquipmentFiles::saveTextFile_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    const QString text = QStringLiteral("A\u0436\n");
    // The literal is split after the mark because A is a hex digit: written together, \xBFA would
    // be read as one escape.
    QTest::newRow("UTF-8 with mark") << "UTF-8" << text << QByteArray("\xEF\xBB\xBF" "A\xD0\xB6\n");
    QTest::newRow("Windows-1251 without mark") << "Windows-1251" << text << QByteArray("A\xE6\n");
    // The length is given because the data contains zero bytes. Without it the array would end at
    // the first zero, after 3 of the 8 bytes.
    QTest::newRow("UTF-16LE with mark") << "UTF-16LE" << text << QByteArray("\xFF\xFE" "A\0\x36\x04\n\0", 8);
    // An unknown codec name falls back to the locale codec, which initTestCase set to UTF-8, so
    // the bytes equal those of the first row.
    QTest::newRow("unknown name: locale codec") << "No-Such-Codec" << text
                                                << QByteArray("\xEF\xBB\xBF" "A\xD0\xB6\n");
    QTest::newRow("empty text, Windows-1251") << "Windows-1251" << QString() << QByteArray();
}

void tst_EquipmentFiles::saveTextFile()
{
    QFETCH(QString, codec);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.html"));
    // 100 bytes is longer than any expected result, so leftovers of the old content would show at
    // the end.
    QVERIFY(writeFile(path, QByteArray(100, 'x'))); // replaced, not overwritten in part
    Helpers::SaveTextFile(path, text, codec);
    QCOMPARE(readFile(path), bytes);
}

void tst_EquipmentFiles::saveTextFileFailure()
{
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder. Opening anything below it fails for every
    // user, so the test does not depend on permissions.
    const QString blocker = dir.filePath(QStringLiteral("plain"));
    QVERIFY(writeFile(blocker, "x"));
    const QString path = blocker + QStringLiteral("/index.html");

    LogCapture log;
    Helpers::SaveTextFile(path, QStringLiteral("text"), QStringLiteral("UTF-8"));
    // This failure is logged at debug level, not as a warning, so the check asks for debug
    // messages.
    QCOMPARE(log.messages(QtDebugMsg), QStringList{"Helpers::SaveTextFile(): Error save file: " + path});
    QCOMPARE(readFile(blocker), QByteArray("x"));
}

void tst_EquipmentFiles::windows1251MatchesIconv()
{
    const QString iconv = QStandardPaths::findExecutable(QStringLiteral("iconv"));
    if (iconv.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("iconv is not installed");
    QString text = QStringLiteral("Поверка анализатора цепей: КСВН ≤ 1,05; «Ёлка» — №5, ёж, ЁЖ.\r\n");
    for (ushort c = 0x20; c < 0x7F; ++c)
        text += QChar(c);
    // The range covers А to я. The letters Ё and ё lie outside it and are covered by the sentence
    // above.
    for (ushort c = 0x410; c <= 0x44F; ++c)
        text += QChar(c);
    text.remove(QChar(0x2264)); // not in the code page

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.html"));
    Helpers::SaveTextFile(path, text, QStringLiteral("Windows-1251"));

    QProcess process;
    process.start(iconv, {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("CP1251")});
    QVERIFY(process.waitForStarted());
    process.write(text.toUtf8());
    // iconv reads until its input ends. With the channel left open it would keep waiting and the
    // wait below would run out.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray expected = process.readAllStandardOutput();
    // The code page uses one byte per character, so equal sizes confirm that iconv converted the
    // whole text before its output serves as the reference.
    QCOMPARE(expected.size(), text.size());
    QCOMPARE(readFile(path), expected);
}

void tst_EquipmentFiles::readFromFile()
{
    QTemporaryDir dir;
    // The text mixes characters outside ASCII with a \r\n, which must come back unchanged and not
    // as a single \n.
    const QString text = QStringLiteral("Ω ж\r\nend");
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const QString utf16 = dir.filePath(QStringLiteral("utf16.txt"));
    QVERIFY(writeFile(plain, text.toUtf8()));
    // ReadFromFile is given no codec name, so it has to recognise UTF-16 from the file itself. The
    // plain file has no mark and must be read as UTF-8.
    Helpers::SaveTextFile(utf16, text, QStringLiteral("UTF-16BE"));

    LogCapture log;
    QCOMPARE(Helpers::ReadFromFile(plain), text);
    QCOMPARE(Helpers::ReadFromFile(utf16), text);
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QCOMPARE(Helpers::ReadFromFile(missing), QString());
    QCOMPARE(log.messages(QtWarningMsg), QStringList{"Helpers::ReadFromFile: Error reading file: " + missing});
}

void tst_EquipmentFiles::localization()
{
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("localization")));
    // The folder stays set in Helpers after the call, which is why the test sets it back at the
    // end. Language files are looked up in its localization subfolder.
    Helpers::setProgramFolder(program.path());
    // Ok appears in two groups. The group names are dropped from the result, so the later Принять
    // replaces Готово, and a key outside any group is kept as well.
    const QString ini = QStringLiteral("top = outside any group\n"
                                       "[Buttons]\nOk = Готово\nCancel = Отмена\n"
                                       "[Titles]\nOk = Принять\n");
    QVERIFY(writeFile(program.filePath(QStringLiteral("localization/texts.ini")), ini.toUtf8()));
    QVERIFY(writeFile(program.filePath(QStringLiteral("localization/texts_1251.ini")),
                      QTextCodec::codecForName("Windows-1251")->fromUnicode(ini)));

    const QMap<QString, QString> expected{
        {"top", "outside any group"}, {"Ok", QStringLiteral("Принять")}, {"Cancel", QStringLiteral("Отмена")}};
    QCOMPARE(Helpers::getLocalization(QStringLiteral("texts.ini"), QStringLiteral("UTF-8")), expected);
    QCOMPARE(Helpers::getLocalization(QStringLiteral("texts_1251.ini"), QStringLiteral("Windows-1251")), expected);
    QCOMPARE(Helpers::getLocalization(QStringLiteral("missing.ini"), QStringLiteral("UTF-8")),
             (QMap<QString, QString>()));
    Helpers::setProgramFolder(QString());
}

// Another INI reader must see the same texts. Groups holding the same key are
// in the order the settings store lists them (sorted), so "last wins" agrees.
void tst_EquipmentFiles::localizationMatchesConfigparser()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");

    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("localization")));
    Helpers::setProgramFolder(program.path());
    const QString path = program.filePath(QStringLiteral("localization/pages.ini"));
    // Title is in both Alpha and Beta, so Калибровка must win. Empty has no value but still counts
    // as a key.
    QVERIFY(writeFile(path, QStringLiteral("[Alpha]\nTitle = Поверка анализатора\nHint = Выберите порт 1\n"
                                           "Empty =\n"
                                           "[Beta]\nTitle = Калибровка\nUnits = дБ / Гц\n"
                                           "[Gamma]\nStatus = Готово к измерению\n")
                                .toUtf8()));

    QProcess process;
    // By default configparser turns keys into lower case and expands percent signs; both are
    // switched off so that keys and values stay as written. json.dumps writes ASCII escapes, so
    // the result does not depend on Python's output encoding.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import configparser, json, sys\n"
                                          "p = configparser.ConfigParser(interpolation=None)\n"
                                          "p.optionxform = str\n"
                                          "p.read(sys.argv[1], encoding='utf-8')\n"
                                          "out = {}\n"
                                          "for s in p.sections():\n"
                                          "    out.update(p[s])\n"
                                          "sys.stdout.write(json.dumps(out))\n"),
                           path});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    const QVariantMap reference = QJsonDocument::fromJson(process.readAllStandardOutput()).object().toVariantMap();
    // The six entries have five different keys because Title occurs twice. The check also stops
    // the test if the output was not valid JSON, which would give an empty map.
    QCOMPARE(reference.size(), 5);

    QMap<QString, QString> expected;
    for (auto it = reference.cbegin(); it != reference.cend(); ++it)
        expected.insert(it.key(), it.value().toString());
    QCOMPARE(Helpers::getLocalization(QStringLiteral("pages.ini"), QStringLiteral("UTF-8")), expected);
    Helpers::setProgramFolder(QString());
}

void tst_EquipmentFiles::trimmedList()
{
    // The list is changed in place and also returned, so both are compared. A blank entry becomes
    // empty but is not removed, and positions stay the same.
    QStringList list{" a ", "b", "\t", "c\n"};
    const QStringList trimmed{"a", "b", "", "c"};
    QCOMPARE(Helpers::trimmedList(list), trimmed);
    QCOMPARE(list, trimmed);
}

// Creates a QCoreApplication without a GUI. The moc file is included below because the class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_EquipmentFiles)
#include "tst_EquipmentFiles.moc"
