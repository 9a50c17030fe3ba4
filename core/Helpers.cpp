/*
 * Reads report and configuration XML into typed values, checks settings against a page's mask,
 * updates equipment and certificate files, and works out which template pages a print layout
 * shows. Element lookups by path go through getXmlElement, and bracketed array text is sorted into
 * four kinds by classifyArrayText before it is split into rows. GetConfig joins both: it collects
 * key values first and then lets validateConfigTag convert the settings. Print layouts come from
 * getPrintElement, which brings old reports into the newer form, so loadSelectPrint reads a single
 * format. DOM nodes are shared handles, so several helpers change the caller's document.
 */
#include "Helpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebSettings>

#include "VNAMessageBox.h"
#include "VNAStyleSheets.h"
#include "VNATemplate.h"

Helpers::Helpers(QObject *parent)
    : QObject(parent)
{
}

// ============================================================================
// XML element paths and DOM utilities
// ============================================================================

namespace {

// One step of a slash-separated path. "item" means the first child of that name, "item[2]" counts
// two siblings on from it, and "item[abc]" looks for an idd attribute with the value abc.
struct PathSegment
{
    enum Form { Plain, Position, Selection };
    Form form = Plain;
    QString name;
    int position = 0; // Position form; -1 when the number does not fit an int
    QString selector; // Selection form
};

// The bracket part must close the segment. The selection pattern is greedy: it
// runs from the first "[" to the closing "]".
PathSegment parsePathSegment(const QString &segment)
{
    // Digits are tried first, because the selection pattern would match "[2]" as well. "item[2]"
    // gives the name "item" and position 2, "item[a]" gives the selector "a", and "item[2]x" stays
    // a plain name because its bracket does not close the segment.
    static const QRegularExpression positionForm(QStringLiteral("\\[(\\d+)\\]$"));
    static const QRegularExpression selectionForm(QStringLiteral("\\[(.*)\\]$"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    PathSegment result;
    QRegularExpressionMatch match = positionForm.match(segment);
    if (match.hasMatch()) {
        bool ok = false;
        const int n = match.captured(1).toInt(&ok);
        result.form = PathSegment::Position;
        // A number too large for an int, such as "[99999999999]", still makes a position segment;
        // matchSegment treats -1 like a position past the last sibling.
        result.position = ok ? n : -1;
        result.name = segment.left(match.capturedStart());
        return result;
    }
    match = selectionForm.match(segment);
    if (match.hasMatch()) {
        result.form = PathSegment::Selection;
        result.selector = match.captured(1);
        result.name = segment.left(match.capturedStart());
        return result;
    }
    result.name = segment;
    return result;
}

bool isNamed(const QDomNode &node, const QString &name, Qt::CaseSensitivity cs)
{
    return node.isElement() && node.toElement().tagName().compare(name, cs) == 0;
}

// The attribute name only has to contain "idd" in any case, so "idd" and "IDD2" both count. The
// value must be equal, including its case.
bool hasIddValue(const QDomElement &element, const QString &value)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (attribute.name().contains(QLatin1String("idd"), Qt::CaseInsensitive) && attribute.value() == value)
            return true;
    }
    return false;
}

// The child of `parent` that `segment` names, or a null element.
QDomElement matchSegment(const QDomNode &parent, const PathSegment &segment, Qt::CaseSensitivity cs,
                         bool &pastLastSibling)
{
    // Positions and selections both start at the first child with the segment's name, not at the
    // parent's first child.
    QDomNode candidate = parent.firstChild();
    while (!candidate.isNull() && !isNamed(candidate, segment.name, cs))
        candidate = candidate.nextSibling();
    if (candidate.isNull())
        return QDomElement();

    switch (segment.form) {
    case PathSegment::Plain:
        return candidate.toElement();
    case PathSegment::Position: {
        // The count covers sibling nodes of every kind and name, and "[0]" is the candidate
        // itself. With the children a, b, a the path "a[2]" gives the second a, while "a[1]" lands
        // on b and gives a null element.
        QDomNode node = segment.position < 0 ? QDomNode() : candidate;
        for (int i = 0; i < segment.position && !node.isNull(); ++i)
            node = node.nextSibling();
        if (node.isNull()) {
            pastLastSibling = true;
            return QDomElement();
        }
        return isNamed(node, segment.name, cs) ? node.toElement() : QDomElement();
    }
    case PathSegment::Selection:
        for (QDomNode node = candidate; !node.isNull(); node = node.nextSibling()) {
            // The first element with the idd value decides. If it has another name the search ends
            // there, even when a later sibling would match both name and value.
            if (node.isElement() && hasIddValue(node.toElement(), segment.selector))
                return isNamed(node, segment.name, cs) ? node.toElement() : QDomElement();
        }
        return QDomElement();
    }
    return QDomElement();
}

} // namespace

// Walks the path from `start`, each match becoming the parent for the next segment. Unless
// lookupOnly is set, missing plain elements are created, so a call can change the document, and
// elements it has added stay there when a later segment misses. An empty path and an empty
// segment, as in "a//b", are misses.
QDomElement Helpers::getXmlElement(QDomDocument *document, const QDomNode &start, const QString &path,
                                   Qt::CaseSensitivity cs, bool *notFound, bool lookupOnly)
{
    if (notFound)
        *notFound = false;
    const auto miss = [notFound]() {
        if (notFound)
            *notFound = true;
        return QDomElement();
    };

    QDomNode parent = start;
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &text : segments) {
        if (parent.isNull() || text.isEmpty())
            return miss();
        const PathSegment segment = parsePathSegment(text);
        if (segment.name.isEmpty())
            return miss();

        bool pastLastSibling = false;
        QDomElement match = matchSegment(parent, segment, cs, pastLastSibling);
        if (match.isNull()) {
            // Only a plain segment can be created: an element made for a bracketed
            // one would not carry what the bracket selects, so the same path would
            // miss it again next time.
            if (lookupOnly || pastLastSibling || segment.form != PathSegment::Plain)
                return miss();
            // An element has to be created by the document that owns the tree. QDomDocument is a
            // shared handle, so this copy still refers to the caller's document.
            QDomDocument owner = document ? *document : parent.ownerDocument();
            match = owner.createElement(segment.name);
            parent.appendChild(match);
        }
        parent = match;
    }
    return parent.toElement();
}

QList<QDomElement> Helpers::firstLevelElements(const QDomNode &node, const QString &tag)
{
    QList<QDomElement> result;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isNamed(child, tag, Qt::CaseSensitive))
            result.append(child.toElement());
    }
    return result;
}

QList<QDomElement> Helpers::firstLevelElements(const QDomNode &node, const QStringList &tags)
{
    // This overload ignores case, unlike the one for a single tag: a list with "item" also finds
    // "ITEM". The result follows document order, not the order of `tags`.
    QStringList upperTags;
    upperTags.reserve(tags.size());
    for (const QString &tag : tags)
        upperTags.append(tag.toUpper());

    QList<QDomElement> result;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Comments and text between the elements are skipped, not taken as the end of the list.
        if (child.isElement() && upperTags.contains(child.toElement().tagName().toUpper()))
            result.append(child.toElement());
    }
    return result;
}

// Gives the first text or CDATA child and does not join later ones: for text "x", a comment and
// text "y" the result is "x". The null result lets callers tell an element without text from one
// that has some.
QDomText Helpers::TextInside(const QDomNode &node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            return child.toText();
    }
    return QDomText();
}

bool Helpers::checkNode(const QDomNode &node)
{
    return !node.isNull();
}

// The by-value parameter is a handle to the caller's own node, so that node is emptied. Taking the
// first child again each time avoids stepping on from a node that has just been removed.
void Helpers::clearNode(QDomNode node)
{
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());
}

