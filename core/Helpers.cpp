#include "Helpers.h"

#include <QDebug>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QRegularExpression>

#include "VNATemplate.h"

Helpers::Helpers(QObject *parent)
    : QObject(parent)
{
}

// ============================================================================
// XML element paths and DOM utilities
// ============================================================================

namespace {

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
    static const QRegularExpression positionForm(QStringLiteral("\\[(\\d+)\\]$"));
    static const QRegularExpression selectionForm(QStringLiteral("\\[(.*)\\]$"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    PathSegment result;
    QRegularExpressionMatch match = positionForm.match(segment);
    if (match.hasMatch()) {
        bool ok = false;
        const int n = match.captured(1).toInt(&ok);
        result.form = PathSegment::Position;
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
    QDomNode candidate = parent.firstChild();
    while (!candidate.isNull() && !isNamed(candidate, segment.name, cs))
        candidate = candidate.nextSibling();
    if (candidate.isNull())
        return QDomElement();

    switch (segment.form) {
    case PathSegment::Plain:
        return candidate.toElement();
    case PathSegment::Position: {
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
            if (node.isElement() && hasIddValue(node.toElement(), segment.selector))
                return isNamed(node, segment.name, cs) ? node.toElement() : QDomElement();
        }
        return QDomElement();
    }
    return QDomElement();
}

} // namespace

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

void Helpers::clearNode(QDomNode node)
{
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());
}

QDomDocument Helpers::loadXMLfromFile(const QString &path, bool &ok)
{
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

QString Helpers::ReplaceAsciiWithCode(QString &text)
{
    text.replace(emDash, QLatin1String("&mdash;"));
    return text;
}

QString Helpers::ReplaceCodesWithAscii(QString &text)
{
    text.replace(QLatin1String("&mdash;"), QString(emDash));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return text;
}

QString Helpers::InsertListStyleWithStartNumber(int number)
{
    return QStringLiteral("<style type=\"text/css\">.tess_list_continue{\tcounter-reset: break_counter %1;}</style>")
        .arg(number);
}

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
    static const QRegularExpression rowBreak(QStringLiteral("\\],\\s*\\["));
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
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(','));
    row.reserve(parts.size());
    for (const QStringRef &part : parts) {
        QStringRef item = part.trimmed();
        if (const QString *value = keyValue(keys, item))
            item = QStringRef(value);
        bool ok = true;
        row.append(convert(item, ok));
        if (!ok && unconverted && !item.trimmed().isEmpty())
            unconverted->append(item.toString());
    }
    return row;
}

QVariantList parseIntRowText(const QString &text, const ConfigKeyMap &keys, QStringList *unconverted)
{
    return readRow(text, keys, unconverted, [](const QStringRef &item, bool &ok) {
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
        return QVariant(!(item.isEmpty() || item == QLatin1String("0")
                          || item.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0));
    });
}

using RowReader = QVariantList (*)(const QString &, const ConfigKeyMap &, QStringList *);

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
    if (first >= last || data[first] != QLatin1Char('[') || data[last] != QLatin1Char(']'))
        return NOT_ARRAY;
    int second = first + 1;
    while (data[second].isSpace())
        ++second;
    int beforeLast = last - 1;
    while (data[beforeLast].isSpace())
        --beforeLast;
    if (data[second] == QLatin1Char('[') && data[beforeLast] == QLatin1Char(']'))
        return ARRAY_2D;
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
            for (QDomNode entry = element.firstChild(); !entry.isNull(); entry = entry.nextSibling()) {
                if (entry.isComment())
                    continue;
                const QDomText entryText = TextInside(entry);
                list.append(entryText.isNull() ? GetNodeStruct(entry) : QVariant(entryText.data()));
            }
            value = list;
        } else if (type == QLatin1String("text_array")) {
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
    for (const QVariant &element : outer)
        rows.append(element.toList());
    return rows;
}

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
    const QString written = setting.firstChild().nodeValue();

    const QString allowed = mask.attribute(QStringLiteral("values"));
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

    const auto key = keys.constFind(written);
    const QString text = key == keys.constEnd() ? written : key.value();
    const QString type = mask.attribute(QStringLiteral("type")).trimmed();
    const auto convertError = [&](const QString &item) {
        errors.append(QStringLiteral("Convert error. Tag '%1'. Type: '%2'. Value: '%3'.").arg(tag, type, item));
    };

    bool ok = true;
    if (type == QLatin1String("int")) {
        const int number = text.trimmed().toInt(&ok, 10);
        value = ok ? number : 0;
    } else if (type == QLatin1String("float")) {
        const double number = text.trimmed().toDouble(&ok);
        value = ok ? number : 0.0;
    } else if (type == QLatin1String("bool")) {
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
    removeComments(config);
    removeComments(mask);

    QVariantMap values;
    for (QDomNode child = config.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString tag = tagOf(child);
        const QDomElement childMask = firstChildNamed(mask, tag);
        if (childMask.isNull()) {
            errors.append(QStringLiteral("Error tag name: '%1' from '%2'").arg(tag, tagOf(mask)));
            continue;
        }
        const QDomNode first = child.firstChild();
        if (first.isNull()) {
            errors.append(QStringLiteral("Tag '%1' empty.").arg(tag));
            values.insert(tag, QVariant());
        } else if (first.isText()) {
            QVariant value;
            if (convertTextSetting(child.toElement(), childMask, keys, errors, value))
                values.insert(tag, value);
        } else if (childMask.attribute(QStringLiteral("type")).contains(QLatin1String("tag_array"))) {
            const QDomNode recordTemplate = childMask.firstChild().toElement();
            QVariantList records;
            for (QDomNode record = first; !record.isNull(); record = record.nextSibling()) {
                if (!record.isComment())
                    records.append(validateConfigTag(record, recordTemplate, keys, errors));
            }
            values.insert(tag, records);
        } else {
            values.insert(tag, validateConfigTag(child, childMask, keys, errors));
        }
    }
    return values;
}

} // namespace

QVariant Helpers::GetConfig(int index, QDomElement &reportRoot, QList<VNATemplate *> &pages)
{
    const QList<QDomElement> items = firstLevelElements(reportRoot, QStringLiteral("item"));
    if (index < 0 || index >= items.size())
        return QVariant();

    const QDomElement block = items.at(index).firstChildElement(QStringLiteral("config"));
    const VNATemplate *page = pages.value(index, nullptr);
    const QDomElement mask = page ? page->getConfigMask().documentElement() : QDomElement();

    ConfigKeyMap keys;
    for (QDomNode setting = mask.firstChild(); !setting.isNull(); setting = setting.nextSibling()) {
        const QString key = setting.toElement().attribute(QStringLiteral("key"));
        if (key.isEmpty())
            continue;
        const QString value = TextInside(firstChildNamed(block, tagOf(setting))).data().trimmed();
        keys.insert(key, value);
        keys.insert(QLatin1Char('"') + key + QLatin1Char('"'), value);
    }

    QStringList errors;
    const QVariant config = validateConfigTag(block, mask, keys, errors);
    return QVariantMap{{QStringLiteral("config"), config}, {QStringLiteral("errors"), errors}};
}
