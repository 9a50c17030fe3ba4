// The start screen against analyzers: connection results and their messages, device-change
// notices, starting or opening a report, the waveguide choice, and a run against the simulated
// analyzer software.

#include "StartScreenBench.h"

#include "Brannock.h"
#include "DeviceChangeNotifier.h"
#include "LogCapture.h"
#include "SimServer.h"
#include "VNAConfig.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kModel = QStringLiteral("ZN1103");
const QString kSerial = QStringLiteral("21000001");

// A start screen on a core whose address list holds one simulated analyzer of `model`; device
// folders for ZN1103 and TA200 and for the models in `extraDevices` ("model" or
// "model:kind[:connected model]").
struct Fixture
{
    // The extraDevices entries are taken apart at the colons: AC2:calibration_module:ZN1103 gives
    // a calibration module connected to ZN1103, and a bare model becomes an analyzer. Folders and
    // address entry come before bench.start(), the select_waveguide table and beforeScreen after
    // it, but both ahead of the screen.
    explicit Fixture(const QString& model = kModel, const QStringList& extraDevices = {},
                     const std::function<void(TessaraCore*)>& beforeScreen = nullptr)
    {
        bench.writeDevice(kModel);
        bench.writeDevice(QStringLiteral("TA200"));
        for (const QString& device : extraDevices) {
            const QStringList parts = device.split(':');
            bench.writeDevice(parts.at(0), parts.value(1, "analyzer"), parts.value(2));
        }
        bench.addAnalyzer(model, kSerial);
        core = bench.start();
        engine = bench.engine();
        brannock = core->getBrannock();
        copyShippedTable(bench, QStringLiteral("select_waveguide"));
        if (beforeScreen)
            beforeScreen(core);
        screen = std::make_unique<FirstScreen>(core);
    }

    QStringList calls() const { return engine->recordedCalls(); }
    // Call this after checking that a dialog was shown: last() must not be used on an empty list.
    const ScriptedDialogs::Shown& lastDialog() const { return dialogs.dialogs.last(); }

    // The screen is the last member and so the first to be destroyed, while the bench that
    // supplied its core is still there. The core, engine and Brannock pointers are borrowed and
    // not deleted here.
    CoreTestBench bench;
    ScriptedDialogs dialogs;
    ModalGuard guard;
    TessaraCore* core = nullptr;
    RecordingTemplateEngine* engine = nullptr;
    Brannock* brannock = nullptr;
    std::unique_ptr<FirstScreen> screen;
};

// A suffix brings its own underscore: X1_ gives ZN1103_21000001_X1_(15_03_2026).orf, and none
// gives ZN1103_21000001_(15_03_2026).orf. The date is a constant, so the names agree only while
// the core under test works with that day.
QString reportName(const QString& suffix = QString())
{
    return QStringLiteral("%1_%2_%3(15_03_2026).orf").arg(kModel, kSerial, suffix);
}

// A report the engine saved on the fixture's analyzer, by the program version 1.0.0.0.
bool writeSavedReport(const QString& path)
{
    // The reports folder need not exist yet. A failure to make it is not tested here, as writing
    // the file then fails too and the caller gets false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Model and serial number are those of the fixture's analyzer, and the program version equals
    // the one startChoice gives the core. Change them together.
    return CoreTestBench::writeFile(
        path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><main>"
                             "<info><num_cert/><tessara_version>1.0.0.0</tessara_version><release>r1</release></info>"
                             "<device_info><device>%1</device><serial_number>%2</serial_number>"
                             "<com_name>NetScope2</com_name><com_version>23.1.0</com_version></device_info>"
                             "</main><item name_template=\"Main Table\" version_template=\"1.0\" idd=\"MainTable\"/>"
                             "</report>\n")
                  .arg(kModel, kSerial));
}

} // namespace

// Each test row builds its Fixture anew, so forced connection codes and queued answers end with
// the row.
class tst_FirstScreenDevices : public QObject
{
    Q_OBJECT

private slots:
    void runAgainstSimulator();
    void unusableAnswers_data();
    void unusableAnswers();
    void detectionStatus_data();
    void detectionStatus();
    void singleActionMessages_data();
    void singleActionMessages();
    void readyDevice_data();
    void readyDevice();
    void deviceChange_data();
    void deviceChange();
    void startChoice_data();
    void startChoice();
    void waveguideNames_data();
    void waveguideNames();
    void waveguideFileMissingOrMalformed();
    void waveguideChosenByRow();
    void noWaveguideFits();
};

