// The page library's reading of analyzer number lists, run in the page's script engine.
#include <QFile>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

namespace {

// The reading of one item as the library first wrote it (a trim per item): the reference
// the faster reading must match.
const char* const kReference = R"(
function referenceRead(text) {
    var trimmed = String(text === null || text === undefined ? '' : text).replace(/^\s+|\s+$/g, '');
    if (trimmed.length === 0)
        return [];
    return trimmed.split(',').map(function (item) {
        var t = String(item).replace(/^\s+|\s+$/g, '');
        return t.length === 0 ? NaN : Number(t);
    });
}
// Both readings as text that tells NaN, -0 and the infinities apart.
function describe(list) {
    return '[' + list.map(function (v) { return v === 0 && 1 / v < 0 ? '-0' : String(v); }).join(' ') + ']';
}
)";

} // namespace

// The tests share one page, so the functions that initTestCase() defines in it remain available to
// the scripts of the later tests.
class tst_ConvertScript : public QObject
{
    Q_OBJECT

    QWebPage page;

    QVariant js(const QString& script) { return page.mainFrame()->evaluateJavaScript(script); }

private slots:
    void initTestCase()
    {
        // Read from the source tree through a path fixed at build time, so the test covers the
        // script as it stands there.
        QFile library(QStringLiteral(TESSARA_SOURCE_DIR "/data/javascript/convert.js"));
        QVERIFY(library.open(QIODevice::ReadOnly));
        js(QString::fromUtf8(library.readAll()));
        // Defines referenceRead() and describe(), which the scripts below call by name.
        js(QString::fromLatin1(kReference));
        // A library that did not load would leave the name undefined; this stops the run here and
        // not in row after row.
        QCOMPARE(js("typeof convertAnalyzerDataToNumArray").toString(), QStringLiteral("function"));
    }

    void analyzerAnswers_data()
    {
        // The text is pasted into a function call, which is why strings carry their own quotes and
        // null, undefined and 42 can be passed as such. A doubled backslash in C++ reaches the
        // script as a single one.
        QTest::addColumn<QString>("answer"); // a script expression
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbers") << "'1.5E+06,2,-3e-2'" << "[1500000 2 -0.03]";
        QTest::newRow("blanks around items and answer") << "' 1 ,\\t2\\n, 3 \\r\\n'" << "[1 2 3]";
        // Ordinary text output shows -0 as 0. describe() tells them apart by dividing 1 by the
        // value, which gives minus infinity for -0.
        QTest::newRow("signs and zeros") << "'+4,-0,0,+0.0,-0e5,.0'" << "[4 -0 0 0 -0 0]";
        // Empty items keep their place as NaN, so later values do not shift. Number() alone would
        // turn them into 0, a believable but false reading.
        QTest::newRow("empty and blank items") << "'1,,  ,2,'" << "[1 NaN NaN 2 NaN]";
        QTest::newRow("no numbers") << "'abc,1a,--1,0x,NaN'" << "[NaN NaN NaN NaN NaN]";
        // The conversion follows the script's Number() and lets these through; keeping infinities
        // out is the task of finiteNumbers().
        QTest::newRow("infinities and hex") << "'Infinity,-Infinity,0x10'" << "[Infinity -Infinity 16]";
        QTest::newRow("empty answer") << "''" << "[]";
        QTest::newRow("blank answer") << "' \\n '" << "[]";
        QTest::newRow("null") << "null" << "[]";
        QTest::newRow("undefined") << "undefined" << "[]";
        QTest::newRow("a number") << "42" << "[42]";
    }

    void analyzerAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QCOMPARE(js("describe(convertAnalyzerDataToNumArray(" + answer + "))").toString(), expected);
        // The reference is held to the same expected values, so the comparison on generated items
        // below rests on a reading that was itself checked.
        QCOMPARE(js("describe(referenceRead(" + answer + "))").toString(), expected);
    }

    // Saved and answered lists are used only as lists of finite numbers of the count asked for.
    void finiteNumberLists_data()
    {
        QTest::addColumn<QString>("call"); // a script expression
        QTest::addColumn<bool>("taken");
        // Without a second argument the length is free, but the list still may not be empty.
        QTest::newRow("numbers, any count") << "finiteNumbers([1, -2.5, 0])" << true;
        QTest::newRow("numbers of the count") << "finiteNumbers([1, 2], 2)" << true;
        QTest::newRow("another count") << "finiteNumbers([1, 2, 3], 2)" << false;
        QTest::newRow("empty") << "finiteNumbers([])" << false;
        QTest::newRow("NaN") << "finiteNumbers([1, NaN])" << false;
        QTest::newRow("infinity") << "finiteNumbers([Infinity])" << false;
        // Number() would make 1 of this text and 0 of null, so the items are judged by their type
        // and not by what they convert to.
        QTest::newRow("number as text") << "finiteNumbers(['1'])" << false;
        QTest::newRow("null item") << "finiteNumbers([null])" << false;
        // Has a length and an item 0 like a list, but is not an array.
        QTest::newRow("not a list") << "finiteNumbers({ length: 1, 0: 1 })" << false;
    }

    void finiteNumberLists()
    {
        QFETCH(QString, call);
        QFETCH(bool, taken);
        // A refused list comes back as null. The strict comparison matters: undefined would count
        // as taken.
        QCOMPARE(js(call + " !== null").toBool(), taken);
    }

    // Items built from every piece an answer may hold read as the first reading read them.
    void sameAsReferenceOnGeneratedItems()
    {
        // The seed is fixed, so each run builds the same texts and a difference can be repeated. A
        // text joins 0 to 11 pieces, commas among them, and so may hold several items. The
        // no-break space is included because \s in the reference trims it too. The loop ends early
        // once five differences are found, which keeps the failure message short.
        const QString differences = js(R"(
            (function () {
                var pieces = ['', ' ', '\t', '\n', '+', '-', '0', '1', '9', '.', 'e', 'E', '+', 'x', 'a', ',', '00', '\u00a0'];
                var seed = 12345, bad = [];
                function next() { seed = (seed * 1103515245 + 12345) % 2147483648; return seed; }
                for (var n = 0; n < 20000 && bad.length < 5; ++n) {
                    var text = '', length = next() % 12;
                    for (var k = 0; k < length; ++k)
                        text += pieces[next() % pieces.length];
                    var a = describe(convertAnalyzerDataToNumArray(text)), b = describe(referenceRead(text));
                    if (a !== b)
                        bad.push(JSON.stringify(text) + ': ' + a + ' instead of ' + b);
                }
                return bad.join('; ');
            })()
        )").toString();
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    }
};

// The page is a member of the test object, so the application has to exist before that object is
// built; this macro creates them in that order.
QTEST_MAIN(tst_ConvertScript)
#include "tst_ConvertScript.moc"
