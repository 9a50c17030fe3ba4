/*
 * Checks what VNATemplate::reloadTexts puts into a page when debug mode is on, and that the engine
 * uses it when switching pages. initTestCase writes headers, page files, scripts and localisation
 * tables under a temporary home, and init gives each run a fresh localisation core and settings.
 * page() then builds a single template from a one-item report, and the tests compare its info
 * before and after the reload. Each fixture file holds a short text of its own, so the result
 * shows which files were used and in what order. The last test runs the whole engine with real web
 * views.
 */
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "TestFiles.h"
#include "VNAConfig.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"
#include "XmlFixtures.h"

#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

namespace {

// The page texts in the order reloadTexts composes them.
QStringList textsOf(const VNATemplateInfo& info)
{
    // The position in this list is the index used by bodies and by the headerNames rows: 1 is the
    // main script, 6 the factory certificate and 7 the system certificate. Reordering one means
    // reordering the other two.
    return {info.editPage,     info.mainScript,          info.readPage,
            info.instructionPage, info.basePrintPage,    info.halvernCertPrintPage,
            info.factoryCertPrintPage, info.halvernSystemCertPrintPage};
}

// What every page file of the source folder gives once its scripts are in, without header.
const QStringList bodies{
    "edit Hello js A[[r.js]]", // the edit page looks in the template folder only
    "main {{Greeting}} A[[r.js]]", // not localised
    "read AR R", // a.js from the folder, then the r.js it brings from ReadMode
    "instr I",
    "base P B",
    "maker H",
    "factory F",
    "system B [[h.js]]", // the maker certificate's folder is not among the system page's
};

} // namespace

