// The main window's frame: tool bars, debug controls, place, style sheets, the About window's
// place, the debug console, the database dialog, closing and destruction.

#include "MainWindowBench.h"

#include "HelpWindow.h"
#include "LogCapture.h"
#include "ScreenLayout.h"
#include "Settings.h"
#include "VNABrannockThread.h"
#include "VNAStyleManager.h"
#include "VNATemplateEngine.h"
#include "VNAWindowPalette.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

namespace {

// The navigation bar's widgets, in bar order, as "objectName:text".
QStringList navigationBarContent(const MainWindowFixture& fixture)
{
    // Tool buttons give their name and text, other widgets only their name, and an action without
    // a widget adds nothing. The order is that of the bar's actions, so a moved button changes the
    // result as much as a missing one.
    auto* bar = fixture.child<QToolBar>("navigationBar");
    QStringList content;
    for (QAction* action : bar->actions()) {
        QWidget* widget = bar->widgetForAction(action);
        if (auto* button = qobject_cast<QToolButton*>(widget))
            content.append(button->objectName() + QLatin1Char(':') + button->text());
        else if (widget)
            content.append(widget->objectName());
    }
    return content;
}

// debugControls() expects each of these to be hidden outside debug mode. They still exist and work
// there: consoleRouting() sets the check box without turning debug mode on.
const QStringList kDebugControls{"radioButtonNoReadMode",     "radioButtonInstruction",    "radioButtonRead",
                                 "radioButtonPrint",          "radioButtonCERT",           "radioButtonCERT_UNC",
                                 "radioButtonLabCert",        "radioButtonFactCertShort",  "tabWidgetDebugInfo",
                                 "pushButtonClearDebug",      "checkBoxEnableWebInspErrors"};

// The order matters: consoleRouting() reads the panes in this order and compares them with the
// ALL, INFO, WARN, JS WARN and JS INSP texts of its data rows.
const char* const kPanes[] = {"plainTextAll", "plainTextInfo", "plainTextWarning", "plainTextJs",
                              "plainTextJsInspector"};

// Qt parses a widget's style sheet when the widget is polished, which may otherwise wait until it
// is shown. Polishing the window and its descendants here brings any parse warning into the log
// before the test reads it.
void polishAll(QWidget& window)
{
    window.ensurePolished();
    for (QWidget* widget : window.findChildren<QWidget*>())
        widget->ensurePolished();
    QCoreApplication::processEvents();
}

} // namespace

// Each test builds its own fixture and so starts with a fresh window; no state passes from one
// slot to the next. A slot ending in _data supplies the rows for the slot named without that
// ending.
class tst_MarlowChecker : public QObject
{
    Q_OBJECT

private slots:
    void navigationBar_data();
    void navigationBar();
    void debugControls_data();
    void debugControls();
    void frameAndPlace();
    void styleSheetsFollowTheStyleManager();
    void aboutWindowCentring();
    void consoleRouting_data();
    void consoleRouting();
    void consoleSources();
    void consoleClear();
    void consoleFloodFromFourThreads();
    void databaseButton_data();
    void databaseButton();
    void databaseDialog_data();
    void databaseDialog();
    void closing_data();
    void closing();
    void destructionReleasesEngineAndController();
};

void tst_MarlowChecker::navigationBar_data()
{
    QTest::addColumn<QString>("configName");
    QTest::addColumn<QStringList>("content");

    // The ampersands belong to the expected text, because text() returns a caption with its
    // mnemonic marker. The databaseButton entry is at index 8, a position databaseButton() relies
    // on.
    const QStringList buttons{"navigateButton:navigate",         "previousButton:previous test",
                              "nextButton:&next test",           "reportButton:&report",
                              "savePdfButton:&save as PDF",      "printButton:&print table",
                              "clearButton:&clear table",        "instructionButton:&instruction",
                              "databaseButton:&database",        "aboutButton:&about"};
    // Both rows expect the same ten buttons and captions; the configurations differ here only in
    // the logo label at the end. That label is no tool button, so it appears by its name alone.
    QTest::newRow("English, logo last") << "periodic" << (buttons + QStringList{"logoLabel"});
    QTest::newRow("Russian, no logo") << "periodic_ru" << buttons;
}

