// Helpers: typed configuration values and their array notation.

#include "Helpers.h"

#include <QRegularExpression>

// ============================================================================
// Typed configuration values
// ============================================================================

namespace {

QString withoutBrackets(QString text)
{
    return text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

// The row texts of kind 2 or 3 text, without the brackets around each row. A
// row ends at "]," followed by optional white space and "[".
QStringList rowTexts(QString text, ArrayTextKind kind)
{
    // The separator takes the closing bracket of one row and the opening bracket of the next with
    // it, so after the split only the first and last rows still carry brackets.
    static const QRegularExpression rowBreak(QStringLiteral("\\],\\s*\\["));
    if (kind == ARRAY_2D)
        text = text.mid(1, text.size() - 2);
    // "[[1,2],[3,4]]" has lost its outer pair by now; "[1,2],[3,4]" splits into "[1,2" and "3,4]",
    // which end as "1,2" and "3,4". split() returns at least one part, so first() and last() are
    // valid, and with a single row they are the same string.
    QStringList rows = text.split(rowBreak);
    rows.first().remove(QLatin1Char('['));
    rows.last().remove(QLatin1Char(']'));
    return rows;
}

// The value of the key that `item` names, or null. Key maps hold a few
// entries: a scan spares a string per item.
const QString *keyValue(const ConfigKeyMap &keys, const QStringRef &item)
{
    // The map lookup needs a QString made from the item, which pays off only for larger maps. The
    // returned pointer leads into `keys` and holds as long as the map is not changed.
    if (keys.size() > 16) {
        const auto key = keys.constFind(item.toString());
        return key == keys.constEnd() ? nullptr : &key.value();
    }
    for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
        if (key.key() == item)
            return &key.value();
    }
    return nullptr;
}

// Reads one row: each trimmed item, replaced by its key's value when it names a
// key, converted by `convert`. Non-empty items that do not convert are listed.
template <typename Convert>
QVariantList readRow(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted, Convert convert)
{
    QVariantList row;
    // Empty parts are kept, so positions hold: "1,,3" gives three items, and an empty text gives
    // one.
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(','));
    row.reserve(parts.size());
    for (const QStringRef &part : parts) {
        QStringRef item = part.trimmed();
        // The replacement is made once; a value that is itself the name of a key is not looked up
        // again.
        if (const QString *value = keyValue(keys, item))
            item = QStringRef(value);
        // Starts as true because the string and bool converters never set it.
        bool ok = true;
        row.append(convert(item, ok));
        // With N = 5 in the key map, the integer row "1, N, x" gives 1, 5, 0 and lists "x". Empty
        // items take the default without being listed, and a key whose value does not convert is
        // listed by that value, not by its name.
        if (!ok && unconverted && !item.trimmed().isEmpty())
            unconverted->append(item.toString());
    }
    return row;
}

QVariantList parseIntRowText(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted)
{
    return readRow(text, keys, unconverted, [](const QStringRef &item, bool &ok) {
        // Strictly decimal: "010" is ten, while "0x1F" and "1.5" fail and give 0.
        const int value = item.toInt(&ok, 10);
        return QVariant(ok ? value : 0);
    });
}

QVariantList parseFloatRowText(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted)
{
    return readRow(text, keys, unconverted, [](const QStringRef &item, bool &ok) {
        const double value = item.toDouble(&ok); // C notation, whatever the locale
        return QVariant(ok ? value : 0.0);
    });
}

QVariantList parseStringRowText(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted)
{
    return readRow(text, keys, unconverted, [](const QStringRef &item, bool &) { return QVariant(item.toString()); });
}

QVariantList parseBoolRowText(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted)
{
    return readRow(text, keys, unconverted, [](const QStringRef &item, bool &) {
        // Everything but an empty item, "0" and "false" in any case counts as true, so "0.0" and
        // "no" do too.
        return QVariant(!(item.isEmpty() || item == QLatin1String("0")
                          || item.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0));
    });
}

using RowReader = QVariantList (*)(const QString &, const ConfigKeyMap &, QStringList *);

