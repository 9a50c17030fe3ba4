/*
 * Gives the library's main window the program's own About window through a virtual override.
 */
#include "TessaraMarlowChecker.h"

#include "TessaraAbout.h"

TessaraMarlowChecker::TessaraMarlowChecker(TessaraCore* tessaraCore, QWidget* parent)
    : MarlowChecker(tessaraCore, parent)
{
    // Virtual calls made from the base constructor would not reach this class's
    // createAboutWindow(); from here they do.
    initAboutWindow();
}

TessaraMarlowChecker::~TessaraMarlowChecker() = default;

void TessaraMarlowChecker::createAboutWindow()
{
    // The member is repointed before the old window is deleted, so it does not dangle in between.
    QWidget* previous = aboutWindow;
    aboutWindow = new TessaraAbout(core, nullptr);
    delete previous;
}
