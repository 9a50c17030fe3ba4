/*
 * Splits an identification answer at its commas and checks the parts. The result is copied out
 * last, so a failed parse leaves the caller's object unchanged.
 */
#include "IdnAnswer.h"

#include <QStringList>

const QString IdnAnswer::Query = QStringLiteral("*IDN?\n");

bool IdnAnswer::parse(const QString& text, IdnAnswer* answer, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };

    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail(QStringLiteral("no answer"));
    // Trimming has removed the outer line end; a control character inside the text still fails
    // here.
    for (const QChar c : trimmed) {
        if (!c.isPrint())
            return fail(QStringLiteral("unprintable answer"));
    }
    const QStringList fields = trimmed.split(QLatin1Char(','));
    if (fields.size() < 4)
        return fail(QStringLiteral("%1 field(s) in '%2', 4 expected").arg(fields.size()).arg(trimmed));

    IdnAnswer a;
    a.maker = fields.at(0).trimmed();
    a.model = fields.at(1).trimmed();
    a.serialNumber = fields.at(2).trimmed();
    a.softwareVersion = fields.at(3).trimmed();
    // The maker may be empty: ",ZN1103,123,1.0" passes, "X,ZN1103,,1.0" fails.
    if (a.model.isEmpty() || a.serialNumber.isEmpty() || a.softwareVersion.isEmpty())
        return fail(QStringLiteral("empty model, serial number or version in '%1'").arg(trimmed));
    if (answer)
        *answer = a;
    return true;
}
