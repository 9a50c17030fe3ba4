#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// The screens the frameless windows move between, by number as Qt counts them: how many,
// which one is primary, the available area of each (the screen without the task bar) and the
// screen under a point. Normally the desktop's; a test can set fixed areas instead, so that
// layouts no display here offers (two screens side by side, an area that does not start at
// (0, 0)) can be tried.
class ScreenLayout
{
public:
    static int count();
    static int primary();
    // The available area of `screen`; a number outside 0..count() - 1 (-1 included) gives the
    // primary screen's.
    static QRect availableGeometry(int screen);
    // The screen whose area holds `point`, else the nearest one.
    static int screenAt(const QPoint& point);

    // Replaces the desktop's screens by `areas` (available areas, the first one primary) for
    // the whole process; an empty list restores the desktop's.
    static void setFixedAreas(const QList<QRect>& areas);
};
