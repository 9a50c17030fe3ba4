// Helpers: element paths of the report and DOM utilities.

#include "Helpers.h"

#include "ElementPath.h"
#include "XmlLoader.h"

#include <QDebug>
#include <QFile>

// ============================================================================
// XML element paths and DOM utilities
// ============================================================================

QDomElement Helpers::getXmlElement(QDomDocument *document, const QDomNode &start, const QString &path,
                                   Qt::CaseSensitivity cs, bool *notFound, bool lookupOnly)
{
    // lookupOnly is passed inverted, as the walk's fourth argument. The lookups in the print
    // configuration code hand in a null document.
    const QDomElement found =
        ElementPath::walk(start, path, ElementPath::reportDialect(cs), !lookupOnly, document).element;
    // notFound is optional. When given, it is written on both outcomes, so the caller need not set
    // it beforehand.
    if (notFound)
        *notFound = found.isNull();
    return found;
}

namespace {

// The element test has to come first: toElement() on a text node gives a null element with an
// empty tag name, which would match an empty `name`.
bool isNamed(const QDomNode &node, const QString &name, Qt::CaseSensitivity cs)
{
    return node.isElement() && node.toElement().tagName().compare(name, cs) == 0;
}

} // namespace

// Looks at direct children only and matches the exact case, unlike the overload for several tags:
// "Item" is not found by "item". A null node has no first child and gives an empty list.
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
    // Both sides are upper-cased, so the match ignores case. The result follows document order,
    // not the order of `tags`, and a tag listed twice does not return an element twice.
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

// Returns the first direct text or CDATA child: `x` for an element holding x, a child element and
// then y. The null text returned when there is none is what GetNodeStruct tests to tell structure
// from plain text.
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

// The node is passed by value, but a QDomNode is a handle on shared data, so the caller's tree is
// emptied.
void Helpers::clearNode(QDomNode node)
{
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());
}

QDomDocument Helpers::loadXMLfromFile(const QString &path, bool &ok)
{
    // Cleared first, so that each early return below reports failure; it turns true only once the
    // parse has succeeded.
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
    if (!Tools::XmlLoader::setContent(document, file, true, &message, &line, &column)) {
        qWarning().noquote() << QStringLiteral("Helpers::loadXMLfromFile: XML ERROR: Line %1, column %2: %3")
                                    .arg(line)
                                    .arg(column)
                                    .arg(message);
        // A new null document is returned, not the one the failed parse worked on.
        return QDomDocument();
    }
    file.close();
    ok = true;
    return document;
}
