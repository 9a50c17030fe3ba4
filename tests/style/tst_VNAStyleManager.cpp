/*
 * Runs the one shared style manager against real files in a temporary folder and checks its scheme
 * list, current scheme, font steps, scale and the CSS sheets it fills from templates. initTestCase
 * redirects the home folder before the manager is first fetched, then gives it settings rooted at
 * the temporary program folder. The manager is a singleton that outlives single tests, so init
 * wipes the files and reloads the schemes before each test and data row. A test then writes its
 * input, announces the log messages it expects, calls the manager and compares names, indexes or
 * file text.
 */
#include "OutsideTool.h"
#include "Settings.h"
#include "VNAStyleManager.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the smallest scheme these tests load: one font with three sizes and one item with one
// colour. The name goes into the XML unescaped, so it must not contain characters such as & or <.
QString minimalScheme(const QString& name)
{
    return QStringLiteral("<style><head><name>%1</name><options/></head><data>"
                          "<fonts><font><name>FONT_TEXT</name><fontname>Mono</fontname><sizes>10, 11, 12</sizes></font></fonts>"
                          "<items><item name=\"BUTTON\"><colors><color><name>COLOR_BTN</name><code>#010203</code>"
                          "<type>Background</type></color></colors></item></items></data></style>")
        .arg(name);
}

// Creates missing parent folders first, so tests can write straight after init has removed whole
// trees. An existing file is replaced, and a partial write counts as failure.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A file that cannot be opened gives a marker text instead of an empty string, so a comparison
// fails visibly and a missing file is not mistaken for an empty one.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
}

// Keeps list order, so one comparison checks the number of schemes, their names and their
// positions.
QStringList styleNames(const QList<VNAStyle>& styles)
{
    QStringList names;
    for (const VNAStyle& style : styles)
        names << style.getName();
    return names;
}

} // namespace

