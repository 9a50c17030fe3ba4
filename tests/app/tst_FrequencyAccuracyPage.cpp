// The frequency accuracy page of the template bundle, judged in the page itself, live against
// the simulated analyzer: the readings it takes and keeps, its errors against numpy, its views.
#include "SourceReceiverBench.h"

#include <QtTest>

// Checks the page by typing counter readings in Hz into its rows and comparing what it shows, what
// it stores in the report and what it sends. Every test opens its own PageBench with the settings
// of faConfig(), some with one changed or with saved results added. These settings give four rows,
// port 1 at 1000 and 3000 MHz and then port 2 at the same, and the lists of four readings or
// results follow that order. entryRows() returns a row as port, frequency, limit, reading, error
// and result, parted by bars. Opening a page sends nothing; commands start with initialization().
class tst_FrequencyAccuracyPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

private slots:
    void faStartAndSelection();
    void faConfiguration_data();
    void faConfiguration();
    void faReadings_data();
    void faReadings();
    void faErrorsAgreeWithNumpy();
    void faClearAndCorrect();
    void faSavedReportAndViews();
};

// The start presets the analyzer, switches its ripple correction off and selects the first
// row; a row's port outputs its frequency as a continuous signal.
void tst_FrequencyAccuracyPage::faStartAndSelection()
{
    PageBench bench;
    bench.open(item(kFa, "s_1.0", faConfig()));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(entryRows(bench), (QStringList{"1|1000|\u00b12.0|||", "1|3000|\u00b12.0|||", "2|1000|\u00b12.0|||",
                                            "2|3000|\u00b12.0|||"}));
    QCOMPARE(bench.commands(), QStringList());
    bench.js("initialization()");
    bench.settle();
    // What selecting any row sends. %1 is the reflection parameter of the row's port, S11 or S22,
    // and %2 its frequency in Hz, so 3000 MHz becomes 3000000000. A span of 0 keeps the output at
    // that one frequency.
    const QStringList select{"CALCulate1:PARameter1:DEFine S%1", "CALCulate1:PARameter1:SELect",
                             "SOURce1:POWer:LEVel:IMMediate:AMPLitude 0", "SENSe1:FREQuency:CENTer %2",
                             "SENSe1:FREQuency:SPAN 0", "INITiate:CONTinuous 1", "TRIGger:SEQuence:SOURce BUS",
                             "TRIGger:SEQuence:SINGle"};
    QStringList first{"ABORt", "SYSTem:PRESet", "SYStem:ARIPple:STATe 0"};
    // replace() leaves lines without a placeholder as they are, where arg() would warn about them.
    for (const QString& line : select)
        first << QString(line).replace("%1", "11").replace("%2", "1000000000");
    QCOMPARE(bench.commands(), first);
    QCOMPARE(bench.js("document.querySelector('td.selected input').getAttribute('data-row')").toString(), QStringLiteral("0"));

    // Cleared so that the next comparison holds the second selection alone: the abort, preset and
    // ripple lines belong to the start and must not come again. Rows count from 0, so data-row 3
    // is port 2 at 3000 MHz.
    bench.clearCommands();
    bench.js("document.querySelector('input[data-row=\"3\"]').onfocus()");
    bench.settle();
    QStringList fourth;
    for (const QString& line : select)
        fourth << QString(line).replace("%1", "22").replace("%2", "3000000000");
    QCOMPARE(bench.commands(), fourth);
    // An empty error queue shows that the simulated analyzer accepted every command the page sent.
    // Only the first reply is looked at here, so the other two settings are queried again on their
    // own below.
    QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SYST:ERR?;SYST:ARIP:STAT?;SENS:FREQ:CENT?").replies.value(0).text),
             QStringLiteral("0,\"No error\""));
    QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SYST:ARIP:STAT?").replies.value(0).text), QStringLiteral("0"));
    QCOMPARE(QString::fromUtf8(bench.sim->instrument().execute("SENS:FREQ:CENT?").replies.value(0).text),
             QStringLiteral("3000000000"));
}

void tst_FrequencyAccuracyPage::faConfiguration_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");

    // Each row spoils one key of a good configuration and names the code the page must show. Here
    // the rows still use port 2 while the count allows only port 1.
    QTest::newRow("port beyond the configured count") << "countPorts" << "1" << -4;
    QTest::newRow("port beyond the analyzer") << "source_ports" << "[3]" << -4;
    QTest::newRow("port twice") << "source_ports" << "[1, 1]" << -4;
    // The JSON text holds an escaped line break, so the port would carry a second command into
    // whatever is built from it. It must be refused like any other wrong port.
    QTest::newRow("port with a command") << "source_ports" << "[\"1\\nSYST:PRES\"]" << -4;
    QTest::newRow("no specification") << "specification" << "" << -2;
    QTest::newRow("specification as text") << "specification" << "\"2 ppm\"" << -5;
    QTest::newRow("negative frequency") << "frequency" << "[-1000]" << -7;
    QTest::newRow("no port count") << "countPorts" << "0" << -6;
}

