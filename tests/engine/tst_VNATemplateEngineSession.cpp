/*
 * Drives a template engine and its web pages against a simulated analyzer on the local machine,
 * and checks page switching, saving, link failures, page commands and device texts. Each test gets
 * a new simulator, socket, settings and engine; start() then loads a three-page report, waits for
 * its pages and empties the event list. Page scripts report through HOOK into that list, where
 * page loads are noted as well, so one list shows the order of things. Saves are counted at the
 * saver's signal, and sent commands are read from the simulator's transcript. Much of this
 * finishes only in the event loop, so checks wait with the QTRY macros, and a short wait goes
 * before several checks that nothing more came.
 */
#include "ExitRecorder.h"
#include "FindPython.h"
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "RecordingTemplateEngine.h"
#include "Settings.h"
#include "SimServer.h"
#include "SocketController.h"
#include "TemporaryHome.h"
#include "TestFiles.h"
#include "VNABrannockThread.h"
#include "VNAMessageBox.h"
#include "VNATemplate.h"
#include "VNAWebView.h"
#include "XmlSaver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What page scripts report through HOOK ("<page>:exit", "<page>:init", "<page>:clear"), beside
// what the test itself notes; `onRecord` lets a page script call back into the engine.
class Recorder : public QObject
{
    Q_OBJECT

public:
    // Page scripts, the load notes of watchPages and, in socketFailure, the answered message
    // windows and two signals all write here, so a comparison checks their order as well as their
    // presence.
    QStringList events;
    std::function<void(const QString&)> onRecord;

public slots:
    // It has to be a slot: QtWebKit offers an object's slots and invokable methods to scripts, so
    // as a plain method it could not be called as HOOK.record.
    void record(const QString& event)
    {
        // The event is noted before the callback runs, so whatever a nested engine call adds comes
        // after the event that caused it.
        events.append(event);
        if (onRecord)
            onRecord(event);
    }
};

// Answers every message window that opens while it exists with `answer` (a button of the
// window), or closes it; notes "message:<title>|<text>|<buttons>" in `log`.
class MessageAnswer
{
public:
    // A window showing `leave` (a page's own message window) is left open.
    MessageAnswer(QStringList* log, QDialogButtonBox::StandardButton answer = QDialogButtonBox::NoButton,
                  const QString& leave = QString())
    {
        // A modal window runs its own event loop inside the call that opened it, so the test's
        // code stands still until the window closes. A timer still fires in that loop, which is
        // why the answer comes from polling.
        timer.setInterval(5);
        // The connection ends with the timer, a member, so polling stops when this object goes.
        // The list behind `log` has to live longer, so tests with a list of their own declare it
        // before the MessageAnswer.
        QObject::connect(&timer, &QTimer::timeout, [log, answer, leave] {
            // With no modal window, or one of another class, the cast gives null and this tick
            // does nothing.
            auto* box = qobject_cast<VNAMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Labels without text are skipped, as they would put empty fields between the bars of
            // the note.
            QStringList texts;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    texts.append(label->text());
            }
            // The whole label text has to match, not a part of it. The window is looked at again
            // on each later tick and skipped again, so the code under test has to close it.
            if (!leave.isEmpty() && texts.contains(leave))
                return;
            auto* buttons = box->findChild<QDialogButtonBox*>();
            // The set of buttons is written in hexadecimal. Ok alone is 0x400, so such a note ends
            // in 400; Retry with Cancel is 0x80000 + 0x400000, which gives 480000.
            texts.append(QString::number(int(buttons->standardButtons()), 16));
            // Noted before the answer is given, so that anything a click sets off directly is
            // logged after its message.
            log->append("message:" + texts.join('|'));
            // For NoButton, or a button this window does not have, button() gives null and the
            // window is ended with result 0 instead, so an unexpected kind of window cannot hold
            // up the test.
            if (QPushButton* button = buttons->button(answer))
                button->click();
            else
                box->done(0);
        });
        timer.start();
    }

private:
    QTimer timer;
};

// The pages' script, written into the data folder: the main table page loads it as "lib.js",
// the "Steps" pages as "steps.js".
const QByteArray pageScript = "function record(what) { if (window.HOOK) HOOK.record(qt_id + ':' + what); }\n"
                              "function ExitTest() { record('exit'); }\n"
                              "function initialization() { record('init'); }\n"
                              "function ClearTable() { record('clear'); }\n";

// Main page, a splitter, pages A and B: navigation positions 0, 2 and 3. One method, so the
// start asks nothing and connects the analyzer link's error path.
const QString report = "<report><main><info><num_cert>N</num_cert></info><select_method><method><name>M1</name>"
                       "<hint>M1_HINT</hint><tests>MainTable</tests><tests>A, B</tests></method></select_method></main>"
                       "<item name_template='Main Table' version_template='1.0' idd='MainTable'/>"
                       "<item name_template='Steps' version_template='1.0' idd='A'/>"
                       "<item name_template='Steps' version_template='1.0' idd='B'/></report>";

} // namespace

