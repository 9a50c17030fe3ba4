/*
 * Checks how calibration and specification bands are cut to a waveguide band, in three steps.
 * cut() covers how a list of source bands is split, layouts() which elements a section writes for
 * a band, and placeholders() what MIN and MAX become when a whole test is rewritten. The first two
 * call the functions of single sections, the last goes through the two functions that take the
 * whole test. In each case testWith builds the report, the rewrite works on the item node from
 * testOf, and the config is compared as text through configOf and configText.
 */
#include "AccuracyMeasurementBands.h"

#include "XmlFixtures.h"

#include <QtTest>

#include <functional>

using namespace AccuracyMeasurementBands;

namespace {

// A calibration band as the sections write it.
QString calibrationBand(const QString& mhz, const QString& points, const QString& ifbw, const QString& power)
{
    // The comparison is on text, so the order of these elements is part of what is expected of a
    // written calibration band.
    return "<band><MHz>" + mhz + "</MHz><count_points>" + points + "</count_points><ifbw>" + ifbw + "</ifbw><power>"
        + power + "</power></band>";
}

QDomDocument testWith(const QString& config, const QString& waveguideConfig = QString())
{
    // waveguide_config is present even when empty. It lies outside config, so configOf does not
    // see it.
    return parseXml("<report><item idd='AccuracyMeasurement'><config>" + config + "</config><waveguide_config>"
                    + waveguideConfig + "</waveguide_config></item></report>");
}

QDomNode testOf(const QDomDocument& document)
{
    // A QDomNode is a handle to shared data, so a rewrite through the returned node changes the
    // caller's document although that is passed as const. The tests rely on this when they compare
    // the document afterwards.
    return document.documentElement().firstChildElement("item");
}

// The config of the test as one line, re-read so that empty texts compare alike.
QString configOf(const QDomDocument& document)
{
    return compactXml(testOf(parseXml(document.toString(-1))).firstChildElement("config"));
}

QString configText(const QString& config)
{
    // Goes through the same parser and writer as configOf, so that only real differences in
    // content or order show up.
    return compactXml(parseXml("<config>" + config + "</config>").documentElement());
}

} // namespace

class tst_AccuracyMeasurementBands : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
    void layouts_data();
    void layouts();
    void placeholders_data();
    void placeholders();
};

// Calibration bands (ifbw names the source band) cut to a waveguide band, 21 points each.
void tst_AccuracyMeasurementBands::cut_data()
{
    // bands and after hold just the children of the bands element; cut() adds what surrounds them.
    QTest::addColumn<QString>("bands");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("after");

    // Source bands have 7 points and cut ones 21, so a count copied from the source would be
    // noticed.
    const auto source = [](const QString& mhz, const QString& ifbw) { return calibrationBand(mhz, "7", ifbw, "-5"); };
    const auto cut = [](const QString& mhz, const QString& ifbw) { return calibrationBand(mhz, "21", ifbw, "-5"); };

    // Only 8500 lies between 8200 and 12400, so there are two pieces. Band 1 ends at 1000 and
    // leaves no trace.
    QTest::newRow("split at the source edges")
        << source("10,1000", "1") + source("1000,8500", "2") + source("8500,20000", "3") << 8200.0 << 12400.0
        << cut("8200,8500", "2") + cut("8500,12400", "3");
    QTest::newRow("inside one source band") << source("1,20000", "1") << 8200.0 << 12400.0 << cut("8200,12400", "1");
    // 9000 and 10000 split the range into three. Both bands cover the middle piece and the later
    // one supplies it; above 10000 band 1 is the only cover again.
    QTest::newRow("overlap: the later band wins")
        << source("8000,13000", "1") + source("9000,10000", "2") << 8200.0 << 12400.0
        << cut("8200,9000", "1") + cut("9000,10000", "2") + cut("10000,12400", "1");
    // Neither band covers 9000 to 10000, yet the piece is written with the settings of band 1, so
    // the result runs from 8200 to 12400 without a hole.
    QTest::newRow("a gap repeats the band before")
        << source("8000,9000", "1") + source("10000,13000", "2") << 8200.0 << 12400.0
        << cut("8200,9000", "1") + cut("9000,10000", "1") + cut("10000,12400", "2");
    // 5000 and 14000 are outside the waveguide band. Taking them as edges would give pieces beyond
    // it.
    QTest::newRow("bands outside add no edge")
        << source("10,5000", "1") + source("8000,13000", "2") + source("14000,20000", "3") << 8200.0 << 12400.0
        << cut("8200,12400", "2");
    // The piece 8200 to 9000 has no piece before it to repeat. It takes the band listed last, ifbw
    // 2, and not the nearest one, ifbw 1.
    QTest::newRow("the lowest band uncovered takes the last band")
        << source("9000,10000", "1") + source("10000,13000", "2") << 8200.0 << 12400.0
        << cut("8200,9000", "2") + cut("9000,10000", "1") + cut("10000,12400", "2");
    // No width means no pieces, but the emptied bands element stays.
    QTest::newRow("min equal to max") << source("1,20000", "1") << 8200.0 << 8200.0 << "";
    // With nothing to copy settings from, no band is made up.
    QTest::newRow("no source bands") << "" << 8200.0 << 12400.0 << "";
    // Only elements are bands: the comment and the text go, and read as no band of zeros.
    QTest::newRow("comments and texts removed")
        << source("8000,10000", "1") + "<!-- 0,20000 -->stray" + source("10000,13000", "2") << 8200.0 << 12400.0
        << cut("8200,10000", "1") + cut("10000,12400", "2");
    // Values are read as numbers and written with six significant digits at most, so 8200.0
    // becomes 8200, 1000000 becomes 1e+06 and -12.50 becomes -12.5.
    QTest::newRow("number format")
        << calibrationBand("8200.0,12400.0", "7", "1000000", "-12.50") << 8200.0 << 12400.0
        << calibrationBand("8200,12400", "21", "1e+06", "-12.5");
}

