// The start screen's window: tool bar, size and place, style sheets, status texts, buttons,
// closing, the recent-reports pane and its splitter, the report-name and tester dialogs, the
// tool-bar dialogs and the shipped waveguide file and texts.

#include "OutsideTool.h"
#include "StartScreenBench.h"

#include "FindPython.h"
#include "Instruction.h"
#include "InstructionCallLog.h"
#include "LogCapture.h"
#include "ScreenLayout.h"
#include "VNAConfig.h"
#include "VNAStyleManager.h"
#include "VNAWindowPalette.h"

#include <QEasingCurve>
#include <QFrame>
#include <QPropertyAnimation>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QtTest>

#include <utime.h>

namespace {

// A start screen on a core with one simulated ZN1103 (serial 21000001) at its address list.
struct Fixture
{
    // The order matters: device folders and the address-list entry have to be in place before
    // bench.start() builds the core. beforeScreen runs on the started core but ahead of the
    // FirstScreen constructor, so the window is built with the changed debug flag, configuration
    // name or user name.
    explicit Fixture(const std::function<void(TessaraCore*)>& beforeScreen = nullptr, bool withAnalyzer = true)
    {
        bench.writeDevice(QStringLiteral("ZN1103"));
        bench.writeDevice(QStringLiteral("TA200"));
        if (withAnalyzer)
            bench.addAnalyzer(QStringLiteral("ZN1103"), QStringLiteral("21000001"));
        core = bench.start();
        if (beforeScreen)
            beforeScreen(core);
        screen = std::make_unique<FirstScreen>(core);
    }

    // Members are destroyed in reverse order, so the screen goes before the dialogs, the guard and
    // the bench whose core it was given. The core pointer is borrowed from bench.start() and is
    // not deleted here. Keep the screen as the last member.
    CoreTestBench bench;
    ScriptedDialogs dialogs;
    ModalGuard guard;
    TessaraCore* core = nullptr;
    std::unique_ptr<FirstScreen> screen;
};

// Reads the object names in the order of the bar's actions. The bar is found as the parent of the
// start button, which therefore has to stay directly on it.
QStringList toolBarContent(const FirstScreen& screen)
{
    auto* bar = qobject_cast<QToolBar*>(toolButton(screen, "startButton")->parentWidget());
    QStringList names;
    for (QAction* action : bar->actions()) {
        if (QWidget* widget = bar->widgetForAction(action))
            names.append(widget->objectName());
    }
    return names;
}

// Parses every style sheet set so far: Qt reads a sheet when its widget is polished.
void polishAll(FirstScreen& screen)
{
    screen.ensurePolished();
    for (QWidget* widget : screen.findChildren<QWidget*>())
        widget->ensurePolished();
    QCoreApplication::processEvents();
}

// Sets access and modification time alike, counted back from now, so a larger secondsAgo means an
// older file.
void setModificationTime(const QString& path, int secondsAgo)
{
    const time_t when = time(nullptr) - secondsAgo;
    utimbuf times{when, when};
    QVERIFY(utime(QFile::encodeName(path).constData(), &times) == 0);
}

// The panes share the splitter's height less its handle: a pixel may go to either pane.
bool sizesNear(const QSplitter* splitter, const QList<int>& expected)
{
    const QList<int> sizes = splitter->sizes();
    // The length is tested first so that at(0) and at(1) are not reached on a splitter with fewer
    // panes. For an expected {250, 250}, sizes of 250 and 249 pass, while 252 and 247 do not.
    const bool near = sizes.size() == 2 && qAbs(sizes.at(0) - expected.at(0)) <= 1 && qAbs(sizes.at(1) - expected.at(1)) <= 1;
    if (!near)
        qWarning() << "splitter sizes" << sizes << "expected" << expected;
    return near;
}

// These texts are compared character by character with the label's style sheet, blanks included.
// The start-up sheet in statusStates_data has a blank before font and so cannot share
// kNotReadyStyle.
const QString kReadyStyle = QStringLiteral("background-color:#252527;color:#33FF33;font:36px;");
const QString kNotReadyStyle = QStringLiteral("background-color:#252527;color:red;font:36px;");
const QString kReadOnlyNotice = QStringLiteral("<span style=\"color:white\">READ ONLY MODE</span><br>ENABLE SOCKET AND "
                                               "SET VACANT PORT<br>NUMBER (5025 BY DEFAULT)<br>IN VNA SOFTWARE");

} // namespace

