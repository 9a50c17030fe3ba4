/*
 * Runs a real VNATemplateEngine against files in a temporary home folder and checks what it
 * returns, writes, logs and shows. Most cases write a device configuration through load() and then
 * work on the engine by page index. Cases that run page JavaScript or print also call start(),
 * which has to come after load() because it loads the pages that configuration names. init()
 * builds a new core, settings and engine for each test row and empties the certificate folder,
 * while other files in the home folder stay until a case overwrites them. Results are read from
 * return values, files on disk, captured log messages and recorded message windows.
 */
#include "DialogRunner.h"
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "ModalMessageWindow.h"
#include "OutsideTool.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "TestFiles.h"
#include "VNAConfig.h"
#include "VNAMessageBox.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"
#include "XmlSaver.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

namespace {

// Runs in the page's main frame and returns the value of the script's last expression. Functions
// defined this way last only until the frame loads another document, so call it after start().
QVariant evaluate(VNATemplate* page, const QString& script)
{
    return page->getWebView()->page()->mainFrame()->evaluateJavaScript(script);
}

// A file that cannot be opened and an empty file both give an empty array. Comparisons against
// non-empty bytes therefore also fail when the file has disappeared.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The report-wide page services of the engine: summary scripts and configuration blocks,
// recalculation, certificate data, signature files and flags, and the instruction print.
class tst_VNATemplateEnginePageUtilities : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // Declared in order of dependence: settings holds a pointer to core, and engine is given
    // pointers to both. Members are destroyed in reverse order, so the engine goes first.
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<VNATemplateEngine> engine;

    QString programFolder() const { return home.path() + "/bin"; }
    // Ends with a slash because file names are appended to it directly. It lies four folders below
    // the home folder, which the refused template name "../../../../outside" relies on.
    QString certificateFolder() const { return home.path() + "/Corvex/data/resource/certificate data/"; }
    QString reportPath() const { return home.path() + "/reports/report.orf"; }

    // Loads a configuration of `items` (after its main element `main`) in the mode of `type`.
    void load(const QString& items, VNATemplateEngine::TypeInitTemplateEngine type,
              const QString& main = QStringLiteral("<main/>"))
    {
        // A QVERIFY that fails in here records the failure but returns only from load(), so the
        // calling case carries on with its next statement.
        const QString folder = home.path() + "/devices/";
        // The pages are numbered in the order of `items`, starting at 0; the main element does not
        // count as a page.
        QVERIFY(writeTestFile(folder + "config.xml", ("<report>" + main + items + "</report>").toUtf8()));
        VNADeviceInfo info;
        info.model = "ZN1103";
        info.serialNumber = "21000001";
        info.configFolder = folder;
        info.configFileName = "config.xml";
        info.dataFolder = home.path() + "/data/";
        engine->LoadConfig(info, type);
        QVERIFY(engine->isConfigLoaded());
    }

    // Loads every page and waits until each has loaded.
    void start()
    {
        // Loading finishes asynchronously, so each page is polled while the event loop runs.
        // Scripts evaluated before that point would be lost when the page's document arrives.
        QVERIFY(engine->LoadTemplate(nullptr));
        for (VNATemplate* page : engine->getTemplates())
            QTRY_VERIFY(page->getWebView()->isLoaded());
    }

