/*
 * Checks Helpers::GetConfig, which reads the config element of one report item against the mask of
 * the page at the same index and answers a map with typed values and error texts. The table in
 * check_data feeds check(), one block of settings per row, with the expected values written in the
 * notation of variantText. Two more tests cover the choice of item and page by index, and the
 * removal of comments, which changes the documents passed in. Pages builds the page list these
 * calls need and has to outlive them.
 */
#include "Helpers.h"
#include "TemporaryHome.h"
#include "VNATemplate.h"
#include "VariantText.h"
#include "XmlFixtures.h"

#include <QtTest>

#include <memory>

namespace {

// The mask every row of the table is checked against, unless the row brings its own.
const QString standardMask = QStringLiteral(
    "<config>"
    "<!-- frequencies -->"
    "<f_min type='float' key='F_MIN'/>"
    "<f_max type=' float ' key='F_MAX'/>"
    "<mode type='int' values='1,2, 3 ,4'/>"
    "<count type='int'/>"
    "<name type='string'/>"
    "<on type='bool'/>"
    "<ports type='int_array'/>"
    "<limits type='float_array'/>"
    "<labels type='string_array'/>"
    "<flags type='bool_array'/>"
    "<wrong type='Int'/>"
    "<group><a type='int'/><inner><b type='string'/></inner></group>"
    "<records type='tag_array'><record><x type='int'/><y type='string'/></record></records>"
    "</config>");

// Compared character for character as part of an error text, so the long run of blanks matters.
const QString validTypes = QStringLiteral(
    "int, float, bool, string, int_array,                                            float_array, string_array, "
    "bool_array");

// Pages with the given masks ("" for a page whose template has none).
struct Pages
{
    // An empty mask leaves configMask a null document. The pages keep the order of the masks,
    // since GetConfig pairs items and pages by index.
    explicit Pages(const QStringList &masks)
    {
        for (const QString &mask : masks) {
            VNATemplateInfo info;
            if (!mask.isEmpty())
                info.configMask = parseXml(mask);
            auto page = std::make_unique<VNATemplate>(nullptr, nullptr, nullptr, nullptr);
            page->setTemplateInfo(info);
            // The raw pointer is taken before ownership moves on. Moving the unique_ptr, or
            // growing the vector, leaves the page at its address, so the list stays valid.
            list.append(page.get());
            owned.push_back(std::move(page));
        }
    }
    QList<VNATemplate *> list;
    // Owns the pages that list only points to, and makes Pages impossible to copy.
    std::vector<std::unique_ptr<VNATemplate>> owned;
};

// Looks at direct children only, so a test can tell a level that lost its comments from a deeper
// one that kept them.
bool hasComment(const QDomNode &node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isComment())
            return true;
    }
    return false;
}

} // namespace

// The home member is built with the test object, before the first slot runs and so before any page
// exists.
class tst_ConfigCheck : public QObject
{
    Q_OBJECT

    // Pages read the style manager's scale, whose schemes come from the home folder.
    TemporaryHome home;

private slots:
    void check_data();
    void check();
    void indexSelectsItemAndPage();
    void commentsRemovedAtVisitedLevels();
};

