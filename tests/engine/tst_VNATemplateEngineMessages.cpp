/*
 * Runs the report engine's operator-facing calls, from C++ and from page script, and checks the
 * windows shown, the values returned, the signals sent and the lines logged. Each test gets a new
 * engine from init(), and cleanup() destroys it. Tests that need a real report page call start()
 * first; the others expose the engine as ENGINE to a bare QWebPage. Script and C++ handlers append
 * to one shared event list, which makes their relative order testable. Calls that open a modal
 * dialog block, so onModalDialog() has to be armed before them.
 */
#include "DialogTestTools.h"
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "RecordingTemplateEngine.h"
#include "Settings.h"
#include "SocketController.h"
#include "TemporaryHome.h"
#include "TestFiles.h"
#include "VNABrannockThread.h"
#include "VNAMessageBox.h"
#include "VNAPowerMetrThread.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What the page script reports through HOOK.
class Recorder : public QObject
{
    Q_OBJECT

public:
    // Entries stay in arrival order, and the tests' own lambdas append here too, so one comparison
    // covers script and C++ events together.
    QStringList events;

public slots:
    // A slot, because the WebKit bridge lets script call an object's slots by name.
    void record(const QString& event) { events.append(event); }
};

// The main page's script: qt_JSCanceled reports every value a caller sets.
const QByteArray pageScript = "var jsCanceled = false;\n"
                              "Object.defineProperty(window, 'qt_JSCanceled', {\n"
                              "    get: function() { return jsCanceled; },\n"
                              "    set: function(v) { jsCanceled = v; if (window.HOOK) HOOK.record('js:' + v); } });\n";

