// The Uncorrected Parameters pages of the template bundle, live against the simulated
// analyzer: the commands they send, the page they build, what they push to the general
// model and keep in the report, and how they fail.
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "SimErrorModel.h"
#include "TemporaryHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// A test item of `version` (1 or 2) with the configuration `config` (tag -> JSON text).
QString item(int version, const QMap<QString, QString>& config)
{
    QString text;
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        text += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
    // The markers are filled one after the other. The configuration text goes in last, so a
    // percent sign inside it is not taken for a marker.
    return QStringLiteral("<item name_template='Uncorrected Parameters' version_template='%1.0' idd='UP'>"
                          "<config>%2</config></item>")
        .arg(version)
        .arg(text);
}

// Two segments of 11 and 10 points and one limit band per quantity.
QMap<QString, QString> baseConfig(int version)
{
    // The segments have 11 and 10 points, 21 in total, and many checks rest on that: 21
    // frequencies, and 42 numbers for an error term with two numbers per point. A limit row holds
    // the start, the end and the limit, here -20 or -15 dB.
    QMap<QString, QString> config{{"calibration", "[[1, 100, 11, 1000, -5], [200, 300, 10, 500, 0]]"},
                                  {"limitED", "[[1, 300, -20]]"},
                                  {"limitES", "[[1, 300, -15]]"},
                                  {"limitEL", "[[1, 300, -15]]"}};
    // Version 2 names its port count and pairs in the configuration. A version 1 item leaves them
    // out and the page derives them from the analyzer's name.
    if (version == 2) {
        config.insert("count_source_port", "2");
        config.insert("selected_ports", "[[1, 2]]");
    }
    return config;
}

// The exact traffic of initialization() for baseConfig(), compared as a whole, so the sweep type
// must appear twice here because the page sends it twice. In the segment command the 2 is the
// number of segments, and 1, 100, 200 and 300 MHz are written in Hz. Two traces are set up per
// port, the second of them as phase, and trace 1 is selected again before the frequencies are
// read.
const QStringList kStart{
    "SYSTem:PRESet",
    "SENSe1:SWEep:TYPE SEGMent",
    "SENSe1:SWEep:TYPE SEGMent",
    "SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,1000000,100000000,11,1000,-5,200000000,300000000,10,500,0",
    "SYSTem:CORRection:STATe 0",
    "CALCulate1:PARameter:COUNt 4",
    "DISPlay:WINDow:SPLit 2",
    "CALCulate1:PARameter1:DEFine S11",
    "CALCulate1:PARameter2:DEFine S11",
    "CALCulate1:PARameter3:DEFine S22",
    "CALCulate1:PARameter4:DEFine S22",
    "CALCulate1:PARameter2:SELect",
    "CALCulate1:SELected:FORMat PHASe",
    "CALCulate1:PARameter4:SELect",
    "CALCulate1:SELected:FORMat PHASe",
    "CALCulate1:PARameter1:SELect",
    "SENSe1:FREQuency:DATA?",
};

} // namespace

// Each test makes its own bench, so commands, report and model start empty. The usual path is
// open(), initialization() and then calibrate(), after which a test looks at the commands, the
// saved keys and the result table.
class tst_UncorrectedParametersPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    // The rows of the result table as text: cells joined by "|".
    static QStringList tableRows(PageBench& bench) { return bench.rowTexts("#table_result tr").mid(1); }

    // The report holds a list of the names of the arrays it keeps, in the order they were first
    // pushed. Comparing the list therefore shows both what was stored and in which order; without
    // a saved list the result is empty.
    static QStringList savedKeys(PageBench& bench)
    {
        return bench.js("JSON.parse(REPORT.GetData('initialization/data/keys') || '[]')").toStringList();
    }

    // Runs the calibration of the page's button (or wizard step) while the simulator
    // completes it after `completeAfterMs` with `control`.
    static bool calibrate(PageBench& bench, const QString& click, int completeAfterMs = 150,
                          const QByteArray& control = "SIM:CAL:COMP")
    {
        // A negative time schedules no completion. Callers use it when the step needs no
        // calibration, when the operator cancels, when demo mode is on, or when they have
        // scheduled the completions themselves.
        if (completeAfterMs >= 0)
            bench.controlLater(completeAfterMs, control);
        // The handler's answer is taken before settle(), which lets the pushes to the model and
        // the page's redrawing finish. Callers can then check table and report directly.
        const bool ok = bench.runGuarded(click).toBool();
        bench.settle();
        return ok;
    }

private slots:
    // Qt Test finds the tests by these slots and links a _data slot to its test by the name in
    // front of the suffix, so the two must be renamed together.
    void startSendsTheSegmentTableAndReadsTheFrequencies();
    void layout_data();
    void layout();
    void pairSelectorRebindsTheButton();
    void calibrationReadsTheErrorTerms();
    void undeterminedRowLeavesTheVerdictEmpty();
    void failuresLeaveTheModelUnchanged_data();
    void failuresLeaveTheModelUnchanged();
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void version1PairButtons_data();
    void version1PairButtons();
    void kxWizard();
    void marlow210Wizard();
    void savedReportReopensWithoutTraffic();
    void savedKeyListIsChecked();
    void clearTable();
    void demoRunsWithoutAnalyzer();
    void russianTexts();
    void mainTableSummary();
    void printViewReportsReady_data();
    void printViewReportsReady();
};

void tst_UncorrectedParametersPage::startSendsTheSegmentTableAndReadsTheFrequencies()
{
    PageBench bench;
    QVERIFY(bench.started);
    bench.open(item(2, baseConfig(2)));
    QCOMPARE(bench.errors(), QStringList());
    // Opening an item must not touch the analyzer; traffic starts with initialization().
    QCOMPARE(bench.commands(), QStringList());

    bench.js("initialization()");
    bench.settle();
    QCOMPARE(bench.commands(), kStart);

    // The analyzer's frequencies reach the model in MHz, and the report keeps them.
    const QStringList hz = QString::fromUtf8(bench.sim->instrument().execute("SENS1:FREQ:DATA?").replies.value(0).text)
                               .split(',');
    QCOMPARE(hz.size(), 21);
    const QVariantList mhz = bench.js("MODEL.GetNewData('directivity').freq").toList();
    QCOMPARE(mhz.size(), 21);
    // Compared point by point with the analyzer's own list divided by 1e6, so the check doesn't
    // depend on how the simulator spaces the points of a segment.
    for (int i = 0; i < hz.size(); ++i)
        QCOMPARE(mhz.at(i).toDouble(), hz.at(i).toDouble() / 1e6);
    // Before a calibration the frequencies are the single saved array.
    QCOMPARE(savedKeys(bench), QStringList{"frequency"});
    QCOMPARE(bench.js("JSON.parse(REPORT.GetData('initialization/data/frequency')).length").toInt(), 21);
    QCOMPARE(bench.errors(), QStringList());
}

