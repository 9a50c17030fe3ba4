/*
 * Checks a file loader from the outside: a ScriptedFiles object takes the place of the file
 * dialogs, returns a prepared path or nothing, and records what the loader asked for. A test
 * writes its input through the shared folder, sets the answer, calls Load or SaveFile, and then
 * compares the return code with the map that GetAll builds from the loader's stored values. Order
 * matters within a test, because a Load replaces the loader's values and forgets a frequency grid
 * set earlier. Functions ending in _data supply the rows that the function of the same name
 * fetches, one run for each row.
 */
#include "LoadFileTestTools.h"
#include "NumberLists.h"
#include "LogCapture.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "TestFiles.h"
#include "VNALoadFile.h"
#include "VNATemplateEngine.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Each value within 1e-12 of the expected one.
bool near(const QVariantList& actual, std::initializer_list<double> expected)
{
    // A length mismatch has to end the comparison here, since the loop indexes actual by the
    // expected count.
    if (actual.size() != int(expected.size()))
        return false;
    int i = 0;
    for (double e : expected) {
        // The tolerance is absolute for expected values up to 1 and relative above that: for 180
        // degrees it is 1.8e-10, for 0.5 it stays 1e-12.
        if (std::abs(actual[i++].toDouble() - e) > 1e-12 * std::max(1.0, std::abs(e)))
            return false;
    }
    return true;
}

} // namespace

// The loader as a page sees it: choosing files, dispatching them by suffix, handing the
// columns back, the coverage question, and the column-text files.
class tst_VNALoadFile : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // One folder serves the whole class, so files outlive the test that wrote them. A test that
    // depends on a file being absent needs a name no other test writes.
    TestFolder dir;