// A number that does not convert leaves an error and a zero entry, whereas a bool that does not
// convert or a value that is not allowed leaves an error and no entry.
void tst_ConfigCheck::check_data()
{
    QTest::addColumn<QString>("block"); // the content of the item's config element
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("errors");

    // Numbers are trimmed but strings keep their blanks. 0.7 shows as 0.69999999999999996 because
    // variantText prints 17 digits. Inside a bool_array "yes" counts as true, though a plain bool
    // refuses it further down.
    QTest::newRow("every setting matches")
        << "<f_min>1e6</f_min><f_max> 2.5e9 </f_max><mode>3</mode><count>-7</count><name> abc </name><on>TRUE</on>"
           "<ports>[1, 2]</ports><limits>[[0.5, 0.7], [1, 2]]</limits><labels>[\"a\", b]</labels>"
           "<flags>[yes, 0]</flags>"
           "<group><a>5</a><inner><b>x</b></inner></group>"
           "<records><record><x>1</x><y>p</y></record><record><x>2</x><y>q</y></record></records>"
        << standardMask
        << "{count: -7, f_max: 2500000000d, f_min: 1000000d, flags: [true, false], group: {a: 5, inner: {b: 'x'}}, "
           "labels: ['\"a\"', 'b'], limits: [[0.5d, 0.69999999999999996d], [1d, 2d]], mode: 3, name: ' abc ', "
           "on: true, ports: [1, 2], records: [{x: 1, y: 'p'}, {x: 2, y: 'q'}]}"
        << QStringList();
    // An unknown tag is left out of the result; a known but empty one stays in it as null.
    QTest::newRow("unknown and empty settings")
        << "<f_min>1</f_min><unknown>5</unknown><name/><mode>2</mode>" << standardMask
        << "{f_min: 1d, mode: 2, name: null}"
        << QStringList{"Error tag name: 'unknown' from 'config'", "Tag 'name' empty."};
    // Blanks are ignored on both sides: the mask lists this value as " 3 " too.
    QTest::newRow("allowed value with blanks") << "<mode> 3 </mode>" << standardMask << "{mode: 3}" << QStringList();
    QTest::newRow("value not allowed")
        << "<mode>5</mode>" << standardMask << "{}"
        << QStringList{"Value '5' not found. Tag name: 'mode'. Valid values: '1,2, 3 ,4'."};
    QTest::newRow("int does not convert")
        << "<count>12abc</count>" << standardMask << "{count: 0}"
        << QStringList{"Convert error. Tag 'count'. Type: 'int'. Value: '12abc'."};
    // One more than the largest 32-bit int, 2147483647.
    QTest::newRow("int beyond 32 bits")
        << "<count>2147483648</count>" << standardMask << "{count: 0}"
        << QStringList{"Convert error. Tag 'count'. Type: 'int'. Value: '2147483648'."};
    QTest::newRow("comma as decimal point")
        << "<f_min>1,5</f_min>" << standardMask << "{f_min: 0d}"
        << QStringList{"Convert error. Tag 'f_min'. Type: 'float'. Value: '1,5'."};
    // The mask says ' float ' and the message 'float', while the value is quoted with its blank.
    QTest::newRow("trimmed type in error")
        << "<f_max>x </f_max>" << standardMask << "{f_max: 0d}"
        << QStringList{"Convert error. Tag 'f_max'. Type: 'float'. Value: 'x '."};
    QTest::newRow("bool yes") << "<on>yes</on>" << standardMask << "{}"
                              << QStringList{"Convert error. Tag 'on'. Type: 'bool'. Value: 'yes'."};
    QTest::newRow("bool False") << "<on>False</on>" << standardMask << "{on: false}" << QStringList();
    // With both words in the text, true wins.
    QTest::newRow("bool with both words") << "<on>false or TRUE</on>" << standardMask << "{on: true}"
                                          << QStringList();
    QTest::newRow("unknown type")
        << "<wrong>1</wrong>" << standardMask << "{}"
        << QStringList{"Incorrect type 'Int'. Tag name: 'wrong'. Mask tag name: 'wrong'. Valid types: '" + validTypes
                       + "'."};
    // The mask gives f_min the key F_MIN, so that word stands for its value, 1000, in other
    // settings and inside arrays. A quoted "F_MIN" loses its quotes on the way, unlike the
    // ordinary label "a" in the first row.
    QTest::newRow("key names a setting")
        << "<f_min> 1000 </f_min><f_max>F_MIN</f_max><limits>[F_MIN, 2]</limits><labels>[\"F_MIN\"]</labels>"
        << standardMask << "{f_max: 1000d, f_min: 1000d, labels: ['1000'], limits: [1000d, 2d]}" << QStringList();
    QTest::newRow("key with a blank is text")
        << "<f_min>1000</f_min><f_max> F_MIN</f_max>" << standardMask << "{f_max: 0d, f_min: 1000d}"
        << QStringList{"Convert error. Tag 'f_max'. Type: 'float'. Value: ' F_MIN'."};
    // The mask's one record serves every child element whatever its tag: other is read as a record
    // too, and its error names 'record'. A field left out, as y in the second record, is no error.
    QTest::newRow("records")
        << "<records><record><x>1</x><y>a</y></record><!-- c --><record><x>2</x></record>"
           "<other><x>3</x><z>9</z></other></records>"
        << standardMask << "{records: [{x: 1, y: 'a'}, {x: 2}, {x: 3}]}"
        << QStringList{"Error tag name: 'z' from 'record'"};
    // The unknown d is also empty but is reported once, as unknown; inner remains as an empty map.
    QTest::newRow("group") << "<group><a>1</a><c>2</c><inner><d/></inner></group>" << standardMask
                           << "{group: {a: 1, inner: {}}}"
                           << QStringList{"Error tag name: 'c' from 'group'", "Error tag name: 'd' from 'inner'"};
    // The later value wins, yet the error of the earlier one stays.
    QTest::newRow("same tag twice") << "<count>1x</count><count>7</count>" << standardMask << "{count: 7}"
                                    << QStringList{"Convert error. Tag 'count'. Type: 'int'. Value: '1x'."};
    // Only the top level is reported: c is unknown, so its child d is not looked at.
    QTest::newRow("page without mask") << "<a>1</a><b/><c><d>2</d></c>" << QString() << "{}"
                                       << QStringList{"Error tag name: 'a' from ''", "Error tag name: 'b' from ''",
                                                      "Error tag name: 'c' from ''"};
    // The value starts with the letter O. The message quotes the failing item, not the whole
    // array, and the other items keep their values.
    QTest::newRow("float array item does not convert")
        << "<limits>[0.5, O.7]</limits>" << standardMask << "{limits: [0.5d, 0d]}"
        << QStringList{"Convert error. Tag 'limits'. Type: 'float_array'. Value: 'O.7'."};
    QTest::newRow("int array items in rows")
        << "<ports>[[1, x], [3, 4y]]</ports>" << standardMask << "{ports: [[1, 0], [3, 0]]}"
        << QStringList{"Convert error. Tag 'ports'. Type: 'int_array'. Value: 'x'.",
                       "Convert error. Tag 'ports'. Type: 'int_array'. Value: '4y'."};
    // An empty item reads as zero, so "[]" becomes a list with one zero, not an empty list.
    QTest::newRow("empty array items are no error")
        << "<ports>[1,,3]</ports><limits>[]</limits>" << standardMask << "{limits: [0d], ports: [1, 0, 3]}"
        << QStringList();
    // The comment stands where the record template is expected, so x has no counterpart and the
    // record comes out empty.
    QTest::newRow("record template after a comment")
        << "<records><record><x>1</x></record></records>"
        << "<config><records type='tag_array'><!-- c --><record><x type='int'/></record></records></config>"
        << "{records: [{}]}" << QStringList{"Error tag name: 'x' from ''"};
}

