// Laying the print elements of the loaded views out onto printer pages and painting them.
//
// Everything is measured in device pixels of the printer: an element's height is its height in
// its print view (CSS pixels) times the scale S, which fits the main page's width to the page.
// Placement works on detached copies, so the pages' own content never moves; a printer page is
// painted by copying its elements into the page's buffer area and hiding the content.

#include "VNAPrintEngine.h"

#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QWebFrame>
#include <QWebPage>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The attribute that carries an element's role in the layout; roleOf gives an empty string for an
// element without it.
const QString kRole = QStringLiteral("print");

QString roleOf(const QWebElement& element)
{
    return element.attribute(kRole);
}

// Decided by role, not by tag: a table element without the role is placed whole like any other
// element and is never split.
bool isTable(const QWebElement& element)
{
    return roleOf(element) == QLatin1String("table");
}

bool isList(const QWebElement& element)
{
    return element.tagName().contains(QLatin1String("OL"), Qt::CaseInsensitive);
}

bool isListItem(const QWebElement& element)
{
    return element.tagName().contains(QLatin1String("LI"), Qt::CaseInsensitive);
}

QWebFrame* frameOf(VNAWebView* view)
{
    return view->page()->mainFrame();
}

// A missing or non-numeric attribute gives 0, so callers treat 0 and 1 alike as a single row or
// column.
int spanOf(const QWebElement& cell, const char* attribute)
{
    return cell.attribute(QLatin1String(attribute)).toInt();
}

// The columns a row stands for: its cells, counting their column spans.
int columnCount(const QWebElementCollection& cells)
{
    // Cells with colspan 3, none and 2 stand for 3 + 1 + 2 = 6 columns.
    int columns = 0;
    for (const QWebElement& cell : cells) {
        const int span = spanOf(cell, "colspan");
        columns += span > 1 ? span : 1;
    }
    return columns;
}

// Lets the progress dialog repaint during the long layout and paint loops, which otherwise do not
// return to the event loop.
void processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace

// The state of one pass, on the stack of RenderTemplate or RenderTemplateInstruction. beginLayout
// fills the measures, layoutPage resets the placement part for each view, and finished pages leave
// it for `output`.
struct VNAPrintEngine::Layout
{
    QPrinter* printer = nullptr;
    QPainter painter;
    QRect viewport;         // V, device pixels
    double scale = 1.0;     // S, device pixels per CSS pixel
    double minHeight = 0.0; // of an element without height
    double usable = 0.0;    // H
    // Has to be set before beginLayout, which derives `usable` from it.
    bool instruction = false;
    std::unique_ptr<QProgressDialog> progress;

    // The printer page being filled; breakPage and the end of layoutPage move it to `output`.
    PrintPage current;
    // The position, in device pixels, below what is already placed on the current page; the next
    // element starts here.
    double y = 0.0;
    // The header repeated at the top of each following page of the same view; null with height 0
    // until a page_header element is met.
    QWebElement pageHeader;
    double pageHeaderHeight = 0.0;
    QWebElement body;
    // (output page index, style text) of continued lists, in the order registered
    QVector<QPair<int, QString>> continuationStyles;
};

// Elements without a height, such as a line break, still take room: at scale 9 an element 40 CSS
// pixels high counts 360, one of height 0 counts 20 * 9 = 180.
double VNAPrintEngine::heightOf(const Layout& layout, const QWebElement& element) const
{
    const double h = element.geometry().height() * layout.scale;
    return std::abs(h) < 1e-10 ? layout.minHeight : h;
}

// The height a table needs to start on a page: its head and the first row of its first body.
double VNAPrintEngine::tableStartHeight(const Layout& layout, const QWebElement& table) const
{
    // A missing head or row is a null element with an empty geometry and adds 0. The minimum
    // height of heightOf is not applied here.
    const QWebElement head = table.findFirst(QStringLiteral("thead"));
    const QWebElement firstRow = table.findFirst(QStringLiteral("tbody")).findFirst(QStringLiteral("tr"));
    return (head.geometry().height() + firstRow.geometry().height()) * layout.scale;
}

