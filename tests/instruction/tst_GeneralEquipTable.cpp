/*
 * Takes the general equipment table from its parts to the whole action. Hand-built tables go
 * through CreateHtmlForGeneralEquipTable and are compared with a golden page, cell widths and
 * warnings. Per-model maps go through mergeEqualEquipModels, which joins models with equal needs,
 * and then invertEquipMap, which turns them into rows per equipment record. The last test runs
 * generateGeneralEquipTable over device folders on a CoreTestBench and reads back the pages it
 * wrote, the warnings and the recorded LoadConfig calls.
 */
#include "CoreTestBench.h"

#include "Brannock.h"
#include "Instruction.h"
#include "Localizator.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

using SeriesMap = Instruction::SeriesEquipMap;
using Table = Instruction::EquipPageTable;

// Records built from a tag alone serve where a test needs only distinct map keys; model and
// description then stay empty.
VNAEquipDevice record(const QString& tag, const QString& model = QString(), const QString& desc = QString())
{
    VNAEquipDevice device;
    device.tagName = tag;
    device.model = model;
    device.desc = desc;
    return device;
}

// A file that cannot be opened gives "<missing>", so comparing with an empty text proves that the
// file exists and is empty.
QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
}

// The columns of a page and, per row, its model text and marks.
QStringList pageCells(const QString& html)
{
    QStringList cells;
    // Matches only cells whose content holds no further tag, and returns the text as it stands in
    // the page: an escaped "C&lt;3&gt;" is not decoded.
    QRegularExpression cell("<td[^>]*>([^<]*)</td>");
    for (auto it = cell.globalMatch(html); it.hasNext();)
        cells << it.next().captured(1);
    return cells;
}

} // namespace

class tst_GeneralEquipTable : public QObject
{
    Q_OBJECT

private slots:
    void pageMatchesGoldenFile();
    void columnWidths_data();
    void columnWidths();
    void emptyPages();
    void mergeAndInvert();
    void wholeActionOverDeviceFolders();
};

void tst_GeneralEquipTable::pageMatchesGoldenFile()
{
    Table table;
    // "power sensor-head" is looked up as power_sensor_head; model texts are escaped.
    const VNAEquipDevice meter = record("a_meter", "PM<1>", "power sensor-head");
    const VNAEquipDevice kit = record("b_kit", "K&2", "Kit");
    // The second mark is unused and its column name holds quotes, so one row covers both marks and
    // the escaping of column headings.
    table[meter] = {{"ZN1103, ZN1105", true}, {"ZN1107 \"x\"", false}, {"ZN2107", true}};
    // A column the row lacks counts as unused.
    table[kit] = {{"ZN1103, ZN1105", false}, {"ZN1107 \"x\"", true}};

    Instruction instruction{Tools::Localizator()};
    const QString page = instruction.CreateHtmlForGeneralEquipTable(table, "ZN series");
    QFile golden(TESSARA_TEST_DATA_DIR "/general_equipment_page.html");
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // The comparison is exact, so whatever xmllint later finds about the golden file holds for the
    // generated page too.
    QCOMPARE(page, QString::fromUtf8(golden.readAll()));

    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    // The golden comparison has already run here; a machine without xmllint loses only the syntax
    // check.
    if (xmllint.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
    QProcess check;
    check.start(xmllint, {"--html", "--noout", golden.fileName()});
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.exitCode(), 0);
    // The parser writes its complaints to stderr, so that output has to be empty in addition to
    // the zero exit code.
    QCOMPARE(check.readAllStandardError(), QByteArray());
}

// The model columns share 37.5 percent of the width, printed with up to six significant digits:
// 37.5 / 4 is 9.375, and 37.5 / 7 = 5.357142... becomes 5.35714.
void tst_GeneralEquipTable::columnWidths_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("width");
    QTest::newRow("1") << 1 << "37.5";
    QTest::newRow("3") << 3 << "12.5";
    QTest::newRow("4") << 4 << "9.375";
    QTest::newRow("7") << 7 << "5.35714";
}

void tst_GeneralEquipTable::columnWidths()
{
    QFETCH(int, columns);
    QFETCH(QString, width);
    QMap<QString, bool> row;
    for (int i = 0; i < columns; ++i)
        row.insert(QString("M%1").arg(i), true);
    Table table;
    table[record("x")] = row;
    const QString page = Instruction(Tools::Localizator()).CreateHtmlForGeneralEquipTable(table, "t");
    // The trailing M ties the match to the heading cells of the models M0, M1 and so on, so other
    // cells of the same width are not counted.
    QCOMPARE(page.count(QString("<td style=\"width: %1%;\">M").arg(width)), columns);
}