QDomDocument Helpers::loadXMLfromFile(const QString &path, bool &ok)
{
    // Cleared before the first return, so `ok` is true only after a complete parse. Both failures
    // log a warning and give a null document.
    ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Helpers::loadXMLfromFile: Error opening devices.Path: ") + path;
        return QDomDocument();
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, true, &message, &line, &column)) {
        qWarning().noquote() << QStringLiteral("Helpers::loadXMLfromFile: XML ERROR: Line %1, column %2: %3")
                                    .arg(line)
                                    .arg(column)
                                    .arg(message);
        return QDomDocument();
    }
    file.close();
    ok = true;
    return document;
}

// ============================================================================
// Text helpers for report and instruction pages
// ============================================================================

namespace {
const QChar emDash(0x2014);
} // namespace

// Changes the caller's string and also returns the result, so it can be used in an expression or
// for its side effect.
QString Helpers::ReplaceAsciiWithCode(QString &text)
{
    text.replace(emDash, QLatin1String("&mdash;"));
    return text;
}

QString Helpers::ReplaceCodesWithAscii(QString &text)
{
    text.replace(QLatin1String("&mdash;"), QString(emDash));
    // This step has no counterpart in ReplaceAsciiWithCode: a text with non-breaking spaces comes
    // back with ordinary ones after a round trip.
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return text;
}

QString Helpers::InsertListStyleWithStartNumber(int number)
{
    // An element of this class sets break_counter to the number itself; with 5, the first default
    // increment after it gives 6.
    return QStringLiteral("<style type=\"text/css\">.tess_list_continue{\tcounter-reset: break_counter %1;}</style>")
        .arg(number);
}

// ============================================================================
// Typed configuration values
// ============================================================================

namespace {

// Removes all brackets, not just the outer pair. It is used for text whose first "]" is its last
// character, so a stray opening bracket goes too: "[[a]" becomes "a".
QString withoutBrackets(QString text)
{
    return text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

// The row texts of kind 2 or 3 text, without the brackets around each row. A
// row ends at "]," followed by optional white space and "[".
QStringList rowTexts(QString text, ArrayTextKind kind)
{
    static const QRegularExpression rowBreak(QStringLiteral("\\],\\s*\\["));
    // Cuts the outer brackets, or the white space around them. The first and last rows then lose
    // whatever brackets remain, so both cases give the same rows: "[[1, 2],[3, 4]]" becomes "1, 2"
    // and "3, 4". ARRAY_ROWS text has no outer pair and is split as it is.
    if (kind == ARRAY_2D)
        text = text.mid(1, text.size() - 2);
    QStringList rows = text.split(rowBreak);
    rows.first().remove(QLatin1Char('['));
    rows.last().remove(QLatin1Char(']'));
    return rows;
}

// The value of the key that `item` names, or null. Key maps hold a few
// entries: a scan spares a string per item.
const QString *keyValue(const ConfigKeyMap &keys, const QStringRef &item)
{
    // With more than 16 keys the map's own lookup is used, at the cost of one temporary string per
    // item. The returned pointer leads into `keys`, so the map must not change while it is in use.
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
    // Empty items are kept, so positions in the row hold: "1,,3" gives three items. Empty text
    // gives a row with one empty item, not an empty row.
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(','));
    row.reserve(parts.size());
    for (const QStringRef &part : parts) {
        QStringRef item = part.trimmed();
        // The replacement happens once. A key's value is not looked up again and not split at its
        // commas, so it stays a single item. The reference points at the text in the map, which
        // outlives the loop.
        if (const QString *value = keyValue(keys, item))
            item = QStringRef(value);
        bool ok = true;
        row.append(convert(item, ok));
        // Blank items take the converter's default without an error. Others are listed with the
        // text after key replacement, so a message shows the key's value and not its name.
        if (!ok && unconverted && !item.trimmed().isEmpty())
            unconverted->append(item.toString());
    }
    return row;
}

QVariantList parseIntRowText(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted)
{
    return readRow(text, keys, unconverted, [](const QStringRef &item, bool &ok) {
        // Accepts whole decimal numbers within the range of int. "1.5", "0x10" and "3000000000"
        // give 0 and are listed as unconverted.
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
        // False is an empty item, "0" or "false" in any case. All other text is true, "no" and
        // "0.0" included, so nothing can fail to convert here.
        return QVariant(!(item.isEmpty() || item == QLatin1String("0")
                          || item.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0));
    });
}

using RowReader = QVariantList (*)(const QString &, const ConfigKeyMap &, QStringList *);

// Picks the layout of the result from the kind of text. Plain text and a single bracketed row give
// a flat list, while ARRAY_2D and ARRAY_ROWS give a list of rows, even for one row: "[1, 2]" gives
// 1, 2 but "[[1, 2]]" gives a list that holds that row.
QVariantList parseArrayText(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted,
                            RowReader readRowText)
{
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
    // An empty row is written as "[ ]". Read back, it becomes a row with one empty item, because
    // splitting keeps empty parts.
    return row.isEmpty() ? QStringLiteral("[ ]") : QLatin1Char('[') + joinItems(row) + QLatin1Char(']');
}

} // namespace

// Decided by the text without its white space: its first two and last two
// characters and where its first "]" stands.
ArrayTextKind classifyArrayText(QString text)
{
    // The scans work on indices into the unchanged text, so no trimmed copy is made and `last` can
    // be compared with indexOf() at the end.
    const QChar *data = text.constData();
    int first = 0;
    int last = text.size() - 1;
    while (first <= last && data[first].isSpace())
        ++first;
    while (last >= first && data[last].isSpace())
        --last;
    // `first >= last` covers empty text, blank text and a single character, so the code below has
    // two different brackets to work between.
    if (first >= last || data[first] != QLatin1Char('[') || data[last] != QLatin1Char(']'))
        return NOT_ARRAY;
    int second = first + 1;
    // No bounds check is needed here or in the next loop: the brackets at `first` and `last` are
    // not white space and stop both scans.
    while (data[second].isSpace())
        ++second;
    int beforeLast = last - 1;
    while (data[beforeLast].isSpace())
        --beforeLast;
    if (data[second] == QLatin1Char('[') && data[beforeLast] == QLatin1Char(']'))
        return ARRAY_2D;
    // "[1,2]" has its first "]" at the end and is one row. "[1],[2]" has an earlier one and is
    // several rows without an outer pair. "[[1],[2]]" has already returned as ARRAY_2D.
    return text.indexOf(QLatin1Char(']')) == last ? ARRAY_1D : ARRAY_ROWS;
}

// Keeps empty items and trims each one, so " a, ,b" gives "a", an empty text and "b".
ValueRow splitValueRow(const QString &text)
{
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(','));
    ValueRow row;
    row.reserve(parts.size());
    for (const QStringRef &part : parts)
        row.append(part.trimmed().toString());
    return row;
}

ValueMatrix StringToValueMatrix(QString text)
{
    // Uses the same rules for rows as parseArrayText, but items stay text and no keys are
    // replaced. The result has at least one row, since even empty text gives a row with one empty
    // item.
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
    // Text and bool items cannot fail to convert, so there is no list to fill.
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
    // A single row is unwrapped, so "1, 2", "[1, 2]" and "[[1, 2]]" all give the same flat list.
    // parseArrayText differs here: it keeps the last of these nested.
    if (matrix.size() == 1)
        return strings(matrix.first());
    QVariantList rows;
    // The QVariant around the row keeps it nested; appending one QVariantList to another directly
    // would join their items.
    for (const ValueRow &row : matrix)
        rows.append(QVariant(strings(row)));
    return rows;
}