// Each test except the last one builds its own Fixture, so a state set on the screen in one data
// row does not reach the next.
class tst_FirstScreen : public QObject
{
    Q_OBJECT

private slots:
    void toolBar_data();
    void toolBar();
    void sizeAndPlace();
    void styleSheetsParse();
    void editButtonsAreSchemeButtons();
    void bcolor_data();
    void bcolor();
    void statusStates_data();
    void statusStates();
    void searchState();
    void searchFindingNothing();
    void closing_data();
    void closing();
    void recentReports();
    void splitter();
    void splitterWithOnePane();
    void reportName_data();
    void reportName();
    void testerName_data();
    void testerName();
    void testerNameHint();
    void toolBarDialogs();
    void shippedWaveguideFileAndTexts();
};

void tst_FirstScreen::toolBar_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("configName");
    QTest::addColumn<QStringList>("content");

    // The comparison is of ordered lists, so this is also the order on the bar. In debug mode the
    // extra button goes between aboutButton and the logo, which makes nine entries; with the
    // Russian configuration the logo is left out and seven remain.
    const QStringList seven{"startButton",       "openButton",     "refreshButton", "searchButton",
                            "instructionButton", "settingsButton", "aboutButton"};
    QTest::newRow("English") << false << "periodic" << (seven + QStringList{"logoLabel"});
    QTest::newRow("debug tools last") << true << "periodic" << (seven + QStringList{"debugToolsButton", "logoLabel"});
    QTest::newRow("Russian, no logo") << false << "periodic_ru" << seven;
}

void tst_FirstScreen::toolBar()
{
    QFETCH(bool, debug);
    QFETCH(QString, configName);
    QFETCH(QStringList, content);

    Fixture fixture([&](TessaraCore* core) {
        core->setConfigName(configName);
        core->setDebug(debug);
    });
    QCOMPARE(toolBarContent(*fixture.screen), content);
    QCOMPARE(toolButton(*fixture.screen, "debugToolsButton")->isHidden(), !debug);

    // At the window's size every button fits: the tool bar shows no overflow button.
    fixture.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.screen.get()));
    auto* bar = qobject_cast<QToolBar*>(toolButton(*fixture.screen, "startButton")->parentWidget());
    // qt_toolbar_ext_button is the name Qt gives to its own overflow button, which exists even
    // while everything fits. The test for null catches a Qt that names it otherwise, before
    // isVisible() is called on it.
    const QWidget* overflow = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(overflow);
    if (overflow->isVisible()) {
        QStringList widths;
        for (QAction* action : bar->actions()) {
            if (const QWidget* widget = bar->widgetForAction(action))
                widths << widget->objectName() + '=' + QString::number(widget->width());
        }
        QFAIL(qPrintable("tool bar overflows at width " + QString::number(bar->width()) + ": " + widths.join(' ')));
    }
    // and their texts are whole.
    for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->objectName() != QLatin1String("qt_toolbar_ext_button")) {
            // An ampersand marks the shortcut letter and is not drawn, so it must not count
            // towards the width.
            const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
            QVERIFY2(text <= button->contentsRect().width(),
                     qPrintable(button->objectName() + ": text " + QString::number(text) + " in "
                                + QString::number(button->contentsRect().width())));
        }
    }

    // The debug choice runs only where its button is on the tool bar.
    fixture.dialogs.queueRow(0);
    // click() ignores visibility and does nothing just for a disabled button, so it can be sent to
    // the hidden one too. With debug off the queued row stays unused and no dialog may appear.
    toolButton(*fixture.screen, "debugToolsButton")->click();
    QCOMPARE(fixture.dialogs.dialogs.size(), debug ? 1 : 0);
}