// Two kinds of emptiness give an empty page but different warnings: a table without rows has no
// equipment, while a row without columns has no devices. Each block has its own LogCapture, so
// each list holds the warning of one call.
void tst_GeneralEquipTable::emptyPages()
{
    Instruction instruction{Tools::Localizator()};
    {
        LogCapture log;
        QCOMPARE(instruction.CreateHtmlForGeneralEquipTable(Table(), "t"), QString());
        QCOMPARE(log.messages(QtWarningMsg), QStringList{"Instruction::CreateHtmlForGeneralEquipTable:: no equipment!"});
    }
    {
        LogCapture log;
        Table table;
        table[record("x")] = {};
        QCOMPARE(instruction.CreateHtmlForGeneralEquipTable(table, "t"), QString());
        QCOMPARE(log.messages(QtWarningMsg), QStringList{"Instruction::CreateHtmlForGeneralEquipTable:: no devices!"});
    }
}

void tst_GeneralEquipTable::mergeAndInvert()
{
    const VNAEquipDevice a = record("a"), b = record("b"), c = record("c");
    SeriesMap series;
    // The two models are added out of order with equal marks; the joined key below still lists
    // ZN1103 first.
    series["ZN1107"] = {{a, true}, {b, false}, {c, true}};
    series["ZN1103"] = {{a, true}, {b, false}, {c, true}};
    // A record missing from a map counts as unused.
    series["ZN1105"] = {{a, true}, {c, true}};
    series["ZN2107"] = {{a, false}, {b, false}, {c, true}};
    series["ZN1112"] = {{a, false}, {b, false}, {c, true}, {record("extra"), true}};

    Instruction::mergeEqualEquipModels(series);
    // Joined in model-text order; the extra record of a later map is not compared.
    QCOMPARE(series.keys(), QStringList({"ZN1103, ZN1105, ZN1107", "ZN1112, ZN2107"}));
    // The default passed is true, so getting false proves that b is stored in the joined map as
    // unused, although ZN1105 has no entry for it.
    QCOMPARE(series.value("ZN1103, ZN1105, ZN1107").value(b, true), false);

    const Table table = Instruction::invertEquipMap(series);
    // Three rows remain, for a, b and c: the extra record of ZN1112 neither prevents the join with
    // ZN2107 nor survives it.
    QCOMPARE(table.keys().size(), 3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(table.value(a), (QMap<QString, bool>{{"ZN1103, ZN1105, ZN1107", true}, {"ZN1112, ZN2107", false}}));
    QCOMPARE(table.value(c), (QMap<QString, bool>{{"ZN1103, ZN1105, ZN1107", true}, {"ZN1112, ZN2107", true}}));

    SeriesMap empty;
    Instruction::mergeEqualEquipModels(empty);
    QVERIFY(Instruction::invertEquipMap(empty).isEmpty());
}

void tst_GeneralEquipTable::wholeActionOverDeviceFolders()
{
    CoreTestBench bench;
    QVERIFY(bench.isValid());
    // ZN1103 and ZN1105 need the same equipment, VR40 other equipment, XX9 is in no series and
    // the configuration of ZN1112 cannot be read.
    const QMap<QString, QString> keys{{"ZN1103", "meter, kit"}, {"ZN1105", "kit,meter"}, {"VR40", "cable"},
                                      {"XX9", "meter"}, {"ZN1112", "meter"}};
    // For each model the bench writes a device folder, which is found by its "_<model>" ending.
    // Its periodic.orf is then replaced by one naming the equipment keys, or removed for ZN1112.
    // ZN1103 and ZN1105 list the same keys in different order and spacing, and must still end up
    // in one column.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        bench.writeDevice(it.key());
        QDirIterator folders(bench.devicesFolder(), {"*_" + it.key()}, QDir::Dirs);
        QVERIFY(folders.hasNext());
        const QString skeleton = folders.next() + "/periodic.orf";
        if (it.key() == "ZN1112") {
            QVERIFY(QFile::remove(skeleton));
            continue;
        }
        QVERIFY(CoreTestBench::writeFile(
            skeleton, QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><main><info><num_cert/></info>"
                              "<device_info><device>%1</device></device_info></main>"
                              "<item name_template=\"Main Table\" version_template=\"1.0\" idd=\"MainTable\"/>"
                              "<item name_template=\"Equipment\" version_template=\"1.0\" idd=\"Equipment\">"
                              "<config><key_dev_list>%2</key_dev_list></config><initialization/></item>"
                              "</report>\n")
                          .arg(it.key(), it.value())));
    }
    const QString data = bench.home() + "/Corvex/data";
    // The descriptions cover the lookup: "power sensor-head" has a text under power_sensor_head,
    // while "Calibration kit" has none and appears in the page as its key, Calibration_kit. The
    // cable's model is C<3> once parsed and must be escaped again in the page.
    QVERIFY(writeTestFile(data + "/resource/equipment_instruction.dev",
                          "<EQUIPMENTS><table>"
                          "<meter><model>PM-1</model><desc>power sensor-head</desc></meter>"
                          "<kit><model>K-2</model><desc>Calibration kit</desc></kit>"
                          "<cable><model>C&lt;3&gt;</model><desc>cable</desc></cable>"
                          "</table></EQUIPMENTS>"));
    QVERIFY(writeTestFile(data + "/css/style-instr-chm.css", "table {}"));
    QVERIFY(writeTestFile(bench.programFolder() + "/localization/local_js_en.local",
                          "[equipment]\nTestEquipmentSummary = \"Test equipment\"\ngen_Model = Model\n"
                          "gen_Description = Description\npower_sensor_head = \"Power sensor\"\n"));

    TessaraCore* core = bench.start();
    const QString output = bench.home() + "/general";
    bench.settings()->setGeneralEquipmentFolder(output);
    // The current device, whose configuration the action reloads afterwards.
    VNADeviceInfo current = core->getBrannock()->getSupportedDevicesInfo(0);
    core->getBrannock()->setConnectedDevices({current});
    core->getBrannock()->setForcedConnectStatus(Brannock::StatusReady);
    core->connectToDevice(0);
    core->getBrannock()->setForcedConnectStatus(-1);

    const QStringList files{"ZN_series.html", "VR_series.html", "Tandem_series.html", "Marlow_series.html"};
    // A second run replaces what the first left.
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            // Every file the action is expected to write gets other content first, so a page left
            // untouched by the second run would show "stale".
            for (const QString& file : files + QStringList{"css/style.css"})
                QVERIFY(writeTestFile(output + "/" + file, "stale"));
        }
        // The recorded calls are cleared for each run; otherwise the second run would count the
        // loads of both.
        bench.engine()->clearRecordedCalls();
        LogCapture log;
        core->generateGeneralEquipTable();

        QCOMPARE(fileText(output + "/css/style.css"), QString("table {}"));
        const QStringList zn = pageCells(fileText(output + "/ZN_series.html"));
        // The first four cells are the title and the headings, then come three cells per record.
        // The cable is needed by neither model in this column but still gets a row, marked with a
        // dash.
        QCOMPARE(zn, QStringList({"Test equipment", "Model", "Description", "ZN1103, ZN1105",
                                  "C&lt;3&gt;", "cable", "&mdash;",
                                  "K-2", "Calibration_kit", "+",
                                  "PM-1", "Power sensor", "+"}));
        const QStringList vr = pageCells(fileText(output + "/VR_series.html"));
        // Skips the title and the two fixed headings, leaving the VR40 heading and the first
        // record's row.
        QCOMPARE(vr.mid(3, 4), QStringList({"VR40", "C&lt;3&gt;", "cable", "+"}));
        // A series without devices still gets its file, with nothing in it; a file that was not
        // written would read as "<missing>".
        QCOMPARE(fileText(output + "/Tandem_series.html"), QString());
        QCOMPARE(fileText(output + "/Marlow_series.html"), QString());
        for (const QString& file : files)
            QVERIFY(!fileText(output + "/" + file).contains("XX9"));

        // One warning each for the Tandem and Marlow pages, which have no equipment.
        QCOMPARE(log.count(QtWarningMsg, "Instruction::CreateHtmlForGeneralEquipTable:: no equipment!"), 2);
        QCOMPARE(log.count(QtWarningMsg, "Instruction::generateGeneralEquipTable: the configuration of ZN1112 did "
                                         "not load; the device is left out"),
                 1);
        // Every supported device loaded in instruction mode, then the current one again.
        const QStringList calls = bench.engine()->recordedCalls();
        // Five loads for five device folders: XX9, which is in no series, and ZN1112, whose file
        // is gone, are tried as well.
        QCOMPARE(calls.filter(", 4)").size(), 5);
        QCOMPARE(calls.last(), QString("LoadConfig(%1, 3)").arg(current.model));
        // The action must leave instruction mode switched off when it returns.
        QVERIFY(!bench.settings()->isInstructionMode());
    }
}

QTEST_MAIN(tst_GeneralEquipTable)
#include "tst_GeneralEquipTable.moc"
