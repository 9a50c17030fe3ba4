// The Measurement Accuracy Acm pages of the template bundle, live against the simulated
// analyzer with its calibration module: what the page tells the module model, the module and
// manual calibrations it runs and keeps, the grade table, the device under test, and how it
// fails.
#include "DialogRunner.h"
#include "OutsideTool.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The one range string serves all four tables of a grade, so a test cannot give directivity and
// tracking different bands.
struct Grade
{
    QString name;
    bool enable;
    double directivity;
    double sourceMatch;
    // A half-width: item() writes it as the pair -tracking, tracking, for reflection and
    // transmission alike, so 1 becomes the row [0.1, 3000, -1, 1].
    double tracking;
    QString range; // "start, stop" in MHz
};

// A test item of `version` (1 or 2); `extra` replaces or adds configuration elements.
QString item(int version, int countMeas, bool dut, const QList<Grade>& grades,
             const QMap<QString, QString>& extra = {})
{
    // The two default segments have 11 and 10 points; the 21 points and the ends 1 and 300 MHz in
    // the expectations below come from here. QMap sorts by key, so the elements are written in
    // alphabetical order, whatever the order here.
    QMap<QString, QString> config{
        {"min_freq", "0.1"},
        {"max_freq", "3000"},
        {"key_dev_list", "ACM2506"},
        {"count_ports", "2"},
        {"count_meas", QString::number(countMeas)},
        {"accountOfTheVerificationError", "true"},
        {"calibration", "<segment><Mhz>[1, 100]</Mhz><count_points>11</count_points><power>-5</power>"
                        "<ifbw>1000</ifbw></segment><segment><Mhz>[200, 300]</Mhz><count_points>10</count_points>"
                        "<power>0</power><ifbw>500</ifbw></segment>"},
        {"stabilities", "<lowLevelDecreaseValue>6</lowLevelDecreaseValue><hiLevelDecreaseValue>0.02"
                        "</hiLevelDecreaseValue>"},
        {"effective", "<lowLevelDecreaseValue>3</lowLevelDecreaseValue><hiLevelDecreaseValue>0.01"
                      "</hiLevelDecreaseValue>"},
    };
    // The element is written for version 2 alone; with version 1 the dut argument has no effect.
    if (version == 2)
        config.insert("flagMeasDut", dut ? "true" : "false");
    QString gradeText;
    // The three-argument arg() fills %1 to %3 in one pass, then the single calls fill the lowest
    // marker left: %4, %5, %6. Grade B thus gets directivity [[0.1, 3000, -20]] and source match
    // [[0.1, 3000, -15]]. Markers must keep this numbering if a field is added.
    for (const Grade& g : grades)
        gradeText += QStringLiteral("<grade><name>%1</name><enable>%2</enable><directivity>[[%3, %4]]</directivity>"
                                    "<source_match>[[%3, %5]]</source_match><reflection>[[%3, -%6, %6]]</reflection>"
                                    "<transmission>[[%3, -%6, %6]]</transmission></grade>")
                         .arg(g.name, g.enable ? "true" : "false", g.range)
                         .arg(g.directivity)
                         .arg(g.sourceMatch)
                         .arg(g.tracking);
    config.insert("grades", gradeText);
    // Applied last, so a test can replace any element, the grades too, or add one that the
    // defaults lack.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        config.insert(it.key(), it.value());
    QString text;
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        text += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value());
    // The configuration text is substituted last, so a percent sign inside it is not taken for a
    // marker.
    return QStringLiteral("<item name_template='Measurement Accuracy Acm' version_template='%1.0' idd='AMA'>"
                          "<config>%2</config></item>")
        .arg(version)
        .arg(text);
}

// Two enabled grades over the whole range and a disabled one; the loose grade B is met by
// the simulated module, the strict grade A is not.
const QList<Grade> kGrades{{"A", true, -80, -80, 0.0001, "0.1, 3000"},
                           {"Off", false, -10, -10, 1, "0.1, 3000"},
                           {"B", true, -20, -15, 1, "0.1, 3000"}};

// The default segments of item() as the page has to send them: MHz become Hz (1 gives 1000000),
// and in each segment the bandwidth comes before the power, the reverse of the configuration. A
// change to the default calibration element must be repeated here.
const QString kSegments =
    "SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,1000000,100000000,11,1000,-5,200000000,300000000,10,500,0";

// The ten terms of the pair (1, 2), in the order they are read.
QStringList termQueries()
{
    // Five terms for the direction driven from port 1, then the same five with the ports swapped.
    // Tests compare the whole list, so the order is part of the expectation.
    QStringList queries;
    for (const char* term : {"ED,1,1", "ES,1,1", "ER,1,1", "EL,2,1", "ET,2,1", "ED,2,2", "ES,2,2", "ER,2,2", "EL,1,2",
                             "ET,1,2"})
        queries << QStringLiteral("SENSe1:CORRection:COEFficient:DATA? ") + term;
    return queries;
}