// With one band the name and the limit of a quantity share a row; with several bands the quantity
// becomes a heading and the bands follow as rows of their own. Rows with a non-breaking space
// separate the quantities. The limit changes its sign on the way: -35.5 in the configuration is
// shown as 35.5 dB.
void tst_UncorrectedParametersPage::layout_data()
{
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("one band per quantity")
        << "[[1, 300, -20]]"
        << QStringList{"Directivity|20.0 dB|||", "\u00a0", "Source Match|20.0 dB|||", "\u00a0", "Load Match|20.0 dB|||"};
    QTest::newRow("three bands per quantity")
        << "[[1, 100, -40], [100, 200, -35.5], [200, 300, -30]]"
        << QStringList{"Directivity", "1 - 100 MHz|40.0 dB|||", "100 - 200 MHz|35.5 dB|||", "200 - 300 MHz|30.0 dB|||",
                       "\u00a0", "Source Match", "1 - 100 MHz|40.0 dB|||", "100 - 200 MHz|35.5 dB|||",
                       "200 - 300 MHz|30.0 dB|||", "\u00a0", "Load Match", "1 - 100 MHz|40.0 dB|||",
                       "100 - 200 MHz|35.5 dB|||", "200 - 300 MHz|30.0 dB|||"};
}

// The result table before any measurement: a row per band with the negated specification as
// the lower limit, one decimal and "dB", the upper limit empty.
void tst_UncorrectedParametersPage::layout()
{
    QFETCH(QString, limits);
    QFETCH(QStringList, rows);

    PageBench bench;
    auto config = baseConfig(2);
    // All three quantities get the same limits, so the expected rows repeat the same values under
    // three names.
    config["limitED"] = config["limitES"] = config["limitEL"] = limits;
    bench.open(item(2, config));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(tableRows(bench), rows);
    // The model published the same lower limits for the rows it judges.
    QCOMPARE(bench.js("MODEL.GetNewData('main_result').result_ES0.low").toDouble(),
             -bench.js("JSON.parse(REPORT.GetData('config/limitES'))[0][2]").toDouble());
}

void tst_UncorrectedParametersPage::pairSelectorRebindsTheButton()
{
    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    auto config = baseConfig(2);
    // The second pair is written in descending order, so the test can tell a page that keeps the
    // configured order from one that sorts the ports.
    config["selected_ports"] = "[[1, 2], [4, 3]]";
    bench.open(item(2, config));
    bench.js("initialization()");

    QCOMPARE(bench.js("document.querySelector('#controls .hint').textContent").toString(), QStringLiteral("Ports:"));
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#controls option'),"
                      " function (o) { return o.textContent; })")
                 .toStringList(),
             (QStringList{"1 & 2", "4 & 3"}));
    QCOMPARE(bench.js("calibration_button.textContent").toString(), QStringLiteral("SOLR Calibration. Port 1 & 2"));
    // Choosing the second entry must change the button's text and also the pair its click works
    // on, which the commands below show.
    bench.js("UncorrectedParameters.selector.choose(1)");
    QCOMPARE(bench.js("calibration_button.textContent").toString(), QStringLiteral("SOLR Calibration. Port 4 & 3"));

    bench.clearCommands();
    QVERIFY(calibrate(bench, "calibration_button.onclick()"));
    // The ports stand in reverse order in the command: the pair 4 and 3 becomes "3,4", just as the
    // pair 1 and 2 becomes "2,1" in the other tests.
    QVERIFY(bench.commands().contains("SENSe1:CORRection:COLLect:METHod:SOLT2 3,4"));
    QVERIFY(bench.commands().contains("SENSe1:CORRection:COEFficient:DATA? EL,3,4"));
    // The digit at the end of a key is the position of the pair in the configuration, not a port:
    // the pair 4 and 3 is second in the list and gets 2. The letters f and r tell its two
    // directions apart.
    QCOMPARE(savedKeys(bench),
             (QStringList{"frequency", "EDf2", "EDr2", "ESf2", "ESr2", "ELf2", "ELr2", "ERf2", "ERr2"}));
}