QVariantList parseArrayText(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted,
                            RowReader readRowText)
{
    // The notation decides the shape of the result: "1,2" and "[1,2]" give a flat list, "[[1,2]]"
    // a list holding one row.
    const ArrayTextKind kind = classifyArrayText(text);
    switch (kind) {
    case NOT_ARRAY:
        return readRowText(text, keys, unconverted);
    case ARRAY_1D:
        return readRowText(withoutBrackets(text), keys, unconverted);
    case ARRAY_2D:
    case ARRAY_ROWS:
        break;
    }
    QVariantList rows;
    // The QVariant around each row keeps it as one nested element; appending the list itself would
    // splice its items into `rows`.
    for (const QString &row : rowTexts(text, kind))
        rows.append(QVariant(readRowText(row, keys, unconverted)));
    return rows;
}

QString joinItems(const ValueRow &row)
{
    return QStringList(row.toList()).join(QLatin1String(", "));
}

QString bracketedRow(const ValueRow &row)
{
    // The text for an empty row reads back as a row with one empty item, since splitting always
    // gives at least one part.
    return row.isEmpty() ? QStringLiteral("[ ]") : QLatin1Char('[') + joinItems(row) + QLatin1Char(']');
}

} // namespace

// Decided by the text without its white space: its first two and last two
// characters and where its first "]" stands.
ArrayTextKind classifyArrayText(QString text)
{
    const QChar *data = text.constData();
    int first = 0;
    int last = text.size() - 1;
    while (first <= last && data[first].isSpace())
        ++first;
    while (last >= first && data[last].isSpace())
        --last;
    // first >= last covers empty text, blank text and a single character. Past this point the text
    // has an opening and a closing bracket at two different positions.
    if (first >= last || data[first] != QLatin1Char('[') || data[last] != QLatin1Char(']'))
        return NOT_ARRAY;
    // Neither scan needs a bounds test, as each stops at the opposite outer bracket at the latest.
    // For "[ ]" the first one stops at "]" and the second at "[".
    int second = first + 1;
    while (data[second].isSpace())
        ++second;
    int beforeLast = last - 1;
    while (data[beforeLast].isSpace())
        --beforeLast;
    if (data[second] == QLatin1Char('[') && data[beforeLast] == QLatin1Char(']'))
        return ARRAY_2D;
    // In "[1,2]" the first closing bracket is also the last character, so it is one row. In
    // "[1],[2]" it stands at index 2 while the text ends at index 6, so these are rows without an
    // outer pair.
    return text.indexOf(QLatin1Char(']')) == last ? ARRAY_1D : ARRAY_ROWS;
}

ValueRow splitValueRow(const QString &text)
{
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(','));
    ValueRow row;
    row.reserve(parts.size());
    for (const QStringRef &part : parts)
        row.append(part.trimmed().toString());
    return row;
}

// The result has at least one row, and each row at least one item: empty text gives one row with
// one empty item.
ValueMatrix StringToValueMatrix(QString text)
{
    const ArrayTextKind kind = classifyArrayText(text);
    switch (kind) {
    case NOT_ARRAY:
        return {splitValueRow(text)};
    case ARRAY_1D:
        return {splitValueRow(withoutBrackets(text))};
    case ARRAY_2D:
    case ARRAY_ROWS:
        break;
    }
    ValueMatrix matrix;
    for (const QString &row : rowTexts(text, kind))
        matrix.append(splitValueRow(row));
    return matrix;
}

QVariantList parseIntArrayText(QString text, const ConfigKeyMap &keys, QStringList *unconverted)
{
    return parseArrayText(text, keys, unconverted, parseIntRowText);
}

QVariantList parseFloatArrayText(QString text, const ConfigKeyMap &keys, QStringList *unconverted)
{
    return parseArrayText(text, keys, unconverted, parseFloatRowText);
}

QVariantList parseStringArrayText(QString text, const ConfigKeyMap &keys)
{
    // No list for unconverted items is passed, because every text converts to a string, and to a
    // bool as well.
    return parseArrayText(text, keys, nullptr, parseStringRowText);
}

QVariantList parseBoolArrayText(QString text, const ConfigKeyMap &keys)
{
    return parseArrayText(text, keys, nullptr, parseBoolRowText);
}

