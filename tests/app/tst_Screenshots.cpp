// The pictures of the README and docs/screenshots/, taken from the program's own windows as an
// operator sees them: the splash, the start screen with the detected analyzer, the main window
// on the Uncorrected Parameters page with its results, the settings window and About. The
// program's objects run offscreen against the simulated analyzer, in English.
//
// The pictures go to the folder named by TESSARA_SCREENSHOTS_DIR (scripts/screenshots sets it
// to docs/screenshots), else to a temporary folder that is removed afterwards. A window that
// cannot be drawn, or draws one flat colour, fails the run.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "FirstScreen.h"
#include "Launcher.h"
#include "ResourceLanguage.h"
#include "TessaraMarlowChecker.h"
#include "TessaraSplashScreen.h"
#include "TestFiles.h"
#include "VNASettingsWindow.h"
#include "VNATemplate.h"

#include <QApplication>
#include <QImageWriter>
#include <QListWidget>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The program's name and version, as the launcher sets them.
const QString kProjectName = QStringLiteral("Tessara");
const QString kAppVersion = QStringLiteral("2.2.391.2179");
// The main window is shown larger than its first size, so that the page's results show.
const QSize kMainWindowSize(1280, 860);
// Fewer colours than this is a window that drew nothing but its background.
constexpr int kFewestColours = 16;

int countColours(const QImage& image, int enough)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < enough; y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(line[x]);
    }
    return colours.size();
}

QString directivity(VNATemplate* page)
{
    return js(page, "var row = document.querySelector('#table_result tr[data-key=\"result_ED0\"]');"
                    "row ? row.children[2].textContent : ''")
        .toString();
}

} // namespace

class tst_Screenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void splashAndStartScreen();
    void mainWindowWithResults();
    void settingsWindow();
    void aboutWindow();
    void cleanupTestCase();

private:
    // Saves `widget` as it is drawn now as <name>.png; fails when nothing usable was drawn.
    void save(QWidget* widget, const QString& name);

    std::unique_ptr<QTemporaryDir> temporary;
    QString folder;
    std::unique_ptr<CoreTestBench> bench;
    SimServer* sim = nullptr;
    TessaraCore* core = nullptr;
    std::unique_ptr<TessaraMarlowChecker> window;
};

void tst_Screenshots::initTestCase()
{
    folder = qEnvironmentVariable("TESSARA_SCREENSHOTS_DIR");
    if (folder.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>();
        QVERIFY(temporary->isValid());
        folder = temporary->path();
    }
    QVERIFY2(QDir().mkpath(folder), qPrintable(folder));
    Os::selectResourceLanguage(0);

    bench = std::make_unique<CoreTestBench>();
    QVERIFY(copyTestTree(TESSARA_SOURCE_DIR "/devices/ZN1103", bench->devicesFolder() + "/ZN1103"));
    QVERIFY(writeUncorrectedReport(*bench));
    QVERIFY(copyTestTree(TESSARA_DATA_DIR "/javascript", bench->home() + "/Corvex/data/javascript"));
    sim = bench->addAnalyzer("ZN1103", "21000001");
    core = bench->start();
    core->setProjectName(kProjectName);
    core->setAppVersion(kAppVersion);
    window = std::make_unique<TessaraMarlowChecker>(core);
    bench->handOverToMainWindow();
}

void tst_Screenshots::splashAndStartScreen()
{
    Launcher::startInteractively(*window, *core);
    const QList<QWidget*> top = QApplication::topLevelWidgets();
    auto splash = std::find_if(top.begin(), top.end(), [](QWidget* w) { return qobject_cast<TessaraSplashScreen*>(w); });
    QVERIFY(splash != top.end());
    save(*splash, QStringLiteral("splash"));

    FirstScreen* startScreen = window->getFirstScreen();
    QTRY_VERIFY_WITH_TIMEOUT(startScreen->isVisible(), 10000);
    QCOMPARE(startScreen->findChild<QListWidget*>(QStringLiteral("listDevs"))->count(), 1);
    save(startScreen, QStringLiteral("start_screen"));
}

void tst_Screenshots::mainWindowWithResults()
{
    VNATemplateEngine* engine = bench->engine();
    window->openNewReport(QStringLiteral("ZN1103"));
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 2, 10000);
    VNATemplate* page = engine->getTemplates().at(1);
    QCOMPARE(page->getName(), QStringLiteral("Uncorrected Parameters"));
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SENSe1:FREQuency:DATA?"), 10000);

    // The calibration, finished at the analyzer by the simulator's control.
    QTimer::singleShot(800, sim, [this] { sim->instrument().execute("SIM:CAL:COMP"); });
    QVERIFY(js(page, "calibration_button.onclick()").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!directivity(page).isEmpty(), 10000);
    window->resize(kMainWindowSize);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The plots settle after their animation.
    QTest::qWait(1500);
    save(window.get(), QStringLiteral("main_window_uncorrected_parameters"));
}

void tst_Screenshots::settingsWindow()
{
    VNASettingsWindow settings(window->getFirstScreen(), core);
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    save(&settings, QStringLiteral("settings"));
    settings.rejectAction();
}

void tst_Screenshots::aboutWindow()
{
    window->ShowCenteredAbout();
    QWidget* about = window->getAboutWindow();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    save(about, QStringLiteral("about"));
    about->close();
}

void tst_Screenshots::cleanupTestCase()
{
    if (window) {
        closeReport(bench->engine());
        window.reset();
    }
    bench.reset();
}

void tst_Screenshots::save(QWidget* widget, const QString& name)
{
    QCoreApplication::processEvents();
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!image.isNull() && image.width() >= 200 && image.height() >= 100, qPrintable(name));
    const int colours = countColours(image, kFewestColours);
    QVERIFY2(colours >= kFewestColours, qPrintable(QStringLiteral("%1 is blank: %2 colours").arg(name).arg(colours)));
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    QImageWriter writer(path, "png");
    writer.setQuality(0); // for PNG: the smallest file, the same pixels
    QVERIFY2(writer.write(image), qPrintable(path + QStringLiteral(": ") + writer.errorString()));
    qInfo().noquote() << QStringLiteral("screenshot %1 (%2 x %3)").arg(path).arg(image.width()).arg(image.height());
}

QTEST_MAIN(tst_Screenshots)
#include "tst_Screenshots.moc"
