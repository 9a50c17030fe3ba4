/*
 * Checks how VNAStyleManager writes schemes to XML files and reads them back: round trips, the
 * built-in schemes against a table, variations of a small document, files that must be refused and
 * saves that must fail. initTestCase() moves the home and config folders into a temporary folder
 * and then fetches the manager that the tests share. Input text comes from Fixture and reaches the
 * disk through writeFixture(); loaded styles are checked field by field or with compareStyles().
 * The failed-write test relies on POSIX resource limits and signals.
 */
#include "OutsideTool.h"
#include "VNAStyleManager.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A style file with one font and one colour; the parameters replace single elements.
struct Fixture
{
    // Holds the whole element and not just its value, so a test can also rename it or leave out
    // its child.
    QString options = QStringLiteral("<options><instruction_images_style>Normal</instruction_images_style></options>");
    QString sizes = QStringLiteral("16, 18, 20");
    QString type = QStringLiteral("Background");
    QString root = QStringLiteral("style");
    QString fonts; // the fonts element; default: one font
    QString items; // the items element; default: one item

    QString text() const
    {
        // Null selects the default element, while a string that is empty but not null is inserted
        // as it is and so leaves the element out. Testing with isEmpty() would lose that
        // difference.
        const QString fontsElement = fonts.isNull()
            ? QStringLiteral("<fonts><font><name>FONT_TEXT</name><fontname>Calibri</fontname><sizes>%1</sizes></font></fonts>").arg(sizes)
            : fonts;
        // The blanks around the code, like those around "Scheme" below, check trimming: the tests
        // expect "#005AFF" and "Scheme" without them.
        const QString itemsElement = items.isNull()
            ? QStringLiteral("<items><item name=\"BUTTON\"><colors><color><name>COLOR_BTN</name><code> #005AFF </code>"
                             "<type>%1</type></color></colors></item></items>").arg(type)
            : items;
        // One arg() call with several strings fills the placeholders in a single pass, so a "%1"
        // inside an inserted element would not be filled again. The root name is used twice, for
        // the opening and the closing tag.
        return QStringLiteral("<%1><head><name> Scheme </name>%2</head><data>%3%4</data></%1>")
            .arg(root, options, fontsElement, itemsElement);
    }
};

