/*
 * Runs each waveguide maker on a pair of small XML reports and checks what it leaves in both.
 * Report A carries the waveguide band in main and usually a waveguide_config in its item; report B
 * stands for the analyzer's configuration. A maker changes both documents in place: typically it
 * moves content from B's matching item into A's, cuts it to the band and removes it from B. The
 * data rows hold only item markup, before and after, and the test body wraps it into reports, runs
 * the maker and compares. Two further tests cover the id lookup and a repeated run.
 */
#include "IWaveguidesMaker.h"
#include "WaveguideElements.h"
#include "WaveguideTestTypes.h"

#include "XmlFixtures.h"

#include <QtTest>

#include <tuple>

namespace {

// A waveguide configuration during the rewrite: the band 8200 to 12400 MHz and its
// calibration-kit rows in main, then the test elements.
QDomDocument configA(const QString& items)
{
    // The expected texts below are worked out for these numbers: ranges end at 8200 and 12400, and
    // the cal kit table turns up unchanged in the CalibrationKit row. Altering one here means
    // altering the rows too.
    return parseXml("<report><main><waveguide_min>8200</waveguide_min><waveguide_max>12400</waveguide_max>"
                    "<waveguide_cal_kit_data>[[8200,12400,1.5]]</waveguide_cal_kit_data></main>"
                    + items + "</report>");
}

// Main is empty here, so band limits in a result can only have come from A. The test body also
// wraps expected items with this function, for A as well as B, because the comparison looks at
// items alone.
QDomDocument configB(const QString& items)
{
    return parseXml("<report><main/>" + items + "</report>");
}

// Joins the item elements directly under the root in document order, so a lost, added or reordered
// item shows up as a difference. A report without items gives an empty string.
QString itemsOf(const QDomDocument& document)
{
    QString text;
    for (QDomElement item = document.documentElement().firstChildElement("item"); !item.isNull();
         item = item.nextSiblingElement("item"))
        text += compactXml(item);
    return text;
}

// Analyzer is the input placed in B; Cut and PavoCut are the results expected in A for that same
// input. Keeping them in one builder makes each difference between input and result a visible
// condition on the form.
enum class AccuracyForm { Analyzer, Cut, PavoCut };

// An accuracy-measurement config with every section as the analyzer gives it, or cut to
// 8200-12400 MHz with 21 points per band (the Pavo family cuts only calibration, uncorrected
// parameters and reflection).
QString accuracyConfig(AccuracyForm form)
{
    const bool cut = form != AccuracyForm::Analyzer;
    const bool pavo = form == AccuracyForm::PavoCut;
    // Wraps a value the way limits are stored: spec("load_match", "-30") gives a load_match
    // element holding a specification element with the text -30.
    const auto spec = [](const char* name, const char* value) {
        return QString("<%1><specification>%2</specification></%1>").arg(name, value);
    };
    const QString wide = cut ? "8200,12400" : "1,20000";
    // Serves the transmission band as well as the noise floor. In the Pavo result both keep
    // 1,20000, and the noise floor keeps its 5 points instead of getting 21.
    const QString noiseMhz = cut && !pavo ? "8200,12400" : "1,20000";
    const QString noise = "<noise_floor><bands><band><MHz>" + noiseMhz + "</MHz><count_points>"
                          + (cut && !pavo ? "21" : "5") + "</count_points><ifbw>10</ifbw><power>-5</power>"
                          "<specification>-90</specification></band></bands></noise_floor>";
    // Both cut forms share this result: 1-10000 becomes 8200-10000 and 10000-20000 becomes
    // 10000-12400. The inner edge at 10000 stays, each band gets 21 points, and ifbw and power
    // stay with their band.
    const QString calibration
        = cut ? "<calibration><bands><band><MHz>8200,10000</MHz><count_points>21</count_points><ifbw>100</ifbw><power>0"
                "</power></band><band><MHz>10000,12400</MHz><count_points>21</count_points><ifbw>1000</ifbw><power>-5"
                "</power></band></bands></calibration>"
              : "<calibration><bands><band><MHz>1,10000</MHz><count_points>5</count_points><ifbw>100</ifbw><power>0"
                "</power></band><band><MHz>10000,20000</MHz><count_points>5</count_points><ifbw>1000</ifbw><power>-5"
                "</power></band></bands></calibration>";
    // The input always has load_match, since Analyzer is not a Pavo form. Leaving it out here
    // means the Pavo makers are expected to drop it.
    const QString loadMatch = pavo ? "" : spec("load_match", "-30");
    // The port count is expected to be rewritten as a whole number, 2.0 turning into 2, while the
    // limits inside the band keep their values.
    const QString uncorrected = "<uncorrected_parameters><count_source_port>" + QString(cut ? "2" : "2.0")
                                + "</count_source_port><bands><band><MHz>" + wide + "</MHz>"
                                + spec("directivity", "-40") + spec("source_match", "-35")
                                + loadMatch
                                + "</band></bands></uncorrected_parameters>";
    // The input has no S11 sweeps, source_match or load_match in this section; the result has them
    // filled with zeros, except load_match for Pavo. Values that were present, such as directivity
    // -40, are kept.
    const QString reflection
        = "<reflection><bands><band><MHz>" + wide + "</MHz>"
          + (cut ? "<S11_linear><start>0</start><stop>0</stop><step>0</step></S11_linear><S11_log><start>0</start>"
                   "<stop>0</stop><step>0</step></S11_log>" + spec("directivity", "-40") + spec("source_match", "0")
                   + (pavo ? "" : spec("load_match", "0"))
                 : spec("directivity", "-40"))
          + spec("reflection_tracking", "0.1") + "<phase_reflection>1</phase_reflection></band></bands></reflection>";
    // The S21 sweep is already in the input and comes through unchanged, so only the MHz text
    // differs between the forms.
    const QString transmission = "<transmission><bands><band><MHz>" + noiseMhz + "</MHz><S21_log><start>-60</start>"
                                 "<stop>0</stop><step>10</step></S21_log>" + spec("transmission_tracking", "0.2")
                                 + "<ifbw>10</ifbw><phase_transmission>2</phase_transmission></band></bands>"
                                 "</transmission>";
    // The overall limits 0.1 and 20000 are the same in all forms: these makers cut the bands but
    // not min_freq and max_freq. The KX makers further down do change them.
    return "<config><min_freq>0.1</min_freq><max_freq>20000</max_freq>" + noise + calibration + uncorrected + reflection
        + transmission + "</config>";
}

} // namespace

