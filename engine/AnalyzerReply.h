#pragma once

#include <QCoreApplication>
#include <QString>

class SocketController;

// What the system accepts of an analyzer's answers, checked as they arrive and before
// anything of them is kept: a query's answer on the analyzer link, and number lists
// ("1.5E+06,2,-3e-2,...").
class AnalyzerReply
{
    Q_DECLARE_TR_FUNCTIONS(AnalyzerReply)

public:
    enum class Outcome {
        Read,       // the answer came whole (and, for a number list, is one)
        Unreadable, // an answer came that cannot be used, or too many queries wait; `problem` says why
        LinkFailed, // no answer in time, the link dropped or could not be brought back in step
        Cancelled,  // the wait was reset (the operator cancelled)
        NotSent     // no connection
    };
    struct Answer {
        Outcome outcome = Outcome::NotSent;
        QString text;    // the answer, white space removed at both ends; empty unless Read
        QString problem; // for Unreadable: a translated phrase
    };

    // Asks `query` on `link` (msec: the answer's time-out, 0 for the link's own).
    static Answer query(SocketController& link, const QString& query, int msec);
    // The same, for an answer that must be a list of `count` numbers.
    static Answer queryNumbers(SocketController& link, const QString& query, int count, int msec);
    // The same, for an answer that must be a switch state: "1" or "0" ("ON" and "OFF" are
    // given as "1" and "0").
    static Answer queryFlag(SocketController& link, const QString& query, int msec);
    // The same, for an answer that must be a line of text: not empty, printable.
    static Answer queryText(SocketController& link, const QString& query, int msec);

    // The largest sweep an analyzer makes, and the longest list it can answer: a complex
    // value (re, im) per point.
    static constexpr int MaxSweepPoints = 100001;
    static constexpr int MaxListNumbers = 2 * MaxSweepPoints;
    // A number with its comma takes at most this many characters ("-1.234567890123456E+000,"
    // is 24); the cap on a list's text is this much per number of the longest list.
    static constexpr int MaxCharactersPerNumber = 40;
    static constexpr int MaxListCharacters = MaxListNumbers * MaxCharactersPerNumber;

    // The smallest magnitude that SCPI uses as a code (+-9.9E37 infinities, 9.91E37
    // not-a-number) rather than a value.
    static constexpr double ScpiInfinity = 9.9e37;

    // Why `text` is not a list of exactly `count` comma-separated finite numbers (no SCPI
    // infinity or not-a-number code), as a
    // translated phrase; empty when it is. An empty answer is no list.
    static QString numberListProblem(const QString& text, int count);

    // Why `text` is no switch state, or no line of text, as a translated phrase; empty when it is.
    static QString flagProblem(const QString& text);
    static QString textProblem(const QString& text);

    // The operator's message for an answer to `query` that could not be read for `reason`.
    static QString unreadableText(const QString& query, const QString& reason);
};