// Writes the matrix in the form that `kind` names; the two single-row kinds use just the first
// row. The rows 1, 2 and 3, 4 become "[1, 2],[3, 4]" as ARRAY_ROWS, and the same rows inside a
// second pair of brackets as ARRAY_2D. classifyArrayText skips the line breaks around them and
// recognizes both again, but a lone row written as ARRAY_ROWS is read back as ARRAY_1D.
QString ValueMatrixToString(const ValueMatrix &matrix, ArrayTextKind kind)
{
    if (matrix.isEmpty())
        return QString();
    QStringList rows;
    switch (kind) {
    case NOT_ARRAY:
        return joinItems(matrix.first());
    case ARRAY_1D:
        return bracketedRow(matrix.first());
    case ARRAY_2D:
        for (const ValueRow &row : matrix)
            rows.append(bracketedRow(row));
        return QLatin1String("\n[") + rows.join(QLatin1String(",\n")) + QLatin1String("]\n");
    case ARRAY_ROWS:
        for (const ValueRow &row : matrix)
            rows.append(bracketedRow(row));
        return QLatin1Char('\n') + rows.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    qDebug("Default called");
    return QString();
}

// Mode 0 joins the items with commas, mode 1 adds brackets, and other values give a null string.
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
    // Text takes precedence: once a node has a text child, its child elements are ignored. The
    // text is trimmed here, while the texts of child elements further down are taken as written.
    if (!text.isNull())
        return text.data().trimmed();

    // Child elements are stored by tag name, so of several with the same tag the last one remains.
    // A node with neither text nor elements gives an empty map, not an empty text.
    QVariantMap map;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue; // comments (and anything else that is not an element)
        const QDomElement element = child.toElement();
        const QString type = element.attribute(QStringLiteral("type"));
        const QDomText childText = TextInside(element);
        QVariant value;
        // An "array" gives one entry per child that is not a comment, in document order and
        // whatever the child's tag. Children without text of their own are read recursively.
        if (type == QLatin1String("array")) {
            QVariantList list;
            for (QDomNode entry = element.firstChild(); !entry.isNull(); entry = entry.nextSibling()) {
                if (entry.isComment())
                    continue;
                const QDomText entryText = TextInside(entry);
                list.append(entryText.isNull() ? GetNodeStruct(entry) : QVariant(entryText.data()));
            }
            value = list;
        } else if (type == QLatin1String("text_array")) {
            // No children means an empty list, and children without text are read as a nested
            // structure. Text is parsed as array text, where a single row gives a flat list and
            // several rows give a list of lists.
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
            value = childText.isNull() ? GetNodeStruct(element) : QVariant(childText.data());
        }
        map.insert(element.tagName(), value);
    }
    return map;
}

QList<QVariantList> Helpers::UnwrapVariantMatrix(QVariant value)
{
    QList<QVariantList> rows;
    const QVariantList outer = value.toList();
    // An element that does not convert to a list gives an empty row, so the number of rows stays
    // the same as in the outer list.
    for (const QVariant &element : outer)
        rows.append(element.toList());
    return rows;
}

// Each part keeps its place, and one that is empty or not a number becomes 0: "4, x,,7" split at
// "," gives 4, 0, 0, 7.
QVector<int> Helpers::StringToIntVector(const QString &text, const QString &separator)
{
    QVector<int> numbers;
    const QStringList parts = text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    numbers.reserve(parts.size());
    for (const QString &part : parts) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok, 10);
        numbers.append(ok ? number : 0);
    }
    return numbers;
}

// ============================================================================
// Configuration check against the template's configuration mask
// ============================================================================

namespace {

const QString validTypes = QStringLiteral("int, float, bool, string, int_array,"
                                          "                                            "
                                          "float_array, string_array, bool_array");

QString tagOf(const QDomNode &node)
{
    // A node that is not an element has an empty tag name, so validateConfigTag reports stray text
    // between settings as an unknown tag.
    return node.toElement().tagName();
}

// The first child element named exactly `tag` (an empty tag names nothing).
QDomElement firstChildNamed(const QDomNode &node, const QString &tag)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.toElement().tagName() == tag)
            return child.toElement();
    }
    return QDomElement();
}

// The next sibling is taken before the removal, because a removed node no longer leads to one. The
// parameter shares the caller's node, so the comments disappear from the caller's document too.
void removeComments(QDomNode node)
{
    QDomNode child = node.firstChild();
    while (!child.isNull()) {
        const QDomNode next = child.nextSibling();
        if (child.isComment())
            node.removeChild(child);
        child = next;
    }
}

// Converts the text of `setting` by the type its mask element declares. Returns
// false when nothing is to be stored.
bool convertTextSetting(const QDomElement &setting, const QDomElement &mask, const ConfigKeyMap &keys,
                        QStringList &errors, QVariant &value)
{
    const QString tag = setting.tagName();
    // Reads the first child only; validateConfigTag calls this just when that child is text.
    const QString written = setting.firstChild().nodeValue();

    const QString allowed = mask.attribute(QStringLiteral("values"));
    // The text is checked as written, before a key is replaced by its value. With the allowed
    // values "a, b" the text " b " passes and "B" does not. A refused setting is reported and not
    // stored.
    if (!allowed.isEmpty()) {
        const QString trimmed = written.trimmed();
        bool found = false;
        for (const QString &candidate : allowed.split(QLatin1Char(',')))
            found = found || candidate.trimmed() == trimmed;
        if (!found) {
            errors.append(QStringLiteral("Value '%1' not found. Tag name: '%2'. Valid values: '%3'.")
                              .arg(trimmed, tag, allowed));
            return false;
        }
    }

    // The whole text is looked up without trimming, so a key with blanks around it is not replaced
    // at this point. Array types get a second chance, since readRow looks up each trimmed item.
    const auto key = keys.constFind(written);
    const QString text = key == keys.constEnd() ? written : key.value();
    const QString type = mask.attribute(QStringLiteral("type")).trimmed();
    const auto convertError = [&](const QString &item) {
        errors.append(QStringLiteral("Convert error. Tag '%1'. Type: '%2'. Value: '%3'.").arg(tag, type, item));
    };

    // An int or float that does not convert is reported but still stored as 0, so `ok` and the
    // return value mean different things. Nothing is stored for an unknown type or for a bool
    // without a recognizable word.
    bool ok = true;
    if (type == QLatin1String("int")) {
        const int number = text.trimmed().toInt(&ok, 10);
        value = ok ? number : 0;
    } else if (type == QLatin1String("float")) {
        const double number = text.trimmed().toDouble(&ok);
        value = ok ? number : 0.0;
    } else if (type == QLatin1String("bool")) {
        // The word may stand anywhere in the text and in any case, and "true" is looked for first.
        if (text.contains(QLatin1String("true"), Qt::CaseInsensitive)) {
            value = true;
        } else if (text.contains(QLatin1String("false"), Qt::CaseInsensitive)) {
            value = false;
        } else {
            convertError(text);
            return false;
        }
    } else if (type == QLatin1String("string")) {
        value = text;
    } else if (type == QLatin1String("int_array") || type == QLatin1String("float_array")) {
        QStringList unconverted;
        value = type == QLatin1String("int_array") ? parseIntArrayText(text, keys, &unconverted)
                                                   : parseFloatArrayText(text, keys, &unconverted);
        // Each bad item gets an error of its own while the array keeps a 0 in its place, so later
        // items do not move: "1, x, 3" as int_array is stored as 1, 0, 3 with one error for "x".
        for (const QString &item : unconverted)
            convertError(item);
    } else if (type == QLatin1String("string_array")) {
        value = parseStringArrayText(text, keys);
    } else if (type == QLatin1String("bool_array")) {
        value = parseBoolArrayText(text, keys);
    } else {
        errors.append(QStringLiteral("Incorrect type '%1'. Tag name: '%2'. Mask tag name: '%3'. Valid types: '%4'.")
                          .arg(type, tag, mask.tagName(), validTypes));
        return false;
    }
    if (!ok)
        convertError(text);
    return true;
}

