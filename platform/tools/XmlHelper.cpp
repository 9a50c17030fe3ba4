/*
 * Small operations on QDom trees: appending text, listing direct children and finding an element
 * by path, the last handed over to ElementPath. QDom objects are handles, so a change made through
 * a copy reaches the caller's tree.
 */
#include "XmlHelper.h"

#include "ElementPath.h"

#include <QDomText>

namespace Tools {

void XmlHelper::insertTextInNode(QDomElement* element, const QString& text, QDomDocument* document)
{
    if (!element || element->isNull())
        return;
    QDomDocument owner = document ? *document : element->ownerDocument();
    element->appendChild(owner.createTextNode(text));
}

QList<QDomElement> XmlHelper::firstLevelElementsList(const QDomNode& node, const QString& tag)
{
    QList<QDomElement> list;
    if (node.isNull())
        return list;
    // An empty `tag` puts every child element in the list, as QDom then skips the name test.
    for (QDomElement e = node.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        list << e;
    return list;
}

QDomElement XmlHelper::getXmlElement(QDomDocument* document, const QDomNode& start, const QString& path,
                                     Qt::CaseSensitivity cs, bool* notFound, bool lookupOnly)
{
    Q_UNUSED(document)
    Q_UNUSED(lookupOnly)
    const QDomElement found = ElementPath::walk(start, path, ElementPath::reportDialect(cs)).element;
    if (notFound)
        *notFound = found.isNull();
    return found;
}

} // namespace Tools
