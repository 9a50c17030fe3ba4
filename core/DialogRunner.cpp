/*
 * Keeps one installed runner for the whole process and falls back to a built-in one that shows
 * real Qt dialogs.
 */
#include "DialogRunner.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>

namespace {

DialogRunner* installedRunner = nullptr;

} // namespace

DialogRunner::~DialogRunner()
{
    // A runner that has already been replaced must not clear the pointer, or its successor would
    // be lost.
    if (installedRunner == this)
        installedRunner = nullptr;
}

DialogRunner* DialogRunner::current()
{
    static DialogRunner defaultRunner;
    return installedRunner ? installedRunner : &defaultRunner;
}

void DialogRunner::setCurrent(DialogRunner* runner)
{
    installedRunner = runner;
}

int DialogRunner::exec(QDialog& dialog)
{
    return dialog.exec();
}

QString DialogRunner::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                      const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString DialogRunner::getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                      const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

void DialogRunner::quit()
{
    QCoreApplication::quit();
}

void DialogRunner::exit(int returnCode)
{
    // Queued, because QCoreApplication::exit() has no effect before the event loop runs; the
    // queued call waits for the loop. Without an application object nothing happens.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [returnCode] { QCoreApplication::exit(returnCode); }, Qt::QueuedConnection);
}
