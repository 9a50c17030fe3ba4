/*
 * Answers where the screens are from one of two sources, chosen afresh on each call: a
 * process-wide list of fixed rectangles when it has entries, otherwise the screens Qt reports at
 * that moment. Screen numbers are positions in that source, so a number kept from an earlier call
 * can mean another screen once the source changes.
 */
#include "ScreenLayout.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

QList<QRect>& fixedAreas()
{
    static QList<QRect> areas;
    return areas;
}

// The areas used to find the screen under a point: the whole screens of the desktop, the
// fixed areas otherwise.
QList<QRect> screenAreas()
{
    if (!fixedAreas().isEmpty())
        return fixedAreas();
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->geometry());
    return areas;
}

} // namespace

int ScreenLayout::count()
{
    return fixedAreas().isEmpty() ? QGuiApplication::screens().size() : fixedAreas().size();
}

int ScreenLayout::primary()
{
    if (!fixedAreas().isEmpty())
        return 0;
    // indexOf() gives -1 when there is no primary screen; qMax turns that into 0.
    return qMax(0, QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
}

QRect ScreenLayout::availableGeometry(int screen)
{
    if (screen < 0 || screen >= count())
        screen = primary();
    if (!fixedAreas().isEmpty())
        return fixedAreas().at(screen);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With no screens at all, primary() still gives 0, so the size is tested again and an empty
    // rectangle is returned.
    return screen < screens.size() ? screens.at(screen)->availableGeometry() : QRect();
}

int ScreenLayout::screenAt(const QPoint& point)
{
    const QList<QRect> areas = screenAreas();
    int nearest = primary();
    qint64 best = LLONG_MAX;
    for (int i = 0; i < areas.size(); ++i) {
        const QRect& area = areas.at(i);
        if (area.contains(point))
            return i;
        // Distance outside the area on each axis, 0 within its span: for left 0 and right 1919, x
        // = 1930 gives 11 and x = 500 gives 0. The 64-bit type keeps the squares below from
        // overflowing int.
        const qint64 dx = qMax(qMax(area.left() - point.x(), point.x() - area.right()), 0);
        const qint64 dy = qMax(qMax(area.top() - point.y(), point.y() - area.bottom()), 0);
        // Squared distances order the same as real ones, so no root is needed. On a tie the lower
        // number stays.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = i;
        }
    }
    return nearest;
}

void ScreenLayout::setFixedAreas(const QList<QRect>& areas)
{
    fixedAreas() = areas;
}