// The typed values of the children of `config`, checked against the children of
// `mask`; groups and records recurse. Problems are appended to `errors`.
QVariant validateConfigTag(QDomNode config, QDomNode mask, const ConfigKeyMap &keys, QStringList &errors)
{
    // A comment left among the settings would be reported as an unknown tag, because its tag name
    // is empty.
    removeComments(config);
    removeComments(mask);

    QVariantMap values;
    for (QDomNode child = config.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString tag = tagOf(child);
        const QDomElement childMask = firstChildNamed(mask, tag);
        // The mask decides which settings may appear: one it does not name is reported and left
        // out. The check runs in this direction only, so a setting that the mask has and the
        // configuration lacks causes no error.
        if (childMask.isNull()) {
            errors.append(QStringLiteral("Error tag name: '%1' from '%2'").arg(tag, tagOf(mask)));
            continue;
        }
        const QDomNode first = child.firstChild();
        if (first.isNull()) {
            errors.append(QStringLiteral("Tag '%1' empty.").arg(tag));
            // An empty setting is reported, yet its tag is still stored with an invalid value, so
            // a reader can tell it from a setting that is absent.
            values.insert(tag, QVariant());
        } else if (first.isText()) {
            QVariant value;
            if (convertTextSetting(child.toElement(), childMask, keys, errors, value))
                values.insert(tag, value);
        } else if (childMask.attribute(QStringLiteral("type")).contains(QLatin1String("tag_array"))) {
            // The first child of the mask element serves as the mask for all records, whatever
            // their own tags are. Each record becomes a map, and the list keeps their document
            // order.
            const QDomNode recordTemplate = childMask.firstChild().toElement();
            QVariantList records;
            for (QDomNode record = first; !record.isNull(); record = record.nextSibling()) {
                if (!record.isComment())
                    records.append(validateConfigTag(record, recordTemplate, keys, errors));
            }
            values.insert(tag, records);
        } else {
            // A group goes through the same checks one level down with its own part of the mask,
            // and its errors join the same list.
            values.insert(tag, validateConfigTag(child, childMask, keys, errors));
        }
    }
    return values;
}

} // namespace

// Returns a map with the typed settings under "config" and the messages under "errors", or an
// invalid QVariant when there is no such item. Problems in the settings do not make the call fail,
// so the caller has to look at "errors".
QVariant Helpers::GetConfig(int index, QDomElement &reportRoot, QList<VNATemplate *> &pages)
{
    const QList<QDomElement> items = firstLevelElements(reportRoot, QStringLiteral("item"));
    const VNATemplate *page = pages.value(index, nullptr);
    // A page knows the item it was built from; disabled items before it shift the count.
    const QDomElement item = page && !page->getItem().isNull() ? page->getItem() : items.value(index);
    if (index < 0 || item.isNull())
        return QVariant();

    const QDomElement block = item.firstChildElement(QStringLiteral("config"));
    // Without a page there is no mask, and then the settings in the block are reported as unknown
    // tags and "config" stays empty.
    const QDomElement mask = page ? page->getConfigMask().documentElement() : QDomElement();

    ConfigKeyMap keys;
    // The keys are collected in a pass of their own, so a setting can use a key that is defined
    // after it. If the mask gives a setting the key N and the block sets it to 201, the int_array
    // text "[N, 5]" becomes 201, 5.
    for (QDomNode setting = mask.firstChild(); !setting.isNull(); setting = setting.nextSibling()) {
        const QString key = setting.toElement().attribute(QStringLiteral("key"));
        if (key.isEmpty())
            continue;
        const QString value = TextInside(firstChildNamed(block, tagOf(setting))).data().trimmed();
        keys.insert(key, value);
        // Stored a second time with double quotes, so that an item written as a quoted name finds
        // the same value.
        keys.insert(QLatin1Char('"') + key + QLatin1Char('"'), value);
    }

    QStringList errors;
    const QVariant config = validateConfigTag(block, mask, keys, errors);
    return QVariantMap{{QStringLiteral("config"), config}, {QStringLiteral("errors"), errors}};
}

// ============================================================================
// Equipment lists, certificate data and text files
// ============================================================================

namespace {

// Returning a reference lets setProgramFolder assign to the same string that programFolder reads.
// As a local static it is constructed on first use and does not depend on the order of static
// initialization.
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

// Reads and parses the XML file for one of the equipment or certificate
// operations; the warnings carry the operation's name.
bool readXmlFile(const QString &path, QDomDocument &document, const char *operation, const char *openError)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Helpers::%1: %2").arg(QLatin1String(operation), QLatin1String(openError));
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &message, &line, &column)) {
        qWarning().noquote() << QStringLiteral("Helpers::%1: XML ERROR: Line %2, column %3: %4")
                                    .arg(QLatin1String(operation))
                                    .arg(line)
                                    .arg(column)
                                    .arg(message);
        return false;
    }
    return true;
}

// Writes the document back over `path` (indentation 4, UTF-8). The file is
// replaced only once the whole text is written, so a failure leaves it whole.
bool writeXmlFile(const QString &path, const QDomDocument &document, const char *operation)
{
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream stream(&file);
        // Must come before save(), which takes the encoding for the XML declaration from the
        // stream.
        stream.setCodec("UTF-8");
        document.save(stream, 4, QDomNode::EncodingFromTextStream);
        // The flush has to come before the status check and commit(), because the stream still
        // buffers text until then. After a failed write commit() is skipped, and QSaveFile
        // discards its temporary file.
        stream.flush();
        written = stream.status() == QTextStream::Ok && file.commit();
    }
    if (!written) {
        qWarning().noquote() << QStringLiteral("Helpers::%1: Error writing devices to file: %2")
                                    .arg(QLatin1String(operation), path);
    }
    return written;
}

QString childText(const QDomNode &node, const QString &tag)
{
    // A missing child is a null element with an empty text, so absent device fields simply come
    // out empty.
    return node.firstChildElement(tag).text();
}

// Sets the text of an element that holds a value: a new text node when it is
// empty, else its first child when that is text; anything else stays.
void setValueText(QDomElement element, const QString &value)
{
    if (!element.hasChildNodes()) {
        element.appendChild(element.ownerDocument().createTextNode(value));
        return;
    }
    QDomNode first = element.firstChild();
    if (first.isText())
        first.setNodeValue(value);
}

} // namespace

// Does two things with the list file: fills `devices` with its entries, and copies the devices
// named in config/key_dev_list into the report item's `initialization` element. If the file cannot
// be loaded, neither `devices` nor the report is changed.
bool Helpers::loadDevices(QList<VNAEquipDevice> &devices, QString path, QDomElement &item, QDomDocument *report)
{
    bool loaded = false;
    const QDomDocument list = loadXMLfromFile(path, loaded);
    if (!loaded)
        return false;
    const QDomElement listTable = list.documentElement().firstChildElement(QStringLiteral("table"));

    const QString keyText = getXmlElement(report, item, QStringLiteral("config/key_dev_list")).text().trimmed();
    QStringList keys = keyText.split(QLatin1Char(','));

    QDomElement initialization = getXmlElement(report, item, QStringLiteral("initialization"));
    // Only an `initialization` without children is filled, so a choice already stored in the
    // report survives a later call. The table is appended even when no key matches, and from then
    // on the element counts as filled.
    if (!initialization.isNull() && !initialization.hasChildNodes()) {
        QDomDocument owner = report ? *report : item.ownerDocument();
        QDomElement chosen = owner.createElement(QStringLiteral("table"));
        for (const QString &key : trimmedList(keys)) {
            // Blank keys, as in "a, ,b", must be skipped: firstChildElement() with an empty name
            // returns the first child element, which would add a device nobody chose.
            if (key.isEmpty())
                continue;
            const QDomElement device = listTable.firstChildElement(key);
            // The device belongs to the list's document and has to be imported before it can go
            // into the report's. The deep copy brings its fields along and leaves the list as it
            // was.
            if (!device.isNull())
                chosen.appendChild(owner.importNode(device, true));
        }
        initialization.appendChild(chosen);
    }

    devices.clear();
    for (QDomNode node = listTable.firstChild(); !node.isNull(); node = node.nextSibling()) {
        VNAEquipDevice device;
        device.tagName = node.toElement().tagName();
        device.type = childText(node, QStringLiteral("type"));
        device.model = childText(node, QStringLiteral("model"));
        device.desc = childText(node, QStringLiteral("desc"));
        device.serial = childText(node, QStringLiteral("serial"));
        device.sertNum = childText(node, QStringLiteral("sertNum"));
        device.calDue = childText(node, QStringLiteral("calDue"));
        device.traceVal = childText(node, QStringLiteral("traceVal"));
        devices.append(device);
    }
    return true;
}

