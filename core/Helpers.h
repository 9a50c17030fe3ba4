#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomText>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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

private:
    explicit Helpers(QObject *parent = nullptr);
};
