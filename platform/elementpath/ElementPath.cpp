/*
 * Finds an element by following steps such as "item[2]" or "item[Accuracy]" down from a start
 * node, and on request creates what is missing. A walk parses all its steps before it touches the
 * tree, then looks up each one among the children of the element found before it. The dialect
 * passed in settles how brackets, positions and selections are read and which steps may be
 * created, so both dialects share the same code.
 */
#include "ElementPath.h"

#include <QDomNamedNodeMap>
#include <QVector>

namespace ElementPath {

Dialect reportDialect(Qt::CaseSensitivity tagCase)
{
    return {Dialect::SelectionBracket::First, Dialect::Position::SiblingNodes, Dialect::Selection::AnyIddAttribute,
            Dialect::Create::PlainSteps, tagCase};
}

Dialect pageDialect()
{
    return {Dialect::SelectionBracket::Last, Dialect::Position::SameTagElements,
            Dialect::Selection::IddExactThenContained, Dialect::Create::EveryStep, Qt::CaseSensitive};
}

namespace {

bool isDigits(const QStringRef& text)
{
    // Empty brackets are no position: "item[]" becomes a selection with an empty text.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool isNamed(const QDomNode& node, const QString& name, Qt::CaseSensitivity cs)
{
    return node.isElement() && node.toElement().tagName().compare(name, cs) == 0;
}

QDomNode firstNamedChild(const QDomNode& parent, const QString& name, Qt::CaseSensitivity cs)
{
    QDomNode child = parent.firstChild();
    while (!child.isNull() && !isNamed(child, name, cs))
        child = child.nextSibling();
    return child;
}

bool hasAnyIddAttribute(const QDomElement& element, const QString& value)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (attribute.name().contains(QLatin1String("idd"), Qt::CaseInsensitive) && attribute.value() == value)
            return true;
    }
    return false;
}

// The child of `parent` that `step` names, or a null element. For a position past the
// children called by the step's name, `*sameTagCount` is how many there are.
QDomElement findChild(const QDomNode& parent, const Step& step, const Dialect& dialect, int* sameTagCount)
{
    const Qt::CaseSensitivity cs = dialect.tagCase;
    const QDomNode first = firstNamedChild(parent, step.name, cs);
    if (first.isNull())
        return QDomElement();

    switch (step.form) {
    case Step::Plain:
        return first.toElement();
    case Step::Position:
        // Counting starts at the first child with the name and includes text, comments and other
        // tags. For children a, b, a the step "a[1]" lands on b and finds nothing, while "a[2]"
        // finds the second a.
        if (dialect.position == Dialect::Position::SiblingNodes) {
            QDomNode node = first;
            for (int i = 0; i < step.position && !node.isNull(); ++i)
                node = node.nextSibling();
            return isNamed(node, step.name, cs) ? node.toElement() : QDomElement();
        } else {
            // Here only elements with the name count, from 0: for children a, b, a the step "a[1]"
            // finds the second a.
            int seen = 0;
            for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
                if (isNamed(node, step.name, cs) && seen++ == step.position)
                    return node.toElement();
            }
            *sameTagCount = seen;
            return QDomElement();
        }
    case Step::Selection:
        // The first element with a matching attribute decides: if its tag differs, the search ends
        // with nothing, even when a later sibling would fit.
        if (dialect.selection == Dialect::Selection::AnyIddAttribute) {
            for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
                if (node.isElement() && hasAnyIddAttribute(node.toElement(), step.text))
                    return isNamed(node, step.name, cs) ? node.toElement() : QDomElement();
            }
            return QDomElement();
        } else {
            // An exact identifier first: "item[Accuracy]" must not land in an item
            // "AccuracyMeasurement" when an item "Accuracy" exists.
            const QString idd = QStringLiteral("idd");
            // Holds the first partial match while the scan goes on, since a later exact match
            // still wins.
            QDomElement contains;
            for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
                if (!isNamed(node, step.name, cs))
                    continue;
                const QDomElement element = node.toElement();
                const QString value = element.attribute(idd);
                // An empty selection text takes the first element with the name.
                if (step.text.isEmpty() || value.compare(step.text, Qt::CaseInsensitive) == 0)
                    return element;
                if (contains.isNull() && value.contains(step.text, Qt::CaseInsensitive))
                    contains = element;
            }
            return contains;
        }
    case Step::Invalid:
        break;
    }
    return QDomElement();
}

