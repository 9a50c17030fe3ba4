/*
 * Checks how an XML list of equipment is read into records and what is done with those records
 * afterwards. A test writes the XML into its own temporary folder, reads it with init() and
 * compares the records; the reading test also compares the captured log. Later tests build on a
 * successful init(): they pick records by tag name, join lists, translate texts through a string
 * table and turn character codes into characters. Reading adds to a list instead of replacing it,
 * which two of the tests use on purpose.
 */
#include "ListEquipDevice.h"

#include "LogCapture.h"
#include "Localizator.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The codes are escaped twice: the XML parser turns &amp;nbsp; into the text &nbsp;, and that text
// is what a record holds after reading. The kit has its fields in another order and no calDue, and
// the cable repeats model and carries an unknown element.
const char* const threeDevices = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<EQUIPMENTS><table>\n"
                                 " <meter><type>Power meter</type><model>PM-1</model><desc>meter&amp;nbsp;one</desc>"
                                 "<serial>11</serial><sertNum>C-11</sertNum><calDue>2027-01-01</calDue>"
                                 "<traceVal>0.1&amp;mdash;dB</traceVal></meter>\n"
                                 " <kit><traceVal>T</traceVal><model>K-2</model><type>Cal kit</type><desc>kit</desc>"
                                 "<serial>22</serial><sertNum>C-22</sertNum></kit>\n"
                                 " <cable><model>CB</model><extra>ignored</extra><model>second</model></cable>\n"
                                 "</table></EQUIPMENTS>\n";

QStringList tags(const ListEquipDevice& list)
{
    QStringList names;
    for (const VNAEquipDevice& device : list.records())
        names << device.tagName;
    return names;
}

} // namespace

class tst_ListEquipDevice : public QObject
{
    Q_OBJECT

private slots:
    void readsFile_data();
    void readsFile();
    void readsEveryField();
    void selectAndAppend();
    void localizeAndReplaceCodes();
};

void tst_ListEquipDevice::readsFile_data()
{
    QTest::addColumn<QByteArray>("xml"); // "DIR": a folder stands at the file's path
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("warnings"); // "%1": the file's path
    QTest::addColumn<QStringList>("debug");

    const QStringList none;
    QTest::newRow("root with table") << QByteArray(threeDevices) << true << QStringList{"meter", "kit", "cable"} << none
                                     << none;
    // Without a table the children of EQUIPMENTS are themselves the records, here a and b.
    QTest::newRow("EQUIPMENTS without table")
        << QByteArray("<EQUIPMENTS><a><model>x</model></a><b/></EQUIPMENTS>") << true << QStringList{"a", "b"} << none
        << none;
    // With a table the root's name does not matter, and the b outside the table is not read.
    QTest::newRow("other root with table") << QByteArray("<list><table><a/></table><b/></list>") << true
                                           << QStringList{"a"} << none << none;
    // The root's name is compared with letter case, so this one is refused with a warning and no
    // records.
    QTest::newRow("other root without table")
        << QByteArray("<equipments><a/></equipments>") << false << none
        << QStringList{"ListEquipDevice::init: XML root not found!"} << none;
    QTest::newRow("empty table") << QByteArray("<EQUIPMENTS><table/></EQUIPMENTS>") << true << none << none << none;
    // Nodes other than elements count too: the comment takes position 1 with an empty tag name and
    // moves b to position 2.
    QTest::newRow("comment is an empty record")
        << QByteArray("<EQUIPMENTS><table><a/><!-- retired --><b/></table></EQUIPMENTS>") << true
        << QStringList{"a", "", "b"} << none << none;
    // The second line of the text is <a></b>..., so column 7 is the bracket that ends </b>. One
    // failure leaves two warnings and one debug message.
    QTest::newRow("malformed") << QByteArray("<EQUIPMENTS><table>\n<a></b></table></EQUIPMENTS>") << false << none
                               << QStringList{"XmlLoader", "ListEquipDevice::init: XML ERROR: Line 2, column 7: "
                                                           "Opening and ending tag mismatch."}
                               << QStringList{"Load 'list.xml' failed!<br>Line: 2, column: 7, msg: 'Opening and "
                                              "ending tag mismatch.'."};
    QTest::newRow("directory") << QByteArray("DIR") << false << none
                               << QStringList{"ListEquipDevice::init(): Error opening devices.Path: %1"} << none;
}

void tst_ListEquipDevice::readsFile()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, ok);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, debug);

    QTemporaryDir dir;
    // The file name is part of the expected debug text of the malformed row, so both must change
    // together.
    const QString path = dir.filePath("list.xml");
    if (xml == "DIR")
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(writeTestFile(path, xml));

    LogCapture log;
    ListEquipDevice list;
    QCOMPARE(list.init(path), ok);
    // The leading :: is needed because the fetched column of the same name hides the helper
    // function here.
    QCOMPARE(::tags(list), tags);

    QStringList logged = log.messages(QtWarningMsg);
    // The loader's own report names the file; only its presence matters here.
    for (QString& message : logged) {
        if (message.startsWith("XmlLoader: "))
            message = "XmlLoader";
    }
    // The messages were copied out before this loop: arg() on a text without %1 returns it
    // unchanged, but Qt prints a warning of its own, which must not enter the comparison.
    for (QString& warning : warnings)
        warning = warning.arg(path);
    QCOMPARE(logged, warnings);
    QStringList debugLines = log.messages(QtDebugMsg);
    QCOMPARE(debugLines, debug);

    // A second read appends: the records double.
    if (ok) {
        // Refused files are not read again. For the row with a and b the list now holds a, b, a,
        // b.
        QVERIFY(list.init(path));
        QCOMPARE(::tags(list), tags + tags);
    }
}

