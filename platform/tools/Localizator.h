#pragma once

#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

class QByteArray;

namespace Tools {

class LocalizatorData;

// One localisation table: texts by key, in one language.
//
// A copyable value; copies share the table. Keys are looked up by their name alone,
// whatever section of the table file they stand in.
//
// Table files are INI text: "[section]" lines, "key = value" lines, comment lines
// starting with "#" or ";". A value in double quotes may hold commas, "=" and the
// escapes \" \\ \n \t \r. A file that begins with a UTF-8 byte-order mark is read as
// UTF-8, any other file as Windows-1251.
class Localizator
{
public:
    Localizator();
    Localizator(const Localizator& other);
    Localizator& operator=(const Localizator& other);
    ~Localizator();

    // Parses table text. `origin` names the source in warnings (a path).
    static Localizator fromData(const QByteArray& data, const QString& origin);

    // The text of `key`; the key itself (and a warning) when the table lacks it.
    QString localize(const QString& key) const;

    // `text` with every {{Key}} of a key in this table replaced by its text. References to
    // keys the table does not hold stay as they are, so that a second table can fill them.
    // Inserted texts are not scanned again.
    QString localizeText(QString text) const;

    // The table as a script object literal: {"Key": "text", ...} in file order. Safe to put
    // inside a <script> element: "<" and the line separators U+2028/U+2029 are escaped.
    QString toJsonStringFormat() const;

    bool contains(const QString& key) const;
    QStringList keys() const;
    bool isEmpty() const;
    // Where the table came from (a path), empty for an empty table.
    QString origin() const;

private:
    QSharedDataPointer<LocalizatorData> d;
};

// `text` as a double-quoted script string literal (also valid JSON), escaped as
// `Localizator::toJsonStringFormat` does.
QString toScriptStringLiteral(const QString& text);

} // namespace Tools
