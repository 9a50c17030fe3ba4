/*
 * Runs AccuracyMeasurementACMMaker over a small report and compares the calibration-module test it
 * leaves behind with an expected one. A row of make_data supplies the band edges and the
 * calibration and grades XML before and after. make() passes the first half through configWith and
 * the second through expectedTest, so a row spells out only the parts that vary. What all rows
 * share sits in those two helpers: the range becomes the band, count_ports stays and
 * waveguide_config goes. Both sides are reduced to compact text, so element order counts.
 */
#include "AccuracyMeasurementACMMaker.h"

#include "XmlFixtures.h"

#include <QtTest>

namespace {

// The name of the edges element is a parameter because the source may spell it Mhz or MHz, while
// the rewritten bands are expected with Mhz only.
QString band(const char* edgesName, const QString& mhz, const char* points, const char* power, const char* ifbw)
{
    return QString("<band><%1>%2</%1><count_points>%3</count_points><power>%4</power><ifbw>%5</ifbw></band>")
        .arg(QLatin1String(edgesName), mhz, QLatin1String(points), QLatin1String(power), QLatin1String(ifbw));
}

// A calibration-module test as the analyzer gives it (range 0.3..9000 MHz) in a waveguide
// configuration with the band min..max.
QDomDocument configWith(double min, double max, const QString& calibration, const QString& grades)
{
    // The 51 under waveguide_config is the point count the cut bands must show in place of their
    // own 101. The two XML texts go in with one arg call, so the text put in for %3 is not itself
    // searched for a %4.
    return parseXml(QString("<report><main><waveguide_min>%1</waveguide_min><waveguide_max>%2</waveguide_max></main>"
                            "<item idd='MeasurementAccuracyAcm'><config><min_freq>0.3</min_freq><max_freq>9000"
                            "</max_freq><count_ports>2</count_ports><calibration>%3</calibration><grades>%4</grades>"
                            "</config><waveguide_config><calibration_band_points_unique>51"
                            "</calibration_band_points_unique></waveguide_config></item></report>")
                        .arg(min)
                        .arg(max)
                        .arg(calibration, grades));
}

QString expectedTest(double min, double max, const QString& calibration, const QString& grades)
{
    // There is no waveguide_config here, so a maker that left it in the item would fail every row.
    // min_freq and max_freq hold the band instead of 0.3 and 9000.
    return compactXml(parseXml(QString("<item idd='MeasurementAccuracyAcm'><config><min_freq>%1</min_freq>"
                                       "<max_freq>%2</max_freq><count_ports>2</count_ports><calibration>%3"
                                       "</calibration><grades>%4</grades></config></item>")
                                   .arg(min)
                                   .arg(max)
                                   .arg(calibration, grades))
                          .documentElement());
}

} // namespace

class tst_AccuracyMeasurementACMMaker : public QObject
{
    Q_OBJECT

private slots:
    void make_data();
    void make();
};

// In the "grades" row the band is 2000..5000, and source_match has rows 300..2500 and 3000..MAX.
// The edges inside the band are 2500 and 3000, which gives three pieces: -30 up to 2500, no value
// up to 3000, and -25 up to 5000. The directivity rows both span the whole band, so one piece
// collects -40, -45 and -50.
void tst_AccuracyMeasurementACMMaker::make_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("calibration");
    QTest::addColumn<QString>("grades");
    QTest::addColumn<QString>("calibrationAfter");
    QTest::addColumn<QString>("gradesAfter");

    // The empty grades text must come back empty, not as a table.
    QTest::newRow("stability placeholders") << 5850.0 << 8200.0
                                            << "<stabilities><directivity>[[MIN,MAX,-40]]</directivity></stabilities>"
                                            << ""
                                            << "<stabilities><directivity>[[5850,8200,-40]]</directivity></stabilities>"
                                            << "";
    // Overlapping rows give every value, the earlier row's first; a gap gives the edges alone;
    // the name and a flag beside the tables stay.
    QTest::newRow("grades")
        << 2000.0 << 5000.0 << ""
        << "<grade><name>A 1</name><enable>true</enable><directivity>[[300,9000,-40],[1000, 9000, -45, -50]]"
           "</directivity><source_match>[[300,2500,-30],[3000,\"MAX\",-25]]</source_match><reflection>[]"
           "</reflection></grade><grade><name>B</name><transmission>[[MIN,MAX,-0.1,0.1]]</transmission></grade>"
        << ""
        << "<grade><name>A 1</name><enable>true</enable><directivity>[[2000,5000,-40,-45,-50]]</directivity>"
           "<source_match>[[2000,2500,-30],[2500,3000],[3000,5000,-25]]</source_match><reflection>[]</reflection>"
           "</grade><grade><name>B</name><transmission>[[2000,5000,-0.1,0.1]]</transmission></grade>";
    // Edges may come in brackets and with blanks, and are written back without either. The numbers
    // in the XML comment must not count as a band, and the comment itself is dropped. Power and
    // ifbw stay with their own band.
    QTest::newRow("calibration bands")
        << 2000.0 << 5000.0
        << "<bands>" + band("Mhz", "MIN,3000", "101", "-10", "1000") + "<!-- 0,9000 -->"
               + band("MHz", "[3000, MAX]", "101", "-5", "100") + "</bands>"
        << ""
        << "<bands>" + band("Mhz", "2000,3000", "51", "-10", "1000") + band("Mhz", "3000,5000", "51", "-5", "100")
               + "</bands>"
        << "";
    // A band without width leaves the containers but nothing in them: bands loses its children,
    // and a table turns into [] rather than an empty text.
    QTest::newRow("min equal to max")
        << 5000.0 << 5000.0
        << "<bands>" + band("Mhz", "MIN,MAX", "101", "-10", "1000") + "</bands><stabilities><reflection>"
               "[[MIN,MAX,-40]]</reflection></stabilities>"
        << "<grade><name>A</name><reflection>[[MIN,MAX,-40]]</reflection></grade>"
        << "<bands/><stabilities><reflection>[]</reflection></stabilities>"
        << "<grade><name>A</name><reflection>[]</reflection></grade>";
}

void tst_AccuracyMeasurementACMMaker::make()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, calibration);
    QFETCH(QString, grades);
    QDomDocument a = configWith(min, max, calibration, grades);
    QDomDocument b = parseXml("<report/>");
    // The first document is changed in place and is the one checked below; the second only has to
    // be there for the call.
    AccuracyMeasurementACMMaker().make(a, b);
    QFETCH(QString, calibrationAfter);
    QFETCH(QString, gradesAfter);
    // Writing with indent -1 adds no white space, and reading the text again drops empty text
    // nodes that the expected side, itself parsed from text, cannot have.
    QCOMPARE(compactXml(parseXml(a.toString(-1)).documentElement().firstChildElement("item")),
             expectedTest(min, max, calibrationAfter, gradesAfter));
}

QTEST_APPLESS_MAIN(tst_AccuracyMeasurementACMMaker)
#include "tst_AccuracyMeasurementACMMaker.moc"
