#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <QStringList>

// Element paths: "/"-separated steps from an element down to one of its descendants, as
// reports, configurations and page scripts write them. A step is
//   name         a child element called name;
//   name[n]      n one or more decimal digits: a child chosen by position;
//   name[text]   any other text: a child chosen by its identifier attribute ("idd").
// The bracket part must close the step. An empty step, a step without a name and a
// position that does not fit an int name no element.
//
// The grammar is one; its callers differ in how a step picks its child and in what a
// creating walk may add. A Dialect spells that out; the document helpers and the tools
// library use reportDialect(), page scripts pageDialect().
namespace ElementPath {

struct Dialect
{
    // Where the text of name[text] starts when the step holds several "[": after the
    // first one (the text then runs to the closing "]") or after the last one.
    enum class SelectionBracket { First, Last };
    // What name[n] counts: the sibling nodes of every kind (comments and text too) from
    // the first child called name on, the node reached having to be called name; or the
    // children called name only.
    enum class Position { SiblingNodes, SameTagElements };
    // What name[text] looks for. AnyIddAttribute: from the first child called name on,
    // the first sibling element with an attribute whose name contains "idd" (in any
    // letter case) holding exactly text; it has to be called name. IddExactThenContained:
    // among the children called name, the first whose "idd" equals text without regard to
    // case, else the first whose "idd" contains it; an empty text takes the first child
    // called name.
    enum class Selection { AnyIddAttribute, IddExactThenContained };
    // What a creating walk appends for a missing step: a plain name only, or every form
    // (a position appends elements until it exists, a selection one element with idd=text).
    enum class Create { PlainSteps, EveryStep };

    SelectionBracket selectionBracket;
    Position position;
    Selection selection;
    Create create;
    Qt::CaseSensitivity tagCase;
};

// The dialect of report and configuration paths in the document helpers and the tools library.
Dialect reportDialect(Qt::CaseSensitivity tagCase);
// The dialect of the paths page scripts give: tags compared exactly.
Dialect pageDialect();

struct Step
{
    enum Form { Plain, Position, Selection, Invalid };
    Form form = Invalid;
    QString name;
    int position = -1;
    QString text; // of a selection
};

Step parseStep(const QString& step, const Dialect& dialect);

struct Result
{
    QDomElement element; // null when the path names no element
    int stepsTaken = 0;  // steps walked before a miss; all of them when found
};

// Walks `steps` below `start`. A lookup never changes the document. With `create`, a
// missing step is appended as the dialect allows, made by `document` (by the start's own
// document when null); nothing at all is appended unless the whole path can be completed.
Result walk(const QDomNode& start, const QStringList& steps, const Dialect& dialect, bool create = false,
            QDomDocument* document = nullptr);

// walk() of the path split at every "/", empty steps kept.
Result walk(const QDomNode& start, const QString& path, const Dialect& dialect, bool create = false,
            QDomDocument* document = nullptr);

} // namespace ElementPath
