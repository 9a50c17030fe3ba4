/*
 * Tests the rewriting of an analyzer configuration A for a waveguide device, with parts taken from
 * a second configuration B and the bands from a waveguides file. The rewrite edits A in place,
 * moves nodes out of B, drops tests of A that B lacks, and runs one maker for each listed test
 * while the band stands in A's main. The tests compare the resulting XML, and a spy in place of
 * the real makers records when they run. A waveguide without a usable band must leave both
 * documents untouched.
 */
#include "IWaveguidesMaker.h"
#include "WaveguideConfigBuilder.h"
#include "WaveguideTestTypes.h"

#include "XmlFixtures.h"

#include <QtTest>

namespace {

// The bands are in GHz here, while the results are in MHz: 8.2 becomes 8200. The WR62 entry has
// its start above its stop on purpose, for the refusal test. General and ZN1120 hold different
// values, so a result shows which of them was read.
const QString kWaveguides = "<waveguides_configuration><WaveguidesRanges>"
                            "<WR90WGFlag><start>8.2</start><stop>12.4</stop></WR90WGFlag>"
                            "<WR62WGFlag><start>18</start><stop>12.4</stop></WR62WGFlag>"
                            "</WaveguidesRanges><FrequencyRanges><General>"
                            "<i start='8000' stop='10000'><v>1</v></i><i start='10000' stop='13000'><v>2</v></i>"
                            "</General><ZN1120><i start='1' stop='20000'><v>7</v></i></ZN1120>"
                            "</FrequencyRanges></waveguides_configuration>";

// Gives the name written to waveguide_device. The band is looked up by the model in A's
// device_info instead, which is why the refusal test can keep this record and vary that model.
VNADeviceInfo waveguideRecord()
{
    VNADeviceInfo record;
    record.model = QStringLiteral("WR90");
    return record;
}

QString mainA(const QString& model, const QString& extra = QString())
{
    return "<main><info/><device_info><model>" + model + "</model></device_info><select_method><method>"
           "<name>Old</name></method></select_method>" + extra + "</main>";
}

// Gone is listed in the methods but has no item, and the list has a blank after one comma, so both
// the filtering and the trimming of names are exercised. Other has no item of that idd in A and is
// matched through a key.
const QString kB = "<report><main><device_info><device>ZN1120</device></device_info><select_method>"
                   "<method><name>CommonVerification</name><tests>MainTable, Gone,CalibrationKit</tests></method>"
                   "<method><name>Custom</name><tests>Gone</tests></method></select_method></main>"
                   "<item idd='MainTable' b='1'/><item idd='CalibrationKit'/><item idd='Other'/></report>";

// Records the ids asked for, in order, and hands out makers that record their runs.
struct SpyMaker : IWaveguidesMaker
{
    SpyMaker(QStringList* runs, int id) : runs(runs), id(id) {}
    void make(QDomDocument& config, QDomDocument&) override
    {
        // The band is in place while the makers run.
        *runs << QString::number(id) + "@" + config.documentElement().firstChildElement("main")
                     .firstChildElement("waveguide_min").text();
    }
    // Points to a list owned by the test, which has to outlive the makers.
    QStringList* runs;
    int id;
};

} // namespace

class tst_WaveguideConfigBuilder : public QObject
{
    Q_OBJECT

private slots:
    void rewritesTheConfiguration();
    void keepsAnAnalyzerWithoutDeviceInfo();
    void residualParameters_data();
    void residualParameters();
    void makersRunInDocumentOrder();
    void unlistedTestIsSkipped();
    void refusesAWaveguideWithoutBand_data();
    void refusesAWaveguideWithoutBand();
};

