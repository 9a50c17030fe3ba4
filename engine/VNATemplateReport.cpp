// The report object of a page's scripts (REPORT): report paths, reading and writing the
// report's values and blocks, and the page's instruction texts.

#include "VNATemplate.h"

#include "Instruction.h"
#include "LocalizationCore.h"
#include "Localizator.h"
#include "PageCallGuard.h"
#include "Settings.h"
#include "VNAConfig.h"
#include "VNATemplateEngine.h"
#include "XmlHelper.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// One step of a report path.
struct PathStep
{
    enum Form { Plain, Position, Identifier, Invalid };
    Form form = Invalid;
    QString tag;
    int position = -1;
    QString identifier;
};

// "name", "name[n]" (n decimal digits) or "name[text]"; the tag is what stands before the
// last bracket group. An empty part, an empty tag or a position beyond an int is invalid.
PathStep parseStep(const QString& part)
{
    PathStep step;
    QString tag = part;
    const int open = part.endsWith(QLatin1Char(']')) ? part.lastIndexOf(QLatin1Char('[')) : -1;
    if (open >= 0) {
        tag = part.left(open);
        const QString inside = part.mid(open + 1, part.size() - open - 2);
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (digits.match(inside).hasMatch()) {
            bool ok = false;
            step.position = inside.toInt(&ok);
            step.form = ok ? PathStep::Position : PathStep::Invalid;
        } else {
            step.form = PathStep::Identifier;
            step.identifier = inside;
        }
    } else {
        step.form = PathStep::Plain;
    }
    step.tag = tag;
    if (tag.isEmpty())
        step.form = PathStep::Invalid;
    return step;
}

// The child `step` names; for a position past the end, `*count` is the number of children with
// the step's tag.
QDomElement findStep(const QDomElement& parent, const PathStep& step, int* count = nullptr)
{
    const QString idd = QStringLiteral("idd");
    switch (step.form) {
    case PathStep::Plain:
        return parent.firstChildElement(step.tag);
    case PathStep::Position: {
        int seen = 0;
        for (QDomElement child = parent.firstChildElement(step.tag); !child.isNull();
             child = child.nextSiblingElement(step.tag)) {
            if (seen++ == step.position)
                return child;
        }
        if (count)
            *count = seen;
        return QDomElement();
    }
    case PathStep::Identifier: {
        // An exact identifier first: "item[Accuracy]" must not land in "AccuracyMeasurement"
        // when an "Accuracy" item exists.
        QDomElement contains;
        for (QDomElement child = parent.firstChildElement(step.tag); !child.isNull();
             child = child.nextSiblingElement(step.tag)) {
            const QString value = child.attribute(idd);
            if (step.identifier.isEmpty() || value.compare(step.identifier, Qt::CaseInsensitive) == 0)
                return child;
            if (contains.isNull() && value.contains(step.identifier, Qt::CaseInsensitive))
                contains = child;
        }
        return contains;
    }
    case PathStep::Invalid:
        break;
    }
    return QDomElement();
}

} // namespace

QDomElement VNATemplate::reportRoot() const
{
    return configReport ? configReport->documentElement() : QDomElement();
}

QDomNode VNATemplate::getXmlElement(QString path, bool fCreatePath)
{
    QStringList parts = path.split(QLatin1Char('/'));
    const QString first = parts.first();
    const QDomElement root = reportRoot();
    QDomElement start;
    // Only "main" itself selects the general data: a first part such as "domain" is the
    // page's own.
    if (first.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
        || first.compare(QLatin1String("item[main]"), Qt::CaseInsensitive) == 0) {
        parts.removeFirst();
        start = root.firstChildElement(QStringLiteral("main"));
    } else if (first.startsWith(QLatin1String("item[")) && first.endsWith(QLatin1Char(']'))) {
        start = root;
    } else {
        start = item;
    }
    return _getXmlElement(start, parts, fCreatePath);
}

QDomNode VNATemplate::getXmlElement(QString path)
{
    return getXmlElement(path, false);
}

