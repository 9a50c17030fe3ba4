#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>

#include <functional>

// One command of a received line, as a handler sees it, and what the handler answers.
class SimCall
{
public:
    QByteArray header;         // as received, without a leading ':'
    QByteArray argument;       // the text after the header, blanks trimmed
    bool isQuery = false;
    QVector<int> suffixes;     // one per numbered node of the pattern ('#'), 1 when omitted

    int suffix(int index = 0) const { return index < suffixes.size() ? suffixes.at(index) : 1; }

    // The comma-separated arguments, blanks trimmed. An empty argument gives an empty list.
    const QList<QByteArray> &arguments() const;

    // Typed access to argument `index`. On failure the call is failed with the matching
    // error and false is returned, so a handler can simply `return` and leave the state alone.
    bool number(int index, double *value);
    bool integer(int index, qint64 min, qint64 max, qint64 *value);
    bool boolean(int index, bool *value);
    // Index into `choices` (mnemonics such as "MLINear") of argument `index`.
    bool choice(int index, const QList<QByteArray> &choices, int *value);
    bool argumentCount(int min, int max);

    // Results. A query that neither replies nor fails still answers an empty line.
    void reply(const QByteArray &text) { replyText = text; hasReply = true; }
    void replyAt(const QByteArray &text, qint64 readyAtMs) { reply(text); replyReadyAtMs = readyAtMs; }
    void fail(int code, const QByteArray &message);
    bool failed() const { return errorCode != 0; }

    QByteArray replyText;
    bool hasReply = false;
    qint64 replyReadyAtMs = 0;     // on the instrument clock; 0 = at once
    int errorCode = 0;
    QByteArray errorMessage;

private:
    // Argument `index`, or null after failing the call with "Missing parameter".
    const QByteArray *present(int index);

    // Split once: a segment table or a term write holds hundreds of thousands of values.
    mutable QList<QByteArray> m_arguments;
    mutable bool m_split = false;
};

// The command table: every SCPI header the simulator understands, matched in one place.
//
// A pattern is written in the usual notation: nodes separated by ':', the short form in
// upper case and the rest of the long form in lower case, '#' after a node that takes an
// optional numeric suffix (1 when omitted), optional nodes in brackets and a final '?' for
// a query, e.g. "SENSe#:CORRection:COEFficient[:DATA]?". A received node matches when it
// equals the short or the long form, ignoring case.
//
// To add a command: call add() with its pattern and a handler (the instrument registers its
// set in SimInstrument::registerCommands). Set and query forms are separate entries.
class SimCommandTable
{
public:
    enum Flag {
        NoFlags = 0,
        TakesArgument = 1,  // without it, an argument is refused with "Parameter not allowed"
        RestOfLine = 2,     // the rest of the line is one argument (file paths: blanks and ';' kept)
        Control = 4,        // a test control command, never sent by the system
    };
    using Handler = std::function<void(SimCall &)>;

    struct Entry {
        QByteArray pattern;
        Handler handler;
        int flags = NoFlags;
        struct Node {
            QByteArray shortForm;  // upper case
            QByteArray longForm;   // upper case
            bool numbered = false;
            bool optional = false;
        };
        QVector<Node> nodes;
        bool query = false;
    };

    void add(const char *pattern, Handler handler, int flags = NoFlags);

    // The entry matching `header` (query mark included), or null. Fills the numeric suffixes.
    const Entry *find(const QByteArray &header, QVector<int> *suffixes) const;

    // Splits `line` into its commands (';' between them), runs the handler of each and hands
    // every call to `done` in order, with the entry (null for an unknown header). `done` runs
    // before the next command of the line, so a later query sees what an earlier one did.
    using Done = std::function<void(SimCall &, const Entry *)>;
    void execute(const QByteArray &line, const Done &done) const;

    // True when `text` is the short or the long form of `mnemonic` ("PHASe" matches "phas",
    // "PHase" and "PHASE"), ignoring case. Also used for enumerated arguments.
    static bool matchesMnemonic(const QByteArray &mnemonic, const QByteArray &text);

private:
    QVector<Entry> m_entries;
};
