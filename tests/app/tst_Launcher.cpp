// The program's start as main() runs it on a started core: the interactive start behind the
// splash or at once, the program's About window and splash, the developer tools and the
// Russian catalogues.

#include "CoreTestBench.h"
#include "FirstScreen.h"
#include "ExitRecorder.h"
#include "LaunchOptions.h"
#include "Launcher.h"
#include "LogCapture.h"
#include "RussianTranslators.h"
#include "TessaraAbout.h"
#include "TessaraMarlowChecker.h"
#include "TessaraSplashScreen.h"
#include "VNABrannockThread.h"
#include "VNAMessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The macro must expand to a string literal, because it is joined to the folder name at compile
// time. There is no slash at the end; callers that want one add it.
const QString kLocalizationFolder = QStringLiteral(TESSARA_BIN_DIR "/localization");

// The program's main window on a core with one simulated ZN1103 on its address list; `maker`,
// when given, is the maker's name in the settings file.
struct Fixture
{
    // The order of the steps matters: the settings, the device and the analyzer are written before
    // the core starts, and `beforeWindow` runs on the started core before the main window is
    // constructed. A test that needs a debug flag, a version or a mode in place while the window
    // is built must set it in that callback.
    explicit Fixture(const std::function<void(TessaraCore*)>& beforeWindow = nullptr, const QString& maker = QString())
    {
        // A null name means the settings file is not touched, while an empty but non-null name
        // would be written. The QSettings object is a temporary, so its destructor stores the
        // value before the next statement runs.
        if (!maker.isNull())
            QSettings(bench.home() + QStringLiteral("/config/Tessara/Tessara.ini"), QSettings::IniFormat)
                .setValue(QStringLiteral("periodic/manufacturer"), maker);
        bench.writeDevice(QStringLiteral("ZN1103"));
        bench.addAnalyzer(QStringLiteral("ZN1103"), QStringLiteral("21000001"));
        core = bench.start();
        if (beforeWindow)
            beforeWindow(core);
        window = std::make_unique<TessaraMarlowChecker>(core);
        bench.handOverToMainWindow();
    }

    // Members are destroyed in reverse order, so the window goes before the bench that supplied
    // its core. Keep the bench first, or the window would outlive what it works on.
    CoreTestBench bench;
    TessaraCore* core = nullptr;
    std::unique_ptr<TessaraMarlowChecker> window;
};

// Collects splash screens whether they are visible or not, so an empty result means that none
// exists, not merely that none is shown.
QList<TessaraSplashScreen*> splashScreens()
{
    QList<TessaraSplashScreen*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<TessaraSplashScreen*>(widget))
            found.append(splash);
    }
    return found;
}

// The beginning shared by both descriptions; the rows of aboutWindow_data() add the ending that
// depends on the configuration. The blanks and line breaks count, because the label's text is
// compared exactly.
const QString kDescriptionStart = QStringLiteral("<span style=\"color:white;font:16px calibri;\"><b>Tessara</b> - is a "
                                                 "software for checking the metrological characteristics of "
                                                 "measurement instruments produced Halvern.<br><b>Tessara</b> allows "
                                                 "to  perform semiautomatic tests in according to relevant <br> "
                                                 "documents, ");

} // namespace

// Calls the static functions of Launcher on a real core and main window and looks at what is left:
// visible widgets, recorded exit codes, log lines and deleted objects. Most window tests build a
// Fixture first, which fixes the order of settings, core and window; the tool test starts a bare
// bench instead, and the two catalogue tests need no core.
class tst_Launcher : public QObject
{
    Q_OBJECT

private slots:
    void interactiveStartBehindTheSplash();
    void debugStartWithoutSplash();
    void refusedReportEndsTheSingleAction();
    void aboutWindow_data();
    void aboutWindow();
    void developerTools_data();
    void developerTools();
    void russianCatalogues();
    void catalogueSourcesBuild();
};

