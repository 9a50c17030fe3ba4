/*
 * Checks how array text from configuration values is classified, read into typed lists or string
 * matrices and written back, and how XML nodes become nested variants. Most cases are tables: a
 * "_data" slot fills rows and its partner runs once per row. Many results are compared as text
 * made by variantText(), in which 5, 5d and '5' differ, so a wrong item type shows as well as a
 * wrong value. The last case gives generated arrays to Python's JSON reader and compares its view
 * with the parsers here; it is skipped where Python is not found.
 */
#include "FindPython.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "VariantText.h"
#include "XmlFixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

// Lets the enum be stored in a QVariant, which the test table columns need.
Q_DECLARE_METATYPE(ArrayTextKind)

namespace {

// The quoted spelling is an entry of its own because quotes are part of an item when it is looked
// up.
const ConfigKeyMap keys{{"F_MIN", "1000"}, {"\"F_MIN\"", "1000"}};

// Chooses the parser by the type word; any word other than the first three means bool. Only the
// int and float parsers report unconverted items, so string and bool rows must expect an empty
// list.
QVariantList parse(const QString &type, const QString &text, QStringList *unconverted)
{
    if (type == QLatin1String("int"))
        return parseIntArrayText(text, keys, unconverted);
    if (type == QLatin1String("float"))
        return parseFloatArrayText(text, keys, unconverted);
    if (type == QLatin1String("string"))
        return parseStringArrayText(text, keys);
    return parseBoolArrayText(text, keys);
}

// Both sides of the JSON comparison go through this same compact form, so blanks and number
// notation cannot make them differ.
QByteArray compactJson(const QVariantList &list)
{
    return QJsonDocument(QJsonArray::fromVariantList(list)).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_TypedConfigValues : public QObject
{
    Q_OBJECT

private slots:
    void classifyArrayText_data();
    void classifyArrayText();
    void typedArrays_data();
    void typedArrays();
    void matrixText_data();
    void matrixText();
    void writers();
    void nodeStruct();
    void unwrapVariantMatrix();
    void stringToIntVector_data();
    void stringToIntVector();
    void numericArraysAgreeWithJson();
};

void tst_TypedConfigValues::classifyArrayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ArrayTextKind>("kind");

    QTest::newRow("single value") << "5" << NOT_ARRAY;
    QTest::newRow("row without brackets") << "1, 2" << NOT_ARRAY;
    QTest::newRow("one row") << "[1, 2]" << ARRAY_1D;
    QTest::newRow("one row with blanks") << "  [ 1 ,\n 2 ]\t" << ARRAY_1D;
    QTest::newRow("empty brackets") << "[]" << ARRAY_1D;
    // Compare this with "rows missing the outer end" below: both open two brackets and close too
    // few, but only that one has a break between rows, and it counts as rows.
    QTest::newRow("unbalanced inner bracket") << "[[a]" << ARRAY_1D;
    QTest::newRow("rows in brackets") << "[[1, 2], [3, 4]]" << ARRAY_2D;
    QTest::newRow("rows in brackets over lines") << "\n[[1, 2],\n [3, 4]]\n" << ARRAY_2D;
    QTest::newRow("one row in brackets") << "[[1, 2]]" << ARRAY_2D;
    QTest::newRow("rows") << "[1, 2], [3, 4]" << ARRAY_ROWS;
    QTest::newRow("rows missing the outer end") << "[[1, 2], [3, 4]" << ARRAY_ROWS;
    QTest::newRow("unclosed row") << "[1, 2" << NOT_ARRAY;
    QTest::newRow("lone bracket") << "[" << NOT_ARRAY;
    QTest::newRow("empty") << "" << NOT_ARRAY;
}

void tst_TypedConfigValues::classifyArrayText()
{
    QFETCH(QString, text);
    QFETCH(ArrayTextKind, kind);
    // The leading :: is needed because the slot has the same name and would hide the function
    // under test.
    QCOMPARE(::classifyArrayText(text), kind);
}

// In the expected text a float ends in "d" and a string stands in single quotes. A single row
// gives a flat list, while double brackets or several rows give a list of rows.
void tst_TypedConfigValues::typedArrays_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("unconverted");