// Opens the painter and fixes the scale for the whole pass. On false the painter is not active and
// the progress dialog is closed, so the caller just returns.
bool VNAPrintEngine::beginLayout(Layout& layout, QPrinter* printer, int first, int end)
{
    layout.printer = printer;
    output.clear();
    // The table parts the last pass left at the ends of the bodies go: each pass would
    // otherwise lay out and paint a longer document than the one before.
    for (QWebElement& part : closedParts)
        part.removeFromDocument();
    closedParts.clear();
    layout.progress.reset(makeProgressDialog(std::max(0, end - first)));
    if (!layout.painter.begin(printer)) {
        qWarning("VNAPrintEngine: painting on the printer could not begin");
        layout.progress->close();
        return false;
    }
    // saveToPdf clears this before rendering and reads it afterwards to tell a file that could not
    // be opened from one that was painted.
    paintingBegan = true;
    layout.viewport = layout.painter.viewport();

    // The main page sets the scale; a page without width (never loaded, empty) cannot.
    int mainIndex = -1;
    // The search covers all templates of the job, not just [first, end), and the first match wins.
    for (int i = 0; i < templates.size() && mainIndex < 0; ++i) {
        if (templates.at(i)->getName().contains(QLatin1String("Main Table"), Qt::CaseInsensitive))
            mainIndex = i;
    }
    if (mainIndex < 0)
        mainIndex = first;
    // An index outside the loaded views counts as width 0, which sends the choice on to the
    // fallback below.
    const auto widthOf = [this](int index) {
        return index >= 0 && index < views.size() ? frameOf(views.at(index))->contentsSize().width() : 0;
    };
    if (widthOf(mainIndex) <= 0) {
        mainIndex = -1;
        // The first page of the range that has a width takes over when the preferred one has none.
        // This also keeps the division for the scale from dividing by 0.
        for (int i = first; i < end && mainIndex < 0; ++i) {
            if (widthOf(i) > 0)
                mainIndex = i;
        }
    }
    if (mainIndex < 0) {
        qWarning("VNAPrintEngine: no page of the job has a width; nothing is painted");
        layout.painter.end();
        layout.progress->close();
        return false;
    }
    // A viewport 9000 device pixels wide and a main page 1000 CSS pixels wide give a scale of 9.
    // The other pages share it, so text has one size throughout the job.
    layout.scale = double(layout.viewport.width()) / widthOf(mainIndex);
    // QWebFrame::render paints in CSS pixels; the painter's own scale brings that to the device
    // pixels the layout is measured in.
    layout.painter.scale(layout.scale, layout.scale);
    layout.minHeight = 20 * layout.scale;
    // The reserve at the foot of the page is in device pixels: 500 for instructions, 10 for
    // reports.
    layout.usable = layout.viewport.height() - (layout.instruction ? 500 : 10);
    return true;
}

// Closes the current page and opens the next one with the page header already on it. What belongs
// on the old page must have been appended to `current` before the call.
void VNAPrintEngine::breakPage(Layout& layout, int index)
{
    output.append({layout.current, index});
    layout.current.clear();
    layout.current.append(layout.pageHeader);
    layout.current.height = layout.pageHeaderHeight;
    layout.y = layout.pageHeaderHeight;
}

// Turns one view into one or more printer pages; its content never shares a page with another
// view's.
void VNAPrintEngine::layoutPage(Layout& layout, int index, bool instruction)
{
    VNATemplate* page = templates.at(index);
    QWebFrame* frame = frameOf(views.at(index));
    if (!instruction) {
        qDebug().noquote() << QStringLiteral("VNAPrintEngine::RenderTemplate: template name: ") + page->getName();
        const QVariant printed = frame->documentElement().evaluateJavaScript(QStringLiteral("isPrinted()"));
        // Only a real boolean true prints the page. A document without the function yields no
        // boolean, is skipped and adds no printer page.
        const bool isPrinted = printed.type() == QVariant::Bool && printed.toBool();
        qDebug().noquote() << QStringLiteral("VNAPrintEngine::RenderTemplate: is printed:    ")
                + (isPrinted ? QStringLiteral("true") : QStringLiteral("false"));
        if (!isPrinted)
            return;
    }
    // Makes the view exactly one printer page high in CSS pixels, so that the 100vh of the layout
    // rules fills the sheet: 12600 device pixels at scale 9 are 1400. It comes before any element
    // is measured, since resizing can change the layout.
    views.at(index)->page()->setViewportSize(
        QSize(frame->contentsSize().width(), int(layout.viewport.height() / layout.scale)));
    layout.body = frame->findFirstElement(QStringLiteral("body"));
    if (layout.body.isNull())
        return;
    if (!instruction)
        qDebug("VNAPrintEngine::RenderTemplate: rendering template elements");

    // The header is reset too, so one view's header is not repeated on the pages of the next.
    layout.current.clear();
    layout.y = layout.viewport.top();
    layout.pageHeader = QWebElement();
    layout.pageHeaderHeight = 0.0;
    placeElements(layout, index, printElements.at(index), instruction);
    // The last page has no break after it and is stored here; even a view without elements yields
    // one page.
    output.append({layout.current, index});
}