void tst_FirstScreen::sizeAndPlace()
{
    ScreenLayout::setFixedAreas({QRect(100, 40, 1600, 900)});
    Fixture fixture;
    // The areas belong to ScreenLayout and not to this fixture, so they are cleared as soon as the
    // constructor has run. The position tested below was therefore taken during construction.
    ScreenLayout::setFixedAreas({});

    FirstScreen& screen = *fixture.screen;
    QCOMPARE(screen.minimumSize(), QSize(850, 670));
    QCOMPARE(screen.maximumSize(), QSize(850, 700));
    QCOMPARE(screen.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    // The area's centre (899, 489) less half of the 850 x 670 frame (424, 334).
    QCOMPARE(screen.pos(), QPoint(475, 155));

    // The device rows follow each other without a gap.
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const QLabel* maker = childOf<QLabel>(screen, "lManufacturerVal");
    const QLabel* model = childOf<QLabel>(screen, "lModel");
    QVERIFY2(model->y() - (maker->y() + maker->height()) <= 10,
             qPrintable(QString("maker %1+%2, model at %3").arg(maker->y()).arg(maker->height()).arg(model->y())));
}

// Walks the screen through its states, because each one puts other sheets on the widgets and a
// sheet that has been replaced can no longer be checked at the end. Qt reports a bad sheet as a
// log message and not as a result the caller could test, so the log is what gets searched.
void tst_FirstScreen::styleSheetsParse()
{
    // The capture is set up before the fixture and outlives it: messages from building the window
    // and from tearing it down at the end of the inner block are included.
    LogCapture log;
    {
        Fixture fixture([](TessaraCore* core) { core->setDebug(true); });
        FirstScreen& screen = *fixture.screen;
        screen.show();
        polishAll(screen);
        screen.slotSearch();
        polishAll(screen);
        screen.setProperty("bcolor", 65000);
        screen.setNoDevices();
        polishAll(screen);
        screen.setReadyState(false);
        screen.resetInterface();
        polishAll(screen);
        screen.close();
        polishAll(screen);
        QVERIFY(fixture.guard.unexpected.isEmpty());
    }
    for (QtMsgType type : {QtWarningMsg, QtCriticalMsg}) {
        for (const QString& message : log.messages(type))
            QVERIFY2(!message.contains(QLatin1String("Could not parse")), qPrintable(message));
    }
}

// The "…" buttons beside the tester's and the report's names were white squares on the dark
// window: they are the scheme's buttons.
void tst_FirstScreen::editButtonsAreSchemeButtons()
{
    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    screen.show();
    const VNAWindowPalette palette(VNAStyleManager::instance()->getCurrentStyle());
    for (const char* name : {"tbHumanNameEdit", "tbReportNameEdit"}) {
        QPushButton* edit = childOf<QPushButton>(screen, name);
        QCOMPARE(edit->text(), QStringLiteral("\u2026"));
        // Two pixels from the left edge at half height lies beside the centred dots, so the
        // background is read. grab() paints the button into a pixmap and needs no exposed window.
        QCOMPARE(edit->grab().toImage().pixelColor(2, edit->height() / 2), palette.button);
    }
}

// The number is written in hexadecimal, filled with zeros to six digits: 65435 is 0xff9b and
// becomes 00ff9b, 65000 is 0xfde8 and becomes 00fde8. Six is a minimum width, so seven digits pass
// uncut.
void tst_FirstScreen::bcolor_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("styleSheet");

    QTest::newRow("search start") << 65435 << "font:40px; background-color:#252527;color:#00ff9b";
    QTest::newRow("search end") << 65000 << "font:40px; background-color:#252527;color:#00fde8";
    QTest::newRow("padded") << 5 << "font:40px; background-color:#252527;color:#000005";
    QTest::newRow("longer left alone") << 0x1234567 << "font:40px; background-color:#252527;color:#1234567";
}

void tst_FirstScreen::bcolor()
{
    QFETCH(int, value);
    QFETCH(QString, styleSheet);

    Fixture fixture;
    // setProperty() returns true for a property the class declares and false when it would just
    // attach a dynamic one, so a misspelt or dropped declaration fails here. The search animation
    // addresses bcolor by the same name.
    QVERIFY(fixture.screen->setProperty("bcolor", value));
    QCOMPARE(statusLabel(*fixture.screen)->styleSheet(), styleSheet);
    QCOMPARE(fixture.screen->property("bcolor").toInt(), 0);
}