// The temporary folder and the recorder live for the whole run. Simulator, socket, settings and
// engine are replaced in init, which Qt Test calls before each test function and each of its data
// rows.
class tst_VNATemplateEngineSession : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // The order of these members matters: they are destroyed from the last to the first, so the
    // engine goes before the settings, the localization core and the socket whose pointers it was
    // given.
    std::unique_ptr<SimServer> analyzer;
    std::unique_ptr<SocketController> socket;
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RecordingTemplateEngine> engine;
    Recorder hook;
    // Counted by the callback that init hands to setQuitRequest. socketFailure expects it to stay
    // 0, because there the end of a single action shows as an exit code.
    int quitRequests = 0;

    QString programFolder() const { return home.path() + "/bin"; }
    // The slash at the end is part of the value: file names are appended to it directly, and
    // navigationGetters compares GetPathContext with exactly this string.
    QString dataFolder() const { return home.path() + "/data/"; }
    QString reportPath() const { return home.path() + "/reports/report.orf"; }

    // QVERIFY expands to a plain return on failure, so it needs a void function around it; this
    // wrapper provides one for every file the tests write.
    static void writeFile(const QString& path, const QByteArray& data) { QVERIFY(writeTestFile(path, data)); }

    // Builds the record of the simulated analyzer. It asks the running simulator for its port, so
    // it can be called only after init has started one, and records from different tests may
    // differ in the port.
    VNADeviceInfo device() const
    {
        VNADeviceInfo info;
        info.kind = 0;
        info.model = "ZN1103";
        info.displayedModel = "ZN1103";
        // This has to equal the serial number the simulator gives in its answer to *IDN?. After a
        // lost link the instrument found at the address is compared with the one of the report,
        // and socketFailure changes only the simulator's side to 21000002.
        info.serialNumber = "21000001";
        info.applicationName = "NetScope2";
        info.address = AddressTCPIP("127.0.0.1", analyzer->port());
        // Folder and file name together give the path where start() writes the report definition;
        // change one and the other place has to follow.
        info.configFolder = home.path() + "/devices/";
        info.configFileName = "periodic.orf";
        info.dataFolder = dataFolder();
        return info;
    }

    // The system's lines the analyzer received since the last call.
    QStringList received()
    {
        // Reading and then clearing makes each call return only what came since the one before.
        // Tests also call it and ignore the result, to drop earlier traffic before the part they
        // check.
        QStringList lines;
        for (const QByteArray& line : analyzer->transcript().commands())
            lines.append(QString::fromUtf8(line));
        // Given straight to the simulated instrument and not sent over the socket, so it works
        // with the link down too, as sendAndReadOnALostLink needs.
        analyzer->instrument().execute("SIM:TRANscript:CLEar");
        return lines;
    }

    // HOOK for every page's documents, and a note of each load.
    void watchPages()
    {
        // The pages must exist already and the first one must not be shown yet: start() calls this
        // between LoadTemplate and ShowTemplate, so that the first shown document already finds
        // HOOK.
        for (VNATemplate* page : engine->getTemplates()) {
            VNAWebView* view = page->getWebView();
            // QtWebKit empties the script window object for every new document. HOOK is therefore
            // added at this signal each time; added just once, it would be gone after the next
            // load and the page's record function would report nothing.
            connect(view, &VNAWebView::signalJSWinObjCleared, this, [this](VNAWebView* cleared) {
                cleared->page()->mainFrame()->addToJavaScriptWindowObject("HOOK", &hook);
            });
            // The note carries the page's index, so a reload of page 2 appears as "load:2" among
            // the script events.
            connect(view, &QWebView::loadStarted, this,
                    [this, page] { hook.events.append("load:" + QString::number(page->getIndex())); });
        }
    }

    // Loads, starts and shows the report as the main window does, once the main page has run
    // its initialization.
    void start(VNATemplateEngine::TypeInitTemplateEngine type = VNATemplateEngine::CONNECT)
    {
        // Written before LoadConfig is called, since the device record passed there names this
        // very file.
        writeFile(home.path() + "/devices/periodic.orf", report.toUtf8());
        engine->setFullReportPath(reportPath());
        engine->LoadConfig(device(), type);
        engine->updateDeviceInfo(device());
        QVERIFY(engine->LoadTemplate(nullptr));
        watchPages();
        engine->ShowTemplate(engine->getNumMainTemplate());
        // Pages run their initialization function in edit mode only, so in another mode this wait
        // would run into its time-out.
        if (engine->getModeEngine() == EDIT)
            QTRY_VERIFY(hook.events.contains("0:init"));
        // All pages are waited for, not just the shown one, before the list is emptied. A load
        // that ended later could otherwise still add its events to those the test compares.
        for (VNATemplate* page : engine->getTemplates())
            QTRY_VERIFY(page->getWebView()->isLoaded());
        hook.events.clear();
    }

    int saves = 0;
    // Call it once for each engine: every call connects to the saver again, so after a second call
    // each save would be counted twice.
    void countSaves()
    {
        // A save still under way would hand over a request made before counting began.
        QTRY_VERIFY(!engine->getConfigReport()->getSaver()->isBusy());
        saves = 0;
        connect(engine->getConfigReport()->getSaver(), &XmlSaver::startSaving, this, [this] { ++saves; });
    }
    // The saves asked for since countSaves, once the event loop has run.
    int savesSoFar()
    {
        // A request may reach the saver only through the event loop. Where no save is expected
        // there is nothing to wait for, so a fixed time has to pass before the count means
        // anything.
        QTest::qWait(30);
        return saves;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showTemplate();
    void showTemplateCalledBackFromAPage();
    void showTemplateInReadMode();
    void printMode();
    void closeAndClear_data();
    void closeAndClear();
    void saveThatFailsAfterWorkingIsShownBeforeClosing();
    void navigationGetters();
    void withoutPages();
    void socketFailure_data();
    void socketFailure();
    void commands_data();
    void commands();
    void sendAndReadOnALostLink();
    void numberListAnswers_data();
    void numberListAnswers();
    void sendWithTimeoutWaitsWithoutBlocking();
    void resetEndsAStalledQuery();
    void commandBytesOnTheWire();
    void deviceTexts_data();
    void deviceTexts();
    void displayedModel_data();
    void displayedModel();
    void visaController();
};

void tst_VNATemplateEngineSession::initTestCase()
{
    QVERIFY(home.isValid());
    // The folder itself is needed, not just its name: the state and kit paths go through it as
    // "bin/..", and on POSIX systems such a path resolves only when "bin" exists.
    QVERIFY(QDir().mkpath(programFolder()));
    writeFile(dataFolder() + "lib.js", pageScript);
    writeFile(dataFolder() + "steps.js", pageScript);
    // The state and kit files the commands name, so that the analyzer finds them.
    writeFile(home.path() + "/Corvex/data/resource/states/a b.sta", "state");
    writeFile(home.path() + "/Corvex/data/resource/cal_kits/k", "kit");
}

void tst_VNATemplateEngineSession::init()
{
    SimOptions options;
    // Port 0 makes the system choose a free port, so tests running side by side do not collide.
    // The real number is known only after start() and is read from port().
    options.port = 0;
    analyzer = std::make_unique<SimServer>(options);
    QString error;
    QVERIFY2(analyzer->start(&error), qPrintable(error));
    socket = std::make_unique<SocketController>();
    // The link is up before the engine gets the socket, so tests such as commands can send at once
    // without loading a report.
    QVERIFY(socket->connectToHost(AddressTCPIP("127.0.0.1", analyzer->port())));

    core = std::make_unique<Tools::LocalizationCore>();
    core->setLocalizationDirectory(TESSARA_TEST_DATA_DIR "/localization");
    settings = std::make_unique<Settings>(programFolder(), core.get());
    settings->setConfigName("periodic");
    engine = std::make_unique<RecordingTemplateEngine>(nullptr, nullptr, settings.get());
    engine->setLocalizationCore(core.get());
    engine->setSocketController(socket.get());
    quitRequests = 0;
    engine->setQuitRequest([this] { ++quitRequests; });
    hook.events.clear();
    // The recorder outlives the single test, so a callback left by one would go on answering page
    // events in the next.
    hook.onRecord = nullptr;
}