void tst_MarlowChecker::navigationBar()
{
    QFETCH(QString, configName);
    QFETCH(QStringList, content);

    MainWindowFixture fixture([&](TessaraCore* core) { core->setConfigName(configName); });
    QCOMPARE(navigationBarContent(fixture), content);
    for (const char* name : {"navigateButton", "previousButton", "aboutButton", "databaseButton"}) {
        QVERIFY2(!fixture.button(name)->icon().isNull(), name);
        QCOMPARE(fixture.button(name)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    auto* bar = fixture.child<QToolBar>("navigationBar");
    QCOMPARE(bar->iconSize(), QSize(48, 48));
    QVERIFY(!bar->isMovable());
    QCOMPARE(bar->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(fixture.window->toolBarArea(bar), Qt::TopToolBarArea);
    // A break before the bar starts a new row in the top area, so the navigation bar does not
    // share a line with the title bar, which frameAndPlace() finds in the same area.
    QVERIFY(fixture.window->toolBarBreak(bar));
}

void tst_MarlowChecker::debugControls_data()
{
    QTest::addColumn<bool>("debug");
    QTest::newRow("normal") << false;
    QTest::newRow("debug") << true;
}

void tst_MarlowChecker::debugControls()
{
    QFETCH(bool, debug);

    MainWindowFixture fixture([&](TessaraCore* core) { core->setDebug(debug); });
    // The window is not shown yet, so isVisible() would be false for every control in both modes.
    // isHidden() tells a control that was hidden itself from one that only waits for its parent.
    for (const QString& name : kDebugControls)
        QVERIFY2(fixture.child<QWidget>(name.toLatin1().constData())->isHidden() == !debug, qPrintable(name));
    QVERIFY(fixture.child<QRadioButton>("radioButtonNoReadMode")->isChecked());

    // The navigation panel starts hidden; the navigate button shows and hides it with the list.
    fixture.window->show();
    auto* panel = fixture.child<QWidget>("gbNavigate");
    QToolButton* navigate = fixture.button("navigateButton");
    QVERIFY(panel->isHidden());
    QVERIFY(navigate->isCheckable() && !navigate->isChecked());
    navigate->click();
    QVERIFY(navigate->isChecked());
    QVERIFY(panel->isVisible());
    QVERIFY(fixture.testList()->isVisible());
    // Opening the panel shows the test list in both modes, but the debug tabs inside it stay
    // hidden unless debug mode is on.
    QCOMPARE(fixture.child<QWidget>("tabWidgetDebugInfo")->isVisible(), debug);
    navigate->click();
    QVERIFY(!navigate->isChecked());
    QVERIFY(panel->isHidden());
}

void tst_MarlowChecker::frameAndPlace()
{
    // The areas must be set before the window is built, since it takes its place then. QRect edges
    // are inclusive: the right edge is 100 + 1600 - 1 = 1699 and the bottom 40 + 900 - 1 = 939, so
    // the centre is (100 + 1699) / 2 = 899 and (40 + 939) / 2 = 489 in whole numbers.
    ScreenLayout::setFixedAreas({QRect(100, 40, 1600, 900)});
    MainWindowFixture fixture;
    // Reset at once, before the first check: a failed check returns from the function, and the
    // fixed area would then stay in force for the tests that follow.
    ScreenLayout::setFixedAreas({});

    BenchMainWindow& window = *fixture.window;
    QCOMPARE(window.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessara"));
    QVERIFY(!window.windowIcon().isNull());
    // The fixture owns the window and destroys it itself, and closing() shows the window again
    // after a close. Deletion on close would break both.
    QVERIFY(!window.testAttribute(Qt::WA_DeleteOnClose));
    // The area's centre (899, 489) less half of the 1055 x 576 window (527, 287).
    QCOMPARE(window.pos(), QPoint(372, 202));

    auto* titleBar = fixture.child<QToolBar>("titleBar");
    QCOMPARE(window.toolBarArea(titleBar), Qt::TopToolBarArea);
    QCOMPARE(fixture.child<QLabel>("projectNameLabel")->text(), QStringLiteral("Tessara"));
    QCOMPARE(fixture.child<QLabel>("configNameLabel")->text(), QStringLiteral("[periodic]"));
    for (const char* name : {"minimizeButton", "maximizeButton", "closeButton"})
        QVERIFY2(fixture.button(name)->parentWidget() == titleBar, name);

    // The instruction window is made with the window, hidden and titled.
    QVERIFY(window.getHelpWindow()->isHidden());
    QCOMPARE(window.getHelpWindow()->windowTitle(), QStringLiteral("Instruction"));
    // So are the start screen and the About window.
    QVERIFY(window.getFirstScreen()->isHidden());
    QVERIFY(window.getAboutWindow()->isHidden());
    QCOMPARE(window.getAboutWindow()->windowModality(), Qt::ApplicationModal);
}

void tst_MarlowChecker::styleSheetsFollowTheStyleManager()
{
    // Capturing starts before the fixture is built, so parse warnings from the window's
    // construction are counted too.
    LogCapture log;
    MainWindowFixture fixture([](TessaraCore* core) { core->setDebug(true); });
    BenchMainWindow& window = *fixture.window;
    window.show();
    polishAll(window);

    // The test keeps its own style object and applies to it the same changes it signals to the
    // window. The expected sheets are then computed from this object and not read back from the
    // window.
    VNAStyle style = VNAStyleManager::instance()->getCurrentStyle();
    // A failed check inside this lambda leaves only the lambda. The failure is recorded, but the
    // test function goes on with its next step.
    const auto expectSheets = [&](const VNAStyle& expected) {
        const QString title = expected.getFont(QStringLiteral("FONT_TITLE")).getCss();
        const QString subtext = expected.getFont(QStringLiteral("FONT_SUBTEXT")).getCss();
        QVERIFY(fixture.testList()->styleSheet().startsWith(QStringLiteral("QListWidget{ %1 color:white;").arg(subtext)));
        QCOMPARE(fixture.child<QLabel>("lNavigate")->styleSheet(),
                 QStringLiteral("background-color:#767678;%1;color:white;").arg(title));
        // The configuration name and the disabled buttons' labels are dimmed, yet readable.
        const VNAWindowPalette palette(expected);
        QCOMPARE(fixture.child<QLabel>("configNameLabel")->styleSheet(),
                 subtext + QStringLiteral("color:%1;").arg(palette.windowDimmedText.name()));
        // The sheets are compared as plain text, so order and spacing count: here the font comes
        // after the colour, while the configuration name above has the font first.
        QCOMPARE(fixture.child<QLabel>("projectNameLabel")->styleSheet(),
                 QStringLiteral("margin-left:5px; color: white;") + subtext);
        for (QToolButton* button : fixture.child<QToolBar>("navigationBar")->findChildren<QToolButton*>()) {
            // A tool bar also owns tool buttons made by Qt, such as the one that opens items that
            // do not fit. The case-sensitive name ending keeps the check to the window's own
            // buttons.
            if (button->objectName().endsWith(QLatin1String("Button")))
                QVERIFY2(button->styleSheet().startsWith(QStringLiteral("QToolButton{      %1      ").arg(subtext))
                             && button->styleSheet().endsWith(
                                 QStringLiteral("QToolButton:disabled{ color:%1; }").arg(palette.windowDisabledText.name())),
                         qPrintable(button->objectName()));
        }
    };

    // A font-size step from the style manager reaches every sheet at once.
    emit VNAStyleManager::instance()->signalUpdateCurrentFont(2);
    style.setCurrentFontSize(2);
    expectSheets(style);
    polishAll(window);

    // So does a new colour scheme, with its own fonts.
    VNAStyle scheme = style;
    // The scheme goes back to font step 0, while the window still has the sheets of step 2. The
    // signal must therefore bring the scheme's fonts along for the check to hold.
    scheme.setCurrentFontSize(0);
    emit VNAStyleManager::instance()->signalUpdateStyle(scheme);
    expectSheets(scheme);
    polishAll(window);

    // Qt only logs a warning for a sheet it cannot parse and carries on without it. The text
    // comparisons above would not notice that, so the log is searched for Qt's own wording.
    for (QtMsgType type : {QtWarningMsg, QtCriticalMsg}) {
        for (const QString& message : log.messages(type))
            QVERIFY2(!message.contains(QLatin1String("Could not parse")), qPrintable(message));
    }
}

void tst_MarlowChecker::aboutWindowCentring()
{
    MainWindowFixture fixture;
    BenchMainWindow& window = *fixture.window;
    FirstScreen* startScreen = window.getFirstScreen();
    QWidget* about = window.getAboutWindow();

    // The two windows get different places, so that centring over one is not mistaken for centring
    // over the other.
    window.setGeometry(200, 100, 1055, 576);
    startScreen->move(500, 300);
    // Both halves are rounded down separately before the subtraction, which can differ by a pixel
    // from halving the difference. For the main window's geometry the centre is (200 + 1254) / 2 =
    // 727 across; a frame 401 wide would start at 727 - 400 / 2 = 527. The frame is measured at
    // each call, after the About window has been shown.
    const auto centredOver = [about](const QRect& reference) {
        const QRect frame = about->frameGeometry();
        return QPoint((reference.left() + reference.right()) / 2 - (frame.right() - frame.left()) / 2,
                      (reference.top() + reference.bottom()) / 2 - (frame.bottom() - frame.top()) / 2);
    };

    // Over the start screen while it is visible ...
    startScreen->show();
    window.ShowCenteredAbout();
    QVERIFY(about->isVisible());
    QCOMPARE(about->pos(), centredOver(startScreen->geometry()));
    // Hidden again so that the later isVisible() check proves a second opening and not the remains
    // of the first.
    about->hide();

    // ... else over the main window; the start screen's about button reaches the same slot.
    startScreen->hide();
    window.show();
    emit startScreen->ShowAbout();
    QVERIFY(about->isVisible());
    QCOMPARE(about->pos(), centredOver(window.geometry()));
}

void tst_MarlowChecker::consoleRouting_data()
{
    // The message type travels as an int and is cast back to QtMsgType in consoleRouting().
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fromScript");
    QTest::addColumn<bool>("inspectorErrors");
    // Expected text of ALL, INFO, WARN, JS WARN and JS INSP.
    QTest::addColumn<QStringList>("panes");

    // Each entry ends with a newline. The ALL pane adds a prefix for the kind of message; WARN
    // keeps that prefix, while INFO and the two script panes take the bare text.
    const QString m = QStringLiteral("m\n");
    QTest::newRow("debug goes nowhere") << int(QtDebugMsg) << false << true << QStringList{"", "", "", "", ""};
    QTest::newRow("warning") << int(QtWarningMsg) << false << true << QStringList{"WRN: " + m, "", "WRN: " + m, "", ""};
    QTest::newRow("critical") << int(QtCriticalMsg) << false << true
                              << QStringList{"CRIT: " + m, "", "CRIT: " + m, "", ""};
    QTest::newRow("fatal") << int(QtFatalMsg) << false << true << QStringList{"FATAL: " + m, "", "FATAL: " + m, "", ""};
    QTest::newRow("information") << int(QtInfoMsg) << false << true << QStringList{"INFO: " + m, m, "", "", ""};
    QTest::newRow("script warning") << int(QtWarningMsg) << true << true << QStringList{"JS: " + m, "", "", m, ""};
    QTest::newRow("script error, box checked")
        << int(QtCriticalMsg) << true << true << QStringList{"JS INSP: " + m, "", "", "", m};
    // The check box governs only the copy in ALL: with the box cleared, the script error still
    // reaches the JS INSP pane.
    QTest::newRow("script error, box cleared") << int(QtCriticalMsg) << true << false << QStringList{"", "", "", "", m};
    // Script messages below a warning are dropped altogether, unlike the window's own information
    // messages, which reach ALL and INFO.
    QTest::newRow("script debug") << int(QtDebugMsg) << true << true << QStringList{"", "", "", "", ""};
    QTest::newRow("script information") << int(QtInfoMsg) << true << true << QStringList{"", "", "", "", ""};
}

void tst_MarlowChecker::consoleRouting()
{
    QFETCH(int, type);
    QFETCH(bool, fromScript);
    QFETCH(bool, inspectorErrors);
    QFETCH(QStringList, panes);

    // Outside debug mode the console is hidden but fills all the same.
    MainWindowFixture fixture;
    fixture.child<QCheckBox>("checkBoxEnableWebInspErrors")->setChecked(inspectorErrors);
    fixture.window->on_DebugEntered(QStringLiteral("m"), QtMsgType(type), fromScript);
    // The console writes what arrived once per turn of the event loop.
    QCoreApplication::processEvents();
    QStringList shown;
    for (const char* pane : kPanes)
        shown.append(fixture.pane(pane));
    QCOMPARE(shown, panes);
}

void tst_MarlowChecker::consoleSources()
{
    MainWindowFixture fixture;
    BenchMainWindow& window = *fixture.window;

    // The text-only form is a warning.
    QVERIFY(QMetaObject::invokeMethod(&window, "on_DebugEntered", Q_ARG(QString, QStringLiteral("one"))));
    QTRY_COMPARE(fixture.pane("plainTextAll"), QStringLiteral("WRN: one\n"));

    // A page script's error reported by the engine.
    emit fixture.core->getTemplateEngine()->signalWarning(QStringLiteral("x is not defined"), QtCriticalMsg, true);
    QTRY_COMPARE(fixture.pane("plainTextJsInspector"), QStringLiteral("x is not defined\n"));
    QCOMPARE(fixture.pane("plainTextAll"), QStringLiteral("WRN: one\nJS INSP: x is not defined\n"));

    // A message of a worker thread arrives later, on the window's thread, in order.
    QThread* worker = QThread::create([core = fixture.core] {
        core->showDebug(QtWarningMsg, QStringLiteral("worker 1"), false);
        core->showDebug(QtInfoMsg, QStringLiteral("worker 2"), false);
    });
    worker->start();
    // wait() blocks this thread without running its event loop, so nothing the worker sent can
    // have been delivered when it returns. The empty INFO pane checked below depends on this: an
    // event loop turn in between would let the text arrive early.
    QVERIFY(worker->wait(5000));
    // Deleted only after wait() has confirmed the end, because destroying a QThread that is still
    // running aborts the program.
    delete worker;
    QCOMPARE(fixture.pane("plainTextInfo"), QString());
    QTRY_COMPARE(fixture.pane("plainTextInfo"), QStringLiteral("worker 2\n"));
    QCOMPARE(fixture.pane("plainTextWarning"), QStringLiteral("WRN: one\nWRN: worker 1\n"));
    QVERIFY(fixture.pane("plainTextAll").endsWith(QStringLiteral("WRN: worker 1\nINFO: worker 2\n")));
}

void tst_MarlowChecker::consoleClear()
{
    MainWindowFixture fixture([](TessaraCore* core) { core->setDebug(true); });
    BenchMainWindow& window = *fixture.window;
    // One message for each route: WARN, INFO, JS WARN and JS INSP. No event loop turn follows
    // before the button is clicked, so the messages may still be waiting to be written when the
    // console is cleared.
    window.on_DebugEntered(QStringLiteral("w"), QtWarningMsg, false);
    window.on_DebugEntered(QStringLiteral("i"), QtInfoMsg, false);
    window.on_DebugEntered(QStringLiteral("j"), QtWarningMsg, true);
    window.on_DebugEntered(QStringLiteral("k"), QtCriticalMsg, true);

    fixture.child<QPushButton>("pushButtonClearDebug")->click();
    for (const char* pane : kPanes)
        QVERIFY2(fixture.pane(pane).isEmpty(), pane);

    window.on_DebugEntered(QStringLiteral("after"), QtCriticalMsg, false);
    // The exact comparison shows that clearing also dropped the waiting messages. If they were
    // written later, they would stand before this line.
    QTRY_COMPARE(fixture.pane("plainTextAll"), QStringLiteral("CRIT: after\n"));

    // The shown pane follows its newest line, also after the operator put the cursor elsewhere.
    fixture.button("navigateButton")->click();
    // The pane is visible only if debug mode is on, the navigation panel is open and the window is
    // shown; all three are arranged before the check below.
    window.show();
    auto* all = fixture.child<QPlainTextEdit>("plainTextAll");
    QVERIFY(all->isVisible());
    // With the cursor at the start, text inserted at the cursor would land above the old lines.
    // The checks below want the new lines at the end and the cursor moved there.
    all->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 200; ++i)
        window.on_DebugEntered(QStringLiteral("line %1").arg(i), QtWarningMsg, false);
    QTRY_VERIFY(all->toPlainText().endsWith(QStringLiteral("WRN: line 199\n")));
    QVERIFY(all->textCursor().atEnd());
    QCoreApplication::processEvents();
    // Without this check the next one could pass with nothing to scroll, since value and maximum
    // would both be 0. The 200 lines are there to overflow the pane.
    QVERIFY(all->verticalScrollBar()->maximum() > 0);
    QCOMPARE(all->verticalScrollBar()->value(), all->verticalScrollBar()->maximum());
}

void tst_MarlowChecker::consoleFloodFromFourThreads()
{
    // 100,000 messages from four threads: each pane gets all of its lines, each thread's in
    // the order it sent them, as the single messages are written.
    MainWindowFixture fixture;
    constexpr int threads = 4;
    constexpr int perThread = 25000;
    QList<QThread*> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop variable moves on while the
        // worker may still be reading it.
        workers << QThread::create([core = fixture.core, t] {
            for (int i = 0; i < perThread; ++i)
                core->showDebug(i % 2 == 0 ? QtWarningMsg : QtInfoMsg, QStringLiteral("t%1 %2").arg(t).arg(i), false);
        });
        workers.last()->start();
    }
    for (QThread* worker : workers) {
        // The window's thread runs no event loop while it waits here, so the messages of all four
        // threads pile up before the console writes any of them. The workers must finish without
        // the window's help.
        QVERIFY(worker->wait(60000));
        delete worker;
    }
    auto lineCount = [&fixture](const char* pane) { return fixture.pane(pane).count(QLatin1Char('\n')); };
    QTRY_COMPARE_WITH_TIMEOUT(lineCount("plainTextAll"), threads * perThread, 60000);
    // Even numbers are warnings and odd ones information, so each pane gets half of 4 * 25000,
    // which is 50000 lines.
    QTRY_COMPARE(lineCount("plainTextWarning"), threads * perThread / 2);
    QTRY_COMPARE(lineCount("plainTextInfo"), threads * perThread / 2);

    // The text ends with a newline, which would leave an empty last piece; skipping empty parts
    // keeps it out of the checks below.
    const QStringList all = fixture.pane("plainTextAll").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList info = fixture.pane("plainTextInfo").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Holds the next number expected from each thread. Lines of different threads may mix freely;
    // only the order within one thread is fixed.
    int next[threads] = {0, 0, 0, 0};
    for (const QString& line : all) {
        const QStringList parts = line.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 3);
        // A line such as "WRN: t2 4" splits into three parts: thread 2, message 4. It passes only
        // if next[2] is 4, which then becomes 5; as 4 is even, the prefix must be WRN.
        const int t = parts.at(1).mid(1).toInt();
        const int i = parts.at(2).toInt();
        QCOMPARE(i, next[t]++);
        QCOMPARE(parts.at(0), i % 2 == 0 ? QStringLiteral("WRN:") : QStringLiteral("INFO:"));
    }
    // The INFO pane has only the odd numbers, so each thread starts at 1 and goes up by 2. Its
    // lines carry no prefix: "t2 5" has two parts, and the thread is the first.
    int nextInfo[threads] = {1, 1, 1, 1};
    for (const QString& line : info) {
        const QStringList parts = line.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 2);
        const int t = parts.at(0).mid(1).toInt();
        QCOMPARE(parts.at(1).toInt(), nextInfo[t]);
        nextInfo[t] += 2;
    }
}

