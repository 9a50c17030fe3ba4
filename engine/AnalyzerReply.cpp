#include "AnalyzerReply.h"

#include "SocketController.h"

#include <QLocale>
#include <QVector>

#include <cmath>

QString AnalyzerReply::numberListProblem(const QString& text, int count)
{
    if (count < 1 || count > MaxListNumbers)
        return tr("no list of %1 numbers can be asked for").arg(count);
    if (text.size() > MaxListCharacters)
        return tr("longer than %1 characters").arg(MaxListCharacters);
    const QStringRef trimmed = QStringRef(&text).trimmed();
    if (trimmed.isEmpty())
        return tr("the answer is empty");

    const QLocale c = QLocale::c();
    int items = 0;
    int start = 0;
    for (;;) {
        const int comma = trimmed.indexOf(QLatin1Char(','), start);
        const QStringRef item = trimmed.mid(start, comma < 0 ? -1 : comma - start).trimmed();
        ++items;
        if (items > count)
            return tr("more than %1 numbers").arg(count);
        bool ok = false;
        const double value = item.isEmpty() ? 0.0 : c.toDouble(item, &ok);
        if (!ok || !std::isfinite(value))
            return tr("item %1 (\"%2\") is not a finite number").arg(items).arg(item.left(20).toString());
        if (comma < 0)
            break;
        start = comma + 1;
    }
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
        answer.outcome = Outcome::LinkFailed;
        break;
    case SocketController::ReplyStatus::Reset:
        answer.outcome = Outcome::Cancelled;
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
        answer.problem = numberListProblem(QString(), count);
        return answer;
    }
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
