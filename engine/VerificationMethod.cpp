/*
 * Converts the select_method tree of a report configuration to plain structures and back, and
 * fills in the localised texts. Reading and writing both recurse: a selection handles its methods,
 * and a method that offers a further choice hands it back to the selection code. The test list of
 * a group travels as one comma-separated text, which parseTestEntries takes apart and
 * writeVerificationMethod joins again in the same syntax. Localising is a separate pass over a
 * finished tree and leaves the original keys in place, so writing does not depend on it.
 */
#include "VerificationMethod.h"

#include "Localizator.h"
#include "XmlHelper.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

const QString kSelectMethod = QStringLiteral("select_method");
const QString kMethod = QStringLiteral("method");
const QString kName = QStringLiteral("name");
const QString kHint = QStringLiteral("hint");
const QString kTests = QStringLiteral("tests");
const QString kTitle = QStringLiteral("title");
const QString kOptions = QStringLiteral("options");
const QString kMustRerun = QStringLiteral("must_rerun");

QDomElement textElement(QDomDocument& document, const QString& tag, const QString& text)
{
    QDomElement element = document.createElement(tag);
    // An empty text adds no text node; the element reads back as an empty string all the same.
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(text));
    return element;
}

} // namespace

QList<TestEntry> parseTestEntries(const QString& text)
{
    // A comma splits unless a "]" follows before any "[": "D[1,2]" stays one entry.
    static const QRegularExpression separator(QStringLiteral(",(?![^][]*\\])"));
    // Captures the text between "[" and the next "]". Only the first pair gives the key, while the
    // removal below strips each pair: "A[1]B[2]" becomes name "AB" with key "1".
    static const QRegularExpression brackets(QStringLiteral("(\\[)([^\\]]*)(\\])"));

    QList<TestEntry> entries;
    for (const QString& rawPart : text.split(separator, Qt::SkipEmptyParts)) {
        const QString part = rawPart.trimmed();
        TestEntry entry;
        const QRegularExpressionMatch match = brackets.match(part);
        if (match.hasMatch())
            entry.key = match.captured(2).trimmed();
        // Trimmed again: "X [k]" names the test "X"; a blank left at the end would match no item.
        entry.name = QString(part).remove(brackets).trimmed();
        entries.append(entry);
    }
    return entries;
}

MethodSelection parseSelectMethods(const QDomElement& element)
{
    MethodSelection selection;
    if (element.isNull())
        return selection;
    // A substring test without regard to case, so "TRUE" and " true " count as set; a missing
    // attribute counts as false.
    selection.mustRerun = element.attribute(kMustRerun, QStringLiteral("false"))
                              .contains(QLatin1String("true"), Qt::CaseInsensitive);
    for (const QDomElement& method : Tools::XmlHelper::firstLevelElementsList(element, kMethod))
        selection.methods.append(parseVerificationMethod(method));
    qDebug().noquote() << QStringLiteral("result size: %1").arg(selection.methods.size());
    return selection;
}

VerificationMethod parseVerificationMethod(const QDomElement& element)
{
    VerificationMethod method;
    method.name = element.firstChildElement(kName).text();
    method.hint = element.firstChildElement(kHint).text();
    qDebug().noquote() << QStringLiteral("current method: ") + method.name;

    const QDomElement nested = element.firstChildElement(kSelectMethod);
    // A nested choice ends the reading here: groups and options stay empty even if the element
    // holds some.
    if (!nested.isNull()) {
        method.subMethods = parseSelectMethods(nested);
        return method;
    }

    for (const QDomElement& tests : Tools::XmlHelper::firstLevelElementsList(element, kTests)) {
        TestGroup group;
        group.title = tests.attribute(kTitle);
        qDebug().noquote() << QStringLiteral("\tcurrent group: ") + group.title;
        group.tests = parseTestEntries(tests.text());
        for (const TestEntry& entry : group.tests)
            qDebug().noquote() << QStringLiteral("\t\tcurrent test: ") + entry.name + QLatin1Char(' ') + entry.key;
        method.groups.append(group);
    }

    // The container and its entries share the tag "options". Entries go into a map, so a later one
    // with the same name replaces the earlier, and all entries without a name share the key
    // "noname".
    const QDomElement options = element.firstChildElement(kOptions);
    for (const QDomElement& option : Tools::XmlHelper::firstLevelElementsList(options, kOptions))
        method.options.insert(option.attribute(kName, QStringLiteral("noname")), option.text());
    return method;
}

// The document is passed by value, but QDomDocument is a shared handle: the elements belong to the
// caller's document and can be inserted there.
QDomElement writeSelectMethods(const MethodSelection& selection, QDomDocument document)
{
    QDomElement element = document.createElement(kSelectMethod);
    if (selection.mustRerun)
        element.setAttribute(kMustRerun, QStringLiteral("true"));
    for (const VerificationMethod& method : selection.methods)
        element.appendChild(writeVerificationMethod(method, document));
    return element;
}

QDomElement writeVerificationMethod(const VerificationMethod& method, QDomDocument document)
{
    QDomElement element = document.createElement(kMethod);
    element.appendChild(textElement(document, kName, method.name));
    element.appendChild(textElement(document, kHint, method.hint));
    for (const TestGroup& group : method.groups) {
        QStringList entries;
        // Inverse of parseTestEntries: ("B", "S11") becomes "B[S11]", and an entry without a key
        // is written as its bare name, without "[]".
        for (const TestEntry& entry : group.tests)
            entries.append(entry.key.isEmpty() ? entry.name : entry.name + QLatin1Char('[') + entry.key + QLatin1Char(']'));
        QDomElement tests = document.createElement(kTests);
        if (!group.title.isEmpty())
            tests.setAttribute(kTitle, group.title);
        if (!entries.isEmpty())
            tests.appendChild(document.createTextNode(entries.join(QStringLiteral(", "))));
        element.appendChild(tests);
    }
    // An empty selection must not be written: even an empty select_method element would make
    // parseVerificationMethod return before it reads tests and options.
    if (!method.subMethods.methods.isEmpty())
        element.appendChild(writeSelectMethods(method.subMethods, document));
    if (!method.options.isEmpty()) {
        QDomElement options = document.createElement(kOptions);
        // The map iterates in key order, so options come out sorted by name and not in the order
        // of the source.
        for (auto it = method.options.cbegin(); it != method.options.cend(); ++it) {
            QDomElement option = textElement(document, kOptions, it.value());
            option.setAttribute(kName, it.key());
            options.appendChild(option);
        }
        element.appendChild(options);
    }
    return element;
}

void localizeMethods(QList<VerificationMethod>& methods, const Tools::Localizator& localizator)
{
    for (VerificationMethod& method : methods)
        localizeMethod(method, localizator);
}

// Translates from the keys and never from an earlier translation, so the call can be repeated with
// another localizator. The recursion ends at a method whose nested selection is empty.
void localizeMethod(VerificationMethod& method, const Tools::Localizator& localizator)
{
    method.localizedName = localizator.localize(method.name);
    method.localizedHint = localizator.localize(method.hint);
    localizeMethods(method.subMethods.methods, localizator);
}