// Places the elements one after another. What does not fit moves to a new page, except tables and
// instruction lists, which splitTable and splitList divide. A heading is checked against what
// follows before it is placed.
void VNAPrintEngine::placeElements(Layout& layout, int index, const QList<QWebElement>& elements, bool instruction)
{
    const double H = layout.usable;
    const int count = elements.size();
    for (int i = 0; i < count; ++i) {
        QWebElement e = elements.at(i);
        const QString role = roleOf(e);
        // The header is remembered for later pages and then placed like any other element on this
        // one.
        if (role == QLatin1String("page_header")) {
            layout.pageHeader = e;
            layout.pageHeaderHeight = e.geometry().height() * layout.scale;
        }
        if (role == QLatin1String("new_page"))
            breakPage(layout, index);
        const double h = heightOf(layout, e);
        const double nextHeight = i < count - 1 ? heightOf(layout, elements.at(i + 1)) : 0.0;

        // Lists go to splitList even when they fit, because it also gives them the classes their
        // numbering depends on. It does its own breaking, so this has to come before the overflow
        // test.
        if (instruction && isList(e)) {
            splitList(layout, index, e);
            continue;
        }
        // An element that ends exactly at H still fits. One taller than a whole page is moved to a
        // new page and placed there regardless.
        if (layout.y + h > H && !isTable(e))
            breakPage(layout, index);
        if (role == QLatin1String("plot") && !instruction) {
            // A plot drawn by script keeps the attribute's case; a parsed one has it in lower case.
            for (QWebElement path : e.findAll(QStringLiteral("path")))
                path.setStyleProperty(QStringLiteral("stroke-width"),
                                      path.attribute(QStringLiteral("neededWidth"),
                                                     path.attribute(QStringLiteral("neededwidth"))));
        }
        // A table that fits is placed whole further down; only an overflowing one is split.
        if (layout.y + h > H && isTable(e)) {
            splitTable(layout, index, e);
            continue;
        }

        // Keep a heading with what follows it.
        if (role == QLatin1String("header") && i < count - 1) {
            const QWebElement next = elements.at(i + 1);
            const double y = layout.y;
            if (y + h + nextHeight > H) {
                if (isTable(next)) {
                    // A table can be split, so the heading needs room only for the table's head
                    // and first row. With H 1000, y 800 and a heading of 50, a start height of 100
                    // stays (950), while 200 breaks (1050).
                    if (y + h + tableStartHeight(layout, next) > H)
                        breakPage(layout, index);
                } else if (!instruction) {
                    breakPage(layout, index);
                }
            }
            if (roleOf(next) == QLatin1String("br") && i + 2 < count) {
                // A line break between the heading and its content is looked past, so that the
                // heading stays with the content itself.
                const QWebElement after = elements.at(i + 2);
                if (isTable(after)) {
                    if (y + h + tableStartHeight(layout, after) > H)
                        breakPage(layout, index);
                } else if (instruction && isList(after)) {
                    if (y + h > H)
                        breakPage(layout, index);
                } else if (y + h + nextHeight + after.geometry().height() * layout.scale > H) {
                    breakPage(layout, index);
                }
            }
        }

        // After a break the only element on the page is the repeated header; a line break there
        // would just open the page with a gap.
        if (layout.current.elements.size() == 1 && role == QLatin1String("br"))
            continue;
        layout.y += h;
        // The copy goes to the printer page while the original stays in the document, where later
        // passes measure it again.
        layout.current.append(e.clone());
        layout.current.height += h;
    }
}

