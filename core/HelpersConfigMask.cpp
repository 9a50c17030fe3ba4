// Helpers: the configuration check against a page's configuration mask.

#include "Helpers.h"

#include "VNATemplate.h"



// ============================================================================
// Configuration check against the template's configuration mask
// ============================================================================

namespace {

// Only quoted in the message for an unknown type. The dispatch itself is the if chain in
// convertTextSetting, so a new text type has to be added in both places.
const QString validTypes = QStringLiteral("int, float, bool, string, int_array,"
                                          "                                            "
                                          "float_array, string_array, bool_array");

// A node that is not an element gives an empty name, which firstChildNamed never matches, so stray
// text between settings ends up reported as an unknown tag.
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

// The node is a handle to shared data, so the removal changes the caller's document even though
// the parameter is passed by value. Only direct children are removed.
void removeComments(QDomNode node)
{
    QDomNode child = node.firstChild();
    while (!child.isNull()) {
        // Taken before the removal, because a removed node no longer has a next sibling to
        // continue from.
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

    // The check uses the text as written, before any key is replaced. With values "1, 2", the text
    // " 2 " passes, while a key name passes only if the list contains that name. A missing or
    // empty list allows everything.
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

    // The whole text, untrimmed, must equal a key to be replaced here. Keys inside an array are
    // resolved item by item by the array parsers, which is why they also receive the map.
    const auto key = keys.constFind(written);
    const QString text = key == keys.constEnd() ? written : key.value();
    const QString type = mask.attribute(QStringLiteral("type")).trimmed();
    const auto convertError = [&](const QString &item) {
        errors.append(QStringLiteral("Convert error. Tag '%1'. Type: '%2'. Value: '%3'.").arg(tag, type, item));
    };

    // Only the int and float branches can clear this; the other branches report their own
    // problems.
    bool ok = true;
    if (type == QLatin1String("int")) {
        const int number = text.trimmed().toInt(&ok, 10);
        value = ok ? number : 0;
    } else if (type == QLatin1String("float")) {
        const double number = text.trimmed().toDouble(&ok);
        value = ok ? number : 0.0;
    } else if (type == QLatin1String("bool")) {
        // A text containing both words reads as true, since that test comes first. With neither
        // word nothing is stored, unlike a failed number, which is stored as 0.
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
        // The list is kept in spite of bad items: "1, x, 3" as int_array gives 1, 0, 3 and one
        // error naming x.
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
    // A number that fails to convert is reported but still stored: "12.5" as int gives 0 plus an
    // error.
    if (!ok)
        convertError(text);
    return true;
}

// The typed values of the children of `config`, checked against the children of
// `mask`; groups and records recurse. Problems are appended to `errors`.
QVariant validateConfigTag(QDomNode config, QDomNode mask, const ConfigKeyMap &keys, QStringList &errors)
{
    // Must run before the loop, which would otherwise report each comment as an unknown tag.
    removeComments(config);
    removeComments(mask);

    QVariantMap values;
    // The walk follows the config, so a setting that only the mask has raises no error. When a tag
    // repeats, the last stored value replaces the earlier ones.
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
            // The tag stays in the result with a null value, so a reader can tell an empty setting
            // from one that was rejected and left out.
            values.insert(tag, QVariant());
        } else if (first.isText()) {
            QVariant value;
            if (convertTextSetting(child.toElement(), childMask, keys, errors, value))
                values.insert(tag, value);
        } else if (childMask.attribute(QStringLiteral("type")).contains(QLatin1String("tag_array"))) {
            // The mask's first child describes every record, whatever the record's own tag is. If
            // it declares f as float, two records with f 1.5 and 2 give a list of two maps holding
            // 1.5 and 2.0.
            const QDomNode recordTemplate = childMask.firstChild().toElement();
            QVariantList records;
            for (QDomNode record = first; !record.isNull(); record = record.nextSibling()) {
                // Comments can still occur here, because the removal above covered only the
                // children of config, not those of this setting.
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
    const VNATemplate *page = pages.value(index, nullptr);
    // A page knows the item it was built from; disabled items before it shift the count.
    const QDomElement item = page && !page->getItem().isNull() ? page->getItem() : items.value(index);
    if (index < 0 || item.isNull())
        return QVariant();

    const QDomElement block = item.firstChildElement(QStringLiteral("config"));
    // Without a page the mask is null, so every setting in the block is reported as unknown.
    const QDomElement mask = page ? page->getConfigMask().documentElement() : QDomElement();

    // Filled completely before validation starts, so a setting may refer to a key whose own
    // setting comes later. Only top-level mask entries can declare keys.
    ConfigKeyMap keys;
    for (QDomNode setting = mask.firstChild(); !setting.isNull(); setting = setting.nextSibling()) {
        const QString key = setting.toElement().attribute(QStringLiteral("key"));
        if (key.isEmpty())
            continue;
        const QString value = TextInside(firstChildNamed(block, tagOf(setting))).data().trimmed();
        keys.insert(key, value);
        // The quoted form is a second entry, so an item written with quotation marks resolves too.
        // If the setting with key N holds 3, both N and "N" read as 3.
        keys.insert(QLatin1Char('"') + key + QLatin1Char('"'), value);
    }

    QStringList errors;
    const QVariant config = validateConfigTag(block, mask, keys, errors);
    // Problems do not suppress the values, so the caller has to look at the error list before
    // relying on them.
    return QVariantMap{{QStringLiteral("config"), config}, {QStringLiteral("errors"), errors}};
}
