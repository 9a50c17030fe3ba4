/*
 * Checks how a template folder on disk becomes a VNATemplateInfo, from the kind derived from its
 * name to the page texts, info.ini values, key and configuration mask. Most tests go through
 * initTemplateData, which takes a template name and version; the key and mask tests call parseKey
 * and loadConfigMask directly on an empty info. Tests that expect silence or exact warnings start
 * a LogCapture before the call under test. The last test hands a filled info to a VNATemplate and
 * checks that the mask is shared, not copied.
 */
#include "LocalizationCore.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "VNATemplate.h"
#include "VNATemplateInfo.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The path ends in a slash, so callers append a file name directly, as in templateFolder("Sweep")
// + "info.ini". TESSARA_TEST_DATA_DIR has to be a string literal macro, because it is joined to
// the literal that follows it. The s_1.0 part matches the version the tests pass to
// initTemplateData.
QString templateFolder(const QString &name)
{
    return QStringLiteral(TESSARA_TEST_DATA_DIR "/templates/%1/s_1.0/").arg(name);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot once per row
// when a slot of the same name with _data exists. A new table therefore needs both names to match.
class tst_VNATemplateInfo : public QObject
{
    Q_OBJECT

    // Pages read the style manager's scale, whose schemes come from the home folder.
    TemporaryHome home;

private slots:
    void kindOfName_data();
    void kindOfName();
    void readsTheTemplateFolder();
    void demoLoadsTheDemoScript_data();
    void demoLoadsTheDemoScript();
    void infoIniInWindows1251_data();
    void infoIniInWindows1251();
    void infoIniAsPythonReadsIt();
    void parseKey_data();
    void parseKey();
    void loadConfigMask_data();
    void loadConfigMask();
    void pageSharesItsMask();
};

void tst_VNATemplateInfo::kindOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");

    QTest::newRow("main table") << "Main Table" << 0;
    // The name is compared with its letter case: "Main table" is not the main table and falls to
    // 1, the same kind as an ordinary test such as "Accuracy".
    QTest::newRow("main table in other letter case") << "Main table" << 1;
    QTest::newRow("a test") << "Accuracy" << 1;
    QTest::newRow("calibration certificate") << "Calibration Certificate" << 2;
    QTest::newRow("equipment") << "Equipment" << 3;
    QTest::newRow("equipment system") << "Equipment System" << 3;
    // Repair shares kind 3 with plain equipment, while the periodic and factory names below get 4
    // and 5, so looking only at the leading word "Equipment" would not be enough.
    QTest::newRow("equipment repair") << "Equipment Repair" << 3;
    QTest::newRow("equipment periodic") << "Equipment Periodic" << 4;
    QTest::newRow("equipment factory") << "Equipment Factory" << 5;
    QTest::newRow("uncertainties") << "Uncertainties" << 6;
    QTest::newRow("module uncertainties") << "UncertaintiesAcm" << 6;
    QTest::newRow("system certificate") << "System Calibration Certificate" << 7;
}

void tst_VNATemplateInfo::kindOfName()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QCOMPARE(VNATemplateInfo::kindOfName(name), kind);
}

// Every page text comes from its file of the template folder; a file the template lacks
// gives an empty text, and nothing is logged for it.
void tst_VNATemplateInfo::readsTheTemplateFolder()
{
    Tools::LocalizationCore core;
    LogCapture log;
    // The fourth argument is the instruction text, not a file: its {{Greeting}} is filled from the
    // template's own table, giving "Hello operator". The settings pointer may be null.
    const VNATemplateInfo main = initTemplateData("Main Table", "s_1.0", "{{Greeting}} operator", &core, nullptr);
    QCOMPARE(main.kind, 0);
    QCOMPARE(main.model, 0);
    QCOMPARE(main.prefix, QString());
    QCOMPARE(main.shortName, QStringLiteral("Main"));
    QCOMPARE(main.fullName, QStringLiteral("Main table"));
    QCOMPARE(main.instructionText, QStringLiteral("Hello operator"));
    QCOMPARE(main.localizationJson,
             QStringLiteral("{\"ShortName\":\"Main\",\"FullName\":\"Main table\",\"Greeting\":\"Hello\"}"));
    // The trailing newline is part of the expected text, so the script must arrive exactly as it
    // is stored.
    QCOMPARE(main.mainScript, QStringLiteral("var summary = \"main\";\n"));
    // Each page file carries its own title, so two texts loaded into each other's fields would
    // fail here. The second value of a pair is also the failure message.
    const QVector<QPair<QString, QString>> pages{{main.editPage, "edit"},
                                                 {main.readPage, "read"},
                                                 {main.instructionPage, "instruction"},
                                                 {main.basePrintPage, "base print"},
                                                 {main.halvernCertPrintPage, "maker certificate"},
                                                 {main.halvernSystemCertPrintPage, "system certificate"},
                                                 {main.factoryCertPrintPage, "factory certificate"}};
    for (const auto& page : pages)
        QVERIFY2(page.first.contains("<title>" + page.second + "</title>"), qPrintable(page.second));

    // This template has an edit page but none of the other page files, which shows that a missing
    // file leaves an empty string.
    const VNATemplateInfo sweep = initTemplateData("Sweep", "s_1.0", QString(), &core, nullptr);
    QCOMPARE(sweep.kind, 1);
    QVERIFY(!sweep.editPage.isEmpty());
    for (const QString& text : {sweep.readPage, sweep.instructionPage, sweep.basePrintPage, sweep.mainScript,
                                sweep.halvernCertPrintPage, sweep.halvernSystemCertPrintPage, sweep.factoryCertPrintPage})
        QCOMPARE(text, QString());
    QCOMPARE(sweep.configMask.documentElement().tagName(), QStringLiteral("config"));
    // The capture began before the first load, so these two checks cover both templates.
    QCOMPARE(log.messages(QtWarningMsg), QStringList());
    QCOMPARE(log.messages(QtCriticalMsg), QStringList());
}