void tst_ListEquipDevice::readsEveryField()
{
    QTemporaryDir dir;
    QVERIFY(writeTestFile(dir.filePath("list.xml"), threeDevices));
    ListEquipDevice list;
    QVERIFY(list.init(dir.filePath("list.xml")));
    QCOMPARE(list.count(), 3);

    // The values stand in member order: tag name, type, model, description, serial, certificate
    // number, due date, trace value. A new member in between would shift them.
    const VNAEquipDevice meter{"meter", "Power meter", "PM-1", "meter&nbsp;one", "11", "C-11", "2027-01-01", "0.1&mdash;dB"};
    QCOMPARE(list.records().at(0), meter);
    // Fields in any order; a missing one is empty.
    const VNAEquipDevice kit{"kit", "Cal kit", "K-2", "kit", "22", "C-22", "", "T"};
    QCOMPARE(list.records().at(1), kit);
    // The first element of a name counts; unknown elements are ignored.
    QCOMPARE(list.records().at(2).model, QString("CB"));

    // The writer's row form: seven texts, no tag name.
    QCOMPARE(list.toVariantList().at(0).toList(),
             QVariantList({"Power meter", "PM-1", "meter&nbsp;one", "11", "C-11", "2027-01-01", "0.1&mdash;dB"}));
    QCOMPARE(list.toVariantList().size(), 3);

    // Keys are matched with letter case; no match gives -1 from indexOf() and a null pointer from
    // find().
    QCOMPARE(list.indexOf("kit"), 1);
    QCOMPARE(list.indexOf("Kit"), -1);
    QVERIFY(list.find("KIT") == nullptr);
    QCOMPARE(list.find("cable")->model, QString("CB"));
}

void tst_ListEquipDevice::selectAndAppend()
{
    QTemporaryDir dir;
    QVERIFY(writeTestFile(dir.filePath("list.xml"), threeDevices));
    ListEquipDevice list;
    QVERIFY(list.init(dir.filePath("list.xml")));
    // Reading twice gives six records, two for each tag name, so the selection below also shows
    // that one key brings one record.
    QVERIFY(list.init(dir.filePath("list.xml")));

    // Unknown keys and other letter case are skipped; a repeated key repeats its (first) record.
    const ListEquipDevice chosen = list.select({"cable", "Meter", "meter", "", "cable", "nothing"});
    QCOMPARE(tags(chosen), QStringList({"cable", "meter", "cable"}));
    // No keys select nothing, not the whole list.
    QCOMPARE(tags(list.select({})), QStringList());

    ListEquipDevice copy(chosen);
    // append() hands back the list it changed, so replaceCodes() works on all six records of the
    // copy.
    copy.append(chosen).replaceCodes();
    QCOMPARE(tags(copy), QStringList({"cable", "meter", "cable", "cable", "meter", "cable"}));
    // The copy is its own: the original keeps its texts.
    QCOMPARE(chosen.records().at(1).desc, QString("meter&nbsp;one"));
}

void tst_ListEquipDevice::localizeAndReplaceCodes()
{
    QTemporaryDir dir;
    QVERIFY(writeTestFile(dir.filePath("list.xml"),
                          "<EQUIPMENTS><table><a><type>&amp;nbsp;t</type><model>&amp;mdash;m</model>"
                          "<desc>desc_a</desc><serial>&amp;nbsp;</serial><sertNum>&amp;mdash;</sertNum>"
                          "<calDue>&amp;nbsp;</calDue><traceVal>trace_a</traceVal></a></table></EQUIPMENTS>"));
    ListEquipDevice list;
    QVERIFY(list.init(dir.filePath("list.xml")));

    // The record's text is the key, looked up in the equipment section. The translated texts hold
    // codes themselves, so localize() has to run before replaceCodes(); the other way round the
    // codes from the table would stay in the records.
    const Tools::Localizator table = Tools::Localizator::fromData(
        "[equipment]\ndesc_a = \"Power&nbsp;sensor&mdash;head\"\ntrace_a = \"&mdash;&mdash; &nbsp;x\"\n", "table");
    list.localize(table).replaceCodes();
    // Traced for trace_a: the table gives &mdash;&mdash; &nbsp;x, which becomes two dashes, the
    // blank that was there, the blank from &nbsp; and x. The same codes in type, model, serial,
    // sertNum and calDue stay as they are.
    const QChar dash(0x2014);
    // Only the description and the trace value change.
    const VNAEquipDevice expected{"a",         "&nbsp;t", "&mdash;m",
                                  QString("Power sensor%1head").arg(dash),
                                  "&nbsp;",    "&mdash;", "&nbsp;",
                                  QString("%1%1  x").arg(dash)};
    QCOMPARE(list.records().at(0), expected);
}

// The tests need no window system, so a core application is enough. The moc include below belongs
// to it, because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(tst_ListEquipDevice)
#include "tst_ListEquipDevice.moc"