void tst_FrequencyAccuracyPage::faConfiguration()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);
    PageBench bench;
    auto config = faConfig();
    config[key] = value;
    bench.open(item(kFa, "s_1.0", config));
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    // A refused configuration leaves no rows, and even a later initialization() must send nothing.
    // It is reported on the page and not as a script error, so errors() stays empty.
    QCOMPARE(entryRows(bench), QStringList());
    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_FrequencyAccuracyPage::faReadings_data()
{
    // One entry per page row in the first two columns. The maximum keeps its sign and is empty
    // when no error could be worked out.
    QTest::addColumn<QStringList>("readings"); // per row, "" for none
    QTest::addColumn<QStringList>("shown");    // error and result per row
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("maximum");

    QTest::newRow("nothing read") << QStringList{"", "", "", ""} << QStringList{"|", "|", "|", "|"} << "" << "";
    // The error is relative to the reading: 1000001000 Hz is 999.999 ppb above 1 GHz.
    QTest::newRow("all within")
        << QStringList{"1000001000", "2999995000", "999999000", "3000000000"}
        << QStringList{"1.0|pass", "-1.7|pass", "-1.0|pass", "0.0|pass"} << "pass" << "-1.66667";
    // Judged on the error itself, not on the one decimal shown.
    QTest::newRow("just within, shown rounded")
        << QStringList{"1000001999", "3000000000", "1000000000", "3000000000"}
        << QStringList{"2.0|pass", "0.0|pass", "0.0|pass", "0.0|pass"} << "pass" << "1.999";
    // 2001 Hz over 1000002001 Hz is 2.000997 ppm: shown as 2.0, yet beyond the limit of 2.0.
    QTest::newRow("just beyond, shown rounded")
        << QStringList{"1000002001", "3000000000", "1000000000", "3000000000"}
        << QStringList{"2.0|fail", "0.0|pass", "0.0|pass", "0.0|pass"} << "fail" << "2.001";
    QTest::newRow("one row beyond")
        << QStringList{"1000001000", "3000006300", "999999000", "3000000000"}
        << QStringList{"1.0|pass", "2.1|fail", "-1.0|pass", "0.0|pass"} << "fail" << "2.09999";
    // A missing row leaves the verdict empty even though another row has failed, but the maximum
    // is still taken from the rows that were read. Here -3.00001 wins over 1.0 by magnitude.
    QTest::newRow("one row missing") << QStringList{"1000001000", "", "999997000", "3000000000"}
                                     << QStringList{"1.0|pass", "|", "-3.0|fail", "0.0|pass"} << "" << "-3.00001";
    // The error is divided by the reading, so 0 can give none. The last row's error of 0 is a real
    // maximum, unlike the empty one of a page without readings.
    QTest::newRow("zero and no number are no reading") << QStringList{"0", "abc", "-5", "3000000000"}
                                                       << QStringList{"|", "|", "|", "0.0|pass"} << "" << "0";
}

// Errors in ppm of the reading, one decimal; a row passes within the specification; the
// verdict needs every row; the stored maximum is the error of largest magnitude.
void tst_FrequencyAccuracyPage::faReadings()
{
    QFETCH(QStringList, readings);
    QFETCH(QStringList, shown);
    QFETCH(QString, verdict);
    QFETCH(QString, maximum);
    PageBench bench;
    bench.open(item(kFa, "s_1.0", faConfig()));
    for (int r = 0; r < readings.size(); ++r) {
        // Rows with an empty entry are not touched at all, which differs from typing an empty text
        // into them.
        if (!readings.at(r).isEmpty())
            type(bench, r, 0, readings.at(r));
    }
    QStringList rows;
    // Section 4 onward drops port, frequency, limit and reading: "1|1000|±2.0|1000001000|1.0|pass"
    // becomes "1.0|pass", and a row without a reading becomes "|".
    for (const QString& row : entryRows(bench))
        rows << row.section('|', 4);
    QCOMPARE(rows, shown);
    QCOMPARE(bench.js("document.getElementById('header_verdict').textContent").toString(), verdict);
    QCOMPARE(reportText(bench, "initialization/verdict"), verdict);
    const QString stored = reportText(bench, "initialization/max_measured_value");
    if (maximum.isEmpty())
        QCOMPARE(stored, QString());
    else
        QVERIFY2(std::abs(stored.toDouble() - maximum.toDouble()) < 1e-4, qPrintable(stored));
    // With no reading typed the two lists are not checked. An empty verdict alone does not end the
    // test, since a partly filled page has one too and must still store four entries, one for each
    // row.
    if (verdict.isEmpty() && readings.join("").isEmpty())
        return;
    QCOMPARE(QJsonDocument::fromJson(reportText(bench, "initialization/allVerdict").toUtf8()).array().size(), 4);
    QCOMPARE(QJsonDocument::fromJson(reportText(bench, "initialization/result").toUtf8()).array().size(), 4);
}