void tst_ConfigCheck::check()
{
    QFETCH(QString, block);
    QFETCH(QString, mask);
    QFETCH(QString, config);
    QFETCH(QStringList, errors);

    // Parsed anew for each row, because GetConfig changes the document it reads.
    QDomDocument report = parseXml("<report><item idd='Test'><config>" + block + "</config></item></report>");
    QDomElement root = report.documentElement();
    Pages pages({mask});

    const QVariantMap result = Helpers::GetConfig(0, root, pages.list).toMap();
    // Both keys are present even when nothing was read or nothing failed; the map returns them
    // sorted.
    QCOMPARE(result.keys(), (QStringList{"config", "errors"}));
    QCOMPARE(result.value("config").type(), QVariant::Map);
    QCOMPARE(variantText(result.value("config")), config);
    // The order of the errors counts as well as their text.
    QCOMPARE(result.value("errors").toStringList(), errors);
}

// The index counts item elements only: main and spacer do not shift it, so 1 means Second, read
// with the second mask. An item without a config element gives an empty map and no error.
void tst_ConfigCheck::indexSelectsItemAndPage()
{
    QDomDocument report = parseXml(QStringLiteral(
        "<report><main/><item idd='First'><config><count>1</count></config></item><spacer/>"
        "<item idd='Second'><config><n>2</n></config></item><item idd='NoConfig'/></report>"));
    QDomElement root = report.documentElement();
    Pages pages({standardMask, QStringLiteral("<config><n type='string'/></config>"), standardMask});

    QCOMPARE(variantText(Helpers::GetConfig(0, root, pages.list)), QStringLiteral("{config: {count: 1}, errors: []}"));
    QCOMPARE(variantText(Helpers::GetConfig(1, root, pages.list)), QStringLiteral("{config: {n: '2'}, errors: []}"));
    QCOMPARE(variantText(Helpers::GetConfig(2, root, pages.list)), QStringLiteral("{config: {}, errors: []}"));
    // The report has three items, so -1 and 3 lie just outside. The answer there is an invalid
    // QVariant, not a map with empty entries.
    for (int index : {-1, 3}) {
        const QVariant outside = Helpers::GetConfig(index, root, pages.list);
        QVERIFY(!outside.isValid());
    }
    // A page list shorter than the report reads as pages without masks.
    QList<VNATemplate *> fewer = pages.list.mid(0, 1);
    QCOMPARE(Helpers::GetConfig(1, root, fewer).toMap().value("errors").toStringList(),
             QStringList{"Error tag name: 'n' from ''"});
}

// Comments sit at several depths here, and neither the values nor the errors may show a trace of
// them.
void tst_ConfigCheck::commentsRemovedAtVisitedLevels()
{
    QDomDocument report = parseXml(QStringLiteral(
        "<report><item><config><!-- a --><group><!-- b --><a>1</a></group><count>5</count>"
        "<records><!-- d --><record><!-- e --><x>1</x></record></records></config></item></report>"));
    QDomElement root = report.documentElement();
    Pages pages({standardMask});

    const QVariantMap result = Helpers::GetConfig(0, root, pages.list).toMap();
    QCOMPARE(variantText(result.value("errors")), QStringLiteral("[]"));
    QCOMPARE(variantText(result.value("config")),
             QStringLiteral("{count: 5, group: {a: 1}, records: [{x: 1}]}"));

    // DOM handles share their nodes, so what GetConfig removed is missing from this tree too.
    const QDomElement config = root.firstChildElement("item").firstChildElement("config");
    QVERIFY(!hasComment(config));
    QVERIFY(!hasComment(config.firstChildElement("group")));
    QVERIFY(!hasComment(config.firstChildElement("records").firstChildElement("record")));
    QVERIFY(hasComment(config.firstChildElement("records"))); // skipped, not walked

    // The page's own mask document lost its comments too.
    const QDomElement mask = pages.list.first()->getConfigMask().documentElement();
    // standardMask has a comment directly under its root, so there was one to remove.
    QVERIFY(!hasComment(mask));
}

QTEST_MAIN(tst_ConfigCheck)
#include "tst_ConfigCheck.moc"