// The commands of `all` from the first that starts with `first`.
QStringList from(const QStringList& all, const QString& first)
{
    // Matching is by prefix, so a command can be found without its arguments.
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).startsWith(first))
            return all.mid(i);
    }
    // No match gives an empty list, which tests also use to prove that a command was never sent.
    return QStringList();
}

// A module model that records what the page asks of it: "name arguments-as-JSON".
class RecordingModel : public QObject
{
    Q_OBJECT
public:
    // Calls in the order they arrived; a test clears the list to look at a later phase by itself.
    QStringList calls;
    // What calculateDutAcmParameters() answers; set it to false before the step runs to play a
    // failed calculation.
    bool dutResult = true;

    QStringList named(const QString& name) const
    {
        // The name ends at the first space and everything after it is returned, so spaces inside
        // the JSON strings survive. The results keep the order of the calls.
        QStringList out;
        for (const QString& call : calls) {
            if (call.section(' ', 0, 0) == name)
                out << call.section(' ', 1);
        }
        return out;
    }

public slots:
    void init(const QVariant& ports, const QVariant& count, const QVariantList& frequency, bool dut)
    {
        // The grid is reduced to its size, first and last value. The default configuration with
        // three calibrations and a device gives [2,3,21,1,300,true].
        record("init", {ports, count, frequency.size(), frequency.value(0), frequency.value(frequency.size() - 1), dut});
    }
    void init(const QVariant& ports, const QVariant& count, const QVariantList& frequency)
    {
        // Recorded under another name, so a page that leaves out the device flag does not satisfy
        // a test that looks for init.
        record("init3", {ports, count, frequency.size()});
    }
    // The table is kept whole, because moduleSetUp() compares the dB values with the linear ones.
    void setUncertaintiesData(const QString& key, const QVariantList& data) { record("setUncertaintiesData", {key, data}); }
    void regObserver(const QString& js, const QString& qt, const QVariantMap& arg) { record("regObserver", {js, qt, arg}); }
    // Both overloads record under one name with the plot name second, so a test can read argument
    // 1 without caring which was called.
    void regObserver(const QString& js, const QString& qt) { record("regObserver", {js, qt}); }
    void regObserverGradeTable(const QString& js) { record("regObserverGradeTable", {js}); }
    void setGrades(const QVariant& grades) { record("setGrades", {grades}); }
    void setMainGradeIndexFromLimits(const QVariant& index) { record("setMainGradeIndexFromLimits", {index}); }
    void setLimit(const QVariant& name, const QVariantList& limit) { record("setLimit", {name, limit}); }
    void setCalibration(const QVariant& p1, const QVariant& p2, const QVariant& n, const QVariantMap& data)
    {
        // Only the list sizes are kept: a good calibration on the default grid reads
        // [0,1,n,42,21], two numbers per point for the term and one per frequency. A list that is
        // absent counts as 0.
        record("setCalibration", {p1, p2, n, data.value("edf").toList().size(), data.value("frequency").toList().size()});
    }
    void setReferenceDutLinParameters(int a, int b, const QVariantMap& data)
    {
        record("setReferenceDutLinParameters", {a, b, data.value("S21amp").toList().size()});
    }
    void setMeasurementedDutLinParameters(int a, int b, const QVariantMap& data)
    {
        record("setMeasurementedDutLinParameters", {a, b, data.value("S21amp").toList().size()});
    }
    bool calculateDutAcmParameters()
    {
        record("calculateDutAcmParameters", {});
        return dutResult;
    }
    QVariantList checkGrades(const QVariant& limits)
    {
        // Recorded so that moduleSetUp() can prove the page does not call it.
        record("checkGrades", {limits});
        return {};
    }
    void update() { record("update", {}); }
    void clear() { record("clear", {}); }
    // An empty map: with this model the plots and the grade table have nothing to draw, so tests
    // of shown results use the bench's own model.
    QVariantMap GetNewData(const QString&) { return {}; }

private:
    void record(const QString& name, const QVariantList& args)
    {
        // Arguments are always written as an array, so a call without any reads "clear []" and
        // named() still returns one entry for it.
        calls << name + ' ' + QString::fromUtf8(QJsonDocument::fromVariant(args).toJson(QJsonDocument::Compact));
    }
};

// Answers the open-file dialog with a path given by the test.
class FileAnswer : public DialogRunner
{
public:
    QString path;
    // Lets a test prove that the page asked for the file exactly once.
    int asked = 0;
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        ++asked;
        return path;
    }
};

} // namespace

