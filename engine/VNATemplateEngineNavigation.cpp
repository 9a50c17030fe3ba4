// Page switching and the engine's modes: which page is shown, in which mode, and where each
// page sits among the navigation rows.

#include "VNATemplateEngine.h"

#include "VNATemplate.h"

#include <QDebug>

// Moves the engine from page to page and keeps all pages in one mode. The shared state is
// numActiveTemplate, which activePage() turns into a page or null, and modeEngine, which is copied
// into the pages whenever it changes here. A switch leaves the old page, records the new number,
// shows the new page and then saves. The row queries answer -1 where no page exists.
void VNATemplateEngine::slotSetDeviceReady(bool ready)
{
    setDeviceReady(ready);
}

// Losing the device forces READ unconditionally. Its return restores EDIT only for an editable
// load; otherwise the mode stays as it was.
void VNATemplateEngine::setDeviceReady(bool ready)
{
    if (!ready)
        setModeOfAll(READ);
    else if (editableLoad)
        setModeOfAll(EDIT);
}

void VNATemplateEngine::ShowTemplate(int number)
{
    switchTemplate(number);
}

void VNATemplateEngine::switchTemplate(int number)
{
    qDebug().noquote() << QStringLiteral("VNATemplateEngine::ShowTemplate(): numTemplate: %1").arg(number);
    // A page script that calls back into the engine while a switch runs starts no second one.
    if (fShowTemplate)
        return;
    // Tested before fShowTemplate is set, so a refused number cannot leave the switch locked.
    if (number < 0 || number >= templates.size()) {
        qWarning().noquote() << QStringLiteral("VNATemplateEngine::ShowTemplate(): no page %1 among %2 pages")
                                    .arg(number)
                                    .arg(templates.size());
        return;
    }
    // Any return added between here and the reset at the end would block all later switches.
    fShowTemplate = true;
    if (VNATemplate* old = activePage()) {
        // After a link failure the mode is already READ, which is why slotShowError() calls
        // exitTest() itself before it switches.
        if (modeEngine == EDIT)
            old->exitTest();
        old->setVisible(false);
    }
    // Set before showPage(), so that calls the new page makes into the engine find it as the
    // active one. Passing the current number is allowed and shows the same page again.
    numActiveTemplate = number;
    VNATemplate* page = templates.at(number);
    if (isDebugMode() && page->getType() == VNATemplateInfo::MainTable) {
        for (VNATemplate* each : templates)
            each->reloadTexts(false);
        page->setLocalizationJson(combinedLocalization());
    }
    page->showPage(this);
    SaveToFile();
    fShowTemplate = false;
}

// Unlike setModeOfAll(), this also hands each page the print method.
void VNATemplateEngine::SetMode(VNATemplateMode mode, Helpers::VNAPrintMode printMethod)
{
    modeEngine = mode;
    for (VNATemplate* page : templates) {
        page->setMode(mode);
        page->setPrintMethod(printMethod);
    }
}

void VNATemplateEngine::ClearTable()
{
    if (VNATemplate* page = activePage())
        page->runClearTable();
    SaveToFile();
}

int VNATemplateEngine::GetNumBeforeActiveTemplateInView() const
{
    return GetNumInViewForTemplate(numActiveTemplate - 1);
}

int VNATemplateEngine::GetNumAfterActiveTemplateInView() const
{
    return GetNumInViewForTemplate(numActiveTemplate + 1);
}

// The neighbour queries rely on the range test: with page 0 active, "before" asks for -1 and gets
// -1 back.
int VNATemplateEngine::GetNumInViewForTemplate(int n) const
{
    if (n < 0 || n >= templates.size())
        return -1;
    return templates.at(n)->getNumInView();
}

int VNATemplateEngine::GetNumMainTemplateInView() const
{
    return GetNumInViewForTemplate(numMainTemplate);
}

int VNATemplateEngine::getActiveTempalteType() const
{
    const VNATemplate* page = activePage();
    return page ? page->getType() : -1;
}

QString VNATemplateEngine::getActiveTempalteInstruction()
{
    VNATemplate* page = activePage();
    return page ? page->getInstructionHtml() : QString();
}

QString VNATemplateEngine::GetStartScripts()
{
    VNATemplate* page = activePage();
    return page ? page->buildScriptPrelude(false, Helpers::BASE_PRINT) : QString();
}

int VNATemplateEngine::getModeEngine() const
{
    return modeEngine;
}

int VNATemplateEngine::getCountTemplate() const
{
    return templates.size();
}

int VNATemplateEngine::GetCountTemplateWithSpacers() const
{
    return templates.size() + spacers.size();
}

// value() returns the null default for a negative or too large number, so callers must test the
// result.
VNATemplate* VNATemplateEngine::activePage() const
{
    return templates.value(numActiveTemplate, nullptr);
}

void VNATemplateEngine::setModeOfAll(int mode)
{
    modeEngine = mode;
    for (VNATemplate* page : templates)
        page->setMode(VNATemplateMode(mode));
}

QVector<TemplateViewItem> VNATemplateEngine::getViewTemplates() const
{
    QVector<TemplateViewItem> rows;
    const auto pageRow = [this](int index) {
        return TemplateViewItem{TemplateViewItem::VIEW_TEMPLATE, index, templates.at(index)->getShortName()};
    };
    if (spacers.isEmpty()) {
        for (int i = 0; i < templates.size(); ++i)
            rows.append(pageRow(i));
        return rows;
    }
    int next = 0; // the next spacer row
    // Here n counts rows and n - next counts pages. With three pages and spacers at 0 and 2, the
    // rows are spacer, page 0, spacer, page 1, page 2.
    for (int n = 0; n < templates.size() + spacers.size(); ++n) {
        // Only the next spacer is compared, so spacers must be sorted by ascending index; one
        // whose row has passed would hold back those after it.
        if (next < spacers.size() && spacers.at(next).index == n)
            rows.append(spacers.at(next++));
        else if (n - next < templates.size())
            rows.append(pageRow(n - next));
    }
    return rows;
}

QStringList VNATemplateEngine::GetShotNamesTemplates() const
{
    QStringList names;
    for (const VNATemplate* page : templates)
        names.append(page->getShortName());
    return names;
}
