// Helpers: equipment lists, certificate data files and the recent reports.

#include "Helpers.h"

#include "XmlLoader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

// ============================================================================
// Equipment lists and certificate data
// ============================================================================

namespace {

// Reads and parses the XML file for one of the equipment or certificate
// operations; the warnings carry the operation's name.
bool readXmlFile(const QString &path, QDomDocument &document, const char *operation, const char *openError)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Helpers::%1: %2").arg(QLatin1String(operation), QLatin1String(openError));
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!Tools::XmlLoader::setContent(document, file, false, &message, &line, &column)) {
        qWarning().noquote() << QStringLiteral("Helpers::%1: XML ERROR: Line %2, column %3: %4")
                                    .arg(QLatin1String(operation))
                                    .arg(line)
                                    .arg(column)
                                    .arg(message);
        return false;
    }
    return true;
}

// Writes the document back over `path` (indentation 4, UTF-8). The file is
// replaced only once the whole text is written, so a failure leaves it whole.
bool writeXmlFile(const QString &path, const QDomDocument &document, const char *operation)
{
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        document.save(stream, 4, QDomNode::EncodingFromTextStream);
        stream.flush();
        written = stream.status() == QTextStream::Ok && file.commit();
    }
    if (!written) {
        qWarning().noquote() << QStringLiteral("Helpers::%1: Error writing devices to file: %2")
                                    .arg(QLatin1String(operation), path);
    }
    return written;
}

QString childText(const QDomNode &node, const QString &tag)
{
    return node.firstChildElement(tag).text();
}

// Sets the text of an element that holds a value: a new text node when it is
// empty, else its first child when that is text; anything else stays.
void setValueText(QDomElement element, const QString &value)
{
    if (!element.hasChildNodes()) {
        element.appendChild(element.ownerDocument().createTextNode(value));
        return;
    }
    QDomNode first = element.firstChild();
    if (first.isText())
        first.setNodeValue(value);
}

// Whether `key` can be an element name: a letter or "_" first, then letters, digits, marks,
// ".", "-" and "_". Namespace prefixes (":") are not taken.
bool isElementName(const QString &key)
{
    if (key.isEmpty() || !(key.at(0).isLetter() || key.at(0) == QLatin1Char('_')))
        return false;
    for (const QChar c : key) {
        if (!(c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('.') || c == QLatin1Char('-')
              || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

} // namespace

bool Helpers::loadDevices(QList<VNAEquipDevice> &devices, QString path, QDomElement &item, QDomDocument *report)
{
    bool loaded = false;
    const QDomDocument list = loadXMLfromFile(path, loaded);
    if (!loaded)
        return false;
    const QDomElement listTable = list.documentElement().firstChildElement(QStringLiteral("table"));

    const QString keyText = getXmlElement(report, item, QStringLiteral("config/key_dev_list")).text().trimmed();
    QStringList keys = keyText.split(QLatin1Char(','));

    QDomElement initialization = getXmlElement(report, item, QStringLiteral("initialization"));
    if (!initialization.isNull() && !initialization.hasChildNodes()) {
        QDomDocument owner = report ? *report : item.ownerDocument();
        QDomElement chosen = owner.createElement(QStringLiteral("table"));
        for (const QString &key : trimmedList(keys)) {
            if (key.isEmpty())
                continue;
            const QDomElement device = listTable.firstChildElement(key);
            if (!device.isNull())
                chosen.appendChild(owner.importNode(device, true));
        }
        initialization.appendChild(chosen);
    }

    devices.clear();
    for (QDomNode node = listTable.firstChild(); !node.isNull(); node = node.nextSibling()) {
        VNAEquipDevice device;
        device.tagName = node.toElement().tagName();
        device.type = childText(node, QStringLiteral("type"));
        device.model = childText(node, QStringLiteral("model"));
        device.desc = childText(node, QStringLiteral("desc"));
        device.serial = childText(node, QStringLiteral("serial"));
        device.sertNum = childText(node, QStringLiteral("sertNum"));
        device.calDue = childText(node, QStringLiteral("calDue"));
        device.traceVal = childText(node, QStringLiteral("traceVal"));
        devices.append(device);
    }
    return true;
}

bool Helpers::saveDevices(const QVariantList &rows, const QString &path)
{
    QDomDocument document;
    if (!readXmlFile(path, document, "saveDevices", "Error opening devices."))
        return false;
    const QDomNode table = document.documentElement().firstChild();

    for (const QVariant &rowValue : rows) {
        const QVariantList row = rowValue.toList();
        if (row.isEmpty())
            continue;
        const QString key = row.first().toString();
        QDomElement device;
        for (QDomNode node = table.firstChild(); !node.isNull() && device.isNull(); node = node.nextSibling()) {
            if (node.isElement() && node.toElement().tagName() == key)
                device = node.toElement();
        }
        int next = 1; // the row's next unused value
        for (QDomNode field = device.firstChild(); field.isElement(); field = field.nextSibling()) {
            const QDomElement element = field.toElement();
            if (element.tagName().contains(QLatin1String("desc"), Qt::CaseInsensitive))
                continue;
            if (next < row.size())
                setValueText(element, row.at(next++).toString());
        }
    }
    return writeXmlFile(path, document, "saveDevices");
}

QVariant Helpers::getCertificateData(const QString &path, const QString &key)
{
    QDomDocument document;
    if (!readXmlFile(path, document, "getCertificateData", "Error opening data."))
        return QString();
    const QDomNode table = document.documentElement().firstChild();
    if (!table.isElement()) {
        qWarning().noquote() << QStringLiteral("Helpers::getCertificateData: \"table\" doesn't exist");
        return QString();
    }
    return table.firstChildElement(key).text();
}

bool Helpers::saveCertificateData(const QString &path, const QString &key, const QVariant &value)
{
    // The key becomes an element name: any other text would write a file no reader can load.
    if (!isElementName(key)) {
        qWarning().noquote() << QStringLiteral("Helpers::saveCertificateData: the key '%1' is not an element name")
                                    .arg(key);
        return false;
    }
    QDomDocument document;
    if (!readXmlFile(path, document, "saveCertificateData", "Error opening data."))
        return false;
    QDomElement root = document.documentElement();
    QDomElement table = root.firstChild().toElement();
    if (table.isNull()) {
        // The table is looked up as the root's first child, so a new one goes in
        // front of whatever non-element comes first; appended, it would never be found.
        table = document.createElement(QStringLiteral("table"));
        root.insertBefore(table, root.firstChild());
    }
    QDomElement entry = table.firstChildElement(key);
    if (entry.isNull()) {
        entry = document.createElement(key);
        table.appendChild(entry);
    }
    setValueText(entry, value.toString());
    return writeXmlFile(path, document, "saveCertificateData");
}

QFileInfoList Helpers::getRecentReports(const QString &model, const QString &serial)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                      + QStringLiteral("/Tessara/reports/"));
    // Model and serial number are compared as plain text: as part of a wildcard
    // pattern, "*" or "?" in them would match other devices' reports.
    const QString prefix = model + QLatin1Char('_') + serial + QLatin1Char('_');
    QFileInfoList reports;
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.orf")}, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        if (file.fileName().startsWith(prefix, Qt::CaseInsensitive))
            reports.append(file);
    }
    return reports;
}
