/*
 * Pins down the helpers that find, move, edit and remove nodes of a configuration, using small XML
 * strings instead of the shipped files. Most tests parse a string, call one helper and compare the
 * compact text of what remains; where nodes move from B to A, both sides are compared, because a
 * move must also empty its source. QDom objects are handles to shared data, so helpers change even
 * the documents declared const here. Tables of rows hold the edge cases, with an empty string
 * standing for "not found".
 */
#include "WaveguideElements.h"

#include "XmlFixtures.h"

#include <QtTest>

using namespace WaveguideElements;

class tst_WaveguideElements : public QObject
{
    Q_OBJECT

private slots:
    void findTests_data();
    void findTests();
    void replaceConfigMovesOnlyWhenBothExist_data();
    void replaceConfigMovesOnlyWhenBothExist();
    void replaceDeviceInfo_data();
    void replaceDeviceInfo();
    void minMaxTexts();
    void readNumbersOfTheMainAndTheTest();
    void removeAllNodes_data();
    void removeAllNodes();
    void filterCommonVerificationTests_data();
    void filterCommonVerificationTests();
    void keepCommonVerificationOnly();
};

void tst_WaveguideElements::findTests_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("unkeyed");        // the `n` attribute of findTestNode's answer
    QTest::addColumn<QString>("keyed");          // ... of findTestNodeByKey("NoUncorrected")
    QTest::addColumn<QString>("versionTemplate"); // readTestVersionTemplate

    // The keyed item comes last. Since the last match wins, as a later row shows, the answer "1"
    // proves that findTestNode passes over items with a key.
    QTest::newRow("keyed and unkeyed")
        << "<r><main/><item idd='AccuracyMeasurement' n='1' version_template='1.0'/>"
           "<item idd='AccuracyMeasurement' key='NoUncorrected' n='2' version_template='2.0'/></r>"
        << "1" << "2" << "1.0";
    QTest::newRow("attributes in another order")
        << "<r><item key='NoUncorrected' n='2' idd='AccuracyMeasurement'/>"
           "<item n='1' version_template='1.0' idd='AccuracyMeasurement'/></r>"
        << "1" << "2" << "1.0";
    // The two readers differ when an idd occurs twice: the node lookup goes on to n='3', while the
    // version lookup stops at "1.0".
    QTest::newRow("two unkeyed: the last found, the first's version read")
        << "<r><item idd='AccuracyMeasurement' n='1' version_template='1.0'/>"
           "<item idd='AccuracyMeasurement' n='3' version_template='3.0'/></r>"
        << "3" << "" << "1.0";
    // Both names differ from the wanted ones only in the case of one letter, and nothing is found.
    QTest::newRow("names compare exactly")
        << "<r><item idd='accuracymeasurement' n='1' version_template='1.0'/>"
           "<item idd='AccuracyMeasurement' key='noUncorrected' n='2'/></r>"
        << "" << "" << "";
    QTest::newRow("no version_template") << "<r><item idd='AccuracyMeasurement' n='1'/></r>" << "1" << "" << "";
}

void tst_WaveguideElements::findTests()
{
    QFETCH(QString, xml);
    QFETCH(QString, unkeyed);
    QFETCH(QString, keyed);
    QFETCH(QString, versionTemplate);
    const QDomDocument document = parseXml(xml);
    // A lookup that finds nothing gives a null node, whose attribute reads as an empty string, so
    // no separate null check is needed.
    QCOMPARE(findTestNode(document, "AccuracyMeasurement").toElement().attribute("n"), unkeyed);
    QCOMPARE(findTestNodeByKey(document, "AccuracyMeasurement", "NoUncorrected").toElement().attribute("n"), keyed);
    QCOMPARE(readTestVersionTemplate(document, "AccuracyMeasurement"), versionTemplate);
}

