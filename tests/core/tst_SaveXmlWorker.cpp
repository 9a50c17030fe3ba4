/*
 * Builds small DOM trees, saves them through SaveXmlWorker into a temporary folder and checks what
 * ends up on disk. Most expectations spell out the whole file, so a change in indentation, quoting
 * or escaping shows at once. savingToBuffer() is called directly on a local worker, so the file,
 * the signals and lastWrittenSerial() can be checked as soon as it returns. Other tests read the
 * file back with Helpers::loadXMLfromFile(), xmllint and Python, or look at what a cancelled or
 * failed save leaves behind.
 */
#include "FindPython.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "XmlFixtures.h"
#include "SaveXmlWorker.h"
#include "XmlSaver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The expected texts join this to "\n" and the root element, and end right after the root's
// closing tag: a save writes no final line break.
const QByteArray declaration("<?xml version='1.0' encoding='UTF-8'?>");
// The exact warnings a failed save logs, in this order; writeFailures() compares them as whole
// strings.
const QString notOpen1 = QStringLiteral("SaveXmlWorker(): File is not open.");
const QString notOpen2 = QStringLiteral("SaveXmlWorker::savingToBuffer(): File is not open.");

// An indent of -1 makes Qt add no whitespace, so two trees can be compared by content whatever the
// layout of the files they came from.
QString compactText(const QDomNode &node)
{
    QString text;
    QTextStream stream(&text);
    node.save(stream, -1);
    return text;
}

// The marker for a file that cannot be opened differs from the empty array an existing empty file
// gives, so a comparison shows which of the two happened.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Saves `root` synchronously through a worker, as the saver's final save does.
QByteArray saveAndRead(const QDomNode &root, const QString &path)
{
    // The deep clone gives the worker a tree of its own, so the caller can go on building `root`
    // and save it again, as workedExample() does. The 1 is the save's serial, which
    // lastWrittenSerial() reports after a successful write.
    SaveXmlWorker worker(path, XmlSaver::defaultTextOnlyTags());
    worker.savingToBuffer(root.cloneNode(true), 1);
    return readFile(path);
}

// What a reader gets back for a stored string: characters XML cannot carry become U+FFFD.
QString readableForm(const QString &value)
{
    // Walks UTF-16 units, not characters. The pair D83D DCC8 is copied whole, while a D800
    // followed by "x" becomes U+FFFD and the "x" stays.
    QString result;
    for (int i = 0; i < value.size(); ++i) {
        const ushort c = value.at(i).unicode();
        // Pairs have to be tested first, because isSurrogate() below is true for both halves of a
        // valid pair. The size check lets a high surrogate at the very end fall through to the
        // replacement.
        if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            result += value.midRef(i, 2);
            // Skips the low half just copied; otherwise the next round would see it as a lone
            // surrogate and add a U+FFFD.
            ++i;
        } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF
                   || QChar::isSurrogate(c)) {
            result += QChar(0xFFFD);
        } else {
            result += value.at(i);
        }
    }
    return result;
}

} // namespace

// QtTest runs the private slots in the order declared and calls a slot named with _data first to
// fill the rows of its partner. Each test makes its own folder and workers, so none depends on
// another having run.
class tst_SaveXmlWorker : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void escaping_data();
    void escaping();
    void textOnlyTags();
    void mixedContentKeepsEveryChild();
    void onlyTheRootIsKept();
    void outsideReaders();
    void cancelledSaveLeavesNoTrace();
    void writeFailures_data();
    void writeFailures();
};

