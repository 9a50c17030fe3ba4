// Helpers: print configurations and verification methods of a report.

#include "Helpers.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

// ============================================================================
// Template selection and print configuration
// ============================================================================

namespace {

// Pairs the text of a print mode with its enumerator. One table serves both the exact comparison
// in StringToPrintMode and the substring search in StringListToPrintModeVector.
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
    // Compared without regard to case. The name written to the configuration is the report's own
    // spelling, not this one.
    QString token;
    QStringList includeOnly; // empty: every template not excluded
    // Tested before includeOnly, so a template named in both lists is left out.
    QStringList exclude;
    // The two flags are kept as text because they are copied unchanged into XML elements, which
    // isUpperTrue later reads back.
    QString isInstruction;
    QString endOfDocumentEnabled;
};

const QVector<OldPrintLayout> &oldPrintLayouts()
{
    // Built on the first call and never changed afterwards, which is what lets findOldPrintLayout
    // hand out pointers into it.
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

// The pointer refers to the static table, so the caller must not delete it. Null means that the
// token names no old layout.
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
    // The entry " S11 [ A ][B]" is trimmed to "S11 [ A ][B]" and gives the key "A" and the name
    // "S11 ", with its trailing blank. Without a complete bracket group the key stays empty.
    static const QRegularExpression brackets(QStringLiteral("(\\[)([^\\]]*)(\\])"));
    Helpers::VNATemplateNameKey result;
    result.name = entry.trimmed();
    const QRegularExpressionMatch match = brackets.match(result.name);
    if (match.hasMatch())
        result.key = match.captured(2).trimmed();
    result.name.remove(brackets);
    return result;
}

// `parent` is a handle on shared data, so the new element lands in the caller's tree. The nodes
// have to be created by the document that the parent belongs to.
QDomElement appendTextElement(QDomDocument &document, QDomElement &parent, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
    return element;
}

// A missing tag gives a null element with empty text and so counts as false. "True" and "TRUE"
// both count, but the text is not trimmed, so " true" does not.
bool isUpperTrue(const QDomElement &parent, const QString &tag)
{
    return parent.firstChildElement(tag).text().toUpper() == QLatin1String("TRUE");
}

// The print configuration file that a report's print_file names, or a null
// element. The name comes with the report, so only a plain file name inside
// the print configuration folder is accepted.
QDomElement loadPrintConfigFile(const QString &name)
{
    // Slashes, backslashes and colons are not among the permitted characters, and the plus sign
    // refuses an empty name.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9 _.-]+$"));
    // cleanPath resolves the `..`: with /opt/app/bin as program folder, the path continues from
    // /opt/app.
    const QDir folder(QDir::cleanPath(Helpers::programFolder() + QStringLiteral("/../Corvex/data/resource/print configs")));
    const QString path = folder.filePath(name + QStringLiteral(".xml"));
    // "." and ".." consist of permitted characters and would pass the pattern, so they are
    // excluded by name. isInsideFolder adds the test that a link does not lead out of the folder.
    const bool accepted = plainName.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..")
        && Helpers::isInsideFolder(folder.path(), name + QStringLiteral(".xml"));
    if (!accepted) {
        qWarning().noquote() << QStringLiteral("Helpers::getPrintElement: Print configuration name refused: ") + name;
        return QDomElement();
    }
    bool loaded = false;
    const QDomDocument document = Helpers::loadXMLfromFile(path, loaded);
    // A file that cannot be read or parsed gives the same null element as a refused name.
    // loadSelectPrint then finds no print_mode children and returns an empty list.
    return loaded ? document.documentElement() : QDomElement();
}

} // namespace

// The instruction flag outranks the name: "BASE_PRINT" with the flag set gives BASE_INSTR. The
// table has no BASE_INSTR entry, so that name without the flag falls through to BASE_PRINT, as any
// unknown name does.
int Helpers::StringToPrintMode(QString token, bool isInstruction)
{
    if (isInstruction)
        return BASE_INSTR;
    token = token.toUpper();
    for (const PrintToken &known : containedTokens) {
        if (token == QLatin1String(known.token))
            return known.mode;
    }
    return BASE_PRINT;
}

