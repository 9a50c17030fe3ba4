/*
 * Builds small report documents as XML text, runs two band makers on them and compares the
 * resulting item with an expected one. In the high/low reflection tests the config comes from the
 * second document and the waveguide range from the first; in the last test the first document
 * supplies both and the second is an empty report. The same text helpers write input and expected
 * output, so a change to their element layout alters both sides. Results are read from the first
 * document, which make() changes in place.
 */
#include "AccuracyTestUncorrectedAndStabilitiesMaker.h"
#include "HighLowReflectionMaker.h"

#include "XmlFixtures.h"

#include <QtTest>

namespace {

// A high/low reflection band whose calibration power names the band it came from.
QString band(const QString& mhz, const char* points, const QString& from)
{
    // The two reflection parts are the same in each band built here, so the calibration power
    // alone tells which source band a cut piece was copied from.
    return "<band><MHz>" + mhz + "</MHz><count_points>" + points + "</count_points><calibration><power>" + from
        + "</power><ifbw>1000</ifbw></calibration><low_reflection><power>-10</power><ifbw>100</ifbw></low_reflection>"
          "<high_reflection><power>0</power><ifbw>10</ifbw></high_reflection></band>";
}

// Sits in the unnamed namespace, so it does not clash with the program's main() that
// QTEST_APPLESS_MAIN defines at the end. arg(double) keeps six significant digits: 12400.0 becomes
// 12400.
QString main(double min, double max)
{
    return QString("<main><waveguide_min>%1</waveguide_min><waveguide_max>%2</waveguide_max></main>").arg(min).arg(max);
}

// Writing the document out and parsing it again puts the changed tree in the same form as the
// parsed expected text; indent -1 adds no whitespace that could differ.
QString itemOf(const QDomDocument& document)
{
    return compactXml(parseXml(document.toString(-1)).documentElement().firstChildElement("item"));
}

QString compact(const QString& xml)
{
    return compactXml(parseXml(xml).documentElement());
}

} // namespace

class tst_HighLowReflectionMaker : public QObject
{
    Q_OBJECT

private slots:
    void bands_data();
    void bands();
    void templateVersion_data();
    void templateVersion();
    void uncorrectedAndStabilities();
};

// The analyzer's bands (range 300..20000 MHz) cut to the waveguide band; every calculation
// text lists the new bands.
void tst_HighLowReflectionMaker::bands_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("ranges");

    // With MIN as 300 and MAX as 20000 the bands are 300..1500 and 1500..20000. Only the second
    // reaches 8200..12400, hence power 2; the 51 points replace the source's 5.
    QTest::newRow("placeholders") << 8200.0 << 12400.0 << band("MIN,1500", "5", "1") + band("1500,MAX", "5", "2")
                                  << band("8200,12400", "51", "2") << "[[8200,12400]]";
    // 1000 and 26500 lie outside the waveguide and add no edge. That leaves 8200, 10000 and 12400:
    // two pieces, one from each band.
    QTest::newRow("split") << 8200.0 << 12400.0 << band("1000,10000", "5", "1") + band("10000,26500", "5", "2")
                           << band("8200,10000", "51", "1") + band("10000,12400", "51", "2")
                           << "[[8200,10000],[10000,12400]]";
    // The band reads as 300..9000. It does not cover 200..300, yet that piece is still written,
    // with the settings of the only band there is.
    QTest::newRow("quoted MIN and a blank") << 200.0 << 5000.0 << band("\"MIN\", 9000", "5", "1")
                                            << band("200,300", "51", "1") + band("300,5000", "51", "1")
                                            << "[[200,300],[300,5000]]";
    // Both bands cover 9000..10000 and the second one wins there; the first applies again from
    // 10000 to 12400.
    QTest::newRow("overlap: the later band") << 8200.0 << 12400.0
                                             << band("1000,20000", "5", "1") + band("9000,10000", "5", "2")
                                             << band("8200,9000", "51", "1") + band("9000,10000", "51", "2")
                                                    + band("10000,12400", "51", "1")
                                             << "[[8200,9000],[9000,10000],[10000,12400]]";
    // No band covers 9000..10000, so that piece repeats the settings of the one before it. The XML
    // comment between the bands must not be taken for a band.
    QTest::newRow("a gap and a comment") << 8200.0 << 12400.0
                                         << band("1000,9000", "5", "1") + "<!-- x -->" + band("10000,20000", "5", "2")
                                         << band("8200,9000", "51", "1") + band("9000,10000", "51", "1")
                                                + band("10000,12400", "51", "2")
                                         << "[[8200,9000],[9000,10000],[10000,12400]]";
    QTest::newRow("min equal to max") << 8200.0 << 8200.0 << band("MIN,MAX", "5", "1") << "" << "[]";
}