void tst_WaveguideElements::replaceConfigMovesOnlyWhenBothExist_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("afterA");
    QTest::addColumn<QString>("afterB");

    // Only the first config of A is exchanged, so a2 stays where it was. B's config is moved, not
    // copied, and the rest of its item stays.
    QTest::newRow("both: B's moves into A's place")
        << "<item><x/><config>a</config><config>a2</config></item>"
        << "<item><config>b</config><instruction_name>i</instruction_name></item>"
        << "<item><x/><config>b</config><config>a2</config></item>"
        << "<item><instruction_name>i</instruction_name></item>";
    // With a config on one side only, both documents must stay as they were; otherwise a test
    // could lose its only config.
    QTest::newRow("B without config") << "<item><config>a</config></item>" << "<item/>"
                                      << "<item><config>a</config></item>" << "<item/>";
    QTest::newRow("A without config") << "<item/>" << "<item><config>b</config></item>" << "<item/>"
                                      << "<item><config>b</config></item>";
}

void tst_WaveguideElements::replaceConfigMovesOnlyWhenBothExist()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    const QDomDocument documentA = parseXml(a);
    const QDomDocument documentB = parseXml(b);
    replaceConfig(documentA.documentElement(), documentB.documentElement());
    // QTEST compares with the column of that name in the current row, so the expected texts need
    // no QFETCH.
    QTEST(compactXml(documentA.documentElement()), "afterA");
    QTEST(compactXml(documentB.documentElement()), "afterB");
}

void tst_WaveguideElements::replaceDeviceInfo_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("afterA");
    QTest::addColumn<QString>("afterB");

    // A's device_info goes with all it held, the model included. The waveguide's name is therefore
    // written again as waveguide_device, after the children that came from B.
    QTest::newRow("B's in A's place, waveguide_device last")
        << "<main><info/><device_info><model>WR90</model></device_info><x/></main>"
        << "<main><device_info><device>ZN</device></device_info></main>"
        << "<main><info/><device_info><device>ZN</device><waveguide_device>WR90</waveguide_device></device_info>"
           "<x/></main>"
        << "<main/>";
    QTest::newRow("B without device_info: A's keeps its place")
        << "<main><device_info><model>WR90</model></device_info></main>" << "<main/>"
        << "<main><device_info><model>WR90</model><waveguide_device>WR90</waveguide_device></device_info></main>"
        << "<main/>";
    // Without a place in A to put it, B's device_info is not taken out either.
    QTest::newRow("A without device_info: nothing written")
        << "<main/>" << "<main><device_info/></main>" << "<main/>" << "<main><device_info/></main>";
}

void tst_WaveguideElements::replaceDeviceInfo()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QDomDocument documentA = parseXml(a);
    const QDomDocument documentB = parseXml(b);
    // The namespace has to be written out, because inside this class the plain name finds the test
    // method.
    WaveguideElements::replaceDeviceInfo(documentA.documentElement(), documentA, documentB.documentElement(), "WR90");
    QTEST(compactXml(documentA.documentElement()), "afterA");
    QTEST(compactXml(documentB.documentElement()), "afterB");
}

void tst_WaveguideElements::minMaxTexts()
{
    QCOMPARE(replaceMinMax("[MIN,MAX]", 8200, 12400), QStringLiteral("[8200,12400]"));
    // Only the upper-case words are replaced, so "min" stays. Numbers keep six significant digits,
    // which turns 1234567 into 1.23457e+06.
    QCOMPARE(replaceMinMax("[min,MAX,MIN]", 8200, 1234567), QStringLiteral("[min,1.23457e+06,8200]"));

    // Covers a blank after the comma, a quoted number, a MIN outside MHz, an empty MHz, a point
    // without MHz and a child that is no point.
    const QDomDocument document = parseXml("<list><point><MHz>MIN, 1000</MHz></point>"
                                           "<point><MHz>\"2000\", MAX</MHz><x>MIN</x></point>"
                                           "<point><MHz/></point><point><x>MIN</x></point><text/></list>");
    replaceMinMaxInMhz(document.documentElement(), 8200, 12400);
    // Inside MHz the quotes and blanks are dropped along with the replacement: "2000", MAX becomes
    // 2000,12400. The MIN texts in x are left alone, and the incomplete entries pass through
    // unchanged.
    QCOMPARE(compactXml(document.documentElement()),
             QStringLiteral("<list><point><MHz>8200,1000</MHz></point><point><MHz>2000,12400</MHz><x>MIN</x></point>"
                            "<point><MHz/></point><point><x>MIN</x></point><text/></list>"));
}