// Fills an empty shell of the table with rows until the page is full, closes it as one part and
// goes on in a new shell with the head repeated. Row spans cut by a break are rebuilt from a grid
// of all cells.
void VNAPrintEngine::splitTable(Layout& layout, int index, QWebElement table)
{
    const double H = layout.usable;
    const double S = layout.scale;
    // The id ties the selectors below to this table's own rows; rows of tables nested in its cells
    // do not match.
    table.setAttribute(QStringLiteral("id"), QStringLiteral("print_table"));
    const QWebElement head = table.findFirst(QStringLiteral("thead"));
    const QList<QWebElement> rows = table.findAll(QStringLiteral("table#print_table>tbody>tr")).toList();
    const double headHeight = head.geometry().height() * S;

    QWebElement shell = table.clone();
    QWebElement tbodyShell = shell.findFirst(QStringLiteral("table#print_table>tbody")).clone();
    shell.removeAllChildren();
    tbodyShell.removeAllChildren();
    // Looked up on each use, because every new part gets a fresh tbody and an earlier handle would
    // point to the removed one.
    const auto shellBody = [&shell] { return shell.findFirst(QStringLiteral("table#print_table>tbody")); };
    const auto startPart = [&] {
        shell.appendInside(head.clone());
        shell.appendInside(tbodyShell.clone());
    };

    const double firstRowHeight = rows.isEmpty() ? 0.0 : rows.first().geometry().height() * S;
    // A head without a row below it is not left at the foot of a page: if both do not fit, the
    // table starts on the next one.
    if (layout.y + headHeight + firstRowHeight > H)
        breakPage(layout, index);
    startPart();
    layout.y += headHeight;

    // Without a head the first body row tells the columns; with none, rows are copied as they are.
    int columns = columnCount(head.findAll(QStringLiteral("thead>tr:first-child>td")));
    if (head.isNull() && !rows.isEmpty())
        columns = columnCount(rows.first().findAll(QStringLiteral("td")));

    // One grid position: a copy of the cell that begins in this column, as it would have to look
    // if a part started with this row.
    struct Slot
    {
        QWebElement cell;
        bool occupied = false;
    };
    std::vector<std::vector<Slot>> grid(rows.size(), std::vector<Slot>(std::max(columns, 0)));
    QVector<int> cellCounts(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QWebElement row = rows.at(r);
        // As with the table's id, this limits the selector to the row's own cells and leaves out
        // those of nested tables.
        row.setAttribute(QStringLiteral("id"), QStringLiteral("print_tr"));
        const QList<QWebElement> cells = row.findAll(QStringLiteral("tr#print_tr>td")).toList();
        cellCounts[r] = cells.size();
        int c = 0;
        int j = 0;
        while (c < columns) {
            // The column is taken by a row span from above, so the row's next own cell belongs
            // further right, past that cell's full width.
            if (grid[r][c].occupied) {
                const int span = spanOf(grid[r][c].cell, "colspan");
                c += span >= 2 ? span : 1;
                continue;
            }
            if (j >= cells.size())
                break;
            const QWebElement cell = cells.at(j);
            const int rs = spanOf(cell, "rowspan");
            const int cs = spanOf(cell, "colspan");
            if (rs > 1) {
                // Each row below gets a copy with the span that remains: rowspan 3 in row 4 gives
                // 3, 2 and 1 in rows 4, 5 and 6. Spans running past the last row are cut off
                // there.
                for (int s = 0; s < rs && r + s < rows.size(); ++s) {
                    QWebElement copy = cell.clone();
                    copy.setAttribute(QStringLiteral("rowspan"), QString::number(rs - s));
                    grid[r + s][c] = {copy, true};
                }
            } else {
                grid[r][c] = {cell.clone(), true};
            }
            // Only the first column of a wide cell is occupied; the others stay empty, so the cell
            // is not copied twice.
            c += cs >= 2 ? cs : 1;
            ++j;
        }
    }

    int rowsInPart = 0;
    // Finishes the part in the shell. The copy added to the body is kept in `closedParts` so that
    // beginLayout can remove it before the next pass. Rows advanced only `y`, so the page height
    // is taken from it.
    const auto closePart = [&] {
        QWebElement closed = shell.clone();
        closed.setAttribute(kRole, QString());
        layout.body.appendInside(closed);
        closedParts.append(closed);
        layout.current.append(closed.clone());
        layout.current.height = layout.y;
    };
    for (int r = 0; r < rows.size(); ++r) {
        const double rowHeight = rows.at(r).geometry().height() * S;
        // A row that does not fit even at the top of a part stays in it: it makes a part of its own.
        if (layout.y + rowHeight < H || rowsInPart == 0) {
            shellBody().appendInside(rows.at(r).clone());
            layout.y += rowHeight;
            ++rowsInPart;
            continue;
        }
        // The order matters: the part must be copied before the shell is emptied, and be on the
        // current page before breakPage stores that page.
        closePart();
        shell.removeAllChildren();
        breakPage(layout, index);
        startPart();
        QWebElement rowCopy = rows.at(r).clone();
        // With 4 columns, a row holding 3 cells because the first comes from a span above is
        // rebuilt with all 4, the carried cell first.
        if (columns > 0 && cellCounts.at(r) != columns) {
            // Cells of row spans that began above the break are carried into the new part.
            rowCopy.removeAllChildren();
            for (const Slot& slot : grid[r]) {
                if (slot.occupied)
                    rowCopy.appendInside(slot.cell.clone());
            }
        }
        shellBody().appendInside(rowCopy);
        // breakPage left `y` at the header's height and startPart does not move it, so the head
        // and this row are added here.
        layout.y = layout.pageHeaderHeight + headHeight + rowHeight;
        rowsInPart = 1;
    }
    // Rows left since the last break still sit in the shell; a table without rows ends up here as
    // its head alone.
    closePart();
}

