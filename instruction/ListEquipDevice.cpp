/*
 * Reads equipment records from an XML file, looks them up by tag name, reworks their texts and
 * hands them out as rows or log lines. init() adds records to the one list that the other methods
 * share, and it can run more than once to gather several files. Lookups go through indexOf(), so
 * with a repeated tag name the record read first wins in find() and select() alike. The methods
 * that change the list return it, so calls can be chained.
 */
#include "ListEquipDevice.h"

#include "Helpers.h"
#include "Localizator.h"
#include "XmlLoader.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace {

// A device without this child gives a null element, whose text is an empty string, so a missing
// field reads as empty and is no error.
QString fieldText(const QDomNode& device, const char* tag)
{
    return device.firstChildElement(QLatin1String(tag)).text();
}

} // namespace

bool ListEquipDevice::init(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("ListEquipDevice::init(): Error opening devices.Path: ") + path;
        return false;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!Tools::XmlLoader::setContent(document, file, true, &message, &line, &column)) {
        qDebug().noquote() << QStringLiteral("Load '%1' failed!<br>Line: %2, column: %3, msg: '%4'.")
                                  .arg(QFileInfo(path).fileName())
                                  .arg(line)
                                  .arg(column)
                                  .arg(message);
        qWarning().noquote()
            << QStringLiteral("ListEquipDevice::init: XML ERROR: Line %1, column %2: %3").arg(line).arg(column).arg(message);
        return false;
    }
    file.close();

    const QDomElement root = document.documentElement();
    // The wanted element is looked for under any root; only without it does the root's own name
    // count, and then the devices are read straight from "EQUIPMENTS".
    QDomElement list = root.firstChildElement(QStringLiteral("table"));
    if (list.isNull()) {
        if (root.tagName() != QLatin1String("EQUIPMENTS")) {
            qWarning("ListEquipDevice::init: XML root not found!");
            return false;
        }
        list = root;
    }

    const QDomNodeList nodes = list.childNodes();
    devices.reserve(devices.size() + nodes.size());
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomNode node = nodes.at(i);
        // Built before the element test so that every child node appends a record: element,
        // comment, element gives three, the middle one with all texts empty.
        VNAEquipDevice device;
        if (node.isElement()) {
            device.tagName = node.toElement().tagName();
            device.type = fieldText(node, "type");
            device.model = fieldText(node, "model");
            device.desc = fieldText(node, "desc");
            device.serial = fieldText(node, "serial");
            device.sertNum = fieldText(node, "sertNum");
            device.calDue = fieldText(node, "calDue");
            device.traceVal = fieldText(node, "traceVal");
        }
        devices.append(device);
    }
    return true;
}

int ListEquipDevice::indexOf(const QString& tagName) const
{
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).tagName == tagName)
            return i;
    }
    return -1;
}

VNAEquipDevice* ListEquipDevice::find(const QString& tagName)
{
    const int index = indexOf(tagName);
    // The non-const index detaches the list from any copy sharing its data, so a change through
    // the pointer stays in this object.
    return index < 0 ? nullptr : &devices[index];
}

ListEquipDevice ListEquipDevice::select(const QStringList& keys) const
{
    ListEquipDevice chosen;
    for (const QString& key : keys) {
        // With keys A, X, A and no record X, the result is A twice.
        const int index = indexOf(key);
        if (index >= 0)
            chosen.devices.append(devices.at(index));
    }
    return chosen;
}

ListEquipDevice& ListEquipDevice::append(const ListEquipDevice& other)
{
    // Duplicates are kept; for a tag name in both lists, indexOf() goes on finding this list's
    // record.
    devices.append(other.devices);
    return *this;
}

ListEquipDevice& ListEquipDevice::localize(const Tools::Localizator& localizator)
{
    for (VNAEquipDevice& device : devices) {
        device.desc = localizator.localize(device.desc);
        device.traceVal = localizator.localize(device.traceVal);
    }
    return *this;
}

ListEquipDevice& ListEquipDevice::replaceCodes()
{
    for (VNAEquipDevice& device : devices) {
        Helpers::ReplaceCodesWithAscii(device.desc);
        Helpers::ReplaceCodesWithAscii(device.traceVal);
    }
    return *this;
}

QVariantList ListEquipDevice::toVariantList() const
{
    QVariantList rows;
    rows.reserve(devices.size());
    for (const VNAEquipDevice& device : devices) {
        // The QVariant wrapper keeps the row nested: appending a bare QVariantList would add its
        // seven texts to rows one by one.
        rows.append(QVariant(QVariantList{device.type, device.model, device.desc, device.serial, device.sertNum,
                                          device.calDue, device.traceVal}));
    }
    return rows;
}

void ListEquipDevice::print() const
{
    qDebug("Devices list:");
    for (const VNAEquipDevice& device : devices)
        qDebug().noquote() << device.toString() + QLatin1Char('\n');
}