QDomNode VNATemplate::_getXmlElement(QDomElement domNode, QStringList& listNames, bool fCreatePath)
{
    // An empty part names no element: nothing is read through it, and nothing is created on
    // the way to it either.
    if (domNode.isNull() || listNames.contains(QString()))
        return QDomElement();
    while (!listNames.isEmpty()) {
        const PathStep step = parseStep(listNames.first());
        if (step.form == PathStep::Invalid)
            return QDomElement();
        int count = 0;
        QDomElement child = findStep(domNode, step, &count);
        if (child.isNull()) {
            if (!fCreatePath)
                return QDomElement();
            // Appended elements: one for a name or an identifier (it is then the one the step
            // finds), as many as a position needs, the last of them being the one it names.
            QDomDocument document = configReport ? *configReport->document() : domNode.ownerDocument();
            const int missing = step.form == PathStep::Position ? step.position - count + 1 : 1;
            for (int k = 0; k < missing; ++k) {
                child = document.createElement(step.tag);
                if (step.form == PathStep::Identifier)
                    child.setAttribute(QStringLiteral("idd"), step.identifier);
                domNode.appendChild(child);
            }
        }
        listNames.removeFirst();
        domNode = child;
    }
    return domNode;
}

QDomNode VNATemplate::_getXmlElement(QDomElement domNode, QStringList& listNames)
{
    return _getXmlElement(domNode, listNames, false);
}

QVariant VNATemplate::GetData(QString path, QVariant default_data)
{
    return guardPageCall("VNATemplate::GetData", QVariant(), [&] {
        const QString text = getXmlElement(path, false).toElement().text().trimmed();
        if (!text.isEmpty())
            return QVariant(text);
        return default_data.isValid() ? default_data : QVariant();
    });
}

QVariant VNATemplate::GetData(QString path)
{
    return GetData(path, QVariant());
}

void VNATemplate::SetData(QString path, QString var, QVariantMap attribs, bool fForceSave)
{
    guardPageCall("VNATemplate::SetData", [&] {
        QDomElement element = getXmlElement(path, true).toElement();
        if (element.isNull()) {
            qCritical("VNATemplate::SetData: Trying to write data into null node");
            return;
        }
        const QDomNode first = element.firstChild();
        if (first.isNull()) {
            element.appendChild(configReport->document()->createTextNode(var));
        } else if (first.isElement()) {
            // The value would vanish into the child's node value.
            qWarning().noquote() << QStringLiteral("VNATemplate::SetData: element has child elements, value not "
                                                   "written, path: ") + path;
            return;
        } else {
            element.firstChild().setNodeValue(var);
        }
        for (auto it = attribs.cbegin(); it != attribs.cend(); ++it)
            element.setAttribute(it.key(), it.value().toString());

        switch (mode) {
        case EDIT:
            if (fForceSave)
                configReport->save();
            break;
        case INSTR:
            break;
        case READ:
        case PRINT:
            qWarning().noquote().nospace() << "VNATemplate::SetData(): Error write, mode not EDIT! "
                                           << "path: " << path << "var: " << var.left(20);
            break;
        }
    });
}

void VNATemplate::SetData(QString path, QString var, QVariantMap attribs)
{
    SetData(path, var, attribs, false);
}

void VNATemplate::SetData(QString path, QString var, bool fForceSave)
{
    SetData(path, var, QVariantMap(), fForceSave);
}

void VNATemplate::SetData(QString path, QString var)
{
    SetData(path, var, QVariantMap(), false);
}

QVariantMap VNATemplate::GetDataList(QString path)
{
    return guardPageCall("VNATemplate::GetDataList", QVariantMap(), [&] {
        const QDomElement element = getXmlElement(path, false).toElement();
        QVariantMap list;
        const QDomNode first = element.firstChild();
        if (first.isText()) {
            list.insert(element.tagName(), first.toText().data());
            return list;
        }
        for (QDomNode child = first; !child.isNull(); child = child.nextSibling()) {
            const QString text = child.toElement().text().trimmed();
            if (!text.isEmpty())
                list.insert(child.nodeName(), text);
        }
        return list;
    });
}

