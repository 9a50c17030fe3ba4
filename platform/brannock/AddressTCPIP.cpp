/*
 * Converts between the text form of a socket address and its host and port; the constructor stores
 * its arguments unchecked, and isValid decides whether they can be used.
 */
#include "AddressTCPIP.h"

#include <QLocale>

AddressTCPIP::AddressTCPIP(const QString& ip, int port)
    : m_ip(ip)
    , m_port(port)
{
}

AddressTCPIP AddressTCPIP::fromString(const QString& text)
{
    const QString s = text.trimmed();
    // The last colon splits off the port: "[::1]:5025" gives "[::1]" and "5025". A colon at either
    // end leaves no host or no port.
    const int colon = s.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == s.size() - 1)
        return {};

    QString host = s.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(QLatin1Char(':')))
        return {}; // an IPv6 address must be bracketed, or the port is ambiguous
    if (host.isEmpty() || host.contains(QLatin1Char(' ')))
        return {};

    bool ok = false;
    const int port = QLocale::c().toInt(s.mid(colon + 1), &ok);
    AddressTCPIP address(host, port);
    return ok && address.isValid() ? address : AddressTCPIP();
}

bool AddressTCPIP::isValid() const
{
    return !m_ip.isEmpty() && m_port > 0 && m_port <= 65535;
}

QString AddressTCPIP::toString() const
{
    if (!isValid())
        return {};
    // Brackets go back around an IPv6 host, so that fromString can read the text again.
    if (m_ip.contains(QLatin1Char(':')))
        return QStringLiteral("[%1]:%2").arg(m_ip).arg(m_port);
    return QStringLiteral("%1:%2").arg(m_ip).arg(m_port);
}
