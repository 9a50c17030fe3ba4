#pragma once

#include <QString>

// One component of a composite device (an extender or a module on one port of
// the analyzer): the port it sits on, its model and its serial number.
class ComplexComponent
{
public:
    ComplexComponent() = default;
    ComplexComponent(const QString& port, const QString& model, const QString& serialNumber = QString());

    QString getPort() const { return m_port; }
    QString getModel() const { return m_model; }
    QString getSerialNumber() const { return m_serialNumber; }
    void setSerialNumber(const QString& serialNumber) { m_serialNumber = serialNumber; }

    bool operator==(const ComplexComponent& other) const
    {
        return m_port == other.m_port && m_model == other.m_model && m_serialNumber == other.m_serialNumber;
    }

private:
    QString m_port;
    QString m_model;
    QString m_serialNumber;
};