// Runs `action` on the modal dialog that the next call opens, once it is on screen.
void onModalDialog(const std::function<void(QWidget*)>& action)
{
    // Armed before the blocking call and fired by the dialog's own event loop. This function has
    // returned by then, so the timer lives on the heap and the lambda holds copies of the pointer
    // and the action.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before the action runs, so that an action which lets events through can't be
            // started a second time. Deletion is deferred because this code runs inside the
            // timer's own signal.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

QStringList labelTexts(QWidget* window)
{
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Labels without text are skipped, so the expected lists hold nothing but the wording on
        // the window.
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace

class tst_VNATemplateEngineMessages : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // Declared in order of dependency: settings is given a pointer to core, and engine is given
    // pointers to both. Members are destroyed in reverse, so engine goes first and core last.
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RecordingTemplateEngine> engine;
    // Shared by all tests, so init() empties it, and start() empties it again once the page has
    // loaded.
    Recorder hook;

    // Ends in a slash so that a file name can be appended directly, as in dataFolder() + "lib.js".
    QString dataFolder() const { return home.path() + "/data/"; }

    // The operator message window, once shown.
    static VNAMessageBox* messageWindow()
    {
        // Searches the application's top-level widgets instead of asking the engine, so a hidden
        // window is found as well. Null means that no such window exists, which cleanup() relies
        // on.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<VNAMessageBox*>(widget))
                return box;
        }
        return nullptr;
    }
    static QDialogButtonBox* buttonsOf(QWidget* window) { return window->findChild<QDialogButtonBox*>(); }

    // A started report whose active page is the main page, loaded with the script above.
    void start()
    {
        // A failed check in this helper returns from the helper alone; the calling test is marked
        // as failed but runs on.
        VNADeviceInfo info;
        info.model = "ZN1103";
        info.configFolder = home.path() + "/devices/";
        info.configFileName = "periodic.orf";
        info.dataFolder = dataFolder();
        QVERIFY(writeTestFile(info.getConfigPath(),
                              "<report><main/><item name_template='Main Table' version_template='1.0' "
                              "idd='MainTable'/></report>"));
        engine->LoadConfig(info, VNATemplateEngine::CONNECT);
        QVERIFY(engine->LoadTemplate(nullptr));
        VNAWebView* view = engine->getTemplates().first()->getWebView();
        // Loading a page clears its script window object and drops what was added to it, so the
        // recorder is added again after each clearing. The connection has to exist before the
        // waits below let the load proceed.
        connect(view, &VNAWebView::signalJSWinObjCleared, this, [this](VNAWebView* cleared) {
            cleared->page()->mainFrame()->addToJavaScriptWindowObject("HOOK", &hook);
        });
        QTRY_VERIFY(view->isLoaded());
        // A loaded view doesn't prove that the recorder is in place, so the script itself is
        // asked. Without it the setter in the page script would silently record nothing.
        QTRY_VERIFY(view->page()->mainFrame()->evaluateJavaScript("window.HOOK !== undefined").toBool());
        // Drops whatever was recorded during loading, so a test sees its own events only.
        hook.events.clear();
    }

    QVariant runScript(const QString& script)
    {
        // Needs start() to have run: first() requires a non-empty list of templates.
        return engine->getTemplates().first()->getWebView()->page()->mainFrame()->evaluateJavaScript(script);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void operatorMessageWindow();
    void rejectionChain_data();
    void rejectionChain();
    void sleepJs_data();
    void sleepJs();
    void attenuatorDialog_data();
    void attenuatorDialog();
    void portDialog_data();
    void portDialog();
    void logging();
    void internalError();
};

void tst_VNATemplateEngineMessages::initTestCase()
{
    QVERIFY(home.isValid());
    // Written once, since the temporary home lasts as long as the test object and start() points
    // each report at the same data folder.
    QVERIFY(writeTestFile(dataFolder() + "lib.js", pageScript));
}

void tst_VNATemplateEngineMessages::init()
{
    core = std::make_unique<Tools::LocalizationCore>();
    // The macro must expand to a string literal, because it is joined to the path at compile time.
    core->setLocalizationDirectory(TESSARA_TEST_DATA_DIR "/localization");
    settings = std::make_unique<Settings>(home.path() + "/bin", core.get());
    engine = std::make_unique<RecordingTemplateEngine>(nullptr, nullptr, settings.get());
    engine->setLocalizationCore(core.get());
    // An empty request, so a call to it leaves the test process running.
    engine->setQuitRequest([] {});
    hook.events.clear();
}

void tst_VNATemplateEngineMessages::cleanup()
{
    engine.reset();
    // The window must go with its engine. A leftover one would be found by messageWindow() in the
    // next test and taken for that test's own.
    QVERIFY(!messageWindow());
}

// Shown without waiting, modal, one window reused; the mask decides the buttons.
void tst_VNATemplateEngineMessages::operatorMessageWindow()
{
    // Before any message there is no window to ask or to change.
    QVERIFY(engine->getCancelState());
    engine->SetMessageContent("nothing to change");
    QVERIFY(!messageWindow());

    engine->ShowMessage("Calibration", "Connect <b>OPEN</b> to port 1");
    VNAMessageBox* box = messageWindow();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), box);
    QCOMPARE(labelTexts(box), QStringList({"Calibration", "Connect <b>OPEN</b> to port 1"}));
    // No mask was passed, so this is the default: Cancel alone.
    QCOMPARE(buttonsOf(box)->standardButtons(), QDialogButtonBox::Cancel);
    QVERIFY(closeButtonOf(*box)->isEnabled());
    // The state is true before any window exists, false while this one waits, and true again once
    // it is closed, as rejectionChain() checks.
    QVERIFY(!engine->getCancelState());

    // A mask of 0 gives the operator no way out: there are no buttons and the close button is
    // disabled. Closing is then up to the program or the page.
    engine->ShowMessage("Wait", "Measuring", 0);
    QCOMPARE(messageWindow(), box);
    QVERIFY(box->isVisible());
    QCOMPARE(labelTexts(box), QStringList({"Wait", "Measuring"}));
    QCOMPARE(buttonsOf(box)->standardButtons(), QDialogButtonBox::NoButton);
    QVERIFY(!closeButtonOf(*box)->isEnabled());

    // Replaces the text alone; the title, the buttons and the visibility stay as the last
    // ShowMessage() set them.
    engine->SetMessageContent("Measuring 50 %");
    QCOMPARE(labelTexts(box), QStringList({"Wait", "Measuring 50 %"}));
    QCOMPARE(buttonsOf(box)->standardButtons(), QDialogButtonBox::NoButton);
    QVERIFY(box->isVisible());

    // A page shows it the same way, with the constants it has for the buttons.
    start();
    // The page's constants must equal Qt's button values, since the combined number is used as the
    // mask: 0x4000 for Yes and 0x10000 for No give 0x14000.
    runScript("ENGINE.ShowMessage('Question', 'Go on?', qt_Buttons.YES | qt_Buttons.NO)");
    QCOMPARE(messageWindow(), box);
    QCOMPARE(buttonsOf(box)->standardButtons(), QDialogButtonBox::Yes | QDialogButtonBox::No);
}

