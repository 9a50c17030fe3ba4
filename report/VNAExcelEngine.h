#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWebElement>

class QWidget;
class VNATemplate;
class VNATemplateEngine;
class VNAWebView;
class XlsxDocument;

namespace Tools {
class LocalizationCore;
}

// The xlsx export of a report: every page is loaded afresh in its base print layout into a
// hidden view of its own, its marked tables are read into grids of cells and copied cell by
// cell into one workbook: a sheet "Main Test" with the main result table, one sheet per page
// with data or result tables (named after the page's printed heading) and a sheet "General"
// with the general data. Every value is written as text; heads are bold; all cells centred.
//
// The engine makes one exporter per export on its stack and calls exportToExcel(); the
// exporter owns its views (the collected elements point into their documents) until it is
// destroyed. The markers a page must carry are written down with the templates, in
// app/resources/templates/README.md.
//
// The sources are split by role: VNAExcelEngine.cpp (the export, loading, finding the tables)
// and VNAExcelEngineGrid.cpp (reading tables into grids and writing grids into sheets).
class VNAExcelEngine : public QObject
{
    Q_OBJECT

public:
    // One table position. `covered`: the position belongs to the span of another cell (of an
    // earlier row, or of an earlier cell of the same row) and is written by that cell's merge.
    struct Cell
    {
        int rowSpan = 0; // as read (0 when missing or not a number), cut where it would overrun
        int colSpan = 0;
        QString text;
        bool covered = false;
        bool header = false;
    };
    using Grid = QVector<QVector<Cell>>;

    // The content of one page's sheet: its name and one grid per collected table.
    struct PageSheet
    {
        QString name;
        QList<Grid> tables;
    };

    // Names of the two sheets of the main table page; no page sheet takes them.
    static const QString mainSheetName;
    static const QString generalSheetName;

    VNAExcelEngine(const QList<VNATemplate*>& pages, QWidget* owner, Tools::LocalizationCore* core,
                   QObject* parent = nullptr);
    ~VNAExcelEngine() override;

    // The whole export: file name, loading the pages, the sheets, saving. A failed save is
    // logged and told to the operator.
    void exportToExcel(VNATemplateEngine* engine);
    // Loads every page into a new hidden view and collects its data and result tables.
    void collectTables(VNATemplateEngine* engine);

    // The main result table and the general data, from the first page whose template name
    // holds "Main Table"; empty without one.
    Grid mainTestTable() const;
    Grid generalTable() const;
    // The sheet of page `index` (after collectTables).
    PageSheet pageSheet(int index) const;

    // A table element (or a table part) as a grid; `header` marks its cells as heads.
    static Grid parseTable(const QWebElement& element, bool header);
    // The empty grid parseTable starts from: one row per "tr", as wide as the widest row.
    static Grid createGrid(const QWebElement& element);

    // The name the save dialog proposes for a report at `reportPath`.
    static QString defaultFileName(const QString& reportPath);
    // A valid sheet name for a page heading, unique (letter case ignored) among `taken` and
    // the two reserved names; `position` numbers a sheet whose heading gives no name.
    static QString sheetName(const QString& heading, const QStringList& taken, int position);

    void writeTableSheet(const Grid& grid, XlsxDocument& document, const QString& name);
    void writePageSheet(const PageSheet& sheet, XlsxDocument& document);
    void writeCell(XlsxDocument& document, const Cell& cell, int row, int column);

    const QList<VNAWebView*>& getViews() const { return views; }
    const QList<QList<QWebElement>>& getTables() const { return tables; }

private:
    void pageTables(const QList<QWebElement>& elements, PageSheet& sheet) const;
    // The view of the first page whose template name holds "Main Table"; null without one.
    VNAWebView* mainTableView() const;
    // The widths of columns first..last, then the estimate of every column with text.
    static void setColumnsWidth(XlsxDocument& document, int first, int last);
    static bool addAndSelectSheet(XlsxDocument& document, const QString& name);
    void showInformation(const QString& text);

    QList<VNATemplate*> pages;
    QWidget* owner = nullptr;
    VNATemplateEngine* engine = nullptr;
    QList<VNAWebView*> views;
    QList<QList<QWebElement>> tables;
    const QString selector;
    Tools::LocalizationCore* localizationCore = nullptr;
};