void tst_VNATemplateEngineSession::cleanup()
{
    // Taken down from user to used: the engine holds a pointer to the socket, and the socket is
    // connected to the simulator.
    engine.reset();
    socket.reset();
    analyzer.reset();
    // socketFailure waits for this file to appear as the sign that the report was saved. A file
    // left by an earlier test would end that wait too early.
    QFile::remove(reportPath());
}

// In edit mode a switch runs the old page's exit function, hides it, shows and starts the new
// page and saves.
void tst_VNATemplateEngineSession::showTemplate()
{
    start();
    countSaves();
    const QList<VNATemplate*> pages = engine->getTemplates();
    engine->ShowTemplate(1);
    // There is no "load:1" between the two: page 1 was loaded during start() for the same mode, so
    // the switch only starts it again.
    QTRY_COMPARE(hook.events, QStringList({"0:exit", "1:init"}));
    QCOMPARE(engine->GetNumActiveTemplate(), 1);
    QVERIFY(!pages.at(0)->getWebView()->isVisible());
    QVERIFY(pages.at(1)->getWebView()->isVisible());
    // The save is asked for during the switch but starts later, from the event loop, hence the
    // waiting comparison.
    QTRY_COMPARE(saves, 1);

    // The same page again: shown and started again, not reloaded.
    hook.events.clear();
    engine->ShowTemplate(1);
    QTRY_COMPARE(hook.events, QStringList({"1:exit", "1:init"}));
}

// A page script that calls back into the engine during a switch starts no second switch.
void tst_VNATemplateEngineSession::showTemplateCalledBackFromAPage()
{
    start();
    // HOOK.record is a direct call from the script, so this ShowTemplate(2) runs inside the
    // ShowTemplate(1) below, while that one is still leaving page 0.
    hook.onRecord = [this](const QString& event) {
        if (event == "0:exit")
            engine->ShowTemplate(2);
    };
    LogCapture log;
    engine->ShowTemplate(1);
    QCOMPARE(engine->GetNumActiveTemplate(), 1);
    // Both calls write their debug line, which proves that the nested one did reach the engine and
    // was turned away there. Without this check the test would also pass if the callback had never
    // run.
    QCOMPARE(log.messages(QtDebugMsg).filter("VNATemplateEngine::ShowTemplate(): numTemplate:"),
             QStringList({"VNATemplateEngine::ShowTemplate(): numTemplate: 1",
                          "VNATemplateEngine::ShowTemplate(): numTemplate: 2"}));
    QTRY_COMPARE(hook.events, QStringList({"0:exit", "1:init"}));
}

// In read mode no exit function runs and nothing is saved; a page is reloaded only when its
// mode changed since its last load.
void tst_VNATemplateEngineSession::showTemplateInReadMode()
{
    start();
    engine->ShowTemplate(1);
    QTRY_VERIFY(hook.events.contains("1:init"));
    engine->slotSetDeviceReady(false);
    // Counting begins after the change of mode, so the saves of the switch to page 1 in edit mode
    // are not among them.
    countSaves();
    hook.events.clear();

    // Pages 2 and 1 were last loaded for edit mode, so the first showing of each in read mode
    // reloads it: "load:2", then "load:1". The third call finds page 1 already loaded for read
    // mode and adds nothing.
    engine->ShowTemplate(2);
    engine->ShowTemplate(1);
    engine->ShowTemplate(1);
    QTRY_COMPARE(hook.events, QStringList({"load:2", "load:1"}));
    QCOMPARE(savesSoFar(), 0);
    QCOMPARE(int(engine->getTemplates().at(1)->getMode()), int(READ));
}

// Print mode: every page takes the mode and the print method; nothing is saved until edit
// mode comes back.
void tst_VNATemplateEngineSession::printMode()
{
    start();
    countSaves();
    Helpers::VNAPrintMode method;
    method.mode = 2;
    method.name = "HALVERN_CERT";
    engine->SetMode(PRINT, method);
    QCOMPARE(engine->getModeEngine(), int(PRINT));
    for (VNATemplate* page : engine->getTemplates())
        QCOMPARE(int(page->getMode()), int(PRINT));
    // A save is asked for directly and then by a page switch, the two ways that work in edit mode.
    // Neither may reach the saver here.
    engine->SaveToFile();
    engine->ShowTemplate(1);
    QCOMPARE(savesSoFar(), 0);

    engine->SetMode(EDIT, Helpers::VNAPrintMode());
    // The same request as in print mode now starts a save, which shows that the mode alone held it
    // back.
    engine->SaveToFile();
    QTRY_COMPARE(saves, 1);
}

void tst_VNATemplateEngineSession::closeAndClear_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("edit mode") << true;
    QTest::newRow("read mode") << false;
}

void tst_VNATemplateEngineSession::closeAndClear()
{
    QFETCH(bool, edit);
    start();
    if (!edit)
        engine->slotSetDeviceReady(false);
    countSaves();

    // The page's clear function runs before ClearTable returns, so the event is compared without
    // waiting. Only the save that follows in edit mode has to be waited for.
    engine->ClearTable();
    QCOMPARE(hook.events, QStringList{"0:clear"});
    QTRY_COMPARE(saves, edit ? 1 : 0);

    engine->Close();
    // Close runs the exit function in read mode too, unlike a page switch, which leaves it out
    // there. The mode decides only about the save: 2 in edit mode, one each for ClearTable and
    // Close, and 0 in read mode.
    QCOMPARE(hook.events, QStringList({"0:clear", "0:exit"}));
    QTRY_COMPARE(saves, edit ? 2 : 0);
    QVERIFY(!engine->isTemplateLoaded());
    // Closing keeps the device record. It is empty in the read row because
    // slotSetDeviceReady(false) has already cleared it there.
    QCOMPARE(engine->GetDeviceInfo().model, edit ? QString("ZN1103") : QString());

    // Nothing is saved once the report is closed, whatever the mode.
    engine->slotSetDeviceReady(true);
    engine->SaveToFile();
    QCOMPARE(savesSoFar(), edit ? 2 : 0);
}