// QtTest runs the private slots in turn and feeds a test from the slot of the same name ending in
// _data. The tests open their own bench, so reports, wizard position and recorded commands do not
// carry over; what is global, the dialog runner and the resource language, has to be set back by
// the test that changes it.
class tst_AcmAccuracyPage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    // Runs the wizard's current step; a page that would wait for ever is cancelled.
    static bool runStep(PageBench& bench)
    {
        // The JavaScript call below returns when the step is over, so the way out of an endless
        // wait must be armed first. The timer is local and cannot cancel a later step.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &bench.engine, &PageEngine::reject);
        watchdog.start(15000);
        // The wizard's own verdict on the step: true when it completed, false when the page
        // reported a failure. It is taken before the bench settles.
        const bool ok = bench.js("AcmAccuracy.wizard.runStep()").toBool();
        bench.settle(300);
        return ok;
    }

    static bool manualCalibration(PageBench& bench)
    {
        // Steps count from 0: the module calibrations take 0 to countMeas - 1, the manual one is
        // countMeas. With two module calibrations this goes to step 2.
        bench.js("AcmAccuracy.wizard.setStep(AcmAccuracy.config.countMeas)");
        // Must be arranged before the step runs, since runStep() does not return while the page
        // waits for the operator. The simulator is told that the calibration is complete once the
        // page has sent the method command.
        bench.controlWhenSent("SENSe1:CORRection:COLLect:METHod:SOLT2 1,2", "SIM:CAL:COMP");
        return runStep(bench);
    }

    // The page's start, with the commands it sent delivered and forgotten.
    static void start(PageBench& bench)
    {
        // The page sends its set-up commands here; they are not what the callers want to compare.
        bench.js("initialization()");
        // A query has to wait for its answer, so the commands before it have reached the analyzer
        // by the time it returns. Without it a late one could turn up in the list after clearing.
        bench.js("ENGINE.sendAndRead('*OPC?\\n')");
        bench.clearCommands();
    }

    static QString saved(PageBench& bench, const QString& key)
    {
        // A key that was never stored reads as an empty string, which the tests take as nothing
        // saved.
        return bench.js(QStringLiteral("REPORT.GetData('initialization/result/%1')").arg(key)).toString();
    }

private slots:
    void moduleSetUp_data();
    void moduleSetUp();
    void automaticCalibration();
    void moduleFaultsStoreNothing_data();
    void moduleFaultsStoreNothing();
    void manualCalibrationAndGrades();
    void wizardSteps_data();
    void wizardSteps();
    void rebuildPushesSavedStepsWithoutTraffic();
    void deviceUnderTest();
    void failedDeviceCalculation();
    void configurationErrorsSendNothing_data();
    void configurationErrorsSendNothing();
    void demoAndRussian();
    void configurationMasksAreWellFormed();
};

void tst_AcmAccuracyPage::moduleSetUp_data()
{
    // There is no row for version 1 with a device, because item() writes no device flag for that
    // version.
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("dut");
    QTest::newRow("s_1.0") << 1 << false;
    QTest::newRow("s_2.0 without device") << 2 << false;
    QTest::newRow("s_2.0 with device") << 2 << true;
}