// Qt Test calls make_data() once and then make() for each row it added; the other two slots run
// once each. The pairing rests on the _data suffix, so the two must be renamed together.
class tst_WaveguideMakers : public QObject
{
    Q_OBJECT

private slots:
    void factory();
    void make_data();
    void make();
    void calibrationKitTwice();
};

// Checks that the type names and the factory agree on the ids 0 to 26. The rows of make_data() use
// these ids as plain numbers, so renumbering the types would pair rows with the wrong makers.
void tst_WaveguideMakers::factory()
{
    QCOMPARE(waveguideTestTypes.size(), 27);
    // The items below carry this exact spelling in their idd attribute, so name and markup have to
    // change together.
    QCOMPARE(waveguideTestTypes.value(1), QStringLiteral("VisualIntpector"));
    QCOMPARE(waveguideTestTypeId("AccuracyMeasurementUncorrected"), 11);
    QCOMPARE(waveguideTestTypeId("AccuracyMeasurement210KX"), 14);
    // The Pavo items have this idd, yet it is no type name by itself: makers 12 and 13 tell them
    // apart by key.
    QCOMPARE(waveguideTestTypeId("AccuracyMeasurementPavo"), -1);
    // The lookup is case-sensitive, and an unknown name gives -1, which the factory in turn
    // answers with an empty pointer.
    QCOMPARE(waveguideTestTypeId("visualintpector"), -1);
    // The id goes into the failure message, because a bare failure inside the loop would not tell
    // which maker was not created.
    for (int id = 0; id < 27; ++id)
        QVERIFY2(createWaveguidesMaker(id) != nullptr, qPrintable(QString::number(id)));
    QVERIFY(!createWaveguidesMaker(27));
    QVERIFY(!createWaveguidesMaker(-1));
}

