/*
 * Runs scripts in a real web view against the loader that a report page hands out, and checks what
 * crosses between C++ and JavaScript. The single test builds settings, engine, device, report and
 * page in turn, loads the page's prelude into the view and then adds the loader to the window. The
 * scripts share that one loader, so its loaded data and the scripted dialog answer carry over from
 * step to step. The refusals come last because they are checked against the data still held.
 */
#include "LoadFileTestTools.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "TestFiles.h"
#include "VNAConfig.h"
#include "VNALoadFile.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"
#include "XmlFixtures.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

// The loader as a page script reaches it: the page object's own LOAD_FILE, its constants,
// arrays in both directions, and a script's path refused.
class tst_VNALoadFilePage : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    QTemporaryDir dir;

    static QVariant run(VNAWebView& view, const QString& script)
    {
        // Script numbers come back as doubles, arrays as variant lists and objects as variant
        // maps, so the callers convert with toInt, toList or toMap.
        return view.page()->mainFrame()->evaluateJavaScript(script);
    }

private slots:
    void scriptUsesThePageLoader()
    {
        Settings settings(dir.path() + "/bin", nullptr);
        VNATemplateEngine engine(nullptr, nullptr, &settings);
        VNADeviceInfo device;
        device.deviceFolder = dir.path() + "/devices/VR40";
        // The equipment folder checked below is this device folder plus "/equipment"; the loader
        // learns it through the engine.
        engine.updateDeviceInfo(device);
        VNAConfig report;
        report.setDocument(parseXml("<report><main/><item idd='A'/></report>"));
        // Declared after the report, engine and settings whose addresses it receives, so it is
        // destroyed before them.
        VNATemplate page(&report, &engine, nullptr, &settings);
        VNALoadFile* loader = page.getLoadFile();
        QVERIFY(loader);
        QCOMPARE(loader->getEquipmentFolder(), dir.path() + "/devices/VR40/equipment");

        VNAWebView view;
        view.loadHtml(page.buildScriptPrelude(false, 0), QUrl(), nullptr, true);
        QVERIFY(view.isLoaded());
        // This has to follow loadHtml, because loading a document clears the objects added to the
        // window before.
        view.page()->mainFrame()->addToJavaScriptWindowObject(QStringLiteral("LOAD_FILE"), loader);

        // The page's codes are the loader's.
        const QVariantMap info = QJsonDocument::fromJson(run(view, "JSON.stringify(qt_FileInfo)").toString().toUtf8())
                                     .toVariant()
                                     .toMap();
        const QVariantMap expected{
            {"Type_file", QVariantMap{{"TXT", VNALoadFile::TXT}, {"SnP", VNALoadFile::SnP}, {"CTI", VNALoadFile::CTI},
                                      {"ODSF", VNALoadFile::ODSF}}},
            {"Freq_units", QVariantMap{{"Hz", VNALoadFile::Hz}, {"KHz", VNALoadFile::KHz}, {"MHz", VNALoadFile::MHz},
                                       {"GHz", VNALoadFile::GHz}}},
            {"Format", QVariantMap{{"DB", VNALoadFile::DB}, {"MA", VNALoadFile::MA}, {"RI", VNALoadFile::RI}}},
            {"Type_freq_ODSF", QVariantMap{{"FREQ_SF", VNALoadFile::FREQ_SF}, {"FREQ_P", VNALoadFile::FREQ_P}}},
            {"Type_data_ODSF",
             QVariantMap{{"CAL_KIT", VNALoadFile::CAL_KIT}, {"ADAPTER", VNALoadFile::ADAPTER},
                         {"UNC_ATT", VNALoadFile::UNC_ATT}, {"LINE_ACT_UNC", VNALoadFile::LINE_ACT_UNC},
                         {"LINE_ACT_UNC_KX", VNALoadFile::LINE_ACT_UNC_KX}, {"UNC_SHORT", VNALoadFile::UNC_SHORT}}}};
        // Script numbers arrive as doubles while the enumerators are ints. As JSON text both print
        // alike, and the maps sort their keys, so the order of the entries does not matter.
        QCOMPARE(QJsonDocument::fromVariant(info).toJson(), QJsonDocument::fromVariant(expected).toJson());

        ScriptedFiles files;
        files.answer = dir.path() + "/data/dut.s2p";
        QVERIFY(writeTestFile(files.answer, "# MHz S DB R 50\n"
                                            "999 -20 10 -1 20 -40 30 -6 40\n"
                                            "2000 -21 11 -2 21 -41 31 -7 41\n"));
        // The parentheses make the last braces an object literal instead of a block. The element
        // type is tested as well as the array itself, so a list of wrapped values would not pass.
        const QVariantMap got =
            run(view, "var n = LOAD_FILE.Load('s1p;s2p');"
                      "LOAD_FILE.SetSourceFreq([1, 1.5, 2]);"
                      "var all = LOAD_FILE.GetAll(qt_FileInfo.Freq_units.GHz, qt_FileInfo.Format.DB);"
                      "({ n: n, type: all.type_file, valid: all.fValidFreq, f: all.frequency, s21: all.S21amp,"
                      "   s22ph: all.S22ph, isArray: Array.isArray(all.S11ph) && typeof all.S11ph[0] === 'number' })")
                .toMap();
        QCOMPARE(got.value("n").toInt(), 2);
        QCOMPARE(got.value("type").toInt(), int(VNALoadFile::SnP));
        QCOMPARE(got.value("valid"), QVariant(true));
        // 999 MHz is 0.999 GHz. After the frequency, a line holds the pairs S11, S21, S12 and S22,
        // so S21 starts with -1 and the angle of S22 is the ninth number, 40.
        QCOMPARE(got.value("f").toList(), QVariantList({0.999, 2.0}));
        QCOMPARE(got.value("s21").toList(), QVariantList({-1.0, -2.0}));
        QCOMPARE(got.value("s22ph").toList(), QVariantList({40.0, 41.0}));
        QCOMPARE(got.value("isArray"), QVariant(true));

        // Tables from the page, written through the dialog; a path from the page is refused.
        files.answer = dir.path() + "/data/table.odsf";
        QCOMPARE(run(view, "LOAD_FILE.SaveFileDOSF('table', ['kit'], qt_FileInfo.Type_data_ODSF.ADAPTER,"
                           " qt_FileInfo.Freq_units.GHz, qt_FileInfo.Type_freq_ODSF.FREQ_P, qt_FileInfo.Format.MA,"
                           " [[1, 0.5], [2, 0.25]])")
                     .toInt(),
                 0);
        QCOMPARE(fileBytes(files.answer), QByteArray("! kit\n# ADAPTER GHz P MA\n! frequency S21\n1 0.5\n2 0.25\n"));
        // With no path given, the dialog answers again with the file just written, and its two
        // rows are counted.
        QCOMPARE(run(view, "LOAD_FILE.Load('odsf', qt_FileInfo.Type_freq_ODSF.FREQ_P, "
                           "qt_FileInfo.Type_data_ODSF.ADAPTER)").toInt(), 2);

        // The count is taken here so that the refusals below can be shown to open no dialog.
        const int dialogs = files.calls.size();
        const QString outside = dir.path() + "/outside.dev";
        // The path names a readable two-row file, so -1 comes from passing a path and not from a
        // missing file.
        QCOMPARE(run(view, "LOAD_FILE.Load('s2p', 1, 2, '" + files.answer + "')").toInt(), -1);
        QCOMPARE(run(view, "LOAD_FILE.SaveFileDev([['a', 'b', 'c', 'd', 'e', 'f', 'g']], '" + outside + "')").toInt(), -1);
        QVERIFY(!QFile::exists(outside));
        QCOMPARE(files.calls.size(), dialogs);
        // The refused Load has left the previous data in place.
        QCOMPARE(run(view, "LOAD_FILE.GetAll(1, 1).type_file").toInt(), int(VNALoadFile::ODSF));
    }
};

// The web view is a widget and needs the application object that this macro creates.
QTEST_MAIN(tst_VNALoadFilePage)
#include "tst_VNALoadFilePage.moc"
