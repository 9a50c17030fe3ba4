/*
 * Fills an analyzer record from a saved report and works out the model texts shown for a record.
 * Loading collects everything in a fresh local record and assigns it to the object as the last
 * step, so a failed load leaves the object unchanged and a successful one replaces every field.
 * The text getters compute from the fields at each call, and the start-screen text builds on the
 * same fallback as the other displayed texts.
 */
#include "VNADeviceInfo.h"

#include "XmlLoader.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

// The root element of every report and report skeleton.
const QString kReportRoot = QStringLiteral("report");

// A missing element, or a null parent, gives an empty text, so callers can't tell a missing entry
// from an empty one.
QString childText(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name).text().trimmed();
}

} // namespace

int VNADeviceInfo::initFromFile(const QString& path, QString* errorMessage)
{
    auto fail = [errorMessage](int code, const QString& message) {
        if (errorMessage)
            *errorMessage = message;
        return code;
    };

    // A directory at path also fails isFile() and gives -1.
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(-1, QStringLiteral("File not found: %1").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(-2, QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString()));

    QDomDocument doc;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!Tools::XmlLoader::setContent(doc, file, false, &parseError, &line, &column))
        return fail(-2, QStringLiteral("'%1': line %2, column %3: %4").arg(path).arg(line).arg(column).arg(parseError));

    const QDomElement root = doc.documentElement();
    if (root.tagName() != kReportRoot)
        return fail(-2, QStringLiteral("'%1' is not a report: the root element is '%2', not '%3'")
                            .arg(path, root.tagName(), kReportRoot));
    const QDomElement main = root.firstChildElement(QStringLiteral("main"));
    const QDomElement deviceInfo = main.firstChildElement(QStringLiteral("device_info"));
    // A null main has no children, so this one check covers a missing main as well as a missing
    // device_info.
    if (deviceInfo.isNull())
        return fail(-2, QStringLiteral("'%1' is not a report: it has no main/device_info element").arg(path));
    const QDomElement reportInfo = main.firstChildElement(QStringLiteral("info"));

    VNADeviceInfo record;
    record.deviceName = childText(deviceInfo, QStringLiteral("device"));
    record.model = record.deviceName;
    record.displayedModel = record.deviceName;
    record.serialNumber = childText(deviceInfo, QStringLiteral("serial_number"));
    record.description = childText(deviceInfo, QStringLiteral("description"));
    record.applicationName = childText(deviceInfo, QStringLiteral("com_name"));
    record.softwareVersion = childText(deviceInfo, QStringLiteral("com_version"));
    record.connectedDeviceModel = childText(deviceInfo, QStringLiteral("connected_device"));
    // Splitting an empty text still yields one empty part; skipping blanks keeps the list empty
    // then, and turns "A, ,B" into A and B.
    for (const QString& c : childText(deviceInfo, QStringLiteral("connectors")).split(QLatin1Char(','))) {
        if (!c.trimmed().isEmpty())
            record.connectorNames.append(c.trimmed());
    }

    const QDomElement complex = main.firstChildElement(ComplexList::ElementName);
    record.complexList = ComplexList::fromElement(complex);
    // The mere presence of the element makes the record composite, even when its list is empty.
    record.kind = complex.isNull() ? 0 : 2;

    record.version = childText(reportInfo, QStringLiteral("tessara_version"));
    const QDomElement beta = reportInfo.firstChildElement(QStringLiteral("beta"));
    // An empty beta element still marks a beta report; its text then becomes the revision and
    // release is not read.
    record.fBeta = !beta.isNull();
    record.revision = record.fBeta ? beta.text().trimmed() : childText(reportInfo, QStringLiteral("release"));

    // The separator is added here because getConfigPath() joins folder and name without one.
    record.configFolder = info.absolutePath() + QLatin1Char('/');
    record.configFileName = info.fileName();
    record.fOpenReport = true;

    *this = record;
    if (errorMessage)
        errorMessage->clear();
    return 0;
}

QString VNADeviceInfo::getFullDisplayedModel() const
{
    return displayedModel.isEmpty() ? model : displayedModel;
}

QString VNADeviceInfo::getFullConnectAddress() const
{
    return address.toString();
}

QString VNADeviceInfo::getDisplayedModel() const
{
    return getFullDisplayedModel();
}

QString VNADeviceInfo::getDeviceModel() const
{
    return model;
}

QString VNADeviceInfo::getDisplayedModelFirstScreen() const
{
    // An attached record takes precedence over the stored text. With displayed model "A" and other
    // device "B" this gives "A & B"; with no text for the other device, just "A".
    if (kind == 1 || kind == 2) {
        const QString other = connectedDevice ? connectedDevice->getDisplayedModel() : connectedDeviceModel;
        if (!other.isEmpty())
            return QStringLiteral("%1 & %2").arg(getDisplayedModel(), other);
    }
    return getDisplayedModel();
}
