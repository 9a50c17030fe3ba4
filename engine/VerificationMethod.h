#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>

namespace Tools {
class Localizator;
}

// The verification methods a report configuration offers (main/select_method) and the
// tests each of them runs.
//
// The element, as read and written:
//   <select_method must_rerun="true">          must_rerun only when set
//     <method>
//       <name>PERIODIC</name>                   the localisation key, written back as is
//       <hint>PERIODIC_HINT</hint>
//       <tests title="TITLE">A, B[S11], D[1,2]</tests>   any number of groups
//       <select_method>...</select_method>      a further choice; then no tests or options
//       <options><options name="k">v</options></options>
//     </method>
//   </select_method>

// One test of a method, matched against a report item's `idd` and `key`.
struct TestEntry
{
    QString name;
    QString key; // empty when the entry names no key
};

// The tests of one group of a method, shown under an optional title.
struct TestGroup
{
    QString title;
    QList<TestEntry> tests;
};

struct VerificationMethod;

// One choice among methods.
struct MethodSelection
{
    QList<VerificationMethod> methods;
    bool mustRerun = false; // offer the choice again at every later start
};

struct VerificationMethod
{
    QString name;
    QString localizedName;
    QString hint;
    QString localizedHint;
    QMap<QString, QString> options;
    QList<TestGroup> groups;
    MethodSelection subMethods; // a further choice; empty when the method offers none
};

// Reads a select_method element; a null element gives an empty selection.
MethodSelection parseSelectMethods(const QDomElement& element);
// Reads one method element.
VerificationMethod parseVerificationMethod(const QDomElement& element);
// The entries of a tests element's text: "A, B[S11], D[1,2]" gives (A, ""), (B, "S11"),
// (D, "1,2"). Commas inside brackets do not split; empty parts are dropped, a part of blanks
// gives an entry with an empty name.
QList<TestEntry> parseTestEntries(const QString& text);
// The elements of a selection and of one method, made in `document` (not inserted).
QDomElement writeSelectMethods(const MethodSelection& selection, QDomDocument document);
QDomElement writeVerificationMethod(const VerificationMethod& method, QDomDocument document);
// Fills localizedName and localizedHint of every method, nested choices included.
void localizeMethods(QList<VerificationMethod>& methods, const Tools::Localizator& localizator);
void localizeMethod(VerificationMethod& method, const Tools::Localizator& localizator);