    const QStringList none;
    QTest::newRow("one row") << "int" << "[1, 2, 3]" << "[1, 2, 3]" << none;
    QTest::newRow("no brackets") << "int" << "1, 2, 3" << "[1, 2, 3]" << none;
    QTest::newRow("line breaks and blanks") << "int" << "\n  [ 1 , 2 , 3 ]\n" << "[1, 2, 3]" << none;
    QTest::newRow("single value") << "int" << " 5 " << "[5]" << none;
    QTest::newRow("two rows") << "int" << "[[1, 2], [3, 4]]" << "[[1, 2], [3, 4]]" << none;
    QTest::newRow("two rows over lines") << "int" << "[[1, 2],\n[3, 4]]" << "[[1, 2], [3, 4]]" << none;
    // A blank between "]" and the comma means that no row break is seen. The four numbers land in
    // one nested row, and the inner brackets vanish without a report.
    QTest::newRow("blank before the row comma") << "int" << "[[1, 2] , [3, 4]]" << "[[1, 2, 3, 4]]" << none;
    QTest::newRow("rows without outer brackets") << "int" << "[1, 2], [3, 4]" << "[[1, 2], [3, 4]]" << none;
    QTest::newRow("one nested row") << "int" << "[[1, 2]]" << "[[1, 2]]" << none;
    QTest::newRow("three rows") << "int" << "[[1], [2],[3]]" << "[[1], [2], [3]]" << none;
    // Empty brackets hold one empty item, not none. An empty item takes the default of its type
    // and is not reported as unconverted.
    QTest::newRow("empty int") << "int" << "[]" << "[0]" << none;
    QTest::newRow("empty float") << "float" << "[]" << "[0d]" << none;
    QTest::newRow("empty string") << "string" << "[]" << "['']" << none;
    QTest::newRow("empty bool") << "bool" << "[]" << "[false]" << none;
    QTest::newRow("empty item") << "int" << "[1,,3]" << "[1, 0, 3]" << none;
    QTest::newRow("item not a number") << "int" << "[1, x, 3]" << "[1, 0, 3]" << QStringList{"x"};
    // 2147483647 is the largest 32-bit int. One more does not fit, so it becomes 0 and is reported
    // instead of wrapping round.
    QTest::newRow("int out of range") << "int" << "[2147483647, 2147483648]" << "[2147483647, 0]"
                                      << QStringList{"2147483648"};
    // Without its closing bracket the text is no array, so the opening one stays on the first
    // item: "[1" fails and "2" converts.
    QTest::newRow("unclosed row") << "int" << "[1, 2" << "[0, 2]" << QStringList{"[1"};
    QTest::newRow("float typo") << "float" << "[0.5, O.7]" << "[0.5d, 0d]" << QStringList{"O.7"};
    QTest::newRow("float notation") << "float" << "[1.5e3, -2, +.25]" << "[1500d, -2d, 0.25d]" << none;
    // A comma separates items even in a lone number, so a decimal comma yields two values.
    QTest::newRow("comma decimal") << "float" << "1,5" << "[1d, 5d]" << none;
    // Zero, an empty item and "false" in any case are false; other words are true, "no" included.
    QTest::newRow("booleans") << "bool" << "[TRUE, yes, 0, FALSE, , no]" << "[true, true, false, false, false, true]"
                              << none;
    QTest::newRow("strings keep quotes") << "string" << "[\"a\", b , \"c d\"]" << "['\"a\"', 'b', '\"c d\"']"
                                         << none;
    QTest::newRow("key") << "int" << "[F_MIN, 2]" << "[1000, 2]" << none;
    // An item must equal a key exactly. The blank inside the quotes of the third item prevents a
    // match, so it stays as written.
    QTest::newRow("quoted key") << "string" << "[\"F_MIN\", F_MIN, \" F_MIN\"]" << "['1000', '1000', '\" F_MIN\"']"
                                << none;
    // Keys are case-sensitive: "f_min" is not replaced, then fails as a number.
    QTest::newRow("key in rows") << "float" << "[[F_MIN], [f_min]]" << "[[1000d], [0d]]" << QStringList{"f_min"};
}

void tst_TypedConfigValues::typedArrays()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, unconverted);

    QStringList failed;
    QCOMPARE(variantText(parse(type, text, &failed)), expected);
    QCOMPARE(failed, unconverted);
    // The list of failures is optional, and leaving it out must not change the values.
    QCOMPARE(variantText(parse(type, text, nullptr)), expected);
}

