/*
 * Checks the in-memory style types: a font with a list of sizes, a colour whose type picks its CSS
 * property, an item holding colours by name, and the style that holds fonts and items by name.
 * Slots ending in _data fill a table, and the slot of the same name without that ending runs once
 * per row and fetches the columns by name. Expected log messages are registered before the call
 * that logs them, since QTest fails a test whose registered message does not arrive. The tests
 * build their own objects, so their order does not matter.
 */
#include "StyleItem.h"
#include "VNAColor.h"
#include "VNAFont.h"
#include "VNAStyle.h"

#include <QtTest>

namespace {

// The family a font has when none was accepted. Two CSS literals below repeat it in full, so a
// changed default must be edited there too.
const QString kDefaultFamily = QStringLiteral("Calibri, Arial, sans-serif");

// Two styles built here with a font of the same name give it the same family, "Family B" for "B",
// so after a merge the sizes tell which style it came from.
VNAStyle styleWithFonts(const QStringList& names, const QVector<int>& sizes)
{
    VNAStyle style;
    for (const QString& name : names)
        style.setFont(name, VNAFont(sizes, QStringLiteral("Family ") + name));
    return style;
}

} // namespace

class tst_VNAStyle : public QObject
{
    Q_OBJECT

private slots:
    void fontStepPicksSize_data()
    {
        // A step is a zero-based index into {16, 18, 20}. Steps 3 and -1 lie outside the list and
        // give its first entry, 16.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("size");
        QTest::newRow("first step") << 0 << 16;
        QTest::newRow("middle step") << 1 << 18;
        QTest::newRow("last step") << 2 << 20;
        QTest::newRow("past the end falls back to the first") << 3 << 16;
        QTest::newRow("negative falls back to the first") << -1 << 16;
    }
    void fontStepPicksSize()
    {
        QFETCH(int, step);
        QFETCH(int, size);
        VNAFont font({16, 18, 20}, kDefaultFamily);
        font.setCurrentSize(2); // start away from the expected size
        font.setCurrentSize(step);
        QCOMPARE(font.getCurrentSize(), size);
    }

    void fontWithoutSizesGoesToZero()
    {
        VNAFont font;
        // With no sizes there is no first entry to fall back to, so the current size becomes 0.
        // The registered text must match the whole message, including the blank after "sizes:".
        QTest::ignoreMessage(QtWarningMsg, "VNAFont::setCurrentSize: setting font 0!");
        QTest::ignoreMessage(QtWarningMsg, "VNAFont::setCurrentSize: sizes: ");
        font.setCurrentSize(0);
        QCOMPARE(font.getCurrentSize(), 0);
        QCOMPARE(font.getCss(), QStringLiteral("font-size: 0px;font-family: Calibri, Arial, sans-serif;"));
    }

    void fontFromEmptySizesKeepsDefaults()
    {
        // An empty size list makes the constructor drop the family as well: "Times" is lost, and
        // the size stays at the initial 12 because no step was set.
        QTest::ignoreMessage(QtWarningMsg, "VNAFont::constructor(): sizes are empty!");
        const VNAFont font({}, QStringLiteral("Times"));
        QCOMPARE(font.getFamily(), kDefaultFamily);
        QCOMPARE(font.getCurrentSize(), 12);
        QVERIFY(font.getSizes().isEmpty());
    }

    void fontCssAndSizesText()
    {
        VNAFont font({16, 18, 20}, kDefaultFamily);
        font.setCurrentSize(1);
        QCOMPARE(font.getCss(), QStringLiteral("font-size: 18px;font-family: Calibri, Arial, sans-serif;"));
        QCOMPARE(font.sizesToString(QStringLiteral(", ")), QStringLiteral("16, 18, 20"));
        QCOMPARE(VNAFont().sizesToString(QStringLiteral(", ")), QString());
        // A family holding a placeholder is taken as text, not filled again
        QCOMPARE(VNAFont({9}, QStringLiteral("A%1")).getCss(), QStringLiteral("font-size: 9px;font-family: A%1;"));
    }