// The reports folder goes after the report was saved there: the next save's failure is shown,
// once for the run of failures, and the last save of a closing report is shown before Close
// returns, while the window is still there.
void tst_VNATemplateEngineSession::saveThatFailsAfterWorkingIsShownBeforeClosing()
{
    start();
    countSaves();
    QStringList messages;
    MessageAnswer answer(&messages, QDialogButtonBox::Ok);
    engine->ClearTable();
    // The first save has to be finished and the file in place before the folder goes; the test is
    // about a failure that follows a success.
    QTRY_VERIFY(!engine->getConfigReport()->getSaver()->isBusy());
    QVERIFY(QFile::exists(reportPath()));
    QCOMPARE(messages, QStringList());

    const QString folder = QFileInfo(reportPath()).absolutePath();
    // A plain file takes the folder's name, so the folder cannot be created again and the save
    // fails whatever access rights the user has. Just removing the folder would not be enough if
    // saving creates it.
    QVERIFY(QDir(folder).removeRecursively());
    writeFile(folder, "a file where the reports folder was");
    engine->ClearTable();
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains("The report could not be saved to '" + reportPath() + "'"),
             qPrintable(messages.first()));
    // The second failure in a row. The 30 ms after the saver is idle leave the 5 ms answering
    // timer several ticks to find a second message, so an unchanged count of 1 means that none was
    // shown.
    engine->ClearTable();
    QTRY_VERIFY(!engine->getConfigReport()->getSaver()->isBusy());
    QTest::qWait(30);
    QCOMPARE(messages.size(), 1);

    // Working again, then failing again at the close: shown before Close returns.
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().mkpath(folder));
    // This save succeeds and so ends the run of failures. Without it the failure at the close
    // would belong to the same run and would not be shown again.
    engine->ClearTable();
    QTRY_VERIFY(!engine->getConfigReport()->getSaver()->isBusy());
    QVERIFY(QFile::exists(reportPath()));
    QVERIFY(QDir(folder).removeRecursively());
    writeFile(folder, "a file where the reports folder was");
    engine->Close();
    // Compared without waiting on purpose: a message that came only after Close returned has to
    // fail the test.
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages.last().contains("The report could not be saved to '" + reportPath() + "'"),
             qPrintable(messages.last()));
    // The plain file has to go, or the next test could not have a reports folder at this path.
    QVERIFY(QFile::remove(folder));
}

// Pages at navigation positions 0, 2 and 3.
void tst_VNATemplateEngineSession::navigationGetters()
{
    start();
    QCOMPARE(engine->GetNumMainTemplateInView(), 0);
    QCOMPARE(engine->getActiveTempalteType(), int(VNATemplateInfo::MainTable));
    engine->ShowTemplate(1);
    // Page 1 is at position 2. The splitter at position 1 is stepped over, so the page before is
    // at 0 and the one after at 3.
    QCOMPARE(engine->GetNumBeforeActiveTemplateInView(), 0);
    QCOMPARE(engine->GetNumAfterActiveTemplateInView(), 3);
    QCOMPARE(engine->getActiveTempalteType(), int(VNATemplateInfo::Test));
    engine->ShowTemplate(2);
    QCOMPARE(engine->GetNumBeforeActiveTemplateInView(), 2);
    // Page 2, at position 3, is the last, and -1 says that there is no page after it; page 0
    // likewise has none before it.
    QCOMPARE(engine->GetNumAfterActiveTemplateInView(), -1);
    engine->ShowTemplate(0);
    QCOMPARE(engine->GetNumBeforeActiveTemplateInView(), -1);
    QCOMPARE(engine->GetNumInViewForTemplate(-1), -1);
    // The argument is a page index, the result a position. Indexes run from 0 to 2 here, so 3
    // gives -1 although a position 3 exists, and index 2 gives position 3.
    QCOMPARE(engine->GetNumInViewForTemplate(3), -1);
    QCOMPARE(engine->GetNumInViewForTemplate(2), 3);
    QCOMPARE(engine->GetStartScripts(), engine->getTemplates().at(0)->buildScriptPrelude(false, 0));
    QVERIFY(engine->GetStartScripts().contains("const qt_ModeAppSRP = qt_VNATemplateMode.EDIT;"));
    QCOMPARE(engine->GetPathContext(), dataFolder());
}

// Before any page exists, and for a page that is not there, nothing fails and nothing changes.
void tst_VNATemplateEngineSession::withoutPages()
{
    QStringList messages;
    // Closes a message window should one open, so that the test cannot hang in its event loop.
    MessageAnswer answer(&messages);
    LogCapture log;
    engine->ShowTemplate(0);
    engine->Close();
    engine->ClearTable();
    QCOMPARE(engine->getActiveTempalteType(), -1);
    QCOMPARE(engine->GetNumMainTemplateInView(), -1);
    QCOMPARE(engine->GetNumBeforeActiveTemplateInView(), -1);
    QCOMPARE(engine->GetNumAfterActiveTemplateInView(), -1);
    QCOMPARE(engine->getActiveTempalteInstruction(), QString());
    QCOMPARE(engine->GetStartScripts(), QString());
    // This is the whole list of warnings: Close, ClearTable and the getters pass over missing
    // pages silently, and only ShowTemplate reports the index it could not find.
    QCOMPARE(log.messages(QtWarningMsg), QStringList{"VNATemplateEngine::ShowTemplate(): no page 0 among 0 pages"});

    start();
    log.clear();
    // With pages 0 to 2 loaded, 3 is the first index past the end and -1 the first below the
    // start. Both are refused and page 0 stays the active one.
    engine->ShowTemplate(3);
    engine->ShowTemplate(-1);
    QCOMPARE(engine->GetNumActiveTemplate(), 0);
    QCOMPARE(log.messages(QtWarningMsg), QStringList({"VNATemplateEngine::ShowTemplate(): no page 3 among 3 pages",
                                                      "VNATemplateEngine::ShowTemplate(): no page -1 among 3 pages"}));
}

// Rows: the analyzer's ready flag, the answer to the message, single-action mode, and whether
// another instrument answers at the address after the drop.
void tst_VNATemplateEngineSession::socketFailure_data()
{
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("singleAction");
    QTest::addColumn<bool>("swapped");
    // The mode of the engine and of the main page at the end. It is EDIT only where Retry finds
    // the same instrument again; Cancel, an analyzer not marked ready and a different instrument
    // all end in READ.
    QTest::addColumn<int>("mode");

    QTest::newRow("ready, retry: edit again") << true << int(QDialogButtonBox::Retry) << false << false << int(EDIT);
    QTest::newRow("ready, cancel: read") << true << int(QDialogButtonBox::Cancel) << false << false << int(READ);
    QTest::newRow("not ready: not responding") << false << int(QDialogButtonBox::Ok) << false << false << int(READ);
    QTest::newRow("single action, retry: quit") << true << int(QDialogButtonBox::Retry) << true << false << int(EDIT);
    QTest::newRow("single action, not ready: quit") << false << int(QDialogButtonBox::Ok) << true << false << int(READ);
    QTest::newRow("retry, another instrument: refused") << true << int(QDialogButtonBox::Retry) << false << true
                                                         << int(READ);
    QTest::newRow("single action, retry, another instrument: quit")
        << true << int(QDialogButtonBox::Retry) << true << true << int(READ);
}

