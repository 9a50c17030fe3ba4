/*
 * Checks the compiled-in resource bundle from two sides: through Qt's ":/" paths inside this test,
 * and through outside tools run as child processes. One sorted list of names is the yardstick that
 * both the mounted resource tree and the resource compiler's mapping must equal, so adding or
 * removing a bundled file means changing that list too. Pictures, the animation and the style
 * files are then opened by the classes that decode them. The tool tests judge output and exit
 * codes. Slots ending in _data fill the rows, and QtTest calls each one before the slot it is
 * named after.
 */
#include "OutsideTool.h"
#include "TemporaryHome.h"
#include "VNAStyleManager.h"

#include <QDirIterator>
#include <QImage>
#include <QMovie>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Second place to look for a bundled file, used when it is not found beside the bundle
// description.
const QString kBundleSource = QStringLiteral(TESSARA_SOURCE_DIR "/app/resources");
// The build's description of bundle A: every file at its place, kept or drawn.
const QString kBundleDescription = QStringLiteral(BUNDLE_QRC);

// The images the windows need: the tool-bar sets (base, active, disabled, selected), the
// partial sets and the single pictures.
QStringList bundleNames()
{
    // The total is 16 sets times 4 suffixes, 64, plus 29 single pictures and 4 other files, which
    // makes the 97 that holdsExactlyItsFiles expects.
    QStringList names;
    for (const char* set : {"about", "analysis", "clear", "info", "navigate", "next", "open", "previous", "print",
                            "refresh", "report", "save_pdf", "search", "send_to_db", "settings", "start"}) {
        for (const char* suffix : {"", "_active", "_disabled", "_selected"})
            names << QStringLiteral("image/%1%2.png").arg(QLatin1String(set), QLatin1String(suffix));
    }
    for (const char* name : {"P", "P_disabled", "P_selected", "close", "close_disabled", "close_selected", "minimize",
                             "minimize_selected", "maximize", "maximize_selected", "Down_white", "Listing",
                             "Listing_blue", "else", "else_blue", "else_gray", "plush_main", "n_logo", "n_save", "home",
                             "edit", "logo", "Logo_about", "FirstScreen", "Splash", "start_background", "start_Logo",
                             "tessara_test", "tessara_test_about"})
        names << QStringLiteral("image/%1.png").arg(QLatin1String(name));
    names << QStringLiteral("image/Wave.gif") << QStringLiteral("Styles/normal.xml")
          << QStringLiteral("Styles/inverted.xml") << QStringLiteral("favicon.ico");
    // Both comparisons are list against list, where order counts, so the other side is sorted the
    // same way before it is compared.
    names.sort();
    return names;
}

// Returns standard output only. If the program cannot start or runs past 30 seconds, the result is
// a null string and exitCode keeps the caller's value, so a caller that needs to notice this must
// test for empty output or preset the code.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

class tst_ResourceBundles : public QObject
{
    Q_OBJECT