void tst_MarlowChecker::databaseButton_data()
{
    QTest::addColumn<QString>("configName");
    QTest::addColumn<bool>("uploadEnabled");
    QTest::addColumn<bool>("shown");

    // The button stays when upload is enabled or when the configuration is factory_halvern; the
    // plain periodic configuration alone loses it.
    QTest::newRow("periodic") << "periodic" << false << false;
    QTest::newRow("periodic, upload enabled") << "periodic" << true << true;
    QTest::newRow("factory_halvern") << "factory_halvern" << false << true;
}

void tst_MarlowChecker::databaseButton()
{
    QFETCH(QString, configName);
    QFETCH(bool, uploadEnabled);
    QFETCH(bool, shown);

    MainWindowFixture fixture([&](TessaraCore* core) {
        core->setConfigName(configName);
        core->setIsDatabaseEnabled(uploadEnabled);
    });
    auto* bar = fixture.child<QToolBar>("navigationBar");
    fixture.window->show();
    // Visible until the first report's pages are loaded.
    QVERIFY(fixture.button("databaseButton")->isVisible());

    // The scripted answer must be in place before openScheme() is called, so that the scheme opens
    // with LoadTemplate reporting success.
    fixture.bench.engine()->setScriptedResult(QStringLiteral("LoadTemplate"), true);
    fixture.core->openScheme();
    // Confirms that position 8 still holds the database button before its action is read by that
    // position. Putting a button before it in the bar makes this line fail first.
    QCOMPARE(bar->widgetForAction(bar->actions().at(8)), fixture.button("databaseButton"));
    // The action changes at once, while the button's widget follows only when the bar lays itself
    // out; hence a direct comparison here and a polling one below.
    QCOMPARE(bar->actions().at(8)->isVisible(), shown);
    // The bar lays its widgets out again when it next gets events.
    QTRY_COMPARE(fixture.button("databaseButton")->isVisible(), shown);
}

