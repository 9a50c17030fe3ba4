/*
 * Builds a workbook with libxlsxwriter in a temporary folder, then copies the finished bytes to
 * the caller's path. addSheet() or selectSheet() sets the current sheet, on which the cell and
 * width calls act. Texts go to the library at once, while column widths collect in each sheet's
 * maps until save() hands them over. save() comes last, because closing the workbook frees the
 * worksheets that the sheets point to.
 */
#include "XlsxDocument.h"

#include "NumericLocale.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {

// Excel counts rows and columns from 0 in the library's calls.
lxw_row_t rowIndex(int row)
{
    // The library's index types are unsigned, so a row below 1 is clamped before the subtraction
    // instead of wrapping: 5 gives 4, and both 1 and 0 give 0.
    return lxw_row_t(std::max(row, 1) - 1);
}

lxw_col_t columnIndex(int column)
{
    return lxw_col_t(std::max(column, 1) - 1);
}

void warnOnError(const char* call, lxw_error error)
{
    // A refused call is only logged; the export goes on with the other cells.
    if (error != LXW_NO_ERROR)
        qWarning().noquote() << QStringLiteral("XlsxDocument::%1: %2").arg(QLatin1String(call), QLatin1String(lxw_strerror(error)));
}

} // namespace

XlsxDocument::XlsxDocument()
{
    fileName = folder.path() + QStringLiteral("/workbook.xlsx");
    // Without a folder the workbook stays null: addSheet() then fails, so no sheet becomes
    // current, the cell calls do nothing and save() reports the failure.
    if (!folder.isValid()) {
        qWarning().noquote() << "XlsxDocument::XlsxDocument: no temporary folder:" << folder.errorString();
        return;
    }
    workbook = workbook_new(QFile::encodeName(fileName).constData());
    if (!workbook)
        return;
    plainFormat = workbook_add_format(workbook);
    format_set_align(plainFormat, LXW_ALIGN_CENTER);
    format_set_align(plainFormat, LXW_ALIGN_VERTICAL_CENTER);
    boldFormat = workbook_add_format(workbook);
    format_set_align(boldFormat, LXW_ALIGN_CENTER);
    format_set_align(boldFormat, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bold(boldFormat);
}

XlsxDocument::~XlsxDocument()
{
    // The library frees a workbook only by closing it, which writes the file into the
    // temporary folder; the folder goes with the document.
    if (workbook)
        workbook_close(workbook);
}

bool XlsxDocument::addSheet(const QString& name)
{
    if (!workbook)
        return false;
    const QByteArray utf8 = name.toUtf8();
    // Checked separately because workbook_add_worksheet() returns only null on failure, with no
    // reason to log.
    const lxw_error check = workbook_validate_sheet_name(workbook, utf8.constData());
    lxw_worksheet* worksheet = check == LXW_NO_ERROR ? workbook_add_worksheet(workbook, utf8.constData()) : nullptr;
    if (!worksheet) {
        qWarning().noquote() << QStringLiteral("XlsxDocument::addSheet: the sheet name '%1' is refused: %2")
                                    .arg(name, QLatin1String(lxw_strerror(check)));
        return false;
    }
    Sheet sheet;
    sheet.name = name;
    sheet.worksheet = worksheet;
    sheets.push_back(sheet);
    // An index, not a pointer, since push_back() may move the Sheet objects.
    currentIndex = int(sheets.size()) - 1;
    return true;
}

bool XlsxDocument::selectSheet(const QString& name)
{
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // The match is exact and case-sensitive; on a miss the current sheet stays as it was.
        if (sheets[i].name == name) {
            currentIndex = int(i);
            return true;
        }
    }
    return false;
}

QString XlsxDocument::currentSheet() const
{
    return currentIndex >= 0 ? sheets[std::size_t(currentIndex)].name : QString();
}

QStringList XlsxDocument::sheetNames() const
{
    QStringList names;
    for (const Sheet& sheet : sheets)
        names.append(sheet.name);
    return names;
}

