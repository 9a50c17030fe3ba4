// The xlsx export: the file name, loading the pages into hidden views, finding their tables,
// and the workbook's sheets in order.

#include "VNAExcelEngine.h"

#include "DialogRunner.h"
#include "VNAConfig.h"
#include "VNAMessageBox.h"
#include "VNAPrintEngine.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"
#include "XlsxDocument.h"

#include <QDebug>
#include <QProgressDialog>
#include <QWebFrame>
#include <QWebPage>

#include <memory>

const QString VNAExcelEngine::mainSheetName = QStringLiteral("Main Test");
const QString VNAExcelEngine::generalSheetName = QStringLiteral("General");

// The selector names the data and result tables alone; the main table carries the type
// "main_table" and is looked up by mainTestTable.
VNAExcelEngine::VNAExcelEngine(const QList<VNATemplate*>& pageList, QWidget* ownerWidget, Tools::LocalizationCore* core,
                               QObject* parent)
    : QObject(parent)
    , pages(pageList)
    , owner(ownerWidget)
    , selector(QStringLiteral("*[type='data_table'],*[type='result_table']"))
    , localizationCore(core)
{
}

VNAExcelEngine::~VNAExcelEngine()
{
    // The views are made without a parent, so no QObject tree deletes them.
    qDeleteAll(views);
}

// "C:/data/run1.orf" gives "run1": the part from the last "/" on is kept, then the slash and
// ".orf" are removed. The match is case-sensitive, so "run1.ORF" keeps its ending. An empty path
// gives an empty name.
QString VNAExcelEngine::defaultFileName(const QString& reportPath)
{
    const int slash = reportPath.lastIndexOf(QLatin1Char('/'));
    QString name = slash < 0 ? reportPath : reportPath.mid(slash);
    name.remove(QLatin1Char('/'));
    name.remove(QStringLiteral(".orf"), Qt::CaseSensitive);
    return name;
}

// Replaces what a sheet name may not hold, cuts it to length, then numbers it until it is free:
// the heading "S11/S21" gives "S11_S21", or "S11_S21 (2)" if that is taken.
QString VNAExcelEngine::sheetName(const QString& heading, const QStringList& taken, int position)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString name;
    for (const QChar c : heading) {
        if (c.category() == QChar::Other_Control)
            continue; // the line feeds of a heading laid out over several lines
        name.append(forbidden.contains(c) ? QLatin1Char('_') : c);
    }
    // Cut to `length` without splitting a character, and without the apostrophes a sheet name
    // may not begin or end with.
    auto fit = [](QString text, int length) {
        // A character outside the basic plane takes two QChars. If the last one kept is the first
        // half of such a pair, the cut moves one place back and drops the whole character.
        if (text.size() > length)
            text.truncate(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
        while (text.startsWith(QLatin1Char('\'')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char('\'')))
            text.chop(1);
        return text;
    };
    name = fit(name, XlsxDocument::maxSheetNameLength);
    if (name.isEmpty())
        name = QStringLiteral("Sheet %1").arg(position);

    QStringList used = taken;
    // The sheet "General" is written after the page sheets and so is not yet in `taken`; without
    // this line a page headed "General" would claim the name first.
    used << mainSheetName << generalSheetName;
    auto isUsed = [&used](const QString& candidate) {
        const QString folded = candidate.toCaseFolded();
        for (const QString& other : qAsConst(used)) {
            if (other.toCaseFolded() == folded)
                return true;
        }
        return false;
    };
    QString unique = name;
    for (int n = 2; isUsed(unique); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // Each try starts from `name`, not from the last candidate, so suffixes do not pile up.
        // The name gives way to the suffix: " (2)" has 4 characters, so at most maxSheetNameLength
        // - 4 of the name stay.
        unique = fit(name, XlsxDocument::maxSheetNameLength - suffix.size()) + suffix;
    }
    return unique;
}

void VNAExcelEngine::exportToExcel(VNATemplateEngine* templateEngine)
{
    VNAConfig* report = templateEngine ? templateEngine->getConfigReport() : nullptr;
    const QString proposed = defaultFileName(report ? report->getFullPath() : QString());
    const QString fileName =
        DialogRunner::current()->getSaveFileName(owner, tr("SaveAs..."), proposed, QStringLiteral("XLSX(*.xlsx)"));
    if (fileName.isEmpty())
        return;

    // Loading waits for the file choice, so a cancelled dialog costs no page load, and precedes
    // the sheets, which read the views and tables it fills.
    collectTables(templateEngine);
    if (pages.isEmpty())
        return;

    XlsxDocument document;
    writeTableSheet(mainTestTable(), document, mainSheetName);
    for (int i = 0; i < pages.size(); ++i) {
        const PageSheet sheet = pageSheet(i);
        if (!tables.at(i).isEmpty())
            writePageSheet(sheet, document);
    }
    writeTableSheet(generalTable(), document, generalSheetName);
    // Writing a sheet selects it, so without this the last one written would stay the current
    // sheet.
    document.selectSheet(mainSheetName);

    QString error;
    if (!document.save(fileName, &error)) {
        qWarning().noquote() << QStringLiteral("VNAExcelEngine::exportToExcel: Error saving file: ") + fileName;
        qDebug().noquote() << QStringLiteral("VNAExcelEngine::exportToExcel: ") + error;
        showInformation(tr("The file '%1' could not be written.").arg(fileName.toHtmlEscaped()));
    }
}