void tst_VNATemplateEngineSession::socketFailure()
{
    QFETCH(bool, ready);
    QFETCH(int, answer);
    QFETCH(bool, singleAction);
    QFETCH(bool, swapped);
    QFETCH(int, mode);

    settings->setApplicationMode(singleAction ? Settings::ModeSingleAction : Settings::ModeInteractive);
    start();
    // This flag chooses the message: when set, the operator gets the network question with Retry
    // and Cancel; when not, the "not responding" text with Ok alone.
    socket->setFlagDeviceReady(ready);
    connect(socket.get(), &SocketController::signalResetWait, this, [this] { hook.events.append("reset"); });
    connect(engine.get(), &VNATemplateEngine::signalCloseMessage, this, [this] { hook.events.append("close"); });
    QTRY_VERIFY(QFile::exists(reportPath()));
    QTRY_VERIFY(!engine->getConfigReport()->getSaver()->isBusy());
    // The bytes are read once the saver is idle, so they are those of a finished save. The rows
    // that end in read mode compare the file with them later.
    const QByteArray saved = [this] {
        QFile file(reportPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // Collects the exit codes the engine asks for, so that a single action can end here while the
    // test goes on to check it.
    ExitRecorder exits;
    MessageAnswer answering(&hook.events, QDialogButtonBox::StandardButton(answer));
    LogCapture log;
    if (swapped)
        analyzer->instrument().execute("SIMulator:IDENtity:SERial 21000002");
    // Armed before the command is sent, so that the link is lost in the course of an ordinary
    // send.
    analyzer->armDrop(0);
    engine->send("*RST\n");
    // With a swapped instrument there are two windows: the network question, and after Retry the
    // refusal of the instrument found.
    QTRY_VERIFY(hook.events.filter("message:").size() == (swapped ? 2 : 1));

    // The port is filled in at run time because the system chose it. The ending 480000 stands for
    // the buttons Retry and Cancel, and the 400 of the texts below for Ok alone.
    const QString network = QString("message:ATTENTION!|Network settings error occured.<br/>Please check NetScope2 at "
                                    "127.0.0.1 TCP/IP Socket network protocol is ON, Port is %1|480000")
                                .arg(analyzer->port());
    const QString blanks(30, ' ');
    const QString notResponding = "message:ATTENTION!|Application ZN1103 is not responding.<br>" + blanks
        + "Please close the ZN1103 application, turn the device power off and on again.<br>" + blanks
        + "Then click \"Search\" button.|400";
    QCOMPARE(hook.events.filter("message:").first(), ready ? network : notResponding);
    QCOMPARE(log.messages(QtCriticalMsg).first(),
             QString("CRITICAL_ERROR::SocketController: connection to the analyzer software lost"));
    if (swapped) {
        // The instrument now at the address is named with the one of the report, and refused.
        QCOMPARE(hook.events.filter("message:").last(),
                 QString("message:ATTENTION!|The analyzer at 127.0.0.1:%1 is now ZN1103 21000002, not ZN1103 21000001 "
                         "of this report. The measurement does not go on.|400")
                     .arg(analyzer->port()));
        QVERIFY(!socket->getFlagDeviceReady());
    }
    QCOMPARE(engine->getModeEngine(), mode);
    QCOMPARE(int(engine->getTemplates().at(0)->getMode()), mode);
    // The link is up again only where editing goes on. A swapped instrument does answer at the
    // address, yet the socket must not count as connected to it.
    QCOMPARE(socket->isConnectionSuccessed(), mode == EDIT);
    if (mode == EDIT) {
        // Back in edit mode the page is reloaded and started again (the read page's exit
        // function runs first when it has loaded by then).
        QTRY_VERIFY(hook.events.contains("0:init"));
    } else {
        // Nothing is lost: the report stays as last saved and the page stays readable.
        QTest::qWait(50);
        // Read from disk again after the wait, so that a save set off by the failure would show up
        // as different bytes.
        QFile file(reportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), saved);
        QVERIFY(engine->getTemplates().at(0)->getWebView()->isVisible());
    }
    // A single action that met a link failure ends with an error code, also after a Retry.
    QCOMPARE(exits.codes, singleAction ? QList<int>{VNATemplateEngine::LinkFailedExitCode} : QList<int>());
    // A single action ends with its exit code and not through the quit callback, which takes no
    // argument and so could not pass a code on.
    QCOMPARE(quitRequests, 0);
    settings->setApplicationMode(Settings::ModeInteractive);
}

// Rows: a page script and the lines the analyzer then received.
void tst_VNATemplateEngineSession::commands_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("lines");
    // An empty text means that no critical message at all may be logged, not one with empty words.
    QTest::addColumn<QString>("critical");

    const QString states = programFolder() + "/../Corvex/data/resource/states/";
    const QString kits = programFolder() + "/../Corvex/data/resource/cal_kits/";
    // The doubled backslash leaves an escape for the script to read, so the engine receives a real
    // line feed. The transcript lists the line without it.
    QTest::newRow("send unchanged") << "ENGINE.send('*RST\\n')" << "undefined" << QStringList{"*RST"} << QString();
    QTest::newRow("query answered with a line feed") << "ENGINE.sendAndRead('*OPC?\\n')" << "1" << QStringList{"*OPC?"}
                                                     << QString();
    QTest::newRow("query with a time") << "ENGINE.sendAndRead('CALC1:PAR:COUN?\\n', 2000)" << "1"
                                       << QStringList{"CALC1:PAR:COUN?"} << QString();
    QTest::newRow("state with a blank") << "ENGINE.loadState('a b.sta')" << "undefined"
                                        << QStringList{"MMEMory:LOAD " + states + "a b.sta"} << QString();
    // 63 and 0 are the two ends of the accepted range, and 64 and -1 the first values outside it.
    // An accepted kit takes two lines, first loading the file into that number and then selecting
    // it; a refused one sends nothing.
    QTest::newRow("kit 63") << "ENGINE.loadCalKit(63, 'k')" << "undefined"
                            << QStringList({"MMEM:LOAD:CKIT63 " + kits + "k", "SENS1:CORR:COLL:CKIT 63"}) << QString();
    QTest::newRow("kit 0") << "ENGINE.loadCalKit(0, 'k')" << "undefined"
                           << QStringList({"MMEM:LOAD:CKIT0 " + kits + "k", "SENS1:CORR:COLL:CKIT 0"}) << QString();
    QTest::newRow("kit 64 refused") << "ENGINE.loadCalKit(64, 'k')" << "undefined" << QStringList()
                                    << "VNATemplateEngine::loadCalKit: calKit load error, wrong number";
    QTest::newRow("kit -1 refused") << "ENGINE.loadCalKit(-1, 'k')" << "undefined" << QStringList()
                                    << "VNATemplateEngine::loadCalKit: calKit load error, wrong number";
    // File names go into a command line as they are. In SCPI a line feed ends the command and a
    // semicolon starts another, so 'a;*RST' would also reset the analyzer; separators and '..'
    // would lead to files outside the folder itself.
    const QString invalidState = "VNATemplateEngine::loadState: invalid file name";
    QTest::newRow("state with a line feed") << "ENGINE.loadState('a\\n*RST')" << "undefined" << QStringList()
                                            << invalidState;
    QTest::newRow("state with a semicolon") << "ENGINE.loadState('a;*RST')" << "undefined" << QStringList()
                                            << invalidState;
    QTest::newRow("state in a folder") << "ENGINE.loadState('x/a.sta')" << "undefined" << QStringList() << invalidState;
    QTest::newRow("state above") << "ENGINE.loadState('..')" << "undefined" << QStringList() << invalidState;
    // Four backslashes in C++ make two in the script, which reads them as one, so the name tested
    // has a single backslash after the two dots.
    QTest::newRow("state with a backslash") << "ENGINE.loadState('..\\\\a.sta')" << "undefined" << QStringList()
                                            << invalidState;
    QTest::newRow("empty state") << "ENGINE.loadState('')" << "undefined" << QStringList() << invalidState;
    QTest::newRow("kit above") << "ENGINE.loadCalKit(1, '../k')" << "undefined" << QStringList()
                               << "VNATemplateEngine::loadCalKit: invalid file name";
}

