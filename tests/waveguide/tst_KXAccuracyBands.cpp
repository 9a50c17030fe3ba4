/*
 * Runs rewriteKXAccuracyConfig on a config with a noise-floor and a measurement band list and
 * compares the whole config afterwards. Each data row describes its bands as a flat list of start,
 * finish and ifbw; rewrite() builds both lists from it, before and after, in their different
 * layouts. The ifbw marks the source band, and the point count shows which list a piece belongs
 * to.
 */
#include "KXAccuracyBands.h"

#include "XmlFixtures.h"

#include <QtTest>

using namespace KXAccuracyBands;

namespace {

// Takes texts, not numbers, so that placeholders and odd spellings such as "MIN " can be written.
QString mhz(const QString& start, const QString& finish)
{
    return "<mhz><start>" + start + "</start><finish>" + finish + "</finish></mhz>";
}

// A noise-floor band and a measurement band whose ifbw names the band they came from.
QString noiseBand(const QString& start, const QString& finish, const char* points, const char* ifbw)
{
    return "<band>" + mhz(start, finish) + "<count_points>" + points + "</count_points><ifbw>" + ifbw
        + "</ifbw><power>-5</power></band>";
}

// Here ifbw and power sit inside calibration, while a noise-floor band has them directly below the
// band element.
QString measurementBand(const QString& start, const QString& finish, const char* points, const char* ifbw)
{
    return "<band>" + mhz(start, finish) + "<count_points>" + points + "</count_points><calibration><ifbw>" + ifbw
        + "</ifbw><power>-10</power></calibration></band>";
}

QString configText(const QString& range, const QString& noise, const QString& measurement)
{
    // source_ports and count_ports stand beside the band lists and must come through unchanged.
    return "<config>" + range + "<noise_floor><source_ports>[1,2]</source_ports><bands>" + noise
        + "</bands></noise_floor><measurement>" + measurement + "</measurement><count_ports>2</count_ports></config>";
}

// The two counts differ on purpose: 11 in a measurement band or 21 in a noise-floor band would
// show that the settings were mixed up.
const QString kPoints = "<waveguide_config><noise_floor_band_points_unique>11</noise_floor_band_points_unique>"
                        "<measurement_band_points_unique>21</measurement_band_points_unique></waveguide_config>";

} // namespace

class tst_KXAccuracyBands : public QObject
{
    Q_OBJECT

private slots:
    void rewrite_data();
    void rewrite();
};

// Both band lists of a test: the noise floor as given, the measurement list with the same
// edges; afterwards config/min_freq and config/max_freq hold the waveguide band.
void tst_KXAccuracyBands::rewrite_data()
{
    QTest::addColumn<QString>("maxFreq");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QStringList>("source"); // start, finish, ifbw per band
    QTest::addColumn<QStringList>("cut");

    // MIN is the config's 0.3 and MAX the row's maxFreq, so these bands join without gaps from 0.3
    // up to MAX.
    const QStringList three = {"MIN", "1000", "1", "1000", "8500", "2", "8500", "MAX", "3"};
    // 5850..8200 lies wholly within 1000..8500, so no old edge falls inside and one piece with
    // ifbw 2 remains.
    QTest::newRow("inside the second band") << "9000" << 5850.0 << 8200.0 << three
                                            << QStringList{"5850", "8200", "2"};
    // maxFreq is 18000 here because the last band has to reach beyond 12400; 8500 is the only old
    // edge inside.
    QTest::newRow("across two bands") << "18000" << 8200.0 << 12400.0 << three
                                      << QStringList{"8200", "8500", "2", "8500", "12400", "3"};
    // Both bands cover 2000..5000, and 1000 is below it, so the result is one piece taken from the
    // second band.
    QTest::newRow("the later band wins") << "9000" << 2000.0 << 5000.0
                                         << QStringList{"MIN", "MAX", "1", "1000", "9000", "2"}
                                         << QStringList{"2000", "5000", "2"};
    // 3000..4000 belongs to neither band and takes ifbw 1 from the piece below it.
    QTest::newRow("a gap repeats the band before")
        << "9000" << 2000.0 << 5000.0 << QStringList{"MIN", "3000", "1", "4000", "MAX", "2"}
        << QStringList{"2000", "3000", "1", "3000", "4000", "1", "4000", "5000", "2"};
    // Only a whole "MIN" is the placeholder: "MIN " reads 0, and so covers 2000..5000 too.
    QTest::newRow("MIN with a blank reads 0") << "9000" << 2000.0 << 5000.0
                                              << QStringList{"3000", "MAX", "1", "MIN ", "4000", "2"}
                                              << QStringList{"2000", "3000", "2", "3000", "4000", "2", "4000",
                                                             "5000", "1"};
    // The second band finishes far below 2000, so it adds no edge and covers nothing, and the
    // first supplies the single piece.
    QTest::newRow("a finish MIN is no placeholder") << "9000" << 2000.0 << 5000.0
                                                    << QStringList{"0.3", "MAX", "1", "MIN", "MIN", "2"}
                                                    << QStringList{"2000", "5000", "1"};
    QTest::newRow("min equal to max") << "9000" << 5000.0 << 5000.0 << three << QStringList{};
}

void tst_KXAccuracyBands::rewrite()
{
    QFETCH(QString, maxFreq);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QStringList, source);
    QFETCH(QStringList, cut);

    QString noise;
    QString measurement;
    for (int i = 0; i + 2 < source.size(); i += 3) {
        // The named byte array has to outlive the pointer taken from it: constData() of a
        // temporary would dangle after the statement.
        const QByteArray ifbwText = source.at(i + 2).toLatin1();
        const char* ifbw = ifbwText.constData();
        // The XML comment after each noise-floor band must be skipped and must not survive into
        // the result.
        noise += noiseBand(source.at(i), source.at(i + 1), "7", ifbw) + "<!-- 0,0 -->";
        measurement += measurementBand(source.at(i), source.at(i + 1), "7", ifbw);
    }
    QString noiseCut;
    QString measurementCut;
    for (int i = 0; i + 2 < cut.size(); i += 3) {
        const QByteArray ifbwText = cut.at(i + 2).toLatin1();
        const char* ifbw = ifbwText.constData();
        // The pieces expect 11 and 21 points instead of the 7 in the source; the other settings
        // are copied.
        noiseCut += noiseBand(cut.at(i), cut.at(i + 1), "11", ifbw);
        measurementCut += measurementBand(cut.at(i), cut.at(i + 1), "21", ifbw);
    }

    QDomDocument document = parseXml("<item>" + configText("<min_freq>0.3</min_freq><max_freq>" + maxFreq
                                                               + "</max_freq>", noise, measurement)
                                     + kPoints + "</item>");
    // Gets the item, not the config, because waveguide_config with the point counts is a sibling
    // of config. The element refers to the document's own nodes, so the changes show up in
    // document.
    rewriteKXAccuracyConfig(document.documentElement(), min, max);

    const QString range = QString("<min_freq>%1</min_freq><max_freq>%2</max_freq>").arg(min).arg(max);
    // The rewritten tree is written out and parsed again, so both sides of the comparison come
    // from the parser.
    QCOMPARE(compactXml(parseXml(document.toString(-1)).documentElement().firstChildElement("config")),
             compactXml(parseXml(configText(range, noiseCut, measurementCut)).documentElement()));
}

QTEST_APPLESS_MAIN(tst_KXAccuracyBands)
#include "tst_KXAccuracyBands.moc"