void tst_Launcher::interactiveStartBehindTheSplash()
{
    Fixture fixture([](TessaraCore* core) { core->setAppVersion(QStringLiteral("2.2.391.2179")); },
                    QStringLiteral("Brim & Halvern <Labs>"));
    FirstScreen* startScreen = fixture.window->getFirstScreen();
    auto* devices = startScreen->findChild<QListWidget*>(QStringLiteral("listDevs"));
    // What the splash says while the search finds the analyzer.
    QStringList progressDuringSearch;
    // The connection has to exist before the start, because the search fills the list inside
    // startInteractively(). The model emits the signal during the insertion, so the lambda reads
    // the splash at the moment the analyzer is found.
    connect(devices->model(), &QAbstractItemModel::rowsInserted, this, [&progressDuringSearch] {
        for (TessaraSplashScreen* splash : splashScreens()) {
            auto* progress = splash->findChild<QLabel*>(QStringLiteral("lProgress"));
            // A hidden label is recorded as a word of its own, so a correct text nobody could see
            // would fail the comparison below.
            progressDuringSearch << (progress->isVisible() ? progress->text() : QStringLiteral("(hidden)"));
        }
    });
    // The clock starts before the call, so the times checked further down include the search
    // itself.
    QElapsedTimer clock;
    clock.start();
    Launcher::startInteractively(*fixture.window, *fixture.core);

    // The search ran before the event loop; the splash covers the start screen.
    QCOMPARE(devices->count(), 1);
    const QList<TessaraSplashScreen*> splash = splashScreens();
    QCOMPARE(splash.size(), 1);
    // The pointer clears itself when the splash is deleted, which lets the checks at the end tell
    // hidden from gone.
    QPointer<TessaraSplashScreen> shown = splash.first();
    QVERIFY(shown->isVisible());
    // One analyzer gives one inserted row and so one entry. By the time the call returns, the text
    // has already moved on to the loading message.
    QCOMPARE(progressDuringSearch, QStringList{QString::fromUtf8("Searching for analyzers…")});
    QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("lProgress"))->text(), QString::fromUtf8("Loading…"));
    // The version and the maker's name come from the settings; the name is text, not markup.
    QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("lVersion"))->text(), QStringLiteral("Version 2.2.391.2179"));
    const QString makerLine = shown->findChild<QLabel*>(QStringLiteral("lURL"))->text();
    // The ampersand of the name must arrive as &amp; and its angle brackets as &lt; and &gt;.
    // Unescaped, "<Labs>" would be taken for a tag and vanish from the line.
    QVERIFY2(makerLine.contains(QStringLiteral(">Brim &amp; Halvern &lt;Labs&gt; &#8226; www.halvern.example</a>")),
             qPrintable(makerLine));
    QVERIFY(startScreen->isHidden());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Integer rectangles round their centres, so a splash centred correctly may still be off by a
    // pixel in each direction.
    QVERIFY2((shown->geometry().center() - screen.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("splash at %1,%2").arg(shown->x()).arg(shown->y())));
    QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("lLogo"))->styleSheet(),
             QStringLiteral("background-image: url(:/image/tessara_test.png)"));

    // The timers may run 5 % early; a busy machine may deliver them late, so only the
    // earliest times and the order are checked (the waits bound the latest).
    QTest::qWait(2500 - int(clock.elapsed()));
    QVERIFY(startScreen->isHidden());
    QVERIFY(shown && shown->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(startScreen->isVisible(), 8000);
    const qint64 startScreenAt = clock.elapsed();
    // 2850 ms is 95 % of 3000 ms, which is the early firing allowed for above.
    QVERIFY2(startScreenAt >= 2850, qPrintable(QString::number(startScreenAt)));
    // The start screen replaces the splash: it is hidden at once and gone with the next events.
    QVERIFY(!shown || shown->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!shown, 1000);
}

void tst_Launcher::debugStartWithoutSplash()
{
    // The flag is the one difference from the start with a splash. The checks follow the call
    // without any wait, so the start screen must be visible and the search finished when it
    // returns.
    Fixture fixture([](TessaraCore* core) { core->setDebug(true); });
    Launcher::startInteractively(*fixture.window, *fixture.core);
    QVERIFY(fixture.window->getFirstScreen()->isVisible());
    QVERIFY(splashScreens().isEmpty());
    QCOMPARE(fixture.window->getFirstScreen()->findChild<QListWidget*>(QStringLiteral("listDevs"))->count(), 1);
}

