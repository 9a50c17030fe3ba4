// Equipment lists of the equipment pages and the serial numbers of the device and its
// components.

#include "VNATemplateEngine.h"

#include "FileTools.h"
#include "HelpersInterface.h"
#include "PageCallGuard.h"
#include "Settings.h"
#include "VNATemplate.h"
#include "XmlLoader.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Reads equipment lists from disk into the pages' report items and writes them back, and answers
// pages' questions about the device's names and serial numbers. LoadDevice() walks the pages and
// picks a source by page type; SaveDevices() does the reverse for the active page alone. The
// periodic list has its own path, built from the device record and current configuration, and both
// its reader and its writer must pass isInsideDevicesFolder() before touching the file. The
// remaining methods work on deviceInfo, which they share, and only setComplexSerialNumbers()
// changes it.
QString VNATemplateEngine::getEquipmentPath() const
{
    // A waveguide model, when set, decides the folder even if dataFolder is filled too.
    const QString folder =
        deviceInfo.waveguideDeviceModel.isEmpty() ? deviceInfo.dataFolder : deviceInfo.waveguideDataFolder;
    // No separator is added, so the folder must already end with one: "x/" and configuration "A"
    // give "x/equipment_A.dev".
    return QStringLiteral("%1equipment_%2.dev").arg(folder, getCurrentConfig());
}

// Checks twice: first the path as text, then, if its folder exists, the real location with
// symbolic links resolved. A folder that does not exist yet is judged by the text alone.
bool VNATemplateEngine::isInsideDevicesFolder(const QString& path) const
{
    // The folder comes with the device record, which a reopened report fills: the list is only
    // read and written inside the program's own device folders.
    const QString devices = QDir::cleanPath(programFolder() + QStringLiteral("/devices"));
    // A relative path is refused because it would depend on the working directory. cleanPath()
    // folds ".." steps before the comparison.
    bool inside = QDir::isAbsolutePath(path)
        && Helpers::isInsideFolder(devices, QDir(devices).relativeFilePath(QDir::cleanPath(path)));
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (inside && folder.exists()) {
        const QString canonicalDevices = QFileInfo(devices).canonicalFilePath();
        // The added slashes make whole folder names compare: "/app/devices_old/" does not start
        // with "/app/devices/". The empty test comes first because canonicalFilePath() is empty
        // for a missing folder, which would leave "/" as the prefix, and Unix absolute paths all
        // start with that.
        inside = !canonicalDevices.isEmpty()
            && (folder.canonicalFilePath() + QLatin1Char('/')).startsWith(canonicalDevices + QLatin1Char('/'));
    }
    if (!inside)
        qWarning().noquote() << QStringLiteral("VNATemplateEngine: equipment list outside the devices folder "
                                               "refused: ") + path;
    return inside;
}

// The result is true even when a list could not be loaded; failures in the periodic list show up
// only as messages and log lines.
bool VNATemplateEngine::LoadDevice()
{
    const QString resource = resourceFolder();
    // Positions matter: 0 is the normal list, 1 the instruction mode list, 2 the factory list.
    // value() yields an empty name for a missing position instead of failing.
    const QStringList files = settings ? settings->getPerformanceInfo() : QStringList();
    const bool instruction = settings && settings->isInstructionMode();
    QDomDocument* report = configReport.document();
    for (VNATemplate* page : templates) {
        QDomElement item = page->getItem();
        switch (page->getType()) {
        case VNATemplateInfo::Equipment:
            Helpers::loadDevices(equipsInfo, resource + files.value(instruction ? 1 : 0), item, report);
            break;
        case VNATemplateInfo::EquipmentPeriodic:
            // Instruction mode takes the periodic page's list from the resource folder; otherwise
            // it comes from the device's own file.
            if (instruction)
                Helpers::loadDevices(equipsInfo, resource + files.value(1), item, report);
            else
                loadPeriodicEquipment(item);
            break;
        case VNATemplateInfo::EquipmentFactory:
            Helpers::loadDevices(equipsInfoFactory, resource + files.value(2), item, report);
            break;
        default:
            break;
        }
    }
    return true;
}

