/*
 * Tests how attenuator rows are cut to a waveguide band and how the numbers e, f, g and h in them
 * are worked out. Band rows travel as text: the tests parse it, hand the groups to
 * recutAttenuators together with the kit, segment and residual texts, and compare the rows that
 * come back. The single terms are also held against a numpy script, and one test runs a maker on
 * two XML documents, where the first is edited in place with what the second supplies.
 */
#include "BandRowText.h"
#include "TransmitionCoeffMaker.h"
#include "WaveguideElements.h"
#include "WaveguideTestTypes.h"

#include "FindPython.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "XmlFixtures.h"

#include <QProcess>
#include <QtTest>

#include <cmath>
#include <cstdio>

namespace {

// The bound scales with the larger magnitude, so 1e-12 asks for about twelve equal digits whatever
// the size of the values. Two zeros pass because 0 <= 0 holds. NaN on either side fails, since a
// comparison with NaN is false.
bool near(double a, double b, double relative)
{
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b));
}

// Joins the h values in row order into one text of 12 significant digits. A failed comparison then
// shows the whole list, and rounding noise beyond the twelfth digit does not count.
QString hTexts(const QVector<AttenuatorGroup>& groups)
{
    QStringList texts;
    for (const AttenuatorGroup& group : groups) {
        for (const AttenuatorRow& row : group.rows)
            texts << QString::number(row.h, 'g', 12);
    }
    return texts.join(' ');
}

} // namespace

class tst_TransmitionCoeffMaker : public QObject
{
    Q_OBJECT

private slots:
    void calibrationKitTerms_data();
    void calibrationKitTerms();
    void termsAgreeWithNumpy();
    void fourthTerm_data();
    void fourthTerm();
    void readResidualParametersText_data();
    void readResidualParametersText();
    void attenuatorTableOfTheWaveguide();
    void writtenNumbersMatchPrintf();
};

void tst_TransmitionCoeffMaker::calibrationKitTerms_data()
{
    QTest::addColumn<QString>("calKit");
    QTest::addColumn<double>("c1");
    QTest::addColumn<double>("c2");
    QTest::addColumn<double>("c4");

    // After the two band edges the kit row holds five numbers, of which the second, third and
    // fifth are used. Here f = 10^(-0.2/20) = 0.97724, g = 10^(-0.3/20) = 0.96605 and e = 1 -
    // 10^(-0.5/20) = 0.05594.
    QTest::newRow("first row") << "[[8200,12400,0.1,0.2,0.3,0.4,0.5]]" << 0.2 << 0.3 << 0.5;
    // The cut rows from 10000 to 12400 lie in the second kit row, yet they too must carry the
    // terms of the first.
    QTest::newRow("later rows ignored") << "[[8200,10000,0.1,0.2,0.3,0.4,0.5],[10000,12400,1,2,3,4,5]]" << 0.2
                                        << 0.3 << 0.5;
    // A kit text too short for the terms reads its missing values as 0.
    QTest::newRow("short first row") << "[[8200,12400,0.1,0.2]]" << 0.2 << 0.0 << 0.0;
    // Zeros still give defined terms: e = 1 - 1 = 0 and f = g = 1.
    QTest::newRow("edges only") << "[[8200,12400]]" << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty list") << "[]" << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty text") << "" << 0.0 << 0.0 << 0.0;
}

// The same e, f and g in every row of every group.
void tst_TransmitionCoeffMaker::calibrationKitTerms()
{
    QFETCH(QString, calKit);
    QFETCH(double, c1);
    QFETCH(double, c2);
    QFETCH(double, c4);
    // The 9s fill the places of e, f, g and h, so an e, f or g that is not overwritten shows up as
    // 9.
    const QVector<AttenuatorGroup> table
        = BandRowText::textToBandRows("[[20,[1000,10000,9,9,9,9,1,2],[10000,20000,9,9,9,9,1,2]],[40,[1000,20000,"
                                      "9,9,9,9,1,2]]]");
    const QVector<AttenuatorGroup> cut = TransmitionCoeffMaker::recutAttenuators(
        table, 8200, 12400, calKit, "[[8200,12400,201,1000,-10]]", QString());
    // The first group has an edge at 10000 inside the band and gives 8200-10000 and 10000-12400.
    // The second has none and gives the single row 8200-12400, so edges of one group must not
    // split another.
    QCOMPARE(cut.size(), 2);
    QCOMPARE(cut.at(0).rows.size(), 2);
    QCOMPARE(cut.at(1).rows.size(), 1);
    for (const AttenuatorGroup& group : cut) {
        for (const AttenuatorRow& row : group.rows) {
            QCOMPARE(row.e, 1 - std::pow(10.0, -c4 / 20));
            QCOMPARE(row.f, std::pow(10.0, -c1 / 20));
            QCOMPARE(row.g, std::pow(10.0, -c2 / 20));
        }
    }
}