void tst_WaveguideConfigBuilder::rewritesTheConfiguration()
{
    QDomDocument a = parseXml(
        "<report>" + mainA("WR90") + "<item idd='MainTable'/><item idd='Gone'/><item idd='X' key='Other'/>"
        "<spacer/><item idd='CalibrationKit'><config/><initialization><CalibrationKitDataTable>[]"
        "</CalibrationKitDataTable></initialization><waveguide_config><frequency>f</frequency></waveguide_config>"
        "</item></report>");
    // Kept in a variable because B is looked at again after the rewrite.
    QDomDocument b = parseXml(kB);
    const QDomDocument c = parseXml(kWaveguides);

    const QDomDocument result = createWaveguideConfig(waveguideRecord(), a, b, c);
    // Two QDomDocuments are equal when they refer to the same document, so this checks that A
    // itself is returned and not a copy.
    QVERIFY(result == a);
    const QDomElement root = a.documentElement();
    // B's device replaces A's model, and the old model name lives on as waveguide_device. Gone has
    // left the list of tests, HighLowReflection has been added, and the Custom method, which
    // listed just Gone, is no longer there.
    QCOMPARE(compactXml(root.firstChildElement("main")),
             QStringLiteral("<main><info/><device_info><device>ZN1120</device><waveguide_device>WR90"
                            "</waveguide_device></device_info><select_method><method><name>CommonVerification"
                            "</name><tests>MainTable,CalibrationKit,HighLowReflection</tests></method>"
                            "</select_method></main>"));
    // Attributes in the order of the file do not survive a save: the tests by idd and key.
    QStringList tests;
    for (QDomElement test = root.firstChildElement(); !test.isNull(); test = test.nextSiblingElement())
        tests << test.tagName() + ":" + test.attribute("idd") + test.attribute("key");
    // The item Gone is removed because B has no such test. X stays, since its key Other names a
    // test of B although its idd does not. An element that is not an item, like spacer, keeps its
    // place.
    QCOMPARE(tests, QStringList({"main:", "item:MainTable", "item:XOther", "spacer:", "item:CalibrationKit"}));
    // The content of waveguide_config moves into config and its wrapper disappears. The table
    // takes the ZN1120 row, since that is the device B names: 1-20000 cut to the band gives
    // [8200,12400,7].
    QCOMPARE(compactXml(root.lastChildElement()),
             QStringLiteral("<item idd=\"CalibrationKit\"><config><frequency>f</frequency></config>"
                            "<initialization><CalibrationKitDataTable>[[8200,12400,7]]</CalibrationKitDataTable>"
                            "</initialization></item>"));
    // What moved left B.
    QCOMPARE(compactXml(b.documentElement().firstChildElement("main")), QStringLiteral("<main/>"));
}

// Without B's device description A keeps its own, which still names the waveguide device; the
// General calibration-kit rows are taken.
void tst_WaveguideConfigBuilder::keepsAnAnalyzerWithoutDeviceInfo()
{
    QDomDocument a = parseXml("<report>" + mainA("WR90") + "<item idd='CalibrationKit'><initialization>"
                              "<CalibrationKitDataTable>[]</CalibrationKitDataTable></initialization></item></report>");
    QDomDocument b = parseXml("<report><main/><item idd='CalibrationKit'/></report>");
    createWaveguideConfig(waveguideRecord(), a, b, parseXml(kWaveguides));
    // Two rows appear because the General ranges meet at 10000, inside the band: 8000-10000 is cut
    // at the bottom and 10000-13000 at the top. With no methods in B, select_method ends empty
    // instead of keeping A's old method.
    QCOMPARE(compactXml(a.documentElement()),
             QStringLiteral("<report><main><info/><device_info><model>WR90</model><waveguide_device>WR90"
                            "</waveguide_device></device_info><select_method/></main><item idd=\"CalibrationKit\"><initialization>"
                            "<CalibrationKitDataTable>[[8200,10000,1],[10000,12400,2]]</CalibrationKitDataTable>"
                            "</initialization></item></report>"));
}

void tst_WaveguideConfigBuilder::residualParameters_data()
{
    QTest::addColumn<QString>("extraA"); // main of A after select_method
    QTest::addColumn<QString>("extraB"); // main of B
    QTest::addColumn<QString>("after");  // main of A after select_method, afterwards

    // The first residual_parameters is replaced where it stands, and a second one is left as it
    // is. Replacing both or appending at the end would change the expected text.
    QTest::newRow("B's replaces A's in its place")
        << "<residual_parameters>a</residual_parameters><x/><residual_parameters>a2</residual_parameters>"
        << "<residual_parameters>b</residual_parameters>"
        << "<residual_parameters>b</residual_parameters><x/><residual_parameters>a2</residual_parameters>";
    QTest::newRow("B's appended") << "<x/>" << "<residual_parameters>b</residual_parameters>"
                                  << "<x/><residual_parameters>b</residual_parameters>";
    QTest::newRow("A's kept") << "<residual_parameters>a</residual_parameters>" << ""
                              << "<residual_parameters>a</residual_parameters>";
}

void tst_WaveguideConfigBuilder::residualParameters()
{
    QFETCH(QString, extraA);
    QFETCH(QString, extraB);
    QFETCH(QString, after);
    QDomDocument a = parseXml("<report>" + mainA("WR90", extraA) + "</report>");
    QDomDocument b = parseXml("<report><main>" + extraB + "</main></report>");
    createWaveguideConfig(waveguideRecord(), a, b, parseXml(kWaveguides));
    QCOMPARE(compactXml(a.documentElement().firstChildElement("main")),
             "<main><info/><device_info><model>WR90</model><waveguide_device>WR90</waveguide_device></device_info>"
             "<select_method/>" + after + "</main>");
}