// Each maker on its own test: what A's and B's test elements hold afterwards.
void tst_WaveguideMakers::make_data()
{
    // make() fetches the columns by these names and types, so both places have to match. The four
    // texts are item markup without the surrounding report.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("afterA");
    QTest::addColumn<QString>("afterB");

    // The frequency from waveguide_config is appended to A's config behind the old one, which
    // stays. The waveguide_config left empty by this disappears, the table is filled from main,
    // and B is not touched.
    QTest::newRow("CalibrationKit")
        << 0
        << "<item idd='CalibrationKit'><config><frequency>old</frequency><x/></config><instruction_name>a"
           "</instruction_name><initialization><CalibrationKitDataTable>[]</CalibrationKitDataTable>"
           "</initialization><waveguide_config><frequency><min>MIN</min><max>MAX</max></frequency>"
           "</waveguide_config></item>"
        << "<item idd='CalibrationKit'><config><y/></config><instruction_name>b</instruction_name></item>"
        << "<item idd='CalibrationKit'><config><frequency>old</frequency><x/><frequency><min>MIN</min><max>MAX</max>"
           "</frequency></config><instruction_name>a</instruction_name><initialization><CalibrationKitDataTable>"
           "[[8200,12400,1.5]]</CalibrationKitDataTable></initialization></item>"
        << "<item idd='CalibrationKit'><config><y/></config><instruction_name>b</instruction_name></item>";

    const QString bInspector = "<item idd='VisualIntpector'><config><b/></config><instruction_name>b"
                               "</instruction_name></item>";
    // Config and instruction_name both move: A's own are replaced and B's item ends up bare. The
    // waveguide_config stays, unlike in most other rows.
    QTest::newRow("VisualIntpector")
        << 1
        << "<item idd='VisualIntpector'><config><a/></config><instruction_name>a</instruction_name>"
           "<waveguide_config><w/></waveguide_config></item>"
        << bInspector
        << "<item idd='VisualIntpector'><config><b/></config><instruction_name>b</instruction_name>"
           "<waveguide_config><w/></waveguide_config></item>"
        << "<item idd='VisualIntpector'/>";

    // Only config moves for these two. A keeps instruction name a and B keeps b, although both
    // items have one.
    for (const auto& gaging : {std::make_pair(25, QString("GagingConnectors")),
                               std::make_pair(26, QString("GagingConnectorsV2"))}) {
        QTest::addRow("%s", qPrintable(gaging.second))
            << gaging.first
            << "<item idd='" + gaging.second + "'><config><a/></config><instruction_name>a</instruction_name>"
                   "<waveguide_config><w/></waveguide_config></item>"
            << "<item idd='" + gaging.second + "'><config><b/></config><instruction_name>b</instruction_name></item>"
            << "<item idd='" + gaging.second + "'><config><b/></config><instruction_name>a</instruction_name>"
                   "<waveguide_config><w/></waveguide_config></item>"
            << "<item idd='" + gaging.second + "'><instruction_name>b</instruction_name></item>";
    }

    // A gets B's whole config, so n arrives with it, but the frequency text is replaced by the one
    // from waveguide_config: [1000,2000] becomes [8200,12400]. B's instruction_name stays behind
    // because A has none to replace.
    for (const auto& frequency : {std::make_pair(2, QString("FrequencyAccuracy")),
                                  std::make_pair(20, QString("FrequencyAccuracyHz"))}) {
        const QString b = "<item idd='" + frequency.second + "'><config><frequency>[1000,2000]</frequency><n>1</n>"
                          "</config><instruction_name>b</instruction_name></item>";
        QTest::addRow("%s", qPrintable(frequency.second))
            << frequency.first
            << "<item idd='" + frequency.second + "'><config><a/></config><waveguide_config><frequency>[8200,"
                   "12400]</frequency></waveguide_config></item>"
            << b
            << "<item idd='" + frequency.second + "'><config><frequency>[8200,12400]</frequency><n>1</n></config>"
                   "</item>"
            << "<item idd='" + frequency.second + "'><instruction_name>b</instruction_name></item>";
        // With no waveguide frequency to write, B's frequency is not kept either: the element
        // remains with empty text. Here A has an instruction_name, so B's moves and leaves the
        // item bare.
        QTest::addRow("%s without waveguide frequency", qPrintable(frequency.second))
            << frequency.first << "<item idd='" + frequency.second + "'><config/><instruction_name>a"
                                  "</instruction_name></item>"
            << b
            << "<item idd='" + frequency.second + "'><config><frequency></frequency><n>1</n></config>"
                   "<instruction_name>b</instruction_name></item>"
            << "<item idd='" + frequency.second + "'/>";
    }

    // Each power item gets one pair for each frequency in A's list, all with the first limit of
    // its old list: [1000,0.5],[2000,0.7] gives 0.5 four times. The repeated 10000 is kept, blanks
    // in the input do no harm, and an empty list gives the limit 0. The note looks like a pair but
    // is no frequency_list, so it stays.
    QTest::newRow("PowerAccuracyV2")
        << 3
        << "<item idd='PowerAccuracyV2'><config/><waveguide_config><frequency_list_range_unique>[8200, 10000,"
           "10000,12400]</frequency_list_range_unique></waveguide_config></item>"
        << "<item idd='PowerAccuracyV2'><config><power_list><power_item><power>0</power><frequency_list>"
           "[1000,0.5],[2000,0.7]</frequency_list></power_item><note>[1,2]</note><power_item><power>-10</power>"
           "<frequency_list>[1000, 1]</frequency_list></power_item><power_item><frequency_list>[]</frequency_list></power_item>"
           "</power_list></config></item>"
        << "<item idd='PowerAccuracyV2'><config><power_list><power_item><power>0</power><frequency_list>"
           "[8200,0.5],[10000,0.5],[10000,0.5],[12400,0.5]</frequency_list></power_item><note>[1,2]</note>"
           "<power_item><power>-10</power><frequency_list>[8200,1],[10000,1],[10000,1],[12400,1]"
           "</frequency_list></power_item><power_item><frequency_list>[8200,0],[10000,0],[10000,0],[12400,0]"
           "</frequency_list></power_item></power_list></config></item>"
        << "<item idd='PowerAccuracyV2'/>";
    // Without a range the list shrinks to a single pair with frequency 0 and the first old limit,
    // 0.5, instead of staying as it was or becoming empty.
    QTest::newRow("PowerAccuracyV2 without a frequency range")
        << 3 << "<item idd='PowerAccuracyV2'><config/><waveguide_config/></item>"
        << "<item idd='PowerAccuracyV2'><config><power_list><power_item><frequency_list>[1000,0.5],[2000,0.7]"
           "</frequency_list></power_item></power_list></config></item>"
        << "<item idd='PowerAccuracyV2'><config><power_list><power_item><frequency_list>[0,0.5]</frequency_list>"
           "</power_item></power_list></config></item>"
        << "<item idd='PowerAccuracyV2'/>";

    // These two makers leave both reports alone, so the inputs double as the expected results.
    // Even the empty waveguide_config stays in A.
    for (const auto& equipment : {std::make_pair(19, QString("Equipment")),
                                  std::make_pair(24, QString("EquipmentFactory"))}) {
        const QString a = "<item idd='" + equipment.second + "'><config><a/></config><waveguide_config/></item>";
        const QString b = "<item idd='" + equipment.second + "'><config><b/></config></item>";
        QTest::addRow("%s", qPrintable(equipment.second)) << equipment.first << a << b << a << b;
    }

    // The first two numbers of a row are cut to the band and the third is replaced by
    // under_range_points_unique: 10,10000,401 becomes 8200,10000,201. The last two numbers stay,
    // and B's config replaces A's.
    for (const auto& noise : {std::make_pair(4, QString("TraceNoiseMagnitude")),
                              std::make_pair(5, QString("ReceiverNoiseFloor"))}) {
        QTest::addRow("%s", qPrintable(noise.second))
            << noise.first
            << "<item idd='" + noise.second + "'><config><under_range>[[1,2,3,4,5]]</under_range></config>"
                   "<instruction_name>a</instruction_name><waveguide_config><under_range_points_unique>201"
                   "</under_range_points_unique></waveguide_config></item>"
            << "<item idd='" + noise.second + "'><config><under_range>[[10, 10000,401,1000,-85],[10000,20000,401,"
                   "100,-80]]</under_range><x/></config><instruction_name>b</instruction_name></item>"
            << "<item idd='" + noise.second + "'><config><under_range>[[8200,10000,201,1000,-85],[10000,12400,201,"
                   "100,-80]]</under_range><x/></config><instruction_name>b</instruction_name></item>"
            << "<item idd='" + noise.second + "'/>";
        // With no item in B, A's own table is cut in place. The waveguide_config has no point
        // count, so the third number becomes 0 rather than staying 3.
        QTest::addRow("%s missing in the analyzer's", qPrintable(noise.second))
            << noise.first
            << "<item idd='" + noise.second + "'><config><under_range>[[1,20000,3,4,5]]</under_range></config>"
                   "<waveguide_config/></item>"
            << QString()
            << "<item idd='" + noise.second + "'><config><under_range>[[8200,12400,0,4,5]]</under_range></config>"
                   "</item>"
            << QString();
    }

    // The calibration rows take 101 from calibration_points_unique; the 7 is there to show if the
    // wrong count is read. Limit rows are only cut, and one wholly below the band goes: 10-8000 is
    // dropped while 8000-11000 becomes 8200-11000. The limitXX table stays as it is, although its
    // range 1-2 lies outside the band, and the line break inside limitEL must not disturb the
    // reading.
    QTest::newRow("UncorrectedParameters")
        << 6
        << "<item idd='UncorrectedParameters'><config><calibration/></config><waveguide_config>"
           "<calibration_points_unique>101</calibration_points_unique><under_range_points_unique>7"
           "</under_range_points_unique></waveguide_config></item>"
        << "<item idd='UncorrectedParameters'><config><calibration>[[10,9000,401,1000,0],[9000,20000,401,100,-5]]"
           "</calibration><limitED>[[10,10000,-30],[10000,20000,-28]]</limitED><limitES>[[10,20000,-15]]</limitES>"
           "<limitEL>[[10,8000,-15],\n[8000,11000,-14],[11000,20000,-13]]</limitEL><limitXX>[[1,2,3]]</limitXX>"
           "</config><instruction_name>b</instruction_name></item>"
        << "<item idd='UncorrectedParameters'><config><calibration>[[8200,9000,101,1000,0],[9000,12400,101,100,-5]]"
           "</calibration><limitED>[[8200,10000,-30],[10000,12400,-28]]</limitED><limitES>[[8200,12400,-15]]"
           "</limitES><limitEL>[[8200,11000,-14],[11000,12400,-13]]</limitEL><limitXX>[[1,2,3]]</limitXX></config>"
           "</item>"
        // An instruction_name moves only into one A has.
        << "<item idd='UncorrectedParameters'><instruction_name>b</instruction_name></item>";

    // The keyed accuracy-measurement makers take B's test of their own key, never another's.
    const QString points = "<waveguide_config><calibration_band_points_unique>21</calibration_band_points_unique>"
                           "</waveguide_config>";
    // The second entry of each pair swaps the keys of the first, so each key is once the one to
    // take and once the one to leave.
    for (const auto& keyed : {std::make_tuple(10, "AccuracyMeasurement", "NoUncorrected", "Uncorrected"),
                              std::make_tuple(11, "AccuracyMeasurement", "Uncorrected", "NoUncorrected"),
                              std::make_tuple(12, "AccuracyMeasurementPavo", "NoUncorrected", "Uncorrected"),
                              std::make_tuple(13, "AccuracyMeasurementPavo", "Uncorrected", "NoUncorrected")}) {
        const QString idd = std::get<1>(keyed);
        // The tag is left open so that a row can finish it either with content or as an empty
        // element.
        const QString own = "<item idd='" + idd + "' key='" + std::get<2>(keyed) + "'";
        // This item comes before the maker's own in B, so a search by idd alone would find it
        // first and the row would fail.
        const QString other = "<item idd='" + idd + "' key='" + std::get<3>(keyed) + "'><config><other/></config>"
                              "<instruction_name>o</instruction_name></item>";
        const QString unkeyed = "<item idd='" + idd + "'><config><unkeyed/></config></item>";
        // In B only the item with the maker's own key is emptied; its neighbours before and after
        // must come out whole. The idd also picks the expected form, since the Pavo makers cut
        // fewer sections.
        QTest::addRow("%s%s", qPrintable(idd), std::get<2>(keyed))
            << std::get<0>(keyed)
            << own + "><config><mine/></config><instruction_name>a</instruction_name>" + points + "</item>"
            << other + own + ">" + accuracyConfig(AccuracyForm::Analyzer) + "<instruction_name>b</instruction_name>"
                   "</item>" + unkeyed
            << own + ">"
                   + accuracyConfig(idd.endsWith("Pavo") ? AccuracyForm::PavoCut : AccuracyForm::Cut)
                   + "<instruction_name>b</instruction_name></item>"
            << other + own + "/>" + unkeyed;
    }
    // The KX makers too, each from B's variant of its own key, the unkeyed one from B's unkeyed.
    const QString kxPoints = "<waveguide_config><measurement_band_points_unique>21</measurement_band_points_unique>"
                             "</waveguide_config>";
    // The result has the band limits in min_freq and max_freq too, and the words MIN and MAX
    // replaced by 8200 and 12400. The ifbw is not changed by a maker, so it serves to mark which
    // of B's items a config came from.
    const auto kxConfig = [](bool cut, const char* ifbw) {
        return QString("<config><min_freq>%1</min_freq><max_freq>%2</max_freq><measurement><band><mhz><start>%3"
                       "</start><finish>%4</finish></mhz><count_points>%5</count_points><calibration><ifbw>%6</ifbw>"
                       "<power>-5</power></calibration></band></measurement></config>")
            .arg(cut ? "8200" : "0.3", cut ? "12400" : "20000", cut ? "8200" : "MIN", cut ? "12400" : "MAX",
                 cut ? "21" : "5", ifbw);
    };
    for (const auto& kx : {std::make_pair(14, QString()), std::make_pair(15, QString("NoUncorrected")),
                           std::make_pair(16, QString("Uncorrected"))}) {
        const QString own = "<item idd='AccuracyMeasurement210KX'"
                            + (kx.second.isEmpty() ? QString() : " key='" + kx.second + "'");
        QString others;
        // Collects the two variants the maker must not take. For the unkeyed maker 14 these are
        // both keyed ones; for 15 and 16 the unkeyed item is among them.
        for (const QString& key : {QString(), QString("NoUncorrected"), QString("Uncorrected")}) {
            if (key != kx.second)
                others += "<item idd='AccuracyMeasurement210KX'" + (key.isEmpty() ? QString() : " key='" + key + "'")
                          + ">" + kxConfig(false, "1") + "</item>";
        }
        // The others stand first in B and carry ifbw 1, so the 2 in A's result shows that the
        // maker's own variant was taken. The others must also keep their uncut ranges.
        QTest::addRow("KX %d", kx.first)
            << kx.first << own + "><config><mine/></config><instruction_name>a</instruction_name>" + kxPoints + "</item>"
            << others + own + ">" + kxConfig(false, "2") + "<instruction_name>b</instruction_name></item>"
            << own + ">" + kxConfig(true, "2") + "<instruction_name>b</instruction_name></item>"
            << others + own + "/>";
    }
    // The unkeyed maker has to pass over the keyed item, which has the same idd and comes first.
    // That item keeps its empty config, and only the unkeyed one is emptied.
    QTest::newRow("AccuracyMeasurement")
        << 9 << "<item idd='AccuracyMeasurement'><config/>" + points + "</item>"
        << "<item idd='AccuracyMeasurement' key='Uncorrected'><config/></item><item idd='AccuracyMeasurement'>"
           + accuracyConfig(AccuracyForm::Analyzer) + "</item>"
        << "<item idd='AccuracyMeasurement'>" + accuracyConfig(AccuracyForm::Cut) + "</item>"
        << "<item idd='AccuracyMeasurement' key='Uncorrected'><config/></item><item idd='AccuracyMeasurement'/>";
    // A test the analyzer lacks is cut on its own config.
    QTest::newRow("AccuracyMeasurement missing in the analyzer's")
        << 9
        << "<item idd='AccuracyMeasurement'>" + accuracyConfig(AccuracyForm::Analyzer)
               + "<instruction_name>a</instruction_name>" + points + "</item>"
        << "<item idd='AccuracyMeasurement' key='NoUncorrected'><config/></item>"
        << "<item idd='AccuracyMeasurement'>" + accuracyConfig(AccuracyForm::Cut)
               + "<instruction_name>a</instruction_name></item>"
        << "<item idd='AccuracyMeasurement' key='NoUncorrected'><config/></item>";
}