void tst_VNATemplateInfo::demoLoadsTheDemoScript_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("scripts");

    QTest::newRow("demo: the first reference only")
        << true << "<script src=\"script_demo.js\"></script><script src=\"lib/script.js\"></script>";
    QTest::newRow("normal") << false << "<script src=\"script.js\"></script><script src=\"lib/script.js\"></script>";
}

void tst_VNATemplateInfo::demoLoadsTheDemoScript()
{
    QFETCH(bool, demo);
    QFETCH(QString, scripts);

    Tools::LocalizationCore core;
    Settings settings(home.path(), &core);
    // The flag must be set before initTemplateData runs, since the edit page is already rewritten
    // in the info it returns.
    settings.setDemo(demo);
    const VNATemplateInfo info = initTemplateData("Sweep", "s_1.0", QString(), &core, &settings);
    QCOMPARE(info.editPage,
             QStringLiteral("<html><head>%1</head><body>sweep</body></html>\n").arg(scripts));
}

void tst_VNATemplateInfo::infoIniInWindows1251_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("model");

    // The prefix holds Cyrillic letters and the numero sign. Windows-1251 stores each of them in
    // one byte and UTF-8 in two or three, so reading the file with the wrong codec gives another
    // string.
    QTest::newRow("prefix and model") << "Sweep" << QString::fromUtf8("\u0421\u0432\u0438\u043f \u2116" "1") << 4;
    QTest::newRow("neither") << "Plain" << QString() << 0;
    // A missing file gives the same result as a file without the two values: an empty prefix and
    // model 0.
    QTest::newRow("no info.ini") << "Missing" << QString() << 0;
}

void tst_VNATemplateInfo::infoIniInWindows1251()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(int, model);

    const VNATemplateInfo info = initTemplateData(name, "s_1.0", QString(), nullptr, nullptr);
    QCOMPARE(info.prefix, prefix);
    QCOMPARE(info.model, model);
}

// Python's own INI reader, told the file is Windows-1251, reads the same prefix and model.
void tst_VNATemplateInfo::infoIniAsPythonReadsIt()
{
    const QString python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                            : QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed (scripts/bootstrap installs it)");
    QProcess process;
    // With -c, the first argument after the program text is sys.argv[1], here the path of
    // info.ini. The result is written as UTF-8 bytes through the buffer, so the locale's output
    // encoding cannot change it.
    process.start(python, {"-c",
                           "import configparser, sys\n"
                           "c = configparser.ConfigParser()\n"
                           "c.read(sys.argv[1], encoding='cp1251')\n"
                           "sys.stdout.buffer.write((c['info']['prefix'] + '|' + c['info']['model']).encode('utf-8'))\n",
                           templateFolder("Sweep") + "info.ini"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const VNATemplateInfo info = initTemplateData("Sweep", "s_1.0", QString(), nullptr, nullptr);
    // Both sides are joined as prefix, bar, model, so the Sweep template's model 4 ends the string
    // as "|4".
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), info.prefix + "|" + QString::number(info.model));
}