void tst_AccuracyMeasurementBands::cut()
{
    QFETCH(QString, bands);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, after);
    // source_ports and count_ports stand on either side of the bands to show that neighbours
    // inside and outside the section are left alone.
    QDomDocument document = testWith("<calibration><source_ports>x</source_ports><bands>" + bands
                                     + "</bands></calibration><count_ports>2</count_ports>");
    rewriteCalibrationBands(testOf(document), min, max, 0, 0, 21);
    QCOMPARE(configOf(document), configText("<calibration><source_ports>x</source_ports><bands>" + after
                                            + "</bands></calibration><count_ports>2</count_ports>"));
}

// Each section writes its band layout; a value the source band lacks is 0, and nothing else
// under config changes.
void tst_AccuracyMeasurementBands::layouts_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("source"); // the band's elements after MHz
    QTest::addColumn<QString>("written");

    // load_match is included for the sake of the Pavo rows below, whose layouts leave it out.
    const QString uncorrected = "<directivity><specification>-40</specification></directivity><source_match>"
                                "<specification>-35</specification></source_match><load_match><specification>-30"
                                "</specification></load_match>";
    const QString s11 = "<S11_linear><start>0</start><stop>1</stop><step>0.1</step></S11_linear><S11_log><start>-40"
                        "</start><stop>0</stop><step>5</step></S11_log>";
    // The point count comes from the call, 21 for 7; the other three values are copied.
    QTest::newRow("noise floor") << "noise_floor" << "noise_floor"
                                 << "<count_points>7</count_points><ifbw>10</ifbw><power>-5</power><specification>-90"
                                    "</specification>"
                                 << "<count_points>21</count_points><ifbw>10</ifbw><power>-5</power><specification>"
                                    "-90</specification>";
    // The source has neither count_points nor power. The first is filled from the call, the second
    // becomes 0.
    QTest::newRow("calibration") << "calibration" << "calibration" << "<ifbw>100</ifbw>"
                                 << "<count_points>21</count_points><ifbw>100</ifbw><power>0</power>";
    // This layout has no point count, and the function takes none.
    QTest::newRow("uncorrected parameters") << "uncorrected" << "uncorrected_parameters" << uncorrected
                                            << uncorrected;
    // phase_reflection is missing from the source and is written as 0 at the end; everything else
    // is copied as it was.
    QTest::newRow("reflection")
        << "reflection" << "reflection"
        << s11 + uncorrected + "<reflection_tracking><specification>0.1</specification></reflection_tracking>"
        << s11 + uncorrected + "<reflection_tracking><specification>0.1</specification></reflection_tracking>"
           "<phase_reflection>0</phase_reflection>";
    // The source elements are deliberately out of order and S21_log has no stop. The written order
    // is that of the layout, not of the source, and stop appears as 0 between start and step.
    QTest::newRow("transmission")
        << "transmission" << "transmission"
        << "<phase_transmission>2</phase_transmission><ifbw>10</ifbw><transmission_tracking><specification>0.2"
           "</specification></transmission_tracking><S21_log><start>-60</start><step>10</step></S21_log>"
        << "<S21_log><start>-60</start><stop>0</stop><step>10</step></S21_log><transmission_tracking><specification>"
           "0.2</specification></transmission_tracking><ifbw>10</ifbw><phase_transmission>2</phase_transmission>";
    // load_match is in the source but not in this layout, so it disappears.
    QTest::newRow("Pavo uncorrected parameters")
        << "pavoUncorrected" << "uncorrected_parameters" << uncorrected
        << "<directivity><specification>-40</specification></directivity><source_match><specification>-35"
           "</specification></source_match>";
    // Here too load_match is dropped, while a phase_reflection that is present keeps its 3.
    QTest::newRow("Pavo reflection")
        << "pavoReflection" << "reflection"
        << s11 + uncorrected + "<reflection_tracking><specification>0.1</specification></reflection_tracking>"
           "<phase_reflection>3</phase_reflection>"
        << s11 + "<directivity><specification>-40</specification></directivity><source_match><specification>-35"
                 "</specification></source_match><reflection_tracking><specification>0.1</specification>"
                 "</reflection_tracking><phase_reflection>3</phase_reflection>";
}

