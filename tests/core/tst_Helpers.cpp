/*
 * Checks the Helpers functions for finding, creating and clearing XML nodes, loading a document
 * and replacing text codes. The XML fixtures number their elements with an n attribute, and the
 * describe functions turn a result into those numbers, so each table row can state in a short
 * string which element it expects. An element made by the lookup has no n, which is how it is told
 * from an existing one. Output flags start with the opposite of the expected value, so a function
 * that forgets to set its flag fails the test.
 */
#include "Helpers.h"
#include "LogCapture.h"
#include "XmlFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "null", the element's n attribute, or "new:<tag>@<parent's n>" for an element made by the lookup.
QString describe(const QDomElement &element)
{
    if (element.isNull())
        return QStringLiteral("null");
    if (element.hasAttribute(QStringLiteral("n")))
        return element.attribute(QStringLiteral("n"));
    // The parent's n is empty when the parent was created as well, so item/made/deeper gives
    // "new:deeper@" with nothing after the sign.
    return QStringLiteral("new:%1@%2").arg(element.tagName(), element.parentNode().toElement().attribute("n"));
}

QString describe(const QList<QDomElement> &elements)
{
    QStringList names;
    // Shows the elements in the order they were returned, so a comparison checks order and
    // duplicates as well as the choice.
    for (const QDomElement &element : elements)
        names.append(element.attribute(QStringLiteral("n")));
    return names.join(QLatin1Char(','));
}

} // namespace

class tst_Helpers : public QObject
{
    Q_OBJECT

private slots:
    void getXmlElement_data();
    void getXmlElement();
    void firstLevelElements_data();
    void firstLevelElements();
    void textAndChildren();
    void loadXMLfromFile_data();
    void loadXMLfromFile();
    void textHelpers();
};

// Rows with lookupOnly set must find an element or fail. The others may also create what is
// missing, but only for segments with a plain name.
void tst_Helpers::getXmlElement_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("lookupOnly");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("notFound");

    QTest::newRow("plain path") << "item/config" << false << true << "c0" << false;
    QTest::newRow("any case") << "ITEM/Config/KEY_DEV_LIST" << false << true << "k0" << false;
    QTest::newRow("case-sensitive miss") << "item/Config" << true << true << "null" << true;
    QTest::newRow("missing last segment") << "item/config/missing" << false << true << "null" << true;
    QTest::newRow("selection") << "item[Equipment]" << false << true << "i0" << false;
    // The value in brackets is compared with case even though the tags are not. Here equipment
    // picks i1 and so c2, not i0 with its Equipment.
    QTest::newRow("selection is exact") << "item[equipment]/config" << false << true << "c2" << false;
    // The value is also found in testIdd, as it is in idd and IDD in the rows above.
    QTest::newRow("any idd attribute") << "item[Power]" << false << true << "i2" << false;
    // The spacer element does carry S, but its tag is not item, so the value alone is not enough.
    QTest::newRow("selection on other tag") << "item[S]" << false << true << "null" << true;
    QTest::newRow("selection without match") << "item[Nope]" << false << true << "null" << true;
    QTest::newRow("position 0") << "item[0]/config[0]" << false << true << "c0" << false;
    // A number in brackets counts sibling nodes from 0, comments included. Under the first item,
    // c0 is 0, the comment is 1 and c1 is 2.
    QTest::newRow("position counts comments") << "item[0]/config[2]" << false << true << "c1" << false;
    QTest::newRow("position on a comment") << "item[0]/config[1]" << false << true << "null" << true;
    QTest::newRow("position 2") << "item[2]" << false << true << "i2" << false;
    QTest::newRow("position past last sibling") << "item[9]" << false << true << "null" << true;
    // The number is larger than an int can hold. It must be reported as not found and, although
    // creation is allowed here, add nothing.
    QTest::newRow("position overflowing int") << "item[99999999999]" << false << false << "null" << true;
    QTest::newRow("doubled slash") << "item//config" << false << true << "null" << true;
    QTest::newRow("leading slash") << "/item" << false << true << "null" << true;
    QTest::newRow("trailing slash") << "item/" << false << true << "null" << true;
    QTest::newRow("empty path") << "" << false << true << "null" << true;

    // A missing plain name is added under the element found so far, which is i0, the first item.
    QTest::newRow("create plain segment") << "item/missing" << false << false << "new:missing@i0" << false;
    QTest::newRow("create two levels") << "item/made/deeper" << false << false << "new:deeper@" << false;
    QTest::newRow("create finds existing") << "item/config" << false << false << "c0" << false;
    // Creation is refused for a position, a selection or an empty segment, since none of them
    // gives a usable new element. The flag then reports not found.
    QTest::newRow("create past last sibling") << "item[9]" << false << false << "null" << true;
    QTest::newRow("create bracketed miss") << "item[Nope]" << false << false << "null" << true;
    QTest::newRow("create empty segment") << "item//x" << false << false << "null" << true;
}

