/*
 * Checks that AccuracyTestMaker cuts an accuracy test to the waveguide band, both the bands under
 * measurement and the limit texts under calculation. bands() varies only the first and limits()
 * only one text of the second, while calculationGroups() shows which groups of calculation are
 * touched at all. All three build the report with configWith, call make() with an empty second
 * report and read the result from the first. Pieces are treated differently in the two parts: one
 * that nothing covers is dropped from the measurement bands but kept among the limits.
 */
#include "AccuracyTestMaker.h"

#include "XmlFixtures.h"

#include <QtTest>

namespace {

// A band whose settings name the band it was copied from.
QString band(const QString& mhz, const QString& points, const QString& from)
{
    // The settings are nested on purpose, so that a copy that missed deeper levels would show. The
    // attenuator name keeps its blank here, unlike the one under calculation.
    return "<band><MHz>" + mhz + "</MHz><count_points>" + points + "</count_points><calibration><power>-5</power>"
        "<ifbw>" + from + "</ifbw></calibration><thru><ifbw>10</ifbw></thru><attenuators><attenuator><name>20 dB"
        "</name></attenuator></attenuators><shorts><power>0</power></shorts></band>";
}

// A waveguide configuration with the band 8200..12400 (or 8200..8200) MHz and an accuracy test
// taken over from the analyzer with the range 300..20000 MHz.
QDomDocument configWith(double max, const QString& measurement, const QString& calculation)
{
    // The test's own range, 300 to 20000, is wider than the band at both ends, so an edge that was
    // not replaced is visible in the result.
    return parseXml(QString("<report><main><waveguide_min>8200</waveguide_min><waveguide_max>%1</waveguide_max>"
                            "</main><item idd='AccuracyTest'><config><min_freq>300</min_freq><max_freq>20000"
                            "</max_freq><measurement>%2</measurement><calculation>%3</calculation></config>"
                            "<waveguide_config><measurement_band_points_unique>21</measurement_band_points_unique>"
                            "</waveguide_config></item></report>")
                        .arg(max)
                        .arg(measurement, calculation));
}

QString testOf(const QDomDocument& document)
{
    return compactXml(parseXml(document.toString(-1)).documentElement().firstChildElement("item"));
}

QString expectedTest(double max, const QString& measurement, const QString& calculation)
{
    // The range is now the waveguide band and waveguide_config is gone from the item.
    return compactXml(parseXml(QString("<item idd='AccuracyTest'><config><min_freq>8200</min_freq><max_freq>%1"
                                       "</max_freq><measurement>%2</measurement><calculation>%3</calculation>"
                                       "</config></item>")
                                   .arg(max)
                                   .arg(measurement, calculation))
                          .documentElement());
}

} // namespace

class tst_AccuracyTestMaker : public QObject
{
    Q_OBJECT

private slots:
    void bands_data();
    void bands();
    void limits_data();
    void limits();
    void calculationGroups();
};

void tst_AccuracyTestMaker::bands_data()
{
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("cut");

    // 8500 is the only edge inside the band. Each piece gets 21 points in place of 5.
    QTest::newRow("split at a band edge") << 12400.0 << band("300,8500", "5", "1") + band("8500,20000", "5", "2")
                                          << band("8200,8500", "21", "1") + band("8500,12400", "21", "2");
    // The shared piece 9000 to 10000 is written twice, once with the settings of each band, in the
    // order of the source. Neither band takes precedence.
    QTest::newRow("overlap: copied from each band")
        << 12400.0 << band("1000,10000", "5", "1") + band("9000,20000", "5", "2")
        << band("8200,9000", "21", "1") + band("9000,10000", "21", "1") + band("9000,10000", "21", "2")
               + band("10000,12400", "21", "2");
    // 8200 to 9000 and 10000 to 12400 are simply left out; no neighbour fills them.
    QTest::newRow("an uncovered piece gives no band") << 12400.0 << band("9000,10000", "5", "1")
                                                      << band("9000,10000", "21", "1");
    // Quotes and blanks in the edges are ignored, and the wide range in the XML comment does not
    // count as a third band.
    QTest::newRow("placeholders, quotes and a comment")
        << 12400.0 << band("\"MIN\", 9000", "5", "1") + "<!-- 0,20000 -->" + band("9000,MAX", "5", "2")
        << band("8200,9000", "21", "1") + band("9000,12400", "21", "2");
    QTest::newRow("min equal to max") << 8200.0 << band("300,20000", "5", "1") << "";
}