void tst_FirstScreenDevices::runAgainstSimulator()
{
    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    SimOptions options;
    // Port 0 lets the system choose a free port; the real number is known after start() and goes
    // into the address list, replacing the fixture's own entry.
    options.port = 0;
    // This is not the fixture's 21000001, so the serial number seen on the screen has to come from
    // the simulator's answer.
    options.serial = QStringLiteral("22000017");
    options.version = QStringLiteral("23.1.0");
    auto analyzer = std::make_unique<SimServer>(options);
    QString error;
    QVERIFY2(analyzer->start(&error), qPrintable(error));
    const quint16 port = analyzer->port();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    fixture.core->getSettings()->setAddressList({address});
    screen.show();

    QSignalSpy connected(&screen, &FirstScreen::currentDeviceChanged);
    screen.slotSearch();
    QCOMPARE(rowsOf(childOf<QListWidget>(screen, "listDevs")),
             QStringList{QStringLiteral("ZN1103 S/N 22000017 (%1)").arg(address)});
    // The search selects the device it found by itself, which is the one change counted.
    QCOMPARE(connected.count(), 1);
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("READY"));
    QVERIFY(toolButton(screen, "startButton")->isEnabled());
    QCOMPARE(labelText(screen, "lModelVal"), kModel);
    QCOMPARE(labelText(screen, "lSerialVal"), QStringLiteral("22000017"));
    QCOMPARE(childOf<QPushButton>(screen, "btVersionVal")->text(), QStringLiteral("23.1.0"));
    QCOMPARE(labelText(screen, "lReportName"), QStringLiteral("ZN1103_22000017_(15_03_2026).orf"));
    QVERIFY(fixture.dialogs.dialogs.isEmpty());

    // The analyzer software goes away: refresh finds no connection.
    analyzer.reset();
    fixture.dialogs.queueResult(1);
    toolButton(screen, "refreshButton")->click();
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("NOT READY"));
    QVERIFY(!toolButton(screen, "startButton")->isEnabled());
    QVERIFY(toolButton(screen, "refreshButton")->isEnabled());
    QCOMPARE(fixture.dialogs.dialogs.size(), 1);
    QVERIFY(fixture.lastDialog().says(QStringLiteral("Please check NetScope2 at 127.0.0.1 TCP/IP Socket network "
                                                     "protocol is ON, Port is %1")
                                          .arg(port)));
    QCOMPARE(fixture.dialogs.quits, 0);
    QVERIFY(fixture.guard.unexpected.isEmpty());
}

void tst_FirstScreenDevices::unusableAnswers_data()
{
    QTest::addColumn<QString>("model"); // the simulator's; "" for no simulator at the address
    QTest::addColumn<bool>("junk");     // "*IDN?" answered with a line of junk
    QTest::addColumn<QString>("status");

    const QString readOnly = QStringLiteral("<span style=\"color:white\">READ ONLY MODE</span><br>");
    // %1 stands for the address, which is known once the simulator has its port; unusableAnswers
    // fills it in. The last row has no such place, as an address where nothing answers gets the
    // general advice.
    QTest::newRow("model not supported") << "XY9000" << false << readOnly + "MODEL XY9000 AT %1<br>IS NOT SUPPORTED";
    QTest::newRow("answer not readable") << kModel << true << readOnly + "THE ANSWER AT %1<br>TO *IDN? CANNOT BE READ";
    QTest::newRow("nothing answers")
        << "" << false
        << readOnly + "ENABLE SOCKET AND SET VACANT PORT<br>NUMBER (5025 BY DEFAULT)<br>IN VNA SOFTWARE";
}

