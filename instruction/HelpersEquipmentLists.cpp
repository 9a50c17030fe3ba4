// Helpers: the equipment-list builder.

#include "HelpersResourceTools.h"

#include "ListEquipDevice.h"
#include "LocalizationCore.h"
#include "Settings.h"
#include "TessaraCore.h"
#include "VNALoadFile.h"
#include "XmlLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace {

// The skeleton's equipment page: the first child of the root whose "idd" holds "Equipment".
QDomNode equipmentElement(const QDomDocument &skeleton)
{
    // Looks at direct children only. A comment or text node converts to a null element, whose
    // attribute is empty and so cannot match; a document without a root skips the loop and gives
    // the null node.
    for (QDomNode node = skeleton.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.toElement().attribute(QStringLiteral("idd")).contains(QLatin1String("Equipment")))
            return node;
    }
    return QDomNode();
}

// config/key_dev_list of the equipment page, split at "," and trimmed; empty keys stay.
QStringList equipmentKeys(const QDomNode &equipment)
{
    // A missing element anywhere in this chain yields a null node with an empty value, and
    // splitting that gives a list of one empty key, not an empty list. Only the first child node
    // of key_dev_list is read.
    const QDomNode text = equipment.firstChildElement(QStringLiteral("config"))
                              .firstChildElement(QStringLiteral("key_dev_list"))
                              .firstChild();
    QStringList keys = text.nodeValue().split(QLatin1Char(','));
    for (QString &key : keys)
        key = key.trimmed();
    return keys;
}

} // namespace

QStringList Helpers::equipmentListConfigurations()
{
    // Each name is the stem of the skeleton file and part of the output names, and "_ru" in it
    // selects Russian, so renaming an entry changes all three.
    return {QStringLiteral("periodic"),      QStringLiteral("periodic_ru"),      QStringLiteral("TEST"),
            QStringLiteral("repair"),        QStringLiteral("periodic_demo"),    QStringLiteral("periodic_demo_ru"),
            QStringLiteral("factory_halvern"), QStringLiteral("factory_brim")};
}

int Helpers::CreateEQP(TessaraCore *core)
{
    // Without a core or its settings there is no program folder to work on; the result is the same
    // -1 as for an unreadable certificate list.
    if (!core || !core->getSettings()) {
        qWarning("CreateEQP(): no application core");
        return -1;
    }
    return CreateEQP(core->getSettings()->getExecPath(), core->getLocalizationCore());
}

int Helpers::CreateEQP(const QString &programFolder, Tools::LocalizationCore *localization)
{
    ListEquipDevice certificates;
    // Loaded once, before the first list is written, so a failure here leaves the device folders
    // untouched.
    if (!certificates.init(programFolder + QStringLiteral("/../Corvex/data/resource/certificate_devices_periodic.xml")))
        return -1;

    VNALoadFile writer(nullptr, nullptr);
    const QDir devices(programFolder + QStringLiteral("/devices"));
    const QStringList folders =
        devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);

    int result = 0;
    for (const QString &device : folders) {
        const QString folder = devices.filePath(device);
        for (const QString &config : equipmentListConfigurations()) {
            // "periodic_demo_ru" selects Russian, "repair" English. The locale is set before the
            // localizator is fetched below and is not restored afterwards: the last configuration,
            // "factory_brim", leaves it on English.
            if (localization)
                localization->setLocale(config.contains(QLatin1String("_ru"), Qt::CaseInsensitive) ? Tools::Russian
                                                                                                    : Tools::English);
            const QString skeletonPath = QStringLiteral("%1/%2.orf").arg(folder, config);
            if (!QFileInfo::exists(skeletonPath)) {
                qDebug().noquote() << QStringLiteral("CreateEQP(): File '%1' not found!!!").arg(device + QLatin1Char('/')
                                                                                             + config + ".orf");
                // A device need not have each configuration: a missing skeleton, like one without
                // an equipment page below, is skipped and does not change the result.
                continue;
            }
            // An unreadable or malformed skeleton has no equipment page.
            QDomDocument skeleton;
            Tools::XmlLoader::loadFile(skeleton, skeletonPath, true);
            const QDomNode equipment = equipmentElement(skeleton);
            if (equipment.isNull()) {
                qDebug("Equipment block not found!");
                continue;
            }
            const QStringList keys = equipmentKeys(equipment);

            // Made anew for each configuration, because localising and code replacement are
            // applied to it; `certificates` has to keep supplying the plain texts and the starting
            // point for the next language.
            ListEquipDevice localised(certificates);
            if (localization)
                localised.localize(localization->getLocalizatorFromFile(QStringLiteral("local_js")));
            localised.replaceCodes();

            // The engine reads the lists from the device folder itself.
            const QString plainPath = QStringLiteral("%1/equipment_%2.dev").arg(folder, config);
            // For "periodic_ru" the pair is equipment_periodic_ru.dev with the plain texts and
            // equipment_periodic_ru_default.dev with the localised ones.
            const QString localisedPath = QStringLiteral("%1/equipment_%2_default.dev").arg(folder, config);
            // Both lists are attempted before the codes are checked, so a failure of the first
            // does not hold back the second.
            const int plain = writer.SaveFileDevToPath(certificates.select(keys).toVariantList(), plainPath);
            const int local = writer.SaveFileDevToPath(localised.select(keys).toVariantList(), localisedPath);
            if (plain == 0 && local == 0) {
                qDebug().noquote() << QStringLiteral("File %1 saved.").arg(plainPath);
            } else {
                qWarning().noquote() << QStringLiteral("CreateEQP(): the equipment lists of %1/%2 are not saved "
                                                       "(writer codes %3, %4)")
                                            .arg(device, config)
                                            .arg(plain)
                                            .arg(local);
                // Remembered while the loops go on: one failed list does not stop the other
                // devices, and no later success resets it.
                result = 1;
            }
        }
    }
    return result;
}