void tst_AccuracyTestMaker::bands()
{
    QFETCH(double, max);
    QFETCH(QString, source);
    QFETCH(QString, cut);
    // calculation is left empty so that a failure can only come from the bands or the range.
    QDomDocument a = configWith(max, source, QString());
    QDomDocument b = parseXml("<report/>");
    AccuracyTestMaker().make(a, b);
    QCOMPARE(testOf(a), expectedTest(max, cut, QString()));
}

// One limit text of calculation/uncorrected, as the analyzer gives it and cut to the band.
void tst_AccuracyTestMaker::limits_data()
{
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");

    // Rows follow each other without brackets around the whole list, and are written back in that
    // form.
    QTest::newRow("placeholders") << 12400.0 << "[MIN,MAX,-30]" << "[8200,12400,-30]";
    QTest::newRow("quoted placeholders and blanks") << 12400.0 << "[\"MIN\", \"MAX\", -30]" << "[8200,12400,-30]";
    // The shared edge 9000 stays, and the outer edges 300 and 20000 shrink to the band.
    QTest::newRow("split") << 12400.0 << "[300,9000,-30],[9000,20000,-25]" << "[8200,9000,-30],[9000,12400,-25]";
    // Between 9000 and 10000 both rows apply, so that piece carries -30 and then -25, in row
    // order.
    QTest::newRow("overlap collects every value")
        << 12400.0 << "[300,10000,-30],[9000,20000,-25]" << "[8200,9000,-30],[9000,10000,-30,-25],[10000,12400,-25]";
    // Unlike a measurement band, the uncovered piece stays in the list, with its edges and nothing
    // after them. A row may bring several values, here -25 and -20, and they stay together.
    QTest::newRow("a gap has no values") << 12400.0 << "[300,9000,-30],[10000,20000,-25,-20]"
                                         << "[8200,9000,-30],[9000,10000],[10000,12400,-25,-20]";
    // The first row covers the band but has no value to give, so only the -30 of the second is
    // collected.
    QTest::newRow("a row of edges only adds nothing") << 12400.0 << "[300,20000],[300,20000,-30]"
                                                      << "[8200,12400,-30]";
    // The result is an empty text, not a pair of brackets.
    QTest::newRow("min equal to max") << 8200.0 << "[MIN,MAX,-30]" << "";
    // Brackets with nothing in them also come out as an empty text.
    QTest::newRow("no rows") << 12400.0 << "[]" << "";
}

void tst_AccuracyTestMaker::limits()
{
    QFETCH(double, max);
    QFETCH(QString, text);
    QFETCH(QString, cut);
    QDomDocument a = configWith(max, QString(), "<uncorrected><directivity>" + text + "</directivity></uncorrected>");
    QDomDocument b = parseXml("<report/>");
    AccuracyTestMaker().make(a, b);
    QCOMPARE(a.documentElement().firstChildElement("item").firstChildElement("config").firstChildElement("calculation")
                 .firstChildElement("uncorrected").firstChildElement("directivity").text(),
             cut);
}

// Every group is cut, an attenuator's limits too; its name loses its blanks but is not cut.
void tst_AccuracyTestMaker::calculationGroups()
{
    const QString row = "[300,20000,-30]";
    const QString cut = "[8200,12400,-30]";
    QString before;
    QString after;
    // The children are just called a and b: what matters for the cut is the group they stand in,
    // not their own name.
    for (const char* group : {"uncorrected", "stabilities", "compression", "shorts"}) {
        before += QString("<%1><a>%2</a><b>%2</b></%1>").arg(group, row);
        after += QString("<%1><a>%2</a><b>%2</b></%1>").arg(group, cut);
    }
    // "other" is not among the groups that are cut, so its row must keep 300 and 20000. The
    // attenuator sits one level deeper than the limits of the other groups.
    before += "<attenuators><attenuator><name>20 dB</name><transmission>" + row + "</transmission></attenuator>"
              "</attenuators><other><x>" + row + "</x></other>";
    after += "<attenuators><attenuator><name>20dB</name><transmission>" + cut + "</transmission></attenuator>"
             "</attenuators><other><x>" + row + "</x></other>";
    QDomDocument a = configWith(12400, QString(), before);
    QDomDocument b = parseXml("<report/>");
    AccuracyTestMaker().make(a, b);
    QCOMPARE(testOf(a), expectedTest(12400, QString(), after));
}

QTEST_APPLESS_MAIN(tst_AccuracyTestMaker)
#include "tst_AccuracyTestMaker.moc"