void tst_FirstScreen::statusStates_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("startEnabled");

    QTest::newRow("start-up") << "" << "background-color:#252527;color:red; font:36px;"
                              << "No active devices.\nREAD ONLY MODE" << true;
    QTest::newRow("ready") << "setReadyState(true)" << kReadyStyle << "READY" << true;
    QTest::newRow("not ready") << "setReadyState(false)" << kNotReadyStyle << "NOT READY" << false;
    QTest::newRow("device not ready") << "setDeviceNotReady" << kNotReadyStyle << "NOT READY" << false;
    // The notice by itself leaves the start button enabled. After a search without result the same
    // text stands beside a disabled button, as searchFindingNothing checks, so the text does not
    // tell the button's state.
    QTest::newRow("read-only notice") << "setNoDevices" << "color:red;background-color:#252527;font:31px;"
                                      << kReadOnlyNotice << true;
}

void tst_FirstScreen::statusStates()
{
    QFETCH(QString, operation);
    QFETCH(QString, styleSheet);
    QFETCH(QString, text);
    QFETCH(bool, startEnabled);

    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    if (operation == "setReadyState(true)")
        screen.setReadyState(true);
    else if (operation == "setReadyState(false)")
        screen.setReadyState(false);
    else if (operation == "setDeviceNotReady")
        screen.setDeviceNotReady();
    else if (operation == "setNoDevices")
        screen.setNoDevices();
    QCOMPARE(statusLabel(screen)->styleSheet(), styleSheet);
    QCOMPARE(statusLabel(screen)->text(), text);
    QCOMPARE(toolButton(screen, "startButton")->isEnabled(), startEnabled);
}

void tst_FirstScreen::searchState()
{
    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    screen.resetInterface();
    // resetInterface() writes a dash with two blanks, setSearchState() a bare dash. The difference
    // shows further down that the search state has really written the box again.
    QCOMPARE(childOf<QPushButton>(screen, "btVersionVal")->text(), QStringLiteral("-  "));

    screen.setSearchState();
    auto* animation = screen.findChild<QPropertyAnimation*>();
    QVERIFY(animation);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->propertyName(), QByteArray("bcolor"));
    QCOMPARE(animation->duration(), 1000);
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::OutQuart);
    // The colour runs from 0xff9b down to 0xfde8: over this distance of 435 green stays between fd
    // and ff, while blue passes 00 twice and starts again at ff.
    QCOMPARE(animation->startValue().toInt(), 65435);
    QCOMPARE(animation->endValue().toInt(), 65000);
    // A loop count of -1 repeats without end, so whatever ends the search has to stop the
    // animation; searchFindingNothing checks for Stopped.
    QCOMPARE(animation->loopCount(), -1);

    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("SEARCH"));
    QCOMPARE(statusLabel(screen)->styleSheet(), kReadyStyle);
    for (const char* name :
         {"startButton", "openButton", "refreshButton", "searchButton", "instructionButton", "settingsButton"})
        QVERIFY2(!toolButton(screen, name)->isEnabled(), name);
    QCOMPARE(childOf<QPushButton>(screen, "btVersionVal")->text(), QStringLiteral("-"));
    QCOMPARE(labelText(screen, "lManufacturerVal"), QStringLiteral("Halvern"));
    QCOMPARE(labelText(screen, "lReportName"), QString());
}

void tst_FirstScreen::searchFindingNothing()
{
    Fixture fixture(nullptr, false);
    FirstScreen& screen = *fixture.screen;
    screen.slotSearch();

    // isHidden() is used because the window is not shown in this test: isVisible() would be false
    // for each of these frames, also for the one with the tips.
    QVERIFY(childOf<QFrame>(screen, "frameLists")->isHidden());
    QVERIFY(childOf<QFrame>(screen, "frameDevInfo")->isHidden());
    QVERIFY(childOf<QFrame>(screen, "frameReportInfo")->isHidden());
    QVERIFY(!childOf<QFrame>(screen, "frameQuickTips")->isHidden());
    QCOMPARE(statusLabel(screen)->text(), kReadOnlyNotice);
    QCOMPARE(screen.findChild<QPropertyAnimation*>()->state(), QAbstractAnimation::Stopped);

    const QMap<QString, bool> enabled{{"openButton", true},        {"searchButton", true},
                                      {"refreshButton", false},    {"startButton", false},
                                      {"instructionButton", true}, {"settingsButton", true}};
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        QVERIFY2(toolButton(screen, qPrintable(it.key()))->isEnabled() == it.value(), qPrintable(it.key()));
}

void tst_FirstScreen::closing_data()
{
    QTest::addColumn<bool>("paneShown");
    QTest::newRow("recent reports shown") << true;
    // The stored position then reflects the hidden layout.
    QTest::newRow("recent reports hidden") << false;
}

