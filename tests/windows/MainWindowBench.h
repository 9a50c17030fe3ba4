#pragma once
// The main window on a started core (CoreTestBench), with a plain About window, its dialogs
// answered by script (StartScreenBench). Needs fake_file_association, tessara_sim and
// tessara_use_fake_visa(<test>).

#include "StartScreenBench.h"

#include "About.h"
#include "MarlowChecker.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolBar>

#include <memory>

// The library's window with the library's About window.
class BenchMainWindow : public MarlowChecker
{
public:
    explicit BenchMainWindow(TessaraCore* tessaraCore)
        : MarlowChecker(tessaraCore)
    {
        initAboutWindow();
    }
    void createAboutWindow() override
    {
        QWidget* previous = aboutWindow;
        aboutWindow = new About(core);
        delete previous;
    }
};

// A main window on a core with a ZN1103 device folder; `beforeWindow` runs on the started core
// before the window is built (debug mode, configuration, project name).
struct MainWindowFixture
{
    explicit MainWindowFixture(const std::function<void(TessaraCore*)>& beforeWindow = nullptr)
    {
        bench.writeDevice(QStringLiteral("ZN1103"));
        core = bench.start();
        core->setProjectName(QStringLiteral("Tessara"));
        if (beforeWindow)
            beforeWindow(core);
        window = std::make_unique<BenchMainWindow>(core);
        bench.handOverToMainWindow();
    }

    template<typename T>
    T* child(const char* name) const
    {
        return childOf<T>(*window, name);
    }
    QToolButton* button(const char* name) const { return child<QToolButton>(name); }
    QListWidget* testList() const { return child<QListWidget>("lwNavigate"); }
    QString pane(const char* name) const { return child<QPlainTextEdit>(name)->toPlainText(); }

    CoreTestBench bench;
    ScriptedDialogs dialogs;
    ModalGuard guard;
    TessaraCore* core = nullptr;
    std::unique_ptr<BenchMainWindow> window;
};