void tst_WaveguideElements::readNumbersOfTheMainAndTheTest()
{
    const QDomDocument withBand = parseXml("<r><main><waveguide_min>8200</waveguide_min>"
                                           "<waveguide_max>1.24e4</waveguide_max></main></r>");
    QCOMPARE(readWaveguideMin(withBand), 8200.0);
    QCOMPARE(readWaveguideMax(withBand), 12400.0);
    // One value is missing and the other is not a number; both read as 0, so a caller cannot tell
    // the two cases apart.
    const QDomDocument without = parseXml("<r><main><waveguide_max>abc</waveguide_max></main></r>");
    QCOMPARE(readWaveguideMin(without), 0.0);
    QCOMPARE(readWaveguideMax(without), 0.0);

    // The second item's 20.5 is not a whole number and reads as 0 rather than being rounded to 20.
    const QDomDocument tests = parseXml("<r><item><waveguide_config><under_range_points_unique>201"
                                        "</under_range_points_unique></waveguide_config>"
                                        "<config><under_range>[[1,2,3,4,5]]</under_range><empty/></config></item>"
                                        "<item><waveguide_config><under_range_points_unique>20.5"
                                        "</under_range_points_unique></waveguide_config></item></r>");
    const QDomElement first = tests.documentElement().firstChildElement();
    QCOMPARE(readUnderRangePoints(first), 201);
    QCOMPARE(readUnderRangePoints(first.nextSiblingElement()), 0);
    // A null element is accepted and gives 0 as well.
    QCOMPARE(readUnderRangePoints(QDomElement()), 0);
    // The answer is the text node inside the element, not the element, which is why nodeValue()
    // gives the table.
    QCOMPARE(configValueNode(first, "under_range").nodeValue(), QStringLiteral("[[1,2,3,4,5]]"));
    // An element without text has no such node, so it looks the same as an element that is
    // missing.
    QVERIFY(configValueNode(first, "empty").isNull());
    QVERIFY(configValueNode(first, "missing").isNull());
}

void tst_WaveguideElements::removeAllNodes_data()
{
    QTest::addColumn<bool>("tagSearch");
    QTest::newRow("children (live list)") << false;
    QTest::newRow("a tag search") << true;
}

// The list must empty whatever kind of list it is: a loop that waits for the list to shrink
// never ends on one that does not.
void tst_WaveguideElements::removeAllNodes()
{
    QFETCH(bool, tagSearch);
    // One x lies inside another, so a tag search lists a node that also goes away with its parent.
    // The x under `a` tells the two lists apart: only the tag search may remove it.
    const QDomDocument document = parseXml("<r><a><x/></a><b><x/><x><x/></x></b></r>");
    const QDomElement b = document.documentElement().firstChildElement("b");
    WaveguideElements::removeAllNodes(tagSearch ? document.elementsByTagName("x") : b.childNodes());
    QCOMPARE(compactXml(document.documentElement()),
             tagSearch ? QStringLiteral("<r><a/><b/></r>") : QStringLiteral("<r><a><x/></a><b/></r>"));
}