// The socket advice is for addresses where nothing answers; an answer that cannot be used is
// shown as such, with its address.
void tst_FirstScreenDevices::unusableAnswers()
{
    QFETCH(QString, model);
    QFETCH(bool, junk);
    QFETCH(QString, status);

    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    std::unique_ptr<SimServer> analyzer;
    // Starts as an address that refuses connections and is replaced when the row asks for a
    // simulator. The junk answer is armed after start() and before the search, so it meets the
    // search's own *IDN? query.
    QString address = CoreTestBench::refusedAddress();
    if (!model.isEmpty()) {
        SimOptions options;
        options.port = 0;
        options.model = model;
        analyzer = std::make_unique<SimServer>(options);
        QString error;
        QVERIFY2(analyzer->start(&error), qPrintable(error));
        if (junk)
            analyzer->armGarbage();
        address = QStringLiteral("127.0.0.1:%1").arg(analyzer->port());
    }
    fixture.core->getSettings()->setAddressList({address});
    screen.show();
    screen.slotSearch();
    QCOMPARE(statusLabel(screen)->text(), status.arg(address));
    QVERIFY(fixture.dialogs.dialogs.isEmpty());
}

void tst_FirstScreenDevices::detectionStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("quits");

    const int okCancel = int(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const int ok = int(QDialogButtonBox::Ok);
    const QString component = QStringLiteral("A required NetScope2 software component was not found");
    // The long run of blanks is part of the message's text and must match it.
    const QString notResponding = QStringLiteral("Application NetScope2 is not responding.<br>                       "
                                                 "          Please close the ZN1103 application");
    const QString changeModel = QStringLiteral("Please change the instrument model to ZN1103 in NetScope2 application.");
    // Codes 1, 2 and 3 offer Ok and Cancel, and Cancel quits the program. Codes 4, 6, 8 and 9 just
    // inform with Ok, so the answer 0 does not quit. Code 5 and an unknown one like 11 show no
    // message, though the device still counts as not ready.
    QTest::newRow("1 accepted") << 1 << 1 << "Info" << component << okCancel << 0;
    QTest::newRow("1 declined") << 1 << 0 << "Info" << component << okCancel << 1;
    QTest::newRow("2 accepted") << 2 << 1 << "ATTENTION!" << notResponding << okCancel << 0;
    QTest::newRow("2 declined") << 2 << 0 << "ATTENTION!" << notResponding << okCancel << 1;
    QTest::newRow("3 declined") << 3 << 0 << "ATTENTION!" << changeModel << okCancel << 1;
    QTest::newRow("4 informs") << 4 << 0 << "ATTENTION!"
                               << "NetScope2 application is connected to another instrument." << ok << 0;
    QTest::newRow("6 informs") << 6 << 0 << "ATTENTION!" << "Please, check that used ACM characterization is valid"
                               << ok << 0;
    QTest::newRow("8 informs") << 8 << 0 << "ATTENTION!" << "Please check NetScope2 at 127.0.0.1" << ok << 0;
    QTest::newRow("9 informs") << 9 << 0 << "ATTENTION!" << "to *IDN? cannot be read" << ok << 0;
    QTest::newRow("5 silent") << 5 << 0 << "" << "" << 0 << 0;
    QTest::newRow("unknown code silent") << 11 << 0 << "" << "" << 0 << 0;
}