void tst_MarlowChecker::databaseDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("logged");

    const QString empty = QStringLiteral("TessaraCore::sendReportWithDb : Username or password is empty.");
    // No report is open: the client refuses the record's empty device name before any request.
    const QString refused = QStringLiteral("VNADBInterfaceApi():: uploadReport:: The device name cannot name a folder: "
                                           "it is empty, \".\" or \"..\", or holds \"/\", \"\\\" or a control "
                                           "character.");
    // An empty last column means that sendReportWithDb must not appear in the log at all.
    // Otherwise the column holds the complete message that must be found.
    QTest::newRow("cancel") << false << "ann" << QString();
    QTest::newRow("accept") << true << "ann" << refused;
    QTest::newRow("accept with an empty name") << true << "" << empty;
}

void tst_MarlowChecker::databaseDialog()
{
    QFETCH(bool, accept);
    QFETCH(QString, user);
    QFETCH(QString, logged);

    // An unusual text, so that finding it in a log line or a pane can only mean that the password
    // itself got there.
    const QString password = QStringLiteral("Pa55-w0rd-sekret");
    LogCapture log;
    MainWindowFixture fixture([](TessaraCore* core) {
        core->setDebug(true);
        core->getSettings()->setDbUsername(QStringLiteral("stored user"));
        core->getSettings()->setReportDatabaseUrl(QStringLiteral("http://") + CoreTestBench::refusedAddress());
    });
    QStringList shownUser;
    // The answer is queued before the click, because the checks follow directly after it. The
    // lambda tells the fields apart by echo mode and notes the offered user name before
    // overwriting it.
    fixture.dialogs.queue([&](QDialog& dialog) {
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        for (QLineEdit* edit : edits) {
            if (edit->echoMode() == QLineEdit::Password) {
                edit->setText(password);
            } else {
                shownUser.append(edit->text());
                edit->setText(user);
            }
        }
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // Drops what was logged while the window was built, so that only messages from the click
    // onwards are searched.
    log.clear();
    fixture.button("databaseButton")->click();

    QCOMPARE(fixture.dialogs.dialogs.size(), 1);
    QVERIFY(fixture.dialogs.dialogs.first().says(QStringLiteral("Save to database")));
    // Also proves that the dialog has exactly one field besides the password, since each such
    // field adds an entry to the list.
    QCOMPARE(shownUser, QStringList{QStringLiteral("stored user")});

    QStringList everything;
    // Messages are collected type by type, so the joined list is not in order of time; the checks
    // below only ask whether a text is present.
    for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
        everything += log.messages(type);
    if (logged.isEmpty()) {
        QVERIFY(!everything.join('\n').contains(QLatin1String("sendReportWithDb")));
    } else {
        QVERIFY2(everything.contains(logged), qPrintable(everything.join('\n')));
    }
    // The password reaches neither a log line nor a console pane.
    QVERIFY(!everything.join('\n').contains(password));
    for (const char* pane : kPanes)
        QVERIFY2(!fixture.pane(pane).contains(password), pane);
    QVERIFY(fixture.guard.unexpected.isEmpty());
}

void tst_MarlowChecker::closing_data()
{
    QTest::addColumn<bool>("singleAction");
    QTest::newRow("interactive") << false;
    QTest::newRow("single action") << true;
}

void tst_MarlowChecker::closing()
{
    QFETCH(bool, singleAction);

    LogCapture log;
    MainWindowFixture fixture([&](TessaraCore* core) {
        core->setApplicationMode(singleAction ? TessaraCore::ModeSingleAction : TessaraCore::ModeInteractive);
    });
    BenchMainWindow& window = *fixture.window;
    window.show();
    window.getHelpWindow()->show();

    QElapsedTimer clock;
    // Started before the click, so that the measured time covers the whole delay and cannot come
    // out too short.
    clock.start();
    fixture.button("closeButton")->click();
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("MarlowChecker::closeEvent: started!")), 1);
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("MarlowChecker::closeEvent: Done!")), 1);

    if (singleAction) {
        QVERIFY(!window.isVisible());
        // No quit has been asked for when click() returns. It comes later through the event loop,
        // at least 240 ms after the clock was started, as the next two checks demand.
        QCOMPARE(fixture.dialogs.quits, 0);
        QTRY_COMPARE(fixture.dialogs.quits, 1);
        QVERIFY2(clock.elapsed() >= 240, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!window.getFirstScreen()->isVisible());
    } else {
        QVERIFY(window.isHidden());
        QVERIFY(window.getHelpWindow()->isHidden());
        QVERIFY(window.getFirstScreen()->isVisible());
        // Longer than the 240 ms demanded of the single action case, so a quit delayed in the same
        // way would have been counted before the check below.
        QTest::qWait(350);
        QCOMPARE(fixture.dialogs.quits, 0);
        // The window lives on for the next report.
        window.show();
        QVERIFY(window.isVisible());
    }
}

