#pragma once

#include <QString>

class QDialog;
class QWidget;

// Runs what the windows and the pages' file service ask modally: their dialogs, the open- and
// save-file dialogs, and the end of the application that some answers lead to. Windows build
// their dialogs themselves and hand them to current(); the default runs them as they are. A test installs a runner of its own that
// reads the dialog and answers it, so that no test waits on a dialog's event loop and no
// answer ends the test's own event loops.
class DialogRunner
{
public:
    DialogRunner() = default;
    virtual ~DialogRunner();
    DialogRunner(const DialogRunner&) = delete;
    DialogRunner& operator=(const DialogRunner&) = delete;

    static DialogRunner* current();
    // Null restores the default runner. The runner is not owned.
    static void setCurrent(DialogRunner* runner);

    // The dialog's exec() result.
    virtual int exec(QDialog& dialog);
    // An open-file dialog on `parent` (may be null); an empty text when cancelled.
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter);
    // A save-file dialog on `parent` (may be null); an empty text when cancelled.
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter);
    // Ends the application's event loop.
    virtual void quit();
    // Ends the application with `returnCode` once its event loop runs, also when called before
    // the loop has started (a single action runs before it).
    virtual void exit(int returnCode);
};