void tst_WaveguideElements::filterCommonVerificationTests_data()
{
    QTest::addColumn<QString>("tests"); // text of B's CommonVerification `tests`; null: no text node
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("result"); // its text after the move into A

    // The text is split at the commas only: "A", " B" and "C". A is dropped, " B" matches B once
    // trimmed but is written back with its blank, and HighLowReflection is added at the end.
    QTest::newRow("kept entries keep their blanks") << "A, B,C" << QStringList{"B", "C"} << " B,C,HighLowReflection";
    QTest::newRow("all kept, HighLowReflection appended")
        << "A, B,C" << QStringList{"A", "B", "C"} << "A, B,C,HighLowReflection";
    QTest::newRow("a blank-prefixed HighLowReflection is kept and appended again")
        << "A, HighLowReflection" << QStringList{"HighLowReflection"} << " HighLowReflection,HighLowReflection";
    // The wanted names are trimmed too, so " B " matches; the text written is the entry's own "B".
    QTest::newRow("names are compared trimmed") << "A,B" << QStringList{" B "} << "B,HighLowReflection";
    QTest::newRow("tests without text stay so") << QString() << QStringList{"A"} << QString();
    // The single blank entry is dropped, and the appended name must then stand without a leading
    // comma.
    QTest::newRow("blanks only") << "  " << QStringList{"A"} << "HighLowReflection";
}

void tst_WaveguideElements::filterCommonVerificationTests()
{
    QFETCH(QString, tests);
    QFETCH(QStringList, names);
    QFETCH(QString, result);
    QDomDocument a = parseXml("<r><main><x/><select_method><method><name>Old</name></method></select_method>"
                              "<y/></main></r>");
    QDomDocument b = parseXml("<r><main><select_method><method><name>CommonVerification</name><tests/></method>"
                              "<method><name>Custom</name><tests>A, B,C</tests></method></select_method></main></r>");
    QDomElement testsB = mainElement(b).firstChildElement().firstChildElement().firstChildElement("tests");
    // A null string leaves `tests` without a text node, which is a different case from a node
    // holding only blanks.
    if (!tests.isNull())
        testsB.appendChild(b.createTextNode(tests));
    const QDomElement mainA = mainElement(a);
    // Filters the tests in B and moves its whole select_method into the place of A's, so the nodes
    // must be looked up again from mainA afterwards.
    WaveguideElements::filterCommonVerificationTests(mainA, mainElement(b), names);

    const QDomElement testsA = mainA.firstChildElement("select_method").firstChildElement().firstChildElement("tests");
    // text() is empty both for no text node and for an empty one, so the node itself is checked
    // first.
    QCOMPARE(testsA.firstChild().isNull(), result.isNull());
    QCOMPARE(testsA.text(), result.isNull() ? QString("") : result);
    // Cutting out the filtered element leaves a text that is the same for all rows. Custom's own
    // tests survive the cut, because no row's result equals "A, B,C". The x and y around the
    // method list show that A's position was kept.
    QCOMPARE(compactXml(mainA).remove(compactXml(testsA)),
             QStringLiteral("<main><x/><select_method><method><name>CommonVerification</name></method>"
                            "<method><name>Custom</name><tests>A, B,C</tests></method></select_method><y/></main>"));
    QCOMPARE(compactXml(mainElement(b)), QStringLiteral("<main/>"));
}

void tst_WaveguideElements::keepCommonVerificationOnly()
{
    // Methods to drop stand before and between those to keep, so a walk that loses its place after
    // a removal would leave one behind. Both CommonVerification entries must stay, with or without
    // tests.
    const QDomDocument a = parseXml("<r><main><select_method><method><name>Custom</name></method>"
                                    "<method><name>CommonVerification</name></method><method><name>Other</name>"
                                    "</method><method><name>CommonVerification</name><tests>X</tests></method>"
                                    "</select_method></main></r>");
    WaveguideElements::keepCommonVerificationOnly(mainElement(a));
    QCOMPARE(compactXml(mainElement(a)),
             QStringLiteral("<main><select_method><method><name>CommonVerification</name></method>"
                            "<method><name>CommonVerification</name><tests>X</tests></method></select_method></main>"));
}

QTEST_APPLESS_MAIN(tst_WaveguideElements)
#include "tst_WaveguideElements.moc"
