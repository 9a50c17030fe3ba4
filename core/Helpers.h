#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomText>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class VNATemplate;

// Shared static utilities of the main library. The class is never instantiated;
// it derives from QObject so that its meta-object can serve translated texts.
//
// The operations are grouped by topic, one section each in this header and in
// Helpers.cpp, in the same order. To add a topic, add a new section at the end
// of both files and keep its file-local helpers in its own section of the source.
class Helpers : public QObject
{
    Q_OBJECT

public:
    // ------------------------------------------------------------------------
    // XML element paths and DOM utilities
    // ------------------------------------------------------------------------

    // Finds the element that `path` names below `start`. The path is split at
    // every "/"; a segment is a tag name, name[n] (the n-th sibling node, of any
    // kind, counted from the first child element called name) or name[text]
    // (the first sibling element from there on whose attribute with "idd" in its
    // name, in any letter case, holds exactly text). `cs` applies to tag names.
    // A miss gives a null element and sets *notFound. Unless `lookupOnly`, a
    // missing plain segment is created with `document` and appended.
    static QDomElement getXmlElement(QDomDocument *document, const QDomNode &start, const QString &path,
                                     Qt::CaseSensitivity cs = Qt::CaseInsensitive,
                                     bool *notFound = nullptr, bool lookupOnly = true);

    // The direct child elements of `node` whose tag is exactly `tag`, in document order.
    static QList<QDomElement> firstLevelElements(const QDomNode &node, const QString &tag);
    // The direct child elements of `node` whose tag is one of `tags`, compared
    // without regard to case, in document order. Comments and text are skipped.
    static QList<QDomElement> firstLevelElements(const QDomNode &node, const QStringList &tags);

    // The first child of `node` that is a text node or a CDATA section; a null text when there is none.
    static QDomText TextInside(const QDomNode &node);
    static bool checkNode(const QDomNode &node);
    // Removes every child node of `node`.
    static void clearNode(QDomNode node);

    // Reads and parses an XML file (namespace processing on). On failure it logs
    // a warning, sets `ok` to false and returns an empty document.
    static QDomDocument loadXMLfromFile(const QString &path, bool &ok);

    // ------------------------------------------------------------------------
    // Text helpers for report and instruction pages
    // ------------------------------------------------------------------------

    // Em dash -> "&mdash;", in `text` itself; returns the changed text.
    static QString ReplaceAsciiWithCode(QString &text);
    // "&mdash;" -> em dash and "&nbsp;" -> blank, in `text` itself; returns the changed text.
    static QString ReplaceCodesWithAscii(QString &text);
    // A style element that makes lists of the class "tess_list_continue" start counting at `number`.
    static QString InsertListStyleWithStartNumber(int number);

    // ------------------------------------------------------------------------
    // Typed configuration values (the array notation is below the class)
    // ------------------------------------------------------------------------

    // The element tree below `node` as script-friendly values: the trimmed text
    // of an element that holds text, else a map by child tag name; children with
    // type="array" become lists, type="text_array" text is read as array notation.
    static QVariant GetNodeStruct(QDomNode node);
    // One variant list per element of the list in `value` (a non-list element gives an empty list).
    static QList<QVariantList> UnwrapVariantMatrix(QVariant value);
    // The parts of `text` between the separators as integers; a part that is not one gives 0.
    static QVector<int> StringToIntVector(const QString &text, const QString &separator);

    // ------------------------------------------------------------------------
    // Configuration check against the template's configuration mask
    // ------------------------------------------------------------------------

    // Checks the `config` block of the index-th `item` of `reportRoot` against the
    // mask of the index-th page and converts every setting to its declared type.
    // Returns {"config": typed values, "errors": every problem in document order},
    // or a null variant when index is out of range. Comments are removed from the
    // block and from the page's mask at the levels it walks.
    static QVariant GetConfig(int index, QDomElement &reportRoot, QList<VNATemplate *> &pages);

private:
    explicit Helpers(QObject *parent = nullptr);
};

// ----------------------------------------------------------------------------
// Array notation of configuration values
//
// Values such as "5", "1, 2", "[1, 2, 3]", "[[1, 2], [3, 4]]" or "[1, 2], [3, 4]".
// Items are separated by ",", rows are bracketed; white space around items is
// ignored. Kept beside Helpers for the configuration check, the instruction
// pages and their tests.
// ----------------------------------------------------------------------------

enum ArrayTextKind {
    NOT_ARRAY = 0,  // a single value or a row without brackets
    ARRAY_1D = 1,   // one bracketed row
    ARRAY_2D = 2,   // bracketed rows inside outer brackets
    ARRAY_ROWS = 3, // bracketed rows without (complete) outer brackets
};

using ValueRow = QVector<QString>;
using ValueMatrix = QVector<ValueRow>;
// Key name -> value. An item equal to a key is read as the key's value.
using ConfigKeyMap = QMap<QString, QString>;

ArrayTextKind classifyArrayText(QString text);
// The items of a row, split at every "," and trimmed (empty items kept).
ValueRow splitValueRow(const QString &text);
ValueMatrix StringToValueMatrix(QString text);

// Typed arrays: a flat list for kinds 0 and 1, one list per row for kinds 2 and 3.
// An item that does not convert becomes 0, 0.0 (or, for booleans, follows the
// boolean rule); when `unconverted` is given, every such non-empty item is
// appended to it.
QVariantList parseIntArrayText(QString text, const ConfigKeyMap &keys, QStringList *unconverted = nullptr);
QVariantList parseFloatArrayText(QString text, const ConfigKeyMap &keys, QStringList *unconverted = nullptr);
QVariantList parseStringArrayText(QString text, const ConfigKeyMap &keys);
QVariantList parseBoolArrayText(QString text, const ConfigKeyMap &keys);

// A flat list of strings for one row, one list per row for more.
QVariantList ValueMatrixToVariantList(const ValueMatrix &matrix);
// Array notation of `matrix` in the form of `kind`; an empty row is written "[ ]".
QString ValueMatrixToString(const ValueMatrix &matrix, ArrayTextKind kind);
// mode 0: items joined by ", "; mode 1: the same in brackets; other modes: "".
QString ValueRowToString(const ValueRow &row, int mode);
