#pragma once

#include <QString>

// The socket address of an analyzer's SCPI server: host (an IP address or a
// host name) and TCP port.
class AddressTCPIP
{
public:
    AddressTCPIP() = default;
    AddressTCPIP(const QString& ip, int port);

    // Parses "host:port" ("[v6-address]:port" for IPv6). Returns an invalid
    // address (isValid() false) for anything else.
    static AddressTCPIP fromString(const QString& text);

    QString getIP() const { return m_ip; }
    int getPort() const { return m_port; }

    // A host is set and the port lies in 1..65535.
    bool isValid() const;

    // "host:port", or an empty text for an invalid address.
    QString toString() const;

    bool operator==(const AddressTCPIP& other) const
    {
        return m_ip == other.m_ip && m_port == other.m_port;
    }
    bool operator!=(const AddressTCPIP& other) const { return !(*this == other); }

private:
    QString m_ip;
    int m_port = 0;
};
