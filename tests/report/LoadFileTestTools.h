#pragma once

#include "DialogRunner.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <functional>

// Answers the file dialogs of the loader: every open or save dialog returns `answer` (empty:
// cancelled) and is recorded with its caption, start folder and filter.
class ScriptedFiles : public DialogRunner
{
public:
    struct Call
    {
        QString kind; // "open" or "save"
        QString caption;
        QString folder;
        QString filter;
    };

    ScriptedFiles() { DialogRunner::setCurrent(this); }
    ~ScriptedFiles() override { DialogRunner::setCurrent(nullptr); }

    QString getOpenFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        calls.append({QStringLiteral("open"), caption, folder, filter});
        return answer;
    }
    QString getSaveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        calls.append({QStringLiteral("save"), caption, folder, filter});
        return answer;
    }

    QString answer;
    QVector<Call> calls;
};

// Answers the next message box with `button` (Ok or Cancel) once it is shown, and counts it.
inline void answerMessageBox(QDialogButtonBox::StandardButton button, int* shown)
{
    QTimer::singleShot(0, [button, shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                ++*shown;
                dialog->findChild<QDialogButtonBox*>()->button(button)->click();
                return;
            }
        }
    });
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A folder of test files that lives as long as the test object.
class TestFolder
{
public:
    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    // Writes data under name in the folder; the file's path.
    QString write(const QString& name, const QByteArray& data)
    {
        const QString file = dir.path() + QLatin1Char('/') + name;
        writeTestFile(file, data);
        return file;
    }

private:
    QTemporaryDir dir;
};