// Runs one maker on one row. Both documents are checked, as a maker that copied instead of moving
// would leave A right and B wrong.
void tst_WaveguideMakers::make()
{
    QFETCH(int, id);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QDomDocument documentA = configA(a);
    QDomDocument documentB = configB(b);
    // Taken before the run because the maker gets A to change, and main sits in the same document
    // as the band it reads.
    const QString mainBefore = compactXml(WaveguideElements::mainElement(documentA));

    // QVERIFY returns from the test when the pointer is empty, so the call after it is not reached
    // without a maker.
    const std::unique_ptr<IWaveguidesMaker> maker = createWaveguidesMaker(id);
    QVERIFY(maker);
    maker->make(documentA, documentB);

    // Compared as re-read, so that both sides spell attributes and empty texts alike.
    const auto reread = [](const QDomDocument& document) { return itemsOf(parseXml(document.toString(-1))); };
    // The lambda writes without added line breaks or indentation, so layout does not enter the
    // comparison.
    QFETCH(QString, afterA);
    QFETCH(QString, afterB);
    // The expected items of A are wrapped with B's empty main; this does not matter, because main
    // is left out here and compared separately at the end.
    QCOMPARE(reread(documentA), reread(configB(afterA)));
    QCOMPARE(reread(documentB), reread(configB(afterB)));
    QCOMPARE(compactXml(WaveguideElements::mainElement(documentA)), mainBefore);
}