void tst_AccuracyMeasurementBands::layouts()
{
    QFETCH(QString, operation);
    QFETCH(QString, section);
    QFETCH(QString, source);
    QFETCH(QString, written);
    // The rewrite functions take different arguments. The lambdas bring them to one signature, so
    // that a data row can pick one by a plain text key.
    const QMap<QString, std::function<void(const QDomNode&)>> operations = {
        {"noise_floor", [](const QDomNode& t) { rewriteNoiseFloorBands(t, 8200, 12400, 21); }},
        {"calibration", [](const QDomNode& t) { rewriteCalibrationBands(t, 8200, 12400, 0, 0, 21); }},
        {"uncorrected", [](const QDomNode& t) { rewriteUncorrectedParametersBands(t, 8200, 12400); }},
        {"reflection", [](const QDomNode& t) { rewriteReflectionBands(t, 8200, 12400); }},
        {"transmission", [](const QDomNode& t) { rewriteTransmissionBands(t, 8200, 12400); }},
        {"pavoUncorrected", [](const QDomNode& t) { rewritePavoUncorrectedParametersBands(t, 8200, 12400, 0, 0); }},
        {"pavoReflection", [](const QDomNode& t) { rewritePavoReflectionBands(t, 8200, 12400, 0, 0); }},
    };
    // value() returns an empty std::function for an unknown key, and calling that would throw.
    // This turns a mistyped row into an ordinary test failure.
    QVERIFY(operations.contains(operation));

    // count_source_port is written back by the uncorrected-parameter sections only.
    const QString others = "<count_ports>2.0</count_ports><uncorrected_enabled>1</uncorrected_enabled>";
    // Written as 2.0 so that reading and writing it back shows: a rewritten value comes out as 2,
    // an untouched one stays 2.0.
    const QString ports = "<count_source_port>2.0</count_source_port>";
    // Builds the source and the expected config alike, so the two can differ only in the band and
    // in count_source_port.
    const auto config = [&](const QString& band, const QString& countSourcePort) {
        return "<" + section + "><source_ports>[1,2]</source_ports><bands>" + band + "</bands>" + countSourcePort
            + "</" + section + ">" + others;
    };
    // The band 1..20000 spans the whole waveguide band, so exactly one band must come out and only
    // its layout is under test.
    QDomDocument document = testWith(config("<band><MHz>1,20000</MHz>" + source + "</band>", ports));
    operations.value(operation)(testOf(document));
    // The plain and the Pavo operation both use the section name uncorrected_parameters, so
    // testing the section covers both.
    const QString countSourcePort = section == "uncorrected_parameters"
        ? "<count_source_port>2</count_source_port>"
        : ports;
    QCOMPARE(configOf(document),
             configText(config("<band><MHz>8200,12400</MHz>" + written + "</band>", countSourcePort)));
}