// Matrix items stay strings: blanks around them go, empty items are kept, and a lone value becomes
// one row with one item.
void tst_TypedConfigValues::matrixText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("matrix"); // as a variant list of rows

    QTest::newRow("value") << " 5 " << "[['5']]";
    QTest::newRow("row") << "[a, , b ]" << "[['a', '', 'b']]";
    QTest::newRow("rows") << "\n[[a, b],\n[c, d]]\n" << "[['a', 'b'], ['c', 'd']]";
    QTest::newRow("rows without outer brackets") << "[a], [b]" << "[['a'], ['b']]";
}

void tst_TypedConfigValues::matrixText()
{
    QFETCH(QString, text);
    QFETCH(QString, matrix);

    const ValueMatrix values = StringToValueMatrix(text);
    QVariantList rows;
    for (const ValueRow &row : values) {
        QVariantList items;
        for (const QString &item : row)
            items.append(item);
        // The QVariant wrapper keeps the row as one nested item; appending the bare list would add
        // its items to the outer list one by one.
        rows.append(QVariant(items));
    }
    QCOMPARE(variantText(rows), matrix);
    // The writer's text of each kind reads back as the same matrix.
    if (values.size() == 1)
        QCOMPARE(StringToValueMatrix(ValueMatrixToString(values, ARRAY_1D)), values);
    // These two kinds write all rows. ARRAY_1D writes only the first, so it is tried above for
    // single-row matrices alone.
    QCOMPARE(StringToValueMatrix(ValueMatrixToString(values, ARRAY_2D)), values);
    QCOMPARE(StringToValueMatrix(ValueMatrixToString(values, ARRAY_ROWS)), values);
}

void tst_TypedConfigValues::writers()
{
    const ValueMatrix matrix{{"a", "b"}, {"c", "d"}};
    // NOT_ARRAY and ARRAY_1D take just the first row, so "c" and "d" do not appear.
    QCOMPARE(ValueMatrixToString(matrix, NOT_ARRAY), QStringLiteral("a, b"));
    QCOMPARE(ValueMatrixToString(matrix, ARRAY_1D), QStringLiteral("[a, b]"));
    QCOMPARE(ValueMatrixToString(matrix, ARRAY_2D), QStringLiteral("\n[[a, b],\n[c, d]]\n"));
    QCOMPARE(ValueMatrixToString(matrix, ARRAY_ROWS), QStringLiteral("\n[a, b],[c, d]\n"));
    // An empty row is written with a blank between its brackets, but without brackets it gives an
    // empty text.
    QCOMPARE(ValueMatrixToString(ValueMatrix{{}}, ARRAY_1D), QStringLiteral("[ ]"));
    QCOMPARE(ValueMatrixToString(ValueMatrix{{}}, NOT_ARRAY), QString());
    QCOMPARE(ValueMatrixToString(ValueMatrix{{"a"}, {}}, ARRAY_ROWS), QStringLiteral("\n[a],[ ]\n"));
    QCOMPARE(ValueMatrixToString(ValueMatrix(), ARRAY_2D), QString());

    // Must exist before the next call to catch its message. The value 7 reaches the default
    // branch, which logs and returns an empty text.
    LogCapture log;
    QCOMPARE(ValueMatrixToString(matrix, ArrayTextKind(7)), QString());
    QCOMPARE(log.messages(QtDebugMsg), QStringList{"Default called"});

    // The second argument selects the form: 0 without brackets, 1 with them. The value 2 gives an
    // empty text.
    QCOMPARE(ValueRowToString({"a", "b"}, 0), QStringLiteral("a, b"));
    QCOMPARE(ValueRowToString({"a", "b"}, 1), QStringLiteral("[a, b]"));
    QCOMPARE(ValueRowToString({}, 1), QStringLiteral("[ ]"));
    QCOMPARE(ValueRowToString({"a"}, 2), QString());

    QCOMPARE(variantText(ValueMatrixToVariantList(ValueMatrix())), QStringLiteral("[]"));
    // A single row is flattened, so after this step it cannot be told from a plain list. The typed
    // parsers differ: "[[1, 2]]" stays nested there.
    QCOMPARE(variantText(ValueMatrixToVariantList(ValueMatrix{{"a", "b"}})), QStringLiteral("['a', 'b']"));
    QCOMPARE(variantText(ValueMatrixToVariantList(matrix)), QStringLiteral("[['a', 'b'], ['c', 'd']]"));
}