void tst_FirstScreenDevices::detectionStatus()
{
    QFETCH(int, status);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(QString, fragment);
    QFETCH(int, buttons);
    QFETCH(int, quits);

    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    screen.slotSearch();
    // Kept from the successful search, because a failed refresh must leave the list as it was.
    const QStringList recentRows = rowsOf(recentReportsList(screen));

    fixture.brannock->setForcedConnectStatus(status);
    fixture.dialogs.queueResult(answer);
    toolButton(screen, "refreshButton")->click();

    QCOMPARE(fixture.dialogs.dialogs.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(fixture.lastDialog().kind, QStringLiteral("VNAMessageBox"));
        QVERIFY(fixture.lastDialog().says(title));
        QVERIFY2(fixture.lastDialog().says(fragment), qPrintable(fixture.lastDialog().texts.join('|')));
        QCOMPARE(int(fixture.lastDialog().buttons), buttons);
    }
    QCOMPARE(fixture.dialogs.quits, quits);
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("NOT READY"));
    QVERIFY(!toolButton(screen, "startButton")->isEnabled());
    // Only the model is known; the report name and the recent reports stay as they were.
    QCOMPARE(labelText(screen, "lModelVal"), kModel);
    QCOMPARE(labelText(screen, "lSerialVal"), QStringLiteral("-"));
    QCOMPARE(childOf<QPushButton>(screen, "btVersionVal")->text(), QStringLiteral("-"));
    QCOMPARE(labelText(screen, "lReportName"), QString());
    QCOMPARE(rowsOf(recentReportsList(screen)), recentRows);
    QVERIFY(toolButton(screen, "openButton")->isEnabled());
    QVERIFY(toolButton(screen, "searchButton")->isEnabled());

    // Status 7 leaves the search on show.
    fixture.brannock->setForcedConnectStatus(7);
    toolButton(screen, "refreshButton")->click();
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("SEARCH"));
    QVERIFY(!toolButton(screen, "startButton")->isEnabled());
    QCOMPARE(labelText(screen, "lModelVal"), QStringLiteral("-"));
    QCOMPARE(fixture.dialogs.dialogs.size(), title.isEmpty() ? 0 : 1);
}

void tst_FirstScreenDevices::singleActionMessages_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("quits");

    // In single-action mode each message has Ok and Cancel, and declining quits: code 4 with
    // answer 0 quits here, while detectionStatus expects it just to inform. Code 5 and unknown
    // codes, silent there, show a general message here. Code 7 adds no message in either mode.
    QTest::newRow("4 declined") << 4 << 0 << "connected to another instrument" << 1;
    QTest::newRow("4 accepted") << 4 << 1 << "connected to another instrument" << 0;
    QTest::newRow("2 declined") << 2 << 0 << "is not responding" << 1;
    QTest::newRow("6 declined") << 6 << 0 << "ACM characterization" << 1;
    QTest::newRow("8 declined") << 8 << 0 << "Network settings error occured" << 1;
    QTest::newRow("5 declined") << 5 << 0 << "The instrument is not ready for tests." << 1;
    QTest::newRow("unknown code accepted") << 12 << 1 << "The instrument is not ready for tests." << 0;
    QTest::newRow("7 silent") << 7 << 0 << "" << 0;
}