// One program folder per run, "bin" in a temporary folder, with the data folder beside it;
// the documents folder lies in a temporary home.
class tst_VNAStyleManager : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    // Owned here, while the manager is handed only the raw pointer; the object therefore has to
    // live as long as the manager may use it.
    std::unique_ptr<Settings> m_settings;
    // Points to the singleton and is not owned, so nothing here deletes it.
    VNAStyleManager* m_manager = nullptr;

    QString programFolder() const { return m_root.path() + QStringLiteral("/bin"); }
    QString cssFolder() const { return m_root.path() + QStringLiteral("/Corvex/data/css/"); }
    QString customFile() const
    {
        return m_root.path() + QStringLiteral("/Corvex/data/resource/style configs/custom.xml");
    }
    // Follows the home folder in the environment, so the result lies inside m_root only after
    // initTestCase has changed HOME.
    QString userFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tessara/styles/");
    }

    // Announces one debug message, so it must be called once before each load that finds no custom
    // file. QtTest fails a test whose announced message does not arrive, which also makes this a
    // check that the message is logged. The pattern stops before the path.
    void expectCustomNotFound()
    {
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^VNAStyleManager::loadCustomStyle: custom file not found: ")));
    }

    // Three schemes: the two built-in ones and one user scheme.
    void loadThreeSchemes()
    {
        // The file has to exist before initStyles scans the folder. The reload replaces the list
        // that init built, giving Standard at 0, Inverted at 1 and User at 2.
        QVERIFY(writeFile(userFolder() + QStringLiteral("one.xml"), minimalScheme(QStringLiteral("User")).toUtf8()));
        expectCustomNotFound();
        m_manager->initStyles();
        QCOMPARE(m_manager->getStyles().size(), 3);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The environment is changed before the first path lookup and before the manager is
        // created, so both see the temporary home.
        qputenv("HOME", (m_root.path() + "/home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_root.path() + "/home/config").toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        // init deletes this folder recursively. If the redirection did not work, failing here ends
        // the run before a real documents folder can be touched.
        QVERIFY(userFolder().startsWith(m_root.path()));
        // The manager reaches its data through "bin/..", and such a path resolves on Unix only if
        // bin itself exists.
        QVERIFY(QDir().mkpath(programFolder()));
        QVERIFY(QDir().mkpath(cssFolder()));

        m_settings.reset(new Settings(programFolder(), nullptr));
        m_manager = VNAStyleManager::instance();
        QCOMPARE(VNAStyleManager::instance(), m_manager);
        m_manager->setSettings(m_settings.get());
    }

    // QtTest calls this before each test function and each data row. It removes user schemes, the
    // custom scheme and the sheets of the previous test, including folders that some tests put
    // where a file belongs, and then reloads so that the list holds only the built-in schemes. The
    // scale is reset separately, because the manager keeps it between tests.
    void init()
    {
        QDir(userFolder()).removeRecursively();
        QDir(m_root.path() + QStringLiteral("/Corvex/data/resource")).removeRecursively();
        QDir(cssFolder()).removeRecursively();
        QDir().mkpath(cssFolder());
        expectCustomNotFound();
        m_manager->initStyles();
        m_manager->updateScales(1.0);
    }

    void freshInstallationHasTheBuiltInSchemes()
    {
        // The path is compared as text with its ".." still in it, so a manager that normalised the
        // path would fail here.
        QCOMPARE(m_manager->customStylePath(), programFolder() + QStringLiteral("/../Corvex/data/resource/style configs/custom.xml"));
        QCOMPARE(styleNames(m_manager->getStyles()), QStringList({"Standard", "Inverted"}));
        QCOMPARE(m_manager->getCurrentStyleNum(), 0);
        QCOMPARE(m_manager->getCurrentStyle().getName(), QStringLiteral("Standard"));
        QCOMPARE(m_manager->getCurrentStyle().getPath(), QStringLiteral(":/Styles/normal.xml"));
        QVERIFY(!m_manager->isCustomStyleLoaded());
        QVERIFY(!m_manager->isCurrentStyleCustom());
        QVERIFY(!m_manager->isInstructionImagesInverted());
        QCOMPARE(m_manager->getScale(), 1.0);
        // With no custom scheme there is nothing to delete, and the call reports that with false.
        QVERIFY(!m_manager->deleteCustomStyle());
    }

    // The broken file sorts before the good one, so the test shows that a failure does not end the
    // scan. The text file holds a valid scheme, which leaves its file name extension as the reason
    // for its absence from the list.
    void brokenUserFileCostsOnlyItsOwnScheme()
    {
        QVERIFY(writeFile(userFolder() + QStringLiteral("a_broken.xml"), QByteArrayLiteral("<style><head>")));
        QVERIFY(writeFile(userFolder() + QStringLiteral("b_good.xml"), minimalScheme(QStringLiteral("Good")).toUtf8()));
        QVERIFY(writeFile(userFolder() + QStringLiteral("notes.txt"), minimalScheme(QStringLiteral("Ignored")).toUtf8()));
        // One bad file logs two warnings: the XML helper reports the parse error, then the manager
        // names the file it gave up on.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Helpers::loadXMLfromFile: XML ERROR")));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("VNAStyleManager::loadStyleFromFile: error loading style from \"%1\"")
                                                          .arg(userFolder() + QStringLiteral("a_broken.xml"))));
        expectCustomNotFound();
        m_manager->initStyles();
        QCOMPARE(styleNames(m_manager->getStyles()), QStringList({"Standard", "Inverted", "Good"}));
        // User schemes follow the two built-in ones, so the first one that loads has index 2. The
        // broken file leaves no gap.
        QCOMPARE(m_manager->getStyle(2).getPath(), userFolder() + QStringLiteral("b_good.xml"));
    }

    // Covers loading, reloading, selecting and deleting the custom scheme. The file exists before
    // initStyles runs, so no "not found" message is announced here.
    void customScheme()
    {
        QVERIFY(writeFile(customFile(), minimalScheme(QStringLiteral("Custom")).toUtf8()));
        m_manager->initStyles();
        QCOMPARE(styleNames(m_manager->getStyles()), QStringList({"Standard", "Inverted", "Custom"}));
        QVERIFY(m_manager->isCustomStyleLoaded());
        QVERIFY(m_manager->getStyles().last().isCustom());

        // Loading it again replaces the entry instead of adding a second one
        QVERIFY(writeFile(customFile(), minimalScheme(QStringLiteral("Custom 2")).toUtf8()));
        QVERIFY(m_manager->loadCustomStyle());
        QCOMPARE(styleNames(m_manager->getStyles()), QStringList({"Standard", "Inverted", "Custom 2"}));

        // The custom entry is last in a list of three. Selecting index 2 makes it current, which
        // isCurrentStyleCustom needs in addition to the scheme being loaded.
        m_manager->setCurrentStyleNum(2);
        QVERIFY(m_manager->isCurrentStyleCustom());
        QVERIFY(m_manager->deleteCustomStyle());
        QVERIFY(!QFileInfo::exists(customFile()));
        QCOMPARE(m_manager->getStyles().size(), 3); // the list is not touched
        QVERIFY(m_manager->isCustomStyleLoaded());
    }

    // Two ways for the custom path to exist without giving a scheme; they differ in the messages
    // logged, not in the resulting state.
    void unreadableCustomScheme_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("not well-formed") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void unreadableCustomScheme()
    {
        QFETCH(bool, folder);
        if (folder) {
            // mkpath turns custom.xml itself into a folder. The manager logs this as "not found"
            // although something exists at the path, so no XML warning is announced.
            QVERIFY(QDir().mkpath(customFile()));
            expectCustomNotFound();
        } else {
            QVERIFY(writeFile(customFile(), QByteArrayLiteral("<style>")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Helpers::loadXMLfromFile: XML ERROR")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^VNAStyleManager::loadStyleFromFile: error loading style from")));
        }
        m_manager->initStyles();
        QCOMPARE(m_manager->getStyles().size(), 2);
        QVERIFY(!m_manager->isCustomStyleLoaded());
        // Deletion is refused because no custom scheme is loaded, and what lies at the path stays
        // there. A user's malformed file is thus kept, not silently removed.
        QVERIFY(!m_manager->deleteCustomStyle());
        QVERIFY(QFileInfo::exists(customFile()));
    }

    // With three schemes the valid numbers are 0 to 2. The "count" row, 3, is the first number
    // past the end and catches an off-by-one check; -1 covers the lower bound.
    void schemeNumberOutOfRangeSelectsTheFirst_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("expected");
        QTest::newRow("last") << 2 << 2;
        QTest::newRow("past the end") << 5 << 0;
        QTest::newRow("count") << 3 << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void schemeNumberOutOfRangeSelectsTheFirst()
    {
        QFETCH(int, number);
        QFETCH(int, expected);
        loadThreeSchemes();
        // Starts from 1 so that the fallback is visible: if a bad number were merely ignored, the
        // current number would stay 1 instead of becoming 0.
        m_manager->setCurrentStyleNum(1);
        if (expected != number) {
            // Announced only for the rejected numbers, since an announced message that does not
            // arrive fails the test. The text is compared whole, spelling included, and a negative
            // number logs the same message: -1 gives "(Recevied -1, max 2)".
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("VNAStyleManager::setCurrentStyleNum: recevied too big "
                                                                         "style number, setting first. (Recevied %1, max 2)")
                                                              .arg(number)));
        }
        m_manager->setCurrentStyleNum(number);
        QCOMPARE(m_manager->getCurrentStyleNum(), expected);
    }

    // init left the scale at 1.0, so 1.4 is a real change. The spy checks that listeners hear of
    // it exactly once and receive the new value.
    void scaleIsStoredAndAnnounced()
    {
        QSignalSpy spy(m_manager, &VNAStyleManager::signalChangeScale);
        m_manager->updateScales(1.4);
        QCOMPARE(m_manager->getScale(), 1.4);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), 1.4);
    }

    // Windows connect after the manager: when their slot runs, the current scheme has moved.
    void fontStepReachesTheCurrentSchemeFirst()
    {
        m_manager->setCurrentStyleNum(1);
        QList<int> seen;
        // Serves as the connection's context object. When it is destroyed at the end of the test
        // the connection goes too, so later emissions from the shared manager cannot run a lambda
        // that refers to the dead local list.
        QObject window;
        connect(m_manager, &VNAStyleManager::signalUpdateCurrentFont, &window, [&](int) {
            seen << m_manager->getCurrentStyle().getFont(QStringLiteral("FONT_TEXT")).getCurrentSize();
        });
        // The argument is an index into the font's sizes, not a size: step 1 gives 18 here, while
        // the untouched scheme 0 stays at step 0 with 16. Direct connections run in the order they
        // were made, so the lambda sees 18 only if the manager's own slot was connected earlier.
        emit m_manager->signalUpdateCurrentFont(1);
        QCOMPARE(seen, QList<int>({18}));
        QCOMPARE(m_manager->getCurrentFontSize(), 1);
        QCOMPARE(m_manager->getStyle(0).getCurrentFontSize(), 0);
        QCOMPARE(m_manager->getStyle(0).getFont(QStringLiteral("FONT_TEXT")).getCurrentSize(), 16);

        // A newly current scheme keeps its own step
        m_manager->setCurrentStyleNum(0);
        QCOMPARE(m_manager->getCurrentFontSize(), 0);
    }

    // The update carries a name, one item and an image setting. The item and the setting are taken
    // over, while the current scheme keeps its own name and fonts.
    void styleSignalMergesIntoTheCurrentScheme()
    {
        VNAStyle update;
        update.setName(QStringLiteral("Ignored"));
        update.setItem(QStringLiteral("BUTTON"), StyleItem(QStringLiteral("BUTTON"),
                                                          {{"COLOR_BTN", VNAColor("COLOR_BTN", "#123456", VNAColor::Text)}}));
        update.setInstructionImagesStyle(1);
        emit m_manager->signalUpdateStyle(update);
        const VNAStyle current = m_manager->getCurrentStyle();
        QCOMPARE(current.getName(), QStringLiteral("Standard"));
        QCOMPARE(current.getItem(QStringLiteral("BUTTON")).colors.keys(), QStringList({"COLOR_BTN"}));
        QCOMPARE(current.getFontNames().size(), 5);
        QVERIFY(m_manager->isInstructionImagesInverted());
        // The other scheme's item still has its three colours, so the update reached only the
        // current one.
        QCOMPARE(m_manager->getStyle(1).getItem(QStringLiteral("BUTTON")).colors.size(), 3);
    }

    void listOperations()
    {
        loadThreeSchemes();
        // Reading outside the list, on either side, gives the first scheme. Writing outside it
        // with setStyle is refused with false and changes nothing.
        QCOMPARE(m_manager->getStyle(99).getName(), QStringLiteral("Standard"));
        QCOMPARE(m_manager->getStyle(-1).getName(), QStringLiteral("Standard"));

        VNAStyle extra;
        extra.setName(QStringLiteral("Extra"));
        QVERIFY(!m_manager->setStyle(99, extra));
        QVERIFY(!m_manager->setStyle(-1, extra));
        QVERIFY(m_manager->setStyle(1, extra));
        QCOMPARE(styleNames(m_manager->getStyles()), QStringList({"Standard", "Extra", "User"}));

        extra.setName(QStringLiteral("Inserted"));
        // An insert position past the end is not an append. With three schemes, 99 lands at index
        // 2, in front of the last entry, so User stays last.
        m_manager->insertStyle(99, extra);
        QCOMPARE(styleNames(m_manager->getStyles()), QStringList({"Standard", "Extra", "Inserted", "User"}));
        m_manager->insertStyle(0, extra);
        QCOMPARE(m_manager->getStyles().first().getName(), QStringLiteral("Inserted"));
        m_manager->addStyle(extra);
        // Three loaded schemes, two inserts and one append make six; setStyle replaced an entry
        // and did not change the count.
        QCOMPARE(m_manager->getStyles().size(), 6);
    }

    // Replacing the whole list makes the manager work out again whether a custom scheme is
    // present, and whether the current number still fits. Number 1 survives a list of three but
    // falls back to 0 when only one scheme is left.
    void setStylesFollowsTheCustomFlags()
    {
        QList<VNAStyle> list = m_manager->getStyles();
        m_manager->setCurrentStyleNum(1);
        VNAStyle custom;
        custom.setCustom(true);
        m_manager->setStyles(list + QList<VNAStyle>{custom});
        QVERIFY(m_manager->isCustomStyleLoaded());
        QCOMPARE(m_manager->getCurrentStyleNum(), 1);

        m_manager->setStyles(list.mid(0, 1));
        QVERIFY(!m_manager->isCustomStyleLoaded());
        QCOMPARE(m_manager->getCurrentStyleNum(), 0); // outside the new list
    }

    // Placeholders are CSS comments, so an unfilled template still parses as CSS. A key is
    // replaced by whole declarations with their semicolons, and a colour's type picks the
    // property: background-color, color or stroke. An unknown key is left as it stands.
    void pageSheetsTakeTheCurrentScheme()
    {
        QVERIFY(writeFile(cssFolder() + QStringLiteral("template_editmode.css"),
                          "a { /*{{COLOR_BTN}}*/ }\nb { /*{{FONT_TEXT}}*/ }\nc { /*{{UNKNOWN_KEY}}*/ }\n"));
        QVERIFY(writeFile(cssFolder() + QStringLiteral("template_readmode.css"), "d { /*{{COLOR_TEXT}}*/ }\n"));
        QVERIFY(writeFile(cssFolder() + QStringLiteral("template_help.css"), "e { /*{{COLOR_PLOT_GRID_STROKE}}*/ }\n"));
        // Moves the current scheme to its second size, which is why the font declaration below
        // says 18px.
        emit m_manager->signalUpdateCurrentFont(1);

        QVERIFY(m_manager->prepareCssForTemplates());
        QCOMPARE(readFile(cssFolder() + QStringLiteral("style_T.css")),
                 QStringLiteral("a { background-color: #005AFF; }\n"
                                "b { font-size: 18px;font-family: Calibri, Arial, sans-serif; }\n"
                                "c { /*{{UNKNOWN_KEY}}*/ }\n"));
        QCOMPARE(readFile(cssFolder() + QStringLiteral("styleRead_T.css")), QStringLiteral("d { color: #FEFEFE; }\n"));
        QCOMPARE(readFile(cssFolder() + QStringLiteral("styleHelp_T.css")), QStringLiteral("e { stroke: #999999; }\n"));
    }

    // Keys come from style files that users may write: they are matched as plain text.
    void placeholderKeysAreTakenLiterally()
    {
        const QString source = cssFolder() + QStringLiteral("source.css");
        const QString target = cssFolder() + QStringLiteral("target.css");
        // As regular expressions, "A.B" would also match AXB and "C+" would match CC. Of the six
        // placeholders three are replaced: both A.B and the C+. The lower-case a.b stays, so
        // matching is case-sensitive.
        QVERIFY(writeFile(source, "/*{{A.B}}*/ /*{{AXB}}*/ /*{{C+}}*/ /*{{CC}}*/ /*{{A.B}}*/ /*{{a.b}}*/"));
        QVERIFY(m_manager->LocalizeFile(source, target, {{"A.B", "one;"}, {"C+", "two;"}}));
        QCOMPARE(readFile(target), QStringLiteral("one; /*{{AXB}}*/ two; /*{{CC}}*/ one; /*{{a.b}}*/"));
    }

    // The result is true when two of the three sheets could be made and false when none could. A
    // missing template leaves the earlier sheet untouched, so the "old" text must survive.
    void missingTemplates()
    {
        QVERIFY(writeFile(cssFolder() + QStringLiteral("template_editmode.css"), "x {}\n"));
        QVERIFY(writeFile(cssFolder() + QStringLiteral("template_readmode.css"), "y {}\n"));
        QVERIFY(writeFile(cssFolder() + QStringLiteral("styleHelp_T.css"), "old\n"));
        // The program folder's ".." stays in the path the warning names
        const QString folder = programFolder() + QStringLiteral("/../Corvex/data/css/");
        QTest::ignoreMessage(QtWarningMsg, qPrintable("VNAStyleManager::LocalizeFile: Error opening src file: " + folder + "template_help.css"));
        QVERIFY(m_manager->prepareCssForTemplates());
        QCOMPARE(readFile(cssFolder() + QStringLiteral("style_T.css")), QStringLiteral("x {}\n"));
        QCOMPARE(readFile(cssFolder() + QStringLiteral("styleRead_T.css")), QStringLiteral("y {}\n"));
        QCOMPARE(readFile(cssFolder() + QStringLiteral("styleHelp_T.css")), QStringLiteral("old\n"));

        QVERIFY(QFile::remove(cssFolder() + QStringLiteral("template_editmode.css")));
        QVERIFY(QFile::remove(cssFolder() + QStringLiteral("template_readmode.css")));
        for (const char* name : {"template_editmode.css", "template_readmode.css", "template_help.css"})
            QTest::ignoreMessage(QtWarningMsg, qPrintable("VNAStyleManager::LocalizeFile: Error opening src file: " + folder + name));
        QVERIFY(!m_manager->prepareCssForTemplates());
    }

    void unwritableSheetIsSkipped()
    {
        for (const char* name : {"template_editmode.css", "template_readmode.css", "template_help.css"})
            QVERIFY(writeFile(cssFolder() + QLatin1String(name), "z { /*{{COLOR_TEXT}}*/ }\n"));
        // A folder in the sheet's place cannot be opened for writing, even by a user whom file
        // permissions would not stop. The remaining sheets are still written and the result stays
        // true.
        QVERIFY(QDir().mkpath(cssFolder() + QStringLiteral("style_T.css")));
        const QString folder = programFolder() + QStringLiteral("/../Corvex/data/css/");
        QTest::ignoreMessage(QtWarningMsg, qPrintable("VNAStyleManager::LocalizeFile: Error opening target file: " + folder + "style_T.css"));
        QVERIFY(m_manager->prepareCssForTemplates());
        QVERIFY(QFileInfo(cssFolder() + QStringLiteral("style_T.css")).isDir());
        QCOMPARE(readFile(cssFolder() + QStringLiteral("styleRead_T.css")), QStringLiteral("z { color: #FEFEFE; }\n"));
    }

    void withoutSettingsNoSheetIsWritten()
    {
        m_manager->setSettings(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^VNAStyleManager::prepareCssForTemplates: ")));
        const bool written = m_manager->prepareCssForTemplates();
        // The settings are put back before the check, because a failing QVERIFY returns at once
        // and would leave the shared manager without settings for the tests that follow.
        m_manager->setSettings(m_settings.get());
        QVERIFY(!written);
    }

    // The data folder's own templates, filled from both built-in schemes at every step, give
    // style sheets that an outside CSS parser reads without error.
    void shippedTemplatesGiveValidSheets()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        QProcess probe;
        // Importing the module is the whole probe: a missing interpreter, a crash or an import
        // error each lead to a skip, not a failure.
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import tinycss2")});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            SKIP_WITHOUT_OUTSIDE_TOOL("Python's tinycss2 is not installed");

        for (const char* name : {"template_editmode.css", "template_readmode.css", "template_help.css"})
            QVERIFY(QFile::copy(QStringLiteral(TESSARA_SOURCE_DIR "/data/css/") + QLatin1String(name), cssFolder() + QLatin1String(name)));

        // Parses each sheet given as an argument in two passes, first the rules and then the
        // declarations inside them, since a bad declaration does not make its rule an error. Rules
        // without a block have no content, hence the empty list. The exit code is 1 if anything
        // was collected.
        const QString checker = QStringLiteral(
            "import sys, tinycss2\n"
            "bad = []\n"
            "for path in sys.argv[1:]:\n"
            "    text = open(path, encoding='utf-8').read()\n"
            "    for rule in tinycss2.parse_stylesheet(text, skip_comments=True, skip_whitespace=True):\n"
            "        if rule.type == 'error':\n"
            "            bad.append('%s: %s' % (path, rule.message)); continue\n"
            "        for d in tinycss2.parse_declaration_list(rule.content or [], skip_comments=True, skip_whitespace=True):\n"
            "            if d.type == 'error':\n"
            "                bad.append('%s: %s' % (path, d.message))\n"
            "print('\\n'.join(bad)); sys.exit(1 if bad else 0)\n");

        // Scheme 2 defines only two keys: its sheets keep every other placeholder.
        bool ok = false;
        // Lies outside the user folder, so it is loaded only by the explicit call below. Appended
        // to the two built-in schemes, it gets index 2.
        const QString userFile = m_root.path() + QStringLiteral("/minimal.xml");
        QVERIFY(writeFile(userFile, minimalScheme(QStringLiteral("Minimal")).toUtf8()));
        m_manager->addStyle(m_manager->loadStyleFromFile(userFile, ok));
        QVERIFY(ok);

        for (int scheme = 0; scheme < 3; ++scheme) {
            for (int step = 0; step < 3; ++step) {
                // The scheme is chosen before the step because each scheme keeps its own. The
                // sheets are then rewritten in place for each of the nine combinations.
                m_manager->setCurrentStyleNum(scheme);
                m_manager->setCurrentFont(step);
                QVERIFY(m_manager->prepareCssForTemplates());
                QStringList sheets;
                for (const char* name : {"style_T.css", "styleRead_T.css", "styleHelp_T.css"}) {
                    sheets << cssFolder() + QLatin1String(name);
                    // Scheme 2 must leave placeholders in every sheet, and the built-in schemes
                    // must leave none.
                    QCOMPARE(readFile(sheets.last()).contains(QStringLiteral("/*{{")), scheme == 2);
                }
                // The instruction export's sheet is copied as it is.
                sheets << QStringLiteral(TESSARA_SOURCE_DIR "/data/css/style-instr-chm.css");
                QProcess check;
                check.start(python, QStringList{QStringLiteral("-c"), checker} + sheets);
                QVERIFY(check.waitForFinished(30000));
                QVERIFY2(check.exitCode() == 0, qPrintable(QString::fromUtf8(check.readAll() + check.readAllStandardError())));
                // A spot check with real values shows that the sheets follow the loop: step 2 is
                // the third size, 20, and the colour comes from the inverted scheme.
                if (scheme == 1 && step == 2) {
                    const QString edit = readFile(sheets.first());
                    QVERIFY(edit.contains(QStringLiteral("font-size: 20px;font-family: Calibri, Arial, sans-serif;")));
                    QVERIFY(edit.contains(QStringLiteral("background-color: #99dcff;")));
                }
            }
        }
    }
};

// No widget is created here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_VNAStyleManager)
#include "tst_VNAStyleManager.moc"