void tst_TransmitionCoeffMaker::termsAgreeWithNumpy()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");

    const QVector<std::array<double, 3>> kits = {{0.2, 0.3, 0.5}, {0, 0, 0}, {1.7, 0.01, 12.5}, {-0.3, 40, 0.002}};
    const QVector<std::array<double, 2>> noises = {{1000, -10}, {10, 0}, {100000, 5.5}, {1, -30}, {3e6, 12}};
    const QVector<double> residuals = {0.01, -0.01, 1, 0.5, 3.2e-4, -7};
    QString input;
    // 17 significant digits bring a double back exactly, so the script and the code under test
    // start from the same values.
    for (const auto& kit : kits)
        input += QString::asprintf("kit %.17g %.17g %.17g\n", kit[0], kit[1], kit[2]);
    for (const auto& noise : noises)
        input += QString::asprintf("noise %.17g %.17g\n", noise[0], noise[1]);
    for (double residual : residuals)
        input += QString::asprintf("residual %.17g\n", residual);

    QProcess process;
    process.start(python, {TESSARA_TEST_DATA_DIR "/transmission_terms.py"});
    QVERIFY(process.waitForStarted());
    process.write(input.toUtf8());
    // Ends the script's standard input, so that a script reading to the end of its input can
    // finish instead of waiting for more.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(process.exitCode() == 0, qPrintable(output + process.readAllStandardError()));
    const QStringList lines = output.trimmed().split('\n');
    // One line comes back for each line sent, 4 + 5 + 6 = 15. A kit answers with its three terms
    // on one line, so the lines hold 23 numbers.
    QCOMPARE(lines.size(), kits.size() + noises.size() + residuals.size());

    // The values are paired with the script's by position alone, so the order here has to follow
    // the input: kits with e, f, g, then noises, then residuals.
    QVector<double> ours;
    for (const auto& kit : kits) {
        const auto terms = TransmitionCoeffMaker::calibrationKitTerms(
            QString::asprintf("[[8200,12400,0,%.17g,%.17g,0,%.17g]]", kit[0], kit[1], kit[2]));
        ours << terms.e << terms.f << terms.g;
    }
    for (const auto& noise : noises)
        ours << TransmitionCoeffMaker::noiseTerm(noise[0], noise[1]);
    for (double residual : residuals)
        ours << TransmitionCoeffMaker::residualTerm(residual);

    QVector<double> theirs;
    for (const QString& line : lines) {
        for (const QString& word : line.split(' '))
            theirs << word.toDouble();
    }
    QCOMPARE(theirs.size(), ours.size());
    // The term e is a difference from 1 and loses digits for a small kit value: with 0.002 it is
    // about 2.3e-4, so one rounding step of 1.1e-16 is already near 5e-13 of it. A much tighter
    // bound than 1e-12 could fail on rounding alone.
    for (int i = 0; i < ours.size(); ++i)
        QVERIFY2(near(ours.at(i), theirs.at(i), 1e-12),
                 qPrintable(QString("value %1: %2 against numpy's %3").arg(i).arg(ours.at(i), 0, 'g', 17)
                                .arg(theirs.at(i), 0, 'g', 17)));
}

