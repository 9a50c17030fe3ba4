// The one XML loader: what it refuses before the DOM builder sees it, and that every XML file the
// program ships still loads into the document the DOM builder alone makes of it.

#include "LogCapture.h"
#include "TestFiles.h"
#include "XmlLoader.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds depth nested elements around inner; a depth of 2 gives "<a><a></a></a>". No line breaks
// are added, so an error within it is on the line where the text starts.
QByteArray nested(int depth, const QByteArray& inner = QByteArray())
{
    QByteArray text;
    // Each level takes 7 bytes, 3 for the opening and 4 for the closing tag. At 100000 levels that
    // is 700000 bytes reserved at once.
    text.reserve(depth * 7 + inner.size());
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per row
// with a fresh document.
class tst_XmlLoader : public QObject
{
    Q_OBJECT

private slots:
    void refusedBeforeTheDom_data();
    void refusedBeforeTheDom();
    void refusalNamesTheFile();
    void shippedFilesLoadAsBefore_data();
    void shippedFilesLoadAsBefore();
};

void tst_XmlLoader::refusedBeforeTheDom_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("reason"); // part of the message of a refused text
    QTest::addColumn<int>("line");

    // The rows are built from the loader's own constant, so they follow when the limit changes.
    const int bound = Tools::XmlLoader::MaxDepth;
    QTest::newRow("small report") << QByteArray("<report><main><device_info/></main></report>") << true << QString() << 0;
    // The limit is inclusive: exactly bound levels pass, and one more is refused.
    QTest::newRow("nested to the bound") << nested(bound) << true << QString() << 0;
    QTest::newRow("one level past the bound") << nested(bound + 1) << false << QString("deeper than %1").arg(bound) << 1;
    QTest::newRow("past the bound on a later line")
        << QByteArray("<r>\n\n") + nested(bound) << false << QString("deeper than %1").arg(bound) << 3;
    // Deep enough to exhaust the stack of a recursive parser.
    QTest::newRow("100000 levels") << nested(100000) << false << QString("deeper than %1").arg(bound) << 1;
    // The first 300000 bytes are exactly the 100000 opening tags. The depth must be refused while
    // reading, before the missing closing tags are noticed.
    QTest::newRow("100000 levels, unclosed") << nested(100000).left(300000) << false << QString("deeper") << 1;
    QTest::newRow("empty") << QByteArray() << false << QString() << 1;
    QTest::newRow("truncated") << QByteArray("<report><main><device_info>") << false << QString() << 1;
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false << QString() << 1;
    QTest::newRow("two roots") << QByteArray("<a/><b/>") << false << QString() << 1;
    // The closing tag that does not match stands on the second line, and that line is reported.
    QTest::newRow("mismatched end") << QByteArray("<a>\n<b></a>") << false << QString() << 2;
}

void tst_XmlLoader::refusedBeforeTheDom()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    QFETCH(QString, reason);
    QFETCH(int, line);

    LogCapture log;
    QDomDocument document;
    // The document starts with content, so the check on a refused text proves that the old root is
    // gone and not merely left in place.
    document.setContent(QByteArray("<old/>"));
    QString message;
    int errorLine = -1;
    int errorColumn = -1;
    QCOMPARE(Tools::XmlLoader::setContent(document, text, false, "text.xml", &message, &errorLine, &errorColumn),
             accepted);
    if (accepted) {
        QVERIFY(!document.documentElement().isNull());
        // An accepted text must leave no warning in the log.
        QCOMPARE(log.messages(QtWarningMsg), QStringList());
        return;
    }
    QVERIFY(document.documentElement().isNull());
    QVERIFY2(!message.isEmpty(), "a refusal says why");
    // Rows without a reason pass this check with any message, as each string contains the empty
    // one; for them only the presence of a message counts.
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(errorLine, line);
    // An empty text has no character to point at, so only there may the column be 0.
    QVERIFY(errorColumn > 0 || text.isEmpty());
    // Exactly one warning is expected, put together from the same line, column and message that
    // the caller received.
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList(QStringLiteral("XmlLoader: text.xml refused: line %1, column %2: %3")
                             .arg(errorLine)
                             .arg(errorColumn)
                             .arg(message)));
}

// Read from a file, the log names it; the caller gets the reason to show.
void tst_XmlLoader::refusalNamesTheFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("deep report.orf");
    QVERIFY(writeTestFile(path, "<report>" + nested(100000) + "</report>"));

    LogCapture log;
    QDomDocument document;
    QString message;
    QVERIFY(!Tools::XmlLoader::loadFile(document, path, true, &message));
    QVERIFY(document.isNull() || document.documentElement().isNull());
    const QStringList warnings = log.messages(QtWarningMsg);
    QCOMPARE(warnings.size(), 1);
    // Only the start is compared, so the column at which the loader gives up is not pinned.
    QVERIFY2(warnings.first().startsWith("XmlLoader: " + path + " refused: line 1, column "), qPrintable(warnings.first()));

    // A file that cannot be opened is the caller's to report.
    log.clear();
    QVERIFY(!Tools::XmlLoader::loadFile(document, folder.filePath("missing.orf"), true, &message));
    QVERIFY(!message.isEmpty());
    // Unlike a refused content, a file that cannot be opened leaves no warning; the message is the
    // only report.
    QCOMPARE(log.messages(QtWarningMsg), QStringList());
}

void tst_XmlLoader::shippedFilesLoadAsBefore_data()
{
    QTest::addColumn<QString>("path");
    const QString source = QStringLiteral(TESSARA_SOURCE_DIR);
    int found = 0;
    for (const QString folder : {"devices", "app/resources", "data"}) {
        // Subfolders are searched too, so a newly shipped file of one of these types is tested
        // without a change here.
        QDirIterator files(source + "/" + folder, {"*.xml", "*.orf", "*.dev", "*.xsd"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Rows are named by the path relative to the source folder; the extra 1 drops the
            // slash.
            QTest::newRow(qPrintable(path.mid(source.size() + 1))) << path;
            ++found;
        }
    }
    // Guards against a wrong source folder, which would otherwise leave few rows or none and let
    // the test pass without checking much.
    QVERIFY2(found >= 10, "the shipped device folder, styles and data files are found");
}

void tst_XmlLoader::shippedFilesLoadAsBefore()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Namespace processing changes how names are stored, so each file is compared in both modes.
    for (bool namespaces : {false, true}) {
        QDomDocument direct;
        // The document built directly by Qt is the reference for the one that comes through the
        // loader.
        QVERIFY(direct.setContent(text, namespaces));
        QDomDocument loaded;
        QString message;
        QVERIFY2(Tools::XmlLoader::setContent(loaded, text, namespaces, path, &message), qPrintable(message));
        // The serialised texts are compared because == on two QDomDocument objects asks whether
        // they share the same data, not whether their content is equal.
        QCOMPARE(loaded.toString(1), direct.toString(1));
    }
}

// A core application without a GUI is enough, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_XmlLoader)
#include "tst_XmlLoader.moc"
