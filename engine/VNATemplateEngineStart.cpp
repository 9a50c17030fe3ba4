// Starting a report: the verification-method choice, the print methods, the general data of
// a new report and the loading of every page; saving and closing it.

#include "VNATemplateEngine.h"

#include "LocalizationCore.h"
#include "Localizator.h"
#include "Settings.h"
#include "SocketController.h"
#include "VNASelectMethod.h"
#include "VNATemplate.h"
#include "XmlSaver.h"

#include <QDate>
#include <QDebug>
#include <QDialog>
#include <utility>
#include <QEventLoop>
#include <QTimer>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Works in two passes over the item elements. The first sets `enabled` on each item by whether the
// method lists it, and the second moves the listed items behind `main` in method order, with group
// titles and splitters between them. A method that still offers a further choice is refused before
// `root` is touched, so on false the tree is unchanged.
bool VNATemplateEngine::filterAndSortTemplatesInFile(QDomElement& root, const VerificationMethod& method)
{
    if (!method.subMethods.methods.isEmpty()) {
        qWarning("VNATemplateEngine::filterAndSortTemplatesInFile: submethods founded in method filter");
        return false;
    }

    // An entry matches on identifier and key together, so two items of one template with different
    // keys are told apart.
    const auto named = [](const QDomElement& item, const TestEntry& entry) {
        return item.attribute(QStringLiteral("idd")) == entry.name && item.attribute(QStringLiteral("key")) == entry.key;
    };

    // The loop runs over a list collected beforehand, so removing an item from the tree does not
    // disturb it.
    for (QDomElement item : Helpers::firstLevelElements(root, QStringLiteral("item"))) {
        if (!item.hasAttribute(QStringLiteral("idd"))) {
            root.removeChild(item);
            continue;
        }
        bool listed = false;
        for (const TestGroup& group : method.groups) {
            for (const TestEntry& entry : group.tests)
                listed = listed || named(item, entry);
        }
        // An item the method does not list stays in the report with `enabled` set to false; only
        // items without `idd` are removed.
        item.setAttribute(QStringLiteral("enabled"), boolText(listed));
    }

    // Collected after the removals, so no dropped item can be moved back into the tree. The
    // handles stay valid while their elements change places.
    const QList<QDomElement> items = Helpers::firstLevelElements(root, QStringLiteral("item"));
    const QDomElement mainElement = root.firstChildElement(QStringLiteral("main"));
    QDomDocument document = root.ownerDocument();
    // Each group is put directly after `main`, the last group first, so the groups end up in
    // method order; an item of several groups is moved again and stays in the first of them.
    for (int g = method.groups.size() - 1; g >= 0; --g) {
        const TestGroup& group = method.groups.at(g);
        // Backwards as well, because each insertion lands directly behind `main` and pushes the
        // earlier ones down. Groups [A, B] and [C] with titles give main, title 1, A, B, splitter,
        // title 2, C.
        for (int e = group.tests.size() - 1; e >= 0; --e) {
            for (const QDomElement& item : items) {
                if (named(item, group.tests.at(e))) {
                    root.insertAfter(item, mainElement);
                    break;
                }
            }
        }
        if (!group.title.isEmpty()) {
            QDomElement title = document.createElement(QStringLiteral("spacer"));
            title.setAttribute(QStringLiteral("type"), QStringLiteral("title"));
            title.appendChild(document.createTextNode(group.title));
            root.insertAfter(title, mainElement);
        }
        // Written after the title, so the splitter ends up in front of it; the first group gets
        // none, as nothing precedes it.
        if (g > 0) {
            QDomElement splitter = document.createElement(QStringLiteral("spacer"));
            splitter.setAttribute(QStringLiteral("type"), QStringLiteral("splitter"));
            root.insertAfter(splitter, mainElement);
        }
    }
    return true;
}

// The two lists run in parallel, and the operator's row is counted back by outputReport, which
// skips the instruction print in the same way. Both skips have to change together, or a row would
// start a different print method.
QPair<QStringList, QStringList> VNATemplateEngine::findPrintMethodsData(QVector<Helpers::VNAPrintMode> methods)
{
    const Tools::Localizator localizator = localizationCore
        ? localizationCore->getLocalizatorFromFile(QStringLiteral("select_print"))
        : Tools::Localizator();
    QStringList names;
    QStringList hints;
    for (const Helpers::VNAPrintMode& method : methods) {
        if (method.mode == Helpers::BASE_INSTR)
            continue;
        names.append(localizator.localize(method.name));
        hints.append(localizator.localize(method.name + QStringLiteral("_HINT")));
    }
    return {names, hints};
}