// The file association's command line on a file that is no report: the operator reads why,
// then the program ends with an error code instead of running on without a window.
void tst_Launcher::refusedReportEndsTheSingleAction()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("catalog.orf"));
    // The XML is well formed and has a wrong root element, so the refusal must come from the check
    // of the root and not from the parser.
    QVERIFY(CoreTestBench::writeFile(path, QStringLiteral("<catalog><main><device_info/></main></catalog>")));
    const LaunchOptions options = LaunchOptions::fromArguments({"-EN", "-rm", "-open:" + path});
    QVERIFY(options.singleAction && options.opensReport());

    Fixture fixture([](TessaraCore* core) { core->setApplicationMode(TessaraCore::ModeSingleAction); });
    QStringList shown;
    QTimer answer;
    answer.setInterval(10);
    // The message box is modal and holds up the call that shows it, so the answer has to come from
    // a timer that fires in the box's own event loop. Other modal widgets are left alone.
    connect(&answer, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<VNAMessageBox*>(QApplication::activeModalWidget())) {
            // The texts are copied before the box is closed, because its labels may not exist
            // afterwards.
            for (QLabel* label : box->findChildren<QLabel*>())
                shown.append(label->text());
            box->done(QDialog::Accepted);
        }
    });
    // The timer must be running before startSingleAction(), or nobody would answer the box and the
    // test would hang.
    answer.start();
    ExitRecorder exits;
    Launcher::startSingleAction(*fixture.window, options);

    // The filter looks for a part of the text, so the label may say more, but exactly one label
    // may carry the message.
    QVERIFY2(shown.filter("Incorrect file format. The error is: '" + path + "' is not a report: the root element is "
                          "'catalog', not 'report'").size() == 1,
             qPrintable(shown.join('\n')));
    // Comparing the whole list also proves that the program asked to end once, not twice.
    QCOMPARE(exits.codes, QList<int>{TessaraCore::RefusedReportExitCode});
    QVERIFY(!fixture.window->isVisible());
}

void tst_Launcher::aboutWindow_data()
{
    QTest::addColumn<QString>("configName");
    QTest::addColumn<QString>("description");

    const QString a = kDescriptionStart + QStringLiteral("save and print data. <br>");
    const QString b = kDescriptionStart
                      + QStringLiteral("save and print data and export performance test results to .xlsx file.<br>");
    // The name is compared with case: "factory_brim" gets the text about the .xlsx export, while
    // "Factory_Brim" falls back to the ordinary one.
    QTest::newRow("periodic") << "periodic" << a;
    QTest::newRow("factory_brim") << "factory_brim" << b;
    QTest::newRow("factory_brim, other case") << "Factory_Brim" << a;
}

void tst_Launcher::aboutWindow()
{
    QFETCH(QString, configName);
    QFETCH(QString, description);

    Fixture fixture([&](TessaraCore* core) { core->setConfigName(configName); });
    QPointer<QWidget> about = fixture.window->getAboutWindow();
    QVERIFY(qobject_cast<TessaraAbout*>(about));
    QVERIFY(about->isHidden());
    QCOMPARE(about->windowModality(), Qt::ApplicationModal);
    // The device list ends with the one device the fixture wrote, so the text depends on the
    // fixture as well as on the row.
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lMainText"))->text(),
             description + QStringLiteral("<br><b>List of supported devices:</b> ZN1103.</span>"));
    QVERIFY(!about->findChild<QLabel*>(QStringLiteral("lLogo"))->pixmap(Qt::ReturnByValue).isNull());

    // A new About window replaces the one before.
    fixture.window->createAboutWindow();
    // No events run between the call and this check, so the old window must be deleted inside
    // createAboutWindow(), not left for the event loop.
    QVERIFY(!about);
    QVERIFY(qobject_cast<TessaraAbout*>(fixture.window->getAboutWindow()));
}

// The exit code is not the tool's result: 0 stays 0, while 1 and -1 both become 1.
void tst_Launcher::developerTools_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("resources written") << "RCC" << 0 << 0;
    QTest::newRow("resources failed") << "RCC" << 1 << 1;
    QTest::newRow("equipment lists written") << "EQP" << 0 << 0;
    QTest::newRow("no certificate list") << "EQP" << -1 << 1;
    QTest::newRow("a list not written") << "EQP" << 1 << 1;
}