void tst_Helpers::getXmlElement()
{
    QFETCH(QString, path);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, lookupOnly);
    QFETCH(QString, expected);
    QFETCH(bool, notFound);

    QDomDocument document = parseXml(QStringLiteral(
        "<report n='r'>"
        "<item idd='Equipment' n='i0'>"
        "<config n='c0'><key_dev_list n='k0'/></config><!-- note --><config n='c1'/>"
        "</item>"
        "<item IDD='equipment' n='i1'><config n='c2'/></item>"
        "<item testIdd='Power' n='i2'/>"
        "<spacer idd='S' n='s0'/>"
        "</report>"));
    const QString before = document.toString();

    bool flag = !notFound; // the lookup must set or clear it
    const QDomElement found = Helpers::getXmlElement(&document, document.documentElement(), path,
                                                     caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive,
                                                     &flag, lookupOnly);
    QCOMPARE(describe(found), expected);
    QCOMPARE(flag, notFound);
    // A failed lookup must leave the document as it was, even when creation was allowed. Comparing
    // the whole text would also reveal parent elements left behind half way.
    if (lookupOnly || found.isNull())
        QCOMPARE(document.toString(), before);
    // A new element must belong to the document that was passed in.
    if (expected.startsWith(QLatin1String("new:")))
        QCOMPARE(found.ownerDocument(), document);

    // Without a flag pointer the result is the same.
    QDomDocument again = parseXml(before);
    QCOMPARE(describe(Helpers::getXmlElement(&again, again.documentElement(), path,
                                             caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive, nullptr,
                                             lookupOnly)),
             expected);
}

// The two overloads differ in case: the single tag must match exactly, while the tag list ignores
// case. That is why item gives 1,4 in one form and 1,2,4 in the other.
void tst_Helpers::firstLevelElements_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<bool>("oneTagForm");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one tag") << QStringList{"item"} << true << "1,4";
    QTest::newRow("one tag is case-sensitive") << QStringList{"Item"} << true << "2";
    QTest::newRow("one empty tag") << QStringList{""} << true << "";
    // The result follows the order of the document, not of the tag list. The nested item is never
    // included, as only direct children count.
    QTest::newRow("tag list past comments and text") << QStringList{"item", "spacer"} << false << "1,2,3,4";
    // Both tags fit the same elements, but each element may appear only once.
    QTest::newRow("tag list takes each element once") << QStringList{"ITEM", "item"} << false << "1,2,4";
    QTest::newRow("empty tag list") << QStringList{} << false << "";
}

void tst_Helpers::firstLevelElements()
{
    QFETCH(QStringList, tags);
    QFETCH(bool, oneTagForm);
    QFETCH(QString, expected);

    const QDomDocument document = parseXml(QStringLiteral(
        "<r><!--first--><item n='1'><item n='nested'/></item>text<Item n='2'/><spacer n='3'/><!--between-->"
        "<item n='4'/><other n='5'/></r>"));
    const QDomElement root = document.documentElement();
    const QList<QDomElement> found = oneTagForm ? Helpers::firstLevelElements(root, tags.first())
                                                : Helpers::firstLevelElements(root, tags);
    QCOMPARE(describe(found), expected);

    // A null node has no children to offer and must give an empty list.
    QVERIFY(Helpers::firstLevelElements(QDomNode(), tags).isEmpty());
}

void tst_Helpers::textAndChildren()
{
    const QDomDocument document = parseXml(QStringLiteral(
        "<r><a><b/>x<c/>y</a><d><![CDATA[<raw>]]>z</d><e><f/></e></r>"));
    const QDomElement root = document.documentElement();

    // The first text child is returned even when an element stands before it; the y after the
    // second element is not added.
    QCOMPARE(Helpers::TextInside(root.firstChildElement("a")).data(), QStringLiteral("x"));
    // A CDATA section counts as text, and its content comes back without the CDATA markers.
    QCOMPARE(Helpers::TextInside(root.firstChildElement("d")).data(), QStringLiteral("<raw>"));
    QVERIFY(Helpers::TextInside(root.firstChildElement("e")).isNull());
    QVERIFY(Helpers::TextInside(QDomNode()).isNull());
    QVERIFY(Helpers::checkNode(root));
    QVERIFY(!Helpers::checkNode(root.firstChildElement("missing")));

    // This is a handle to the node in the document and not a copy, so clearing it also changes
    // what root sees.
    QDomElement a = root.firstChildElement("a");
    Helpers::clearNode(a);
    QVERIFY(!a.hasChildNodes());
    QVERIFY(!root.firstChildElement("a").isNull()); // the node itself stays
    // Passing a null node must be harmless; the test only has to get past this call.
    Helpers::clearNode(QDomNode());
}