void tst_UncorrectedParametersPage::calibrationReadsTheErrorTerms()
{
    PageBench bench;
    bench.open(item(2, baseConfig(2)));
    bench.js("initialization()");
    bench.clearCommands();

    // A one-port calibration finished first does not end the wait for the two-port one.
    bench.controlLater(300, "SIM:CAL:COMP SOLT1,1");
    // The two-port calibration ends 1000 ms after the one-port one. The click must still be
    // waiting then, so its success shows that the type is checked and not merely the end of a
    // calibration.
    QVERIFY(calibrate(bench, "calibration_button.onclick()", 1300, "SIM:CAL:COMP SOLT2,2,1"));
    QCOMPARE(bench.errors(), QStringList());
    // 0x00400000 is Qt's value for a Cancel button, the one way for the operator to end the wait.
    // The window must be gone once the calibration is accepted.
    QCOMPARE(bench.engine.messages.value(0),
             QStringLiteral("Information|Please carry out Full 2-Port Calibration.|%1").arg(0x00400000));
    QVERIFY(!bench.engine.shown);

    const QStringList sent = bench.commands();
    // The old correction is cleared and switched off before the new method is chosen. Otherwise
    // the first poll could find the earlier correction still on and take it for the new one.
    QCOMPARE(commandsFrom(sent, "SENSe1:CORRection:CLEar").mid(0, 3),
             (QStringList{"SENSe1:CORRection:CLEar", "SENSe1:CORRection:STATe 0",
                          "SENSe1:CORRection:COLLect:METHod:SOLT2 2,1"}));
    // Polls 400 ms apart until the correction is on and of the two-port type.
    QList<qint64> polls;
    for (const auto& entry : bench.sim->transcript().entries()) {
        if (entry.text == "SENSe1:CORRection:STATe?")
            polls << entry.ms;
    }
    // Polls 400 ms apart over a calibration that ends after 1300 ms come to about four; three to
    // five allows for where the first poll falls and for a slow machine.
    QVERIFY2(polls.size() >= 3 && polls.size() <= 5, qPrintable(QString::number(polls.size())));
    for (int i = 1; i < polls.size(); ++i)
        QVERIFY2(polls.at(i) - polls.at(i - 1) >= 380, qPrintable(QString::number(polls.at(i) - polls.at(i - 1))));
    // The frequencies are read again before the terms, so that the values belong to the sweep that
    // was calibrated. ED, ES and ER are asked for with a port paired with itself, while EL needs
    // two different ports. The comparison runs to the end of the traffic, so nothing may follow
    // the last term.
    QCOMPARE(commandsFrom(sent, "SENSe1:FREQuency:DATA?"),
             (QStringList{"SENSe1:FREQuency:DATA?", "SENSe1:CORRection:COEFficient:DATA? ED,1,1",
                          "SENSe1:CORRection:COEFficient:DATA? ED,2,2", "SENSe1:CORRection:COEFficient:DATA? ES,1,1",
                          "SENSe1:CORRection:COEFficient:DATA? ES,2,2", "SENSe1:CORRection:COEFficient:DATA? EL,2,1",
                          "SENSe1:CORRection:COEFficient:DATA? EL,1,2", "SENSe1:CORRection:COEFficient:DATA? ER,1,1",
                          "SENSe1:CORRection:COEFficient:DATA? ER,2,2"}));
    QVERIFY(commandsFrom(sent, "SENSe1:CORRection:TYPE1?").size() > 0);
    // The keys follow the order of the queries: ED,1,1 is saved as EDf1 and ED,2,2 as EDr1, and
    // EL,2,1 comes before EL,1,2.
    QCOMPARE(savedKeys(bench),
             (QStringList{"frequency", "EDf1", "EDr1", "ESf1", "ESr1", "ELf1", "ELr1", "ERf1", "ERr1"}));

    // Three plots, one series per port and the limit line, drawn as SVG.
    for (const char* plot : {"plot_directivity", "plot_source_match", "plot_load_match"}) {
        QCOMPARE(bench.js(QString("%1.seriesNames()").arg(plot)).toStringList(), (QStringList{"Port 1", "Port 2", "Upper limit"}));
        QVERIFY(bench.js(QString("document.querySelectorAll('#%1 svg path').length").arg(plot)).toInt() >= 3);
    }
    // The table shows what the model judged, and the verdict follows its rows.
    const QVariantMap rows = bench.js("MODEL.GetNewData('main_result')").toMap();
    const QStringList shown = tableRows(bench);
    // The expected row is put together from what the model judged and not from fixed numbers, so
    // the test checks that table and model agree whatever values the simulator produces. The upper
    // limit stays empty, which leaves two separators next to each other.
    const QVariantMap ed = rows.value("result_ED0").toMap();
    QCOMPARE(shown.value(0), QStringLiteral("Directivity|%1 dB|%2 dB||%3")
                                 .arg(ed.value("low").toDouble(), 0, 'f', 1)
                                 .arg(ed.value("res").toDouble(), 0, 'f', 1)
                                 .arg(ed.value("ver").toBool() ? "pass" : "fail"));
    // The overall verdict is "pass" when the three rows pass, and a single failing row turns it
    // into "fail". The same word must stand below the table, in the header and in the report.
    bool pass = true;
    for (const char* key : {"result_ED0", "result_ES0", "result_EL0"})
        pass = pass && rows.value(key).toMap().value("ver").toBool();
    const QString verdict = pass ? "pass" : "fail";
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), verdict);
    QCOMPARE(bench.js("document.getElementById('header_verdict').textContent").toString(), verdict);
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), verdict);
}

void tst_UncorrectedParametersPage::undeterminedRowLeavesTheVerdictEmpty()
{
    PageBench bench;
    auto config = baseConfig(2);
    // The measured range ends at 300 MHz, so the band from 5000 to 6000 MHz has no point to judge.
    // Its row gets null, neither pass nor fail, and one such row is enough to keep the overall
    // verdict empty.
    config["limitED"] = "[[1, 300, 0], [5000, 6000, -40]]"; // no measured point in the second band
    bench.open(item(2, config));
    bench.js("initialization()");
    QVERIFY(calibrate(bench, "calibration_button.onclick()"));
    QVERIFY(bench.js("MODEL.GetNewData('main_result').result_ED1.ver === null").toBool());
    QCOMPARE(bench.js("table_result.verdict()").toString(), QString());
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QString());
}