// Each row holds a device's tag name followed by its values in the order of the fields in the
// file. The values are matched by position, not by field name, so the caller must keep that order.
bool Helpers::saveDevices(const QVariantList &rows, const QString &path)
{
    QDomDocument document;
    if (!readXmlFile(path, document, "saveDevices", "Error opening devices."))
        return false;
    const QDomNode table = document.documentElement().firstChild();

    for (const QVariant &rowValue : rows) {
        const QVariantList row = rowValue.toList();
        if (row.isEmpty())
            continue;
        const QString key = row.first().toString();
        QDomElement device;
        // The search stops at the first device with this tag. If there is none, `device` stays
        // null, the field loop below has nothing to visit, and the row is passed over.
        for (QDomNode node = table.firstChild(); !node.isNull() && device.isNull(); node = node.nextSibling()) {
            if (node.isElement() && node.toElement().tagName() == key)
                device = node.toElement();
        }
        int next = 1; // the row's next unused value
        for (QDomNode field = device.firstChild(); field.isElement(); field = field.nextSibling()) {
            const QDomElement element = field.toElement();
            // A description field uses up no value of the row: with the fields type, desc, model
            // and the row "pm1", "A", "B", A goes to type and B to model. Fields beyond the end of
            // the row keep their text, and surplus values are ignored.
            if (element.tagName().contains(QLatin1String("desc"), Qt::CaseInsensitive))
                continue;
            if (next < row.size())
                setValueText(element, row.at(next++).toString());
        }
    }
    return writeXmlFile(path, document, "saveDevices");
}

// A file that cannot be read, a missing table and a missing key all give an empty text. The first
// two also log a warning, which is the only way to tell them apart.
QVariant Helpers::getCertificateData(const QString &path, const QString &key)
{
    QDomDocument document;
    if (!readXmlFile(path, document, "getCertificateData", "Error opening data."))
        return QString();
    const QDomNode table = document.documentElement().firstChild();
    if (!table.isElement()) {
        qWarning().noquote() << QStringLiteral("Helpers::getCertificateData: \"table\" doesn't exist");
        return QString();
    }
    return table.firstChildElement(key).text();
}

bool Helpers::saveCertificateData(const QString &path, const QString &key, const QVariant &value)
{
    QDomDocument document;
    if (!readXmlFile(path, document, "saveCertificateData", "Error opening data."))
        return false;
    QDomElement root = document.documentElement();
    QDomElement table = root.firstChild().toElement();
    if (table.isNull()) {
        // The table is looked up as the root's first child, so a new one goes in
        // front of whatever non-element comes first; appended, it would never be found.
        table = document.createElement(QStringLiteral("table"));
        root.insertBefore(table, root.firstChild());
    }
    QDomElement entry = table.firstChildElement(key);
    // A new entry has no children, so setValueText gives it its first text node. The key becomes a
    // tag name and therefore has to be a valid XML name, or the saved file will not parse again.
    if (entry.isNull()) {
        entry = document.createElement(key);
        table.appendChild(entry);
    }
    setValueText(entry, value.toString());
    return writeXmlFile(path, document, "saveCertificateData");
}

QFileInfoList Helpers::getRecentReports(const QString &model, const QString &serial)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                      + QStringLiteral("/Tessara/reports/"));
    // Model and serial number are compared as plain text: as part of a wildcard
    // pattern, "*" or "?" in them would match other devices' reports.
    const QString prefix = model + QLatin1Char('_') + serial + QLatin1Char('_');
    QFileInfoList reports;
    // Sorted by modification time, newest first, and the filter below keeps that order. The
    // underscore that ends the prefix separates serial numbers: "M1_7_" does not match a report of
    // serial number 70.
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.orf")}, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        if (file.fileName().startsWith(prefix, Qt::CaseInsensitive))
            reports.append(file);
    }
    return reports;
}

QString Helpers::ReadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Helpers::ReadFromFile: Error reading file: ") + path;
        return QString();
    }
    // With no codec set, the stream goes by a Unicode byte order mark if the file starts with one
    // and otherwise uses the locale's codec.
    QTextStream stream(&file);
    return stream.readAll();
}

void Helpers::SaveTextFile(const QString &path, const QString &text, const QString &codecName)
{
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream stream(&file);
        // An unknown name leaves the stream with the locale codec.
        stream.setCodec(codecName.toLatin1().constData());
        // The mark is written for Unicode codecs only, and it lets ReadFromFile recognize the
        // encoding without being told.
        stream.setGenerateByteOrderMark(true);
        stream << text;
        stream.flush();
        // As in writeXmlFile, the file is replaced only when all text has been written; after an
        // error the previous file remains.
        written = stream.status() == QTextStream::Ok && file.commit();
    }
    if (!written)
        qDebug().noquote() << QStringLiteral("Helpers::SaveTextFile(): Error save file: ") + path;
}

QMap<QString, QString> Helpers::getLocalization(const QString &fileName, const QString &codecName)
{
    QSettings file(programFolder() + QStringLiteral("/localization/") + fileName, QSettings::IniFormat);
    // The codec has to be set before the first access to the settings, since it applies when the
    // file's contents are read.
    file.setIniCodec(codecName.toLatin1().constData());
    QMap<QString, QString> texts;
    for (const QString &key : file.allKeys()) {
        // Keys outside any group have no group to drop.
        const int groupEnd = key.indexOf(QLatin1Char('/'));
        // The group name is dropped: "Main/title" becomes "title". When two groups use the same
        // key, the one that comes later in allKeys() replaces the earlier text.
        texts.insert(groupEnd < 0 ? key : key.mid(groupEnd + 1), file.value(key).toString());
    }
    return texts;
}

// Trims the caller's own list and returns a copy of it. adapterForOldPrintVersion relies on the
// first and ignores the second.
QStringList Helpers::trimmedList(QStringList &list)
{
    for (QString &text : list)
        text = text.trimmed();
    return list;
}

QString Helpers::programFolder()
{
    const QString &folder = programFolderOverride();
    // An empty override means the folder of the executable, so setProgramFolder with an empty text
    // goes back to it.
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void Helpers::setProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

bool Helpers::isInsideFolder(const QString &folder, const QString &relativePath)
{
    // Backslashes are turned first, so "..\x" is judged like "../x" on all platforms. The checks
    // below then have a single separator to deal with.
    const QString relative = QString(relativePath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path would name the folder itself. Refusing colons covers drive forms such as
    // "C:x", which are not plain relative paths either.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(relative)
        || relative.contains(QLatin1Char(':')))
        return false;
    const QString base = QDir::cleanPath(folder);
    // cleanPath() resolves ".." in the text without looking at the disk. In the folder "/a/b",
    // "x/../c" becomes "/a/b/c" and passes, while "../bc" becomes "/a/bc" and fails because the
    // prefix is compared with its closing slash.
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!path.startsWith(base + QLatin1Char('/')))
        return false;
    const QFileInfo target(path);
    // For a target that does not exist the comparison above decides alone, because
    // canonicalFilePath() would give an empty text.
    if (!target.exists())
        return true;
    // A link inside the folder must not lead out of it either.
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    // If the base did not resolve, the prefix would shrink to "/", which every absolute Unix path
    // starts with; hence the test for an empty base.
    return !canonicalBase.isEmpty() && target.canonicalFilePath().startsWith(canonicalBase + QLatin1Char('/'));
}