void tst_FirstScreen::closing()
{
    QFETCH(bool, paneShown);

    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    Settings* settings = fixture.core->getSettings();
    screen.showRecentReports(paneShown);
    screen.show();
    screen.slotSearch();
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("READY"));
    // A marker that a real layout cannot produce: a pane is at least 0 pixels high, so the lowest
    // value to be stored is -100.
    settings->setRecentReportsBlockPosition(-999);

    QSignalSpy closed(&screen, &FirstScreen::CloseWin);
    // close() returns false as the event is not accepted. The window stays up with its waiting
    // text and hands the closing over through CloseWin.
    QVERIFY(!screen.close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(screen.isVisible());
    // The setting holds the upper pane's height less 100, the same offset splitter() relies on. A
    // pane of 250 pixels is stored as 150.
    const int upperPane = childOf<QSplitter>(screen, "splitterRecentReports")->sizes().value(0);
    QCOMPARE(settings->getRecentReportsBlockPosition(), upperPane - 100);
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("<span style=\"color:white\">PLEASE WAIT</span><br><span "
                                                         "style=\"color:red\">TESSARA IS CLOSING</span>"));
    QVERIFY(!toolButton(screen, "startButton")->isEnabled());
    QVERIFY(!toolButton(screen, "refreshButton")->isEnabled());
    QVERIFY(toolButton(screen, "openButton")->isEnabled());
    QVERIFY(childOf<QFrame>(screen, "frameLists")->isHidden());
    QVERIFY(childOf<QFrame>(screen, "frameDevInfo")->isHidden());
}

void tst_FirstScreen::recentReports()
{
    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    VNADeviceInfo device;
    // The slash cannot stand in a file name, so the screen looks for names that start with
    // A-B_123_.
    device.model = QStringLiteral("A/B");
    device.serialNumber = QStringLiteral("123");

    // No reports folder yet.
    QSignalSpy rowChanges(recentReportsList(screen), &QListWidget::currentRowChanged);
    screen.updateRecentReportsList(device);
    QCOMPARE(rowsOf(recentReportsList(screen)), QStringList{"New report"});

    const QString folder = documentsReportsFolder(fixture.bench);
    QVERIFY(QDir().mkpath(folder + "A-B_123_folder.orf"));
    // The first two belong to the device. The others each miss by one thing: serial 1234 merely
    // begins with 123, the model is Z-B, or the suffix is txt. The folder made above matches
    // prefix and suffix but is no file.
    const QStringList files{"A-B_123_(01_03_2026).orf", "A-B_123_(02_03_2026).orf", "A-B_1234_(03_03_2026).orf",
                            "Z-B_123_(04_03_2026).orf", "A-B_123_(05_03_2026).txt"};
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY(CoreTestBench::writeFile(folder + files.at(i), "<report/>"));
        // Files later in the list get later times, from 1000 down to 600 seconds ago. The first
        // one is then moved to 10 seconds ago, ahead of the second at 900, so it has to be listed
        // first.
        setModificationTime(folder + files.at(i), 1000 - 100 * i);
    }
    // The older name is the newer file.
    setModificationTime(folder + files.at(0), 10);

    screen.updateRecentReportsList(device);
    QCOMPARE(rowsOf(recentReportsList(screen)),
             (QStringList{"New report", "A-B_123_(01_03_2026).orf", "A-B_123_(02_03_2026).orf"}));
    QCOMPARE(recentReportsList(screen)->currentRow(), 0);
    QCOMPARE(rowChanges.count(), 0);
}

void tst_FirstScreen::splitter()
{
    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    Settings* settings = fixture.core->getSettings();
    auto* splitter = childOf<QSplitter>(screen, "splitterRecentReports");
    screen.show();
    screen.slotSearch();

    settings->setRecentReportsBlockPosition(150);
    screen.showRecentReports(true);
    QVERIFY(sizesNear(splitter, {250, 250}));
    QCOMPARE(splitter->handleWidth(), 1);
    QVERIFY(!recentReportsList(screen)->isHidden());

    // Hiding the list gives fixed sizes of 400 and 100 and a handle of no width, which cannot be
    // grabbed. The stored position has to survive this, or showing the pane again would lose the
    // operator's choice.
    screen.showRecentReports(false);
    QVERIFY(sizesNear(splitter, {400, 100}));
    QCOMPARE(splitter->handleWidth(), 0);
    QVERIFY(recentReportsList(screen)->isHidden());
    QCOMPARE(settings->getRecentReportsBlockPosition(), 150);

    // The operator drags the handle.
    emit splitter->splitterMoved(180, 1);
    QCOMPARE(settings->getRecentReportsBlockPosition(), 80);

    // The settings window switches the pane.
    settings->setRecentReportsBlockEnabled(false);
    settings->setRecentReportsBlockEnabled(true);
    QVERIFY(sizesNear(splitter, {180, 320}));
}