// Rows: the buttons, what the operator or the page does, whether the chain runs.
void tst_VNATemplateEngineMessages::rejectionChain_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("rejected");

    // The number after "button" is the Qt button value in hexadecimal: 400 is Ok, 4000 is Yes,
    // 10000 is No and 400000 is Cancel.
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << "button 400" << false;
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes | QDialogButtonBox::No) << "button 4000" << false;
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "button 400000" << true;
    QTest::newRow("No") << int(QDialogButtonBox::Yes | QDialogButtonBox::No) << "button 10000" << true;
    QTest::newRow("close button") << int(QDialogButtonBox::Ok) << "close" << true;
    QTest::newRow("closed by the page") << 0 << "signal" << true;
    // The window has already been accepted with OK here, yet the page's signal still has to run
    // the whole chain.
    QTest::newRow("closed by the page while hidden") << int(QDialogButtonBox::Ok) << "hidden signal" << true;
}

void tst_VNATemplateEngineMessages::rejectionChain()
{
    QFETCH(int, mask);
    QFETCH(QString, action);
    QFETCH(bool, rejected);

    VNABrannockThread visa;
    engine->setBrannock(&visa);
    start();
    SocketController socket;
    engine->setSocketController(&socket);
    VNATemplate* page = engine->getTemplates().first();
    // These three handlers write to the same list as the page script, so the comparison below
    // checks the order across all four steps.
    connect(&socket, &SocketController::signalResetWait, this, [this] { hook.events.append("reset"); });
    connect(page->getPowerMeter(), &VNAPowerMetrThread::signalCancel, this, [this] { hook.events.append("power"); });
    connect(&visa, &VNABrannockThread::signalAbort, this, [this] { hook.events.append("abort"); });

    engine->ShowMessage("Title", "Text", mask);
    VNAMessageBox* box = messageWindow();
    if (action.startsWith("button")) {
        // For "button 4000", section() yields "4000", which read in base 16 is 0x4000, the Yes
        // button.
        buttonsOf(box)->button(QDialogButtonBox::StandardButton(action.section(' ', 1).toInt(nullptr, 16)))->click();
    } else if (action == "close") {
        closeButtonOf(*box)->click();
    } else {
        if (action == "hidden signal") {
            buttonsOf(box)->button(QDialogButtonBox::Ok)->click();
            // Leaves only what the signal causes to be compared, not anything from the click that
            // hid the window.
            hook.events.clear();
        }
        // Calling a signal from script emits it on the engine.
        runScript("ENGINE.signalCloseMessage()");
    }

    QVERIFY(!box->isVisible());
    QVERIFY(engine->getCancelState());
    // A rejection first resets the socket wait, then sets the page's flag, then cancels the power
    // meter and last sends the abort. Accepting must leave the list empty, so even setting the
    // flag to false would fail the test.
    QCOMPARE(hook.events, rejected ? QStringList({"reset", "js:true", "power", "abort"}) : QStringList());
    QCOMPARE(runScript("qt_JSCanceled").toBool(), rejected);
    QCOMPARE(page->getPowerMeter()->isCanceled(), rejected);

    // The engine lives until cleanup(), longer than this local object, so its pointer is withdrawn
    // first.
    engine->setBrannock(nullptr);
    visa.remove();
}

void tst_VNATemplateEngineMessages::sleepJs_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("window");    // a message window with Cancel, pressed after 100 ms
    QTest::addColumn<bool>("result");
    // Limits in milliseconds for the whole call: the lower one is inclusive, the upper one
    // exclusive.
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("below");

    // The lower limit is 90 and not 100 because the clock starts after the press has been
    // scheduled, so the measured time can fall slightly short of 100. Staying below 500 proves
    // that the 700 ms sleep was cut short.
    QTest::newRow("cancelled") << "ENGINE.sleepJs(700, true)" << true << false << 90 << 500;
    // Cancel is pressed here too, but without the second argument the sleep runs its full time and
    // returns true.
    QTest::newRow("rejection not awaited") << "ENGINE.sleepJs(700)" << true << true << 700 << 1500;
    // With no window getCancelState() is already true, as operatorMessageWindow() checks; that
    // alone must not end the sleep.
    QTest::newRow("no window ever shown") << "ENGINE.sleepJs(700, true)" << false << true << 700 << 1500;
    QTest::newRow("zero") << "ENGINE.sleepJs(0)" << false << true << 0 << 200;
    QTest::newRow("negative") << "ENGINE.sleepJs(-5)" << false << true << 0 << 200;
}