// A row chooses one kind of disturbance: a simulator fault, a prepared reply to one error term
// query, or an operator who cancels. "message" is the text the page itself must show, and
// "linkFailures" counts failures of the connection, for which the page adds no message of its own.
void tst_UncorrectedParametersPage::failuresLeaveTheModelUnchanged_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QByteArray>("reply"); // to the term EDr1 (21 points: 42 numbers), as sent
    QTest::addColumn<int>("replyDelayMs");  // < 0: never
    QTest::addColumn<bool>("close");
    QTest::addColumn<int>("completeAfterMs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("linkFailures");

    // Builds a comma-separated answer of the given length. A point has two numbers, so the 21
    // points need 42; 40 is one point short and 44 one point long.
    auto numbers = [](int count) {
        QByteArrayList items;
        for (int i = 0; i < count; ++i)
            items << "1.5E-01";
        return items.join(',') + "\n";
    };
    // The marker in the text is filled with the reason in the rows below. The 1024 at the end is
    // Qt's value for an Ok button.
    const QString term = "ATTENTION!|The analyzer's answer to SENSe1:CORRection:COEFficient:DATA? ED,2,2 could not "
                         "be read: %1.|1024";
    const QByteArray none;
    // With a completion time of -1 no calibration ends, and the test schedules a reject instead.
    QTest::newRow("operator cancels") << none << none << 0 << false << -1 << QString() << 0;
    QTest::newRow("zero terms") << QByteArray("SIM:FAULt:ZTERms 1") << none << 0 << false << 500
                                << "ATTENTION!|Measurement data has zeros|1024" << 0;
    QTest::newRow("frequency list one short")
        << QByteArray("SIM:FAULt:FSHort 1") << none << 0 << false << 500
        << "ATTENTION!|The analyzer's answer to SENSe1:FREQuency:DATA? could not be read: 20 numbers instead of 21.|1024"
        << 0;
    QTest::newRow("empty reply") << none << QByteArray("\n") << 0 << false << 500 << term.arg("the answer is empty") << 0;
    QTest::newRow("one point short") << none << numbers(40) << 0 << false << 500 << term.arg("40 numbers instead of 42")
                                     << 0;
    QTest::newRow("one point long") << none << numbers(44) << 0 << false << 500 << term.arg("more than 42 numbers") << 0;
    // The answer has the right length, 2 + 40 = 42 items, so it can fail on its content alone. The
    // quotes around the item are escaped because the message is shown as markup.
    QTest::newRow("not a number") << none << QByteArray("1,abc,") + numbers(40) << 0 << false << 500
                                  << term.arg("item 2 (&quot;abc&quot;) is not a finite number") << 0;
    // A lenient number reader could turn "--5" into 0 and report data with zeros. The page must
    // name the unreadable item instead.
    QTest::newRow("zero that is none") << none << QByteArray("0,--5,") + numbers(40) << 0 << false << 500
                                       << term.arg("item 2 (&quot;--5&quot;) is not a finite number") << 0;
    // 16 MiB is twice the limit of 8388608 bytes named in the message, so reading has to stop at
    // the cap and not at the end of the answer.
    QTest::newRow("16 MiB") << none << QByteArray(16 * 1024 * 1024, '1') + "\n" << 0 << false << 500
                            << term.arg("longer than 8388608 bytes") << 0;
    QTest::newRow("closed in the middle") << none << QByteArray("1.5E-01,1.5E-01,") << 0 << true << 500 << QString()
                                          << 1;
    // A delay below zero means that the reply does not come at all, so the query ends by timeout
    // and counts as a link failure.
    QTest::newRow("no reply") << none << QByteArray() << -1 << false << 500 << QString() << 1;
    // The reply comes after 1300 ms while the bench waits 1000 ms for an answer. The query has
    // failed by then, and the late bytes must not be taken as the answer to a later one.
    QTest::newRow("late reply") << none << QByteArray() << 1300 << false << 500 << QString() << 1;
}

// A failed step leaves the model and the report as they were, closes the message window and
// says what failed; only data that are truly zero are called so.
void tst_UncorrectedParametersPage::failuresLeaveTheModelUnchanged()
{
    QFETCH(QByteArray, fault);
    QFETCH(QByteArray, reply);
    QFETCH(int, replyDelayMs);
    QFETCH(bool, close);
    QFETCH(int, completeAfterMs);
    QFETCH(QString, message);
    QFETCH(int, linkFailures);

    PageBench bench;
    // A long answer must reach the length cap, however slowly a loaded machine moves it.
    bench.engine.replyTimeoutMs = reply.size() > 1000000 ? 60000 : 1000;
    bench.open(item(2, baseConfig(2)));
    bench.js("initialization()");
    // Model and report are copied after initialization() and before the fault is armed. They
    // already hold the frequencies, so the comparison at the end also notices if a failed step
    // overwrites those.
    const QString before = bench.js("JSON.stringify(MODEL.GetNewData('directivity'))").toString();
    const QString report = bench.report.document()->toString();
    if (!fault.isEmpty())
        bench.control(fault);
    // Both conditions are needed: the rows without any reply and with a late one have an empty
    // text and differ from the undisturbed rows in their delay alone.
    if (!reply.isEmpty() || replyDelayMs != 0)
        bench.sim->armReply("SENSe1:CORRection:COEFficient:DATA? ED,2,2", reply, replyDelayMs, close);
    // The cancel must be scheduled before the click, as the handler stays in its wait until
    // something ends it.
    if (completeAfterMs < 0)
        QTimer::singleShot(500, &bench.engine, &PageEngine::reject);
    // The warning is announced beforehand. Qt Test then keeps it out of the output, and fails the
    // test if it doesn't appear, so the dropping of the late answer is checked as well.
    if (replyDelayMs > 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SocketController: late answer dropped \\(\\d+ bytes\\)"));

    QVERIFY(!calibrate(bench, "calibration_button.onclick()", completeAfterMs));
    // A late answer is dropped when it comes: the link is in step again without a query.
    if (replyDelayMs > 0)
        QTRY_VERIFY(bench.socket.isInStep());
    QCOMPARE(bench.js("JSON.stringify(MODEL.GetNewData('directivity'))").toString(), before);
    QCOMPARE(bench.report.document()->toString(), report);
    // The request to calibrate is the first message in each row. A second one follows when the
    // page has something to say; a cancel and a broken link leave it at one.
    QCOMPARE(bench.engine.messages.size(), message.isEmpty() ? 1 : 2);
    QCOMPARE(bench.engine.messages.size() > 1 ? bench.engine.messages.last() : QString(), message);
    QCOMPARE(bench.engine.linkFailures, linkFailures);
    // The message window is closed, unless the page itself shows its zeros message in it.
    QCOMPARE(bench.engine.shown, message.contains("has zeros"));
    // The cancel flag must be down again after a failed step, or it could end the next step before
    // it starts.
    QCOMPARE(bench.js("qt_JSCanceled").toBool(), false);
    // Nothing was asked after the failed answer.
    if (!reply.isEmpty() || replyDelayMs != 0)
        QCOMPARE(bench.commands().last(), QStringLiteral("SENSe1:CORRection:COEFficient:DATA? ED,2,2"));
}

// Several rows put a line break or a semicolon into a value that becomes part of a command, where
// it would start a second one. In the first of them the script string "\\n" reaches the page's
// JSON as \n and is a real line break after parsing. The row "no JSON" lacks a closing bracket.
void tst_UncorrectedParametersPage::configurationErrorsSendNothing_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");

    QTest::newRow("unknown analyzer, no port count") << 1 << "ZN1103" << "" << "" << -1;
    QTest::newRow("line break in a cell") << 2 << "ZN1103" << "calibration"
                                          << "[[1, \"100\\n*RST\", 11, 1000, -5]]" << -3;
    QTest::newRow("semicolon in a cell") << 2 << "ZN1103" << "calibration" << "[[1, 100, 11, \"1000;*RST\", -5]]"
                                         << -3;
    QTest::newRow("points not whole") << 1 << "ZN1107" << "calibration" << "[[1, 100, 10.5, 1000, -5]]" << -3;
    QTest::newRow("port beyond the analyzer") << 2 << "ZN1103" << "selected_ports" << "[[1, 3]]" << -4;
    QTest::newRow("port not a number") << 2 << "ZN1103" << "selected_ports" << "[[1, \"2;*RST\"]]" << -4;
    QTest::newRow("no JSON") << 2 << "ZN1103" << "limitED" << "[[1, 300, -20]" << -2;
}

