/*
 * Checks how the calculation limits of a test are cut to a waveguide band, first as a plain text
 * of rows and then as a whole calculation section. cutBandRowText works on a text such as
 * [[start,stop,limit]], while rewriteKXCalculation changes the XML item it is given, including
 * band elements with scales. Both follow the same pattern in these rows: old edges inside the band
 * split it into pieces, the later covering row or band wins, and a gap repeats the piece before.
 */
#include "KXCalculation.h"

#include "XmlFixtures.h"

#include <QtTest>

using namespace KXCalculation;

namespace {

QString scaleLog(const char* start, const char* stop, const char* step)
{
    return QString("<scale_log><start>%1</start><stop>%2</stop><step>%3</step></scale_log>").arg(start, stop, step);
}

QString reflectionBand(const QString& start, const QString& finish, const char* linearStep)
{
    // The linear step is the mark of the source band; the logarithmic scale is the same in each
    // reflection band.
    return "<band><mhz><start>" + start + "</start><finish>" + finish + "</finish></mhz><scale_linear><start>0"
        "</start><stop>1</stop><step>" + linearStep + "</step></scale_linear>" + scaleLog("-40", "0", "5") + "</band>";
}

QString transmissionBand(const QString& start, const QString& finish, const char* ifbw, const char* logStart)
{
    // ifbw and the start of the logarithmic scale differ per band in the tests, so a piece that
    // mixed settings of two bands would be noticed.
    return "<band><mhz><start>" + start + "</start><finish>" + finish + "</finish></mhz><ifbw>" + ifbw + "</ifbw>"
        + scaleLog(logStart, "0", "10") + "</band>";
}

QString testText(const QString& range, const QString& calculation)
{
    // Input and expected output use the same range text, so min_freq and max_freq must still hold
    // the analyzer's range after the rewrite.
    return "<item idd='AccuracyMeasurement210KX'><config>" + range + "<calculation>" + calculation
        + "</calculation></config></item>";
}

} // namespace

class tst_KXCalculation : public QObject
{
    Q_OBJECT

private slots:
    void cutBandRowText_data();
    void cutBandRowText();
    void calculation_data();
    void calculation();
};

void tst_KXCalculation::cutBandRowText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("cut");

    const QString two = "[[300,3000,-40],[3000,9000,-35]]";
    // 3000 is the only row edge between 2000 and 5000. Below it the first row gives -40, above it
    // the second gives -35.
    QTest::newRow("split at a row edge") << two << 2000.0 << 5000.0 << "[[2000,3000,-40],[3000,5000,-35]]";
    QTest::newRow("inside one row") << two << 5850.0 << 8200.0 << "[[5850,8200,-35]]";
    // A row without a third number yields a piece of two numbers, not one with a limit of 0.
    QTest::newRow("blanks") << "[[ 300 , 3000 , -40 ], [3000,9000]]" << 2000.0 << 5000.0
                            << "[[2000,3000,-40],[3000,5000]]";
    QTest::newRow("the later covering row wins") << "[[300,9000,-40],[1000,9000,-45]]" << 2000.0 << 5000.0
                                                 << "[[2000,5000,-45]]";
    // The later row covers the piece but has no limit to give, so the -40 found in the earlier row
    // stands.
    QTest::newRow("a later row without value keeps the limit") << "[[300,9000,-40],[1000,9000]]" << 2000.0
                                                               << 5000.0 << "[[2000,5000,-40]]";
    QTest::newRow("four numbers give the third") << "[[300,9000,-40,-99]]" << 2000.0 << 5000.0 << "[[2000,5000,-40]]";
    // Numbers are written anew with six significant digits: 8200.0 loses its decimals and
    // -40.1234567 becomes -40.1235.
    QTest::newRow("number format") << "[[8200.0,12400.0,-40.1234567]]" << 8200.0 << 12400.0
                                   << "[[8200,12400,-40.1235]]";
    // 3000..4000 is covered by neither row and repeats the -40 of the piece before, as a row of
    // its own.
    QTest::newRow("a gap repeats the row before") << "[[300,3000,-40],[4000,9000,-35]]" << 2000.0 << 5000.0
                                                  << "[[2000,3000,-40],[3000,4000,-40],[4000,5000,-35]]";
    // 2000..3000 is uncovered and has no piece before it, so it takes the last row, which has no
    // limit. From 4000 on both rows apply, but the last one has no limit, so -35 stays.
    QTest::newRow("the lowest piece uncovered takes the last row")
        << "[[3000,9000,-35],[4000,9000]]" << 2000.0 << 5000.0 << "[[2000,3000],[3000,4000,-35],[4000,5000,-35]]";
    QTest::newRow("min equal to max") << two << 5000.0 << 5000.0 << "[]";
    QTest::newRow("empty text") << "" << 2000.0 << 5000.0 << "[]";
    // Without source rows there is nothing to copy from, so the result is empty even though the
    // band is not.
    QTest::newRow("empty brackets") << "[]" << 2000.0 << 5000.0 << "[]";
    // The missing finish of the second row counts as 0, so that row covers nothing and its start
    // only repeats the lower limit.
    QTest::newRow("a short row reads 0") << "[[300,9000],[2000]]" << 2000.0 << 5000.0 << "[[2000,5000]]";
}