void tst_VNATemplateEngineSession::commands()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    QFETCH(QStringList, lines);
    QFETCH(QString, critical);

    // A bare page with the engine as ENGINE is enough: these calls need the link, not a loaded
    // report, so start() is left out.
    QWebPage page;
    page.mainFrame()->addToJavaScriptWindowObject("ENGINE", engine.get());
    received();
    LogCapture log;
    const QVariant value = page.mainFrame()->evaluateJavaScript(script);
    // A call without a result comes back as an invalid QVariant. It is turned into the word
    // "undefined" so that it cannot be mistaken for an empty answer.
    QCOMPARE(value.isValid() ? value.toString() : QString("undefined"), result);
    // send returns before the simulator has read the line, so the count is waited for. Where no
    // line is expected the count matches at once, and only the further 20 ms would bring out a
    // line sent by mistake.
    QTRY_COMPARE(analyzer->transcript().commands().size(), lines.size());
    QTest::qWait(20);
    QCOMPARE(received(), lines);
    QCOMPARE(log.messages(QtCriticalMsg), critical.isEmpty() ? QStringList() : QStringList{critical});
}

// The analyzer is marked ready but the link is down: the query sends nothing and answers "";
// the failure is handled once, after the page's call has returned.
void tst_VNATemplateEngineSession::sendAndReadOnALostLink()
{
    start();
    // The two steps give a state in which flag and link disagree: marked ready, yet not connected.
    socket->setFlagDeviceReady(true);
    socket->disconnectFromHost();
    received();
    QStringList messages;
    MessageAnswer answer(&messages, QDialogButtonBox::Cancel);
    engine->clearRecordedCalls();

    VNAWebView* view = engine->getTemplates().at(0)->getWebView();
    // Two queries, one without and one with a time, are made within one script. The brackets and
    // the bar make two empty answers read "[|]", while an undefined one would show as a word.
    const QVariant value = view->page()->mainFrame()->evaluateJavaScript(
        "var a = ENGINE.sendAndRead('*IDN?\\n'); var b = ENGINE.sendAndRead('*IDN?\\n', 500); '[' + a + '|' + b + ']'");
    QCOMPARE(value.toString(), QString("[|]"));
    // Nothing may be handled yet at this point. A message window opened from within the query
    // would run an event loop in the middle of the page's script.
    QCOMPARE(engine->recordedCalls().filter("slotShowError"), QStringList());
    QTRY_COMPARE(messages.size(), 1);
    // Two queries failed, but the handler ran once, so the operator gets one message and not one
    // for each.
    QCOMPARE(engine->recordedCalls().filter("slotShowError"), QStringList{"slotShowError(sendAndRead socket error)"});
    QTest::qWait(30);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(received(), QStringList());

    // Not marked ready: the query goes out whatever the engine believes.
    socket->setFlagDeviceReady(false);
    // Without an argument the socket connects again to the address it was given in init.
    QVERIFY(socket->connectToHost());
    QCOMPARE(engine->sendAndRead("*IDN?\n"), QString("Simulated VNA,ZN1103,21000001,23.1.0"));
}

// Rows: what the analyzer answers to a page's number-list query while the page measures, and
// the message the operator then sees. Whatever the answer, the page gets a whole list or
// nothing, its message window closes and the report is untouched.
void tst_VNATemplateEngineSession::numberListAnswers_data()
{
    QTest::addColumn<QByteArray>("reply"); // null: the simulator's own frequency list
    QTest::addColumn<int>("delayMs");      // < 0: never
    QTest::addColumn<QString>("message");  // "": none; "network": the link-lost question

    // %1 takes the reason. The test fills in {n} and {n-1} later, as the number of points is known
    // only from the running simulator.
    const QString unreadable =
        "message:ATTENTION!|The analyzer's answer to SENSe1:FREQuency:DATA? could not be read: %1.|400";
    // A default QByteArray is null, which isNull() tells apart from an empty one. It stands for
    // the simulator's own list here, so an empty answer has to be written as a lone line feed.
    const QByteArray own;
    QTest::newRow("a whole list") << own << 0 << "";
    QTest::newRow("empty reply") << QByteArray("\n") << 0 << unreadable.arg("the answer is empty");
    // "short" and "long" are not sent as they stand: the test replaces them with the simulator's
    // list less its last item, or with that item twice.
    QTest::newRow("one point short") << QByteArray("short") << 0 << unreadable.arg("{n-1} numbers instead of {n}");
    QTest::newRow("one point long") << QByteArray("long") << 0 << unreadable.arg("more than {n} numbers");
    // Items are counted from 1, so in "1e6,abc" the second one is named.
    QTest::newRow("not a number") << QByteArray("1e6,abc\n") << 0
                                  << unreadable.arg("item 2 (&quot;abc&quot;) is not a finite number");
    // SCPI's codes for "not a number" and the infinities are never taken for values.
    QTest::newRow("SCPI not a number") << QByteArray("1e6,9.91E+37\n") << 0
                                       << unreadable.arg("item 2 (&quot;9.91E+37&quot;) is not a number");
    QTest::newRow("SCPI infinity") << QByteArray("-9.9E37,1e6\n") << 0
                                   << unreadable.arg("item 1 (&quot;-9.9E37&quot;) is not a number");
    // 16 MiB is 16777216 bytes, twice the limit of 8388608 named in the message, so reading has to
    // stop long before the line feed.
    QTest::newRow("16 MiB") << QByteArray(16 * 1024 * 1024, '5') + "\n" << 0
                            << unreadable.arg("longer than 8388608 bytes");
    QTest::newRow("no reply") << own << -1 << "network";
    // The answer comes 0.3 s after the time-out: it is dropped, never taken for another.
    QTest::newRow("late reply") << own << 700 << "network";
}