void tst_SaveXmlWorker::workedExample()
{
    QTemporaryDir dir;
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("report"));
    document.appendChild(root);
    // An element without children is written self-closed, the root included.
    QCOMPARE(saveAndRead(root, dir.filePath("empty.orf")), declaration + "\n<report/>");

    QDomElement main = document.createElement(QStringLiteral("main"));
    QDomElement info = document.createElement(QStringLiteral("info"));
    QDomElement numCert = document.createElement(QStringLiteral("num_cert"));
    numCert.appendChild(document.createTextNode(QStringLiteral("12/7")));
    info.appendChild(numCert);
    info.appendChild(document.createElement(QStringLiteral("date")));
    main.appendChild(info);
    root.appendChild(main);
    root.appendChild(document.createComment(QStringLiteral(" Equipment ")));
    QDomElement item = document.createElement(QStringLiteral("item"));
    item.setAttribute(QStringLiteral("idd"), QStringLiteral("Equipment"));
    item.appendChild(document.createElement(QStringLiteral("config")));
    root.appendChild(item);

    // Each level adds one tab, so num_cert, three levels below the root, gets three. An element
    // holding only text stays on one line, since a line break inside it would become part of its
    // value.
    QCOMPARE(saveAndRead(root, dir.filePath("report.orf")),
             declaration
                 + "\n<report>"
                   "\n\t<main>"
                   "\n\t\t<info>"
                   "\n\t\t\t<num_cert>12/7</num_cert>"
                   "\n\t\t\t<date/>"
                   "\n\t\t</info>"
                   "\n\t</main>"
                   "\n\t<!-- Equipment -->"
                   "\n\t<item idd='Equipment'>"
                   "\n\t\t<config/>"
                   "\n\t</item>"
                   "\n</report>");
}

void tst_SaveXmlWorker::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QByteArray>("written"); // the element's line as written
    // Counts the replaced characters of text and attribute together; the control character row has
    // two in the text and one in the attribute, hence 3.
    QTest::addColumn<int>("replaced");

    QTest::newRow("ampersand") << "R&S" << "R&S" << QByteArray("<e a='R&amp;S'>R&amp;S</e>") << 0;
    QTest::newRow("markup characters") << "R<&>" << "" << QByteArray("<e a=''>R&lt;&amp;&gt;</e>") << 0;
    // Attributes are written between apostrophes, so an apostrophe must be escaped there but stays
    // as it is in text. The double quote is escaped in both.
    QTest::newRow("quotes") << "say \"it's\"" << "it's \"x\""
                            << QByteArray("<e a='it&apos;s &quot;x&quot;'>say &quot;it's&quot;</e>") << 0;
    // XML parsers turn a raw CR or CR LF into a single LF, so CR is written as a character
    // reference to survive reading. LF needs none in text.
    QTest::newRow("CR in text") << "a\r\nb\rc" << "" << QByteArray("<e a=''>a&#13;\nb&#13;c</e>") << 0;
    // Parsers turn a raw tab, LF or CR inside an attribute into a blank, so all three become
    // references there, while the tab in the text is written as it is.
    QTest::newRow("tab LF CR in attribute") << "t\tx" << "a\tb\nc\rd"
                                           << QByteArray("<e a='a&#9;b&#10;c&#13;d'>t\tx</e>") << 0;
    // The literal is split after \x01 because the "b" would otherwise be read as another hex
    // digit. The NUL is appended as a QChar, since a C string would end at it.
    QTest::newRow("control characters") << QString("a\x01" "b") + QChar(0) << QString("\x1f")
                                        << QByteArray("<e a='\xef\xbf\xbd'>a\xef\xbf\xbd" "b\xef\xbf\xbd</e>") << 3;
    QTest::newRow("noncharacters") << QString(QChar(0xFFFE)) + QChar(0xFFFF) << ""
                                   << QByteArray("<e a=''>\xef\xbf\xbd\xef\xbf\xbd</e>") << 2;
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + "x" + QChar(0xDC00) << ""
                                     << QByteArray("<e a=''>\xef\xbf\xbdx\xef\xbf\xbd</e>") << 2;
    // A valid pair is one character of four UTF-8 bytes and must neither be replaced nor counted.
    QTest::newRow("surrogate pair kept") << QString::fromUtf8("\xf0\x9f\x93\x88") << QString::fromUtf8("\xd0\x96")
                                         << QByteArray("<e a='\xd0\x96'>\xf0\x9f\x93\x88</e>") << 0;
}

