/*
 * Checks the loader's data-scheme side in both directions: tables go through SaveFileDOSF into a
 * file, and Load or LoadFromPath brings files back for GetAll to return column by column. A kind
 * code and a layout code decide how many numbers a row must hold, and the file's header has to
 * agree with both codes the caller passes. Scripted dialogs supply the target names and record
 * what was proposed. Non-negative results of Load are row counts, and negative ones tell refusals
 * apart.
 */
#include "LoadFileTestTools.h"
#include "NumberLists.h"
#include "LogCapture.h"
#include "TestFiles.h"
#include "VNALoadFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Data-scheme files: written from a page's table, read back under the scheme's column names.
class tst_VNALoadFileScheme : public QObject
{
    Q_OBJECT

    TestFolder dir;

private slots:
    void attenuatorTableRoundTrip()
    {
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        files.answer = dir.path() + "/att.odsf";
        const QVariantList table{list({100, 200, -20, 10, -6.0206, -170}), list({200, 300.5, 0, 0, 6, 90})};
        // The codes are kind 4 (UNC_ATT), unit 3 (MHz), layout 0 (SF) and format 0 (DB), which is
        // the header line expected below. Layout 0 has two frequency columns and this kind four
        // more, hence six numbers a row.
        QCOMPARE(loader.SaveFileDOSF("att", QVariantList{"Attenuator 20 dB"}, 4, 3, 0, 0, table), 0);
        QCOMPARE(files.calls.last().caption, QStringLiteral("File name"));
        QCOMPARE(files.calls.last().filter, QStringLiteral("Ostrand Data Scheme File (*.odsf)"));
        QCOMPARE(fileBytes(files.answer), QByteArray("! Attenuator 20 dB\n"
                                                     "# UNC_ATT MHz SF DB\n"
                                                     "! frequency_start frequency_stop S21_MG S21_PH S12_MG S12_PH\n"
                                                     "100 200 -20 10 -6.0206 -170\n"
                                                     "200 300.5 0 0 6 90\n"));

        // Load takes the layout before the kind, the reverse of SaveFileDOSF. The dialog still
        // answers with the file written above.
        QCOMPARE(loader.Load("odsf", 0, 4), 2);
        QVariantMap all = loader.GetAll(3, 0);
        // The names read back are not the header's words: frequency_stop returns as
        // frequency_finish and S21_MG as S21mg. A QVariantMap sorts its keys, so this order is
        // fixed.
        QCOMPARE(all.keys(), QStringList({"S12mg", "S12ph", "S21mg", "S21ph", "frequency_finish", "frequency_start",
                                          "type_file"}));
        QCOMPARE(all.value("type_file").toInt(), 3);
        QCOMPARE(all.value("frequency_finish").toList(), list({200, 300.5}));
        QCOMPARE(all.value("S12mg").toList(), list({-6.0206, 6}));

        // In MA the magnitude columns become 10^(x/20); angles and the rest pass unchanged.
        all = loader.GetAll(1, 1);
        // Unit 1 is Hz, so 100 MHz comes back as 1e8.
        QCOMPARE(all.value("frequency_start").toList(), list({1e8, 2e8}));
        // -20 dB gives 10^(-20/20) = 0.1, and 0 dB gives 1.
        QCOMPARE(all.value("S21mg").toList().at(0).toDouble(), 0.1);
        QCOMPARE(all.value("S21mg").toList().at(1).toDouble(), 1.0);
        QCOMPARE(all.value("S21ph").toList(), list({10, 0}));
        QCOMPARE(all.value("S12ph").toList(), list({-170, 90}));
    }

