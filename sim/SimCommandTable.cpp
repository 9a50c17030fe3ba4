/*
 * Turns a received line into commands and runs the handler each header maps to. add() compiles a
 * pattern into nodes once; execute() cuts the line, lets find() match the header against those
 * nodes, and passes the handler a fresh SimCall from which it reads typed arguments and into which
 * it writes its reply or error. Entries are tried in the order they were added, so the first match
 * wins when two patterns accept the same header. The argument readers share one lazily split list
 * and report failures through fail(), which keeps the first error.
 */
#include "SimCommandTable.h"

#include "SimFormat.h"

#include <cmath>

namespace {

// SCPI mnemonics are at most 12 characters; a suffix adds a few digits. Anything longer is
// not a header we know, and refusing it early keeps garbage input cheap.
constexpr int MaxNodeLength = 24;

// Cuts trailing digits off a node: "SENS2" gives "SENS" and 2, while "SENS" gives suffix 1.
// Leading zeros vanish, so "SENS02" is also 2.
bool splitSuffix(const QByteArray &node, QByteArray *name, int *suffix)
{
    int end = node.size();
    while (end > 0 && node.at(end - 1) >= '0' && node.at(end - 1) <= '9')
        --end;
    *name = node.left(end);
    if (end == node.size()) {
        *suffix = 1;
        return true;
    }
    const QByteArray digits = node.mid(end);
    // Six digits always fit an int, so toInt() cannot overflow here; a longer suffix makes the
    // node fail to match.
    if (digits.size() > 6)
        return false;
    *suffix = digits.toInt();
    return true;
}

// Matches pattern nodes from `ni` against received parts from `pi` by recursion with backtracking.
// Both lists must be used up together, so surplus parts or missing mandatory nodes fail. An
// optional node is first tried as present and then as omitted.
bool matchNodes(const QVector<SimCommandTable::Entry::Node> &nodes, int ni,
                const QList<QByteArray> &parts, int pi, QVector<int> *suffixes)
{
    if (ni == nodes.size())
        return pi == parts.size();
    const auto &node = nodes.at(ni);
    if (pi < parts.size()) {
        const QByteArray part = parts.at(pi).toUpper();
        QByteArray name = part;
        int suffix = 1;
        bool ok = true;
        if (node.numbered)
            ok = splitSuffix(part, &name, &suffix);
        if (ok && (name == node.shortForm || name == node.longForm)) {
            const int mark = suffixes->size();
            if (node.numbered)
                suffixes->append(suffix);
            if (matchNodes(nodes, ni + 1, parts, pi + 1, suffixes))
                return true;
            // Drops the suffixes recorded on the failed branch, which would otherwise shift the
            // positions of those the next branch records.
            suffixes->resize(mark);
        }
    }
    if (node.optional) {
        const int mark = suffixes->size();
        // An omitted numbered node still records 1, so a handler finds each later suffix at the
        // same index whether or not this node was sent.
        if (node.numbered)
            suffixes->append(1);
        if (matchNodes(nodes, ni + 1, parts, pi, suffixes))
            return true;
        suffixes->resize(mark);
    }
    return false;
}

} // namespace

// Splits at every comma, including one inside quotes. Empty items are kept: "1,,2" gives three
// arguments, the middle one empty.
const QList<QByteArray> &SimCall::arguments() const
{
    if (!m_split) {
        m_split = true;
        if (!argument.isEmpty()) {
            for (const QByteArray &item : argument.split(','))
                m_arguments.append(item.trimmed());
        }
    }
    return m_arguments;
}

void SimCall::fail(int code, const QByteArray &message)
{
    if (errorCode != 0)
        return; // the first error of a command is the one reported
    errorCode = code;
    errorMessage = message;
}

// Counts empty items too, so "1," has two arguments; whether an item holds text is checked by
// present() when it is read.
bool SimCall::argumentCount(int min, int max)
{
    const int count = arguments().size();
    if (count < min) {
        fail(-109, "Missing parameter");
        return false;
    }
    if (count > max) {
        fail(-108, "Parameter not allowed");
        return false;
    }
    return true;
}

// The pointer leads into this call's own argument list and must not outlive the call.
const QByteArray *SimCall::present(int index)
{
    const QList<QByteArray> &args = arguments();
    if (index >= args.size() || args.at(index).isEmpty()) {
        fail(-109, "Missing parameter");
        return nullptr;
    }
    return &args.at(index);
}

bool SimCall::number(int index, double *value)
{
    const QByteArray *text = present(index);
    if (!text)
        return false;
    if (!SimFormat::parseNumber(*text, value)) {
        fail(-104, "Data type error");
        return false;
    }
    return true;
}

bool SimCall::integer(int index, qint64 min, qint64 max, qint64 *value)
{
    double v = 0;
    if (!number(index, &v))
        return false;
    // NaN differs from its own floor and is refused here; infinity equals its floor and is caught
    // by the range check below.
    if (v != std::floor(v)) {
        fail(-104, "Data type error");
        return false;
    }
    // The range has to be checked before the cast, because converting a double that qint64 cannot
    // hold is undefined.
    if (v < double(min) || v > double(max)) {
        fail(-222, "Data out of range");
        return false;
    }
    *value = qint64(v);
    return true;
}

