#pragma once

#include <QIcon>
#include <QString>

class QToolBar;
class QToolButton;

// The buttons of a frameless window's own title bar (minimise, maximise, close).

// The icon of resource image ":/image/<name>.png", and "<name>_selected.png" under the mouse.
QIcon titleBarIcon(const QString& name);

// A button with that icon, `toolTip` and `styleSheet`, named `objectName`, added to `bar`.
QToolButton* addTitleBarButton(QToolBar* bar, const char* objectName, const QString& icon, const QString& toolTip,
                               const QString& styleSheet);
