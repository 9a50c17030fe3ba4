/*
 * Gives the component list as ports, as a port map and as an XML element, and rebuilds it from
 * such an element. serialize() and fromElement() must agree on element and attribute names, or
 * values are lost when a list is read back.
 */
#include "ComplexList.h"

#include <QDomDocument>

const QString ComplexList::ElementName = QStringLiteral("complex_info");

QStringList ComplexList::getPortsList() const
{
    QStringList ports;
    for (const ComplexComponent& c : m_components)
        ports.append(c.getPort());
    return ports;
}

QMap<QString, QString> ComplexList::getSerialNumbers() const
{
    QMap<QString, QString> serials;
    // A port listed twice keeps the serial number of its last component, since insert() replaces
    // the earlier value.
    for (const ComplexComponent& c : m_components)
        serials.insert(c.getPort(), c.getSerialNumber());
    return serials;
}

QDomElement ComplexList::serialize() const
{
    QDomDocument doc;
    QDomElement root = doc.createElement(ElementName);
    root.setAttribute(QStringLiteral("editable"),
                      m_serialNumbersEditable ? QStringLiteral("true") : QStringLiteral("false"));
    for (const ComplexComponent& c : m_components) {
        QDomElement e = doc.createElement(QStringLiteral("component"));
        e.setAttribute(QStringLiteral("port"), c.getPort());
        e.setAttribute(QStringLiteral("model"), c.getModel());
        e.setAttribute(QStringLiteral("serial_number"), c.getSerialNumber());
        root.appendChild(e);
    }
    doc.appendChild(root);
    return root;
}

ComplexList ComplexList::fromElement(const QDomElement& element)
{
    ComplexList list;
    if (element.isNull())
        return list;
    // Exactly "true" sets the flag; a missing attribute or "1" leaves it false.
    list.m_serialNumbersEditable = element.attribute(QStringLiteral("editable")) == QLatin1String("true");
    for (QDomElement e = element.firstChildElement(QStringLiteral("component")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("component"))) {
        // A missing attribute becomes an empty string and the component is still added.
        list.append(ComplexComponent(e.attribute(QStringLiteral("port")), e.attribute(QStringLiteral("model")),
                                     e.attribute(QStringLiteral("serial_number"))));
    }
    return list;
}
