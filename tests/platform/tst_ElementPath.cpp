/*
 * Walks each path of one table over a small report in three settings: the report dialect with tags
 * in any letter case, the report dialect with exact tags, and the page dialect. dialectNamed turns
 * the name of a setting into the dialect, and describe turns the element reached into a short text
 * to compare. Each walk starts from a freshly parsed document, because a walk that creates
 * elements changes it.
 */
#include "ElementPath.h"

#include <QtTest>

namespace {

// "null", the element's n attribute, or "new:<tag>@<parent's n or tag>" for an element the walk made.
QString describe(const QDomElement& element)
{
    if (element.isNull())
        return QStringLiteral("null");
    // Every element of kReport carries an n, so one without it was made by the walk. Its parent
    // may be new as well and is then shown by its tag, as in new:deeper@made.
    if (element.hasAttribute(QStringLiteral("n")))
        return element.attribute(QStringLiteral("n"));
    const QDomElement parent = element.parentNode().toElement();
    return QStringLiteral("new:%1@%2").arg(element.tagName(),
                                           parent.hasAttribute("n") ? parent.attribute("n") : parent.tagName());
}

ElementPath::Dialect dialectNamed(const QString& name)
{
    if (name == QLatin1String("page"))
        return ElementPath::pageDialect();
    return ElementPath::reportDialect(name == QLatin1String("report-cs") ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// The rows depend on the order and spelling here: AccuracyMeasurement stands before Accuracy, the
// attribute is written idd, IDD or testIdd, and the comment takes a place among the children of
// i0. &#10; keeps a real line break in the attribute, where the parser would turn a literal one
// into a blank.
const char* const kReport = "<report n='r'>"
                            "<item idd='Equipment' n='i0'>"
                            "<config n='c0'><key_dev_list n='k0'/></config><!-- note --><config n='c1'/>"
                            "</item>"
                            "<item IDD='equipment' n='i1'><config n='c2'/></item>"
                            "<item testIdd='Power' n='i2'/>"
                            "<spacer idd='S' n='s0'/>"
                            "<item idd='AccuracyMeasurement' n='i3'/>"
                            "<item idd='Accuracy' n='i4'/>"
                            "<item idd='two&#10;lines' n='i5'/>"
                            "<item idd='x[1]y' n='i6'/>"
                            "</report>";

} // namespace

// One grammar, two dialects: the report dialect of the document helpers and the tools
// library (in both letter-case modes) and the dialect of page scripts. Each row holds
// each dialect's answer, so that the differences stand side by side.
class tst_ElementPath : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
};

void tst_ElementPath::walk_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("report");   // report dialect, tags in any letter case
    QTest::addColumn<QString>("reportCs"); // report dialect, tags compared exactly
    QTest::addColumn<QString>("page");

    QTest::newRow("plain steps") << "item/config/key_dev_list" << false << "k0" << "k0" << "k0";
    QTest::newRow("letter case of tags") << "ITEM/Config" << false << "c0" << "null" << "null";
    QTest::newRow("missing last step") << "item/config/missing" << false << "null" << "null" << "null";
    // Report compares the value letter for letter and finds i1; page ignores letter case and stops
    // at i0, which comes first.
    QTest::newRow("selection, exact value") << "item[equipment]" << false << "i1" << "i1" << "i0";
    QTest::newRow("selection, any idd attribute") << "item[Power]" << false << "i2" << "i2" << "null";
    // Page accepts contained text too, but the exact i4 wins over the earlier i3, whose
    // AccuracyMeasurement merely contains the word.
    QTest::newRow("selection, exact before contained") << "item[Accuracy]" << false << "i4" << "i4" << "i4";
    QTest::newRow("selection, contained") << "item[Measure]" << false << "null" << "null" << "i3";
    // The spacer with exactly this idd is no item. Page goes on to i3, since AccuracyMeasurement
    // contains an s when letter case is ignored.
    QTest::newRow("selection lands on another tag") << "item[S]" << false << "null" << "null" << "i3";
    QTest::newRow("selection, empty text") << "item[]" << false << "null" << "null" << "i0";
    QTest::newRow("selection holding a line break") << "item[two\nlines]" << false << "i5" << "i5" << "i5";
    QTest::newRow("selection holding brackets") << "item[x[1]y]" << false << "i6" << "i6" << "null";
    QTest::newRow("selection without match") << "item[Nope]" << false << "null" << "null" << "null";
    QTest::newRow("position 0") << "item[0]/config[0]" << false << "c0" << "c0" << "c0";
    // The children of i0 are config, comment, config. Report counts nodes, so 1 is the comment and
    // gives null; page counts elements, so 1 is c1. With 2 in the next row it is the other way
    // round.
    QTest::newRow("position by node or by element") << "item[0]/config[1]" << false << "null" << "null" << "c1";
    QTest::newRow("position counting the comment") << "item[0]/config[2]" << false << "c1" << "c1" << "null";
    QTest::newRow("position among items") << "item[1]" << false << "i1" << "i1" << "i1";
    QTest::newRow("position past the end") << "item[9]" << false << "null" << "null" << "null";
    QTest::newRow("position overflowing int") << "item[99999999999]" << false << "null" << "null" << "null";
    QTest::newRow("doubled slash") << "item//config" << false << "null" << "null" << "null";
    QTest::newRow("leading slash") << "/item" << false << "null" << "null" << "null";
    QTest::newRow("trailing slash") << "item/" << false << "null" << "null" << "null";
    QTest::newRow("empty path") << "" << false << "null" << "null" << "null";
    QTest::newRow("bracket without name") << "[0]" << false << "null" << "null" << "null";