void tst_VNATemplateEngineSession::numberListAnswers()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, delayMs);
    QFETCH(QString, message);

    start();
    socket->setFlagDeviceReady(true);
    // A short time-out where the answer is late or missing; a long answer takes its time.
    socket->setReplyTimeout(delayMs != 0 ? 400 : 20000);
    socket->setResyncTimeout(20000);
    const QString query = "SENSe1:FREQuency:DATA?";
    // Asked of the instrument directly and not over the socket. It gives the exact text the page
    // should receive and, by its commas, the number of points to ask for.
    const QByteArray list = analyzer->instrument().execute(query.toUtf8()).replies.value(0).text;
    const int points = list.split(',').size();
    // With more than two points asked for, a reply of two items such as "1e6,abc" is too short as
    // well. Those rows thus show that the unreadable item is reported and not the count.
    QVERIFY(points > 2);
    // With 201 points, for example, "{n-1} numbers instead of {n}" becomes "200 numbers instead of
    // 201".
    message.replace("{n-1}", QString::number(points - 1)).replace("{n}", QString::number(points));
    if (reply == "short" || reply == "long") {
        // Both variants use only readable values, since the long one repeats the last item, so
        // nothing but the count is wrong.
        QByteArrayList items = list.split(',');
        if (reply == "short")
            items.removeLast();
        else
            items << items.last();
        reply = items.join(',') + "\n";
    }
    // A null reply without delay is the one case left to the simulator. Every other row sets what
    // is sent, or when, including the null reply that never comes.
    if (!reply.isNull() || delayMs != 0)
        analyzer->armReply(query.toUtf8(), reply, delayMs);
    received();
    QTRY_VERIFY(!engine->getConfigReport()->getSaver()->isBusy());
    // Kept as text once the saver is idle; after an unusable answer the document has to be equal
    // to it, character for character.
    const QString report = engine->getConfigReport()->document()->toString();

    LogCapture log;
    QStringList messages;
    // The page's own "Measuring" window is left open by this helper, so when it goes, the engine
    // has closed it.
    MessageAnswer answer(&messages, QDialogButtonBox::Cancel, "Measuring");
    VNAWebView* view = engine->getTemplates().at(0)->getWebView();
    // The script behaves like a measuring page: it opens its window, asks for the list, stores it
    // only when it is not empty and then asks once more. It returns the length of the text, the
    // page's cancel flag, the engine's cancel state and the last answer.
    const QVariant value = view->page()->mainFrame()->evaluateJavaScript(
        QString("qt_JSCanceled = false; ENGINE.ShowMessage('Information', 'Measuring');"
                "var text = ENGINE.sendAndReadNumbers('%1\\n', %2);"
                "if (text) REPORT.SetData('measured', text);"
                "var more = ENGINE.sendAndRead('*OPC?\\n');"
                "JSON.stringify([text.length, qt_JSCanceled, ENGINE.getCancelState(), more])")
            .arg(query)
            .arg(points));
    if (message.isEmpty()) {
        QCOMPARE(value.toString(), QString("[%1,false,false,\"1\"]").arg(list.size()));
        QCOMPARE(engine->getTemplates().at(0)->GetData("measured").toString(), QString::fromUtf8(list));
        return;
    }
    // Nothing kept, the message window closed, the page cancelled and asking nothing more of
    // a failed link.
    QCOMPARE(value.toString(), QString(message == "network" ? "[0,true,true,\"\"]" : "[0,true,true,\"1\"]"));
    QCOMPARE(engine->getConfigReport()->document()->toString(), report);
    QTRY_COMPARE(messages.size(), 1);
    if (message == "network") {
        QVERIFY2(messages.first().startsWith("message:ATTENTION!|Network settings error occured."), qPrintable(messages.first()));
        QCOMPARE(log.count(QtCriticalMsg, "CRITICAL_ERROR::sendAndRead socket error"), 1);
        QCOMPARE(engine->getModeEngine(), int(READ));
        // The *OPC? of the script is missing from the lines, which proves that nothing more was
        // sent once the link had failed.
        QCOMPARE(received(), QStringList{query});
    } else {
        QCOMPARE(messages.first(), message);
        QCOMPARE(engine->getModeEngine(), int(EDIT));
    }
    // Only the row with a real delay has an answer that can still come in. Where the delay is -1
    // there is none, and waiting for this warning would time out.
    if (delayMs > 0)
        QTRY_VERIFY(!log.messages(QtWarningMsg).filter(QRegularExpression("^SocketController: late answer dropped")).isEmpty());
}

// The settling time passes with the event loop running: the window paints, timers fire.
void tst_VNATemplateEngineSession::sendWithTimeoutWaitsWithoutBlocking()
{
    received();
    QElapsedTimer clock;
    clock.start();
    // A time of 0 sends without any settling time; the bound of one second only leaves room for a
    // slow machine.
    engine->sendWithTimeout("*CLS\n", 0);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    clock.restart();
    // Without a second argument the wait lasts about two seconds, as the bounds below require.
    engine->sendWithTimeout("*RST\n");
    QVERIFY2(clock.elapsed() >= 2000 && clock.elapsed() < 3500, qPrintable(QString::number(clock.elapsed())));
    // A 50 ms timer fires up to 40 times in two seconds. Ten is enough to show a running event
    // loop on a loaded machine, while a blocking wait would leave the count at 0.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QTRY_COMPARE(analyzer->transcript().commands().size(), 2);
    QCOMPARE(received(), QStringList({"*CLS", "*RST"}));
}

void tst_VNATemplateEngineSession::resetEndsAStalledQuery()
{
    // The simulator now holds back its answer, so without the reset the query would run to its own
    // limit of 10 seconds.
    analyzer->armStall(-1);
    // This timer can fire only if sendAndRead runs the event loop while it waits. The reset comes
    // after 0.2 s, so the query has to end well within the 2 s allowed, with an empty answer.
    QTimer::singleShot(200, engine.get(), [this] { engine->resetSocketControllerWait(); });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(engine->sendAndRead("*OPC?\n", 10000), QString());
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));

    // Without a link nothing is sent and nothing fails.
    engine->setSocketController(nullptr);
    LogCapture log;
    engine->send("*RST\n");
    QCOMPARE(engine->sendAndRead("*IDN?\n"), QString());
    engine->loadState("a.sta");
    engine->resetSocketControllerWait();
    // Four calls were made but three warnings are expected: a reset with nothing to wait for is
    // silent.
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList({"VNATemplateEngine::send: no analyzer link, nothing sent",
                          "VNATemplateEngine::sendAndRead: no analyzer link, nothing sent",
                          "VNATemplateEngine::loadState: no analyzer link, nothing sent"}));
}

