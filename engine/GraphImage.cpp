/*
 * Turns a variant description of polylines into a pixmap with a transparent background. The
 * constructor fixes the canvas size and background colour, parses the lines and sorts them into
 * drawing order; toPixmap then renders the widget, which runs paintEvent, and masks the background
 * out. The background brush ties the two steps together: paintEvent fills with it and the mask is
 * made from its colour, so both must keep using the same one.
 */
#include "GraphImage.h"

#include "VNATemplateMode.h"

#include <QBitmap>
#include <QLine>
#include <QPainter>
#include <QPen>

#include <algorithm>

GraphImage::GraphImage(const QVariant& description, const int& engineMode, QWidget* parent)
    : QWidget(parent)
{
    resize(645, 255);
    // The canvas colour of the page the picture is shown on.
    background = QBrush(engineMode == EDIT ? QColor(55, 55, 55) : QColor(255, 255, 255), Qt::SolidPattern);
    // A variant that does not convert to a map ends up here too; paintEvent then stops after
    // filling the background.
    if (description.toMap().isEmpty()) {
        fEmpty = true;
        return;
    }
    parseGraphs(description);
}

void GraphImage::parseGraphs(const QVariant& description)
{
    const QVariantMap lines = description.toMap();
    for (const QVariant& value : lines) {
        const QVariantMap fields = value.toMap();
        GraphImageLine line;
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            if (field.key() == QLatin1String("numInQueue")) {
                line.numInQueue = field.value().toInt();
            } else if (field.key() == QLatin1String("color")) {
                line.color.setNamedColor(field.value().toString());
            } else if (field.key() == QLatin1String("neededWidth")) {
                line.neededWidth = field.value().toInt();
            } else if (field.key() == QLatin1String("data")) {
                const QVariantList vertices = field.value().toList();
                line.points.reserve(vertices.size());
                for (int j = 0; j < vertices.size(); ++j) {
                    const QVariantMap vertex = vertices.at(j).toMap();
                    line.points.append(QPoint(vertex.value(QStringLiteral("x")).toInt(),
                                              vertex.value(QStringLiteral("y")).toInt()));
                    // The index j is also the vertex's index in points, because one point is
                    // appended for each vertex.
                    if (vertex.value(QStringLiteral("type")).toString() == QLatin1String("M"))
                        line.moveIndices.append(j);
                }
            }
        }
        graphs.append(line);
    }
    sortByQueue();
}

void GraphImage::sortByQueue()
{
    std::stable_sort(graphs.begin(), graphs.end(), [](const GraphImageLine& a, const GraphImageLine& b) {
        return a.numInQueue < b.numInQueue;
    });
}

QPixmap GraphImage::toPixmap()
{
    QPixmap pixmap(size());
    render(&pixmap, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // Only exact matches become transparent, so antialiased line edges, which are blended with the
    // background, stay opaque and keep a tint of it.
    pixmap.setMask(pixmap.createMaskFromColor(background.color(), Qt::MaskInColor));
    return pixmap;
}

void GraphImage::paintEvent(QPaintEvent*)
{
    {
        // The inner block ends this painter before the loop opens its own: a widget takes only one
        // active painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), background);
    }
    if (fEmpty)
        return;
    for (const GraphImageLine& line : qAsConst(graphs)) {
        // A negative width has no meaning for a pen, an invalid colour none for a line.
        if (line.neededWidth <= 0 || !line.color.isValid())
            continue;
        // One flag per vertex. With four points and moveIndices {0, 2}, the segments 0-1 and 2-3
        // are drawn and the one from 1 to 2 is left out.
        QVector<bool> startsStroke(line.points.size(), false);
        for (int index : line.moveIndices) {
            if (index >= 0 && index < startsStroke.size())
                startsStroke[index] = true;
        }
        QVector<QLine> segments;
        segments.reserve(line.points.size());
        // Written as i + 1 < size so that a line of no points or a single point gives no segment.
        for (int i = 0; i + 1 < line.points.size(); ++i) {
            if (!startsStroke.at(i + 1))
                segments.append(QLine(line.points.at(i), line.points.at(i + 1)));
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen = painter.pen();
        pen.setColor(line.color);
        pen.setWidth(line.neededWidth);
        painter.setPen(pen);
        painter.drawLines(segments);
    }
}