void tst_FirstScreenDevices::singleActionMessages()
{
    QFETCH(int, status);
    QFETCH(int, answer);
    QFETCH(QString, fragment);
    QFETCH(int, quits);

    // The mode is set before the screen is built, and the screen stays hidden to the end: just its
    // messages are seen.
    Fixture fixture(kModel, {}, [](TessaraCore* core) { core->setApplicationMode(TessaraCore::ModeSingleAction); });
    fixture.brannock->setForcedConnectStatus(status);
    fixture.dialogs.queueResult(answer);
    // The launcher's start of a new report for the analyzer named on the command line.
    fixture.core->openNewReport(kModel);

    QCOMPARE(fixture.dialogs.dialogs.size(), fragment.isEmpty() ? 0 : 1);
    if (!fragment.isEmpty()) {
        QVERIFY2(fixture.lastDialog().says(fragment), qPrintable(fixture.lastDialog().texts.join('|')));
        QCOMPARE(fixture.lastDialog().buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }
    QCOMPARE(fixture.dialogs.quits, quits);
    QVERIFY(fixture.screen->isHidden());
}

void tst_FirstScreenDevices::readyDevice_data()
{
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<bool>("revisionSupported");
    QTest::addColumn<QChar>("revision");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("status");

    QTest::newRow("ready") << true << true << QChar('3') << 1 << "" << "READY";
    QTest::newRow("revision accepted") << true << false << QChar('3') << 1 << "hardware revision 03?" << "READY";
    QTest::newRow("revision declined") << true << false << QChar('3') << 0 << "hardware revision 03?" << "NOT READY";
    // The revision is written with two digits, so 3 becomes 03. A character that is no digit reads
    // as -1 and is still asked about rather than refused.
    QTest::newRow("revision not a digit") << true << false << QChar('x') << 1 << "hardware revision -1?" << "READY";
    // The unsupported revision is not asked about here: the engine's mode is settled first, and
    // outside edit mode the verdict is NOT READY whatever an answer would be.
    QTest::newRow("engine not in edit mode") << false << false << QChar('3') << 1 << "" << "NOT READY";
}

void tst_FirstScreenDevices::readyDevice()
{
    QFETCH(bool, editMode);
    QFETCH(bool, revisionSupported);
    QFETCH(QChar, revision);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QString, status);

    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    screen.slotSearch();
    // Written after the search, so it can get into the list of recent reports through
    // detectResult() alone.
    const QString older = documentsReportsFolder(fixture.bench) + QStringLiteral("ZN1103_21000001_(01_01_2026).orf");
    QVERIFY(writeSavedReport(older));

    VNADeviceInfo device = fixture.core->getCurrentDevice();
    device.revisionSupported = revisionSupported;
    device.hardwareRevision = revision;
    // A value set just here, so the version box can be seen to follow the argument of
    // detectResult().
    device.softwareVersion = QStringLiteral("23.2.5");
    if (!editMode)
        fixture.engine->setScriptedResult(QStringLiteral("getModeEngine"), 1);
    fixture.engine->clearRecordedCalls();
    fixture.dialogs.queueResult(answer);

    LogCapture log;
    screen.detectResult(device);

    QCOMPARE(fixture.dialogs.dialogs.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty())
        QVERIFY2(fixture.lastDialog().says(question), qPrintable(fixture.lastDialog().texts.join('|')));
    QCOMPARE(fixture.dialogs.quits, 0);
    QCOMPARE(statusLabel(screen)->text(), status);
    QCOMPARE(toolButton(screen, "startButton")->isEnabled(), status == QLatin1String("READY"));
    QCOMPARE(log.count(QtDebugMsg, "FirstScreen::detectResult: engine not in EDIT mode"), editMode ? 0 : 1);

    // Whatever the verdict, the device and the report it would get are shown.
    const QString path = documentsReportsFolder(fixture.bench) + reportName();
    QCOMPARE(labelText(screen, "lModelVal"), kModel);
    QCOMPARE(labelText(screen, "lSerialVal"), kSerial);
    QCOMPARE(childOf<QPushButton>(screen, "btVersionVal")->text(), QStringLiteral("23.2.5"));
    QCOMPARE(labelText(screen, "lManufacturerVal"), QStringLiteral("Halvern"));
    QCOMPARE(labelText(screen, "lReportName"), reportName());
    QCOMPARE(log.count(QtDebugMsg, "firstScreen::DetectResult: full report path: " + path), 1);
    // Getting ready sets the report path and loads nothing: the template is loaded when start is
    // pressed.
    QCOMPARE(fixture.calls(), QStringList{"setFullReportPath(" + path + ")"});
    QCOMPARE(rowsOf(recentReportsList(screen)), (QStringList{"New report", QFileInfo(older).fileName()}));
}

void tst_FirstScreenDevices::deviceChange_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("listChanges");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("refreshed");

    // The rows follow three decisions taken in turn. A hidden window does not even read the module
    // list, an unchanged list ends the matter, and after a change the device is refreshed if it is
    // a calibration module; for an analyzer alone the change is handled without a refresh.
    QTest::newRow("window hidden") << "AC2" << false << true << false << false;
    QTest::newRow("calibration module, list changed") << "AC2" << true << true << true << true;
    QTest::newRow("calibration module, list unchanged") << "AC2" << true << false << false << false;
    QTest::newRow("analyzer alone, list changed") << "ZN1103" << true << true << true << false;
}