// A second run finds the frequency already moved and only writes the table again.
void tst_WaveguideMakers::calibrationKitTwice()
{
    // The first run uses up the waveguide_config, so the second meets an item without one and must
    // neither fail nor add another frequency.
    QDomDocument a = configA("<item idd='CalibrationKit'><config/><initialization><CalibrationKitDataTable>[]"
                             "</CalibrationKitDataTable></initialization><waveguide_config><frequency>f</frequency>"
                             "</waveguide_config></item>");
    QDomDocument b = configB(QString());
    // A fresh maker is created for each run, so whatever the second one knows about the first has
    // to come from the document.
    createWaveguidesMaker(0)->make(a, b);
    // The table in main is changed between the runs: finding 2 instead of 1.5 at the end proves
    // that the second run wrote it.
    WaveguideElements::setTextOf(WaveguideElements::mainElement(a).firstChildElement("waveguide_cal_kit_data"),
                                 "[[8200,12400,2]]");
    createWaveguidesMaker(0)->make(a, b);
    // Compared directly, without re-reading, so the expected text has to follow the exact spelling
    // of compactXml, double quotes included.
    QCOMPARE(itemsOf(a), QStringLiteral("<item idd=\"CalibrationKit\"><config><frequency>f</frequency></config>"
                                        "<initialization><CalibrationKitDataTable>[[8200,12400,2]]"
                                        "</CalibrationKitDataTable></initialization></item>"));
}

// No application object is created, since these tests only handle XML. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(tst_WaveguideMakers)
#include "tst_WaveguideMakers.moc"