void tst_UncorrectedParametersPage::configurationErrorsSendNothing()
{
    QFETCH(int, version);
    QFETCH(QString, device);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);

    PageBench bench;
    // The name is set before opening because a version 1 item takes its port count from it. The
    // first row shows the outcome for a name without a default: code -1.
    bench.engine.device = device;
    auto config = baseConfig(version);
    if (!key.isEmpty())
        config[key] = value;
    bench.open(item(version, config));
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(),
             QStringLiteral("Error load configuration! Code: %1").arg(code));
    // Both entry points are called on the refused item. The command list shows what reached the
    // simulator and the engine's counter what the page tried to send, and both must stay empty.
    bench.js("initialization(); ClearTable();");
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.errors(), QStringList());
}

// Version 1 has no pair list, so the analyzer's name decides the number of buttons. A single pair
// has no port numbers in its text; two pairs need them to be told apart.
void tst_UncorrectedParametersPage::version1PairButtons_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("two ports by the analyzer's default") << "ZN1107" << QStringList{"SOLR Calibration"};
    QTest::newRow("four ports by the analyzer's default")
        << "Marlow620" << QStringList{"SOLR Calibration. Port 1 & 2", "SOLR Calibration. Port 3 & 4"};
}

void tst_UncorrectedParametersPage::version1PairButtons()
{
    QFETCH(QString, device);
    QFETCH(QStringList, buttons);

    SimOptions options;
    options.portCount = 4;
    PageBench bench(options);
    bench.engine.device = device;
    bench.open(item(1, baseConfig(1)));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("Array.prototype.map.call(document.querySelectorAll('#controls button'),"
                      " function (b) { return b.textContent; })")
                 .toStringList(),
             buttons);
    bench.js("initialization()");
    bench.clearCommands();
    // The last button is clicked, and its position gives the ports: button 1 calibrates "2,1" and
    // button 2 calibrates "4,3". The saved keys end in the same position, so ERr2 belongs to ports
    // 3 and 4.
    const int last = buttons.size();
    QVERIFY(calibrate(bench, QString("document.querySelectorAll('#controls button')[%1].onclick()").arg(last - 1)));
    QVERIFY(bench.commands().contains(QString("SENSe1:CORRection:COLLect:METHod:SOLT2 %1,%2").arg(2 * last).arg(2 * last - 1)));
    QVERIFY(savedKeys(bench).contains(QString("ERr%1").arg(last)));
    // The count of source ports travels as a list of one number: the model draws the
    // calibrated pair's two ports.
    const QStringList series = last == 1 ? QStringList{"Port 1", "Port 2", "Upper limit"} : QStringList{"Port 3", "Port 4", "Upper limit"};
    // After the last pair is calibrated the plot must name the ports of that pair, so two buttons
    // lead to "Port 3" and "Port 4".
    QTRY_COMPARE(bench.js("plot_directivity.seriesNames()").toStringList(), series);
}

void tst_UncorrectedParametersPage::kxWizard()
{
    PageBench bench;
    bench.engine.device = "KX1100";
    bench.open(item(1, baseConfig(1)));
    QCOMPARE(bench.errors(), QStringList());
    bench.js("initialization()");
    // This analyzer gets a wizard of three steps in place of the pair buttons. The index in
    // wizard.current moves on when a step succeeds, which the checks below follow from 0 to 2.
    QCOMPARE(bench.js("UncorrectedParameters.wizard.steps.length").toInt(), 3);

    // Step I: a two-port calibration finished first is switched off; the one-port one is read.
    bench.clearCommands();
    // The one-port calibration completes only once the page has switched the two-port one off.
    bench.controlLater(200, "SIM:CAL:COMP SOLT2,1,2");
    // The second completion is tied to the page's command and not to a time. If the page didn't
    // switch the unwanted correction off, the one-port calibration would not end and the step
    // could not succeed.
    bench.controlWhenSent("SENSe1:CORRection:STATe 0", "SIM:CAL:COMP SOLT1,1");
    QVERIFY(calibrate(bench, "UncorrectedParameters.wizard.runStep()", -1));
    QStringList sent = bench.commands();
    QCOMPARE(sent.value(0), QStringLiteral("SENSe1:CORRection:COLLect:METHod SOLT1"));
    QVERIFY(sent.contains("SENSe1:CORRection:STATe 0"));
    // A one-port calibration yields ED, ES and ER. The load match needs the later steps, so no EL
    // query may appear.
    QCOMPARE(commandsFrom(sent, "SENSe1:FREQuency:DATA?"),
             (QStringList{"SENSe1:FREQuency:DATA?", "SENSe1:CORRection:COEFficient:DATA? ED,1,1",
                          "SENSe1:CORRection:COEFficient:DATA? ES,1,1", "SENSe1:CORRection:COEFficient:DATA? ER,1,1"}));
    QCOMPARE(bench.js("UncorrectedParameters.wizard.current").toInt(), 1);

    // Step II: the same calibration at the cable end, nothing read.
    bench.clearCommands();
    QVERIFY(calibrate(bench, "UncorrectedParameters.wizard.runStep()", 300, "SIM:CAL:COMP SOLT1,1"));
    QVERIFY(!bench.commands().contains("SENSe1:FREQuency:DATA?"));
    QCOMPARE(bench.js("UncorrectedParameters.wizard.current").toInt(), 2);

    // Step III: a sweep that does not complete cancels and the wizard stays.
    bench.control("SIM:FAULt:OPCZero 1");
    // With this fault the sweep's *OPC? is answered with 0. The step must return false, stay at
    // index 2 and save no load match, so that it can be repeated.
    QVERIFY(!calibrate(bench, "UncorrectedParameters.wizard.runStep()", -1));
    QCOMPARE(bench.js("UncorrectedParameters.wizard.current").toInt(), 2);
    QVERIFY(!savedKeys(bench).contains("ELf1"));

    bench.control("SIM:FAULt:OPCZero 0");
    bench.clearCommands();
    // The same step is run again without the fault. It needs no calibration, hence the -1, and
    // reads the load match as one S11 sweep in complex form.
    QVERIFY(calibrate(bench, "UncorrectedParameters.wizard.runStep()", -1));
    QCOMPARE(bench.commands(),
             (QStringList{"DISPlay:WINDow:SPLit 1", "CALCulate1:PARameter1:DEFine S11", "CALCulate1:PARameter1:SELect",
                          "CALCulate1:SELected:FORMat SCOMplex", "CALCulate1:PARameter1:SELect",
                          "INITiate:CONTinuous 1", "TRIGger:SEQuence:SOURce BUS", "TRIGger:SEQuence:SINGle", "*OPC?",
                          "CALCulate1:PARameter1:SELect", "CALCulate1:SELected:DATA:FDATa?"}));
    // ELf1 stands last because it comes from the third step, after the three terms of the first
    // one. The second step adds no key.
    QCOMPARE(savedKeys(bench), (QStringList{"frequency", "EDf1", "ESf1", "ERf1", "ELf1"}));
    QCOMPARE(bench.errors(), QStringList());
}

