/*
 * Checks the XmlHelper functions on a small report held in memory. getXmlElement() walks a path of
 * element names from a starting node, where a segment may choose among siblings by position or by
 * the idd attribute. The lookups are table driven and also verify that the document stays
 * unchanged. The remaining tests cover the listing of direct children and the adding of text to an
 * element.
 */
#include "XmlHelper.h"

#include <QtTest>

namespace {

// The comment and the nested item are there on purpose: the first shifts positions, and the second
// must not show up in a list of first-level items.
const char* const kReport = R"(<report>
 <main><info><num_cert>12</num_cert></info></main>
 <item idd="Main"><config><key_dev_list>a</key_dev_list></config></item>
 <item idd="uncertainties_acm"><config><gradeLineA>1</gradeLineA></config><item idd="nested"/></item>
 <!-- a comment between items -->
 <item idd="last"/>
</report>)";

} // namespace

class tst_XmlHelper : public QObject
{
    Q_OBJECT

private slots:
    void getXmlElement_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("expectedText"); // text of the element found; null: not found

        QTest::newRow("plain path") << "main/info/num_cert" << true << "12";
        QTest::newRow("any letter case") << "MAIN/Info/NUM_CERT" << false << "12";
        QTest::newRow("letter case counts") << "MAIN/info/num_cert" << true << QString();
        // Positions count sibling nodes from 0, starting at the first item: "Main" is 0,
        // "uncertainties_acm" 1, the comment 2 and "last" 3. The element before the items does not
        // count.
        QTest::newRow("position") << "item[1]/config/gradeLineA" << true << "1";
        QTest::newRow("position lands on the comment") << "item[2]" << true << QString();
        // The element is found but has no text. Its expected value is therefore an empty string
        // and not a null one, which would mean "not found".
        QTest::newRow("position counts the comment") << "item[3]" << true << "";
        QTest::newRow("position past the end") << "item[9]" << true << QString();
        QTest::newRow("selection by idd") << "item[uncertainties_acm]/config/gradeLineA" << true << "1";
        // The beginning of an idd is not enough to select the item.
        QTest::newRow("selection is exact") << "item[uncertainties]" << true << QString();
        QTest::newRow("missing element") << "main/info/date" << true << QString();
        // An empty segment makes the whole path fail; it is not skipped.
        QTest::newRow("empty segment") << "main//info" << true << QString();
        QTest::newRow("trailing separator") << "main/info/" << true << QString();
    }

    // A lookup never adds elements, even when the caller passes false as the last flag.
    void getXmlElement()
    {
        QFETCH(QString, path);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, expectedText);

        QDomDocument doc;
        QVERIFY(doc.setContent(QByteArray(kReport)));
        const QString before = doc.toString();
        // Starts as the opposite of the expected result, so the test fails if the function does
        // not write the flag.
        bool notFound = !expectedText.isNull();
        const QDomElement e = Tools::XmlHelper::getXmlElement(
            &doc, doc.documentElement(), path, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive, &notFound, false);

        QCOMPARE(notFound, expectedText.isNull());
        QCOMPARE(e.isNull(), expectedText.isNull());
        if (!e.isNull())
            QCOMPARE(e.text(), expectedText);
        // Comparing the serialised text before and after shows any element the lookup might have
        // added.
        QCOMPARE(doc.toString(), before);
    }

    void firstLevelElementsList()
    {
        QDomDocument doc;
        QVERIFY(doc.setContent(QByteArray(kReport)));
        const QList<QDomElement> items = Tools::XmlHelper::firstLevelElementsList(doc.documentElement(), "item");
        QStringList idds;
        for (const QDomElement& e : items)
            idds << e.attribute("idd");
        // The parentheses keep the commas inside the braces from being read as separators of macro
        // arguments.
        QCOMPARE(idds, (QStringList{"Main", "uncertainties_acm", "last"}));
        // Names are compared with regard to letter case, and a null node gives an empty list.
        QVERIFY(Tools::XmlHelper::firstLevelElementsList(doc.documentElement(), "ITEM").isEmpty());
        QVERIFY(Tools::XmlHelper::firstLevelElementsList(QDomNode(), "item").isEmpty());
    }

    void insertTextInNode()
    {
        QDomDocument doc;
        QDomElement root = doc.createElement("root");
        doc.appendChild(root);
        // The document argument is optional: the first call leaves it out and the second passes
        // it.
        Tools::XmlHelper::insertTextInNode(&root, "a < b");
        Tools::XmlHelper::insertTextInNode(&root, " & c", &doc);
        // The "<" comes back as a plain character, so the text is not parsed as markup. Each call
        // adds a text node of its own, hence the count of 2.
        QCOMPARE(root.text(), QString("a < b & c"));
        QCOMPARE(root.childNodes().count(), 2);

        // Neither a null element nor a null pointer is an error: the calls do nothing.
        QDomElement null;
        Tools::XmlHelper::insertTextInNode(&null, "ignored");
        Tools::XmlHelper::insertTextInNode(nullptr, "ignored");
        QVERIFY(null.isNull());
    }
};

QTEST_APPLESS_MAIN(tst_XmlHelper)
#include "tst_XmlHelper.moc"