// ============================================================================
// Template selection and print configuration
// ============================================================================

namespace {

struct PrintToken
{
    const char *token;
    int mode;
};

// Tokens in the order in which StringListToPrintModeVector looks for them: a
// token that contains another (the short and system forms of the maker's
// certificate) comes before it.
const PrintToken containedTokens[] = {
    {"REPAIR_CERT_PRINT", Helpers::REPAIR_CERT_PRINT},
    {"BASE_PRINT", Helpers::BASE_PRINT},
    {"HALVERN_CERT_SHORT_PRINT", Helpers::HALVERN_CERT_SHORT_PRINT},
    {"HALVERN_CERT_SYSTEM", Helpers::HALVERN_CERT_SYSTEM},
    {"HALVERN_CERT_PRINT", Helpers::HALVERN_CERT_PRINT},
    {"HALVERN_CERT_UNC_PRINT", Helpers::HALVERN_CERT_UNC_PRINT},
    {"FACTORY_CERT_PRINT", Helpers::FACTORY_CERT_PRINT},
    {"FACTORY_CERT_SHORT_PRINT", Helpers::FACTORY_CERT_SHORT_PRINT},
};

// The layouts the old comma-separated print_mode list can name, with the
// template names each one shows and the flags it is written with.
struct OldPrintLayout
{
    QString token;
    QStringList includeOnly; // empty: every template not excluded
    QStringList exclude;
    QString isInstruction;
    QString endOfDocumentEnabled;
};

// Built on the first call and kept until the program ends, so the pointers that findOldPrintLayout
// returns stay valid.
const QVector<OldPrintLayout> &oldPrintLayouts()
{
    static const QVector<OldPrintLayout> layouts = {
        {QStringLiteral("HALVERN_CERT_SHORT_PRINT"),
         {QStringLiteral("Calibration Certificate"), QStringLiteral("Equipment"), QStringLiteral("Main Table")},
         {},
         QStringLiteral("false"),
         QStringLiteral("true")},
        {QStringLiteral("HALVERN_CERT_PRINT"), {}, {QStringLiteral("Uncertainties")}, QStringLiteral("false"),
         QStringLiteral("true")},
        {QStringLiteral("HALVERN_CERT_UNC_PRINT"), {}, {QStringLiteral("Uncertainties")}, QStringLiteral("false"),
         QStringLiteral("true")},
        {QStringLiteral("BASE_PRINT"),
         {},
         {QStringLiteral("Calibration Certificate"), QStringLiteral("Equipment"), QStringLiteral("Equipment Periodic"),
          QStringLiteral("Uncertainties")},
         QStringLiteral("false"),
         QStringLiteral("false")},
        {QStringLiteral("BASE_INSTR"),
         {},
         {QStringLiteral("Calibration Certificate"), QStringLiteral("Uncertainties")},
         QStringLiteral("true"),
         QStringLiteral("false")},
    };
    return layouts;
}

const OldPrintLayout *findOldPrintLayout(const QString &token)
{
    for (const OldPrintLayout &layout : oldPrintLayouts()) {
        if (layout.token.compare(token, Qt::CaseInsensitive) == 0)
            return &layout;
    }
    return nullptr;
}

// Splits one test-list entry into its name (bracket groups removed, blanks
// before them kept) and the trimmed content of its first bracket group.
Helpers::VNATemplateNameKey splitTestEntry(const QString &entry)
{
    static const QRegularExpression brackets(QStringLiteral("(\\[)([^\\]]*)(\\])"));
    Helpers::VNATemplateNameKey result;
    // "Sweep[ A ]" gives the name "Sweep" and the key "A", and an entry without brackets has an
    // empty key. With several groups, as in "a[1][2]", all are cut from the name and the first one
    // gives the key.
    result.name = entry.trimmed();
    const QRegularExpressionMatch match = brackets.match(result.name);
    if (match.hasMatch())
        result.key = match.captured(2).trimmed();
    result.name.remove(brackets);
    return result;
}

QDomElement appendTextElement(QDomDocument &document, QDomElement &parent, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
    return element;
}

bool isUpperTrue(const QDomElement &parent, const QString &tag)
{
    // Accepts "true" in any case but does not trim, so blanks around the word make it false. A
    // missing element is false as well.
    return parent.firstChildElement(tag).text().toUpper() == QLatin1String("TRUE");
}

// The print configuration file that a report's print_file names, or a null
// element. The name comes with the report, so only a plain file name inside
// the print configuration folder is accepted.
QDomElement loadPrintConfigFile(const QString &name)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9 _.-]+$"));
    const QDir folder(QDir::cleanPath(Helpers::programFolder() + QStringLiteral("/../Corvex/data/resource/print configs")));
    const QString path = folder.filePath(name + QStringLiteral(".xml"));
    // The pattern admits no slash, backslash or colon, and "." and ".." are ruled out by name.
    // isInsideFolder adds the check on links, and a refused name is logged without a file being
    // opened.
    const bool accepted = plainName.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..")
        && Helpers::isInsideFolder(folder.path(), name + QStringLiteral(".xml"));
    if (!accepted) {
        qWarning().noquote() << QStringLiteral("Helpers::getPrintElement: Print configuration name refused: ") + name;
        return QDomElement();
    }
    bool loaded = false;
    const QDomDocument document = Helpers::loadXMLfromFile(path, loaded);
    // The returned handle keeps the element and its children alive after the local document is
    // gone.
    return loaded ? document.documentElement() : QDomElement();
}

} // namespace

int Helpers::StringToPrintMode(QString token, bool isInstruction)
{
    // The instruction flag outranks the name. Otherwise the upper-cased name must equal a known
    // token, and anything else counts as BASE_PRINT. StringListToPrintModeVector is looser and
    // finds a token anywhere in the text.
    if (isInstruction)
        return BASE_INSTR;
    token = token.toUpper();
    for (const PrintToken &known : containedTokens) {
        if (token == QLatin1String(known.token))
            return known.mode;
    }
    return BASE_PRINT;
}

QVector<int> Helpers::StringListToPrintModeVector(const QStringList &list)
{
    QVector<int> modes;
    modes.reserve(list.size());
    for (const QString &text : list) {
        int mode = BASE_PRINT;
        for (const PrintToken &known : containedTokens) {
            // The first token of the table found in the text decides, so the order of the table
            // matters for text that holds several. An entry with no known token keeps BASE_PRINT,
            // which leaves one mode per entry in the order of the list.
            if (text.contains(QLatin1String(known.token), Qt::CaseInsensitive)) {
                mode = known.mode;
                break;
            }
        }
        modes.append(mode);
    }
    return modes;
}

QList<Helpers::VNATemplateNameKey> Helpers::getTestsFromString(const QString &text)
{
    QList<VNATemplateNameKey> tests;
    // Empty parts are dropped, so "a[1],,b" gives a with the key 1 and b without a key. A part
    // made of blanks is not empty at this point and gives a test with an empty name.
    const QStringList entries = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        tests.append(splitTestEntry(entry));
    return tests;
}

