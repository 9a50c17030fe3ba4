#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An xlsx workbook built in memory and written once: the few calls the xlsx export makes,
// over libxlsxwriter. Rows and columns count from 1. Cells hold text only, in one of two
// formats made once per workbook: centred, or centred and bold (heads).
//
// What the library leaves to us, done here:
// - The current sheet is ours: only the sheet current at save time is activated, so exactly
//   one sheet tab is selected when the file opens (the library's select keeps every tab it
//   ever selected, which groups the sheets).
// - The library has no automatic column sizing: autoFitColumns() estimates a column's width
//   from its longest text, and every column's width is written once at save time, so no two
//   column ranges overlap.
// - The library writes the file only when it is closed, under the name given at creation:
//   the workbook goes to a temporary folder first and reaches its path through QSaveFile, so
//   a failed save leaves no file and an existing file whole. Numbers in the files are
//   written with a "." under any locale.
class XlsxDocument
{
public:
    // The library's limits: sheet name length and characters of one cell text.
    static constexpr int maxSheetNameLength = 31;
    static constexpr int maxTextLength = 32767;

    XlsxDocument();
    ~XlsxDocument();
    XlsxDocument(const XlsxDocument&) = delete;
    XlsxDocument& operator=(const XlsxDocument&) = delete;

    // Adds a sheet and makes it current; false (a warning logged) when the library refuses
    // the name: empty, too long, forbidden characters or already in use.
    bool addSheet(const QString& name);
    // Makes the sheet of that name current; false when there is none.
    bool selectSheet(const QString& name);
    QString currentSheet() const;
    QStringList sheetNames() const;

    // Cells of the current sheet (no sheet: nothing happens).
    void write(int row, int column, const QString& text, bool bold);
    // Merges the range; its first cell gets the text, all of it the format.
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text, bool bold);
    // Width (in characters) of columns first..last of the current sheet.
    void setColumnsWidth(int first, int last, double width);
    // Every column of the current sheet that holds text in a cell of its own (not a merge) gets
    // the width of its longest text.
    void autoFitColumns();

    // Writes the workbook to `path`; false with the reason in `error` when it could not be
    // written. A document is saved once.
    bool save(const QString& path, QString* error);

    // The width autoFitColumns() gives a column whose longest text is `text`.
    static double estimatedWidth(const QString& text, bool bold);

private:
    struct Sheet
    {
        QString name;
        lxw_worksheet* worksheet = nullptr;
        QMap<int, double> widths;     // column -> width set or estimated
        QMap<int, double> textWidths; // column -> widest text's estimate
    };

    Sheet* current();
    void noteText(int column, const QString& text, bool bold);

    QTemporaryDir folder;
    QString fileName;
    lxw_workbook* workbook = nullptr;
    lxw_format* plainFormat = nullptr;
    lxw_format* boldFormat = nullptr;
    std::vector<Sheet> sheets;
    int currentIndex = -1;
};
