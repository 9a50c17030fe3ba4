#pragma once

#include "ComplexComponent.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QStringList>

// The components of a composite device, in port order.
//
// In a report the list is one element:
//   <complex_info editable="false">
//     <component port="1" model="EXT-1" serial_number="1234"/>
//   </complex_info>
class ComplexList
{
public:
    static const QString ElementName; // "complex_info"

    int count() const { return m_components.size(); }
    bool isEmpty() const { return m_components.isEmpty(); }
    ComplexComponent& component(int index) { return m_components[index]; }
    const ComplexComponent& component(int index) const { return m_components.at(index); }
    void append(const ComplexComponent& component) { m_components.append(component); }
    void clear() { m_components.clear(); }

    QStringList getPortsList() const;
    // Port → serial number; ports without a known serial number map to "".
    QMap<QString, QString> getSerialNumbers() const;

    // The component serial numbers may be typed in by the operator: the
    // analyzer reported a serial number of eight zeros.
    bool isSerialNumbersEditable() const { return m_serialNumbersEditable; }
    void setSerialNumbersEditable(bool editable) { m_serialNumbersEditable = editable; }

    // The list as an element of a document of its own; import it into the
    // target document (QDomDocument::importNode) before appending it there.
    QDomElement serialize() const;
    // Reads an element written by serialize(); a null element gives an empty list.
    static ComplexList fromElement(const QDomElement& element);

    bool operator==(const ComplexList& other) const
    {
        return m_components == other.m_components && m_serialNumbersEditable == other.m_serialNumbersEditable;
    }

private:
    QList<ComplexComponent> m_components;
    bool m_serialNumbersEditable = false;
};