void tst_VNATemplateInfo::parseKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");

    QTest::newRow("port list") << "Ports:1,2" << 1 << "1,2";
    QTest::newRow("same list without prefix") << "1,2" << 0 << "1,2";
    // The marker is cut out wherever it stands and the rest is kept as it is: "S11 Ports:1"
    // becomes "S11 1". The next row shows that a second marker is removed too.
    QTest::newRow("prefix in the middle") << "S11 Ports:1" << 1 << "S11 1";
    QTest::newRow("prefix twice") << "Ports:1 Ports:2" << 1 << "1 2";
    QTest::newRow("lower-case prefix") << "ports:1,2" << 0 << "ports:1,2";
    QTest::newRow("prefix only") << "Ports:" << 1 << "";
    QTest::newRow("no key") << "" << 0 << "";
}

void tst_VNATemplateInfo::parseKey()
{
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(QString, value);

    VNATemplateInfo info;
    info.parseKey(key);
    QCOMPARE(info.keyKind, kind);
    QCOMPARE(info.keyValue, value);
    // Emptiness follows the value, not the kind: "Ports:" alone gives kind 1 and still counts as
    // an empty key.
    QCOMPARE(info.isKeyEmpty(), value.isEmpty());
}

void tst_VNATemplateInfo::loadConfigMask_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("root"); // tag of the mask's root element; empty for an empty mask
    QTest::addColumn<QString>("error"); // "line L, column C: message" of a refused mask

    QTest::newRow("mask") << "Sweep" << "config" << QString();
    QTest::newRow("template without mask") << "Plain" << QString() << QString();
    QTest::newRow("missing template folder") << "Missing" << QString() << QString();
    QTest::newRow("malformed mask") << "Broken" << QString() << "line 4, column 9: Opening and ending tag mismatch.";
    // Written by the test: a mask of 100000 nested elements.
    QTest::newRow("deeply nested mask") << "Deep" << QString()
                                        << "line 1, column 2056: elements nested deeper than 256 levels";
}

// A refused mask leaves the page without one; the log names the file and says why.
void tst_VNATemplateInfo::loadConfigMask()
{
    QFETCH(QString, name);
    QFETCH(QString, root);
    QFETCH(QString, error);

    // Declared outside the if block so that the folder still exists when the mask is loaded below;
    // it is deleted when the function returns.
    QTemporaryDir deep;
    QString folder = templateFolder(name);
    if (name == QLatin1String("Deep")) {
        folder = deep.path() + QLatin1Char('/');
        // The file object lives only in this block. Its destructor flushes and closes it, so the
        // whole mask is on disk before loadConfigMask reads it.
        QFile mask(folder + "config_mask.xml");
        QVERIFY(mask.open(QIODevice::WriteOnly));
        mask.write(QByteArray("<config>").repeated(100000));
    }

    LogCapture log;
    VNATemplateInfo info;
    info.name = name;
    info.loadConfigMask(folder);
    // An empty document has a null root element whose tag name is empty, so rows without a mask
    // compare equal to an empty root.
    QCOMPARE(info.configMask.documentElement().tagName(), root);
    QStringList warnings;
    if (!error.isEmpty()) {
        QString details = error;
        details[0] = QLatin1Char('L');
        warnings << "XmlLoader: " + folder + "config_mask.xml refused: " + error
                 << "VNATemplate::initTemplateData: Load mask config(" + name + "): XML ERROR: " + details;
    }
    QCOMPARE(log.messages(QtWarningMsg), warnings);
    // Reading an attribute below the root proves that the content was loaded and not just the root
    // tag.
    if (!root.isEmpty()) {
        const QDomElement points = info.configMask.documentElement().firstChildElement("points");
        QCOMPARE(points.attribute("values"), QStringLiteral("201, 401, 801"));
    }
}

void tst_VNATemplateInfo::pageSharesItsMask()
{
    VNATemplateInfo info;
    info.name = QStringLiteral("Sweep");
    info.idd = QStringLiteral("Sweep_1");
    // The page's getKey is expected to give the parsed value, "1,2", without the marker.
    info.parseKey(QStringLiteral("Ports:1,2"));
    info.loadConfigMask(templateFolder(info.name));

    VNATemplate page(nullptr, nullptr, nullptr, nullptr);
    page.setTemplateInfo(info);
    QCOMPARE(page.getIdd(), QStringLiteral("Sweep_1"));
    QCOMPARE(page.getKey(), QStringLiteral("1,2"));

    // An edit through one handle is seen through the next.
    QDomElement mask = page.getConfigMask().documentElement();
    // The mask has to begin with a comment, otherwise the removal below would take away a real
    // element and the last check would mean something else.
    QVERIFY(mask.firstChild().isComment());
    mask.removeChild(mask.firstChild());
    // The document is fetched again on purpose. QDom objects are handles to one shared tree, so
    // the removal must show here, with f_min now the first child.
    QCOMPARE(page.getConfigMask().documentElement().firstChild().nodeName(), QStringLiteral("f_min"));
}

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(tst_VNATemplateInfo)
#include "tst_VNATemplateInfo.moc"