// Rebuilds the list in the order of `tests`, comparing names and keys without regard to case. From
// the pages a[1], b, a[2] the tests "b,a[ALL]" select b, a[1], a[2]. A page that several entries
// name appears several times, and one that no entry names drops out of the list without being
// deleted here.
void Helpers::filterAndSortTemplatesToList(QList<VNATemplate *> *pages, const QList<VNATemplateNameKey> &tests)
{
    if (!pages)
        return;
    const QString all = QStringLiteral("ALL");
    QList<VNATemplate *> selected;
    for (const VNATemplateNameKey &test : tests) {
        const QString name = test.name.toUpper();
        const QString key = test.key.toUpper();
        for (VNATemplate *page : qAsConst(*pages)) {
            if (!page || page->getIdd().toUpper() != name)
                continue;
            if (key == all) {
                // No break here: ALL takes all pages of that name in their present order, whereas
                // a specific key stops at its first match.
                selected.append(page); // also a page whose own key is ALL: once per entry
            } else if (key == page->getKey().toUpper()) {
                selected.append(page);
                break;
            }
        }
    }
    *pages = selected;
}

// Looks for a layout in three places: select_print in the report, the file named by print_file,
// and the old print_mode list. The first element found decides. If the print_file configuration is
// refused or does not load, the result is a null element and print_mode is not tried.
QDomElement Helpers::getPrintElement(const QDomElement &root)
{
    const QDomElement selectPrint = getXmlElement(nullptr, root, QStringLiteral("main/select_print"));
    if (!selectPrint.isNull())
        return selectPrint;
    const QDomElement printFile = getXmlElement(nullptr, root, QStringLiteral("main/print_file"));
    if (!printFile.isNull())
        return loadPrintConfigFile(printFile.text());
    if (!getXmlElement(nullptr, root, QStringLiteral("main/print_mode")).isNull())
        return adapterForOldPrintVersion(root);
    return QDomElement();
}

// Translates the old print_mode list into a select_print element with the children that
// loadSelectPrint reads. The report's document creates the element, but it is not inserted into
// the report's tree.
QDomElement Helpers::adapterForOldPrintVersion(const QDomElement &root)
{
    struct Item
    {
        QString nameTemplate;
        QString entry; // idd, with the key in brackets when there is one
    };
    QList<Item> items;
    for (const QDomElement &item : firstLevelElements(root, QStringLiteral("item"))) {
        const QString key = item.attribute(QStringLiteral("key"));
        QString entry = item.attribute(QStringLiteral("idd"));
        // The "idd[key]" form is what splitTestEntry takes apart again when the tests are read.
        if (!key.isEmpty())
            entry += QLatin1Char('[') + key + QLatin1Char(']');
        items.append({item.attribute(QStringLiteral("name_template")), entry});
    }

    QStringList tokens = getXmlElement(nullptr, root, QStringLiteral("main/print_mode"))
                             .text()
                             .split(QLatin1Char(','), Qt::SkipEmptyParts);
    trimmedList(tokens);
    // The instruction layout is added whatever the report lists; it comes last, after the report's
    // own tokens.
    tokens.append(QStringLiteral("BASE_INSTR"));

    QDomDocument document = root.ownerDocument();
    QDomElement selectPrint = document.createElement(QStringLiteral("select_print"));
    for (const QString &token : qAsConst(tokens)) {
        const OldPrintLayout *layout = findOldPrintLayout(token);
        // A token without a known layout is dropped, so it gets no print_mode element and does not
        // fall back to another layout.
        if (!layout)
            continue;
        QStringList tests;
        for (const Item &item : qAsConst(items)) {
            // Exclusion is tested first, then a non-empty includeOnly list admits just the names
            // it holds. BASE_PRINT has no such list and shows all items except its four excluded
            // names, while HALVERN_CERT_SHORT_PRINT shows three names and nothing else.
            if (layout->exclude.contains(item.nameTemplate))
                continue;
            if (!layout->includeOnly.isEmpty() && !layout->includeOnly.contains(item.nameTemplate))
                continue;
            tests.append(item.entry);
        }
        // removeOne() reports whether the entry was there, so it is put in front only if it was
        // taken out. The comparison is with the whole entry: "MainTable[1]" keeps its place.
        if (layout->token == QLatin1String("BASE_INSTR") && tests.removeOne(QStringLiteral("MainTable")))
            tests.prepend(QStringLiteral("MainTable"));

        QDomElement printMode = document.createElement(QStringLiteral("print_mode"));
        appendTextElement(document, printMode, QStringLiteral("name"), token);
        appendTextElement(document, printMode, QStringLiteral("tests"), tests.join(QLatin1Char(',')));
        appendTextElement(document, printMode, QStringLiteral("is_instruction"), layout->isInstruction);
        appendTextElement(document, printMode, QStringLiteral("end_of_document_enabled"),
                          layout->endOfDocumentEnabled);
        selectPrint.appendChild(printMode);
    }
    return selectPrint;
}

QVector<Helpers::VNAPrintMode> Helpers::loadSelectPrint(const QDomElement &root)
{
    QVector<VNAPrintMode> modes;
    const QDomElement configuration = getPrintElement(root);
    // Without a print configuration the element is null and has no children, so the result is an
    // empty vector.
    for (const QDomElement &element : firstLevelElements(configuration, QStringLiteral("print_mode"))) {
        VNAPrintMode mode;
        mode.name = element.firstChildElement(QStringLiteral("name")).text();
        mode.isInstruction = isUpperTrue(element, QStringLiteral("is_instruction"));
        mode.endOfDocumentEnabled = isUpperTrue(element, QStringLiteral("end_of_document_enabled"));
        mode.tests = getTestsFromString(element.firstChildElement(QStringLiteral("tests")).text());
        // Depends on isInstruction read above: with the flag set, the result is BASE_INSTR
        // whatever the name says.
        mode.mode = StringToPrintMode(mode.name, mode.isInstruction);
        modes.append(mode);
    }
    return modes;
}

bool Helpers::loadExcelMode(const QDomElement &root)
{
    // Only lower-case "true" counts, blanks around it aside; "TRUE" is not accepted, unlike in
    // isUpperTrue.
    return getXmlElement(nullptr, root, QStringLiteral("main/excel_mode")).text().trimmed() == QLatin1String("true");
}

bool Helpers::getSelectMethodsInfo(QDomElement &root, QStringList &names, QStringList &hints,
                                   QVector<QStringList> &titles, QVector<QVector<QStringList>> &idds,
                                   QVector<QVector<QStringList>> &keys)
{
    // The output lists run in parallel: index m in each of them belongs to method m, and
    // idds[m][g][e] pairs with keys[m][g][e]. Values are appended, so the lists should be empty
    // when passed in. One method's titles, idds and keys have the shape that
    // filterAndSortTemplatesInFile takes. Without select_method the lists stay untouched.
    const QDomElement selectMethod = getXmlElement(nullptr, root, QStringLiteral("main/select_method"));
    if (selectMethod.isNull())
        return false;
    for (const QDomElement &method : firstLevelElements(selectMethod, QStringLiteral("method"))) {
        names.append(method.firstChildElement(QStringLiteral("name")).text());
        hints.append(method.firstChildElement(QStringLiteral("hint")).text());
        QStringList methodTitles;
        QVector<QStringList> methodIdds;
        QVector<QStringList> methodKeys;
        for (const QDomElement &group : firstLevelElements(method, QStringLiteral("tests"))) {
            methodTitles.append(group.attribute(QStringLiteral("title")));
            QStringList groupIdds;
            QStringList groupKeys;
            for (const QString &entry : group.text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const VNATemplateNameKey test = splitTestEntry(entry);
                groupIdds.append(test.name);
                groupKeys.append(test.key);
            }
            methodIdds.append(groupIdds);
            methodKeys.append(groupKeys);
        }
        titles.append(methodTitles);
        idds.append(methodIdds);
        keys.append(methodKeys);
    }
    return true;
}

