/*
 * Checks a tree of page templates compiled into Qt resources, from four sides: the files present
 * at run time, the language variant each path yields, the pages as QtWebKit loads them, and the
 * build step that packs the tree. Run-time tests read ":/" or "qrc:/" paths and compare them with
 * the fixture folder on disk. Language tests call Os::selectResourceLanguage() before opening
 * anything, and cleanup() resets the default locale shared by the whole process. The build tests
 * run rcc and CMake as child processes and judge their output.
 */
#include "ResourceLanguage.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <clocale>
#include <cstdio>

namespace {

const QString kFamily = QStringLiteral("Accuracy Test High and Low Reflection");
// The trailing slash matters: file names are appended directly, and mid(kVersion.size()) must
// leave "info.ini" rather than "/info.ini".
const QString kVersion = QStringLiteral(":/Accuracy Test High and Low Reflection/s_1.0/");
const QString kFixture = QStringLiteral(TESSARA_TEST_DATA_DIR "/templates");

// A failed open comes back as text naming the path, so the caller's comparison fails and shows
// which resource was absent.
QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot open %1>").arg(path);
    return QString::fromUtf8(file.readAll());
}

// The files of the version folders of a template tree, relative to the tree, as the bundle
// must hold them: without hidden files and without files outside version folders.
QStringList versionFiles(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    const QDir dir(root);
    while (it.hasNext()) {
        const QString relative = dir.relativeFilePath(it.next());
        // Two slashes mean family, version and file: "Family/s_1.0/info.ini" is kept, while
        // "Family/notes.txt" with one slash and "README.txt" with none are dropped.
        if (relative.count('/') >= 2)
            files << relative;
    }
    // QDirIterator promises no order, so both lists are sorted before they are compared.
    files.sort();
    return files;
}

