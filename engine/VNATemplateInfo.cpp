/*
 * Gathers what a test page needs from its template folder into one value: the page texts for each
 * mode and print layout, the summary script, the ini values, the localisation and the optional
 * configuration mask. initTemplateData does this in one run, and the localizer it gets for the
 * folder supplies the instruction text, the names and the table handed to the page. The key of the
 * configuration item is not read there; parseKey splits it separately into a kind and a value.
 */
#include "VNATemplateInfo.h"

#include "FileTools.h"
#include "LocalizationCore.h"
#include "Settings.h"
#include "XmlLoader.h"

#include <QDebug>
#include <QFile>
#include <QMap>
#include <QSettings>

namespace {

// Kind prefixes of configuration keys; fixed for the whole run.
const QMap<QString, int>& keyKinds()
{
    static const QMap<QString, int> kinds{{QStringLiteral("Ports:"), 1}};
    return kinds;
}

} // namespace

int VNATemplateInfo::kindOfName(const QString& name)
{
    static const QMap<QString, int> kinds{
        {QStringLiteral("Main Table"), MainTable},
        {QStringLiteral("Calibration Certificate"), CalibrationCertificate},
        {QStringLiteral("Equipment"), Equipment},
        {QStringLiteral("Equipment System"), Equipment},
        {QStringLiteral("Equipment Repair"), Equipment},
        {QStringLiteral("Equipment Periodic"), EquipmentPeriodic},
        {QStringLiteral("Equipment Factory"), EquipmentFactory},
        {QStringLiteral("Uncertainties"), Uncertainties},
        {QStringLiteral("UncertaintiesAcm"), Uncertainties},
        {QStringLiteral("System Calibration Certificate"), SystemCalibrationCertificate},
    };
    return kinds.value(name, Test);
}

// The prefix may stand anywhere in the key: "Ports:1,2" gives kind 1 and value "1,2". A bare
// "Ports:" gives kind 1 with an empty value, so isKeyEmpty() is true for it. A key without a known
// prefix is kept whole as kind 0.
void VNATemplateInfo::parseKey(const QString& key)
{
    for (auto it = keyKinds().cbegin(); it != keyKinds().cend(); ++it) {
        if (key.contains(it.key())) {
            keyKind = it.value();
            keyValue = QString(key).remove(it.key());
            return;
        }
    }
    keyKind = 0;
    keyValue = key;
}

bool VNATemplateInfo::isKeyEmpty() const
{
    return keyValue.isEmpty();
}

void VNATemplateInfo::loadConfigMask(const QString& folder)
{
    QFile file(folder + QStringLiteral("config_mask.xml"));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString message;
    int line = 0;
    int column = 0;
    // A failed parse is followed by a fresh document, so callers find either a complete mask or an
    // empty one. The warning uses `name`, which must therefore be set before this call.
    if (!Tools::XmlLoader::setContent(configMask, file, true, &message, &line, &column)) {
        configMask = QDomDocument();
        qWarning().noquote() << QStringLiteral("VNATemplate::initTemplateData: Load mask config(%1): XML ERROR: "
                                               "Line %2, column %3: %4")
                                    .arg(name, QString::number(line), QString::number(column), message);
    }
}

VNATemplateInfo initTemplateData(const QString& name, const QString& version, const QString& instructionText,
                                 Tools::LocalizationCore* core, Settings* settings)
{
    VNATemplateInfo info;
    info.name = name;
    info.version = version;
    info.instructionText = instructionText;
    info.localizationCore = core;
    info.settings = settings;

    const QString folder = QStringLiteral(":/%1/%2/").arg(name, version);
    info.kind = VNATemplateInfo::kindOfName(name);

    info.editPage = Tools::getFileText(folder + QStringLiteral("template.html"));
    // Only the first "script.js" in the page is changed, by inserting "_demo" behind "script",
    // which gives "script_demo.js". A page without that reference stays as it is.
    if (settings && settings->isDemo()) {
        const int at = info.editPage.indexOf(QLatin1String("script.js"));
        if (at >= 0)
            info.editPage.insert(at + int(qstrlen("script")), QLatin1String("_demo"));
    }

    QSettings ini(folder + QStringLiteral("info.ini"), QSettings::IniFormat);
    // The codec has to be set before the first value is read, or non-ASCII text in the file would
    // be decoded differently.
    ini.setIniCodec("Windows-1251");
    ini.beginGroup(QStringLiteral("info"));
    info.prefix = ini.value(QStringLiteral("prefix")).toString();
    // A missing or non-numeric entry gives 0, and a page with model 0 gets no MODEL object.
    info.model = ini.value(QStringLiteral("model")).toInt();
    ini.endGroup();

    info.readPage = Tools::getFileText(folder + QStringLiteral("ReadMode/base_read_template.html"));
    info.instructionPage = Tools::getFileText(folder + QStringLiteral("Instr/base_instr_template.html"));
    info.basePrintPage = Tools::getFileText(folder + QStringLiteral("PrintMode/base/base_print_template.html"));
    info.halvernCertPrintPage =
        Tools::getFileText(folder + QStringLiteral("PrintMode/halvern_cert/halvern_cert_print_template.html"));
    info.halvernSystemCertPrintPage =
        Tools::getFileText(folder + QStringLiteral("PrintMode/halvern_cert_system/halvern_cert_print_template.html"));
    // A layout the template lacks leaves an empty text here, and VNATemplate::hasPrintDocument
    // takes that as having no such print.
    info.factoryCertPrintPage =
        Tools::getFileText(folder + QStringLiteral("PrintMode/factory_cert/factory_cert_print_template.html"));
    info.mainScript = Tools::getFileText(folder + QStringLiteral("template_main.js"));

    const Tools::Localizator localizator = core ? core->getLocalizatorFromResource(folder) : Tools::Localizator();
    // Replaces the raw text stored above, which could not be localised before the folder's table
    // was available.
    info.instructionText = localizator.localizeText(instructionText);
    info.localizationJson = localizator.toJsonStringFormat();
    // Both start out equal; this copy keeps the template's own table when localizationJson is
    // replaced.
    info.ownLocalizationJson = info.localizationJson;
    info.shortName = localizator.localize(QStringLiteral("ShortName"));
    info.fullName = localizator.localize(QStringLiteral("FullName"));

    info.loadConfigMask(folder);
    return info;
}
