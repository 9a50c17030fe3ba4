/*
 * Drives a TessaraCore through searching, connecting, naming and opening reports and making
 * instructions, and compares complete ordered records of what it did. Simulated analyzers and
 * device files are set up on the bench before start() hands out the core. From then on the core's
 * signals become text lines through watchSignals, while the bench's engine keeps its own list of
 * recorded calls. Tests clear that list after their preparations, so the expected lists hold only
 * the step under test. Modal windows would hold up a test, so helpers on timers read and close
 * them.
 */
#include "CoreTestBench.h"

#include "Brannock.h"
#include "ExitRecorder.h"
#include "Instruction.h"
#include "InstructionCallLog.h"
#include "LogCapture.h"
#include "VNAMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The day part of every expected report name, parentheses included. The comparisons hold only
// while the core dates its reports with this same day.
const QString date = QStringLiteral("(15_03_2026)");

// Every signal the start screen and the main window take from the core, as one line each.
QStringList* watchSignals(TessaraCore* core)
{
    // The list belongs to the core: the destroyed handler below deletes it, so the returned
    // pointer must not be used once the core is gone. QObject emits destroyed from its own
    // destructor, after the TessaraCore destructor has run, so a signal sent during that teardown
    // still finds the list.
    auto* events = new QStringList;
    QObject::connect(core, &QObject::destroyed, [events] { delete events; });
    QObject::connect(core, &TessaraCore::signalResetStartInterface, [events] { *events << "reset"; });
    // All rows go into one line. A test therefore sees a single "devices: ..." entry per signal,
    // however many rows it carries.
    QObject::connect(core, &TessaraCore::signalUpdateAvailableDevices,
                     [events](QStringList rows) { *events << "devices: " + rows.join(" | "); });
    QObject::connect(core, &TessaraCore::signalUpdateWGList, [events](VNADeviceInfoList list) {
        QStringList models;
        for (const VNADeviceInfo& w : list)
            models << w.model;
        *events << "waveguides: " + models.join(" | ");
    });
    QObject::connect(core, &TessaraCore::signalSelectDevice, [events](int row) { *events << QString("select %1").arg(row); });
    QObject::connect(core, &TessaraCore::signalNoDevices, [events] { *events << "no devices"; });
    QObject::connect(core, &TessaraCore::signalHideStartscreen, [events] { *events << "hide start screen"; });
    QObject::connect(core, &TessaraCore::signalUpdateCurrentDevice,
                     [events](VNADeviceInfo d) { *events << "current device " + d.model; });
    QObject::connect(core, &TessaraCore::signalDbEnabled,
                     [events](bool on) { *events << QString("database %1").arg(on ? "on" : "off"); });
    QObject::connect(core, &TessaraCore::signalUpdateTestsList, [events] { *events << "tests list"; });
    return events;
}

// Kind 0 marks a usable analyzer in these tests, while -1 stands for an empty record. The model
// doubles as the device name, and fields not set here keep their defaults, so a test adds
// addresses, display texts or attached devices itself.
VNADeviceInfo analyzerRecord(const QString& model, const QString& serial)
{
    VNADeviceInfo record;
    record.kind = 0;
    record.model = model;
    record.deviceName = model;
    record.serialNumber = serial;
    return record;
}

} // namespace

namespace {

// Closes every message window that opens while it exists and keeps "title|text" of each.
class MessageCloser
{
public:
    // A modal box runs its own event loop inside the call under test, and this timer keeps ticking
    // in that loop. That is the way in for closing the box while the test function itself is still
    // waiting for the call to return. The object has to be created before that call.
    MessageCloser()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Message boxes alone are handled. With another kind of modal window, or none, the
            // tick does nothing and the next one looks again.
            auto* box = qobject_cast<VNAMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The texts are read before the box is closed. A label without text is skipped, so it
            // adds no empty part between the bars.
            QStringList labels;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    labels.append(label->text());
            }
            shown.append(labels.join('|'));
            // Ends the box's event loop with result 0, which lets the waiting call in the core go
            // on.
            box->done(0);
        });
        timer.start();
    }

    // One entry per closed box, in the order of closing. An empty list means that no message box
    // was seen.
    QStringList shown;