// Changes the report itself: items that no entry names are removed, and the others are placed in
// the order of the groups. The group "A" with a1 and a2 and an untitled group with b1 give main,
// the title A, a1, a2, a splitter, b1.
bool Helpers::filterAndSortTemplatesInFile(QDomElement &root, const QStringList &titles,
                                           const QVector<QStringList> &idds, const QVector<QStringList> &keys)
{
    // Checked before anything changes, because the three lists are read with the same group index
    // from here on.
    if (titles.size() != idds.size() || idds.size() != keys.size())
        return false;

    // The comparison is exact and includes case. value() gives an empty text when a group has
    // fewer keys than idds, and that matches an item without a key attribute.
    const auto named = [&](const QDomElement &item, int group, int entry) {
        return item.hasAttribute(QStringLiteral("idd")) && item.attribute(QStringLiteral("idd")) == idds[group][entry]
            && item.attribute(QStringLiteral("key")) == keys[group].value(entry);
    };

    QList<QDomElement> items = firstLevelElements(root, QStringLiteral("item"));
    for (QDomElement &item : items) {
        bool kept = false;
        for (int group = 0; group < idds.size() && !kept; ++group) {
            for (int entry = 0; entry < idds[group].size() && !kept; ++entry)
                kept = named(item, group, entry);
        }
        if (!kept) {
            root.removeChild(item);
            // A null handle in `items` marks an item that is finished with, either removed here or
            // already placed below.
            item = QDomElement();
        }
    }

    // Everything is placed after `main`, or at the front when there is none.
    QDomDocument document = root.ownerDocument();
    QDomNode last = root.firstChildElement(QStringLiteral("main"));
    // `last` is the node placed most recently, and each new node goes right behind it, which
    // preserves the order of the calls. Inserting a node that is already in the tree moves it, so
    // items need not be taken out first.
    const auto place = [&](const QDomNode &node) {
        last = last.isNull() ? root.insertBefore(node, root.firstChild()) : root.insertAfter(node, last);
    };
    for (int group = 0; group < idds.size(); ++group) {
        if (group > 0) {
            QDomElement splitter = document.createElement(QStringLiteral("spacer"));
            splitter.setAttribute(QStringLiteral("type"), QStringLiteral("splitter"));
            place(splitter);
        }
        if (!titles[group].isEmpty()) {
            QDomElement title = document.createElement(QStringLiteral("spacer"));
            title.setAttribute(QStringLiteral("type"), QStringLiteral("title"));
            title.appendChild(document.createTextNode(titles[group]));
            place(title);
        }
        for (int entry = 0; entry < idds[group].size(); ++entry) {
            // The loop goes on after a match, so items with the same idd and key are all placed
            // for one entry, in document order.
            for (QDomElement &item : items) {
                // An item named by several entries stays where it was first placed.
                if (!item.isNull() && named(item, group, entry)) {
                    place(item);
                    item = QDomElement();
                }
            }
        }
    }
    return true;
}

// ============================================================================
// Interface helpers: messages, progress dialogs, web views, layouts
// ============================================================================

int Helpers::ShowMsg(QObject *centerOn, const QString &title, const QString &text,
                     QFlags<QDialogButtonBox::StandardButton> buttons)
{
    // `centerOn` may be null or an object that is not a widget; the cast then gives a null parent.
    // exec() blocks until the box is answered and supplies the return value.
    VNAMessageBox box(qobject_cast<QWidget *>(centerOn));
    box.setMessage(title, text, int(buttons));
    return box.exec();
}

void Helpers::ConfigProgressDialog(QProgressDialog *dialog)
{
    dialog->setStyleSheet(CSS_PROGRESS_DIALOG);

    QDialogButtonBox *buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setStyleSheet(CSS_PROGRESS_BUTTONS);
    buttonBox->setCenterButtons(true);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel);
    buttonBox->setFocus();
    // Cancel does what the title bar's close button does
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QProgressDialog::cancel);

    QLabel *title = new QLabel(tr("Information"), dialog);
    title->setStyleSheet(CSS_PROGRESS_TITLE);
    QWidget *spacer = new QWidget(dialog);
    // The expanding spacer takes up the free width of the bar and pushes the close button, which
    // is added after it, to the far end.
    spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    spacer->setStyleSheet(CSS_PROGRESS_SPACER);
    QToolBar *toolBar = new QToolBar(dialog);
    toolBar->setStyleSheet(CSS_PROGRESS_TITLE_BAR);
    toolBar->setMovable(false);
    toolBar->addWidget(title);
    toolBar->addWidget(spacer);

    QToolButton *closeButton = new QToolButton(toolBar);
    QIcon icon;
    icon.addFile(QStringLiteral(":/image/close.png"), QSize(), QIcon::Normal);
    icon.addFile(QStringLiteral(":/image/close_selected.png"), QSize(), QIcon::Active);
    closeButton->setIcon(icon);
    closeButton->setToolTip(tr("close"));
    closeButton->setStyleSheet(CSS_PROGRESS_CLOSE_BUTTON);
    toolBar->addWidget(closeButton);
    QObject::connect(closeButton, &QToolButton::clicked, dialog, &QProgressDialog::cancel);

    QLabel *label = new QLabel(tr("Creating report..."), dialog);
    label->setStyleSheet(CSS_PROGRESS_LABEL);
    QProgressBar *bar = new QProgressBar(dialog);

    QVBoxLayout *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(buttonBox);

    // The dialog takes over both widgets, and from here its setLabelText(), setValue() and
    // setRange() act on them and not on its default label and bar.
    dialog->setLabel(label);
    dialog->setBar(bar);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimum(0);
}

// Help pages are the program's own, yet they need neither plug-ins, Java, windows of their own
// nor the clipboard, so those stay off; the inspector is for debugging sessions only.
void Helpers::WebViewSettings(QWebSettings *settings, bool developerExtras)
{
    // The calls on the class are static and affect all web pages in the process, while the
    // attributes below belong to the settings object passed in.
    QWebSettings::setMaximumPagesInCache(0);
    QWebSettings::setObjectCacheCapacities(0, 0, 0);
    QWebSettings::setIconDatabasePath(QString());

    settings->setAttribute(QWebSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    settings->setAttribute(QWebSettings::AutoLoadImages, true);
    settings->setAttribute(QWebSettings::JavaEnabled, false);
    settings->setAttribute(QWebSettings::PrivateBrowsingEnabled, true);
    settings->setAttribute(QWebSettings::LocalStorageEnabled, true);
    settings->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebSettings::DeveloperExtrasEnabled, developerExtras);
    settings->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, true);

    // Empties what earlier pages have already put into the memory caches.
    QWebSettings::clearMemoryCaches();
    QWebSettings::setMaximumPagesInCache(0);
}

// Shows or hides the widgets of a layout and takes the items out as it goes. The layout is empty
// afterwards, so a second call on it returns at once; the widgets themselves remain.
void Helpers::setVisibleLayout(QLayout *layout, bool visible)
{
    if (!layout || layout->count() == 0)
        return;
    // Taking index 0 again each time works because the remaining items move up; takeAt() returns
    // null once the layout is empty.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            qDebug().noquote() << QStringLiteral("setting") << widget->objectName() << (visible ? "true" : "false");
            widget->setVisible(visible);
            delete item;
        } else if (QLayout *nested = item->layout()) {
            // A nested layout is its own layout item, so it is emptied in the same way but not
            // deleted like the items that wrap a widget.
            setVisibleLayout(nested, visible);
            // Taken out of the layout, it stays owned by it as a plain child.
            nested->setParent(layout);
        } else {
            delete item;
        }
    }
}

// Knows two connector names in exactly this spelling; for others the result is a null string, so
// the caller has to supply a text of its own.
QString Helpers::localizeAcmConnector(const QString &connector)
{
    if (connector == QLatin1String("TypeN"))
        return tr("Type N");
    if (connector == QLatin1String("3_5mm"))
        return tr("3.5 mm");
    return QString();
}

int Helpers::createRCC_resources()
{
    return 0;
}