    QTest::newRow("create: existing path") << "item/config" << true << "c0" << "c0" << "c0";
    QTest::newRow("create: missing step") << "item/missing" << true << "new:missing@i0" << "new:missing@i0"
                                          << "new:missing@i0";
    QTest::newRow("create: two levels") << "item/made/deeper" << true << "new:deeper@made" << "new:deeper@made"
                                        << "new:deeper@made";
    // When letter case is ignored, Item is the existing i0 and gets the x; with exact tags a new
    // Item is made first and x goes into that.
    QTest::newRow("create: letter case") << "Item/x" << true << "new:x@i0" << "new:x@Item" << "new:x@Item";
    // Page makes an element for a selection or position that matches nothing; report gives up.
    QTest::newRow("create: selection") << "item[Nope]/x" << true << "null" << "null" << "new:x@item";
    QTest::newRow("create: position") << "item[0]/config[3]" << true << "null" << "null" << "new:config@i0";
    QTest::newRow("create: position past the end") << "item[9]" << true << "null" << "null" << "new:item@r";
    // The step made could be created before the last step fails in the report dialect, so walk
    // checks that no such element is left behind.
    QTest::newRow("create: nothing short of the whole path") << "item/made/item[Nope]" << true << "null" << "null"
                                                             << "new:item@made";
    // Page makes an item for position 9, but a number too large for an int fails there too, again
    // without leaving made in the document.
    QTest::newRow("create: position overflowing int") << "made/item[99999999999]" << true << "null" << "null"
                                                      << "null";
    QTest::newRow("create: empty step") << "made//x" << true << "null" << "null" << "null";
    QTest::newRow("create: line break in a selection") << "made/item[a\nb]" << true << "null" << "null"
                                                       << "new:item@made";
}

void tst_ElementPath::walk()
{
    QFETCH(QString, path);
    QFETCH(bool, create);
    QFETCH(QString, report);
    QFETCH(QString, reportCs);
    QFETCH(QString, page);

    const QList<QPair<QString, QString>> answers{{"report", report}, {"report-cs", reportCs}, {"page", page}};
    for (const auto& answer : answers) {
        QDomDocument document;
        QVERIFY(document.setContent(QByteArray(kReport)));
        // Taken after parsing and not from kReport, so that both texts come from the same
        // serializer and differ just by changes of the tree.
        const QString before = document.toString();

        const ElementPath::Result result =
            ElementPath::walk(document.documentElement(), path, dialectNamed(answer.first), create, &document);
        QCOMPARE(answer.first + ": " + describe(result.element), answer.first + ": " + answer.second);
        // A lookup, and a walk that finds nothing, leave the document as it was.
        if (!create || result.element.isNull())
            QCOMPARE(document.toString(), before);
        if (!result.element.isNull())
            QCOMPARE(result.element.ownerDocument(), document);
    }
}

QTEST_APPLESS_MAIN(tst_ElementPath)
#include "tst_ElementPath.moc"