private:
    // Declared after the list and therefore destroyed before it, so the connection that writes to
    // the list ends first.
    QTimer timer;
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row.
class tst_TessaraCoreDevices : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() for each test and each data row, so settings, files, scripted results and
    // recorded calls do not carry over from one to the next.
    std::unique_ptr<CoreTestBench> bench;

    // The analyzer `record` chosen on the start screen, without a search or any traffic.
    void chooseAnalyzer(const VNADeviceInfo& record)
    {
        // Needs bench->start() to have been called before, because the core is taken from the
        // bench here.
        Brannock* brannock = bench->core()->getBrannock();
        // The list has this single entry, which is why row 0 is connected below.
        brannock->setConnectedDevices({record});
        // The forced status has to be in place before the connection is made, since no simulated
        // analyzer answers for this record.
        brannock->setForcedConnectStatus(Brannock::StatusReady);
        bench->core()->connectToDevice(0);
        // Set back at once, so the forced ready status covers this one connection alone.
        brannock->setForcedConnectStatus(-1);
        // Connecting leaves calls in the engine's record. Dropping them lets the caller's expected
        // list start with its own action.
        bench->engine()->clearRecordedCalls();
    }

private slots:
    // Qt Test skips the test function when a check in here fails, so no test runs on an invalid
    // bench.
    void init()
    {
        bench = std::make_unique<CoreTestBench>();
        QVERIFY(bench->isValid());
    }

    // Also runs after a failed test: a failing QCOMPARE merely returns from the test function.
    void cleanup()
    {
        bench.reset();
    }

    // Rows only for analyzers that can be shown; a composite without its attached device is
    // reported and left out.
    void listOfDevicesByKind()
    {
        TessaraCore* core = bench->start();
        VNADeviceInfo alone = analyzerRecord("AB/12", "1234");
        alone.displayedModel = "AB 12";
        alone.listText = "S/N 1234";
        alone.address = AddressTCPIP::fromString("10.0.0.5:5025");
        VNADeviceInfo module = analyzerRecord("CM3", "77");
        module.displayedModel = "CM 3";
        VNADeviceInfo withModule = analyzerRecord("AB14", "5678");
        // Kind 1 joins its own name and the displayed model of the attached device, here "AB14 &
        // CM 3", followed by its own address.
        withModule.kind = 1;
        // The record holds just a pointer, and its copies share it. The module has to outlive
        // every use of the list.
        withModule.connectedDevice = &module;
        withModule.address = AddressTCPIP::fromString("10.0.0.6:5025");
        // Copied from the complete record, so the missing attached device and the address are the
        // only differences. The extender below is a copy in turn, with kind 2, which leads to a
        // critical message of its own.
        VNADeviceInfo moduleMissing = withModule;
        moduleMissing.connectedDevice = nullptr;
        moduleMissing.address = AddressTCPIP::fromString("10.0.0.7:5025");
        VNADeviceInfo extenderMissing = moduleMissing;
        extenderMissing.kind = 2;
        // The last record is a default one. It yields neither a row nor a message, so five records
        // end in two rows and two messages.
        core->getBrannock()->setConnectedDevices({alone, withModule, moduleMissing, extenderMissing, VNADeviceInfo()});

        LogCapture log;
        QCOMPARE(core->listOfDevices(5),
                 QStringList({"AB 12 S/N 1234 (10.0.0.5:5025)", "AB14 & CM 3 (10.0.0.6:5025)"}));
        QCOMPARE(log.messages(QtCriticalMsg),
                 QStringList({"TessaraCore::findDevices: pointer to connected device in acm are null",
                              "TessaraCore::findDevices: pointer to connected device in extender are null"}));
        // The argument limits how much of the list is read: with 0 the result is empty although
        // the five records are still set.
        QCOMPARE(core->listOfDevices(0), QStringList());
    }

    // A search that finds nothing forgets the chosen analyzer; the record itself stays.
    void searchWithoutAnalyzer()
    {
        // A first search and connection succeed, so there is a chosen analyzer with a software
        // list to forget.
        SimServer* analyzer = bench->addAnalyzer("ZN1103", "21000001");
        bench->writeDevice("ZN1103");
        TessaraCore* core = bench->start();
        core->findDevices();
        core->connectToDevice(0);
        QCOMPARE(core->getSupportedSoftwareList(), QStringList{"23.1.0"});

        // The analyzer now refuses connections, which makes the second search come up empty.
        // Signals are watched from here on, so the first search leaves no lines.
        analyzer->setRefusing(true);
        QStringList* events = watchSignals(core);
        bench->engine()->clearRecordedCalls();
        core->findDevices();
        QCOMPARE(*events, QStringList({"reset", "no devices"}));
        QVERIFY(bench->engine()->recordedCalls().contains("resetCurrentDevice"));
        QVERIFY(bench->engine()->GetDeviceInfo().deviceName.isEmpty());
        // The core's record still has its serial number, while the engine's device name and the
        // software list are empty. Code that asks whether an analyzer is chosen cannot go by the
        // serial number.
        QCOMPARE(core->getCurrentDevice().serialNumber, QString("21000001"));
        QCOMPARE(core->getSupportedSoftwareList(), QStringList());

        bench->engine()->clearRecordedCalls();
        // With the analyzer forgotten, a restart reaches neither the engine nor the watched
        // signals. The event list is not cleared in between, so the same two lines are expected
        // again.
        core->restartCurrentDeviceConfiguration();
        QCOMPARE(bench->engine()->recordedCalls(), QStringList());
        QCOMPARE(*events, QStringList({"reset", "no devices"}));
    }

    // The plain successful path, which the failure and reconnection tests vary.
    void findAndConnectSimulatedAnalyzer()
    {
        const SimServer* analyzer = bench->addAnalyzer("ZN1103", "21000001");
        bench->writeDevice("ZN1103");
        TessaraCore* core = bench->start();
        QStringList* events = watchSignals(core);

        core->findDevices();
        QCOMPARE(*events, QStringList({"reset",
                                       QString("devices: ZN1103 S/N 21000001 (127.0.0.1:%1)").arg(analyzer->port()),
                                       "select 0"}));
        // A search just fills the list and selects a row. The engine is first called when a row is
        // connected.
        QVERIFY(bench->engine()->recordedCalls().isEmpty());

        // The returned record, the core's current record and the engine's record must agree after
        // connecting. Each of them is read below.
        const VNADeviceInfo connected = core->connectToDevice(0);
        QCOMPARE(connected.status, int(Brannock::StatusReady));
        QCOMPARE(connected.serialNumber, QString("21000001"));
        QCOMPARE(core->getCurrentDevice().status, int(Brannock::StatusReady));
        QCOMPARE(core->getCurrentDevicePointer()->serialNumber, QString("21000001"));
        // The configuration is loaded before the engine hears whether the device is ready, and the
        // device information follows last.
        QCOMPARE(bench->engine()->recordedCalls(),
                 QStringList({"LoadConfig(ZN1103, 0)", "slotSetDeviceReady(true)", "updateDeviceInfo(ZN1103)"}));
        QCOMPARE(bench->engine()->GetDeviceInfo().serialNumber, QString("21000001"));
        QCOMPARE(bench->engine()->getModeEngine(), 0);
    }

    // The start screen judges the status; the core only carries it.
    void connectionFailureIsCarriedInTheRecord()
    {
        // The analyzer answers the search and refuses afterwards, so row 0 exists and it is the
        // connection that fails.
        SimServer* analyzer = bench->addAnalyzer("ZN1103", "21000001");
        bench->writeDevice("ZN1103");
        TessaraCore* core = bench->start();
        core->findDevices();
        analyzer->setRefusing(true);

        const VNADeviceInfo connected = core->connectToDevice(0);
        QCOMPARE(connected.status, int(Brannock::StatusNetworkError));
        QCOMPARE(core->getCurrentDevice().status, int(Brannock::StatusNetworkError));
        // The same three calls as on success, with false for readiness: the configuration is
        // loaded even without a connection.
        QCOMPARE(bench->engine()->recordedCalls(),
                 QStringList({"LoadConfig(ZN1103, 0)", "slotSetDeviceReady(false)", "updateDeviceInfo(ZN1103)"}));
        // Mode 1 after the failed connection, compared with 0 after a successful one.
        QCOMPARE(bench->engine()->getModeEngine(), 1);
    }

    // The expected calls differ in LoadConfig alone: a reconnection keeps the loaded configuration
    // unless debug is on.
    void reconnect_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("release") << false << QStringList({"slotSetDeviceReady(true)", "updateDeviceInfo(ZN1103)"});
        QTest::newRow("debug reloads the configuration")
            << true << QStringList({"LoadConfig(ZN1103, 0)", "slotSetDeviceReady(true)", "updateDeviceInfo(ZN1103)"});
    }

    void reconnect()
    {
        QFETCH(bool, debug);
        QFETCH(QStringList, calls);
        bench->addAnalyzer("ZN1103", "21000001");
        bench->writeDevice("ZN1103");
        TessaraCore* core = bench->start();
        core->setDebug(debug);
        core->findDevices();
        core->connectToDevice(0);
        // The first connection loads the configuration in both rows. Without this clearing, that
        // call would hide the difference being tested.
        bench->engine()->clearRecordedCalls();

        QCOMPARE(core->reconnectToCurrentDevice().status, int(Brannock::StatusReady));
        QCOMPARE(bench->engine()->recordedCalls(), calls);
    }

    // A name is free as long as no file has it, so the numbering depends on what is already in the
    // folder.
    void reportNamesOfOneDay()
    {
        TessaraCore* core = bench->start();
        const VNADeviceInfo record = analyzerRecord("AB/12", "1234");
        const QString folder = bench->reportsFolder();
        QVERIFY(!QDir(folder).exists());

        // Asking for a name neither reserves it nor needs the folder: the first round of the loop
        // below gets this same name again.
        QCOMPARE(core->getUniqueReportFileInfo(record).filePath(), folder + "AB-12_1234_" + date + ".orf");
        QVERIFY(QDir().mkpath(folder));
        for (const QString& expected : {"AB-12_1234_" + date + ".orf", "AB-12_1234_" + date + "_1.orf",
                                        "AB-12_1234_" + date + "_2.orf"}) {
            // Each round creates the file it was given, which pushes the next call one step on: no
            // suffix, then _1, then _2.
            const QFileInfo info = core->getUniqueReportFileInfo(record);
            QCOMPARE(info.filePath(), folder + expected);
            QVERIFY(CoreTestBench::writeFile(info.filePath(), "<report/>"));
        }
        // The slash becomes a dash in the file name only. The record keeps "AB/12".
        QCOMPARE(record.model, QString("AB/12"));
    }

    // Model and serial number come from the analyzer over the network.
    void reportNamePartsStayInTheFolder_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << "AB/12" << "12/34" << "AB-12_12-34_";
        // Dots at the start of a part and each slash become dashes, while later dots stay. In
        // "../../x" the first two dots and the slash give "---", the next dots are kept, and the
        // second slash gives "-", hence "---..-x".
        QTest::newRow("parent folders") << "AB/12" << "../../x" << "AB-12_---..-x_";
        QTest::newRow("backslash") << "AB/12" << "a\\b" << "AB-12_a-b_";
        QTest::newRow("dot dot") << "AB/12" << ".." << "AB-12_--_";
        QTest::newRow("wildcards") << "AB/12" << "*?" << "AB-12_--_";
        // One dash per replaced character: five characters give five dashes, so the length of a
        // part does not change.
        QTest::newRow("reserved") << "AB/12" << ":<>|\"" << "AB-12_-----_";
        QTest::newRow("control characters") << "AB/12" << "12\n34\t" << "AB-12_12-34-_";
        // The rule for leading dots holds for the model as well, which comes first in the file
        // name.
        QTest::newRow("hidden model") << ".AB" << "1" << "-AB_1_";
        QTest::newRow("dots inside kept") << "AB.12" << "1.2.3" << "AB.12_1.2.3_";
    }

    void reportNamePartsStayInTheFolder()
    {
        QFETCH(QString, model);
        QFETCH(QString, serial);
        QFETCH(QString, name);
        TessaraCore* core = bench->start();
        QVERIFY(QDir().mkpath(bench->reportsFolder()));

        const QFileInfo info = core->getUniqueReportFileInfo(analyzerRecord(model, serial));
        QCOMPARE(info.fileName(), name + date + ".orf");
        // The right file name alone would not show where the file goes. A separator left in a part
        // would change this path.
        QCOMPARE(info.absolutePath(), QDir(bench->reportsFolder()).absolutePath());
    }

    // The name is made of its parts: text of the folder that happens to equal the waveguide's
    // model or serial number stays as it is.
    void waveguideReportName_data()
    {
        // The second folder contains both "WG15" and "00000000". Building the name by replacing
        // text in the whole path would alter the folder too.
        QTest::addColumn<QString>("folder");
        QTest::newRow("default folder") << QString();
        QTest::newRow("folder holding the model and serial number") << "/WG15_00000000/reports/";
    }

    void waveguideReportName()
    {
        QFETCH(QString, folder);
        TessaraCore* core = bench->start();
        if (!folder.isEmpty())
            bench->settings()->setDefaultReportPath(bench->home() + folder);
        // Read after the setting is changed, because the expected paths have to start with the
        // folder then in force.
        const QString reports = bench->reportsFolder();
        VNADeviceInfo analyzer = analyzerRecord("AB/12", "1234");
        VNADeviceInfo waveguide = analyzerRecord("WG15", "00000000");
        // The name begins with the attached analyzer's model and serial number, so the waveguide
        // has to point to it. The waveguide adds its model; its own serial number does not appear.
        waveguide.connectedDevice = &analyzer;

        const QString first = core->getUniqueReportNameForWaveguide(waveguide);
        QCOMPARE(first, reports + "AB-12_1234_WG15_" + date + ".orf");
        QVERIFY(QDir().mkpath(reports));
        QVERIFY(CoreTestBench::writeFile(first, "<report/>"));
        QCOMPARE(core->getUniqueReportNameForWaveguide(waveguide), reports + "AB-12_1234_WG15_" + date + "_1.orf");
        // The core reaches this record through the pointer, so replacing the slash in place would
        // show up here.
        QCOMPARE(analyzer.model, QString("AB/12"));
    }

    // The reports folder may not exist yet: setting the report path makes it, and the report
    // is saved there.
    void newReportIsSavedInTheReportsFolder()
    {
        TessaraCore* core = bench->start();
        const QString path = core->getUniqueReportFileInfo(analyzerRecord("AB/12", "1234")).filePath();
        QVERIFY(!QDir(bench->reportsFolder()).exists());

        // Setting the path is what creates the folder; the name was handed out before without
        // making it.
        bench->engine()->setFullReportPath(path);
        QVERIFY(QDir(bench->reportsFolder()).exists());
        QDomDocument document;
        document.setContent(QStringLiteral("<report><main/></report>"));
        bench->engine()->getConfigReport()->setDocument(document);
        bench->engine()->getConfigReport()->save();
        // Checks repeatedly while events are processed, so the file need not be complete when
        // save() returns. Each try makes a new QFileInfo, since an existing one may keep an old
        // size.
        QTRY_VERIFY(QFileInfo(path).size() > 0);
    }

    void openScheme_data()
    {
        // With "periodic" the stored flag decides. The last row has the flag off and still expects
        // "database on", so there the configuration name overrides it.
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("storedDatabase");
        QTest::addColumn<QString>("database");
        QTest::newRow("stored off") << "periodic" << false << "database off";
        QTest::newRow("stored on") << "periodic" << true << "database on";
        QTest::newRow("factory configuration in capitals") << "FACTORY_HALVERN_X" << false << "database on";
    }

    void openScheme()
    {
        QFETCH(QString, config);
        QFETCH(bool, storedDatabase);
        QFETCH(QString, database);
        TessaraCore* core = bench->start();
        core->setConfigName(config);
        core->setIsDatabaseEnabled(storedDatabase);
        // Without this scripted success openScheme() stops after the LoadTemplate call and sends
        // none of the watched signals, as the next test shows.
        bench->engine()->setScriptedResult("LoadTemplate", true);
        QStringList* events = watchSignals(core);

        core->openScheme();
        // The order counts: the start screen goes first, then the database state is announced,
        // then the tests list.
        QCOMPARE(*events, QStringList({"hide start screen", database, "tests list"}));
        QCOMPARE(bench->engine()->recordedCalls(), QStringList{"LoadTemplate"});
        QVERIFY(QFileInfo::exists(bench->cssFolder() + "/style_T.css"));
    }

    // The page sheets are made before the pages load, whether or not that succeeds.
    void failedPageLoadKeepsTheStartScreen()
    {
        // LoadTemplate has no scripted result here, which counts as a failed load.
        TessaraCore* core = bench->start();
        QStringList* events = watchSignals(core);

        core->openScheme();
        QCOMPARE(*events, QStringList());
        QCOMPARE(bench->engine()->recordedCalls(), QStringList{"LoadTemplate"});
        QVERIFY(QFileInfo::exists(bench->cssFolder() + "/style_T.css"));
    }

    // Two halves on one core: the refusal without an analyzer, then the same call with one chosen.
    void newReportNeedsAnAnalyzer()
    {
        TessaraCore* core = bench->start();
        bench->engine()->setScriptedResult("LoadTemplate", true);
        QStringList* events = watchSignals(core);
        {
            // The block ends the capture before the second half begins.
            LogCapture log;
            core->newReport();
            QCOMPARE(log.messages(QtCriticalMsg),
                     QStringList{"TessaraCore::newReport(): Trying to start with null device object"});
        }
        QCOMPARE(bench->engine()->recordedCalls(), QStringList());
        QCOMPARE(*events, QStringList());

        // The signals are already being watched, and the list below still has just the report's
        // three lines: choosing an analyzer adds none of its own.
        chooseAnalyzer(analyzerRecord("ZN1103", "21000001"));
        core->newReport();
        QCOMPARE(bench->engine()->recordedCalls(), QStringList{"LoadTemplate"});
        QCOMPARE(*events, QStringList({"hide start screen", "database off", "tests list"}));
    }

    // Each row breaks one condition and leaves the others intact, with -1 for an empty record. A
    // check missing in the core would therefore fail exactly one row.
    void waveguideReportRefused_data()
    {
        QTest::addColumn<int>("currentKind");
        QTest::addColumn<bool>("attached");
        QTest::addColumn<int>("analyzerKind");
        QTest::addColumn<int>("waveguideKind");
        QTest::newRow("no analyzer chosen") << -1 << true << 0 << 0;
        QTest::newRow("waveguide attached to nothing") << 0 << false << 0 << 0;
        QTest::newRow("attached analyzer empty") << 0 << true << -1 << 0;
        QTest::newRow("waveguide record empty") << 0 << true << 0 << -1;
    }

    void waveguideReportRefused()
    {
        QFETCH(int, currentKind);
        QFETCH(bool, attached);
        QFETCH(int, analyzerKind);
        QFETCH(int, waveguideKind);
        TessaraCore* core = bench->start();
        bench->engine()->setScriptedResult("LoadTemplate", true);
        // Writes straight into the core's current record, so the kind can be set without
        // connecting anything.
        core->getCurrentDevicePointer()->kind = currentKind;
        VNADeviceInfo analyzer = analyzerRecord("ZN1103", "21000001");
        analyzer.kind = analyzerKind;
        VNADeviceInfo waveguide = analyzerRecord("WG15", "00000000");
        waveguide.kind = waveguideKind;
        waveguide.connectedDevice = attached ? &analyzer : nullptr;
        QStringList* events = watchSignals(core);

        LogCapture log;
        core->newReportWithWaveguide(waveguide);
        // All four causes lead to this one message, and nothing reaches the engine or the start
        // screen.
        QCOMPARE(log.messages(QtCriticalMsg),
                 QStringList{"TessaraCore::newReportWithWaveguide(): Trying to start with null device object"});
        QCOMPARE(bench->engine()->recordedCalls(), QStringList());
        QCOMPARE(*events, QStringList());
    }

    void waveguideReport()
    {
        bench->writeDevice("ZN1103");
        bench->writeDevice("WG15", "waveguide");
        TessaraCore* core = bench->start();
        // The engine merges the waveguide's, the analyzer's and the data folder's files.
        VNADeviceInfo analyzer = analyzerRecord("ZN1103", "21000001");
        // The analyzer is chosen without a search, so the place of its configuration has to be
        // filled in by hand. This must be done before chooseAnalyzer() hands the record to the
        // core.
        analyzer.configFolder = bench->devicesFolder() + "/01_ZN1103/";
        analyzer.configFileName = "periodic.orf";
        QVERIFY(QDir().mkpath(bench->home() + "/Corvex/data/resource"));
        QVERIFY(CoreTestBench::writeFile(bench->home() + "/Corvex/data/resource/waveguides_configuration.xml",
                                         "<waveguides><WaveguidesRanges><WG15><start>1</start><stop>2</stop></WG15>"
                                         "</WaveguidesRanges></waveguides>"));
        chooseAnalyzer(analyzer);
        bench->engine()->setScriptedResult("LoadTemplate", true);
        QStringList* events = watchSignals(core);
        QCOMPARE(core->getListWGDevices(), QStringList{"WG15"});

        VNADeviceInfo waveguide = core->getBrannock()->getWGDevicesInfoList().first();
        // Points to the core's own current record rather than to the local one, so the waveguide
        // refers to the analyzer chosen above.
        waveguide.connectedDevice = core->getCurrentDevicePointer();
        core->newReportWithWaveguide(waveguide);

        const QString report = bench->reportsFolder() + "ZN1103_21000001_WG15_" + date + ".orf";
        // The report path is set before the waveguide configuration is loaded, and the pages load
        // last.
        QCOMPARE(bench->engine()->recordedCalls(),
                 QStringList({"setFullReportPath(" + report + ")", "LoadConfigForWaveguideDevice(WG15, 0)",
                              "LoadTemplate"}));
        QCOMPARE(bench->engine()->getConfigReport()->getFullPath(), report);
        QCOMPARE(*events, QStringList({"hide start screen", "database off", "tests list"}));
    }

    // The filtered rows keep their analyzers: the row the start screen selects connects the
    // analyzer it shows, not the one at that position of the search.
    void newReportByName()
    {
        // TA200 is added second but is the sole row left after filtering, so it is row 0. Using
        // the row as a position in the whole search could connect another analyzer, which the
        // serial number check would reveal.
        bench->addAnalyzer("ZN1103", "21000001");
        const SimServer* second = bench->addAnalyzer("TA200", "21000002");
        bench->addAnalyzer("KX300", "21000003");
        bench->writeDevice("ZN1103");
        bench->writeDevice("TA200");
        bench->writeDevice("KX300");
        bench->writeDevice("WG15", "waveguide");
        TessaraCore* core = bench->start();
        // Plays the part of the start screen. The slot runs within the signal, so the analyzer is
        // connected before openNewReport() goes on to load the pages.
        connect(core, &TessaraCore::signalSelectDevice, core, [core](int row) { core->connectToDevice(row); });
        bench->engine()->setScriptedResult("LoadTemplate", true);
        QStringList* events = watchSignals(core);

        core->openNewReport("TA200");
        QCOMPARE(*events, QStringList({"reset", QString("devices: TA200 S/N 21000002 (127.0.0.1:%1)").arg(second->port()),
                                       "waveguides: WG15", "select 0", "hide start screen", "database off",
                                       "tests list"}));
        QCOMPARE(bench->engine()->recordedCalls(),
                 QStringList({"LoadConfig(TA200, 0)", "slotSetDeviceReady(true)", "updateDeviceInfo(TA200)",
                              "LoadTemplate"}));
        QCOMPARE(core->getCurrentDevice().serialNumber, QString("21000002"));

        events->clear();
        bench->engine()->clearRecordedCalls();
        // The refusal opens a modal box that nobody would answer here, so the closer has to exist
        // before the call.
        MessageCloser messages;
        core->openNewReport("XYZ");
        // An unknown name ends like an empty search although three analyzers are running, and the
        // analyzer chosen by the first call is reset as well.
        QCOMPARE(*events, QStringList({"reset", "no devices"}));
        QVERIFY(bench->engine()->recordedCalls().contains("resetCurrentDevice"));
        QVERIFY(!bench->engine()->recordedCalls().contains("LoadTemplate"));
        QCOMPARE(messages.shown,
                 QStringList{"Information|\"XYZ\" is no analyzer model Tessara knows: the new report cannot be started."});
    }

    // A new report from the command line for a model that is not connected, or not known at
    // all: the operator reads why, and the program ends with an error code; interactively the
    // start screen stays.
    void newReportWithoutItsAnalyzer_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");

        // TA200 has a device file but no running analyzer, so it is known and absent. ZN9999 has
        // neither, which leads to the other wording.
        const QString absent = "Information|No TA200 analyzer is connected: the new report cannot be started.";
        const QString unknown = "Information|\"ZN9999\" is no analyzer model Tessara knows: the new report cannot be "
                                "started.";
        const QString waveguide = "Information|No analyzer for the waveguide WG15 is connected: the new report cannot "
                                  "be started.";
        // Three requests in two modes make six rows. The message is the same in both modes; what
        // differs is whether the program exits.
        for (int mode : {int(TessaraCore::ModeSingleAction), int(TessaraCore::ModeInteractive)}) {
            const char* name = mode == TessaraCore::ModeSingleAction ? "single action" : "interactive";
            QTest::addRow("absent model, %s", name) << "TA200" << mode << absent;
            QTest::addRow("unknown model, %s", name) << "ZN9999" << mode << unknown;
            QTest::addRow("waveguide, %s", name) << "WG15" << mode << waveguide;
        }
    }

    void newReportWithoutItsAnalyzer()
    {
        QFETCH(QString, type);
        QFETCH(int, mode);
        QFETCH(QString, message);
        bench->addAnalyzer("ZN1103", "21000001");
        bench->writeDevice("ZN1103");
        bench->writeDevice("TA200");
        bench->writeDevice("WG15", "waveguide");
        TessaraCore* core = bench->start();
        core->setApplicationMode(TessaraCore::ApplicationMode(mode));
        bench->engine()->setScriptedResult("LoadTemplate", true);

        // Has to exist before the call, so that the exit code of the single action mode is
        // recorded.
        ExitRecorder exits;
        MessageCloser messages;
        core->openNewReport(type);
        QCOMPARE(messages.shown, QStringList{message});
        // A refused report must not open pages. LoadTemplate is scripted to succeed, so a wrong
        // attempt would go through and be recorded.
        QVERIFY(!bench->engine()->recordedCalls().contains("LoadTemplate"));
        QCOMPARE(exits.codes, mode == TessaraCore::ModeSingleAction ? QList<int>{TessaraCore::RefusedReportExitCode}
                                                                     : QList<int>());
        core->setApplicationMode(TessaraCore::ModeInteractive);
    }

    // Success or not, the instruction configuration gives way to the current analyzer's.
    void printInstruction_data()
    {
        // The one value serves as the scripted result of the generation and as the expected return
        // value of printInstruction().
        QTest::addColumn<bool>("generated");
        QTest::newRow("instructions made") << true;
        QTest::newRow("generation fails") << false;
    }

    void printInstruction()
    {
        QFETCH(bool, generated);
        bench->writeDevice("ZN1103");
        bench->writeDevice("TA200");
        TessaraCore* core = bench->start();
        chooseAnalyzer(analyzerRecord("ZN1103", "21000001"));
        bench->engine()->setScriptedResult("LoadTemplate", true);
        bench->engine()->setScriptedResult("GetInstructionsForAllTemplates", generated);
        QStringList* events = watchSignals(core);

        // A failure is shown on the start screen: the box is answered.
        QStringList shown;
        // The failure box waits inside printInstruction(), so it is answered by a timer that ticks
        // in the box's own event loop. Any dialog is accepted and its class noted, which also
        // exposes an unexpected one on success.
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, [&shown] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown.append(box->metaObject()->className());
                box->done(QDialog::Accepted);
            }
        });
        answer.start();
        LogCapture log;
        QCOMPARE(core->printInstruction(1), generated);
        QCOMPARE(shown, generated ? QStringList() : QStringList{"VNAMessageBox"});
        QCOMPARE(log.messages(QtCriticalMsg),
                 generated ? QStringList() : QStringList{"FirstScreen::ShowDevicesForInstr(): Error generating instruction"});
        // Index 1 is TA200, the second device written, while ZN1103 is the current one. TA200 is
        // loaded for its instructions and ZN1103 again at the end, in both rows alike.
        QCOMPARE(bench->engine()->recordedCalls(),
                 QStringList({"LoadConfig(TA200, 4)", "LoadTemplate", "GetInstructionsForAllTemplates",
                              "LoadConfig(ZN1103, 3)"}));
        // Instruction mode has to be off again even after a failure, or later work would still run
        // in it.
        QVERIFY(!bench->settings()->isInstructionMode());
        QCOMPARE(bench->engine()->getModeEngine(), 0);
        QCOMPARE(*events, QStringList{"current device ZN1103"});
    }

    void generalEquipmentTables()
    {
        bench->writeDevice("ZN1103");
        TessaraCore* core = bench->start();
        chooseAnalyzer(analyzerRecord("ZN1103", "21000001"));
        QStringList* events = watchSignals(core);

        // Records the call together with the state of the instruction mode at that moment. The
        // mode must be on during the call and off once it returns.
        InstructionCallLog instruction;
        core->generateGeneralEquipTable();
        QCOMPARE(instruction.calls(), QStringList{"generateGeneralEquipTable(instruction mode on)"});
        QVERIFY(!bench->settings()->isInstructionMode());
        // Every supported device is loaded for its instructions, then the current one again.
        QCOMPARE(bench->engine()->recordedCalls(),
                 QStringList({"LoadConfig(ZN1103, 4)", "LoadTemplate", "LoadConfig(ZN1103, 3)"}));
        QCOMPARE(*events, QStringList{"current device ZN1103"});
    }

    // With an engine present, both requests are handed on with their arguments unchanged.
    // 0x00000400 is the value of QDialogButtonBox::Ok.
    void showMessageThroughTheEngine()
    {
        TessaraCore* core = bench->start();
        core->showTemplate(2);
        core->showMessage("Saved", "Report saved", QDialogButtonBox::Ok);
        QCOMPARE(bench->engine()->recordedCalls(),
                 QStringList({"ShowTemplate(2)", "ShowMessage(Saved, Report saved, 0x00000400)"}));
    }

    // Before the engine exists the core shows a box of its own; nobody keeps it, so it goes
    // when closed.
    void showMessageWithoutEngine()
    {
        // A core made directly, without bench->start(), so it has no engine to pass the message
        // to.
        TessaraCore core;
        core.showMessage("Warning", "No engine yet", QDialogButtonBox::Ok);

        // Turns null when the box is deleted, which is how the end of the test can tell that it is
        // gone.
        QPointer<VNAMessageBox> box;
        // showMessage() does not hand out its box, so it is looked up among the application's
        // windows.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<VNAMessageBox*>(widget))
                box = found;
        }
        QVERIFY(box);
        QVERIFY(box->isVisible());
        // The box is modal, yet showMessage() has already returned while it is still open, so the
        // caller does not wait for the answer.
        QVERIFY(box->isModal());
        // Without a parent no other object deletes the box, so it has to delete itself on closing.
        QVERIFY(!box->parent());
        // Ctrl+C copies the title, the text and the button names, which checks all three in one
        // comparison.
        QTest::keyClick(box.data(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("Title:Warning\nText:No engine yet\nButton(s):OK"));

        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // The deletion may come in a later round of the event loop, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(box.isNull());
    }
};

// Creates the QApplication that the widgets and the clipboard need, then runs the tests. The class
// with its Q_OBJECT is defined in a .cpp file, so the moc output has to be included below it.
QTEST_MAIN(tst_TessaraCoreDevices)
#include "tst_TessaraCoreDevices.moc"