// Everything the page sets up in the model, in order, before any measurement; no grade check
// is asked for, the model grades by itself.
void tst_AcmAccuracyPage::moduleSetUp()
{
    QFETCH(int, version);
    QFETCH(bool, dut);
    PageBench bench;
    RecordingModel model;
    bench.model = &model;
    // The model has to be in place before the page is opened, as opening is what pushes the set-up
    // into it.
    bench.open(item(version, 3, dut, kGrades));
    QCOMPARE(bench.errors(), QStringList());
    // Opening talks to the model alone; nothing goes to the analyzer until initialization() runs.
    QCOMPARE(bench.commands(), QStringList());

    // Two ports, three calibrations, 11 + 10 = 21 points from 1 to 300 MHz. Version 1 has to pass
    // the device flag too, as false.
    QCOMPARE(model.named("init"), QStringList{QStringLiteral("[2,3,21,1,300,%1]").arg(dut ? "true" : "false")});
    QStringList keys;
    for (const QString& call : model.named("setUncertaintiesData"))
        keys << QJsonDocument::fromJson(call.toUtf8()).array().at(0).toString();
    // The order matters below: entry 0 is the directivity table in dB and entry 4 its linear
    // counterpart.
    QCOMPARE(keys, (QStringList{"directivity", "source", "reflection", "transmission", "directivity_lin", "source_lin"}));
    // The linear tables are the dB tables converted.
    const QJsonArray db = QJsonDocument::fromJson(model.named("setUncertaintiesData").at(0).toUtf8()).array().at(1).toArray();
    const QJsonArray lin = QJsonDocument::fromJson(model.named("setUncertaintiesData").at(4).toUtf8()).array().at(1).toArray();
    QCOMPARE(lin.size(), db.size());
    // Amplitude conversion, 10 to the power dB/20, so -20 dB is 0.1.
    QVERIFY(qAbs(lin.at(2).toDouble() - std::pow(10.0, db.at(2).toDouble() / 20)) < 1e-12);

    QStringList observers;
    for (const QString& call : model.named("regObserver"))
        observers << QJsonDocument::fromJson(call.toUtf8()).array().at(1).toString();
    QStringList expected{"stability_directivity", "stability_reflection", "stability_transmission",
                         "uncertainty_directivity", "uncertainty_directivity_lin", "uncertainty_source",
                         "uncertainty_source_lin", "uncertainty_reflection", "uncertainty_transmission"};
    // The device plots are registered between the uncertainty plots and the information plots,
    // hence the place of this insertion.
    if (dut)
        expected << "dut_reflection" << "dut_transmission";
    // The name table_result is expected twice, as two separate registrations.
    expected << "info_reflection" << "info_transmission" << "info_load" << "table_result" << "table_result";
    QCOMPARE(observers, expected);
    QCOMPARE(model.named("regObserverGradeTable"), QStringList{"[\"grade_table\"]"});
    // Only the enabled grades, with their tables as rows.
    const QJsonArray grades = QJsonDocument::fromJson(model.named("setGrades").value(0).toUtf8()).array().at(0).toArray();
    // Grade "Off" is dropped, so indexes count enabled grades: 0 is A and 1 is B, here and in
    // selectGrade().
    QCOMPARE(grades.size(), 2);
    QCOMPARE(grades.at(1).toObject().value("directivity").toArray().at(0).toArray().at(2).toDouble(), -20.0);
    QCOMPARE(model.named("setMainGradeIndexFromLimits"), QStringList{"[0]"});
    QVERIFY(model.named("checkGrades").isEmpty());

    // Limits of the first grade until one is chosen: narrowed by the decrease values, linear for
    // the _lin plots.
    auto limit = [&](const QString& name) {
        // Returns the first limit recorded under the name, so the calls have to be cleared before
        // the limits of another grade can be seen.
        for (const QString& call : model.named("setLimit")) {
            const QJsonArray args = QJsonDocument::fromJson(call.toUtf8()).array();
            if (args.at(0).toString() == name)
                return args.at(1).toArray().toVariantList();
        }
        // No limit was set for this plot; the device plots rely on this when the device is
        // switched off.
        return QVariantList();
    };
    // Grade A allows -80 dB and the stability decrease is 6, which gives -86.
    QCOMPARE(limit("stability_directivity"), (QVariantList{0.1, 3000, -86}));
    // The effective decrease of 3 applies here: -80 - 3 = -83.
    QCOMPARE(limit("uncertainty_directivity"), (QVariantList{0.1, 3000, -83}));
    // The decrease is taken in dB before converting: 10 to the power -83/20 is about 0.00007,
    // hence the very small tolerance.
    QVERIFY(qAbs(limit("uncertainty_source_lin").value(2).toDouble() - std::pow(10.0, -83.0 / 20)) < 1e-15);
    QCOMPARE(limit("dut_transmission").isEmpty(), !dut);

    // Choosing a grade sets its limits.
    model.calls.clear();
    // Index 1 is grade B, the second of the enabled ones.
    bench.js("AcmAccuracy.selectGrade(1, true)");
    // -20 - 3 = -23 for directivity.
    QCOMPARE(limit("uncertainty_directivity"), (QVariantList{0.1, 3000, -23}));
    QVERIFY(qAbs(limit("uncertainty_directivity_lin").value(2).toDouble() - std::pow(10.0, -23.0 / 20)) < 1e-12);
    // The tracking band shrinks from both sides by the high-level decrease: 1 - 0.01 = 0.99.
    QCOMPARE(limit("uncertainty_reflection"), (QVariantList{0.1, 3000, -0.99, 0.99}));
    QCOMPARE(bench.js("REPORT.GetData('initialization/result/grade')").toString(), QStringLiteral("1"));
    QVERIFY(model.named("checkGrades").isEmpty());
}

void tst_AcmAccuracyPage::automaticCalibration()
{
    PageBench bench;
    // No model is given, so the bench's own one calculates, which the curves at the end need.
    bench.open(item(1, 3, false, kGrades));
    start(bench);
    QVERIFY(runStep(bench));
    QCOMPARE(bench.errors(), QStringList());
    // Messages are recorded as title, text and button number joined by bars. There is just the
    // waiting notice, and the next check makes sure it has been closed.
    QCOMPARE(bench.engine.messages,
             QStringList{"Information|Full 2-port Automatic Calibration is executing. Please, wait.|0"});
    QVERIFY(!bench.engine.shown);
    // The correction is switched off before the module calibrates, and its state and type are
    // asked afterwards, before any term is read. This check is what moduleFaultsStoreNothing()
    // makes fail.
    QStringList expected{"SENSe1:SWEep:TYPE SEGMent", kSegments, "SENSe1:CORRection:STATe 0",
                         "SENSe1:CORRection:COLLect:ECAL:SOLT2 1,2", "SENSe1:CORRection:STATe?",
                         "SENSe1:CORRection:TYPE1?"};
    // The frequencies are read last and give the stored record its own grid.
    expected << termQueries() << "SENSe1:FREQuency:DATA?";
    QCOMPARE(bench.commands(), expected);

    // Kept with its number, in the model's term names, frequencies in MHz.
    const QJsonObject record = QJsonDocument::fromJson(saved(bench, "calibration_1_1").toUtf8()).object();
    // QJsonObject returns its keys sorted, so this list is alphabetical and not the order of
    // reading.
    QCOMPARE(record.keys(), (QStringList{"edf", "edr", "elf", "elr", "erf", "err", "esf", "esr", "etf", "etr", "frequency"}));
    // Two numbers for each of the 21 points.
    QCOMPARE(record.value("edf").toArray().size(), 42);
    QCOMPARE(record.value("frequency").toArray().at(0).toDouble(), 1.0);
    // Success moves the wizard on by itself, so the next runStep() is the second calibration.
    QCOMPARE(bench.js("AcmAccuracy.wizard.current").toInt(), 1);

    // Each module calibration differs a little from the last: the stability plot gets curves.
    QVERIFY(runStep(bench));
    QVERIFY(!saved(bench, "calibration_1_2").isEmpty());
    // The plot data may arrive after the step has returned, so the check is repeated until it
    // holds: one row for each of the 21 points.
    QTRY_COMPARE(bench.js("MODEL.GetNewData('stability_directivity').data['0'].length").toInt(), 21);
    QVERIFY(bench.js("MODEL.GetNewData('stability_directivity').data['0'][3] < -20").toBool());
}