void tst_VNATemplateEngineMessages::sleepJs()
{
    QFETCH(QString, call);
    QFETCH(bool, window);
    QFETCH(bool, result);
    QFETCH(int, atLeast);
    QFETCH(int, below);

    QWebPage page;
    page.mainFrame()->addToJavaScriptWindowObject("ENGINE", engine.get());
    if (window) {
        engine->ShowMessage("Calibration", "Wait");
        // Fires while the script call below is still running, so it also proves that sleepJs()
        // keeps handling events. A plain blocking sleep would hold the click back until the full
        // time had passed.
        QTimer::singleShot(100, [] { buttonsOf(messageWindow())->button(QDialogButtonBox::Cancel)->click(); });
    }
    QElapsedTimer clock;
    clock.start();
    const QVariant value = page.mainFrame()->evaluateJavaScript(call);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(value.toBool(), result);
    QVERIFY2(elapsed >= atLeast && elapsed < below, qPrintable(QString::number(elapsed)));
}

void tst_VNATemplateEngineMessages::attenuatorDialog_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("result");

    const QString labels = "['Port 1', 'Port 2', 'Port 3']";
    // Typing 7 replaces the last default, so 10, 20, 30 comes back as 10, 20, 7.
    QTest::newRow("a default per label") << "ENGINE.ShowSelectEditDialog('Attenuators', 'dB', " + labels
                                                + ", ['10', '20', '30'])"
                                         << true << QStringList({"10", "20", "30"}) << QStringList({"10", "20", "7"});
    // Two defaults for three labels: none of them is used, not even for the first two fields, so
    // all start empty.
    QTest::newRow("too few defaults") << "ENGINE.ShowSelectEditDialog('Attenuators', 'dB', " + labels + ", ['10', '20'])"
                                      << true << QStringList({"", "", ""}) << QStringList({"", "", "7"});
    QTest::newRow("no defaults") << "ENGINE.ShowSelectEditDialog('Attenuators', 'dB', " + labels + ")" << true
                                 << QStringList({"", "", ""}) << QStringList({"", "", "7"});
    // The 7 is typed here as well, but cancelling discards it and the result is empty.
    QTest::newRow("cancelled") << "ENGINE.ShowSelectEditDialog('Attenuators', 'dB', " + labels + ", ['10', '20', '30'])"
                               << false << QStringList({"10", "20", "30"}) << QStringList();
}

// The operator sees the defaults, types 7 into the last field and accepts, or cancels.
void tst_VNATemplateEngineMessages::attenuatorDialog()
{
    QFETCH(QString, call);
    QFETCH(bool, accept);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, result);

    QWebPage page;
    page.mainFrame()->addToJavaScriptWindowObject("ENGINE", engine.get());
    QStringList fields;
    // Capturing fields by reference is sound because the script call below returns only after the
    // dialog has closed.
    onModalDialog([&fields, accept](QWidget* dialog) {
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        for (QLineEdit* edit : edits)
            fields.append(edit->text());
        edits.last()->setText("7");
        if (accept)
            buttonsOf(dialog)->button(QDialogButtonBox::Ok)->click();
        else
            buttonsOf(dialog)->button(QDialogButtonBox::Cancel)->click();
    });
    // Turned into JSON text within the script, so the list reaches C++ as one string and is parsed
    // there, whatever the bridge makes of arrays.
    const QVariant value = page.mainFrame()->evaluateJavaScript("JSON.stringify(" + call + ")");
    QCOMPARE(fields, shown);
    QCOMPARE(QJsonDocument::fromJson(value.toString().toUtf8()).toVariant().toStringList(), result);
}

void tst_VNATemplateEngineMessages::portDialog_data()
{
    QTest::addColumn<QList<int>>("uncheck"); // 0-based
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("result");

    // The result counts from 0 and the row name from 1: clearing boxes 0 and 2 leaves [1,3], which
    // are ports 2 and 4.
    QTest::newRow("ports 2 and 4") << QList<int>{0, 2} << true << "[1,3]";
    // Nothing is clicked and every port is returned, so the boxes must start out checked.
    QTest::newRow("all") << QList<int>() << true << "[0,1,2,3]";
    // An empty choice gives the same [-1] as cancelling, so a caller can't tell the two apart.
    QTest::newRow("none") << QList<int>{0, 1, 2, 3} << true << "[-1]";
    QTest::newRow("cancelled") << QList<int>{0, 2} << false << "[-1]";
}