// The codes of both built-in schemes, row by row: item, colour, type, "Standard", "Inverted".
const char* const kBuiltInColors[][5] = {
    {"BACKGROUND", "COLOR_BACKGROUND", "Background", "#373738", "#fefeff"},
    {"BUTTON", "COLOR_BTN", "Background", "#005AFF", "#99dcff"},
    {"BUTTON", "COLOR_BTN_ACTIVE", "Background", "#00A7FF", "#4c8bff"},
    {"BUTTON", "COLOR_BTN_TEXT", "Text", "#FEFEFE", "#373738"},
    {"INPUT", "COLOR_INPUT", "Background", "#A0A0A0", "#99dcff"},
    {"INPUT", "COLOR_INPUT_TEXT", "Text", "#FEFEFE", "#373738"},
    {"INPUT", "COLOR_INPUT_DISABLED", "Background", "#767678", "#d2d2d2"},
    {"SPOILER", "COLOR_SPOILER_BORDER", "Border", "#373738", "#373738"},
    {"SPOILER", "COLOR_SPOILER_HEAD_BACKGROUND", "Background", "#767676", "#e8e8e9"},
    {"SPOILER", "COLOR_SPOILER_HEAD_TEXT", "Text", "#FEFEFE", "#373738"},
    {"SPOILER", "COLOR_SPOILER_BODY_BACKGROUND", "Background", "#252527", "#fefefe"},
    {"SPOILER", "COLOR_SPOILER_BODY_TEXT", "Text", "#FEFEFE", "#373738"},
    {"SPOILER", "COLOR_SPOILER_PLUSMINUS_FILL", "Fill", "#FEFEFE", "#373738"},
    {"COMBOBOX", "COLOR_CMBBOX", "Background", "#767678", "#99dcff"},
    {"COMBOBOX", "COLOR_CMBBOX_LIST", "Background", "#005AFF", "#99dcff"},
    {"COMBOBOX", "COLOR_CMBBOX_ACTIVE", "Background", "#00A7FF", "#4c8bff"},
    {"COMBOBOX", "COLOR_CMBBOX_TEXT", "Text", "#FEFEFE", "#373738"},
    {"STEPSELECTOR", "COLOR_STEPSELECTOR", "Border", "#005AFF", "#99dcff"},
    {"STEPSELECTOR", "COLOR_STEPSELECTOR_DISABLED", "Border", "#767678", "#7b7b7b"},
    {"STEPSELECTOR", "COLOR_STEPSELECTOR_ACTIVE", "Background", "#00A7FF", "#4c8bff"},
    {"STEPSELECTOR", "COLOR_STEPSELECTOR_ACTIVE_BORDER", "Border", "#00A7FF", "#4c8bff"},
    {"STEPSELECTOR", "COLOR_STEPSELECTOR_HINT_TEXT", "Text", "#FEFEFE", "#383838"},
    {"DATEINPUT", "COLOR_DATEINPUT_BACKGROUND", "Background", "#373738", "#fefefe"},
    {"DATEINPUT", "COLOR_DATEINPUT_BORDER", "Border", "#BBBBBB", "#373738"},
    {"DATEINPUT", "COLOR_DATEINPUT_ARROWS", "Text", "#005AFF", "#373738"},
    {"DATEINPUT", "COLOR_DATEINPUT_ARROWS_ACTIVE", "Text", "#00A7FF", "#4c8bff"},
    {"DATEINPUT", "COLOR_DATEINPUT_TEXT", "Text", "#FEFEFE", "#373738"},
    {"DATEINPUT", "COLOR_DATEINPUT_CELL_BACKGROUND", "Background", "#A0A0A0", "#e8e8e9"},
    {"DATEINPUT", "COLOR_DATEINPUT_CELL_BORDER", "Border", "#373738", "#373738"},
    {"DATEINPUT", "COLOR_DATEINPUT_CELL_SELECTED_BACKGROUND", "Background", "#00A7FF", "#99dcff"},
    {"DATEINPUT", "COLOR_DATEINPUT_CELL_HOVERED_BACKGROUND", "Background", "#005AFF", "#4c8bff"},
    {"DATEINPUT", "COLOR_DATEINPUT_CELL_TODAY_BACKGROUND", "Background", "#767678", "#7a7a7b"},
    {"DATEINPUT", "COLOR_DATEINPUT_CELL_UNSELECTED_MONTH_BACKGROUND", "Background", "#767678", "#d2d2d2"},
    {"SCROLLBAR", "COLOR_SCROLLBAR_BACKGROUND", "Background", "#373738", "#ffffff"},
    {"SCROLLBAR", "COLOR_SCROLLBAR_THUMB", "Background", "#FEFEFE", "#7b7b7b"},
    {"TABLE_CONTROL", "COLOR_TABLE_CONTROL_ENABLED_FILL", "Fill", "#FEFEFE", "#373738"},
    {"TABLE_CONTROL", "COLOR_TABLE_CONTROL_DISABLED_FILL", "Fill", "#373738", "#7b7b7b"},
    {"TABLE_CONTROL", "COLOR_TABLE_CONTROL_HOVERED_FILL", "Fill", "#00A8FF", "#00A8FF"},
    {"TABLE_CONTROL", "COLOR_TABLE_CONTROL_ACTIVE_FILL", "Fill", "#005AFF", "#005AFF"},
    {"TABLE", "COLOR_TABLE_BORDER", "Border", "#373738", "#fefefe"},
    {"TABLE", "COLOR_TABLE_BACKGROUND", "Background", "#767678", "#e8e8e9"},
    {"TABLE", "COLOR_TABLE_TEXT", "Text", "#FEFEFE", "#373738"},
    {"TABLE_INSPOILER", "COLOR_TABLE_INSPOILER_BORDER", "Border", "#252527", "#fefefe"},
    {"TABLE_INSPOILER", "COLOR_TABLE_INSPOILER_BACKGROUND", "Background", "#767678", "#e8e8e9"},
    {"TABLE_INSPOILER", "COLOR_TABLE_INSPOILER_TEXT", "Text", "#FEFEFE", "#373738"},
    {"HEADER1", "COLOR_HEADER1", "Text", "#FEFEFE", "#373738"},
    {"HEADER2", "COLOR_HEADER2", "Text", "#FEFEFE", "#373738"},
    {"TEXT", "COLOR_TEXT", "Text", "#FEFEFE", "#373738"},
    {"PLOT", "COLOR_PLOT_GRID_STROKE", "Stroke", "#999999", "#7b7b7b"},
    {"PLOT", "COLOR_PLOT_GRID_FILL", "Fill", "#373737", "#fefefe"},
    {"PLOT", "COLOR_PLOT_TEXT", "Fill", "#FEFEFE", "#373738"},
    {"PLOT", "COLOR_PLOT_BANDSELECTOR_STROKE", "Stroke", "#999999", "#373738"},
    {"PLOT", "COLOR_PLOT_BANDSELECTOR_FILL", "Fill", "#555555", "#373738"},
    {"PLOT", "COLOR_PLOT_TOOLTIP_BACKGROUND", "Background", "#333333", "#e8e8e9"},
    {"PLOT", "COLOR_PLOT_TOOLTIP_TEXT", "Text", "#FEFEFE", "#212125"},
    {"PLOT", "COLOR_PLOT_USER_MARKER_STROKE", "Stroke", "#FEFEFE", "#373737"},
    {"PLOT", "COLOR_PLOT_MAX_MARKER_STROKE", "Stroke", "#FFFF00", "#DDDD00"},
};