// Divides a list between its children. Each part is an emptied clone of the list, and for
// continued parts the number of items already placed is registered against the printer page, so
// that numbering goes on.
void VNAPrintEngine::splitList(Layout& layout, int index, QWebElement list)
{
    const double H = layout.usable;
    const auto newPart = [&list](const QString& kind) {
        QWebElement part = list.clone();
        part.removeAllChildren();
        // These classes replace the browser's own numbering with the counter of the layout rules,
        // which can be started at a given number.
        part.addClass(QStringLiteral("tess_list"));
        part.addClass(kind);
        return part;
    };
    const auto registerStyle = [&layout](int pageIndex, int placed) {
        layout.continuationStyles.append({pageIndex, Helpers::InsertListStyleWithStartNumber(placed)});
    };

    QWebElement part = newPart(QStringLiteral("tess_list_start"));
    // Counts list items only, and only after they are placed: when the sixth item opens a new page
    // this is 5, the number the count continues from.
    int placed = 0;
    bool broken = false;
    for (QWebElement child = list.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const double childHeight = child.geometry().height() * layout.scale;
        layout.y += childHeight;
        if (layout.y < H) {
            // The page was opened by a child that is not a list item, so the style is registered
            // only now, with the next child; the break is done and output.size() is already this
            // page's index.
            if (broken)
                registerStyle(output.size(), placed);
            part.appendInside(child.clone());
            broken = false;
        } else if (isListItem(child)) {
            // The break is still to come: output.size() is the index of the current page, so the
            // continued part lies on the one after it.
            registerStyle(output.size() + 1, placed);
            layout.current.append(part);
            part = newPart(QStringLiteral("tess_list_continue"));
            part.appendInside(child.clone());
            breakPage(layout, index);
            layout.y = layout.pageHeaderHeight + childHeight;
        } else {
            layout.current.append(part);
            part = newPart(QStringLiteral("tess_list_continue"));
            breakPage(layout, index);
            part.appendInside(child.clone());
            layout.y = layout.pageHeaderHeight + childHeight;
            broken = true;
        }
        if (isListItem(child))
            ++placed;
    }
    layout.current.append(part);
    // The children advanced only `y`; the page height has to catch up for whatever reads it later.
    layout.current.height = layout.y;
}

void VNAPrintEngine::appendEndOfDocument(Layout& layout)
{
    if (!endOfDocumentEnabled || output.isEmpty())
        return;
    OutputPage& last = output.last();
    // The room left on the last page, converted back to the CSS pixels the page's script works in:
    // 9000 free device pixels at scale 9 are passed as 1000.
    const double freeSpace = (layout.usable - last.page.height) / layout.scale;
    QWebFrame* frame = frameOf(views.at(last.view));
    frame->documentElement().evaluateJavaScript(QStringLiteral("InsertEndDocument(%1,%2)")
                                                    .arg(QString::number(freeSpace, 'g', 6))
                                                    .arg(dateOfIssue ? 1 : 0));
    last.page.append(frame->findFirstElement(QStringLiteral("#EndDocument")).clone());
}