// h of every new row, in order over the groups, for a band of 8200 to 12400 MHz.
void tst_TransmitionCoeffMaker::fourthTerm_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("residual");
    QTest::addColumn<QVector<double>>("h");
    QTest::addColumn<int>("warnings");

    // The fourth number after the edges is the old h. It is 0.5 here, far from the computed terms,
    // so a kept table value is easy to tell from a new one.
    const QString wide = "[[20,[1000,20000,0,0,0,0.5,3,4]]]";
    const QString twoRows = "[[20,[8000,10000,0,0,0,0.5,3,4],[10000,13000,0,0,0,0.7,3,4]]]";
    const QString residualAt = "[[8000,9000,0,0,0,0,0,%1]]";

    QTest::newRow("noise of the containing segment")
        << wide << "[[8200,12400,201,1000,-10]]" << "" << QVector<double>{std::pow(10.0, -4.15)} << 0;
    // Both segments contain 8200-12400, the second with exactly equal edges, which counts as
    // containing. Its bandwidth is a tenth of the first one's, which lowers the exponent by a
    // half, from -4.15 to -4.65.
    QTest::newRow("the last containing segment")
        << wide << "[[8000,13000,201,1000,-10],[8200,12400,201,100,-10]]" << ""
        << QVector<double>{std::pow(10.0, -4.65)} << 0;
    // The residual term replaces the noise term although a segment fits. The residual row starts
    // at 8000, below the cut band, so being inside is judged by the old row's edges, 1000 to
    // 20000, and not by the cut ones.
    QTest::newRow("residual row inside the old band")
        << wide << "[[8200,12400,201,1000,-10]]" << residualAt.arg("0.01") << QVector<double>{std::pow(10.0, -1.5)}
        << 0;
    // With a residual text given, the missing segments bring no warning.
    QTest::newRow("residual sign does not matter")
        << wide << "" << residualAt.arg("-0.01") << QVector<double>{std::pow(10.0, -1.5)} << 0;
    // The third row ends at 30000, beyond the old row's 20000, and is passed over although it
    // comes last. The second one gives the term: a residual of 0.1 is ten times 0.01, so the
    // exponent rises from -1.5 to -0.5.
    QTest::newRow("the last residual row inside wins")
        << wide << "" << "[[8000,9000,0,0,0,0,0,0.01],[8500,9500,0,0,0,0,0,0.1],[9000,30000,0,0,0,0,0,1]]"
        << QVector<double>{std::pow(10.0, -0.5)} << 0;
    // The second old row holds no residual row whole, so its band keeps the term before.
    QTest::newRow("residual row reaching beyond the old band")
        << twoRows << "" << "[[8000,9000,0,0,0,0,0,0.01],[9500,11000,0,0,0,0,0,0.1]]"
        << QVector<double>{std::pow(10.0, -1.5), std::pow(10.0, -1.5)} << 0;
    // The row of the second group starts at 8200 and so does not hold 8000-9000. The term before
    // it comes from the first group, which means the carried value must not be reset between
    // groups.
    QTest::newRow("carried over into the next group")
        << "[[20,[8000,13000,0,0,0,0.5,3,4]],[40,[8200,12400,0,0,0,0.9,3,4]]]" << "" << residualAt.arg("0.01")
        << QVector<double>{std::pow(10.0, -1.5), std::pow(10.0, -1.5)} << 0;

    // No segment contains a band: the one that overlaps it most gives the term, else the band
    // keeps the term before (the lowest band its table's), each time with a warning.
    QTest::newRow("overlapping segment")
        << wide << "[[8000,9000,201,1000,-10],[9000,13000,201,100,-10]]" << ""
        << QVector<double>{std::pow(10.0, -4.65)} << 1;
    // The band 8200-10000 is contained in the first segment. The band 10000-12400 merely touches
    // it at 10000, which is no overlap, so it repeats the term before and causes the one warning.
    QTest::newRow("no segment overlaps")
        << twoRows << "[[8000,10000,201,1000,-10],[15000,20000,201,100,-10]]" << ""
        << QVector<double>{std::pow(10.0, -4.15), std::pow(10.0, -4.15)} << 1;
    QTest::newRow("no segments at all") << wide << "" << "" << QVector<double>{0.5} << 1;
    // The segment contains the band, but its bandwidth of 0 gives no term to use, so the table's
    // 0.5 stays as if there were no segment.
    QTest::newRow("segment without IF bandwidth") << wide << "[[8000,13000,201,0,-10]]" << ""
                                                  << QVector<double>{0.5} << 1;
}