void tst_SaveXmlWorker::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, attribute);
    QFETCH(QByteArray, written);
    QFETCH(int, replaced);

    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("r"));
    document.appendChild(root);
    QDomElement element = document.createElement(QStringLiteral("e"));
    element.setAttribute(QStringLiteral("a"), attribute);
    element.appendChild(document.createTextNode(text));
    root.appendChild(element);

    QTemporaryDir dir;
    LogCapture log;
    QCOMPARE(saveAndRead(root, dir.filePath("r.orf")), declaration + "\n<r>\n\t" + written + "\n</r>");
    const QStringList warnings = log.messages(QtWarningMsg);
    // However many characters were replaced, a save logs a single warning that carries the number;
    // a save that replaced nothing logs none.
    QCOMPARE(warnings.size(), replaced > 0 ? 1 : 0);
    if (replaced > 0)
        QVERIFY2(warnings.first().contains(QString::number(replaced)), qPrintable(warnings.first()));
}

// For the tags in defaultTextOnlyTags() only text standing as the first child is written. VID_PID
// loses `<extra/>` and "tail"; vid_pid starts with an element, so it loses its text too and is
// written as an empty open and close pair.
void tst_SaveXmlWorker::textOnlyTags()
{
    const QDomDocument document = parseXml(QStringLiteral(
        "<r><VID_PID>0x1234&amp;<extra/>tail</VID_PID><vid_pid><first/>text</vid_pid><other>0x1</other></r>"));
    QTemporaryDir dir;
    QCOMPARE(saveAndRead(document.documentElement(), dir.filePath("r.orf")),
             declaration
                 + "\n<r>"
                   "\n\t<VID_PID>0x1234&amp;</VID_PID>"
                   "\n\t<vid_pid></vid_pid>"
                   "\n\t<other>0x1</other>"
                   "\n</r>");
}

// An element whose text was followed by more children used to lose them.
void tst_SaveXmlWorker::mixedContentKeepsEveryChild()
{
    // `note` and `last` begin with text, so everything below them stays on one line, even `c`,
    // which holds only an element. `plain` has no text of its own and is indented.
    const QString source = QStringLiteral(
        "<r><note>before<b>bold<i>x</i></b> after<br/><c><d>deep</d></c>end</note>"
        "<plain><a>1</a><!--c--><b/></plain><last>t<x/></last></r>");
    const QDomDocument document = parseXml(source);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.orf"));
    QCOMPARE(saveAndRead(document.documentElement(), path),
             declaration
                 + "\n<r>"
                   "\n\t<note>before<b>bold<i>x</i></b> after<br/><c><d>deep</d></c>end</note>"
                   "\n\t<plain>"
                   "\n\t\t<a>1</a>"
                   "\n\t\t<!--c-->"
                   "\n\t\t<b/>"
                   "\n\t</plain>"
                   "\n\t<last>t<x/></last>"
                   "\n</r>");

    bool ok = false;
    const QDomDocument reloaded = Helpers::loadXMLfromFile(path, ok);
    QVERIFY(ok);
    // The tabs and line breaks added around the children of `r` and `plain` are dropped on loading
    // as whitespace-only text, so both trees give the same compact form.
    QCOMPARE(compactText(reloaded.documentElement()), compactText(document.documentElement()));
}

// The comments outside the root are not part of the element handed over, and the processing
// instruction inside it is dropped by the writer. The declaration is the fixed UTF-8 one, whatever
// encoding the source named.
void tst_SaveXmlWorker::onlyTheRootIsKept()
{
    const QDomDocument document = parseXml(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><!-- before the root -->"
        "<r><?target data?><a>x</a></r><!-- after the root -->"));
    QTemporaryDir dir;
    QCOMPARE(saveAndRead(document.documentElement(), dir.filePath("r.orf")),
             declaration + "\n<r>\n\t<a>x</a>\n</r>");
}