void tst_TypedConfigValues::nodeStruct()
{
    // Each child stands for one rule, and the comments between them must leave no trace in the
    // result.
    const QDomDocument document = parseXml(QStringLiteral(
        "<block>"
        "<!-- skipped -->"
        "<title>  Padded  </title>"
        "<group><inner> x </inner><empty/><!-- c --></group>"
        "<list type='array'><v> 1 </v><!-- c --><v><deep>2</deep></v><w/></list>"
        "<rows type='text_array'>[[1, 2],\n [3, 4]]</rows>"
        "<one type='text_array'>[[1, 2]]</one>"
        "<none type='text_array'/>"
        "<nested type='text_array'><a>1</a></nested>"
        "<Array type='Array'> y </Array>"
        "<dup>first</dup><dup>second</dup>"
        "</block>"));
    const QDomElement block = document.documentElement();

    // The "array" type lists children by position whatever their tag. The "text_array" type parses
    // the text but becomes a map when it holds elements. Type words are case-sensitive, so "Array"
    // is plain text. Of two children with the same tag the later one wins.
    QCOMPARE(variantText(Helpers::GetNodeStruct(block)),
             QStringLiteral("{Array: ' y ', dup: 'second', group: {empty: {}, inner: ' x '}, "
                            "list: [' 1 ', {deep: '2'}, {}], nested: {a: '1'}, none: [], one: ['1', '2'], "
                            "rows: [['1', '2'], ['3', '4']], title: '  Padded  '}"));
    // Asked for directly, a text element is trimmed; as a child in the map above, the same element
    // keeps its blanks.
    QCOMPARE(variantText(Helpers::GetNodeStruct(block.firstChildElement("title"))), QStringLiteral("'Padded'"));
    QCOMPARE(variantText(Helpers::GetNodeStruct(QDomNode())), QStringLiteral("{}"));
}

void tst_TypedConfigValues::unwrapVariantMatrix()
{
    // The explicit QVariant around the inner lists keeps each as a single item. The four items are
    // a list, a string list, a plain number and an empty list.
    const QVariantList value{QVariant(QVariantList{1, 2}), QStringList{"a", "b"}, 5, QVariant(QVariantList())};
    const QList<QVariantList> rows = Helpers::UnwrapVariantMatrix(value);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(variantText(rows.at(0)), QStringLiteral("[1, 2]"));
    QCOMPARE(variantText(rows.at(1)), QStringLiteral("['a', 'b']"));
    // The number is no list, yet it still takes up an empty row, so row positions match those of
    // the input.
    QCOMPARE(variantText(rows.at(2)), QStringLiteral("[]"));
    QCOMPARE(variantText(rows.at(3)), QStringLiteral("[]"));
    QVERIFY(Helpers::UnwrapVariantMatrix(QStringLiteral("text")).isEmpty());
}

void tst_TypedConfigValues::stringToIntVector_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QVector<int>>("numbers");

    // A part that is no number becomes 0 and is not dropped, so the positions of the others hold.
    QTest::newRow("empty part") << "4,,5" << "," << QVector<int>{4, 0, 5};
    // Splitting an empty text gives one empty part, hence one zero and not an empty vector.
    QTest::newRow("empty text") << "" << "," << QVector<int>{0};
    QTest::newRow("blanks and signs") << " 7 ; x ;-2;+3" << ";" << QVector<int>{7, 0, -2, 3};
    // Only the small letter splits: the parts are "1" and "2A3", and the second is no number.
    QTest::newRow("separator is case-sensitive") << "1a2A3" << "a" << QVector<int>{1, 0};
}

void tst_TypedConfigValues::stringToIntVector()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QVector<int>, numbers);
    QCOMPARE(Helpers::StringToIntVector(text, separator), numbers);
}

