/*
 * Tests the conversion between bracketed table texts and rows of numbers, and the cutting of such
 * rows to a band. readAndWrite() and attenuatorTables() parse a text and write it straight back,
 * so the expected column shows both what the reader tolerates and the one form the writer
 * produces. residualRows() looks at the parsed fields directly. recut() chains the readers with
 * the recut functions of UncorrectedParametersMaker, which return the finished text.
 */
#include "BandRowText.h"
#include "UncorrectedParametersMaker.h"

#include <QtTest>

using namespace BandRowText;

class tst_BandRowText : public QObject
{
    Q_OBJECT

private slots:
    void readAndWrite_data();
    void readAndWrite();
    void attenuatorTables_data();
    void attenuatorTables();
    void residualRows();
    void recut_data();
    void recut();
};

// Every form read and written back: the writers' text is the canonical form of the reader's.
void tst_BandRowText::readAndWrite_data()
{
    QTest::addColumn<QString>("form"); // segment, limit, frequency
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("segments with blanks") << "segment" << "[[1000, 4000, 201, 1000, -80]]"
                                          << "[[1000,4000,201,1000,-80]]";
    // The outer brackets may be missing when read but are put in when written.
    QTest::newRow("segments without outer brackets") << "segment" << "[1000,4000,201,1000,-80],[4000,8000,201,1000,-75]"
                                                     << "[[1000,4000,201,1000,-80],[4000,8000,201,1000,-75]]";
    // 26500.5 just fits into six digits, while 1234567 is rounded to 1.23457e+06, so large
    // frequencies lose precision when written back. 1e3 is read as a number and comes out as 1000.
    QTest::newRow("segments: six significant digits") << "segment" << "[[26500.5,1234567,201,1e3,0.5]]"
                                                      << "[[26500.5,1.23457e+06,201,1000,0.5]]";
    // Only the first row survives; the numbers after the line break do not form a row of their
    // own. The limit reader differs, as the row with lines and tabs below shows.
    QTest::newRow("segments: a line break between rows is no row break")
        << "segment" << "[[1,2,3,4,5],\n[6,7,8,9,10]]" << "[[1,2,3,4,5]]";
    // The two missing numbers become 0 and the row is kept, not rejected.
    QTest::newRow("segments: a short row reads zeros") << "segment" << "[[1000,4000,201]]"
                                                       << "[[1000,4000,201,0,0]]";
    QTest::newRow("segments: extra numbers ignored") << "segment" << "[[1,2,3,4,5,6]]" << "[[1,2,3,4,5]]";
    // An empty table is written as [], unlike the empty frequency list at the end.
    QTest::newRow("segments: empty text") << "segment" << "" << "[]";
    QTest::newRow("segments: empty brackets") << "segment" << "[[]]" << "[]";
    // Parts without numbers, even one holding a blank, do not turn into rows of zeros.
    QTest::newRow("segments: empty parts dropped") << "segment" << "[[],[1,2,3,4,5],[ ]]" << "[[1,2,3,4,5]]";
    QTest::newRow("limits across lines and tabs") << "limit" << "[[10,8000,-40],\r\n\t[8000,20000,-36]]"
                                                  << "[[10,8000,-40],[8000,20000,-36]]";
    // A number that cannot be read does not discard the row or shift the values after it.
    QTest::newRow("limits: a word reads 0") << "limit" << "[[10,abc,-40]]" << "[[10,0,-40]]";
    QTest::newRow("frequency list") << "frequency" << "[1000, 0.5],[2000,0.5]" << "[1000,0.5],[2000,0.5]";
    // Outer brackets are accepted but not written, the reverse of the other two forms.
    QTest::newRow("frequency list with outer brackets") << "frequency" << "[[1000,0.5]]" << "[1000,0.5]";
    QTest::newRow("frequency list: short pair") << "frequency" << "[1000]" << "[1000,0]";
    QTest::newRow("frequency list: empty") << "frequency" << "" << "";
}

void tst_BandRowText::readAndWrite()
{
    QFETCH(QString, form);
    QFETCH(QString, text);
    QString written;
    // Any form other than segment and limit is handled as a frequency list, so a mistyped form in
    // a data row would end up there.
    if (form == "segment")
        written = segmentRowsToText(textToSegmentRows(text));
    else if (form == "limit")
        written = limitRowsToText(textToLimitRows(text));
    else
        written = frequencyListToText(textToFrequencyList(text));
    QTEST(written, "written");
}

void tst_BandRowText::attenuatorTables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    // Numbers inside a row are written with ten decimals, whereas the attenuation in front of the
    // rows is not.
    const QString row20 = "[1000.0000000000,8000.0000000000,0.1000000000,0.2000000000,0.3000000000,0.4000000000,"
                          "0.5000000000,3.0000000000]";
    // A group is an attenuation followed by its rows, and each row holds eight numbers. The groups
    // stay separate although their rows share the same edges.
    QTest::newRow("two groups") << "[[20,[1000,8000,0.1,0.2,0.3,0.4,0.5,3]],[40,[1000,8000,0.1,0.2,0.3,0.4,0.6,4]]]"
                                << "[[20," + row20
                                       + "],[40,[1000.0000000000,8000.0000000000,0.1000000000,0.2000000000,"
                                         "0.3000000000,0.4000000000,0.6000000000,4.0000000000]]]";
    // Line breaks between rows are harmless in this form, and both rows stay in the group of 20.
    QTest::newRow("two rows, line breaks and blanks")
        << "[[20,\n [1000,8000,0.1,0.2,0.3,0.4,0.5,3],\r\n\t[8000, 9000,1,1,1,1,1,1]]]"
        << "[[20," + row20
               + ",[8000.0000000000,9000.0000000000,1.0000000000,1.0000000000,1.0000000000,1.0000000000,"
                 "1.0000000000,1.0000000000]]]";
    // Two of the eight numbers are given, and the other six are filled with zeros.
    QTest::newRow("attenuation in six digits, a short row padded")
        << "[[20.5,[1000,8000]]]"
        << "[[20.5,[1000.0000000000,8000.0000000000,0.0000000000,0.0000000000,0.0000000000,0.0000000000,"
           "0.0000000000,0.0000000000]]]";
    // The attenuation alone is enough to keep a group, so a group survives the round trip even
    // without rows.
    QTest::newRow("group without rows") << "[[20]]" << "[[20]]";
    QTest::newRow("empty") << "" << "[]";
    QTest::newRow("empty brackets") << "[]" << "[]";
}