void tst_FirstScreen::splitterWithOnePane()
{
    Fixture fixture;
    auto* splitter = childOf<QSplitter>(*fixture.screen, "splitterRecentReports");
    delete splitter->widget(1);
    const QList<int> sizes = splitter->sizes();

    LogCapture log;
    fixture.screen->setSplitterPosition(150);
    // A missing pane is logged as critical and the sizes are left untouched. The text is matched
    // literally, so a change of its wording has to be made here too.
    QCOMPARE(log.messages(QtCriticalMsg), QStringList{"FirstScreen::setSplitterPosition: To few elements in splitter"});
    QCOMPARE(splitter->sizes(), sizes);
}

void tst_FirstScreen::reportName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("name");

    // Paths below the folder "chosen" of the home; an empty name changes nothing.
    QTest::newRow("inner dots stay") << "report.old.orf" << "" << 1 << false << "report.old.orf";
    QTest::newRow("confirmed by the dialog") << "report.old.orf" << "report.old.orf" << 1 << false << "report.old.orf";
    QTest::newRow("other suffix") << "report.xml" << "" << 1 << false << "report.orf";
    QTest::newRow("no suffix") << "report" << "" << 1 << false << "report.orf";
    // The operator agreed to report.xml, but report.orf would be overwritten, about which the file
    // dialog could not ask, so the screen has to. Where the chosen name is already the final one,
    // a second question would be one too many.
    QTest::newRow("other file exists, replaced") << "report.xml" << "report.orf" << 1 << true << "report.orf";
    QTest::newRow("other file exists, kept") << "report.xml" << "report.orf" << 0 << true << "";
    QTest::newRow("dialog cancelled") << "" << "" << 1 << false << "";
}

void tst_FirstScreen::reportName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, name);

    Fixture fixture;
    FirstScreen& screen = *fixture.screen;
    screen.slotSearch();
    Settings* settings = fixture.core->getSettings();
    VNAConfig* report = fixture.core->getTemplateEngine()->getConfigReport();
    const QString previousPath = report->getFullPath();
    const QString previousFolder = settings->getDefaultReportPath();
    const QString previousLabel = labelText(screen, "lReportName");
    QCOMPARE(QFileInfo(previousPath).fileName(), previousLabel);

    const QString folder = fixture.bench.home() + "/chosen";
    QVERIFY(QDir().mkpath(folder));
    if (!existing.isEmpty())
        QVERIFY(CoreTestBench::writeFile(folder + "/" + existing, "<report/>"));
    fixture.dialogs.fileAnswers << (chosen.isEmpty() ? QString() : folder + "/" + chosen);
    // Queued for each row; where no question is expected it stays unused, and the number of
    // dialogs gives away a question too many.
    fixture.dialogs.queueResult(answer);

    childOf<QPushButton>(screen, "tbReportNameEdit")->click();

    QCOMPARE(fixture.dialogs.fileRequests,
             (QList<QStringList>{{"FileName", documentsReportsFolder(fixture.bench), "Ostrand Report File(*.orf)"}}));
    QCOMPARE(fixture.dialogs.dialogs.size(), asked ? 1 : 0);
    if (asked) {
        QVERIFY(fixture.dialogs.dialogs.at(0).says(folder + "/report.orf"));
        QCOMPARE(fixture.dialogs.dialogs.at(0).buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }
    if (name.isEmpty()) {
        QCOMPARE(report->getFullPath(), previousPath);
        QCOMPARE(settings->getDefaultReportPath(), previousFolder);
        QCOMPARE(labelText(screen, "lReportName"), previousLabel);
    } else {
        QCOMPARE(report->getFullPath(), folder + "/" + name);
        QCOMPARE(settings->getDefaultReportPath(), folder + "/");
        QCOMPARE(labelText(screen, "lReportName"), name);
    }
}

