// VNALoadFile: equipment lists (.dev), XML in UTF-8:
//
//   <equipments>
//       <item><type/><Model/><Description/><SerialNumber/><CertificateNumber/><CalDue/><TraceValue/></item>
//       ...
//   </equipments>

#include "VNALoadFile.h"

#include "DialogRunner.h"
#include "Helpers.h"
#include "PageCallGuard.h"
#include "XmlHelper.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QTextStream>

// Turns an XML equipment list into rows of text, and a page's table back into such a list. Reading
// parses the whole document first and then fills equipmentRows, one row for an item, with its
// fields in the order of the name list below. Both ways of writing, with the path chosen in the
// dialog or given by the program, end in saveDev, where the same name list decides how wide a row
// must be and which element a cell becomes.
const QStringList& VNALoadFile::equipmentNames()
{
    // Position matters: cell i of a table row is written under name i, and a loaded row holds its
    // fields in this order. A name added here widens the rows saveDev accepts and makes
    // LoadDevFile refuse lists without that element.
    static const QStringList names{QStringLiteral("type"),         QStringLiteral("Model"),
                                   QStringLiteral("Description"),  QStringLiteral("SerialNumber"),
                                   QStringLiteral("CertificateNumber"), QStringLiteral("CalDue"),
                                   QStringLiteral("TraceValue")};
    return names;
}

// Returns the number of items, 0 for a root without children. Text that does not parse gives -2,
// another root element -3, and an item lacking one of the named elements -4. Fields are appended
// to the row of their key, so equipmentRows has to be empty on entry.
int VNALoadFile::LoadDevFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("VNALoadFile::LoadDevFile( %1 ): Error open file.").arg(path);
        return -1;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!readXml(file, document, &message, &line, &column)) {
        qWarning().noquote()
            << QStringLiteral("LoadDevFile::Load: XML ERROR: Line %1, column %2: %3").arg(line).arg(column).arg(message);
        return -2;
    }
    const QDomElement root = document.firstChildElement(QStringLiteral("equipments"));
    if (root.isNull()) {
        qWarning().noquote() << QStringLiteral("LoadDevFile::Error root element.");
        return -3;
    }

    // Every child node is an item, whatever its tag: a comment among them is a faulty item.
    const QDomNodeList items = root.childNodes();
    for (int k = 0; k < items.size(); ++k) {
        // Keys are the item positions as text, so the map sorts "10" ahead of "2"; look rows up by
        // number to get file order.
        QStringList& row = equipmentRows[QString::number(k)];
        for (const QString& name : equipmentNames()) {
            // Fields are found by name, so their order inside the item is free and extra elements
            // are ignored. An empty element still counts as present.
            const QDomElement field = items.at(k).firstChildElement(name);
            if (field.isNull()) {
                qWarning().noquote() << QStringLiteral("LoadDevFile::XML struct error.");
                return -4;
            }
            row.append(Helpers::TextInside(field).data());
        }
    }
    return items.size();
}

int VNALoadFile::SaveFileDev(const QVariantList& _data)
{
    return guardPageCall("VNALoadFile::SaveFileDev", -1, [&] {
        const QString path = DialogRunner::current()->getSaveFileName(
            nullptr, tr("File name"), equipmentFolder, tr("Device file (*.dev);;") + tr("All files (*.*)"));
        if (path.isEmpty())
            return -1;
        return saveDev(_data, path);
    });
}

// An empty path counts as none given and leads to the dialog.
int VNALoadFile::SaveFileDev(const QVariantList& _data, const QString& path)
{
    if (path.isEmpty())
        return SaveFileDev(_data);
    // A page names files only through the operator's choice in the dialog.
    qWarning().noquote() << QStringLiteral("VNALoadFile::SaveFileDev: a page cannot name the file to write: %1").arg(path);
    return -1;
}

// Opens no dialog, even for an empty path; otherwise the result is that of saveDev.
int VNALoadFile::SaveFileDevToPath(const QVariantList& _data, const QString& path)
{
    if (path.isEmpty())
        return -1;
    return saveDev(_data, path);
}

// Checks the width of all rows before building any XML, so one bad row refuses the whole table. An
// empty table is accepted and gives a list with only the root element.
int VNALoadFile::saveDev(const QVariantList& _data, const QString& path)
{
    const QStringList& names = equipmentNames();
    for (const QVariant& row : _data) {
        const int length = row.toList().size();
        if (length != names.size()) {
            qWarning().noquote() << QStringLiteral("VNALoadFile::SaveFileDev : Element count in row are different "
                                                   "than titles count.Rows: %1 titles: %2")
                                        .arg(length)
                                        .arg(names.size());
            return -3;
        }
    }

    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("equipments"));
    document.appendChild(root);
    for (const QVariant& row : _data) {
        const QVariantList values = row.toList();
        QDomElement item = document.createElement(QStringLiteral("item"));
        for (int i = 0; i < names.size(); ++i) {
            QDomElement field = document.createElement(names[i]);
            Tools::XmlHelper::insertTextInNode(&field, cellText(values[i]), &document);
            item.appendChild(field);
        }
        root.appendChild(item);
    }

    // The document carries no XML declaration of its own, so the encoding is taken from the stream
    // that writeWhole supplies.
    const bool written = writeWhole(path, [&](QTextStream& out) { document.save(out, 4, QDomNode::EncodingFromTextStream); });
    if (!written) {
        qWarning().noquote() << QStringLiteral("VNALoadFile::SaveFileDev : Error opening file. Path: ") + path;
        return -2;
    }
    return 0;
}
