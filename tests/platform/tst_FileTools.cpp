/*
 * Checks the text-file helpers of Tools against real files in temporary folders: reading as UTF-8,
 * inserting scripts for references in double brackets, saving in a chosen encoding and listing a
 * folder. The files that the first two tests read are written once in initTestCase, while
 * saveTextToFile makes and replaces a file of its own and the listing test uses a separate folder.
 */
#include "FileTools.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // The marker is a text that no test writes, so an unreadable file cannot be taken for an empty
    // one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class tst_FileTools : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // EF BB BF is the UTF-8 byte-order mark, and D0 B6 is the single letter ж; the mark must
        // not show up in the text read.
        QVERIFY(writeFile(m_dir.filePath("bom.html"), "\xEF\xBB\xBF<p>\xD0\xB6</p>\r\n"));
        QVERIFY(writeFile(m_dir.filePath("plain.js"), "var \xC3\xA9 = 1;"));
        QVERIFY(writeFile(m_dir.filePath("a.js"), "A();"));
        QVERIFY(writeFile(m_dir.filePath("refers.js"), "[[a.js]]"));
        QVERIFY(writeFile(m_dir.filePath("a.txt"), "text"));
        // A folder with the name of a script, for the rows showing that a matching name alone is
        // not enough.
        QVERIFY(QDir(m_dir.path()).mkdir("folder.js"));
    }

    void getFileText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8 with byte-order mark") << m_dir.filePath("bom.html") << QString::fromUtf8("<p>ж</p>\r\n");
        QTest::newRow("UTF-8 without mark") << m_dir.filePath("plain.js") << QString::fromUtf8("var é = 1;");
        QTest::newRow("resource") << ":/files/resource.js" << "var fromResource = 1;\n";
        QTest::newRow("resource URL") << "qrc:/files/resource.js" << "var fromResource = 1;\n";
        QTest::newRow("missing file") << m_dir.filePath("missing.js") << QString();
        QTest::newRow("a folder") << m_dir.filePath("folder.js") << QString();
    }

    void getFileText()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QCOMPARE(Tools::getFileText(path), text);
    }

    void insertJsFilesInText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one reference") << "<script>[[a.js]]</script>" << "<script>A();</script>";
        QTest::newRow("twice") << "[[a.js]]|[[a.js]]" << "A();|A();";
        QTest::newRow("missing file stays for the next folder") << "[[b.js]] [[a.js]]" << "[[b.js]] A();";
        // refers.js holds a reference to a.js, which exists; it still stays as text, so scripts
        // that name each other cannot cause an endless replacement.
        QTest::newRow("inserted text is not scanned again") << "[[refers.js]]" << "[[a.js]]";
        QTest::newRow("only script files") << "[[a.txt]]" << "[[a.txt]]";
        QTest::newRow("a folder is not a file") << "[[folder.js]]" << "[[folder.js]]";
        QTest::newRow("no paths") << "[[../a.js]] [[folder.js/a.js]]" << "[[../a.js]] [[folder.js/a.js]]";
    }

    void insertJsFilesInText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Tools::insertJsFilesInText(text, m_dir.path()), expected);
        QCOMPARE(Tools::insertJsFilesInText(text, m_dir.path() + "/"), expected);
    }

    void saveTextToFile()
    {
        const QString path = m_dir.filePath("out.html");
        const QString text = QString::fromUtf8("<p>Проверка</p>\n");
        QVERIFY(Tools::saveTextToFile(text, path, "UTF-8"));
        QCOMPARE(readFile(path), text.toUtf8());

        // The text takes 24 bytes in UTF-8 and 16 in Windows-1251, one byte for each Cyrillic
        // letter instead of two, so a remainder of the longer old file would show.
        QVERIFY(Tools::saveTextToFile(text, path, "Windows-1251")); // replaces the file
        QCOMPARE(readFile(path), QTextCodec::codecForName("Windows-1251")->fromUnicode(text));

        // An unknown codec must be refused without any change to the existing file.
        const QByteArray before = readFile(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown codec \"no-such-codec\""));
        QVERIFY(!Tools::saveTextToFile("other", path, "no-such-codec"));
        QCOMPARE(readFile(path), before);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot write .*out.html/inner.html"));
        QVERIFY(!Tools::saveTextToFile(text, path + "/inner.html", "UTF-8")); // below a regular file
        QCOMPARE(readFile(path), before);
    }

    // Colour schemes are chosen by position in this list, so its order must not depend on
    // the order in which the files were made.
    void getFilesInDirWithFullpath()
    {
        QTemporaryDir dir;
        for (const char* name : {"userstyle_2.xml", "b.xml", "userstyle.xml", "A.xml", "notes.txt", "userstyle_10.xml"})
            QVERIFY(writeFile(dir.filePath(name), "<style/>"));
        QVERIFY(QDir(dir.path()).mkdir("folder.xml"));

        // The dot of userstyle.xml sorts before the underscore, and _10 before _2 because the
        // digits are compared as characters, not as numbers. notes.txt does not match, and
        // folder.xml matches but is a folder, so both are left out.
        const QStringList expected{dir.filePath("A.xml"), dir.filePath("b.xml"), dir.filePath("userstyle.xml"),
                                   dir.filePath("userstyle_10.xml"), dir.filePath("userstyle_2.xml")};
        // Both forms of the folder path must give the same names, without a doubled slash.
        QCOMPARE(Tools::getFilesInDirWithFullpath(dir.path() + "/", {"*.xml"}), expected);
        QCOMPARE(Tools::getFilesInDirWithFullpath(dir.path(), {"*.xml"}), expected);
        QVERIFY(Tools::getFilesInDirWithFullpath(dir.filePath("missing"), {"*.xml"}).isEmpty());
    }
};

QTEST_APPLESS_MAIN(tst_FileTools)
#include "tst_FileTools.moc"