void tst_FirstScreen::testerName_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

void tst_FirstScreen::testerName()
{
    QFETCH(bool, accepted);

    Fixture fixture([](TessaraCore* core) { core->getSettings()->setUserInfo("A. Tester", "Engineer"); });
    FirstScreen& screen = *fixture.screen;
    Settings* settings = fixture.core->getSettings();
    QCOMPARE(labelText(screen, "lHumanName"), QStringLiteral("A. Tester"));

    if (accepted)
        fixture.dialogs.queueName("B. Other", "Head");
    else
        fixture.dialogs.queueResult(QDialog::Rejected);
    // The dialog opens with the stored texts.
    QStringList prefilled;
    // The answer just queued is taken out and wrapped: the new one reads the fields first and then
    // runs the old one, which may overwrite them. Both locals are captured by reference, which
    // works because the dialog is answered within click() below.
    const ScriptedDialogs::Answer answer = fixture.dialogs.answers.takeFirst();
    fixture.dialogs.queue([&](QDialog& dialog) {
        for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            prefilled.append(edit->text());
        return answer(dialog);
    });

    childOf<QPushButton>(screen, "tbHumanNameEdit")->click();
    QCOMPARE(fixture.dialogs.dialogs.size(), 1);
    QCOMPARE(fixture.dialogs.dialogs.at(0).kind, QStringLiteral("VNAEditUserName"));
    QCOMPARE(prefilled, (QStringList{"A. Tester", "Engineer"}));
    const QStringList expected = accepted ? QStringList{"B. Other", "Head"} : QStringList{"A. Tester", "Engineer"};
    QCOMPARE(settings->getUserInfo().mid(0, 2), expected);
    QCOMPARE(labelText(screen, "lHumanName"), expected.at(0));
}

// An empty name shows a hint to enter one; a name is shown as typed, markup included.
void tst_FirstScreen::testerNameHint()
{
    Fixture fixture([](TessaraCore* core) { core->getSettings()->setUserInfo("", ""); });
    FirstScreen& screen = *fixture.screen;
    // Turns the label's rich text into the characters an operator sees, so markup the screen adds
    // for the hint does not matter and typed markup has to arrive escaped.
    const auto shown = [&screen] {
        return QTextDocumentFragment::fromHtml(labelText(screen, "lHumanName")).toPlainText();
    };
    QCOMPARE(shown(), QStringLiteral("Not entered: press the pen to enter your name"));

    // Typed text with a tag and an entity. It is stored as typed and escaped for the label;
    // unescaped, the tag would vanish and the entity would turn into a single ampersand.
    fixture.dialogs.queueName("A <b>&amp; B", "Head");
    childOf<QPushButton>(screen, "tbHumanNameEdit")->click();
    QCOMPARE(fixture.core->getSettings()->getUserInfo().value(0), QStringLiteral("A <b>&amp; B"));
    QCOMPARE(shown(), QStringLiteral("A <b>&amp; B"));

    fixture.dialogs.queueName("  ", "Head");
    childOf<QPushButton>(screen, "tbHumanNameEdit")->click();
    QCOMPARE(shown(), QStringLiteral("Not entered: press the pen to enter your name"));
}

