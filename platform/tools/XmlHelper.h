#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

namespace Tools {

class XmlHelper
{
public:
    // Appends a text node holding `text` to `element`, made by `document` or, without one,
    // by the element's own document. A null element is left alone.
    static void insertTextInNode(QDomElement* element, const QString& text, QDomDocument* document = nullptr);

    // The direct child elements of `node` named exactly `tag`, in document order.
    static QList<QDomElement> firstLevelElementsList(const QDomNode& node, const QString& tag);

    // The element at `path` below `start`, or a null element (and *notFound set when given).
    // The path is read as the report documents write it (ElementPath::reportDialect). The
    // lookup never changes the document, whatever `lookupOnly` says: `document` is accepted
    // for callers that also pass it elsewhere.
    static QDomElement getXmlElement(QDomDocument* document, const QDomNode& start, const QString& path,
                                     Qt::CaseSensitivity cs, bool* notFound = nullptr, bool lookupOnly = true);
};

} // namespace Tools
