#pragma once

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QVariant>
#include <QVector>
#include <QWidget>

// One polyline of a graph image.
struct GraphImageLine
{
    int numInQueue = 0;  // drawing order, lower first
    QColor color;        // invalid: the polyline is not drawn
    int neededWidth = 0; // pen width in pixels; 0 (or less): not drawn
    QVector<QPoint> points; // canvas pixels, origin top left, y downwards
    QVector<int> moveIndices; // vertices that start a new stroke (no segment leads to them)
};

// The off-screen canvas behind ENGINE.getBitMap: polylines drawn on 645 x 255 pixels whose
// background colour (the page's canvas colour of the engine mode) becomes transparent. It is
// never shown; it lives for one call.
class GraphImage : public QWidget
{
    Q_OBJECT

public:
    // `description`: {any key: {"numInQueue", "color", "neededWidth", "data": [{"x", "y",
    // "type"}]}}, keys taken in order; values convert as variants do (a missing one is 0).
    GraphImage(const QVariant& description, const int& engineMode, QWidget* parent);

    void parseGraphs(const QVariant& description);
    // Ascending by numInQueue; equal values keep the description's key order.
    void sortByQueue();
    // The canvas painted, every pixel of exactly the background colour transparent.
    QPixmap toPixmap();

    const QVector<GraphImageLine>& getGraphs() const { return graphs; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool fEmpty = false;
    QVector<GraphImageLine> graphs;
    QBrush background;
};