void tst_FirstScreen::toolBarDialogs()
{
    Fixture fixture([](TessaraCore* core) { core->setDebug(true); });
    FirstScreen& screen = *fixture.screen;
    RecordingTemplateEngine* engine = fixture.bench.engine();
    screen.slotSearch();

    // The version box lists the versions the analyzer's model supports.
    fixture.dialogs.queueResult(1);
    childOf<QPushButton>(screen, "btVersionVal")->click();
    QCOMPARE(fixture.dialogs.dialogs.last().kind, QStringLiteral("VNAMessageBox"));
    QVERIFY(fixture.dialogs.dialogs.last().says("Version info"));
    QVERIFY(fixture.dialogs.dialogs.last().says("Supported software versions: 23.1.0."));

    // The instruction button opens the instruction dialog; closed, it prints nothing.
    engine->clearRecordedCalls();
    fixture.dialogs.queueResult(QDialog::Rejected);
    toolButton(screen, "instructionButton")->click();
    QCOMPARE(fixture.dialogs.dialogs.last().kind, QStringLiteral("VNAInstruction"));
    QVERIFY(fixture.dialogs.dialogs.last().says("Select a device for printing instruction"));
    QVERIFY(!engine->recordedCalls().contains("GetInstructionsForAllTemplates"));

    // The debug function, accepted and rejected.
    InstructionCallLog instruction;
    fixture.dialogs.queueResult(QDialog::Rejected);
    toolButton(screen, "debugToolsButton")->click();
    QVERIFY(instruction.calls().isEmpty());
    fixture.dialogs.queueRow(0);
    // The action shows its progress window while it loads every supported device.
    fixture.guard.answer = [](QWidget* modal) { return qobject_cast<QProgressDialog*>(modal) != nullptr; };
    toolButton(screen, "debugToolsButton")->click();
    fixture.guard.answer = nullptr;
    QCOMPARE(fixture.dialogs.dialogs.last().rows, QStringList{"Generate general equipment table"});
    QVERIFY(fixture.dialogs.dialogs.last().says("Select function for execute"));
    QCOMPARE(instruction.calls().size(), 1);

    // The settings window opens on the core's settings.
    fixture.dialogs.queueResult(QDialog::Rejected);
    toolButton(screen, "settingsButton")->click();
    QCOMPARE(fixture.dialogs.dialogs.last().kind, QStringLiteral("VNASettingsWindow"));

    // The about button only tells the main window.
    QSignalSpy about(&screen, &FirstScreen::ShowAbout);
    toolButton(screen, "aboutButton")->click();
    QCOMPARE(about.count(), 1);

    // Back from the main window: shown, the device's configuration reloaded and shown again.
    screen.hide();
    engine->clearRecordedCalls();
    screen.showOnMarlowClosed();
    QVERIFY(screen.isVisible());
    QVERIFY(engine->recordedCalls().contains("LoadConfig(ZN1103, 3)"));
    QCOMPARE(statusLabel(screen)->text(), QStringLiteral("READY"));
    QVERIFY(fixture.guard.unexpected.isEmpty());
}

void tst_FirstScreen::shippedWaveguideFileAndTexts()
{
    const QString file = QStringLiteral(TESSARA_DATA_DIR "/resource/waveguides_configuration.xml");
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", file});
    QVERIFY(xmllint.waitForFinished());
    QCOMPARE(xmllint.exitCode(), 0);

    // Every waveguide of the file can be offered: both languages name it and give its hint.
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("no /usr/bin/python3 for the outside check");
    // The script collects the keys of both language files, with upper and lower case kept, % taken
    // literally and a byte order mark skipped. A tag such as WR90WGFlag asks for the keys WR90 and
    // WR90hint. It prints the keys found in one language but not the other, the needed keys that
    // are missing, and the number of waveguides.
    const QString script = QStringLiteral(
        "import configparser, sys, xml.dom.minidom as m\n"
        "def keys(path):\n"
        "    p = configparser.ConfigParser(interpolation=None)\n"
        "    p.optionxform = str\n"
        "    p.read(path, encoding='utf-8-sig')\n"
        "    return {k for s in p.sections() for k in p[s]}\n"
        "en, ru = keys(sys.argv[1] + '_en.local'), keys(sys.argv[1] + '_ru.local')\n"
        "ranges = m.parse(sys.argv[2]).getElementsByTagName('WaveguidesRanges')[0]\n"
        "names = [n.tagName.replace('WGFlag', '') for n in ranges.childNodes if n.nodeType == n.ELEMENT_NODE]\n"
        "need = {'SelectWaveguide', 'NoWG', 'NoWGhint'} | set(names) | {n + 'hint' for n in names}\n"
        "print(sorted(en ^ ru), sorted(need - en), len(names))\n");
    QProcess check;
    check.start(python, {"-c", script, TESSARA_BIN_DIR "/localization/select_waveguide", file});
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.readAllStandardError(), QByteArray());
    // No key differs, none is missing, and there are six waveguides. A waveguide added to the file
    // changes the number here. A language file that cannot be opened gives no keys and so shows up
    // in the lists.
    QCOMPARE(check.readAllStandardOutput().trimmed(), QByteArray("[] [] 6"));
}

QTEST_MAIN(tst_FirstScreen)
#include "tst_FirstScreen.moc"
