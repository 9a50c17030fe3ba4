// The xlsx export's grids: HTML tables read into grids of cells, span by span, and grids
// written into sheets cell by cell.

#include "VNAExcelEngine.h"

#include "XlsxDocument.h"

#include <QDebug>
#include <QWebElementCollection>

#include <algorithm>

namespace {

// A span attribute as a decimal number; 0 when missing or not a number.
int spanAttribute(const QWebElement& cell, const QString& name)
{
    bool ok = false;
    const int value = cell.attribute(name).toInt(&ok, 10);
    return ok ? value : 0;
}

int spanOf(int value)
{
    return std::max(value, 1);
}

bool isCovered(const VNAExcelEngine::Grid& grid, int row, int column)
{
    return column < grid.at(row).size() && grid.at(row).at(column).covered;
}

// The cell at (row, column), the row grown to hold it.
VNAExcelEngine::Cell& cellAt(VNAExcelEngine::Grid& grid, int row, int column)
{
    QVector<VNAExcelEngine::Cell>& cells = grid[row];
    if (column >= cells.size())
        cells.resize(column + 1);
    return cells[column];
}

} // namespace

VNAExcelEngine::Grid VNAExcelEngine::createGrid(const QWebElement& element)
{
    if (element.isNull())
        return Grid();
    const QWebElementCollection rows = element.findAll(QStringLiteral("tr"));
    int width = 0;
    for (const QWebElement& row : rows) {
        int rowWidth = 0;
        for (const QWebElement& cell : row.findAll(QStringLiteral("td"))) {
            const int span = spanAttribute(cell, QStringLiteral("colspan"));
            rowWidth += span >= 2 ? span : 1;
        }
        width = std::max(width, rowWidth);
    }
    return Grid(rows.count(), QVector<Cell>(width));
}

VNAExcelEngine::Grid VNAExcelEngine::parseTable(const QWebElement& element, bool header)
{
    Grid grid = createGrid(element);
    if (grid.isEmpty())
        return grid;
    const QWebElementCollection rows = element.findAll(QStringLiteral("tr"));
    const int rowCount = grid.size();
    for (int i = 0; i < rowCount; ++i) {
        int c = 0;
        for (const QWebElement& td : rows.at(i).findAll(QStringLiteral("td"))) {
            while (isCovered(grid, i, c))
                ++c;
            Cell cell;
            cell.text = td.toPlainText().trimmed().remove(QLatin1Char('\n'));
            cell.rowSpan = spanAttribute(td, QStringLiteral("rowspan"));
            cell.colSpan = spanAttribute(td, QStringLiteral("colspan"));
            cell.header = header;

            // A span takes one rectangle of free positions: it stops at a position another
            // span took already and at the last row, so that no two merges overlap and none
            // reaches past the table (malformed tables; a rowspan past the end).
            int columns = 1;
            while (columns < spanOf(cell.colSpan) && !isCovered(grid, i, c + columns))
                ++columns;
            const int wantedRows = std::min(spanOf(cell.rowSpan), rowCount - i);
            int spanRows = 1;
            auto rowFree = [&](int row) {
                for (int k = 0; k < columns; ++k) {
                    if (isCovered(grid, row, c + k))
                        return false;
                }
                return true;
            };
            while (spanRows < wantedRows && rowFree(i + spanRows))
                ++spanRows;
            if (columns < spanOf(cell.colSpan))
                cell.colSpan = columns;
            if (spanRows < spanOf(cell.rowSpan))
                cell.rowSpan = spanRows;

            cellAt(grid, i, c) = cell;
            for (int r = i; r < i + spanRows; ++r) {
                for (int k = 0; k < columns; ++k) {
                    if (r != i || k != 0)
                        cellAt(grid, r, c + k).covered = true;
                }
            }
            c += columns;
        }
    }
    return grid;
}

bool VNAExcelEngine::addAndSelectSheet(XlsxDocument& document, const QString& name)
{
    return document.addSheet(name) && document.selectSheet(name);
}

void VNAExcelEngine::setColumnsWidth(XlsxDocument& document, int first, int last)
{
    document.setColumnsWidth(first, last, 20.0);
    document.autoFitColumns();
}

void VNAExcelEngine::writeTableSheet(const Grid& grid, XlsxDocument& document, const QString& name)
{
    if (grid.isEmpty() || !addAndSelectSheet(document, name))
        return;
    for (int r = 0; r < grid.size(); ++r) {
        for (int k = 0; k < grid.at(r).size(); ++k)
            writeCell(document, grid.at(r).at(k), r + 1, k + 1);
    }
    // The bound is the row count, as it always was: a wide table keeps its estimates only.
    setColumnsWidth(document, 1, grid.size() + 1);
}

void VNAExcelEngine::writePageSheet(const PageSheet& sheet, XlsxDocument& document)
{
    const QStringList taken = document.sheetNames();
    if (!addAndSelectSheet(document, sheetName(sheet.name, taken, taken.size() + 1)))
        return;
    int start = 1;
    for (const Grid& grid : sheet.tables) {
        for (int r = 0; r < grid.size(); ++r) {
            for (int k = 0; k < grid.at(r).size(); ++k)
                writeCell(document, grid.at(r).at(k), start + r, k + 1);
        }
        start += grid.size() + 1; // one empty row between tables
    }
    setColumnsWidth(document, 1, start);
}

void VNAExcelEngine::writeCell(XlsxDocument& document, const Cell& cell, int row, int column)
{
    if (cell.covered)
        return; // written by the merge of the cell that spans it
    QString text = cell.text;
    if (text.size() > XlsxDocument::maxTextLength) {
        qWarning().noquote() << QStringLiteral("VNAExcelEngine::writeCell: the text of row %1, column %2 of sheet '%3' "
                                               "has %4 characters; it is cut to %5")
                                    .arg(row)
                                    .arg(column)
                                    .arg(document.currentSheet())
                                    .arg(text.size())
                                    .arg(XlsxDocument::maxTextLength);
        const int length = XlsxDocument::maxTextLength;
        text.truncate(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
    }
    if (spanOf(cell.colSpan) > 1 || spanOf(cell.rowSpan) > 1) {
        document.merge(row, column, row + spanOf(cell.rowSpan) - 1, column + spanOf(cell.colSpan) - 1, text,
                       cell.header);
    } else {
        document.write(row, column, text, cell.header);
    }
}