// Adds up the colours item by item, so a colour name used in two items counts twice, just as it
// would take two rows in the table above.
int colorCount(const VNAStyle& style)
{
    int count = 0;
    for (const QString& item : style.getItemNames())
        count += style.getItem(item).colors.size();
    return count;
}

// Lowers the file-size limit of this process while it lives, so that a write past `bytes`
// fails with an error instead of a signal.
class FileSizeLimit
{
public:
    // Both settings hold for the whole process, so an object of this class should live just around
    // the write under test. The signal is ignored before the limit drops, because the default
    // action of SIGXFSZ ends the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Lowers the soft limit and leaves the hard one alone. An unprivileged process may raise
        // its soft limit up to the hard one again, which the destructor depends on.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first and the handler second, so the low limit is never in force
        // together with a handler that could end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

class tst_VNAStyleFiles : public QObject
{
    Q_OBJECT

private:
    // Holds the config folder, the fixtures and the saved schemes, and is deleted with its
    // contents when the test object is destroyed.
    QTemporaryDir m_home;
    // Null until initTestCase() has run. It comes from instance() and is not deleted here.
    VNAStyleManager* m_manager = nullptr;

    // Returns the path of the written file, or a null string if it can't be opened; loading that
    // path then makes the calling test fail. QVERIFY is no help here because it returns without a
    // value. A second fixture of the same name replaces the first.
    QString writeFixture(const QString& name, const QString& text)
    {
        const QString path = m_home.path() + QStringLiteral("/fixtures/") + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        // The text may still sit in the buffer after this call. The QFile closes when the function
        // returns, so the file is complete before the caller loads it.
        file.write(text.toUtf8());
        return path;
    }