void tst_MarlowChecker::destructionReleasesEngineAndController()
{
    MainWindowFixture fixture;
    // A QPointer turns null when its object is destroyed, so these can be tested after the window
    // has gone, where plain pointers would dangle.
    QPointer<VNATemplateEngine> engine = fixture.core->getTemplateEngine();
    QPointer<VNABrannockThread> controller = fixture.core->getVisaBrannock();
    QPointer<QWidget> startScreen = fixture.window->getFirstScreen();
    QPointer<QWidget> help = fixture.window->getHelpWindow();
    QPointer<QWidget> about = fixture.window->getAboutWindow();
    // If one of them were null from the start, the checks after the reset would pass without
    // proving anything.
    QVERIFY(engine && controller && startScreen && help && about);

    // Capturing begins only now, so the empty lists expected below concern the destruction alone
    // and not the building of the window.
    LogCapture log;
    // Destroys the window while the rest of the fixture lives on. The engine and the controller
    // were obtained from the core, yet they must be gone together with the window.
    fixture.window.reset();
    QVERIFY(!engine);
    QVERIFY(!controller);
    QVERIFY(!startScreen && !help && !about);
    QCOMPARE(log.messages(QtWarningMsg), QStringList());
    QCOMPARE(log.messages(QtCriticalMsg), QStringList());
}

// Supplies main() with an application object and runs the slots. The moc file is included below
// because a Q_OBJECT class declared in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(tst_MarlowChecker)
#include "tst_MarlowChecker.moc"
