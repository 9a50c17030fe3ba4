#include "VNATemplateInfo.h"

#include <QDebug>
#include <QFile>
#include <QMap>

namespace {

// Kind prefixes of configuration keys; fixed for the whole run.
const QMap<QString, int> &keyKinds()
{
    static const QMap<QString, int> kinds{{QStringLiteral("Ports:"), 1}};
    return kinds;
}

} // namespace

void VNATemplateInfo::parseKey(const QString &key)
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

void VNATemplateInfo::loadConfigMask(const QString &folder)
{
    QFile file(folder + QStringLiteral("config_mask.xml"));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString message;
    int line = 0;
    int column = 0;
    if (!configMask.setContent(&file, true, &message, &line, &column)) {
        configMask = QDomDocument();
        qWarning().noquote() << QStringLiteral("VNATemplate::initTemplateData: Load mask config(%1): XML ERROR: "
                                               "Line %2, column %3: %4")
                                    .arg(name, QString::number(line), QString::number(column), message);
    }
}
