#pragma once

#include <QDialog>
#include <QTimer>
#include <QToolButton>

#include <functional>

// The close button of a dialog's title bar (its tool bar has a tool button of its own).
inline QToolButton* closeButtonOf(QWidget& window)
{
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        if (button->toolTip() == QLatin1String("close"))
            return button;
    }
    return nullptr;
}

// Runs the dialog with exec(), doing `action` once its event loop runs. A dialog still open
// after the action is ended with -1, so a test never waits on a dialog that did not close.
inline int execWith(QDialog& dialog, const std::function<void()>& action)
{
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        action();
        if (dialog.isVisible())
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(-1); });
    });
    return dialog.exec();
}