// The Marlow210 wizard: port 1, port 2, port 2 again at the end of a cable, then the raw
// cable between the ports. The load match of both paths comes from the two-port calibration
// through the cable and matches the simulator's own hardware load match.
void tst_UncorrectedParametersPage::marlow210Wizard()
{
    PageBench bench;
    bench.engine.device = "Marlow210";
    bench.open(item(1, baseConfig(1)));
    bench.js("initialization()");
    QCOMPARE(bench.js("UncorrectedParameters.wizard.steps.length").toInt(), 4);
    // A kit far better than the load match, so the calibrations give the hardware's terms.
    bench.control("SIM:CKIT1:RES -100");
    bench.clearCommands();
    QVERIFY(calibrate(bench, "UncorrectedParameters.wizard.runStep()", 300, "SIM:CAL:COMP"));
    QVERIFY(calibrate(bench, "UncorrectedParameters.wizard.runStep()", 300, "SIM:CAL:COMP"));
    // The cable is put on port 2 before the third step, so the second calibration of that port is
    // made at the cable's end.
    bench.control("SIM:CABL 2,800,1.5");
    QVERIFY(calibrate(bench, "UncorrectedParameters.wizard.runStep()", 300, "SIM:CAL:COMP"));
    // Port 2 appears twice: first at the port itself, then at the end of the cable.
    QCOMPARE(bench.commands().filter("METHod").join(';'),
             QStringLiteral("SENSe1:CORRection:COLLect:METHod:SOLT1 1;SENSe1:CORRection:COLLect:METHod:SOLT1 2;"
                            "SENSe1:CORRection:COLLect:METHod:SOLT1 2"));
    // The cable's far end goes onto port 1.
    bench.control("SIM:DUT:PAIR 1,2,THRU,0,0");
    bench.clearCommands();
    QVERIFY(calibrate(bench, "UncorrectedParameters.wizard.runStep()", -1));
    const QStringList sent = bench.commands();
    // The correction is switched off first, because this step needs the raw values of the cable.
    // Four traces then cover both reflections and both transmissions in one go.
    QCOMPARE(sent.mid(0, 6), (QStringList{"SENSe1:CORRection:STATe 0", "CALCulate1:PARameter:COUNt 4",
                                          "CALCulate1:PARameter1:DEFine S11", "CALCulate1:PARameter2:DEFine S21",
                                          "CALCulate1:PARameter3:DEFine S22", "CALCulate1:PARameter4:DEFine S12"}));
    QCOMPARE(sent.filter("FORMat SMITh").size(), 4);
    QCOMPARE(sent.filter("FDATa?").size(), 4);
    // The calibration at the cable's end is saved under the suffix 5, so it doesn't overwrite the
    // terms of port 2 itself, which end in 1. Both sets are needed to work out the load match.
    QCOMPARE(savedKeys(bench), (QStringList{"frequency", "EDf1", "ESf1", "ERf1", "EDr1", "ESr1", "ERr1", "EDr5",
                                            "ESr5", "ERr5", "S11", "S21", "S22", "S12"}));
    QCOMPARE(bench.errors(), QStringList());

    const QVariantList mhz = bench.js("MODEL.GetNewData('load_match').freq").toList();
    QCOMPARE(mhz.size(), 21);
    const SimOptions options;
    // A second error model with the default seed and frequency limit gives the values the page
    // must find. It takes Hz, so the page's MHz are multiplied by 1e6.
    const SimErrorModel hardware(options.seed, options.maxFrequency);
    for (int port = 0; port < 2; ++port) {
        const QVariantList drawn =
            bench.js(QStringLiteral("MODEL.GetNewData('load_match').data['%1']").arg(port)).toList();
        QCOMPARE(drawn.size(), mhz.size());
        // The load match of the path into the other port: EL of receiver 2 from source 1, and back.
        const int receiver = port == 0 ? 2 : 1;
        // The drawn series 0 is compared with receiver 2 and source 1, series 1 with the opposite
        // direction.
        const int source = port == 0 ? 1 : 2;
        for (int k = 0; k < mhz.size(); ++k) {
            // The term is a complex ratio, turned into dB by 20 * log10 of its magnitude. The 0.05
            // dB margin is narrow, which is why the calibration kit was set to -100 dB above.
            const double expected =
                20 * std::log10(std::abs(hardware.term(SimTerm::EL, receiver, source, mhz.at(k).toDouble() * 1e6, false)));
            QVERIFY2(std::abs(drawn.at(k).toDouble() - expected) < 0.05,
                     qPrintable(QStringLiteral("port %1 point %2: %3 dB, the simulator's %4 dB")
                                    .arg(port + 1).arg(k).arg(drawn.at(k).toDouble()).arg(expected)));
        }
    }
}