// The files must read back in other XML readers with every value intact.
void tst_SaveXmlWorker::outsideReaders()
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString python = findPython();
    if (xmllint.isEmpty() || python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint or python3 is not installed (scripts/bootstrap installs both)");

    // Each value is stored both as attribute and as text, because the two are escaped differently.
    // The literal "&amp;" must come back as these five characters, not as "&", and "]]>" may not
    // stand unescaped in XML text.
    const QStringList values = {
        QStringLiteral("plain"),
        QStringLiteral("R&S <tag> \"double\" 'single' ]]> -- &amp;"),
        QStringLiteral("line1\nline2\r\nline3\rend"),
        QStringLiteral("tab\there\t"),
        QStringLiteral("  blanks around  "),
        QString("ctl\x01\x08\x0b\x0c\x1f") + QChar(0) + QStringLiteral("end"),
        QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xD800) + "x" + QChar(0xDFFF),
        QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb5\xd1\x80\xd0\xba\xd0\xb0 \xe2\x80\x94 \xf0\x9f\x93\x88"),
        QStringLiteral("\t\n "),
    };

    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("r"));
    document.appendChild(root);
    for (const QString &value : values) {
        QDomElement element = document.createElement(QStringLiteral("e"));
        element.setAttribute(QStringLiteral("a"), value);
        element.appendChild(document.createTextNode(value));
        root.appendChild(element);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.orf"));
    {
        // Some of these values hold characters that get replaced, which logs a warning; the block
        // limits the capture to the save.
        LogCapture quiet;
        saveAndRead(root, path);
    }

    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), path});
    QVERIFY(lint.waitForFinished(30000));
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());

    QProcess reader;
    // ElementTree gives None for an element without text, hence the `or ''`. json.dumps() writes
    // characters beyond ASCII as escapes, so the output does not depend on the encoding of
    // Python's standard output.
    reader.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import json, sys, xml.etree.ElementTree as ET\n"
                                         "root = ET.parse(sys.argv[1]).getroot()\n"
                                         "print(json.dumps([[e.text or '', e.get('a')] for e in root]))\n"),
                          path});
    QVERIFY(reader.waitForFinished(30000));
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QJsonArray pairs = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    // Readers return the elements in document order, so equal sizes let the loop below match pair,
    // element and value by index.
    QCOMPARE(pairs.size(), values.size());

    bool ok = false;
    const QDomDocument reloaded = Helpers::loadXMLfromFile(path, ok);
    QVERIFY(ok);
    const QList<QDomElement> elements = Helpers::firstLevelElements(reloaded.documentElement(), QStringLiteral("e"));
    QCOMPARE(elements.size(), values.size());

    for (int i = 0; i < values.size(); ++i) {
        const QString expected = readableForm(values.at(i));
        QCOMPARE(pairs.at(i).toArray().at(0).toString(), expected);
        QCOMPARE(pairs.at(i).toArray().at(1).toString(), expected);
        QCOMPARE(elements.at(i).attribute(QStringLiteral("a")), expected);
        // Our own reader drops whitespace-only text, which the report never holds.
        if (!expected.trimmed().isEmpty())
            QCOMPARE(elements.at(i).text(), expected);
    }
}

void tst_SaveXmlWorker::cancelledSaveLeavesNoTrace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.orf"));
    {
        // The block closes the file, so "previous" is on disk before the worker runs.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("previous");
    }
    const QDomDocument document = parseXml(QStringLiteral("<r><a/></r>"));

    SaveXmlWorker worker(path, XmlSaver::defaultTextOnlyTags());
    QSignalSpy finished(&worker, &SaveXmlWorker::savingFinished);
    // The stop is raised before the save starts and stays pending until savingToBuffer() meets it.
    // That save still emits savingFinished once, but keeps the old content and the serial 0.
    worker.termineteSerialize();
    worker.savingToBuffer(document.documentElement().cloneNode(true), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(readFile(path), QByteArray("previous"));
    // The report must be the only entry, so a partly written file left beside it would fail here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"r.orf"});
    QCOMPARE(worker.lastWrittenSerial(), quint64(0));

    // The stop raised for the cancelled save does not reach the next one.
    worker.savingToBuffer(document.documentElement().cloneNode(true), 2);
    QCOMPARE(readFile(path), declaration + "\n<r>\n\t<a/>\n</r>");
    QCOMPARE(worker.lastWrittenSerial(), quint64(2));
}

