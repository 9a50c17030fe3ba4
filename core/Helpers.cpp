#include "Helpers.h"

#include <QDebug>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QRegularExpression>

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