// The report keeps every pushed array; reopened read-only with the analyzer gone, the page
// draws the same results without a command.
void tst_UncorrectedParametersPage::savedReportReopensWithoutTraffic()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.orf");
    QStringList rowsLive;
    QStringList seriesLive;
    QDomDocument saved;
    {
        // The block ends the first bench before the second one is created. What is to be compared
        // later is copied into the variables declared outside of it.
        PageBench bench;
        bench.open(item(2, baseConfig(2)));
        bench.report.setFullPath(path);
        bench.js("initialization()");
        QVERIFY(calibrate(bench, "calibration_button.onclick()"));
        // The third field of the first row is the measured value. Waiting until it is filled makes
        // sure that the copied rows hold results and not just limits.
        QTRY_VERIFY(!tableRows(bench).value(0).section('|', 2, 2).isEmpty());
        rowsLive = tableRows(bench);
        seriesLive = bench.js("plot_load_match.seriesNames()").toStringList();
        bench.report.save();
        // The file is waited for, since it need not exist yet when save() returns.
        QTRY_VERIFY(QFile::exists(path));
        saved = bench.report.document()->cloneNode(true).toDocument();
    }
    QProcess xmllint;
    // The xmllint tool checks independently of Qt that the file is well-formed XML. It has to be
    // installed where the tests run; without it the wait below fails.
    xmllint.start("xmllint", {"--noout", path});
    QVERIFY(xmllint.waitForFinished(10000));
    QCOMPARE(xmllint.exitCode(), 0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument reopened;
    QVERIFY(reopened.setContent(&file));
    const QDomElement data = reopened.documentElement().elementsByTagName("item").at(1).firstChildElement(
        "initialization").firstChildElement("data");
    // Nine names are the frequencies and eight error terms. An error term has 42 numbers, two for
    // each of the 21 points.
    QCOMPARE(QJsonDocument::fromJson(data.firstChildElement("keys").text().toUtf8()).array().size(), 9);
    QCOMPARE(QJsonDocument::fromJson(data.firstChildElement("ERr1").text().toUtf8()).array().size(), 42);

    PageBench bench;
    // With the simulator destroyed, any attempt to ask the analyzer would fail, so the results
    // must come from the report document set before loading.
    bench.sim.reset(); // the analyzer is gone
    bench.report.setDocument(reopened);
    bench.load(READ);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(tableRows(bench), rowsLive);
    QCOMPARE(bench.js("plot_load_match.seriesNames()").toStringList(), seriesLive);
    QCOMPARE(bench.engine.commandsSent, 0);
    // The read-only view has no control area, so there is no button from which a command could
    // start.
    QCOMPARE(bench.js("document.querySelectorAll('#controls').length").toInt(), 0);
}

void tst_UncorrectedParametersPage::savedKeyListIsChecked()
{
    PageBench bench;
    // The item has saved frequencies but an empty list of names. The list decides what is loaded,
    // so the model must stay without frequencies although the array is there.
    const QString config = item(2, baseConfig(2)).replace(
        "</config>", "</config><initialization><data><keys>[]</keys><frequency>[1, 2, 3]</frequency></data>"
                     "</initialization>");
    bench.open(config, READ);
    QCOMPARE(bench.js("MODEL.GetNewData('directivity').freq.length").toInt(), 0);
    // A name that would lead the report path elsewhere is no name.
    bench.report.documentElement().elementsByTagName("keys").at(0).firstChild().setNodeValue(
        "[\"frequency\", \"item[0]/x\", \"../y\"]");
    bench.load(READ);
    // With "frequency" in the list the three saved values arrive. The two names that contain path
    // characters are left out of the keys and don't stop the valid one from loading.
    QCOMPARE(bench.js("MODEL.GetNewData('directivity').freq.length").toInt(), 3);
    QCOMPARE(bench.js("SavedData.keys()").toStringList(), QStringList{"frequency"});
}

void tst_UncorrectedParametersPage::clearTable()
{
    PageBench bench;
    bench.open(item(2, baseConfig(2)));
    bench.js("initialization()");
    QVERIFY(calibrate(bench, "calibration_button.onclick()"));
    bench.clearCommands();

    bench.js("ClearTable()");
    bench.settle();
    // Clearing removes the saved frequencies too and reads them again, which is the one command
    // allowed here and the reason that "frequency" is the key left in the list.
    QCOMPARE(bench.commands(), QStringList{"SENSe1:FREQuency:DATA?"});
    QCOMPARE(savedKeys(bench), QStringList{"frequency"});
    QCOMPARE(bench.js("REPORT.GetData('initialization/data/EDf1') || ''").toString(), QString());
    // Counts and limits are there again: the limit line and the table rows, no measured series.
    QCOMPARE(bench.js("plot_directivity.seriesNames()").toStringList(), QStringList{"Upper limit"});
    // The row is back to its form before a measurement: the limit is filled, while result and
    // verdict are empty.
    QCOMPARE(tableRows(bench).value(0), QStringLiteral("Directivity|20.0 dB|||"));
    QCOMPARE(bench.errors(), QStringList());
}

void tst_UncorrectedParametersPage::demoRunsWithoutAnalyzer()
{
    PageBench bench;
    // Demo mode must be on before opening, because the template then chooses its demo script, as
    // the check of the edit page shows.
    bench.settings->setDemo(true);
    bench.open(item(2, baseConfig(2)));
    QVERIFY(bench.page->getTemplateInfo().editPage.contains("s_2.0/script_demo.js"));
    bench.js("initialization()");
    QVERIFY(calibrate(bench, "calibration_button.onclick()", -1));
    QCOMPARE(bench.commands(), QStringList());
    QCOMPARE(bench.engine.commandsSent, 0);
    QCOMPARE(bench.js("plot_directivity.seriesNames()").toStringList(), (QStringList{"Port 1", "Port 2", "Upper limit"}));
    // The plot fits the view, and the x axis's unit is drawn whole inside it.
    const QVariantList fit = bench.js(
        "(function () { var svg = plot_directivity.element.querySelector('svg');"
        "  var unit = [].filter.call(svg.querySelectorAll('text'), function (t) { return t.textContent === 'MHz'; })[0];"
        "  var box = unit.getBBox();"
        "  return [svg.width.baseVal.value, document.documentElement.clientWidth, box.x + box.width]; })()").toList();
    // The three numbers are the width of the drawing, the width of the view, and the right edge of
    // the unit's text. The drawing must fit into the view and the text into the drawing.
    QCOMPARE(fit.size(), 3);
    QVERIFY2(fit.at(0).toDouble() <= fit.at(1).toDouble(), qPrintable(fit.at(0).toString() + " > " + fit.at(1).toString()));
    QVERIFY2(fit.at(2).toDouble() <= fit.at(0).toDouble(), qPrintable(fit.at(2).toString() + " > " + fit.at(0).toString()));
    // Plots drawn again in their elements, or whose element left the page, no longer follow
    // resizes.
    const int plots = bench.js("Plot.live.length").toInt();
    QVERIFY(plots > 0);
    // A new plot in an element that already has one takes the place of the old one in the list of
    // live plots, so the count stays the same.
    QCOMPARE(bench.js("new Plot(plot_directivity.element.id, {}); Plot.live.length").toInt(), plots);
    // The element is taken out of the page first, and the following resize drops its plot from the
    // list. The script's last expression is the new count, one lower than before.
    QCOMPARE(bench.js("var gone = Plot.live[0].element; gone.parentNode.removeChild(gone);"
                      "Plot.resizeAll(); Plot.live.length").toInt(), plots - 1);
    QCOMPARE(bench.errors(), QStringList());
}

