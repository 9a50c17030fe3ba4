// The report object of a page's scripts (REPORT): report paths, reading and writing the
// report's values and blocks, and the page's instruction texts.

#include "VNATemplate.h"

#include "ElementPath.h"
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
#include <QTextStream>

// Gives a null element when no report is attached. Qt's lookups on a null element yield null
// again, so the callers here search from it without testing configReport first.
QDomElement VNATemplate::reportRoot() const
{
    return configReport ? configReport->documentElement() : QDomElement();
}

// Picks the element a page path starts from, then leaves the walk to _getXmlElement. With
// "main/device_info/device" the first part is consumed and the walk starts at the main element;
// "item[2]/config" keeps both parts and starts at the report root; "config/limits" starts at the
// page's own item. An empty path still splits into one empty part, so taking the first part is
// valid.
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
        // A main element that doesn't exist is not made here, even when fCreatePath is set; the
        // start is then null.
        start = root.firstChildElement(QStringLiteral("main"));
    } else if (first.startsWith(QLatin1String("item[")) && first.endsWith(QLatin1Char(']'))) {
        // The selector stays in parts because it is itself the first step to resolve below the
        // root.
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
    // Page paths: positions count same-tag elements, an identifier matches exactly before it
    // matches contained, and a creating walk appends every missing step or none.
    QDomDocument document = configReport ? *configReport->document() : domNode.ownerDocument();
    const ElementPath::Result found =
        ElementPath::walk(domNode, listNames, ElementPath::pageDialect(), fCreatePath, &document);
    // listNames is in and out: the steps taken are cut from its front, so the caller finds there
    // what the walk did not reach. Three names with two steps taken leave one.
    listNames = listNames.mid(found.stepsTaken);
    return found.element;
}

QDomNode VNATemplate::_getXmlElement(QDomElement domNode, QStringList& listNames)
{
    return _getXmlElement(domNode, listNames, false);
}

// Reads the element's text with outer white space cut off, so a value of blanks counts as missing:
// " 5.2 " gives "5.2", while "   " or an unknown path gives default_data. The walk does not create
// steps, so reading leaves the report unchanged.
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