QStringList listedByResourceCompiler(const QString& description, const QString& root)
{
    QProcess rcc;
    rcc.start(QStringLiteral(RCC_COMMAND), {"--list", description});
    // A timeout yields a one-entry list that matches no real tree, so the comparison fails with
    // the reason in its message.
    if (!rcc.waitForFinished(30000))
        return {QStringLiteral("<rcc did not finish>")};
    QStringList files;
    const QDir dir(root);
    for (const QString& line : QString::fromUtf8(rcc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        files << dir.relativeFilePath(line);
    files.sort();
    return files;
}

} // namespace

class tst_TemplateBundle : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, so a Russian row cannot
    // leave its decimal comma to the next one.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // No code of the test registers anything: the bundle is there from the program's load.
    void versionFolderIsInPlace()
    {
        QStringList found;
        QDirIterator it(kVersion, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next().mid(kVersion.size());
        found.sort();
        // The list is exact, so an extra file fails as well as a lost one. Russian variants must
        // not show up under names of their own: template.ru.html is reached only as template.html.
        QCOMPARE(found, (QStringList{"ReadMode/base_read_template.html", "info.ini", "local.local", "script.js",
                                     "template.html"}));
        QVERIFY(readResource(kVersion + "info.ini").contains("name=" + kFamily));
        // Files beside the version folders are not part of it.
        QVERIFY(!QFile::exists(":/" + kFamily + "/notes.txt"));
        QVERIFY(!QFile::exists(":/README.txt"));
    }

    void variantsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        QTest::newRow("English page") << 0 << "template.html" << "template.html";
        QTest::newRow("Russian page") << 1 << "template.html" << "template.ru.html";
        QTest::newRow("English table") << 0 << "local.local" << "local.local";
        QTest::newRow("Russian table") << 1 << "local.local" << "local.ru.local";
        QTest::newRow("Russian nested page") << 1 << "ReadMode/base_read_template.html"
                                             << "ReadMode/base_read_template.ru.html";
        QTest::newRow("English nested page") << 0 << "ReadMode/base_read_template.html"
                                             << "ReadMode/base_read_template.html";
        // These two files have no Russian source, so language 1 must fall back to the default file
        // instead of failing to open.
        QTest::newRow("script in Russian") << 1 << "script.js" << "script.js";
        QTest::newRow("info in Russian") << 1 << "info.ini" << "info.ini";
    }

    void variantsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, file);
        QFETCH(QString, source);
        Os::selectResourceLanguage(language);
        QFile expected(kFixture + "/" + kFamily + "/s_1.0/" + source);
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(readResource(kVersion + file), QString::fromUtf8(expected.readAll()));
    }

    // Pages are loaded by "qrc:/" URLs, blanks and all, and fetch their script the same way.
    void pagesLoadFromTheBundle_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << 0 << "High and Low Reflection";
        QTest::newRow("Russian") << 1 << QString::fromUtf8("Высокое и низкое отражение");
    }

    void pagesLoadFromTheBundle()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        Os::selectResourceLanguage(language);
        QWebPage page;
        QEventLoop loop;
        bool ok = false;
        // Connected before load() so the signal cannot be missed. With the loop as context object,
        // the connection ends with it, before the page declared earlier is destroyed.
        connect(&page, &QWebPage::loadFinished, &loop, [&](bool finished) {
            ok = finished;
            loop.quit();
        });
        // If loading never finishes, the loop still ends after ten seconds with ok false, and the
        // test fails instead of hanging.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        page.mainFrame()->load(QUrl(QStringLiteral("qrc:/%1/s_1.0/template.html").arg(kFamily)));
        loop.exec();
        QVERIFY(ok);
        QCOMPARE(page.mainFrame()->title(), title);
        // The title alone would pass without the script; an undefined variable gives an empty
        // string here and fails.
        QCOMPARE(page.mainFrame()->evaluateJavaScript("loadedScript").toString(), QStringLiteral("script.js"));
    }

    // Only text formatted with QLocale() itself follows the language; numbers written for
    // instruments, reports and pages keep their point.
    void numbersKeepTheirFormatInRussian()
    {
        // A null locale only queries the setting. The QByteArray keeps a copy, since later
        // setlocale calls may overwrite the returned string.
        const QByteArray numeric = std::setlocale(LC_NUMERIC, nullptr);
        Os::selectResourceLanguage(1);
        // Proves the switch took effect; without it the checks below would pass even if the
        // language had never changed.
        QCOMPARE(QLocale().decimalPoint(), QChar(','));
        QCOMPARE(QString::number(1.5, 'f', 3), QStringLiteral("1.500"));
        QCOMPARE(QStringLiteral("%1").arg(1.5), QStringLiteral("1.5"));
        // 1234.5 is large enough to reveal a group separator as well as a decimal comma.
        QCOMPARE(QLocale::c().toString(1234.5, 'f', 1), QStringLiteral("1234.5"));
        QCOMPARE(QVariant(1.5).toString(), QStringLiteral("1.5"));
        QCOMPARE(QStringLiteral("1.5").toDouble(), 1.5);
        QString text;
        QTextStream(&text) << 1.5;
        QCOMPARE(text, QStringLiteral("1.5"));
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
        QCOMPARE(QByteArray(buffer), QByteArray("1.5"));
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), numeric);
    }

    void resourceCompilerListsTheTrees_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("root");
        QTest::newRow("fixture") << FIXTURE_QRC << kFixture;
        QTest::newRow("program") << PROGRAM_QRC << TESSARA_SOURCE_DIR "/app/resources/templates";
    }

    void resourceCompilerListsTheTrees()
    {
        QFETCH(QString, description);
        QFETCH(QString, root);
        QStringList expected = versionFiles(root);
        // The directory walk skips what the platform calls hidden; this step goes by name,
        // dropping any path with a part below the root that starts with a dot.
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [](const QString& file) { return file.contains("/."); }),
                       expected.end());
        QCOMPARE(listedByResourceCompiler(description, root), expected);
    }

    void buildStopsOnBadFolders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("no info.ini") << "Main Table/s_1.0/template.html" << QByteArray("<html/>") << "has no info.ini";
        QTest::newRow("name differs") << "Main Table/s_1.0/info.ini"
                                      << QByteArray("[info]\r\nname=Main Tables\r\nversion=s_1.0\r\n")
                                      << "must be named";
        QTest::newRow("version differs") << "Main Table/s_1.0/info.ini"
                                         << QByteArray("[info]\nname=Main Table\nversion=s_2.0\n") << "must be named";
        // The valid info.ini written beside this file leaves the missing template.html as the only
        // fault.
        QTest::newRow("Russian variant alone") << "Main Table/s_1.0/template.ru.html" << QByteArray("<html/>")
                                               << "without its default file";
    }

    void buildStopsOnBadFolders()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tree = dir.filePath("templates");
        auto write = [&](const QString& path, const QByteArray& bytes) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        };
        // Rows that bring their own info.ini keep it, and the template.html row must have none.
        // Only the template.ru.html row gets this valid one.
        if (!file.endsWith("info.ini") && !file.startsWith("Main Table/s_1.0/template.html"))
            write(tree + "/Main Table/s_1.0/info.ini", "[info]\nname=Main Table\nversion=s_1.0\n");
        write(tree + "/" + file, content);
        // NONE enables no language, so configuring needs no compiler. The two-string arg() fills
        // both places in one pass, so a "%1" inside a path stays untouched.
        write(dir.filePath("CMakeLists.txt"),
              QStringLiteral("cmake_minimum_required(VERSION 3.16)\nproject(check NONE)\n"
                             "include(\"%1/cmake/TemplateBundle.cmake\")\n"
                             "tessara_template_bundle(check \"%2\")\n")
                  .arg(TESSARA_SOURCE_DIR, tree)
                  .toUtf8());
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(CMAKE_COMMAND), {"-S", dir.path(), "-B", dir.filePath("build")});
        QVERIFY(cmake.waitForFinished(60000));
        // CMake wraps long messages over several lines; collapsing the whitespace lets a phrase
        // such as "has no info.ini" match across a break.
        const QString out = QString::fromLocal8Bit(cmake.readAll()).simplified();
        // Both checks are needed: a configure run that fails for another reason also exits
        // nonzero, but lacks the expected message.
        QVERIFY2(cmake.exitCode() != 0, qPrintable(out));
        QVERIFY2(out.contains(message), qPrintable(out));
    }
};

// QWebPage needs a GUI application object, which QTEST_MAIN creates and QTEST_GUILESS_MAIN would
// not.
QTEST_MAIN(tst_TemplateBundle)
#include "tst_TemplateBundle.moc"