void tst_HighLowReflectionMaker::bands()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, source);
    QFETCH(QString, cut);
    QFETCH(QString, ranges);
    // Leaves the item element open, so each caller has to append the closing tag. The same
    // calculation text goes into the low and the high part, which checks that both are rewritten.
    const auto test = [](const QString& range, const QString& bands, const QString& calculation) {
        return "<item idd='HighLowReflection'><config>" + range + "<measurement>" + bands + "</measurement>"
            "<calculation><low_reflection>" + calculation + "</low_reflection><high_reflection>" + calculation
            + "</high_reflection></calculation></config><instruction_name>b</instruction_name>";
    };
    // The point count 51 has to be read from this item's own waveguide_config; the expected item
    // below no longer contains that element.
    QDomDocument a = parseXml("<report>" + main(min, max) + "<item idd='HighLowReflection'><config/>"
                              "<instruction_name>a</instruction_name><waveguide_config>"
                              "<measurement_band_points_unique>51</measurement_band_points_unique></waveguide_config>"
                              "</item></report>");
    // min_freq and max_freq here are what MIN and MAX stand for, in the source bands as well as in
    // the calculation text.
    QDomDocument b = parseXml("<report>"
                              + test("<min_freq>300</min_freq><max_freq>20000</max_freq>", source, "[[MIN,MAX]]")
                              + "</item></report>");
    HighLowReflectionMaker().make(a, b);
    QCOMPARE(itemOf(a), compact(test(QString("<min_freq>%1</min_freq><max_freq>%2</max_freq>").arg(min).arg(max),
                                     cut, ranges)
                                + "</item>"));
}

void tst_HighLowReflectionMaker::templateVersion_data()
{
    QTest::addColumn<QString>("versionA");
    QTest::addColumn<QString>("versionB"); // empty: B's test has none
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("versionAfter");
    QTest::addColumn<QString>("dirAfter");

    // An older version in the first document takes over the newer one, and its first dir goes from
    // hlr_1 to hlr_2. The other two rows must leave both values alone.
    QTest::newRow("older") << "1.0" << "2.0" << "hlr_1" << "2.0" << "hlr_2";
    QTest::newRow("equal") << "2.0" << "2.0" << "hlr_1" << "2.0" << "hlr_1";
    QTest::newRow("no version in the analyzer's") << "1.0" << "" << "hlr_1" << "1.0" << "hlr_1";
}

void tst_HighLowReflectionMaker::templateVersion()
{
    QFETCH(QString, versionA);
    QFETCH(QString, versionB);
    QFETCH(QString, dir);
    // Leaves the attribute out altogether when the column is empty, so the row tests a missing
    // version and not an empty one.
    const QString attributeB = versionB.isEmpty() ? QString() : " version_template='" + versionB + "'";
    // The second dir, x_1, is there to show that only the first dir element may change.
    QDomDocument a = parseXml("<report>" + main(8200, 12400) + "<item idd='HighLowReflection' version_template='"
                              + versionA + "'><dir>" + dir + "</dir><dir>x_1</dir><config/></item></report>");
    QDomDocument b = parseXml("<report><item idd='HighLowReflection'" + attributeB + "><config/></item></report>");
    HighLowReflectionMaker().make(a, b);
    const QDomElement item = a.documentElement().firstChildElement("item");
    QTEST(item.attribute("version_template"), "versionAfter");
    QTEST(item.firstChildElement("dir").text(), "dirAfter");
    QCOMPARE(item.lastChildElement("dir").text(), QStringLiteral("x_1"));
}

// The other member: only the calibration settings per band, and its calculation texts are
// resolved but keep their rows.
void tst_HighLowReflectionMaker::uncorrectedAndStabilities()
{
    // Unlike the helper in bands(), this one closes the item, which is why the waveguide_config is
    // put in below by replacing the closing tag. That works because the text holds just one such
    // tag.
    const auto test = [](const QString& range, const QString& bands, const QString& limit) {
        return "<item idd='AccuracyTestUncorrectedAndStabilities'><config>" + range + "<measurement>" + bands
            + "</measurement><calculation><uncorrected><directivity>" + limit + "</directivity></uncorrected>"
              "<stabilities><reflection>" + limit + "</reflection></stabilities></calculation></config></item>";
    };
    // The expected band has no low_reflection or high_reflection, although the source bands made
    // by band() carry both: the maker has to drop them.
    const auto cal = [](const QString& mhz, const char* points, const char* power) {
        return "<band><MHz>" + mhz + "</MHz><count_points>" + points + "</count_points><calibration><power>" + power
            + "</power><ifbw>1000</ifbw></calibration></band>";
    };
    QDomDocument a = parseXml("<report>" + main(8200, 12400)
                              + test("<min_freq>300</min_freq><max_freq>20000</max_freq>",
                                     band("MIN,10000", "5", "1") + band("10000,MAX", "5", "2"), "[ MIN, MAX, -40 ]")
                                    .replace("</item>", "<waveguide_config><measurement_band_points_unique>51"
                                                        "</measurement_band_points_unique></waveguide_config></item>")
                              + "</report>");
    QDomDocument b = parseXml("<report/>");
    AccuracyTestUncorrectedAndStabilitiesMaker().make(a, b);
    // The limit becomes 300 and 20000, not 8200 and 12400, while min_freq and max_freq do change
    // to the waveguide's. The placeholders therefore have to be resolved with the old range before
    // it is overwritten.
    QCOMPARE(itemOf(a), compact(test("<min_freq>8200</min_freq><max_freq>12400</max_freq>",
                                     cal("8200,10000", "51", "1") + cal("10000,12400", "51", "2"),
                                     "[300,20000,-40]")));
}

QTEST_APPLESS_MAIN(tst_HighLowReflectionMaker)
#include "tst_HighLowReflectionMaker.moc"
