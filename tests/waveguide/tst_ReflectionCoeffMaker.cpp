#include "WaveguideElements.h"
#include "WaveguideTestTypes.h"
#include "IWaveguidesMaker.h"

#include "XmlFixtures.h"

#include <QtTest>

// The reflection maker on a waveguide of 8200 to 12400 MHz: the analyzer's config of the test
// with its magnitude bands, phase bands and calibration coefficients rebuilt for the band.
class tst_ReflectionCoeffMaker : public QObject
{
    Q_OBJECT

private slots:
    void make_data();
    void make();
};

void tst_ReflectionCoeffMaker::make_data()
{
    QTest::addColumn<QString>("config"); // the analyzer's
    QTest::addColumn<QString>("after");  // tA's config afterwards

    // A written band: MHz, then one dB per level ("|" between levels).
    const auto band = [](const QString& mhz, const QString& levels) {
        QString text = "<band><MHz>" + mhz + "</MHz>";
        for (const QString& level : levels.split('|'))
            text += level.isEmpty() ? "<dB/>" : "<dB>" + level + "</dB>";
        return text + "</band>";
    };
    const auto coefficients = [](const char* ed, const char* er, const char* es, const char* el) {
        return QString("<Ed>%1</Ed><Er>%2</Er><Es>%3</Es><El>%4</El>").arg(ed, er, es, el);
    };

    // A comment between two magnitude bands and one between their coefficients shift nothing.
    QTest::newRow("cut to the band")
        << "<magnitude_bands>stray<band><MHz>1,10000</MHz><dB>-25</dB><dB>-25,-15</dB><dB>-15</dB></band>"
           "<!-- upper --><band><MHz>10000,20000</MHz><dB>-20</dB><dB>-20,-10</dB><dB>-10</dB></band>"
           "</magnitude_bands>"
           "<phase_bands><band><MHz>1,9000</MHz><dB>1</dB><dB>1,2</dB></band><!--x-->"
           "<band><MHz>10000,20000</MHz><dB>3</dB><dB>3,4</dB></band></phase_bands>"
           "<calibration_coefficients><band>" + coefficients("0.0123456789", "1", "2", "3") + "</band><!-- 2 -->"
           "<band>" + coefficients("4", "5", "6", "7") + "</band><band>" + coefficients("8", "9", "10", "11")
        + "</band></calibration_coefficients><other>[1,20000]</other>"
        << "<magnitude_bands>" + band("8200,10000", "-25|-25,-15|-15")
               + band("10000,12400", "-20|-20,-10|-10") + "</magnitude_bands>"
               "<phase_bands>" + band("8200,9000", "1|1,2") + band("9000,10000", "|")
               + band("10000,12400", "3|3,4") + "</phase_bands>"
               "<calibration_coefficients><band>" + coefficients("0.0123457", "1", "2", "3") + "</band><band>"
               + coefficients("4", "5", "6", "7") + "</band></calibration_coefficients><other>[1,20000]</other>";

    // The lowest band, covered by no old band, has no levels and the last old band's
    // coefficients; a band without a coefficient element reads them as 0.
    QTest::newRow("lowest band uncovered, coefficients missing")
        << "<magnitude_bands><band><MHz>9000,11000</MHz><dB>a</dB><dB>b</dB><dB>c</dB></band>"
           "<band><MHz>11000,20000</MHz><dB>d</dB><dB>e</dB><dB>f</dB></band></magnitude_bands>"
           "<calibration_coefficients><band><Ed>1</Ed><Er>x</Er></band></calibration_coefficients>"
        << "<magnitude_bands>" + band("8200,9000", "||") + band("9000,11000", "a|b|c")
               + band("11000,12400", "d|e|f") + "</magnitude_bands>"
               "<calibration_coefficients><band>" + coefficients("0", "0", "0", "0") + "</band><band>"
               + coefficients("1", "0", "0", "0") + "</band><band>" + coefficients("0", "0", "0", "0")
               + "</band></calibration_coefficients>";

    QTest::newRow("no magnitude bands: no coefficients")
        << "<magnitude_bands/><calibration_coefficients><band>" + coefficients("1", "2", "3", "4")
               + "</band></calibration_coefficients>"
        << "<magnitude_bands/><calibration_coefficients/>";
    QTest::newRow("missing containers") << "<x/>" << "<x/>";
}

void tst_ReflectionCoeffMaker::make()
{
    QFETCH(QString, config);
    QFETCH(QString, after);
    QDomDocument a = parseXml("<report><main><waveguide_min>8200</waveguide_min><waveguide_max>12400</waveguide_max>"
                              "</main><item idd='ReflCoeffMagPhAcc'><config><mine/></config><instruction_name>a"
                              "</instruction_name><waveguide_config><w>1</w></waveguide_config></item></report>");
    QDomDocument b = parseXml("<report><main/><item idd='ReflCoeffMagPhAcc'><config>" + config
                              + "</config><instruction_name>b</instruction_name></item></report>");

    createWaveguidesMaker(waveguideTestTypeId("ReflCoeffMagPhAcc"))->make(a, b);

    // Re-read, so that empty texts compare alike on both sides.
    const QDomDocument reread = parseXml(a.toString(-1));
    QCOMPARE(compactXml(WaveguideElements::findTestNode(reread, "ReflCoeffMagPhAcc")),
             compactXml(parseXml("<item idd='ReflCoeffMagPhAcc'><config>" + after + "</config><instruction_name>b"
                                 "</instruction_name><waveguide_config><w>1</w></waveguide_config></item>")
                            .documentElement()));
    QVERIFY(WaveguideElements::findTestNode(b, "ReflCoeffMagPhAcc").firstChildElement("config").isNull());
}

QTEST_APPLESS_MAIN(tst_ReflectionCoeffMaker)
#include "tst_ReflectionCoeffMaker.moc"