    // Gathers values that are easy to lose on the way through XML: markup characters in the name,
    // quotes in a font family, codes that are not hex, a colour without a type and an item without
    // colours.
    VNAStyle sampleStyle() const
    {
        VNAStyle style;
        style.setName(QStringLiteral("My scheme & <co>"));
        style.setInstructionImagesStyle(1);
        style.setFont(QStringLiteral("FONT_TITLE"), VNAFont({18, 20, 22}, QStringLiteral("Calibri, Arial, sans-serif")));
        style.setFont(QStringLiteral("FONT_HEAD1"), VNAFont({22, 24, 26}, QStringLiteral("\"DejaVu Sans\", sans-serif")));
        QMap<QString, VNAColor> colors;
        const QList<VNAColor> list{
            {"COLOR_TEXT", "#FEFEFE", VNAColor::Text},       {"COLOR_BACK", "rgb(1, 2, 3)", VNAColor::Background},
            {"COLOR_BORDER", "#010203", VNAColor::Border},   {"COLOR_STROKE", "red", VNAColor::Stroke},
            {"COLOR_FILL", "#ABCDEF", VNAColor::Fill},       {"COLOR_NONE", "#000000", static_cast<VNAColor::ColorType>(-1)},
        };
        for (const VNAColor& color : list)
            colors.insert(color.getName(), color);
        // The map is keyed by each colour's own name, and compareStyles() relies on key and name
        // being equal.
        style.setItem(QStringLiteral("ALL"), StyleItem(QStringLiteral("ALL"), colors));
        style.setItem(QStringLiteral("EMPTY"), StyleItem(QStringLiteral("EMPTY"), {}));
        return style;
    }

    // A failed QCOMPARE returns from this function alone: the test is marked as failed, but the
    // caller carries on. Path, step and custom flag are not compared, so callers check them where
    // they matter.
    static void compareStyles(const VNAStyle& actual, const VNAStyle& expected)
    {
        QCOMPARE(actual.getName(), expected.getName());
        QCOMPARE(actual.getInstructionImagesStyle(), expected.getInstructionImagesStyle());
        // The name lists are compared before the lookups, so the loop asks both styles for fonts
        // they really have and no "not found" message is logged.
        QCOMPARE(actual.getFontNames(), expected.getFontNames());
        for (const QString& name : expected.getFontNames()) {
            QCOMPARE(actual.getFont(name).getFamily(), expected.getFont(name).getFamily());
            QCOMPARE(actual.getFont(name).getSizes(), expected.getFont(name).getSizes());
        }
        QCOMPARE(actual.getItemNames(), expected.getItemNames());
        for (const QString& name : expected.getItemNames()) {
            const StyleItem a = actual.getItem(name);
            const StyleItem e = expected.getItem(name);
            QCOMPARE(a.name, e.name);
            QCOMPARE(a.colors.keys(), e.colors.keys());
            for (const QString& key : e.colors.keys()) {
                QCOMPARE(a.colors.value(key).getName(), key);
                QCOMPARE(a.colors.value(key).getCode(), e.colors.value(key).getCode());
                // Compares names and not enum values, so two types without a name count as equal
                // whatever their numbers are. The -1 colour of sampleStyle() needs this.
                QCOMPARE(a.colors.value(key).getTypeName(), e.colors.value(key).getTypeName());
            }
        }
    }