QDomElement VNATemplate::blockStart(QStringList& parts, bool positionSelectsItem) const
{
    static const QRegularExpression itemPosition(QStringLiteral("^item\\[([0-9]+)\\]$"));
    const QDomElement root = reportRoot();
    const QString first = parts.first();
    if (first == QLatin1String("main")) {
        parts.removeFirst();
        return root.firstChildElement(QStringLiteral("main"));
    }
    if (positionSelectsItem) {
        const QRegularExpressionMatch position = itemPosition.match(first);
        if (position.hasMatch()) {
            parts.removeFirst();
            bool ok = false;
            const int index = position.captured(1).toInt(&ok);
            return ok ? Helpers::firstLevelElements(root, QStringLiteral("item")).value(index) : QDomElement();
        }
        if (first.startsWith(QLatin1String("item[")) && first.endsWith(QLatin1Char(']')))
            return root;
    }
    return item;
}

QVariant VNATemplate::GetConfigBlock(QString path)
{
    return guardPageCall("VNATemplate::GetConfigBlock", QVariant(), [&] {
        QStringList parts = path.split(QLatin1Char('/'));
        const QDomElement start = blockStart(parts, true);
        // Nothing left of the path: the block is the start itself.
        QDomElement block = start;
        if (!parts.isEmpty()) {
            bool notFound = false;
            block = Helpers::getXmlElement(configReport ? configReport->document() : nullptr, start,
                                           parts.join(QLatin1Char('/')), Qt::CaseInsensitive, &notFound, true);
        }
        return Helpers::GetNodeStruct(block);
    });
}

QVariant VNATemplate::GetConfigBlock()
{
    return GetConfigBlock(QStringLiteral("config"));
}

void VNATemplate::Clear(QString path)
{
    guardPageCall("VNATemplate::Clear", [&] {
        QStringList parts = path.split(QLatin1Char('/'));
        const QDomElement start = blockStart(parts, false);
        bool notFound = false;
        QDomElement element = parts.isEmpty()
            ? start
            : Tools::XmlHelper::getXmlElement(configReport ? configReport->document() : nullptr, start,
                                              parts.join(QLatin1Char('/')), Qt::CaseInsensitive, &notFound, false);
        while (element.hasChildNodes())
            element.removeChild(element.firstChild());
    });
}

void VNATemplate::setPrintReady()
{
    printReady = true;
}

QString VNATemplate::GetInstruction()
{
    return guardPageCall("VNATemplate::GetInstruction", QString(), [&] {
        if (!debugMode())
            return templateInfo.instructionText;

        const QString path = templateInfo.instructionText;
        if (path.isEmpty()) {
            qDebug("VNATemplate::GetInstruction: instruction path is empty.");
            return QString();
        }
        QString text;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            text = stream.readAll();
            qDebug().noquote().nospace() << "VNATemplate::GetInstruction: Open instruction for "
                                         << templateInfo.shortName << ": " << path;
        } else {
            qCritical().noquote().nospace() << "VNATemplate::GetInstruction: Error open instruction for "
                                            << templateInfo.shortName << ": " << path;
        }
        const QString folder = (settings ? settings->getExecPath() : Helpers::programFolder()) + QLatin1Char('/')
            + templateDir;
        const Tools::Localizator localizator =
            localizationCore ? localizationCore->getLocalizatorFromDirectory(folder) : Tools::Localizator();
        return localizator.localizeText(text);
    });
}

QString VNATemplate::GetDeviceConfigurationTable(QString com_name)
{
    return guardPageCall("VNATemplate::GetDeviceConfigurationTable", QString(), [&] {
        if (com_name.isEmpty())
            com_name = getXmlElement(QStringLiteral("item[main]/device_info/com_name")).toElement().text();
        const QString device = getXmlElement(QStringLiteral("item[main]/device_info/device")).toElement().text();
        if (item.isNull()) {
            qCritical("VNATemplate::GetDeviceConfigurationTable()::template not found in templates list!");
            return QString();
        }
        Instruction instruction(localizationCore, nullptr);
        return instruction.createTestInstruction(item.firstChildElement(QStringLiteral("config")),
                                                 item.attribute(QStringLiteral("idd")),
                                                 item.attribute(QStringLiteral("version_template"), QStringLiteral("1.0")),
                                                 com_name, device);
    });
}

QString VNATemplate::GetDeviceConfigurationTable()
{
    return GetDeviceConfigurationTable(QString());
}
