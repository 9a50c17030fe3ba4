#include "XmlHelper.h"

#include <QDomText>
#include <QRegularExpression>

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
    for (QDomElement e = node.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        list << e;
    return list;
}

namespace {

struct Segment
{
    QString name;
    enum Kind { Plain, Position, Selection } kind = Plain;
    int position = 0;
    QString selection;
};

Segment parseSegment(const QString& text)
{
    static const QRegularExpression positionForm(QStringLiteral("\\[(\\d+)\\]$"));
    static const QRegularExpression selectionForm(QStringLiteral("\\[(.*)\\]$"));
    Segment s;
    QRegularExpressionMatch m = positionForm.match(text);
    if (m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        if (ok) {
            s.kind = Segment::Position;
            s.position = n;
            s.name = text.left(m.capturedStart());
            return s;
        }
    }
    m = selectionForm.match(text);
    if (m.hasMatch()) {
        s.kind = Segment::Selection;
        s.selection = m.captured(1);
        s.name = text.left(m.capturedStart());
        return s;
    }
    s.name = text;
    return s;
}

bool hasIddAttribute(const QDomElement& e, const QString& value)
{
    const QDomNamedNodeMap attributes = e.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        if (a.name().contains(QLatin1String("idd"), Qt::CaseInsensitive) && a.value() == value)
            return true;
    }
    return false;
}

QDomElement findChild(const QDomNode& parent, const Segment& s, Qt::CaseSensitivity cs)
{
    QDomNode candidate = parent.firstChild();
    while (!candidate.isNull()
           && !(candidate.isElement() && candidate.toElement().tagName().compare(s.name, cs) == 0))
        candidate = candidate.nextSibling();
    if (candidate.isNull())
        return QDomElement();

    switch (s.kind) {
    case Segment::Plain:
        return candidate.toElement();
    case Segment::Position: {
        QDomNode n = candidate;
        for (int i = 0; i < s.position && !n.isNull(); ++i)
            n = n.nextSibling();
        if (n.isElement() && n.toElement().tagName().compare(s.name, cs) == 0)
            return n.toElement();
        return QDomElement();
    }
    case Segment::Selection:
        for (QDomNode n = candidate; !n.isNull(); n = n.nextSibling()) {
            const QDomElement e = n.toElement();
            if (!e.isNull() && hasIddAttribute(e, s.selection))
                return e.tagName().compare(s.name, cs) == 0 ? e : QDomElement();
        }
        return QDomElement();
    }
    return QDomElement();
}

} // namespace

QDomElement XmlHelper::getXmlElement(QDomDocument* document, const QDomNode& start, const QString& path,
                                     Qt::CaseSensitivity cs, bool* notFound, bool lookupOnly)
{
    Q_UNUSED(document)
    Q_UNUSED(lookupOnly)
    if (notFound)
        *notFound = false;

    QDomNode node = start;
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& text : segments) {
        QDomElement found;
        if (!text.isEmpty() && !node.isNull())
            found = findChild(node, parseSegment(text), cs);
        if (found.isNull()) {
            if (notFound)
                *notFound = true;
            return QDomElement();
        }
        node = found;
    }
    return node.toElement();
}

} // namespace Tools