// The order matters: the open step is ended first so that its last data is in the report, then the
// report is saved, and fLoadTemplate is cleared last because SaveToFile writes nothing without it.
void VNATemplateEngine::Close()
{
    if (VNATemplate* page = activePage())
        page->exitTest();
    if (modeEngine != EDIT)
        deviceInfo = VNADeviceInfo();
    SaveToFile();
    // The report's last state is written before the window goes: should it fail, the operator
    // is told now, while there is a window to tell it in, not never.
    if (XmlSaver* saver = configReport.getSaver()) {
        if (saver->isBusy()) {
            // Events keep running while the saver works. The wait ends with the idle signal or
            // after CloseSaveWaitMs, whichever comes first, so a saver that hangs cannot block
            // closing for good.
            QEventLoop loop;
            connect(saver, &XmlSaver::signalIdle, &loop, &QEventLoop::quit);
            QTimer::singleShot(CloseSaveWaitMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    fLoadTemplate = false;
}

// Writes only in EDIT mode and only between the end of LoadTemplate and the end of Close; at other
// times the call does nothing.
void VNATemplateEngine::SaveToFile()
{
    qDebug().noquote() << QStringLiteral("VNATemplateEngine::SaveToFile::this->fLoadTemplate: ") + boolText(fLoadTemplate);
    if (modeEngine == EDIT && fLoadTemplate)
        configReport.save();
}

// Points to a member of the engine, so it is valid as long as the engine is, and the caller must
// not delete it.
VNAConfig* VNATemplateEngine::getConfigReport()
{
    return &configReport;
}

// Asks level by level until a method without further choices is reached, writes the selection back
// in place of the old `select_method` node and filters the items by the chosen method. A report
// without methods or a cancelled dialog returns false before the tree is changed.
bool VNATemplateEngine::methodSelect(QObject* parent, QDomElement& root)
{
    QDomElement main = root.firstChildElement(QStringLiteral("main"));
    QDomElement old = main.firstChildElement(QStringLiteral("select_method"));
    if (old.isNull()) {
        qInfo("VNATemplateEngine::methodSelect: methods node not found in report.");
        return false;
    }
    MethodSelection level = parseSelectMethods(old);
    if (level.methods.isEmpty()) {
        qInfo("VNATemplateEngine::methodSelect: methods not found in report.");
        return false;
    }
    if (localizationCore)
        localizeMethods(level.methods, localizationCore->getLocalizatorFromFile(QStringLiteral("select_method")));

    MethodSelection remembered;
    VerificationMethod chosen;
    // A single method is taken without asking; when it offers a further choice, that choice
    // is asked, or the method could never be filtered and the report never started.
    if (level.methods.size() == 1 && level.methods.first().subMethods.methods.isEmpty()) {
        chosen = level.methods.first();
    } else {
        if (level.methods.size() == 1) {
            // Copied out first: assigning a part of `level` to `level` frees that part while
            // it is still read.
            MethodSelection sub = level.methods.first().subMethods;
            level = std::move(sub);
        }
        // A parent that is not a widget gives null here.
        QWidget* centerOn = qobject_cast<QWidget*>(parent);
        // Each accepted dialog goes down one level; the loop ends at a method that has no
        // sub-methods, which is what filterAndSortTemplatesInFile requires.
        for (;;) {
            // The first level marked mustRerun is kept whole, so its complete choice is written
            // back to the report and can be offered again. Levels further down do not replace it.
            if (level.mustRerun && remembered.methods.isEmpty())
                remembered = level;
            VNASelectMethod dialog;
            dialog.InitInterface(centerOn);
            dialog.setContent(tr("Verification Method Select"), level);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            chosen = dialog.getSelectedMethod();
            if (chosen.subMethods.methods.isEmpty())
                break;
            level = chosen.subMethods;
        }
    }
    // With no level to ask again, only the chosen method is written. It has no sub-methods, so a
    // later load of the report finds a single method and takes it without a dialog.
    if (remembered.methods.isEmpty())
        remembered.methods.append(chosen);

    QDomElement written = writeSelectMethods(remembered, root.ownerDocument());
    // The old node marks the position, so it can only be removed once the new one is in place.
    main.insertAfter(written, old);
    main.removeChild(old);

    if (!filterAndSortTemplatesInFile(root, chosen)) {
        qWarning("Helpers::MethodSelect: Error filter and sort templates");
        return false;
    }
    if (VNATemplate* page = activePage())
        page->save();
    return true;
}

// Runs in a fixed order: the method choice, which decides which pages exist, then the print
// methods, the general data of a new report, and last the loading of the pages. False means that
// the report was not started, and fLoadTemplate is then not set.
bool VNATemplateEngine::LoadTemplate(QObject* parent)
{
    // Nothing may start from a configuration whose load failed.
    if (!fConfigLoaded)
        return false;

    // The operator is told about the missing connection, but loading goes on.
    if (modeEngine == EDIT && socketController && !socketController->isConnectionSuccessed())
        slotShowError("ERROR load templ");

    // A QDomElement is a handle on the shared tree, so what methodSelect changes through `root` is
    // changed in configReport itself.
    QDomElement root = configReport.documentElement();
    const QList<QDomElement> methods = Helpers::firstLevelElements(
        root.firstChildElement(QStringLiteral("main")).firstChildElement(QStringLiteral("select_method")),
        QStringLiteral("method"));
    qDebug().noquote() << QStringLiteral("VNATemplateEngine::LoadTemplate: fOpenReport = ")
            + boolText(deviceInfo.fOpenReport);

    if (!methods.isEmpty() && modeEngine != INSTR) {
        qDebug("VNATemplateEngine::LoadTemplate: load with method select");
        if (!methodSelect(parent, root))
            return false;
        // The pages have to follow the enabled flags and the item order that methodSelect has just
        // written.
        initTemplatesFromConfig();
        localizationCheck();
        // The chosen method may leave the main table out: there is then nothing to start.
        finishLoad(configReport.getFullPath());
        if (!fConfigLoaded)
            return false;
        tuningSocketController(true);
    }

    printMethods = Helpers::loadSelectPrint(root);
    fExcelMode = Helpers::loadExcelMode(root);
    GenerateDataFromReport();

    // The main table is left out here and loaded after all other pages. Its index must be valid by
    // then, since at() does no recovery from a wrong one.
    for (int i = 0; i < templates.size(); ++i) {
        if (i != numMainTemplate)
            templates.at(i)->Load(this);
    }
    templates.at(numMainTemplate)->Load(this);
    // Set only now: until here SaveToFile does not write the report.
    fLoadTemplate = true;
    qDebug().noquote().nospace() << "VNATemplateEngine::LoadTemplateMain(): this->modeEngine: " << modeEngine;
    return true;
}

// Goes on in two cases: a new report in EDIT mode, and INSTR mode whatever fOpenReport says. A
// reopened report in EDIT mode, or READ and PRINT, returns at once, so stored data is not
// overwritten.
void VNATemplateEngine::GenerateDataFromReport()
{
    if ((deviceInfo.fOpenReport || modeEngine != EDIT) && modeEngine != INSTR)
        return;
    VNATemplate* page = activePage();
    if (!page || !settings)
        return;

    LoadDevice();
    page->save();

    // The report brings the beginning of the number and the device and counter are appended: "HC"
    // with serial number 123, revision B and counter 7 becomes "HC-123-B-0007". The counter is
    // padded to four digits, and a longer one is not cut. A report with an empty number gets
    // neither the number nor the global counter.
    const QString certificate = page->GetData(QStringLiteral("main/info/num_cert")).toString();
    if (!certificate.isEmpty()) {
        const QString counter = QStringLiteral("%1").arg(settings->GetNumCert(), 4, 10, QLatin1Char('0'));
        page->SetData(QStringLiteral("main/info/num_cert"),
                      certificate + QStringLiteral("-%1-%2-%3").arg(deviceInfo.serialNumber, deviceInfo.revision, counter),
                      false);
        page->SetData(QStringLiteral("main/info/global_number_cert"), counter, false);
    }

    // value() gives an empty text for an entry the list lacks, where at() would require it to
    // exist.
    const QStringList user = settings->getUserInfo();
    page->SetData(QStringLiteral("main/info/date"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), false);
    page->SetData(QStringLiteral("main/user/name"), user.value(0), false);
    page->SetData(QStringLiteral("main/user/function"), user.value(1), false);
    page->SetData(QStringLiteral("main/device_info/serial_number"), deviceInfo.serialNumber, false);
    page->SetData(QStringLiteral("main/device_info/com_version"), deviceInfo.softwareVersion, false);
    page->SetData(QStringLiteral("main/device_info/connectors"), deviceInfo.connectorNames.join(QLatin1Char(',')), false);
    // The last part of this path comes from the settings, so the revision is stored under a
    // different node for each build type.
    page->SetData(QStringLiteral("main/info/") + settings->getBuildType(), deviceInfo.revision, false);
    page->SetData(QStringLiteral("main/info/tessara_version"), settings->GetAppVersion(), false);

    qInfo("saving ext serials");
    if (deviceInfo.kind == 2) {
        if (deviceInfo.connectedDevice)
            page->SetData(QStringLiteral("main/device_info/connected_device"),
                          deviceInfo.connectedDevice->getDisplayedModel(), false);
        // The serialized list is imported, with all its children, before it is appended, because a
        // node belongs to the document that created it. A missing `main` is only logged, and the
        // data set above stays in place.
        QDomElement main = configReport.documentElement().firstChildElement(QStringLiteral("main"));
        if (main.isNull())
            qCritical("VNATemplateEngine::GenerateDataFromReport: Error saving complex info, main block not found.");
        else
            main.appendChild(configReport.document()->importNode(deviceInfo.complexList.serialize(), true));
    }
    SaveToFile();
}