    void reading_data()
    {
        // Layout 0 expects SF and two frequency columns, layout 1 expects P and one. The result is
        // the number of rows, or -4 for a missing or unusable header, -8 for the wrong layout and
        // -9 for the wrong kind.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QVariantList>("firstColumn");
        const QByteArray kit = "# CAL_KIT GHz P MA\n! frequency ED ES EL ER ET\n1 2 3 4 5 6\n";
        QTest::addRow("calibration kit") << kit << 1 << 2 << 1 << list({1});
        QTest::addRow("lower-case header") << QByteArray("#\tcal_kit mhz\tp  db trailing words\n1 2 3 4 5 6\n")
                                           << 1 << 2 << 1 << list({1});
        QTest::addRow("RI") << QByteArray("# ADAPTER Hz P RI\n5 0.5\n") << 1 << 3 << 1 << list({5});
        QTest::addRow("another kind") << QByteArray("# UNC_ATT MHz SF DB\n1 2 3 4 5 6\n") << 0 << 7 << -9 << list({});
        QTest::addRow("another layout") << kit << 0 << 2 << -8 << list({});
        QTest::addRow("row before the header") << "1 2 3 4 5 6\n" + kit << 1 << 2 << -4 << list({});
        QTest::addRow("no unit") << QByteArray("# CAL_KIT F_NONE P DB\n1 2 3 4 5 6\n") << 1 << 2 << -4 << list({});
        // The second header names another kind and ends the reading with -9, but the row stored
        // under the first header can still be fetched.
        QTest::addRow("rows before a refusal stay")
            << QByteArray("# ADAPTER Hz P DB\n1 2\n# UNC_SHORT Hz P DB\n3 4 5\n") << 1 << 3 << -9 << list({1});
        // An ADAPTER row in layout P has exactly two numbers. The rows of three and of one are
        // dropped without an error, which leaves 5 6.
        QTest::addRow("token too many, token too few")
            << QByteArray("# ADAPTER Hz P DB\n1 2 3\n4\n5 6\n") << 1 << 3 << 1 << list({5});
        // The row is kept with 0 in place of 1,5, unlike in Touchstone files, where a comma is
        // read as a decimal point.
        QTest::addRow("decimal comma is no number") << QByteArray("# ADAPTER Hz P DB\n1,5 2\n") << 1 << 3 << 1 << list({0});
        // One kind's name is the beginning of the other's. Kind 5 is LINE_ACT_UNC, so the longer
        // name must not match it; reading ends at that first header and the ten-number row is not
        // reached.
        QTest::addRow("line kinds")
            << QByteArray("# LINE_ACT_UNC_KX KHz SF MA\n1 2 3 4 5 6\n# LINE_ACT_UNC KHz SF MA\n1 2 3 4 5 6 7 8 9 10\n")
            << 0 << 5 << -9 << list({});
    }
    void reading()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, layout);
        QFETCH(int, kind);
        QFETCH(int, result);
        QFETCH(QVariantList, firstColumn);
        VNALoadFile loader(nullptr);
        QCOMPARE(loader.LoadFromPath("odsf", layout, kind, dir.write("r.odsf", data)), result);
        const QString first = layout == 0 ? QStringLiteral("frequency_start") : QStringLiteral("frequency");
        // Asking in the file's own unit and format avoids any conversion, so the numbers can be
        // compared as written. After a refusal with no rows the column is empty.
        QCOMPARE(loader.GetAll(loader.getFreqUnits(), loader.getFormat()).value(first).toList(), firstColumn);
    }

    void decimalCommaIsReported()
    {
        VNALoadFile loader(nullptr);
        LogCapture log;
        QCOMPARE(loader.LoadFromPath("odsf", 1, 3, dir.write("comma.odsf", "# ADAPTER Hz P DB\n1,5 2\n")), 1);
        // Exactly one warning is expected, because 1,5 is the one token in the row that does not
        // convert.
        QCOMPARE(log.count(QtWarningMsg, "VNALoadFile::LoadODSF::Error while converting to double."), 1);
    }

    // The header of one file never decides how the next one is read.
    void eachFileByItsOwnHeader()
    {
        VNALoadFile loader(nullptr);
        QCOMPARE(loader.LoadFromPath("odsf", 1, 3, dir.write("a.odsf", "# ADAPTER MHz P DB\n1 2\n")), 1);
        // The row 1 2 would fit the header of the first file, so -4 shows that nothing of it was
        // kept.
        QCOMPARE(loader.LoadFromPath("odsf", 1, 3, dir.write("b.odsf", "1 2\n")), -4);
    }

    void proposedNames()
    {
        // No answer is set, so each save ends with -1 and writes nothing. The test itself creates
        // the files that push the proposal on to the next number.
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        QTemporaryDir folder;
        // The data folder follows the last file chosen.
        QCOMPARE(loader.LoadFromPath("odsf", 1, 3, folder.path() + "/missing.odsf"), -3);
        const QVariantList table{list({1, 2})};
        QCOMPARE(loader.SaveFileDOSF("a b", {}, 3, 1, 1, 0, table), -1);
        // The recorded folder is the whole proposed path. A blank in the name becomes an
        // underscore, and a name already taken gets _1, then _2.
        QCOMPARE(files.calls.last().folder, folder.path() + "/a_b.odsf");
        QVERIFY(writeTestFile(folder.path() + "/a_b.odsf", ""));
        QCOMPARE(loader.SaveFileDOSF("a b", {}, 3, 1, 1, 0, table), -1);
        QCOMPARE(files.calls.last().folder, folder.path() + "/a_b_1.odsf");
        QVERIFY(writeTestFile(folder.path() + "/a_b_1.odsf", ""));
        QCOMPARE(loader.SaveFileDOSF("a b", {}, 3, 1, 1, 0, table), -1);
        QCOMPARE(files.calls.last().folder, folder.path() + "/a_b_2.odsf");
        // A name from a page stays a name in the data folder.
        QCOMPARE(loader.SaveFileDOSF("../up\\here", {}, 3, 1, 1, 0, table), -1);
        // Slash and backslash both become underscores, while the dots stay, so the name cannot
        // lead out of the folder.
        QCOMPARE(files.calls.last().folder, folder.path() + "/.._up_here.odsf");
    }

    void refusedOrFailedWriteLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("format");
        QTest::addColumn<QVariantList>("table");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<int>("result");
        // One row that fits kind 3 in layout 1: a frequency and one value. The rows below change
        // one argument at a time around it.
        const QVariantList adapter{list({1, 2})};
        QTest::addRow("no rows") << 3 << 1 << 1 << 0 << QVariantList{} << false << -2;
        QTest::addRow("rows of two lengths") << 3 << 1 << 1 << 0 << QVariantList{list({1, 2}), list({1})} << false << -3;
        // Kind 4 needs 1 + 4 = 5 numbers in this layout, and the row has two.
        QTest::addRow("rows that do not fit the kind") << 4 << 1 << 1 << 0 << adapter << false << -3;
        QTest::addRow("rows that do not fit the layout") << 3 << 1 << 0 << 0 << adapter << false << -3;
        // Accepted codes are 2 to 7 for the kind, 1 to 4 for the unit, 0 to 1 for the layout and 0
        // to 2 for the format. The values just outside these ranges give -5.
        QTest::addRow("kind 1") << 1 << 1 << 1 << 0 << adapter << false << -5;
        QTest::addRow("kind 8") << 8 << 1 << 1 << 0 << adapter << false << -5;
        QTest::addRow("unit 0") << 3 << 0 << 1 << 0 << adapter << false << -5;
        QTest::addRow("unit 5") << 3 << 5 << 1 << 0 << adapter << false << -5;
        QTest::addRow("layout 2") << 3 << 1 << 2 << 0 << adapter << false << -5;
        QTest::addRow("format 3") << 3 << 1 << 1 << 3 << adapter << false << -5;
        QTest::addRow("format -1") << 3 << 1 << 1 << -1 << adapter << false << -5;
        QTest::addRow("cannot be written") << 3 << 1 << 1 << 0 << adapter << true << -4;
    }
    void refusedOrFailedWriteLeavesTheOldFile()
    {
        QFETCH(int, kind);
        QFETCH(int, units);
        QFETCH(int, layout);
        QFETCH(int, format);
        QFETCH(QVariantList, table);
        QFETCH(bool, directory);
        QFETCH(int, result);
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        QTemporaryDir target;
        files.answer = target.path() + "/old.odsf";
        // A directory that is not empty stands under the target name, so the file cannot be put
        // there and the write has to fail.
        if (directory)
            QVERIFY(QDir().mkpath(files.answer + "/inside"));
        else
            QVERIFY(writeTestFile(files.answer, "# ADAPTER Hz P DB\n1 2\n"));
        QCOMPARE(loader.SaveFileDOSF("old", {}, kind, units, layout, format, table), result);
        if (directory)
            QVERIFY(QFileInfo(files.answer + "/inside").isDir());
        else
            QCOMPARE(fileBytes(files.answer), QByteArray("# ADAPTER Hz P DB\n1 2\n"));
        // Hidden files are counted too, so a temporary file left behind by a failed write would
        // show up. The blocking directory itself is not counted.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), directory ? 0 : 1);
    }

    // Every kind and layout writes a file its reader takes back whole.
    void everyKindRoundTrips_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("width");
        for (int kind = 2; kind <= 7; ++kind) {
            // Indexed by kind: the number of columns after the frequencies. The first two entries
            // are padding, since kinds start at 2.
            static const int widths[] = {0, 0, 5, 1, 4, 8, 4, 2};
            // Layout 0 adds two frequency columns and layout 1 adds one. Kind 2 thus has 5 + 2 = 7
            // columns, or 6.
            for (int layout = 0; layout <= 1; ++layout)
                QTest::addRow("kind %d layout %d", kind, layout) << kind << layout << widths[kind] + 2 - layout;
        }
    }
    void everyKindRoundTrips()
    {
        QFETCH(int, kind);
        QFETCH(int, layout);
        QFETCH(int, width);
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        files.answer = dir.path() + "/kind.odsf";
        QVariantList row;
        for (int i = 0; i < width; ++i)
            row.append(1.0 / (i + 3));
        QCOMPARE(loader.SaveFileDOSF("kind", {}, kind, 4, layout, 2, QVariantList{row, row}), 0);
        QCOMPARE(loader.LoadFromPath("odsf", layout, kind, files.answer), 2);
        const QVariantMap all = loader.GetAll(4, 2);
        // One list for each column, plus the type_file entry, which is a number and is skipped in
        // the loop below.
        QCOMPARE(all.size(), width + 1);
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it.key() != QLatin1String("type_file"))
                QCOMPARE(it.value().toList().size(), 2);
        }
    }
};

QTEST_APPLESS_MAIN(tst_VNALoadFileScheme)
#include "tst_VNALoadFileScheme.moc"