// Generated nested numeric arrays, as a JSON reader sees them; the two known
// differences of the array notation are checked as such.
void tst_TypedConfigValues::numericArraysAgreeWithJson()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed (scripts/bootstrap installs it)");

    // The seed is fixed, so each run builds the same cases and a failing text can be produced
    // again.
    QRandomGenerator random(20240611);
    const auto number = [&random](bool integer) {
        // The cast spreads the values over the whole 32-bit range, negative ones included, and
        // none can be out of range for the int parser.
        if (integer)
            return QString::number(qint32(random.generate()));
        const double mantissa = random.generateDouble() * 2.0 - 1.0;
        // Exponents run from -300 to 299, so no value overflows a double, and 1 to 17 digits are
        // written. For example 0.5 * 10^3 with one digit gives "5e+02", so exponent notation is
        // covered too.
        return QString::number(mantissa * std::pow(10.0, random.bounded(-300, 300)), 'g', 1 + random.bounded(17));
    };
    // Makes a row of 1 to 8 numbers. It is never empty, since empty brackets are one of the known
    // differences handled apart.
    const auto row = [&](bool integer) {
        QStringList items;
        const int count = 1 + random.bounded(8);
        for (int i = 0; i < count; ++i)
            items.append(number(integer));
        return QLatin1Char('[') + items.join(random.bounded(2) ? QStringLiteral(", ") : QStringLiteral(","))
               + QLatin1Char(']');
    };

    // The flag travels with the text because it later decides which parser reads it.
    struct Case
    {
        QString text;
        bool integer;
    };
    QVector<Case> cases;
    for (int i = 0; i < 60; ++i) {
        // Even cases are integers and every third is a single row: of 60 cases, 20 are flat and 40
        // nested, with both number kinds in each group.
        const bool integer = i % 2 == 0;
        if (i % 3 == 0) {
            cases.append({row(integer), integer});
        } else {
            QStringList rows;
            const int count = 1 + random.bounded(5);
            for (int r = 0; r < count; ++r)
                rows.append(row(integer));
            // Blanks and line breaks stand only after the comma, as a blank before it would merge
            // the rows.
            const QString separators[] = {",", ", ", ",\n", ",\n\t"};
            cases.append({QStringLiteral("[") + rows.join(separators[random.bounded(4)]) + QStringLiteral("]"),
                          integer});
        }
    }
    const QString emptyArray = QStringLiteral("[]");
    const QString blankBeforeRowComma = QStringLiteral("[[1, 2] , [3, 4]]");
    // The two texts on which the notation and JSON disagree go last and are recognised by their
    // text in the loop below.
    cases.append({emptyArray, true});
    cases.append({blankBeforeRowComma, true});

    QStringList texts;
    for (const Case &c : cases)
        texts.append(c.text);
    QProcess reader;
    // One process reads all texts as a JSON list of strings, parses each and prints the results in
    // the same order.
    reader.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import json, sys\n"
                                         "texts = json.load(sys.stdin)\n"
                                         "print(json.dumps([json.loads(t) for t in texts]))\n")});
    QVERIFY(reader.waitForStarted());
    reader.write(QJsonDocument(QJsonArray::fromStringList(texts)).toJson());
    // The script reads its input to the end, so without this it would wait until the time limit
    // below.
    reader.closeWriteChannel();
    QVERIFY(reader.waitForFinished(30000));
    // If Python rejects a text it exits with an error, and its traceback becomes the failure
    // message.
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QJsonArray parsed = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    // Results are paired with cases by index below, so the counts have to match first.
    QCOMPARE(parsed.size(), cases.size());

    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        // The empty key map leaves nothing to replace, so only the number parsing is compared.
        const QVariantList ours = c.integer ? parseIntArrayText(c.text, {}) : parseFloatArrayText(c.text, {});
        const QByteArray json = QJsonDocument(parsed.at(i).toArray()).toJson(QJsonDocument::Compact);
        // For the two exceptions both views are fixed, so the case also fails if a difference
        // disappears.
        if (c.text == emptyArray) {
            QCOMPARE(json, QByteArray("[]"));
            QCOMPARE(compactJson(ours), QByteArray("[0]"));
        } else if (c.text == blankBeforeRowComma) {
            QCOMPARE(json, QByteArray("[[1,2],[3,4]]"));
            QCOMPARE(compactJson(ours), QByteArray("[[1,2,3,4]]"));
        } else {
            QVERIFY2(compactJson(ours) == json, qPrintable(c.text));
        }
    }
}

// No application object is created. The Python process is driven by blocking waitFor calls, which
// work without an event loop.
QTEST_APPLESS_MAIN(tst_TypedConfigValues)
#include "tst_TypedConfigValues.moc"