void tst_SaveXmlWorker::writeFailures_data()
{
    QTest::addColumn<QString>("blocker"); // what stands in the way: a file or a folder
    QTest::addColumn<QString>("reportPath");

    // Here "folder" is a regular file, so nothing can be created below it. In the next row the
    // trailing slash makes block() create a folder where the report should go.
    QTest::newRow("path below a regular file") << "folder" << "folder/report.orf";
    QTest::newRow("folder at the report path") << "report.orf/" << "report.orf";
}

// Four saves run through one worker: two fail, the third succeeds, the fourth fails. The failure
// signals count 1 after the second, still 1 after the third and 2 after the fourth, while the last
// written serial goes 0, 3, 3.
void tst_SaveXmlWorker::writeFailures()
{
    QFETCH(QString, blocker);
    QFETCH(QString, reportPath);

    QTemporaryDir dir;
    const QString blockerPath = dir.filePath(blocker);
    const auto block = [&]() {
        if (blocker.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(blockerPath);
        } else {
            QFile file(blockerPath);
            file.open(QIODevice::WriteOnly);
        }
    };
    const auto unblock = [&]() {
        if (blocker.endsWith(QLatin1Char('/'))) {
            QDir(blockerPath).removeRecursively();
        } else {
            // Removing the file is not enough: the report's parent folder has to exist before the
            // next save can succeed.
            QFile::remove(blockerPath);
            QDir().mkpath(blockerPath);
        }
    };
    const QString path = dir.filePath(reportPath);
    const QDomDocument document = parseXml(QStringLiteral("<r><a/></r>"));
    const QByteArray expected = declaration + "\n<r>\n\t<a/>\n</r>";

    SaveXmlWorker worker(path, XmlSaver::defaultTextOnlyTags());
    QSignalSpy failed(&worker, &SaveXmlWorker::signalSaveFailed);
    QSignalSpy finished(&worker, &SaveXmlWorker::savingFinished);
    LogCapture log;

    block();
    worker.savingToBuffer(document.documentElement().cloneNode(true), 1);
    worker.savingToBuffer(document.documentElement().cloneNode(true), 2);
    QCOMPARE(finished.count(), 2);
    // Each failed save logs both messages, so two saves give four, although only the first emits
    // signalSaveFailed.
    QCOMPARE(log.messages(QtWarningMsg), (QStringList{notOpen1, notOpen2, notOpen1, notOpen2}));
    QCOMPARE(failed.count(), 1); // one signal for the run of failures
    QCOMPARE(failed.first().at(0).toString(), path);
    QVERIFY(!failed.first().at(1).toString().isEmpty());
    QCOMPARE(worker.lastWrittenSerial(), quint64(0));

    unblock();
    worker.savingToBuffer(document.documentElement().cloneNode(true), 3);
    QCOMPARE(readFile(path), expected);
    QCOMPARE(worker.lastWrittenSerial(), quint64(3));
    QCOMPARE(failed.count(), 1);

    // A later failure starts a new run, which is announced again.
    if (blocker.endsWith(QLatin1Char('/')))
        QVERIFY(QFile::rename(path, path + ".kept"));
    else
        QVERIFY(QDir().rename(blockerPath, blockerPath + ".kept"));
    // The blocker needs its name free again. The report just saved, or the folder holding it, was
    // therefore renamed to ".kept" first.
    block();
    worker.savingToBuffer(document.documentElement().cloneNode(true), 4);
    QCOMPARE(failed.count(), 2);
    // A failed save leaves the serial of the last successful one in place.
    QCOMPARE(worker.lastWrittenSerial(), quint64(3));
}

QTEST_GUILESS_MAIN(tst_SaveXmlWorker)
#include "tst_SaveXmlWorker.moc"