void tst_AcmAccuracyPage::moduleFaultsStoreNothing_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::newRow("module error") << QByteArray("SIM:ECAL:FAULt ON");
    // The module reports ports 2,1 where the page asked for 1,2; the calibration exists but is not
    // the one wanted.
    QTest::newRow("calibration on other ports") << QByteArray("SIM:ECAL:PORTs 2,1");
}

void tst_AcmAccuracyPage::moduleFaultsStoreNothing()
{
    QFETCH(QByteArray, control);
    PageBench bench;
    bench.open(item(1, 3, false, kGrades));
    // The fault is set before the step, so the very first calibration meets it.
    bench.control(control);
    start(bench);
    QVERIFY(!runStep(bench));
    // Message 0 is the waiting notice and 1 the error. value() gives an empty string if the error
    // never came, so the test fails instead of crashing.
    QCOMPARE(bench.engine.messages.value(1),
             QStringLiteral("ATTENTION!|Automatic Calibration Module Error. Please, check Module connection,<br>"
                            "frequency range and orientation, and try again.|1024"));
    // The correction is switched off and no term is read.
    QCOMPARE(bench.commands().last(), QStringLiteral("SENSe1:CORRection:STATe 0"));
    QVERIFY(from(bench.commands(), "SENSe1:CORRection:COEFficient").isEmpty());
    QVERIFY(saved(bench, "calibration_1_1").isEmpty());
    // The wizard stays on the failed step, so the operator can repeat it.
    QCOMPARE(bench.js("AcmAccuracy.wizard.current").toInt(), 0);
}

// The manual reference calibration, stored as number 0, brings the grade table; the first
// grade is chosen when none was. The strict grade fails, the loose one passes, and a grade
// whose bands hold no point of the grid is shown as not judged.
void tst_AcmAccuracyPage::manualCalibrationAndGrades()
{
    PageBench bench;
    QList<Grade> grades = kGrades;
    // The grid ends at 300 MHz, so a band from 5000 to 6000 MHz holds none of its points.
    grades << Grade{"Outside", true, -20, -15, 1, "5000, 6000"};
    bench.open(item(1, 2, false, grades));
    bench.js("initialization()");
    QVERIFY(runStep(bench));
    QVERIFY(runStep(bench));
    // Module calibrations alone do not show the grades; they wait for the manual reference.
    QCOMPARE(bench.js("document.getElementById('grade_block').style.display").toString(), QStringLiteral("none"));

    // Drops the commands of the two module calibrations, so that from() below finds those of the
    // manual one.
    bench.clearCommands();
    QVERIFY(manualCalibration(bench));
    // The button number is cut off; title and text are compared.
    QCOMPARE(bench.engine.messages.last().section('|', 0, 1),
             QStringLiteral("Information|Please carry out Full 2-Port Calibration."));
    // Old terms are cleared and the system correction is off before the method is chosen, so the
    // reference is not measured on top of another correction.
    QCOMPARE(from(bench.commands(), "SENSe1:CORRection:CLEar").mid(0, 3),
             (QStringList{"SENSe1:CORRection:CLEar", "SYSTem:CORRection:STATe 0",
                          "SENSe1:CORRection:COLLect:METHod:SOLT2 1,2"}));
    QCOMPARE(from(bench.commands(), "SENSe1:CORRection:COEFficient").mid(0, 10), termQueries());
    QVERIFY(!saved(bench, "manual_calibration_1").isEmpty());
    QCOMPARE(saved(bench, "grade"), QStringLiteral("0"));

    QTRY_COMPARE(bench.js("document.getElementById('grade_block').style.display").toString(), QString());
    // Column 0 holds the grade's name and column 5 its result. The disabled grade gets no row.
    const QStringList results = bench.js("Array.prototype.map.call(document.querySelectorAll('#grade_table tbody tr'),"
                                         " function (tr) { return tr.children[0].textContent + '|' +"
                                         " tr.children[5].textContent; })")
                                    .toStringList();
    QCOMPARE(results, (QStringList{"A|fail", "B|pass", "Outside|not yet judged"}));
    // The verdict is that of the chosen grade and not of the best one: grade 0 fails although B
    // passes.
    QCOMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QStringLiteral("fail"));

    // The operator chooses the loose grade: its limits apply and the verdict follows.
    bench.js("document.querySelectorAll('#grade_table .grade_button')[1].onclick()");
    QTRY_COMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QStringLiteral("pass"));
    QCOMPARE(bench.js("REPORT.GetData('initialization/verdict')").toString(), QStringLiteral("pass"));
    QCOMPARE(saved(bench, "grade"), QStringLiteral("1"));
    // A grade not judged never gives a verdict.
    bench.js("document.querySelectorAll('#grade_table .grade_button')[2].onclick()");
    // The earlier "pass" has to disappear when the choice moves to a grade without a result.
    QTRY_COMPARE(bench.js("document.getElementById('verdict_result').textContent").toString(), QString());
}

