/*
 * Asks the analyzer a question over the socket link and returns either usable text or the reason
 * there is none. query translates the link's reply status into an Outcome; the number, flag and
 * text variants call it and then check the content of an answer that arrived whole. A check
 * returns a problem phrase, empty for good input, and a non-empty phrase turns Read into
 * Unreadable and clears the text.
 */
#include "AnalyzerReply.h"

#include "SocketController.h"

#include <QLocale>
#include <QStringList>
#include <QVector>

#include <cmath>

QString AnalyzerReply::numberListProblem(const QString& text, int count)
{
    if (count < 1 || count > MaxListNumbers)
        return tr("no list of %1 numbers can be asked for").arg(count);
    // Measured before trimming, so surrounding white space counts too. The limit is 200002 * 40 =
    // 8000080 characters.
    if (text.size() > MaxListCharacters)
        return tr("longer than %1 characters").arg(MaxListCharacters);
    // A view into `text`, not a copy, so a long list is split without allocating a string per
    // item.
    const QStringRef trimmed = QStringRef(&text).trimmed();
    if (trimmed.isEmpty())
        return tr("the answer is empty");

    // The C locale reads a point as the decimal sign whatever the user's settings are.
    const QLocale c = QLocale::c();
    int items = 0;
    int start = 0;
    // With count 3, "1, 2,3" passes, while "1,2," fails at item 3, which is empty.
    for (;;) {
        const int comma = trimmed.indexOf(QLatin1Char(','), start);
        const QStringRef item = trimmed.mid(start, comma < 0 ? -1 : comma - start).trimmed();
        ++items;
        // Stops at the first surplus item, so the rest of an overlong list is not parsed.
        if (items > count)
            return tr("more than %1 numbers").arg(count);
        bool ok = false;
        // An empty item leaves `ok` false and is rejected below.
        const double value = item.isEmpty() ? 0.0 : c.toDouble(item, &ok);
        if (!ok || !std::isfinite(value))
            return tr("item %1 (\"%2\") is not a finite number").arg(items).arg(item.left(20).toString());
        // SCPI writes "not a number" as 9.91E+37 and the infinities as +-9.9E+37; no
        // measured quantity comes near.
        if (std::abs(value) >= ScpiInfinity)
            return tr("item %1 (\"%2\") is not a number").arg(items).arg(item.left(20).toString());
        if (comma < 0)
            break;
        start = comma + 1;
    }
    // Only a short list can differ here, as a surplus has already returned: "1,2" with count 3
    // gives "2 numbers instead of 3".
    if (items != count)
        return tr("%1 numbers instead of %2").arg(items).arg(count);
    return QString();
}

QString AnalyzerReply::unreadableText(const QString& query, const QString& reason)
{
    // Message windows show rich text: the analyzer's bytes are shown as they are.
    return tr("The analyzer's answer to %1 could not be read: %2.")
        .arg(query.trimmed().toHtmlEscaped(), reason.toHtmlEscaped());
}

AnalyzerReply::Answer AnalyzerReply::query(SocketController& link, const QString& query, int msec)
{
    Answer answer;
    const QString text = link.sendAndRead(query, msec);
    // The status belongs to the link's last exchange, so it must be read before anything else is
    // sent on the link.
    switch (link.getLastReplyStatus()) {
    case SocketController::ReplyStatus::Answered:
        answer.outcome = Outcome::Read;
        answer.text = text.trimmed();
        break;
    case SocketController::ReplyStatus::TooLong:
        answer.outcome = Outcome::Unreadable;
        answer.problem = tr("longer than %1 bytes").arg(link.getMaxReplyBytes());
        break;
    case SocketController::ReplyStatus::TimedOut:
    case SocketController::ReplyStatus::Disconnected:
    case SocketController::ReplyStatus::OutOfStep:
        // The three causes share one outcome and leave `problem` empty, so a caller cannot tell
        // them apart.
        answer.outcome = Outcome::LinkFailed;
        break;
    case SocketController::ReplyStatus::Reset:
        answer.outcome = Outcome::Cancelled;
        break;
    case SocketController::ReplyStatus::QueueFull:
        // Never asked: the page learns it, as it learns of an answer it cannot use.
        answer.outcome = Outcome::Unreadable;
        answer.problem = tr("it was not asked, %1 queries already wait for the analyzer")
                             .arg(SocketController::MaxQueuedQueries);
        break;
    case SocketController::ReplyStatus::NotSent:
        answer.outcome = Outcome::NotSent;
        break;
    }
    return answer;
}

AnalyzerReply::Answer AnalyzerReply::queryNumbers(SocketController& link, const QString& query, int count, int msec)
{
    Answer answer;
    if (count < 1 || count > MaxListNumbers) {
        // Nothing is asked: no answer could be taken.
        answer.outcome = Outcome::Unreadable;
        // The count is tested before the text, so the empty string passed here yields the phrase
        // about the count.
        answer.problem = numberListProblem(QString(), count);
        return answer;
    }
    // Qualified because the parameter `query` hides the method of the same name.
    answer = AnalyzerReply::query(link, query, msec);
    if (answer.outcome != Outcome::Read)
        return answer;
    answer.problem = numberListProblem(answer.text, count);
    if (!answer.problem.isEmpty()) {
        answer.outcome = Outcome::Unreadable;
        answer.text.clear();
    }
    return answer;
}

QString AnalyzerReply::textProblem(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return tr("the answer is empty");
    for (const QChar c : trimmed) {
        // Trimming leaves inner control characters, so a line break or tab in the middle is
        // refused. The replacement character, which Qt's decoders put in place of invalid bytes,
        // counts as printable and needs its own test.
        if (!c.isPrint() || c == QChar::ReplacementCharacter)
            return tr("it holds bytes that are no text");
    }
    return QString();
}

QString AnalyzerReply::flagProblem(const QString& text)
{
    // Runs first so that unprintable bytes are not quoted in the message below.
    const QString problem = textProblem(text);
    if (!problem.isEmpty())
        return problem;
    const QString trimmed = text.trimmed();
    static const QStringList states{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("ON"),
                                    QStringLiteral("OFF")};
    // "on" and "Off" pass, but "+1" and "1.0" do not: the words are compared, not their numeric
    // values.
    if (!states.contains(trimmed, Qt::CaseInsensitive))
        return tr("\"%1\" is not 0 or 1").arg(trimmed.left(20));
    return QString();
}

namespace {

AnalyzerReply::Answer checked(AnalyzerReply::Answer answer, const QString& problem)
{
    if (problem.isEmpty())
        return answer;
    answer.outcome = AnalyzerReply::Outcome::Unreadable;
    answer.problem = problem;
    answer.text.clear();
    return answer;
}

} // namespace

AnalyzerReply::Answer AnalyzerReply::queryFlag(SocketController& link, const QString& query, int msec)
{
    Answer answer = AnalyzerReply::query(link, query, msec);
    if (answer.outcome != Outcome::Read)
        return answer;
    answer = checked(answer, flagProblem(answer.text));
    // The text is now one of the four accepted words, so "off" becomes "0" and the last branch can
    // only hold "0" or "1".
    if (answer.outcome == Outcome::Read)
        answer.text = answer.text.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1")
            : answer.text.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0       ? QStringLiteral("0")
                                                                                         : answer.text;
    return answer;
}

AnalyzerReply::Answer AnalyzerReply::queryText(SocketController& link, const QString& query, int msec)
{
    Answer answer = AnalyzerReply::query(link, query, msec);
    if (answer.outcome != Outcome::Read)
        return answer;
    return checked(answer, textProblem(answer.text));
}