    static void checkWithXmllint(const QString& path)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
        QProcess lint;
        // With --noout the tool parses the file and reports errors without printing the document;
        // exit code 0 means it was well-formed.
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        // False if the process did not start or is still running after 30 seconds, so the exit
        // code is read after a finished run.
        QVERIFY(lint.waitForFinished(30000));
        QVERIFY2(lint.exitCode() == 0, qPrintable(QString::fromLocal8Bit(lint.readAllStandardError())));
    }

private slots:
    // Qt Test calls this slot before the others and runs none of them if it fails, so they can use
    // m_manager without a null check.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The variables and the test mode must be set before the first instance() call, so that
        // paths looked up while the manager is created already lead away from the user's real
        // settings.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        m_manager = VNAStyleManager::instance();
    }

    void writeThenReadGivesTheSameScheme()
    {
        const VNAStyle style = sampleStyle();
        // Neither "new" nor "folder" exists yet, so saving has to create the missing folders as
        // well.
        const QString path = m_home.path() + QStringLiteral("/new/folder/scheme.xml");
        QVERIFY(m_manager->saveStyleToFile(style, path));

        bool ok = false;
        const VNAStyle read = m_manager->loadStyleFromFile(path, ok);
        QVERIFY(ok);
        compareStyles(read, style);
        // These values do not come from the saved style: the path is that of the loaded file, the
        // step starts at 0, and loading alone does not mark a scheme as custom.
        QCOMPARE(read.getPath(), path);
        QCOMPARE(read.getCurrentFontSize(), 0);
        QVERIFY(!read.isCustom());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The file starts with the root element, without an XML declaration. value() gives an
        // empty string past the end, so a file that is too short fails the comparison instead of
        // stopping the program.
        QCOMPARE(lines.value(0), QStringLiteral("<style>"));
        QCOMPARE(lines.value(1), QStringLiteral("    <head>"));
        // "&" and "<" must be escaped in XML text, while a lone ">" may stay as it is.
        QCOMPARE(lines.value(2), QStringLiteral("        <name>My scheme &amp; &lt;co></name>"));
        QCOMPARE(lines.value(3), QStringLiteral("        <version>1</version>"));
        checkWithXmllint(path);
    }

    void builtInSchemesHoldTheTabulatedValues()
    {
        // Listed in ascending order because getFontNames() returns it so. fontSizes runs parallel
        // to it: the last entry, {18, 20, 22}, belongs to FONT_TITLE.
        const QStringList fontNames{"FONT_HEAD1", "FONT_HEAD2", "FONT_SUBTEXT", "FONT_TEXT", "FONT_TITLE"};
        const QList<QVector<int>> fontSizes{{22, 24, 26}, {20, 22, 24}, {14, 16, 18}, {16, 18, 20}, {18, 20, 22}};
        // The ":/" prefix names Qt resources built into the program, so the same load function is
        // used here without a file on disk.
        const QStringList paths{":/Styles/normal.xml", ":/Styles/inverted.xml"};
        const QStringList names{"Standard", "Inverted"};
        // The index serves three purposes: it picks path and name, it equals the expected image
        // style (0 or 1), and it selects the table column, row[3] for "Standard" and row[4] for
        // "Inverted".
        for (int scheme = 0; scheme < 2; ++scheme) {
            bool ok = false;
            const VNAStyle style = m_manager->loadStyleFromFile(paths[scheme], ok);
            QVERIFY(ok);
            QCOMPARE(style.getName(), names[scheme]);
            QCOMPARE(style.getInstructionImagesStyle(), scheme);
            QCOMPARE(style.getFontNames(), fontNames);
            for (int i = 0; i < fontNames.size(); ++i) {
                QCOMPARE(style.getFont(fontNames[i]).getSizes(), fontSizes[i]);
                QCOMPARE(style.getFont(fontNames[i]).getFamily(), QStringLiteral("Calibri, Arial, sans-serif"));
            }
            QCOMPARE(style.getItemNames().size(), 15);
            // The table has 57 rows in 15 items. The row checks below find wrong or missing
            // colours, but an extra one would show up in these totals alone.
            QCOMPARE(colorCount(style), 57);
            for (const auto& row : kBuiltInColors) {
                const VNAColor color = style.getItem(QLatin1String(row[0])).colors.value(QLatin1String(row[1]));
                // Codes are compared as text, so the letter case counts too: "#99dcff" must not
                // come back as "#99DCFF".
                QCOMPARE(color.getCode(), QLatin1String(row[3 + scheme]));
                QCOMPARE(color.getTypeName(), QLatin1String(row[2]));
            }

            // The writer's form of both passes an outside XML check and reads back the same
            const QString copy = m_home.path() + QStringLiteral("/builtin%1.xml").arg(scheme);
            QVERIFY(m_manager->saveStyleToFile(style, copy));
            const VNAStyle again = m_manager->loadStyleFromFile(copy, ok);
            QVERIFY(ok);
            compareStyles(again, style);
            checkWithXmllint(copy);
        }
    }

    void readerTakesTheDocumentsValues_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("sizes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("inverted");
        QTest::addColumn<QVector<int>>("expectedSizes");
        QTest::addColumn<QString>("expectedType");

        const QString opt = QStringLiteral("<options><instruction_images_style>%1</instruction_images_style></options>");
        const QVector<int> sizes{16, 18, 20};
        // These three rows show that the option is searched for "inverted" in any letter case and
        // at any place: "Inverted colours" gives 1 as well.
        QTest::newRow("inverted lower case") << opt.arg("inverted") << "16, 18, 20" << "Background" << "style" << 1 << sizes << "Background";
        QTest::newRow("inverted upper case") << opt.arg("INVERTED") << "16, 18, 20" << "Background" << "style" << 1 << sizes << "Background";
        QTest::newRow("inverted within text") << opt.arg("Inverted colours") << "16, 18, 20" << "Background" << "style" << 1 << sizes << "Background";
        QTest::newRow("normal") << opt.arg("Normal") << "16, 18, 20" << "Background" << "style" << 0 << sizes << "Background";
        QTest::newRow("empty option") << opt.arg("") << "16, 18, 20" << "Background" << "style" << 0 << sizes << "Background";
        // The options element is there but its child is not, which counts as normal. A file
        // without the element itself is refused, as brokenFileFailsWhole() checks.
        QTest::newRow("missing option") << "<options/>" << "16, 18, 20" << "Background" << "style" << 0 << sizes << "Background";
        QTest::newRow("type lower case") << opt.arg("Normal") << "16, 18, 20" << "background" << "style" << 0 << sizes << "Background";
        // The text contains two type names, so the result depends on which is looked for first.
        // This row fixes that order.
        QTest::newRow("background tested before text") << opt.arg("Normal") << "16, 18, 20" << "TextBackground" << "style" << 0 << sizes << "Background";
        QTest::newRow("fill") << opt.arg("Normal") << "16, 18, 20" << " Fill " << "style" << 0 << sizes << "Fill";
        // An unknown type does not make the file fail; the colour loads with its code but has no
        // type name.
        QTest::newRow("unknown type") << opt.arg("Normal") << "16, 18, 20" << "Outline" << "style" << 0 << sizes << "";
        // An entry that is not a number becomes 0 and keeps its place, so "14,x,18" gives {14, 0,
        // 18} and step 2 still means 18. The gap in the next row is treated alike.
        QTest::newRow("sizes with a word") << opt.arg("Normal") << "14,x,18" << "Text" << "style" << 0 << QVector<int>{14, 0, 18} << "Text";
        QTest::newRow("sizes with a gap") << opt.arg("Normal") << "22,,26" << "Text" << "style" << 0 << QVector<int>{22, 0, 26} << "Text";
        // The name of the root element is not checked.
        QTest::newRow("another root name") << opt.arg("Normal") << "16, 18, 20" << "Text" << "scheme" << 0 << sizes << "Text";
    }
    void readerTakesTheDocumentsValues()
    {
        QFETCH(QString, options);
        QFETCH(QString, sizes);
        QFETCH(QString, type);
        QFETCH(QString, root);
        QFETCH(int, inverted);
        QFETCH(QVector<int>, expectedSizes);
        QFETCH(QString, expectedType);

        Fixture fixture;
        fixture.options = options;
        fixture.sizes = sizes;
        fixture.type = type;
        fixture.root = root;
        const QString path = writeFixture(QStringLiteral("values.xml"), fixture.text());

        bool ok = false;
        const VNAStyle style = m_manager->loadStyleFromFile(path, ok);
        QVERIFY(ok);
        QCOMPARE(style.getName(), QStringLiteral("Scheme"));
        QCOMPARE(style.getInstructionImagesStyle(), inverted);
        QCOMPARE(style.getFont(QStringLiteral("FONT_TEXT")).getSizes(), expectedSizes);
        // Loading leaves the font at step 0, so the current size is the first of the list, for
        // example 14 for "14,x,18".
        QCOMPARE(style.getFont(QStringLiteral("FONT_TEXT")).getCurrentSize(), expectedSizes.first());
        const VNAColor color = style.getItem(QStringLiteral("BUTTON")).colors.value(QStringLiteral("COLOR_BTN"));
        QCOMPARE(color.getCode(), QStringLiteral("#005AFF"));
        QCOMPARE(color.getTypeName(), expectedType);
        // CSS is missing exactly when the type name is: a colour without a known type gives no
        // rule at all.
        QCOMPARE(color.getCss().isEmpty(), expectedType.isEmpty());
    }

    void laterDuplicatesWinAndEmptyTablesAreAccepted()
    {
        Fixture fixture;
        // The comment and the unknown element between the two fonts must be skipped without ending
        // the search, or the second F would not be found.
        fixture.fonts = QStringLiteral(
            "<fonts><font><name>F</name><fontname>First</fontname><sizes>1</sizes></font>"
            "<!-- a comment --><other/>"
            "<font><name>F</name><fontname>Second</fontname><sizes>2</sizes></font></fonts>");
        // C appears three times: as #1 in the first item I, then as #2 and #3 in the second. The
        // last one wins with its type, so #3 and Fill are expected. The item without a name
        // attribute is stored under an empty name.
        fixture.items = QStringLiteral(
            "<items><item name=\"I\"><colors><color><name>C</name><code>#1</code><type>Text</type></color></colors></item>"
            "<item name=\"I\"><colors><color><name>C</name><code>#2</code><type>Text</type></color>"
            "<color><name>C</name><code>#3</code><type>Fill</type></color></colors></item>"
            "<item><colors/></item></items>");
        bool ok = false;
        VNAStyle style = m_manager->loadStyleFromFile(writeFixture(QStringLiteral("dup.xml"), fixture.text()), ok);
        QVERIFY(ok);
        QCOMPARE(style.getFont(QStringLiteral("F")).getFamily(), QStringLiteral("Second"));
        QCOMPARE(style.getItemNames(), QStringList({"", "I"}));
        QCOMPARE(style.getItem(QStringLiteral("I")).colors.value(QStringLiteral("C")).getCode(), QStringLiteral("#3"));
        QCOMPARE(style.getItem(QStringLiteral("I")).colors.value(QStringLiteral("C")).getType(), VNAColor::Fill);

        // Elements that are present but empty are valid and give empty tables, unlike missing
        // ones.
        fixture.fonts = QStringLiteral("<fonts/>");
        fixture.items = QStringLiteral("<items/>");
        style = m_manager->loadStyleFromFile(writeFixture(QStringLiteral("empty.xml"), fixture.text()), ok);
        QVERIFY(ok);
        QVERIFY(style.getFontNames().isEmpty());
        QVERIFY(style.getItemNames().isEmpty());
    }

    void brokenFileFailsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("warnings"); // "%1" stands for the file's path

        Fixture noOptions;
        // The element name differs by one letter, so the search for "options" finds nothing
        // although the file is well-formed.
        noOptions.options = QStringLiteral("<option/>");
        Fixture noFonts;
        noFonts.fonts = QStringLiteral("");
        Fixture noItems;
        noItems.items = QStringLiteral("");
        Fixture noColors;
        // The colour sits directly in the item without a "colors" element around it, and that one
        // item is enough to refuse the whole file.
        noColors.items = QStringLiteral("<items><item name=\"I\"><color/></item></items>");
        Fixture emptySizes;
        // Blanks alone count as no value, so this ends in the same warning as an empty font name.
        emptySizes.sizes = QStringLiteral("  ");
        Fixture emptyName;
        emptyName.fonts = QStringLiteral("<fonts><font><name/><fontname>F</fontname><sizes>1</sizes></font></fonts>");

        const QString prefix = QStringLiteral("VNAStyleManager::loadStyleFromFile: ");
        const QString noValue = prefix + QStringLiteral("No value in name/fontname/sizes fields!");
        QTest::newRow("no options") << noOptions.text() << QStringList{prefix + "Can't find options node in file: \"%1\""};
        QTest::newRow("no fonts") << noFonts.text() << QStringList{prefix + "Can't find fonts node in file: \"%1\""};
        QTest::newRow("no items") << noItems.text() << QStringList{prefix + "Can't find items node in file: \"%1\""};
        QTest::newRow("no colors") << noColors.text() << QStringList{prefix + "Can't find colors node in file: \"%1\""};
        QTest::newRow("empty sizes") << emptySizes.text() << QStringList{noValue};
        QTest::newRow("empty font name") << emptyName.text() << QStringList{noValue};
        // The parse error is logged on three levels, from the loader up to the manager. The text
        // is 21 characters long, so column 21 is the ">" of the closing tag that does not match.
        QTest::newRow("not well-formed")
            << "<style><head></style>"
            << QStringList{"XmlLoader: %1 refused: line 1, column 21: Opening and ending tag mismatch.",
                           "Helpers::loadXMLfromFile: XML ERROR: Line 1, column 21: Opening and ending tag mismatch.",
                           prefix + "error loading style from \"%1\""};
    }
    void brokenFileFailsWhole()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, warnings);
        const QString path = writeFixture(QStringLiteral("broken.xml"), text);
        // The placeholder is checked first because arg() on a string without one logs a warning of
        // its own.
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.contains("%1") ? warning.arg(path) : warning));

        // Starts as true so that the loader has to set it to false; leaving it untouched would
        // fail the test.
        bool ok = true;
        const VNAStyle style = m_manager->loadStyleFromFile(path, ok);
        QVERIFY(!ok);
        // Several rows have a valid head and name, and "no items" has valid fonts too, yet nothing
        // read before the error may be returned.
        QVERIFY(style.getName().isEmpty());
        QVERIFY(style.getPath().isEmpty());
        QVERIFY(style.getFontNames().isEmpty());
        QVERIFY(style.getItemNames().isEmpty());
    }

    void missingFileFails()
    {
        const QString path = m_home.path() + QStringLiteral("/nothing.xml");
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Helpers::loadXMLfromFile: Error opening devices.Path: " + path));
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("VNAStyleManager::loadStyleFromFile: error loading style from \"" + path + "\""));
        bool ok = true;
        m_manager->loadStyleFromFile(path, ok);
        QVERIFY(!ok);
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("relativePath");
        // Two ways to make opening fail: here a parent in the path is a regular file, so the
        // folder can't be created; in the next row a folder already has the target's name.
        QTest::newRow("below a regular file") << "blocker/scheme.xml";
        QTest::newRow("a folder where the file should be") << "folder.xml";
    }
    void saveFailures()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The inner folder keeps "folder.xml" from being empty. The last check uses it to show
        // that the failed save did not clear the folder away.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.xml/inside")));

        const QString path = dir.filePath(relativePath);
        QTest::ignoreMessage(QtCriticalMsg, qPrintable("VNAStyleManager::saveStyleToFile(): Error opening file: " + path));
        QVERIFY(!m_manager->saveStyleToFile(sampleStyle(), path));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.xml/inside"))).isDir());
    }

    // A write that fails after the file was opened is reported and leaves the old file whole.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("scheme.xml"));
        VNAStyle old;
        old.setName(QStringLiteral("Old"));
        QVERIFY(m_manager->saveStyleToFile(old, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // The same QFile is opened again after the failed save, and open() fails on a file that is
        // still open.
        file.close();

        QTest::ignoreMessage(QtCriticalMsg, qPrintable("VNAStyleManager::saveStyleToFile(): Error opening file: " + path));
        {
            // The first three lines of the sample, as listed in writeThenReadGivesTheSameScheme(),
            // take 8 + 11 + 45 = 64 bytes, so the rest must run into the limit. The braces end the
            // limit before the checks, because it applies to every file this process writes.
            FileSizeLimit limit(64);
            QVERIFY(!m_manager->saveStyleToFile(sampleStyle(), path));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // The folder must hold the old scheme alone, so a partly written file left beside it would
        // fail here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"scheme.xml"}));
    }
};

// Creates a QCoreApplication without a GUI, so the tests run on a machine without a display.
QTEST_GUILESS_MAIN(tst_VNAStyleFiles)
#include "tst_VNAStyleFiles.moc"