void tst_WaveguideConfigBuilder::makersRunInDocumentOrder()
{
    const QString tests = "<item idd='UncorrectedParameters'/><item idd='AccuracyMeasurement' key='Uncorrected'/>"
                          "<item idd='AccuracyMeasurement210KX'/><item idd='Unlisted'/><item idd='CalibrationKit'/>";
    QDomDocument a = parseXml("<report>" + mainA("WR90") + tests + "</report>");
    QDomDocument b = parseXml("<report><main/><item idd='UncorrectedParameters'/><item idd='AccuracyMeasurement'/>"
                              "<item idd='AccuracyMeasurement210KX'/><item idd='Unlisted'/><item idd='CalibrationKit'/>"
                              "</report>");
    QList<int> asked;
    QStringList runs;
    // The callback stands in for the table of makers and is asked for every test, including the
    // one with id -1. It answers that one with null, which the rewrite has to accept by running
    // nothing.
    WaveguideConfigBuilder::rewrite(waveguideRecord(), a, b, parseXml(kWaveguides), [&](int id) {
        asked << id;
        return id < 0 ? nullptr : std::make_unique<SpyMaker>(&runs, id);
    });
    // The ids are neither rising nor falling, so a run sorted by id could not pass for document
    // order. The -1 belongs to Unlisted and is missing from the runs below.
    QCOMPARE(asked, QList<int>({6, 11, 14, -1, 0}));
    QCOMPARE(runs, QStringList({"6@8200", "11@8200", "14@8200", "0@8200"}));
    // The band and the kit rows are in main just for the makers' use and must not reach the
    // finished configuration.
    QVERIFY(a.documentElement().firstChildElement("main").firstChildElement("waveguide_min").isNull());
    QVERIFY(a.documentElement().firstChildElement("main").firstChildElement("waveguide_max").isNull());
    QVERIFY(a.documentElement().firstChildElement("main").firstChildElement("waveguide_cal_kit_data").isNull());
}

// A test the table does not list keeps its element; the rest ends as without it.
void tst_WaveguideConfigBuilder::unlistedTestIsSkipped()
{
    // Without under_range_points_unique in its waveguide_config the point count is written as 0,
    // so 401 turns into 0 in the row checked at the end.
    const QString known = "<item idd='TraceNoiseMagnitude'><config><under_range>[[10,20000,401,1000,-80]]"
                          "</under_range></config><waveguide_config/></item>";
    const QString unlisted = "<item idd='Unlisted'><config>a</config><waveguide_config/></item>";
    const QString inB = "<item idd='TraceNoiseMagnitude'/><item idd='Unlisted'><config>b</config></item>";
    QDomDocument with = parseXml("<report>" + mainA("WR90") + unlisted + known + "</report>");
    QDomDocument without = parseXml("<report>" + mainA("WR90") + known + "</report>");
    // B is parsed anew for each of the two runs, because a rewrite moves nodes out of it and the
    // second run would otherwise start from less.
    createWaveguideConfig(waveguideRecord(), with, parseXml("<report><main/>" + inB + "</report>"),
                          parseXml(kWaveguides));
    createWaveguideConfig(waveguideRecord(), without, parseXml("<report><main/>" + inB + "</report>"),
                          parseXml(kWaveguides));
    // The unlisted item stands directly after main, so inserting its source text there must give
    // the other result. It keeps its config "a" and its waveguide_config, and takes nothing from
    // B.
    QCOMPARE(compactXml(with.documentElement()),
             compactXml(without.documentElement()).replace("</main>", "</main>" + compactXml(parseXml(unlisted).documentElement())));
    // Shows that the listed test was really rewritten. Two documents left unchanged would pass the
    // comparison above as well.
    QVERIFY(compactXml(without.documentElement()).contains("[[8200,12400,0,1000,-80]]"));
}

void tst_WaveguideConfigBuilder::refusesAWaveguideWithoutBand_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("not in the waveguides file") << "WR10";
    QTest::newRow("start above stop") << "WR62";
    QTest::newRow("no model") << "";
}

void tst_WaveguideConfigBuilder::refusesAWaveguideWithoutBand()
{
    QFETCH(QString, model);
    QDomDocument a = parseXml("<report>" + mainA(model) + "<item idd='MainTable'/><item idd='Gone'/></report>");
    QDomDocument b = parseXml(kB);
    // A and B hold items and methods that a rewrite would remove or move, so the texts taken here
    // would differ afterwards if the band were checked after the first edit.
    const QString beforeA = a.toString();
    const QString beforeB = b.toString();
    QVERIFY(createWaveguideConfig(waveguideRecord(), a, b, parseXml(kWaveguides)).isNull());
    QCOMPARE(a.toString(), beforeA);
    QCOMPARE(b.toString(), beforeB);
}

QTEST_APPLESS_MAIN(tst_WaveguideConfigBuilder)
#include "tst_WaveguideConfigBuilder.moc"