// The pointer holds only until the next addSheet(), which may reallocate the vector.
XlsxDocument::Sheet* XlsxDocument::current()
{
    return currentIndex >= 0 ? &sheets[std::size_t(currentIndex)] : nullptr;
}

void XlsxDocument::write(int row, int column, const QString& text, bool bold)
{
    Sheet* sheet = current();
    if (!sheet)
        return;
    // An empty text still gives a formatted blank cell.
    warnOnError("write", worksheet_write_string(sheet->worksheet, rowIndex(row), columnIndex(column),
                                                text.toUtf8().constData(), bold ? boldFormat : plainFormat));
    noteText(column, text, bold);
}

void XlsxDocument::merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text, bool bold)
{
    Sheet* sheet = current();
    if (!sheet)
        return;
    // The text is not passed to noteText(), so a long heading across several columns does not
    // widen the first one. The library refuses a range of a single cell, which ends in a warning.
    warnOnError("merge", worksheet_merge_range(sheet->worksheet, rowIndex(firstRow), columnIndex(firstColumn),
                                               rowIndex(lastRow), columnIndex(lastColumn), text.toUtf8().constData(),
                                               bold ? boldFormat : plainFormat));
}

void XlsxDocument::noteText(int column, const QString& text, bool bold)
{
    if (text.isEmpty())
        return;
    // A column seen for the first time starts at 0.0, below the smallest estimate of 4, so its
    // first text sets the width. The caller has already checked that there is a current sheet.
    double& widest = current()->textWidths[column];
    widest = std::max(widest, estimatedWidth(text, bold));
}

void XlsxDocument::setColumnsWidth(int first, int last, double width)
{
    Sheet* sheet = current();
    if (!sheet)
        return;
    for (int column = std::max(first, 1); column <= last; ++column)
        sheet->widths[column] = width;
}

void XlsxDocument::autoFitColumns()
{
    Sheet* sheet = current();
    if (!sheet)
        return;
    // Replaces widths set earlier for columns with text and leaves the others alone. Texts written
    // later are not counted, and a later setColumnsWidth() wins.
    for (auto it = sheet->textWidths.cbegin(); it != sheet->textWidths.cend(); ++it)
        sheet->widths[it.key()] = it.value();
}

double XlsxDocument::estimatedWidth(const QString& text, bool bold)
{
    // A character of the default font is one unit wide; bold text runs about a tenth wider;
    // two units of margin; bounded so that one long text does not make a column unreadable.
    const double characters = std::ceil(text.size() * (bold ? 1.1 : 1.0));
    // 12 bold characters give 13.2, rounded up to 14, plus 2 is 16; one plain character gives 3,
    // raised to 4; 100 plain ones give 102, cut to 80.
    return std::min(std::max(characters + 2.0, 4.0), 80.0);
}

bool XlsxDocument::save(const QString& path, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!workbook)
        return fail(QStringLiteral("the workbook could not be created"));

    for (Sheet& sheet : sheets) {
        for (auto it = sheet.widths.cbegin(); it != sheet.widths.cend(); ++it)
            warnOnError("save", worksheet_set_column(sheet.worksheet, columnIndex(it.key()), columnIndex(it.key()),
                                                     it.value(), nullptr));
    }
    if (Sheet* sheet = current())
        worksheet_activate(sheet->worksheet);

    lxw_error closed;
    {
        // The library prints the column widths with printf.
        Os::CNumericLocaleScope numbers;
        closed = workbook_close(workbook);
    }
    // The close has freed the workbook even if it failed. Clearing the pointer keeps the
    // destructor from closing it again and makes a second save() fail with a reason.
    workbook = nullptr;
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromLatin1(lxw_strerror(closed)));

    QFile written(fileName);
    if (!written.open(QIODevice::ReadOnly))
        return fail(written.errorString());
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return fail(target.errorString());
    const QByteArray bytes = written.readAll();
    // A short write returns before commit(), and QSaveFile then discards its data, leaving the
    // file at the path untouched.
    if (target.write(bytes) != bytes.size() || !target.commit())
        return fail(target.errorString());
    return true;
}