// Works in a fixed order: check the mode, find or create the element, write the value, merge the
// attributes, ask for the save. Each early return therefore skips everything after it, the save
// included.
void VNATemplate::SetData(QString path, QString var, QVariantMap attribs, bool fForceSave)
{
    guardPageCall("VNATemplate::SetData", [&] {
        // A refused write leaves the report as it was: not even the path to the value is made.
        if (mode == READ || mode == PRINT) {
            qWarning().noquote().nospace() << "VNATemplate::SetData(): Error write, mode not EDIT! "
                                           << "path: " << path << "var: " << var.left(20);
            return;
        }
        QDomElement element = getXmlElement(path, true).toElement();
        if (element.isNull()) {
            qCritical("VNATemplate::SetData: Trying to write data into null node");
            return;
        }
        // The first child decides how the value is stored: with no child a text node is added, an
        // element child refuses the write, and otherwise that node's value is replaced while later
        // siblings stay as they are.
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
        // Attributes are merged: the given keys are added or overwritten, and others already on
        // the element remain.
        for (auto it = attribs.cbegin(); it != attribs.cend(); ++it)
            element.setAttribute(it.key(), it.value().toString());

        // What a page writes in edit mode is measured data or a verdict: it goes to the file
        // now, not at the next page switch.
        if (mode == EDIT && configReport) {
            // Either call comes after both value and attributes are in place, so the saved report
            // holds them together.
            if (fForceSave)
                configReport->save();
            else
                configReport->saveSoon();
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

// Returns one of two shapes. An element that starts with text gives a single entry under its own
// tag name; otherwise each child with text gives an entry under the child's name. Same-named
// children share a key and the last non-blank one wins: low=1 followed by low=2 gives {low: 2}. An
// unknown path gives an empty map.
QVariantMap VNATemplate::GetDataList(QString path)
{
    return guardPageCall("VNATemplate::GetDataList", QVariantMap(), [&] {
        const QDomElement element = getXmlElement(path, false).toElement();
        QVariantMap list;
        const QDomNode first = element.firstChild();
        if (first.isText()) {
            // This text is passed on as stored, unlike the children's texts below, which are
            // trimmed.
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

// Finds the start for the block calls and removes from parts what the start already covers, so
// parts may come back empty, as for "main" alone. Unlike getXmlElement, it compares "main" with
// case. GetConfigBlock passes positionSelectsItem as true and can reach other items of the report;
// Clear passes false, so its "item[2]" is looked up below the page's own item.
QDomElement VNATemplate::blockStart(QStringList& parts, bool positionSelectsItem) const
{
    const QDomElement root = reportRoot();
    const QString first = parts.first();
    if (first == QLatin1String("main")) {
        parts.removeFirst();
        return root.firstChildElement(QStringLiteral("main"));
    }
    if (positionSelectsItem) {
        // "item[n]": the n-th item of the report. A position beyond an int parses as no step
        // and is then walked from the root, where it names nothing.
        const ElementPath::Step step = ElementPath::parseStep(first, ElementPath::pageDialect());
        if (step.form == ElementPath::Step::Position && step.name == QLatin1String("item")) {
            parts.removeFirst();
            // The position indexes the list of the root's item elements directly; value() gives a
            // null element instead of failing when the list is shorter.
            return Helpers::firstLevelElements(root, QStringLiteral("item")).value(step.position);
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
        // For "item[2]/config" only "config" is left to search below the chosen item. The notFound
        // flag is not read afterwards: the returned element alone carries the outcome.
        if (!parts.isEmpty()) {
            bool notFound = false;
            block = Helpers::getXmlElement(configReport ? configReport->document() : nullptr, start,
                                           parts.join(QLatin1Char('/')), Qt::CaseInsensitive, &notFound, true);
        }
        return Helpers::GetNodeStruct(block);
    });
}

// Without a path the block is the config element of the page's own item.
QVariant VNATemplate::GetConfigBlock()
{
    return GetConfigBlock(QStringLiteral("config"));
}

// Removes the children of the element but keeps the element and its attributes, so later paths to
// it still resolve. "main" alone leaves no parts, and the whole general data is emptied.
void VNATemplate::Clear(QString path)
{
    guardPageCall("VNATemplate::Clear", [&] {
        // Clearing is a write: a read or print view shares the report with the edit view, whose
        // next save would take the cleared element to the disk.
        if (mode == READ || mode == PRINT) {
            qWarning().noquote().nospace() << "VNATemplate::Clear(): Error write, mode not EDIT! path: " << path;
            return;
        }
        QStringList parts = path.split(QLatin1Char('/'));
        const QDomElement start = blockStart(parts, false);
        bool notFound = false;
        QDomElement element = parts.isEmpty()
            ? start
            : Tools::XmlHelper::getXmlElement(configReport ? configReport->document() : nullptr, start,
                                              parts.join(QLatin1Char('/')), Qt::CaseInsensitive, &notFound, false);
        // The first child is fetched anew on each pass, so no reference to a removed node is
        // followed. A null element has no children and the loop does not run.
        while (element.hasChildNodes())
            element.removeChild(element.firstChild());
        if (mode == EDIT && configReport)
            configReport->saveSoon();
    });
}

void VNATemplate::setPrintReady()
{
    printReady = true;
}

// instructionText has two meanings: outside debug mode it is the text to return, in debug mode it
// is the path of a file. That file is read and localized on every call, so an edit to it shows at
// the next call.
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
            // The codec must be set before the first read, or the stream would decode the file
            // with its default codec.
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
        // Without a localization core a default-built Localizator is used, so the text still takes
        // the same path.
        const Tools::Localizator localizator =
            localizationCore ? localizationCore->getLocalizatorFromDirectory(folder) : Tools::Localizator();
        return localizator.localizeText(text);
    });
}

// An empty com_name is the same as none: the name then comes from the report's general data, as
// the device always does.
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
        // An item without a version_template attribute is treated as version "1.0"; a missing idd
        // is passed as an empty string.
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