void tst_FirstScreenDevices::deviceChange()
{
    QFETCH(QString, model);
    QFETCH(bool, shown);
    QFETCH(bool, listChanges);
    QFETCH(bool, handled);
    QFETCH(bool, refreshed);

    // The row's model is put at the address. AC2 needs a folder of its own for that, which names
    // ZN1103 as the analyzer it is connected to.
    Fixture fixture(model, {"AC2:calibration_module:ZN1103"});
    FirstScreen& screen = *fixture.screen;
    screen.slotSearch();
    QCOMPARE(fixture.core->getCurrentDevice().kind, model == "AC2" ? 1 : 0);
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("READY"));
    if (shown)
        screen.show();

    int listings = 0;
    // Counting the calls also makes the changes: the lists are module 1, then module 2, so both
    // notices find something new. Without changes the list is empty each time, which counts as
    // unchanged from the start.
    fixture.brannock->setAcmUsbListProvider([&] {
        ++listings;
        return listChanges ? QStringList{QStringLiteral("module %1").arg(listings)} : QStringList();
    });
    const QString refresh = QStringLiteral("updateDeviceInfo(%1)").arg(model);

    fixture.engine->clearRecordedCalls();
    QCOMPARE(screen.slotDevicesChanged(), handled);
    QCOMPARE(fixture.calls().contains(refresh), refreshed);
    QCOMPARE(listings, shown ? 1 : 0);

    // The device-change notifier reaches the same handling.
    fixture.engine->clearRecordedCalls();
    // The second notice goes through the notifier, after the record was cleared. It reads the list
    // once more, so a shown window has two listings by then and a hidden one still none.
    screen.getDeviceChangeNotifier()->notifyDeviceChange();
    QCOMPARE(fixture.calls().contains(refresh), refreshed);
    QCOMPARE(listings, shown ? 2 : 0);
}

void tst_FirstScreenDevices::startChoice_data()
{
    QTest::addColumn<bool>("paneEnabled");
    QTest::addColumn<bool>("waveguides");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");

    // A recent report is opened when the pane is enabled and its row is current; in the other
    // cases a new report is started. The waveguide question belongs to new reports, so it needs
    // both waveguides switched on and no report opened.
    QTest::newRow("recent report, no waveguide question") << true << true << 1 << false << true;
    QTest::newRow("new report, waveguides off") << true << false << 0 << false << false;
    QTest::newRow("recent report, waveguides off") << true << false << 1 << false << true;
    QTest::newRow("new report, waveguides on") << true << true << 0 << true << false;
    QTest::newRow("pane off, recent row was current") << false << false << 1 << false << false;
    QTest::newRow("pane off, waveguides on") << false << true << 1 << true << false;
}

void tst_FirstScreenDevices::startChoice()
{
    QFETCH(bool, paneEnabled);
    QFETCH(bool, waveguides);
    QFETCH(int, row);
    QFETCH(bool, asked);
    QFETCH(bool, opened);

    Fixture fixture(kModel, {}, [](TessaraCore* core) { core->setFileVersion(QStringLiteral("1.0.0.0")); });
    FirstScreen& screen = *fixture.screen;
    Settings* settings = fixture.core->getSettings();
    const QString saved = documentsReportsFolder(fixture.bench) + QStringLiteral("ZN1103_21000001_(01_01_2026).orf");
    QVERIFY(writeSavedReport(saved));
    QVERIFY(writeWaveguides(fixture.bench, waveguideEntry("WR90WGFlag", "8.2", "12.4")));
    screen.slotSearch();
    QCOMPARE(rowsOf(recentReportsList(screen)).size(), 2);

    // The row is made current before the pane is switched off, so that an old selection is there
    // to be ignored: with the pane off, row 1 must still give a new report.
    recentReportsList(screen)->setCurrentRow(row);
    settings->setRecentReportsBlockEnabled(paneEnabled);
    settings->setWaveguidesSelectionState(waveguides);
    fixture.engine->clearRecordedCalls();
    fixture.dialogs.queueRow(0); // "No waveguide"
    toolButton(screen, "startButton")->click();

    QCOMPARE(fixture.dialogs.dialogs.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(fixture.lastDialog().kind, QStringLiteral("VNASelectDialog"));
    // Opening sets the saved file's path and loads the configuration before the template. A new
    // report needs just the template, as its path was set when the search made the device ready.
    const QStringList openCalls{"setFullReportPath(" + saved + ")", "LoadConfig(ZN1103, 1)", "LoadTemplate"};
    QCOMPARE(fixture.calls(), opened ? openCalls : QStringList{"LoadTemplate"});
    QVERIFY(fixture.guard.unexpected.isEmpty());
}

void tst_FirstScreenDevices::waveguideNames_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QStringList>("names");

    // A waveguide fits when its start is not below the minimum and its end not above the maximum.
    // With 1 to 20 GHz, 8.2 to 12.4 lies inside, 26.5 is too high, and 1 to 20 itself still fits.
    // The names keep the order of the file.
    QTest::newRow("inside, beyond, exactly the range")
        << waveguideEntry("WR90WGFlag", "8.2", "12.4") + waveguideEntry("WR42WGFlag", "18", "26.5")
               + waveguideEntry("FULL", "1", "20")
        << 1e9 << 20e9 << QStringList{"WR90", "FULL"};
    QTest::newRow("below the range") << waveguideEntry("LOW", "0.9", "12") << 1e9 << 20e9 << QStringList{};
    // 1.001 * 1e9 is 1000999999.9999999 in binary floating point.
    QTest::newRow("edges in fractions of a GHz") << waveguideEntry("EDGE", "1.001", "1.003") << 1.001e9 << 1.003e9
                                                 << QStringList{"EDGE"};
    // WGFlag is cut out wherever it stands, not just at the end: AWGFlagB becomes AB.
    QTest::newRow("marker removed anywhere")
        << waveguideEntry("X1WGFlag", "2", "3") + waveguideEntry("WGFlag12", "2", "3")
               + waveguideEntry("AWGFlagB", "2", "3")
        << 1e9 << 20e9 << QStringList{"X1", "12", "AB"};
    // Read as 0 GHz the start lies below 1 GHz, so a broken entry is left out rather than offered.
    QTest::newRow("start that is no number reads 0") << waveguideEntry("BAD", "abc", "3") << 1e9 << 20e9
                                                     << QStringList{};
    QTest::newRow("comments and text between entries")
        << "<!-- old -->text" + waveguideEntry("WR90", "8.2", "12.4") << 1e9 << 20e9 << QStringList{"WR90"};
}