// Appends one view and one list per page, so index i means the same page in `pages`, `views` and
// `tables`. A second call would append again while the lookups kept using the first set, so call
// it once per exporter.
void VNAExcelEngine::collectTables(VNATemplateEngine* templateEngine)
{
    engine = templateEngine;
    // Cancelling the dialog does not stop the export: the operator has chosen the file already.
    std::unique_ptr<QProgressDialog> progress(VNAPrintEngine::makeProgressDialog(pages.size()));
    const Helpers::VNAPrintMode basePrint;
    for (int i = 0; i < pages.size(); ++i) {
        progress->setValue(i);
        auto* view = new VNAWebView(nullptr);
        views.append(view);
        pages.at(i)->Show(view, templateEngine, basePrint);
        // The search runs as soon as Show returns, so the page must have its tables in place by
        // then. A page without a match adds an empty list, which keeps the indexes aligned.
        tables.append(view->page()->mainFrame()->findAllElements(selector).toList());
    }
    progress->close();
}

VNAWebView* VNAExcelEngine::mainTableView() const
{
    for (int i = 0; i < pages.size() && i < views.size(); ++i) {
        if (pages.at(i)->getName().contains(QLatin1String("Main Table"), Qt::CaseInsensitive))
            return views.at(i);
    }
    return nullptr;
}

// A missing marker needs no check of its own: a search in a null QWebElement gives a null one
// again, and parseTable turns that into an empty grid.
VNAExcelEngine::Grid VNAExcelEngine::mainTestTable() const
{
    const VNAWebView* view = mainTableView();
    if (!view)
        return Grid();
    const QWebElement head = view->page()
                                 ->mainFrame()
                                 ->findFirstElement(QStringLiteral("body"))
                                 .findFirst(QStringLiteral("table[type=main_table]"))
                                 .findFirst(QStringLiteral("thead"));
    // Each row of the head and of the part after it holds one table of its own.
    Grid grid;
    // findAll also returns the rows of nested tables; a row whose first cell holds no table adds
    // nothing.
    for (const QWebElement& row : head.findAll(QStringLiteral("tr"))) {
        grid += parseTable(row.findFirst(QStringLiteral("td")).findFirst(QStringLiteral("table")).findFirst(
                               QStringLiteral("tbody")),
                           true);
    }
    const QWebElement rest = head.nextSibling();
    for (const QWebElement& row : rest.findAll(QStringLiteral("tr"))) {
        // Rows of the nested tables are skipped here, as parseTable reads them with their table.
        if (row.parent() == rest)
            grid += parseTable(row.findFirst(QStringLiteral("td")).findFirst(QStringLiteral("table")), false);
    }
    return grid;
}

VNAExcelEngine::Grid VNAExcelEngine::generalTable() const
{
    const VNAWebView* view = mainTableView();
    if (!view)
        return Grid();
    return parseTable(view->page()
                          ->mainFrame()
                          ->findFirstElement(QStringLiteral("body"))
                          .findFirst(QStringLiteral("div[print=main_header]"))
                          .findFirst(QStringLiteral("table"))
                          .findFirst(QStringLiteral("tbody")),
                      false);
}

VNAExcelEngine::PageSheet VNAExcelEngine::pageSheet(int index) const
{
    PageSheet sheet;
    if (index < 0 || index >= views.size() || index >= tables.size())
        return sheet;
    sheet.name = views.at(index)
                     ->page()
                     ->mainFrame()
                     ->findFirstElement(QStringLiteral("body"))
                     .findFirst(QStringLiteral("div[print=header]"))
                     .toPlainText();
    pageTables(tables.at(index), sheet);
    return sheet;
}

void VNAExcelEngine::pageTables(const QList<QWebElement>& elements, PageSheet& sheet) const
{
    for (const QWebElement& element : elements) {
        // Head and body are parsed apart, so a rowspan in the head ends at the last head row and
        // cannot cover body cells. If both are missing the grid is empty, and writePageSheet still
        // moves on by one row.
        Grid grid = parseTable(element.findFirst(QStringLiteral("thead")), true);
        grid += parseTable(element.findFirst(QStringLiteral("tbody")), false);
        sheet.tables.append(grid);
    }
}

void VNAExcelEngine::showInformation(const QString& text)
{
    VNAMessageBox box(owner);
    box.setMessage(tr("Information"), text, QDialogButtonBox::Ok);
    DialogRunner::current()->exec(box);
}