// Paints the stored pages by filling the buffer area of each page's view, rendering the frame and
// emptying the buffer again. It runs after the whole layout, since every header shows the total
// number of pages.
void VNAPrintEngine::paint(Layout& layout, const QStringList& pageStyles)
{
    const int pages = output.size();
    // Printer pages count from 1, and 0 means no range was set: pages 3 to 5 become indexes 2 to
    // 4, while 0 or a number beyond the end falls back to the first or last page.
    int first = layout.printer->fromPage() - 1;
    if (first == -1 || first >= pages)
        first = 0;
    int last = layout.printer->toPage() - 1;
    if (last == -1 || last >= pages)
        last = pages - 1;
    layout.progress->setMaximum(std::max(0, last - first + 1));

    int count = 0;
    for (int i = first; i <= last; ++i) {
        processEvents();
        layout.progress->setValue(++count);
        processEvents();
        const OutputPage& page = output.at(i);
        QWebFrame* frame = frameOf(views.at(page.view));
        // Each painted page appends its style at the end of the head, where among equal rules the
        // latest one applies.
        if (layout.instruction)
            insertStyle(page.view, pageStyles.value(i));
        QWebElement buffer = frame->findFirstElement(QStringLiteral("*[print='page']"));
        for (const QWebElement& element : page.page.elements) {
            // A further copy goes into the document, so `output` keeps its elements when the
            // buffer is emptied.
            QWebElement copy = element.clone();
            buffer.appendInside(copy);
            // The numbers are set only after insertion because the script searches the document.
            // They count the whole job, so a printed range keeps its own page numbers.
            if (roleOf(copy) == QLatin1String("page_header")) {
                copy.evaluateJavaScript(
                    QStringLiteral("document.querySelector('#idNumPage').innerHTML = '%1';").arg(i + 1));
                copy.evaluateJavaScript(
                    QStringLiteral("document.querySelector('#idCountPage').innerHTML = '%1';").arg(pages));
            }
        }
        // With the content hidden, only the buffer shows in the rendered frame.
        QWebElement content = frame->findFirstElement(QStringLiteral("*[print='no_visible']"));
        content.setAttribute(QStringLiteral("style"), QStringLiteral("display:none"));
        buffer.setAttribute(QStringLiteral("class"), QStringLiteral("page"));
        frame->render(&layout.painter);
        // The content must be visible again before another pass: elements under display:none have
        // no geometry, and the layout would measure them as empty.
        content.setAttribute(QStringLiteral("style"), QString());
        buffer.setAttribute(QStringLiteral("class"), QString());
        buffer.removeAllChildren();
        // A new page after the last one would leave a blank sheet at the end.
        if (i != last)
            layout.printer->newPage();
    }
}

void VNAPrintEngine::RenderTemplate(QPrinter* printer, int first, int end)
{
    qDebug("VNAPrintEngine::RenderTemplate: started");
    Layout layout;
    if (!beginLayout(layout, printer, first, end))
        return;
    qDebug().noquote() << QStringLiteral("VNAPrintEngine::RenderTemplate: method name: ") + printMethodName;
    for (int p = first, k = 0; p < end && p < views.size(); ++p, ++k) {
        processEvents();
        layout.progress->setValue(k);
        processEvents();
        layoutPage(layout, p, false);
    }
    // Must run between layout and painting: it needs the final height of the last page and adds to
    // that page.
    appendEndOfDocument(layout);
    paint(layout, QStringList());
    // Ending the painter completes the output, which saveToPdf looks for as soon as rendering
    // returns.
    layout.painter.end();
    layout.progress->close();
}

void VNAPrintEngine::RenderTemplateInstruction(QPrinter* printer, int first, int end)
{
    qDebug("VNAPrintEngine::RenderTemplateInstruction: started");
    Layout layout;
    layout.instruction = true;
    if (!beginLayout(layout, printer, first, end))
        return;
    if (engine && engine->isDebugMode())
        exportInstructionPages();
    for (int p = first, k = 0; p < end && p < views.size(); ++p, ++k) {
        processEvents();
        layout.progress->setValue(k);
        processEvents();
        layoutPage(layout, p, true);
    }
    // Each printer page takes the numbering style of the list continued on it.
    QStringList pageStyles;
    int taken = 0;
    // The styles were registered in page order, so one cursor is enough: with styles for indexes 2
    // and 5 of seven pages, those two get theirs and the others an empty string.
    for (int i = 0; i < output.size(); ++i) {
        if (taken < layout.continuationStyles.size() && layout.continuationStyles.at(taken).first == i)
            pageStyles.append(layout.continuationStyles.at(taken++).second);
        else
            pageStyles.append(QString());
    }
    paint(layout, pageStyles);
    layout.painter.end();
    layout.progress->close();
}