void tst_Launcher::developerTools()
{
    QFETCH(QString, tool);
    QFETCH(int, result);
    QFETCH(int, exitCode);

    CoreTestBench bench;
    TessaraCore* core = bench.start();
    // Both pointers are taken before the run, because they are used to see that these objects are
    // gone afterwards.
    QPointer<QObject> engine = core->getTemplateEngine();
    QPointer<VNABrannockThread> controller = core->getVisaBrannock();
    LogCapture log;
    int calls = 0;
    bool engineWhileRunning = false;
    const int code = Launcher::runDeveloperTool(*core, tool, [&] {
        ++calls;
        engineWhileRunning = !engine.isNull();
        // The pause gives the measured time a known lower bound.
        QTest::qWait(20);
        return result;
    });
    QCOMPARE(code, exitCode);
    QVERIFY(engineWhileRunning);
    bench.handOverToMainWindow();
    QCOMPARE(calls, 1);
    const QStringList lines = log.messages(QtDebugMsg);
    // The log shows the raw result, not the exit code: a result of -1 is logged as "Create EQP:
    // Error: -1" although the code is 1.
    const int at = lines.indexOf(QStringLiteral("Create %1: Error: %2").arg(tool).arg(result));
    QVERIFY2(at >= 0, qPrintable(lines.join('\n')));
    // value() gives an empty string past the end of the list, so a missing time line fails the
    // check instead of reading out of range.
    QVERIFY2(lines.value(at + 1).startsWith("Time: "), qPrintable(lines.join('\n')));
    // The prefix "Time: " has six characters. What follows must be a bare number, because toInt()
    // gives 0 for a number with a unit behind it.
    QVERIFY(lines.value(at + 1).mid(6).toInt() >= 20);
    QVERIFY(!engine);
    QVERIFY(!controller);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(log.messages(QtWarningMsg), QStringList());
}

void tst_Launcher::russianCatalogues()
{
    // Missing catalogues are skipped without a word; the others translate.
    QTemporaryDir folder;
    QVERIFY(QFile::copy(kLocalizationFolder + QStringLiteral("/Tessara_MarlowCheck_ru.qm"),
                        folder.path() + QStringLiteral("/Tessara_MarlowCheck_ru.qm")));
    {
        LogCapture log;
        RussianTranslators translators;
        // The result is the number of catalogues installed: one of the four is in the folder.
        QCOMPARE(translators.install(folder.path()), 1);
        QCOMPARE(log.messages(QtWarningMsg), QStringList());
        QCOMPARE(QCoreApplication::translate("MarlowChecker", "&next test"), QString::fromUtf8("&следующий тест"));
        // This text belongs to Qt's own catalogue, which was not copied, so it stays English.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
    // The translators were destroyed with the block above and must have taken their texts with
    // them; otherwise the second half would start with a catalogue still installed.
    QCOMPARE(QCoreApplication::translate("MarlowChecker", "&next test"), QStringLiteral("&next test"));

    // The program's folder holds all four: Qt's own texts, the program's and the windows'.
    RussianTranslators translators;
    QCOMPARE(RussianTranslators::fileNames(),
             (QStringList{"qt_ru.qm", "qtbase_ru", "Tessara_ru", "Tessara_MarlowCheck_ru"}));
    // Here the folder ends in a slash and above it did not, so install() has to accept both forms.
    QCOMPARE(translators.install(kLocalizationFolder + QLatin1Char('/')), 4);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
    QCOMPARE(QCoreApplication::translate("HelpWindow", "Instruction"), QString::fromUtf8("Инструкция"));
    QCOMPARE(QCoreApplication::translate("About", "List of supported devices"),
             QString::fromUtf8("Список поддерживаемых устройств"));
}

void tst_Launcher::catalogueSourcesBuild()
{
    // The translation sources compile without a warning.
    QTemporaryDir out;
    for (const char* catalogue : {"Tessara_ru", "Tessara_MarlowCheck_ru"}) {
        QProcess lrelease;
        // With both channels merged, readAll() also returns what the tool writes to its error
        // output.
        lrelease.setProcessChannelMode(QProcess::MergedChannels);
        lrelease.start(QStringLiteral(LRELEASE_COMMAND),
                       {QStringLiteral(TESSARA_SOURCE_DIR "/app/translations/%1.ts").arg(QLatin1String(catalogue)), "-qm",
                        out.path() + QStringLiteral("/%1.qm").arg(QLatin1String(catalogue))});
        // This is also false when the tool cannot be started, so the exit code below belongs to a
        // process that really ran.
        QVERIFY(lrelease.waitForFinished(30000));
        const QString output = QString::fromUtf8(lrelease.readAll());
        QCOMPARE(lrelease.exitCode(), 0);
        // Leaving out the first letter makes the search match the words with a capital and with a
        // small initial.
        QVERIFY2(!output.contains(QLatin1String("arning")) && !output.contains(QLatin1String("rror")), qPrintable(output));
        // The blank before the zero matters: without it "10 unfinished" would pass as "0
        // unfinished". Output that does not mention the word is accepted too.
        QVERIFY2(output.contains(QLatin1String(" 0 unfinished")) || !output.contains(QLatin1String("unfinished")),
                 qPrintable(output));
    }
}

QTEST_MAIN(tst_Launcher)
#include "tst_Launcher.moc"