void tst_Helpers::loadXMLfromFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("warning");

    // The prefix and its namespace are there for the checks on localName and namespaceURI, which
    // Qt fills in only when namespaces are processed.
    QTest::newRow("well-formed") << QByteArray("<?xml version='1.0'?>\n<r xmlns:t='urn:t'><t:a/></r>") << true
                                 << QString();
    QTest::newRow("tag mismatch") << QByteArray("<r>\n  <a>\n</r>\n") << false
                                  << "XmlLoader: %1 refused: line 3, column 4: Opening and ending tag mismatch.\n"
                                     "Helpers::loadXMLfromFile: XML ERROR: Line 3, column 4: Opening and ending tag "
                                     "mismatch.";
    // The content is a single space because an empty array in this table means that no file is
    // written.
    QTest::newRow("empty file") << QByteArray(" ") << false
                                << "XmlLoader: %1 refused: line 1, column 0: Premature end of document.\n"
                                   "Helpers::loadXMLfromFile: XML ERROR: Line 1, column 0: Premature end of document.";
    // The file cannot be opened, so the parser is never reached and only Helpers logs a warning.
    QTest::newRow("missing file") << QByteArray() << false
                                  << "Helpers::loadXMLfromFile: Error opening devices.Path: %1";
}

void tst_Helpers::loadXMLfromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QString, warning);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("devices.xml"));
    // The inner block matters: the QFile is closed at its end, so the content is on disk before it
    // is loaded.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    LogCapture log;
    bool flag = !ok;
    const QDomDocument document = Helpers::loadXMLfromFile(path, flag);
    QCOMPARE(flag, ok);
    if (ok) {
        QCOMPARE(document.documentElement().firstChildElement().localName(), QStringLiteral("a"));
        QCOMPARE(document.documentElement().firstChildElement().namespaceURI(), QStringLiteral("urn:t"));
        QVERIFY(log.messages(QtWarningMsg).isEmpty());
    } else {
        // After a failure the caller gets an empty document, with no part of what was parsed
        // before the error.
        QVERIFY(document.documentElement().isNull());
        QVERIFY(!document.hasChildNodes());
        // arg() is called only when there is a %1 to fill, since Qt prints a warning otherwise.
        // Splitting at the line break gives one entry per expected message.
        QCOMPARE(log.messages(QtWarningMsg), (warning.contains("%1") ? warning.arg(path) : warning).split('\n'));
    }
}

void tst_Helpers::textHelpers()
{
    const QString dash(QChar(0x2014));

    // arg() fills both places with the dash. The upper-case &MDASH; must stay as it is, because
    // the codes are matched with case.
    QString text = QStringLiteral("a%1b%1c &MDASH;").arg(dash);
    QCOMPARE(Helpers::ReplaceAsciiWithCode(text), QStringLiteral("a&mdash;b&mdash;c &MDASH;"));
    // The function changes its argument as well as returning the result, so the variable is
    // compared too. The reverse function below is held to the same rule.
    QCOMPARE(text, QStringLiteral("a&mdash;b&mdash;c &MDASH;"));

    text = QStringLiteral("a&nbsp;b&mdash;c&nbsp;d&mdash;e&MDASH;");
    QCOMPARE(Helpers::ReplaceCodesWithAscii(text), QStringLiteral("a b%1c d%1e&MDASH;").arg(dash));
    QCOMPARE(text, QStringLiteral("a b%1c d%1e&MDASH;").arg(dash));

    // Zero and negative start numbers must go into the style as they are, without being raised to
    // 1.
    for (int number : {12, -3, 0}) {
        QCOMPARE(Helpers::InsertListStyleWithStartNumber(number),
                 QStringLiteral("<style type=\"text/css\">.tess_list_continue{\tcounter-reset: break_counter ")
                     + QString::number(number) + QStringLiteral(";}</style>"));
    }
}

// Runs without an application object, which these tests do not need. A test that relies on an
// event loop would need a different main macro.
QTEST_APPLESS_MAIN(tst_Helpers)
#include "tst_Helpers.moc"