void tst_UncorrectedParametersPage::russianTexts()
{
    PageBench bench;
    bench.localization.setLocale(Tools::Russian);
    // This setting is shared by the whole process. It is switched back directly after opening,
    // before the first check, so a failing check can't leave the next tests in Russian.
    Os::selectResourceLanguage(1);
    bench.open(item(2, baseConfig(2)));
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.js("calibration_button.textContent").toString(), QStringLiteral("Калибровка SOLR. Порт 1 и 2"));
    QCOMPARE(tableRows(bench).value(0), QStringLiteral("Направленность|20.0 дБ|||"));
    // Limit lines are named in the page's language (the page's table, else the shared one).
    QCOMPARE(bench.js("L(Plot.LIMIT_NAMES['0']) + '|' + L(Plot.LIMIT_NAMES['2'])").toString(),
             QStringLiteral("Верхний предел|Нижний предел"));
    QCOMPARE(bench.errors(), QStringList());
}

// The block the main table evaluates: the saved table of the item, or its limits before the
// test ran. Report texts stay text.
void tst_UncorrectedParametersPage::mainTableSummary()
{
    PageBench bench;
    // The serial number is written as markup on purpose. It must appear in the header letter by
    // letter, and the page must contain no image element afterwards.
    bench.serialNumber = "<img src=x onerror=alert(1)>";
    bench.open(item(2, baseConfig(2)), READ);
    QCOMPARE(bench.js("document.getElementById('header_serial').textContent").toString(), bench.serialNumber);
    QCOMPARE(bench.js("document.querySelectorAll('img').length").toInt(), 0);

    const QString block = bench.page->getMainScript();
    QVERIFY(!block.isEmpty());
    // The block is source text that returns an object, so it is wrapped in a function and called,
    // in the way the main table uses it. Passing it as a script string literal keeps its quotes
    // and line breaks intact. The variable id_template is defined first because the block runs
    // outside its own page.
    bench.js("var id_template = 1; var summary = (new Function(" + VNAWebView::scriptStringLiteral(block) + "))();");
    QCOMPARE(bench.js("summary.getVerdict()").toString(), QString());
    QCOMPARE(bench.js("summary.getTableResult()[0].rows.length").toInt(), 6); // header, 3 rows, 2 gaps

    // The table as a finished test saved it (a read-only page itself writes nothing).
    QDomElement saved = bench.page->getXmlElement("initialization/resultTable", true).toElement();
    // The saved description contains tags, to check that report text is shown and not interpreted.
    // Adding it as a text node lets the document escape it.
    saved.appendChild(saved.ownerDocument().createTextNode(
        "{\"rows\": [{\"key\": \"result_ED0\", \"description\": \"<b>D</b>\", \"cells\": "
        "{\"low\": 20, \"res\": 31.25, \"hi\": null, \"ver\": true}}], \"verdict\": \"pass\"}"));
    // The block is evaluated again so that it reads the table just saved; the earlier object was
    // made from the limits.
    bench.js("summary = (new Function(" + VNAWebView::scriptStringLiteral(block) + "))();");
    QCOMPARE(bench.js("summary.getVerdict()").toString(), QStringLiteral("pass"));
    // Row 0 is the header, so index 1 is the saved row. The cells' texts follow each other without
    // a separator: 20 becomes "20.0 dB", 31.25 is rounded to "31.3 dB", the null limit adds
    // nothing and true becomes "pass".
    QCOMPARE(bench.js("summary.getTableResult()[0].rows[1].textContent").toString(), QStringLiteral("<b>D</b>20.0 dB31.3 dBpass"));
    QCOMPARE(bench.js("summary.getTableResult()[0].getElementsByTagName('b').length").toInt(), 0);
    QCOMPARE(bench.errors(), QStringList());
}

// Just the frequencies are saved for these views, so the plot of the base report has its limit
// line and no measured series. The certificate's table still has its three rows, one per quantity
// with a single band.
void tst_UncorrectedParametersPage::printViewReportsReady_data()
{
    QTest::addColumn<int>("printMode");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("base report") << int(Helpers::BASE_PRINT) << "plot_directivity.seriesNames().join()"
                                 << QVariant("Upper limit");
    QTest::newRow("factory certificate") << int(Helpers::FACTORY_CERT_PRINT) << "table_result.rowKeys().length"
                                         << QVariant(3);
    QTest::newRow("laboratory certificate, never printed") << int(Helpers::HALVERN_CERT_PRINT) << "isPrinted()"
                                                           << QVariant(false);
    QTest::newRow("instruction with the configuration")
        << int(Helpers::BASE_INSTR) << "document.querySelectorAll('#configuration tr').length"
        << QVariant(3 + 3 * 2); // segments: a heading and two rows; each quantity: a heading and one band
}

// Print and instruction views build from the saved data and tell the print engine they are
// complete.
void tst_UncorrectedParametersPage::printViewReportsReady()
{
    QFETCH(int, printMode);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);

    PageBench bench;
    // The list of names and the array are both added, since an array that the list doesn't name is
    // not loaded.
    const QString config = item(2, baseConfig(2)).replace(
        "</config>", "</config><initialization><data><keys>[\"frequency\"]</keys><frequency>[1, 2, 3]</frequency>"
                     "</data></initialization>");
    bench.open(config, PRINT, printMode);
    QVERIFY(bench.page->isPrintReady());
    // The script returns numbers as floating-point values while the rows hold integers, so both
    // sides are compared as text, for example "3" with "3".
    QCOMPARE(bench.js(check).toString(), expected.toString());
    QCOMPARE(bench.errors(), QStringList());
}

// The test class is declared in this source file, so the moc output must be included below the
// class for its slots and meta-object to be defined.
QTEST_MAIN(tst_UncorrectedParametersPage)
#include "tst_UncorrectedParametersPage.moc"