void tst_TransmitionCoeffMaker::fourthTerm()
{
    QFETCH(QString, table);
    QFETCH(QString, segments);
    QFETCH(QString, residual);
    QFETCH(QVector<double>, h);
    QFETCH(int, warnings);

    // Has to exist before the call, so that the warnings of the cut are caught.
    LogCapture log;
    const QVector<AttenuatorGroup> cut = TransmitionCoeffMaker::recutAttenuators(
        BandRowText::textToBandRows(table), 8200, 12400, "[[8200,12400,0,0,0,0,0]]", segments, residual);
    // A copy of the result with its h values replaced, which lets both sides go through the same
    // formatting. A row beyond the listed values gets NaN instead of reading past the end, and the
    // count check below then fails.
    QVector<AttenuatorGroup> expected = cut;
    int next = 0;
    for (AttenuatorGroup& group : expected) {
        for (AttenuatorRow& row : group.rows)
            row.h = h.value(next++, qQNaN());
    }
    QCOMPARE(next, h.size());
    QCOMPARE(hTexts(cut), hTexts(expected));
    const QStringList messages = log.messages(QtWarningMsg);
    QCOMPARE(messages.size(), warnings);
    for (const QString& message : messages)
        QVERIFY2(message.startsWith("TransmitionCoeffMaker::recutAttenuators: ") && message.contains("MHz"),
                 qPrintable(message));
    // A term that is not finite would end up as a word in the written table, where numbers are
    // expected.
    const QString written = BandRowText::groupedBandRowsToText(cut);
    QVERIFY2(!written.contains("nan") && !written.contains("inf"), qPrintable(written));
}

void tst_TransmitionCoeffMaker::readResidualParametersText_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << "<main/>" << "";
    QTest::newRow("white space simplified")
        << "<main><residual_parameters>\n  [[1000, 8000,\n\t 0,0,0,0,0,0.01]]  </residual_parameters></main>"
        << "[[1000, 8000, 0,0,0,0,0,0.01]]";
    // Just the direct text of the element counts: the [[9]] of the nested element and the [[3]] of
    // the comment are passed over. The trailing "[4" has no closing bracket, so the choice falls
    // back to [[2]].
    QTest::newRow("the last text holding both brackets")
        << "<main><residual_parameters>[[1]]<x>[[9]]</x>[[2]]<!--[[3]]-->[4</residual_parameters></main>"
        << "[[2]]";
    QTest::newRow("no brackets") << "<main><residual_parameters>none</residual_parameters></main>" << "";
}

void tst_TransmitionCoeffMaker::readResidualParametersText()
{
    QFETCH(QString, main);
    QFETCH(QString, text);
    QCOMPARE(WaveguideElements::readResidualParametersText(parseXml("<report>" + main + "</report>")), text);
}