void tst_AcmAccuracyPage::wizardSteps_data()
{
    QTest::addColumn<int>("countMeas");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("texts");
    // With a single calibration configured the page builds neither wizard nor button.
    QTest::newRow("one calibration: no wizard") << 1 << QStringList() << QStringList();
    QTest::newRow("four calibrations")
        << 4
        << QStringList{"Automatic Calibration I", "Automatic Calibration II", "Automatic Calibration III",
                       "Automatic Calibration IV", "Manual Calibration"}
        << QStringList{"Connect", "Disconnect", "Rotate", "Disconnect", "Disconnect the module"};
}

void tst_AcmAccuracyPage::wizardSteps()
{
    QFETCH(int, countMeas);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, texts);
    PageBench bench;
    bench.open(item(1, countMeas, false, kGrades));
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("AcmAccuracy.wizard === null").toBool(), titles.isEmpty());
    // The wizard has one button whose caption changes with the step, so the count is 1 for five
    // steps too.
    QCOMPARE(bench.js("document.querySelectorAll('#controls button').length").toInt(), titles.isEmpty() ? 0 : 1);
    QStringList shownTitles, shownTexts;
    // Without a wizard the list is empty and setStep() is never called on null.
    for (int i = 0; i < titles.size(); ++i) {
        bench.js(QStringLiteral("AcmAccuracy.wizard.setStep(%1)").arg(i));
        shownTitles << bench.js("AcmAccuracy.wizard.button.textContent").toString();
        shownTexts << bench.js("AcmAccuracy.wizard.text.textContent").toString();
    }
    QCOMPARE(shownTitles, titles);
    // Only the opening words are compared, so the rest of an instruction can be reworded. The
    // comparison of titles above ensures there is a shown text for each index.
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY2(shownTexts.at(i).startsWith(texts.at(i)), qPrintable(shownTexts.at(i)));
}

void tst_AcmAccuracyPage::rebuildPushesSavedStepsWithoutTraffic()
{
    PageBench bench;
    bench.open(item(1, 2, false, kGrades));
    bench.js("initialization()");
    QVERIFY(runStep(bench));
    QVERIFY(runStep(bench));
    QVERIFY(manualCalibration(bench));

    RecordingModel model;
    // Swapped in after the calibrations, so the recording holds only what the rebuilt page pushes
    // from the report.
    bench.model = &model;
    bench.clearCommands();
    bench.load(EDIT);
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.commands(), QStringList());
    // The module calibrations come first by number, then the manual one as number 0, each with 42
    // term values on 21 frequencies.
    QCOMPARE(model.named("setCalibration"), (QStringList{"[0,1,1,42,21]", "[0,1,2,42,21]", "[0,1,0,42,21]"}));
    QCOMPARE(bench.js("AcmAccuracy.selectedGrade").toInt(), 0);

    // A saved record that is no term list is left out.
    bench.js("REPORT.SetData('initialization/result/calibration_1_2', '{\"edf\": \"alert(1)\"}')");
    model.calls.clear();
    bench.load(EDIT);
    // Only the damaged number 2 is missing; the calibrations on either side are still restored.
    QCOMPARE(model.named("setCalibration"), (QStringList{"[0,1,1,42,21]", "[0,1,0,42,21]"}));
}