void tst_VNATemplateEngineMessages::portDialog()
{
    QFETCH(QList<int>, uncheck);
    QFETCH(bool, accept);
    QFETCH(QString, result);

    QWebPage page;
    page.mainFrame()->addToJavaScriptWindowObject("ENGINE", engine.get());
    int boxes = 0;
    onModalDialog([&boxes, uncheck, accept](QWidget* dialog) {
        const QList<QCheckBox*> checks = dialog->findChildren<QCheckBox*>();
        boxes = checks.size();
        // A click toggles the box, and the boxes are taken to be found in port order.
        for (int port : uncheck)
            checks.at(port)->click();
        // The dialog has OK only: the operator cancels with the close button.
        if (accept)
            buttonsOf(dialog)->button(QDialogButtonBox::Ok)->click();
        else
            closeButtonOf(*dialog)->click();
    });
    QCOMPARE(page.mainFrame()->evaluateJavaScript("JSON.stringify(ENGINE.showSelectPortDialog('Ports', 'Choose', 4))")
                 .toString(),
             result);
    QCOMPARE(boxes, 4);
}

void tst_VNATemplateEngineMessages::logging()
{
    QWebPage page;
    page.mainFrame()->addToJavaScriptWindowObject("ENGINE", engine.get());
    QStringList warnings;
    connect(engine.get(), &VNATemplateEngine::signalWarning, this, [&warnings](QString msg, QtMsgType type, bool js) {
        // One arg() call with several values fills the markers in a single pass, so the "%2"
        // inside the message survives. Chained calls would replace it.
        warnings.append(QStringLiteral("%1|%2|%3").arg(msg, QString::number(int(type)), QString::number(js)));
    });
    LogCapture log;
    page.mainFrame()->evaluateJavaScript("ENGINE.ErrorJS(12, 'm %2', 'u'); ENGINE.ShowWarningInQt('w \"q\"');"
                                         "ENGINE.ShowLogFromJs('i'); ENGINE.debug('d');");
    // A single arg() fills the lowest marker, %1, and leaves the message's own %2 alone. The list
    // has one entry, so of the four script calls just ErrorJS raises the signal.
    QCOMPARE(warnings, QStringList{QString("m %2 in line 12. url: u|%1|1").arg(int(QtCriticalMsg))});
    QCOMPARE(log.messages(QtCriticalMsg), QStringList{"JS ERROR: \"m %2 in line 12. url: u\""});
    // QDebug puts a QString in quotes and escapes the quotes inside it, so w "q" is logged as "w
    // \"q\"".
    QCOMPARE(log.messages(QtWarningMsg), QStringList{"VNATemplateEngine::ShowWarningInQt: \"w \\\"q\\\"\""});
    QCOMPARE(log.messages(QtInfoMsg), QStringList{"JS Logger: i"});
    QCOMPARE(log.messages(QtDebugMsg), QStringList{"\"d\""});
}

// A computation error waits for the operator; the page keeps its mode.
void tst_VNATemplateEngineMessages::internalError()
{
    start();
    QStringList shown;
    onModalDialog([&shown](QWidget* dialog) {
        shown = labelTexts(dialog);
        // The buttons are added in hexadecimal, so the "400" expected below means OK and nothing
        // else.
        shown.append(QString::number(int(buttonsOf(dialog)->standardButtons()), 16));
        buttonsOf(dialog)->button(QDialogButtonBox::Ok)->click();
    });
    // Returns only after the dialog has been answered, so the list is already filled when it is
    // compared.
    emit engine->getTemplates().first()->signalError("E");
    // Six tabs and two spaces: this whitespace is part of the message text and has to match
    // exactly.
    const QString indent = QString(6, '\t') + "  ";
    QCOMPARE(shown, QStringList({"Internal Error",
                                 " Internal error occured. Please, check connection and try again.<br>" + indent
                                     + "If necessary please restart both Tessara and original device software.<br>"
                                     + indent + "The error is: E",
                                 "400"}));
    QCOMPARE(engine->getModeEngine(), int(EDIT));
    QCOMPARE(int(engine->getTemplates().first()->getMode()), int(EDIT));
}

// The generated moc source is included below because classes with Q_OBJECT are declared in this
// source file and not in a header.
QTEST_MAIN(tst_VNATemplateEngineMessages)
#include "tst_VNATemplateEngineMessages.moc"