bool canCreate(const Step& step, const Dialect& dialect)
{
    if (step.form == Step::Plain)
        return true;
    if (dialect.create != Dialect::Create::EveryStep)
        return false;
    // Counting sibling nodes of every kind, no number of appended elements makes a
    // position certain.
    return step.form == Step::Selection
        || (step.form == Step::Position && dialect.position == Dialect::Position::SameTagElements);
}

} // namespace

Step parseStep(const QString& text, const Dialect& dialect)
{
    Step step;
    int nameEnd = text.size();
    if (text.endsWith(QLatin1Char(']'))) {
        // Digits in the last brackets make a position in either dialect: "a[b][3]" is position 3
        // of the name "a[b]".
        const int last = text.lastIndexOf(QLatin1Char('['));
        const QStringRef inside = last >= 0 ? text.midRef(last + 1, text.size() - last - 2) : QStringRef();
        if (last >= 0 && isDigits(inside)) {
            bool fits = false;
            step.position = inside.toInt(&fits);
            if (!fits)
                return Step(); // a position, but none an element can have
            step.form = Step::Position;
            nameEnd = last;
        } else {
            // For "a[b][c]" the first bracket gives name "a" and text "b][c"; the last gives name
            // "a[b]" and text "c".
            const int open =
                dialect.selectionBracket == Dialect::SelectionBracket::First ? text.indexOf(QLatin1Char('[')) : last;
            if (open >= 0) {
                step.form = Step::Selection;
                step.text = text.mid(open + 1, text.size() - open - 2);
                nameEnd = open;
            }
        }
    }
    if (step.form == Step::Invalid)
        step.form = Step::Plain;
    step.name = text.left(nameEnd);
    // Steps such as "" or "[3]" have no name and are invalid, which makes walk() give up.
    if (step.name.isEmpty())
        return Step();
    return step;
}

Result walk(const QDomNode& start, const QStringList& steps, const Dialect& dialect, bool create,
            QDomDocument* document)
{
    Result result;
    if (start.isNull())
        return result;
    // Parsing everything first means a malformed late step can't leave elements created for the
    // earlier ones.
    QVector<Step> parsed;
    parsed.reserve(steps.size());
    for (const QString& text : steps) {
        parsed.append(parseStep(text, dialect));
        if (parsed.last().form == Step::Invalid)
            return result;
    }

    QDomNode parent = start;
    for (int i = 0; i < parsed.size(); ++i) {
        const Step& step = parsed.at(i);
        int sameTagCount = 0;
        QDomElement child = findChild(parent, step, dialect, &sameTagCount);
        if (child.isNull()) {
            // Below a new element every further step is missing too: create only when
            // all of them can be, so that a path that cannot be completed leaves no half.
            if (!create)
                return result;
            for (int k = i; k < parsed.size(); ++k) {
                if (!canCreate(parsed.at(k), dialect))
                    return result;
            }
            QDomDocument owner = document ? *document : parent.ownerDocument();
            // Appends as many elements as the position needs: for "item[3]" with one item present,
            // 3 - 1 + 1 = 3 are added, and the last of them is the one asked for.
            const int count = step.form == Step::Position ? step.position - sameTagCount + 1 : 1;
            for (int k = 0; k < count; ++k) {
                child = owner.createElement(step.name);
                // Stores the selection text where the page dialect looks for it, so the same step
                // finds this element next time.
                if (step.form == Step::Selection)
                    child.setAttribute(QStringLiteral("idd"), step.text);
                parent.appendChild(child);
            }
        }
        parent = child;
        // Counts the steps resolved so far, so a failed walk still tells how deep it got.
        result.stepsTaken = i + 1;
    }
    // With an empty step list this is the start node itself, or null when that is not an element.
    result.element = parent.toElement();
    return result;
}

Result walk(const QDomNode& start, const QString& path, const Dialect& dialect, bool create, QDomDocument* document)
{
    // Empty parts are kept, so "a//b" or a trailing "/" yields an invalid step and no element. A
    // "/" inside brackets splits too; a name or selection text holding one needs the step-list
    // overload.
    return walk(start, path.split(QLatin1Char('/')), dialect, create, document);
}

} // namespace ElementPath