// A plain listener of our own, not the simulated analyzer, sees the exact bytes.
void tst_VNATemplateEngineSession::commandBytesOnTheWire()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    QProcess listener;
    // The script prints its port first and flushes, since output to a pipe is held back otherwise
    // and the test would wait in vain. It then reads until the link closes and writes the bytes in
    // hexadecimal, so line feeds come through unchanged.
    listener.start(python, {"-c", "import socket, sys\n"
                                  "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(1)\n"
                                  "print(s.getsockname()[1], flush=True)\n"
                                  "c, _ = s.accept(); data = b''\n"
                                  "while True:\n"
                                  "    chunk = c.recv(65536)\n"
                                  "    if not chunk: break\n"
                                  "    data += chunk\n"
                                  "sys.stdout.write(data.hex())\n"});
    QVERIFY(listener.waitForReadyRead(10000));
    const int port = listener.readLine().trimmed().toInt();
    SocketController link;
    QVERIFY(link.connectToHost(AddressTCPIP("127.0.0.1", quint16(port))));
    engine->setSocketController(&link);

    engine->send("*RST\n");
    engine->send("SYST:PRES");
    engine->sendWithTimeout("*CLS\n", 0);
    engine->loadState("a b.sta");
    engine->loadCalKit(63, "k");
    engine->loadCalKit(64, "k");
    // Closing the link ends the listener's loop, and only then does it print what it received;
    // waiting for it to finish before this would time out.
    link.disconnectFromHost();
    // `link` is local to this test, so the engine has to let go of it before it is destroyed.
    engine->setSocketController(nullptr);
    QVERIFY(listener.waitForFinished(10000));

    const QByteArray folder = programFolder().toUtf8() + "/../Corvex/data/resource/";
    // "SYST:PRES" was sent without a line feed and none is added, so "*CLS" follows it directly.
    // loadState and loadCalKit do end their own lines, and the refused kit 64 leaves no byte at
    // all.
    const QByteArray expected = "*RST\nSYST:PRES*CLS\nMMEMory:LOAD " + folder + "states/a b.sta\nMMEM:LOAD:CKIT63 "
        + folder + "cal_kits/k\nSENS1:CORR:COLL:CKIT 63\n";
    QCOMPARE(QByteArray::fromHex(listener.readAllStandardOutput()), expected);
}

void tst_VNATemplateEngineSession::deviceTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("description") << "device_description" << "Vector network analyzer";
    QTest::newRow("verification name in capitals") << "VERIFICATION_NAME" << "factory_halvern";
    QTest::newRow("device") << "device" << "ZN1103 device";
    // A key that names none of the texts gives an empty text.
    QTest::newRow("none of them") << "x" << "";
}

void tst_VNATemplateEngineSession::deviceTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    VNADeviceInfo info = device();
    info.description = "Vector network analyzer";
    info.verificationName = "factory_halvern";
    info.deviceName = "ZN1103 device";
    engine->updateDeviceInfo(info);
    QCOMPARE(engine->GetDeviceInfoStr(key), text);

    // The record handed out is a copy.
    VNADeviceInfo copy = engine->GetDeviceInfo();
    copy.description = "changed";
    QCOMPARE(engine->GetDeviceInfo().description, info.description);
}

void tst_VNATemplateEngineSession::displayedModel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("connectedRecord");
    QTest::addColumn<QString>("waveguide");
    QTest::addColumn<QString>("model");

    // The model column follows from kind. Kind 0 shows the displayed model and ignores the
    // waveguide. Kind 2 joins with " & " the plain model, the module and the waveguide if there is
    // one; the module's part is its displayed model when its record is there, and its plain model
    // otherwise.
    QTest::newRow("single device") << 0 << false << "" << "ZN 1103";
    QTest::newRow("composite with its connected device") << 2 << true << "" << "ZN1103 & ACM 2";
    QTest::newRow("composite without the record") << 2 << false << "" << "ZN1103 & ACM2";
    QTest::newRow("composite with a waveguide") << 2 << true << "WR-90" << "ZN1103 & ACM 2 & WR-90";
    QTest::newRow("single device with a waveguide") << 0 << false << "WR-90" << "ZN 1103";
}

void tst_VNATemplateEngineSession::displayedModel()
{
    QFETCH(int, kind);
    QFETCH(bool, connectedRecord);
    QFETCH(QString, waveguide);
    QFETCH(QString, model);

    VNADeviceInfo module;
    module.model = "ACM2";
    // The displayed names differ from the plain ones by a blank, so "ACM 2" or "ACM2" in the
    // result tells which field was used.
    module.displayedModel = "ACM 2";
    VNADeviceInfo info = device();
    info.displayedModel = "ZN 1103";
    info.kind = kind;
    info.connectedDeviceModel = "ACM2";
    info.connectedDevice = connectedRecord ? &module : nullptr;
    info.waveguideDeviceModel = waveguide;
    engine->updateDeviceInfo(info);
    const QVariant shown = engine->getDisplayedModel();
    // The type is checked as well, because toString() would also turn a variant of another type
    // into text.
    QCOMPARE(shown.userType(), int(QMetaType::QString));
    QCOMPARE(shown.toString(), model);
}

void tst_VNATemplateEngineSession::visaController()
{
    // Without a controller both checks say no, and attaching one turns both to yes, even though
    // its analyzer is not ready.
    QVERIFY(!engine->CheckBrannockStatus());
    QVERIFY(!engine->CheckSpectrumAnalyzerStatus());
    VNABrannockThread visa;
    engine->setBrannock(&visa);
    QVERIFY(engine->CheckBrannockStatus());
    QVERIFY(engine->CheckSpectrumAnalyzerStatus()); // no spectrum analyzer attached
    QVERIFY(!visa.isAnalyzerReady());
    // The controller is local to this test, so it is taken out of the engine before it is
    // destroyed.
    engine->setBrannock(nullptr);
    visa.remove();
}

// The pages and message windows are widgets, so they need the application object this macro
// creates. The include after it is required because two classes with Q_OBJECT are declared in this
// source and not in a header.
QTEST_MAIN(tst_VNATemplateEngineSession)
#include "tst_VNATemplateEngineSession.moc"