void tst_FirstScreenDevices::waveguideNames()
{
    QFETCH(QString, entries);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QStringList, names);

    Fixture fixture;
    QVERIFY(writeWaveguides(fixture.bench, entries));
    // The first argument has no influence on the result, which the text passed here makes plain.
    QCOMPARE(fixture.screen->getSupportedWaveguidesList(QStringLiteral("ignored"), minimum, maximum), names);
    QVERIFY(fixture.dialogs.dialogs.isEmpty());
}

void tst_FirstScreenDevices::waveguideFileMissingOrMalformed()
{
    Fixture fixture(kModel, {"WR90:waveguide"});
    FirstScreen& screen = *fixture.screen;
    screen.slotSearch();
    fixture.core->getSettings()->setWaveguidesSelectionState(true);

    // Missing: the operator is told which file, and may still make a report without waveguide.
    LogCapture log;
    fixture.engine->clearRecordedCalls();
    // The answers are used in the order queued: 1 closes the message about the missing file, row 0
    // then picks No waveguide in the choice.
    fixture.dialogs.queueResult(1);
    fixture.dialogs.queueRow(0);
    toolButton(screen, "startButton")->click();
    QCOMPARE(log.count(QtWarningMsg, "FirstScreen::getSupportedWaveguidesList(): config file is not found!!!"), 1);
    QCOMPARE(fixture.dialogs.dialogs.size(), 2);
    QVERIFY(fixture.dialogs.dialogs.at(0).says(QDir::cleanPath(waveguidesFilePath(fixture.bench))));
    QCOMPARE(fixture.dialogs.dialogs.at(1).rows, QStringList{"No waveguide"});
    QCOMPARE(fixture.dialogs.quits, 0);
    QCOMPARE(fixture.calls(), QStringList{"LoadTemplate"});

    // Malformed: nothing fits, without a message; a rejected choice starts nothing.
    QVERIFY(QDir().mkpath(QFileInfo(waveguidesFilePath(fixture.bench)).absolutePath()));
    // Two elements are opened and not closed, so the parse fails. The dialog count rises from 2 to
    // 3 for the choice alone, which shows that no message came before it.
    QVERIFY(CoreTestBench::writeFile(waveguidesFilePath(fixture.bench), "<waveguides><WaveguidesRanges>"));
    fixture.engine->clearRecordedCalls();
    fixture.dialogs.queueResult(QDialog::Rejected);
    toolButton(screen, "startButton")->click();
    QCOMPARE(fixture.dialogs.dialogs.size(), 3);
    QCOMPARE(fixture.lastDialog().rows, QStringList{"No waveguide"});
    QCOMPARE(fixture.calls(), QStringList{});
}