QVariantList ValueMatrixToVariantList(const ValueMatrix &matrix)
{
    const auto strings = [](const ValueRow &row) {
        QVariantList list;
        list.reserve(row.size());
        for (const QString &item : row)
            list.append(item);
        return list;
    };
    // A single row is returned flat: {{a, b}} becomes (a, b), while two rows become a list of two
    // lists. Unlike in parseArrayText, the number of rows decides here, so "[[a,b]]" ends up flat
    // as well.
    if (matrix.size() == 1)
        return strings(matrix.first());
    QVariantList rows;
    for (const ValueRow &row : matrix)
        rows.append(QVariant(strings(row)));
    return rows;
}

QString ValueMatrixToString(const ValueMatrix &matrix, ArrayTextKind kind)
{
    if (matrix.isEmpty())
        return QString();
    QStringList rows;
    switch (kind) {
    // This form and the next one hold a single row, so only the first row of the matrix is
    // written.
    case NOT_ARRAY:
        return joinItems(matrix.first());
    case ARRAY_1D:
        return bracketedRow(matrix.first());
    case ARRAY_2D:
        for (const ValueRow &row : matrix)
            rows.append(bracketedRow(row));
        // Two rows give "[[1, 2],", a line break and "[3, 4]]". The line breaks do no harm on
        // reading back: classifyArrayText skips white space at the ends, and rowTexts allows it
        // between rows.
        return QLatin1String("\n[") + rows.join(QLatin1String(",\n")) + QLatin1String("]\n");
    case ARRAY_ROWS:
        for (const ValueRow &row : matrix)
            rows.append(bracketedRow(row));
        return QLatin1Char('\n') + rows.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    qDebug("Default called");
    return QString();
}

QString ValueRowToString(const ValueRow &row, int mode)
{
    switch (mode) {
    case 0:
        return joinItems(row);
    case 1:
        return bracketedRow(row);
    default:
        return QString();
    }
}

QVariant Helpers::GetNodeStruct(QDomNode node)
{
    const QDomText text = TextInside(node);
    // Text outranks structure: a node with direct text gives that text, trimmed, and its child
    // elements are not read.
    if (!text.isNull())
        return text.data().trimmed();

    QVariantMap map;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue; // comments (and anything else that is not an element)
        const QDomElement element = child.toElement();
        const QString type = element.attribute(QStringLiteral("type"));
        const QDomText childText = TextInside(element);
        QVariant value;
        if (type == QLatin1String("array")) {
            QVariantList list;
            // The tag names of the entries are dropped and only their order counts. An entry
            // without text is read as a structure of its own.
            for (QDomNode entry = element.firstChild(); !entry.isNull(); entry = entry.nextSibling()) {
                if (entry.isComment())
                    continue;
                const QDomText entryText = TextInside(entry);
                list.append(entryText.isNull() ? GetNodeStruct(entry) : QVariant(entryText.data()));
            }
            value = list;
        } else if (type == QLatin1String("text_array")) {
            // No content gives an empty list. Child elements in place of text are read as a
            // structure, so the value is then a map and not a list.
            if (!element.hasChildNodes()) {
                value = QVariantList();
            } else if (childText.isNull()) {
                value = GetNodeStruct(element);
            } else {
                const QVariantList list = ValueMatrixToVariantList(StringToValueMatrix(childText.data()));
                if (list.isEmpty())
                    continue;
                value = list;
            }
        } else {
            // The child's text is taken untrimmed, unlike that of the node passed in. An element
            // without any content gives an empty map, not an empty string.
            value = childText.isNull() ? GetNodeStruct(element) : QVariant(childText.data());
        }
        // A repeated tag replaces the earlier value; elements that are to be kept side by side
        // need a parent of type "array".
        map.insert(element.tagName(), value);
    }
    return map;
}

// Elements that are not lists become empty rows, so the flat list (1, 2) gives two empty rows and
// not one row of two.
QList<QVariantList> Helpers::UnwrapVariantMatrix(QVariant value)
{
    QList<QVariantList> rows;
    const QVariantList outer = value.toList();
    for (const QVariant &element : outer)
        rows.append(element.toList());
    return rows;
}

QVector<int> Helpers::StringToIntVector(const QString &text, const QString &separator)
{
    QVector<int> numbers;
    // Empty parts are kept so that each number stays at its position: "1,,x" with a comma as
    // separator gives 1, 0, 0. The caller cannot tell these zeros from a written 0.
    const QStringList parts = text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    numbers.reserve(parts.size());
    for (const QString &part : parts) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok, 10);
        numbers.append(ok ? number : 0);
    }
    return numbers;
}
