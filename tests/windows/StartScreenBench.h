#pragma once
// The start screen on a started core (CoreTestBench: a home of its own, device folders,
// simulated analyzers on loopback, 15 March 2026), with its dialogs answered by script.
// Needs fake_file_association, tessara_sim and tessara_use_fake_visa(<test>).

#include "CoreTestBench.h"
#include "DialogRunner.h"
#include "ChoiceListWidget.h"
#include "FirstScreen.h"
#include "VNAInstruction.h"
#include "VNASelectDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

// Answers the windows' modal questions instead of running them, and records what they showed.
// Installed as the current runner for its lifetime.
class ScriptedDialogs : public DialogRunner
{
public:
    // What one dialog showed: its class, every label text, the rows of its list and its
    // standard buttons.
    struct Shown
    {
        QString kind;
        QStringList texts;
        QStringList rows;
        QDialogButtonBox::StandardButtons buttons;

        bool says(const QString& fragment) const
        {
            for (const QString& text : texts) {
                if (text.contains(fragment))
                    return true;
            }
            return false;
        }
    };
    using Answer = std::function<int(QDialog&)>;

    ScriptedDialogs() { setCurrent(this); }
    ~ScriptedDialogs() override { setCurrent(nullptr); }

    // Dialogs without a queued answer get `fallback` (0: rejected).
    void queue(const Answer& answer) { answers.append(answer); }
    void queueResult(int result)
    {
        queue([result](QDialog&) { return result; });
    }
    // Accepts a selection dialog with `row` chosen; in the instruction dialog the row-th
    // device is clicked and Ok pressed (the dialog acts and closes itself).
    void queueRow(int row)
    {
        queue([row](QDialog& dialog) {
            if (auto* instruction = qobject_cast<VNAInstruction*>(&dialog)) {
                for (ChoiceListWidget* list : dialog.findChildren<ChoiceListWidget*>()) {
                    if (list->kind == 0 && list->item(row))
                        instruction->slotSelecDeviceItem(list->item(row));
                }
                instruction->slotOkClicked();
                return dialog.result();
            }
            if (auto* select = qobject_cast<VNASelectDialog*>(&dialog))
                select->selectedRow = row;
            return int(QDialog::Accepted);
        });
    }
    // Accepts the name dialog with the two texts typed in.
    void queueName(const QString& name, const QString& function)
    {
        queue([name, function](QDialog& dialog) {
            const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
            if (edits.size() == 2) {
                edits.at(0)->setText(name);
                edits.at(1)->setText(function);
            }
            return int(QDialog::Accepted);
        });
    }

    int exec(QDialog& dialog) override
    {
        Shown shown;
        shown.kind = QString::fromLatin1(dialog.metaObject()->className());
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                shown.texts.append(label->text());
        }
        if (const auto* list = dialog.findChild<QListWidget*>()) {
            for (int i = 0; i < list->count(); ++i)
                shown.rows.append(list->item(i)->text());
        }
        if (const auto* box = dialog.findChild<QDialogButtonBox*>())
            shown.buttons = box->standardButtons();
        if (!dialog.windowTitle().isEmpty())
            shown.texts.append(dialog.windowTitle());
        dialogs.append(shown);
        return answers.isEmpty() ? fallback : answers.takeFirst()(dialog);
    }

    QString getSaveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        fileRequests.append(QStringList{caption, folder, filter});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    void quit() override { ++quits; }

    QList<Shown> dialogs;
    QList<Answer> answers;
    int fallback = 0;
    QList<QStringList> fileRequests;
    QStringList fileAnswers;
    int quits = 0;
};

// A timer that ends any modal window the runner did not get (one the core opens itself), so
// that a test fails instead of hanging. The start screen is left alone: the main window makes
// it window-modal on purpose. A test that expects a window of its own sets `answer`: it sees
// every modal window first and returns true for one it has dealt with. (A second timer of the
// test's own would race this one for the window.)
class ModalGuard
{
public:
    ModalGuard()
    {
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && answer && answer(modal))
                return;
            if (modal && !qobject_cast<FirstScreen*>(modal)) {
                unexpected.append(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(-1);
                else
                    modal->close();
            }
        });
        timer.start();
    }
    QStringList unexpected;
    std::function<bool(QWidget*)> answer;

private:
    QTimer timer;
};

template<typename T>
T* childOf(const QObject& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}

inline QLabel* statusLabel(const FirstScreen& screen)
{
    return childOf<QLabel>(screen, "lStatusVal");
}

inline QString labelText(const FirstScreen& screen, const char* name)
{
    return childOf<QLabel>(screen, name)->text();
}

inline QToolButton* toolButton(const FirstScreen& screen, const char* name)
{
    return childOf<QToolButton>(screen, name);
}

inline QListWidget* recentReportsList(const FirstScreen& screen)
{
    return childOf<QListWidget>(screen, "listRecentReports");
}

inline QStringList rowsOf(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

inline QString documentsReportsFolder(const CoreTestBench& bench)
{
    return bench.home() + QStringLiteral("/Documents/Tessara/reports/");
}

// The program's shipped localisation table `name` in the bench's program folder.
inline bool copyShippedTable(const CoreTestBench& bench, const QString& name)
{
    const QString folder = bench.programFolder() + QStringLiteral("/localization/");
    QDir().mkpath(folder);
    bool copied = true;
    for (const QString& language : {QStringLiteral("_en.local"), QStringLiteral("_ru.local")}) {
        QFile::remove(folder + name + language);
        copied = QFile::copy(QStringLiteral(TESSARA_BIN_DIR "/localization/") + name + language,
                             folder + name + language)
                 && copied;
    }
    return copied;
}

// The waveguide file where the start screen looks for it: beside the bench's program folder.
inline QString waveguidesFilePath(const CoreTestBench& bench)
{
    return bench.home() + QStringLiteral("/Corvex/data/resource/waveguides_configuration.xml");
}

inline bool writeWaveguides(const CoreTestBench& bench, const QString& entries)
{
    QDir().mkpath(bench.home() + QStringLiteral("/Corvex/data/resource"));
    return CoreTestBench::writeFile(waveguidesFilePath(bench),
                                    QStringLiteral("<?xml version=\"1.0\"?>\n<waveguides_configuration>"
                                                   "<WaveguidesRanges>%1</WaveguidesRanges>"
                                                   "</waveguides_configuration>\n")
                                        .arg(entries));
}

inline QString waveguideEntry(const QString& tag, const QString& start, const QString& stop)
{
    return QStringLiteral("<%1><start>%2</start><stop>%3</stop></%1>").arg(tag, start, stop);
}
