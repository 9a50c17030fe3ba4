/*
 * Turns link text into an http or https URL and hands only that to the desktop. An invalid QUrl
 * from webAddress() is the sole refusal signal, and open() tests for exactly that.
 */
#include "ExternalLink.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QtDebug>

namespace ExternalLink {

QUrl webAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();

    // "name:" starts a scheme unless only a port number follows ("halvern.example:8080/x").
    static const QRegularExpression schemePrefix(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(?!\\d+(/|$))"));
    QString address = trimmed;
    const QRegularExpressionMatch match = schemePrefix.match(trimmed);
    if (!match.hasMatch())
        address.prepend(QStringLiteral("https://"));

    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QUrl();
    return url;
}

bool open(const QString& text, const char* caller)
{
    const QUrl url = webAddress(text);
    if (!url.isValid()) {
        qWarning().noquote() << QStringLiteral("%1::link: refused link: %2").arg(QLatin1String(caller), text);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace ExternalLink