// Gives exactly one mode for each text, in the same order, so the result can be indexed alongside
// `list`. A text without a known token still takes its place, as BASE_PRINT.
QVector<int> Helpers::StringListToPrintModeVector(const QStringList &list)
{
    QVector<int> modes;
    modes.reserve(list.size());
    for (const QString &text : list) {
        int mode = BASE_PRINT;
        // The first hit in table order wins, not the first in the text: "FACTORY_CERT_PRINT,
        // BASE_PRINT" gives BASE_PRINT, because that token stands earlier in the table.
        for (const PrintToken &known : containedTokens) {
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
    // The split comes before the brackets are read, so a key must not contain a comma: "A[1,2]"
    // falls apart into "A[1" and "2]", neither of which holds a complete group.
    const QStringList entries = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        tests.append(splitTestEntry(entry));
    return tests;
}

QDomElement Helpers::getPrintElement(const QDomElement &root)
{
    // The three sources are tried in a fixed order: select_print, then print_file, then the old
    // print_mode list. The first one present decides, and the later ones are not looked at.
    const QDomElement selectPrint = getXmlElement(nullptr, root, QStringLiteral("main/select_print"));
    if (!selectPrint.isNull())
        return selectPrint;
    const QDomElement printFile = getXmlElement(nullptr, root, QStringLiteral("main/print_file"));
    // The result is final even when it is null: a report whose print_file cannot be loaded does
    // not fall back to print_mode.
    if (!printFile.isNull())
        return loadPrintConfigFile(printFile.text());
    if (!getXmlElement(nullptr, root, QStringLiteral("main/print_mode")).isNull())
        return adapterForOldPrintVersion(root);
    return QDomElement();
}

// Translates the old token list into the select_print form, so that loadSelectPrint needs to know
// only one format. The new element is created by the report's document but never inserted, so the
// report itself is unchanged.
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
        // Builds the notation that splitTestEntry takes apart again: idd "S11" with key "A"
        // becomes "S11[A]", and without a key it stays "S11".
        QString entry = item.attribute(QStringLiteral("idd"));
        if (!key.isEmpty())
            entry += QLatin1Char('[') + key + QLatin1Char(']');
        items.append({item.attribute(QStringLiteral("name_template")), entry});
    }

    QStringList tokens = getXmlElement(nullptr, root, QStringLiteral("main/print_mode"))
                             .text()
                             .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Trims in place; the returned copy is not needed. Without it, the second token of
    // "BASE_PRINT, HALVERN_CERT_PRINT" would keep its leading blank and match no layout.
    trimmedList(tokens);
    // Added whatever the list says, so an old report gets an instruction configuration even when
    // its print_mode is empty.
    tokens.append(QStringLiteral("BASE_INSTR"));

    QDomDocument document = root.ownerDocument();
    QDomElement selectPrint = document.createElement(QStringLiteral("select_print"));
    for (const QString &token : qAsConst(tokens)) {
        const OldPrintLayout *layout = findOldPrintLayout(token);
        // A token without a layout is dropped and leaves no print_mode element behind.
        if (!layout)
            continue;
        QStringList tests;
        for (const Item &item : qAsConst(items)) {
            if (layout->exclude.contains(item.nameTemplate))
                continue;
            if (!layout->includeOnly.isEmpty() && !layout->includeOnly.contains(item.nameTemplate))
                continue;
            tests.append(item.entry);
        }
        // removeOne reports whether the entry was there, so the prepend moves it and never adds
        // one. The whole entry is compared: one with a key, such as "MainTable[A]", keeps its
        // place.
        if (layout->token == QLatin1String("BASE_INSTR") && tests.removeOne(QStringLiteral("MainTable")))
            tests.prepend(QStringLiteral("MainTable"));

        // The four child names must stay the same as those loadSelectPrint reads.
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
    // A null configuration has no children, so a report without print settings gives an empty
    // vector and not an error.
    const QDomElement configuration = getPrintElement(root);
    for (const QDomElement &element : firstLevelElements(configuration, QStringLiteral("print_mode"))) {
        VNAPrintMode mode;
        mode.name = element.firstChildElement(QStringLiteral("name")).text();
        mode.isInstruction = isUpperTrue(element, QStringLiteral("is_instruction"));
        mode.endOfDocumentEnabled = isUpperTrue(element, QStringLiteral("end_of_document_enabled"));
        mode.tests = getTestsFromString(element.firstChildElement(QStringLiteral("tests")).text());
        // Derived from the name and the instruction flag, so both have to be read before this.
        mode.mode = StringToPrintMode(mode.name, mode.isInstruction);
        modes.append(mode);
    }
    return modes;
}

bool Helpers::loadExcelMode(const QDomElement &root)
{
    // Only lower-case "true" counts here, with blanks around it allowed; "TRUE" gives false,
    // unlike the flags read through isUpperTrue. A missing element has empty text and gives false.
    return getXmlElement(nullptr, root, QStringLiteral("main/excel_mode")).text().trimmed() == QLatin1String("true");
}

bool Helpers::getSelectMethodsInfo(QDomElement &root, QStringList &names, QStringList &hints,
                                   QVector<QStringList> &titles, QVector<QVector<QStringList>> &idds,
                                   QVector<QVector<QStringList>> &keys)
{
    // The five outputs run in parallel: titles[m][g] belongs to idds[m][g][e] and keys[m][g][e].
    // They are appended to and not cleared, so the caller passes empty lists. On false they are
    // untouched.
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
                // An empty key is stored as well, which keeps the two lists in step: "S11[A],S21"
                // gives the idds S11 and S21 with the keys "A" and "".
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

bool Helpers::filterAndSortTemplatesInFile(QDomElement &root, const QStringList &titles,
                                           const QVector<QStringList> &idds, const QVector<QStringList> &keys)
{
    // Tested before anything is changed, so a false result leaves the tree as it was.
    if (titles.size() != idds.size() || idds.size() != keys.size())
        return false;

    // Both attributes have to match exactly. The hasAttribute test stops an empty entry from
    // matching an item without an idd. value() gives an empty key where the key list is shorter,
    // and that matches an item without a key.
    const auto named = [&](const QDomElement &item, int group, int entry) {
        return item.hasAttribute(QStringLiteral("idd")) && item.attribute(QStringLiteral("idd")) == idds[group][entry]
            && item.attribute(QStringLiteral("key")) == keys[group].value(entry);
    };

    // The handles are collected before the tree is changed, so removing and moving nodes below
    // does not disturb the loops. A handle set to null marks an item that is removed or already
    // placed.
    QList<QDomElement> items = firstLevelElements(root, QStringLiteral("item"));
    for (QDomElement &item : items) {
        bool kept = false;
        for (int group = 0; group < idds.size() && !kept; ++group) {
            for (int entry = 0; entry < idds[group].size() && !kept; ++entry)
                kept = named(item, group, entry);
        }
        if (!kept) {
            root.removeChild(item);
            item = QDomElement();
        }
    }

    // Everything is placed after `main`, or at the front when there is none.
    QDomDocument document = root.ownerDocument();
    QDomNode last = root.firstChildElement(QStringLiteral("main"));
    // `last` is captured by reference and moves on to each inserted node, so the nodes end up in
    // call order. Inserting an item that is already in the tree moves it rather than copying it.
    const auto place = [&](const QDomNode &node) {
        last = last.isNull() ? root.insertBefore(node, root.firstChild()) : root.insertAfter(node, last);
    };
    // With the children main, C, A, B and the groups {A, C} without a title and {B} titled "T",
    // the result is main, A, C, splitter, title "T", B.
    for (int group = 0; group < idds.size(); ++group) {
        // Splitters stand between groups only, so three groups get two. A group gets its splitter
        // and title even when no item matches its entries.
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
        // The entries form the outer loop, so their order decides. Several items with the same idd
        // and key are all placed, in document order.
        for (int entry = 0; entry < idds[group].size(); ++entry) {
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