// The whole maker on a waveguide of 8200 to 12400 MHz: under_range cut, each attenuation group
// cut on its own edges with the kit's terms, the noise term of its segment and the old limits.
void tst_TransmitionCoeffMaker::attenuatorTableOfTheWaveguide()
{
    QDomDocument a = parseXml(
        "<report><main><waveguide_min>8200</waveguide_min><waveguide_max>12400</waveguide_max>"
        "<waveguide_cal_kit_data>[[8200,12400,0.1,0.2,0.3,0.4,0.5]]</waveguide_cal_kit_data></main>"
        "<item idd='TransCoeffMagPhAcc'><config/><instruction_name>a</instruction_name><waveguide_config>"
        "<under_range_points_unique>201</under_range_points_unique></waveguide_config></item></report>");
    // The attenuation groups have different inner edges, 9000 and 11000, and neither is the
    // segment edge 10000. This shows that groups are cut apart from each other and that segment
    // edges do not split rows.
    QDomDocument b = parseXml(
        "<report><main/><item idd='TransCoeffMagPhAcc'><config><under_range>[[10,10000,401,1000,-10],"
        "[10000,20000,401,100,-5]]</under_range><attenuators>[[20,[10,9000,1,1,1,1,0.05,0.5],\n"
        "[9000,20000,1,1,1,1,0.06,0.6]],[40,[10,11000,1,1,1,1,0.1,1],[11000,20000,1,1,1,1,0.2,2]]]</attenuators>"
        "</config><instruction_name>b</instruction_name></item></report>");

    LogCapture log;
    createWaveguidesMaker(waveguideTestTypeId("TransCoeffMagPhAcc"))->make(a, b);

    const QDomNode test = WaveguideElements::findTestNode(a, "TransCoeffMagPhAcc");
    // The outer edges move to the waveguide band, and the point count 401 becomes the 201 of
    // under_range_points_unique. Bandwidth and power stay as they were.
    const QString underRange = "[[8200,10000,201,1000,-10],[10000,12400,201,100,-5]]";
    QCOMPARE(WaveguideElements::configValueNode(test, "under_range").nodeValue(), underRange);
    const QString kit = "0.0559391237,0.9772372210,0.9660508790,";
    const QString h1 = "0.0000707946,"; // 1000 Hz at -10 dBm
    const QString h2 = "0.0000125893,"; // 100 Hz at -5 dBm
    // The row 9000-12400 shares 1000 MHz with the first segment and 2400 MHz with the second, so
    // it takes h2. The row 8200-11000 shares 1800 and 1000 MHz and takes h1. The other two rows
    // lie within one segment.
    QCOMPARE(WaveguideElements::configValueNode(test, "attenuators").nodeValue(),
             "[[20,[8200.0000000000,9000.0000000000," + kit + h1 + "0.0500000000,0.5000000000],"
             "[9000.0000000000,12400.0000000000," + kit + h2 + "0.0600000000,0.6000000000]],"
             "[40,[8200.0000000000,11000.0000000000," + kit + h1 + "0.1000000000,1.0000000000],"
             "[11000.0000000000,12400.0000000000," + kit + h2 + "0.2000000000,2.0000000000]]]");
    // 9000-12400 and 8200-11000 lie across two segments each.
    QCOMPARE(log.messages(QtWarningMsg).size(), 2);
    QCOMPARE(WaveguideElements::textOf(test.firstChildElement("instruction_name")), QStringLiteral("b"));
    QVERIFY(test.firstChildElement("waveguide_config").isNull());

    // Cutting the cut table once more (as the maker does) leaves under_range as it is.
    QDomNode item = test;
    item.appendChild(a.importNode(parseXml("<waveguide_config><under_range_points_unique>201"
                                           "</under_range_points_unique></waveguide_config>")
                                      .documentElement(),
                                  true));
    TransmitionCoeffMaker::rewriteConfig(test, 8200, 12400, QString());
    QCOMPARE(WaveguideElements::configValueNode(test, "under_range").nodeValue(), underRange);
}

// Row values are written as C's "%.10f", attenuations as "%.6g".
void tst_TransmitionCoeffMaker::writtenNumbersMatchPrintf()
{
    // Picked for the rounding at ten decimals: 2/3 becomes 0.6666666667, 1e-7 keeps its one digit
    // as 0.0000001000, and 1e-11 vanishes to 0.0000000000 without switching to an exponent.
    const QVector<double> values = {1000, 0.1, 1e-7, 12345.6789012345, -3.5, 2.0 / 3, 1e-11, 26500.5};
    // These reach both forms of "%.6g": 26500.5 stays as it is, while 1234567 is rounded to
    // 1.23457e+06 and 1e-5 becomes 1e-05, with an exponent of at least two digits.
    const QVector<double> attenuations = {20, 0.5, 1234567, 1e-5, 26500.5, -3};
    QVector<AttenuatorGroup> table;
    QString expected;
    char buffer[64];
    for (double attenuation : attenuations) {
        AttenuatorRow row{values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]};
        table.append({attenuation, {row}});
        std::snprintf(buffer, sizeof buffer, "%.6g", attenuation);
        expected += (expected.isEmpty() ? "[[" : ",[") + QString::fromLatin1(buffer) + ",[";
        for (int i = 0; i < values.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%.10f", values.at(i));
            expected += (i ? "," : "") + QString::fromLatin1(buffer);
        }
        expected += "]]";
    }
    QCOMPARE(BandRowText::groupedBandRowsToText(table), expected + "]");
}

QTEST_APPLESS_MAIN(tst_TransmitionCoeffMaker)
#include "tst_TransmitionCoeffMaker.moc"