// In debug mode a page re-reads its texts from its template's source folder: header, page
// file, localisation, script files.
class tst_VNATemplateReloadTexts : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    // The settings hold a pointer to the core. Members are destroyed in reverse order, so
    // declaring the core first lets it outlive them.
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    // Pages built by page() receive this object's address, so it is a member and not a local of
    // that function. Each call to page() replaces its document.
    VNAConfig report;

    // Settings are created with this folder, and relative source folders such as template/plain
    // are looked up below it. The headers are kept elsewhere under the home folder.
    QString program() const { return home.path() + "/bin"; }
    QString headers() const { return home.path() + "/Corvex/data/template/"; }

    void writeSource(const QString& folder, const QString& file, const QByteArray& text)
    {
        // On failure QVERIFY leaves only this helper. The test is marked as failed, but the
        // calling function runs on.
        QVERIFY(writeTestFile(program() + "/" + folder + "/" + file, text));
    }

    std::unique_ptr<VNATemplate> page(const QString& name, const QString& dir)
    {
        // Both values are pasted into single-quoted or plain XML text, so a name or folder
        // containing a quote, an ampersand or an angle bracket would break the report. An empty
        // dir gives an empty dir element, which the "no folder named" row relies on.
        report.setDocument(parseXml(
            QStringLiteral("<report><main/><item name_template='%1' version_template='1.0'><dir>%2</dir></item></report>")
                .arg(name, dir)));
        auto built = std::make_unique<VNATemplate>(&report, nullptr, nullptr, settings.get());
        // The core and the settings are in place before Init, which builds the page from the
        // report's only item.
        built->setLocalizationCore(core.get());
        built->Init(0, home.path(), report.documentElement().firstChildElement("item"));
        return built;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // A header's content is its own file name followed by the greeting. After a reload a text
        // starting with "header.htmlHello|" shows both which header was picked and that it was
        // localised.
        for (const char* name : {"header.html", "header_base_read.html", "header_base_instr.html", "header_base_print.html",
                                 "header_short_halvern_cert_print.html", "header_full_halvern_cert_print.html",
                                 "header_halvern_cert_system_print.html", "header_short_factory_cert_print.html",
                                 "header_full_factory_cert_print.html", "header_full_repair_cert_print.html"})
            QVERIFY(writeTestFile(headers() + name, QByteArray(name) + "{{Greeting}}|"));
        // JsKey exists only in this shared table and Greeting only in the template folder's, so
        // "edit Hello js" needs both of them.
        QVERIFY(writeTestFile(home.path() + "/localization/local_js_en.local", "[main]\nJsKey = js\n"));

        // The fixture is stored under version_socket_1.0 while the tests ask for version_1.0, so
        // the texts are found only if the reload switches to the socket variant.
        const QString source = "template/src/version_socket_1.0";
        // ShortName is here to differ from the bundle's: it must appear in the localisation JSON
        // but must not replace the page's short name.
        writeSource(source, "en.local", "[main]\nGreeting = Hello\nShortName = Source\n");
        writeSource(source, "template.html", "edit {{Greeting}} {{JsKey}} [[a.js]]");
        writeSource(source, "template_main.js", "main {{Greeting}} [[a.js]]");
        // a.js lies in the template folder and brings in r.js, which lies in ReadMode. The first
        // reference therefore becomes "AR" and the second "R".
        writeSource(source, "ReadMode/base_read_template.html", "read [[a.js]] [[r.js]]");
        writeSource(source, "Instr/base_instr_template.html", "instr [[i.js]]");
        // p.js is found in PrintMode and b.js in its base subfolder, so this page proves that both
        // folders are searched.
        writeSource(source, "PrintMode/base/base_print_template.html", "base [[p.js]] [[b.js]]");
        writeSource(source, "PrintMode/halvern_cert/halvern_cert_print_template.html", "maker [[h.js]]");
        writeSource(source, "PrintMode/factory_cert/factory_cert_print_template.html", "factory [[f.js]]");
        writeSource(source, "PrintMode/halvern_cert_system/halvern_cert_print_template.html", "system [[b.js]] [[h.js]]");
        writeSource(source, "a.js", "A[[r.js]]");
        writeSource(source, "ReadMode/r.js", "R");
        writeSource(source, "Instr/i.js", "I");
        writeSource(source, "PrintMode/p.js", "P");
        writeSource(source, "PrintMode/base/b.js", "B");
        writeSource(source, "PrintMode/halvern_cert/h.js", "H");
        writeSource(source, "PrintMode/factory_cert/f.js", "F");

        // A folder without a version, holding only its edit page.
        writeSource("template/plain", "en.local", "[main]\nGreeting = Hi\n");
        writeSource("template/plain", "template.html", "plain {{Greeting}}");
        // A version whose socket variant leads out of the program folder.
        QVERIFY(QDir().mkpath(program() + "/template"));
        // The first argument is the link's target. The link sits inside the program folder but
        // leads to the home folder, its parent, so a check of the path text alone would not notice
        // that it leaves.
        QVERIFY(QFile::link(home.path(), program() + "/template/version_socket_out"));
    }

    // Qt Test calls this before every test function and again for each data row, so no loaded
    // table or setting carries over from one row to the next.
    void init()
    {
        core = std::make_unique<Tools::LocalizationCore>();
        core->setLocalizationDirectory(home.path() + "/localization");
        settings = std::make_unique<Settings>(program(), core.get());
        settings->setDebug(true);
    }

    // Which header each text of a page kind gets (none for the main script).
    void headersByKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("headerNames"); // per text, "" for none

        const QString read = "header_base_read.html";
        const QString instr = "header_base_instr.html";
        const QString base = "header_base_print.html";
        const QString fullMaker = "header_full_halvern_cert_print.html";
        const QString shortMaker = "header_short_halvern_cert_print.html";
        const QString shortFactory = "header_short_factory_cert_print.html";
        const QString system = "header_halvern_cert_system_print.html";
        // Only the main table has no header on its edit, read and instruction pages. The printed
        // pages still get theirs.
        QTest::newRow("main table (0)") << "Main Table"
                                        << QStringList{"", "", "", "", base, fullMaker, shortFactory, shortFactory};
        QTest::newRow("test (1)") << "Sweep"
                                  << QStringList{"header.html", "", read, instr, base, fullMaker, shortFactory, shortFactory};
        // The maker certificate has the short header for the calibration certificate, equipment
        // and periodic equipment, and the full one in the other rows.
        QTest::newRow("calibration certificate (2)")
            << "Calibration Certificate"
            << QStringList{"header.html", "", read, instr, base, shortMaker, shortFactory, shortFactory};
        // Equipment and the system calibration certificate are the only rows whose last text gets
        // the system header. The others repeat the header of the factory certificate there.
        QTest::newRow("equipment (3)") << "Equipment"
                                       << QStringList{"header.html", "", read, instr, base, shortMaker, shortFactory, system};
        QTest::newRow("periodic equipment (4)")
            << "Equipment Periodic"
            << QStringList{"header.html", "", read, instr, base, shortMaker, shortFactory, shortFactory};
        QTest::newRow("factory equipment (5)")
            << "Equipment Factory"
            << QStringList{"header.html", "", read, instr, base, fullMaker, shortFactory, shortFactory};
        QTest::newRow("system calibration certificate (7)")
            << "System Calibration Certificate"
            << QStringList{"header.html", "", read, instr, base, fullMaker, shortFactory, system};
        // For the factory and repair certificates both of the last two texts take the full header
        // of that certificate.
        QTest::newRow("factory certificate")
            << "Factory Certificate"
            << QStringList{"header.html", "", read, instr, base, fullMaker, "header_full_factory_cert_print.html",
                           "header_full_factory_cert_print.html"};
        QTest::newRow("repair certificate")
            << "Repair Certificate"
            << QStringList{"header.html", "", read, instr, base, fullMaker, "header_full_repair_cert_print.html",
                           "header_full_repair_cert_print.html"};
    }
    void headersByKind()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, headerNames);

        auto built = page(name, "template/src/version_1.0/");
        // Taken by value, so it keeps the state before the reload for the comparisons at the end.
        const VNATemplateInfo before = built->getTemplateInfo();
        LogCapture log;
        built->reloadTexts(true);
        // The references [[r.js]] and [[h.js]] that stay unresolved in some texts must not cause a
        // warning.
        QCOMPARE(log.messages(QtWarningMsg), QStringList());

        QStringList expected;
        // For a test page, index 0 gives "header.htmlHello|edit Hello js A[[r.js]]", while index
        // 1, with no header, is just the body of the main script.
        for (int i = 0; i < bodies.size(); ++i)
            expected.append((headerNames.at(i).isEmpty() ? QString() : headerNames.at(i) + "Hello|") + bodies.at(i));
        const VNATemplateInfo& after = built->getTemplateInfo();
        QCOMPARE(textsOf(after), expected);
        // What the page takes from the bundle and its item only is not re-read.
        QCOMPARE(after.shortName, before.shortName);
        QCOMPARE(after.fullName, before.fullName);
        QCOMPARE(after.instructionText, before.instructionText);
        QCOMPARE(after.prefix, before.prefix);
        QCOMPARE(after.model, before.model);
        QCOMPARE(after.kind, before.kind);
    }

    // The main page keeps the localisation of all pages when it is shown itself; the engine's
    // reload before it combines them anew gives it its own folder's table.
    void localisationOfTheEditPage_data()
    {
        QTest::addColumn<QString>("name");
        // keep is the argument given to reloadTexts and kept is the expected outcome. The test
        // page row has keep true and kept false: the argument protects the main page only.
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("kept");
        QTest::newRow("main page, kept") << "Main Table" << true << true;
        QTest::newRow("main page, replaced") << "Main Table" << false << false;
        QTest::newRow("test page") << "Sweep" << true << false;
    }
    void localisationOfTheEditPage()
    {
        QFETCH(QString, name);
        QFETCH(bool, keep);
        QFETCH(bool, kept);
        // This folder is given without the trailing slash used in headersByKind; both spellings
        // must work.
        auto built = page(name, "template/src/version_1.0");
        // A marker in the combined form, with one numbered table per page. It is compared as text,
        // so any change to it shows.
        built->setLocalizationJson("{ 0: {}, 1: {} }");
        built->reloadTexts(keep);
        // The replacement holds the folder's own two entries. JsKey is missing from it, although
        // the page texts were localised with it.
        QCOMPARE(built->getLocalizationJson(),
                 kept ? QStringLiteral("{ 0: {}, 1: {} }")
                      : QStringLiteral("{\"Greeting\":\"Hello\",\"ShortName\":\"Source\"}"));
    }

    // Where the texts come from; when nothing is re-read the bundle's texts stay.
    void sourceFolder_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("edit"); // "" when nothing is re-read
        QTest::addColumn<QString>("warning");

        QTest::newRow("a version becomes its socket variant") << "template/src/version_1.0" << "header.htmlHello|edit Hello js A[[r.js]]" << "";
        // A missing page file leaves its header alone, silently.
        QTest::newRow("a folder without version is used as it is") << "template/plain" << "header.htmlHi|plain Hi" << "";
        // Without a folder nothing is re-read and nothing is logged, unlike the two rows below,
        // which each expect one warning.
        QTest::newRow("no folder named") << "" << "" << "";
        QTest::newRow("folder missing")
            << "template/none/version_1.0" << ""
            << "VNATemplate::reloadTexts(): no template folder " + program() + "/template/none/version_socket_1.0/";
        // The requested folder becomes template/version_socket_out, the link made in initTestCase.
        // The warning gives this relative path, while the one for a missing folder gives the full
        // path.
        QTest::newRow("socket variant leading out")
            << "template/version_out" << ""
            << "VNATemplate::reloadTexts(): template folder refused: template/version_socket_out";
    }
    void sourceFolder()
    {
        QFETCH(QString, dir);
        QFETCH(QString, edit);
        QFETCH(QString, warning);

        auto built = page("Sweep", dir);
        VNATemplateInfo bundle = built->getTemplateInfo();
        // Recognisable texts stand in for the bundle's, so a text left alone can be told from one
        // that was read again.
        bundle.editPage = "bundle edit";
        bundle.readPage = "bundle read";
        bundle.localizationJson = "{\"bundle\":1}";
        built->setTemplateInfo(bundle);
        LogCapture log;
        built->reloadTexts(true);
        QCOMPARE(log.messages(QtWarningMsg), warning.isEmpty() ? QStringList() : QStringList{warning});
        const VNATemplateInfo& after = built->getTemplateInfo();
        if (edit.isEmpty()) {
            QCOMPARE(textsOf(after), textsOf(bundle));
            QCOMPARE(after.localizationJson, bundle.localizationJson);
        } else {
            QCOMPARE(after.editPage, edit);
            // Only the header's name, 21 characters long, is compared, because the rest differs by
            // row: template/plain has no read page and says "Hi" instead of "Hello".
            QCOMPARE(after.readPage.left(21), QStringLiteral("header_base_read.html"));
        }
    }

    // A debug run: a page file edited on disk shows at the next switch to the page; a page
    // whose item names no source folder keeps its bundle text.
    void editedFileShowsAtTheNextSwitch()
    {
        // This test has a folder of its own because it rewrites the page file; the folders made in
        // initTestCase stay unchanged for the other tests.
        writeSource("template/live", "en.local", "[main]\nGreeting = Hello\n");
        writeSource("template/live", "template.html", "<html><body>first text</body></html>");
        // The order of the items sets the indexes used below: 0 is the main page, which names no
        // source folder, and 1 is the test page read from template/live.
        QVERIFY(writeTestFile(home.path() + "/devices/config.xml",
                              "<report><main/><item name_template='Main Table' version_template='1.0' idd='M'/>"
                              "<item name_template='Sweep' version_template='1.0' idd='S'><dir>template/live</dir>"
                              "</item></report>"));
        VNADeviceInfo info;
        info.model = "ZN1103";
        info.configFolder = home.path() + "/devices/";
        info.configFileName = "config.xml";
        info.dataFolder = home.path() + "/data/";
        VNATemplateEngine engine(nullptr, nullptr, settings.get());
        // The engine needs the localisation core before LoadConfig, then LoadTemplate creates the
        // pages, and only after that can ShowTemplate and getTemplates use them.
        engine.setLocalizationCore(core.get());
        engine.LoadConfig(info, VNATemplateEngine::CONNECT);
        QVERIFY(engine.LoadTemplate(nullptr));
        // Reads the rendered text without tags, so the checks see what the web view shows and not
        // what the info holds. The header is part of it, hence contains instead of an exact
        // comparison.
        const auto shownText = [&engine](int index) {
            return engine.getTemplates().at(index)->getWebView()->page()->mainFrame()->toPlainText();
        };

        engine.ShowTemplate(1);
        // The view loads in the background, so the condition is polled until it holds or times
        // out. Waiting here also makes sure the old text was really shown before the file changes.
        QTRY_VERIFY(shownText(1).contains("first text"));
        writeSource("template/live", "template.html", "<html><body>second text</body></html>");
        // Leaving the page and coming back is what triggers the new read.
        engine.ShowTemplate(0);
        QTRY_VERIFY(shownText(0).contains("edit")); // the bundle's main page
        // Checked after the wait above, when the main page has loaded. The word "text" occurs in
        // both versions of the live page, so finding it would mean the wrong page is shown.
        QVERIFY(!shownText(0).contains("text"));
        engine.ShowTemplate(1);
        QTRY_VERIFY(shownText(1).contains("second text"));
    }
};

QTEST_MAIN(tst_VNATemplateReloadTexts)
#include "tst_VNATemplateReloadTexts.moc"