void tst_BandRowText::attenuatorTables()
{
    QFETCH(QString, text);
    QTEST(groupedBandRowsToText(textToBandRows(text)), "written");
}

void tst_BandRowText::residualRows()
{
    QVERIFY(textToResidualRows("").isEmpty());
    QVERIFY(textToResidualRows("[]").isEmpty());
    // A row is start, stop and six values, so 0.01 as the eighth number lands in values[5]. The
    // second row stops after its first value and must read 0 for the rest.
    const QVector<ResidualRow> rows = textToResidualRows("[[1000, 8000,0,0,0,0,0,0.01],[8000,9000,1]]");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).start, 1000.0);
    QCOMPARE(rows.at(0).stop, 8000.0);
    QCOMPARE(rows.at(0).values[5], 0.01);
    QCOMPARE(rows.at(1).values[0], 1.0);
    // QCOMPARE allows a relative tolerance for doubles, which is nil against 0.0, so the padded
    // value has to be exactly zero.
    QCOMPARE(rows.at(1).values[5], 0.0);
}

void tst_BandRowText::recut_data()
{
    QTest::addColumn<QString>("form"); // calibration (segment rows) or limit
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("cut");

    // 3000 lies inside 2600 to 3950 and splits it. Each piece copies the last two numbers of its
    // row, while the point count 401 is replaced by 201.
    QTest::newRow("segments across two bands")
        << "calibration" << "[[10,3000,401,1000,-85],[3000,20000,401,1000,-80]]" << 2600.0 << 3950.0
        << "[[2600,3000,201,1000,-85],[3000,3950,201,1000,-80]]";
    QTest::newRow("limits across two bands") << "limit" << "[[10,8000,-40],[8000,20000,-36]]" << 5850.0 << 8200.0
                                             << "[[5850,8000,-40],[8000,8200,-36]]";
    QTest::newRow("band inside one row") << "calibration" << "[[10,20000,401,100,-80]]" << 8200.0 << 12400.0
                                         << "[[8200,12400,201,100,-80]]";
    // The first row ends at 100 and the last begins at 20000, so neither adds an edge or a value.
    QTest::newRow("rows outside the band disappear")
        << "limit" << "[[10,100,-1],[100,20000,-2],[20000,30000,-3]]" << 8200.0 << 12400.0 << "[[8200,12400,-2]]";
    // One value is chosen, not both: the two rows cover the whole band and -2 comes later in the
    // table.
    QTest::newRow("the later of two covering rows")
        << "limit" << "[[10,20000,-1],[8000,13000,-2]]" << 8200.0 << 12400.0 << "[[8200,12400,-2]]";
    // 9000 to 10000 is covered by no row and repeats -1 from the piece below it, as a separate row
    // that is not merged with it.
    QTest::newRow("a gap carries the row before it over")
        << "limit" << "[[10,9000,-1],[10000,20000,-2]]" << 8200.0 << 12400.0
        << "[[8200,9000,-1],[9000,10000,-1],[10000,12400,-2]]";
    // Two rules meet here. 8200 to 9000 has nothing before it and takes the last row, -3; 11500 to
    // 12400 repeats the piece before it, which also happens to be -3.
    QTest::newRow("an uncovered lowest band takes the last row")
        << "limit" << "[[9000,10000,-1],[10000,11000,-2],[11000,11500,-3]]" << 8200.0 << 12400.0
        << "[[8200,9000,-3],[9000,10000,-1],[10000,11000,-2],[11000,11500,-3],[11500,12400,-3]]";
    QTest::newRow("an empty table stays empty") << "limit" << "" << 8200.0 << 12400.0 << "[]";
    QTest::newRow("only empty parts") << "calibration" << "[[],[]]" << 8200.0 << 12400.0 << "[]";
    QTest::newRow("min equal to max") << "limit" << "[[10,20000,-1]]" << 9000.0 << 9000.0 << "[]";
    // Reversed edges count as an empty band and are not swapped.
    QTest::newRow("min above max") << "limit" << "[[10,20000,-1]]" << 12400.0 << 8200.0 << "[]";
}

void tst_BandRowText::recut()
{
    QFETCH(QString, form);
    QFETCH(QString, text);
    QFETCH(double, min);
    QFETCH(double, max);
    // Only segment rows carry a point count, hence the extra 201, which must replace the 401 of
    // the source rows.
    const QString cut = form == "limit"
        ? UncorrectedParametersMaker::recutLimitRows(textToLimitRows(text), min, max)
        : UncorrectedParametersMaker::recutCalibration(textToSegmentRows(text), min, max, 201);
    QTEST(cut, "cut");
}

QTEST_APPLESS_MAIN(tst_BandRowText)
#include "tst_BandRowText.moc"