    TemporaryHome home; // before the style manager's first use

private slots:
    // Compares in both directions: a missing file fails, and so does an extra one under any root
    // that is not in Qt's list. A Qt module that registers another root therefore needs an entry
    // there.
    void holdsExactlyItsFiles()
    {
        QCOMPARE(bundleNames().size(), 97);
        QStringList found;
        // Qt, Qt WebKit and their helpers register these roots of their own.
        const QStringList qtRoots{"qt-project.org", "qgradient", "qpdf", "qtwebchannel", "webkit"};
        QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Dropping the leading ":/" turns ":/image/next.png" into "image/next.png", the form
            // bundleNames uses; its first section, "image", is what gets matched against Qt's
            // roots.
            const QString path = it.next().mid(2);
            if (!qtRoots.contains(path.section('/', 0, 0)))
                found << path;
        }
        found.sort();
        QCOMPARE(found, bundleNames());
    }

    // Every picture the windows and their style sheets name, with the sizes their labels give.
    void imagesTheWindowsUse_data()
    {
        QTest::addColumn<QString>("path");
        // A default QSize() is invalid and marks a row whose picture only has to load; a real size
        // is compared exactly.
        QTest::addColumn<QSize>("size");
        for (const char* icon : {"navigate", "previous", "next", "report", "save_pdf", "print", "clear", "info",
                                 "send_to_db", "P", "start", "analysis", "open", "refresh", "search", "settings"}) {
            // "_active" is left out here because the "P" set has no such picture.
            for (const char* suffix : {"", "_disabled", "_selected"}) {
                const QString path = QStringLiteral(":/image/%1%2.png").arg(QLatin1String(icon), QLatin1String(suffix));
                QTest::newRow(qPrintable(path)) << path << QSize();
            }
        }
        for (const char* name : {"minimize", "minimize_selected", "maximize", "maximize_selected", "close",
                                 "close_selected", "close_disabled", "Down_white", "n_logo", "plush_main", "Listing",
                                 "Listing_blue", "else", "else_blue"}) {
            const QString path = QStringLiteral(":/image/%1.png").arg(QLatin1String(name));
            QTest::newRow(qPrintable(path)) << path << QSize();
        }
        QTest::newRow("splash background") << ":/image/start_background.png" << QSize(850, 550);
        QTest::newRow("splash product logo") << ":/image/tessara_test.png" << QSize(500, 228);
        QTest::newRow("splash maker logo") << ":/image/start_Logo.png" << QSize(404, 93);
        QTest::newRow("About logo") << ":/image/tessara_test_about.png" << QSize(250, 115);
        QTest::newRow("ripple") << ":/image/Wave.gif" << QSize(64, 64);
        QTest::newRow("program icon") << ":/favicon.ico" << QSize();
    }

    void imagesTheWindowsUse()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        // Decoding gives a null image both for an absent path and for data Qt cannot read, so one
        // check covers the two.
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        if (size.isValid())
            QCOMPARE(image.size(), size);
    }

    void rippleHasFourFramesAndPlaysOnce()
    {
        QMovie movie(QStringLiteral(":/image/Wave.gif"));
        QVERIFY(movie.isValid());
        QCOMPARE(movie.frameCount(), 4);
        // The spies have to exist before start(), since the first frame can be announced during
        // that call and would be missed in the count of 4.
        QSignalSpy finished(&movie, &QMovie::finished);
        QSignalSpy frames(&movie, &QMovie::frameChanged);
        movie.start();
        // A movie that loops forever never emits finished, so this wait is what proves the single
        // pass; all four frame delays together must fit into 3 seconds.
        QVERIFY(finished.wait(3000));
        QCOMPARE(frames.count(), 4);
        QCOMPARE(movie.state(), QMovie::NotRunning);
    }

    void styleFilesLoadThroughTheManager_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("normal") << ":/Styles/normal.xml";
        QTest::newRow("inverted") << ":/Styles/inverted.xml";
    }

    void styleFilesLoadThroughTheManager()
    {
        QFETCH(QString, path);
        // Starts as false so that only the loader can make the check pass.
        bool loaded = false;
        const VNAStyle style = VNAStyleManager::instance()->loadStyleFromFile(path, loaded);
        QVERIFY(loaded);
        QVERIFY(!style.getName().isEmpty());
    }

    // The program carries bundle A; the main library carries no resources of its own.
    void onlyProgramsCarryTheBundle()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("nm")).isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("nm is not installed");
        // Reads the ordinary symbol table, so the program must not be stripped when this runs.
        // Empty output needs no check of its own, as the search below then fails.
        const QString program = run(QStringLiteral("nm"), {"--defined-only", TESSARA_BIN_DIR "/Tessara"});
        QVERIFY(program.contains(QLatin1String("qInitResources_resources")));
        // With -D nm lists the dynamic symbols, the ones the shared library exports.
        const QString library = run(QStringLiteral("nm"), {"-D", "--defined-only", TESSARA_BIN_DIR "/libCorvex.so"});
        // Without this check a failed nm run would pass, because empty output does not contain the
        // name either.
        QVERIFY(!library.isEmpty());
        QVERIFY(!library.contains(QLatin1String("qInitResources")));
    }

    void resourceCompilerListsTheBundle()
    {
        QStringList listed;
        const QString out = run(QStringLiteral(RCC_COMMAND), {"--list-mapping", kBundleDescription});
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            // Each line holds the resource path, a tab and the source file: ":/favicon.ico", tab,
            // file gives "favicon.ico" here, and the rest after the first tab is the file that
            // must exist on disk.
            listed << line.section('\t', 0, 0).mid(2);
            QVERIFY2(QFileInfo(line.section('\t', 1)).isFile(), qPrintable(line));
        }
        listed.sort();
        QCOMPARE(listed, bundleNames());
    }

    // The build draws the art from its SVG drawings; a drawing it cannot use stops the build
    // with a reason instead of leaving an empty picture, and leaves no file behind.
    void rasteriserRefusesWhatItCannotDraw_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("reason");
        // The circle spans 1 to 9 on both axes of a 10 by 10 box, so this drawing is usable by
        // itself and the rows built on it fail through their option alone. The view at 20,20 lies
        // wholly outside it.
        const QString ring = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                            "<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#fff\"/></svg>");
        // A null string, unlike an empty one, tells the test not to write the drawing at all.
        QTest::newRow("missing drawing") << QString() << QStringList() << "cannot read";
        QTest::newRow("no SVG") << "PNG?" << QStringList() << "no SVG drawing";
        QTest::newRow("letters as text")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><text>T</text></svg>" << QStringList()
            << "draw the letters as paths";
        QTest::newRow("nothing drawn")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><g/></svg>" << QStringList()
            << "draws nothing";
        QTest::newRow("view beside the drawing") << ring << QStringList{"view=20,20,5,5"} << "draws nothing";
        QTest::newRow("colour without #") << ring << QStringList{"colour=red"} << "bad option";
        QTest::newRow("unknown option") << ring << QStringList{"scale=2"} << "bad option";
    }

    void rasteriserRefusesWhatItCannotDraw()
    {
        QFETCH(QString, drawing);
        QFETCH(QStringList, options);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString svg = folder.filePath(QStringLiteral("drawing.svg"));
        if (!drawing.isNull()) {
            // The file object ends with this block, which flushes and closes the drawing before
            // the tool reads it.
            QFile file(svg);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(drawing.toUtf8());
        }
        const QString png = folder.filePath(QStringLiteral("out.png"));
        QProcess tool;
        tool.start(QStringLiteral(RASTERISE_COMMAND), QStringList{svg, png, "16x16"} + options);
        QVERIFY(tool.waitForFinished(30000));
        // The exact code 1 is required along with the reason on standard error, so a refusal for
        // some other cause does not count as a pass.
        QCOMPARE(tool.exitCode(), 1);
        const QString error = QString::fromLocal8Bit(tool.readAllStandardError());
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The folder is new for each row, so a file found here can only come from this run.
        QVERIFY(!QFile::exists(png));
    }

    void identifyConfirmsTheImages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // identify prints the format once per frame, hence four equal lines for the four-frame
        // animation and a single line for a still picture or an icon with one image.
        QTest::newRow("ripple") << "image/Wave.gif" << "GIF 64x64\nGIF 64x64\nGIF 64x64\nGIF 64x64\n";
        QTest::newRow("splash background") << "image/start_background.png" << "PNG 850x550\n";
        QTest::newRow("splash product logo") << "image/tessara_test.png" << "PNG 500x228\n";
        QTest::newRow("splash maker logo") << "image/start_Logo.png" << "PNG 404x93\n";
        QTest::newRow("About logo") << "image/tessara_test_about.png" << "PNG 250x115\n";
        QTest::newRow("program icon") << "favicon.ico" << "ICO 32x32\n";
    }

    void identifyConfirmsTheImages()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
        if (identify.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("ImageMagick's identify is not installed");
        // The file as the bundle takes it: kept in the sources or drawn by the build.
        const QString path = QDir(QFileInfo(kBundleDescription).path()).filePath(file);
        // Stays -1 when identify does not start or finish, and the comparison with 0 then fails.
        int exitCode = -1;
        // The doubled backslash hands identify the two characters \n, which it turns into a line
        // break itself. The file beside the bundle description is preferred, and the source folder
        // is used only if there is none.
        const QString out = run(identify, {"-format", "%m %wx%h\\n", QFile::exists(path) ? path : kBundleSource + "/" + file},
                                &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(out, expected);
    }
};

// Creates the application object before the tests run; the animation's timers and the wait for its
// end depend on its event loop.
QTEST_MAIN(tst_ResourceBundles)
#include "tst_ResourceBundles.moc"