    static QString item(const QString& name, const QString& idd, const QString& inner = QString())
    {
        // The three values are filled in by one arg() call, so a "%2" inside a value is not
        // replaced again. Nothing is escaped: a quote, "<" or "&" in the name or idd would break
        // the XML, while `inner` is meant to be markup.
        return QStringLiteral("<item name_template='%1' version_template='1.0' idd='%2'>%3</item>").arg(name, idd, inner);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(programFolder()));
        QVERIFY(QDir().mkpath(home.path() + "/reports"));
        // Message windows are recorded so that the cases can check the caption and text the
        // operator would get.
        ModalMessageWindow::setRecording(true);
    }

    void init()
    {
        // The old engine still points at the old core and settings, so it must go before the next
        // two lines replace them.
        engine.reset();
        core = std::make_unique<Tools::LocalizationCore>();
        settings = std::make_unique<Settings>(programFolder(), core.get());
        engine = std::make_unique<VNATemplateEngine>(nullptr, nullptr, settings.get());
        engine->setLocalizationCore(core.get());
        // Drops messages left by an earlier case or by building the engine, so that a case counts
        // only its own.
        ModalMessageWindow::takeRecorded();
        // Certificate files are kept per template name and would otherwise carry stored keys from
        // one row to the next. The refusal rows also need a folder in which the Factory
        // Certificate file does not exist.
        QDir(certificateFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(certificateFolder()));
    }

    void cleanup() { engine.reset(); }

    // GetConfig() is the active page's block; a summary script is the page's template_main.js,
    // and an index out of range is told to the operator and answers "" (the main table's
    // "no summary"), never a text the main table would run as script.
    void configurationAndSummaries()
    {
        // Sweep becomes page 0 and Main Table page 1. start() is not called, so the blocks and
        // summary scripts have to be available without any page being loaded.
        load(item("Sweep", "A", "<config><points>401</points></config>") + item("Main Table", "MainTable"),
             VNATemplateEngine::CONNECT);
        // After loading, the main table is the active page although it is the second item.
        QCOMPARE(engine->GetNumActiveTemplate(), 1);
        QCOMPARE(engine->GetConfig(), engine->GetConfig(1));
        engine->ShowTemplate(0);
        const QVariant sweep = engine->GetConfig();
        QCOMPARE(sweep, engine->GetConfig(0));
        // The item's <config> element appears as a nested map, so points is reached through the
        // "config" key and not at the top level.
        QCOMPARE(sweep.toMap().value("config").toMap().value("points"), QVariant(401));
        QVERIFY(sweep != engine->GetConfig(1));

        QCOMPARE(engine->GetStrMainJSTemplate(1), QStringLiteral("var summary = \"main\";\n"));
        // A template without a summary script also answers "", but shows no message. Only the
        // message tells this case apart from an index out of range.
        QCOMPARE(engine->GetStrMainJSTemplate(0), QString());
        QVERIFY(ModalMessageWindow::takeRecorded().isEmpty());
        // With two pages, 2 is the first index past the end and -1 the nearest one below the
        // range. Both get the same text.
        for (int index : {2, -1}) {
            // A new capture for each index, so that the warning list compared below holds the
            // message of this call alone.
            LogCapture log;
            QCOMPARE(engine->GetStrMainJSTemplate(index), QString());
            const QList<ModalMessageWindow::Message> shown = ModalMessageWindow::takeRecorded();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.at(0).caption, QStringLiteral("Information"));
            QCOMPARE(shown.at(0).text, QStringLiteral("NumTemplate >= listTemplates.count()"));
            QCOMPARE(log.messages(QtWarningMsg),
                     QStringList{"VNATemplateEngine::GetStrMainJSTemplate(): NumTemplate >= listTemplates.count()"});
        }
    }

    // Every page runs its update in page order, named in the log; the report is saved only
    // when the active page may edit it.
    void recalculation_data()
    {
        // The mode travels as an int, which QFETCH can handle without the enum being registered as
        // a meta type; it is cast back when load() is called.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("saved");
        QTest::newRow("edit: saved") << int(VNATemplateEngine::CONNECT) << true;
        QTest::newRow("read: the file stays as it was") << int(VNATemplateEngine::OPEN_REPORT_READ) << false;
    }
    void recalculation()
    {
        QFETCH(int, type);
        QFETCH(bool, saved);
        const QByteArray before = "<report>as on disk</report>";
        QVERIFY(writeTestFile(reportPath(), before));
        load(item("Sweep", "A") + item("Main Table", "MainTable") + item("Sweep", "B"),
             VNATemplateEngine::TypeInitTemplateEngine(type));
        engine->setFullReportPath(reportPath());
        start();
        for (VNATemplate* page : engine->getTemplates()) {
            // Replaces the pages' own update functions with ones that log the page's qt_id. This
            // has to follow start(), since loading a page would discard the replacements.
            evaluate(page, "var calls = []; function SlotUpdate() { ENGINE.debug('update ' + qt_id); }"
                           "function UpdateCalibrationData() { ENGINE.debug('calibration ' + qt_id); }");
        }

        // Capturing starts only now, so messages from loading the pages do not enter the lists
        // compared below.
        LogCapture log;
        engine->RecalcTests();
        // The logged names are not unique: both Sweep pages read "Sweep". The qt_id values in the
        // debug messages are what prove the order 0, 1, 2.
        QCOMPARE(log.messages(QtInfoMsg), QStringList({"VNATemplateEngine::RecalcTests(): \"Sweep\"",
                                                       "VNATemplateEngine::RecalcTests(): \"Main\"",
                                                       "VNATemplateEngine::RecalcTests(): \"Sweep\""}));
        // Checked without waiting, so every SlotUpdate has to have run by the time RecalcTests()
        // returns.
        QCOMPARE(log.messages(QtDebugMsg).filter("update "),
                 QStringList({"\"update 0\"", "\"update 1\"", "\"update 2\""}));
        XmlSaver* saver = engine->getConfigReport()->getSaver();
        if (saved) {
            // The saver can still be writing after RecalcTests() returns. The file is compared
            // only once it is idle, as an earlier read could still find the old bytes.
            QTRY_VERIFY(!saver->isBusy());
            QVERIFY(readAll(reportPath()) != before);
        } else {
            // No wait here: a saver that is idle straight after the call shows that no save was
            // started, which an unchanged file alone would not prove.
            QVERIFY(!saver->isBusy());
            QCOMPARE(readAll(reportPath()), before);
        }

        // Calibration data reach every page and save nothing.
        QVERIFY(writeTestFile(reportPath(), before));
        // Both modes now start from the same bytes and an empty log, so the checks below see only
        // the effect of UpdateCalibrationData(), which must not save even when the report may be
        // edited.
        log.clear();
        engine->UpdateCalibrationData();
        QCOMPARE(log.messages(QtDebugMsg).filter("calibration "),
                 QStringList({"\"calibration 0\"", "\"calibration 1\"", "\"calibration 2\""}));
        QVERIFY(!saver->isBusy());
        QCOMPARE(readAll(reportPath()), before);
    }

    // One file per template name, shared by every report of that template.
    void certificateDataRoundTrip()
    {
        // Both certificate files exist beforehand with an empty table; the case without a file is
        // one of the refusal rows.
        QVERIFY(writeTestFile(certificateFolder() + "Repair Certificate.xml", "<data><table/></data>"));
        QVERIFY(writeTestFile(certificateFolder() + "Factory Certificate.xml", "<data><table/></data>"));
        const QByteArray factoryBefore = readAll(certificateFolder() + "Factory Certificate.xml");

        load(item("Main Table", "MainTable") + item("Repair Certificate", "R") + item("Factory Certificate", "F"),
             VNATemplateEngine::CONNECT);
        // The active page selects the file, so page 1 makes the next calls work on the Repair
        // Certificate.
        engine->ShowTemplate(1);
        // A key that was never stored reads as an empty string, not as an invalid QVariant.
        QCOMPARE(engine->getCertificateData("k"), QVariant(QString()));
        QVERIFY(engine->saveCertificateData("k", 5));
        // The value is stored as XML text, so the number 5 comes back as the string "5". Callers
        // that need a number have to convert it.
        QCOMPARE(engine->getCertificateData("k"), QVariant(QStringLiteral("5")));
        QCOMPARE(readAll(certificateFolder() + "Factory Certificate.xml"), factoryBefore);
        engine->ShowTemplate(2);
        // The same key is still empty for the factory certificate, so keys of different templates
        // do not mix.
        QCOMPARE(engine->getCertificateData("k"), QVariant(QString()));

        // Another report of the same template reads what the first one stored.
        engine = std::make_unique<VNATemplateEngine>(nullptr, nullptr, settings.get());
        engine->setLocalizationCore(core.get());
        // Here the certificate has another idd ("Other" instead of "R") and another position (0
        // instead of 1). The template name is all it shares with the first report, so that is what
        // must lead to the stored 5.
        load(item("Repair Certificate", "Other") + item("Main Table", "MainTable"), VNATemplateEngine::CONNECT);
        engine->ShowTemplate(0);
        QCOMPARE(engine->getCertificateData("k"), QVariant(QStringLiteral("5")));

        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        if (xmllint.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
        // An outside parser confirms that the saved file is still well-formed XML.
        // QProcess::execute() returns a negative value if the program cannot start or crashes, so
        // only a clean parse gives 0.
        QCOMPARE(QProcess::execute(xmllint, {"--noout", certificateFolder() + "Repair Certificate.xml"}), 0);
    }

    void certificateDataRefused_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("key");
        // Saving and reading have separate warning lists because they differ: a key that is no
        // element name is refused with a warning on save, but on reading simply gives nothing.
        QTest::addColumn<QStringList>("saveWarnings");
        QTest::addColumn<QStringList>("readWarnings");

        const QStringList noWarning;
        QTest::newRow("no data file")
            << "Factory Certificate" << "k" << QStringList{"Helpers::saveCertificateData: Error opening data."}
            << QStringList{"Helpers::getCertificateData: Error opening data."};
        // The key becomes an element name in the file, and XML names may neither start with a
        // digit nor contain a blank, as in the next row.
        QTest::newRow("key starting with a digit")
            << "Repair Certificate" << "1a"
            << QStringList{"Helpers::saveCertificateData: the key '1a' is not an element name"} << noWarning;
        QTest::newRow("key with a blank")
            << "Repair Certificate" << "a b"
            << QStringList{"Helpers::saveCertificateData: the key 'a b' is not an element name"} << noWarning;
        // Four steps up from the certificate folder lead to the home folder, so this name would
        // reach the outside.xml that the test writes there.
        QTest::newRow("template name leading out of the folder")
            << "../../../../outside" << "k"
            << QStringList{"VNATemplateEngine::saveCertificateData: template name refused: ../../../../outside"}
            << QStringList{"VNATemplateEngine::getCertificateData: template name refused: ../../../../outside"};
    }
    void certificateDataRefused()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, key);
        QFETCH(QStringList, saveWarnings);
        QFETCH(QStringList, readWarnings);

        // Holds the key "k" with the value 7. If the outside file were read after all, the answer
        // would be "7" and the check for an empty result would fail.
        const QByteArray stored = "<data><table><k>7</k></table></data>";
        QVERIFY(writeTestFile(certificateFolder() + "Repair Certificate.xml", stored));
        // What a name leading out of the folder would reach.
        QVERIFY(writeTestFile(home.path() + "/outside.xml", stored));
        load(item("Main Table", "MainTable") + item(templateName, "C"), VNATemplateEngine::CONNECT);
        engine->ShowTemplate(1);

        LogCapture log;
        QVERIFY(!engine->saveCertificateData(key, "new"));
        QCOMPARE(log.messages(QtWarningMsg), saveWarnings);
        // Removes the save's warnings, so the next comparison covers only the read.
        log.clear();
        const QVariant read = engine->getCertificateData(key);
        QCOMPARE(log.messages(QtWarningMsg), readWarnings);
        // Compared as text, so an invalid QVariant and an empty string both count as no value.
        QVERIFY(read.toString().isEmpty());
        QCOMPARE(readAll(certificateFolder() + "Repair Certificate.xml"), stored);
        QCOMPARE(readAll(home.path() + "/outside.xml"), stored);
        // A save for a certificate without a data file must fail without creating that file.
        QVERIFY(!QFileInfo::exists(certificateFolder() + "Factory Certificate.xml"));
    }

    // The signature and stamp files are read whole as UTF-8; a file that cannot be read gives
    // "" and nothing is logged.
    void signatureFiles_data()
    {
        QTest::addColumn<int>("slot"); // authorised, calibrated, approved, stamp
        QTest::addColumn<QString>("file"); // "text", "none", "missing", "directory"
        QTest::newRow("authorised by: a file") << 0 << "text";
        QTest::newRow("calibrated by: no path") << 1 << "none";
        QTest::newRow("approved by: missing file") << 2 << "missing";
        QTest::newRow("stamp: a directory at the path") << 3 << "directory";
        QTest::newRow("stamp: a file") << 3 << "text";
    }
    void signatureFiles()
    {
        QFETCH(int, slot);
        QFETCH(QString, file);
        // Cyrillic and Greek letters show a wrong decoding at once, and the final line break shows
        // whether the text is returned untrimmed.
        const QString text = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg'><text>Подпись Ω</text></svg>\n");
        // For "missing" this path stays as it is and nothing is created there; "none" clears it
        // again below.
        QString path = home.path() + "/signatures/" + file + ".svg";
        if (file == "text")
            QVERIFY(writeTestFile(path, text.toUtf8()));
        else if (file == "directory")
            QVERIFY(QDir().mkpath(path));
        else if (file == "none")
            path.clear();
        switch (slot) {
        case 0: settings->setAuthorizedBySignaturePath(path); break;
        case 1: settings->setCalibratedBySignaturePath(path); break;
        case 2: settings->setApprovedBySignaturePath(path); break;
        default: settings->setLocationStampPath(path); break;
        }
        LogCapture log;
        // Slot numbers must match the switch above: 0 authorised, 1 calibrated, 2 approved, and
        // the stamp for the rest. A mismatch would read a path that the row did not set.
        const QString read = slot == 0 ? engine->getAuthorizedBySignatureSvg()
            : slot == 1                ? engine->getCalibratedBySignatureSvg()
            : slot == 2                ? engine->getApprovedBySignatureSvg()
                                       : engine->getLocationStampSvg();
        QCOMPARE(read, file == "text" ? text : QString());
        QCOMPARE(log.messages(QtWarningMsg), QStringList());
    }

    // An SVG shown through the page library's svgImage is a picture: its scripts and event
    // handlers do not run, and non-Latin text survives the encoding.
    void svgImageRunsNothing()
    {
        QWebPage page;
        const QString library = QStringLiteral(TESSARA_DATA_DIR "/javascript/utils.js");
        QVERIFY(QFileInfo::exists(library));
        bool loaded = false;
        // Connected before setHtml(), so that the signal cannot be missed.
        connect(&page, &QWebPage::loadFinished, [&loaded] { loaded = true; });
        // The relative script address is resolved against the base URL. The trailing slash
        // matters: without it the last folder name would be taken for a file name and dropped.
        page.mainFrame()->setHtml("<html><head><script src='utils.js'></script></head><body></body></html>",
                                  QUrl::fromLocalFile(QFileInfo(library).absolutePath() + "/"));
        QTRY_VERIFY(loaded);
        // Both the onload handler and the script element would raise `ran` in the top window.
        // Adding the image to the document gives them the chance to run if the SVG were treated as
        // more than a picture.
        page.mainFrame()->evaluateJavaScript(
            "window.ran = 0;"
            "var svg = \"<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' onload='top.ran++'>"
            "<script>top.ran++;</script><text x='0' y='15'>Подпись</text></svg>\";"
            "var image = svgImage(svg); document.body.appendChild(image);");
        QTRY_VERIFY(page.mainFrame()->evaluateJavaScript("image.complete").toBool());
        // A broken image also reports complete, but with a width of 0. The declared width of 40
        // shows that the SVG was decoded.
        QCOMPARE(page.mainFrame()->evaluateJavaScript("image.naturalWidth").toInt(), 40);
        QVERIFY(page.mainFrame()->evaluateJavaScript("image.src").toString().startsWith("data:image/svg+xml;base64,"));
        QCOMPARE(page.mainFrame()->evaluateJavaScript("window.ran").toInt(), 0);
        // Empty text gives an image element without a src attribute, not one with an empty data
        // address.
        QCOMPARE(page.mainFrame()->evaluateJavaScript("svgImage('').hasAttribute('src')").toBool(), false);
    }

    void locationUnlocked_data()
    {
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<bool>("unlocked");
        // Only this exact name unlocks the location. The rows below show that neither the
        // "factory_" prefix nor a different letter case is enough.
        QTest::newRow("factory_halvern") << "factory_halvern" << true;
        QTest::newRow("periodic") << "periodic" << false;
        QTest::newRow("factory_brim") << "factory_brim" << false;
        QTest::newRow("letter case differs") << "Factory_Halvern" << false;
    }
    void locationUnlocked()
    {
        QFETCH(QString, configuration);
        QFETCH(bool, unlocked);
        settings->setConfigName(configuration);
        // Built after the configuration name is set, so the result does not depend on whether the
        // engine reads the name when constructed or when asked.
        VNATemplateEngine fresh(nullptr, nullptr, settings.get());
        QCOMPARE(fresh.isLocationUnlocked(), unlocked);
    }

    // The last instruction print method decides the pages; the preview, closed by a timer,
    // shows its pages.
    void instructionPrintTakesTheLastMethod()
    {
        // Two instruction methods share one name, with an ordinary print method between them. The
        // first lists page First and the last lists page Second, so the page that gets printed
        // tells which method was used.
        const QString main = "<main><select_print>"
                             "<print_mode><name>BASE_INSTR</name><tests>First</tests><is_instruction>TRUE</is_instruction></print_mode>"
                             "<print_mode><name>BASE_PRINT</name><tests>First</tests></print_mode>"
                             "<print_mode><name>BASE_INSTR</name><tests>Second</tests><is_instruction>TRUE</is_instruction></print_mode>"
                             "</select_print></main>";
        // Both items use the same template; the idd is what the <tests> entries of the methods
        // refer to.
        load(item("Main Table", "First") + item("Main Table", "Second"), VNATemplateEngine::INSTRUCTION, main);
        start();
        // Instruction pages that report ready at once (once their host objects are there, which
        // the parser's first wait for an outside script lets in).
        QVERIFY(writeTestFile(home.path() + "/data/lib.js", "var library = true;"));
        // Set on the class and not put back, so the value is not limited to the pages of this
        // case.
        VNATemplate::setPrintReadyWaitTime(20000);
        for (VNATemplate* page : engine->getTemplates()) {
            // This is a copy, so the changed page text takes effect only through setTemplateInfo()
            // below. Both pages get the same text, so a difference in readiness comes from the
            // choice of pages alone.
            VNATemplateInfo info = page->getTemplateInfo();
            info.instructionPage = "<html><head><script src='lib.js'></script></head><body><div print='page'></div><div print='no_visible'>"
                                   "<p class='tess_text'>step</p></div><script>function isPrinted() { return true; }"
                                   "REPORT.setPrintReady();</script></body></html>";
            page->setTemplateInfo(info);
        }
        int previews = 0;
        int notices = 0;
        QTimer closer;
        // The print call blocks while a modal dialog is open, but the timer still fires in the
        // dialog's own event loop. Message boxes are closed too, since an unexpected one would
        // otherwise hang the test; the count of notices then reports it.
        connect(&closer, &QTimer::timeout, [&previews, &notices] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
                ++previews;
                preview->reject();
            } else if (auto* box = qobject_cast<VNAMessageBox*>(modal)) {
                ++notices;
                box->reject();
            }
        });
        closer.start(20);
        LogCapture log;
        // True even though the timer rejects the preview: closing it without printing is not a
        // failure.
        QVERIFY(engine->GetInstructionsForAllTemplates());
        QCOMPARE(previews, 1);
        QCOMPARE(notices, 0);
        QCOMPARE(log.messages(QtWarningMsg).filter("not ready"), QStringList());
        // Page First was not prepared, so the methods are not merged and the earlier one has no
        // effect.
        QVERIFY(!engine->getTemplates().at(0)->isPrintReady());
        QVERIFY(engine->getTemplates().at(1)->isPrintReady());
    }

    void instructionPrintWithoutMethod_data()
    {
        QTest::addColumn<QString>("main");
        QTest::newRow("no instruction method")
            << "<main><select_print><print_mode><name>BASE_PRINT</name><tests>First</tests></print_mode>"
               "</select_print></main>";
        // The last instruction method has an empty name. The valid BASE_INSTR before it is not
        // used in its place.
        QTest::newRow("nameless instruction method")
            << "<main><select_print><print_mode><name>BASE_INSTR</name><tests>First</tests>"
               "<is_instruction>TRUE</is_instruction></print_mode><print_mode><name></name><tests>First</tests>"
               "<is_instruction>TRUE</is_instruction></print_mode></select_print></main>";
    }
    void instructionPrintWithoutMethod()
    {
        QFETCH(QString, main);
        load(item("Main Table", "First"), VNATemplateEngine::INSTRUCTION, main);
        start();
        // No timer closes dialogs here, so the call has to return false without opening a preview,
        // which would block the test.
        QVERIFY(!engine->GetInstructionsForAllTemplates());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its generated moc code is included here, after
// the complete class.
QTEST_MAIN(tst_VNATemplateEnginePageUtilities)
#include "tst_VNATemplateEnginePageUtilities.moc"
