/*
 * Hands AnalyzerReply the texts an analyzer might send and compares the exact wording of the
 * problem it finds. The tables cover number lists, checked against the count that was asked for,
 * and single answers, each judged both as a switch state and as plain text. Two further tests take
 * a list of the largest size and the message that wraps a problem for display. No device or event
 * loop is involved.
 */
#include "AnalyzerReply.h"

#include <QtTest>

class tst_AnalyzerReply : public QObject
{
    Q_OBJECT

private slots:
    // The count is what the caller asked for, not what the text holds. Problems number the items
    // from 1, so "1,abc,3" is reported at item 2.
    void numberList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("problem");

        QTest::newRow("three numbers") << "1.5E+06, -2,3e-2" << 3 << "";
        QTest::newRow("line end and blanks") << "  1,2 \r\n" << 2 << "";
        QTest::newRow("zeros are numbers") << "0,0.0,-0" << 3 << "";
        QTest::newRow("empty") << "" << 1 << "the answer is empty";
        QTest::newRow("blank") << " \n" << 1 << "the answer is empty";
        QTest::newRow("one short") << "1,2" << 3 << "2 numbers instead of 3";
        // Too many numbers are reported without their total, while a short list names how many it
        // had.
        QTest::newRow("one long") << "1,2,3,4" << 3 << "more than 3 numbers";
        QTest::newRow("not a number") << "1,abc,3" << 3 << "item 2 (\"abc\") is not a finite number";
        QTest::newRow("beyond double") << "1e999" << 1 << "item 1 (\"1e999\") is not a finite number";
        QTest::newRow("two signs") << "--5" << 1 << "item 1 (\"--5\") is not a finite number";
        QTest::newRow("empty item") << "1,,3" << 3 << "item 2 (\"\") is not a finite number";
        // The comma opens a third item, so the count of 3 is met and the complaint is about the
        // item itself.
        QTest::newRow("trailing comma") << "1,2," << 3 << "item 3 (\"\") is not a finite number";
        QTest::newRow("nan") << "nan" << 1 << "item 1 (\"nan\") is not a finite number";
        QTest::newRow("infinity") << "1,-inf" << 2 << "item 2 (\"-inf\") is not a finite number";
        // SCPI instruments send 9.91E+37 for "not a number" and 9.9E+37 for infinity. Both are
        // finite as doubles, so a check for finite values alone would accept them; they get a
        // wording of their own.
        QTest::newRow("SCPI not a number") << "1,9.91E+37" << 2 << "item 2 (\"9.91E+37\") is not a number";
        QTest::newRow("SCPI infinity") << "9.9E37,1" << 2 << "item 1 (\"9.9E37\") is not a number";
        QTest::newRow("SCPI minus infinity") << "1,-9.9E+37,2" << 3 << "item 2 (\"-9.9E+37\") is not a number";
        // Marks the other side of the limit: just below 9.9E+37 in size, with either sign, a value
        // is an ordinary number.
        QTest::newRow("largest value below the codes") << "9.89E+37,-9.89e37" << 2 << "";
        QTest::newRow("hexadecimal") << "0x10" << 1 << "item 1 (\"0x10\") is not a finite number";
        // Splits at the commas into "1", "5;2" and "5". That is also one item too many, but the
        // bad second item is met first and is the one reported.
        QTest::newRow("decimal comma list") << "1,5;2,5" << 2 << "item 2 (\"5;2\") is not a finite number";
        // The message shows only the beginning of the 100 characters, so a long item cannot swell
        // it.
        QTest::newRow("long item shown cut") << "1," + QString(100, 'z') << 2
                                             << "item 2 (\"zzzzzzzzzzzzzzzzzzzz\") is not a finite number";
        QTest::newRow("no count") << "1" << 0 << "no list of 0 numbers can be asked for";
        // The largest count allowed is 200002. The count itself is refused here, whatever the text
        // holds.
        QTest::newRow("count beyond the largest sweep") << "1" << AnalyzerReply::MaxListNumbers + 1
                                                        << "no list of 200003 numbers can be asked for";
        // The text is all blanks, yet its length is reported and not that it is empty, so the cap
        // is checked before trimming. The cap of 8000080 leaves 40 characters for each of 200002
        // numbers.
        QTest::newRow("text beyond the cap") << QString(AnalyzerReply::MaxListCharacters + 1, ' ') << 1
                                             << "longer than 8000080 characters";
    }

    void numberList()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, problem);
        QCOMPARE(AnalyzerReply::numberListProblem(text, count), problem);
    }

    // A switch state is 0 or 1 (ON and OFF too); a text is printable and not empty.
    void flagAndText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("flagProblem");
        QTest::addColumn<QString>("textProblem");

        const QString binary = QString::fromUtf8("\x01\x02\xc3\xbf\xef\xbf\xbd");
        QTest::newRow("1") << "1" << "" << "";
        QTest::newRow("0 with line end") << "0\r\n" << "" << "";
        QTest::newRow("ON") << "ON" << "" << "";
        QTest::newRow("off") << "off" << "" << "";
        QTest::newRow("word") << "abc" << "\"abc\" is not 0 or 1" << "";
        QTest::newRow("number") << "2" << "\"2\" is not 0 or 1" << "";
        // Fine as a text but not as a switch state: a flag has to be the whole answer, not merely
        // contain a 1.
        QTest::newRow("calibration type") << "SOLT2,1,2" << "\"SOLT2,1,2\" is not 0 or 1" << "";
        QTest::newRow("empty") << "" << "the answer is empty" << "the answer is empty";
        QTest::newRow("empty line") << "\n" << "the answer is empty" << "the answer is empty";
        QTest::newRow("binary") << binary << "it holds bytes that are no text" << "it holds bytes that are no text";
        // U+FFFD is what decoding puts in place of bytes that are not valid UTF-8, so finding it
        // means that the answer was not text, even after readable letters.
        QTest::newRow("replacement character") << QString::fromUtf8("SOLT\xef\xbf\xbd") << "it holds bytes that are no text"
                                               << "it holds bytes that are no text";
    }

    void flagAndText()
    {
        QFETCH(QString, text);
        QFETCH(QString, flagProblem);
        QFETCH(QString, textProblem);
        QCOMPARE(AnalyzerReply::flagProblem(text), flagProblem);
        QCOMPARE(AnalyzerReply::textProblem(text), textProblem);
    }

    // The largest list: a complex trace of the largest sweep.
    void largestSweep()
    {
        QStringList items;
        // 23 characters and a comma for each number make about 4.8 million characters, well within
        // the cap on the text.
        for (int i = 0; i < AnalyzerReply::MaxListNumbers; ++i)
            items << QStringLiteral("-1.234567890123456E+000");
        QCOMPARE(AnalyzerReply::numberListProblem(items.join(','), AnalyzerReply::MaxListNumbers), QString());
    }

    void unreadableTextShowsTheBytesAsText()
    {
        // The line end of the command is dropped, and quotes and angle brackets are escaped, so an
        // answer that holds markup is shown and not interpreted.
        QCOMPARE(AnalyzerReply::unreadableText("DATA?\n", "item 1 (\"<b>\") is not a finite number"),
                 QStringLiteral("The analyzer's answer to DATA? could not be read: item 1 (&quot;&lt;b&gt;&quot;) is "
                                "not a finite number."));
    }
};

QTEST_APPLESS_MAIN(tst_AnalyzerReply)
#include "tst_AnalyzerReply.moc"