// The element is passed by value, but QDomElement is a handle to a shared node, so what is
// appended here appears in the caller's item. Each early return leaves the item unchanged.
void VNATemplateEngine::loadPeriodicEquipment(QDomElement item)
{
    const QString path = getEquipmentPath();
    if (!isInsideDevicesFolder(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("VNATemplateEngine(): Error opening devices.Path: ") + path;
        return;
    }
    QDomDocument list;
    QString message;
    int line = 0;
    int column = 0;
    if (!Tools::XmlLoader::setContent(list, file, true, &message, &line, &column)) {
        Helpers::ShowMsg(mainWindow, tr("Information"),
                         tr("Load '%1' failed!<br>Line: %2, column: %3, msg: '%4'.")
                             .arg(path, QString::number(line), QString::number(column), message),
                         QDialogButtonBox::Ok);
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::LoadDevice(): XML ERROR: Line %1, column %2: %3")
                                    .arg(QString::number(line), QString::number(column), message);
        return;
    }
    file.close();

    // A report keeps the list it was started with.
    QDomElement initialization = item.firstChildElement(QStringLiteral("initialization"));
    // Any child node counts as a list already taken over. A page without the element gets no list.
    if (initialization.isNull() || initialization.hasChildNodes())
        return;
    QDomDocument* report = configReport.document();
    QDomElement table = report->createElement(QStringLiteral("table"));
    // importNode() makes a deep copy that belongs to the report. The original row stays in the
    // file's document, so nextSibling() can still go on from it.
    for (QDomNode row = list.documentElement().firstChild(); !row.isNull(); row = row.nextSibling())
        table.appendChild(report->importNode(row, true));
    initialization.appendChild(table);
}

// The params argument serves the factory and normal lists. The periodic list ignores it and is
// rebuilt from the rows stored in the page's item, the same place loadPeriodicEquipment() fills.
void VNATemplateEngine::SaveDevices(QVariantList params)
{
    guardPageCall("VNATemplateEngine::SaveDevices", [&] {
        VNATemplate* page = activePage();
        if (!page)
            return;
        const QStringList files = settings ? settings->getPerformanceInfo() : QStringList();
        switch (page->getType()) {
        case VNATemplateInfo::EquipmentPeriodic: {
            QDomDocument list;
            QDomElement root = list.createElement(QStringLiteral("equipments"));
            list.appendChild(root);
            // A missing element gives a null node, not an error, so the loop below then simply has
            // no rows.
            const QDomElement table =
                page->getItem().firstChildElement(QStringLiteral("initialization")).firstChildElement(QStringLiteral("table"));
            for (QDomNode row = table.firstChild(); !row.isNull(); row = row.nextSibling())
                root.appendChild(list.importNode(row, true));
            const QString path = getEquipmentPath();
            // Written whole or not at all: a failed write keeps the old list.
            if (!isInsideDevicesFolder(path) || !Tools::saveTextToFile(list.toString(4), path, QStringLiteral("UTF-8")))
                qWarning("VNATemplateEngine(): Error opening devices.");
            break;
        }
        case VNATemplateInfo::EquipmentFactory:
            Helpers::saveDevices(params, resourceFolder() + files.value(2));
            break;
        case VNATemplateInfo::Equipment:
            Helpers::saveDevices(params, resourceFolder() + files.value(0));
            break;
        default:
            break;
        }
    });
}

// Finds the page by its name, not its type, and stops at the first match; later equipment pages
// are not looked at.
QStringList VNATemplateEngine::GetEquipFromTemplates()
{
    for (VNATemplate* page : templates) {
        if (!page->getName().contains(QLatin1String("Equipment"), Qt::CaseInsensitive))
            continue;
        // Splitting "a, b" leaves " b" with its space, hence the trimming step.
        QStringList keys = page->GetData(QStringLiteral("config/key_dev_list")).toString().split(QLatin1Char(','));
        return Helpers::trimmedList(keys);
    }
    qWarning("VNATemplateEngine::GetEquipFromTemplates()::Equipment not found");
    return QStringList();
}

// "vna" is present in every map built here; "complex" is added only when the device has
// components, so a page must test for it.
QVariantMap VNATemplateEngine::getSerialNumbers()
{
    return guardPageCall("VNATemplateEngine::getSerialNumbers", QVariantMap(), [this] {
        QVariantMap numbers{{QStringLiteral("vna"), deviceInfo.serialNumber}};
        const ComplexList& components = deviceInfo.complexList;
        if (components.isEmpty())
            return numbers;
        const QMap<QString, QString> serials = components.getSerialNumbers();
        QVariantMap perPort;
        // Each listed port gets an entry, with an empty string where no serial number is known.
        for (const QString& port : components.getPortsList())
            perPort.insert(port, serials.value(port));
        numbers.insert(QStringLiteral("complex"),
                       QVariantMap{{QStringLiteral("serial_numbers"), perPort},
                                   {QStringLiteral("is_serial_numbers_editable"),
                                    components.isSerialNumbersEditable()}});
        return numbers;
    });
}

void VNATemplateEngine::setComplexSerialNumbers(QStringList sn_list)
{
    guardPageCall("VNATemplateEngine::setComplexSerialNumbers", [&] {
        ComplexList& components = deviceInfo.complexList;
        // Numbers are matched by position. With three components and two numbers, the third
        // component's number becomes empty; surplus numbers are ignored.
        for (int i = 0; i < components.count(); ++i)
            components.component(i).setSerialNumber(sn_list.value(i));
    });
}

// Keys match by substring, so the order of the tests counts: "device_description" returns the
// description because that test runs before the broader "device" one. An unknown key gives an
// empty string.
QString VNATemplateEngine::GetDeviceInfoStr(QString key)
{
    if (key.contains(QLatin1String("description"), Qt::CaseInsensitive))
        return deviceInfo.description;
    if (key.contains(QLatin1String("verification_name"), Qt::CaseInsensitive))
        return deviceInfo.verificationName;
    if (key.contains(QLatin1String("device"), Qt::CaseInsensitive))
        return deviceInfo.deviceName;
    return QString();
}

QVariant VNATemplateEngine::getDisplayedModel()
{
    if (deviceInfo.kind != 2)
        return deviceInfo.getDisplayedModel();
    // The linked device record is preferred; the stored model name stands in when there is none.
    const QString other = deviceInfo.connectedDevice ? deviceInfo.connectedDevice->getDisplayedModel()
                                                     : deviceInfo.connectedDeviceModel;
    // Models "A" and "B" give "A & B", and a waveguide model "C" extends it to "A & B & C".
    QString text = QStringLiteral("%1 & %2").arg(deviceInfo.getDeviceModel(), other);
    if (!deviceInfo.getWaveguideDeviceModel().isEmpty())
        text += QStringLiteral(" & ") + deviceInfo.getWaveguideDeviceModel();
    return text;
}