private slots:
    // Qt Test runs this before the other tests and runs none of them if a check here fails, so
    // they can use both folders without checking again.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QVERIFY(dir.isValid());
    }

    // The order of the filter groups does not follow the request: "citi;dev;s1p;s2p" still lists
    // Touchstone first and CITI last. Suffixes within a group come out sorted, so s4p, s1p, s2p
    // become "*.s1p *.s2p *.s4p", and the entry for all files closes the list.
    void dialogOffersTheRequestedTypes_data()
    {
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("filter");
        QTest::addRow("s2p;odsf") << "s2p;odsf"
                                  << "Touchstone files (*.s2p);;Ostrand Data Scheme File (*.odsf);;All files (*.*)";
        QTest::addRow("citi;dev;s1p;s2p")
            << "citi;dev;s1p;s2p"
            << "Touchstone files (*.s1p *.s2p);;Device files (*.dev);;CITI files (*.citi);;All files (*.*)";
        QTest::addRow("every type") << "cti;s4p;s1p;citi;s2p"
                                    << "Touchstone files (*.s1p *.s2p *.s4p);;CITI files (*.cti *.citi);;All files (*.*)";
        // Neither part adds a group: "S2P" does not match the lower-case type, and "txt" has no
        // filter of its own when loading.
        QTest::addRow("case matters in the request") << "S2P;txt" << "All files (*.*)";
    }
    void dialogOffersTheRequestedTypes()
    {
        QFETCH(QString, types);
        QFETCH(QString, filter);
        // With no answer set, the scripted dialog acts as cancelled. Load then returns -1, but the
        // call is still recorded with its filter.
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        QCOMPARE(loader.Load(types), -1);
        QCOMPARE(files.calls.size(), 1);
        QCOMPARE(files.calls[0].kind, QStringLiteral("open"));
        QCOMPARE(files.calls[0].caption, QStringLiteral("Select file"));
        QCOMPARE(files.calls[0].filter, filter);
    }

    // The steps build on each other: each Load may move a start folder, and the next recorded call
    // shows where the dialog then opened.
    void foldersOfTheDialogs()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        Settings settings(dir.path() + "/bin", nullptr);
        VNALoadFile plain(&settings);
        QCOMPARE(plain.getDataFolder(), documents + "/Tessara");
        QCOMPARE(VNALoadFile(nullptr).getDataFolder(), documents + "/Tessara");
        // The demo switch is set before the second loader is built, and that loader starts in the
        // demo folder. Paths are compared as plain text, so the "/../" part has to stay
        // unresolved.
        settings.setDemo(true);
        VNALoadFile demo(&settings);
        QCOMPARE(demo.getDataFolder(), settings.getExecPath() + "/../Corvex/data/resource/demo");

        VNATemplateEngine engine(nullptr, nullptr, &settings);
        VNADeviceInfo device;
        device.deviceFolder = dir.path() + "/devices/VR40";
        engine.updateDeviceInfo(device);
        // Without a template engine the equipment folder is empty. Once the engine is attached, it
        // is the device folder plus "/equipment".
        QCOMPARE(demo.getEquipmentFolder(), QString());
        demo.setTemplateEngine(&engine);
        QCOMPARE(demo.getEquipmentFolder(), dir.path() + "/devices/VR40/equipment");

        // An equipment list starts in and moves the equipment folder; everything else the data folder.
        ScriptedFiles files;
        // The list has no items, so a successful load returns 0. A request that names "dev" among
        // other types already counts as one for equipment.
        files.answer = dir.write("lists/a.dev", "<equipments/>");
        QCOMPARE(demo.Load("dev;s2p"), 0);
        QCOMPARE(files.calls.last().folder, dir.path() + "/devices/VR40/equipment");
        QCOMPARE(demo.getEquipmentFolder(), dir.path() + "/lists");
        QCOMPARE(demo.getDataFolder(), settings.getExecPath() + "/../Corvex/data/resource/demo");

        // A text file chosen under an "s2p" request is read as columns, giving one row, and its
        // folder becomes the new data folder.
        files.answer = dir.write("traces/a.txt", "1 2\n");
        QCOMPARE(demo.Load("s2p"), 1);
        QCOMPARE(files.calls.last().folder, settings.getExecPath() + "/../Corvex/data/resource/demo");
        QCOMPARE(demo.getDataFolder(), dir.path() + "/traces");
        // Cancelled dialogs show both remembered folders through the recorded calls without moving
        // either of them.
        files.answer.clear();
        QCOMPARE(demo.Load("odsf"), -1);
        QCOMPARE(files.calls.last().folder, dir.path() + "/traces");
        QCOMPARE(demo.Load("dev"), -1);
        QCOMPARE(files.calls.last().folder, dir.path() + "/lists");
    }

    // The expected type codes are 1 for Touchstone, 2 for CITI, 3 for the data scheme, 4 for
    // equipment and 0 for anything else. The result is the count of rows or items read, and 0 for
    // the two CITI names.
    void dispatchBySuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<int>("result");
        // The same bytes go under several names, so a different outcome can come only from the
        // name. As column text the "#" line is skipped and two rows of three numbers remain, hence
        // the result 2 for "ts" and for no suffix.
        const QByteArray one = "# MHz S MA R 50\n1 0.5 10\n2 0.6 20\n";
        const QByteArray two = "# MHz S MA R 50\n1 0.5 10 0.5 10 0.5 10 0.5 10\n";
        QTest::addRow("s1p") << "a.s1p" << one << 1 << 2;
        QTest::addRow("S1P") << "b.S1P" << one << 1 << 2;
        QTest::addRow("s2p") << "c.s2p" << two << 1 << 1;
        QTest::addRow("S2P") << "d.S2P" << two << 1 << 1;
        QTest::addRow("cti") << "e.cti" << one << 2 << 0;
        QTest::addRow("citi") << "f.citi" << one << 2 << 0;
        QTest::addRow("odsf") << "g.odsf" << QByteArray("# CAL_KIT MHz P DB\n1 2 3 4 5 6\n") << 3 << 1;
        QTest::addRow("dev") << "h.dev" << QByteArray("<equipments/>") << 4 << 0;
        QTest::addRow("ts") << "i.ts" << one << 0 << 2;
        QTest::addRow("no suffix") << "j" << one << 0 << 2;
        // Only the suffix of the file name may count. A search for ".s1p" in the whole path would
        // take this text file for Touchstone.
        QTest::addRow("s1p in a folder name") << "k.s1p/trace.txt" << one << 0 << 2;
    }
    void dispatchBySuffix()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(int, fileType);
        QFETCH(int, result);
        ScriptedFiles files;
        files.answer = dir.write(name, data);
        VNALoadFile loader(nullptr);
        // The request is the same for all rows, so it cannot be what selects the reader.
        QCOMPARE(loader.Load("s1p;s2p;odsf;dev;citi"), result);
        QCOMPARE(loader.getFileType(), fileType);
        QCOMPARE(loader.GetAll(3, 1).value("type_file").toInt(), fileType);
    }

    // The keys left after a cancel depend on the type. Touchstone and column files leave just the
    // type, while a data scheme file keeps its column names with empty lists.
    void cancelledLoadKeepsTheTypeAndDropsTheValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("keys");
        QTest::addRow("touchstone") << "a.s1p" << QByteArray("1 2 3\n") << QStringList{"type_file"};
        QTest::addRow("columns") << "a.txt" << QByteArray("1 2 3\n") << QStringList{"type_file"};
        QTest::addRow("data scheme") << "a.odsf" << QByteArray("# ADAPTER GHz P MA\n1 2\n")
                                     << QStringList{"S21mg", "frequency", "type_file"};
    }
    void cancelledLoadKeepsTheTypeAndDropsTheValues()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, keys);
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        files.answer = dir.write(name, data);
        // The first load must yield rows, otherwise empty lists after the cancel would prove
        // nothing.
        QVERIFY(loader.Load("s1p", 1, 3) > 0);
        const int type = loader.getFileType();
        files.answer.clear();
        QCOMPARE(loader.Load("s1p", 1, 3), -1);
        const QVariantMap all = loader.GetAll(3, 1);
        QCOMPARE(all.keys(), keys);
        QCOMPARE(all.value("type_file").toInt(), type);
        for (const QString& key : keys) {
            if (key != QLatin1String("type_file"))
                QVERIFY(all.value(key).toList().isEmpty());
        }
    }

    // A page chooses files only through the dialog; the program's own callers may name them.
    void pathsFromPagesAreRefused()
    {
        ScriptedFiles files;
        const QString trace = dir.write("named.s1p", "1 2 3\n");
        VNALoadFile loader(nullptr);
        LogCapture log;
        // Load refuses a non-empty path with -1 and one warning, and opens no dialog in its place.
        // LoadFromPath reads the same file and returns its single row.
        QCOMPARE(loader.Load("s1p", 1, 2, trace), -1);
        QCOMPARE(log.messages(QtWarningMsg).size(), 1);
        QVERIFY(files.calls.isEmpty());
        QCOMPARE(loader.LoadFromPath("s1p", 1, 2, trace), 1);

        const QString target = dir.path() + "/named.dev";
        const QVariantList row{QVariantList{"a", "b", "c", "d", "e", "f", "g"}};
        QCOMPARE(loader.SaveFileDev(row, target), -1);
        // The capture accumulates, so 2 means one warning for each refusal and none from the
        // LoadFromPath call between them.
        QCOMPARE(log.messages(QtWarningMsg).size(), 2);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(loader.SaveFileDevToPath(row, target), 0);
        QVERIFY(QFile::exists(target));

        // The path forms with an empty path are the dialog forms.
        files.answer = trace;
        QCOMPARE(loader.Load("s1p", 1, 2, QString()), 1);
        // This is the first dialog of the whole test; the calls that named a path, refused or
        // accepted, opened none.
        QCOMPARE(files.calls.size(), 1);
    }

    // A directory where the file should be cannot be read, whoever runs the test.
    void unreadableFiles_data()
    {
        // The "%1" in the expected line is filled with the real path at the comparison. Data
        // scheme files report under the Touchstone reader's name, and equipment lists return -1
        // where the others return -3.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("line");
        QTest::addRow("touchstone") << "x.s2p" << -3 << "VNALoadFile::LoadSnP( %1 ): Error open file.";
        QTest::addRow("columns") << "x.txt" << -3 << "VNALoadFile::LoadTXT( %1 ): Error open file.";
        QTest::addRow("data scheme") << "x.odsf" << -3 << "VNALoadFile::LoadSnP( %1 ): Error open file.";
        QTest::addRow("equipment") << "x.dev" << -1 << "VNALoadFile::LoadDevFile( %1 ): Error open file.";
    }
    void unreadableFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(QString, line);
        const QString path = dir.path() + "/unreadable/" + name;
        // Creates a directory bearing the file's own name, so opening it for reading fails even
        // for a user with full rights.
        QVERIFY(QDir().mkpath(path));
        ScriptedFiles files;
        files.answer = path;
        VNALoadFile loader(nullptr);
        LogCapture log;
        QCOMPARE(loader.Load("s2p", 1, 2), result);
        QCOMPARE(log.count(QtDebugMsg, line.arg(path)), 1);
        // A failed load may leave keys behind but no values in them; only the type entry is
        // exempt.
        const QVariantMap all = loader.GetAll(1, 1);
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it.key() != QLatin1String("type_file"))
                QVERIFY2(it.value().toList().isEmpty(), qPrintable(it.key()));
        }
    }

    void oneAndTwoPortKeys()
    {
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        // The pairs are real and imaginary parts: 0 and 1 give magnitude 1 at 90 degrees, -1 and 0
        // give magnitude 1 at 180. Unit code 3 returns MHz, so 1 GHz becomes 1000. The computed
        // values go through near(), not an exact comparison.
        files.answer = dir.write("one.s1p", "# GHz S RI R 50\n1 0 1\n2 -1 0\n");
        QCOMPARE(loader.Load("s1p"), 2);
        QVariantMap all = loader.GetAll(3, 1);
        QCOMPARE(all.keys(), QStringList({"S11amp", "S11ph", "frequency", "type_file"}));
        QCOMPARE(all.value("frequency").toList(), list({1000, 2000}));
        QVERIFY(near(all.value("S11amp").toList(), {1, 1}));
        QVERIFY(near(all.value("S11ph").toList(), {90, 180}));

        // A two-port row runs S11, S21, S12, S22. All four amplitudes and phases differ, so
        // swapping the middle pairs would show: S21 has 0 dB and S12 has 30 degrees. Unit code 1
        // returns Hz, turning 1 MHz into 1e6.
        files.answer = dir.write("two.s2p", "# MHz S DB R 50\n1 -20 10 0 20 -40 30 -6 40\n");
        QCOMPARE(loader.Load("s2p"), 1);
        all = loader.GetAll(1, 0);
        QCOMPARE(all.size(), 10);
        QCOMPARE(all.value("frequency").toList(), list({1e6}));
        QCOMPARE(all.value("S21amp").toList(), list({0}));
        QCOMPARE(all.value("S12ph").toList(), list({30}));
        QCOMPARE(all.value("S22amp").toList(), list({-6}));
        // A unit or format code the page got wrong gives no lists at all.
        QCOMPARE(loader.GetAll(0, 0).keys(), QStringList({"S11amp", "S11ph", "S12amp", "S12ph", "S21amp", "S21ph",
                                                         "S22amp", "S22ph", "type_file"}));
        // The two codes fail independently: a bad unit drops only the frequency list, a bad format
        // only the amplitude and phase lists.
        QCOMPARE(loader.GetAll(3, 7).keys(), QStringList({"frequency", "type_file"}));
    }

    // The grid runs from 1000 to 2000 MHz. The wide file spans 999 to 2000 and covers it, the
    // narrow one starts at 1001, and the GHz file ends at 1.999, which is 1999 MHz.
    void coverageOfTheAnalyzerGrid_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("valid");
        const QByteArray wide = "# MHz S MA R 50\n999 1 0\n1500 1 0\n2000 1 0\n";
        const QByteArray narrow = "# MHz S MA R 50\n1001 1 0\n2000 1 0\n";
        // The prepared answer is Cancel although no question is expected; if one appeared, the
        // result would turn false.
        QTest::addRow("covered") << wide << int(QDialogButtonBox::Cancel) << 0 << true;
        QTest::addRow("not covered, OK") << narrow << int(QDialogButtonBox::Ok) << 1 << true;
        QTest::addRow("not covered, Cancel") << narrow << int(QDialogButtonBox::Cancel) << 1 << false;
        QTest::addRow("short at the top, Cancel")
            << QByteArray("# GHz S MA R 50\n0.5 1 0\n1.999 1 0\n") << int(QDialogButtonBox::Cancel) << 1 << false;
    }
    void coverageOfTheAnalyzerGrid()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(bool, valid);
        ScriptedFiles files;
        files.answer = dir.write("grid.s1p", data);
        QWidget owner;
        VNALoadFile loader(nullptr, &owner);
        // The option line is not a data row, so the expected count is one less than the number of
        // line ends.
        QCOMPARE(loader.Load("s1p"), data.count('\n') - 1);
        // Has to follow Load, which forgets an earlier grid. The values mix an integer, a string
        // and a double, and all three must count as numbers.
        loader.SetSourceFreq(QVariantList{1000, QString("1500"), 2000.0});
        int shown = 0;
        // The answer is arranged before GetAll, because the message box opens inside that call and
        // holds it until a button is pressed.
        answerMessageBox(QDialogButtonBox::StandardButton(answer), &shown);
        const QVariantMap all = loader.GetAll(3, 1);
        QCOMPARE(shown, questions);
        QCOMPARE(all.value("fValidFreq"), QVariant(valid));
        QTest::qWait(1); // lets a timer that found no box run out
    }

    void gridBeforeLoadIsForgotten()
    {
        ScriptedFiles files;
        files.answer = dir.write("late.s1p", "# MHz S MA R 50\n1001 1 0\n2000 1 0\n");
        VNALoadFile loader(nullptr);
        // The file starts at 1001, so this grid would raise the question if it survived the load.
        // The missing fValidFreq entry shows that no check took place.
        loader.SetSourceFreq(list({1000, 2000}));
        QCOMPARE(loader.Load("s1p"), 2);
        QVERIFY(!loader.GetAll(3, 1).contains("fValidFreq"));

        // Text columns hand the grid back with the other columns.
        files.answer = dir.write("late.txt", "1 2\n");
        QCOMPARE(loader.Load("txt"), 1);
        // Text that is not a number becomes 0 and keeps its place, so the list has the same length
        // as the one passed in.
        loader.SetSourceFreq(QVariantList{5, "x"});
        QCOMPARE(loader.GetAll(1, 1).value("src_freq").toList(), list({5, 0}));
    }

    // The result is not always the column length: the first row expects 3 while its columns hold
    // two values each.
    void columnText_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("result");
        QTest::addColumn<QVariantList>("columns");
        QTest::addRow("words before the numbers")
            << QByteArray("Frequency Magnitude\n1 2\n3 4\n") << 3
            << QVariantList{list({1, 3}), list({2, 4})};
        // Numbers are picked out wherever digits occur, so "s11" yields 11 as a column value.
        QTest::addRow("digits inside words") << QByteArray("s11 0.5\n") << 1 << QVariantList{list({11}), list({0.5})};
        // A comma counts as a decimal sign, not as a separator: "1,5" is one column holding 1.5.
        QTest::addRow("number syntax")
            << QByteArray("1E+09 1e9 .5 -.5 1,5 1.0E9 +2\n") << 1
            << QVariantList{list({1e9}), list({1e9}), list({0.5}), list({-0.5}), list({1.5}),
                            list({1e9}), list({2})};
        // Lines starting with "!" or "#" are skipped even when they contain numbers. The first
        // row, "1 2", fixes the width at two, so "3" and "5 6 7" are dropped and "8 9" is kept.
        QTest::addRow("comments and misfit rows")
            << QByteArray("! note 12\n# 1 2 3\n1 2\n3\n\n5 6 7\n8 9\n") << 2
            << QVariantList{list({1, 8}), list({2, 9})};
        QTest::addRow("empty") << QByteArray() << 0 << QVariantList{};
    }
    void columnText()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, result);
        QFETCH(QVariantList, columns);
        ScriptedFiles files;
        files.answer = dir.write("columns.txt", data);
        VNALoadFile loader(nullptr);
        QCOMPARE(loader.Load("txt"), result);
        const QVariantMap all = loader.GetAll(4, 2);
        // One list for each column plus the type entry. For column text, these unit and format
        // codes leave out nothing.
        QCOMPARE(all.size(), columns.size() + 1);
        QCOMPARE(all.value("type_file").toInt(), 0);
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(all.value(QStringLiteral("col_%1").arg(i)).toList(), columns[i].toList());
    }

    void saveColumnFile()
    {
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        files.answer = dir.path() + "/saved.txt";
        // The sum is slightly more than 0.3 in binary floating point and must be written as 0.3,
        // while 1e9 is written out in full without an exponent.
        const QVariantList table{list({1e9, 0.1 + 0.2}), QVariantList{2, "x"}};
        // A line break inside a title becomes a space. Otherwise "lines" would start a line
        // without the "!" that marks it as a comment.
        QCOMPARE(loader.SaveFile("txt", QVariantList{"first", "two\nlines"}, table), 0);
        QCOMPARE(files.calls.last().kind, QStringLiteral("save"));
        QCOMPARE(files.calls.last().caption, QStringLiteral("File name"));
        QCOMPARE(files.calls.last().filter, QStringLiteral("Text (*.txt);;All files (*.*)"));
        QCOMPARE(fileBytes(files.answer), QByteArray("! first\n! two lines\n1000000000 0.3\n2 x\n"));

        QCOMPARE(loader.SaveFile("s1p;odsf;dev;citi", {}, table), 0);
        QCOMPARE(files.calls.last().filter, QStringLiteral("Touchstone files (*.s1p);;CITI files (*.citi);;"
                                                           "Ostrand Data Scheme File (*.odsf);;Device file (*.dev);;"
                                                           "All files (*.*)"));
        // Read back by the column reader, which takes no row of another width.
        QCOMPARE(loader.Load("txt"), 1);
        // The row "2 x" holds just one number, so only the first row survives and the second
        // column is 0.3 alone.
        QCOMPARE(loader.GetAll(1, 1).value("col_1").toList(), list({0.3}));
    }

    // The codes tell the refusals apart: -2 for no rows, -3 for an empty first row, -4 for uneven
    // rows, -1 when the target cannot be written.
    void refusedOrFailedColumnFileLeavesTheOldOne_data()
    {
        QTest::addColumn<QVariantList>("table");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<int>("result");
        QTest::addRow("no rows") << QVariantList{} << false << -2;
        QTest::addRow("empty first row") << QVariantList{QVariantList{}} << false << -3;
        QTest::addRow("rows of two lengths") << QVariantList{list({1, 2}), list({3})} << false << -4;
        QTest::addRow("cannot be written") << QVariantList{list({1, 2})} << true << -1;
    }
    void refusedOrFailedColumnFileLeavesTheOldOne()
    {
        QFETCH(QVariantList, table);
        QFETCH(bool, directory);
        QFETCH(int, result);
        ScriptedFiles files;
        VNALoadFile loader(nullptr);
        // A folder of its own lets the test count exactly which files a save leaves behind.
        QTemporaryDir target;
        files.answer = target.path() + "/old.txt";
        if (directory)
            QVERIFY(QDir().mkpath(files.answer + "/inside"));
        else
            QVERIFY(writeTestFile(files.answer, "! old\n5 6\n"));
        QCOMPARE(loader.SaveFile("txt", QVariantList{"new"}, table), result);
        if (directory)
            QVERIFY(QFileInfo(files.answer + "/inside").isDir());
        else
            QCOMPARE(fileBytes(files.answer), QByteArray("! old\n5 6\n"));
        // Hidden files are counted too, so a leftover temporary file would show. The directory
        // case expects 0 because the filter counts files only.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), directory ? 0 : 1);
        files.answer.clear();
        // The table is valid here, so -1 can come only from the cancelled dialog.
        QCOMPARE(loader.SaveFile("txt", {}, QVariantList{list({1})}), -1);
    }
};

// This main creates an application object, which the owner widget and the message box of the
// coverage test need.
QTEST_MAIN(tst_VNALoadFile)
#include "tst_VNALoadFile.moc"