    void copiedFontHasNoParent()
    {
        // Declared before the fonts so that it is destroyed after them. A QObject deletes the
        // children it still has, which must not happen to objects on the stack.
        QObject owner;
        VNAFont font(&owner);
        font.setFamily(QStringLiteral("Mono"));
        font.setSizes({10, 11});
        font.setCurrentSize(1);

        const VNAFont copy(font);
        QCOMPARE(copy.parent(), nullptr);
        QCOMPARE(copy.getFamily(), QStringLiteral("Mono"));
        QCOMPARE(copy.getSizes(), QVector<int>({10, 11}));
        QCOMPARE(copy.getCurrentSize(), 11);

        // Assignment takes over the values but leaves the target's own parent in place, while the
        // copy above starts without one.
        VNAFont assigned(&owner);
        assigned = VNAFont({30}, QStringLiteral("Serif"));
        QCOMPARE(assigned.parent(), &owner);
        QCOMPARE(assigned.getCurrentSize(), 30);
    }

    void colorCssAndTypeName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("typeName");
        QTest::newRow("text") << 0 << "color: #123456;" << "Text";
        QTest::newRow("background") << 1 << "background-color: #123456;" << "Background";
        QTest::newRow("border") << 2 << "border-color: #123456;" << "Border";
        QTest::newRow("stroke") << 3 << "stroke: #123456;" << "Stroke";
        QTest::newRow("fill") << 4 << "fill: #123456;" << "Fill";
        QTest::newRow("no type") << -1 << "" << "";
        QTest::newRow("unknown type 7") << 7 << "" << "";
    }
    void colorCssAndTypeName()
    {
        QFETCH(int, type);
        QFETCH(QString, css);
        QFETCH(QString, typeName);
        // The type travels as an int so that rows can hold -1 and 7. These give neither CSS nor a
        // type name, yet the colour code is still parsed.
        const VNAColor color(QStringLiteral("C"), QStringLiteral("#123456"), static_cast<VNAColor::ColorType>(type));
        QCOMPARE(color.getCss(), css);
        QCOMPARE(color.getTypeName(), typeName);
        QCOMPARE(color.getColor(), QColor(0x12, 0x34, 0x56));
    }

    void missingFontOrItemGivesDefaultsAndLogsEveryTime()
    {
        VNAStyle style;
        // The second round shows that a miss is logged again and leaves no default entry behind.
        // One registration covers one message, so it is repeated inside the loop.
        for (int i = 0; i < 2; ++i) {
            QTest::ignoreMessage(QtCriticalMsg, "VNAStyle::getFont: Font FONT_Xnot found!");
            QCOMPARE(style.getFont(QStringLiteral("FONT_X")).getCss(),
                     QStringLiteral("font-size: 12px;font-family: Calibri, Arial, sans-serif;"));
            QTest::ignoreMessage(QtCriticalMsg, "VNAStyle::getItem: StyleItem ITEMnot found!");
            const StyleItem item = style.getItem(QStringLiteral("ITEM"));
            QVERIFY(item.name.isEmpty());
            QVERIFY(item.colors.isEmpty());
        }
    }

    void assignMergesByName()
    {
        VNAStyle target = styleWithFonts({QStringLiteral("B"), QStringLiteral("C")}, {10, 11, 12});
        target.setName(QStringLiteral("Mine"));
        target.setPath(QStringLiteral("/styles/mine.xml"));
        target.setCustom(true);
        target.setItem(QStringLiteral("OWN"), StyleItem(QStringLiteral("OWN"), {}));
        target.setItem(QStringLiteral("BOTH"), StyleItem(QStringLiteral("BOTH"),
                                                        {{"OLD", VNAColor("OLD", "#000000", VNAColor::Text)}}));

        VNAStyle other = styleWithFonts({QStringLiteral("A"), QStringLiteral("B")}, {20, 21, 22});
        other.setItem(QStringLiteral("BOTH"), StyleItem(QStringLiteral("BOTH"),
                                                       {{"NEW", VNAColor("NEW", "#FFFFFF", VNAColor::Fill)}}));
        other.setInstructionImagesStyle(1);
        other.setCurrentFontSize(2);
        other.setName(QStringLiteral("Theirs"));

        // Names found on one side stay or are added, and for shared names the argument wins. The
        // step comes along too: step 2 gives 22 for A from {20, 21, 22}, and 12 for C from its own
        // {10, 11, 12}.
        target.assign(other);

        QCOMPARE(target.getFontNames(), QStringList({"A", "B", "C"}));
        QCOMPARE(target.getFont(QStringLiteral("A")).getCurrentSize(), 22);
        QCOMPARE(target.getFont(QStringLiteral("B")).getFamily(), QStringLiteral("Family B"));
        QCOMPARE(target.getFont(QStringLiteral("B")).getSizes(), QVector<int>({20, 21, 22}));
        QCOMPARE(target.getFont(QStringLiteral("C")).getCurrentSize(), 12); // kept font follows the new step
        QCOMPARE(target.getCurrentFontSize(), 2);
        QCOMPARE(target.getInstructionImagesStyle(), 1);
        // Items are taken whole, not merged
        QCOMPARE(target.getItemNames(), QStringList({"BOTH", "OWN"}));
        QCOMPARE(target.getItem(QStringLiteral("BOTH")).colors.keys(), QStringList({"NEW"}));
        // Name, path and custom flag identify the target and are not taken from the argument, so
        // "Theirs" is ignored.
        QCOMPARE(target.getName(), QStringLiteral("Mine"));
        QCOMPARE(target.getPath(), QStringLiteral("/styles/mine.xml"));
        QVERIFY(target.isCustom());
    }

    void stepIsKeptWithoutFonts()
    {
        VNAStyle style;
        // The style stores the step itself, so it can be read back before a font exists.
        style.setCurrentFontSize(2);
        QCOMPARE(style.getCurrentFontSize(), 2);

        style = styleWithFonts({QStringLiteral("F")}, {1, 2, 3});
        style.setInstructionImagesStyle(1);
        style.setName(QStringLiteral("N"));
        // Clearing drops the fonts and returns both settings to 0, but the name stays.
        style.clear();
        QVERIFY(style.getFontNames().isEmpty());
        QCOMPARE(style.getInstructionImagesStyle(), 0);
        QCOMPARE(style.getCurrentFontSize(), 0);
        QCOMPARE(style.getName(), QStringLiteral("N"));
    }

    void namesAreAscending()
    {
        VNAStyle style;
        // Names go in descending order, so a list in order of insertion would fail the checks.
        style.setFont(QStringLiteral("FONT_TITLE"), VNAFont());
        style.setFont(QStringLiteral("FONT_HEAD1"), VNAFont());
        style.setItem(QStringLiteral("TEXT"), StyleItem());
        style.setItem(QStringLiteral("BUTTON"), StyleItem());
        QCOMPARE(style.getFontNames(), QStringList({"FONT_HEAD1", "FONT_TITLE"}));
        QCOMPARE(style.getItemNames(), QStringList({"BUTTON", "TEXT"}));
    }

    void updateItemAndMergeColors()
    {
        const VNAColor a("A", "#111111", VNAColor::Text);
        const VNAColor b("B", "#222222", VNAColor::Background);
        const VNAColor bNew("B", "#999999", VNAColor::Border);
        const VNAColor c("C", "#333333", VNAColor::Fill);

        StyleItem item(QStringLiteral("ITEM"), {{"A", a}, {"B", b}});
        // Colours are joined by name and the argument wins: {A, B} with {B, C} gives A, the new B
        // and C. The item keeps its own name.
        item.mergeColors(StyleItem(QStringLiteral("OTHER NAME"), {{"B", bNew}, {"C", c}}));
        QCOMPARE(item.name, QStringLiteral("ITEM"));
        QCOMPARE(item.colors.keys(), QStringList({"A", "B", "C"}));
        QCOMPARE(item.colors.value("B").getCode(), QStringLiteral("#999999"));
        QCOMPARE(item.colors.value("B").getType(), VNAColor::Border);

        VNAStyle style;
        style.setItem(QStringLiteral("ITEM"), StyleItem(QStringLiteral("ITEM"), {{"A", a}, {"B", b}}));
        // Unlike assign(), updateItem() merges into an existing item: A survives though the update
        // holds just B. The next call shows that an unknown name is added as a new item.
        style.updateItem(StyleItem(QStringLiteral("ITEM"), {{"B", bNew}}));
        style.updateItem(StyleItem(QStringLiteral("NEW"), {{"C", c}}));
        QCOMPARE(style.getItem(QStringLiteral("ITEM")).colors.value("A").getCode(), QStringLiteral("#111111"));
        QCOMPARE(style.getItem(QStringLiteral("ITEM")).colors.value("B").getCode(), QStringLiteral("#999999"));
        QCOMPARE(style.getItem(QStringLiteral("NEW")).name, QStringLiteral("NEW"));
        QCOMPARE(style.getItem(QStringLiteral("NEW")).colors.keys(), QStringList({"C"}));
    }
};

// Runs the tests without an application object. The include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(tst_VNAStyle)
#include "tst_VNAStyle.moc"