// numpy works the errors out of the same readings.
void tst_FrequencyAccuracyPage::faErrorsAgreeWithNumpy()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    // Fractions of a hertz are included, and the errors are about 0.81, -1.31, 4.44 and 0.41 ppm.
    // The third is clearly the largest, which the last check relies on.
    const QStringList readings{"1000000813.25", "2999996077.5", "1000004444", "3000001234.567"};
    PageBench bench;
    bench.open(item(kFa, "s_1.0", faConfig()));
    for (int r = 0; r < readings.size(); ++r)
        type(bench, r, 0, readings.at(r));
    // These are the stored errors, not the single decimal shown in the table, so they can be
    // compared to 1e-9.
    const QJsonArray errors = QJsonDocument::fromJson(reportText(bench, "initialization/measured_value").toUtf8()).array();

    QProcess numpy;
    numpy.start(python, {"-c", "import numpy as np, sys\n"
                               "r = np.array([float(x) for x in sys.argv[1:]])\n"
                               "n = np.array([1000e6, 3000e6, 1000e6, 3000e6])\n"
                               "print(' '.join(repr(x) for x in (r - n) * 1e6 / r))",
                         readings.at(0), readings.at(1), readings.at(2), readings.at(3)});
    QVERIFY(numpy.waitForFinished(30000));
    // Any failure of the script is taken as numpy being absent and skips the test.
    if (numpy.exitCode() != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-numpy is not installed");
    const QStringList expected = QString::fromUtf8(numpy.readAllStandardOutput()).simplified().split(' ');
    QCOMPARE(errors.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(std::abs(errors.at(i).toDouble() - expected.at(i).toDouble()) < 1e-9,
                 qPrintable(QStringLiteral("row %1: %2, numpy %3").arg(i).arg(errors.at(i).toDouble()).arg(expected.at(i))));
    QCOMPARE(reportText(bench, "initialization/max_measured_value").toDouble(), errors.at(2).toDouble());
}

void tst_FrequencyAccuracyPage::faClearAndCorrect()
{
    PageBench bench;
    bench.open(item(kFa, "s_1.0", faConfig()));
    const QStringList readings{"1000001000", "3000000000", "999999000", "3000000000"};
    for (int r = 0; r < readings.size(); ++r)
        type(bench, r, 0, readings.at(r));
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("pass"));
    // Emptying a cell takes its reading back, so the verdict must vanish from both report and page
    // until the row is filled again.
    type(bench, 1, 0, "");
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QString());
    // 30000 Hz at 3 GHz is about 10 ppm and fails; the 3000 Hz typed next is about 1 ppm and must
    // bring the pass back, so an earlier fail does not stick.
    type(bench, 1, 0, "3000030000");
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("fail"));
    type(bench, 1, 0, "3000003000");
    QCOMPARE(reportText(bench, "initialization/verdict"), QStringLiteral("pass"));

    bench.js("ClearTable()");
    QCOMPARE(reportText(bench, "initialization/verdict"), QString());
    // Clearing removes readings and results but keeps the row with its port, frequency and limit.
    QCOMPARE(entryRows(bench).value(0), QStringLiteral("1|1000|\u00b12.0|||"));
}

void tst_FrequencyAccuracyPage::faSavedReportAndViews()
{
    // Only readings are saved here, without errors or verdicts, so what the page shows must be
    // worked out on opening: 1000001000 gives 1.0 and pass. The null and the text with markup
    // stand for damaged entries and must show as unread rows.
    const QString saved = item(kFa, "s_1.0", faConfig()).replace(
        "</config>", "</config><initialization><result>[1000001000, null, \"<i>x</i>\", 3000000000]</result>"
                     "</initialization>");
    PageBench bench;
    bench.open(saved, READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(entryRows(bench), (QStringList{"1|1000|\u00b12.0|1000001000|1.0|pass", "1|3000|\u00b12.0|||",
                                            "2|1000|\u00b12.0|||", "2|3000|\u00b12.0|3000000000|0.0|pass"}));
    // Reading mode offers no input fields, and an i element would mean that text from the report
    // had been inserted as markup.
    QCOMPARE(bench.js("document.querySelectorAll('input, i').length").toInt(), 0);
    QCOMPARE(bench.engine.commandsSent, 0);
    printViewsReportReady(bench);
    // Loaded in Russian on the same bench; the fourth heading belongs to the column of readings.
    loadInRussian(bench);
    QCOMPARE(bench.js("document.querySelector('#table_result thead td:nth-child(4)').textContent").toString(),
             QStringLiteral("Показание частотомера, Гц"));
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_FrequencyAccuracyPage)
#include "tst_FrequencyAccuracyPage.moc"
