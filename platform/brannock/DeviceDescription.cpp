/*
 * Parses a device description into a local object and copies it to the caller after the last
 * check, so a failed read leaves the caller's object untouched. The checks run top to bottom, and
 * the first to fail sets the error text and ends the read. Later steps build on earlier ones: the
 * first model supplies the default names, and the kind decides whether a connected device and
 * components are required. Reading a folder opens its file and hands it to the same parser.
 */
#include "DeviceDescription.h"

#include "XmlLoader.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLocale>

#include <cmath>

const QString DeviceDescription::FileName = QStringLiteral("device.xml");

namespace {

// A missing element gives an empty string, just as a blank one does, so callers cannot tell the
// two apart.
QString text(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name).text().trimmed();
}

// Blank elements are skipped, so a list holding nothing else counts as empty in the checks of
// read().
QStringList texts(const QDomElement& parent, const QString& name)
{
    QStringList list;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name)) {
        const QString t = e.text().trimmed();
        if (!t.isEmpty())
            list.append(t);
    }
    return list;
}

// A null element has no real line number, so read() calls this only where the element is known to
// exist.
QString where(const QDomElement& e)
{
    return QStringLiteral("line %1: ").arg(e.lineNumber());
}

} // namespace

bool DeviceDescription::read(QIODevice& device, const QString& folder, DeviceDescription* description, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };

    QDomDocument doc;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!Tools::XmlLoader::setContent(doc, device, false, &parseError, &line, &column))
        return fail(QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(parseError));

    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("device_description"))
        return fail(QStringLiteral("the root element is '%1', not 'device_description'").arg(root.tagName()));
    // Compared as text: "1.0" is refused just like a missing attribute.
    if (root.attribute(QStringLiteral("format")) != QLatin1String("1"))
        return fail(QStringLiteral("format '%1' is not known; 1 expected").arg(root.attribute(QStringLiteral("format"))));

    DeviceDescription d;
    VNADeviceInfo& r = d.record;

    const QDomElement kindElement = root.firstChildElement(QStringLiteral("kind"));
    const QString kind = kindElement.text().trimmed();
    if (kind == QLatin1String("analyzer")) {
        r.kind = 0;
    } else if (kind == QLatin1String("calibration_module")) {
        r.kind = 1;
    } else if (kind == QLatin1String("extender")) {
        r.kind = 2;
    } else if (kind == QLatin1String("waveguide")) {
        // A waveguide shares kind 0 with an analyzer, so the waveguide flag alone tells them
        // apart; code that tests just the kind treats both alike.
        r.kind = 0;
        d.waveguide = true;
    } else {
        return fail(QStringLiteral("kind '%1' is not one of analyzer, calibration_module, extender, waveguide")
                        .arg(kind));
    }

    d.models = texts(root.firstChildElement(QStringLiteral("models")), QStringLiteral("model"));
    if (d.models.isEmpty())
        return fail(QStringLiteral("no models/model element"));
    // Must be set before the names below, which fall back to it: with models ZN1103 and ZN1104 and
    // no device_name, deviceName becomes "ZN1103".
    r.model = d.models.first();
    r.deviceName = text(root, QStringLiteral("device_name"));
    if (r.deviceName.isEmpty())
        r.deviceName = r.model;
    r.displayedModel = text(root, QStringLiteral("displayed_model"));
    if (r.displayedModel.isEmpty())
        r.displayedModel = r.model;
    r.description = text(root, QStringLiteral("description"));

    const QDomElement application = root.firstChildElement(QStringLiteral("application"));
    r.applicationName = application.attribute(QStringLiteral("name")).trimmed();
    r.softwareFamily = application.attribute(QStringLiteral("family")).trimmed();
    r.supportedSoftwareVersions = texts(application, QStringLiteral("supported_version"));
    // This also catches a missing application element, whose attributes read as empty; past this
    // point the element exists and has a line number to report.
    if (r.applicationName.isEmpty())
        return fail(QStringLiteral("no application element with a name"));
    if (r.supportedSoftwareVersions.isEmpty())
        return fail(where(application) + QStringLiteral("the application lists no supported_version"));

    r.revision = text(root, QStringLiteral("revision"));
    const QDomElement hardware = root.firstChildElement(QStringLiteral("hardware_revision"));
    if (!hardware.isNull()) {
        const QString h = hardware.text().trimmed();
        // Checked after trimming, so " 2 " passes as '2', while "10" and an empty element fail.
        if (h.size() != 1)
            return fail(where(hardware) + QStringLiteral("hardware_revision '%1' is not one character").arg(h));
        r.hardwareRevision = h.at(0);
        // Without the attribute the revision counts as supported; with it, anything but "true"
        // means unsupported.
        r.revisionSupported = hardware.attribute(QStringLiteral("supported"), QStringLiteral("true")) == QLatin1String("true");
    } else {
        r.revisionSupported = true;
    }

    const QDomElement frequency = root.firstChildElement(QStringLiteral("frequency"));
    bool okMin = false;
    bool okMax = false;
    // The C locale keeps the decimal point the same whatever the user's regional settings.
    r.minFrequency = QLocale::c().toDouble(frequency.attribute(QStringLiteral("min")), &okMin);
    r.maxFrequency = QLocale::c().toDouble(frequency.attribute(QStringLiteral("max")), &okMax);
    if (frequency.isNull())
        return fail(QStringLiteral("no frequency element"));
    // The conversion also accepts "inf" and "nan", hence the isfinite() tests: NaN compares false
    // with everything and would slip through the range tests. A minimum of 0 is allowed, but 0 to
    // 0 is refused because the maximum must be greater.
    if (!okMin || !okMax || !std::isfinite(r.minFrequency) || !std::isfinite(r.maxFrequency)
        || r.minFrequency < 0 || r.maxFrequency <= r.minFrequency)
        return fail(where(frequency) + QStringLiteral("frequency range '%1'..'%2' Hz is not valid")
                                           .arg(frequency.attribute(QStringLiteral("min")),
                                                frequency.attribute(QStringLiteral("max"))));

    const QDomElement ports = root.firstChildElement(QStringLiteral("ports"));
    bool okPorts = false;
    r.portCount = QLocale::c().toInt(ports.attribute(QStringLiteral("count")), &okPorts);
    // A missing ports element yields empty text, which fails the conversion, so one check covers
    // both cases.
    if (!okPorts || r.portCount < 1)
        return fail(QStringLiteral("no ports element with a count of at least 1"));
    r.connectorNames = texts(root.firstChildElement(QStringLiteral("connectors")), QStringLiteral("connector"));

    if (r.kind == 1 || r.kind == 2) {
        r.connectedDeviceModel = root.firstChildElement(QStringLiteral("connected_device"))
                                     .attribute(QStringLiteral("model"))
                                     .trimmed();
        if (r.connectedDeviceModel.isEmpty())
            return fail(QStringLiteral("kind '%1' needs a connected_device element with a model").arg(kind));
    }
    if (r.kind == 2) {
        r.complexList = ComplexList::fromElement(root.firstChildElement(QStringLiteral("components")));
        // fromElement() returns an empty list for a missing element too, so this covers a missing
        // and an empty components element.
        if (r.complexList.isEmpty())
            return fail(QStringLiteral("kind 'extender' needs a components element with components"));
    }

    // cleanPath() removes a trailing slash, so "devices/x/" and "devices/x" both give the data
    // folder "devices/x/" with a single slash.
    const QString cleanFolder = QDir::cleanPath(folder);
    r.deviceFolder = cleanFolder;
    r.dataFolder = cleanFolder + QLatin1Char('/');
    r.configFolder = r.dataFolder;

    // With a null description the call just validates the file.
    if (description)
        *description = d;
    return true;
}

bool DeviceDescription::readFolder(const QString& folder, DeviceDescription* description, QString* error)
{
    QFile file(QDir(folder).filePath(FileName));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.exists() ? file.errorString() : QStringLiteral("the file does not exist");
        return false;
    }
    return read(file, folder, description, error);
}
