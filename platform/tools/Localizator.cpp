/*
 * Parses table text into an ordered list of key and text pairs plus a hash that finds a key's
 * place in the list, then answers lookups, fills {{Key}} references and writes the table as a
 * script object. Only fromData() fills a table; the other members read it, so copies can share one
 * data block. Faulty lines are logged and do not stop the parse.
 */
#include "Localizator.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QSharedData>
#include <QTextCodec>
#include <QVector>
#include <QtDebug>

namespace Tools {

// The two containers belong together: each hash value is a valid position in the list, so lookups
// use entries.at() without a range check. A new entry must go into both.
class LocalizatorData : public QSharedData
{
public:
    QString origin;
    QVector<QPair<QString, QString>> entries; // in file order
    QHash<QString, int> index;                // key -> position in entries
};

namespace {

QString decodeTable(const QByteArray& data)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (data.startsWith(utf8Bom))
        return QString::fromUtf8(data.constData() + utf8Bom.size(), data.size() - utf8Bom.size());
    // Without the mark the bytes are taken as Windows-1251; if Qt lacks that codec, Latin-1 still
    // keeps ASCII keys readable.
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->toUnicode(data) : QString::fromLatin1(data);
}

// The value part of a "key = value" line, quotes and escapes resolved.
QString parseValue(const QString& raw, bool* closed)
{
    *closed = true;
    // Text without an opening quote is returned trimmed, with its backslashes left alone: a\n
    // stays three characters.
    const QString value = raw.trimmed();
    if (!value.startsWith(QLatin1Char('"')))
        return value;

    QString out;
    out.reserve(value.size());
    for (int i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('"'))
            return out; // anything after the closing quote is ignored
        // A backslash takes the next character with it, so an escaped quote does not end the
        // value: "a\"b" gives a"b. A backslash at the very end has no partner; it is kept as a
        // character and the value counts as unclosed.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar e = value.at(++i);
            switch (e.unicode()) {
            case 'n': out += QLatin1Char('\n'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'r': out += QLatin1Char('\r'); break;
            default: out += e; break; // \" \\ and anything else stand for themselves
            }
            continue;
        }
        out += c;
    }
    *closed = false;
    return out;
}

} // namespace

// Even an empty table owns a data block, so the members use d without a null check.
Localizator::Localizator()
    : d(new LocalizatorData)
{
}

Localizator::Localizator(const Localizator& other) = default;
Localizator& Localizator::operator=(const Localizator& other) = default;
Localizator::~Localizator() = default;

Localizator Localizator::fromData(const QByteArray& data, const QString& origin)
{
    Localizator table;
    LocalizatorData* t = table.d.data();
    t->origin = origin;

    const QString text = decodeTable(data);
    // \r\n stands first so that a Windows line end counts as one break and the line numbers in the
    // warnings stay right. The pieces refer into text, which must outlive them.
    const QVector<QStringRef> lines = text.splitRef(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int n = 0; n < lines.size(); ++n) {
        const QStringRef line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                qWarning().noquote() << QStringLiteral("Tools::Localizator: %1, line %2: unterminated section name")
                                            .arg(origin).arg(n + 1);
            continue; // sections only group keys; keys are looked up by name alone
        }
        // The first "=" splits the line, so a=b=c gives key a and value b=c; a line that starts
        // with "=" has no key.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq > 0 ? line.left(eq).trimmed().toString() : QString();
        if (key.isEmpty()) {
            qWarning().noquote() << QStringLiteral("Tools::Localizator: %1, line %2: not a \"key = value\" line")
                                        .arg(origin).arg(n + 1);
            continue;
        }
        bool closed = true;
        const QString value = parseValue(line.mid(eq + 1).toString(), &closed);
        if (!closed)
            qWarning().noquote() << QStringLiteral("Tools::Localizator: %1, line %2: missing closing quote")
                                        .arg(origin).arg(n + 1);
        if (t->index.contains(key)) {
            qWarning().noquote() << QStringLiteral("Tools::Localizator: %1, line %2: key \"%3\" repeated; the first text is kept")
                                        .arg(origin).arg(n + 1).arg(key);
            continue;
        }
        // The size before the append is the new entry's position: the third entry gets 2. Swapping
        // the two lines would put every position one too high.
        t->index.insert(key, t->entries.size());
        t->entries.append(qMakePair(key, value));
    }
    return table;
}

QString Localizator::localize(const QString& key) const
{
    const auto it = d->index.constFind(key);
    if (it != d->index.constEnd())
        return d->entries.at(*it).second;
    // A table that was never read was reported where it was looked for: every key it lacks is
    // only the consequence.
    if (d->origin.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Tools::Localizator::localize: no text for \"%1\" in an empty table").arg(key);
        return key;
    }
    qWarning().noquote() << QStringLiteral("Tools::Localizator::localize: no text for \"%1\" in %2").arg(key, d->origin);
    return key;
}

QString Localizator::localizeText(QString text) const
{
    if (d->entries.isEmpty() || !text.contains(QLatin1String("{{")))
        return text;

    QString out;
    out.reserve(text.size());
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1String("{{"), pos);
        if (open < 0)
            break;
        const int close = text.indexOf(QLatin1String("}}"), open + 2);
        if (close < 0)
            break;
        // The key is taken as it stands, spaces included, so "{{ Key }}" does not match Key.
        const QString key = text.mid(open + 2, close - open - 2);
        const auto it = d->index.constFind(key);
        if (it == d->index.constEnd()) {
            // Not ours: keep the first brace and look again from the next one, so that
            // "{{{Key}}}" still finds "{{Key}}".
            out += text.midRef(pos, open + 1 - pos);
            // For "{{{Key}}}" the first try looks up "{Key" and fails; one brace is copied and pos
            // becomes 1. The second try finds Key, and pos 8 leaves the last brace for the tail.
            pos = open + 1;
            continue;
        }
        out += text.midRef(pos, open - pos);
        out += d->entries.at(*it).second;
        pos = close + 2;
    }
    out += text.midRef(pos);
    return out;
}

QString Localizator::toJsonStringFormat() const
{
    QString out = QStringLiteral("{");
    for (int i = 0; i < d->entries.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        // Keys are quoted and escaped like texts, so a key with spaces or quotes still gives a
        // valid object; an empty table gives {}.
        out += toScriptStringLiteral(d->entries.at(i).first);
        out += QLatin1Char(':');
        out += toScriptStringLiteral(d->entries.at(i).second);
    }
    out += QLatin1Char('}');
    return out;
}

bool Localizator::contains(const QString& key) const
{
    return d->index.contains(key);
}

QStringList Localizator::keys() const
{
    QStringList list;
    list.reserve(d->entries.size());
    for (const auto& entry : d->entries)
        list << entry.first;
    return list;
}

bool Localizator::isEmpty() const
{
    return d->entries.isEmpty();
}

QString Localizator::origin() const
{
    return d->origin;
}

QString toScriptStringLiteral(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            // Control characters are not allowed in a string literal; "<" would let
            // "</script>" or "<!--" end or bend the script element that holds the literal;
            // U+2028 and U+2029 end a line in script.
            if (u < 0x20 || u == '<' || u == '>' || u == 0x2028 || u == 0x2029) {
                out += QLatin1String("\\u");
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += QLatin1Char(hex[(u >> shift) & 0xF]);
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace Tools