// The device's reference file (written by scikit-rf) and its measurement with the module's
// calibration, in linear magnitudes; the trace format is set back afterwards.
void tst_AcmAccuracyPage::deviceUnderTest()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("dut.s2p");
    QProcess python;
    // The file has 31 points where the analyzer's grid has 21, so the sizes below tell the two
    // apart. The script gets the path without ".s2p", since write_touchstone() adds the extension.
    python.start("/usr/bin/python3",
                 {"-c", "import numpy as np, skrf, sys\n"
                        "f = skrf.Frequency(1, 300, 31, 'mhz')\n"
                        "s = np.zeros((31, 2, 2), complex)\n"
                        "s[:, 0, 0] = s[:, 1, 1] = 0.05\n"
                        "s[:, 1, 0] = s[:, 0, 1] = 0.5 * np.exp(-1j * np.linspace(0, 3, 31))\n"
                        "skrf.Network(frequency=f, s=s).write_touchstone(sys.argv[1], form='ma')\n",
                  file.left(file.size() - 4)});
    // A missing interpreter or package ends in the skip; the file has to come from an outside
    // writer for the test to mean anything.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        SKIP_WITHOUT_OUTSIDE_TOOL("python3-scikit-rf is not available");
    QVERIFY(QFile::exists(file));

    FileAnswer answer;
    answer.path = file;
    // The runner is global and the answer is a local object, so it is taken out again as soon as
    // the step is over.
    DialogRunner::setCurrent(&answer);
    PageBench bench;
    RecordingModel model;
    bench.model = &model;
    bench.open(item(2, 2, true, kGrades));
    start(bench);
    // Two module calibrations are steps 0 and 1, the manual one is 2 and the device is 3. Jumping
    // there needs no calibration, as the recording model calculates nothing.
    bench.js("AcmAccuracy.wizard.setStep(3)");
    QVERIFY(runStep(bench));
    DialogRunner::setCurrent(nullptr);
    QCOMPARE(answer.asked, 1);
    QCOMPARE(bench.errors(), QStringList());

    // The current format is asked first, because it is what has to be restored at the end.
    QStringList expected{"CALCulate1:SELected:FORMat?", "CALCulate1:PARameter:COUNt 4"};
    // Two commands precede the loop, so the list size less one gives trace numbers 1 to 4.
    for (const char* s : {"S11", "S21", "S12", "S22"})
        expected << QStringLiteral("CALCulate1:PARameter%1:DEFine %2").arg(expected.size() - 1).arg(s);
    // The format command acts on the selected trace, so each change needs its own selection before
    // it.
    for (int i = 1; i <= 4; ++i)
        expected << QStringLiteral("CALCulate1:PARameter%1:SELect").arg(i) << "CALCulate1:SELected:FORMat MLINear";
    // One sweep is triggered over the bus and *OPC? waits for it to finish; data read earlier
    // could belong to the previous sweep.
    expected << "CALCulate1:PARameter1:SELect" << "INITiate:CONTinuous 1" << "TRIGger:SEQuence:SOURce BUS"
             << "TRIGger:SEQuence:SINGle" << "*OPC?" << "SENSe1:FREQuency:DATA?";
    for (int i = 1; i <= 4; ++i)
        expected << QStringLiteral("CALCulate1:PARameter%1:SELect").arg(i) << "CALCulate1:SELected:DATA:FDATa?";
    // MLOG is what the simulator answered to the format query at the start. Trace 1 is selected
    // again last.
    for (int i = 1; i <= 4; ++i)
        expected << QStringLiteral("CALCulate1:PARameter%1:SELect").arg(i) << "CALCulate1:SELected:FORMat MLOG";
    expected << "CALCulate1:PARameter1:SELect";
    QCOMPARE(bench.commands(), expected);

    // The reference on the file's grid (31 points), the measurement on the analyzer's.
    QCOMPARE(model.named("setReferenceDutLinParameters"), QStringList{"[0,1,31]"});
    QCOMPARE(model.named("setMeasurementedDutLinParameters"), QStringList{"[0,1,21]"});
    const QJsonObject reference = QJsonDocument::fromJson(saved(bench, "dut_reference_file_1").toUtf8()).object();
    QCOMPARE(reference.value("frequency").toArray().at(0).toDouble(), 1.0);
    // S21 was written with a turning phase and a constant magnitude of 0.5, so any point must give
    // 0.5.
    QVERIFY(qAbs(reference.value("S21amp").toArray().at(5).toDouble() - 0.5) < 1e-9);
    const QJsonObject measured = QJsonDocument::fromJson(saved(bench, "dut_measurement_1").toUtf8()).object();
    QCOMPARE(measured.value("S11amp").toArray().size(), 21);
}

void tst_AcmAccuracyPage::failedDeviceCalculation()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("dut.s2p");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Two points in Hz, 1 and 300 MHz, so the file spans the whole segment range. Written by hand,
    // it keeps this test free of outside tools.
    out.write("# Hz S MA R 50\n1e6 0.1 0 0.5 0 0.5 0 0.1 0\n3e8 0.1 0 0.5 0 0.5 0 0.1 0\n");
    // Closing writes the buffered text out; the page reads the file by its path later.
    out.close();
    FileAnswer answer;
    answer.path = file;
    DialogRunner::setCurrent(&answer);
    PageBench bench;
    RecordingModel model;
    // The analyzer and the file are in order here; only the model's calculation reports failure.
    model.dutResult = false;
    bench.model = &model;
    bench.open(item(2, 2, true, kGrades));
    bench.js("initialization()");
    bench.js("AcmAccuracy.wizard.setStep(3)");
    QVERIFY(!runStep(bench));
    DialogRunner::setCurrent(nullptr);
    QCOMPARE(bench.engine.messages.last(),
             QStringLiteral("ATTENTION!|Internal error occurred while trying to measure the DUT parameters. Please, "
                            "check connection, calibration and try again.|1024"));
    // The measurement was taken, but it must not reach the report when the calculation fails.
    QVERIFY(saved(bench, "dut_measurement_1").isEmpty());
}