bool SimCall::boolean(int index, bool *value)
{
    const QByteArray *argument = present(index);
    if (!argument)
        return false;
    const QByteArray text = argument->toUpper();
    if (text == "1" || text == "ON") {
        *value = true;
        return true;
    }
    if (text == "0" || text == "OFF") {
        *value = false;
        return true;
    }
    fail(-104, "Data type error");
    return false;
}

// The result is the position in `choices`, and callers cast it straight to an enum, so the list
// order is part of the contract.
bool SimCall::choice(int index, const QList<QByteArray> &choices, int *value)
{
    const QByteArray *text = present(index);
    if (!text)
        return false;
    for (int i = 0; i < choices.size(); ++i) {
        if (SimCommandTable::matchesMnemonic(choices.at(i), *text)) {
            *value = i;
            return true;
        }
    }
    fail(-224, "Illegal parameter value");
    return false;
}

void SimCommandTable::add(const char *pattern, Handler handler, int flags)
{
    Entry entry;
    entry.pattern = pattern;
    entry.handler = std::move(handler);
    entry.flags = flags;

    QByteArray text = entry.pattern;
    if (text.endsWith('?')) {
        entry.query = true;
        text.chop(1);
    }
    // "[:DATA]" marks an optional node; split on ':' outside and inside the brackets alike.
    bool inOptional = false;
    QByteArray current;
    // Closes the node collected so far. Empty text is skipped, so the ':' right after '[' or at
    // the start of a pattern creates no node.
    auto flush = [&]() {
        if (current.isEmpty())
            return;
        Entry::Node node;
        node.optional = inOptional;
        // The '#' has to go before the forms are built, or it would become part of both names and
        // no received node would match.
        if (current.endsWith('#')) {
            node.numbered = true;
            current.chop(1);
        }
        for (char c : current) {
            // Only lower-case letters are dropped, so digits and signs such as '*' stay in the
            // short form.
            if (!(c >= 'a' && c <= 'z'))
                node.shortForm.append(c);
        }
        node.longForm = current.toUpper();
        entry.nodes.append(node);
        current.clear();
    };
    for (char c : text) {
        if (c == '[') {
            flush();
            inOptional = true;
        } else if (c == ']') {
            // flush() reads inOptional, so the node must be closed before the flag is cleared.
            flush();
            inOptional = false;
        } else if (c == ':') {
            flush();
        } else {
            current.append(c);
        }
    }
    flush();
    m_entries.append(entry);
}

// The result points into m_entries and holds only until the next add(). On failure `suffixes` may
// keep its old content if the header is malformed, but is emptied if no entry matches.
const SimCommandTable::Entry *SimCommandTable::find(const QByteArray &header, QVector<int> *suffixes) const
{
    QByteArray text = header;
    const bool query = text.endsWith('?');
    if (query)
        text.chop(1);
    if (text.startsWith(':'))
        text.remove(0, 1);
    if (text.isEmpty())
        return nullptr;
    const QList<QByteArray> parts = text.split(':');
    for (const QByteArray &part : parts) {
        if (part.isEmpty() || part.size() > MaxNodeLength)
            return nullptr;
    }
    for (const Entry &entry : m_entries) {
        if (entry.query != query)
            continue;
        suffixes->clear();
        if (matchNodes(entry.nodes, 0, parts, 0, suffixes))
            return &entry;
    }
    suffixes->clear();
    return nullptr;
}

void SimCommandTable::execute(const QByteArray &line, const Done &done) const
{
    const int size = line.size();
    int pos = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (pos < size) {
        while (pos < size && (isBlank(line.at(pos)) || line.at(pos) == ';'))
            ++pos;
        if (pos >= size)
            break;
        int end = pos;
        while (end < size && !isBlank(line.at(end)) && line.at(end) != ';')
            ++end;
        SimCall call;
        call.header = line.mid(pos, end - pos);
        if (call.header.startsWith(':'))
            call.header.remove(0, 1);
        call.isQuery = call.header.endsWith('?');
        const Entry *entry = find(call.header, &call.suffixes);

        // The argument runs to the next ';' outside quotes, or to the end of the line.
        int next = end;
        // An unknown header takes the quote-aware branch, so the commands after it on the line
        // still run.
        if (entry && (entry->flags & RestOfLine)) {
            next = size;
        } else {
            bool quoted = false;
            // A ';' inside quotes belongs to the argument; an unclosed quote takes in the rest of
            // the line.
            while (next < size && (quoted || line.at(next) != ';')) {
                if (line.at(next) == '"')
                    quoted = !quoted;
                ++next;
            }
        }
        call.argument = line.mid(end, next - end).trimmed();
        pos = next;

        // In the two error cases the handler is skipped, yet `done` still gets the failed call.
        if (!entry) {
            call.fail(-113, "Undefined header");
        } else if (!call.argument.isEmpty() && !(entry->flags & (TakesArgument | RestOfLine))) {
            call.fail(-108, "Parameter not allowed");
        } else {
            entry->handler(call);
        }
        done(call, entry);
    }
}

bool SimCommandTable::matchesMnemonic(const QByteArray &mnemonic, const QByteArray &text)
{
    QByteArray shortForm;
    for (char c : mnemonic) {
        if (!(c >= 'a' && c <= 'z'))
            shortForm.append(c);
    }
    const QByteArray upper = text.toUpper();
    return upper == shortForm || upper == mnemonic.toUpper();
}