// Placeholders in MHz texts. Band "a" is listed first and reaches over the whole waveguide
// band, band "b" holds the placeholders: where "b" lands shows what they became.
void tst_AccuracyMeasurementBands::placeholders_data()
{
    QTest::addColumn<bool>("pavo");
    QTest::addColumn<QString>("range"); // min_freq and max_freq elements of the test's config
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("mhz"); // of band b
    QTest::addColumn<QString>("after");

    // The name is stored as ifbw: 1 marks band "a" and 2 marks band "b" in the expected texts.
    const auto band = [](const QString& mhz, const QString& name) { return calibrationBand(mhz, "21", name, "0"); };
    const QString range = "<min_freq>9</min_freq><max_freq>26500</max_freq>";

    // MIN becomes the test's min_freq, 9, and not the waveguide minimum, 5. That leaves 5 to 9 to
    // band "a".
    QTest::newRow("Pavo MIN") << true << range << 5.0 << 1000.0 << "MIN, 1000"
                              << band("5,9", "1") + band("9,1000", "2");
    // MAX becomes max_freq, 26500, so band "a" returns above it up to 30000. The quotes around the
    // text are ignored.
    QTest::newRow("Pavo MAX") << true << range << 400.0 << 30000.0 << "\"500,MAX\""
                              << band("400,500", "1") + band("500,26500", "2") + band("26500,30000", "1");
    // Without min_freq, band "b" must start no higher than 5. It then covers everything and, being
    // the later band, wins.
    QTest::newRow("Pavo MIN without min_freq") << true << "" << 5.0 << 1000.0 << "MIN,1000" << band("5,1000", "2");
    // In the other family a calibration band's "MIN,MAX" is the test's range, or the
    // waveguide band when the test has none; never 0,0, which would cover nothing.
    QTest::newRow("MIN,MAX with the test's range")
        << false << range << 5.0 << 30000.0 << "MIN,MAX"
        << band("5,9", "1") + band("9,26500", "2") + band("26500,30000", "1");
    // Band "b" takes the full width, so nothing of band "a" is left.
    QTest::newRow("MIN,MAX without a range") << false << "" << 8200.0 << 12400.0 << "MIN,MAX"
                                             << band("8200,12400", "2");
    // Each edge falls back on its own: MIN is the given 9000, while the missing max_freq lets "b"
    // reach 12400.
    QTest::newRow("MIN,MAX with min_freq only") << false << "<min_freq>9000</min_freq>" << 8200.0 << 12400.0
                                                << "MIN,MAX" << band("8200,9000", "1") + band("9000,12400", "2");
}

void tst_AccuracyMeasurementBands::placeholders()
{
    QFETCH(bool, pavo);
    QFETCH(QString, range);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, mhz);
    QFETCH(QString, after);
    const auto bands = [](const QString& inner) { return "<calibration><bands>" + inner + "</bands></calibration>"; };
    // Band "a" has to come first, because the later of two covering bands wins; listed second it
    // would hide "b" completely. The 21 points now come from waveguide_config rather than from an
    // argument.
    QDomDocument document
        = testWith(range + bands(calibrationBand("1,40000", "7", "1", "0") + calibrationBand(mhz, "7", "2", "0")),
                   "<calibration_band_points_unique>21</calibration_band_points_unique>");
    if (pavo)
        rewriteAccuracyMeasurementPavoBands(testOf(document), min, max);
    else
        rewriteAccuracyMeasurementBands(testOf(document), min, max);
    // range appears unchanged on the expected side: these functions read min_freq and max_freq but
    // do not replace them with the waveguide edges.
    QCOMPARE(configOf(document), configText(range + bands(after)));

    // A test whose only calibration band is "MIN,MAX" gets one band over the waveguide band.
    if (!pavo && range.isEmpty()) {
        // Reached by the row "MIN,MAX without a range" alone, whose 8200 and 12400 are repeated
        // here as constants.
        QDomDocument single = testWith(bands(calibrationBand("MIN,MAX", "7", "3", "-1")),
                                       "<calibration_band_points_unique>21</calibration_band_points_unique>");
        rewriteAccuracyMeasurementBands(testOf(single), 8200, 12400);
        QCOMPARE(configOf(single), configText(bands(calibrationBand("8200,12400", "21", "3", "-1"))));
    }
}

QTEST_APPLESS_MAIN(tst_AccuracyMeasurementBands)
#include "tst_AccuracyMeasurementBands.moc"