void tst_AcmAccuracyPage::configurationErrorsSendNothing_data()
{
    // Each row replaces or adds one element of an otherwise good configuration, so the code shown
    // can come from that element alone.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("count that is no number")
        << "count_meas" << "three" << "Error load configuration! Code: -2Convert error. Tag 'count_meas'. Type: 'int'. Value: 'three'.";
    // The segments do have a power element, but directly under config the name is unknown.
    QTest::newRow("element the mask lacks") << "power" << "0" << "Error load configuration! Code: -2Error tag name: 'power' from 'config'";
    QTest::newRow("more ports than the analyzer") << "count_ports" << "4" << "Error load configuration! Code: -4";
    // The second segment runs to 300 MHz, above the lowered limit of 200.
    QTest::newRow("segment outside the module's range")
        << "max_freq" << "200" << "Error load configuration! Code: -8";
    // A semicolon starts a further command in the analyzer's language, so the value has to be
    // refused as no number before it can become part of a command.
    QTest::newRow("command text in a segment")
        << "calibration"
        << "<segment><Mhz>[1, 100]</Mhz><count_points>11</count_points><power>-5</power><ifbw>1000;*RST</ifbw></segment>"
        << "Error load configuration! Code: -2Convert error. Tag 'ifbw'. Type: 'float'. Value: '1000;*RST'.";
    // The directivity row has two numbers where the source match row has the expected three:
    // start, stop and limit.
    QTest::newRow("grade rows of another width")
        << "grades"
        << "<grade><name>A</name><enable>true</enable><directivity>[[0.1, 3000]]</directivity><source_match>[[0.1, 3000, -30]]"
           "</source_match><reflection>[[0.1, 3000, -1, 1]]</reflection><transmission>[[0.1, 3000, -1, 1]]</transmission></grade>"
        << "Error load configuration! Code: -7";
}

void tst_AcmAccuracyPage::configurationErrorsSendNothing()
{
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    PageBench bench;
    RecordingModel model;
    bench.model = &model;
    bench.open(item(1, 3, false, kGrades, {{element, value}}));
    // A bad configuration is reported on the page itself and must not show up as a script error.
    QCOMPARE(bench.errors(), QStringList());
    QCOMPARE(bench.js("document.getElementById('config_error').textContent").toString(), shown);
    // Starting the page after the error must have no effect either; the checks below cover both
    // the opening and the start.
    bench.js("initialization()");
    QCOMPARE(bench.commands(), QStringList());
    // No call at all, so the model is not left half set up by a configuration refused midway.
    QVERIFY(model.calls.isEmpty());
}

// Demo mode runs the steps on canned data without traffic, in Russian when asked.
void tst_AcmAccuracyPage::demoAndRussian()
{
    PageBench bench;
    // Demo mode and language are set before the page is opened, as it is built with them.
    bench.settings->setDemo(true);
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.open(item(2, 2, false, kGrades));
    // The resource language is global; it goes back to 0 once the page is loaded, so other tests
    // are not affected.
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
    QCOMPARE(bench.errors(), QStringList());
    bench.js("initialization()");
    // Two module calibrations and the manual one in sequence. The manual step needs no simulated
    // operator here, unlike in manualCalibration().
    QVERIFY(runStep(bench));
    QVERIFY(runStep(bench));
    QVERIFY(runStep(bench));
    QCOMPARE(bench.commands(), QStringList());
    QVERIFY(!saved(bench, "manual_calibration_1").isEmpty());
    // Demo data fill the grade table too: one row each for A and B, none for the disabled grade.
    QTRY_VERIFY(bench.js("document.querySelectorAll('#grade_table tbody tr').length").toInt() == 2);
    QCOMPARE(bench.js("document.getElementById('header_title').textContent").toString(),
             QStringLiteral("Погрешность измерений с автоматическим калибратором"));
    QCOMPARE(bench.engine.messages.value(0).section('|', 1, 1),
             QStringLiteral("Выполняется полная двухпортовая автоматическая калибровка. Пожалуйста, подождите."));
}

// Both versions' masks, as an outside parser reads them.
void tst_AcmAccuracyPage::configurationMasksAreWellFormed()
{
    for (const char* version : {"s_1.0", "s_2.0"}) {
        QProcess xmllint;
        // With --noout the parser prints no document and its exit code tells whether the mask is
        // well-formed; it is not compared with any schema.
        xmllint.start("xmllint", {"--noout", QStringLiteral(TESSARA_SOURCE_DIR "/app/resources/templates/"
                                                             "Measurement Accuracy Acm/%1/config_mask.xml")
                                                 .arg(version)});
        // A program that cannot be started is a missing tool and skips the test, while a started
        // one that reports an error fails it below.
        if (!xmllint.waitForStarted(10000))
            SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not available");
        QVERIFY(xmllint.waitForFinished(10000));
        QCOMPARE(xmllint.exitCode(), 0);
    }
}

// Supplies main() with an application object and runs the slots above. The moc include after it is
// needed because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(tst_AcmAccuracyPage)
#include "tst_AcmAccuracyPage.moc"