void tst_FirstScreenDevices::waveguideChosenByRow()
{
    // Waveguide devices in folder order WR90, X1, WR42; the file also names Y2, which no device
    // folder describes.
    Fixture fixture(kModel, {"WR90:waveguide", "X1:waveguide", "WR42:waveguide"});
    FirstScreen& screen = *fixture.screen;
    // The order in the file differs from that of the device folders, so the rows of the dialog
    // show which one counts.
    QVERIFY(writeWaveguides(fixture.bench, waveguideEntry("Y2WGFlag", "2", "3") + waveguideEntry("X1WGFlag", "2", "3")
                                               + waveguideEntry("WR42WGFlag", "18", "26.5")
                                               + waveguideEntry("WR90WGFlag", "8.2", "12.4")));
    screen.slotSearch();

    // The analyzer covers 1 GHz to 20 GHz.
    VNADeviceInfo wide = fixture.brannock->getAllConnectedDevicesInfo(0);
    wide.minFrequency = 1e9;
    wide.maxFrequency = 20e9;
    fixture.brannock->setConnectedDevices({wide});
    // Selecting a row that is already current sends no signal. Going through -1 makes row 0 a
    // change, and the screen takes over the widened frequency range, which the check of
    // maxFrequency confirms.
    childOf<QListWidget>(screen, "listDevs")->setCurrentRow(-1);
    childOf<QListWidget>(screen, "listDevs")->setCurrentRow(0);
    QCOMPARE(fixture.core->getCurrentDevice().maxFrequency, 20e9);
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("READY"));

    fixture.core->getSettings()->setWaveguidesSelectionState(true);
    fixture.engine->clearRecordedCalls();
    // Row 2 is X1, since No waveguide has row 0 and WR90 row 1.
    fixture.dialogs.queueRow(2);
    toolButton(screen, "startButton")->click();

    QCOMPARE(fixture.dialogs.dialogs.size(), 1);
    QVERIFY(fixture.lastDialog().says("Select a waveguide"));
    // WR42 ends at 26.5 GHz, above the analyzer's 20, and Y2 has no device folder, so both are
    // missing. The rows follow the folders and not the file.
    QCOMPARE(fixture.lastDialog().rows, (QStringList{"No waveguide", "WR90 (8.2 to 12.4 GHz)", "X1"}));
    QVERIFY(fixture.lastDialog().says("A report for the analyzer's own coaxial ports."));
    const QString path = documentsReportsFolder(fixture.bench) + reportName("X1_");
    // The path, now with the waveguide in its name, is set before the waveguide's configuration
    // and the template are loaded.
    QCOMPARE(fixture.calls(),
             (QStringList{"setFullReportPath(" + path + ")", "LoadConfigForWaveguideDevice(X1, 0)", "LoadTemplate"}));
}

void tst_FirstScreenDevices::noWaveguideFits()
{
    // WR90 has a folder and an entry, but the analyzer's range is not widened here as in
    // waveguideChosenByRow, and 8.2 to 12.4 GHz does not fit into it. The dialog is shown all the
    // same, with one row, and no message says that nothing fits.
    Fixture fixture(kModel, {"WR90:waveguide"});
    FirstScreen& screen = *fixture.screen;
    QVERIFY(writeWaveguides(fixture.bench, waveguideEntry("WR90WGFlag", "8.2", "12.4")));
    screen.slotSearch();
    fixture.core->getSettings()->setWaveguidesSelectionState(true);

    fixture.engine->clearRecordedCalls();
    fixture.dialogs.queueRow(0);
    toolButton(screen, "startButton")->click();
    QCOMPARE(fixture.dialogs.dialogs.size(), 1);
    QCOMPARE(fixture.lastDialog().rows, QStringList{"No waveguide"});
    QCOMPARE(fixture.calls(), QStringList{"LoadTemplate"});
}

QTEST_MAIN(tst_FirstScreenDevices)
#include "tst_FirstScreenDevices.moc"