void tst_KXCalculation::cutBandRowText()
{
    QFETCH(QString, text);
    QFETCH(double, min);
    QFETCH(double, max);
    QTEST(KXCalculation::cutBandRowText(text, min, max), "cut");
}

// The whole calculation section of a test whose analyzer range is 0.3 to 9000 MHz.
void tst_KXCalculation::calculation_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString range = "<min_freq>0.3</min_freq><max_freq>9000</max_freq>";
    // With the range above these rows are 0.3..3000 and 3000..9000.
    const QString twoRows = "[[MIN,3000,-40],[3000,MAX,-35]]";
    // The same two rows are cut under uncorrected/load_match and residual/directivity, but
    // residual/load_match has to keep even its placeholders. source_match shows that rows without
    // a limit stay that way.
    QTest::newRow("limits; residual load_match untouched")
        << range << 2000.0 << 5000.0
        << "<uncorrected><directivity>[[MIN,MAX,-40]]</directivity><source_match>[[MIN,MAX]]</source_match>"
           "<load_match>" + twoRows + "</load_match></uncorrected><residual><directivity>" + twoRows
               + "</directivity><load_match>" + twoRows + "</load_match></residual>"
        << "<uncorrected><directivity>[[2000,5000,-40]]</directivity><source_match>[[2000,5000]]</source_match>"
           "<load_match>[[2000,3000,-40],[3000,5000,-35]]</load_match></uncorrected><residual><directivity>"
           "[[2000,3000,-40],[3000,5000,-35]]</directivity><load_match>" + twoRows + "</load_match></residual>";
    // "-MIN" becomes -0.3, which makes the second band -0.3..9000, the only one to cover
    // 5850..8200. The XML comment between the bands looks like a range but must be ignored.
    QTest::newRow("reflection: MIN and MAX as substrings")
        << range << 5850.0 << 8200.0
        << "<residual><reflection>" + reflectionBand("MIN", "1000", "0.1") + "<!-- 0,20000 -->"
               + reflectionBand("-MIN", "MAX", "0.2") + "</reflection></residual>"
        << "<residual><reflection>" + reflectionBand("5850", "8200", "0.2") + "</reflection></residual>";
    // The band starts at -1 so that -0.3 falls inside and becomes a visible edge. The piece below
    // it is uncovered and takes the settings of the last band, here the only one.
    QTest::newRow("reflection: -MIN is -0.3")
        << range << -1.0 << 500.0
        << "<residual><reflection>" + reflectionBand("-MIN", "MAX", "0.2") + "</reflection></residual>"
        << "<residual><reflection>" + reflectionBand("-1", "-0.3", "0.2") + reflectionBand("-0.3", "500", "0.2")
               + "</reflection></residual>";
    // 3000 splits the band, and each piece keeps the ifbw and scale of its own source: 1000 and
    // -60 below, 100 and -80 above.
    QTest::newRow("transmission keeps ifbw and scale per piece")
        << range << 2000.0 << 5000.0
        << "<residual><transmission>" + transmissionBand("MIN", "3000", "1000", "-60")
               + transmissionBand("3000", "MAX", "100", "-80") + "</transmission></residual>"
        << "<residual><transmission>" + transmissionBand("2000", "3000", "1000", "-60")
               + transmissionBand("3000", "5000", "100", "-80") + "</transmission></residual>";
    // An empty band leaves "[]" as the limit text and keeps the reflection and transmission
    // elements, without bands in them.
    QTest::newRow("min equal to max")
        << range << 5000.0 << 5000.0
        << "<uncorrected><directivity>[[MIN,MAX,-40]]</directivity></uncorrected><residual><reflection>"
               + reflectionBand("MIN", "MAX", "0.1") + "</reflection><transmission>"
               + transmissionBand("MIN", "MAX", "1", "-1") + "</transmission></residual>"
        << "<uncorrected><directivity>[]</directivity></uncorrected><residual><reflection/><transmission/>"
           "</residual>";
    // The rows read as 0..3000 and 3000..0. The second covers nothing, so 3000..5000 counts as a
    // gap and repeats -40 instead of taking -35.
    QTest::newRow("no range: placeholders read 0")
        << "" << 2000.0 << 5000.0 << "<uncorrected><directivity>[[MIN,3000,-40],[3000,MAX,-35]]</directivity>"
                                     "</uncorrected>"
        << "<uncorrected><directivity>[[2000,3000,-40],[3000,5000,-40]]</directivity></uncorrected>";
}

void tst_KXCalculation::calculation()
{
    QFETCH(QString, range);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QDomDocument document = parseXml("<report>" + testText(range, before) + "</report>");
    // The item is passed as a handle to the document's nodes, so the result is read back from
    // document afterwards.
    rewriteKXCalculation(document.documentElement().firstChildElement(), min, max);
    const QString rewritten = compactXml(parseXml(document.toString(-1)).documentElement().firstChildElement());
    QCOMPARE(rewritten, compactXml(parseXml(testText(range, after)).documentElement()));
}

QTEST_APPLESS_MAIN(tst_KXCalculation)
#include "tst_KXCalculation.moc"
